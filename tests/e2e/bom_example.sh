#!/usr/bin/env bash
# The README's BOM example runs end to end into a fresh site made from its site file.
E2E_TAG=bomex
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"
cp "$EX/bom.cfg" "$EX/bom_features.txt" "$EX/bom_items.txt" .
"$BIN/nuv_data_upload" -i=bom_items.txt -cfg=bom.cfg >/dev/null 2>&1 || fail "item run"
"$BIN/nuv_data_upload" -m=BOM -i=bom_features.txt -cfg=bom.cfg >out.txt 2>&1 || fail "BOM run"
grep -qF "Finished Successfully." bom_features.log || { cat bom_features.log; fail "example did not finish cleanly"; }
grep -qF "Occs             CREATED          - Successfully: [5]" bom_features.log || fail "occurrences not created"
dump="$(dump PSOccurrence)"
for want in 'abs_occ_ids = ["BK-FRAME-1"]' 'Item "Wheel, light"' 'qty_as_required = true' 'note_texts = ["Main tubes"]'; do
    grep -qF "$want" <<<"$dump" || fail "missing in the occurrences: $want"
done
dump_has Effectivity '"EFF-2026"' || fail "occurrence effectivity missing"
# A second run finds every occurrence and changes nothing in their number.
"$BIN/nuv_data_upload" -m=BOM -i=bom_features.txt -cfg=bom.cfg >out2.txt 2>&1 || fail "second run"
grep -qF "Occs             UPDATED          - Successfully: [5]" bom_features.log || { cat bom_features.log; fail "second run did not match"; }
[ "$(count_class PSOccurrence)" = 5 ] || fail "second run added occurrences"
echo PASS
