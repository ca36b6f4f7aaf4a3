// The FOLDERS engine of the folders module: it resolves the top folder and the folder levels a
// line names (by path or by level fields), finds, creates and updates each level's folders (through
// the one-level services of upload_folders_level.cpp), and files the line's objects into the deepest
// ones. The add-to-folder service and the FOLDERS mode run it once a line.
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

#define FL_MULTI_NONE               0
#define FL_MULTI_FIRST              1
#define FL_MULTI_ALL                2
#define FL_PATH_UPDATE_LAST         0

static int fl_status_col(void)
{
    return geFolderMode == NUV_FL_MODE_FOLDERS ? NUV_UPL_COL_STATUS : NUV_UPL_COL_NOTES;
}

static void fl_status(const char *pszText)
{
    NUV_UPL_store_column_value(fl_status_col(), pszText, NUV_UPL_STORE_APPEND);
}

/* A word of a change the line made (a folder made or updated): a refused line's row leaves it out. */
static void fl_change(const char *pszText)
{
    NUV_UPL_store_change_value(fl_status_col(), pszText, NUV_UPL_STORE_APPEND);
}

// Declares the failure of a level's create or update (NUV_UPL_step_begin): the row as it reads, the
// failure words after the words the refusal finds in the engine's column (the status in FOLDERS;
// else the notes, the status of the caller's row left empty, as the caller's own step fails with
// it: in FOLDER_INSERT the line's insert, "INSERT Failed").
static void fl_step_begin(const char *pszFailure, int *piCount)
{
    if (fl_status_col() == NUV_UPL_COL_STATUS) {
        NUV_UPL_step_begin_row(1, pszFailure, piCount);
        return;
    }
    char szWords[NUV_UPL_STEP_TEXT_SIZE];
    NUV_STR_copy(szWords, sizeof(szWords), pszFailure);
    if (gpszMode != NULL && strcmp(gpszMode, "FOLDER_INSERT") == 0)
        NUV_STR_append(szWords, sizeof(szWords), ", INSERT Failed");
    NUV_UPL_step_begin(gpaszOutputValues[NUV_UPL_COL_TYPE], gpaszOutputValues[NUV_UPL_COL_NAME], "", piCount);
    NUV_UPL_step_notes(szWords);
    NUV_UPL_step_row_words(NUV_UPL_STEP_ROW_NOTES);
}

/* ---- the FOLDERS engine's state --------------------------------------------------------------- */

static NUV_UPL_FL_folder_data_t fdTopFolderData;
static NUV_UPL_FL_folder_data_t fdFolderData;
static NUV_UPL_FL_folder_data_t *pfdChildFolderData = NULL;
static int iFirstTime = 1;
static int iAttachObjectCount = 0;
static tag_t *ptAttachObjects = NULL;
static char *pszLastOwner = NULL;
static tag_t tLastOwner = NULLTAG;
static char *pszLastGroup = NULL;
static tag_t tLastGroup = NULLTAG;
// The texts and deeper level records of the folder values last processed; they live until a line
// with other folder values replaces them, since the deepest record is used by the lines after it.
// Never destroyed: the records stay reachable to the end of the run, whatever way it ends.
static std::vector<char *> &gvFolderTexts = *new std::vector<char *>;
static std::vector<NUV_UPL_FL_folder_data_t *> &gvLevelRecords = *new std::vector<NUV_UPL_FL_folder_data_t *>;
// Why the current folder values cannot be used (empty level, too long, an unknown type): the line
// fails and is undone, which puts back the values of the line before it.
static char gszFolderValuesError[NUV_UPL_MSG_SIZE] = "";
static int giFolderValuesErrorStored = 0;

// The top folder's texts live for the run: later lines keep using its record.
static std::vector<char *> &gvTopTexts = *new std::vector<char *>;

static void fl_free_top_texts(void)
{
    for (char *p : gvTopTexts) NUV_FREE(p);
    gvTopTexts.clear();
}

static char *fl_keep(const char *pszText)
{
    char *p = NUV_STR_dup(pszText != NULL ? pszText : "");
    gvFolderTexts.push_back(p);
    return p;
}

static void fl_free_level(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_FREE(pfd->ptFoundFolders);
    pfd->iFoundFoldersCount = 0;
    NUV_FREE(pfd->pszObjTypeCode);
}

static void fl_release_line_values(void)
{
    for (NUV_UPL_FL_folder_data_t *pfd : gvLevelRecords) {
        fl_free_level(pfd);
        delete pfd;
    }
    gvLevelRecords.clear();
    for (char *p : gvFolderTexts) NUV_FREE(p);
    gvFolderTexts.clear();
    if (pfdChildFolderData != &fdTopFolderData) pfdChildFolderData = NULL;
}

void NUV_UPL_FL_init_folder_data(NUV_UPL_FL_folder_data_t *pfd)
{
    memset(pfd, 0, sizeof(*pfd));
    pfd->iFolderCreate = giFolderCreate;
    pfd->iFolderUpdate = giFolderUpdate;
    pfd->pszObjTypeCode = NUV_STR_dup("FL");
    pfd->emfMultiFolderOption = FL_MULTI_FIRST;
    NUV_STR_copy(pfd->szCreateOptionName, "FOLDER CREATE");
    NUV_STR_copy(pfd->szUpdateOptionName, "FOLDER UPDATE");
    pfd->iProcessingFolders = 1;
    pfd->iMaxOutputIndent = -1;
    pfd->iCheckFolderType = giFolderPathCheckFolderType;
}

// Copies a level record into the next one; the found folders and the object type code stay the
// source's (the target gets its own copies), so that each record frees only what it owns.
void NUV_UPL_FL_copy_folder_data(const NUV_UPL_FL_folder_data_t *pfdSource, NUV_UPL_FL_folder_data_t *pfdTarget)
{
    const int iNameField = pfdTarget->iNameField;
    const int iProcessing = pfdTarget->iProcessingFolders;
    const int iMaxIndent = pfdTarget->iMaxOutputIndent;
    const int iCheck = pfdTarget->iCheckFolderType;
    NUV_FREE(pfdTarget->pszObjTypeCode);
    NUV_FREE(pfdTarget->ptFoundFolders);
    *pfdTarget = *pfdSource;
    pfdTarget->pszObjTypeCode = NUV_STR_dup(pfdSource->pszObjTypeCode);
    pfdTarget->ptFoundFolders = NULL;
    pfdTarget->iFoundFoldersCount = 0;
    if (pfdSource->iFoundFoldersCount > 0) {
        const size_t n = sizeof(tag_t) * (size_t)pfdSource->iFoundFoldersCount;
        pfdTarget->ptFoundFolders = (tag_t *)NUV_HEAP_alloc(n);
        memcpy(pfdTarget->ptFoundFolders, pfdSource->ptFoundFolders, n);
        pfdTarget->iFoundFoldersCount = pfdSource->iFoundFoldersCount;
    }
    pfdTarget->iNameField = iNameField;
    pfdTarget->iProcessingFolders = iProcessing;
    pfdTarget->iMaxOutputIndent = iMaxIndent;
    pfdTarget->iCheckFolderType = iCheck;
}

/* ---- report-row writers ---------------------------------------------------------------------- */

void NUV_UPL_FL_write_folder_data(const NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, NUV_UPL_FL_text(pfd->pszFolderType), NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_FL_text(pfd->pszFolderName), NUV_UPL_STORE_NEW);
}

void NUV_UPL_FL_write_folder_data_for_folder(tag_t tFolder)
{
    char *pszName = NULL, *pszType = NULL;
    NUV_HDK_CALL(DSK_ask_name2(tFolder, &pszName));
    NUV_HDK_CALL(DSK_ask_object_type2(tFolder, &pszType));
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_FL_text(pszName), NUV_UPL_STORE_ADD);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, NUV_UPL_FL_text(pszType), NUV_UPL_STORE_ADD);
    NUV_FREE(pszName);
    NUV_FREE(pszType);
}

/* The pattern of a folder step: its own trace lines, nothing else. */
int NUV_UPL_FL_xxx(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_xxx");
    return 0;
}

static int fl_attach_to_parent(NUV_UPL_FL_folder_data_t *pfd, int iCount, tag_t *ptFolders)
{
    return NUV_UPL_FL_attach_objects(1, &pfd->tParentFolder, NULL, iCount, ptFolders, 0);
}

/* ---- one level ------------------------------------------------------------------------------- */

// What the walk does with a level once it is looked up.
#define FL_LEVEL_FIND_FAILED  0 // the look-up failed: nothing
#define FL_LEVEL_NOT_ATTACHED 1 // an ATTACHED ONLY level its parent does not hold: nothing
#define FL_LEVEL_NOT_FOUND    2 // missing, its create switch off: nothing
#define FL_LEVEL_CREATE       3 // missing: made, with the line's values
#define FL_LEVEL_TOO_MANY     4 // several found under the multiple-folders option NONE: none processed
#define FL_LEVEL_UPDATE       5 // found, and updated with the line's values
#define FL_LEVEL_FOUND        6 // found and not updated (its update switch off, or re-used folders)

// The action for a level from its look-up (the find's result and re-use flag); changes nothing.
static int fl_level_action(const NUV_UPL_FL_folder_data_t *pfd, int iStatus, int iReUse)
{
    if (iStatus != 0) return FL_LEVEL_FIND_FAILED;
    if (iReUse == -1) return FL_LEVEL_NOT_ATTACHED;
    if (pfd->iFoundFoldersCount == 0) return pfd->iFolderCreate ? FL_LEVEL_CREATE : FL_LEVEL_NOT_FOUND;
    if (pfd->iFoundFoldersCount > 1 && pfd->emfMultiFolderOption == FL_MULTI_NONE) return FL_LEVEL_TOO_MANY;
    return pfd->iFolderUpdate && iReUse != 1 ? FL_LEVEL_UPDATE : FL_LEVEL_FOUND;
}

// The level's current folder updated with the line's values, a step of its own (a refused value
// undoes the line); iNumber numbers the folder among several, 0 for one. 1 when the update failed.
static int fl_update_found(NUV_UPL_FL_folder_data_t *pfd, int iNumber)
{
    char szFailed[64];
    if (iNumber > 0)
        NUV_STR_format(szFailed, "FOLDER %d UPDATE FAILED", iNumber);
    else
        NUV_STR_format(szFailed, "FOLDER UPDATE FAILED");
    fl_step_begin(szFailed, &giFoldersUpdateFailed);
    const int iUpdate = NUV_UPL_FL_update_folder(pfd);
    NUV_UPL_step_end();
    if (iUpdate != 0) {
        fl_status(szFailed);
        giFoldersUpdateFailed++;
        return 1;
    }
    if (iNumber > 0)
        NUV_STR_format(gszMsg, "FOLDER %d UPDATED", iNumber);
    else
        NUV_STR_format(gszMsg, "FOLDER UPDATED");
    fl_change(gszMsg);
    giFoldersUpdated++;
    return 0;
}

// The level's own search on the folder it has just made: its found folders are the search's, the
// record as it stands otherwise.
static int fl_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    NUV_UPL_FL_folder_data_t fd = *(const NUV_UPL_FL_folder_data_t *)pContext;
    fd.ptFoundFolders = NULL;
    fd.iFoundFoldersCount = 0;
    int iReUse = 0;
    const int iStatus = NUV_UPL_FL_find_folders(&fd, &iReUse);
    *piFound = fd.iFoundFoldersCount;
    *pptFound = fd.ptFoundFolders;
    return iStatus;
}

// The level's new folder its name (and type) find again (an FL: column may rename or retype it): 0,
// or 1 with the line refused.
static int fl_found_again(const NUV_UPL_FL_folder_data_t *pfd)
{
    /* the top folder is named by its column or by TOP FOLDER, a level by the line's path */
    const int iTop = strcmp(pfd->szCreateOptionName, "TOP FOLDER CREATE") == 0;
    const int iNameField = pfd->iNameField > 0 || iTop
                               ? pfd->iNameField
                               : (folder_pos.FolderPath > 0 ? folder_pos.FolderPath : fld_pos.Folder);
    const NUV_UPL_made_key_t akKeys[] = {
        {iNameField, iTop ? "TOP FOLDER" : "folder name", "object_name", pfd->pszFolderName},
        {folder_pos.FolderType, "folder type", "object_type", pfd->pszFolderType},
    };
    return NUV_UPL_made_found_again(pfd->tCurrentFolder, fl_search_again, (void *)pfd, akKeys, 2);
}

// A new folder is made and filed into its parent as one: a markpoint placed before it is rolled back
// when the folder cannot be filed (its parent locked by another run, or not writable), so that the
// failed line leaves no folder behind that nobody can reach and a rerun would make again. A markpoint
// that cannot be rolled back ends the run (NUV_UPL_end_mark).
static int fl_create_level(NUV_UPL_FL_folder_data_t *pfd)
{
    tag_t tMark = NULLTAG;
    int iStatus = NUV_UPL_place_mark(&tMark);
    if (iStatus == 0) {
        iStatus = NUV_UPL_FL_create_folder(pfd);
        if (iStatus != 0) NUV_UPL_end_mark(tMark, 0);
    }
    if (iStatus != 0) {
        giFoldersCreateFailed++;
        fl_status("FOLDER CREATE FAILED");
        return iStatus;
    }
    pfd->tCurrentFolder = pfd->ptFoundFolders[pfd->iFoundFoldersCount - 1];
    const int iUpdate = NUV_UPL_FL_update_folder(pfd);
    if (giLineRefused) {
        /* a refused value undoes the line and the folder it made */
        NUV_UPL_end_mark(tMark, 0);
        pfd->iFoundFoldersCount--;
        pfd->tCurrentFolder = NULLTAG;
        giFoldersCreateFailed++;
        fl_status("FOLDER CREATE FAILED");
        return iUpdate != 0 ? iUpdate : -1;
    }
    giFoldersCreated++;
    fl_change("FOLDER CREATED");
    if (iUpdate != 0) {
        giFoldersCreateErrors++;
        fl_status("WITH ERRORS");
    }
    // A new folder goes into its parent even when its details failed: the deeper levels and
    // the line's objects are filed into it, and a folder nobody can reach helps no one.
    iStatus = fl_attach_to_parent(pfd, 1, &pfd->tCurrentFolder);
    if (iStatus == 0 && fl_found_again(pfd)) {
        NUV_UPL_end_mark(tMark, 0);
        pfd->iFoundFoldersCount--;
        pfd->tCurrentFolder = NULLTAG;
        fl_status("FOLDER CREATE FAILED");
        return -1;
    }
    const int iEnd = NUV_UPL_end_mark(tMark, iStatus == 0);
    if (iStatus == 0) iStatus = iEnd;
    if (iStatus != 0) {
        pfd->iFoundFoldersCount--;
        pfd->tCurrentFolder = NULLTAG;
        giFoldersCreated--;
        giFoldersCreateFailed++;
        fl_status("FOLDER NOT KEPT");
        return iStatus;
    }
    return iUpdate;
}

// The number of found folders the walk goes on with: the first only under the option FIRST.
static int fl_processed_count(const NUV_UPL_FL_folder_data_t *pfd)
{
    return pfd->iFoundFoldersCount > 1 && pfd->emfMultiFolderOption == FL_MULTI_FIRST ? 1 : pfd->iFoundFoldersCount;
}

int NUV_UPL_FL_get_folders(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_get_folders");
    int iReUse = 0;
    int iStatus = NUV_UPL_FL_find_folders(pfd, &iReUse);
    const int iAction = fl_level_action(pfd, iStatus, iReUse);
    if (iAction == FL_LEVEL_FIND_FAILED) {
        fl_status("FIND FOLDERS FAILED");
        return iStatus;
    }
    if (iAction == FL_LEVEL_NOT_ATTACHED) {
        fl_status("ATTACHED FOLDER NOT FOUND");
        return 0;
    }
    if (iAction == FL_LEVEL_NOT_FOUND) {
        fl_status("FOLDER NOT FOUND");
        NUV_STR_format(gszMsg, "%s is OFF", pfd->szCreateOptionName);
        fl_status(gszMsg);
        return 0;
    }
    if (iAction == FL_LEVEL_CREATE) {
        // a value refused as the folder is made undoes the line and the folder
        fl_step_begin("FOLDER CREATE FAILED", &giFoldersCreateFailed);
        iStatus = fl_create_level(pfd);
        NUV_UPL_step_end();
        return iStatus;
    }
    const char *pszPlural = pfd->iFoundFoldersCount > 1 ? (iReUse == 1 ? "SAME FOLDERS" : "FOLDERS FOUND")
                                                        : (iReUse == 1 ? "SAME FOLDER" : "FOLDER FOUND");
    if (iAction == FL_LEVEL_TOO_MANY) {
        giStoreValueDisabled = 0;
        if (geFolderMode != NUV_FL_MODE_FOLDERS) {
            NUV_STR_format(gszMsg, "'%s'", NUV_UPL_FL_text(pfd->pszFolderName));
            fl_status(gszMsg);
        }
        NUV_STR_format(gszMsg, iReUse == 1 ? "%d %s: Not processing" : "%d %s: Not processing any!",
                       pfd->iFoundFoldersCount, pszPlural);
        fl_status(gszMsg);
        pfd->iProcessingFolders = 0;
        return -1;
    }
    if (pfd->iFoundFoldersCount > 1) {
        if (pfd->emfMultiFolderOption == FL_MULTI_FIRST)
            NUV_STR_format(gszMsg, iReUse == 1 ? "%d %s: First only!" : "%d %s: Processing first only!",
                           pfd->iFoundFoldersCount, pszPlural);
        else
            NUV_STR_format(gszMsg, iReUse == 1 ? "%d %s" : "%d %s: Processing ALL!", pfd->iFoundFoldersCount,
                           pszPlural);
        fl_status(gszMsg);
        pfd->iFoundFoldersCount = fl_processed_count(pfd);
    }
    if (iAction == FL_LEVEL_UPDATE) {
        int iFailures = 0;
        const int iMany = pfd->iFoundFoldersCount > 1;
        for (int i = 0; i < pfd->iFoundFoldersCount; i++) {
            pfd->tCurrentFolder = pfd->ptFoundFolders[i];
            if (i > 0 && geFolderMode == NUV_FL_MODE_FOLDERS) {
                NUV_UPL_write_line();
                NUV_UPL_FL_write_folder_data_for_folder(pfd->tCurrentFolder);
            }
            iFailures += fl_update_found(pfd, iMany ? i + 1 : 0);
            iStatus = fl_attach_to_parent(pfd, 1, &pfd->tCurrentFolder);
            if (iStatus != 0) iFailures++;
        }
        return iFailures > 0 ? iFailures : iStatus;
    }
    if (pfd->iFoundFoldersCount == 1) fl_status(iReUse == 1 ? "SAME FOLDER" : "FOLDER FOUND");
    if (iReUse != 1) {
        NUV_STR_format(gszMsg, "%s is OFF", pfd->szUpdateOptionName);
        fl_status(gszMsg);
    }
    return fl_attach_to_parent(pfd, pfd->iFoundFoldersCount, pfd->ptFoundFolders);
}

int NUV_UPL_FL_process_parent_folders(NUV_UPL_FL_folder_data_t *pfdParent, NUV_UPL_FL_folder_data_t *pfdChild)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_process_parent_folders");
    int iFailures = 0;
    for (int i = 0; i < pfdParent->iFoundFoldersCount; i++) {
        if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_FL_write_folder_data(pfdChild);
        if (pfdParent->iFoundFoldersCount > 1) {
            NUV_STR_format(gszMsg, "Parent %d", i + 1);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
        }
        pfdChild->tParentFolder = pfdParent->ptFoundFolders[i];
        if (pfdParent->iIsTopFolder) pfdChild->tTopFolder = pfdParent->ptFoundFolders[i];
        (*gpiOutputIndent)++;
        if (pfdChild->iMaxOutputIndent < *gpiOutputIndent) pfdChild->iMaxOutputIndent = *gpiOutputIndent;
        if (NUV_UPL_FL_get_folders(pfdChild) != 0) iFailures++;
        if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_write_line();
        (*gpiOutputIndent)--;
        if (pfdChild->iProcessingFolders == 0 || pfdChild->iFoundFoldersCount == 0) break;
    }
    return iFailures;
}

/* ---- the line's folder values ---------------------------------------------------------------- */

// Splits a folder path into its level names: leading separators are skipped and a trailing one adds
// nothing; an empty name between two names, a name over 128 characters or more levels than the
// walk keeps are refused with the reason in pszError.
/* A name without the blanks and tabs around it (and line feeds at its end). */
static std::string fl_trimmed(const std::string &sName)
{
    const size_t iFirst = sName.find_first_not_of(" \t");
    if (iFirst == std::string::npos) return std::string();
    const size_t iLast = sName.find_last_not_of(" \t\n");
    return sName.substr(iFirst, iLast - iFirst + 1);
}

int NUV_UPL_FL_split_path(const char *pszPath, int iTrimNames, std::vector<std::string> &vNames, char *pszError,
                          size_t iErrorSize)
{
    const char cSep = gpszFolderSep[0];
    const char *p = pszPath;
    vNames.clear();
    while (*p == cSep) p++;
    while (*p != '\0') {
        const char *pEnd = strchr(p, cSep);
        std::string sName = pEnd != NULL ? std::string(p, (size_t)(pEnd - p)) : std::string(p);
        if (iTrimNames) {
            sName = fl_trimmed(sName);
            /* blanks after the last separator add nothing, like the separator alone */
            if (sName.empty() && pEnd == NULL) break;
        }
        if (sName.empty()) {
            NUV_STR_format(pszError, iErrorSize, "Empty folder name in folder path '%s'!", pszPath);
            return 1;
        }
        if (sName.size() >= NUV_FL_NAME_SIZE) {
            NUV_STR_format(pszError, iErrorSize, "Folder name '%.40s...' in folder path is longer than %d characters!",
                           sName.c_str(), NUV_FL_NAME_SIZE - 1);
            return 1;
        }
        vNames.push_back(sName);
        if ((int)vNames.size() > NUV_FL_MAX_LEVELS) {
            NUV_STR_format(pszError, iErrorSize, "Folder path '%.80s...' has more than %d levels!", pszPath,
                           NUV_FL_MAX_LEVELS);
            return 1;
        }
        if (pEnd == NULL) break;
        p = pEnd + 1;
    }
    return 0;
}

int NUV_UPL_FL_get_user_and_group(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_get_user_and_group");
    if (pfd->pszOwner != NULL && strcmp(pfd->pszOwner, "$TOP_OWNER") == 0) {
        /* resolved from the top folder when the folder is updated */
    } else if (pfd->pszOwner == NULL) {
        pfd->tOwner = NULLTAG;
        tLastOwner = NULLTAG;
    } else if (pfd->tOwner != NULLTAG && strcmp(pfd->pszOwner, NUV_UPL_FL_text(pszLastOwner)) == 0) {
        pfd->tOwner = tLastOwner;
    } else {
        const int iStatus = NUV_ORG_find_user(pfd->pszOwner, &pfd->tOwner);
        if (iStatus == 0 && pfd->tOwner != NULLTAG) {
            NUV_FREE(pszLastOwner);
            pszLastOwner = NUV_STR_dup(pfd->pszOwner);
            tLastOwner = pfd->tOwner;
        } else {
            NUV_STR_format(gszMsg, "Invalid User Name '%s'!", pfd->pszOwner);
            NUV_UPL_store_hdk_errors(iStatus, gszMsg, __FILE__, __LINE__);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "USER NOT FOUND", NUV_UPL_STORE_APPEND);
        }
    }
    if (pfd->pszGroup != NULL && strcmp(pfd->pszGroup, "$TOP_GROUP") == 0) {
        /* resolved from the top folder when the folder is updated */
    } else if (pfd->pszGroup == NULL) {
        pfd->tGroup = NULLTAG;
        tLastGroup = NULLTAG;
    } else if (pfd->tGroup != NULLTAG && strcmp(pfd->pszGroup, NUV_UPL_FL_text(pszLastGroup)) == 0) {
        pfd->tGroup = tLastGroup;
    } else {
        const int iStatus = NUV_HDK_CALL(ORG_find_group(pfd->pszGroup, &pfd->tGroup));
        if (iStatus == 0 && pfd->tGroup != NULLTAG) {
            NUV_FREE(pszLastGroup);
            pszLastGroup = NUV_STR_dup(pfd->pszGroup);
            tLastGroup = pfd->tGroup;
        } else {
            NUV_UPL_store_error_fmt("Invalid Group Name '%s'!", pfd->pszGroup);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "GROUP NOT FOUND", NUV_UPL_STORE_APPEND);
        }
    }
    return 0;
}

static int fl_field_or(int iPrimary, int iSecondary)
{
    return iPrimary > 0 ? iPrimary : iSecondary;
}

/* What is wrong with a line's folder values as they stand (a name or description too long, a path
 * naming no usable folder), in pszError; "" when nothing. */
static void fl_values_error(const char *pszName, const char *pszPath, const char *pszDesc, char *pszError,
                            size_t iSize)
{
    pszError[0] = '\0';
    if (pszName != NULL && strlen(pszName) >= NUV_FL_NAME_SIZE) {
        snprintf(pszError, iSize, "Folder name '%.40s...' is longer than %d characters!", pszName,
                 NUV_FL_NAME_SIZE - 1);
    } else if (pszDesc != NULL && strlen(pszDesc) >= NUV_FL_DESC_SIZE) {
        snprintf(pszError, iSize, "Folder description is longer than %d characters!", NUV_FL_DESC_SIZE - 1);
    } else if (pszPath != NULL) {
        std::vector<std::string> vNames;
        NUV_UPL_FL_split_path(pszPath, 0, vNames, pszError, iSize);
        if (pszError[0] == '\0' && vNames.empty()) snprintf(pszError, iSize, "Folder path '%s' names no folder!", pszPath);
    }
}

/* The folder name and path columns of the line (a name holding the separator is a path), NULL when
 * the line has neither. */
static void fl_name_and_path(const char **ppszName, const char **ppszPath)
{
    *ppszName = NUV_UPL_FLD_return_value_ptr(fld_pos.Folder);
    *ppszPath = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderPath);
    if (*ppszName == NULL && giFolderName) *ppszName = gpszFolderName;
    if (*ppszPath == NULL && *ppszName != NULL && strstr(*ppszName, gpszFolderSep) != NULL) {
        *ppszPath = *ppszName;
        *ppszName = NULL;
    }
}

int NUV_UPL_FL_values_refused(void)
{
    const char *pszName, *pszPath;
    fl_name_and_path(&pszName, &pszPath);
    if (pszName == NULL && pszPath == NULL) return 0;
    const char *pszType = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderType);
    char szError[sizeof(gszFolderValuesError)];
    fl_values_error(pszName, pszPath, NUV_UPL_FLD_return_value_ptr(folder_pos.FolderDesc), szError, sizeof(szError));
    if (szError[0] == '\0' && pszType != NULL && NUV_UPL_is_not_valid_type(pszType, "Folder", NULL))
        NUV_STR_format(szError, "Invalid Folder type '%s' specified in field FolderType!", pszType);
    if (szError[0] == '\0') return 0;
    NUV_UPL_store_error(szError);
    fl_status("FOLDER NOT PROCESSED");
    return 1;
}

// The options a line's first-level record takes on every line.
static void fl_level_line_options(NUV_UPL_FL_folder_data_t *pfd)
{
    pfd->emfMultiFolderOption = giMultipleFoldersOption;
    pfd->eParentSubFolderOption = giParentSubFolderOption;
    pfd->iNameField = fld_pos.Folder;
}

// The type of the line's folders: the FolderType column, else FOLDER TYPE.
static const char *fl_line_type(void)
{
    const char *pszType = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderType);
    return pszType != NULL ? pszType : gpszFolderType;
}

// The owner and group that choose the line's folders (NULL for none): the FolderOwner and FolderGroup
// columns, else the line's Owner and Group columns, else the default owner and group.
static void fl_level_owner_and_group(NUV_UPL_FL_folder_data_t *pfd, const char **ppszOwner, const char **ppszGroup)
{
    if (pfd->iOwnerField == 0) pfd->iOwnerField = fl_field_or(folder_pos.FolderOwner, item_pos.Owner);
    if (pfd->iGroupField == 0) pfd->iGroupField = fl_field_or(folder_pos.FolderGroup, item_pos.Group);
    const char *pszOwner = NUV_UPL_FLD_return_value_ptr(pfd->iOwnerField);
    const char *pszGroup = NUV_UPL_FLD_return_value_ptr(pfd->iGroupField);
    *ppszOwner = pszOwner != NULL ? pszOwner : (NUV_UPL_FL_is_empty(gpszDefaultOwner) ? NULL : gpszDefaultOwner);
    *ppszGroup = pszGroup != NULL ? pszGroup : (NUV_UPL_FL_is_empty(gpszDefaultGroup) ? NULL : gpszDefaultGroup);
}

// Whether the line carries the folder values that the walk last resolved (its name and path, type,
// owner and group columns): its folders are then not looked up again. Changes nothing.
static int fl_same_folder_values(const NUV_UPL_FL_folder_data_t *pfd)
{
    int iCount = 0;
    int *piFields = NULL;
    // Both name and path columns when the header has both: comparing the name alone would file a
    // line with another path into the previous line's folders.
    if (fld_pos.Folder > 0) NUV_UPL_FLD_add_field_to_list(fld_pos.Folder, &iCount, &piFields);
    if (folder_pos.FolderPath > 0) NUV_UPL_FLD_add_field_to_list(folder_pos.FolderPath, &iCount, &piFields);
    if (folder_pos.FolderType > 0) NUV_UPL_FLD_add_field_to_list(folder_pos.FolderType, &iCount, &piFields);
    if (pfd->iOwnerField > 0) NUV_UPL_FLD_add_field_to_list(pfd->iOwnerField, &iCount, &piFields);
    if (pfd->iGroupField > 0) NUV_UPL_FLD_add_field_to_list(pfd->iGroupField, &iCount, &piFields);
    const int iSame =
        iCount > 0 && !iFirstTime && pfdChildFolderData != NULL && NUV_UPL_are_same_field_values(iCount, piFields);
    NUV_FREE(piFields);
    return iSame;
}

int NUV_UPL_FL_get_folder_data(NUV_UPL_FL_folder_data_t *pfd, int *plGotFolderFields, int *plGotSameFolderFields)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_get_folder_data");
    fl_level_line_options(pfd);

    const char *pszName, *pszPath;
    fl_name_and_path(&pszName, &pszPath);
    const char *pszDesc = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderDesc);
    const char *pszType = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderType);
    const char *pszLabel = pszPath != NULL ? pszPath : pszName;
    if (pszName == NULL && pszPath == NULL) {
        *plGotFolderFields = 0;
        return 0;
    }
    const char *pszOwner, *pszGroup;
    fl_level_owner_and_group(pfd, &pszOwner, &pszGroup);
    *plGotFolderFields = 1;

    if (fl_same_folder_values(pfd)) {
        *plGotSameFolderFields = 1;
        if (geFolderMode == NUV_FL_MODE_FOLDERS) {
            NUV_UPL_FL_write_folder_data(pfd);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "SAME FOLDER DATA", NUV_UPL_STORE_APPEND);
        }
        return 0;
    }

    fl_release_line_values();
    gszFolderValuesError[0] = '\0';
    NUV_FREE(pfd->ptFoundFolders);
    pfd->iFoundFoldersCount = 0;
    pfd->iProcessingFolders = 1;
    if (fld_pos.Folder > 0) NUV_UPL_store_field_value(fld_pos.Folder);
    if (folder_pos.FolderPath > 0) NUV_UPL_store_field_value(folder_pos.FolderPath);
    if (folder_pos.FolderType > 0) NUV_UPL_store_field_value(folder_pos.FolderType);
    if (pfd->iOwnerField > 0) NUV_UPL_store_field_value(pfd->iOwnerField);
    if (pfd->iGroupField > 0) NUV_UPL_store_field_value(pfd->iGroupField);
    *plGotSameFolderFields = 0;
    pfd->pszFolderName = fl_keep(pszName);
    pfd->pszFolderPath = pszPath != NULL ? fl_keep(pszPath) : NULL;
    pfd->pszFolderDesc = pszDesc != NULL ? fl_keep(pszDesc) : NULL;
    pfd->pszFolderType = fl_keep(fl_line_type());
    pfd->pszOwner = pszOwner != NULL ? fl_keep(pszOwner) : NULL;
    pfd->pszGroup = pszGroup != NULL ? fl_keep(pszGroup) : NULL;

    fl_values_error(pszName, NULL, pszDesc, gszFolderValuesError, sizeof(gszFolderValuesError));
    if (pszType != NULL && NUV_UPL_is_not_valid_type(pszType, "Folder", NULL)) {
        giFoldersCreateFailed++;
        NUV_STR_format(gszFolderValuesError, "Invalid Folder type '%s' specified in field FolderType!", pszType);
        NUV_UPL_store_error(gszFolderValuesError);
        giFolderValuesErrorStored = 1;
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_FL_text(pszLabel), NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "TYPE NOT FOUND", NUV_UPL_STORE_APPEND);
        if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_write_line();
        return -1;
    }
    if (gszFolderValuesError[0] == '\0')
        fl_values_error(NULL, pszPath, NULL, gszFolderValuesError, sizeof(gszFolderValuesError));
    if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_FL_write_folder_data(pfd);
    if (gszFolderValuesError[0] != '\0') return -1;
    NUV_UPL_FL_get_user_and_group(pfd);
    return 0;
}

/* ---- top folder and folder path -------------------------------------------------------------- */

int NUV_UPL_FL_top_folder_create(void)
{
    return giTopFolderCreate != -1 ? giTopFolderCreate : giFolderCreate;
}

int NUV_UPL_FL_top_folder_update(void)
{
    return giTopFolderUpdate != -1 ? giTopFolderUpdate : giFolderUpdate;
}

// The top folder's name, description and type: the line's top-folder columns, else the options.
static void fl_top_texts(const char **ppszName, const char **ppszDesc, const char **ppszType)
{
    const char *pszValue;
    *ppszName = (pszValue = NUV_UPL_FLD_return_value_ptr(folder_pos.TopFolderName)) != NULL ? pszValue : gpszTopFolder;
    *ppszDesc = (pszValue = NUV_UPL_FLD_return_value_ptr(folder_pos.TopFolderDesc)) != NULL ? pszValue : gpszTopFolderDesc;
    *ppszType = (pszValue = NUV_UPL_FLD_return_value_ptr(folder_pos.TopFolderType)) != NULL
                    ? pszValue
                    : (!NUV_UPL_FL_is_empty(gpszTopFolderType) ? gpszTopFolderType : gpszFolderType);
}

// The owner and group that choose the top folders (NULL for none): the login user alone under TOP
// FOLDER FOR LOGIN USER ONLY, else the line's top-folder owner and group columns, TOP FOLDER OWNER
// and GROUP, the default owner and group.
static void fl_top_owner_and_group(NUV_UPL_FL_folder_data_t *pfd, const char **ppszOwner, const char **ppszGroup)
{
    if (giTopFolderForLoginUserOnly) {
        *ppszOwner = NUV_UPL_FL_is_empty(gpszUser) ? NULL : gpszUser;
        *ppszGroup = NULL;
        return;
    }
    if (pfd->iOwnerField == 0) pfd->iOwnerField = folder_pos.TopFolderOwner;
    if (pfd->iGroupField == 0) pfd->iGroupField = folder_pos.TopFolderGroup;
    const char *pszOwner = NUV_UPL_FLD_return_value_ptr(pfd->iOwnerField);
    const char *pszGroup = NUV_UPL_FLD_return_value_ptr(pfd->iGroupField);
    if (pszOwner == NULL) pszOwner = !NUV_UPL_FL_is_empty(gpszTopFolderOwner) ? gpszTopFolderOwner : gpszDefaultOwner;
    if (pszGroup == NULL) pszGroup = !NUV_UPL_FL_is_empty(gpszTopFolderGroup) ? gpszTopFolderGroup : gpszDefaultGroup;
    *ppszOwner = NUV_UPL_FL_is_empty(pszOwner) ? NULL : pszOwner;
    *ppszGroup = NUV_UPL_FL_is_empty(pszGroup) ? NULL : pszGroup;
}

// The switches and options that make a record the top folders' record.
static void fl_top_record_options(NUV_UPL_FL_folder_data_t *pfd)
{
    pfd->iNameField = folder_pos.TopFolderName;
    pfd->iFolderCreate = NUV_UPL_FL_top_folder_create();
    pfd->iFolderUpdate = NUV_UPL_FL_top_folder_update();
    NUV_FREE(pfd->pszObjTypeCode);
    pfd->pszObjTypeCode = NUV_STR_dup("TOP_FL");
    pfd->emfMultiFolderOption = giMultipleTopFoldersOption;
    NUV_STR_copy(pfd->szCreateOptionName, "TOP FOLDER CREATE");
    NUV_STR_copy(pfd->szUpdateOptionName, "TOP FOLDER UPDATE");
    pfd->eParentSubFolderOption = giTopFolderSubFolderOption;
    pfd->iIsTopFolder = 1;
}

int NUV_UPL_FL_get_top_folders(NUV_UPL_FL_folder_data_t *pfd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_get_top_folders");
    if (NUV_UPL_FL_is_empty(gpszTopFolder)) return 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "TOP FOLDER", NUV_UPL_STORE_APPEND);
    NUV_FREE(pfd->ptFoundFolders);
    pfd->iFoundFoldersCount = 0;
    pfd->iProcessingFolders = 1;
    fl_top_record_options(pfd);
    const char *pszName, *pszDesc, *pszType;
    fl_top_texts(&pszName, &pszDesc, &pszType);
    if (folder_pos.TopFolderName > 0) NUV_UPL_store_field_value(folder_pos.TopFolderName);
    if (folder_pos.TopFolderDesc > 0) NUV_UPL_store_field_value(folder_pos.TopFolderDesc);
    if (folder_pos.TopFolderType > 0) NUV_UPL_store_field_value(folder_pos.TopFolderType);
    fl_free_top_texts();
    gvTopTexts.push_back(pfd->pszFolderName = NUV_STR_dup(pszName));
    gvTopTexts.push_back(pfd->pszFolderDesc = NUV_STR_dup(NUV_UPL_FL_text(pszDesc)));
    gvTopTexts.push_back(pfd->pszFolderType = NUV_STR_dup(NUV_UPL_FL_text(pszType)));
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pfd->pszFolderType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pfd->pszFolderName, NUV_UPL_STORE_NEW);
    const char *pszOwner, *pszGroup;
    fl_top_owner_and_group(pfd, &pszOwner, &pszGroup);
    pfd->pszOwner = pszOwner != NULL ? NUV_STR_dup(pszOwner) : NULL;
    pfd->pszGroup = pszGroup != NULL ? NUV_STR_dup(pszGroup) : NULL;
    if (pfd->pszOwner != NULL) gvTopTexts.push_back(pfd->pszOwner);
    if (pfd->pszGroup != NULL) gvTopTexts.push_back(pfd->pszGroup);
    NUV_UPL_FL_get_user_and_group(pfd);
    const int iStatus = NUV_UPL_FL_get_folders(pfd);
    if (iStatus != 0) giWriteLineDisabled = 0;
    NUV_UPL_write_line();
    return iStatus;
}

// Under FOLDER PATH UPDATE OPTION LAST (with FOLDER UPDATE on) only the last level of a path is
// updated; its first level is asked only below top folders, and is then never updated.
static void fl_path_update_rule(NUV_UPL_FL_folder_data_t *pfd, size_t iLevel, int iLast)
{
    if (giFolderUpdate != 1 || giFolderPathUpdateOption != FL_PATH_UPDATE_LAST) return;
    pfd->iFolderUpdate = iLevel > 0 && iLast;
    NUV_STR_format(pfd->szUpdateOptionName, "%s", "FOLDER PATH UPDATE OPTION");
}

// The first level of a path below top folders is looked up by the top folders' sub-folder option,
// under the path update rule; returns the level's own sub-folder option, which the caller puts back
// once the level is looked up (the deeper levels copy it).
static int fl_first_path_level_below_top(const NUV_UPL_FL_folder_data_t *pfdTop, NUV_UPL_FL_folder_data_t *pfdFirst)
{
    const int eOwnOption = pfdFirst->eParentSubFolderOption;
    pfdFirst->eParentSubFolderOption = pfdTop->eParentSubFolderOption;
    fl_path_update_rule(pfdFirst, 0, 0);
    return eOwnOption;
}

// A deeper level of a path (iLevel above 0): a new record copied from the level above, with its
// name (kept by the caller) and no folders yet, under the path update rule.
static void fl_set_up_path_level(const NUV_UPL_FL_folder_data_t *pfdAbove, NUV_UPL_FL_folder_data_t *pfdLevel,
                                 char *pszName, size_t iLevel, int iLast)
{
    NUV_UPL_FL_init_folder_data(pfdLevel);
    NUV_UPL_FL_copy_folder_data(pfdAbove, pfdLevel);
    pfdLevel->pszFolderName = pszName;
    pfdLevel->iCurrentPathIndex = (int)iLevel;
    pfdLevel->tCurrentFolder = NULLTAG;
    NUV_FREE(pfdLevel->ptFoundFolders);
    pfdLevel->iFoundFoldersCount = 0;
    fl_path_update_rule(pfdLevel, iLevel, iLast);
}

int NUV_UPL_FL_process_folder_path(NUV_UPL_FL_folder_data_t *pfdTop, NUV_UPL_FL_folder_data_t *pfdFirst,
                                   NUV_UPL_FL_folder_data_t **ppfdDeepest)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_process_folder_path");
    std::vector<std::string> vNames;
    char szError[NUV_UPL_MSG_SIZE] = "";
    *ppfdDeepest = pfdFirst;
    if (NUV_UPL_FL_split_path(pfdFirst->pszFolderPath, 0, vNames, szError, sizeof(szError)) != 0 || vNames.empty())
        return -1;
    pfdFirst->pszFolderName = fl_keep(vNames[0].c_str());
    pfdFirst->iCurrentPathIndex = 0;
    int iResult;
    if (pfdTop->iFoundFoldersCount > 0) {
        const int eOwnOption = fl_first_path_level_below_top(pfdTop, pfdFirst);
        iResult = NUV_UPL_FL_process_parent_folders(pfdTop, pfdFirst);
        pfdFirst->eParentSubFolderOption = eOwnOption;
    } else {
        if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_FL_write_folder_data(pfdFirst);
        iResult = NUV_UPL_FL_get_folders(pfdFirst);
    }
    if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_write_line();
    if (iResult != 0) return iResult;
    if (pfdFirst->iProcessingFolders == 0) return 0;

    int iFailedLevels = 0;
    NUV_UPL_FL_folder_data_t *pfdAbove = pfdFirst;
    for (size_t i = 1; i < vNames.size(); i++) {
        NUV_UPL_FL_folder_data_t *pfdLevel = new NUV_UPL_FL_folder_data_t;
        fl_set_up_path_level(pfdAbove, pfdLevel, fl_keep(vNames[i].c_str()), i, i + 1 == vNames.size());
        gvLevelRecords.push_back(pfdLevel);
        if (geFolderMode == NUV_FL_MODE_FOLDERS) {
            (*gpiOutputIndent)++;
            if (pfdFirst->iMaxOutputIndent < *gpiOutputIndent) pfdFirst->iMaxOutputIndent = *gpiOutputIndent;
        }
        if (NUV_UPL_FL_process_parent_folders(pfdAbove, pfdLevel) != 0) iFailedLevels++;
        if (geFolderMode == NUV_FL_MODE_FOLDERS) NUV_UPL_write_line();
        *ppfdDeepest = pfdLevel;
        if (pfdLevel->iProcessingFolders == 0 || pfdLevel->iFoundFoldersCount == 0) break;
        pfdAbove = pfdLevel;
    }
    if ((*ppfdDeepest)->iMaxOutputIndent > pfdFirst->iMaxOutputIndent)
        pfdFirst->iMaxOutputIndent = (*ppfdDeepest)->iMaxOutputIndent;
    return iFailedLevels;
}

/* ---- one line -------------------------------------------------------------------------------- */

// Whether the line's top-folder columns hold the values of the line before (so without such columns).
static int fl_same_top_values(void)
{
    return giTopFolderFieldsCount > 0 ? NUV_UPL_are_same_field_values(giTopFolderFieldsCount, gpiTopFolderFields) : 1;
}

// Whether the line's walk looks the top folders up: on the first line and when their values changed.
static int fl_top_looked_up(int iSameTopValues)
{
    return iFirstTime || !iSameTopValues;
}

// Whether a line with the folder values of the line before looks its folders up again: when the top
// folders were looked up again and hold folders (iTopNew: one the walk makes), the whole path is
// resolved below them, so that no object is filed under the previous top folders.
static int fl_levels_looked_up_again(const NUV_UPL_FL_folder_data_t *pfdTop, int iTopNew, int iSameTopValues)
{
    return (pfdTop->iFoundFoldersCount > 0 || iTopNew) && !iSameTopValues;
}

// A line with the folder values of the line before is spared the walk, not its own values: every
// level the walk keeps, whose update switch is on, has its folders updated with them as found
// folders are. 0, or -1 when a value was refused (the line is undone).
static int fl_update_kept_levels(void)
{
    if (pfdChildFolderData == NULL || pfdChildFolderData == &fdTopFolderData) return 0;
    std::vector<NUV_UPL_FL_folder_data_t *> vLevels(1, &fdFolderData);
    vLevels.insert(vLevels.end(), gvLevelRecords.begin(), gvLevelRecords.end());
    /* in the FOLDERS mode each folder updated tells it in a row of its own, ahead of the objects' row
       ("SAME FOLDER DATA"), which the update leaves as it found it */
    const int iRows = geFolderMode == NUV_FL_MODE_FOLDERS && gpaszOutputValues[NUV_UPL_COL_TYPE] != NULL;
    std::string asRow[4];
    if (iRows)
        for (int c = 0; c < 4; c++) asRow[c] = gpaszOutputValues[c];
    /* the levels' rows stand as the walk wrote them, the deepest one step above the objects */
    const int iIndent = *gpiOutputIndent;
    int iLevels = 0;
    for (const NUV_UPL_FL_folder_data_t *pfd : vLevels) {
        iLevels++;
        if (pfd == pfdChildFolderData) break;
    }
    int iLevel = 0;
    for (NUV_UPL_FL_folder_data_t *pfd : vLevels) {
        iLevel++;
        if (!pfd->iFolderUpdate || pfd->iProcessingFolders == 0) continue;
        const int iMany = pfd->iFoundFoldersCount > 1;
        for (int i = 0; i < pfd->iFoundFoldersCount; i++) {
            pfd->tCurrentFolder = pfd->ptFoundFolders[i];
            if (iRows) {
                NUV_UPL_clear_line();
                NUV_UPL_FL_write_folder_data_for_folder(pfd->tCurrentFolder);
                const int iAt = fdFolderData.iMaxOutputIndent - (iLevels - iLevel);
                *gpiOutputIndent = iAt > 0 ? iAt : 0;
            }
            fl_update_found(pfd, iMany ? i + 1 : 0);
            if (giLineRefused) return -1;
            if (iRows) NUV_UPL_write_line();
        }
        if (pfd == pfdChildFolderData) break;
    }
    if (iRows) {
        NUV_UPL_clear_line();
        for (int c = 0; c < 4; c++) NUV_UPL_store_column_value(c, asRow[c].c_str(), NUV_UPL_STORE_NEW);
        *gpiOutputIndent = iIndent;
    }
    return 0;
}

// Whether the header has a colon column of the object code.
static int fl_header_has_code(const char *pszCode)
{
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = (const NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        if (strcmp(pcf->obj_type_code, pszCode) == 0) return 1;
    }
    return 0;
}

// The top folders of the line before, kept while the line's top-folder values stay the same, are
// spared the search, not the line's TOP_FL: values: with their update switch on they take them as
// found top folders do, on a row of their own. 0, or -1 when a value was refused (the line is undone).
static int fl_update_kept_top(void)
{
    NUV_UPL_FL_folder_data_t *pfd = &fdTopFolderData;
    if (!pfd->iFolderUpdate || pfd->iFoundFoldersCount == 0 || !fl_header_has_code("TOP_FL")) return 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "TOP FOLDER", NUV_UPL_STORE_APPEND);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pfd->pszFolderType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pfd->pszFolderName, NUV_UPL_STORE_NEW);
    const int iMany = pfd->iFoundFoldersCount > 1;
    for (int i = 0; i < pfd->iFoundFoldersCount; i++) {
        pfd->tCurrentFolder = pfd->ptFoundFolders[i];
        fl_update_found(pfd, iMany ? i + 1 : 0);
        if (giLineRefused) return -1;
    }
    NUV_UPL_write_line();
    return 0;
}

static void fl_resolve_first_level(void)
{
    NUV_FREE(fdFolderData.pszObjTypeCode);
    fdFolderData.pszObjTypeCode = NUV_STR_dup("FL");
    if (NUV_UPL_FL_is_empty(fdFolderData.pszFolderPath)) {
        if (fdTopFolderData.iFoundFoldersCount == 0)
            NUV_UPL_FL_get_folders(&fdFolderData);
        else
            NUV_UPL_FL_process_parent_folders(&fdTopFolderData, &fdFolderData);
        pfdChildFolderData = &fdFolderData;
    } else {
        NUV_UPL_FL_process_folder_path(&fdTopFolderData, &fdFolderData, &pfdChildFolderData);
    }
}

// The end of a line a refused value undoes: its row written (FOLDERS), or the caller's row given back
// its writing; the indent as the line found it. -1.
static int fl_line_refused_end(int iIndentAtStart)
{
    if (geFolderMode == NUV_FL_MODE_FOLDERS)
        NUV_UPL_write_line();
    else
        giWriteLineDisabled = giStoreValueDisabled = 0;
    *gpiOutputIndent = iIndentAtStart;
    return -1;
}

int NUV_UPL_FL_process_folders(int iObjectCount, tag_t *ptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_process_folders");
    const int iIndentAtStart = *gpiOutputIndent;
    const int iFoldersMode = geFolderMode == NUV_FL_MODE_FOLDERS;
    int lGotFolderFields = 1, lGotSameFolderFields = 0;
    int iResult = 0;

    giFolderValuesErrorStored = 0;
    if (iFirstTime) {
        NUV_UPL_FL_init_folder_data(&fdFolderData);
        NUV_UPL_FL_init_folder_data(&fdTopFolderData);
    }
    if (!iFoldersMode) giWriteLineDisabled = giStoreValueDisabled = 1;
    const int lGotSameTopFolderFields = fl_same_top_values();
    if (fl_top_looked_up(lGotSameTopFolderFields)) {
        const int iTopFailed = NUV_UPL_FL_get_top_folders(&fdTopFolderData) != 0;
        if (iTopFailed && giLineRefused) {
            /* a value refused on the top folder fails this line alone: it is undone */
            return fl_line_refused_end(iIndentAtStart);
        }
        if (iTopFailed) {
            NUV_STR_format(gszMsg, "\n** GET TOP FOLDER ERROR: There was an error getting the TOP folder! **\n\n");
            write_msg();
            logout_and_exit();
        }
    } else if (fl_update_kept_top() != 0) {
        return fl_line_refused_end(iIndentAtStart);
    }
    NUV_UPL_FL_get_folder_data(&fdFolderData, &lGotFolderFields, &lGotSameFolderFields);
    iFirstTime = 0;
    if (!lGotFolderFields) {
        if (!iFoldersMode) giWriteLineDisabled = giStoreValueDisabled = 0;
        return 0;
    }
    if (iFoldersMode) {
        NUV_UPL_unit_group(lGotSameFolderFields);
        NUV_UPL_check_pending_batch_stop(lGotSameFolderFields);
        if (giBatchCtrlForceStop) {
            NUV_UPL_clear_line();
            return 0;
        }
    }
    if (!iFoldersMode) giStoreValueDisabled = 0;
    if (gszFolderValuesError[0] != '\0') {
        // values that name no usable folder (a name or description too long, an empty level): the
        // line is refused and undone whole, the top folders it made with it
        if (!giFolderValuesErrorStored) {
            if (iFoldersMode)
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME,
                                           NUV_UPL_FL_text(fdFolderData.pszFolderPath != NULL
                                                               ? fdFolderData.pszFolderPath
                                                               : fdFolderData.pszFolderName),
                                           NUV_UPL_STORE_NEW);
            fl_step_begin("FOLDER NOT PROCESSED", &giFoldersCreateFailed);
            NUV_UPL_store_refusal(gszFolderValuesError);
            NUV_UPL_step_end();
            return fl_line_refused_end(iIndentAtStart);
        }
        if (iFoldersMode) {
            NUV_UPL_write_line();
            giOutputIndentReset = 1;
        } else {
            giWriteLineDisabled = 0;
        }
        *gpiOutputIndent = iIndentAtStart;
        return 0;
    }
    if (!iFoldersMode) giStoreValueDisabled = 1;
    if (!lGotSameFolderFields) {
        fl_resolve_first_level();
    } else {
        *gpiOutputIndent = fdFolderData.iMaxOutputIndent - 1 > 0 ? fdFolderData.iMaxOutputIndent - 1 : 0;
        giOutputIndentReset = 0;
        if (fl_levels_looked_up_again(&fdTopFolderData, 0, lGotSameTopFolderFields)) {
            std::vector<char *> vKeep;
            vKeep.swap(gvFolderTexts);
            for (NUV_UPL_FL_folder_data_t *pfdOld : gvLevelRecords) {
                fl_free_level(pfdOld);
                delete pfdOld;
            }
            gvLevelRecords.clear();
            gvFolderTexts.swap(vKeep);
            NUV_FREE(fdFolderData.ptFoundFolders);
            fdFolderData.iFoundFoldersCount = 0;
            fdFolderData.iProcessingFolders = 1;
            fl_resolve_first_level();
        } else if (fl_update_kept_levels() != 0) {
            return fl_line_refused_end(iIndentAtStart);
        }
    }
    if (!iFoldersMode) giStoreValueDisabled = 0;
    if (pfdChildFolderData != NULL && pfdChildFolderData->iFoundFoldersCount > 0 &&
        pfdChildFolderData->iProcessingFolders == 1) {
        int iCount = iObjectCount;
        tag_t *ptObjs = ptObjects;
        int iDescribe = 0;
        if (iObjectCount <= 0) {
            NUV_FREE(ptAttachObjects);
            iAttachObjectCount = 0;
            NUV_UPL_OBJ_find_general_field_objects(&iAttachObjectCount, &ptAttachObjects, 0);
            *gpiOutputIndent = fdFolderData.iMaxOutputIndent + 1 > 0 ? fdFolderData.iMaxOutputIndent + 1 : 0;
            iCount = iAttachObjectCount;
            ptObjs = ptAttachObjects;
            iDescribe = 1;
        }
        if (iCount > 0)
            iResult = NUV_UPL_FL_attach_objects(pfdChildFolderData->iFoundFoldersCount,
                                                pfdChildFolderData->ptFoundFolders, NULL, iCount, ptObjs, iDescribe);
    }
    if (iFoldersMode) {
        NUV_UPL_write_line();
        giOutputIndentReset = 1;
    } else {
        giWriteLineDisabled = 0;
    }
    *gpiOutputIndent = iIndentAtStart;
    return iResult;
}

/* ---- the line's folders as things: whether a level of them is in the site ---------------------- */

int NUV_UPL_FL_line_path(NUV_UPL_FL_line_path_t *pPath)
{
    const char *pszName, *pszPath;
    fl_name_and_path(&pszName, &pszPath);
    pPath->vNames.clear();
    if (pszName == NULL && pszPath == NULL) return -1;
    /* a first level named by its tag is found by it, never made */
    if (fld_pos.Folder > 0 && NUV_UPL_OBJ_is_a_tag_field(gfdFieldData[fld_pos.Folder].szFullFieldText, fld_pos.Folder))
        return -1;
    pPath->iByPath = pszPath != NULL;
    if (pszPath != NULL) {
        char szError[NUV_UPL_MSG_SIZE];
        if (NUV_UPL_FL_split_path(pszPath, 0, pPath->vNames, szError, sizeof(szError)) != 0) return -1;
    } else if (strlen(pszName) < NUV_FL_NAME_SIZE) {
        pPath->vNames.push_back(pszName);
    }
    if (pPath->vNames.empty()) return -1;
    pPath->sType = NUV_UPL_FL_text(fl_line_type());
    pPath->sTopName.clear();
    pPath->sTopType.clear();
    if (!NUV_UPL_FL_is_empty(gpszTopFolder)) {
        const char *pszTop, *pszDesc, *pszType;
        fl_top_texts(&pszTop, &pszDesc, &pszType);
        pPath->sTopName = NUV_UPL_FL_text(pszTop);
        pPath->sTopType = NUV_UPL_FL_text(pszType);
    }
    return 0;
}

/* The owner and group a level's search is restricted to, as the walk resolves them (NULLTAG: none,
   or the one the top folder gives when the folder is updated); no remembered name is changed. */
static void fl_thing_owner_and_group(NUV_UPL_FL_folder_data_t *pfd, const char *pszOwner, const char *pszGroup)
{
    pfd->tOwner = pfd->tGroup = NULLTAG;
    if (pszOwner != NULL && strcmp(pszOwner, "$TOP_OWNER") != 0 && NUV_ORG_find_user(pszOwner, &pfd->tOwner) != 0)
        pfd->tOwner = NULLTAG;
    if (pszGroup != NULL && strcmp(pszGroup, "$TOP_GROUP") != 0 &&
        NUV_HDK_CALL(ORG_find_group(pszGroup, &pfd->tGroup)) != 0)
        pfd->tGroup = NULLTAG;
}

/* The folders a level finds under each folder of the level above (anywhere when there is none), in
   vFound as the walk goes on with them: 0 when under one of them it finds none (the walk would make
   one there, or stop). */
static int fl_thing_level(NUV_UPL_FL_folder_data_t *pfd, const std::vector<tag_t> &vAbove, std::vector<tag_t> &vFound)
{
    vFound.clear();
    const size_t iParents = vAbove.empty() ? 1 : vAbove.size();
    for (size_t p = 0; p < iParents; p++) {
        pfd->tParentFolder = vAbove.empty() ? NULLTAG : vAbove[p];
        int iReUse = 0;
        if (NUV_UPL_FL_find_folders(pfd, &iReUse) != 0 || iReUse == -1 || pfd->iFoundFoldersCount == 0) return 0;
        vFound.insert(vFound.end(), pfd->ptFoundFolders, pfd->ptFoundFolders + fl_processed_count(pfd));
    }
    return 1;
}

int NUV_UPL_FL_path_stands(const NUV_UPL_FL_line_path_t *pPath, size_t iLevels)
{
    if (iLevels == 0 || iLevels > pPath->vNames.size()) return 0;
    std::vector<tag_t> vAbove, vFound;
    NUV_UPL_FL_folder_data_t fd;
    const char *pszOwner, *pszGroup;
    int iStands = 1;
    if (!pPath->sTopName.empty()) {
        NUV_UPL_FL_init_folder_data(&fd);
        fl_top_record_options(&fd);
        fl_top_owner_and_group(&fd, &pszOwner, &pszGroup);
        fd.pszFolderName = (char *)pPath->sTopName.c_str();
        fd.pszFolderType = (char *)pPath->sTopType.c_str();
        fl_thing_owner_and_group(&fd, pszOwner, pszGroup);
        iStands = fl_thing_level(&fd, vAbove, vFound);
        fl_free_level(&fd);
        vAbove.swap(vFound);
    }
    const int iBelowTop = !vAbove.empty();
    NUV_UPL_FL_init_folder_data(&fd);
    fl_level_line_options(&fd);
    fl_level_owner_and_group(&fd, &pszOwner, &pszGroup);
    fd.pszFolderType = (char *)pPath->sType.c_str();
    fl_thing_owner_and_group(&fd, pszOwner, pszGroup);
    for (size_t i = 0; i < iLevels && iStands; i++) {
        fd.pszFolderName = (char *)pPath->vNames[i].c_str();
        /* the first level of a path below top folders is looked for by their sub-folder option */
        const int iFirstOfPathBelowTop = i == 0 && iBelowTop && pPath->iByPath;
        fd.eParentSubFolderOption = iFirstOfPathBelowTop ? giTopFolderSubFolderOption : giParentSubFolderOption;
        NUV_FREE(fd.ptFoundFolders);
        fd.iFoundFoldersCount = 0;
        iStands = fl_thing_level(&fd, vAbove, vFound);
        vAbove.swap(vFound);
    }
    fl_free_level(&fd);
    return iStands;
}

/* ---- the walk's memory of the line before, for a line that is undone ---------------------------- */

// What the lines after a line read of the walk: the top folders and the levels found, the deepest
// level the objects go into, and whether anything was looked up yet. A copy of it is taken as each
// line starts; a line that is undone gives it back, so that the next line walks as it would have
// without the undone line (the folders that line made are gone, the copy never held them).
typedef struct {
    int iFirstTime;
    NUV_UPL_FL_folder_data_t fdTop;
    NUV_UPL_FL_folder_data_t fdFolder;
    std::vector<NUV_UPL_FL_folder_data_t> vLevels;
    int iChild; // the deepest level: FL_CHILD_NONE, FL_CHILD_TOP, FL_CHILD_FOLDER or a level's index
    std::vector<char *> vTexts;
    char szValuesError[NUV_UPL_MSG_SIZE];
} fl_memory_t;

#define FL_CHILD_NONE   (-1)
#define FL_CHILD_TOP    (-2)
#define FL_CHILD_FOLDER (-3)

static fl_memory_t &gLineStart = *new fl_memory_t(); // value-initialised: the first line frees nothing

static char *fl_copy_text(const char *pszText, std::vector<char *> &vTexts)
{
    if (pszText == NULL) return NULL;
    char *p = NUV_STR_dup(pszText);
    vTexts.push_back(p);
    return p;
}

// A level record whose texts go into vTexts and whose found folders and type code are its own.
static void fl_copy_level(NUV_UPL_FL_folder_data_t *pDst, const NUV_UPL_FL_folder_data_t *pSrc,
                          std::vector<char *> &vTexts)
{
    *pDst = *pSrc;
    pDst->pszFolderName = fl_copy_text(pSrc->pszFolderName, vTexts);
    pDst->pszFolderDesc = fl_copy_text(pSrc->pszFolderDesc, vTexts);
    pDst->pszFolderType = fl_copy_text(pSrc->pszFolderType, vTexts);
    pDst->pszFolderPath = fl_copy_text(pSrc->pszFolderPath, vTexts);
    pDst->pszOwner = fl_copy_text(pSrc->pszOwner, vTexts);
    pDst->pszGroup = fl_copy_text(pSrc->pszGroup, vTexts);
    pDst->pszObjTypeCode = pSrc->pszObjTypeCode != NULL ? NUV_STR_dup(pSrc->pszObjTypeCode) : NULL;
    pDst->ptFoundFolders = NULL;
    if (pSrc->iFoundFoldersCount > 0 && pSrc->ptFoundFolders != NULL) {
        pDst->ptFoundFolders = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t) * (size_t)pSrc->iFoundFoldersCount);
        memcpy(pDst->ptFoundFolders, pSrc->ptFoundFolders, sizeof(tag_t) * (size_t)pSrc->iFoundFoldersCount);
    } else {
        pDst->iFoundFoldersCount = 0;
    }
}

static void fl_free_memory(fl_memory_t *pm)
{
    fl_free_level(&pm->fdTop);
    fl_free_level(&pm->fdFolder);
    for (NUV_UPL_FL_folder_data_t &l : pm->vLevels) fl_free_level(&l);
    pm->vLevels.clear();
    for (char *p : pm->vTexts) NUV_FREE(p);
    pm->vTexts.clear();
}

static void fl_line_start(void)
{
    fl_memory_t *pm = &gLineStart;
    fl_free_memory(pm);
    pm->iFirstTime = iFirstTime;
    fl_copy_level(&pm->fdTop, &fdTopFolderData, pm->vTexts);
    fl_copy_level(&pm->fdFolder, &fdFolderData, pm->vTexts);
    pm->iChild = pfdChildFolderData == NULL                ? FL_CHILD_NONE
                 : pfdChildFolderData == &fdTopFolderData ? FL_CHILD_TOP
                 : pfdChildFolderData == &fdFolderData    ? FL_CHILD_FOLDER
                                                           : FL_CHILD_NONE;
    pm->vLevels.resize(gvLevelRecords.size());
    for (size_t i = 0; i < gvLevelRecords.size(); i++) {
        fl_copy_level(&pm->vLevels[i], gvLevelRecords[i], pm->vTexts);
        if (pfdChildFolderData == gvLevelRecords[i]) pm->iChild = (int)i;
    }
    NUV_STR_copy(pm->szValuesError, gszFolderValuesError);
}

static void fl_line_undone(void)
{
    const fl_memory_t *pm = &gLineStart;
    fl_release_line_values();
    fl_free_level(&fdFolderData);
    fl_free_level(&fdTopFolderData);
    fl_free_top_texts();
    iFirstTime = pm->iFirstTime;
    fl_copy_level(&fdTopFolderData, &pm->fdTop, gvTopTexts);
    fl_copy_level(&fdFolderData, &pm->fdFolder, gvFolderTexts);
    pfdChildFolderData = pm->iChild == FL_CHILD_TOP ? &fdTopFolderData : pm->iChild == FL_CHILD_FOLDER ? &fdFolderData : NULL;
    for (size_t i = 0; i < pm->vLevels.size(); i++) {
        NUV_UPL_FL_folder_data_t *pfdLevel = new NUV_UPL_FL_folder_data_t;
        fl_copy_level(pfdLevel, &pm->vLevels[i], gvFolderTexts);
        gvLevelRecords.push_back(pfdLevel);
        if (pm->iChild == (int)i) pfdChildFolderData = pfdLevel;
    }
    NUV_STR_copy(gszFolderValuesError, pm->szValuesError);
}

void NUV_UPL_FL_line_memory(void)
{
    NUV_UPL_line_memory_hooks(fl_line_start, fl_line_undone, NULL);
}

void NUV_UPL_FL_reset_engine(void)
{
    fl_release_line_values();
    fl_free_level(&fdFolderData);
    fl_free_level(&fdTopFolderData);
    pfdChildFolderData = NULL;
    iFirstTime = 1;
    NUV_FREE(ptAttachObjects);
    iAttachObjectCount = 0;
    NUV_FREE(pszLastOwner);
    NUV_FREE(pszLastGroup);
    tLastOwner = tLastGroup = NULLTAG;
    gszFolderValuesError[0] = '\0';
}
