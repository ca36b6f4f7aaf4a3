// The failure rows of the BOM upload's steps. Each step that makes or changes an object of the line
// (the parent's and the child's item, an occurrence added or updated, its effectivity, the child's
// substitute, a variant option) declares, as it begins, the row and the counters of its failure:
// a line refused for one of its values is undone and reported by the step that refused it.
#include <stdio.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_items.h"
#include "upload_mfg.h"

/* ---- the parent and the child item ------------------------------------------------------------- */

void NUV_UPL_BOMS_item_step_begin(const char *pszItemID)
{
    NUV_UPL_step_begin("(Item)", pszItemID, "ITEM CREATE FAILED", &giItemsCreateFailed);
}

void NUV_UPL_BOMS_item_step_outcome(const NUV_UPL_item_data_t *pid, const char *pszRevColumn, int iBad,
                                    int *piBadTally)
{
    char szText[2 * NUV_UPL_ID_SIZE + 32];
    if (pid->ItemTag == NULLTAG || giNewItem) {
        /* the new item and its revision, in the item service's words for a failed creation */
        if (pszRevColumn[0] == '\0' && pid->RevID[0] != '\0') {
            NUV_STR_format(szText, "ITEM (%s) CREATE FAILED", pid->RevID);
            NUV_UPL_step_failure("(Item)", pid->ItemID, szText, &giItemsCreateFailed);
        } else {
            NUV_UPL_step_failure("(Item)", pid->ItemID, "ITEM CREATE FAILED", &giItemsCreateFailed);
            NUV_STR_format(szText, "REV '%s'", pid->RevID);
            NUV_UPL_step_notes(pid->RevID[0] != '\0' ? szText : "");
        }
    } else if (pid->RevTag == NULLTAG || giNewRev) {
        NUV_STR_format(szText, "%s / %s", pid->ItemID, pid->RevID);
        NUV_UPL_step_failure("(...Revision)", szText, "REV CREATE Failed", &giRevsCreateFailed);
    } else if (NUV_UPL_ITEMS_rev_update_refused()) {
        /* the found revision's update, in its own words */
        NUV_STR_format(szText, "%s / %s", pid->ItemID, pid->RevID);
        NUV_UPL_step_failure(pid->RevType, szText, giVerbose ? "REV UPDATE FAILED" : "REV UPDATE Failed",
                             &giRevsUpdateFailed);
    } else {
        NUV_UPL_step_failure(pid->ItemType, pid->ItemID, "ITEM UPDATE Failed", &giItemsUpdateFailed);
    }
    if (iBad) NUV_UPL_step_tally(piBadTally);
}

void NUV_UPL_BOMS_row_of_made(const NUV_UPL_item_data_t *pid)
{
    if (NUV_UPL_mfg_made_on_line(pid->RevTag) || NUV_UPL_mfg_made_on_line(pid->ItemTag)) NUV_UPL_row_of_made_object();
}

/* ---- a parent whose BOM view revision's update failed ------------------------------------------
 * A parent counts one "BVRs UPDATED" result when it closes: a failure when any of its changes of
 * the view revision failed. A line refused while it changed the view revision is undone with the
 * parent's tallies, and the parent it began may not even be open any more: its failure is counted
 * at once (also for a view made in this run, whose close counts nothing), and the parent is marked
 * so that its close counts nothing more. */

#define BOM_PARENT_KEY_SIZE (2 * NUV_UPL_ID_SIZE + 4)
/* The parents whose failure is counted already ("" for none), kept with the line before: the open
 * parent, and the parent that a refused line began. That line is undone with the close of the
 * parent before, which is open again and keeps its own mark; the refused line's parent is marked
 * until a parent opens, and when it is that one, the mark is the open parent's. */
typedef struct bom_counted_s {
    char szOpen[BOM_PARENT_KEY_SIZE];
    char szBegun[BOM_PARENT_KEY_SIZE];
} bom_counted_t;
static bom_counted_t s_counted = {"", ""};
/* The parent of the line's last declared failure of its view revision. */
static char s_szFailedParent[BOM_PARENT_KEY_SIZE] = "";
/* The parent's failed changes when the line began, and whether the line opened a parent. */
static int s_iLineParentFails = 0;
static int s_iLineOpened = 0;

static void bom_parent_key(const NUV_UPL_item_data_t *pidParent, char *pszKey, size_t iSize)
{
    snprintf(pszKey, iSize, "%s/%s", pidParent->ItemID, pidParent->RevID);
}

void NUV_UPL_BOMS_parent_fail_tally(const NUV_UPL_item_data_t *pidParent, int iSameParent, int iAsFailure)
{
    char szKey[BOM_PARENT_KEY_SIZE];
    bom_parent_key(pidParent, szKey, sizeof szKey);
    /* a parent already failed counts once: marked, or its close counts the failures it had */
    if (strcmp(szKey, s_counted.szOpen) == 0 ||
        (giBomsParentBvCreatedCount == 0 && iSameParent && s_iLineParentFails > 0)) {
        /* a step whose one failure is the parent's (an option) still fails its line: a line that
           goes to the repeat file counts one failure, the parent's as many as lines failed */
        if (iAsFailure) NUV_UPL_step_failure(NULL, NULL, NULL, &giBvrsUpdateFailed);
        return;
    }
    NUV_STR_copy(s_szFailedParent, sizeof s_szFailedParent, szKey);
    if (iAsFailure)
        NUV_UPL_step_failure(NULL, NULL, NULL, &giBvrsUpdateFailed);
    else
        NUV_UPL_step_tally(&giBvrsUpdateFailed);
}

int NUV_UPL_BOMS_parent_counted(const NUV_UPL_item_data_t *pidParent)
{
    char szKey[BOM_PARENT_KEY_SIZE];
    bom_parent_key(pidParent, szKey, sizeof szKey);
    if (s_counted.szOpen[0] == '\0' || strcmp(szKey, s_counted.szOpen) != 0) return 0;
    s_counted.szOpen[0] = '\0';
    return 1;
}

void NUV_UPL_BOMS_parent_opened(const NUV_UPL_item_data_t *pidParent)
{
    char szKey[BOM_PARENT_KEY_SIZE];
    bom_parent_key(pidParent, szKey, sizeof szKey);
    /* the parent before is closed; the mark of a refused line's parent is this parent's, or over */
    if (strcmp(szKey, s_counted.szBegun) == 0)
        NUV_STR_copy(s_counted.szOpen, sizeof s_counted.szOpen, szKey);
    else
        s_counted.szOpen[0] = '\0';
    s_counted.szBegun[0] = '\0';
    s_iLineOpened = 1;
}

static void bom_steps_line_save(void)
{
    s_szFailedParent[0] = '\0';
    s_iLineParentFails = giBomsParentBvrUpdateFailCount;
    s_iLineOpened = 0;
}

/* The line was undone (its memory put back): when its failure counted its parent's, that parent
 * is marked, as the open one or as the one the line began. */
static void bom_steps_line_restore(void)
{
    const NUV_UPL_fail_step_t *p = NUV_UPL_line_refused_step();
    if (p == NULL || s_szFailedParent[0] == '\0') return;
    int iCounts = p->piFailures == &giBvrsUpdateFailed;
    for (int i = 0; i < p->iTallies; i++) iCounts |= p->apiTallies[i] == &giBvrsUpdateFailed;
    if (!iCounts) return;
    if (s_iLineOpened)
        NUV_STR_copy(s_counted.szBegun, sizeof s_counted.szBegun, s_szFailedParent);
    else
        NUV_STR_copy(s_counted.szOpen, sizeof s_counted.szOpen, s_szFailedParent);
}

void NUV_UPL_BOMS_steps_line_memory(void)
{
    NUV_UPL_line_memory(&s_counted, sizeof s_counted);
    NUV_UPL_line_memory_hooks(bom_steps_line_save, bom_steps_line_restore, NULL);
}

void NUV_UPL_BOMS_steps_reset(void)
{
    s_counted.szOpen[0] = s_counted.szBegun[0] = s_szFailedParent[0] = '\0';
    s_iLineParentFails = s_iLineOpened = 0;
}

/* ---- the occurrence --------------------------------------------------------------------------- */

/* The occurrence step running: its row, which the steps inside it write with their own words. */
typedef struct bom_occ_step_s {
    char szType[NUV_UPL_STEP_TEXT_SIZE];
    char szName[NUV_UPL_STEP_TEXT_SIZE];
    char szStatus[NUV_UPL_STEP_TEXT_SIZE];
    char szNotes[NUV_UPL_STEP_TEXT_SIZE];
    int *piFailures;
    const NUV_UPL_item_data_t *pidParent; /* its failure fails this parent's view revision too */
    int iSameParent;
    int iRowWords; /* the status follows the row's words at the refusal */
} bom_occ_step_t;

static bom_occ_step_t s_occ;

void NUV_UPL_BOMS_occ_step_begin(const char *pszStatus, const char *pszNotes, int *piFailures,
                                 const NUV_UPL_item_data_t *pidParent, int iSameParent)
{
    /* the object is the one the row names: the child's type and ids, or the matched line's */
    NUV_STR_copy(s_occ.szType, sizeof s_occ.szType, gpaszOutputValues[NUV_UPL_COL_TYPE]);
    NUV_STR_copy(s_occ.szName, sizeof s_occ.szName, gpaszOutputValues[NUV_UPL_COL_NAME]);
    NUV_STR_copy(s_occ.szStatus, sizeof s_occ.szStatus, pszStatus);
    NUV_STR_copy(s_occ.szNotes, sizeof s_occ.szNotes, pszNotes);
    s_occ.piFailures = piFailures;
    s_occ.pidParent = pidParent;
    s_occ.iSameParent = iSameParent;
    s_occ.iRowWords = 0;
    NUV_UPL_step_begin(s_occ.szType, s_occ.szName, s_occ.szStatus, piFailures);
    NUV_UPL_step_notes(s_occ.szNotes);
    if (pidParent != NULL) NUV_UPL_BOMS_parent_fail_tally(pidParent, iSameParent, 0);
}

void NUV_UPL_BOMS_occ_inner_step_words(const char *pszNotes, int *piFailures)
{
    char szNotes[NUV_UPL_STEP_TEXT_SIZE];
    NUV_STR_copy(szNotes, sizeof szNotes, s_occ.szNotes);
    if (pszNotes != NULL && pszNotes[0] != '\0') {
        if (szNotes[0] != '\0') NUV_STR_append(szNotes, sizeof szNotes, ", ");
        NUV_STR_append(szNotes, sizeof szNotes, pszNotes);
    }
    NUV_UPL_step_notes(szNotes);
    NUV_UPL_step_failure(NULL, NULL, NULL, piFailures != NULL ? piFailures : s_occ.piFailures);
}

void NUV_UPL_BOMS_occ_step_row_words(void)
{
    s_occ.iRowWords = NUV_UPL_STEP_ROW_STATUS;
    NUV_UPL_step_row_words(s_occ.iRowWords);
}

void NUV_UPL_BOMS_occ_inner_step_begin(const char *pszStatus, const char *pszNotes, int *piFailures)
{
    NUV_UPL_step_begin(s_occ.szType, s_occ.szName, pszStatus != NULL ? pszStatus : s_occ.szStatus, NULL);
    NUV_UPL_step_row_words(s_occ.iRowWords);
    NUV_UPL_BOMS_occ_inner_step_words(pszNotes, piFailures);
    if (s_occ.pidParent != NULL) NUV_UPL_BOMS_parent_fail_tally(s_occ.pidParent, s_occ.iSameParent, 0);
}

const char *NUV_UPL_BOMS_occ_step_status(void)
{
    return s_occ.szStatus;
}

/* ---- a variant option of the parent ------------------------------------------------------------ */

void NUV_UPL_BOMS_option_step_begin(const NUV_UPL_item_data_t *pidParent, int iSameParent)
{
    char szName[2 * NUV_UPL_ID_SIZE + 4];
    NUV_STR_format(szName, "%s / %s", pidParent->ItemID, pidParent->RevID);
    NUV_UPL_step_begin(pidParent->RevType[0] != '\0' ? pidParent->RevType : pidParent->ItemType, szName, "", NULL);
    char szNotes[NUV_UPL_STEP_TEXT_SIZE];
    const char *pszModular = NUV_UPL_BOMS_value(fld_pos.MVarOptName);
    if (pszModular[0] != '\0')
        NUV_STR_format(szNotes, "M Option '%s' errored", pszModular);
    else
        NUV_STR_copy(szNotes, sizeof szNotes, "Error setting L Option default/rules");
    NUV_UPL_step_notes(szNotes);
    /* the option is saved with the parent's view revision: its failure is the parent's */
    NUV_UPL_BOMS_parent_fail_tally(pidParent, iSameParent, 1);
}
