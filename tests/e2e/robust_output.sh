#!/usr/bin/env bash
# Outputs never overwrite inputs or each other, are never written through a
# planted symbolic link, are not shared by two runs at once, and the batch
# stop file belongs to its own data file.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1

printf '!~ItemID~Name\nNU-O1~one\n' > items.txt
printf 'ITEM TYPE = Item\n' > items.cfg
printf 'DEFAULT REV = A\n' > inc.cfg
printf 'INCLUDE = inc.cfg\n' > top.cfg
mkdir sub; cp items.txt items.keep; cp items.cfg items.cfg.keep; cp inc.cfg inc.keep

# Each run is refused with exit code 1 and leaves every input as it was.
while IFS='|' read -r label args; do
    # shellcheck disable=SC2086
    run_upload $args
    [ "$RC" -eq 1 ] || { cat out.txt; fail "$label: exit code $RC"; }
    expect_in out.txt "is the same file as the"
    cmp -s items.txt items.keep || fail "$label: data file changed"
    cmp -s items.cfg items.cfg.keep || fail "$label: config file changed"
    cmp -s inc.cfg inc.keep || fail "$label: include file changed"
done <<'CASES'
repeat file is the config|-i=items.txt -cfg=items.cfg -r=items.cfg
log is the config|-i=items.txt -cfg=items.cfg -o=items.cfg
report file is the config|-i=items.txt -cfg=items.cfg -report_file=items.cfg
log is the repeat file|-i=items.txt -o=out.x -r=out.x
log is the data file by another path|-i=items.txt -o=./sub/../items.txt
new ids log is the config|-i=items.txt -cfg=items.cfg -new_items_ids_log=items.cfg
data file is the batch stop file|-i=NDU_BATCH_STOP.TXT
CASES
[ ! -e out.x ] || fail "an output was written before the refusal"

# An include file named as an output: refused once the include is met.
run_upload -i=items.txt -cfg=top.cfg -o=inc.cfg
expect_rc 1
expect_in out.txt "is the same file as the"

# The trace file may not be the data file (it would be read back as data).
DEBUG_FILE_NAME=items.txt DEBUG_TRACE=1 run_upload -i=items.txt
expect_rc 1
cmp -s items.txt items.keep || fail "the trace was appended to the data file"

# CSV copies named onto the data file: the log's base makes the copy's name.
cp items.txt clash_out.csv; cp items.txt clash_keep
printf 'LOG FILE FORMATS = CSV\n' > csv.cfg
run_upload -i=clash_out.csv -cfg=csv.cfg -o=clash.log
expect_rc 1
cmp -s clash_out.csv clash_keep || fail "the CSV copy overwrote the data file"

# A planted symbolic link is not followed.
printf 'precious\n' > victim.txt
ln -s victim.txt items.log
run_upload -i=items.txt
expect_rc 1
[ "$(cat victim.txt)" = "precious" ] || fail "the log was written through a symbolic link"
rm items.log

# An output that is no regular file is refused at once, exit code 1: a FIFO without a reader (named,
# or planted under a default name) does not hold the run up, and /dev/null is no log either. The
# timeout only turns a hang into a failure.
mkfifo pipe
printf 'AUTO GENERATE ITEM ID = ON\n' > auto.cfg
while IFS='|' read -r label planted args said; do
    [ "$planted" = - ] || mkfifo "$planted"
    set +e
    # shellcheck disable=SC2086
    timeout 120 "$UPLOAD" -i=items.txt $args >out.txt 2>err.txt
    RC=$?
    set -e
    [ "$planted" = - ] || rm "$planted"
    [ "$RC" -eq 1 ] || { cat out.txt; fail "$label: exit code $RC"; }
    expect_in out.txt "$said"
done <<'CASES'
log is a FIFO|-|-o=pipe|Could not open Main Log file file 'pipe' for writing
default log name is a FIFO|items.log||Could not open Main Log file file 'items.log' for writing
repeat file is a FIFO|-|-r=pipe|Could not open Repeat file pipe for writing
report file is a FIFO|-|-report_file=pipe|Cannot open report file pipe for writing
new ids log is a FIFO|-|-cfg=auto.cfg -new_items_ids_log=pipe|Could not open new item IDs file pipe for writing
log is /dev/null|-|-o=/dev/null|Could not open Main Log file file '/dev/null' for writing
CASES
rm pipe

# A second run writing the same log and repeat file is refused.
exec 9>>items.log
flock -x 9
run_upload -i=items.txt
expect_rc 1
expect_in out.txt "is in use by another upload run"
exec 9>&-
run_upload -i=items.txt
expect_rc 0

# The batch stop file belongs to the data file that wrote it.
{ echo '!~ItemID~Name'; for i in 1 2 3; do echo "NU-A$i~a$i"; done; } > a.txt
{ echo '!~ItemID~Name'; for i in 1 2 3; do echo "NU-B$i~b$i"; done; } > b.txt
run_upload -i=a.txt -batch_size=1
expect_rc 0
[ -f NDU_BATCH_STOP.TXT ] || fail "no stop file after a batch"
cp NDU_BATCH_STOP.TXT stop.keep
run_upload -i=b.txt
expect_rc 0
expect_in out.txt "belongs to the data file '$PWD/a.txt', not to this one: left alone."
cmp -s NDU_BATCH_STOP.TXT stop.keep || fail "b.txt's run changed a.txt's stop file"
dump_has Item '"NU-B3"' || fail "b.txt was not uploaded whole"
run_upload -i=a.txt -batch_size=1
expect_rc 0
expect_in out.txt "Starting at data line 2"
echo PASS
