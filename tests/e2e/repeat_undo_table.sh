#!/usr/bin/env bash
# A line that goes to the repeat file leaves nothing behind, whatever made it fail: one row per way a
# line reaches the repeat file after it has written (an error the program stores, the platform's
# errors of a failed call, a BOM step's failed save, a value the site refuses), each made by the
# toolkit's fault injection on the second of three lines. The run with the fault:
#   - its repeat file holds the header and the second line;
#   - its site is the site of the file without that line, run on a fresh site;
#   - the rows of the other lines and the successes of the summary are those of that run;
# and the repeat file, run again without the fault, completes the site as the whole file would.
# TABLE_ROWS narrows a run down to some rows.
set -euo pipefail
E2E_TAG=repeat_undo_table
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json" # its preferences give the manufacturing lines their BOM format and view
mv "$QV_DATA" "$WORK/base_site"

# What the site holds of the classes a row's lines make: the number of each and their names,
# descriptions, ids and quantities, sorted (no tag, no date).
probe() {
    local c
    for c in Item ItemRevision Folder GenericForm Identifier IdentifierRev PSBOMViewRevision PSOccurrence \
        MEProcess MEProcessRevision MEOP MEOPRevision; do
        printf '%s %s\n' "$c" "$(count_class "$c")"
        dump "$c" | awk -v c="$c" '$1 ~ /^(object_name|object_desc|item_id|idfr_id|qty)$/ {print c, $0}' | sort
    done
}
# The rows of data line N of a log, without the line and row numbers.
rows_of() {
    awk -v n="($(printf '%04d' "$2"))" '/^\([0-9][0-9][0-9][0-9]\)/ {m = index($0, n) == 1}
        /^(\([0-9][0-9][0-9][0-9]\)|      )\[[0-9][0-9][0-9][0-9]\]/ && m {print substr($0, 14)}' "$1" |
        sed 's/ (Errno [0-9]*)//'
}
# The summary's rows that count successes, with them.
successes() { grep -E 'Successfully: \[[1-9]' "$1" | sed 's/, *\tFailed.*//' || true; }
fresh() {
    rm -rf "$QV_DATA"
    cp -a "$WORK/base_site" "$QV_DATA"
    [ -z "$PREP" ] || { run_upload "${ARGS[@]}" -i=prep.txt -cfg=row.cfg; expect_rc 0; }
}

# Each row: ARGS (mode), CFG, HEAD and the three LINES, FAULT (failing the second line after it has
# written), what the error says (ERR); PREP_LINES a file run first on each site.
row_items() {
    ARGS=() CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\n'
    HEAD='!|ItemID|RevID|Name|I:object_desc|R:object_desc'
    LINES=('T1|A|one|d1|r1' 'T2|A|two|d2|r2' 'T3|A|three|d3|r3')
    # the second line's revision description: its item is made and described by then
    FAULT='ENT_set_value_string=515001@7' ERR="Error setting property 'object_desc' = 'r2'"
}
row_bom() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n'
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|Qty'
    LINES=('P1|A|C1|A|1' 'P2|A|C2|A|2' 'P3|A|C3|A|3')
    # the second parent's view revision, made with its occurrence, fails its save
    FAULT='ENT_save=515001@10' ERR='Failed to save BVR for assembly "P2/A"'
}
row_forms() {
    ARGS=(-m=FORMS) CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\n'
    HEAD='!|ItemID|RevID|FormName|FormDesc'
    LINES=('F1|A|Form one|d1' 'F2|A|Form two|d2' 'F3|A|Form three|d3')
    # the relation of the second line's form to its new revision
    FAULT='ENT_save=515001@5' ERR='NUV_REL_create_relation Failed'
}
row_folders() {
    ARGS=(-m=FOLDERS) CFG=$'TOP FOLDER = Top\n'
    HEAD='!|FolderPath|FolderType'
    LINES=('A/A1|Folder' 'B/B1|Folder' 'C/C1|Folder')
    # B1 into B, made by the line
    FAULT='DIR_insert=515001@4' ERR='DIR_insert_instances failed'
}
row_identifiers() {
    ARGS=(-m=IDENTIFIERS)
    CFG=$'ALTERNATE ID CONTEXT = Supplier\nCREATE IDENTIFIERS = ON\nCREATE AKAX REVS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName'
    LINES=('I1|A|S1|01|n1' 'I2|A|S2|01|n2' 'I3|A|S3|01|n3')
    # the supplemental id of the line's new alternate id
    FAULT='AKAX_set_id=515001@4' ERR='AKAX_set_id failed'
}
row_mfg() {
    ARGS=(-m=MFG)
    CFG=$'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM UPDATE ID FIELDS = OpID\n'
    HEAD='!|ProcID|ProcRevID|ProcName|OpID|OpRevID|OpName'
    LINES=('PR-1|A|p1|OP-1|A|o1' 'PR-2|A|p2|OP-2|A|o2' 'PR-3|A|p3|OP-3|A|o3')
    # the second line's operation, under the process the line made
    FAULT='PLN_create_operation=515001@2' ERR='PLN_create_operation failed'
}

run_row() {
    local row=$1
    PREP=""
    "row_$row"
    printf '%s' "$CFG" > row.cfg
    printf '%s\n' "$HEAD" "${LINES[@]}" > whole.txt
    printf '%s\n' "$HEAD" "${LINES[0]}" "${LINES[2]}" > less.txt
    printf '%s\n' "$HEAD" "${LINES[1]}" > want.rep
    # the file without the second line
    fresh
    run_upload "${ARGS[@]}" -i=less.txt -cfg=row.cfg
    expect_rc 0
    probe > less.probe
    # the whole file, the second line failing
    fresh
    QV_FAULT_INJECT=$FAULT run_upload "${ARGS[@]}" -i=whole.txt -cfg=row.cfg
    expect_rc 0
    [ -f whole.rep ] || { cat whole.log >&2; fail "$row: no repeat file"; }
    expect_rep want.rep whole.rep
    grep -F 'ERROR (' whole.log | grep_all -qF -- "$ERR" || { cat whole.log >&2; fail "$row: no error naming '$ERR'"; }
    probe > whole.probe
    diff -u less.probe whole.probe >&2 || { cat whole.log >&2; fail "$row: the failed line left its changes"; }
    diff -u <(rows_of less.log 2) <(rows_of whole.log 2) >&2 || fail "$row: the first line's rows differ"
    diff -u <(rows_of less.log 3) <(rows_of whole.log 4) >&2 || fail "$row: the last line's rows differ"
    diff -u <(successes less.log) <(successes whole.log) >&2 || fail "$row: the summary counts what the failed line did"
    # the repeat file, without the fault, completes the site as the whole file does
    run_upload "${ARGS[@]}" -i=whole.rep -cfg=row.cfg
    expect_rc 0
    [ ! -f whole.rep.rep ] || { cat whole.rep.log >&2; fail "$row: the repeat file failed again"; }
    probe > rerun.probe
    fresh
    run_upload "${ARGS[@]}" -i=whole.txt -cfg=row.cfg
    expect_rc 0
    probe > clean.probe
    diff -u clean.probe rerun.probe >&2 || fail "$row: the repeat file did not complete the site"
    echo "ok: $row"
}

for row in ${TABLE_ROWS:-items bom forms folders identifiers mfg}; do run_row "$row"; done
