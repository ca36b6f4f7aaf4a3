#!/usr/bin/env bash
# Two users of different groups on one site. Another user's view revision, effectivity and file
# object stay his: alice's BOM_ADD line on bob's structure makes no child item, her BOM line that
# names his effectivity by its id (refused before her new parent is made) and her dataset that
# takes his file object as its own reference are refused with the access error, and bob then still
# changes his effectivity and his file object. A file object's stored name and volume are never
# written by a line, not even by an administrator's: a line whose only value is refused counts as a
# failed update.
set -euo pipefail
E2E_TAG=parts_owners
source "$(dirname "$0")/e2e_common.bash"
two_groups_site

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nBP|A|BC|A|1|10|EFF-B\n' > his_bom.txt
as_bob -m=BOM -bf=parent_child -i=his_bom.txt -cfg=bom.cfg
expect_rc 0
[ ! -f his_bom.rep ] || { cat his_bom.log; fail "bob could not make his structure"; }
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nAP|A|AC|A|1|10\n' > her_bom.txt
as_alice -m=BOM -bf=parent_child -i=her_bom.txt -cfg=bom.cfg
expect_rc 0
[ ! -f her_bom.rep ] || { cat her_bom.log; fail "alice could not make her structure"; }

# 1. Her BOM_ADD line on his view revision is refused before its new child item is made.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nBP|A|NEW-1|A|1|20\n' > add.txt
as_alice -m=BOM_ADD -bf=parent_child -i=add.txt -cfg=bom.cfg
expect_rc 0
expect_in add.log "515001"
expect_rep add.rep add.txt
[ -z "$(uid_of Item item_id NEW-1)" ] || fail "the refused line made the child item NEW-1"

# 2. His effectivity, named by its id on her own BOM line, is not attached to her occurrence.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nAP|A|AC2|A|1|20|EFF-B\n' > eff.txt
as_alice -m=BOM_ADD -bf=parent_child -i=eff.txt -cfg=bom.cfg
expect_rc 0
expect_in eff.log "Failed to attach effectivity ID 'EFF-B'!"
expect_in eff.log "515001"
eff_uid=$(uid_of Effectivity effectivity_id EFF-B)
[ -n "$eff_uid" ] || fail "bob's effectivity is missing"
[ "$(dump PSOccurrence | grep -c "$eff_uid")" -eq 1 ] || { dump PSOccurrence; fail "his effectivity has another holder"; }
# On a new parent the line is refused before the parent is made: no item, revision, view revision
# or occurrence, and its corrected repeat file (her own effectivity) then goes in once.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nAP2|A|AC3|A|1|10|EFF-B\n' > eff_new.txt
made_before="$(count_class Item) $(count_class ItemRevision) $(count_class PSBOMViewRevision) $(count_class PSOccurrence)"
as_alice -m=BOM -bf=parent_child -i=eff_new.txt -cfg=bom.cfg
expect_rc 0
expect_in eff_new.log "Failed to attach effectivity ID 'EFF-B'!"
expect_rep eff_new.rep eff_new.txt
made_after="$(count_class Item) $(count_class ItemRevision) $(count_class PSBOMViewRevision) $(count_class PSOccurrence)"
[ "$made_after" = "$made_before" ] || { cat eff_new.log; fail "the refused line made objects: $made_after, before $made_before"; }
sed 's/|EFF-B$/|EFF-A/' eff_new.rep > eff_fixed.txt
as_alice -m=BOM -bf=parent_child -i=eff_fixed.txt -cfg=bom.cfg
expect_rc 0
[ ! -f eff_fixed.rep ] || { cat eff_fixed.log; fail "the corrected line failed"; }
[ "$(dump PSOccurrence | grep -c '"AP2/A-view"')" -eq 1 ] || { dump PSOccurrence; fail "expected one occurrence under AP2"; }
[ -n "$(uid_of Effectivity effectivity_id EFF-A)" ] || fail "her effectivity was not made"

# 3. His file object, found by its pid, does not become a reference of her dataset.
printf 'his file\n' > his.txt
printf 'her file\n' > her.txt
printf 'CREATE DATASET = ON\n' > ds.cfg
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nBP|A|His set|Text|Text|his.txt\n' > his_ds.txt
as_bob -m=DATASETS -i=his_ds.txt -cfg=ds.cfg
expect_rc 0
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nAP|A|Her set|Text|Text|her.txt\n' > her_ds.txt
as_alice -m=DATASETS -i=her_ds.txt -cfg=ds.cfg
expect_rc 0
his_file=$(uid_of OrdaFile original_file_name his.txt)
her_file=$(uid_of OrdaFile original_file_name her.txt)
[ -n "$his_file" ] && [ -n "$her_file" ] || { dump OrdaFile; fail "the file objects were not made"; }
printf 'UPDATE RUX OBJECTS = Dataset,OrdaFile,Effectivity\n' > rux.cfg
printf '!|Dataset:object_name.KEY|Dataset:ref_objects.FIND=OrdaFile,pid\nHer set|%s\n' "$his_file" > refs.txt
as_alice -m=RUX -i=refs.txt -cfg=rux.cfg
expect_rc 0
expect_in refs.log "515001"
expect_rep refs.rep refs.txt
[ "$(dump Dataset | grep -c "$his_file")" -eq 1 ] || { dump Dataset; fail "his file object has another holder"; }

# 4. bob still changes his own effectivity and file object.
printf '!|Effectivity:effectivity_id.KEY|Effectivity:effectivity_protection\nEFF-B|TRUE\n' > his_eff.txt
as_bob -m=RUX -i=his_eff.txt -cfg=rux.cfg
expect_rc 0
[ ! -f his_eff.rep ] || { cat his_eff.log; fail "bob could not change his effectivity"; }
attr_of Effectivity EFF-B effectivity_protection effectivity_id | grep_all -qx true || fail "his effectivity unchanged"
printf '!|OrdaFile:original_file_name.KEY|Object|*:original_file_name\n|%s|his-renamed.txt\n' "$his_file" > his_file.txt
as_bob -m=RUX -i=his_file.txt -cfg=rux.cfg
expect_rc 0
[ ! -f his_file.rep ] || { cat his_file.log; fail "bob could not change his file object"; }
[ "$(uid_of OrdaFile original_file_name his-renamed.txt)" = "$his_file" ] || fail "his file object unchanged"

# 5. Stored name and volume of a file object: refused for her own file and for the administrator,
#    through .PROP and through a line of the class's create input (BOType) too.
his_stored=$(attr_of OrdaFile his-renamed.txt stored_name original_file_name)
dump OrdaFile > files_before.txt
# who | how her file is found (by its pid in an Object column, by its name as the class's key, or so
# on a line of the create input) | column | value
while IFS=';' read -r who how column value; do
    status="NOT SET, UPDATE FAILED"
    if [ "$how" = pid ]; then
        printf '!|OrdaFile:original_file_name.KEY|Object|*:%s\n|%s|%s\n' "$column" "$her_file" "$value" > loc.txt
    elif [ "$how" = bo ]; then
        printf '!|OrdaFile:BOType|OrdaFile:original_file_name.KEY|OrdaFile:%s\nOrdaFile|her.txt|%s\n' "$column" "$value" > loc.txt
        status="FOUND, UPDATE FAILED"
    else
        printf '!|OrdaFile:original_file_name.KEY|OrdaFile:%s\nher.txt|%s\n' "$column" "$value" > loc.txt
    fi
    if [ "$who" = alice ]; then as_alice -m=RUX -i=loc.txt -cfg=rux.cfg; else run_upload -m=RUX -i=loc.txt -cfg=rux.cfg; fi
    expect_rc 0
    name=${column%%.*}
    expect_in loc.log "The '$name' of a file object is set only when its file is stored, never by a data line!"
    # the refused value was the line's only one: the update failed, it did not succeed with nothing to set
    expect_in loc.log "$status"
    expect_not_in loc.log "NO FIELDS TO SET"
    expect_in loc.log "$(printf 'RuxObjs          UPDATED          - Successfully: [0], \tFailed: [1]')"
    expect_rep loc.rep loc.txt
    dump OrdaFile | cmp -s - files_before.txt || { dump OrdaFile | diff files_before.txt - ; fail "$who: $column changed"; }
done <<CASES
alice;pid;stored_name;${his_stored//\"/}
admin;pid;stored_name;${his_stored//\"/}
admin;pid;volume.FIND=Volume,name;volume1
alice;key;stored_name;${his_stored//\"/}
admin;key;volume.FIND=Volume,name;volume1
alice;pid;stored_name.PROP;${his_stored//\"/}
admin;key;stored_name.PROP;${his_stored//\"/}
alice;bo;stored_name;${his_stored//\"/}
admin;bo;stored_name;${his_stored//\"/}
admin;bo;volume.FIND=Volume,name;volume1
CASES
# The same line without a value has nothing to set and nothing refused: an update that succeeds.
printf '!|OrdaFile:original_file_name.KEY|OrdaFile:stored_name\nher.txt|\n' > none.txt
run_upload -m=RUX -i=none.txt -cfg=rux.cfg
expect_rc 0
expect_in none.log "FOUND, NO FIELDS TO SET"
expect_in none.log "$(printf 'RuxObjs          UPDATED          - Successfully: [1], \tFailed: [0]')"
[ ! -f none.rep ] || { cat none.log; fail "a line with nothing to set went to the repeat file"; }
echo "parts_owners: ok"
