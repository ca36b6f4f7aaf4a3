# The one shared set-up of the end-to-end scenarios: every tests/e2e/*.sh sources it, directly or
# through cfg_common.bash or run_common.bash (not a test itself). E2E_TAG names the scenario family
# in the work folder's name.
#   NUV_BIN_DIR    build directory (nuv_data_upload, qvsite)
#   NUV_SOURCE_DIR source root
set -euo pipefail

BIN="${NUV_BIN_DIR:?NUV_BIN_DIR not set}"
UPLOAD="$BIN/nuv_data_upload"
QVSITE="$BIN/qvsite"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_e2e_${E2E_TAG:?E2E_TAG not set}.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export QV_DATA="$WORK/site"
cd "$WORK"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program; screen in out.txt, trace and errors in err.txt, exit code in RC.
run_upload() {
    set +e
    "$UPLOAD" "$@" >out.txt 2>err.txt
    RC=$?
    set -e
}

expect_rc() { [ "$RC" -eq "$1" ] || { cat out.txt err.txt >&2; fail "exit code $RC, expected $1"; }; }
expect_in() { grep -qF -- "$2" "$1" || { echo "--- $1:" >&2; cat "$1" >&2; fail "'$2' not in $1"; }; }
expect_not_in() { if grep -qF -- "$2" "$1"; then echo "--- $1:" >&2; cat "$1" >&2; fail "'$2' unexpectedly in $1"; fi; }
# The number of objects that qvsite dump lists under a class name.
count_class() { "$QVSITE" dump "$1" | grep -c "^$1 " || true; }
