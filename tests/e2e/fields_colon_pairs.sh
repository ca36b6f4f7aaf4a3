#!/usr/bin/env bash
# Two colon columns of one property in one header: one column, and a bad header, when they would
# write (or search) the same property of the same object in the same way; two columns, each doing
# its own part of a data line, when their modifiers choose another object, language, table or
# operation.
E2E_TAG=colon_pairs
source "$(dirname "$0")/e2e_common.bash"

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > items.cfg
printf 'CREATE BOMS = ON\nUPDATE BOMS = ON\n' > bom_keys.cfg
printf 'CREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > bom_occs.cfg
printf 'CREATE RUX OBJECTS = Item\n' > rux.cfg
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\n' > occs.cfg
cp "$EX/forms.cfg" "$EX/bom_site.json" .
projects_site_file projects_site.json P1 P2
# A property of the same name in two classes, so that .ON_CLASS names whose attribute is written.
cat > grade_site.json <<'JSON'
{"classes": [
 {"name": "Item", "attributes": [{"name": "grade", "type": "string", "max": 32}]},
 {"name": "ItemRevision", "attributes": [{"name": "grade", "type": "string", "max": 32}]}
]}
JSON

# Sites the data lines of the pairs start from: a fresh one, or one made from a site file with
# one upload run on it (site_after SITE_FILE DATA_LINES ARGS...).
plain_site() { make_site; }
grade_site() { make_site --site-file grade_site.json; }
site_after() {
    make_site --site-file "$1"
    printf '%b' "$2" > setup.txt
    shift 2
    run_upload -i=setup.txt "$@"
    expect_rc 0
}
# Parent KP-1 and children KC-1 and KC-2, each with the description that keys it.
keyed_items_site() {
    site_after bom_site.json '!|ItemID|RevID|I:object_desc\nKP-1|A|pdesc\nKC-1|A|cdesc\nKC-2|A|cdesc\n' -cfg=items.cfg
}
# Parent KP-2 holding child KC-1 twice, with the find numbers 10 and 20.
two_occurrences_site() {
    site_after bom_site.json '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nKP-2|A|KC-1|A|1|10\nKP-2|A|KC-1|A|1|20\n' \
        -m=BOM -cfg=occs.cfg
}
# Item PJ-1 in project P1.
project_site() { site_after projects_site.json '!|ItemID|RevID|I:project_list\nPJ-1|A|P1\n' -cfg=items.cfg; }

# What each accepted pair's data line did.
# The parent is found by its description key and the child by its own: only the line whose two
# keys both match makes an occurrence, and a wrong key on either side finds no item there.
parents_and_children_keyed_apart() {
    [ "$(count_class PSOccurrence)" = 1 ] || fail "key pair: $(count_class PSOccurrence) occurrences, expected 1"
    [ "$(dump PSOccurrence | awk '$1=="child_item" {print $NF} $1=="qty" {print $3}' | paste -sd, -)" = '"KC-1",2' ] ||
        fail "key pair: occurrence $(dump PSOccurrence)"
    [ "$(grep -c "ITEM NOT FOUND" pair.log)" = 2 ] || fail "key pair: a wrong key did not leave its side unfound"
}
# The occurrence whose find number the key column names (20) takes the new column's number (30);
# the other keeps its own.
occurrence_matched_then_renumbered() {
    [ "$(dump PSOccurrence | awk '$1=="seq_no" {print $3}' | sort | paste -sd, -)" = '"10","30"' ] ||
        fail "occurrence pair: find numbers $(dump PSOccurrence | awk '$1=="seq_no" {print $3}' | paste -sd, -)"
    expect_in pair.log "OCCURRENCE UPDATED"
}
# Each column writes the attribute of its own class: the item keeps the Item column's value and
# the revision gets the ItemRevision column's, though that column comes later.
each_class_its_attribute() {
    dump_has Item 'grade = "item grade"' || fail "on-class pair: item grade $(dump Item | grep grade)"
    dump_has ItemRevision 'grade = "rev grade"' || fail "on-class pair: revision grade $(dump ItemRevision | grep grade)"
}
# Two tables on one form: the first replaces its rows, the second adds its own after them.
rows_of_both_tables() {
    [ "$(dump GenericFormRow | awk '$1=="text" {print $3}' | paste -sd, -)" = '"a1","a2","b1"' ] ||
        fail "table pair: rows $(dump GenericFormRow | awk '$1=="text" {print $3}' | paste -sd, -)"
}
# The plain column sets the description, the language column its German value.
master_and_localized_value() {
    [ "$(attr_of Item LG-1 object_desc item_id)" = '"plain"' ] || fail "language pair: $(block_of Item LG-1 item_id)"
    block_of Item LG-1 item_id | grep -xF '  object_desc@de = ["deutsch"]' >/dev/null || fail "language pair: $(block_of Item LG-1 item_id)"
}
# P2 is added and P1 removed.
added_and_removed() {
    [ "$(attr_of Item PJ-1 project_list item_id | grep -o '"P[0-9]"' | paste -sd, -)" = '"P2"' ] ||
        fail "project pair: $(attr_of Item PJ-1 project_list item_id)"
}

# site # upload arguments # header # data lines (\n between) # refused: the text of the error after
# "Identifier '", or the check of what the accepted line did
while IFS='#' read -r site args header lines outcome; do
    rm -rf "$QV_DATA"
    "$site"
    items_before=$(count_class Item)
    printf '%s\n%b\n' "$header" "$lines" > pair.txt
    # shellcheck disable=SC2086 # the mode and configuration arguments
    run_upload -i=pair.txt $args
    case "$outcome" in
    refused:*)
        expect_rc 1
        expect_in out.txt "** ERROR: Identifier '${outcome#refused:} **"
        expect_in out.txt "** ERROR: There were 1 error(s) processing the header! **"
        [ "$(count_class Item)" = "$items_before" ] || fail "$header: a refused header made an item"
        ;;
    *)
        expect_rc 0
        expect_not_in out.txt "is already at position"
        expect_not_in out.txt "error(s) processing the header"
        "$outcome"
        ;;
    esac
done <<'CASES'
plain_site#-cfg=items.cfg#!|ItemID|RevID|I:object_desc|I:object_desc#CP-1|A|one|two#refused:I:object_desc' in header at position 4 is already at position 3
plain_site#-cfg=items.cfg#!|ItemID|RevID|I:object_desc|I:object_desc.UPPER#CP-2|A|one|two#refused:I:object_desc' in header at position 4 is already at position 3
plain_site#-m=RUX -cfg=rux.cfg#!|Item:item_id.KEY|Item:object_name|Item:item_id.KEY#CP-3|Three|CP-4#refused:Item:item_id' in header at position 3 is already at position 1
plain_site#-cfg=items.cfg#!|ItemID|RevID|I:project_list.APPEND|I:project_list.ADD#CP-5|A|P1|P2#refused:I:project_list' in header at position 4 is already at position 3
plain_site#-cfg=items.cfg#!|ItemID|RevID|I:object_desc.LANG=de|I:object_desc.LANG=de.LOWER#CP-6|A|eins|zwei#refused:I:object_desc' in header at position 4 is already at position 3
keyed_items_site#-m=BOM -cfg=bom_keys.cfg#!|ParentID|ParentRev|I:object_desc.KEY.PARENT|ChildID|ChildRev|I:object_desc.KEY.CHILD|Qty#KP-1|A|pdesc|KC-1|A|cdesc|2\nKP-1|A|pdesc|KC-2|A|wrong|3\nKP-1|A|wrong|KC-2|A|cdesc|4#parents_and_children_keyed_apart
two_occurrences_site#-m=BOM -cfg=bom_occs.cfg#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|BL:bl_sequence_no.BOM_OCC_NEW#KP-2|A|KC-1|A|20|30#occurrence_matched_then_renumbered
grade_site#-cfg=items.cfg#!|ItemID|RevID|(WorkspaceObject):grade.ON_CLASS=Item|(WorkspaceObject):grade.ON_CLASS=ItemRevision#OC-1|A|item grade|rev grade#each_class_its_attribute
plain_site#-m=FORMS -cfg=forms.cfg#!|ItemID|RevID|FormName|F:line_items.TABLE_NAME=A|A:text|F:line_items.TABLE_NAME=B|B:text#TB-1|A|Form T||a1,a2||b1#rows_of_both_tables
plain_site#-cfg=items.cfg#!|ItemID|RevID|I:object_desc|I:object_desc.LANG=de#LG-1|A|plain|deutsch#master_and_localized_value
project_site#-cfg=items.cfg#!|ItemID|RevID|I:project_list.APPEND|I:project_list.REMOVE#PJ-1|A|P2|P1#added_and_removed
CASES

echo PASS
