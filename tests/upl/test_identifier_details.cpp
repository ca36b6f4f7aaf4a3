/*
 * test_identifier_details.cpp
 *
 * The older form of an identifier's details on real identifiers of a fresh embedded site: the
 * kind told apart by the object type, the name and description columns of each kind, and the
 * owner taken from the parent under SET OWNER BY PARENT.
 */
#include <string>

#include <gtest/gtest.h>

#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "support/item_revs.h"
#include "support/site_session.h"
#include "support/toolkit_helpers.h"
#include "support/trace_capture.h"
#include "support/upl_line.h"
#include "upload_identifiers.h"

namespace
{

using qvtest::value_of;

class IdentifierDetailsOld : public qvtest::OnSite<::testing::Test>
{
protected:
    NUV_UPL_item_data_t item_{};
    tag_t tAltId_ = NULLTAG, tSupplId_ = NULLTAG;
    int iSetOwnerByParent_ = 0;

    void prepare_site() override { ASSERT_EQ(qvtest::add_user("bob", "Engineering", "secret"), 0); }

    void SetUp() override
    {
        qvtest::upl_fresh_line();
        OnSite::SetUp();
        init_identifiers();
        iSetOwnerByParent_ = giSetOwnerByParent;
        item_.RevTag = qvtest::make_rev("ID-1");
        item_.ItemTag = qvtest::item_of(item_.RevTag);
        tag_t tContext = NULLTAG;
        ASSERT_EQ(AKAXCTX_find_idcontext("Supplier", &tContext), 0);
        ASSERT_NE(tContext, NULLTAG);
        ASSERT_EQ(AKAX_create_altid("Identifier", item_.ItemTag, item_.RevTag, tContext, &tAltId_, &tSupplId_), 0);
        ASSERT_EQ(AKAX_set_id(tAltId_, "SUP-1"), 0);
        ASSERT_EQ(AKAX_set_id(tSupplId_, "01"), 0);
        ASSERT_EQ(ENT_save(tSupplId_), 0);
        ASSERT_EQ(ENT_save(tAltId_), 0);
        ASSERT_EQ(ENT_refresh(tSupplId_, false), 0);
        ASSERT_EQ(ENT_refresh(tAltId_, false), 0);
    }
    void TearDown() override
    {
        giSetOwnerByParent = iSetOwnerByParent_;
        init_identifiers();
        OnSite::TearDown();
        NUV_UPL_FLD_reset_field_model();
    }

    static tag_t owner_of(tag_t tObject)
    {
        tag_t tUser = NULLTAG, tGroup = NULLTAG;
        EXPECT_EQ(RUX_ask_owner(tObject, &tUser, &tGroup), 0);
        return tUser;
    }
};

// Each kind takes the first column present of its own chain: the supplemental id its revision
// name column, and the alternate id's description when it has no description column of its own.
TEST_F(IdentifierDetailsOld, EachKindTakesItsNameAndDescriptionColumns)
{
    giAltIDNameFld = 1;
    giAltIDDescFld = 2;
    giAltRevIDNameFld = 3;
    qvtest::upl_split_line("Hex bolt,Bolt from the supplier,Issue one");
    struct {
        const char *pszKind;
        tag_t tObject;
        const char *pszName;
        const char *pszDesc;
    } cases[] = {
        {"alternate id", tAltId_, "Hex bolt", "Bolt from the supplier"},
        {"supplemental id", tSupplId_, "Issue one", "Bolt from the supplier"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszKind);
        EXPECT_EQ(NUV_UPL_identifier_set_details_old(item_, c.tObject), 0);
        EXPECT_EQ(*gpiLineErrorCount, 0);
        ASSERT_EQ(ENT_refresh(c.tObject, false), 0); /* what was saved */
        EXPECT_EQ(value_of(c.tObject, "object_name"), c.pszName);
        EXPECT_EQ(value_of(c.tObject, "object_desc"), c.pszDesc);
    }
}

// The trace heading of each kind's property stage brings its own line ends: no empty line follows.
TEST_F(IdentifierDetailsOld, PropertyHeadingsEndTheirLineOnce)
{
    qvtest::upl_split_line("Hex bolt");
    giAltIDNameFld = 1;
    struct {
        int (*pfn)(NUV_UPL_item_data_t, tag_t);
        tag_t tObject;
        const char *pszHeading;
    } cases[] = {
        {NUV_UPL_identifier_set_details, tAltId_, "\nSETTING IDENTIFIER PROPERTIES\n"},
        {NUV_UPL_identifier_rev_set_details, tSupplId_, "\nSETTING IDENTIFIER REV PROPERTIES\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszHeading);
        const std::string strTrace = qvtest::trace_of(&debug_trace_on, [&] { c.pfn(item_, c.tObject); });
        EXPECT_NE(strTrace.find(c.pszHeading), std::string::npos) << strTrace;
        EXPECT_EQ(strTrace.find(std::string(c.pszHeading) + "\n"), std::string::npos) << strTrace;
    }
}

// Without Owner and Group columns the identifier takes its parent's owner only under SET OWNER BY
// PARENT: the item's for an alternate id, the revision's for a supplemental id.
TEST_F(IdentifierDetailsOld, OwnerComesFromTheParentOnlyUnderSetOwnerByParent)
{
    tag_t tBob = NULLTAG, tGroup = NULLTAG;
    ASSERT_EQ(ORG_find_user2("bob", &tBob), 0);
    ASSERT_EQ(ORG_find_group("Engineering", &tGroup), 0);
    for (tag_t tParent : {item_.ItemTag, item_.RevTag}) {
        ASSERT_EQ(ENT_refresh(tParent, true), 0);
        ASSERT_EQ(ENT_set_ownership(tParent, tBob, tGroup), 0);
        ASSERT_EQ(ENT_save(tParent), 0);
        ASSERT_EQ(ENT_refresh(tParent, false), 0);
    }
    const tag_t tMe = owner_of(tAltId_);
    ASSERT_NE(tMe, tBob);
    giAltIDNameFld = 1;
    qvtest::upl_split_line("Hex bolt");
    struct {
        int iByParent;
        tag_t tObject;
        tag_t tOwner;
    } cases[] = {
        {0, tAltId_, tMe},
        {0, tSupplId_, tMe},
        {1, tAltId_, tBob},
        {1, tSupplId_, tBob},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tObject == tAltId_ ? "alternate id" : "supplemental id") +
                     (c.iByParent ? ", by parent" : ""));
        giSetOwnerByParent = c.iByParent;
        EXPECT_EQ(NUV_UPL_identifier_set_details_old(item_, c.tObject), 0);
        ASSERT_EQ(ENT_refresh(c.tObject, false), 0);
        EXPECT_EQ(owner_of(c.tObject), c.tOwner);
        EXPECT_EQ(value_of(c.tObject, "object_name"), "Hex bolt");
    }
}

} // namespace
