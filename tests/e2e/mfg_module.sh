#!/usr/bin/env bash
# The MFG module's frame: its options (echo, on/off by the on-test, type checks that end the run,
# keywords it does not know), the settings report, the help group, and the bypass it needs.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1
printf '!|ProcID|ProcRevID\n' > head.txt

# Options: the misspelt keyword is the real one; CREATE CC is no keyword; lower-case "on" is off.
cat > opts.cfg <<'CFG'
BOM FORMAT = parent_child
UPDATE OEPRATION REVS = ON
UPDATE OPERATION REVS = ON
CREATE CC = OFF
CREATE PROCESSES = on
UPDATE PROCESSES = S|1
PROCESS TYPE = MEProcess
ACTIVITY FORM TYPE = ItemMaster
LOGICAL ASSIGNMENT DEFAULT TYPE = Anything
CC DEFAULT TYPE = NoSuchTypeYet
CFG
run_upload -i=head.txt -cfg=opts.cfg -m=MFG
expect_rc 0
expect_in head.log "Unknown config option [UPDATE OPERATION REVS]"
expect_in head.log "Unknown config option [CREATE CC]"
expect_in out.txt "[CFG] LOGICAL ASSIGNMENT DEFAULT TYPE     =  [Anything]"
expect_in head.log "  << MANUFACTURING Settings >>"
for row in "UPDATE OEPRATION REVS               =  [ON]" "CREATE PROCESSES                    =  [OFF]" \
    "UPDATE PROCESSES                    =  [ON]" "CREATE CC                           =  [ON]" \
    "ACTIVITY FORM TYPE                  =  [ItemMaster]" "CC DEFAULT TYPE                     =  [NoSuchTypeYet]" \
    "CFG CONTEXT DEFAULT TYPE            =  [ConfigurationContext]"; do
    expect_in head.log "     $row"
done
grep -q "^     ACTIVITY DATASET TYPE *$" head.log || fail "an unset type is not shown as empty"
expect_not_in head.log "     LOGICAL ASSIGNMENT DEFAULT TYPE"

# A type that is not of its option's class ends the run, in any mode.
while IFS='|' read -r keyword value message; do
    printf 'BOM FORMAT = parent_child\n%s = %s\n' "$keyword" "$value" > type.cfg
    run_upload -i=head.txt -cfg=type.cfg -m=MFG
    expect_in out.txt "ERROR: The $message Type [$value] does not exist!"
    expect_not_in out.txt "READING DATA FILE"
done <<'CASES'
PROCESS TYPE|MEWorkarea|MEProcess
OPERATION TYPE|Nope|MEOperation
ACTIVITY TYPE|MEOP|MEActivity
WORKAREA TYPE|MEProcess|MEWorkArea
ACTIVITY FORM TYPE|Item|MEActivity Form
ACTIVITY DATASET TYPE|Folder|MEActivity Dataset
CASES
printf 'ITEM TYPE = Item\nPROCESS TYPE = Nope\n' > item.cfg
printf '!|ItemID\nNU-MFG-1\n' > item.txt
run_upload -i=item.txt -cfg=item.cfg
expect_in out.txt "ERROR: The MEProcess Type [Nope] does not exist!"
dump_has Item '"NU-MFG-1"' && fail "an item run went on after a bad PROCESS TYPE"

# Help for the group MFG.
run_upload -h=MFG
expect_rc 0
for text in "       MANUFACTURING" "Used to create/update V9+ QvManufacturing objects." "UPDATE OEPRATION REVS" \
    "Product/Plnat Child Absolute Occurrence ID (In Context)" "* BOM - All CFG options and input fields are also valid." \
    "on all valid settings/input options for dependency modules."; do
    expect_in out.txt "$text"
done
expect_not_in out.txt "CREATE CC ALWAYS"

# The mode needs the bypass: a user without administration is refused at the header.
printf '!|ProcID|ProcRevID\nNU-P1|A\n' > proc.txt
run_upload -i=proc.txt -cfg=opts.cfg -m=MFG -noautologin -u=alice -p=alicepw1 -g=Engineering
expect_in out.txt "Unable to activate bypass for MFG (MFG Load requires bypass.)"
[ "$RC" -ne 0 ] || fail "a refused bypass ended with exit code 0"
[ "$(count_class MEProcess)" = 0 ] || fail "a refused run created a process"
echo "mfg_module: ok"
