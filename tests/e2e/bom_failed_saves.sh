#!/usr/bin/env bash
# A save of the view revision that fails drops the edits of its line: no later save (the next line's,
# the next deletion's) stores what the row reports failed. One save of each run fails (each run
# another one, the Kth). Adding occurrences: a child is in the structure exactly when its line is not
# repeated, and the repeat file then completes it with each child once. Deleting the occurrences a
# line matches: a deletion that fails leaves the line's occurrences all there, and its row says so.
E2E_TAG=bom
source "$(dirname "$0")/e2e_common.bash"
make_site

# The children of a parent's occurrences, in the order they were made, joined by ",".
children_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c; m=0; c="-"}
    $1=="parent_bvr" && $NF==bvr {m=1} $1=="child_item" {c=$NF}
    END {if (m) print c}' | tr -d '"' | paste -sd, -; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
KS=$(seq 1 3)
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty'
    for k in $KS; do printf 'A%s|A|X|A|1\nD%s|A|X|A|1\nD%s|A|X|A|2\nD%s|A|X|A|3\n' $k $k $k $k; done
    printf 'A0|A|Y|A|1\nA0|A|Z|A|1\n'
} > create.txt
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0

# 1. Adding Y and Z to A<k>, which holds X.
printf 'UPDATE BOMS = ON\nVIEW TYPE = view\n' > add.cfg
lost=0
for k in $KS; do
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nA%s|A|Y|A|2\nA%s|A|Z|A|3\n' $k $k > add.txt
    rm -f add.rep
    QV_FAULT_INJECT="ENT_save=515193@$k" run_upload -m=BOM -bf=parent_child -i=add.txt -cfg=add.cfg
    expect_rc 0
    got=$(children_of A$k)
    for c in Y Z; do
        if [ -f add.rep ] && grep -qx "A$k|A|$c|A|.*" add.rep; then
            lost=$((lost + 1))
            [[ ",$got," != *",$c,"* ]] || { cat add.log >&2; fail "A$k (save $k): $c is repeated and stored: $got"; }
        else
            [[ ",$got," == *",$c,"* ]] || { cat add.log >&2; fail "A$k (save $k): $c is neither stored nor repeated"; }
        fi
    done
    if [ -f add.rep ]; then
        grep -E "^ *Occs +CREATED .*Failed: \[[1-9]" add.log >/dev/null || { cat add.log >&2; fail "A$k (save $k): no failed add counted"; }
        run_upload -m=BOM -bf=parent_child -i=add.rep -cfg=add.cfg
        expect_rc 0
        expect_in add.log "Finished Successfully."
    fi
    [ "$(children_of A$k | tr , '\n' | sort | paste -sd, -)" = "X,Y,Z" ] || fail "A$k (save $k) after the repeat file: $(children_of A$k)"
done
[ $lost -gt 0 ] || fail "no save failure lost an add"

# 2. One line deletes the three occurrences of X under D<k>.
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE ALL OCCURRENCES\nBOM UPDATE DELETE FIELD = Action\nBOM UPDATE DELETE VALUE = DELETE\nVIEW TYPE = view\n' > del.cfg
kept=0
for k in $KS; do
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Action\nD%s|A|X|A|DELETE\n' $k > del.txt
    QV_FAULT_INJECT="ENT_save=515193@$k" run_upload -m=BOM -bf=parent_child -i=del.txt -cfg=del.cfg
    expect_rc 0
    failed=$(grep -c "OCCURRENCE DELETE Failed" del.log || :)
    deleted=$(grep -c "OCCURRENCE DELETED" del.log || :)
    left=$(children_of D$k | tr , '\n' | grep -c X || :)
    # a failed deletion fails the line: it is repeated, and none of its deletions stays
    if [ "$failed" -gt 0 ]; then
        [ "$failed/$deleted/$left" = "1/0/3" ] || { cat del.log >&2; fail "D$k (save $k): $failed failed and $deleted deleted rows, $left left"; }
        expect_rep del.rep del.txt
    else
        [ "$deleted/$left" = "3/0" ] || { cat del.log >&2; fail "D$k (save $k): $deleted deleted rows, $left left"; }
    fi
    kept=$((kept + failed))
done
[ $kept -gt 0 ] || fail "no save failure kept an occurrence"
echo "e2e bom_failed_saves: ok"
