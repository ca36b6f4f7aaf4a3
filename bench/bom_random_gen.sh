#!/usr/bin/env bash
# Writes a structure linked across the whole site: N/3 items and N parent/child lines, each
# between two items drawn at random (the same every time for a given N), listed by parent. Lines that would close a
# loop are refused by the program; every line still pays its structure check.
# usage: bench/bom_random_gen.sh N ITEMS_FILE BOM_FILE
set -euo pipefail
N="${1:?usage: bom_random_gen.sh N ITEMS_FILE BOM_FILE}"
ITEMS="${2:?usage: bom_random_gen.sh N ITEMS_FILE BOM_FILE}"
BOM="${3:?usage: bom_random_gen.sh N ITEMS_FILE BOM_FILE}"
awk -v n="$N" -v items="$ITEMS" -v bom="$BOM" 'BEGIN {
    srand(20261215)
    m = int(n / 3); if (m < 2) m = 2
    print "!|ItemID|RevID|Name" > items
    print "!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo" > bom
    for (i = 1; i <= m; i++) printf "BR%07d|A|Random part %d\n", i, i > items
    # the lines of a parent come together: its BOM view revision is made by the first
    for (k = 1; k <= n; k++) {
        p = 1 + int(rand() * m)
        do c = 1 + int(rand() * m); while (c == p)
        kids[p] = kids[p] " " c
    }
    for (p = 1; p <= m; p++) {
        k = split(kids[p], cs, " ")
        for (i = 1; i <= k; i++) printf "BR%07d|A|BR%07d|A|1|%d\n", p, cs[i], 10 * i > bom
    }
}'
