#!/usr/bin/env bash
# A normal run: comments, options, header, data lines, the END-OF-FILE marker.
source "$(dirname "$0")/run_common.bash"
make_site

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
head -1 items.log | grep -q "^Log file for user '" || fail "log does not start with its opening line"
expect_in items.log "Command Line Settings:"
expect_in items.log "TIMING: Total seconds import time : "
grep -q "^Log file for user '.*' finished on " items.log || fail "no closing line in the log"
expect_not_in items.log "E2E-004"
[ ! -e items.LOGOUT ] || fail "logout flag file left behind"
# The import time is measured, not made up: it is a small positive number.
secs=$(sed -n 's/^TIMING: Total seconds import time : //p' items.log)
awk -v s="$secs" 'BEGIN { exit !(s >= 0 && s < 60) }' || fail "import time '$secs'"
echo PASS
