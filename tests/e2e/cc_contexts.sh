#!/usr/bin/env bash
# Collaboration contexts of the manufacturing mode end to end on a fresh site: the contexts example
# after the manufacturing example (CC, two SCs, configuration contexts with revision and variant
# rules, products in the SCs, the CC's form), checked through qvsite; the same file again creating
# and attaching nothing twice; failing lines whose repeat file holds exactly them and, corrected,
# finishes the job; report mode changing nothing; the options that shape the step; the lookup of
# the relations and workflow uploads.
set -euo pipefail

E2E_TAG=cc
source "$(dirname "$0")/e2e_common.bash"
plant_example_site
cp "$EX"/contexts.cfg "$EX"/contexts.txt .

# What an attribute refers to, without the uids: 'Class "name"' joined by ";".
refs_of() { attr_of "$1" "$2" "$3" | grep -o '[A-Za-z]* "[^"]*"' | tr '\n' ';'; }
# Every relation as 'Class "primary" -> Class "secondary"'.
relations() { dump OrdaRelation | awk '$1=="primary_object" {sub(/^  primary_object = [^ ]* /, ""); p=$0}
    $1=="secondary_object" {sub(/^  secondary_object = [^ ]* /, ""); print p " -> " $0}'; }
contexts_dump() { for c in CCObject StructureContext ConfigurationContext VariantRule GenericForm OrdaRelation; do dump $c; done; }

run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0

# 1. The example.
run_upload -m=MFG -i=contexts.txt -cfg=contexts.cfg
expect_rc 0
[ ! -e contexts.rep ] || { cat contexts.log; fail "the example wrote a repeat file"; }
expect_in contexts.log "CC CREATED, CFG CREATED, SET REV RULE, CC CFG ATTACHED - CC CFG -> BIKE-CC"
expect_in contexts.log "SC CREATED, CFG CREATED, SET REV RULE, OPTRULE CREATED, OPTRULE ATTACHED, SC CFG ATTACHED - Name -> Bike product, SC CFG -> Bike product"
expect_in contexts.log "REV 'A' ATTACHED TO SC"
expect_in contexts.log "BVR ATTACHED TO SC"
expect_in contexts.log "ITEM ATTACHED TO SC"
expect_in contexts.log "CC->SC           ATTACH           - Successfully: [2], 	Failed: [0]"
expect_in contexts.log "CFG CONTXT       CREATED          - Successfully: [3], 	Failed: [0], Errors: [0]"
expect_in contexts.log "SC->OBJ          ATTACH           - Successfully: [3], 	Failed: [0]"
[ "$(count_class CCObject)" = 1 ] || fail "one CC expected"
[ "$(refs_of CCObject BIKE-CC structure_contexts)" = 'ProductContext "Bike product";PlantContext "Bike plant";' ] ||
    fail "SCs of the CC: $(refs_of CCObject BIKE-CC structure_contexts)"
[ "$(refs_of CCObject BIKE-CC config_context)" = 'ConfigurationContext "BIKE-CFG";' ] || fail "CC's context"
attr_of CCObject BIKE-CC object_desc | grep_all -qF '"Bike line"' || fail "CC description"
[ "$(refs_of StructureContext "Bike product" contents)" = 'ItemRevision "BK-100";PSBOMViewRevision "FR-200/A-view";' ] ||
    fail "product SC contents: $(refs_of StructureContext "Bike product" contents)"
[ "$(refs_of StructureContext "Bike plant" contents)" = 'Item "PLANT-1";' ] || fail "plant SC contents"
[ "$(refs_of StructureContext "Bike product" config_context)" = 'ConfigurationContext "Bike product";' ] ||
    fail "product SC's context"
[ "$(refs_of ConfigurationContext BIKE-CFG revision_rule)" = 'RevisionRule "Latest Working";' ] || fail "CC rule"
[ "$(refs_of ConfigurationContext "Bike product" revision_rule)" = 'RevisionRule "Latest Released";' ] ||
    fail "product rule"
[ "$(refs_of ConfigurationContext "Bike product" variant_rule)" = 'VariantRule "BIKE-SOS";' ] || fail "SOS"
[ "$(refs_of ConfigurationContext "Bike plant" variant_rule)" = '' ] || fail "the plant context has no SOS"
attr_of VariantRule BIKE-SOS object_desc | grep_all -qF '"Standard bike"' || fail "SOS description"
relations | grep_all -qF 'CCObject "BIKE-CC" -> GenericForm "Bike line sheet"' || fail "the CC's form is not related to it"
contexts_dump > first.dump

# 2. The same file again: everything found, nothing created or attached twice, no error. Traced: what
#    a structure context holds already is dumped before the attach is decided.
DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 run_upload -m=MFG -i=contexts.txt -cfg=contexts.cfg
expect_rc 0
for line in "| object class             [ItemRevision]" "| object_id_string         [BK-100/A" \
    "| object_name              [FR-200/A-view]"; do
    expect_in trace.txt "$line"
done
expect_in contexts.log "CC FOUND, CFG FOUND"
[ "$(grep -c "ATT OBJECT ALREADY ATTACHED" contexts.log)" = 3 ] || fail "products attached again"
expect_not_in contexts.log "CREATED"
expect_not_in contexts.log "Errno"
[ ! -e contexts.rep ] || fail "repeat file on the second run"
contexts_dump | diff - first.dump >/dev/null || fail "the second run changed the contexts"

# 3. Failing lines: an unknown CC type, an unknown SC type, a CC name and an SC name over 128
#    characters, an SC without a CC, a product that is not there and one of the wrong type, after a
#    good line of the CC (a CC or SC a failed line was to make takes its later lines with it: each
#    failure here is of its own). The repeat file holds exactly the failing lines.
LONG=$(printf 'N%.0s' $(seq 1 129))
cat > bad.txt <<DATA
!|CCName|CCType|SCName|SCType|ItemID|RevID|SCAttObjClass|SCAttObjType
LINE-2||Cell D||WH-300|||
LINE-1|NoSuchCCType|Cell A|||||
LINE-2||Cell A|NoSuchSCType||||
$LONG||Cell A|||||
LINE-2||$LONG|||||
||Cell B|||||
LINE-2||Cell C||NO-SUCH-ITEM||ITEM|
LINE-2||Cell F||FR-200|A|REV|MEOP
DATA
run_upload -m=MFG -i=bad.txt -cfg=contexts.cfg
expect_rc 0
expect_in bad.log "Invalid CC type 'NoSuchCCType'!"
expect_in bad.log "Invalid SC type 'NoSuchSCType'!"
expect_in bad.log "CCName value 'NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN...' is longer than 128 characters!"
expect_in bad.log "SCName value 'NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN...' is longer than 128 characters!"
expect_in bad.log "SCName 'Cell B' is given without a CCName!"
expect_in bad.log "Could not find ITEM for 'NO-SUCH-ITEM'!"
expect_in bad.log "Object type [ItemRevision] does not match required type [MEOP]"
sed -n '2,$p' bad.txt | grep -v -e '^LINE-2||Cell D' > expected.rep
diff <(sed -n '2,$p' bad.rep) expected.rep || fail "the repeat file holds other lines"
[ "$(count_class CCObject)" = 2 ] || fail "LINE-2 made once (and no CC for the refused names)"
# Cell C's and Cell F's lines fail: the context each made goes with it
[ "$(refs_of CCObject LINE-2 structure_contexts)" = 'StructureContext "Cell D";' ] ||
    fail "LINE-2 SCs: $(refs_of CCObject LINE-2 structure_contexts)"
dump_has StructureContext "$LONG" && fail "an over-long SC name was used"
dump_has StructureContext '"Cell C"' && fail "Cell C stays"
dump_has StructureContext '"Cell F"' && fail "Cell F stays"

# The corrected repeat file finishes the job.
sed -e 's/NoSuchCCType//' -e 's/NoSuchSCType/PlantContext/' -e "s/^$LONG|/LINE-3|/" -e "s/|$LONG|/|Cell E|/" \
    -e 's/^||Cell B/LINE-3||Cell B/' -e 's/NO-SUCH-ITEM/SD-400/' -e 's/|REV|MEOP$/|REV|ItemRevision/' bad.rep > fixed.txt
run_upload -m=MFG -i=fixed.txt -cfg=contexts.cfg
expect_rc 0
[ ! -e fixed.rep ] || { cat fixed.log; fail "the corrected lines failed again"; }
[ "$(refs_of CCObject LINE-3 structure_contexts)" = 'StructureContext "Cell A";StructureContext "Cell B";' ] ||
    fail "LINE-3 SCs: $(refs_of CCObject LINE-3 structure_contexts)"
[ "$(refs_of StructureContext "Cell C" contents)" = 'Item "SD-400";' ] || fail "Cell C contents"
[ "$(refs_of StructureContext "Cell F" contents)" = 'ItemRevision "FR-200";' ] || fail "Cell F contents"
[ "$(refs_of CCObject LINE-1 structure_contexts)" = 'StructureContext "Cell A";' ] ||
    fail "LINE-1 SCs: $(refs_of CCObject LINE-1 structure_contexts)"
dump_has PlantContext '"Cell A"' || fail "Cell A as a plant context"

# 4. Report mode changes nothing.
contexts_dump > before.dump
sed 's/BIKE-CC/BIKE-CC-2/' contexts.txt > report.txt
run_upload -m=MFG -i=report.txt -cfg=contexts.cfg -report_file=report.out
expect_rc 0
expect_in report.log "CC NOT FOUND"
contexts_dump | diff - before.dump >/dev/null || fail "report mode changed the site"

# 5. Options: CREATE CC STRUCTURE off leaves an empty CC empty; the SC name "*" walks every SC of
#    the CC (UPDATE SC on gives them their descriptions); CREATE CC ALWAYS makes a second CC of a
#    name, after which the name finds two.
cat > opts.cfg <<'CFG'
CREATE CC STRUCTURE = OFF
UPDATE SC = ON
CFG
cat > opts.txt <<'DATA'
!|CCName|SCName|SCDesc|SCCfgContext
EMPTY-CC|||
EMPTY-CC|Cell X||
BIKE-CC|*|Walked|$SC_NAME
DATA
run_upload -m=MFG -i=opts.txt -cfg=opts.cfg
expect_rc 0
expect_in opts.log "EMPTY CC"
expect_in opts.log "CREATE CC STRUCTURE is off"
expect_in opts.log "SC 1 UPDATED, CFG FOUND"
expect_in opts.log "SC 2 UPDATED, CFG FOUND"
[ "$(refs_of CCObject EMPTY-CC structure_contexts)" = '' ] || fail "the empty CC got an SC"
dump_has StructureContext '"Cell X"' && fail "an SC was made for an empty CC"
attr_of PlantContext "Bike plant" object_desc | grep_all -qF '"Walked"' || fail "the walk did not update the plant SC"
# A CC whose first line fails (an unknown type) is not in the site: the later lines of its name
# follow that line into the repeat file ("SAME BAD CC", one error each), whatever their type; the
# repeat file corrected makes the CC once, with the SC its lines name.
printf '!|CCName|CCType|SCName\nSAME-CC|NoSuchCCType|Cell S\nSAME-CC|NoSuchCCType|Cell S\nSAME-CC||Cell S\n' > same.txt
run_upload -m=MFG -i=same.txt -cfg=contexts.cfg
[ "$(grep -c "Invalid CC type 'NoSuchCCType'!" same.log)" = 1 ] || fail "the unknown type told once"
[ "$(grep -c "SAME BAD CC" same.log)" = 2 ] || fail "two SAME BAD CC rows expected"
[ "$(grep -c "CC 'SAME-CC' failed on an earlier line" same.log)" = 2 ] || fail "an error for each follower"
diff same.txt same.rep >/dev/null || fail "every SAME-CC line in the repeat file"
dump_has CCObject '"SAME-CC"' && fail "SAME-CC made"
sed 's/NoSuchCCType//' same.rep > same_fixed.txt
run_upload -m=MFG -i=same_fixed.txt -cfg=contexts.cfg
[ ! -e same_fixed.rep ] || { cat same_fixed.log; fail "the corrected SAME-CC lines failed"; }
[ "$(dump_lines CCObject 'object_name = "SAME-CC"')" = 1 ] || fail "SAME-CC made once"
[ "$(refs_of CCObject SAME-CC structure_contexts)" = 'StructureContext "Cell S";' ] || fail "Cell S not in SAME-CC"
printf 'CREATE CC ALWAYS = ON\n' > always.cfg
printf '!|CCName\nEMPTY-CC\n' > always.txt
run_upload -m=MFG -i=always.txt -cfg=always.cfg
expect_in always.log "CREATE CC ALWAYS is ON"
printf '!|CCName\nEMPTY-CC\n' > twice.txt
run_upload -m=MFG -i=twice.txt -cfg=contexts.cfg
expect_in twice.log "[2] CCs FOUND!"
expect_in twice.log "There were 2 CCs found with the name 'EMPTY-CC'.  Using first found!"

# 6. The relations upload finds a line's CC and SC (and creates neither); the workflow upload
#    attaches the CC that a line names.
cat > rel.cfg <<'CFG'
RELATION NAME = ORDA_reference
CFG
cat > rel.txt <<'DATA'
!|ParentID|ParentRev|CCName|SCName|SCType|CCType
BK-100|A|BIKE-CC|Bike plant|PlantContext|
BK-100|A|NO-SUCH-CC|Bike plant|PlantContext|
BK-100|A|BIKE-CC|Bike plant|PlantContext|NoSuchCCType
DATA
run_upload -m=RELATIONS -i=rel.txt -cfg=rel.cfg
expect_rc 0
expect_in rel.log "CC FOUND"
expect_in rel.log "SC FOUND"
expect_in rel.log "CC NOT FOUND"
# a silent lookup stores its error and leaves the finder's own rows to be written
expect_in rel.log "Invalid CC type 'NoSuchCCType'!"
[ "$(grep -c "CC NOT FOUND" rel.log)" = 2 ] || fail "the finder's row after a failed lookup"
dump_has CCObject '"NO-SUCH-CC"' && fail "the relations upload created a CC"
relations | grep_all -qF 'ItemRevision "BK-100" -> PlantContext "Bike plant"' ||
    { dump OrdaRelation | tail -20; cat rel.log; fail "no relation to the SC found through its CC"; }
cat > wf.txt <<'DATA'
!|WFProcessName|WFProcessTpl|CCName
ECO-CC|ApprovalRelease|BIKE-CC
DATA
printf 'CREATE WF PROCESS = ON\n' > wf.cfg
run_upload -m=WORKFLOW -i=wf.txt -cfg=wf.cfg
expect_rc 0
expect_not_in wf.log "Errno"
dump_has Job 'CCObject "BIKE-CC"' || fail "the CC is not attached to the process"
# 7. Platform failures are rows with errors and repeat-file lines, never success: a CC that cannot be
#    created, a CC whose structure contexts cannot be listed, a revision rule that cannot be saved.
printf '!|CCName|SCName|CCCfgContext|CCRevRule\nFAIL-CC|Cell F||\n' > fail1.txt
QV_FAULT_INJECT="SHARECTX_create_ccobject=515001" run_upload -m=MFG -i=fail1.txt -cfg=contexts.cfg
expect_in fail1.log "CC CREATE FAILED"
expect_in fail1.log "Create CC failed!"
[ -s fail1.rep ] || fail "a failed CC create is not repeated"
printf '!|CCName|SCName\nBIKE-CC|Bike plant\n' > fail2.txt
QV_FAULT_INJECT="SHARECTX_ask_structure_contexts=920002" run_upload -m=MFG -i=fail2.txt -cfg=contexts.cfg
expect_in fail2.log "Could not get CC contents!"
[ -s fail2.rep ] || fail "a failed listing is not repeated"
printf '!|CCName|CCCfgContext|CCRevRule\nFAIL-CC|FAIL-CFG|Latest Working\n' > fail3.txt
QV_FAULT_INJECT="SHARECTX_configuration_set_revisionrule=515001" run_upload -m=MFG -i=fail3.txt -cfg=contexts.cfg
# the line fails whole: the context it made goes with it, and counts as one failed
expect_in fail3.log "SET REV RULE FAILED"
expect_not_in fail3.log "CFG CREATED"
expect_in fail3.log "Set Cfg Context Rev Rule failed!"
expect_in fail3.log "CFG CONTXT       CREATED          - Successfully: [0], 	Failed: [1], Errors: [0]"
! dump ConfigurationContext | grep_all -qF '"FAIL-CFG"' || fail "the failed line's configuration context stayed"
# 8. Variant rules with option values: set through a BOM window on the line's item revision; a line
#    without an item gets a rule without values; an item without a BOM view gets none.
cp "$EX"/bom_variants.cfg "$EX"/bom_variants.txt .
run_upload -m=BOM -i=bom_variants.txt -cfg=bom_variants.cfg
expect_rc 0
cat > sos.txt <<'DATA'
!|CCName|SCName|SCCfgContext|SCSOSName|SCSOSDesc|SCSOSOptSet|ItemID|RevID
CAR-CC|Car product|$SC_NAME|CAR-BLUE|Blue car|CAR-100;colour;=;blue&CAR-100;size;=;14|CAR-100|A
CAR-CC|Plain|$SC_NAME|CAR-NONE||||
CAR-CC|Leaf|$SC_NAME|CAR-LEAF|||SD-400|A
DATA
run_upload -m=MFG -i=sos.txt -cfg=contexts.cfg
expect_rc 0
[ "$(refs_of VariantRule CAR-BLUE options)" = 'VariantOption "colour";VariantOption "size";' ] || fail "SOS options"
attr_of VariantRule CAR-BLUE values | grep_all -qF '["blue", "14"]' || fail "SOS values"
[ "$(refs_of ConfigurationContext Plain variant_rule)" = 'VariantRule "CAR-NONE";' ] || fail "rule without values"
expect_in sos.log "No BVR found for Variant/SOS Parent 'SD-400 / A'"
[ "$(refs_of ConfigurationContext Leaf variant_rule)" = '' ] || fail "a rule without a BOM view"
[ "$(sed -n '2,$p' sos.rep)" = 'CAR-CC|Leaf|$SC_NAME|CAR-LEAF|||SD-400|A' ] || fail "repeat file of the SOS lines"
echo "cc contexts: ok"
