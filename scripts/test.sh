#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   scripts/test.sh            plain build in build/
#   scripts/test.sh --sanitize AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/,
#                              with leak detection (every unit test and end-to-end run)
# NUV_DETECT_LEAKS=0 turns leak detection off for one run: to see the other failures while a leak
# is being mended. tests/lsan.supp may name third-party code only, never a leak of ours.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
dir=build
flags=()
sanitize=0
detect_leaks="${NUV_DETECT_LEAKS:-1}"
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  dir=build-asan
  flags=(-DNUV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS="detect_leaks=$detect_leaks:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
# Twice as many test jobs as cores (at most 16): the end-to-end scenarios spend part of their time
# waiting (sleeps, fsync, locks, one process starting the next) rather than computing, and a core
# left idle meanwhile is what makes a run on a small machine slow. The build keeps one job a core.
jobs=$((2 * $(nproc))); [ "$jobs" -gt 16 ] && jobs=16
# Each test removes the temporary folders it made, passed or failed. The run gets a temporary
# folder (TMPDIR) of its own, empty at the start, which must be empty again at the end (other runs
# on the machine do not touch it); NUV_KEEP_TEST_SITES=1 keeps the tests' folders, and this one,
# for a look. Readable by all, as /tmp: some scenarios run the program as another user. Its name
# has a dot, as mktemp's own folders and home folders like j.smith have: no name the program or a
# test makes may take a folder's dot for an extension's.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/nuv_test.XXXXXX")
chmod 755 "$tmp"
keep=0
[ -n "${NUV_KEEP_TEST_SITES:-}" ] && [ "${NUV_KEEP_TEST_SITES}" != 0 ] && keep=1
[ "$keep" = 1 ] || trap 'rm -rf "$tmp"' EXIT
failed=0
if ! TMPDIR="$tmp" ctest --test-dir "$dir" --output-on-failure -j"$jobs"; then
  failed=1
  if [ "$sanitize" = 1 ] && [ "$detect_leaks" != 0 ]; then
    echo "test.sh: leak detection is on. A test whose output says 'ERROR: LeakSanitizer: detected memory" >&2
    echo "leaks' lost the memory its stack shows: free it where its owner is done with it. To see the" >&2
    echo "other failures meanwhile: NUV_DETECT_LEAKS=0 bash scripts/test.sh --sanitize" >&2
  fi
fi
left=$(find "$tmp" -mindepth 1 -maxdepth 1 | wc -l)
if [ "$keep" = 1 ]; then
  echo "test.sh: NUV_KEEP_TEST_SITES is set: the tests' temporary folders ($left) are kept in $tmp"
elif [ "$left" != 0 ]; then
  echo "test.sh: the tests left $left temporary folder(s) or file(s) behind (qvtest_*: unit tests," >&2
  echo "nuv_e2e_*: end-to-end scenarios); a test removes what it made, passed or failed:" >&2
  find "$tmp" -mindepth 1 -maxdepth 1 | sed 's/^/  /' >&2
  failed=1
fi
exit "$failed"
