/*
 * test_fields_split.cpp
 *
 * Data lines: the split into field values, the newline token, bracketed values, values too long
 * for their buffer, the dispatch, the defaults header and defaults line, and the line classifier.
 */
#include "fields_test_support.h"

#include <string>

using SplitTest = FieldsTest;

// Field entries count from 1, so column p is compared with apszValues[p - 1]. The cases run back
// to back on one header, so a short line also shows that nothing is left over from a longer one:
// "A1|" must empty the third field that held "d".
TEST_F(SplitTest, ValuesAreTrimmedAndMissingOnesAreEmpty)
{
    ASSERT_EQ(header("!|ItemID|Name|Desc"), 0);
    struct {
        const char *pszLine;
        const char *apszValues[3];
    } aCases[] = {
        {"  A1 | a name with  blanks |  d  ", {"A1", "a name with  blanks", "d"}},
        {"A1|", {"A1", "", ""}},
        {"A1||D", {"A1", "", "D"}},
        {"A1|   |D|extra|more", {"A1", "", "D"}},
        {"A1", {"A1", "", ""}},
    };
    for (const auto &c : aCases) {
        data(c.pszLine);
        for (int p = 1; p <= 3; p++) EXPECT_STREQ(gaszFields[p], c.apszValues[p - 1]) << c.pszLine << " field " << p;
    }
    // Missing and surplus values do not refuse a line: each of the five cases reaches the module's
    // create function once.
    EXPECT_EQ(g_fieldsDispatch.iCalls, 5);
    EXPECT_STREQ(gszInputLine, "A1"); /* the line buffer itself is left as it was */
}

TEST_F(SplitTest, EntryZeroIsEmptiedOnEveryLine)
{
    ASSERT_EQ(header("!,ItemID"), 0);
    // Columns start at entry 1, so the stale text has to be planted in entry 0 by hand before the
    // split.
    snprintf(gaszFields[0], 10, "junk");
    data("A1");
    EXPECT_STREQ(gaszFields[0], "");
}

TEST_F(SplitTest, NewlineTokenBecomesALineFeed)
{
    ASSERT_EQ(header("!,ItemID,Desc"), 0);
    // The fixture sets the token to "%#10;". Each occurrence gives its own line feed, so two in a
    // row leave an empty line between "two" and "three".
    data("A1,one%#10;two%#10;%#10;three");
    EXPECT_STREQ(gaszFields[2], "one\ntwo\n\nthree");
    // Once the option is replaced, the former token is ordinary text, and a "<" that does not
    // complete the new token stays in the value.
    set_option(&gpszNewlineTok, "<br>");
    data("A1,a<br>b%#10;c<b");
    EXPECT_STREQ(gaszFields[2], "a\nb%#10;c<b");
}

TEST_F(SplitTest, BracketValueColumnsKeepTheBracketedCode)
{
    ASSERT_EQ(header("!,ItemID,Uom.BRACKET_VALUE"), 0);
    struct {
        const char *pszValue;
        const char *pszStored;
    } aCases[] = {
        {"Kilogram (kg)", "kg"},
        {"(each)", "each"},
        {"no bracket", ""},
        {"", ""},
    };
    // A value without brackets is stored as empty, not as its full text.
    for (const auto &c : aCases) {
        std::string sLine = std::string("A1,") + c.pszValue;
        data(sLine.c_str());
        EXPECT_STREQ(gaszFields[2], c.pszStored) << c.pszValue;
    }
}

TEST_F(SplitTest, IgnoreColumnNeverReceivesAValue)
{
    // The ignored column still takes up its place in the line, so "N" lands in field 3 and not in
    // field 2.
    ASSERT_EQ(header("!,ItemID,IgnoreThis,Name"), 0);
    data("A1,secret,N");
    EXPECT_STREQ(gaszFields[2], "");
    EXPECT_STREQ(gaszFields[3], "N");
}

TEST_F(SplitTest, ValueLongerThanItsBufferRefusesTheLine)
{
    ASSERT_EQ(header("!,ItemID,Desc"), 0);
    // The buffer size includes the terminator, so the longest value that fits has
    // NUV_UPL_FIELD_VALUE_SIZE - 1 characters. This one is 11 over: it is cut to that length, and
    // the line is refused before dispatch.
    std::string sLine = "A1," + std::string(NUV_UPL_FIELD_VALUE_SIZE + 10, 'v');
    data(sLine.c_str());
    EXPECT_EQ(g_fieldsDispatch.iCalls, 0);
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(has_error("line not uploaded"));
    EXPECT_EQ(strlen(gaszFields[2]), (size_t)NUV_UPL_FIELD_VALUE_SIZE - 1);

    *gpiLineErrorCount = 0;
    // The exact limit is accepted. The error count is zeroed first because data() clears only the
    // refused flag.
    std::string sFits = "A1," + std::string(NUV_UPL_FIELD_VALUE_SIZE - 1, 'v');
    data(sFits.c_str());
    EXPECT_EQ(g_fieldsDispatch.iCalls, 1);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SplitTest, WithoutAModuleTheItemUploadIsReportedAsNotAvailable)
{
    // Clearing the module removes the create function set by the fixture, so the line falls
    // through to the item upload.
    memset(&gCurrentModule, 0, sizeof(gCurrentModule));
    ASSERT_EQ(header("!,ItemID"), 0);
    *gpiOutputIndent = 3;
    int iErrorsBefore = giErrorCount;
    int iRowsBefore = giOutputRowCount;
    data("A1");
    /* One row for the line, with its error, written at once. */
    EXPECT_EQ(giErrorCount, iErrorsBefore + 1);
    EXPECT_EQ(giOutputRowCount, iRowsBefore + 1);
    EXPECT_EQ(*gpiOutputIndent, 0);
}

TEST_F(SplitTest, ValidationWithoutImportUploadsNothing)
{
    giDataValidation = 1;
    giDataValidationImport = 0;
    ASSERT_EQ(header("!,ItemID"), 0);
    data("A1");
    data("A2");
    EXPECT_EQ(g_fieldsDispatch.iCalls, 0);
    giDataValidationImport = -1; /* never set counts as on */
    data("A3");
    EXPECT_EQ(g_fieldsDispatch.iCalls, 1);
    // TearDown does not reset this flag, so it is switched off here for whatever runs next in the
    // process.
    giDataValidation = 0;
}

/* ---- defaults header and defaults line ---- */

TEST_F(SplitTest, DefaultsHeaderAppendsMissingFieldsAndFillsEmptyValues)
{
    NUV_UPL_FLD_store_defaults_header_line("^,ItemType,Owner", "DAT");
    NUV_UPL_FLD_store_defaults_data_line("Widget, jdoe ", "DAT");
    ASSERT_EQ(header("!,ItemID,Name,ItemType"), 0);
    // The defaults are merged after the header is read: ItemType already is column 3 and only
    // gains a default, while Owner is appended as column 4.
    ASSERT_EQ(NUV_UPL_FLD_process_defaults_header(), 0);
    EXPECT_EQ(giMaxFields, 4);
    EXPECT_EQ(item_pos.Type, 3);
    EXPECT_EQ(item_pos.Owner, 4);

    data("A1,N");
    EXPECT_STREQ(gaszFields[3], "Widget");
    EXPECT_STREQ(gaszFields[4], " jdoe "); /* defaults keep their blanks */
    data("A2,N,Gadget,  ");
    EXPECT_STREQ(gaszFields[3], "Gadget");
    EXPECT_STREQ(gaszFields[4], " jdoe ");
    data("A3,N,,,");
    EXPECT_STREQ(gaszFields[3], "Widget");
    /* A data line may fill the appended column itself. */
    data("A4,N,,someone");
    EXPECT_STREQ(gaszFields[4], "someone");
}

TEST_F(SplitTest, ExtraDefaultsComeBeforeTheDefaultsLineAndTheFirstGivenWins)
{
    // Owner is given twice and keeps "first". Group is also named by the defaults header, and
    // there the defaults line wins over "grp".
    NUV_UPL_FLD_add_extra_defaults_value("Owner", "first");
    NUV_UPL_FLD_add_extra_defaults_value("Owner", "second");
    NUV_UPL_FLD_add_extra_defaults_value("Group", "grp");
    NUV_UPL_FLD_store_defaults_header_line("^,Group", "DAT");
    NUV_UPL_FLD_store_defaults_data_line("from-line", "DAT");
    ASSERT_EQ(header("!,ItemID"), 0);
    ASSERT_EQ(NUV_UPL_FLD_process_defaults_header(), 0);
    data("A1");
    EXPECT_STREQ(gaszFields[item_pos.Owner], "first");
    EXPECT_STREQ(gaszFields[item_pos.Group], "from-line");
}

TEST_F(SplitTest, ExtraDefaultsWithoutDefaultsHeaderFillNothing)
{
    // Even with Owner among the columns, an extra value is applied only when a defaults header was
    // stored.
    NUV_UPL_FLD_add_extra_defaults_value("Owner", "jdoe");
    ASSERT_EQ(header("!,ItemID,Owner"), 0);
    ASSERT_EQ(NUV_UPL_FLD_process_defaults_header(), 0);
    data("A1,");
    EXPECT_STREQ(gaszFields[2], "");
}

TEST_F(SplitTest, DefaultsMayAddSeveralColonFields)
{
    NUV_UPL_FLD_store_defaults_header_line("^,I:a,I:b,I:c,I:object_desc", "DAT");
    NUV_UPL_FLD_store_defaults_data_line("1,2,3,d", "DAT");
    // I:object_desc is already column 2 and takes "d" there; I:a, I:b and I:c become columns 4 to
    // 6. That makes 2 + 3 = 5 colon fields.
    ASSERT_EQ(header("!,ItemID,I:object_desc,I:x"), 0);
    ASSERT_EQ(NUV_UPL_FLD_process_defaults_header(), 0);
    EXPECT_EQ(giMaxFields, 6);
    EXPECT_EQ(gplColonFieldsList.count, 5);
    EXPECT_EQ(NUV_UPL_find_general_property_field("I", "c"), 6);
    ASSERT_NE(gfdFieldData[6].patColonField, nullptr);
    EXPECT_STREQ(gfdFieldData[6].patColonField->name, "c");
    data("A1,,x");
    EXPECT_STREQ(gaszFields[2], "d");
    EXPECT_STREQ(gaszFields[6], "3");
}

TEST_F(SplitTest, AmbiguousDefaultsFieldIsAnError)
{
    NUV_UPL_FLD_store_defaults_header_line("^,object_desc", "DAT");
    NUV_UPL_FLD_store_defaults_data_line("d", "DAT");
    ASSERT_EQ(header("!,ItemID,I:object_desc,R:object_desc"), 0);
    EXPECT_EQ(NUV_UPL_FLD_process_defaults_header(), 1);
    EXPECT_EQ(giMaxFields, 3);
    /* Only the first call does any work. */
    EXPECT_EQ(NUV_UPL_FLD_process_defaults_header(), 0);
}

/* ---- line classifier ---- */

TEST_F(SplitTest, ClassifierSkipsCommentsTakesDefaultsAndCountsDataLines)
{
    memset(&gCurrentModule, 0, sizeof(gCurrentModule));
    giFileLineCount = 0;
    line("   # a comment");
    line(" \t ");
    line("\r");
    // The line after a defaults header is taken as its values, even before a column header is
    // found, and is not counted as a data line.
    line("^,Owner");
    line("jdoe");
    EXPECT_STREQ(gpszDefaultValuesDataLine, "jdoe");
    EXPECT_EQ(giHeaderFound, 0);
    EXPECT_EQ(giDataLineCount, 0);
    EXPECT_STREQ(gszInputLine, "jdoe");
}

TEST_F(SplitTest, ClassifierKeepsABlankBeforeTheCarriageReturn)
{
    giFileLineCount = 0;
    // Only the carriage return is removed from the line buffer; the blank before it stays.
    line("# comment \r");
    EXPECT_STREQ(gszInputLine, "# comment ");
}
