#!/usr/bin/env bash
# A normal run: comments, options, header, data lines, the END-OF-FILE marker.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1

cat > items.txt <<'DATA'
# demo items
!~ItemID~Name
E2E-001~First
# a comment among the data
E2E-002~Second

E2E-003~Third
END-OF-FILE
E2E-004~Never read
DATA

run_upload -i=items.txt
expect_rc 0
expect_in out.txt "Logged in."
expect_in out.txt "Found 'END-OF-FILE' marker!  Stopping processing on line 8!"
expect_in out.txt "[8] total lines read"
expect_in out.txt "TIMING: Total data lines read     : 3"
expect_in out.txt "Logging out..."
expect_in out.txt "Logged out."
[ -f items.log ] || fail "no log"
head -1 items.log | grep_all -q "^Log file for user '" || fail "log does not start with its opening line"
expect_in items.log "Command Line Settings:"
expect_in items.log "TIMING: Total seconds import time : "
grep -q "^Log file for user '.*' finished on " items.log || fail "no closing line in the log"
expect_not_in items.log "E2E-004"
[ ! -e items.LOGOUT ] || fail "logout flag file left behind"
# The import time is measured, not made up: it is a small positive number.
secs=$(sed -n 's/^TIMING: Total seconds import time : //p' items.log)
awk -v s="$secs" 'BEGIN { exit !(s >= 0 && s < 60) }' || fail "import time '$secs'"

# Validation of the first two data lines: the loop stops after the second; an
# unset validation import counts as on, so the run ends normally.
printf '!~ItemID~Name\nE2E-V1~One\nE2E-V2~Two\nE2E-V3~Three\n' > val.txt
run_upload -i=val.txt -validation=2
expect_rc 0
expect_in out.txt "VALIDATION: Reached max validation data line 2!  Stopping processing!"
expect_in out.txt "TIMING: Total data lines read     : 2"
expect_in out.txt "Logged out."
expect_not_in val.log "E2E-V3"

# A data file with Windows line ends reads like one with Unix line ends.
printf '!~ItemID~Name\r\nE2E-W1~One\r\n' > win.txt
run_upload -i=win.txt
expect_rc 0
expect_in out.txt "TIMING: Total data lines read     : 1"
expect_not_in win.log $'\r'

echo PASS
