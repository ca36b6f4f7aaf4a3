#!/usr/bin/env bash
# Runs the uploads of the end-to-end scenarios under valgrind's memcheck, which sees what the
# sanitizers do not: a value read before it was ever set. The scenarios run are those of every
# example pair (examples/) and all item, BOM and release scenarios. Any report fails the run: the
# scenario's own check (memcheck's exit code differs from the program's) and, for a run whose exit
# code the scenario does not look at, the report file memcheck leaves. Leaks are the leak
# sanitizer's business (scripts/test.sh --sanitize), not this run's. Where an uninitialised value
# came from is not traced (it doubles the time); add --track-origins=yes to NUV_WRAP to see it.
# It uses the plain build in build/ (optimised, with debug information), made if missing.
# Valgrind's gdb server is off: its pipes go in TMPDIR and stay there when a scenario kills a run
# on purpose (a killed run and its repeat), which would leave the temporary folder dirty.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh --memcheck
dir=build
cmake -S . -B "$dir" -G Ninja >/dev/null
cmake --build "$dir" -j"$(nproc)"

reports="$PWD/$dir/memcheck"
rm -rf "$reports"
mkdir -p "$reports"
export NUV_WRAP="valgrind --tool=memcheck --leak-check=no --vgdb=no --error-exitcode=97 --quiet --log-file=$reports/%q{MEMCHECK_SCENARIO}.%p.txt"

# The example pairs, each run by the scenario named beside it; then every item, BOM and release
# scenario. A scenario named twice runs once.
scenarios=(
    bom_example       # bom_items, bom_features
    bom_variants      # bom_variants
    cc_contexts       # contexts
    datasets_options  # datasets
    folders_modes     # folders
    folders_propagation # projects, propagation
    forms_modes       # forms
    identifiers       # identifiers
    mfg_example       # mfg_plant, mfg
    relwf_relations   # items_features, relations, relations_folder, relations_move
    relwf_workflow    # workflow
    release_status    # release_*
    rux               # rux
    vexorin           # vexorin
)
for f in tests/e2e/itemmode_*.sh tests/e2e/bom_*.sh; do scenarios+=("$(basename "$f" .sh)"); done
mapfile -t scenarios < <(printf '%s\n' "${scenarios[@]}" | awk '!seen[$0]++')

# As many scenarios at once as cores: each one is a chain of single-threaded runs.
export NUV_BIN_DIR="$PWD/$dir" NUV_SOURCE_DIR="$PWD"
run_one() { MEMCHECK_SCENARIO=$1 bash "tests/e2e/$1.sh" >"$reports/$1.out" 2>&1 || { echo "FAIL: $1"; tail -20 "$reports/$1.out"; exit 1; }; }
export -f run_one
export reports
printf '%s\n' "${scenarios[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}' >"$reports/summary.txt" 2>&1 ||
    true
mapfile -t failed < <(sed -n 's/^FAIL: //p' "$reports/summary.txt")

# Every report memcheck wrote, named after the scenario whose run it was.
found=0
for r in "$reports"/*.*.txt; do
    [ -s "$r" ] || continue
    found=1
    echo "--- memcheck report $r:" >&2
    cat "$r" >&2
done
if [ ${#failed[@]} -gt 0 ]; then
    cat "$reports/summary.txt" >&2
    echo "memcheck.sh: failed under memcheck: ${failed[*]} (outputs in $reports)" >&2
    exit 1
fi
[ "$found" = 0 ] || { echo "memcheck.sh: memcheck reported errors (above)" >&2; exit 1; }
echo "memcheck.sh: ${#scenarios[@]} scenarios, no memcheck report"
