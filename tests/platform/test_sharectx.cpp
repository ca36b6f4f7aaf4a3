/* Collaboration contexts: CCs found by a workspace search on type and name, structure contexts and
 * contents kept in insertion order without duplicates, one configuration context per CC or SC
 * whose rules are written on the locked context and stored by its save. */
#include <string>
#include <vector>

#include <hdk/dsk.h>
#include <hdk/ent.h>
#include <hdk/scope.h>
#include <hdk/sharectx.h>

#include "support/items_site.h"

namespace
{

// Turns an array handed out by the C interface into a vector and releases it, so the tests own no
// heap memory. The copy must come before HEAP_free. With n = 0 the range is empty, whatever v is,
// and an empty vector comes back.
std::vector<tag_t> take(int n, tag_t *v)
{
    std::vector<tag_t> out(v, v + n);
    HEAP_free(v);
    return out;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A failed call is reported and the helper still goes on to take.
std::vector<tag_t> scs_of(tag_t cc)
{
    int n = 0;
    tag_t *v = nullptr;
    EXPECT_EQ(SHARECTX_ask_structure_contexts(cc, &n, &v), 0);
    return take(n, v);
}

// Reads with SHARECTX_content_rel_any_stype, while the tests add their contents with 0, and
// expects those contents to be found.
std::vector<tag_t> contents_of(tag_t sc)
{
    int n = 0;
    tag_t *v = nullptr;
    EXPECT_EQ(SHARECTX_context_ask_contents(sc, &n, &v, SHARECTX_content_rel_any_stype), 0);
    return take(n, v);
}

std::vector<tag_t> search(const char *type, const char *name)
{
    DSK_search_criteria_t crit;
    // Clearing comes first: the struct is an uninitialised local, and the fields not set below
    // would otherwise hold leftover bytes that take part in the search.
    EXPECT_EQ(DSK_clear_search_criteria(&crit), 0);
    // type and name are fixed arrays inside the struct; snprintf bounded by sizeof cuts an
    // overlong text and still ends it with a null.
    snprintf(crit.type, sizeof crit.type, "%s", type);
    snprintf(crit.name, sizeof crit.name, "%s", name);
    int n = 0;
    tag_t *v = nullptr;
    EXPECT_EQ(DSK_search(crit, &n, &v), 0);
    return take(n, v);
}

} // namespace

TEST_F(ItemsSite, ContextsAreCreatedByTypeAndFoundByTypeAndName)
{
    tag_t cc = NULLTAG, other = NULLTAG, sc = NULLTAG;
    ASSERT_EQ(SHARECTX_create_ccobject("CCObject", "Line-1", "the first line", &cc), 0);
    ASSERT_EQ(SHARECTX_create_ccobject("CCObject", "Line-2", "", &other), 0);
    // Shares the name Line-1 with the CC on purpose, so a search that ignored the type would
    // return two objects.
    ASSERT_EQ(SHARECTX_create_structure_context("ProductContext", "Line-1", "", &sc), 0);
    EXPECT_EQ(str(cc, "object_type"), "CCObject");
    EXPECT_EQ(str(cc, "object_desc"), "the first line");
    EXPECT_EQ(str(sc, "object_type"), "ProductContext");
    /* made writable and stored at once: the details need no lock of their own */
    EXPECT_EQ(ENT_set_value_string(cc, "object_name", "Line-1"), 0);
    // The tags taken before the reopen are compared with search results after it, so the test also
    // relies on a stored object keeping its tag.
    reopen();
    EXPECT_EQ(search("CCObject", "Line-1"), std::vector<tag_t>{cc});
    EXPECT_EQ(search("CCObject", "Line-3"), std::vector<tag_t>{});
    // The object named Line-1 other than the CC has type ProductContext, so asking for
    // StructureContext must not return it.
    EXPECT_EQ(search("StructureContext", "Line-1"), std::vector<tag_t>{});

    // Kept in a named string because the table stores its c_str() pointer, which has to stay valid
    // until the loop ends.
    const std::string long_name(129, 'n');
    struct Bad {
        const char *type, *name;
        int code;
    } cases[] = {
        {"NoSuchType", "x", 920004},       /* no type of that name */
        {"StructureContext", "x", 920004}, /* a type, but not a CC type */
        {"ccobject", "x", 920004},         /* type names are exact */
        {"CCObject", "", 920009},          /* a context needs a name */
        {"CCObject", long_name.c_str(), 920006},
    };
    for (const Bad &b : cases) {
        // Starts at 7 so that the NULLTAG check proves the failing call wrote its out parameter.
        tag_t t = 7;
        EXPECT_EQ(SHARECTX_create_ccobject(b.type, b.name, "", &t), b.code) << b.type << " " << b.name;
        EXPECT_EQ(t, NULLTAG);
    }
    tag_t t = 7;
    // CCObject is accepted by SHARECTX_create_ccobject, yet refused here: each of the three create
    // calls is tried with a type that belongs to another kind of context.
    EXPECT_EQ(SHARECTX_create_structure_context("CCObject", "x", "", &t), 920004);
    EXPECT_EQ(SHARECTX_create_configuration_context("StructureContext", "x", "x", &t), 920004);
    EXPECT_EQ(SHARECTX_create_ccobject("CCObject", "x", std::string(241, 'd').c_str(), &t), 920006);
}

TEST_F(ItemsSite, StructureContextsAndContentsKeepOrderAndNoDuplicates)
{
    tag_t cc = NULLTAG, a = NULLTAG, b = NULLTAG, c = NULLTAG;
    ASSERT_EQ(SHARECTX_create_ccobject("CCObject", "CC", "", &cc), 0);
    // B is created before A but linked after it, so a list in creation order would read b, a, c
    // and could not pass for the expected a, b, c.
    ASSERT_EQ(SHARECTX_create_structure_context("StructureContext", "B", "", &b), 0);
    ASSERT_EQ(SHARECTX_create_structure_context("StructureContext", "A", "", &a), 0);
    ASSERT_EQ(SHARECTX_create_structure_context("PlantContext", "C", "", &c), 0);
    reopen(); /* nothing held: the links lock what they change themselves */
    // A CC without links answers 0 with an empty list; having none is not an error.
    EXPECT_EQ(scs_of(cc), std::vector<tag_t>{});
    ASSERT_EQ(SHARECTX_add_structure_context(cc, a), 0);
    ASSERT_EQ(SHARECTX_add_structure_context(cc, b), 0);
    ASSERT_EQ(SHARECTX_add_structure_context(cc, a), 0); /* already there */
    ASSERT_EQ(SHARECTX_add_structure_context(cc, c), 0);
    EXPECT_EQ(SHARECTX_add_structure_context(cc, cc), 920002); /* a CC is no SC */
    EXPECT_EQ(SHARECTX_add_structure_context(a, b), 920002);   /* an SC is no CC */
    // The lock that the link calls took on the CC must be gone once they return.
    EXPECT_FALSE(st_is_locked(cc));

    tag_t item = NULLTAG; /* any workspace object can be a content */
    ASSERT_EQ(st_create(st_class_by_name("Folder")->id, &item), 0);
    // The folder is saved and unlocked before it is linked, so the content calls meet a stored
    // object that nobody holds.
    ASSERT_EQ(st_save(1, &item, false, true), 0);
    ASSERT_EQ(st_unlock(item), 0);
    ASSERT_EQ(SHARECTX_context_add_content(a, item, 0), 0);
    // c is also a structure context of cc; being a content of a is a separate link and does not
    // disturb that list.
    ASSERT_EQ(SHARECTX_context_add_content(a, c, 0), 0);
    ASSERT_EQ(SHARECTX_context_add_content(a, item, 0), 0);
    // A context cannot contain itself. This gives 920009, whereas a null content gives 920002.
    EXPECT_EQ(SHARECTX_context_add_content(a, a, 0), 920009);
    EXPECT_EQ(SHARECTX_context_add_content(a, NULLTAG, 0), 920002);

    reopen();
    // Both lists are read back without any explicit save. Adding a, b, a, c leaves a, b, c, and
    // adding item, c, item leaves item, c: a repeat keeps the first position.
    EXPECT_EQ(scs_of(cc), (std::vector<tag_t>{a, b, c}));
    EXPECT_EQ(contents_of(a), (std::vector<tag_t>{item, c}));
    EXPECT_EQ(contents_of(b), std::vector<tag_t>{});
    // Junk start values: the refused call must reset the count to 0 and the pointer to null, so a
    // caller can neither loop over nor free garbage.
    int n = 5;
    tag_t *v = reinterpret_cast<tag_t *>(1);
    EXPECT_EQ(SHARECTX_ask_structure_contexts(a, &n, &v), 920002);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(v, nullptr);
}

TEST_F(ItemsSite, ConfigurationContextRulesNeedTheLockAndTheSave)
{
    tag_t cc = NULLTAG, sc = NULLTAG, cfg = NULLTAG, cfg2 = NULLTAG, got = 7;
    ASSERT_EQ(SHARECTX_create_ccobject("CCObject", "CC", "", &cc), 0);
    ASSERT_EQ(SHARECTX_create_structure_context("StructureContext", "SC", "", &sc), 0);
    ASSERT_EQ(SHARECTX_create_configuration_context("ConfigurationContext", "$SC_NAME", "$SC_NAME", &cfg), 0);
    ASSERT_EQ(SHARECTX_create_configuration_context("ConfigurationContext", "Cfg2", "Cfg2", &cfg2), 0);
    // The name comes back exactly as passed; the dollar text is not replaced when the context is
    // created.
    EXPECT_EQ(str(cfg, "object_name"), "$SC_NAME");
    ASSERT_EQ(SHARECTX_ccobj_ask_config_context(cc, &got), 0);
    EXPECT_EQ(got, NULLTAG);
    reopen();

    /* the links persist without a save */
    ASSERT_EQ(SHARECTX_ccobj_set_config_context(cc, cfg2), 0);
    ASSERT_EQ(SHARECTX_context_set_config_context(sc, cfg), 0);
    // A CC is refused as a configuration context, and the link from sc to cfg made just before
    // stays in place.
    EXPECT_EQ(SHARECTX_context_set_config_context(sc, cc), 920002);

    tag_t rule = NULLTAG;
    ASSERT_EQ(SCOPE_find("Latest Working", &rule), 0);
    // Without this check a null rule would let the later comparison with got pass even if no rule
    // had been stored.
    ASSERT_NE(rule, NULLTAG);
    tag_t vrule = NULLTAG;
    ASSERT_EQ(st_create(st_class_by_name("VariantRule")->id, &vrule), 0);
    ASSERT_EQ(st_save(1, &vrule, false, true), 0);

    /* the rules are written on the locked context only */
    EXPECT_EQ(SHARECTX_configuration_set_revisionrule(cfg, rule), 51003);
    ASSERT_EQ(ENT_refresh(cfg, true), 0);
    // The lock is held now, so the answer is the type error 920002 and no longer 51003.
    EXPECT_EQ(SHARECTX_configuration_set_revisionrule(cfg, vrule), 920002); /* no revision rule */
    ASSERT_EQ(SHARECTX_configuration_set_revisionrule(cfg, rule), 0);
    ASSERT_EQ(SHARECTX_configuration_set_variantrule(cfg, vrule), 0);
    // The save has to come before the refresh with false, because releasing the lock drops what is
    // not saved, as cfg2 shows below.
    ASSERT_EQ(ENT_save(cfg), 0);
    ASSERT_EQ(ENT_refresh(cfg, false), 0);

    /* a rule set and not saved is dropped with the lock */
    ASSERT_EQ(ENT_refresh(cfg2, true), 0);
    ASSERT_EQ(SHARECTX_configuration_set_revisionrule(cfg2, rule), 0);
    ASSERT_EQ(ENT_refresh(cfg2, false), 0);

    reopen();
    ASSERT_EQ(SHARECTX_ccobj_ask_config_context(cc, &got), 0);
    EXPECT_EQ(got, cfg2);
    ASSERT_EQ(SHARECTX_context_ask_config_context(sc, &got), 0);
    EXPECT_EQ(got, cfg);
    ASSERT_EQ(SHARECTX_configuration_ask_revisionrule(cfg, &got), 0);
    EXPECT_EQ(got, rule);
    ASSERT_EQ(SHARECTX_configuration_ask_variantrule(cfg, &got), 0);
    EXPECT_EQ(got, vrule);
    // cfg2 is still linked to cc, but its rule was lost with the lock, so the answer is 0 with
    // NULLTAG.
    ASSERT_EQ(SHARECTX_configuration_ask_revisionrule(cfg2, &got), 0);
    EXPECT_EQ(got, NULLTAG);
    got = 7;
    EXPECT_EQ(SHARECTX_configuration_ask_revisionrule(cc, &got), 920002);
    EXPECT_EQ(got, NULLTAG);
}

TEST_F(ItemsSite, ContextLinksCheckWriteAccess)
{
    tag_t cc = NULLTAG, cfg = NULLTAG;
    ASSERT_EQ(SHARECTX_create_ccobject("CCObject", "admin's", "", &cc), 0);
    ASSERT_EQ(SHARECTX_create_configuration_context("ConfigurationContext", "c", "c", &cfg), 0);
    // From here on the session belongs to user1, while cc and cfg were created by the session
    // before.
    reopen("user1");
    tag_t sc = NULLTAG;
    ASSERT_EQ(SHARECTX_create_structure_context("StructureContext", "mine", "", &sc), 0);
    // The user may write sc but not cc. The link is stored on the CC, so access to the CC decides
    // and the call is refused.
    EXPECT_EQ(SHARECTX_add_structure_context(cc, sc), 515001);
    EXPECT_EQ(SHARECTX_ccobj_set_config_context(cc, cfg), 515001);
    EXPECT_EQ(scs_of(cc), std::vector<tag_t>{});
    // The reverse direction works: the content list belongs to sc, and the CC that is put into it
    // needs no write access.
    ASSERT_EQ(SHARECTX_context_add_content(sc, cc, 0), 0); /* the user's own SC */
    EXPECT_EQ(contents_of(sc), std::vector<tag_t>{cc});
}
