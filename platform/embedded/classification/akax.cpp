/* AKAXCTX_ and AKAX_: id contexts, alternate ids of items and supplemental ids of revisions.
 *
 * An alternate id (class Identifier or a subclass, the identifier type) hangs off an item
 * (altid_of) in an id context; each of its supplemental ids (IdentifierRev) hangs off one revision
 * of that item (altid_rev) and points back at its alternate id (altid). Supplemental ids are found
 * through that reference, in creation order, so an unsaved one that the program drops leaves
 * nothing behind. Creation makes both in the session only: they are stored when the program
 * saves them. */
#include <cstring>
#include <string>
#include <vector>

#include <hdk/akax.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// Finds, creates, names and revises identifiers, using tag references between session objects.
// Lookups collect tags in a vector and pass them out through hand_out, while creation links an
// alternate id and its first supplemental id to the same context. Creation sets no id text:
// AKAX_set_id does that afterwards and is where length and uniqueness are checked. Calls clear
// their outputs before any check, so a failure leaves them empty.
const size_t k_id_max = 128;
const char *const k_suppl_class = "IdentifierRev";

bool is_suppl(tag_t identifier)
{
    return it_is(identifier, k_suppl_class);
}

/* The item an identifier belongs to: its own for an alternate id, its alternate id's for a
 * supplemental one. */
tag_t owner_item(tag_t identifier)
{
    tag_t t = NULLTAG;
    if (is_suppl(identifier)) {
        tag_t altid = NULLTAG;
        it_get_tag(identifier, "altid", &altid);
        // A supplemental id without an alternate id yields NULLTAG, which the callers then compare
        // like any other owner.
        if (altid != NULLTAG) it_get_tag(altid, "altid_of", &t);
    } else {
        it_get_tag(identifier, "altid_of", &t);
    }
    return t;
}

int hand_out(const std::vector<tag_t> &v, int *count, tag_t **tags)
{
    *count = (int)v.size();
    *tags = it_heap_tags(v);
    return 0;
}

int check_identifier(tag_t identifier, const char *call)
{
    // Accepts both kinds of identifier; a call that wants only one kind has to test is_suppl as
    // well.
    return it_check(identifier, "Identifier", call);
}

} // namespace

int akax_find_altids(const char *id, tag_t context, std::vector<tag_t> &out)
{
    out.clear();
    // No id to look for is an empty result with success, not an error.
    if (id == nullptr || *id == '\0') return 0;
    std::vector<tag_t> found;
    int rc = it_find_str("Identifier", "idfr_id", id, found);
    for (tag_t t : found) {
        // The search by Identifier also returns supplemental ids, as they are a kind of
        // Identifier, so they are dropped here.
        if (is_suppl(t)) continue;
        tag_t ctx = NULLTAG;
        it_get_tag(t, "idcontext", &ctx);
        // NULLTAG as context matches every context.
        if (context == NULLTAG || ctx == context) out.push_back(t);
    }
    return rc;
}

int AKAXCTX_find_idcontext(const char *name, tag_t *context)
{
    *context = NULLTAG;
    QV_INJECT("AKAXCTX_find_idcontext");
    // An empty or null name returns 0 with NULLTAG, so callers must test the tag and not just the
    // return code.
    if (name != nullptr && *name != '\0') *context = it_find_one("IdContext", "name", name);
    return 0;
}

int AKAXCTX_ask_name(tag_t context, char **name)
{
    *name = nullptr;
    QV_INJECT("AKAXCTX_ask_name");
    return it_ask_text(context, "IdContext", "name", "AKAXCTX_ask_name", name);
}

int AKAX_find_identifiers(const char *id, tag_t context, int *count, tag_t **identifiers)
{
    *count = 0;
    *identifiers = nullptr;
    QV_INJECT("AKAX_find_identifiers");
    std::vector<tag_t> v;
    int rc = akax_find_altids(id, context, v);
    if (rc != 0) return rc;
    return hand_out(v, count, identifiers);
}

int AKAX_idfbl_find_altids(tag_t item, const char *id, tag_t context, int *count, tag_t **altids)
{
    *count = 0;
    *altids = nullptr;
    QV_INJECT("AKAX_idfbl_find_altids");
    int rc = it_check(item, "Item", "AKAX_idfbl_find_altids");
    std::vector<tag_t> all, mine;
    if (rc == 0) rc = akax_find_altids(id, context, all);
    if (rc != 0) return rc;
    // The search covers the ids of all items; only those hanging off the given item are kept.
    for (tag_t t : all)
        if (owner_item(t) == item) mine.push_back(t);
    return hand_out(mine, count, altids);
}

int AKAX_idfbl_list_altids(tag_t object, int *count, tag_t **ids)
{
    *count = 0;
    *ids = nullptr;
    QV_INJECT("AKAX_idfbl_list_altids");
    int rc = it_check(object, "WorkspaceObject", "AKAX_idfbl_list_altids");
    if (rc != 0) return rc;
    std::vector<tag_t> found, out;
    // The two kinds hang off different objects: an item lists its alternate ids, a revision its
    // supplemental ones. Other workspace objects pass the check above but are refused below.
    if (it_is(object, "Item")) {
        rc = it_find_ref("Identifier", "altid_of", object, found);
        for (tag_t t : found)
            if (!is_suppl(t)) out.push_back(t);
    } else if (it_is(object, "ItemRevision")) {
        rc = it_find_ref(k_suppl_class, "altid_rev", object, out);
    } else {
        return qv_push_error(HDK_not_allowed, "AKAX_idfbl_list_altids: not an item or revision");
    }
    if (rc != 0) return rc;
    return hand_out(out, count, ids);
}

int AKAX_list_suppl_identifiers(tag_t altid, int *count, tag_t **suppl)
{
    *count = 0;
    *suppl = nullptr;
    QV_INJECT("AKAX_list_suppl_identifiers");
    int rc = check_identifier(altid, "AKAX_list_suppl_identifiers");
    // A supplemental id passes check_identifier, so it needs its own refusal here.
    if (rc == 0 && is_suppl(altid))
        rc = qv_push_error(HDK_not_allowed, "AKAX_list_suppl_identifiers: not an alternate id");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_find_ref(k_suppl_class, "altid", altid, v);
    if (rc != 0) return rc;
    return hand_out(v, count, suppl);
}

int AKAX_ask_idcontext(tag_t identifier, tag_t *context)
{
    *context = NULLTAG;
    QV_INJECT("AKAX_ask_idcontext");
    int rc = check_identifier(identifier, "AKAX_ask_idcontext");
    if (rc == 0) rc = it_get_tag(identifier, "idcontext", context);
    return rc;
}

int AKAX_ask_id(tag_t identifier, char **id)
{
    *id = nullptr;
    QV_INJECT("AKAX_ask_id");
    int rc = check_identifier(identifier, "AKAX_ask_id");
    std::string s;
    if (rc == 0) rc = it_get_str(identifier, "idfr_id", s);
    if (rc == 0) *id = it_heap_str(s);
    return rc;
}

/* A new supplemental id of altid for revision, in the session only. */
static int make_suppl(tag_t altid, tag_t revision, tag_t context, tag_t *suppl)
{
    *suppl = NULLTAG;
    tag_t s = NULLTAG;
    int rc = st_create(it_cls(k_suppl_class), &s);
    // Each step runs only if the one before it succeeded, so rc holds the first failure and the
    // cleanup below handles any stage reached.
    if (rc == 0) rc = it_set_tag(s, "altid", altid);
    if (rc == 0) rc = it_set_tag(s, "altid_rev", revision);
    if (rc == 0) rc = it_set_tag(s, "idcontext", context);
    if (rc != 0) {
        if (s != NULLTAG) st_unload(s);
        return rc;
    }
    *suppl = s;
    return 0;
}

int AKAX_create_altid(const char *type_name, tag_t item, tag_t revision, tag_t context, tag_t *altid, tag_t *suppl_id)
{
    *altid = NULLTAG;
    *suppl_id = NULLTAG;
    QV_INJECT("AKAX_create_altid");
    int rc = it_check(item, "Item", "AKAX_create_altid");
    if (rc == 0) rc = it_check(revision, "ItemRevision", "AKAX_create_altid");
    if (rc == 0) rc = it_check(context, "IdContext", "AKAX_create_altid");
    if (rc != 0) return rc;
    tag_t rev_item = NULLTAG;
    it_get_tag(revision, "items_tag", &rev_item);
    // Without this test the alternate id could hang off one item while its supplemental id hangs
    // off a revision of another.
    if (rev_item != item) return qv_push_error(HDK_bad_argument, "AKAX_create_altid: the revision is not of the item");
    const char *type = (type_name != nullptr && *type_name != '\0') ? type_name : "Identifier";
    int cls = it_cls(type);
    // An unknown class gives 0. The type must be Identifier or descend from it, but not be
    // IdentifierRev or below, since that would create a supplemental id in the alternate id's
    // place.
    if (cls == 0 || !st_is_descendant(cls, it_cls("Identifier")) || st_is_descendant(cls, it_cls(k_suppl_class)))
        return qv_push_error(HDK_no_such_type, "No identifier type '%s'", type);
    tag_t a = NULLTAG, s = NULLTAG;
    rc = st_create(cls, &a);
    if (rc == 0) rc = it_set_tag(a, "altid_of", item);
    if (rc == 0) rc = it_set_tag(a, "idcontext", context);
    // Comes last because the supplemental id needs the tag of the alternate id. On failure
    // make_suppl unloads its own object and leaves s as NULLTAG, so only the alternate id remains
    // to be dropped.
    if (rc == 0) rc = make_suppl(a, revision, context, &s);
    if (rc != 0) {
        if (s != NULLTAG) st_unload(s);
        if (a != NULLTAG) st_unload(a);
        return rc;
    }
    *altid = a;
    *suppl_id = s;
    return 0;
}

/* Another identifier of the same kind in the same context already holding id: for an alternate
 * id one of another item, for a supplemental id another one of the same alternate id. */
static bool id_taken(tag_t identifier, const char *id)
{
    tag_t context = NULLTAG;
    it_get_tag(identifier, "idcontext", &context);
    std::vector<tag_t> same;
    // The search ignores kind and context, so the loop filters on both before it compares owners.
    it_find_str("Identifier", "idfr_id", id, same);
    const bool suppl = is_suppl(identifier);
    tag_t altid = NULLTAG;
    if (suppl) it_get_tag(identifier, "altid", &altid);
    const tag_t item = owner_item(identifier);
    for (tag_t t : same) {
        // Skipping the identifier itself lets a caller set the id it already has without a
        // duplicate error.
        if (t == identifier || is_suppl(t) != suppl) continue;
        tag_t ctx = NULLTAG;
        it_get_tag(t, "idcontext", &ctx);
        if (ctx != context) continue;
        // Say "A-1" exists in one context on item X. Another alternate id of X may take it there,
        // one of item Y may not. For supplemental ids only siblings clash, so "A" may recur under
        // different alternate ids.
        if (suppl) {
            tag_t other = NULLTAG;
            it_get_tag(t, "altid", &other);
            if (other == altid) return true;
        } else if (owner_item(t) != item) {
            return true;
        }
    }
    return false;
}

int AKAX_set_id(tag_t identifier, const char *id)
{
    QV_INJECT("AKAX_set_id");
    int rc = check_identifier(identifier, "AKAX_set_id");
    if (rc != 0) return rc;
    if (id == nullptr || *id == '\0') return qv_push_error(HDK_bad_argument, "AKAX_set_id: an identifier needs an id");
    // The length is counted in bytes: 128 pass, 129 are refused, and a multibyte character uses up
    // several.
    if (strlen(id) > k_id_max)
        return qv_push_error(HDK_text_too_long, "AKAX_set_id: the id is longer than %zu characters", k_id_max);
    // Must come before the write, which makes no check of its own here for other holders of the
    // id.
    if (id_taken(identifier, id))
        return qv_push_error(HDK_duplicate, "The id '%s' is used by another identifier in its context", id);
    return it_set_str(identifier, "idfr_id", id);
}

int AKAX_revise_altid(tag_t suppl_id, tag_t revision, tag_t *new_suppl_id)
{
    *new_suppl_id = NULLTAG;
    QV_INJECT("AKAX_revise_altid");
    if (suppl_id == NULLTAG) return qv_push_error(HDK_invalid_tag, "AKAX_revise_altid: no supplemental id given");
    int rc = it_check(suppl_id, k_suppl_class, "AKAX_revise_altid");
    if (rc == 0) rc = it_check(revision, "ItemRevision", "AKAX_revise_altid");
    if (rc != 0) return rc;
    tag_t altid = NULLTAG, context = NULLTAG, rev_item = NULLTAG;
    // The new supplemental id takes its alternate id and context from the given one but not its id
    // text, which the caller sets with AKAX_set_id.
    it_get_tag(suppl_id, "altid", &altid);
    it_get_tag(suppl_id, "idcontext", &context);
    it_get_tag(revision, "items_tag", &rev_item);
    // owner_item goes through the alternate id, so this compares the item behind the old
    // supplemental id with the item of the target revision.
    if (altid == NULLTAG || owner_item(suppl_id) != rev_item)
        return qv_push_error(HDK_bad_argument, "AKAX_revise_altid: the revision is not of the identifier's item");
    tag_t s = NULLTAG;
    rc = make_suppl(altid, revision, context, &s);
    if (rc != 0) return rc;
    *new_suppl_id = s;
    return 0;
}
