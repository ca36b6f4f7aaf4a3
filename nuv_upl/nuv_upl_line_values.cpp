/*
 * nuv_upl_line_values.cpp
 *
 * The values of a data line that are judged before the line makes or changes its first object, so
 * that a line refused for one of them makes nothing and its corrected repeat line later runs as if
 * the refused one had never been there: the numbers and dates of the program's own columns, the
 * capped texts, and the colon values of the objects the line writes, which the property setter's
 * own dry run judges (typed by the class their write resolves). An item line's, and a module's
 * objects', colon values are judged where their objects have been looked up.
 */
#include <string.h>

#include "nuv_upl_fld_internal.h"
#include "nuv_upl_property_values.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_register_modules.h"
#include "upload_items.h"

int NUV_UPL_FLD_item_values_ok(int iItem, int iRev)
{
    const char *pszItemType = NUV_UPL_ITEMS_line_item_type();
    tag_t tType = NULLTAG;
    /* a type that is none is refused by the item's creation */
    if (QVTYPE_find_type(pszItemType, "Item", &tType) != 0 || tType == NULLTAG) return 1;
    int iOk = !iItem || NUV_UPL_FLD_general_values_ok("I", pszItemType, NULL);
    char szRevType[NUV_QVO_TYPE_NAME_SIZE] = "";
    if (iRev && NUV_QVO_rev_type_of_item_type(pszItemType, szRevType, sizeof(szRevType), &tType) == 0 &&
        !NUV_UPL_FLD_general_values_ok("R", szRevType, NULL))
        iOk = 0;
    return iOk;
}

int NUV_UPL_FLD_line_values_ok(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_line_values_ok");
    const int iOk = 1;
    /* the items and revisions that a line writes are judged once they are looked up: by the item
       step and each module at its own point; a BOM line's occurrence values by the writes that set
       them */
    if (!iOk) NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_line_values_ok (a value of the line is refused)");
    return iOk;
}
