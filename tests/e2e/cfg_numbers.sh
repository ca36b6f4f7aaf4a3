#!/usr/bin/env bash
# The numbers of the configuration keywords are read as the data's numbers are (the number a value
# begins with): one out of its keyword's range (negative, beyond an int, a report column wider than
# a column's value can be) is a configuration error naming the keyword, from a configuration file
# or a data file's option line, and nothing is uploaded. The values in range still work.
set -euo pipefail
E2E_TAG=cfg_numbers
source "$(dirname "$0")/e2e_common.bash"
make_site
printf '!|ItemID|RevID|Name\nCN-1|A|one\nCN-2|A|two\nCN-3|A|three\n' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > base.cfg

# 1. Refused: KEYWORD|VALUE|the range named. Each from a configuration file, then from the data file.
#    DATA VALIDATION LINE COUNT is read only after -validation= with no number above 0.
REFUSED="BATCH SIZE|4294967297|0 to 2147483647
BATCH SIZE|-5|0 to 2147483647
BATCH START LINE|-1|0 to 2147483647
BATCH START LINE|99999999999 lines|0 to 2147483647
DATA VALIDATION LINE COUNT|-3|0 to 2147483647
OUTPUT COL SIZE NAME|2147483647|0 to 1023
OUTPUT COL SIZE TYPE|1024|0 to 1023
OUTPUT COL SIZE STATUS|-1|0 to 1023"
while IFS="|" read -r -u 3 keyword value range; do
    message="Value [$value] of config option [$keyword] is out of range: use $range"
    { cat base.cfg; echo "$keyword = $value"; } > bad.cfg
    args=()
    [ "$keyword" != "DATA VALIDATION LINE COUNT" ] || args=(-validation=0)
    run_upload -i=items.txt -cfg=bad.cfg "${args[@]}"
    expect_rc 1
    expect_in out.txt "$message"
    expect_in out.txt "CONFIG FILE ERRORs"
    { echo "$keyword = $value"; cat items.txt; } > bad_data.txt
    run_upload -i=bad_data.txt -cfg=base.cfg "${args[@]}"
    expect_rc 1
    expect_in out.txt "$message"
    expect_in out.txt "CONFIG ERROR IN DATA FILE"
    [ "$(count_class Item)" = 0 ] || fail "$keyword = $value: items were made"
done 3<<<"$REFUSED"

# 2. Allowed values. A column width of 40, of the widest 1023, of 0 and of a value without a number
#    (0, as the keyword has always read it: the column is as wide as its heading "Obj Name").
for width in 40 1023 0 abc; do
    { cat base.cfg; echo "OUTPUT COL SIZE NAME = $width"; } > wide.cfg
    run_upload -i=items.txt -cfg=wide.cfg -r=wide.rep
    expect_rc 0
    expect_in items.log "Finished Successfully"
    # the name column's width, from the heading of the report rows
    got=$(awk '/^Line .*Obj Name/ {print index($0, "Status") - index($0, "Obj Name") - 1; exit}' items.log)
    case $width in
        40 | 1023) [ "$got" = "$width" ] || fail "width $width: the name column is $got wide" ;;
        *) [ "$got" = 8 ] || fail "width $width: the name column is $got wide, not just its heading" ;;
    esac
done
[ "$(count_class Item)" = 3 ] || fail "the allowed widths did not upload the items"

# A batch of 2 from the configuration file: two lines, then the stop file for the third.
{ cat base.cfg; echo "BATCH SIZE = 2 lines"; } > batch.cfg
printf '!|ItemID|RevID|Name\nCB-1|A|one\nCB-2|A|two\nCB-3|A|three\n' > batch.txt
run_upload -i=batch.txt -cfg=batch.cfg
expect_rc 0
grep -qx "BATCH START LINE = 3" NDU_BATCH_STOP.TXT || fail "stop file: $(cat NDU_BATCH_STOP.TXT)"
[ "$(dump_lines Item '"CB-')" = 2 ] || fail "a batch of 2 made $(dump_lines Item '"CB-') items"
# A start line of 2 with a batch of 1: the second data line alone.
printf '!|ItemID|RevID|Name\nCS-1|A|one\nCS-2|A|two\nCS-3|A|three\n' > start.txt
{ cat base.cfg; echo "BATCH START LINE = 2"; echo "BATCH SIZE = 1"; } > start.cfg
rm -f NDU_BATCH_STOP.TXT
run_upload -i=start.txt -cfg=start.cfg
expect_rc 0
[ "$(dump_lines Item '"CS-')" = 1 ] && dump_has Item 'item_id = "CS-2"' || fail "start line 2 did not upload CS-2 alone"
echo PASS
