#!/usr/bin/env bash
# Persistent-object mode, objects made through their create input (BOType): a line that lacks the
# value of a .KEY or .MAND column is refused before anything is made or saved, and its row holds
# the refusal's own errors only; a create that the platform refuses reports the platform's error
# once. Either way the line fails, goes to the repeat file and makes no object.
set -euo pipefail
E2E_TAG=rux_bo_refused
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/rux_site.json"
cp "$EX/rux.cfg" .

# case | header | line | fault injected | the run's error count | the error lines stored, in order,
# joined by ";" (a platform error adds the platform's own text to its line)
while IFS='|' read -r cause header line inject count errors; do
    printf '!|%s\n%s\n' "${header//,/|}" "${line//,/|}" > "$cause.txt"
    before=$(count_class SiteGauge)
    if [ -n "$inject" ]; then
        QV_FAULT_INJECT="$inject" run_upload -m=RUX -i="$cause.txt" -cfg=rux.cfg
    else
        run_upload -m=RUX -i="$cause.txt" -cfg=rux.cfg
    fi
    expect_rc 0
    grep -qE "^\(0002\)\[0001\] SiteGauge .* CREATE FAILED " "$cause.log" || { cat "$cause.log"; fail "$cause: no failed row"; }
    expect_in "$cause.log" "$(printf 'RuxObjs          CREATED          - Successfully: [0], \tFailed: [1]')"
    # The stored errors of the row, without their numbers and source places, are exactly these.
    got=$(sed -n '/^\t---/,/^\t---/p' "$cause.log" | grep -F 'ERROR (' |
        sed -E 's/^\tERROR \([0-9]+\)(\[[^]]*\])?: (\[[0-9]+, [0-9]+\] )?//; s/ line \[[0-9]+\], file \[[^]]*\]$//' | paste -sd';' -)
    [ "$got" = "$errors" ] || { cat "$cause.log"; fail "$cause: stored errors [$got], expected [$errors]"; }
    expect_in "$cause.log" "Finished with [$count] error(s)!"
    expect_rep "$cause.rep" "$cause.txt"
    [ "$(count_class SiteGauge)" = "$before" ] || fail "$cause: a gauge was made"
done <<'CASES'
key|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:range_max|SiteGauge,,5||2|The BO Create field (2) 'gauge_id' is missing a value!;Error populating data to create 'SiteGauge'!
mand|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:location.MAND|SiteGauge,G-900,||2|The BO Create field (3) 'location' is missing a value!;Error populating data to create 'SiteGauge'!
platform|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:range_max|SiteGauge,G-901,5|QVTYPE_create_object=515193|1|Failed to create 'SiteGauge'!;The object is owned by another site and cannot be saved (injected failure of QVTYPE_create_object)
CASES

# The same lines with their values make the gauges.
printf '!|SiteGauge:BOType|SiteGauge:gauge_id.KEY|SiteGauge:location.MAND\nSiteGauge|G-900|Bay 9\n' > good.txt
run_upload -m=RUX -i=good.txt -cfg=rux.cfg
expect_rc 0
expect_in good.log "Finished Successfully."
[ "$(attr_of SiteGauge G-900 location gauge_id)" = '"Bay 9"' ] || fail "the corrected line did not make G-900"
echo "rux_bo_refused: ok"
