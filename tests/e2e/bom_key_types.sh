#!/usr/bin/env bash
# A BOM key column is read as the write of its value reads it: a typed property of the occurrence
# or of the child (a number, a whole number, a logical word, a date) by its value, a text after the
# column's case modifier. Each line adds its child once on a view the run makes, and its two reruns
# find it; a value the occurrence or child does not hold is refused on every run, its error naming
# the column and quoting both values as the line would write them.
E2E_TAG=bom_key_types
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view"},
 "classes": [{"name": "Item", "attributes": [{"name": "n_real", "type": "double"}, {"name": "d_date", "type": "date"},
                                             {"name": "flag", "type": "logical"}, {"name": "n_whole", "type": "int"}]},
             {"name": "PSOccurrence", "attributes": [{"name": "o_date", "type": "date"},
                                                     {"name": "o_text", "type": "string", "max": 32}]}]}
JSON
make_site --site-file site.json

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID|Name|I:n_real|I:d_date|I:flag|I:n_whole\nX|A|xname|1.5|01-Jan-2024|true|5\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0

# option#DATE FORMAT#header#value#error (none: added once, found after); the error quotes both
# values as the line would write them
n=0
while IFS='#' read -r option format header value error; do
    n=$((n + 1))
    printf 'CREATE ITEMS = PARENT\nCREATE REVS = PARENT\nCREATE BOMS = ON\nUPDATE BOMS = ON\n' > key.cfg
    printf 'BOM UPDATE OPTION = %s\n' "$option" >> key.cfg
    [ -z "$format" ] || printf 'DATE FORMAT = %s\n' "$format" >> key.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|%s\nK%s|A|X|A|%s\n' "$header" $n "$value" > key.txt
    want="xname -1 null null"
    [ -z "$error" ] || want=""
    bom_reruns 3 key BOM "K$n" "$want" "$error"
done <<'CASES'
UPDATE OCCURRENCES##BL:o_date.BOM_OCC_KEY#01-Jan-2024#
UPDATE ALL OCCURRENCES##BL:o_date.BOM_OCC_KEY#01-Jan-2024#
UPDATE OCCURRENCES##BL:o_text.BOM_OCC_KEY.UPPER#abc#
UPDATE ALL OCCURRENCES##BL:o_text.BOM_OCC_KEY.LOWER#ABC#
UPDATE OCCURRENCES##I:n_real.BOM_OCC_KEY#1.50#
UPDATE OCCURRENCES##I:d_date.BOM_OCC_KEY#01-Jan-2024#
UPDATE ALL OCCURRENCES##I:flag.BOM_OCC_KEY#yes#
UPDATE OCCURRENCES##I:flag.BOM_OCC_KEY#true#
UPDATE OCCURRENCES##I:n_whole.BOM_OCC_KEY#05#
UPDATE OCCURRENCES##BL:o_text.BOM_OCC_KEY.UPPER|BL:o_text#abd|abc#Key column 'BL:o_text.BOM_OCC_KEY.UPPER' holds "ABD", which would not find the occurrence added
UPDATE OCCURRENCES#%Y-%m-%d#I:d_date.BOM_OCC_KEY#2024-01-01#
UPDATE OCCURRENCES#%Y-%m-%d#I:d_date.BOM_OCC_KEY#2024-01-02#Key column 'I:d_date.BOM_OCC_KEY' holds "2024-01-02", which would not find the occurrence added (it holds "2024-01-01"): none is added!
CASES

echo "bom_key_types: ok"
