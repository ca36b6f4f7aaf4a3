/*
 * upload_objects.cpp
 *
 * Generic object services: finding the objects a line names, colon-field property updates,
 * business objects of any type with their sub-objects, and the item and BOM-view field data.
 */
#include "upload_objects.h"

#include <stdio.h>
#include <string.h>

#include "nuv_upl_config.h"
#include "nuv_upl_property_values.h"

// Positions of the report line's columns, as used with NUV_UPL_store_column_value. The finders put
// the searched text in the name column and the outcome in the status column, and the counts of a
// verbose run go to the notes.
#define COL_TYPE   0
#define COL_NAME   1
#define COL_STATUS 2
#define COL_NOTES  3

// The text of a column on the current line. Position 0 stands for "no column" and, like a position
// outside the table, gives an empty string, so callers can test the first character without a
// range check of their own. The result points into gaszFields or at a literal: it must not be
// freed, and code that keeps it takes a copy with NUV_STR_dup.
static const char *field_value(int iFieldNo)
{
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return "";
    return gaszFields[iFieldNo];
}

/* A name that occurs within a list text such as "ItemID|ParentID|ChildID|EffEndItem". */
static int name_within(const char *pszName, const char *pszList)
{
    // The empty name is ruled out first because strstr finds an empty pattern at the start of
    // every text. Without that test a column with no attribute name would count as an item column,
    // a revision column and so on.
    return pszName != NULL && pszName[0] != '\0' && strstr(pszList, pszName) != NULL;
}

/* Resets a caller's result: a positive count becomes 0 and the list none. */
static void reset_result(int *piCount, tag_t **pptObjects)
{
    // A count of 0 leaves both outputs as they are, so the list pointer has a meaning only
    // together with a positive count.
    if (*piCount > 0) {
        *piCount = 0;
        *pptObjects = NULL;
    }
}

// Grows a heap list by one entry. The list must start as NULL with a count of 0, or be a heap
// array with exactly that many entries. The array may move when it grows, so copies of the old
// pointer are not valid afterwards. The caller owns the list and frees it with NUV_FREE.
static void append_tag(tag_t **pptTags, int *piCount, tag_t tTag)
{
    *pptTags = (tag_t *)NUV_HEAP_realloc(*pptTags, (size_t)(*piCount + 1) * sizeof(tag_t));
    (*pptTags)[(*piCount)++] = tTag;
}

// Follows the growth and ownership rules of append_tag, for lists of column numbers.
static void append_int(int **ppiList, int *piCount, int iValue)
{
    *ppiList = (int *)NUV_HEAP_realloc(*ppiList, (size_t)(*piCount + 1) * sizeof(int));
    (*ppiList)[(*piCount)++] = iValue;
}

/* ---------------------------------------------------------------------------------------------
 * Object finder for a line
 * ------------------------------------------------------------------------------------------- */

int NUV_UPL_OBJ_FO_process_dset_fields(int iFieldCount, int *piFields, int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_FO_process_dset_fields");
    (void)iFieldCount;
    (void)piFields;
    (void)piCount;
    (void)pptObjects;
    return 0;
}

int NUV_UPL_OBJ_FO_process_botype_field(int iFieldNo, int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_FO_process_botype_field");
    (void)iFieldNo;
    (void)piCount;
    (void)pptObjects;
    return 0;
}

// Sorts the given columns into roles by attribute name and then runs one search, chosen in the
// order Object, item, dataset, BOType. A list passed in through piCount and pptObjects is taken up
// by the Object search alone; the other searches start from nothing and replace it. With
// iBuildLine set, the outcome is also written to the status column.
int NUV_UPL_OBJ_find_objects_for_fields(int iFieldCount, int *piFields, int *piCount, tag_t **pptObjects,
                                        int iBuildLine)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_objects_for_fields");
    int iItemFld = 0, iRevFld = 0, iObjectFld = 0, iDsetFld = 0, iBOTypeFld = 0, iMainFld = 0;
    int iKeyCount = 0;
    int *piKeyFields = NULL;

    if (iFieldCount <= 0) {
        reset_result(piCount, pptObjects);
        return 0;
    }
    // A later column with the same role replaces an earlier one: with ParentID in column 2 and
    // ChildID in column 3, iItemFld ends as 3. Key columns are collected in the last branch, so a
    // column recognised by its name is not also used as a key.
    for (int i = 0; i < iFieldCount; i++) {
        int iFld = piFields[i];
        if (iFld <= 0 || iFld >= NUV_UPL_MAX_FIELDS) continue;
        const char *pszName = gfdFieldData[iFld].szAttrName;
        if (name_within(pszName, "ItemID|ParentID|ChildID|EffEndItem"))
            iItemFld = iMainFld = iFld;
        else if (name_within(pszName, "RevID|ParentRev|ChildRev"))
            iRevFld = iFld;
        else if (strcmp(pszName, "Object") == 0)
            iObjectFld = iMainFld = iFld;
        else if (strcmp(pszName, "DsetName") == 0)
            iDsetFld = iMainFld = iFld;
        else if (strcmp(pszName, "BOType") == 0)
            iBOTypeFld = iMainFld = iFld;
        else if (gfdFieldData[iFld].pfpFieldProps != NULL && gfdFieldData[iFld].pfpFieldProps->iKeyField)
            append_int(&piKeyFields, &iKeyCount, iFld);
    }
    // A revision or key column cannot name an object without one of the main columns, so a list
    // holding just RevID and a key column ends here with an empty result and status 0.
    if (iMainFld == 0) {
        NUV_FREE(piKeyFields);
        reset_result(piCount, pptObjects);
        return 0;
    }
    // The search functions below take no iBuildLine argument. The flag travels in the column's own
    // search record, where the tag search of NUV_UPL_OBJ_find_objects_inc_keys picks it up for
    // NUV_UPL_OBJ_find_object_by_puid.
    if (gfdFieldData[iMainFld].pfofdFindObjectsFieldData != NULL)
        gfdFieldData[iMainFld].pfofdFindObjectsFieldData->iBuildLine = iBuildLine;
    // Written before the search, so that a line whose object is not found still shows the value
    // that was looked for.
    NUV_UPL_store_column_value(COL_NAME, field_value(iMainFld), NUV_UPL_STORE_NEW);

    int iCount = 0, iStatus = 0;
    tag_t *ptObjects = NULL;
    if (iObjectFld != 0) {
        // The objects found so far become the starting set of the Object search. An attribute
        // search further down uses them as a filter and returns those that also meet its clauses.
        if (*piCount > 0) {
            iCount = *piCount;
            ptObjects = *pptObjects;
        }
        NUV_UPL_OBJ_find_objects(iObjectFld, NULL, &iCount, &ptObjects);
    } else if (iItemFld != 0) {
        iStatus = NUV_UPL_OBJ_find_objects_inc_keys(iItemFld, NULL, iKeyCount, piKeyFields, &iCount, &ptObjects);
        // A revision ID has a meaning within one item only, so it is looked up just when the item
        // search gave a single hit. The revision then takes the item's place in slot 0 and the
        // count stays 1. For item A100 and revision B the name column reads "A100 / B".
        if (iCount == 1 && iRevFld != 0) {
            tag_t tRev = NULLTAG;
            NUV_UPL_store_column_value(COL_NAME, " / ", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_column_value(COL_NAME, field_value(iRevFld), NUV_UPL_STORE_APPEND);
            iStatus = NUV_UPL_ITEMS_get_rev(ptObjects[0], field_value(iRevFld), &tRev);
            /* A revision that does not exist is not found: a null tag is never handed on. */
            if (tRev != NULLTAG) {
                ptObjects[0] = tRev;
            } else {
                NUV_FREE(ptObjects);
                iCount = 0;
            }
        } else if (iCount != 1) {
            NUV_UPL_store_column_value(COL_STATUS, "ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
        }
    } else if (iDsetFld != 0) {
        NUV_UPL_OBJ_FO_process_dset_fields(iFieldCount, piFields, &iCount, &ptObjects);
    } else {
        NUV_UPL_OBJ_FO_process_botype_field(iBOTypeFld, &iCount, &ptObjects);
    }
    NUV_FREE(piKeyFields);
    *piCount = iCount;
    *pptObjects = ptObjects;
    if (iBuildLine) {
        if (iCount == 0)
            NUV_UPL_store_column_value(COL_STATUS, "NOT FOUND", NUV_UPL_STORE_APPEND);
        else if (iCount == 1)
            NUV_UPL_store_column_value(COL_STATUS, "FOUND", NUV_UPL_STORE_APPEND);
        else
            NUV_UPL_store_column_fmt(COL_STATUS, NUV_UPL_STORE_APPEND, "%d OBJECTS FOUND", iCount);
    }
    // The item and revision lookups are the only steps that set iStatus. What was found is told by
    // the count, so callers have to look at the count even when the status is 0.
    return iObjectFld != 0 ? 0 : iStatus;
}

// Runs the finder on the header's general object columns. The finder's status is dropped and 0
// returned, so the count and the status column carry the outcome.
int NUV_UPL_OBJ_find_general_field_objects(int *piCount, tag_t **pptObjects, int iBuildLine)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_general_field_objects");
    NUV_UPL_OBJ_find_objects_for_fields(giGeneralObjectFieldsCount, gpiGeneralObjectFields, piCount, pptObjects,
                                        iBuildLine);
    return 0;
}

// Fills the name and type columns from an object. A WorkspaceObject supplies its ID string and
// object type; any other object supplies its name, with the name of its class standing in for the
// type. The returned status is that of the last read in the branch taken, so an earlier failed
// read shows as an empty column, not in the status.
int NUV_UPL_OBJ_write_object_data(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_write_object_data");
    char *pszFirst = NULL, *pszSecond = NULL;
    int iStatus;

    if (NUV_RUX_is_descended_from(tObject, "WorkspaceObject")) {
        NUV_HDK_CALL(DSK_ask_id_string(tObject, &pszFirst));
        iStatus = NUV_HDK_CALL(DSK_ask_object_type2(tObject, &pszSecond));
        // A failed read leaves the pointer NULL. Storing an empty text in its place overwrites
        // what an earlier object left in the column.
        NUV_UPL_store_column_value(COL_NAME, pszFirst != NULL ? pszFirst : "", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(COL_TYPE, pszSecond != NULL ? pszSecond : "", NUV_UPL_STORE_NEW);
    } else {
        tag_t tClass = NULLTAG;
        NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
        NUV_HDK_CALL(RUX_name_of_class(tClass, &pszSecond));
        iStatus = NUV_HDK_CALL(ENT_ask_name(tObject, &pszFirst));
        NUV_UPL_store_column_value(COL_NAME, pszFirst != NULL ? pszFirst : "", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(COL_TYPE, pszSecond != NULL ? pszSecond : "", NUV_UPL_STORE_NEW);
    }
    NUV_FREE(pszFirst);
    NUV_FREE(pszSecond);
    return iStatus;
}

/* ---------------------------------------------------------------------------------------------
 * Search by field
 * ------------------------------------------------------------------------------------------- */

/* The column of a search: by position, or by name when the position is 0. Returns -1 for a name
 * that names no column. */
static int resolve_field(int iFieldNo, const char *pszFieldName)
{
    // The position wins over the name: the name is looked up only when the position is 0. With
    // position 5 and name "Object" the result is 5. With position 0 and no name the result is 0,
    // which NUV_UPL_OBJ_find_objects_inc_keys accepts and NUV_UPL_OBJ_find_objects_for_field turns
    // away.
    if (iFieldNo == 0 && pszFieldName != NULL && pszFieldName[0] != '\0') {
        iFieldNo = NUV_UPL_FLD_find_field(pszFieldName);
        // NUV_UPL_FLD_find_field gives 0 for an unknown name. It is turned into -1 here to keep it
        // apart from the 0 that means no column was asked for.
        if (iFieldNo == 0) return -1;
    }
    if (iFieldNo < 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return -1;
    return iFieldNo;
}

// A missing property record and a missing label both read as an empty string, so the search code
// can decide between its labelled and unlabelled forms by testing the first character.
static const char *type_code_label(const NUV_UPL_field_props_t *pfp)
{
    return pfp != NULL && pfp->pszObjectTypeLabel != NULL ? pfp->pszObjectTypeLabel : "";
}

// Runs the search that the column's search record asks for. The key columns are used by the item
// search and ignored by the others. Where a mode finds nothing or is not configured, some paths
// leave the outputs as they came in, so callers should start with a count of 0 and a NULL list
// unless they mean to pass a starting set.
int NUV_UPL_OBJ_find_objects_inc_keys(int iFieldNo, const char *pszFieldName, int iKeyFieldsCount, int *piKeyFields,
                                      int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_objects_inc_keys");
    iFieldNo = resolve_field(iFieldNo, pszFieldName);
    if (iFieldNo < 0) {
        reset_result(piCount, pptObjects);
        return 0;
    }
    NUV_UPL_field_data_t *pfd = &gfdFieldData[iFieldNo];
    NUV_UPL_find_objects_field_data_t *pfofd = pfd->pfofdFindObjectsFieldData;
    // Modes ordered below NUV_UPL_OSM_ITEM count as "no search set up for this column". The test
    // rests on the order of the enumeration, so a new search mode has to be placed at or above the
    // item mode.
    if (pfofd == NULL || pfofd->osmSearchMode < NUV_UPL_OSM_ITEM) {
        reset_result(piCount, pptObjects);
        return 0;
    }
    const char *pszValue = iFieldNo >= 1 ? field_value(iFieldNo) : NULL;
    NUV_UPL_field_props_t *pfp = pfd->pfpFieldProps;
    if (iFieldNo >= 1 && pfp != NULL) {
        // The columns that carry the label are looked up once and kept in the search record, since
        // they depend on the header and not on the line. Later lines skip this step as soon as the
        // stored count is above 0.
        if (type_code_label(pfp)[0] != '\0' && pfofd->iQryFieldsCount == 0) {
            int iCount = 0;
            int *piFields = NULL;
            NUV_UPL_find_fields(type_code_label(pfp), NULL, NULL, &iCount, &piFields);
            NUV_FREE(pfofd->piQryFields);
            pfofd->piQryFields = piFields;
            pfofd->iQryFieldsCount = iCount;
        }
        // A value fixed in the column's properties takes precedence over the text of the current
        // line.
        if (pfp->pszFieldValue != NULL) pszValue = pfp->pszFieldValue;
    }

    int iStatus = 0;
    tag_t tObject = NULLTAG;
    switch (pfofd->osmSearchMode) {
    case NUV_UPL_OSM_ITEM:
        iStatus = NUV_UPL_ITEMS_find_item(pszValue != NULL ? pszValue : "", iKeyFieldsCount, piKeyFields, &tObject);
        // With this status the item lookup reports that several items match the value. It gets its
        // own message because the user can cure it by adding key columns. The outputs stay as they
        // were.
        if (iStatus == 48055) {
            NUV_UPL_store_error("Multiple items found!  If using MultiField Keys then specify some .KEY fields "
                                "to identify a unique item!");
            return iStatus;
        }
        // The result is a fresh list of one entry: starting from NULL and 0 makes append_tag
        // allocate a new array instead of extending the one passed in.
        if (tObject != NULLTAG) {
            *pptObjects = NULL;
            *piCount = 0;
            append_tag(pptObjects, piCount, tObject);
        }
        return iStatus;
    case NUV_UPL_OSM_TAG:
        // The NULL tag string makes the called function read the puid from the column itself. The
        // class name from the search record limits which objects are accepted.
        iStatus = NUV_UPL_OBJ_find_object_by_puid(iFieldNo, pfd->szAttrName, NULL, pfofd->szObjectClass,
                                                  pfofd->iBuildLine, &tObject);
        if (iStatus == 0 && tObject != NULLTAG) {
            *pptObjects = NULL;
            *piCount = 0;
            append_tag(pptObjects, piCount, tObject);
        }
        return iStatus;
    case NUV_UPL_OSM_MFK:
        // A key search needs the label, because the labelled columns supply the key values.
        // Without one nothing is searched and the outputs are not touched.
        if (type_code_label(pfp)[0] != '\0')
            return NUV_UPL_find_item_for_key_fields(pfp, pszValue, pfofd->iQryFieldsCount, pfofd->piQryFields,
                                                    pptObjects, piCount);
        return 0;
    case NUV_UPL_OSM_FIND:
        if (pfp == NULL) return 0;
        // There are two forms of attribute search. Without a label the value holds the attribute
        // values themselves, joined by a separator. With a label the value is the name of a class,
        // and the labelled columns hold the attribute values.
        if (type_code_label(pfp)[0] == '\0')
            return NUV_UPL_find_objects_for_find_field(pfp, pszValue, pptObjects, piCount);
        return NUV_UPL_find_objects_for_find_fields(pfp, pszValue, pfofd->iQryFieldsCount, pfofd->piQryFields,
                                                    pptObjects, piCount);
    default: return 0;
    }
}

// The search without key columns. The status is dropped and 0 returned, so callers judge the
// result by the count.
int NUV_UPL_OBJ_find_objects(int iFieldNo, const char *pszFieldName, int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_objects");
    NUV_UPL_OBJ_find_objects_inc_keys(iFieldNo, pszFieldName, 0, NULL, piCount, pptObjects);
    return 0;
}

// Gives the objects that a column names, with a plain item search as fallback. A column that
// cannot be resolved returns 0, and a forbidden multiple hit returns -1; both leave the outputs
// unwritten, so the caller must have initialised them.
int NUV_UPL_OBJ_find_objects_for_field(int iFieldNo, const char *pszFieldName, int iGetItem, int iAllowMultiple,
                                       int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_objects_for_field");
    int iCount = 0;
    tag_t *ptObjects = NULL;

    iFieldNo = resolve_field(iFieldNo, pszFieldName);
    if (iFieldNo <= 0) return 0;
    // The column has no search of its own. If the caller allows it with iGetItem, its text is
    // taken as an item ID; otherwise the result is empty with status 0.
    if (gfdFieldData[iFieldNo].pfofdFindObjectsFieldData == NULL) {
        int iStatus = 0;
        if (iGetItem) {
            tag_t tItem = NULLTAG;
            iStatus = NUV_UPL_ITEMS_find_item(field_value(iFieldNo), 0, NULL, &tItem);
            if (iStatus == 48055)
                NUV_UPL_store_error("Multiple items found!  If using MultiField Keys then specify some .KEY "
                                    "fields to identify a unique item!");
            if (tItem != NULLTAG) append_tag(&ptObjects, &iCount, tItem);
        }
        *piCount = iCount;
        *pptObjects = ptObjects;
        return iStatus;
    }
    NUV_UPL_OBJ_find_objects(iFieldNo, pszFieldName, &iCount, &ptObjects);
    // Taking the first of several objects would make the outcome depend on the order of the
    // search, so the whole result is thrown away and the line gets an error.
    if (iCount > 1 && !iAllowMultiple) {
        NUV_UPL_store_error_fmt("Found more than 1 object for '%s' field [%d] with value '%.200s'!",
                                gfdFieldData[iFieldNo].szAttrName, iFieldNo, field_value(iFieldNo));
        NUV_FREE(ptObjects);
        return -1;
    }
    *piCount = iCount;
    *pptObjects = ptObjects;
    return 0;
}

// Returns the single object of a column. The output is written only when exactly one object was
// found, so the caller sets it to NULLTAG beforehand and tests it afterwards: status 0 alone does
// not mean that there is an object.
int NUV_UPL_OBJ_find_object_for_field(int iFieldNo, const char *pszFieldName, int iGetItem, tag_t *ptObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_object_for_field");
    int iCount = 0;
    tag_t *ptObjects = NULL;
    int iStatus = NUV_UPL_OBJ_find_objects_for_field(iFieldNo, pszFieldName, iGetItem, 0, &iCount, &ptObjects);
    if (iCount == 1) *ptObject = ptObjects[0];
    NUV_FREE(ptObjects);
    return iStatus;
}

// Turns a puid, given as text or read from the column, into an object and checks its class. Every
// failure returns -1 with an error stored and leaves the output unwritten. An iBuildLine of 1
// starts a new report line; any other non-zero value fills in the line that is already there.
int NUV_UPL_OBJ_find_object_by_puid(int iFieldNo, const char *pszFieldName, const char *pszTagString,
                                    const char *pszClassName, int iBuildLine, tag_t *ptObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_find_object_by_puid");
    const char *pszUid = pszTagString != NULL ? pszTagString : field_value(iFieldNo);
    const char *pszColumn = pszFieldName != NULL ? pszFieldName : "";
    tag_t tObject = NULLTAG;
    char *pszObjClass = NULL;
    int iClassOk = 1;

    // The puid and a placeholder type go into the line before the lookup, so that a puid that
    // leads to no object can still be seen in the report. A successful lookup overwrites both
    // below.
    if (iBuildLine == 1) {
        NUV_UPL_clear_line();
        NUV_UPL_store_column_value(COL_NAME, pszUid, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(COL_TYPE, "???", NUV_UPL_STORE_NEW);
    }
    int iStatus = NUV_RUX_get_object_from_puid(pszUid, &tObject, &pszObjClass);
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus, "Error getting object from tag '%.100s' for '%s'!", pszUid, pszColumn);
        NUV_FREE(pszObjClass);
        return -1;
    }
    if (tObject == NULLTAG) {
        NUV_UPL_store_error_fmt("Failed to get object from tag '%.100s' for '%s'!", pszUid, pszColumn);
        NUV_FREE(pszObjClass);
        return -1;
    }
    const char *pszObjClassText = pszObjClass != NULL ? pszObjClass : "";
    if (pszClassName != NULL && pszClassName[0] != '\0') {
        // A class name followed by "..." accepts descendants as well. For "Form..." the dots start
        // at offset 4, so szBase becomes "Form" and an object of a subclass of Form passes.
        // Without the dots the class has to be the same one, and a subclass is refused.
        const char *pszDots = strstr(pszClassName, "...");
        if (pszDots != NULL) {
            char szBase[NUV_UPL_FIELD_TEXT_SIZE];
            NUV_STR_format(szBase, "%.*s", (int)(pszDots - pszClassName), pszClassName);
            if (!NUV_RUX_is_descended_from(tObject, szBase)) {
                NUV_STR_format(gszMsg, "Tag '%.100s', of class '%s', is not descended from class '%s'", pszUid,
                               pszObjClassText, szBase);
                iClassOk = 0;
            }
        } else if (strcmp(pszObjClassText, pszClassName) != 0) {
            NUV_STR_format(gszMsg, "Tag '%.100s', of class '%s', is not of class '%s'", pszUid, pszObjClassText,
                           pszClassName);
            iClassOk = 0;
        }
        // A wrong class does not end the function here. The name and type are still filled in
        // below, so that the report shows which object was refused, and -1 is returned after that.
        if (!iClassOk) {
            NUV_UPL_store_column_value(COL_STATUS, "Wrong class", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error(gszMsg);
        }
    }
    if (iBuildLine != 0) {
        if (NUV_RUX_is_descended_from(tObject, "WorkspaceObject")) {
            char szName[NUV_NAME_BUF_SIZE] = "", szType[NUV_NAME_BUF_SIZE] = "";
            NUV_HDK_CALL(DSK_ask_name(tObject, szName));
            NUV_HDK_CALL(DSK_ask_object_type(tObject, szType));
            NUV_UPL_store_column_value(COL_NAME, szName, NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(COL_TYPE, szType, NUV_UPL_STORE_NEW);
            // For a WorkspaceObject the type column shows the object type, so the class and the
            // puid go to the notes. Other objects have their class in the type column and need no
            // note.
            NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, "%s (%.100s)", pszObjClassText,
                                     field_value(iFieldNo));
        } else {
            NUV_UPL_store_column_value(COL_NAME, field_value(iFieldNo), NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(COL_TYPE, pszObjClassText, NUV_UPL_STORE_NEW);
        }
    }
    NUV_FREE(pszObjClass);
    if (!iClassOk) return -1;
    *ptObject = tObject;
    return 0;
}

// Finds items by a value together with its key columns. The outputs are cleared before anything
// else, so unlike the other searches this one drops a list passed in, also when the value is empty
// and nothing is searched.
int NUV_UPL_find_item_for_key_fields(NUV_UPL_field_props_t *pfpFieldProps, const char *pszValue, int iQryFieldsCount,
                                     int *piQryFields, tag_t **pptObjects, int *piCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_item_for_key_fields");
    int iObjectType = 0;
    *piCount = 0;
    *pptObjects = NULL;
    if (pszValue == NULL || pszValue[0] == '\0') return 0;
    int iStatus =
        NUV_UPL_ITEMS_find_items_by_keys(pszValue, iQryFieldsCount, piQryFields, piCount, pptObjects, &iObjectType);
    if (giVerbose)
        NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, "%s: Found %d items",
                                 pfpFieldProps->pszAttrName != NULL ? pfpFieldProps->pszAttrName : "", *piCount);
    return iStatus;
}

/* ---------------------------------------------------------------------------------------------
 * Attribute searches of FIND fields
 * ------------------------------------------------------------------------------------------- */

static const char *find_separator(void)
{
    // A comma separates the pieces when no separator, or an empty one, is configured.
    return gpszFindFieldDataSeparator != NULL && gpszFindFieldDataSeparator[0] != '\0' ? gpszFindFieldDataSeparator
                                                                                       : ",";
}

// Clears only its own copy of the pointer. A caller that goes on using its array pointer or count
// has to reset them itself, as the class change in NUV_UPL_find_objects_for_find_fields does.
static void free_strings(int iCount, char **ppsz)
{
    for (int i = 0; i < iCount; i++) NUV_FREE(ppsz[i]);
    NUV_FREE(ppsz);
}

/* Steps shared by both forms: split the value, run the attribute search, keep dataset anchors,
 * note the count. */
static int find_by_value_pieces(NUV_UPL_field_props_t *pfp, NUV_UPL_find_field_data_t *pffd, int iPieces,
                                char **ppszPieces, tag_t **pptObjects, int *piCount)
{
    // The search record belongs to the column and serves every line, so its attribute count is
    // lowered for this search only. With three attributes and the value "A,B" two clauses are
    // built, and the count goes back to 3 afterwards; without that, later lines would lose their
    // third attribute. Pieces beyond the last attribute are not looked at.
    int iSavedCount = pffd->iAttrCount;
    if (iPieces < pffd->iAttrCount) pffd->iAttrCount = iPieces;
    int iStatus = NUV_UPL_find_objects_by_attrs(pffd, ppszPieces, pptObjects, piCount);
    pffd->iAttrCount = iSavedCount;
    // The filter runs before the count is noted, so the notes show how many datasets are left and
    // not how many versions the query returned.
    if (NUV_UPL_is_descended_from_class(pffd->pszClassName, "Dataset"))
        NUV_UPL_find_object_filter_dataset_anchors(pptObjects, piCount);
    if (giVerbose)
        NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, "%s: Found %d %s's",
                                 pfp->pszAttrName != NULL ? pfp->pszAttrName : "", *piCount, pffd->pszClassName);
    return iStatus;
}

// The unlabelled form: one cell holds the values of all attributes, in the order of the column's
// description. With a comma as separator, "Bolt,M8" gives "Bolt" to the first attribute and "M8"
// to the second. A list passed in goes through as the starting set of the search.
int NUV_UPL_find_objects_for_find_field(NUV_UPL_field_props_t *pfpFieldProps, const char *pszValue, tag_t **pptObjects,
                                        int *piCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_objects_for_find_field");
    NUV_UPL_find_field_data_t *pffd = pfpFieldProps->pffFindFieldData;
    int iPieces = 0;
    char **ppszPieces = NULL;

    /* A .FIND column without a class description finds nothing. */
    if (pffd == NULL || pffd->pszClassName == NULL || pffd->pszClassName[0] == '\0' || pszValue == NULL ||
        pszValue[0] == '\0') {
        reset_result(piCount, pptObjects);
        return 0;
    }
    NUV_UPL_store_field_value(pfpFieldProps->iFieldNo);
    NUV_split_string(pszValue, find_separator(), &iPieces, &ppszPieces);
    int iStatus = find_by_value_pieces(pfpFieldProps, pffd, iPieces, ppszPieces, pptObjects, piCount);
    free_strings(iPieces, ppszPieces);
    return iStatus;
}

// The labelled form: the cell names a class, which can change from line to line, and the labelled
// columns are both the attribute names and the values. The class description is kept in the
// column's property record and built again only when the class changes.
int NUV_UPL_find_objects_for_find_fields(NUV_UPL_field_props_t *pfpFieldProps, const char *pszValue, int iFieldCount,
                                         int *piFields, tag_t **pptObjects, int *piCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_objects_for_find_fields");
    NUV_UPL_find_field_data_t *pffd = pfpFieldProps->pffFindFieldData;
    const char *pszClass = pszValue != NULL ? pszValue : "";
    int iRebuild = 0;

    if (pffd == NULL) {
        pffd = (NUV_UPL_find_field_data_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_find_field_data_t));
        // The zeroes are needed at once: the rebuild below frees the record's pointers and walks
        // its attribute list, which must look empty on a new record.
        memset(pffd, 0, sizeof(*pffd));
        pfpFieldProps->pffFindFieldData = pffd;
        iRebuild = 1;
    } else if (pffd->pszClassName == NULL || strcmp(pffd->pszClassName, pszClass) != 0) {
        // With "Form", "Form" and "Folder" on three lines, the first and third rebuild the
        // description and the second reuses the names, IDs and types of the first.
        iRebuild = 1;
    }
    if (iRebuild) {
        NUV_FREE(pffd->pszClassName);
        pffd->pszClassName = NUV_STR_dup(pszClass);
        free_strings(pffd->iAttrCount, pffd->ppszAttrNames);
        // The names have just been freed through a copy of the pointer. Pointer and count are
        // reset so that the loop below builds the new list from nothing.
        pffd->ppszAttrNames = NULL;
        pffd->iAttrCount = 0;
        NUV_FREE(pffd->ptAttrFieldIDs);
        NUV_FREE(pffd->piAttrFieldTypes);
    }
    // A line without a class finds nothing. The record now holds an empty class name, which
    // differs from any real one, so the next line that names a class rebuilds the description.
    if (pffd->pszClassName[0] == '\0') {
        reset_result(piCount, pptObjects);
        return 0;
    }
    int iValues = 0;
    char **ppszValues = NULL;
    for (int i = 0; i < iFieldCount; i++) {
        int iFld = piFields[i];
        if (iFld <= 0 || iFld >= NUV_UPL_MAX_FIELDS) continue;
        // Names are added only on a rebuild, values on every line. Both skip the same out-of-range
        // columns, which keeps value i with name i on the lines that reuse the names.
        if (iRebuild) {
            int iNames = pffd->iAttrCount;
            NUV_STR_HDK_array_add_string(&pffd->ppszAttrNames, &iNames, gfdFieldData[iFld].szAttrName, NULL);
            pffd->iAttrCount = iNames;
        }
        /* Every label column gives one value, an empty one included, so that values and
         * attribute names stay in step. */
        ppszValues = (char **)NUV_HEAP_realloc(ppszValues, (size_t)(iValues + 1) * sizeof(char *));
        ppszValues[iValues++] = NUV_STR_dup(field_value(iFld));
        NUV_UPL_store_field_value(iFld);
    }
    // The lookup works through the complete list of names, so it has to follow the loop and come
    // before the search that uses the IDs and types.
    if (iRebuild) NUV_UPL_find_class_attr_ids(pffd);
    int iStatus = find_by_value_pieces(pfpFieldProps, pffd, iValues, ppszValues, pptObjects, piCount);
    free_strings(iValues, ppszValues);
    return iStatus;
}

static int is_item_class(const char *pszClass)
{
    return NUV_UPL_is_descended_from_class(pszClass, "Item");
}

static int is_rev_class(const char *pszClass)
{
    return NUV_UPL_is_descended_from_class(pszClass, "ItemRevision");
}

// Looks up the class ID and, for the attributes of the description, their IDs and value types. An
// invalid class ends it with that status. An invalid attribute is reported and counted but does
// not stop the loop, so one run shows all the wrong names; the result is then the number of them,
// 0 meaning that the whole description is usable.
int NUV_UPL_find_class_attr_ids(NUV_UPL_find_field_data_t *pffd)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_class_attr_ids");
    int iFailed = 0;

    int iStatus = NUV_HDK_CALL(RUX_class_id_of_class(pffd->pszClassName, &pffd->tClassId));
    if (iStatus != 0) {
        NUV_STR_format(gszMsg, "** ERROR: Invalid class '%s'!\n", pffd->pszClassName);
        write_msg();
        return iStatus;
    }
    NUV_FREE(pffd->ptAttrFieldIDs);
    NUV_FREE(pffd->piAttrFieldTypes);
    if (pffd->iAttrCount <= 0) return 0;
    pffd->ptAttrFieldIDs = (tag_t *)NUV_HEAP_alloc((size_t)pffd->iAttrCount * sizeof(tag_t));
    pffd->piAttrFieldTypes = (int *)NUV_HEAP_alloc((size_t)pffd->iAttrCount * sizeof(int));
    // An item revision is tested only when the class is not an item, so at most one of the two
    // flags is set.
    const int iItem = is_item_class(pffd->pszClassName);
    const int iRev = !iItem && is_rev_class(pffd->pszClassName);
    for (int i = 0; i < pffd->iAttrCount; i++) {
        const char *pszName = pffd->ppszAttrNames[i];
        pffd->ptAttrFieldIDs[i] = NULLTAG;
        pffd->piAttrFieldTypes[i] = 0;
        // These names are left without ID and type on purpose. find_by_attrs answers them with an
        // item or revision lookup instead of a query clause, and names such as "ItemID" would
        // otherwise be reported as invalid attributes.
        if ((iItem && name_within(pszName, "ItemID|ITEM_ID")) ||
            (iRev && name_within(pszName, "ItemID|ITEM_ID|RevID|REV_ID")))
            continue;
        if (NUV_HDK_CALL(RUX_attr_id_of_attr(pszName, pffd->pszClassName, &pffd->ptAttrFieldIDs[i])) == 0)
            iStatus =
                NUV_HDK_CALL(RUX_type_of_att(pffd->tClassId, pffd->ptAttrFieldIDs[i], &pffd->piAttrFieldTypes[i]));
        else
            iStatus = retcode;
        if (iStatus != 0) {
            NUV_STR_format(gszMsg, "** ERROR: Invalid attribute '%s' in class '%s'!\n", pszName, pffd->pszClassName);
            write_msg();
            iFailed++;
        }
    }
    return iFailed;
}

/* The text that a clause on attribute i compares, as a new heap string: a number, logical or date
 * value read as the write of the attribute reads it (a logical "yes" is true, a date by DATE
 * FORMAT), so that the search finds what a write of the same text stored; any other value, and a
 * pattern with "*" (which the search refuses on such an attribute), as it stands. Non-zero, with
 * the text as it stands, for a value that is no value of its attribute's type. */
static int clause_value(const NUV_UPL_find_field_data_t *pffd, int i, const char *pszValue, char **ppszClause)
{
    const char *pszText = pszValue != NULL ? pszValue : "";
    const int iType = pffd->piAttrFieldTypes != NULL ? pffd->piAttrFieldTypes[i] : 0;
    *ppszClause = NUV_STR_dup(pszText);
    // Only these four types have several spellings for one value. A date may be written in the
    // user's own format, for instance, while the search compares one fixed form.
    if ((iType != RUX_int_type && iType != RUX_double_type && iType != RUX_logical_type && iType != RUX_date_type) ||
        strchr(pszText, '*') != NULL)
        return 0;
    NUV_RUX_attr_data_t adAttr;
    memset(&adAttr, 0, sizeof(adAttr));
    adAttr.pszAttrName = pffd->ppszAttrNames[i];
    adAttr.iType = iType;
    char szKey[64];
    // This is a trial reading, and its failure is not an error of the line. The global retcode is
    // put back because other functions here test it after their own calls and would take this
    // failure for theirs.
    const int iSavedRetcode = retcode;
    const int iRead = NUV_RUX_key_text(&adAttr, pszText, gpszDateInFormat, szKey, sizeof(szKey));
    if (iRead != 0) {
        /* only read: the search finds nothing for it, as for any value that names no object */
        FAULT_clear_last_error(iRead);
        retcode = iSavedRetcode;
        return iRead;
    }
    NUV_FREE(*ppszClause);
    *ppszClause = NUV_STR_dup(szKey);
    return 0;
}

static int find_by_attrs(NUV_UPL_find_field_data_t *pffd, char **ppszValues, char **ppszClauses, tag_t **pptObjects,
                         int *piCount);

/* The clauses compare the values as their attributes' writes read them; a value that is no value
 * of its attribute's type names no object: nothing is searched and nothing found. */
int NUV_UPL_find_objects_by_attrs(NUV_UPL_find_field_data_t *pffd, char **ppszValues, tag_t **pptObjects, int *piCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_objects_by_attrs");
    const int iCount = pffd->iAttrCount > 0 ? pffd->iAttrCount : 0;
    // At least one slot is requested, so a description without attributes does not ask for a block
    // of size zero.
    char **ppszClauses = (char **)NUV_HEAP_alloc((size_t)(iCount > 0 ? iCount : 1) * sizeof(char *));
    int iNoValue = 0;
    // The loop goes on after a bad value, but only to set the remaining slots to NULL:
    // free_strings walks all iCount slots at the end and must not meet an unset pointer.
    for (int i = 0; i < iCount; i++) {
        ppszClauses[i] = NULL;
        if (!iNoValue && clause_value(pffd, i, ppszValues[i], &ppszClauses[i]) != 0) iNoValue = 1;
    }
    int iStatus = 0;
    if (iNoValue) {
        *piCount = 0;
        *pptObjects = NULL;
        NUV_TRACE_LEAVE_AS("NUV_UPL_find_objects_by_attrs( a value is no value of its type )");
    } else {
        iStatus = find_by_attrs(pffd, ppszValues, ppszClauses, pptObjects, piCount);
    }
    free_strings(iCount, ppszClauses);
    return iStatus;
}

// Answers a search in one of three ways. An item ID on an item class gives the item directly, an
// item ID with a revision ID on a revision class gives the revision directly, and everything else
// becomes a class query with one clause per value. The first two ways end the search, so
// attributes after that point are not compared.
static int find_by_attrs(NUV_UPL_find_field_data_t *pffd, char **ppszValues, char **ppszClauses, tag_t **pptObjects,
                         int *piCount)
{
    NUV_RSRCH_enq_data_t enq;
    int iStartCount = 0;
    tag_t *ptStart = NULL;
    int iClauses = 0;
    tag_t tItem = NULLTAG;
    const char *pszRevID = NULL;
    const char *pszItemValue = "";
    const int iItem = is_item_class(pffd->pszClassName);
    const int iRev = !iItem && is_rev_class(pffd->pszClassName);
    int iStatus;

    memset(&enq, 0, sizeof(enq));
    // The starting set is copied because the output may be replaced before the set is needed. The
    // copy becomes the query's filter further down and is freed on every way out.
    if (*piCount > 0) {
        iStartCount = *piCount;
        ptStart = (tag_t *)NUV_HEAP_alloc((size_t)iStartCount * sizeof(tag_t));
        memcpy(ptStart, *pptObjects, (size_t)iStartCount * sizeof(tag_t));
    }
    NUV_RSRCH_enq_init_data(&enq, pffd->pszClassName);

    for (int i = 0; i < pffd->iAttrCount; i++) {
        const char *pszName = pffd->ppszAttrNames[i];
        const char *pszValue = ppszValues[i] != NULL ? ppszValues[i] : "";
        int iRevStep = 0;
        // An empty value means no condition on that attribute. It does not search for objects in
        // which the attribute is empty.
        if (pszValue[0] == '\0') continue;
        if ((iItem || iRev) && name_within(pszName, "ItemID|ITEM_ID")) {
            tag_t tFound = NULLTAG;
            iStatus = NUV_UPL_ITEMS_find_item(pszValue, 0, NULL, &tFound);
            if (iStatus != 0) {
                NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus,
                                             "Failed to find item '%.200s' in .FIND field query for class '%s'",
                                             pszValue, pffd->pszClassName);
                NUV_FREE(ptStart);
                return 0;
            }
            // An item ID settles an item search, so the remaining attributes are not looked at and
            // a starting set is dropped.
            if (iItem) {
                /* An item that does not exist is not found: the result stays empty. */
                NUV_FREE(ptStart);
                *piCount = 0;
                *pptObjects = NULL;
                if (tFound != NULLTAG) append_tag(pptObjects, piCount, tFound);
                return 0;
            }
            // For a revision class the item is only half of the answer. It is remembered until a
            // revision ID is there to go with it.
            tItem = tFound;
            pszItemValue = pszValue;
            continue;
        }
        if ((iItem || iRev) && name_within(pszName, "RevID|REV_ID")) {
            pszRevID = pszValue;
            iRevStep = 1;
        } else if ((iItem || iRev) && pszRevID != NULL) {
            // This covers a revision ID that came before the item ID. With the order RevID,
            // ItemID, object_name, the first step has no item yet and moves on, the second stores
            // the item, and the third triggers the lookup with the stored revision ID. The object
            // name itself is then not used as a clause.
            iRevStep = 1;
        }
        if (iRevStep) {
            // Without an item there is nothing to look the revision up in, so the attribute is
            // passed over and makes no clause.
            if (tItem == NULLTAG) continue;
            tag_t tRevFound = NULLTAG;
            iStatus = NUV_RSRCH_find_revision(tItem, pszRevID, &tRevFound);
            if (iStatus != 0) {
                NUV_STR_format(gszMsg,
                               "Failed to find rev '%.100s' for item '%.100s' in .FIND field query for class '%s'",
                               pszRevID, pszItemValue, pffd->pszClassName);
                NUV_UPL_store_hdk_errors(0, gszMsg, __FILE__, __LINE__);
                NUV_FREE(ptStart);
                return 0;
            }
            NUV_FREE(ptStart);
            *piCount = 0;
            *pptObjects = NULL;
            if (tRevFound != NULLTAG) append_tag(pptObjects, piCount, tRevFound);
            return 0;
        }
        // A labelled description whose class was not found has no id and type arrays: the clause
        // builder then looks the attribute up in that class itself, and the clause fails.
        int iNoType = 0;
        tag_t tNoId = NULLTAG;
        // The clause takes the converted text from ppszClauses. The raw value is used for the item
        // and revision lookups, for the test on emptiness and in the messages.
        iStatus = NUV_RSRCH_enq_add_attr_string(&enq, pszName, &ppszClauses[i],
                                                pffd->piAttrFieldTypes != NULL ? &pffd->piAttrFieldTypes[i] : &iNoType,
                                                pffd->ptAttrFieldIDs != NULL ? &pffd->ptAttrFieldIDs[i] : &tNoId);
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus,
                                         "Failed to add value '%s' = '%.200s' to .FIND field query for class '%s'",
                                         pszName, pszValue, pffd->pszClassName);
            NUV_FREE(ptStart);
            NUV_RSRCH_enq_free(&enq);
            return iStatus;
        }
        iClauses++;
    }
    // With no clause the query is not run, since it would have no condition to narrow the class
    // down. The outputs are taken from the enquiry record as it was initialised.
    if (iClauses == 0) {
        NUV_FREE(ptStart);
        *piCount = enq.iObjectCount;
        *pptObjects = enq.ptObjects;
        return 0;
    }
    // With a starting set the query may return only objects that are in it. Five objects passed in
    // and two that meet the clauses give a result of two.
    if (iStartCount > 0 && (iStatus = NUV_RSRCH_enq_add_ids_to_filter(&enq, iStartCount, ptStart)) != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "Error creating enquiry on IDs!");
        NUV_FREE(ptStart);
        NUV_RSRCH_enq_free(&enq);
        return iStatus;
    }
    iStatus = NUV_RSRCH_enq_run(&enq);
    // The count and list are read from enq after this call, so this code depends on
    // NUV_RSRCH_enq_free leaving those two members alone. The list then belongs to the caller.
    NUV_RSRCH_enq_free(&enq);
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus, "Failed to run query for .FIND field for class '%s'", pffd->pszClassName);
        NUV_FREE(ptStart);
        return iStatus;
    }
    NUV_FREE(ptStart);
    *piCount = enq.iObjectCount;
    *pptObjects = enq.ptObjects;
    return 0;
}

/* Keeps the latest version of each dataset (revision index 0 in its anchor); a dataset whose
 * index cannot be read is not kept. */
int NUV_UPL_find_object_filter_dataset_anchors(tag_t **pptDatasets, int *piCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_object_filter_dataset_anchors");
    int iKept = 0;
    tag_t *ptKept = NULL;

    for (int i = 0; i < *piCount; i++) {
        tag_t tAnchor = NULLTAG;
        int iIndex = -1;
        // The calls are chained, so the index is asked for only with a valid anchor. iIndex starts
        // at -1, which keeps an unread index from passing as 0.
        if (NUV_HDK_CALL(PKG_ask_dataset_anchor((*pptDatasets)[i], &tAnchor)) == 0 &&
            NUV_HDK_CALL(PKG_ask_anchor_rev_index(tAnchor, (*pptDatasets)[i], &iIndex)) == 0 && iIndex == 0)
            append_tag(&ptKept, &iKept, (*pptDatasets)[i]);
    }
    // The list passed in is freed and replaced, so it must be a heap array with no other owner. If
    // no dataset is kept, the caller gets NULL and a count of 0.
    NUV_FREE(*pptDatasets);
    *pptDatasets = ptKept;
    *piCount = iKept;
    return 0;
}

/* ---------------------------------------------------------------------------------------------
 * Object-property record
 * ------------------------------------------------------------------------------------------- */

void NUV_UPL_OBJ_init_object_prop_data(NUV_UPL_obj_prop_info_t *popi)
{
    popi->podObjectData = NULL;
    init_object_system_data(&popi->sysDetails);
    // By default the system values come from gsdSysData, the record shared by the whole upload.
    // The record's own sysDetails serves when psysDetails is set to NULL, as
    // NUV_UPL_OBJ_set_object_data shows.
    popi->psysDetails = &gsdSysData;
    popi->iLockAndSave = 0;
    popi->szObjTypeCode[0] = '\0';
    popi->szParentKind[0] = '\0';
    popi->tParent = NULLTAG;
}

/* ---------------------------------------------------------------------------------------------
 * Colon-field property updates
 * ------------------------------------------------------------------------------------------- */

int NUV_UPL_OBJ_match_class_type_string(tag_t tObject, NUV_UPL_object_data_t *podObjectData, const char *pszTypeString,
                                        int *piMatched, char **ppszMatchedString)
{
    // Tests whether a column's type code applies to an object. A code is "*" for every object, a
    // class in brackets for that class and its descendants, or a plain name that must equal the
    // object's type or, failing that, its class. The answer is in piMatched, not in the return
    // value, and the matched text is a heap copy that the caller frees.
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_match_class_type_string");
    NUV_UPL_object_data_t odLocal;
    *piMatched = 0;
    *ppszMatchedString = NULL;

    // Without a ready description one is read for tObject. Callers that test many columns against
    // one object pass theirs, which saves reading it again for each column.
    if (podObjectData == NULL) {
        NUV_UPL_init_object_data(&odLocal);
        odLocal.tTag = tObject;
        NUV_UPL_get_object_data(&odLocal, 0);
        podObjectData = &odLocal;
    }
    if (pszTypeString == NULL) return retcode;
    if (strcmp(pszTypeString, "*") == 0) {
        *piMatched = 1;
        *ppszMatchedString = NUV_STR_dup("*");
    } else if (pszTypeString[0] == '(') {
        // For "(ItemRevision)" the extracted class is "ItemRevision", and an object of any class
        // below it matches. Empty brackets match nothing.
        char *pszPrefix = NULL, *pszClass = NULL;
        if (NUV_STR_HDK_extract_bracket_value(pszTypeString, &pszPrefix, &pszClass) && pszClass != NULL &&
            pszClass[0] != '\0' && NUV_UPL_is_descended_from(podObjectData->tTag, pszClass)) {
            *piMatched = 1;
            *ppszMatchedString = NUV_STR_dup(pszClass);
        }
        NUV_FREE(pszPrefix);
        NUV_FREE(pszClass);
    } else if (strcmp(pszTypeString, podObjectData->szType) == 0) {
        *piMatched = 1;
        *ppszMatchedString = NUV_STR_dup(podObjectData->szType);
    } else if (strcmp(pszTypeString, podObjectData->szClass) == 0) {
        *piMatched = 1;
        *ppszMatchedString = NUV_STR_dup(podObjectData->szClass);
    }
    return retcode;
}

// Sets the given columns on one object inside a single lock and save. It returns -1 when no column
// applied to the object, otherwise the sum of the results of the updates and the save. Early
// failures return the global retcode, with the object not saved.
int NUV_UPL_OBJ_update_object_properties_by_fields(NUV_UPL_object_data_t *podObjectData, tag_t tObject, tag_t tObject2,
                                                   const char *pszObjTypeCode, int iFieldCount, int *piFieldList)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_update_object_properties_by_fields");
    NUV_UPL_object_data_t odLocal;
    tag_t tSite = NULLTAG;
    int iSum = 0, iMatchedAny = 0;

    if (podObjectData == NULL) {
        NUV_UPL_init_object_data(&odLocal);
        odLocal.tTag = tObject;
        NUV_UPL_get_object_data(&odLocal, 0);
        podObjectData = &odLocal;
    }
    tag_t tTag = podObjectData->tTag;
    NUV_UPL_refresh(tTag, false);
    if (iFieldCount < 1) return -1;

    for (int i = 0; i < iFieldCount; i++) {
        int iFld = piFieldList[i];
        if (iFld <= 0 || iFld >= NUV_UPL_MAX_FIELDS) continue;
        NUV_UPL_field_data_t *pfd = &gfdFieldData[iFld];
        if (pfd->pfpFieldProps == NULL) continue;
        // A colon column is skipped when its type code does not fit the object. A column without a
        // colon part has no such restriction and applies to whatever object is passed.
        if (pfd->patColonField != NULL) {
            int iMatched = 0;
            char *pszMatched = NULL;
            NUV_UPL_OBJ_match_class_type_string(NULLTAG, podObjectData, pfd->patColonField->obj_type_code, &iMatched,
                                                &pszMatched);
            NUV_FREE(pszMatched);
            if (!iMatched) continue;
        }
        // The object is checked and locked at the first column that applies, so an object that no
        // column concerns is neither locked nor saved. Later columns reuse the lock.
        if (!iMatchedAny) {
            iMatchedAny = 1;
            if (NUV_UPL_check_object(podObjectData, 0) != 0) return retcode;
            NUV_UPL_refresh_this_if_not_locked(tTag, true, &tSite);
            if (retcode != 0) {
                NUV_UPL_store_error_fmt("Error refreshing object of class '%s' to set '%s' general properties!",
                                        podObjectData->szClass, podObjectData->szType);
                return retcode;
            }
        }
        iSum += NUV_UPL_OBJ_update_object_property_by_field(tTag, tObject2, pfd->pfpFieldProps->pszAttrName,
                                                            pszObjTypeCode, iFld);
    }
    if (!iMatchedAny) return -1;
    // The save gets the site tag that the locking call filled in, so the two belong together. The
    // refresh without lock afterwards ends the change.
    iSum += NUV_UPL_save_this(tTag, tSite);
    NUV_UPL_refresh(tTag, false);
    return iSum;
}

// System keywords are tried first. The -1 of NUV_UPL_OBJ_update_system_property means "not a
// system keyword" and hands the column on to the ordinary property update; 0 and 1 are real
// results and are returned as they are.
int NUV_UPL_OBJ_update_object_property_by_field(tag_t tObject, tag_t tObject2, const char *pszProp,
                                                const char *pszObjTypeCode, int iField)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_update_object_property_by_field");
    int iResult = NUV_UPL_OBJ_update_system_property(tObject, tObject2, pszProp, iField);
    if (iResult != -1) return iResult;
    return NUV_UPL_set_object_property(tObject, tObject2, pszProp, pszObjTypeCode, iField);
}

int NUV_UPL_OBJ_update_system_property(tag_t tObject, tag_t tObject2, const char *pszProp, int iField)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_update_system_property");
    (void)tObject2;
    // A local record is used so that it holds just the keyword of this one column. The values that
    // the shared record collected from other columns are not applied along with it.
    NUV_UPL_sys_data_t sdLocal;
    init_object_system_data(&sdLocal);
    if (!NUV_UPL_is_system_keyword_field(pszProp, iField, &sdLocal)) return -1;
    return set_object_system_data(tObject, &sdLocal, &sdLocal.iFieldsSet) > 0 ? 1 : 0;
}

// Sets the colon columns of a list on an object and returns the sum of the results. Columns
// without a colon part are passed over. The object is neither locked nor saved here:
// NUV_UPL_OBJ_set_object_data does that around the call when it is asked to, and otherwise it is
// up to its caller.
int NUV_UPL_OBJ_update_colon_props_by_field_list(NUV_UPL_object_data_t *podObjectData, tag_t tObject, tag_t tObject2,
                                                 int iFieldCount, int *piFieldList)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_update_colon_props_by_field_list");
    NUV_UPL_FLD_debug_field_list(iFieldCount, piFieldList);
    int iSum = 0;
    if (podObjectData == NULL) {
        NUV_UPL_object_data_t odLocal;
        NUV_UPL_init_object_data(&odLocal);
        odLocal.tTag = tObject;
        NUV_UPL_get_object_data(&odLocal, 0);
    }
    for (int i = 0; i < iFieldCount; i++) {
        int iFld = piFieldList[i];
        if (iFld <= 0 || iFld >= NUV_UPL_MAX_FIELDS || gfdFieldData[iFld].patColonField == NULL) continue;
        NUV_UPL_colon_field_t *pcf = gfdFieldData[iFld].patColonField;
        iSum += NUV_UPL_set_object_property(tObject, tObject2, pcf->name, pcf->obj_type_code, iFld);
    }
    return iSum;
}

int NUV_UPL_OBJ_ensure_object_is_loaded(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_ensure_object_is_loaded");
    int iState = 0;
    retcode = RUX_ask_instance_state(tObject, &iState);
    if (retcode != 0) {
        NUV_TRACE("Instance state of [%u] not known: %d\n", (unsigned)tObject, retcode);
        return retcode;
    }
    // This is the one state that leads to a refresh, made without a lock. In other states the
    // object is left as it is, so the call costs no more than the state query.
    if (iState == 7001) NUV_HDK_CALL(ENT_refresh(tObject, false));
    return retcode;
}

// Tags waiting to be unloaded. The list lives across calls, and
// NUV_UPL_OBJ_store_and_unload_objects is the only function here that changes it.
static tag_t *ptStoredTags = NULL;
static int iStoredTagCount = 0;

// One function with two uses: a positive count adds tags to the waiting list, and a count of 0
// unloads everything stored so far. Tags are stored once each, so an object touched by several
// lines is unloaded once. Without a closing call with count 0 the stored objects stay loaded.
void NUV_UPL_OBJ_store_and_unload_objects(int iTagCount, tag_t *ptTags)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_store_and_unload_objects");
    if (iTagCount > 0) {
        NUV_LST_add_unique_tag(ptTags, iTagCount, &ptStoredTags, &iStoredTagCount);
    } else if (iStoredTagCount > 0) {
        NUV_UPL_unload_objects(iStoredTagCount, ptStoredTags);
        NUV_FREE(ptStoredTags);
        iStoredTagCount = 0;
    }
}

/* ---------------------------------------------------------------------------------------------
 * Business-object creation and update
 * ------------------------------------------------------------------------------------------- */

/* The business-object record built for each header column (see NUV_UPL_OBJ_field_bo_data). */
static NUV_UPL_OBJ_bo_data_t *apbodFieldBOData[NUV_UPL_MAX_FIELDS];

// The record that belongs to a header column, or NULL for a column without one. A sub-object's
// record can be reached from two columns, the one that names it in its parent and its own BOType
// column. The record stays owned by the structure, so callers do not free it.
NUV_UPL_OBJ_bo_data_t *NUV_UPL_OBJ_field_bo_data(int iFieldNo)
{
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return NULL;
    return apbodFieldBOData[iFieldNo];
}

// Forgets the records without freeing them. NUV_UPL_OBJ_bo_create_data_structures skips a record
// whose BOType column is already registered, so this has to run before structures are built for a
// different header.
void NUV_UPL_OBJ_reset_field_bo_data(void)
{
    memset(apbodFieldBOData, 0, sizeof(apbodFieldBOData));
}

int NUV_UPL_OBJ_set_save_with_extensions(int iValue)
{
    return NUV_QVO_get_set_create_with_extensions(iValue);
}

// Must run before any member is set, because it overwrites them all. The builder therefore fills
// in class name, attribute name and create flag after this call. The BOType column starts as -1,
// which the tests for "greater than 0" read as not yet known.
void NUV_UPL_OBJ_bo_init_data_structure(NUV_UPL_OBJ_bo_data_t *pbod)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_init_data_structure");
    pbod->iLevel = 0;
    pbod->pszClassName = NULL;
    pbod->iBOFieldID = -1;
    pbod->pszBOType = NULL;
    pbod->iCreateFieldCount = 0;
    pbod->piCreateFields = NULL;
    pbod->iSysFieldCount = 0;
    pbod->piSysFields = NULL;
    pbod->iPropFieldCount = 0;
    pbod->piPropFields = NULL;
    NUV_QVO_create_by_type_init(&pbod->citdCreateObjectData, NULL);
    init_object_system_data(&pbod->sysDetails);
    pbod->iSubTypeFieldCount = 0;
    pbod->piSubTypeFields = NULL;
    pbod->pszSubTypeAttrName = NULL;
    pbod->pszSubTypeFieldName = NULL;
    pbod->ppbodSubTypes = NULL;
}

static const char *bo_type_value(const NUV_UPL_OBJ_bo_data_t *pbod)
{
    return pbod->pszBOType != NULL ? pbod->pszBOType : "";
}

// Prints the message prepared in gszMsg and ends the program. Callers count on not getting control
// back: NUV_UPL_OBJ_bo_find_fields reads the first BOType column right after its check.
static void bo_fatal(void)
{
    write_msg();
    logout_and_exit();
}

// Deals out the columns of one type code to the groups of a node: the BOType column, create
// inputs, sub-objects, and then system and plain properties. The order matters, because each group
// is blanked from the working list once it is taken and the last two groups get what is left.
int NUV_UPL_OBJ_bo_find_fields(NUV_UPL_OBJ_bo_data_t *pbod, const char *pszTypeCode)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_find_fields");
    int iCount = 0, iSubCount = 0;
    int *piFields = NULL, *piSub = NULL;

    NUV_UPL_find_fields(pszTypeCode, NULL, NULL, &iCount, &piFields);
    NUV_UPL_find_sub_fields(iCount, piFields, pszTypeCode, "BOType", NULL, &iSubCount, &piSub);
    if (iSubCount != 1) {
        if (iSubCount == 0)
            NUV_STR_format(gszMsg,
                           "\n** ERROR: Could not find a 'BOType' field for type code '%s'!  There must be 1 BOType "
                           "field per class!\n",
                           pszTypeCode);
        else
            NUV_STR_format(gszMsg,
                           "\n** ERROR: Found %d 'BOType' fields for type code '%s'!  There should only be 1 BOType "
                           "field per class!\n",
                           iSubCount, pszTypeCode);
        bo_fatal();
    }
    pbod->iBOFieldID = piSub[0];
    // Points into the field table and is not a copy, so it must not be freed with the node.
    pbod->pszBOType = gaszFields[piSub[0]];
    NUV_UPL_FLD_blank_fields_by_list(iCount, piFields, iSubCount, piSub);
    NUV_FREE(piSub);

    /* Create-input columns: .KEY, then .MAND (a column with both is listed twice). */
    static const char *const apszCreateMods[2] = {"KEY", "MAND"};
    for (int m = 0; m < 2; m++) {
        int iBefore = pbod->iCreateFieldCount;
        NUV_UPL_find_sub_fields(iCount, piFields, pszTypeCode, NULL, apszCreateMods[m], &pbod->iCreateFieldCount,
                                &pbod->piCreateFields);
        (void)iBefore;
    }
    // Blanking waits until both modifiers have been searched. Doing it after the first would hide
    // a column with both from the second search and change the order and number of create inputs.
    NUV_UPL_FLD_blank_fields_by_list(iCount, piFields, pbod->iCreateFieldCount, pbod->piCreateFields);

    static const char *const apszSubMods[3] = {"CLASS", "BO_CI", "BO_CREATE"};
    for (int m = 0; m < 3; m++)
        NUV_UPL_find_sub_fields(iCount, piFields, pszTypeCode, NULL, apszSubMods[m], &pbod->iSubTypeFieldCount,
                                &pbod->piSubTypeFields);
    NUV_UPL_FLD_blank_fields_by_list(iCount, piFields, pbod->iSubTypeFieldCount, pbod->piSubTypeFields);

    for (int i = 0; i < iCount; i++) {
        int iFld = piFields[i];
        // Blanked entries are no longer valid column numbers, so this test skips the columns that
        // the groups above have taken.
        if (iFld <= 0) continue;
        if (NUV_UPL_is_system_keyword_field(NULL, iFld, &pbod->sysDetails)) {
            NUV_UPL_FLD_add_field_to_list(iFld, &pbod->iSysFieldCount, &pbod->piSysFields);
        } else {
            NUV_UPL_FLD_add_field_to_list(iFld, &pbod->iPropFieldCount, &pbod->piPropFields);
            // A plain column may not have a property record yet. It is made here because the mark
            // on the next line, which says that the column is a property, is kept in that record.
            if (gfdFieldData[iFld].pfpFieldProps == NULL) NUV_UPL_FLD_get_new_field_props_struct(iFld);
            if (gfdFieldData[iFld].pfpFieldProps != NULL) gfdFieldData[iFld].pfpFieldProps->iPropField = 1;
        }
    }
    NUV_FREE(piFields);
    return retcode;
}

/* The type codes from the header's first business object down to the one being built. A .BO_CREATE,
 * .BO_CI or .CLASS column that names a code on this path (Y:x.BO_CREATE=Y, or Y -> Z -> Y) would
 * build the same objects inside themselves for ever: such a header is refused with the codes. */
static const char *apszBOPath[NUV_UPL_MAX_FIELDS + 1];
// Number of codes on the current path. It grows on entering a node and shrinks once the node's
// sub-objects are built, so codes of finished branches no longer count.
static int iBOPathDepth = 0;

static void bo_refuse_cycle(const char *pszCode)
{
    // The message starts at the first occurrence of the repeated code and leaves out the codes
    // that lead to it. With the path X, Y, Z and the new code Y, iFrom is 1 and the text reads "Y
    // -> Z -> Y".
    char szCodes[1024] = "";
    int iFrom = 0;
    while (iFrom < iBOPathDepth && strcmp(apszBOPath[iFrom], pszCode) != 0) iFrom++;
    for (int i = iFrom; i < iBOPathDepth; i++) {
        NUV_STR_append(szCodes, apszBOPath[i]);
        NUV_STR_append(szCodes, " -> ");
    }
    NUV_STR_append(szCodes, pszCode);
    NUV_STR_format(gszMsg, "\n** ERROR: The business object codes of the header name each other in a cycle: %s!\n",
                   szCodes);
    bo_fatal();
}

// Checks a code against the path and adds it. Only the codes above the node are compared, so two
// sibling columns may use the same code without being taken for a cycle. The pointer is stored and
// not the text, so the string must stay valid until the node is finished.
static void bo_path_enter(const char *pszCode)
{
    for (int i = 0; i < iBOPathDepth; i++)
        if (strcmp(apszBOPath[i], pszCode) == 0) bo_refuse_cycle(pszCode);
    /* a path without a repeated code has at most one step per column */
    if (iBOPathDepth <= NUV_UPL_MAX_FIELDS) apszBOPath[iBOPathDepth++] = pszCode;
}

// Builds the node for one type code and, by recursion, the nodes of its sub-objects. The caller
// initialises the root with NUV_UPL_OBJ_bo_init_data_structure and passes NULL as its parent. The
// work depends on the header only: the values of a line are filled in later by
// NUV_UPL_OBJ_bo_populate_co_data_structures.
int NUV_UPL_OBJ_bo_create_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent, NUV_UPL_OBJ_bo_data_t *pbod,
                                          const char *pszChildFieldTypeCode)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_create_data_structures");
    if (pbodParent != NULL) pbod->iLevel = pbodParent->iLevel + 1;
    // The BOType column is already registered, so the structure exists. Building it again would
    // append the same columns a second time.
    if (pbod->iBOFieldID > 0 && NUV_UPL_OBJ_field_bo_data(pbod->iBOFieldID) != NULL) return 0;

    // Every root starts a new path, whatever an earlier build left in the counter.
    if (pbodParent == NULL) iBOPathDepth = 0;
    bo_path_enter(pszChildFieldTypeCode != NULL ? pszChildFieldTypeCode : "");
    NUV_UPL_OBJ_bo_find_fields(pbod, pszChildFieldTypeCode);
    if (pbod->iBOFieldID > 0 && pbod->iBOFieldID < NUV_UPL_MAX_FIELDS) apbodFieldBOData[pbod->iBOFieldID] = pbod;

    if (pbod->iSubTypeFieldCount > 0) {
        pbod->ppbodSubTypes = (NUV_UPL_OBJ_bo_data_t **)NUV_HEAP_alloc((size_t)pbod->iSubTypeFieldCount *
                                                                       sizeof(NUV_UPL_OBJ_bo_data_t *));
        for (int i = 0; i < pbod->iSubTypeFieldCount; i++) {
            int iFld = pbod->piSubTypeFields[i];
            NUV_UPL_field_props_t *pfp = gfdFieldData[iFld].pfpFieldProps;
            NUV_UPL_OBJ_bo_data_t *pbodSub = (NUV_UPL_OBJ_bo_data_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_OBJ_bo_data_t));
            pbod->ppbodSubTypes[i] = pbodSub;
            apbodFieldBOData[iFld] = pbodSub;
            NUV_UPL_OBJ_bo_init_data_structure(pbodSub);
            pbodSub->pszClassName = gaszFields[iFld];
            pbodSub->pszSubTypeAttrName = NUV_STR_dup(gfdFieldData[iFld].szAttrName);
            const char *pszModValue = NULL;
            // The modifier's value names the type code of the sub-object's columns, kept in one
            // member for .CLASS and in another for the two other modifiers. A column
            // Y:x.BO_CREATE=Z takes its columns from code Z, and Y:x.BO_CREATE without a value
            // from code x, the attribute name. The test on the first character needs NUV_STR_dup
            // to give an empty string for NULL.
            if (pfp != NULL) pszModValue = pfp->iClassField ? pfp->pszClassName : pfp->pszBOTypeName;
            pbodSub->pszSubTypeFieldName = NUV_STR_dup(pszModValue);
            // Marks an object that is created on its own before its parent. Without the mark it is
            // made through its create input as part of the parent.
            if (pfp != NULL && pfp->iBOCreateField) pbodSub->citdCreateObjectData.ciodObjectData.iCreateObject = 1;
            NUV_UPL_OBJ_bo_create_data_structures(
                pbod, pbodSub,
                pbodSub->pszSubTypeFieldName[0] != '\0' ? pbodSub->pszSubTypeFieldName : gfdFieldData[iFld].szAttrName);
        }
    }
    iBOPathDepth--;
    // The create inputs are set up from the root, once the whole tree is there. A nested call
    // leaves this out, since its nodes are reached from the root.
    if (pbodParent == NULL) NUV_UPL_OBJ_bo_create_co_data_structures(NULL, pbod);
    return retcode;
}

// Prepares the create input of a node and of those below it: sets the business-object type, lists
// the property names and attaches the node to its parent's input under the attribute name. It
// appends to lists, so it runs once per structure and not once per line.
int NUV_UPL_OBJ_bo_create_co_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent, NUV_UPL_OBJ_bo_data_t *pbod)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_create_co_data_structures");
    CREATE_INPUT_object_data_t *pciod = &pbod->citdCreateObjectData.ciodObjectData;

    if (NUV_QVO_TYPE_set_bo_type(&pbod->citdCreateObjectData, pbod->pszClassName, pbod->pszBOType) != 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Could not find a BOType '%s' for class '%s' for field %d : '%s'!\n",
                       bo_type_value(pbod), pbod->pszClassName != NULL ? pbod->pszClassName : "", pbod->iBOFieldID,
                       pbod->iBOFieldID > 0 ? gfdFieldData[pbod->iBOFieldID].szFullFieldText : "");
        bo_fatal();
    }
    // The names go in by the order of piCreateFields, and the values of a line are added later in
    // the same order. Their positions are the only link between a name and its value.
    for (int i = 0; i < pbod->iCreateFieldCount; i++)
        NUV_STR_HDK_array_add_string(&pciod->ppszPropertyNames, &pciod->iPropCount,
                                     gfdFieldData[pbod->piCreateFields[i]].szAttrName, NULL);
    if (pbodParent != NULL)
        NUV_QVO_TYPE_add_sub_structure(&pbodParent->citdCreateObjectData, pbod->pszSubTypeAttrName,
                                       &pbod->citdCreateObjectData);
    for (int i = 0; i < pbod->iSubTypeFieldCount; i++)
        NUV_UPL_OBJ_bo_create_co_data_structures(pbod, pbod->ppbodSubTypes[i]);
    return retcode;
}

/* Frees the values a line gave the create properties of a node's own create input. */
void NUV_UPL_OBJ_bo_free_values(NUV_UPL_OBJ_bo_data_t *pbod)
{
    // The property names stay, since they come from the header and are used again on the next
    // line. A node that has no values yet is accepted.
    CREATE_INPUT_object_data_t *pciod = &pbod->citdCreateObjectData.ciodObjectData;
    for (int i = 0; pciod->ppszPropertyValues != NULL && i < pciod->iPropCount; i++)
        NUV_FREE(pciod->ppszPropertyValues[i]);
    NUV_FREE(pciod->ppszPropertyValues);
    pciod->ppszPropertyValues = NULL;
}

// Puts a copy of a value into the next free slot. With no slot left the value is dropped and the
// counter does not move, so the caller's comparison of values with columns sees the difference.
static void bo_add_value(CREATE_INPUT_object_data_t *pciod, int *piValues, const char *pszValue)
{
    if (pciod->ppszPropertyValues == NULL || *piValues >= pciod->iPropCount) return;
    pciod->ppszPropertyValues[(*piValues)++] = NUV_STR_dup(pszValue);
}

// Fills the create inputs of a tree with the values of the current line, parents before children,
// because a child's existing object is read from its parent's. It returns 0 when every create
// column has a value, -1 when one is missing, or the status of a failed object search.
int NUV_UPL_OBJ_bo_populate_co_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent, NUV_UPL_OBJ_bo_data_t *pbod)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_populate_co_data_structures");
    CREATE_INPUT_object_data_t *pciod = &pbod->citdCreateObjectData.ciodObjectData;
    // Only an object that existed before this line can already have sub-objects. On a create the
    // root has none, so all nodes below stay without an existing object.
    tag_t tParentObject =
        pbodParent != NULL ? pbodParent->citdCreateObjectData.ciodObjectData.tExistingObject : NULLTAG;
    int iValues = 0;

    /* Objects recorded for an earlier line belong to that line: a sub-node starts every line
     * without an object, the root keeps only the existing object its caller gave it. */
    pciod->tNewObject = NULLTAG;
    if (pbodParent != NULL) pciod->tExistingObject = NULLTAG;

    NUV_UPL_OBJ_bo_free_values(pbod);
    /* one slot per create property, so a line that stops at a missing value leaves no slot unset */
    if (pciod->iPropCount > 0)
        pciod->ppszPropertyValues = (char **)NUV_HEAP_alloc(sizeof(char *) * (size_t)pciod->iPropCount);
    for (int i = 0; pciod->ppszPropertyValues != NULL && i < pciod->iPropCount; i++)
        pciod->ppszPropertyValues[i] = NULL;

    for (int i = 0; i < pbod->iCreateFieldCount; i++) {
        int iFld = pbod->piCreateFields[i];
        const char *pszValue = field_value(iFld);
        if (pszValue[0] == '\0') {
            NUV_UPL_store_error_fmt("The BO Create field (%d) '%s' is missing a value!", iFld,
                                    gfdFieldData[iFld].szAttrName);
            break;
        }
        NUV_UPL_field_props_t *pfp = gfdFieldData[iFld].pfpFieldProps;
        // Property values are passed as text, so the object that a .FIND column names is converted
        // to its tag string. The search reports several hits as an error, and no hit ends the loop
        // like a missing value.
        if (pfp != NULL && pfp->iFindField) {
            tag_t tFound = NULLTAG;
            int iStatus = NUV_UPL_OBJ_find_object_for_field(iFld, NULL, 0, &tFound);
            if (iStatus != 0) {
                NUV_UPL_STORE_HDK_ERRORS(iStatus, "Error finding object for BO field!");
                return iStatus;
            }
            if (tFound == NULLTAG) {
                NUV_UPL_store_column_value(COL_STATUS, ".FIND OBJECT NOT FOUND", NUV_UPL_STORE_APPEND);
                break;
            }
            char *pszTagString = NULL;
            NUV_HDK_CALL(ENT_tag_to_string(tFound, &pszTagString));
            bo_add_value(pciod, &iValues, pszTagString);
            NUV_FREE(pszTagString);
        } else {
            bo_add_value(pciod, &iValues, pszValue);
        }
    }
    // A loop that stopped early shows here. With three create columns and the second one empty,
    // one value was added, 1 is not 3 and the node fails. A node without create columns passes
    // with 0 and 0.
    if (iValues != pbod->iCreateFieldCount) return -1;

    if (tParentObject != NULLTAG) {
        // A parent may not have this attribute, because some names exist on create inputs only. A
        // failed read therefore means that there is no existing sub-object: the error is cleared
        // and the line goes on.
        int iStatus = ENT_ask_value_tag(tParentObject, pbod->pszSubTypeAttrName, &pciod->tExistingObject);
        if (iStatus != 0) {
            pciod->tExistingObject = NULLTAG;
            FAULT_clear_errors();
        }
    }
    for (int i = 0; i < pbod->iSubTypeFieldCount; i++) {
        int iStatus = NUV_UPL_OBJ_bo_populate_co_data_structures(pbod, pbod->ppbodSubTypes[i]);
        if (iStatus != 0) return iStatus;
    }
    return 0;
}

/* After a compound create, each sub-node attached through its create input takes the object that
 * its create input made, so that the property step sets that object instead of making a second
 * one. (A parent's property may not name it: an item's "revision" exists on create inputs only.) */
static void bo_read_back_created(NUV_UPL_OBJ_bo_data_t *pbod)
{
    for (int i = 0; i < pbod->iSubTypeFieldCount; i++) {
        NUV_UPL_OBJ_bo_data_t *pbodSub = pbod->ppbodSubTypes[i];
        CREATE_INPUT_object_data_t *pciodSub = &pbodSub->citdCreateObjectData.ciodObjectData;
        // Nodes created on their own already have their object, and nodes without a create input
        // have nothing to ask. A failed query counts as no object, and the property step then
        // creates one.
        if (pciodSub->tNewObject == NULLTAG && pciodSub->tCreateInput != NULLTAG &&
            NUV_HDK_CALL(QVTYPE_ask_created_object(pciodSub->tCreateInput, &pciodSub->tNewObject)) != 0) {
            pciodSub->tNewObject = NULLTAG;
            FAULT_clear_errors();
        }
        bo_read_back_created(pbodSub);
    }
}

/* The objects a rolled-back creation recorded in a subtree are gone: none may be attached, set or
 * read back afterwards. */
static void bo_forget_created(NUV_UPL_OBJ_bo_data_t *pbod)
{
    pbod->citdCreateObjectData.ciodObjectData.tNewObject = NULLTAG;
    for (int i = 0; i < pbod->iSubTypeFieldCount; i++) bo_forget_created(pbod->ppbodSubTypes[i]);
}

/* A node's tree is made whole or not at all: the nodes created on their own before it (.BO_CREATE)
 * are rolled back with it when any part of the creation fails, or when its markpoint cannot be
 * released, so that a failed line leaves no object and its rerun makes no second one. 0 or the
 * failing code (a markpoint that cannot be placed makes nothing). */
static int bo_create_whole(NUV_UPL_OBJ_bo_data_t *pbod)
{
    tag_t tMark = NULLTAG;
    int iStatus = NUV_UPL_place_mark(&tMark);
    if (iStatus != 0) return iStatus;
    iStatus = NUV_QVO_TYPE_create_objects(&pbod->citdCreateObjectData);
    // The second argument decides whether the changes since the mark are kept or rolled back. If
    // the creation itself failed, its code is the one returned, and the code of ending the mark
    // counts only after a successful creation.
    const int iEnd = NUV_UPL_end_mark(tMark, iStatus == 0);
    if (iStatus == 0) iStatus = iEnd;
    if (iStatus != 0) bo_forget_created(pbod);
    return iStatus;
}

// Creates the object tree of the current line: fill in the values, create, then record the objects
// made for the sub-nodes. The system and property columns are not set here.
// NUV_UPL_OBJ_bo_set_properties_co_data_structures does that and relies on the objects recorded by
// the last step.
int NUV_UPL_OBJ_bo_create_objects(NUV_UPL_OBJ_bo_data_t *pbod)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_create_objects");
    int iStatus = NUV_UPL_OBJ_bo_populate_co_data_structures(NULL, pbod);
    if (iStatus != 0) {
        NUV_UPL_store_error_fmt("Error populating data to create '%s'!", bo_type_value(pbod));
        return iStatus;
    }
    iStatus = bo_create_whole(pbod);
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus, "Failed to create '%s'!", bo_type_value(pbod));
        return iStatus;
    }
    bo_read_back_created(pbod);
    return 0;
}

// Updates an existing tree. The caller puts the root object into the root's tExistingObject
// beforehand; populating then finds the sub-objects through it, and the property step creates
// those that are missing. The result is 0 for success, otherwise a status or a number of failures.
int NUV_UPL_OBJ_bo_update_objects(NUV_UPL_OBJ_bo_data_t *pbod)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_update_objects");
    int iStatus = NUV_UPL_OBJ_bo_populate_co_data_structures(NULL, pbod);
    if (iStatus != 0) {
        NUV_UPL_store_error_fmt("Error populating data to update '%s'!", bo_type_value(pbod));
        return iStatus;
    }
    return NUV_UPL_OBJ_bo_set_properties_co_data_structures(NULL, pbod);
}

static tag_t bo_object(const NUV_UPL_OBJ_bo_data_t *pbod)
{
    // An object that was there before the line takes precedence over one that the line created.
    // NULLTAG means that the node has no object yet.
    const CREATE_INPUT_object_data_t *pciod = &pbod->citdCreateObjectData.ciodObjectData;
    return pciod->tExistingObject != NULLTAG ? pciod->tExistingObject : pciod->tNewObject;
}

// Reads an object's class for an error message. The text goes to the caller's buffer, which is
// also returned, so the call can stand directly in an argument list.
static const char *class_of(tag_t tObject, char *pszBuffer, size_t iSize)
{
    NUV_UPL_object_data_t od;
    NUV_UPL_init_object_data(&od);
    od.tTag = tObject;
    NUV_UPL_get_object_data(&od, 0);
    NUV_STR_copy(pszBuffer, iSize, od.szClass);
    return pszBuffer;
}

// Applies the system and property columns to a node's object and then to its sub-nodes, creating a
// sub-object that does not exist yet. Failed columns are counted and do not stop the rest, while a
// failed creation or lock returns at once. 0 means that everything was set.
int NUV_UPL_OBJ_bo_set_properties_co_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent, NUV_UPL_OBJ_bo_data_t *pbod)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_bo_set_properties_co_data_structures");
    CREATE_INPUT_object_data_t *pciod = &pbod->citdCreateObjectData.ciodObjectData;
    tag_t tParentObject = pbodParent != NULL ? bo_object(pbodParent) : NULLTAG;
    tag_t tChildObject = bo_object(pbod);
    tag_t tSite = NULLTAG;
    char szClass[NUV_UPL_OBJ_TEXT_SIZE];
    int iResult = 0;

    // A sub-node without an object gets one here and is attached to the parent's attribute. The
    // parent is locked, changed, saved and refreshed without lock before the new object is locked
    // for its own properties.
    if (tChildObject == NULLTAG) {
        int iStatus = bo_create_whole(pbod);
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus, "Failed to create '%s'!", bo_type_value(pbod));
            return iStatus;
        }
        NUV_UPL_refresh_this_if_not_locked(tParentObject, true, &tSite);
        if (retcode != 0) {
            NUV_UPL_store_error_fmt("Error refreshing object of class '%s' to set '%s' general properties!",
                                    class_of(tParentObject, szClass, sizeof(szClass)), bo_type_value(pbod));
            return retcode;
        }
        NUV_HDK_CALL(ENT_set_value_tag(tParentObject, pbod->pszSubTypeAttrName, pciod->tNewObject));
        iResult += NUV_UPL_save_this(tParentObject, tSite);
        NUV_UPL_refresh(tParentObject, false);
        tChildObject = pciod->tNewObject;
    }
    if (pbod->iSysFieldCount > 0 || pbod->iPropFieldCount > 0) {
        // The step above may have left the parent's site in this variable, and it must not be used
        // for saving the child.
        tSite = NULLTAG;
        NUV_UPL_refresh_this_if_not_locked(tChildObject, true, &tSite);
        if (retcode != 0) {
            NUV_UPL_store_error_fmt("Error refreshing object of class '%s' to set '%s' general properties!",
                                    pbod->pszClassName != NULL ? pbod->pszClassName : "", bo_type_value(pbod));
            return retcode;
        }
        for (int i = 0; i < pbod->iSysFieldCount; i++) {
            int iFld = pbod->piSysFields[i];
            if (NUV_UPL_OBJ_update_system_property(tChildObject, tParentObject, gfdFieldData[iFld].szAttrName, iFld) !=
                0)
                iResult++;
        }
        // A sub-node's properties are set under the name of its attribute in the parent, those of
        // the root under its business-object type.
        const char *pszTypeCode =
            pbodParent != NULL && pbod->pszSubTypeAttrName != NULL ? pbod->pszSubTypeAttrName : bo_type_value(pbod);
        for (int i = 0; i < pbod->iPropFieldCount; i++) {
            int iFld = pbod->piPropFields[i];
            if (NUV_UPL_set_object_property(tChildObject, tParentObject, gfdFieldData[iFld].szAttrName, pszTypeCode,
                                            iFld) != 0)
                iResult++;
        }
        // The save takes place even when some columns failed, so the values that could be set are
        // kept and the count tells of the others.
        iResult += NUV_UPL_save_this(tChildObject, tSite);
        NUV_UPL_refresh(tChildObject, false);
    }
    /* A sub-node whose object could not be made, locked or set fails the line as well: its colon
     * values would otherwise be lost while the line counts as done. */
    for (int i = 0; i < pbod->iSubTypeFieldCount; i++)
        if (NUV_UPL_OBJ_bo_set_properties_co_data_structures(pbod, pbod->ppbodSubTypes[i]) != 0) iResult++;
    return iResult;
}

/* ---------------------------------------------------------------------------------------------
 * Object field data for item and BOM-view updates
 * ------------------------------------------------------------------------------------------- */

void NUV_UPL_OBJ_init_object_field_data(NUV_UPL_OBJ_field_data_t *pofd)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_init_object_field_data");
    // The NULL matters for the first use: the functions that collect the fields free the old list
    // before they store a new one.
    pofd->piColonFieldList = NULL;
    pofd->iColonFieldCount = 0;
    pofd->iSysFieldCount = 0;
    /* The records live on the caller's stack: a position left unset would send the owner and
     * group of the line to whatever column the stack happened to hold. */
    pofd->iColonOwningUserField = 0;
    pofd->iColonOwningGroupField = 0;
    NUV_UPL_OBJ_init_object_prop_data(&pofd->opiObjPropInfo);
}

// Collects the columns that concern an item of the given type. The result is the number of colon
// and system columns together, so 0 tells the caller that the line has nothing to set on the item.
int NUV_UPL_OBJ_get_item_fields(NUV_UPL_OBJ_field_data_t *pofd, const char *pszItemType)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_get_item_fields");
    char szCodes[NUV_UPL_FIELD_TEXT_SIZE + 16];
    int iCount = 0;
    int *piFields = NULL;

    // Columns for items in general and for the special type are searched together. For the type
    // "Document" the codes are "I,Item,Document".
    NUV_STR_format(szCodes, "I,Item,%s", pszItemType != NULL ? pszItemType : "");
    NUV_UPL_find_fields(szCodes, NULL, NULL, &iCount, &piFields);
    // The item's name and description have columns of their own outside the shared system record,
    // and a position of 0 means that the header lacks one. With two system columns, a name column
    // and no description column the count is 2 + 1 + 0 = 3.
    pofd->iSysFieldCount = gsdSysData.iFieldCount + (item_pos.ItemName != 0) + (item_pos.ItemDesc != 0);
    NUV_FREE(pofd->piColonFieldList);
    pofd->iColonFieldCount = iCount;
    pofd->piColonFieldList = piFields;
    return pofd->iColonFieldCount + pofd->iSysFieldCount;
}

// Collects the columns for the given type codes and picks out owner and group. The record may be
// used again, since the old list is freed first, but the owner and group positions are overwritten
// only when such a column is found.
int NUV_UPL_OBJ_get_object_fields(NUV_UPL_OBJ_field_data_t *pofd, const char *pszTypeCodes)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_get_object_fields");
    int iCount = 0;
    int *piFields = NULL;

    NUV_UPL_find_fields(pszTypeCodes, NULL, NULL, &iCount, &piFields);
    pofd->iSysFieldCount = gsdSysData.iFieldCount;
    NUV_FREE(pofd->piColonFieldList);
    pofd->iColonFieldCount = iCount;
    pofd->piColonFieldList = piFields;
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_colon_field_t *pcf = gfdFieldData[piFields[i]].patColonField;
        if (pcf == NULL) continue;
        // Owner and group are changed by the system update and not by a plain property write.
        // Their positions are kept for NUV_UPL_OBJ_set_object_data, which passes them on as
        // overrides, and the columns are marked so that they can be left out as properties.
        if (strcmp(pcf->name, "owning_user") == 0) {
            pofd->iColonOwningUserField = piFields[i];
            pcf->ignore_as_prop_field = 1;
        } else if (strcmp(pcf->name, "owning_group") == 0) {
            pofd->iColonOwningGroupField = piFields[i];
            pcf->ignore_as_prop_field = 1;
        }
    }
    return pofd->iColonFieldCount + pofd->iSysFieldCount;
}

// Applies the system columns and then the colon columns to one object. The system part also runs
// when only system attributes are configured, without any column. The colon part locks and saves
// the object itself only with iLockAndSave; otherwise the caller has to have it locked and save it
// afterwards.
int NUV_UPL_OBJ_set_object_data(tag_t tObject, tag_t tParent, NUV_UPL_OBJ_field_data_t *pofd)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_set_object_data");
    NUV_UPL_obj_prop_info_t *popi = &pofd->opiObjPropInfo;
    NUV_UPL_object_data_t odLocal;
    int iResult = 0;

    if (pofd->iSysFieldCount == 0 && pofd->iColonFieldCount == 0 && giSysAttrConfigCount == 0) return 0;
    // A missing description is replaced by one on this function's stack. The old pointer is
    // remembered so that each way out after this point can put it back and the record does not
    // keep the address of a dead variable.
    NUV_UPL_object_data_t *podSaved = popi->podObjectData;
    if (popi->podObjectData == NULL) {
        NUV_UPL_init_object_data(&odLocal);
        odLocal.tTag = tObject;
        NUV_UPL_get_object_data(&odLocal, 0);
        popi->podObjectData = &odLocal;
    }
    if (pofd->iSysFieldCount != 0 || giSysAttrConfigCount != 0) {
        NUV_UPL_sys_data_t *psd = popi->psysDetails != NULL ? popi->psysDetails : &popi->sysDetails;
        popi->tParent = tParent;
        // The overrides hold for this one update. The record is usually the shared gsdSysData, and
        // a position left in it would send the owner or group of this column to the next object as
        // well.
        psd->OverrideOwnerFld = pofd->iColonOwningUserField;
        psd->OverrideGroupFld = pofd->iColonOwningGroupField;
        iResult = NUV_UPL_update_object_data(popi);
        psd->OverrideOwnerFld = 0;
        psd->OverrideGroupFld = 0;
    }
    if (pofd->iColonFieldCount != 0) {
        tag_t tSite = NULLTAG;
        if (popi->iLockAndSave) {
            int iStatus = NUV_UPL_refresh_this(tObject, true, &tSite);
            if (iStatus != 0) {
                popi->podObjectData = podSaved;
                return iStatus;
            }
        }
        NUV_UPL_OBJ_update_colon_props_by_field_list(popi->podObjectData, tObject, tParent, pofd->iColonFieldCount,
                                                     pofd->piColonFieldList);
        if (popi->iLockAndSave) {
            if (NUV_UPL_save_this(tObject, tSite) != 0) iResult++;
            // After the save the object is let go and unloaded. With remote updates switched on,
            // objects other than forms are refreshed and unloaded as instances of any class; forms
            // and all objects of an ordinary run go through the usual refresh and unload.
            if (strcmp(popi->podObjectData->szClass, "Form") != 0 && giUpdateRemoteObjects) {
                NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_no_lock));
                NUV_HDK_CALL(RUX_unload_instances(1, &tObject));
            } else {
                NUV_HDK_CALL(ENT_refresh(tObject, false));
                NUV_UPL_unload_object(tObject);
            }
        }
    }
    /* The description made for this call does not outlive it. */
    popi->podObjectData = podSaved;
    return iResult;
}

// Sets the data of an item. The item's own name and description columns and the handling of its
// status are passed through gsdSysData, which is shared, so everything set here is cleared again
// before the return.
int NUV_UPL_OBJ_set_object_data_item(NUV_UPL_item_data_t *pidItem, NUV_UPL_OBJ_field_data_t *pofd)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_set_object_data_item");
    if (item_pos.ItemName != 0) gsdSysData.OverrideNameFld = item_pos.ItemName;
    if (item_pos.ItemDesc != 0) gsdSysData.OverrideDescFld = item_pos.ItemDesc;
    // Unless this run releases items, the system update is told to leave the status column out for
    // the item.
    if (!giReleaseItem) gsdSysData.iIgnoreStatus = 1;
    /* An item created on this line got its colon fields when it was made: setting them again
     * would apply every value twice (a project list assigned twice, its errors stored twice). */
    const int iColonFieldCount = pofd->iColonFieldCount;
    if (giNewItem) pofd->iColonFieldCount = 0;
    int iResult = NUV_UPL_OBJ_set_object_data(pidItem->ItemTag, NULLTAG, pofd);
    // The record is used again for later lines, which may update items that already exist, so its
    // count must be back in place for them.
    pofd->iColonFieldCount = iColonFieldCount;
    gsdSysData.OverrideNameFld = 0;
    gsdSysData.OverrideDescFld = 0;
    gsdSysData.iIgnoreStatus = 0;
    return iResult;
}
