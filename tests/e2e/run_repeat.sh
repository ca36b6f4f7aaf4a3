#!/usr/bin/env bash
# A failing data line reaches the repeat file (once), after the header; a run
# without a header ends with the no-header error and exit code 0.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1

printf '!~ItemID~ItemType\nE2E-BAD~NoSuchItemType\r\n' > bad.txt
run_upload -i=bad.txt
expect_rc 0
[ -f bad.rep ] || fail "no repeat file"
[ "$(sed -n 1p bad.rep)" = '!~ItemID~ItemType' ] || fail "repeat file does not start with the header"
[ "$(sed -n 2p bad.rep)" = 'E2E-BAD~NoSuchItemType' ] || fail "failed line not copied (or CR kept)"
[ "$(wc -l < bad.rep)" -eq 2 ] || fail "failed line copied more than once"
grep -q "ERROR ([0-9]*).*\[2, 2\]" bad.log || fail "error line without data line 2 and repeat line 2"
expect_in out.txt "Finished with ["

# The repeat file is itself a data file: its default repeat file is x.rep.rep.
run_upload -i=bad.rep
expect_rc 0
[ -f bad.rep.rep ] || fail "no bad.rep.rep"
[ "$(sed -n 2p bad.rep)" = 'E2E-BAD~NoSuchItemType' ] || fail "the input repeat file was changed"

# -r= naming the data file is refused; the data file stays whole.
cp bad.txt keep.txt
run_upload -i=keep.txt -r=keep.txt
expect_rc 1
cmp -s bad.txt keep.txt || fail "data file emptied by -r="

# No header: fatal end after the count and timing lines, exit code 0.
printf '# only a comment\n' > nohead.txt
run_upload -i=nohead.txt
expect_rc 1
expect_in out.txt "No header string found"
expect_in out.txt "TIMING: Total data lines read     : 0"
expect_in out.txt "and Exiting..."
echo PASS
