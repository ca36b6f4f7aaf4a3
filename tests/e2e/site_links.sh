#!/usr/bin/env bash
# A site laid out by its administrator across disks: the volume folder and the database are
# symbolic links in the site folder to folders elsewhere, and the toolkit reads and writes through
# them. The files there are the site's all the same: an output named by the link's target path (or
# a hard link to it) is refused before anything is written and the stored file and the database
# stay as they were; a file to import named so is refused too. A file beside those folders is an
# ordinary output.
set -euo pipefail
source "$(dirname "$0")/e2e_common.bash"
make_site
cp -r "$NUV_SOURCE_DIR/examples/datasets.cfg" "$NUV_SOURCE_DIR/examples/files" .
mkdir -p disk2 disk3
mv "$QV_DATA/volumes/volume1" disk2/vol1
ln -s "$WORK/disk2/vol1" "$QV_DATA/volumes/volume1"
mv "$QV_DATA/site.db" disk3/site.db
ln -s "$WORK/disk3/site.db" "$QV_DATA/site.db"

# The site works through its links: the dataset's file is stored on the other disk.
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nSL-1|A|Plain|Text|Text|files/notes.txt\n' > first.txt
run_upload -i=first.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
stored=$(find disk2/vol1 -type f | sed -n 1p)
[ -n "$stored" ] || fail "no stored file on the volume's disk"
[ -L "$QV_DATA/volumes/volume1" ] && [ -L "$QV_DATA/site.db" ] || fail "the site replaced its links"
ln "$stored" stored_hard
ln disk3/site.db db_hard
items_before=$(count_class Item)
vol_sum=$(sha1sum <"$stored")
db_sum=$(sha1sum <disk3/site.db)

printf '!~ItemID~Name\nOUT-1~one\n' > o.txt
while IFS='|' read -r label trace args; do
    args=${args//@STORED@/$stored}
    args=${args//@WORK@/$WORK}
    trace=${trace//@STORED@/$stored}
    rm -f o.log o.rep
    # shellcheck disable=SC2086
    if [ "$trace" = - ]; then run_upload -i=o.txt $args; else DEBUG_FILE_NAME=$trace run_upload -i=o.txt $args; fi
    [ "$RC" -eq 1 ] || { cat out.txt; fail "$label: exit code $RC"; }
    expect_in out.txt "may not be written: "
    if [ -e o.log ] || [ -e o.rep ]; then fail "$label: an output was opened before the refusal"; fi
    [ "$(sha1sum <"$stored")" = "$vol_sum" ] || fail "$label: the stored file changed"
    [ "$(sha1sum <disk3/site.db)" = "$db_sum" ] || fail "$label: the database changed"
done <<'CASES'
log is a stored file in the linked volume folder|-|-o=@STORED@
repeat file is a stored file by its absolute path|-|-r=@WORK@/@STORED@
report file is a stored file|-|-report_file=@STORED@
new ids log is a stored file|-|-new_items_ids_log=@STORED@
repeat file is a stored file through a hard link|-|-r=stored_hard
trace file is a stored file|@STORED@|-debug=MAX
log is a new file in the linked volume folder|-|-o=disk2/vol1/new.log
log is the database kept elsewhere|-|-o=disk3/site.db
repeat file is the database kept elsewhere through a hard link|-|-r=db_hard
log is the database's WAL beside it|-|-o=disk3/site.db-wal
repeat file is the database's journal beside it|-|-r=disk3/site.db-journal
CASES
[ ! -e disk2/vol1/new.log ] || fail "a log was made in the linked volume folder"
[ ! -e disk3/site.db-journal ] || fail "a repeat file was made as the database's journal"
[ "$(count_class Item)" = "$items_before" ] || fail "a refused run changed the site"

# A stored file is no file to import either, by the link's target path.
files_before=$(count_class OrdaFile)
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nSL-2|A|Copy|Text|Text|%s\n' "$stored" > again.txt
run_upload -i=again.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
expect_in again.log "lies inside the site folder"
[ "$(count_class OrdaFile)" = "$files_before" ] || fail "a stored file was imported as a new one"

# Beside the linked folders, outputs are written as ever.
run_upload -i=o.txt -o=disk2/o.log -r=disk3/o.rep
expect_rc 0
expect_in disk2/o.log "OUT-1"
dump_has Item '"OUT-1"' || fail "the run beside the linked folders did not upload"
[ "$(sha1sum <"$stored")" = "$vol_sum" ] || fail "the stored file changed"
echo "site_links: ok"
