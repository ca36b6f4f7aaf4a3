#!/usr/bin/env bash
# Consecutive WORKFLOW lines about one item, of one revision ("SAME ITEM AND REV") or of another
# ("SAME ITEM"), each for its own process: the second line is spared the item's lookup, not its own
# values. They are read (a value
# refused refuses the line, which is undone: its process is not made and the line goes to the
# repeat file) and written, in one run and in batches of one line alike.
set -euo pipefail
E2E_TAG=relwf_workflow_same_item
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nV3|A\nV3|B\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
cp -a site site.start
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n' > wf.cfg
HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole'

# Runs a file in batches until the stop file is gone.
batches() {
    local round
    for round in 1 2 3 4; do
        run_upload "$@"
        expect_rc 0
        [ -e NDU_BATCH_STOP.TXT ] || return 0
    done
    fail "the batch chain did not end"
}

# same NAME REV VALUE JOBS REP ROW: J4 takes V3/A with the value 1, then J5 takes V3/REV with VALUE,
# in one run and in batches of one line, each on a fresh copy of the site. After either, V3 holds the value of
# the last line that went in, the processes JOBS (their names, each holding V3 as its target) are
# made, and the repeat file holds REP (a data line; empty: no repeat file). ROW: a pattern of the
# row of the second line's item in the one run.
same() {
    local name=$1 rev=$2 value=$3 jobs=$4 rep=$5 row=$6 want=1 run job
    [ "$value" = nan ] || want=$value
    printf '%s\n' "$HEAD" 'J4|V3|A|YES|1' "J5|V3|$rev|YES|$value" > "$name.txt"
    for run in "$name" "${name}_batches"; do
        rm -rf site NDU_BATCH_STOP.TXT && cp -a site.start site
        if [ "$run" = "$name" ]; then
            run_upload -m=WORKFLOW -i="$name.txt" -cfg=wf.cfg
            expect_rc 0
            # the second line found the item through the line before
            grep_all -qE "^(\(0003\)| +)\[[0-9]+\] +$row" < "$run.log" || { cat "$run.log"; fail "$run: no row '$row'"; }
        else
            batches -m=WORKFLOW -i="$name.txt" -cfg=wf.cfg -batch_size=1
            cat "$name"_1_*.log > "$run.log"
            rm -f "$run.rep"
            if ls "$name"_1_*.rep >/dev/null 2>&1; then cat "$name"_1_*.rep > "$run.rep"; fi
        fi
        [ "$(attr_of Item V3 n_whole item_id)" = "$want" ] ||
            { cat "$run.log"; fail "$run: V3 holds '$(attr_of Item V3 n_whole item_id)', not $want"; }
        [ "$(dump Job | awk '$1 == "object_name" {print $3}' | sort | paste -sd' ' -)" = "$jobs" ] ||
            { cat "$run.log"; dump Job; fail "$run: the processes made are not $jobs"; }
        for job in $jobs; do
            block_of Job "${job//\"/}" | grep_all -qE 'attachment TARGET .* ItemRevision "V3"' ||
                { dump Job; fail "$run: $job does not hold V3"; }
        done
        if [ -z "$rep" ]; then
            [ ! -f "$run.rep" ] || { cat "$run.log"; fail "$run: a repeat file was left"; }
        else
            printf '%s\n' "$HEAD" "$rep" > "$run.want"
            expect_rep "$run.rep" "$run.want"
        fi
    done
}
same good A 7 '"J4" "J5"' '' 'ItemRevision +V3 / A +SAME ITEM AND REV, ITEM UPDATED '
same refused A nan '"J4"' 'J5|V3|A|YES|nan' 'ItemRevision +V3 / A +SAME ITEM AND REV, ITEM UPDATE Failed '
same other_rev B 7 '"J4" "J5"' '' 'ItemRevision +V3 / B +SAME ITEM, ITEM UPDATED, REV FOUND '
same other_rev_refused B nan '"J4"' 'J5|V3|B|YES|nan' 'Item +V3 +SAME ITEM, ITEM UPDATE Failed '
echo "workflow same-item scenarios passed"
