#!/usr/bin/env bash
# Every line memory of the program, one row each: what a line keeps of the line before (an item, an
# identifier, a dataset, a folder, a project, a process, a child, a class...) spares the next line's
# lookup and nothing else. A row's lines name one object with other values on the second line, and
# run in three forms, each on a copy of the row's site:
#   one    the whole file in one run;
#   chain  the file in a chain of -batch_size=1 runs;
#   lines  each line its own file, one run after the other;
# every value of the second line stands on the site in all three (the row's probe prints what it
# reads of the site and holds the lines WANT lists), and the three probes are equal. Where lines of
# one object build one thing together (a dataset's several files), the row sets SPLIT with the
# reason, and the lines form then shows the lines WANT_LINES lists instead of the others' probe.
# The same file with a refused value on its second line (BAD) refuses that line: its one row is a
# failure's, its error (BAD_ERR) is listed, and the repeat file holds the line.
# A memory of a failure ("SAME BAD ...") stays a failure: the row's lines (FAILS of them failing)
# each write an error, a failure counted in the summary (at least one each, the last line's repetition
# among them) and a line of the repeat file. A line that failed with an error is undone, yet a thing
# it was to make, or did not find, is not in the site after it: its repetition fails as the line
# before's ("SAME BAD ...") and follows it into the repeat file.
# A row whose failure the site cannot be brought to on its own has it injected (FAULT, the
# toolkit's fault injection). The memory of an object only reported not found (without the option
# that makes it) repeats that report: counted again (COUNTED, the failures the summary of the one
# run counts) and no error, as the line alone would be.
# The memories are the program's own: every "SAME ..." status in the sources must be named by a
# row's COVERS, so that a memory added without a row here fails this test.
# LINE_MEMORY_ROWS narrows a run down to some rows.
set -euo pipefail
E2E_TAG=line_memory_table
source "$(dirname "$0")/e2e_common.bash"
L300=$(printf 'N%.0s' $(seq 300)) # a name too long for any name column

cat > site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]},
  {"name": "ORDA_custom", "attributes": [{"name": "weight", "type": "int"}]},
  {"name": "MEProcess", "attributes": [{"name": "p_whole", "type": "int"}]},
  {"name": "MEOPRevision", "attributes": [{"name": "or_whole", "type": "int"}]},
  {"name": "MEActivity", "attributes": [{"name": "a_whole", "type": "int"}]},
  {"name": "CCObject", "attributes": [{"name": "c_whole", "type": "int"}]},
  {"name": "StructureContext", "attributes": [{"name": "s_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
mv site base_site

# ---- helpers -------------------------------------------------------------------------------------
upload() { run_upload "$@"; expect_rc 0; }
# The values of attributes of the first object of a class with a key value, one line:
# values CLASS KEY-ATTRIBUTE KEY ATTRIBUTE... prints "CLASS KEY attr=value ...".
values() {
    local class=$1 key=$2 val=$3 out a block
    shift 3
    block=$(block_of "$class" "$val" "$key")
    out="$class $val"
    for a in "$@"; do
        out="$out $a=$(awk -v a="$a" '$1==a {sub(/^  [a-z_]+ = /, ""); print}' <<<"$block")"
    done
    printf '%s\n' "$out"
}
# The names of the release statuses an object lists: status_names CLASS KEY-ATTRIBUTE KEY.
status_names() {
    block_of "$1" "$3" "$2" | awk '$1=="release_status_list"' | joined_matches 'ReleaseStatus "[^"]*"' |
        sed 's/ReleaseStatus //g; s/"//g'
}
# The failures a log's summary counts, all rows together.
failed_total() { awk '/^Summary Report$/ {f = 1} f { while (match($0, /Failed: \[[0-9]+\]/)) {
    n += substr($0, RSTART + 9, RLENGTH - 10); $0 = substr($0, RSTART + RLENGTH) } } END { print n + 0 }' "$1"; }

# What the summaries of logs count, summed over the logs: a line "COUNTER successes failures" each,
# counters that count nothing left out.
summary_counts() {
    awk '/^Summary Report$/ {f = 1} f && /Failed: \[/ {
        label = substr($0, 1, index($0, " - ") - 1); gsub(/ +/, " ", label); s = 0
        if (match($0, /Successfully: \[[0-9]+\]/)) s = substr($0, RSTART + 14, RLENGTH - 15)
        match($0, /Failed: \[[0-9]+\]/); print label "|" s "|" substr($0, RSTART + 9, RLENGTH - 10) }
        FNR == 1 {f = 0}' "$@" |
        awk -F'|' '{s[$1] += $2; n[$1] += $3} END {for (k in s) if (s[k] + n[k] > 0) print k, s[k], n[k]}' | sort
}

# ---- the table: one function a row ---------------------------------------------------------------
# A row sets COVERS (the statuses it stands for, as the sources spell them), ARGS (the mode),
# CFG, HEAD, LINES (the data lines), PREP (readies the row's site), PROBE (prints what the row
# reads of the site), WANT (lines the probe must show in every form), SPLIT and WANT_LINES (above),
# BAD (the second line with a refused value, empty where a line reads no value), BAD_ERR (a text of
# its error) and FAILS (the number of failing lines of a "SAME BAD ..." row, which has no forms).
# A failing row may set ALONE (the summary of the file counts what its lines run alone count) and
# LAST_ERR (a text of the last line's error).
row_defaults() {
    COVERS=() ARGS=() CFG= HEAD= LINES=() PREP=true PROBE=true WANT=() SPLIT= WANT_LINES=() BAD= BAD_ERR= FAILS=
    FAULT= COUNTED= ALONE= LAST_ERR=
}
ITEMS_UPDATE=$'UPDATE ITEMS = ON\nUPDATE REVS = ON\n'

# The same item, another revision: the item's values of the second line are read and written as
# on a found item.
prep_w1() { make_items W1:A W1:B; }
probe_w1() { values Item item_id W1 object_desc n_whole; values ItemRevision item_revision_id B r_whole; }
row_items_same_item() {
    COVERS=("SAME ITEM")
    CFG=$ITEMS_UPDATE PREP=prep_w1 PROBE=probe_w1
    HEAD='!|ItemID|RevID|I:object_desc|I:n_whole|R:r_whole'
    LINES=('W1|A|d1|5|1' 'W1|B|d2|7|2')
    WANT=('Item W1 object_desc="d2" n_whole=7' 'ItemRevision B r_whole=2')
    BAD='W1|B|d2|nan|2' BAD_ERR=nan
}
# The same item and revision under ALLOW REPEAT ITEM AND REV LINES: the repeated line is read whole.
row_items_repeat() {
    COVERS=("SAME ITEM AND REV")
    CFG=$ITEMS_UPDATE$'ALLOW REPEAT ITEM AND REV LINES = ON\n' PREP=prep_w1 PROBE=probe_w1
    HEAD='!|ItemID|RevID|I:object_desc|I:n_whole|R:r_whole'
    LINES=('W1|B|d1|5|1' 'W1|B|d2|7|2')
    WANT=('Item W1 object_desc="d2" n_whole=7' 'ItemRevision B r_whole=2')
    BAD='W1|B|d2|nan|2' BAD_ERR=nan
}
# Without that option a repeated item and revision reads "SAME AS PREVIOUS Item and Rev": under an
# update option its values are written as a line alone writes them.
row_items_same_as_previous() {
    COVERS=("SAME AS PREVIOUS Item and Rev")
    CFG=$ITEMS_UPDATE PREP=prep_w1 PROBE=probe_w1
    HEAD='!|ItemID|RevID|I:object_desc|I:n_whole|R:r_whole'
    LINES=('W1|B|d1|5|1' 'W1|B|d2|7|2')
    WANT=('Item W1 object_desc="d2" n_whole=7' 'ItemRevision B r_whole=2')
    BAD='W1|B|d2|nan|2' BAD_ERR=nan
}
# Release: the second revision's line releases the item too, as a line that finds it does.
probe_release() { echo "item $(status_names Item item_id X1)"; echo "B $(status_names ItemRevision item_revision_id B)"; }
row_release_same_item() {
    COVERS=("SAME ITEM")
    CFG=$(cat "$EX/release.cfg")$'\n' PROBE=probe_release
    HEAD='!|ItemID|RevID|Status|EffStartDate'
    LINES=('X1|A|Released|01-Jan-2031 00:00' 'X1|B|PreRelease|01-Feb-2031 00:00')
    WANT=('item PreRelease' 'B PreRelease')
    BAD='X1|B|PreRelease|notadate' BAD_ERR=notadate
}
# Identifiers: the same alternate id, revision, context and item as the line before.
ID_CFG=$(cat "$EX/identifiers.cfg")$'\n'
probe_identifier() {
    values Identifier idfr_id SUP-1 object_name object_desc
    values IdentifierRev idfr_id 01 object_desc
}
row_identifiers_same() {
    COVERS=("SAME IDENTIFIER")
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG PROBE=probe_identifier
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|AltIDDesc|AltRevIDDesc'
    LINES=('IA1|A|SUP-1|01|Bolt|desc one|rev one' 'IA1|A|SUP-1|01|Bolt2|desc two|rev two')
    WANT=('Identifier SUP-1 object_name="Bolt2" object_desc="desc two"' 'IdentifierRev 01 object_desc="rev two"')
    BAD="IA1|A|SUP-1|01|$L300|desc two|rev two" BAD_ERR="name is longer than 128 characters"
}
# An identifier that another item holds in the context fails, and so does its repetition.
row_identifiers_same_bad() {
    COVERS=("SAME BAD IDENTIFIER")
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG FAILS=2
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|AltIDDesc'
    LINES=('I-1|A|S-1|01|n|d' 'I-2|A|S-1|01|n|d' 'I-2|A|S-1|01|n|d')
}

# A revision not found fails its line, and the repetition of that item and revision fails too.
row_items_same_bad() {
    COVERS=("SAME BAD OBJECT")
    CFG=$ITEMS_UPDATE$'CREATE ITEMS = OFF\nCREATE REVS = OFF\n' PREP=prep_w1 FAILS=2
    HEAD='!|ItemID|RevID|I:n_whole'
    LINES=('W1|C|5' 'W1|C|7')
}
# A revision not found, then an item not found and its repetition: each failure is counted where the
# line alone counts it, whatever the line before the failing one left.
row_items_same_bad_item() {
    COVERS=("NO ITEM FOR THIS REV!")
    CFG=$ITEMS_UPDATE$'CREATE ITEMS = OFF\nCREATE REVS = OFF\n' PREP=prep_w1 FAILS=3 ALONE=1
    HEAD='!|ItemID|RevID|I:n_whole'
    LINES=('W1|C|5' 'Z9|A|7' 'Z9|A|7')
}
# The same item, another revision, renamed by NewItemID.
probe_ids() { dump Item | awk '$1 == "item_id" || $1 == "object_desc" || $1 == "n_whole" {printf "%s=%s ", $1, $3} /^Item / && NR > 1 {print ""} END {print ""}' | sort; }
row_items_same_item_rename() {
    COVERS=("SAME ITEM")
    CFG=$ITEMS_UPDATE PREP=prep_w1 PROBE=probe_ids
    HEAD='!|ItemID|RevID|I:object_desc|I:n_whole|NewItemID'
    LINES=('W1|A|||' 'W1|B|d2|7|W1X')
}
# WORKFLOW: the item of the line before, another revision, for another process.
prep_v3() { make_items V3:A V3:B V4:A; }
WF_CFG=$'CREATE WF PROCESS = ON\nUPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n'
probe_v3() { values Item item_id V3 n_whole; values Item item_id V4 n_whole; echo "jobs $(count_class Job)"; }
row_workflow_same_item() {
    COVERS=("SAME ITEM AND REV")
    ARGS=(-m=WORKFLOW) CFG=$WF_CFG PREP=prep_v3 PROBE=probe_v3
    HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole'
    LINES=('J4|V3|A|YES|1' 'J5|V3|B|YES|7')
    WANT=('Item V3 n_whole=7' 'jobs 2')
    BAD='J5|V3|B|YES|nan' BAD_ERR=nan
}
# The process of the line before, another item.
row_workflow_same_process() {
    COVERS=("SAME WF PROCESS")
    ARGS=(-m=WORKFLOW) CFG=$WF_CFG PREP=prep_v3 PROBE=probe_v3
    HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole'
    LINES=('J4|V3|A|YES|1' 'J4|V4|A|YES|7')
    WANT=('Item V4 n_whole=7')
    BAD='J4|V4|A|YES|nan' BAD_ERR=nan
}
# DATASETS: the dataset of the line before; its second file goes into it (building together).
prep_di1() { make_items DI1:A; mkdir -p in; echo a > in/a.txt; echo b > in/b.txt; }
probe_ds1() { values Dataset object_name Ds1 object_desc ds_whole; echo "datasets $(count_class Dataset)"; }
row_datasets_same() {
    COVERS=("SAME DATASET")
    ARGS=(-m=DATASETS) PREP=prep_di1 PROBE=probe_ds1
    CFG=$'CREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'
    HEAD='!|ItemID|RevID|DsetName|DsetDesc|File|DSET:ds_whole'
    LINES=('DI1|A|Ds1|desc1|in/a.txt|1' 'DI1|A|Ds1|desc2|in/b.txt|3')
    WANT=('Dataset Ds1 object_desc="desc2" ds_whole=3' 'datasets 1')
    BAD='DI1|A|Ds1|desc2|in/b.txt|nan' BAD_ERR=nan
}
# A dataset whose creation fails, and its repetition after the failed line: "SAME DATASET", a bad
# dataset, counted where the first line's failure was.
row_datasets_same_bad() {
    COVERS=("SAME DATASET")
    ARGS=(-m=DATASETS) PREP=prep_di1 FAULT=PKG_create_dataset_with_id=515001 FAILS=2 ALONE=1 LAST_ERR="Bad Dataset"
    CFG=$'CREATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'
    HEAD='!|ItemID|RevID|DsetName|File'
    LINES=('DI1|A|Ds1|in/a.txt' 'DI1|A|Ds1|in/a.txt')
}
# FOLDERS: the folder data of the line before, another item. A found folder takes the line's FL:
# values and not its FolderDesc (a new folder's), so the repetition keeps the first line's description.
prep_v12() { make_items V1:A V2:A; }
FL_CFG=$'TOP FOLDER = Imports\nFOLDER UPDATE = ON\n'
row_folders_same() {
    COVERS=("SAME FOLDER DATA" "SAME FOLDER")
    ARGS=(-m=FOLDERS) CFG=$FL_CFG PREP=prep_v12 PROBE=probe_fd
    HEAD='!|Folder|FolderType|FolderDesc|FL:f_whole|ItemID'
    LINES=('Fd|Folder|d1|5|V1' 'Fd|Folder|d2|7|V2')
    WANT=('Folder Fd object_desc="d1" f_whole=7')
    BAD='Fd|Folder|d2|nan|V2' BAD_ERR=nan
}
probe_fd() { values Folder object_name Fd object_desc f_whole; echo "folders $(count_class Folder)"; }
# The folders of a path made, and then the filing of its last one not saved (the second save): the
# line is undone, its folders with it, and the next line of the path follows it.
row_folders_same_bad_save() {
    ARGS=(-m=FOLDERS) CFG=$FL_CFG PREP=prep_v12 FAULT=ENT_save=515001@2 FAILS=2 LAST_ERR="Folder 'Pa' failed on an earlier line!"
    HEAD='!|FolderPath|FolderType|FolderDesc|FL:f_whole|ItemID'
    LINES=('Pa/Fd|Folder|d1|5|V1' 'Pa/Fd|Folder|d2||V2')
}
row_folders_same_path() {
    COVERS=("SAME FOLDERS")
    ARGS=(-m=FOLDERS) CFG=$FL_CFG PREP=prep_v12 PROBE=probe_fd
    HEAD='!|FolderPath|FolderType|FolderDesc|FL:f_whole|ItemID'
    LINES=('Pa/Fd|Folder|d1|5|V1' 'Pa/Fd|Folder|d2|7|V2')
    WANT=('Folder Fd object_desc="d1" f_whole=7')
    BAD='Pa/Fd|Folder|d2|nan|V2' BAD_ERR=nan
}
# PROJECTS: the project of the line before, another item.
PJ_CFG=$'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
probe_pj1() { values Project project_id PJ1 project_name project_desc; }
row_projects_same() {
    COVERS=("SAME PROJECT")
    ARGS=(-m=PROJECTS) CFG=$PJ_CFG PROBE=probe_pj1
    HEAD='!|ProjID|ProjName|ProjDesc|ItemID|RevID'
    LINES=('PJ1|Alpha|desc one|I1|A' 'PJ1|Alpha2|desc two|I2|A')
    WANT=('Project PJ1 project_name="Alpha2" project_desc="desc two"')
    BAD="PJ1|$L300|desc two|I2|A"
}
# A project whose creation fails, and its repetition.
row_projects_same_bad() {
    COVERS=("SAME BAD PROJECT")
    ARGS=(-m=PROJECTS) CFG=$PJ_CFG FAULT=PGM_create_project=515001 FAILS=2
    HEAD='!|ProjID|ProjName|ItemID|RevID'
    LINES=('PJX|X|I1|A' 'PJX|X|I2|A')
}
# A project made and then not saved (its PROJECT: value): the line is undone, the project with it,
# and its repetition follows it.
row_projects_same_bad_save() {
    COVERS=("SAME BAD PROJECT")
    ARGS=(-m=PROJECTS) CFG=$PJ_CFG FAULT=ENT_save=515001@1 FAILS=2 LAST_ERR="Project 'PJX' failed on an earlier line"
    HEAD='!|ProjID|ProjName|PROJECT:project_desc|ItemID|RevID'
    LINES=('PJX|X|d1|I1|A' 'PJX|X|d2|I2|A')
}
# A project not found without CREATE PROJECTS is reported, no error; its repetition alike.
probe_pjx() { echo "projects $(dump_lines Project 'project_id = "PJX"')"; }
row_projects_same_not_found() {
    COVERS=("SAME BAD PROJECT")
    ARGS=(-m=PROJECTS) CFG=$'UPDATE PROJECTS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n' PROBE=probe_pjx
    HEAD='!|ProjID|ProjName|ItemID|RevID'
    LINES=('PJX|X|I1|A' 'PJX|X|I2|A')
    WANT=('projects 0') COUNTED=2
}
# MFG: the process of the line before, another operation.
MFG_CFG=$'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nUPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\nUPDATE OEPRATION REVS = ON\n'
probe_mf1() { values MEProcess item_id MF1 p_whole; }
row_mfg_same_process() {
    COVERS=("SAME PROCESS/REV")
    ARGS=(-m=MFG -bf=parent_child) CFG=$MFG_CFG PROBE=probe_mf1
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~Qty~MEPR:p_whole'
    LINES=('MF1~A~MO1~A~1~11' 'MF1~A~MO2~A~2~12')
    WANT=('MEProcess MF1 p_whole=12')
    BAD='MF1~A~MO2~A~2~nan' BAD_ERR=nan
}
# The work area of the line before, another process: found, a work area takes no description (its
# WorkDesc is a new one's), in every form.
probe_wa1() { values MEWorkarea item_id WA1 object_desc; echo "work areas $(count_class MEWorkarea)"; }
row_mfg_same_workarea() {
    COVERS=("SAME WORKAREA/REV")
    ARGS=(-m=MFG -bf=parent_child) CFG=$MFG_CFG$'UPDATE WORKAREAS = ON\n' PROBE=probe_wa1
    HEAD='!~ProcID~ProcRevID~WorkID~WorkRevID~WorkDesc'
    LINES=('MF1~A~WA1~A~w1' 'MF2~A~WA1~A~w2')
    WANT=('MEWorkarea WA1 object_desc="w1"' 'work areas 1')
}
# An operation whose creation fails, and its repetition (a type that does not exist is refused
# before the memory is read: its repetition is refused alike, by its own type).
row_mfg_same_bad_op() {
    COVERS=("SAME BAD OP/REV")
    ARGS=(-m=MFG -bf=parent_child) CFG=$MFG_CFG FAULT=PLN_create_operation=515001 FAILS=2
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID'
    LINES=('MF1~A~MO1~A' 'MF1~A~MO1~A')
}
# An operation not found without CREATE OPERATIONS is reported, no error; its repetition alike.
probe_meops() { echo "operations $(count_class MEOP)"; }
row_mfg_same_op_not_found() {
    COVERS=("SAME BAD OP/REV")
    ARGS=(-m=MFG -bf=parent_child) CFG=$MFG_CFG$'CREATE OPERATIONS = OFF\n' PROBE=probe_meops
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID'
    LINES=('MF1~A~MO1~A' 'MF1~A~MO1~A')
    WANT=('operations 0') COUNTED=2
}
# The activity of the line before, under an operation of another process: not updated (UPDATE
# ACTIVITIES off), it keeps its values, and the lines of the activity fill it together, each with
# its dataset, in one run and in a chain (whose batches keep them together); a line alone finds the
# activity and, not updating it, adds nothing to it.
probe_mix() { values MEActivity object_name Mix time; echo "forms $(count_class Form) datasets $(count_class Dataset)"; }
row_mfg_same_activity() {
    COVERS=()
    ARGS=(-m=MFG -bf=parent_child) PROBE=probe_mix
    HEAD='!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActTime|DsetName|DsetType|FormName|FormType'
    LINES=('PR-1|A|OP-1|A|Mix|2.5|n1|Text|f1|GenericForm' 'PR-2|A|OP-1|A|Mix|7|n2|Text|f2|GenericForm')
    WANT=('MEActivity Mix time=2.5' 'forms 0 datasets 2')
    SPLIT="the lines of one activity fill it together: a line alone finds it and, not updated, adds none"
    WANT_LINES=('MEActivity Mix time=2.5' 'forms 0 datasets 1')
}
# A process whose creation fails, and its repetition (its row reads "SAME PROCESS/REV").
row_mfg_same_process_bad() {
    COVERS=("SAME PROCESS/REV")
    ARGS=(-m=MFG -bf=parent_child) FAULT=PLN_create_process=515001 FAILS=2
    HEAD='!~ProcID~ProcRevID'
    LINES=('MF1~A' 'MF1~A')
}
# A process not found without CREATE PROCESSES is reported, no error; its repetition alike.
probe_processes() { echo "processes $(count_class MEProcess)"; }
row_mfg_same_process_not_found() {
    COVERS=("SAME PROCESS/REV")
    ARGS=(-m=MFG -bf=parent_child) CFG=$'CREATE PROCESSES = OFF\n' PROBE=probe_processes
    HEAD='!~ProcID~ProcRevID'
    LINES=('MF1~A' 'MF1~A')
    WANT=('processes 0') COUNTED=2
}
# An activity not found without CREATE ACTIVITIES is reported, no error; its repetition alike.
probe_activities() { echo "activities $(dump_lines MEActivity '"Paint"')"; }
row_mfg_same_activity_not_found() {
    COVERS=("SAME BAD ACTIVITY")
    ARGS=(-m=MFG -bf=parent_child) CFG=$'CREATE ACTIVITIES = OFF\n' PROBE=probe_activities
    HEAD='!|ProcID|ProcRevID|OpID|OpRevID|ActName'
    LINES=('PR-100|A|OP-120|A|Paint' 'PR-100|A|OP-120|A|Paint')
    WANT=('activities 0') COUNTED=2
}
row_mfg_same_bad_activity() {
    COVERS=("SAME BAD ACTIVITY")
    ARGS=(-m=MFG -bf=parent_child) CFG=$'CREATE BOMS = ON\n' FAILS=2
    HEAD='!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActType'
    LINES=('PR-100|A|OP-120|A|Paint|NoSuchActType' 'PR-100|A|OP-120|A|Paint|NoSuchActType')
}
# VEXORIN: the class of the line before, the same item with other values.
probe_vx() { echo "brass $(dump_lines TaxoObject '"brass"') steel $(dump_lines TaxoObject '"steel"')"; }
row_vexorin_same_class() {
    COVERS=("SAME CLASS")
    ARGS=(-m=VEXORIN) CFG=$(cat "$EX/vexorin.cfg")$'\n' PROBE=probe_vx
    HEAD='!|ItemID|RevID|TaxoClassID|TaxoAttr:1001|TaxoAttr:1002'
    LINES=('VX1|A|100100|25|steel' 'VX1|A|100100|30|brass')
    WANT=('brass 1 steel 0')
}
row_vexorin_same_bad_class() {
    COVERS=("SAME BAD CLASS")
    ARGS=(-m=VEXORIN) CFG=$(cat "$EX/vexorin.cfg")$'\n' FAILS=2
    HEAD='!|ItemID|RevID|TaxoClassID|TaxoAttr:1001'
    LINES=('VX1|A|999999|25' 'VX2|A|999999|30')
}
# BOM: the child of the line before, under another parent.
BOM_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n'
probe_bc1() { values Item item_id BC1 n_whole; }
row_bom_same_child() {
    COVERS=("SAME CHILD")
    ARGS=(-m=BOM -bf=parent_child) CFG=$BOM_CFG PROBE=probe_bc1
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole'
    LINES=('BP1|A|BC1|A|1|5' 'BP2|A|BC1|A|2|7')
    WANT=('Item BC1 n_whole=7')
    BAD='BP2|A|BC1|A|2|nan' BAD_ERR=nan
}
row_bom_same_bad_parent() {
    COVERS=("SAME BAD PARENT")
    ARGS=(-m=BOM -bf=parent_child) CFG=$'CREATE BOMS = ON\nVIEW TYPE = view\n' FAILS=2
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|Qty'
    LINES=('NP|A|NC1|A|1' 'NP|A|NC2|A|1')
}
# RELATIONS: the parent of the line before, another child.
prep_rb() { make_items RB1:A RB2:A RB3:A; }
probe_weights() { echo "weights $(dump ORDA_custom | awk '$1 == "weight" {print $3}' | sort | paste -sd' ' -)"; }
row_relations_same_parent() {
    COVERS=("SAME %s%sITEM" "SAME %s%sREV" "SAME OBJECT")
    ARGS=(-m=RELATIONS) CFG=$'RELATION NAME = ORDA_custom\nUPDATE RELATIONS = ON\n' PREP=prep_rb PROBE=probe_weights
    HEAD='!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight'
    LINES=('RB1|A|RB2|A|1' 'RB1|A|RB3|A|2')
    WANT=('weights 1 2')
    BAD='RB1|A|RB3|A|nan' BAD_ERR=nan
}
# FORMS: the table of the form of the line before gets the line's rows added (building together).
probe_rows() { echo "rows $(dump GenericFormRow | awk '$1 == "pos" {print $3}' | sort | paste -sd' ' -)"; }
row_forms_table_same() {
    COVERS=("SAME OBJECT")
    ARGS=(-m=FORMS) CFG=$'FORM TYPE = GenericForm\nUPDATE FORMS = ON\n' PROBE=probe_rows
    HEAD='!|FormName|F:line_items.TABLE_NAME=GenericFormRow|GenericFormRow:pos'
    LINES=('Ft1|a,b|1,2' 'Ft1|c|3')
    WANT=('rows 1 2 3')
    SPLIT="a form found by a later run has its table replaced" WANT_LINES=('rows 3')
    BAD='Ft1|c|nan' BAD_ERR=nan
}

ROWS=(items_same_item items_same_item_rename items_repeat items_same_as_previous items_same_bad items_same_bad_item
    release_same_item identifiers_same identifiers_same_bad workflow_same_item workflow_same_process
    datasets_same datasets_same_bad folders_same folders_same_path folders_same_bad_save projects_same projects_same_bad
    projects_same_bad_save projects_same_not_found
    mfg_same_process mfg_same_workarea mfg_same_bad_op mfg_same_op_not_found mfg_same_process_bad
    mfg_same_process_not_found mfg_same_activity mfg_same_activity_not_found mfg_same_bad_activity
    vexorin_same_class vexorin_same_bad_class bom_same_child bom_same_bad_parent relations_same_parent
    forms_table_same)

# ---- further rows: a dataset's relation, the item and revision of other modes, the top folder, a
# project's colon values, an operation, a collaboration context ------------------------------------
# The dataset of the line before: its relation columns, description and DSET: values are written as
# on a found dataset; the second file goes into it too (the lines of one dataset build it together),
# where a line alone replaces nothing either and adds its file the same way.
prep_files() { mkdir -p in; echo hello > in/a.txt; echo bye > in/b.txt; make_items DI1:A; }
probe_dataset() {
    values Dataset object_name Ds1 object_desc ds_whole
    echo "weights $(dump ORDA_custom | awk '$1 == "weight" {print $3}' | paste -sd, -)"
    echo "files $(attr_of Dataset Ds1 ref_objects | grep -o OrdaFile | wc -l)"
}
row_datasets_same_relation() {
    ARGS=(-m=DATASETS) PREP=prep_files PROBE=probe_dataset
    CFG=$'CREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\nRELATION NAME = ORDA_custom\n'
    HEAD='!|ItemID|RevID|DsetName|DsetDesc|File|DSET:ds_whole|ORDA_custom:weight'
    LINES=('DI1|A|Ds1|desc1|in/a.txt|1|5' 'DI1|A|Ds1|desc2|in/b.txt|3|9')
    WANT=('Dataset Ds1 object_desc="desc2" ds_whole=3' 'weights 9' 'files 2')
    BAD='DI1|A|Ds1|desc2|in/b.txt|nan|9' BAD_ERR="'nan' is not an integer"
}
# The item and revision of the line before in a mode that looks them up through the item step
# (DATASETS here; IDENTIFIERS, VEXORIN, FORMS and PROJECTS alike): the line's item and revision
# values are written, a name too long refused.
probe_item_rev() { values Item item_id DI2 object_name object_desc; values ItemRevision item_revision_id C object_desc; }
row_datasets_same_item_rev() {
    ARGS=(-m=DATASETS) PROBE=probe_item_rev
    CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\nCREATE DATASET = ON\nDATASET TYPE = Text\n'
    HEAD='!|ItemID|RevID|Name|I:object_desc|R:object_desc|DsetName'
    LINES=('DI2|C|n1|d1|r1|S1' 'DI2|C|n2|d2|r2|S2')
    WANT=('Item DI2 object_name="n2" object_desc="d2"' 'ItemRevision C object_desc="r2"')
    BAD="DI2|C|$L300|d2|r2|S2" BAD_ERR="is too long, with 300 chars"
}
# The top folder of the line before, kept while the top-folder values stay the same: its TOP_FL:
# values, TOP FOLDER UPDATE on (FOLDER UPDATE's), are written as on the top folder found.
probe_top() { values Folder object_name Imports f_whole; }
row_folders_same_top() {
    ARGS=(-m=FOLDERS) PREP=prep_v12 PROBE=probe_top
    CFG=$'TOP FOLDER = Imports\nFOLDER UPDATE = ON\n'
    HEAD='!|Folder|FolderType|TOP_FL:f_whole|ItemID'
    LINES=('Fa|Folder|6|V1' 'Fb|Folder|8|V2')
    WANT=('Folder Imports f_whole=8')
    BAD='Fb|Folder|nan|V2' BAD_ERR="'nan' is not an integer"
}
# The project of the line before, with UPDATE PROJECTS: its name, description and colon values.
probe_project() { values Project project_id PJ1 project_name project_desc is_active; }
row_projects_same_colon() {
    ARGS=(-m=PROJECTS) PROBE=probe_project CFG=$PJ_CFG
    HEAD='!|ProjID|ProjName|ProjDesc|PROJECT:is_active|ItemID|RevID'
    LINES=('PJ1|Alpha|desc one|true|I1|A' 'PJ1|Alpha2|desc two|true|I2|A')
    WANT=('Project PJ1 project_name="Alpha2" project_desc="desc two" is_active=true')
    BAD='PJ1|Alpha2|desc two|maybe|I2|A' BAD_ERR="'maybe' is not a logical value"
}
# The process, operation and work area of the line before, updated: the line's own values.
probe_mfg() {
    values MEProcess item_id PR-1 p_whole
    values MEOPRevision object_name OP-1 or_whole
    echo "work areas $(count_class MEWorkarea)"
}
MFG_UPD_CFG=$'UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\nUPDATE OPERATIONS = ON\nUPDATE OEPRATION REVS = ON\nUPDATE WORKAREAS = ON\n'
row_mfg_same_operation() {
    ARGS=(-m=MFG -bf=parent_child) PROBE=probe_mfg CFG=$MFG_UPD_CFG
    HEAD='!|ProcID|ProcRevID|MEPR:p_whole|OpID|OpRevID|MEOPREV:or_whole|WorkID|WorkRevID'
    LINES=('PR-1|A|1|OP-1|A|1|WA-1|A' 'PR-1|A|2|OP-1|A|2|WA-1|A')
    WANT=('MEProcess PR-1 p_whole=2' 'MEOPRevision OP-1 or_whole=2' 'work areas 1')
    BAD='PR-1|A|nan|OP-1|A|2|WA-1|A' BAD_ERR="'nan' is not an integer"
}
# The collaboration context of the line before, kept by its name: its description and CC: values,
# UPDATE CC on, are written as on a found one.
probe_cc() { values CCObject object_name CC1 object_desc c_whole; }
row_mfg_same_cc() {
    ARGS=(-m=MFG -bf=parent_child) PROBE=probe_cc CFG=$'UPDATE CC = ON\nUPDATE SC = ON\n'
    HEAD='!|CCName|CCDesc|CC:c_whole|SCName'
    LINES=('CC1|d1|1|SC1' 'CC1|d2|2|SC1')
    WANT=('CCObject CC1 object_desc="d2" c_whole=2')
    BAD='CC1|d2|nan|SC1' BAD_ERR="'nan' is not an integer"
}
ROWS+=(datasets_same_relation datasets_same_item_rev folders_same_top projects_same_colon mfg_same_operation mfg_same_cc)

# ---- the statuses of the sources against the rows ----------------------------------------------
check_covered() {
    local covered="" row s missing=""
    for row in "${ROWS[@]}"; do
        row_defaults
        "row_$row"
        for s in "${COVERS[@]}"; do covered="$covered|$s|"; done
    done
    while IFS= read -r s; do
        s=${s#\"}
        s=${s%\"}
        s=${s%% - *}
        [[ $covered == *"|$s|"* ]] || missing="$missing [$s]"
    done < <(cat "$NUV_SOURCE_DIR"/nuv_upl/*.cpp | grep -oE '"SAME [^"]*"' | sed 's/ - .*"$/"/' | sort -u)
    [ -z "$missing" ] || fail "line memories of the sources that no row covers:$missing"
}

# ---- running a row -------------------------------------------------------------------------------
# A copy of the row's site: fresh_copy.
fresh_copy() { rm -rf "$QV_DATA"; cp -a "$RDIR/template" "$QV_DATA"; }
data_file() { { printf '%s\n' "$HEAD"; printf '%s\n' "$@"; } > "$FILE"; }
# probe FORM: the probe's output in FORM.probe, every line WANT_LIST names in it.
probe_form() {
    local form=$1 w
    shift
    "$PROBE" > "$form.probe"
    for w in "$@"; do
        grep -qxF -- "$w" "$form.probe" || { cat "$form.probe" >&2; fail "$ROW ($form): '$w' not on the site"; }
    done
}
run_forms() {
    local i
    # one: the whole file in one run
    fresh_copy
    FILE=one.txt data_file "${LINES[@]}"
    upload "${ARGS[@]}" -i=one.txt -cfg=row.cfg
    [ ! -f one.rep ] || { cat one.log >&2; fail "$ROW (one): a line failed"; }
    [ -z "$COUNTED" ] || [ "$(failed_total one.log)" -eq "$COUNTED" ] ||
        { cat one.log >&2; fail "$ROW (one): the summary counts $(failed_total one.log) failures, $COUNTED expected"; }
    probe_form one "${WANT[@]}"
    # chain: -batch_size=1
    fresh_copy
    FILE=chain.txt data_file "${LINES[@]}"
    batches "${ARGS[@]}" -i=chain.txt -cfg=row.cfg -batch_size=1
    ! compgen -G 'chain*.rep' >/dev/null || { cat chain*.log >&2; fail "$ROW (chain): a line failed"; }
    probe_form chain "${WANT[@]}"
    diff -u one.probe chain.probe >&2 || fail "$ROW: one run and a chain leave other sites"
    # lines: each line its own file
    fresh_copy
    for i in "${!LINES[@]}"; do
        FILE="line$i.txt" data_file "${LINES[i]}"
        upload "${ARGS[@]}" -i="line$i.txt" -cfg=row.cfg
        [ ! -f "line$i.rep" ] || { cat "line$i.log" >&2; fail "$ROW (lines): line $i failed"; }
    done
    if [ -n "$SPLIT" ]; then
        probe_form lines "${WANT_LINES[@]}"
    else
        probe_form lines "${WANT[@]}"
        diff -u one.probe lines.probe >&2 || fail "$ROW: one run and the lines one by one leave other sites"
    fi
}
# The second line with its refused value: its row, its error, its repeat line.
run_bad() {
    fresh_copy
    FILE=bad.txt data_file "${LINES[0]}" "$BAD"
    upload "${ARGS[@]}" -i=bad.txt -cfg=row.cfg
    [ -f bad.rep ] || { cat bad.log >&2; fail "$ROW (bad): no repeat file"; }
    printf '%s\n%s\n' "$HEAD" "$BAD" > bad.want
    expect_rep bad.rep bad.want
    rows_are_failed bad.log 3
    grep -F 'ERROR (' bad.log | grep_all -qF -- "$BAD_ERR" || { cat bad.log >&2; fail "$ROW (bad): no error naming '$BAD_ERR'"; }
}
# A CC whose first line fails (a value refused) is not in the site: its next line follows that line
# ("SAME BAD CC").
row_mfg_same_bad_cc() {
    COVERS=("SAME BAD CC")
    ARGS=(-m=MFG -bf=parent_child) FAILS=2
    HEAD='!|CCName|CC:c_whole'
    LINES=('BAD-CC|nan' 'BAD-CC|')
}
# An SC whose first line fails in a found CC: the CC's next line, naming no SC, is of that SC and
# follows the line ("SAME BAD SC").
prep_cc1() {
    printf '!|CCName\nCC1\n' > prep.txt
    upload -m=MFG -bf=parent_child -i=prep.txt
}
row_mfg_same_bad_sc() {
    COVERS=("SAME BAD SC")
    ARGS=(-m=MFG -bf=parent_child) PREP=prep_cc1 FAILS=2
    HEAD='!|CCName|SCName|SC:s_whole'
    LINES=('CC1|S1|nan' 'CC1||')
}
ROWS+=(mfg_same_bad_cc mfg_same_bad_sc)
# A row of data line N of a log (its first row or one under it) holds a failure: rows_are_failed LOG N.
rows_are_failed() {
    local rows
    rows=$(awk -v n="($(printf '%04d' "$2"))" '/^\([0-9][0-9][0-9][0-9]\)/ {m = index($0, n) == 1} /^(\([0-9][0-9][0-9][0-9]\)|      )\[[0-9][0-9][0-9][0-9]\]/ && m' "$1")
    [ -n "$rows" ] || { cat "$1" >&2; fail "$ROW: no row of line $2"; }
    grep -Eq 'FAIL|Fail|Error|SAME BAD|BAD|NOT FOUND|\(Errno' <<<"$rows" || { cat "$1" >&2; fail "$ROW: no row of line $2 is a failure's: $rows"; }
}
# A "SAME BAD ..." row: its FAILS failing lines each with a row, an error, a counted failure and a
# line in the repeat file.
run_fails() {
    local n=${#LINES[@]} i errors
    fresh_copy
    FILE=fails.txt data_file "${LINES[@]}"
    QV_FAULT_INJECT=$FAULT upload "${ARGS[@]}" -i=fails.txt -cfg=row.cfg
    [ -f fails.rep ] || { cat fails.log >&2; fail "$ROW: no repeat file"; }
    [ "$(grep -vc '^!' fails.rep)" -eq "$FAILS" ] || { cat fails.rep >&2; fail "$ROW: $FAILS lines in the repeat file expected"; }
    for ((i = n + 2 - FAILS; i <= n + 1; i++)); do rows_are_failed fails.log "$i"; done
    errors=$(awk '/^Finished with \[[0-9]+\] error/ {print substr($3, 2) + 0}' fails.log)
    [ "${errors:-0}" -ge "$FAILS" ] || { cat fails.log >&2; fail "$ROW: $FAILS errors expected, $errors"; }
    [ "$(failed_total fails.log)" -ge "$FAILS" ] ||
        { cat fails.log >&2; fail "$ROW: the summary counts $(failed_total fails.log) failures, $FAILS lines failed"; }
    # the repetition on the last line is counted: the file without it counts fewer failures
    fresh_copy
    FILE=less.txt data_file "${LINES[@]:0:n-1}"
    QV_FAULT_INJECT=$FAULT upload "${ARGS[@]}" -i=less.txt -cfg=row.cfg
    [ "$(failed_total fails.log)" -gt "$(failed_total less.log)" ] ||
        { cat fails.log >&2; fail "$ROW: the summary does not count the repeated failure of the last line"; }
    if [ -n "$LAST_ERR" ]; then
        grep -E "^[[:space:]]*ERROR \([0-9]+\)(\[HDK [0-9]+\])?: \[$((n + 1)), " fails.log | grep_all -qF -- "$LAST_ERR" ||
            { cat fails.log >&2; fail "$ROW: the last line's error does not say '$LAST_ERR'"; }
    fi
    [ -z "$ALONE" ] || run_alone
}
# Each line of a failing row alone, on its own copy of the site: the summaries together count what
# the file's summary counts.
run_alone() {
    local i logs=()
    for i in "${!LINES[@]}"; do
        fresh_copy
        FILE="alone$i.txt" data_file "${LINES[i]}"
        QV_FAULT_INJECT=$FAULT upload "${ARGS[@]}" -i="alone$i.txt" -cfg=row.cfg
        logs+=("alone$i.log")
    done
    summary_counts fails.log > fails.counts
    summary_counts "${logs[@]}" > alone.counts
    [ -s alone.counts ] || fail "$ROW: the lines alone count nothing"
    diff -u alone.counts fails.counts >&2 || { cat fails.log >&2; fail "$ROW: the file counts otherwise than its lines alone"; }
}
run_row() {
    ROW=$1
    row_defaults
    "row_$ROW"
    RDIR="$WORK/$ROW"
    mkdir -p "$RDIR"
    cd "$RDIR"
    export QV_DATA="$RDIR/site"
    cp -a "$WORK/base_site" "$QV_DATA"
    printf '%s' "$CFG" > row.cfg
    "$PREP"
    mv "$QV_DATA" "$RDIR/template"
    if [ -n "$FAILS" ]; then
        run_fails
    else
        run_forms
        [ -z "$BAD" ] || run_bad
    fi
    rm -rf "$RDIR"
    cd "$WORK"
}

for row in ${LINE_MEMORY_ROWS:-${ROWS[*]}}; do run_row "$row"; done
check_covered
