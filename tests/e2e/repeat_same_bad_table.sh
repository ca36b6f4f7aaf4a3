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
# A row may spoil another line than the first (AT), name the lines that go to the repeat file (REPS:
# the failed line and the later lines of its thing, the others run as in the file without it) and
# run the spoiled file also as chains of batches of the sizes in CHAINS (each batch its own repeat
# file, their lines corrected together).
# SAME_BAD_ROWS narrows a run down to some rows, SAME_BAD_WAYS to one way of spoiling (refused, failed).
set -euo pipefail
E2E_TAG=repeat_same_bad_table
source "$(dirname "$0")/e2e_common.bash"
L300=$(printf 'N%.0s' $(seq 300)) # a name too long for any name column
L241=$(printf 'D%.0s' $(seq 241)) # a description too long for a manufacturing object or a dataset
WAYS=${SAME_BAD_WAYS:-refused failed}

cat > site.json <<'JSON'
{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view"},
 "classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]},
  {"name": "Project", "attributes": [{"name": "pj_whole", "type": "int"}]},
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "GenericForm", "attributes": [{"name": "f_whole", "type": "int"}]},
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
# A collaboration context CY and items SI1/A, SI2/A to attach to its structure contexts.
prep_cy() {
    make_items SI1:A SI2:A
    printf '!~CCName\nCY\n' > prep.txt
    upload -m=MFG -i=prep.txt
}
fresh() {
    rm -rf "$QV_DATA"
    cp -a "$WORK/base_site" "$QV_DATA"
    $PREP
}

# Each row: ARGS (mode), CFG, HEAD, GOOD (the thing's lines), PREP (readies the site), CLASSES (the
# classes compared), WANT (texts of the good site's lines: every line's values), REFUSED and FAILED
# (sed scripts spoiling the first line: a refused value, a failure; empty: no such way for the row),
# SAME (the words of a later line's row in the spoiled run).
# AT (the line spoiled, 1: the first), REPS (the numbers of the lines in the repeat file; default: AT
# and every line after it), CHAINS (batch sizes the spoiled file also runs in), HELD (texts the
# spoiled run's site holds: the work of the lines after the failed one) and UNFIXED (why the corrected
# repeat file cannot give the good site: then HELD alone is checked).
row_defaults() {
    ARGS=() CFG= HEAD= GOOD=() PREP=true CLASSES= WANT=() REFUSED= FAILED= SAME= AT=1 REPS= CHAINS= HELD=() UNFIXED=
}
MAKE_ITEMS=$'CREATE ITEMS = ON\nCREATE REVS = ON\n'

# An item the first line makes; the second adds a revision to it ("SAME ITEM"): without the item,
# "SAME BAD OBJECT" of its own ids.
row_item() {
    CFG=$MAKE_ITEMS CLASSES="Item ItemRevision" SAME="SAME BAD OBJECT"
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
# An operation of no process the first line makes with a description; the second line of it, of
# another name, only repeats it (UPDATE OPERATIONS off).
row_op_only() {
    ARGS=(-m=MFG) SAME="SAME BAD OP/REV" CLASSES="MEOP MEOPRevision" CHAINS="1 2"
    HEAD='!~OpID~OpRevID~OpType~OpName~OpDesc'
    GOOD=('OPO~A~~oname~d1' 'OPO~A~~other~')
    WANT=('object_name = "oname"' 'object_desc = "d1"')
    REFUSED="s/~d1\$/~$L241/" FAILED='s/^OPO~A~~/OPO~A~NoSuchType~/'
}
# A work area the first line makes with a description; its second line repeats it.
row_workarea_next() {
    ARGS=(-m=MFG) SAME="SAME WORKAREA/REV" CLASSES="MEWorkarea MEWorkareaRevision" CHAINS="1 2"
    HEAD='!~WorkID~WorkRevID~WorkName~WorkDesc~WorkType'
    GOOD=('WA2~A~wname~w1~' 'WA2~A~~~')
    WANT=('object_name = "wname"' 'object_desc = "w1"')
    REFUSED="s/~w1~/~$L241~/" FAILED='s/~$/~NoSuchType/'
}
# A process, its operation and activity the first line makes; a line naming nothing, then the
# activity's second line: it follows the first, the line between runs on its own.
row_process_gap() {
    ARGS=(-m=MFG) SAME="SAME PROCESS/REV" CLASSES="MEProcess MEOP MEActivity GenericForm" CHAINS="1 2" REPS="1 3"
    CFG=$'ACTIVITY FORM TYPE = GenericForm\n'
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~ActName~ActType~FormName'
    GOOD=('P1~A~OP10~A~Act1~~F1' '~~~~~~' 'P1~A~OP10~A~Act1~~F2')
    WANT=('object_name = "F1"' 'object_name = "F2"')
    FAILED='s/~Act1~~/~Act1~NoSuchType~/'
}
# Lines of one process adding operations; the second fails: the third goes on with the process.
row_process_middle() {
    ARGS=(-m=MFG) CLASSES="MEProcess MEProcessRevision MEOP MEOPRevision" AT=2 REPS=2 CHAINS="1 2"
    HEAD='!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpType~OpName'
    GOOD=('P7~A~pname~OP71~A~~n1' 'P7~A~~OP72~A~~n2' 'P7~A~~OP73~A~~n3')
    WANT=('object_name = "pname"' 'object_name = "n1"' 'object_name = "n2"' 'object_name = "n3"')
    REFUSED="s/~n2\$/~$L300/" FAILED='s/~~n2$/~NoSuchType~n2/'
}
# A collaboration context the first line makes with a description and a form; the second adds a form.
row_cc() {
    ARGS=(-m=MFG) SAME="SAME BAD CC" CLASSES="CCObject GenericForm" CHAINS="1 2"
    CFG=$'FORM TYPE = GenericForm\nCREATE FORMS = ON\n'
    HEAD='!~CCName~CCType~CCDesc~FormName~F:f_whole'
    GOOD=('CX~~d1~FC1~1' 'CX~~~FC2~2')
    WANT=('object_desc = "d1"' 'object_name = "FC1"' 'object_name = "FC2"' 'f_whole = 1' 'f_whole = 2')
    REFUSED='s/~1$/~zz/' FAILED='s/^CX~~/CX~NoSuchType~/'
}
# A structure context the first line makes in a found CC; the second line of the CC, naming no SC,
# attaches its product to it.
row_sc() {
    ARGS=(-m=MFG) PREP=prep_cy SAME="SAME BAD SC" CLASSES="ProductContext" CHAINS="1 2"
    CFG=$'CREATE CC STRUCTURE = ON\nCREATE SC STRUCTURE = ON\n'
    HEAD='!~CCName~SCName~SCType~SCDesc~ItemID~RevID~SCAttObjClass'
    GOOD=('CY~S1~ProductContext~sd1~SI1~A~REV' 'CY~~~~SI2~A~REV')
    WANT=('object_desc = "sd1"' 'ItemRevision "SI1"' 'ItemRevision "SI2"')
    REFUSED="s/~sd1~/~$L300~/" FAILED='s/~S1~ProductContext~/~S1~NoSuchType~/'
}
# An activity the first line makes with a form, under UPDATE ACTIVITIES off; the later lines add
# forms, the second fails: the later two still add theirs. Corrected, the failed line alone finds
# the activity and, UPDATE ACTIVITIES off, adds no form to it: only the spoiled run is compared.
row_activity_middle() {
    ARGS=(-m=MFG) PREP=prep_pr1 CLASSES="MEActivity GenericForm" AT=2 REPS=2 CHAINS="1 2"
    UNFIXED="a found activity gets no form on a line of its own under UPDATE ACTIVITIES off"
    CFG=$'ACTIVITY FORM TYPE = GenericForm\n'
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~F:f_whole'
    GOOD=('PR1~A~OP1~A~Act1~F1~1' 'PR1~A~OP1~A~Act1~F3~3' 'PR1~A~OP1~A~Act1~F4~4' 'PR1~A~OP1~A~Act1~F5~5')
    WANT=('object_name = "F3"')
    HELD=('object_name = "F1"' 'object_name = "F4"' 'object_name = "F5"')
    REFUSED='s/~3$/~zz/'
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
# A project the first line makes; the second line, with another name and description (the project
# of the line before keeps its own), assigns another item to it. The failure: the first line's item
# type does not exist, after the line made its project.
row_project() {
    ARGS=(-m=PROJECTS) SAME="SAME BAD PROJECT" CLASSES="Project Item"
    CFG=$'CREATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
    HEAD='!|ProjID|ProjName|ProjDesc|PROJECT:pj_whole|ItemID|RevID|ItemType'
    GOOD=('PJ1|N1|first|4|I1|A|Item' 'PJ1|N1b|second||I2|A|')
    WANT=('project_name = "N1"' 'project_desc = "first"' 'pj_whole = 4' 'item_id = "I1"' 'item_id = "I2"')
    REFUSED='s/|4|/|zz|/' FAILED='s/|Item$/|NoSuchType/'
}
# The same, the first line's project name or description longer than a project takes.
row_project_name() { row_project; REFUSED="s/|N1|/|$L300|/" FAILED=; }
row_project_desc() { row_project; REFUSED="s/|first|/|$L300|/" FAILED=; }
# A line of another project naming the item of a failed line follows it (the item is not in the
# site), and is a failed line in turn: the next line of its project follows it.
row_project_item() {
    row_project
    GOOD=('PT|T1|t|1|I1|A|Item' 'PM|M1|m|2|I1|A|' 'PM|M2|m2||I2|A|')
    WANT=('project_name = "T1"' 'project_name = "M1"' 'pj_whole = 2' 'item_id = "I2"')
    REFUSED='s/|1|I1|/|zz|I1|/' FAILED=
}
# FOLDERS: the folders of a path the first line makes (each level with its description and FL:
# value), filing an item; the second line files another item into them.
prep_v12() { make_items V1:A V2:A; }
row_folders() {
    ARGS=(-m=FOLDERS) CFG=$'TOP FOLDER = Top\n' PREP=prep_v12 SAME="FOLDER CREATE FAILED" CLASSES="Folder"
    HEAD='!|FolderPath|FolderDesc|FL:f_whole|ItemID'
    GOOD=('Pa/Fd|d1|5|V1' 'Pa/Fd|d2||V2')
    WANT=('object_desc = "d1"' 'f_whole = 5' 'Item "V1"' 'Item "V2"')
    REFUSED="s/|d1|/|$L300|/"
}
row_folders_value() { row_folders; REFUSED='s/|5|/|zz|/'; }
# A longer path through the failed line's new folders follows it: the first line gives them their
# values, not the second.
row_folders_deeper() {
    row_folders
    GOOD=('Pa/Fd|d1|5|V1' 'Pa/Fd/Fe|d2|6|V2')
    WANT=('object_desc = "d1"' 'f_whole = 5' 'object_desc = "d2"' 'f_whole = 6' 'Item "V2"')
}
# FOLDER_CREATE: the first line makes a path's folders (its last level with the line's description,
# each with its FL: value), the second a folder below them.
row_folder_create() {
    ARGS=(-m=FOLDER_CREATE) CFG=$'TOP FOLDER = Top\nTOP FOLDER TYPE = Folder\n' SAME="FOLDER CREATE Failed"
    CLASSES="Folder"
    HEAD='!|Folder|FolderDesc|FL:f_whole'
    GOOD=('Ca/Cb|d1|5' 'Ca/Cb/Cc|d2|6')
    WANT=('object_desc = "d1"' 'f_whole = 5' 'object_desc = "d2"' 'f_whole = 6')
    REFUSED="s/|d1|/|$L300|/"
}
row_folder_create_value() { row_folder_create; REFUSED='s/|5$/|zz/'; }
# FOLDER_INSERT: the first line files its item into the path's new folders, the second another item.
# The failure: the first line's item does not exist (nothing is made).
row_folder_insert() {
    ARGS=(-m=FOLDER_INSERT) CFG=$'TOP FOLDER = Top\n' PREP=prep_v12 SAME="INSERT Failed" CLASSES="Folder"
    HEAD='!|ItemID|FolderPath|FolderDesc|FL:f_whole'
    GOOD=('V1|Ia/Ib|d1|5' 'V2|Ia/Ib|d2|')
    WANT=('object_desc = "d1"' 'f_whole = 5' 'Item "V1"' 'Item "V2"')
    REFUSED="s/|d1|/|$L300|/" FAILED='s/^V1|/NOSUCH|/'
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

# A dataset the first line makes under a found item with its description and file; the second line
# of it adds another file. A value too long or a file that is not there fails the first line before
# anything is looked up.
row_dataset_desc() {
    ARGS=(-m=DATASETS) PREP=prep_di1 SAME="SAME DATASET" CLASSES="Dataset OrdaFile"
    CFG=$'CREATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'
    HEAD='!|ItemID|RevID|DsetName|DsetDesc|File'
    GOOD=('DI1|A|Ds1|first|in/a.txt' 'DI1|A|Ds1|second|in/b.txt')
    WANT=('object_desc = "first"' 'original_file_name = "a.txt"' 'original_file_name = "b.txt"')
    REFUSED="s/|first|/|$L241|/" FAILED='s|in/a.txt|in/missing.txt|'
}
# A form the first line makes with the item and revision the item service makes for it; the second
# line adds a revision and a form to that item: without the item, the item's own later line.
row_form_item() {
    ARGS=(-m=FORMS) CFG=$MAKE_ITEMS$'FORM TYPE = GenericForm\n' CLASSES="Item ItemRevision GenericForm"
    SAME="SAME BAD OBJECT"
    HEAD='!|ItemID|RevID|FormName|FormDesc|F:int_value'
    GOOD=('X-1|A|R1|d1|3' 'X-1|B|R2|d2|4')
    WANT=('object_desc = "d1"' 'int_value = 3' 'int_value = 4')
    REFUSED="s/|d1|/|$L300|/" FAILED='s/|3$/|nan/'
}
# A form the first line makes under a found revision; the second line of it replaces one of its
# values (the later line's value is the form's, the first line's other values stay).
row_form() {
    ARGS=(-m=FORMS) CFG=$'FORM TYPE = GenericForm\n' PREP=prep_di1 CLASSES="GenericForm"
    SAME="FORM CREATE FAILED"
    HEAD='!|ItemID|RevID|FormName|FormDesc|F:int_value|F:text_value'
    GOOD=('DI1|A|Fm1|d1|3|s1' 'DI1|A|Fm1||4|')
    WANT=('object_desc = "d1"' 'int_value = 4' 'text_value = "s1"')
    REFUSED="s/|d1|/|$L300|/" FAILED='s/|3|/|nan|/'
}

# run_way ROW WAY SCRIPT: the file spoiled by SCRIPT at its line AT, in one run and in the row's
# chains, then each run's repeat file(s) corrected on the site the run left.
run_way() {
    local row=$1 way=$2 script=$3 line i chain at
    {
        echo "$HEAD"
        for i in "${!GOOD[@]}"; do
            if [ $((i + 1)) = "$AT" ]; then sed -e "$script" <<<"${GOOD[$i]}"; else echo "${GOOD[$i]}"; fi
        done
    } > spoiled.txt
    ! cmp -s good.txt spoiled.txt || fail "$row, $way: the script spoils nothing"
    { echo "$HEAD"; for i in ${REPS:-$(seq "$AT" "${#GOOD[@]}")}; do sed -n "$((i + 1))p" spoiled.txt; done; } > want.rep
    for chain in one $CHAINS; do
        at="$row, $way, $([ "$chain" = one ] && echo "one run" || echo "batches of $chain")"
        fresh
        rm -f NDU_BATCH_STOP.TXT spoiled*.rep spoiled*.log
        if [ "$chain" = one ]; then
            upload "${ARGS[@]}" -i=spoiled.txt -cfg=row.cfg
        else
            batches "${ARGS[@]}" -i=spoiled.txt -cfg=row.cfg -batch_size="$chain"
        fi
        ls spoiled*.rep >/dev/null 2>&1 || { cat spoiled*.log >&2; fail "$at: no repeat file"; }
        # each batch writes its own repeat file, the header first
        { echo "$HEAD"; cat spoiled*.rep | grep -v '^!'; } > got.rep
        diff -u want.rep got.rep >&2 || { cat spoiled*.log >&2; fail "$at: not the lines expected in the repeat file"; }
        [ -z "$SAME" ] || grep -hF -- "$SAME" spoiled*.log | grep_all -qvF "ERROR" ||
            { cat spoiled*.log >&2; fail "$at: no row reads '$SAME'"; }
        site_lines $CLASSES > held.lines
        for line in ${HELD[@]+"${HELD[@]}"}; do
            grep -qF -- "$line" held.lines || { cat spoiled*.log held.lines >&2; fail "$at: the spoiled site lacks '$line'"; }
        done
        [ -z "$UNFIXED" ] || continue
        # the repeat file corrected: its spoiled line as the good file has it
        while IFS= read -r line; do
            if [ "$line" = "$(sed -n "$((AT + 1))p" spoiled.txt)" ]; then echo "${GOOD[$((AT - 1))]}"; else echo "$line"; fi
        done < got.rep > fixed.txt
        upload "${ARGS[@]}" -i=fixed.txt -cfg=row.cfg
        [ ! -f fixed.rep ] || { cat fixed.log >&2; fail "$at: the corrected repeat file failed"; }
        site_lines $CLASSES > "$way.lines"
        diff -u good.lines "$way.lines" >&2 || { cat spoiled*.log fixed.log >&2; fail "$at: not the good file's site"; }
    done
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

# The words of MFG followers: an operation's line after its failed first line (whose failure a form
# counted) is "SAME BAD OP/REV", counted on the operations; a line whose process and operation both
# went with the failed line has one row and one error, counted on the processes.
check_mfg_follower_words() {
    PREP=prep_pr1 fresh
    printf 'ACTIVITY FORM TYPE = GenericForm\n' > row.cfg
    cat > fw.txt <<'DATA'
!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~F:f_whole
PR1~A~OPW~A~Act1~FW1~zz
PR1~A~OPW~A~Act2~FW2~2
PX~A~OPX~A~ActX~FX~zz
PX~A~OPX~A~ActY~FY~1
DATA
    upload -m=MFG -i=fw.txt -cfg=row.cfg
    diff -u fw.txt fw.rep >&2 || { cat fw.log >&2; fail "follower words: not every line in the repeat file"; }
    grep -q 'OPW / A .*SAME BAD OP/REV' fw.log || { cat fw.log >&2; fail "follower words: no SAME BAD OP/REV row"; }
    [ "$(grep -c 'ERROR ([0-9]*): \[5, ' fw.log)" = 1 ] || { cat fw.log >&2; fail "follower words: one error for the process's follower"; }
    local want
    for want in 'Forms            CREATED          - Successfully: [0], 	Failed: [2]' \
        'MEOPs            CREATED          - Successfully: [0], 	Failed: [1]' \
        'Processes        CREATED          - Successfully: [0], 	Failed: [1]'; do
        grep -qF -- "$want" fw.log || { cat fw.log >&2; fail "follower words: no '$want'"; }
    done
    echo "ok: mfg_follower_words"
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

# The form a line makes, its save failing after it was made: the line is undone with the form, the
# form's next line follows it into the repeat file, and that file run without the failure gives the
# good file's site (the form_row row's).
check_form_save_fault() {
    row_defaults
    row_form
    printf '%s' "$CFG" > row.cfg
    printf '%s\n' "$HEAD" "${GOOD[@]}" > good.txt
    fresh
    upload "${ARGS[@]}" -i=good.txt -cfg=row.cfg
    site_lines $CLASSES > good.lines
    fresh
    cp good.txt fault.txt
    QV_FAULT_INJECT="ENT_save_with_extensions=515193@1" upload "${ARGS[@]}" -i=fault.txt -cfg=row.cfg
    diff -u fault.txt fault.rep >&2 || { cat fault.log >&2; fail "form save fault: not every line in the repeat file"; }
    grep -F -- "$SAME" fault.log | grep_all -qvF "ERROR" || { cat fault.log >&2; fail "form save fault: no row reads '$SAME'"; }
    cp fault.rep fixed.txt
    upload "${ARGS[@]}" -i=fixed.txt -cfg=row.cfg
    [ ! -f fixed.rep ] || { cat fixed.log >&2; fail "form save fault: the repeat file failed"; }
    site_lines $CLASSES > fault.lines
    diff -u good.lines fault.lines >&2 || { cat fault.log fixed.log >&2; fail "form save fault: not the good file's site"; }
    echo "ok: form_save_fault"
}

for row in ${SAME_BAD_ROWS:-item revision bom_parent process operation workarea activity identifier project dataset \
    op_only workarea_next process_gap process_middle cc sc activity_middle mfg_follower_words \
    dataset_desc form_item form form_save_fault \
    project_name project_desc project_item folders folders_value folders_deeper folder_create folder_create_value \
    folder_insert classification rux missing_parent missing_class}; do
    case $row in
    missing_* | form_save_fault | mfg_follower_words) "check_$row" ;;
    *) run_row "$row" ;;
    esac
done
echo PASS
