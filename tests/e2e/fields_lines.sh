#!/usr/bin/env bash
# Data-file lines end to end: comments, option lines, the defaults header and line, the header
# with its kinds of headings, a second header, data lines in the field report, and the three ends
# that the file's layout causes.
E2E_TAG=fields
source "$(dirname "$0")/e2e_common.bash"
"$BIN/qvsite" init >/dev/null


# 1. Validation without import: every kind of line, and the field report of each data line.
cat > lines.txt <<'DATA'
# option lines and a defaults header before the header
   # an indented comment
DATA VALIDATION IMPORT = OFF
^|ItemType|Owner
Widget|jdoe
!|ItemID|Name.UPPER|I:object_desc|IM:user_data_1|IgnoreMe|Uom.BRACKET_VALUE
A100| First item |one%#10;two|u1|secret|Kilogram (kg)
# a comment among the data lines
!;Other;Header
A101||||||
DATA
run_upload -i=lines.txt -validation=2
expect_in out.txt "Field seperator set to '|'"
expect_in out.txt "VALIDATION: Validating field values without import!"
expect_in lines.log "** WARNING: Additional header identifier found on line 9 - ignored **"
expect_not_in out.txt "Unknown identifier"
report=lines_field_report.txt
[ -f "$report" ] || fail "no field report"
expect_in "$report" "HEADER LINE"
expect_in "$report" "ItemID|Name.UPPER|I:object_desc|IM:user_data_1|IgnoreMe|Uom.BRACKET_VALUE"
expect_in "$report" "DATA LINE 1"
expect_in "$report" "DATA LINE 2"
expect_in "$report" "' First item '"
# a line with more values than the header warns under its column header in the log, but the field
# report, which holds no row, has no column header
printf 'DATA VALIDATION IMPORT = OFF\n!|ItemID|Name\nA102|x|surplus\n' > surplus.txt
run_upload -i=surplus.txt -validation=1
expect_in surplus.log "value(s) more than the header has columns"
expect_in surplus.log "Line  Action"
expect_not_in surplus_field_report.txt "Line  Action"

# 2. An unknown heading ends the run before any data line.
printf '!,ItemID,NoSuchHeading\nA1,x\n' > bad_header.txt
run_upload -i=bad_header.txt
expect_in out.txt "** ERROR: Unknown identifier 'NoSuchHeading' in header at position 2 - ignored **"
expect_in out.txt "** ERROR: Exiting due to problems in header line!"

# 3. No header within the first fifty lines.
{ for i in $(seq 1 50); do echo "# comment $i"; done; echo "A1,x"; } > no_header.txt
run_upload -i=no_header.txt
expect_in out.txt "** ERROR: Read [51] lines. No header string found, unable to process rest of file - exiting **"

# 4. A header without any ItemID column, in the item mode.
printf '!,Name\nx\n' > no_item.txt
run_upload -i=no_item.txt
expect_in out.txt "The input file must include an 'ItemID' field !"

# 5. Occurrence-note columns: a note type the site has is taken, one it lacks fails the header.
printf '!,ItemID,ON:RefDes,ON:NoSuchNote\nA1,R1,x\n' > notes.txt
run_upload -i=notes.txt
expect_in out.txt "** ERROR: Note type 'NoSuchNote' not found."
expect_not_in out.txt "Note type 'RefDes' not found"
expect_in out.txt "** ERROR: There were 1 error(s) processing the header! **"

# 6. A revision tag column stands in for the ItemID column.
printf 'DATA VALIDATION IMPORT=OFF\n!,RevID.TAG,Name\nAAAAAAAAAAAAAA,x\n' > rev_tag.txt
run_upload -i=rev_tag.txt -validation=1
expect_not_in out.txt "must include an 'ItemID' field"
expect_in out.txt "VALIDATION: Validating field values without import!"

# 7. Values beyond the header's last column are named in a row warning, never dropped unseen; the
#    line still runs with the values its columns have. A line merely ending in separators has none.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > surplus.cfg
cat > surplus.txt <<'DATA'
!|ItemID|RevID|Name|I:object_desc
SV-1|A|na|me|the real description|and more
SV-2|A|two|desc two||
DATA
run_upload -i=surplus.txt -cfg=surplus.cfg
expect_rc 0
expect_in surplus.log "WARNING (1): [2] Line has 2 value(s) more than the header has columns, not used: 'the real description|and more'"
expect_not_in surplus.log "WARNING (2)"
expect_not_in surplus.log "Finished Successfully."
[ "$(attr_of Item SV-1 object_name item_id)" = '"na"' ] || fail "SV-1 name: $(attr_of Item SV-1 object_name item_id)"
[ "$(attr_of Item SV-2 object_desc item_id)" = '"desc two"' ] || fail "SV-2 desc: $(attr_of Item SV-2 object_desc item_id)"

# 8. A column named twice is a header error naming both positions, modifiers or not, and no line
#    is read; Ignore columns and Object columns may repeat, and NewName is a column of its own.
printf '!|ItemID|RevID|Name|ItemID.UPPER|Qty|Qty\nD1|A|x|D2|1|2\n' > twice.txt
run_upload -i=twice.txt
expect_rc 1
expect_in out.txt "** ERROR: Identifier 'ItemID' in header at position 4 is already at position 1 **"
expect_in out.txt "** ERROR: Identifier 'Qty' in header at position 6 is already at position 5 **"
expect_in out.txt "** ERROR: There were 2 error(s) processing the header! **"
[ -z "$(block_of Item D1 item_id)$(block_of Item D2 item_id)" ] || fail "a header with a repeated column still created an item"
printf 'DATA VALIDATION IMPORT=OFF\n!|ItemID|Name|NewName|IgnoreA|IgnoreA|Object|Object\nD3|x|y|||||\n' > repeatable.txt
run_upload -i=repeatable.txt -validation=1
expect_rc 0
expect_not_in out.txt "is already at position"
expect_not_in out.txt "error(s) processing the header"
[ -f repeatable_field_report.txt ] || fail "the header with repeatable columns was not read"
expect_in repeatable_field_report.txt "[  5] IgnoreA                        : ''"
expect_in repeatable_field_report.txt "[  7] Object                         : ''"

# 9. A colon column named twice is the same header error, in the item, forms and persistent-object
#    modes, and nothing is made; two languages or two table columns of one property are two columns.
#    (tests/e2e/fields_colon_pairs.sh holds the pairs that the modifiers tell apart or not.)
cp "$EX/forms.cfg" .
printf 'CREATE RUX OBJECTS = Item\n' > rux.cfg
items_before=$(count_class Item)
forms_before=$(count_class GenericForm)
while IFS='#' read -r args header line error; do
    printf '%s\n%s\n' "$header" "$line" > colon_twice.txt
    # shellcheck disable=SC2086 # the mode and configuration arguments
    run_upload -i=colon_twice.txt $args
    expect_rc 1
    expect_in out.txt "** ERROR: Identifier '$error **"
    expect_in out.txt "** ERROR: There were 1 error(s) processing the header! **"
    [ "$(count_class Item)" = "$items_before" ] || fail "$header: a header with a repeated column made an item"
    [ "$(count_class GenericForm)" = "$forms_before" ] || fail "$header: a header with a repeated column made a form"
done <<'CASES'
#!|ItemID|I:object_desc|I:object_desc#CT-1|one|two#I:object_desc' in header at position 3 is already at position 2
#!|ItemID|I:object_desc|Name|I:object_desc.UPPER#CT-2|one|n|two#I:object_desc' in header at position 4 is already at position 2
-m=FORMS -cfg=forms.cfg#!|ItemID|RevID|FormName|F:text_value|F:text_value#CT-3|A|Form 3|one|two#F:text_value' in header at position 5 is already at position 4
-m=RUX -cfg=rux.cfg#!|Item:item_id.KEY|Item:object_name|Item:item_id.KEY#CT-4|Four|CT-5#Item:item_id' in header at position 3 is already at position 1
CASES
#    The line runs (a bad header would end the run with exit code 1) and each column sets its own
#    value: the form's German and French descriptions, and the table's two columns in its rows.
printf '!|ItemID|RevID|FormName|F:object_desc.LANG=de|F:object_desc.LANG=fr|F:line_items.TABLE_NAME=T|T:cells.TABLE_COL=pos|T:cells.TABLE_COL=text\nD4|A|Form D4|deutsch|francais||1,2|one,two\n' > told_apart.txt
run_upload -m=FORMS -i=told_apart.txt -cfg=forms.cfg
expect_rc 0
expect_not_in out.txt "is already at position"
expect_not_in out.txt "error(s) processing the header"
expect_in told_apart.log "Finished Successfully."
form=$(block_of GenericForm "Form D4")
grep -xF '  object_desc@de = ["deutsch"]' <<<"$form" >/dev/null || fail "told apart: the German description is not set: $form"
grep -xF '  object_desc@fr = ["francais"]' <<<"$form" >/dev/null || fail "told apart: the French description is not set: $form"
[ "$(dump GenericFormRow | awk '$1=="pos" || $1=="text" {print $3}' | paste -sd, -)" = '1,"one",2,"two"' ] ||
    fail "told apart: table rows $(dump GenericFormRow)"

echo PASS
