# Shared set-up of the configuration end-to-end scenarios (sourced, not a test).
#   NUV_BIN_DIR    build directory (nuv_data_upload, qvsite)
#   NUV_SOURCE_DIR source root
set -euo pipefail

BIN="${NUV_BIN_DIR:?NUV_BIN_DIR not set}"
UPLOAD="$BIN/nuv_data_upload"
QVSITE="$BIN/qvsite"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_e2e_cfg.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export QV_DATA="$WORK/site"
cd "$WORK"

fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh site whose administrator is the operating-system user (automatic login).
make_site() {
    "$QVSITE" init >/dev/null
}

# Runs the program; screen in out.txt, trace and errors in err.txt, exit code in RC.
run_upload() {
    set +e
    "$UPLOAD" "$@" >out.txt 2>err.txt
    RC=$?
    set -e
}

expect_rc() { [ "$RC" -eq "$1" ] || { cat out.txt err.txt >&2; fail "exit code $RC, expected $1"; }; }
expect_in() { grep -qF -- "$2" "$1" || { echo "--- $1:" >&2; cat "$1" >&2; fail "'$2' not in $1"; }; }
expect_not_in() { if grep -qF -- "$2" "$1"; then fail "'$2' unexpectedly in $1"; fi; }

# The settings report of a log, from its heading to the business-object block, with the run's
# folder masked.
settings_report() {
    sed -n '/^Configuration settings:/,/BO CREATE SAVE WITH EXTENSIONS/p' "$1" | sed "s|$WORK|<WORK>|g"
}
