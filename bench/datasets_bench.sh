#!/usr/bin/env bash
# Times a DATASETS run that gives each of N item revisions one Text dataset, all with the same
# name, holding one file of about 1 KB, and prints files per second, peak memory and the ratio to
# a raw copy of the same files measured in the same run. The files and the items are made before
# the timing. usage: bench/datasets_bench.sh BUILD_DIR [N...]
set -euo pipefail
BIN="$(cd "${1:?usage: datasets_bench.sh BUILD_DIR [N...]}" && pwd)"
shift
SIZES=("${@:-1000 10000}")
for N in ${SIZES[@]}; do
    WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_datasets_bench.XXXXXX")"
    export QV_DATA="$WORK/site"
    "$BIN/qvsite" init >/dev/null
    mkdir "$WORK/in"
    awk -v n="$N" -v dir="$WORK/in" 'BEGIN {
        line = sprintf("%063d\n", 0)
        for (i = 1; i <= n; i++) {
            f = sprintf("%s/f%07d.txt", dir, i)
            for (j = 0; j < 16; j++) printf "%s", line > f
            close(f)
        }
        print "!|ItemID|RevID|Name" > (dir "/../items.txt")
        print "!|ItemID|RevID|DsetName|DsetType|FileRef|File" > (dir "/../ds.txt")
        for (i = 1; i <= n; i++) {
            printf "DB%07d|A|Bench item %d\n", i, i > (dir "/../items.txt")
            printf "DB%07d|A|Notes|Text|Text|in/f%07d.txt\n", i, i > (dir "/../ds.txt")
        }
    }'
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > "$WORK/items.cfg"
    printf 'CREATE DATASET = ON\n' > "$WORK/ds.cfg"
    ( cd "$WORK" && "$BIN/nuv_data_upload" -i=items.txt -cfg=items.cfg >/dev/null 2>&1 || true )
    ( cd "$WORK" && /usr/bin/time -f "%e %M" -o time.txt "$BIN/nuv_data_upload" -i=ds.txt -cfg=ds.cfg -m=DATASETS >/dev/null 2>&1 || true )
    read -r SECS KB < "$WORK/time.txt"
    STORED=$(find "$QV_DATA/volumes" -type f | wc -l)
    # raw reference: the same files copied into a fresh folder by one cp
    START=$(date +%s.%N)
    cp -r "$WORK/in" "$WORK/raw"
    END=$(date +%s.%N)
    awk -v n="$N" -v s="$SECS" -v kb="$KB" -v st="$STORED" -v r0="$START" -v r1="$END" 'BEGIN {
        raw = r1 - r0
        printf "N=%-6d %7.2f s  %8.0f files/s  peak %6.1f MB  stored %d  raw copy %6.0f files/s  ratio %5.1f\n",
            n, s, (s > 0 ? n / s : 0), kb / 1024, st, (raw > 0 ? n / raw : 0), (raw > 0 ? s / raw : 0) }'
    rm -rf "$WORK"
done
