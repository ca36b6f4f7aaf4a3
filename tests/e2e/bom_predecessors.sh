#!/usr/bin/env bash
# Predecessors of BOM lines under UPDATE ALL OCCURRENCES: a link is added to the line named in the
# Predecessor column; a line is never its own predecessor; a predecessor that is not among the
# parent's lines is a warning; a link that would close a loop (two occurrences of one item naming
# that item, or a ring through several lines) is a row error and nothing is linked. A predecessor
# found by PRED UPDATE ID FIELDS compares a quantity as the quantity's write reads it.
source "$(dirname "$0")/e2e_common.bash"
make_site

# The predecessor links of P1's occurrences, one "seq <- seq of each predecessor" a line, sorted.
links() { dump PSOccurrence | awk '
    /^PSOccurrence /{u=$2} $1=="seq_no" {gsub(/"/, "", $3); seq[u]=$3}
    $1=="predecessors" {p=$0; sub(/^[^[]*\[/, "", p); sub(/\]$/, "", p); preds[u]=p}
    END {for (u in seq) {s=seq[u] " <-"; n=split(preds[u], a, ", ")
         for (i=1; i<=n; i++) {split(a[i], w, " "); s=s " " seq[w[1]]} print s}}' | sort; }

cat > create.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CREATE BOMS = ON
VIEW TYPE = view
CFG
cat > create.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|SeqNo
P1|A|C1|A|10
P1|A|C1|A|20
P1|A|C2|A|30
P1|A|C3|A|40
P1|A|C4|A|50
DATA
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0
[ "$(count_class PSOccurrence)" = 5 ] || fail "expected 5 occurrences"

cat > update.cfg <<'CFG'
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE ALL OCCURRENCES
VIEW TYPE = view
CFG
# 1. The line names its own item while the parent holds it twice: both occurrences are matched, the
#    first takes the second as its predecessor, and the second would take the first back: refused,
#    and the line, in the repeat file, keeps neither link.
# 2. C3 after C2 and C4 after C3 are linked; C2 after C4 would close the ring C2, C3, C4: refused.
# 3. The one C2 line naming C2 finds no line but itself, and C3 naming an item not in the
#    structure finds none: warnings, nothing linked, no error.
cat > update.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Predecessor
P1|A|C1|A|C1
P1|A|C3|A|C2
P1|A|C4|A|C3
P1|A|C2|A|C4
P1|A|C2|A|C2
P1|A|C3|A|NOPE
DATA
run_upload -m=BOM -bf=parent_child -i=update.txt -cfg=update.cfg
expect_rc 0
want='10 <-
20 <-
30 <-
40 <- 30
50 <- 40'
[ "$(links)" = "$want" ] || { cat update.log >&2; fail "predecessor links: $(links)"; }
expect_in update.log "ERROR (1): [2, 2] Predecessor 'C1' already follows this line: the link would close a loop - not set!"
expect_in update.log "ERROR (2): [5, 3] Predecessor 'C4' already follows this line: the link would close a loop - not set!"
expect_in update.log "WARNING (1): [6] Predecessor 'C2' not found among the listed child lines - not set!"
expect_in update.log "WARNING (2): [7] Predecessor 'NOPE' not found among the listed child lines - not set!"
expect_not_in update.log "TREE_line_add_predecessor failed!"
expect_in update.log "Occs             UPDATED          - Successfully: [4], 	Failed: [2]"
# only the two refused lines are to be repeated
printf '!|ParentID|ParentRev|ChildID|ChildRev|Predecessor\nP1|A|C1|A|C1\nP1|A|C2|A|C4\n' > want.rep
expect_rep update.rep want.rep

# The same file again: the links made stand (found by item id), the refusals are refused again.
run_upload -m=BOM -bf=parent_child -i=update.txt -cfg=update.cfg
expect_rc 0
[ "$(links)" = "$want" ] || fail "predecessor links after the second run: $(links)"
expect_rep update.rep want.rep
# A loop through a long chain: under P2 each line follows the one made before it, under P3 each
# line comes before the one made before it (against the order the lines are listed in); the last
# line of each file would close the chain into a ring: refused, and the other links all made.
awk 'BEGIN { print "!|ParentID|ParentRev|ChildID|ChildRev|SeqNo"
    for (i = 1; i <= 30; i++) printf "P2|A|L%02d|A|%d\n", i, 10 * i
    for (i = 1; i <= 30; i++) printf "P3|A|M%02d|A|%d\n", i, 10 * i }' > chain_create.txt
run_upload -m=BOM -bf=parent_child -i=chain_create.txt -cfg=create.cfg
expect_rc 0
awk 'BEGIN { print "!|ParentID|ParentRev|ChildID|ChildRev|Predecessor"
    for (i = 2; i <= 30; i++) printf "P2|A|L%02d|A|L%02d\n", i, i - 1
    printf "P2|A|L01|A|L30\n"
    for (i = 29; i >= 1; i--) printf "P3|A|M%02d|A|M%02d\n", i, i + 1
    printf "P3|A|M30|A|M01\n" }' > chain.txt
run_upload -m=BOM -bf=parent_child -i=chain.txt -cfg=update.cfg
expect_rc 0
expect_in chain.log "Predecessor 'L30' already follows this line: the link would close a loop - not set!"
expect_in chain.log "Predecessor 'M01' already follows this line: the link would close a loop - not set!"
[ "$(grep -c 'would close a loop' chain.log)" = 2 ] || fail "expected exactly the two closing links refused"
chain_links() { "$QVSITE" dump PSOccurrence | awk '$1 == "predecessors" && $0 !~ /\[\]/ {n++} END {print n + 0}'; }
[ "$(chain_links)" = 60 ] || fail "expected the 58 chain links beside the two under P1: $(chain_links)"
printf '!|ParentID|ParentRev|ChildID|ChildRev|Predecessor\nP2|A|L01|A|L30\nP3|A|M30|A|M01\n' > want.rep
expect_rep chain.rep want.rep

# PRED UPDATE ID FIELDS with the quantity: the predecessor is the line of the item named whose
# quantity is the line's, read as the quantity's write reads it ("3.0" finds the quantity 3, "NULL"
# the line without one); the file run again finds the links it made and adds none.
p4_links() { dump PSOccurrence | awk '
    /^PSOccurrence /{u=$2} $1=="parent_bvr" && $NF=="\"P4/A-view\"" {mine[u]=1}
    $1=="seq_no" {gsub(/"/, "", $3); seq[u]=$3}
    $1=="predecessors" {p=$0; sub(/^[^[]*\[/, "", p); sub(/\]$/, "", p); preds[u]=p}
    END {for (u in mine) {n=split(preds[u], a, ", ")
         for (i=1; i<=n; i++) {split(a[i], w, " "); print seq[u] " <- " seq[w[1]]}}}' | sort | paste -sd, -; }
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\n' > pred_qty_create.txt
printf 'P4|A|C1|A|2|10\nP4|A|C1|A|3|20\nP4|A|C1|A|NULL|30\nP4|A|C2|A|1|40\nP4|A|C3|A|1|50\n' >> pred_qty_create.txt
run_upload -m=BOM -bf=parent_child -i=pred_qty_create.txt -cfg=create.cfg
expect_rc 0
printf 'PRED UPDATE ID FIELDS = Predecessor,Qty\n' | cat update.cfg - > pred_qty.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Predecessor|Qty\nP4|A|C2|A|C1|3.0\nP4|A|C3|A|C1|NULL\n' > pred_qty.txt
for run in 1 2; do
    run_upload -m=BOM -bf=parent_child -i=pred_qty.txt -cfg=pred_qty.cfg
    expect_rc 0
    [ "$(p4_links)" = "40 <- 20,50 <- 30" ] || { cat pred_qty.log >&2; fail "P4 links, run $run: $(p4_links)"; }
    expect_not_in pred_qty.log "not found among the listed child lines"
done
expect_in pred_qty.log "Occs             UPDATED          - Successfully: [2], 	Failed: [0]"
echo PASS
