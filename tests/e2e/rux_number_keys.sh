#!/usr/bin/env bash
# Number keys of persistent objects are searched as they are written: the key search reads the
# number a value begins with, so a rerun of the same file finds what the first run made and makes
# nothing new ("2.5h" is the whole number 2, "7.0" finds 7, "2.5mm" the decimal 2.5). A key value
# that its write refuses (no number, out of range) fails its line and makes nothing, on every run.
# A .FIND search on a number attribute reads its value the same way ("7 pcs" finds code 7).
set -euo pipefail
E2E_TAG=rux_number_keys
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "SiteMaker", "parent": "RUX_object", "attributes": [
    {"name": "maker_id", "type": "string", "max": 64, "index": true}, {"name": "code", "type": "int"},
    {"name": "approved", "type": "logical"}, {"name": "since", "type": "date"}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_no", "type": "int"}, {"name": "note", "type": "string", "max": 64},
    {"name": "maker", "type": "ref", "class": "SiteMaker"}]},
  {"name": "SiteShim", "parent": "RUX_object", "attributes": [
    {"name": "thickness", "type": "double"}, {"name": "note", "type": "string", "max": 64}]}],
 "objects": [
  {"class": "SiteMaker", "values": {"maker_id": "MK-7", "code": 7}},
  {"class": "SiteMaker", "values": {"maker_id": "MK-8", "code": 8}}]}
JSON
make_site --site-file site.json
printf 'CREATE RUX OBJECTS = SiteGauge,SiteShim\nUPDATE RUX OBJECTS = SiteGauge,SiteShim\n' > rux.cfg
DIGITS400=$(printf '9%.0s' $(seq 400))

# The sorted values of one attribute of a class, joined by blanks ("null" for none).
values() { dump "$1" | awk -v a="$2" '$1 == a {print $3}' | sort -g | paste -sd' ' -; }
# The data lines of a repeat file.
repeated() { [ -f "$1" ] || fail "no repeat file $1"; grep -v '^!' "$1" | paste -sd' ' -; }

# Runs NAME.txt twice: after each run the class holds exactly the key values wanted, the repeat file
# the refused lines and the log each message; the second run makes nothing.
# two_runs NAME CLASS ATTRIBUTE WANTED REPEATED MESSAGE...
two_runs() {
    local name=$1 class=$2 attr=$3 want=$4 rep=$5 run message
    shift 5
    for run in 1 2; do
        run_upload -m=RUX -i="$name.txt" -cfg=rux.cfg
        expect_rc 0
        [ "$(values "$class" "$attr")" = "$want" ] ||
            { cat "$name.log" >&2; fail "run $run: $class $(values "$class" "$attr"), expected $want"; }
        [ "$(repeated "$name.rep")" = "$rep" ] || fail "run $run: repeat file $(repeated "$name.rep")"
        for message in "$@"; do expect_in "$name.log" "$message"; done
    done
    # no row of the second run made an object (a refused key's row reads NOT FOUND, counted nowhere)
    ! grep -qE '^\([0-9]+\)\[[0-9]+\].* CREATED' "$name.log" || { cat "$name.log"; fail "$name: the second run made an object"; }
}

# 1. Whole-number keys: each run of the same file finds the objects of the first and makes none;
#    the refused keys make nothing on either run and are repeated.
cat > gauges.txt <<DATA
!|SiteGauge:gauge_no.KEY|SiteGauge:note
2.5h|a
0x10|b
1e400|c
7|d
nan|e
٣|f
$DIGITS400|g
NULL|n
DATA
two_runs gauges SiteGauge gauge_no "0 1 2 7" "nan|e ٣|f $DIGITS400|g NULL|n" \
    "Value 'nan' of column 'SiteGauge:gauge_no.KEY' is not a whole number!" \
    "Value 'NULL' of column 'SiteGauge:gauge_no.KEY' is not a whole number!" \
    "Value '٣' of column 'SiteGauge:gauge_no.KEY' is not a whole number!" \
    "Value '${DIGITS400:0:200}' of column 'SiteGauge:gauge_no.KEY' is out of range!" # the text is cut at 200
expect_in gauges.log "RuxObjs          UPDATED          - Successfully: [4]"
# "NULL" clears no key: it is refused as any other value that is no number, with no word of its own.
expect_not_in gauges.log "BAD KEY VALUE"
expect_not_in gauges.log "is refused: no object is searched or made"
# "7.0" is the key 7: it updates that gauge.
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:note\n7.0|seven\n' > seven.txt
run_upload -m=RUX -i=seven.txt -cfg=rux.cfg
expect_rc 0
[ "$(values SiteGauge gauge_no)" = "0 1 2 7" ] || fail "'7.0' made a gauge: $(values SiteGauge gauge_no)"
dump_has SiteGauge 'note = "seven"' || fail "'7.0' did not update the gauge of key 7"

# 2. CREATE RUX OBJECTS ALWAYS makes an object for each line without a search, but none for a line
#    whose key is refused.
printf 'CREATE RUX OBJECTS ALWAYS = SiteGauge\n' > always.cfg
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:note\n40|h\nabc|i\n' > always.txt
run_upload -m=RUX -i=always.txt -cfg=always.cfg
expect_rc 0
[ "$(values SiteGauge gauge_no)" = "0 1 2 7 40" ] || fail "always: gauges $(values SiteGauge gauge_no)"
expect_not_in always.log "CREATED WITH ERRORS"
[ "$(repeated always.rep)" = "abc|i" ] || fail "always: repeat file $(repeated always.rep)"

# 3. Decimal keys.
cat > shims.txt <<'DATA'
!|SiteShim:thickness.KEY|SiteShim:note
nan|d
2.5mm|a
-0|b
1e-3 in|c
1e400|e
1e-400|f
NULL|n
DATA
two_runs shims SiteShim thickness "0 0.001 2.5" "nan|d 1e400|e 1e-400|f NULL|n" \
    "Value 'NULL' of column 'SiteShim:thickness.KEY' is not a number!" \
    "Value 'nan' of column 'SiteShim:thickness.KEY' is not a number!" \
    "Value '1e400' of column 'SiteShim:thickness.KEY' is out of range!" \
    "Value '1e-400' of column 'SiteShim:thickness.KEY' is out of range!"
# The first line is refused: its row (NOT FOUND) and its error stand under the column header.
header_first shims.log

# 4. .FIND on a whole-number attribute: "7 pcs" finds the maker of code 7, as "8" that of code 8.
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:maker.FIND=SiteMaker,code\n100|7 pcs\n101|8\n' > find.txt
run_upload -m=RUX -i=find.txt -cfg=rux.cfg
expect_rc 0
[ ! -f find.rep ] || { cat find.log >&2; fail "a .FIND line failed"; }
block() { dump SiteGauge | awk -v k="  gauge_no = $1" '/^SiteGauge /{m=0} $0==k {m=1} m && $1=="maker" {print}'; }
[[ "$(block 100)" == *'SiteMaker "MK-7"'* ]] || fail "'7 pcs' did not find the maker of code 7: $(block 100)"
[[ "$(block 101)" == *'SiteMaker "MK-8"'* ]] || fail "'8' did not find the maker of code 8: $(block 101)"

# 5. A wildcard in a number key is a search pattern, refused by the search as for any number key
#    (920005), alone or after digits; nothing is made.
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:note\n*|w\n5*|x\n' > wild.txt
gauges_before=$(values SiteGauge gauge_no)
run_upload -m=RUX -i=wild.txt -cfg=rux.cfg
expect_rc 0
[ "$(grep -c 'Attribute is not a string' wild.log)" = 2 ] || { cat wild.log >&2; fail "a wildcard key was not refused by its search"; }
expect_not_in wild.log "Value '*' of column"
[ "$(repeated wild.rep)" = "*|w 5*|x" ] || fail "wildcard keys: repeat file $(repeated wild.rep)"
[ "$(values SiteGauge gauge_no)" = "$gauges_before" ] || fail "a wildcard key made a gauge: $(values SiteGauge gauge_no)"

# 6. A .FIND value on a logical or date attribute is read as the write of that attribute reads it:
#    "yes" finds the maker that a write of "yes" made true, "no" the one it made false, a date is
#    read by DATE FORMAT; a value that is no value of the type finds no maker: its line fails, and
#    its gauge is not kept (no maker listed).
printf 'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteMaker\nDATE FORMAT = %%d.%%m.%%Y\n' > typed.cfg
printf '!|SiteMaker:maker_id.KEY|SiteMaker:approved|SiteMaker:since\nMK-7|yes|15.01.2026\nMK-8|no|16.01.2026\n' > makers.txt
run_upload -m=RUX -i=makers.txt -cfg=typed.cfg
expect_rc 0
[ ! -f makers.rep ] || { cat makers.log >&2; fail "the makers were not updated"; }
#   gauge | .FIND attribute | value | the maker found
while IFS='|' read -r gauge attr value maker; do
    printf '!|SiteGauge:gauge_no.KEY|SiteGauge:maker.FIND=SiteMaker,%s\n%s|%s\n' "$attr" "$gauge" "$value" > typed.txt
    run_upload -m=RUX -i=typed.txt -cfg=typed.cfg
    expect_rc 0
    if [ -z "$maker" ]; then
        [ -z "$(block "$gauge")" ] || { cat typed.log >&2; fail "'$value' of $attr kept its gauge: $(block "$gauge")"; }
        expect_rep typed.rep typed.txt
    else
        [[ "$(block "$gauge")" == *"$maker"* ]] || { cat typed.log >&2; fail "'$value' of $attr found $(block "$gauge"), not $maker"; }
    fi
done <<'CASES'
110|approved|yes|SiteMaker "MK-7"
111|approved|Y|SiteMaker "MK-7"
112|approved|no|SiteMaker "MK-8"
113|approved|maybe|
114|since|15.01.2026|SiteMaker "MK-7"
115|since|16.01.2026|SiteMaker "MK-8"
CASES
echo PASS
