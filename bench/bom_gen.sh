#!/usr/bin/env bash
# Writes, for N BOM lines, an item file of every parent and child and an N-line parent/child file.
# usage: bench/bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE
#   SHAPE wide: one parent with N children; tens: ten children per parent (N/10 parents).
set -euo pipefail
N="${1:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
SHAPE="${2:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
ITEMS="${3:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
BOM="${4:?usage: bom_gen.sh N SHAPE ITEMS_FILE BOM_FILE}"
awk -v n="$N" -v shape="$SHAPE" -v items="$ITEMS" -v bom="$BOM" 'BEGIN {
    print "!|ItemID|RevID|Name" > items
    print "!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo" > bom
    parents = (shape == "wide") ? 1 : int((n + 9) / 10)
    for (p = 1; p <= parents; p++)
        printf "BP%07d|A|Bench assembly %d\n", p, p > items
    for (i = 1; i <= n; i++) {
        printf "BC%07d|A|Bench part %d\n", i, i > items
        p = (shape == "wide") ? 1 : int((i - 1) / 10) + 1
        printf "BP%07d|A|BC%07d|A|%d|%d\n", p, i, 1 + i % 4, 10 * i > bom
    }
}'
