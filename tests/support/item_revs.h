/* Items with a revision A for the structure and BOM tests, made through the platform's create
 * inputs as the item upload makes them. */
#ifndef TESTS_SUPPORT_ITEM_REVS_H
#define TESTS_SUPPORT_ITEM_REVS_H

#include <gtest/gtest.h>

#include <hdk/ent.h>
#include <hdk/heap.h>
#include <hdk/part.h>
#include <hdk/qvtype.h>

namespace qvtest
{

/* Sets one create-input property to one display value. */
inline int set_create_value(tag_t tInput, const char *pszProp, const char *pszValue)
{
    return QVTYPE_set_create_display_value(tInput, pszProp, 1, &pszValue);
}

/* Sets a create-input property to the text that names another create input. */
inline void set_create_ref(tag_t tInput, const char *pszProp, tag_t tRefInput)
{
    char *pszRef = NULL;
    EXPECT_EQ(ENT_tag_to_string(tRefInput, &pszRef), 0);
    EXPECT_EQ(set_create_value(tInput, pszProp, pszRef != NULL ? pszRef : ""), 0);
    HEAP_free(pszRef);
}

/* An item with revision A, with its two master forms when asked; returns the revision. */
inline tag_t make_rev(const char *pszId, bool bMasters = false)
{
    tag_t tItemType = NULLTAG, tRevType = NULLTAG;
    EXPECT_EQ(QVTYPE_find_type("Item", "Item", &tItemType), 0);
    EXPECT_EQ(QVTYPE_find_type("ItemRevision", "Revision", &tRevType), 0);
    tag_t tItem = NULLTAG, tRev = NULLTAG;
    EXPECT_EQ(QVTYPE_construct_create_input(tItemType, &tItem), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(tRevType, &tRev), 0);
    EXPECT_EQ(set_create_value(tItem, "item_id", pszId), 0);
    EXPECT_EQ(set_create_value(tRev, "item_revision_id", "A"), 0);
    set_create_ref(tItem, "revision", tRev);
    if (bMasters) {
        tag_t tItemMasterType = NULLTAG, tRevMasterType = NULLTAG, tItemMaster = NULLTAG, tRevMaster = NULLTAG;
        EXPECT_EQ(QVTYPE_find_type("ItemMaster", "Form", &tItemMasterType), 0);
        EXPECT_EQ(QVTYPE_find_type("ItemRevisionMaster", "Form", &tRevMasterType), 0);
        EXPECT_EQ(QVTYPE_construct_create_input(tItemMasterType, &tItemMaster), 0);
        EXPECT_EQ(QVTYPE_construct_create_input(tRevMasterType, &tRevMaster), 0);
        set_create_ref(tItem, "ORDA_master_form", tItemMaster);
        set_create_ref(tRev, "ORDA_master_form_rev", tRevMaster);
    }
    tag_t tMade = NULLTAG, tLatest = NULLTAG;
    EXPECT_EQ(QVTYPE_create_object(tItem, &tMade), 0);
    EXPECT_EQ(PART_ask_latest_rev(tMade, &tLatest), 0);
    return tLatest;
}

/* The item of a revision. */
inline tag_t item_of(tag_t tRev)
{
    tag_t tItem = NULLTAG;
    EXPECT_EQ(PART_ask_item_of_rev(tRev, &tItem), 0);
    return tItem;
}

} // namespace qvtest

#endif /* TESTS_SUPPORT_ITEM_REVS_H */
