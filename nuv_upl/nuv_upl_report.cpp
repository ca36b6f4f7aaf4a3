/*
 * nuv_upl_report.cpp
 *
 * Report rows (screen, log, trace, validation report, CSV and DELIM copies),
 * the error and warning store with the repeat file, the message printers and
 * the validation field report.
 */
#include "nuv_data_upload.h"
#include <hdk/hdk.h>
#include "nuv_lib.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

/* ------------------------------------------------------------------------
 * Globals
 * ------------------------------------------------------------------------ */
char gszMsg[NUV_UPL_MSG_SIZE];

// Widths by column index: 0 type, 1 name, 2 status, 3 notes, 4 row number, 5 data-file line. The
// notes come last in a row and are printed without padding, so their -1 is not used as a width.
// The 6 of the two number columns includes their brackets, which leaves four digits, as in
// "(0012)" and "[0003]".
int gaiOutputColSize[NUV_UPL_COL_COUNT] = {25, 25, 25, -1, 6, 6};
// The number the next row will carry. It is raised after a row has been composed, so a blank or
// disabled row uses up no number.
int giOutputRowCount = 1;
char gszLastOutputName[NUV_UPL_COL_SIZE];
char gszLastStoredValue[NUV_UPL_COL_SIZE];
// The two switches work apart from each other: this one stops NUV_UPL_write_line, the next one
// stops stores into the columns. NUV_UPL_store_reset_output_disabled_flags saves and restores them
// as a pair.
int giWriteLineDisabled = 0;
int giStoreValueDisabled = 0;
// While set, the first row of a new data line starts at indent 0, whatever indent the line before
// it left behind.
int giOutputIndentReset = 1;
int giCurrentOutputLine = 0;
// How many output lines NUV_UPL_write_stored_lines goes through. It is kept apart from the length
// of the list itself and grows by at most one for a call of NUV_UPL_set_output_line.
int giOutputLineCount = 0;

// A copy is written when its switch is set and its file is open, so the writers test both for the
// CSV and the DELIM copy.
int giCSVOutput = 0;
char gszCSVFile[NUV_UPL_FILE_NAME_SIZE];
FILE *fCSVFile = NULL;
int giDelimOutput = 0;
char gszDelimFile[NUV_UPL_FILE_NAME_SIZE];
FILE *fDelimFile = NULL;
char gszValidationFile[NUV_UPL_FILE_NAME_SIZE];
FILE *fValidationFile = NULL;
char gszValidationHeader[NUV_UPL_INPUT_LINE_SIZE];

/* Defaults of the views until the first output line is selected (errors
   stored during login land here). */
static int giOutputLineIndent = 0;
static int giLineErrorCount = 0;
static int giLineWarningCount = 0;
static char gaszDefErrorMessages[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
static char gaszDefWarningMessages[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
static char gaszDefErrorMessagesCSV[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];
static char gaszDefWarningMessagesCSV[NUV_UPL_MAX_LINE_MSGS][NUV_UPL_LINE_MSG_SIZE];

// The views: stores and writers reach the current output line through these pointers, and
// NUV_UPL_set_output_line moves them. The column pointers stay NULL until a line is selected,
// which the writers test for. The message pointers start as NULL too, so
// NUV_UPL_reset_output_views has to run before a message is stored.
int *gpiOutputIndent = &giOutputLineIndent;
char *gpaszOutputValues[NUV_UPL_COL_COUNT];
int *gpiLineErrorCount = &giLineErrorCount;
int *gpiLineWarningCount = &giLineWarningCount;
char *gpaszErrorMessages[NUV_UPL_MAX_LINE_MSGS];
char *gpaszWarningMessages[NUV_UPL_MAX_LINE_MSGS];
char *gpaszErrorMessagesCSV[NUV_UPL_MAX_LINE_MSGS];
char *gpaszWarningMessagesCSV[NUV_UPL_MAX_LINE_MSGS];

/* The output lines of the run. */
static NUV_LST_ptr_list_t glstOutputLines;
// Set once the list has been initialised, so that ensure_output_list does it a single time and
// report_clear_output_lines can tell whether there is a list to empty.
static int giOutputLinesReady = 0;

/* The data-file line of the last written row; 0 before the first row. */
static int giLastOutputFileLine = 0;
/* The indent of the first row the current data line wrote; -1 before it wrote one. */
static int giLineFirstIndent = -1;
/* Whether the report's column header is out: before the first row, or before the messages of the
   first data line that has none (a refused line has no row). */
static int giHeaderWritten = 0;
/* Whether the validation report's column header is out (before its first row). */
static int giValidationHeaderWritten = 0;

/* The module's own slot of NUV_UPL_write_line_store. */
static char **gppszStoredValues = NULL;

/* Saved copies of the two disable switches. */
static int giSavedWriteLineDisabled = 0;
// There is room for one saved pair: a second save before the restore replaces the first.
static int giSavedStoreValueDisabled = 0;

/* A row and the header rule are composed here. */
static char gszRowBuffer[NUV_UPL_INPUT_LINE_SIZE];

static const char *gpszErrorLineRule = "\t--------------------------------------------------\n";

// These texts overwrite the last message slot when a row gets more errors or warnings than it has
// slots, so the report shows that the list was cut.
#define NUV_UPL_MAX_ERRORS_TEXT   "MAX ERRORS [%d] per output line reached!"
#define NUV_UPL_MAX_WARNINGS_TEXT "MAX WARNINGS [%d] per output line reached!"

/* ------------------------------------------------------------------------
 * Small helpers
 * ------------------------------------------------------------------------ */

/* A text doubled for use between the double quotes of a CSV field, cut to
   fit the buffer without splitting a doubled quote. */
static void csv_escape(char *pszDest, size_t iSize, const char *pszSrc)
{
    // A character is copied only when its whole escaped form and the terminator still fit. With a
    // buffer of 4, a"b becomes a"" and stops before the b; with a buffer of 3 the quote would need
    // two places, so just the a is kept.
    size_t i = 0;
    if (iSize == 0) return;
    for (const char *p = pszSrc != NULL ? pszSrc : ""; *p != '\0'; p++) {
        size_t iNeed = (*p == '"') ? 2 : 1;
        if (i + iNeed >= iSize) break;
        pszDest[i++] = *p;
        if (*p == '"') pszDest[i++] = '"';
    }
    pszDest[i] = '\0';
}

/* One CSV field in double quotes, quotes inside doubled. */
static void csv_write_field(FILE *f, const char *pszText)
{
    // For fields written straight to the file, where no buffer limits the length. A NULL text
    // gives an empty pair of quotes, so the columns of the row stay in step.
    fputc('"', f);
    for (const char *p = pszText != NULL ? pszText : ""; *p != '\0'; p++) {
        if (*p == '"') fputc('"', f);
        fputc(*p, f);
    }
    fputc('"', f);
}

// The separator set for the DELIM format goes first; without one the copy uses the separator of
// the input fields.
static const char *delim_sep(void)
{
    if (gpszDelimFormatSep != NULL) return gpszDelimFormatSep;
    return gszFieldSeparator;
}

static int validation_on(void)
{
    return giDataValidation > 0 && fValidationFile != NULL;
}

/* Writes a text line to the screen, the trace and the log, as the row writer does for its rows. */
static void write_report_text(const char *pszText)
{
    // The screen is written without conditions, while the trace and the log each need to be on or
    // open.
    printf("%s\n", pszText);
    if (debug_trace_on) {
        fprintf(NUV_trace_out(), "[MSG] %s\n", pszText);
        fflush(NUV_trace_out());
    }
    if (fLogFile != NULL) fprintf(fLogFile, "%s\n", pszText);
}

/* The same, and to the validation report. */
static void write_row_text(const char *pszText)
{
    write_report_text(pszText);
    if (validation_on()) fprintf(fValidationFile, "%s\n", pszText);
}

/* ------------------------------------------------------------------------
 * Message printers
 * ------------------------------------------------------------------------ */
static void report_keep_message(int iLogOnly);

// The text is kept first, so that NUV_UPL_report_redo_line can write it again in its place among
// the rows. gszMsg is printed as it stands, and a line end must be part of it.
void write_msg(void)
{
    report_keep_message(0);
    printf("%s", gszMsg);
    fflush(stdout);
    if (fLogFile != NULL) fprintf(fLogFile, "%s", gszMsg);
    NUV_TRACE("write_msg: [MSG] %s", gszMsg);
}

// Like write_msg but without the screen. The kept copy is flagged as log-only, so a redo does not
// bring it to the screen either.
void record_msg(void)
{
    report_keep_message(1);
    if (fLogFile != NULL) fprintf(fLogFile, "%s", gszMsg);
    NUV_TRACE("record_msg: [MSG] %s", gszMsg);
}

/* ------------------------------------------------------------------------
 * Columns
 * ------------------------------------------------------------------------ */
/* The change marks of the current row's status and notes (NULL before the first output line). */
static unsigned char (*gpaucChange)[NUV_UPL_COL_SIZE] = NULL;

// Marks exist for the status and the notes alone, as two arrays indexed from NUV_UPL_COL_STATUS,
// so these two columns must stay neighbours. Callers take NULL to mean that the column has no
// marks.
static unsigned char *column_marks(int iColumn)
{
    if (gpaucChange == NULL || (iColumn != NUV_UPL_COL_STATUS && iColumn != NUV_UPL_COL_NOTES)) return NULL;
    return gpaucChange[iColumn - NUV_UPL_COL_STATUS];
}

/* Marks the characters iFrom..the column's end (iChange), after a store that wrote them. */
static void mark_column(int iColumn, size_t iFrom, int iChange)
{
    // Marks count only up to the end of the column's text. Those behind it are left over from
    // earlier texts and are not cleared, so whoever lengthens a marked column must also set the
    // marks of the characters added.
    unsigned char *pucMarks = column_marks(iColumn);
    if (pucMarks == NULL) return;
    const size_t iLen = strlen(gpaszOutputValues[iColumn]);
    for (size_t i = iFrom; i < iLen; i++) pucMarks[i] = (unsigned char)iChange;
}

static void store_column(int iColumn, const char *pszText, int iMode, int iChange);

/* A lookup run for the line driver alone (NUV_UPL_report_quiet): nothing it says is kept. */
static int s_iQuiet = 0;

// While on, stores into columns, rows, errors and warnings are dropped, and HDK errors are cleared
// from the stack unreported. It is a plain switch without nesting: one call with 0 ends it.
// write_msg and record_msg do not look at it.
void NUV_UPL_report_quiet(int iOn)
{
    s_iQuiet = iOn;
}

// Stores words that stay true when the line's work is undone, so they appear again in the rows
// NUV_UPL_report_redo_line writes. Words that tell of a change go through
// NUV_UPL_store_change_value.
void NUV_UPL_store_column_value(int iColumn, const char *pszText, int iMode)
{
    store_column(iColumn, pszText, iMode, 0);
}

// Stores the text with its characters marked as a change. row_words_into leaves such words out, so
// a row written again after an undo does not claim work that was taken back.
void NUV_UPL_store_change_value(int iColumn, const char *pszText, int iMode)
{
    store_column(iColumn, pszText, iMode, 1);
}

// The text is composed in a buffer of its own, so a message the caller has standing in gszMsg is
// not disturbed.
void NUV_UPL_store_change_fmt(int iColumn, int iMode, const char *pszFormat, ...)
{
    char szText[NUV_UPL_MSG_SIZE];
    va_list ap;
    va_start(ap, pszFormat);
    NUV_STR_vformat(szText, sizeof(szText), pszFormat, ap);
    va_end(ap);
    store_column(iColumn, szText, iMode, 1);
}

static void row_words_into(char *pszDest, size_t iSize, int iColumn, size_t iFrom);

// The destination must have NUV_UPL_STEP_TEXT_SIZE bytes; the size is assumed here and not passed
// in.
void NUV_UPL_row_words(char *pszDest, int iColumn)
{
    row_words_into(pszDest, NUV_UPL_STEP_TEXT_SIZE, iColumn, 0);
}

// Takes the words from offset iFrom on, for a caller that noted the column's length earlier and
// wants what was added since. An offset behind the end gives an empty text.
void NUV_UPL_row_words_from(char *pszDest, int iColumn, size_t iFrom)
{
    row_words_into(pszDest, NUV_UPL_STEP_TEXT_SIZE, iColumn, iFrom);
}

// Turns a word that was stored as plain into a change afterwards. It compares whole words between
// ", " and takes the last match: in "New, Owner set, New" the word New is found at 0 and at 16,
// and characters 16 to 18 are marked.
void NUV_UPL_row_word_changed(int iColumn, const char *pszWord)
{
    unsigned char *pucMarks = column_marks(iColumn);
    if (pucMarks == NULL || gpaszOutputValues[iColumn] == NULL || pszWord == NULL || pszWord[0] == '\0') return;
    const char *pszCol = gpaszOutputValues[iColumn];
    const size_t iLen = strlen(pszCol);
    const size_t iWord = strlen(pszWord);
    size_t iFound = iLen; /* the last word that reads so */
    for (size_t iAt = 0; iAt < iLen;) {
        const char *pszComma = strstr(pszCol + iAt, ", ");
        const size_t iEnd = pszComma != NULL ? (size_t)(pszComma - pszCol) : iLen;
        if (iEnd - iAt == iWord && strncmp(pszCol + iAt, pszWord, iWord) == 0) iFound = iAt;
        iAt = pszComma != NULL ? iEnd + 2 : iLen;
    }
    // Without a match iFound is still the column's length, so the loop ends at once and nothing is
    // marked.
    for (size_t i = iFound; i < iFound + iWord && i < iLen; i++) pucMarks[i] = 1;
}

/* The current row is of an object its line made (NUV_UPL_row_of_made_object). */
static int giRowOfMadeObject = 0;

// Holds for the row being built, until NUV_UPL_clear_line resets it, which writing or saving the
// row does. It has to be set before the row is written, because report_keep_row reads it then.
void NUV_UPL_row_of_made_object(void)
{
    giRowOfMadeObject = 1;
}

/* Whether the current row's column holds a word of a change. */
static int row_has_change(int iColumn)
{
    // The row of a made object counts as a change even when none of its characters is marked,
    // since the row itself tells of the new object.
    if (giRowOfMadeObject && (iColumn == NUV_UPL_COL_STATUS || iColumn == NUV_UPL_COL_NOTES)) return 1;
    const unsigned char *pucMarks = column_marks(iColumn);
    if (pucMarks == NULL || gpaszOutputValues[iColumn] == NULL) return 0;
    const size_t iLen = strlen(gpaszOutputValues[iColumn]);
    for (size_t i = 0; i < iLen; i++)
        if (pucMarks[i]) return 1;
    return 0;
}

// Collects the words without a change mark, joined again by ", ". One marked character is enough
// to drop its word: from "Checked, Owner set" with "Owner set" marked, "Checked" is left. The
// destination is emptied first, so the early returns leave an empty text.
static void row_words_into(char *pszDest, size_t iSize, int iColumn, size_t iFrom)
{
    pszDest[0] = '\0';
    if (iColumn < 0 || iColumn >= NUV_UPL_COL_COUNT || gpaszOutputValues[iColumn] == NULL) return;
    if (giRowOfMadeObject && column_marks(iColumn) != NULL) return; /* every word tells a change */
    const char *pszCol = gpaszOutputValues[iColumn];
    const unsigned char *pucMarks = column_marks(iColumn);
    const size_t iLen = strlen(pszCol);
    // An offset behind the end is pulled back to the end, which makes the loop find no words.
    size_t iAt = iFrom < iLen ? iFrom : iLen;
    while (iAt < iLen) {
        const char *pszComma = strstr(pszCol + iAt, ", ");
        const size_t iEnd = pszComma != NULL ? (size_t)(pszComma - pszCol) : iLen;
        int iChange = 0;
        for (size_t i = iAt; i < iEnd && pucMarks != NULL; i++) iChange |= pucMarks[i];
        // Empty words are skipped along with the changed ones, so no separator is written for
        // them.
        if (iEnd > iAt && !iChange) {
            const size_t iUsed = strlen(pszDest);
            NUV_STR_format(pszDest + iUsed, iSize - iUsed, "%s%.*s", iUsed > 0 ? ", " : "",
                           (int)(iEnd - iAt), pszCol + iAt);
        }
        iAt = pszComma != NULL ? iEnd + 2 : iLen;
    }
}

// The one place where texts enter the columns through a store mode. It keeps text and marks in
// step: a path that changes the status or the notes also sets the marks of the characters it
// wrote. iChange is 1 for words of a change and 0 otherwise.
static void store_column(int iColumn, const char *pszText, int iMode, int iChange)
{
    // Room to join the inserted text and the old one, as the old text cannot be its own source
    // while it is overwritten.
    static char szTmp[NUV_UPL_COL_SIZE];

    if (s_iQuiet) return;
    if (pszText == NULL) pszText = "";
    // Remembered before the disabled test, so the last value is known even while storing is
    // switched off. In quiet mode it stays as it was.
    NUV_STR_copy(gszLastStoredValue, sizeof(gszLastStoredValue), pszText);

    if (giStoreValueDisabled) {
        NUV_TRACE("STORE DISABLED: Col [%d] = [%s]\n", iColumn, pszText);
        return;
    }
    // This also catches stores made before the first output line is selected, when the column
    // pointers are NULL.
    if (iColumn < 0 || iColumn >= NUV_UPL_COL_COUNT || gpaszOutputValues[iColumn] == NULL) {
        NUV_TRACE("STORE VALUE: no column [%d] to store '%s' in\n", iColumn, pszText);
        return;
    }

    char *pszCol = gpaszOutputValues[iColumn];
    NUV_TRACE("STORE VALUE '%s' in column [%d] (Current value = '%s')\n", pszText, iColumn, pszCol);

    unsigned char *pucMarks = column_marks(iColumn);
    switch (iMode) {
    case NUV_UPL_STORE_NEW:
        NUV_STR_copy(pszCol, NUV_UPL_COL_SIZE, pszText);
        mark_column(iColumn, 0, iChange);
        NUV_TRACE("STORE NEW: Col [%d] = [%s]\n", iColumn, pszCol);
        break;
    // Sets a first value and leaves an existing one alone, so the earliest store wins.
    case NUV_UPL_STORE_FROM_NULL:
        if (pszCol[0] == '\0') {
            NUV_STR_copy(pszCol, NUV_UPL_COL_SIZE, pszText);
            mark_column(iColumn, 0, iChange);
            NUV_TRACE("STORE FROM NULL: Col [%d] = [%s]\n", iColumn, pszCol);
        }
        break;
    case NUV_UPL_STORE_INSERT: {
        // The old length is needed after the copy to know how many marks to move, because the
        // joined text may have been cut at the column's size.
        const size_t iOld = strlen(pszCol);
        NUV_STR_format(szTmp, "%s%s", pszText, pszCol);
        NUV_STR_copy(pszCol, NUV_UPL_COL_SIZE, szTmp);
        if (pucMarks != NULL) {
            /* the marks of the text before move behind the text inserted */
            const size_t iLen = strlen(pszCol);
            // Inserting "New " before "Owner" gives 9 characters: iNew is 4 and iKept 5, so marks
            // 0 to 4 move to 4 to 8 and the first four take iChange. When the column was cut,
            // iKept is what is left of the old text. The marks are moved before the front is set,
            // or they would be overwritten.
            const size_t iNew = strlen(pszText) < iLen ? strlen(pszText) : iLen;
            const size_t iKept = iLen - iNew < iOld ? iLen - iNew : iOld;
            memmove(pucMarks + iNew, pucMarks, iKept);
            memset(pucMarks, iChange, iNew);
        }
        NUV_TRACE("STORE INSERT: Col [%d] = [%s]\n", iColumn, pszCol);
        break;
    }
    default: /* ADD, APPEND and any other value */
        if (pszCol[0] == '\0') {
            NUV_STR_copy(pszCol, NUV_UPL_COL_SIZE, pszText);
            mark_column(iColumn, 0, iChange);
            NUV_TRACE("STORE ADD: Col [%d] = [%s]\n", iColumn, pszCol);
        } else if (iMode == NUV_UPL_STORE_APPEND) {
            // APPEND puts ", " between the words, which is what the word searches split at. ADD
            // joins the text directly, as for the " (Errno 5)" behind the notes.
            NUV_TRACE("STORE APPEND: Appending '%s' to Col [%d] = [%s]\n", pszText, iColumn, pszCol);
            NUV_STR_append(pszCol, NUV_UPL_COL_SIZE, ", ");
            const size_t iFrom = strlen(pszCol);
            // The separator is marked as no change explicitly. Its places may still carry marks of
            // an earlier, longer text, and row_has_change looks at the separators too, so it would
            // report a change that is not there.
            mark_column(iColumn, iFrom >= 2 ? iFrom - 2 : 0, 0);
            NUV_STR_append(pszCol, NUV_UPL_COL_SIZE, pszText);
            mark_column(iColumn, iFrom, iChange);
        } else {
            NUV_TRACE("STORE ADD: Adding '%s' to Col [%d] = [%s]\n", pszText, iColumn, pszCol);
            const size_t iFrom = strlen(pszCol);
            NUV_STR_append(pszCol, NUV_UPL_COL_SIZE, pszText);
            mark_column(iColumn, iFrom, iChange);
        }
        break;
    }
}

// Composes in a local buffer as NUV_UPL_store_change_fmt does, but the words count as no change.
void NUV_UPL_store_column_fmt(int iColumn, int iMode, const char *pszFormat, ...)
{
    char szText[NUV_UPL_MSG_SIZE];
    va_list ap;
    va_start(ap, pszFormat);
    NUV_STR_vformat(szText, sizeof(szText), pszFormat, ap);
    va_end(ap);
    NUV_UPL_store_column_value(iColumn, szText, iMode);
}

void NUV_UPL_clear_line(void)
{
    // The columns are emptied through the normal store, so a row keeps its texts while storing is
    // disabled. The last stored value becomes empty as well, and the made-object flag is reset in
    // either case.
    static const int aiOrder[] = {5, 4, 0, 1, 2, 3};
    giRowOfMadeObject = 0;
    for (int i = 0; i < NUV_UPL_COL_COUNT; i++) {
        NUV_UPL_store_column_value(aiOrder[i], "", NUV_UPL_STORE_NEW);
    }
}

/* ------------------------------------------------------------------------
 * Output lines
 * ------------------------------------------------------------------------ */
static NUV_UPL_output_line_t *output_line_at(int iLine)
{
    return (NUV_UPL_output_line_t *)NUV_LST_ptr_element(&glstOutputLines, iLine);
}

// Moves the whole set of views in one step. They must change together, or a row would be written
// with the counts or messages of another line.
static void point_views_at(NUV_UPL_output_line_t *pLine)
{
    gpiOutputIndent = &pLine->iIndent;
    for (int i = 0; i < NUV_UPL_COL_COUNT; i++) gpaszOutputValues[i] = pLine->aszValues[i];
    gpaucChange = pLine->aucChange;
    gpiLineErrorCount = &pLine->iErrorCount;
    gpiLineWarningCount = &pLine->iWarningCount;
    for (int i = 0; i < NUV_UPL_MAX_LINE_MSGS; i++) {
        gpaszErrorMessages[i] = pLine->aszErrorMessages[i];
        gpaszWarningMessages[i] = pLine->aszWarningMessages[i];
        gpaszErrorMessagesCSV[i] = pLine->aszErrorMessagesCSV[i];
        gpaszWarningMessagesCSV[i] = pLine->aszWarningMessagesCSV[i];
    }
}

/* Points the views at their defaults; called by the initialisation. */
void NUV_UPL_reset_output_views(void)
{
    gpiOutputIndent = &giOutputLineIndent;
    gpiLineErrorCount = &giLineErrorCount;
    gpiLineWarningCount = &giLineWarningCount;
    // There are no default columns, only default message slots: messages can be stored before the
    // first output line, while a column store finds NULL and is dropped.
    for (int i = 0; i < NUV_UPL_COL_COUNT; i++) gpaszOutputValues[i] = NULL;
    gpaucChange = NULL;
    for (int i = 0; i < NUV_UPL_MAX_LINE_MSGS; i++) {
        gpaszErrorMessages[i] = gaszDefErrorMessages[i];
        gpaszWarningMessages[i] = gaszDefWarningMessages[i];
        gpaszErrorMessagesCSV[i] = gaszDefErrorMessagesCSV[i];
        gpaszWarningMessagesCSV[i] = gaszDefWarningMessagesCSV[i];
    }
    giOutputLineIndent = 0;
    giLineErrorCount = 0;
    giLineWarningCount = 0;
}

// Called before each selection, so that the first output line can be asked for without a separate
// set-up step.
static void ensure_output_list(void)
{
    if (!giOutputLinesReady) {
        NUV_LST_ptr_init(&glstOutputLines, (int)sizeof(NUV_UPL_output_line_t));
        giOutputLinesReady = 1;
    }
}

// Selects an output line, adding it when it is the next one. With 2 lines in the list, a call for
// 5 is cut to 2 and adds the third. A line that was in the list before keeps its texts and
// messages; clearing them is the work of NUV_UPL_write_line or report_clear_output_lines.
void NUV_UPL_set_output_line(int iLine)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_output_line");
    NUV_TRACE("NUV_UPL_set_output_line( %d )\n", iLine);

    if (iLine < 0) iLine = 0;
    ensure_output_list();
    /* One line at most is added per call; a selection further beyond the
       end selects the new last line. */
    if (iLine > glstOutputLines.count) iLine = glstOutputLines.count;
    giCurrentOutputLine = iLine;

    int iNew = 0;
    if (glstOutputLines.count < iLine + 1) {
        NUV_LST_ptr_add(&glstOutputLines);
        iNew = 1;
    }
    // Counted separately from the list, because a line that exists in the list may not be counted
    // yet.
    if (giOutputLineCount < iLine + 1) {
        giOutputLineCount++;
        NUV_TRACE("giOutputLineCount = [%d]\n", giOutputLineCount);
    }
    NUV_UPL_output_line_t *pLine = output_line_at(iLine);
    point_views_at(pLine);
    if (iNew) {
        pLine->iIndent = 0;
        pLine->iErrorCount = 0;
        pLine->iWarningCount = 0;
        NUV_TRACE("NEW Line!  Clear values!\n");
        /* Cleared directly: the new line must start empty even while
           storing is disabled. */
        for (int i = 0; i < NUV_UPL_COL_COUNT; i++) pLine->aszValues[i][0] = '\0';
    }
}

// Goes back to the first output line. It clears nothing: what is still stored there stays until it
// is written or emptied.
void NUV_UPL_new_output_line(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_new_output_line");
    NUV_TRACE("NUV_UPL_new_output_line()\n");
    NUV_UPL_set_output_line(0);
}

// Moves one line on from the current one. A line is added just when the current one is the last;
// otherwise the line that follows is selected with what it holds.
void NUV_UPL_add_output_line(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_add_output_line");
    NUV_TRACE("NUV_UPL_add_output_line: Currently giCurrentOutputLine = [%d], with [%d] output lines define!\n",
              giCurrentOutputLine, giOutputLineCount);
    NUV_UPL_set_output_line(giCurrentOutputLine + 1);
}

void NUV_UPL_write_stored_lines(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_write_stored_lines");
    // The count is taken before the loop. Afterwards the last line written stays selected, so
    // later stores go there unless the caller selects another.
    int iCount = giOutputLineCount;
    NUV_TRACE("There are [%d] output lines to write.\n", iCount);
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_set_output_line(i);
        NUV_UPL_write_line();
    }
}

// With iStore set the switches are saved, otherwise they are put back. The save changes nothing
// itself: the caller sets the switches between the two calls.
void NUV_UPL_store_reset_output_disabled_flags(int iStore)
{
    if (iStore) {
        giSavedWriteLineDisabled = giWriteLineDisabled;
        giSavedStoreValueDisabled = giStoreValueDisabled;
        NUV_TRACE("NUV_UPL_store_reset_output_disabled_flags: Stored current WRITE LINE DISABLED  = [%d]\n",
                  giWriteLineDisabled);
        NUV_TRACE("NUV_UPL_store_reset_output_disabled_flags: Stored current STORE VALUE DISABLED = [%d]\n",
                  giStoreValueDisabled);
        return;
    }
    if (giWriteLineDisabled != giSavedWriteLineDisabled) {
        giWriteLineDisabled = giSavedWriteLineDisabled;
        NUV_TRACE("NUV_UPL_store_reset_output_disabled_flags: Resetting WRITE LINE DISABLED to %d\n",
                  giWriteLineDisabled);
    }
    if (giStoreValueDisabled != giSavedStoreValueDisabled) {
        giStoreValueDisabled = giSavedStoreValueDisabled;
        NUV_TRACE("NUV_UPL_store_reset_output_disabled_flags: Resetting STORE VALUE DISABLED to %d\n",
                  giStoreValueDisabled);
    }
}

/* ------------------------------------------------------------------------
 * Saving and restoring a row
 * ------------------------------------------------------------------------ */
void NUV_UPL_write_line_store(char ***pppszSlot, int iStore)
{
    // Sets a half-built row aside so that another can be written, and brings it back later. A
    // supplied slot takes over the saved row until it is restored, and must not hold an earlier
    // one, as its pointer is overwritten. Without a slot the module keeps one row of its own.
    NUV_TRACE_SCOPE("NUV_UPL_write_line_store");

    if (iStore) {
        NUV_TRACE("Storing output values...\n");
        // The array holds the texts of the columns first and behind them the marks of the status
        // and of the notes, so NUV_UPL_ROW_STORE_SIZE must be at least two more than the column
        // count.
        char **ppszValues = (char **)NUV_HEAP_alloc(NUV_UPL_ROW_STORE_SIZE * sizeof(char *));
        for (int i = 0; i < NUV_UPL_COL_COUNT; i++) {
            ppszValues[i] = NUV_STR_dup(gpaszOutputValues[i] != NULL ? gpaszOutputValues[i] : "");
            NUV_TRACE("Store [%d] = [%s]\n", i, ppszValues[i]);
        }
        /* the change marks of the status and the notes go with their texts */
        for (int c = NUV_UPL_COL_STATUS; c <= NUV_UPL_COL_NOTES; c++) {
            const size_t iLen = strlen(ppszValues[c]);
            // The marks are bytes of 0 and 1, not text. A 0 may stand at the front, so they are
            // copied by the length of the text they belong to and not with string functions.
            char *pszMarks = (char *)NUV_HEAP_alloc(iLen + 1);
            const unsigned char *pucMarks = column_marks(c);
            for (size_t i = 0; i < iLen; i++) pszMarks[i] = (char)(pucMarks != NULL ? pucMarks[i] : 0);
            pszMarks[iLen] = '\0';
            ppszValues[NUV_UPL_COL_COUNT + c - NUV_UPL_COL_STATUS] = pszMarks;
        }
        NUV_UPL_clear_line();
        if (pppszSlot != NULL) {
            NUV_TRACE("Using supplied array.\n");
            *pppszSlot = ppszValues;
        } else {
            NUV_TRACE("Using own stored array.\n");
            /* A value saved earlier and never restored is released first. */
            if (gppszStoredValues != NULL) {
                for (int i = 0; i < NUV_UPL_ROW_STORE_SIZE; i++) NUV_HEAP_free(gppszStoredValues[i]);
                NUV_HEAP_free(gppszStoredValues);
            }
            gppszStoredValues = ppszValues;
        }
        return;
    }

    NUV_TRACE("Re-storing output values...\n");
    char **ppszValues = NULL;
    if (pppszSlot != NULL) {
        NUV_TRACE("Using supplied array.\n");
        ppszValues = *pppszSlot;
    } else {
        NUV_TRACE("Using own stored array.\n");
        ppszValues = gppszStoredValues;
    }
    // A restore without a saved row is allowed and leaves the columns as they are. This is also
    // the case for a second restore, since the slot is set to NULL after the first.
    if (ppszValues == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_write_line_store( Nothing to restore! )\n");
        return;
    }
    static const int aiCols[] = {2, 3, 0, 1, 4, 5};
    for (int k = 0; k < NUV_UPL_COL_COUNT; k++) {
        int i = aiCols[k];
        const char *pszSaved = ppszValues[i] != NULL ? ppszValues[i] : "";
        const int iMarked = i == NUV_UPL_COL_STATUS || i == NUV_UPL_COL_NOTES;
        // The status and the notes are appended to what was stored meanwhile, so neither is lost;
        // the other columns are replaced by the saved text. A status of "Owner set" with "Created"
        // saved becomes "Owner set, Created".
        NUV_UPL_store_column_value(i, pszSaved, iMarked ? NUV_UPL_STORE_APPEND : NUV_UPL_STORE_NEW);
        unsigned char *pucMarks = column_marks(i);
        const char *pszMarks = iMarked ? ppszValues[NUV_UPL_COL_COUNT + i - NUV_UPL_COL_STATUS] : NULL;
        // With storing disabled the column was not changed just now, so the saved marks would land
        // on characters they do not belong to.
        if (pucMarks == NULL || pszMarks == NULL || giStoreValueDisabled) continue;
        /* the saved text stands at the column's end, when it fitted */
        const size_t iLen = strlen(gpaszOutputValues[i]);
        const size_t iSaved = strlen(pszSaved);
        if (iSaved <= iLen) memcpy(pucMarks + iLen - iSaved, pszMarks, iSaved);
    }
    for (int i = 0; i < NUV_UPL_ROW_STORE_SIZE; i++) NUV_HEAP_free(ppszValues[i]);
    NUV_HEAP_free(ppszValues);
    if (pppszSlot == NULL)
        gppszStoredValues = NULL;
    else
        *pppszSlot = NULL; /* restored once: the slot no longer holds the freed row */
}

/* ------------------------------------------------------------------------
 * Writing a row
 * ------------------------------------------------------------------------ */
/* The column header before the first row; before the messages of a line without rows too, but
   not in the validation report, whose header stands before its first row only. */
static void write_header_block(int iRow)
{
    // The validation header has a flag of its own, because it may still be due when the main
    // header is out: messages of a line without rows bring the main one, and validation may start
    // later. The flags are set before the text is written.
    const int iValidation = iRow && !giValidationHeaderWritten && validation_on();
    if (iValidation) giValidationHeaderWritten = 1;
    if (giHeaderWritten && !iValidation) return;
    const int *w = gaiOutputColSize;

    NUV_STR_format(gszRowBuffer, "%-*s%-*s %-*s %-*s %-*s - %s", w[5], "Line", w[4], "Action", w[0], "Obj Type", w[1],
                   "Obj Name", w[2], "Status", "Notes");
    char szRule[4096];
    // The length of the rule follows the column widths: 6 + 6 + 25 + 25 + 25 + 12 gives 99
    // characters. It is held between 0 and the buffer's size, so changed widths cannot write
    // outside szRule.
    long iRule = (long)w[5] + w[4] + w[0] + w[1] + w[2] + 12;
    if (iRule < 0) iRule = 0;
    if (iRule > (long)sizeof(szRule) - 1) iRule = (long)sizeof(szRule) - 1;
    memset(szRule, '=', (size_t)iRule);
    szRule[iRule] = '\0';
    if (iValidation) fprintf(fValidationFile, "%s\n%s\n", gszRowBuffer, szRule);
    // Reached with the main header already out when just the validation report still needed one;
    // the other outputs must not get it twice.
    if (giHeaderWritten) return;
    giHeaderWritten = 1;
    write_report_text(gszRowBuffer);
    write_report_text(szRule);

    // The CSV header has six more columns than a row uses. They are filled by the message lines
    // that NUV_UPL_write_line_errors writes under the row.
    if (giCSVOutput && fCSVFile != NULL) {
        fprintf(fCSVFile, "\"Line\",\"Action\",\"Obj Type\",\"Obj Name\",\"Status\",\"Notes\","
                          "\"Error ID\",\"HDK ID;Error Code\",\"Data Line;Rpt Line\",\"Message\","
                          "\"Code Line\",\"Code File\"\n");
    }
    if (giDelimOutput && fDelimFile != NULL) {
        const char *s = delim_sep();
        fprintf(fDelimFile, "Line%sAction%sObj Type%sObj Name%sStatus%sNotes\n", s, s, s, s, s);
    }
}

/* ------------------------------------------------------------------------
 * The row of a line that is undone
 * ------------------------------------------------------------------------ */

/* An error or warning that says why a line's value was refused, as it was stored: its number, and
   its texts, stored again under the line's one row with the numbers the report has reached then. */
typedef struct report_message_s {
    int iWarning;
    // The number the message had when it was stored. Messages of one HDK failure share it, and
    // report_store_collected uses that to count the failure once.
    int iNumber;
    // sText is the log form and sCSV the ready-made CSV columns, which is empty when no CSV output
    // is on.
    std::string sText;
    std::string sCSV;
} report_message_t;

// iCount, not the vector's size, says how many messages belong to the current line. The entries
// behind it are old ones kept for their string memory.
typedef struct report_collected_s {
    int iOn;
    std::vector<report_message_t> vMessages; /* reused from line to line */
    size_t iCount;
} report_collected_t;

static report_collected_t gCollected;

/* A row written while collecting, as the line's undo writes it again: its words of no change (the
   words of the changes it told go with them), whether it told any, and the messages stored up to
   its write (those stand under it). Or a message text the line wrote (iMessage: 1 to the screen and
   the log, 2 to the log alone), written again in its place. */
typedef struct report_row_s {
    // iMessage decides which fields count: for a message text sMessage holds it, and the row
    // fields may still be those of an earlier line, as entries are reused.
    int iMessage;
    std::string sMessage;
    int iIndent;
    int iChanged;
    // One past the last message collected before this row. The messages of a row run from the
    // iMsgTo of the row before it up to this one.
    size_t iMsgTo;
    char aszValues[4][NUV_UPL_COL_SIZE];
} report_row_t;
static std::vector<report_row_t> gvLineRows;
static size_t giLineRows = 0; /* those of the current line; the vector is reused */

/* Keeps the row about to be written (the line's, while collecting). */
static void report_keep_row(void)
{
    // Has to run before NUV_UPL_write_line changes the columns: the kept type and name must be
    // without the indent and the notes without the error number, as a redo adds both again.
    if (!gCollected.iOn) return;
    if (giLineRows == gvLineRows.size()) gvLineRows.emplace_back();
    report_row_t &r = gvLineRows[giLineRows++];
    r.iMessage = 0;
    /* the indent the row is written with: a line's first row under the reset starts at 0, not where
       the line before left it, and is written there again when its line is redone */
    r.iIndent = giFileLineCount != giLastOutputFileLine && giOutputIndentReset ? 0 : *gpiOutputIndent;
    // The messages stored so far are the ones NUV_UPL_write_line is about to put under this row or
    // has put under earlier ones.
    r.iMsgTo = gCollected.iCount;
    r.iChanged = row_has_change(NUV_UPL_COL_STATUS) || row_has_change(NUV_UPL_COL_NOTES);
    for (int c = 0; c < 4; c++) {
        if (c == NUV_UPL_COL_STATUS || c == NUV_UPL_COL_NOTES)
            row_words_into(r.aszValues[c], sizeof r.aszValues[c], c, 0);
        else
            NUV_STR_copy(r.aszValues[c], sizeof r.aszValues[c], gpaszOutputValues[c]);
    }
}

// Switches the keeping of rows, message texts and stored errors and warnings. NUV_UPL_report_mark
// turns it off and empties what was kept, so for a new line the mark comes first and this call
// after it.
void NUV_UPL_report_collect(int iOn)
{
    gCollected.iOn = iOn;
}

// The count is also the index the next collected message will get, so values taken before and
// after a step enclose the step's messages, in the form the ranges of NUV_UPL_report_undo_line
// use.
int NUV_UPL_report_collected(void)
{
    return (int)gCollected.iCount;
}

/* Keeps a copy of a message just stored in a row slot, while collecting. */
static void report_collect_message(int iWarning, int iNumber, const char *pszText, const char *pszCSV)
{
    // Called for messages that got a slot of their own. Those beyond the row's limit are counted
    // elsewhere but not kept here.
    if (!gCollected.iOn) return;
    if (gCollected.iCount == gCollected.vMessages.size()) gCollected.vMessages.emplace_back();
    report_message_t &m = gCollected.vMessages[gCollected.iCount++];
    m.iWarning = iWarning;
    m.iNumber = iNumber;
    m.sText.assign(pszText);
    m.sCSV.assign(pszCSV);
}

// Takes down the report's state before a data line, so that NUV_UPL_report_undo_line can set the
// counters back to it. It also starts the line with empty collections and no first indent.
void NUV_UPL_report_mark(NUV_UPL_report_mark_t *pMark)
{
    pMark->iRowCount = giOutputRowCount;
    pMark->iLastFileLine = giLastOutputFileLine;
    pMark->iHeaderWritten = giHeaderWritten;
    pMark->iValidationHeaderWritten = giValidationHeaderWritten;
    pMark->iErrorCount = giErrorCount;
    pMark->iWarningCount = giWarningCount;
    gCollected.iOn = 0;
    gCollected.iCount = 0;
    giLineRows = 0;
    giLineFirstIndent = -1;
}

// Gives -1 as long as the current data line has written no row.
int NUV_UPL_report_line_first_indent(void)
{
    return giLineFirstIndent;
}

/* A message text with its number (the first run of digits of its head: "ERROR (7)...",
   "ERROR 7,...", "WARNING (7)...") replaced. */
static void report_renumber(char *pszDest, const std::string &sText, int iNumber)
{
    // "ERROR (7): [12, 3] text" with number 5 becomes "ERROR (5): [12, 3] text": just the first
    // run of digits changes, so the line numbers in the square brackets stay. In "WARNING (7)" the
    // digit is at index 9. A first digit behind index 10 belongs to the message itself, and such a
    // text is copied unchanged.
    const size_t iDigit = sText.find_first_of("0123456789");
    if (iDigit == std::string::npos || iDigit > 10) {
        NUV_STR_copy(pszDest, NUV_UPL_LINE_MSG_SIZE, sText.c_str());
        return;
    }
    size_t iEnd = iDigit;
    while (iEnd < sText.size() && sText[iEnd] >= '0' && sText[iEnd] <= '9') iEnd++;
    NUV_STR_format(pszDest, NUV_UPL_LINE_MSG_SIZE, "%.*s%d%s", (int)iDigit, sText.c_str(), iNumber,
                   sText.c_str() + iEnd);
}

/* The kept messages iFrom..iTo in the current row's slots: each error number among them becomes the
   next one of the report, each warning the next warning. */
static void report_store_collected(int iFrom, int iTo)
{
    // Error messages in a row with the same old number belong to one failure and get one new
    // number. With giErrorCount at 4, the old numbers 7, 7, 7, 8 become 5, 5, 5, 6. A negative iTo
    // means up to the last kept message.
    int iLastOld = -1;
    const size_t iEnd = iTo < 0 || (size_t)iTo > gCollected.iCount ? gCollected.iCount : (size_t)iTo;
    for (size_t i = iFrom > 0 ? (size_t)iFrom : 0; i < iEnd; i++) {
        const report_message_t &m = gCollected.vMessages[i];
        int *piCount = m.iWarning ? gpiLineWarningCount : gpiLineErrorCount;
        if (m.iWarning) {
            giWarningCount++;
        } else if (m.iNumber != iLastOld) {
            giErrorCount++;
            iLastOld = m.iNumber;
        }
        // A message without a free slot is left out of the report, but it has been counted above,
        // so the totals at the end still include it.
        if (*piCount >= NUV_UPL_MAX_LINE_MSGS) continue;
        char **ppszTexts = m.iWarning ? gpaszWarningMessages : gpaszErrorMessages;
        char **ppszCSV = m.iWarning ? gpaszWarningMessagesCSV : gpaszErrorMessagesCSV;
        const int iNumber = m.iWarning ? giWarningCount : giErrorCount;
        report_renumber(ppszTexts[*piCount], m.sText, iNumber);
        if (m.sCSV.empty())
            ppszCSV[*piCount][0] = '\0';
        else
            report_renumber(ppszCSV[*piCount], m.sCSV, iNumber);
        (*piCount)++;
    }
}

/* Every output line of the data line emptied: its rows and messages not written yet went with it. */
static void report_clear_output_lines(void)
{
    // Empties the texts directly and not through the store, so it works while storing is disabled,
    // and then makes the first line current for what is written next.
    if (!giOutputLinesReady) return;
    for (int i = 0; i < glstOutputLines.count; i++) {
        NUV_UPL_output_line_t *pLine = output_line_at(i);
        pLine->iIndent = 0;
        pLine->iErrorCount = 0;
        pLine->iWarningCount = 0;
        for (int c = 0; c < NUV_UPL_COL_COUNT; c++) pLine->aszValues[c][0] = '\0';
    }
    NUV_UPL_set_output_line(0);
}

// Takes the report's counters back to the mark and puts the kept messages that explain the refusal
// under one row, numbered anew. iKept is the count of leading messages to keep and pRanges names
// further ones. What was already printed stays printed; the numbering goes back, not the output.
void NUV_UPL_report_undo_line(const NUV_UPL_report_mark_t *pMark, const NUV_UPL_fail_step_t *pStep, int iKept,
                              const NUV_UPL_msg_range_t *pRanges, int iRanges)
{
    // The counters go back first, since storing the messages below raises them again from the
    // values at the mark.
    giOutputRowCount = pMark->iRowCount;
    giLastOutputFileLine = pMark->iLastFileLine;
    giHeaderWritten = pMark->iHeaderWritten;
    giValidationHeaderWritten = pMark->iValidationHeaderWritten;
    giErrorCount = pMark->iErrorCount;
    giWarningCount = pMark->iWarningCount;
    // Collecting ends before anything is stored or written here, otherwise the rewritten row would
    // be kept as a new row of the line.
    gCollected.iOn = 0;
    report_clear_output_lines();
    if (gpaszOutputValues[0] == NULL) {
        gCollected.iCount = 0;
        return;
    }
    // The leading messages stop where the first range begins, so no message is stored twice. With
    // iKept 3 and a first range from 2 to 5, messages 0 and 1 are stored here and 2 to 4 by the
    // range. Just the first range is compared, so the ranges should come in rising order without
    // overlap.
    const int iFirst = iRanges > 0 && pRanges[0].iFrom < iKept ? pRanges[0].iFrom : iKept;
    report_store_collected(0, iFirst);
    for (int i = 0; i < iRanges; i++) report_store_collected(pRanges[i].iFrom, pRanges[i].iTo);
    gCollected.iCount = 0;
    if (pStep == NULL) return; /* the messages alone, written with the line's */
    // Copied straight into the columns, so the row is complete even while storing is disabled.
    NUV_STR_copy(gpaszOutputValues[NUV_UPL_COL_TYPE], NUV_UPL_COL_SIZE, pStep->szType);
    NUV_STR_copy(gpaszOutputValues[NUV_UPL_COL_NAME], NUV_UPL_COL_SIZE, pStep->szName);
    NUV_STR_copy(gpaszOutputValues[NUV_UPL_COL_STATUS], NUV_UPL_COL_SIZE, pStep->szStatus);
    NUV_STR_copy(gpaszOutputValues[NUV_UPL_COL_NOTES], NUV_UPL_COL_SIZE, pStep->szNotes);
    *gpiOutputIndent = pStep->iIndent;
    // The row that explains the refusal must appear even if the line had switched its rows off.
    // The switch is put back afterwards.
    const int iDisabled = giWriteLineDisabled;
    giWriteLineDisabled = 0;
    NUV_UPL_write_line();
    giWriteLineDisabled = iDisabled;
}

/* Whether the column holds the word (a text between ", ") */
static int column_has_word(int iColumn, const char *pszWord, size_t iLen)
{
    // Compares whole words: "New" is not found in "Newer, Old", although it stands at the start of
    // it.
    const char *pszAt = gpaszOutputValues[iColumn];
    while (pszAt != NULL && *pszAt != '\0') {
        const char *pszComma = strstr(pszAt, ", ");
        const size_t iWord = pszComma != NULL ? (size_t)(pszComma - pszAt) : strlen(pszAt);
        if (iWord == iLen && strncmp(pszAt, pszWord, iLen) == 0) return 1;
        pszAt = pszComma != NULL ? pszComma + 2 : NULL;
    }
    return 0;
}

/* Appends to the column the words of pszWords it does not hold yet. */
static void report_add_words(int iColumn, const char *pszWords)
{
    // Skipping words that are there already keeps a row from saying the same thing twice. Adding
    // "Failed, Checked" to "Checked" gives "Checked, Failed".
    const char *pszAt = pszWords;
    while (pszAt != NULL && *pszAt != '\0') {
        const char *pszComma = strstr(pszAt, ", ");
        const size_t iWord = pszComma != NULL ? (size_t)(pszComma - pszAt) : strlen(pszAt);
        if (iWord > 0 && !column_has_word(iColumn, pszAt, iWord)) {
            char szWord[NUV_UPL_STEP_TEXT_SIZE];
            NUV_STR_format(szWord, sizeof(szWord), "%.*s", (int)iWord, pszAt);
            NUV_UPL_store_column_value(iColumn, szWord,
                                       gpaszOutputValues[iColumn][0] != '\0' ? NUV_UPL_STORE_APPEND : NUV_UPL_STORE_NEW);
        }
        pszAt = pszComma != NULL ? pszComma + 2 : NULL;
    }
}

static void report_keep_message(int iLogOnly)
{
    // Outside of collecting nothing is kept. This is also why write_msg can be used during a redo
    // without its text being kept once more.
    if (!gCollected.iOn) return;
    if (giLineRows == gvLineRows.size()) gvLineRows.emplace_back();
    report_row_t &r = gvLineRows[giLineRows++];
    r.iMessage = iLogOnly ? 2 : 1;
    r.sMessage.assign(gszMsg);
}

// Writes the rows and message texts of the line again after its changes were undone, this time
// without the words that told of changes. iFailedMsg is the index of the message that made the
// line fail, and the words of pszFailure go into the status of the row it stands under. pszFailure
// may be empty but not NULL.
void NUV_UPL_report_redo_line(const NUV_UPL_report_mark_t *pMark, int iFailedMsg, const char *pszFailure)
{
    // Both counts are read before the undo, which sets the message count to 0. The entries stay in
    // their vectors, so putting the count back below makes them readable again.
    const size_t iRows = giLineRows;
    const size_t iMessages = gCollected.iCount;
    NUV_UPL_report_undo_line(pMark, NULL, 0, NULL, 0);
    if (gpaszOutputValues[0] == NULL) return;
    gCollected.iCount = iMessages;
    size_t iMsgFrom = 0;
    // The reference stays valid during the loop, because collecting is off and the calls below add
    // no entries to the vector.
    for (size_t i = 0; i < iRows; i++) {
        const report_row_t &r = gvLineRows[i];
        if (r.iMessage) {
            NUV_STR_copy(gszMsg, sizeof(gszMsg), r.sMessage.c_str());
            if (r.iMessage == 1)
                write_msg();
            else
                record_msg();
            continue;
        }
        // The messages go into the slots before the row is written, since NUV_UPL_write_line puts
        // the stored messages under its row and then empties the slots.
        report_store_collected((int)iMsgFrom, (int)r.iMsgTo);
        // With messages 0 to 2 under the first row and 3 to 4 under the second, a failed index of
        // 3 makes the second one the failure row. That row is written even when its words were all
        // changes.
        const int iFailureRow = pszFailure[0] != '\0' && iFailedMsg >= (int)iMsgFrom && iFailedMsg < (int)r.iMsgTo;
        iMsgFrom = r.iMsgTo;
        /* a row that told only changes tells nothing now: its messages stand under the next one. A
           row that told nothing from the start stands as written: it is a row of the line's own */
        if (!iFailureRow && r.iChanged && r.aszValues[NUV_UPL_COL_STATUS][0] == '\0' &&
            r.aszValues[NUV_UPL_COL_NOTES][0] == '\0')
            continue;
        for (int c = 0; c < 4; c++) NUV_STR_copy(gpaszOutputValues[c], NUV_UPL_COL_SIZE, r.aszValues[c]);
        if (iFailureRow) report_add_words(NUV_UPL_COL_STATUS, pszFailure);
        *gpiOutputIndent = r.iIndent;
        const int iDisabled = giWriteLineDisabled;
        giWriteLineDisabled = 0;
        NUV_UPL_write_line();
        giWriteLineDisabled = iDisabled;
    }
    // Messages stored after the last row have no row to stand under. They stay in the slots and
    // come out with the next write of the line's messages.
    report_store_collected((int)iMsgFrom, -1);
    gCollected.iCount = 0;
    giLineRows = 0;
}

// Changes the name in the kept rows, so that a redo shows the new one; rows already printed are
// not touched. Entries that hold a message text are passed over, because their name may be left
// from an earlier line.
void NUV_UPL_report_rename_line_rows(const char *pszName, const char *pszNewName)
{
    for (size_t i = 0; i < giLineRows; i++) {
        char *pszRowName = gvLineRows[i].aszValues[NUV_UPL_COL_NAME];
        if (!gvLineRows[i].iMessage && strcmp(pszRowName, pszName) == 0)
            NUV_STR_copy(pszRowName, NUV_UPL_COL_SIZE, pszNewName);
    }
}

// Two places of the width go to the brackets, so a width of 6 leaves 4 digits. A width of 2 or
// less gives 0, and the number is then printed as long as it is.
static int col_width_digits(int iWidth)
{
    return iWidth - 2 > 0 ? iWidth - 2 : 0;
}

// Composes the current row, sends it to the open outputs, clears it and writes its messages below.
// The order matters: the row is kept before its columns are altered, the header comes before the
// row, and the messages come after it. gszMsg is used as work space, so a text a caller had there
// is gone afterwards.
void NUV_UPL_write_line(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_write_line");

    if (giWriteLineDisabled || s_iQuiet) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_write_line ( Disabled )");
        return;
    }
    if (gpaszOutputValues[0] == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_write_line ( No output line )");
        return;
    }
    char **v = gpaszOutputValues;
    // Without type, name, status and notes there is no row. The return comes before the messages
    // are written, so those stored for it stay in their slots.
    if (v[0][0] == '\0' && v[1][0] == '\0' && v[2][0] == '\0' && v[3][0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_write_line ( Blank line )");
        return;
    }
    NUV_UPL_step_row_written();
    report_keep_row();
    const int *w = gaiOutputColSize;

    write_header_block(1);

    /* The data-file line column. */
    if (giFileLineCount == giLastOutputFileLine) {
        // A further row of the same data line gets blanks of the same width, so the line number is
        // shown once and the columns stay aligned.
        NUV_STR_format(gszMsg, "%*s", w[5] > 0 ? w[5] : 0, "");
    } else {
        NUV_STR_format(gszMsg, "(%0*d)", col_width_digits(w[5]), giFileLineCount);
        if (giOutputIndentReset) {
            *gpiOutputIndent = 0;
            NUV_TRACE("Output Line Indent RESET!\n");
        }
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_LINE, gszMsg, NUV_UPL_STORE_NEW);

    NUV_TRACE("gpiLineErrorCount = [%d]\n", *gpiLineErrorCount);
    NUV_TRACE("giWarningCount      = [%d]\n", giWarningCount);
    NUV_TRACE("gpiLineWarningCount = [%d]\n", *gpiLineWarningCount);

    // The notes name the latest error number, which ties the row to the numbered messages below
    // it. ADD is used so that the text follows the notes without a comma.
    if (*gpiLineErrorCount != 0) {
        NUV_STR_format(gszMsg, " (Errno %d)", giErrorCount);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_ADD);
    }
    if (*gpiLineWarningCount != 0) {
        NUV_STR_format(gszMsg, " (Warning %d)", giWarningCount);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_ADD);
    }

    int iIndent = *gpiOutputIndent;
    // Noted after the reset above, so it is the indent the line's first row is really shown with.
    if (giFileLineCount != giLastOutputFileLine && giLineFirstIndent < 0) giLineFirstIndent = iIndent;
    // Two blanks for each level go in front of the type and the name: indent 2 puts four before
    // both. The precision limits the single blank argument, and the width pads it to n.
    if (iIndent != 0) {
        NUV_TRACE("Indenting by %d...\n", iIndent);
        int n = 2 * iIndent;
        if (n < 0) n = 0;
        for (int c = 0; c <= 1; c++) {
            // Composed in gszMsg first, because v[c] is both a source here and the target of the
            // store.
            NUV_STR_format(gszMsg, "%*.*s%s", n, n, " ", v[c]);
            NUV_UPL_store_column_value(c, gszMsg, NUV_UPL_STORE_NEW);
        }
    }

    NUV_TRACE("POINTER VALS: name = [%s]\n", v[1]);
    NUV_TRACE("POINTER VALS: type = [%s]\n", v[0]);
    NUV_TRACE("POINTER VALS: status = [%s]\n", v[2]);
    NUV_TRACE("POINTER VALS: notes = [%s]\n", v[3]);

    NUV_STR_format(gszRowBuffer, "%s[%0*d] %-*s %-*s %-*s - %s", v[5], col_width_digits(w[4]), giOutputRowCount, w[0],
                   v[0], w[1], v[1], w[2], v[2], v[3]);

    if (giCSVOutput && fCSVFile != NULL) {
        char szRowNo[32];
        NUV_STR_format(szRowNo, "%0*d", col_width_digits(w[4]), giOutputRowCount);
        csv_write_field(fCSVFile, v[5]);
        fputc(',', fCSVFile);
        csv_write_field(fCSVFile, szRowNo);
        for (int c = 0; c <= 3; c++) {
            fputc(',', fCSVFile);
            csv_write_field(fCSVFile, v[c]);
        }
        fputc('\n', fCSVFile);
    }
    if (giDelimOutput && fDelimFile != NULL) {
        const char *s = delim_sep();
        fprintf(fDelimFile, "%s%s%0*d%s%s%s%s%s%s%s%s\n", v[5], s, col_width_digits(w[4]), giOutputRowCount, s, v[0], s,
                v[1], s, v[2], s, v[3]);
    }

    // Raised after the CSV and DELIM copies have used it, so the copies carry the same number as
    // the row on the screen.
    giOutputRowCount++;
    write_row_text(gszRowBuffer);

    // From now on further rows of this data line count as following rows: they get no line number
    // and no indent reset.
    giLastOutputFileLine = giFileLineCount;
    /* a row before any file line leaves no row behind: the next one starts with the header again */
    if (giLastOutputFileLine == 0) giHeaderWritten = giValidationHeaderWritten = 0;
    // Taken before the row is cleared, because the CSV lines of the messages repeat the name in
    // their own name column.
    NUV_STR_copy(gszLastOutputName, sizeof(gszLastOutputName), v[1]);

    NUV_UPL_clear_line();
    NUV_UPL_write_line_errors();
}

// Writes the stored messages of the current output line and frees their slots. NUV_UPL_write_line
// calls it after a row; called by itself it brings out the messages of a line that has none. The
// messages go to the log and the copies, not to the screen.
void NUV_UPL_write_line_errors(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_write_line_errors");

    int iErrors = *gpiLineErrorCount;
    if (iErrors > NUV_UPL_MAX_LINE_MSGS) iErrors = NUV_UPL_MAX_LINE_MSGS;
    /* the messages of a data line stand under the column header, as its row would */
    if ((iErrors > 0 || *gpiLineWarningCount > 0) && giDataLineCount > 0) write_header_block(0);
    NUV_TRACE("There are [%d] errors...\n", iErrors);
    if (iErrors > 0 && fLogFile != NULL) fputs(gpszErrorLineRule, fLogFile);
    for (int i = 0; i < iErrors; i++) {
        NUV_TRACE("[ERR] %s\n", gpaszErrorMessages[i]);
        if (fLogFile != NULL) fprintf(fLogFile, "\t%s\n", gpaszErrorMessages[i]);
        if (validation_on()) fprintf(fValidationFile, "\t%s\n", gpaszErrorMessages[i]);
        // Three empty columns put the name in the fourth, and three more commas put the error
        // number in the seventh, the "Error ID" of the header. The stored text has its own commas
        // and quotes and is written as it is. An empty one, as in a slot with the limit text,
        // gives no CSV line.
        if (giCSVOutput && fCSVFile != NULL && gpaszErrorMessagesCSV[i][0] != '\0') {
            fputs(",,,", fCSVFile);
            csv_write_field(fCSVFile, gszLastOutputName);
            fprintf(fCSVFile, ",,,%s\n", gpaszErrorMessagesCSV[i]);
        }
        // Six separators leave the six row columns empty and put the message in a seventh.
        if (giDelimOutput && fDelimFile != NULL) {
            const char *s = delim_sep();
            fprintf(fDelimFile, "%s%s%s%s%s%s%s\n", s, s, s, s, s, s, gpaszErrorMessages[i]);
        }
    }
    if (iErrors > 0) {
        if (fLogFile != NULL) fprintf(fLogFile, "%s\n", gpszErrorLineRule);
        if (validation_on()) {
            fprintf(fValidationFile, "----------------------------------------------------------------------\n");
        }
    }
    *gpiLineErrorCount = 0;

    // Warnings go to the log and the trace alone; the CSV, DELIM and validation copies get none of
    // them here.
    int iWarnings = *gpiLineWarningCount;
    if (iWarnings > NUV_UPL_MAX_LINE_MSGS) iWarnings = NUV_UPL_MAX_LINE_MSGS;
    NUV_TRACE("There are [%d] warnings...\n", iWarnings);
    if (iWarnings > 0 && fLogFile != NULL) fputs(gpszErrorLineRule, fLogFile);
    for (int i = 0; i < iWarnings; i++) {
        NUV_TRACE("[WARN] %s\n", gpaszWarningMessages[i]);
        if (fLogFile != NULL) fprintf(fLogFile, "\t%s\n", gpaszWarningMessages[i]);
    }
    if (iWarnings > 0 && fLogFile != NULL) fprintf(fLogFile, "%s\n", gpszErrorLineRule);
    *gpiLineWarningCount = 0;
}

/* ------------------------------------------------------------------------
 * Error and warning store
 * ------------------------------------------------------------------------ */

int (*gpfnRepeatEarlierLines)(void) = NULL;

/* Set while an error the line keeps its work with is stored (NUV_UPL_store_error_kept). */
static int s_iKeepLine = 0;
/* giLineRepeated when only such errors copied the line: a later error still fails the line. */
#define REPEATED_KEPT 2

/* The first error of a data line copies the line to the repeat file, after the earlier lines of
 * its group that fail with it, so that the file keeps the data file's order. A line that goes there
 * is refused: whatever made it fail, it is undone at its end (NUV_UPL_line_refused), so that the
 * repeat file, corrected, finds the site as the line found it. An error the line keeps its work
 * with copies it all the same, as the mode does, and leaves it standing. */
void NUV_UPL_repeat_line(const char *pszWho)
{
    // Reported for each error, also when the line has been copied already, so that the line's
    // state knows of it before the early return below.
    NUV_UPL_line_error_stored();
    if (giLineRepeated) {
        // The line was copied for an error it keeps its work with, and now a real one follows. It
        // is not copied a second time, but it fails from here on.
        if (giLineRepeated == REPEATED_KEPT && !s_iKeepLine) {
            giLineRepeated = 1;
            NUV_UPL_line_failed();
        }
        return;
    }
    if (giRepFile && fRepFile != NULL) {
        if (gpfnRepeatEarlierLines != NULL) {
            int (*pfnEarlier)(void) = gpfnRepeatEarlierLines;
            // Cleared before the call, so the earlier lines are dealt with once, and an error
            // stored while they are does not start it again.
            gpfnRepeatEarlierLines = NULL;
            if (pfnEarlier() != 0) {
                NUV_TRACE("%s: Line kept back from the repeat file\n", pszWho);
                // The line is flagged as if it had been written, so that a later error of the same
                // line does not put it in the repeat file after all.
                giLineRepeated = 1;
                NUV_UPL_line_failed();
                return;
            }
        }
        // Written after the earlier lines of the group, which keeps the order of the data file.
        fprintf(fRepFile, "%s\n", gszInputLine);
        NUV_TRACE("%s: Line written to repeat file\n", pszWho);
        giRepLineCount++;
        giLineRepeated = s_iKeepLine ? REPEATED_KEPT : 1;
    }
    // Without a repeat file giLineRepeated is not set here, so each error that refuses the line
    // comes through to this call.
    if (!s_iKeepLine) NUV_UPL_line_failed();
}

// Stores an error that leaves the line standing. The former flag is put back and not simply
// cleared, so a call made from within another kept error does not end the outer one.
void NUV_UPL_store_error_kept(const char *pszText)
{
    const int iKeep = s_iKeepLine;
    s_iKeepLine = 1;
    NUV_UPL_store_error(pszText);
    s_iKeepLine = iKeep;
}

// Uses a buffer of its own, unlike NUV_UPL_store_error_fmt, and so leaves gszMsg as it is.
void NUV_UPL_store_error_kept_fmt(const char *pszFormat, ...)
{
    char szText[NUV_UPL_LINE_MSG_SIZE];
    va_list ap;
    va_start(ap, pszFormat);
    NUV_STR_vformat(szText, sizeof(szText), pszFormat, ap);
    va_end(ap);
    NUV_UPL_store_error_kept(szText);
}

void NUV_UPL_store_hdk_errors_kept(int iCode, const char *pszText, const char *pszFile, int iLine)
{
    const int iKeep = s_iKeepLine;
    s_iKeepLine = 1;
    NUV_UPL_store_hdk_errors(iCode, pszText, pszFile, iLine);
    s_iKeepLine = iKeep;
}

void NUV_UPL_store_error(const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_UPL_store_error");
    static char szCsvText[NUV_UPL_LINE_MSG_SIZE];

    // A quiet error is neither counted nor copied to the repeat file, so a trial lookup cannot
    // make the line fail.
    if (s_iQuiet) return;
    if (pszText == NULL) pszText = "";
    // Comes before the message is composed, because it may raise giRepLineCount. In "ERROR (7):
    // [12, 3] text" the 12 is the data-file line and the 3 the count of lines in the repeat file,
    // which includes this one if it was copied.
    NUV_UPL_repeat_line("NUV_UPL_store_error");
    giErrorCount++;

    int iSlot = *gpiLineErrorCount;
    // The error is counted and has reached the repeat file, but its text goes to the trace alone.
    // The last slot gives up its message for the limit text.
    if (iSlot >= NUV_UPL_MAX_LINE_MSGS) {
        NUV_TRACE("NUV_UPL_store_error: MAX ERROR LINES Reached!\n");
        NUV_STR_format(gpaszErrorMessages[NUV_UPL_MAX_LINE_MSGS - 1], NUV_UPL_LINE_MSG_SIZE, NUV_UPL_MAX_ERRORS_TEXT,
                       NUV_UPL_MAX_LINE_MSGS);
        gpaszErrorMessagesCSV[NUV_UPL_MAX_LINE_MSGS - 1][0] = '\0';
        NUV_TRACE("NUV_UPL_store_error: ERROR (%d): [%d, %d] %s\n", giErrorCount, giFileLineCount, giRepLineCount,
                  pszText);
        return;
    }

    NUV_TRACE("NUV_UPL_store_error: ERROR (%d): [%d, %d] %s\n", giErrorCount, giFileLineCount, giRepLineCount, pszText);
    NUV_STR_format(gpaszErrorMessages[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR (%d): [%d, %d] %s", giErrorCount,
                   giFileLineCount, giRepLineCount, pszText);
    // The columns from "Error ID" on: the number, an empty HDK column, the two line numbers and
    // the quoted message. Quotes in the text are doubled first, as they would end the field early.
    if (giCSVOutput) {
        csv_escape(szCsvText, sizeof(szCsvText), pszText);
        NUV_STR_format(gpaszErrorMessagesCSV[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR %d,,\"%d;%d\",\"%s\"", giErrorCount,
                       giFileLineCount, giRepLineCount, szCsvText);
        NUV_TRACE("NUV_UPL_store_error: gpaszErrorMessagesCSV[%d] = [%s]\n", iSlot, gpaszErrorMessagesCSV[iSlot]);
    } else {
        gpaszErrorMessagesCSV[iSlot][0] = '\0';
    }
    report_collect_message(0, giErrorCount, gpaszErrorMessages[iSlot], gpaszErrorMessagesCSV[iSlot]);
    (*gpiLineErrorCount)++;
}

// Composes in gszMsg, which NUV_UPL_store_error reads again after the repeat-file step. Functions
// called on that way, such as the one behind gpfnRepeatEarlierLines, therefore must not change
// gszMsg.
void NUV_UPL_store_error_fmt(const char *pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    NUV_STR_vformat(gszMsg, sizeof(gszMsg), pszFormat, ap);
    va_end(ap);
    NUV_UPL_store_error(gszMsg);
}

void NUV_UPL_store_hdk_errors_fmt(int iCode, const char *pszFile, int iLine, const char *pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    NUV_STR_vformat(gszMsg, sizeof(gszMsg), pszFormat, ap);
    va_end(ap);
    NUV_UPL_store_hdk_errors(iCode, gszMsg, pszFile, iLine);
}

// Stores one failed HDK call as several messages under a single error number: first the caller's
// text with its place in the code, then the entries of the HDK error stack. The stack is cleared
// on each way out, so the next failure does not report these entries again.
void NUV_UPL_store_hdk_errors(int iCode, const char *pszText, const char *pszFile, int iLine)
{
    NUV_TRACE_SCOPE("NUV_UPL_store_hdk_errors");
    static char szCsvText[NUV_UPL_LINE_MSG_SIZE];

    // The stack is cleared in quiet mode too, or its entries would be reported with a later error
    // that has nothing to do with them.
    if (s_iQuiet) {
        FAULT_clear_errors();
        return;
    }
    if (pszText == NULL) pszText = "";
    if (pszFile == NULL) pszFile = "";
    NUV_TRACE("NUV_UPL_store_hdk_errors(%d, %s)\n", iCode, pszText);
    NUV_UPL_repeat_line("NUV_UPL_store_hdk_errors");
    // Raised once for the whole failure. report_store_collected relies on the shared number when
    // it numbers the messages anew.
    giErrorCount++;
    NUV_TRACE("NUV_UPL_store_hdk_errors: gpiLineErrorCount = [%d]\n", *gpiLineErrorCount);

    int iCount = 0;
    const int *piSeverities = NULL;
    const int *piCodes = NULL;
    const char **ppszTexts = NULL;

    if (*gpiLineErrorCount >= NUV_UPL_MAX_LINE_MSGS) {
        NUV_TRACE("NUV_UPL_store_hdk_errors: MAX ERROR LINES Reached!  Debugging errors only...\n");
        NUV_STR_format(gpaszErrorMessages[NUV_UPL_MAX_LINE_MSGS - 1], NUV_UPL_LINE_MSG_SIZE, NUV_UPL_MAX_ERRORS_TEXT,
                       NUV_UPL_MAX_LINE_MSGS);
        gpaszErrorMessagesCSV[NUV_UPL_MAX_LINE_MSGS - 1][0] = '\0';
        // With the slots full the entries are still read, so that the trace shows what the report
        // has no room for.
        FAULT_ask_errors(&iCount, &piSeverities, &piCodes, &ppszTexts);
        NUV_TRACE("NUV_UPL_store_hdk_errors: There are [%d] errors on the stack\n", iCount);
        for (int i = iCount - 1; i >= 0; i--) {
            NUV_TRACE("NUV_UPL_store_hdk_errors: ERROR (%d)[HDK(%d) %d]: %s\n", giErrorCount, i + 1, piCodes[i],
                      ppszTexts[i]);
        }
        FAULT_clear_errors();
        return;
    }

    /* The call's own text. */
    int iSlot = *gpiLineErrorCount;
    NUV_STR_format(gpaszErrorMessages[iSlot], NUV_UPL_LINE_MSG_SIZE,
                   "ERROR (%d)[HDK %d]: [%d, %d] %s line [%d], file [%s]", giErrorCount, iCode, giFileLineCount,
                   giRepLineCount, pszText, iLine, pszFile);
    gpaszErrorMessagesCSV[iSlot][0] = '\0';
    // This is the form that also fills the last two CSV columns, the code line and the code file.
    if (giCSVOutput) {
        csv_escape(szCsvText, sizeof(szCsvText), pszText);
        NUV_STR_format(gpaszErrorMessagesCSV[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR %d,HDK %d,\"%d;%d\",\"%s\",%d,%s",
                       giErrorCount, iCode, giFileLineCount, giRepLineCount, szCsvText, iLine, pszFile);
        NUV_TRACE("NUV_UPL_store_hdk_errors: gpaszErrorMessagesCSV[%d] = [%s]\n", iSlot, gpaszErrorMessagesCSV[iSlot]);
    }
    report_collect_message(0, giErrorCount, gpaszErrorMessages[iSlot], gpaszErrorMessagesCSV[iSlot]);
    (*gpiLineErrorCount)++;
    NUV_TRACE("NUV_UPL_store_hdk_errors: [MSG][%d]%s\n", *gpiLineErrorCount, gpaszErrorMessages[iSlot]);

    FAULT_ask_errors(&iCount, &piSeverities, &piCodes, &ppszTexts);
    NUV_TRACE("NUV_UPL_store_hdk_errors: There are [%d] errors on the stack\n", iCount);

    if (iCount > 0) {
        // Goes from the highest entry down to the first and shows the position counted from 1. Two
        // entries under error 7 give "ERROR (7)[HDK(2) ...]" and then "ERROR (7)[HDK(1) ...]",
        // three messages together with the call's own text.
        for (int i = iCount - 1; i >= 0; i--) {
            int iPos = i + 1;
            const char *pszEntry = (ppszTexts != NULL && ppszTexts[i] != NULL) ? ppszTexts[i] : "";
            int iEntryCode = piCodes != NULL ? piCodes[i] : 0;
            NUV_TRACE("NUV_UPL_store_hdk_errors: ERROR (%d)[HDK(%d) %d]: %s\n", giErrorCount, iPos, iEntryCode,
                      pszEntry);
            // The slots can run out in the middle of the stack. The remaining entries then go to
            // the trace, while the messages stored before stay as they are.
            if (*gpiLineErrorCount >= NUV_UPL_MAX_LINE_MSGS) {
                NUV_TRACE("NUV_UPL_store_hdk_errors: MAX ERROR LINES Reached!  Debugging further errors only...\n");
                continue;
            }
            iSlot = *gpiLineErrorCount;
            NUV_STR_format(gpaszErrorMessages[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR (%d)[HDK(%d) %d]: %s", giErrorCount,
                           iPos, iEntryCode, pszEntry);
            gpaszErrorMessagesCSV[iSlot][0] = '\0';
            if (giCSVOutput) {
                csv_escape(szCsvText, sizeof(szCsvText), pszEntry);
                NUV_STR_format(gpaszErrorMessagesCSV[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR %d,HDK(%d); %d,,\"%s\"",
                               giErrorCount, iPos, iEntryCode, szCsvText);
            }
            report_collect_message(0, giErrorCount, gpaszErrorMessages[iSlot], gpaszErrorMessagesCSV[iSlot]);
            (*gpiLineErrorCount)++;
        }
    } else {
        // With an empty stack the text is looked up from the return code and shown as if it were
        // the first entry, so the report still says what the code means.
        char *pszCodeText = NULL;
        FAULT_get_error_string(NULL, iCode, &pszCodeText);
        const char *pszShown = pszCodeText != NULL ? pszCodeText : "";
        NUV_TRACE("NUV_UPL_store_hdk_errors: ERROR (%d)[HDK(1) %d]: %s\n", giErrorCount, iCode, pszShown);
        // Tested again because the call's own text may have taken the last free slot.
        if (*gpiLineErrorCount < NUV_UPL_MAX_LINE_MSGS) {
            iSlot = *gpiLineErrorCount;
            NUV_STR_format(gpaszErrorMessages[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR (%d)[HDK(1) %d]: %s\n",
                           giErrorCount, iCode, pszShown);
            gpaszErrorMessagesCSV[iSlot][0] = '\0';
            if (giCSVOutput) {
                csv_escape(szCsvText, sizeof(szCsvText), pszShown);
                NUV_STR_format(gpaszErrorMessagesCSV[iSlot], NUV_UPL_LINE_MSG_SIZE, "ERROR %d,HDK(1); %d],,\"%s\"\n",
                               giErrorCount, iCode, szCsvText);
            }
            report_collect_message(0, giErrorCount, gpaszErrorMessages[iSlot], gpaszErrorMessagesCSV[iSlot]);
            (*gpiLineErrorCount)++;
        }
        NUV_HEAP_free(pszCodeText);
    }
    FAULT_clear_errors();
}

// A warning does not go through NUV_UPL_repeat_line, so the line is neither copied to the repeat
// file nor failed by it.
void NUV_UPL_store_warning(const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_UPL_store_warning");

    if (s_iQuiet) return;
    if (pszText == NULL) pszText = "";
    giWarningCount++;
    NUV_TRACE("NUV_UPL_store_warning: WARNING (%d): [%d] %s\n", giWarningCount, giFileLineCount, pszText);

    int iSlot = *gpiLineWarningCount;
    if (iSlot >= NUV_UPL_MAX_LINE_MSGS) {
        /* The row is full: like the error table, the last text says so. */
        NUV_STR_format(gpaszWarningMessages[NUV_UPL_MAX_LINE_MSGS - 1], NUV_UPL_LINE_MSG_SIZE,
                       NUV_UPL_MAX_WARNINGS_TEXT, NUV_UPL_MAX_LINE_MSGS);
        NUV_STR_copy(gpaszWarningMessagesCSV[NUV_UPL_MAX_LINE_MSGS - 1], NUV_UPL_LINE_MSG_SIZE,
                     gpaszWarningMessages[NUV_UPL_MAX_LINE_MSGS - 1]);
        return;
    }
    NUV_STR_format(gpaszWarningMessages[iSlot], NUV_UPL_LINE_MSG_SIZE, "WARNING (%d): [%d] %s", giWarningCount,
                   giFileLineCount, pszText);
    NUV_TRACE("NUV_UPL_store_warning: gpaszWarningMessages[%d] = [%s]\n", iSlot, gpaszWarningMessages[iSlot]);
    if (giCSVOutput) {
        NUV_STR_copy(gpaszWarningMessagesCSV[iSlot], NUV_UPL_LINE_MSG_SIZE, gpaszWarningMessages[iSlot]);
        NUV_TRACE("NUV_UPL_store_warning: gpaszWarningMessagesCSV[%d] = [%s]\n", iSlot, gpaszWarningMessagesCSV[iSlot]);
    }
    // Without CSV output the CSV slot is not written and may hold an older text, so an empty one
    // is kept in its place.
    report_collect_message(1, giWarningCount, gpaszWarningMessages[iSlot], giCSVOutput ? gpaszWarningMessagesCSV[iSlot] : "");
    (*gpiLineWarningCount)++;
}

// Does nothing for code 0, so a caller can pass each return code through it. Any other code leads
// to logout_and_exit.
void handle_error(int iCode, const char *pszAttrName, const char *pszClassName)
{
    NUV_TRACE_SCOPE("handle_error");

    if (iCode == 0) return;
    // This code gets a message of its own, which names the attribute and the class, as the cause
    // lies in the header of the data file. Other codes are stored with the HDK error stack.
    if (iCode == 515156) {
        NUV_STR_format(gszMsg, "** ERROR: Attribute '%s' in the header not found for class '%s' - exiting **\n\n",
                       pszAttrName != NULL ? pszAttrName : "NULL", pszClassName != NULL ? pszClassName : "NULL");
        write_msg();
    } else {
        NUV_UPL_store_hdk_errors(iCode, "Attr Error", __FILE__, __LINE__);
    }
    logout_and_exit();
}

/* ------------------------------------------------------------------------
 * Validation field report
 * ------------------------------------------------------------------------ */
static void free_split_texts(char **ppsz, int iCount)
{
    // The split gives out the texts and the array that holds them as separate memory, so both have
    // to be freed.
    for (int i = 0; i < iCount; i++) NUV_HEAP_free(ppsz[i]);
    NUV_HEAP_free(ppsz);
}

void NUV_UPL_write_validation_report(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_write_validation_report");

    if (fValidationFile == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_write_validation_report( No report file )");
        return;
    }
    FILE *f = fValidationFile;
    static const char *pszDashes = "----------------------------------------------------------------------";

    int iFieldCount = 0;
    char **ppszFields = NULL;
    int iValueCount = 0;
    char **ppszValues = NULL;
    // Header and data line are split at the same separator and matched by position. Both results
    // belong to this function and are freed at its end.
    NUV_split_string(gszValidationHeader, gszFieldSeparator, &iFieldCount, &ppszFields);
    NUV_split_string(gszInputLine, gszFieldSeparator, &iValueCount, &ppszValues);

    // The header line stands once in the report, before the first data line.
    if (giDataLineCount == 1) {
        fprintf(f, "HEADER LINE\n%s\n\n", gszValidationHeader);
    }
    fprintf(f, "%s\n", pszDashes);
    fprintf(f, "DATA LINE %d\n%s\n\n", giDataLineCount, gszInputLine);
    fprintf(f, "FIELD VALUES\n\n");

    // A header of 5 fields and a line of 3 values shows fields 4 and 5 as NULL and counts 2
    // missing. The block below then lists the two again, where they are easier to find than among
    // the full list.
    int iMissing = 0;
    for (int i = 0; i < iFieldCount; i++) {
        if (i < iValueCount) {
            fprintf(f, "[%3d] %-30s : '%s'\n", i + 1, ppszFields[i], ppszValues[i]);
        } else {
            fprintf(f, "[%3d] %-30s : NULL\n", i + 1, ppszFields[i]);
            iMissing++;
        }
    }
    if (iMissing > 0) {
        fprintf(f, "\nFIELDS WITH NO VALUES (%d)...\n\n", iMissing);
        for (int i = iValueCount; i < iFieldCount; i++) {
            fprintf(f, "[%3d] %-30s : NULL\n", i + 1, ppszFields[i]);
        }
    }
    // The other way round, a line of 5 values for 3 fields lists values 4 and 5 with a blank name.
    // The loop above stops at the field count and would not show them.
    if (iValueCount > iFieldCount) {
        fprintf(f, "\nVALUES WITH NO FIELDS (%d)...\n\n", iValueCount - iFieldCount);
        for (int i = iFieldCount; i < iValueCount; i++) {
            fprintf(f, "[%3d] %-30s : '%s'\n", i + 1, " ", ppszValues[i]);
        }
    }
    fprintf(f, "\n%s\n", pszDashes);

    free_split_texts(ppszFields, iFieldCount);
    free_split_texts(ppszValues, iValueCount);
}
