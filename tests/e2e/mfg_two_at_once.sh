#!/usr/bin/env bash
# One MFG file run twice at once on one site leaves what two runs one after the other leave. Each
# row's file is run twice one after the other on a copy of the row's site, then twice at once in
# several rounds; the counts hold for every way the two runs interleave.
# - acts: every activity, its form and its dataset once under its operation. Each line commits on
#   its own (the operations exist and are not linked to their process), so the two runs take turns
#   line by line: a line holds the site from its start and reads what the other run committed
#   before it, also objects it read itself before (the root activity of an operation), never an
#   older copy of them.
# - structure: with LINK OP TO PROCESS on, a process's lines are committed together, and the runs
#   take turns between processes: every process, operation and occurrence once.
# Then two runs of different processes with the structure on both progress: each lets the other in
# between its processes, so neither waits for the other's end.
E2E_TAG=mfg_two
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"
export QV_UNIT_WINDOW_US=0
cp -a "$QV_DATA" "$WORK/empty"

printf 'UPDATE ACTIVITIES = ON\nACTIVITY FORM TYPE = GenericForm\nACTIVITY DATASET TYPE = Text\n' > acts.cfg
awk 'BEGIN { print "!|ProcID|ProcRevID|OpID|OpRevID"; for (i = 1; i <= 80; i++) printf "PR-%d|A|OP-%d|A\n", i, i }' > ops.txt
run_upload -m=MFG -i=ops.txt -cfg=acts.cfg
expect_rc 0
awk 'BEGIN { print "!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActTime|FormName|DsetName"
    for (i = 1; i <= 80; i++) for (a = 1; a <= 4; a++) printf "PR-%d|A|OP-%d|A|Act %d|%d|Sheet %d-%d|Notes %d-%d\n", i, i, a, a, i, a, i, a }' > acts.txt
cp -a "$QV_DATA" "$WORK/ops"

printf '%s\n' "LINK OP TO PROCESS = ON" "CREATE BOMS = ON" "UPDATE BOMS = ON" \
    "BOM UPDATE OPTION = UPDATE OCCURRENCES" "BOM UPDATE ID FIELDS = OpID" > structure.cfg
structure_file() {
    awk -v from="$2" -v to="$3" 'BEGIN { print "!|ProcID|ProcRevID|OpID|OpRevID"
        for (i = from; i <= to; i++) for (o = 1; o <= 4; o++) printf "PR-%d|A|OP-%d-%d|A\n", i, i, o }' > "$1"
}
structure_file structure.txt 1 80

counts() {
    local c
    for c in MEProcess MEOP MEActivity GenericForm Dataset OrdaRelation PSBOMViewRevision PSOccurrence; do
        printf '%s=%s ' "$c" "$(count_class "$c")"
    done
}
fresh() { rm -rf "$QV_DATA"; cp -a "$WORK/$1" "$QV_DATA"; }
while read -r name site; do
    fresh "$site"
    for _ in 1 2; do
        run_upload -m=MFG -i="$name.txt" -cfg="$name.cfg"
        expect_rc 0
        expect_in "$name.log" "Finished Successfully."
    done
    want=$(counts)
    for round in 1 2 3 4; do
        fresh "$site"
        cp "$name.txt" a.txt
        cp "$name.txt" b.txt
        "$UPLOAD" -m=MFG -i=a.txt -cfg="$name.cfg" >a.out 2>&1 &
        first=$!
        "$UPLOAD" -m=MFG -i=b.txt -cfg="$name.cfg" >b.out 2>&1 || fail "$name round $round: the second run failed: $(tail -5 b.out)"
        wait "$first" || fail "$name round $round: the first run failed: $(tail -5 a.out)"
        got=$(counts)
        [ "$got" = "$want" ] || fail "$name round $round: $got; two runs one after the other: $want"
        for log in a.log b.log; do expect_in "$log" "Finished Successfully."; done
    done
done <<'ROWS'
acts ops
structure empty
ROWS

# Two files of 1500 processes each, run at once: when the log of one shows all of its lines, that of
# the other must show a good part of its own, not none as while it waits for the first run's end.
N=1500
fresh empty
unset QV_UNIT_WINDOW_US
structure_file a.txt 1 "$N"
structure_file b.txt $((N + 1)) $((2 * N))
made() {
    if [ -f "$1.log" ]; then awk 'index($0, "REV FOUND, ADD OCCURRENCE - ") { n++ } END { print n + 0 }' "$1.log"; else echo 0; fi
}
"$UPLOAD" -m=MFG -i=a.txt -cfg=structure.cfg >a.out 2>&1 &
pa=$!
"$UPLOAD" -m=MFG -i=b.txt -cfg=structure.cfg >b.out 2>&1 &
pb=$!
while a=$(made a) && b=$(made b) && [ "$a" -lt $((N * 4)) ] && [ "$b" -lt $((N * 4)) ]; do
    running "$pa" || running "$pb" || break
    pause
done
wait "$pa" || fail "the first run failed: $(tail -5 a.out)"
wait "$pb" || fail "the second run failed: $(tail -5 b.out)"
slow=$((a < b ? a : b))
[ "$slow" -ge $((N * 4 / 5)) ] || fail "one run starved: $a and $b operations in the logs when the first showed all"
[ "$(count_class PSOccurrence)" -eq $((2 * N * 4)) ] || fail "expected $((2 * N * 4)) occurrences, got $(count_class PSOccurrence)"
echo "mfg_two_at_once: ok ($a and $b operations in the logs when the first showed all)"
