#!/usr/bin/env bash
# The help text, the usage hint and the ends before login.
source "$(dirname "$0")/e2e_common.bash"

run_upload -h
expect_rc 0
expect_in out.txt "Usage:   -u=<user-id> -p=<password> -g=<group>"

# Help on one mode: the general usage, then that mode's module, exit code 0
# before the data file is looked at.
run_upload -h=forms -i=does_not_exist.txt
expect_rc 0
expect_in out.txt "Usage:   -u=<user-id> -p=<password> -g=<group>"
expect_in out.txt "FORM TYPE"

run_upload -v
expect_rc 1
expect_in out.txt "** ERROR: No input file specified - exiting **"
expect_in out.txt "Use the '-h' argument to display program usage."
expect_not_in out.txt "Logging in"

run_upload -i=does_not_exist.txt
expect_rc 1
expect_in out.txt "** ERROR: Cannot open does_not_exist.txt for reading - exiting **"
expect_not_in out.txt "Logging in"

printf '!~ItemID\n' > d.txt
run_upload -i=d.txt -cfg=no_such.cfg
expect_rc 1
expect_in out.txt "** ERROR: Cannot open config file no_such.cfg for reading - exiting **"

run_upload -i=d.txt -o=no_such_dir/d.log
expect_rc 1
expect_in out.txt "Could not open Main Log file file 'no_such_dir/d.log' for writing"

# An invalid mode ends with its message and the usage hint, exit code 1.
run_upload -i=d.txt -m=nonsense
expect_rc 1
expect_in out.txt "Invalid program mode 'NONSENSE'!"
expect_in out.txt "Use the '-h' argument to display program usage."
expect_not_in out.txt "Logging in"

# A log name longer than its buffer is refused, not cut.
long=$(printf 'x%.0s' $(seq 1 300))
run_upload -i=d.txt -o="$long.log"
expect_rc 1
expect_in out.txt "is longer than 255 characters - exiting"
[ -z "$(ls | grep '^xxxx')" ] || fail "a cut log name was written"
echo PASS
