#!/usr/bin/env bash
# Two uploads into one site at the same time both progress: each holds the site's write lock
# only for its short commit window, and a process that has just committed lets a waiting one
# in first. Both complete, with every item once.
E2E_TAG=two
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init >/dev/null

N=1500
for f in a b; do
    awk -v p="$f" -v n="$N" 'BEGIN { print "!|ItemID|RevID|Name"
        for (i = 1; i <= n; i++) printf "%s%05d|A|Item %d\n", toupper(p), i, i }' > "$f.txt"
done
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > two.cfg

created() { grep -c 'ITEM CREATED' "$1.log" 2>/dev/null || true; }

"$UPLOAD" -i=a.txt -cfg=two.cfg >a.out 2>a.err &
pa=$!
"$UPLOAD" -i=b.txt -cfg=two.cfg >b.out 2>b.err &
pb=$!

# When the first one is done, the other must be well under way, not still waiting at its start.
wait -n "$pa" "$pb" || fail "the upload that ended first failed"

a="$(created a)"
b="$(created b)"
wait "$pa" || fail "first upload failed: $(tail -5 a.out)"
wait "$pb" || fail "second upload failed: $(tail -5 b.out)"
slow=$(( a < b ? a : b ))
[ "$slow" -ge $(( N / 5 )) ] || fail "one upload starved: $a and $b lines created when the first finished"

for f in a b; do expect_in "$f.log" "Finished Successfully."; done
total="$(count_class Item)"
[ "$total" -eq $(( 2 * N )) ] || fail "expected $(( 2 * N )) items, got $total"
echo "ok: $a and $b lines created when the first upload finished"
