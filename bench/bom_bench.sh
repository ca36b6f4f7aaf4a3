#!/usr/bin/env bash
# Times BOM create runs against the item create rate measured in the same run.
# usage: bench/bom_bench.sh BUILD_DIR [N...]        (shapes: BOM_SHAPES="tens wide shared")
# Per N and shape the items are uploaded into a fresh site and the BOM create run is timed (lines
# per second, peak memory):
#   tens    ten children per parent (bom_gen.sh), also an update run of the same file (UPDATE
#           OCCURRENCES); items_bench.sh at N gives the item create rate they compare with;
#   wide    one parent with N children (bom_gen.sh), then the same file run again on the site as
#           the create left it, once with UPDATE OCCURRENCES and once with UPDATE ALL OCCURRENCES:
#           each update's rate as a ratio to the create's, and its cost per line; after the last N,
#           the cost per line of each update at the largest N as a ratio to that at the smallest;
#   chain, chainup  a chain N levels deep, listed from the top down or from the bottom up
#           (bom_gen.sh; not in the default shapes);
#   shared  parts shared as in real products (bom_shared_gen.sh): the run's rate as a ratio to the
#           rate of the item upload just before it, and the rate of its last tenth of lines as a
#           ratio to that of its first tenth (read from the log while the run writes it);
#   random  N lines between N/3 items drawn at random (bom_random_gen.sh; not in the default
#           shapes), a structure linked across the whole site; reported as shared is.
set -euo pipefail
BIN="$(cd "${1:?usage: bom_bench.sh BUILD_DIR [N...]}" && pwd)"
shift
SIZES=("${@:-10000 100000}")
SHAPES="${BOM_SHAPES:-tens wide shared}"
HERE="$(cd "$(dirname "$0")" && pwd)"
WIDE_COSTS="$(mktemp "${TMPDIR:-/tmp}/nuv_bom_bench_wide.XXXXXX")"
trap 'rm -f "$WIDE_COSTS"' EXIT
# Runs a command and writes its wall time in seconds (to the microsecond: a run of a thousand
# lines takes a few hundredths of a second) and its peak memory in KB to out-file.
timed() { # out-file command...
    local out="$1" t0 t1
    shift
    t0=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$out.kb" "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    printf '%d.%06d %s\n' $(( (t1 - t0) / 1000000000 )) $(( (t1 - t0) / 1000 % 1000000 )) "$(cat "$out.kb")" > "$out"
}
report() { # label N time-file
    read -r SECS KB < "$3"
    awk -v n="$2" -v s="$SECS" -v kb="$KB" -v l="$1" \
        'BEGIN { printf "N=%-7d %-12s %8.2f s  %9.0f lines/s  peak %7.1f MB\n", n, l, s, (s > 0 ? n / s : 0), kb / 1024 }'
}
# Follows a log while the program writes it and prints, once the program (pid) has ended, the
# seconds its first tenth (from its first data line on) and its last tenth of n data lines took
# (each data line's log entry starts with its input line number in parentheses).
tenths() { # log n pid
    perl -MTime::HiRes=time,sleep -e '
        my ($log, $n, $pid) = @ARGV;
        my ($seen, $off, $buf, %at) = (0, 0, "");
        my @marks = (1, int($n / 10), int($n * 9 / 10), $n);
        while (1) {
            my $alive = kill(0, $pid) && !(open(my $st, "<", "/proc/$pid/stat") && <$st> =~ /^\d+ \(.*\) Z/);
            # opened anew each time: the program may write the log to a new file after its start
            if (open(my $fh, "<", $log)) {
                my $now = time;
                ($off, $buf) = (0, "") if -s $fh < $off;
                sysseek($fh, $off, 0);
                while (my $got = sysread($fh, my $chunk, 65536)) { $buf .= $chunk; $off += $got }
                close $fh;
                my $cut = rindex($buf, "\n");
                if ($cut >= 0) {
                    for (split /\n/, substr($buf, 0, $cut)) { $seen = $1 - 1 if /^\((\d+)\)/ && $1 - 1 > $seen }
                    $buf = substr($buf, $cut + 1);
                }
                for my $m (@marks) { $at{$m} //= $now if $seen >= $m }
            }
            last unless $alive;
            sleep 0.02;
        }
        $at{$_} //= time for @marks;
        printf "%.3f %.3f\n", $at{$marks[1]} - $at{$marks[0]}, $at{$marks[3]} - $at{$marks[2]};
    ' "$@"
}
for N in ${SIZES[@]}; do
    case " $SHAPES " in *" tens "*) bash "$HERE/items_bench.sh" "$BIN" "$N" ;; esac
    for SHAPE in $SHAPES; do
        WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_bom_bench.XXXXXX")"
        export QV_DATA="$WORK/site"
        "$BIN/qvsite" init >/dev/null
        if [ "$SHAPE" = shared ]; then
            bash "$HERE/bom_shared_gen.sh" "$N" "$WORK/items.txt" "$WORK/bom.txt"
        elif [ "$SHAPE" = random ]; then
            bash "$HERE/bom_random_gen.sh" "$N" "$WORK/items.txt" "$WORK/bom.txt"
        else
            bash "$HERE/bom_gen.sh" "$N" "$SHAPE" "$WORK/items.txt" "$WORK/bom.txt"
        fi
        printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > "$WORK/create.cfg"
        printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n' > "$WORK/update.cfg"
        ( cd "$WORK" && /usr/bin/time -f "%e %M" -o items_time.txt "$BIN/nuv_data_upload" -i=items.txt -cfg=create.cfg \
              >/dev/null 2>&1 || true )
        ( cd "$WORK" && timed time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child -i=bom.txt -cfg=create.cfg ) &
        PID=$!
        if [ "$SHAPE" = shared ] || [ "$SHAPE" = random ]; then
            read -r FIRST LAST < <(tenths "$WORK/bom.log" "$N" "$PID")
        fi
        wait "$PID" || true
        report "bom-$SHAPE" "$N" "$WORK/time.txt"
        if [ "$SHAPE" = random ]; then
            echo "   $(grep -m1 'Occs  *CREATED' "$WORK/bom.log" || true)   (the failed lines would close a loop)"
        else
            grep -q "Occs             CREATED          - Successfully: \[$N\]" "$WORK/bom.log" || echo "   (not every line made an occurrence: see $WORK/bom.log)"
        fi
        if [ "$SHAPE" = shared ] || [ "$SHAPE" = random ]; then
            ITEMS=$(( $(wc -l < "$WORK/items.txt") - 1 ))
            read -r ISECS _ < "$WORK/items_time.txt"
            read -r SECS _ < "$WORK/time.txt"
            awk -v n="$N" -v s="$SECS" -v m="$ITEMS" -v is="$ISECS" -v f="$FIRST" -v l="$LAST" -v shape="$SHAPE" 'BEGIN {
                r = (s > 0 ? n / s : 0); ir = (is > 0 ? m / is : 0); t = n / 10
                printf "N=%-7d %-12s items %d at %.0f items/s; BOM %.2f x the item create rate; " \
                       "first tenth %.0f lines/s, last tenth %.0f lines/s: last/first %.2f\n",
                    n, "bom-" shape, m, ir, (ir > 0 ? r / ir : 0), (f > 0 ? t / f : 0), (l > 0 ? t / l : 0),
                    (l > 0 ? f / l : 0) }'
        fi
        if [ "$SHAPE" = wide ]; then
            read -r CSECS _ < "$WORK/time.txt"
            cp -r "$WORK/site" "$WORK/site.created"
            for OPTION in "UPDATE OCCURRENCES" "UPDATE ALL OCCURRENCES"; do
                rm -rf "$WORK/site" && cp -r "$WORK/site.created" "$WORK/site"
                printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\nVIEW TYPE = view\n' "$OPTION" > "$WORK/wide.cfg"
                ( cd "$WORK" && timed time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child -i=bom.txt -cfg=wide.cfg )
                LABEL=$([ "$OPTION" = "UPDATE OCCURRENCES" ] && echo update-occs || echo update-all)
                report "wide-$LABEL" "$N" "$WORK/time.txt"
                grep -q "Occs             UPDATED          - Successfully: \[$N\]" "$WORK/bom.log" ||
                    echo "   (not every line updated its occurrence: see $WORK/bom.log)"
                read -r USECS _ < "$WORK/time.txt"
                awk -v n="$N" -v c="$CSECS" -v u="$USECS" -v l="$LABEL" 'BEGIN {
                    printf "N=%-7d %-17s rate %.2f x the create rate of the same lines; %.1f us per line\n",
                        n, "wide-" l, (u > 0 ? c / u : 0), 1e6 * u / n }'
                echo "$LABEL $N $USECS" >> "$WIDE_COSTS"
            done
        fi
        if [ "$SHAPE" = tens ]; then
            ( cd "$WORK" && /usr/bin/time -f "%e %M" -o time.txt "$BIN/nuv_data_upload" -m=BOM -bf=parent_child \
                  -i=bom.txt -cfg=update.cfg >/dev/null 2>&1 || true )
            report "bom-update" "$N" "$WORK/time.txt"
        fi
        rm -rf "$WORK"
    done
done
# The cost per line of each wide update at the largest N against that at the smallest.
awk '{ if (!($1 in lo) || $2 < lo[$1]) { lo[$1] = $2; los[$1] = $3 }
       if (!($1 in hi) || $2 > hi[$1]) { hi[$1] = $2; his[$1] = $3 } }
     END { for (l in lo) if (hi[l] > lo[l] && los[l] > 0)
               printf "wide-%-17s cost per line at N=%d / at N=%d: %.2f\n", l, hi[l], lo[l],
                   (his[l] / hi[l]) / (los[l] / lo[l]) }' "$WIDE_COSTS"
