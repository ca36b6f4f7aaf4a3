/*
 * upload_items.cpp
 *
 * The item upload's line entry and the item and revision service: records and options, the
 * same-item test and the reuse of the previous line, the get of the line's item and revision and
 * its plan (the item and revision searches and the lookups of other modules: upload_items_find.cpp;
 * automatic item ids and the multi-item search: upload_items_ids.cpp; revision sequences:
 * upload_items_seq.cpp).
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "upload_items.h"
#include "upload_items_internal.h"
#include "upload_workflow.h"
#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_unit.h"

/* What the item service carries from one line to the next: the item and revision of the line
 * before, whether it made them and its failures, and the ITEMS line's record of them. A line that is
 * undone puts the whole record back, so that the next line of the item runs as if the undone one had
 * never been there. giNewItem, giNewRev, giItemLineFailures and ifdItemFieldsData are its fields. */
typedef struct it_memory_s {
    tag_t gtLastItem;
    tag_t gtLastRev;
    char gszLastItemID[NUV_UPL_ID_SIZE];
    char gszLastActualRevID[NUV_UPL_ID_SIZE];
    int giItemLineFailures;
    int giNewItem;
    int giNewRev;
    /* the failure of the item or revision step that made the line before bad: a repetition of
     * that line fails alike and is counted there */
    NUV_UPL_line_failure_t lfLastFailure;
    NUV_UPL_item_fields_data_t ifdItemFieldsData;
} it_memory_t;
static it_memory_t gimItemMemory;

NUV_UPL_item_fields_data_t &ifdItemFieldsData = gimItemMemory.ifdItemFieldsData;
NUV_UPL_create_options_t gcoCreateOptions = {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, NULL};
char gszReleaseStatus[NUV_UPL_STATUS_NAME_SIZE] = "";
char gszBOReleaseStatus[NUV_UPL_STATUS_NAME_SIZE] = "";
int &giNewItem = gimItemMemory.giNewItem;
int &giNewRev = gimItemMemory.giNewRev;
int &giItemLineFailures = gimItemMemory.giItemLineFailures;
logical glCheckSameItem = true;

/* -1 undetermined; else whether the ItemID / RevID column carries .TAG. */
static int giItemIsTagField = -1;
static int giRevIsTagField = -1;
static int giFirstItemsLine = 1;

static void it_line_undone(void);

static void it_keep_line_memory(void)
{
    NUV_UPL_line_memory(&gimItemMemory, sizeof gimItemMemory);
    NUV_UPL_line_memory_hooks(NULL, it_line_undone, NULL);
}

/* The line has not failed (yet): nothing for a repetition of it to repeat. */
static void it_line_failures_reset(void)
{
    giItemLineFailures = 0;
    NUV_UPL_line_failure_set(&gimItemMemory.lfLastFailure, NULL, 0);
}

static int s_iAutoID = 0; /* the line's item id was generated */

/* The line failed at a step: its failure is remembered under the counter of the two it raised. */
static void it_line_failed(int *piCountA, int iBeforeA, int *piCountB, int iBeforeB)
{
    giItemLineFailures++;
    int *piCount = *piCountA != iBeforeA ? piCountA : *piCountB != iBeforeB ? piCountB : NULL;
    NUV_UPL_line_failure_set(&gimItemMemory.lfLastFailure, piCount, 1);
}

const char *it_field(int iPos)
{
    return (iPos > 0 && iPos < NUV_UPL_MAX_FIELDS) ? gaszFields[iPos] : "";
}

void it_status(const char *pszWord, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszWord, iMode);
}

void it_notes(const char *pszWord, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszWord, iMode);
}

/* ------------------------------------------------------------------------------------------------
 * How the service's steps fail
 * ------------------------------------------------------------------------------------------------ */
char gszItemStepTypePrefix[4] = "";
const char *gpszItemCreateType = NULL;

/* The failure that a refusal in the later steps of the line's new item (its update, its revision's
 * update) lands on: the creation or copy that made it. Set by the step that made the object; the
 * service forgets it at each line's start. */
static NUV_UPL_fail_step_t s_fsItemMade;
static int s_iItemMade = 0;
static NUV_UPL_fail_step_t s_fsRevMade;
static int s_iRevMade = 0;
/* The line's refusal met the update of a revision found (not made) by this call of the service. */
static int s_iRevUpdateRefused = 0;

static const char *it_row(int iColumn)
{
    return gpaszOutputValues[iColumn] != NULL ? gpaszOutputValues[iColumn] : "";
}

void NUV_UPL_ITEMS_step_text(NUV_UPL_fail_step_t *pfs, const char *pszType, const char *pszName, const char *pszWord,
                             int iAppend, const char *pszNote, int *piFailures)
{
    NUV_STR_format(pfs->szType, NUV_UPL_STEP_TEXT_SIZE, "%s%s", gszItemStepTypePrefix,
                   pszType != NULL ? pszType : it_row(NUV_UPL_COL_TYPE));
    NUV_STR_copy(pfs->szName, NUV_UPL_STEP_TEXT_SIZE, pszName != NULL ? pszName : it_row(NUV_UPL_COL_NAME));
    NUV_STR_copy(pfs->szStatus, NUV_UPL_STEP_TEXT_SIZE, pszWord);
    /* the row's notes less those of changes: the record may stand for a refusal on a later row */
    char szRowNotes[NUV_UPL_STEP_TEXT_SIZE];
    NUV_UPL_row_words(szRowNotes, NUV_UPL_COL_NOTES);
    NUV_UPL_step_join(pfs->szNotes, szRowNotes, pszNote != NULL ? pszNote : "");
    pfs->iIndent = gpiOutputIndent != NULL ? *gpiOutputIndent : 0;
    pfs->iRowWords = iAppend ? NUV_UPL_STEP_ROW_STATUS : 0;
    pfs->piFailures = piFailures;
    pfs->iTallies = 0;
}

int NUV_UPL_ITEMS_step_begin(const NUV_UPL_fail_step_t *pfs)
{
    if (NUV_UPL_step_depth() > 0) return 0;
    const int iIndent = gpiOutputIndent != NULL ? *gpiOutputIndent : 0;
    if (gpiOutputIndent != NULL) *gpiOutputIndent = pfs->iIndent;
    NUV_UPL_step_begin(pfs->szType, pfs->szName, pfs->szStatus, pfs->piFailures);
    NUV_UPL_step_notes(pfs->szNotes);
    NUV_UPL_step_row_words(pfs->iRowWords);
    if (gpiOutputIndent != NULL) *gpiOutputIndent = iIndent;
    return 1;
}

void NUV_UPL_ITEMS_step_end(int iBegun)
{
    if (iBegun) NUV_UPL_step_end();
}

/* The line's item id was generated: its failure row names the generated id's place, not the id,
 * with the revision id the line gave (none when it gave none, whatever revision the line then took). */
static char s_szAutoID[NUV_UPL_ID_SIZE];
static char s_szAutoRevID[NUV_UPL_ID_SIZE];

/* The item whose id the line changed (a line of several items changes each in turn), and the id
 * it had before. */
static tag_t s_tIdChanged = NULLTAG;
static char s_szIdBefore[NUV_UPL_ID_SIZE];

void NUV_UPL_ITEMS_steps_forget(void)
{
    s_iItemMade = 0;
    s_iRevMade = 0;
    s_iAutoID = 0;
    s_tIdChanged = NULLTAG;
    s_iRevUpdateRefused = 0;
}

void NUV_UPL_ITEMS_step_auto_id(const NUV_UPL_item_data_t *pid)
{
    s_iAutoID = 1;
    NUV_STR_copy(s_szAutoID, pid->ItemID);
    NUV_STR_copy(s_szAutoRevID, pid->RevID);
}

const char *NUV_UPL_ITEMS_auto_name(const char *pszItemID, const char *pszRevID, char *pszName, size_t iSize)
{
    if (pszRevID[0] != '\0')
        NUV_STR_format(pszName, iSize, pszItemID[0] != '\0' ? "AUTO: %s / %s" : "AUTO:%s / %s", pszItemID, pszRevID);
    else
        NUV_STR_format(pszName, iSize, pszItemID[0] != '\0' ? "AUTO: %s" : "AUTO:%s", pszItemID);
    return pszName;
}

/* An undone line gave its generated id back for the next line to take: its rows name none. */
static void it_line_undone(void)
{
    if (!s_iAutoID) return;
    char szDrawn[2 * NUV_UPL_ID_SIZE + 16];
    char szGivenBack[NUV_UPL_ID_SIZE + 16];
    NUV_UPL_report_rename_line_rows(NUV_UPL_ITEMS_auto_name(s_szAutoID, s_szAutoRevID, szDrawn, sizeof szDrawn),
                                    NUV_UPL_ITEMS_auto_name("", s_szAutoRevID, szGivenBack, sizeof szGivenBack));
    /* the revision's row names the id too, with the revision the line gave or the default one */
    const char *pszRev = s_szAutoRevID[0] != '\0' ? s_szAutoRevID : gpszDefaultRev != NULL ? gpszDefaultRev : "A";
    NUV_STR_format(szDrawn, "%s / %s", s_szAutoID, pszRev);
    NUV_UPL_report_rename_line_rows(szDrawn, NUV_UPL_ITEMS_auto_name("", pszRev, szGivenBack, sizeof szGivenBack));
}

const char *NUV_UPL_ITEMS_step_item_name(const NUV_UPL_item_data_t *pid, char *pszName, size_t iSize)
{
    if (!s_iAutoID) return pid->ItemID;
    /* a refused line gives its automatic id back for the next line to take: the row names no id */
    return NUV_UPL_ITEMS_auto_name("", s_szAutoRevID, pszName, iSize);
}

void NUV_UPL_ITEMS_step_id_changed(tag_t tItem, const char *pszIdBefore)
{
    s_tIdChanged = tItem;
    NUV_STR_copy(s_szIdBefore, pszIdBefore);
}

const char *NUV_UPL_ITEMS_step_id_before(tag_t tItem)
{
    if (s_tIdChanged == NULLTAG || s_tIdChanged != tItem) return NULL;
    return s_szIdBefore;
}

const char *NUV_UPL_ITEMS_step_rev_name(const NUV_UPL_item_data_t *pid, char *pszName, size_t iSize)
{
    const char *pszIdBefore = NUV_UPL_ITEMS_step_id_before(pid->ItemTag);
    if (pszIdBefore == NULL) return NULL;
    NUV_STR_format(pszName, iSize, "%s / %s", pszIdBefore, pid->RevID);
    return pszName;
}

void NUV_UPL_ITEMS_step_rev_update_refused(void)
{
    s_iRevUpdateRefused = 1;
}

int NUV_UPL_ITEMS_rev_update_refused(void)
{
    return s_iRevUpdateRefused;
}

void NUV_UPL_ITEMS_step_made(int iItem, int iRev, const NUV_UPL_fail_step_t *pfs)
{
    /* a later step fails the making with the row's words as the making left them: the row may be
       another by then */
    NUV_UPL_fail_step_t fs = *pfs;
    if (fs.iRowWords & NUV_UPL_STEP_ROW_STATUS) {
        char szWords[NUV_UPL_STEP_TEXT_SIZE];
        NUV_UPL_row_words(szWords, NUV_UPL_COL_STATUS);
        NUV_UPL_step_join(fs.szStatus, szWords, pfs->szStatus);
    }
    fs.iRowWords = 0;
    if (iItem) {
        s_fsItemMade = fs;
        s_iItemMade = 1;
    }
    if (iRev) {
        s_fsRevMade = fs;
        s_iRevMade = 1;
    }
}

const NUV_UPL_fail_step_t *NUV_UPL_ITEMS_step_item_made(void)
{
    return s_iItemMade ? &s_fsItemMade : NULL;
}

const NUV_UPL_fail_step_t *NUV_UPL_ITEMS_step_rev_made(void)
{
    return s_iRevMade ? &s_fsRevMade : NULL;
}

/* ------------------------------------------------------------------------------------------------
 * Records and options
 * ------------------------------------------------------------------------------------------------ */
void init_item_data(NUV_UPL_item_data_t *pid)
{
    const NUV_UPL_access_data_t adKeep = pid->RevAccessData;
    memset(pid, 0, sizeof(*pid));
    pid->RevAccessData = adKeep;
}

void initialise_item_data_values(NUV_UPL_item_data_t *pid, int iItemField, int iRevField)
{
    NUV_STR_copy(pid->ItemID, it_field(iItemField));
    if (iRevField > 0) NUV_STR_copy(pid->RevID, it_field(iRevField));
    NUV_STR_copy(pid->ItemType, NUV_UPL_ITEMS_line_item_type());
}

const char *NUV_UPL_ITEMS_line_item_type(void)
{
    if (item_pos.Type > 0 && gaszFields[item_pos.Type][0] != '\0') return gaszFields[item_pos.Type];
    return (gpszItemType != NULL && gpszItemType[0] != '\0') ? gpszItemType : "Item";
}

static void it_fill_options(NUV_UPL_create_options_t *pco)
{
    pco->CreateItem = giCreateItems;
    pco->CreateRev = giCreateRevs;
    pco->UpdateItem = giUpdateItems;
    pco->UpdateRev = giUpdateRevs;
    pco->UseLatestRev = giUpdateLatestRev;
    pco->iItemField = item_pos.ID;
    pco->iRevField = rev_pos.ID;
    pco->iRevSeqField = rev_pos.RevSeqID;
    pco->iItemCreateMode = NUV_UPL_CREATE_MODE_NONE;
}

void set_default_item_create_options(void)
{
    it_fill_options(&gcoCreateOptions);
}

void NUV_UPL_ITEMS_init_create_options(NUV_UPL_create_options_t *pco)
{
    it_fill_options(pco);
    pco->iKeyFieldsCount = -1;
    pco->piKeyFields = NULL;
}

void NUV_UPL_ITEMS_init_obj_status_flags(NUV_UPL_obj_status_flags_t *pos)
{
    pos->szLabel[0] = '\0';
}

void NUV_UPL_ITEMS_init_item_fields_data(NUV_UPL_item_fields_data_t *pifd)
{
    pifd->piKeyFields = NULL;
    pifd->iSameItem = 0;
    pifd->iSameRev = 0;
    pifd->iKeyFieldsCount = -1;
    pifd->szStatus[0] = '\0';
    memset(&pifd->idItemData, 0, sizeof(pifd->idItemData));
    init_item_data(&pifd->idItemData);
    pifd->pidItemData = &pifd->idItemData;
    NUV_UPL_ITEMS_init_create_options(&pifd->coOptions);
    NUV_UPL_ITEMS_init_obj_status_flags(&pifd->osItemStatus);
    NUV_UPL_ITEMS_init_obj_status_flags(&pifd->osRevStatus);
    NUV_STR_copy(pifd->osItemStatus.szLabel, "ITEM");
    NUV_STR_copy(pifd->osRevStatus.szLabel, "REV");
}

void NUV_UPL_ITEMS_look_for_status_field(void)
{
    if (gsdSysData.StatusFld > 0)
        NUV_STR_copy(gszReleaseStatus, gaszFields[gsdSysData.StatusFld]);
    else if (gpszDefReleaseStatus != NULL && gpszDefReleaseStatus[0] != '\0')
        NUV_STR_copy(gszReleaseStatus, gpszDefReleaseStatus);
    if (gpszBasedOnStatus != NULL && gpszBasedOnStatus[0] != '\0') NUV_STR_copy(gszBOReleaseStatus, gpszBasedOnStatus);
}

void NUV_UPL_ITEMS_store_values_for_rev(NUV_UPL_item_data_t *pid)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->RevType[0] != '\0' ? pid->RevType : pid->ItemType,
                               NUV_UPL_STORE_NEW);
    if (pid->RevID[0] != '\0') {
        char szName[2 * NUV_UPL_ID_SIZE + 4];
        NUV_STR_format(szName, "%s / %s", pid->ItemID, pid->RevID);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
    } else {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->ItemID, NUV_UPL_STORE_NEW);
    }
}

void usage_items(void)
{
    static const char *const apszLines[] = {
        "",
        "       ITEMS",
        "       =====",
        "",
        "       [ -t=ItemType       ],  where ItemType   = ORDA Item Type for new items",
        "            ORDA PREF          NUV_IMP_Item_Type",
        "",
        "       [ -d=DefaultRev     ],  default          = \"A\"",
        "            ORDA PREF          NUV_IMP_Default_Rev",
        "",
        "       [ -df=DateFormat    ],  e.g. 04/06/97    = %d/%m/%y",
        "            ORDA PREF          NUV_IMP_Date_Format",
        "",
        "       [ -folder=FolderName],  where FolderName = Name of Folder to put new items in",
        "            ORDA PREF          NUV_IMP_Folder_Name",
        "",
        "       [ -update_latest],      No value required.",
    };
    for (const char *pszLine : apszLines) printf("%s\n", pszLine);
}

void NUV_UPL_ITEMS_reset(void)
{
    gimItemMemory.gtLastItem = NULLTAG;
    gimItemMemory.gtLastRev = NULLTAG;
    gimItemMemory.gszLastItemID[0] = '\0';
    gimItemMemory.gszLastActualRevID[0] = '\0';
    giItemIsTagField = -1;
    giRevIsTagField = -1;
    giFirstItemsLine = 1;
    it_line_failures_reset();
    giNewItem = 0;
    giNewRev = 0;
    glCheckSameItem = true;
    gszReleaseStatus[0] = '\0';
    gszBOReleaseStatus[0] = '\0';
}

/* ------------------------------------------------------------------------------------------------
 * The ITEMS line entry
 * ------------------------------------------------------------------------------------------------ */
/* Whether the line names the item of the previous line: by the revision's or the item's tag
 * when that column is a tag field, else by item id and key fields. */
static int it_is_same_item(const NUV_UPL_create_options_t *pco)
{
    if (giRevIsTagField > 0) return NUV_UPL_is_same_field_value(rev_pos.ID);
    if (giItemIsTagField > 0) return NUV_UPL_is_same_field_value(item_pos.ID);
    return NUV_UPL_ITEMS_is_same_item(pco->iItemField, pco->iKeyFieldsCount, pco->piKeyFields);
}

int create_item_no_bom(void)
{
    NUV_TRACE_SCOPE("create_item_no_bom");
    NUV_UPL_item_fields_data_t *pifd = &ifdItemFieldsData;
    if (giFirstItemsLine) {
        NUV_UPL_ITEMS_init_item_fields_data(pifd);
        pifd->iKeyFieldsCount = 0;
        NUV_UPL_find_fields(NULL, NULL, "KEY", &pifd->iKeyFieldsCount, &pifd->piKeyFields);
        pifd->coOptions.iKeyFieldsCount = pifd->iKeyFieldsCount;
        pifd->coOptions.piKeyFields = pifd->piKeyFields;
        giFirstItemsLine = 0;
    }
    it_keep_line_memory();
    /* The lines of one item, and those of one workflow process, belong together: a batch ends
     * only before a line that starts another, so that batches give what one run gives, and they
     * are committed together. */
    giBatchCtrlNoAutoStop = 1;
    /* a refused line of the item among its lines put back the values it stored: they stay one group */
    const int iSameItem = glCheckSameItem && it_is_same_item(&pifd->coOptions);
    const int iSameGroup = iSameItem || NUV_UPL_WF_same_item_process();
    NUV_UPL_unit_group(iSameGroup);
    NUV_UPL_check_pending_batch_stop(iSameGroup);
    if (giBatchCtrlForceStop) return 0;
    NUV_UPL_ITEMS_look_for_status_field();
    NUV_UPL_clear_line();
    if (gpszSearchForItemsBy == NULL || gpszSearchForItemsBy[0] == '\0') {
        char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
        pifd->pidItemData->ItemID[0] = '\0';
        const int iResult = nuv_upl_get_item_data(pifd->pidItemData, &pifd->coOptions, szStatus);
        NUV_UPL_store_field_value(item_pos.ID);
        NUV_UPL_store_field_value(rev_pos.ID);
        NUV_UPL_store_field_values(pifd->iKeyFieldsCount, pifd->piKeyFields);
        return iResult;
    }
    NUV_LST_ptr_list_t plItems;
    NUV_LST_ptr_init(&plItems, (int)sizeof(NUV_UPL_item_data_t));
    int iHits = 0;
    tag_t *ptHits = NULL;
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    const int iResult = NUV_UPL_ITEMS_process_multi_items(&plItems, &iHits, &ptHits, &pifd->coOptions, szStatus);
    NUV_FREE(ptHits);
    NUV_LST_ptr_free(&plItems);
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * The item and revision service
 * ------------------------------------------------------------------------------------------------ */
int NUV_UPL_ITEMS_is_same_item(int iItemField, int iKeyFieldsCount, const int *piKeyFields)
{
    if (it_field(iItemField)[0] == '\0') return 0;
    if (!NUV_UPL_is_same_field_value(iItemField)) return 0;
    if (iKeyFieldsCount > 0 && piKeyFields != NULL) return NUV_UPL_are_same_field_values(iKeyFieldsCount, piKeyFields);
    return 1;
}

int NUV_UPL_ITEMS_is_same_item_and_rev(NUV_UPL_item_fields_data_t *pifd)
{
    NUV_UPL_item_data_t *pid = pifd->pidItemData;
    pifd->iSameItem = 0;
    pifd->iSameRev = 0;
    if (pid->ItemTag == NULLTAG) return 0;
    pifd->iSameItem = NUV_UPL_ITEMS_is_same_item(pifd->coOptions.iItemField, pifd->iKeyFieldsCount, pifd->piKeyFields);
    if (!pifd->iSameItem) {
        init_item_data(pid);
        initialise_item_data_values(pid, pifd->coOptions.iItemField, pifd->coOptions.iRevField);
        NUV_UPL_ITEMS_look_for_status_field();
        return 0;
    }
    if (pid->RevTag == NULLTAG) return 0;
    if (rev_pos.ID > 0) {
        pifd->iSameRev = NUV_UPL_is_same_field_value(rev_pos.ID);
        if (!pifd->iSameRev) {
            pid->RevTag = NULLTAG;
            pid->BvrTag = NULLTAG;
            pid->RevMasterTag = NULLTAG;
            pid->RevID[0] = '\0';
        }
    }
    NUV_UPL_ITEMS_look_for_status_field();
    return pifd->iSameRev;
}

static void it_write_item_rev_name(const NUV_UPL_item_data_t *pid)
{
    char szName[2 * NUV_UPL_ID_SIZE + 4];
    if (pid->RevID[0] != '\0')
        NUV_STR_format(szName, "%s / %s", pid->ItemID, pid->RevID);
    else
        NUV_STR_copy(szName, pid->ItemID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
}

static void it_store_previous_values(const NUV_UPL_create_options_t *pco)
{
    NUV_UPL_store_field_value(item_pos.ID);
    NUV_UPL_store_field_value(rev_pos.ID);
    if (pco->iKeyFieldsCount > 0) NUV_UPL_store_field_values(pco->iKeyFieldsCount, pco->piKeyFields);
}

static void it_refill_record(NUV_UPL_item_data_t *pid, const NUV_UPL_create_options_t *pco)
{
    init_item_data(pid);
    initialise_item_data_values(pid, pco->iItemField, pco->iRevField);
}

/* The revision sequence of the line, when it names one; -1 when it cannot be reached. */
static int it_rev_seq(NUV_UPL_item_data_t *pid, tag_t *ptSeqRev)
{
    *ptSeqRev = NULLTAG;
    if (rev_pos.RevSeqID <= 0 || gaszFields[rev_pos.RevSeqID][0] == '\0' || pid->RevTag == NULLTAG) return 0;
    if (NUV_UPL_ITEMS_SEQ_get_rev_seq(pid->RevTag, ptSeqRev) != 0 || *ptSeqRev == NULLTAG) return -1;
    return 0;
}

/* Step 7 of the service: a line about the same item and revision as the previous one. Returns 1
 * when the line is to be processed in full from the revision step on, else 0 with *piResult. */
static int it_same_item_and_rev(NUV_UPL_item_data_t *pid, int *piResult)
{
    if (pid->ItemTag == NULLTAG) {
        pid->ItemTag = gimItemMemory.gtLastItem;
        pid->RevTag = gimItemMemory.gtLastRev;
        NUV_STR_copy(pid->ItemID, gimItemMemory.gszLastItemID);
        NUV_STR_copy(pid->RevID, gimItemMemory.gszLastActualRevID);
    }
    if (pid->RevID[0] != '\0') {
        it_write_item_rev_name(pid);
        if (pid->RevTag != NULLTAG && DSK_ask_object_type(pid->RevTag, pid->RevType) != 0) pid->RevType[0] = '\0';
        if (pid->RevType[0] != '\0') NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->RevType, NUV_UPL_STORE_NEW);
    }
    /* a repetition is run in full on the revision of the line before: without one (it is gone with
       that line, or was never there) it fails as that line did */
    if (giAllowRepeatedItemAndRevLines && !(giItemLineFailures != 0 && pid->RevTag == NULLTAG)) {
        it_status("SAME ITEM AND REV", NUV_UPL_STORE_APPEND);
        it_line_failures_reset();
        return 1;
    }
    const int iNewItemIDCreate = item_pos.NewID > 0 && giCreateItems;
    if (giItemLineFailures != 0) {
        /* the repetition fails as the line before did: an error, counted where its failure was */
        NUV_UPL_line_failure_repeat(&gimItemMemory.lfLastFailure, "SAME BAD OBJECT");
        it_status("SAME BAD OBJECT", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
    } else if (geMode == NUV_MODE_ITEMS && (giUpdateItems || giUpdateRevs)) {
        /* the line before spares the lookup, never the line's own values: with an update on they are
           written as the line before's were, so a line reads the same after any line before it */
        it_status("SAME AS PREVIOUS Item and Rev", NUV_UPL_STORE_NEW);
        return 1;
    } else if (geMode == NUV_MODE_ITEMS) {
        it_status("SAME AS PREVIOUS Item and Rev", NUV_UPL_STORE_NEW);
        const char *pszAssignTo = gpszProjectsAssignToType != NULL ? gpszProjectsAssignToType : "ITEM";
        if (set_item_rev_project(pid, pszAssignTo) != 0) {
            NUV_STR_format(gszMsg, "Error assigning %s project!", pszAssignTo);
            NUV_UPL_store_error(gszMsg);
        }
        if (!iNewItemIDCreate) NUV_UPL_write_line();
    } else {
        /* The line before spares the lookup, not this line's own values: they are read and written
         * as the repeated line's, in every mode that looks up the line's item and revision here. */
        it_status("SAME ITEM AND REV", NUV_UPL_STORE_NEW);
        return 1;
    }
    if (iNewItemIDCreate) {
        it_line_failures_reset();
        return 1;
    }
    tag_t tSeq = NULLTAG;
    if (it_rev_seq(pid, &tSeq) != 0) {
        *piResult = -1;
        return 0;
    }
    if (tSeq != NULLTAG) pid->RevTag = tSeq;
    *piResult = giItemLineFailures;
    return 0;
}

/* Step 12: the create mode of the line from its NewItemID and NewRevID columns. */
static void it_decide_create_mode(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco)
{
    if (giCreateItems && item_pos.NewID > 0) {
        const char *pszNewItemID = gaszFields[item_pos.NewID];
        if (giCreateRevs && strcmp(pszNewItemID, pid->ItemID) == 0) {
            pco->iItemCreateMode = NUV_UPL_CREATE_MODE_REVISE;
        } else if (pszNewItemID[0] != '\0') {
            pco->iItemCreateMode = NUV_UPL_CREATE_MODE_SAVEAS;
            NUV_STR_copy(pid->ItemID, pszNewItemID);
            if (rev_pos.NewID > 0) NUV_STR_copy(pid->RevID, gaszFields[rev_pos.NewID]);
        }
        /* An empty NewItemID asks for no copy: a Save As to an empty id would make a new item
         * under a platform-chosen id on every such line. */
    }
    if ((giCreateRevs || pco->iItemCreateMode == NUV_UPL_CREATE_MODE_REVISE) && rev_pos.NewID > 0) {
        NUV_STR_copy(pid->RevID, gaszFields[rev_pos.NewID]);
        pco->iItemCreateMode = NUV_UPL_CREATE_MODE_REVISE;
        if (giCreateItems && item_pos.NewID > 0 && gaszFields[item_pos.NewID][0] != '\0') {
            pco->iItemCreateMode = NUV_UPL_CREATE_MODE_SAVEAS;
            NUV_STR_copy(pid->ItemID, gaszFields[item_pos.NewID]);
        }
    }
}

/* The state of one item line while nuv_upl_get_item_data walks its steps. A step that ends the
 * line returns 1 with the line's result in iReturn; otherwise it returns 0 and the next step runs. */
typedef struct it_line_s {
    int iUpdateItem;
    int iUpdateRev;
    int iAutoID;
    int iSameItem;
    int iSameRev;
    int iRepeatEntry;
    tag_t tSeqRev;
    char **ppszItemRow;
    char **ppszRevRow;
    int iReturn;
} it_line_t;

static int it_line_end(it_line_t *pl, int iReturn)
{
    pl->iReturn = iReturn;
    return 1;
}

/* Steps 2 to 4: the ids of the line, from its fields, a tag field or an automatic id. */
static int it_line_ids(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t *pl)
{
    if (pid->ItemID[0] == '\0') {
        it_refill_record(pid, pco);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->ItemType, NUV_UPL_STORE_NEW);
    }
    int iResult = NUV_UPL_ITEMS_find_item_and_rev_by_tag(pid, pco);
    if (iResult != 0) {
        NUV_UPL_write_line();
        return it_line_end(pl, iResult);
    }
    if (pid->ItemID[0] != '\0') return 0;
    if (giAutoGenerateItemID) {
        iResult = NUV_UPL_ITEMS_get_auto_gen_id(pid, pszStatus);
        if (iResult != 0) return it_line_end(pl, iResult);
        pl->iAutoID = 1;
        NUV_UPL_ITEMS_step_auto_id(pid);
        return 0;
    }
    if (gpszMode == NULL || strcmp(gpszMode, "DATASETS") != 0) NUV_UPL_store_error("NO ITEM ID!");
    it_status("NO ITEM ID!", NUV_UPL_STORE_NEW);
    NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "NO ITEM ID!");
    NUV_UPL_write_line();
    return it_line_end(pl, 0);
}

/* Step 5: is the line about the item (and revision) of the previous line? */
static int it_line_same_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t *pl)
{
    pl->iSameItem = it_is_same_item(pco);
    if (giRevIsTagField) pl->iSameRev = pl->iSameItem;
    if (!pl->iSameItem) {
        pid->ItemTag = NULLTAG;
        pid->RevTag = NULLTAG;
        it_refill_record(pid, pco);
    } else if (gimItemMemory.gtLastItem == NULLTAG) {
        /* the line before failed on its item: this line fails on it too, counted where that was */
        const NUV_UPL_line_failure_t lfCounted = {gimItemMemory.lfLastFailure.piCount, 0};
        NUV_UPL_line_failure_repeat(&lfCounted, "");
        NUV_UPL_store_error("Same item details, but no item!");
        it_write_item_rev_name(pid);
        it_status("NO ITEM FOR THIS REV!", NUV_UPL_STORE_NEW);
        it_notes("BAD ITEM!", NUV_UPL_STORE_NEW);
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "NO ITEM!");
        NUV_UPL_write_line();
        return it_line_end(pl, NUV_UPL_SAME_ITEM_NO_ITEM);
    } else if (!giRevIsTagField) {
        pl->iSameRev = NUV_UPL_is_same_field_value(rev_pos.ID);
        if (!pl->iSameRev) {
            const tag_t tItem = pid->ItemTag;
            it_refill_record(pid, pco);
            pid->ItemTag = tItem;
        }
    }
    return 0;
}

/* Step 6: the row's name and the key field values kept for the next line. */
static void it_line_name_row(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->ItemID, NUV_UPL_STORE_FROM_NULL);
    if (pco->iKeyFieldsCount > 0) {
        NUV_UPL_write_fields_to_output(pco->iKeyFieldsCount, pco->piKeyFields, NUV_UPL_COL_NOTES);
        NUV_UPL_store_field_values(pco->iKeyFieldsCount, pco->piKeyFields);
    }
    NUV_UPL_store_field_value(item_pos.ID);
    NUV_UPL_store_field_value(rev_pos.ID);
}

/* Steps 7 to 9: the item: the previous line's, or found or created. */
static int it_line_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t *pl)
{
    if (pl->iSameItem && pl->iSameRev) {
        /* Step 7: the same item and revision as the previous line. */
        int iSameResult = 0;
        if (!it_same_item_and_rev(pid, &iSameResult)) return it_line_end(pl, iSameResult);
        pl->iRepeatEntry = 1;
    } else if (pl->iSameItem) {
        /* Step 8: the same item, another revision. */
        if (pid->ItemTag == NULLTAG) pid->ItemTag = gimItemMemory.gtLastItem;
        pid->RevTag = NULLTAG;
        it_status("SAME ITEM", NUV_UPL_STORE_APPEND);
        giOutputIndentReset = 0;
        it_line_failures_reset();
        /* The line is spared the item's lookup, not its own values: they are read and written under
         * the item's row, as on a line that looked the item up, so that one run and a chain of
         * batches leave the item alike. */
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->ItemType, NUV_UPL_STORE_NEW);
        NUV_UPL_write_line_store(&pl->ppszItemRow, 1);
        (*gpiOutputIndent)++;
    } else {
        /* Step 9: find or create the item. */
        pid->ItemTag = NULLTAG;
        pid->RevTag = NULLTAG;
        it_line_failures_reset();
        /* a creation that fails writes the row of a failed item search */
        gpszItemCreateType = "(Item)";
        const int iNotFoundBefore = giItemsNotFound, iCreateFailedBefore = giItemsCreateFailed;
        const int iResult = nuv_upl_find_item(pid, pco, pszStatus, &pl->iUpdateItem, &pl->iUpdateRev);
        gpszItemCreateType = NULL;
        if (iResult != 0) {
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "(Item)", NUV_UPL_STORE_NEW);
            it_line_failed(&giItemsNotFound, iNotFoundBefore, &giItemsCreateFailed, iCreateFailedBefore);
            NUV_UPL_write_line();
            it_store_previous_values(pco);
            gimItemMemory.gtLastItem = NULLTAG;
            gimItemMemory.gtLastRev = NULLTAG;
            return it_line_end(pl, giItemLineFailures);
        }
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->ItemType, NUV_UPL_STORE_NEW);
        NUV_UPL_write_line_store(&pl->ppszItemRow, 1);
    }
    return 0;
}

/* Step 10: the revision, found or created, and the sequence asked for. */
static int it_line_rev(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t *pl)
{
    if (pl->iRepeatEntry) {
        pl->iUpdateItem = pco->UpdateItem;
        if (it_rev_seq(pid, &pl->tSeqRev) != 0) return it_line_end(pl, -1);
        return 0;
    }
    if (pid->RevTag != NULLTAG) {
        /* the item's creation or a tag column gave the revision: a later line about the same item
         * and revision is named after it, not after the revision of an earlier search */
        NUV_STR_copy(gimItemMemory.gszLastActualRevID, pid->RevID);
        return 0;
    }
    const int iNotFoundBefore = giRevsNotFound;
    const int iCreateFailedBefore = giRevsCreateFailed;
    const int iResult = nuv_upl_find_rev(pid, pco, pszStatus, &pl->iUpdateRev);
    if (iResult != 0) {
        NUV_UPL_write_line_store(&pl->ppszRevRow, 1);
        if (pl->ppszItemRow != NULL) {
            NUV_UPL_write_line_store(&pl->ppszItemRow, 0);
            NUV_UPL_write_line();
        }
        NUV_UPL_write_line_store(&pl->ppszRevRow, 0);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "(...Revision)", NUV_UPL_STORE_NEW);
        char szName[2 * NUV_UPL_ID_SIZE + 4];
        NUV_STR_format(szName, "%s / %s", pid->ItemID, pid->RevID);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
        if (!pl->iSameItem) (*gpiOutputIndent)++;
        it_line_failed(&giRevsNotFound, iNotFoundBefore, &giRevsCreateFailed, iCreateFailedBefore);
        NUV_UPL_write_line();
        gimItemMemory.gtLastItem = pid->ItemTag;
        gimItemMemory.gtLastRev = NULLTAG;
        return it_line_end(pl, giItemLineFailures);
    }
    NUV_STR_copy(gimItemMemory.gszLastActualRevID, pid->RevID);
    if (it_rev_seq(pid, &pl->tSeqRev) != 0) return it_line_end(pl, -1);
    NUV_UPL_write_line_store(&pl->ppszRevRow, 1);
    return 0;
}

/* Step 11: remember the line for the next one. */
static void it_line_remember(NUV_UPL_item_data_t *pid, const it_line_t *pl)
{
    gimItemMemory.gtLastItem = pid->ItemTag;
    gimItemMemory.gtLastRev = pid->RevTag;
    NUV_STR_copy(gimItemMemory.gszLastItemID, pid->ItemID);
    NUV_STR_copy(pid->OldItemID, pid->ItemID);
    NUV_STR_copy(pid->OldRevID, pid->RevID);
    if (pl->tSeqRev != NULLTAG) pid->RevTag = pl->tSeqRev;
}

/* Steps 12 to 17: the create mode, Save As, the item update and the id change. */
static int it_line_item_changes(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t *pl)
{
    it_decide_create_mode(pid, pco);
    if (pl->ppszItemRow != NULL) NUV_UPL_write_line_store(&pl->ppszItemRow, 0);
    const int iResult = nuv_upl_saveas_item(pid, pco);
    if (iResult != 0) {
        NUV_UPL_write_line();
        NUV_UPL_write_line_store(&pl->ppszRevRow, 0);
        return it_line_end(pl, iResult);
    }
    if (pl->iUpdateItem > 0) NUV_UPL_ITEMS_update_item(pid, pszStatus);
    /* a value the update refused: the line is undone, with the failure its step declared */
    if (giLineRefused) return it_line_end(pl, -1);
    int iIdChange = 0;
    if (pco->iItemCreateMode == NUV_UPL_CREATE_MODE_NONE) {
        if (pid->iNewItemID) {
            iIdChange = 1;
            NUV_UPL_item_id_update(pid);
        } else if (item_pos.OldItemID > 0) {
            iIdChange = 1;
            NUV_STR_copy(pid->OldItemID, gaszFields[item_pos.OldItemID]);
            NUV_UPL_item_id_update(pid);
        }
    }
    if (!iIdChange && giVerbose) NUV_UPL_write_line();
    if (!pl->iSameItem) NUV_UPL_write_line();
    NUV_UPL_OBJ_propagation_start_object(pid->ItemTag, 0);
    return 0;
}

/* Steps 18 to 22: Revise, the revision update and id change, the workflow, the revision's row. */
static int it_line_rev_changes(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t *pl)
{
    if (pid->RevTag != NULLTAG) {
        *gpiOutputIndent = 1;
        if (pl->ppszRevRow != NULL) NUV_UPL_write_line_store(&pl->ppszRevRow, 0);
        NUV_UPL_object_data_t od;
        NUV_UPL_init_object_data(&od);
        od.tTag = pid->RevTag;
        /* The revision row is named after the revision itself (type, "item / rev"), also when the
         * revision came from a tag column and no search wrote the row. */
        NUV_UPL_get_object_data(&od, 1);
        NUV_STR_copy(pid->RevType, od.szType);
    }
    const int iResult = nuv_upl_revise_item(pid, pco);
    if (iResult != 0) {
        NUV_UPL_write_line();
        return it_line_end(pl, iResult);
    }
    if (pl->iUpdateRev > 0 && pid->RevTag != NULLTAG) NUV_UPL_ITEMS_update_rev(pid, pszStatus);
    if (pco->iItemCreateMode != NUV_UPL_CREATE_MODE_NONE)
        NUV_UPL_ITEMS_copy_found_again(pid, pco->iItemCreateMode == NUV_UPL_CREATE_MODE_SAVEAS);
    /* a value refused: the line is undone, with the failure its step declared */
    if (giLineRefused) return it_line_end(pl, -1);
    if (pco->iItemCreateMode == NUV_UPL_CREATE_MODE_NONE && pid->iNewRevID == 1) NUV_UPL_rev_id_update(pid);
    if (geMode != NUV_MODE_WORKFLOW) {
        const int iWF = wf_pos.WFProcessName;
        if (iWF > 0 && gaszFields[iWF][0] != '\0') {
            if (giVerbose) (*gpiOutputIndent)++;
            NUV_UPL_WF_create_wf_for_object(pid, NULLTAG);
            if (giVerbose) (*gpiOutputIndent)--;
        }
    }
    /* the row of the revision made with the item, which goes with it should the line be undone */
    if (giNewItem && !giWriteLineDisabled) NUV_UPL_row_of_made_object();
    NUV_UPL_write_line();
    return 0;
}

/* Steps 23 to 26: propagation from the revision, the new id's log entry, and the objects unloaded. */
static void it_line_finish(NUV_UPL_item_data_t *pid, const it_line_t *pl)
{
    if (pid->RevTag != NULLTAG) NUV_UPL_OBJ_propagation_start_object(pid->RevTag, 0);
    if (pl->iAutoID && fNewItemIDsFile != NULL) NUV_UPL_ITEMS_store_auto_gen_details(pid);
    if (pid->RevTag != NULLTAG) NUV_UPL_unload_object(pid->RevTag);
    if (pid->ItemTag != NULLTAG) NUV_UPL_unload_object(pid->ItemTag);
}

/* A row saved for later and not written back by the step that ends the line is dropped. */
static void it_line_drop_rows(it_line_t *pl)
{
    char ***apppszRows[] = {&pl->ppszItemRow, &pl->ppszRevRow};
    for (char ***pppszRow : apppszRows) {
        if (*pppszRow == NULL) continue;
        for (int i = 0; i < NUV_UPL_ROW_STORE_SIZE; i++) NUV_FREE((*pppszRow)[i]);
        NUV_FREE(*pppszRow);
    }
}

static int it_get_item_data(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, it_line_t &l)
{
    l.iUpdateItem = pco->UpdateItem;
    l.iUpdateRev = pco->UpdateRev;
    pco->iItemCreateMode = NUV_UPL_CREATE_MODE_NONE;
    if (giItemIsTagField < 0) {
        giItemIsTagField = item_pos.ID > 0 ? NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[item_pos.ID], item_pos.ID) : 0;
        giRevIsTagField = rev_pos.ID > 0 ? NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[rev_pos.ID], rev_pos.ID) : 0;
    }
    if (it_line_ids(pid, pco, pszStatus, &l)) return l.iReturn;
    /* The same-item test is for ids the line gave, not for a generated one. */
    if (!l.iAutoID && glCheckSameItem && it_line_same_item(pid, pco, pszStatus, &l)) return l.iReturn;
    it_line_name_row(pid, pco);
    if (it_line_item(pid, pco, pszStatus, &l)) return l.iReturn;
    if (it_line_rev(pid, pco, pszStatus, &l)) return l.iReturn;
    it_line_remember(pid, &l);
    if (it_line_item_changes(pid, pco, pszStatus, &l)) return l.iReturn;
    if (it_line_rev_changes(pid, pco, pszStatus, &l)) return l.iReturn;
    it_line_finish(pid, &l);
    return giItemLineFailures;
}

int nuv_upl_get_item_data(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus)
{
    NUV_TRACE_SCOPE("nuv_upl_get_item_data");
    it_keep_line_memory();
    giNewItem = 0;
    giNewRev = 0;
    NUV_UPL_ITEMS_steps_forget();
    it_line_t l;
    memset(&l, 0, sizeof(l));
    const int iResult = it_get_item_data(pid, pco, pszStatus, l);
    it_line_drop_rows(&l);
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * Finding the line's item
 * ------------------------------------------------------------------------------------------------ */
int NUV_UPL_ITEMS_find_item_and_rev_by_tag(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_find_item_and_rev_by_tag");
    if (giItemIsTagField < 0) {
        giItemIsTagField = item_pos.ID > 0 ? NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[item_pos.ID], item_pos.ID) : 0;
        giRevIsTagField = rev_pos.ID > 0 ? NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[rev_pos.ID], rev_pos.ID) : 0;
    }
    const char *pszLastTagValue = "";
    if (giItemIsTagField && gaszFields[item_pos.ID][0] != '\0') {
        pszLastTagValue = gaszFields[item_pos.ID];
        const int iResult = NUV_UPL_OBJ_find_object_by_puid(item_pos.ID, gaszFieldNames[item_pos.ID], NULL, "Item...",
                                                            0, &pid->ItemTag);
        if (iResult != 0) {
            it_status("ITEM TAG NOT FOUND", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error("Error getting item by TAG!");
            return iResult;
        }
        /* The item named by its uid is used for this line only; creation stays as configured for
         * the lines that follow. */
    }
    if (giRevIsTagField && gaszFields[rev_pos.ID][0] != '\0') {
        pszLastTagValue = gaszFields[rev_pos.ID];
        const int iResult = NUV_UPL_OBJ_find_object_by_puid(rev_pos.ID, gaszFieldNames[rev_pos.ID], NULL,
                                                            "ItemRevision...", 0, &pid->RevTag);
        if (iResult != 0) {
            it_status("REV TAG NOT FOUND", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error("Error getting rev by TAG!");
            return iResult;
        }
        if (pid->ItemTag == NULLTAG) NUV_HDK_CALL(PART_ask_item_of_rev(pid->RevTag, &pid->ItemTag));
    }
    (void)pco;
    if (giItemIsTagField && pid->ItemTag == NULLTAG) {
        if (giRevIsTagField && pid->RevTag == NULLTAG) {
            it_status("NO ITEM OR REV TAG", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error("No item or rev tag supplied!");
        } else {
            it_status("NO ITEM TAG", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_error("No item tag supplied!");
        }
        return -1;
    }
    if (pid->ItemTag == NULLTAG) return 0;
    NUV_UPL_object_data_t od;
    NUV_UPL_init_object_data(&od);
    od.tTag = pid->ItemTag;
    const int iResult = NUV_UPL_get_object_data(&od, 0);
    if (iResult != 0 && iResult != NUV_UPL_NO_WRITE_ACCESS && iResult != NUV_UPL_REMOTE_ACCESS_DENIED) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszLastTagValue, NUV_UPL_STORE_APPEND);
        it_status("ERROR LOADING ITEM BY TAG", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_hdk_errors(iResult, "Error getting item data by TAG!", __FILE__, __LINE__);
        return iResult;
    }
    NUV_STR_copy(pid->ItemID, od.szItemID);
    NUV_STR_copy(pid->ItemType, od.szType);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * The get's plan: its lookups and what it decides from them, with no change
 * ------------------------------------------------------------------------------------------------ */
/* The item: found by its id and the options' key fields; a missing one is made with its revision
 * when CREATE is on, else the line ends; a found one is updated when iUpdateItem is set. */
static void it_plan_item(const char *pszItemID, NUV_UPL_create_options_t *pco, int iUpdateItem,
                         NUV_UPL_item_plan_t *pp)
{
    pp->iItemResult = NUV_UPL_ITEMS_find_item(pszItemID, pco->iKeyFieldsCount, pco->piKeyFields, &pp->tItem);
    if (pp->iItemResult != 0) {
        pp->eItem = NUV_UPL_ITEM_STEP_REFUSE;
    } else if (pp->tItem == NULLTAG) {
        pp->eItem = pco->CreateItem ? NUV_UPL_ITEM_STEP_CREATE : NUV_UPL_ITEM_STEP_REFUSE;
        pp->eRev = pp->eItem;
    } else {
        pp->eItem = iUpdateItem > 0 ? NUV_UPL_ITEM_STEP_UPDATE : NUV_UPL_ITEM_STEP_KEEP;
    }
}

/* The revision of a found item: by its id (a missing one is made when CREATE REVS is on and the
 * item is of the line's type), the latest or the rule's; a found one is updated when iUpdateRev is
 * set; a revision that is not there and not made ends the line. */
void it_plan_rev(tag_t tItem, const char *pszRevID, const char *pszItemType, const NUV_UPL_create_options_t *pco,
                        int iUpdateRev, NUV_UPL_item_plan_t *pp)
{
    pp->tRev = NULLTAG;
    pp->iRevResult = 0;
    pp->szRuleHow[0] = '\0';
    if (pco->UseLatestRev == 2 || (pszRevID[0] == '\0' && pco->UseLatestRev == 1))
        pp->eRevLookup = NUV_UPL_REV_LATEST;
    else if (pszRevID[0] != '\0')
        pp->eRevLookup = NUV_UPL_REV_BY_ID;
    else
        pp->eRevLookup = gtItemRevRule != NULLTAG ? NUV_UPL_REV_BY_RULE : NUV_UPL_REV_NONE;
    if (pp->eRevLookup == NUV_UPL_REV_NONE) {
        pp->eRev = NUV_UPL_ITEM_STEP_KEEP;
        return;
    }
    if (pp->eRevLookup == NUV_UPL_REV_LATEST) {
        pp->iRevResult = NUV_HDK_CALL(PART_ask_latest_rev(tItem, &pp->tRev));
    } else if (pp->eRevLookup == NUV_UPL_REV_BY_RULE) {
        char *pszHow = NULL;
        pp->iRevResult = NUV_HDK_CALL(SCOPE_item_ask_configured(gtItemRevRule, tItem, &pp->tRev, &pszHow));
        NUV_STR_copy(pp->szRuleHow, pszHow != NULL ? pszHow : "");
        NUV_FREE(pszHow);
    } else {
        pp->iRevResult = NUV_RSRCH_find_revision(tItem, pszRevID, &pp->tRev);
    }
    if (pp->iRevResult != 0) {
        pp->eRev = NUV_UPL_ITEM_STEP_REFUSE;
    } else if (pp->tRev != NULLTAG) {
        pp->eRev = iUpdateRev > 0 ? NUV_UPL_ITEM_STEP_UPDATE : NUV_UPL_ITEM_STEP_KEEP;
    } else if (pp->eRevLookup != NUV_UPL_REV_BY_ID || !pco->CreateRev) {
        pp->eRev = NUV_UPL_ITEM_STEP_REFUSE;
    } else {
        char *pszType = NULL;
        NUV_HDK_CALL(PART_ask_type(tItem, &pszType));
        NUV_STR_copy(pp->szFoundType, pszType != NULL ? pszType : "");
        NUV_FREE(pszType);
        pp->eRev = strcmp(pp->szFoundType, pszItemType) == 0 ? NUV_UPL_ITEM_STEP_CREATE : NUV_UPL_ITEM_STEP_REFUSE;
    }
}

/* The item step of the get, acting on its plan: the item found, made or refused. */
int nuv_upl_find_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, int *piUpdateItem,
                      int *piUpdateRev)
{
    NUV_TRACE_SCOPE("nuv_upl_find_item");
    NUV_UPL_item_plan_t plan;
    NUV_UPL_item_plan_t *pp = &plan;
    memset(pp, 0, sizeof(*pp));
    if (pco->iItemField != -1) NUV_STR_copy(pid->ItemID, it_field(pco->iItemField));
    int iResult = NUV_UPL_ITEMS_find_item_and_rev_by_tag(pid, pco);
    if (iResult != 0) return iResult;
    if (pid->ItemTag != NULLTAG) {
        it_status("ITEM FOUND", NUV_UPL_STORE_APPEND);
        return 0;
    }
    it_plan_item(pid->ItemID, pco, *piUpdateItem, pp);
    pid->ItemTag = pp->tItem;
    if (pp->iItemResult != 0) {
        NUV_UPL_store_hdk_errors(pp->iItemResult, "PART_find_item failed!", __FILE__, __LINE__);
        it_status("ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
        giItemsNotFound++; /* as the row says */
        return pp->iItemResult;
    }
    if (pp->eItem == NUV_UPL_ITEM_STEP_REFUSE) {
        if (pco->UpdateItem || pco->UpdateRev) {
            NUV_STR_format(gszMsg, "Item '%s' does not exist!", pid->ItemID);
            NUV_UPL_store_error(gszMsg);
        }
        it_status("ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "ITEM NOT FOUND");
        giItemsNotFound++;
        return -1;
    }
    if (pp->eItem == NUV_UPL_ITEM_STEP_CREATE) {
        iResult = NUV_UPL_ITEMS_create_item(pid, pco, pszStatus);
        if (giNewItem && !pid->iDuplicateItem) {
            if (*piUpdateItem == 0) *piUpdateItem = 1;
            if (*piUpdateRev == 0) *piUpdateRev = 1;
        }
        return iResult;
    }
    it_status((!giNewItem && pco->CreateItem && !pco->UpdateItem) ? "ITEM EXISTS" : "ITEM FOUND", NUV_UPL_STORE_APPEND);
    if (item_pos.Type > 0 && gaszFields[item_pos.Type][0] != '\0' && giCreateItems) {
        char szType[NUV_UPL_ID_SIZE] = "";
        if (DSK_ask_object_type(pid->ItemTag, szType) != 0) szType[0] = '\0';
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szType, NUV_UPL_STORE_NEW);
        if (strcmp(szType, pid->ItemType) != 0) {
            NUV_STR_format(gszMsg, "Item already exists as type '%s'!", szType);
            it_notes(gszMsg, NUV_UPL_STORE_APPEND);
        }
    }
    return 0;
}
