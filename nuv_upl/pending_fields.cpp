/*
 * pending_fields.cpp
 *
 * Entry point of the BOM upload, which this build does not have yet. A data line that
 * reaches them is reported as not uploaded, with an error on its row, never as a success.
 */
#include "nuv_upl_fld_internal.h"

/* Weak, so that the real definitions replace these as soon as they are linked. */
#define PENDING __attribute__((weak))

/* Writes the row of a data line that no upload could take, with the reason as its error. */
static void fld_not_uploaded(const char *pszObjType, int iKeyField, const char *pszWhat)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszObjType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gaszFields[iKeyField > 0 ? iKeyField : 0], NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NOT UPLOADED", NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%s is not available in this build - line not uploaded!", pszWhat);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
}

PENDING void create_bom_parent_child(void)
{
    NUV_TRACE_SCOPE("create_bom_parent_child");
    fld_not_uploaded("BOM Line", item_pos.ID, "The BOM upload");
}
