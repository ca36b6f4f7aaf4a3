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
# Two levels deep: a housing made on its own (.BO_CREATE) holds a maker made with it (.BO_CI). Each
# gauge gets its own whole tree; a rerun finds the gauges and makes nothing. A creation that fails
# after the housing was made on its own (the gauge's create or save refused) leaves none of the
# tree, and its repeat file then makes it once.
export QV_DATA="$WORK/deep"
cat > deep_site.json <<'JSON'
{"classes": [
  {"name": "SiteMaker", "parent": "RUX_object", "attributes": [
    {"name": "maker_id", "type": "string", "max": 64, "index": true}, {"name": "maker_name", "type": "string", "max": 64}]},
  {"name": "SiteHousing", "parent": "RUX_object", "attributes": [
    {"name": "housing_code", "type": "string", "max": 64, "index": true},
    {"name": "maker", "type": "ref", "class": "SiteMaker"}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_id", "type": "string", "max": 64, "index": true}, {"name": "location", "type": "string", "max": 64},
    {"name": "housing", "type": "ref", "class": "SiteHousing"}]}]}
JSON
make_site --site-file deep_site.json
deep_header='!|SiteGauge:BOType|SiteGauge:gauge_id.KEY|SiteGauge:housing.BO_CREATE=H|H:BOType|H:housing_code.KEY|H:maker.BO_CI=M|M:BOType|M:maker_id.KEY|M:maker_name'
deep_line() { echo "SiteGauge|G-$1|SiteHousing|SiteHousing|HC-$1|SiteMaker|SiteMaker|MK-$1|maker $1"; }
# "gauge housing maker maker_name" for every gauge, following its references.
trees() {
    { dump SiteGauge; dump SiteHousing; dump SiteMaker; } | awk '
        /^Site/ {u=$2} $1=="gauge_id" || $1=="housing_code" || $1=="maker_id" || $1=="maker_name" {v[u, $1]=$3}
        $1=="housing" || $1=="maker" {r[u, $1]=$3} $1=="gauge_id" {g[u]=1}
        END {for (x in g) {h=r[x, "housing"]; m=r[h, "maker"]
            print v[x, "gauge_id"], v[h, "housing_code"], v[m, "maker_id"], v[m, "maker_name"]}}' | tr -d '"' | sort
}
counts() { echo "$(count_class SiteGauge) $(count_class SiteHousing) $(count_class SiteMaker)"; }
{ echo "$deep_header"; deep_line 1; deep_line 2; } > deep.txt
for run in 1 2; do
    run_upload -m=RUX -i=deep.txt -cfg=rux.cfg
    expect_rc 0
    [ ! -f deep.rep ] || { cat deep.log; fail "run $run: a two-level line failed"; }
    [ "$(trees)" = "$(printf 'G-1 HC-1 MK-1 maker\nG-2 HC-2 MK-2 maker')" ] && [ "$(counts)" = "2 2 2" ] ||
        { cat deep.log; trees; fail "run $run: the trees are $(counts)"; }
done
expect_in deep.log "$(printf 'RuxObjs          UPDATED          - Successfully: [2]')"
for inject in QVTYPE_create_object=515193@2 ENT_save_with_extensions=515193@2; do
    { echo "$deep_header"; deep_line 3; } > deep_fail.txt
    QV_FAULT_INJECT="$inject" run_upload -m=RUX -i=deep_fail.txt -cfg=rux.cfg
    expect_rc 0
    expect_in deep_fail.log "CREATE FAILED"
    expect_in deep_fail.log "injected failure of ${inject%%=*}"
    expect_rep deep_fail.rep deep_fail.txt
    [ "$(counts)" = "2 2 2" ] || { trees; fail "$inject: the failed line left $(counts)"; }
done
cp deep_fail.rep deep_again.txt
run_upload -m=RUX -i=deep_again.txt -cfg=rux.cfg
expect_rc 0
expect_in deep_again.log "Finished Successfully."
[ "$(counts)" = "3 3 3" ] && trees | grep_all -qx 'G-3 HC-3 MK-3 maker' || { trees; fail "the repeat file's tree: $(counts)"; }

# Business-object codes that name each other (a column leads back to a code on the way down to it)
# are a bad header: the run ends at its first line with the codes named, and makes nothing.
while IFS='|' read -r case header codes; do
    printf '!|%s\nSiteGauge|G-9|SiteGauge|SiteGauge|SiteGauge|SiteGauge|SiteGauge\n' "${header//,/|}" > "cycle_$case.txt"
    run_upload -m=RUX -i="cycle_$case.txt" -cfg=rux.cfg
    expect_rc 1
    expect_in out.txt "** ERROR: The business object codes of the header name each other in a cycle: $codes!"
    [ "$(counts)" = "3 3 3" ] || fail "$case: the refused header made $(counts)"
done <<'CASES'
self|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:housing.BO_CREATE=Y,Y:BOType,Y:maker.BO_CREATE=Y|Y -> Y
ci|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:housing.BO_CI=Y,Y:BOType,Y:maker.BO_CI=Y|Y -> Y
three|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:housing.BO_CREATE=Y,Y:BOType,Y:maker.BO_CREATE=Z,Z:BOType,Z:maker.BO_CI=Y|Y -> Z -> Y
root|SiteGauge:BOType,SiteGauge:gauge_id.KEY,SiteGauge:housing.BO_CI=SiteGauge|SiteGauge -> SiteGauge
CASES
echo "rux_bo_refused: ok"
