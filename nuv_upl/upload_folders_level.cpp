// The folder services of one level: search a folder by name below its parent or anywhere, find a
// level's folders, create and update a folder, and file objects into folders. The FOLDERS engine
// (upload_folders_engine.cpp) runs them level by level; other modules call them to file their objects.
#include <string.h>

#include <string>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_folders.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "nuv_upl_unit.h"

#include <hdk/dir.h>
#include <hdk/dsk.h>
#include <hdk/ent.h>
#include <hdk/fault.h>
#include <hdk/org.h>
#include <hdk/rux.h>

// Finds, creates, updates and fills the folders of one path level, with a NUV_UPL_FL_folder_data_t
// carrying the level's state from step to step. The finders and the create step leave their result
// in its found-folders list and count, while the update works on tCurrentFolder, which has to be
// set before it runs. A lookup goes by tag when the line gives one, else below the parent or
// through a class query, as the level's options allow. Attaching takes plain tag arrays instead of
// that struct. Outcomes are reported as stored errors and as text in the line's output columns.
static void fl_append_found(NUV_UPL_FL_folder_data_t *pfd, tag_t tFolder)
{
    // The grown block stays in a local until it is known not to be NULL, so pfd keeps its old
    // pointer and count in step when the list cannot grow. With two folders held, room for three
    // is asked for and the new tag lands at index 2.
    tag_t *pt = (tag_t *)NUV_HEAP_realloc(pfd->ptFoundFolders, sizeof(tag_t) * (size_t)(pfd->iFoundFoldersCount + 1));
    if (pt == NULL) return;
    pt[pfd->iFoundFoldersCount++] = tFolder;
    pfd->ptFoundFolders = pt;
}

/* ---- find, create, update, attach (one level) ------------------------------------------------ */

// The parent's child folders with this name (and type when given), in the parent's order.
int NUV_UPL_search_folder_parent(const char *pszFolderName, tag_t tParentFolder, int *piCount, tag_t **pptFolders,
                                 const char *pszFolderType)
{
    NUV_TRACE_SCOPE("NUV_UPL_search_folder_parent");
    int iRefs = 0;
    tag_t *ptRefs = NULL;
    std::vector<tag_t> vMatches;
    *piCount = 0;
    *pptFolders = NULL;
    /* A parent this session does not hold locked may have been filled by another run since it was
       read: its contents are read again, or a folder that run filed there would be made twice. */
    int iLock = RUX_no_lock;
    if (NUV_HDK_CALL(RUX_ask_instance_lock(tParentFolder, &iLock)) == 0 && iLock == RUX_no_lock)
        NUV_HDK_CALL(ENT_refresh(tParentFolder, false));
    NUV_HDK_CALL(DIR_ask_references(tParentFolder, 0, &iRefs, &ptRefs));
    for (int i = 0; i < iRefs; i++) {
        char *pszType = NULL, *pszName = NULL;
        int iQualifies = 0;
        DSK_ask_object_type2(ptRefs[i], &pszType);
        // A given type must match exactly, so a folder of a subtype is passed over. Without a
        // type, whatever descends from Folder qualifies.
        if (!NUV_UPL_FL_is_empty(pszFolderType))
            iQualifies = pszType != NULL && strcmp(pszType, pszFolderType) == 0;
        else
            iQualifies = NUV_UPL_is_descended_from(ptRefs[i], "Folder");
        // The name is read only for objects that passed the type test, and it is compared
        // case-sensitively. One parent may hold several folders of the same name; each of them is
        // collected.
        if (iQualifies && DSK_ask_name2(ptRefs[i], &pszName) == 0 && pszName != NULL &&
            strcmp(pszName, NUV_UPL_FL_text(pszFolderName)) == 0)
            vMatches.push_back(ptRefs[i]);
        NUV_FREE(pszType);
        NUV_FREE(pszName);
    }
    // An object whose type or name cannot be read merely counts as no match, so the errors such
    // calls left behind are dropped here.
    FAULT_clear_errors();
    NUV_FREE(ptRefs);
    // Without a match the caller keeps the zero count and NULL set at the top. Otherwise the array
    // passes to the caller, who releases it with NUV_FREE.
    if (!vMatches.empty()) {
        *pptFolders = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t) * vMatches.size());
        memcpy(*pptFolders, vMatches.data(), sizeof(tag_t) * vMatches.size());
        *piCount = (int)vMatches.size();
    }
    return 0;
}

// Replaces the level's found list with the matches below its parent. The old list is freed first
// because the search overwrites the pointer. The folder type narrows the search only when
// iCheckFolderType is set.
int NUV_UPL_FL_find_folders_in_folder(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_FREE(pfd->ptFoundFolders);
    pfd->iFoundFoldersCount = 0;
    return NUV_UPL_search_folder_parent(pfd->pszFolderName, pfd->tParentFolder, &pfd->iFoundFoldersCount,
                                        &pfd->ptFoundFolders, pfd->iCheckFolderType ? pfd->pszFolderType : NULL);
}

// Reports a value the folder query could not take; returns the code.
static int fl_query_value_failed(int iStatus, const char *pszAttr, const char *pszValue, const char *pszClass)
{
    NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus, "Failed to add value '%s' = '%s' to folder query for class '%s'", pszAttr,
                                 NUV_UPL_FL_text(pszValue), NUV_UPL_FL_text(pszClass));
    return iStatus;
}

// Queries the class pszFolderType by name without regard to any parent, narrowed by owner and
// group where their tags are set. A failure returns before the found list is touched, so the
// earlier list survives it.
int NUV_UPL_FL_search_for_folders(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_search_for_folders");
    NUV_RSRCH_enq_data_t enq;
    int iType = 0;
    tag_t tAttr = NULLTAG;
    int iTypeOwner = 0, iTypeGroup = 0;
    tag_t tAttrOwner = NULLTAG, tAttrGroup = NULLTAG;
    char *pszName = pfd->pszFolderName;
    int iStatus;

    memset(&enq, 0, sizeof(enq));
    iStatus = NUV_RSRCH_enq_init_data(&enq, pfd->pszFolderType);
    if (iStatus == 0) iStatus = NUV_RSRCH_enq_add_attr_string(&enq, "object_name", &pszName, &iType, &tAttr);
    if (iStatus != 0) return fl_query_value_failed(iStatus, "object_name", pfd->pszFolderName, pfd->pszFolderType);
    if (pfd->tOwner != NULLTAG &&
        (iStatus = NUV_RSRCH_enq_add_attr_tag(&enq, "owning_user", &pfd->tOwner, &iTypeOwner, &tAttrOwner)) != 0)
        return fl_query_value_failed(iStatus, "owning_user", pfd->pszOwner, pfd->pszFolderType);
    if (pfd->tGroup != NULLTAG &&
        (iStatus = NUV_RSRCH_enq_add_attr_tag(&enq, "owning_group", &pfd->tGroup, &iTypeGroup, &tAttrGroup)) != 0)
        return fl_query_value_failed(iStatus, "owning_group", pfd->pszGroup, pfd->pszFolderType);
    iStatus = NUV_RSRCH_enq_run(&enq);
    NUV_RSRCH_enq_free(&enq);
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus, "Failed to run folder query for class '%s'",
                                     NUV_UPL_FL_text(pfd->pszFolderType));
        return iStatus;
    }
    NUV_FREE(pfd->ptFoundFolders);
    // The result array now belongs to pfd, which frees it when a later search replaces the list.
    pfd->ptFoundFolders = enq.ptObjects;
    pfd->iFoundFoldersCount = enq.iObjectCount;
    return 0;
}

// Whether the level's folder is named by the tag in the Folder column rather than looked up by name.
static int fl_named_by_tag(const NUV_UPL_FL_folder_data_t *pfd)
{
    // Both positions must be above 0 before the Folder column's full text is tested for being a
    // tag.
    return pfd->iNameField > 0 && fld_pos.Folder > 0 &&
           NUV_UPL_OBJ_is_a_tag_field(gfdFieldData[fld_pos.Folder].szFullFieldText, fld_pos.Folder);
}

// A level that its parent does not hold (a folder the walk has just made holds none): it is to be
// made there under NEW, left alone under ATTACHED ONLY (*piReUse -1), else searched for anywhere.
static int fl_find_beyond_parent(NUV_UPL_FL_folder_data_t *pfd, int iStatus, int *piReUse)
{
    if (pfd->eParentSubFolderOption == FL_SUB_NEW) return iStatus;
    if (pfd->eParentSubFolderOption == FL_SUB_ATTACHED_ONLY) {
        *piReUse = -1;
        return iStatus;
    }
    return NUV_UPL_FL_search_for_folders(pfd);
}

// Tries the sources in a fixed order: the tag, the class query when there is no parent, the
// folders already held under EXISTING, then the parent's contents and what lies beyond. The reuse
// flag is written only as 1 (keep the current folders) or -1 (leave the level alone), so the
// caller must give it a starting value.
int NUV_UPL_FL_find_folders(NUV_UPL_FL_folder_data_t *pfd, int *piReUseCurrentFolders)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_find_folders");
    if (fl_named_by_tag(pfd)) {
        tag_t tFolder = NULLTAG;
        const int iStatus = NUV_UPL_OBJ_find_object_by_puid(pfd->iNameField, gaszFieldNames[pfd->iNameField],
                                                            gaszFields[pfd->iNameField], "Folder...", 0, &tFolder);
        if (iStatus != 0 || tFolder == NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "FOLDER TAG NOT FOUND", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error("Error getting folder by TAG!");
            // A lookup may report success and still yield no folder, which must not pass as 0. The
            // first nonzero of iStatus and retcode is returned, or -1 when both are 0.
            return iStatus != 0 ? iStatus : (retcode != 0 ? retcode : -1);
        }
        fl_append_found(pfd, tFolder);
        if (geFolderMode == NUV_FL_MODE_FOLDERS) {
            char *pszName = NULL;
            NUV_HDK_CALL(DSK_ask_name2(tFolder, &pszName));
            NUV_STR_format(gszMsg, "'%s'", NUV_UPL_FL_text(pszName));
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
            NUV_FREE(pszName);
        }
        // The tag names a folder that exists, so nothing is to be made for this level.
        pfd->iFolderCreate = 0;
        return 0;
    }
    if (pfd->tParentFolder == NULLTAG) return NUV_UPL_FL_search_for_folders(pfd);
    // Under EXISTING the parent's contents are not looked at: folders already in the list are kept
    // as they are, and only an empty list leads to the query.
    if (pfd->eParentSubFolderOption == FL_SUB_EXISTING) {
        if (pfd->iFoundFoldersCount > 0) {
            *piReUseCurrentFolders = 1;
            return 0;
        }
        return NUV_UPL_FL_search_for_folders(pfd);
    }
    const int iStatus = NUV_UPL_FL_find_folders_in_folder(pfd);
    // A match below the parent wins over folders elsewhere; the wider choices are considered only
    // when the parent has none.
    if (pfd->iFoundFoldersCount > 0) return iStatus;
    return fl_find_beyond_parent(pfd, iStatus, piReUseCurrentFolders);
}

// Builds the create input, fills its mandatory properties and only then creates the folder from
// it, so the properties must be in place before the last call. The output tag is written on
// success alone; callers preset it to NULLTAG to tell the cases apart.
int NUV_UPL_FL_create_new_folder_object(const char *pszName, const char *pszDesc, const char *pszType, tag_t *ptFolder)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_create_new_folder_object");
    CREATE_INPUT_object_data_t ciod;
    memset(&ciod, 0, sizeof(ciod));
    NUV_QVO_create_folder_init(&ciod, pszType);
    int iStatus = NUV_QVO_create_folder_input_objects(&ciod);
    if (iStatus != 0) return iStatus;
    iStatus = NUV_UPL_process_new_obj_mand_properties("FL", "Folder", pszType, ciod.tCreateInput, NULLTAG);
    if (iStatus != 0) return iStatus;
    iStatus = NUV_QVO_create_folder(&ciod, pszName, pszDesc);
    /* a name or description longer than a folder takes is the line's value refused */
    if (iStatus == HDK_text_too_long) NUV_UPL_line_refused();
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "NUV_QVO_create_folder failed");
        return iStatus;
    }
    *ptFolder = ciod.tNewObject;
    return 0;
}

int NUV_UPL_FL_create_folder(NUV_UPL_FL_folder_data_t *pfd)
{
    tag_t tFolder = NULLTAG;
    const int iStatus =
        NUV_UPL_FL_create_new_folder_object(pfd->pszFolderName, pfd->pszFolderDesc, pfd->pszFolderType, &tFolder);
    if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "NUV_UPL_FL_create_new_folder_object failed!");
    // A new folder joins the same list that the finders fill, so later steps can treat made and
    // found folders alike.
    if (tFolder != NULLTAG) fl_append_found(pfd, tFolder);
    return iStatus;
}

// Turns the keywords $TOP_OWNER and $TOP_GROUP into the top folder's own owner and group. Each is
// handled separately, and a field with other text keeps the tag it already has.
static void fl_resolve_top_keywords(NUV_UPL_FL_folder_data_t *pfd)
{
    if (pfd->tTopFolder == NULLTAG) return;
    logical lLoaded = false;
    tag_t tTopOwner = NULLTAG, tTopGroup = NULLTAG;
    NUV_HDK_CALL(RUX_is_loaded(pfd->tTopFolder, &lLoaded));
    if (!lLoaded) NUV_HDK_CALL(ENT_load(pfd->tTopFolder));
    NUV_HDK_CALL(RUX_ask_owner(pfd->tTopFolder, &tTopOwner, &tTopGroup));
    // Only a top folder that was loaded here is unloaded again, which leaves the session as it was
    // found.
    if (!lLoaded) NUV_HDK_CALL(ENT_unload(pfd->tTopFolder));
    if (pfd->pszOwner != NULL && strcmp(pfd->pszOwner, "$TOP_OWNER") == 0) pfd->tOwner = tTopOwner;
    if (pfd->pszGroup != NULL && strcmp(pfd->pszGroup, "$TOP_GROUP") == 0) pfd->tGroup = tTopGroup;
}

// Saves the folder only when it has pending changes. Returns the status of the query or of the
// save, and 0 when no save was needed.
static int fl_save_if_required(tag_t tFolder, const char *pszText)
{
    logical lRequired = false;
    int iStatus = NUV_HDK_CALL(RUX_save_required(tFolder, &lRequired));
    if (iStatus == 0 && lRequired) {
        iStatus = NUV_HDK_CALL(ENT_save(tFolder));
        if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, pszText);
    }
    return iStatus;
}

// Sets ownership first and then the properties, each followed by a save if one is required. A
// failed ownership change does not stop the properties; it is remembered and shows in the result.
int NUV_UPL_FL_update_folder(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_update_folder");
    int iOwnerFailed = 0;
    fl_resolve_top_keywords(pfd);
    // Owner and group are set as a pair, so the step is passed over when either tag is missing.
    // The keywords must be resolved before this test.
    if (pfd->tOwner != NULLTAG && pfd->tGroup != NULLTAG) {
        tag_t tFolder = pfd->tCurrentFolder;
        if (set_owner_on_object(&tFolder, pfd->tOwner, pfd->tGroup) != 0)
            iOwnerFailed = 1;
        else if (fl_save_if_required(tFolder, "ENT_save after set owner failed!") != 0)
            iOwnerFailed = 1;
    }
    const int iProps =
        NUV_UPL_process_general_properties(pfd->pszObjTypeCode, pfd->tCurrentFolder, pfd->tParentFolder, 1);
    // This leaves before the final save, with 1 for the properties alone or 2 when the ownership
    // change failed as well.
    if (iProps > 0) return 1 + iOwnerFailed;
    const int iStatus = fl_save_if_required(pfd->tCurrentFolder, "ENT_save after folder properties update failed!");
    if (iStatus != 0) return iStatus;
    return iOwnerFailed;
}

// Files each object into each parent and returns the number of insert and save errors. The
// counters run over all parents: three objects into two parents can give six insertions. An object
// already in the folder is counted but is no error.
int NUV_UPL_FL_attach_objects(int iParentCount, tag_t *ptParentFolders, const char *pszParentNameIn, int iObjectCount,
                              tag_t *ptObjects, int iWriteFlag)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_attach_objects");
    if (iParentCount <= 0 || ptParentFolders == NULL || ptParentFolders[0] == NULLTAG || iObjectCount <= 0) return 0;
    int iInserted = 0, iAlready = 0, iInsertErrors = 0, iSaveErrors = 0, iSavedParents = 0;
    for (int p = 0; p < iParentCount; p++) {
        int iNewHere = 0, iLastFailed = 0;
        for (int o = 0; o < iObjectCount; o++) {
            // Empty slots in the object array are allowed and skipped.
            if (ptObjects[o] == NULLTAG) continue;
            if (iWriteFlag > 0) NUV_UPL_OBJ_write_object_data(ptObjects[o]);
            const int iStatus = NUV_HDK_CALL(DIR_insert(ptParentFolders[p], ptObjects[o], 9999));
            // Running the same input again meets this case, so the error is cleared and retcode
            // reset, or the line would carry a failure for a folder that already holds its object.
            if (iStatus == DIR_already_in_folder) {
                iAlready++;
                giFoldersAlreadyAtt++;
                FAULT_clear_last_error(DIR_already_in_folder);
                retcode = 0;
                iLastFailed = 0;
            } else if (iStatus != 0) {
                NUV_UPL_STORE_HDK_ERRORS(iStatus, "DIR_insert_instances failed!");
                iInsertErrors++;
                iLastFailed = 1;
            } else {
                iInserted++;
                iNewHere++;
                giItemsInserted++;
                iLastFailed = 0;
            }
        }
        if (iNewHere > 0 && !iLastFailed) {
            const int iStatus = NUV_HDK_CALL(ENT_save(ptParentFolders[p]));
            if (iStatus != 0) {
                NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save after DIR_insert failed!");
                iSaveErrors++;
            } else {
                iSavedParents++;
            }
        }
    }
    // The first parent's name stands for them all. Two objects filed into three saved parents
    // named Parts give "(2) -> Parts (3)", and one object into one parent gives "-> Parts".
    if (iSavedParents > 0) {
        char szCount[32] = "";
        char *pszParentName = NULL;
        if (iObjectCount > 1) NUV_STR_format(szCount, "(%d) ", iObjectCount);
        if (pszParentNameIn == NULL) NUV_HDK_CALL(DSK_ask_name2(ptParentFolders[0], &pszParentName));
        const char *pszName = pszParentNameIn != NULL ? pszParentNameIn : NUV_UPL_FL_text(pszParentName);
        if (iSavedParents > 1)
            NUV_STR_format(gszMsg, "%s-> %s (%d)", szCount, pszName, iSavedParents);
        else
            NUV_STR_format(gszMsg, "%s-> %s", szCount, pszName);
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
        // Only the name fetched here is freed; a name passed in stays the caller's.
        NUV_FREE(pszParentName);
    }
    if (iInserted > 0) {
        // The bare word is used for a single insertion with nothing already there. Two new objects
        // and one old one give "2 Attached" and "1 Already Attached".
        if (iInserted == 1 && iAlready == 0)
            NUV_STR_format(gszMsg, "Attached");
        else
            NUV_STR_format(gszMsg, "%d Attached", iInserted);
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    }
    if (iAlready > 0) {
        if (iAlready == 1 && iInserted == 0)
            NUV_STR_format(gszMsg, "Already Attached");
        else
            NUV_STR_format(gszMsg, "%d Already Attached", iAlready);
        // These objects changed nothing, so the note is stored as a plain column value and not as
        // a change, unlike the one for insertions.
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    }
    // A single failed insert gets no summary here, as its error was stored in the loop.
    if (iInsertErrors > 1) {
        NUV_STR_format(gszMsg, "%d Attach Errors", iInsertErrors);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    }
    return iInsertErrors + iSaveErrors;
}

