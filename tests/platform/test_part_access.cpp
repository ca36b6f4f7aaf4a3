/* Objects without an owner that belong to another object (relations, statuses, reservations,
 * occurrences, rows, files, tasks...) follow that object's write access, class by class: another
 * user's part is neither locked, nor deleted, nor made anew for his object, nor moved onto it, nor
 * taken by her object as well, while the owner, an administrator and a user on her own objects
 * keep every right. */
#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include <string>
#include <vector>

#include "support/site_fixture.h"

namespace
{

/* How a part hangs on its owner: either the part's attribute names the owner (held == false) or
 * the owner's attribute lists the part. The owner is a new object of owner_cls, or the part of an
 * earlier case (an effectivity of a status, a subtask of a task). */
struct part_case {
    const char *cls;
    const char *attr;
    bool held;
    bool list;
    const char *owner_cls;
    int owner_case;
};

const part_case k_cases[] = {
    {"OrdaRelation", "primary_object", false, false, "Item", -1},
    {"ProjectObjectRelation", "top_level_proj_obj", false, false, "Item", -1},
    {"OrdaReservation", "reserved_object", false, false, "Item", -1},
    {"PSOccurrence", "parent_bvr", false, false, "PSBOMViewRevision", -1},
    {"GenericFormRow", "table_owner", false, false, "GenericForm", -1},
    {"ReleaseStatus", "release_status_list", true, true, "ItemRevision", -1},
    {"Effectivity", "effectivities", true, true, nullptr, 5},
    {"OrdaFile", "ref_objects", true, true, "Dataset", -1},
    {"Task", "root_task", true, false, "Job", -1},
    {"Task", "subtasks", true, true, nullptr, 8},
    {"Participant", "participants", true, true, "ItemRevision", -1},
    {"VariantExpressionBlock", "variant_data", true, false, nullptr, 3},
    {"VariantExpression", "expressions", true, true, nullptr, 11},
};
const int k_count = (int)(sizeof k_cases / sizeof k_cases[0]);

tag_t class_id(const char *name)
{
    tag_t c = NULLTAG;
    EXPECT_EQ(0, RUX_class_id_of_class(name, &c)) << name;
    return c;
}

tag_t attr_id(const char *cls, const char *name)
{
    tag_t a = NULLTAG;
    EXPECT_EQ(0, RUX_attr_id_of_attr(name, cls, &a)) << cls << "." << name;
    return a;
}

/* Points the linking attribute of a case from one object to another (a list of one). */
int link(const part_case &c, tag_t from, tag_t to)
{
    const char *cls = c.held ? (c.owner_cls ? c.owner_cls : k_cases[c.owner_case].cls) : c.cls;
    tag_t a = attr_id(cls, c.attr);
    return c.list ? RUX_set_attr_tags(1, &from, a, 0, 1, &to) : RUX_set_attr_tag(1, &from, a, to);
}

tag_t new_saved(const char *cls, const std::string &id)
{
    tag_t obj = NULLTAG;
    EXPECT_EQ(0, RUX_create_instance(class_id(cls), &obj)) << cls;
    if (std::string(cls) == "Item") {
        EXPECT_EQ(0, RUX_set_attr_string(1, &obj, attr_id("Item", "item_id"), id.c_str()));
    }
    EXPECT_EQ(0, RUX_save_instances(1, &obj, false)) << cls;
    return obj;
}

/* The logged-in user makes every case on objects of her own: parts[i] and owners[i]. */
void make_cases(const std::string &prefix, std::vector<tag_t> &parts, std::vector<tag_t> &owners)
{
    parts.assign(k_count, NULLTAG);
    owners.assign(k_count, NULLTAG);
    for (int i = 0; i < k_count; i++) {
        const part_case &c = k_cases[i];
        owners[i] = c.owner_cls ? new_saved(c.owner_cls, prefix + "-" + std::to_string(i)) : parts[c.owner_case];
        parts[i] = new_saved(c.cls, "");
        tag_t from = c.held ? owners[i] : parts[i], to = c.held ? parts[i] : owners[i];
        ASSERT_EQ(0, RUX_refresh_instances_any_class(1, &from, RUX_modify_lock)) << c.cls;
        ASSERT_EQ(0, link(c, from, to)) << c.cls;
        ASSERT_EQ(0, RUX_save_instances(1, &from, false)) << c.cls;
    }
}

class PartAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qvtest::make_site(R"({"groups": [{"name": "Plant", "volume": "volume1"}]})").empty());
        ASSERT_EQ(0, qvtest::add_user("bob", "Plant", "bob pw"));
        ASSERT_EQ(0, qvtest::set_password("user1", "user1 pw"));
        FAULT_clear_errors();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, HDK_exit_module(true));
        FAULT_clear_errors();
    }
};

TEST_F(PartAccess, AnotherUsersPartsAreRefusedOnEveryPath)
{
    std::vector<tag_t> his, his_owners, mine, my_owners;
    ASSERT_EQ(0, HDK_init_module("bob", "bob pw", ""));
    make_cases("BOB", his, his_owners);
    ASSERT_EQ(0, HDK_exit_module(true));

    ASSERT_EQ(0, HDK_init_module("user1", "user1 pw", ""));
    make_cases("MINE", mine, my_owners); /* her own objects: every part is hers to make and link */
    for (int i = 0; i < k_count; i++) {
        const part_case &c = k_cases[i];
        SCOPED_TRACE(std::string(c.cls) + "." + c.attr);
        tag_t part = his[i], own = mine[i];
        EXPECT_EQ(515001, RUX_refresh_instances_any_class(1, &part, RUX_modify_lock));
        EXPECT_EQ(515001, ENT_refresh(part, true));
        EXPECT_EQ(515001, RUX_delete_instances(1, &part));
        logical granted = true;
        EXPECT_EQ(0, PRV_check_privilege(part, "WRITE", &granted));
        EXPECT_FALSE(granted);
        /* her own part stays writable */
        EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &own, RUX_modify_lock));
        EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &own, RUX_no_lock));
        /* nor does her object take his part as well: held twice, it would need her object's write
           access too, and he could no longer change it (the owner's check below) */
        if (c.held) {
            tag_t holder = my_owners[i];
            ASSERT_EQ(0, RUX_refresh_instances_any_class(1, &holder, RUX_modify_lock));
            EXPECT_EQ(515001, link(c, holder, part));
            EXPECT_EQ(0, RUX_save_instances(1, &holder, false));
            EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &holder, RUX_no_lock));
            continue;
        }
        /* neither a new part for his object nor her own part moved onto it */
        tag_t made = NULLTAG;
        ASSERT_EQ(0, RUX_create_instance(class_id(c.cls), &made));
        ASSERT_EQ(0, link(c, made, his_owners[i]));
        EXPECT_EQ(515001, RUX_save_instances(1, &made, false));
        EXPECT_EQ(0, RUX_unload_instances(1, &made));
        ASSERT_EQ(0, RUX_refresh_instances_any_class(1, &own, RUX_modify_lock));
        ASSERT_EQ(0, link(c, own, his_owners[i]));
        EXPECT_EQ(515001, RUX_save_instances(1, &own, false));
        EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &own, RUX_no_lock));
        tag_t kept = NULLTAG;
        logical is_null = true, is_empty = true;
        EXPECT_EQ(0, RUX_ask_attr_tag(own, attr_id(c.cls, c.attr), &kept, &is_null, &is_empty));
        EXPECT_EQ(my_owners[i], kept);
    }
    ASSERT_EQ(0, HDK_exit_module(true));

    /* the owner and an administrator keep them */
    for (const char *who : {"bob", ""}) {
        ASSERT_EQ(0, *who ? HDK_init_module(who, "bob pw", "") : HDK_auto_login());
        for (int i = 0; i < k_count; i++) {
            SCOPED_TRACE(std::string(who) + " " + k_cases[i].cls);
            EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &his[i], RUX_modify_lock));
            EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &his[i], RUX_no_lock));
        }
        ASSERT_EQ(0, HDK_exit_module(true));
    }
}

} // namespace
