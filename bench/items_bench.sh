#!/usr/bin/env bash
# Times a create run and an update run of the same N-line item file against a fresh site, and in
# the same run two raw SQLite references (build/raw_items: the same rows written with one commit
# per line, and with one commit for all lines, the limit of SQLite alone). Prints lines per second
# and peak memory for each run, and each rate as a ratio to both references; after the last N, each
# run's peak memory at the largest N as a ratio to that at the smallest (flat memory: near 1).
# usage: bench/items_bench.sh BUILD_DIR [N...]
set -euo pipefail
BIN="$(cd "${1:?usage: items_bench.sh BUILD_DIR [N...]}" && pwd)"
shift
SIZES=("${@:-10000 100000}")
HERE="$(cd "$(dirname "$0")" && pwd)"
declare -A FIRST_KB LAST_KB
for N in ${SIZES[@]}; do
    WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_items_bench.XXXXXX")"
    export QV_DATA="$WORK/site"
    "$BIN/qvsite" init >/dev/null
    bash "$HERE/items_gen.sh" "$N" "$WORK/items.txt"
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > "$WORK/items.cfg"
    RAW="$("$BIN/raw_items" "$WORK/raw.db" "$N")"
    printf 'N=%-7d raw    %8.2f s  %9.0f lines/s  (a commit per line)\n' "$N" "$(awk -v n="$N" -v r="$RAW" 'BEGIN { print (r > 0 ? n / r : 0) }')" "$RAW"
    rm -f "$WORK"/raw.db*
    LIMIT="$("$BIN/raw_items" "$WORK/raw.db" "$N" "$N")"
    printf 'N=%-7d limit  %8.2f s  %9.0f lines/s  (one commit for all)\n' "$N" "$(awk -v n="$N" -v r="$LIMIT" 'BEGIN { print (r > 0 ? n / r : 0) }')" "$LIMIT"
    rm -f "$WORK"/raw.db*
    for RUN in create update; do
        ( cd "$WORK" && /usr/bin/time -f "%e %M" -o time.txt "$BIN/nuv_data_upload" -i=items.txt -cfg=items.cfg >/dev/null 2>&1 || true )
        read -r SECS KB < "$WORK/time.txt"
        [ -n "${FIRST_KB[$RUN]:-}" ] || FIRST_KB[$RUN]=$KB
        LAST_KB[$RUN]=$KB
        awk -v n="$N" -v s="$SECS" -v kb="$KB" -v run="$RUN" -v raw="$RAW" -v limit="$LIMIT" \
            'BEGIN { r = (s > 0 ? n / s : 0)
                     printf "N=%-7d %-6s %8.2f s  %9.0f lines/s  %5.2f x raw  %5.2f x limit  peak %7.1f MB\n", n, run, s, r,
                            (raw > 0 ? r / raw : 0), (limit > 0 ? r / limit : 0), kb / 1024 }'
    done
    rm -rf "$WORK"
done
for RUN in create update; do
    awk -v run="$RUN" -v a="${FIRST_KB[$RUN]}" -v b="${LAST_KB[$RUN]}" \
        'BEGIN { printf "%-6s peak memory, largest N / smallest N: %5.2f\n", run, (a > 0 ? b / a : 0) }'
done
