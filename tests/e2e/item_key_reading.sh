#!/usr/bin/env bash
# An item line's .KEY columns search what the line writes, so that a file run again finds what its
# first run made. Each row of the table below is one line, run three times on one site: the first
# run makes its item, the second and third find it (no new item, nothing in the repeat file). The
# rows cross the key's property types (a decimal, a date of the default format and of DATE FORMAT,
# the logical words, a whole number written with a leading zero) with the case modifiers of a
# name or description column and of the key column itself, and of the column SEARCH FOR ITEMS BY
# searches by name. Then the errors of a refused key name
# the key's column and quote values as the line writes them.
set -euo pipefail
E2E_TAG=item_key_reading
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [{"name": "Item", "attributes": [
  {"name": "n_real", "type": "double"}, {"name": "d_date", "type": "date"},
  {"name": "flag", "type": "logical"}, {"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > items.cfg
{ cat items.cfg; printf 'DATE FORMAT = %%d.%%m.%%Y\n'; } > dated.cfg
{ cat items.cfg; printf 'SEARCH FOR ITEMS BY = NAME:Name.UPPER\n'; } > named.cfg

# The data lines of a repeat file ("none" without one).
repeated() { if [ -f "$1" ]; then grep -v '^!' "$1" | paste -sd' ' -; else echo none; fi; }

# label ; cfg ; header ; line ; property ; the value the item holds in it
while IFS=';' read -r label cfg header line attr held; do
    printf '!|ItemID|RevID|%s\n%s\n' "$header" "$line" > "$label.txt"
    id=${line%%|*}
    for run in 1 2 3; do
        before=$(count_class Item)
        run_upload -i="$label.txt" -cfg="$cfg"
        expect_rc 0
        [ "$(repeated "$label.rep")" = none ] || { cat "$label.log" >&2; fail "$label, run $run: the line failed"; }
        made=$(($(count_class Item) - before))
        [ "$made" = "$([ "$run" = 1 ] && echo 1 || echo 0)" ] ||
            { cat "$label.log" >&2; fail "$label, run $run: $made items made"; }
    done
    [ "$(attr_of Item "$id" "$attr" item_id)" = "$held" ] ||
        { dump Item >&2; fail "$label: $id holds $attr $(attr_of Item "$id" "$attr" item_id), not $held"; }
done <<'ROWS'
double;items.cfg;I:n_real.KEY;KD1|A|1.5;n_real;1.5
double_zeros;items.cfg;I:n_real.KEY;KD2|A|1.50;n_real;1.5
date;items.cfg;I:d_date.KEY;KT1|A|01-Jan-2024;d_date;2024-01-01 00:00:00
date_time;items.cfg;I:d_date.KEY;KT2|A|01-Jan-2024 00:00;d_date;2024-01-01 00:00:00
date_format;dated.cfg;I:d_date.KEY;KT3|A|01.02.2024;d_date;2024-02-01 00:00:00
logical_true;items.cfg;I:flag.KEY;KL1|A|true;flag;true
logical_yes;items.cfg;I:flag.KEY;KL2|A|yes;flag;true
logical_capital;items.cfg;I:flag.KEY;KL3|A|True;flag;true
logical_no;items.cfg;I:flag.KEY;KL4|A|N;flag;false
whole_zero;items.cfg;I:n_whole.KEY;KW1|A|05;n_whole;5
name_upper;items.cfg;I:object_name.KEY|Name.UPPER;KN1|A|N1|n1;object_name;"N1"
name_lower;items.cfg;I:object_name.KEY|Name.LOWER;KN2|A|n2|N2;object_name;"n2"
desc_upper;items.cfg;I:object_desc.KEY|Desc.UPPER;KN3|A|D3|d3;object_desc;"D3"
key_upper;items.cfg;I:object_name.KEY.UPPER;KN4|A|n4;object_name;"N4"
name_search;named.cfg;Name.UPPER;KS1|A|s1;object_name;"S1"
typed_and_named;dated.cfg;I:n_whole.KEY|I:d_date.KEY|Name.UPPER|I:object_name.KEY;KM1|A|007|02.03.2024|m1|M1;n_whole;7
ROWS

# A key a column of the line rewrites is refused; the error names the key column, not ItemID, judges
# a typed key by its value (1.50 is the decimal held) and quotes a date as the line writes it.
while IFS=';' read -r label header line error; do
    printf '!|ItemID|RevID|%s\n%s\n' "$header" "$line" > "$label.txt"
    before=$(count_class Item)
    run_upload -i="$label.txt" -cfg=dated.cfg
    expect_rc 0
    expect_in "$label.log" "$error"
    [ "$(repeated "$label.rep")" = "$line" ] || { cat "$label.log" >&2; fail "$label: the line is not repeated"; }
    [ "$(count_class Item)" = "$before" ] || fail "$label: an item was left"
done <<'ROWS'
bad_name;I:n_real.KEY|I:object_name.KEY|Name;KB1|A|1.50|N1|foo;Key column 'I:object_name.KEY' searches 'N1', but column 'Name' gives what the line makes 'foo'
bad_date;I:d_date.KEY|I:d_date;KB2|A|01.02.2024|03.04.2025;Key column 'I:d_date.KEY' searches '01.02.2024', but column 'I:d_date' gives what the line makes '03.04.2025'
ROWS
