#!/usr/bin/env bash
# What the report says of a line that went to the repeat file, against what the site holds: each row
# of the table below runs a small file on a fresh site in which one line (or a few) fails after it has
# written, or is refused, and checks
#   - the rows of the undone line say only what stands: no word, note or child row of the work that
#     went back, no id it gave back, and the error names the column and the value as the line wrote
#     them (the row's WANT and NOT patterns, searched in the log);
#   - every line in the repeat file counts one failure in the summary, whatever made it fail (a
#     lock as well), and the error numbers run from 1 to the total the log ends with;
#   - the site holds what the row expects (its SITE check).
# UNDONE_ROWS narrows a run down to some rows.
set -euo pipefail
E2E_TAG=undone_rows
source "$(dirname "$0")/e2e_common.bash"

# A site of the BOM example with a whole-number property on items, revisions, folders and datasets.
python3 - "$EX/bom_site.json" > site.json <<'PY'
import json, sys
site = json.load(open(sys.argv[1]))
site.setdefault("classes", []).extend([
    {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
    {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
    {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
    {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]}])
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
# regular expressions the log must and must not hold), and SITE (a check of the site, "true" for none).
row_defaults() { ARGS=() CFG= DATA= PREP=true FAULT= REPEATED=1 WANT=() NOT=() SITE=true; }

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
# operation's error listed with it.
row_mfg_descriptions() {
    local long
    long=$(printf 'x%.0s' $(seq 300))
    ARGS=(-m=MFG -bf=parent_child)
    CFG=$'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
    DATA="!~ProcID~ProcRevID~ProcName~ProcDesc~OpID~OpRevID~OpName~OpDesc
Q1~A~p1~d~QO1~A~o1~d
Q2~A~p2~$long~QO2~A~o2~$long"
    WANT=('\(0003\)\[[0-9]+\] +MEProcess +Q2 / A +CREATE FAILED' 'OpDesc value is longer than 240 characters'
        'MEOPs +CREATED +- Successfully: \[1\], 	Failed: \[0\]')
    NOT=('MEOP +QO2')
    SITE='[ "$(count_class MEProcess)" = 1 ]'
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
    printf '!~ParentID~ParentRev~ChildID~ChildRev~Qty\nL1~A~M1~A~1\nL1~A~M2~A~1\nL2~A~M1~A~1\n' > prep.txt
    printf '%s' "$BOM_CFG" > prep.cfg
    run_upload -m=BOM -bf=parent_child -i=prep.txt -cfg=prep.cfg
    expect_rc 0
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
    WANT=('already exists as a \[\] item' 'Forms +CREATED +- Successfully: \[0\], 	Failed: \[1\]')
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
    [ "$(failures row.log)" = "$REPEATED" ] ||
        { cat row.log >&2; fail "$row: $(failures row.log) failures counted for $REPEATED lines repeated"; }
    # "Finished Successfully." when there is none
    total=$(grep -oP '^Finished with \[\K[0-9]+(?=\] error)' row.log || echo 0)
    want=$(if [ "$total" -gt 0 ]; then seq 1 "$total"; fi)
    [ "$(error_numbers row.log)" = "$want" ] || { cat row.log >&2; fail "$row: errors not numbered 1 to $total"; }
    eval "$SITE" || { cat row.log >&2; fail "$row: the site does not hold what the rows say"; }
    echo "ok: $row"
}

for row in ${UNDONE_ROWS:-bom_alternates items_license auto_id identifier context_rule variant_refusals \
    mfg_descriptions key_revision key_dataset key_folder key_project folders_same bom_lock project_team_item \
    items_found_denied dataset_ref dataset_item_lookup form_item_type}; do
    run_row "$row"
done
