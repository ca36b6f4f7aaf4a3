#!/usr/bin/env bash
# UPDATE OCCURRENCES after a line whose deletion failed (the occurrence is still a predecessor, so
# the save of the view revision refuses it and the site keeps it): the later lines of the parent see
# its occurrences in the order they had, the order a fresh run sees. The line after the failed one
# updates the first X, a Predecessor X names the first X, and a key of an empty find number finds
# the kept X again rather than the next occurrence without a find number. Each parent is compared
# with a twin on which only the later line runs, in a run of its own.
E2E_TAG=bom
source "$(dirname "$0")/e2e_common.bash"
make_site

# A parent's occurrences in the order they were made, as child:qty:find number:the places (1 = the
# first made) of its predecessors, joined by ",".
occs_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{u=$2}
    $1=="parent_bvr" && $NF==bvr {order[++n]=u; place[u]=n}
    $1=="child_item" {c[u]=$NF} $1=="qty" {q[u]=$3} $1=="seq_no" {s[u]=$3}
    $1=="predecessors" {p=$0; sub(/^[^[]*\[/, "", p); sub(/\]$/, "", p); preds[u]=p}
    END {for (i=1; i<=n; i++) {u=order[i]; k=split(preds[u], a, ", "); l=""
         for (j=1; j<=k; j++) {split(a[j], w, " "); l=l (l=="" ? "" : "+") place[w[1]]}
         printf "%s%s:%s:%s:%s", (i>1 ? "," : ""), c[u], q[u], s[u], l} print ""}' | tr -d '"'; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
# A: X 10, X 20, Y 30; B: the same and W 40; C: X, Y 20, W (no find numbers on X and W).
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|SeqNo'
    for p in A1 A2 B1 B2; do
        printf '%s|A|X|A|10\n%s|A|X|A|20\n%s|A|Y|A|30\n' $p $p $p
        [[ $p != B* ]] || printf '%s|A|W|A|40\n' $p
    done
    for p in C1 C2; do printf '%s|A|X|A|\n%s|A|Y|A|20\n%s|A|W|A|\n' $p $p $p; done
} > create.txt
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0
cat > update.cfg <<'CFG'
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
BOM UPDATE DELETE FIELD = Action
BOM UPDATE DELETE VALUE = DELETE
VIEW TYPE = view
CFG
# Y comes after the first X under every parent, so no X that Y follows can be deleted.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Predecessor'
    for p in A1 A2 B1 B2 C1 C2; do printf '%s|A|Y|A|X\n' $p; done
} > links.txt
run_upload -m=BOM -bf=parent_child -i=links.txt -cfg=update.cfg
expect_rc 0
for p in A1 B1 C1; do
    case $p in
    A1) want='X:-1:10:,X:-1:20:,Y:-1:30:1' ;;
    B1) want='X:-1:10:,X:-1:20:,Y:-1:30:1,W:-1:40:' ;;
    C1) want='X:-1:null:,Y:-1:20:1,W:-1:null:' ;;
    esac
    [ "$(occs_of $p)" = "$want" ] || fail "$p before the updates: $(occs_of $p)"
done

# The lines of one parent after the deletion that fails (header, failing line, later line), then
# the later line alone on the twin, in a fresh run; both parents must then be alike.
scenario() { # parent, twin, header, failing line, later line
    local p=$1 twin=$2 header=$3 failing=$4 later=$5
    printf '%s\n%s\n%s\n' "$header" "$p|A|$failing" "$p|A|$later" > after_failure.txt
    run_upload -m=BOM -bf=parent_child -i=after_failure.txt -cfg=update.cfg
    expect_rc 0
    expect_in after_failure.log "OCCURRENCE DELETE Failed"
    cp after_failure.log "after_failure_$p.log"
    printf '%s\n%s\n' "$header" "$twin|A|$later" > fresh.txt
    run_upload -m=BOM -bf=parent_child -i=fresh.txt -cfg=update.cfg
    expect_rc 0
    [ "$(occs_of "$p")" = "$(occs_of "$twin")" ] ||
        { cat "after_failure_$p.log" >&2; fail "$p after a failed deletion: $(occs_of "$p"); a fresh run: $(occs_of "$twin")"; }
}

# A. The line after the failed deletion of the first X updates that X, not the second one.
scenario A1 A2 '!|ParentID|ParentRev|ChildID|ChildRev|Qty|Action' 'X|A||DELETE' 'X|A|5|'
[ "$(occs_of A1)" = 'X:5:10:,X:-1:20:,Y:-1:30:1' ] || fail "A1: $(occs_of A1)"
expect_in after_failure_A1.log "OCCURRENCE UPDATED"

# B. A later Predecessor X names the first X.
scenario B1 B2 '!|ParentID|ParentRev|ChildID|ChildRev|Qty|Action|Predecessor' 'X|A||DELETE|' 'W|A|||X'
[ "$(occs_of B1)" = 'X:-1:10:,X:-1:20:,Y:-1:30:1,W:-1:40:1' ] || fail "B1: $(occs_of B1)"

# C. A key of an empty find number ("NULL") finds X, whose deletion fails again: W, the next
#    occurrence without a find number, stays.
scenario C1 C2 '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_sequence_no.BOM_OCC_KEY|Action' 'X|A|NULL|DELETE' \
    'X|A|NULL|DELETE'
[ "$(occs_of C1)" = 'X:-1:null:,Y:-1:20:1,W:-1:null:' ] || fail "C1: $(occs_of C1)"
[ "$(grep -c "OCCURRENCE DELETE Failed" after_failure_C1.log)" = 2 ] || fail "C1: two deletions were to fail"
expect_not_in after_failure_C1.log "OCCURRENCE DELETED"
echo "e2e bom_failed_delete: ok"
