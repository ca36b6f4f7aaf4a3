/*
 * upload_items_update.cpp
 *
 * Items and revisions that a line creates or updates: creation through create inputs, the item
 * update and the revision details. Revise and save-as are in upload_items_copy.cpp, id changes
 * with the renaming of what hangs on the item and its revisions in upload_items_rename.cpp.
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <stdio.h>
#include <string.h>
#include <vector>

#include "upload_items.h"
#include "upload_items_internal.h"
#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"

void iu_status(const char *pszWord)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszWord, NUV_UPL_STORE_APPEND);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void iu_change(const char *pszWord)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszWord, NUV_UPL_STORE_APPEND);
}

void iu_notes(const char *pszWord)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszWord, NUV_UPL_STORE_APPEND);
}

void iu_change_notes(const char *pszWord)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, pszWord, NUV_UPL_STORE_APPEND);
}

static void iu_status_text(char *pszStatus, const char *pszWord)
{
    NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, pszWord);
}

/* Fills the property info of a detail or attachment record. The record's member names differ
 * between the configuration's and the detail setters' declarations of it; either is served. */
template <typename T>
static void iu_set_prop_info(T &pi, NUV_UPL_sys_data_t *psdSysData, const char *pszTypeCode, int iLockAndSave,
                             tag_t tParent, NUV_UPL_object_data_t *podObject)
{
    if constexpr (requires { pi.psysDetails; }) {
        if (psdSysData != NULL) pi.psysDetails = psdSysData;
    } else {
        if (psdSysData != NULL) pi.psdSysData = psdSysData;
    }
    if constexpr (requires { pi.szObjTypeCode; })
        NUV_STR_copy(pi.szObjTypeCode, pszTypeCode);
    else
        NUV_STR_copy(pi.szTypeCode, pszTypeCode);
    if constexpr (requires { pi.podObjectData; }) {
        if (podObject != NULL) pi.podObjectData = podObject;
    } else {
        if (podObject != NULL) pi.odObjData = *podObject;
    }
    pi.iLockAndSave = iLockAndSave;
    pi.tParent = tParent;
}

/* ================================================================================================
 * Creation
 * ================================================================================================ */

/* Column positions worked out once per run (0 until worked out, -1 none). */
static int giNewItemDescFld = 0;
static int giNewRevDescFld = 0;
static int giNewRevNameFld = 0;
/* The search options of the item being created (its .KEY columns), for the length of the creation. */
static const NUV_UPL_create_options_t *s_pcoCreating = NULL;

/* The column that names a new item: Name, else an I:object_name .KEY column of its search. The item
 * is created with its value, which the mandatory pass also put into the create input and the name
 * given to the creation would replace; a key not written would never find the item again. */
static int iu_item_name_field(void)
{
    if (item_pos.Name > 0) return item_pos.Name;
    const NUV_UPL_create_options_t *pco = s_pcoCreating;
    for (int i = 0; pco != NULL && i < pco->iKeyFieldsCount && pco->piKeyFields != NULL; i++) {
        const int p = pco->piKeyFields[i];
        const NUV_UPL_colon_field_t *pcf = p > 0 && p < NUV_UPL_MAX_FIELDS ? gfdFieldData[p].patColonField : NULL;
        if (pcf != NULL && strcmp(pcf->obj_type_code, "I") == 0 && strcmp(pcf->name, "object_name") == 0) return p;
    }
    return 0;
}

static int iu_item_desc_field(void)
{
    if (giNewItemDescFld == 0) {
        if (item_pos.Desc > 0) {
            giNewItemDescFld = item_pos.Desc;
            NUV_TRACE("Using standard 'Desc' field at pos %d\n", giNewItemDescFld);
        } else {
            giNewItemDescFld = NUV_UPL_find_general_property_field("I", "object_desc");
            NUV_TRACE("Using 'I:object_desc' field at pos %d\n", giNewItemDescFld);
            if (giNewItemDescFld <= 0) giNewItemDescFld = -1;
        }
    }
    return giNewItemDescFld;
}

/* The value a column gives a new item's property at its creation (heap), read as the setter that
 * writes the column afterwards reads it (its case modifier): the item is made holding what the
 * line writes, which its key then finds. A .FILE column holds a file's name, not the value: the
 * object is created without it and the property setter reads the file afterwards (a file it cannot
 * read then sets nothing). */
static char *iu_create_value(int iFld, const char *pszNone)
{
    if (iFld <= 0) return NUV_STR_dup(pszNone);
    const NUV_UPL_field_props_t *pfp = gfdFieldData[iFld].pfpFieldProps;
    if (pfp != NULL && pfp->iFileField) return NUV_STR_dup("");
    /* a name and a description are texts: no type to ask */
    return NUV_UPL_field_value_as_read(iFld, NULL, NULL);
}

int NUV_UPL_ITEMS_create_new_item_object(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_create_new_item_object");
    CREATE_INPUT_item_data_t cid;
    NUV_QVO_create_item_init(&cid, pid->ItemType);
    int iResult = NUV_QVO_create_item_input_objects(&cid);
    if (iResult == 0)
        iResult = NUV_UPL_process_new_obj_mand_properties("I", cid.ciodItemData.szType, cid.ciodItemData.szType,
                                                          cid.ciodItemData.tCreateInput, NULLTAG);
    if (iResult == 0)
        iResult = NUV_UPL_process_new_obj_mand_properties("R", cid.ciodRevData.szType, cid.ciodRevData.szType,
                                                          cid.ciodRevData.tCreateInput, NULLTAG);
    if (iResult == 0 && cid.iCreateMasters) {
        iResult =
            NUV_UPL_process_new_obj_mand_properties("IM", cid.ciodItemMasterData.szType, cid.ciodItemMasterData.szType,
                                                    cid.ciodItemMasterData.tCreateInput, NULLTAG);
        if (iResult == 0)
            iResult = NUV_UPL_process_new_obj_mand_properties("RM", cid.ciodRevMasterData.szType,
                                                              cid.ciodRevMasterData.szType,
                                                              cid.ciodRevMasterData.tCreateInput, NULLTAG);
    }
    if (iResult != 0) return iResult;
    /* an empty name key leaves the name to the item id, as without the column */
    const int iNameFld = iu_item_name_field();
    char *pszName = iu_create_value(
        iNameFld > 0 && (iNameFld == item_pos.Name || gaszFields[iNameFld][0] != '\0') ? iNameFld : 0, pid->ItemID);
    char *pszDesc = iu_create_value(iu_item_desc_field(), "");
    iResult = NUV_QVO_create_item(&cid, pid->ItemID, pid->RevID, pszName, pszDesc);
    NUV_FREE(pszName);
    NUV_FREE(pszDesc);
    if (iResult != 0) {
        /* an id the site holds in another letter case, under USE ITEMS WITH DIFF CASE: the item is
           adopted and the line goes on with it ("Continuing with this item!"), keeping its work */
        if (iResult == NUV_UPL_DUPLICATE_ITEM_ID && giUseItemsWithDiffCase)
            NUV_UPL_store_hdk_errors_kept(iResult, "NUV_UPL_ITEMS_create_new_item_object failed", __FILE__, __LINE__);
        else
            NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_create_new_item_object failed", __FILE__, __LINE__);
        return iResult;
    }
    pid->ItemTag = cid.ciodItemData.tNewObject;
    NUV_HDK_CALL(PART_ask_latest_rev(pid->ItemTag, &pid->RevTag));
    giNewItem = 1;
    add_to_folder(pid);
    return 0;
}

/* An item id the platform holds in another letter case: the line's note names the existing id and
 * two messages (warnings or errors, by pfStore) say why the item was not found as written. Both
 * formats take the existing id. */
static void iu_duplicate_found(NUV_UPL_item_data_t *pid, const char *pszNoteFormat, const char *pszExistingFormat,
                               const char *pszExisting, void (*pfStore)(const char *))
{
    pid->iDuplicateItem = 1;
    char szText[NUV_UPL_LINE_MSG_SIZE];
    NUV_STR_format(szText, pszNoteFormat, pszExisting);
    iu_notes(szText);
    NUV_STR_format(szText, "The item ID '%s' was not found using case sensitive search.", pid->ItemID);
    pfStore(szText);
    NUV_STR_format(szText, pszExistingFormat, pszExisting);
    pfStore(szText);
}

/* The platform refused the id as a duplicate in another letter case: adopt that item or refuse. */
static int iu_duplicate_item(NUV_UPL_item_data_t *pid)
{
    tag_t tItem = NULLTAG;
    const int iFind = NUV_HDK_CALL(PART_find_item(pid->ItemID, &tItem));
    if (iFind != 0 || tItem == NULLTAG) {
        NUV_UPL_store_hdk_errors(iFind, "PART_create_item failed due to duplicate item ID with diff case!", __FILE__,
                                 __LINE__);
        return iFind != 0 ? iFind : NUV_UPL_DUPLICATE_ITEM_ID;
    }
    char szExisting[NUV_UPL_ID_SIZE] = "";
    const int iAsk = PART_ask_id(tItem, szExisting);
    if (iAsk != 0) return iAsk;
    iu_duplicate_found(pid, "Duplicate ID '%s'", "Actual existing item ID = '%s'.", szExisting, NUV_UPL_store_warning);
    if (giUseItemsWithDiffCase) {
        NUV_UPL_store_warning("Continuing with this item!");
        pid->ItemTag = tItem;
        return 0;
    }
    NUV_UPL_store_error("Not continuing with this item!  Item ID case does not match!");
    NUV_UPL_store_error("NOTE: Set CFG option USE ITEMS WITH DIFF CASE = ON to use items with diff case IDs.");
    return NUV_UPL_DUPLICATE_ITEM_ID;
}

static int iu_duplicate_identifier(NUV_UPL_item_data_t *pid)
{
    int iCount = 0;
    tag_t *ptIds = NULL;
    const int iFind = NUV_HDK_CALL(AKAX_find_identifiers(pid->ItemID, NULLTAG, &iCount, &ptIds));
    if (iFind != 0 || iCount == 0) {
        NUV_UPL_store_hdk_errors(iFind, "PART_create_item failed due to duplicate identifier with diff case!", __FILE__,
                                 __LINE__);
        NUV_FREE(ptIds);
        return iFind != 0 ? iFind : NUV_UPL_ID_USED_BY_IDENTIFIER;
    }
    char *pszId = NULL;
    const int iAsk = NUV_HDK_CALL(AKAX_ask_id(ptIds[0], &pszId));
    if (iAsk != 0) {
        NUV_FREE(ptIds);
        return iAsk;
    }
    iu_duplicate_found(pid, "Duplicate Identifier ID '%s'", "Due to existing Identifier ID = '%s'.", pszId,
                       NUV_UPL_store_error);
    NUV_UPL_store_error("Can't continue with this item!");
    NUV_FREE(pszId);
    NUV_FREE(ptIds);
    return NUV_UPL_ID_USED_BY_IDENTIFIER;
}

/* ---- what the line makes, found again ------------------------------------------------------- */
typedef struct iu_again_s {
    const NUV_UPL_item_data_t *pid;
    const NUV_UPL_create_options_t *pco;
} iu_again_t;

/* The line's item search, with its id and .KEY columns. */
static int iu_item_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const iu_again_t *pa = (const iu_again_t *)pContext;
    tag_t tItem = NULLTAG;
    const int iResult =
        NUV_UPL_ITEMS_find_item(pa->pid->ItemID, pa->pco->iKeyFieldsCount, pa->pco->piKeyFields, &tItem);
    return NUV_UPL_found_one(iResult, tItem, piFound, pptFound);
}

/* The line's revision search: the revision of its id under its item. */
int iu_rev_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const NUV_UPL_item_data_t *pid = (const NUV_UPL_item_data_t *)pContext;
    tag_t tRev = NULLTAG;
    const int iResult = NUV_RSRCH_find_revision(pid->ItemTag, pid->RevID, &tRev);
    return NUV_UPL_found_one(iResult, tRev, piFound, pptFound);
}

/* A new revision its item and id find again: 0, or -1 with the line refused. */
static int iu_rev_found_again(const NUV_UPL_item_data_t *pid)
{
    const NUV_UPL_made_key_t kRev = {rev_pos.ID, "RevID", "item_revision_id", pid->RevID};
    return NUV_UPL_made_found_again(pid->RevTag, iu_rev_again, (void *)pid, &kRev, 1) ? -1 : 0;
}

/* The item of the record's id (a copy's). */
int iu_item_by_id_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const NUV_UPL_item_data_t *pid = (const NUV_UPL_item_data_t *)pContext;
    tag_t tItem = NULLTAG;
    const int iResult = NUV_RSRCH_find_item(pid->ItemID, &tItem);
    return NUV_UPL_found_one(iResult, tItem, piFound, pptFound);
}

/* The keys of the item search: the item id, then the .KEY columns, each value quoted as the line
 * writes it, its case modifier read (kept in vRead); the search reads it by its type. */
static std::vector<NUV_UPL_made_key_t> iu_item_keys(const NUV_UPL_item_data_t *pid, const NUV_UPL_create_options_t *pco,
                                                    std::vector<std::string> &vRead)
{
    std::vector<NUV_UPL_made_key_t> vKeys;
    vKeys.push_back({pco->iItemField > 0 ? pco->iItemField : 0, "ItemID", "item_id", pid->ItemID});
    for (int i = 0; i < pco->iKeyFieldsCount && pco->piKeyFields != NULL; i++) {
        const int p = pco->piKeyFields[i];
        if (p <= 0 || p >= NUV_UPL_MAX_FIELDS) continue;
        char *pszRead = NUV_UPL_field_value_as_read(p, NULL, NULL);
        vRead.push_back(pszRead != NULL ? pszRead : gaszFields[p]);
        NUV_FREE(pszRead);
        vKeys.push_back({p, NULL, gfdFieldData[p].szAttrName, NULL});
    }
    /* the values' texts no longer move */
    for (size_t k = 1; k < vKeys.size(); k++) vKeys[k].pszValue = vRead[k - 1].c_str();
    return vKeys;
}

/* Whether the made item holds one .KEY column's value: the line's item search with that key alone,
 * under the made item's own id, finds it. The id key is judged by its text. */
static int iu_item_holds_key(tag_t tMade, const NUV_UPL_made_key_t *pKey, const char *)
{
    int p = pKey->iKeyField;
    if (pKey->pszKeyName != NULL || p <= 0) return -1;
    char szID[NUV_UPL_ID_SIZE] = "";
    if (PART_ask_id(tMade, szID) != 0) {
        FAULT_clear_errors();
        return -1;
    }
    int iFound = 0, lTypeIsKey = 0;
    tag_t *ptFound = NULL;
    const int iSearch = NUV_UPL_ITEMS_find_items_by_keys(szID, 1, &p, &iFound, &ptFound, &lTypeIsKey);
    int iHeld = 0;
    for (int i = 0; iSearch == 0 && i < iFound && !iHeld; i++) iHeld = ptFound[i] == tMade;
    NUV_FREE(ptFound);
    if (iSearch != 0) FAULT_clear_errors();
    return iHeld;
}

/* The new item and revision, their colon properties, and their saves; the item then found again by
 * the line's own search. */
static int iu_create_and_save_item(NUV_UPL_item_data_t *pid, const NUV_UPL_create_options_t *pco)
{
    s_pcoCreating = pco;
    const int iResult = NUV_UPL_ITEMS_create_new_item_object(pid);
    s_pcoCreating = NULL;
    if (iResult == NUV_UPL_INVALID_ITEM_TYPE) {
        NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_create_new_item_object failed!", __FILE__, __LINE__);
        NUV_STR_format(gszMsg, "Invalid Item Type [%s]!", pid->ItemType);
        NUV_UPL_store_error(gszMsg);
        return iResult;
    }
    if (iResult == NUV_UPL_DUPLICATE_ITEM_ID) return iu_duplicate_item(pid);
    if (iResult == NUV_UPL_ID_USED_BY_IDENTIFIER) return iu_duplicate_identifier(pid);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_create_new_item_object failed!", __FILE__, __LINE__);
        return iResult;
    }
    const int iItemProps = NUV_UPL_process_general_properties("I", pid->ItemTag, NULLTAG, 0);
    const int iRevProps = NUV_UPL_process_general_properties("R", pid->RevTag, NULLTAG, 0);
    /* a value of the line refused by its write: the creation fails, with the errors of each value */
    if (giLineRefused) return -1;
    if (iItemProps != 0) iu_status("SET ITEM PROPS Error(s)");
    if (iRevProps != 0) iu_status("SET REV PROPS Error(s)");
    int iSave = NUV_HDK_CALL(ENT_save_with_extensions(pid->ItemTag));
    /* The item's save does not carry its revision: the revision's colon fields were set on the
     * revision itself and are saved with it, or they would be lost. */
    if (iSave == 0 && pid->RevTag != NULLTAG) iSave = NUV_HDK_CALL(ENT_save_with_extensions(pid->RevTag));
    if (iSave != 0) {
        NUV_UPL_store_hdk_errors(iSave, "PART_save_item failed!", __FILE__, __LINE__);
        return iSave;
    }
    iu_again_t ia = {pid, pco};
    std::vector<std::string> vRead;
    const std::vector<NUV_UPL_made_key_t> vKeys = iu_item_keys(pid, pco, vRead);
    if (NUV_UPL_made_found_again_by(pid->ItemTag, iu_item_again, &ia, vKeys.data(), (int)vKeys.size(),
                                    iu_item_holds_key))
        return -1;
    /* the revision made with it is searched by its id when the line gives one (else the latest is
       taken) */
    const int iRevByID = pco->UseLatestRev != 2 && pco->iRevField > 0 && gaszFields[pco->iRevField][0] != '\0';
    return iRevByID ? iu_rev_found_again(pid) : 0;
}

/* A new item is made as one: a markpoint placed before it is rolled back when its save is refused
 * (an owner the user may not give it, say), so a failed creation leaves no item, revision or
 * folder entry behind and its repeat line makes the item, not "ITEM EXISTS". After a failure the
 * record's tags are null and the line has no new item. */
int create_new_item(NUV_UPL_item_data_t *pid, const NUV_UPL_create_options_t *pco)
{
    NUV_TRACE_SCOPE("create_new_item");
    tag_t tType = NULLTAG;
    NUV_HDK_CALL(QVTYPE_find_type(pid->ItemType, "Item", &tType));
    if (tType == NULLTAG) {
        NUV_STR_format(gszMsg, "Invalid Item Type [%s]!", pid->ItemType);
        NUV_UPL_store_error(gszMsg);
        return NUV_UPL_INVALID_ITEM_TYPE;
    }
    if (NUV_UPL_FL_values_refused()) return -1;
    tag_t tMark = NULLTAG;
    int iResult = NUV_UPL_place_mark(&tMark);
    if (iResult != 0) return iResult;
    iResult = iu_create_and_save_item(pid, pco);
    /* a creation kept whose markpoint cannot be released is rolled back: it failed */
    const int iEnd = NUV_UPL_end_mark(tMark, iResult == 0 || !giNewItem);
    if (iResult == 0) iResult = iEnd;
    if (iResult == 0) {
        giItemsCreated++;
    } else if (giNewItem) {
        giNewItem = 0;
        pid->ItemTag = NULLTAG;
        pid->RevTag = NULLTAG;
    }
    return iResult;
}

int NUV_UPL_ITEMS_create_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_create_item");
    char szWord[NUV_UPL_ID_SIZE + 32];
    char szNote[NUV_UPL_ID_SIZE + 16] = "";
    if (pid->RevID[0] == '\0') {
        NUV_STR_copy(pid->RevID, gpszDefaultRev != NULL ? gpszDefaultRev : "A");
        NUV_TRACE("Defaulting Rev ID (Fld %d) to [%s]\n", pco->iRevField, pid->RevID);
        NUV_STR_format(szWord, "ITEM (%s) CREATE", pid->RevID);
    } else {
        NUV_STR_copy(szWord, "ITEM CREATE");
        NUV_STR_format(szNote, "REV '%s'", pid->RevID);
    }
    char szText[NUV_UPL_ID_SIZE + 48];
    /* the failed creation's row, which also stands for a value of the new item or its revision
       refused later on the line */
    NUV_UPL_fail_step_t fs;
    NUV_STR_format(szText, "%s FAILED", szWord);
    char szName[NUV_UPL_ID_SIZE + 16];
    NUV_UPL_ITEMS_step_text(&fs, gpszItemCreateType, NUV_UPL_ITEMS_step_item_name(pid, szName, sizeof szName), szText,
                            1, szNote, &giItemsCreateFailed);
    if (szNote[0] != '\0') iu_notes(szNote);
    const int iStep = NUV_UPL_ITEMS_step_begin(&fs);
    const int iResult = create_new_item(pid, pco);
    NUV_UPL_ITEMS_step_end(iStep);
    if (iResult == 0) {
        if (!pid->iDuplicateItem) NUV_UPL_ITEMS_step_made(1, 1, &fs);
        /* the revision made with the item goes with it */
        if (!pid->iDuplicateItem) NUV_UPL_row_word_changed(NUV_UPL_COL_NOTES, szNote);
        if (pid->iDuplicateItem)
            NUV_STR_copy(szText, "USING DUPLICATE ITEM");
        else
            NUV_STR_format(szText, "%sD", szWord);
        if (pid->iDuplicateItem)
            iu_status(szText);
        else
            iu_change(szText);
        iu_status_text(pszStatus, szText);
        /* An item adopted in another letter case is an existing item: it is locked, updated and
         * counted as one, and only as the update options say. */
        if (!pid->iDuplicateItem) giNewItem = 1;
        return 0;
    }
    if (pid->iDuplicateItem) NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "DUPLICATE ITEM FOUND", NUV_UPL_STORE_NEW);
    giItemsCreateFailed++;
    NUV_STR_format(szText, "%s FAILED", szWord);
    iu_status(szText);
    iu_status_text(pszStatus, szText);
    return iResult;
}

int NUV_UPL_ITEMS_create_new_rev_object(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_create_new_rev_object");
    /* The revision's own columns stand apart from the item's; without them the revision takes the
     * item's (which the revision positions then also hold). */
    if (giNewRevDescFld == 0) {
        if (rev_pos.Desc > 0 && rev_pos.Desc != item_pos.Desc) {
            giNewRevDescFld = rev_pos.Desc;
            NUV_TRACE("Using standard 'RevDesc' field at pos %d\n", giNewRevDescFld);
        } else if (item_pos.Desc > 0) {
            giNewRevDescFld = item_pos.Desc;
            NUV_TRACE("Using standard 'Desc' field at pos %d\n", giNewRevDescFld);
        } else {
            giNewRevDescFld = NUV_UPL_find_general_property_field("I", "object_desc");
        }
        if (giNewRevDescFld <= 0) giNewRevDescFld = -1;
    }
    if (giNewRevNameFld == 0) {
        if (rev_pos.Name > 0 && rev_pos.Name != item_pos.Name) {
            giNewRevNameFld = rev_pos.Name;
            NUV_TRACE("Using standard 'RevName' field at pos %d\n", giNewRevNameFld);
        } else if (item_pos.Name > 0) {
            giNewRevNameFld = item_pos.Name;
            NUV_TRACE("Using standard 'Name' field at pos %d\n", giNewRevNameFld);
        } else {
            giNewRevNameFld = -1;
        }
    }
    CREATE_INPUT_item_data_t cid;
    NUV_QVO_create_item_init(&cid, pid->ItemType);
    int iResult = NUV_QVO_create_rev_input_objects(&cid);
    if (iResult == 0)
        iResult = NUV_UPL_process_new_obj_mand_properties("R", cid.ciodRevData.szType, cid.ciodRevData.szType,
                                                          cid.ciodRevData.tCreateInput, NULLTAG);
    if (iResult == 0 && cid.iCreateMasters)
        iResult =
            NUV_UPL_process_new_obj_mand_properties("RM", cid.ciodRevMasterData.szType, cid.ciodRevMasterData.szType,
                                                    cid.ciodRevMasterData.tCreateInput, NULLTAG);
    if (iResult != 0) return iResult;
    char *pszDesc = iu_create_value(giNewRevDescFld, "");
    char *pszName = iu_create_value(giNewRevNameFld, pid->ItemID);
    iResult = NUV_QVO_create_rev(&cid, pid->ItemTag, pid->RevID, pszName, pszDesc);
    NUV_FREE(pszName);
    NUV_FREE(pszDesc);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_create_new_rev_object failed", __FILE__, __LINE__);
        return iResult;
    }
    pid->RevTag = cid.ciodRevData.tNewObject;
    giNewRev = 1;
    return 0;
}

/* The new revision, its colon properties and its save. */
static int iu_create_and_save_rev(NUV_UPL_item_data_t *pid)
{
    int iResult = NUV_UPL_ITEMS_create_new_rev_object(pid);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_create_new_rev_object failed!", __FILE__, __LINE__);
        return iResult;
    }
    const int iProps = NUV_UPL_process_general_properties("R", pid->RevTag, NULLTAG, 0);
    if (giLineRefused) return -1;
    if (iProps != 0) iu_status("SET REV PROPS Error(s)");
    iResult = NUV_HDK_CALL(ENT_save_with_extensions(pid->RevTag));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "PART_save_rev failed!", __FILE__, __LINE__);
        return iResult;
    }
    return iu_rev_found_again(pid);
}

/* A new revision is made as one, as a new item is: one whose save is refused is rolled back, and
 * the record has no revision after it. The item stays locked around the markpoint. */
int create_new_rev(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("create_new_rev");
    int iResult = NUV_UPL_refresh(pid->ItemTag, 1);
    if (iResult != 0) return iResult;
    tag_t tMark = NULLTAG;
    iResult = NUV_UPL_place_mark(&tMark);
    if (iResult == 0) {
        const tag_t tRevBefore = pid->RevTag;
        iResult = iu_create_and_save_rev(pid);
        const int iMade = pid->RevTag != tRevBefore;
        const int iEnd = NUV_UPL_end_mark(tMark, iResult == 0 || !iMade);
        if (iResult == 0) iResult = iEnd;
        if (iResult != 0 && iMade) {
            giNewRev = 0;
            pid->RevTag = NULLTAG;
        }
    }
    NUV_UPL_refresh(pid->ItemTag, 0);
    return iResult;
}

/* ================================================================================================
 * Item update
 * ================================================================================================ */
/* What the item update carries from one line to the next, put back whole with a line that is undone:
 * whether the item's attachments are updated (-1 until the first item update decides it for the run:
 * a decision of an undone line is made again by the next one). */
typedef struct iu_memory_s {
    int giAttachmentDecision;
} iu_memory_t;
static iu_memory_t gimItemUpdateMemory = {-1};

/* ITEM RELEASE RELATIONS unset or "NONE": no related object of an item takes the line's status. */
static int iu_no_item_release_relations(void)
{
    return gpszItemReleaseRelations == NULL || strcmp(gpszItemReleaseRelations, "NONE") == 0;
}

void NUV_UPL_ITEMS_write_item_access_error(int iCode, const char *pszSiteName, char *pszStatus)
{
    if (giNewItem) {
        giItemsCreateErrors++;
        if (!giVerbose) {
            iu_status("ITEM Errors");
            iu_status_text(pszStatus, "ITEM Errors");
        }
    } else {
        giItemsUpdateFailed++;
        if (iCode == NUV_UPL_NO_WRITE_ACCESS) {
            NUV_UPL_store_error("ITEM ACCESS DENIED");
            iu_status("ITEM ACCESS DENIED");
            iu_status_text(pszStatus, "ITEM ACCESS DENIED");
        } else if (iCode == NUV_UPL_REMOTE_ACCESS_DENIED) {
            iu_status("ITEM ACCESS DENIED");
            char szText[NUV_UPL_LINE_MSG_SIZE];
            NUV_STR_format(szText, "ITEM OWNING SITE = '%s'", pszSiteName);
            NUV_UPL_store_error(szText);
            iu_notes(szText);
            iu_status_text(pszStatus, "ITEM ACCESS DENIED");
        } else {
            NUV_UPL_store_hdk_errors(iCode, "NUV_UPL_get_access_data failed", __FILE__, __LINE__);
            iu_status("ITEM UPDATE Failed");
            iu_status_text(pszStatus, "ITEM UPDATE Failed");
        }
    }
    NUV_UPL_write_line();
    if (!giWriteLineDisabled) (*gpiOutputIndent)++;
}

void NUV_UPL_ITEMS_write_item_update_result(int iErrors, char *pszStatus)
{
    /* a refused value fails the update even when it counted no error of its own */
    if (iErrors > 0 || giLineRefused) {
        if (giNewItem) {
            giItemsCreateErrors++;
            iu_status("ITEM Errors");
            iu_status_text(pszStatus, "ITEM Errors");
        } else {
            giItemsUpdateFailed++;
            iu_status("ITEM UPDATE Failed");
            iu_status_text(pszStatus, "ITEM UPDATE Failed");
        }
        if (iErrors > 0) {
            char szNote[32];
            NUV_STR_format(szNote, "%d errors", iErrors);
            iu_notes(szNote);
        }
    } else if (!giNewItem) {
        giItemsUpdated++;
        iu_change("ITEM UPDATED");
        iu_status_text(pszStatus, "ITEM UPDATED");
    }
    NUV_UPL_write_line();
}

int NUV_UPL_ITEM_save_item(tag_t tItem)
{
    logical lRequired = false;
    if (NUV_HDK_CALL(RUX_save_required(tItem, &lRequired)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "RUX_save_required failed!", __FILE__, __LINE__);
        return retcode;
    }
    if (lRequired && NUV_HDK_CALL(PART_save_item(tItem)) != 0)
        NUV_UPL_store_hdk_errors(retcode, "PART_save_item to save item failed!", __FILE__, __LINE__);
    return retcode;
}

int NUV_UPL_ITEM_set_item_id(NUV_UPL_item_data_t *pid)
{
    if (item_pos.NewID <= 0 || !giUpdateItems || giCreateItems) return 0;
    const char *pszNew = gaszFields[item_pos.NewID];
    if (pszNew[0] == '\0' || strcmp(pszNew, gaszFields[item_pos.ID]) == 0) return 0;
    char szBefore[NUV_UPL_ID_SIZE] = "";
    NUV_HDK_CALL(PART_ask_id(pid->ItemTag, szBefore));
    const int iResult = NUV_HDK_CALL(PART_set_id(pid->ItemTag, pszNew));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "PART_set_id failed!", __FILE__, __LINE__);
        NUV_UPL_store_error("Error changing ID!");
        iu_notes("Error changing ID!");
        return 1;
    }
    char szNote[NUV_UPL_ID_SIZE + 16];
    NUV_STR_format(szNote, "ID -> [%s]", pszNew);
    iu_change_notes(szNote);
    NUV_UPL_ITEMS_step_id_changed(pid->ItemTag, szBefore);
    pid->iNewItemID = 1;
    return 0;
}

int NUV_UPL_ITEM_set_item_specific_data(NUV_UPL_item_data_t *pid)
{
    int iErrors = 0;
    if (NUV_UPL_ITEM_set_item_id(pid) != 0) iErrors++;
    if (set_uom(pid->ItemTag) != 0) iErrors++;
    if (geMode != NUV_MODE_PROJECTS && set_item_rev_project(pid, "ITEM") != 0) {
        NUV_UPL_store_error("Error assigning Item project!");
        iErrors++;
    }
    if (set_owning_site(&pid->ItemTag) > 0) iErrors++;
    if (NUV_UPL_ITEM_save_item(pid->ItemTag) != 0) return iErrors + 1;
    return iErrors;
}

int NUV_UPL_ITEM_update_item_master(tag_t tItem)
{
    const int iResult = set_item_master_attributes(&tItem);
    if (iResult < 0) return 0;
    if (iResult > 0) {
        NUV_UPL_store_error("Error setting Item Master Fields!");
        iu_status("IM UPDATE ERRORED");
    } else {
        iu_change("IM UPDATED");
    }
    if (giVerbose) NUV_UPL_write_line();
    return iResult > 0 ? iResult : 0;
}

int NUV_UPL_ITEM_update_item_bom_views(tag_t tItem)
{
    NUV_UPL_OBJ_field_data_t fd;
    NUV_UPL_OBJ_init_object_field_data(&fd);
    char szSearch[32];
    NUV_STR_format(szSearch, "%s,BOMView", "BV");
    const int iFields = NUV_UPL_OBJ_get_object_fields(&fd, szSearch);
    iu_set_prop_info(fd.opiObjPropInfo, NULL, "IGNORE", 1, NULLTAG, NULL);
    if (iFields + giSysAttrConfigCount == 0) {
        NUV_FREE(fd.piColonFieldList);
        return 0;
    }
    int iCount = 0;
    tag_t *ptViews = NULL;
    if (NUV_HDK_CALL(PART_list_bom_views(tItem, &iCount, &ptViews)) != 0) iCount = 0;
    int iFailed = 0;
    /* The item's Name and Desc belong to the item: they never reach its BOM views. */
    gsdSysData.iIgnoreNameAndDesc = 1;
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_object_data_t od;
        NUV_UPL_init_object_data(&od);
        od.tTag = ptViews[i];
        NUV_UPL_get_object_data(&od, giVerbose);
        if (!od.adAccessData.iWriteAccess) {
            /* A view this run may not change is reported, not silently passed over; it is left
             * as it is and the item's update goes on, which keeps its work. */
            iu_status("NO WRITE ACCESS");
            if (od.adAccessData.iSiteID != 0) {
                char szText[NUV_UPL_LINE_MSG_SIZE];
                NUV_STR_format(szText, "OWNING SITE = '%s'", od.adAccessData.szSiteName);
                NUV_UPL_store_error_kept(szText);
                iu_notes(szText);
            }
            if (giVerbose) NUV_UPL_write_line();
            continue;
        }
        iu_set_prop_info(fd.opiObjPropInfo, NULL, "IGNORE", 1, NULLTAG, &od);
        if (NUV_UPL_OBJ_set_object_data(ptViews[i], tItem, &fd) != 0) {
            iFailed++;
            iu_status("BV UPDATE FAILED");
            NUV_UPL_store_error("Error setting Item BV data!");
        } else {
            iu_change("BV UPDATED");
        }
        if (giVerbose) NUV_UPL_write_line();
    }
    gsdSysData.iIgnoreNameAndDesc = 0;
    NUV_FREE(ptViews);
    NUV_FREE(fd.piColonFieldList);
    return iFailed;
}

int NUV_UPL_ITEM_update_item_lnk_attachments(NUV_UPL_item_data_t *pid)
{
    if (giTopPropagationTypeDataListCount != 0) return 0;
    iu_set_prop_info(gattItemAttData.opiObjPropInfo, &gsdSysData, "ATTACHMENT", 1, pid->ItemTag, NULL);
    /* The line's Name and Desc are the item's, not its related objects'. */
    gsdSysData.iIgnoreNameAndDesc = 1;
    const int iResult = NUV_UPL_update_attachments(&gattItemAttData);
    gsdSysData.iIgnoreNameAndDesc = 0;
    return iResult != 0 ? 1 : 0;
}

int NUV_UPL_ITEM_update_item_attachments(NUV_UPL_item_data_t *pid)
{
    const int iSavedVerbose = giVerbose;
    if (giWriteLineDisabled)
        giVerbose = 0;
    else if (giVerbose)
        (*gpiOutputIndent)++;
    /* Without release relations the line's status is the item's (and its revision's) alone. */
    if (iu_no_item_release_relations()) gsdSysData.iIgnoreStatus = 1;
    int iErrors = NUV_UPL_ITEM_update_item_master(pid->ItemTag);
    iErrors += NUV_UPL_ITEM_update_item_bom_views(pid->ItemTag);
    if (giUpdateItemAttachs && (gsdSysData.iFieldCount != 0 || giSetOwnerByParent || giUseParentStatus))
        iErrors += NUV_UPL_ITEM_update_item_lnk_attachments(pid);
    if (giVerbose) (*gpiOutputIndent)--;
    giVerbose = iSavedVerbose;
    gsdSysData.iIgnoreStatus = 0;
    return iErrors;
}

/* The update's failure: that of the step that made the object on this line (its creation or
   copy), else the update's own, after the row's words. */
static int iu_update_step(const NUV_UPL_fail_step_t *pfsMade, const char *pszName, const char *pszWord,
                          int *piFailures)
{
    if (pfsMade != NULL) return NUV_UPL_ITEMS_step_begin(pfsMade);
    NUV_UPL_fail_step_t fs;
    NUV_UPL_ITEMS_step_text(&fs, NULL, pszName, pszWord, 1, NULL, piFailures);
    return NUV_UPL_ITEMS_step_begin(&fs);
}

static int iu_update_item(NUV_UPL_item_data_t *pid, char *pszStatus);

int NUV_UPL_ITEMS_update_item(NUV_UPL_item_data_t *pid, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_update_item");
    NUV_UPL_line_memory(&gimItemUpdateMemory, sizeof gimItemUpdateMemory);
    const int iStep =
        iu_update_step(NUV_UPL_ITEMS_step_item_made(), NULL, "ITEM UPDATE Failed", &giItemsUpdateFailed);
    const int iErrors = iu_update_item(pid, pszStatus);
    NUV_UPL_ITEMS_step_end(iStep);
    return iErrors;
}

static int iu_update_item(NUV_UPL_item_data_t *pid, char *pszStatus)
{
    NUV_UPL_OBJ_field_data_t fd;
    NUV_UPL_OBJ_init_object_field_data(&fd);
    int iTotal = NUV_UPL_OBJ_get_item_fields(&fd, pid->ItemType);
    iu_set_prop_info(fd.opiObjPropInfo, NULL, "IGNORE", 0, NULLTAG, NULL);
    if (iTotal == 1 && gsdSysData.StatusFld > 0 && !giReleaseItem) iTotal = 0;
    int iErrors = 0;
    if (iTotal + giItemUpdateFields != 0) {
        NUV_UPL_object_data_t od;
        NUV_UPL_init_object_data(&od);
        od.tTag = pid->ItemTag;
        const int iAccess = NUV_UPL_get_object_data(&od, 0);
        iu_set_prop_info(fd.opiObjPropInfo, NULL, "IGNORE", 0, NULLTAG, &od);
        if (iAccess != 0) {
            NUV_UPL_ITEMS_write_item_access_error(iAccess, od.adAccessData.szSiteName, pszStatus);
            /* The access error has counted and written this item's failure: the final result
             * below does not count it a second time. */
            iErrors = -1;
        } else {
            int iLocked = giNewItem;
            if (!giNewItem) {
                if (NUV_UPL_refresh(pid->ItemTag, 1) != 0)
                    iErrors = 1;
                else
                    iLocked = 1;
            }
            if (iLocked) {
                if (iTotal != 0) iErrors += NUV_UPL_OBJ_set_object_data_item(pid, &fd);
                const int iSave = NUV_UPL_ITEM_save_item(pid->ItemTag);
                if (iSave != 0) iErrors++;
                if (iSave == 0 && giItemUpdateFields != 0) iErrors += NUV_UPL_ITEM_set_item_specific_data(pid);
            }
            if (giVerbose) NUV_UPL_ITEMS_write_item_update_result(iErrors, pszStatus);
            const int iUnlock = NUV_HDK_CALL(ENT_refresh(pid->ItemTag, false));
            if (iUnlock != 0) {
                NUV_UPL_store_hdk_errors(iUnlock, "ENT_unlock failed!", __FILE__, __LINE__);
                iErrors++;
            }
        }
    }
    const int iAccessCounted = iErrors < 0;
    if (iAccessCounted) iErrors = 0;
    iErrors += NUV_UPL_ITEM_update_item_master(pid->ItemTag);
    if (gimItemUpdateMemory.giAttachmentDecision < 0) {
        gimItemUpdateMemory.giAttachmentDecision = 1;
        if (!giUpdateItemAttachs) gimItemUpdateMemory.giAttachmentDecision = 0;
        if (iTotal == 0 && iu_no_item_release_relations()) gimItemUpdateMemory.giAttachmentDecision = 0;
    }
    if (gimItemUpdateMemory.giAttachmentDecision == 1) iErrors += NUV_UPL_ITEM_update_item_attachments(pid);
    if (!giVerbose && !(iAccessCounted && iErrors == 0)) NUV_UPL_ITEMS_write_item_update_result(iErrors, pszStatus);
    NUV_FREE(fd.piColonFieldList);
    return iErrors + iAccessCounted;
}

/* ================================================================================================
 * Revision update and details
 * ================================================================================================ */
static NUV_UPL_sys_data_t gsdRevAttSysData;
static int giRevAttFirstUse = 1;

int nuv_upl_set_rev_details(NUV_UPL_item_data_t *pid, char *pszStatus, int *piRevIDChanged)
{
    NUV_TRACE_SCOPE("nuv_upl_set_rev_details");
    const int iNew = giNewItem || giNewRev;
    int iLastError = 0;
    int iStatusResult = 0;
    if (!giNewItem) {
        const int iLock = NUV_UPL_refresh(pid->RevTag, 1);
        if (iLock != 0) return iLock;
    }
    char szCurrent[NUV_UPL_ID_SIZE] = "";
    if (PART_ask_rev_id(pid->RevTag, szCurrent) != 0) szCurrent[0] = '\0';
    if (rev_pos.NewID > 0 && giUpdateRevs && !giCreateRevs && gaszFields[rev_pos.NewID][0] != '\0' &&
        strcmp(gaszFields[rev_pos.NewID], szCurrent) != 0) {
        const char *pszNew = gaszFields[rev_pos.NewID];
        if (NUV_HDK_CALL(PART_set_rev_id(pid->RevTag, pszNew)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "PART_set_rev_id failed!", __FILE__, __LINE__);
            NUV_UPL_store_error("Error changing ID!");
            iu_notes("Error changing ID!");
            /* A failed id change is a failure of the revision's update, as it is of the item's. */
            iLastError = 1;
        } else {
            NUV_STR_format(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV ID -> [%s]", pszNew);
            iu_change_notes(pszStatus);
            *piRevIDChanged = 1;
            pid->iNewRevID = 1;
        }
    }
    const int iAttr = set_rev_attributes(pid->RevTag);
    if (iAttr > 0) iLastError = iAttr;
    const int iSave = NUV_UPL_save(pid->RevTag);
    if (iSave != 0) {
        if (giVerbose) {
            iu_status("REV UPDATE FAILED");
            NUV_UPL_write_line();
        }
        return iSave;
    }
    if (geMode != NUV_MODE_PROJECTS) {
        const int iProject = set_item_rev_project(pid, "REV");
        if (iProject != 0) {
            NUV_UPL_store_error("Error assigning Rev project!");
            /* A bad project (a negative result) fails the revision's update too. */
            iLastError = iProject > 0 ? iProject : 1;
        }
    }
    if (giVerbose) {
        if (iLastError != 0)
            iu_status(iNew ? "REV Errors" : "REV UPDATE FAILED");
        else if (!iNew)
            iu_change("REV UPDATED");
        NUV_UPL_write_line();
        if (!giWriteLineDisabled) (*gpiOutputIndent)++;
    }
    const int iSavedVerbose = giVerbose;
    if (giWriteLineDisabled) giVerbose = 0;
    const int iMaster = set_rev_master_attributes(&pid->RevTag);
    if (iMaster >= 0) {
        if (iMaster > 0) {
            NUV_UPL_store_error("Error setting Rev Master Fields!");
            iu_status("RM UPDATE ERRORED");
            iLastError = iMaster;
        } else {
            iu_change("RM UPDATED");
        }
        if (giVerbose) NUV_UPL_write_line();
    }
    if (giUpdateRevAttachs) {
        if (giRevAttFirstUse) {
            init_object_system_data(&gsdRevAttSysData);
            gsdRevAttSysData.OwnerFld = item_pos.Owner;
            gsdRevAttSysData.GroupFld = item_pos.Group;
            gsdRevAttSysData.CrtDateFld = item_pos.CrtDate;
            gsdRevAttSysData.ModDateFld = item_pos.ModDate;
            gsdRevAttSysData.ModByFld = item_pos.LastModBy;
            gsdRevAttSysData.OwningSiteFld = item_pos.Site;
            gsdRevAttSysData.NameFld = 0;
            gsdRevAttSysData.DescFld = 0;
            gsdRevAttSysData.iFieldCount = (item_pos.Owner > 0) + (item_pos.Group > 0) + (item_pos.CrtDate > 0) +
                                           (item_pos.ModDate > 0) + (item_pos.LastModBy > 0) + (item_pos.Site > 0);
            giRevAttFirstUse = 0;
        }
        iu_set_prop_info(gattRevAttData.opiObjPropInfo, &gsdRevAttSysData, "ATTACHMENT", 1, pid->RevTag, NULL);
        const int iAtt = NUV_UPL_update_attachments(&gattRevAttData);
        if (iAtt != 0) iLastError = iAtt;
    }
    const int iBvr = set_bom_data(&pid->RevTag);
    if (!giVerbose) {
        if (iBvr > 0) {
            NUV_UPL_store_error("Error setting Rev BVR data!");
            iu_notes("Error setting Rev BVR data!");
            iLastError = iBvr;
        }
    } else if (!giWriteLineDisabled) {
        (*gpiOutputIndent)--;
    }
    iStatusResult = set_rev_status(pid->RevTag, 0);
    if (iStatusResult > 0 || (iStatusResult == 0 && gpszReleaseStatusMsg != NULL && gpszReleaseStatusMsg[0] != '\0')) {
        if (iStatusResult > 0) {
            NUV_UPL_store_error("Error setting Rev status!");
            iu_notes("Error setting Rev status!");
            iLastError = iStatusResult;
        } else {
            NUV_STR_format(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "Rev [%s]", gpszReleaseStatusMsg);
            iu_change_notes(pszStatus);
        }
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->RevType, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->ItemID, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, " / ", NUV_UPL_STORE_ADD);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->RevID, NUV_UPL_STORE_ADD);
    }
    giVerbose = iSavedVerbose;
    if (iLastError > 0 && iLastError != iStatusResult) return iLastError;
    return iStatusResult;
}

static int iu_update_rev(NUV_UPL_item_data_t *pid, char *pszStatus);

int NUV_UPL_ITEMS_update_rev(NUV_UPL_item_data_t *pid, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_update_rev");
    /* the failure's word is the one the update writes when it fails for another cause */
    const NUV_UPL_fail_step_t *pfsMade = NUV_UPL_ITEMS_step_rev_made();
    char szName[2 * NUV_UPL_ID_SIZE + 4];
    const int iStep = iu_update_step(pfsMade, NUV_UPL_ITEMS_step_rev_name(pid, szName, sizeof szName),
                                     giVerbose ? "REV UPDATE FAILED" : "REV UPDATE Failed", &giRevsUpdateFailed);
    const int iRefusedBefore = giLineRefused;
    const int iResult = iu_update_rev(pid, pszStatus);
    NUV_UPL_ITEMS_step_end(iStep);
    if (!iRefusedBefore && giLineRefused && pfsMade == NULL && !giNewItem && !giNewRev)
        NUV_UPL_ITEMS_step_rev_update_refused();
    return iResult;
}

static int iu_update_rev(NUV_UPL_item_data_t *pid, char *pszStatus)
{
    const int iAccess = NUV_UPL_get_access_data(pid->RevTag, &pid->RevAccessData);
    if (iAccess != 0) {
        giRevsUpdateFailed++;
        if (iAccess == NUV_UPL_NO_WRITE_ACCESS) {
            NUV_UPL_store_error("REV ACCESS DENIED");
            iu_status("REV ACCESS DENIED");
            iu_status_text(pszStatus, "REV ACCESS DENIED");
        } else if (iAccess == NUV_UPL_REMOTE_ACCESS_DENIED) {
            iu_status("REV ACCESS DENIED");
            char szText[NUV_UPL_LINE_MSG_SIZE];
            NUV_STR_format(szText, "REV OWNING SITE = '%s'", pid->RevAccessData.szSiteName);
            NUV_UPL_store_error(szText);
            iu_notes(szText);
            iu_status_text(pszStatus, "REV ACCESS DENIED");
        } else {
            NUV_UPL_store_hdk_errors(iAccess, "NUV_UPL_get_access_data failed", __FILE__, __LINE__);
            iu_status("REV UPDATE Failed");
            iu_status_text(pszStatus, "REV UPDATE Failed");
        }
        return 1;
    }
    int iChanged = 0;
    const int iResult = nuv_upl_set_rev_details(pid, pszStatus, &iChanged);
    const int iNew = giNewRev || giNewItem;
    /* a value refused: the line is undone, with the failure its step declared */
    if (giLineRefused) return 1;
    if (iResult > 0) {
        if (!iNew) {
            giRevsUpdateFailed++;
            if (!giVerbose) {
                iu_status("REV UPDATE Failed");
                iu_status_text(pszStatus, "REV UPDATE Failed");
            }
        } else {
            giRevsCreateErrors++;
            if (!giVerbose) {
                iu_status("REV Errors");
                iu_status_text(pszStatus, "REV Errors");
            }
        }
        return 1;
    }
    if (!iNew) {
        giRevsUpdated++;
        if (!giVerbose) {
            iu_change("REV UPDATED");
            iu_status_text(pszStatus, "REV UPDATED");
        }
    }
    return 0;
}
