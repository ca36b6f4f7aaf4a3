// The folders upload module: its options and header fields, the add-to-folder service other
// uploads call, the FOLDER_CREATE and FOLDER_INSERT paths and the folder-contents service. The
// FOLDERS engine that resolves a line's folder levels is in upload_folders_engine.cpp.
#include <string.h>

#include <string>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_folders.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "upload_projects.h"

#include <hdk/dir.h>
#include <hdk/dsk.h>
#include <hdk/ent.h>
#include <hdk/fault.h>
#include <hdk/org.h>
#include <hdk/qvtype.h>
#include <hdk/rux.h>

/* ---- options and positions ------------------------------------------------------------------- */

NUV_UPL_folder_positions_t folder_pos;
// Holds INSERT until set_defaults_folders picks a mode from gpszMode.
// NUV_UPL_FL_get_folder_contents switches it to FIND_ONLY for the length of one walk, so code
// called from there must read the mode afresh and not keep a copy.
int geFolderMode = NUV_FL_MODE_INSERT;

char *gpszFolderName = NULL;
// giFolderName and giFolderType tell whether the option text is set and not empty. The header
// checks read these flags and not the texts, so set_defaults_folders has to bring them up to date
// first.
int giFolderName = 0;
int giFolderType = 0;
int giGotFolderConfigOptions = 0;
char *gpszFolderSep = NULL;
char *gpszTopFolder = NULL;
char *gpszTopFolderDesc = NULL;
char *gpszDefaultFolderDesc = NULL;
int glPutInNewstuff = 0;
int glGlobalSearch = 0;
char *gpszFolderType = NULL;
char *gpszTopFolderType = NULL;
int giFolderCreate = 1;
int giFolderUpdate = 0;
// -1 means neither ON nor OFF was given. The switch must not be tested as a plain truth value,
// because -1 would count as ON; the settings report asks NUV_UPL_FL_top_folder_create() and
// NUV_UPL_FL_top_folder_update() instead.
int giTopFolderCreate = -1;
int giTopFolderUpdate = -1;
int giTopFolderForLoginUserOnly = 0;
char *gpszMultipleFoldersOption = NULL;
char *gpszMultipleTopFoldersOption = NULL;
int giFolderAttachObjects = 1;
int giFolderAttachNewObjectsOnly = 1;
int giFolderAttachNewFoldersOnly = 1;
char *gpszTopFolderOwner = NULL;
char *gpszTopFolderGroup = NULL;
char *gpszTopFolderSubFolderOption = NULL;
char *gpszParentSubFolderOption = NULL;
char *gpszFolderPathUpdateOption = NULL;
int giFolderPathCheckFolderType = 0;

// The option texts as numbers, set by fl_choice: each is the index of the text in its choice table
// below. 0 is therefore "NONE" for the two multiple-folder options and "ATTACHED OR EXISTING" for
// the two sub folder options.
int giMultipleFoldersOption = 0;
int giMultipleTopFoldersOption = 0;
int giTopFolderSubFolderOption = 0;
int giParentSubFolderOption = 0;
// 1 is the index of "ALL" in gapszPathUpdateChoices, so the default here is not the first entry as
// it is for the other options.
int giFolderPathUpdateOption = 1;

// Header positions of the columns marked iTopField in gaFolderFields, a heap array that
// process_fld_folders grows by one entry per column met. init_folders frees it and sets the count
// back to 0.
int *gpiTopFolderFields = NULL;
int giTopFolderFieldsCount = 0;

typedef enum { FL_TEXT, FL_SWITCH } fl_option_kind_t;

// One row per keyword. eKind decides which pointer is used: ppszText for FL_TEXT, piSwitch for
// FL_SWITCH, and the other one is NULL. A row with the wrong kind would make read_cfg_folders
// write through a null pointer.
typedef struct fl_option_s {
    const char *pszKeyword;
    fl_option_kind_t eKind;
    char **ppszText;
    int *piSwitch;
} fl_option_t;

// The 25 keywords, in the order they are compared.
static const fl_option_t gaFolderOptions[] = {
    {"FOLDER NAME", FL_TEXT, &gpszFolderName, NULL},
    {"FOLDER SEPARATOR", FL_TEXT, &gpszFolderSep, NULL},
    {"TOP FOLDER", FL_TEXT, &gpszTopFolder, NULL},
    {"TOP FOLDER DESCRIPTION", FL_TEXT, &gpszTopFolderDesc, NULL},
    {"DEFAULT FOLDER DESCRIPTION", FL_TEXT, &gpszDefaultFolderDesc, NULL},
    {"PUT FAILS IN NEWSTUFF", FL_SWITCH, NULL, &glPutInNewstuff},
    {"GLOBAL FOLDER SEARCH", FL_SWITCH, NULL, &glGlobalSearch},
    {"FOLDER TYPE", FL_TEXT, &gpszFolderType, NULL},
    {"TOP FOLDER TYPE", FL_TEXT, &gpszTopFolderType, NULL},
    {"FOLDER CREATE", FL_SWITCH, NULL, &giFolderCreate},
    {"FOLDER UPDATE", FL_SWITCH, NULL, &giFolderUpdate},
    {"TOP FOLDER CREATE", FL_SWITCH, NULL, &giTopFolderCreate},
    {"TOP FOLDER UPDATE", FL_SWITCH, NULL, &giTopFolderUpdate},
    {"TOP FOLDER FOR LOGIN USER ONLY", FL_SWITCH, NULL, &giTopFolderForLoginUserOnly},
    {"MULTIPLE FOLDERS OPTION", FL_TEXT, &gpszMultipleFoldersOption, NULL},
    {"MULTIPLE TOP FOLDERS OPTION", FL_TEXT, &gpszMultipleTopFoldersOption, NULL},
    {"FOLDER ATTACH OBJECTS", FL_SWITCH, NULL, &giFolderAttachObjects},
    {"FOLDER ATTACH NEW OBJECTS ONLY", FL_SWITCH, NULL, &giFolderAttachNewObjectsOnly},
    {"FOLDER ATTACH NEW FOLDERS ONLY", FL_SWITCH, NULL, &giFolderAttachNewFoldersOnly},
    {"TOP FOLDER OWNER", FL_TEXT, &gpszTopFolderOwner, NULL},
    {"TOP FOLDER GROUP", FL_TEXT, &gpszTopFolderGroup, NULL},
    {"TOP FOLDER SUB FOLDER OPTION", FL_TEXT, &gpszTopFolderSubFolderOption, NULL},
    {"FOLDER PATH SUB FOLDER OPTION", FL_TEXT, &gpszParentSubFolderOption, NULL},
    {"FOLDER PATH UPDATE OPTION", FL_TEXT, &gpszFolderPathUpdateOption, NULL},
    {"FOLDER PATH CHECK FOLDER TYPE", FL_SWITCH, NULL, &giFolderPathCheckFolderType},
};
// Taken from the table itself, so a new keyword needs only its row.
static const int giNumFolderOptions = (int)(sizeof(gaFolderOptions) / sizeof(gaFolderOptions[0]));

// The order of these tables is part of their meaning: an entry's index is the number that
// fl_choice stores. The first entry is printed as the default for the lists of three and four,
// while for the list of two it is the second entry, "ALL".
static const char *const gapszMultiChoices[] = {"NONE", "FIRST", "ALL"};
static const char *const gapszSubChoices[] = {"ATTACHED OR EXISTING", "EXISTING", "ATTACHED ONLY", "NEW"};
static const char *const gapszPathUpdateChoices[] = {"LAST", "ALL"};

// NULL and "" count as the same. A text of blanks is not empty here.
int NUV_UPL_FL_is_empty(const char *s)
{
    return s == NULL || s[0] == '\0';
}

// Lets a text that may be NULL go to "%s" or into a comparison. The result is either the argument
// itself or a literal, so the caller must not free it.
const char *NUV_UPL_FL_text(const char *s)
{
    return s != NULL ? s : "";
}

/* ---- add-to-folder service ------------------------------------------------------------------- */

int NUV_UPL_FL_add_object_to_folder(tag_t tObject)
{
    // The result is held in iResult so that the flags are set back with 0 whether the engine
    // succeeds or fails. An early return between the two calls would leave them set for the rows
    // that follow.
    NUV_TRACE_SCOPE("NUV_UPL_FL_add_object_to_folder");
    NUV_UPL_store_reset_output_disabled_flags(1);
    const int iResult = NUV_UPL_FL_process_folders(1, &tObject);
    NUV_UPL_store_reset_output_disabled_flags(0);
    return iResult;
}

// Only ItemTag is read from the item data, so a caller such as fl_folder_insert_line may leave the
// other members zero.
int add_to_folder(NUV_UPL_item_data_t *pid)
{
    return NUV_UPL_FL_add_object_to_folder(pid->ItemTag);
}

/* ---- FOLDER_CREATE and FOLDER_INSERT paths ------------------------------------------------------ */

typedef struct NUV_UPL_FL_path_level_s {
    // Name and type together are the key of a cached level, and tFolder is the folder they led to.
    // An emptied name matches no level of a path, because the walk refuses paths with an empty
    // name.
    char szFolderName[NUV_FL_NAME_SIZE];
    tag_t tFolder;
    char szFolderType[NUV_FL_NAME_SIZE];
} NUV_UPL_FL_path_level_t;

/* What the folder uploads carry from one line to the next, put back whole with a line that is undone
 * (it may have made the folders): the top folder and the levels of the path walked before, whether the
 * display name of a made folder is still to be checked, and whether the first line is still to come.
 * The folder of the last insert is a heap copy: an undone line drops it (fl_line_undone). */
typedef struct fl_path_memory_s {
    // The cache has one slot more than the deepest path because NUV_UPL_process_folder_path clears
    // slot iLevel + 1 after filling slot iLevel. At the deepest level that write lands in the
    // extra slot.
    tag_t gtPathTopFolder;
    NUV_UPL_FL_path_level_t gaPathCache[NUV_FL_MAX_LEVELS + 1];
    int giDisplayNameCheckPending;
    int giCreateFoldersFirstCall;
} fl_path_memory_t;
// Only plain values may go in here: init_folders registers the structure by address and size. A
// heap pointer put back that way could point at freed memory, which is why the insert folder's
// name is kept outside it.
static fl_path_memory_t gfmFolderMemory = {NULLTAG, {}, 1, 1};

// Gives 0 when the object was inserted and the folder saved, -1 when it was in the folder already,
// and a positive code when the insert or the save failed. Callers tell the three apart:
// fl_link_folder counts an attachment on 0 only, while NUV_UPL_folder_insert counts -1 as inserted
// too.
int NUV_UPL_folder_insert_object(tag_t tFolder, tag_t tObject, int iNewstuffFallback)
{
    int iResult = NUV_HDK_CALL(DIR_insert(tFolder, tObject, 9999));
    // A duplicate is no failure. The shared retcode and the kit's last error are both cleared,
    // otherwise the line would carry on with an error that is none.
    if (iResult == DIR_already_in_folder) {
        giFoldersAlreadyAtt++;
        retcode = 0;
        FAULT_clear_last_error(DIR_already_in_folder);
        return -1;
    }
    // The folder is saved only after a good insert. If the save fails, its code replaces the 0 in
    // iResult, so both failures reach the block below.
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "DIR_insert failed!");
    } else if ((iResult = NUV_HDK_CALL(ENT_save(tFolder))) != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_save after DIR_insert failed!");
    }
    if (iResult > 0) {
        if (fLogFile != NULL) fprintf(fLogFile, "  ERROR: Insert failed!\n");
        // Newstuff only catches the object; iResult keeps the code of the failed insert. The
        // caller therefore still counts a failed insert, next to the one in giAddedToNewstuff.
        if (iNewstuffFallback && glPutInNewstuff) {
            const int iStatus = NUV_HDK_CALL(DIR_user_update_newstuff_folder(tObject));
            if (iStatus == 0 || iStatus == DIR_already_in_folder) {
                if (iStatus != 0) FAULT_clear_last_error(DIR_already_in_folder);
                retcode = 0;
                giAddedToNewstuff++;
            } else {
                NUV_UPL_STORE_HDK_ERRORS(iStatus, "DIR_user_update_newstuff_folder failed!");
            }
        }
    }
    return iResult;
}

// Runs on a folder just made: owner and group first, then the line's properties, then the save.
// Any result but 0 makes NUV_UPL_find_folder note an error in the details, yet the folder is kept
// unless the line was refused.
int NUV_UPL_FL_set_details(tag_t *ptFolder)
{
    set_owner(ptFolder, item_pos.Owner, item_pos.Group);
    const int iProps = NUV_UPL_process_general_properties("FL", *ptFolder, NULLTAG, 0);
    // Only a positive result leaves before the save; zero and negative results go on to it.
    if (iProps > 0) return iProps;
    const int iStatus = NUV_HDK_CALL(ENT_save(*ptFolder));
    if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save after DIR_create failed!");
    return iStatus;
}

// Writes *ptFolder only when something was found, so the caller has to set it to NULLTAG first.
// That is also how a caller tells "not found" from a hit.
static void fl_search_workspace(const char *pszName, const char *pszType, tag_t *ptFolder)
{
    DSK_search_criteria_t criteria;
    int iCount = 0;
    tag_t *ptFound = NULL;
    NUV_HDK_CALL(DSK_clear_search_criteria(&criteria));
    NUV_STR_copy(criteria.type, pszType);
    NUV_STR_copy(criteria.name, pszName);
    // Without GLOBAL FOLDER SEARCH only folders owned by the current group member's user and group
    // are found. A folder of the same name that belongs to someone else then counts as missing,
    // and in a mode that makes folders a new one is made.
    if (!glGlobalSearch) {
        tag_t tMember = NULLTAG;
        NUV_HDK_CALL(RUX_ask_member(&tMember));
        NUV_HDK_CALL(ORG_ask_groupmember_user(tMember, &criteria.owner));
        NUV_HDK_CALL(ORG_ask_groupmember_group(tMember, &criteria.group));
    }
    NUV_HDK_CALL(DSK_search(criteria, &iCount, &ptFound));
    // Several folders can share name and type; the first one returned is used.
    if (iCount > 0 && ptFound != NULL) *ptFolder = ptFound[0];
    NUV_FREE(ptFound);
}

/* The first folder the run makes: a type display name of the uid directory ("gk_...") means the
   site is set up wrongly, and the run is to end once the folder's row is written. */
static void fl_check_display_name(tag_t tFolder, const char *pszName, char (&szMsg)[NUV_UPL_MSG_SIZE])
{
    // The pending flag is cleared before the value is read, so later folders are not tested again,
    // whatever this one shows. szMsg stays empty when nothing is wrong, and the caller ends the
    // run only on a text that is not empty.
    char *pszValue = NULL;
    gfmFolderMemory.giDisplayNameCheckPending = 0;
    if (ENT_ask_value_string(tFolder, "object_type", &pszValue) == 0 && pszValue != NULL &&
        strstr(pszValue, "gk_") != NULL)
        NUV_STR_format(szMsg,
                       "\nERROR: Created folder [%s] with display name [%s]!\n"
                       "       Ensure ORDA_USER_UID_DIR is unset and try again.\n\n",
                       pszName, pszValue);
    NUV_FREE(pszValue);
}

/* Files a found or made folder into its parent, or without a parent into Newstuff when PUT FAILS IN
   NEWSTUFF is on; the step's result: the filing's (0 when it was there already), else iResult. */
static int fl_link_folder(tag_t tFolder, tag_t tParent, int iResult)
{
    // The mode decides only what is written to the notes column. The filing itself is the same in
    // each mode that gets here.
    const int iCreateMode = geFolderMode == NUV_FL_MODE_CREATE;
    // Only a folder without a parent goes to Newstuff here. NUV_UPL_process_folder_path forces
    // glPutInNewstuff on for the top folder, which brings it into this branch even when the option
    // is off.
    if (tParent == NULLTAG && glPutInNewstuff) {
        const int iStatus = NUV_HDK_CALL(DIR_user_update_newstuff_folder(tFolder));
        if (iStatus == 0 || iStatus == DIR_already_in_folder) {
            if (iStatus != 0) FAULT_clear_last_error(DIR_already_in_folder);
            retcode = 0;
            /* a word of a change only when the folder was filed now */
            if (iCreateMode && iStatus == 0)
                NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, "-> Newstuff", NUV_UPL_STORE_APPEND);
            else if (iCreateMode)
                NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "-> Newstuff", NUV_UPL_STORE_APPEND);
        } else {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "DIR_user_update_newstuff_folder failed!");
        }
        // A failed Newstuff link is stored as an error but does not change the result: the caller
        // gets back the iResult it passed in.
        return iResult;
    }
    if (tParent == NULLTAG) return iResult;
    // The 0 turns the Newstuff fallback off: a new folder whose filing fails is rolled back by
    // NUV_UPL_find_folder, so it must not be linked elsewhere before that.
    iResult = NUV_UPL_folder_insert_object(tParent, tFolder, 0);
    if (iResult > 0) {
        giFoldersAttachFailed++;
        if (iCreateMode) NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Insert Failed", NUV_UPL_STORE_APPEND);
        return iResult;
    }
    // A result of -1, already in the parent, adds neither to the count nor to the notes and is
    // turned into 0 by the return below.
    if (iResult == 0) {
        giFoldersAttached++;
        if (iCreateMode) NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, "-> Parent", NUV_UPL_STORE_APPEND);
    }
    return 0;
}

// What fl_search_again needs to repeat the search. The two texts are borrowed from the caller and
// must outlive the check; NUV_UPL_find_folder builds this on its own stack for one call.
typedef struct fl_again_s {
    const char *pszName;
    const char *pszType;
    tag_t tParent;
} fl_again_t;

/* The level's search on the folder just made: its parent's folders of the name and type, or, at
   the top, the workspace's. */
static int fl_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const fl_again_t *pa = (const fl_again_t *)pContext;
    // This has to be the same choice of search that NUV_UPL_find_folder makes, by parent or by
    // workspace. Only then does the check show what the next run would find.
    if (pa->tParent != NULLTAG) return NUV_UPL_search_folder_parent(pa->pszName, pa->tParent, piFound, pptFound, pa->pszType);
    tag_t tFolder = NULLTAG;
    fl_search_workspace(pa->pszName, pa->pszType, &tFolder);
    // The workspace search yields one tag, while the check expects a count and a list, as the
    // parent search gives them.
    return NUV_UPL_found_one(0, tFolder, piFound, pptFound);
}

/* A new folder of the path its level's name and type find again (an FL: column may rename or
   retype it), in a step of the level's create failure: 0, or 1 with the line refused. */
static int fl_found_again(tag_t tFolder, const fl_again_t *pa, const char *pszStepType, const char *pszStepName)
{
    /* the top folder is named by TOP FOLDER, a level by the line's path */
    const int iTop = pa->tParent == NULLTAG && gpszTopFolder != NULL && strcmp(pa->pszName, gpszTopFolder) == 0;
    // Each key ties a searched value to the place it came from: a column position and the property
    // to compare. The top folder takes its name from the option and not from a column, so its
    // position is 0, which stands for "no column" throughout the module.
    const NUV_UPL_made_key_t akKeys[] = {
        {iTop ? 0 : fld_pos.Folder, "TOP FOLDER", "object_name", pa->pszName},
        {folder_pos.FolderType, "folder type", "object_type", pa->pszType},
    };
    NUV_UPL_step_scope step(pszStepType, pszStepName, "CREATE FAILED", &giFoldersCreateFailed);
    return NUV_UPL_made_found_again(tFolder, fl_search_again, (void *)pa, akKeys, 2);
}

// Finds the folder, or makes it, and files it into its parent. The order is type check, search,
// create with details, filing, the check that it is found again, then keep or roll back, and last
// the output row. 0 is success. An empty name or an unknown type returns -1 before *ptFolder is
// touched, so callers start it at NULLTAG.
int NUV_UPL_find_folder(const char *pszName, tag_t tParent, tag_t *ptFolder, const char *pszDesc,
                        const char *pszFolderType)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_folder");
    const int iCreateMode = geFolderMode == NUV_FL_MODE_CREATE;
    char szDisplayNameMsg[NUV_UPL_MSG_SIZE] = "";
    tag_t tType = NULLTAG;
    int iResult = 0;

    if (NUV_UPL_FL_is_empty(pszName)) return -1;
    NUV_HDK_CALL(QVTYPE_find_type(pszFolderType, "Folder", &tType));
    // An unknown type ends the call before any search, in the find-only mode too. The row is
    // written here because the normal one at the end is not reached.
    if (tType == NULLTAG) {
        giFoldersCreateFailed++;
        NUV_UPL_store_error("ORDATYPE_find_type on FolderType failed!");
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Folder", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "TYPE NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        return -1;
    }
    *ptFolder = NULLTAG;
    // With a parent only that parent's contents are searched, so A/Parts and B/Parts stay two
    // folders. Only a folder without a parent is looked for across the workspace.
    if (tParent != NULLTAG) {
        int iCount = 0;
        tag_t *ptFolders = NULL;
        NUV_UPL_search_folder_parent(pszName, tParent, &iCount, &ptFolders, pszFolderType);
        if (iCount > 0) *ptFolder = ptFolders[0];
        NUV_FREE(ptFolders);
    } else {
        fl_search_workspace(pszName, pszFolderType, ptFolder);
    }
    // Find-only stops here, before a row is begun or anything is made. A missing folder is not
    // reported by the return value alone: the caller has to look at *ptFolder, which is then
    // NULLTAG.
    if (geFolderMode == NUV_FL_MODE_FIND_ONLY) return retcode;
    if (iCreateMode) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszFolderType, NUV_UPL_STORE_ADD);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_ADD);
    }
    /* A new folder is made and filed into its parent as one: a markpoint placed before it is rolled
       back when the filing fails, so that no folder is left that nobody can reach and the rerun
       would make a second time. */
    tag_t tMark = NULLTAG;
    // tMark stays NULLTAG for a folder that was found. The later steps test it to tell a new
    // folder from an existing one, so an existing folder is never rolled back.
    if (*ptFolder != NULLTAG) {
        if (iCreateMode) NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "FOUND", NUV_UPL_STORE_NEW);
    } else {
        // made and detailed in one step: a value refused on the way undoes the line and the folder;
        // the row is the level's (FOLDER_CREATE), else the folder's
        NUV_UPL_step_begin(iCreateMode ? gpaszOutputValues[NUV_UPL_COL_TYPE] : pszFolderType,
                           iCreateMode ? gpaszOutputValues[NUV_UPL_COL_NAME] : pszName, "CREATE FAILED",
                           &giFoldersCreateFailed);
        iResult = NUV_UPL_place_mark(&tMark);
        if (iResult == 0) {
            iResult = NUV_UPL_FL_create_new_folder_object(pszName, pszDesc, pszFolderType, ptFolder);
            if (iResult != 0) {
                NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_UPL_FL_create_new_folder_object failed!");
                NUV_UPL_end_mark(tMark, 0);
            }
        }
        // Reached when the markpoint could not be placed as well as when the create failed. In the
        // second case the mark has already been rolled back above. The step is ended on this path
        // too, as it must be before each return.
        if (iResult != 0) {
            giFoldersCreateFailed++;
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "CREATE FAILED", NUV_UPL_STORE_NEW);
            NUV_UPL_write_line();
            NUV_UPL_step_end();
            return iResult;
        }
        const int iDetails = NUV_UPL_FL_set_details(ptFolder);
        NUV_UPL_step_end();
        // The test is on giLineRefused and not on iDetails, because the two end differently: a
        // refused value rolls the new folder back, while any other error in the details keeps the
        // folder and only adds a note and a count.
        if (giLineRefused) {
            /* a refused value undoes the line and the folder it made */
            NUV_UPL_end_mark(tMark, 0);
            *ptFolder = NULLTAG;
            return -1;
        }
        if (iCreateMode) NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "CREATED", NUV_UPL_STORE_NEW);
        if (iDetails != 0) {
            giFoldersCreateErrors++;
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Error setting details", NUV_UPL_STORE_APPEND);
        }
        if (gfmFolderMemory.giDisplayNameCheckPending) fl_check_display_name(*ptFolder, pszName, szDisplayNameMsg);
        // Counted before the folder is filed. If the folder is not kept in the end, the count is
        // taken back further down.
        giFoldersCreated++;
    }
    // Done for found and new folders alike. For a folder without a parent, or one named "Home",
    // this result is the final one; otherwise the result of the filing replaces it.
    iResult = NUV_UPL_CICO_set_details(*ptFolder);
    if (strcmp(pszName, "Home") != 0) iResult = fl_link_folder(*ptFolder, tParent, iResult);
    const fl_again_t faAgain = {pszName, pszFolderType, tParent};
    // Only a new folder that was not marked as failed is checked. With a positive iResult under a
    // parent the rollback below removes the folder anyway.
    if (tMark != NULLTAG && iResult <= 0 &&
        fl_found_again(*ptFolder, &faAgain, iCreateMode ? gpaszOutputValues[NUV_UPL_COL_TYPE] : pszFolderType,
                       iCreateMode ? gpaszOutputValues[NUV_UPL_COL_NAME] : pszName)) {
        /* its own search would never find it: the line and the folder are undone */
        NUV_UPL_end_mark(tMark, 0);
        *ptFolder = NULLTAG;
        return -1;
    }
    /* Kept unless its filing into the parent failed: a folder without a parent (the top folder,
       whose Newstuff link is no filing) or named "Home" is kept as made. */
    if (tMark != NULLTAG) {
        // iFiled is passed on as the keep flag. Example: a new "Parts" under a parent with iResult
        // 5 gives iFiled 0, so it is rolled back, giFoldersCreated drops by one and
        // giFoldersCreateFailed rises by one. The same 5 on a top folder gives iFiled 1 and the
        // folder stays.
        const int iFiled = tParent == NULLTAG || strcmp(pszName, "Home") == 0 || iResult <= 0;
        const int iEnd = NUV_UPL_end_mark(tMark, iFiled);
        // A mark that cannot be closed counts like a failed filing, even when the folder was to be
        // kept: the tag is dropped so that nobody goes on to use it.
        if (!iFiled || iEnd != 0) {
            giFoldersCreated--;
            giFoldersCreateFailed++;
            if (iCreateMode) NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NOT KEPT", NUV_UPL_STORE_APPEND);
            *ptFolder = NULLTAG;
            // The code of the filing, when there is one, is the cause and stays; iEnd is used only
            // if nothing failed before it.
            if (iResult == 0) iResult = iEnd;
        }
    }
    if (iCreateMode) NUV_UPL_write_line();
    // The run ends only here, after the row is written, so the output still shows the folder that
    // the message is about.
    if (szDisplayNameMsg[0] != '\0') {
        NUV_STR_format(gszMsg, "%s", szDisplayNameMsg);
        write_msg();
        logout_and_exit();
    }
    return iResult;
}

/* The folder type of the line's folders: the FolderType value, else FOLDER TYPE, else "Folder". */
static void fl_line_folder_type(char (&szType)[NUV_FL_NAME_SIZE])
{
    const char *pszLineType = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderType);
    NUV_STR_copy(szType, pszLineType != NULL ? pszLineType : (giFolderType ? gpszFolderType : "Folder"));
}

// Walks the path below the top folder, one NUV_UPL_find_folder call per level that is not cached,
// and gives the last level's folder. All levels share the line's one folder type. If the split
// yields no names the loop does not run: the result is 0 with NULLTAG.
int NUV_UPL_process_folder_path(const char *pszPath, tag_t *ptFolder)
{
    NUV_TRACE_SCOPE("NUV_UPL_process_folder_path");
    char szType[NUV_FL_NAME_SIZE];
    fl_line_folder_type(szType);

    // The top folder is looked up once and then kept in gfmFolderMemory for the lines that follow.
    // If the line that made it is undone, the memory goes back to NULLTAG and the next line
    // resolves it again.
    if (gfmFolderMemory.gtPathTopFolder == NULLTAG) {
        const int iSavedNewstuff = glPutInNewstuff;
        // Forced on so that fl_link_folder puts the top folder, which has no parent, where the
        // user can reach it. The configured value is put back straight after the call, before any
        // return.
        glPutInNewstuff = 1;
        const int iStatus = NUV_UPL_find_folder(gpszTopFolder, NULLTAG, &gfmFolderMemory.gtPathTopFolder,
                                                gpszTopFolderDesc, gpszTopFolderType);
        glPutInNewstuff = iSavedNewstuff;
        /* a value refused on the new top folder fails the line alone: the next line makes it again */
        if (iStatus != 0 && giLineRefused) return iStatus;
        // Without the top folder there is no parent for any path, so the whole run ends and not
        // just this line.
        if (iStatus != 0) {
            NUV_STR_format(gszMsg, "FATAL ERROR: Could not find/create the Top Folder [%s]!\n",
                           NUV_UPL_FL_text(gpszTopFolder));
            write_msg();
            logout_and_exit();
        }
    }
    std::vector<std::string> vNames;
    char szError[NUV_UPL_MSG_SIZE] = "";
    if (NUV_UPL_FL_split_path(NUV_UPL_FL_text(pszPath), 1, vNames, szError, sizeof(szError)) != 0) {
        // a name that is empty (A//B, A/ /B: the folders after it would be silently left out), too
        // long, or a path deeper than the level cache: refused as a whole; where the walk makes
        // folders the line is undone, the top folder it made with it
        if (geFolderMode == NUV_FL_MODE_FIND_ONLY)
            NUV_UPL_store_error(szError);
        else
            NUV_UPL_store_refusal(szError);
        return -1;
    }
    tag_t tParent = gfmFolderMemory.gtPathTopFolder;
    tag_t tFolder = NULLTAG;
    for (size_t iLevel = 0; iLevel < vNames.size(); iLevel++) {
        const char *pszName = vNames[iLevel].c_str();
        NUV_UPL_FL_path_level_t *pCache = &gfmFolderMemory.gaPathCache[iLevel];
        // Input sorted by path gains most here. After A/B/C the path A/B/D takes A and B from the
        // cache and only D is searched or made.
        if (strcmp(pszName, pCache->szFolderName) == 0 && strcmp(szType, pCache->szFolderType) == 0) {
            tFolder = pCache->tFolder;
        } else {
            /* the description whole: one longer than a folder takes refuses the line as the folder
               is made, never cut */
            const char *pszLineDesc = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderDesc);
            // Only the last folder of the path gets the line's description; those above it get the
            // default. With A/B and a FolderDesc column, A takes DEFAULT FOLDER DESCRIPTION and B
            // the column's value, or an empty text if the column is empty.
            const int iLast = iLevel + 1 == vNames.size();
            const char *pszDesc = folder_pos.FolderDesc > 0 && iLast ? NUV_UPL_FL_text(pszLineDesc)
                                                                      : NUV_UPL_FL_text(gpszDefaultFolderDesc);
            // Stores one ".." per depth ahead of the name to show the nesting in the row: the
            // first level gets one, the third gets three.
            if (geFolderMode == NUV_FL_MODE_CREATE)
                for (size_t d = 0; d <= iLevel; d++)
                    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "..", NUV_UPL_STORE_ADD);
            const int iStatus = NUV_UPL_find_folder(pszName, tParent, &tFolder, pszDesc, szType);
            // Leaves before the cache is written, so a folder that could not be found or made is
            // not remembered for the next line.
            if (iStatus != 0) {
                NUV_STR_format(gszMsg, "ERROR: Could not find/create the Folder [%s]!\n", pszName);
                record_msg();
                return iStatus;
            }
            NUV_STR_copy(pCache->szFolderName, pszName);
            NUV_STR_copy(pCache->szFolderType, szType);
            pCache->tFolder = tFolder;
            // The next slot belongs to the old path and must not match under a new parent.
            // Example: after A/B/C comes A/X/C. A is a hit, X replaces B, and the clearing makes C
            // a miss; otherwise the C below B would be taken for the C below X.
            gfmFolderMemory.gaPathCache[iLevel + 1].szFolderName[0] = '\0';
            gfmFolderMemory.gaPathCache[iLevel + 1].szFolderType[0] = '\0';
        }
        tParent = tFolder;
    }
    *ptFolder = tFolder;
    return 0;
}

/* The folder of the previous NUV_UPL_folder_insert call and its name (a heap copy). */
static char *gpszInsertFolderName = NULL;
// Belongs to gpszInsertFolderName and is meaningful for a later call only while that name is set.
// Change the two together, through fl_forget_insert_folder.
static tag_t gtInsertFolder = NULLTAG;

static void fl_forget_insert_folder(void)
{
    // The callers count on the name being NULL afterwards: NUV_UPL_folder_insert tests for NULL to
    // know that it has to resolve the folder again.
    NUV_FREE(gpszInsertFolderName);
    gtInsertFolder = NULLTAG;
}

// Puts an object into the folder named, resolving the folder only when the name differs from the
// previous call's. It returns 0 also when the object was there already, and a code other than 0
// when the folder or the insert failed.
int NUV_UPL_folder_insert(const char *pszFolderName, tag_t tObject, const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_UPL_folder_insert");
    const char *pszName = NUV_UPL_FL_text(pszFolderName);
    NUV_TRACE("Folder = [%s], text = [%s]\n", pszName, NUV_UPL_FL_text(pszText));
    if (gpszInsertFolderName == NULL || strcmp(pszName, gpszInsertFolderName) != 0) {
        tag_t tFolder = NULLTAG;
        int iStatus = 0;
        // With "/" as separator "A/B" is a path below the top folder. A plain "A" has no parent
        // and is looked for in the workspace, or made there, without the top folder playing a
        // part.
        if (!NUV_UPL_FL_is_empty(gpszFolderSep) && strstr(pszName, gpszFolderSep) != NULL) {
            iStatus = NUV_UPL_process_folder_path(pszName, &tFolder);
        } else {
            char szType[NUV_FL_NAME_SIZE];
            char szDesc[NUV_FL_DESC_SIZE];
            fl_line_folder_type(szType);
            NUV_STR_format(szDesc, "%s",
                           folder_pos.FolderDesc > 0 ? NUV_UPL_FL_text(NUV_UPL_FLD_return_value_ptr(folder_pos.FolderDesc))
                                                     : NUV_UPL_FL_text(gpszDefaultFolderDesc));
            iStatus = NUV_UPL_find_folder(pszName, NULLTAG, &tFolder, szDesc, szType);
        }
        /* A folder that was not found is not kept: the next call with this name looks again. */
        fl_forget_insert_folder();
        if (iStatus != 0) return iStatus;
        gtInsertFolder = tFolder;
    }
    // The 1 allows the fallback: an object that cannot be inserted goes to Newstuff if PUT FAILS
    // IN NEWSTUFF is on. It still counts as a failed insert here.
    int iResult = NUV_UPL_folder_insert_object(gtInsertFolder, tObject, 1);
    if (iResult > 0) {
        giItemsInsertFailed++;
    } else {
        /* already in the folder counts as inserted */
        giItemsInserted++;
        iResult = 0;
    }
    // The 8 extra characters leave room for the "-> " in front of the name.
    char szNote[NUV_FL_NAME_SIZE + 8];
    NUV_STR_format(szNote, "-> %s", pszName);
    // In the folder modes the target is the line's result and fills the status column. In any
    // other mode that column is not this module's to replace, so the target is appended to the
    // notes.
    if (gpszMode != NULL && strstr(gpszMode, "FOLDER") != NULL)
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, szNote, NUV_UPL_STORE_NEW);
    else
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
    // Kept even when the insert failed, since the folder itself was resolved and the next object
    // may well go in. The copy is needed because the caller's text may change with the next line.
    if (gpszInsertFolderName == NULL) gpszInsertFolderName = NUV_STR_dup(pszName);
    return iResult;
}

// Handles one FOLDER_INSERT line: checks the ID, finds the item, then hands it to add_to_folder,
// which leaves the choice of folder to the engine. The ID column must exist; create_folders ends
// the run without it.
static int fl_folder_insert_line(void)
{
    NUV_UPL_item_data_t idItemLine;
    memset(&idItemLine, 0, sizeof(idItemLine));
    const char *pszID = gaszFields[item_pos.ID];
    // A placeholder until the item is found and its real type replaces it further down. Rows of
    // items that do not exist keep the dashes.
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "----", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszID, NUV_UPL_STORE_NEW);
    // An ID exactly as long as the buffer is refused too, because the closing zero needs the last
    // character.
    if (strlen(pszID) >= sizeof(idItemLine.ItemID)) {
        // a cut id would name another item
        NUV_UPL_store_error_fmt("Item ID '%.40s...' is longer than %d characters!", pszID,
                                (int)sizeof(idItemLine.ItemID) - 1);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "INSERT Failed", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
        return -1;
    }
    NUV_STR_copy(idItemLine.ItemID, pszID);
    int iStatus = NUV_RSRCH_find_item(idItemLine.ItemID, &idItemLine.ItemTag);
    if (iStatus != 0) {
        giItemsNotFound++;
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "NUV_RSRCH_find_item failed!");
        return iStatus;
    }
    // The search can succeed and still find nothing, so the tag has to be tested apart from the
    // status. Both cases count as an item not found.
    if (idItemLine.ItemTag == NULLTAG) {
        NUV_UPL_store_error_fmt("Item '%s' does not exist!", idItemLine.ItemID);
        giItemsNotFound++;
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "ITEM NOT FOUND", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
        return -1;
    }
    char *pszType = NULL;
    if (DSK_ask_object_type2(idItemLine.ItemTag, &pszType) == 0 && pszType != NULL)
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
    NUV_FREE(pszType);
    iStatus = add_to_folder(&idItemLine);
    if (iStatus != 0) NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "INSERT Failed", NUV_UPL_STORE_NEW);
    NUV_UPL_write_line();
    return iStatus;
}

/* The FOLDER_CREATE line's path (empty without a Folder column). */
static const char *fl_create_path(void)
{
    return fld_pos.Folder > 0 ? gaszFields[fld_pos.Folder] : "";
}

// Writes a heading row with the path, then lets the walk write a row per level it resolves, and
// adds a failure row at the end if the walk did not succeed. Levels taken from the cache give no
// row.
static int fl_folder_create_line(void)
{
    const char *pszPath = fl_create_path();
    // The column widths are shared by all output, so they are saved here, widened for the heading
    // alone and put back before the walk writes its level rows.
    int aiSaved[3] = {gaiOutputColSize[0], gaiOutputColSize[1], gaiOutputColSize[2]};
    tag_t tFolder = NULLTAG;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszPath, NUV_UPL_STORE_NEW);
    gaiOutputColSize[0] = 45;
    gaiOutputColSize[1] = gaiOutputColSize[2] = 5;
    NUV_UPL_write_line();
    gaiOutputColSize[0] = aiSaved[0];
    gaiOutputColSize[1] = aiSaved[1];
    gaiOutputColSize[2] = aiSaved[2];
    /* a path refused before any level is made fails the line's folder creation, counted */
    NUV_UPL_step_begin(pszPath, "", "", &giFoldersCreateFailed);
    NUV_UPL_step_notes("FOLDER CREATE Failed");
    const int iStatus = NUV_UPL_process_folder_path(pszPath, &tFolder);
    NUV_UPL_step_end();
    if (iStatus != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "FOLDER CREATE Failed", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
    }
    return iStatus;
}

// Only reports: no folder is searched or made here, and the reason comes from the caller. The type
// is resolved as the walk would do it, so the row shows the type the folders would have had.
void NUV_UPL_FL_create_line_follows(const char *pszError)
{
    /* the failure row of the line's path (a heading row that tells nothing would not stand) */
    char szType[NUV_FL_NAME_SIZE];
    fl_line_folder_type(szType);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, fl_create_path(), NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "FOLDER CREATE Failed", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error(pszError);
    NUV_UPL_write_line();
}

int NUV_UPL_FL_create_line_path(NUV_UPL_FL_line_path_t *pPath)
{
    char szError[NUV_UPL_MSG_SIZE];
    char szType[NUV_FL_NAME_SIZE];
    // Split with the same call as in NUV_UPL_process_folder_path, so the names given here are the
    // ones the walk will use. A path that is refused and one without names both give -1, and the
    // remaining members of pPath are then not set.
    if (NUV_UPL_FL_split_path(fl_create_path(), 1, pPath->vNames, szError, sizeof(szError)) != 0 ||
        pPath->vNames.empty())
        return -1;
    fl_line_folder_type(szType);
    pPath->sType = szType;
    pPath->sTopName = NUV_UPL_FL_text(gpszTopFolder);
    pPath->sTopType = NUV_UPL_FL_text(gpszTopFolderType);
    pPath->iByPath = 1;
    return 0;
}

// Looks without making: the answer is 1 when a folder was reached for the levels asked, else 0.
// Asking for more levels than the path has checks just those it has, and asking for none gives 0.
int NUV_UPL_FL_create_path_stands(const NUV_UPL_FL_line_path_t *pPath, size_t iLevels)
{
    tag_t tParent = gfmFolderMemory.gtPathTopFolder;
    // A top folder found here stays in the local variable. gtPathTopFolder is not set, so the real
    // walk still resolves the top folder with its own handling.
    if (tParent == NULLTAG && !NUV_UPL_FL_is_empty(gpszTopFolder))
        fl_search_workspace(gpszTopFolder, gpszTopFolderType, &tParent);
    const char *pszType = pPath->sType.c_str();
    // A level that is missing sets tParent to NULLTAG, which ends the loop: nothing can stand
    // below a folder that does not exist.
    for (size_t i = 0; i < iLevels && i < pPath->vNames.size() && tParent != NULLTAG; i++) {
        const char *pszName = pPath->vNames[i].c_str();
        const NUV_UPL_FL_path_level_t *pCache = &gfmFolderMemory.gaPathCache[i];
        tag_t tFolder = NULLTAG;
        if (strcmp(pszName, pCache->szFolderName) == 0 && strcmp(pszType, pCache->szFolderType) == 0) {
            tFolder = pCache->tFolder;
        } else {
            int iCount = 0;
            tag_t *ptFolders = NULL;
            NUV_UPL_search_folder_parent(pszName, tParent, &iCount, &ptFolders, pszType);
            if (iCount > 0) tFolder = ptFolders[0];
            NUV_FREE(ptFolders);
        }
        tParent = tFolder;
    }
    return tParent != NULLTAG && iLevels > 0;
}

// Serves the INSERT and CREATE modes only; create_folders sends the FOLDERS mode straight to the
// engine and never gets here with it.
int create_folders2(void)
{
    NUV_TRACE_SCOPE("create_folders2");
    return geFolderMode == NUV_FL_MODE_INSERT ? fl_folder_insert_line() : fl_folder_create_line();
}

/* ---- folder contents (workflow) -------------------------------------------------------------- */

int NUV_UPL_FL_get_folder_contents(int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_FL_get_folder_contents");
    *piCount = 0;
    *pptObjects = NULL;
    const char *pszPath = NUV_UPL_FLD_return_value_ptr(folder_pos.FolderContents);
    // A line without a contents folder is no error. Count and list were cleared above, so the
    // caller sees an empty result.
    if (pszPath == NULL) return retcode;
    const int iSavedMode = geFolderMode;
    tag_t tFolder = NULLTAG;
    // Without this the walk would make the folders of a path that is missing. The mode is global,
    // so it is put back directly after the call, before the result is looked at.
    geFolderMode = NUV_FL_MODE_FIND_ONLY;
    NUV_UPL_process_folder_path(pszPath, &tFolder);
    geFolderMode = iSavedMode;
    // The walk's return value is not used; the tag alone tells whether the folder was found. This
    // is the case that sets retcode to -1.
    if (tFolder == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "CONTENTS FOLDER NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_error_fmt("The Contents Folder '%s' was not found!", pszPath);
        retcode = -1;
        return retcode;
    }
    NUV_HDK_CALL(ENT_refresh(tFolder, false));
    int iCount = 0;
    tag_t *ptObjects = NULL;
    NUV_HDK_CALL(DIR_ask_references(tFolder, 0, &iCount, &ptObjects));
    // An empty folder is reported in the status column but is no failure: retcode is left as the
    // kit calls set it.
    if (iCount == 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "EMPTY CONTENTS FOLDER", NUV_UPL_STORE_APPEND);
    } else {
        // The list is passed on to the caller and not freed here, so from now on it is the
        // caller's.
        NUV_STR_format(gszMsg, "CONTENTS FOLDER FOUND (%d)", iCount);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
    }
    *piCount = iCount;
    *pptObjects = ptObjects;
    return retcode;
}

/* ---- module record callbacks ----------------------------------------------------------------- */

void check_args_folders(void)
{
    NUV_TRACE_SCOPE("check_args_folders");
    // The value replaces whatever the option holds at this time. The old text is freed first
    // because these globals own their strings.
    const char *pszTop = HDK_ask_cli_argument("-tf=");
    if (pszTop != NULL) {
        NUV_FREE(gpszTopFolder);
        gpszTopFolder = NUV_STR_dup(pszTop);
        NUV_UPL_write_cfg_option("CLA", "Top Folder", gpszTopFolder);
    }
    const char *pszSep = HDK_ask_cli_argument("-fs=");
    if (pszSep != NULL) {
        NUV_FREE(gpszFolderSep);
        gpszFolderSep = NUV_STR_dup(pszSep);
        NUV_UPL_write_cfg_option("CLA", "Folder Separator", gpszFolderSep);
        // An empty value is refused as well: "-fs=" with nothing after it has length 0.
        // read_cfg_folders makes the same check for the configuration file, so both ways in keep
        // the rule.
        if (strlen(gpszFolderSep) != 1) {
            // paths are cut at one character; a longer separator would split names silently wrong
            NUV_STR_format(gszMsg, "\n** ERROR: The folder separator '%s' must be one character!  **\n\n",
                           gpszFolderSep);
            write_msg();
            logout_and_exit();
        }
    }
}

void folders_read_preferences(void)
{
    NUV_TRACE_SCOPE("folders_read_preferences");
}

// Prints the valid texts under an option, the default first. The list of two is printed in reverse
// because its default is the second entry; fl_choice follows the same rule, so a new table has to
// fit it in both places.
static void fl_settings_choices(const char *const *ppszChoices, int iCount)
{
    if (iCount == 3)
        NUV_STR_format(gszMsg, "= %s (default) | %s | %s", ppszChoices[0], ppszChoices[1], ppszChoices[2]);
    else if (iCount == 4)
        NUV_STR_format(gszMsg, "= %s (default) | %s | %s | %s", ppszChoices[0], ppszChoices[1], ppszChoices[2],
                       ppszChoices[3]);
    else
        NUV_STR_format(gszMsg, "= %s (default) | %s", ppszChoices[1], ppszChoices[0]);
    // Copied so that the writer is not handed the shared gszMsg buffer, which other output
    // functions fill as well.
    char szLine[NUV_UPL_MSG_SIZE];
    NUV_STR_format(szLine, "%s", gszMsg);
    NUV_UPL_write_cfg_option("", "", szLine);
}

static const char *fl_on_off(int iValue)
{
    // Anything but 0 shows as ON, -1 included, so the two top folder switches must be resolved
    // before they are passed in.
    return iValue != 0 ? "ON" : "OFF";
}

void record_settings_folders(void)
{
    NUV_STR_format(gszMsg, "  << FOLDER Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "TOP FOLDER", gpszTopFolder);
    NUV_UPL_write_cfg_option("", "FOLDER SEPARATOR", gpszFolderSep);
    NUV_UPL_write_cfg_option("", "PUT FAILS IN NEWSTUFF", fl_on_off(glPutInNewstuff));
    NUV_UPL_write_cfg_option("", "FOLDER TYPE", gpszFolderType);
    NUV_UPL_write_cfg_option("", "TOP FOLDER TYPE", gpszTopFolderType);
    NUV_UPL_write_cfg_option("", "New in 'folders' mode in 13.0.0...", "");
    NUV_UPL_write_cfg_option("", "FOLDER CREATE", fl_on_off(giFolderCreate));
    NUV_UPL_write_cfg_option("", "FOLDER UPDATE", fl_on_off(giFolderUpdate));
    // the top-folder switches as they act: their own value, else the folder switch's
    NUV_UPL_write_cfg_option("", "TOP FOLDER CREATE", fl_on_off(NUV_UPL_FL_top_folder_create()));
    NUV_UPL_write_cfg_option("", "TOP FOLDER UPDATE", fl_on_off(NUV_UPL_FL_top_folder_update()));
    NUV_UPL_write_cfg_option("", "TOP FOLDER FOR LOGIN USER ONLY", fl_on_off(giTopFolderForLoginUserOnly));
    NUV_UPL_write_cfg_option("", "MULTIPLE FOLDERS OPTION", gpszMultipleFoldersOption);
    fl_settings_choices(gapszMultiChoices, 3);
    NUV_UPL_write_cfg_option("", "MULTIPLE TOP FOLDERS OPTION", gpszMultipleTopFoldersOption);
    fl_settings_choices(gapszMultiChoices, 3);
    NUV_UPL_write_cfg_option("", "TOP FOLDER OWNER", gpszTopFolderOwner);
    NUV_UPL_write_cfg_option("", "TOP FOLDER GROUP", gpszTopFolderGroup);
    NUV_UPL_write_cfg_option("", "TOP FOLDER SUB FOLDER OPTION", gpszTopFolderSubFolderOption);
    fl_settings_choices(gapszSubChoices, 4);
    NUV_UPL_write_cfg_option("", "FOLDER PATH SUB FOLDER OPTION", gpszParentSubFolderOption);
    fl_settings_choices(gapszSubChoices, 4);
    NUV_UPL_write_cfg_option("", "FOLDER PATH UPDATE OPTION", gpszFolderPathUpdateOption);
    fl_settings_choices(gapszPathUpdateChoices, 2);
    NUV_UPL_write_cfg_option("", "FOLDER PATH CHECK FOLDER TYPE", fl_on_off(giFolderPathCheckFolderType));
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

// Shows a short text on the screen, writes a fuller one through write_msg and ends the run. The
// checks that call it do not handle a return.
static void fl_header_error(const char *pszKind, const char *pszScreen, const char *pszLog)
{
    printf("\n%s\n\n", pszKind);
    printf("%s", pszScreen);
    NUV_STR_format(gszMsg, "%s", pszLog);
    write_msg();
    logout_and_exit();
}

void check_fields_folders(void)
{
    NUV_TRACE_SCOPE("check_fields_folders");
    giBypassRequired = 1;
    NUV_STR_append(gszBypassReasons, "Folder Load requires bypass.");
    // A position of 0 means the header has no such column. One source is enough: the FolderPath
    // column, the Folder column or the FOLDER NAME option.
    if (folder_pos.FolderPath == 0 && fld_pos.Folder == 0 && !giFolderName)
        fl_header_error("HEADER ERROR", "No Folder or Folder Path field defined\n",
                        "\nThe input file must include a 'Folder' or 'FolderPath' field or set in CFG!\n\n");
    // Only FOLDER_CREATE insists on a top folder, as every path of that mode starts below it. The
    // name has no default, so it must be configured; the type starts as "Folder" and fails here
    // only if it was set to an empty text.
    if (gpszMode != NULL && strcmp(gpszMode, "FOLDER_CREATE") == 0) {
        if (NUV_UPL_FL_is_empty(gpszTopFolder))
            fl_header_error("CONFIG ERROR", "A TOP FOLDER name must be specified\n",
                            "\nThe config file must include TOP FOLDER!\n\n");
        if (NUV_UPL_FL_is_empty(gpszTopFolderType))
            fl_header_error("CONFIG ERROR", "A TOP FOLDER Type must be specified\n",
                            "\nThe config file must include TOP FOLDER TYPE!\n\n");
    }
    if (folder_pos.FolderType == 0 && !giFolderType)
        fl_header_error("CONFIG ERROR", "No Folder Type defined\n",
                        "\nThe input file must include a 'FolderType' field or set in CFG!\n\n");
}

// Returns 1 when the option is one of this module's and 0 when it is not. The comparison is exact,
// upper and lower case included.
int read_cfg_folders(const char *option, const char *value, const char *tag)
{
    for (int i = 0; i < giNumFolderOptions; i++) {
        const fl_option_t *po = &gaFolderOptions[i];
        if (strcmp(option, po->pszKeyword) != 0) continue;
        if (po->eKind == FL_TEXT) {
            NUV_FREE(*po->ppszText);
            *po->ppszText = NUV_STR_dup(value);
        } else {
            NUV_UPL_is_on_value(value, po->piSwitch);
        }
        NUV_UPL_write_cfg_option(tag, option, value);
        giGotFolderConfigOptions = 1;
        // Special cases are recognised by the global they fill and not by their place in the
        // table, so rows can be moved freely.
        if (po->ppszText == &gpszFolderName) giFolderName = 1;
        if (po->ppszText == &gpszFolderType || po->ppszText == &gpszTopFolderType) {
            // A wrong type name ends the run while the configuration is being read, before any
            // line is uploaded.
            if (NUV_UPL_is_not_valid_type(value, "Folder", option)) logout_and_exit();
        }
        if (po->ppszText == &gpszFolderSep && strlen(value) != 1) {
            NUV_STR_format(gszMsg, "\n** ERROR: The folder separator '%s' must be one character!  **\n\n", value);
            write_msg();
            logout_and_exit();
        }
        return 1;
    }
    return 0;
}

// Maps header names to positions. The iTopField mark also collects the column in
// gpiTopFolderFields, so a new column about the top folder needs a 1 there.
static const struct {
    const char *pszName;
    int *piPos;
    int iTopField;
} gaFolderFields[] = {
    {"FolderPath", &folder_pos.FolderPath, 0},         {"FolderDesc", &folder_pos.FolderDesc, 0},
    {"FolderType", &folder_pos.FolderType, 0},         {"FolderContents", &folder_pos.FolderContents, 0},
    {"FolderOwner", &folder_pos.FolderOwner, 0},       {"FolderGroup", &folder_pos.FolderGroup, 0},
    {"TopFolderOwner", &folder_pos.TopFolderOwner, 1}, {"TopFolderGroup", &folder_pos.TopFolderGroup, 1},
    {"TopFolderName", &folder_pos.TopFolderName, 1},   {"TopFolderType", &folder_pos.TopFolderType, 1},
    {"TopFolderDesc", &folder_pos.TopFolderDesc, 1},
};

void process_fld_folders(const char *field, int position, int *used)
{
    for (size_t i = 0; i < sizeof(gaFolderFields) / sizeof(gaFolderFields[0]); i++) {
        if (strcmp(field, gaFolderFields[i].pszName) != 0) continue;
        *gaFolderFields[i].piPos = position;
        *used = 1;
        if (gaFolderFields[i].iTopField) {
            // The new block goes into pi first. If the allocation fails, the old array and its
            // count stay valid and only this column is missing from the list; its position has
            // already been set above.
            int *pi = (int *)NUV_HEAP_realloc(gpiTopFolderFields, sizeof(int) * (size_t)(giTopFolderFieldsCount + 1));
            if (pi != NULL) {
                pi[giTopFolderFieldsCount++] = position;
                gpiTopFolderFields = pi;
            }
        }
        return;
    }
}

void print_summary_folders(void)
{
    NUV_TRACE_SCOPE("print_summary_folders");
}

// Turns an option text into its number; an unknown text is reported and counted, the number keeps
// its value.
static void fl_choice(const char *pszValue, const char *pszKeyword, const char *const *ppszChoices, int iCount,
                      int *piNumber)
{
    // The index of the matching text becomes the number, so the same word can differ by table:
    // "ALL" gives 2 in gapszMultiChoices and 1 in gapszPathUpdateChoices. The match is exact.
    for (int i = 0; i < iCount; i++) {
        if (pszValue != NULL && strcmp(pszValue, ppszChoices[i]) == 0) {
            *piNumber = i;
            return;
        }
    }
    NUV_STR_format(gszMsg, "\n** ERROR: Invalid option value '%s' for option '%s'!\n", NUV_UPL_FL_text(pszValue),
                   pszKeyword);
    write_msg();
    if (iCount == 3)
        NUV_STR_format(gszMsg, "          Valid options are: %s (default) | %s | %s\n", ppszChoices[0], ppszChoices[1],
                       ppszChoices[2]);
    else if (iCount == 4)
        NUV_STR_format(gszMsg, "          Valid options are: %s (default) | %s | %s | %s\n", ppszChoices[0],
                       ppszChoices[1], ppszChoices[2], ppszChoices[3]);
    else
        NUV_STR_format(gszMsg, "          Valid options are: %s (default) | %s\n", ppszChoices[1], ppszChoices[0]);
    write_msg();
    // Counted and not fatal at this point, so one run reports each wrong option and not just the
    // first.
    giSetModuleDefaultsErrors++;
}

void set_defaults_folders(void)
{
    NUV_TRACE_SCOPE("set_defaults_folders");
    // Taken from the text and not from the fact that the option was read: FOLDER NAME with an
    // empty value set the flag to 1 in read_cfg_folders and is put back to 0 here.
    giFolderName = !NUV_UPL_FL_is_empty(gpszFolderName);
    giFolderType = !NUV_UPL_FL_is_empty(gpszFolderType);
    geFolderMode = NUV_FL_MODE_INSERT;
    const char *pszMode = gpszMode != NULL ? gpszMode : "";
    int iName = 0, iStatus = 0;
    if (strcmp(pszMode, "FOLDER_CREATE") == 0) {
        geFolderMode = NUV_FL_MODE_CREATE;
        iName = 25;
        iStatus = 15;
    } else if (strcmp(pszMode, "FOLDER_INSERT") == 0) {
        geFolderMode = NUV_FL_MODE_INSERT;
        iName = 20;
        iStatus = 45;
    } else if (strcmp(pszMode, "FOLDERS") == 0) {
        geFolderMode = NUV_FL_MODE_FOLDERS;
        iName = 30;
        iStatus = 25;
    }
    // iName is still 0 for any other upload mode. Those keep their own column widths and geMode,
    // with geFolderMode left at INSERT.
    if (iName > 0) {
        gaiOutputColSize[1] = iName;
        gaiOutputColSize[2] = iStatus;
        geMode = NUV_MODE_MODULE;
    }
    fl_choice(gpszMultipleTopFoldersOption, "MULTIPLE TOP FOLDERS OPTION", gapszMultiChoices, 3,
              &giMultipleTopFoldersOption);
    fl_choice(gpszMultipleFoldersOption, "MULTIPLE FOLDERS OPTION", gapszMultiChoices, 3, &giMultipleFoldersOption);
    fl_choice(gpszTopFolderSubFolderOption, "TOP FOLDER SUB FOLDER OPTION", gapszSubChoices, 4,
              &giTopFolderSubFolderOption);
    fl_choice(gpszParentSubFolderOption, "FOLDER PATH SUB FOLDER OPTION", gapszSubChoices, 4, &giParentSubFolderOption);
    fl_choice(gpszFolderPathUpdateOption, "FOLDER PATH UPDATE OPTION", gapszPathUpdateChoices, 2,
              &giFolderPathUpdateOption);
}

// Stores a heap copy even for a literal, because the option readers later free the old value.
// pszValue must not point into the text being replaced, since that is freed first.
static void fl_set_text(char **ppsz, const char *pszValue)
{
    NUV_FREE(*ppsz);
    *ppsz = pszValue != NULL ? NUV_STR_dup(pszValue) : NULL;
}

// A line that is undone takes back the folders it made: the path levels, the top folder and the
// walk's memory found before it are put back, and the insert folder is looked up again.
static void fl_line_undone(void)
{
    // The tag may belong to a folder that was rolled back with the line. Dropping name and tag
    // makes the next NUV_UPL_folder_insert resolve the folder again, even for the same name.
    fl_forget_insert_folder();
}

// Puts the module back to its defaults: options, positions, walk memory, insert folder and
// counters. It has to run before options and header are read, as it would wipe what they set.
void init_folders(void)
{
    NUV_UPL_line_memory(&gfmFolderMemory, sizeof(gfmFolderMemory));
    NUV_UPL_line_memory_hooks(NULL, fl_line_undone, NULL);
    NUV_UPL_FL_line_memory();
    memset(&folder_pos, 0, sizeof(folder_pos));
    NUV_FREE(gpiTopFolderFields);
    giTopFolderFieldsCount = 0;
    // Texts without a default are set to NULL, and the checks later treat that as not configured.
    // The others get the words that fl_choice and the type search expect.
    fl_set_text(&gpszFolderName, NULL);
    giFolderName = 0;
    fl_set_text(&gpszFolderSep, "/");
    fl_set_text(&gpszTopFolder, NULL);
    fl_set_text(&gpszTopFolderDesc, "Top Import Folder");
    fl_set_text(&gpszDefaultFolderDesc, "Data Import Folder");
    glPutInNewstuff = 0;
    glGlobalSearch = 0;
    fl_set_text(&gpszFolderType, "Folder");
    fl_set_text(&gpszTopFolderType, "Folder");
    giGotFolderConfigOptions = 0;
    giFolderCreate = 1;
    giFolderUpdate = 0;
    giTopFolderCreate = -1;
    giTopFolderUpdate = -1;
    giTopFolderForLoginUserOnly = 0;
    fl_set_text(&gpszMultipleFoldersOption, "NONE");
    fl_set_text(&gpszMultipleTopFoldersOption, "NONE");
    giFolderAttachObjects = giFolderAttachNewObjectsOnly = giFolderAttachNewFoldersOnly = 1;
    fl_set_text(&gpszTopFolderOwner, NULL);
    fl_set_text(&gpszTopFolderGroup, NULL);
    fl_set_text(&gpszTopFolderSubFolderOption, "ATTACHED OR EXISTING");
    fl_set_text(&gpszParentSubFolderOption, "ATTACHED OR EXISTING");
    // fl_choice turns this into 1 when set_defaults_folders runs.
    fl_set_text(&gpszFolderPathUpdateOption, "ALL");
    giFolderPathCheckFolderType = 0;
    giMultipleFoldersOption = giMultipleTopFoldersOption = 0;
    giTopFolderSubFolderOption = giParentSubFolderOption = 0;
    geFolderMode = NUV_FL_MODE_INSERT;
    gfmFolderMemory.giCreateFoldersFirstCall = 1;
    gfmFolderMemory.gtPathTopFolder = NULLTAG;
    // Zeroed slots have an empty name and type, so the first path of the run misses at each level
    // and is resolved in full.
    memset(gfmFolderMemory.gaPathCache, 0, sizeof(gfmFolderMemory.gaPathCache));
    gfmFolderMemory.giDisplayNameCheckPending = 1;
    fl_forget_insert_folder();
    NUV_UPL_FL_reset_engine();
    giItemsInserted = giItemsInsertFailed = 0;
    giFoldersCreated = giFoldersCreateFailed = giFoldersCreateErrors = 0;
    giFoldersUpdated = giFoldersUpdateFailed = 0;
    giFoldersAttached = giFoldersAttachFailed = 0;
    giFoldersAlreadyAtt = giAddedToNewstuff = 0;
}

// Called for an input line. It checks that the needed columns or options are there, then sends the
// line to the engine in FOLDERS mode, else to create_folders2.
void create_folders(void)
{
    NUV_TRACE_SCOPE("create_folders");
    giBatchCtrlNoAutoStop = 1;
    if (folder_pos.FolderPath == 0 && fld_pos.Folder == 0 && !giFolderName) {
        NUV_STR_format(gszMsg, "You must supply a Folder Name or Path in the data file or set in CFG!\n");
        write_msg();
        logout_and_exit();
    }
    if (folder_pos.FolderType == 0 && !giFolderType) {
        NUV_STR_format(gszMsg, "You must supply a Folder Type in the data file or set in CFG!\n");
        write_msg();
        logout_and_exit();
    }
    // fl_folder_insert_line reads gaszFields at item_pos.ID without a test of its own, so a
    // missing ID column has to be caught here.
    if (geFolderMode == NUV_FL_MODE_INSERT && item_pos.ID == 0) {
        NUV_STR_format(gszMsg, "You must supply an Item ID in the data file for folder_insert!\n");
        write_msg();
        logout_and_exit();
    }
    // Writes one row ahead of the first line's output, except in FOLDERS mode. The flag is part of
    // gfmFolderMemory, so if the first line is undone the next one counts as the first again.
    if (geFolderMode != NUV_FL_MODE_FOLDERS && gfmFolderMemory.giCreateFoldersFirstCall) NUV_UPL_write_line();
    gfmFolderMemory.giCreateFoldersFirstCall = 0;
    // A count of 0 with NULL means there is no object to attach: only the line's folders are
    // processed. NUV_UPL_FL_add_object_to_folder calls the same engine with one object.
    if (geFolderMode == NUV_FL_MODE_FOLDERS)
        NUV_UPL_FL_process_folders(0, NULL);
    else
        create_folders2();
}

// Each argument is shown with the configuration keyword that sets the same value. The keywords are
// plain texts here, so a change in gaFolderOptions has to be repeated by hand.
void usage_folders(void)
{
    printf("\n");
    printf("       FOLDERS\n");
    printf("       =======\n");
    printf("\n");
    printf("       Used to create folders and insert items into folders.\n");
    printf("\n");
    printf("(folder) -tf=TopFolder      ,  where TopFolder = Name of Top Folder\n");
    printf("            CFG OPTION         %s\n", "TOP FOLDER");
    printf("\n");
    printf("(folder) -fs=FolderSeperator,  where FolderSeperator = char separating\n");
    printf("                               folders, e.g. /FolderA/FolderB, Sep = /\n");
    printf("            CFG OPTION         %s\n", "FOLDER SEPARATOR");
    printf("\n");
}
