/*
 * test_forms_older_lookups.cpp
 *
 * The older item, revision and form lookups of the forms module on real objects of a fresh
 * embedded site: what each finds, what it writes to the row and the caller's message, and what a
 * miss counts. The item and revision searches keep their prepared enquiry for the process, so each
 * test needs a process of its own, as ctest runs them.
 */
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "nuv_upl_config.h"
#include "nuv_upl_summary.h"
#include "support/item_revs.h"
#include "support/site_session.h"
#include "support/toolkit_helpers.h"
#include "support/upl_line.h"
#include "upload_files.h"
#include "upload_relations.h"

namespace
{

class FormsOlderLookups : public qvtest::OnSite<::testing::Test>
{
protected:
    NUV_UPL_REL_positions_t rpSaved_;
    NUV_UPL_FORM_positions_t fpSaved_;
    char *pszSavedRelName_ = NULL, *pszSavedFormType_ = NULL;
    NUV_UPL_item_data_t id_;
    char szMessage_[NUV_UPL_STATUS_TEXT_SIZE] = "";

    void SetUp() override
    {
        qvtest::upl_fresh_line();
        rpSaved_ = rel_pos;
        fpSaved_ = form_pos;
        pszSavedRelName_ = gpszRelName;
        pszSavedFormType_ = gpszFormType;
        memset(&rel_pos, 0, sizeof(rel_pos));
        memset(&form_pos, 0, sizeof(form_pos));
        gpszRelName = NULL;
        gpszFormType = NULL;
        giFormsCreateFailed = 0;
        memset(&id_, 0, sizeof(id_));
        OnSite::SetUp();
    }
    void TearDown() override
    {
        rel_pos = rpSaved_;
        form_pos = fpSaved_;
        gpszRelName = pszSavedRelName_;
        gpszFormType = pszSavedFormType_;
        OnSite::TearDown();
        NUV_UPL_FLD_reset_field_model();
    }

    static std::string column(int iColumn) { return gpaszOutputValues[iColumn]; }

    /* The line's form name in column 1. */
    static void form_name(const char *pszName)
    {
        form_pos.FormName = 1;
        qvtest::upl_split_line(pszName);
    }

    static tag_t attach(tag_t tParent, tag_t tChild)
    {
        tag_t tType = NULLTAG, tRel = NULLTAG;
        EXPECT_EQ(LNK_find_relation_type("ORDA_reference", &tType), 0);
        EXPECT_EQ(NUV_REL_create_relation(tParent, tChild, tType, &tRel), 0);
        return tRel;
    }
};

TEST_F(FormsOlderLookups, ItemFoundOrNotFound)
{
    const tag_t tRev = qvtest::make_rev("F100");
    NUV_STR_copy(id_.ItemID, "F100");
    EXPECT_EQ(nuv_upload_form_find_item(&id_, szMessage_), 0);
    EXPECT_EQ(id_.ItemTag, qvtest::item_of(tRev));
    EXPECT_EQ(column(NUV_UPL_COL_TYPE), "Item");
    EXPECT_EQ(column(NUV_UPL_COL_NAME), "F100");
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "FOUND");
    EXPECT_EQ(giFormsCreateFailed, 0);

    NUV_STR_copy(id_.ItemID, "F404");
    EXPECT_EQ(nuv_upload_form_find_item(&id_, szMessage_), -1);
    EXPECT_EQ(id_.ItemTag, NULLTAG);
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "NOT FOUND");
    EXPECT_STREQ(szMessage_, "NO ITEM FOUND - ERROR");
    EXPECT_TRUE(qvtest::upl_has_error("Could not find item [F404]"));
    EXPECT_EQ(giFormsCreateFailed, 1);
}

// A given revision id is looked up; none given takes the latest revision and notes its id.
TEST_F(FormsOlderLookups, RevisionGivenLatestOrNotFound)
{
    const tag_t tRev = qvtest::make_rev("F200");
    NUV_STR_copy(id_.ItemID, "F200");
    ASSERT_EQ(nuv_upload_form_find_item(&id_, szMessage_), 0);

    NUV_STR_copy(id_.RevID, "A");
    EXPECT_EQ(nuv_upload_form_find_rev(&id_, szMessage_), 0);
    EXPECT_EQ(id_.RevTag, tRev);
    EXPECT_EQ(column(NUV_UPL_COL_TYPE), "Rev");
    EXPECT_EQ(column(NUV_UPL_COL_NAME), "F200 / A");
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "FOUND");

    id_.RevID[0] = '\0';
    id_.RevTag = NULLTAG;
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "F200", NUV_UPL_STORE_NEW);
    EXPECT_EQ(nuv_upload_form_find_rev(&id_, szMessage_), 0);
    EXPECT_EQ(id_.RevTag, tRev);
    EXPECT_STREQ(id_.RevID, "A");
    EXPECT_EQ(column(NUV_UPL_COL_NAME), "F200 / A");
    EXPECT_EQ(column(NUV_UPL_COL_NOTES), "LATEST REV,");
    EXPECT_STREQ(szMessage_, "LATEST REV 'A'");
    EXPECT_EQ(giFormsCreateFailed, 0);

    NUV_STR_copy(id_.RevID, "B");
    EXPECT_EQ(nuv_upload_form_find_rev(&id_, szMessage_), -1);
    EXPECT_EQ(id_.RevTag, NULLTAG);
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "NOT FOUND");
    EXPECT_STREQ(szMessage_, "NO REV FOUND - ERROR");
    EXPECT_TRUE(qvtest::upl_has_error("Could not find item rev [F200/B]"));
    EXPECT_EQ(giFormsCreateFailed, 1);
}

// Without a parent kind the form is searched in the workspace: one, none, or several of the name.
TEST_F(FormsOlderLookups, FormInTheWorkspace)
{
    const tag_t tForm = qvtest::make_object("GenericForm", "Form", "object_name", "Setup sheet");
    qvtest::make_object("GenericForm", "Form", "object_name", "Twin sheet");
    qvtest::make_object("GenericForm", "Form", "object_name", "Twin sheet");

    form_name("Setup sheet");
    EXPECT_EQ(nuv_upload_form_find_form(&id_, szMessage_), 0);
    EXPECT_EQ(id_.FormTag, tForm);
    EXPECT_STREQ(szMessage_, "FORM EXISTS");

    form_name("Missing sheet");
    EXPECT_EQ(nuv_upload_form_find_form(&id_, szMessage_), 0);
    EXPECT_EQ(id_.FormTag, NULLTAG);
    EXPECT_STREQ(szMessage_, "NO FORM");

    form_name("Twin sheet");
    EXPECT_EQ(nuv_upload_form_find_form(&id_, szMessage_), -1);
    EXPECT_EQ(id_.FormTag, NULLTAG);
    EXPECT_STREQ(szMessage_, "[2] FORMS EXIST!");
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "[2] FORMS EXIST!");
    EXPECT_TRUE(qvtest::upl_has_error("Found [2] forms with the name [Twin sheet] and of type []"));
}

// Under a revision only a form that the relation attaches to it counts, of the required type when
// one is given; a same-named form elsewhere is not taken.
TEST_F(FormsOlderLookups, FormAttachedToTheRevision)
{
    const tag_t tRev = qvtest::make_rev("F300");
    const tag_t tForm = qvtest::make_object("GenericForm", "Form", "object_name", "Setup sheet");
    qvtest::make_object("GenericForm", "Form", "object_name", "Loose sheet");
    attach(tRev, tForm);
    id_.ItemTag = qvtest::item_of(tRev);
    id_.RevTag = tRev;
    rel_pos.otParentType = NUV_UPL_OT_REV;
    static char szRel[] = "ORDA_reference", szType[] = "GenericForm", szOther[] = "ItemRevisionMaster";
    gpszRelName = szRel;

    struct {
        const char *pszName;
        char *pszType;
        bool bFound;
    } const aCases[] = {
        {"Setup sheet", NULL, true},
        {"Setup sheet", szType, true},
        {"Setup sheet", szOther, false},
        {"Loose sheet", NULL, false},
    };
    for (const auto &c : aCases) {
        gpszFormType = c.pszType;
        form_name(c.pszName);
        EXPECT_EQ(nuv_upload_form_find_form(&id_, szMessage_), 0) << c.pszName;
        EXPECT_EQ(id_.FormTag, c.bFound ? tForm : NULLTAG) << c.pszName << " " << (c.pszType ? c.pszType : "");
        EXPECT_STREQ(szMessage_, c.bFound ? "FORM EXISTS" : "NO FORM") << c.pszName;
    }
    EXPECT_EQ(column(NUV_UPL_COL_NAME), "Setup sheet");

    /* under the item the revision's form is not found */
    rel_pos.otParentType = NUV_UPL_OT_ITEM;
    gpszFormType = NULL;
    form_name("Setup sheet");
    EXPECT_EQ(nuv_upload_form_find_form(&id_, szMessage_), 0);
    EXPECT_EQ(id_.FormTag, NULLTAG);
}

} // namespace
