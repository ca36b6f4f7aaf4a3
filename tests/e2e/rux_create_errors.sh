#!/usr/bin/env bash
# Persistent-object mode: a new object one of whose columns cannot be set on the site (a .FIND that
# names no object), or whose value the write refuses (a date that is no date), fails its line, which
# goes to the repeat file undone: "CREATE FAILED", one failure, no object, and the corrected repeat
# file makes it.
set -euo pipefail
E2E_TAG=rux_create_errors
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/rux_site.json"
cp "$EX/rux.cfg" "$EX/rux.txt" .
run_upload -m=RUX -i=rux.txt -cfg=rux.cfg # the makers MK-1 and MK-2 and two gauges
expect_rc 0

# cause | kept or undone | the bad value | its corrected value | the error stored | the attribute the
# bad value leaves unset
while IFS='|' read -r cause kind bad good error attr; do
    id="G-$cause"
    printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:calibrated|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:location\n' > "$cause.txt"
    line="$id|77|${bad%%;*}|${bad##*;}|Bay 7"
    echo "$line" >> "$cause.txt"
    before=$(count_class SiteGauge)
    run_upload -m=RUX -i="$cause.txt" -cfg=rux.cfg
    expect_in "$cause.log" "$error"
    expect_rep "$cause.rep" <(head -1 "$cause.txt"; echo "$line")
    if [ "$kind" = undone ]; then
        expect_in "$cause.log" "CREATE FAILED"
        expect_not_in "$cause.log" "CREATED WITH ERRORS"
        expect_in "$cause.log" "$(printf 'RuxObjs          CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]')"
        [ "$(count_class SiteGauge)" = "$before" ] || fail "$cause: the refused line kept its gauge"
    else
        expect_in "$cause.log" "CREATED WITH ERRORS"
        expect_not_in "$cause.log" "CREATE FAILED"
        expect_in "$cause.log" "$(printf 'RuxObjs          CREATED          - Successfully: [1], \tFailed: [0], Errors: [1]')"
        [ "$(count_class SiteGauge)" = $((before + 1)) ] || fail "$cause: the gauge was not kept"
        # Kept with every column that could be set, without the one that could not.
        [ "$(attr_of SiteGauge "$id" range_max gauge_id)" = 77 ] || fail "$cause: range_max not set"
        [ "$(attr_of SiteGauge "$id" location gauge_id)" = '"Bay 7"' ] || fail "$cause: location not set"
        [ "$(attr_of SiteGauge "$id" "$attr" gauge_id)" = null ] || fail "$cause: $attr set from a bad value"
    fi

    # The corrected repeat file finds that gauge and sets what was missing.
    sed "s/|${bad%%;*}|${bad##*;}|/|${good%%;*}|${good##*;}|/" "$cause.rep" > "$cause.fixed.txt"
    run_upload -m=RUX -i="$cause.fixed.txt" -cfg=rux.cfg
    expect_rc 0
    want="FOUND, (ATTACHED, )?UPDATED"
    [ "$kind" = undone ] && want="(ATTACHED, )?CREATED +- "
    grep -F "$id" "$cause.fixed.log" | grep_all -qE "$want" || fail "$cause: the corrected line did not go in"
    [ ! -f "$cause.fixed.rep" ] || { cat "$cause.fixed.rep"; fail "$cause: the corrected line failed again"; }
    [ "$(count_class SiteGauge)" = $((before + 1)) ] || fail "$cause: the corrected line made a second gauge"
    [ "$(attr_of SiteGauge "$id" "$attr" gauge_id)" != null ] || fail "$cause: $attr still unset"
done <<'CASES'
find|undone|2026-01-10;MK-9|2026-01-10;MK-2|.FIND value 'MK-9' of 'maker' names no object!|maker
date|undone|20x6;MK-1|2026-01-10;MK-1|The date '20x6' does not match|calibrated
CASES
# A .FIND attach ahead of a refused value is undone with its line, and its row keeps neither the
# attach's word nor its note: a found gauge keeps its maker (UPDATE FAILED), a new one is not made
# (CREATE FAILED). Both lines go to the repeat file.
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:range_max\nG-100|MK-2|abc\nG-500|MK-2|abc\n' > attach.txt
maker=$(attr_of SiteGauge G-100 maker gauge_id)
before=$(count_class SiteGauge)
run_upload -m=RUX -i=attach.txt -cfg=rux.cfg
expect_rc 0
rows=$(grep -E '^\([0-9]+\)\[' attach.log | sed -E 's/ +/ /g; s/ $//' | paste -sd'|' -)
[ "$rows" = "(0002)[0001] SiteGauge G-100 FOUND, UPDATE FAILED - Found [1] object, ATTR Errors (Errno 1)|(0003)[0002] SiteGauge G-500 CREATE FAILED - (Errno 2)" ] ||
    { cat attach.log; fail "the refused rows keep an undone attach: $rows"; }
[ "$(attr_of SiteGauge G-100 maker gauge_id)" = "$maker" ] || fail "the refused line changed G-100's maker"
[ "$(count_class SiteGauge)" = "$before" ] || fail "the refused line made a gauge"
expect_rep attach.rep attach.txt
echo "rux_create_errors: ok"
