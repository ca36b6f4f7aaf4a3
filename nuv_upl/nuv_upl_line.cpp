/*
 * nuv_upl_line.cpp
 *
 * The lines of the data file: the line classifier, the split of a data line into its field values
 * and its dispatch to one upload, the previous values of columns and the trace dumps of the field
 * model.
 */
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nuv_upl_object_propagation.h"
#include "nuv_upl_fld_internal.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_things.h"
#include "nuv_upl_unit.h"

#include <hdk/fault.h>
#include <hdk/rux.h>

/* 1 after a '^' line while no header has been read: the next line is the defaults data line. */
static int iStoreDefaultsLine = 0;

/* Columns whose query fields are being compared or written, against a query list that leads
 * back to its own column. */
static int s_aiQryVisiting[NUV_UPL_MAX_FIELDS];

static const char *const s_pszEquals64 = "================================================================";
static const char *const s_pszDashes64 = "----------------------------------------------------------------";

/* Ends the run from the line classifier: the leave line names the reason, then the fatal exit. */
[[noreturn]] static void fld_fatal(const char *pszReason)
{
    NUV_trace_leave(pszReason);
    logout_and_exit();
}

/* ---- a line that is undone -------------------------------------------------------------------- */

int giLineRefused = 0;

typedef struct line_block_s {
    void *pBlock;
    size_t iSize;
} line_block_t;

typedef struct line_hooks_s {
    void (*pfnSave)(void);
    void (*pfnRestore)(void);
    void (*pfnKeep)(void);
} line_hooks_t;

/* A later step's failure kept with the refused row: the step as it ended, its serial, and the
   messages it stored (iMsgTo -1 while it runs). */
typedef struct line_later_s {
    NUV_UPL_fail_step_t fsStep;
    int iSerial;
    int iMsgFrom;
    int iMsgTo;
} line_later_t;

/* What a line that may be undone saved at its start. */
typedef struct line_frame_s {
    int iOn;
    /* the line failed otherwise than by a refused value (NUV_UPL_line_failed): it is undone at its
       end all the same, its rows and failures as its steps wrote and counted them; the innermost step
       declared then, whose failure the line tells when it counted none of its own */
    int iFailed;
    int iFailedStep;
    NUV_UPL_fail_step_t fsFailed;
    int iFailedMsg; /* the messages stored before the failure's first */
    /* the first failure counter the line moved, as seen when it stored its errors: the failure of
       the step that failed first, which a step around it (an import around its reference) or one
       after it may count again */
    int *piFirstFailure;
    /* the last step begun on the line, ended or not: the step the line was on when it failed
       outside any step declared then */
    int iLastStep;
    NUV_UPL_fail_step_t fsLastStep;
    NUV_UPL_out_pos_t opStart;
    NUV_UPL_report_mark_t rmStart;
    std::vector<int> viCountsStart;
    std::vector<unsigned char> vMemory; /* the registered blocks, one after the other */
    /* the previous values of columns that the line replaced: put back when it is undone */
    std::vector<int> viPrevFields;
    std::vector<char *> vpszPrevValues;
    int iRepeatCounted; /* a repetition of a failed line counted its failure on this line */
    /* the failure of the line's refusal: the innermost step declared then, if any */
    int iRefusedStep;
    NUV_UPL_fail_step_t fsRefused;
    int iRefusedSerial; /* the serial of the step recorded */
    int iRefusalAt;     /* the serial of the last step begun before the refusal */
    /* the messages that say why: those the line stored from the refused step's begin until its end
       (from the refusal to the line's end when no step was declared) */
    int iMsgFrom;
    int iMsgTo;       /* -1: up to the line's end */
    int iReaderMsgs;  /* the messages the reader stored of the line as read, before its upload ran */
    /* the output indent and its reset at the line's start: the line after an undone one starts
       from them again, as it would without it */
    int iIndentStart;
    int iIndentResetStart;
    int iCollectDepth; /* the refused step's depth while it runs; 0 once it has ended */
    /* the row's words of no change at the refusal, which lead the refused step's status and notes
       when it takes the row's (iRowWords) */
    char szRowStatus[NUV_UPL_STEP_TEXT_SIZE];
    char szRowNotes[NUV_UPL_STEP_TEXT_SIZE];
    /* the words of no change the row gets after the refused step, until it is written or the line
       ends: the step's row goes on after the refused write (a folder still filed into its parent),
       and the row is the one the step writes */
    int iRowOpen;          /* the refused step's row is not written yet */
    int iRowOutputLine;    /* the output line it stands in */
    size_t aiRowFrom[2];   /* the status's and the notes' length as the refused step ended */
    char szStatusAfter[NUV_UPL_STEP_TEXT_SIZE];
    char szNotesAfter[NUV_UPL_STEP_TEXT_SIZE];
    /* the steps of that row begun after the refusal that met a refused value too (a revision's
       update after its item's): the row takes their failure words, so their failures count and
       their messages stand under it */
    std::vector<line_later_t> vLater;
} line_frame_t;

/* The data lines framed so far. */
static int s_iLineSerial = 0;
/* Where a failed line that declared no step counts its failure (NUV_UPL_line_main_failure): the
   mode's main object, which also takes the failures of the steps of a line, or the mode's first. */
static int *s_piMainFailures = NULL;
static int *s_piLineFailures = NULL;

static std::vector<line_block_t> s_vBlocks;
static std::vector<line_hooks_t> s_vHooks;
/* A memory a chain of batches hands from one batch to the next (the batch stop file's "HELD" lines):
   the module's writer and reader of its value, and the values the stop file handed to this batch
   that no module has taken yet. */
typedef struct line_handed_s {
    std::string sName;
    int (*pfnPut)(char *pszValue, size_t iSize);
    void (*pfnTake)(const char *pszValue);
} line_handed_t;
static std::vector<line_handed_t> s_vHanded;
static std::vector<std::pair<std::string, std::string>> s_vHandedIn;
static int s_iThingsHandedIn = 0; /* the stop file handed failed things on */
/* The data line the handed values are the memory before: the stop file's start line (0: none). */
static int s_iHandedForLine = 0;
static line_frame_t s_frame;

/* The declared steps now running, the innermost last. Deeper nesting than this is not declared:
 * its refusals stand on the deepest step that is. */
#define LINE_MAX_STEPS 16
static NUV_UPL_fail_step_t s_aSteps[LINE_MAX_STEPS];
static int s_aiStepSerials[LINE_MAX_STEPS]; /* the order in which the running steps began */
static int s_aiStepMsgFrom[LINE_MAX_STEPS]; /* the line's messages stored before each step began */
static int s_iSteps = 0;  /* steps begun and not ended */
static int s_iStepSerial = 0;
/* Each running step's own row: the report row's type and name when it began. The words of no
 * change of that row written while the step runs (under -v a step writes its object's row before
 * it goes on to the object's other parts), in the step's row-words columns. */
static char s_aszStepRowType[LINE_MAX_STEPS][NUV_UPL_STEP_TEXT_SIZE];
static char s_aszStepRowName[LINE_MAX_STEPS][NUV_UPL_STEP_TEXT_SIZE];
static char s_aszStepWrittenStatus[LINE_MAX_STEPS][NUV_UPL_STEP_TEXT_SIZE];
static char s_aszStepWrittenNotes[LINE_MAX_STEPS][NUV_UPL_STEP_TEXT_SIZE];

static void step_text(char *pszDest, const char *pszText)
{
    NUV_STR_copy(pszDest, NUV_UPL_STEP_TEXT_SIZE, pszText != NULL ? pszText : "");
}

static int step_innermost_index(void)
{
    return (s_iSteps <= LINE_MAX_STEPS ? s_iSteps : LINE_MAX_STEPS) - 1;
}

static NUV_UPL_fail_step_t *step_innermost(void)
{
    if (s_iSteps <= 0) return NULL;
    return &s_aSteps[step_innermost_index()];
}

/* The line's recorded failure, when what the innermost step learns after the refusal belongs to
 * it: its words when the refusal met this very step (no step declared inside it), its tallies when
 * the refusal met it or a step inside it. */
static NUV_UPL_fail_step_t *step_refused_record(int iSameStep)
{
    if (!giLineRefused || !s_frame.iOn || !s_frame.iRefusedStep || s_iSteps <= 0) return NULL;
    const int iSerial = s_aiStepSerials[step_innermost_index()];
    if (iSameStep) return iSerial == s_frame.iRefusedSerial ? &s_frame.fsRefused : NULL;
    return iSerial <= s_frame.iRefusalAt ? &s_frame.fsRefused : NULL;
}

static void step_set_failure(NUV_UPL_fail_step_t *p, const char *pszType, const char *pszName, const char *pszStatus,
                             int *piFailures)
{
    if (pszType != NULL) step_text(p->szType, pszType);
    if (pszName != NULL) step_text(p->szName, pszName);
    if (pszStatus != NULL) step_text(p->szStatus, pszStatus);
    if (piFailures != NULL) p->piFailures = piFailures;
}

static void step_add_tally(NUV_UPL_fail_step_t *p, int *piCount)
{
    for (int i = 0; i < p->iTallies; i++)
        if (p->apiTallies[i] == piCount) return;
    if (p->iTallies < NUV_UPL_STEP_MAX_TALLY) p->apiTallies[p->iTallies++] = piCount;
}

void NUV_UPL_step_begin(const char *pszType, const char *pszName, const char *pszStatus, int *piFailures)
{
    s_iSteps++;
    if (s_iSteps > LINE_MAX_STEPS) return;
    NUV_UPL_fail_step_t *p = &s_aSteps[s_iSteps - 1];
    s_aiStepSerials[s_iSteps - 1] = ++s_iStepSerial;
    s_aiStepMsgFrom[s_iSteps - 1] = NUV_UPL_report_collected();
    step_text(p->szType, pszType);
    step_text(p->szName, pszName);
    step_text(p->szStatus, pszStatus);
    p->szNotes[0] = '\0';
    p->iIndent = gpiOutputIndent != NULL ? *gpiOutputIndent : 0;
    p->iRowWords = 0;
    p->piFailures = piFailures;
    p->iTallies = 0;
    const int iRow = gpaszOutputValues[NUV_UPL_COL_TYPE] != NULL;
    step_text(s_aszStepRowType[s_iSteps - 1], iRow ? gpaszOutputValues[NUV_UPL_COL_TYPE] : "");
    step_text(s_aszStepRowName[s_iSteps - 1], iRow ? gpaszOutputValues[NUV_UPL_COL_NAME] : "");
    s_aszStepWrittenStatus[s_iSteps - 1][0] = '\0';
    s_aszStepWrittenNotes[s_iSteps - 1][0] = '\0';
    if (s_frame.iOn) {
        s_frame.iLastStep = s_iSteps;
        s_frame.fsLastStep = *p;
    }
}

/* pszWords (NUV_UPL_STEP_TEXT_SIZE) followed by the current row's words of no change in iColumn. */
static void step_add_row_words(char *pszWords, int iColumn)
{
    char szRow[NUV_UPL_STEP_TEXT_SIZE];
    char szJoined[NUV_UPL_STEP_TEXT_SIZE];
    NUV_UPL_row_words(szRow, iColumn);
    NUV_UPL_step_join(szJoined, pszWords, szRow);
    NUV_STR_copy(pszWords, NUV_UPL_STEP_TEXT_SIZE, szJoined);
}

static void line_row_closes(void);

void NUV_UPL_step_row_written(void)
{
    if (!s_frame.iOn) return;
    /* once refused, only the refused step's row counts: the words it got after the refusal */
    if (giLineRefused) {
        line_row_closes();
        return;
    }
    if (gpaszOutputValues[NUV_UPL_COL_TYPE] == NULL) return;
    const int iSteps = s_iSteps < LINE_MAX_STEPS ? s_iSteps : LINE_MAX_STEPS;
    for (int i = 0; i < iSteps; i++) {
        const int iRowWords = s_aSteps[i].iRowWords;
        if (iRowWords == 0 || strcmp(gpaszOutputValues[NUV_UPL_COL_TYPE], s_aszStepRowType[i]) != 0 ||
            strcmp(gpaszOutputValues[NUV_UPL_COL_NAME], s_aszStepRowName[i]) != 0)
            continue;
        if (iRowWords & NUV_UPL_STEP_ROW_STATUS) step_add_row_words(s_aszStepWrittenStatus[i], NUV_UPL_COL_STATUS);
        if (iRowWords & NUV_UPL_STEP_ROW_NOTES) step_add_row_words(s_aszStepWrittenNotes[i], NUV_UPL_COL_NOTES);
    }
}

void NUV_UPL_step_row_words(int iRowWords)
{
    NUV_UPL_fail_step_t *p = step_innermost();
    if (p != NULL) p->iRowWords = iRowWords;
}

void NUV_UPL_step_failure(const char *pszType, const char *pszName, const char *pszStatus, int *piFailures)
{
    NUV_UPL_fail_step_t *p = step_innermost();
    if (p == NULL) return;
    step_set_failure(p, pszType, pszName, pszStatus, piFailures);
    NUV_UPL_fail_step_t *pRecord = step_refused_record(1);
    if (pRecord != NULL) step_set_failure(pRecord, pszType, pszName, pszStatus, piFailures);
}

void NUV_UPL_step_notes(const char *pszNotes)
{
    NUV_UPL_fail_step_t *p = step_innermost();
    if (p == NULL) return;
    step_text(p->szNotes, pszNotes);
    NUV_UPL_fail_step_t *pRecord = step_refused_record(1);
    if (pRecord != NULL) step_text(pRecord->szNotes, pszNotes);
}

void NUV_UPL_step_tally(int *piCount)
{
    NUV_UPL_fail_step_t *p = step_innermost();
    if (p == NULL || piCount == NULL) return;
    step_add_tally(p, piCount);
    NUV_UPL_fail_step_t *pRecord = step_refused_record(0);
    if (pRecord != NULL) step_add_tally(pRecord, piCount);
}

void NUV_UPL_step_end(void)
{
    /* the step the line was on, with its failure as told by the time it ends */
    if (s_frame.iOn && s_iSteps > 0 && s_iSteps <= LINE_MAX_STEPS && s_frame.iLastStep == s_iSteps)
        s_frame.fsLastStep = s_aSteps[s_iSteps - 1];
    /* a later failure of the refused row: its words and counters as the step leaves them */
    if (s_iSteps > 0 && s_iSteps <= LINE_MAX_STEPS)
        for (line_later_t &l : s_frame.vLater)
            if (l.iSerial == s_aiStepSerials[s_iSteps - 1] && l.iMsgTo < 0) {
                l.fsStep = s_aSteps[s_iSteps - 1];
                l.iMsgTo = NUV_UPL_report_collected();
            }
    if (s_iSteps > 0) s_iSteps--;
    /* the refused step is over: what later steps store is not why the value was refused */
    if (s_frame.iCollectDepth > 0 && s_iSteps < s_frame.iCollectDepth) {
        s_frame.iCollectDepth = 0;
        s_frame.iMsgTo = NUV_UPL_report_collected();
        /* what the step wrote of its refused write is its failure, told by the failure words: the
           row's words after it are those from here on */
        if (s_frame.iRowOpen && giCurrentOutputLine == s_frame.iRowOutputLine) {
            s_frame.aiRowFrom[0] = strlen(gpaszOutputValues[NUV_UPL_COL_STATUS]);
            s_frame.aiRowFrom[1] = strlen(gpaszOutputValues[NUV_UPL_COL_NOTES]);
        }
    }
}

void NUV_UPL_step_join(char *pszDest, const char *pszFirst, const char *pszNext)
{
    if (pszFirst[0] == '\0' || pszNext[0] == '\0')
        NUV_STR_format(pszDest, NUV_UPL_STEP_TEXT_SIZE, "%s%s", pszFirst, pszNext);
    else
        NUV_STR_format(pszDest, NUV_UPL_STEP_TEXT_SIZE, "%s, %s", pszFirst, pszNext);
}

void NUV_UPL_step_begin_row(int iRowStatus, const char *pszFailure, int *piFailures)
{
    NUV_UPL_step_begin(gpaszOutputValues[NUV_UPL_COL_TYPE], gpaszOutputValues[NUV_UPL_COL_NAME], pszFailure, piFailures);
    NUV_UPL_step_notes("");
    NUV_UPL_step_row_words(NUV_UPL_STEP_ROW_NOTES | (iRowStatus ? NUV_UPL_STEP_ROW_STATUS : 0));
}

int NUV_UPL_step_depth(void)
{
    return s_iSteps;
}

int NUV_UPL_line_failure_counted(void)
{
    /* an error counted on a made object is the line's failure once the line fails */
    return s_frame.iOn && NUV_UPL_summary_failures_since(s_frame.viCountsStart.data()) != 0;
}

const NUV_UPL_fail_step_t *NUV_UPL_line_refused_step(void)
{
    return giLineRefused && s_frame.iRefusedStep ? &s_frame.fsRefused : NULL;
}

void NUV_UPL_line_memory(void *pBlock, size_t iSize)
{
    for (const line_block_t &b : s_vBlocks)
        if (b.pBlock == pBlock) return;
    s_vBlocks.push_back({pBlock, iSize});
    /* registered during a line (at its first use): it is kept from now on, as it stands */
    if (s_frame.iOn) {
        const unsigned char *pBytes = (const unsigned char *)pBlock;
        s_frame.vMemory.insert(s_frame.vMemory.end(), pBytes, pBytes + iSize);
    }
}

void NUV_UPL_line_memory_hooks(void (*pfnSave)(void), void (*pfnRestore)(void), void (*pfnKeep)(void))
{
    for (const line_hooks_t &h : s_vHooks)
        if (h.pfnRestore == pfnRestore) return;
    s_vHooks.push_back({pfnSave, pfnRestore, pfnKeep});
    if (s_frame.iOn && pfnSave != NULL) pfnSave();
}

/* The values handed to this batch whose modules are registered go to them. */
static void line_handed_take(void)
{
    for (const line_handed_t &h : s_vHanded)
        for (auto it = s_vHandedIn.begin(); it != s_vHandedIn.end(); ++it)
            if (it->first == h.sName) {
                h.pfnTake(it->second.c_str());
                s_vHandedIn.erase(it);
                break;
            }
}

void NUV_UPL_line_memory_handed(const char *pszName, int (*pfnPut)(char *pszValue, size_t iSize),
                                void (*pfnTake)(const char *pszValue))
{
    for (const line_handed_t &h : s_vHanded)
        if (h.sName == pszName) return;
    s_vHanded.push_back({pszName, pfnPut, pfnTake});
    /* before the first line the platform's objects cannot be looked up yet: taken as it begins */
    if (s_iLineSerial > 0) line_handed_take();
}

int NUV_UPL_handed_put_tag(tag_t tObject, char *pszValue, size_t iSize)
{
    char *pszUid = NULL;
    if (tObject == NULLTAG || RUX_tag_to_string(tObject, &pszUid) != 0 || pszUid == NULL) {
        FAULT_clear_errors();
        NUV_FREE(pszUid);
        return 0;
    }
    NUV_STR_copy(pszValue, iSize, pszUid);
    NUV_FREE(pszUid);
    return 1;
}

tag_t NUV_UPL_handed_tag(const char *pszUid)
{
    tag_t tObject = NULLTAG;
    /* a text that names nothing (a stop file edited by hand) hands nothing on */
    if (pszUid == NULL || pszUid[0] == '\0' || RUX_string_to_tag(pszUid, &tObject) != 0) {
        FAULT_clear_errors();
        return NULLTAG;
    }
    return tObject;
}

int NUV_UPL_line_memory_handed_in(const char *pszLine)
{
    static const char s_szHeld[] = "HELD ";
    if (strncmp(pszLine, s_szHeld, sizeof s_szHeld - 1) != 0) return 0;
    /* the name runs from the word HELD to the first " = " after it: a line that names nothing (a
       stop file edited by hand) is left to the option handler, which says what it makes of it */
    const char *pszName = pszLine + sizeof s_szHeld - 1;
    const char *pszEquals = strstr(pszName, " = ");
    if (pszEquals == NULL || pszEquals == pszName) return 0;
    const std::string sName(pszName, pszEquals);
    if (NUV_UPL_things_handed_in(sName.c_str(), pszEquals + 3))
        s_iThingsHandedIn = 1;
    else
        s_vHandedIn.emplace_back(sName, pszEquals + 3);
    return 1;
}

void NUV_UPL_line_memory_hand_on(void (*pfnLine)(const char *pszLine))
{
    char szValue[NUV_UPL_HANDED_VALUE_SIZE];
    std::string sLine;
    for (const line_handed_t &h : s_vHanded) {
        szValue[0] = '\0';
        if (!h.pfnPut(szValue, sizeof szValue)) continue;
        sLine = "HELD " + h.sName + " = " + szValue + "\n";
        pfnLine(sLine.c_str());
    }
    NUV_UPL_things_hand_on(pfnLine);
    /* what no line of this batch took is as the batch before left it */
    for (const auto &v : s_vHandedIn) {
        sLine = "HELD " + v.first + " = " + v.second + "\n";
        pfnLine(sLine.c_str());
    }
}

void NUV_UPL_line_memory_handed_for(int iLine)
{
    s_iHandedForLine = iLine;
}

/* The values handed in are the memory of the lines before the stop file's start line: a run whose
   first line is another (one without a batch size runs the file from its first line) takes none,
   as the lines it runs after knew none of them. */
static void line_handed_check_first(void)
{
    if (s_vHandedIn.empty() && !s_iThingsHandedIn) return;
    if (giDataLineCount == s_iHandedForLine) return;
    if (s_iHandedForLine > 0)
        NUV_STR_format(gszMsg,
                       "HELD lines of the BATCH STOP file '%s' not taken: they are for data line %d, this run starts "
                       "at data line %d.\n",
                       NUV_UPL_BATCH_STOP_FILE, s_iHandedForLine, giDataLineCount);
    else
        NUV_STR_format(gszMsg, "HELD lines of the BATCH STOP file '%s' not taken: it names no start line.\n",
                       NUV_UPL_BATCH_STOP_FILE);
    write_msg();
    s_vHandedIn.clear();
    NUV_UPL_things_handed_dropped();
    s_iThingsHandedIn = 0;
}

void NUV_UPL_line_failure_set(NUV_UPL_line_failure_t *plf, int *piCount, int iError)
{
    plf->piCount = piCount;
    plf->iError = iError;
}

int NUV_UPL_line_failure_repeat(const NUV_UPL_line_failure_t *plf, const char *pszError)
{
    /* a line that repeats several things of a failed line (a process and its operation) is one
       repeated line: one failure */
    if (plf->piCount != NULL && !(s_frame.iOn && s_frame.iRepeatCounted)) (*plf->piCount)++;
    if (plf->piCount != NULL && s_frame.iOn) s_frame.iRepeatCounted = 1;
    if (plf->iError) NUV_UPL_store_error(pszError);
    return plf->piCount != NULL || plf->iError;
}

void NUV_UPL_line_error_stored(void)
{
    if (s_frame.iOn && s_frame.piFirstFailure == NULL)
        s_frame.piFirstFailure = NUV_UPL_summary_failure_counted_since(s_frame.viCountsStart.data());
}

void NUV_UPL_line_main_failure(int *piMain, int *piLine)
{
    s_piMainFailures = piMain;
    s_piLineFailures = piLine;
}

void NUV_UPL_line_count_beside(int *piCounter, int iCount)
{
    *piCounter += iCount;
    /* also while the line is being undone (its end has begun): the counts go back to that start */
    if (!s_frame.viCountsStart.empty()) NUV_UPL_summary_count_beside(s_frame.viCountsStart.data(), piCounter, iCount);
}

static void line_frame_begin(void)
{
    giLineRefused = 0;
    s_iLineSerial++;
    if (s_iLineSerial == 1) line_handed_check_first();
    s_iSteps = 0;
    s_frame.iOn = 1;
    s_frame.iRepeatCounted = 0;
    s_frame.iFailed = 0;
    s_frame.iFailedStep = 0;
    s_frame.piFirstFailure = NULL;
    s_frame.iLastStep = 0;
    s_frame.iRefusedStep = 0;
    s_frame.iRowOpen = 0;
    s_frame.iCollectDepth = 0;
    s_frame.iReaderMsgs = 0;
    s_frame.vLater.clear();
    s_frame.iIndentStart = gpiOutputIndent != NULL ? *gpiOutputIndent : 0;
    s_frame.iIndentResetStart = giOutputIndentReset;
    NUV_UPL_unit_output_pos(&s_frame.opStart);
    NUV_UPL_report_mark(&s_frame.rmStart);
    NUV_UPL_report_collect(1);
    s_frame.viCountsStart.resize((size_t)NUV_UPL_summary_slots());
    NUV_UPL_summary_snapshot(s_frame.viCountsStart.data());
    if (!s_vHandedIn.empty()) line_handed_take();
    s_frame.vMemory.resize(NUV_UPL_line_memory_size());
    NUV_UPL_line_memory_copy(s_frame.vMemory.data());
    NUV_UPL_things_line_begin();
    for (const line_hooks_t &h : s_vHooks)
        if (h.pfnSave != NULL) h.pfnSave();
}

/* What the line wrote before its upload began (the field report of a validation run, the
   validation messages) reports the line as read, not what it did: it stays when the line is
   undone. */
static void line_frame_upload_begins(void)
{
    if (s_frame.iOn) NUV_UPL_unit_output_pos(&s_frame.opStart);
}

/* What the reader said of the line as read (a value cut, values beyond the header's columns) is
   no step's: it stays with the line's row when the line is undone. */
static void line_frame_steps_begin(void)
{
    if (s_frame.iOn) s_frame.iReaderMsgs = NUV_UPL_report_collected();
}

/* A value refused again, after the refused step ended, in a step of the refused row begun since:
   that step fails as it would without the first refusal, its failure words join the row, and its
   failure is the row's too. */
static void line_later_refusal(void)
{
    if (!s_frame.iOn || !s_frame.iRefusedStep || s_frame.iCollectDepth > 0 || s_iSteps <= 0) return;
    if (!s_frame.iRowOpen || giCurrentOutputLine != s_frame.iRowOutputLine) return;
    const int iAt = step_innermost_index();
    if (s_aiStepSerials[iAt] <= s_frame.iRefusalAt) return;
    for (const line_later_t &l : s_frame.vLater)
        if (l.iSerial == s_aiStepSerials[iAt]) return;
    s_frame.vLater.push_back({s_aSteps[iAt], s_aiStepSerials[iAt], s_aiStepMsgFrom[iAt], -1});
}

void NUV_UPL_line_refused(void)
{
    if (giLineRefused) {
        line_later_refusal();
        return;
    }
    giLineRefused = 1;
    if (!s_frame.iOn) return;
    const NUV_UPL_fail_step_t *p = step_innermost();
    s_frame.iRefusedStep = p != NULL;
    if (p != NULL) {
        s_frame.fsRefused = *p;
        s_frame.iRefusedSerial = s_aiStepSerials[step_innermost_index()];
        s_frame.iRefusalAt = s_iStepSerial;
        /* the row's words as the refusal finds them, those the step wrote so far too, after those
           of the step's row written before (they go with the line's other rows) */
        const int iAt = step_innermost_index();
        NUV_STR_copy(s_frame.szRowStatus, sizeof s_frame.szRowStatus, s_aszStepWrittenStatus[iAt]);
        NUV_STR_copy(s_frame.szRowNotes, sizeof s_frame.szRowNotes, s_aszStepWrittenNotes[iAt]);
        if (p->iRowWords & NUV_UPL_STEP_ROW_STATUS) step_add_row_words(s_frame.szRowStatus, NUV_UPL_COL_STATUS);
        if (p->iRowWords & NUV_UPL_STEP_ROW_NOTES) step_add_row_words(s_frame.szRowNotes, NUV_UPL_COL_NOTES);
        s_frame.szStatusAfter[0] = s_frame.szNotesAfter[0] = '\0';
        s_frame.iRowOpen = p->iRowWords != 0 && gpaszOutputValues[NUV_UPL_COL_STATUS] != NULL;
        if (s_frame.iRowOpen) {
            s_frame.iRowOutputLine = giCurrentOutputLine;
            s_frame.aiRowFrom[0] = strlen(gpaszOutputValues[NUV_UPL_COL_STATUS]);
            s_frame.aiRowFrom[1] = strlen(gpaszOutputValues[NUV_UPL_COL_NOTES]);
        }
    }
    /* the refused step's messages, those it stored before the refusal too; else the rest of the
       line's */
    s_frame.iCollectDepth = p != NULL ? step_innermost_index() + 1 : 0;
    s_frame.iMsgFrom = p != NULL ? s_aiStepMsgFrom[step_innermost_index()] : NUV_UPL_report_collected();
    s_frame.iMsgTo = -1;
}

/* The refused step's row is written, or the line ends with it unwritten: the failure row takes the
   words of no change that row got after the refused step. */
static void line_row_closes(void)
{
    if (!s_frame.iOn || !s_frame.iRowOpen || giCurrentOutputLine != s_frame.iRowOutputLine) return;
    s_frame.iRowOpen = 0;
    if (s_frame.iCollectDepth > 0) return; /* written by the refused step itself: no words after it */
    NUV_UPL_row_words_from(s_frame.szStatusAfter, NUV_UPL_COL_STATUS, s_frame.aiRowFrom[0]);
    NUV_UPL_row_words_from(s_frame.szNotesAfter, NUV_UPL_COL_NOTES, s_frame.aiRowFrom[1]);
}

/* Joins to pszDest the words of pszAfter that the failure's own words (pszFailure) do not hold
   already: a step that writes its failure into the row after the refusal says it once. */
static void line_join_after(char *pszDest, const char *pszFailure, const char *pszAfter)
{
    const size_t iFailure = strlen(pszFailure);
    const char *pszWord = pszAfter;
    while (*pszWord != '\0') {
        const char *pszComma = strstr(pszWord, ", ");
        const size_t iWord = pszComma != NULL ? (size_t)(pszComma - pszWord) : strlen(pszWord);
        int iHeld = 0;
        for (const char *pszAt = pszFailure; !iHeld && pszAt != NULL && *pszAt != '\0';) {
            const char *pszNext = strstr(pszAt, ", ");
            const size_t iLen = pszNext != NULL ? (size_t)(pszNext - pszAt) : iFailure - (size_t)(pszAt - pszFailure);
            iHeld = iLen == iWord && strncmp(pszAt, pszWord, iWord) == 0;
            pszAt = pszNext != NULL ? pszNext + 2 : NULL;
        }
        if (!iHeld && iWord > 0) {
            char szWord[NUV_UPL_STEP_TEXT_SIZE];
            char szJoined[NUV_UPL_STEP_TEXT_SIZE];
            NUV_STR_format(szWord, sizeof(szWord), "%.*s", (int)iWord, pszWord);
            NUV_UPL_step_join(szJoined, pszDest, szWord);
            NUV_STR_copy(pszDest, NUV_UPL_STEP_TEXT_SIZE, szJoined);
        }
        pszWord = pszComma != NULL ? pszComma + 2 : pszWord + iWord;
    }
}

void NUV_UPL_line_failed(void)
{
    if (!s_frame.iOn || s_frame.iFailed) return;
    s_frame.iFailed = 1;
    const NUV_UPL_fail_step_t *p = step_innermost();
    s_frame.iFailedStep = p != NULL;
    if (p != NULL) s_frame.fsFailed = *p;
    s_frame.iFailedMsg = NUV_UPL_report_collected();
}

void NUV_UPL_store_refusal(const char *pszText)
{
    /* marked first: what the error's copy of the line to the repeat file brings along sees it */
    NUV_UPL_line_refused();
    NUV_UPL_store_error(pszText);
}

/* The previous values the line replaced: kept (freed) or put back. */
static void line_prev_values_end(int iPutBack)
{
    for (size_t i = 0; i < s_frame.viPrevFields.size(); i++) {
        char *pszSaved = s_frame.vpszPrevValues[i];
        if (iPutBack) {
            char **ppszPrev = &gfdFieldData[s_frame.viPrevFields[i]].pszPreviousValue;
            char *pszLines = *ppszPrev;
            *ppszPrev = pszSaved;
            pszSaved = pszLines;
        }
        NUV_FREE(pszSaved);
    }
    s_frame.viPrevFields.clear();
    s_frame.vpszPrevValues.clear();
}

/* The memory as the line found it. */
static void line_memory_put_back(void)
{
    NUV_UPL_line_memory_put(s_frame.vMemory.data());
    line_prev_values_end(1);
    for (const line_hooks_t &h : s_vHooks)
        if (h.pfnRestore != NULL) h.pfnRestore();
}

size_t NUV_UPL_line_memory_size(void)
{
    size_t iTotal = 0;
    for (const line_block_t &b : s_vBlocks) iTotal += b.iSize;
    return iTotal;
}

void NUV_UPL_line_memory_copy(void *pTo)
{
    size_t iAt = 0;
    for (const line_block_t &b : s_vBlocks) {
        memcpy((unsigned char *)pTo + iAt, b.pBlock, b.iSize);
        iAt += b.iSize;
    }
}

void NUV_UPL_line_memory_put(const void *pFrom)
{
    size_t iAt = 0;
    for (const line_block_t &b : s_vBlocks) {
        memcpy(b.pBlock, (const unsigned char *)pFrom + iAt, b.iSize);
        iAt += b.iSize;
    }
}

static void step_count(const NUV_UPL_fail_step_t *p)
{
    if (p->piFailures != NULL) (*p->piFailures)++;
    for (int i = 0; i < p->iTallies; i++) (*p->apiTallies[i])++;
}

/* The summary of a line that failed: what it did goes back, and it counts one failure, as the line
   is one line of the repeat file: the first failure it counted (an object made with errors counts as
   failed), though a step around the failed one or after it counted again. One that counted no
   failure counts that of the step it failed in, or else of the step it was on last, or else of the
   mode's main object. Returns 1 when the row is to tell that step's failure (its own words told
   none). */
static int line_count_failed(void)
{
    const int iCounted = NUV_UPL_summary_failures_since(s_frame.viCountsStart.data());
    int *piFirst = s_frame.piFirstFailure;
    if (piFirst == NULL) piFirst = NUV_UPL_summary_failure_counted_since(s_frame.viCountsStart.data());
    NUV_UPL_summary_undo_line(s_frame.viCountsStart.data(), 1);
    if (piFirst != NULL) {
        /* the modes that name their main object count one, a not found among them; the others keep
           their steps' counts (a BOM line's bad child beside its failed occurrence) */
        if (s_piMainFailures != NULL) NUV_UPL_summary_keep_failure(s_frame.viCountsStart.data(), piFirst);
        return iCounted == 2 && s_frame.iFailedStep;
    }
    if (s_frame.iFailedStep) {
        step_count(&s_frame.fsFailed);
        return 1;
    }
    if (s_frame.iLastStep > 0 && s_frame.fsLastStep.piFailures != NULL)
        step_count(&s_frame.fsLastStep);
    else if (s_piLineFailures != NULL)
        (*s_piLineFailures)++;
    return 0;
}

/* The summary of an undone line: as at its start, and one failure of the refused step. */
static void line_count_failure(void)
{
    NUV_UPL_summary_undo_line(s_frame.viCountsStart.data(), 0);
    if (!s_frame.iRefusedStep) return;
    const NUV_UPL_fail_step_t *p = &s_frame.fsRefused;
    step_count(p);
    for (const line_later_t &l : s_frame.vLater) step_count(&l.fsStep);
}

static void line_frame_end(void)
{
    line_row_closes(); /* a row not written yet: its words as the line leaves it */
    s_frame.iOn = 0;
    s_iSteps = 0;
    NUV_UPL_report_collect(0);
    if (giLineRefused || s_frame.iFailed) {
        if (const int iRc = NUV_UPL_unit_line_rollback()) {
            /* What the line wrote before its refusal would be committed with the lines after it:
               the run ends, the lines since the last commit rolled back with their output. */
            NUV_UPL_unit_abandon(iRc, "The changes of the refused line could not be undone");
        } else {
            /* what the toolkit said of the objects now undone belongs to no later line */
            FAULT_clear_errors();
            NUV_UPL_unit_drop_output(&s_frame.opStart);
            line_memory_put_back();
            giOutputIndentReset = s_frame.iIndentResetStart;
            if (!giLineRefused) {
                /* its rows stand as they were written, less the changes undone; the row of its first
                   error tells the step's failure when the line counted it for the step */
                const int iStepCounted = line_count_failed();
                NUV_UPL_report_redo_line(&s_frame.rmStart, s_frame.iFailedMsg,
                                         iStepCounted ? s_frame.fsFailed.szStatus : "");
                if (gpiOutputIndent != NULL) *gpiOutputIndent = s_frame.iIndentStart;
                NUV_UPL_things_line_undone();
                return;
            }
            line_count_failure();
            NUV_UPL_fail_step_t *p = &s_frame.fsRefused;
            char szWords[NUV_UPL_STEP_TEXT_SIZE];
            if (p->iRowWords & NUV_UPL_STEP_ROW_STATUS) {
                NUV_UPL_step_join(szWords, s_frame.szRowStatus, p->szStatus);
                line_join_after(szWords, p->szStatus, s_frame.szStatusAfter);
                NUV_STR_copy(p->szStatus, sizeof p->szStatus, szWords);
            }
            if (p->iRowWords & NUV_UPL_STEP_ROW_NOTES) {
                NUV_UPL_step_join(szWords, s_frame.szRowNotes, p->szNotes);
                line_join_after(szWords, p->szNotes, s_frame.szNotesAfter);
                NUV_STR_copy(p->szNotes, sizeof p->szNotes, szWords);
            }
            p->iRowWords = 0;
            /* the line's one row stands where the line's first row stood: the rows it stood under
               are gone */
            if (NUV_UPL_report_line_first_indent() >= 0) p->iIndent = NUV_UPL_report_line_first_indent();
            std::vector<NUV_UPL_msg_range_t> vRanges(1, {s_frame.iMsgFrom, s_frame.iMsgTo});
            for (const line_later_t &l : s_frame.vLater) vRanges.push_back({l.iMsgFrom, l.iMsgTo});
            NUV_UPL_report_undo_line(&s_frame.rmStart, s_frame.iRefusedStep ? p : NULL, s_frame.iReaderMsgs,
                                     vRanges.data(), (int)vRanges.size());
            if (gpiOutputIndent != NULL) *gpiOutputIndent = s_frame.iIndentStart;
            NUV_UPL_things_line_undone();
            return;
        }
    }
    line_prev_values_end(0);
    /* a line the batch end left for the next batch did nothing: the memory stays the line before's,
       as the next batch is handed it */
    if (!giBatchCtrlForceStop) {
        for (const line_hooks_t &h : s_vHooks)
            if (h.pfnKeep != NULL) h.pfnKeep();
    }
}

/* ---- line classifier --------------------------------------------------------------------------- */

static void fld_header_line(void)
{
    if (giHeaderFound) {
        process_header();
        return;
    }
    NUV_UPL_setup();

    if (process_header() != 0) {
        if (giDataValidation == 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: Exiting due to problems in header line!\n\n");
            write_msg();
            fld_fatal("evaluate_line(process_header failed)");
        }
        NUV_TRACE("Got header field problems, but not exiting with validation on.\n");
    }
    giHeaderFound = 1;
    NUV_TRACE("Found [%d] Item Master Attributes\n", giItemMasterAttCount);
    NUV_TRACE("Found [%d] Rev  Master Attributes\n", giRevMasterAttCount);
    NUV_TRACE("Found [%d] Occurrence Notes\n", giOccNotesAttCount);

    if (gCurrentModule.check_fields != NULL) {
        NUV_TRACE("Run Module Check Fields\n");
        gCurrentModule.check_fields();
    } else if (item_pos.ID == 0) {
        if (rev_pos.ID != 0 && NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[rev_pos.ID], rev_pos.ID) == 1) {
            NUV_TRACE("Not got an ItemID field, but have got RevID.TAG :-)!\n");
        } else {
            NUV_STR_format(gszMsg, "\nThe input file must include an 'ItemID' field !\n\n");
            write_msg();
            fld_fatal("evaluate_line(Missing 'ItemID' field)");
        }
    }

    if (NUV_UPL_FLD_process_defaults_header() != 0) {
        if (giDataValidation == 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: Exiting due to problems in DEFAULTS header line!\n\n");
            write_msg();
            fld_fatal("evaluate_line(process_defaults_header failed)");
        }
        NUV_TRACE("Got defaults header field problems, but not exiting with validation on.\n");
    }

    if (giBomMode && (gpszMode == NULL || strcmp(gpszMode, "MFG") != 0)) {
        if (giBomFormat == 0 && fld_pos.ChildID == 0) {
            NUV_TRACE("giBomFormat = [%d], fld_pos.ChildID = [%d]\n", giBomFormat, fld_pos.ChildID);
            NUV_STR_format(gszMsg, "\nThe input file must include a 'ChildID' field for PARENT_CHILD mode!\n\n");
            write_msg();
            fld_fatal("evaluate_line(Missing 'ChildID' field)");
        }
        if (giBomFormat == 2 && fld_pos.Level == 0) {
            NUV_STR_format(gszMsg, "\nThe input file must include a 'Level' field for LEVELS mode!\n\n");
            write_msg();
            fld_fatal("evaluate_line(Missing 'Level' field)");
        }
    }

    NUV_UPL_set_bypass();
    NUV_UPL_FLD_debug_all_fields();

    gclkDataStartClock = NUV_UPL_clock_ms();
    NUV_TRACE("gclkProgramStartClock = [%ld]\n", gclkProgramStartClock);
    NUV_TRACE("gclkDataStartClock = [%ld]\n", gclkDataStartClock);
    NUV_STR_format(gszMsg, "\nTIMING: Seconds to Initialise     : %.2f\n\n",
                   (double)(gclkDataStartClock - gclkProgramStartClock) / 1000.0);
    write_msg();
}

static void fld_data_line(void)
{
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    /* A new line: the first error found while reading its fields copies it to the repeat file. */
    giLineRepeated = 0;
    giDataLineCount++;
    if (giDataLineBatchFirst != 0 && giDataLineCount < giDataLineBatchFirst) {
        NUV_TRACE("Not reached start line yet! Line %d < start line %d\n", giDataLineCount, giDataLineBatchFirst);
        return;
    }
    NUV_UPL_unit_note_line(gszInputLine, strlen(gszInputLine));
    line_frame_begin();
    process_line();
    line_frame_end();
    NUV_UPL_write_line_errors();
}

static void fld_line_before_header(void)
{
    NUV_TRACE("iStoreDefaultsLine = [%d]\n", iStoreDefaultsLine);
    if (giFileLineCount > 50) {
        NUV_STR_format(
            gszMsg,
            "\n** ERROR: Read [%d] lines. No header string found, unable to process rest of file - exiting **\n",
            giFileLineCount);
        write_msg();
        fld_fatal("evaluate_line(No header line!)");
    }
    if (iStoreDefaultsLine == 1) {
        NUV_UPL_FLD_store_defaults_data_line(gszInputLine, "DAT");
        iStoreDefaultsLine = 0;
        return;
    }
    NUV_TRACE("Check if line is a cfg option...\n");
    /* The option handler cuts the line it is given; the message shows the line as read. */
    static char szLine[NUV_UPL_INPUT_LINE_SIZE];
    NUV_STR_copy(szLine, sizeof(szLine), gszInputLine);
    if (NUV_UPL_set_cfg_option(gszInputLine, NUV_CFG_SRC_DATA) != 0) {
        NUV_STR_format(
            gszMsg,
            "\n** CONFIG ERROR IN DATA FILE: There was an error processing the configuration option '%.900s'! **\n\n",
            szLine);
        write_msg();
        fld_fatal("evaluate_line(CFG line error!)");
    }
}

void evaluate_line(void)
{
    NUV_TRACE_SCOPE("evaluate_line");

    NUV_STR_trim_to_front(gszInputLine);
    size_t iLen = strlen(gszInputLine);
    if (iLen > 0 && gszInputLine[iLen - 1] == '\r') gszInputLine[iLen - 1] = '\0';
    NUV_TRACE("      Line (%d):\t[%s]\n", giFileLineCount, gszInputLine);

    switch (gszInputLine[0]) {
    case '\0':
    case '\n':
    case '#': return;
    case '!': fld_header_line(); return;
    case '^':
        NUV_UPL_FLD_store_defaults_header_line(gszInputLine, "DAT");
        iStoreDefaultsLine = 1;
        return;
    default:
        giSettingMandatoryAttributes = 1;
        if (giHeaderFound == 1) {
            fld_data_line();
        } else {
            fld_line_before_header();
        }
        return;
    }
}

/* ---- data lines -------------------------------------------------------------------------------- */

/* Stores a value into the field buffer of column p; returns 1 when it did not fit and was cut. */
static int fld_store_value(int p, const char *pszValue)
{
    if (p < 0 || p >= NUV_UPL_MAX_FIELDS) return 0;
    if (gfdFieldData[p].iIgnoreField) {
        NUV_TRACE("NUV_UPL_get_field_value( %d (IGNORED!), '%s' )\n", p, pszValue != NULL ? pszValue : "");
        return 0;
    }
    NUV_TRACE("NUV_UPL_get_field_value( %d (%-35s), '%s' )\n", p, gfdFieldData[p].szFullFieldText,
              pszValue != NULL ? pszValue : "");
    const NUV_UPL_field_props_t *pfp = gfdFieldData[p].pfpFieldProps;
    if (pfp != NULL && pfp->iBracketValueField) {
        char *pszPrefix = NULL;
        char *pszBracket = NULL;
        NUV_STR_HDK_extract_bracket_value(pszValue, &pszPrefix, &pszBracket);
        int iCut = NUV_STR_copy(gaszFields[p], NUV_UPL_FIELD_VALUE_SIZE, pszBracket != NULL ? pszBracket : "");
        NUV_TRACE("Bracketed Value = '%s'\n", gaszFields[p]);
        NUV_FREE(pszPrefix);
        NUV_FREE(pszBracket);
        return iCut;
    }
    return NUV_STR_copy(gaszFields[p], NUV_UPL_FIELD_VALUE_SIZE, pszValue != NULL ? pszValue : "");
}

void NUV_UPL_get_field_value(int p, const char *pszValue)
{
    if (fld_store_value(p, pszValue)) {
        NUV_STR_format(gszMsg, "Value of field [%d] '%s' is longer than %d characters and was cut!", p,
                       gfdFieldData[p].szFullFieldText, NUV_UPL_FIELD_VALUE_SIZE - 1);
        NUV_UPL_store_error(gszMsg);
    }
}

void NUV_UPL_FLD_store_number_refusal(int iFieldNo, const char *pszText, int iRead, const char *pszKind)
{
    NUV_UPL_line_refused();
    if (iRead == NUV_STR_OUT_OF_RANGE)
        NUV_STR_format(gszMsg, "Value '%.200s' of column '%s' is out of range!", pszText,
                       gfdFieldData[iFieldNo].szFullFieldText);
    else
        NUV_STR_format(gszMsg, "Value '%.200s' of column '%s' is not %s!", pszText,
                       gfdFieldData[iFieldNo].szFullFieldText, pszKind);
    NUV_UPL_store_error(gszMsg);
}

static void fld_number_refused(int iFieldNo, int iRead, const char *pszKind)
{
    NUV_UPL_FLD_store_number_refusal(iFieldNo, gaszFields[iFieldNo], iRead, pszKind);
}

int NUV_UPL_FLD_number_value(int iFieldNo, double dMin, double *pdValue)
{
    const char *pszValue = gaszFields[iFieldNo];
    double dValue = 0.0;
    const int iRead = NUV_STR_to_double(pszValue, &dValue);
    if (iRead != 0) {
        fld_number_refused(iFieldNo, iRead, "a number");
        return 1;
    }
    if (dValue < dMin) {
        NUV_STR_format(gszMsg, "Value '%.200s' of column '%s' must be %g or more!", pszValue,
                       gfdFieldData[iFieldNo].szFullFieldText, dMin);
        NUV_UPL_store_refusal(gszMsg);
        return 1;
    }
    *pdValue = dValue;
    return 0;
}

int NUV_UPL_FLD_whole_number_value(int iFieldNo, int iMin, int *piValue)
{
    const char *pszValue = gaszFields[iFieldNo];
    int iValue = 0;
    const int iRead = NUV_STR_to_int(pszValue, &iValue);
    if (iRead != 0) {
        fld_number_refused(iFieldNo, iRead, "a whole number");
        return 1;
    }
    if (iValue < iMin) {
        NUV_STR_format(gszMsg, "Value '%.200s' of column '%s' must be %d or more!", pszValue,
                       gfdFieldData[iFieldNo].szFullFieldText, iMin);
        NUV_UPL_store_refusal(gszMsg);
        return 1;
    }
    *piValue = iValue;
    return 0;
}

int NUV_UPL_FLD_logical_value(int iFieldNo, int *piValue)
{
    const int iRead = NUV_STR_to_logical(gaszFields[iFieldNo], piValue);
    if (iRead != 0) fld_number_refused(iFieldNo, iRead, "a logical");
    return iRead != 0;
}

char *NUV_UPL_replace_newline_token(char *pszValue, const char *pszToken)
{
    if (pszValue == NULL || !fld_is_set(pszToken)) return pszValue;
    size_t iTokenLen = strlen(pszToken);
    const char *pszRead = pszValue;
    char *pszWrite = pszValue;
    while (*pszRead != '\0') {
        if (strncmp(pszRead, pszToken, iTokenLen) == 0) {
            *pszWrite++ = '\n';
            pszRead += iTokenLen;
        } else {
            *pszWrite++ = *pszRead++;
        }
    }
    *pszWrite = '\0';
    return pszValue;
}

void NUV_UPL_print_field_position(int p, int *piPosition, const char *pszKeyword, int *piUsed)
{
    *piPosition = p;
    NUV_TRACE("  SET:  Process %-15s at position: \t\t[%d]\n", pszKeyword, p);
    *piUsed = 1;
}

/* A fresh propagation store of project relations for the new line. */
static void fld_reset_propagation_store(void)
{
    giPORLevel = 0;
    giPORBaseLevel = 0;
    if (giPORLevelTagsSize <= 0) giPORLevelTagsSize = 20;
    NUV_FREE(gptPORLevelTags);
    NUV_FREE(gptPOROwnerTags);
    size_t iSize = sizeof(tag_t) * (size_t)giPORLevelTagsSize;
    gptPORLevelTags = (tag_t *)NUV_HEAP_alloc(iSize);
    gptPOROwnerTags = (tag_t *)NUV_HEAP_alloc(iSize);
    if (gptPORLevelTags != NULL) memset(gptPORLevelTags, 0, iSize);
    if (gptPOROwnerTags != NULL) memset(gptPOROwnerTags, 0, iSize);
}

/* Under validation: the field report, and whether the line is to be uploaded at all. */
static int fld_validation(void)
{
    NUV_UPL_write_validation_report();
    if (giDataValidationImport == 0) {
        if (giDataLineCount <= 1) {
            NUV_STR_format(gszMsg, "\nVALIDATION: Validating field values without import!\n\n");
            write_msg();
        }
        return 0;
    }
    if (giDataLineCount <= 1) {
        NUV_STR_format(gszMsg, "\nVALIDATION: Validating field values with import of %d lines!\n\n",
                       giDataValidationLineCount);
        write_msg();
        if (fld_is_set(gpszDataValidationImportFolder)) {
            NUV_STR_format(gszMsg, "VALIDATION: Validation folder = '%s'\n\n", gpszDataValidationImportFolder);
            write_msg();
            NUV_FREE(gpszFolderName);
            gpszFolderName = NUV_STR_dup(gpszDataValidationImportFolder);
            giFolderName = 1;
        }
    }
    return 1;
}

/* Values after the header's last column are not used; the row says so rather than losing them
   unseen. A line merely ending in separators has none. */
static void fld_warn_surplus_values(const char *pszRest)
{
    static char szRest[NUV_UPL_INPUT_LINE_SIZE];
    NUV_STR_copy(szRest, sizeof(szRest), pszRest);
    char *pszCursor = szRest;
    int iCount = 0;
    int iText = 0;
    while (*pszCursor != '\0') {
        const char *pszValue = NUV_STR_next_token(&pszCursor, gszFieldSeparator);
        iCount++;
        if (pszValue[0] != '\0') iText = 1;
    }
    if (!iText) return;
    NUV_STR_format(gszMsg, "Line has %d value(s) more than the header has columns, not used: '%.400s'", iCount,
                   pszRest);
    NUV_UPL_store_warning(gszMsg);
}

void process_line(void)
{
    NUV_TRACE_SCOPE("process_line");
    static char szLine[NUV_UPL_INPUT_LINE_SIZE];
    NUV_STR_copy(szLine, sizeof(szLine), gszInputLine);
    char *pszCursor = szLine;
    NUV_TRACE("        Line to process: [%s]\n", szLine);

    gaszFields[0][0] = '\0';
    fld_reset_propagation_store();
    NUV_UPL_clear_line();

    int iTooLong = 0;
    for (int p = 1; p <= giMaxFields; p++) {
        char *pszToken = NUV_STR_next_token(&pszCursor, gszFieldSeparator);
        NUV_TRACE("        Field Value: [%s]\n", pszToken);
        if (pszToken[0] != '\0') {
            NUV_UPL_replace_newline_token(pszToken, gpszNewlineTok);
        } else {
            NUV_TRACE("Empty value!\n");
        }
        if (fld_store_value(p, pszToken)) {
            /* A cut value would be uploaded as if it were whole: the line is refused instead. */
            NUV_STR_format(gszMsg, "Value of field [%d] '%s' is longer than %d characters - line not uploaded!", p,
                           gfdFieldData[p].szFullFieldText, NUV_UPL_FIELD_VALUE_SIZE - 1);
            NUV_UPL_store_error(gszMsg);
            iTooLong = 1;
        }
        NUV_TRACE("        Array location: [%d] \tValue: [%s]\n", p, gaszFields[p]);
    }

    fld_warn_surplus_values(pszCursor);
    NUV_UPL_FLD_process_default_values_line();
    /* the things the line names, whatever becomes of it: a line that fails is undone with them */
    NUV_UPL_things_line_read();

    if (giDataValidation != 0) {
        if (!fld_validation()) {
            NUV_TRACE_LEAVE_AS("process_line(Data Validation Import is OFF)");
            return;
        }
        line_frame_upload_begins();
    }
    if (iTooLong) {
        NUV_TRACE_LEAVE_AS("process_line(Value too long)");
        return;
    }
    giLineRepeated = 0;
    line_frame_steps_begin();
    if (NUV_UPL_things_follow()) {
        NUV_TRACE_LEAVE_AS("process_line(Follows a failed line of its thing)");
        return;
    }
    if (gCurrentModule.create != NULL) {
        NUV_TRACE("Run Module Execute\n");
        gCurrentModule.create();
    } else if (giBomMode) {
        NUV_TRACE("\nB O M   U P L O A D...\n");
        if (giBomFormat == 0) {
            create_bom_parent_child();
            NUV_UPL_get_or_set_site(NULLTAG, 0);
        }
    } else {
        NUV_TRACE("\nI T E M   U P L O A D...\n");
        NUV_TRACE("INDENT SET: Output indent SET to [%d] from [%d]\n", 0, *gpiOutputIndent);
        *gpiOutputIndent = 0;
        create_item_no_bom();
    }
}

/* ---- previous values --------------------------------------------------------------------------- */

/* Positions outside the field model (a blanked list entry) read as the absent column 0. */
static int fld_position(int p)
{
    return (p >= 0 && p < NUV_UPL_MAX_FIELDS) ? p : 0;
}

static int line_prev_saved(int p)
{
    for (int q : s_frame.viPrevFields)
        if (q == p) return 1;
    return 0;
}

void NUV_UPL_store_field_value(int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_store_field_value");
    int p = fld_position(iFieldNo);
    if (s_frame.iOn && !line_prev_saved(p)) {
        /* the value of the line before, put back should this line be undone */
        s_frame.viPrevFields.push_back(p);
        s_frame.vpszPrevValues.push_back(gfdFieldData[p].pszPreviousValue);
    } else {
        NUV_FREE(gfdFieldData[p].pszPreviousValue);
    }
    gfdFieldData[p].pszPreviousValue = NUV_STR_dup(gaszFields[p]);
    NUV_TRACE("NUV_UPL_store_field_value: Storing value for field [%d][%s] = [%s]\n", p,
              gfdFieldData[p].szFullFieldText, gaszFields[p]);
}

void NUV_UPL_store_field_values(int iFieldsCount, const int *piFields)
{
    NUV_TRACE_SCOPE("NUV_UPL_store_field_values");
    for (int i = 0; i < iFieldsCount; i++) NUV_UPL_store_field_value(piFields[i]);
}

int NUV_UPL_is_same_field_value(int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_is_same_field_value");
    int p = fld_position(iFieldNo);
    const char *pszPrevious = gfdFieldData[p].pszPreviousValue != NULL ? gfdFieldData[p].pszPreviousValue : "";
    /* an undone line put back the values it replaced: the line after it compares with the line before
       it, as in the file without it */
    int iSame = strcmp(gaszFields[p], pszPrevious) == 0;
    NUV_TRACE(iSame ? "NUV_UPL_is_same_field_value(%d) = YES\n" : "NUV_UPL_is_same_field_value(%d) = NO\n", p);
    return iSame;
}

/* The query fields of a search column lead back to that column: an error for the row. */
static void fld_query_loop_error(int p)
{
    NUV_STR_format(gszMsg, "Search field [%d] '%s' is reached again through its own query fields!", p,
                   gfdFieldData[p].szFullFieldText);
    NUV_UPL_store_error(gszMsg);
}

int NUV_UPL_are_same_field_values(int iFieldsCount, const int *piFields)
{
    NUV_TRACE_SCOPE("NUV_UPL_are_same_field_values");
    NUV_TRACE("iFieldsCount = [%d]\n", iFieldsCount);
    if (iFieldsCount <= 0 || piFields == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_are_same_field_values(no fields to check so NOT THE SAME)");
        return 0;
    }
    for (int i = 0; i < iFieldsCount; i++) {
        int p = fld_position(piFields[i]);
        NUV_TRACE("Does field [%d]:[%d][%s] previous value [%s] = [%s]?\n", i, p, gfdFieldData[p].szFullFieldText,
                  gfdFieldData[p].pszPreviousValue != NULL ? gfdFieldData[p].pszPreviousValue : "", gaszFields[p]);
        if (!NUV_UPL_is_same_field_value(p)) return 0;

        const NUV_UPL_find_objects_field_data_t *pfofd = gfdFieldData[p].pfofdFindObjectsFieldData;
        if (pfofd == NULL) continue;
        NUV_TRACE("This field has Find Objects Field Data defined!\n");
        NUV_TRACE("pfofdFindObjectsFieldData->iQryFieldsCount = [%d]\n", pfofd->iQryFieldsCount);
        if (pfofd->iQryFieldsCount <= 0) continue;
        if (s_aiQryVisiting[p]) {
            fld_query_loop_error(p);
            return 0;
        }
        s_aiQryVisiting[p] = 1;
        int iSame = NUV_UPL_are_same_field_values(pfofd->iQryFieldsCount, pfofd->piQryFields);
        s_aiQryVisiting[p] = 0;
        if (!iSame) {
            NUV_TRACE("Not all query fields are the same, so must be searching for different object(s)!\n");
            return 0;
        }
    }
    return 1;
}

void NUV_UPL_write_fields_to_output(int iFieldsCount, const int *piFields, int iNested)
{
    NUV_TRACE_SCOPE("NUV_UPL_write_fields_to_output");
    NUV_TRACE("iFieldsCount = [%d]\n", iFieldsCount);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "(", NUV_UPL_STORE_APPEND);
    for (int i = 0; i < iFieldsCount && piFields != NULL; i++) {
        int p = fld_position(piFields[i]);
        NUV_STR_format(gszMsg, "%s=%s", gfdFieldData[p].szAttrName, gaszFields[p]);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, i == 0 ? NUV_UPL_STORE_ADD : NUV_UPL_STORE_APPEND);
        const NUV_UPL_find_objects_field_data_t *pfofd = gfdFieldData[p].pfofdFindObjectsFieldData;
        if (pfofd == NULL) continue;
        if (s_aiQryVisiting[p]) {
            fld_query_loop_error(p);
        } else {
            s_aiQryVisiting[p] = 1;
            NUV_UPL_write_fields_to_output(pfofd->iQryFieldsCount, pfofd->piQryFields, iNested);
            s_aiQryVisiting[p] = 0;
        }
        break;
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, ")", NUV_UPL_STORE_ADD);
}

/* ---- field dumps ------------------------------------------------------------------------------- */

void NUV_UPL_FLD_debug_all_fields(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_debug_all_fields");
    if (!debug_trace_on) return;
    NUV_TRACE("%s\n", s_pszEquals64);
    for (int p = 1; p <= giMaxFields; p++) {
        const NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
        NUV_TRACE("Debugging field [%d] of [%d]\n", p, giMaxFields);
        NUV_TRACE("szFullFieldText   = [%s]\n", pfd->szFullFieldText);
        if (pfd->patColonField != NULL) {
            NUV_TRACE("patColonField->obj_type_code = [%s]\n", pfd->patColonField->obj_type_code);
            NUV_TRACE("patColonField->name          = [%s]\n", pfd->patColonField->name);
            NUV_TRACE("gaszFields[ iFieldNo ] value = [%s]\n", gaszFields[p]);
        }
        NUV_TRACE("%s\n", s_pszDashes64);
    }
    NUV_TRACE("%s\n", s_pszEquals64);
}

void NUV_UPL_FLD_debug_field_list(int iFieldsCount, const int *piFields)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_debug_field_list");
    if (!debug_trace_on) return;
    NUV_TRACE("%s\n", s_pszEquals64);
    for (int i = 0; i < iFieldsCount; i++) {
        int p = fld_position(piFields[i]);
        const NUV_UPL_colon_field_t *pcf = gfdFieldData[p].patColonField;
        /* The list holds colon columns; a column without its record shows empty texts. */
        const char *pszCode = pcf != NULL ? pcf->obj_type_code : "";
        const char *pszName = pcf != NULL ? pcf->name : "";
        NUV_TRACE("Debugging field [%d](%d) of [%d]\n", i, p, iFieldsCount);
        NUV_TRACE("patColonField->obj_type_code = [%s]\n", pszCode);
        NUV_TRACE("patColonField->name          = [%s]\n", pszName);
        NUV_TRACE("gaszFields[ iFieldNo ] value = [%s]\n", gaszFields[p]);
        NUV_TRACE("Field [%d] = [%s][%s][%s] at pos [%d]\n", i + 1, pszCode, pszName, gaszFieldNames[p], p);
        NUV_TRACE("%s\n", s_pszDashes64);
    }
    NUV_TRACE("%s\n", s_pszEquals64);
}

void fld_reset_line_state(void)
{
    iStoreDefaultsLine = 0;
    memset(s_aiQryVisiting, 0, sizeof(s_aiQryVisiting));
}
