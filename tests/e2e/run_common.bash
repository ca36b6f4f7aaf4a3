# Shared set-up of the run-control end-to-end scenarios (sourced, not a test).
#   NUV_BIN_DIR    build directory (nuv_data_upload, qvsite)
#   NUV_SOURCE_DIR source root
E2E_TAG=run
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"

# A fresh site whose administrator is the operating-system user (automatic
# login), with one ordinary user alice/alicepw1 in Engineering.
make_site() {
    "$QVSITE" init >/dev/null
    "$QVSITE" user add alice --group Engineering >/dev/null
    printf 'alicepw1\n' | "$QVSITE" user passwd alice >/dev/null
}
