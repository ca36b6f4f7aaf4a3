/* Id contexts, alternate and supplemental ids, classification classes and objects: ids unique in
 * their context, unsaved identifiers leaving nothing behind, classification links one by one, and
 * every classification call refusing a tag of the wrong kind without changing anything. */
#include <string>
#include <vector>

#include <hdk/akax.h>
#include <hdk/lnk.h>
#include <hdk/part.h>
#include <hdk/qvtype.h>
#include <hdk/taxo.h>

#include "support/items_site.h"
#include "support/toolkit_helpers.h"

using qvtest::set1;
using qvtest::type_of;

namespace
{

/* An item with one revision; the revision comes back through rev. */
tag_t make_item(const char *id, tag_t *rev)
{
    tag_t item_ci = NULLTAG, rev_ci = NULLTAG, item = NULLTAG;
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("Item", "Item"), &item_ci), 0);
    EXPECT_EQ(QVTYPE_construct_create_input(type_of("ItemRevision", "Revision"), &rev_ci), 0);
    EXPECT_EQ(set1(item_ci, "item_id", id), 0);
    EXPECT_EQ(set1(rev_ci, "item_revision_id", "A"), 0);
    std::string rev_text;
    EXPECT_TRUE(qv_ci_to_string(rev_ci, rev_text));
    EXPECT_EQ(set1(item_ci, "revision", rev_text.c_str()), 0);
    EXPECT_EQ(QVTYPE_create_object(item_ci, &item), 0);
    EXPECT_EQ(PART_find_revision(item, "A", rev), 0);
    return item;
}

std::vector<tag_t> take(int n, tag_t *v)
{
    std::vector<tag_t> out(v, v + n);
    HEAP_free(v);
    return out;
}

std::string id_of(tag_t identifier)
{
    char *id = nullptr;
    EXPECT_EQ(AKAX_ask_id(identifier, &id), 0);
    std::string s = id ? id : "";
    HEAP_free(id);
    return s;
}

tag_t context(const char *name)
{
    tag_t ctx = NULLTAG;
    EXPECT_EQ(AKAXCTX_find_idcontext(name, &ctx), 0);
    return ctx;
}

/* An alternate id with its first supplemental id, both saved. */
tag_t make_altid(tag_t item, tag_t rev, tag_t ctx, const char *id, const char *rev_id, tag_t *suppl)
{
    tag_t altid = NULLTAG;
    EXPECT_EQ(AKAX_create_altid("Identifier", item, rev, ctx, &altid, suppl), 0);
    EXPECT_EQ(AKAX_set_id(altid, id), 0);
    EXPECT_EQ(AKAX_set_id(*suppl, rev_id), 0);
    tag_t both[2] = {altid, *suppl};
    EXPECT_EQ(st_save(2, both, false, true), 0);
    return altid;
}

} // namespace

TEST_F(ItemsSite, IdentifiersAreUniqueInTheirContextAndListedInOrder)
{
    tag_t supplier = context("Supplier"), customer = context("Customer");
    ASSERT_NE(supplier, NULLTAG);
    EXPECT_EQ(context("NoSuchContext"), NULLTAG);

    tag_t rev1 = NULLTAG, rev2 = NULLTAG;
    tag_t item1 = make_item("P-1", &rev1), item2 = make_item("P-2", &rev2);
    tag_t s1 = NULLTAG;
    tag_t a1 = make_altid(item1, rev1, supplier, "SUP-1", "01", &s1);

    /* the same id for another item: refused in the same context, accepted in another */
    tag_t a2 = NULLTAG, s2 = NULLTAG;
    ASSERT_EQ(AKAX_create_altid("Identifier", item2, rev2, supplier, &a2, &s2), 0);
    EXPECT_EQ(AKAX_set_id(a2, "SUP-1"), 920008);
    EXPECT_EQ(AKAX_set_id(a2, std::string(129, 'x').c_str()), 920006);
    EXPECT_EQ(st_unload(a2), 0);
    EXPECT_EQ(st_unload(s2), 0);
    tag_t s3 = NULLTAG;
    make_altid(item2, rev2, customer, "SUP-1", "01", &s3);

    /* an unsaved pair that was dropped leaves nothing to find */
    int n = 0;
    tag_t *v = nullptr;
    ASSERT_EQ(AKAX_find_identifiers("SUP-1", NULLTAG, &n, &v), 0);
    EXPECT_EQ(take(n, v).size(), 2u);
    ASSERT_EQ(AKAX_idfbl_find_altids(item1, "SUP-1", NULLTAG, &n, &v), 0);
    EXPECT_EQ(take(n, v), std::vector<tag_t>{a1});
    ASSERT_EQ(AKAX_idfbl_list_altids(rev1, &n, &v), 0);
    EXPECT_EQ(take(n, v), std::vector<tag_t>{s1});

    /* revising makes a further supplemental id of the same alternate id, listed after the first */
    tag_t s1b = NULLTAG;
    EXPECT_EQ(AKAX_revise_altid(NULLTAG, rev1, &s1b), 920002);
    ASSERT_EQ(AKAX_revise_altid(s1, rev1, &s1b), 0);
    EXPECT_EQ(AKAX_set_id(s1b, "01"), 920008); /* held by the first supplemental id */
    ASSERT_EQ(AKAX_set_id(s1b, "02"), 0);
    ASSERT_EQ(st_save(1, &s1b, false, true), 0);
    ASSERT_EQ(AKAX_list_suppl_identifiers(a1, &n, &v), 0);
    EXPECT_EQ(take(n, v), (std::vector<tag_t>{s1, s1b}));
    EXPECT_EQ(id_of(s1b), "02");
    tag_t ctx = NULLTAG;
    EXPECT_EQ(AKAX_ask_idcontext(s1b, &ctx), 0);
    EXPECT_EQ(ctx, supplier);

    /* an alternate id's text cannot become an item id; a supplemental id's text can */
    tag_t rev3 = NULLTAG;
    tag_t ci = NULLTAG, obj = NULLTAG;
    ASSERT_EQ(QVTYPE_construct_create_input(type_of("Item", "Item"), &ci), 0);
    ASSERT_EQ(set1(ci, "item_id", "SUP-1"), 0);
    EXPECT_EQ(QVTYPE_create_object(ci, &obj), 203020);
    EXPECT_NE(make_item("01", &rev3), NULLTAG);
}

TEST_F(ItemsSite, ClassificationObjectsAndLinks)
{
    tag_t rev = NULLTAG, other_rev = NULLTAG;
    tag_t item = make_item("C-1", &rev);
    make_item("C-2", &other_rev);
    tag_t cls = NULLTAG, none = 7;
    ASSERT_EQ(TAXO_find_class("100100", &cls), 0);
    ASSERT_NE(cls, NULLTAG);
    EXPECT_EQ(TAXO_find_class("UNCLASSIFY", &none), 0);
    EXPECT_EQ(none, NULLTAG);

    tag_t txo = NULLTAG, txo2 = NULLTAG;
    ASSERT_EQ(TAXO_create_classification_object(item, "TXO-1", cls, &txo), 0);
    logical classified = true;
    EXPECT_EQ(TAXO_is_wsobject_classified(item, &classified), 0);
    EXPECT_FALSE(classified); /* creation does not classify */

    const char *ids[] = {"1001", "1002"};
    const char *good[] = {"12.5", "steel"};
    const char *bad_num[] = {"12.5x", "steel"};
    const char *unknown[] = {"2001"};
    ASSERT_EQ(TAXO_set_values_for_classification_obj(txo, 2, ids, good), 0);
    EXPECT_EQ(TAXO_set_values_for_classification_obj(txo, 2, ids, bad_num), 920005);
    EXPECT_EQ(TAXO_set_values_for_classification_obj(txo, 1, unknown, good), 920005);
    /* a number attribute takes decimal numbers only: what the C library also reads is no number */
    for (const char *text : {"nan", "NaN", "inf", "-infinity", "0x1A", "1e400", "12.5 "}) {
        const char *one[] = {text};
        EXPECT_EQ(TAXO_set_values_for_classification_obj(txo, 1, ids, one), 920005) << text;
    }
    for (const char *text : {"-3", "1.5e2", " 7"}) {
        const char *one[] = {text};
        EXPECT_EQ(TAXO_set_values_for_classification_obj(txo, 1, ids, one), 0) << text;
    }
    ASSERT_EQ(TAXO_set_values_for_classification_obj(txo, 2, ids, good), 0);
    std::vector<std::string> vals;
    EXPECT_EQ(it_get_strs(txo, "attr_values", vals), 0);
    EXPECT_EQ(vals, (std::vector<std::string>{"12.5", "steel"})); /* refusals changed nothing */

    ASSERT_EQ(TAXO_classify_wsobject(item, txo), 0);
    ASSERT_EQ(TAXO_create_classification_object(NULLTAG, "TXO-2", cls, &txo2), 0);
    ASSERT_EQ(TAXO_classify_wsobject(item, txo2), 0);
    EXPECT_EQ(TAXO_is_wsobject_classified(item, &classified), 0);
    EXPECT_TRUE(classified);
    tag_t of = NULLTAG;
    EXPECT_EQ(TAXO_ask_classified_wsobject(txo, &of), 0);
    EXPECT_EQ(of, item);

    /* one link per call, the most recent first; the TXOs stay */
    ASSERT_EQ(TAXO_remove_classification(item), 0);
    EXPECT_EQ(TAXO_ask_classified_wsobject(txo2, &of), 0);
    EXPECT_EQ(of, NULLTAG);
    EXPECT_EQ(TAXO_ask_classified_wsobject(txo, &of), 0);
    EXPECT_EQ(of, item);
    ASSERT_EQ(TAXO_remove_classification(item), 0);
    EXPECT_EQ(TAXO_remove_classification(item), 0);
    EXPECT_EQ(TAXO_is_wsobject_classified(item, &classified), 0);
    EXPECT_FALSE(classified);
    EXPECT_TRUE(st_tag_valid(txo2));

    ASSERT_EQ(TAXO_classify_wsobject(item, txo), 0);
    ASSERT_EQ(TAXO_delete_classification_object(txo), 0);
    EXPECT_FALSE(st_tag_valid(txo));
    EXPECT_EQ(TAXO_is_wsobject_classified(item, &classified), 0);
    EXPECT_FALSE(classified);
}

TEST_F(ItemsSite, ClassificationCallsRefuseTagsOfTheWrongKind)
{
    tag_t rev = NULLTAG;
    tag_t item = make_item("W-1", &rev);
    tag_t cls = NULLTAG, txo = NULLTAG;
    ASSERT_EQ(TAXO_find_class("100100", &cls), 0);
    ASSERT_EQ(TAXO_create_classification_object(NULLTAG, "TXO-W", cls, &txo), 0);
    ASSERT_EQ(TAXO_classify_wsobject(item, txo), 0);

    const char *ids[] = {"1001"};
    const char *vals[] = {"3"};
    char *a = nullptr, *b = nullptr;
    tag_t out = NULLTAG;
    logical l = false;
    /* an item where a classification object or class is expected, and the other way round */
    EXPECT_EQ(TAXO_delete_classification_object(item), 920016);
    EXPECT_EQ(TAXO_delete_reference_to_txo(item), 920016);
    EXPECT_EQ(TAXO_set_values_for_classification_obj(item, 1, ids, vals), 920016);
    EXPECT_EQ(TAXO_ask_id_name(txo, &a, &b), 920016);
    EXPECT_EQ(TAXO_create_classification_object(item, "X", item, &out), 920016);
    EXPECT_EQ(TAXO_classify_wsobject(txo, txo), 920016);
    EXPECT_EQ(TAXO_ask_classified_wsobject(item, &out), 920016);
    EXPECT_EQ(TAXO_is_wsobject_classified(cls, &l), 920016);
    EXPECT_EQ(TAXO_remove_classification(cls), 920016);
    EXPECT_EQ(TAXO_delete_classification_object(NULLTAG), 920016);

    /* nothing changed: the item is still classified by the same TXO */
    EXPECT_TRUE(st_tag_valid(item));
    EXPECT_EQ(TAXO_ask_classified_wsobject(txo, &out), 0);
    EXPECT_EQ(out, item);
}
