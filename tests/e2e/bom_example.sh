#!/usr/bin/env bash
# The README's BOM example runs end to end into a fresh site made from its site file.
set -euo pipefail
BIN="${NUV_BIN_DIR:?NUV_BIN_DIR not set}"
SRC="${NUV_SOURCE_DIR:?NUV_SOURCE_DIR not set}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_e2e_bomex.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export QV_DATA="$WORK/site"
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
"$BIN/qvsite" init --site-file "$SRC/examples/bom_site.json" >/dev/null
cp "$SRC/examples/bom.cfg" "$SRC/examples/bom_features.txt" "$SRC/examples/bom_items.txt" .
"$BIN/nuv_data_upload" -i=bom_items.txt -cfg=bom.cfg >/dev/null 2>&1 || fail "item run"
"$BIN/nuv_data_upload" -m=BOM -i=bom_features.txt -cfg=bom.cfg >out.txt 2>&1 || fail "BOM run"
grep -qF "Finished Successfully." bom_features.log || { cat bom_features.log; fail "example did not finish cleanly"; }
grep -qF "Occs             CREATED          - Successfully: [5]" bom_features.log || fail "occurrences not created"
dump="$("$BIN/qvsite" dump PSOccurrence)"
for want in 'abs_occ_ids = ["BK-FRAME-1"]' 'Item "Wheel, light"' 'qty_as_required = true' 'note_texts = ["Main tubes"]'; do
    grep -qF "$want" <<<"$dump" || fail "missing in the occurrences: $want"
done
"$BIN/qvsite" dump Effectivity | grep -qF '"EFF-2026"' || fail "occurrence effectivity missing"
# A second run finds every occurrence and changes nothing in their number.
"$BIN/nuv_data_upload" -m=BOM -i=bom_features.txt -cfg=bom.cfg >out2.txt 2>&1 || fail "second run"
grep -qF "Occs             UPDATED          - Successfully: [5]" bom_features.log || { cat bom_features.log; fail "second run did not match"; }
[ "$("$BIN/qvsite" dump PSOccurrence | grep -c '^PSOccurrence ')" = 5 ] || fail "second run added occurrences"
echo PASS
