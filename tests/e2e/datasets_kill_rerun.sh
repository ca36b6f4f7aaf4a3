#!/usr/bin/env bash
# A DATASETS upload killed at random moments leaves no volume file that no file object names: the
# next run removes what a killed run stored ahead of its uncommitted objects, and the rerun that
# completes the file leaves exactly one stored file per file object.
E2E_TAG=dskill
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init >/dev/null

N=1500
printf 'stored text\n' > one.txt
awk -v n="$N" 'BEGIN { print "!|ItemID|RevID|DsetName|DsetType|FileRef|File"
    for (i = 1; i <= n; i++) printf "DK%05d|A|Set %d|Text|Text|one.txt\n", i, i }' > ds.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\nUPDATE DATASET = ON\nUPDATE FILE REF NAME = NEW REF\n' > ds.cfg

stored_files() { find "$QV_DATA/volumes" -type f -printf '%f\n' | sort; }
named_files() { dump OrdaFile | awk '$1 == "stored_name" { gsub(/"/, "", $3); print $3 }' | sort; }

# Each run is killed after a random wait of up to top hundredths of a second; a run that ends
# before its kill halves the longest wait, so that a fast machine still sees runs killed midway.
kills=0
top=80
for round in 1 2 3 4 5 6 7 8 9 10; do
    "$UPLOAD" -i=ds.txt -cfg=ds.cfg -m=DATASETS >out.txt 2>err.txt &
    pid=$!
    sleep "$(printf '0.%02d' $(( RANDOM % top + 1 )))"
    if kill -9 "$pid" 2>/dev/null; then kills=$((kills + 1)); else top=$(( top > 4 ? top / 2 : 2 )); fi
    wait "$pid" 2>/dev/null || true
    [ "$kills" -lt 6 ] || break
done
[ "$kills" -gt 0 ] || fail "no run was killed (the machine finished each in time)"

run_upload -i=ds.txt -cfg=ds.cfg -m=DATASETS
expect_rc 0
expect_in ds.log "Finished Successfully."
files="$(count_class OrdaFile)"
[ "$files" -eq "$N" ] || fail "expected $N file objects after the rerun, got $files"
unnamed="$(comm -23 <(stored_files) <(named_files))"
[ -z "$unnamed" ] || fail "volume files no object names: $(echo "$unnamed" | wc -l), e.g. $(echo $unnamed | head -c 120)"
missing="$(comm -13 <(stored_files) <(named_files))"
[ -z "$missing" ] || fail "file objects without their stored file: $(echo $missing | head -c 120)"
echo "ok: $kills runs killed; $N file objects, each with its one stored file"
