#!/usr/bin/env bash
# Which existing occurrence a BOM update line finds, when the parent's lines change under the run:
# the first in listing order (or all of them), by ChildID or by a key with the find number, after
# an occurrence of the same parent was deleted, added or given another child by an earlier line of
# the same file, by a key value "*", and the predecessor line found by item id; "*" lines after a
# deletion, and a key column of the find number beside the column that gives the new one; a key's
# value written on the occurrence a line adds, so that the file run again finds it, and a "*" never;
# quantity, logical and child-id keys read as their writes read them, found again by a second run.
E2E_TAG=bom
source "$(dirname "$0")/e2e_common.bash"
make_site

# The occurrences of a parent as "child qty seq", one a line, in the order they were made (an empty
# find number reads "null", as the matching reads both the same).
occs_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c, q, s; m=0; c=q=s="-"}
    $1=="parent_bvr" && $NF==bvr {m=1}
    $1=="child_item" {c=$NF} $1=="qty" {q=$3} $1=="seq_no" {s=($3=="\"\"" ? "null" : $3)}
    END {if (m) print c, q, s}' | tr -d '"' | paste -sd, -; }
# The predecessor links of a parent's occurrences as "seq<-seq", in the order they were made.
links_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{u=$2} $1=="parent_bvr" && $NF==bvr {mine[u]=1; order[++n]=u}
    $1=="seq_no" {gsub(/"/, "", $3); seq[u]=$3}
    $1=="predecessors" {p=$0; sub(/^[^[]*\[/, "", p); sub(/\]$/, "", p); preds[u]=p}
    END {for (i=1; i<=n; i++) {u=order[i]; k=split(preds[u], a, ", ")
         for (j=1; j<=k; j++) {split(a[j], w, " "); s=s (s=="" ? "" : ",") seq[u] "<-" seq[w[1]]}} print s}'; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
# Every parent holds X twice (find numbers 10 and 30) between Y and Z; V is only an item.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in PA PB PC PD PE PF PG PH PI PJ; do
        printf '%s|A|X|A|1|10\n%s|A|Y|A|1|20\n%s|A|X|A|1|30\n%s|A|Z|A|1|40\n' $p $p $p $p
    done
} > create.txt
printf '!|ItemID|RevID\nV|A\nW|A\n' > items.txt
run_upload -i=items.txt -cfg=create.cfg
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0
[ "$(count_class PSOccurrence)" = 40 ] || fail "expected 40 occurrences"

update() { # option, extra config lines, data header, data lines...
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\nVIEW TYPE = view\n%s' "$1" "$2" > update.cfg
    local header="$3"
    shift 3
    { echo "$header"; printf '%s\n' "$@"; } > update.txt
    run_upload -m=BOM -bf=parent_child -i=update.txt -cfg=update.cfg
    expect_rc 0
}

# 1. By ChildID, UPDATE OCCURRENCES takes the first X only; UPDATE ALL OCCURRENCES takes both, the
#    second one's row noted "(2)"; a key with the find number takes the X it names.
update "UPDATE OCCURRENCES" "" '!|ParentID|ParentRev|ChildID|ChildRev|Qty' 'PA|A|X|A|5' 'PA|A|Z|A|6'
[ "$(occs_of PA)" = "X 5 10,Y 1 20,X 1 30,Z 6 40" ] || fail "PA: $(occs_of PA)"
update "UPDATE ALL OCCURRENCES" "" '!|ParentID|ParentRev|ChildID|ChildRev|Qty' 'PB|A|X|A|7'
[ "$(occs_of PB)" = "X 7 10,Y 1 20,X 7 30,Z 1 40" ] || fail "PB: $(occs_of PB)"
expect_in update.log "(2)"
update "UPDATE OCCURRENCES" "BOM UPDATE ID FIELDS = ChildID,SeqNo
" '!|ParentID|ParentRev|ChildID|ChildRev|SeqNo|Qty' 'PC|A|X|A|30|9' 'PC|A|X|A|20|4'
[ "$(occs_of PC)" = "X 1 10,Y 1 20,X 9 30,Z 1 40,X 4 20" ] || fail "PC: $(occs_of PC)"
expect_in update.log "OCC NOT FOUND"
[ "$(count_class PSOccurrence)" = 41 ] || fail "the X of find number 20 was not added once"

# 2. Lines delete Y, then X: the lines after them still find Z and the X that is left (UPDATE
#    OCCURRENCES; UPDATE ALL OCCURRENCES deleted both X, so the last line adds one).
for option in "UPDATE OCCURRENCES" "UPDATE ALL OCCURRENCES"; do
    p=PD
    [ "$option" = "UPDATE OCCURRENCES" ] || p=PE
    update "$option" "BOM UPDATE DELETE FIELD = Action
BOM UPDATE DELETE VALUE = DELETE
" '!|ParentID|ParentRev|ChildID|ChildRev|Qty|Action' "$p|A|Y|A||DELETE" "$p|A|X|A|3|" "$p|A|Z|A|4|" \
        "$p|A|X|A||DELETE" "$p|A|X|A|8|"
    want="X 8 30,Z 4 40"
    [ "$option" = "UPDATE OCCURRENCES" ] || want="Z 4 40,X 8 null"
    [ "$(occs_of $p)" = "$want" ] || fail "$p ($option): $(occs_of $p)"
done

# 3. Lines add W, then find the W they added; a line gives Y the child V, and a later line finds it
#    by V and no longer by Y.
for option in "UPDATE OCCURRENCES" "UPDATE ALL OCCURRENCES"; do
    p=PF
    [ "$option" = "UPDATE OCCURRENCES" ] || p=PG
    update "$option" "" '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SubstChildID' "$p|A|W|A|2|" "$p|A|W|A|6|" \
        "$p|A|Y|A||V" "$p|A|V|A|5|" "$p|A|Y|A|9|"
    [ "$(occs_of $p)" = "X 1 10,V 5 20,X 1 30,Z 1 40,W 6 null,Y 9 null" ] || fail "$p ($option): $(occs_of $p)"
done

# 4. A key of the find number alone: a line finds the occurrence of its number, another gives Y a
#    new number, and later lines find Y by the new number and no longer by the old one; the W that
#    no occurrence holds is added with the key's number, the line's value.
for option in "UPDATE OCCURRENCES" "UPDATE ALL OCCURRENCES"; do
    p=PI
    [ "$option" = "UPDATE OCCURRENCES" ] || p=PJ
    update "$option" "" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|BL:bl_sequence_no.BOM_OCC_NEW|Qty' \
        "$p|A|X|A|30||6" "$p|A|Y|A|20|25|" "$p|A|Y|A|25||7" "$p|A|W|A|20||8"
    [ "$(occs_of $p)" = "X 1 10,Y 7 25,X 6 30,Z 1 40,W 8 20" ] || fail "$p ($option): $(occs_of $p)"
done

# 5. A ChildID "*" without the pre-delete options names no child: the line is refused and its
#    parent left as it was.
update "UPDATE ALL OCCURRENCES" "" '!|ParentID|ParentRev|ChildID|ChildRev|Qty' 'PH|A|*|A|2'
[ "$(occs_of PH)" = "X 1 10,Y 1 20,X 1 30,Z 1 40" ] || fail "PH: $(occs_of PH)"
expect_in update.log 'ChildID "*" names no child'

# 6. The predecessor is the first line of the item named, never the line itself: Z after the first
#    X; the first X after the second; Y after the first X.
update "UPDATE OCCURRENCES" "" '!|ParentID|ParentRev|ChildID|ChildRev|Predecessor' 'PA|A|Z|A|X' 'PA|A|X|A|X' \
    'PA|A|Y|A|X'
[ "$(links_of PA)" = "10<-30,20<-10,40<-10" ] || fail "PA links: $(links_of PA)"

# Parents of the later sections: X, Y, X, Z again (find numbers 10 to 40).
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in QA QB QC QD QE QF QH QI QJ QK QL QM QN QO QP; do
        printf '%s|A|X|A|1|10\n%s|A|Y|A|1|20\n%s|A|X|A|1|30\n%s|A|Z|A|1|40\n' $p $p $p $p
    done
} > create2.txt
run_upload -m=BOM -bf=parent_child -i=create2.txt -cfg=create.cfg
expect_rc 0
delete_cfg='BOM UPDATE DELETE FIELD = Action
BOM UPDATE DELETE VALUE = DELETE
'

# 7. After a line deleted an occurrence, a "*" line changes the lines of the listing it sees, and
#    the lines after it find them where that listing has them: both X get Qty 7 (UPDATE ALL
#    OCCURRENCES); V, given to the first line left, is found by V (UPDATE OCCURRENCES). The key is
#    a column of the child's id ("*": any child; a ChildID "*" names no child).
update "UPDATE ALL OCCURRENCES" "$delete_cfg" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_item_item_id.BOM_OCC_KEY|Qty|Action' \
    'QA|A|Y|A|Y||DELETE' 'QA|A|X|A|*|5|' 'QA|A|X|A|X|7|'
[ "$(occs_of QA)" = "X 7 10,X 7 30,Z 5 40" ] || fail "QA: $(occs_of QA)"
update "UPDATE OCCURRENCES" "$delete_cfg" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_item_item_id.BOM_OCC_KEY|Qty|Action|SubstChildID' \
    'QB|A|X|A|X|2||' 'QB|A|X|A|*||DELETE|' 'QB|A|X|A|*|||V' 'QB|A|V|A|V|7||'
[ "$(occs_of QB)" = "V 7 20,X 1 30,Z 1 40" ] || fail "QB: $(occs_of QB)"
expect_not_in update.log "OCC NOT FOUND"

# 8. The predecessor after such lines: the line that holds V now (Z after it), and none for Y, which
#    no line holds any more (a warning, no link).
for p in QC QD; do
    pred=V
    [ $p = QC ] || pred=Y
    update "UPDATE OCCURRENCES" "$delete_cfg" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_item_item_id.BOM_OCC_KEY|Qty|Action|SubstChildID|Predecessor' \
        "$p|A|X|A|X|2|||" "$p|A|X|A|*||DELETE||" "$p|A|X|A|*|||V|" "$p|A|Z|A|Z||||$pred"
    want="40<-20"
    [ $p = QC ] || want=""
    [ "$(links_of $p)" = "$want" ] || fail "$p links: $(links_of $p)"
done
expect_in update.log "Predecessor 'Y' not found"

# 9. A key of the find number and the child's id: a "*" line with a find number finds the
#    occurrence of that number after a deletion, also when an earlier line gave it its child or its
#    number.
update "UPDATE OCCURRENCES" "${delete_cfg}BOM UPDATE ID FIELDS = SeqNo
" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_item_item_id.BOM_OCC_KEY|SeqNo|Qty|Action|SubstChildID' \
    'QE|A|Y|A|Y|20||DELETE|' 'QE|A|X|A|*|30|||V' 'QE|A|V|A|V|30|7||'
[ "$(occs_of QE)" = "X 1 10,V 7 30,Z 1 40" ] || fail "QE: $(occs_of QE)"
update "UPDATE OCCURRENCES" "${delete_cfg}BOM UPDATE ID FIELDS = SeqNo
" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_item_item_id.BOM_OCC_KEY|SeqNo|Qty|Action|BL:bl_sequence_no.BOM_OCC_NEW' \
    'QF|A|Y|A|*|20||DELETE|' 'QF|A|Z|A|Z|40|||45' 'QF|A|Z|A|*|45|9||'
[ "$(occs_of QF)" = "X 1 10,X 1 30,Z 9 45" ] || fail "QF: $(occs_of QF)"
expect_not_in update.log "does not exist"

# 10. A key column of the find number chooses the occurrence and leaves its new number to the
#     .BOM_OCC_NEW column that gives it, whichever comes first in the header. A SeqNo column (or a
#     Qty column beside a key of the quantity, under the line's or the occurrence's name) giving the
#     key's property another value contradicts the key: the occurrence updated would not be found
#     again by it, so the line is refused and the parent left as it was.
new_key='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_NEW|BL:bl_sequence_no.BOM_OCC_KEY|Qty'
update "UPDATE OCCURRENCES" "" "$new_key" 'QH|A|X|A|15|10|3'
[ "$(occs_of QH)" = "X 3 15,Y 1 20,X 1 30,Z 1 40" ] || fail "QH: $(occs_of QH)"
update "UPDATE ALL OCCURRENCES" "" "$new_key" 'QK|A|X|A|15|10|3'
[ "$(occs_of QK)" = "X 3 15,Y 1 20,X 1 30,Z 1 40" ] || fail "QK: $(occs_of QK)"
update "UPDATE OCCURRENCES" "" '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|BL:bl_sequence_no.BOM_OCC_NEW|Qty' \
    'QI|A|X|A|30|35|4'
[ "$(occs_of QI)" = "X 1 10,Y 1 20,X 4 35,Z 1 40" ] || fail "QI: $(occs_of QI)"
while IFS='#' read -r p option header line error; do
    update "$option" "" "$header" "$line"
    [ "$(occs_of "$p")" = "X 1 10,Y 1 20,X 1 30,Z 1 40" ] || { cat update.log >&2; fail "$p: $(occs_of "$p")"; }
    expect_in update.log "$error"
    expect_in update.log "OCCURRENCE UPDATE Failed"
    expect_rep update.rep update.txt
done <<'CASES'
QJ#UPDATE ALL OCCURRENCES#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|SeqNo|Qty#QJ|A|Z|A|40|45|5#Key column 'BL:bl_sequence_no.BOM_OCC_KEY' holds "40", which would not find the occurrence updated (it holds "45"): it is not updated!
QL#UPDATE OCCURRENCES#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity.BOM_OCC_KEY|Qty#QL|A|X|A|1.000000|7#Key column 'BL:bl_quantity.BOM_OCC_KEY' holds "1.000000", which would not find the occurrence updated (it holds "7"): it is not updated!
QM#UPDATE ALL OCCURRENCES#!|ParentID|ParentRev|ChildID|ChildRev|Qty|BL:qty.BOM_OCC_KEY#QM|A|X|A|7|1.000000#Key column 'BL:qty.BOM_OCC_KEY' holds "1.000000", which would not find the occurrence updated
CASES

# 11. A key column's "*" (every occurrence that has a value) only chooses: it is never written, be it
#     the find number or the quantity, with or without a column (empty here) that gives the property
#     a value.
while IFS='#' read -r p option header line want; do
    update "$option" "" "$header" "$line"
    [ "$(occs_of "$p")" = "$want" ] || { cat update.log >&2; fail "$p: $(occs_of "$p")"; }
    expect_not_in update.log "Error setting property"
    expect_not_in update.log "OCCURRENCE UPDATE Failed"
done <<'CASES'
QN#UPDATE ALL OCCURRENCES#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|Qty#QN|A|X|A|*|3#X 3 10,Y 3 20,X 3 30,Z 3 40
QO#UPDATE OCCURRENCES#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity.BOM_OCC_KEY|BL:bl_sequence_no.BOM_OCC_KEY|OccType#QO|A|Z|A|*|40|#X 1 10,Y 1 20,X 1 30,Z 1 40
QP#UPDATE OCCURRENCES#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|SeqNo|Qty#QP|A|X|A|*||2#X 2 10,Y 1 20,X 1 30,Z 1 40
CASES
# Parents of the last sections: X, Y, X, Z again (find numbers 10 to 40).
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in RA RB RC RD RE RF RG RH RI; do
        printf '%s|A|X|A|1|10\n%s|A|Y|A|1|20\n%s|A|X|A|1|30\n%s|A|Z|A|1|40\n' $p $p $p $p
    done
} > create3.txt
run_upload -m=BOM -bf=parent_child -i=create3.txt -cfg=create.cfg
expect_rc 0

# 12. A key column's value is the line's value: the occurrence a line adds gets it, so the same file
#     run again finds that occurrence and updates it (no second one), in every mode that matches or
#     replaces occurrences; a key of "NULL" adds the child with no find number, which the rerun finds.
key_seq='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|Qty'
while IFS='#' read -r p option line want; do
    for run in 1 2; do
        update "$option" "" "$key_seq" "$line"
        [ "$(occs_of "$p")" = "$want" ] || { cat update.log >&2; fail "$p ($option), run $run: $(occs_of "$p")"; }
    done
    expect_not_in update.log "Error setting property"
done <<'CASES'
RA#UPDATE OCCURRENCES#RA|A|W|A|50|8#X 1 10,Y 1 20,X 1 30,Z 1 40,W 8 50
RB#UPDATE ALL OCCURRENCES#RB|A|W|A|50|8#X 1 10,Y 1 20,X 1 30,Z 1 40,W 8 50
RC#REPLACE ALL OCCURRENCES#RC|A|W|A|50|8#W 8 50
RD#UPDATE OCCURRENCES#RD|A|W|A|NULL|8#X 1 10,Y 1 20,X 1 30,Z 1 40,W 8 null
CASES

# 13. The create modes write a find number given only by a key column on the occurrence they add: a
#     new parent (BOM, CREATE BOMS) and a parent that has its structure (BOM_ADD).
printf '%s\n%s\n' "$key_seq" 'RK|A|W|A|50|8' > key_create.txt
run_upload -m=BOM -bf=parent_child -i=key_create.txt -cfg=create.cfg
expect_rc 0
[ "$(occs_of RK)" = "W 8 50" ] || fail "RK: $(occs_of RK)"
printf 'UPDATE BOMS = ON\nVIEW TYPE = view\n' > add.cfg
printf '%s\n%s\n' "$key_seq" 'RE|A|W|A|50|8' > key_add.txt
run_upload -m=BOM_ADD -bf=parent_child -i=key_add.txt -cfg=add.cfg
expect_rc 0
[ "$(occs_of RE)" = "X 1 10,Y 1 20,X 1 30,Z 1 40,W 8 50" ] || fail "RE: $(occs_of RE)"

# 14. A "*" of a column that BOM UPDATE ID FIELDS makes a key only chooses: it is never written, be
#     it the find number (SeqNo, a BL column named in the option) or the quantity; the other
#     columns of the line are.
while IFS='#' read -r p option fields header line want; do
    update "$option" "BOM UPDATE ID FIELDS = $fields
" "$header" "$line"
    [ "$(occs_of "$p")" = "$want" ] || { cat update.log >&2; fail "$p ($fields): $(occs_of "$p")"; }
    expect_not_in update.log "OCCURRENCE UPDATE Failed"
    expect_not_in update.log "OCC NOT FOUND"
done <<'CASES'
RF#UPDATE ALL OCCURRENCES#SeqNo#!|ParentID|ParentRev|ChildID|ChildRev|SeqNo|Qty#RF|A|X|A|*|3#X 3 10,Y 3 20,X 3 30,Z 3 40
RG#UPDATE OCCURRENCES#ChildID,SeqNo#!|ParentID|ParentRev|ChildID|ChildRev|SeqNo|Qty#RG|A|Z|A|*|3#X 1 10,Y 1 20,X 1 30,Z 3 40
RH#UPDATE OCCURRENCES#ChildID,Qty#!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo#RH|A|Z|A|*|45#X 1 10,Y 1 20,X 1 30,Z 1 45
RI#UPDATE ALL OCCURRENCES#ChildID,bl_sequence_no#!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no|Qty#RI|A|X|A|*|4#X 4 10,Y 1 20,X 4 30,Z 1 40
CASES

# Parents of the quantity keys: X of quantity 1, find number 10.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in SA SB SC SD SE SF SG SH; do printf '%s|A|X|A|1|10\n' $p; done
} > create4.txt
run_upload -m=BOM -bf=parent_child -i=create4.txt -cfg=create.cfg
expect_rc 0

# 15. A quantity key is read as the quantity's write reads it, the number its value begins with, and
#     compared with the occurrence's quantity as a number: a key "1" alone finds the X of quantity
#     1; the W a line adds with the key's quantity ("1", "2.0", "3 pcs") is found by the same line
#     run again, which adds nothing; the Qty column's "as required" finds the occurrence its write
#     flagged.
qty_key='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity.BOM_OCC_KEY|SeqNo'
qty_ids='!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
while IFS='#' read -r p option fields header line want; do
    cfg=""
    [ -z "$fields" ] || cfg="BOM UPDATE ID FIELDS = $fields
"
    for run in 1 2; do
        update "$option" "$cfg" "${!header}" "$line"
        [ "$(occs_of "$p")" = "$want" ] || { cat update.log >&2; fail "$p ($option), run $run: $(occs_of "$p")"; }
    done
    expect_not_in update.log "OCC NOT FOUND"
    expect_in update.log "OCCURRENCE UPDATED"
done <<'CASES'
SA#UPDATE OCCURRENCES##qty_key#SA|A|W|A|1|50#X 1 50
SB#UPDATE ALL OCCURRENCES##qty_key#SB|A|W|A|2.0|50#X 1 10,W 2 50
SC#UPDATE OCCURRENCES#ChildID,Qty#qty_ids#SC|A|W|A|1|50#X 1 10,W 1 50
SD#UPDATE ALL OCCURRENCES#ChildID,Qty#qty_ids#SD|A|W|A|2.0|50#X 1 10,W 2 50
SE#UPDATE OCCURRENCES#ChildID,Qty#qty_ids#SE|A|W|A|3 pcs|50#X 1 10,W 3 50
SF#UPDATE OCCURRENCES#ChildID,Qty#qty_ids#SF|A|W|A|A|50#X 1 10,W -1 50
CASES

# 16. A quantity key that is no number refuses the line before anything is searched or added, as
#     its write would: one failure row with the reader's error, nothing added, the line in the
#     repeat file; so also when no child would be added (BOM UPDATE ADD OCCURRENCES = OFF).
while IFS='#' read -r p fields header column add; do
    cfg="BOM UPDATE ADD OCCURRENCES = $add
"
    [ -z "$fields" ] || cfg="${cfg}BOM UPDATE ID FIELDS = $fields
"
    update "UPDATE OCCURRENCES" "$cfg" "${!header}" "$p|A|W|A|abc|50"
    [ "$(occs_of "$p")" = "X 1 10" ] || { cat update.log >&2; fail "$p: $(occs_of "$p")"; }
    expect_in update.log "Value 'abc' of column '$column' is not a number!"
    [ "$(grep -cF "W / A" update.log || true)" = 1 ] || { cat update.log >&2; fail "$p: not one row for W"; }
    [ "$(grep -cE "W / A +OCCURRENCE UPDATE Failed" update.log || true)" = 1 ] ||
        { cat update.log >&2; fail "$p: no failure row of the update"; }
    expect_not_in update.log "OCC NOT FOUND"
    expect_in update.log "Occs             UPDATED          - Successfully: [0], 	Failed: [1]"
    expect_in update.rep "$p|A|W|A|abc|50"
done <<'CASES'
SG##qty_key#BL:bl_quantity.BOM_OCC_KEY#ON
SH#ChildID,Qty#qty_ids#Qty#OFF
CASES
# Parents of the keys of no value, of logicals and of the child's id: X of quantity 1, find number 10.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in TA TB TC TD TE TF TG TH; do printf '%s|A|X|A|1|10\n' $p; done
} > create5.txt
run_upload -m=BOM -bf=parent_child -i=create5.txt -cfg=create.cfg
expect_rc 0
# The as-required flags of a parent's occurrences as "child:flag", in the order they were made.
flags_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c ":" f; m=0; c=f="-"}
    $1=="parent_bvr" && $NF==bvr {m=1} $1=="child_item" {c=$NF} $1=="qty_as_required" {f=$3}
    END {if (m) print c ":" f}' | tr -d '"' | paste -sd, -; }

# 17. Each key is read as the write of its value reads it and chooses what that write leaves, so the
#     same line run twice adds nothing the second time and updates cleanly: a quantity key "NULL"
#     (Qty under BOM UPDATE ID FIELDS, a BL: quantity column) chooses the occurrences without a
#     quantity; a logical BL: key takes the program's logical words and finds the flag it set; a
#     key of the child's id through the BOM line chooses the occurrence and is never written on it
#     (no write sets it); a logical BL: column that is no key takes "Yes" too.
as_req_key='!|ParentID|ParentRev|ChildID|ChildRev|BL:qty_as_required.BOM_OCC_KEY|SeqNo'
id_key='!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_item_item_id.BOM_OCC_KEY|Qty'
as_req_set='!|ParentID|ParentRev|ChildID|ChildRev|BL:qty_as_required|Qty'
while IFS='#' read -r p option fields header line want flags; do
    cfg=""
    [ -z "$fields" ] || cfg="BOM UPDATE ID FIELDS = $fields
"
    for run in 1 2; do
        rm -f update.rep
        update "$option" "$cfg" "${!header}" "$line"
        [ "$(occs_of "$p")" = "$want" ] || { cat update.log >&2; fail "$p ($option), run $run: $(occs_of "$p")"; }
        [ "$(flags_of "$p")" = "$flags" ] || { cat update.log >&2; fail "$p, run $run: flags $(flags_of "$p")"; }
        expect_not_in update.log "Failed: [1]"
        expect_not_in update.log "Error setting property"
        expect_not_in update.log "OCCURRENCE UPDATE Failed"
        [ ! -f update.rep ] || { cat update.log >&2; fail "$p, run $run: a repeat file"; }
    done
    expect_not_in update.log "OCC NOT FOUND"
done <<'CASES'
TA#UPDATE OCCURRENCES#ChildID,Qty#qty_ids#TA|A|W|A|NULL|50#X 1 10,W -1 50#X:null,W:null
TB#UPDATE OCCURRENCES##qty_key#TB|A|W|A|NULL|50#X 1 10,W -1 50#X:null,W:null
TC#UPDATE ALL OCCURRENCES##as_req_key#TC|A|W|A|true|50#X 1 10,W -1 50#X:null,W:true
TD#UPDATE OCCURRENCES##as_req_key#TD|A|W|A|yes|50#X 1 10,W -1 50#X:null,W:true
TE#UPDATE OCCURRENCES##id_key#TE|A|X|A|X|5#X 5 10#X:null
TF#UPDATE ALL OCCURRENCES##id_key#TF|A|W|A|W|6#X 1 10,W 6 null#X:null,W:null
TG#UPDATE OCCURRENCES##as_req_set#TG|A|X|A|Yes|3#X 3 10#X:true
CASES
# A logical key that is none of the words refuses the line before anything is searched or added.
update "UPDATE OCCURRENCES" "" "$as_req_key" 'TH|A|W|A|maybe|50'
[ "$(occs_of TH)" = "X 1 10" ] || { cat update.log >&2; fail "TH: $(occs_of TH)"; }
expect_in update.log "Value 'maybe' of column 'BL:qty_as_required.BOM_OCC_KEY' is not a logical!"
expect_not_in update.log "OCC NOT FOUND"
expect_in update.rep "TH|A|W|A|maybe|50"
echo "e2e bom_update_find: ok"
