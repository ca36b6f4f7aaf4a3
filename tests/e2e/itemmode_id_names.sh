#!/usr/bin/env bash
# An item id and its revision's id changed on one line (NewItemID and NewRevID, UPDATE ITEMS and
# UPDATE REVS without CREATE): every name made from the old ids carries the new ones, the item's
# and the revision's own names, both master forms, the BOM view (named from the item id) and the
# BOM view revision (from item id and revision id), also where the new item id begins with the old
# one (W2 to W2X). The same file run again finds no item of the old ids and changes nothing.
set -euo pipefail
E2E_TAG=itemmode_id_names
source "$(dirname "$0")/e2e_common.bash"
make_site

# ran NAME ARGS...: NAME.txt run with ARGS, exit code 0
ran() {
    local name=$1
    shift
    run_upload -i="$name.txt" "$@"
    expect_rc 0
}
# The names and ids of the objects the lines touch, one object a line with its class, in dump order.
names() {
    local c
    for c in Item ItemRevision Form PSBOMView PSBOMViewRevision; do
        dump "$c" | awk '/^[A-Za-z]/ {if (l != "") print l; l = $1} $1 == "object_name" || $1 == "item_id" ||
            $1 == "item_revision_id" {l = l " " $1 "=" $3} END {if (l != "") print l}'
    done
}

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > make.cfg
printf '!|ItemID|RevID\n1000|A\nW2|A\nC1|A\n' > make.txt
ran make -cfg=make.cfg
printf 'CREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\n1000|A|C1|A|1\nW2|A|C1|A|1\n' > bom.txt
ran bom -m=BOM -bf=parent_child -cfg=bom.cfg
expect_in bom.log "Finished Successfully."

printf 'CREATE ITEMS = OFF\nCREATE REVS = OFF\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > ids.cfg
printf '!|ItemID|RevID|NewItemID|NewRevID\n1000|A|2000|C\nW2|A|W2X|C\n' > ids.txt
ran ids -cfg=ids.cfg
expect_in ids.log "Finished Successfully."
got=$(names)
want='Item object_name="2000" item_id="2000"
Item object_name="W2X" item_id="W2X"
Item object_name="C1" item_id="C1"
ItemRevision object_name="2000" item_revision_id="C"
ItemRevision object_name="W2X" item_revision_id="C"
ItemRevision object_name="C1" item_revision_id="A"
ItemMaster object_name="2000"
ItemRevisionMaster object_name="2000/C"
ItemMaster object_name="W2X"
ItemRevisionMaster object_name="W2X/C"
ItemMaster object_name="C1"
ItemRevisionMaster object_name="C1/A"
PSBOMView object_name="2000-view"
PSBOMView object_name="W2X-view"
PSBOMViewRevision object_name="2000/C-view"
PSBOMViewRevision object_name="W2X/C-view"'
[ "$got" = "$want" ] || { cat ids.log >&2; diff -u <(echo "$want") <(echo "$got") >&2 || fail "names after the id changes"; }

# The same file again: the old ids name no item now; nothing is renamed and both lines go to the
# repeat file.
before=$(dump Item; dump ItemRevision; dump Form; dump PSBOMView; dump PSBOMViewRevision)
ran ids -cfg=ids.cfg
rows_are ids.log '\(0002\)\[0001\] \(Item\) +1000 +ITEM NOT FOUND +-  \(Errno 1\)' \
    '\(0003\)\[0002\] \(Item\) +W2 +ITEM NOT FOUND +-  \(Errno 2\)'
expect_rep ids.rep ids.txt
after=$(dump Item; dump ItemRevision; dump Form; dump PSBOMView; dump PSBOMViewRevision)
[ "$before" = "$after" ] || { diff -u <(echo "$before") <(echo "$after") >&2 || fail "the second run changed the site"; }
