# Shared set-up of the configuration end-to-end scenarios (sourced, not a test).
#   NUV_BIN_DIR    build directory (nuv_data_upload, qvsite)
#   NUV_SOURCE_DIR source root
E2E_TAG=cfg
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"

# A fresh site whose administrator is the operating-system user (automatic login).
make_site() {
    "$QVSITE" init >/dev/null
}

# The settings report of a log, from its heading to the business-object block, with the run's
# folder masked.
settings_report() {
    sed -n '/^Configuration settings:/,/BO CREATE SAVE WITH EXTENSIONS/p' "$1" | sed "s|$WORK|<WORK>|g"
}
