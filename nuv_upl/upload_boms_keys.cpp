// The BOM upload's occurrence keys: a BOM line is matched with a data line by the values of the
// key's columns, each read as the write of that value reads it and compared with what the line's
// occurrence, child item or revision stores; and an occurrence a line has added or updated is asked,
// by its own line, whether the line's whole key finds it again.
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_boms_lines.h"
#include "upload_boms_occ.h"
#include "upload_items.h"

static int iOccAttr = 0;

/* ================================================================================================
 * Occurrence matching
 * ================================================================================================ */

/* The BOM-line attribute a field name stands for. */
static const char *bom_attr_for_field(const char *pszName, int *piByName)
{
    *piByName = 0;
    if (!strcmp(pszName, "ChildID") || !strcmp(pszName, "Predecessor") || !strcmp(pszName, "OpID") ||
        !strcmp(pszName, "ProcID")) {
        if (giBomFindOccByNameAsID) {
            *piByName = 1;
            return "bl_item_object_name";
        }
        return "bl_item_item_id";
    }
    if (!strcmp(pszName, "ChildRev")) return "bl_rev_item_revision_id";
    if (!strcmp(pszName, "Qty")) return "bl_quantity";
    if (!strcmp(pszName, "SeqNo") || !strcmp(pszName, "PredSeqNo")) return "bl_sequence_no";
    if (!strcmp(pszName, "AbsOccID")) return "bl_abs_occ_id";
    return pszName;
}

/* Looks up the attribute a field stands for; an unknown one ends the run. */
static int bom_look_up_field_attr(const char *pszField, int *piByName)
{
    int iAttr = 0;
    const char *pszAttr = bom_attr_for_field(pszField, piByName);
    if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszAttr, &iAttr)) != 0 || iAttr == 0)
        NUV_UPL_BOMS_fatal_property("\n** ERROR: Could not find BOM property [%s] **\n\n", pszField);
    return iAttr;
}

/* The comparison rule of a data-line value with a BOM-line value. */
logical NUV_UPL_BOMS_value_matches(const char *pszInput, const char *pszCandidate)
{
    const char *pszC = pszCandidate != NULL ? pszCandidate : "";
    if (strcmp(pszInput, "*") == 0) return pszC[0] != '\0';
    if (strcmp(pszInput, "NULL") == 0) return pszC[0] == '\0';
    return strcmp(pszInput, pszC) == 0;
}

int nuv_upl_bom_get_occ_value(tag_t tBomLine, const char *pszAttr, int *piBomAttr, char **ppszValue)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_occ_value");
    int iByName = 0;
    if (*piBomAttr == 0) *piBomAttr = bom_look_up_field_attr(pszAttr, &iByName);
    char *pszValue = NULL;
    const int iResult = NUV_GET_bom_line_attribute(tBomLine, *piBomAttr, &pszValue);
    if (iResult != 0) return iResult;
    if (iByName) {
        NUV_STR_format(gszMsg, "ITEM NAME = '%s'", pszValue != NULL ? pszValue : "");
        NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
    }
    *ppszValue = pszValue;
    return 0;
}

int nuv_upl_bom_get_occ_obj_value(tag_t tBomLine, const char *pszTypeCode, const char *pszAttr, int *piBomAttr,
                                  char **ppszValue)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_occ_obj_value");
    if (*piBomAttr == 0) {
        const char *pszLineAttr = strcmp(pszTypeCode, "I") == 0 ? "bl_item" : "bl_revision";
        if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszLineAttr, piBomAttr)) != 0 || *piBomAttr == 0)
            NUV_UPL_BOMS_fatal_property(
                "\n** ERROR: Could not find Item or Rev tag from occurrence for property [%s] **\n\n", pszAttr);
    }
    tag_t tObject = NULLTAG;
    int iResult = NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, *piBomAttr, &tObject));
    char *pszValue = NULL;
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_UIF_ask_value(tObject, pszAttr, &pszValue));
    if (iResult == 0) *ppszValue = NUV_STR_dup(pszValue);
    NUV_FREE(pszValue);
    return iResult;
}

/* The code of a key column: I, R, BL or empty; any other code is refused when the key is built. */
static const char *bom_key_code(int iPos)
{
    const NUV_UPL_colon_field_t *pcf = gfdFieldData[iPos].patColonField;
    return pcf != NULL ? pcf->obj_type_code : "";
}

/* ---- a compared value read as its write reads it ------------------------------------------------
 * A value compared with a BOM line stands for the write of that value on the occurrence, so it is
 * read by that write's reader and compared with what the write stores: a quantity (Qty, a BL:
 * column of bl_quantity or qty) as the number the quantity's write reads ("1", "1.0" and "1 pcs"
 * find the quantity 1), or the Qty column's "as required" as that flag of the occurrence; any other
 * numeric BL: property as the number its value begins with, a logical one by the program's logical
 * words. "NULL" and an empty value choose the occurrences that hold no value, as the write of
 * either leaves a new one (a quantity of none, -1); "*" (any value) chooses the others, those that
 * store one, judged on what the occurrence stores and not on the line's text of it (which shows an
 * unset quantity or flag as 0, so that "*" and "NULL" would choose the same). A value the reader
 * refuses refuses the line before anything is searched. The other values, and "*" of a property
 * of the line's own, compare their text with the line's. */

enum { BOM_KEY_TEXT, BOM_KEY_NUMBER, BOM_KEY_LOGICAL, BOM_KEY_AS_REQUIRED, BOM_KEY_NONE, BOM_KEY_ANY };

typedef struct bom_key_read_s {
    int iKind;      /* BOM_KEY_... */
    int iMode;      /* the BOM-line attribute's value mode */
    int iQuantity;  /* the attribute is the occurrence's quantity */
    tag_t tOccAttr; /* the occurrence's attribute that stores the value (NULLTAG: one of the line) */
    double dValue;  /* the number, or the logical as 1 or 0 */
    int iFlagKeyed; /* a quantity of none: the key also asks for the flag "as required" */
} bom_key_read_t;

/* The line's key values, by place in the key: read once a line by NUV_UPL_BOMS_read_occurrence_key,
 * each also as the text its write reads (the case modifier, a supplied value: heap texts), which the
 * fast lookups and the text comparisons of every candidate line take. */
static bom_key_read_t s_akKeyRead[NUV_UPL_MAX_FIELDS];
static char *s_apszKeyText[NUV_UPL_MAX_FIELDS];

/* The occurrence attribute that stores a BOM-line attribute's value, NULLTAG for one of the line's
 * own (as bl_has_children). */
static tag_t bom_occ_attr_of(const char *pszAttr, int iQuantity)
{
    tag_t tAttr = NULLTAG;
    const int iResult = RUX_attr_id_of_attr(iQuantity ? "qty" : pszAttr, "PSOccurrence", &tAttr);
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult == 0 ? tAttr : NULLTAG;
}

/* The number of column p as its write reads it, at least dMin: 1 when refused. A quiet read stores
 * no row error for a value that is no number (the line's own write of that column refuses it). */
static int bom_key_number(int p, int iQuiet, int iWhole, double dMin, double *pdValue)
{
    int iValue = 0;
    if (iQuiet) {
        const int iRead = iWhole ? NUV_STR_to_int(gaszFields[p], &iValue) : NUV_STR_to_double(gaszFields[p], pdValue);
        if (iWhole && iRead == 0) *pdValue = iValue;
        return iRead != 0 || *pdValue < dMin;
    }
    if (!iWhole) return NUV_UPL_FLD_number_value(p, dMin, pdValue);
    if (NUV_UPL_FLD_whole_number_value(p, INT_MIN, &iValue) != 0) return 1;
    *pdValue = iValue;
    return 0;
}

/* Whether a column of the occurrence key asks for the flag "as required" (a BL:qty_as_required
 * column reading true): the line's keys are read together, so that its quantity of none then
 * finds the occurrence "as required" without a number, which is what the line's writes leave. */
static int bom_key_asks_as_required(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    for (int k = 0; k < giBomsUpdateFieldCount; k++) {
        const int p = gpiBomsUpdateFieldIds[k];
        int iValue = 0;
        if (!strcmp(bom_key_code(p), "BL") && !strcmp(gfdFieldData[p].szAttrName, "qty_as_required") &&
            NUV_STR_to_logical(gaszFields[p], &iValue) == 0 && iValue)
            return 1;
    }
    return 0;
}

/* Reads the value of column p (0: no column, an empty value) compared with the BOM-line attribute
 * iAttr of name pszAttr; iQuiet as for bom_key_number. 1 when the value is refused. */
static int bom_key_read_value(int p, const char *pszAttr, int iAttr, int iQuiet, bom_key_read_t *pk)
{
    memset(pk, 0, sizeof *pk);
    pk->iKind = BOM_KEY_TEXT;
    pk->iQuantity = !strcmp(pszAttr, "bl_quantity") || !strcmp(pszAttr, "qty");
    if (NUV_HDK_CALL(TREE_line_ask_attribute_mode(iAttr, &pk->iMode)) != 0) return 0;
    const int iLogical = pk->iMode == TREE_attr_mode_logical;
    const int iWhole = pk->iMode == TREE_attr_mode_int && !pk->iQuantity;
    if (!pk->iQuantity && !iLogical && !iWhole && pk->iMode != TREE_attr_mode_double) return 0;
    const char *v = NUV_UPL_BOMS_value(p);
    pk->tOccAttr = bom_occ_attr_of(pszAttr, pk->iQuantity);
    if (!strcmp(v, "*")) {
        if (pk->tOccAttr != NULLTAG) pk->iKind = BOM_KEY_ANY;
        return 0;
    }
    if (v[0] == '\0' || !strcmp(v, "NULL")) {
        pk->iKind = BOM_KEY_NONE;
        pk->iFlagKeyed = pk->iQuantity && bom_key_asks_as_required();
    } else if (pk->iQuantity && NUV_UPL_bom_qty_as_required(p)) {
        pk->iKind = BOM_KEY_AS_REQUIRED;
    } else if (iLogical) {
        int iValue = 0;
        if (iQuiet ? NUV_STR_to_logical(v, &iValue) != 0 : NUV_UPL_FLD_logical_value(p, &iValue) != 0) return 1;
        pk->dValue = iValue;
        pk->iKind = BOM_KEY_LOGICAL;
    } else {
        /* a quantity is never below 0 */
        if (bom_key_number(p, iQuiet, iWhole, pk->iQuantity ? 0.0 : -DBL_MAX, &pk->dValue) != 0) return 1;
        pk->iKind = BOM_KEY_NUMBER;
    }
    return 0;
}

/* What a BOM line's occurrence stores for the attribute a value was read for: *plNone when it
 * stores none (a quantity also when below 0, the write's "none"), else the number or logical in
 * *pdValue. An attribute of the line's own is read through the line and always has a value. 1 when
 * nothing can be read. */
static int bom_line_stored(tag_t tBomLine, int iAttr, const bom_key_read_t *pk, double *pdValue, logical *plNone)
{
    static int iOccurrenceAttr = 0;
    *pdValue = 0.0;
    *plNone = false;
    if (pk->tOccAttr == NULLTAG) {
        logical lValue = false;
        int iValue = 0;
        if (pk->iMode == TREE_attr_mode_logical) {
            if (NUV_HDK_CALL(TREE_line_ask_attribute_logical(tBomLine, iAttr, &lValue)) != 0) return 1;
            *pdValue = lValue ? 1 : 0;
        } else if (pk->iMode == TREE_attr_mode_int) {
            if (NUV_HDK_CALL(TREE_line_ask_attribute_int(tBomLine, iAttr, &iValue)) != 0) return 1;
            *pdValue = iValue;
        } else if (NUV_HDK_CALL(TREE_line_ask_attribute_double(tBomLine, iAttr, pdValue)) != 0) {
            return 1;
        }
        return 0;
    }
    tag_t tOcc = NULLTAG;
    if (iOccurrenceAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccurrenceAttr)) != 0)
        return 1;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, iOccurrenceAttr, &tOcc)) != 0 || tOcc == NULLTAG) return 1;
    logical lNull = false, lEmpty = false, lValue = false;
    int iValue = 0, iResult = 0;
    if (pk->iMode == TREE_attr_mode_logical && !pk->iQuantity) {
        iResult = NUV_HDK_CALL(RUX_ask_attr_logical(tOcc, pk->tOccAttr, &lValue, &lNull, &lEmpty));
        *pdValue = lValue ? 1 : 0;
    } else if (pk->iMode == TREE_attr_mode_int && !pk->iQuantity) {
        iResult = NUV_HDK_CALL(RUX_ask_attr_int(tOcc, pk->tOccAttr, &iValue, &lNull, &lEmpty));
        *pdValue = iValue;
    } else {
        iResult = NUV_HDK_CALL(RUX_ask_attr_double(tOcc, pk->tOccAttr, pdValue, &lNull, &lEmpty));
    }
    *plNone = lNull || lEmpty || (pk->iQuantity && *pdValue < 0.0);
    return iResult != 0;
}

/* Whether a BOM line's occurrence is flagged "as required". */
static logical bom_line_as_required(tag_t tBomLine)
{
    static int iAsRequiredAttr = 0;
    logical lFlag = false;
    if (iAsRequiredAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute("qty_as_required", &iAsRequiredAttr)) != 0)
        return false;
    return NUV_HDK_CALL(TREE_line_ask_attribute_logical(tBomLine, iAsRequiredAttr, &lFlag)) == 0 && lFlag;
}

/* Whether a BOM line holds the value read (any but a text one); a line whose value cannot be read
 * holds none. A quantity "as required" is a value of the quantity: the quantity's "NULL" (what its
 * write leaves on a new occurrence) does not choose it, its "*" does. */
static logical bom_key_read_matches(tag_t tBomLine, int iAttr, const bom_key_read_t *pk)
{
    if (pk->iKind == BOM_KEY_AS_REQUIRED) return bom_line_as_required(tBomLine);
    double dValue = 0.0;
    logical lNone = false;
    if (bom_line_stored(tBomLine, iAttr, pk, &dValue, &lNone) != 0) return false;
    if (lNone && pk->iQuantity && (pk->iKind == BOM_KEY_ANY || (pk->iKind == BOM_KEY_NONE && !pk->iFlagKeyed)))
        lNone = !bom_line_as_required(tBomLine);
    if (pk->iKind == BOM_KEY_NONE) return lNone;
    if (pk->iKind == BOM_KEY_ANY) return !lNone;
    return !lNone && dValue == pk->dValue;
}

/* The attribute id of a field, looked up and cached when the cache holds none; a match by item name
 * leaves the cache to the value's reader, whose first look-up notes the name on the row. */
static int bom_field_attr(const char *pszField, int *piCache, const char **ppszAttr)
{
    int iByName = 0;
    *ppszAttr = bom_attr_for_field(pszField, &iByName);
    if (*piCache != 0) return *piCache;
    const int iAttr = bom_look_up_field_attr(pszField, &iByName);
    if (!iByName) *piCache = iAttr;
    return iAttr;
}

logical nuv_upl_bom_check_occ(tag_t tBomLine, int *piFieldCount, char ***pppszFieldNames, int *piFieldPositions,
                              int *piBomAttrIds)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_check_occ");
    if (*piFieldCount == 0) {
        int iCount = 0;
        NUV_STR_HDK_array_add_string(pppszFieldNames, &iCount, "ChildID", 0);
        *piFieldCount = 1;
        piFieldPositions[0] = fld_pos.ChildID;
    }
    if (*piFieldCount < 0) return false;
    if (piBomAttrIds[0] == 0)
        for (int i = 0; i < *piFieldCount; i++) piBomAttrIds[i] = 0;
    for (int i = 0; i < *piFieldCount; i++) {
        const char *pszAttr = NULL;
        const int iAttr = bom_field_attr((*pppszFieldNames)[i], &piBomAttrIds[i], &pszAttr);
        bom_key_read_t kr;
        /* the line's own write of a value its reader refuses has refused the line already */
        if (bom_key_read_value(piFieldPositions[i], pszAttr, iAttr, 1, &kr) != 0) return false;
        if (kr.iKind != BOM_KEY_TEXT) {
            if (!bom_key_read_matches(tBomLine, iAttr, &kr)) return false;
            continue;
        }
        char *pszValue = NULL;
        nuv_upl_bom_get_occ_value(tBomLine, (*pppszFieldNames)[i], &piBomAttrIds[i], &pszValue);
        const logical lMatch = NUV_UPL_BOMS_value_matches(NUV_UPL_BOMS_value(piFieldPositions[i]), pszValue);
        NUV_FREE(pszValue);
        if (!lMatch) return false;
    }
    return true;
}

/* Reads key column p as its write reads it (an I: or R: column, another object's property, is
 * compared as text). */
static int bom_key_read_one(int p, int iQuiet, bom_key_read_t *pk)
{
    const char *pszCode = bom_key_code(p);
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) {
        memset(pk, 0, sizeof *pk);
        pk->iKind = BOM_KEY_TEXT;
        return 0;
    }
    const char *pszAttr = NULL;
    const int iAttr = bom_field_attr(gfdFieldData[p].szAttrName, &gfdFieldData[p].iBomAttrID, &pszAttr);
    return bom_key_read_value(p, pszAttr, iAttr, iQuiet, pk);
}

/* The texts of the line's key columns as their writes read them, into s_apszKeyText. */
static void bom_key_read_texts(void)
{
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++) {
        NUV_FREE(s_apszKeyText[k]);
        s_apszKeyText[k] = NUV_UPL_field_value_as_read(gpiBomsUpdateFieldIds[k], NULL, NULL);
    }
}

const char *NUV_UPL_BOMS_key_text(int k)
{
    return k >= 0 && k < NUV_UPL_MAX_FIELDS && s_apszKeyText[k] != NULL ? s_apszKeyText[k] : "";
}

int NUV_UPL_BOMS_read_occurrence_key(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    bom_key_read_texts();
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++)
        if (bom_key_read_one(gpiBomsUpdateFieldIds[k], 0, &s_akKeyRead[k]) != 0) return 1;
    return 0;
}

/* Whether key column p names the child (its id or revision through the line, or a property of its
 * item or revision). */
static int bom_key_names_child(int p)
{
    const char *pszCode = bom_key_code(p);
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) return 1;
    int iByName = 0;
    const char *pszAttr = bom_attr_for_field(gfdFieldData[p].szAttrName, &iByName);
    return !strncmp(pszAttr, "bl_item_", 8) || !strncmp(pszAttr, "bl_rev_", 7);
}

int NUV_UPL_BOMS_read_occurrence_key_quietly(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    bom_key_read_texts();
    int iRefused = 0;
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++)
        iRefused |= bom_key_read_one(gpiBomsUpdateFieldIds[k], 1, &s_akKeyRead[k]) != 0;
    return iRefused;
}

/* The text a BOM line shows for key column p (an I: or R: one through its item or revision), on
 * the heap; NULL when none is read. */
static char *bom_key_line_value(tag_t tBomLine, int p)
{
    NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    const char *pszCode = bom_key_code(p);
    char *pszValue = NULL;
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R"))
        nuv_upl_bom_get_occ_obj_value(tBomLine, pszCode, pfd->szAttrName, &pfd->iBomAttrID, &pszValue);
    else
        nuv_upl_bom_get_occ_value(tBomLine, pfd->szAttrName, &pfd->iBomAttrID, &pszValue);
    return pszValue;
}

/* A failed question asked only to compare: no error of the row (a later failure would show it). */
static int bom_quiet(int iResult)
{
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult;
}

/* The object that stores the property of key column p for a BOM line: its child item or revision
 * for an I: or R: column, its occurrence for a BL: column of an occurrence attribute; NULLTAG when
 * the line's own text is all there is (its ids, its find number). */
static tag_t bom_key_holder(tag_t tBomLine, int p)
{
    static int iItemAttr = 0, iRevAttr = 0;
    const char *pszCode = bom_key_code(p);
    const int iItem = !strcmp(pszCode, "I");
    tag_t tHolder = NULLTAG;
    if (iItem || !strcmp(pszCode, "R")) {
        int *piAttr = iItem ? &iItemAttr : &iRevAttr;
        if (*piAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute(iItem ? "bl_item" : "bl_revision", piAttr)) != 0)
            return NULLTAG;
        NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, *piAttr, &tHolder));
        return tHolder;
    }
    if (strcmp(pszCode, "BL") != 0 || bom_occ_attr_of(gfdFieldData[p].szAttrName, 0) == NULLTAG) return NULLTAG;
    if (iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccAttr));
    NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, iOccAttr, &tHolder));
    return tHolder;
}

/* Whether the value v of key column p, read as its write reads it (a number, the program's logical
 * words, a date in the DATE FORMAT), is the value of the typed property pszProp that tHolder
 * stores: 1 or 0, -1 when the property holds text (or its type or value cannot be read). */
static int bom_key_typed_holds(tag_t tHolder, const char *pszProp, const char *v)
{
    int iType = 0, iResult = 0, iValue = 0, iHeld = 0;
    char *pszTypeName = NULL;
    iResult = bom_quiet(ENT_ask_value_type(tHolder, pszProp, &iType, &pszTypeName));
    NUV_FREE(pszTypeName);
    if (iResult != 0) return -1;
    double dValue = 0.0, dHeld = 0.0;
    logical lHeld = false;
    date_t dtValue, dtHeld;
    switch (iType) {
    case ENT_int_type:
        if (NUV_STR_to_int(v, &iValue) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_int(tHolder, pszProp, &iHeld));
        return iResult == 0 ? iValue == iHeld : -1;
    case ENT_double_type:
    case ENT_float_type:
        if (NUV_STR_to_double(v, &dValue) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_double(tHolder, pszProp, &dHeld));
        return iResult == 0 ? dValue == dHeld : -1;
    case ENT_logical_type:
        if (NUV_STR_to_logical(v, &iValue) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_logical(tHolder, pszProp, &lHeld));
        return iResult == 0 ? (iValue != 0) == (lHeld != 0) : -1;
    case ENT_date_type:
        memset(&dtValue, 0, sizeof dtValue);
        memset(&dtHeld, 0, sizeof dtHeld);
        if (bom_quiet(NUV_date_read(v, gpszDateInFormat != NULL ? gpszDateInFormat : "", &dtValue)) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_date(tHolder, pszProp, &dtHeld));
        return iResult == 0 ? NUV_date_compare(&dtValue, &dtHeld) == 0 : -1;
    default:
        return -1;
    }
}

/* The line's value of key column p as its write writes it (read by the property setter's own
 * reader: a supplied value, the case modifier, a .DATE value), on the heap. */
static char *bom_key_written_text(int p)
{
    return NUV_UPL_field_value_as_read(p, NULL, NULL);
}

/* What a BOM line holds for key column p, as the line would write it (a date of the child or the
 * occurrence in the DATE FORMAT), on the heap; NULL when none is read. */
static char *bom_key_held_text(tag_t tBomLine, int p)
{
    const tag_t tHolder = bom_key_holder(tBomLine, p);
    const char *pszProp = gfdFieldData[p].szAttrName;
    int iType = 0;
    char *pszTypeName = NULL, *pszText = NULL;
    date_t dHeld;
    memset(&dHeld, 0, sizeof dHeld);
    const char *pszFormat = gpszDateInFormat != NULL ? gpszDateInFormat : "";
    const int iDate = tHolder != NULLTAG &&
                      bom_quiet(ENT_ask_value_type(tHolder, pszProp, &iType, &pszTypeName)) == 0 &&
                      iType == ENT_date_type && bom_quiet(ENT_ask_value_date(tHolder, pszProp, &dHeld)) == 0 &&
                      bom_quiet(CAL_date_to_string(dHeld, pszFormat, &pszText)) == 0;
    NUV_FREE(pszTypeName);
    if (iDate) return pszText;
    NUV_FREE(pszText);
    return bom_key_line_value(tBomLine, p);
}

/* Whether a BOM line holds the text value of key column p, pszRead as its write reads it (after the
 * column's case modifier): "*" and "NULL" as the search reads them, a typed property by its value
 * as the write reads it, any other by that text. */
static logical bom_key_text_holds(tag_t tBomLine, int p, const char *pszRead)
{
    char *pszValue = bom_key_line_value(tBomLine, p);
    logical lMatch = NUV_UPL_BOMS_value_matches(pszRead, pszValue);
    if (!lMatch && strcmp(pszRead, "*") != 0 && strcmp(pszRead, "NULL") != 0 && pszRead[0] != '\0') {
        const tag_t tHolder = bom_key_holder(tBomLine, p);
        const int iTyped =
            tHolder != NULLTAG ? bom_key_typed_holds(tHolder, gfdFieldData[p].szAttrName, gaszFields[p]) : -1;
        if (iTyped >= 0) lMatch = iTyped == 1;
    }
    NUV_FREE(pszValue);
    return lMatch;
}

/* Whether a BOM line matches key column p read as pk, its text as pszRead. */
static logical bom_key_field_matches(tag_t tBomLine, int p, const bom_key_read_t *pk, const char *pszRead)
{
    NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    if (pk->iKind != BOM_KEY_TEXT) {
        int iByName = 0;
        if (pfd->iBomAttrID == 0) pfd->iBomAttrID = bom_look_up_field_attr(pfd->szAttrName, &iByName);
        return bom_key_read_matches(tBomLine, pfd->iBomAttrID, pk);
    }
    return bom_key_text_holds(tBomLine, p, pszRead);
}

logical nuv_upl_bom_check_occ_by_fields(tag_t tBomLine, int iFieldCount, const int *piFieldPositions)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_check_occ_by_fields");
    if (iFieldCount < 0) return false;
    for (int i = 0; i < iFieldCount && i < NUV_UPL_MAX_FIELDS; i++)
        if (!bom_key_field_matches(tBomLine, piFieldPositions[i], &s_akKeyRead[i], NUV_UPL_BOMS_key_text(i)))
            return false;
    return true;
}

/* Whether a BOM line shows the text pszValue for the BOM-line attribute pszAttr (*piAttr caches
 * its id). */
static logical bom_line_shows(tag_t tBomLine, const char *pszAttr, int *piAttr, const char *pszValue)
{
    if (*piAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute(pszAttr, piAttr)) != 0) return false;
    char *pszHeld = NULL;
    const logical lShows = NUV_GET_bom_line_attribute(tBomLine, *piAttr, &pszHeld) == 0 &&
                           strcmp(pszHeld != NULL ? pszHeld : "", pszValue) == 0;
    NUV_FREE(pszHeld);
    return lShows;
}

/* ---- the occurrence a substitute line put in ----------------------------------------------------
 * A substitute line whose child its first run replaced finds, on a later run, the occurrence that
 * holds its substitute child and every value the line writes there: the key's other columns (but
 * those a .BOM_OCC_NEW column renews) and the occurrence's values the line gives (Qty, SeqNo,
 * OccType, AbsOccID, the ON: notes, a BL: column of the occurrence), each read as its own write
 * reads it. An occurrence of the substitute item the line did not make (another value in any of
 * them) is not the line's and keeps its own. All of it is read once a line, before the candidates
 * are asked. */

/* How a value the line writes is compared with an occurrence: by the key's reader (the quantity, a
 * BL: column), as the text the line shows (the find number, the absolute occurrence id), as the
 * note of its type, or as the name of the occurrence type. */
enum { BOM_SUBST_KEY_READ, BOM_SUBST_LINE_TEXT, BOM_SUBST_NOTE, BOM_SUBST_OCC_TYPE };

typedef struct bom_subst_value_s {
    int iHow;          /* BOM_SUBST_... */
    int p;             /* the column */
    int iAttr;         /* the BOM-line attribute of a text the line shows (0 until looked up) */
    const char *pszAttr;
    tag_t tNoteType;   /* the note type of a note column */
    bom_key_read_t kr; /* the value as the key's reader reads it */
    char *pszText;     /* what the write writes: the text, the type's name; "" for none */
} bom_subst_value_t;

static char *s_pszSubstItem = NULL, *s_pszSubstRev = NULL;
static int s_iSubstWritten = 0;
static bom_subst_value_t s_asSubstWritten[NUV_UPL_MAX_FIELDS];
static char s_acKeyRenewed[NUV_UPL_MAX_FIELDS];

static void bom_subst_values_free(void)
{
    for (int i = 0; i < s_iSubstWritten; i++) NUV_FREE(s_asSubstWritten[i].pszText);
    s_iSubstWritten = 0;
}

/* Whether column p is one the key's reader reads as the write reads it: the quantity, or a plain
 * value of an attribute of the occurrence (a BL: column naming an object, or one the BOM line does
 * not know, is left to its write). */
static int bom_subst_key_read(int p)
{
    if (p == fld_pos.Qty) return 1;
    const NUV_UPL_colon_field_t *pcf = gfdFieldData[p].patColonField;
    const NUV_UPL_field_props_t *pfp = gfdFieldData[p].pfpFieldProps;
    if (pcf == NULL || strcmp(pcf->obj_type_code, "BL") != 0) return 0;
    if (pfp != NULL && (pfp->iFindField || pfp->iTagField || pfp->iByValField)) return 0;
    const char *pszAttr = gfdFieldData[p].szAttrName;
    if (strcmp(pszAttr, "bl_quantity") != 0 && strcmp(pszAttr, "bl_sequence_no") != 0 &&
        bom_occ_attr_of(pszAttr, 0) == NULLTAG)
        return 0;
    int iAttr = 0;
    return bom_quiet(TREE_line_look_up_attribute(pszAttr, &iAttr)) == 0 && iAttr != 0;
}

/* The note type of an ON: column, NULLTAG for any other column. */
static tag_t bom_subst_note_type(int p)
{
    for (int i = 0; i < giOccNotesAttCount; i++)
        if (gaOccNotesAtt[i].pos == p) return gaOccNotesAtt[i].attr_tag;
    return NULLTAG;
}

/* The occurrence type's name the OccType value v sets ("" for "NULL", which clears it); 1 when the
 * write finds no type of that name (it refuses the value). */
static int bom_subst_occ_type_name(const char *v, char **ppszName)
{
    *ppszName = NULL;
    if (!strcmp(v, "NULL")) {
        *ppszName = NUV_STR_dup("");
        return 0;
    }
    tag_t tType = NULLTAG;
    if (bom_quiet(ASSY_find_occurrence_type(v, &tType)) != 0 || tType == NULLTAG) return 1;
    return bom_quiet(ASSY_ask_occurrence_type_name(tType, ppszName)) != 0 || *ppszName == NULL;
}

/* Reads what column p (a value given, not of the key) writes on the occurrence into *ps, each by
 * its write's reader: the find number and the absolute occurrence id as their texts ("NULL" clears
 * the find number, the id takes it as it is), a note by its text ("NULL" deletes it), the occurrence
 * type by the name the platform gives the value. 0 when the column writes nothing compared here or
 * a value its write refuses (the line's own write then refuses it). */
static int bom_subst_value_read(int p, bom_subst_value_t *ps)
{
    const char *v = gaszFields[p];
    memset(ps, 0, sizeof *ps);
    ps->p = p;
    if (p == fld_pos.SeqNo || p == fld_pos.AbsOccID) {
        if (p == fld_pos.SeqNo && giBomAutoSetFindNo) return 0;
        ps->iHow = BOM_SUBST_LINE_TEXT;
        ps->pszAttr = p == fld_pos.SeqNo ? "bl_sequence_no" : "bl_abs_occ_id";
        ps->pszText = NUV_STR_dup(p == fld_pos.SeqNo && !strcmp(v, "NULL") ? "" : v);
        return 1;
    }
    if (p == fld_pos.OccType) {
        ps->iHow = BOM_SUBST_OCC_TYPE;
        if (bom_subst_occ_type_name(v, &ps->pszText) == 0) return 1;
        NUV_FREE(ps->pszText);
        return 0;
    }
    if ((ps->tNoteType = bom_subst_note_type(p)) != NULLTAG) {
        ps->iHow = BOM_SUBST_NOTE;
        ps->pszText = NUV_STR_dup(!strcmp(v, "NULL") ? "" : v);
        return 1;
    }
    if (!bom_subst_key_read(p) || bom_key_read_one(p, 1, &ps->kr) != 0) return 0;
    /* "*" the write takes as the text it is; of a number, a logical or the quantity it is refused */
    if (ps->kr.iKind == BOM_KEY_ANY) return 0;
    ps->iHow = BOM_SUBST_KEY_READ;
    ps->pszText = NUV_UPL_field_value_as_read(p, NULL, NULL);
    return 1;
}

/* The occurrence of a BOM line, NULLTAG when none is read. */
static tag_t bom_line_occ(tag_t tBomLine)
{
    tag_t tOcc = NULLTAG;
    if (iOccAttr == 0 && bom_quiet(TREE_line_look_up_attribute("bl_occurrence", &iOccAttr)) != 0) return NULLTAG;
    if (bom_quiet(TREE_line_ask_attribute_tag(tBomLine, iOccAttr, &tOcc)) != 0) return NULLTAG;
    return tOcc;
}

/* Whether an occurrence holds the text pszText as its note of the type tNoteType ("" for none). */
static logical bom_occ_note_holds(tag_t tOcc, tag_t tNoteType, const char *pszText)
{
    int iTypes = 0, iTexts = 0;
    tag_t *ptTypes = NULL;
    char **ppszTexts = NULL;
    if (tOcc == NULLTAG || bom_quiet(ENT_ask_value_tags(tOcc, "note_types", &iTypes, &ptTypes)) != 0) return false;
    if (bom_quiet(ENT_ask_value_strings(tOcc, "note_texts", &iTexts, &ppszTexts)) != 0) iTexts = -1;
    int i = 0;
    while (i < iTypes && ptTypes[i] != tNoteType) i++;
    const char *pszHeld = i < iTypes && i < iTexts && ppszTexts[i] != NULL ? ppszTexts[i] : "";
    const logical lHolds = iTexts >= 0 && strcmp(pszHeld, pszText) == 0;
    for (int k = 0; k < iTexts; k++) NUV_FREE(ppszTexts[k]);
    NUV_FREE(ppszTexts);
    NUV_FREE(ptTypes);
    return lHolds;
}

/* Whether an occurrence is of the occurrence type named pszName ("" for none). */
static logical bom_occ_type_holds(tag_t tOcc, const char *pszName)
{
    tag_t tType = NULLTAG;
    if (tOcc == NULLTAG || bom_quiet(ENT_ask_value_tag(tOcc, "occ_type", &tType)) != 0) return false;
    if (tType == NULLTAG) return pszName[0] == '\0';
    char *pszHeld = NULL;
    const logical lHolds =
        bom_quiet(ASSY_ask_occurrence_type_name(tType, &pszHeld)) == 0 && pszHeld != NULL && !strcmp(pszHeld, pszName);
    NUV_FREE(pszHeld);
    return lHolds;
}

/* Whether a BOM line's occurrence holds the value *ps the line writes. */
static logical bom_subst_value_held(tag_t tBomLine, bom_subst_value_t *ps)
{
    switch (ps->iHow) {
    case BOM_SUBST_LINE_TEXT: return bom_line_shows(tBomLine, ps->pszAttr, &ps->iAttr, ps->pszText);
    case BOM_SUBST_NOTE: return bom_occ_note_holds(bom_line_occ(tBomLine), ps->tNoteType, ps->pszText);
    case BOM_SUBST_OCC_TYPE: return bom_occ_type_holds(bom_line_occ(tBomLine), ps->pszText);
    default: break;
    }
    if (ps->kr.iKind == BOM_KEY_TEXT && !strcmp(ps->pszText, "*")) {
        /* written as it is: the search's "any value" it is not */
        char *pszHeld = bom_key_line_value(tBomLine, ps->p);
        const logical lHolds = pszHeld != NULL && !strcmp(pszHeld, "*");
        NUV_FREE(pszHeld);
        return lHolds;
    }
    return bom_key_field_matches(tBomLine, ps->p, &ps->kr, ps->pszText);
}

void NUV_UPL_BOMS_read_substitute_values(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    NUV_FREE(s_pszSubstItem);
    NUV_FREE(s_pszSubstRev);
    s_pszSubstItem = NUV_UPL_field_value_as_read(fld_pos.SubstChildID, NULL, NULL);
    if (s_pszSubstItem[0] == '\0') {
        NUV_FREE(s_pszSubstItem);
        s_pszSubstItem = NUV_UPL_field_value_as_read(fld_pos.ChildID, NULL, NULL);
    }
    s_pszSubstRev = NUV_UPL_field_value_as_read(fld_pos.SubstChildRev, NULL, NULL);
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++)
        s_acKeyRenewed[k] = (char)NUV_UPL_bom_occ_key_renewed(gpiBomsUpdateFieldIds[k]);
    bom_subst_values_free();
    for (int p = 1; p <= giMaxFields && p < NUV_UPL_MAX_FIELDS && s_iSubstWritten < NUV_UPL_MAX_FIELDS; p++) {
        /* the key's columns are asked as the key reads them, below */
        if (gaszFields[p][0] == '\0' || NUV_UPL_bom_is_occ_key(p)) continue;
        if (bom_subst_value_read(p, &s_asSubstWritten[s_iSubstWritten])) s_iSubstWritten++;
    }
}

const char *NUV_UPL_BOMS_substitute_item_text(void)
{
    return s_pszSubstItem != NULL ? s_pszSubstItem : "";
}

logical NUV_UPL_BOMS_substituted_occ_matches(tag_t tBomLine)
{
    static int iItemIdAttr = 0, iRevIdAttr = 0;
    const char *pszItem = NUV_UPL_BOMS_substitute_item_text();
    const char *pszRev = s_pszSubstRev != NULL ? s_pszSubstRev : "";
    if (!bom_line_shows(tBomLine, "bl_item_item_id", &iItemIdAttr, pszItem)) return false;
    if (pszRev[0] != '\0' && !bom_line_shows(tBomLine, "bl_rev_item_revision_id", &iRevIdAttr, pszRev)) return false;
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++) {
        const int q = gpiBomsUpdateFieldIds[k];
        if (bom_key_names_child(q) || s_acKeyRenewed[k]) continue;
        if (!bom_key_field_matches(tBomLine, q, &s_akKeyRead[k], NUV_UPL_BOMS_key_text(k))) return false;
    }
    for (int i = 0; i < s_iSubstWritten; i++)
        if (!bom_subst_value_held(tBomLine, &s_asSubstWritten[i])) return false;
    return true;
}

logical NUV_UPL_BOMS_occ_key_holds(tag_t tBomLine, int p)
{
    /* a property the BOM line does not know holds nothing: its write says so on the row (only the
       keys of the update modes are looked up, and an unknown one ends the run, before any line);
       an I: or R: property is the child's, read through the line's item or revision */
    int iByName = 0, iAttr = 0;
    const char *pszAttr = bom_attr_for_field(gfdFieldData[p].szAttrName, &iByName);
    const char *pszCode = bom_key_code(p);
    if (gfdFieldData[p].iBomAttrID == 0 && strcmp(pszCode, "I") != 0 && strcmp(pszCode, "R") != 0) {
        const int iResult = TREE_line_look_up_attribute(pszAttr, &iAttr);
        if (iResult != 0) {
            FAULT_clear_last_error(iResult);
            return false;
        }
    }
    bom_key_read_t kr;
    if (bom_key_read_one(p, 1, &kr) != 0) return false;
    char *pszRead = bom_key_written_text(p);
    const logical lHolds = bom_key_field_matches(tBomLine, p, &kr, pszRead);
    NUV_FREE(pszRead);
    return lHolds;
}

static tag_t tLastTopBOMLine = NULLTAG;
static int iFindOccurrenceCount = 0;
static tag_t *ptFindOccurrenceTags = NULL;

int NUV_UPL_bom_find_bom_lines(tag_t tTopBOMLine, int *piFieldCount, char ***pppszFieldNames, int *piFieldPositions,
                               int *piBomAttrIds, int *piLineCount, tag_t **pptLines)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_find_bom_lines");
    if (tTopBOMLine != tLastTopBOMLine || tLastTopBOMLine == NULLTAG) {
        NUV_FREE(ptFindOccurrenceTags);
        iFindOccurrenceCount = 0;
        const int iResult =
            NUV_HDK_CALL(TREE_line_ask_child_lines(tTopBOMLine, &iFindOccurrenceCount, &ptFindOccurrenceTags));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "TREE_line_ask_child_lines failed!", __FILE__, __LINE__);
            return iResult;
        }
        tLastTopBOMLine = tTopBOMLine;
    }
    *piLineCount = 0;
    *pptLines = NULL;
    for (int i = 0; i < iFindOccurrenceCount; i++) {
        if (!nuv_upl_bom_check_occ(ptFindOccurrenceTags[i], piFieldCount, pppszFieldNames, piFieldPositions,
                                   piBomAttrIds))
            continue;
        tag_t *ptGrown = (tag_t *)NUV_HEAP_realloc(*pptLines, (size_t)(*piLineCount + 1) * sizeof(tag_t));
        if (ptGrown == NULL) break;
        *pptLines = ptGrown;
        (*pptLines)[(*piLineCount)++] = ptFindOccurrenceTags[i];
    }
    return 0;
}

/* Resolves, before any line changes anything, every BOM-line name the configuration and the header
 * give: an unknown one ends the run. */
int giBomsUpdateFieldCount = -1;
int *gpiBomsUpdateFieldIds = NULL;

void NUV_UPL_BOMS_build_occurrence_key(void)
{
    if (giBomsUpdateFieldCount >= 0) return;
    giBomsUpdateFieldCount = 0;
    if (NUV_UPL_BOMS_is_set(gpszBomUpdateIDFields))
        NUV_UPL_find_fields(NULL, gpszBomUpdateIDFields, NULL, &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
    NUV_UPL_find_fields(NULL, NULL, "BOM_OCC_KEY", &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
    if (giBomsUpdateFieldCount == 0)
        NUV_UPL_find_fields(NULL, "ChildID", NULL, &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
    /* No column of that name (the manufacturing mode points the ChildID key field at OpID): the key
     * is the column the ChildID key field reads, or an empty key would match every line. */
    if (giBomsUpdateFieldCount == 0 && fld_pos.ChildID > 0)
        NUV_UPL_FLD_add_field_to_list(fld_pos.ChildID, &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
}

void NUV_UPL_BOMS_resolve_names(void)
{
    int iByName = 0;
    if (NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteAttr) && NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteValue))
        bom_look_up_field_attr(gpszBomUpdatePreDeleteAttr, &iByName);
    if (geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES || geBomUpdateMode == NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES) {
        NUV_UPL_BOMS_build_occurrence_key();
        for (int i = 0; i < giBomsUpdateFieldCount; i++) {
            const int p = gpiBomsUpdateFieldIds[i];
            const char *pszCode = bom_key_code(p);
            if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) continue;
            if (pszCode[0] != '\0' && strcmp(pszCode, "BL") != 0)
                NUV_UPL_BOMS_fatal_property("\n** ERROR: Could not find BOM property [%s] **\n\n",
                                            gfdFieldData[p].szFullFieldText);
            if (gfdFieldData[p].iBomAttrID == 0) {
                const int iAttr = bom_look_up_field_attr(gfdFieldData[p].szAttrName, &iByName);
                /* a match by item name keeps its first look-up, which notes the name on the row */
                if (!iByName) gfdFieldData[p].iBomAttrID = iAttr;
            }
        }
    }
    for (int i = 0; i < giPredUpdateFieldCount; i++) {
        bom_look_up_field_attr(gpszPredUpdateFields[i], &iByName);
    }
}

/* ================================================================================================
 * The whole key of a line asked of the occurrence it made or holds
 * ================================================================================================ */

/* The window in which an occurrence made without the main window is asked for its line: opened on
 * the parent once, kept while the parent's lines run and brought in line with each change of its
 * view revision, so that a line costs neither a new window nor a line made for every child.
 * Closed with the parent, with a line that is undone, and at the end of the run. */
static tag_t s_tAskWindow = NULLTAG, s_tAskTop = NULLTAG, s_tAskBvr = NULLTAG;

void NUV_UPL_BOMS_ask_window_close(void)
{
    if (s_tAskWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(s_tAskWindow));
    s_tAskWindow = s_tAskTop = s_tAskBvr = NULLTAG;
}

/* The line of the occurrence tOcc the line has just added or updated: in the main window (whose
 * save may have reopened it), else in the parent's asking window. */
static tag_t bom_new_occ_line(NUV_UPL_item_data_t *pidParent, tag_t tOcc)
{
    if (gtBomsWindow != NULLTAG) return NUV_UPL_BOMS_line_of_occ(gtBomsParentLine, tOcc);
    if (s_tAskWindow != NULLTAG && s_tAskBvr != pidParent->BvrTag) NUV_UPL_BOMS_ask_window_close();
    const int iRetcode = retcode;
    if (s_tAskWindow == NULLTAG) {
        const tag_t tParentLine = pidParent->tBomLineOccTag;
        if (nuv_upl_bom_create_window(pidParent, &s_tAskWindow) == 0 && s_tAskWindow != NULLTAG) {
            s_tAskTop = pidParent->tBomLineOccTag;
            s_tAskBvr = pidParent->BvrTag;
        } else {
            s_tAskWindow = NULLTAG;
        }
        pidParent->tBomLineOccTag = tParentLine;
    } else {
        /* read again: its listing then holds the occurrences as tags, the newest last, and only the
           line asked for becomes a line of its own */
        NUV_HDK_CALL(TREE_refresh_window(s_tAskWindow));
    }
    retcode = iRetcode;
    return s_tAskWindow != NULLTAG ? NUV_UPL_BOMS_line_of_occ(s_tAskTop, tOcc) : NULLTAG;
}

/* Whether tLine is the line of the occurrence tOcc (a line handed on from an earlier line, or one of a
 * window since closed, is not). */
static int bom_line_holds_occ(tag_t tLine, tag_t tOcc)
{
    if (iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccAttr));
    tag_t t = NULLTAG;
    const int iResult = TREE_line_ask_attribute_tag(tLine, iOccAttr, &t);
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult == 0 && t == tOcc;
}

/* The value the occurrence holds for key column p as the line wrote it: the text of the line's other
 * column that gave it (a Qty of 7 beside a key of the quantity: "7"), read as the key's write reads
 * it; NULL when no column of the line gave it or the property holds text. */
static const char *bom_held_as_written(tag_t tLine, int p)
{
    const char *pszCode = bom_key_code(p);
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) return NULL;
    const char *pszAttr = NULL;
    const int iAttr = bom_field_attr(gfdFieldData[p].szAttrName, &gfdFieldData[p].iBomAttrID, &pszAttr);
    for (int q = 1; q <= giMaxFields && q < NUV_UPL_MAX_FIELDS; q++) {
        const char *v = gaszFields[q];
        if (q == p || v[0] == '\0' || !strcmp(v, "*") || !strcmp(v, "NULL") || NUV_UPL_bom_is_occ_key(q)) continue;
        bom_key_read_t kr;
        if (bom_key_read_value(q, pszAttr, iAttr, 1, &kr) != 0) continue;
        if ((kr.iKind == BOM_KEY_NUMBER || kr.iKind == BOM_KEY_LOGICAL) && bom_key_read_matches(tLine, iAttr, &kr))
            return v;
    }
    return NULL;
}

int NUV_UPL_BOMS_whole_key_refused(NUV_UPL_item_data_t *pidParent, tag_t tOcc, tag_t tOccLine, int eChange)
{
    NUV_UPL_BOMS_build_occurrence_key();
    tag_t tLine = tOccLine != NULLTAG && bom_line_holds_occ(tOccLine, tOcc) ? tOccLine : NULLTAG;
    int p = 0;
    for (int k = 0; k < giBomsUpdateFieldCount && p == 0; k++) {
        const int q = gpiBomsUpdateFieldIds[k];
        if (!NUV_UPL_bom_is_occ_key(q)) continue;
        if (eChange == NUV_UPL_BOMS_OCC_SUBSTITUTED && bom_key_names_child(q)) continue;
        if (eChange != NUV_UPL_BOMS_OCC_ADDED && NUV_UPL_bom_occ_key_renewed(q)) continue;
        if (tLine == NULLTAG) tLine = bom_new_occ_line(pidParent, tOcc);
        if (tLine == NULLTAG || !NUV_UPL_BOMS_occ_key_holds(tLine, q)) p = q;
    }
    char *pszHeld = p != 0 && tLine != NULLTAG ? bom_key_held_text(tLine, p) : NULL;
    if (p == 0) return 0;
    const char *pszHeldAsWritten = pszHeld != NULL ? bom_held_as_written(tLine, p) : NULL;
    const int iUpdated = eChange != NUV_UPL_BOMS_OCC_ADDED;
    if (!strcmp(gaszFields[p], "*") && !iUpdated) {
        NUV_STR_format(gszMsg, "Key column '%.64s' holds \"*\", which matches no occurrence, and gives a new one no "
                       "value: none is added!", gaszFieldNames[p]);
    } else {
        char *pszKey = bom_key_written_text(p);
        NUV_STR_format(gszMsg, "Key column '%.64s' holds \"%.64s\", which would not find the occurrence %s (it "
                       "holds \"%.64s\"): %s!", gaszFieldNames[p], pszKey, iUpdated ? "updated" : "added",
                       pszHeldAsWritten != NULL ? pszHeldAsWritten : pszHeld != NULL ? pszHeld : "",
                       iUpdated ? "it is not updated" : "none is added");
        NUV_FREE(pszKey);
    }
    NUV_FREE(pszHeld);
    NUV_UPL_store_refusal(gszMsg);
    return 1;
}

/* ================================================================================================
 * Run state
 * ================================================================================================ */

void NUV_UPL_BOMS_keys_reset(void)
{
    NUV_UPL_BOMS_ask_window_close();
    tLastTopBOMLine = NULLTAG;
    NUV_FREE(ptFindOccurrenceTags);
    iFindOccurrenceCount = 0;
    for (int k = 0; k < NUV_UPL_MAX_FIELDS; k++) NUV_FREE(s_apszKeyText[k]);
    bom_subst_values_free();
    NUV_FREE(s_pszSubstItem);
    NUV_FREE(s_pszSubstRev);
}
