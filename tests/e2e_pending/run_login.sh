#!/usr/bin/env bash
# Login with user, password and group; failures end with exit code 1; the
# password never shows anywhere.
source "$(dirname "$0")/run_common.bash"
make_site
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
echo PASS
