/* Relation types, relations and related-object queries against a fresh site. */
#include <cstdlib>
#include <string>

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_lib_relation_functions.h"
#include "support/items_site.h"

class ObjsvcRelations : public ItemsSite
{
protected:
    void TearDown() override
    {
        unsetenv("QV_FAULT_INJECT");
        qv_inject_reset();
        ItemsSite::TearDown();
    }

    static tag_t folder(const char *name)
    {
        CREATE_INPUT_object_data_t f;
        EXPECT_EQ(NUV_QVO_create_folder_init(&f, "Folder"), 0);
        EXPECT_EQ(NUV_QVO_create_folder(&f, name, NULL), 0);
        return f.tNewObject;
    }

    /* An item with its default first revision "A". */
    static tag_t item(const char *id, tag_t *ptRev)
    {
        tag_t type = NULLTAG, ci = NULLTAG, obj = NULLTAG;
        const char *v = id;
        EXPECT_EQ(QVTYPE_find_type("Document", "Item", &type), 0);
        EXPECT_EQ(QVTYPE_construct_create_input(type, &ci), 0);
        EXPECT_EQ(QVTYPE_set_create_display_value(ci, "item_id", 1, &v), 0);
        EXPECT_EQ(QVTYPE_create_object(ci, &obj), 0);
        EXPECT_EQ(PART_find_revision(obj, "A", ptRev), 0);
        return obj;
    }

    static tag_t rel_type(const char *name)
    {
        tag_t t = NULLTAG;
        EXPECT_EQ(LNK_find_relation_type(name, &t), 0);
        return t;
    }
};

/* Names are tried as types first, then as aliases in any case; the last name is remembered. */
TEST_F(ObjsvcRelations, AliasesAndTheOneEntryCache)
{
    tag_t tSpecRel = rel_type("ORDA_specification"), t = NULLTAG;
    /* the second lookup of the run fails, so a cached answer is one that made no call */
    setenv("QV_FAULT_INJECT", "LNK_find_relation_type=920001@2", 1);
    qv_inject_reset();
    EXPECT_EQ(NUV_REL_find_relation_type("ORDA_specification", &t), 0);
    EXPECT_EQ(t, tSpecRel);
    EXPECT_EQ(NUV_REL_find_relation_type("ORDA_specification", &t), 0);
    EXPECT_EQ(t, tSpecRel);
    EXPECT_EQ(NUV_REL_find_relation_type("ORDA_reference", &t), 920001); /* the second call */
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();

    EXPECT_EQ(NUV_REL_find_relation_type("Spec", &t), 0);
    EXPECT_EQ(t, tSpecRel);
    EXPECT_EQ(NUV_REL_find_relation_type("ref", &t), 0);
    EXPECT_EQ(t, rel_type("ORDA_reference"));
    for (const char *bad : {"SPEC ", "SPECIFICATION", "NoSuchRelation"}) {
        t = 1;
        NUV_REL_find_relation_type(bad, &t);
        EXPECT_EQ(t, NULLTAG) << bad;
    }
}

TEST_F(ObjsvcRelations, CreateFindAndDelete)
{
    tag_t parent = folder("Parent"), rev = NULLTAG;
    tag_t it = item("I-1", &rev);
    tag_t ref = rel_type("ORDA_reference"), relation = NULLTAG;

    ASSERT_EQ(NUV_REL_create_relation(parent, it, ref, &relation), 0);
    ASSERT_NE(relation, NULLTAG);
    ASSERT_EQ(NUV_REL_create_relation(parent, rev, ref, &relation), 0);

    int n = 0;
    tag_t *found = nullptr;
    ASSERT_EQ(NUV_REL_get_relations(parent, "REF", NULLTAG, &n, &found), 0);
    EXPECT_EQ(n, 2);
    HEAP_free(found);

    /* the filter: type and name ("" and "*" match all), item id, item and revision id */
    struct {
        const char *type, *name, *item, *rev;
        int count;
        tag_t first;
    } cases[] = {
        {"*", "", NULL, NULL, 2, it},           {"", "*", "", "", 2, it},
        {"Document", "I-1", NULL, NULL, 1, it}, {"Document", "i-1", NULL, NULL, 0, NULLTAG},
        {"Document", "x", "I-1", "", 1, it},    {"", "", "I-1", "A", 1, rev},
        {"", "", "I-1", "B", 0, NULLTAG},
    };
    for (auto &c : cases) {
        n = 0;
        found = nullptr;
        EXPECT_EQ(NUV_REL_find_relations(parent, NULL, ref, c.type, c.name, c.item, c.rev, &n, &found), 0);
        EXPECT_EQ(n, c.count) << c.type << "/" << c.name << "/" << (c.item ? c.item : "-");
        if (c.count > 0 && n > 0) {
            EXPECT_EQ(found[0], c.first);
        }
        if (c.count == 0) {
            EXPECT_EQ(found, nullptr); /* left as the caller set them */
        }
        HEAP_free(found);
    }

    EXPECT_EQ(NUV_REL_delete_relation(parent, it, ref), 0);
    EXPECT_EQ(NUV_REL_delete_relation(parent, it, ref), -1);
    n = 0;
    found = nullptr;
    NUV_REL_get_relations(parent, NULL, ref, &n, &found);
    EXPECT_EQ(n, 1);
    HEAP_free(found);
}

/* A relation type given as a tag lists its objects whatever an unrelated earlier call left. */
TEST_F(ObjsvcRelations, GivenTypeIsNotStoppedByAnEarlierFailure)
{
    tag_t parent = folder("P2"), rev = NULLTAG, relation = NULLTAG;
    tag_t it = item("I-2", &rev);
    tag_t ref = rel_type("ORDA_reference");
    ASSERT_EQ(NUV_REL_create_relation(parent, it, ref, &relation), 0);
    retcode = 920009;
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(NUV_REL_get_relations(parent, NULL, ref, &n, &found), 0);
    EXPECT_EQ(n, 1);
    HEAP_free(found);
}

TEST_F(ObjsvcRelations, FolderContentsIgnoreTheRelationType)
{
    tag_t parent = folder("P3"), rev = NULLTAG;
    tag_t it = item("I-3", &rev);
    ASSERT_EQ(DIR_insert(parent, it, 9999), 0);
    for (tag_t type : {NULLTAG, rel_type("ORDA_reference")}) {
        int n = 0;
        tag_t *found = nullptr;
        EXPECT_EQ(NUV_REL_find_folder_contents(parent, type, "", "", "I-3", NULL, &n, &found), 0);
        EXPECT_EQ(n, 1);
        HEAP_free(found);
    }
}

/* A parent owned by another site is refused at the lock: nothing is created. */
TEST_F(ObjsvcRelations, RemoteParentIsRefusedAtTheLock)
{
    tag_t parent = folder("Remote"), rev = NULLTAG, relation = NULLTAG;
    tag_t it = item("I-4", &rev);
    ASSERT_EQ(ENT_refresh(parent, false), 0);
    make_remote(parent);
    int rels = count_of("OrdaRelation");
    EXPECT_EQ(NUV_REL_create_relation(parent, it, rel_type("ORDA_reference"), &relation), 7027);
    EXPECT_EQ(count_of("OrdaRelation"), rels);
}
