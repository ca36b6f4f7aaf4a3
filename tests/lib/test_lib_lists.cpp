// Pointer lists, named lists, string lists and the unique tag append.
#include <gtest/gtest.h>

#include "nuv_lib.h"

// Uses the growable lists as a caller does: initialise, add, look up, free, and in one case fill
// again. A table of named lists is itself a pointer list whose elements hold further lists, so its
// entries are released before the table. The text searches answer with a position counted from 1,
// and 0 means not found. Growing an array may move it, so elements are reached through the list
// after each add.
TEST(LibLists, StringListAddSearchFree)
{
    NUV_LST_string_list_t sl;
    NUV_LST_string_init(&sl);
    EXPECT_EQ(NUV_LST_string_search(&sl, "a"), 0);

    NUV_LST_string_add(&sl, "item");
    NUV_LST_string_add(&sl, NULL);
    NUV_LST_string_add(&sl, "");
    NUV_LST_string_add(&sl, "rev");
    NUV_LST_string_add(&sl, "Item");
    // The null and the empty text are not stored: five adds leave item, rev and Item.
    EXPECT_EQ(sl.count, 3);
    EXPECT_EQ(NUV_LST_string_search(&sl, "Item"), 3); // case-sensitive: not the first
    EXPECT_EQ(NUV_LST_string_search(&sl, "rev"), 2);
    EXPECT_EQ(NUV_LST_string_search(&sl, "ITEM"), 0);

    NUV_LST_string_free(&sl);
    EXPECT_EQ(sl.count, 0);
    EXPECT_EQ(sl.list, nullptr);
}

TEST(LibLists, PointerListGrowsByOneAndKeepsElementSize)
{
    struct Elem {
        int a;
        double b;
    };
    NUV_LST_ptr_list_t pl;
    NUV_LST_ptr_init(&pl, (int)sizeof(Elem));
    EXPECT_EQ(pl.count, 0);
    EXPECT_EQ(pl.list, nullptr);

    for (int i = 0; i < 5; i++) {
        NUV_LST_ptr_add(&pl);
        // Adding makes room at the end, and the caller fills it. The pointer is fetched anew in
        // each round, since one from an earlier round may be stale.
        Elem *p = (Elem *)NUV_LST_ptr_element(&pl, pl.count - 1);
        p->a = i;
        p->b = i * 1.5;
    }
    // Three elements are added in one call, 5 + 3 = 8, and the values already written must survive
    // the growth.
    NUV_LST_ptr_add_count(&pl, 3);
    EXPECT_EQ(pl.count, 8);
    for (int i = 0; i < 5; i++) EXPECT_EQ(((Elem *)pl.list)[i].a, i);

    NUV_LST_ptr_free(&pl);
    EXPECT_EQ(pl.count, 0);
    EXPECT_EQ(pl.list, nullptr);
    // The element size survives the free, so the list can grow again without another init.
    EXPECT_EQ(pl.type_size, (int)sizeof(Elem));
    NUV_LST_ptr_add(&pl);
    ((Elem *)pl.list)[0].a = 42;
    EXPECT_EQ(pl.count, 1);
    NUV_LST_ptr_free(&pl);
}

TEST(LibLists, PointerListStringSearch)
{
    NUV_LST_ptr_list_t pl;
    // The elements are the char pointers themselves. They point at literals here, so freeing the
    // list releases the array and no text.
    NUV_LST_ptr_init(&pl, (int)sizeof(char *));
    EXPECT_EQ(NUV_LST_ptr_string_search(&pl, "x"), 0);
    const char *apsz[] = {"object_name", "object_desc", "Object_desc"};
    for (const char *psz : apsz) {
        NUV_LST_ptr_add(&pl);
        ((const char **)pl.list)[pl.count - 1] = psz;
    }
    EXPECT_EQ(NUV_LST_ptr_string_search(&pl, "Object_desc"), 3);
    EXPECT_EQ(NUV_LST_ptr_string_search(&pl, "object_desc"), 2);
    EXPECT_EQ(NUV_LST_ptr_string_search(&pl, "OBJECT_NAME"), 0);
    NUV_LST_ptr_free(&pl);
}

TEST(LibLists, NamedListsStoreGetAndShareSourceBlock)
{
    NUV_LST_ptr_list_t table;
    NUV_LST_NAMED_init(&table);

    NUV_LST_ptr_list_t source;
    NUV_LST_ptr_init(&source, (int)sizeof(int));
    NUV_LST_ptr_add_count(&source, 3);
    ((int *)source.list)[2] = 7;

    // The entry takes over the block of source instead of copying it. For that reason source is
    // not freed in this test; doing so would release the block twice.
    NUV_LST_named_list_t *pnl = NUV_LST_NAMED_store(&table, "Item", &source, (int)sizeof(int));
    ASSERT_NE(pnl, nullptr);
    EXPECT_EQ(pnl->plList.count, 3);
    EXPECT_EQ(pnl->plList.list, source.list); // shares the block
    EXPECT_STREQ(pnl->name, "Item");

    NUV_LST_named_list_t *pnlNew = NUV_LST_NAMED_store(&table, "Part", NULL, (int)sizeof(double));
    EXPECT_EQ(pnlNew->plList.count, 0);
    EXPECT_EQ(pnlNew->plList.type_size, (int)sizeof(double));
    NUV_LST_NAMED_add_to_stored_list(pnlNew);
    EXPECT_EQ(pnlNew->plList.count, 1);

    // A name already stored comes back unchanged, whatever source is given.
    NUV_LST_ptr_list_t other;
    NUV_LST_ptr_init(&other, (int)sizeof(int));
    NUV_LST_ptr_add(&other);
    NUV_LST_named_list_t *pnlAgain = NUV_LST_NAMED_store(&table, "Item", &other, (int)sizeof(int));
    EXPECT_EQ(pnlAgain->plList.count, 3);
    EXPECT_EQ(table.count, 2);
    // The name was stored already, so the table did not take this block and it is still the test's
    // to free.
    NUV_LST_ptr_free(&other);

    NUV_LST_named_list_t *pnlFound = NULL;
    NUV_LST_NAMED_get(&table, "item", &pnlFound); // case-sensitive
    EXPECT_EQ(pnlFound, nullptr);
    NUV_LST_NAMED_get(&table, "Item", &pnlFound);
    ASSERT_NE(pnlFound, nullptr);
    EXPECT_EQ(((int *)pnlFound->plList.list)[2], 7);

    // The entries live inside the table's array, so their blocks go first; freeing the table
    // before them would lose the pointers.
    for (int i = 0; i < table.count; i++) NUV_LST_NAMED_free(&((NUV_LST_named_list_t *)table.list)[i]);
    NUV_LST_ptr_free(&table);
}

TEST(LibLists, AddUniqueTag)
{
    tag_t *ptTags = NULL;
    int iCount = 0;
    const tag_t tA = 11, tB = 22;

    EXPECT_EQ(NUV_LST_add_unique_tag(&tA, 1, &ptTags, &iCount), 0); // empty array: allocated
    ASSERT_EQ(iCount, 1);

    // tA is stored already and tB occurs twice, so one of the three tags is appended.
    const tag_t atNew[] = {tB, tA, tB};
    // A non-zero marker in the global shows that the call itself sets it to 0.
    retcode = 5;
    EXPECT_EQ(NUV_LST_add_unique_tag(atNew, 3, &ptTags, &iCount), 0);
    EXPECT_EQ(retcode, 0);
    ASSERT_EQ(iCount, 2);
    EXPECT_EQ(ptTags[0], tA);
    EXPECT_EQ(ptTags[1], tB);

    tag_t *ptBefore = ptTags;
    // With nothing to add, the count stays and the array is not moved either.
    EXPECT_EQ(NUV_LST_add_unique_tag(NULL, 0, &ptTags, &iCount), 0);
    EXPECT_EQ(iCount, 2);
    EXPECT_EQ(ptTags, ptBefore);
    NUV_FREE(ptTags);
}
