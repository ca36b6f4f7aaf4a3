#!/usr/bin/env bash
# The site's own files and the run's private ones: a dataset File that is a hard link to the
# site's database (or another of its files) outside the site folder is refused like the file
# itself, while a hard link to an ordinary file imports; the trace file never follows a planted
# link and, like the site's wait file, is readable by its owner only; qvsite user passwd reads a
# password from a pipe and does not show one typed at a terminal; no output of a run (log, repeat
# file, report, copies, trace, stop file) may be one of the site's files or lie in its folder.
set -euo pipefail
E2E_TAG=site_files
source "$(dirname "$0")/e2e_common.bash"
make_site
cp -r "$NUV_SOURCE_DIR/examples/datasets.cfg" "$NUV_SOURCE_DIR/examples/files" .
mode_of() { stat -c %a "$1"; }

# 1. Hard links. A line of the first data file runs first, so the database, its journal and the
#    volume hold something worth taking; each link lies outside the site folder.
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nHL-1|A|Plain|Text|Text|files/notes.txt\n' > first.txt
run_upload -i=first.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
stored=$(find "$QV_DATA/volumes" -type f | sed -n 1p)
[ -n "$stored" ] || fail "no stored file in the volume"
ln "$QV_DATA/site.db" db_link
ln "$QV_DATA/syslog.txt" log_link 2>/dev/null || : > log_link
ln "$stored" stored_link
ln files/notes_b.txt plain_link
cat > links.txt <<'DATA'
!|ItemID|RevID|DsetName|DsetType|FileRef|File
HL-2|A|Database|Text|Text|db_link
HL-3|A|Stored|Text|Text|stored_link
HL-4|A|Plain link|Text|Text|plain_link
DATA
[ -s log_link ] && printf 'HL-5|A|Log|Text|Text|log_link\n' >> links.txt
files_before=$(count_class OrdaFile)
run_upload -i=links.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
expect_in links.log "'db_link' lies inside the site folder"
expect_in links.log "'stored_link' lies inside the site folder"
expect_not_in links.log "'plain_link' lies"
expect_not_in links.rep "HL-4"
[ "$(grep -vc '^!' links.rep)" = "$(($(grep -vc '^!' links.txt) - 1))" ] || { cat links.rep; fail "every link to a site file belongs in the repeat file"; }
[ "$(count_class OrdaFile)" = $((files_before + 1)) ] || fail "a link to a site file was imported"

# 2. The trace file: a planted symbolic link is not followed (its target stays as it was and the
#    trace goes to standard error, which says why); a folder is refused likewise; a new trace file
#    is its owner's only, whatever the umask.
echo "precious" > target.txt
ln -s target.txt trace.lnk
printf '!~ItemID~Name\nTR-1~one\n' > d.txt
set +e
DEBUG_FILE_NAME=trace.lnk "$UPLOAD" -i=d.txt -debug=MAX >out.txt 2>err.txt
set -e
[ "$(cat target.txt)" = "precious" ] || fail "the trace followed the planted link"
expect_in err.txt "ENTER Function"
expect_in err.txt "** WARNING: Trace file 'trace.lnk' (DEBUG_FILE_NAME) refused: it is a symbolic link - tracing to standard error **"
mkdir trace.dir
DEBUG_FILE_NAME=trace.dir run_upload -i=d.txt
expect_rc 0
expect_in err.txt "** WARNING: Trace file 'trace.dir' (DEBUG_FILE_NAME) refused: "
(umask 000 && DEBUG_FILE_NAME=trace.txt DEBUG_FILE_REPLACE=1 "$UPLOAD" -i=d.txt -debug=MAX >out.txt 2>err.txt) || true
expect_in trace.txt "** TRACE_ON() - Log started **"
[ "$(mode_of trace.txt)" = 600 ] || fail "trace file mode $(mode_of trace.txt)"
[ "$(mode_of "$QV_DATA/site.wait")" = 600 ] || fail "site.wait mode $(mode_of "$QV_DATA/site.wait")"

# 3. qvsite user passwd: from a pipe as before (the password then logs in); typed at a terminal
#    (through script(1), where it is available) it is not echoed, and the terminal echoes again
#    once the password is read.
"$QVSITE" user add carol --group Engineering >/dev/null
printf 'carolpw1\n' | "$QVSITE" user passwd carol >/dev/null
run_upload -i=d.txt -noautologin -u=carol -p=carolpw1 -g=Engineering
expect_rc 0
if command -v script >/dev/null 2>&1; then
    # typed once the prompt is there: the prompt comes once echo is off and what was typed ahead
    # of it is dropped; the input stays open until the password is set (at most 30 s each)
    typist() {
        for _ in $(seq 1 300); do grep -q "Password for" tty.txt 2>/dev/null && break; sleep 0.1; done
        printf 'Typed-Secret-9\n'
        for _ in $(seq 1 300); do grep -q "Password of carol set" tty.txt 2>/dev/null && break; sleep 0.1; done
    }
    typist | script -qec "'$QVSITE' user passwd carol; stty -a | grep -o -- '-\?echo ' | sed -n 1p" /dev/null \
        > tty.txt 2>&1 || true
    expect_in tty.txt "Password for carol:"
    expect_in tty.txt "Password of carol set"
    expect_not_in tty.txt "Typed-Secret-9"
    grep -q -- '-echo ' tty.txt && fail "the terminal stayed without echo"
    run_upload -i=d.txt -noautologin -u=carol -p=Typed-Secret-9 -g=Engineering
    expect_rc 0
fi

# 4. Outputs. No output may be one of the site's own files, by whatever name or link, nor lie inside
#    the site folder: each run is refused with exit code 1 before any output is opened, the reason
#    on the screen, and the database and the volume file stay byte for byte as they were. The
#    database's journal files do not exist between runs: they are refused by where they lie.
ln -s "$QV_DATA/site.db" db_sym
ln -s "$stored" stored_sym
ln -s "$QV_DATA" site_sym
mkdir -p sub sitex
vol_file=site/${stored#"$QV_DATA"/}
items_before=$(count_class Item)
db_sum=$(sha1sum <"$QV_DATA/site.db")
vol_sum=$(sha1sum <"$stored")
printf '!~ItemID~Name\nOUT-1~one\n' > o.txt
while IFS='|' read -r label trace args; do
    args=${args//@VOL@/$vol_file}
    rm -f o.log o.rep
    # shellcheck disable=SC2086
    if [ "$trace" = - ]; then run_upload -i=o.txt $args; else DEBUG_FILE_NAME=$trace run_upload -i=o.txt $args; fi
    [ "$RC" -eq 1 ] || { cat out.txt; fail "$label: exit code $RC"; }
    expect_in out.txt "may not be written: "
    if [ -e o.log ] || [ -e o.rep ]; then fail "$label: an output was opened before the refusal"; fi
    [ "$(sha1sum <"$QV_DATA/site.db")" = "$db_sum" ] || fail "$label: the database changed"
    [ "$(sha1sum <"$stored")" = "$vol_sum" ] || fail "$label: the volume file changed"
done <<'CASES'
log is the database|-|-o=site/site.db
repeat file is the database by a path through ..|-|-r=sub/../site/site.db
log is the database through a symbolic link|-|-o=db_sym
log is the database in a linked folder|-|-o=site_sym/site.db
repeat file is the database through a hard link|-|-r=db_link
log is the WAL|-|-o=site/site.db-wal
repeat file is the WAL in a linked folder|-|-r=site_sym/site.db-wal
log is the shared memory file|-|-o=site/site.db-shm
repeat file is the journal|-|-r=site/site.db-journal
log is the system log|-|-o=site/syslog.txt
log is a volume file|-|-o=@VOL@
repeat file is a volume file through a hard link|-|-r=stored_link
report file is a volume file through a symbolic link|-|-report_file=stored_sym
new ids log is the database through a hard link|-|-new_items_ids_log=db_link
log is a new file in a volume folder|-|-o=site/volumes/volume1/new.log
trace file is the database through a hard link|db_link|-debug=MAX
CASES
expect_in out.txt "The trace file (DEBUG_FILE_NAME) 'db_link' may not be written: 'db_link' is one of the site's own files"
[ ! -e site/volumes/volume1/new.log ] || fail "a log was made in a volume folder"
# the reason names the output and the site folder
run_upload -i=o.txt -o=site/site.db-wal
expect_in out.txt "The log 'site/site.db-wal' may not be written: 'site/site.db-wal' lies inside the site folder '$(realpath "$QV_DATA")'"
# the batch stop file, in the folder the run starts in, inside the site folder
set +e
(cd "$QV_DATA/volumes/volume1" && "$UPLOAD" -i="$WORK/o.txt" -o="$WORK/o.log" -r="$WORK/o.rep") >out.txt 2>&1
RC=$?
set -e
expect_rc 1
expect_in out.txt "The batch stop file 'NDU_BATCH_STOP.TXT' may not be written: "
[ "$(sha1sum <"$QV_DATA/site.db")" = "$db_sum" ] || fail "the database changed"
# a CSV copy, opened once the run has logged in (which writes to the database), named onto the
# database by a hard link: refused before the first line
printf 'LOG FILE FORMATS = CSV\n' > csv.cfg
ln "$QV_DATA/site.db" csvout_out.csv
run_upload -i=o.txt -cfg=csv.cfg -o=csvout.log
expect_rc 1
expect_in out.txt "The extra output file 'csvout_out.csv' may not be written: 'csvout_out.csv' is one of the site's own files"
rm csvout_out.csv
[ "$(count_class Item)" = "$items_before" ] || fail "the site lost or gained items"
dump_has Item '"HL-1"' || fail "the site lost its items"
# The batch stop file made a hard link to the database once the run has checked its name: the run
# holds at its first write while the site's write lock is held elsewhere (its flag in the site's
# wait file shows it waiting), the link is made then, and the stop at the end of the first batch
# refuses the file it opened rather than empty the database.
printf '!~ItemID~Name\nSTOP-1~one\nSTOP-2~two\n' > stop.txt
python3 -c '
import os, sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
open(sys.argv[2], "w").close()
while not os.path.exists(sys.argv[3]):
    time.sleep(0.01)
db.execute("ROLLBACK")
' "$QV_DATA/site.db" lock.held lock.release &
holder=$!
while [ ! -e lock.held ]; do running "$holder" || fail "the site's write lock was not taken"; pause; done
"$UPLOAD" -i=stop.txt -batch_size=1 -o=stop.log -r=stop.rep >out.txt 2>err.txt &
upload=$!
wait_ino=$(stat -c %i "$QV_DATA/site.wait")
until grep -qE "^[0-9]+: POSIX +ADVISORY +WRITE +$upload [0-9a-f]+:[0-9a-f]+:$wait_ino $upload $upload\$" /proc/locks; do
    running "$upload" || { touch lock.release; cat out.txt; fail "the run ended before it waited for the site"; }
    pause
done
ln "$QV_DATA/site.db" NDU_BATCH_STOP.TXT
touch lock.release
wait "$holder" || fail "the site's write lock was not given back"
set +e
wait "$upload"
RC=$?
set -e
rm NDU_BATCH_STOP.TXT lock.held lock.release
expect_rc 1
expect_in out.txt "The batch stop file 'NDU_BATCH_STOP.TXT' may not be written: 'NDU_BATCH_STOP.TXT' is one of the site's own files"
dump_has Item '"STOP-1"' || fail "the line before the batch end is not in the site"
dump_has Item '"HL-1"' || fail "the site lost its items"
# A batch name given by the configuration's BATCH SIZE is checked as the plain name is: a log beside
# the site folder, named through it (site/../x.log), whose batch name would only fit by cutting into
# its folder part, is refused rather than moved into the site folder.
printf 'BATCH SIZE = 5\n' > batch5.cfg
long=$(printf './%.0s' $(seq 1 110))site/../beside.log
run_upload -i=o.txt -cfg=batch5.cfg -o="$long"
expect_rc 1
expect_in out.txt "** ERROR: The batch name of the file '$long' is longer than 255 characters - exiting **"
[ -z "$(find "$QV_DATA" -name '*_5_0000001_*')" ] || fail "a batch output was moved into the site folder"
[ "$(count_class Item)" = "$((items_before + 1))" ] || fail "the site lost or gained items"
# The new-ids log and the logout flag are named after the data file: for a data file named through
# the site folder (site/../d.txt) whose base leaves no room for their endings, their names are never
# cut into a name in the site folder. The run goes on (its logout flag fits whole); the new-ids log
# is refused when AUTO GENERATE ITEM ID needs it, before the first line.
printf '!~ItemID~Name\nLONG-1~one\n' > d.txt
long=$(printf './%.0s' $(seq 1 117))site/../d.txt
run_upload -i="$long" -o=d.log -r=d.rep
expect_rc 0
expect_not_in out.txt "LOGOUT flag file"
dump_has Item '"LONG-1"' || fail "the run of the long data file name did not upload"
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n' > auto.cfg
printf '!~ItemID~RevID~ItemType~Name\n~A~Item~LONG-AUTO\n' > d.txt
run_upload -i="$long" -o=d.log -r=d.rep -cfg=auto.cfg
expect_rc 1
expect_in out.txt "** ERROR: File name '${long%.txt}_new_ids.log' is longer than 251 characters - exiting **"
dump_has Item '"LONG-AUTO"' && fail "a line ran without its new-ids log"
[ -z "$(find "$QV_DATA" -name '*_new_ids*' -o -name '*LOGOUT*')" ] || fail "an output was named into the site folder"
[ "$(count_class Item)" = "$((items_before + 2))" ] || fail "the site lost or gained items"
# outputs beside the site folder, one named like the database, one in a folder whose name begins
# with the site folder's, are written as ever
run_upload -i=o.txt -o=site.db -r=sitex/o.rep
expect_rc 0
expect_in site.db "OUT-1"
dump_has Item '"OUT-1"' || fail "the run beside the site folder did not upload"
echo "site_files: ok"
