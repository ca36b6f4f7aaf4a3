#!/usr/bin/env bash
# Peak memory is flat in the number of lines: each mode runs N and then 4 N lines, each on a fresh
# site with what it needs made first (bench/memory_modes.bash), and the larger run's peak resident
# memory must stay within 1.15 times the smaller's. Both peaks are of this machine at this time, so
# the check depends on no speed. SQLite's page cache is made small (QV_PAGE_CACHE_KB): it then fills
# within the first few hundred lines of either run and leaves only what the program itself keeps
# to grow. N passes the store's object cache (4 096 objects) several times over.
# Under the sanitizers (their shadow memory and the quarantine of freed blocks) or a memory checker
# (NUV_WRAP) the peak is no longer the program's own: the scenario is skipped there.
set -euo pipefail
E2E_TAG=memory_flat
source "$(dirname "$0")/e2e_common.bash"
if [ -n "${NUV_WRAP:-}" ] || grep -q '^NUV_SANITIZE:BOOL=ON' "$BIN/CMakeCache.txt" 2>/dev/null; then
    echo "memory_flat: skipped (sanitizer build or memory checker: the peak is not the program's)"
    exit 77
fi
[ -x /usr/bin/time ] || fail "/usr/bin/time is missing (scripts/install_deps.sh installs it)"
MM_BENCH="$NUV_SOURCE_DIR/bench"
MM_UPLOAD="$UPLOAD"
MM_QVSITE="$QVSITE"
source "$MM_BENCH/memory_modes.bash"
export QV_PAGE_CACHE_KB=1024
N=2000

for mode in items_create forms datasets relations mfg workflow; do
    peaks=()
    for size in "$N" $((4 * N)); do
        mkdir "$WORK/$mode.$size"
        peaks+=("$(cd "$WORK/$mode.$size" && QV_DATA="$PWD/site" && export QV_DATA && mm_prepare "$mode" "$size" &&
            mm_peak_kb)")
        # the measured run did its work: every line of the file read, none failed
        log="$WORK/$mode.$size/data.log"
        lines=$(($(grep -c . "$WORK/$mode.$size/data.txt") - 1))
        grep -q "Total data lines read     : $lines\$" "$log" || fail "$mode at $size lines: not every line read"
        ! grep -Eq 'Failed: \[[1-9]|Errors: \[[1-9]' "$log" || fail "$mode at $size lines: lines failed"
        rm -rf "$WORK/$mode.$size"
    done
    echo "$mode: peak ${peaks[0]} KB at $N lines, ${peaks[1]} KB at $((4 * N))"
    [ "${peaks[0]}" -gt 0 ] || fail "$mode: no peak measured"
    # within 1.15 times: 100 * larger <= 115 * smaller
    [ $((100 * peaks[1])) -le $((115 * peaks[0])) ] ||
        fail "$mode: peak memory grew with the lines: ${peaks[0]} KB at $N lines, ${peaks[1]} KB at $((4 * N))"
done
