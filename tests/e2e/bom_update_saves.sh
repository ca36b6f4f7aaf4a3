#!/usr/bin/env bash
# A BOM update whose save fails: one save of the run fails (each run another one, the Kth), with
# both update options. Whatever failed, an update the site does not hold is a failed line: its row
# has an error, the "Occs UPDATED" count counts it failed, and its line is in the repeat file, whose
# run then completes the structure. An update the site holds is not in the repeat file.
E2E_TAG=bom
source "$(dirname "$0")/e2e_common.bash"
make_site

# The quantities of a parent's occurrences as "child qty", one a line, in the order they were made.
qtys_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c, q; m=0; c=q="-"}
    $1=="parent_bvr" && $NF==bvr {m=1}
    $1=="child_item" {c=$NF} $1=="qty" {q=$3}
    END {if (m) print c, q}' | tr -d '"' | paste -sd, -; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
KS=$(seq 1 12)
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for o in 2 3; do
        for k in $KS; do printf 'S%s-%s|A|X|A|1|10\nS%s-%s|A|Y|A|1|20\nS%s-%s|A|Z|A|1|30\n' $o $k $o $k $o $k; done
    done
} > create.txt
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0

lost=0
for o in 2 3; do
    option="UPDATE OCCURRENCES"
    [ $o = 2 ] || option="UPDATE ALL OCCURRENCES"
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\nVIEW TYPE = view\n' "$option" > update.cfg
    for k in $KS; do
        p="S$o-$k"
        printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\n%s|A|X|A|2\n%s|A|Y|A|3\n%s|A|Z|A|4\n' $p $p $p > update.txt
        rm -f update.rep
        QV_FAULT_INJECT="ENT_save=515193@$k" run_upload -m=BOM -bf=parent_child -i=update.txt -cfg=update.cfg
        expect_rc 0
        failed=0
        for cq in "X 2" "Y 3" "Z 4"; do
            c=${cq% *} q=${cq#* }
            if qtys_of $p | tr , '\n' | grep_all -qx "$c $q"; then
                # stored: not to be run again
                [ ! -f update.rep ] || ! grep -qx "$p|A|$c|A|$q" update.rep || fail "$p ($option, save $k): $c is stored and repeated"
            else
                lost=$((lost + 1))
                failed=$((failed + 1))
                [ -f update.rep ] && grep -qx "$p|A|$c|A|$q" update.rep ||
                    { cat update.log >&2; fail "$p ($option, save $k): the update of $c is not stored and not repeated"; }
            fi
        done
        if [ $failed -gt 0 ]; then
            expect_in update.log "ERROR"
            grep -E "^ *Occs +UPDATED .*Failed: \[[1-9]" update.log >/dev/null || fail "$p ($option, save $k): no failed update counted"
            run_upload -m=BOM -bf=parent_child -i=update.rep -cfg=update.cfg
            expect_rc 0
        fi
        [ "$(qtys_of $p)" = "X 2,Y 3,Z 4" ] || fail "$p ($option, save $k) after the repeat file: $(qtys_of $p)"
    done
done
# the faults did lose updates (the test saw the failure it is about)
[ $lost -gt 0 ] || fail "no save failure lost an update"
echo "e2e bom_update_saves: ok"
