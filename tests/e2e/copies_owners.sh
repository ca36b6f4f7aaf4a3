#!/usr/bin/env bash
# Save As and Revise of a structure whose occurrence carries an effectivity and a variant
# condition. alice's Save As of bob's structure copies it: her copy's occurrence gets its own
# effectivity and condition, which her structure holds, and bob's stay his alone. A Save As or a
# Revise whose deep copy fails leaves no new item or revision, and its repeat file then goes in.
# Her later lines naming the id of his effectivity take her copy of it, in either occurrence
# effectivity mode, and the copied lines of a structure come after the copies of their predecessors.
set -euo pipefail
E2E_TAG=copies_owners
source "$(dirname "$0")/e2e_common.bash"
two_groups_site

# The uids of the objects of a class whose attribute names an object: with_ref CLASS ATTRIBUTE UID.
with_ref() { dump "$1" | awk -v a="$2" -v t="$3" '/^[A-Za-z]/ {u=$2} $1==a && $3==t {print u}'; }
# The uids of the parts that an attribute of an object names, one a line: parts_of UID ATTRIBUTE.
parts_of() {
    dump --uid "$1" | awk -v a="$2" '$1==a' |
        { grep -oE '[A-Za-z0-9]+ (Effectivity|VariantExpressionBlock|VariantExpression)( |]|,|$)' || [ $? -eq 1 ]; } |
        awk '{print $1}'
}
# The uids of every object of a class whose attribute names the part: holders_of CLASS ATTRIBUTE UID.
holders_of() { dump "$1" | awk -v a="$2" -v t="$3" '/^[A-Za-z]/ {u=$2} $1==a && index($0, t " ") {print u}'; }
# The uid of the revision ITEM/REV, empty when there is none: rev_of ITEM REV.
rev_of() {
    local item
    item=$(uid_of Item item_id "$1")
    [ -n "$item" ] || return 0
    dump ItemRevision | awk -v i="$item" -v r="\"$2\"" '/^[A-Za-z]/ {u=$2; m=0}
        $1=="items_tag" && $3==i {m++} $1=="item_revision_id" && $3==r {m++} m==2 {print u; m=0}'
}
# The occurrence of the BOM view revision of ITEM/REV, by its uid: occ_of ITEM REV.
occ_of() {
    local rev bvr
    rev=$(rev_of "$1" "$2")
    [ -n "$rev" ] || return 0
    bvr=$(with_ref PSBOMViewRevision revision "$rev")
    [ -n "$bvr" ] || return 0
    with_ref PSOccurrence parent_bvr "$bvr"
}

# bob's structure BP/A: an option on BP and a child whose occurrence has his effectivity and a
# load-if condition on that option.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
cat > his_bom.txt <<'DATA'
!~ParentID~ParentRev~ChildID~ChildRev~Qty~SeqNo~EffID~LVarOptName~LVarOptVal~LVarOptCondition
BP~A~~~~~~colour~red,blue~
BP~A~BC~A~1~10~EFF-B~~~BP;colour;=;red
DATA
as_bob -m=BOM -bf=parent_child -i=his_bom.txt -cfg=bom.cfg
expect_rc 0
[ ! -f his_bom.rep ] || { cat his_bom.log; fail "bob could not make his structure"; }
his_occ=$(occ_of BP A)
[ -n "$his_occ" ] || { dump PSOccurrence; fail "bob's occurrence not found"; }
# The parts of an occurrence, one a line: its effectivity, its variant block, the block's
# expression and that expression's condition.
occ_parts() {
    local eff block expr cond
    eff=$(parts_of "$1" effectivities)
    block=$(parts_of "$1" variant_data)
    [ -n "$eff" ] && [ -n "$block" ] || { dump --uid "$1"; fail "occurrence $1 lacks its effectivity or condition"; }
    expr=$(parts_of "$block" expressions)
    [ -n "$expr" ] || { dump --uid "$block"; fail "block $block has no expression"; }
    cond=$(parts_of "$expr" condition)
    [ -n "$cond" ] || { dump --uid "$expr"; fail "expression $expr has no condition"; }
    printf '%s\n' "$eff" "$block" "$expr" "$cond"
}
his_parts=$(occ_parts "$his_occ")
# Each part of bob's occurrence and of a copy of it has one holder, in its own structure.
one_holder() {
    local eff block expr cond
    { read -r eff; read -r block; read -r expr; read -r cond; } <<<"$1"
    [ "$(holders_of PSOccurrence effectivities "$eff")" = "$2" ] || fail "effectivity $eff is not held by $2 alone"
    [ "$(holders_of PSOccurrence variant_data "$block")" = "$2" ] || fail "block $block is not held by $2 alone"
    [ "$(holders_of VariantExpressionBlock expressions "$expr")" = "$block" ] || fail "expression $expr is not held by $block alone"
    [ "$(holders_of VariantExpression condition "$cond")" = "$expr" ] || fail "condition $cond is not held by $expr alone"
}
one_holder "$his_parts" "$his_occ"

# A copy of bob's structure, ITEM/REV, has an occurrence whose parts are copies of his, its own.
# own_parts ITEM REV
own_parts() {
    local occ parts
    occ=$(occ_of "$1" "$2")
    [ -n "$occ" ] || { dump PSBOMViewRevision; fail "$1/$2 has no occurrence"; }
    parts=$(occ_parts "$occ")
    [ -z "$(comm -12 <(sort <<<"$parts") <(sort <<<"$his_parts"))" ] || fail "$1/$2 shares parts with bob's occurrence"
    one_holder "$parts" "$occ"
    dump_has --uid "$(head -1 <<<"$parts")" 'effectivity_id = "EFF-B"' || fail "$1/$2: the copied effectivity lost its id"
    dump_has --uid "$(tail -1 <<<"$parts")" 'text = "colour = red"' || fail "$1/$2: the copied condition lost its text"
    one_holder "$his_parts" "$his_occ"
}

# 1. alice saves his structure as AS1: the copy has its own effectivity and condition.
printf 'CREATE ITEMS = ON\nUPDATE ITEMS = ON\nVIEW TYPE = view\n' > saveas.cfg
printf '!|ItemID|RevID|NewItemID|NewRevID\nBP|A|AS1|A\n' > saveas.txt
as_alice -i=saveas.txt -cfg=saveas.cfg
expect_rc 0
[ ! -f saveas.rep ] || { cat saveas.log; fail "alice's Save As of his structure failed"; }
expect_in saveas.log "New Item [AS1/A]"
own_parts AS1 A
# her copy's effectivity is hers: her BOM line on AS1 names it by its id and finds it attached
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nAS1|A|BC|A|1|10|EFF-B\n' > her_eff.txt
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' | cat bom.cfg - > her_eff.cfg
as_alice -m=BOM -bf=parent_child -i=her_eff.txt -cfg=her_eff.cfg
expect_rc 0
[ ! -f her_eff.rep ] || { cat her_eff.log; fail "alice's line on her copy failed"; }
expect_in her_eff.log "EFF 'EFF-B' ALREADY ATTACHED"

# 2. A Save As whose deep copy fails leaves no item AS2; its repeat file then makes it, once.
printf '!|ItemID|RevID|NewItemID|NewRevID\nBP|A|AS2|A\n' > saveas2.txt
revs=$(dump ItemRevision | grep -c '^  item_revision_id = ')
QV_FAULT_INJECT="PART_perform_deepcopy=515001" as_alice -i=saveas2.txt -cfg=saveas.cfg
expect_rc 0
expect_in saveas2.log "PART_perform_deepcopy failed!"
expect_in saveas2.log "Error copying item!"
expect_rep saveas2.rep saveas2.txt
[ -z "$(uid_of Item item_id AS2)" ] || fail "the failed Save As left the item AS2"
[ "$(dump ItemRevision | grep -c '^  item_revision_id = ')" -eq "$revs" ] || fail "the failed Save As left a revision"
cp saveas2.rep again2.txt
as_alice -i=again2.txt -cfg=saveas.cfg
expect_rc 0
[ ! -f again2.rep ] || { cat again2.log; fail "the repeat file of the failed Save As failed"; }
expect_in again2.log "New Item [AS2/A]"
[ "$(dump Item | grep -c -x '  item_id = "AS2"')" -eq 1 ] || fail "AS2 is not there once"
own_parts AS2 A

# 3. A Revise whose deep copy fails leaves no revision AS1/B; its repeat file then makes it.
printf 'CREATE REVS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > revise.cfg
printf '!|ItemID|RevID|NewRevID\nAS1|A|B\n' > revise.txt
QV_FAULT_INJECT="PART_perform_deepcopy=515001" as_alice -i=revise.txt -cfg=revise.cfg
expect_rc 0
expect_in revise.log "PART_perform_deepcopy failed!"
expect_in revise.log "Error copying revision!"
expect_rep revise.rep revise.txt
[ -n "$(rev_of AS1 A)" ] && [ -z "$(rev_of AS1 B)" ] || fail "the failed Revise left the revision AS1/B"
cp revise.rep again3.txt
as_alice -i=again3.txt -cfg=revise.cfg
expect_rc 0
[ ! -f again3.rep ] || { cat again3.log; fail "the repeat file of the failed Revise failed"; }
expect_in again3.log "New Rev [B]"
own_parts AS1 B

# 4. Four effectivities now carry the id EFF-B: bob's and the copies of AS1/A, AS2/A and AS1/B, which
#    are hers. Her line on a new parent naming EFF-B takes the first of hers, as it is found before
#    her parent is made, and makes no other; bob's stays with his occurrence alone.
effs_b=$(count_class Effectivity)
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nAN1|A|BC|A|1|10|EFF-B\n' > her_new.txt
as_alice -m=BOM -bf=parent_child -i=her_new.txt -cfg=bom.cfg
expect_rc 0
[ ! -f her_new.rep ] || { cat her_new.log; fail "her line naming EFF-B on a new parent failed"; }
expect_in her_new.log "EFF 'EFF-B' ALREADY EXISTS, EFF ATTACHED"
her_first=$(parts_of "$(occ_of AS1 A)" effectivities)
[ "$(parts_of "$(occ_of AN1 A)" effectivities)" = "$her_first" ] || { dump --uid "$(occ_of AN1 A)"; fail "AN1/A does not hold her first EFF-B, $her_first"; }
[ "$(count_class Effectivity)" -eq "$effs_b" ] || fail "her line made another effectivity"
one_holder "$his_parts" "$his_occ"

# 5. Predecessors: in bob's PP/A, PC2 comes after PC1 and PC3 after PC1 and PC2. In alice's Save As
#    and in her Revise of that copy, each copied line comes after the copies of those lines, in its
#    own view revision, and bob's keep theirs.
# The predecessor links of the occurrences of a view revision, one "seq <- seq..." a line, sorted;
# a predecessor in another view revision reads "elsewhere": links BVR-NAME.
links() {
    dump PSOccurrence | awk -v b="\"$1\"" '
        /^PSOccurrence /{u=$2} $1=="parent_bvr" {bvr[u]=$5} $1=="seq_no" {gsub(/"/, "", $3); seq[u]=$3}
        $1=="predecessors" {p=$0; sub(/^[^[]*\[/, "", p); sub(/\]$/, "", p); preds[u]=p}
        END {for (u in seq) if (bvr[u]==b) {s=seq[u] " <-"; n=split(preds[u], a, ", ")
             for (i=1; i<=n; i++) {split(a[i], w, " "); s=s " " (bvr[w[1]]==b ? seq[w[1]] : "elsewhere")}
             print s}}' | sort
}
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nPP|A|PC1|A|1|10\nPP|A|PC2|A|1|20\nPP|A|PC3|A|1|30\n' > his_pp.txt
as_bob -m=BOM -bf=parent_child -i=his_pp.txt -cfg=bom.cfg
expect_rc 0
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE ALL OCCURRENCES\nVIEW TYPE = view\n' > pred.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Predecessor\nPP|A|PC2|A|PC1\nPP|A|PC3|A|PC1\nPP|A|PC3|A|PC2\n' > his_pred.txt
as_bob -m=BOM -bf=parent_child -i=his_pred.txt -cfg=pred.cfg
expect_rc 0
want='10 <-
20 <- 10
30 <- 10 20'
[ "$(links PP/A-view)" = "$want" ] || { cat his_pred.log; fail "bob's links: $(links PP/A-view)"; }
printf '!|ItemID|RevID|NewItemID|NewRevID\nPP|A|PS1|A\n' > saveas_pp.txt
as_alice -i=saveas_pp.txt -cfg=saveas.cfg
expect_rc 0
[ ! -f saveas_pp.rep ] || { cat saveas_pp.log; fail "alice's Save As of PP failed"; }
printf '!|ItemID|RevID|NewRevID\nPS1|A|B\n' > revise_pp.txt
as_alice -i=revise_pp.txt -cfg=revise.cfg
expect_rc 0
[ ! -f revise_pp.rep ] || { cat revise_pp.log; fail "alice's Revise of PS1/A failed"; }
for copy in PS1/A-view PS1/B-view PP/A-view; do
    [ "$(links "$copy")" = "$want" ] || fail "$copy: links $(links "$copy" | tr '\n' ';'), expected those of PP/A"
done

# 6. The same in the legacy occurrence effectivity mode, where an occurrence holds one effectivity:
#    on a site of that mode, her line names the id of bob's effectivity, which her Save As copied.
export QV_DATA="$WORK/legacy"
printf '{"groups": [{"name": "Plant", "volume": "volume1"}], "preferences": {"SCOPEOccEffMode": "legacy"}}\n' > legacy_site.json
make_site --site-file legacy_site.json
add_user alice Engineering alicepw1
add_user bob Plant bobpw123
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nLP|A|LC|A|1|10|EFF-L\n' > his_legacy.txt
as_bob -m=BOM -bf=parent_child -i=his_legacy.txt -cfg=bom.cfg
expect_rc 0
expect_in his_legacy.log "EFF 'EFF-L' CREATED, EFF ATTACHED"
printf '!|ItemID|RevID|NewItemID|NewRevID\nLP|A|LS1|A\n' > saveas_legacy.txt
as_alice -i=saveas_legacy.txt -cfg=saveas.cfg
expect_rc 0
[ ! -f saveas_legacy.rep ] || { cat saveas_legacy.log; fail "alice's Save As of his legacy structure failed"; }
his_legacy=$(parts_of "$(occ_of LP A)" legacy_effectivity)
her_legacy=$(parts_of "$(occ_of LS1 A)" legacy_effectivity)
[ -n "$his_legacy" ] && [ -n "$her_legacy" ] && [ "$his_legacy" != "$her_legacy" ] ||
    fail "expected two legacy effectivities EFF-L, his and hers: '$his_legacy' '$her_legacy'"
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|EffID\nLN1|A|LC|A|1|10|EFF-L\n' > her_legacy.txt
as_alice -m=BOM -bf=parent_child -i=her_legacy.txt -cfg=bom.cfg
expect_rc 0
[ ! -f her_legacy.rep ] || { cat her_legacy.log; fail "her line naming EFF-L on a new parent failed"; }
expect_in her_legacy.log "EFF ATTACHED"
[ "$(parts_of "$(occ_of LN1 A)" legacy_effectivity)" = "$her_legacy" ] || { dump --uid "$(occ_of LN1 A)"; fail "LN1/A does not hold her EFF-L"; }
[ "$(holders_of PSOccurrence legacy_effectivity "$his_legacy")" = "$(occ_of LP A)" ] || fail "his EFF-L has another holder"

echo "PASS"
