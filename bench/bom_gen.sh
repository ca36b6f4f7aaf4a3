#!/usr/bin/env bash
# Writes, for N BOM lines, an item file of every parent and child and an N-line parent/child file.
# usage: bench/bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE
#   SHAPE wide: one parent with N children; tens: ten children per parent (N/10 parents);
#   chain: a chain N levels deep, listed from the top down; chainup: the same from the bottom up.
set -euo pipefail
N="${1:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
SHAPE="${2:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
ITEMS="${3:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
BOM="${4:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
awk -v n="$N" -v shape="$SHAPE" -v items="$ITEMS" -v bom="$BOM" 'BEGIN {
    print "!|ItemID|RevID|Name" > items
    print "!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo" > bom
    if (shape == "chain" || shape == "chainup") {
        for (i = 0; i <= n; i++) printf "BL%07d|A|Bench level %d\n", i, i > items
        for (k = 1; k <= n; k++) {
            i = (shape == "chain") ? k - 1 : n - k
            printf "BL%07d|A|BL%07d|A|1|10\n", i, i + 1 > bom
        }
        exit
    }
    parents = (shape == "wide") ? 1 : int((n + 9) / 10)
    for (p = 1; p <= parents; p++)
        printf "BP%07d|A|Bench assembly %d\n", p, p > items
    for (i = 1; i <= n; i++) {
        printf "BC%07d|A|Bench part %d\n", i, i > items
        p = (shape == "wide") ? 1 : int((i - 1) / 10) + 1
        printf "BP%07d|A|BC%07d|A|%d|%d\n", p, i, 1 + i % 4, 10 * i > bom
    }
}'
