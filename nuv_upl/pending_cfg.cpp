// Entries of subsystems that are not part of this build yet. Each one says so clearly instead of
// pretending success; they are replaced as those subsystems land.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"

int giTopPropagationTypeDataListCount = 0;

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

void create_form(void)
{
    pending_create("Forms");
}

void create_folders(void)
{
    pending_create("Folders");
}

void create_files(void)
{
    pending_create("Datasets");
}

void create_projects(void)
{
    pending_create("Projects");
}

void create_mfg(void)
{
    pending_create("Mfg");
}

int NUV_UPL_CFG_propagation_process_dot_path(const char *path)
{
    NUV_STR_format(gszMsg, "\n** ERROR: PROPAGATION PATH '%s': propagation is not available in this build **\n\n",
             path != NULL ? path : "");
    write_msg();
    return 1;
}

void NUV_UPL_CFG_propagation_debug_path(void)
{
}

// The stored RELEASE RELATIONS list; its relation types are resolved by the release step, which
// is not part of this build yet.
static char *gpszStoredReleaseRelations = NULL;

void NUV_STATUS_revision_relations(const char *list)
{
    if (list == NULL || list[0] == '\0') {
        NUV_TRACE("Current stored relation list = [%s]\n",
                  gpszStoredReleaseRelations != NULL ? gpszStoredReleaseRelations : "NULL");
        return;
    }
    NUV_FREE(gpszStoredReleaseRelations);
    gpszStoredReleaseRelations = NUV_STR_dup(list);
    NUV_TRACE("Newly stored relation list = [%s]\n", gpszStoredReleaseRelations);
}
