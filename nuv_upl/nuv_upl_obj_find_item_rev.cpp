// The existing item, revision and BOM view revision named by two columns of the line (nothing is
// created): what the BOM steps use to find a context or target assembly.
#include <stdio.h>

#include "nuv_data_upload.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "upload_boms.h"
#include "upload_items.h"

int NUV_UPL_OBJ_find_item_rev(NUV_UPL_item_data_t *pid, int iItemIDField, int iRevIDField, char *pszStatus,
                              int iWriteRow)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_item_rev");
    if (iItemIDField <= 0 || gaszFields[iItemIDField][0] == '\0') return 0;
    snprintf(pid->ItemID, sizeof(pid->ItemID), "%s", gaszFields[iItemIDField]);
    snprintf(pid->RevID, sizeof(pid->RevID), "%s", iRevIDField > 0 ? gaszFields[iRevIDField] : "");
    NUV_UPL_get_existing_item_data(pid, NULL, gpszViewType, NULL, NULL);
    const char *pszWords = pid->ItemTag == NULLTAG  ? "ITEM NOT FOUND"
                           : pid->RevTag == NULLTAG ? "REV NOT FOUND"
                           : pid->BvrTag == NULLTAG ? "BVR NOT FOUND"
                                                    : "BVR FOUND";
    snprintf(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "%s", pszWords);
    if (iWriteRow) {
        NUV_UPL_ITEMS_store_values_for_rev(pid);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS,
                                   pid->ItemTag == NULLTAG  ? "ITEM NOT FOUND"
                                   : pid->RevTag == NULLTAG ? "REV NOT FOUND"
                                                            : "REV FOUND",
                                   NUV_UPL_STORE_NEW);
    }
    return 0;
}
