#!/usr/bin/env bash
# An item line whose folder values are refused makes nothing: not the item, not its revision. The
# summary counts the lines failed, they go to the repeat file, and the corrected lines make each
# item once, filed.
E2E_TAG=flrefused
source "$(dirname "$0")/e2e_common.bash"
make_site

long="$(printf 'N%.0s' $(seq 1 129))"
printf 'TOP FOLDER = Library\nCREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
cat > items.txt <<DATA
!|ItemID|RevID|Name|Folder|FolderType
FN1|A|Nut|Std//Nuts|Folder
FN2|A|Washer|Std/Washers|NoSuchType
FN3|A|Pin|$long|Folder
FN4|A|Bolt|Std/Bolts|Folder
DATA
item_ids() { dump Item | awk '$1 == "item_id" { gsub(/"/, "", $3); print $3 }' | sort | tr '\n' ' '; }

run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
expect_in items.log "Empty folder name in folder path 'Std//Nuts'!"
expect_in items.log "Invalid Folder type 'NoSuchType' specified in field FolderType!"
expect_in items.log "is longer than 128 characters!"
expect_in items.log "Items            CREATED          - Successfully: [1], 	Failed: [3]"
[ "$(item_ids)" = "FN4 " ] || fail "the refused lines left items: $(item_ids)"
[ "$(count_class ItemRevision)" -eq 1 ] || fail "the refused lines left revisions: $(count_class ItemRevision)"
[ "$(grep -vc '^!' items.rep)" -eq 3 ] || fail "repeat file: $(cat items.rep)"

printf '!|ItemID|RevID|Name|Folder|FolderType\nFN1|A|Nut|Std/Nuts|Folder\n' > fixed.txt
run_upload -i=fixed.txt -cfg=items.cfg
expect_rc 0
expect_in fixed.log "ITEM CREATED"
[ ! -f fixed.rep ] || fail "repeat file after the corrected line: $(cat fixed.rep)"
[ "$(item_ids)" = "FN1 FN4 " ] || fail "after the corrected line: $(item_ids)"

# A new folder that cannot be filed into its parent (another run holds the parent, here an injected
# refusal of the second filing) is not kept: the line fails, no folder is left that nobody can
# reach (L1, made by the line, goes with it: the next line, whose path runs through L1, follows it),
# and its repeat file makes the folders once, filed.
printf '!|FolderPath\nL1/M1\nL1/M2\n' > paths.txt
printf 'TOP FOLDER = Shelf\n' > paths.cfg
QV_FAULT_INJECT=DIR_insert=7007@2 run_upload -m=FOLDERS -i=paths.txt -cfg=paths.cfg
expect_rc 0
expect_in paths.log "FOLDER NOT KEPT"
expect_not_in paths.log "FOLDER CREATED, FOLDER NOT KEPT"
expect_in paths.log "Folder 'L1' failed on an earlier line!"
expect_rep paths.rep paths.txt
[ "$(dump_lines Folder 'object_name = "M1"')/$(dump_lines Folder 'object_name = "L1"')" = 0/0 ] ||
    fail "the folders of the line that failed were kept"
run_upload -m=FOLDERS -i=paths.rep -cfg=paths.cfg
expect_rc 0
expect_in paths.log "Finished Successfully."
[ "$(dump_lines Folder 'object_name = "M1"')/$(dump_lines Folder 'object_name = "M2"')" = 1/1 ] && dump_has Folder 'Folder "M1"' ||
    fail "the repeat file did not make M1 and M2 once, filed"

# FOLDER_CREATE the same: a new folder that cannot be filed into its parent (the filing refused, or
# the parent's save after it) is not kept, the line after it, whose path runs through it, follows it,
# and the repeat file makes them, filed. The count of a name in the site: folders_named NAME.
folders_named() { dump_lines Folder "object_name = \"$1\""; }
printf 'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\n' > create.cfg
# a case's name, the refused call: the filing of 2025 (the top folder's Newstuff link is the first
# DIR_insert), or its parent's save after it (the saves of the two new folders come first)
for case in "insert DIR_insert=7007@2" "save ENT_save=515001@3"; do
    read -r name inject <<<"$case"
    export QV_DATA="$WORK/create_$name"
    make_site
    printf '!|Folder\n2025/Q1\n2025/Q2\n' > "$name.txt"
    QV_FAULT_INJECT="$inject" run_upload -m=FOLDER_CREATE -i="$name.txt" -cfg=create.cfg
    expect_rc 0
    expect_in "$name.log" "..2025                    NOT KEPT        - Insert Failed"
    expect_in "$name.log" "Folder '2025' failed on an earlier line!"
    expect_in "$name.log" "Folders          CREATED          - Successfully: [0], 	Failed: [2]"
    expect_rep "$name.rep" "$name.txt"
    [ "$(folders_named 2025)/$(folders_named Q1)/$(folders_named Q2)" = 0/0/0 ] ||
        { dump Folder; fail "$name: a folder that was not filed was kept"; }
    run_upload -m=FOLDER_CREATE -i="$name.rep" -cfg=create.cfg
    expect_rc 0
    expect_in "$name.log" "Finished Successfully."
    [ "$(folders_named 2025)/$(folders_named Q1)/$(folders_named Q2)" = 1/1/1 ] && dump_has Folder 'Folder "Q1"' ||
        { dump Folder; fail "$name: the repeat file did not make 2025, Q1 and Q2 once, filed"; }
done
echo "ok: the refused folder lines made nothing; the corrected line made its item once"
