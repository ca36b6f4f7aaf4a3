#!/usr/bin/env bash
# Times a BOM update that links a chain of predecessors against the same update without them.
# usage: bench/pred_bench.sh BUILD_DIR [N...]          (default N = 10000)
# Per N: a fresh site with one parent of N children (bom_gen.sh wide, not timed), then runs under
# UPDATE ALL OCCURRENCES over the same lines: one without a Predecessor column that warms the site
# (the first update after the create costs several times more; not timed), the reference, the
# same again and timed, and the chain, each child naming the one before it as its predecessor.
# Prints both times, their ratio, and the predecessor links the chain left in the site (N - 1).
set -euo pipefail
BIN="$(cd "${1:?usage: pred_bench.sh BUILD_DIR [N...]}" && pwd)"
shift
SIZES=("${@:-10000}")
HERE="$(cd "$(dirname "$0")" && pwd)"
for N in ${SIZES[@]}; do
    WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_pred_bench.XXXXXX")"
    export QV_DATA="$WORK/site"
    "$BIN/qvsite" init >/dev/null
    bash "$HERE/bom_gen.sh" "$N" wide "$WORK/items.txt" "$WORK/bom.txt"
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > "$WORK/create.cfg"
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE ALL OCCURRENCES\nVIEW TYPE = view\n' > "$WORK/update.cfg"
    awk -F'|' 'NR == 1 {print "!|ParentID|ParentRev|ChildID|ChildRev|Qty"; next} {print $1"|"$2"|"$3"|"$4"|"$5}' \
        "$WORK/bom.txt" > "$WORK/plain.txt"
    awk -F'|' 'NR == 1 {print "!|ParentID|ParentRev|ChildID|ChildRev|Qty|Predecessor"; next}
        {print $1"|"$2"|"$3"|"$4"|"$5"|"prev; prev = $3}' "$WORK/bom.txt" > "$WORK/chain.txt"
    ( cd "$WORK" && "$BIN/nuv_data_upload" -i=items.txt -cfg=create.cfg >/dev/null 2>&1 || true
      "$BIN/nuv_data_upload" -m=BOM -bf=parent_child -i=bom.txt -cfg=create.cfg >/dev/null 2>&1 || true
      "$BIN/nuv_data_upload" -m=BOM -bf=parent_child -i=plain.txt -cfg=update.cfg >/dev/null 2>&1 || true
      /usr/bin/time -f "%e" -o plain_time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child -i=plain.txt \
          -cfg=update.cfg >/dev/null 2>&1 || true
      /usr/bin/time -f "%e" -o chain_time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child -i=chain.txt \
          -cfg=update.cfg >/dev/null 2>&1 || true )
    LINKS=$("$BIN/qvsite" dump PSOccurrence | awk '$1 == "predecessors" && $0 !~ /\[\]/ {n++} END {print n + 0}')
    read -r PLAIN < "$WORK/plain_time.txt"
    read -r CHAIN < "$WORK/chain_time.txt"
    awk -v n="$N" -v p="$PLAIN" -v c="$CHAIN" -v l="$LINKS" 'BEGIN {
        printf "N=%-7d without predecessors %8.2f s   chain of predecessors %8.2f s   ratio %.2f   (%d links)\n",
            n, p, c, (p > 0 ? c / p : 0), l }'
    rm -rf "$WORK"
done
