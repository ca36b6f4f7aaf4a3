/* Relations, folders, licences, projects, naming-rule counters, workspace searches, lists of
 * values and units: the link operations lock and store what they change themselves and refuse
 * remote-owned targets. */
#include <string>
#include <vector>

#include <hdk/clr.h>
#include <hdk/dir.h>
#include <hdk/dsk.h>
#include <hdk/hook.h>
#include <hdk/idgen.h>
#include <hdk/lnk.h>
#include <hdk/meas.h>
#include <hdk/pgm.h>
#include <hdk/pick.h>
#include <hdk/sheet.h>

#include "support/items_site.h"

namespace
{

// The form is saved and unlocked, so the operations under test meet a stored object nobody holds
// and have to take the lock themselves.
tag_t form(const char *name)
{
    tag_t f = NULLTAG;
    EXPECT_EQ(SHEET_create2(name, "", "GenericForm", &f), 0);
    EXPECT_EQ(st_save(1, &f, false, true), 0);
    EXPECT_EQ(st_unlock(f), 0);
    return f;
}

// An unknown name gives NULLTAG with return code 0, so the helper can also be used to check that a
// type does not exist.
tag_t rel_type(const char *name)
{
    tag_t t = NULLTAG;
    EXPECT_EQ(LNK_find_relation_type(name, &t), 0);
    return t;
}

// The folder is made directly through the st_ calls, then saved and unlocked like the forms, so
// that DIR_insert has to do its own locking and saving.
tag_t folder(const char *name)
{
    tag_t f = NULLTAG;
    EXPECT_EQ(st_create(st_class_by_name("Folder")->id, &f), 0);
    EXPECT_EQ(st_set_string_by_name(f, "object_name", name), 0);
    EXPECT_EQ(st_save(1, &f, false, true), 0);
    EXPECT_EQ(st_unlock(f), 0);
    return f;
}

std::vector<tag_t> secondaries(tag_t primary, tag_t type)
{
    int n = 0;
    tag_t *v = nullptr;
    EXPECT_EQ(LNK_list_secondary_objects_only(primary, type, &n, &v), 0);
    // The result is copied into a vector so that the array can be freed here and the tests can
    // compare whole lists, order included.
    std::vector<tag_t> out(v, v + n);
    HEAP_free(v);
    return out;
}

// Draws the next id and thereby uses it up, so the order of calls in a test matters. A failed draw
// gives an empty string.
std::string next_id(const char *type)
{
    char *id = nullptr;
    int rc = IDGEN_next_value(type, "item_id", NULLTAG, "", "", "", NULLTAG, "", " ", &id);
    std::string s = rc == 0 && id ? id : "";
    HEAP_free(id);
    return s;
}

} // namespace

// Covers the life of a relation. The same pair may be linked once per relation type; only a repeat
// of primary, secondary and type together is a duplicate.
TEST_F(ItemsSite, RelationsCreateFindListDelete)
{
    tag_t p = form("primary"), a = form("a"), b = form("b");
    tag_t spec_type = rel_type("ORDA_specification"), custom = rel_type("ORDA_custom");
    EXPECT_EQ(rel_type("NoSuchRelation"), NULLTAG);
    // The name is taken literally, so "*" does not match the first relation type that happens to
    // exist.
    EXPECT_EQ(rel_type("*"), NULLTAG);
    ASSERT_NE(custom, NULLTAG);

    tag_t r1 = NULLTAG, r2 = NULLTAG, r3 = NULLTAG, dup = 7;
    ASSERT_EQ(LNK_create_relation(p, a, spec_type, NULLTAG, &r1), 0);
    ASSERT_EQ(LNK_create_relation(p, b, custom, NULLTAG, &r2), 0);
    ASSERT_EQ(LNK_create_relation(p, b, spec_type, NULLTAG, &r3), 0);
    EXPECT_EQ(LNK_create_relation(p, a, spec_type, NULLTAG, &dup), 920008);
    EXPECT_EQ(dup, NULLTAG);
    /* a relation type with a class of its own makes instances of that class */
    EXPECT_EQ(it_class_name(r2), "ORDA_custom");
    EXPECT_EQ(it_class_name(r1), "OrdaRelation");
    reopen();

    // The list has one entry per relation: b appears twice because it is linked under two types.
    // Giving a type keeps only that type's entries.
    EXPECT_EQ(secondaries(p, NULLTAG), (std::vector<tag_t>{a, b, b}));
    EXPECT_EQ(secondaries(p, spec_type), (std::vector<tag_t>{a, b}));
    tag_t found = NULLTAG, type = NULLTAG;
    ASSERT_EQ(LNK_find_relation(p, b, custom, &found), 0);
    EXPECT_EQ(found, r2);
    ASSERT_EQ(LNK_ask_relation_type(found, &type), 0);
    EXPECT_EQ(type, custom);
    int n = 0;
    tag_t *related = nullptr;
    // Here the question is asked from the secondary side. Both relations of b lead to p, but the
    // object is reported once, unlike in the listing above.
    ASSERT_EQ(LNK_list_all_related_objects_only(b, &n, &related), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(related[0], p);
    HEAP_free(related);

    ASSERT_EQ(LNK_delete_relation(r1), 0);
    reopen();
    // After the deletion the lookup still returns 0; the missing relation shows only in the
    // NULLTAG.
    ASSERT_EQ(LNK_find_relation(p, a, spec_type, &found), 0);
    EXPECT_EQ(found, NULLTAG);
    EXPECT_EQ(secondaries(p, spec_type), (std::vector<tag_t>{b}));
}

// No test code locks or saves the folder: each insert or remove must do that itself, which the
// reads after reopen() confirm.
TEST_F(ItemsSite, FolderInsertAndRemoveAreStoredAtOnce)
{
    tag_t f = folder("F"), a = form("a"), b = form("b"), c = form("c");
    // A position past the end appends and 0 puts the entry first. So a, then b behind it, then c
    // in front give the order c, a, b.
    ASSERT_EQ(DIR_insert(f, a, 9999), 0);
    ASSERT_EQ(DIR_insert(f, b, 99999), 0);
    ASSERT_EQ(DIR_insert(f, c, 0), 0);
    // An object can be in a folder only once; the second insertion is refused and the order read
    // below is unchanged.
    EXPECT_EQ(DIR_insert(f, a, 9999), 6007);
    EXPECT_FALSE(st_is_locked(f)); /* the lock it took is given back */
    reopen();
    int n = 0;
    tag_t *v = nullptr;
    ASSERT_EQ(DIR_ask_references(f, DIR_fsc_as_ordered, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), (std::vector<tag_t>{c, a, b}));
    HEAP_free(v);
    ASSERT_EQ(DIR_remove(f, a), 0);
    // Removing something that is not in the folder is reported by -1, not by one of the toolkit's
    // larger error codes.
    EXPECT_EQ(DIR_remove(f, a), -1);
    reopen();
    ASSERT_EQ(DIR_ask_references(f, 0, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), (std::vector<tag_t>{c, b}));
    HEAP_free(v);

    // The user's Newstuff folder follows the same rule: the first call files the object, the
    // second is refused with the folder's duplicate code.
    ASSERT_EQ(DIR_user_update_newstuff_folder(a), 0);
    EXPECT_EQ(DIR_user_update_newstuff_folder(a), 6007);
}

// A folder keeps its contents one row per entry: the references still protect the filed objects,
// a markpoint rollback undoes an insertion, and the list read after a rewrite is the rewritten one.
TEST_F(ItemsSite, FolderContentsRowsKeepReferencesAndRollBack)
{
    tag_t f = folder("Rows"), a = form("ra"), b = form("rb");
    ASSERT_EQ(DIR_insert(f, a, 9999), 0);
    EXPECT_EQ(st_delete(1, &a, false), 515110); /* still filed */
    tag_t mark = NULLTAG;
    // The mark is set after a was filed and before b is, so rolling back must take out b alone and
    // leave a in place.
    ASSERT_EQ(st_mark_place(&mark), 0);
    ASSERT_EQ(DIR_insert(f, b, 9999), 0);
    bool changed = false;
    ASSERT_EQ(st_mark_roll(mark, &changed), 0);
    EXPECT_TRUE(changed);
    int n = 0;
    tag_t *v = nullptr;
    ASSERT_EQ(DIR_ask_references(f, 0, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), (std::vector<tag_t>{a}));
    HEAP_free(v);
    // Taking a out and filing b before it reverses the order. Reading b, a after reopen() shows
    // that the rewritten rows are used and not the earlier ones.
    ASSERT_EQ(DIR_remove(f, a), 0);
    ASSERT_EQ(DIR_insert(f, b, 9999), 0);
    ASSERT_EQ(DIR_insert(f, a, 9999), 0);
    reopen();
    ASSERT_EQ(DIR_ask_references(f, 0, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), (std::vector<tag_t>{b, a}));
    HEAP_free(v);
    // Unlike the plain delete refused above, this call first gives up the references to the
    // object, so b can go while it is still filed.
    ASSERT_EQ(st_delete_clearing(b), 0); /* a deleted object leaves the folder */
    reopen();
    ASSERT_EQ(DIR_ask_references(f, 0, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), (std::vector<tag_t>{a}));
    HEAP_free(v);
    // The order matters: while the folder exists it still refers to a, which would refuse the
    // second deletion as it did at the start.
    EXPECT_EQ(st_delete(1, &f, false), 0); /* the folder goes, and with it its rows */
    EXPECT_EQ(st_delete(1, &a, false), 0);
}

// Three different link operations are tried on remote-owned targets. Each must return the same
// code, and the folder and licence reads after reopen() must find nothing stored.
TEST_F(ItemsSite, RemoteOwnedTargetsAreRefused)
{
    tag_t f = folder("remote folder"), a = form("a"), target = form("target");
    make_remote(f);
    make_remote(target);
    tag_t lic = NULLTAG, project = NULLTAG;
    ASSERT_EQ(CLR_find_license("LIC-A", &lic), 0);
    ASSERT_EQ(PGM_create_project("P1", "Project one", "", &project), 0);
    EXPECT_EQ(DIR_insert(f, a, 9999), 7027);
    EXPECT_EQ(CLR_add_license_object(lic, target), 7027);
    EXPECT_EQ(PGM_assign_objects(1, &project, 1, &target), 7027);
    reopen();
    int n = 0;
    tag_t *v = nullptr;
    DIR_ask_references(f, 0, &n, &v);
    EXPECT_EQ(n, 0);
    DSK_ask_licenses(target, &n, &v);
    EXPECT_EQ(n, 0);
}

// Takes one form through licences and projects: attaching, refusing, reading back after reopen(),
// and detaching until nothing is left.
TEST_F(ItemsSite, LicencesAndProjects)
{
    tag_t a = form("a"), lic = NULLTAG, p1 = NULLTAG, p2 = NULLTAG;
    ASSERT_EQ(CLR_find_license("LIC-B", &lic), 0);
    ASSERT_NE(lic, NULLTAG);
    ASSERT_EQ(CLR_add_license_object(lic, a), 0);
    ASSERT_EQ(CLR_add_license_object(lic, a), 0); /* already attached: fine */
    ASSERT_EQ(PGM_create_project("P1", "one", "", &p1), 0);
    ASSERT_EQ(PGM_create_project("P2", "two", "", &p2), 0);
    tag_t dup = NULLTAG;
    EXPECT_EQ(PGM_create_project("P1", "again", "", &dup), 920008);
    // P2 is made inactive and saved before it is used, so the refusal below comes from its state;
    // P1, which was left active, accepts the same object.
    ASSERT_EQ(PGM_activate_project(p2, false), 0);
    ASSERT_EQ(st_save(1, &p2, false, true), 0);
    EXPECT_EQ(PGM_assign_objects(1, &p2, 1, &a), 920011);
    ASSERT_EQ(PGM_assign_objects(1, &p1, 1, &a), 0);
    reopen();
    int n = 0;
    tag_t *v = nullptr;
    ASSERT_EQ(DSK_ask_licenses(a, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), std::vector<tag_t>{lic});
    HEAP_free(v);
    std::vector<tag_t> projects, pors;
    it_get_tags(a, "project_list", projects);
    EXPECT_EQ(projects, std::vector<tag_t>{p1});
    // Assigning stores two things: the project in the object's project_list and a
    // ProjectObjectRelation that points back to the object. Both are checked.
    it_find_ref("ProjectObjectRelation", "top_level_proj_obj", a, pors);
    ASSERT_EQ(pors.size(), 1u);
    // The object was never accepted into P2, so there is nothing to remove and the call reports
    // it.
    EXPECT_EQ(PGM_remove_objects(1, &p2, 1, &a), 920009);
    ASSERT_EQ(PGM_remove_objects(1, &p1, 1, &a), 0);
    it_find_ref("ProjectObjectRelation", "top_level_proj_obj", a, pors);
    EXPECT_TRUE(pors.empty()); /* leaving the last project drops the object's own relation */
    ASSERT_EQ(CLR_remove_license_object(lic, a), 0);
    ASSERT_EQ(DSK_ask_licenses(a, &n, &v), 0);
    EXPECT_EQ(n, 0);
}

// Items and documents draw from one counter here. The sequence runs 1 for the item, 2 skipped
// because it is taken, 3 for the document, 4 through HOOK_new_item_id after reopen() and 5 for the
// item again.
TEST_F(ItemsSite, NamingRuleCountersSkipIdsInUseAndPersist)
{
    EXPECT_EQ(next_id("Item"), "000001");
    /* an item made by hand with the next number is skipped, whatever its case */
    tag_t item = NULLTAG;
    // Storing the item through the st_ calls bypasses the counter, so the counter can learn of
    // "000002" only by looking at the ids in use.
    ASSERT_EQ(st_create(st_class_by_name("Item")->id, &item), 0);
    ASSERT_EQ(st_set_string_by_name(item, "item_id", "000002"), 0);
    ASSERT_EQ(st_save(1, &item, false, true), 0);
    EXPECT_EQ(next_id("Document"), "000003");
    reopen();
    logical modifiable = false;
    char *id = nullptr;
    tag_t doc = st_class_tag(st_class_by_name("Document")->id);
    ASSERT_EQ(HOOK_new_item_id(NULLTAG, doc, &modifiable, &id), 0);
    EXPECT_STREQ(id, "000004");
    EXPECT_TRUE(modifiable);
    HEAP_free(id);
    EXPECT_EQ(next_id("Item"), "000005");
    char *none = nullptr;
    // No id can be drawn for object_name; the call fails and the output stays null, so there is
    // nothing to free.
    EXPECT_NE(IDGEN_next_value("Item", "object_name", NULLTAG, "", "", "", NULLTAG, "", " ", &none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ItemsSite, WorkspaceNamesSearchesAndLockRule)
{
    tag_t a = form("Gear-1"), b = form("Gear-2"), c = form("Shaft");
    DSK_search_criteria_t crit;
    ASSERT_EQ(DSK_clear_search_criteria(&crit), 0);
    // The star is the wildcard of these searches: "Gear*" finds both gears and not "Shaft".
    snprintf(crit.name, sizeof crit.name, "Gear*");
    int n = 0;
    tag_t *v = nullptr;
    ASSERT_EQ(DSK_search(crit, &n, &v), 0);
    EXPECT_EQ(std::vector<tag_t>(v, v + n), (std::vector<tag_t>{a, b}));
    HEAP_free(v);
    // snprintf turns the doubled sign into a single "%". As an SQL pattern that would match every
    // name; taken literally it matches none.
    snprintf(crit.name, sizeof crit.name, "%%"); /* SQL wildcards stay literal */
    ASSERT_EQ(DSK_search(crit, &n, &v), 0);
    EXPECT_EQ(n, 0);
    // The criteria must be cleared before reuse, or the name from the last search would still
    // narrow this one.
    ASSERT_EQ(DSK_clear_search_criteria(&crit), 0);
    snprintf(crit.type, sizeof crit.type, "GenericForm");
    snprintf(crit.class_name, sizeof crit.class_name, "Form");
    ASSERT_EQ(DSK_search(crit, &n, &v), 0);
    EXPECT_EQ(n, 3);
    HEAP_free(v);

    /* nothing is written to a stored object the session has not locked */
    EXPECT_EQ(DSK_set_name(c, "Axle"), 51003);
    EXPECT_EQ(DSK_set_description(c, "d"), 51003);
    ASSERT_EQ(st_lock(c, true, true), 0);
    ASSERT_EQ(DSK_set_name(c, "Axle"), 0);
    // The refused name must leave the accepted one alone: the object is saved next and still reads
    // back as "Axle".
    EXPECT_EQ(DSK_set_name(c, std::string(129, 'x').c_str()), 920006);
    ASSERT_EQ(st_save(1, &c, false, true), 0);
    char *name = nullptr;
    ASSERT_EQ(DSK_ask_name2(c, &name), 0);
    EXPECT_STREQ(name, "Axle");
    HEAP_free(name);
    char buffer[241];
    int count = 0;
    // The size includes the closing null, so 3 leaves room for two characters. The count reports
    // what was copied, 2, and not the full length of "Axle".
    ASSERT_EQ(SHEET_ask_value(c, "object_name", 3, buffer, &count), 0);
    EXPECT_STREQ(buffer, "Ax");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(SHEET_ask_value(c, "no_field", 241, buffer, &count), 515156);
    tag_t f = NULLTAG;
    EXPECT_EQ(SHEET_create2("x", "", "*", &f), 920004);
}

TEST_F(ItemsSite, ListsOfValuesAndUnits)
{
    tag_t lov = st_find_one("ListOfValues", "name", "PreferredApprovers");
    int usage = 9, n = 0;
    char **displays = nullptr;
    tag_t *tags = nullptr;
    // displays and tags run in parallel: entry i of both describes the same value, so displays[1]
    // and tags[1] belong to the same user.
    ASSERT_EQ(PICK_ask_values_display_tag(lov, &usage, &n, &displays, &tags), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(usage, 0);
    EXPECT_STREQ(displays[1], "user1");
    EXPECT_EQ(tags[1], st_find_one("User", "user_id", "user1"));
    // Here each string is an allocation of its own, so the strings are freed first and the array
    // after them; the other way round the pointers would be lost.
    for (int i = 0; i < n; ++i) HEAP_free(displays[i]);
    HEAP_free(displays);
    HEAP_free(tags);
    tag_t unit = NULLTAG;
    ASSERT_EQ(MEAS_find_by_symbol("mm", &unit), 0);
    EXPECT_NE(unit, NULLTAG);
    // An unknown symbol is no error: the call returns 0 and resets the unit found before to
    // NULLTAG.
    ASSERT_EQ(MEAS_find_by_symbol("furlong", &unit), 0);
    EXPECT_EQ(unit, NULLTAG);
    EXPECT_EQ(unknown_frees(), 0);
}

// Each accepted text makes one effectivity on the status, even when it lists several unit ranges.
// Refused texts must make none, which the final count checks.
TEST_F(ItemsSite, StatusEffectivityRangeTexts)
{
    tag_t status = NULLTAG, end_item = NULLTAG;
    ASSERT_EQ(st_create(st_class_by_name("ReleaseStatus")->id, &status), 0);
    ASSERT_EQ(st_create(st_class_by_name("Item")->id, &end_item), 0);
    ASSERT_EQ(st_set_string_by_name(end_item, "item_id", "END-1"), 0);
    ASSERT_EQ(st_save(1, &end_item, false, true), 0);
    struct {
        bool dates;
        const char *text;
        int code;
        // Date texts come back in one fixed form: "2024-01-01" is returned as "01-Jan-2024 00:00",
        // with midnight filled in, and an open end stays "UP".
        const char *back; /* date ranges as given back, "" not checked */
    } cases[] = {
        {true, "01-Jan-2024 00:00 to 31-Dec-2024 00:00", 0, "01-Jan-2024 00:00 to 31-Dec-2024 00:00"},
        {true, "2024-01-01 to UP", 0, "01-Jan-2024 00:00 to UP"},
        {true, "2024-01-01 to up,2025-01-01 to 2025-02-01", 920010, ""},
        {true, "2024-01-01 until 2025-01-01", 920010, ""},
        {true, "someday to UP", 920010, ""},
        {false, "1-10, 20 - UP", 0, ""},
        {false, "5", 0, ""},
        {false, "10-1", 920010, ""},
        {false, "a-b", 920010, ""},
    };
    for (const auto &c : cases) {
        tag_t eff = NULLTAG;
        int rc = c.dates ? DSK_eff_create_with_date_text(status, end_item, c.text, &eff)
                         : DSK_eff_create_with_unit_text(status, end_item, c.text, &eff);
        EXPECT_EQ(rc, c.code) << c.text;
        FAULT_clear_errors();
        // A refused text leaves no effectivity to ask about, so the remaining checks apply to
        // accepted rows only.
        if (rc != 0) continue;
        tag_t item = NULLTAG;
        ASSERT_EQ(DSK_eff_ask_end_item(status, eff, &item), 0);
        EXPECT_EQ(item, end_item);
        int type = 0;
        ASSERT_EQ(DSK_eff_ask_range_type(status, eff, &type), 0);
        EXPECT_EQ(type, c.dates ? DSK_eff_range_date : DSK_eff_range_unit);
        if (*c.back) {
            char *text = nullptr;
            ASSERT_EQ(DSK_eff_ask_date_range(status, eff, &text), 0);
            EXPECT_STREQ(text, c.back);
            HEAP_free(text);
        }
    }
    int n = 0;
    tag_t *effs = nullptr;
    ASSERT_EQ(DSK_status_ask_effectivities(status, &n, &effs), 0);
    // Two date texts and two unit texts were accepted, which makes 4.
    EXPECT_EQ(n, 4);
    HEAP_free(effs);
    ASSERT_EQ(st_save(1, &status, false, true), 0);
    ASSERT_EQ(DSK_status_clear_effectivities(status), 0);
    ASSERT_EQ(DSK_status_ask_effectivities(status, &n, &effs), 0);
    EXPECT_EQ(n, 0);
    // Clearing has to delete the effectivities themselves and not just detach them from the
    // status.
    EXPECT_EQ(count_of("Effectivity"), 0);
}

// The folder and the first form are made before the session changes to user1, so they belong to
// someone else, while "mine" is made by user1 afterwards.
TEST_F(ItemsSite, LinkOperationsCheckWriteAccess)
{
    tag_t admins = folder("admin's"), a = form("a"), lic = NULLTAG;
    ASSERT_EQ(CLR_find_license("LIC-A", &lic), 0);
    reopen("user1");
    tag_t mine = form("mine");
    EXPECT_EQ(DIR_insert(admins, mine, 9999), 515001);
    EXPECT_EQ(CLR_add_license_object(lic, a), 515001);
    tag_t rel = NULLTAG;
    // The primary object is the other user's form. Owning the secondary is not enough to be
    // allowed to create the relation.
    EXPECT_EQ(LNK_create_relation(a, mine, rel_type("ORDA_reference"), NULLTAG, &rel), 515001);
    /* the user's own Newstuff folder takes the user's objects */
    ASSERT_EQ(DIR_user_update_newstuff_folder(mine), 0);
    tag_t user = st_find_one("User", "user_id", "user1"), newstuff = NULLTAG;
    // The folder is read from the user object and its contents compared exactly, so the form must
    // have landed in user1's folder and nothing else may be there.
    st_get_tag(user, "newstuff_folder", &newstuff);
    std::vector<tag_t> contents;
    it_get_tags(newstuff, "contents", contents);
    EXPECT_EQ(contents, std::vector<tag_t>{mine});
}
