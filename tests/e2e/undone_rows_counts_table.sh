#!/usr/bin/env bash
# What the report says of a line that went to the repeat file, against what the site holds: each row
# of the table below runs a small file on a fresh site in which one line (or a few) fails after it has
# written, or is refused, and checks
#   - the rows of the undone line say only what stands: no word, note or child row of the work that
#     went back, no id it gave back, and the error names the column and the value as the line wrote
#     them (the row's WANT and NOT patterns, searched in the log);
#   - every line in the repeat file counts one failure in the summary, whatever made it fail (a
#     lock as well), beside the rows that tally a bad parent or child (the row's TALLIED), and the
#     error numbers run from 1 to the total the log ends with;
#   - the site holds what the row expects (its SITE check).
# UNDONE_ROWS narrows a run down to some rows.
set -euo pipefail
E2E_TAG=undone_rows
source "$(dirname "$0")/e2e_common.bash"

# A site of the BOM example with a whole-number property on items, revisions, folders and datasets,
# and the classes and objects of the RUX example.
python3 - "$EX/bom_site.json" "$EX/rux_site.json" > site.json <<'PY'
import json, sys
site = json.load(open(sys.argv[1]))
rux = json.load(open(sys.argv[2]))
site.setdefault("classes", []).extend([
    {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
    {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
    {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
    {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]}] + rux["classes"])
site.setdefault("objects", []).extend(rux["objects"])
json.dump(site, sys.stdout)
PY
make_site --site-file site.json
mv "$QV_DATA" "$WORK/base_site"

ITEMS_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n'
BOM_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'

# Items on the site: prep_items ID...
prep_items() {
    { echo '!~ItemID~RevID'; printf '%s~A\n' "$@"; } > prep.txt
    printf '%s' "$ITEMS_CFG" > prep.cfg
    run_upload -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}

# The sum of the failures the summary counts.
failures() { grep -o 'Failed: \[[0-9]*\]' "$1" | tr -dc '0-9\n' | awk '{n += $1} END {print n + 0}'; }
# The data lines of a repeat file (none when there is none).
repeated() { if [ -f "$1" ]; then echo $(($(wc -l < "$1") - 1)); else echo 0; fi; }
# The error numbers of a log in order, one a line, each once.
error_numbers() { grep -oP '^\tERROR \(\K[0-9]+' "$1" | uniq || [ $? -eq 1 ]; }

# Each row sets ARGS (the mode), CFG, DATA (the file: header and lines), PREP (a function that readies
# the site), FAULT (a fault to inject), REPEATED (the lines the repeat file holds), WANT and NOT (extended
# regular expressions the log must and must not hold), SITE (a check of the site, "true" for none) and
# TALLIED (the failures of the "Bad" rows that tally a bad parent, or a bad child, beside its line's).
row_defaults() { ARGS=() CFG= DATA= PREP=true FAULT= REPEATED=1 WANT=() NOT=() SITE=true TALLIED=0; }

# An alternate that does not exist fails the BOM line after its occurrence and the first alternate
# were added: neither is told, the child row keeps what it found.
row_bom_alternates() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG PREP="prep_items P1 C1 A1"
    DATA=$'!~ItemID~RevID~ChildID~ChildRev~Alternates\nP1~A~C1~A~A1,ZZ'
    WANT=('C1 / A +ITEM EXISTS, REV EXISTS +- ' 'ZZ +ADD ALTERNATE - ITEM NOT FOUND'
        'Alts +ADDED +- Successfully: \[0\], 	Failed: \[1\]')
    NOT=('ADD OCCURRENCE' 'A1 +ADD ALTERNATE')
    SITE='[ "$(count_class PSOccurrence)" = 0 ]'
}
# A participant type that does not exist fails the revision's update after the item got its license.
row_items_license() {
    CFG=$ITEMS_CFG PREP="prep_items X1"
    DATA=$'!~ItemID~RevID~I:license_list~R:Approver.PARTICIPANT.USER\nX1~A~LIC-A~user1'
    WANT=('X1 +ITEM FOUND +- ' 'REV UPDATE Failed')
    NOT=("Licenses 'LIC-A'")
    SITE='! dump_has Item LIC-A'
}
# A line whose generated id went back names it in none of its rows, its revision's neither.
row_auto_id() {
    CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n'
    DATA=$'!~ItemID~RevID~Name~R:Approver.PARTICIPANT.USER\n~A~one~\n~A~two~user1\n~A~three~'
    WANT=('\(0003\)\[0003\] Item +AUTO: / A +SET REV PROPS Error\(s\), ITEM CREATE FAILED'
        '\(0004\)\[0004\] Item +AUTO: 000002 / A +ITEM CREATED')
    NOT=('^\(0003\).*000002' '^      \[0004\]')
    SITE='[ "$(count_class Item)" = 2 ]'
}
# The identifier of a line that made its item fails: the item's row and its revision's note go.
row_identifier() {
    ARGS=(-m=IDENTIFIERS) FAULT='AKAX_set_id=515001@4'
    CFG=$'ALTERNATE ID CONTEXT = Supplier\nCREATE IDENTIFIERS = ON\nCREATE AKAX REVS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
    DATA=$'!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName\nI1|A|S1|01|n1\nI2|A|S2|01|n2\nI3|A|S3|01|n3'
    WANT=('\(0003\)\[0003\] Identifier +S2 - 01 +CREATE FAILED')
    NOT=('I2 / A')
    SITE='[ "$(count_class Identifier)" = 2 ]'
}
# A structure context whose revision rule is not found: its attach to the CC went back, and its note.
row_context_rule() {
    ARGS=(-m=MFG) CFG=$'CREATE CC STRUCTURE = ON\nCREATE SC STRUCTURE = ON\n'
    DATA=$'!|CCName|SCName|SCType|SCCfgContext|SCRevRule\nCCR|S1|ProductContext|$SC_NAME|NoSuchRule'
    WANT=('ProductContext +S1 +RULE NOT FOUND')
    NOT=('-> CCR' 'SC ATTACHED')
    SITE='[ "$(count_class StructureContext)" = 0 ]'
}
# Variant lines refused (a set-if and an error-if naming no option, a quantity that is no number):
# each counts its failure, and each missing option gives the hint a run without the others gives.
row_variant_refusals() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG PREP="prep_items CAR EN RM"
    DATA='!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptDesc~LVarOptVal~LVarOptDefVal~LVarOptSetIfVal~LVarOptSetIfCond~LVarOptErrorIfMsg~LVarOptErrorIfCond
CAR~A~~~~colour~Paint~red,blue~red~~~~
CAR~A~~~~size~Size~10,12~12~10~CAR;nosuch;=;red~~
CAR~A~~~~finish~Finish~matt,gloss~~~~No~CAR;nothere;=;matt
CAR~A~EN~A~abc~~~~~~~~
CAR~A~~~~size2~Size~10,12~12~10~CAR;nosuch2;=;red~~
CAR~A~RM~A~1~~~~~~~~'
    REPEATED=4
    WANT=("Could not find option 'nothere'" 'Occs +CREATED +- Successfully: \[1\], 	Failed: \[1\]')
    SITE='[ "$(grep -c "To create an option for a parent" "$LOG")" = 3 ]'
}
# A process and its operation both given a description too long: one row, one failure, the
# operation's error listed with it; the row is the line's own, not indented under the line before.
row_mfg_descriptions() {
    local long
    long=$(printf 'x%.0s' $(seq 300))
    ARGS=(-m=MFG -bf=parent_child)
    CFG=$'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
    DATA="!~ProcID~ProcRevID~ProcName~ProcDesc~OpID~OpRevID~OpName~OpDesc
Q1~A~p1~d~QO1~A~o1~d
Q2~A~p2~$long~QO2~A~o2~$long"
    WANT=('\(0003\)\[[0-9]+\] MEProcess +Q2 / A +CREATE FAILED' 'OpDesc value is longer than 240 characters'
        'MEOPs +CREATED +- Successfully: \[1\], 	Failed: \[0\]')
    NOT=('MEOP +QO2')
    SITE='[ "$(count_class MEProcess)" = 1 ]'
}
# The product root's linked roots cannot be listed: the line that made its process and operation is
# undone, its one row the root link's failure (no row of the process revision or the operation it
# made), counted once.
row_mfg_link_list() {
    ARGS=(-m=MFG -bf=parent_child) FAULT='LNK_list_secondary_objects_only=7007@1' PREP="prep_items BK-100"
    CFG=$'LINK OP TO PROCESS = ON\nLINK PRODUCT TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\n'
    DATA=$'!~ProcID~ProcRevID~OpID~OpRevID~ProductTargetID~ProductTargetRevID\nM1~A~MO1~A~BK-100~A'
    WANT=('^\(0002\)\[[0-9]+\] +Link Product +BK-100 / A +LINK FAILED' 'Mfg Target +LINK ROOT +- Successfully: \[0\], 	Failed: \[1\]')
    NOT=('MEProcessRevision' 'MEOPRevision' 'REV FOUND')
    SITE='[ "$(count_class MEProcess)" = 0 ]'
}
# A process of no known type, and the line's consumption, which has no process then: one failure.
row_mfg_consume_no_process() {
    ARGS=(-m=MFG -bf=parent_child) PREP="prep_items BK-100"
    DATA=$'!~ProcID~ProcRevID~ProcType~ProductTargetID~ProductTargetRevID~ProcChildID~TargetChildID~OccType\nM2~A~NoSuchType~BK-100~A~MO1~C1~MeConsummed'
    WANT=('M2 / A +BAD/UNKNOWN TYPE' 'PROCESS BOM FAILED')
    SITE='[ "$(count_class MEProcess)" = 0 ]'
}
# A setting of the consumption's window fails: the consumption is undone with its line, whose row
# says so once, with no note of the occurrence consumed.
row_mfg_consume_setting() {
    ARGS=(-m=MFG -bf=parent_child) FAULT='TREE_set_window_config_rule=7007@1' PREP=prep_consume
    CFG=$'BOM UPDATE ID FIELDS = ChildID\n'
    DATA=$'!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~ProcChildID~TargetChildID~OccType\nM3~A~BK-100~A~MO3~FR-200~MeConsummed'
    WANT=('MeConsummed +\(M3\)MO3 +CONSUME OCC FAILED +- +\(Errno 1\)' 'Occs +CREATED +- Successfully: \[0\], 	Failed: \[1\]')
    NOT=('Consumed:' 'CONSUMED OCC OK')
    SITE='[ "$(count_class PSOccurrence)" = 2 ]'
}
# A BOM upload of the given lines (header first) under the table's BOM settings.
prep_bom() {
    printf '%s\n' "$@" > prep.txt
    printf '%s' "$BOM_CFG" > prep.cfg
    run_upload -m=BOM -bf=parent_child -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
# BK-100/A with FR-200/A under it, and process M3/A with operation MO3/A under it.
prep_consume() {
    prep_items BK-100 FR-200
    prep_bom '!~ParentID~ParentRev~ChildID~ChildRev' 'BK-100~A~FR-200~A'
    printf '!~ProcID~ProcRevID~OpID~OpRevID\nM3~A~MO3~A\n' > prep.txt
    printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\n' > prep.cfg
    run_upload -m=MFG -bf=parent_child -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
# The operation's activities cannot be listed: the line's activity row tells its failure, counted
# once, and no row of the activity made.
row_mfg_activity_list() {
    ARGS=(-m=MFG -bf=parent_child) FAULT='PLN_activity_list_activity_children=7007@1'
    DATA=$'!~OpID~OpRevID~ActName\nMO4~A~Sand'
    WANT=('MEActivity +Sand +CREATE FAILED' 'Activities +CREATED +- Successfully: \[0\], 	Failed: \[1\]')
    NOT=('INSERTED' 'OP CREATED')
    SITE='[ "$(count_class MEActivity)" = 0 ]'
}
# A process with an operation on the site, for lines that add to them.
prep_mfg_op() {
    printf '!~ProcID~ProcRevID~OpID~OpRevID\nPR1~A~OP1~A\n' > prep.txt
    : > prep.cfg
    run_upload -m=MFG -bf=parent_child -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
# A new operation whose view revisions cannot be listed as its details are set: the line fails
# with the platform's error and is undone, operation and all, and so is the next line of that
# operation; no activity goes under an operation that went back.
row_mfg_view_list() {
    ARGS=(-m=MFG -bf=parent_child) FAULT='PART_rev_list_bom_view_revs=515001@1' PREP=prep_mfg_op REPEATED=2
    DATA=$'!~ProcID~ProcRevID~OpID~OpRevID~OpName~ActName~ActType\nPR1~A~OPN~A~oname~Act1~\nPR1~A~OPN~A~~Act2~'
    WANT=('OPN / A +CREATE FAILED' 'PART_rev_list_bom_view_revs failed!' 'OPN / A +SAME BAD OP/REV')
    NOT=('OP CREATED' 'Act[12]')
    SITE='[ "$(count_class MEOP)" = 1 ] && ! dump_has MEActivity Act1 && ! dump_has MEActivity Act2'
}
# The operation's search failing (a lock): not found, with the platform's error; none is made
# beside the one there, nor the activity.
row_mfg_op_search() {
    row_mfg_view_list
    FAULT='RUX_execute_enquiry=7007@3' REPEATED=1
    DATA=$'!~ProcID~ProcRevID~OpID~OpRevID~ActName\nPR1~A~OP1~A~Act1'
    WANT=('OP1 / A +NOT FOUND' 'NUV_RSRCH_find_item failed!' 'MEOPs +NOT FOUND +- +	Failed: \[1\]')
    NOT=('OP CREATED' 'Act1')
}
# A CC whose search fails: not found, with the platform's error; none is made beside the one there.
row_cc_search() {
    ARGS=(-m=MFG) FAULT='DSK_search=7007@1' PREP=prep_cc REPEATED=1
    DATA=$'!|CCName\nCC1'
    WANT=('CC1 +CC NOT FOUND' 'DSK_search for the CC failed!' 'CC +NOT FOUND +- +	Failed: \[1\]')
    NOT=('CC CREATED')
    SITE='[ "$(count_class CCObject)" = 1 ]'
}
prep_cc() {
    printf '!|CCName\nCC1\n' > prep.txt
    : > prep.cfg
    run_upload -m=MFG -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
# .KEY columns of another class than the item the line makes: the error names the column and its
# value as written.
row_key_revision() {
    CFG=$ITEMS_CFG DATA=$'!~ItemID~RevID~R:r_whole.KEY\nK1~A~5'
    WANT=("Key column 'R:r_whole.KEY' searches '5'")
    SITE='[ "$(count_class Item)" = 0 ]'
}
row_key_dataset() {
    ARGS=(-m=DATASETS) CFG=$ITEMS_CFG$'CREATE DATASET = ON\n'
    DATA=$'!~ItemID~RevID~DsetName~DsetType~DSET:ds_whole.KEY\nK2~A~S1~Text~05'
    WANT=("Key column 'DSET:ds_whole.KEY' searches '05'")
    SITE='[ "$(count_class Item)" = 0 ]'
}
row_key_folder() {
    CFG=$ITEMS_CFG$'TOP FOLDER = Top\n' DATA=$'!~ItemID~RevID~Folder~F:f_whole.KEY\nK3~A~Fo~5'
    WANT=("Key column 'F:f_whole.KEY' searches '5'")
    SITE='[ "$(count_class Item)" = 0 ]'
}
row_key_project() {
    CFG=$ITEMS_CFG DATA=$'!~ItemID~RevID~PROJECT:project_desc.KEY\nK4~A~pd'
    WANT=("Key column 'PROJECT:project_desc.KEY' searches 'pd'")
    SITE='[ "$(count_class Item)" = 0 ]'
}
# A line with the folder values of the line before and a value of its own for them: each folder
# tells its update in its own row, the objects' row none.
row_folders_same() {
    ARGS=(-m=FOLDERS) CFG=$'TOP FOLDER = Top\nFOLDER CREATE = ON\nFOLDER UPDATE = ON\n' PREP="prep_items T1 T2"
    DATA=$'!|FolderPath|FL:object_desc|ItemID\nA/B|d1|T1\nA/B|d2|T2'
    REPEATED=0
    WANT=('^\(0003\)\[[0-9]+\]   Folder +A +FOLDER UPDATED +- $' '^      \[[0-9]+\]     Folder +B +FOLDER UPDATED +- $'
        'Item +T2 +- SAME FOLDER DATA, -> B, Attached')
    NOT=('FOLDER UPDATED, FOLDER UPDATED')
    SITE='[ "$(attr_of Folder B object_desc)" = "\"d2\"" ]'
}
# The view revision of a BOM line locked by another process as the line lists its occurrences: the
# line counts a failed update of the view revision.
row_bom_lock() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG FAULT='TREE_line_ask_child_lines=7007@2'
    PREP=prep_bom_lock
    DATA=$'!~ParentID~ParentRev~ChildID~ChildRev~Qty\nL1~A~M1~A~2\nL1~A~M2~A~2\nL2~A~M1~A~2'
    WANT=('locked by another process' 'BVRs +UPDATED +- Successfully: \[2\], 	Failed: \[1\]' 'L1 / A +BVR UPDATE Failed')
    SITE='[ "$(bom_occs L1)" = "M1 2 null null,M2 1 null null" ]'
}
prep_bom_lock() {
    prep_bom '!~ParentID~ParentRev~ChildID~ChildRev~Qty' 'L1~A~M1~A~1' 'L1~A~M2~A~1' 'L2~A~M1~A~1'
}

# A parent that does not exist: its first line counts the parent not found (and bad); each later
# line follows it ("SAME BAD PARENT"): one without a child counts a bad parent, one with a child a
# bad parent's occurrence and an occurrence not made, as the first line of a bad parent with a child.
row_bad_parent_lines() {
    ARGS=(-m=BOM -bf=parent_child) PREP="prep_items C1"
    CFG=$'CREATE ITEMS = OFF\nCREATE REVS = OFF\nCREATE BOMS = ON\nUPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n'
    DATA='!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleOptSet
GH~A~~~~colour~red,blue~~
GH~A~~~~size~1,2~~
GH~A~C1~A~1~~~~
GH~A~~~~~~R1~GH;colour;=;red
GH~A~C1~A~2~~~~'
    REPEATED=5 TALLIED=3
    WANT=('Items +NOT FOUND +-[[:space:]]+Failed: \[1\]' 'Bad +PARENTS +- Successfully: \[0\],[[:space:]]+Failed: \[3\]'
        'Bad +PARENT Occs +- Successfully: \[0\],[[:space:]]+Failed: \[2\]'
        'Occs +CREATED +- Successfully: \[0\],[[:space:]]+Failed: \[2\]' 'GH / A +SAME BAD PARENT')
    SITE='[ "$(count_class VariantOption)" = 0 ]'
}
# A child revision that does not exist, on a parent whose view the line before made: the child's
# lookup counts it, and the line a bad child and an occurrence not made.
row_bad_child() {
    ARGS=(-m=BOM -bf=parent_child) PREP="prep_items CH"
    CFG=$'CREATE ITEMS = ON\nCREATE REVS = OFF\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = ADD OCCURRENCES\n'
    DATA=$'!~ParentID~ParentRev~ChildID~ChildRev~Qty\nCP~A~CH~A~1\nCP~A~CH~B~1'
    TALLIED=2
    WANT=("CHILD REV  'CH / B' does not exist!" 'Revs +NOT FOUND +-[[:space:]]+Failed: \[1\]'
        'Bad +CHILDREN +- Successfully: \[0\],[[:space:]]+Failed: \[1\]'
        'Occs +CREATED +- Successfully: \[1\],[[:space:]]+Failed: \[1\]')
    SITE='[ "$(count_class PSOccurrence)" = 1 ]'
}
# The parent's view revision, for a variant option, cannot be read (another process locks its
# revision), locked to be made, or saved once made: the line fails with its error, counted once, and
# makes no view (its option neither); the parent's next line makes them.
row_bvr_read() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG FAULT='ENT_refresh=7007@1' REPEATED=2
    DATA=$'!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptVal\nVP~A~~~~colour~red,blue\nVP~A~~~~size~1,2'
    WANT=('VP / A +BVR UPDATE Failed +- .*\(Errno 1\)' 'ENT_refresh failed!'
        'BVRs +UPDATED +- Successfully: \[0\],[[:space:]]+Failed: \[1\]' 'VP / A +SAME BAD PARENT')
    NOT=("L Option 'colour' created")
    # the parent the first line made went with it: its next line follows it
    SITE='[ "$(count_class PSBOMViewRevision)" = 0 ] && [ "$(count_class VariantOption)" = 0 ]'
}
row_bvr_lock() {
    row_bvr_read
    FAULT='ENT_refresh=7007@3'
    WANT=('VP / A +CREATE BVR Failed +- .*\(Errno 1\)' 'BVRs +CREATED +- Successfully: \[0\],[[:space:]]+Failed: \[1\]')
}
row_bvr_save() {
    row_bvr_read
    FAULT='ENT_save=7007@2'
    WANT=('VP / A +CREATE BVR Failed +- .*\(Errno 1\)' 'Failed to save BVR for assembly'
        'BVRs +CREATED +- Successfully: \[0\],[[:space:]]+Failed: \[1\]')
    NOT+=('BVs +CREATED +- Successfully: \[[0-9]+\],[[:space:]]+Failed: \[1\]')
}
# The same parent's view revision, there before, locked by another process as an option line
# updates it.
row_bvr_update_lock() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG FAULT='ENT_refresh=7007@4' PREP=prep_option_parent
    DATA=$'!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptVal\nUL~A~~~~size~1,2\nUL~A~~~~fin~a,b'
    WANT=('UL / A +BVR UPDATE Failed +- .*\(Errno 1\)' 'BVRs +UPDATED +- Successfully: \[0\],[[:space:]]+Failed: \[1\]')
    NOT=("L Option 'size' created")
    SITE='[ "$(count_class VariantOption)" = 2 ]'
}
prep_option_parent() {
    prep_bom '!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptVal' 'UL~A~~~~colour~red,blue'
}
# The parent's window cannot be opened again after the save of the line that adds the first
# occurrence: the line fails with its error, counted once, and is undone with its items; the parent's
# next line makes the parent and adds its own occurrence.
row_bom_window() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG FAULT='TREE_create_window=7007@2' REPEATED=2 TALLIED=1
    DATA=$'!~ParentID~ParentRev~ChildID~ChildRev~Qty\nWP~A~WC1~A~1\nWP~A~WC2~A~1'
    # the parent the first line made goes with it: its next line follows it
    WANT=('WC1 / A +ADD OCCURRENCE,  Failed +- .*\(Errno 1\)' "Could not open BOM Window for Parent 'WP / A'"
        'Occs +CREATED +- Successfully: \[0\],[[:space:]]+Failed: \[2\]' 'WP / A +SAME BAD PARENT')
    SITE='[ "$(count_class PSOccurrence)" = 0 ]'
}
# The same for the parent's next line: its own occurrence goes, the first line's stands.
row_bom_window_later() {
    row_bom_window
    FAULT='TREE_create_window=7007@3' REPEATED=1 TALLIED=0
    WANT=('WC2 / A +ADD OCCURRENCE,  Failed +- .*\(Errno 1\)' "Could not open BOM Window for Parent 'WP / A'"
        'Occs +CREATED +- Successfully: \[1\],[[:space:]]+Failed: \[1\]')
    SITE='[ "$(count_class PSOccurrence)" = 1 ] && [ "$(bom_occs WP)" = "WC1 1 null null" ]'
}
# An item line whose item update fails as its system details are saved, whose save check fails, or
# whose master form cannot be checked for access (a step the line goes on after, keeping its work):
# each tells its error, counts its failure and goes to the repeat file.
ITEM_OWNER_DATA=$'!~ItemID~RevID~I:license_list~Owner\nX1~A~LIC-A~user1'
row_items_system_save() {
    CFG=$ITEMS_CFG PREP="prep_items X1" DATA=$ITEM_OWNER_DATA FAULT='RUX_save_instances=7007@1'
    WANT=('X1 +ITEM FOUND, ITEM UPDATE Failed' "Failed to save the object's system details")
    NOT=("Licenses 'LIC-A'")
    SITE='! dump_has Item LIC-A'
}
row_items_save_check() {
    CFG=$ITEMS_CFG PREP="prep_items X1" DATA=$ITEM_OWNER_DATA FAULT='RUX_save_required=7007@1'
    WANT=('X1 +ITEM FOUND, ITEM UPDATE Failed' 'RUX_save_required failed')
    NOT=("Licenses 'LIC-A'")
    SITE='! dump_has Item LIC-A'
}
row_items_attachment_access() {
    CFG=$ITEMS_CFG PREP="prep_items X1" DATA=$ITEM_OWNER_DATA FAULT='PRV_check_privilege=7007@2'
    WANT=("ACCESS DENIED on ItemMaster 'X1'" "Item Attach's +UPDATED +- Successfully: \[0\], 	Failed: \[1\]"
        "X1 +ITEM FOUND, ITEM UPDATED +- Licenses 'LIC-A' set!")
    SITE='dump_has Item LIC-A'
}
# A toolkit call that a participant's step lets fail (its unload) fails nothing else after it.
row_items_participant_unload() {
    CFG=$ITEMS_CFG PREP="prep_items X1" FAULT='ENT_unload=7007@2' REPEATED=0
    DATA=$'!~ItemID~RevID~Name~I:object_desc~R:object_desc~I:license_list~R:Reviewer.PARTICIPANT.USER~Owner~Status
X1~A~n1~d1~rd1~LIC-A~user1~user1~Released'
    WANT=('X1 / A +REV FOUND, REV UPDATED')
    SITE='dump_has Item LIC-A'
}
# A process whose making fails: its line is undone without its "-> TARGET", counts the creation's
# failure alone, the line before that waited for it counts one ATTACHMENTS failure, and a later line
# of the name makes the process anew with its own object only.
row_workflow_create() {
    ARGS=(-m=WORKFLOW) CFG=$'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' PREP="prep_items V1 V2 V3"
    DATA=$'!|WFProcessName|ItemID|RevID|WFInitiate\nJOB1|V1|A|NO\nJOB1|V2|A|YES\nJOB1|V3|A|YES\nJOB2|V3|A|YES'
    FAULT='FLOW_create_process=7007@1' REPEATED=2
    WANT=('^\(0004\)\[[0-9]+\] ApprovalRelease +JOB1 +NEW WF PROCESS Pending'
        'WFProcess +ATTACHMENTS +- Successfully: \[2\], 	Failed: \[1\]')
    NOT=('^\(0003\).*-> TARGET' 'WF PROCESS NOT CREATED')
    SITE='[ "$(block_of Job JOB1 | grep -c "attachment TARGET")" = 1 ]'
}
row_items_workflow_create() {
    CFG=$ITEMS_CFG$'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' PREP="prep_items X1"
    DATA=$'!~ItemID~RevID~R:object_desc~WFProcessName\nX1~A~rd1~JOB1\nX2~A~rd2~JOB2'
    FAULT='FLOW_create_process=7007@1'
    WANT=('WFProcess +CREATED +- Successfully: \[1\], 	Failed: \[1\]')
    SITE='[ "$(count_class Job)" = 1 ]'
}
# A nested object (.CLASS) whose create fails, or that is not found while its class is not created:
# the line counts that one failure, not also one of the object that was to reference it.
RUX_HEAD='!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:housing.CLASS|SiteHousing:housing_code.KEY'
row_rux_nested_create() {
    ARGS=(-m=RUX) CFG=$'CREATE RUX OBJECTS = SiteGauge,SiteHousing\nUPDATE RUX OBJECTS = SiteGauge,SiteHousing\n'
    DATA="$RUX_HEAD"$'\nG-1|250|MK-1|SiteHousing|H-1\nG-2|600|MK-2|SiteHousing|H-2'
    FAULT='RUX_save_instances=7007@1'
    WANT=('^\(0002\)\[0001\] SiteHousing +H-1 +CREATE FAILED' 'RuxObjs +CREATED +- Successfully: \[2\], 	Failed: \[1\]')
    NOT=('G-1 ')
    SITE='[ "$(count_class SiteGauge)" = 1 ] && [ "$(count_class SiteHousing)" = 1 ]'
}
row_rux_nested_missing() {
    ARGS=(-m=RUX) CFG=$'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge,SiteHousing\n'
    DATA="$RUX_HEAD"$'\nG-1|250|MK-1|SiteHousing|H-9\nG-2|600|MK-2||'
    WANT=("No 'SiteHousing' object to reference in 'housing'" 'RuxObjs +NOT FOUND +- +	Failed: \[1\]'
        'RuxObjs +CREATED +- Successfully: \[1\], 	Failed: \[0\]')
    SITE='[ "$(count_class SiteGauge)" = 1 ]'
}
# A RUX line whose key search the platform fails (a lock): not found, with the platform's error,
# its one failure counted; nothing made.
row_rux_key_search() {
    ARGS=(-m=RUX) CFG=$'CREATE RUX OBJECTS = SiteGauge\n' FAULT='RUX_execute_enquiry=7007@1'
    DATA=$'!|SiteGauge:gauge_id.KEY|SiteGauge:range_max\nG-1|250\nG-2|300'
    WANT=('G-1 +NOT FOUND' 'locked by another process' 'RuxObjs +NOT FOUND +- +	Failed: \[1\]')
    SITE='[ "$(count_class SiteGauge)" = 1 ]'
}
# The same search failing as the line checks that its keys find what it made: told as the search's
# failure, not as keys that would never find it; the object goes back.
row_rux_key_check() {
    row_rux_key_search
    FAULT='RUX_execute_enquiry=7007@2'
    WANT=('G-1 +CREATE FAILED' 'Key column search failed!' 'RuxObjs +CREATED +- Successfully: \[1\], 	Failed: \[1\]')
    NOT=('would never find it again')
}
# A date the reader cannot read, though the write takes it: the refusal has its error.
row_rux_date_read() {
    ARGS=(-m=RUX) CFG=$'CREATE RUX OBJECTS = SiteGauge\nDATE FORMAT = %Y-%m-%d\n' FAULT='CAL_string_to_date=7007@1'
    DATA=$'!|SiteGauge:gauge_id.KEY|SiteGauge:calibrated\nG-1|2026-03-01\nG-2|2026-04-01'
    WANT=("Failed to set 'SiteGauge' attribute 'calibrated'")
    SITE='[ "$(count_class SiteGauge)" = 1 ]'
}
# A relation line whose parent, or child revision, is not found counts that, not also the item or
# revision the lookup did not find.
row_relations_not_found() {
    ARGS=(-m=RELATIONS) CFG=$'RELATION NAME = ORDA_specification\n' PREP="prep_items P1 C1" REPEATED=2
    DATA=$'!|ItemID|RevID|ChildID|ChildRev\nP1|A|C1|B\nP9|A|C1|A\nP1|A|C1|A'
    WANT=('Parents +NOT FOUND +- +	Failed: \[1\]' 'Children +NOT FOUND +- +	Failed: \[1\]')
    NOT=('^Items +NOT FOUND' '^Revs +NOT FOUND')
    SITE='[ "$(dump OrdaRelation | grep -c "relation_type .*\"ORDA_specification\"")" = 1 ]'
}
# A relation line whose parent's revision search the platform fails (another process's lock): the
# row says so with the platform's error, not only that no parent was found; one failure.
row_relations_rev_locked() {
    ARGS=(-m=RELATIONS) CFG=$'RELATION NAME = ORDA_specification\n' PREP="prep_items P1 C1" REPEATED=1
    FAULT='RUX_execute_enquiry=7007@2'
    DATA=$'!|ItemID|RevID|ChildID|ChildRev\nP1|A|C1|A'
    WANT=('NUV_RSRCH_find_revision failed!' 'locked by another process' 'Parents +NOT FOUND +- +	Failed: \[1\]')
    SITE='[ "$(dump OrdaRelation | grep -c "relation_type .*\"ORDA_specification\"")" = 0 ]'
}
# The same, its parent item's search failing.
row_relations_item_locked() {
    row_relations_rev_locked
    FAULT='RUX_execute_enquiry=7007@1'
    WANT=('Key column search failed!' 'locked by another process' 'Parents +NOT FOUND +- +	Failed: \[1\]')
}
# An item line whose revision search the platform fails: the revision is not found, with the
# platform's error, and none is made beside the one there.
row_items_rev_locked() {
    CFG=$ITEMS_CFG PREP="prep_items P1" FAULT='RUX_execute_enquiry=7007@2' REPEATED=1
    DATA=$'!~ItemID~RevID~Name\nP1~A~n1'
    WANT=('NUV_RSRCH_find_revision failed!' 'P1 / A +REV NOT FOUND' 'Revs +NOT FOUND +- +	Failed: \[1\]')
    NOT=('REV CREATE')
    SITE='[ "$(count_class ItemRevision)" = 1 ]'
}
# A project line whose team assign fails and whose item then fails too (locked): one line, one
# failure, the team assign's; the next line of the project follows it as that failure.
row_project_team_item() {
    ARGS=(-m=PROJECTS) FAULT='ENT_refresh=7007@1' REPEATED=2
    CFG=$'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
    DATA=$'!|ProjID|ProjName|ProjDesc|ProjMemberGroup|ProjPrivUser|ItemID|RevID
PA|Alpha|d|Engineering|nobody|PT1|A\nPA|Alpha|d|Engineering|nobody|PT2|A'
    WANT=('TEAM ASSIGNED +- Successfully: \[0\], 	Failed: \[2\]')
    NOT=('Items +CREATED +- Successfully: \[[0-9]+\], 	Failed: \[[1-9]')
    SITE='[ "$(count_class Item)" = 0 ]'
}
# The same, the item's lookup failing after the team assign (a lock on the enquiry): the line counts
# the team assign's failure alone, not the item's not found as well, and its next line follows it as
# that failure.
row_project_item_lookup() {
    row_project_team_item
    FAULT='RUX_execute_enquiry=7007@1'
    WANT=('PT1 +ITEM NOT FOUND' 'SAME BAD PROJECT' 'TEAM ASSIGNED +- Successfully: \[0\], 	Failed: \[2\]')
    NOT=('Items +NOT FOUND')
}
# Found items and revisions that cannot be written (no write access on every refresh): each line
# counts one failure, the item's, though its revision's update failed after it.
row_items_found_denied() {
    CFG=$ITEMS_CFG PREP="prep_items DX1 DX2" FAULT='ENT_refresh=515001' REPEATED=3
    DATA=$'!~ItemID~RevID~Name\nDX1~A~n1\nDX2~A~n2\nDX3~A~n3'
    WANT=('ITEM ACCESS DENIED' 'Items +UPDATED +- Successfully: \[0\], 	Failed: \[2\]')
    NOT=('Revs +UPDATED +- Successfully: \[[0-9]+\], 	Failed: \[[1-9]')
}
# A file whose reference cannot be added fails its import too: one failure, the reference's.
row_dataset_ref() {
    ARGS=(-m=DATASETS) FAULT='PKG_add_dataset_named_ref2=7007@1'
    CFG=$ITEMS_CFG$'CREATE DATASET = ON\nUPDATE DATASET = ON\nRELATION NAME = ORDA_specification\n'
    DATA="!|ItemID|RevID|DsetName|DsetType|FileRef|File
DR1|A|Notes|Text|Text|$EX/files/notes.txt"
    WANT=('Refs +CREATED +- Successfully: \[0\], 	Failed: \[1\]')
    SITE='[ "$(count_class Dataset)" = 0 ]'
}
# A dataset line whose item cannot be looked up (the search fails): the row says the item is not
# found, and so does the summary, for the line and the lines of that item after it.
row_dataset_item_lookup() {
    ARGS=(-m=DATASETS) FAULT='RUX_execute_enquiry=7007@1' REPEATED=2
    CFG=$ITEMS_CFG$'CREATE DATASET = ON\nRELATION NAME = ORDA_specification\n'
    DATA=$'!|ItemID|RevID|DsetName|DsetType\nDL1|A|Notes|Text\nDL1|A|Notes2|Text'
    WANT=('ITEM NOT FOUND' 'Items +NOT FOUND +- +	Failed: \[2\]')
    SITE='[ "$(count_class Dataset)" = 0 ]'
}
# A form line refused as its item's type cannot be read: counted on the mode's main object.
row_form_item_type() {
    ARGS=(-m=FORMS) FAULT='PART_ask_type=7007@1' REPEATED=1 PREP="prep_items FT1"
    CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_specification\n'
    DATA=$'!|ItemID|RevID|FormName\nFT1|B|Report B'
    WANT=('Forms +CREATED +- Successfully: \[0\], 	Failed: \[1\]')
    SITE='[ "$(count_class Form)" = 0 ]'
}


run_row() {
    local row=$1 re want total
    row_defaults
    "row_$row"
    rm -rf "$QV_DATA" row.*
    cp -a "$WORK/base_site" "$QV_DATA"
    $PREP
    printf '%s' "$CFG" > row.cfg
    printf '%s\n' "$DATA" > row.txt
    LOG=row.log
    if [ -n "$FAULT" ]; then
        QV_FAULT_INJECT=$FAULT run_upload "${ARGS[@]}" -i=row.txt -cfg=row.cfg
    else
        run_upload "${ARGS[@]}" -i=row.txt -cfg=row.cfg
    fi
    expect_rc 0
    # the report from its column header on (the settings before it name options, not rows)
    sed -n '/^Line  *Action  *Obj Type/,$p' row.log > row.report
    for re in "${WANT[@]}"; do
        grep -qE -- "$re" row.report || { cat row.log >&2; fail "$row: no '$re' in the report"; }
    done
    for re in "${NOT[@]}"; do
        if grep -qE -- "$re" row.report; then cat row.log >&2; fail "$row: '$re' in the report"; fi
    done
    [ "$(repeated row.rep)" = "$REPEATED" ] || { cat row.log >&2; fail "$row: $(repeated row.rep) lines repeated"; }
    [ "$(failures row.log)" = "$((REPEATED + TALLIED))" ] ||
        { cat row.log >&2; fail "$row: $(failures row.log) failures counted for $REPEATED lines repeated"; }
    # "Finished Successfully." when there is none
    total=$(grep -oP '^Finished with \[\K[0-9]+(?=\] error)' row.log || echo 0)
    want=$(if [ "$total" -gt 0 ]; then seq 1 "$total"; fi)
    [ "$(error_numbers row.log)" = "$want" ] || { cat row.log >&2; fail "$row: errors not numbered 1 to $total"; }
    eval "$SITE" || { cat row.log >&2; fail "$row: the site does not hold what the rows say"; }
    echo "ok: $row"
}

for row in ${UNDONE_ROWS:-bom_alternates items_license auto_id identifier context_rule variant_refusals \
    mfg_descriptions mfg_link_list mfg_consume_no_process mfg_consume_setting mfg_activity_list mfg_view_list \
    mfg_op_search cc_search key_revision \
    key_dataset key_folder key_project folders_same bom_lock bad_parent_lines bad_child bvr_read bvr_lock \
    bvr_save bvr_update_lock bom_window bom_window_later items_system_save items_save_check items_attachment_access \
    items_participant_unload workflow_create items_workflow_create rux_nested_create rux_nested_missing \
    rux_key_search rux_key_check rux_date_read relations_not_found relations_rev_locked relations_item_locked items_rev_locked project_team_item project_item_lookup items_found_denied dataset_ref dataset_item_lookup \
    form_item_type}; do
    run_row "$row"
done
