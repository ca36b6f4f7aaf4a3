#!/usr/bin/env bash
# The sweep of a dead process's import journal removes only volume files that no file object
# names: a forged journal naming the database, a file outside the site, a file beside the volumes,
# a link in a volume, a folder and a stored file still named leaves each of them alone, and the
# upload that sweeps ends as usual. The one unnamed file directly in a volume goes.
E2E_TAG=dssweep
source "$(dirname "$0")/e2e_common.bash"
make_site

printf 'stored text\n' > one.txt
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nSW001|A|Kept set|Text|Text|one.txt\n' > ds.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\n' > ds.cfg
run_upload -i=ds.txt -cfg=ds.cfg -m=DATASETS
expect_rc 0
vol="$QV_DATA/volumes/volume1"
stored="$(dump OrdaFile | awk '!d && $1 == "stored_name" { gsub(/"/, "", $3); print $3; d=1 }')"
[ -f "$vol/$stored" ] || fail "the stored file '$stored' is not in $vol"

printf 'outside\n' > outside.txt
printf 'beside\n' > "$QV_DATA/volumes/beside.txt"
printf 'orphan\n' > "$vol/orphan.txt"
ln -s "$WORK/outside.txt" "$vol/link.txt"
mkdir "$vol/sub.d"
# A journal no process holds: its process is gone, the next login sweeps it.
cat > "$QV_DATA/imports.999999999.pending" <<EOF
$QV_DATA/site.db
$vol/../../site.db
$vol/../site.db
$WORK/outside.txt
$QV_DATA/volumes/beside.txt
$vol/link.txt
$vol/sub.d
$vol/$stored
$vol/orphan.txt
EOF

printf '!|ItemID|RevID|Name\nSW002|A|After the sweep\n' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
expect_in items.log "Finished Successfully."
[ ! -e "$QV_DATA/imports.999999999.pending" ] || fail "the dead process's journal was not swept"
[ ! -e "$vol/orphan.txt" ] || fail "the unnamed volume file was not removed"
[ "$(count_class Item)" -eq 2 ] || fail "expected 2 items in the site, got $(count_class Item)"
for kept in "$QV_DATA/site.db" "$WORK/outside.txt" "$QV_DATA/volumes/beside.txt" "$vol/$stored"; do
    [ -f "$kept" ] || fail "the sweep removed $kept"
done
[ -L "$vol/link.txt" ] || fail "the sweep removed the link $vol/link.txt"
[ -d "$vol/sub.d" ] || fail "the sweep removed the folder $vol/sub.d"
echo "ok: the forged journal removed only the unnamed volume file"
