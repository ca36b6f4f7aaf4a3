#!/usr/bin/env bash
# Peak memory of every mode at N and 4 N lines (memory_modes.bash: one run per mode and size, each
# on a fresh site with what it needs made first), with the ratio of the two peaks. A run whose
# memory is flat in the number of lines has a ratio near 1.
# usage: bench/memory_bench.sh BUILD_DIR [N [MODE...]]     (N = 10 000 by default, every mode)
set -euo pipefail
BIN="$(cd "${1:?usage: memory_bench.sh BUILD_DIR [N [MODE...]]}" && pwd)"
N="${2:-10000}"
shift $(($# < 2 ? $# : 2))
MM_BENCH="$(cd "$(dirname "$0")" && pwd)"
MM_UPLOAD="$BIN/nuv_data_upload"
MM_QVSITE="$BIN/qvsite"
source "$MM_BENCH/memory_modes.bash"
MODES=("${@:-}")
[ -n "${MODES[0]}" ] || read -r -a MODES <<< "$MM_MODES"
for MODE in "${MODES[@]}"; do
    PEAKS=()
    for SIZE in "$N" $((4 * N)); do
        WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_memory_bench.XXXXXX")"
        PEAKS+=("$(cd "$WORK" && export QV_DATA="$WORK/site" && mm_prepare "$MODE" "$SIZE" && mm_peak_kb)")
        rm -rf "$WORK"
    done
    awk -v m="$MODE" -v n="$N" -v a="${PEAKS[0]}" -v b="${PEAKS[1]}" 'BEGIN {
        printf "%-13s N=%-7d peak %7.1f MB   4N=%-7d peak %7.1f MB   ratio %5.2f\n", m, n, a / 1024, 4 * n, b / 1024, (a > 0 ? b / a : 0) }'
done
