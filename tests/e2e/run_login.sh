#!/usr/bin/env bash
# Login with user, password and group; failures end with exit code 1; the
# password never shows anywhere.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1
printf '!~ItemID~Name\n' > d.txt

run_upload -i=d.txt -noautologin -u=alice -p=alicepw1 -g=Engineering -debug=MAX
expect_rc 0
expect_in out.txt "Logged in."
expect_in out.txt "Logged out."
for f in out.txt err.txt d.log; do expect_not_in "$f" "alicepw1"; done

run_upload -i=d.txt -noautologin -u=alice -p=wrongpw9 -debug=MAX
expect_rc 1
expect_in out.txt "ERROR: Could not login for user 'alice' and group ''"
expect_in out.txt "Exiting..."
expect_not_in out.txt "Logged in."
for f in out.txt err.txt d.log; do expect_not_in "$f" "wrongpw9"; done

# Without -u= the message names no user, and nothing crashes.
run_upload -i=d.txt -noautologin
expect_rc 1
expect_in out.txt "ERROR: Could not login for user 'NULL' and group ''"
# BYPASS LOGOUT: the program leaves the logout to the standard main, which
# notes it in the system log; the run still ends with exit code 0.
printf 'BYPASS LOGOUT = ON\n!~ItemID~Name\n' > bypass.txt
run_upload -i=bypass.txt
expect_rc 0
expect_in out.txt "Bypassed HDK_exit_module."
expect_not_in out.txt "Logged out."
[ ! -e bypass.LOGOUT ] || fail "logout flag file written although the logout was bypassed"
expect_in "$QV_DATA/syslog.txt" "Note that the HDK_user_main program has logged in, but never logged out before returning"

# A normal logout leaves no flag file beside the data file.
[ ! -e d.LOGOUT ] || fail "logout flag file left behind"

# A failing logout ends with exit code 1 and leaves the flag file, which names the process and the time.
QV_FAULT_INJECT="HDK_exit_module=920009" run_upload -i=d.txt
expect_rc 1
expect_in out.txt "EXIT_ON_ERROR: Exiting..."
[ -f d.LOGOUT ] || fail "no logout flag file after a failed logout"
grep -q '^PID=[0-9][0-9]*$' d.LOGOUT || fail "flag file without PID line"
grep -q '^START LOGOUT=... ... [ 0-9][0-9] [0-9:]* [0-9]*$' d.LOGOUT || fail "flag file without START LOGOUT line"
echo PASS
