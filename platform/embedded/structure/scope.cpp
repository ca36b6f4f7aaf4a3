/* SCOPE_: revision rules and legacy occurrence effectivity. */
#include <hdk/scope.h>

#include <cstring>
#include <string>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

/* The active revisions of an item, oldest first. */
static void active_revisions(tag_t item, std::vector<tag_t> &out)
{
    // Filtered from what it_find_ref returns, in that order. scope_configured takes the last entry
    // as the newest, so the order must survive any change here.
    out.clear();
    std::vector<tag_t> revs;
    it_find_ref("ItemRevision", "items_tag", item, revs);
    for (tag_t r : revs) {
        // Starts at 1, so a revision for which it_get_int stores nothing counts as active; only a
        // stored 0 leaves it out.
        int active = 1;
        it_get_int(r, "active_seq", &active);
        if (active != 0) out.push_back(r);
    }
}

static bool has_status(tag_t rev)
{
    // One entry in release_status_list is enough to count as released; which status it is plays no
    // part.
    std::vector<tag_t> st;
    it_get_tags(rev, "release_status_list", st);
    return !st.empty();
}

// Picks the revision by the rule's name alone. With active revisions A (status), B (status) and C
// (none), "Latest Working" gives C and "Latest Released" gives B. Without C, "Latest Working"
// finds nothing unreleased and falls through to B, reported as "Latest". A rule of another name
// also gives the last active revision. NULLTAG comes back for a non-item or an item with no active
// revision.
tag_t scope_configured(tag_t rule, tag_t item, const char **how)
{
    if (how != nullptr) *how = "";
    if (!it_is(item, "Item")) return NULLTAG;
    // The name used when no rule is given, so a NULLTAG rule configures like "Latest Working".
    std::string name = "Latest Working";
    if (rule != NULLTAG) it_get_str(rule, "name", name);
    std::vector<tag_t> revs;
    active_revisions(item, revs);
    if (revs.empty()) return NULLTAG;
    if (name == "Latest Released") {
        for (auto it = revs.rbegin(); it != revs.rend(); ++it)
            if (has_status(*it)) {
                if (how != nullptr) *how = "Released";
                return *it;
            }
        // Unlike "Latest Working", this rule has no fallback: an item without a released revision
        // stays unconfigured.
        return NULLTAG;
    }
    if (name == "Latest Working") {
        for (auto it = revs.rbegin(); it != revs.rend(); ++it)
            if (!has_status(*it)) {
                if (how != nullptr) *how = "Working";
                return *it;
            }
    }
    if (how != nullptr) *how = "Latest";
    return revs.back();
}

int SCOPE_find(const char *rule_name, tag_t *rule)
{
    *rule = NULLTAG;
    QV_INJECT("SCOPE_find");
    // An unknown or empty name is no error: the call returns 0 and the caller has to test the rule
    // for NULLTAG.
    if (rule_name != nullptr && *rule_name != '\0') *rule = it_find_one("RevisionRule", "name", rule_name);
    return 0;
}

int SCOPE_item_ask_configured(tag_t rule, tag_t item, tag_t *revision, char **how)
{
    *revision = NULLTAG;
    *how = nullptr;
    QV_INJECT("SCOPE_item_ask_configured");
    int rc = it_check(rule, "RevisionRule", "SCOPE_item_ask_configured");
    if (rc == 0) rc = it_check(item, "Item", "SCOPE_item_ask_configured");
    if (rc != 0) return rc;
    // Points at a literal inside scope_configured, so the caller gets a heap copy of it. The text
    // is empty when no revision was configured.
    const char *text = "";
    *revision = scope_configured(rule, item, &text);
    *how = it_heap_str(text);
    return 0;
}

int SCOPE_occ_ask_effectivity(tag_t bvr, tag_t occurrence, tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("SCOPE_occ_ask_effectivity");
    int rc = it_check(bvr, "PSBOMViewRevision", "SCOPE_occ_ask_effectivity");
    if (rc == 0) rc = it_check(occurrence, "PSOccurrence", "SCOPE_occ_ask_effectivity");
    return rc != 0 ? rc : it_get_tag(occurrence, "legacy_effectivity", effectivity);
}

int SCOPE_occ_set_effectivity(tag_t bvr, tag_t occurrence, tag_t effectivity)
{
    QV_INJECT("SCOPE_occ_set_effectivity");
    int rc = it_check(bvr, "PSBOMViewRevision", "SCOPE_occ_set_effectivity");
    if (rc == 0) rc = it_check(occurrence, "PSOccurrence", "SCOPE_occ_set_effectivity");
    if (rc == 0) rc = it_check(effectivity, "Effectivity", "SCOPE_occ_set_effectivity");
    tag_t parent = NULLTAG;
    // The occurrence itself names its owner, and that must be the view revision passed in, since
    // the lock test and the touch below act on bvr.
    if (rc == 0) it_get_tag(occurrence, "parent_bvr", &parent);
    if (rc == 0 && parent != bvr)
        rc = qv_push_error(HDK_bad_argument,
                           "SCOPE_occ_set_effectivity: the occurrence is not one of this view revision");
    if (rc == 0 && !st_is_new(occurrence) && !st_is_new(bvr) && !st_is_locked(bvr))
        rc = qv_push_error(51003, "SCOPE_occ_set_effectivity: the view revision is not locked for modification");
    // The touch goes before the write, and its failure stops the write, as with the edits made
    // through BOM lines.
    if (rc == 0) rc = bom_touch_occurrence(bvr, occurrence);
    return rc != 0 ? rc : it_set_tag(occurrence, "legacy_effectivity", effectivity);
}

int SCOPE_effectivity_find(const char *id, tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("SCOPE_effectivity_find");
    if (id == nullptr || *id == '\0') return 0;
    std::vector<tag_t> v;
    it_find_str("Effectivity", "effectivity_id", id, v);
    for (tag_t e : v) {
        int type = 0;
        it_get_int(e, "range_type", &type);
        // Only range_type 3 is accepted, the value SCOPE_effectivity_create writes. The first
        // match wins when several effectivities share the id.
        if (type == 3) {
            *effectivity = e;
            break;
        }
    }
    return 0;
}

int SCOPE_effectivity_create(const char *id, tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("SCOPE_effectivity_create");
    if (id == nullptr || *id == '\0')
        return qv_push_error(HDK_bad_argument, "SCOPE_effectivity_create: no effectivity id");
    if (strlen(id) > 128)
        return qv_push_error(HDK_text_too_long, "SCOPE_effectivity_create: the id is longer than 128 characters");
    tag_t e = NULLTAG;
    int rc = st_create(it_cls("Effectivity"), &e);
    if (rc == 0) rc = it_set_str(e, "effectivity_id", id);
    if (rc == 0) rc = it_set_int(e, "range_type", 3);
    // The object is stored only once both attributes are set. A failure in any step unloads it, so
    // no half-filled effectivity is left in the session.
    if (rc == 0) rc = it_store_new({e});
    if (rc != 0) {
        if (e != NULLTAG) st_unload(e);
        return rc;
    }
    *effectivity = e;
    return 0;
}

int SCOPE_effectivity_set_date_ranges(tag_t effectivity, int count, const date_t *starts, const date_t *ends)
{
    QV_INJECT("SCOPE_effectivity_set_date_ranges");
    // The arrays allow for several ranges, but exactly one is taken; a count of 0 is refused too,
    // so this call cannot clear the dates.
    if (count != 1 || starts == nullptr || ends == nullptr)
        return qv_push_error(HDK_bad_argument, "SCOPE_effectivity_set_date_ranges: one range expected");
    int rc = it_check(effectivity, "Effectivity", "SCOPE_effectivity_set_date_ranges");
    bool took = false;
    if (rc == 0) rc = it_link_begin(effectivity, &took);
    if (rc != 0) return rc;
    /* written through, so dates set on a saved effectivity are kept */
    st_value v;
    v.null = false;
    v.n.push_back(st_date_pack(starts[0]));
    // A null end date makes the range open: date_ranges then holds the start alone and open_end
    // becomes 1. A closed range holds start and end, with open_end 0.
    bool open = st_date_is_null(ends[0]);
    if (!open) v.n.push_back(st_date_pack(ends[0]));
    rc = it_set_value(effectivity, "date_ranges", v, true);
    if (rc == 0) rc = it_set_int(effectivity, "open_end", open ? 1 : 0, true);
    // Runs after a failed write as well, so that what it_link_begin started is ended with the
    // result and with whether it was taken here.
    return it_link_end(effectivity, took, rc);
}

int SCOPE_find_effectivities(const char *id, int *count, tag_t **effectivities, tag_t *range_info)
{
    *count = 0;
    *effectivities = nullptr;
    if (range_info != nullptr) *range_info = NULLTAG;
    QV_INJECT("SCOPE_find_effectivities");
    if (id == nullptr || *id == '\0') return 0;
    std::vector<tag_t> v;
    // Every effectivity with the id is returned, without the range_type test of
    // SCOPE_effectivity_find. range_info stays NULLTAG whatever is found.
    it_find_str("Effectivity", "effectivity_id", id, v);
    *count = (int)v.size();
    *effectivities = it_heap_tags(v);
    return 0;
}
