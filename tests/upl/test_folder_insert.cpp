/*
 * test_folder_insert.cpp
 *
 * The single-folder entry of the folders module: an object put into the folder that a name or a
 * path names, the folder of the previous call used again, and the "Items" "INSERTED" count, on a
 * fresh embedded site.
 */
#include <string>

#include <gtest/gtest.h>

#include <hdk/dir.h>
#include <hdk/heap.h>

#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "support/item_revs.h"
#include "support/site_session.h"
#include "support/upl_line.h"
#include "qv_store.h"
#include "upload_folders.h"

namespace
{

class FolderInsert : public qvtest::OnSite<::testing::Test>
{
protected:
    char szMode[32] = "ITEMS";
    char *pszSavedMode = nullptr;

    void SetUp() override
    {
        qvtest::upl_fresh_line();
        OnSite::SetUp();
        init_folders();
        pszSavedMode = gpszMode;
        gpszMode = szMode;
    }
    void TearDown() override
    {
        gpszMode = pszSavedMode;
        init_folders();
        OnSite::TearDown();
    }
    static std::string column(int iColumn) { return gpaszOutputValues[iColumn]; }
    /* The objects a folder holds, in its order. */
    static std::vector<tag_t> contents(tag_t tFolder)
    {
        int iCount = 0;
        tag_t *pt = nullptr;
        EXPECT_EQ(DIR_ask_references(tFolder, 0, &iCount, &pt), 0);
        std::vector<tag_t> v(pt, pt + iCount);
        HEAP_free(pt);
        return v;
    }
    /* The child folder of a parent with a name (NULLTAG when there is none). */
    static tag_t child(tag_t tParent, const char *pszName)
    {
        int iCount = 0;
        tag_t *pt = nullptr;
        NUV_UPL_search_folder_parent(pszName, tParent, &iCount, &pt, NULL);
        const tag_t t = iCount > 0 ? pt[0] : NULLTAG;
        NUV_FREE(pt);
        return t;
    }
};

/* A plain name finds or creates one folder, which the next call with that name uses again; an
 * object already there counts as inserted, an insertion that fails as a failure. */
TEST_F(FolderInsert, NamedFolderIsMadeOnceAndEveryInsertionIsCounted)
{
    const tag_t tA = qvtest::item_of(qvtest::make_rev("FI-A"));
    const tag_t tB = qvtest::item_of(qvtest::make_rev("FI-B"));

    EXPECT_EQ(NUV_UPL_folder_insert("Inbox", tA, "first"), 0);
    EXPECT_EQ(column(NUV_UPL_COL_NOTES), "-> Inbox");
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "");
    EXPECT_EQ(NUV_UPL_folder_insert("Inbox", tB, "second"), 0);
    EXPECT_EQ(NUV_UPL_folder_insert("Inbox", tA, "again"), 0);
    EXPECT_EQ(giFoldersCreated, 1) << "the second call made the folder again";
    EXPECT_EQ(giFoldersAlreadyAtt, 1);
    EXPECT_EQ(giItemsInserted, 3);
    EXPECT_EQ(giItemsInsertFailed, 0);

    const tag_t tInbox = st_find_one("Folder", "object_name", "Inbox");
    ASSERT_NE(tInbox, NULLTAG);
    EXPECT_EQ(contents(tInbox), (std::vector<tag_t>{tA, tB}));

    EXPECT_GT(NUV_UPL_folder_insert("Inbox", NULLTAG, "nothing"), 0);
    EXPECT_EQ(giItemsInsertFailed, 1);
    EXPECT_EQ(giItemsInserted, 3);
}

/* A name with the folder separator is a path below the top folder; in a folder mode the note
 * goes to the status column. */
TEST_F(FolderInsert, PathIsWalkedBelowTheTopFolder)
{
    gpszTopFolder = NUV_STR_dup("Imports");
    snprintf(szMode, sizeof(szMode), "FOLDER_INSERT");
    const tag_t tA = qvtest::item_of(qvtest::make_rev("FI-P"));

    EXPECT_EQ(NUV_UPL_folder_insert("Cad/Parts", tA, ""), 0);
    EXPECT_EQ(column(NUV_UPL_COL_STATUS), "-> Cad/Parts");
    EXPECT_EQ(column(NUV_UPL_COL_NOTES), "");
    const tag_t tTop = st_find_one("Folder", "object_name", "Imports");
    ASSERT_NE(tTop, NULLTAG);
    const tag_t tParts = child(child(tTop, "Cad"), "Parts");
    ASSERT_NE(tParts, NULLTAG);
    EXPECT_EQ(contents(tParts), (std::vector<tag_t>{tA}));
    EXPECT_EQ(giItemsInserted, 1);
}

/* A folder that cannot be found or made ends the call with its result and is not kept: the next
 * call with the same name looks for it again. */
TEST_F(FolderInsert, FailedLookupIsNotUsedAgain)
{
    const tag_t tA = qvtest::item_of(qvtest::make_rev("FI-F"));
    folder_pos.FolderType = 1;
    qvtest::upl_split_line("NoSuchFolderType");
    EXPECT_EQ(NUV_UPL_folder_insert("Inbox", tA, ""), -1);
    EXPECT_EQ(giItemsInserted + giItemsInsertFailed, 0);
    qvtest::upl_split_line("Folder");

    EXPECT_EQ(NUV_UPL_folder_insert("Inbox", tA, ""), 0);
    const tag_t tInbox = st_find_one("Folder", "object_name", "Inbox");
    ASSERT_NE(tInbox, NULLTAG);
    EXPECT_EQ(contents(tInbox), (std::vector<tag_t>{tA}));
    EXPECT_EQ(NUV_UPL_FL_xxx(), 0);
}

} // namespace
