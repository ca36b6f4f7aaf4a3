/* Dataset types, creation, versions, file import and named references against a fresh site. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_lib_dataset_functions.h"
#include "support/items_site.h"

class ObjsvcDatasets : public ItemsSite
{
protected:
    std::string files;

    void SetUp() override
    {
        ItemsSite::SetUp();
        files = dir + "_files";
        (void)!system(("mkdir -p '" + files + "'").c_str());
    }

    void TearDown() override
    {
        ItemsSite::TearDown();
        (void)!system(("rm -rf '" + files + "'").c_str());
    }

    std::string write_file(const char *name, const char *text)
    {
        std::string path = files + "/" + name;
        FILE *f = fopen(path.c_str(), "w");
        fputs(text, f);
        fclose(f);
        return path;
    }

    static void record(NUV_DS_dataset_data_t *ds, const char *name, const char *type)
    {
        memset(ds, 0, sizeof(*ds));
        snprintf(ds->DatasetName, sizeof(ds->DatasetName), "%s", name);
        snprintf(ds->DatasetType, sizeof(ds->DatasetType), "%s", type);
        snprintf(ds->FileRefName, sizeof(ds->FileRefName), "Text");
        snprintf(ds->FileExt, sizeof(ds->FileExt), ".txt");
    }

    /* Imports a file into the dataset under the reference name of the record. */
    tag_t import(NUV_DS_dataset_data_t *ds, const std::string &path)
    {
        snprintf(ds->FileName, sizeof(ds->FileName), "%s", path.c_str());
        EXPECT_EQ(NUV_DS_import_file(ds), 0);
        EXPECT_EQ(NUV_DS_add_ref(ds->DSTag, ds->FileRefName, ds->FileTag), 0);
        return ds->FileTag;
    }

    static int refs_of(tag_t ds)
    {
        int n = 0;
        EXPECT_EQ(PKG_ask_dataset_ref_count(ds, &n), 0);
        return n;
    }
};

TEST_F(ObjsvcDatasets, TypeToolAndFormat)
{
    NUV_DS_dataset_data_t ds;
    record(&ds, "D", "NoSuchType");
    EXPECT_EQ(NUV_DS_find_datasettype(&ds), 9010);
    EXPECT_EQ(last_error(), 9010);
    EXPECT_EQ(ds.DSToolTag, NULLTAG);
    FAULT_clear_errors();

    record(&ds, "D", "PDF");
    ASSERT_EQ(NUV_DS_find_datasettype(&ds), 0);
    EXPECT_NE(ds.DSToolTag, NULLTAG);
    EXPECT_STREQ(ds.ToolFormat, "BINARY");
}

TEST_F(ObjsvcDatasets, CreateImportAndFindByFileName)
{
    NUV_DS_dataset_data_t ds;
    record(&ds, "Notes", "Text");
    ASSERT_EQ(NUV_DS_find_datasettype(&ds), 0);
    ASSERT_EQ(NUV_DS_create_dataset(&ds), 0);
    EXPECT_EQ(ds.DatasetCreated, 1);
    tag_t f1 = import(&ds, write_file("notes.txt", "one\n"));
    EXPECT_EQ(ds.FileType, 4096);
    import(&ds, write_file("other.txt", "two\n"));
    EXPECT_EQ(refs_of(ds.DSTag), 2);

    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(NUV_DS_find_refs(ds.DSTag, "Text", "FILE", "notes.txt", &n, &found), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], f1);
    HEAP_free(found);
    /* find compares the whole text: a path does not match */
    EXPECT_EQ(NUV_DS_find_refs(ds.DSTag, "Text", "FILE", "C:\\in\\notes.txt", &n, &found), -1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(NUV_DS_find_refs(ds.DSTag, "Text", "", "", &n, &found), 0);
    EXPECT_EQ(n, 2);
    HEAP_free(found);
    /* a type word other than FILE or OBJECT matches nothing */
    EXPECT_EQ(NUV_DS_find_refs(ds.DSTag, "Text", "file", "notes.txt", &n, &found), -1);
}

TEST_F(ObjsvcDatasets, RemoveByPathDeletesTheFileObject)
{
    NUV_DS_dataset_data_t ds;
    record(&ds, "Notes", "Text");
    ASSERT_EQ(NUV_DS_find_datasettype(&ds), 0);
    ASSERT_EQ(NUV_DS_create_dataset(&ds), 0);
    tag_t f1 = import(&ds, write_file("notes.txt", "one\n"));
    tag_t f2 = import(&ds, write_file("other.txt", "two\n"));

    int removed = -5;
    EXPECT_EQ(NUV_DS_remove_refs(ds.DSTag, "Text", "FILE", "C:\\in\\missing.txt", 1, &removed), -1);
    /* a path that ends in the separator names no file: nothing is removed */
    EXPECT_EQ(NUV_DS_remove_refs(ds.DSTag, "Text", "FILE", "C:\\in\\", 1, &removed), -1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(refs_of(ds.DSTag), 2);

    /* a path with "/" folders and a dot in a folder name is compared by its base name too */
    EXPECT_EQ(NUV_DS_remove_refs(ds.DSTag, "Text", "FILE", "in/v1.2/notes.txt", 1, &removed), 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(refs_of(ds.DSTag), 1);
    logical valid = true;
    RUX_is_tag_valid(f1, &valid);
    EXPECT_FALSE(valid);
    RUX_is_tag_valid(f2, &valid);
    EXPECT_TRUE(valid);

    /* an empty reference name removes every reference; without deletion the objects stay */
    EXPECT_EQ(NUV_DS_remove_refs(ds.DSTag, "", "", "", 0, &removed), 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(refs_of(ds.DSTag), 0);
    RUX_is_tag_valid(f2, &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(NUV_DS_remove_refs(ds.DSTag, "", "", "", 0, &removed), -1);

    /* what was removed is stored: it is gone after the site is reopened */
    tag_t dsTag = ds.DSTag;
    reopen();
    EXPECT_EQ(refs_of(dsTag), 0);
}

TEST_F(ObjsvcDatasets, UnknownReferenceImportsNothing)
{
    NUV_DS_dataset_data_t ds;
    record(&ds, "Notes", "Text");
    ASSERT_EQ(NUV_DS_find_datasettype(&ds), 0);
    snprintf(ds.FileRefName, sizeof(ds.FileRefName), "NoSuchRef");
    snprintf(ds.FileName, sizeof(ds.FileName), "%s", write_file("a.txt", "x").c_str());
    int files_before = count_of("OrdaFile");
    EXPECT_EQ(NUV_DS_import_file(&ds), -1);
    EXPECT_EQ(ds.FileTag, NULLTAG);
    EXPECT_EQ(count_of("OrdaFile"), files_before);
}

TEST_F(ObjsvcDatasets, NewVersionKeepsTheDatasetsTag)
{
    NUV_DS_dataset_data_t ds;
    record(&ds, "Versioned", "Text");
    ASSERT_EQ(NUV_DS_find_datasettype(&ds), 0);
    ASSERT_EQ(NUV_DS_create_dataset(&ds), 0);
    ASSERT_EQ(ENT_refresh(ds.DSTag, false), 0);
    tag_t out = NULLTAG;
    EXPECT_EQ(NUV_DS_revise_dataset(ds.DSTag, &out), 0);
    EXPECT_EQ(out, ds.DSTag);

    /* a dataset owned by another site is refused at the lock; the out value stays */
    make_remote(ds.DSTag);
    out = NULLTAG;
    EXPECT_EQ(NUV_DS_revise_dataset(ds.DSTag, &out), 7027);
    EXPECT_EQ(out, NULLTAG);
}

/* A file object that cannot be deleted is reported, even though its reference is gone. */
TEST_F(ObjsvcDatasets, FailedDeletionIsReported)
{
    NUV_DS_dataset_data_t ds;
    record(&ds, "Notes", "Text");
    ASSERT_EQ(NUV_DS_find_datasettype(&ds), 0);
    ASSERT_EQ(NUV_DS_create_dataset(&ds), 0);
    import(&ds, write_file("notes.txt", "one\n"));
    import(&ds, write_file("more.txt", "two\n"));
    setenv("QV_FAULT_INJECT", "RUX_delete_instances=515110@1", 1);
    qv_inject_reset();
    int removed = 0;
    EXPECT_EQ(NUV_DS_remove_refs(ds.DSTag, "Text", "", "", 1, &removed), 515110);
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(refs_of(ds.DSTag), 0);
}
