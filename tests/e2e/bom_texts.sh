#!/usr/bin/env bash
# The BOM upload's own words: a parent or child that the options do not let it make, a precise or
# imprecise toggle of a view revision that fails, BOM-line properties of an occurrence made without
# a BOM line, and a traced run with the reasons the occurrence steps give for doing nothing.
source "$(dirname "$0")/e2e_common.bash"
make_site

cat > items.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CFG
printf '!|ItemID|RevID\nEX-1|A\nEX-2|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0

# 1. Only parents may be made: a missing child item, a missing child revision (each under a parent
#    of its own: a parent made by a line that fails goes with it, and its later lines follow that
#    line). Only children may be made: a missing parent revision.
cat > parents.cfg <<'CFG'
CREATE ITEMS = PARENT
CREATE REVS = PARENT
CREATE BOMS = ON
VIEW TYPE = view
CFG
printf '!|ParentID|ParentRev|ChildID|ChildRev\nP0|A|NOCHILD|A\nP9|A|EX-1|B\nP1|A|EX-2|A\n' > parents.txt
run_upload -m=BOM -bf=parent_child -i=parents.txt -cfg=parents.cfg
expect_rc 0
expect_in parents.log "CHILD ITEM 'NOCHILD' does not exist!"
expect_in parents.log "CHILD REV  'EX-1 / B' does not exist!"
expect_in parents.log "Bad              CHILDREN         - Successfully: [0], 	Failed: [2]"
cat > children.cfg <<'CFG'
CREATE ITEMS = CHILD
CREATE REVS = CHILD
CREATE BOMS = ON
VIEW TYPE = view
CFG
printf '!|ParentID|ParentRev|ChildID|ChildRev\nEX-1|C|EX-2|A\n' > children.txt
run_upload -m=BOM -bf=parent_child -i=children.txt -cfg=children.cfg
expect_rc 0
expect_in children.log "PARENT REV  'EX-1 / C' does not exist!"
expect_in children.log "Bad              PARENTS          - Successfully: [0], 	Failed: [1]"

# 2. P1's view revision was made imprecise, EX-2's is made precise. Making P1's precise fails where
#    the structure is refreshed, and so does making EX-2's imprecise; each names the way it went.
printf 'CREATE BOMS = ON\nSET BOMS PRECISE = ON\nVIEW TYPE = view\n' > made.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev\nEX-2|A|EX-1|A\n' > made.txt
run_upload -m=BOM -bf=parent_child -i=made.txt -cfg=made.cfg
expect_rc 0
cat > precise.cfg <<'CFG'
UPDATE BOMS = ON
SET BOMS PRECISE = ON
VIEW TYPE = view
CFG
printf '!|ParentID|ParentRev|ChildID|ChildRev\nP1|A|EX-1|A\n' > precise.txt
QV_FAULT_INJECT="TREE_update_pse=515001@1" run_upload -m=BOM -bf=parent_child -i=precise.txt -cfg=precise.cfg
expect_rc 0
expect_in precise.log "Could not toggle BVR for 'P1 / A' to precise"
expect_not_in precise.log "BVR NOW PRECISE"
sed -i 's/SET BOMS PRECISE = ON/SET BOMS PRECISE = OFF/' precise.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev\nEX-2|A|EX-1|A\n' > precise.txt
QV_FAULT_INJECT="TREE_update_pse=515001@1" run_upload -m=BOM -bf=parent_child -i=precise.txt -cfg=precise.cfg
expect_rc 0
expect_in precise.log "Could not toggle BVR for 'EX-2 / A' to imprecise"
expect_not_in precise.log "BVR NOW IMPRECISE"

# 3. USE PS CREATE OCC makes the occurrence on the view revision directly, without a BOM line: a
#    BOM-line property of the line cannot be set, and says which one; the line fails whole, and
#    neither the occurrence nor the new parent's view stays.
cat > direct.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CREATE BOMS = ON
USE PS CREATE OCC = ON
VIEW TYPE = view
CFG
printf '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no\nP2|A|EX-1|A|70\n' > direct.txt
run_upload -m=BOM -bf=parent_child -i=direct.txt -cfg=direct.cfg
expect_rc 0
expect_in direct.log "Error setting property 'bl_sequence_no' = '70'!"
expect_in direct.log "Occs             CREATED          - Successfully: [0], 	Failed: [1], Errors: [0]"
! dump_has PSOccurrence 'PSBOMViewRevision "P2/A-view"' || fail "the failed line's occurrence stayed"
expect_rep direct.rep direct.txt

# 4. A traced run: each occurrence step that has nothing to do says why.
grep -v 'USE PS CREATE OCC' direct.cfg > traced.cfg
cat > traced.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|EffID|AbsOccID|ContextItemID|ContextItemRevID|ContextAbsOccID|TargetParentID|TargetChildID
P3|A|EX-1|A|EFF-3|||||EX-2|
P3|A|EX-2|A||||||
P3|A|PRT-3|A|||P1||ABS-1||
DATA
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 \
    run_upload -m=BOM -bf=parent_child -i=traced.txt -cfg=traced.cfg
expect_rc 0
for reason in "NUV_UPL_bom_set_publish_link (No TargetChildID supplied)" \
    "NUV_UPL_bom_set_publish_link (No TargetParentID supplied)" \
    "nuv_upl_bom_set_incontext_absoccid (NO CONTEXT ITEM ID)" \
    "nuv_upl_bom_set_incontext_absoccid (NO CONTEXT ITEM REV ID)" \
    "NUV_UPL_bom_set_occ_effectivity ( No Eff ID specified )"; do
    expect_in trace.txt "LEAVE Function \"$reason()\"  }"
done
for line in "No BL fields defined!" "No AbsOcc ID, so leave and do nothing" \
    "No Context ItemID or Context Item ID Empty" "No BLCTXT fields, so leave as do nothing" \
    "pszOccHasDateEff = \[(true|false)?\]" "bl_has_unified_occ_effectivity = \[(true|false)?\]"; do
    grep -Eq "^ +$line\$" trace.txt || fail "trace line '$line'"
done
# 5. A BOM step that fails (here the second refresh, of the parent's revision) copies its line to
#    the repeat file and traces the check that did so.
printf '!|ParentID|ParentRev|ChildID|ChildRev\nP3|A|EX-1|A\n' > failing.txt
QV_FAULT_INJECT="ENT_refresh=515001@2" DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/check.txt" \
    DEBUG_FILE_REPLACE=1 run_upload -m=BOM -bf=parent_child -i=failing.txt -cfg=traced.cfg
expect_rc 0
grep -Eq "^ +CHECK: Status = \[515001\], giRepFile = \[1\], giLineRepeated = \[0\]$" check.txt ||
    fail "no CHECK trace line of a failed BOM step"
printf '!|ParentID|ParentRev|ChildID|ChildRev\nP3|A|EX-1|A\n' > failing.expected
expect_rep failing.rep failing.expected
echo PASS
