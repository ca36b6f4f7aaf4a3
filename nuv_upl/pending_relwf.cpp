/*
 * pending_relwf.cpp
 *
 * Stand-ins for the services of other modules that the object finder, the relations upload and
 * the workflow upload call: the folder contents of a line and the default attributes of
 * persistent classes. Every definition is weak: the module that builds the real one
 * replaces it. A line that needs one of them gets a clear error and goes to the repeat file.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_upl_cc_deps.h"

#define PENDING __attribute__((weak))

PENDING char *gpszDatasetType = NULL;
PENDING char *gpszFolderType = (char *)"Folder";

static int relwf_not_available(const char *pszWhat)
{
    NUV_STR_format(gszMsg, "%s is not available in this build!", pszWhat);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

PENDING int NUV_UPL_FL_get_folder_contents(int *piCount, tag_t **pptContents)
{
    *piCount = 0;
    *pptContents = NULL;
    NUV_UPL_store_column_value(2, "CONTENTS FOLDER NOT FOUND", 3);
    return relwf_not_available("The folder-contents lookup");
}
