#!/usr/bin/env bash
# A chain of three batch runs over one file processes every data line exactly
# once; the stop file carries the next start line and the last run removes it.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1

{
    echo '!~ItemID~Name'
    for i in 1 2 3 4 5 6 7; do echo "E2E-B0$i~Batch item $i"; done
} > chain.txt

run_upload -i=chain.txt -batch_size=3
expect_rc 0
grep -qx "BATCH START LINE = 4" NDU_BATCH_STOP.TXT || fail "stop file after run 1: $(cat NDU_BATCH_STOP.TXT)"
grep -qx "DATA FILE = $PWD/chain.txt" NDU_BATCH_STOP.TXT || fail "stop file does not name its data file"
# HELD lines only where a memory is held: plain items, nothing released, hold none.
[ "$(grep -c . NDU_BATCH_STOP.TXT)" = 2 ] || fail "stop file of plain items holds more than its two lines: $(cat NDU_BATCH_STOP.TXT)"
expect_in out.txt "Reached end of batch!"

run_upload -i=chain.txt -batch_size=3
expect_rc 0
expect_in out.txt "Found BATCH STOP file 'NDU_BATCH_STOP.TXT'."
grep -qx "BATCH START LINE = 7" NDU_BATCH_STOP.TXT || fail "stop file after run 2"

run_upload -i=chain.txt -batch_size=3
expect_rc 0
[ ! -e NDU_BATCH_STOP.TXT ] || fail "stop file not removed at the end of the file"
expect_in out.txt "Removed BATCH STOP file 'NDU_BATCH_STOP.TXT'."

# One log per batch, named with the size and the start line.
for start in 0000001 0000004 0000007; do
    ls chain_3_${start}_*.log >/dev/null 2>&1 || fail "no log for start line $start"
done
[ ! -e chain.log ] || fail "unbatched log written"
# Every data line shows up in exactly one batch log.
for i in 1 2 3 4 5 6 7; do
    n=$(grep -l "E2E-B0$i" chain_3_*.log | wc -l)
    [ "$n" -eq 1 ] || fail "E2E-B0$i in $n batch logs"
done

# A batch number drives the range from outside: no stop file is written.
run_upload -i=chain.txt -batch_size=3 -batch_no=2
expect_rc 0
expect_in out.txt "Processing data lines from 4 to 6..."
[ ! -e NDU_BATCH_STOP.TXT ] || fail "stop file written for -batch_no="
ls chain_3_0002_*.log >/dev/null 2>&1 || fail "no log for batch 2"
# A stop file that cannot be read ends the run before any line, naming the file and why.
mkdir NDU_BATCH_STOP.TXT
run_upload -i=chain.txt -batch_size=3
expect_rc 1
expect_in out.txt "** ERROR: Cannot open BATCH STOP file 'NDU_BATCH_STOP.TXT' for reading - exiting **"
expect_in out.txt "BATCH STOP file 'NDU_BATCH_STOP.TXT': "
rmdir NDU_BATCH_STOP.TXT
echo PASS
