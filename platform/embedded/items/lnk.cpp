/* LNK_: relations between objects.
 *
 * A relation type is a RelationType object (type_name). A relation is an instance of the class
 * named like its type when the site defines one, else of OrdaRelation, holding primary_object,
 * secondary_object, relation_type and user_data; listings come in relation creation order. */
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <hdk/heap.h>
#include <hdk/lnk.h>

#include "qv_internal.h"
#include "qv_items.h"

// Relations are stored objects that tie a primary to a secondary under a relation type, and this
// code creates, saves, finds, lists and deletes them. Lookups by primary go through
// lnk_relations_of, which fetches the relations of one primary and narrows them by type.
// LNK_create_relation checks its arguments and refuses a duplicate before lnk_make_relation builds
// the instance, which other modules also call directly to build unsaved relations. Calls that
// return objects preset their outputs to empty, and the lists they return are heap arrays.
tag_t lnk_type_by_name(const char *name)
{
    if (name == nullptr || *name == '\0') return NULLTAG;
    return it_find_one("RelationType", "name", name);
}

// A NULLTAG type keeps the relations of every type. The filter preserves the order in which the
// search returned them, and rels loses its former content even when the search fails.
int lnk_relations_of(tag_t primary, tag_t type, std::vector<tag_t> &rels)
{
    std::vector<tag_t> all;
    int rc = it_find_ref("OrdaRelation", "primary_object", primary, all);
    rels.clear();
    for (tag_t r : all) {
        tag_t t = NULLTAG;
        if (type != NULLTAG) it_get_tag(r, "relation_type", &t);
        if (type == NULLTAG || t == type) rels.push_back(r);
    }
    return rc;
}

/* Relation class of a type: the class named like the type when it is a relation class. */
static int relation_class(tag_t type)
{
    std::string name;
    it_get_str(type, "name", name);
    const st_class *c = st_class_by_name(name.c_str());
    int base = it_cls("OrdaRelation");
    // The found class must bear exactly the type's name and descend from OrdaRelation; a type that
    // merely shares its name with some other class gets the base class.
    if (c != nullptr && c->name == name && st_is_descendant(c->id, base)) return c->id;
    return base;
}

// Neither duplicates nor write access are checked here, so callers that care must do so first.
// With store false the new relation stays unsaved and the caller has to store or unload it
// together with its other new objects.
int lnk_make_relation(tag_t primary, tag_t secondary, tag_t type, tag_t user_data, tag_t *rel, bool store)
{
    *rel = NULLTAG;
    if (type == NULLTAG || !it_is(type, "RelationType"))
        return qv_push_error(HDK_invalid_tag, "Not a relation type: %u", (unsigned)type);
    int rc = st_create(relation_class(type), rel);
    if (rc == 0) rc = it_set_tag(*rel, "primary_object", primary);
    if (rc == 0) rc = it_set_tag(*rel, "secondary_object", secondary);
    if (rc == 0) rc = it_set_tag(*rel, "relation_type", type);
    if (rc == 0 && user_data != NULLTAG) rc = it_set_tag(*rel, "user_data", user_data);
    if (rc == 0 && store) rc = st_save(1, rel, false, false);
    // A relation that could not be filled or stored is unloaded, so a failure leaves no half-built
    // instance and *rel is NULLTAG.
    if (rc != 0 && *rel != NULLTAG) {
        st_unload(*rel);
        *rel = NULLTAG;
    }
    return rc;
}

// An unknown or empty name is no error: the call returns 0 with NULLTAG, so callers must test the
// tag.
int LNK_find_relation_type(const char *name, tag_t *relation_type)
{
    *relation_type = lnk_type_by_name(name);
    QV_INJECT("LNK_find_relation_type");
    return 0;
}

int LNK_create_relation(tag_t primary, tag_t secondary, tag_t relation_type, tag_t user_data, tag_t *relation)
{
    *relation = NULLTAG;
    QV_INJECT("LNK_create_relation");
    int rc = it_check(primary, nullptr, "LNK_create_relation");
    if (rc == 0) rc = it_check(secondary, nullptr, "LNK_create_relation");
    if (rc != 0) return rc;
    // Write access is required on the primary alone; the secondary only has to pass the object
    // check.
    if (!st_can_write(primary)) return qv_push_error(PRV_no_write_access, "No write access to the primary object");
    tag_t have = NULLTAG;
    LNK_find_relation(primary, secondary, relation_type, &have);
    // The same pair may be linked again under another type. Differing user_data does not make a
    // relation distinct.
    if (have != NULLTAG) return qv_push_error(HDK_duplicate, "The relation exists already");
    return lnk_make_relation(primary, secondary, relation_type, user_data, relation, true);
}

int LNK_save_relation(tag_t relation)
{
    QV_INJECT("LNK_save_relation");
    // Tested ahead of the object check, so saving a relation that is already deleted succeeds and
    // writes nothing.
    if (st_tag_deleted(relation)) return 0;
    int rc = it_check(relation, "OrdaRelation", "LNK_save_relation");
    if (rc == 0) rc = st_save(1, &relation, false, true);
    return rc;
}

// Finding nothing returns 0 with NULLTAG. When several relations match, the first in listing order
// wins, and a NULLTAG type accepts a relation of any type.
int LNK_find_relation(tag_t primary, tag_t secondary, tag_t relation_type, tag_t *relation)
{
    *relation = NULLTAG;
    QV_INJECT("LNK_find_relation");
    std::vector<tag_t> rels;
    int rc = lnk_relations_of(primary, relation_type, rels);
    for (tag_t r : rels) {
        tag_t s = NULLTAG;
        it_get_tag(r, "secondary_object", &s);
        if (s == secondary) {
            *relation = r;
            break;
        }
    }
    return rc;
}

int LNK_delete_relation(tag_t relation)
{
    QV_INJECT("LNK_delete_relation");
    // The class check keeps this call from deleting an object that is not a relation.
    int rc = it_check(relation, "OrdaRelation", "LNK_delete_relation");
    if (rc == 0) rc = st_delete(1, &relation, true);
    return rc;
}

int LNK_ask_relation_type(tag_t relation, tag_t *relation_type)
{
    *relation_type = NULLTAG;
    QV_INJECT("LNK_ask_relation_type");
    return it_ask_tag(relation, "OrdaRelation", "relation_type", "LNK_ask_relation_type", relation_type);
}

// Gives one entry per relation, without merging: a secondary linked under two types appears twice
// when relation_type is NULLTAG.
int LNK_list_secondary_objects_only(tag_t primary, tag_t relation_type, int *count, tag_t **objects)
{
    *count = 0;
    *objects = nullptr;
    QV_INJECT("LNK_list_secondary_objects_only");
    int rc = it_check(primary, nullptr, "LNK_list_secondary_objects_only");
    std::vector<tag_t> rels, out;
    if (rc == 0) rc = lnk_relations_of(primary, relation_type, rels);
    for (tag_t r : rels) {
        tag_t s = NULLTAG;
        it_get_tag(r, "secondary_object", &s);
        out.push_back(s);
    }
    *count = (int)out.size();
    *objects = it_heap_tags(out);
    return rc;
}

int LNK_list_secondary_objects(tag_t primary, tag_t relation_type, int *count, LNK_relation_t **records)
{
    *count = 0;
    *records = nullptr;
    QV_INJECT("LNK_list_secondary_objects");
    int rc = it_check(primary, nullptr, "LNK_list_secondary_objects");
    std::vector<tag_t> rels;
    if (rc == 0) rc = lnk_relations_of(primary, relation_type, rels);
    // With no relations the outputs stay 0 and null, and nothing is allocated.
    if (rc != 0 || rels.empty()) return rc;
    LNK_relation_t *out = (LNK_relation_t *)HEAP_alloc(rels.size() * sizeof(LNK_relation_t));
    for (size_t i = 0; i < rels.size(); ++i) {
        out[i].relation = rels[i];
        it_get_tag(rels[i], "secondary_object", &out[i].secondary);
        it_get_tag(rels[i], "relation_type", &out[i].relation_type);
        it_get_tag(rels[i], "user_data", &out[i].user_data);
    }
    *count = (int)rels.size();
    *records = out;
    return 0;
}

int LNK_list_all_related_objects_only(tag_t object, int *count, tag_t **objects)
{
    *count = 0;
    *objects = nullptr;
    QV_INJECT("LNK_list_all_related_objects_only");
    int rc = it_check(object, nullptr, "LNK_list_all_related_objects_only");
    if (rc != 0) return rc;
    std::vector<tag_t> as_primary, as_secondary, out;
    it_find_ref("OrdaRelation", "primary_object", object, as_primary);
    it_find_ref("OrdaRelation", "secondary_object", object, as_secondary);
    std::vector<tag_t> rels = as_primary;
    rels.insert(rels.end(), as_secondary.begin(), as_secondary.end());
    // Sorting by tag merges the two lists into one sequence, so the result does not put all
    // secondaries before all primaries.
    std::sort(rels.begin(), rels.end());
    for (tag_t r : rels) {
        tag_t p = NULLTAG, s = NULLTAG;
        it_get_tag(r, "primary_object", &p);
        it_get_tag(r, "secondary_object", &s);
        // Takes the end that is not the object. For object 5 with relations 10 (5 to 7), 11 (8 to
        // 5) and 12 (5 to 7), the result is 7, 8. A relation from the object to itself is found by
        // both searches and lists the object once.
        tag_t other = p == object ? s : p;
        if (other != NULLTAG && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
    }
    *count = (int)out.size();
    *objects = it_heap_tags(out);
    return 0;
}
