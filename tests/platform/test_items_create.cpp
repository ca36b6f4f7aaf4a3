/* Compound creation through create inputs, item and revision lookups, copies and ids. */
#include <cstring>
#include <string>
#include <vector>

#include <hdk/dsk.h>
#include <hdk/idgen.h>
#include <hdk/lnk.h>
#include <hdk/part.h>
#include <hdk/qvtype.h>

#include "support/items_site.h"
#include "support/toolkit_helpers.h"

using qvtest::ci_text;
using qvtest::master_of;
using qvtest::set1;
using qvtest::type_of;

namespace
{

/* The inputs of an item of type T with its revision and both masters, as the program builds them. */
tag_t item_input(const char *type, const char *id, const char *rev_id, const char *name)
{
    // The suffixes are joined to a std::string because type is a plain char pointer. "Document"
    // gives the type names "DocumentRevision", "DocumentMaster" and "DocumentRevisionMaster", so a
    // type passed here needs all three companions on the site.
    std::string t = type;
    tag_t item = NULLTAG, rev = NULLTAG, im = NULLTAG, rm = NULLTAG;
    // The checks are EXPECT rather than ASSERT because the function returns a tag: GoogleTest's
    // ASSERT macros return without a value, which compiles only in void functions.
    EXPECT_EQ(QVTYPE_construct_create_input(type_of(type, "Item"), &item), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of((t + "Revision").c_str(), "Revision"), &rev), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of((t + "Master").c_str(), "Form"), &im), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of((t + "RevisionMaster").c_str(), "Form"), &rm), 0);
    EXPECT_EQ(set1(item, "item_id", id), 0);
    EXPECT_EQ(set1(item, "object_name", name), 0);
    EXPECT_EQ(set1(rev, "item_revision_id", rev_id), 0);
    EXPECT_EQ(set1(rev, "object_name", name), 0);
    // Inputs are linked by text: ci_text() turns the tag of one input into the value of a property
    // on another. The revision's master hangs on the revision input, not on the item input, so the
    // item input alone leads to the other three.
    EXPECT_EQ(set1(item, "revision", ci_text(rev).c_str()), 0);
    EXPECT_EQ(set1(item, "ORDA_master_form", ci_text(im).c_str()), 0);
    EXPECT_EQ(set1(rev, "ORDA_master_form_rev", ci_text(rm).c_str()), 0);
    return item;
}

// Creates an item from the full set of inputs, always with the name "Widget". A failed creation is
// recorded but does not stop the calling test, so a test that cannot go on without the item has to
// check the returned tag itself.
tag_t create_item(const char *type, const char *id, const char *rev_id = "A")
{
    tag_t item = NULLTAG;
    EXPECT_EQ(QVTYPE_create_object(item_input(type, id, rev_id, "Widget"), &item), 0);
    return item;
}

} // namespace

// Creates a document and checks the result twice: first by how many objects of each class were
// added, then by looking the tree up again after reopen().
TEST_F(ItemsSite, CompoundCreationStoresTheWholeTreeInOneSave)
{
    // The counts are taken first and compared as differences, so objects the site already holds do
    // not disturb the result.
    int items = count_of("Item"), revs = count_of("ItemRevision"), forms = count_of("Form"),
        rels = count_of("OrdaRelation");
    tag_t item = create_item("Document", "D-100", "B");
    ASSERT_NE(item, NULLTAG);
    /* everything below the item is stored with it: nothing is left pending */
    EXPECT_FALSE(st_save_required(item));
    // One call adds one object each for the item and the revision, and two forms for the two
    // master inputs. The relations grow by two as well, one for each master.
    EXPECT_EQ(count_of("Item"), items + 1);
    EXPECT_EQ(count_of("ItemRevision"), revs + 1);
    EXPECT_EQ(count_of("Form"), forms + 2);
    EXPECT_EQ(count_of("OrdaRelation"), rels + 2);

    reopen();
    tag_t found = NULLTAG, rev = NULLTAG;
    ASSERT_EQ(PART_find_item("D-100", &found), 0);
    // The lookup by id has to lead to the same tag the creation returned, even after reopen().
    ASSERT_EQ(found, item);
    EXPECT_EQ(str(item, "object_type"), "Document");
    ASSERT_EQ(PART_ask_latest_rev(item, &rev), 0);
    ASSERT_NE(rev, NULLTAG);
    EXPECT_EQ(str(rev, "item_revision_id"), "B");
    EXPECT_EQ(str(rev, "object_type"), "DocumentRevision");
    // Starting from 0 makes sure that the expected 1 was really read from the revision.
    int seq = 0;
    it_get_int(rev, "sequence_id", &seq);
    EXPECT_EQ(seq, 1);
    tag_t im = master_of(item), rm = master_of(rev);
    ASSERT_NE(im, NULLTAG);
    ASSERT_NE(rm, NULLTAG);
    EXPECT_EQ(str(im, "object_type"), "DocumentMaster");
    // The master inputs were given no name, so the forms are named by id and not by the item's
    // "Widget": "D-100" for the item and "D-100/B", item id and revision id joined by a slash, for
    // the revision.
    EXPECT_EQ(str(im, "object_name"), "D-100");
    EXPECT_EQ(str(rm, "object_type"), "DocumentRevisionMaster");
    EXPECT_EQ(str(rm, "object_name"), "D-100/B");
}

// Runs one refused creation per row. Each must return its code, leave the same code as the last
// error, reset the output tag and change none of the four object counts.
TEST_F(ItemsSite, CreationRefusalsLeaveNothingBehind)
{
    create_item("Item", "A-1");
    // The identifier is stored directly through the st_ calls, so "ALT-9" is taken by an object
    // that is not an item. That is a different refusal from a second item with the same id.
    tag_t idfr = NULLTAG;
    ASSERT_EQ(st_create(st_class_by_name("Identifier")->id, &idfr), 0);
    ASSERT_EQ(st_set_string_by_name(idfr, "idfr_id", "ALT-9"), 0);
    ASSERT_EQ(st_save(1, &idfr, false, false), 0);

    struct {
        // The first two rows differ only in letter case, yet get different codes: "A-1" repeats
        // the stored id exactly, while "a-1" matches it only when case is ignored.
        const char *id;
        int code;
    } cases[] = {
        {"A-1", 920008},   /* exact duplicate */
        {"a-1", 48043},    /* differs only in letter case */
        {"ALT-9", 203020}, /* id used by an identifier */
        {"", 920009},      /* no id */
    };
    for (const auto &c : cases) {
        int items = count_of("Item"), revs = count_of("ItemRevision"), forms = count_of("Form"),
            rels = count_of("OrdaRelation");
        // Building the inputs succeeds even for the empty id, as item_input() expects 0 from each
        // set; the refusal comes only with the creation. The 77 is no expected result, so the
        // NULLTAG checked below must have been written by the failing call.
        tag_t ci = item_input("Item", c.id, "A", "x"), obj = 77;
        EXPECT_EQ(QVTYPE_create_object(ci, &obj), c.code) << c.id;
        EXPECT_EQ(obj, NULLTAG) << c.id;
        // The row's id is streamed into each check because the loop would otherwise not show which
        // case failed.
        EXPECT_EQ(last_error(), c.code) << c.id;
        EXPECT_EQ(count_of("Item"), items) << c.id;
        EXPECT_EQ(count_of("ItemRevision"), revs) << c.id;
        EXPECT_EQ(count_of("Form"), forms) << c.id;
        EXPECT_EQ(count_of("OrdaRelation"), rels) << c.id;
        // Without this the error of one row would still be there for the next, and last_error()
        // could report a stale code.
        FAULT_clear_errors();
    }
    /* the case variant is what PART_find_item falls back to */
    tag_t item = NULLTAG;
    ASSERT_EQ(PART_find_item("a-1", &item), 0);
    // Reading the id back shows which item answered: the stored spelling is "A-1", since the
    // creation of "a-1" was refused above.
    EXPECT_EQ(str(item, "item_id"), "A-1");
}

/* Each create input of a compound creation answers with the object it made (the item's revision
 * cannot be read back from the item: "revision" exists on create inputs only); an input not yet
 * created answers with none, a failed creation leaves its inputs uncreated. */
TEST_F(ItemsSite, CreateInputsAnswerWithTheObjectsTheyMade)
{
    tag_t item_ci = item_input("Item", "CI-1", "A", "x");
    // The 77 shows that asking an input not yet created overwrites the output with NULLTAG instead
    // of leaving it alone.
    tag_t obj = 77;
    ASSERT_EQ(QVTYPE_ask_created_object(item_ci, &obj), 0);
    EXPECT_EQ(obj, NULLTAG);
    tag_t item = NULLTAG;
    ASSERT_EQ(QVTYPE_create_object(item_ci, &item), 0);
    ASSERT_EQ(QVTYPE_ask_created_object(item_ci, &obj), 0);
    EXPECT_EQ(obj, item);

    // A second set of inputs with the same id makes the creation fail, which gives an input that
    // was tried but made nothing.
    tag_t dup_ci = item_input("Item", "CI-1", "A", "x");
    EXPECT_EQ(QVTYPE_create_object(dup_ci, &obj), 920008);
    FAULT_clear_errors();
    // An input without an object is not an error: the call returns 0 and gives NULLTAG. A tag that
    // is no create input, as tried below, returns an error code.
    ASSERT_EQ(QVTYPE_ask_created_object(dup_ci, &obj), 0);
    EXPECT_EQ(obj, NULLTAG);

    // The large offset moves the tag well away from the ones this test has made. The output must
    // be reset here too, not only on success.
    EXPECT_EQ(QVTYPE_ask_created_object(item + 1000000, &obj), HDK_invalid_tag);
    EXPECT_EQ(obj, NULLTAG);
    FAULT_clear_errors();
}

/* The sub-inputs' objects: the revision and its master, wired to the item. */
TEST_F(ItemsSite, SubInputsAnswerWithTheirOwnObjects)
{
    // The inputs are built by hand because item_input() returns only the item's tag, and this test
    // has to ask the sub-inputs afterwards. No input is given for the item's own master.
    tag_t item_ci = NULLTAG, rev_ci = NULLTAG, rm_ci = NULLTAG;
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("Item", "Item"), &item_ci), 0);
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("ItemRevision", "Revision"), &rev_ci), 0);
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("ItemRevisionMaster", "Form"), &rm_ci), 0);
    ASSERT_EQ(set1(item_ci, "item_id", "CI-2"), 0);
    ASSERT_EQ(set1(rev_ci, "item_revision_id", "B"), 0);
    ASSERT_EQ(set1(item_ci, "revision", ci_text(rev_ci).c_str()), 0);
    ASSERT_EQ(set1(rev_ci, "ORDA_master_form_rev", ci_text(rm_ci).c_str()), 0);
    tag_t item = NULLTAG, rev = NULLTAG, rm = NULLTAG, found = NULLTAG;
    ASSERT_EQ(QVTYPE_create_object(item_ci, &item), 0);
    ASSERT_EQ(QVTYPE_ask_created_object(rev_ci, &rev), 0);
    ASSERT_EQ(QVTYPE_ask_created_object(rm_ci, &rm), 0);
    // The revision is also looked up by its id, so the answer of the sub-input is compared with a
    // result obtained in another way.
    ASSERT_EQ(PART_find_revision(item, "B", &found), 0);
    EXPECT_EQ(rev, found);
    EXPECT_EQ(master_of(rev), rm);
}

// Sets good and bad values one after another on a single input, then creates a form from it. A
// refused value must not disturb the value accepted before it, which the form's fields show at the
// end.
TEST_F(ItemsSite, CreateInputValuesAreCheckedWhenSet)
{
    tag_t ci = NULLTAG;
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("GenericForm", "Form"), &ci), 0);
    std::string long_text(241, 'x');
    /* why: the error text's word on a refused number, which tells a value out of range from one
     * that is no number */
    struct {
        const char *prop;
        const char *value;
        int code;
        const char *why;
    } cases[] = {
        {"int_value", "12", 0, nullptr},
        {"int_value", "12abc", 0, nullptr}, /* the number the text begins with */
        {"int_value", "abc", 920005, "'abc' is not an integer for 'int_value'"},
        {"int_value", "2147483648", 920005, "'2147483648' is out of range for 'int_value'"},
        {"int_value", "-2147483649 pcs", 920005, "'-2147483649 pcs' is out of range for 'int_value'"},
        {"double_value", "2.5", 0, nullptr},
        {"double_value", "two", 920005, "'two' is not a number for 'double_value'"},
        {"double_value", "1e400", 920005, "'1e400' is out of range for 'double_value'"},
        {"double_value", "-1e-400", 920005, "'-1e-400' is out of range for 'double_value'"},
        {"date_value", "31-Jan-2024 10:00", 0, nullptr},
        {"date_value", "yesterday", 920005, nullptr},
        {"text_value", long_text.c_str(), 920006, nullptr},
        {"no_such_property", "1", 515156, nullptr},
        {"approver", "AAAAAAAAAAAAAAAAAAAAAAAAAAA", 0, nullptr},
        {"approver", "not-a-uid", 920005, nullptr},
        {"pid", "AAAAAAAAAAAAAA", 920009, nullptr},
    };
    // The integer rows sit just outside the 32-bit range: 2147483648 is one above the largest int
    // and -2147483649 one below the smallest. For doubles, 1e400 is too large and -1e-400 too
    // close to zero to be represented, and both count as out of range.
    for (const auto &c : cases) {
        EXPECT_EQ(set1(ci, c.prop, c.value), c.code) << c.prop << "=" << c.value;
        // A null why skips the text check; it is used for accepted values and for refusals where
        // only the code matters.
        if (c.why != nullptr) {
            int code = 0;
            const char *text = nullptr;
            // The message has to be read before FAULT_clear_errors() at the end of the pass.
            ASSERT_EQ(0, FAULT_ask_last_error(&code, &text));
            EXPECT_STREQ(c.why, text) << c.prop << "=" << c.value;
        }
        FAULT_clear_errors();
    }
    tag_t form = NULLTAG;
    // The name is set only after the refusals, so this also shows that the same input stays usable
    // after them.
    ASSERT_EQ(set1(ci, "object_name", "F1"), 0);
    ASSERT_EQ(QVTYPE_create_object(ci, &form), 0);
    int v = 0;
    it_get_int(form, "int_value", &v);
    // Traced through the rows: "12" stores 12, "12abc" stores 12 again, and the three refused
    // integers change nothing. A refused value stored as 0 or cut to the int range would show up
    // here.
    EXPECT_EQ(v, 12);
    // Starting from 5 proves that the NULLTAG comes from the form's field and not from the
    // variable.
    tag_t approver = 5;
    it_get_tag(form, "approver", &approver);
    EXPECT_EQ(approver, NULLTAG);
}

// A type is found only if both its exact name and the class fit. "DocumentRevision" is therefore
// unknown under "Item" but found under "Revision", and an unknown class gives NULLTAG as well.
TEST_F(ItemsSite, TypesResolveByClassAndAlias)
{
    EXPECT_NE(type_of("Document", "Item"), NULLTAG);
    EXPECT_EQ(type_of("DocumentRevision", "Item"), NULLTAG);
    EXPECT_NE(type_of("DocumentRevision", "Revision"), NULLTAG);
    EXPECT_NE(type_of("Text", "Dataset"), NULLTAG);
    EXPECT_EQ(type_of("Text", "Item"), NULLTAG);
    EXPECT_EQ(type_of("document", "Item"), NULLTAG); /* type names are exact */
    EXPECT_EQ(type_of("Document", "NoSuchClass"), NULLTAG);
    char *name = nullptr;
    // With nullptr as class the name alone decides. The name handed back belongs to the caller and
    // is freed below.
    ASSERT_EQ(QVTYPE_ask_name2(type_of("Text", nullptr), &name), 0);
    EXPECT_STREQ(name, "Text");
    HEAP_free(name);
    tag_t ci = NULLTAG;
    EXPECT_EQ(QVTYPE_construct_create_input(NULLTAG, &ci), 920004);
}

// Creates a revision on its own, without an item input around it; the item it belongs to is named
// by a property instead.
TEST_F(ItemsSite, NewRevisionOfAnExistingItem)
{
    tag_t item = create_item("Item", "R-1", "A");
    tag_t ci = NULLTAG, rev = NULLTAG;
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("ItemRevision", "Revision"), &ci), 0);
    // References are set as text, so the item is passed by its UID and not by its tag.
    std::string uid = st_uid_of(item);
    ASSERT_EQ(set1(ci, "items_tag", uid.c_str()), 0);
    ASSERT_EQ(set1(ci, "item_revision_id", "A"), 0);
    EXPECT_EQ(QVTYPE_create_object(ci, &rev), 920008); /* revision A exists */
    FAULT_clear_errors();
    ASSERT_EQ(set1(ci, "item_revision_id", "B"), 0); /* the later value replaces the first */
    // The input whose creation failed is used again: a refusal leaves it uncreated, so correcting
    // the revision id is enough and no new input is needed.
    ASSERT_EQ(QVTYPE_create_object(ci, &rev), 0);
    tag_t latest = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(item, &latest), 0);
    EXPECT_EQ(latest, rev);
    // No master input was linked to this revision input, yet the revision has a master, named by
    // the same id/revision pattern as in a compound creation.
    EXPECT_EQ(str(master_of(rev), "object_name"), "R-1/B");
    tag_t found = NULLTAG;
    ASSERT_EQ(PART_find_revision(item, "A", &found), 0);
    EXPECT_NE(found, NULLTAG);
    // A revision that does not exist is no error but gives NULLTAG. As found still holds revision
    // A here, the call must really reset it.
    ASSERT_EQ(PART_find_revision(item, "C", &found), 0);
    EXPECT_EQ(found, NULLTAG);
}

// Revising takes two calls: PART_copy_rev makes the revision with a master of its own, and
// PART_perform_deepcopy then carries the relations over according to the site's rules.
TEST_F(ItemsSite, ReviseAndSaveAsCopyMastersAndCarryRelations)
{
    tag_t item = create_item("Item", "C-1", "A");
    tag_t base = NULLTAG, other = create_item("Item", "C-2", "A"), rel = NULLTAG, spec_type = NULLTAG,
          ref_rel = NULLTAG, based = NULLTAG;
    PART_ask_latest_rev(item, &base);
    // The base gets two relations to the same object that differ only in type, so only the
    // relation type can explain why one is carried over and the other is not.
    ASSERT_EQ(LNK_find_relation_type("ORDA_specification", &spec_type), 0);
    ASSERT_EQ(LNK_find_relation_type("ORDA_based_on", &based), 0);
    ASSERT_EQ(LNK_create_relation(base, other, spec_type, NULLTAG, &rel), 0);
    ASSERT_EQ(LNK_create_relation(base, other, based, NULLTAG, &ref_rel), 0);

    tag_t rev = NULLTAG;
    // The empty id asks for the successor of the base's id, here "B" after "A".
    ASSERT_EQ(PART_copy_rev(base, "", &rev), 0);
    EXPECT_EQ(str(rev, "item_revision_id"), "B");
    EXPECT_EQ(str(master_of(rev), "object_name"), "C-1/B");
    // The master is copied and not shared; otherwise an edit to the new revision's form would
    // change the old revision too.
    EXPECT_NE(master_of(rev), master_of(base));
    int n = 0;
    tag_t *copies = nullptr;
    ASSERT_EQ(PART_perform_deepcopy(rev, "Revise", base, &n, &copies), 0);
    // Of the base's two relations only ORDA_specification falls under a rule for "Revise", so one
    // copy is reported.
    EXPECT_EQ(n, 1);
    HEAP_free(copies);
    tag_t found = NULLTAG;
    LNK_find_relation(rev, other, spec_type, &found);
    EXPECT_NE(found, NULLTAG);
    LNK_find_relation(rev, other, based, &found);
    EXPECT_EQ(found, NULLTAG); /* not a carried-over relation type */
    ASSERT_EQ(PART_perform_deepcopy(rev, "Revise", base, &n, &copies), 0);
    EXPECT_EQ(n, 0); /* applying the rules again copies nothing twice */

    // An id given by the caller is used as it is and checked for duplicates; it is not moved on to
    // the next free one.
    EXPECT_EQ(PART_copy_rev(base, "A", &rev), 920008);
    FAULT_clear_errors();

    tag_t new_item = NULLTAG, new_rev = NULLTAG;
    // Empty ids let the site choose: the item takes the first number of the counter, as C-1 and
    // C-2 brought their own ids and used none, and its revision starts again at "A".
    ASSERT_EQ(PART_copy_item(base, "", "", &new_item, &new_rev), 0);
    EXPECT_EQ(str(new_item, "item_id"), "000001");
    EXPECT_EQ(str(new_rev, "item_revision_id"), "A");
    EXPECT_EQ(str(master_of(new_item), "object_name"), "000001");
    tag_t latest = NULLTAG;
    PART_ask_latest_rev(new_item, &latest);
    EXPECT_EQ(latest, new_rev);
}

TEST_F(ItemsSite, RevisionIdSuccessors)
{
    struct {
        const char *id, *next;
    } cases[] = {{"A", "B"}, {"Z", "AA"}, {"AZ", "BA"}, {"01", "02"}, {"09", "10"}, {"99", "100"}, {"", "A"}};
    // Letters carry like digits: in "AZ" the Z wraps to A and the A before it becomes B, giving
    // "BA", while "Z" has nothing to carry into and grows to "AA". Numbers keep their leading
    // zeros until they need another digit, so "09" gives "10" and "99" gives "100". An empty id
    // starts at "A".
    for (const auto &c : cases) EXPECT_EQ(part_rev_id_successor(c.id), c.next) << c.id;
}

// The same setters are tried with the lock, without it and with it taken again, so only the lock
// can account for the refusals in between.
TEST_F(ItemsSite, ItemWritesNeedTheLock)
{
    tag_t item = create_item("Item", "L-1");
    /* the creating session holds the lock until it gives it back */
    EXPECT_EQ(PART_set_name(item, "still mine"), 0);
    ASSERT_EQ(st_save(1, &item, false, true), 0);
    ASSERT_EQ(st_unlock(item), 0);
    struct {
        const char *what;
        // A lambda converts to a plain function pointer only if it captures nothing, so each row
        // carries its own literal values and receives the item as an argument.
        int (*write)(tag_t);
    } writes[] = {
        {"PART_set_id", [](tag_t t) { return PART_set_id(t, "L-2"); }},
        {"PART_set_name", [](tag_t t) { return PART_set_name(t, "n"); }},
        {"PART_set_description", [](tag_t t) { return PART_set_description(t, "d"); }},
    };
    for (const auto &w : writes) {
        EXPECT_EQ(w.write(item), 51003) << w.what;
        FAULT_clear_errors();
    }
    ASSERT_EQ(st_lock(item, true, true), 0);
    EXPECT_EQ(PART_set_id(item, "L-2"), 0);
    ASSERT_EQ(PART_save_item(item), 0);
    reopen();
    tag_t found = NULLTAG;
    // The lower-case spelling still finds "L-2", so both the new id and the fallback that ignores
    // case work after the change was saved.
    PART_find_item("l-2", &found);
    EXPECT_EQ(found, item);
}

/* A site that carries one more relation type over when documents are revised, and numbers
 * documents with a prefix of its own. */
class ItemsSiteRules : public ItemsSite
{
protected:
    std::string site_json() const override
    {
        // item_key_types makes documents keyed by type as well as id, effectivity_mode_v7 switches
        // on the mode that DSK_ask_effectivity_mode reports, and the naming rule's prefix "DOC-"
        // with width 3 turns the number 1 into "DOC-001".
        return R"({"site": {"item_key_types": ["Document"], "effectivity_mode_v7": true},
          "objects": [
            {"class": "DeepCopyRule", "values": {"type_name": "Document", "operation": "Revise",
                                                 "relation_types": ["ORDA_based_on"]}},
            {"class": "NamingRule", "values": {"name": "item_id", "type_name": "Document",
                                               "prefix": "DOC-", "width": 3}}
        ]})";
    }
};

// Revises a document and a plain item that carry the same relation, then asks for an id for each
// type. The rules name only "Document", so the item must behave as on the default site.
TEST_F(ItemsSiteRules, SiteRulesPerItemType)
{
    tag_t doc = create_item("Document", "D-1"), part = create_item("Item", "I-1"), other = create_item("Item", "O-1");
    tag_t based = NULLTAG, rel = NULLTAG;
    ASSERT_EQ(LNK_find_relation_type("ORDA_based_on", &based), 0);
    // The positions matter: the document is at 0 and the plain item at 1, matching the entries of
    // expected below.
    tag_t bases[2] = {NULLTAG, NULLTAG};
    PART_ask_latest_rev(doc, &bases[0]);
    PART_ask_latest_rev(part, &bases[1]);
    for (tag_t base : bases) ASSERT_EQ(LNK_create_relation(base, other, based, NULLTAG, &rel), 0);
    int expected[2] = {1, 0}; /* only documents carry ORDA_based_on over */
    for (int i = 0; i < 2; ++i) {
        tag_t rev = NULLTAG, found = NULLTAG;
        int n = 0;
        tag_t *copies = nullptr;
        ASSERT_EQ(PART_copy_rev(bases[i], "", &rev), 0);
        ASSERT_EQ(PART_perform_deepcopy(rev, "Revise", bases[i], &n, &copies), 0);
        HEAP_free(copies);
        EXPECT_EQ(n, expected[i]) << i;
        LNK_find_relation(rev, other, based, &found);
        // Comparing two truth values lets one line check both that the relation is there for the
        // document and that it is missing for the item.
        EXPECT_EQ(found != NULLTAG, expected[i] == 1) << i;
    }
    char *id = nullptr;
    ASSERT_EQ(IDGEN_next_value("Document", "item_id", NULLTAG, "", "", "", NULLTAG, "", " ", &id), 0);
    EXPECT_STREQ(id, "DOC-001");
    HEAP_free(id);
    // The item's number is still the first one, although a document id was just given out: with a
    // rule of its own the document type no longer draws from the item counter.
    ASSERT_EQ(IDGEN_next_value("Item", "item_id", NULLTAG, "", "", "", NULLTAG, "", " ", &id), 0);
    EXPECT_STREQ(id, "000001");
    HEAP_free(id);
}

// With documents keyed by type, "K-1" can exist once as an item and once as a document. Within one
// type the usual checks stay: "k-1" as a document meets the case check, and a second "K-1" item is
// an exact duplicate.
TEST_F(ItemsSiteRules, ItemTypesKeyedByTypeShareIdsWithOtherTypes)
{
    create_item("Item", "K-1");
    tag_t doc = NULLTAG, again = NULLTAG, item = NULLTAG;
    ASSERT_EQ(QVTYPE_create_object(item_input("Document", "K-1", "A", "d"), &doc), 0);
    EXPECT_EQ(QVTYPE_create_object(item_input("Document", "k-1", "A", "d"), &again), 48043);
    EXPECT_EQ(QVTYPE_create_object(item_input("Item", "K-1", "A", "d"), &item), 920008);
    int n = 0;
    tag_t *items = nullptr;
    // Two objects now share the id, so the type in the search text is what narrows the result to
    // the document.
    ASSERT_EQ(PART_find_items_by_string("item_id=K-1,object_type=Document", &n, &items), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(items[0], doc);
    HEAP_free(items);
    const char *names[] = {"item_id"}, *values[] = {"K-1"};
    // Searching by the id alone finds both, so code that looks items up by id on such a site must
    // be ready for more than one hit.
    ASSERT_EQ(PART_find_items_by_key_attributes(1, names, values, &n, &items), 0);
    EXPECT_EQ(n, 2);
    HEAP_free(items);
    logical v7 = false;
    ASSERT_EQ(DSK_ask_effectivity_mode(&v7), 0);
    EXPECT_TRUE(v7);
}

TEST_F(ItemsSite, EffectivityModeIsOffByDefault)
{
    // Starting from true makes sure that the expected false was written by the call.
    logical v7 = true;
    ASSERT_EQ(DSK_ask_effectivity_mode(&v7), 0);
    EXPECT_FALSE(v7);
}

TEST_F(ItemsSite, MasterFormNamedByTheCreateInputKeepsItsName)
{
    tag_t input = item_input("Document", "D-101", "A", "Widget");
    tag_t im = NULLTAG;
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("DocumentMaster", "Form"), &im), 0);
    ASSERT_EQ(set1(im, "object_name", "Widget master"), 0);
    // item_input() has already linked an unnamed master input; setting the property again replaces
    // that link, so only the named input takes part in the creation.
    ASSERT_EQ(set1(input, "ORDA_master_form", ci_text(im).c_str()), 0);
    tag_t item = NULLTAG;
    ASSERT_EQ(QVTYPE_create_object(input, &item), 0);
    EXPECT_EQ(str(master_of(item), "object_name"), "Widget master");
    /* the revision master was given no name: it is named after the revision */
    tag_t rev = NULLTAG;
    ASSERT_EQ(PART_ask_latest_rev(item, &rev), 0);
    EXPECT_EQ(str(master_of(rev), "object_name"), "D-101/A");
}
