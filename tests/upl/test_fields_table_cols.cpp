/*
 * test_fields_table_cols.cpp
 *
 * Table-column fields on a real form of a fresh embedded site: the rows come from the first column
 * field, the other column fields fill what rows there are, a second call on the same object adds
 * rows, and no column keeps a pointer into the values it was given.
 */
#include "fields_test_support.h"
#include "support/site_session.h"

#include <string>
#include <vector>

namespace
{

class TableColsTest : public qvtest::OnSite<FieldsTest>
{
protected:
    void SetUp() override
    {
        OnSite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(SHEET_create2("TF1", "", "GenericForm", &m_tForm), 0);
        ASSERT_EQ(ENT_save(m_tForm), 0);
        ASSERT_EQ(ENT_refresh(m_tForm, false), 0);
    }
    /* The texts of one column over the form's rows, in row order. */
    std::vector<std::string> column(const char *pszProp)
    {
        int iCount = 0;
        tag_t *ptRows = NULL;
        EXPECT_EQ(ENT_ask_table_rows(m_tForm, "line_items", &iCount, &ptRows), 0);
        std::vector<std::string> asValues;
        for (int i = 0; i < iCount; i++) {
            char *pszValue = NULL;
            EXPECT_EQ(ENT_UIF_ask_value(ptRows[i], pszProp, &pszValue), 0);
            asValues.push_back(pszValue != NULL ? pszValue : "");
            HEAP_free(pszValue);
        }
        HEAP_free(ptRows);
        return asValues;
    }

    tag_t m_tForm = NULLTAG;
};

TEST_F(TableColsTest, FirstColumnFieldGivesTheRows)
{
    ASSERT_EQ(header("!|ItemID|F:line_items.TABLE_NAME=LI|LI:pos|LI:text"), 0);
    giFileLineCount = 10;
    data("A1||1,2,3|a,b");
    EXPECT_EQ(NUV_UPL_process_general_properties("F", m_tForm, NULLTAG, 1), 0);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(column("pos"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column("text"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(gapfpFieldProps[3]->pszFieldValue, nullptr);
    EXPECT_EQ(gapfpFieldProps[4]->pszFieldValue, nullptr);

    /* The same object again, on the next line: rows are added, extra values of later columns dropped. */
    giFileLineCount = 11;
    data("A1||4|c,d,e");
    EXPECT_EQ(NUV_UPL_process_general_properties("F", m_tForm, NULLTAG, 1), 0);
    EXPECT_EQ(column("pos"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(column("text"), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(TableColsTest, AnEmptyFirstColumnFieldEmptiesTheTable)
{
    ASSERT_EQ(header("!|ItemID|F:line_items.TABLE_NAME=LI|LI:pos"), 0);
    giFileLineCount = 10;
    data("A1||7,8");
    EXPECT_EQ(NUV_UPL_process_general_properties("F", m_tForm, NULLTAG, 1), 0);
    EXPECT_EQ(column("pos").size(), 2u);

    /* Another object in between, so that the form's rows are replaced, not added to. */
    tag_t tOther = NULLTAG;
    ASSERT_EQ(SHEET_create2("TF2", "", "GenericForm", &tOther), 0);
    ASSERT_EQ(ENT_save(tOther), 0);
    giFileLineCount = 11;
    EXPECT_EQ(NUV_UPL_process_general_properties("F", tOther, NULLTAG, 1), 0);
    giFileLineCount = 12;
    data("A1||");
    EXPECT_EQ(NUV_UPL_process_general_properties("F", m_tForm, NULLTAG, 1), 0);
    EXPECT_TRUE(column("pos").empty());
}

} // namespace
