#!/usr/bin/env bash
# A BOM line whose child is not looked up still reads and writes its child's values (UPDATE ITEMS,
# an int attribute of the child item):
#   - the same child as the line just before, under another parent ("SAME CHILD"): the lookup is
#     saved, the value is written and the row says so ("SAME CHILD, ITEM UPDATED, ADD OCCURRENCE");
#   - a line whose occurrence is found ("OCCURRENCE UPDATED"): the child of that occurrence gets
#     the value ("ITEM UPDATED, OCCURRENCE UPDATED"), once a line, also when all matches update.
# A value that cannot be written ("nan") refuses its line: nothing of it stays, its error is in the
# log and the line in the repeat file. Each file is run twice (the second run finds what the first
# made and leaves it as it is), and once more in batches of one line, which give what one run gives.
E2E_TAG=bom_child_values
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json

# The children of a parent in the order they were made, joined by ","; "none" when it holds none.
occs_of() {
    local got
    got=$(dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
        /^PSOccurrence /{if (m) print c; m=0; c="-"}
        $1=="parent_bvr" && $NF==bvr {m=1} $1=="child_item" {c=$NF}
        END {if (m) print c}' | tr -d '"' | paste -sd, -)
    echo "${got:-none}"
}
whole_of() { attr_of Item "$1" n_whole item_id; }

# Parents F1.. holding their child twice, for the found-occurrence lines; parents P1.. without a
# BOM view, so that a refused value of a same-child line is the child's, not its new parent's.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty'
    for i in 1 2 3 4; do printf 'F%d|A|D%d|A|1\nF%d|A|D%d|A|1\n' "$i" "$i" "$i" "$i"; done
} > create.txt
printf '!|ItemID|RevID\nP1|A\nP2|A\nP3|A\nP4|A\n' > parents.txt
parents() {
    run_upload -i=parents.txt -cfg=create.cfg
    expect_rc 0
    run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
    expect_rc 0
    [ "$(occs_of F1)" = "D1,D1" ] || fail "F1 made as $(occs_of F1)"
}

head='!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole'
# name#option#first parent#second parent#child#second line's value#child's value after each
# run#the second line's row (a good value)#the parents' children after each run
cat > cases.txt <<'CASES'
same_good#UPDATE OCCURRENCES#P1#P2#C1#7#7#SAME CHILD, ITEM UPDATED, ADD OCCURRENCE#C1 / C1
same_nan#UPDATE OCCURRENCES#P3#P4#C2#nan#1##C2 / none
found_good#UPDATE OCCURRENCES#F1#F1#D1#7#7#ITEM UPDATED, OCCURRENCE UPDATED#D1,D1 / D1,D1
found_nan#UPDATE OCCURRENCES#F2#F2#D2#nan#1##D2,D2 / D2,D2
found_all_good#UPDATE ALL OCCURRENCES#F3#F3#D3#7#7#ITEM UPDATED, OCCURRENCE UPDATED#D3,D3 / D3,D3
found_all_nan#UPDATE ALL OCCURRENCES#F4#F4#D4#nan#1##D4,D4 / D4,D4
CASES

# run_cases RUN: every case's file run once more (RUN "batches": in batches of one line); the first
# run also shows the second line's row.
run_cases() {
    local run=$1 name option p1 p2 child value whole row want log rep rows
    while IFS='#' read -r name option p1 p2 child value whole row want; do
        printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\nVIEW TYPE = view\nCREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\n' \
            "$option" > "$name.cfg"
        printf '%s\n%s|A|%s|A|1|1\n%s|A|%s|A|1|%s\n' "$head" "$p1" "$child" "$p2" "$child" "$value" > "$name.txt"
        rm -f "$name".rep "$name"_1_*
        log="$name.log" rep="$name.rep"
        if [ "$run" = batches ]; then
            batches -m=BOM -bf=parent_child -i="$name.txt" -cfg="$name.cfg" -batch_size=1
            # the batches' logs and repeat files read as one
            cat "$name"_1_*.log > "$log"
            if ls "$name"_1_*.rep >/dev/null 2>&1; then
                { echo "$head"; grep -hv '^!' "$name"_1_*.rep; } > "$rep"
            fi
        else
            run_upload -m=BOM -bf=parent_child -i="$name.txt" -cfg="$name.cfg"
            expect_rc 0
        fi
        [ "$(whole_of "$child")" = "$whole" ] ||
            { cat "$log" >&2; fail "$name, run $run: $child's n_whole is $(whole_of "$child")"; }
        [ "$(occs_of "$p1") / $(occs_of "$p2")" = "$want" ] ||
            { cat "$log" >&2; fail "$name, run $run: the parents hold $(occs_of "$p1") / $(occs_of "$p2")"; }
        if [ "$value" = nan ]; then
            expect_in "$log" "'nan' is not an integer for 'n_whole'"
            printf '%s\n%s|A|%s|A|1|nan\n' "$head" "$p2" "$child" > want.rep
            expect_rep "$rep" want.rep
        else
            [ ! -f "$rep" ] || { cat "$log" >&2; fail "$name, run $run: a repeat file"; }
            if [ "$run" = 1 ]; then
                rows=$(sed -n '/^====/,/total lines read/p' "$log")
                grep_all -qF -- "$row" <<<"$rows" || { cat "$log" >&2; fail "$name, run $run: no row '$row'"; }
            fi
        fi
    done < cases.txt
}

parents
run_cases 1
run_cases 2
rm -rf "$QV_DATA"
make_site --site-file site.json
parents
run_cases batches
echo "e2e bom_child_values: ok"
