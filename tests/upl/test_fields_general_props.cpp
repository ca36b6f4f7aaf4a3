/*
 * test_fields_general_props.cpp
 *
 * General colon-field properties on real objects of a fresh embedded site: set, locked, saved and
 * unlocked with write access; refused, with an error and a non-zero result, without it. Also the
 * description of a found object.
 */
#include "fields_test_support.h"
#include "nuv_upl_property_values.h"
#include "support/item_revs.h"
#include "support/site_session.h"
#include "support/toolkit_helpers.h"

#include <string>

namespace
{

using qvtest::value_of;

class GeneralPropsTest : public qvtest::OnSite<FieldsTest>
{
protected:
    /* A second user, bob, who owns nothing the test makes. */
    void prepare_site() override { ASSERT_EQ(qvtest::add_user("bob", "Engineering", "secret"), 0); }

    /* A new item, saved and released, as the logged-in user. */
    static tag_t make_item(const char *pszId) { return qvtest::make_object("Item", "Item", "item_id", pszId); }
};

TEST_F(GeneralPropsTest, ColonFieldIsSetLockedSavedAndReleased)
{
    tag_t tItem = make_item("GP1");
    ASSERT_EQ(header("!,ItemID,I:object_desc,R:object_desc"), 0);
    data("GP1,item text,rev text");

    EXPECT_EQ(NUV_UPL_process_general_properties("I", tItem, NULLTAG, 1), 0);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(value_of(tItem, "object_desc"), "item text");
    int iState = 0;
    EXPECT_EQ(RUX_ask_instance_state(tItem, &iState), 0);
    EXPECT_NE(iState, 7003); /* no lock left behind */
}

TEST_F(GeneralPropsTest, WithoutWriteAccessNothingIsSetAndTheCallerIsTold)
{
    tag_t tItem = make_item("GP2");
    tag_t tRev = qvtest::make_rev("GP2R");
    ASSERT_EQ(header("!,ItemID,I:object_desc,R:object_desc"), 0);
    qvtest::end_session();
    ASSERT_EQ(HDK_init_module("bob", "secret", "Engineering"), 0);

    /* The object is named as the report row names it: the item by its id, the revision as
       "item / rev". */
    data("GP2,changed,changed");
    EXPECT_NE(NUV_UPL_process_general_properties("I", tItem, NULLTAG, 1), 0);
    EXPECT_TRUE(has_error("ACCESS DENIED on Item 'GP2'!"));
    EXPECT_EQ(value_of(tItem, "object_desc"), "");
    EXPECT_NE(NUV_UPL_process_general_properties("R", tRev, NULLTAG, 1), 0);
    EXPECT_TRUE(has_error("ACCESS DENIED on ItemRevision 'GP2R / A'!"));
    EXPECT_EQ(value_of(tRev, "object_desc"), "");
}

TEST_F(GeneralPropsTest, ObjectDataDescribesAnItemAndFillsTheRow)
{
    tag_t tItem = make_item("GP3");
    NUV_UPL_object_data_t odData;
    NUV_UPL_init_object_data(&odData);
    odData.tTag = tItem;
    EXPECT_EQ(NUV_UPL_get_object_data(&odData, 1), 0);
    EXPECT_STREQ(odData.szClass, "Item");
    EXPECT_STREQ(odData.szItemID, "GP3");
    EXPECT_EQ(odData.iIsItem, 1);
    EXPECT_EQ(odData.iIsRev, 0);
    EXPECT_EQ(odData.adAccessData.iWriteAccess, 1);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_NAME], "GP3");

    NUV_UPL_init_object_data(&odData);
    odData.tTag = NULLTAG;
    EXPECT_EQ(NUV_UPL_get_object_data(&odData, 1), 0);
    EXPECT_EQ(odData.iIsDSK, 1);
    EXPECT_EQ(odData.adAccessData.iWriteAccess, 0); /* never looked at: no access */
    EXPECT_EQ(NUV_UPL_is_descended_from(tItem, "NoSuchClass"), 0);
    EXPECT_TRUE(has_error("Error checking for parent class 'NoSuchClass'"));
    EXPECT_EQ(NUV_UPL_is_descended_from_class("NoSuchClass", "Item"), 0);
    EXPECT_EQ(NUV_UPL_is_descended_from_class("ItemRevision", "WorkspaceObject"), 1);
}

// Supplied licences: one the object already holds is noted "(exists)" right after the one before
// it, with no separator, and the others are added.
TEST_F(GeneralPropsTest, LicenceAlreadyHeldIsNotedAsExisting)
{
    tag_t tItem = make_item("GP9"), tHeld = NULLTAG;
    ASSERT_EQ(CLR_find_license("LIC-B", &tHeld), 0);
    ASSERT_EQ(CLR_add_license_object(tHeld, tItem), 0);
    EXPECT_EQ(NUV_UPL_GEN_PROP_set_license(tItem, NULLTAG, "license_list", "LIC-A,LIC-B", NULL), 0);
    EXPECT_STREQ(gpaszOutputValues[NUV_UPL_COL_NOTES], "Licenses 'LIC-A''LIC-B'(exists) set!");
    int iCount = 0;
    tag_t *ptLicences = NULL;
    ASSERT_EQ(DSK_ask_licenses(tItem, &iCount, &ptLicences), 0);
    EXPECT_EQ(iCount, 2);
    HEAP_free(ptLicences);
}

} // namespace
