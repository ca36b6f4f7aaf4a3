/*
 * upload_workflow.cpp
 *
 * The workflow upload of a line: consecutive lines of one process name share one process, found by
 * name or created from its template and started, with the line's objects attached as targets or
 * references and its responsible party, description and properties set. The item upload of the
 * other modes hands every item line with a WFProcessName value to the same steps. The module's
 * options, columns, header checks and settings block are in upload_workflow_config.cpp.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "upload_folders.h"
#include "upload_mfg_cc.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_unit.h"
#include "upload_objects.h"
#include "upload_workflow.h"

/* The two records of the run: the WORKFLOW mode's and the item lines'. A line that is undone gives
 * them back through the hooks below (they own heap storage). */
static NUV_UPL_WF_data_t s_wfLines;
static NUV_UPL_WF_data_t s_wfItems;
/* The rest of what the module carries from one line to the next, put back whole with a line that is
 * undone: the process names of the line before (WORKFLOW lines and item lines), the process the
 * WORKFLOW line before used, and the row of its attachment. */
typedef struct wf_memory_s {
    char szLastLineName[NUV_UPL_WF_NAME_SIZE];
    char szLastItemName[NUV_UPL_WF_NAME_SIZE];
    tag_t tLastLineProcess;
    int iLastAttachRow;
} wf_memory_t;
static wf_memory_t gwmWorkflowMemory = {"", "", NULLTAG, -1};

/* The value of a column of the current line; the empty value for no column. */
static const char *wf_value(int iFieldNo)
{
    return iFieldNo > 0 ? gaszFields[iFieldNo] : "";
}

static void wf_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void wf_change(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

/* ------------------------------------------------------------------------------------------------
 * The records across a line that is undone
 * ------------------------------------------------------------------------------------------------ */
/* A record as the current line found it. Its fields are copied at the line's start; its storage
 * (names, stored objects, open lines) stays with the record while the line only adds to it, and
 * moves here when the line releases it, so that an undone line gives the record back whole
 * without a copy of what a long pending process has gathered. */
typedef struct wf_line_start_s {
    NUV_UPL_WF_data_t *pwf;
    NUV_UPL_WF_data_t wfStart;
    char szName[NUV_UPL_WF_NAME_SIZE]; /* the process name of the line before */
    int iStoredTargets; /* entries of the stored arrays and of the open lines at the start */
    int iStoredRefs;
    int iOpenLines;
    int iNamesMoved; /* the parts released by the line, kept here until the line stands */
    int iStoredMoved;
    int iOpenMoved;
    int iGivenUp;      /* the line gave up the process that its record waited for */
    int iGivenUpLines; /* and the failures of that many lines, counted for them */
} wf_line_start_t;

static wf_line_start_t s_aLineStarts[2] = {{&s_wfLines, {}, "", 0, 0, 0, 0, 0, 0, 0, 0},
                                           {&s_wfItems, {}, "", 0, 0, 0, 0, 0, 0, 0, 0}};
static int s_iInLine = 0;
/* The current line, refused while the earlier lines of its process wait for the process to be
 * made: kept from the repeat file until the line is undone, then placed behind them. iRepCount: the
 * lines in the repeat file when it was refused. */
typedef struct wf_held_line_s {
    wf_line_start_t *ps;
    int iRepCount;
    NUV_UPL_WF_open_line_t ol;
} wf_held_line_t;
static wf_held_line_t s_hlRefused = {NULL, 0, {0, 0, 0, 0, 0, NULL}};
/* The open lines whose last entry is the refused line just undone: its errors end with those of
 * its row, written once it is undone. */
static NUV_LST_ptr_list_t *s_plHeldIn = NULL;

static wf_line_start_t *wf_line_start(const NUV_UPL_WF_data_t *pwf)
{
    for (wf_line_start_t &s : s_aLineStarts)
        if (s.pwf == pwf) return s_iInLine ? &s : NULL;
    return NULL;
}

/* Frees open lines from the given one on; from 0 the list is left empty. */
static void wf_free_lines(NUV_LST_ptr_list_t *pl, int iFrom)
{
    NUV_UPL_WF_open_line_t *polLines = (NUV_UPL_WF_open_line_t *)pl->list;
    for (int i = iFrom; i < pl->count; i++) NUV_FREE(polLines[i].pszLine);
    if (iFrom > 0 && iFrom < pl->count) pl->count = iFrom;
    if (iFrom > 0) return;
    NUV_LST_ptr_free(pl);
    NUV_LST_ptr_init(pl, (int)sizeof(NUV_UPL_WF_open_line_t));
}

/* Adds a line to a list of open lines, which takes its text. */
static void wf_add_line(NUV_LST_ptr_list_t *pl, const NUV_UPL_WF_open_line_t *pol)
{
    NUV_LST_ptr_add(pl);
    ((NUV_UPL_WF_open_line_t *)pl->list)[pl->count - 1] = *pol;
}

/* Adds a copy of an open line, with a text of its own, to another list. */
static void wf_add_line_copy(NUV_LST_ptr_list_t *pl, const NUV_UPL_WF_open_line_t *pol)
{
    NUV_UPL_WF_open_line_t ol = *pol;
    ol.pszLine = NUV_STR_dup(pol->pszLine);
    wf_add_line(pl, &ol);
}

/* Forgets the record's open lines. */
static void wf_free_open_lines(NUV_UPL_WF_data_t *pwf)
{
    wf_line_start_t *ps = wf_line_start(pwf);
    if (ps != NULL && !ps->iOpenMoved) {
        ps->iOpenMoved = 1;
        ps->wfStart.plOpenLines = pwf->plOpenLines;
        wf_free_lines(&ps->wfStart.plOpenLines, ps->iOpenLines);
        NUV_LST_ptr_init(&pwf->plOpenLines, (int)sizeof(NUV_UPL_WF_open_line_t));
        return;
    }
    wf_free_lines(&pwf->plOpenLines, 0);
}

/* Forgets the stored targets and references (not their counts). */
static void wf_free_stored(NUV_UPL_WF_data_t *pwf)
{
    wf_line_start_t *ps = wf_line_start(pwf);
    if (ps != NULL && !ps->iStoredMoved) {
        ps->iStoredMoved = 1;
        ps->wfStart.ptTargets = pwf->ptTargets;
        ps->wfStart.ptReferences = pwf->ptReferences;
        pwf->ptTargets = pwf->ptReferences = NULL;
        return;
    }
    NUV_FREE(pwf->ptTargets);
    NUV_FREE(pwf->ptReferences);
}

static void wf_free_names(NUV_UPL_WF_data_t *pwf)
{
    wf_line_start_t *ps = wf_line_start(pwf);
    if (ps != NULL && !ps->iNamesMoved) {
        ps->iNamesMoved = 1;
        pwf->pszWFProcessName = pwf->pszWFProcessDesc = pwf->pszWFProcessTpl = NULL;
        return;
    }
    NUV_FREE(pwf->pszWFProcessName);
    NUV_FREE(pwf->pszWFProcessDesc);
    NUV_FREE(pwf->pszWFProcessTpl);
}

/* Empties a record, releasing what it owns. */
static void wf_clear_record(NUV_UPL_WF_data_t *pwf)
{
    if (pwf->plOpenLines.type_size != 0) wf_free_open_lines(pwf);
    wf_free_stored(pwf);
    NUV_FREE(pwf->ptAttachObjects);
    wf_free_names(pwf);
    memset(pwf, 0, sizeof(*pwf));
    NUV_LST_ptr_init(&pwf->plOpenLines, (int)sizeof(NUV_UPL_WF_open_line_t));
}

static void wf_line_save(void);
static void wf_line_undone(void);
static void wf_line_kept(void);

void init_workflow(void)
{
    giCreateWFProcess = 1;
    giCreateWFProcessAlways = 0;
    giUpdateWFProcess = 0;
    giInitiateWF = 1;
    giWFIndividualProcesses = 1;
    NUV_FREE(gpszWFProcessTpl);
    NUV_FREE(gpszWFAttachType);
    NUV_FREE(gpszWFAttachObject);
    gpszWFAttachType = NUV_STR_dup("TARGET");
    gpszWFAttachObject = NUV_STR_dup("REV");
    memset(&wf_pos, 0, sizeof(wf_pos));
    wf_clear_record(&s_wfLines);
    wf_clear_record(&s_wfItems);
    NUV_FREE(s_hlRefused.ol.pszLine);
    s_plHeldIn = NULL;
    gwmWorkflowMemory.szLastLineName[0] = gwmWorkflowMemory.szLastItemName[0] = '\0';
    gwmWorkflowMemory.tLastLineProcess = NULLTAG;
    gwmWorkflowMemory.iLastAttachRow = -1;
    /* What the module remembers of the line before goes back when a line is undone. */
    NUV_UPL_line_memory(&gwmWorkflowMemory, sizeof gwmWorkflowMemory);
    NUV_UPL_line_memory_hooks(wf_line_save, wf_line_undone, wf_line_kept);
    giWorkflowsCreated = giWorkflowsCreateFailed = 0;
    giWFProcessCreated = giWFProcessCreateFailed = giWFProcessCreateErrors = 0;
    giWFProcessUpdated = giWFProcessUpdateFailed = 0;
    giWFProcessAttachments = giWFProcessAttachFailed = giWFProcessNotFound = 0;
}

void usage_workflow(void)
{
    printf("\n       WORKFLOW\n       ========\n\n       Used to create and update workflow processes.\n\n");
    printf("       Configuration Options...\n");
    NUV_UPL_usage_option_line("CREATE WF PROCESS", "ON|OFF", "Controls if a new process should be created.",
                              "Default is ON.", NULL);
    NUV_UPL_usage_option_line("CREATE WF PROCESS ALWAYS", "ON|OFF",
                              "Controls if a new process should always be created",
                              "even if one already exists with the same name.", "Default is OFF.");
    NUV_UPL_usage_option_line("UPDATE WF PROCESS", "ON|OFF", "Controls if an existing process should be updated.",
                              "Default is OFF.", NULL);
    NUV_UPL_usage_option_line("WORKFLOW INITIATE PROCESS", "ON|OFF", "Controls if a new process should be initiated.",
                              NULL, NULL);
    NUV_UPL_usage_option_line("WORKFLOW TEMPLATE", "Workflow Process Template.",
                              "Specifies the WF Process Template for new processes.", NULL, NULL);
    NUV_UPL_usage_option_line("WORKFLOW ATTACH OBJECT", "ITEM|REV",
                              "Specifies whether the item or rev should be attached.",
                              "Only relevant if ItemID field is specified in data file.", "Default is REV.");
    NUV_UPL_usage_option_line("WORKFLOW ATTACH TYPE", "TARGET|REFERENCE",
                              "Specifies whether an object should be attached",
                              "as a target or reference to the wf process.", "Default is TARGET.");
    printf("\n     Field Options...\n");
    NUV_UPL_usage_text_line("WFProcessName", "WF Process Name", NULL, NULL);
    NUV_UPL_usage_text_line("WFProcessDesc", "WF Process Description", NULL, NULL);
    NUV_UPL_usage_text_line("WFProcessTpl", "WF Process Template", NULL, NULL);
    NUV_UPL_usage_text_line("WFProcessOwner", "WF Process Owning User ID", NULL, NULL);
    NUV_UPL_usage_text_line("WFProcessGroup", "WF Process Owning Group", NULL, NULL);
    NUV_UPL_usage_text_line("WFAttachType", "Workflow attachment type", "Values are TARGET|REFERENCE", NULL);
    NUV_UPL_usage_text_line("WFAttachObject", "Object Type to attach to WF Process", "Values are ITEM|REV", NULL);
    NUV_UPL_usage_text_line("WFInitiate", "Initiate Workflow Process", "Values are YES|NO", NULL);
    printf("\n");
}

/* ------------------------------------------------------------------------------------------------
 * The workflow record
 * ------------------------------------------------------------------------------------------------ */
/* A text of the line or of an option, kept by the record for the whole process: later lines of
 * the name leave their own cells to themselves. */
static char *wf_keep(int iFieldNo, const char *pszDefault)
{
    const char *pszValue = wf_value(iFieldNo);
    if (pszValue[0] != '\0') return NUV_STR_dup(pszValue);
    return pszDefault != NULL ? NUV_STR_dup(pszDefault) : NULL;
}

void NUV_UPL_WF_update_workflow_data(NUV_UPL_WF_data_t *pwf)
{
    if (wf_value(wf_pos.WFInitiate)[0] != '\0')
        pwf->iInitiateWF = strcmp(wf_value(wf_pos.WFInitiate), "YES") == 0;
    else
        pwf->iInitiateWF = giInitiateWF;
    pwf->pszWFAttachType = wf_value(wf_pos.WFAttachType)[0] != '\0' ? wf_value(wf_pos.WFAttachType) : gpszWFAttachType;
    pwf->pszWFAttachObject =
        wf_value(wf_pos.WFAttachObject)[0] != '\0' ? wf_value(wf_pos.WFAttachObject) : gpszWFAttachObject;
}

void NUV_UPL_WF_init_workflow_data(NUV_UPL_WF_data_t *pwf)
{
    wf_clear_record(pwf);
    pwf->iCreateWFProcess = giCreateWFProcess;
    pwf->iUpdateWFProcess = giUpdateWFProcess;
    pwf->iIndividualProcesses = giWFIndividualProcesses;
    NUV_UPL_WF_update_workflow_data(pwf);
    pwf->pszWFProcessName = wf_keep(wf_pos.WFProcessName, NULL);
    pwf->pszWFProcessDesc = wf_keep(wf_pos.WFProcessDesc, NULL);
    pwf->pszWFProcessTpl = wf_keep(wf_pos.WFProcessTpl, gpszWFProcessTpl);
}

/* Open lines given up on the current line, waiting for the repeat file: they reach it once the
 * line stands, ahead of the line itself should it fail too, and a line that is undone drops them
 * (its records have them back). Outside a line they are written at once. */
static NUV_LST_ptr_list_t s_plGivenUp = {0, (int)sizeof(NUV_UPL_WF_open_line_t), NULL};
/* The record whose process the current line is making: should the making fail, the earlier lines
 * of the name fail with it and reach the repeat file ahead of it. */
static NUV_UPL_WF_data_t *s_pwfCreating = NULL;

static int wf_repeat_earlier_lines(void);

/* A refused line kept back from the repeat file that takes another place there than its errors
 * named (its process was made without the lines before it, or lines went there meanwhile): the
 * errors, held with the output not yet released, name the place it takes. */
static void wf_rename_rep_line(const NUV_UPL_WF_open_line_t *pol, int iRepLine)
{
    if (!pol->iRefused || pol->iRepLine <= 0 || pol->iRepLine == iRepLine) return;
    const int iLast = pol->iLastError > 0 ? pol->iLastError : giErrorCount;
    char szAnchor[32], szOld[40], szNew[40];
    for (int iError = pol->iFirstError; iError <= iLast; iError++) {
        /* the log form (log, screen, DELIM copy, validation report), then the CSV form */
        NUV_STR_format(szAnchor, "ERROR (%d)", iError);
        NUV_STR_format(szOld, "[%d, %d]", pol->iFileLine, pol->iRepLine);
        NUV_STR_format(szNew, "[%d, %d]", pol->iFileLine, iRepLine);
        NUV_UPL_unit_rewrite_held(szAnchor, szOld, szNew);
        NUV_STR_format(szAnchor, "ERROR %d,", iError);
        NUV_STR_format(szOld, "\"%d;%d\"", pol->iFileLine, pol->iRepLine);
        NUV_STR_format(szNew, "\"%d;%d\"", pol->iFileLine, iRepLine);
        NUV_UPL_unit_rewrite_held(szAnchor, szOld, szNew);
    }
}

static void wf_write_given_up(int iForce)
{
    if (!iForce && giLineRefused && s_iInLine) return;
    const NUV_UPL_WF_open_line_t *polLines = (const NUV_UPL_WF_open_line_t *)s_plGivenUp.list;
    for (int i = 0; i < s_plGivenUp.count && giRepFile && fRepFile != NULL; i++) {
        wf_rename_rep_line(&polLines[i], giRepLineCount + 1);
        fprintf(fRepFile, "%s\n", polLines[i].pszLine);
        giRepLineCount++;
    }
    wf_free_lines(&s_plGivenUp, 0);
}

/* The open lines of a process that is not made did not join it: each keeps its own work, gets a row
 * of its own with its error, which names its own line as if it had failed when it was read (however
 * many lines the process gives up, each error is told and counted), and goes to the repeat file for
 * the join. The current row, which may be half filled, stays as it is. */
static void wf_give_up_open_lines(NUV_UPL_WF_data_t *pwf)
{
    if (pwf->plOpenLines.count == 0) return;
    char *pszCurrent = NUV_STR_dup(gszInputLine);
    const int iFileLine = giFileLineCount;
    const int iRepeated = giLineRepeated;
    const int iRepCount = giRepLineCount;
    char szText[NUV_UPL_LINE_MSG_SIZE];
    NUV_STR_format(szText, "WF process '%s' was not created: the objects of this line are not attached!",
                   pwf->pszWFProcessName != NULL ? pwf->pszWFProcessName : "");
    const NUV_UPL_WF_open_line_t *polLines = (const NUV_UPL_WF_open_line_t *)pwf->plOpenLines.list;
    int iGivenUp = 0;
    NUV_UPL_aside_rows_begin();
    for (int i = 0; i < pwf->plOpenLines.count; i++) {
        /* a refused line has its error: it only keeps its place */
        if (!polLines[i].iRefused) {
            NUV_STR_copy(gszInputLine, sizeof(gszInputLine), polLines[i].pszLine);
            giFileLineCount = polLines[i].iFileLine;
            /* the error numbers the line as the repeat file is to hold it; the copy itself waits */
            giLineRepeated = 1;
            if (giRepFile && fRepFile != NULL) giRepLineCount = iRepCount + s_plGivenUp.count + 1;
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pwf->pszWFProcessTpl != NULL ? pwf->pszWFProcessTpl : "",
                                       NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pwf->pszWFProcessName, NUV_UPL_STORE_NEW);
            wf_status("NOT ATTACHED");
            NUV_UPL_store_error_kept(szText);
            /* the line goes to the repeat file: one failure, its own, not the current line's */
            NUV_UPL_line_count_beside(&giWFProcessAttachFailed, 1);
            iGivenUp++;
            giFileLineCount = iFileLine; /* the row is the current line's */
            NUV_UPL_write_line();
        }
        wf_add_line_copy(&s_plGivenUp, &polLines[i]);
    }
    NUV_UPL_aside_rows_end();
    NUV_STR_copy(gszInputLine, sizeof(gszInputLine), pszCurrent);
    NUV_FREE(pszCurrent);
    giFileLineCount = iFileLine;
    giLineRepeated = iRepeated;
    giRepLineCount = iRepCount;
    wf_free_open_lines(pwf);
    /* the current line, should it be undone, decides whether they wait again (wf_given_up_undone) */
    wf_line_start_t *ps = wf_line_start(pwf);
    if (ps != NULL) {
        ps->iGivenUp = 1;
        ps->iGivenUpLines += iGivenUp;
    }
    if (!s_iInLine)
        wf_write_given_up(1);
    else if (!giLineRepeated)
        gpfnRepeatEarlierLines = wf_repeat_earlier_lines;
}

/* A line refused among the lines of a process that wait for it to be made is undone, and the process
 * goes on as without it: a later line may still make it with the objects of the lines before. The
 * refused line is kept from the repeat file until then, to stand behind those lines should they
 * reach it; its messages name the place it takes there then. */
static int wf_hold_refused_line(void)
{
    if (!s_iInLine || !giLineRefused || s_hlRefused.ol.pszLine != NULL) return 0;
    wf_line_start_t *ps = &s_aLineStarts[geMode == NUV_MODE_WORKFLOW ? 0 : 1];
    const char *pszName = wf_value(wf_pos.WFProcessName);
    if (ps->iOpenLines == 0 || pszName[0] == '\0' || strcmp(pszName, ps->szName) != 0) return 0;
    s_hlRefused.ps = ps;
    s_hlRefused.iRepCount = giRepLineCount;
    giRepLineCount += ps->iOpenLines + 1;
    /* the refusal's error is the line's first: it is about to be stored */
    const NUV_UPL_WF_open_line_t ol = {giFileLineCount, 1, giRepLineCount, giErrorCount + 1, 0,
                                       NUV_STR_dup(gszInputLine)};
    s_hlRefused.ol = ol;
    return 1;
}

/* Before the current line's own copy to the repeat file: the earlier lines of the process it was
 * making, when the making failed, then the lines given up on it. A refused line of a process whose
 * lines wait is kept back. */
static int wf_repeat_earlier_lines(void)
{
    gpfnRepeatEarlierLines = NULL;
    if (wf_hold_refused_line()) return 1;
    NUV_UPL_WF_data_t *pwf = s_pwfCreating;
    if (pwf != NULL && pwf->plOpenLines.count > 0 && !giLineRefused) {
        wf_give_up_open_lines(pwf);
        wf_write_given_up(1);
    } else {
        wf_write_given_up(0);
    }
    return 0;
}

/* The process is made: its open lines are done, and the refused lines among them reach the repeat
 * file, ahead of the current line should it fail too. */
static void wf_open_lines_made(NUV_UPL_WF_data_t *pwf)
{
    const NUV_UPL_WF_open_line_t *polLines = (const NUV_UPL_WF_open_line_t *)pwf->plOpenLines.list;
    for (int i = 0; i < pwf->plOpenLines.count; i++)
        if (polLines[i].iRefused) wf_add_line_copy(&s_plGivenUp, &polLines[i]);
    wf_free_open_lines(pwf);
    if (!s_iInLine)
        wf_write_given_up(1);
    else if (s_plGivenUp.count > 0 && !giLineRepeated)
        gpfnRepeatEarlierLines = wf_repeat_earlier_lines;
}

/* A process that was marked for creation and is left behind: a row names it, with a warning, and
 * its open lines go to the repeat file. */
static void wf_warn_not_created(NUV_UPL_WF_data_t *pwf)
{
    if (!pwf->iPendingWFProcess || pwf->iInitiated || pwf->pszWFProcessName == NULL) return;
    char szText[NUV_UPL_LINE_MSG_SIZE];
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pwf->pszWFProcessTpl != NULL ? pwf->pszWFProcessTpl : "",
                               NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pwf->pszWFProcessName, NUV_UPL_STORE_NEW);
    wf_status("WF PROCESS NOT CREATED");
    NUV_STR_format(szText, "WF process '%s' was never created: %d object(s) left unattached.", pwf->pszWFProcessName,
                   pwf->iTargetsAdded + pwf->iRefsAdded);
    NUV_UPL_store_warning(szText);
    NUV_UPL_write_line();
    wf_give_up_open_lines(pwf);
    pwf->iPendingWFProcess = 0;
}

/* The record's process is still to be made by a later line of its name, which takes what the lines
 * before gave it (their objects, the name's template and description): the lines until it is made
 * or given up are one group, whatever they name, so that a batch never ends among them. */
static int wf_lines_wait(const NUV_UPL_WF_data_t *pwf)
{
    return pwf->iPendingWFProcess && !pwf->iInitiated && pwf->tWFProcess == NULLTAG;
}

/* At the end of a line: a line whose objects wait for the process to be made stays open, and
 * the output of the run is held from it on until the process is made or given up. A refused line
 * leaves the hold as it found it: it is undone. */
static void wf_line_done(NUV_UPL_WF_data_t *pwf)
{
    if (wf_lines_wait(pwf)) {
        if (!giLineRepeated) {
            const NUV_UPL_WF_open_line_t ol = {giFileLineCount, 0, 0, 0, 0, NUV_STR_dup(gszInputLine)};
            wf_add_line(&pwf->plOpenLines, &ol);
        }
    } else {
        wf_free_open_lines(pwf);
    }
    if (!giLineRefused) NUV_UPL_unit_hold(s_wfLines.plOpenLines.count > 0 || s_wfItems.plOpenLines.count > 0);
}

/* The refused line undone before: its row, and with it its last error, is written. */
static void wf_held_errors_end(void)
{
    if (s_plHeldIn == NULL) return;
    if (s_plHeldIn->count > 0) ((NUV_UPL_WF_open_line_t *)s_plHeldIn->list)[s_plHeldIn->count - 1].iLastError = giErrorCount;
    s_plHeldIn = NULL;
}

/* At a line's start: each record as the line finds it. */
static void wf_line_save(void)
{
    wf_held_errors_end();
    for (wf_line_start_t &s : s_aLineStarts) {
        const NUV_UPL_WF_data_t *pwf = s.pwf;
        /* the arrays hold the stored objects while there is no process; a process made or found
         * counts its attachments without them */
        const int iStored = pwf->tWFProcess == NULLTAG && !pwf->iInitiated;
        s.wfStart = *pwf;
        s.iStoredTargets = iStored ? pwf->iTargetsAdded : 0;
        s.iStoredRefs = iStored ? pwf->iRefsAdded : 0;
        s.iOpenLines = pwf->plOpenLines.count;
        s.iNamesMoved = s.iStoredMoved = s.iOpenMoved = s.iGivenUp = s.iGivenUpLines = 0;
    }
    NUV_STR_copy(s_aLineStarts[0].szName, gwmWorkflowMemory.szLastLineName);
    NUV_STR_copy(s_aLineStarts[1].szName, gwmWorkflowMemory.szLastItemName);
    s_iInLine = 1;
    /* a line of a process whose lines wait may have to stand behind them in the repeat file */
    if (s_aLineStarts[0].iOpenLines > 0 || s_aLineStarts[1].iOpenLines > 0)
        gpfnRepeatEarlierLines = wf_repeat_earlier_lines;
}

static void wf_line_end(void)
{
    s_iInLine = 0;
    s_pwfCreating = NULL;
    if (gpfnRepeatEarlierLines == wf_repeat_earlier_lines) gpfnRepeatEarlierLines = NULL;
}

/* The line stands: what it released goes, and the lines it gave up reach the repeat file. */
static void wf_line_kept(void)
{
    /* refused, yet not undone (the run ends): it goes where it would have gone at once */
    if (s_hlRefused.ol.pszLine != NULL) {
        giRepLineCount = s_hlRefused.iRepCount;
        wf_add_line(&s_plGivenUp, &s_hlRefused.ol);
        s_hlRefused.ol.pszLine = NULL;
    }
    wf_write_given_up(1);
    for (wf_line_start_t &s : s_aLineStarts) {
        if (s.iNamesMoved) {
            NUV_FREE(s.wfStart.pszWFProcessName);
            NUV_FREE(s.wfStart.pszWFProcessDesc);
            NUV_FREE(s.wfStart.pszWFProcessTpl);
        }
        if (s.iStoredMoved) {
            NUV_FREE(s.wfStart.ptTargets);
            NUV_FREE(s.wfStart.ptReferences);
        }
        if (s.iOpenMoved) wf_free_lines(&s.wfStart.plOpenLines, 0);
        s.iNamesMoved = s.iStoredMoved = s.iOpenMoved = 0;
    }
    wf_line_end();
}

/* A stored array as the line found it: what the line added is dropped; an array that was empty
 * (or held nothing that counts) goes. */
static tag_t *wf_array_at_start(tag_t *ptNow, int iAtStart)
{
    if (iAtStart > 0) return ptNow;
    NUV_FREE(ptNow);
    return NULL;
}

/* The line is undone after it gave up the process that the record's lines waited for. Refused, it is
 * as if it had not been read: the lines wait again for their process, their rows and failures taken
 * back with the line's. Failed otherwise (the making of the process among them), it stands in the
 * repeat file, and they before it (or after it, when it was there first), given up for good with
 * the process and the objects they stored: the line does not bring them back. */
static void wf_given_up_undone(wf_line_start_t *ps)
{
    if (giLineRefused) {
        NUV_UPL_line_count_beside(&giWFProcessAttachFailed, -ps->iGivenUpLines);
        ps->iGivenUp = ps->iGivenUpLines = 0;
        return;
    }
    if (ps->iOpenMoved) {
        wf_free_lines(&ps->wfStart.plOpenLines, 0);
        ps->iOpenLines = 0;
    }
    ps->wfStart.iPendingWFProcess = 0;
    ps->wfStart.iTargetsAdded = ps->wfStart.iRefsAdded = 0;
    ps->iStoredTargets = ps->iStoredRefs = 0;
}

/* The line is undone: each record is given back as the line found it. */
static void wf_line_undone(void)
{
    int iGivenUp = 0;
    for (wf_line_start_t &s : s_aLineStarts) {
        if (s.iGivenUp) wf_given_up_undone(&s);
        iGivenUp |= s.iGivenUp;
    }
    /* the lines given up for good that are not in the repeat file yet go there now */
    if (iGivenUp)
        wf_write_given_up(1);
    else
        wf_free_lines(&s_plGivenUp, 0);
    for (wf_line_start_t &s : s_aLineStarts) {
        NUV_UPL_WF_data_t *pwf = s.pwf;
        NUV_UPL_WF_data_t wf = s.wfStart;
        if (s.iNamesMoved) {
            NUV_FREE(pwf->pszWFProcessName);
            NUV_FREE(pwf->pszWFProcessDesc);
            NUV_FREE(pwf->pszWFProcessTpl);
        }
        if (s.iStoredMoved) {
            NUV_FREE(pwf->ptTargets);
            NUV_FREE(pwf->ptReferences);
        } else {
            wf.ptTargets = wf_array_at_start(pwf->ptTargets, s.iStoredTargets);
            wf.ptReferences = wf_array_at_start(pwf->ptReferences, s.iStoredRefs);
        }
        if (s.iOpenMoved) {
            wf_free_lines(&pwf->plOpenLines, 0);
        } else {
            wf_free_lines(&pwf->plOpenLines, s.iOpenLines);
            wf.plOpenLines = pwf->plOpenLines;
        }
        NUV_FREE(pwf->ptAttachObjects);
        wf.ptAttachObjects = NULL;
        wf.iAttachObjectsCount = 0;
        *pwf = wf;
        s.iNamesMoved = s.iStoredMoved = s.iOpenMoved = 0;
        /* a later line of the process's name begins it anew, with its own objects alone */
        if (s.iGivenUp) (s.pwf == &s_wfLines ? gwmWorkflowMemory.szLastLineName : gwmWorkflowMemory.szLastItemName)[0] = '\0';
        s.iGivenUp = s.iGivenUpLines = 0;
    }
    /* the refused line kept back takes its place behind the lines of its process */
    if (s_hlRefused.ol.pszLine != NULL) {
        giRepLineCount = s_hlRefused.iRepCount;
        s_plHeldIn = &s_hlRefused.ps->pwf->plOpenLines;
        wf_add_line(s_plHeldIn, &s_hlRefused.ol);
        s_hlRefused.ol.pszLine = NULL;
    }
    wf_line_end();
}

/* Names longer than the record allows are refused, never cut into another process's name. */
static int wf_names_fit(void)
{
    const char *apszValues[] = {wf_value(wf_pos.WFProcessName), wf_value(wf_pos.WFProcessTpl)};
    for (const char *pszValue : apszValues) {
        if (strlen(pszValue) < NUV_UPL_WF_NAME_SIZE) continue;
        NUV_STR_format(gszMsg, "Workflow name '%.40s...' is longer than %d characters!", pszValue,
                       NUV_UPL_WF_NAME_SIZE - 1);
        wf_status("WF NAME TOO LONG");
        NUV_UPL_store_error(gszMsg);
        giWFProcessCreateFailed++;
        NUV_UPL_write_line();
        return 0;
    }
    /* a description longer than a process takes fails the line before anything of it is written */
    if (!NUV_UPL_class_text_fits("Job", "object_desc", wf_value(wf_pos.WFProcessDesc), "WFProcessDesc")) {
        wf_status("WF DESC TOO LONG");
        giWFProcessCreateFailed++;
        NUV_UPL_write_line();
        return 0;
    }
    return 1;
}

/* ------------------------------------------------------------------------------------------------
 * Process steps
 * ------------------------------------------------------------------------------------------------ */
static int wf_individual_line(const NUV_UPL_WF_data_t *pwf);

/* The processes of the record's name; a failed search finds none. */
static void wf_search_processes(const NUV_UPL_WF_data_t *pwf, int *piCount, tag_t **pptFound)
{
    DSK_search_criteria_t criteria;
    NUV_HDK_CALL(DSK_clear_search_criteria(&criteria));
    NUV_STR_copy(criteria.class_name, "Job");
    NUV_STR_copy(criteria.name, pwf->pszWFProcessName != NULL ? pwf->pszWFProcessName : "");
    *piCount = 0;
    *pptFound = NULL;
    if (NUV_HDK_CALL(DSK_search(criteria, piCount, pptFound)) != 0) {
        *piCount = 0;
        NUV_FREE(*pptFound);
    }
}

int NUV_UPL_WF_find_wf_process(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_find_wf_process");
    int iCount = 0;
    tag_t *ptFound = NULL;
    wf_search_processes(pwf, &iCount, &ptFound);
    pwf->tWFProcess = iCount > 0 ? ptFound[0] : NULLTAG;
    /* a folder's objects that each have a process of their own are judged against every process of
       the name, none of them is taken for all: several are what such a line expects */
    if (iCount == 1 || (iCount > 1 && wf_individual_line(pwf) && !pwf->iUpdateWFProcess)) {
        wf_status("WF PROCESS FOUND");
    } else if (iCount > 1) {
        char szText[NUV_UPL_LINE_MSG_SIZE];
        NUV_STR_format(szText, "[%d] PROCESSs FOUND!", iCount);
        wf_status(szText);
        NUV_STR_format(szText, "There were %d WF PROCESSs found with the name '%s'.  Using first found!", iCount,
                       pwf->pszWFProcessName);
        NUV_UPL_store_warning(szText);
    }
    NUV_FREE(ptFound);
    if (pwf->tWFProcess != NULLTAG && NUV_HDK_CALL(FLOW_ask_root_task(pwf->tWFProcess, &pwf->tRootTask)) != 0)
        NUV_TRACE("No root task: %d\n", retcode);
    return 0;
}

int NUV_UPL_WF_create_wf_process(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_create_wf_process");
    char szText[NUV_UPL_LINE_MSG_SIZE];
    if (pwf->pszWFProcessTpl == NULL || pwf->pszWFProcessTpl[0] == '\0') {
        wf_status("NO WF TEMPLATE DEFINED");
        NUV_UPL_store_error("No Workflow Process Template defined in data file of config file!");
        return -1;
    }
    tag_t tTemplate = NULLTAG;
    const int iFind = NUV_HDK_CALL(FLOW_find_process_template(pwf->pszWFProcessTpl, &tTemplate));
    if (iFind != 0) {
        wf_status("ERROR FINDING TEMPLATE");
        NUV_STR_format(szText, "Error finding Workflow Process Template '%s'!", pwf->pszWFProcessTpl);
        NUV_UPL_STORE_HDK_ERRORS(iFind, szText);
        return iFind;
    }
    if (tTemplate == NULLTAG) {
        wf_status("WF TEMPLATE NOT FOUND");
        NUV_STR_format(szText, "Could not find Workflow Process Template '%s'!", pwf->pszWFProcessTpl);
        NUV_UPL_store_error(szText);
        return -1;
    }

    /* Targets first, then references; a reference that is also a target stays a target. */
    int iCount = 0;
    tag_t *ptAttachments = NULL;
    int *piTypes = NULL;
    if (pwf->iTargetsAdded + pwf->iRefsAdded > 0) {
        piTypes = (int *)NUV_HEAP_alloc(sizeof(int) * (size_t)(pwf->iTargetsAdded + pwf->iRefsAdded));
        for (int i = 0; i < pwf->iTargetsAdded; i++) {
            const int iBefore = iCount;
            NUV_LST_add_unique_tag(&pwf->ptTargets[i], 1, &ptAttachments, &iCount);
            if (iCount > iBefore) piTypes[iCount - 1] = NUV_UPL_WF_TARGET;
        }
        for (int i = 0; i < pwf->iRefsAdded; i++) {
            const int iBefore = iCount;
            NUV_LST_add_unique_tag(&pwf->ptReferences[i], 1, &ptAttachments, &iCount);
            if (iCount > iBefore) piTypes[iCount - 1] = NUV_UPL_WF_REFERENCE;
        }
    } else if (pwf->tAttachObject != NULLTAG) {
        NUV_LST_add_unique_tag(&pwf->tAttachObject, 1, &ptAttachments, &iCount);
    }

    /* Without a markpoint a failure could not be rolled back: nothing is created. */
    tag_t tMark = NULLTAG;
    int iResult = NUV_UPL_place_mark(&tMark);
    if (iResult == 0) {
        iResult = NUV_HDK_CALL(FLOW_create_process(pwf->pszWFProcessName,
                                                   pwf->pszWFProcessDesc != NULL ? pwf->pszWFProcessDesc : "",
                                                   tTemplate, iCount, ptAttachments, piTypes, &pwf->tWFProcess));
        if (iResult != 0) NUV_UPL_STORE_HDK_ERRORS(iResult, "FLOW_create_process failed!");
        const int iEnd = NUV_UPL_end_mark(tMark, iResult == 0);
        if (iResult == 0) iResult = iEnd;
        if (iResult != 0)
            pwf->tWFProcess = NULLTAG;
        else
            NUV_HDK_CALL(FLOW_ask_root_task(pwf->tWFProcess, &pwf->tRootTask));
    }
    /* A creation that failed counts its own failure (CREATED) on the line that made it; the lines
       whose objects waited for it count theirs as they are given up: each line once. */
    if (iResult == 0) giWFProcessAttachments += iCount;
    NUV_FREE(ptAttachments);
    NUV_FREE(piTypes);
    return iResult;
}

int NUV_UPL_WF_attach_object(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_attach_object");
    const int iReference = pwf->pszWFAttachType != NULL && strcmp(pwf->pszWFAttachType, "REFERENCE") == 0;
    const char *pszKind = iReference ? "REFERENCE" : "TARGET";
    const int iType = iReference ? NUV_UPL_WF_REFERENCE : NUV_UPL_WF_TARGET;
    if (pwf->tAttachObject == NULLTAG) return 0;
    const int iNewRow = giOutputRowCount != gwmWorkflowMemory.iLastAttachRow;
    char szText[64];
    int iResult = 0;
    if (pwf->tWFProcess == NULLTAG) {
        int *piCount = iReference ? &pwf->iRefsAdded : &pwf->iTargetsAdded;
        tag_t **pptList = iReference ? &pwf->ptReferences : &pwf->ptTargets;
        iResult = NUV_LST_add_unique_tag(&pwf->tAttachObject, 1, pptList, piCount);
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Error storing %s to attach to pending process!", pwf->pszWFAttachType);
            NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
        } else if (geMode == NUV_MODE_WORKFLOW && iNewRow) {
            /* the object waits for the process: a line undone leaves it waiting for nothing */
            NUV_STR_format(szText, "-> %s", pszKind);
            NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
        }
    } else {
        const int iAdd = NUV_HDK_CALL(FLOW_add_attachments(pwf->tRootTask, 1, &pwf->tAttachObject, &iType));
        if (iAdd == FLOW_already_attached) {
            FAULT_clear_last_error(FLOW_already_attached);
            retcode = 0;
            if (iNewRow) {
                NUV_STR_format(szText, "ALREADY A %s", pszKind);
                wf_status(szText);
            }
        } else if (iAdd != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iAdd, "FLOW_add_attachments failed");
            if (iNewRow) {
                NUV_STR_format(szText, "ADD %s FAILED", pszKind);
                wf_status(szText);
            }
            giWFProcessAttachFailed++;
        } else {
            giWFProcessAttachments++;
            if (geMode == NUV_MODE_WORKFLOW && iNewRow) {
                NUV_STR_format(szText, "-> %s", pszKind);
                NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
                wf_change("ATTACHED");
            }
            if (iReference)
                pwf->iRefsAdded++;
            else
                pwf->iTargetsAdded++;
        }
    }
    gwmWorkflowMemory.iLastAttachRow = giOutputRowCount;
    return iResult;
}

/* The responsible party of the root task: the owner column's user, else the group column's group. */
static void wf_responsible_party(NUV_UPL_WF_data_t *pwf)
{
    char szText[NUV_UPL_LINE_MSG_SIZE];
    const char *pszOwner = wf_value(wf_pos.WFProcessOwner);
    const char *pszGroup = wf_value(wf_pos.WFProcessGroup);
    tag_t tParty = NULLTAG;
    int iResult = 0;
    if (pszOwner[0] != '\0') {
        iResult = NUV_ORG_find_user(pszOwner, &tParty);
        if (tParty == NULLTAG) {
            NUV_STR_format(szText, "Could not find user '%s' to set responsible party to!", pszOwner);
            NUV_UPL_STORE_HDK_ERRORS(iResult != 0 ? iResult : NUV_UPL_USER_NOT_FOUND, szText);
            return;
        }
        NUV_STR_format(szText, "Failed to set responsible party to user '%s'", pszOwner);
    } else if (pszGroup[0] != '\0') {
        iResult = NUV_HDK_CALL(ORG_find_group(pszGroup, &tParty));
        if (tParty == NULLTAG) {
            NUV_STR_format(szText, "Could not find group '%s' to set responsible party to!", pszGroup);
            NUV_UPL_STORE_HDK_ERRORS(iResult != 0 ? iResult : NUV_UPL_GROUP_NOT_FOUND, szText);
            return;
        }
        NUV_STR_format(szText, "Failed to set responsible party to group '%s'", pszGroup);
    } else {
        return;
    }
    iResult = NUV_HDK_CALL(FLOW_assign_responsible_party(pwf->tRootTask, tParty));
    if (iResult != 0) NUV_UPL_STORE_HDK_ERRORS(iResult, szText);
}

int NUV_UPL_WF_set_details(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_set_details");
    NUV_UPL_object_data_t odProcess;
    NUV_UPL_init_object_data(&odProcess);
    odProcess.tTag = pwf->tWFProcess;
    NUV_UPL_get_object_data(&odProcess, 0);

    NUV_UPL_obj_prop_info_t opi;
    NUV_UPL_OBJ_init_object_prop_data(&opi);
    opi.podObjectData = &odProcess;
    opi.iLockAndSave = 1;
    NUV_STR_copy(opi.szObjTypeCode, "WFPROC");
    init_object_system_data(&opi.sysDetails);
    opi.sysDetails.OwnerFld = wf_pos.WFProcessOwner;
    opi.sysDetails.GroupFld = wf_pos.WFProcessGroup;
    opi.sysDetails.NameFld = wf_pos.WFProcessName;
    opi.sysDetails.DescFld = wf_pos.WFProcessDesc;
    opi.sysDetails.CrtDateFld = item_pos.CrtDate;
    opi.sysDetails.ModDateFld = item_pos.ModDate;
    opi.sysDetails.ModByFld = item_pos.LastModBy;
    opi.sysDetails.StatusFld = -1;
    opi.psysDetails = &opi.sysDetails;
    const int iResult = NUV_UPL_update_object_data(&opi);
    if (pwf->tRootTask == NULLTAG) return iResult;

    char szName[NUV_UPL_OBJ_TEXT_SIZE] = "";
    FLOW_ask_name(pwf->tRootTask, szName);
    NUV_TRACE("Root task [%s]\n", szName);
    const int iLock = NUV_HDK_CALL(ENT_refresh(pwf->tWFProcess, true));
    if (iLock != 0) return iLock;
    wf_responsible_party(pwf);
    const int iSave = NUV_HDK_CALL(ENT_save(pwf->tWFProcess));
    /* The lock taken here is given back on every way out. */
    if (NUV_HDK_CALL(ENT_refresh(pwf->tWFProcess, false)) != 0) NUV_TRACE("Unlock failed: %d\n", retcode);
    if (iSave != 0) return iSave;
    return iResult;
}

int NUV_UPL_WF_initiate_wf(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_initiate_wf");
    if (!pwf->iInitiateWF || pwf->iInitiated || pwf->tWFProcess != NULLTAG || !pwf->iPendingWFProcess) return 0;
    /* A process is never made without an object to carry. */
    if (pwf->iTargetsAdded + pwf->iRefsAdded == 0 && pwf->tAttachObject == NULLTAG) return 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pwf->pszWFProcessTpl != NULL ? pwf->pszWFProcessTpl : "",
                               NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pwf->pszWFProcessName, NUV_UPL_STORE_NEW);
    /* The earlier lines of the name give their objects to this creation: they fail with it, and
     * reach the repeat file before this line. */
    s_pwfCreating = pwf;
    if (!giLineRepeated) gpfnRepeatEarlierLines = wf_repeat_earlier_lines;
    /* a value of the new process refused fails its creation */
    NUV_UPL_step_scope step(gpaszOutputValues[NUV_UPL_COL_TYPE], gpaszOutputValues[NUV_UPL_COL_NAME],
                            "WF PROCESS CREATE FAILED", &giWFProcessCreateFailed);
    int iResult = NUV_UPL_WF_create_wf_process(pwf);
    s_pwfCreating = NULL;
    pwf->iPendingWFProcess = 0;
    if (iResult != 0) {
        wf_status("WF PROCESS CREATE FAILED");
        giWFProcessCreateFailed++;
        /* A line already in the repeat file (or a run without one) takes them here. */
        wf_give_up_open_lines(pwf);
        return iResult;
    }
    wf_change("WF PROCESS CREATED");
    giWFProcessCreated++;
    pwf->iInitiated = 1;
    wf_open_lines_made(pwf);
    char szText[64];
    if (pwf->iTargetsAdded != 0) {
        NUV_STR_format(szText, "(%d) -> TARGET", pwf->iTargetsAdded);
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
    }
    if (pwf->iRefsAdded != 0) {
        NUV_STR_format(szText, "(%d) -> REFERENCE", pwf->iRefsAdded);
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
    }
    iResult = NUV_UPL_WF_set_details(pwf);
    /* a value refused: the line is undone, the process with it */
    if (giLineRefused) return iResult != 0 ? iResult : -1;
    if (iResult != 0) giWFProcessCreateErrors++;
    return iResult;
}

int NUV_UPL_WF_add_references(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_add_references");
    if (pwf->iRefsAdded == 0) return 0;
    int *piTypes = (int *)NUV_HEAP_alloc(sizeof(int) * (size_t)pwf->iRefsAdded);
    for (int i = 0; i < pwf->iRefsAdded; i++) piTypes[i] = NUV_UPL_WF_REFERENCE;
    const int iAdd = NUV_HDK_CALL(FLOW_add_attachments(pwf->tRootTask, pwf->iRefsAdded, pwf->ptReferences, piTypes));
    NUV_FREE(piTypes);
    char szText[64];
    if (iAdd == FLOW_already_attached) {
        FAULT_clear_last_error(FLOW_already_attached);
        wf_status("ALREADY A REFERENCE");
    } else if (iAdd != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iAdd, "FLOW_add_attachments failed");
        wf_status("ADD REFERENCE FAILED");
        giWFProcessAttachFailed += pwf->iRefsAdded;
    } else {
        giWFProcessAttachments += pwf->iRefsAdded;
        if (giVerbose) {
            NUV_STR_format(szText, "(%d) -> %s", pwf->iRefsAdded, "REFERENCE");
            NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
        }
    }
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * The process and the objects of a line
 * ------------------------------------------------------------------------------------------------ */
int NUV_UPL_WF_get_wf_process(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_get_wf_process");
    char szText[64];
    if (!giCreateWFProcessAlways)
        NUV_UPL_WF_find_wf_process(pwf);
    else
        wf_status("ALWAYS CREATE is ON");
    if (pwf->tWFProcess != NULLTAG) {
        if (pwf->iUpdateWFProcess) {
            NUV_UPL_step_begin_row(1, "WF UPDATE FAILED", &giWFProcessUpdateFailed);
            const int iResult = NUV_UPL_WF_set_details(pwf);
            NUV_UPL_step_end();
            /* a value refused: the line is undone, with its failure as declared */
            if (giLineRefused) return -1;
            if (iResult != 0) {
                wf_status("WF UPDATE FAILED");
                giWFProcessUpdateFailed++;
                return iResult;
            }
            wf_change("WF UPDATED");
            giWFProcessUpdated++;
        } else if (!giReportFile) {
            NUV_STR_format(szText, "%s is OFF", "UPDATE WF PROCESS");
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
        }
        return 0;
    }
    if (pwf->iCreateWFProcess) {
        pwf->iPendingWFProcess = 1;
        if (geMode == NUV_MODE_WORKFLOW || !pwf->iInitiateWF) wf_status("NEW WF PROCESS Pending");
        return 0;
    }
    wf_status("WF PROCESS NOT FOUND");
    giWFProcessNotFound++;
    if (!giReportFile) {
        NUV_STR_format(szText, "%s is OFF", "CREATE WF PROCESS");
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
        /* Without CREATE WF PROCESS a missing process is the line's failure. */
        NUV_UPL_store_error("WF PROCESS NOT FOUND");
    }
    return 0;
}

/* Whether the line's objects are a folder's contents that each get a process of their own. */
static int wf_individual_line(const NUV_UPL_WF_data_t *pwf)
{
    return pwf->iIndividualProcesses && wf_value(NUV_UPL_REL_column("CCName"))[0] == '\0' &&
           wf_value(item_pos.ID)[0] == '\0' && wf_value(NUV_UPL_REL_column("FolderContents"))[0] != '\0';
}

/* Whether the line's objects go to the process: a process to update, or one marked for creation.
 * A folder's objects that each get a process of their own go to new processes also when one of the
 * name exists: each object is judged against the processes of the name as it comes. */
static int wf_takes_objects(const NUV_UPL_WF_data_t *pwf)
{
    return pwf->iPendingWFProcess || (pwf->iUpdateWFProcess && pwf->tWFProcess != NULLTAG) ||
           (pwf->iCreateWFProcess && wf_individual_line(pwf));
}

/* Whether an item line's item goes into the process rather than its revision (WFAttachObject). */
static int wf_attaches_item(const NUV_UPL_WF_data_t *pwf)
{
    return pwf->pszWFAttachObject != NULL && strcmp(pwf->pszWFAttachObject, "ITEM") == 0;
}

/* Whether the line has objects for its process: a collaboration context, an item or a folder's
 * contents. */
static int wf_line_has_objects(void)
{
    return wf_value(NUV_UPL_REL_column("CCName"))[0] != '\0' || wf_value(item_pos.ID)[0] != '\0' ||
           wf_value(NUV_UPL_REL_column("FolderContents"))[0] != '\0';
}

/* The objects a line names, as the gathering finds them but with no change and nothing written to
 * the row: its collaboration context, its item or revision (WFAttachObject) or its folder's contents.
 * 0 when each was found, else -1 (an object that is not there is in no process). */
static int wf_find_line_objects(const NUV_UPL_WF_data_t *pwf, int *piCount, tag_t **pptObjects)
{
    *piCount = 0;
    *pptObjects = NULL;
    const int iWasStore = giStoreValueDisabled, iWasWrite = giWriteLineDisabled;
    giStoreValueDisabled = giWriteLineDisabled = 1;
    int iResult = 0;
    if (wf_value(NUV_UPL_REL_column("CCName"))[0] != '\0' || wf_value(item_pos.ID)[0] != '\0') {
        tag_t tObject = NULLTAG;
        if (wf_value(NUV_UPL_REL_column("CCName"))[0] != '\0') {
            NUV_UPL_CC_cc_data_t ccData;
            memset(&ccData, 0, sizeof(ccData));
            NUV_UPL_CC_init_cc_data(&ccData);
            NUV_UPL_CC_find_cc(&ccData);
            tObject = ccData.tCC;
        } else {
            NUV_UPL_item_data_t idItem;
            memset(&idItem, 0, sizeof(idItem));
            init_item_data(&idItem);
            initialise_item_data_values(&idItem, item_pos.ID, rev_pos.ID);
            NUV_UPL_get_existing_item_data(&idItem, NULL, NULL);
            tObject = wf_attaches_item(pwf) ? idItem.ItemTag : idItem.RevTag;
        }
        if (tObject != NULLTAG)
            NUV_LST_add_unique_tag(&tObject, 1, pptObjects, piCount);
        else
            iResult = -1;
    } else if (NUV_UPL_FL_get_folder_contents(piCount, pptObjects) != 0) {
        iResult = -1;
    }
    giStoreValueDisabled = iWasStore;
    giWriteLineDisabled = iWasWrite;
    return iResult;
}

/* The attachments of a root task and the kind of each (a target where the task gives none); none
 * when they cannot be read. The caller frees both arrays. */
static int wf_ask_attachments(tag_t tRootTask, tag_t **pptAttached, int **ppiKinds)
{
    int iAttached = 0, iTypes = 0;
    int *piTypes = NULL;
    *pptAttached = NULL;
    *ppiKinds = NULL;
    if (tRootTask == NULLTAG ||
        NUV_HDK_CALL(ENT_ask_value_tags(tRootTask, "attachments", &iAttached, pptAttached)) != 0 ||
        NUV_HDK_CALL(ENT_ask_value_ints(tRootTask, "attachment_types", &iTypes, &piTypes)) != 0) {
        NUV_FREE(*pptAttached);
        NUV_FREE(piTypes);
        return 0;
    }
    if (iAttached > 0) *ppiKinds = (int *)NUV_HEAP_alloc(sizeof(int) * (size_t)iAttached);
    for (int j = 0; j < iAttached; j++) (*ppiKinds)[j] = j < iTypes ? piTypes[j] : NUV_UPL_WF_TARGET;
    NUV_FREE(piTypes);
    return iAttached;
}

/* How a root task holds an object: NUV_UPL_WF_TARGET, NUV_UPL_WF_REFERENCE, or 0 when it does
 * not (or its attachments cannot be read). An object held both ways counts as a target. */
static int wf_attached_as(tag_t tRootTask, tag_t tObject)
{
    tag_t *ptAttached = NULL;
    int *piKinds = NULL, iKind = 0;
    const int iAttached = wf_ask_attachments(tRootTask, &ptAttached, &piKinds);
    for (int j = 0; j < iAttached && iKind != NUV_UPL_WF_TARGET; j++)
        if (ptAttached[j] == tObject) iKind = piKinds[j];
    NUV_FREE(ptAttached);
    NUV_FREE(piKinds);
    return iKind;
}

/* Whether an object held so is held as the line asks: a target, or a reference. A reference that
 * is a target already counts, as a process made with an object as both keeps it as a target only. */
static int wf_held_as_asked(const NUV_UPL_WF_data_t *pwf, int iKind)
{
    const int iReference = pwf->pszWFAttachType != NULL && strcmp(pwf->pszWFAttachType, "REFERENCE") == 0;
    return iKind == NUV_UPL_WF_TARGET || (iKind == NUV_UPL_WF_REFERENCE && iReference);
}

/* Whether each object is attached to the found process as the line asks. */
static int wf_objects_in_process(const NUV_UPL_WF_data_t *pwf, int iCount, const tag_t *ptObjects)
{
    if (pwf->tRootTask == NULLTAG) return 0;
    for (int i = 0; i < iCount; i++)
        if (!wf_held_as_asked(pwf, wf_attached_as(pwf->tRootTask, ptObjects[i]))) return 0;
    return 1;
}

/* A process looked at and not the record's own is unloaded with its root task. */
static void wf_unload_other(const NUV_UPL_WF_data_t *pwf, tag_t tProcess, tag_t tRoot)
{
    if (tProcess == NULLTAG || tProcess == pwf->tWFProcess) return;
    NUV_UPL_unload_object(tRoot);
    NUV_UPL_unload_object(tProcess);
}

/* An object that a process of the line's name holds, and how. */
typedef struct wf_held_s {
    tag_t tObject;
    tag_t tProcess;
    tag_t tRootTask;
    int iKind;
} wf_held_t;

/* What the processes of the record's name hold, into a list the caller set up; read once for the
 * objects of a folder, as a process made for one of them holds that object alone. */
static void wf_read_held(const NUV_UPL_WF_data_t *pwf, NUV_LST_ptr_list_t *plHeld)
{
    int iCount = 0;
    tag_t *ptFound = NULL;
    wf_search_processes(pwf, &iCount, &ptFound);
    for (int i = 0; i < iCount; i++) {
        tag_t tRoot = NULLTAG;
        if (NUV_HDK_CALL(FLOW_ask_root_task(ptFound[i], &tRoot)) == 0) {
            tag_t *ptAttached = NULL;
            int *piKinds = NULL;
            const int iAttached = wf_ask_attachments(tRoot, &ptAttached, &piKinds);
            for (int j = 0; j < iAttached; j++) {
                NUV_LST_ptr_add(plHeld);
                const wf_held_t held = {ptAttached[j], ptFound[i], tRoot, piKinds[j]};
                *(wf_held_t *)NUV_LST_ptr_element(plHeld, plHeld->count - 1) = held;
            }
            NUV_FREE(ptAttached);
            NUV_FREE(piKinds);
        }
        wf_unload_other(pwf, ptFound[i], tRoot);
    }
    NUV_FREE(ptFound);
}

/* The process of the name that holds an object, and its root task: 1 when one holds it as the line
 * asks, 2 when one holds it only in the other kind, 0 when none does. */
static int wf_process_holding(const NUV_UPL_WF_data_t *pwf, const NUV_LST_ptr_list_t *plHeld, tag_t tObject,
                              tag_t *ptProcess, tag_t *ptRoot)
{
    *ptProcess = *ptRoot = NULLTAG;
    int iHeld = 0;
    for (int i = 0; i < plHeld->count && iHeld != 1; i++) {
        const wf_held_t *ph = (const wf_held_t *)NUV_LST_ptr_element(plHeld, i);
        if (ph->tObject != tObject) continue;
        iHeld = wf_held_as_asked(pwf, ph->iKind) ? 1 : 2;
        *ptProcess = ph->tProcess;
        *ptRoot = ph->tRootTask;
    }
    return iHeld;
}

/* The line's objects, or one of them, are not attached to the process of the name that exists: the
 * line is not done. */
static void wf_not_attached(const NUV_UPL_WF_data_t *pwf)
{
    wf_status("NOT ATTACHED");
    char szText[NUV_UPL_LINE_MSG_SIZE];
    NUV_STR_format(szText, "WF process '%s' exists and %s is OFF: the objects of this line are not attached!",
                   pwf->pszWFProcessName != NULL ? pwf->pszWFProcessName : "", "UPDATE WF PROCESS");
    NUV_UPL_store_error_kept(szText);
    giWFProcessAttachFailed++;
}

/* The line's objects were to go into a new process, but a process of the name exists and is not to
 * be updated: one found, or one that an earlier line of the name made on this run (it takes the
 * objects stored until then, no later line's). Objects of the line that it holds already (a rerun
 * of a file that went in) leave nothing undone; one that it does not hold is not attached, and the
 * line is not done. Whoever made the process, a file reads the same on its first run and on the
 * next. The line goes to the repeat file, whose line goes in with UPDATE WF PROCESS on, as does a
 * line refused among the lines of a process that its run then made without it. ptObject: the item
 * line's object; NULL for the objects a WORKFLOW line names. */
static void wf_objects_left_out(const NUV_UPL_WF_data_t *pwf, const tag_t *ptObject)
{
    if (giLineRefused || !pwf->iCreateWFProcess || pwf->iUpdateWFProcess || pwf->tWFProcess == NULLTAG) return;
    int iCount = 1;
    tag_t *ptFound = NULL;
    int iIn = 0;
    if (ptObject != NULL)
        iIn = wf_objects_in_process(pwf, iCount, ptObject);
    else if (wf_find_line_objects(pwf, &iCount, &ptFound) == 0)
        iIn = wf_objects_in_process(pwf, iCount, ptFound);
    NUV_FREE(ptFound);
    if (iIn) return;
    /* a later line of the name has a row of its own only for this */
    if (gpaszOutputValues[NUV_UPL_COL_NAME][0] == '\0') {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pwf->pszWFProcessTpl != NULL ? pwf->pszWFProcessTpl : "",
                                   NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pwf->pszWFProcessName, NUV_UPL_STORE_NEW);
    }
    wf_not_attached(pwf);
}

static void wf_missing_object(const char *pszWhat)
{
    char szText[NUV_UPL_LINE_MSG_SIZE];
    wf_status("NOTHING TO ATTACH");
    NUV_STR_format(szText, "%s of the line was not found: nothing attached to the workflow process!", pszWhat);
    NUV_UPL_store_error(szText);
}

/* One object of a folder's contents that gets a process of its own. A process of the name that holds
 * it already keeps it: the object is done and goes into no second process of the name (with UPDATE
 * WF PROCESS it is attached to that process again). Otherwise it goes into the line's found process
 * when that is to be updated (the folder's first object), else into a process made for it alone. */
static int wf_attach_individual(NUV_UPL_WF_data_t *pwf, const NUV_LST_ptr_list_t *plHeld)
{
    tag_t tHolder = NULLTAG, tHolderRoot = NULLTAG;
    const int iHeld = wf_process_holding(pwf, plHeld, pwf->tAttachObject, &tHolder, &tHolderRoot);
    int iResult = 0;
    if (iHeld != 0 && !pwf->iUpdateWFProcess) {
        if (iHeld == 1) {
            char szText[64];
            NUV_STR_format(szText, "ALREADY A %s",
                           wf_held_as_asked(pwf, NUV_UPL_WF_REFERENCE) ? "REFERENCE" : "TARGET");
            wf_status(szText);
        } else {
            wf_not_attached(pwf);
        }
        NUV_UPL_write_line();
    } else {
        if (iHeld != 0) {
            pwf->tWFProcess = tHolder;
            pwf->tRootTask = tHolderRoot;
        } else if (!pwf->iUpdateWFProcess) {
            pwf->tWFProcess = pwf->tRootTask = NULLTAG;
        }
        iResult = NUV_UPL_WF_attach_object(pwf);
        pwf->iInitiated = 0;
        NUV_UPL_write_line();
        (*gpiOutputIndent)++;
        if (pwf->tWFProcess == NULLTAG && pwf->iCreateWFProcess) pwf->iPendingWFProcess = 1;
        NUV_UPL_WF_initiate_wf(pwf);
        NUV_UPL_write_line();
        (*gpiOutputIndent)--;
    }
    pwf->tWFProcess = pwf->tRootTask = NULLTAG;
    wf_unload_other(pwf, tHolder, tHolderRoot);
    wf_free_stored(pwf);
    pwf->iTargetsAdded = pwf->iRefsAdded = 0;
    return iResult;
}

static int wf_attach_folder_contents(NUV_UPL_WF_data_t *pwf)
{
    const char *pszType = wf_value(NUV_UPL_REL_column("FolderType"));
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType[0] != '\0' ? pszType : gpszFolderType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, wf_value(NUV_UPL_REL_column("FolderContents")), NUV_UPL_STORE_NEW);
    int iResult = NUV_UPL_FL_get_folder_contents(&pwf->iAttachObjectsCount, &pwf->ptAttachObjects);
    const int iRows = giVerbose || pwf->iIndividualProcesses;
    NUV_LST_ptr_list_t plHeld;
    NUV_LST_ptr_init(&plHeld, (int)sizeof(wf_held_t));
    if (pwf->iIndividualProcesses && pwf->iAttachObjectsCount > 0) wf_read_held(pwf, &plHeld);
    if (iRows) {
        NUV_UPL_write_line();
        (*gpiOutputIndent)++;
    }
    for (int i = 0; i < pwf->iAttachObjectsCount; i++) {
        pwf->tAttachObject = pwf->ptAttachObjects[i];
        if (iRows) {
            NUV_UPL_object_data_t od;
            NUV_UPL_init_object_data(&od);
            od.tTag = pwf->tAttachObject;
            NUV_UPL_get_object_data(&od, 1);
        }
        if (pwf->iIndividualProcesses)
            iResult = wf_attach_individual(pwf, &plHeld);
        else
            iResult = NUV_UPL_WF_attach_object(pwf);
        if (giVerbose) NUV_UPL_write_line();
    }
    NUV_LST_ptr_free(&plHeld);
    if (iRows) (*gpiOutputIndent)--;
    NUV_UPL_write_line();
    NUV_FREE(pwf->ptAttachObjects);
    pwf->iAttachObjectsCount = 0;
    return iResult;
}

int NUV_UPL_WF_get_attach_object(NUV_UPL_WF_data_t *pwf)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_get_attach_object");
    NUV_FREE(pwf->ptAttachObjects);
    pwf->iAttachObjectsCount = 0;
    const int iCCName = NUV_UPL_REL_column("CCName");
    if (wf_value(iCCName)[0] != '\0') {
        NUV_UPL_CC_cc_data_t ccData;
        memset(&ccData, 0, sizeof(ccData));
        const int iWasDisabled = giWriteLineDisabled;
        giWriteLineDisabled = 1;
        NUV_UPL_CC_init_cc_data(&ccData);
        int iResult = NUV_UPL_CC_get_cc(&ccData);
        giWriteLineDisabled = iWasDisabled;
        if (iResult != 0 || ccData.tCC == NULLTAG) {
            if (iResult == 0) wf_missing_object("The collaboration context");
            NUV_UPL_write_line();
            return iResult != 0 ? iResult : -1;
        }
        pwf->tAttachObject = ccData.tCC;
        NUV_LST_add_unique_tag(&pwf->tAttachObject, 1, &pwf->ptAttachObjects, &pwf->iAttachObjectsCount);
        iResult = NUV_UPL_WF_attach_object(pwf);
        NUV_UPL_write_line();
        return iResult;
    }
    if (wf_value(item_pos.ID)[0] != '\0') {
        set_default_item_create_options();
        NUV_UPL_item_data_t idItem;
        memset(&idItem, 0, sizeof(idItem));
        init_item_data(&idItem);
        char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
        const int iWasDisabled = giWriteLineDisabled;
        giWriteLineDisabled = 1;
        nuv_upl_get_item_data(&idItem, &gcoCreateOptions, szStatus);
        giWriteLineDisabled = iWasDisabled;
        /* a value refused: the line attaches nothing and makes no process, and it is undone */
        if (giLineRefused) {
            NUV_UPL_write_line();
            return -1;
        }
        const int iItem = wf_attaches_item(pwf);
        pwf->tAttachObject = iItem ? idItem.ItemTag : idItem.RevTag;
        if (pwf->tAttachObject == NULLTAG)
            wf_missing_object(iItem ? "The item" : "The revision");
        else
            NUV_LST_add_unique_tag(&pwf->tAttachObject, 1, &pwf->ptAttachObjects, &pwf->iAttachObjectsCount);
        const int iResult = NUV_UPL_WF_attach_object(pwf);
        NUV_UPL_write_line();
        return iResult;
    }
    if (wf_value(NUV_UPL_REL_column("FolderContents"))[0] != '\0') return wf_attach_folder_contents(pwf);
    return 0;
}

void create_workflow(void)
{
    NUV_TRACE_SCOPE("create_workflow");
    NUV_UPL_WF_data_t *pwf = &s_wfLines;
    const char *pszName = wf_value(wf_pos.WFProcessName);
    /* The lines of one process belong together: a batch ends only before another process's line,
     * and they are committed together; while a process waits for the line that makes it, not even
     * there (that line may be refused and undone, and the process then goes on). */
    giBatchCtrlNoAutoStop = 1;
    const int iSameProcess =
        pszName[0] == '\0' || strcmp(pszName, gwmWorkflowMemory.szLastLineName) == 0 || wf_lines_wait(pwf);
    NUV_UPL_unit_group(iSameProcess);
    NUV_UPL_check_pending_batch_stop(iSameProcess);
    if (giBatchCtrlForceStop) return;
    NUV_UPL_clear_line();
    *gpiOutputIndent = 0;
    giOutputIndentReset = 0;
    if (pszName[0] == '\0' || !wf_names_fit()) {
        giOutputIndentReset = 1;
        return;
    }
    const int iNewName = strcmp(pszName, gwmWorkflowMemory.szLastLineName) != 0;
    if (!iNewName) {
        pwf->tWFProcess = gwmWorkflowMemory.tLastLineProcess;
        NUV_UPL_WF_update_workflow_data(pwf);
    } else {
        wf_warn_not_created(pwf);
        NUV_UPL_WF_init_workflow_data(pwf);
        NUV_STR_copy(gwmWorkflowMemory.szLastLineName, pszName);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pwf->pszWFProcessTpl != NULL ? pwf->pszWFProcessTpl : "",
                                   NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pwf->pszWFProcessName, NUV_UPL_STORE_NEW);
    }
    if (!pwf->iPendingWFProcess && pwf->tWFProcess == NULLTAG) NUV_UPL_WF_get_wf_process(pwf);
    if (!wf_takes_objects(pwf) && wf_line_has_objects()) wf_objects_left_out(pwf, NULL);
    NUV_UPL_write_line();
    /* A refused line stops at its refusal: it is undone. */
    if (wf_takes_objects(pwf) && !giLineRefused) {
        (*gpiOutputIndent)++;
        NUV_UPL_WF_get_attach_object(pwf);
        if (!giLineRefused) {
            NUV_UPL_WF_initiate_wf(pwf);
            NUV_UPL_write_line();
        }
    }
    gwmWorkflowMemory.tLastLineProcess = pwf->tWFProcess;
    wf_line_done(pwf);
    NUV_UPL_unload_object(pwf->tAttachObject);
    NUV_UPL_unload_object(pwf->tRootTask);
    NUV_UPL_unload_object(pwf->tWFProcess);
    pwf->tAttachObject = NULLTAG;
    giOutputIndentReset = 1;
}

int NUV_UPL_WF_create_wf_for_object(NUV_UPL_item_data_t *pidItem, tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_WF_create_wf_for_object");
    NUV_UPL_WF_data_t *pwf = &s_wfItems;
    const char *pszName = wf_value(wf_pos.WFProcessName);
    if (!wf_names_fit()) return -1;
    if (strcmp(pszName, gwmWorkflowMemory.szLastItemName) == 0) {
        NUV_UPL_WF_update_workflow_data(pwf);
        if (!pwf->iPendingWFProcess) wf_status("SAME WF PROCESS");
    } else {
        wf_warn_not_created(pwf);
        NUV_UPL_WF_init_workflow_data(pwf);
        NUV_STR_copy(gwmWorkflowMemory.szLastItemName, pszName);
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pwf->pszWFProcessTpl != NULL ? pwf->pszWFProcessTpl : "",
                               NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pwf->pszWFProcessName, NUV_UPL_STORE_NEW);
    int iResult = 0;
    if (pwf->tWFProcess == NULLTAG) iResult = NUV_UPL_WF_get_wf_process(pwf);
    const int iItem = wf_attaches_item(pwf);
    const tag_t tLineObject = pidItem != NULL ? (iItem ? pidItem->ItemTag : pidItem->RevTag) : tObject;
    if (!wf_takes_objects(pwf) && tLineObject != NULLTAG) wf_objects_left_out(pwf, &tLineObject);
    if (wf_takes_objects(pwf) && !giLineRefused) {
        pwf->tAttachObject = tLineObject;
        if (pwf->tAttachObject != NULLTAG)
            NUV_UPL_WF_attach_object(pwf);
        else
            wf_missing_object(iItem ? "The item" : "The revision");
        NUV_UPL_WF_initiate_wf(pwf);
    }
    NUV_UPL_write_line();
    wf_line_done(pwf);
    NUV_UPL_unload_object(pwf->tRootTask);
    pwf->tAttachObject = NULLTAG;
    return iResult;
}

int NUV_UPL_WF_same_item_process(void)
{
    const char *pszName = wf_value(wf_pos.WFProcessName);
    return (pszName[0] != '\0' && strcmp(pszName, gwmWorkflowMemory.szLastItemName) == 0) || wf_lines_wait(&s_wfItems);
}

void NUV_UPL_WF_end_of_run(void)
{
    wf_held_errors_end();
    wf_warn_not_created(&s_wfLines);
    wf_warn_not_created(&s_wfItems);
    NUV_UPL_unit_hold(0);
}
