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
#include <limits.h>
#include <string.h>

#include "nuv_upl_fld_internal.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_types.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_register_modules.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_items.h"

static const char *lv_value(int iPos)
{
    return iPos > 0 && iPos < NUV_UPL_MAX_FIELDS ? gaszFields[iPos] : "";
}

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

/* The date and unit columns of release statuses and effectivities, read as the status step reads
 * them: an EffStartDate with " to " and a UnitStart with a comma or a hyphen are range texts. */
static int lv_status_values_ok(void)
{
    int iOk = 1;
    date_t dDate;
    int iValue = 0;
    const char *pszStart = lv_value(fld_pos.EffStartDate);
    if (pszStart[0] != '\0' && strstr(pszStart, " to ") == NULL && read_date_field(fld_pos.EffStartDate, &dDate) != 0)
        iOk = 0;
    if (fld_pos.EffEndDate > 0 && read_date_field(fld_pos.EffEndDate, &dDate) != 0) iOk = 0;
    const char *pszRelDate = lv_value(fld_pos.ReleaseDate);
    if (strlen(pszRelDate) > NUV_STATUS_DATE_TEXT_MAX) {
        NUV_STR_format(gszMsg, "ReleaseDate '%s' is longer than %d characters!", pszRelDate, NUV_STATUS_DATE_TEXT_MAX);
        NUV_UPL_store_error(gszMsg);
        iOk = 0;
    } else if (pszRelDate[0] != '\0' && read_date_field(fld_pos.ReleaseDate, &dDate) != 0) {
        iOk = 0;
    }
    const char *pszUnit = lv_value(fld_pos.UnitStart);
    if (pszUnit[0] != '\0' && strchr(pszUnit, ',') == NULL && strchr(pszUnit, '-') == NULL &&
        NUV_UPL_FLD_whole_number_value(fld_pos.UnitStart, INT_MIN, &iValue) != 0)
        iOk = 0;
    if (lv_value(fld_pos.UnitEnd)[0] != '\0' && NUV_UPL_FLD_whole_number_value(fld_pos.UnitEnd, INT_MIN, &iValue) != 0)
        iOk = 0;
    return iOk;
}

int NUV_UPL_FLD_line_values_ok(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_line_values_ok");
    /* a BOM line that adds or updates an occurrence: the occurrence's own values are read too */
    const int iOccLine = giBomMode && gCurrentModule.create == NULL && NUV_UPL_BOMS_line_has_occurrence();
    int iOk = iOccLine ? NUV_UPL_BOMS_occ_values_ok() : 1;
    if (!lv_status_values_ok()) iOk = 0;
    /* the items and revisions that a line writes are judged once they are looked up: by the item
       step, the BOM step and each module at its own point */
    if (!iOk) NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_line_values_ok (a value of the line is refused)");
    return iOk;
}
