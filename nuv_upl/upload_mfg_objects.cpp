// Processes, operations and work areas of a manufacturing line: the type check, the previous line's
// object, find, create or update of item and revision, and the details of manufacturing objects.
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_trace.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_folders.h"
#include "upload_mfg.h"

/* ---- details of manufacturing objects ------------------------------------------------------------- */

// Sets the line's owner and group on obj and saves it; returns the failures (0 or 1).
static int mfg_owner_and_save(tag_t tObject, const char *pszSaveText)
{
    tag_t t = tObject;
    const int iOwner = set_owner(&t, gsdSysData.OwnerFld, gsdSysData.GroupFld);
    if (iOwner > 0) return 1;
    if (iOwner == 0 && NUV_HDK_CALL(ENT_save(tObject)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, pszSaveText, __FILE__, __LINE__);
        return 1;
    }
    return 0;
}

// Lock, owner and save, unlock: the master forms, BOM views and root activity of an object.
static int mfg_owner_of_part(tag_t tObject, const char *pszSaveText)
{
    NUV_HDK_CALL(ENT_refresh(tObject, true));
    const int iFailed = mfg_owner_and_save(tObject, pszSaveText);
    NUV_HDK_CALL(ENT_refresh(tObject, false));
    return iFailed;
}

// The object's class name (heap, NULL when it cannot be read): 0, or 1 with the platform's error
// stored. An object whose class is not known would get none of its class's details, unsaid.
static int mfg_class_name(tag_t tObject, char **ppszClass)
{
    tag_t tClass = NULLTAG;
    *ppszClass = NULL;
    if (NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass)) != 0 || tClass == NULLTAG) {
        NUV_UPL_store_hdk_errors(retcode, "RUX_class_of_instance failed!", __FILE__, __LINE__);
        return 1;
    }
    if (NUV_HDK_CALL(RUX_name_of_class(tClass, ppszClass)) != 0 || *ppszClass == NULL) {
        NUV_UPL_store_hdk_errors(retcode, "RUX_name_of_class failed!", __FILE__, __LINE__);
        return 1;
    }
    return 0;
}

// The owner of the master forms of an item (iItem) or revision; the failures. A listing that fails
// is one: taken for no form, the forms would keep their owner, unsaid.
static int mfg_owner_of_master_forms(tag_t tObject, int iItem)
{
    int iCount = 0, iFailed = 0;
    PART_attachment_t *pAttachments = NULL;
    const int iRc = iItem ? NUV_HDK_CALL(PART_list_all_attachments(tObject, &iCount, &pAttachments))
                          : NUV_HDK_CALL(PART_list_all_rev_attachments(tObject, &iCount, &pAttachments));
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc,
                                 iItem ? "PART_list_all_attachments failed!" : "PART_list_all_rev_attachments failed!",
                                 __FILE__, __LINE__);
        iCount = 0;
        iFailed++;
    }
    for (int i = 0; i < iCount; i++)
        if (pAttachments[i].attach_type == PART_item_master_atth)
            iFailed += mfg_owner_of_part(pAttachments[i].object, "ENT_save on attachment failed!");
    NUV_FREE(pAttachments);
    return iFailed;
}

// The owner of the BOM views of an item (iItem) or the BOM view revisions of a revision; the
// failures, a listing that fails one with its error.
static int mfg_owner_of_views(tag_t tObject, int iItem)
{
    int iCount = 0, iFailed = 0;
    tag_t *ptViews = NULL;
    const int iRc = iItem ? NUV_HDK_CALL(PART_list_bom_views(tObject, &iCount, &ptViews))
                          : NUV_HDK_CALL(PART_rev_list_bom_view_revs(tObject, &iCount, &ptViews));
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc, iItem ? "PART_list_bom_views failed!" : "PART_rev_list_bom_view_revs failed!",
                                 __FILE__, __LINE__);
        iCount = 0;
        iFailed++;
    }
    for (int i = 0; i < iCount; i++) iFailed += mfg_owner_of_part(ptViews[i], "ENT_save on attachment failed!");
    NUV_FREE(ptViews);
    return iFailed;
}

const char *NUV_UPL_mfg_general_code(const char *pszClass)
{
    return NUV_UPL_is_descended_from_class(pszClass, "MEOP")                ? "MEOP"
           : NUV_UPL_is_descended_from_class(pszClass, "MEProcess")         ? "MEPR"
           : NUV_UPL_is_descended_from_class(pszClass, "MEOPRevision")      ? "MEOPREV"
           : NUV_UPL_is_descended_from_class(pszClass, "MEProcessRevision") ? "MEPRREV"
           : NUV_UPL_is_descended_from_class(pszClass, "MEActivity")        ? "ACT"
                                                                            : NULL;
}

int NUV_UPL_mfg_set_details(tag_t tObjectTag, NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_set_details");
    int iFailed = 0;
    char *pszClass = NULL;
    iFailed += mfg_class_name(tObjectTag, &pszClass);
    const char *c = pszClass != NULL ? pszClass : "";
    const int iIsOp = NUV_UPL_is_descended_from_class(c, "MEOP");
    const int iIsProc = NUV_UPL_is_descended_from_class(c, "MEProcess");
    const int iIsOpRev = NUV_UPL_is_descended_from_class(c, "MEOPRevision");
    const int iIsProcRev = NUV_UPL_is_descended_from_class(c, "MEProcessRevision");
    const int iIsAct = NUV_UPL_is_descended_from_class(c, "MEActivity");

    // Master forms (attachment type 0), then the BOM views or BOM view revisions.
    if (iIsOp || iIsProc || iIsOpRev || iIsProcRev) {
        iFailed += mfg_owner_of_master_forms(tObjectTag, iIsOp || iIsProc);
        iFailed += mfg_owner_of_views(tObjectTag, iIsOp || iIsProc);
    }
    // The root activity of an operation revision.
    if (iIsOpRev) {
        tag_t tRoot = NULLTAG;
        if (NUV_HDK_CALL(ENT_ask_value_tag(ppdMfg->tOpRevTag, "root_activity", &tRoot)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "ENT_ask_value_tag for root_activity failed!", __FILE__, __LINE__);
            iFailed++;
        } else if (tRoot != NULLTAG) {
            iFailed += mfg_owner_of_part(tRoot, "ENT_save on BOM attachment failed!");
        }
    }
    // Description.
    int iDescPos = 0;
    if (iIsProc && mfg_pos.ProcDesc != 0 && gaszFields[mfg_pos.ProcDesc][0] != '\0')
        iDescPos = mfg_pos.ProcDesc;
    else if (iIsOp && mfg_pos.OpDesc != 0 && gaszFields[mfg_pos.OpDesc][0] != '\0')
        iDescPos = mfg_pos.OpDesc;
    else if (iIsAct && mfg_pos.ActDesc != 0 && gaszFields[mfg_pos.ActDesc][0] != '\0')
        iDescPos = mfg_pos.ActDesc;
    if (iDescPos != 0) {
        if (NUV_HDK_CALL(ENT_set_value_string(tObjectTag, "object_desc", gaszFields[iDescPos])) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "FACET_set_value_string for object_desc failed!", __FILE__, __LINE__);
            iFailed++;
        } else if (NUV_HDK_CALL(ENT_save(tObjectTag)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "ENT_save failed on setting input object Description!", __FILE__,
                                     __LINE__);
            iFailed++;
        }
    }
    // Activity time.
    double dTime = 0.0;
    if (iIsAct && mfg_pos.ActTime != 0 && gaszFields[mfg_pos.ActTime][0] != '\0') {
        if (NUV_UPL_FLD_number_value(mfg_pos.ActTime, 0.0, &dTime) != 0) {
            iFailed++;
        } else if (NUV_HDK_CALL(ENT_set_value_double(tObjectTag, "time", dTime)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "ENT_set_value_double for time failed on Activity!", __FILE__, __LINE__);
            iFailed++;
        } else if (NUV_HDK_CALL(ENT_save(tObjectTag)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "ENT_save failed on setting Activity Time!", __FILE__, __LINE__);
            iFailed++;
        }
    }
    iFailed += mfg_owner_and_save(tObjectTag, "ENT_save on input object failed!");

    const char *pszCode = NUV_UPL_mfg_general_code(c);
    const int iGeneral = pszCode != NULL ? NUV_UPL_process_general_properties(pszCode, tObjectTag, 0, 1) : 0;
    NUV_FREE(pszClass);
    return iFailed + iGeneral;
}

/* ---- processes, operations and work areas --------------------------------------------------------- */

// What one line remembers of its kind for the next line.
typedef struct mfg_last_s {
    char szID[NUV_MFG_TEXT_SIZE];
    char szRevID[NUV_MFG_TEXT_SIZE];
    tag_t tItem;
    tag_t tRev;
    // The count of the line's object not found (CREATE off), which a repetition of its ids counts
    // again as it fails alike; NULL: found or made. A line that failed otherwise was undone, its
    // memory put back: the lines of an object it was to make follow it by the line driver.
    int *piNotFound;
} mfg_last_t;

// The counters of one summary row pair (item or revision).
typedef struct mfg_counts_s {
    int *piCreated, *piCreateFailed, *piCreateErrors, *piUpdated, *piUpdateFailed, *piNotFound;
} mfg_counts_t;

// The reasons that the trace's leave line gives for the returns of one kind (NULL: a plain line).
typedef struct mfg_leaves_s {
    const char *pszBadType, *pszSameBad, *pszSameGood;
    const char *pszItemLock;      // the lock for the item update
    const char *pszRevUpdateLock; // the lock for the revision update
    const char *pszRevCreateLock; // the lock of a revision just created for a found item
    const char *pszNewItemLock;   // the lock of an item just created
    const char *pszNewRevLock;    // the lock of that item's revision
} mfg_leaves_t;

// The differences between processes, operations and work areas.
typedef struct mfg_kind_s {
    const char *pszFunction;
    const char *pszClass;
    const int *piTypePos, *piNamePos, *piDescPos;
    char *const *ppszDefaultType;
    const int *piCreate, *piUpdate, *piCreateRev, *piUpdateRev;
    const char *pszSameBad;  // status of a repeated line whose last one failed
    const char *pszSameGood; // status of a repeated line whose last one was fine; NULL: no row
    const char *pszFound, *pszUpdated, *pszRevFound, *pszRevLockFailed, *pszRevUpdated, *pszCreated;
    const char *pszItemLockText, *pszRevLockText, *pszNewItemLockText, *pszNewRevLockText;
    const char *pszRevCreateText, *pszCreateText, *pszSaveText;
    int iRevCreateFailedMode;
    int (*pfnCreate)(const char *, const char *, const char *, const char *, const char *, tag_t *);
    int (*pfnCreateRev)(const char *, const char *, tag_t *);
    int iSaveNew;     // the new item is saved before its lock
    int iAddToFolder; // the new item goes to the line's folders
    mfg_counts_t cItem, cRev;
    mfg_leaves_t lv;
    const int *piIDPos, *piRevIDPos; // the key columns: the item id and the revision id
} mfg_kind_t;

// The fields of the line record that one kind works on.
typedef struct mfg_slot_s {
    tag_t *ptItem, *ptRev;
    char *pszID, *pszRevID, *pszType, *pszName;
    const char *pszLeave; // the leave reason a step of the lookup chose
} mfg_slot_t;

// What the get of one kind does with the line's object, decided by lookups that change nothing
// before the get acts on it.
typedef enum mfg_action_e {
    MFG_BAD_TYPE,      // the type column names no type of the kind's class: refused
    MFG_LONG_NAME,     // the name is longer than the record holds: refused
    MFG_SAME,          // the id and revision of the line before: its object again (refused if it failed)
    MFG_NOT_UNIQUE,    // several items share the id: refused
    MFG_SEARCH_FAILED, // the platform failed the item's or the revision's lookup: neither made nor missing
    MFG_NEW,           // no item of the id: made with its first revision, or not found with CREATE off
    MFG_FOUND          // the item found, updated or not; its revision kept, updated, made or not found
} mfg_action_t;

typedef struct mfg_plan_s {
    mfg_action_t eAction;
    const char *pszType;             // the type column's value, else the kind's default
    char szRevID[NUV_MFG_TEXT_SIZE]; // the revision id the get goes on with
    tag_t tItem, tRev;               // found, or those of the line before
    int iWriteItem;                  // the item is made or updated
    int iWriteRev;                   // the revision is made or updated
    int iLookup;                     // the code of the lookup the platform failed (type, item, revision)
    const char *pszLookup;           // its call, for the row's error
    int iRevLookup;                  // that lookup was the revision's
} mfg_plan_t;

// What the process, operation and work area steps carry from one line to the next, put back whole
// with a line that is undone.
typedef struct mfg_memory_s {
    mfg_last_t gLastProcess, gLastOp, gLastWorkArea;
    tag_t tProcessRevMade; // the process revision the run made last (its making made its view)
} mfg_memory_t;
static mfg_memory_t gmmMfgMemory;

int NUV_UPL_mfg_process_rev_made(tag_t tRev)
{
    return tRev != NULLTAG && tRev == gmmMfgMemory.tProcessRevMade;
}

// The items and revisions the current line made (a process, an operation, a work area and their
// revisions): the rows its later steps write of them tell of work that goes back should the line be
// undone.
#define MFG_LINE_MADE_MAX 6
static tag_t s_atLineMade[MFG_LINE_MADE_MAX];
static int s_iLineMade = 0;

void NUV_UPL_mfg_line_made_reset(void)
{
    s_iLineMade = 0;
}

static void mfg_line_made(tag_t tObject)
{
    if (tObject != NULLTAG && s_iLineMade < MFG_LINE_MADE_MAX) s_atLineMade[s_iLineMade++] = tObject;
}

int NUV_UPL_mfg_made_on_line(tag_t tObject)
{
    for (int i = 0; i < s_iLineMade; i++)
        if (tObject != NULLTAG && s_atLineMade[i] == tObject) return 1;
    return 0;
}

void NUV_UPL_mfg_objects_line_memory(void)
{
    NUV_UPL_line_memory(&gmmMfgMemory, sizeof gmmMfgMemory);
}

static const mfg_kind_t gkProcess = {"NUV_UPL_mfg_process_get",
                                     "MEProcess",
                                     &mfg_pos.ProcType,
                                     &mfg_pos.ProcName,
                                     &mfg_pos.ProcDesc,
                                     &gpszMEProcessType,
                                     &giCreateProcesses,
                                     &giUpdateProcesses,
                                     &giCreateProcessRevs,
                                     &giUpdateProcessRevs,
                                     "SAME PROCESS/REV",
                                     "SAME PROCESS/REV",
                                     "PROCESS FOUND",
                                     "PROCESS UPDATED",
                                     "REV FOUND",
                                     "REV UPDATE FAILED",
                                     "REV UPDATED",
                                     "PROCESS CREATED",
                                     "ENT_refresh failed on Process!",
                                     "ENT_refresh failed on Process Revision!",
                                     "ENT_refresh failed on Process!",
                                     "ENT_refresh failed on Process Rev!",
                                     "PLN_create_process failed!",
                                     "PLN_create_process failed!",
                                     "ENT_save_with_extensions on new process tag failed!",
                                     NUV_UPL_STORE_NEW,
                                     PLN_create_process,
                                     PLN_create_processrevision,
                                     1,
                                     1,
                                     {&giProcessesCreated, &giProcessesCreateFailed, &giProcessesCreateErrors,
                                      &giProcessesUpdated, &giProcessesUpdateFailed, &giProcessesNotFound},
                                     {&giProcRevsCreated, &giProcRevsCreateFailed, &giProcRevsCreateErrors,
                                      &giProcRevsUpdated, &giProcRevsUpdateFailed, &giProcRevsNotFound},
                                     {"NUV_UPL_mfg_process_get( Bad Process Type  )",
                                      "NUV_UPL_mfg_process_get( Same Bad Process/Rev )",
                                      "NUV_UPL_mfg_process_get( Same Process/Rev )",
                                      "NUV_UPL_mfg_process_get(ENT_refresh failed on Process)",
                                      "NUV_UPL_mfg_process_get(ENT_refresh failed on Process Revision",
                                      "NUV_UPL_mfg_process_get(ENT_refresh failed on Process Revision",
                                      "NUV_UPL_mfg_process_get(ENT_refresh failed on Process",
                                      "NUV_UPL_mfg_process_get(ENT_refresh failed on Process Rev"},
                                   &mfg_pos.ProcID,
                                   &mfg_pos.ProcRevID};

static const mfg_kind_t gkOperation = {"NUV_UPL_mfg_operation_get",
                                       "MEOP",
                                       &mfg_pos.OpType,
                                       &mfg_pos.OpName,
                                       &mfg_pos.OpDesc,
                                       &gpszMEOpType,
                                       &giCreateOperations,
                                       &giUpdateOperations,
                                       &giCreateOperationRevs,
                                       &giUpdateOperationRevs,
                                       "SAME BAD OP/REV",
                                       NULL,
                                       "OP FOUND",
                                       "OP UPDATED",
                                       "OP REV FOUND",
                                       "OP REV UPDATE Failed",
                                       "OP UPDATED",
                                       "OP CREATED",
                                       "ENT_refresh failed on operation!",
                                       "ENT_refresh failed on Operation Revision!",
                                       "ENT_refresh failed on Operation!",
                                       "ENT_refresh failed on Operation Rev!",
                                       "PLN_create_operationrevision failed!",
                                       "PLN_create_operation failed!",
                                       "ENT_save_with_extensions on new op tag failed!",
                                       NUV_UPL_STORE_APPEND,
                                       PLN_create_operation,
                                       PLN_create_operationrevision,
                                       1,
                                       0,
                                       {&giMEOPsCreated, &giMEOPsCreateFailed, &giMEOPsCreateErrors, &giMEOPsUpdated,
                                        &giMEOPsUpdateFailed, &giMEOPsNotFound},
                                       {&giMEOPRevsCreated, &giMEOPRevsCreateFailed, &giMEOPRevsCreateErrors,
                                        &giMEOPRevsUpdated, &giMEOPRevsUpdateFailed, &giMEOPRevsNotFound},
                                       {"NUV_UPL_mfg_operation_get( Bad Operation Type  )",
                                        "NUV_UPL_mfg_operation_get( Same Bad Op/Rev )",
                                        "NUV_UPL_mfg_operation_get( Same Op/Rev )",
                                        "NUV_UPL_mfg_operation_get(ENT_refresh failed",
                                        "NUV_UPL_mfg_operation_get(ENT_refresh failed",
                                        "NUV_UPL_mfg_operation_get(ENT_refresh failed on Operation Revision",
                                        "NUV_UPL_mfg_operation_get(ENT_refresh failed on Operation",
                                        "NUV_UPL_mfg_operation_get(ENT_refresh failed on Operation Rev"},
                                   &mfg_pos.OpID,
                                   &mfg_pos.OpRevID};

static const mfg_kind_t gkWorkArea = {"NUV_UPL_mfg_workarea_get",
                                      "MEWorkarea",
                                      &mfg_pos.WorkType,
                                      &mfg_pos.WorkName,
                                      &mfg_pos.WorkDesc,
                                      &gpszMEWorkAreaType,
                                      &giCreateWorkAreas,
                                      &giUpdateWorkAreas,
                                      &giCreateWorkAreaRevs,
                                      &giUpdateWorkAreaRevs,
                                      "SAME WORKAREA/REV",
                                      "SAME WORKAREA/REV",
                                      "WORKAREA FOUND",
                                      "WORKAREA UPDATED",
                                      "REV FOUND",
                                      "REV UPDATE FAILED",
                                      "REV UPDATED",
                                      "WORKAREA CREATED",
                                      "ENT_refresh failed on WorkArea!",
                                      "ENT_refresh failed on WorkArea Revision!",
                                      "ENT_refresh failed on WorkArea!",
                                      "ENT_refresh failed on WorkArea Rev!",
                                      "PLN_create_workarea failed!",
                                      "PLN_create_workarea failed!",
                                      NULL,
                                      NUV_UPL_STORE_NEW,
                                      PLN_create_workarea,
                                      PLN_create_workarearevision,
                                      0,
                                      0,
                                      {&giWorkAreasCreated, &giWorkAreasCreateFailed, &giWorkAreasCreateErrors,
                                       &giWorkAreasUpdated, &giWorkAreasUpdateFailed, &giWorkAreasNotFound},
                                      {&giWorkAreaRevsCreated, &giWorkAreaRevsCreateFailed, &giWorkAreaRevsCreateErrors,
                                       &giWorkAreaRevsUpdated, &giWorkAreaRevsUpdateFailed, &giWorkAreaRevsNotFound},
                                      {"NUV_UPL_mfg_workarea_get( Bad WorkArea Type  )",
                                       "NUV_UPL_mfg_workarea_get( Same Bad WorkArea/Rev )",
                                       NULL,
                                       "NUV_UPL_mfg_workarea_get(ENT_refresh failed on WorkArea)",
                                       "NUV_UPL_mfg_workarea_get(ENT_refresh failed on WorkArea Revision",
                                       "NUV_UPL_mfg_workarea_get(ENT_refresh failed on WorkArea Revision",
                                       "NUV_UPL_mfg_workarea_get(ENT_refresh failed on WorkArea",
                                       "NUV_UPL_mfg_workarea_get(ENT_refresh failed on WorkArea Rev"},
                                   &mfg_pos.WorkID,
                                   &mfg_pos.WorkRevID};

static void mfg_status(const char *pszStatus)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
}

// A word of a change the line made: a refused line's row leaves it out.
static void mfg_change(const char *pszStatus)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
}

// Ends the step begun before it, with the scope.
struct mfg_step_end_t {
    mfg_step_end_t() = default;
    ~mfg_step_end_t() { NUV_UPL_step_end(); }
    mfg_step_end_t(const mfg_step_end_t &) = delete;
    mfg_step_end_t &operator=(const mfg_step_end_t &) = delete;
};

// A step of the row whose failure reads the item's found word, then the failure's.
static void mfg_step_after_found(const mfg_kind_t *k, const char *pszFailure, int *piFailures)
{
    char szStatus[NUV_UPL_STEP_TEXT_SIZE];
    NUV_UPL_step_join(szStatus, k->pszFound, pszFailure);
    NUV_UPL_step_begin_row(0, szStatus, piFailures);
}

// A failed lock: the mark, the status, the count, the errors and the row; returns the code.
static int mfg_lock_failed(const char *pszStatus, int *piCount, const char *pszText)
{
    const int iCode = retcode;
    if (pszStatus != NULL) mfg_status(pszStatus);
    (*piCount)++;
    NUV_UPL_store_hdk_errors(iCode, pszText, __FILE__, __LINE__);
    NUV_UPL_write_line();
    return iCode;
}

// A failed create or save: the row is written with its errors, so that they belong to this step.
static int mfg_create_failed(const char *pszStatus, int iMode, int *piCount, const char *pszText)
{
    const int iCode = retcode;
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, iMode);
    (*piCount)++;
    NUV_UPL_store_hdk_errors(iCode, pszText, __FILE__, __LINE__);
    NUV_UPL_write_line();
    return iCode != 0 ? iCode : -1;
}

typedef struct mfg_lookup_s {
    int iCode;           // 0, or the code of the search that failed
    const char *pszCall; // that search's call
    int iRev;            // it was the revision's
} mfg_lookup_t;
static int mfg_find(const char *pszID, const char *pszRevID, tag_t *ptItem, tag_t *ptRev, mfg_lookup_t *pl);

// The ids a line's object of one kind is searched by, as the line's own lookup takes them.
typedef struct mfg_search_again_s {
    const char *pszID, *pszRevID;
    int iItem; // what is judged: the item the id finds, else the revision
} mfg_search_again_t;

static int mfg_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const mfg_search_again_t *psa = (const mfg_search_again_t *)pContext;
    tag_t tItem = NULLTAG, tRev = NULLTAG;
    mfg_lookup_t l;
    mfg_find(psa->pszID, psa->pszRevID, &tItem, &tRev, &l);
    return NUV_UPL_found_one(l.iCode, psa->iItem ? tItem : tRev, piFound, pptFound);
}

// What the line made is what its ids find once its values are set (an MEPR:, MEPRREV:, MEOP: or
// MEOPREV: column may rewrite an id): the item its id finds, when the line made it (iItemMade), then
// the revision the item id and pszRevID find. 0, or 1 with the line refused, its undo taking back
// what it made.
static int mfg_made_found_again(const mfg_kind_t *k, const mfg_slot_t *s, int iItemMade, const char *pszRevID)
{
    mfg_search_again_t sa = {s->pszID, "", 1};
    const NUV_UPL_made_key_t kID = {*k->piIDPos, NULL, "item_id", s->pszID};
    if (iItemMade && NUV_UPL_made_found_again(*s->ptItem, mfg_search_again, &sa, &kID, 1) != 0) return 1;
    sa.pszRevID = pszRevID;
    sa.iItem = 0;
    const NUV_UPL_made_key_t kRevID = {*k->piRevIDPos, NULL, "item_revision_id", pszRevID};
    return NUV_UPL_made_found_again(*s->ptRev, mfg_search_again, &sa, &kRevID, 1);
}

// Notes a revision the line made: a process revision's view, which its making made, is then the run's.
static void mfg_rev_made(const mfg_kind_t *k, tag_t tRev)
{
    if (k == &gkProcess) gmmMfgMemory.tProcessRevMade = tRev;
}

// The revision of a found item: found, updated, missing or created, as the plan writes it or not.
static int mfg_found_item_revision(const mfg_kind_t *k, mfg_slot_t *s, mfg_last_t *pLast, NUV_UPL_mfg_data_t *ppdMfg,
                                   int iWriteRev, int iItemResult)
{
    if (*s->ptRev != NULLTAG && !iWriteRev) {
        mfg_status(k->pszRevFound);
        pLast->piNotFound = NULL;
        NUV_UPL_write_line();
        return iItemResult;
    }
    if (*s->ptRev != NULLTAG) {
        if (NUV_HDK_CALL(ENT_refresh(*s->ptRev, true)) != 0) {
            s->pszLeave = k->lv.pszRevUpdateLock;
            return mfg_lock_failed(k->pszRevLockFailed, k->cRev.piUpdateFailed, k->pszRevLockText);
        }
        // a refused value undoes the item's update with the revision's: the item is only found
        mfg_step_after_found(k, "REV UPDATE FAILED", k->cRev.piUpdateFailed);
        const int iDetails = NUV_UPL_mfg_set_details(*s->ptRev, ppdMfg);
        NUV_UPL_step_end();
        if (iDetails > 0) {
            mfg_status("REV UPDATE FAILED");
            (*k->cRev.piUpdateFailed)++;
        } else {
            mfg_change(k->pszRevUpdated);
            (*k->cRev.piUpdated)++;
        }
        NUV_HDK_CALL(ENT_refresh(*s->ptRev, false));
        pLast->piNotFound = NULL;
        NUV_UPL_write_line();
        return iDetails;
    }
    if (!iWriteRev) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "REV NOT FOUND", NUV_UPL_STORE_NEW);
        (*k->cRev.piNotFound)++;
        pLast->piNotFound = k->cRev.piNotFound;
        NUV_UPL_write_line();
        return -3;
    }
    if (k->iRevCreateFailedMode == NUV_UPL_STORE_APPEND)
        mfg_step_after_found(k, "REV CREATE FAILED", k->cRev.piCreateFailed);
    else
        NUV_UPL_step_begin_row(0, "REV CREATE FAILED", k->cRev.piCreateFailed);
    const mfg_step_end_t stepEnd;
    if (NUV_HDK_CALL(k->pfnCreateRev(s->pszID, s->pszRevID, s->ptRev)) != 0 || *s->ptRev == NULLTAG)
        return mfg_create_failed("REV CREATE FAILED", k->iRevCreateFailedMode, k->cRev.piCreateFailed,
                                 k->pszRevCreateText);
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "CREATED", NUV_UPL_STORE_NEW);
    (*k->cRev.piCreated)++;
    pLast->tRev = *s->ptRev;
    mfg_rev_made(k, *s->ptRev);
    mfg_line_made(*s->ptRev);
    /* A line that gives no revision id asks for the item's next revision, which every run of it
       makes on purpose: the new revision is judged by the id it was given, so that only a column
       rewriting that id refuses the line. */
    char szMadeRevID[NUV_NAME_BUF_SIZE] = "";
    if (s->pszRevID[0] != '\0')
        NUV_STR_copy(szMadeRevID, s->pszRevID);
    else
        NUV_HDK_CALL(NUV_PART_ask_rev_id(*s->ptRev, szMadeRevID));
    if (NUV_HDK_CALL(ENT_refresh(*s->ptRev, true)) != 0) {
        s->pszLeave = k->lv.pszRevCreateLock;
        return mfg_lock_failed(NULL, k->cRev.piCreateErrors, k->pszRevLockText);
    }
    int iDetails = NUV_UPL_mfg_set_details(*s->ptRev, ppdMfg);
    if (iDetails > 0) (*k->cRev.piCreateErrors)++;
    if (mfg_made_found_again(k, s, 0, szMadeRevID)) iDetails = 1;
    /* a refused line takes the new revision back with it: what stands is its failed creation */
    if (iDetails > 0 && giLineRefused)
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "REV CREATE FAILED", k->iRevCreateFailedMode);
    NUV_HDK_CALL(ENT_refresh(*s->ptRev, false));
    pLast->piNotFound = NULL;
    NUV_UPL_write_line();
    return iDetails;
}

// An item that the line names and the site lacks: created with its first revision when the plan
// makes it, under the plan's revision id.
static int mfg_create_item(const mfg_kind_t *k, const mfg_plan_t *p, mfg_slot_t *s, mfg_last_t *pLast,
                           NUV_UPL_mfg_data_t *ppdMfg)
{
    if (!p->iWriteItem) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NOT FOUND", NUV_UPL_STORE_NEW);
        (*k->cItem.piNotFound)++;
        pLast->piNotFound = k->cItem.piNotFound;
        NUV_UPL_write_line();
        return -3;
    }
    int iStatusMode = NUV_UPL_STORE_NEW;
    if (s->pszRevID[0] == '\0') {
        NUV_STR_copy(s->pszRevID, NUV_MFG_TEXT_SIZE, p->szRevID);
        NUV_STR_format(gszMsg, "DEFAULT REV (%s)", s->pszRevID);
        mfg_status(gszMsg);
        iStatusMode = NUV_UPL_STORE_APPEND;
    }
    const char *pszDesc = gaszFields[*k->piDescPos];
    /* a description longer than the type takes fails the line before the object is made */
    const int iFailedBefore = giLineRepeated;
    if (!NUV_UPL_class_text_fits(s->pszType, "object_desc", pszDesc, gfdFieldData[*k->piDescPos].szFullFieldText)) {
        /* a line failed already (its process's description) is undone with that one failure: its
           error says why too, to be corrected with it, under the failure's row */
        if (iFailedBefore) {
            NUV_UPL_clear_line();
            return -1;
        }
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "CREATE FAILED", iStatusMode);
        (*k->cItem.piCreateFailed)++;
        NUV_UPL_write_line();
        return -1;
    }
    const NUV_UPL_step_row_scope step(iStatusMode == NUV_UPL_STORE_APPEND, "CREATE FAILED", k->cItem.piCreateFailed);
    if (NUV_HDK_CALL(k->pfnCreate(s->pszID, s->pszRevID, s->pszType, s->pszName, pszDesc, s->ptItem)) != 0 ||
        *s->ptItem == NULLTAG)
        return mfg_create_failed("CREATE FAILED", iStatusMode, k->cItem.piCreateFailed, k->pszCreateText);
    if (k->iSaveNew && NUV_HDK_CALL(ENT_save_with_extensions(*s->ptItem)) != 0)
        return mfg_create_failed("CREATE FAILED", iStatusMode, k->cItem.piCreateFailed, k->pszSaveText);
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, k->pszCreated, iStatusMode);
    (*k->cItem.piCreated)++;
    mfg_line_made(*s->ptItem);
    if (k->iAddToFolder) NUV_UPL_FL_add_object_to_folder(*s->ptItem);
    NUV_STR_copy(pLast->szID, s->pszID);
    pLast->tItem = *s->ptItem;
    const int iRevFind = NUV_HDK_CALL(NUV_RSRCH_find_rev(s->pszID, s->pszRevID, s->ptRev));
    NUV_STR_copy(pLast->szRevID, s->pszRevID);
    pLast->tRev = *s->ptRev;
    mfg_rev_made(k, *s->ptRev);
    mfg_line_made(*s->ptRev);
    /* the new item's revision not found by a search the platform failed: the line fails with it */
    if (iRevFind != 0) {
        retcode = iRevFind;
        return mfg_lock_failed(NULL, k->cRev.piCreateErrors, "NUV_RSRCH_find_rev failed!");
    }

    if (NUV_HDK_CALL(ENT_refresh(*s->ptItem, true)) != 0) {
        s->pszLeave = k->lv.pszNewItemLock;
        return mfg_lock_failed(NULL, k->cItem.piCreateErrors, k->pszNewItemLockText);
    }
    const int iItemDetails = NUV_UPL_mfg_set_details(*s->ptItem, ppdMfg);
    NUV_HDK_CALL(ENT_refresh(*s->ptItem, false));
    pLast->piNotFound = NULL;
    if (*s->ptRev == NULLTAG || NUV_HDK_CALL(ENT_refresh(*s->ptRev, true)) != 0) {
        s->pszLeave = k->lv.pszNewRevLock;
        return mfg_lock_failed(NULL, k->cRev.piCreateErrors, k->pszNewRevLockText);
    }
    const int iRevDetails = NUV_UPL_mfg_set_details(*s->ptRev, ppdMfg);
    NUV_HDK_CALL(ENT_refresh(*s->ptRev, false));
    if (iItemDetails > 0 || iRevDetails > 0) (*k->cItem.piCreateErrors)++;
    pLast->piNotFound = NULL;
    const int iRefused = mfg_made_found_again(k, s, 1, s->pszRevID);
    NUV_UPL_write_line();
    /* an item whose details failed fails the line as its revision's would: nothing goes under it */
    return iRefused ? 1 : iItemDetails > 0 ? iItemDetails : iRevDetails;
}

// Finds the item of an id and its revision: the one the line names, else with UPDATE LATEST REV its
// latest; changes nothing. The search the platform failed in *pl (a failed search finds nothing,
// which is not "none there"); the item search's result.
static int mfg_find(const char *pszID, const char *pszRevID, tag_t *ptItem, tag_t *ptRev, mfg_lookup_t *pl)
{
    *ptRev = NULLTAG;
    pl->iCode = NUV_HDK_CALL(NUV_RSRCH_find_item(pszID, ptItem));
    pl->pszCall = "NUV_RSRCH_find_item failed!";
    pl->iRev = 0;
    const int iFind = pl->iCode;
    if (iFind != 0 || *ptItem == NULLTAG) return iFind;
    pl->iRev = 1;
    if (pszRevID[0] != '\0') {
        pl->iCode = NUV_HDK_CALL(NUV_RSRCH_find_revision(*ptItem, pszRevID, ptRev));
        pl->pszCall = "NUV_RSRCH_find_revision failed!";
    } else if (giUpdateLatestRev) {
        pl->iCode = NUV_HDK_CALL(PART_ask_latest_rev(*ptItem, ptRev));
        pl->pszCall = "PART_ask_latest_rev failed!";
    }
    return iFind;
}

// A found item and its revision (or none) in the plan: updated, or the revision made, as the
// options say; the revision's own id when the line gave none.
static void mfg_found_plan(const mfg_kind_t *k, const char *pszRevID, mfg_plan_t *p)
{
    p->eAction = MFG_FOUND;
    p->iWriteItem = *k->piUpdate;
    p->iWriteRev = p->tRev != NULLTAG ? *k->piUpdateRev : *k->piCreateRev;
    if (pszRevID[0] != '\0' || p->tRev == NULLTAG) return;
    p->iLookup = NUV_HDK_CALL(PART_ask_rev_id(p->tRev, p->szRevID));
    if (p->iLookup != 0) {
        p->eAction = MFG_SEARCH_FAILED;
        p->pszLookup = "PART_ask_rev_id failed!";
        p->iRevLookup = 1;
    }
}

// What the get of one kind does with the object of an id and revision id (the line's values, as
// the get has them in its record): the type column, the name's length, the line before's object,
// the item found and its revision, and the options that make or update them. Changes nothing.
static void mfg_object_plan(const mfg_kind_t *k, const mfg_last_t *pLast, const char *pszID, const char *pszRevID,
                            mfg_plan_t *p)
{
    const char *pszTypeValue = gaszFields[*k->piTypePos];
    memset(p, 0, sizeof(*p));
    p->tItem = p->tRev = NULLTAG;
    p->pszType = pszTypeValue[0] != '\0' ? pszTypeValue : *k->ppszDefaultType != NULL ? *k->ppszDefaultType : "";
    NUV_STR_copy(p->szRevID, pszRevID);
    if (pszTypeValue[0] != '\0') {
        tag_t tType = NULLTAG;
        p->iLookup = NUV_HDK_CALL(QVTYPE_find_type(pszTypeValue, k->pszClass, &tType));
        if (p->iLookup != 0 || tType == NULLTAG) {
            p->eAction = MFG_BAD_TYPE;
            p->pszLookup = "QVTYPE_find_type failed!";
            return;
        }
    }
    // A cut name would be stored as if whole: a longer one is refused.
    if (NUV_UPL_mfg_too_long(*k->piNamePos, NUV_MFG_TEXT_SIZE - 1)) {
        p->eAction = MFG_LONG_NAME;
        return;
    }
    if (strcmp(pszID, pLast->szID) == 0 && strcmp(pszRevID, pLast->szRevID) == 0) {
        p->eAction = MFG_SAME;
        p->tItem = pLast->tItem;
        p->tRev = pLast->tRev;
        /* the object of the line before spares the lookup, not the line's values: a line that
           updates it writes its own, as on the object found */
        if (pLast->piNotFound == NULL && p->tItem != NULLTAG && p->tRev != NULLTAG &&
            (*k->piUpdate || *k->piUpdateRev))
            mfg_found_plan(k, pszRevID, p);
        return;
    }
    // An id that several items share names no single object: creating another would only add one more.
    mfg_lookup_t l;
    if (mfg_find(pszID, pszRevID, &p->tItem, &p->tRev, &l) == NUV_RSRCH_ITEM_NOT_UNIQUE) {
        p->eAction = MFG_NOT_UNIQUE;
        return;
    }
    if (l.iCode != 0) {
        p->eAction = MFG_SEARCH_FAILED;
        p->iLookup = l.iCode;
        p->pszLookup = l.pszCall;
        p->iRevLookup = l.iRev;
        return;
    }
    if (p->tItem == NULLTAG) {
        p->eAction = MFG_NEW;
        p->iWriteItem = p->iWriteRev = *k->piCreate;
        if (pszRevID[0] == '\0') NUV_STR_copy(p->szRevID, gpszDefaultRev);
        return;
    }
    mfg_found_plan(k, pszRevID, p);
}

// The lookup of one kind on one line; see the process, operation and work-area entries below.
static int mfg_object_get(const mfg_kind_t *k, mfg_slot_t *s, mfg_last_t *pLast, NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE(k->pszFunction);
    NUV_UPL_clear_line();
    if (s->pszRevID[0] == '\0')
        NUV_STR_format(gszMsg, "%s", s->pszID);
    else
        NUV_STR_format(gszMsg, "%s / %s", s->pszID, s->pszRevID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_ADD);
    const int iLineGaveRev = s->pszRevID[0] != '\0';
    mfg_plan_t p;
    mfg_object_plan(k, pLast, s->pszID, s->pszRevID, &p);

    if (p.eAction == MFG_BAD_TYPE) {
        const char *pszTypeValue = gaszFields[*k->piTypePos];
        mfg_status("BAD/UNKNOWN TYPE");
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszTypeValue, NUV_UPL_STORE_NEW);
        if (p.iLookup != 0) {
            NUV_UPL_store_hdk_errors(p.iLookup, p.pszLookup, __FILE__, __LINE__);
        } else {
            NUV_STR_format(gszMsg, "The %s type '%.128s' does not exist!", k->pszClass, pszTypeValue);
            NUV_UPL_store_error(gszMsg);
        }
        NUV_UPL_write_line();
        (*k->cItem.piCreateFailed)++;
        NUV_TRACE_LEAVE_AS(k->lv.pszBadType);
        return -4;
    }
    NUV_STR_copy(s->pszType, NUV_MFG_TEXT_SIZE, p.pszType);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, s->pszType, NUV_UPL_STORE_NEW);
    if (p.eAction == MFG_LONG_NAME) {
        NUV_UPL_mfg_value_too_long(*k->piNamePos, NUV_MFG_TEXT_SIZE - 1, k->cItem.piCreateFailed);
        return -4;
    }
    const char *pszName = gaszFields[*k->piNamePos];
    NUV_STR_copy(s->pszName, NUV_MFG_TEXT_SIZE, pszName[0] != '\0' ? pszName : s->pszID);

    // The same object as on the previous line.
    if (p.eAction == MFG_SAME) {
        *s->ptItem = p.tItem;
        *s->ptRev = p.tRev;
        if (pLast->piNotFound != NULL) {
            /* not found on the line before: not found again, counted again (once for the line) */
            NUV_UPL_line_failure_t lfNotFound;
            NUV_UPL_line_failure_set(&lfNotFound, pLast->piNotFound, 0);
            NUV_UPL_line_failure_repeat(&lfNotFound, "");
            mfg_status(k->pszSameBad);
            NUV_UPL_write_line();
            NUV_TRACE_LEAVE_AS(k->lv.pszSameBad);
            return -2;
        }
        if (k->lv.pszSameGood != NULL) NUV_TRACE_LEAVE_AS(k->lv.pszSameGood);
        if (k->pszSameGood == NULL) {
            NUV_UPL_clear_line();
        } else {
            mfg_status(k->pszSameGood);
            NUV_UPL_write_line();
        }
        return 0;
    }

    *s->ptItem = p.tItem;
    *s->ptRev = p.tRev;
    NUV_STR_copy(pLast->szID, s->pszID);
    NUV_STR_copy(pLast->szRevID, s->pszRevID);
    pLast->tItem = *s->ptItem;
    pLast->tRev = *s->ptRev;

    if (p.eAction == MFG_NOT_UNIQUE) {
        mfg_status("ID NOT UNIQUE");
        NUV_STR_format(gszMsg, "The id '%s' is shared by several items!", s->pszID);
        NUV_UPL_store_error(gszMsg);
        (*k->cItem.piNotFound)++;
        NUV_UPL_write_line();
        return -3;
    }
    if (p.eAction == MFG_SEARCH_FAILED) {
        // not found, with the platform's error: neither made anew nor taken for one missing
        int *piNotFound = p.iRevLookup ? k->cRev.piNotFound : k->cItem.piNotFound;
        mfg_status(p.iRevLookup ? "REV NOT FOUND" : "NOT FOUND");
        NUV_UPL_store_hdk_errors(p.iLookup, p.pszLookup, __FILE__, __LINE__);
        (*piNotFound)++;
        NUV_UPL_write_line();
        return -3;
    }
    if (!iLineGaveRev && *s->ptRev != NULLTAG) {
        NUV_STR_copy(s->pszRevID, NUV_MFG_TEXT_SIZE, p.szRevID);
        NUV_STR_format(gszMsg, "%s / %s", s->pszID, s->pszRevID);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "LATEST REV '%s'", s->pszRevID);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    }
    if (p.eAction == MFG_NEW) {
        const int iCreated = mfg_create_item(k, &p, s, pLast, ppdMfg);
        if (s->pszLeave != NULL) NUV_TRACE_LEAVE_AS(s->pszLeave);
        return iCreated;
    }

    int iItemResult = 0;
    if (p.iWriteItem) {
        if (NUV_HDK_CALL(ENT_refresh(*s->ptItem, true)) != 0) {
            NUV_TRACE_LEAVE_AS(k->lv.pszItemLock);
            return mfg_lock_failed("UPDATE FAILED", k->cItem.piUpdateFailed, k->pszItemLockText);
        }
        NUV_UPL_step_begin_row(1, "UPDATE FAILED", k->cItem.piUpdateFailed);
        iItemResult = NUV_UPL_mfg_set_details(*s->ptItem, ppdMfg);
        NUV_UPL_step_end();
        if (iItemResult > 0) {
            mfg_status("UPDATE FAILED");
            (*k->cItem.piUpdateFailed)++;
        } else {
            mfg_change(k->pszUpdated);
            (*k->cItem.piUpdated)++;
        }
        NUV_HDK_CALL(ENT_refresh(*s->ptItem, false));
    } else {
        mfg_status(k->pszFound);
        pLast->piNotFound = NULL;
    }
    const int iResult = mfg_found_item_revision(k, s, pLast, ppdMfg, p.iWriteRev, iItemResult);
    if (s->pszLeave != NULL) NUV_TRACE_LEAVE_AS(s->pszLeave);
    return iResult;
}

int NUV_UPL_mfg_process_get(NUV_UPL_mfg_data_t *ppdMfg)
{
    mfg_slot_t s = {&ppdMfg->tProcessTag,      &ppdMfg->tProcessRevTag, ppdMfg->sz_process_id,
                    ppdMfg->sz_process_rev_id, ppdMfg->sz_process_type, ppdMfg->sz_process_name, NULL};
    return mfg_object_get(&gkProcess, &s, &gmmMfgMemory.gLastProcess, ppdMfg);
}

int NUV_UPL_mfg_operation_get(NUV_UPL_mfg_data_t *ppdMfg)
{
    mfg_slot_t s = {&ppdMfg->tOpTag,      &ppdMfg->tOpRevTag, ppdMfg->sz_op_id,
                    ppdMfg->sz_op_rev_id, ppdMfg->sz_op_type, ppdMfg->sz_op_name, NULL};
    return mfg_object_get(&gkOperation, &s, &gmmMfgMemory.gLastOp, ppdMfg);
}

int NUV_UPL_mfg_workarea_get(NUV_UPL_mfg_data_t *ppdMfg)
{
    mfg_slot_t s = {&ppdMfg->tWorkAreaTag,      &ppdMfg->tWorkAreaRevTag, ppdMfg->sz_workarea_id,
                    ppdMfg->sz_workarea_rev_id, ppdMfg->sz_workarea_type, ppdMfg->sz_workarea_name, NULL};
    return mfg_object_get(&gkWorkArea, &s, &gmmMfgMemory.gLastWorkArea, ppdMfg);
}

/* ---- the things of a line: its process, operation and work area, each an item and its revision ---- */

// The item of the line's id: named by the id alone.
static void mfg_thing_item_key(const mfg_kind_t *k, NUV_UPL_thing_key_t *pKey)
{
    if (gaszFields[*k->piIDPos][0] != '\0') NUV_UPL_thing_key_column(pKey, *k->piIDPos);
}

// The revision of the line's ids. A line without a revision id has none of its own: it takes the
// latest or makes the next, and the lines after it look again.
static void mfg_thing_rev_key(const mfg_kind_t *k, NUV_UPL_thing_key_t *pKey)
{
    if (gaszFields[*k->piIDPos][0] == '\0' || gaszFields[*k->piRevIDPos][0] == '\0') return;
    NUV_UPL_thing_key_column(pKey, *k->piIDPos);
    NUV_UPL_thing_key_column(pKey, *k->piRevIDPos);
}

// The object of the line's ids as the kind's lookup has it: the line before's when the line
// repeats its ids, else the item the id finds and its revision. 1 when the lookup would make
// nothing of them whatever the site holds (ids too long, an id several items share, a search the
// platform fails).
static int mfg_thing_find(const mfg_kind_t *k, const mfg_last_t *pLast, tag_t *ptItem, tag_t *ptRev)
{
    *ptItem = *ptRev = NULLTAG;
    if (!NUV_UPL_mfg_ids_fit(*k->piIDPos, *k->piRevIDPos)) return 1;
    const char *pszID = gaszFields[*k->piIDPos], *pszRevID = gaszFields[*k->piRevIDPos];
    if (strcmp(pszID, pLast->szID) == 0 && strcmp(pszRevID, pLast->szRevID) == 0) {
        *ptItem = pLast->tItem;
        *ptRev = pLast->tRev;
        return 0;
    }
    /* a search the platform fails tells nothing: the thing is taken to stand */
    mfg_lookup_t l;
    const int iFind = mfg_find(pszID, pszRevID, ptItem, ptRev, &l);
    return iFind == NUV_RSRCH_ITEM_NOT_UNIQUE || l.iCode != 0;
}

static int mfg_thing_stands(const mfg_kind_t *k, const mfg_last_t *pLast, int iItem)
{
    tag_t tItem, tRev;
    if (mfg_thing_find(k, pLast, &tItem, &tRev)) return 1;
    return (iItem ? tItem : tRev) != NULLTAG;
}

// A line of an object that went with a failed line: the repetition's row of a failed object.
static void mfg_thing_follows(const mfg_kind_t *k)
{
    const char *pszID = gaszFields[*k->piIDPos], *pszRevID = gaszFields[*k->piRevIDPos];
    const char *pszType = gaszFields[*k->piTypePos];
    giOutputIndentReset = 1;
    NUV_UPL_clear_line();
    if (pszType[0] == '\0' && *k->ppszDefaultType != NULL) pszType = *k->ppszDefaultType;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
    if (pszRevID[0] == '\0')
        NUV_STR_format(gszMsg, "%.128s", pszID);
    else
        NUV_STR_format(gszMsg, "%.128s / %.128s", pszID, pszRevID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    mfg_status(k->pszSameBad);
    NUV_STR_format(gszMsg, "%s '%.128s' failed on an earlier line", k->pszClass, pszID);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
}

// The kind functions of one kind of object (K) with its memory (LAST): its item and its revision.
#define MFG_THING_FUNCTIONS(NAME, K, LAST)                                                                  \
    static void NAME##_item_key(NUV_UPL_thing_key_t *pKey) { mfg_thing_item_key(&K, pKey); }               \
    static void NAME##_rev_key(NUV_UPL_thing_key_t *pKey) { mfg_thing_rev_key(&K, pKey); }                 \
    static int NAME##_item_stands(void) { return mfg_thing_stands(&K, &gmmMfgMemory.LAST, 1); }            \
    static int NAME##_rev_stands(void) { return mfg_thing_stands(&K, &gmmMfgMemory.LAST, 0); }             \
    static void NAME##_follows(void) { mfg_thing_follows(&K); }
MFG_THING_FUNCTIONS(mfg_process, gkProcess, gLastProcess)
MFG_THING_FUNCTIONS(mfg_op, gkOperation, gLastOp)
MFG_THING_FUNCTIONS(mfg_workarea, gkWorkArea, gLastWorkArea)

// A follower counts its failure as the object not made: the item's, or the revision's of a found item.
static const NUV_UPL_thing_kind_t s_aMfgObjectKinds[] = {
    {"MFG PROCESS", mfg_process_item_key, mfg_process_item_stands, mfg_process_follows, &giProcessesCreateFailed,
     "MEProcess", "SAME PROCESS/REV"},
    {"MFG PROCESS REV", mfg_process_rev_key, mfg_process_rev_stands, mfg_process_follows, &giProcRevsCreateFailed,
     "MEProcess", "SAME PROCESS/REV"},
    {"MFG OP", mfg_op_item_key, mfg_op_item_stands, mfg_op_follows, &giMEOPsCreateFailed, "MEOP",
     "SAME BAD OP/REV"},
    {"MFG OP REV", mfg_op_rev_key, mfg_op_rev_stands, mfg_op_follows, &giMEOPRevsCreateFailed, "MEOP",
     "SAME BAD OP/REV"},
    {"MFG WORKAREA", mfg_workarea_item_key, mfg_workarea_item_stands, mfg_workarea_follows, &giWorkAreasCreateFailed,
     "MEWorkarea", "SAME WORKAREA/REV"},
    {"MFG WORKAREA REV", mfg_workarea_rev_key, mfg_workarea_rev_stands, mfg_workarea_follows,
     &giWorkAreaRevsCreateFailed, "MEWorkarea", "SAME WORKAREA/REV"},
};

const NUV_UPL_thing_kind_t *NUV_UPL_mfg_object_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aMfgObjectKinds / sizeof s_aMfgObjectKinds[0]);
    return s_aMfgObjectKinds;
}

int NUV_UPL_mfg_thing_op_rev(tag_t *ptRev)
{
    tag_t tItem;
    return mfg_thing_find(&gkOperation, &gmmMfgMemory.gLastOp, &tItem, ptRev);
}
