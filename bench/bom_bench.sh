#!/usr/bin/env bash
# Times BOM create runs against the item create rate of items_bench.sh in the same run.
# usage: bench/bom_bench.sh BUILD_DIR [N...]
# Per N: items_bench.sh at N, then per shape (tens: ten children per parent; wide: one parent with
# N children) the items are uploaded into a fresh site and the BOM create run is timed (lines per
# second, peak memory); for the tens shape also an update run of the same file (UPDATE OCCURRENCES).
set -euo pipefail
BIN="$(cd "${1:?usage: bom_bench.sh BUILD_DIR [N...]}" && pwd)"
shift
SIZES=("${@:-10000 100000}")
HERE="$(cd "$(dirname "$0")" && pwd)"
report() { # label N time-file
    read -r SECS KB < "$3"
    awk -v n="$2" -v s="$SECS" -v kb="$KB" -v l="$1" \
        'BEGIN { printf "N=%-7d %-12s %8.2f s  %9.0f lines/s  peak %7.1f MB\n", n, l, s, (s > 0 ? n / s : 0), kb / 1024 }'
}
for N in ${SIZES[@]}; do
    bash "$HERE/items_bench.sh" "$BIN" "$N"
    for SHAPE in tens wide; do
        WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_bom_bench.XXXXXX")"
        export QV_DATA="$WORK/site"
        "$BIN/qvsite" init >/dev/null
        bash "$HERE/bom_gen.sh" "$N" "$SHAPE" "$WORK/items.txt" "$WORK/bom.txt"
        printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > "$WORK/create.cfg"
        printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n' > "$WORK/update.cfg"
        ( cd "$WORK" && "$BIN/nuv_data_upload" -i=items.txt -cfg=create.cfg >/dev/null 2>&1 || true )
        ( cd "$WORK" && /usr/bin/time -f "%e %M" -o time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child \
              -i=bom.txt -cfg=create.cfg >/dev/null 2>&1 || true )
        report "bom-$SHAPE" "$N" "$WORK/time.txt"
        grep -q "Occs             CREATED          - Successfully: \[$N\]" "$WORK/bom.log" || echo "   (not every line made an occurrence: see $WORK/bom.log)"
        if [ "$SHAPE" = tens ]; then
            ( cd "$WORK" && /usr/bin/time -f "%e %M" -o time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child \
                  -i=bom.txt -cfg=update.cfg >/dev/null 2>&1 || true )
            report "bom-update" "$N" "$WORK/time.txt"
        fi
        rm -rf "$WORK"
    done
done
