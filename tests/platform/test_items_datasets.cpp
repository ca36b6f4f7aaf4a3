/* Datasets: named references, versions, the in-place save; file import into the volume. */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <hdk/blob.h>
#include <hdk/hook.h>
#include <hdk/pkg.h>
#include <hdk/sheet.h>

#include "support/items_site.h"
#include "support/toolkit_helpers.h"

using qvtest::read_file;

namespace
{

// An unknown name is no error for the lookup: it returns 0 and gives NULLTAG, which the test of
// dataset types relies on.
tag_t dataset_type(const char *name)
{
    tag_t t = NULLTAG;
    EXPECT_EQ(PKG_find_datasettype2(name, &t), 0);
    return t;
}

// The dataset is created but not yet saved, so each test decides which kind of save stores its
// first version. The id "DS-1" and revision "1" are fixed, and later checks compare with them.
tag_t new_dataset(const char *name)
{
    tag_t ds = NULLTAG;
    EXPECT_EQ(PKG_create_dataset_with_id(dataset_type("Text"), name, "desc", "DS-1", "1", &ds), 0);
    return ds;
}

std::string write_file(const std::string &dir, const std::string &name, const std::string &text)
{
    std::string path = dir + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string stored_path(tag_t file)
{
    char *p = nullptr;
    EXPECT_EQ(BLOB_ask_file_pathname2(file, 0, &p), 0);
    // The path is copied before the buffer is freed; a null pointer becomes an empty string, since
    // a std::string must not be built from null.
    std::string s = p ? p : "";
    HEAP_free(p);
    return s;
}

} // namespace

TEST_F(ItemsSite, DatasetTypesToolsAndReferenceFormats)
{
    tag_t type = dataset_type("PDF"), tool = NULLTAG;
    ASSERT_NE(type, NULLTAG);
    EXPECT_EQ(dataset_type("NoSuchType"), NULLTAG);
    ASSERT_EQ(PKG_ask_datasettype_def_tool(type, &tool), 0);
    int n = 0;
    char **formats = nullptr, **templates = nullptr;
    ASSERT_EQ(PKG_ask_tool_output_formats(tool, &n, &formats), 0);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(formats[0], "BINARY");
    HEAP_free(formats);
    // The same pointers serve several calls, so each result is freed before the next call
    // overwrites it. One free per array is enough here: the strings in it are not freed one by
    // one.
    ASSERT_EQ(PKG_ask_datasettype_file_refs(type, "Text", &n, &templates, &formats), 0);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(formats[0], "TEXT");
    HEAP_free(templates);
    HEAP_free(formats);
    ASSERT_EQ(PKG_ask_datasettype_file_refs(type, "Attachment", &n, &templates, &formats), 0);
    // A reference name the type has no format for is answered with a count of 0, not with an
    // error.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(unknown_frees(), 0);
}

// References are kept in the order they were added, and several may share a name. A lookup by
// index reaches each of them, a lookup by name the first one only.
TEST_F(ItemsSite, NamedReferencesKeepOrderAndShareNames)
{
    tag_t ds = new_dataset("refs");
    tag_t f1 = NULLTAG, f2 = NULLTAG, f3 = NULLTAG;
    for (tag_t *f : {&f1, &f2, &f3}) ASSERT_EQ(SHEET_create2("f", "", "GenericForm", f), 0);
    ASSERT_EQ(PKG_add_dataset_named_ref2(ds, "Text", 2, f1), 0);
    ASSERT_EQ(PKG_add_dataset_named_ref2(ds, "Attachment", 2, f2), 0);
    ASSERT_EQ(PKG_add_dataset_named_ref2(ds, "Text", 2, f3), 0);
    // A name of 33 characters is refused, which fits the buffer of 33 used below: 32 characters
    // and the closing null.
    EXPECT_EQ(PKG_add_dataset_named_ref2(ds, std::string(33, 'r').c_str(), 2, f3), 920006);
    ASSERT_EQ(PKG_save_myself(ds), 0);
    reopen();

    int n = 0, type = 0;
    tag_t obj = NULLTAG;
    char name[33];
    ASSERT_EQ(PKG_ask_dataset_ref_count(ds, &n), 0);
    ASSERT_EQ(n, 3);
    // Indexes start at 0: f1 is at 0, f2 at 1 and f3 at 2. Index 3 is therefore already past the
    // end and refused below.
    ASSERT_EQ(PKG_find_dataset_named_ref(ds, 2, name, &type, &obj), 0);
    EXPECT_STREQ(name, "Text");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(obj, f3);
    EXPECT_EQ(PKG_find_dataset_named_ref(ds, 3, name, &type, &obj), 920009);
    ASSERT_EQ(PKG_ask_dataset_named_ref(ds, "Text", &type, &obj), 0);
    EXPECT_EQ(obj, f1);

    /* reference changes need the lock */
    EXPECT_EQ(PKG_remove_dataset_named_ref_by_tag(ds, "Text", f1), 51003);
    ASSERT_EQ(st_lock(ds, true, true), 0);
    // Name and object must both match: f1 is a reference of this dataset, but under "Text" and not
    // "Attachment".
    EXPECT_EQ(PKG_remove_dataset_named_ref_by_tag(ds, "Attachment", f1), 9037);
    ASSERT_EQ(PKG_remove_dataset_named_ref_by_tag(ds, "Text", f1), 0);
    ASSERT_EQ(PKG_save_myself(ds), 0);
    // With f1 gone, the next "Text" reference in order, f3, is the one the name finds.
    ASSERT_EQ(PKG_ask_dataset_named_ref(ds, "Text", &type, &obj), 0);
    EXPECT_EQ(obj, f3);
    int versions = 0;
    PKG_ask_dataset_num_revs(ds, &versions);
    EXPECT_EQ(versions, 1); /* the in-place save makes no version */
}

// Follows one dataset through three stored versions and checks that the tag held by the caller
// stays the latest one, while older states move to tags of their own.
TEST_F(ItemsSite, SavingALockedDatasetStoresANewVersion)
{
    tag_t ds = new_dataset("versions");
    tag_t tool = NULLTAG;
    PKG_ask_datasettype_def_tool(dataset_type("Text"), &tool);
    ASSERT_EQ(PKG_set_dataset_tool(ds, tool), 0);
    ASSERT_EQ(qv_dataset_save_version(ds), 0); /* first save of a new dataset: version 1 */
    int n = 0;
    ASSERT_EQ(PKG_ask_dataset_num_revs(ds, &n), 0);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(st_unlock(ds), 0);

    /* lock and save twice, the second time with a change pending */
    ASSERT_EQ(st_lock(ds, true, true), 0);
    // Nothing was changed since the lock was taken, yet this save counts: together with the first
    // save and the one below it makes the 3 versions expected later.
    ASSERT_EQ(qv_dataset_save_version(ds), 0);
    ASSERT_EQ(PKG_set_dataset_id_rev(ds, "DS-1", "2"), 0);
    ASSERT_EQ(qv_dataset_save_version(ds), 0);
    ASSERT_EQ(st_unlock(ds), 0);
    reopen();

    tag_t anchor = NULLTAG, v1 = NULLTAG, v2 = NULLTAG, latest = NULLTAG;
    int highest = 0, index = -1;
    ASSERT_EQ(PKG_ask_dataset_num_revs(ds, &n), 0);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(PKG_ask_dataset_anchor(ds, &anchor), 0);
    ASSERT_EQ(PKG_ask_anchor_highest_revision(anchor, &highest), 0);
    EXPECT_EQ(highest, 3);
    ASSERT_EQ(PKG_ask_dataset_at(ds, 1, &v1), 0);
    ASSERT_EQ(PKG_ask_dataset_at(ds, 2, &v2), 0);
    // Index 0 means the latest version, whichever version of the dataset is asked; here the
    // question goes through an older one.
    ASSERT_EQ(PKG_ask_dataset_at(v1, 0, &latest), 0);
    EXPECT_EQ(latest, ds); /* the held tag stays the latest */
    EXPECT_NE(v1, ds);
    EXPECT_NE(v2, ds);
    ASSERT_EQ(PKG_ask_anchor_rev_index(anchor, ds, &index), 0);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(PKG_ask_anchor_rev_index(anchor, v2, &index), 0);
    EXPECT_EQ(index, 2);
    /* the older versions keep the state they had */
    EXPECT_EQ(str(v2, "dataset_rev"), "1");
    EXPECT_EQ(str(ds, "dataset_rev"), "2");
    EXPECT_EQ(str(v1, "object_type"), "Text");
    tag_t t = NULLTAG;
    // The tool was set before the first save, so the older version must have it too.
    it_get_tag(v1, "tool", &t);
    EXPECT_EQ(t, tool);

    // Purging keeps only the latest version. Tags of older versions become invalid, so a caller
    // must not go on using them.
    ASSERT_EQ(PKG_purge_dataset_revs(ds), 0);
    ASSERT_EQ(PKG_ask_dataset_num_revs(ds, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(st_tag_valid(v1));
}

TEST_F(ItemsSite, SavingWithoutTheLockStoresNoVersion)
{
    tag_t ds = new_dataset("nolock");
    ASSERT_EQ(qv_dataset_save_version(ds), 0);
    ASSERT_EQ(st_unlock(ds), 0);
    // The refused change must leave nothing pending; otherwise the save below would have something
    // to store.
    EXPECT_EQ(PKG_set_dataset_format2(ds, "TEXT"), 51003);
    ASSERT_EQ(qv_dataset_save_version(ds), 0); /* nothing pending: nothing stored */
    int n = 0;
    PKG_ask_dataset_num_revs(ds, &n);
    EXPECT_EQ(n, 1);
}

TEST_F(ItemsSite, RemoteDatasetSavesAreRefused)
{
    tag_t ds = new_dataset("remote");
    // The first save comes before the change of ownership, so the dataset has one version and the
    // refusals can only come from its being remote.
    ASSERT_EQ(PKG_save_myself(ds), 0);
    make_remote(ds);
    EXPECT_EQ(PKG_save_myself(ds), 515193);
    EXPECT_EQ(qv_dataset_save_version(ds), 515193);
    int n = 0;
    PKG_ask_dataset_num_revs(ds, &n);
    EXPECT_EQ(n, 1);
}

// Each stored name must be a single path component: no slash and no two dots in a row.
TEST_F(ItemsSite, StoredFileNamesAreSanitised)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"report.txt", "report.txt"},
        {"../../etc/passwd", "_._.__etc_passwd"},
        {"/abs/path.bin", "_abs_path.bin"},
        {"a..b", "a._b"},
        {".hidden", "_hidden"},
        {"sp ace\\back", "sp_ace_back"},
        {"", "file"},
        {"ü.txt", "__.txt"},
    };
    for (const auto &c : cases) {
        // Traced for "../../etc/passwd": the leading dot becomes "_", slashes become "_", and a
        // dot right after another dot becomes "_", which gives "_._.__etc_passwd". Replacement
        // works on bytes, so the two UTF-8 bytes of "ü" give two underscores.
        std::string got = hook_sanitise_file_name(c.in);
        EXPECT_EQ(got, c.out) << c.in;
        EXPECT_EQ(got.find(".."), std::string::npos) << c.in;
        EXPECT_EQ(got.find('/'), std::string::npos) << c.in;
    }

    // The name is built from the dataset name, an underscore, the reference name and the
    // extension, with the unsafe characters of the dataset name replaced.
    std::string name = HOOK_new_file_name("../My Data/set", "Text", "txt", 1);
    EXPECT_EQ(name, "_._My_Data_set_Text.txt");
    EXPECT_EQ(name.find('/'), std::string::npos);
}

// Imports the same source twice under the same hostile name. The name is only a wish: the toolkit
// cleans it, keeps both copies inside the volume and makes the second one unique.
TEST_F(ItemsSite, FileImportCopiesIntoTheVolumeUnderAToolkitName)
{
    std::string src = write_file(in_dir, "in put.txt", "line one\nline two\n");
    tag_t f1 = NULLTAG, f2 = NULLTAG;
    int handle = 9;
    ASSERT_EQ(BLOB_import_file(src.c_str(), "../../escape.txt", 4096, &f1, &handle), 0);
    EXPECT_EQ(handle, 0);
    ASSERT_EQ(BLOB_import_file(src.c_str(), "../../escape.txt", 4096, &f2, &handle), 0);
    std::string p1 = stored_path(f1), p2 = stored_path(f2);
    std::string volume = dir + "/volumes/volume1/";
    EXPECT_EQ(p1, volume + "_._.__escape.txt");
    /* unique in the volume: a token before the extension, never a path */
    EXPECT_NE(p2, p1);
    // rfind with position 0 can match only at the start, so this is a prefix test: the token
    // follows the cleaned name and an underscore.
    EXPECT_EQ(p2.rfind(volume + "_._.__escape_", 0), 0u) << p2;
    EXPECT_EQ(p2.substr(p2.size() - 4), ".txt");
    EXPECT_EQ(read_file(p1), "line one\nline two\n");
    EXPECT_EQ(read_file(p2), "line one\nline two\n");
    char *orig = nullptr;
    ASSERT_EQ(BLOB_ask_original_file_name2(f1, &orig), 0);
    // The original name is that of the source file with its space kept, not the wanted name and
    // not the stored one.
    EXPECT_STREQ(orig, "in put.txt");
    HEAP_free(orig);
    char *line = nullptr;
    ASSERT_EQ(BLOB_read_file_line2(f1, &line), 0);
    EXPECT_STREQ(line, "line one");
    HEAP_free(line);

    tag_t bad = 5;
    // Both failures must also reset the file tag; the 5 shows that it was overwritten.
    EXPECT_EQ(BLOB_import_file((in_dir + "/missing.txt").c_str(), "x.txt", 4096, &bad, &handle), 920014);
    EXPECT_EQ(bad, NULLTAG);
    EXPECT_EQ(BLOB_import_file(in_dir.c_str(), "x.txt", 4096, &bad, &handle), 920014); /* a folder */

    /* deleting the file object removes the stored copy */
    ASSERT_EQ(qv_file_remove_stored(f1), 0);
    struct stat sb;
    // stat() fails once the path is gone, so a result other than 0 is the expected one.
    EXPECT_NE(stat(p1.c_str(), &sb), 0);
}

TEST_F(ItemsSite, ImportRefusesSourcesThatAreNotPlainFilesOutsideTheSite)
{
    std::string fifo = in_dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string inside = write_file(dir, "inside.txt", "x");
    std::string link = in_dir + "/link.txt";
    ASSERT_EQ(symlink(inside.c_str(), link.c_str()), 0);
    std::string ok = write_file(in_dir, "ok.txt", "x");
    // The list mixes things that are no regular files (a FIFO, a device, folders) with a file
    // inside the site folder and a link that lies outside but leads to that file.
    const std::string cases[] = {fifo, inside, link, dir + "/volumes", "/dev/null", in_dir};
    for (const auto &path : cases) {
        tag_t f = 5;
        int handle = 0;
        /* a FIFO with no writer must be refused at once, not block */
        EXPECT_EQ(BLOB_check_import_file(path.c_str()), 920014) << path;
        EXPECT_EQ(BLOB_import_file(path.c_str(), "x.txt", 4096, &f, &handle), 920014) << path;
        EXPECT_EQ(f, NULLTAG) << path;
    }
    // A plain file from the same folder is accepted, so the refusals above are due to what the
    // paths are and not to where the test keeps them.
    EXPECT_EQ(BLOB_check_import_file(ok.c_str()), 0);
}

TEST_F(ItemsSite, StoredNamesOfOneDatasetNameStayUniqueWithoutProbing)
{
    std::string src = write_file(in_dir, "a.txt", "x");
    // A set drops duplicates, so its size reaches 50 only if each import was stored under a path
    // of its own.
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::string want = HOOK_new_file_name("Same", "Text", "txt", 1);
        EXPECT_EQ(want.find('/'), std::string::npos);
        tag_t f = NULLTAG;
        int handle = 0;
        ASSERT_EQ(BLOB_import_file(src.c_str(), want.c_str(), 4096, &f, &handle), 0);
        names.insert(stored_path(f));
    }
    EXPECT_EQ(names.size(), 50u);
}
