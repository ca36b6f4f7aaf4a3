/*
 * test_itemmode_existing.cpp
 *
 * The plain lookup of an existing item and revision for other modules, on a fresh embedded site:
 * what it finds and the status text it leaves for its caller at each step.
 */
#include "fields_test_support.h"
#include "support/item_revs.h"
#include "support/site_session.h"

#include <string>

#include "upload_items.h"

namespace
{

using ExistingItemTest = qvtest::OnSite<FieldsTest>;

/* A record with the ids as a caller fills them. */
NUV_UPL_item_data_t record_of(const char *pszItemID, const char *pszRevID)
{
    NUV_UPL_item_data_t id;
    init_item_data(&id);
    NUV_STR_copy(id.ItemID, pszItemID);
    NUV_STR_copy(id.RevID, pszRevID);
    return id;
}

TEST_F(ExistingItemTest, StatusTextNamesTheStepThatFoundNothing)
{
    const tag_t tRev = qvtest::make_rev("EX1");
    ASSERT_EQ(header("!,ItemID,RevID"), 0);
    data("EX1,A");

    struct Case {
        const char *pszItemID;
        const char *pszRevID;
        const char *pszViewType;
        const char *pszStatus;
        bool bRevFound;
    } cases[] = {
        {"NOPE", "A", NULL, "ITEM NOT FOUND", false},
        {"EX1", "Z", NULL, "REV NOT FOUND", false},
        {"EX1", "A", "view", "BVR NOT FOUND", true}, /* the revision has no BOM view revision */
    };
    for (const Case &c : cases) {
        NUV_UPL_item_data_t id = record_of(c.pszItemID, c.pszRevID);
        char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "untouched";
        NUV_UPL_get_existing_item_data(&id, c.pszViewType, szStatus);
        EXPECT_STREQ(szStatus, c.pszStatus) << c.pszItemID << "/" << c.pszRevID;
        EXPECT_EQ(id.RevTag == tRev, c.bRevFound) << c.pszItemID << "/" << c.pszRevID;
    }
    /* A caller that does not read the status text passes none. */
    NUV_UPL_item_data_t id = record_of("EX1", "A");
    EXPECT_EQ(NUV_UPL_get_existing_item_data(&id, NULL, NULL), 0);
    EXPECT_EQ(id.RevTag, tRev);
    EXPECT_STREQ(id.ItemType, "Item");
}

// An ITEMS line gives the item service's result back: 0 for an item found, the failure of an item
// that is not there while items are not created.
TEST_F(ExistingItemTest, ItemsLineReturnsTheServiceResult)
{
    qvtest::make_rev("EX2");
    ASSERT_EQ(header("!,ItemID,RevID"), 0);
    const int iCreate = giCreateItems;
    giCreateItems = 0;
    struct {
        const char *pszLine;
        int iResult;
    } cases[] = {{"EX2,A", 0}, {"NOPE,A", 1}};
    for (const auto &c : cases) {
        data(c.pszLine);
        EXPECT_EQ(create_item_no_bom(), c.iResult) << c.pszLine;
    }
    giCreateItems = iCreate;
}

} // namespace
