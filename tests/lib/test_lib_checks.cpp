// The filter and condition languages where they need no stored object, and the refusal of search
// values that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuv_lib.h"

namespace
{

// Runs tables of texts through the condition and filter functions with no site behind them, then
// gives the searches values longer than they hold. The helper turns the C array of split condition
// lines into a vector, so a whole result is compared in one step. The last test reads the
// platform's error stack, which is shared state: it is cleared before the first search and again
// at the end, so entries of one test do not reach another.
std::vector<std::string> lines_of(const char *pszText)
{
    int iCount = 0;
    char **ppsz = NULL;
    NUV_CHECK_obj_prop_build_list(pszText, &ppsz, &iCount);
    std::vector<std::string> v;
    for (int i = 0; i < iCount; i++) {
        v.push_back(ppsz[i]);
        // The lines and the array are separate blocks, so both levels are freed. The text is
        // already copied into the vector when its block goes.
        NUV_FREE(ppsz[i]);
    }
    NUV_FREE(ppsz);
    return v;
}

} // namespace

TEST(LibConditions, BuildLines)
{
    using V = std::vector<std::string>;
    // A doubled operator splits the text, and one of its characters stays in front of the next
    // line to say how that line is joined.
    EXPECT_EQ(lines_of("A=1&&B=2||D=3"), (V{"A=1", "&B=2", "|D=3"}));
    // A single & or a mixed &| does not split; it stays part of the value.
    EXPECT_EQ(lines_of("A=1&B=2"), (V{"A=1&B=2"}));
    EXPECT_EQ(lines_of("A=1&|B=2"), (V{"A=1&|B=2"}));
    // A leading && gives no empty line before it, and the mark is kept.
    EXPECT_EQ(lines_of("&&A=1"), (V{"&A=1"}));
    EXPECT_EQ(lines_of(""), V{});
    EXPECT_EQ(lines_of(NULL), V{});
}

TEST(LibConditions, CompareValues)
{
    // Under "=" the second text may list alternatives between commas, where NULL stands for the
    // empty text: "" matches "A,B,NULL" but "x" does not match "".
    struct Case {
        const char *pszFirst;
        const char *pszSecond;
        int iOperator;
        int iAnswer;
    } cases[] = {
        {"10", "10.0", NUV_CHECK_OP_EQ, 0}, // texts under "="
        {"11", "10", NUV_CHECK_OP_GT, 1},   // numbers under ">"
        {"10", "10.0", NUV_CHECK_OP_GE, 1},
        {"9.5", "10", NUV_CHECK_OP_LT, 1},
        {"abc", "1", NUV_CHECK_OP_LT, 1}, // not a number counts as 0
        {"12abc", "12", NUV_CHECK_OP_LE, 1},
        {"B", "A,B,NULL", NUV_CHECK_OP_EQ, 1},
        {"", "A,B,NULL", NUV_CHECK_OP_EQ, 1},
        {"C", "A,B,NULL", NUV_CHECK_OP_EQ, 0},
        {"a", "A", NUV_CHECK_OP_EQ, 0},   // case counts
        {"A*", "A*", NUV_CHECK_OP_EQ, 1}, // no wildcards
        {"Ab", "A*", NUV_CHECK_OP_EQ, 0},
        {"x", "", NUV_CHECK_OP_EQ, 0}, // no alternatives
        // The inversion of "!=" is the caller's: the comparison itself is an equality.
        {"A", "A", NUV_CHECK_OP_NE, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NUV_CHECK_compare_values(c.pszFirst, c.pszSecond, c.iOperator), c.iAnswer)
            << c.pszFirst << " op " << c.iOperator << " " << c.pszSecond;
}

TEST(LibConditions, LineWithoutOperatorChecksNothing)
{
    NUV_GET_object_data_t rec;
    NUV_GET_initialise_object_data(&rec);
    // A line with no operator has nothing to compare and gives -1, which is distinct from a false
    // condition (0).
    EXPECT_EQ(NUV_CHECK_obj_prop_process_line(&rec, NULL, "just text"), -1);
    // Without a condition text the last argument settles the answer: 0 gives true, -1 gives false.
    // An empty text with 0 answers like a null one.
    EXPECT_EQ(NUV_CHECK_object_properties(&rec, NULL, NULL, NULL, 0), 1);
    EXPECT_EQ(NUV_CHECK_object_properties(&rec, NULL, NULL, NULL, -1), 0);
    EXPECT_EQ(NUV_CHECK_object_properties(&rec, NULL, "", NULL, 0), 1);
}

TEST(LibFilters, TypeAndClassClausesByPattern)
{
    // Parentheses turn the clause to the class: "(Folder)" accepts class Folder with type
    // Projects, but refuses class Folder2 although its type is Folder.
    struct Case {
        const char *pszClause;
        const char *pszClass;
        const char *pszType;
        int iAnswer;
    } cases[] = {
        {"Item", "Item", "Item", 1},
        {"Item", "ItemRevision", "ItemRevision", 0},
        {"Rev*", "ItemRevision", "ItemRevision", 1},
        {"*", "X", "Y", 1},
        {" Item", "Item", "Item", 0}, // the blank belongs to the clause
        {"(Folder)", "Folder", "Projects", 1},
        {"(Folder)", "Folder2", "Folder", 0},
        {"(Item", "Ite", "x", 1}, // last character dropped: pattern "Ite"
        {"(Item", "Item", "x", 0},
        {"(Fold*)", "Folder", "x", 1},
        {"(Anything)", "ALL", "x", 1},
        {"", "Item", "Item", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NUV_CHECK_class_type_clause(c.pszClause, c.pszClass, c.pszType), c.iAnswer)
            << "clause [" << c.pszClause << "]";

    // A null object gives 0, although the filter itself is a plain type name.
    char szClass[NUV_GET_ID_SIZE] = "x", szType[NUV_GET_ID_SIZE] = "y";
    EXPECT_EQ(NUV_CHECK_type_and_class(NULLTAG, "Item", szClass, szType), 0);
}

TEST(LibSearches, OverLongValuesAreRefusedWithAnErrorEntry)
{
    FAULT_clear_errors();
    const std::string strLong(200, 'A');
    const std::string strFits(128, 'B');
    // 99 is not the null tag, so the check after the call shows that a refused search resets its
    // output.
    tag_t tItem = 99;
    EXPECT_EQ(NUV_RSRCH_find_item(strLong.c_str(), &tItem), NUV_RSRCH_VALUE_TOO_LONG);
    EXPECT_EQ(tItem, NULLTAG);
    int iCount = 0;
    const int *piSeverities = NULL, *piCodes = NULL;
    const char **ppszTexts = NULL;
    FAULT_ask_errors(&iCount, &piSeverities, &piCodes, &ppszTexts);
    // Entries from inside the search may stand before the refusal, so its code is looked for at
    // the end of the list.
    ASSERT_GE(iCount, 1);
    EXPECT_EQ(piCodes[iCount - 1], NUV_RSRCH_VALUE_TOO_LONG);
    FAULT_clear_errors();

    tag_t tRev = 99;
    EXPECT_EQ(NUV_RSRCH_find_rev(strLong.c_str(), "A", &tRev), NUV_RSRCH_VALUE_TOO_LONG);
    EXPECT_EQ(tRev, NULLTAG);
    // The item is null as well, yet the code is the one for the length.
    EXPECT_EQ(NUV_RSRCH_find_revision(NULLTAG, strLong.c_str(), &tRev), NUV_RSRCH_VALUE_TOO_LONG);

    int iFound = 5;
    tag_t *ptFound = NULL;
    EXPECT_EQ(NUV_RSRCH_find_items_by_name(strLong.c_str(), &iFound, &ptFound), NUV_RSRCH_VALUE_TOO_LONG);
    EXPECT_EQ(iFound, 0);
    // Dataset names and types hold one character less.
    EXPECT_EQ(NUV_RSRCH_find_datasets(strFits.c_str(), "Text", &iFound, &ptFound), NUV_RSRCH_VALUE_TOO_LONG);
    EXPECT_EQ(NUV_RSRCH_find_datasets("x", strFits.c_str(), &iFound, &ptFound), NUV_RSRCH_VALUE_TOO_LONG);
    // A refused search leaves no array behind, so there is nothing to free here.
    EXPECT_EQ(ptFound, nullptr);
    FAULT_clear_errors();
}
