/*
 * test_bom_variants_cond.cpp
 *
 * The legacy condition language against a fresh site: a table of condition texts (each clause
 * form, every operator, joins, nested brackets, alternative values) and the condition the
 * platform renders from the clause list they give; and the texts that must be refused with
 * nothing built (wrong part counts, a bracket clause without operator, unbalanced brackets,
 * missing items and options, conditions beyond the parser's tables).
 */
#include "fields_test_support.h"
#include "support/item_revs.h"
#include "support/site_fixture.h"
#include "support/site_session.h"

#include <string>
#include <vector>

#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "upload_bom_variants.h"
#include "upload_boms.h"

namespace
{

using qvtest::make_rev;

struct cond_case {
    const char *pszText;
    const char *pszRendered;
};

class BomConditionTest : public FieldsTest
{
protected:
    NUV_UPL_item_data_t idParent;
    tag_t tWindow = NULLTAG, tTop = NULLTAG;
    int iUpdateLatestRev = 0;

    void SetUp() override
    {
        FieldsTest::SetUp();
        ASSERT_FALSE(qvtest::make_site().empty());
        ASSERT_EQ(qvtest::begin_session(), 0);
        set_option(&gpszViewType, "view");
        ASSERT_EQ(header("!,ParentID,ParentRev,ChildID,LVarOptCondition"), 0);
        init_item_data(&idParent);
        snprintf(idParent.ItemID, sizeof(idParent.ItemID), "%s", "A100");
        snprintf(idParent.RevID, sizeof(idParent.RevID), "%s", "A");
        idParent.RevTag = make_rev("A100");
        ASSERT_EQ(PART_ask_item_of_rev(idParent.RevTag, &idParent.ItemTag), 0);
        add_option(idParent.RevTag, "colour", {"red", "blue", "green"});
        add_option(idParent.RevTag, "size", {"10", "12"});
        add_option(idParent.RevTag, "paint finish", {"matt"});
        add_option(make_rev("B200"), "finish", {"matt", "gloss"});
        ASSERT_EQ(TREE_create_window(&tWindow), 0);
        ASSERT_EQ(TREE_set_window_top_line(tWindow, NULLTAG, idParent.RevTag, NULLTAG, &tTop), 0);
        iUpdateLatestRev = giUpdateLatestRev;
        giUpdateLatestRev = 1;
    }
    void TearDown() override
    {
        giUpdateLatestRev = iUpdateLatestRev;
        TREE_close_window(tWindow);
        qvtest::end_session();
        FieldsTest::TearDown();
    }

    static void add_option(tag_t tRev, const char *pszName, const std::vector<const char *> &values)
    {
        tag_t tOption = NULLTAG, tOptionRev = NULLTAG, tExpr = NULLTAG, tBlock = NULLTAG;
        ASSERT_EQ(TREE_new_option(tRev, pszName, "", 1, &tOption, &tOptionRev, &tExpr, &tBlock), 0);
        for (const char *v : values) {
            int iIndex = -1;
            ASSERT_EQ(TREE_add_option_rev_value(tOptionRev, v, &iIndex), 0);
        }
    }

    /* Parses a condition; the rendered condition, or "ERROR" when the parse refused it. */
    std::string rendered(const char *pszText)
    {
        NUV_UPL_BOM_condition_data_t cd;
        NUV_UPL_legacy_ov_init(&cd);
        cd.tGlobalWindow = tWindow;
        cd.pidParent = &idParent;
        std::string sOut = "ERROR";
        if (NUV_UPL_legacy_ov_parse_condition(&cd, pszText) == 0) {
            tag_t tCond = NULLTAG;
            EXPECT_EQ(TREE_variant_join_clause_list(cd.cdClauseData.tClause, &tCond), 0);
            char *pszRendered = NULL;
            EXPECT_EQ(TREE_variant_expression_as_text(tCond, &pszRendered), 0);
            sOut = pszRendered != NULL ? pszRendered : "";
            HEAP_free(pszRendered);
        }
        NUV_UPL_legacy_ov_free(&cd);
        return sOut;
    }
};

TEST_F(BomConditionTest, ConditionTextsRenderAsTheirClauseLists)
{
    const cond_case aCases[] = {
        /* the worked example: alternative values, brackets, an option of another item */
        {"A100;colour;=;red|blue&(A100;size;>=;10|[B200]finish != matt)",
         "(colour = red OR colour = blue) AND (size >= 10 OR finish != matt)"},
        {"A100;colour;=;red", "colour = red"},
        {" A100 ; colour ; = ; red ", "colour = red"},
        {"A100;B;colour;!=;red", "colour != red"},
        {"[A100]colour <> blue", "colour != blue"},
        {"[A100]colour == blue", "colour = blue"},
        {"[A100]size > 10", "size > 10"},
        {"[A100]size < 10", "size < 10"},
        {"[A100]size >= 10", "size >= 10"},
        {"[A100]size <= 10", "size <= 10"},
        {"[A100]size => 10", "size = 10"},
        {"[B200/A]finish = matt", "finish = matt"},
        {"[A100]\"paint finish\" = matt", "paint finish = matt"},
        {"A100;colour;=;red|blue|green", "colour = red OR colour = blue OR colour = green"},
        {"A100;colour;=;red|blue|green&A100;size;=;10",
         "(colour = red OR colour = blue OR colour = green) AND size = 10"},
        {"A100;colour;=;red&blue", "colour = red AND colour = blue"},
        {"((A100;colour;=;red|A100;size;=;10)&A100;colour;=;blue)|A100;size;=;12",
         "((colour = red OR size = 10) AND colour = blue) OR size = 12"},
        {"(A100;colour;=;red|A100;size;=;10)", "colour = red OR size = 10"},
        {"A100;colour;=;red&&A100;size;=;10", "colour = red AND size = 10"},
        {"A100;colour;=;red&", "colour = red"},
        {"A100;size;=;10&(A100;colour;=;red|A100;colour;=;blue)&(A100;size;=;12|[B200]finish = gloss)",
         "size = 10 AND (colour = red OR colour = blue) AND (size = 12 OR finish = gloss)"},
    };
    for (const cond_case &c : aCases) EXPECT_EQ(rendered(c.pszText), c.pszRendered) << c.pszText;
}

TEST_F(BomConditionTest, MalformedConditionsBuildNothing)
{
    std::string sDeep, sWide = "(";
    for (int i = 0; i < 50; i++) sDeep += "(";
    sDeep += "A100;colour;=;red";
    for (int i = 0; i < 150; i++) sWide += "A100;colour;=;red&";
    sWide += "A100;colour;=;red)&A100;size;=;10";
    const char *apszBad[] = {
        "A100;colour;=",                     /* three parts */
        "A100;x;y;colour;=;red",             /* six parts */
        "[A100]colour=red",                  /* no blank around the operator */
        "[A100]colour",                      /* no operator and value */
        "A100;colour;=;red)",                /* a ")" with no open "(" */
        "red",                               /* an alternative value with no clause before it */
        "A100;nosuch;=;x",                   /* no such option */
        "A100;colour;=;red&A100;nosuch;=;x", /* a missing option after a good clause */
        "NOPE;colour;=;red",                 /* no such item */
        "&& | ",                             /* separators only */
        sDeep.c_str(),                       /* more levels than the tables hold */
        sWide.c_str(),                       /* a pair over more clauses than the id list holds */
    };
    for (const char *pszBad : apszBad) EXPECT_EQ(rendered(pszBad), "ERROR") << pszBad;
}

TEST_F(BomConditionTest, TheTextParsedIsNotCut)
{
    char szText[] = "A100;colour;=;red|blue&([A100]size >= 10)";
    EXPECT_EQ(rendered(szText), "(colour = red OR colour = blue) AND (size >= 10)");
    EXPECT_STREQ(szText, "A100;colour;=;red|blue&([A100]size >= 10)");
    EXPECT_EQ(rendered(szText), "(colour = red OR colour = blue) AND (size >= 10)");
}

} // namespace
