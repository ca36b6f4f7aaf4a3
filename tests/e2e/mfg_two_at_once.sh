#!/usr/bin/env bash
# One MFG file run twice at once on one site leaves what two runs one after the other leave: every
# activity, its form and its dataset once under its operation. Each line commits on its own here
# (the operations exist and are not linked to their process), so the two runs take turns line by
# line: a line holds the site from its start and reads what the other run committed before it, also
# objects it read itself before (the root activity of an operation), never an older copy of them.
# Several rounds; the counts hold for every way the two runs interleave.
E2E_TAG=mfg_two
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"
export QV_UNIT_WINDOW_US=0

printf 'UPDATE ACTIVITIES = ON\nACTIVITY FORM TYPE = GenericForm\nACTIVITY DATASET TYPE = Text\n' > mfg.cfg
awk 'BEGIN { print "!|ProcID|ProcRevID|OpID|OpRevID"; for (i = 1; i <= 80; i++) printf "PR-%d|A|OP-%d|A\n", i, i }' > ops.txt
run_upload -m=MFG -i=ops.txt -cfg=mfg.cfg
expect_rc 0
awk 'BEGIN { print "!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActTime|FormName|DsetName"
    for (i = 1; i <= 80; i++) for (a = 1; a <= 4; a++) printf "PR-%d|A|OP-%d|A|Act %d|%d|Sheet %d-%d|Notes %d-%d\n", i, i, a, a, i, a, i, a }' > acts.txt
cp -a "$QV_DATA" "$WORK/base"

counts() { local c; for c in MEProcess MEOP MEActivity GenericForm Dataset OrdaRelation; do printf '%s=%s ' "$c" "$(count_class "$c")"; done; }
for _ in 1 2; do
    run_upload -m=MFG -i=acts.txt -cfg=mfg.cfg
    expect_rc 0
    expect_in acts.log "Finished Successfully."
done
want=$(counts)

for round in 1 2 3 4; do
    rm -rf "$QV_DATA"
    cp -a "$WORK/base" "$QV_DATA"
    cp acts.txt a.txt
    cp acts.txt b.txt
    "$UPLOAD" -m=MFG -i=a.txt -cfg=mfg.cfg >a.out 2>&1 &
    first=$!
    "$UPLOAD" -m=MFG -i=b.txt -cfg=mfg.cfg >b.out 2>&1 || fail "round $round: the second run failed: $(tail -5 b.out)"
    wait "$first" || fail "round $round: the first run failed: $(tail -5 a.out)"
    got=$(counts)
    [ "$got" = "$want" ] || fail "round $round: $got; two runs one after the other: $want"
    for log in a.log b.log; do expect_in "$log" "Finished Successfully."; done
done
echo "mfg_two_at_once: ok"
