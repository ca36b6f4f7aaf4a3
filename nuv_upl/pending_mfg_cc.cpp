// The collaboration-context step of a manufacturing line, until the collaboration contexts are part
// of this build: a line that names one gets a clear error and goes to the repeat file.
#include "nuv_data_upload.h"
#include "nuv_upl_field_functions.h"
#include "upload_mfg.h"

int NUV_UPL_CC_process_cc_data(NUV_UPL_mfg_data_t *ppdMfg)
{
    (void)ppdMfg;
    if (gaszFields[mfg_pos.CCName][0] == '\0') return 0;
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "CC", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gaszFields[mfg_pos.CCName], NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NOT AVAILABLE", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("collaboration contexts are not available in this build");
    NUV_UPL_write_line();
    return -1;
}
