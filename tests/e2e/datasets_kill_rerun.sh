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

# Six runs killed midway, each within the first half of the lines; the volume is judged at the end.
KILL_ROWS=$((N / 2))
kill_rounds 6 12 : ds.log -i=ds.txt -cfg=ds.cfg -m=DATASETS

run_upload -i=ds.txt -cfg=ds.cfg -m=DATASETS
expect_rc 0
expect_in ds.log "Finished Successfully."
files="$(count_class OrdaFile)"
[ "$files" -eq "$N" ] || fail "expected $N file objects after the rerun, got $files"
unnamed="$(comm -23 <(stored_files) <(named_files))"
[ -z "$unnamed" ] || fail "volume files no object names: $(echo "$unnamed" | wc -l), e.g. $(echo $unnamed | cut -c 1-120)"
missing="$(comm -13 <(stored_files) <(named_files))"
[ -z "$missing" ] || fail "file objects without their stored file: $(echo $missing | cut -c 1-120)"
echo "ok: $KILLS runs killed; $N file objects, each with its one stored file"
