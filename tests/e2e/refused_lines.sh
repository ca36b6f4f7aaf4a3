#!/usr/bin/env bash
# A line refused for a value that needs no object of the site to judge it (a number of a numeric
# colon attribute, a date of a date attribute, the BOM line's quantity, a find number too long, a
# date that is none) makes nothing in any mode: no item, revision, form, parent, view revision or occurrence. Its corrected
# repeat file, run with the same options, then goes in whole and once. So does a line whose load-if
# condition names an option that is not there. Shapes that stay allowed: a
# text attribute holding "nan", a "*" ChildID with both pre-delete options (still a pre-delete).
set -euo pipefail
E2E_TAG=refused_lines
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}, {"name": "n_dec", "type": "double"},
    {"name": "d_when", "type": "date"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}, {"name": "r_when", "type": "date"}]},
  {"name": "ORDA_custom", "attributes": [{"name": "weight", "type": "int"}]}]}
JSON
make_site --site-file site.json
DIGITS400=$(printf '9%.0s' $(seq 400))
SEQ33=$(printf 'S%.0s' $(seq 33))
item_ids() { dump Item | awk '$1 == "item_id" { gsub(/"/, "", $3); print $3 }' | sort | tr '\n' ' '; }
# The number of objects of each class a line could make.
counts() { for c in Item ItemRevision GenericForm PSBOMViewRevision PSOccurrence Effectivity; do
    printf '%s=%s ' "$c" "$(count_class "$c")"; done; }

# 1. Items: a whole number without a number or beyond an int, a decimal beyond a double, on the
#    item and on the revision. A text attribute takes "nan" as it is.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\n' > items.cfg
cat > items.txt <<DATA
!|ItemID|RevID|Name|I:n_whole|I:n_dec|R:r_whole|I:object_desc
RI1|A|RI1|nan|||
RI2|A|RI2|$DIGITS400|||
RI3|A|RI3||1e400||
RI4|A|RI4|||nan|
DATA
refused_then_corrected items "s/|nan|||\$/|7|||/; s/|$DIGITS400|/|8|/; s/|1e400|/|9.5|/; s/|||nan|/|||6|nan/" -cfg=items.cfg
[ "$(item_ids)" = "RI1 RI2 RI3 RI4 " ] || fail "items after the corrections: $(item_ids)"
[ "$(attr_of Item RI1 n_whole)" = 7 ] && [ "$(attr_of Item RI2 n_whole)" = 8 ] && [ "$(attr_of Item RI3 n_dec)" = 9.5 ] ||
    { dump Item; fail "the corrected values were not set"; }
[ "$(attr_of ItemRevision RI4 r_whole)" = 6 ] || { dump ItemRevision; fail "the revision's value was not set"; }
[ "$(attr_of Item RI4 object_desc)" = '"nan"' ] || { dump Item; fail "a text attribute did not take 'nan'"; }
[ "$(count_class ItemRevision)" -eq 4 ] || fail "expected 4 revisions, got $(count_class ItemRevision)"

# 2. Forms, with a parent item to make and without a parent.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\n' > forms.cfg
printf '!|ItemID|RevID|FormName|F:int_value\nFP1|A|Form one|nan\nFP2|A|Form two|%s\n' "$DIGITS400" > forms.txt
printf '!|FormName|F:int_value\nForm three|nan\nForm four|%s\n' "$DIGITS400" > loose.txt
refused_then_corrected forms "s/|nan\$/|11/; s/|$DIGITS400\$/|12/" -cfg=forms.cfg -m=FORMS
[ "$(count_class GenericForm)" -eq 2 ] || { dump GenericForm; fail "expected the 2 corrected forms"; }
refused_then_corrected loose "s/|nan\$/|13/; s/|$DIGITS400\$/|14/" -cfg=forms.cfg -m=FORMS
[ "$(count_class GenericForm)" -eq 4 ] || { dump GenericForm; fail "expected the 4 corrected forms"; }
for f in "Form one 11" "Form two 12" "Form three 13" "Form four 14"; do
    [ "$(attr_of GenericForm "${f% *}" int_value)" = "${f##* }" ] || { dump GenericForm; fail "${f% *}: value not set"; }
done

# 2b. A date attribute whose value is no date of DATE FORMAT, on an item, a revision and a form
#     (F: and FD: columns), with options that only create: the corrected lines set each date.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > create_items.cfg
printf '!|ItemID|RevID|Name|I:d_when|R:r_when\nRD1|A|RD1|notadate|\nRD2|A|RD2||31-Feb-2026 10:00\n' > dates.txt
refused_then_corrected dates "s/|notadate|/|15-Mar-2026 09:30|/; s/31-Feb/28-Feb/" -cfg=create_items.cfg
expect_in dates.log "Error formatting date for 'd_when'!"
expect_in dates.log "Error formatting date for 'r_when'!"
[ "$(attr_of Item RD1 d_when)" = "2026-03-15 09:30:00" ] && [ "$(attr_of ItemRevision RD2 r_when)" = "2026-02-28 10:00:00" ] ||
    { dump Item; dump ItemRevision; fail "the corrected dates were not set"; }
printf '!|FormName|F:date_value\nForm five|notadate\n' > form_date.txt
printf '!|FormName|FD:date_value\nForm six|32-Jan-2026 10:00\n' > form_fd.txt
refused_then_corrected form_date "s/|notadate\$/|15-Mar-2026 09:30/" -cfg=forms.cfg -m=CREATE_FORMS
refused_then_corrected form_fd "s/|32-Jan/|31-Jan/" -cfg=forms.cfg -m=CREATE_FORMS
[ "$(attr_of GenericForm "Form five" date_value)" = "2026-03-15 09:30:00" ] &&
    [ "$(attr_of GenericForm "Form six" date_value)" = "2026-01-31 10:00:00" ] || { dump GenericForm; fail "form dates not set"; }

# 3. BOM lines, each of its own new parent: the quantity of the BOM line without a number, out of
#    range or negative, a find number of 33 characters, an effectivity start that is no date, and a
#    "*" child (without the pre-delete options an ordinary child id) with a quantity of "nan". Run
#    once creating, once with UPDATE BOMS = ON, where the corrected file must not add a child twice.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nVIEW TYPE = view\n' > update.cfg
# the child and quantity of every occurrence under the parents whose ids begin with a prefix
occs() { dump PSOccurrence | awk -v p="\"$1" '/^PSOccurrence / {o=$2} $1 == "parent_bvr" {par[o]=$NF}
    $1 == "child_item" {ch[o]=$NF} $1 == "qty" {q[o]=$3} END {for (o in ch) if (index(par[o], p) == 1) print ch[o], q[o]}' |
    tr -d '"' | sort; }
for mode in create update; do
    P=$(tr a-z A-Z <<<"${mode:0:1}")
    cat > "bom_$mode.txt" <<DATA
!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity|SeqNo|EffID|EffStartDate
${P}P1|A|${P}C1|A|nan|||
${P}P2|A|${P}C2|A|1e400|||
${P}P3|A|${P}C3|A|-5|||
${P}P4|A|${P}C4|A||$SEQ33||
${P}P5|A|${P}C5|A|||${P}E5|notadate
${P}P6|A|${P}C6|A|nan|||
DATA
        bvrs=$(count_class PSBOMViewRevision)
    refused_then_corrected "bom_$mode" \
        "s/|nan|/|2|/; s/|1e400|/|3|/; s/|-5|/|5|/; s/|$SEQ33|/|40|/; s/|notadate\$/|15-Mar-2026 09:30/" \
        -m=BOM -bf=parent_child -cfg="$mode.cfg"
    [ "$(count_class PSBOMViewRevision)" -eq $((bvrs + 6)) ] || fail "$mode: expected 6 new view revisions"
    # each parent holds its one child once, with its quantity
    got=$(occs "${P}P")
    want=$(printf '%s\n' "${P}C6 2" "${P}C1 2" "${P}C2 3" "${P}C3 5" "${P}C4 -1" "${P}C5 -1" | sort)
    [ "$got" = "$want" ] || { diff <(echo "$want") <(echo "$got") >&2; fail "$mode: occurrences after the corrections"; }
done
block_of Effectivity CE5 effectivity_id | grep_all -q . || { dump Effectivity; fail "the corrected effectivity is missing"; }

# 4. A load-if condition naming an option its item does not have, on a new parent and on one with a
#    structure, or naming another item without a revision (whose option the condition step looks
#    for on no revision): neither the parent nor the child is made, nor an occurrence.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|LVarOptCondition\nVP1|A|VC1|A|1|VP1;nosuch;=;x\nCP1|A|VC2|A|1|CP1;nosuch;=;x\nVP3|A|VC3|A|1|CP1;nosuch;=;x\n' > cond.txt
refused_then_corrected cond 's/|[A-Z0-9]*;nosuch;=;x$/|/' -m=BOM -bf=parent_child -cfg=update.cfg
expect_in cond.log "Could not find option 'nosuch'."
expect_in cond.log "Error finding option rev 'CP1/' for clause 'CP1;nosuch;=;x'!"
# The new parent VP1 is no missing item: like CP1 it lacks the option, and is told so.
[ "$(grep -c "Could not find option 'nosuch'." cond.log)" = 2 ] || { cat cond.log; fail "the missing options"; }
expect_not_in cond.log "Error finding option item"
expect_not_in cond.log "OPTION ITEM NOT FOUND"
[ "$(occs VP1)" = "VC1 1" ] && [ "$(occs CP1 | grep -c VC2)" = 1 ] && [ "$(occs VP3)" = "VC3 1" ] ||
    { dump PSOccurrence; fail "the corrected conditions"; }
# A condition on an option the parent has, on a line that makes the parent's new revision, runs.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|LVarOptName|LVarOptVal|LVarOptCondition\nOP1|A||||colour|red|\nOP1|B|OC1|A|1|||OP1;colour;=;red\n' > cond_ok.txt
run_upload -m=BOM -bf=parent_child -i=cond_ok.txt -cfg=update.cfg
expect_rc 0
[ ! -f cond_ok.rep ] || { cat cond_ok.log; fail "a condition on the parent's own option was refused"; }
[ "$(occs OP1/B)" = "OC1 1" ] || { dump PSOccurrence; fail "the new revision's conditioned occurrence"; }

# 6. The report of a refused BOM line is the one row of the step that refused it, with that step's
#    failure counted, and nothing of what was undone: no item created for a child that is gone, no
#    effectivity or view revision created, no revised child; a parent or child refused by its own
#    write counts as bad, and a parent whose occurrence update is refused as a failed update.
# one_row NAME ERE [TEXT...]: NAME.log has exactly one row for its refused data line 2 (its first
# row and the further rows under it, which start with blanks, all counted), matching the extended
# expression after the row's numbers, no row or message holds one of the texts; the line is repeated.
one_row() {
    local name=$1 ere=$2 rows t
    shift 2
    rows=$(awk '/total lines read/ {exit} /^\([0-9]+\)\[/ {l = substr($0, 2, index($0, ")") - 2) + 0}
        /^(\([0-9]+\)| +)\[[0-9]+\]/ && l == 2' "$name.log")
    [ "$(grep -c . <<<"$rows")" = 1 ] && grep -qE "^\(0002\)\[[0-9]+\] +$ere" <<<"$rows" ||
        { cat "$name.log" >&2; fail "$name: the refused line's row is not one '$ere': $rows"; }
    sed -n '/^====/,/total lines read/p' "$name.log" > "$name.rows"
    for t in "$@"; do expect_not_in "$name.rows" "$t"; done
    grep -qxF -- "$(sed -n 2p "$name.txt")" "$name.rep" || { cat "$name.log" >&2; fail "$name: line 2 not repeated"; }
}
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nRP1|A|RC1|A|1\nRP1|A|RC2|A|1\nRP2|A|RC1|A|1\n' > bom_prep.txt
run_upload -m=BOM -bf=parent_child -i=bom_prep.txt -cfg=create.cfg
expect_rc 0
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n' > occ_update.cfg
# a child the line creates, then its quantity refused
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nRP3|A|RC3|A|nan\n' > rep_child.txt
run_upload -m=BOM -bf=parent_child -i=rep_child.txt -cfg=create.cfg
one_row rep_child 'ItemRevision +RC3 / A +ADD OCCURRENCE, +Failed' "ITEM CREATED" "BVR CREATED"
expect_in rep_child.log "Occs             CREATED          - Successfully: [0], 	Failed: [1]"
expect_not_in rep_child.log "Items            CREATED          - Successfully: [1]"
# the effectivity of an occurrence updated, refused for its start date
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|EffID|EffStartDate\nRP1|A|RC2|A|3|EF2|notadate\n' > rep_eff.txt
run_upload -m=BOM -bf=parent_child -i=rep_eff.txt -cfg=occ_update.cfg
one_row rep_eff "ItemRevision +RC2/A +OCCURRENCE UPDATE Failed +- EFF 'EF2' CREATE FAILED" "EFF 'EF2' CREATED" "EFF ATTACHED"
expect_in rep_eff.log "OCC EFF          CREATED          - Successfully: [0], 	Failed: [1]"
# the effectivity refused for its start date on a child the line makes, and on a new parent's first
# line: the effectivity's failure, as on a found child; the new item's creation did not fail
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|EffID|EffStartDate\nRP1|A|RC9|A|1|EF3|notadate\n' > rep_eff_new.txt
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|EffID|EffStartDate\nRP7|A|RC1|A|1|EF4|notadate\n' > rep_eff_parent.txt
for name in rep_eff_new rep_eff_parent; do
    run_upload -m=BOM -bf=parent_child -i="$name.txt" -cfg=update.cfg
    one_row "$name" "ItemRevision +RC[19] / A +ADD OCCURRENCE, +Failed +- EFF 'EF[34]' CREATE FAILED" "ITEM CREATE" \
        "ITEM CREATED" "EFF ATTACHED"
    expect_in "$name.log" "OCC EFF          CREATED          - Successfully: [0], 	Failed: [1]"
    expect_not_in "$name.log" "Items            CREATED"
done
# a refused occurrence update fails its parent's update, once for the parent
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nRP1|A|RC1|A|nan\nRP1|A|RC2|A|x\nRP2|A|RC1|A|4\n' > rep_upd.txt
run_upload -m=BOM -bf=parent_child -i=rep_upd.txt -cfg=occ_update.cfg
one_row rep_upd 'ItemRevision +RC1/A +OCCURRENCE UPDATE Failed +- +\(Errno'
expect_in rep_upd.log "Occs             UPDATED          - Successfully: [1], 	Failed: [2]"
expect_in rep_upd.log "BVRs             UPDATED          - Successfully: [1], 	Failed: [1]"
# two parents in a row, each with a refused occurrence update: one failure a parent, and the first,
# whose other line updated, is no success beside it
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nRP1|A|RC1|A|5\nRP1|A|RC2|A|abc\nRP2|A|RC1|A|nan\n' > rep_two.txt
run_upload -m=BOM -bf=parent_child -i=rep_two.txt -cfg=occ_update.cfg
expect_in rep_two.log "BVRs             UPDATED          - Successfully: [0], 	Failed: [2]"
expect_in rep_two.log "Occs             UPDATED          - Successfully: [1], 	Failed: [2]"
# a child revised for its substitute, and the line refused after: no row tells of the new revision
printf '%s\nBOM SUBST CHILD OPTION = REVISE\n' "$(cat occ_update.cfg)" > revise.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|SubstChildRev|Qty\nRP2|A|RC1|A|B|nan\n' > rep_revise.txt
revs=$(count_class ItemRevision)
run_upload -m=BOM -bf=parent_child -i=rep_revise.txt -cfg=revise.cfg
one_row rep_revise 'ItemRevision +RC1/A +OCCURRENCE UPDATE Failed +- +\(Errno' "CHILD REVISE OK" "SUBST REV OK" "New Rev"
[ "$(count_class ItemRevision)" = "$revs" ] || { dump ItemRevision; fail "the refused line's revision stayed"; }
# a new parent refused by its own value: its creation failed and it is bad, counted once
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole\nRP4|A|RC1|A|1|abc\n' > rep_parent.txt
run_upload -m=BOM -bf=parent_child -i=rep_parent.txt -cfg=create.cfg
one_row rep_parent "\(Item\) +RP4 +ITEM CREATE FAILED +- REV 'A'" "BVR CREATED" "ADD OCCURRENCE"
expect_in rep_parent.log "Bad              PARENTS          - Successfully: [0], 	Failed: [1]"
expect_in rep_parent.log "Bad              PARENT Occs      - Successfully: [0], 	Failed: [1]"
expect_in rep_parent.log "Items            CREATED          - Successfully: [0], 	Failed: [1]"
expect_not_in rep_parent.log "Occs             CREATED"
# a new child of a found parent refused by its own value: a bad child
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole\nRP2|A|RC9|A|1|abc\n' > rep_bad_child.txt
run_upload -m=BOM -bf=parent_child -i=rep_bad_child.txt -cfg=update.cfg
one_row rep_bad_child "\(Item\) +RC9 +ITEM CREATE FAILED +- REV 'A'" "ITEM CREATED"
expect_in rep_bad_child.log "Bad              CHILDREN         - Successfully: [0], 	Failed: [1]"
# a found revision of the parent or the child refused for its own value, under UPDATE REVS: its update
# failed, in the revision's words and count, as in the item modes (under -v, the word of its
# failure for another cause)
printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > upd_revs.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|R:r_whole\nRP1|A||||abc\n' > rep_rev_parent.txt
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|R:r_whole\nRP2|A|RC1|A|1|abc\n' > rep_rev_child.txt
printf '!|ItemID|RevID|R:r_whole\nRI1|A|abc\n' > rep_rev_item.txt
cp rep_rev_parent.txt rep_rev_parent_v.txt
while IFS='|' read -r name ere args; do
    # shellcheck disable=SC2086 # the arguments are words
    run_upload -i="$name.txt" -cfg=upd_revs.cfg $args
    one_row "$name" "$ere" "REV UPDATED" "ITEM UPDATE" "ITEM UPDATED"
    expect_in "$name.log" "Revs             UPDATED          - Successfully: [0], 	Failed: [1]"
    # no item update counted, when the mode prints the row at all
    ! grep_all -F "Items            UPDATED" <"$name.log" | grep_all -qvF "Successfully: [0], 	Failed: [0]" ||
        { cat "$name.log" >&2; fail "$name: an item update counted"; }
done <<'CASES'
rep_rev_parent|ItemRevision +RP1 / A +REV UPDATE Failed +-  \(Errno 1\)|-m=BOM -bf=parent_child
rep_rev_child|ItemRevision +RC1 / A +REV UPDATE Failed +-  \(Errno 1\)|-m=BOM_ADD -bf=parent_child
rep_rev_parent_v|ItemRevision +RP1 / A +REV UPDATE FAILED +-  \(Errno 1\)|-m=BOM -bf=parent_child -v
rep_rev_item|ItemRevision +RI1 / A +REV FOUND, REV UPDATE FAILED +- \(Current SeqID 1\) \(Errno 1\)|-v
CASES
# variants: a rule naming an option its item does not have fails the rule's creation; an option
# whose set-if condition names one fails, and so does a load-if condition naming one
printf 'UPDATE LEGACY OPTRULE = ON\n' | cat update.cfg - > rules.cfg
printf '!|ParentID|ParentRev|ChildID|LVarOptName|LVarOptVal\nRP1|A||colour|red,blue\n' > var_prep.txt
run_upload -m=BOM -bf=parent_child -i=var_prep.txt -cfg=rules.cfg
expect_rc 0
printf '!|ParentID|ParentRev|ChildID|LVarRuleName|LVarRuleOptSet\nRP1|A||R2|RP1;nosuch;=;x\n' > rep_rule.txt
run_upload -m=BOM -bf=parent_child -i=rep_rule.txt -cfg=rules.cfg
one_row rep_rule 'VariantRule +R2 +OPTRULE CREATE FAILED' "ATTACH" "RELATION PASTED" "OPTRULE CREATED"
expect_in rep_rule.log "L OptRules       CREATED          - Successfully: [0], 	Failed: [1]"
expect_not_in rep_rule.log "Relations        PASTED"
printf '!|ParentID|ParentRev|ChildID|LVarOptName|LVarOptVal|LVarOptSetIfVal|LVarOptSetIfCond\nRP1|A||size|10,12|10|RP1;nosuch;=;x\n' > rep_option.txt
run_upload -m=BOM -bf=parent_child -i=rep_option.txt -cfg=rules.cfg
one_row rep_option 'ItemRevision +RP1 / A +- Error setting L Option default/rules' "L Option 'size' created"
expect_in rep_option.log "BVRs             UPDATED          - Successfully: [0], 	Failed: [1]"
# each refused condition line of part 4 counted one failed occurrence
expect_in cond.log "Occs             CREATED          - Successfully: [0], 	Failed: [3]"

# 5. A "*" ChildID with both pre-delete options deletes the parent's occurrences as before, whatever
#    its quantity says.
cat > predelete.cfg <<'CFG'
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
BOM UPDATE PRE DELETE ATTR = bl_sequence_no
BOM UPDATE PRE DELETE VALUE = *
VIEW TYPE = view
CFG
printf '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity\nCP4|A|*|A|nan\n' > predelete.txt
[ -n "$(occs CP4)" ] || fail "CP4 has no occurrence to delete"
run_upload -m=BOM -bf=parent_child -i=predelete.txt -cfg=predelete.cfg
expect_rc 0
expect_in predelete.log "Pre deleting..."
[ -z "$(occs CP4)" ] || { cat predelete.log; fail "the pre-delete left occurrences: $(occs CP4)"; }
# 7. A refused relations line leaves the object finder's records as the line before left them: the
#    next line naming the child of the line before the refused one finds that child again (its
#    relation exists), not the refused line's child, and relates nothing the file does not name.
printf '!|ItemID|RevID|Name\nRL1|A|RL1\nRL2|A|RL2\nRL3|A|RL3\n' > rl_items.txt
run_upload -i=rl_items.txt -cfg=create_items.cfg
expect_rc 0
printf 'RELATION NAME = ORDA_custom\nUPDATE RELATIONS = ON\n' > rl.cfg
printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight\nRL1|A|RL2|A|1\nRL2|A|RL3|A|abc\nRL1|A|RL2|A|1\n' > rl.txt
run_upload -m=RELATIONS -i=rl.txt -cfg=rl.cfg
expect_rc 0
# "parent child weight" of every custom relation
rels=$(dump ORDA_custom | awk '$1 == "primary_object" {p = $NF} $1 == "secondary_object" {s = $NF}
    $1 == "weight" {print p, s, $3}' | tr -d '"' | sort | paste -sd, -)
[ "$rels" = "RL1 RL2 1" ] || { cat rl.log >&2; fail "relations after the refused line: $rels"; }
printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight\nRL2|A|RL3|A|abc\n' > rl_want.rep
expect_rep rl.rep rl_want.rep
# the rows of the third data line (file line 4), up to the summary: the child found is the relation's
awk '/total lines read/ {exit} /^\([0-9]+\)/ {l = substr($0, 2, 4) + 0} l == 4' rl.log > rl.row3
grep -qE '^ +\[[0-9]+\] +Item +RL2 / A +CHILD REV FOUND, RELATION EXISTS' rl.row3 ||
    { cat rl.log >&2; fail "the third line's child row"; }
expect_not_in rl.row3 "RELATION PASTED"

echo PASS
