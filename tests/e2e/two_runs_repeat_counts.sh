#!/usr/bin/env bash
# Two runs of one BOM file started together on one site: the run that meets the other's locks puts
# the lines it could not do in its repeat file, and counts each of them once, as a failure of the
# step that failed ("Object ... is locked by another process" as well); its errors are numbered 1 to
# the total its log ends with; its repeat file, run afterwards, completes the site. The pair is run
# again, up to TRIES times, until one of them has met a lock; every try's counts are checked, the
# tries without a lock too. A plain BOM file and one of BOM variants (options and their conditions);
# TWO_RUNS_FILES narrows a run down to one of them (bom, variants).
set -euo pipefail
E2E_TAG=two_runs_counts
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"
TRIES=${TRIES:-20}

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > run.cfg
{
    echo '!~ItemID~RevID'
    for p in $(seq 1 40); do echo "P$p~A"; done
    for p in $(seq 1 30); do echo "V$p~A"; done
    for c in $(seq 1 6); do echo "C$c~A"; done
} > items.txt
run_upload -i=items.txt -cfg=run.cfg
expect_rc 0
cp -a "$QV_DATA" "$WORK/items_site"
# 40 parents of 6 children each
{
    echo '!~ParentID~ParentRev~ChildID~ChildRev~Qty'
    for p in $(seq 1 40); do for c in $(seq 1 6); do echo "P$p~A~C$c~A~1"; done; done
} > bom.txt
# 30 parents with an option and 4 children loaded under a condition on it
{
    echo '!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptDesc~LVarOptVal~LVarOptDefVal~LVarOptCondition'
    for p in $(seq 1 30); do
        echo "V$p~A~~~~col~Colour~red,blue~red~"
        for c in 1 2 3 4; do echo "V$p~A~C$c~A~1~~~~~V$p;col;=;red"; done
    done
} > variants.txt

failures() { grep -o 'Failed: \[[0-9]*\]' "$1" | tr -dc '0-9\n' | awk '{n += $1} END {print n + 0}'; }
repeated() { if [ -f "$1" ]; then echo $(($(wc -l < "$1") - 1)); else echo 0; fi; }
error_numbers() { grep -oP '^\tERROR \(\K[0-9]+' "$1" | uniq || [ $? -eq 1 ]; }
# A run's log against its repeat file: every repeated line counted once, the errors numbered.
check_run() {
    local dir=$1 name=$2 total want
    [ "$(failures "$dir/$name.log")" = "$(repeated "$dir/$name.rep")" ] ||
        { cat "$dir/$name.log" >&2; fail "$dir: $(failures "$dir/$name.log") failures counted for $(repeated "$dir/$name.rep") lines repeated"; }
    total=$(grep -oP '^Finished with \[\K[0-9]+(?=\] error)' "$dir/$name.log" || echo 0)
    want=$(if [ "$total" -gt 0 ]; then seq 1 "$total"; fi)
    [ "$(error_numbers "$dir/$name.log")" = "$want" ] || { cat "$dir/$name.log" >&2; fail "$dir: errors not numbered 1 to $total"; }
}

for name in ${TWO_RUNS_FILES:-bom variants}; do
    case $name in
    bom) occs=240 ;;
    variants) occs=120 ;;
    esac
    locked=0
    for try in $(seq 1 "$TRIES"); do
        rm -rf "$QV_DATA" a b
        cp -a "$WORK/items_site" "$QV_DATA"
        mkdir a b
        cp "$name.txt" run.cfg a/
        cp "$name.txt" run.cfg b/
        (cd a && exec "$UPLOAD" -m=BOM -bf=parent_child -i="$name.txt" -cfg=run.cfg >out.txt 2>&1) &
        pa=$!
        (cd b && exec "$UPLOAD" -m=BOM -bf=parent_child -i="$name.txt" -cfg=run.cfg >out.txt 2>&1) &
        pb=$!
        wait "$pa" || fail "$name try $try: the first run failed: $(tail -5 a/out.txt)"
        wait "$pb" || fail "$name try $try: the second run failed: $(tail -5 b/out.txt)"
        for dir in a b; do
            check_run "$dir" "$name"
            if grep -qF "locked by another process" "$dir/$name.log"; then locked=1; fi
        done
        # the repeat files, run afterwards, complete the site
        for dir in a b; do
            if [ -f "$dir/$name.rep" ]; then
                (cd "$dir" && exec "$UPLOAD" -m=BOM -bf=parent_child -i="$name.rep" -cfg=run.cfg >rep.out 2>&1) ||
                    fail "$name try $try: the repeat file of $dir failed to run"
                [ ! -f "$dir/$name.rep.rep" ] || { cat "$dir/$name.rep.log" >&2; fail "$name try $try: $dir's repeat file failed again"; }
            fi
        done
        [ "$(count_class PSOccurrence)" = "$occs" ] || fail "$name try $try: $(count_class PSOccurrence) occurrences, not $occs"
        if [ "$locked" = 1 ]; then break; fi
    done
    echo "ok: $name, $try tries, a lock met: $locked"
done
