/*
 * upload_items_copy.cpp
 *
 * Revise and save-as of the line's revision: the deep copy, the copy found again under the new ids
 * (only a copy of the line's base revision is the line's), and the copy's report words.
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

/* ================================================================================================
 * Revise and save-as
 * ================================================================================================ */
int nuv_upl_perform_deepcopy(NUV_UPL_item_data_t *pid, const char *pszOperation)
{
    int iCount = 0;
    tag_t *ptCopies = NULL;
    const int iResult =
        NUV_HDK_CALL(PART_perform_deepcopy(pid->RevTag, pszOperation, pid->BORevTag, &iCount, &ptCopies));
    NUV_TRACE("Deep copy (%s) copied %d objects\n", pszOperation, iCount);
    NUV_FREE(ptCopies);
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "PART_perform_deepcopy failed!", __FILE__, __LINE__);
    return iResult;
}

static void iu_based_on_rev_status(NUV_UPL_item_data_t *pid)
{
    if (gszBOReleaseStatus[0] == '\0') return;
    const int iResult = set_rev_status(pid->BORevTag, 1);
    if (iResult > 0) {
        NUV_UPL_store_error("Error setting BO Rev status!");
        iu_status("Error setting BO Rev status!");
    } else if (gpszReleaseStatusMsg != NULL && gpszReleaseStatusMsg[0] != '\0') {
        char szNote[NUV_UPL_LINE_MSG_SIZE];
        NUV_STR_format(szNote, "BO Rev [%s]", gpszReleaseStatusMsg);
        iu_change_notes(szNote);
    }
}

/* The copy of a Revise (a new revision) or of a Save As (a new item and revision) and its deep
 * copy, made as one: a markpoint placed before the copy is rolled back when either fails, so a
 * failed copy leaves no new object and its line's repeat file can make it. After a failure the
 * record's new tags are null, as after a refused copy. Returns 0 or the failing call's code, its
 * errors stored. */
static int iu_copy_whole(NUV_UPL_item_data_t *pid, int iSaveAs)
{
    tag_t tMark = NULLTAG;
    int iResult = NUV_UPL_place_mark(&tMark);
    if (iResult != 0) return iResult;
    if (iSaveAs) {
        iResult = NUV_HDK_CALL(PART_copy_item(pid->BORevTag, pid->ItemID, pid->RevID, &pid->ItemTag, &pid->RevTag));
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "PART_copy_item failed!", __FILE__, __LINE__);
    } else {
        iResult = NUV_HDK_CALL(PART_copy_rev(pid->BORevTag, pid->RevID, &pid->RevTag));
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "PART_copy_rev failed!", __FILE__, __LINE__);
    }
    if (iResult == 0) iResult = nuv_upl_perform_deepcopy(pid, iSaveAs ? "SaveAs" : "Revise");
    const int iEnd = NUV_UPL_end_mark(tMark, iResult == 0);
    if (iResult == 0) iResult = iEnd;
    if (iResult == 0) return 0;
    if (iSaveAs) pid->ItemTag = NULLTAG;
    pid->RevTag = NULLTAG;
    return iResult;
}

static int iu_revise_item(NUV_UPL_item_data_t *pid);
static int iu_saveas_item(NUV_UPL_item_data_t *pid);

/* The one object a search finds (NULLTAG: none, or the search failed, its errors cleared). */
static tag_t iu_found_by(NUV_UPL_search_again_fn pfnSearch, NUV_UPL_item_data_t *pid)
{
    int iFound = 0;
    tag_t *ptFound = NULL;
    const int iResult = pfnSearch(pid, &iFound, &ptFound);
    const tag_t tFound = iResult == 0 && iFound == 1 ? ptFound[0] : NULLTAG;
    NUV_FREE(ptFound);
    if (tFound == NULLTAG) FAULT_clear_errors();
    return tFound;
}

/* The uid of an object (heap), "" when it has none. */
static char *iu_uid_of(tag_t tObject)
{
    char *pszUid = NULL;
    if (RUX_tag_to_string(tObject, &pszUid) != 0 || pszUid == NULL) {
        FAULT_clear_errors();
        NUV_FREE(pszUid);
        return NUV_STR_dup("");
    }
    return pszUid;
}

/* Whether the site's revisions record the base they were copied from. A site made by a build before
 * they did has no such attribute, and its copies record nothing: there the revision of the copy's
 * ids is the line's copy, as it always was on that site. */
static int iu_copies_recorded(void)
{
    tag_t tAttr = NULLTAG;
    if (RUX_attr_id_of_attr("copied_from", "ItemRevision", &tAttr) == 0 && tAttr != NULLTAG) return 1;
    FAULT_clear_errors();
    return 0;
}

/* Whether a revision was copied from the base revision: the copy records its base's uid. */
static int iu_is_copy_of(tag_t tRev, const char *pszBaseUid)
{
    if (tRev == NULLTAG || pszBaseUid[0] == '\0') return 0;
    if (!iu_copies_recorded()) return 1;
    char *pszFrom = NULL;
    if (ENT_ask_value_string(tRev, "copied_from", &pszFrom) != 0) FAULT_clear_errors();
    const int iIs = pszFrom != NULL && strcmp(pszFrom, pszBaseUid) == 0;
    NUV_FREE(pszFrom);
    return iIs;
}

/* iu_copy_among on a site whose copies record no base: the revision of pszRevID (the latest when none
 * is given) of the item the line names; NULLTAG when the line names no item, as no copy tells its
 * base there. */
static tag_t iu_unrecorded_copy(tag_t tItem, const char *pszRevID, tag_t *ptItem)
{
    if (tItem == NULLTAG) return NULLTAG;
    tag_t tRev = NULLTAG;
    const int iResult = pszRevID[0] != '\0' ? NUV_RSRCH_find_revision(tItem, pszRevID, &tRev)
                                             : NUV_HDK_CALL(PART_ask_latest_rev(tItem, &tRev));
    if (iResult != 0 || tRev == NULLTAG) {
        FAULT_clear_errors();
        return NULLTAG;
    }
    *ptItem = tItem;
    return tRev;
}

/* Among the copies of the base (pszBaseUid), the first whose item is tItem, or for no tItem the first
 * in another item than tBaseItem (a Save As's, not a Revise's), of revision id pszRevID when one is
 * given; NULLTAG when none. *ptItem is its item. */
static tag_t iu_copy_among(const char *pszBaseUid, tag_t tItem, tag_t tBaseItem, const char *pszRevID, tag_t *ptItem)
{
    if (!iu_copies_recorded()) return iu_unrecorded_copy(tItem, pszRevID, ptItem);
    NUV_RSRCH_enq_data_t enq;
    NUV_RSRCH_enq_init_data(&enq, "ItemRevision");
    char *pszValue = NUV_STR_dup(pszBaseUid);
    int iType = 0;
    tag_t tAttr = NULLTAG, tFound = NULLTAG;
    if (NUV_RSRCH_enq_add_attr_string(&enq, "copied_from", &pszValue, &iType, &tAttr) == 0 &&
        NUV_RSRCH_enq_run(&enq) == 0) {
        for (int i = 0; i < enq.iObjectCount && tFound == NULLTAG; i++) {
            tag_t tOf = NULLTAG;
            char szRev[NUV_UPL_ID_SIZE] = "";
            if (PART_ask_item_of_rev(enq.ptObjects[i], &tOf) != 0) continue;
            if (tItem != NULLTAG ? tOf != tItem : tOf == tBaseItem) continue;
            if (pszRevID[0] != '\0' && (PART_ask_rev_id(enq.ptObjects[i], szRev) != 0 || strcmp(szRev, pszRevID) != 0))
                continue;
            tFound = enq.ptObjects[i];
            *ptItem = tOf;
        }
    }
    if (tFound == NULLTAG) FAULT_clear_errors();
    NUV_FREE(enq.ptObjects);
    NUV_RSRCH_enq_free(&enq);
    NUV_FREE(pszValue);
    return tFound;
}

/* The line's copy: a revision copied from the line's base revision (the record's) that the line's new
 * ids name (a Save As's item id and revision id, a Revise's revision id). An object of those ids that
 * is no copy of the base is not the line's: the copy then fails as the ids are taken. A Save As id
 * left empty names the base's copy whatever that id: its revision under the item of the id given, or
 * the base's copy in another item. A Revise without an id revises again. NULLTAG when none; *ptItem
 * is the copy's item. */
static tag_t iu_line_copy(NUV_UPL_item_data_t *pid, int iSaveAs, tag_t *ptItem)
{
    *ptItem = pid->ItemTag;
    if (!iSaveAs && pid->RevID[0] == '\0') return NULLTAG;
    char *pszBaseUid = iu_uid_of(pid->RevTag);
    tag_t tRev = NULLTAG;
    if (iSaveAs && pid->ItemID[0] == '\0') {
        *ptItem = NULLTAG;
        tRev = iu_copy_among(pszBaseUid, NULLTAG, pid->ItemTag, pid->RevID, ptItem);
    } else {
        if (iSaveAs) *ptItem = iu_found_by(iu_item_by_id_again, pid);
        if (*ptItem != NULLTAG && pid->RevID[0] != '\0') {
            /* the revision of the copy's id under the copy's item */
            const tag_t tBaseItem = pid->ItemTag;
            pid->ItemTag = *ptItem;
            tRev = iu_found_by(iu_rev_again, pid);
            pid->ItemTag = tBaseItem;
            if (!iu_is_copy_of(tRev, pszBaseUid)) tRev = NULLTAG;
        } else if (*ptItem != NULLTAG) {
            tRev = iu_copy_among(pszBaseUid, *ptItem, pid->ItemTag, "", ptItem);
        }
    }
    NUV_FREE(pszBaseUid);
    return tRev;
}

/* A copy the line names by the ids it gives it is its key: the line's copy that is there already
 * (the line's earlier run made it) is found, and no second copy is made. 1 when found. */
static int iu_copy_found(NUV_UPL_item_data_t *pid, int iSaveAs)
{
    tag_t tItem = NULLTAG;
    const tag_t tRev = iu_line_copy(pid, iSaveAs, &tItem);
    if (tRev == NULLTAG) return 0;
    char szNote[2 * NUV_UPL_ID_SIZE + 32];
    if (iSaveAs) {
        pid->BOItemTag = pid->ItemTag;
        pid->ItemTag = tItem;
        if (pid->ItemID[0] == '\0') PART_ask_id(tItem, pid->ItemID);
        if (pid->RevID[0] == '\0') PART_ask_rev_id(tRev, pid->RevID);
        NUV_STR_format(szNote, "New Item [%s/%s] FOUND", pid->ItemID, pid->RevID);
    } else {
        NUV_STR_format(szNote, "New Rev [%s] FOUND", pid->RevID);
    }
    pid->BORevTag = pid->RevTag;
    pid->RevTag = tRev;
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
    return 1;
}

/* The copy a rerun of the line finds: the line's copy of the base (the record holds the copy made
 * and the base's item and revision beside it). */
typedef struct iu_copy_again_s {
    NUV_UPL_item_data_t *pid;
    int iSaveAs;
} iu_copy_again_t;

static int iu_copy_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const iu_copy_again_t *pc = (const iu_copy_again_t *)pContext;
    NUV_UPL_item_data_t *pid = pc->pid;
    const tag_t tItem = pid->ItemTag, tRev = pid->RevTag;
    if (pc->iSaveAs) pid->ItemTag = pid->BOItemTag;
    pid->RevTag = pid->BORevTag;
    tag_t tCopyItem = NULLTAG;
    const tag_t tCopy = iu_line_copy(pid, pc->iSaveAs, &tCopyItem);
    pid->ItemTag = tItem;
    pid->RevTag = tRev;
    return NUV_UPL_found_one(0, tCopy, piFound, pptFound);
}

/* A copy the line made, once its updates have written the line's values on it, is the one its ids
 * find again (an I: or R: column may give it another id), in the copy's failure step: 0, or -1
 * with the line refused. */
int NUV_UPL_ITEMS_copy_found_again(NUV_UPL_item_data_t *pid, int iSaveAs)
{
    if (giLineRefused) return 0;
    /* the failure step of what the line made: none when it found the copy */
    const NUV_UPL_fail_step_t *pfs = iSaveAs ? NUV_UPL_ITEMS_step_item_made() : NUV_UPL_ITEMS_step_rev_made();
    if (pfs == NULL) return 0;
    const int iStep = NUV_UPL_ITEMS_step_begin(pfs);
    int iRefused = 0;
    if (iSaveAs) {
        const NUV_UPL_made_key_t kItem = {item_pos.NewID, "NewItemID", "item_id", pid->ItemID};
        iRefused = NUV_UPL_made_found_again(pid->ItemTag, iu_item_by_id_again, pid, &kItem, 1);
    }
    if (!iRefused) {
        const NUV_UPL_made_key_t kRev = {rev_pos.NewID > 0 ? rev_pos.NewID : rev_pos.ID, "NewRevID",
                                         "item_revision_id", pid->RevID};
        iu_copy_again_t ca = {pid, iSaveAs};
        iRefused = NUV_UPL_made_found_again(pid->RevTag, iu_copy_again, &ca, &kRev, 1);
    }
    NUV_UPL_ITEMS_step_end(iStep);
    return iRefused ? -1 : 0;
}

/* A copy's failure row: the row of the object copied, with the copy's failure word. It stands
   for a value refused in the copy's own steps and in the later updates of what it made. */
static int iu_copy_step(int iSaveAs, int (*pfnCopy)(NUV_UPL_item_data_t *), NUV_UPL_item_data_t *pid)
{
    if (iu_copy_found(pid, iSaveAs)) return 0;
    NUV_UPL_fail_step_t fs;
    NUV_UPL_ITEMS_step_text(&fs, NULL, NULL, iSaveAs ? "Error copying item!" : "Error copying revision!", 1, NULL,
                            iSaveAs ? &giItemsCreateFailed : &giRevsCreateFailed);
    const int iStep = NUV_UPL_ITEMS_step_begin(&fs);
    const int iResult = pfnCopy(pid);
    NUV_UPL_ITEMS_step_end(iStep);
    if (iResult == 0) NUV_UPL_ITEMS_step_made(iSaveAs, 1, &fs);
    return iResult;
}

int nuv_upl_revise_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco)
{
    if (pco->iItemCreateMode != NUV_UPL_CREATE_MODE_REVISE) return 0;
    return iu_copy_step(0, iu_revise_item, pid);
}

static int iu_revise_item(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_revise_item");
    pid->BORevTag = pid->RevTag;
    const int iCopy = iu_copy_whole(pid, 0);
    if (iCopy != 0) {
        iu_status("Error copying revision!");
        giRevsCreateFailed++;
        return iCopy;
    }
    if (pid->RevID[0] == '\0') PART_ask_rev_id(pid->RevTag, pid->RevID);
    char szNote[NUV_UPL_ID_SIZE + 16];
    NUV_STR_format(szNote, "New Rev [%s]", pid->RevID);
    NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
    iu_based_on_rev_status(pid);
    return 0;
}

int nuv_upl_saveas_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco)
{
    if (pco->iItemCreateMode != NUV_UPL_CREATE_MODE_SAVEAS) return 0;
    return iu_copy_step(1, iu_saveas_item, pid);
}

static int iu_saveas_item(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_saveas_item");
    pid->BOItemTag = pid->ItemTag;
    pid->BORevTag = pid->RevTag;
    const int iCopy = iu_copy_whole(pid, 1);
    if (iCopy != 0) {
        iu_status("Error copying item!");
        giItemsCreateFailed++;
        return iCopy;
    }
    if (pid->ItemID[0] == '\0') PART_ask_id(pid->ItemTag, pid->ItemID);
    if (pid->RevID[0] == '\0') PART_ask_rev_id(pid->RevTag, pid->RevID);
    char szNote[2 * NUV_UPL_ID_SIZE + 16];
    NUV_STR_format(szNote, "New Item [%s/%s]", pid->ItemID, pid->RevID);
    NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
    add_to_folder(pid);
    if (gszBOReleaseStatus[0] != '\0' && giReleaseBasedOnItem) {
        const int iStatus = set_item_status(pid->BOItemTag, 1);
        if (iStatus > 0) {
            NUV_UPL_store_error("Error setting BO Item status!");
            iu_status("Error setting BO Item status!");
        } else if (gpszReleaseStatusMsg != NULL && gpszReleaseStatusMsg[0] != '\0') {
            char szStatusNote[NUV_UPL_LINE_MSG_SIZE];
            NUV_STR_format(szStatusNote, "BO Item [%s]", gpszReleaseStatusMsg);
            iu_change_notes(szStatusNote);
        }
    }
    iu_based_on_rev_status(pid);
    return 0;
}
