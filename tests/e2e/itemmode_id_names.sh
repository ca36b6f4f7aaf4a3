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

# ---- names already made from the new ids are left; the new separator is one the names hold ------
# The names of the objects of items whose ids begin with PREFIX, as names() gives them.
names_of() { names | grep -E "=\"$1"; }
printf '!|ItemID|RevID\n3000|A\nW3|A\n5000|A\nW5|A\nW4|A\n' > more.txt
ran more -cfg=make.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\n3000|A|C1|A|1\nW3|A|C1|A|1\n5000|A|C1|A|1\nW5|A|C1|A|1\nW4|A|C1|A|1\n' > morebom.txt
ran morebom -m=BOM -bf=parent_child -cfg=bom.cfg

# Both ids changed under ITEM REV ID NEW SEPARATOR = _, whether or not "_" is a separator the names
# are read with: the item id's change writes "4000_A", which the revision id's change then renames.
for list in '/-' '/-_'; do
    if [ "$list" = '/-' ]; then set -- 3000 4000 W3 W3X; else set -- 5000 6000 W5 W5X; fi
    { cat ids.cfg; printf 'ITEM REV ID NEW SEPARATOR = _\nITEM REV ID SEPARATOR LIST = %s\n' "$list"; } > sep.cfg
    printf '!|ItemID|RevID|NewItemID|NewRevID\n%s|A|%s|C\n%s|A|%s|C\n' "$1" "$2" "$3" "$4" > sep.txt
    ran sep -cfg=sep.cfg
    expect_in sep.log "Finished Successfully."
    for id in "$2" "$4"; do
        got=$(names_of "$id")
        want="Item object_name=\"$id\" item_id=\"$id\"
ItemRevision object_name=\"$id\" item_revision_id=\"C\"
ItemMaster object_name=\"$id\"
ItemRevisionMaster object_name=\"${id}_C\"
PSBOMView object_name=\"$id-view\"
PSBOMViewRevision object_name=\"${id}_C-view\""
        [ "$got" = "$want" ] || { cat sep.log >&2; diff -u <(echo "$want") <(echo "$got") >&2 || fail "list $list: names of $id"; }
    done
done

# A rename given again: W2 is W2X now; a line naming its old id in OldItemID, run twice, and a
# repeated id change in one file leave every name made from the new id as it is.
before=$(names_of W2X)
printf '!|ItemID|RevID|OldItemID\nW2X|C|W2\n' > old.txt
for run in 1 2; do
    ran old -cfg=ids.cfg
    expect_in old.log "Finished Successfully."
    [ "$(names_of W2X)" = "$before" ] || { diff -u <(echo "$before") <(echo "$(names_of W2X)") >&2 || fail "OldItemID, run $run"; }
done
{ cat ids.cfg; printf 'ALLOW REPEAT ITEM AND REV LINES = ON\n'; } > repeat.cfg
printf '!|ItemID|RevID|NewItemID\nW4|A|W4X\nW4|A|W4X\n' > repeat.txt
ran repeat -cfg=repeat.cfg
want='Item object_name="W4X" item_id="W4X"
ItemRevision object_name="W4X" item_revision_id="A"
ItemMaster object_name="W4X"
ItemRevisionMaster object_name="W4X/A"
PSBOMView object_name="W4X-view"
PSBOMViewRevision object_name="W4X/A-view"'
[ "$(names_of W4X)" = "$want" ] || { cat repeat.log >&2; diff -u <(echo "$want") <(echo "$(names_of W4X)") >&2 || fail "the repeated id change"; }
# Under -v the revision's own name, renamed by the item id's change of the line, reads "No Name
# change required" on the row after its revision id's change.
printf '!|ItemID|RevID|NewItemID|NewRevID\nW4X|A|W7|B\n' > verbose.txt
ran verbose -cfg=ids.cfg -v
after=$(awk 'p {print; exit} index($0, "REV ID -> [B]") {p=1}' verbose.log)
[[ "$after" =~ ^\ {6}\[[0-9]{4}\]\ +-\ No\ Name\ change\ required$ ]] || { cat verbose.log >&2; fail "the revision's own-name row: '$after'"; }
echo "itemmode_id_names: ok"
