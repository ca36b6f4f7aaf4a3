#!/usr/bin/env bash
# Mode words on the command line: an invalid word ends with the usage hint before login, and an
# update-only run does not switch item creation on.
source "$(dirname "$0")/cfg_common.bash"
make_site

printf '!~ItemID~Name\n' > data.txt
run_upload -i=data.txt -m=PARTS
expect_rc 1
expect_in out.txt "Invalid program mode 'PARTS'!"
expect_in out.txt "Use the '-h' argument to display program usage."
expect_not_in out.txt "Logged in."

run_upload -i=data.txt -m=update
expect_rc 0
grep -qE "^     Program Mode   \(-m=\) +=  \[ITEMS\]$" data.log || fail "mode word not ITEMS"
grep -qE "^     CREATE ITEMS +=  \[OFF\]$" data.log || fail "UPDATE switched item creation on"
grep -qE "^     CREATE REVS +=  \[OFF\]$" data.log || fail "UPDATE switched revision creation on"
grep -qE "^     UPDATE REVS +=  \[ON\]$" data.log || fail "UPDATE did not switch revision updates on"

run_upload -i=data.txt -m=UPDATE_FULL
expect_rc 0
grep -qE "^     CREATE ITEMS +=  \[OFF\]$" data.log || fail "UPDATE_FULL switched item creation on"
grep -qE "^     UPDATE ITEMS +=  \[ON\]$" data.log || fail "UPDATE_FULL did not switch item updates on"
echo PASS
