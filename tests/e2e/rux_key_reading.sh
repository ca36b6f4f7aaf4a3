#!/usr/bin/env bash
# Persistent-object keys are searched as they are written: a logical key reads the logical words of
# the write ("yes", "N", "0" in any case) and a date key the DATE FORMAT, so a rerun of a file finds
# what its first run made and makes nothing new. A key value that is no value of its type ("maybe",
# a date that is none, a number that is none) is refused the same way for every type: the line fails
# before anything is searched or made, its row reads NOT FOUND with the column's error, nothing is
# counted, and the line goes to the repeat file, on every run. The notes that a class's first line
# says of its options come before that line's row, once, also when the line is refused.
set -euo pipefail
E2E_TAG=rux_key_reading
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/rux_site.json"
printf 'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\nDATE FORMAT = %%d.%%m.%%Y\n' > rux.cfg

# The data lines of a repeat file ("none" without one).
repeated() { if [ -f "$1" ]; then grep -v '^!' "$1" | paste -sd' ' -; else echo none; fi; }
# The rows of a log, without their padding.
rows() { grep -E '^\([0-9]+\)\[' "$1" | sed -E 's/ +/ /g; s/ $//' | paste -sd'|' -; }

# 1. Keys that are values of their type: the first run makes the gauges, the second finds each one
#    (the logical words, a date of DATE FORMAT) and makes none.
printf '!|SiteGauge:gauge_id|SiteGauge:active.KEY|SiteGauge:calibrated.KEY\nK-1|yes|01.02.2026\nK-2|N|01.02.2026\nK-3|y|03.04.2026\n' > good.txt
run_upload -m=RUX -i=good.txt -cfg=rux.cfg
expect_rc 0
[ "$(count_class SiteGauge)" = 3 ] || { cat good.log >&2; fail "the first run made $(count_class SiteGauge) gauges, not 3"; }
[ "$(attr_of SiteGauge K-1 active gauge_id)/$(attr_of SiteGauge K-2 active gauge_id)" = true/false ] ||
    { dump SiteGauge; fail "the logical keys were not written as their words"; }
run_upload -m=RUX -i=good.txt -cfg=rux.cfg
expect_rc 0
[ "$(count_class SiteGauge)" = 3 ] || { cat good.log >&2; fail "the rerun made gauges: $(count_class SiteGauge)"; }
[ "$(rows good.log)" = "(0002)[0001] SiteGauge yes/01.02.2026 FOUND, UPDATED - Found [1] object|(0003)[0002] SiteGauge N/01.02.2026 FOUND, UPDATED - Found [1] object|(0004)[0003] SiteGauge y/03.04.2026 FOUND, UPDATED - Found [1] object" ] ||
    { cat good.log >&2; fail "the rerun did not find each gauge: $(rows good.log)"; }
[ "$(repeated good.rep)" = none ] || fail "a good key line failed: $(repeated good.rep)"

# 2. Keys that are no value of their type, each run twice, with and without CREATE RUX OBJECTS: a
#    false gauge is there for "maybe" to match if it were read as false, a gauge of 0 for "abc".
#    label | cfg | header | line | the error of the row
printf 'UPDATE RUX OBJECTS = SiteGauge\nDATE FORMAT = %%d.%%m.%%Y\n' > update.cfg
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max\nZ-0|0\n' > zero.txt
run_upload -m=RUX -i=zero.txt -cfg=rux.cfg
expect_rc 0
while IFS='|' read -r label cfg header value error; do
    printf '!|SiteGauge:location|%s\nBay 9|%s\n' "$header" "$value" > "$label.txt"
    before=$(dump SiteGauge)
    for run in 1 2; do
        run_upload -m=RUX -i="$label.txt" -cfg="$cfg"
        expect_rc 0
        [ "$(rows "$label.log")" = "(0002)[0001] SiteGauge $value NOT FOUND - (Errno 1)" ] ||
            { cat "$label.log" >&2; fail "$label, run $run: the row is $(rows "$label.log")"; }
        expect_in "$label.log" "$error"
        expect_not_in "$label.log" "RuxObjs"
        expect_rep "$label.rep" "$label.txt"
        [ "$(dump SiteGauge)" = "$before" ] || { dump SiteGauge; fail "$label, run $run: a gauge was made or changed"; }
    done
done <<'CASES'
logical|rux.cfg|SiteGauge:active.KEY|maybe|Value 'maybe' of column 'SiteGauge:active.KEY' is not a logical!
logical_update|update.cfg|SiteGauge:active.KEY|maybe|Value 'maybe' of column 'SiteGauge:active.KEY' is not a logical!
date|rux.cfg|SiteGauge:calibrated.KEY|notadate|Value 'notadate' of column 'SiteGauge:calibrated.KEY' is not a date!
date_update|update.cfg|SiteGauge:calibrated.KEY|31.02.2026|The date '31.02.2026' does not match the format '%d.%m.%Y'
number|rux.cfg|SiteGauge:range_max.KEY|abc|Value 'abc' of column 'SiteGauge:range_max.KEY' is not a whole number!
CASES

# 3. The notes of CREATE RUX OBJECTS ALWAYS stand once, before the first row of the class, whether
#    that line is refused (a value that is no number) or every line of the class is.
printf 'CREATE RUX OBJECTS ALWAYS = SiteGauge\n' > always.cfg
while IFS='|' read -r label lines; do
    printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max\n%s\n' "${lines//;/$'\n'}" > "$label.txt"
    run_upload -m=RUX -i="$label.txt" -cfg=always.cfg
    expect_rc 0
    for note in "NOTE: CREATE RUX OBJECTS reset to ON" "NOTE: Not looking for existing objects"; do
        for out in "$label.log" out.txt; do
            [ "$(grep -c "^$note" "$out")" = 1 ] || { cat "$out" >&2; fail "$label: '$note' is not said once in $out"; }
            at=$(grep -n -m1 "^$note" "$out" | cut -d: -f1)
            first=$(grep -n -m1 -E '^\(0002\)\[0001\] SiteGauge' "$out" | cut -d: -f1)
            [ -n "$first" ] && [ "$at" -lt "$first" ] || { cat "$out" >&2; fail "$label: '$note' is not before the first row in $out"; }
        done
    done
done <<'CASES'
first_refused|A-1|abc;A-2|5
all_refused|A-3|abc;A-4|x
CASES
# 4. Keys whose write leaves what a search must read back: an empty key of each type, which the
#    write leaves without a value, or with the class's configured default (an empty default is
#    written as zero or false), and a date of a DATE FORMAT without the day, which the write stores
#    as the first of its month (of January, year 0, when the format names no month or year: a time
#    alone too). Each line is run twice: the first run makes its gauge, the second
#    finds that one gauge and makes nothing.
#    label | DATE FORMAT | key attribute | gauge | key value | the gauge's stored key value | defaults
while IFS='|' read -r label format attr id value stored defaults; do
    printf 'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\nDATE FORMAT = %s\n' "$format" > "$label.cfg"
    [ -z "$defaults" ] || printf 'RUX DEFAULT ATTRS FOR CLASS SiteGauge = %s\n' "$defaults" >> "$label.cfg"
    printf '!|SiteGauge:gauge_id.KEY|SiteGauge:%s.KEY|SiteGauge:maker.FIND=SiteMaker,maker_id\n%s|%s|MK-1\n' "$attr" "$id" "$value" > "$label.txt"
    before=$(count_class SiteGauge)
    for run in 1 2; do
        run_upload -m=RUX -i="$label.txt" -cfg="$label.cfg"
        expect_rc 0
        [ "$(count_class SiteGauge)" = $((before + 1)) ] ||
            { cat "$label.log" >&2; fail "$label, run $run: $(count_class SiteGauge) gauges, not $((before + 1))"; }
        [ "$(repeated "$label.rep")" = none ] || fail "$label, run $run: the line failed"
    done
    [ "$(rows "$label.log")" = "(0002)[0001] SiteGauge $id/$value FOUND, ATTACHED, UPDATED - Found [1] object, Parent attr 'maker'" ] ||
        { cat "$label.log" >&2; fail "$label: the rerun did not find the gauge: $(rows "$label.log")"; }
    [ "$(attr_of SiteGauge "$id" "$attr" gauge_id)" = "$stored" ] ||
        { dump SiteGauge >&2; fail "$label: $attr stored as $(attr_of SiteGauge "$id" "$attr" gauge_id), not $stored"; }
done <<'CASES'
empty_number|%d.%m.%Y|range_max|E-1||null
empty_logical|%d.%m.%Y|active|E-2||null
empty_string|%d.%m.%Y|location|E-3||null
empty_date|%d.%m.%Y|calibrated|E-4||null
month_year|%m/%Y|calibrated|M-1|03/2026|2026-03-01 00:00:00
month_name_year|%b %Y|calibrated|M-2|Mar 2026|2026-03-01 00:00:00
year|%Y|calibrated|M-3|2026|2026-01-01 00:00:00
month_name_jan|%b|calibrated|M-4|Jan|0000-01-01 00:00:00
month_name_feb|%b|calibrated|M-5|Feb|0000-02-01 00:00:00
month_jan|%m|calibrated|M-6|01|0000-01-01 00:00:00
month_dec|%m|calibrated|M-7|12|0000-12-01 00:00:00
time|%H:%M|calibrated|M-8|10:30|0000-01-01 10:30:00
default_string|%d.%m.%Y|location|F-1||"Store"|location=Store
default_number|%d.%m.%Y|range_max|F-2||0|range_max
default_logical|%d.%m.%Y|active|F-3||true|active=yes
default_date|%d.%m.%Y|calibrated|F-4||2026-02-01 00:00:00|calibrated=01.02.2026
CASES
# A date read without its day is the date of the first: a key of the full date finds that gauge.
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:calibrated.KEY|SiteGauge:location\nM-1|01.03.2026|Bay 3\n' > first.txt
run_upload -m=RUX -i=first.txt -cfg=rux.cfg
expect_rc 0
[ "$(attr_of SiteGauge M-1 location gauge_id)" = '"Bay 3"' ] || { cat first.log >&2; fail "01.03.2026 did not find the gauge of 03/2026"; }

# 5. An empty logical key alone chooses the gauges without a value, never the false ones (K-2):
#    every gauge it updates has no value, and a rerun updates the same ones.
printf 'UPDATE RUX OBJECTS = SiteGauge\nUPDATE MULTI RUX OBJECTS OPTION = ALL\n' > all.cfg
printf '!|SiteGauge:active.KEY|SiteGauge:location\n|Bay 5\n' > unset.txt
unset_gauges=$(dump_lines SiteGauge 'active = null')
before=$(count_class SiteGauge)
for run in 1 2; do
    run_upload -m=RUX -i=unset.txt -cfg=all.cfg
    expect_rc 0
    expect_in unset.log "Found [$unset_gauges] objects"
    [ "$(count_class SiteGauge)" = "$before" ] || { cat unset.log >&2; fail "run $run: the empty logical key made a gauge"; }
    [ "$(attr_of SiteGauge K-2 location gauge_id)" = null ] || { dump SiteGauge >&2; fail "run $run: the empty logical key updated the false gauge K-2"; }
    [ "$(dump_lines SiteGauge '"Bay 5"')" = "$unset_gauges" ] ||
        { cat unset.log >&2; fail "run $run: $(dump_lines SiteGauge '"Bay 5"') gauges updated, not the $unset_gauges without a value"; }
done
echo PASS
