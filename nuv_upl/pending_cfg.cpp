// Entries of subsystems that are not part of this build yet. Each one says so clearly instead of
// pretending success; they are replaced as those subsystems land.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"

// The create operation of a module that is not built yet: the line gets a row with a clear error.
static void pending_create(const char *pszModule)
{
    char szText[NUV_UPL_LINE_MSG_SIZE];
    NUV_STR_format(szText, "%s upload is not available in this build", pszModule);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszModule, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NOT AVAILABLE", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error(szText);
    NUV_UPL_write_line();
}

void create_mfg(void)
{
    pending_create("Mfg");
}
