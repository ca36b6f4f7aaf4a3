#!/usr/bin/env bash
# What an item line's Name and Status do to the objects that hang on the item: the item master form
# and the BOM view keep their own name, and the line's status releases the revision (and the item
# with RELEASE ITEM), not the master form, unless ITEM RELEASE RELATIONS names its relation.
E2E_TAG=items_secondary
source "$(dirname "$0")/e2e_common.bash"

cat > items.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CREATE BOMS = ON
UPDATE ITEMS = ON
UPDATE REVS = ON
VIEW TYPE = view
CFG
cp items.cfg relations.cfg
echo "ITEM RELEASE RELATIONS = ORDA_master_form" >> relations.cfg

# The status names that the item master form of an item id lists (comma-separated, empty for none);
# a master form that is not on the site fails the test rather than reading as one without statuses.
master_statuses() {
    [ -n "$(block_of ItemMaster "$1")" ] || fail "no item master form '$1' on the site"
    attr_of ItemMaster "$1" release_status_list | joined_matches 'ReleaseStatus "[^"]*"' |
        sed 's/ReleaseStatus //g; s/"//g'
}
# The report row of an item line, from the log.
item_row() { grep -F "Item                      $2 " "$1" || true; }

printf '!~ItemID~RevID~Name~Status~EffStartDate\nX2~A~X2~Released~01-Mar-2026 00:00\n' > release.txt

# 1. A created item with Name and Status: the revision is released, the master form is not, and
#    the item's row carries only the revision's note. On a V7 site no effectivity is made for the
#    master form either. With ITEM RELEASE RELATIONS naming the master form's relation, it is.
#    site file | config | master form statuses (- none) | statuses | effectivities
printf '{"site": {"effectivity_mode_v7": true}}\n' > v7.json
while read -r sitefile cfg want_master want_statuses want_effs; do
    rm -rf "$QV_DATA"
    if [ "$sitefile" = - ]; then make_site; else make_site --site-file "$sitefile"; fi
    run_upload -i=release.txt -cfg="$cfg"
    expect_rc 0
    expect_in release.log "Rev [Released]"
    [ "$(master_statuses X2)" = "${want_master#-}" ] || fail "$sitefile $cfg: master form statuses '$(master_statuses X2)'"
    [ "$(count_class ReleaseStatus)" = "$want_statuses" ] || fail "$sitefile $cfg: $(count_class ReleaseStatus) statuses"
    [ "$(count_class Effectivity)" = "$want_effs" ] || fail "$sitefile $cfg: $(count_class Effectivity) effectivities"
    if [ "$want_master" = - ]; then
        row=$(item_row release.log X2)
        case "$row" in *"ITEM CREATED"*"- REV 'A'") ;; *) fail "item row: $row" ;; esac
    fi
done <<'CASES'
- items.cfg - 1 0
v7.json items.cfg - 1 1
- relations.cfg Released 2 0
CASES

# 2. A new Name in UPDATE_FULL renames the item and its revision; the master form and the BOM view
#    keep their names, and a BV colon field still reaches the BOM view.
rm -rf "$QV_DATA"
make_site
printf '!~ItemID~RevID~Name\nV1~A~V1\n' > items.txt
printf '!~ParentID~ParentRev~ChildID~ChildRev~Qty\nV1~A~C1~A~1\n' > bom.txt
printf '!~ItemID~RevID~Name~BV:object_desc\nV1~A~Renamed~View notes\n' > rename.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
run_upload -m=BOM -bf=parent_child -i=bom.txt -cfg=items.cfg
expect_rc 0
run_upload -m=UPDATE_FULL -i=rename.txt -cfg=items.cfg
expect_rc 0
expect_in rename.log "BV UPDATED"
[ "$(attr_of Item V1 object_name item_id)" = '"Renamed"' ] || fail "item not renamed"
[ "$(attr_of ItemMaster V1 object_name)" = '"V1"' ] || fail "the master form was renamed"
[ "$(attr_of PSBOMView V1-view object_desc)" = '"View notes"' ] || fail "the BOM view was renamed or its colon field lost"
echo "PASS"
