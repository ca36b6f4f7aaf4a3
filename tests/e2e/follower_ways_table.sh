#!/usr/bin/env bash
# The lines of a thing that a failed line was to make follow it into the repeat file, whatever made
# the line fail and wherever; the corrected repeat file, run on the site the run left, gives the good
# file's site. One row per kind of thing (an item, a revision, a BOM parent, a BOM view, ...): its good
# file holds the lines of ONE thing that is not in the site before them (2 or 3 lines), and runs once
# on a fresh site. Then one line of it is spoiled, in each way the row gives:
#   where  before    a value refused or a check that fails before the thing is looked up or made (a
#                    field over 49 999 characters, which the line driver refuses before the mode
#                    runs, a text too long read early, a file that is not there)
#          after     a value refused after the thing was made or found
#          platform  a platform failure after the thing was made (fault injection: a call only the
#                    spoiled line makes, or for the first line its Nth call)
#   which  first     the thing's first line: every later line of the thing follows it into the repeat
#                    file (a row with the row's SAME words, one failure each)
#          middle    the second of three lines: the thing stands, made by the first line; the spoiled
#                    line alone goes to the repeat file, and the third line goes on with the thing
#                    as the line after the first (its row has the row's CONT words, no error)
# and the spoiled file runs once, as a chain of one-line batches and, for a middle line, of two-line
# batches (the spoiled line ends the first batch after a good line of its thing: the batch hands on
# the memory that the undo put back); each batch writes its own repeat file. For each:
#   - the repeat files hold exactly the expected lines, in order;
#   - the summaries count one failure a repeated line, beside the rows that tally a bad parent
#     (TALLIED);
#   - the corrected repeat file (its spoiled line as the good file has it) runs clean on the site
#     the spoiled run left and gives the good file's site (the whole site's dump, uids, times and
#     the order of lists masked), and run once more changes nothing (nothing made twice).
# The ways of a row run side by side, each in a folder of its own.
# SAME_BAD_ROWS narrows a run down to some rows, SAME_BAD_WAYS to some ways ("first.after
# middle.platform ...", or where or which alone: "before", "middle"), SAME_BAD_RUNS to some runs
# ("one", "1", "2": one run, chains of one-line and two-line batches).
set -euo pipefail
E2E_TAG=follower_ways_table
source "$(dirname "$0")/e2e_common.bash"
L300=$(printf 'N%.0s' $(seq 300)) # a name too long for any name column
L50K=$(printf '%50000s' '' | tr ' ' L) # a field value one character longer than a field holds

cat > site.json <<'JSON'
{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view"},
 "classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]},
  {"name": "Project", "attributes": [{"name": "pj_whole", "type": "int"}]},
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "GenericForm", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "Identifier", "attributes": [{"name": "id_whole", "type": "int"}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [{"name": "gauge_id", "type": "string", "max": 64, "index": true},
    {"name": "range_max", "type": "int"}, {"name": "location", "type": "string", "max": 64}, {"name": "active", "type": "logical"}]}]}
JSON
make_site --site-file site.json
mv "$QV_DATA" "$WORK/base_site"
# the files the dataset lines import (each way's folder links to them)
mkdir -p "$WORK/in"
echo a > "$WORK/in/a.txt"
echo b > "$WORK/in/b.txt"
echo c > "$WORK/in/c.txt"

upload() { run_upload "$@"; expect_rc 0; }
# The whole site, each dump line with uids and times masked, the items of a list in their sorted
# order (a corrected middle line runs after the line that followed it), the lines sorted.
site_lines() {
    dump RUX_object |
        sed -E 's/\<[A-Za-z0-9]{8}[0-9]{4}[A-Za-z0-9]{2}\>/<uid>/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+/<time>/g
            s/OrdaFile "[^"]*"/OrdaFile/g; s/^( *stored_name = ).*/\1<name>/' |
        awk '/ = \[.+\]$/ { i = index($0, "= ["); n = split(substr($0, i + 3, length($0) - i - 3), e, ", ")
                for (a = 2; a <= n; a++) for (b = a; b > 1 && e[b - 1] > e[b]; b--) { t = e[b]; e[b] = e[b - 1]; e[b - 1] = t }
                s = e[1]; for (a = 2; a <= n; a++) s = s ", " e[a]; $0 = substr($0, 1, i + 2) s "]" } { print }' | sort
}
prep_x2() { make_items X2:A; }
prep_ia1() { make_items IA1:A; }
prep_di1() { make_items DI1:A; }
prep_cx1() { make_items CX1:A; }
prep_v123() { make_items V1:A V2:A V3:A; }
prep_children() { make_items C1:A C2:A C3:A; }
prep_view() { make_items PV:A C1:A C2:A C3:A; }
prep_ds1() { make_items DS1:A; }

# Each row: ARGS (mode), CFG, HEAD, GOOD (the thing's lines), PREP (readies the site), WANT (texts of
# the good site's lines: every line's values), SAME (the words of a row of a line that follows the
# spoiled first line), CONT (words of the row of the line after a spoiled middle line), TALLIED (the
# failures that tally a bad parent, or an occurrence a bad parent's line did not make, beside one a
# repeated line: "WHICH=N" or "WHICH.WHERE=N" words, the latter first).
# The spoils: BEFORE, AFTER (sed scripts of the first line), PLATFORM (a fault, QV_FAULT_INJECT, on
# the good file), MID_BEFORE, MID_AFTER, MID_PLATFORM the same for the middle line; empty: no such
# way for the row. REFUSED and FAILED (sed scripts of the first line: a refused value, a failure) are
# first-line ways too.
row_defaults() {
    ARGS=() CFG= HEAD= GOOD=() PREP=true WANT=() SAME= CONT= TALLIED=
    BEFORE= AFTER= PLATFORM= MID_BEFORE= MID_AFTER= MID_PLATFORM= REFUSED= FAILED=
}
MAKE_ITEMS=$'CREATE ITEMS = ON\nCREATE REVS = ON\n'
# a BOM file run again finds its occurrences
BOMS=$'CREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'

# An item the first line makes with its revision A, with a license; the later lines add revisions B
# (with a participant) and C to it ("SAME ITEM"). Without the item, its later lines follow its first
# as "SAME BAD OBJECT" of their own ids.
row_item() {
    CFG=$MAKE_ITEMS SAME="SAME BAD OBJECT" CONT="SAME ITEM"
    HEAD='!|ItemID|RevID|ItemType|I:object_desc|I:n_whole|I:license_list|R:object_desc|R:r_whole|R:Reviewer.PARTICIPANT.USER'
    GOOD=('X1|A|Item|d1|5|LIC-A|r1|1|' 'X1|B|||||r2|2|user1' 'X1|C|||||r3|3|')
    WANT=('object_desc = "d1"' 'n_whole = 5' 'object_desc = "r1"' 'r_whole = 2' 'object_desc = "r3"')
    BEFORE="s/|r1|/|$L50K|/" AFTER='s/|5|/|zz|/' PLATFORM='CLR_add_license_object=7007'
    MID_BEFORE="s/|r2|/|$L50K|/" MID_AFTER='s/|2|/|zz|/' MID_PLATFORM='PART_rev_add_participant=7007'
}
# A revision the first line makes on a found item, with its owner; the later lines write more of its
# values (the second, a license and a value no other line writes: it runs after the third corrected).
row_revision() {
    CFG=$MAKE_ITEMS$'UPDATE REVS = ON\n' PREP=prep_x2 SAME="SAME BAD OBJECT"
    HEAD='!|ItemID|RevID|R:object_desc|R:r_whole|Owner|R:license_list'
    GOOD=('X2|B|r1||user1|' 'X2|B||2||LIC-A' 'X2|B|r3|||')
    WANT=('object_desc = "r3"' 'r_whole = 2' 'License "LIC-A"')
    BEFORE="s/|r1|/|$L50K|/" AFTER='s/|r1||/|r1|zz|/' PLATFORM='ENT_set_ownership=7007'
    MID_BEFORE="s/|2|/|$L50K|/" MID_AFTER='s/|2|/|zz|/' MID_PLATFORM='CLR_add_license_object=7007'
}
# A BOM parent the first line makes (its item, revision and view) with a child; the later lines add
# children, the second of another occurrence type. Each line of the parent after its failed first
# line tallies a bad parent's occurrence; a parent that could not be made, a bad parent too.
row_bom_parent() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$MAKE_ITEMS$BOMS PREP=prep_children SAME="SAME BAD PARENT"
    TALLIED="first=2 first.failed=5"
    HEAD='!|ParentID|ParentRev|ItemType|ChildID|ChildRev|Qty|OccType'
    GOOD=('PN|A|Item|C1|A|1|' 'PN|A||C2|A|2|Reference' 'PN|A||C3|A|3|')
    WANT=('item_id = "PN"' 'qty = 1' 'qty = 2' 'qty = 3' 'OccurrenceType "Reference"')
    BEFORE="s/|1|\$/|$L50K|/" AFTER='s/|1|$/|zz|/' PLATFORM='ASSY_set_occurrence_qty=7007' FAILED='s/|Item|/|NoSuchType|/'
    MID_BEFORE="s/|2|/|$L50K|/" MID_AFTER='s/|2|/|zz|/' MID_PLATFORM='ASSY_set_occurrence_type=7007'
}
# A view the first line makes on a found parent with its first child; the later lines add children.
row_bom_view() {
    row_bom_parent
    CFG=$BOMS PREP=prep_view TALLIED=first=2 FAILED=
    HEAD='!|ParentID|ParentRev|ChildID|ChildRev|Qty|OccType'
    GOOD=('PV|A|C1|A|1|' 'PV|A|C2|A|2|Reference' 'PV|A|C3|A|3|')
    WANT=('qty = 1' 'qty = 2' 'qty = 3' 'OccurrenceType "Reference"')
}
# A project the first line makes, each line assigning an item it makes; the second line writes a
# value of the project (the only line that writes one). Without the project, its later lines follow
# its first as "SAME BAD PROJECT". The run's first assignment is the first line's, once its project
# is made.
row_project() {
    ARGS=(-m=PROJECTS) SAME="SAME BAD PROJECT"
    CFG=$MAKE_ITEMS$'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\n'
    HEAD='!|ProjID|ProjName|ProjDesc|PROJECT:pj_whole|ItemID|RevID'
    GOOD=('PJ1|Alpha|first||I1|A' 'PJ1|Alpha|first|4|I2|A' 'PJ1|Alpha|first||I3|A')
    WANT=('project_name = "Alpha"' 'pj_whole = 4' 'item_id = "I1"' 'item_id = "I2"' 'item_id = "I3"')
    BEFORE="s/|first|/|$L50K|/" AFTER='s/||I1|/|zz|I1|/' PLATFORM='PGM_assign_objects=7007@1'
    MID_BEFORE="s/|4|/|$L50K|/" MID_AFTER='s/|4|/|zz|/' MID_PLATFORM='ENT_UIF_set_value=7007'
}
# An identifier the first line makes for a found item; the second line writes its description and a
# value (the only line that writes one), the third names it only. Without it, its later lines follow
# its first as "SAME BAD IDENTIFIER". The run's first description is written once the identifier is
# made.
row_identifier() {
    ARGS=(-m=IDENTIFIERS) CFG=$(cat "$EX/identifiers.cfg")$'\n' PREP=prep_ia1 SAME="SAME BAD IDENTIFIER"
    HEAD='!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|AltIDDesc|IDENTIFIER:id_whole'
    GOOD=('IA1|A|SUP-1|01|Bolt|d1|' 'IA1|A|SUP-1|01|Bolt|d2|2' 'IA1|A|SUP-1|01|||')
    WANT=('object_name = "Bolt"' 'object_desc = "d2"' 'id_whole = 2')
    BEFORE="s/|d1|/|$L50K|/" AFTER="s/|Bolt|d1/|$L300|d1/" PLATFORM='DSK_set_description=7007@1'
    MID_BEFORE="s/|d2|/|$L50K|/" MID_AFTER="s/|Bolt|d2/|$L300|d2/" MID_PLATFORM='ENT_UIF_set_value=7007'
}
# A folder path the first line makes, each line filing an item in its deepest folder. Without its
# folders, its later lines follow its first with the folder's failure. The run's first insert files
# the path's first folder, once made, in the top folder.
# Every line files its item through the same calls and a found folder's values are not written:
# no call is the middle line's alone (no MID_PLATFORM).
row_folder() {
    ARGS=(-m=FOLDERS) CFG=$'TOP FOLDER = Top\n' PREP=prep_v123 SAME="FOLDER CREATE FAILED"
    HEAD='!|FolderPath|FolderDesc|FL:f_whole|ItemID'
    GOOD=('Pa/Fd|d1|5|V1' 'Pa/Fd|d2||V2' 'Pa/Fd|d3||V3')
    WANT=('object_desc = "d1"' 'f_whole = 5' 'Item "V1"' 'Item "V2"' 'Item "V3"')
    BEFORE="s/|d1|/|$L50K|/" AFTER='s/|5|/|zz|/' PLATFORM='DIR_insert=7007@1' MID_BEFORE="s/|d2|/|$L50K|/"
}
# A process the first line makes with an operation; the later lines add operations. Without the
# process, its later lines follow its first as "SAME PROCESS/REV".
# Every line makes its operation through the same calls: none is the middle line's alone (no
# MID_PLATFORM).
row_process() {
    ARGS=(-m=MFG) SAME="SAME PROCESS/REV"
    HEAD='!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpType~OpName'
    GOOD=('P5~A~pname~OP51~A~~n1' 'P5~A~~OP52~A~~n2' 'P5~A~~OP53~A~~n3')
    WANT=('object_name = "pname"' 'object_name = "n1"' 'object_name = "n2"' 'object_name = "n3"')
    BEFORE="s/~n1\$/~$L50K/" AFTER="s/~n1\$/~$L300/" PLATFORM='PLN_create_operation=7007@1'
    MID_BEFORE="s/~n2\$/~$L50K/" MID_AFTER="s/~n2\$/~$L300/"
}
# An operation of no process the first line makes with a description and a revision value; the
# second line writes a value of the operation and its owner (UPDATE OPERATIONS), the third its
# description. Without it, its later lines follow its first as "SAME BAD OP/REV".
row_operation() {
    ARGS=(-m=MFG) CFG=$'UPDATE OPERATIONS = ON\n' SAME="SAME BAD OP/REV"
    HEAD='!~OpID~OpRevID~OpName~OpDesc~MEOPREV:r_whole~MEOP:n_whole~Owner'
    GOOD=('OPO~A~oname~d1~1~~' 'OPO~A~~~~2~user1' 'OPO~A~~d3~~~')
    WANT=('object_name = "oname"' 'object_desc = "d3"' 'r_whole = 1' 'n_whole = 2' 'owning_user = <uid> User "user1"')
    BEFORE="s/~d1~/~$L50K~/" AFTER='s/~1~~$/~zz~~/' PLATFORM='PART_list_all_attachments=7007@1'
    MID_BEFORE="s/~2~/~$L50K~/" MID_AFTER='s/~2~/~zz~/' MID_PLATFORM='ENT_set_ownership=7007'
}
# A work area the first line makes with a name and a description; the second line gives it an owner
# (UPDATE WORKAREAS), the third names it only. Without it, its later lines follow its first as
# "SAME WORKAREA/REV". Its owner is the one value a work area's line reads once the work area is
# made or found (its name and description are measured before, it takes no colon columns): an
# owner too long is the AFTER ways' spoil. The run's first class lookup is the new work area's, as
# its details are written.
row_workarea() {
    ARGS=(-m=MFG) CFG=$'UPDATE WORKAREAS = ON\n' SAME="SAME WORKAREA/REV"
    HEAD='!~WorkID~WorkRevID~WorkName~WorkDesc~Owner'
    GOOD=('WA1~A~wname~w1~' 'WA1~A~~~user1' 'WA1~A~~~')
    WANT=('object_name = "wname"' 'object_desc = "w1"' 'owning_user = <uid> User "user1"')
    BEFORE="s/~w1~/~$L50K~/" AFTER="s/~w1~\$/~w1~$L300/" PLATFORM='RUX_class_of_instance=7007@1'
    MID_BEFORE="s/~user1\$/~$L50K/" MID_AFTER="s/~user1\$/~$L300/" MID_PLATFORM='ENT_set_ownership=7007'
}
# Process PR1/A and its operation OP1/A.
prep_pr1() {
    printf '!~ProcID~ProcRevID~OpID~OpRevID\nPR1~A~OP1~A\n' > prep.txt
    upload -m=MFG -i=prep.txt
}
# An activity the first line makes under a found operation, with a form; the later lines add forms,
# the second with the activity's time. UPDATE ACTIVITIES: a corrected line of its own finds the
# activity and adds its form and time to it. Without it, its later lines follow its first as
# "SAME BAD ACTIVITY".
row_activity() {
    ARGS=(-m=MFG) PREP=prep_pr1 SAME="SAME BAD ACTIVITY"
    CFG=$'ACTIVITY FORM TYPE = GenericForm\nUPDATE ACTIVITIES = ON\n'
    HEAD='!~ProcID~ProcRevID~OpID~OpRevID~ActName~ActTime~FormName~F:f_whole'
    GOOD=('PR1~A~OP1~A~Act1~~F1~1' 'PR1~A~OP1~A~Act1~2.5~F2~2' 'PR1~A~OP1~A~Act1~~F3~3')
    WANT=('object_name = "Act1"' 'time = 2.5' 'object_name = "F1"' 'object_name = "F3"' 'f_whole = 1' 'f_whole = 2' 'f_whole = 3')
    BEFORE="s/~F1~/~$L50K~/" AFTER='s/~1$/~zz/' PLATFORM='SHEET_create2=7007@1'
    MID_BEFORE="s/~2.5~/~$L50K~/" MID_AFTER='s/~2$/~zz/' MID_PLATFORM='ENT_set_value_double=7007'
}
# A collaboration context CY and items SI1/A, SI2/A, SI3/A to attach to its structure context.
prep_cy() {
    make_items SI1:A SI2:A SI3:A
    printf '!~CCName\nCY\n' > prep.txt
    upload -m=MFG -i=prep.txt
}
# A structure context the first line makes in a found CC with a description, attaching a revision;
# the later lines attach revisions, the second with another description (UPDATE SC). Without it,
# its later lines follow its first as "SAME BAD SC". Every line attaches its revision through the
# same call and the SC is saved alike on each: no call is the middle line's alone (no MID_PLATFORM).
row_sc() {
    ARGS=(-m=MFG) PREP=prep_cy SAME="SAME BAD SC"
    CFG=$'CREATE CC STRUCTURE = ON\nCREATE SC STRUCTURE = ON\nUPDATE SC = ON\n'
    HEAD='!~CCName~SCName~SCType~ItemID~RevID~SCAttObjClass~SC:object_desc'
    GOOD=('CY~S1~ProductContext~SI1~A~REV~sd1' 'CY~S1~ProductContext~SI2~A~REV~sd2' 'CY~S1~ProductContext~SI3~A~REV~')
    WANT=('object_desc = "sd2"' 'ItemRevision "SI1"' 'ItemRevision "SI2"' 'ItemRevision "SI3"')
    BEFORE="s/~sd1\$/~$L50K/" AFTER="s/~sd1\$/~$L300/" PLATFORM='SHARECTX_add_structure_context=7007'
    MID_BEFORE="s/~sd2\$/~$L50K/" MID_AFTER="s/~sd2\$/~$L300/"
}
# A classification object the first line makes for a found item; the later lines write its values
# again. Without it, its later lines follow its first as "SAME BAD CLASS". The first line alone
# classifies the item, once the object is made and its values written.
# Every line writes the object's values through the same call: none is the middle line's alone (no
# MID_PLATFORM).
row_classification() {
    ARGS=(-m=VEXORIN) CFG=$(cat "$EX/vexorin.cfg")$'\n' PREP=prep_cx1 SAME="SAME BAD CLASS"
    HEAD='!|ItemID|RevID|TaxoClassID|TaxoAttr:1001|TaxoAttr:1002'
    GOOD=('CX1|A|100100|25|steel' 'CX1|A|100100|30|brass' 'CX1|A|100100|30|brass')
    WANT=('attr_values = ["30", "brass"]')
    BEFORE="s/|steel\$/|$L50K/" AFTER='s/|25|/|abc|/' PLATFORM='TAXO_classify_wsobject=7007'
    MID_BEFORE="s/|brass\$/|$L50K/" MID_AFTER='s/|30|/|abc|/'
}
# A collaboration context the first line makes with a description and a form; the later lines add
# forms. Without it, its later lines follow its first as "SAME BAD CC".
# Every line makes its form through the same calls: none is the middle line's alone (no MID_PLATFORM).
row_cc() {
    ARGS=(-m=MFG) SAME="SAME BAD CC" CFG=$'FORM TYPE = GenericForm\nCREATE FORMS = ON\n'
    HEAD='!~CCName~CCType~CCDesc~FormName~F:f_whole'
    GOOD=('CX~~d1~FC1~1' 'CX~~~FC2~2' 'CX~~~FC3~3')
    WANT=('object_desc = "d1"' 'object_name = "FC1"' 'object_name = "FC3"' 'f_whole = 1' 'f_whole = 2' 'f_whole = 3')
    BEFORE="s/~d1~/~$L50K~/" AFTER='s/~1$/~zz/' PLATFORM='SHEET_create2=7007@1'
    MID_BEFORE="s/~2\$/~$L50K/" MID_AFTER='s/~2$/~zz/'
}
# A form the first line makes under a found revision; the later lines write more of its values, the
# second its approver (the only line that writes a reference). Without it, its later lines follow
# its first with the form's failed creation. The first line alone attaches the form, once made, to
# the revision.
row_form() {
    ARGS=(-m=FORMS) CFG=$'FORM TYPE = GenericForm\n' PREP=prep_di1 SAME="FORM CREATE FAILED"
    HEAD='!|ItemID|RevID|FormName|FormDesc|F:int_value|F:text_value|F:approver.USER'
    GOOD=('DI1|A|Fm1|d1|3|s1|' 'DI1|A|Fm1||4||user1' 'DI1|A|Fm1|||s3|')
    WANT=('object_desc = "d1"' 'int_value = 4' 'text_value = "s3"' 'approver = <uid> User "user1"')
    BEFORE="s/|d1|/|$L50K|/" AFTER='s/|3|/|nan|/' PLATFORM='LNK_create_relation=7007'
    MID_BEFORE="s/|4|/|$L50K|/" MID_AFTER='s/|4|/|nan|/' MID_PLATFORM='ENT_set_value_tag=7007'
}
# A dataset the first line makes under a found revision with a file and a description; the second
# line adds a file under the type's other reference name and writes a value (the only line that
# writes one), the third writes the description and names a reference the dataset holds. NEW REF
# leaves a held reference alone, so the file run again adds no file. A file that is not there fails
# its line before the dataset is made; a value the dataset refuses, after. Without the dataset, its
# later lines follow its first as "SAME DATASET" with "Bad Dataset".
row_dataset() {
    ARGS=(-m=DATASETS) PREP=prep_ds1 SAME="SAME DATASET" CONT="SAME DATASET"
    CFG=$MAKE_ITEMS$'CREATE DATASET = ON\nUPDATE DATASET = ON\nUPDATE FILE REF NAME = NEW REF\n'
    HEAD='!|ItemID|RevID|DsetName|DsetType|DsetDesc|FileRef|File|DSET:ds_whole'
    GOOD=('DS1|A|Ds1|Text|d1|Text|in/a.txt|' 'DS1|A|Ds1|Text||Attachment|in/b.txt|2' 'DS1|A|Ds1|Text|d3|Text|in/c.txt|')
    WANT=('object_desc = "d3"' 'ds_whole = 2' 'ref_names = ["Attachment", "Text"]')
    BEFORE='s|in/a.txt|in/none.txt|' AFTER='s/|$/|zz/' PLATFORM='PKG_add_dataset_named_ref2=7007@1'
    MID_BEFORE="s|in/b.txt|in/none.txt|" MID_AFTER='s/|2$/|zz/' MID_PLATFORM='ENT_UIF_set_value=7007'
}
# A persistent object the first line makes by its key with a place; the second line writes its
# number (the only line that writes one), the third its place and its flag. A place too long for
# the class is refused after the object is made, and its first save fails after it too. Without the
# object, its later lines follow its first as "CREATE FAILED".
row_rux() {
    ARGS=(-m=RUX) SAME="CREATE FAILED" CONT="UPDATED"
    CFG=$'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\n'
    HEAD='!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:location|SiteGauge:active'
    GOOD=('G-1||Bay 1|' 'G-1|2||' 'G-1||Bay 3|TRUE')
    WANT=('gauge_id = "G-1"' 'range_max = 2' 'location = "Bay 3"' 'active = true')
    BEFORE="s/|Bay 1|/|$L50K|/" AFTER="s/|Bay 1|/|$L300|/" PLATFORM='RUX_save_instances=7007@1'
    MID_BEFORE="s/|2|/|$L50K|/" MID_AFTER='s/|2|/|zz|/' MID_PLATFORM='RUX_set_attr_int=7007'
}
# ---- the machinery ----------------------------------------------------------------------------

# The rows of file line N of a log (its first row, its further rows and messages): line_rows N LOG...
line_rows() {
    awk -v n="($(printf '%04d' "$1"))" 'index($0, "(") == 1 { on = index($0, n) == 1 }
        /^\[[0-9]+\] total lines read/ { on = 0 } on' "${@:2}"
}
# The sum of the failures the summaries count: failures LOG...
failures() {
    awk '{ while (match($0, /Failed: \[[0-9]+\]/)) { n += substr($0, RSTART + 9, RLENGTH - 10); $0 = substr($0, RSTART + RLENGTH) } }
        END { print n + 0 }' "$@"
}

# The failures a way counts beside one a repeated line (the row's TALLIED): tallied WHICH WHERE.
tallied() {
    local w n=0
    for w in $TALLIED; do
        if [ "${w%=*}" = "$1.$2" ]; then n=${w#*=}; break; fi
        [ "${w%=*}" != "$1" ] || n=${w#*=}
    done
    echo "$n"
}

# run_way ROW WHICH WHERE SPOIL, in the way's own folder: the good file spoiled by SPOIL (a sed script
# of the line, or a fault), in one run and in chains, each run's repeat files corrected on its site.
run_way() {
    local row=$1 which=$2 where=$3 spoil=$4 at=1 script= fault= i k n runs run what logs line spoiled miscounted=
    local rowdir=$WORK/$row
    [ "$which" = first ] || at=2
    if [ "$where" = platform ]; then fault=$spoil; else script=$spoil; fi
    mkdir "$rowdir/$which.$where"
    cd "$rowdir/$which.$where"
    ln -s "$WORK/in" in
    cp "$rowdir/row.cfg" "$rowdir/good.txt" .
    n=${#GOOD[@]}
    {
        echo "$HEAD"
        for i in "${!GOOD[@]}"; do
            if [ $((i + 1)) = "$at" ] && [ -n "$script" ]; then sed -e "$script" <<<"${GOOD[$i]}"; else echo "${GOOD[$i]}"; fi
        done
    } > spoiled.txt
    [ -n "$fault" ] || ! cmp -s good.txt spoiled.txt || fail "$row, $which.$where: the script spoils nothing"
    spoiled=$(sed -n "$((at + 1))p" spoiled.txt)
    # first: every line of the thing; middle: the spoiled line alone
    if [ "$which" = first ]; then cp spoiled.txt want.rep; else sed -n "1p;$((at + 1))p" spoiled.txt > want.rep; fi
    runs="one 1"
    [ "$which" = first ] || runs="$runs 2"
    for run in $runs; do
        [[ " ${SAME_BAD_RUNS:-$run} " == *" $run "* ]] || continue
        what="$row, $which.$where, $([ "$run" = one ] && echo "one run" || echo "batches of $run")"
        export QV_DATA="$PWD/$run.site"
        cp -a "$rowdir/prepped" "$QV_DATA"
        rm -f NDU_BATCH_STOP.TXT spoiled*.rep spoiled*.log
        if [ "$run" = one ]; then
            QV_FAULT_INJECT=$fault upload "${ARGS[@]}" -i=spoiled.txt -cfg=row.cfg
        else
            QV_FAULT_INJECT=$fault batches "${ARGS[@]}" -i=spoiled.txt -cfg=row.cfg -batch_size="$run"
        fi
        logs=$(ls spoiled*.log)
        # each batch writes its own repeat file, the header first (their names sort by start line)
        { echo "$HEAD"; if compgen -G 'spoiled*.rep' >/dev/null; then cat spoiled*.rep | grep -v '^!' || true; fi; } > got.rep
        diff -u want.rep got.rep >&2 || { cat $logs >&2; fail "$what: not the lines expected in the repeat files"; }
        k=$(($(wc -l < want.rep) - 1 + $(tallied "$which" "$where")))
        # told at the end of the way, so that what else it checks is seen too
        [ "$(failures $logs)" = "$k" ] || { cat $logs >&2; miscounted="$miscounted; $what: $(failures $logs) failures counted, $k expected"; }
        if [ "$which" = first ]; then
            for k in $(seq 3 $((n + 1))); do
                line_rows "$k" $logs | grep -vF ERROR | grep_all -qF -- "$SAME" ||
                    { cat $logs >&2; fail "$what: file line $k has no row reading '$SAME'"; }
            done
        else
            ! line_rows 4 $logs | grep_all -qF ERROR || { cat $logs >&2; fail "$what: the line after the spoiled one failed"; }
            [ -z "$CONT" ] || line_rows 4 $logs | grep_all -qF -- "$CONT" ||
                { cat $logs >&2; fail "$what: the line after the spoiled one does not read '$CONT'"; }
        fi
        # the repeat file corrected: its spoiled line as the good file has it
        { echo "$HEAD"; while IFS= read -r line; do
            if [ "$line" = "$spoiled" ]; then echo "${GOOD[$((at - 1))]}"; else echo "$line"; fi
        done < <(sed 1d got.rep); } > fixed.txt
        rm -f fixed.rep
        upload "${ARGS[@]}" -i=fixed.txt -cfg=row.cfg
        [ ! -f fixed.rep ] || { cat $logs fixed.log >&2; fail "$what: the corrected repeat file failed"; }
        site_lines > fixed.lines
        diff -u "$rowdir/good.lines" fixed.lines >&2 || { cat $logs fixed.log >&2; fail "$what: not the good file's site"; }
    done
    [ -z "$miscounted" ] || fail "${miscounted#; }"
}

# The row's ways, those SAME_BAD_WAYS names: "WHICH.WHERE VARIABLE" lines, VARIABLE holding the spoil.
row_ways() {
    local w v
    for w in first.before:BEFORE first.after:AFTER first.platform:PLATFORM first.refused:REFUSED first.failed:FAILED \
        middle.before:MID_BEFORE middle.after:MID_AFTER middle.platform:MID_PLATFORM; do
        v=${w#*:} w=${w%%:*}
        [ -n "${!v}" ] || continue
        [ -z "${SAME_BAD_WAYS:-}" ] || [[ " $SAME_BAD_WAYS " == *" $w "* || " $SAME_BAD_WAYS " == *" ${w%.*} "* ||
            " $SAME_BAD_WAYS " == *" ${w#*.} "* ]] || continue
        echo "$w $v"
    done
}

run_row() {
    local row=$1 want way var pids=() ways=() k rc failed=
    row_defaults
    "row_$row"
    mkdir "$WORK/$row"
    cd "$WORK/$row"
    ln -s "$WORK/in" in
    printf '%s' "$CFG" > row.cfg
    printf '%s\n' "$HEAD" "${GOOD[@]}" > good.txt
    export QV_DATA="$PWD/prepped"
    cp -a "$WORK/base_site" "$QV_DATA"
    $PREP
    export QV_DATA="$PWD/good"
    cp -a prepped "$QV_DATA"
    upload "${ARGS[@]}" -i=good.txt -cfg=row.cfg
    [ ! -f good.rep ] || { cat good.log >&2; fail "$row: the good file failed"; }
    site_lines > good.lines
    for want in "${WANT[@]}"; do
        grep -qF -- "$want" good.lines || { cat good.log >&2; fail "$row: the good site lacks '$want'"; }
    done
    # the corrected repeat files once more on the good site (every way's corrected site is that
    # one): all the lines (a first line's), the middle line alone; everything is found, nothing is
    # made twice
    cp good.txt again.txt
    [ "${#GOOD[@]}" -lt 3 ] || printf '%s\n' "$HEAD" "${GOOD[1]}" > again_middle.txt
    for want in again*.txt; do
        upload "${ARGS[@]}" -i="$want" -cfg=row.cfg
        [ ! -f "${want%.txt}.rep" ] || { cat "${want%.txt}.log" >&2; fail "$row: $want on the good site failed"; }
        site_lines > again.lines
        diff -u good.lines again.lines >&2 || { cat "${want%.txt}.log" >&2; fail "$row: $want changed the good site"; }
    done
    # the ways side by side: a failure ends its own way, whose messages show once it has ended
    while read -r way var; do
        ( E2E_PID=$BASHPID; trap 'exit 1' USR1; run_way "$row" "${way%.*}" "${way#*.}" "${!var}" ) 2>"$WORK/$row/$way.err" </dev/null &
        pids+=($!) ways+=("$way")
    done < <(row_ways)
    for k in "${!pids[@]}"; do
        rc=0
        wait "${pids[k]}" || rc=$?
        cat "$WORK/$row/${ways[k]}.err" >&2
        [ "$rc" = 0 ] || failed="$failed ${ways[k]}"
    done
    [ -z "$failed" ] || FAILED_ROWS="$FAILED_ROWS $row:${failed// /,}"
    cd "$WORK"
    echo "${failed:+FAILED: }$row: ${ways[*]}${failed:+, failed:$failed}"
}

FAILED_ROWS=
for row in ${SAME_BAD_ROWS:-item revision bom_parent bom_view project identifier folder process \
    operation workarea activity sc classification cc form dataset rux}; do
    run_row "$row"
done
[ -z "$FAILED_ROWS" ] || fail "rows that failed:$FAILED_ROWS"
echo PASS
