/* The business-object modules reached through the generic calls (ENT_save, ENT_tag_to_string,
 * RUX_delete_instances), which hand over to the modules:
 *   ENT_save / ENT_save_with_extensions of a Dataset -> qv_dataset_save_version
 *   ENT_tag_to_string of a create input             -> qv_ci_to_string
 *   deleting an OrdaFile                            -> qv_file_remove_stored (14104 keeps it)
 *   session end                                      -> qv_items_session_reset */
#include <fstream>
#include <string>
#include <sys/stat.h>

#include <hdk/blob.h>
#include <hdk/ent.h>
#include <hdk/part.h>
#include <hdk/pkg.h>
#include <hdk/qvtype.h>
#include <hdk/rux.h>

#include "support/items_site.h"

// The dataset is stored once when new, then locked with ENT_refresh(ds, true) and stored again.
// The two saves account for the two versions counted below, so an ENT_save that overwrote the
// stored version in place would leave 1.
TEST_F(ItemsSite, EntSaveOfALockedDatasetStoresANewVersion)
{
    tag_t type = NULLTAG, ds = NULLTAG;
    ASSERT_EQ(PKG_find_datasettype2("Text", &type), 0);
    ASSERT_EQ(PKG_create_dataset_with_id(type, "wired", "", "W-1", "1", &ds), 0);
    ASSERT_EQ(ENT_save(ds), 0);
    ASSERT_EQ(ENT_refresh(ds, true), 0);
    ASSERT_EQ(ENT_save(ds), 0);
    ASSERT_EQ(ENT_refresh(ds, false), 0);
    int n = 0;
    ASSERT_EQ(PKG_ask_dataset_num_revs(ds, &n), 0);
    EXPECT_EQ(n, 2);
    // Index 0 must answer the very tag the caller holds, so code that keeps ds across saves goes
    // on pointing at the newest version.
    tag_t latest = NULLTAG;
    ASSERT_EQ(PKG_ask_dataset_at(ds, 0, &latest), 0);
    EXPECT_EQ(latest, ds);
}

TEST_F(ItemsSite, EntTagToStringNamesCreateInputs)
{
    tag_t item_type = NULLTAG, rev_type = NULLTAG, ci = NULLTAG, rev_ci = NULLTAG, item = NULLTAG;
    ASSERT_EQ(QVTYPE_find_type("Item", "Item", &item_type), 0);
    ASSERT_EQ(QVTYPE_find_type("ItemRevision", "Revision", &rev_type), 0);
    ASSERT_EQ(QVTYPE_construct_create_input(item_type, &ci), 0);
    ASSERT_EQ(QVTYPE_construct_create_input(rev_type, &rev_ci), 0);
    char *text = nullptr;
    ASSERT_EQ(ENT_tag_to_string(rev_ci, &text), 0);
    // The text for rev_ci was taken before "C" is set on it. The item still has to come out with
    // revision C, so the text must lead back to the live create input and not to a copy of its
    // values.
    const char *id = "W-2", *rev_id = "C";
    ASSERT_EQ(QVTYPE_set_create_display_value(ci, "item_id", 1, &id), 0);
    ASSERT_EQ(QVTYPE_set_create_display_value(rev_ci, "item_revision_id", 1, &rev_id), 0);
    ASSERT_EQ(QVTYPE_set_create_display_value(ci, "revision", 1, &text), 0);
    HEAP_free(text);
    ASSERT_EQ(QVTYPE_create_object(ci, &item), 0);
    ASSERT_EQ(ENT_save_with_extensions(item), 0);
    tag_t rev = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(item, &rev), 0);
    EXPECT_EQ(str(rev, "item_revision_id"), "C");
}

TEST_F(ItemsSite, DeletingAFileObjectRemovesItsStoredFile)
{
    std::string src = in_dir + "/src.txt";
    // The unnamed stream is closed at the end of this statement, so the byte is on disk before the
    // import reads the file.
    std::ofstream(src) << "x";
    tag_t file = NULLTAG;
    int handle = 0;
    ASSERT_EQ(BLOB_import_file(src.c_str(), "stored.txt", 4096, &file, &handle), 0);
    char *path = nullptr;
    ASSERT_EQ(BLOB_ask_file_pathname2(file, 0, &path), 0);
    // Copied while the object still exists, because the path cannot be asked of a deleted object.
    std::string stored = path;
    HEAP_free(path);
    ASSERT_EQ(RUX_delete_instances(1, &file), 0);
    struct stat sb;
    EXPECT_NE(stat(stored.c_str(), &sb), 0);
}
