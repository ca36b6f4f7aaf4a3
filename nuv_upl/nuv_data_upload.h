/*
 * nuv_data_upload.h
 *
 * The upload program's shared header: the run's globals, the report row
 * record, the report and error store, the message printers and the common
 * fatal exit.  Every file of the upload program includes it.
 */
#ifndef NUV_DATA_UPLOAD_H
#define NUV_DATA_UPLOAD_H

#include <stdio.h>
#include <stddef.h>
#include <time.h>

/* ------------------------------------------------------------------------
 * Sizes
 * ------------------------------------------------------------------------ */
#define NUV_UPL_INPUT_LINE_SIZE   100000 /* line buffer of data, config and stop files */
#define NUV_UPL_MSG_SIZE          1024   /* gszMsg */
#define NUV_UPL_COL_SIZE          1024   /* one column of a report row */
#define NUV_UPL_COL_COUNT         6      /* columns 0..5 of a report row */
#define NUV_UPL_LINE_MSG_SIZE     512    /* one stored error or warning text */
#define NUV_UPL_MAX_LINE_MSGS     40     /* errors (and warnings) per output line */
#define NUV_UPL_FILE_NAME_SIZE    256    /* log, repeat, report, copies: 255 + NUL */
#define NUV_UPL_NEW_IDS_NAME_SIZE 252    /* new item ids file name: 251 + NUL */
#define NUV_UPL_LOGOUT_NAME_SIZE  252    /* logout flag file name: 251 + NUL */
#define NUV_UPL_NEW_IDS_SUFFIX    "_new_ids.log" /* the ending of the new item ids file's default name */
#define NUV_UPL_LOGOUT_SUFFIX     ".LOGOUT"      /* and of the logout flag file's */

#define NUV_UPL_BATCH_STOP_FILE "NDU_BATCH_STOP.TXT"
#define NUV_UPL_END_OF_FILE     "END-OF-FILE"

/* Modes of NUV_UPL_store_column_value. */
#define NUV_UPL_STORE_NEW       0
#define NUV_UPL_STORE_FROM_NULL 1
#define NUV_UPL_STORE_ADD       2
#define NUV_UPL_STORE_APPEND    3
#define NUV_UPL_STORE_INSERT    4

/* Columns of a report row. */
#define NUV_UPL_COL_TYPE   0
#define NUV_UPL_COL_NAME   1
#define NUV_UPL_COL_STATUS 2
#define NUV_UPL_COL_NOTES  3
#define NUV_UPL_COL_ACTION 4
#define NUV_UPL_COL_LINE   5

/* ------------------------------------------------------------------------
 * One report row with the errors and warnings stored against it.
 * ------------------------------------------------------------------------ */
typedef struct NUV_UPL_output_line_s {
    int iIndent;
    char aszValues[NUV_UPL_COL_COUNT][NUV_UPL_COL_SIZE];
    /* per character of the status and the notes: 1 where the text tells a change the line made */
    unsigned char aucChange[2][NUV_UPL_COL_SIZE];
    int iErrorCount;
    int iWarningCount;
    char aszErrorMessages[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
    char aszWarningMessages[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
    char aszErrorMessagesCSV[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
    char aszWarningMessagesCSV[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
} NUV_UPL_output_line_t;

/* ------------------------------------------------------------------------
 * Run state (nuv_data_upload.cpp)
 * ------------------------------------------------------------------------ */
extern long gclkProgramStartClock; /* milliseconds of a steady clock at start */
extern long gclkDataStartClock;    /* the same clock when the header was handled */
extern char gszProgramStartDateFormatFile[32];
extern char *gpszProgramStartClock; /* start date text, platform heap */

extern char gszInputLine[NUV_UPL_INPUT_LINE_SIZE];
extern char *gpszInputFile;
extern FILE *fInputFile;
extern int giFileLineCount;
extern int giDataLineCount; /* counted by the line classifier */
extern int giHeaderFound;   /* set by the line classifier */

extern char *gpszUser;
extern char *gpszGroup;
extern char *gpszPassword; /* never echoed, logged or traced */
extern const char *gpszNoAutoLogin;

extern char gszLogFile[NUV_UPL_FILE_NAME_SIZE];
extern FILE *fLogFile;
extern int giLogFileOpen;
extern int giVerbose;

extern char *gpszConfigFile;
extern char *gpszMode; /* the -m= mode word, upper-cased */
extern int giBypassLogout;
extern FILE *fConfigFile;

extern char gszRepFile[NUV_UPL_FILE_NAME_SIZE];
extern FILE *fRepFile;
extern int giRepFile;
extern int giRepLineCount; /* 1 at start: the header line */
extern int giLineRepeated; /* cleared per data line by the line dispatch */

extern int giReportFile;
extern char gszReportFile[NUV_UPL_FILE_NAME_SIZE];
extern FILE *fReportFile;

extern char gszNewItemIDsFile[NUV_UPL_NEW_IDS_NAME_SIZE];
extern char *gpszNewItemIDsFile;
extern FILE *fNewItemIDsFile;

extern int giDataValidation; /* -1 unset, 0 off, 1 on */
extern int giDataValidationLineCount;
extern int giDataValidationImport; /* -1 unset, 0 off, 1 on; only 0 means off */

extern int giProcessID;
extern char gszProcessID[16];

extern char gszLogoutFile[NUV_UPL_LOGOUT_NAME_SIZE];
extern char *gpszLogoutFile;
extern FILE *fLogoutFile;

extern int giErrorCount;
extern int giWarningCount;

/* Batch control */
extern int giArgBatchSize;
extern int giArgStartLine;
extern int giArgBatchNo;
extern int giDataLineBatchSize;
extern int giDataLineStart;
extern int giDataLineBatchNo;
extern int giDataLineBatchFirst;
extern int giDataLineBatchLast;
extern int giBatchCtrlPendingStop;
extern int giBatchCtrlForceStop;
extern int giBatchCtrlNoAutoStop;
extern int giFileOutRenamed;
extern int giRepFileRenamed;
extern int giReportFileRenamed;
extern int giNewItemIDsFileRenamed;

/* ------------------------------------------------------------------------
 * Report rows and extra output files (nuv_upl_report.cpp)
 * ------------------------------------------------------------------------ */
extern char gszMsg[NUV_UPL_MSG_SIZE];

extern int gaiOutputColSize[NUV_UPL_COL_COUNT];
extern int giOutputRowCount;
extern char gszLastOutputName[NUV_UPL_COL_SIZE];
extern char gszLastStoredValue[NUV_UPL_COL_SIZE];
extern int giWriteLineDisabled;
extern int giStoreValueDisabled;
extern int giOutputIndentReset;
extern int giCurrentOutputLine;
extern int giOutputLineCount;

/* Views of the selected output line. */
extern int *gpiOutputIndent;
extern char *gpaszOutputValues[NUV_UPL_COL_COUNT];
extern int *gpiLineErrorCount;
extern int *gpiLineWarningCount;
extern char *gpaszErrorMessages[NUV_UPL_MAX_LINE_MSGS];
extern char *gpaszWarningMessages[NUV_UPL_MAX_LINE_MSGS];
extern char *gpaszErrorMessagesCSV[NUV_UPL_MAX_LINE_MSGS];
extern char *gpaszWarningMessagesCSV[NUV_UPL_MAX_LINE_MSGS];

/* The extra output files; opened at the header, written by the row writer. */
extern int giCSVOutput;
extern char gszCSVFile[NUV_UPL_FILE_NAME_SIZE];
extern FILE *fCSVFile;
extern int giDelimOutput;
extern char gszDelimFile[NUV_UPL_FILE_NAME_SIZE];
extern FILE *fDelimFile;
extern char gszValidationFile[NUV_UPL_FILE_NAME_SIZE];
extern FILE *fValidationFile;
/* The header's headings joined by the separator, filled by the header step
   while validation is on, read by the field report. */
extern char gszValidationHeader[NUV_UPL_INPUT_LINE_SIZE];

/* ------------------------------------------------------------------------
 * Entry, run and exit (nuv_data_upload.cpp)
 * ------------------------------------------------------------------------ */
int HDK_user_main(int argc, char **argv);
[[noreturn]] void logout_and_exit(void);
void nuv_data_upload_init(void);
void nuv_data_upload(void);
void nuv_data_upload_exit(void);

/* Command line */
void check_args(void);
void get_int_arg(const char *pszName, int *piValue);
void print_banner(void);
[[noreturn]] void print_usage(const char *pszMode);
[[noreturn]] void exit_with_usage_hint(void);

/* Login and logout */
void login(void);
void logout(void);
void NUV_UPL_create_logout_file(void);

/* Batch runs */
void NUV_UPL_read_batch_stop_file(void);
void NUV_UPL_get_batch_start_and_end(int iRename);
/* 1 (message written) when the batch name would not fit without leaving the
   name's folder. */
int add_batch_to_file_name(char *pszName, int *piFileRenamed);
int NUV_UPL_rename_file_for_batch(FILE **ppFile, char *pszName, int *piFileRenamed);
int NUV_UPL_rename_file(FILE **ppFile, const char *pszOld, const char *pszNew);
int NUV_UPL_check_for_batch_stop(void);
void NUV_UPL_check_pending_batch_stop(int iDontStop);
/* A run that ends without a batch stop removes the stop file, unless it belongs to another data file. */
void NUV_UPL_end_batch_stop_file(void);

/* ------------------------------------------------------------------------
 * Report rows, errors, warnings, messages (nuv_upl_report.cpp)
 * ------------------------------------------------------------------------ */
void NUV_UPL_store_column_value(int iColumn, const char *pszText, int iMode);
void NUV_UPL_store_column_fmt(int iColumn, int iMode, const char *pszFormat, ...) __attribute__((format(printf, 3, 4)));
/* The same for a text that tells a change the line made (an object created, updated, attached...):
 * a line undone takes it out of its failure row with the change. */
void NUV_UPL_store_change_value(int iColumn, const char *pszText, int iMode);
void NUV_UPL_store_change_fmt(int iColumn, int iMode, const char *pszFormat, ...) __attribute__((format(printf, 3, 4)));
/* The current row's status or notes (NUV_UPL_STEP_TEXT_SIZE), less the words (texts between ", ")
 * that hold a change stored by NUV_UPL_store_change_value. */
void NUV_UPL_row_words(char *pszDest, int iColumn);
/* The same for the words from the column's character iFrom on (those stored since it was that long). */
void NUV_UPL_row_words_from(char *pszDest, int iColumn, size_t iFrom);
/* The last word of the current row's status or notes that reads pszWord tells a change from now on:
 * a word written before its change was made (the words of a step that may still fail) once the
 * change stands. */
void NUV_UPL_row_word_changed(int iColumn, const char *pszWord);
/* The current row is of an object its line made (a revision another step of the line found): every
 * word of its status and notes, stored before or after, tells work the line's undo takes back, so
 * that an undone line's rows leave it out, until the row is written or cleared. */
void NUV_UPL_row_of_made_object(void);
void NUV_UPL_clear_line(void);
void NUV_UPL_write_line(void);
void NUV_UPL_write_line_errors(void);
/* Rows written aside while the current row is being filled, between a begin and its end: a line that
 * brings earlier lines to an end tells each of them in a row of its own, with its messages (which
 * name that line). The current row, with the messages stored against it, is kept aside meanwhile and
 * comes back as it was; when the line is redone those rows stand again with their own messages, and
 * when it is refused they go with it. */
void NUV_UPL_aside_rows_begin(void);
void NUV_UPL_aside_rows_end(void);
/* A saved row: the texts of the NUV_UPL_COL_COUNT columns, then the change marks of the status
 * and the notes; NUV_UPL_ROW_STORE_SIZE texts to free. */
#define NUV_UPL_ROW_STORE_SIZE (NUV_UPL_COL_COUNT + 2)
void NUV_UPL_write_line_store(char ***pppszSlot, int iStore);
void NUV_UPL_new_output_line(void);
void NUV_UPL_set_output_line(int iLine);
void NUV_UPL_add_output_line(void);
void NUV_UPL_write_stored_lines(void);
void NUV_UPL_store_reset_output_disabled_flags(int iStore);

void NUV_UPL_store_error(const char *pszText);
/* The current data line goes to the repeat file (once; the first error of the line does this) and
 * is refused with it: every line that the repeat file holds is undone at its end, unless only
 * errors the line keeps its work with (below) sent it there. */
void NUV_UPL_repeat_line(const char *pszWho);
/* An error about a step that the mode lets fail while the line goes on: something the line does not
 * ask for, or that no change to the line can bring about (a line that only could not join a workflow
 * process another line makes or failed to make, another site's view or dataset left alone,
 * an item adopted in another letter case, a classification object whose class lacks an attribute
 * under ALL TXOS, a modifier a new object's create input cannot take). It is stored, counted and
 * sends the line to the repeat file as any error, but the line's work stands: the line is not
 * failed by it (a later error of the line still fails it). */
void NUV_UPL_store_error_kept(const char *pszText);
void NUV_UPL_store_error_kept_fmt(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
void NUV_UPL_store_hdk_errors_kept(int iCode, const char *pszText, const char *pszFile, int iLine);
/* While set, the first error of the current line first hands the earlier lines of its group to
 * the repeat file through this call (cleared before it runs). A non-zero result keeps the line
 * itself from the repeat file for now: the caller writes it in its place later. */
extern int (*gpfnRepeatEarlierLines)(void);
void NUV_UPL_store_hdk_errors(int iCode, const char *pszText, const char *pszFile, int iLine);
/* The same with a formatted text: the error text is formatted, bounded, into gszMsg first. */
void NUV_UPL_store_error_fmt(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
void NUV_UPL_store_hdk_errors_fmt(int iCode, const char *pszFile, int iLine, const char *pszFormat, ...)
    __attribute__((format(printf, 4, 5)));
/* The toolkit's errors for the current row, naming the caller's place. */
#define NUV_UPL_STORE_HDK_ERRORS(code, text)    NUV_UPL_store_hdk_errors((code), (text), __FILE__, __LINE__)
#define NUV_UPL_STORE_HDK_ERRORS_FMT(code, ...) NUV_UPL_store_hdk_errors_fmt((code), __FILE__, __LINE__, __VA_ARGS__)
void NUV_UPL_store_warning(const char *pszText);
void write_msg(void);
void record_msg(void);
void handle_error(int iCode, const char *pszAttrName, const char *pszClassName);

void NUV_UPL_write_validation_report(void);

/* A line that is undone (see NUV_UPL_line_refused): where the report stood at its start. */
typedef struct NUV_UPL_report_mark_s {
    int iRowCount;
    int iLastFileLine;
    int iHeaderWritten;
    int iValidationHeaderWritten;
    int iErrorCount;
    int iWarningCount;
} NUV_UPL_report_mark_t;
void NUV_UPL_report_mark(NUV_UPL_report_mark_t *pMark);
/* The indent of the first row written since the mark (-1: none yet). */
int NUV_UPL_report_line_first_indent(void);
/* On (while a line runs): a copy of each error and warning stored is kept, so that those which say
 * why a value was refused can stand under the line's one row once the line is undone. The count
 * kept so far numbers them. */
void NUV_UPL_report_collect(int iOn);
/* On while the line driver runs a lookup of its own: rows, errors and warnings are dropped. */
void NUV_UPL_report_quiet(int iOn);
int NUV_UPL_report_collected(void);
struct NUV_UPL_fail_step_s;
/* Kept messages iFrom up to iTo (-1: all from iFrom). */
typedef struct NUV_UPL_msg_range_s {
    int iFrom;
    int iTo;
} NUV_UPL_msg_range_t;
/* Back to the mark (the caller has dropped the line's output): the line's pending rows and
 * messages are dropped and the error and warning numbers are those of the mark again. Then the
 * refused step's failure row is written (none when pStep is none) with the messages kept before
 * iKept (what the line's reader said, up to the first range) and those of the ranges, in order,
 * numbered on from the last kept ones. */
void NUV_UPL_report_undo_line(const NUV_UPL_report_mark_t *pMark, const struct NUV_UPL_fail_step_s *pStep, int iKept,
                              const NUV_UPL_msg_range_t *pRanges, int iRanges);

/* Back to the mark as NUV_UPL_report_undo_line does, then the line's rows are written again, each
 * with the messages it stood over, less the words of the changes they told (a row that told only
 * changes goes): the rows of a line that failed, as if its changes had not been made. The row over
 * kept message iFailedMsg (the failure's first) gets the failure words pszFailure after its status. */
void NUV_UPL_report_redo_line(const NUV_UPL_report_mark_t *pMark, int iFailedMsg, const char *pszFailure);

/* The kept rows of the line being undone that name pszName name pszNewName instead (a name the
 * undo took back, as an id given back for a later line to take), before they are written again. */
void NUV_UPL_report_rename_line_rows(const char *pszName, const char *pszNewName);

/* ------------------------------------------------------------------------
 * A data line that is undone (nuv_upl_line.cpp)
 *
 * A write that refuses one of the line's values (a number, a date, a condition, a text too long)
 * marks the line refused; the line's steps fail as they do on any refused write. At the line's end
 * everything it did is undone: its changes in the site, its files, its counts and output, and the
 * memory the upload modules keep of the line before. What is left is the failure row of the step
 * that refused, with its messages, one failure of that kind in the summary, and the line in the
 * repeat file: the next line runs as if the refused one had never been there, the line before the
 * refused one being its line before. A thing the line was to make, gone with it, is the exception:
 * every later line of that thing follows it (nuv_upl_things.h).
 * ------------------------------------------------------------------------ */
extern int giLineRefused;
/* A value of the current line was refused: called by the code that reads the value and finds it
 * is none, before it stores the error that says so (that error stands under the line's row). */
void NUV_UPL_line_refused(void);
/* The line failed, whatever the cause (it goes to the repeat file): while a data line runs, it is
 * undone at its end as a refused line is, yet its steps go on as after any failure. What it did goes
 * back; its rows stand less the changes undone (NUV_UPL_report_redo_line) and it counts one failure:
 * the first it counted. A line that counted no failure counts that of the innermost step declared at
 * its failure, whose failure words join the row of the failure's first error, or else that of the
 * last step it began, or else that of the mode's main object (NUV_UPL_line_main_failure). */
void NUV_UPL_line_failed(void);
/* The same with its error: the text is stored as the row's error. */
void NUV_UPL_store_refusal(const char *pszText);
/* An error of the current line was stored: the failure counted by then, if any, is the line's first
 * (a failed line counts one failure, that one). */
void NUV_UPL_line_error_stored(void);
/* The failure counter of the mode's main object (piMain: a failed line's failures come down to one
 * there; NULL: its steps keep their counts) and the counter where a failed line that counted no
 * failure and declared no step counts its one failure (piLine). */
void NUV_UPL_line_main_failure(int *piMain, int *piLine);
/* Counts iCount (less than 0: takes them back) on a counter for other data lines than the current
 * one, as it brings them to an end: the current line neither takes them for its own failure nor
 * takes them back with its own counts when it is undone. */
void NUV_UPL_line_count_beside(int *piCounter, int iCount);
/* A step that creates or updates an object declares, as it begins, how it fails: the row it writes
 * then (the object's type and name, the failure words as its status, notes) and the counter it
 * counts that failure on, with the one-count rows it raises with it (a bad parent, a failed update
 * of the parent's BVR). When a value of the line is refused, the innermost step declared at that
 * moment is the line's failure: once the line is undone, its row is the line's one row, with the
 * messages stored from the refusal until that step ends, and its counters count one failure.
 * Steps nest; each begin has its end (NUV_UPL_step_scope ends it with the scope). A refusal met
 * outside any declared step leaves the line with its messages only, and no failure counted. A step
 * of that row begun after the refused one ended, that meets a refused value of its own, fails too:
 * its failure words join the row, its messages stand under it and its counters count one failure. */
#define NUV_UPL_STEP_TEXT_SIZE  256
#define NUV_UPL_STEP_MAX_TALLY  4
typedef struct NUV_UPL_fail_step_s {
    char szType[NUV_UPL_STEP_TEXT_SIZE];
    char szName[NUV_UPL_STEP_TEXT_SIZE];
    char szStatus[NUV_UPL_STEP_TEXT_SIZE];
    char szNotes[NUV_UPL_STEP_TEXT_SIZE];
    int iIndent;
    /* NUV_UPL_STEP_ROW_STATUS, NUV_UPL_STEP_ROW_NOTES: the status or notes above are the failure's
     * words after the current row's words as the refusal finds them (NUV_UPL_row_words) */
    int iRowWords;
    int *piFailures;                               /* may be none */
    int *apiTallies[NUV_UPL_STEP_MAX_TALLY];
    int iTallies;
} NUV_UPL_fail_step_t;
void NUV_UPL_step_begin(const char *pszType, const char *pszName, const char *pszStatus, int *piFailures);
/* The innermost step's failure, told more precisely once it is known (NULL keeps a text); also
 * after the refusal, when the refusal met this step itself and no step declared inside it. A tally
 * counts with the line's failure whenever the refusal met this step or one inside it, declared
 * before the refusal or after it (a lookup that turns out to have made its object bad). */
void NUV_UPL_step_failure(const char *pszType, const char *pszName, const char *pszStatus, int *piFailures);
void NUV_UPL_step_notes(const char *pszNotes);
void NUV_UPL_step_tally(int *piCount);
void NUV_UPL_step_end(void);
/* The innermost step's status and/or notes (NUV_UPL_STEP_ROW_STATUS, NUV_UPL_STEP_ROW_NOTES) are
 * its failure words after the words of the current row that the refusal finds there, and of the
 * step's own row written since it began (NUV_UPL_step_row_written), less those of the changes the
 * line undoes (NUV_UPL_row_words): a step's words of no change stay, written before the step began
 * or since, in the row the refusal finds or in one written before it. */
#define NUV_UPL_STEP_ROW_STATUS 1
#define NUV_UPL_STEP_ROW_NOTES  2
void NUV_UPL_step_row_words(int iRowWords);
/* The row writer tells the steps of a row it writes: a step's own row (the type and name the report
 * row had when the step began) written while the step runs keeps its words of no change for the
 * step's failure, ahead of those the refusal finds in the row then; once the line is refused, the
 * refused step's row, written now, gives the failure the words of no change it got after the step. */
void NUV_UPL_step_row_written(void);
/* Joins two texts of a failure row with ", " (NUV_UPL_STEP_TEXT_SIZE), leaving out an empty one. */
void NUV_UPL_step_join(char *pszDest, const char *pszFirst, const char *pszNext);
/* A step whose failure row is the current report row: its type and name as they read now, its
 * notes the row's, its status the failure words, after the row's status words when iRowStatus is 1. */
void NUV_UPL_step_begin_row(int iRowStatus, const char *pszFailure, int *piFailures);
/* The steps declared now (begun and not ended): a service that a caller runs as part of the
 * caller's own declared step leaves the failure to that step. */
int NUV_UPL_step_depth(void);
/* Whether the running data line counted a failure in the summary already: a step that fails after
 * it, for want of what failed before (a process the line has not), tells its failure in its row and
 * error and counts none of its own, so that the line counts one failure. */
int NUV_UPL_line_failure_counted(void);
/* The failure the line's refusal recorded; NULL while the line is not refused or no step was
 * declared at its refusal. */
const NUV_UPL_fail_step_t *NUV_UPL_line_refused_step(void);

#ifdef __cplusplus
/* A step declared for the length of a scope. */
struct NUV_UPL_step_scope {
    NUV_UPL_step_scope(const char *pszType, const char *pszName, const char *pszStatus, int *piFailures)
    {
        NUV_UPL_step_begin(pszType, pszName, pszStatus, piFailures);
    }
    ~NUV_UPL_step_scope() { NUV_UPL_step_end(); }
    NUV_UPL_step_scope(const NUV_UPL_step_scope &) = delete;
    NUV_UPL_step_scope &operator=(const NUV_UPL_step_scope &) = delete;
};
/* A step of the current report row (NUV_UPL_step_begin_row) for the length of a scope. */
struct NUV_UPL_step_row_scope {
    NUV_UPL_step_row_scope(int iRowStatus, const char *pszFailure, int *piFailures)
    {
        NUV_UPL_step_begin_row(iRowStatus, pszFailure, piFailures);
    }
    ~NUV_UPL_step_row_scope() { NUV_UPL_step_end(); }
    NUV_UPL_step_row_scope(const NUV_UPL_step_row_scope &) = delete;
    NUV_UPL_step_row_scope &operator=(const NUV_UPL_step_row_scope &) = delete;
};
#endif

/* A block of a module's memory of the line before (plain values: tags, numbers, fixed texts), put
 * back as it was when a line is undone. Registered once, at the module's start. */
void NUV_UPL_line_memory(void *pBlock, size_t iSize);
/* A module's memory that needs more than a copy: pfnSave at each line's start, pfnRestore when the
 * line is undone, pfnKeep when it is kept. */
void NUV_UPL_line_memory_hooks(void (*pfnSave)(void), void (*pfnRestore)(void), void (*pfnKeep)(void));
/* A memory that outlives the line before: a chain of batches hands it to the next batch, so that a
 * batch end among the lines it spans gives what one run gives. pfnPut writes its value (one line of
 * text, NUV_UPL_handed_put_object for an object) and returns 1 when there is one to hand on; pfnTake
 * is given the value the batch before handed on, once: as the batch's first line begins, or as the
 * module registers during a later line (register before the memory's block, so that an undone line
 * puts it back). Registered once, by its name. */
#define NUV_UPL_HANDED_VALUE_SIZE 512
void NUV_UPL_line_memory_handed(const char *pszName, int (*pfnPut)(char *pszValue, size_t iSize),
                                void (*pfnTake)(const char *pszValue));
/* A line of the batch stop file: 1 when it hands a memory on (kept for its module), else 0. */
int NUV_UPL_line_memory_handed_in(const char *pszLine);
/* The data line the handed values belong to (the stop file's start line, 0 when it names none): only
 * a run whose first data line it is takes them. */
void NUV_UPL_line_memory_handed_for(int iLine);
/* The memories handed to the next batch, each as a line of the batch stop file given to pfnLine. */
void NUV_UPL_line_memory_hand_on(void (*pfnLine)(const char *pszLine));
/* The registered blocks of memory (NUV_UPL_line_memory), one after the other: their size, a copy of
 * them into pTo, and the blocks put back from such a copy. */
size_t NUV_UPL_line_memory_size(void);
void NUV_UPL_line_memory_copy(void *pTo);
void NUV_UPL_line_memory_put(const void *pFrom);
/* The checks of a handed value as it is taken (nuv_upl_batch_stop.cpp): a stop file is input, and
 * every HELD value is checked before it is used. A value that is none is told in the log, naming its
 * HELD line (pszHeld), and dropped: the run looks up again what it held, as if nothing were. */
void NUV_UPL_handed_refused(const char *pszHeld, const char *pszWhy);
/* A text into its memory (iSize bytes): 1 when it fits whole, else told and 0. */
int NUV_UPL_handed_text(const char *pszHeld, const char *pszValue, char *pszDest, size_t iSize);
/* Objects: NUV_UPL_handed_put_object and NUV_UPL_handed_object (nuv_upl_field_functions.h). */

/* What a line memory keeps of the failure of the line it remembers, so that a repetition of that
 * line fails as the line did: the summary counter the failure raised (NULL: none) and whether the
 * failure was an error (an object reported not found, without the option that makes it, is counted
 * and is no error). Both unset: the line did not fail. */
typedef struct NUV_UPL_line_failure_s {
    int *piCount;
    int iError;
} NUV_UPL_line_failure_t;
/* The repetition of the remembered line: counted where the failure was, and an error with the text
 * when the failure was one. Returns 1 when the remembered line failed, else 0 (nothing done). */
int NUV_UPL_line_failure_repeat(const NUV_UPL_line_failure_t *plf, const char *pszError);
/* Remembers the line's failure: its counter and whether it was an error (NULL, 0: no failure). */
void NUV_UPL_line_failure_set(NUV_UPL_line_failure_t *plf, int *piCount, int iError);


/* Points the views of the current output line at their defaults. */
void NUV_UPL_reset_output_views(void);

/* Milliseconds of a steady clock since the first call: the run's clock
   for gclkProgramStartClock, gclkDataStartClock and the TIMING lines. */
long NUV_UPL_clock_ms(void);

/* The extension of a file name: its last '.' in the last path component after
   that component's leading dots (".parts" has none), or NULL. */
const char *NUV_UPL_file_ext(const char *pszName);
/* A file name without its extension (the whole name when it has none),
   bounded by the buffer. */
void NUV_UPL_file_base(const char *pszName, char *pszBase, size_t iSize);
/* 1 when something of that name exists. */
int NUV_UPL_file_exists(const char *pszName);
/* Windows reads the data file in text mode: a CR LF pair arrives as LF. Here the pair is turned
   into LF the same way; a lone CR stays. */
void NUV_UPL_text_mode_line_end(char *pszLine);
/* The data file's base and an ending, uncut: the name an output made from the data file would
   have when its name had no room (a static buffer, valid until the next call). */
const char *NUV_UPL_uncut_output_name(const char *pszSuffix);

/* ------------------------------------------------------------------------
 * The run's files (nuv_upl_files.cpp)
 * ------------------------------------------------------------------------ */
/* Results of NUV_UPL_read_line. */
#define NUV_UPL_LINE_EOF      (-1)
#define NUV_UPL_LINE_OK       0
#define NUV_UPL_LINE_TOO_LONG 1 /* the whole line is longer than the buffer */
#define NUV_UPL_LINE_NUL      2 /* the line holds a NUL byte */

/* Opens a regular file for reading; anything else (folder, device, FIFO) is
   refused with the reason in pszError. */
FILE *NUV_UPL_open_input_file(const char *pszName, char *pszError, size_t iErrorSize);
/* Claims a file for the run; 1 (message written) when an output would be the
   same file as an input or another output. */
int NUV_UPL_claim_file(const char *pszName, const char *pszWhat, int iOutput);
void NUV_UPL_release_claims(void);
/* Opens an output ("w" or "a"), unbuffered, as nuv_lib_files.h opens a file to
   write: only a regular file, never through a symbolic link, without blocking,
   and never one of the site's own files (then the refusal names it as pszWhat
   says); NULL when refused. With iLock, a file another run holds ends this run
   with exit code 1. */
FILE *NUV_UPL_open_output_file(const char *pszName, const char *pszWhat, const char *pszMode, int iLock);
/* Reads one whole line; the buffer gets the line (cut to fit); the whole line
   as read stays available through NUV_UPL_raw_line. */
int NUV_UPL_read_line(FILE *f, char *pszLine, size_t iSize);
const char *NUV_UPL_raw_line(size_t *piLen);
void NUV_UPL_free_raw_line(void);
const char *NUV_UPL_line_fault_text(int iRead);
/* Copies the last line read, byte for byte, to the repeat file. */
void NUV_UPL_repeat_raw_line(void);

#endif /* NUV_DATA_UPLOAD_H */
