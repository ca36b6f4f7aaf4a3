#!/usr/bin/env bash
# Persistent-object mode: a new object whose .FIND column names no object is kept with the columns
# that could be set. The line says "CREATED WITH ERRORS", counts as created and as created with
# errors, stores the error and goes to the repeat file; the corrected repeat file then finds the
# object and completes it instead of making a second one. A date that is no date is refused by its
# write: the line is undone, reads "CREATE FAILED", and its corrected repeat line makes the object.
set -euo pipefail
E2E_TAG=rux_create_errors
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/rux_site.json"
cp "$EX/rux.cfg" "$EX/rux.txt" .
run_upload -m=RUX -i=rux.txt -cfg=rux.cfg # the makers MK-1 and MK-2 and two gauges
expect_rc 0

# cause | the bad value | its corrected value | the error stored | the attribute the bad value leaves unset
while IFS='|' read -r cause bad good error attr; do
    id="G-$cause"
    printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:calibrated|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:location\n' > "$cause.txt"
    line="$id|77|${bad%%;*}|${bad##*;}|Bay 7"
    echo "$line" >> "$cause.txt"
    before=$(count_class SiteGauge)
    run_upload -m=RUX -i="$cause.txt" -cfg=rux.cfg
    expect_in "$cause.log" "CREATED WITH ERRORS"
    expect_in "$cause.log" "$error"
    expect_not_in "$cause.log" "CREATE FAILED"
    expect_in "$cause.log" "$(printf 'RuxObjs          CREATED          - Successfully: [1], \tFailed: [0], Errors: [1]')"
    expect_rep "$cause.rep" <(head -1 "$cause.txt"; echo "$line")
    [ "$(count_class SiteGauge)" = $((before + 1)) ] || fail "$cause: the gauge was not kept"
    # Kept with every column that could be set, without the one that could not.
    [ "$(attr_of SiteGauge "$id" range_max gauge_id)" = 77 ] || fail "$cause: range_max not set"
    [ "$(attr_of SiteGauge "$id" location gauge_id)" = '"Bay 7"' ] || fail "$cause: location not set"
    [ "$(attr_of SiteGauge "$id" "$attr" gauge_id)" = null ] || fail "$cause: $attr set from a bad value"

    # The corrected repeat file finds that gauge and sets what was missing.
    sed "s/|${bad%%;*}|${bad##*;}|/|${good%%;*}|${good##*;}|/" "$cause.rep" > "$cause.fixed.txt"
    run_upload -m=RUX -i="$cause.fixed.txt" -cfg=rux.cfg
    expect_rc 0
    grep -F "$id" "$cause.fixed.log" | grep -qE "FOUND, (ATTACHED, )?UPDATED" || fail "$cause: the corrected line did not update"
    [ ! -f "$cause.fixed.rep" ] || { cat "$cause.fixed.rep"; fail "$cause: the corrected line failed again"; }
    [ "$(count_class SiteGauge)" = $((before + 1)) ] || fail "$cause: the corrected line made a second gauge"
    [ "$(attr_of SiteGauge "$id" "$attr" gauge_id)" != null ] || fail "$cause: $attr still unset"
done <<'CASES'
find|2026-01-10;MK-9|2026-01-10;MK-2|.FIND value 'MK-9' of 'maker' names no object!|maker
CASES

printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:calibrated|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:location\n' > date.txt
echo "G-date|77|20x6|MK-1|Bay 7" >> date.txt
before=$(count_class SiteGauge)
run_upload -m=RUX -i=date.txt -cfg=rux.cfg
expect_rc 0
expect_in date.log "The date '20x6' does not match"
grep -q "G-date .*CREATE FAILED" date.log || { cat date.log; fail "date: the refused line's row"; }
expect_not_in date.log "CREATED WITH ERRORS"
expect_in date.log "$(printf 'RuxObjs          CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]')"
expect_rep date.rep date.txt
[ "$(count_class SiteGauge)" = "$before" ] || fail "date: the refused line kept its gauge"
sed 's/|20x6|/|2026-01-10|/' date.rep > date.fixed.txt
run_upload -m=RUX -i=date.fixed.txt -cfg=rux.cfg
expect_rc 0
[ ! -f date.fixed.rep ] || { cat date.fixed.log; fail "date: the corrected line failed"; }
[ "$(count_class SiteGauge)" = $((before + 1)) ] || fail "date: the corrected line made no gauge"
[ "$(attr_of SiteGauge G-date calibrated gauge_id)" != null ] || fail "date: calibrated unset"
echo "rux_create_errors: ok"
