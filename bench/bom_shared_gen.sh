#!/usr/bin/env bash
# Writes a product structure whose parts are shared the way real ones are: an item file and an
# N-line parent/child file over M items (default M = N * 16 / 61, about 64 000 items for 244 000
# lines). usage: bench/bom_shared_gen.sh N ITEMS_FILE BOM_FILE [M]
# The first quarter of the items are assemblies in products of 32, each assembly with about the
# same number of children; the lines are grouped by parent, product after product, the assemblies
# of a product in a scattered order. Within a product every assembly holds the next one
# (structures 31 levels deep) and some also a later one; every other child is a part drawn
# Zipf-like by its distance from the last item, so the last few parts (standard parts) sit under
# thousands of parents, the top one under more than 10 000 at 244 000 lines. Children always
# come after their parent: no cycle.
set -euo pipefail
N="${1:?usage: bom_shared_gen.sh N ITEMS_FILE BOM_FILE [M]}"
ITEMS="${2:?usage: bom_shared_gen.sh N ITEMS_FILE BOM_FILE [M]}"
BOM="${3:?usage: bom_shared_gen.sh N ITEMS_FILE BOM_FILE [M]}"
M="${4:-$(( N * 16 / 61 ))}"
awk -v n="$N" -v m="$M" -v items="$ITEMS" -v bom="$BOM" 'BEGIN {
    srand(26)
    if (m < 8) m = 8
    print "!|ItemID|RevID|Name" > items
    for (i = 1; i <= m; i++) printf "SH%07d|A|Shared bench item %d\n", i, i > items
    print "!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo" > bom
    a = int(m / 4)
    for (k = 0; k < a; k++) {
        # product after product, the assemblies of a product in a scattered order
        first = k - k % 32
        size = (a - first < 32) ? a - first : 32
        p = first + (k % 32 * 13) % size + 1
        if (size % 13 == 0) p = k + 1
        lines = int(n * p / a) - int(n * (p - 1) / a)
        split("", seen)
        last = p - (p - 1) % 32 + 31   # the last assembly of the product holding p
        if (last > a) last = a
        for (j = 1; j <= lines; j++) {
            if (j == 1 && p < last) c = p + 1
            else if (j == 2 && p + 1 < last && rand() < 0.3) c = p + 2 + int(rand() * (last - p - 1))
            else {
                tries = 0
                do {
                    r = int(exp(rand() ^ 1.25 * log(m - a)))
                    if (r < 1) r = 1
                    c = m + 1 - r
                } while ((c in seen) && ++tries < 20)
                while (c in seen) c = a + 1 + int(rand() * (m - a))
            }
            seen[c] = 1
            printf "SH%07d|A|SH%07d|A|%d|%d\n", p, c, 1 + j % 4, 10 * j > bom
        }
    }
}'
