#!/usr/bin/env bash
# A BOM line whose quantity is refused makes nothing, not even the child item it would create: the
# site keeps only what the good lines made, the summary counts only those items, and the corrected
# lines of the repeat file then add their children and occurrences once. A parent whose every line
# is refused is not made either (no item, revision or view revision), so its corrected repeat file
# runs clean with the same options.
E2E_TAG=bomqty
source "$(dirname "$0")/e2e_common.bash"
make_site

printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nQP1|A|QC1|A|1|10\nQP1|A|QC2|A|abc|20\nQP1|A|QC3|A|-2|30\n' > bom.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
item_ids() { dump Item | awk '$1 == "item_id" { gsub(/"/, "", $3); print $3 }' | sort | tr '\n' ' '; }

run_upload -m=BOM -bf=parent_child -i=bom.txt -cfg=bom.cfg
expect_rc 0
expect_in bom.log "Value 'abc' of column 'Qty' is not a number!"
expect_in bom.log "Value '-2' of column 'Qty' must be 0 or more!"
expect_in bom.log "Items            CREATED          - Successfully: [2]"
[ "$(item_ids)" = "QC1 QP1 " ] || fail "the refused lines left items: $(item_ids)"
[ "$(count_class PSOccurrence)" -eq 1 ] || fail "expected 1 occurrence, got $(count_class PSOccurrence)"
tail -n +2 bom.rep | cut -d'|' -f1-4 > got.rep
[ "$(cat got.rep)" = "$(printf 'QP1|A|QC2|A\nQP1|A|QC3|A')" ] || fail "repeat file: $(cat bom.rep)"

# The corrected lines, as a new parent's (the first parent's BOM exists), make what is missing.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nQP2|A|QC2|A|1|20\nQP2|A|QC3|A|2|30\n' > fixed.txt
run_upload -m=BOM -bf=parent_child -i=fixed.txt -cfg=bom.cfg
expect_rc 0
[ "$(item_ids)" = "QC1 QC2 QC3 QP1 QP2 " ] || fail "after the corrected lines: $(item_ids)"
[ "$(count_class PSOccurrence)" -eq 3 ] || fail "expected 3 occurrences, got $(count_class PSOccurrence)"

# Parents whose every line is refused: out of range, no number at all, negative, a bad count.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|OccQty|SeqNo\nRP1|A|RC1|A|1e400||10\nRP1|A|RC2|A|nan||20\nRP2|A|RC3|A|-5||10\nRP3|A|RC4|A|1|-1|10\n' > refused.txt
revs_before=$(count_class ItemRevision) bvrs_before=$(count_class PSBOMViewRevision)
run_upload -m=BOM -bf=parent_child -i=refused.txt -cfg=bom.cfg
expect_rc 0
expect_not_in refused.log "BVR CREATED"
[ "$(item_ids)" = "QC1 QC2 QC3 QP1 QP2 " ] || fail "the refused parents left items: $(item_ids)"
[ "$(count_class ItemRevision)" -eq "$revs_before" ] || fail "the refused parents left revisions"
[ "$(count_class PSBOMViewRevision)" -eq "$bvrs_before" ] || fail "the refused parents left view revisions"
expect_rep refused.rep refused.txt
sed -e 's/|1e400|/|1|/' -e 's/|nan|/|2|/' -e 's/|-5|/|5|/' -e 's/|1|-1|/|1|2|/' refused.rep > corrected.txt
run_upload -m=BOM -bf=parent_child -i=corrected.txt -cfg=bom.cfg
expect_rc 0
[ ! -f corrected.rep ] || { cat corrected.log; fail "the corrected lines failed"; }
[ "$(item_ids)" = "QC1 QC2 QC3 QP1 QP2 RC1 RC2 RC3 RC4 RP1 RP2 RP3 " ] || fail "after the corrections: $(item_ids)"
[ "$(count_class PSBOMViewRevision)" -eq $((bvrs_before + 3)) ] || fail "expected three new view revisions"
[ "$(count_class PSOccurrence)" -eq 8 ] || fail "expected 8 occurrences, got $(count_class PSOccurrence)"
echo "ok: the refused quantities made nothing; the corrected lines made their parents and children once"
