/* The object store's semantics through the RUX_ and ENT_ calls: states, locks,
 * saves, unloads, list writes, value checks, enquiries, markpoints, deletion. */
#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/site_fixture.h"
#include "qv_internal.h"

#include <sqlite3.h>

namespace
{

// Fixture that gives every test a site of its own and a logged-in session, then tears the session
// down. The helpers create stored items, run a single-clause search, and read the state or
// description of an object, so that the tests can check one store rule at a time.
class StoreTest : public ::testing::Test
{
protected:
    // Class and attribute tags are filled by SetUp after the login. NULLTAG doubles as the default
    // class argument of item(), which then takes item_cls.
    tag_t item_cls = NULLTAG, doc_cls = NULLTAG, ws_cls = NULLTAG, rs_cls = NULLTAG;
    tag_t a_item_id = NULLTAG, a_desc = NULLTAG, a_name = NULLTAG, a_status = NULLTAG, a_eff = NULLTAG;

    // The order matters: the site must exist before the login, and the lookups need the session.
    // An ASSERT that fails here makes gtest skip the test body. The names are given in mixed case,
    // such as "item" and "Workspaceobject", because class lookup ignores case.
    void SetUp() override
    {
        ASSERT_FALSE(qvtest::make_site().empty());
        FAULT_clear_errors();
        /* the operating-system user created the site and is its administrator */
        ASSERT_EQ(0, HDK_auto_login());
        ASSERT_EQ(0, RUX_class_id_of_class("item", &item_cls));
        ASSERT_EQ(0, RUX_class_id_of_class("Document", &doc_cls));
        ASSERT_EQ(0, RUX_class_id_of_class("Workspaceobject", &ws_cls));
        ASSERT_EQ(0, RUX_class_id_of_class("ReleaseStatus", &rs_cls));
        ASSERT_EQ(0, RUX_attr_id_of_attr("item_id", "Item", &a_item_id));
        ASSERT_EQ(0, RUX_attr_id_of_attr("object_desc", "WorkspaceObject", &a_desc));
        ASSERT_EQ(0, RUX_attr_id_of_attr("object_name", "Item", &a_name));
        ASSERT_EQ(0, RUX_attr_id_of_attr("release_status_list", "WorkspaceObject", &a_status));
        ASSERT_EQ(0, RUX_attr_id_of_attr("effectivities", "ReleaseStatus", &a_eff));
    }

    void TearDown() override
    {
        // An EXPECT, so that the errors are still cleared when the logout fails and do not reach
        // the next test in the same process.
        EXPECT_EQ(0, HDK_exit_module(true));
        FAULT_clear_errors();
    }

    /* A stored item of class cls with that id, released by the session (unlocked). */
    tag_t item(const char *id, tag_t cls = NULLTAG, const char *desc = nullptr)
    {
        tag_t obj = NULLTAG;
        // Creation leaves the object writable for this session, so the attributes can be set
        // without taking a lock.
        EXPECT_EQ(0, RUX_create_instance(cls ? cls : item_cls, &obj));
        EXPECT_EQ(0, RUX_set_attr_string(1, &obj, a_item_id, id));
        // A null desc leaves the attribute without a value, while "" stores an empty text. The
        // tests on empty search texts need both kinds.
        if (desc) {
            EXPECT_EQ(0, RUX_set_attr_string(1, &obj, a_desc, desc));
        }
        // True releases the lock along with the save, where false keeps it. A test that wants to
        // change the item afterwards has to lock it first.
        EXPECT_EQ(0, RUX_save_instances(1, &obj, true));
        return obj;
    }

    // Runs one string clause and returns the hits in the order the store gives them. The enquiry
    // keeps the address of the pointer and reads it when it is executed, so v must stay alive
    // until RUX_execute_enquiry has returned.
    std::vector<tag_t> find(tag_t cls, tag_t attr, int op, const char *value)
    {
        const char *v = value;
        tag_t enq = NULLTAG;
        EXPECT_EQ(0, RUX_create_enquiry_on_string(cls, attr, op, &v, &enq));
        int n = 0;
        tag_t *tags = nullptr;
        EXPECT_EQ(0, RUX_execute_enquiry(enq, &n, &tags));
        // Copied before the array is freed; with no hits n is 0 and the vector is empty.
        std::vector<tag_t> out(tags, tags + n);
        HEAP_free(tags);
        RUX_delete_enquiries(1, &enq);
        return out;
    }

    // The codes met in these tests are 7005 for created and not yet saved, 7003 for locked without
    // changes, 7004 for locked with a pending change, 7002 for loaded without a lock and 7001 for
    // unloaded. If the call writes nothing the result is 0, which matches none of them.
    int state(tag_t obj)
    {
        int s = 0;
        RUX_ask_instance_state(obj, &s);
        return s;
    }

    std::string desc(tag_t obj)
    {
        char *v = nullptr;
        logical is_null = false, is_empty = false;
        EXPECT_EQ(0, RUX_ask_attr_string(obj, a_desc, &v, &is_null, &is_empty));
        // A missing value becomes "(null)", which keeps it apart from a stored empty string.
        std::string r = v ? v : "(null)";
        HEAP_free(v);
        return r;
    }
};

// Follows one object through the states 7005, 7003, 7004, 7002, 7001 and back to 7003, checking at
// each stage what may be written and who holds the lock.
TEST_F(StoreTest, InstanceStatesThroughTheLifeOfAnObject)
{
    tag_t obj = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(item_cls, &obj));
    EXPECT_EQ(7005, state(obj));
    logical loaded = false;
    EXPECT_EQ(0, RUX_is_loaded(obj, &loaded));
    // An instance that has not been saved yet already counts as loaded, since its values live in
    // the session.
    EXPECT_TRUE(loaded);
    ASSERT_EQ(0, RUX_set_attr_string(1, &obj, a_item_id, "S-1"));
    ASSERT_EQ(0, RUX_save_instances(1, &obj, false));
    EXPECT_EQ(7003, state(obj)); /* saved, still locked by its creator */
    // Writing to the saved, locked object moves it from 7003 to 7004, and RUX_save_required
    // reports the same pending change.
    ASSERT_EQ(0, RUX_set_attr_string(1, &obj, a_desc, "pending"));
    EXPECT_EQ(7004, state(obj));
    logical required = false;
    EXPECT_EQ(0, RUX_save_required(obj, &required));
    EXPECT_TRUE(required);
    /* releasing drops the pending change and re-reads the stored state */
    ASSERT_EQ(0, RUX_refresh_instances_any_class(1, &obj, RUX_no_lock));
    EXPECT_EQ(7002, state(obj));
    // The description "pending" was never saved, so the stored object has none and the helper
    // shows "(null)".
    EXPECT_EQ("(null)", desc(obj));
    // The lock went with the refresh, so the write is refused with 51003.
    EXPECT_EQ(51003, RUX_set_attr_string(1, &obj, a_desc, "refused"));
    ASSERT_EQ(0, RUX_unload_instances(1, &obj));
    // Asking for the state does not load the object again; otherwise 7001 could not be seen here.
    EXPECT_EQ(7001, state(obj));
    // One call both loads the unloaded object and locks it, going from 7001 straight to 7003.
    ASSERT_EQ(0, RUX_refresh_instances(1, &obj, item_cls, RUX_modify_lock));
    EXPECT_EQ(7003, state(obj));
    int lock = 0;
    EXPECT_EQ(0, RUX_ask_instance_lock(obj, &lock));
    EXPECT_EQ(RUX_modify_lock, lock);
    /* a second lock does not stack: one release frees it */
    ASSERT_EQ(0, ENT_refresh(obj, true));
    // The lock was already held when ENT_refresh asked for it again. If locks were counted, this
    // single release would leave one behind and the check below would not see RUX_no_lock.
    ASSERT_EQ(0, ENT_refresh(obj, false));
    EXPECT_EQ(0, RUX_ask_instance_lock(obj, &lock));
    EXPECT_EQ(RUX_no_lock, lock);
}

TEST_F(StoreTest, UnloadDiscardsNeverSavedInstancesAndUnsavedChanges)
{
    tag_t fresh = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(item_cls, &fresh));
    ASSERT_EQ(0, RUX_set_attr_string(1, &fresh, a_item_id, "GONE"));
    // Nothing of this instance was stored, so unloading it removes it for good: its tag turns
    // invalid and no search finds its id.
    ASSERT_EQ(0, RUX_unload_instances(1, &fresh));
    logical valid = true;
    EXPECT_EQ(0, RUX_is_tag_valid(fresh, &valid));
    EXPECT_FALSE(valid);
    EXPECT_TRUE(find(item_cls, a_item_id, RUX_is_equal_to, "GONE").empty());

    tag_t kept = item("KEPT", NULLTAG, "stored");
    ASSERT_EQ(0, ENT_refresh(kept, true));
    ASSERT_EQ(0, RUX_set_attr_string(1, &kept, a_desc, "dropped"));
    // Here the object is stored, so unloading drops just the pending text. The read that follows
    // loads the object again and gets "stored".
    ASSERT_EQ(0, ENT_unload(kept));
    EXPECT_EQ("stored", desc(kept));
}

TEST_F(StoreTest, ListWritesFromZeroReplaceAndFromKExtend)
{
    tag_t st[4];
    for (auto &s : st) {
        ASSERT_EQ(0, RUX_create_instance(rs_cls, &s));
        // The statuses are saved first so that the lists written below refer to stored objects.
        ASSERT_EQ(0, RUX_save_instances(1, &s, false));
    }
    tag_t obj = item("LIST");
    ASSERT_EQ(0, ENT_refresh(obj, true));
    struct {
        // The rows run in order on the same object, each building on the list the row before left.
        // From {3}, writing {1, 2} at position 1 gives {3, 1, 2}; writing {0} at position 2 then
        // replaces the last entry and gives {3, 1, 0}.
        int start;
        std::vector<tag_t> write;
        std::vector<tag_t> expect;
    } cases[] = {
        {0, {st[0], st[1], st[2], st[3]}, {st[0], st[1], st[2], st[3]}},
        {0, {st[3]}, {st[3]}},                      /* a longer list is cut */
        {1, {st[1], st[2]}, {st[3], st[1], st[2]}}, /* from 1: overwrite and extend */
        {2, {st[0]}, {st[3], st[1], st[0]}},
    };
    // A round writes, saves, releases and compares, then locks again for the next round. The lock
    // taken at the end of the last round is the one the removal further down relies on.
    for (auto &c : cases) {
        ASSERT_EQ(0, RUX_set_attr_tags(1, &obj, a_status, c.start, (int)c.write.size(), c.write.data()));
        ASSERT_EQ(0, ENT_save(obj));
        ASSERT_EQ(0, ENT_refresh(obj, false)); /* re-read as stored */
        int n = 0;
        // The length is asked first because a count beyond the end of the list is an error, not a
        // shorter answer.
        ASSERT_EQ(0, RUX_length_of_attr(obj, a_status, &n));
        tag_t *tags = nullptr;
        ASSERT_EQ(0, RUX_ask_attr_tags(obj, a_status, 0, n, &tags, nullptr, nullptr));
        EXPECT_EQ(c.expect, std::vector<tag_t>(tags, tags + n)) << "start " << c.start;
        HEAP_free(tags);
        ASSERT_EQ(0, ENT_refresh(obj, true));
    }
    /* asking more than exist returns nothing */
    tag_t *tags = nullptr;
    // The list holds three entries and nine are asked for: the call fails and leaves the pointer
    // null, so there is nothing to free.
    EXPECT_EQ(920009, RUX_ask_attr_tags(obj, a_status, 0, 9, &tags, nullptr, nullptr));
    EXPECT_EQ(nullptr, tags);
    int index = 0;
    // Positions count from 0, so st[0] in {3, 1, 0} is at 2. A tag that is not in the list gives
    // -1 with return code 0.
    EXPECT_EQ(0, RUX_ask_index_of_tag(obj, a_status, st[0], &index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(0, RUX_ask_index_of_tag(obj, a_status, st[2], &index));
    EXPECT_EQ(-1, index);
    // Removes two entries from position 0 on, which leaves one of the three.
    ASSERT_EQ(0, RUX_remove_from_attr(1, &obj, a_status, 0, 2));
    int n = 0;
    ASSERT_EQ(0, RUX_length_of_attr(obj, a_status, &n));
    EXPECT_EQ(1, n);
}

TEST_F(StoreTest, WritesAreCheckedForTypeLengthAndAttribute)
{
    tag_t obj = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(item_cls, &obj));
    tag_t eff_id = NULLTAG;
    // effectivity_id is a real attribute, but of another class, so the refusal below comes from
    // the class check and not from an unknown tag.
    ASSERT_EQ(0, RUX_attr_id_of_attr("effectivity_id", "Effectivity", &eff_id));
    std::string long_id(129, 'x');
    // The calls run while the table is being filled, in the order of the rows, and their return
    // codes are judged afterwards.
    struct {
        const char *what;
        int rc;
    } cases[] = {
        {"string over 128", RUX_set_attr_string(1, &obj, a_item_id, long_id.c_str())},
        {"int into string", RUX_set_attr_int(1, &obj, a_item_id, 5)},
        {"attribute of another class", RUX_set_attr_string(1, &obj, eff_id, "x")},
        {"pid is not writable", RUX_set_attr_string(1, &obj, NULLTAG, "x")},
    };
    EXPECT_EQ(920006, cases[0].rc) << cases[0].what;
    EXPECT_EQ(920005, cases[1].rc) << cases[1].what;
    EXPECT_EQ(515156, cases[2].rc) << cases[2].what;
    // For the null attribute the test asks for a failure but leaves the code open.
    EXPECT_NE(0, cases[3].rc) << cases[3].what;
    // 128 characters are accepted where 129 were refused, so the limit includes 128.
    EXPECT_EQ(0, RUX_set_attr_string(1, &obj, a_item_id, std::string(128, 'y').c_str()));
    tag_t attr = NULLTAG;
    EXPECT_EQ(515156, RUX_attr_id_of_attr("no_such", "Item", &attr));
    EXPECT_EQ(NULLTAG, attr);
    /* attribute ids are the same whichever subclass they are asked on */
    tag_t on_doc = NULLTAG;
    // Asked on Document, yet expected to equal the id SetUp got from WorkspaceObject: a subclass
    // shares the inherited attribute.
    ASSERT_EQ(0, RUX_attr_id_of_attr("object_desc", "Document", &on_doc));
    EXPECT_EQ(a_desc, on_doc);
    RUX_unload_instances(1, &obj);
}

TEST_F(StoreTest, EnquiriesMatchPatternsLiterallyAndIncludeSubclassesInTagOrder)
{
    // The ids contain %, _ and * as plain data. If % acted as a SQL wildcard, the pattern "P%*"
    // would also hit P_1 and PX1 and not a alone.
    tag_t a = item("P%1");
    tag_t b = item("P_1", doc_cls);
    tag_t c = item("PX1");
    tag_t d = item("Q*1");
    tag_t e = item("p%1");
    struct {
        int op;
        const char *value;
        std::vector<tag_t> expect;
    } cases[] = {
        {RUX_is_like, "P%*", {a}},       /* % is literal */
        {RUX_is_like, "P_*", {b}},       /* _ is literal */
        {RUX_is_like, "P*1", {a, b, c}}, /* subclass Document included, ascending */
        {RUX_is_like, "*1", {a, b, c, d, e}},
        {RUX_is_equal_to, "Q*1", {d}}, /* equality compares * literally */
        {RUX_is_equal_to, "Q11", {}},
        {RUX_is_like, "p*", {e}}, /* case-sensitive */
        {RUX_is_equal_to, "", {}},
    };
    // The expected lists are in creation order, which is also ascending tag order. "P*1" returns
    // a, b and c, where b is a Document found through its superclass Item, and leaves out e
    // because of its small p.
    for (auto &k : cases) EXPECT_EQ(k.expect, find(item_cls, a_item_id, k.op, k.value)) << k.value;
    /* class Document alone */
    EXPECT_EQ(std::vector<tag_t>{b}, find(doc_cls, a_item_id, RUX_is_like, "*"));
}

/* A string clause on a number, logical or date attribute compares the text read as the type (a
 * number as a write reads it: the number the text begins with); a text that is no such value finds
 * nothing, the empty text the objects that hold no value, and a like-comparison is refused. */
TEST_F(StoreTest, StringClauseOnTypedAttributesComparesTheTypedValue)
{
    // The test gives one object typed values and leaves another without them, then asks for each
    // value as text.
    tag_t a_limit = NULLTAG, a_created = NULLTAG, a_active = NULLTAG, proj_cls = NULLTAG;
    ASSERT_EQ(0, RUX_attr_id_of_attr("revision_limit", "WorkspaceObject", &a_limit));
    ASSERT_EQ(0, RUX_attr_id_of_attr("creation_date", "WorkspaceObject", &a_created));
    tag_t a = item("T-1");
    tag_t none = item("T-2"); /* holds none of the values */
    // item() released the lock with its save, so it has to be taken again before the typed values
    // are written.
    ASSERT_EQ(0, RUX_refresh_instances(1, &a, item_cls, RUX_modify_lock));
    ASSERT_EQ(0, RUX_set_attr_int(1, &a, a_limit, 7));
    date_t d{};
    // The month counts from 0: month 2 with day 1 is what the text "2026-03-01" finds below.
    d.year = 2026;
    d.month = 2; /* March */
    d.day = 1;
    ASSERT_EQ(0, RUX_set_attr_date(1, &a, a_created, d));
    tag_t a_archived = NULLTAG;
    ASSERT_EQ(0, RUX_attr_id_of_attr("archive_date", "WorkspaceObject", &a_archived));
    ASSERT_EQ(0, RUX_set_attr_date(1, &a, a_archived, d));
    ASSERT_EQ(0, RUX_save_instances(1, &a, true));
    EXPECT_EQ(std::vector<tag_t>{a}, find(item_cls, a_limit, RUX_is_equal_to, "7"));
    // The number is read from the start of the text and the rest is ignored: "7x" and "7.0" stop
    // after 7, " +7" passes over the blank and the sign, and "7e400" stops at the e.
    for (const char *same : {"7x", "7.0", " +7", "7e400"})
        EXPECT_EQ(std::vector<tag_t>{a}, find(item_cls, a_limit, RUX_is_equal_to, same)) << same;
    // "70" is another number, "x7" and "nan" do not begin with digits, and 99999999999 does not
    // fit a 32-bit int. Each finds nothing instead of a wrapped or zero value, and the search
    // itself still succeeds.
    for (const char *other : {"70", "x7", "nan", "99999999999"})
        EXPECT_TRUE(find(item_cls, a_limit, RUX_is_equal_to, other).empty()) << other;
    /* the empty text finds the objects that hold no value, never a zero */
    EXPECT_EQ(std::vector<tag_t>{none}, find(item_cls, a_limit, RUX_is_equal_to, ""));
    EXPECT_EQ(std::vector<tag_t>{a}, find(item_cls, a_created, RUX_is_equal_to, "2026-03-01"));
    EXPECT_EQ(std::vector<tag_t>{none}, find(item_cls, a_archived, RUX_is_equal_to, ""));
    /* on a string attribute the empty text finds both the empty string and no value */
    tag_t blank = item("T-3", NULLTAG, "");
    item("T-4", NULLTAG, "x");
    // a and none have no description and blank has an empty one; T-4 holds "x" and stays out.
    EXPECT_EQ((std::vector<tag_t>{a, none, blank}), find(item_cls, a_desc, RUX_is_equal_to, ""));
    // find also checks the return codes, so an unreadable date is a search without hits and not an
    // error.
    EXPECT_TRUE(find(item_cls, a_created, RUX_is_equal_to, "not a date").empty());
    const char *v = "7*";
    tag_t enq = NULLTAG;
    // The refusal comes when the clause is created, so no enquiry exists that would need deleting.
    EXPECT_EQ(920005, RUX_create_enquiry_on_string(item_cls, a_limit, RUX_is_like, &v, &enq));
    FAULT_clear_errors();
    ASSERT_EQ(0, RUX_class_id_of_class("Project", &proj_cls));
    ASSERT_EQ(0, RUX_attr_id_of_attr("is_active", "Project", &a_active));
    tag_t p = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(proj_cls, &p));
    ASSERT_EQ(0, RUX_set_attr_logical(1, &p, a_active, true));
    ASSERT_EQ(0, RUX_save_instances(1, &p, true));
    // The logical is asked for as the word "true" here and as the digit "0" in the next check; the
    // project holds true, so just the first finds it.
    EXPECT_EQ(std::vector<tag_t>{p}, find(proj_cls, a_active, RUX_is_equal_to, "true"));
    EXPECT_TRUE(find(proj_cls, a_active, RUX_is_equal_to, "0").empty());
    /* a false logical is a value: the empty text finds the site that holds none, not the false one */
    tag_t site_cls = NULLTAG, a_local = NULLTAG, off = NULLTAG, unset = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("Site", &site_cls));
    ASSERT_EQ(0, RUX_attr_id_of_attr("is_local", "Site", &a_local));
    ASSERT_EQ(0, RUX_create_instance(site_cls, &off));
    ASSERT_EQ(0, RUX_set_attr_logical(1, &off, a_local, false));
    ASSERT_EQ(0, RUX_save_instances(1, &off, true));
    ASSERT_EQ(0, RUX_create_instance(site_cls, &unset));
    ASSERT_EQ(0, RUX_save_instances(1, &unset, true));
    // The checks below look for single members and do not compare whole lists, so other Site
    // objects in the store cannot disturb them.
    const std::vector<tag_t> falses = find(site_cls, a_local, RUX_is_equal_to, "0");
    const std::vector<tag_t> nones = find(site_cls, a_local, RUX_is_equal_to, "");
    EXPECT_NE(falses.end(), std::find(falses.begin(), falses.end(), off));
    EXPECT_EQ(falses.end(), std::find(falses.begin(), falses.end(), unset));
    EXPECT_NE(nones.end(), std::find(nones.begin(), nones.end(), unset));
    EXPECT_EQ(nones.end(), std::find(nones.begin(), nones.end(), off));
}

// A string clause holds the address of the caller's pointer, not its text. Changing value or
// colour between executions therefore changes the search without building it again, and both
// variables must live as long as the enquiries are run.
TEST_F(StoreTest, EnquiryReadsTheBoundValueAtEachExecutionAndCombines)
{
    tag_t a = item("R-1", NULLTAG, "red");
    tag_t b = item("R-2", NULLTAG, "blue");
    item("R-3", NULLTAG, "red");
    const char *value = "R-1";
    tag_t by_id = NULLTAG, by_desc = NULLTAG, both = NULLTAG;
    ASSERT_EQ(0, RUX_create_enquiry_on_string(item_cls, a_item_id, RUX_is_equal_to, &value, &by_id));
    const char *colour = "red";
    /* object_desc has no index: this clause scans the class */
    ASSERT_EQ(0, RUX_create_enquiry_on_string(item_cls, a_desc, RUX_is_equal_to, &colour, &by_desc));
    ASSERT_EQ(0, RUX_combine_enquiries(by_id, RUX_and, by_desc, &both));
    int n = 0;
    tag_t *tags = nullptr;
    // R-1 and red are met together by a alone; R-3 is red too but has another id.
    ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
    ASSERT_EQ(1, n);
    EXPECT_EQ(a, tags[0]);
    HEAP_free(tags);
    value = "R-2"; /* rebound: blue is not red */
    ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
    EXPECT_EQ(0, n);
    // Without hits the array pointer is null, so this execution leaves nothing to free.
    EXPECT_EQ(nullptr, tags);
    // Now both clauses point at the values of b: id R-2 and description blue.
    colour = "blue";
    ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
    ASSERT_EQ(1, n);
    EXPECT_EQ(b, tags[0]);
    HEAP_free(tags);
    /* a deleted sub-enquiry keeps the combination working */
    ASSERT_EQ(0, RUX_delete_enquiries(1, &by_id));
    // The combination still applies the id clause with its current value R-2, so it again finds
    // one object.
    ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
    EXPECT_EQ(1, n);
    HEAP_free(tags);
    // Run directly, the deleted enquiry gives 920015, the same code as for a null tag.
    EXPECT_EQ(920015, RUX_execute_enquiry(by_id, &n, &tags));
    EXPECT_EQ(920015, RUX_execute_enquiry(NULLTAG, &n, &tags));
}

TEST_F(StoreTest, TagEnquiriesAndIdRestriction)
{
    tag_t st = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(rs_cls, &st));
    ASSERT_EQ(0, RUX_save_instances(1, &st, false));
    tag_t a = item("T-1"), b = item("T-2"), c = item("T-3");
    // b is left without the status, so the tag clause has something to exclude.
    for (tag_t o : {a, c}) {
        ASSERT_EQ(0, ENT_refresh(o, true));
        ASSERT_EQ(0, RUX_append_attr_tags(1, &o, a_status, 1, &st));
        ASSERT_EQ(0, ENT_save(o));
    }
    tag_t wanted = st, enq = NULLTAG, ids = NULLTAG, both = NULLTAG;
    ASSERT_EQ(0, RUX_create_enquiry_on_tag(item_cls, a_status, RUX_list_contains_tag, &wanted, &enq));
    // The id list names b and c and the status clause finds a and c, so the combination has to
    // return c alone.
    tag_t only[2] = {b, c};
    ASSERT_EQ(0, RUX_create_enquiry_on_ids(2, only, &ids));
    ASSERT_EQ(0, RUX_combine_enquiries(enq, RUX_and, ids, &both));
    int n = 0;
    tag_t *tags = nullptr;
    ASSERT_EQ(0, RUX_execute_enquiry(enq, &n, &tags));
    EXPECT_EQ((std::vector<tag_t>{a, c}), std::vector<tag_t>(tags, tags + n));
    HEAP_free(tags);
    ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
    EXPECT_EQ(std::vector<tag_t>{c}, std::vector<tag_t>(tags, tags + n));
    HEAP_free(tags);
}

/* A narrowing first clause: the string clause after it is tested on the few objects left, with the
 * same answer as a full search (class filter, indexed and unindexed values, pending changes). */
TEST_F(StoreTest, StringClauseAfterANarrowClauseAnswersLikeAFullSearch)
{
    tag_t a = item("N-1", NULLTAG, "red");
    tag_t b = item("N-1", doc_cls, "red");
    tag_t c = item("N-2", NULLTAG, "red");
    item("N-1", NULLTAG, "red"); /* outside the id list */
    tag_t only[3] = {a, b, c};
    tag_t ids = NULLTAG;
    // This clause stands first in each combination below and leaves three objects for the string
    // clause to test.
    ASSERT_EQ(0, RUX_create_enquiry_on_ids(3, only, &ids));
    ASSERT_EQ(0, ENT_refresh(c, true));
    ASSERT_EQ(0, RUX_set_attr_string(1, &c, a_item_id, "N-1")); /* pending: searches see N-2 */
    // The rows follow the stored values. N-1 gives a and b but not c, whose change to N-1 is
    // pending, and N-2 still gives c. The rows on doc_cls keep b alone, which shows that the class
    // filter also holds on the narrowed set.
    struct {
        tag_t cls;
        tag_t attr;
        const char *value;
        std::vector<tag_t> expect;
    } cases[] = {
        {item_cls, a_item_id, "N-1", {a, b}}, {doc_cls, a_item_id, "N-1", {b}}, {item_cls, a_item_id, "N-2", {c}},
        {item_cls, a_desc, "red", {a, b, c}}, {doc_cls, a_desc, "red", {b}},    {item_cls, a_desc, "blue", {}},
    };
    for (auto &k : cases) {
        const char *value = k.value;
        tag_t clause = NULLTAG, both = NULLTAG;
        ASSERT_EQ(0, RUX_create_enquiry_on_string(k.cls, k.attr, RUX_is_equal_to, &value, &clause));
        ASSERT_EQ(0, RUX_combine_enquiries(ids, RUX_and, clause, &both));
        int n = 0;
        tag_t *tags = nullptr;
        ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
        EXPECT_EQ(k.expect, std::vector<tag_t>(tags, tags + n)) << k.value;
        HEAP_free(tags);
    }
}

/* A long run keeps thousands of new objects locked: the store drops their values from memory but
 * they stay locked and loaded for the session until it releases them. */
TEST_F(StoreTest, ManyNewObjectsKeepTheirLocksAfterTheCacheIsTrimmed)
{
    std::vector<tag_t> made;
    for (int i = 0; i < 6000; i++) {
        tag_t obj = NULLTAG;
        ASSERT_EQ(0, RUX_create_instance(item_cls, &obj));
        char id[32];
        snprintf(id, sizeof id, "K-%d", i);
        ASSERT_EQ(0, RUX_set_attr_string(1, &obj, a_item_id, id));
        // False keeps the lock on every object made, so by the end the session holds 6000 locks.
        ASSERT_EQ(0, RUX_save_instances(1, &obj, false));
        made.push_back(obj);
    }
    tag_t first = made.front(), last = made.back();
    int first_state = 0, last_state = 0;
    ASSERT_EQ(0, RUX_ask_instance_state(first, &first_state));
    ASSERT_EQ(0, RUX_ask_instance_state(last, &last_state));
    // Compares the oldest object with the newest instead of a fixed code: dropping values from
    // memory must not show in the state.
    EXPECT_EQ(last_state, first_state);
    logical loaded = false;
    ASSERT_EQ(0, RUX_is_loaded(first, &loaded));
    EXPECT_TRUE(loaded);
    char *id = nullptr;
    logical is_null = false, is_empty = false;
    // If the values were dropped, this read has to fetch them again from the store, and it must
    // still give the id of the first object.
    ASSERT_EQ(0, RUX_ask_attr_string(first, a_item_id, &id, &is_null, &is_empty));
    EXPECT_STREQ("K-0", id);
    HEAP_free(id);
    /* still locked: written and saved without a new lock */
    ASSERT_EQ(0, RUX_set_attr_string(1, &first, a_desc, "kept"));
    ASSERT_EQ(0, RUX_save_instances(1, &first, false));
    /* released: writing now needs a lock again */
    tag_t second = made[1];
    // Unloading an object by request gives up its lock, unlike the trimming done by the store
    // itself, so the write below fails with 51003.
    ASSERT_EQ(0, RUX_unload_instances(1, &second));
    EXPECT_EQ(51003, RUX_set_attr_string(1, &second, a_desc, "lost"));
}

TEST_F(StoreTest, UidsAreStableFourteenCharactersAndLookupsByPid)
{
    tag_t obj = item("U-1");
    char *uid = nullptr;
    ASSERT_EQ(0, RUX_tag_to_string(obj, &uid));
    ASSERT_EQ(14u, strlen(uid));
    for (const char *p = uid; *p; p++) EXPECT_TRUE(isalnum((unsigned char)*p));
    tag_t back = NULLTAG;
    EXPECT_EQ(0, RUX_string_to_tag(uid, &back));
    EXPECT_EQ(obj, back);
    tag_t pid = NULLTAG;
    ASSERT_EQ(0, RUX_attr_id_of_attr("pid", "Item", &pid));
    // The pid attribute takes the uid text as its search value and leads to the object itself.
    EXPECT_EQ(std::vector<tag_t>{obj}, find(item_cls, pid, RUX_is_equal_to, uid));
    std::string other(uid);
    // Swaps the last character for z, or for y if it already is z, so the text differs from the
    // real uid in either case and keeps its length.
    other[13] = other[13] == 'z' ? 'y' : 'z';
    // A well-formed uid that belongs to nothing returns 0 with NULLTAG. A malformed one, with
    // blanks or too long, returns 920009, so callers have to check both the code and the tag.
    EXPECT_EQ(0, RUX_string_to_tag(other.c_str(), &back));
    EXPECT_EQ(NULLTAG, back);
    EXPECT_EQ(920009, RUX_string_to_tag("not a uid", &back));
    EXPECT_EQ(920009, RUX_string_to_tag("AAAAAAAAAAAAAAAAAAAAAAAAAAA", &back));
    HEAP_free(uid);
}

TEST_F(StoreTest, MarkpointRollbackUndoesSavesAndCaches)
{
    tag_t before = item("M-0", NULLTAG, "before");
    // The lock is taken before the mark is placed, which lets the end of the test check that the
    // rollback leaves it alone.
    ASSERT_EQ(0, ENT_refresh(before, true));
    tag_t mark = NULLTAG;
    ASSERT_EQ(0, RUX_place_markpoint(&mark));
    logical changed = true;
    tag_t inner = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(item_cls, &inner));
    ASSERT_EQ(0, RUX_set_attr_string(1, &inner, a_item_id, "M-1"));
    ASSERT_EQ(0, RUX_save_instances(1, &inner, false));
    ASSERT_EQ(0, RUX_set_attr_string(1, &before, a_desc, "during"));
    // The new description is really saved inside the mark, so the rollback has to undo a stored
    // change as well as the value held in memory.
    ASSERT_EQ(0, ENT_save(before));
    ASSERT_EQ(0, RUX_roll_to_markpoint(mark, &changed));
    EXPECT_TRUE(changed);
    logical valid = true;
    RUX_is_tag_valid(inner, &valid);
    EXPECT_FALSE(valid);
    EXPECT_TRUE(find(item_cls, a_item_id, RUX_is_equal_to, "M-1").empty());
    // Read right after the rollback, without a refresh: the session must not answer from values it
    // kept from the undone save.
    EXPECT_EQ("before", desc(before));
    /* the lock taken before the mark is still held */
    int lock = 0;
    RUX_ask_instance_lock(before, &lock);
    EXPECT_EQ(RUX_modify_lock, lock);
    /* nothing written: not changed; forgetting keeps the work */
    ASSERT_EQ(0, RUX_place_markpoint(&mark));
    // changed is still true from the first rollback, so the false below was written by this call.
    ASSERT_EQ(0, RUX_roll_to_markpoint(mark, &changed));
    EXPECT_FALSE(changed);
    ASSERT_EQ(0, RUX_place_markpoint(&mark));
    tag_t kept = item("M-2");
    // Forgetting gives up the chance to roll back and keeps M-2. The mark is spent afterwards, so
    // forgetting it a second time gives 920015.
    ASSERT_EQ(0, RUX_forget_markpoint(mark));
    EXPECT_EQ(std::vector<tag_t>{kept}, find(item_cls, a_item_id, RUX_is_equal_to, "M-2"));
    EXPECT_EQ(920015, RUX_forget_markpoint(mark));
}

/* The site's tag counter as another connection reads it. */
static long long tag_counter(void)
{
    // Opens a connection of its own, so it sees what is committed in the site file and not what
    // the session merely plans. The result is -1 if the file cannot be opened or the row cannot be
    // read.
    sqlite3 *db = nullptr;
    long long v = -1;
    if (sqlite3_open((std::string(getenv("QV_DATA")) + "/site.db").c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM qv_counter WHERE name='next_tag'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        // SQLite accepts a null statement here, so this is also right when the prepare failed.
        sqlite3_finalize(st);
    }
    // Runs after a failed open too, because SQLite can return a handle in that case which still
    // has to be closed.
    sqlite3_close(db);
    return v;
}

/* A session hands out a tag once, whatever goes back: the tag of a discarded never-saved instance
 * and the tags of a save rolled back to a markpoint (with the block reserved after it) are never
 * handed out again, while the site's counter takes back a block nothing of which is in use. */
TEST_F(StoreTest, TagsAreHandedOutOnceWhateverGoesBack)
{
    std::vector<tag_t> made;
    // Creates an unsaved item and requires its tag to be greater than each one recorded so far.
    // The list also keeps the tags of discarded and rolled-back objects, so reusing one of those
    // fails at once.
    auto fresh = [&](const char *id) {
        tag_t t = NULLTAG;
        EXPECT_EQ(0, RUX_create_instance(item_cls, &t));
        EXPECT_EQ(0, RUX_set_attr_string(1, &t, a_item_id, id));
        for (tag_t before : made) EXPECT_GT(t, before) << id << " took a tag handed out before";
        made.push_back(t);
        return t;
    };
    tag_t a = fresh("T-1");
    ASSERT_EQ(0, RUX_unload_instances(1, &a));
    tag_t b = fresh("T-2");
    ASSERT_EQ(0, RUX_unload_instances(1, &b));
    tag_t mark = NULLTAG;
    logical changed = false;
    ASSERT_EQ(0, RUX_place_markpoint(&mark));
    tag_t c = fresh("T-3");
    ASSERT_EQ(0, RUX_save_instances(1, &c, false));
    // c was saved and is undone here, which is a different way back for a tag than the unload of a
    // and b.
    ASSERT_EQ(0, RUX_roll_to_markpoint(mark, &changed));
    /* the rollback dropped the block: the next instance is the only one of a block reserved anew,
       which goes back to the counter when it is discarded */
    const long long counter = tag_counter();
    tag_t d = fresh("T-4");
    // Creating d moves the counter that other connections see straight away, although d itself has
    // not been saved.
    EXPECT_GT(tag_counter(), counter);
    ASSERT_EQ(0, RUX_unload_instances(1, &d));
    // Discarding d, the one tag in use from its block, brings the counter back to the value read
    // before d was made.
    EXPECT_EQ(counter, tag_counter());
    // The counter stands where it stood before d, but fresh still requires a tag above d: the
    // session remembers what it has handed out even when the site takes the block back.
    tag_t e = fresh("T-5");
    ASSERT_EQ(0, RUX_save_instances(1, &e, false));
    EXPECT_EQ(std::vector<tag_t>{e}, find(item_cls, a_item_id, RUX_is_equal_to, "T-5"));
}

/* A data line undone whole: its saves, the markpoints it placed (forgotten or still open), a group
 * begun in it and a lock it took all go back; the lines before it, committed or not, stay. */
TEST_F(StoreTest, LineRollbackUndoesTheWholeLineAndKeepsTheLinesBefore)
{
    // Saved before the unit begins, so it is the state each rolled-back line must return to.
    tag_t kept = item("L-0", NULLTAG, "before");
    ASSERT_EQ(0, UNIT_begin());
    tag_t line1 = item("L-1");
    // Ends the line that made L-1, which puts it out of reach of the rollbacks below; the search
    // at the end of the test finds it again.
    ASSERT_EQ(0, UNIT_line_end());
    const struct {
        const char *what;
        bool forget; /* the markpoint placed in the line is forgotten before the rollback */
        bool group;  /* the line begins a group after its first write */
    } cases[] = {{"plain", false, false}, {"markpoint forgotten", true, false}, {"markpoint open", false, false},
                 {"group begun", true, true}};
    // Each pass is one line: lock and save kept, perhaps begin a group and place a markpoint,
    // create L-2, roll the line back and check that nothing of it is left. UNIT_line_end then
    // closes the pass so that the next starts on a new line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, ENT_refresh(kept, true));
        ASSERT_EQ(0, RUX_set_attr_string(1, &kept, a_desc, "during"));
        ASSERT_EQ(0, ENT_save(kept));
        // The group begins after kept has already been saved, so the rollback must reach back past
        // its start.
        if (c.group) { ASSERT_EQ(0, UNIT_group_begin()); }
        tag_t mark = NULLTAG;
        // Every case but "plain" places a markpoint; the flags then decide whether it is forgotten
        // or left open for the rollback to remove.
        if (strcmp(c.what, "plain") != 0) { ASSERT_EQ(0, RUX_place_markpoint(&mark)); }
        tag_t inner = item("L-2");
        if (c.forget) { ASSERT_EQ(0, RUX_forget_markpoint(mark)); }
        // Starts as true, so the false expected below has to come from the call.
        logical due = true;
        ASSERT_EQ(0, UNIT_ask_commit_due(&due));
        EXPECT_FALSE(due) << "a commit would fall inside the line";
        // Called in the middle of a line, the commit returns 0 but must not make the line
        // permanent: the rollback right after it still has to undo everything.
        ASSERT_EQ(0, UNIT_commit());
        ASSERT_EQ(0, UNIT_line_rollback());
        logical valid = true;
        RUX_is_tag_valid(inner, &valid);
        EXPECT_FALSE(valid);
        EXPECT_TRUE(find(item_cls, a_item_id, RUX_is_equal_to, "L-2").empty());
        EXPECT_EQ("before", desc(kept));
        int lock = 1;
        RUX_ask_instance_lock(kept, &lock);
        EXPECT_NE(RUX_modify_lock, lock) << "the lock the line took is still held";
        // A markpoint that was left open went away with the line, so its tag is no longer known
        // and forgetting it gives 920015.
        if (mark != NULLTAG && !c.forget) { EXPECT_EQ(920015, RUX_forget_markpoint(mark)); }
        FAULT_clear_errors();
        // The group is still ended after the rollback, and the call must answer 0 even though the
        // group began in the line that was undone.
        if (c.group) { ASSERT_EQ(0, UNIT_group_end()); }
        ASSERT_EQ(0, UNIT_line_end());
    }
    /* a line that wrote nothing has nothing to undo */
    EXPECT_EQ(0, UNIT_line_rollback());
    /* a markpoint left open by a line keeps that line's savepoint: the next line cannot be undone,
       and asking takes nothing of the line before */
    tag_t left = NULLTAG;
    ASSERT_EQ(0, RUX_place_markpoint(&left));
    tag_t leaked = item("L-3");
    ASSERT_EQ(0, UNIT_line_end());
    item("L-4");
    // The refusal must not be paid for by the earlier line, so L-3, which that line created, is
    // searched for next.
    EXPECT_EQ(920015, UNIT_line_rollback());
    FAULT_clear_errors();
    EXPECT_EQ(std::vector<tag_t>{leaked}, find(item_cls, a_item_id, RUX_is_equal_to, "L-3"));
    // Forgetting the markpoint clears what blocked the rollback, so the line and then the unit can
    // be ended normally.
    ASSERT_EQ(0, RUX_forget_markpoint(left));
    ASSERT_EQ(0, UNIT_line_end());
    ASSERT_EQ(0, UNIT_end());
    EXPECT_EQ(std::vector<tag_t>{line1}, find(item_cls, a_item_id, RUX_is_equal_to, "L-1"));
    EXPECT_EQ("before", desc(kept));
}

TEST_F(StoreTest, DeletionRefusesReferencedObjectsAndForgetsDeletedTags)
{
    tag_t st = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(rs_cls, &st));
    ASSERT_EQ(0, RUX_save_instances(1, &st, false));
    tag_t obj = item("D-1");
    ASSERT_EQ(0, ENT_refresh(obj, true));
    ASSERT_EQ(0, RUX_append_attr_tags(1, &obj, a_status, 1, &st));
    ASSERT_EQ(0, ENT_save(obj));
    // obj still lists st, so deleting st alone is refused with 515110 and its tag stays valid.
    EXPECT_EQ(515110, RUX_delete_instances(1, &st));
    logical valid = false;
    RUX_is_tag_valid(st, &valid);
    EXPECT_TRUE(valid);
    /* deleted together with its referrer: allowed */
    tag_t both[2] = {obj, st};
    // The referrer is in the same call, so no reference to st is left behind, although obj is
    // named first and st second.
    EXPECT_EQ(0, RUX_delete_instances(2, both));
    RUX_is_tag_valid(obj, &valid);
    EXPECT_FALSE(valid);
    /* a deleted tag: lock, write, save, unload do nothing; reads fail */
    EXPECT_EQ(0, ENT_refresh(obj, true));
    // These calls answer 0 for a tag whose object is gone, so code that works through a list of
    // tags is not stopped by one deleted earlier. A read has no value to give and reports 920002.
    EXPECT_EQ(0, RUX_set_attr_string(1, &obj, a_desc, "x"));
    EXPECT_EQ(0, ENT_save(obj));
    EXPECT_EQ(0, ENT_unload(obj));
    char *v = nullptr;
    EXPECT_EQ(920002, RUX_ask_attr_string(obj, a_desc, &v, nullptr, nullptr));
}

TEST_F(StoreTest, EntDeleteClearsReferences)
{
    tag_t st = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(rs_cls, &st));
    ASSERT_EQ(0, RUX_save_instances(1, &st, false));
    tag_t obj = item("E-1");
    ASSERT_EQ(0, ENT_refresh(obj, true));
    ASSERT_EQ(0, RUX_append_attr_tags(1, &obj, a_status, 1, &st));
    ASSERT_EQ(0, ENT_save(obj));
    // RUX_delete_instances would refuse here because obj refers to st. ENT_delete takes the tag
    // out of the referring list and then removes the object.
    ASSERT_EQ(0, ENT_delete(st));
    int n = -1;
    // The first check sees the copy the session has in memory, without a refresh in between.
    ASSERT_EQ(0, RUX_length_of_attr(obj, a_status, &n));
    EXPECT_EQ(0, n);
    // Unloading forces the next read to come from the store, which proves that the reference was
    // removed there as well.
    ASSERT_EQ(0, ENT_unload(obj));
    ASSERT_EQ(0, RUX_length_of_attr(obj, a_status, &n));
    EXPECT_EQ(0, n);
}

/* Owner and group references are kept out of the where-used index on new sites and in it on
 * sites made before (their own schema says so): either way an enquiry by group finds the same
 * objects, deleting a group still in use is refused, and deleting it with clearing clears them. */
TEST_F(StoreTest, GroupReferencesAnswerAlikeWhetherIndexedOrNot)
{
    // Both passes run the same checks; the second first rebuilds the site with the older schema
    // setting.
    for (bool older_site : {false, true}) {
        SCOPED_TRACE(older_site ? "site made with owner references indexed" : "new site");
        if (older_site) {
            // The session has to end before its site is replaced and the schema is edited directly
            // in the file; the login further down then starts on the changed schema.
            ASSERT_EQ(0, HDK_exit_module(true));
            ASSERT_FALSE(qvtest::make_site().empty());
            sqlite3 *db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open((std::string(getenv("QV_DATA")) + "/site.db").c_str(), &db));
            // Clears bit 32 in the flags of every attribute and leaves the other bits as they are.
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "UPDATE qv_attr SET flags = flags & ~32", nullptr, nullptr, nullptr));
            sqlite3_close(db);
            ASSERT_EQ(0, HDK_auto_login());
        }
        // These tags are looked up in each pass. The ones from SetUp are not asked for again, so
        // item_cls and the others must hold for the rebuilt site too.
        tag_t group_cls = NULLTAG, a_group = NULLTAG, a_gname = NULLTAG;
        ASSERT_EQ(0, RUX_class_id_of_class("Group", &group_cls));
        ASSERT_EQ(0, RUX_attr_id_of_attr("owning_group", "WorkspaceObject", &a_group));
        ASSERT_EQ(0, RUX_attr_id_of_attr("name", "Group", &a_gname));
        tag_t group = NULLTAG;
        ASSERT_EQ(0, RUX_create_instance(group_cls, &group));
        ASSERT_EQ(0, RUX_set_attr_string(1, &group, a_gname, "makers"));
        ASSERT_EQ(0, RUX_save_instances(1, &group, false));
        tag_t a = item("G-1"), b = item("G-2"), c = item("G-3");
        // b stays outside the group, so it can show that the searches do not return too much.
        for (tag_t o : {a, c}) {
            ASSERT_EQ(0, ENT_refresh(o, true));
            ASSERT_EQ(0, RUX_set_attr_tag(1, &o, a_group, group));
            ASSERT_EQ(0, ENT_save(o));
        }
        tag_t enq = NULLTAG;
        ASSERT_EQ(0, RUX_create_enquiry_on_tag(ws_cls, a_group, RUX_is_equal_to, &group, &enq));
        int n = 0;
        tag_t *tags = nullptr;
        ASSERT_EQ(0, RUX_execute_enquiry(enq, &n, &tags));
        EXPECT_EQ((std::vector<tag_t>{a, c}), std::vector<tag_t>(tags, tags + n));
        HEAP_free(tags);
        /* after a narrow clause the group clause is tested on the few objects left */
        tag_t ids = NULLTAG, both = NULLTAG, only[2] = {a, b};
        // The id list {a, b} and the group's objects {a, c} have a in common.
        ASSERT_EQ(0, RUX_create_enquiry_on_ids(2, only, &ids));
        ASSERT_EQ(0, RUX_combine_enquiries(ids, RUX_and, enq, &both));
        ASSERT_EQ(0, RUX_execute_enquiry(both, &n, &tags));
        EXPECT_EQ(std::vector<tag_t>{a}, std::vector<tag_t>(tags, tags + n));
        HEAP_free(tags);
        RUX_delete_enquiries(1, &enq);

        // The refusal must also work on the new site, where the where-used index does not hold
        // these references.
        EXPECT_EQ(515110, RUX_delete_instances(1, &group));
        FAULT_clear_errors();
        ASSERT_EQ(0, ENT_delete(group));
        tag_t now = NULLTAG;
        logical is_null = false, is_empty = false;
        // Unloading a makes the next read come from the store, so the cleared group is checked as
        // stored.
        ASSERT_EQ(0, ENT_unload(a));
        ASSERT_EQ(0, RUX_ask_attr_tag(a, a_group, &now, &is_null, &is_empty));
        EXPECT_EQ(NULLTAG, now);
        EXPECT_EQ(0, RUX_delete_instances(1, &b));
    }
}

TEST_F(StoreTest, ClassesAreCaseInsensitiveAndDescentIsReflexive)
{
    // The spellings vary on purpose, from "item" to "ITEM", since class names are matched without
    // regard to case.
    const char *names[] = {"item",
                           "Item",
                           "ITEM",
                           "itemrevision",
                           "Workspaceobject",
                           "dataset",
                           "Form",
                           "Folder",
                           "RUX_object",
                           "OrdaRelation",
                           "ProjectObjectRelation",
                           "Cfg0ProductItem",
                           "ORDA_custom",
                           "PSBOMViewRevision",
                           "GroupMember"};
    for (const char *n : names) {
        tag_t c = NULLTAG;
        EXPECT_EQ(0, RUX_class_id_of_class(n, &c)) << n;
        EXPECT_NE(NULLTAG, c) << n;
    }
    // Starts at 1, so the NULLTAG check shows that the failed lookup wrote it.
    tag_t c = 1;
    EXPECT_EQ(920003, RUX_class_id_of_class("NoSuchClass", &c));
    EXPECT_EQ(NULLTAG, c);
    char *name = nullptr;
    ASSERT_EQ(0, RUX_name_of_class(item_cls, &name));
    // The name comes back in the spelling of the schema, although the class was looked up as
    // "item".
    EXPECT_STREQ("Item", name);
    HEAP_free(name);
    logical ans = false;
    EXPECT_EQ(0, RUX_is_descendant(item_cls, item_cls, &ans));
    EXPECT_TRUE(ans);
    // The ancestor is the first argument: Document descends from Workspaceobject, but not the
    // other way round.
    EXPECT_EQ(0, RUX_is_descendant(ws_cls, doc_cls, &ans));
    EXPECT_TRUE(ans);
    EXPECT_EQ(0, RUX_is_descendant(doc_cls, ws_cls, &ans));
    EXPECT_FALSE(ans);
    int n = 0;
    tag_t *supers = nullptr;
    ASSERT_EQ(0, RUX_superclasses_of_class(doc_cls, &n, &supers));
    ASSERT_EQ(3, n);
    // The nearest superclass comes first, so the list for Document starts with Item.
    EXPECT_EQ(item_cls, supers[0]);
    HEAP_free(supers);
    /* describing an attribute: one block of names and six arrays */
    char **names_out = nullptr;
    int *types = nullptr, *maxl = nullptr, *lens = nullptr, *descs = nullptr, *fails = nullptr;
    tag_t *refs = nullptr;
    ASSERT_EQ(0, RUX_describe_attrs(item_cls, 1, &a_item_id, &names_out, &types, &maxl, &refs, &lens, &descs, &fails));
    EXPECT_STREQ("item_id", names_out[0]);
    EXPECT_EQ(2008, types[0]);
    EXPECT_EQ(128, maxl[0]);
    EXPECT_EQ(1, lens[0]);
    // The names are one block, so freeing names_out releases the strings as well; the six other
    // arrays are freed one by one.
    for (void *p :
         {(void *)names_out, (void *)types, (void *)maxl, (void *)refs, (void *)lens, (void *)descs, (void *)fails})
        HEAP_free(p);
    ASSERT_EQ(0, RUX_describe_attrs(item_cls, 1, &a_status, &names_out, &types, &maxl, &refs, &lens, &descs, &fails));
    EXPECT_EQ(2009, types[0]);
    // A length of -1 marks a list of open size, where the single value item_id had 1. refs gives
    // the class the list entries must belong to.
    EXPECT_EQ(-1, lens[0]);
    EXPECT_EQ(rs_cls, refs[0]);
    for (void *p :
         {(void *)names_out, (void *)types, (void *)maxl, (void *)refs, (void *)lens, (void *)descs, (void *)fails})
        HEAP_free(p);
}

TEST_F(StoreTest, NamedEnquiryFindsTheObjectsProjectRelation)
{
    tag_t por_cls = NULLTAG, top = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("ProjectObjectRelation", &por_cls));
    ASSERT_EQ(0, RUX_attr_id_of_attr("top_level_proj_obj", "ProjectObjectRelation", &top));
    tag_t obj = item("N-1");
    tag_t por = NULLTAG;
    ASSERT_EQ(0, RUX_create_instance(por_cls, &por));
    ASSERT_EQ(0, RUX_set_attr_tag(1, &por, top, obj));
    ASSERT_EQ(0, RUX_save_instances(1, &por, false));
    const char *name = "CLR_FIND_PROJ_OBJ_RELATION";
    // The named enquiry is put together in steps: create it, choose the columns, give a value a
    // name, build an expression that refers to that value, and make the expression the condition.
    // Its name must be new; creating it twice gives 920008.
    ASSERT_EQ(0, RUX_enquiry_create(name));
    EXPECT_EQ(920008, RUX_enquiry_create(name));
    const char *sel[] = {"puid"};
    ASSERT_EQ(0, RUX_enquiry_add_select_attrs(name, "ProjectObjectRelation", 1, sel));
    ASSERT_EQ(0, RUX_enquiry_set_tag_value(name, "WORKSPACE_OBJ_EQUALS", 1, &obj, RUX_enquiry_bind_value));
    // The expression refers to its value by name and not by content, which is what lets the value
    // be replaced later.
    ASSERT_EQ(0, RUX_enquiry_set_attr_expr(name, "EXPRESSION_1", "ProjectObjectRelation", "top_level_proj_obj",
                                           RUX_enquiry_equal, "WORKSPACE_OBJ_EQUALS"));
    ASSERT_EQ(0, RUX_enquiry_set_where_expr(name, "EXPRESSION_1"));
    int rows = 0, cols = 0;
    void ***table = nullptr;
    ASSERT_EQ(0, RUX_enquiry_execute(name, &rows, &cols, &table));
    ASSERT_EQ(1, rows);
    // A cell is a pointer to the value, here a tag, addressed by row and then column. One
    // HEAP_free on the table releases it all.
    EXPECT_EQ(por, *(tag_t *)table[0][0]);
    HEAP_free(table);
    tag_t other = item("N-2");
    // Binding the same value name again replaces the object searched for, and the rest of the
    // enquiry stays as built. N-2 has no relation, so no row comes back.
    ASSERT_EQ(0, RUX_enquiry_set_tag_value(name, "WORKSPACE_OBJ_EQUALS", 1, &other, RUX_enquiry_bind_value));
    ASSERT_EQ(0, RUX_enquiry_execute(name, &rows, &cols, &table));
    EXPECT_EQ(0, rows);
}

TEST_F(StoreTest, EnvironmentWildcardsAndUnknownSetting)
{
    item("W-12");
    item("W-1");
    // From here on % stands for any run of characters and ? for a single one, instead of the
    // default characters.
    ASSERT_EQ(0, RUX_set_env_info(RUX_wildcard_character_any, false, '%', 0, NULLTAG, nullptr));
    ASSERT_EQ(0, RUX_set_env_info(RUX_wildcard_character_one, false, '?', 0, NULLTAG, nullptr));
    EXPECT_EQ(2u, find(item_cls, a_item_id, RUX_is_like, "W-%").size());
    // Two one-character wildcards need exactly two characters after the dash, so W-12 matches and
    // W-1 does not.
    EXPECT_EQ(1u, find(item_cls, a_item_id, RUX_is_like, "W-??").size());
    // The star has lost its special meaning and is compared as itself; neither id contains one.
    EXPECT_EQ(0u, find(item_cls, a_item_id, RUX_is_like, "W-*").size());
    EXPECT_NE(0, RUX_set_env_info(999, false, 0, 0, NULLTAG, nullptr));
}

TEST_F(StoreTest, SystemDatesAndModifierAreKeptBySave)
{
    tag_t obj = item("Y-1");
    ASSERT_EQ(0, ENT_refresh(obj, true));
    date_t d{};
    d.year = 2001;
    d.month = 4;
    d.day = 9;
    // A modification date written by hand is kept by the next save instead of being replaced by
    // the current time.
    ASSERT_EQ(0, RUX_set_modification_date(obj, d));
    ASSERT_EQ(0, ENT_save(obj));
    ASSERT_EQ(0, ENT_refresh(obj, false));
    date_t got{};
    ASSERT_EQ(0, ENT_ask_value_date(obj, "last_mod_date", &got));
    EXPECT_EQ(2001, got.year);
    EXPECT_EQ(9, got.day);
    /* the next save without a written date stamps now */
    ASSERT_EQ(0, ENT_refresh(obj, true));
    ASSERT_EQ(0, RUX_set_attr_string(1, &obj, a_desc, "touch"));
    ASSERT_EQ(0, ENT_save(obj));
    ASSERT_EQ(0, ENT_ask_value_date(obj, "last_mod_date", &got));
    // Compares the year with 2001 alone, so the result does not depend on when the test runs.
    EXPECT_GT(got.year, 2001);
    /* with the modification stamp switched off, saves leave it alone */
    ASSERT_EQ(0, RUX_set_modification_date(obj, d));
    // Stores the date of 2001 while stamping is still on; this works because the date was written
    // by hand just before.
    ASSERT_EQ(0, ENT_save(obj));
    // After this call a save no longer stamps the date. The changed description would otherwise
    // move it to the present, as "touch" did above.
    ASSERT_EQ(0, RUX_set_env_info(RUX_bypass_attr_update, false, 0, 0, NULLTAG, nullptr));
    ASSERT_EQ(0, RUX_set_attr_string(1, &obj, a_desc, "again"));
    ASSERT_EQ(0, ENT_save(obj));
    ASSERT_EQ(0, ENT_ask_value_date(obj, "last_mod_date", &got));
    EXPECT_EQ(2001, got.year);
}

TEST_F(StoreTest, PropertiesTypesDisplayValuesAndTables)
{
    tag_t form_cls = NULLTAG, form = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("GenericForm", &form_cls));
    ASSERT_EQ(0, RUX_create_instance(form_cls, &form));
    ASSERT_EQ(0, RUX_save_instances(1, &form, false));
    struct {
        // A null set means the property is read and not written. object_string must stay behind
        // object_name in the table, because it shows the F1 set in that row.
        const char *prop, *set, *shown;
        int type;
    } cases[] = {
        {"text_value", "a,b", "a,b", 8},
        {"int_value", "42", "42", 5},
        {"double_value", "0.1", "0.1", 3},
        {"date_value", "2024-03-05", "05-Mar-2024 00:00", 2},
        {"form_file", "", "", 8},
        {"object_name", "F1", "F1", 8},
        {"object_string", nullptr, "F1", 8},
    };
    for (auto &c : cases) {
        if (c.set) {
            // Values go in as text whatever the type and may come back in another form: the date
            // typed as 2024-03-05 is shown as 05-Mar-2024 00:00.
            ASSERT_EQ(0, ENT_UIF_set_value(form, c.prop, c.set)) << c.prop;
        }
        char *shown = nullptr;
        ASSERT_EQ(0, ENT_UIF_ask_value(form, c.prop, &shown)) << c.prop;
        EXPECT_STREQ(c.shown, shown) << c.prop;
        HEAP_free(shown);
        int type = 0;
        char *tname = nullptr;
        ASSERT_EQ(0, ENT_ask_value_type(form, c.prop, &type, &tname));
        EXPECT_EQ(c.type, type) << c.prop;
        HEAP_free(tname);
    }
    // The text is refused and the property keeps its old value, as the 42 read further down shows.
    EXPECT_EQ(920005, ENT_UIF_set_value(form, "int_value", "x4"));
    tag_t prop = NULLTAG;
    EXPECT_EQ(38015, FACET_ask_property_by_name(form, "no_such", &prop));
    ASSERT_EQ(0, FACET_ask_property_by_name(form, "int_value", &prop));
    char *shown = nullptr;
    ASSERT_EQ(0, FACET_UIF_ask_value(prop, &shown));
    EXPECT_STREQ("42", shown);
    HEAP_free(shown);
    /* table rows: new row objects at the end */
    int last = -1;
    tag_t *rows = nullptr;
    ASSERT_EQ(0, ENT_append_table_rows(form, "line_items", 2, &last, &rows));
    // The index of the last row counts from 0, so two rows added to an empty table give 1.
    EXPECT_EQ(1, last);
    // Rows are objects of their own: they are locked and saved separately from the form that lists
    // them.
    ASSERT_EQ(0, ENT_refresh(rows[1], true));
    ASSERT_EQ(0, ENT_set_value_string(rows[1], "text", "second"));
    ASSERT_EQ(0, ENT_save(rows[1]));
    // Frees the array of tags; the row objects stay in the table.
    HEAP_free(rows);
    ASSERT_EQ(0, ENT_save(form));
    int n = 0;
    ASSERT_EQ(0, ENT_ask_table_rows(form, "line_items", &n, &rows));
    EXPECT_EQ(2, n);
    HEAP_free(rows);
    // Removes one row from position 0 on, so the row holding "second" moves to the front.
    ASSERT_EQ(0, ENT_delete_table_rows(form, "line_items", 0, 1));
    ASSERT_EQ(0, ENT_ask_table_rows(form, "line_items", &n, &rows));
    ASSERT_EQ(1, n);
    char *text = nullptr;
    ASSERT_EQ(0, ENT_ask_value_string(rows[0], "text", &text));
    EXPECT_STREQ("second", text);
    HEAP_free(text);
    HEAP_free(rows);
    /* a localised value sits beside the master value */
    ASSERT_EQ(0, ENT_UIF_set_localized_value_string(form, "object_name", "de", "Formular", 'A', false));
    // The length check applies to translations as well: 200 characters are refused, and the "de"
    // text set before is untouched.
    EXPECT_EQ(920006,
              ENT_UIF_set_localized_value_string(form, "object_name", "fr", std::string(200, 'x').c_str(), 'A', false));
    // The dump below runs as a separate program and reads the stored site, so the form has to be
    // saved first.
    ASSERT_EQ(0, ENT_save(form));
    char *name = nullptr;
    ASSERT_EQ(0, ENT_ask_value_string(form, "object_name", &name));
    EXPECT_STREQ("F1", name);
    HEAP_free(name);
    char *uid = nullptr;
    ASSERT_EQ(0, RUX_tag_to_string(form, &uid));
    std::string out;
    ASSERT_EQ(0, qvtest::run("'" + qvtest::qvsite() + "' dump --uid " + uid, &out));
    HEAP_free(uid);
    // The translation is listed directly after its master value, under the property name with the
    // language added.
    EXPECT_NE(std::string::npos, out.find("object_name = \"F1\"\n  object_name@de = [\"Formular\"]")) << out;
}

TEST_F(StoreTest, PreferencesComeFromTheSiteAndSessionValuesStayInTheSession)
{
    char *v = nullptr;
    ASSERT_EQ(0, CONF_ask_char_value("FLColumnCatIVFSeparatorPref", 0, &v));
    EXPECT_STREQ("/", v);
    HEAP_free(v);
    // An unknown preference is an error with code 1700 and a null value. A known one that has no
    // value returns 0 with null, so the pointer alone cannot tell the two apart.
    EXPECT_EQ(1700, CONF_ask_char_value("NO_SUCH_PREFERENCE", 0, &v));
    EXPECT_EQ(nullptr, v);
    ASSERT_EQ(0, CONF_ask_char_value("STV_default_configurator_context", 0, &v));
    EXPECT_EQ(nullptr, v); /* exists without a value */
    const char *uid[] = {"ABCDEFGHIJKLMN"};
    // Sets the value for the running session; the logout and login below must bring back the empty
    // preference of the site.
    ASSERT_EQ(0, CONF_set_char_values("STV_default_configurator_context", 1, uid));
    ASSERT_EQ(0, CONF_ask_char_value("STV_default_configurator_context", 0, &v));
    EXPECT_STREQ("ABCDEFGHIJKLMN", v);
    HEAP_free(v);
    ASSERT_EQ(0, HDK_exit_module(true));
    ASSERT_EQ(0, HDK_auto_login());
    ASSERT_EQ(0, CONF_ask_char_value("STV_default_configurator_context", 0, &v));
    EXPECT_EQ(nullptr, v);
}

} // namespace

namespace
{

TEST_F(StoreTest, InjectedFailuresWriteOutParametersAndStoreNothing)
{
    // The entry with @2 lets the first RUX_save_instances pass and fails the second; the entry
    // without a count already fails the first RUX_class_id_of_class.
    setenv("QV_FAULT_INJECT", "RUX_save_instances=920014@2,RUX_class_id_of_class=920003", 1);
    // The reset has to follow a change of the variable, here and again after unsetenv, so that the
    // new setting takes effect and the counting starts afresh.
    qv_inject_reset();
    tag_t obj = NULLTAG, cls = 77;
    EXPECT_EQ(920003, RUX_class_id_of_class("Item", &cls));
    EXPECT_EQ(NULLTAG, cls);
    // The save inside this helper is the first one counted, which leaves the injected failure for
    // the object below. item_cls was looked up in SetUp, before the injection began.
    item("INJ-1");
    ASSERT_EQ(0, RUX_create_instance(item_cls, &obj));
    ASSERT_EQ(0, RUX_set_attr_string(1, &obj, a_item_id, "INJ-2"));
    EXPECT_EQ(920014, RUX_save_instances(1, &obj, false)); /* the second save fails */
    // The object is still in the created, unsaved state after the failure and keeps its id, so the
    // same save can simply be repeated once the injection is off.
    EXPECT_EQ(7005, state(obj));
    unsetenv("QV_FAULT_INJECT");
    qv_inject_reset();
    // One stored item before the repeated save and two after it: the failed save left nothing in
    // the store.
    EXPECT_EQ(1u, find(item_cls, a_item_id, RUX_is_like, "INJ-*").size());
    EXPECT_EQ(0, RUX_save_instances(1, &obj, false));
    EXPECT_EQ(2u, find(item_cls, a_item_id, RUX_is_like, "INJ-*").size());
}

} // namespace
