#!/usr/bin/env bash
# A line refused for a value is undone whole, in every mode: from fixed seeds, each mode's row of the
# table below draws a small data file from its line templates, some lines carrying one refused value
# (always the first, the middle and the last line, others at random, often next to a line of the same
# object). Around the middle line every file holds a line, the middle line refused naming other
# objects, and a line naming the first one's objects again: what the third line reads of "the line
# before" must be the first one's. A mode has a row for each option that makes it act on what the
# lines before left (the references of a dataset the line before filled, the folders, identifier or
# form table of the line before), so that the undone line's part of that memory is seen to go too.
# For each file:
#   - the lines that follow a refused line as a line of a thing that went with it (the line was to
#     make it: the line alone, with its value, makes it on the site it meets, a fresh site on which
#     the lines before it that stand have run), and those alone, go to the repeat file after it,
#     and are undone as it is: each of them, wherever it stands after the refused line, says it
#     follows a failed line of its thing ("SAME BAD ..." or the mode's failure of the thing, its
#     error telling so); "the refused lines" below are those and the refused ones;
#   - the run leaves the site equal to a fresh run of the same file without the refused lines (uids
#     and the times of the run masked);
#   - its repeat file holds exactly the refused lines, and every other line's rows (line numbers
#     and indentation masked) are those of that run: a line after a refused one reads the line
#     before that one as the line before, as in that run;
#   - each refused line has one row, a failure's that claims no change (it keeps only words that tell
#     no change, by this test's own list of them, and that its line, run with its value on the site it
#     meets, writes, in a run of its own when it stands right after a refused line; each failure word
#     is one the summary counts) and names objects of its own
#     line (the first line's, refused on the site that the corrected file's first line finds, claims
#     no state that this line's rows show not in that run); the summary is that run's
#     with one failure more a refused line (every row either run shows, a BOM counted once); the
#     errors and warnings listed are numbered 1..n, n the totals the log ends with, the warnings
#     those of that run, and the CSV and DELIM copies hold the log's rows and errors; under
#     validation (one seed a row, the rows taking the seeds in turn) the field report holds the
#     log's rows under one column header;
#   - the file run once more on the site it left leaves that site as it was (every object found,
#     none made twice), but for what the row's lines make anew on every run (RERUN), where no line
#     followed a refused one into the repeat file;
#   - the repeat file with its values corrected, run on that site, leaves it equal to a fresh run of
#     the corrected whole file (the order of a list of references aside: the repeated lines come
#     last).
# REFUSED_RANDOM_SEEDS and REFUSED_RANDOM_ROWS narrow a run down (a seed, a row) to look at a failure.
set -euo pipefail
E2E_TAG=refused_random
source "$(dirname "$0")/e2e_common.bash"
SEEDS=${REFUSED_RANDOM_SEEDS:-"4 17 29"}
D400=$(printf '9%.0s' $(seq 400)) # a whole number out of range
SEQ33=$(printf 'S%.0s' $(seq 33))  # a find number one too long

cat > values_site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}, {"name": "d_when", "type": "date"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]},
  {"name": "ORDA_custom", "attributes": [{"name": "weight", "type": "int"}]},
  {"name": "MEProcess", "attributes": [{"name": "p_whole", "type": "int"}]},
  {"name": "MEProcessRevision", "attributes": [{"name": "pr_whole", "type": "int"}]},
  {"name": "MEOPRevision", "attributes": [{"name": "or_whole", "type": "int"}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_no", "type": "int"}, {"name": "reading", "type": "double"}, {"name": "active", "type": "logical"}]}]}
JSON

# ---- the table: one function a row -------------------------------------------------------------
# A row sets SITE (the site file, values_site.json unless it names another), CFG (the options), ARGS (the mode and the
# like), HEAD (the data file's first line), TPL (the line templates: each holds one "{value}", the
# value its line writes when it is not refused; the lines of one object write the same values, so
# that the repeated lines may come last), BAD (refused values, one of which takes a refused line's
# "{...}"; a template may name its own after its value: "{value^bad^bad}") and PREP (a function
# that readies each fresh site, "true" for none).
# Where a line found again would not write its values (a form CREATE_FORMS finds) or a repeated
# line means another thing in one run than in two (a second occurrence of a child under its parent),
# the row sets ONCE: each template is drawn once at most, in a random order (it needs LINES of them).
# Where an option makes a line act on what the lines before left (a reference replaced in a dataset
# an earlier line filled), the corrected repeat file run after the others does another thing than
# the whole file: the row sets NOREDO, and only the run without the refused lines is compared.
# Where a line of the object of the line before reads none of its values (it reuses the object), the
# row sets SAMEKEPT: a line of the template of the last line that stands is never refused (with
# SAMEKEPT=key, a line of its objects, KEY below, where any line of them reuses them). A row that sets ANY
# draws each line from all its templates (a line of the object of the line before, a refused line of
# another and the first object again come more often).
# Where the line right after a refused one, naming the objects of the last line that stands, does
# another thing to the site than the same line right after that one (a reference the line before
# filled replaced rather than added to), the row sets APART: such a line names other objects, and
# the middle line's neighbour after it names the middle line's.
# A row that sets ORDERED draws its templates in their order, once each, and refuses the lines
# whose numbers (1 the first) BADAT lists, never those GOODAT lists, others at random. The lines
# FAILAT lists (never refused) fail in every run, with or without the refused lines: they stand in
# every repeat file, in their place, and in the corrected runs' too, and nothing else differs.
# The objects a template names are those of its KEY-th value (the first by default) up to a "/" (the
# first level of a folder path): the line around the middle one that names the first one's objects
# again is its template (a template of the same key under ONCE), the middle line's has another key.
# LINES is the number of lines a file has (7 unless the row sets another).
# PARENT, the number of a line's first values that name its BOM parent, lets the summary check
# count the BOMs.
# THINGS lists the columns that name the things a line builds, for the check of the lines that follow
# a refused one: a column's number, or numbers joined by "/" for a thing that several name ("1/2",
# an item's revision); every first part of a path stands for a thing too (the first level of a
# folder path). By default the KEY-th value and that value with the next one.
# RERUN names what the row's lines make anew on every run, which the file run a second time on the
# site of its first run makes again: "occurrences" (every line adds its occurrence) or "files" (a
# found dataset takes the line's file once more).
# A row whose lines' propagation reaches other revisions sets REACHES: a refused line's row may name
# one of them (its first word, the item, is still the line's).
# No BOM row's child is a parent too: an occurrence keeps its child's view as it was when made.
SITE= CFG= HEAD= PREP=true ONCE= ANY= NOREDO= SAMEKEPT= APART= PARENT= RERUN= ORDERED= BADAT= GOODAT= FAILAT= KEY=1 THINGS= REACHES= LINES=7
ARGS=() TPL=() BAD=()
row_defaults() {
    SITE="$WORK/values_site.json" CFG= HEAD= PREP=true ONCE= ANY= NOREDO= SAMEKEPT= APART=
    PARENT= RERUN= ORDERED= BADAT= GOODAT= FAILAT= KEY=1 THINGS= REACHES= LINES=7
    ARGS=() TPL=() BAD=()
}
ITEMS_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n'
# Items RB1..RB8 (revision A) on the site, for the modes that only find them.
prep_items() {
    { echo '!|ItemID|RevID|Name'; for i in 1 2 3 4 5 6 7 8; do echo "RB$i|A|RB$i"; done; } > prep.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > prep.cfg
    run_upload -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}

# A line of the item of the line before and another revision leaves the item as it is: the lines of
# RI1 write its item one value, so that it ends the same whether they stand one after the other (as
# in the repeat file) or not.
row_items() {
    CFG=$ITEMS_CFG$'ALLOW REPEAT ITEM AND REV LINES = ON\n'
    HEAD='!|ItemID|RevID|Name|I:n_whole|R:r_whole|I:d_when'
    TPL=('RI1|A|RI1|{1}||' 'RI1|B|RI1|1|{2}|' 'RI2|A|RI2|||{01-Mar-2031 10:00}' 'RI2|A|RI2|{3}||'
        'RI3|A|RI3||{4}|' 'RI3|B|RI3||{5}|')
    BAD=(nan abc "$D400" notadate)
}
# Lines of one item with other values of the item: a line of the item of the line before and another
# revision reads and writes them as a line that finds the item does (a repetition of the item and
# revision of the line before reads none: a line of the template of the last line that stands is not
# refused). The last line that stands decides the item's values, which the corrected repeat file run
# last does not: only the run without the refused lines is compared.
row_items_same() {
    CFG=$ITEMS_CFG
    HEAD='!|ItemID|RevID|Name|I:n_whole|R:r_whole'
    ANY=1 NOREDO=1 SAMEKEPT=1
    TPL=('RI1|A|RI1|{1}|' 'RI1|B|RI1|{2}|7' 'RI1|C|RI1|{3}|' 'RI2|A|RI2|{4}|')
    BAD=(nan abc "$D400")
}
# Under -v (its own words for a revision's update).
row_items_verbose() {
    row_items
    ARGS=(-v)
}
row_bom() {
    CFG=$ITEMS_CFG$'CREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n'
    ARGS=(-m=BOM -bf=parent_child)
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    PARENT=2
    ONCE=1
    TPL=('BP1|A|BC1|A|{2}|10' 'BP1|A|BC2|A|{3}|20' "BP1|A|BC3|A|2|{30^$SEQ33}" 'BP2|A|BC1|A|{4}|10'
        'BP2|A|BC5|A|{5}|30' "BP2|A|BC4|A|1|{40^$SEQ33}" 'BP3|A|BC2|A|{6}|10' 'BP3|A|BC6|A|{7}|20')
    BAD=(nan -5 1e400)
}
# BOMs on the site, whose occurrences the row updates: a line of one, two refused lines of two other
# parents in a row, then the first parent again.
prep_boms() {
    printf '%s\n' '!|ParentID|ParentRev|ChildID|ChildRev|Qty' 'BQ1|A|QC1|A|1' 'BQ1|A|QC2|A|1' 'BQ2|A|QC1|A|1' \
        'BQ2|A|QC2|A|1' 'BQ3|A|QC1|A|1' 'BQ3|A|QC3|A|1' 'BQ4|A|QC2|A|1' > prep.txt
    run_upload -m=BOM -bf=parent_child -i=prep.txt -cfg=run.cfg
    expect_rc 0
}
row_bom_pairs() {
    row_bom
    PREP=prep_boms
    ONCE= ORDERED=1 BADAT=" 2 3 " GOODAT=" 1 4 "
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|Qty'
    TPL=('BQ1|A|QC1|A|{5}' 'BQ2|A|QC1|A|{7}' 'BQ3|A|QC1|A|{2}' 'BQ1|A|QC2|A|{6}' 'BQ2|A|QC2|A|{8}' 'BQ3|A|QC3|A|{3}'
        'BQ4|A|QC2|A|{4}')
}
# A find number that keys the occurrences: the line's value, written on the occurrence the line adds.
row_bom_key() {
    row_bom
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|Qty'
    TPL=('KP1|A|KC1|A|10|{2}' 'KP1|A|KC2|A|20|{3}' 'KP1|A|KC3|A|30|{4}' 'KP2|A|KC1|A|10|{5}' 'KP2|A|KC4|A|20|{6}'
        'KP3|A|KC2|A|10|{7}' 'KP3|A|KC5|A|20|{8}' 'KP2|A|KC5|A|30|{1}')
}
# BOMs on the site for the found-occurrence row: FQ1 holds FS and FC, both of find number 10, FC
# as required; FQ2 holds FX.
prep_found() {
    printf '%s\n' '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|BL:qty_as_required' 'FQ1|A|FS|A|1|10|' \
        'FQ1|A|FC|A|1|10|Yes' 'FQ2|A|FX|A|1|10|' > prep.txt
    run_upload -m=BOM -bf=parent_child -i=prep.txt -cfg=run.cfg
    expect_rc 0
}
# Keys of the find number and of the as-required flag: "NULL" finds FS, "*" (a flag of any value)
# FC, whichever of the two lines comes first; a line looks FK1 up (its value written on the item),
# the next finds FX and looks no child up, and the line after it looks FK1 up again and reads its
# value (FK1 is the child of the line before only where the line before looked it up). The first
# line is refused, and the line after the found one.
row_bom_found() {
    row_bom
    PREP=prep_found
    ONCE= ORDERED=1 BADAT=" 1 4 " GOODAT=" 2 3 5 "
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|BL:qty_as_required.BOM_OCC_KEY|Qty|I:n_whole'
    TPL=('FQ1|A|FS|A|10|NULL|{2}|' 'FP1|A|FK1|A|10||1|{4^nan^abc}' 'FQ2|A|FX|A|10||{5}|' 'FQ2|A|FK1|A|30||1|{4^nan^abc}'
        'FQ1|A|FC|A|10|*|{3}|' 'FP1|A|FK2|A|20||{6}|' 'FQ2|A|FY|A|20||1|{7^nan^abc}')
}
# The same lines, then a find number no occurrence of FQ2 holds and a "*" key of the as-required
# flag on a child that FQ2 does not hold: the line finds no occurrence, and the one it would add
# holds no flag (its quantity is a number), which its own key would never find again: it adds none,
# a failure in every run.
row_bom_found_star() {
    row_bom_found
    LINES=8 GOODAT=" 2 3 5 8 " FAILAT=" 8 "
    TPL+=('FQ2|A|FZ|A|40|*|{8}|')
}
# Key columns beside the columns that write their property, and a key of the child's id: a refused
# line's key value contradicts the line's own value (a quantity or find number the line writes
# otherwise, another child's id), so the occurrence it adds would never be found by its key again.
row_bom_key_contradict() {
    row_bom
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity.BOM_OCC_KEY|Qty|BL:bl_sequence_no.BOM_OCC_KEY|SeqNo|BL:bl_item_item_id.BOM_OCC_KEY'
    TPL=('XP1|A|XC1|A|{2}|2|10|10|XC1' 'XP1|A|XC2|A|3|3|{20}|20|XC2' 'XP1|A|XC3|A|4|4|30|30|{XC3^XC1^XC9}'
        'XP2|A|XC1|A|{5}|5|10|10|XC1' 'XP2|A|XC4|A|6|6|{20}|20|XC4' 'XP2|A|XC5|A|7|7|30|30|{XC5^XC2^XC4}'
        'XP3|A|XC2|A|{8}|8|10|10|XC2' 'XP3|A|XC6|A|1|1|{40}|40|XC6')
    BAD=(97 98)
}
row_bom_add() {
    row_bom
    RERUN=occurrences
    CFG=$ITEMS_CFG$'CREATE BOMS = ON\nVIEW TYPE = view\n'
    ARGS=(-m=BOM_ADD -bf=parent_child)
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity|SeqNo'
    TPL=('AP1|A|AC1|A|{2}|10' 'AP1|A|AC2|A|{3}|20' 'AP2|A|AC1|A|{4}|10' "AP2|A|AC3|A|5|{30^$SEQ33}"
        'AP3|A|AC1|A|{1}|10' 'AP3|A|AC5|A|{6}|20' "AP1|A|AC4|A|1|{40^$SEQ33}" 'AP2|A|AC6|A|{8}|50')
}
# The options of the variant rows' parents, made first.
prep_options() {
    printf '%s\n' '!~ParentID~ParentRev~ChildID~LVarOptName~LVarOptVal~MVarOptName~MVarOptVis~MVarOptValType~MVarOptVal~MVarOptDefVal' \
        'LP1~A~~colour~red,blue,green~~~~~' 'LP2~A~~colour~red,blue,green~~~~~' 'MP1~A~~~~trim~public~STRING~basic,lux~basic' \
        'MP2~A~~~~grade~public~STRING~a,b~a' > prep.txt
    run_upload -m=BOM -bf=parent_child -i=prep.txt -cfg=run.cfg
    expect_rc 0
}
# Legacy options' set-ifs and load-ifs, a refused one naming an option its item does not have.
row_bom_legacy() {
    SITE="$EX/bom_site.json"
    CFG=$ITEMS_CFG$'CREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
    ARGS=(-m=BOM -bf=parent_child)
    PARENT=2
    HEAD='!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptVal~LVarOptSetIfVal~LVarOptSetIfCond~LVarOptCondition'
    PREP=prep_options
    ONCE=1
    TPL=('LP1~A~LC1~A~1~~~~~{LP1;colour;=;red^LP1;nosuch;=;x}' 'LP1~A~LC2~A~1~~~~~{LP1;colour;=;blue^LP1;nosuch;=;y}'
        'LP1~A~LC3~A~1~~~~~{LP1;colour;=;green^LP1;nosuch;=;x}' 'LP1~A~~~~size~10,12~10~{LP1;colour;=;red^LP1;nosuch;=;x}~'
        'LP2~A~LC1~A~2~~~~~{LP2;colour;=;green^LP2;nosuch;=;x}' 'LP2~A~LC4~A~2~~~~~{LP2;colour;=;red^LP2;nosuch;=;y}'
        'LP2~A~~~~size~10,12~12~{LP2;colour;=;blue^LP2;nosuch;=;x}~' 'LP2~A~LC5~A~1~~~~~{LP2;colour;=;blue^LP2;nosuch;=;y}')
}
# Modular options and a modular condition naming an option that is not there.
row_bom_modular() {
    SITE="$EX/bom_site.json"
    CFG=$ITEMS_CFG$'CREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
    ARGS=(-m=BOM -bf=parent_child)
    PARENT=2
    HEAD='!~ParentID~ParentRev~ChildID~ChildRev~Qty~MVarOptName~MVarOptVis~MVarOptValType~MVarOptVal~MVarOptDefVal~MVarOptCondition'
    PREP=prep_options
    ONCE=1
    TPL=('MP1~A~MC1~A~1~~~~~~{trim = lux}' 'MP1~A~MC2~A~1~~~~~~{trim = basic}' 'MP1~A~MC3~A~2~~~~~~{trim = lux}'
        'MP1~A~MC4~A~1~~~~~~{trim != basic}' 'MP2~A~MC1~A~1~~~~~~{grade = b}' 'MP2~A~MC2~A~3~~~~~~{grade = a}'
        'MP2~A~MC5~A~1~~~~~~{grade != a}' 'MP2~A~MC3~A~1~~~~~~{grade = a}')
    BAD=('nosuch = x' 'nosuch != y')
}
# The occurrence's quantity and the values of the process, its revision and the operation's revision,
# each refused in turn: the lines of one process (or operation) write its one value. A line of the
# process of the line before reuses it ("SAME PROCESS/REV") without a search and writes its values
# as on the process found, and so does a line of the operation of the line before.
row_mfg() {
    CFG=$'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
    CFG=$CFG$'UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\nUPDATE OEPRATION REVS = ON\n'
    ARGS=(-m=MFG -bf=parent_child)
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~Qty~MEPR:p_whole~MEPRREV:pr_whole~MEOPREV:or_whole'
    THINGS='1 1/2 3 3/4'
    TPL=('MF1~A~MO1~A~{1}~11~21~31' 'MF1~A~MO2~A~2~{11^nan^abc}~21~32' "MF2~A~MO3~A~3~12~{22^nan^$D400}~33"
        "MF2~A~MO4~A~4~12~22~{34^abc^$D400}" 'MF2~A~MO3~A~{3}~12~22~33')
    BAD=(nan -5 1e400)
}
row_contexts() {
    SITE="$EX/bom_site.json"
    PREP=prep_items
    CFG=$'CREATE CC STRUCTURE = ON\nCREATE SC STRUCTURE = ON\nFORM TYPE = GenericForm\n'
    ARGS=(-m=MFG -bf=parent_child)
    HEAD='!|CCName|ItemID|RevID|FormName|F:int_value'
    TPL=('CX1|RB1|A|CF1|{1}' 'CX1|RB2|A|CF1|{1}' 'CX2|RB3|A|CF2|{2}' 'CX2|RB4|A|CF2|{2}' 'CX3|RB5|A|CF3|{3}')
    BAD=(nan abc "$D400")
}
FORMS_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\nUPDATE FORMS = ON\n'
row_forms() {
    CFG=$FORMS_CFG
    ARGS=(-m=FORMS)
    HEAD='!|ItemID|RevID|FormName|F:int_value|F:date_value'
    THINGS='1 1/2 3'
    TPL=('FI1|A|Fo1|{1}|' 'FI1|A|Fo1||{01-Mar-2031 10:00}' 'FI2|A|Fo2|{2}|' 'FI2|A|Fo3|{3}|' 'FI3|A|Fo4|{4}|')
    BAD=(nan abc "$D400" notadate)
}
# A table of the form of the line before gets its rows added; another form's table has them replaced.
row_forms_table() {
    CFG=$'FORM TYPE = GenericForm\nUPDATE FORMS = ON\n'
    ARGS=(-m=FORMS)
    HEAD='!|FormName|F:line_items.TABLE_NAME=GenericFormRow|GenericFormRow:pos'
    ANY=1
    NOREDO=1
    TPL=('Ft1|a,b|{1,2^x,2^1,nan}' 'Ft2|c|{3^x^nan}')
}
row_create_forms() {
    CFG=$FORMS_CFG
    ARGS=(-m=CREATE_FORMS)
    HEAD='!|FormName|F:int_value|F:date_value'
    ONCE=1
    # Fc1 twice, with one value: the second line finds the form the first made
    TPL=('Fc1|{1}|' 'Fc2||{01-Mar-2031 10:00}' 'Fc3|{3}|' 'Fc4|{4}|' 'Fc5||{02-Mar-2031 10:00}' 'Fc6|{6}|' 'Fc7|{7}|'
        'Fc8||{03-Mar-2031 10:00}' 'Fc1|{1}|')
    BAD=(nan abc notadate)
}
# The forms the update finds, made by the same templates' values under FORMS first.
prep_forms() {
    printf '!|FormName\nFu1\nFu2\nFu3\n' > prep.txt
    run_upload -m=FORMS -i=prep.txt -cfg=run.cfg
    expect_rc 0
}
row_update_forms() {
    CFG=$FORMS_CFG
    PREP=prep_forms
    ARGS=(-m=UPDATE_FORMS)
    HEAD='!|FormName|FormDesc|F:int_value'
    TPL=('Fu1|first|{1}' 'Fu2|second|{2}' 'Fu1|first|{1}' 'Fu3|third|{3}')
    BAD=(nan x9 "$D400")
}
row_datasets() {
    # a found revision takes its R: value only with UPDATE REVS on; a line of the item and revision
    # of the line before takes it as a line that finds them does
    CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE REVS = ON\nCREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'
    ARGS=(-m=DATASETS)
    RERUN=files
    HEAD='!|ItemID|RevID|DsetName|File|DSET:ds_whole|R:r_whole'
    THINGS='1 1/2 3'
    ONCE=1
    TPL=('DI1|A|Ds1|in/a.txt|{1}|' 'DI1|A|Ds2|in/b.txt|{2}|' 'DI2|A|Ds3|in/a.txt||{5}' 'DI2|A|Ds4|in/a.txt|{3}|'
        '||Ds5|in/b.txt|{4}|' 'DI3|A|Ds6|in/b.txt|{6}|' 'DI1|A|Ds7|in/a.txt|{7}|' '||Ds8|in/a.txt|{8}|')
    BAD=(nan abc "$D400")
}
# The dataset Dp1 with a file on the site: the rows' lines find it (and replace its references) where
# they make Ds1 (new on the run: none of its references goes).
prep_datasets() {
    printf '%s\n' '!|ItemID|RevID|DsetName|File' 'DI1|A|Dp1|in/b.txt' > prep.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n' > prep.cfg
    run_upload -m=DATASETS -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
# Files into datasets made and found, lines of one dataset one after the other ("SAME DATASET": the
# file goes into the dataset of the line before, whose values the line writes as on a found one),
# with a reference option: $1 the option's lines.
row_datasets_refs() {
    CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'$1$'\n'
    ARGS=(-m=DATASETS)
    PREP=prep_datasets
    NOREDO=1
    ANY=1
    KEY=3
    HEAD='!|ItemID|RevID|DsetName|File|DSET:ds_whole'
    THINGS='1 1/2 3'
    TPL=('DI1|A|Ds1|in/a.txt|{1}' 'DI1|A|Dp1|in/b.txt|{2}')
    BAD=(nan abc "$D400")
}
# A found dataset takes the line's file again on each run but under NEW REF, which keeps the file it
# holds already.
row_datasets_new_ref() { row_datasets_refs 'UPDATE FILE REF NAME = NEW REF'; }
row_datasets_add_ref() { row_datasets_refs 'UPDATE FILE REF NAME = ADD REF'; RERUN=files; }
row_datasets_replace_ref() { row_datasets_refs 'UPDATE FILE REF NAME = REPLACE REF'; RERUN=files APART=1; }
row_datasets_replace_type() {
    row_datasets_refs $'UPDATE FILE REF NAME = REPLACE REF\nFILE REF REPLACE OPTION = MATCH REF TYPE'
    RERUN=files APART=1
}
row_datasets_replace_all() { row_datasets_refs $'UPDATE FILE REF NAME = REPLACE REF\nFILE REF REPLACE OPTION = ALL REFS'; RERUN=files APART=1; }
row_relations() {
    PREP=prep_items
    CFG=$'RELATION NAME = ORDA_custom\nUPDATE RELATIONS = ON\n'
    ARGS=(-m=RELATIONS)
    HEAD='!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight'
    TPL=('RB1|A|RB2|A|{1}' 'RB1|A|RB3|A|{2}' 'RB2|A|RB3|A|{3}' 'RB1|A|RB2|A|{1}')
    BAD=(nan abc "$D400")
}
row_folders() {
    PREP=prep_items
    CFG=$'TOP FOLDER = Imports\nFOLDER UPDATE = ON\n'
    ARGS=(-m=FOLDERS)
    HEAD='!|FolderPath|FolderType|ItemID|FL:f_whole'
    # a line with the folder values of the line before reads none of them: each path once, and the
    # lines of one top level with one value, which each level of a path takes
    ONCE=1
    TPL=('Pa/Fa|Folder|RB1|{1}' 'Pa/Fb|Folder|RB2|{1}' 'Pa/Fc|Folder|RB3|{1}' 'Pb|Folder|RB4|{2}' 'Pb/Fd|Folder|RB5|{2}'
        'Pc|Folder|RB6|{3}' 'Pa/Fe|Folder|RB7|{1}' 'Pc/Ff|Folder|RB8|{3}')
    BAD=(nan abc "$D400")
}
# Lines of the folders of the line before one after the other ("same folder data": the line takes
# the folders of the line before without a search and writes its values on them as on found ones).
row_folders_same() {
    row_folders
    ONCE=
    ANY=1
    TPL=('Pa/Fa|Folder|RB1|{1}' 'Pa/Fb|Folder|RB2|{1}' 'Pb|Folder|RB4|{2}')
}
# The top folder Archive on the site, so that no line of the row makes it (the first would give it
# its values).
prep_archive() {
    printf '!|Folder\nready\n' > prep.txt
    printf 'TOP FOLDER = Archive\n' > prep.cfg
    run_upload -m=FOLDER_CREATE -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
row_folder_create() {
    PREP=prep_archive
    CFG=$'TOP FOLDER = Archive\nFOLDER UPDATE = ON\n'
    ARGS=(-m=FOLDER_CREATE)
    HEAD='!|Folder|FolderDesc|FL:f_whole'
    # a folder found again is not written: each path once, and the paths of one first level with one
    # description and value, which each level it makes takes
    ONCE=1
    TPL=('2031/Q1|first|{1}' '2031/Q2|first|{1}' '2031/Q3|first|{1}' '2032|third|{3}' '2033/Q1|fourth|{4}'
        '2033/Q2|fourth|{4}' '2034|fifth|{5}')
    BAD=(nan abc "$D400")
}
row_projects() {
    CFG=$'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
    ARGS=(-m=PROJECTS)
    HEAD='!|ProjID|ProjName|ItemID|RevID|R:r_whole'
    THINGS='1 3 3/4'
    ONCE=1
    # an item's first project owns it: the lines of one item name one project
    TPL=('PJ1|One|PI1|A|{1}' 'PJ1|One|PI2|A|{2}' 'PJ1|One|PI1|B|{3}' 'PJ2|Two|PI3|A|{4}' 'PJ1|One|PI4|A|{5}'
        'PJ3|Three|PI5|A|{6}' 'PJ1|One|PI2|B|{7}' 'PJ2|Two|PI6|A|{8}')
    BAD=(nan abc "$D400")
}
row_propagation() {
    CFG=$ITEMS_CFG$'ALLOW REPEAT ITEM AND REV LINES = ON\nCREATE PROJECTS = ON\nPROPAGATION PATH = Item.Revisions:REV_RULE=ALL.ItemRevision\n'
    HEAD='!|ItemID|RevID|Name|ItemRevision:object_desc.PROPAGATE|ItemRevision:r_whole.PROPAGATE'
    REACHES=1
    TPL=('PP1|A|Hub|first|{1}' 'PP1|B|Hub|first|{1}' 'PP2|A|Rim|second|{2}' 'PP2|A|Rim|second|{2}')
    BAD=(nan abc "$D400")
}
# A line of the item of the line before releases only its revision, one of another item the item too:
# the two revisions of SR3 release it with one effectivity, so that it ends the same whether the
# lines of SR3 stand one after the other (as in the repeat file) or not.
row_release() {
    CFG=$(cat "$EX/release.cfg")$'\n'
    HEAD='!|ItemID|RevID|Status|EffStartDate|UnitStart'
    TPL=('SR1|A|Released|{01-Jan-2031 00:00^notadate^31-Feb-2031}|' 'SR2|A|Released||{3^abc^nan}'
        'SR3|A|Released|{01-Feb-2031 00:00^notadate^32-Jan-2031 00:00}|' 'SR3|B|Released|{01-Feb-2031 00:00^notadate^x}|')
}
# The revisions of one item released one after the other with other statuses: the line of the second
# revision releases the item too, as a line that finds the item does.
row_release_same() {
    CFG=$(cat "$EX/release.cfg")$'\n'
    HEAD='!|ItemID|RevID|Status|EffStartDate|UnitStart'
    ANY=1 NOREDO=1
    TPL=('SR1|A|Released|{01-Jan-2031 00:00^notadate^31-Feb-2031}|' 'SR1|B|PreRelease|{01-Feb-2031 00:00^notadate^x}|'
        'SR2|A|Released||{3^abc^nan}')
}
row_rux() {
    CFG=$'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\n'
    ARGS=(-m=RUX)
    HEAD='!|SiteGauge:gauge_no.KEY|SiteGauge:reading'
    TPL=('1|{1.5}' '2|{2.5}' '1|{1.5}' '3|{3.5}')
    BAD=(nan 1e400 abc)
}
# A logical key, written as read: the words of true and false find what they made.
row_rux_logical() {
    row_rux
    HEAD='!|SiteGauge:active.KEY|SiteGauge:gauge_no.KEY|SiteGauge:reading'
    THINGS=2
    TPL=('yes|1|{1.5}' 'no|2|{2.5}' 'yes|1|{1.5}' 'n|3|{3.5}')
}

row_identifiers() {
    CFG=$(cat "$EX/identifiers.cfg")$'\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n'
    ARGS=(-m=IDENTIFIERS)
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|R:r_whole'
    THINGS='1 1/2 3 3/4'
    ONCE=1
    TPL=('IA1|A|SUP-1|01|Bolt|{1}' 'IA1|B|SUP-1|02|Bolt|{2}' 'IA2|A|SUP-2|01|Nut|{3}' 'IA2|B|SUP-2|02|Nut|{4}'
        'IA3|A|SUP-3|01|Pin|{5}' 'IA4|A|SUP-4|01|Cap|{6}' 'IA3|B|SUP-3|02|Pin|{7}' 'IA5|A|SUP-5|01|Rod|{8}')
    BAD=(nan abc "$D400")
}
# The lines of an identifier one after the other ("SAME IDENTIFIER"), their revision's value read
# on each line.
row_identifiers_same() {
    row_identifiers
    CFG=$CFG$'ALLOW REPEAT ITEM AND REV LINES = ON\n'
    ONCE=
    TPL=('IA1|A|SUP-1|01|Bolt|{1}' 'IA1|B|SUP-1|02|Bolt|{2}' 'IA2|A|SUP-2|01|Nut|{3}' 'IA3|A|SUP-3|01|Pin|{5}')
}
# The lines of an identifier one after the other with other names and descriptions: each line's
# values are written, as on an identifier found.
row_identifiers_values() {
    row_identifiers
    CFG=$CFG$'ALLOW REPEAT ITEM AND REV LINES = ON\n'
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|AltIDDesc|AltRevIDDesc|R:r_whole'
    ONCE= ANY=1 NOREDO=1
    TPL=('IA1|A|SUP-1|01|Bolt|first|one|{1}' 'IA1|A|SUP-1|01|Screw|second|two|{2}' 'IA2|A|SUP-2|01|Nut|third|three|{3}')
}
row_vexorin() {
    CFG=$(cat "$EX/vexorin.cfg")$'\n'
    ARGS=(-m=VEXORIN)
    HEAD='!|ItemID|RevID|TaxoClassID|TaxoAttr:1001|TaxoAttr:1002'
    ONCE=1
    # VX1 twice, with one value
    TPL=('VX1|A|100100|{25}|steel' 'VX2|A|100100|{30}|brass' 'VX3|A|100100|{12}|iron' 'VX4|A|100100|{14}|steel'
        'VX5|A|100100|{16}|brass' 'VX6|A|100100|{18}|iron' 'VX7|A|100100|{20}|steel' 'VX8|A|100100|{22}|brass'
        'VX1|A|100100|{25}|steel')
    BAD=(abc xyz)
}
# The processes of the rows' "NO" lines, on the site beforehand: a "NO" line alone never makes its
# process, so that it would go to the repeat file in any run.
prep_processes() {
    prep_items
    printf '%s\n' '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFAttachObject|WFInitiate' \
        'ECO-1|Change|RB1|A|REFERENCE|ITEM|YES' 'ECO-4|Fourth|RB5|A|REFERENCE|ITEM|YES' > prep.txt
    printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' > prep.cfg
    run_upload -m=WORKFLOW -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
row_workflow() {
    PREP=prep_processes
    CFG=$'CREATE WF PROCESS = ON\nUPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n'
    ARGS=(-m=WORKFLOW)
    HEAD='!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate|I:n_whole'
    THINGS='3 3/4'
    # a line of the item and revision of the line before does not update the item: each item once
    ONCE=1
    TPL=('ECO-1|Change|RB1|A|TARGET|NO|{1}' 'ECO-1|Change|RB2|A|REFERENCE|YES|{2}' 'ECO-2|Other|RB3|A|TARGET|YES|{3}'
        'ECO-3|Third|RB4|A|TARGET|YES|{4}' 'ECO-4|Fourth|RB5|A|TARGET|NO|{5}' 'ECO-5|Fifth|RB6|A|TARGET|YES|{6}'
        'ECO-6|Sixth|RB7|A|REFERENCE|YES|{7}' 'ECO-7|Seventh|RB8|A|TARGET|YES|{8}')
    BAD=(nan abc "$D400")
}
ROWS=(items items_same items_verbose bom bom_pairs bom_key bom_add bom_legacy bom_modular mfg contexts forms forms_table
    create_forms update_forms datasets datasets_new_ref datasets_add_ref datasets_replace_ref datasets_replace_type
    datasets_replace_all relations folders folders_same folder_create projects propagation release release_same rux rux_logical
    identifiers identifiers_same identifiers_values vexorin workflow bom_found bom_found_star bom_key_contradict)

# ---- the runs ---------------------------------------------------------------------------------
# The whole site as qvsite dumps it, uids, the run's own times (the data's dates are of 2031) and the
# drawn part of stored file names masked, each object's block on one line, sorted; with "lists", the
# items of each list and the attachments of each task sorted too.
site_text() {
    local prefix
    prefix=$(dump RUX_object | awk 'NR == 1 {print substr($2, 1, length($2) - 6)}')
    dump RUX_object | sed -E -e "s/\\b${prefix}[0-9A-Za-z]{6}\\b/<uid>/g" \
        -e 's/\b20([0-24-9][0-9]|3[02-9])-[0-9]{2}-[0-9]{2} [0-9:]{8}/<time>/g' \
        -e 's/_[0-9a-f]{9}(\.txt")/_<n>\1/g' |
        awk -v lists="${1:-}" '
            function put() { att(); if (b != "") print b; b = "" }
            function att(x, y, t) { for (x = 2; x <= na; x++) for (y = x; y > 1 && a[y - 1] > a[y]; y--) { t = a[y]; a[y] = a[y - 1]; a[y - 1] = t }
                for (x = 1; x <= na; x++) b = b a[x] "\x1f"; na = 0 }
            /^[A-Za-z]/ { put() }
            lists != "" && /^ +attachment / { a[++na] = $0; next }
            { att() }
            lists != "" && / = \[.+\]$/ { i = index($0, "["); n = split(substr($0, i + 1, length($0) - i - 1), e, ", ")
                for (x = 2; x <= n; x++) for (y = x; y > 1 && e[y - 1] > e[y]; y--) { t = e[y]; e[y] = e[y - 1]; e[y - 1] = t }
                s = substr($0, 1, i); for (x = 1; x <= n; x++) s = s (x > 1 ? ", " : "") e[x]; $0 = s "]" }
            { b = b $0 "\x1f" }
            END { put() }' | sort
}
# The rows of a log, one data line's rows in a block headed by its line number: "N<TAB>row...", the
# row numbers, error numbers and positions masked. They stand under the column header (a run of no
# data line has none: the summary's underline is no header's).
log_rows() {
    awk '/^Line +Action/ {h = 1; next} h && /^====/ && !seen {f = seen = 1; next} /^\[[0-9]+\] total lines read/ {f = 0} !f {next}
        /^\([0-9]+\)/ {n = substr($0, 2, index($0, ")") - 2) + 0; sub(/^\([0-9]+\)/, "")}
        NF {print n "\t" $0}' "$1" |
        sed -E -e 's/\[[0-9]+\]/[n]/; s/\(Errno [0-9]+\)/(Errno n)/; s/(ERROR|WARNING) \([0-9]+\): \[[0-9]+, [0-9]+\]/\1 (n): [n, n]/'
}
# The summary rows of a log, "Name Action<TAB>successes<TAB>failures<TAB>errors" (a one-count row's
# failures "-", a row without errors "-").
summary_rows() {
    awk '/^Summary Report$/ {f = 1; next} f && / - (Successfully: |  +\tFailed: )/ {
            i = index($0, " - "); name = substr($0, 1, i - 1); gsub(/ +/, " ", name); rest = substr($0, i + 3)
            n = split(rest, w, /[][]/); s = "-"; fl = "-"; e = "-"
            if (rest ~ /^Successfully/) { s = w[2]; fl = w[4]; if (n > 5) e = w[6] } else fl = w[2]
            print name "\t" s "\t" fl "\t" e }' "$1"
}
# check_report ROW_WHAT LOG: the report of the run with refused lines, against the run without them
# (clean.log): each refused line has one row, a failure's, with its messages; the summary is that
# run's with one more failure a refused line, in every row of either run, a BOM counted once; the
# errors and warnings listed are numbered 1..n, n the totals the log ends with, the warnings those
# of that run.
check_report() {
    local what=$1 log=$2
    log_rows "$log" | awk -F'\t' -v bad="$BADLINES" -v what="$what" '
        index(bad, " " $1 " ") && $2 ~ /^ *\[n\]/ { rows[$1]++; text[$1] = $2 }
        END { n = split(bad, b, " ")
            for (i = 1; i <= n; i++) { l = b[i]
                if (rows[l] != 1) { printf "%s: refused line %d has %d rows\n", what, l, rows[l]; bad_ = 1; continue }
                t = text[l]; sub(/^ *\[n\] /, "", t)
                if (t !~ /FAIL|Failed|NOT FOUND|Error|errored/) { printf "%s: refused line %d: no failure in \"%s\"\n", what, l, t; bad_ = 1 }
                # "Already Attached": the object was found where the line puts it, no change
                u = t; gsub(/Already Attached|ALREADY ATTACHED/, "", u)
                if (u ~ /CREATED|UPDATED|ATTACHED|INSERTED|PASTED|RELEASED|ADDED|REVISED|REPLACED|DELETED|REMOVED|Attached|created|[^A-Z]OK/) {
                    printf "%s: refused line %d claims a change: \"%s\"\n", what, l, t; bad_ = 1 } }
            exit bad_ }' >&2 || { cat "$log" >&2; fail "$what: a refused line's row"; }
    summary_rows clean.log > clean.summary
    summary_rows "$log" > "$log.summary"
    # the BOMs a BVR update can count, one result each: the groups of lines of one parent in the file
    # without the refused lines, and the groups of the whole file that refused lines alone make (the
    # BOM such a group opens is not that of the lines around it)
    local refused parents=-1
    refused=$(wc -w <<<"$SKIP")
    if [ -n "$PARENT" ]; then
        parents=$(awk -F"${HEAD:1:1}" -v n="$PARENT" -v bad="$SKIP" 'FNR == 1 {next} {k = ""; for (i = 1; i <= n; i++) k = k FS $i}
            FILENAME == ARGV[1] {if (k != last) p++; last = k; next}
            k != group {if (alone) p++; alone = 1; group = k} !index(bad, " " FNR " ") {alone = 0}
            END {if (alone) p++; print p + 0}' clean.txt full.txt)
    fi
    awk -F'\t' -v refused="$refused" -v parents="$parents" -v what="$what" '
        # a row of one run that the other does not show counts 0 there
        function zero(v) { return v == "-" ? "-" : 0 }
        function compare(name, fs, ff, fe, cs, cf, ce) {
          # the tallies a refused line raises for its parent: a failed BVR update (in place of a
          # success: a parent counts once) and the bad parents and children; an existing relation
          # counts on its one-count row, the counter of its failure
          if (name ~ /^BVRs UPDATED/ || name ~ /^Bad /) {
              if (ff + 0 < cf + 0 || cs - fs > ff - cf) { printf "%s: summary row %s: %s/%s, clean run %s/%s\n", what, name, fs, ff, cs, cf; bad = 1 }
              if (name ~ /^BVRs UPDATED/) {
                  if (parents >= 0 && fs + ff > parents) {
                      printf "%s: summary row %s: %s/%s, clean run %s/%s: a parent counted twice (%d BOMs)\n", what, name, fs, ff, cs, cf, parents; bad = 1 }
                  tally += ff - cf }
              return }
          if (fs - cs != 0 || fe != ce) {
              printf "%s: summary row %s: %s/%s successes/errors, clean run %s/%s\n", what, name, fs, fe, cs, ce; bad = 1 }
          d = ff - cf; if (d < 0) { printf "%s: summary row %s counts fewer failures\n", what, name; bad = 1 } more += d }
        FILENAME == ARGV[1] { s[$1] = $2; f[$1] = $3; e[$1] = $4; next }
        { seen[$1] = 1
          if ($1 in s) compare($1, $2, $3, $4, s[$1], f[$1], e[$1])
          else compare($1, $2, $3, $4, zero($2), 0, zero($4)) }
        # each refused line counts one failure of its step; a variant option line, which has no row
        # of its own, counts its parent failed BVR update
        END { for (k in s) if (!(k in seen)) compare(k, zero(s[k]), 0, zero(e[k]), s[k], f[k], e[k])
            if (more > refused || more + tally < refused) { printf "%s: %d more failures (and %d failed BVR updates) than the clean run, %d refused lines\n", what, more, tally, refused; bad = 1 }
            exit bad }' clean.summary "$log.summary" >&2 || { cat "$log" >&2; fail "$what: the summary"; }
    local warnings
    warnings=$(awk '/^Finished with \[[0-9]+\] warnings/ {w = substr($3, 2)} END {print w + 0}' clean.log)
    awk -v what="$what" -v warnings="$warnings" '
        /^\tERROR \([0-9]+\)/ { k = substr($2, 2) + 0; if (k != last && k != last + 1) { printf "%s: error %d after error %d\n", what, k, last; bad = 1 } last = k }
        /^\tWARNING \([0-9]+\)/ { k = substr($2, 2) + 0; if (k != lastw + 1) { printf "%s: warning %d after warning %d\n", what, k, lastw; bad = 1 } lastw = k }
        /^Finished with \[[0-9]+\] error/ { fe = substr($3, 2) + 0 }
        /^Finished with \[[0-9]+\] warnings/ { fw = substr($3, 2) + 0 }
        END { if (fe != last + 0) { printf "%s: %d errors listed, the log ends with %d\n", what, last, fe; bad = 1 }
            if (fw != lastw + 0) { printf "%s: %d warnings listed, the log ends with %d\n", what, lastw, fw; bad = 1 }
            if (fw != warnings) { printf "%s: %d warnings, the clean run %d\n", what, fw, warnings; bad = 1 }
            exit bad }' "$log" >&2 || { cat "$log" >&2; fail "$what: the errors and warnings listed"; }
}
# The rows of a log as its DELIM copy (LOG's) holds them, "N<TAB>type<TAB>name<TAB>status<TAB>notes" (N the data
# line, the indent of a row left out): each line's first row, or with "all" every row.
delim_rows() {
    awk -v all="${2:-}" 'NR == 1 {FS = substr($0, 5, 1); next} $2 !~ /^[0-9]+$/ {next}
        $1 ~ /^\([0-9]+\)$/ {n = substr($1, 2, length($1) - 2) + 0; first = 1}
        first || all {t = $3; o = $4; sub(/^ +/, "", t); sub(/^ +/, "", o); print n "\t" t "\t" o "\t" $5 "\t" $6; first = 0}' \
        "${1%.log}_out.txt"
}
# The words of a row's object name ("BC2 / A": BC2 and A; the dots that indent a folder level left
# out) as awk functions: words(NAME, ARRAY) fills the array with them and returns their number.
AWK_WORDS='function words(name, w,   n, m, i, t) { sub(/^\.+/, "", name); n = split(name, t, /[ \/]+/); m = 0
    for (i = 1; i <= n; i++) if (t[i] ~ /[A-Za-z0-9]/) w[++m] = t[i]
    return m }'
# check_refused_names ROW_WHAT LOG: a refused line's row names an object of its own line: every word of
# its object name is one of the line's values (or of a value's levels, "Pa/Fe"); under REACHES, the
# words after the first may name another revision, one that the line's propagation reaches. A
# placeholder name ("<Import file>") is none of them.
check_refused_names() {
    local what=$1 log=$2
    delim_rows "$log" | awk -F'\t' -v bad="$BADLINES" -v what="$what" -v sep="${HEAD:1:1}" -v reaches="$REACHES" "$AWK_WORDS"'
        FILENAME == ARGV[1] { n = split($0, v, sep); for (i = 1; i <= n; i++) { m = words(v[i], w); for (j = 1; j <= m; j++) val[FNR, w[j]] = 1 }
            next }
        !index(bad, " " $1 " ") || $3 ~ /^<.*>$/ { next }
        { m = words($3, w)
          if (m == 0) { printf "%s: refused line %d: its row names no object\n", what, $1; wrong = 1 }
          else for (j = 1; j <= (reaches ? 1 : m); j++) if (!(($1, w[j]) in val)) {
              printf "%s: refused line %d: its row names \"%s\": \"%s\" is no value of the line\n", what, $1, $3, w[j]; wrong = 1 } }
        END { exit wrong }' "${log%.log}.txt" - >&2 || { cat "$log" >&2; fail "$what: a refused line's row names another line's objects"; }
}
# The parts of a row's status or notes as awk functions: parts(TEXT, ARRAY) fills the array with the
# texts between ", " (the error and warning numbers left out, other numbers masked "n") and returns
# their number.
AWK_PARTS='function parts(text, p,   n, i, m, t) { gsub(/ *\((Errno|Warning) [0-9]+\)/, "", text); gsub(/[0-9]+/, "n", text)
    n = split(text, t, /, /); m = 0
    for (i = 1; i <= n; i++) { sub(/^ +/, "", t[i]); sub(/ +$/, "", t[i]); if (t[i] != "") p[++m] = t[i] }
    return m }'
# The words of a row that tell no change, whatever their object, as the program's report names them:
# an object found, not found, existing or the same as the line before's, attached or consumed
# already, a step switched off or ignored, the revision an item row names and its sequence, the
# relation a line pastes or cuts by, the propagation path a line's values take. Any other word but a
# failure tells a change: a refused line's row may not keep it.
AWK_NO_CHANGE='function no_change(w,   u) { u = toupper(w)
    return u ~ /^(.+ )?FOUND!?$/ || u ~ /^(\[N\] )?(NO |DUPLICATE )?[A-Z .\/]*( NOT)? FOUND( \(.*\))?!?$/ ||
        u ~ /^FOUND [A-Z ]+$/ || u ~ /^FOUND \[N\] OBJECTS?$/ || u == "(CURRENT SEQID N)" || u ~ /^(.+ )?(EXISTS|EXISTING|ALREADY EXISTED|ALREADY ATT)$/ ||
        u ~ /^(.+ )?ALREADY (ATTACHED|CONSUMED|CLASSIFIED|EXISTS)$/ || u ~ /^SAME [A-Z \/]+$/ ||
        u ~ /^\(?(.+ )?IS OFF[!)]*$/ || u ~ /^IGNORE( .*)?$/ || w ~ /^[A-Za-z_]+ \((PASTE|CUT)\)$/ ||
        w ~ /^[A-Za-z_]+(:[A-Z_]+=[A-Za-z_]+)?(\.[A-Za-z_]+(:[A-Z_]+=[A-Za-z_]+)?)+$/ || w ~ /^REV '\''[^'\'']*'\''$/ || u == "LATEST REV" }'
# The summary rows that may count a failure word (a status part holding "FAIL", "Failed", "Error"
# or "errored"), as awk functions: step_of(WORD) reads the step the word says failed, "VERB:OBJECT"
# ("UPDATE:REV"; the object left empty where the word names none), or "" for a word of no step this
# check knows; counted_in(STEP, NAME) tells whether the summary row NAME ("Items CREATED") counts it.
# The occurrence an added child line fails to make is a created one; a variant option line that
# fails, its parent's view revision's update; a failed update of a relation that exists counts as
# existing; an attach is counted as pasted too; a bad parent or child is counted besides its failure.
AWK_COUNTED='function step_of(w,   u, verb) { u = toupper(w)
        if (u ~ /^ERROR COPYING ITEM!?$/) return "CREATE:ITEM"
        if (u == "ADD OCCURRENCE FAILED") return "CREATE:OCCURRENCE"
        if (u ~ /^ERROR SETTING L OPTION /) return "UPDATE:BVR"
        if (u ~ /^FAILED (CREATE|UPDATE) [A-Z ]+$/) { sub(/^FAILED /, "", u); verb = u; sub(/ .*$/, "", verb); sub(/^[A-Z]+ /, "", u)
            return verb ":" u }
        if (u !~ /^(N )?([A-Z .\/]+ )?(CREATE|UPDATES?|INSERT|ATTACH|DELETE|PASTE|REVISE) FAILED$/) return ""
        sub(/^N /, "", u); sub(/ FAILED$/, "", u); verb = u; sub(/^.* /, "", verb); sub(/S$/, "", verb)
        if (!sub(/ [A-Z]+$/, "", u)) u = ""
        return verb ":" u }
    function counted_in(step, name,   verb, obj) { name = toupper(name); sub(/ +$/, "", name); verb = step; sub(/:.*$/, "", verb); obj = step; sub(/^[A-Z]+:/, "", obj)
        if (name ~ /^BAD /) return 0
        if (obj ~ /RELATION$/) return name == "RELATIONS EXISTING"
        if (verb == "ATTACH" && name ~ / PASTED$/) return 1
        if (index(name, " " verb) == 0) return 0
        if (obj == "") return 1
        if (obj ~ /OCCURRENCE$/) return name ~ /^(OCCS|BVRS) /
        if (obj == "BVR") return name ~ /^BVRS /
        if (obj ~ /AKAX REV$/) return name ~ /^IDENTIFIER REVS /
        if (obj ~ /REV$/) return name ~ /REVS /
        if (obj ~ /TXO$/) return name ~ /^VEXORINTXO /
        if (obj ~ /ITEM$/) return name ~ /^ITEMS /
        if (obj ~ /^EFF/) return name ~ /^OCC EFF /
        if (obj ~ /OPTRULE$/) return name ~ /^L OPTRULES /
        if (obj == "PRPG") return name ~ /^PROPAGATION OBJS /
        gsub(/ /, "", obj); gsub(/ /, "", name); return index(name, substr(obj, 1, 4)) == 1 }'
# check_claims ROW_WHAT LOG: a refused line's row keeps, besides its failures, only words that tell
# no change (AWK_NO_CHANGE) and that its own line writes, corrected, on the site it meets (a fresh
# site and the lines before it that stand): every part of its status and notes is a failure or one of
# those ("NOT FOUND" alone, a key refused before its search, may stand). Each failure is one that the
# run counts: the summary's failures of a row that counts it, above those of the run without the
# refused lines, one for each failure word.
check_claims() {
    local what=$1 log=$2 l n
    : > claims.written
    for l in $BADLINES; do
        # the lines before it that stand, then the line itself with its value
        awk -v l="$l" -v bad="$SKIP" 'NR < l && !index(bad, " " NR " ")' full.txt > "claim_$l.txt"
        fresh_site "claim_$l"
        sed -n "${l}p" fixed.txt >> "claim_$l.txt"
        n=$(wc -l < "claim_$l.txt")
        run "claim_$l.txt"
        delim_rows "claim_$l.log" all | awk -F'\t' -v n="$n" -v l="$l" -v OFS='\t' '$1 == n {$1 = l; print}' > "claim_$l.rows"
        [ -s "claim_$l.rows" ] || { cat "claim_$l.log" >&2; fail "$what: no row of line $l in its own run"; }
        cat "claim_$l.rows" >> claims.written
        rm -rf "$DIR/site_claim_$l"
    done
    export QV_DATA="$DIR/site_full"
    summary_rows clean.log > claims.clean_summary
    summary_rows "$log" > claims.summary
    delim_rows "$log" | awk -F'\t' -v bad="$BADLINES" -v what="$what" "$AWK_PARTS$AWK_NO_CHANGE$AWK_COUNTED"'
        function failure(part) { return part ~ /FAIL|Failed|Error|errored/ }
        # an object whose update the refusal undid is only found: "PROCESS FOUND" where the corrected
        # line writes "PROCESS UPDATED"
        function undone_update(part,   u) { if (part !~ / FOUND$/) return 0
            u = substr(part, 1, length(part) - 5) "UPDATED"; return ($1, u) in written }
        # a failure is counted in the first row that counts it and has a failure left; the words that
        # name their object take theirs before those that do not
        function count(k,   r) { for (r = 1; r <= nrows; r++) if (left[r] > 0 && counted_in(step[k], row[r])) { left[r]--; return 1 }
            printf "%s: refused line %d: \"%s\", a failure the summary does not count (more failures than the run without the refused lines: %s)\n", what, fline[k], fword[k], surplus()
            return 0 }
        function surplus(   r, s) { for (r = 1; r <= nrows; r++) if (more[r] > 0) s = s " " row[r] " " more[r]; return s == "" ? "none" : substr(s, 2) }
        FILENAME == ARGV[1] { for (c = 4; c <= 5; c++) { m = parts($c, q); for (i = 1; i <= m; i++) written[$1, q[i]] = 1 } next }
        FILENAME == ARGV[2] { failed[$1] = $3; next }
        FILENAME == ARGV[3] { row[++nrows] = $1; more[nrows] = left[nrows] = $3 - failed[$1]; next }
        !index(bad, " " $1 " ") { next }
        # (the child a line adds: "ADD OCCURRENCE, Failed", one failure)
        { for (c = 4; c <= 5; c++) { t = $c; gsub(/ADD OCCURRENCE, +Failed/, "ADD OCCURRENCE Failed", t); m = parts(t, p)
            # (a note that the failure had errors, "ATTR Errors", is that failure'"'"'s)
            for (i = 1; i <= m; i++) if (c == 5 && p[i] ~ /^[A-Z]+ Errors$/ && failure($4)) continue
            else if (failure(p[i])) { fline[++nf] = $1; fword[nf] = p[i]; step[nf] = step_of(p[i])
                if (step[nf] == "") { printf "%s: refused line %d: \"%s\", a failure of no step this check knows\n", what, $1, p[i]; wrong = 1 } }
            else if (!no_change(p[i]) || (!(($1, p[i]) in written) && p[i] != "NOT FOUND" && !undone_update(p[i]))) {
                printf "%s: refused line %d keeps \"%s\", a word of a change or one its line does not write: \"%s\" \"%s\"\n", what, $1, p[i], $4, $5; wrong = 1 } } }
        END { for (k = 1; k <= nf; k++) if (step[k] !~ /:$/ && step[k] != "" && !count(k)) wrong = 1
            for (k = 1; k <= nf; k++) if (step[k] ~ /:$/ && !count(k)) wrong = 1
            exit wrong }' claims.written claims.clean_summary claims.summary - >&2 ||
        { cat "$log" claims.written >&2; fail "$what: a refused line's row claims what its line does not"; }
}
# check_first_row ROW_WHAT: the first data line, when refused, meets the site that it meets in the run
# of the corrected file (fixed.log): its row names an object that one of the line's rows there names
# (or, where none does, a row there showing no name, any of them) and claims no
# state that that row lacks: every part of its status but the failure (its step failed, "NOT FOUND")
# is one of that row's.
check_first_row() {
    local what=$1
    [[ $BADLINES == *" 2 "* ]] || return 0
    delim_rows fixed.log all > fixed.first
    delim_rows full.log | awk -F'\t' -v what="$what" "$AWK_WORDS"'
        function parts(status, p,   n, i, m, t) { n = split(status, t, /,/); m = 0
            for (i = 1; i <= n; i++) { sub(/^ +/, "", t[i]); sub(/ +$/, "", t[i]); if (t[i] != "") p[++m] = t[i] }
            return m }
        function failure(part) { return part ~ /FAIL|Failed|Error|errored/ || part == "NOT FOUND" }
        FILENAME == ARGV[1] { if ($1 == 2) { k++; name[k] = $3; status[k] = $4 } next }
        $1 == 2 { refused = $0; rname = $3; rstatus = $4 }
        END { nw = words(rname, w)
            for (r = 1; r <= k; r++) { delete has; m = words(name[r], x); for (i = 1; i <= m; i++) has[x[i]] = 1
                named[r] = 1; for (i = 1; i <= nw; i++) if (!(w[i] in has)) named[r] = 0
                if (named[r]) any = 1 }
            np = parts(rstatus, p)
            for (r = 1; r <= k && !ok; r++) { if (any && !named[r]) continue
                delete in_row; m = parts(status[r], q); for (i = 1; i <= m; i++) in_row[q[i]] = 1
                ok = 1; for (i = 1; i <= np; i++) if (!failure(p[i]) && !(p[i] in in_row)) ok = 0 }
            if (!ok) { printf "%s: the refused first line'"'"'s row \"%s\" against its rows in the corrected run:\n", what, refused
                for (r = 1; r <= k; r++) print "  " name[r] ": " status[r]; exit 1 } }' fixed.first - >&2 ||
        { cat full.log >&2; fail "$what: the refused first line's row claims what its line does not"; }
}
# check_copies ROW_WHAT LOG: the CSV and DELIM copies of a log hold its rows and its errors, numbered
# as it numbers them.
check_copies() {
    local what=$1 log=$2 base=${2%.log}
    [ -f "${base}_out.csv" ] && [ -f "${base}_out.txt" ] || fail "$what: no CSV or DELIM copy of $log"
    # the data lines' first rows, then the errors: their numbers (CSV) or their whole text (DELIM)
    awk '/^\([0-9]+\)\[/ {n++} /^\tERROR \(/ {sub(/^\t/, ""); e = e $0 "\n"} END {printf "%d rows\n%s", n, e}' "$log" > "$base.copied"
    # (the copy's separator follows its first column's name)
    awk 'NR == 1 {sep = substr($0, 5, 1); next} index($0, sep) == 7 && /^\([0-9]+\)/ {n++}
        index($0, sep sep sep sep sep sep "ERROR (") == 1 {e = e substr($0, 7) "\n"} END {printf "%d rows\n%s", n, e}' "${base}_out.txt" > "$base.delim"
    diff -u "$base.copied" "$base.delim" >&2 || fail "$what: the DELIM copy's rows or errors are not the log's"
    awk '/^\([0-9]+\)\[/ {n++} /^\tERROR \(/ {e = e substr($2, 2) + 0 "\n"} END {printf "%d rows\n%s", n, e}' "$log" > "$base.copied"
    awk '/^"\([0-9]+\)",/ {n++} /^,,,.*,ERROR [0-9]+,/ {match($0, /,ERROR [0-9]+,/); e = e substr($0, RSTART + 7, RLENGTH - 8) + 0 "\n"}
        END {printf "%d rows\n%s", n, e}' \
        "${base}_out.csv" > "$base.csv_errors"
    diff -u "$base.copied" "$base.csv_errors" >&2 || fail "$what: the CSV copy's rows or errors are not numbered as the log's"
}
# The rows and messages of a validation report, or of the rows part of a log, as log_rows reads them.
report_rows() {
    # no row at all is an answer (grep's 1), a file that cannot be read is not
    grep -E $'^\([0-9]+\)\[[0-9]+\] |^ +\[[0-9]+\] |^\t(ERROR|WARNING) ' "$1" || [ $? -eq 1 ]
}
# A fresh site of the row's site file, readied by its PREP, for a run named by the first argument.
fresh_site() {
    export QV_DATA="$DIR/site_$1"
    make_site --site-file "$SITE"
    "$PREP"
}
# run FILE: the data file on the current site, with the row's options; it must end well.
run() {
    run_upload -i="$1" -cfg=run.cfg "${ARGS[@]}"
    expect_rc 0
}
# Draws the files of a row from a seed: full.txt (the lines drawn), clean.txt (without the refused
# lines), fixed.txt (all of them with their values), expected.rep (the refused lines) and
# expected_fixed.txt (those with their values); BADLINES lists the refused lines' numbers.
draw() {
    local i j t=0 last=-1 after=0 line inner good bad bads order=() keys=() values others=() a=-1 b c mid=$(((LINES + 1) / 2)) keep
    RANDOM=$1
    BADLINES=" " FOLLOWERS=" " SKIP=" "
    # each template's order and the objects it names (see KEY)
    for ((i = 0; i < ${#TPL[@]}; i++)); do
        IFS="${HEAD:1:1}" read -r -a values <<<"${TPL[i]}"
        order[i]=$i keys[i]=${values[KEY - 1]:-}
        keys[i]=${keys[i]%%/*}
    done
    for ((i = ${#TPL[@]} - 1; i > 0 && !ORDERED; i--)); do
        j=$((RANDOM % (i + 1)))
        t=${order[i]} order[i]=${order[j]} order[j]=$t
    done
    # the middle line's neighbours: the first a template of the first object (in the drawn order) that
    # another template names again under ONCE, the middle line's one of another object
    keep=$GOODAT
    if [ -z "$ORDERED" ]; then
        for t in "${order[@]}"; do
            [ -n "${keys[t]}" ] || continue
            c=-1 others=()
            for i in "${order[@]}"; do
                if [ "${keys[i]}" != "${keys[t]}" ]; then others+=("$i")
                elif [ "$i" != "$t" ] && [ "$c" = -1 ]; then c=$i; fi
            done
            [ ${#others[@]} -gt 0 ] && { [ -z "$ONCE" ] || [ "$c" != -1 ]; } || continue
            a=$t b=${others[RANDOM % ${#others[@]}]}
            [ -n "$ONCE" ] || c=$a
            [ -z "$APART" ] || c=$b
            break
        done
        [ "$a" != -1 ] || fail "row $row: no template names the objects of another again"
        keep=" $((mid - 1)) $((mid + 1)) "
        if [ -n "$ONCE" ]; then
            # those three in their places, the others in their drawn order around them
            others=()
            for t in "${order[@]}"; do [ "$t" = "$a" ] || [ "$t" = "$b" ] || [ "$t" = "$c" ] || others+=("$t"); done
            order=("${others[@]:0:mid-2}" "$a" "$b" "$c" "${others[@]:mid-2}")
        fi
    fi
    keep="$keep$FAILAT"
    for f in full.txt clean.txt fixed.txt expected.rep expected_fixed.txt fails.rep; do echo "$HEAD" > "$f"; done
    for ((i = 1; i <= LINES; i++)); do
        # often the object of the line before, else any template
        if [ -n "$ONCE$ORDERED" ]; then
            t=${order[i - 1]}
        elif [ $i -eq $((mid - 1)) ]; then
            t=$a
        elif [ $i -eq $mid ]; then
            t=$b
        elif [ $i -eq $((mid + 1)) ]; then
            t=$c
        elif [ $i -eq 1 ] || [ -n "$ANY" ] || [ $((RANDOM % 3)) -eq 0 ]; then
            t=$((RANDOM % ${#TPL[@]}))
        fi
        if [ -n "$APART" ] && [ "$after" = 1 ] && [ "$last" != -1 ] && [ "${keys[t]}" = "${keys[last]}" ]; then
            others=()
            for j in "${!TPL[@]}"; do [ "${keys[j]}" = "${keys[last]}" ] || others+=("$j"); done
            t=${others[RANDOM % ${#others[@]}]}
        fi
        after=0
        line=${TPL[$t]}
        inner=${line#*\{}
        inner=${inner%%\}*}
        good=${inner%%^*}
        if [ "$good" = "$inner" ]; then bads=("${BAD[@]}"); else IFS=^ read -r -a bads <<<"${inner#*^}"; fi
        bad=${bads[$((RANDOM % ${#bads[@]}))]}
        line=${line/\{*\}/@}
        echo "${line/@/$good}" >> fixed.txt
        if [[ $keep != *" $i "* ]] && { [ -z "$SAMEKEPT" ] || [ "$t" != "$last" ]; } &&
            { [ "$SAMEKEPT" != key ] || [ "$last" = -1 ] || [ "${keys[t]}" != "${keys[last]}" ]; } &&
            if [ -n "$BADAT" ]; then [[ $BADAT == *" $i "* ]] || [ $((RANDOM % 4)) -eq 0 ]
            else [ $i -eq 1 ] || [ $i -eq $mid ] || [ $i -eq $LINES ] || [ $((RANDOM % 4)) -eq 0 ]; fi; then
            BADLINES="$BADLINES$((i + 1)) " after=1
            echo "${line/@/$bad}" >> full.txt
            echo "${line/@/$bad}" >> expected.rep
            echo "${line/@/$good}" >> expected_fixed.txt
        else
            echo "${line/@/$good}" >> full.txt
            echo "${line/@/$good}" >> clean.txt
            last=$t
            if [[ $FAILAT == *" $i "* ]]; then echo "${line/@/$good}" | tee -a expected.rep expected_fixed.txt >> fails.rep; fi
        fi
    done
    SKIP=$BADLINES
}
# thing_names FILE: "N<TAB>NAME" for each data line N of the file (its line number) and each thing it
# names by THINGS: the values of a column, or of columns joined by "/", and every first part of one
# that is a path. An empty value names nothing.
thing_names() {
    awk -F"${HEAD:1:1}" -v cols="${THINGS:-$KEY $KEY/$((KEY + 1))}" 'FNR > 1 { n = split(cols, s, " ")
        for (i = 1; i <= n; i++) { m = split(s[i], c, "/"); v = ""; named = 1
            for (j = 1; j <= m; j++) { if ($(c[j]) == "") named = 0; v = v (j > 1 ? "/" : "") $(c[j]) }
            if (!named) continue
            k = split(v, p, "/"); w = ""
            for (j = 1; j <= k; j++) { w = w (j > 1 ? "/" : "") p[j]; if (!seen[FNR, w]++) print FNR "\t" w } } }' "$1"
}
# made_names BEFORE AFTER: the names of the objects of the dump AFTER (qvsite dump, uids as stored)
# that the dump BEFORE lacks, as a line names them: an item by its id (and its views by it), a
# revision and a view revision "ITEM/REV", an identifier by its id and its revision "ID/REV", a RUX
# gauge by its number, a project by its id, a folder by its path (each last part of it: "Fa", "Pa/Fa",
# up to the site's root), anything else by its object name. Masters carry no name of their own.
made_names() {
    awk 'function text(v) { return v ~ /^".*"$/ ? substr(v, 2, length(v) - 2) : "" }
        function ref(v) { return v ~ /^[0-9A-Za-z]+ [A-Za-z_]+ "/ ? substr(v, 1, index(v, " ") - 1) : "" }
        function item(u) { return text(a[u, "item_id"]) }
        function rev(u) { return item(ref(a[u, "items_tag"])) "/" text(a[u, "item_revision_id"]) }
        function put(name) { if (name != "" && name !~ /^\// && name !~ /\/$/) print name }
        FILENAME == ARGV[1] { if (/^[A-Za-z]/) old[$2] = 1; next }
        /^[A-Za-z]/ { u = $2; cls[u] = $1; all[++n] = u; next }
        { t = $0; sub(/^ +/, "", t); i = index(t, " = "); if (!i) next
          k = substr(t, 1, i - 1); v = substr(t, i + 3); a[u, k] = v
          # a folder is the parent of the folders it holds
          if (k == "contents" && cls[u] == "Folder")
              while (match(v, /[0-9A-Za-z]+ Folder "/)) { up[substr(v, RSTART, index(substr(v, RSTART), " ") - 1)] = u; v = substr(v, RSTART + RLENGTH) } }
        END { for (j = 1; j <= n; j++) { u = all[j]; if (u in old) continue
                if ((u, "item_id") in a) put(item(u))
                else if ((u, "item_revision_id") in a && (u, "items_tag") in a) put(rev(u))
                else if (cls[u] ~ /Master$/) continue
                else if ((u, "altid") in a) put(text(a[ref(a[u, "altid"]), "idfr_id"]) "/" text(a[u, "idfr_id"]))
                else if ((u, "idfr_id") in a) put(text(a[u, "idfr_id"]))
                else if ((u, "bom_view") in a && (u, "revision") in a) put(rev(ref(a[u, "revision"])))
                else if ((u, "item") in a) put(item(ref(a[u, "item"])))
                else if ((u, "gauge_no") in a) put(a[u, "gauge_no"])
                else if ((u, "project_id") in a) put(text(a[u, "project_id"]))
                else if (cls[u] == "Folder") { p = ""; for (f = u; f != "" && d < 20; f = up[f]) { p = text(a[f, "object_name"]) (p == "" ? "" : "/" p); put(p); d++ } d = 0 }
                else put(text(a[u, "object_name"])) } }' "$1" "$2"
}
# expect_followers: the lines that are to follow a refused line into the repeat file, decided from
# the site: FOLLOWERS (their numbers) and FOLLOWS ("LINE:REFUSED" pairs). For each refused line in
# turn (one that follows an earlier one aside), the site it meets (a fresh one, site_follow_base, on
# which the lines before it that stand have run) takes the line alone with its value; a later line that does not
# follow yet follows it when a thing it names (THINGS) is one that run made. A line that names none
# of the refused line's things cannot follow it: no run then.
expect_followers() {
    local r l cand
    FOLLOWERS=" " FOLLOWS=" "
    thing_names full.txt > things.full
    thing_names fixed.txt > things.fixed
    rm -f follow_pre.txt
    for r in $BADLINES; do
        [[ $FOLLOWERS != *" $r "* ]] || continue
        cand=$(awk -F'\t' -v r="$r" -v fol="$FOLLOWERS" 'FILENAME == ARGV[1] { if ($1 == r) mine[$2] = 1; next }
            $1 > r && !index(fol, " " $1 " ") && ($2 in mine) && !seen[$1]++ { printf "%d ", $1 }' things.fixed things.full)
        [ -n "$cand" ] || continue
        # the site the line meets: one site for the lines of one stretch of refused lines
        awk -v r="$r" -v skip="$BADLINES$FOLLOWERS" 'FNR == 1 || (FNR < r && !index(skip, " " FNR " "))' full.txt > follow_pre_next.txt
        if [ ! -f follow_pre.txt ] || ! cmp -s follow_pre_next.txt follow_pre.txt; then
            rm -rf "$DIR/site_follow_pre"
            cp -a "$DIR/site_follow_base" "$DIR/site_follow_pre"
            export QV_DATA="$DIR/site_follow_pre"
            cp follow_pre_next.txt "follow_pre_$r.txt"
            [ "$(wc -l < follow_pre_next.txt)" = 1 ] || run "follow_pre_$r.txt"
            dump RUX_object > follow_pre.dump
            mv follow_pre_next.txt follow_pre.txt
        fi
        rm -rf "$DIR/site_follow_made"
        cp -a "$DIR/site_follow_pre" "$DIR/site_follow_made"
        export QV_DATA="$DIR/site_follow_made"
        { echo "$HEAD"; sed -n "${r}p" fixed.txt; } > "follow_made_$r.txt"
        run "follow_made_$r.txt"
        dump RUX_object > follow_made.dump
        made_names follow_pre.dump follow_made.dump > "follow_made_$r.names"
        for l in $cand; do
            if awk -F'\t' -v l="$l" 'FILENAME == ARGV[1] { made[$0] = 1; next } $1 == l && ($2 in made) { f = 1 } END { exit !f }' \
                "follow_made_$r.names" things.full; then
                FOLLOWERS="$FOLLOWERS$l " FOLLOWS="$FOLLOWS$l:$r "
            fi
        done
    done
    rm -rf "$DIR/site_follow_base" "$DIR/site_follow_pre" "$DIR/site_follow_made"
    export QV_DATA="$DIR/site_full"
}
# follow_refused ROW_WHAT: the lines of the run of full.txt that followed a refused line into the
# repeat file as a line of its thing are those expect_followers finds (a line drawn refused among them
# too: its value is not read), and each of them says so in a row ("SAME BAD ...", "SAME
# PROCESS/REV", "SAME WORKAREA/REV", "SAME DATASET", the item gone: "NO ITEM FOR THIS REV!", a
# folder that could not be made: "FOLDER CREATE FAILED", "FOLDER CREATE Failed") or its error does
# ("SAME BAD ...", a dataset's "Bad Dataset", a form's "... a line before it failed!", "an earlier
# line of it failed!"); no other line went there but the refused ones and those that fail in every
# run, and no refused one tells a follower's error. BADLINES keeps the refused others, SKIP lists
# both; clean.txt, expected.rep and expected_fixed.txt are drawn again without them and with them.
follow_refused() {
    local what=$1 l f
    expect_followers
    log_rows full.log | awk -F'\t' -v failat="$FAILAT" -v bad="$BADLINES" -v fol="$FOLLOWERS" -v follows="$FOLLOWS" -v what="$what" '
        FILENAME == ARGV[1] { if (FNR > 1) rep[FNR - 1] = $0; nrep = FNR - 1; next }
        FILENAME == ARGV[2] { if (FNR > 1 && k < nrep && $0 == rep[k + 1]) { k++; inrep[FNR] = 1 } last = FNR; next }
        FILENAME == ARGV[3] { if ($0 ~ /^\tERROR \([0-9]+\): \[[0-9]+, [0-9]+\] (SAME BAD |Bad Dataset$|.* a line before it failed!$)/) {
                l = $0; sub(/^\tERROR \([0-9]+\): \[/, "", l); said[l + 0] = 1 } next }
        { t = substr($0, length($1) + 2); rows[$1] = rows[$1] == "" ? t : rows[$1] " | " t }
        END { n = split(follows, p, " "); for (i = 1; i <= n; i++) { split(p[i], q, ":"); of[q[1]] = q[2] }
            for (l = 2; l <= last; l++) {
                if (index(fol, " " l " ")) {
                    if (!inrep[l]) {
                        printf "%s: line %d names a thing that refused line %d alone makes on the site it meets, but did not follow it into the repeat file: \"%s\"\n", what, l, of[l], rows[l] > "/dev/stderr"; wrong = 1 }
                    else if (!((l in said) || rows[l] ~ /SAME BAD|SAME PROCESS\/REV|SAME WORKAREA\/REV|SAME DATASET|NO ITEM FOR THIS REV!|an earlier line of it failed!|FOLDER CREATE FAILED|FOLDER CREATE Failed/)) {
                        printf "%s: line %d followed refused line %d into the repeat file, its rows do not say so: \"%s\"\n", what, l, of[l], rows[l] > "/dev/stderr"; wrong = 1 } }
                else if (index(bad, " " l " ")) {
                    if (l in said) { printf "%s: refused line %d tells a follower'"'"'s error, it names no thing a refused line before it was to make: \"%s\"\n", what, l, rows[l] > "/dev/stderr"; wrong = 1 } }
                else if (inrep[l] && !index(failat, " " (l - 1) " ")) {
                    printf "%s: line %d went to the repeat file, neither refused nor a line of a thing a refused line before it alone makes: \"%s\"\n", what, l, rows[l] > "/dev/stderr"; wrong = 1 } }
            exit wrong }' full.rep full.txt full.log - || { cat full.txt full.log >&2; fail "$what: the lines that followed a refused one into the repeat file"; }
    [ "$FOLLOWERS" != " " ] || return 0
    BADLINES=" $(for l in $BADLINES; do [[ $FOLLOWERS == *" $l "* ]] || printf '%d ' "$l"; done)"
    SKIP=" $(tr ' ' '\n' <<<"$BADLINES$FOLLOWERS" | awk 'NF' | sort -n | paste -sd' ' -) "
    for f in clean.txt expected.rep expected_fixed.txt; do echo "$HEAD" > "$f"; done
    for ((l = 2; l <= LINES + 1; l++)); do
        if [[ $SKIP == *" $l "* ]] || [[ $FAILAT == *" $((l - 1)) "* ]]; then
            sed -n "${l}p" full.txt >> expected.rep
            sed -n "${l}p" fixed.txt >> expected_fixed.txt
        fi
        [[ $SKIP == *" $l "* ]] || sed -n "${l}p" full.txt >> clean.txt
    done
}
# rerun_text first|second: the site text (site_text) of a file's first run as its second run leaves
# it, or that of the second, but for the row's RERUN: what every run makes again (each occurrence
# twice), or with what every run redoes masked on both.
rerun_text() {
    case "$1.$RERUN" in
    *.) cat ;;
    first.occurrences) awk '{print} /^PSOccurrence / {print}' | sort ;;
    second.occurrences) cat ;;
    *.files) awk '!/^OrdaFile /' | sed -E 's/  ref_(names|types|objects) = \[[^]]*\]/  ref_\1 = <refs>/g' ;;
    *) fail "no such RERUN: $RERUN" ;;
    esac
}
# fails_only NAME: the run of NAME.txt left no repeat file, or one of the lines that always fail
# (FAILAT) alone.
fails_only() {
    if [ -z "$FAILAT" ]; then [ ! -f "$1.rep" ] || { cat "$1.log" >&2; return 1; }
    else diff -u fails.rep "$1.rep" >&2 || { cat "$1.log" >&2; return 1; }; fi
}
# check_row ROW SEED: the row's checks on the files of that seed; a failure says the seed and row.
check_row() {
    local row=$1 seed=$2 what="row $1, seed $2"
    row_defaults
    "row_$row"
    DIR="$WORK/$row.$seed"
    mkdir -p "$DIR/in"
    cd "$DIR"
    echo hello > in/a.txt
    echo bye > in/b.txt
    printf '%sLOG FILE FORMATS = CSV,DELIM\n' "$CFG" > run.cfg
    draw "$seed"
    # the whole file (its fresh site kept aside for the check of the lines that follow a refused one)
    fresh_site full
    cp -a "$DIR/site_full" "$DIR/site_follow_base"
    run full.txt
    site_text > full.site
    [ -f full.rep ] || { cat full.log >&2; fail "$what: no repeat file"; }
    follow_refused "$what"
    # the file without its refused lines, on a site of its own
    fresh_site clean
    run clean.txt
    site_text > clean.site
    log_rows clean.log > clean.rows
    export QV_DATA="$DIR/site_full"
    diff -u clean.site full.site >&2 || { cat full.txt full.log >&2; fail "$what: the refused lines changed the site"; }
    diff -u expected.rep full.rep >&2 || { cat full.log >&2; fail "$what: the repeat file is not the refused lines"; }
    # the other lines' rows, their line numbers those of the file without the refused lines
    log_rows full.log | awk -F'\t' -v bad="$SKIP" '
        index(bad, " " $1 " ") == 0 { if ($1 != last) { last = $1; n = $1; for (b = 2; b < last; b++) if (index(bad, " " b " ")) n-- }
            sub(/^[^\t]*/, n); print }' > full.rows
    diff -u <(awk -F'\t' '{gsub(/ +/, " "); print}' clean.rows) <(awk -F'\t' '{gsub(/ +/, " "); print}' full.rows) >&2 ||
        { cat full.txt >&2; fail "$what: the other lines' rows differ from the run without the refused lines"; }
    check_report "$what" full.log
    check_copies "$what" full.log
    check_refused_names "$what" full.log
    check_claims "$what" full.log
    # the whole file once more on (a copy of) the site it left: every object found, none made twice;
    # not so where lines followed a refused one into the repeat file: the things they repeat, which
    # the refused lines were to make, may stand now (a later line made them), so that they do their
    # own work this time
    if [ "$FOLLOWERS" = " " ]; then
        cp -a "$DIR/site_full" "$DIR/site_rerun"
        export QV_DATA="$DIR/site_rerun"
        cp full.txt rerun.txt
        run rerun.txt
        site_text > rerun.site
        rerun_text first < clean.site > rerun.expected
        rerun_text second < rerun.site > rerun.found
        diff -u rerun.expected rerun.found >&2 || { cat rerun.log >&2; fail "$what: the file run again changed the site"; }
        export QV_DATA="$DIR/site_full"
    fi
    # under validation (one seed a row, the rows taking the seeds in turn), the field report's rows
    # are the log's, under one header
    local seeds=($SEEDS) k
    for k in "${!ROWS[@]}"; do [ "${ROWS[k]}" != "$row" ] || break; done
    if [ "$seed" = "${seeds[k % ${#seeds[@]}]}" ]; then
        fresh_site valid
        cp full.txt valid.txt
        run_upload -i=valid.txt -cfg=run.cfg "${ARGS[@]}" -validation=1000
        expect_rc 0
        check_report "$what, validation" valid.log
        report_rows valid_field_report.txt > valid.report
        report_rows valid.log > valid.logrows
        diff -u valid.logrows valid.report >&2 || fail "$what: the validation report's rows are not the log's"
        local headers
        headers=$(grep -c '^Line *Action' valid_field_report.txt || true)
        [ "$headers" = 1 ] || { cat valid_field_report.txt >&2; fail "$what: $headers column headers in the validation report"; }
    fi
    [ -z "$NOREDO" ] || { cd "$WORK"; return; }
    # the corrected repeat file on that site, against the corrected whole file on a fresh one
    cp expected_fixed.txt rep_fixed.txt
    run rep_fixed.txt
    fails_only rep_fixed || fail "$what: the corrected repeat file failed"
    site_text lists > rep_fixed.site
    fresh_site fixed
    run fixed.txt
    fails_only fixed || fail "$what: the corrected whole file failed"
    site_text lists > fixed.site
    diff -u fixed.site rep_fixed.site >&2 || fail "$what: the corrected repeat file left another site than the corrected file"
    check_first_row "$what"
    cd "$WORK"
}

FAILED=""
for row in ${REFUSED_RANDOM_ROWS:-${ROWS[*]}}; do
    # The seeds of a row run side by side, each in a folder of its own, its messages kept apart and
    # shown after it ends. A failure ends this row and seed's run, not the others: its subshell is
    # the one told to exit. It runs apart and is waited for, so that an error in it still ends it
    # (not so in an "||").
    pids=()
    for seed in $SEEDS; do
        ( E2E_PID=$BASHPID; trap 'exit 1' USR1; check_row "$row" "$seed" ) 2>"$WORK/$row.$seed.err" &
        pids+=($!)
    done
    k=0
    for seed in $SEEDS; do
        rc=0
        wait "${pids[k]}" || rc=$?
        cat "$WORK/$row.$seed.err" >&2
        rm -f "$WORK/$row.$seed.err"
        [ "$rc" = 0 ] || { FAILED="$FAILED $row/$seed"; echo "FAILED: row $row, seed $seed" >&2; }
        k=$((k + 1))
    done
done
[ -z "$FAILED" ] || fail "rows that failed:$FAILED"
echo PASS
