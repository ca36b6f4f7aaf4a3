#!/usr/bin/env bash
# Writes an item data file of N lines: ids, names, descriptions and a few colon properties.
# usage: bench/items_gen.sh N FILE
set -euo pipefail
N="${1:?usage: items_gen.sh N FILE}"
OUT="${2:?usage: items_gen.sh N FILE}"
awk -v n="$N" 'BEGIN {
    print "!|ItemID|RevID|Name|Desc|I:object_desc|R:object_desc"
    for (i = 1; i <= n; i++)
        printf "BX%07d|A|Bench item %d|Generated item number %d|item text %d|revision text %d\n", i, i, i, i % 97, i % 89
}' > "$OUT"
