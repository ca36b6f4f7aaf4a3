#!/usr/bin/env bash
# A thing's later lines follow its failed first line into the repeat file: one row per "SAME BAD ..."
# kind, whose lines build one thing that is not in the site before them (an item, a revision, a BOM
# parent, a process, an operation, a work area, an activity, an identifier, a classification object,
# a RUX object with its nested object, a project, a dataset).
# The row's good file runs once on a fresh site. Then its first line is spoiled, once by a value the
# write refuses and once by a failure (a type or a file that does not exist): the spoiled file
# leaves the thing out of the site, its later lines fail as the line before's repetition (the row's
# SAME words), and the repeat file holds every line of the thing; that repeat file, its first line
# corrected, run on the site the spoiled run left, runs clean and gives the good file's site: the
# same objects, none made twice, every line's values (the row's WANT) on them.
# SAME_BAD_ROWS narrows a run down to some rows, SAME_BAD_WAYS to one way of spoiling (refused, failed).
set -euo pipefail
E2E_TAG=repeat_same_bad_table
source "$(dirname "$0")/e2e_common.bash"
L300=$(printf 'N%.0s' $(seq 300)) # a name too long for any name column
WAYS=${SAME_BAD_WAYS:-refused failed}

cat > site.json <<'JSON'
{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view"},
 "classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]},
  {"name": "Project", "attributes": [{"name": "pj_whole", "type": "int"}]},
  {"name": "SiteHousing", "parent": "RUX_object", "attributes": [
    {"name": "housing_code", "type": "string", "max": 64, "index": true},
    {"name": "material", "type": "string", "max": 64}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_id", "type": "string", "max": 64, "index": true},
    {"name": "range_max", "type": "int"},
    {"name": "housing", "type": "ref", "class": "SiteHousing"}]}]}
JSON
make_site --site-file site.json
mv "$QV_DATA" "$WORK/base_site"

upload() { run_upload "$@"; expect_rc 0; }
# The site's objects of the classes, each dump line with uids and times masked, sorted.
site_lines() {
    local c
    for c in "$@"; do dump "$c"; done |
        sed -E 's/\<[A-Za-z0-9]{8}[0-9]{4}[A-Za-z0-9]{2}\>/<uid>/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+/<time>/g
            s/OrdaFile "[^"]*"/OrdaFile/g; s/^( *stored_name = ).*/\1<name>/' | sort
}
# Items ID/REV... made on the current site: make_items ID:REV...
make_items() {
    local ir
    { echo '!|ItemID|RevID'; for ir in "$@"; do echo "${ir%%:*}|${ir#*:}"; done; } > prep.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > prep.cfg
    upload -i=prep.txt -cfg=prep.cfg
}
# Process PR1/A and its operation OP1/A.
prep_pr1() {
    printf '!~ProcID~ProcRevID~OpID~OpRevID\nPR1~A~OP1~A\n' > prep.txt
    upload -m=MFG -i=prep.txt
}
prep_x2() { make_items X2:A; }
prep_ia1() { make_items IA1:A; }
prep_cx1() { make_items CX1:A; }
prep_di1() { make_items DI1:A; mkdir -p in; echo a > in/a.txt; echo b > in/b.txt; }
prep_children() { make_items C1:A C2:A; }
fresh() {
    rm -rf "$QV_DATA"
    cp -a "$WORK/base_site" "$QV_DATA"
    $PREP
}

# Each row: ARGS (mode), CFG, HEAD, GOOD (the thing's lines), PREP (readies the site), CLASSES (the
# classes compared), WANT (texts of the good site's lines: every line's values), REFUSED and FAILED
# (sed scripts spoiling the first line: a refused value, a failure; empty: no such way for the row),
# SAME (the words of a later line's row in the spoiled run).
row_defaults() { ARGS=() CFG= HEAD= GOOD=() PREP=true CLASSES= WANT=() REFUSED= FAILED= SAME=; }
MAKE_ITEMS=$'CREATE ITEMS = ON\nCREATE REVS = ON\n'

# An item the first line makes; the second adds a revision to it ("SAME ITEM"): without the item,
# "NO ITEM FOR THIS REV!".
row_item() {
    CFG=$MAKE_ITEMS CLASSES="Item ItemRevision" SAME="NO ITEM FOR THIS REV!"
    HEAD='!|ItemID|RevID|ItemType|I:object_desc|I:n_whole|R:object_desc'
    GOOD=('X1|A|Item|d1|5|r1' 'X1|B|Item|||r2')
    WANT=('object_desc = "d1"' 'n_whole = 5' 'object_desc = "r1"' 'object_desc = "r2"')
    REFUSED='s/|5|/|zz|/' FAILED='s/|Item|/|NoSuchType|/'
}
# A revision the first line makes on a found item; the second line repeats it.
row_revision() {
    CFG=$MAKE_ITEMS CLASSES="Item ItemRevision" PREP=prep_x2 SAME="SAME BAD OBJECT"
    HEAD='!|ItemID|RevID|R:object_desc|R:r_whole'
    GOOD=('X2|B|r1|1' 'X2|B|r2|2')
    WANT=('object_desc = "r1"' 'r_whole = 1')
    REFUSED='s/|1$/|zz/'
}
# A BOM parent the first line makes with its view; the second adds a child.
row_bom_parent() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$MAKE_ITEMS$'CREATE BOMS = ON\n' PREP=prep_children SAME="SAME BAD PARENT"
    CLASSES="Item ItemRevision PSBOMViewRevision PSOccurrence"
    HEAD='!|ParentID|ParentRev|ItemType|ChildID|ChildRev|Qty'
    GOOD=('PN|A|Item|C1|A|1' 'PN|A||C2|A|2')
    WANT=('item_id = "PN"' 'qty = 1' 'qty = 2')
    # a parent the refused line made is made again by the next line (a BOM's own exception)
    FAILED='s/|Item|/|NoSuchType|/'
}
# A process the first line makes with an operation; the second adds another operation.
row_process() {
    ARGS=(-m=MFG) SAME="SAME PROCESS/REV" CLASSES="MEProcess MEProcessRevision MEOP MEOPRevision PSOccurrence"
    HEAD='!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpType~OpName'
    GOOD=('P5~A~pname~OP51~A~~n1' 'P5~A~~OP52~A~~n2')
    WANT=('object_name = "pname"' 'object_name = "n1"' 'object_name = "n2"')
    REFUSED="s/~n1\$/~$L300/" FAILED='s/~~n1$/~NoSuchType~n1/'
}
# An operation the first line makes under a found process, with an activity; the second adds another.
row_operation() {
    ARGS=(-m=MFG) PREP=prep_pr1 SAME="SAME BAD OP/REV" CLASSES="MEOP MEOPRevision MEActivity PSOccurrence"
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~OpName~ActName~ActType'
    GOOD=('PR1~A~OPN~A~oname~Act1~' 'PR1~A~OPN~A~~Act2~')
    WANT=('object_name = "oname"' 'object_name = "Act1"' 'object_name = "Act2"')
    REFUSED="s/~Act1~/~$L300~/" FAILED='s/~Act1~$/~Act1~NoSuchType/'
}
# A work area the first line makes, with an operation; the second line of it names another process.
row_workarea() {
    ARGS=(-m=MFG) SAME="SAME WORKAREA/REV" CLASSES="MEProcess MEWorkarea MEWorkareaRevision MEOP PSOccurrence"
    HEAD='!~ProcID~ProcRevID~WorkID~WorkRevID~WorkName~WorkDesc~OpID~OpRevID~OpType~OpName'
    GOOD=('PW1~A~WA1~A~wname~w1~OPW~A~~n1' 'PW2~A~WA1~A~~w2~~~~')
    WANT=('object_name = "wname"' 'object_desc = "w1"' 'item_id = "PW2"' 'object_name = "n1"')
    REFUSED="s/~n1\$/~$L300/" FAILED='s/~~n1$/~NoSuchType~n1/'
}
# An activity the first line makes under a found operation, with a form; the second adds a form.
row_activity() {
    ARGS=(-m=MFG) PREP=prep_pr1 SAME="SAME BAD ACTIVITY" CLASSES="MEActivity GenericForm"
    CFG=$'ACTIVITY FORM TYPE = GenericForm\n'
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~ActName~ActType~ActTime~FormName'
    GOOD=('PR1~A~OP1~A~Act1~~2.5~F1' 'PR1~A~OP1~A~Act1~~~F2')
    WANT=('object_name = "F1"' 'object_name = "F2"' 'time = 2.5')
    REFUSED='s/~2.5~/~zz~/' FAILED='s/~Act1~~/~Act1~NoSuchType~/'
}
# An identifier the first line makes; the second line of it writes its own values.
row_identifier() {
    ARGS=(-m=IDENTIFIERS) CFG=$(cat "$EX/identifiers.cfg")$'\n' PREP=prep_ia1 SAME="SAME BAD IDENTIFIER"
    CLASSES="Identifier IdentifierRev"
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|AltIDDesc'
    GOOD=('IA1|A|SUP-1|01|Bolt|desc one' 'IA1|A|SUP-1|01|Bolt2|desc two')
    WANT=('object_name = "Bolt2"' 'object_desc = "desc two"')
    REFUSED="s/|Bolt|/|$L300|/"
}
# A classification object the first line makes on a found item; the second line of the item updates
# it: a refused value, or a class that is not found, on the first line.
row_classification() {
    ARGS=(-m=VEXORIN) CFG=$(cat "$EX/vexorin.cfg")$'\n' PREP=prep_cx1 SAME="SAME BAD CLASS" CLASSES="TaxoObject"
    HEAD='!|ItemID|RevID|TaxoClassID|TaxoAttr:1001|TaxoAttr:1002'
    GOOD=('CX1|A|100100|25|steel' 'CX1|A|100100|30|brass')
    WANT=('attr_values = ["30", "brass"]')
    REFUSED='s/|25|/|abc|/' FAILED='s/|100100|/|999999|/'
}
# A gauge the first line makes with its housing (a nested .CLASS object); the second line of the
# gauge updates both.
row_rux() {
    ARGS=(-m=RUX) SAME="CREATE FAILED" CLASSES="SiteGauge SiteHousing"
    CFG=$'CREATE RUX OBJECTS = SiteGauge,SiteHousing\nUPDATE RUX OBJECTS = SiteGauge,SiteHousing\n'
    HEAD='!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:housing.CLASS|SiteHousing:housing_code.KEY|SiteHousing:material'
    GOOD=('G-1|100|SiteHousing|H-1|brass' 'G-1|300|SiteHousing|H-1|iron')
    WANT=('range_max = 300' 'material = "iron"')
    REFUSED="s/|brass\$/|$L300/" FAILED='s/|SiteHousing|/|NoSuchClass|/'
}
# A project the first line makes; the second line assigns another item to it.
row_project() {
    ARGS=(-m=PROJECTS) SAME="SAME BAD PROJECT" CLASSES="Project Item"
    CFG=$'CREATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
    HEAD='!|ProjID|ProjName|ProjDesc|PROJECT:pj_whole|ItemID|RevID'
    GOOD=('PJ1|Alpha|desc one|4|I1|A' 'PJ1|Alpha|desc one||I2|A')
    WANT=('project_name = "Alpha"' 'pj_whole = 4' 'item_id = "I1"' 'item_id = "I2"')
    REFUSED='s/|4|/|zz|/'
}
# A dataset the first line makes with its file; the second adds another file.
row_dataset() {
    ARGS=(-m=DATASETS) PREP=prep_di1 SAME="SAME DATASET" CLASSES="Dataset OrdaFile"
    CFG=$'CREATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'
    HEAD='!|ItemID|RevID|DsetName|DsetDesc|File|DSET:ds_whole'
    GOOD=('DI1|A|Ds1|desc1|in/a.txt|1' 'DI1|A|Ds1||in/b.txt|')
    WANT=('object_desc = "desc1"' 'ds_whole = 1' 'original_file_name = "a.txt"' 'original_file_name = "b.txt"')
    REFUSED='s/|1$/|nan/'
}

# run_way ROW WAY SCRIPT: the file spoiled by SCRIPT, then its repeat file corrected.
run_way() {
    local row=$1 way=$2 script=$3 line
    printf '%s\n' "$HEAD" "${GOOD[@]}" > good.txt
    { echo "$HEAD"; sed -e "$script" <<<"${GOOD[0]}"; printf '%s\n' "${GOOD[@]:1}"; } > spoiled.txt
    ! cmp -s good.txt spoiled.txt || fail "$row, $way: the script spoils nothing"
    fresh
    upload "${ARGS[@]}" -i=spoiled.txt -cfg=row.cfg
    [ -f spoiled.rep ] || { cat spoiled.log >&2; fail "$row, $way: no repeat file"; }
    diff -u spoiled.txt spoiled.rep >&2 || { cat spoiled.log >&2; fail "$row, $way: the thing's lines are not all in the repeat file"; }
    grep -F -- "$SAME" spoiled.log | grep_all -qvF "ERROR" ||
        { cat spoiled.log >&2; fail "$row, $way: no row reads '$SAME'"; }
    # the repeat file corrected: its spoiled line as the good file has it
    while IFS= read -r line; do
        if [ "$line" = "$(sed -n 2p spoiled.txt)" ]; then echo "${GOOD[0]}"; else echo "$line"; fi
    done < spoiled.rep > fixed.txt
    upload "${ARGS[@]}" -i=fixed.txt -cfg=row.cfg
    [ ! -f fixed.rep ] || { cat fixed.log >&2; fail "$row, $way: the corrected repeat file failed"; }
    site_lines $CLASSES > "$way.lines"
    diff -u good.lines "$way.lines" >&2 || { cat spoiled.log fixed.log >&2; fail "$row, $way: not the good file's site"; }
}

run_row() {
    local row=$1 want
    row_defaults
    "row_$row"
    printf '%s' "$CFG" > row.cfg
    printf '%s\n' "$HEAD" "${GOOD[@]}" > good.txt
    fresh
    upload "${ARGS[@]}" -i=good.txt -cfg=row.cfg
    [ ! -f good.rep ] || { cat good.log >&2; fail "$row: the good file failed"; }
    site_lines $CLASSES > good.lines
    for want in "${WANT[@]}"; do
        grep_all -qF -- "$want" good.lines || { cat good.log good.lines >&2; fail "$row: the good site lacks '$want'"; }
    done
    [ -z "$REFUSED" ] || [[ " $WAYS " != *" refused "* ]] || run_way "$row" refused "$REFUSED"
    [ -z "$FAILED" ] || [[ " $WAYS " != *" failed "* ]] || run_way "$row" failed "$FAILED"
    echo "ok: $row"
}


# A parent that does not exist, with three child lines: one bad parent, each child line a bad
# parent's occurrence, "SAME BAD PARENT" on the second and third lines, all three in the repeat file.
check_missing_parent() {
    PREP=prep_children fresh
    printf 'CREATE BOMS = ON\n' > row.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nNP|A|C1|A|1\nNP|A|C2|A|2\nNP|A|C1|A|3\n' > np.txt
    upload -m=BOM -bf=parent_child -i=np.txt -cfg=row.cfg
    diff -u np.txt np.rep >&2 || { cat np.log >&2; fail "missing parent: not every line in the repeat file"; }
    [ "$(grep -c 'SAME BAD PARENT  ' np.log)" -eq 2 ] || { cat np.log >&2; fail "missing parent: two SAME BAD PARENT rows expected"; }
    grep_all -qF $'Bad              PARENTS          - Successfully: [0], \tFailed: [1]' < np.log ||
        { cat np.log >&2; fail "missing parent: one bad parent expected"; }
    grep_all -qF $'Bad              PARENT Occs      - Successfully: [0], \tFailed: [3]' < np.log ||
        { cat np.log >&2; fail "missing parent: three bad parent occurrences expected"; }
    echo "ok: missing_parent"
}

# A class that does not exist on two lines: the second is "SAME BAD CLASS", counted not found
# again, and follows the first into the repeat file; so it does in a chain of one line a batch.
check_missing_class() {
    PREP=true fresh
    cat "$EX/vexorin.cfg" > row.cfg
    printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:1001\nVX1|A|999999|25\nVX2|A|999999|30\n' > nc.txt
    upload -m=VEXORIN -i=nc.txt -cfg=row.cfg
    diff -u nc.txt nc.rep >&2 || { cat nc.log >&2; fail "missing class: not every line in the repeat file"; }
    grep_all -qF 'SAME BAD CLASS' < nc.log || { cat nc.log >&2; fail "missing class: no SAME BAD CLASS row"; }
    grep_all -qF $'Vexorin          NOT FOUND        -                    \tFailed: [2]' < nc.log ||
        { cat nc.log >&2; fail "missing class: two not found expected"; }
    PREP=true fresh
    rm -f nc.rep nc.log
    batches -m=VEXORIN -i=nc.txt -cfg=row.cfg -batch_size=1
    grep_all -q '^(0003)\[[0-9]*\] Vexorin  *999999  *SAME BAD CLASS' < <(cat nc_1_0000002_*.log) ||
        { cat nc_1_*.log >&2; fail "missing class: the second batch's line does not read SAME BAD CLASS"; }
    diff -u nc.txt <({ head -1 nc.txt; cat nc_1_*.rep | grep -v '^!'; }) >&2 ||
        { cat nc_1_*.log >&2; fail "missing class: the chain's repeat files"; }
    echo "ok: missing_class"
}

for row in ${SAME_BAD_ROWS:-item revision bom_parent process operation workarea activity identifier classification rux \
    project dataset missing_parent missing_class}; do
    case $row in
    missing_*) "check_$row" ;;
    *) run_row "$row" ;;
    esac
done
echo PASS
