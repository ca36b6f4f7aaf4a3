#!/usr/bin/env bash
# Mode words on the command line: an invalid word ends with the usage hint before login, and an
# update-only run does not switch item creation on.
source "$(dirname "$0")/e2e_common.bash"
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

# Every item mode against a configuration that switches creation on: the update-only modes still
# create nothing, the others create the item.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > create_on.cfg
while read -r mode creates; do
    id="NU-M-$mode"
    printf '!~ItemID~Name\n%s~m\n' "$id" > m.txt
    # shellcheck disable=SC2086
    run_upload -i=m.txt -cfg=create_on.cfg $( [ "$mode" = none ] || echo "-m=$mode" )
    expect_rc 0
    if dump_has Item "\"$id\""; then got=yes; else got=no; fi
    [ "$got" = "$creates" ] || fail "mode $mode with CREATE ITEMS = ON: item created = $got"
done <<'MODES'
CREATE yes
UPDATE no
UPDATE_FULL no
UPDATE_CREATE yes
ITEMS yes
none yes
MODES
echo PASS
