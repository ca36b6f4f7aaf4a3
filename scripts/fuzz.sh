#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for
# a fixed time from its seed corpus in tests/fuzz/seeds/<target>/, as many at
# once as there are cores.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default 45 seconds, every target
# With FUZZ_RUNS=N each target runs N inputs from the fixed seed FUZZ_SEED
# (default 1) instead, so a run gives the same result on every machine; SECONDS
# then only bounds it. FUZZ_SEED=0 picks a new seed each run.
# A crash, leak or sanitizer report ends the run with a non-zero exit code and
# leaves the input that caused it (crash-*, leak-*, ...) in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh --fuzz
seconds="${1:-45}"
shift || true
cxx=$(command -v clang++-14 || command -v clang++)
cc=$(command -v clang-14 || command -v clang)
cmake -S . -B build-fuzz -G Ninja -DNUV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build build-fuzz -j4 --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/findings
work=$(mktemp -d "${TMPDIR:-/tmp}/nuv_fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
limit=(-max_total_time="$seconds")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds")
# The targets run side by side, one a core, each in a folder of its own (the config target writes
# its include file into the current folder) and with a log of its own; the results follow in order.
# Each has a temporary folder (TMPDIR) of its own too, which it must leave empty: a target that
# leaves something behind for an input would leave it for every one.
root=$PWD
cores=$(nproc)
for t in "${targets[@]}"; do
    echo "== $t for ${seconds}s"
    while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
    mkdir -p "$work/$t" "$work/$t.cwd" "$work/$t.tmp"
    (rc=0
     cd "$work/$t.cwd"
     TMPDIR="$work/$t.tmp" "$root/build-fuzz/$t" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 \
         -close_fd_mask=1 -artifact_prefix="$root/build-fuzz/findings/$t-" -print_final_stats=1 \
         "$work/$t" "$root/tests/fuzz/seeds/$t" >"$root/build-fuzz/findings/$t.log" 2>&1 || rc=$?
     if [ "$rc" = 0 ] && [ -n "$(ls -A "$work/$t.tmp")" ]; then
         { echo "==ERROR: left in the temporary folder:"; ls -A "$work/$t.tmp"; } >>"$root/build-fuzz/findings/$t.log"
         rc=1
     fi
     echo "$rc" >"$work/$t.rc") &
done
wait
failed=0
for t in "${targets[@]}"; do
    if [ "$(cat "$work/$t.rc" 2>/dev/null)" = 0 ]; then
        echo "== $t"
        grep -a -E "^Done|stat::number_of_executed_units|stat::new_units_added" "build-fuzz/findings/$t.log" || true
    else
        grep -a -A40 -E "==ERROR|SUMMARY|deadly" "build-fuzz/findings/$t.log" | head -80
        echo "fuzz: $t failed"
        failed=$((failed + 1))
    fi
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" = 0 ]
