/*
 * nuv_upl_line_values.cpp
 *
 * The values of a data line that can be judged without looking at any object of the site: the
 * numbers of numeric columns and of numeric colon attributes, the dates of date columns and the
 * texts whose length is capped. They are all read before the line makes or changes its first
 * object, so that a line refused for one of them makes nothing, in every mode, and its corrected
 * repeat line later runs as if the refused one had never been there.
 */
#include <float.h>
#include <limits.h>
#include <string.h>

#include "nuv_upl_fld_internal.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_types.h"
#include "upload_files.h"

/* The type of the attribute a colon column names, by column: asked of the site once for each
 * class and attribute a column meets, since the class of an "I:" or "F:" column follows the
 * line's type. */
typedef struct lv_attr_cache_s {
    char szClass[NUV_UPL_OBJ_TEXT_SIZE];
    char szAttr[NUV_UPL_COLON_TEXT_SIZE];
    int iType; /* RUX type code; 0 when the column's value is not checked here */
} lv_attr_cache_t;

static lv_attr_cache_t s_aCache[NUV_UPL_MAX_FIELDS];

static const char *lv_value(int iPos)
{
    return iPos > 0 && iPos < NUV_UPL_MAX_FIELDS ? gaszFields[iPos] : "";
}

static int lv_class_exists(const char *pszClass)
{
    logical lExists = false;
    return pszClass != NULL && pszClass[0] != '\0' && RUX_does_class_exist(pszClass, &lExists) == 0 && lExists;
}

/* The class of the objects that a colon code writes: the line's item type and its revision type,
 * the form type, or a code that names a class itself; NULL when the code names none. */
static const char *lv_class_of_code(const NUV_UPL_colon_field_t *pcf, const NUV_UPL_field_props_t *pfp, char *pszBuffer,
                                    size_t iSize)
{
    if (pfp != NULL && pfp->iOnClassField && fld_is_set(pfp->pszOnClassName)) return pfp->pszOnClassName;
    const char *pszCode = pcf->obj_type_code;
    const char *pszItemType = lv_value(item_pos.Type)[0] != '\0' ? lv_value(item_pos.Type) : gpszItemType;
    if (strcmp(pszCode, "I") == 0) return pszItemType;
    if (strcmp(pszCode, "R") == 0) {
        NUV_STR_format(pszBuffer, iSize, "%sRevision", pszItemType != NULL ? pszItemType : "");
        return lv_class_exists(pszBuffer) ? pszBuffer : "ItemRevision";
    }
    if (strcmp(pszCode, "F") == 0 || strcmp(pszCode, "FD") == 0)
        return lv_value(form_pos.FormType)[0] != '\0' ? lv_value(form_pos.FormType) : gpszFormType;
    return pszCode;
}

/* The RUX type of a single-valued attribute of a class; 0 when the class or attribute is not
 * known (the step that writes the value then reports it) or the attribute holds a list. */
static int lv_single_attr_type(const char *pszClass, const char *pszAttr)
{
    if (!lv_class_exists(pszClass)) return 0;
    NUV_RUX_object_data_t rod;
    NUV_RUX_attr_data_t rad;
    NUV_RUX_init_object_data(&rod, pszClass, NULLTAG);
    NUV_RUX_init_attr_data(&rad);
    /* an attribute the class lacks is no error of the line here: its own step reports it */
    const int iCode = RUX_attr_id_of_attr(pszAttr, pszClass, &rad.tAttrID);
    if (iCode != 0) {
        FAULT_clear_last_error(iCode);
        return 0;
    }
    if (NUV_RUX_get_attr_data(&rod, &rad, pszAttr) != 0 || rad.iLength != 1) return 0;
    return rad.iType;
}

/* Whether the column's value is written as it stands into the property its heading names: no
 * modifier turns it into a file, a list, a reference, a search or a value of another object. */
static int lv_written_as_is(int iPos, const NUV_UPL_field_props_t *pfp)
{
    if (gfdFieldData[iPos].pfofdFindObjectsFieldData != NULL &&
        gfdFieldData[iPos].pfofdFindObjectsFieldData->osmSearchMode > NUV_UPL_OSM_NONE)
        return 0;
    if (pfp == NULL) return 1;
    return !(pfp->iFileField || pfp->iArrayField || pfp->iTagField || pfp->iByValField || pfp->iParentField ||
             pfp->iUserField || pfp->iGroupField || pfp->iGroupMemberField || pfp->iParticipantField ||
             pfp->iClassField || pfp->iBOCIField || pfp->iBOCreateField || pfp->iFindField || pfp->iQryField ||
             pfp->iTableNameField || pfp->iTableColField || pfp->iResourcePoolField || pfp->iPropField > 0 ||
             pfp->pszFieldValue != NULL);
}

/* Whether a colon code writes the line's item, revision or form (a persistent object of a class the
 * code names is kept with errors for a date that is none, and its corrected line completes it). */
static int lv_item_or_form_code(const NUV_UPL_colon_field_t *pcf, const NUV_UPL_field_props_t *pfp)
{
    if (pfp != NULL && pfp->iOnClassField && fld_is_set(pfp->pszOnClassName)) return 0;
    const char *pszCode = pcf->obj_type_code;
    return strcmp(pszCode, "I") == 0 || strcmp(pszCode, "R") == 0 || strcmp(pszCode, "F") == 0 ||
           strcmp(pszCode, "FD") == 0;
}

/* A date attribute's value, read by DATE FORMAT as its write reads it (after the case change its
 * column asks for): 1 when it is a date, else a row error naming the attribute and 0. */
static int lv_colon_date_ok(int iPos, const NUV_UPL_field_props_t *pfp, const char *pszAttr)
{
    static char s_szValue[NUV_UPL_FIELD_VALUE_SIZE];
    NUV_STR_copy(s_szValue, sizeof(s_szValue), gaszFields[iPos]);
    if (pfp != NULL && pfp->iUpperField) NUV_STR_to_upper(s_szValue);
    if (pfp != NULL && pfp->iLowerField) NUV_STR_to_lower(s_szValue);
    char szDate[NUV_UPL_DATE_TEXT_SIZE];
    NUV_date_rec_t rec;
    memset(&rec, 0, sizeof(rec));
    if (NUV_UPL_reformat_date_string(s_szValue, szDate, &rec) == 0) return 1;
    NUV_STR_format(gszMsg, "Error formatting date for '%s'!", pszAttr);
    NUV_UPL_store_error(gszMsg);
    return 0;
}

/* A colon column's number or date: an int or double attribute reads the number its value begins
 * with, a date attribute the date; the BOM line's quantity is the Qty column's number, never below
 * 0. 1 when usable. */
static int lv_colon_value_ok(int iPos, int iOccLine)
{
    const NUV_UPL_colon_field_t *pcf = gfdFieldData[iPos].patColonField;
    const NUV_UPL_field_props_t *pfp = gfdFieldData[iPos].pfpFieldProps;
    const char *pszValue = gaszFields[iPos];
    if (pcf->ignore_as_prop_field || pszValue[0] == '\0' || strcmp(pszValue, "NULL") == 0 ||
        strcmp(pszValue, "$PARENT") == 0 || !lv_written_as_is(iPos, pfp))
        return 1;
    /* a key with the wildcard is a search pattern: the search judges it (and refuses it for a number) */
    if (pfp != NULL && pfp->iKeyField && strchr(pszValue, '*') != NULL) return 1;
    double dValue = 0.0;
    int iValue = 0;
    if (strcmp(pcf->obj_type_code, "BL") == 0) {
        return !iOccLine || strcmp(pcf->name, "bl_quantity") != 0 || NUV_UPL_FLD_number_value(iPos, 0.0, &dValue) == 0;
    }
    char szBuffer[NUV_UPL_OBJ_TEXT_SIZE];
    const char *pszClass = lv_class_of_code(pcf, pfp, szBuffer, sizeof(szBuffer));
    if (pszClass == NULL || pszClass[0] == '\0') return 1;
    lv_attr_cache_t *pc = &s_aCache[iPos];
    if (strcmp(pc->szClass, pszClass) != 0 || strcmp(pc->szAttr, pcf->name) != 0) {
        NUV_STR_copy(pc->szClass, sizeof(pc->szClass), pszClass);
        NUV_STR_copy(pc->szAttr, sizeof(pc->szAttr), pcf->name);
        pc->iType = lv_single_attr_type(pszClass, pcf->name);
    }
    if (pc->iType == RUX_int_type) return NUV_UPL_FLD_whole_number_value(iPos, INT_MIN, &iValue) == 0;
    if (pc->iType == RUX_double_type) return NUV_UPL_FLD_number_value(iPos, -DBL_MAX, &dValue) == 0;
    if (pc->iType == RUX_date_type && lv_item_or_form_code(pcf, pfp)) return lv_colon_date_ok(iPos, pfp, pcf->name);
    return 1;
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
    for (int p = 1; p <= giMaxFields && p < NUV_UPL_MAX_FIELDS; p++) {
        if (gfdFieldData[p].iIgnoreField || gfdFieldData[p].patColonField == NULL) continue;
        if (!lv_colon_value_ok(p, iOccLine)) iOk = 0;
    }
    if (!iOk) NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_line_values_ok (a value of the line is refused)");
    return iOk;
}
