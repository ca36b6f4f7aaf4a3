#!/usr/bin/env bash
# Folders end to end: item lines filing their new items, FOLDERS, FOLDER_CREATE and FOLDER_INSERT
# runs, the same files again, failing lines with their repeat files and corrected reruns, and
# report mode.
set -euo pipefail
E2E_TAG=folders
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init >/dev/null

# The names of the objects in the folder of that name (one line, as the dump shows them).
contents_of() { dump Folder | awk -v n="\"$1\"" '$1=="object_name" {m=($3==n)} m && $1=="contents" {sub(/^  contents = /, ""); print}'; }
count_folders() { dump Folder | awk -v l="  object_name = \"$1\"" '$0 == l { n++ } END { print n + 0 }'; }

# 1. Item lines with a Folder column: each new item is filed into its folder below the top folder.
cat > items.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
TOP FOLDER = Imports
CFG
cat > items.txt <<'DATA'
!|ItemID|RevID|Name|Folder
F100|A|Bolt|Parts/Mech
F101|A|Nut|Parts/Mech
F102|A|Board|Parts/Elec
DATA
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
expect_in items.log "ITEM CREATED              - REV 'A', -> Mech, Attached"
expect_in items.log "ITEM CREATED              - REV 'A', -> Elec, Attached"
[ "$(contents_of Mech)" = "$(contents_of Mech | grep -E 'Item "Bolt".*Item "Nut"')" ] || fail "Mech: $(contents_of Mech)"
contents_of Elec | grep -F >/dev/null 'Item "Board"' || fail "Elec: $(contents_of Elec)"
contents_of Imports | grep -F >/dev/null 'Folder "Parts"' || fail "Parts not below the top folder"

# 2. The same file again: nothing is created or filed twice.
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
[ "$(count_folders Mech)" = 1 ] || fail "Mech made twice"
[ "$(count_folders Parts)" = 1 ] || fail "Parts made twice"
[ "$(contents_of Mech | grep -o 'Item' | wc -l)" = 2 ] || fail "Mech filed twice: $(contents_of Mech)"

# 3. FOLDERS: paths of folders with the objects of each line; failing lines go to the repeat file.
deep="$(seq -s/ 1 31)"
long="$(printf 'N%.0s' $(seq 1 129))"
cat > folders.cfg <<'CFG'
TOP FOLDER = Library
CFG
cat > folders.txt <<DATA
!|FolderPath|FolderType|ItemID
Std/Screws|Folder|F100
Std/Screws|Folder|F101
Std/Nuts|NoSuchType|F101
Std//Nuts|Folder|F101
$deep|Folder|F100
Std/$long|Folder|F100
Std/Boards|Folder|F102
DATA
run_upload -i=folders.txt -cfg=folders.cfg -m=FOLDERS
expect_rc 0
expect_in folders.log "SAME FOLDER DATA"
# the top-folder switches are shown as they act: not given, they follow FOLDER CREATE and UPDATE
expect_in folders.log "     TOP FOLDER CREATE                   =  [ON]"
expect_in folders.log "     TOP FOLDER UPDATE                   =  [OFF]"
expect_in folders.log "Invalid Folder type 'NoSuchType' specified in field FolderType!"
expect_in folders.log "Empty folder name in folder path 'Std//Nuts'!"
expect_in folders.log "has more than 30 levels!"
expect_in folders.log "is longer than 128 characters!"
# the type not found, and the three paths refused (an empty, a deep and a long level), one failure each
expect_in folders.log "Folders          CREATED          - Successfully: [4], 	Failed: [4], Errors: [0]"
contents_of Screws | grep -F >/dev/null 'Item "Bolt"' || fail "Screws: $(contents_of Screws)"
contents_of Screws | grep -F >/dev/null 'Item "Nut"' || fail "Screws: $(contents_of Screws)"
contents_of Boards | grep -F >/dev/null 'Item "Board"' || fail "Boards: $(contents_of Boards)"
[ "$(count_folders Nuts)" = 0 ] || fail "a failing line made a folder"
[ "$(count_folders 1)" = 0 ] || fail "the too deep path made a folder"
cat > expected.rep <<DATA
!|FolderPath|FolderType|ItemID
Std/Nuts|NoSuchType|F101
Std//Nuts|Folder|F101
$deep|Folder|F100
Std/$long|Folder|F100
DATA
expect_rep folders.rep expected.rep

# The corrected repeat file finishes the job; running it again adds nothing.
cat > fixed.txt <<'DATA'
!|FolderPath|FolderType|ItemID
Std/Nuts|Folder|F101
DATA
run_upload -i=fixed.txt -cfg=folders.cfg -m=FOLDERS
expect_rc 0
[ ! -f fixed.rep ] || fail "repeat file after the corrected run"
contents_of Nuts | grep -F >/dev/null 'Item "Nut"' || fail "Nuts: $(contents_of Nuts)"
run_upload -i=fixed.txt -cfg=folders.cfg -m=FOLDERS
expect_in fixed.log "Already Attached"
[ "$(count_folders Nuts)" = 1 ] || fail "Nuts made twice"

# A batch stop waits while lines carry the same folder values; the first line with other values,
# here the file's last, starts the next batch.
printf '!|FolderPath|FolderType|ItemID\nBatch/One|Folder|F100\nBatch/One|Folder|F101\nBatch/Two|Folder|F102\n' > batch.txt
run_upload -i=batch.txt -cfg=folders.cfg -m=FOLDERS -batch_size=1
expect_rc 0
expect_in NDU_BATCH_STOP.TXT "BATCH START LINE = 3"
[ "$(contents_of One | grep -o 'Item' | wc -l)" = 2 ] || fail "One: $(contents_of One)"
[ "$(count_folders Two)" = 0 ] || fail "the deferred line was processed in the first batch"
run_upload -i=batch.txt -cfg=folders.cfg -m=FOLDERS -batch_size=1
expect_rc 0
contents_of Two | grep -F >/dev/null 'Item "Board"' || fail "the next batch did not file the deferred line"
[ ! -f NDU_BATCH_STOP.TXT ] || fail "stop file left after the last batch"

# 4. Report mode changes nothing.
before="$(dump Folder)"
cat > report.txt <<'DATA'
!|FolderPath|FolderType|ItemID
Std/Washers|Folder|F100
DATA
run_upload -i=report.txt -cfg=folders.cfg -m=FOLDERS -report_file=report.out
expect_rc 0
expect_in report.log "FOLDER NOT FOUND"
[ "$before" = "$(dump Folder)" ] || fail "report mode changed the folders"

# 5. FOLDER_CREATE builds paths below the top folder; FOLDER_INSERT files items by id.
cat > create.cfg <<'CFG'
TOP FOLDER = Archive
TOP FOLDER TYPE = Folder
CFG
cat > create.txt <<'DATA'
!|Folder|FolderDesc
/2026/Q1|First quarter
2026/Q2|
2026//Q3|
DATA
run_upload -i=create.txt -cfg=create.cfg -m=FOLDER_CREATE
expect_rc 0
expect_in create.log "-> Newstuff"
expect_in create.log "FOLDER CREATE Failed"
contents_of 2026 | grep -F >/dev/null 'Folder "Q1"' || fail "2026: $(contents_of 2026)"
contents_of 2026 | grep -F >/dev/null 'Folder "Q2"' || fail "2026: $(contents_of 2026)"
dump Folder | grep -F >/dev/null 'object_desc = "First quarter"' || fail "description of the last level"
printf '!|Folder|FolderDesc\n2026//Q3|\n' > expected.rep
expect_rep create.rep expected.rep
run_upload -i=create.txt -cfg=create.cfg -m=FOLDER_CREATE
[ "$(count_folders Q1)" = 1 ] || fail "Q1 made twice"

# Blanks around a name of a path are no part of it: a path that differs only by them finds the same
# folders. A name of blanks alone is refused like an empty one, with the line in the repeat file;
# blanks after the last separator add nothing, like the separator alone.
cat > blanks.txt <<'DATA'
!|Folder|FolderDesc
2027 / H1 |
2027/ /H2|
2027/H1|
 2027 /H3/  |
DATA
before=$(count_class Folder)
run_upload -i=blanks.txt -cfg=create.cfg -m=FOLDER_CREATE
expect_rc 0
dump Folder > folders_dump.txt
! grep -qE '^  object_name = "( .*|.* |)"$' folders_dump.txt || fail "a folder name kept blanks"
[ $(($(count_class Folder) - before)) = 3 ] || fail "$(($(count_class Folder) - before)) folders made, not 2027, H1 and H3"
for name in 2027 H1 H3; do
    [ "$(count_folders "$name")" = 1 ] || fail "folder $name: $(count_folders "$name") made"
done
[ "$(count_folders H2)" = 0 ] || fail "the path with a blank name made H2"
expect_in blanks.log "Empty folder name in folder path '2027/ /H2'!"
printf '!|Folder|FolderDesc\n2027/ /H2|\n' > expected.rep
expect_rep blanks.rep expected.rep

cat > insert.txt <<DATA
!|ItemID|Folder
F100|Archive/2026/Q1
F100|Archive/2026/Q1
NOSUCH|Archive/2026/Q1
I$long|Archive/2026/Q1
DATA
run_upload -i=insert.txt -m=FOLDER_INSERT
expect_rc 0
expect_in insert.log "Already Attached"
expect_in insert.log "Item 'NOSUCH' does not exist!"
expect_in insert.log "is longer than 128 characters!"
contents_of Q1 | grep -F >/dev/null 'Item "Bolt"' || fail "Q1: $(contents_of Q1)"
[ "$(contents_of Q1 | grep -o 'Item' | wc -l)" = 1 ] || fail "Q1 filed twice: $(contents_of Q1)"
printf '!|ItemID|Folder\nNOSUCH|Archive/2026/Q1\nI%s|Archive/2026/Q1\n' "$long" > expected.rep
expect_rep insert.rep expected.rep
echo "PASS"
