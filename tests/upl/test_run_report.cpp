/* Report rows, the error and warning store and the repeat file. */
#include <gtest/gtest.h>

#include "test_run_support.h"

#include <hdk/hdk.h>

#include <string.h>

#include <string>
#include <vector>

#include "nuv_lib_strings.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"

namespace
{

// Exercises an upload run's report through its global state. Tests store texts in the columns of
// the current output row, collect errors and warnings beside it, and let a write call turn them
// into text in temporary files, which are read back and compared. The fixture resets the globals
// and opens the log before a test; other files are opened by the tests that need them and closed
// in TearDown. The line number, row count and error count are globals too, so tests set the line
// they need and read the counters at run time instead of assuming values.
class RunReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to run before the log is opened, because it sets fLogFile to nullptr and would lose
        // the handle of a file opened earlier.
        run_fresh_state();
        fLogFile = tmpfile();
        ASSERT_NE(fLogFile, nullptr);
    }
    void TearDown() override
    {
        if (fLogFile) fclose(fLogFile);
        fLogFile = nullptr;
        // Tests open these files themselves and leave them open. Clearing the pointers here
        // matters because the next run_fresh_state overwrites them without closing anything.
        for (FILE **pf : {&fRepFile, &fCSVFile, &fDelimFile, &fValidationFile}) {
            if (*pf) fclose(*pf);
            *pf = nullptr;
        }
        // The switches go off together with the handles, so no output stays enabled for a file
        // that is already closed.
        giCSVOutput = giDelimOutput = 0;
        giRepFile = 0;
    }
    // Can be called between writes: run_file_text reads up to end of file, after which C allows
    // writing to the same stream again, and new text lands at the end.
    std::string log() { return run_file_text(fLogFile); }
};

// One store step: the column first holds before, then text is stored with mode, and after is what
// the column must read.
struct StoreCase {
    const char *before;
    const char *text;
    int mode;
    const char *after;
};

TEST_F(RunReport, StoreModes)
{
    // APPEND puts ", " between the texts only when the column already has one, so "" and "b" give
    // "b" while "a" and "b" give "a, b". FROM_NULL stores only into an empty column. The unknown
    // mode 99 behaves like ADD.
    const StoreCase cases[] = {
        {"", "b", NUV_UPL_STORE_APPEND, "b"},     {"a", "b", NUV_UPL_STORE_APPEND, "a, b"},
        {"a", "b", NUV_UPL_STORE_ADD, "ab"},      {"a", "b", NUV_UPL_STORE_INSERT, "ba"},
        {"a", "b", NUV_UPL_STORE_FROM_NULL, "a"}, {"", "b", NUV_UPL_STORE_FROM_NULL, "b"},
        {"a", "b", NUV_UPL_STORE_NEW, "b"},       {"a", "b", 99, "ab"},
    };
    for (const StoreCase &c : cases) {
        // Storing with NEW replaces whatever the previous case left, so the cases need no clearing
        // between them.
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, c.before, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, c.text, c.mode);
        EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_STATUS], c.after)
            << c.before << " + " << c.text << " mode " << c.mode;
    }
}

TEST_F(RunReport, ColumnNeverOverflows)
{
    // The text has to be longer than NUV_UPL_COL_SIZE, otherwise the first store would not fill
    // the column.
    std::string sLong(3000, 'x');
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, sLong.c_str(), NUV_UPL_STORE_NEW);
    EXPECT_EQ(strlen(gpaszOutputValues[NUV_UPL_COL_NOTES]), (size_t)NUV_UPL_COL_SIZE - 1);
    // The column is already full here, so neither joining behind nor putting in front may make it
    // longer. The separate copy of the last stored value keeps the same limit.
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, sLong.c_str(), NUV_UPL_STORE_APPEND);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, sLong.c_str(), NUV_UPL_STORE_INSERT);
    EXPECT_EQ(strlen(gpaszOutputValues[NUV_UPL_COL_NOTES]), (size_t)NUV_UPL_COL_SIZE - 1);
    EXPECT_EQ(strlen(gszLastStoredValue), (size_t)NUV_UPL_COL_SIZE - 1);
}

TEST_F(RunReport, StoreDisabledKeepsColumns)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "kept", NUV_UPL_STORE_NEW);
    giStoreValueDisabled = 1;
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "lost", NUV_UPL_STORE_NEW);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_NAME], "kept");
    // The switch protects the columns only; the last stored value still follows the call.
    EXPECT_STREQ(gszLastStoredValue, "lost");
    giStoreValueDisabled = 0;
}

TEST_F(RunReport, HeaderBlockAndRowFormat)
{
    run_reset_header();
    giFileLineCount = 12;
    // Read after run_reset_header, because that helper writes a row of its own and may move the
    // counter.
    int iRow = giOutputRowCount;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "P-100", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "ITEM FOUND", NUV_UPL_STORE_NEW);
    NUV_UPL_write_line();

    char szRow[256];
    // The row carries the count as it was before the write, and the counter moves on afterwards.
    // "(0012)" takes the six places under "Line  ", and the bracketed count stands under "Action".
    snprintf(szRow, sizeof(szRow), "(0012)[%04d] %-25s %-25s %-25s - \n", iRow, "Item", "P-100", "ITEM FOUND");
    std::string sExpected =
        "Line  Action Obj Type                  Obj Name                  Status                    - Notes\n" +
        std::string(99, '=') + "\n" + szRow;
    EXPECT_EQ(log(), sExpected);
    EXPECT_EQ(giOutputRowCount, iRow + 1);
    EXPECT_STREQ(gszLastOutputName, "P-100");
    // Writing empties the columns, so a text not stored again does not show up in the next row.
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_STATUS], "");
}

TEST_F(RunReport, SecondRowOfALineKeepsIndentAndBlanksLineNumber)
{
    giFileLineCount = 7;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    *gpiOutputIndent = 2;
    NUV_UPL_write_line();
    // giFileLineCount is still 7, and that is what makes this the second row of the same line.
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Rev", NUV_UPL_STORE_NEW);
    *gpiOutputIndent = 1;
    NUV_UPL_write_line();
    std::string s = log();
    /* The first row of line 7 is never indented; the second has six blanks
       for its line number and keeps its indent of one step. */
    EXPECT_NE(s.find("(0007)["), std::string::npos);
    // A single blank after the bracket shows that the indent of 2 was ignored for the first row.
    EXPECT_NE(s.find("] Item "), std::string::npos);
    EXPECT_NE(s.find("      ["), std::string::npos);
    // Three blanks: the fixed one after the bracket and two for the one indent step.
    EXPECT_NE(s.find("]   Rev "), std::string::npos);
}

TEST_F(RunReport, BlankRowIsNotWrittenAndKeepsItsErrors)
{
    giFileLineCount = 3;
    int iRow = giOutputRowCount;
    NUV_UPL_store_error("kept for later");
    NUV_UPL_write_line();
    EXPECT_EQ(giOutputRowCount, iRow);
    // Only columns make a row worth writing. The error is neither printed nor dropped; it stays
    // counted for a later row.
    EXPECT_EQ(*gpiLineErrorCount, 1);
    EXPECT_EQ(log(), "");
}

TEST_F(RunReport, WriteDisabledWritesNothing)
{
    giFileLineCount = 3;
    int iRow = giOutputRowCount;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_warning("w");
    giWriteLineDisabled = 1;
    NUV_UPL_write_line();
    giWriteLineDisabled = 0;
    EXPECT_EQ(giOutputRowCount, iRow);
    // A disabled write is not a discarded row: the warning and the column text are both still
    // there afterwards.
    EXPECT_EQ(*gpiLineWarningCount, 1);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_TYPE], "Item");
    EXPECT_EQ(log(), "");
}

TEST_F(RunReport, ErrorsFollowTheRowWithTheirNumbers)
{
    giFileLineCount = 4;
    // The expected numbers are counted from this value, so the test does not depend on where the
    // error counter starts.
    int iErrors = giErrorCount;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("first");
    NUV_UPL_store_error("second");
    NUV_UPL_store_warning("careful");
    NUV_UPL_write_line();
    std::string s = log();
    char szNote[64];
    // The note on the row names the last error number, here iErrors + 2, although two errors
    // belong to the row.
    snprintf(szNote, sizeof(szNote), " (Errno %d) (Warning %d)\n", iErrors + 2, giWarningCount);
    EXPECT_NE(s.find(szNote), std::string::npos) << s;
    char szErr[128];
    snprintf(szErr, sizeof(szErr), "\tERROR (%d): [4, 1] first\n\tERROR (%d): [4, 1] second\n", iErrors + 1,
             iErrors + 2);
    EXPECT_NE(s.find(szErr), std::string::npos) << s;
    EXPECT_NE(s.find("): [4] careful"), std::string::npos);
    EXPECT_EQ(*gpiLineErrorCount, 0);
    EXPECT_EQ(*gpiLineWarningCount, 0);
}

TEST_F(RunReport, FirstErrorCopiesTheLineOnceToTheRepeatFile)
{
    fRepFile = tmpfile();
    giRepFile = 1;
    // The count starts at 1. The first error copies the input line and raises it to 2 before its
    // own text is built, so both messages read [9, 2].
    giRepLineCount = 1;
    giLineRepeated = 0;
    giFileLineCount = 9;
    snprintf(gszInputLine, sizeof(gszInputLine), "%s", "P-1~bad");
    NUV_UPL_store_error("one");
    NUV_UPL_store_error("two");
    EXPECT_EQ(giRepLineCount, 2);
    EXPECT_EQ(run_file_text(fRepFile), "P-1~bad\n");
    EXPECT_NE(strstr(gpaszErrorMessages[0], "[9, 2] one"), nullptr);
    EXPECT_NE(strstr(gpaszErrorMessages[1], "[9, 2] two"), nullptr);

    /* A warning alone never copies a line. */
    giLineRepeated = 0;
    // With the repeated flag cleared just before, a copy would be possible again, so the unchanged
    // count is due to the message being a warning.
    NUV_UPL_store_warning("only a warning");
    EXPECT_EQ(giRepLineCount, 2);
}

TEST_F(RunReport, ToolkitErrorStoresTheStackNewestFirst)
{
    giFileLineCount = 11;
    FAULT_clear_errors();
    FAULT_store_error_s1(3, 9010, "first");
    FAULT_store_error_s1(3, 9010, "second");
    FAULT_store_error_s1(3, 9010, "third");
    // All four messages share this one number: the call raises the error counter by one, however
    // many stack entries it stores.
    int iNumber = giErrorCount + 1;
    NUV_UPL_store_hdk_errors(9010, "Create failed", "upload.cpp", 42);
    // One message for the call itself and one for each of the three stack entries.
    ASSERT_EQ(*gpiLineErrorCount, 4);
    EXPECT_EQ(giErrorCount, iNumber);
    char szOwn[256];
    snprintf(szOwn, sizeof(szOwn), "ERROR (%d)[HDK 9010]: [11, 1] Create failed line [42], file [upload.cpp]", iNumber);
    EXPECT_STREQ(gpaszErrorMessages[0], szOwn);
    const char *apszOrder[] = {"third", "second", "first"};
    for (int i = 0; i < 3; i++) {
        char szPrefix[64];
        // The number after HDK is the entry's place in the stack, counted from the oldest. Newest
        // first therefore gives 3, 2, 1, with "third" at HDK(3).
        snprintf(szPrefix, sizeof(szPrefix), "ERROR (%d)[HDK(%d) 9010]: ", iNumber, 3 - i);
        EXPECT_EQ(strncmp(gpaszErrorMessages[i + 1], szPrefix, strlen(szPrefix)), 0) << gpaszErrorMessages[i + 1];
        EXPECT_NE(strstr(gpaszErrorMessages[i + 1], apszOrder[i]), nullptr) << gpaszErrorMessages[i + 1];
    }
    // Starts at -1 so that the 0 checked below must come from the call. It shows that storing the
    // errors also emptied the toolkit's stack.
    int iCount = -1;
    const int *piSev = nullptr;
    const int *piCodes = nullptr;
    const char **ppszTexts = nullptr;
    FAULT_ask_errors(&iCount, &piSev, &piCodes, &ppszTexts);
    EXPECT_EQ(iCount, 0);
}

TEST_F(RunReport, ToolkitErrorWithAnEmptyStackStoresTheCodeText)
{
    FAULT_clear_errors();
    NUV_UPL_store_hdk_errors(7007, "Lock failed", "upload.cpp", 7);
    // Even with no stack entry a second message is stored, numbered HDK(1), with a text for the
    // code.
    ASSERT_EQ(*gpiLineErrorCount, 2);
    char szPrefix[64];
    snprintf(szPrefix, sizeof(szPrefix), "ERROR (%d)[HDK(1) 7007]: ", giErrorCount);
    EXPECT_EQ(strncmp(gpaszErrorMessages[1], szPrefix, strlen(szPrefix)), 0) << gpaszErrorMessages[1];
    size_t iLen = strlen(gpaszErrorMessages[1]);
    // More than one character must follow the prefix, so a lone newline would not pass as a text.
    EXPECT_GT(iLen, strlen(szPrefix) + 1);
    EXPECT_EQ(gpaszErrorMessages[1][iLen - 1], '\n');
}

TEST_F(RunReport, FortyFirstErrorReplacesTheLastText)
{
    giFileLineCount = 5;
    // Five more than the 40 slots. From the 41st on, the count stays at 40 and the notice takes
    // slot 39, so the text of the 40th error is lost. Warnings follow the same rule in their own
    // array.
    for (int i = 0; i < 45; i++) NUV_UPL_store_error("e");
    EXPECT_EQ(*gpiLineErrorCount, NUV_UPL_MAX_LINE_MSGS);
    EXPECT_STREQ(gpaszErrorMessages[NUV_UPL_MAX_LINE_MSGS - 1], "MAX ERRORS [40] per output line reached!");
    for (int i = 0; i < 45; i++) NUV_UPL_store_warning("w");
    EXPECT_EQ(*gpiLineWarningCount, NUV_UPL_MAX_LINE_MSGS);
    EXPECT_STREQ(gpaszWarningMessages[NUV_UPL_MAX_LINE_MSGS - 1], "MAX WARNINGS [40] per output line reached!");
}

TEST_F(RunReport, LongErrorTextIsCut)
{
    std::string sLong(2000, 'y');
    NUV_UPL_store_error(sLong.c_str());
    NUV_UPL_store_warning(sLong.c_str());
    // The limit covers the whole stored message, including the number and line prefix put before
    // the text.
    EXPECT_EQ(strlen(gpaszErrorMessages[0]), (size_t)NUV_UPL_LINE_MSG_SIZE - 1);
    EXPECT_EQ(strlen(gpaszWarningMessages[0]), (size_t)NUV_UPL_LINE_MSG_SIZE - 1);
}

TEST_F(RunReport, CsvCopyQuotesEveryField)
{
    // Comes before the CSV file is opened, because the helper hides only the log and its reset row
    // would otherwise reach the CSV file.
    run_reset_header();
    fCSVFile = tmpfile();
    giCSVOutput = 1;
    giFileLineCount = 2;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "12\" pipe, long", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("bad \"size\"");
    int iRow = giOutputRowCount;
    NUV_UPL_write_line();
    std::string s = run_file_text(fCSVFile);
    char szExpected[512];
    // A quote inside a field is doubled, so 12" becomes 12"". The error gets a line of its own
    // under the same header: three empty fields, the object name, two empty fields, then the error
    // number, an empty toolkit code, "2;1" for file line and repeat line, and the message.
    snprintf(szExpected, sizeof(szExpected),
             "\"Line\",\"Action\",\"Obj Type\",\"Obj Name\",\"Status\",\"Notes\",\"Error ID\",\"HDK ID;Error Code\","
             "\"Data Line;Rpt Line\",\"Message\",\"Code Line\",\"Code File\"\n"
             "\"(0002)\",\"%04d\",\"Item\",\"12\"\" pipe, long\",\"\",\" (Errno %d)\"\n"
             ",,,\"12\"\" pipe, long\",,,ERROR %d,,\"2;1\",\"bad \"\"size\"\"\"\n",
             iRow, giErrorCount, giErrorCount);
    EXPECT_EQ(s, szExpected);
}

TEST_F(RunReport, DelimCopyUsesTheSeparator)
{
    run_reset_header();
    fDelimFile = tmpfile();
    giDelimOutput = 1;
    char szSep[] = "|";
    char *pszSaved = gpszDelimFormatSep;
    // The global now points into a local array, so the saved pointer has to be put back before the
    // test returns.
    gpszDelimFormatSep = szSep;
    giFileLineCount = 2;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "A", NUV_UPL_STORE_NEW);
    int iRow = giOutputRowCount;
    NUV_UPL_write_line();
    gpszDelimFormatSep = pszSaved;
    char szExpected[256];
    // Fields are not quoted here. The two bars at the end of the row stand for the empty Status
    // and Notes columns.
    snprintf(szExpected, sizeof(szExpected), "Line|Action|Obj Type|Obj Name|Status|Notes\n(0002)|%04d|Item|A||\n",
             iRow);
    EXPECT_EQ(run_file_text(fDelimFile), szExpected);
}

TEST_F(RunReport, SavedRowComesBackAfterOtherRows)
{
    giFileLineCount = 8;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "ITEM FOUND", NUV_UPL_STORE_NEW);
    char **ppszSlot = nullptr;
    // With 1 the call moves the row into the slot and leaves the current columns empty; with 0 it
    // brings the row back.
    NUV_UPL_write_line_store(&ppszSlot, 1);
    ASSERT_NE(ppszSlot, nullptr);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_TYPE], "");
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "REV CREATED", NUV_UPL_STORE_NEW);
    NUV_UPL_write_line_store(&ppszSlot, 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_TYPE], "Item");
    // Restoring joins instead of replacing: the text stored meanwhile stays in front and the saved
    // text follows after ", ".
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_STATUS], "REV CREATED, ITEM FOUND");

    /* The module's own slot; a restore with nothing saved changes nothing. */
    NUV_UPL_write_line_store(nullptr, 1);
    NUV_UPL_write_line_store(nullptr, 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_TYPE], "Item");
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "x", NUV_UPL_STORE_NEW);
    // The restore before this one used up the saved row, so "Item" must not come back over or
    // behind "x".
    NUV_UPL_write_line_store(nullptr, 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_TYPE], "x");
}

TEST_F(RunReport, StoredOutputLinesAreWrittenInOrder)
{
    giFileLineCount = 6;
    NUV_UPL_set_output_line(0);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Parent", NUV_UPL_STORE_NEW);
    NUV_UPL_set_output_line(1);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Child", NUV_UPL_STORE_NEW);
    NUV_UPL_set_output_line(2);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_TYPE], "");
    NUV_UPL_write_stored_lines();
    NUV_UPL_set_output_line(0);
    std::string s = log();
    size_t iParent = s.find("Parent");
    size_t iChild = s.find("Child");
    ASSERT_NE(iParent, std::string::npos);
    ASSERT_NE(iChild, std::string::npos);
    EXPECT_LT(iParent, iChild);
}

TEST_F(RunReport, MessagePrintersWriteTheBuffer)
{
    // Both printers take gszMsg as it stands at the call, so each text has to be formatted right
    // before its printer; the second format overwrites the first.
    NUV_STR_format(gszMsg, "to log %d\n", 1);
    record_msg();
    NUV_STR_format(gszMsg, "to both %d\n", 2);
    write_msg();
    EXPECT_EQ(log(), "to log 1\nto both 2\n");
}

TEST_F(RunReport, ValidationReportPairsFieldsAndValues)
{
    fValidationFile = tmpfile();
    int iSavedValidation = giDataValidation;
    giDataValidation = 1;
    snprintf(gszFieldSeparator, sizeof(gszFieldSeparator), "~");
    snprintf(gszValidationHeader, sizeof(gszValidationHeader), "ItemID~Name~Description");
    // The value after the last separator is missing and reported as NULL, and listed again among
    // the fields with no values. An empty value between two separators, as in the next line, is
    // reported as '' and is not listed. The blank before Pump is kept.
    snprintf(gszInputLine, sizeof(gszInputLine), "P-1~ Pump~");
    giDataLineCount = 1;
    NUV_UPL_write_validation_report();
    snprintf(gszInputLine, sizeof(gszInputLine), "P-2~~D~extra1~extra2");
    giDataLineCount = 2;
    NUV_UPL_write_validation_report();
    giDataValidation = iSavedValidation;

    const std::string sDashes(70, '-');
    // The header block appears once, before the first data line. The second data line has five
    // values for three fields, so values 4 and 5 are listed without a field name.
    std::string sExpected = "HEADER LINE\nItemID~Name~Description\n\n" + sDashes +
                            "\nDATA LINE 1\nP-1~ Pump~\n\nFIELD VALUES\n\n"
                            "[  1] ItemID                         : 'P-1'\n"
                            "[  2] Name                           : ' Pump'\n"
                            "[  3] Description                    : NULL\n"
                            "\nFIELDS WITH NO VALUES (1)...\n\n"
                            "[  3] Description                    : NULL\n"
                            "\n" +
                            sDashes + "\n" + sDashes +
                            "\nDATA LINE 2\nP-2~~D~extra1~extra2\n\nFIELD VALUES\n\n"
                            "[  1] ItemID                         : 'P-2'\n"
                            "[  2] Name                           : ''\n"
                            "[  3] Description                    : 'D'\n"
                            "\nVALUES WITH NO FIELDS (2)...\n\n"
                            "[  4]                                : 'extra1'\n"
                            "[  5]                                : 'extra2'\n"
                            "\n" +
                            sDashes + "\n";
    EXPECT_EQ(run_file_text(fValidationFile), sExpected);
}

// The words of a row a refused line's failure keeps: all but those of changes, as the code that
// stored them said, in whatever mode they were stored; a word holding part of a change goes whole.
TEST_F(RunReport, RowWordsLeaveOutTheChangesStored)
{
    // One stored text. iChange selects the call that stores it: nonzero marks the text as a
    // change, zero leaves it a plain word.
    struct Part {
        const char *pszText;
        int iMode;
        int iChange;
    };
    // The parts are stored in order into one column, and pszExpected is what remains of that
    // column without its changes.
    struct Case {
        std::vector<Part> vParts;
        int iColumn;
        const char *pszExpected;
    };
    const int A = NUV_UPL_STORE_APPEND, D = NUV_UPL_STORE_ADD, N = NUV_UPL_STORE_NEW, I = NUV_UPL_STORE_INSERT;
    const int S = NUV_UPL_COL_STATUS;
    // INSERT adds no separator, so a text put in front brings its own. "SAME, " before "FOLDER
    // CREATED" gives "SAME, FOLDER CREATED"; once the change is left out, the separator behind
    // SAME has to go too.
    const Case aCases[] = {
        {{}, S, ""},
        {{{"ITEM CREATED", A, 1}}, S, ""},
        /* words of no change stay, whatever their ending; a change word goes, whatever its text */
        {{{"FOUND IDENTIFIER", A, 0}, {"UPDATED IDENTIFIER", A, 1}, {"Already Attached", A, 0}}, S,
         "FOUND IDENTIFIER, Already Attached"},
        {{{"IDENTIFIER REV NOT FOUND", A, 0}, {"REVISED", A, 1}, {"SUBST REV OK (C/B)", A, 1}}, S,
         "IDENTIFIER REV NOT FOUND"},
        {{{"CHILD REVISE OK", A, 1}, {"SUBST REV NOT FOUND", A, 0}}, S, "SUBST REV NOT FOUND"},
        /* a word finished by a change ("REV CREATE" + "D") goes; a plain word after it stays */
        {{{"ITEM FOUND", A, 0}, {"REV CREATE", A, 0}, {"D", D, 1}, {"X", A, 0}}, S, "ITEM FOUND, X"},
        /* a text stored new forgets the marks before it; a text put in front moves them */
        {{{"ITEM CREATED", A, 1}, {"NOT FOUND", N, 0}}, S, "NOT FOUND"},
        {{{"FOLDER CREATED", A, 1}, {"SAME, ", I, 0}}, S, "SAME"},
        {{{"-> Shelf", A, 1}, {"Attached", A, 1}, {"REV 'A', ", I, 0}}, NUV_UPL_COL_NOTES, "REV 'A'"},
    };
    for (const Case &c : aCases) {
        // Needed for each case, because APPEND would otherwise join onto the previous case's text.
        NUV_UPL_clear_line();
        std::string sParts;
        for (const Part &p : c.vParts) {
            if (p.iChange)
                NUV_UPL_store_change_value(c.iColumn, p.pszText, p.iMode);
            else
                NUV_UPL_store_column_value(c.iColumn, p.pszText, p.iMode);
            sParts += std::string(p.pszText) + (p.iChange ? "(change) " : " ");
        }
        char szWords[NUV_UPL_STEP_TEXT_SIZE];
        NUV_UPL_row_words(szWords, c.iColumn);
        EXPECT_STREQ(szWords, c.pszExpected) << sParts;
    }
    /* a long row is cut at the buffer, never overrun */
    NUV_UPL_clear_line();
    // Joined in full, the hundred words would make 1198 characters: 100 times 10, plus 99
    // separators of 2.
    for (int i = 0; i < 100; i++) NUV_UPL_store_column_value(S, "WORD FOUND", A);
    char szWords[NUV_UPL_STEP_TEXT_SIZE];
    NUV_UPL_row_words(szWords, S);
    EXPECT_LT(strlen(szWords), (size_t)NUV_UPL_STEP_TEXT_SIZE);
    // 22 characters are two words of 10 and the separator between them, so the cut must leave the
    // start of the row intact.
    EXPECT_EQ(strncmp(szWords, "WORD FOUND, WORD FOUND", 22), 0);
}

// A saved row comes back with its change marks: the item row's "ITEM CREATED", saved while the
// revision row is written, is still a change when a refusal reads the row.
TEST_F(RunReport, SavedRowKeepsItsChangeMarks)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "ITEM CREATED", NUV_UPL_STORE_APPEND);
    NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, "-> Shelf", NUV_UPL_STORE_APPEND);
    char **ppszSlot = nullptr;
    NUV_UPL_write_line_store(&ppszSlot, 1);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "REV FOUND", NUV_UPL_STORE_NEW);
    NUV_UPL_write_line_store(&ppszSlot, 0);
    // The restored text now starts 11 characters further on, behind "REV FOUND, ". The change
    // marks have to move with it, or the wrong words would be left out below.
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_STATUS], "REV FOUND, ITEM NOT FOUND, ITEM CREATED");
    char szWords[NUV_UPL_STEP_TEXT_SIZE];
    NUV_UPL_row_words(szWords, NUV_UPL_COL_STATUS);
    EXPECT_STREQ(szWords, "REV FOUND, ITEM NOT FOUND");
    // Notes held nothing but a change, so no word is left.
    NUV_UPL_row_words(szWords, NUV_UPL_COL_NOTES);
    EXPECT_STREQ(szWords, "");
}

} // namespace
