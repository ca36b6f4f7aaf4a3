/*
 * nuv_lib_get_data.cpp
 *
 * Object values read as text: class names, properties, BOM line attributes, form fields and the
 * expansion of "%prop%" texts; object data records; general object data with access data.
 */
#include "nuv_lib_get_data.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_hdk_wrappers.h"
#include "nuv_heap_strings.h"
#include "nuv_lib_check_object.h"
#include "nuv_lib_strings.h"
#include "nuv_lib_strings_hdk.h"
#include "nuv_trace.h"

// Turns what the platform holds about an object into heap texts or filled records.
// NUV_GET_expand_prop_string passes each name in a text to NUV_GET_dot_property, which picks an
// object from an object data record and hands over to the form, BOM line or property read.
// NUV_GET_object_data prepares such a record by working out tags from one another.
// NUV_GET_general_object_data fills a different record, with access data, for one object. Returned
// texts belong to the caller and can be NULL. Several functions return retcode, which holds the
// code of a wrapped platform call.
__attribute__((used)) static const char s_szWhat[] =
    "@(#) NUV LIB Get Data Functions     - Version [2.8.0], " __DATE__ " " __TIME__;

/* Platform code of a property that the object does not have. */
#define NUV_GET_NO_SUCH_PROPERTY 38015
/* Instance state of an instance that is not loaded. */
#define NUV_GET_STATE_NOT_LOADED 7001
/* Code of a refused privilege. */
#define NUV_GET_NO_ACCESS 515001
/* Platform code left by a read of a write-protected instance. */
#define NUV_GET_WRITE_PROTECTED 51003

// Frees the strings before the array, since they can only be reached through it. With a count of 0
// the loop is skipped and the array itself is still released. The count is passed by address so
// that the caller's own variable goes back to 0.
static void free_string_array(int *piCount, char ***pppsz)
{
    for (int i = 0; i < *piCount; i++) NUV_FREE((*pppsz)[i]);
    NUV_FREE(*pppsz);
    *piCount = 0;
}

/* ==== property reads ========================================================================= */

void NUV_GET_initialise_object_data(NUV_GET_object_data_t *pRecord)
{
    // NULLTAG is what NUV_GET_object_data reads as not known yet. A record reset here can be given
    // one tag, say tItemTag, and then be completed by a call with NULLTAG as the object.
    pRecord->tItemTag = pRecord->tRevTag = pRecord->tItemMasterTag = pRecord->tRevMasterTag = NULLTAG;
    pRecord->tBvTag = pRecord->tBvrTag = pRecord->tBomLineTag = NULLTAG;
    pRecord->szItemID[0] = pRecord->szRevID[0] = pRecord->szItemType[0] = '\0';
}

// Keeps one cached answer. Asking again for the same object makes no platform call, and another
// object of the same class needs only the class lookup. The caller gets a string of its own each
// time, or NULL when a lookup fails, and a failure leaves the cached entry as it was.
void NUV_GET_object_class(tag_t tObject, char **ppszClass)
{
    NUV_TRACE_SCOPE("NUV_GET_object_class");
    /* One entry: the last object, its class and the class's name. */
    static tag_t s_tLastObject = NULLTAG;
    static tag_t s_tLastClass = NULLTAG;
    static char *s_pszLastName = NULL;

    *ppszClass = NULL;
    if (tObject != NULLTAG && tObject == s_tLastObject && s_pszLastName != NULL) {
        *ppszClass = NUV_STR_dup(s_pszLastName);
        return;
    }
    tag_t tClass = NULLTAG;
    if (NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass)) != 0) return;
    if (tClass == s_tLastClass && s_pszLastName != NULL) {
        *ppszClass = NUV_STR_dup(s_pszLastName);
        // The class and its name stay as they are; noting the object lets the next question about
        // it end at the first test.
        s_tLastObject = tObject;
        return;
    }
    char *pszName = NULL;
    if (NUV_HDK_CALL(RUX_name_of_class(tClass, &pszName)) != 0) {
        NUV_FREE(pszName);
        return;
    }
    *ppszClass = pszName;
    // pszName now belongs to the caller, who will free it, so the cache stores a duplicate.
    // Sharing the pointer would leave the cache pointing at freed memory.
    NUV_FREE(s_pszLastName);
    s_pszLastName = NUV_STR_dup(pszName);
    s_tLastClass = tClass;
    s_tLastObject = tObject;
}

// Finds the attribute's number by its name and leaves the read to NUV_GET_bom_line_attribute. When
// the name cannot be resolved, the value stays NULL and the lookup's code is returned.
int NUV_GET_bom_line_property(tag_t tBomLine, const char *pszProperty, char **ppszValue)
{
    NUV_TRACE_SCOPE("NUV_GET_bom_line_property");
    *ppszValue = NULL;
    int iAttr = 0;
    if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszProperty, &iAttr)) != 0) return retcode;
    return NUV_GET_bom_line_attribute(tBomLine, iAttr, ppszValue);
}

// The attribute's mode selects the typed read, and the value comes back as text: a true logical
// gives "1", the int 42 gives "42" and the double 2.5 gives "2.500000". When a read fails the
// value stays NULL and the code is returned.
int NUV_GET_bom_line_attribute(tag_t tBomLine, int iAttr, char **ppszValue)
{
    NUV_TRACE_SCOPE("NUV_GET_bom_line_attribute");
    *ppszValue = NULL;
    int iMode = 0;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_mode(iAttr, &iMode)) != 0) return retcode;

    char szBuffer[256];
    switch (iMode) {
    case TREE_attr_mode_logical: {
        logical lValue = false;
        if (NUV_HDK_CALL(TREE_line_ask_attribute_logical(tBomLine, iAttr, &lValue)) != 0) return retcode;
        NUV_STR_format(szBuffer, "%d", lValue ? 1 : 0);
        *ppszValue = NUV_STR_dup(szBuffer);
        break;
    }
    case TREE_attr_mode_int: {
        int iValue = 0;
        if (NUV_HDK_CALL(TREE_line_ask_attribute_int(tBomLine, iAttr, &iValue)) != 0) return retcode;
        NUV_STR_format(szBuffer, "%d", iValue);
        *ppszValue = NUV_STR_dup(szBuffer);
        break;
    }
    case TREE_attr_mode_tag: {
        tag_t tValue = NULLTAG;
        char *pszUid = NULL;
        if (NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, iAttr, &tValue)) != 0) return retcode;
        if (NUV_HDK_CALL(RUX_tag_to_string(tValue, &pszUid)) != 0) {
            NUV_FREE(pszUid);
            return retcode;
        }
        // Going through the buffer lets the platform's string be freed here and turns a missing
        // one into an empty text.
        NUV_STR_copy(szBuffer, pszUid != NULL ? pszUid : "");
        NUV_FREE(pszUid);
        *ppszValue = NUV_STR_dup(szBuffer);
        break;
    }
    case TREE_attr_mode_double: {
        double dValue = 0.0;
        if (NUV_HDK_CALL(TREE_line_ask_attribute_double(tBomLine, iAttr, &dValue)) != 0) return retcode;
        /* Six decimals; a magnitude too large for the buffer is cut by snprintf, never overflows. */
        NUV_STR_format(szBuffer, "%lf", dValue);
        *ppszValue = NUV_STR_dup(szBuffer);
        break;
    }
    // Modes without a case of their own are read as strings. This string is handed on without a
    // copy, so it must not be freed here once the read has succeeded.
    default: {
        char *pszValue = NULL;
        if (NUV_HDK_CALL(TREE_line_ask_attribute_string(tBomLine, iAttr, &pszValue)) != 0) {
            NUV_FREE(pszValue);
            return retcode;
        }
        *ppszValue = pszValue;
        break;
    }
    }
    return retcode;
}

// Reads the displayed value when the name is a property of the form, otherwise the stored field.
// The buffer for a stored field starts empty, so a read that writes nothing gives an empty text
// and not NULL. The result is not preset here; NUV_GET_dot_property sets it to NULL before
// calling.
int NUV_GET_form_property(tag_t tForm, const char *pszProperty, char **ppszPropValue)
{
    NUV_TRACE_SCOPE("NUV_GET_form_property");
    tag_t tProp = NULLTAG;
    /* Not under the call check: a field that is no property of the form is read as a stored
     * field, and the lookup's failure is not an error. */
    retcode = FACET_ask_property_by_name(tForm, pszProperty, &tProp);
    if (retcode == 0) {
        NUV_HDK_CALL(FACET_UIF_ask_value(tProp, ppszPropValue));
        return retcode;
    }
    // The failed lookup is expected, so it is cleared. Otherwise code that asks for the last error
    // later, as NUV_GET_property_value_list does, could take it for its own.
    FAULT_clear_last_error(retcode);
    char szBuffer[NUV_GET_DESC_SIZE] = "";
    int iCount = 0;
    NUV_HDK_CALL(SHEET_ask_value(tForm, pszProperty, NUV_GET_DESC_SIZE, szBuffer, &iCount));
    szBuffer[NUV_GET_DESC_SIZE - 1] = '\0';
    *ppszPropValue = NUV_STR_dup(szBuffer);
    return retcode;
}

/* Copies a heap text into a new heap string and frees the platform's one. */
static char *take_text(char *pszText)
{
    char *pszCopy = NUV_STR_dup(pszText != NULL ? pszText : "");
    NUV_FREE(pszText);
    return pszCopy;
}

// Splits the spec at its first dot, or at its first colon when there is no dot, and chooses object
// and reader by the first letters of the prefix. With a record, "RM.weight" reads a field of
// tRevMasterTag, "R.weight" a property of tRevTag and "BL.weight" an attribute of tBomLineTag. The
// separator is overwritten in place, so pszSpec must be writable and ends at the prefix
// afterwards.
int NUV_GET_dot_property(NUV_GET_object_data_t *pRecord, tag_t *ptObject, char *pszSpec, char **ppszPropValue,
                         int *piIsDate)
{
    NUV_TRACE_SCOPE("NUV_GET_dot_property");
    enum { READ_PROPERTY, READ_FORM, READ_BOM_LINE } eRead = READ_PROPERTY;
    *ppszPropValue = NULL;

    char *pszSep = strchr(pszSpec, '.');
    if (pszSep == NULL) pszSep = strchr(pszSpec, ':');
    const char *pszPrefix = "";
    const char *pszName = pszSpec;
    if (pszSep != NULL) {
        *pszSep = '\0';
        pszPrefix = pszSpec;
        pszName = pszSep + 1;
    }

    tag_t tObject = NULLTAG;
    int iRevPrefix = 0, iItemPrefix = 0;
    if (pRecord != NULL) {
        // A name without a prefix is read from the item. The revision is used only when the record
        // has no item tag.
        if (pszSep == NULL) {
            tObject = pRecord->tItemTag != NULLTAG ? pRecord->tItemTag : pRecord->tRevTag;
        } else if (pszPrefix[0] == 'I') {
            if (pszPrefix[1] == 'M') {
                eRead = READ_FORM;
                tObject = pRecord->tItemMasterTag;
            } else {
                iItemPrefix = 1;
                tObject = pRecord->tItemTag;
            }
        } else if (pszPrefix[0] == 'R') {
            if (pszPrefix[1] == 'M') {
                eRead = READ_FORM;
                tObject = pRecord->tRevMasterTag;
            } else {
                iRevPrefix = 1;
                tObject = pRecord->tRevTag;
            }
        } else {
            eRead = READ_BOM_LINE;
            tObject = pRecord->tBomLineTag;
        }
    } else {
        // Without a record the caller's object is used whatever the prefix is; a prefix starting
        // with F only switches to the form reader.
        tObject = ptObject != NULL ? *ptObject : NULLTAG;
        if (pszSep != NULL && pszPrefix[0] == 'F') eRead = READ_FORM;
    }

    /* Pseudo properties. */
    if (strcmp(pszName, "is_latest") == 0) {
        // iRevPrefix is set only when there is a record, so this return also keeps the lines below
        // from using a NULL pRecord.
        if (!iRevPrefix || tObject == NULLTAG) {
            /* Without a revision there is nothing to call latest. */
            *ppszPropValue = NUV_STR_dup("");
            return 0;
        }
        // The item is stored in the record itself, so later names read from the same record find
        // it there.
        if (pRecord->tItemTag == NULLTAG) NUV_HDK_CALL(PART_ask_item_of_rev(tObject, &pRecord->tItemTag));
        tag_t tLatest = NULLTAG;
        NUV_HDK_CALL(PART_ask_latest_rev(pRecord->tItemTag, &tLatest));
        *ppszPropValue = NUV_STR_dup((tLatest != NULLTAG && tLatest == tObject) ? "Y" : "N");
        return 0;
    }
    if (strcmp(pszName, "latest_rev") == 0) {
        char szRevId[NUV_GET_ID_SIZE] = "";
        if (iItemPrefix) {
            tag_t tLatest = NULLTAG;
            if (NUV_HDK_CALL(PART_ask_latest_rev(pRecord->tItemTag, &tLatest)) == 0 && tLatest != NULLTAG)
                NUV_HDK_CALL(PART_ask_rev_id(tLatest, szRevId));
        }
        *ppszPropValue = NUV_STR_dup(szRevId);
        return 0;
    }
    // "tag", "type" and "class" are answered before the form and BOM line readers are reached.
    // "IM.type" therefore gives the object type of the master form, not the value of a field named
    // type.
    if (strcmp(pszName, "tag") == 0) {
        char *pszUid = NULL;
        NUV_HDK_CALL(RUX_tag_to_string(tObject, &pszUid));
        *ppszPropValue = take_text(pszUid);
        return 0;
    }
    if (strcmp(pszName, "type") == 0) {
        char szType[NUV_GET_ID_SIZE] = "";
        NUV_HDK_CALL(DSK_ask_object_type(tObject, szType));
        *ppszPropValue = NUV_STR_dup(szType);
        return 0;
    }
    if (strcmp(pszName, "class") == 0) {
        tag_t tClass = NULLTAG;
        char *pszClass = NULL;
        NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
        NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
        *ppszPropValue = take_text(pszClass);
        return 0;
    }

    if (eRead == READ_FORM) return NUV_GET_form_property(tObject, pszName, ppszPropValue);
    if (eRead == READ_BOM_LINE) return NUV_GET_bom_line_property(tObject, pszName, ppszPropValue);

    tag_t tProp = NULLTAG;
    // A failed lookup returns 0 and leaves the value NULL, so an unknown name adds nothing to an
    // expanded text.
    if (NUV_HDK_CALL(FACET_ask_property_by_name(tObject, pszName, &tProp)) != 0) return 0;
    NUV_HDK_CALL(ENT_UIF_ask_value(tObject, pszName, ppszPropValue));
    tag_t tDesc = NULLTAG;
    int iType = 0;
    char *pszTypeName = NULL;
    NUV_HDK_CALL(ENT_ask_descriptor(tObject, pszName, &tDesc));
    NUV_HDK_CALL(ENT_ask_value_type(tObject, pszName, &iType, &pszTypeName));
    NUV_FREE(pszTypeName);
    // The flag is only ever set to 1 here, so the caller must start it at 0. A caller that does
    // not need it passes NULL.
    if (iType == 2 && piIsDate != NULL) *piIsDate = 1;
    return retcode;
}

// Splitting at "%" leaves plain text at even positions and names at odd ones. "Part %I.item_id%
// new" gives "Part ", "I.item_id" and " new", and the middle piece is replaced by its value.
// NUV_GET_dot_property cuts the name in place, which changes the piece and not pszText.
int NUV_GET_expand_prop_string(NUV_GET_object_data_t *pRecord, const char *pszText, char **ppszResult)
{
    NUV_TRACE_SCOPE("NUV_GET_expand_prop_string");
    char *pszResult = NUV_STR_dup("");
    int iCount = 0;
    char **ppszPieces = NULL;
    NUV_split_string(pszText, "%", &iCount, &ppszPieces);

    for (int i = 0; i < iCount; i++) {
        char *pszValue = NULL;
        const char *pszAppend = NULL;
        if (i % 2 == 0) {
            pszAppend = ppszPieces[i];
        } else {
            char *pszToken = NUV_STR_trim(ppszPieces[i]);
            // A name that is blank after trimming stands for a percent sign, which is how a text
            // can contain one.
            if (pszToken[0] == '\0') {
                pszAppend = "%";
            } else {
                int iIsDate = 0;
                NUV_GET_dot_property(pRecord, NULL, pszToken, &pszValue, &iIsDate);
                pszAppend = pszValue;
            }
        }
        // The old result is freed only after the join has read it. pszAppend may point into
        // pszValue, so that one is freed after the join as well.
        if (pszAppend != NULL && pszAppend[0] != '\0') {
            char *pszJoined = NUV_STR_concat(pszResult, pszAppend);
            NUV_FREE(pszResult);
            pszResult = pszJoined;
        }
        NUV_FREE(pszValue);
    }
    free_string_array(&iCount, &ppszPieces);
    NUV_TRACE("Expanded [%s] to [%s]\n", pszText != NULL ? pszText : "", pszResult);
    *ppszResult = pszResult;
    return retcode;
}

/* ==== object data and object property ========================================================== */

void NUV_GET_master_form(tag_t tObject, tag_t *ptForm)
{
    NUV_TRACE_SCOPE("NUV_GET_master_form");
    *ptForm = NULLTAG;
    /* The platform links an item's master under "ORDA_master_form" and a revision's under
     * "ORDA_master_form_rev": the second is asked when the first gives none. */
    static const char *const apszRelations[] = {"ORDA_master_form", "ORDA_master_form_rev"};
    for (const char *pszRelation : apszRelations) {
        tag_t tRelType = NULLTAG;
        // A relation type that fails to resolve moves the search on to the next name instead of
        // ending it.
        if (NUV_HDK_CALL(LNK_find_relation_type(pszRelation, &tRelType)) != 0 || tRelType == NULLTAG) continue;
        int iCount = 0;
        tag_t *ptForms = NULL;
        if (NUV_HDK_CALL(LNK_list_secondary_objects_only(tObject, tRelType, &iCount, &ptForms)) == 0 && iCount > 0)
            *ptForm = ptForms[0];
        // The first form's tag has been copied by now, so the list can go whether or not it held
        // anything.
        NUV_FREE(ptForms);
        if (*ptForm != NULLTAG) return;
    }
}

// Works in two ways. With an object, the record is cleared and the object's class decides which
// tag it fills first. With NULLTAG, the record keeps what the caller put in and only the gaps are
// filled. The result is -1 for an object of another class and for a BOM view revision that has no
// owning revision.
int NUV_GET_object_data(tag_t tObject, const char *pszViewType, NUV_GET_object_data_t *idItemData)
{
    NUV_TRACE_SCOPE("NUV_GET_object_data");
    NUV_GET_object_data_t *pRec = idItemData;

    if (tObject != NULLTAG) {
        NUV_GET_initialise_object_data(pRec);
        tag_t tClass = NULLTAG;
        char *pszClass = NULL;
        if (NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass)) != 0 ||
            NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass)) != 0 || pszClass == NULL) {
            NUV_FREE(pszClass);
            NUV_TRACE_LEAVE_AS("NUV_GET_object_data (invalid object type)");
            return -1;
        }
        // The branches note their failure here instead of returning, so that the class name is
        // freed on every way out.
        int iResult = 0;
        if (NUV_CHECK_is_descended_from_class(pszClass, "ItemRevision")) {
            pRec->tRevTag = tObject;
        } else if (strstr(pszClass, "BOMViewRevision") != NULL) {
            // This test must come before the one for "BOMView". That text is also part of
            // "BOMViewRevision", so in the other order a view revision would be taken for a view.
            pRec->tBvrTag = tObject;
            int iCount = 0;
            tag_t *ptRevs = NULL;
            NUV_HDK_CALL(ASSY_list_owning_revs_of_bvr(tObject, &iCount, &ptRevs));
            if (iCount > 0) pRec->tRevTag = ptRevs[0];
            NUV_FREE(ptRevs);
            if (iCount == 0) {
                NUV_TRACE_LEAVE_AS("NUV_GET_object_data (No revs found for BVR)");
                iResult = -1;
            }
        } else if (strstr(pszClass, "BOMView") != NULL) {
            pRec->tBvTag = tObject;
            NUV_HDK_CALL(ASSY_ask_item_of_bom_view(tObject, &pRec->tItemTag));
        } else if (NUV_CHECK_is_descended_from_class(pszClass, "Item")) {
            pRec->tItemTag = tObject;
        } else {
            NUV_TRACE_LEAVE_AS("NUV_GET_object_data (invalid object type)");
            iResult = -1;
        }
        NUV_FREE(pszClass);
        if (iResult != 0) return iResult;
    }

    // The order matters. A known revision gives its item, and the latest revision is taken only
    // when none is known, so a caller's older revision is kept. The master forms follow because
    // they need both tags. A BOM view, for example, leads to its item, then to the latest
    // revision, then to the two forms.
    if (pRec->tItemTag == NULLTAG && pRec->tRevTag != NULLTAG)
        NUV_HDK_CALL(PART_ask_item_of_rev(pRec->tRevTag, &pRec->tItemTag));
    if (pRec->tRevTag == NULLTAG && pRec->tItemTag != NULLTAG)
        NUV_HDK_CALL(PART_ask_latest_rev(pRec->tItemTag, &pRec->tRevTag));
    if (pRec->tItemMasterTag == NULLTAG && pRec->tItemTag != NULLTAG)
        NUV_GET_master_form(pRec->tItemTag, &pRec->tItemMasterTag);
    if (pRec->tRevMasterTag == NULLTAG && pRec->tRevTag != NULLTAG)
        NUV_GET_master_form(pRec->tRevTag, &pRec->tRevMasterTag);

    // Searched only when the caller names a view type and no view revision is known yet. The whole
    // type name must match, case included, and the first match ends the search. Without a match
    // both tags stay as they were.
    if (pRec->tBvrTag == NULLTAG && pRec->tRevTag != NULLTAG && pszViewType != NULL) {
        int iCount = 0;
        tag_t *ptBvrs = NULL;
        NUV_HDK_CALL(PART_rev_list_bom_view_revs(pRec->tRevTag, &iCount, &ptBvrs));
        for (int i = 0; i < iCount; i++) {
            tag_t tView = NULLTAG, tViewType = NULLTAG;
            char *pszTypeName = NULL;
            if (NUV_HDK_CALL(ASSY_ask_bom_view_of_bvr(ptBvrs[i], &tView)) != 0 ||
                NUV_HDK_CALL(ASSY_ask_bom_view_type(tView, &tViewType)) != 0 ||
                NUV_HDK_CALL(ASSY_ask_view_type_name(tViewType, &pszTypeName)) != 0) {
                NUV_FREE(pszTypeName);
                continue;
            }
            const int iMatch = pszTypeName != NULL && strcmp(pszTypeName, pszViewType) == 0;
            NUV_FREE(pszTypeName);
            if (iMatch) {
                pRec->tBvTag = tView;
                pRec->tBvrTag = ptBvrs[i];
                break;
            }
        }
        NUV_FREE(ptBvrs);
    }
    // The search above sets both tags together. This step serves a record that had only the view
    // revision, as when tObject is one.
    if (pRec->tBvTag == NULLTAG && pRec->tBvrTag != NULLTAG)
        NUV_HDK_CALL(ASSY_ask_bom_view_of_bvr(pRec->tBvrTag, &pRec->tBvTag));
    if (pRec->tItemTag != NULLTAG) {
        NUV_HDK_CALL(PART_ask_id(pRec->tItemTag, pRec->szItemID));
        NUV_HDK_CALL(DSK_ask_object_type(pRec->tItemTag, pRec->szItemType));
    }
    if (pRec->tRevTag != NULLTAG) NUV_HDK_CALL(PART_ask_rev_id(pRec->tRevTag, pRec->szRevID));
    return retcode;
}

/* A stored form field as a new heap string; NULL without a field name. */
static char *read_form_field(tag_t tForm, const char *pszField)
{
    // A missing field name is an ordinary case: NUV_GET_object_property passes NULL for "IM" or
    // "IM.", and the answer is then NULL and not an empty text.
    if (pszField == NULL || pszField[0] == '\0') return NULL;
    char szField[NUV_GET_ID_SIZE];
    /* A field name longer than the platform's names cannot name a field: no value. */
    if (strlen(pszField) >= sizeof(szField)) {
        NUV_TRACE("Form field name too long: [%.40s...]\n", pszField);
        return NULL;
    }
    NUV_STR_copy(szField, pszField);
    // One byte more than the length given to the platform, so the closing zero set below never
    // replaces a character within that length.
    char szValue[NUV_GET_MAX_LINE_LEN + 1] = "";
    int iCount = 0;
    NUV_HDK_CALL(SHEET_ask_value(tForm, szField, NUV_GET_MAX_LINE_LEN, szValue, &iCount));
    szValue[NUV_GET_MAX_LINE_LEN] = '\0';
    return NUV_STR_dup(szValue);
}

// Plain names are read from the object itself. "ID", "Rev" and names with a dot may lead to its
// item, a revision or a master form instead. tRule matters only when a revision has to be chosen
// for an item. The value stays NULL when the prefix is unknown or no master form is found.
void NUV_GET_object_property(tag_t tObject, tag_t tRule, const char *pszProperty, char **ppszPropValue)
{
    NUV_TRACE_SCOPE("NUV_GET_object_property");
    *ppszPropValue = NULL;
    if (pszProperty == NULL) return;

    if (strchr(pszProperty, '.') == NULL && strcmp(pszProperty, "ID") != 0 && strcmp(pszProperty, "Rev") != 0) {
        if (strcmp(pszProperty, "Name") == 0) {
            char szName[NUV_GET_ID_SIZE] = "";
            NUV_HDK_CALL(DSK_ask_name(tObject, szName));
            *ppszPropValue = NUV_STR_dup(szName);
        } else if (strcmp(pszProperty, "Desc") == 0) {
            char szDesc[NUV_GET_DESC_SIZE] = "";
            NUV_HDK_CALL(DSK_ask_description(tObject, szDesc));
            szDesc[NUV_GET_DESC_SIZE - 1] = '\0';
            *ppszPropValue = NUV_STR_dup(szDesc);
        } else if (strcmp(pszProperty, "Owner") == 0) {
            tag_t tUser = NULLTAG, tGroup = NULLTAG;
            char *pszUser = NULL;
            NUV_HDK_CALL(RUX_ask_owner(tObject, &tUser, &tGroup));
            NUV_HDK_CALL(RUX_ask_user_id(tUser, &pszUser));
            *ppszPropValue = pszUser;
        } else {
            // "Group" is translated to the property owning_group; other names are looked up as
            // they stand.
            const char *pszName = strcmp(pszProperty, "Group") == 0 ? "owning_group" : pszProperty;
            tag_t tProp = NULLTAG;
            if (NUV_HDK_CALL(FACET_ask_property_by_name(tObject, pszName, &tProp)) == NUV_GET_NO_SUCH_PROPERTY) return;
            NUV_HDK_CALL(FACET_UIF_ask_value(tProp, ppszPropValue));
        }
        return;
    }

    /* prefix.field: leading dots skipped, the prefix runs to the next dot. */
    const char *p = pszProperty;
    while (*p == '.') p++;
    // For "..IM.weight" the prefix is "IM" and the field "weight". "ID" has no dot, so the whole
    // text becomes the prefix and pszField stays NULL. Only the first dot after the prefix splits,
    // so "IM.a.b" asks for the field "a.b".
    const char *pszDot = strchr(p, '.');
    char szPrefix[NUV_GET_ID_SIZE] = "";
    const char *pszField = NULL;
    if (pszDot != NULL) {
        NUV_STR_format(szPrefix, "%.*s", (int)(pszDot - p), p);
        if (pszDot[1] != '\0') pszField = pszDot + 1;
    } else {
        NUV_STR_copy(szPrefix, p);
    }

    char *pszClass = NULL;
    NUV_GET_object_class(tObject, &pszClass);
    const char *pszCls = pszClass != NULL ? pszClass : "";
    const int iIsItem = NUV_CHECK_is_descended_from_class(pszCls, "Item") ? 1 : 0;
    const int iIsRev = !iIsItem && NUV_CHECK_is_descended_from_class(pszCls, "ItemRevision") ? 1 : 0;
    NUV_FREE(pszClass);

    const int iItemSide = strcmp(szPrefix, "IM") == 0 || strcmp(szPrefix, "ID") == 0;
    const int iRevSide = strcmp(szPrefix, "RM") == 0 || strcmp(szPrefix, "Rev") == 0;
    // The whole prefix must match here, while NUV_GET_dot_property looks only at its first
    // letters. "Rev" is accepted, and "R.weight" leaves the value NULL.
    if (!iItemSide && !iRevSide) return;
    // An object that is neither item nor revision is read as if it were the form, so "IM.weight"
    // and "RM.weight" give the same field. A plain "ID" or "Rev" has no field name and gives NULL.
    if (!iIsItem && !iIsRev) {
        *ppszPropValue = read_form_field(tObject, pszField);
        return;
    }

    if (iItemSide) {
        tag_t tItem = tObject;
        if (iIsRev) NUV_HDK_CALL(PART_ask_item_of_rev(tObject, &tItem));
        if (strcmp(szPrefix, "ID") == 0) {
            char szId[NUV_GET_ID_SIZE] = "";
            NUV_HDK_CALL(PART_ask_id(tItem, szId));
            *ppszPropValue = NUV_STR_dup(szId);
            return;
        }
        tag_t tForm = NULLTAG;
        NUV_GET_master_form(tItem, &tForm);
        if (tForm != NULLTAG) *ppszPropValue = read_form_field(tForm, pszField);
        return;
    }

    tag_t tRev = tObject;
    // A revision stands for itself. For an item the rule picks the revision when one is given,
    // otherwise the latest is used.
    if (iIsItem) {
        if (tRule != NULLTAG) {
            char *pszHow = NULL;
            NUV_HDK_CALL(SCOPE_item_ask_configured(tRule, tObject, &tRev, &pszHow));
            NUV_FREE(pszHow);
        } else {
            NUV_HDK_CALL(PART_ask_latest_rev(tObject, &tRev));
        }
    }
    if (strcmp(szPrefix, "Rev") == 0) {
        char szRevId[NUV_GET_ID_SIZE] = "";
        NUV_HDK_CALL(PART_ask_rev_id(tRev, szRevId));
        *ppszPropValue = NUV_STR_dup(szRevId);
        return;
    }
    tag_t tForm = NULLTAG;
    NUV_GET_master_form(tRev, &tForm);
    if (tForm != NULLTAG) *ppszPropValue = read_form_field(tForm, pszField);
}

/* ==== general object data ===================================================================== */

void NUV_GET_init_gen_object_data(NUV_GET_gen_object_data_t *pRecord)
{
    NUV_TRACE("NUV_GET_init_gen_object_data()\n");
    pRecord->tTag = pRecord->tItem = pRecord->tClass = NULLTAG;
    pRecord->szItemID[0] = pRecord->szRevID[0] = pRecord->szName[0] = '\0';
    pRecord->szType[0] = pRecord->szClass[0] = '\0';
    // The pointer is set without being freed, so a record that already owns a string must have it
    // released first. A new record has to pass through here before its first use in
    // NUV_GET_general_object_data, which frees this pointer at its start.
    pRecord->pszObjectString = NULL;
    // A record filled for NULLTAG keeps this 1, since the class test that could clear it is not
    // reached.
    pRecord->iIsDSK = 1;
    pRecord->iIsItem = 0;
    pRecord->iIsRev = 0;
    memset(&pRecord->adAccessData, 0, sizeof(pRecord->adAccessData));
}

int NUV_GET_ensure_object_is_loaded(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_GET_ensure_object_is_loaded");
    int iState = 0;
    // Only an instance reported as not loaded is refreshed. The code returned is that of the last
    // call made, so a failed state query is passed on as well.
    if (NUV_HDK_CALL(RUX_ask_instance_state(tObject, &iState)) == 0 && iState == NUV_GET_STATE_NOT_LOADED)
        NUV_HDK_CALL(ENT_refresh(tObject, false));
    return retcode;
}

// Both flags start at 1 and are cleared by their own check, so one refusal does not hide the
// other. Either refusal gives NUV_GET_NO_ACCESS, yet the site is still read, so the record is
// filled on that result too. Failures in the site part do not change the result.
int NUV_GET_access_data(tag_t tObject, NUV_GET_access_data_t *pAccess)
{
    NUV_TRACE_SCOPE("NUV_GET_access_data");
    static tag_t s_tOwningSiteAttr = NULLTAG;
    int iResult = 0;

    pAccess->szSiteName[0] = '\0';
    pAccess->iReadAccess = 1;
    pAccess->iWriteAccess = 1;
    pAccess->iSiteID = 0;

    /* A privilege that cannot be checked counts as refused. */
    logical lGranted = false;
    if (NUV_HDK_CALL(PRV_check_privilege(tObject, "READ", &lGranted)) != 0 || !lGranted) {
        pAccess->iReadAccess = 0;
        iResult = NUV_GET_NO_ACCESS;
    }
    lGranted = false;
    if (NUV_HDK_CALL(PRV_check_privilege(tObject, "WRITE", &lGranted)) != 0 || !lGranted) {
        pAccess->iWriteAccess = 0;
        iResult = NUV_GET_NO_ACCESS;
    }

    // The attribute's id is kept between calls, and the lookup is repeated only while it has not
    // been found.
    if (s_tOwningSiteAttr == NULLTAG)
        NUV_HDK_CALL(RUX_attr_id_of_attr("owning_site", "RUX_object", &s_tOwningSiteAttr));
    tag_t tSite = NULLTAG;
    logical lNull = false, lEmpty = false;
    NUV_HDK_CALL(RUX_ask_attr_tag(tObject, s_tOwningSiteAttr, &tSite, &lNull, &lEmpty));
    // Without an owning site tag, or when its details cannot be read, the name stays empty and the
    // id 0.
    if (tSite != NULLTAG) {
        char szSite[NUV_ORG_NAME_BUF_SIZE] = "";
        int iSiteId = 0;
        if (NUV_HDK_CALL(NUV_ORG_ask_site_info(tSite, szSite, &iSiteId)) == 0) {
            NUV_STR_copy(pAccess->szSiteName, szSite);
            pAccess->iSiteID = iSiteId;
        }
    }
    return iResult;
}

// Clears the record and fills it step by step, each later step relying on the class found first.
// The record must have been initialised once before, and its object string stays owned by the
// record.
int NUV_GET_general_object_data(tag_t tObject, NUV_GET_gen_object_data_t *pRecord)
{
    NUV_TRACE_SCOPE("NUV_GET_general_object_data");
    static tag_t s_tWso = NULLTAG, s_tItem = NULLTAG, s_tRev = NULLTAG;

    /* The record's own object string is released before the record is cleared again. */
    NUV_FREE(pRecord->pszObjectString);
    NUV_GET_init_gen_object_data(pRecord);
    pRecord->tTag = tObject;
    // The three class ids are looked up together and kept for later calls; s_tWso alone tells
    // whether that has been done.
    if (s_tWso == NULLTAG) {
        NUV_HDK_CALL(RUX_class_id_of_class("WorkspaceObject", &s_tWso));
        NUV_HDK_CALL(RUX_class_id_of_class("Item", &s_tItem));
        NUV_HDK_CALL(RUX_class_id_of_class("ItemRevision", &s_tRev));
    }
    if (tObject == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_GET_general_object_data(sent NULLTAG)");
        return 0;
    }
    // The object must be loaded before its class and properties are read. When that fails, the
    // record holds only the tag and its starting values.
    const int iLoad = NUV_GET_ensure_object_is_loaded(tObject);
    if (iLoad != 0) return iLoad;

    char *pszClass = NULL;
    NUV_HDK_CALL(RUX_class_of_instance(tObject, &pRecord->tClass));
    if (NUV_HDK_CALL(RUX_name_of_class(pRecord->tClass, &pszClass)) == 0 && pszClass != NULL)
        NUV_STR_copy(pRecord->szClass, pszClass);
    NUV_FREE(pszClass);

    NUV_GET_object_property(tObject, NULLTAG, "object_string", &pRecord->pszObjectString);

    logical lAnswer = false;
    NUV_HDK_CALL(RUX_is_descendant(s_tWso, pRecord->tClass, &lAnswer));
    pRecord->iIsDSK = lAnswer ? 1 : 0;
    if (pRecord->iIsDSK) {
        char szText[NUV_GET_ID_SIZE] = "";
        if (NUV_HDK_CALL(DSK_ask_object_type(tObject, szText)) == 0) NUV_STR_copy(pRecord->szType, szText);
        // The buffer is emptied before each reuse so that text from the previous read cannot end
        // up in the next field.
        szText[0] = '\0';
        if (NUV_HDK_CALL(DSK_ask_name(tObject, szText)) == 0) NUV_STR_copy(pRecord->szName, szText);

        lAnswer = false;
        NUV_HDK_CALL(RUX_is_descendant(s_tItem, pRecord->tClass, &lAnswer));
        pRecord->iIsItem = lAnswer ? 1 : 0;
        // Item and revision exclude each other here. An item gives only its own ID, while a
        // revision also fills tItem, takes szItemID from that item and adds its revision ID.
        if (pRecord->iIsItem) {
            char *pszId = NULL;
            if (NUV_HDK_CALL(PART_ask_id2(tObject, &pszId)) == 0 && pszId != NULL)
                NUV_STR_copy(pRecord->szItemID, pszId);
            NUV_FREE(pszId);
        } else {
            lAnswer = false;
            NUV_HDK_CALL(RUX_is_descendant(s_tRev, pRecord->tClass, &lAnswer));
            pRecord->iIsRev = lAnswer ? 1 : 0;
            if (pRecord->iIsRev) {
                NUV_HDK_CALL(PART_ask_item_of_rev(tObject, &pRecord->tItem));
                szText[0] = '\0';
                if (NUV_HDK_CALL(PART_ask_id(pRecord->tItem, szText)) == 0) NUV_STR_copy(pRecord->szItemID, szText);
                szText[0] = '\0';
                if (NUV_HDK_CALL(PART_ask_rev_id(tObject, szText)) == 0) NUV_STR_copy(pRecord->szRevID, szText);
            }
        }
    }
    // The access result becomes the result of the whole call. NUV_GET_NO_ACCESS can therefore come
    // with a record whose other fields are filled, and a caller should not read it as an empty
    // record.
    return NUV_GET_access_data(tObject, &pRecord->adAccessData);
}

// Gives the values of a property as an array of strings. If the value type or the display text
// cannot be read, neither output is written, so the caller should set both before the call.
int NUV_GET_property_value_list(tag_t tObject, const char *pszProperty, int *piCount, char ***pppszValues)
{
    NUV_TRACE_SCOPE("NUV_GET_property_value_list");
    retcode = 0;
    int iType = 0;
    char *pszTypeName = NULL;
    if (NUV_HDK_CALL(ENT_ask_value_type(tObject, pszProperty, &iType, &pszTypeName)) != 0) {
        NUV_FREE(pszTypeName);
        return retcode;
    }
    NUV_FREE(pszTypeName);

    // Value type 8 is fetched as separate strings. Other types are split from their display text
    // at the commas: "red,blue" gives two values, and a comma inside a single value splits it as
    // well.
    if (iType == 8) {
        if (NUV_HDK_CALL(ENT_ask_value_strings(tObject, pszProperty, piCount, pppszValues)) != 0) return retcode;
    } else {
        char *pszDisplay = NULL;
        if (NUV_HDK_CALL(ENT_UIF_ask_value(tObject, pszProperty, &pszDisplay)) != 0) {
            NUV_FREE(pszDisplay);
            return retcode;
        }
        NUV_split_string(pszDisplay, ",", piCount, pppszValues);
        NUV_FREE(pszDisplay);
    }
    // The reads can succeed and still leave the write-protected code as the last error. That one
    // code is cleared and retcode takes the result of the clearing; another last error leaves
    // retcode as it is.
    int iLast = 0;
    const char *pszLastText = NULL;
    FAULT_ask_last_error(&iLast, &pszLastText);
    if (iLast == NUV_GET_WRITE_PROTECTED) retcode = FAULT_clear_last_error(NUV_GET_WRITE_PROTECTED);
    return retcode;
}
