/* Creation through create inputs against a fresh site: items with their first revision and both
 * master forms in one compound create, new revisions, type trees, folders and the null-tag rule. */
#include <string>

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "support/items_site.h"
#include "support/toolkit_helpers.h"

using qvtest::master_of;

namespace
{

std::string name_of(tag_t obj)
{
    char *psz = nullptr;
    EXPECT_EQ(DSK_ask_name2(obj, &psz), 0);
    std::string s = psz ? psz : "";
    HEAP_free(psz);
    return s;
}

tag_t find_rev(tag_t item, const char *rev_id)
{
    tag_t rev = NULLTAG;
    EXPECT_EQ(PART_find_revision(item, rev_id, &rev), 0);
    return rev;
}

} // namespace

class ObjsvcCreate : public ItemsSite
{
protected:
    tag_t make_item(const char *id, const char *name, const char *desc)
    {
        CREATE_INPUT_item_data_t cid;
        EXPECT_EQ(NUV_QVO_create_item_init(&cid, "Document"), 0);
        EXPECT_EQ(NUV_QVO_create_item(&cid, id, "A", name, desc), 0);
        return cid.ciodItemData.tNewObject;
    }
};

TEST_F(ObjsvcCreate, OneCreateAndOneSavePersistTheWholeItem)
{
    int items = count_of("Item"), revs = count_of("ItemRevision"), forms = count_of("Form");
    tag_t item = make_item("A100", "Bracket", "");
    ASSERT_NE(item, NULLTAG);
    EXPECT_EQ(count_of("Item"), items + 1);
    EXPECT_EQ(count_of("ItemRevision"), revs + 1);
    EXPECT_EQ(count_of("Form"), forms + 2);

    /* what is left after closing the site is what the one save stored */
    reopen();
    tag_t found = NULLTAG;
    ASSERT_EQ(PART_find_item("A100", &found), 0);
    ASSERT_EQ(found, item);
    tag_t rev = find_rev(item, "A");
    ASSERT_NE(rev, NULLTAG);
    EXPECT_EQ(name_of(master_of(rev)), "A100/A");
    EXPECT_EQ(str(rev, "object_desc"), "");
}

TEST_F(ObjsvcCreate, InputsBuiltFirstCarryTheCallersValues)
{
    CREATE_INPUT_item_data_t cid;
    ASSERT_EQ(NUV_QVO_create_item_init(&cid, "Document"), 0);
    ASSERT_EQ(NUV_QVO_create_item_input_objects(&cid), 0);
    tag_t ci = cid.ciodItemData.tCreateInput;
    ASSERT_EQ(NUV_QVO_add_property_string(&cid.ciodRevData, "object_desc", "set before"), 0);
    ASSERT_EQ(NUV_QVO_create_item(&cid, "A101", "A", "Plate", "final desc"), 0);
    EXPECT_EQ(cid.ciodItemData.tCreateInput, ci); /* nothing constructed again */
    EXPECT_EQ(str(find_rev(cid.ciodItemData.tNewObject, "A"), "object_desc"), "final desc");
}

TEST_F(ObjsvcCreate, TypeLookupsFailWithTheirOwnCodes)
{
    CREATE_INPUT_item_data_t cid;
    EXPECT_EQ(NUV_QVO_create_item_init(&cid, "NoSuchItemType"), -1);

    CREATE_INPUT_object_data_t co;
    NUV_QVO_init_co_struct(&co);
    EXPECT_NE(NUV_QVO_create_input_object(&co, co.szType), 0); /* empty type */
    EXPECT_EQ(co.tCreateInput, NULLTAG);
    /* a type name longer than the record holds is refused, not cut to another name */
    EXPECT_EQ(NUV_QVO_create_input_object(&co, "DocumentRevisionMasterWithAVeryLongName"), -1);
    EXPECT_EQ(co.tCreateInput, NULLTAG);
}

TEST_F(ObjsvcCreate, NewRevisionWithItsMasterNamedAfterTheIds)
{
    tag_t item = make_item("A102", "Shaft", "d");
    CREATE_INPUT_item_data_t cid;
    ASSERT_EQ(NUV_QVO_create_item_init(&cid, "Document"), 0);
    ASSERT_EQ(NUV_QVO_create_rev(&cid, item, "B", "Shaft B", ""), 0);
    tag_t rev = cid.ciodRevData.tNewObject;
    ASSERT_NE(rev, NULLTAG);
    EXPECT_EQ(find_rev(item, "B"), rev);
    EXPECT_EQ(name_of(master_of(rev)), "A102/B");

    /* an item whose id cannot be read: its code, and nothing is made */
    int revs = count_of("ItemRevision");
    CREATE_INPUT_item_data_t cid2;
    ASSERT_EQ(NUV_QVO_create_item_init(&cid2, "Document"), 0);
    EXPECT_NE(NUV_QVO_create_rev(&cid2, NULLTAG, "C", "x", ""), 0);
    EXPECT_EQ(cid2.ciodRevData.tCreateInput, NULLTAG);
    EXPECT_EQ(count_of("ItemRevision"), revs);
}

/* A null tag is sent as the 27-letter null text even when an unrelated earlier call failed. */
TEST_F(ObjsvcCreate, NullTagIsSetWhateverAnEarlierCallLeft)
{
    CREATE_INPUT_bom_occ_data_t occ;
    ASSERT_EQ(NUV_QVO_create_bom_occ_init(&occ), 0);
    ASSERT_EQ(NUV_QVO_create_bom_occ_input_objects(&occ), 0);
    retcode = 920009;
    EXPECT_EQ(NUV_QVO_add_property_tag(&occ.ciodOccData, "child_bv", NULLTAG), 0);
    tag_t one = NULLTAG;
    EXPECT_EQ(NUV_QVO_add_property_tags(occ.ciodOccData.tCreateInput, "child_bv", 1, &one), 0);
}

TEST_F(ObjsvcCreate, TreeDefinesEveryNodeAndCreatesTheRootOnce)
{
    static CREATE_INPUT_type_data_t root, rev, revMaster; /* a tree lives for the run */
    ASSERT_EQ(NUV_QVO_create_by_type_init(&root, NULL), 0);
    ASSERT_EQ(NUV_QVO_create_by_type_init(&rev, NULL), 0);
    ASSERT_EQ(NUV_QVO_create_by_type_init(&revMaster, NULL), 0);
    ASSERT_EQ(NUV_QVO_TYPE_set_bo_type(&root, "Document", "Document"), 0);
    ASSERT_EQ(NUV_QVO_TYPE_set_bo_type(&rev, "DocumentRevision", "DocumentRevision"), 0);
    ASSERT_EQ(NUV_QVO_TYPE_set_bo_type(&revMaster, "DocumentRevisionMaster", "DocumentRevisionMaster"), 0);
    EXPECT_EQ(NUV_QVO_TYPE_set_bo_type(&root, "Document", "NoSuchType"), -1);
    NUV_QVO_TYPE_add_sub_structure(&root, "revision", &rev);
    NUV_QVO_TYPE_add_sub_structure(&rev, "ORDA_master_form_rev", &revMaster);

    char *names[] = {(char *)"item_id", (char *)"object_name"};
    char *values[] = {(char *)"T-1", (char *)"Tree"};
    root.ciodObjectData.ppszPropertyNames = names;
    root.ciodObjectData.ppszPropertyValues = values;
    root.ciodObjectData.iPropCount = 2;
    char *revNames[] = {(char *)"item_revision_id"};
    char *revValues[] = {(char *)"A"};
    rev.ciodObjectData.ppszPropertyNames = revNames;
    rev.ciodObjectData.ppszPropertyValues = revValues;
    rev.ciodObjectData.iPropCount = 1;

    int forms = count_of("Form");
    ASSERT_EQ(NUV_QVO_TYPE_create_objects(&root), 0);
    tag_t item = root.ciodObjectData.tNewObject;
    ASSERT_NE(item, NULLTAG);
    /* the sub-objects are made with the root, and only the root is recorded */
    EXPECT_EQ(rev.ciodObjectData.tNewObject, NULLTAG);
    EXPECT_EQ(revMaster.ciodObjectData.tNewObject, NULLTAG);
    EXPECT_EQ(count_of("Form"), forms + 2);
    tag_t r = find_rev(item, "A");
    ASSERT_NE(r, NULLTAG);
    EXPECT_NE(master_of(r), NULLTAG);

    /* a second definition constructs new create inputs and makes a second tree */
    values[0] = (char *)"T-2";
    ASSERT_EQ(NUV_QVO_TYPE_create_objects(&root), 0);
    EXPECT_NE(root.ciodObjectData.tNewObject, item);

    /* a node without a type constructs nothing */
    CREATE_INPUT_type_data_t bare;
    NUV_QVO_create_by_type_init(&bare, NULL);
    EXPECT_EQ(NUV_QVO_TYPE_create_objects(&bare), -1);
    HEAP_free(root.ppcitdSubTypes);
    HEAP_free(rev.ppcitdSubTypes);
}

TEST_F(ObjsvcCreate, FolderWithAndWithoutDescription)
{
    CREATE_INPUT_object_data_t f;
    ASSERT_EQ(NUV_QVO_create_folder_init(&f, "Folder"), 0);
    ASSERT_EQ(NUV_QVO_create_folder(&f, "Plain", NULL), 0);
    EXPECT_EQ(name_of(f.tNewObject), "Plain");
    ASSERT_EQ(NUV_QVO_create_folder_init(&f, "Folder"), 0);
    ASSERT_EQ(NUV_QVO_create_folder(&f, "Described", "about it"), 0);
    EXPECT_EQ(str(f.tNewObject, "object_desc"), "about it");
    EXPECT_EQ(NUV_QVO_create_folder_init(&f, "NoSuchFolderType"), -1);
}
