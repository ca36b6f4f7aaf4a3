/*
 * nuv_upl_object_data.cpp
 *
 * What an upload step needs to know of a found object (class, type, name, ids, write access), the
 * class-descent tests, the unloading of objects a line is done with, the general colon-field
 * properties set on any object and the table-column fields.
 */
#include <string.h>

#include "nuv_upl_fld_internal.h"
#include "nuv_upl_property_values.h"
#include "upload_boms_occ.h"
#include "upload_objects.h"

/* Class tags of the fill, and the one of the object description, looked up on first use. */
static tag_t s_tWorkspaceObjectClass = NULLTAG;
static tag_t s_tItemClass = NULLTAG;
static tag_t s_tItemRevisionClass = NULLTAG;
// describe_obj keeps a tag of its own because the fill tests s_tWorkspaceObjectClass alone to
// decide whether its three tags are still to be looked up. Were describe_obj to set that shared
// tag first, the fill would skip the Item and ItemRevision lookups and take no object for either.
static tag_t s_tDescribeWorkspaceClass = NULLTAG;

/* What the table columns carry from one line to the next, put back whole with a line that is undone:
 * the object of the last table-column call, whichever line made it (a second call on it adds rows
 * instead of replacing). A chain of batches hands it on to the next batch. */
typedef struct table_memory_s {
    // NULLTAG until a table-column call has run, and again after fld_reset_object_state.
    tag_t tLastTableObject;
} table_memory_t;
static table_memory_t gtmTableMemory = {NULLTAG};

// Gives the remembered object as text for the next batch; fld_table_memory_take is its
// counterpart. Both are registered under the name "TABLE OBJECT" by
// NUV_UPL_FLD_process_a_table_col_field, and the name used in the take has to match that one.
static int fld_table_memory_put(char *pszValue, size_t iSize)
{
    return NUV_UPL_handed_put_object(gtmTableMemory.tLastTableObject, pszValue, iSize);
}

static void fld_table_memory_take(const char *pszValue)
{
    gtmTableMemory.tLastTableObject = NUV_UPL_handed_object("TABLE OBJECT", pszValue, NULL);
}

/* Copies a heap text from the toolkit into a fixed buffer (cut to fit) and frees it. */
static void fld_take_text(char *pszBuffer, size_t iSize, char *pszHeapText)
{
    // Without a text the buffer keeps what it held, so a caller that wants an empty result has to
    // clear it beforehand, as the fill does through NUV_UPL_init_object_data.
    if (pszHeapText == NULL) return;
    NUV_STR_copy(pszBuffer, iSize, pszHeapText);
    NUV_FREE(pszHeapText);
}

/* Access data that says "not checked": nothing may be changed until a fill has looked. */
static void fld_clear_access_data(NUV_UPL_access_data_t *pad)
{
    pad->szSiteName[0] = '\0';
    pad->iWriteAccess = 0;
    pad->iSiteID = 0;
}

// Clears what a fill finds out but leaves tTag and tClass alone: tTag is the caller's input and
// must survive. iIsDSK starts at 1 and is replaced once the class has been tested, so a fill that
// returns early leaves it at 1 with an empty type and class.
void NUV_UPL_init_object_data(NUV_UPL_object_data_t *pod)
{
    pod->tItem = NULLTAG;
    pod->szItemID[0] = '\0';
    pod->szRevID[0] = '\0';
    pod->szName[0] = '\0';
    pod->szType[0] = '\0';
    pod->szClass[0] = '\0';
    pod->iIsDSK = 1;
    pod->iIsItem = 0;
    pod->iIsRev = 0;
    fld_clear_access_data(&pod->adAccessData);
}

// A missing tag on either side answers false without asking the toolkit, so a class whose lookup
// failed simply counts as no ancestor and no descendant.
static logical fld_is_descendant(tag_t tAncestor, tag_t tClass)
{
    logical lAnswer = false;
    if (tAncestor != NULLTAG && tClass != NULLTAG) NUV_HDK_CALL(RUX_is_descendant(tAncestor, tClass, &lAnswer));
    return lAnswer;
}

// The caller sets pod->tTag; everything else is filled from it. A NULLTAG returns 0 with cleared
// data, a failed load returns its code, and otherwise the result is that of the access check
// alone: a failed query in between leaves its field empty and the fill goes on. With iSetColumns
// the type and name columns of the report row are written as well.
int NUV_UPL_get_object_data(NUV_UPL_object_data_t *pod, int iSetColumns)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_object_data");
    if (s_tWorkspaceObjectClass == NULLTAG) {
        NUV_HDK_CALL(RUX_class_id_of_class("WorkspaceObject", &s_tWorkspaceObjectClass));
        NUV_HDK_CALL(RUX_class_id_of_class("Item", &s_tItemClass));
        NUV_HDK_CALL(RUX_class_id_of_class("ItemRevision", &s_tItemRevisionClass));
    }

    // Cleared before the first early return, so that a structure used for several objects cannot
    // keep the ids or the write access of the one before.
    NUV_UPL_init_object_data(pod);
    pod->tClass = NULLTAG;
    if (pod->tTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_get_object_data(sent NULLTAG)");
        return 0;
    }
    // The queries below work on a loaded instance. If loading fails, the access data still says no
    // write access, so a locking property write that follows is refused.
    int iResult = NUV_UPL_OBJ_ensure_object_is_loaded(pod->tTag);
    if (iResult != 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_get_object_data(NUV_UPL_OBJ_ensure_object_is_loaded failed)");
        return iResult;
    }

    NUV_HDK_CALL(RUX_class_of_instance(pod->tTag, &pod->tClass));
    char *pszText = NULL;
    if (pod->tClass != NULLTAG && NUV_HDK_CALL(RUX_name_of_class(pod->tClass, &pszText)) == 0) {
        fld_take_text(pod->szClass, sizeof(pod->szClass), pszText);
    }
    NUV_TRACE("Class   = [%s]\n", pod->szClass);
    // Type and name are asked of workspace objects only. Any other object is reported in the type
    // column by its class in brackets, such as "(ImanFile)", and gets no name column.
    pod->iIsDSK = fld_is_descendant(s_tWorkspaceObjectClass, pod->tClass) ? 1 : 0;
    NUV_TRACE("Is DSK = [%d]\n", pod->iIsDSK);

    if (pod->iIsDSK) {
        NUV_HDK_CALL(DSK_ask_object_type(pod->tTag, pod->szType));
        NUV_TRACE("Type    = [%s]\n", pod->szType);
        if (iSetColumns) NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pod->szType, NUV_UPL_STORE_NEW);
        NUV_HDK_CALL(DSK_ask_name(pod->tTag, pod->szName));
        NUV_TRACE("Name    = [%s]\n", pod->szName);

        // An item is not tested for being a revision, so at most one of iIsItem and iIsRev is 1.
        // The name column follows from this: an item shows its id, a revision its item and
        // revision id, and any other workspace object its name.
        pod->iIsItem = fld_is_descendant(s_tItemClass, pod->tClass) ? 1 : 0;
        NUV_TRACE("Is Item = [%d]\n", pod->iIsItem);
        if (pod->iIsItem) {
            NUV_HDK_CALL(PART_ask_id(pod->tTag, pod->szItemID));
            if (iSetColumns) NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pod->szItemID, NUV_UPL_STORE_NEW);
        } else {
            pod->iIsRev = fld_is_descendant(s_tItemRevisionClass, pod->tClass) ? 1 : 0;
            NUV_TRACE("Is Rev  = [%d]\n", pod->iIsRev);
            if (pod->iIsRev) {
                // A revision does not carry the item id itself, so it is read through the owning
                // item, whose tag stays in tItem for the caller. If no item is found, szItemID
                // stays empty.
                NUV_HDK_CALL(PART_ask_item_of_rev(pod->tTag, &pod->tItem));
                if (pod->tItem != NULLTAG) NUV_HDK_CALL(PART_ask_id(pod->tItem, pod->szItemID));
                NUV_HDK_CALL(PART_ask_rev_id(pod->tTag, pod->szRevID));
                if (iSetColumns) {
                    // gszMsg serves as scratch space here, so a message a caller has built in it
                    // does not survive a fill with iSetColumns. Item id 000123 and revision id A
                    // give "000123 / A".
                    NUV_STR_format(gszMsg, "%s / %s", pod->szItemID, pod->szRevID);
                    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
                }
            } else if (iSetColumns) {
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pod->szName, NUV_UPL_STORE_NEW);
            }
        }
    } else if (iSetColumns) {
        NUV_STR_format(gszMsg, "(%s)", pod->szClass);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, gszMsg, NUV_UPL_STORE_NEW);
    }

    // Asked for objects outside the workspace classes too, since the property writer relies on
    // iWriteAccess whatever the class.
    iResult = NUV_UPL_get_access_data(pod->tTag, &pod->adAccessData);
    NUV_TRACE("NUV_UPL_get_access_data iResult = [%d]\n", iResult);
    return iResult;
}

// Answers 1 or 0. An ancestor name that cannot be resolved stores an error row and answers 0, so a
// caller cannot tell it from a plain "no" by the result; an object whose class is not found
// answers 0 without a row of its own.
int NUV_UPL_is_descended_from(tag_t tObject, const char *pszClassName)
{
    NUV_TRACE_SCOPE("NUV_UPL_is_descended_from");
    tag_t tClass = NULLTAG;
    NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
    char *pszChild = NULL;
    if (tClass != NULLTAG) NUV_HDK_CALL(RUX_name_of_class(tClass, &pszChild));
    NUV_TRACE("NUV_UPL_is_descended_from: Child class = [%s]\n", pszChild != NULL ? pszChild : "");
    NUV_FREE(pszChild);

    tag_t tAncestor = NULLTAG;
    if (NUV_HDK_CALL(RUX_class_id_of_class(pszClassName, &tAncestor)) != 0 || tAncestor == NULLTAG) {
        NUV_STR_format(gszMsg, "NUV_UPL_is_descended_from: Error checking for parent class '%s'!",
                       pszClassName != NULL ? pszClassName : "");
        NUV_UPL_store_error(gszMsg);
        return 0;
    }
    int iAnswer = fld_is_descendant(tAncestor, tClass) ? 1 : 0;
    NUV_TRACE("NUV_UPL_is_descended_from: Is Descended from [%s] = [%d]\n", pszClassName, iAnswer);
    return iAnswer;
}

// The same test by class name, for an object that does not exist yet. An unknown first class is a
// normal case and answers 0; an unknown ancestor also answers 0, but its lookup goes through the
// checked call.
int NUV_UPL_is_descended_from_class(const char *pszClassName, const char *pszAncestorName)
{
    NUV_TRACE_SCOPE("NUV_UPL_is_descended_from_class");
    NUV_TRACE("NUV_UPL_is_descended_from_class: Child class = [%s]\n", pszClassName != NULL ? pszClassName : "");
    tag_t tClass = NULLTAG;
    /* Asked without the call check: a first class that does not exist simply is no descendant. */
    if (RUX_class_id_of_class(pszClassName, &tClass) != 0) {
        // The failed lookup was expected, so its entry is cleared from the toolkit's error stack;
        // otherwise a later error report could pick it up as its own.
        tClass = NULLTAG;
        FAULT_clear_errors();
    }
    tag_t tAncestor = NULLTAG;
    NUV_HDK_CALL(RUX_class_id_of_class(pszAncestorName, &tAncestor));
    int iAnswer = fld_is_descendant(tAncestor, tClass) ? 1 : 0;
    NUV_TRACE("NUV_UPL_is_descended_from_class: Is Descended from [%s] = [%d]\n",
              pszAncestorName != NULL ? pszAncestorName : "", iAnswer);
    return iAnswer;
}

// Changes nothing and returns 0 in every case, so it can be placed anywhere for tracing. With
// tracing off it makes no toolkit call at all.
int describe_obj(tag_t *ptObject)
{
    NUV_TRACE_SCOPE("describe_obj");
    if (!debug_trace_on || ptObject == NULL) return 0;
    if (s_tDescribeWorkspaceClass == NULLTAG) {
        NUV_HDK_CALL(RUX_class_id_of_class("WorkspaceObject", &s_tDescribeWorkspaceClass));
    }
    tag_t tClass = NULLTAG;
    char *pszText = NULL;
    NUV_HDK_CALL(RUX_class_of_instance(*ptObject, &tClass));
    if (tClass != NULLTAG) NUV_HDK_CALL(RUX_name_of_class(tClass, &pszText));
    NUV_TRACE("Class     = [%s]\n", pszText != NULL ? pszText : "");
    NUV_FREE(pszText);
    int iIsDSK = fld_is_descendant(s_tDescribeWorkspaceClass, tClass) ? 1 : 0;
    NUV_TRACE("Is DSK   = [%d]\n", iIsDSK);
    if (iIsDSK) {
        NUV_HDK_CALL(DSK_ask_object_type2(*ptObject, &pszText));
        NUV_TRACE("Type      = [%s]\n", pszText != NULL ? pszText : "");
        NUV_FREE(pszText);
        NUV_HDK_CALL(DSK_ask_name2(*ptObject, &pszText));
        NUV_TRACE("Name      = [%s]\n", pszText != NULL ? pszText : "");
        NUV_FREE(pszText);
        NUV_HDK_CALL(DSK_ask_object_id_string(*ptObject, &pszText));
        NUV_TRACE("Id String = [%s]\n", pszText != NULL ? pszText : "");
        NUV_FREE(pszText);
    }
    return 0;
}

// Accepts NULLTAG and objects that are not loaded, and does nothing for them, so callers need not
// check first. After an unload the caller must load the object again before using it.
void NUV_UPL_unload_object(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_unload_object");
    if (tObject == NULLTAG) {
        NUV_TRACE("NUV_UPL_unload_object: NULLTAG\n");
        return;
    }
    logical lLoaded = false;
    NUV_HDK_CALL(RUX_is_loaded(tObject, &lLoaded));
    if (!lLoaded) {
        NUV_TRACE("NUV_UPL_unload_object: Object is not loaded\n");
        return;
    }
    // The class name is needed for the trace line alone, so its two queries are spared when
    // tracing is off.
    if (debug_trace_on) {
        tag_t tClass = NULLTAG;
        char *pszClass = NULL;
        NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
        if (tClass != NULLTAG) NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
        NUV_TRACE("NUV_UPL_unload_object: Unload [%s]\n", pszClass != NULL ? pszClass : "");
        NUV_FREE(pszClass);
    }
    NUV_HDK_CALL(ENT_unload(tObject));
}

// A NULL list is accepted whatever the count, and NULLTAG entries are skipped one by one by
// NUV_UPL_unload_object.
void NUV_UPL_unload_objects(int iCount, const tag_t *ptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_unload_objects");
    NUV_TRACE("Unload [%d] objects...\n", iCount);
    for (int i = 0; i < iCount && ptObjects != NULL; i++) NUV_UPL_unload_object(ptObjects[i]);
}

/* ---- general properties ------------------------------------------------------------------------ */

int NUV_UPL_process_general_properties(const char *pszObjTypeCode, tag_t tObject, tag_t tObject2, int iLockAndSave)
{
    NUV_TRACE_SCOPE("NUV_UPL_process_general_properties");
    NUV_UPL_object_data_t odData;
    memset(&odData, 0, sizeof(odData));
    odData.tTag = tObject;
    // The result is not looked at: after a failed load the data shows no write access, and with
    // iLockAndSave the writer then refuses the object itself.
    NUV_UPL_get_object_data(&odData, 0);
    return NUV_UPL_process_general_properties_with_obj_data(&odData, pszObjTypeCode, tObject, tObject2, iLockAndSave);
}

/* Whether a colon field applies to an object of a type and class (the object, or before it exists
 * its class, descends from a class named in brackets); gives the object type code to hand on. */
static int fld_colon_field_applies(const NUV_UPL_colon_field_t *pcf, tag_t tObject, const char *pszType,
                                   const char *pszClass, const char *pszObjTypeCode, const char **ppszCode)
{
    const char *pszCode = pcf->obj_type_code;
    // A plain code must equal the caller's type code, the object's type or its class, tried in
    // that order, and the first match is the code handed on. A code in brackets asks for descent
    // instead: "(ItemRevision)" takes in objects of classes derived from ItemRevision, which a
    // plain "ItemRevision" matches only by the exact name.
    if (pszCode[0] != '(') {
        // The check for an empty type code keeps a caller that gives none from matching a colon
        // field whose own code is empty.
        if (pszObjTypeCode[0] != '\0' && strcmp(pszCode, pszObjTypeCode) == 0) {
            NUV_TRACE("Set prop by Code\n");
            *ppszCode = pszObjTypeCode;
            return 1;
        }
        if (strcmp(pszCode, pszType) == 0) {
            NUV_TRACE("Set prop by Type\n");
            *ppszCode = pszType;
            return 1;
        }
        if (strcmp(pszCode, pszClass) == 0) {
            NUV_TRACE("Set prop by Class\n");
            *ppszCode = pszClass;
            return 1;
        }
        return 0;
    }
    char *pszPrefix = NULL;
    char *pszBracket = NULL;
    NUV_STR_HDK_extract_bracket_value(pszCode, &pszPrefix, &pszBracket);
    int iApplies = 0;
    // Empty brackets name no class, so the field applies to nothing. The descent test uses the
    // object where there is one and the class name otherwise, which lets the same rule judge
    // values before the object is created.
    if (!fld_is_set(pszBracket)) {
        NUV_TRACE("Bracket value is blank.\n");
    } else if (tObject != NULLTAG ? NUV_UPL_is_descended_from(tObject, pszBracket)
                                  : NUV_UPL_is_descended_from_class(pszClass, pszBracket)) {
        NUV_TRACE("Set prop by Class\n");
        *ppszCode = pszClass;
        iApplies = 1;
    }
    NUV_FREE(pszPrefix);
    NUV_FREE(pszBracket);
    return iApplies;
}

/* Whether the writer sets a colon field on the object: the field applies to it (*ppszCode: the code to
 * hand on), is not carried on by the propagation (whose walk sets it on the objects its paths reach,
 * after the line's own steps, such as the project it makes, have run) and is not a key of the BOM
 * occurrence whose value only chooses, that another column gives or that the BOM line (tObject2)
 * holds already. */
static int fld_colon_field_sets(const NUV_UPL_colon_field_t *pcf, const NUV_UPL_object_data_t *pod, tag_t tObject,
                                tag_t tObject2, const char *pszObjTypeCode, const char **ppszCode)
{
    // A position outside 1 to NUV_UPL_MAX_FIELDS - 1 has no record to read and counts as not
    // propagated.
    const NUV_UPL_field_props_t *pfp =
        (pcf->iFieldNo > 0 && pcf->iFieldNo < NUV_UPL_MAX_FIELDS) ? gfdFieldData[pcf->iFieldNo].pfpFieldProps : NULL;
    if (pfp != NULL && pfp->iPropagateField) {
        NUV_TRACE("Propagated field [%s] is set by the walk\n", pcf->name);
        return 0;
    }
    if (!fld_colon_field_applies(pcf, tObject, pod->szType, pod->szClass, pszObjTypeCode, ppszCode)) return 0;
    // *ppszCode is already set at this point even if the answer becomes 0, so callers may use it
    // only after a 1.
    if (NUV_UPL_bom_occ_column_left(pcf->iFieldNo, tObject2)) {
        NUV_TRACE("Key field [%s] is not set\n", pcf->name);
        return 0;
    }
    return 1;
}

// Counts with the same test the writer uses, so the number is that of the fields the writer would
// try to set on this object, without locking or changing it. A caller can thus learn beforehand
// whether a write is worthwhile.
int NUV_UPL_general_properties_count(const char *pszObjTypeCode, tag_t tObject, tag_t tObject2)
{
    if (gplColonFieldsList.count <= 0) return 0;
    NUV_UPL_object_data_t odData;
    memset(&odData, 0, sizeof(odData));
    odData.tTag = tObject;
    NUV_UPL_get_object_data(&odData, 0);
    int iCount = 0;
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = (const NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        const char *pszCode = NULL;
        iCount += fld_colon_field_sets(pcf, &odData, tObject, tObject2, pszObjTypeCode != NULL ? pszObjTypeCode : "",
                                       &pszCode);
    }
    return iCount;
}

// pod may be NULL, in which case the data is filled here; a given pod must already describe
// tObject. Returns 0 when all went well. Any other value is either an error code or a tally of
// failures, so callers should test it against zero and not read it as a number of fields.
int NUV_UPL_process_general_properties_with_obj_data(NUV_UPL_object_data_t *pod, const char *pszObjTypeCode,
                                                     tag_t tObject, tag_t tObject2, int iLockAndSave)
{
    NUV_TRACE_SCOPE("NUV_UPL_process_general_properties_with_obj_data");
    if (gplColonFieldsList.count <= 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_process_general_properties_with_obj_data(No colon fields)!");
        return 0;
    }
    // fld_colon_field_applies reads the first character of the code without a NULL test.
    if (pszObjTypeCode == NULL) pszObjTypeCode = "";
    NUV_TRACE("Looking for properties for object type code [%s]\n", pszObjTypeCode);
    NUV_TRACE("There are [%d] property fields defined.\n", gplColonFieldsList.count);

    NUV_UPL_object_data_t odLocal;
    if (pod == NULL) {
        memset(&odLocal, 0, sizeof(odLocal));
        odLocal.tTag = tObject;
        NUV_UPL_get_object_data(&odLocal, 0);
        pod = &odLocal;
    }
    NUV_TRACE("Object class = [%s]\n", pod->szClass);
    NUV_TRACE("Object type  = [%s]\n", pod->szType);

    tag_t tSite = NULLTAG;
    // Without iLockAndSave nothing here checks access, locks, saves or releases the object; all of
    // that stays with the caller, who may be setting further values under one lock.
    if (iLockAndSave) {
        if (!pod->adAccessData.iWriteAccess) {
            NUV_TRACE("NO WRITE ACCESS...\n");
            /* The object as the report row names it: an item by its id, a revision as "item / rev". */
            char szDisplay[2 * sizeof(pod->szItemID) + 4];
            if (pod->iIsItem)
                NUV_STR_copy(szDisplay, pod->szItemID);
            else if (pod->iIsRev)
                NUV_STR_format(szDisplay, "%s / %s", pod->szItemID, pod->szRevID);
            else
                NUV_STR_copy(szDisplay, pod->szName);
            NUV_STR_format(gszMsg, "ACCESS DENIED on %s '%s'!", pod->szType, szDisplay);
            NUV_UPL_store_error(gszMsg);
            if (pod->adAccessData.iSiteID != 0) {
                NUV_STR_format(gszMsg, "OWNING SITE = '%s'", pod->adAccessData.szSiteName);
                NUV_UPL_store_error(gszMsg);
            }
            NUV_TRACE_LEAVE_AS("NUV_UPL_process_general_properties_with_obj_data( No write access )");
            /* Nothing was set: the caller must not read this as success. */
            return retcode != 0 ? retcode : 515001;
        }
        // The lock has to come before the first setter. The access test precedes it so that a
        // denied object gets a clear message and is left untouched. tSite is handed to the refresh
        // here and goes on to the dataset and form saves below.
        NUV_UPL_refresh_this(tObject, 1, &tSite);
        if (retcode != 0) {
            NUV_STR_format(gszMsg, "Error refreshing object of class '%s' to set '%s' general properties!",
                           pod->szClass, pod->szType);
            NUV_UPL_store_error(gszMsg);
            NUV_TRACE_LEAVE_AS("NUV_UPL_process_general_properties_with_obj_data( Refresh object failed )");
            return retcode;
        }
    }

    // A field that fails does not stop the ones after it, and the object is still saved with the
    // values that were accepted.
    int iFailures = 0;
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = (const NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        NUV_TRACE("Field [%d] = [%s][%s] at pos [%d]\n", i + 1, pcf->obj_type_code, pcf->name, pcf->iFieldNo);
        const char *pszCode = NULL;
        if (!fld_colon_field_sets(pcf, pod, tObject, tObject2, pszObjTypeCode, &pszCode)) continue;
        /* The setter may store rows of its own; keep the field's texts apart from the list. */
        char szName[NUV_UPL_COLON_TEXT_SIZE];
        NUV_STR_copy(szName, sizeof(szName), pcf->name);
        // pszCode is the code that matched, not always the one in the field name: a field headed
        // with "(Item)" is set under the object's own class name.
        if (NUV_UPL_set_object_property(tObject, tObject2, szName, pszCode, pcf->iFieldNo) != 0) iFailures++;
    }

    if (iLockAndSave) {
        // The class name is compared exactly, so an object of a class derived from Dataset or Form
        // takes the general save.
        if (strcmp(pod->szClass, "Dataset") == 0) {
            retcode = NUV_UPL_save_dataset(tObject, tSite);
        } else if (strcmp(pod->szClass, "Form") == 0) {
            retcode = NUV_UPL_save_object(tObject, tSite);
        } else {
            retcode = NUV_UPL_save(tObject);
        }
        if (retcode != 0) {
            NUV_STR_format(gszMsg, "Error saving object of class '%s' to set '%s' general properties!", pod->szClass,
                           pod->szType);
            NUV_UPL_store_error(gszMsg);
            iFailures++;
        }
        // Both ways give up the lock taken above. The first also unloads the object, so after it a
        // caller has to load the object again before working on it. It is chosen by the type, not
        // the class, and only when remote objects are updated.
        if (strcmp(pod->szType, "Form") != 0 && giUpdateRemoteObjects) {
            NUV_TRACE("Using RUX for [%s]\n", pod->szType);
            NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_no_lock));
            NUV_HDK_CALL(RUX_unload_instances(1, &tObject));
        } else {
            NUV_TRACE("Using ENT for [%s]\n", pod->szType);
            NUV_HDK_CALL(ENT_refresh(tObject, false));
        }
    }
    /* Without the lock and save, retcode is that of whatever call the setters made last, which
       they may have let fail: their failures are counted above. */
    if (iLockAndSave && retcode != 0) iFailures++;
    return iFailures;
}

/* ---- table-column fields ----------------------------------------------------------------------- */

/* The column fields of a table: worked out once and kept in the .TABLE_NAME column's record. */
static void fld_table_col_fields(NUV_UPL_field_props_t *pfp, int iFieldNo)
{
    // The list stays in the field's record, so later lines reuse it without a new search. A search
    // that found nothing leaves the count at 0 and is repeated on the next call.
    if (pfp->iTableColFieldsCount > 0) return;
    // The main field has to go in first, because the first column of the list decides how many
    // rows are made.
    if (pfp->iTableColField) {
        NUV_TRACE("Main field is a TABLE_COL field, so add it's field to process as a col attr.\n");
        NUV_UPL_FLD_add_field_to_list(iFieldNo, &pfp->iTableColFieldsCount, &pfp->piTableColFields);
    }
    int iFound = NUV_UPL_find_fields(pfp->pszTableName, NULL, NULL, &pfp->iTableColFieldsCount, &pfp->piTableColFields);
    NUV_TRACE("iFoundFieldsCount = [%d]\n", iFound);
    // The table name is tried as the first search key and, only if the list is still empty, as the
    // second.
    if (pfp->iTableColFieldsCount == 0) {
        iFound = NUV_UPL_find_fields(NULL, pfp->pszTableName, NULL, &pfp->iTableColFieldsCount, &pfp->piTableColFields);
        NUV_TRACE("iFoundFieldsCount = [%d]\n", iFound);
    }
}

// Turns the columns of one line into table rows: each cell is split at gpszTableAttrValueSep, and
// the n-th value of every column goes into the n-th new row. With ";" as separator, "A;B;C" in the
// first column makes three rows, and "1;2" in the second fills rows one and two and leaves that
// attribute of row three unset. Returns 0, the summed results of the setters, or the code of a
// failed append.
int NUV_UPL_FLD_process_a_table_col_field(tag_t tObject, const char *pszPropName, int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_process_a_table_col_field");
    // Both registrations come before tLastTableObject is changed below, so that the value put back
    // with an undone line is the one from before this line.
    NUV_UPL_line_memory_handed("TABLE OBJECT", fld_table_memory_put, fld_table_memory_take);
    NUV_UPL_line_memory(&gtmTableMemory, sizeof gtmTableMemory);
    NUV_TRACE("pszPropName = [%s]\n", pszPropName != NULL ? pszPropName : "");
    NUV_TRACE("iFieldNo    = [%d]\n", iFieldNo);
    NUV_UPL_field_props_t *pfp = (iFieldNo >= 1 && iFieldNo < NUV_UPL_MAX_FIELDS) ? gapfpFieldProps[iFieldNo] : NULL;
    if (pfp == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_process_a_table_col_field( pfpFieldProps is NULL! )");
        return 0;
    }
    NUV_TRACE("pfpFieldProps->pszTableName = [%s]\n", pfp->pszTableName != NULL ? pfp->pszTableName : "");

    // Only the object of the call just before is remembered. For calls on objects A, A, B, A the
    // first replaces the rows of A, the second appends, the third replaces those of B, and the
    // fourth replaces the rows of A again, unless the field is an append field.
    int iReplace = 1;
    if (tObject == gtmTableMemory.tLastTableObject) {
        NUV_TRACE("SAME OBJECT - do not replace all table rows (APPEND)\n");
        iReplace = 0;
    } else if (pfp->iAppendField) {
        NUV_TRACE("GOT AN APPEND FIELD - do not replace all table rows (APPEND)\n");
        iReplace = 0;
    }
    // Noted before any row is written, so a further call on this object appends even if this one
    // fails halfway.
    gtmTableMemory.tLastTableObject = tObject;

    int iCurrentRowCount = 0;
    tag_t *ptCurrentRows = NULL;
    NUV_HDK_CALL(ENT_ask_table_rows(tObject, pszPropName, &iCurrentRowCount, &ptCurrentRows));
    NUV_TRACE("iCurrentRowCount = [%d]\n", iCurrentRowCount);
    // Only the number of rows is needed, for the deletion that starts at index 0 and spans them
    // all.
    NUV_FREE(ptCurrentRows);
    if (iReplace) {
        if (iCurrentRowCount > 0) {
            NUV_TRACE("REPLACING existing table rows - deleting %d rows...\n", iCurrentRowCount);
            NUV_HDK_CALL(ENT_delete_table_rows(tObject, pszPropName, 0, iCurrentRowCount));
        } else {
            NUV_TRACE("No rows to delete!\n");
        }
    }

    fld_table_col_fields(pfp, iFieldNo);

    int iErrors = 0;
    int iMaxValues = 0;
    int iNewRows = 0;
    tag_t *ptNewRows = NULL;
    for (int c = 0; c < pfp->iTableColFieldsCount; c++) {
        int p = pfp->piTableColFields[c];
        NUV_UPL_field_props_t *pfpCol = (p >= 1 && p < NUV_UPL_MAX_FIELDS) ? gapfpFieldProps[p] : NULL;
        if (pfpCol == NULL) continue;
        const char *pszColAttr = pfpCol->pszAttrName != NULL ? pfpCol->pszAttrName : "";
        // A TABLE_COL modifier names the row attribute itself and takes precedence over the
        // attribute name of the column.
        if (pfpCol->iTableColField) {
            NUV_TRACE("Using attr name from TABLE_COL modifier.\n");
            pszColAttr = pfpCol->pszTableColAttr;
        }
        NUV_TRACE("COL Fld [%d](%d) : '%s' = '%s'\n", c + 1, p, pszColAttr, gaszFields[p]);
        int iValues = 0;
        char **ppszValues = NULL;
        // Without a separator no cell is split, not even into a single value, so no row is added;
        // the deletion above has already been done by then.
        if (fld_is_set(gpszTableAttrValueSep)) {
            NUV_split_string(gaszFields[p], gpszTableAttrValueSep, &iValues, &ppszValues);
        }
        NUV_TRACE("iColValuesCount = [%d]\n", iValues);

        // The rows are appended once, by the first column. Later columns fill the rows that exist,
        // and their surplus values are dropped: four values against three rows lose the fourth.
        if (c == 0) {
            iMaxValues = iValues;
            NUV_TRACE("iMaxValues = [%d]\n", iMaxValues);
            if (iMaxValues > 0) {
                int iLastIndex = 0;
                if (NUV_HDK_CALL(ENT_append_table_rows(tObject, pszPropName, iMaxValues, &iLastIndex, &ptNewRows)) !=
                    0) {
                    // Kept at once, because the formatting and error calls that follow may change
                    // retcode before it is returned.
                    int iCode = retcode;
                    NUV_STR_format(gszMsg, "Could not add table rows for property '%s' in field (%d):'%s'!",
                                   pszPropName, p, pfpCol->pszFieldText != NULL ? pfpCol->pszFieldText : "");
                    NUV_UPL_store_hdk_errors(iCode, gszMsg, __FILE__, __LINE__);
                    for (int v = 0; v < iValues; v++) NUV_FREE(ppszValues[v]);
                    NUV_FREE(ppszValues);
                    NUV_FREE(ptNewRows);
                    return iCode;
                }
                iNewRows = ptNewRows != NULL ? iMaxValues : 0;
                // Each new row is locked for change here and stays so until all columns are done;
                // the loop at the end saves and releases it.
                for (int r = 0; r < iNewRows; r++) NUV_HDK_CALL(ENT_refresh(ptNewRows[r], true));
            }
        }
        for (int v = 0; v < iValues && v < iNewRows; v++) {
            // The record carries the single value for the duration of the setter call, since
            // gaszFields[p] still holds the whole unsplit cell. ppszValues keeps ownership of the
            // text.
            pfpCol->pszFieldValue = ppszValues[v];
            NUV_TRACE("COL Val [%d] : '%s' = '%s'\n", v + 1, pszColAttr, ppszValues[v]);
            iErrors += NUV_UPL_set_object_property(ptNewRows[v], NULLTAG, pszColAttr, NULL, p);
            NUV_TRACE("iErrors = [%d]\n", iErrors);
        }
        /* The values are freed below: the column must not keep pointing into them. */
        pfpCol->pszFieldValue = NULL;
        for (int v = 0; v < iValues; v++) NUV_FREE(ppszValues[v]);
        NUV_FREE(ppszValues);
    }

    // Saved after the last column, so each row is written once with all its attributes. The order
    // matters: the save needs the lock, and the unload comes when nothing is left to write.
    for (int r = 0; r < iNewRows; r++) {
        NUV_HDK_CALL(ENT_save(ptNewRows[r]));
        NUV_HDK_CALL(ENT_refresh(ptNewRows[r], false));
        NUV_HDK_CALL(ENT_unload(ptNewRows[r]));
    }
    NUV_FREE(ptNewRows);
    return iErrors;
}

// Forgets the class tags, so that they are looked up again on next use, and the last table object,
// so that the first table call afterwards replaces rows instead of appending to them.
void fld_reset_object_state(void)
{
    s_tWorkspaceObjectClass = NULLTAG;
    s_tItemClass = NULLTAG;
    s_tItemRevisionClass = NULLTAG;
    s_tDescribeWorkspaceClass = NULLTAG;
    gtmTableMemory.tLastTableObject = NULLTAG;
}
