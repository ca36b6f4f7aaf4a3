/* PART_: items and revisions.
 *
 * An item is an Item instance keyed by item_id (unique whatever the letter case: the folded id is
 * kept in item_id_key so the case-insensitive check is an index lookup); a revision is an
 * ItemRevision pointing to its item (items_tag). Older sequences of a revision are separate
 * objects with active_seq 0. Master forms hang off items and revisions through the relation
 * types ORDA_master_form and ORDA_master_form_rev. */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <hdk/fault.h>
#include <hdk/heap.h>
#include <hdk/part.h>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_structure.h"

namespace
{

std::string fold(const char *s)
{
    std::string f = s ? s : "";
    for (char &c : f) c = (char)tolower((unsigned char)c);
    return f;
}

std::string str_of(tag_t obj, const char *attr)
{
    std::string s;
    it_get_str(obj, attr, s);
    return s;
}

int int_of(tag_t obj, const char *attr)
{
    int v = 0;
    it_get_int(obj, attr, &v);
    return v;
}

/* Every revision object of an item (older sequences included), creation order. */
void revisions_of(tag_t item, std::vector<tag_t> &revs)
{
    it_find_ref("ItemRevision", "items_tag", item, revs);
}

/* Active revisions of an item, creation order. */
void active_revisions_of(tag_t item, std::vector<tag_t> &revs)
{
    std::vector<tag_t> all;
    revisions_of(item, all);
    revs.clear();
    for (tag_t r : all)
        if (int_of(r, "active_seq") == 1) revs.push_back(r);
}

bool is_master_type(tag_t rel_type)
{
    if (rel_type == NULLTAG) return false;
    std::string name;
    it_get_str(rel_type, "name", name);
    return name == "ORDA_master_form" || name == "ORDA_master_form_rev";
}

/* Secondary objects of relations with obj as primary, relation creation order; master forms only
 * when masters_only. BOM views are not relations, so they never appear. */
int list_attachments(tag_t obj, bool masters_only, int *count, PART_attachment_t **entries)
{
    *count = 0;
    *entries = nullptr;
    std::vector<tag_t> rels;
    int rc = lnk_relations_of(obj, NULLTAG, rels);
    if (rc != 0) return rc;
    std::vector<PART_attachment_t> out;
    for (tag_t r : rels) {
        tag_t sec = NULLTAG, type = NULLTAG;
        it_get_tag(r, "secondary_object", &sec);
        it_get_tag(r, "relation_type", &type);
        bool master = is_master_type(type);
        if (masters_only && !master) continue;
        PART_attachment_t e;
        e.object = sec;
        e.attach_type = master ? PART_item_master_atth : PART_other_atth;
        e.relation_type = type;
        out.push_back(e);
    }
    if (out.empty()) return 0;
    *entries = (PART_attachment_t *)HEAP_alloc(out.size() * sizeof(PART_attachment_t));
    memcpy(*entries, out.data(), out.size() * sizeof(PART_attachment_t));
    *count = (int)out.size();
    return 0;
}

/* Relation types an operation ("Revise", "SaveAs") carries over for an item type: the site's
 * DeepCopyRule objects of that operation for every type ("") or for this one. */
std::vector<std::string> deep_copy_relations(const std::string &item_type, const char *operation)
{
    std::vector<tag_t> rules;
    it_find_str("DeepCopyRule", "operation", operation, rules);
    std::vector<std::string> out;
    for (tag_t r : rules) {
        std::string type;
        std::vector<std::string> names;
        it_get_str(r, "type_name", type);
        if (!type.empty() && type != item_type) continue;
        it_get_strs(r, "relation_types", names);
        for (const std::string &n : names)
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

/* Attributes a copy never takes from its base: identity, history, status, site, links. */
const char *const k_not_copied[] = {"item_id",          "item_id_key",
                                    "item_revision_id", "items_tag",
                                    "sequence_id",      "active_seq",
                                    "sequence_immune",  "release_status_list",
                                    "date_released",    "owning_site",
                                    "owning_user",      "owning_group",
                                    "last_mod_user",    "creation_date",
                                    "last_mod_date",    "archive_date",
                                    "backup_date",      "project_list",
                                    "owning_project",   "participants",
                                    "license_list",     "variant_expression_block",
                                    "revision_number",  "wso_thread"};

bool copied_attr(const std::string &name)
{
    for (const char *n : k_not_copied)
        if (name == n) return false;
    return true;
}

/* The new objects of a copy, in the order they are stored, and the copy made of each part and
 * view: what two copied objects share is copied once, and their copies share that. */
struct copy_set {
    std::vector<tag_t> objs;
    std::map<tag_t, tag_t> made;
};

/* Parts within parts (an expression's condition) deeper than this are refused, not followed. */
const int k_copy_depth = 32;

int copy_instance(tag_t base, copy_set &set, tag_t *copy, int depth = 0);

/* Puts in the value a copy of each part it names in place of the part: a part belongs to the
 * object that holds it, so a copy holds copies of its own, which its own owner may change. */
int copy_parts(st_value &v, copy_set &set, int depth)
{
    for (int64_t &t : v.n) {
        if (t == 0) continue;
        auto found = set.made.find((tag_t)t);
        if (found == set.made.end()) {
            if (depth >= k_copy_depth)
                return qv_push_error(HDK_bad_argument, "Parts nested deeper than %d levels are not copied",
                                     k_copy_depth);
            tag_t part = NULLTAG;
            if (int rc = copy_instance((tag_t)t, set, &part, depth + 1)) return rc;
            found = set.made.emplace((tag_t)t, part).first;
        }
        t = (int64_t)found->second;
    }
    return 0;
}

/* A new unsaved instance of obj's class holding obj's copyable values, with copies of the parts
 * it holds; it and those copies join the set. */
int copy_instance(tag_t base, copy_set &set, tag_t *copy, int depth)
{
    *copy = NULLTAG;
    int cls = 0;
    int rc = st_class_of(base, &cls);
    if (rc == 0) rc = st_create(cls, copy);
    if (rc != 0) return rc;
    set.objs.push_back(*copy);
    const st_class *c = st_class_by_id(cls);
    for (int a : c->attrs) {
        const st_attr *at = st_attr_by_id((uint32_t)a);
        if (at == nullptr || (at->flags & (ST_ATTR_PSEUDO | ST_ATTR_TABLE)) || !copied_attr(at->name)) continue;
        st_value v;
        if (st_get(base, at->id, v) != 0) continue;
        if (st_holds_parts(cls, at->id)) rc = copy_parts(v, set, depth);
        if (rc == 0) rc = st_set(*copy, at->id, v);
        if (rc != 0) return rc;
    }
    return 0;
}

/* The master form of an item or revision (first one), NULLTAG when none. */
tag_t master_of(tag_t obj)
{
    int n = 0;
    PART_attachment_t *e = nullptr;
    tag_t form = NULLTAG;
    if (list_attachments(obj, true, &n, &e) == 0 && n > 0) form = e[0].object;
    HEAP_free(e);
    return form;
}

/* A new revision of item copied from base (not stored yet): the revision and its master. */
int copy_revision(tag_t base, tag_t item, const std::string &rev_id, copy_set &set, tag_t *new_rev)
{
    int rc = copy_instance(base, set, new_rev);
    if (rc != 0) return rc;
    rc = it_set_tag(*new_rev, "items_tag", item);
    if (rc == 0) rc = it_set_str(*new_rev, "item_revision_id", rev_id.c_str());
    if (rc == 0) rc = it_set_int(*new_rev, "sequence_id", 1);
    if (rc == 0) rc = it_set_int(*new_rev, "active_seq", 1);
    /* the uid of the revision it was copied from: a copy is known again as this base's, whatever
       its ids; a text, not a reference, so that the base can still be deleted (a site made before
       revisions had it records nothing) */
    int cls = 0;
    st_class_of(*new_rev, &cls);
    if (rc == 0 && it_attr(cls, "copied_from") != 0) rc = it_set_str(*new_rev, "copied_from", st_uid_of(base).c_str());
    tag_t form = master_of(base);
    if (rc != 0 || form == NULLTAG) return rc;
    tag_t new_form = NULLTAG;
    rc = copy_instance(form, set, &new_form);
    if (rc != 0) return rc;
    std::string name = str_of(item, "item_id") + "/" + rev_id;
    rc = it_set_str(new_form, "object_name", name.c_str());
    tag_t rel = NULLTAG;
    if (rc == 0)
        rc = lnk_make_relation(*new_rev, new_form, lnk_type_by_name("ORDA_master_form_rev"), NULLTAG, &rel, false);
    if (rc == 0) set.objs.push_back(rel);
    return rc;
}

void discard(const std::vector<tag_t> &objs)
{
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) st_unload(*it);
}

/* Ends a copy: after a sound build (rc 0) its new objects are stored; on any failure they are
 * all discarded. Returns the build's or the store's failure. */
int store_or_discard(int rc, const copy_set &set)
{
    if (rc == 0) rc = it_store_new(set.objs);
    if (rc != 0) discard(set.objs);
    return rc;
}

/* The BOM view that the copy of a view revision of base_view hangs off, for a new revision of
 * item: base_view itself within its own item; for another item, that item's view of the same
 * type, a copy of base_view when it has none yet. */
int copy_view(tag_t base_view, tag_t item, copy_set &set, tag_t *view)
{
    *view = base_view;
    tag_t base_item = NULLTAG, type = NULLTAG;
    it_get_tag(base_view, "item", &base_item);
    if (base_view == NULLTAG || base_item == item) return 0;
    auto made = set.made.find(base_view);
    if (made != set.made.end()) {
        *view = made->second;
        return 0;
    }
    it_get_tag(base_view, "view_type", &type);
    std::vector<tag_t> views;
    it_find_ref("PSBOMView", "item", item, views);
    for (tag_t v : views) {
        tag_t t = NULLTAG;
        it_get_tag(v, "view_type", &t);
        if (t == type) {
            *view = v;
            return 0;
        }
    }
    int rc = copy_instance(base_view, set, view);
    if (rc == 0) rc = it_set_tag(*view, "item", item);
    if (rc == 0) rc = it_set_str(*view, "object_name", assy_view_name(item, type).c_str());
    if (rc == 0) set.made.emplace(base_view, *view);
    return rc;
}

/* Points the predecessors of the copies of a view revision's occurrences (copies[k] of occs[k]) at
 * the copies of the originals' predecessors. A predecessor is a sibling: one that is no occurrence
 * of the copied view revision is no line of its structure and is left out, rather than tying the
 * copy to an occurrence of another structure. */
int copy_predecessors(const std::vector<tag_t> &occs, const std::vector<tag_t> &copies)
{
    std::map<tag_t, tag_t> copy_of;
    for (size_t k = 0; k < occs.size() && k < copies.size(); ++k) copy_of.emplace(occs[k], copies[k]);
    for (tag_t c : copies) {
        std::vector<tag_t> preds, mapped;
        it_get_tags(c, "predecessors", preds);
        if (preds.empty()) continue;
        for (tag_t p : preds) {
            auto found = copy_of.find(p);
            if (found != copy_of.end()) mapped.push_back(found->second);
        }
        if (int rc = it_set_tags(c, "predecessors", mapped)) return rc;
    }
    return 0;
}

int check_rev_id_free(tag_t item, const char *rev_id)
{
    std::vector<tag_t> revs;
    revisions_of(item, revs);
    for (tag_t r : revs)
        if (str_of(r, "item_revision_id") == rev_id)
            return qv_push_error(HDK_duplicate, "Revision '%s' of the item exists already", rev_id);
    return 0;
}

int set_text(tag_t obj, const char *cls, const char *attr, const char *call, const char *v)
{
    int rc = it_check(obj, cls, call);
    if (rc == 0) rc = it_set_str(obj, attr, v ? v : "");
    return rc;
}

/* A key's value read as the write reads it: a text as it stands, any other type through the
 * create input's reader (the number, the logical word, the date of the text). read is false for a
 * text that is no value of the attribute's type, which then matches nothing. */
struct key_value {
    const st_attr *attr = nullptr;
    bool read = false;
    st_value v;
};

bool read_key(const st_attr *a, const std::string &text, key_value &k)
{
    k.attr = a;
    const int rc = qv_ci_read_text(a, text, k.v);
    /* a key no value can hold finds nothing; the search itself has not failed */
    if (rc != 0) FAULT_clear_last_error(rc);
    k.read = rc == 0;
    return k.read;
}

double as_double(int64_t bits)
{
    double d = 0.0;
    memcpy(&d, &bits, sizeof d);
    return d;
}

/* Whether the held value is the key's: a text exactly, a decimal by its value (0 and -0 alike),
 * every other type by the stored number; no value matches the empty key alone. */
bool holds_key(const st_attr *a, const st_value &held, const key_value &k)
{
    if (a->type == ST_STRING) {
        const std::string h = held.s.empty() ? "" : held.s[0];
        return h == (k.v.s.empty() ? "" : k.v.s[0]);
    }
    if (held.n.empty() || k.v.n.empty()) return held.n.empty() && k.v.n.empty();
    if (a->type == ST_DOUBLE) return as_double(held.n[0]) == as_double(k.v.n[0]);
    return held.n[0] == k.v.n[0];
}

/* Items matching every (property, value) pair, each value read by its property's type as the write
 * reads it; item_id narrows by index first. */
int find_by_pairs(const std::vector<std::pair<std::string, std::string>> &pairs, int *n_items, tag_t **items)
{
    *n_items = 0;
    *items = nullptr;
    std::vector<tag_t> cand;
    bool have = false;
    for (const auto &p : pairs)
        if (p.first == "item_id") {
            it_find_str("Item", "item_id", p.second.c_str(), cand);
            have = true;
            break;
        }
    if (!have) {
        int rc = st_find_class(it_cls("Item"), cand);
        if (rc != 0) return rc;
    }
    std::vector<key_value> keys(pairs.size());
    std::vector<tag_t> out;
    for (tag_t t : cand) {
        bool ok = true;
        int cls = 0;
        st_class_of(t, &cls);
        for (size_t i = 0; i < pairs.size() && ok; ++i) {
            const st_attr *a = st_attr_of_class(cls, pairs[i].first.c_str());
            if (a == nullptr) {
                ok = false;
                break;
            }
            if (int rc = it_refuse_secret(a)) return rc;
            /* read once, again only for a class whose attribute of that name is another */
            if (keys[i].attr != a) read_key(a, pairs[i].second, keys[i]);
            st_value v;
            st_get(t, a->id, v);
            ok = keys[i].read && holds_key(a, v, keys[i]);
        }
        if (ok) out.push_back(t);
    }
    *n_items = (int)out.size();
    *items = it_heap_tags(out);
    return 0;
}

} // namespace

/* ---- helpers for other modules ----------------------------------------------------------- */

int part_find_folded(const char *item_id, std::vector<tag_t> &items)
{
    /* the folded key is written with the id by this module; an id changed by a generic attribute
       write leaves a stale key, so every hit is confirmed against the id itself */
    std::string key = fold(item_id);
    std::vector<tag_t> hits;
    int rc = it_find_str("Item", "item_id_key", key.c_str(), hits);
    items.clear();
    for (tag_t t : hits)
        if (fold(str_of(t, "item_id").c_str()) == key) items.push_back(t);
    return rc;
}

/* Item types the site keys by (item_id, object_type): site setting item_key_types, a list of
 * type names. Every other type shares one id space with all item types. */
static bool keyed_by_type(const std::string &item_type)
{
    std::string v = st_meta("site.item_key_types");
    if (v.empty() || item_type.empty()) return false;
    nlohmann::json list = nlohmann::json::parse(v, nullptr, false);
    if (!list.is_array()) return false;
    for (const auto &t : list)
        if (t.is_string() && t.get<std::string>() == item_type) return true;
    return false;
}

int part_check_new_item_id(const char *item_id, const char *item_type, tag_t self)
{
    std::string type = item_type ? item_type : "";
    bool keyed = keyed_by_type(type);
    /* an item of a keyed type clashes only with items of its own type */
    auto clashes = [&](tag_t t) { return t != self && (!keyed || str_of(t, "object_type") == type); };
    std::vector<tag_t> same;
    it_find_str("Item", "item_id", item_id, same);
    for (tag_t t : same)
        if (clashes(t)) return qv_push_error(HDK_duplicate, "The item id '%s' exists already", item_id);
    part_find_folded(item_id, same);
    for (tag_t t : same)
        if (clashes(t))
            return qv_push_error(PART_id_differs_in_case, "An item id differing from '%s' only in letter case exists",
                                 item_id);
    std::vector<tag_t> ids;
    akax_find_altids(item_id, NULLTAG, ids);
    if (!ids.empty()) return qv_push_error(AKAX_id_used_by_identifier, "The id '%s' is used by an identifier", item_id);
    return 0;
}

int part_set_item_id_key(tag_t item, const char *item_id)
{
    int cls = 0;
    st_class_of(item, &cls);
    if (it_attr(cls, "item_id_key") == 0) return 0;
    return it_set_str(item, "item_id_key", fold(item_id).c_str());
}

/* Counts the id up by one like an odometer whose wheels run from first to last; a carry out of
 * the leftmost wheel adds a new one showing carry. */
static std::string odometer_next(std::string s, char first, char last, char carry)
{
    int i = (int)s.size() - 1;
    while (i >= 0 && s[i] == last) s[i--] = first;
    if (i < 0)
        s.insert(s.begin(), carry);
    else
        s[i]++;
    return s;
}

std::string part_rev_id_successor(const std::string &id)
{
    if (id.empty()) return "A";
    bool digits = std::all_of(id.begin(), id.end(), [](char c) { return isdigit((unsigned char)c); });
    if (digits) return odometer_next(id, '0', '9', '1');
    bool letters = std::all_of(id.begin(), id.end(), [](char c) { return isupper((unsigned char)c); });
    if (letters) return odometer_next(id, 'A', 'Z', 'A');
    return id + "A";
}

std::string part_next_rev_id(tag_t item, const std::string &after)
{
    std::vector<tag_t> revs;
    revisions_of(item, revs);
    std::string base = after;
    if (base.empty()) {
        tag_t latest = NULLTAG;
        std::vector<tag_t> active;
        active_revisions_of(item, active);
        if (!active.empty()) latest = active.back();
        base = latest ? str_of(latest, "item_revision_id") : "";
        if (base.empty()) return part_default_rev_id();
    }
    std::string next = part_rev_id_successor(base);
    for (int guard = 0; guard < 100000; ++guard) {
        bool used = false;
        for (tag_t r : revs) used = used || str_of(r, "item_revision_id") == next;
        if (!used) break;
        next = part_rev_id_successor(next);
    }
    return next;
}

std::string part_default_rev_id(void)
{
    std::vector<std::string> v;
    if (st_pref("NUV_IMP_Default_Rev", v) == 0 && !v.empty() && !v[0].empty()) return v[0];
    return "A";
}

/* The master form type of an item type, looked for up the type's class line
 * ("<T>Master", then the parent type's). */
static std::string master_type(const std::string &item_type, const char *suffix)
{
    const st_class *c = st_class_by_name(item_type.c_str());
    int item_cls = it_cls("Item");
    while (c != nullptr && st_is_descendant(c->id, item_cls)) {
        std::string name = c->name + suffix;
        const st_class *f = st_class_by_name(name.c_str());
        if (f != nullptr && f->name == name) return name;
        c = c->parent ? st_class_by_id(c->parent) : nullptr;
    }
    return "";
}

std::string part_item_master_type(const std::string &item_type)
{
    return master_type(item_type, "Master");
}

std::string part_rev_master_type(const std::string &item_type)
{
    return master_type(item_type, "RevisionMaster");
}

/* ---- toolkit calls --------------------------------------------------------------------- */

int PART_ask_id2(tag_t item, char **item_id)
{
    *item_id = nullptr;
    QV_INJECT("PART_ask_id2");
    return it_ask_text(item, "Item", "item_id", "PART_ask_id2", item_id);
}

int PART_ask_rev_id2(tag_t revision, char **rev_id)
{
    *rev_id = nullptr;
    QV_INJECT("PART_ask_rev_id2");
    return it_ask_text(revision, "ItemRevision", "item_revision_id", "PART_ask_rev_id2", rev_id);
}

int PART_ask_item_of_rev(tag_t revision, tag_t *item)
{
    *item = NULLTAG;
    QV_INJECT("PART_ask_item_of_rev");
    return it_ask_tag(revision, "ItemRevision", "items_tag", "PART_ask_item_of_rev", item);
}

int PART_ask_type(tag_t item, char **type_name)
{
    *type_name = nullptr;
    QV_INJECT("PART_ask_type");
    return it_ask_text(item, "Item", "object_type", "PART_ask_type", type_name);
}

int PART_ask_latest_rev(tag_t item, tag_t *revision)
{
    *revision = NULLTAG;
    QV_INJECT("PART_ask_latest_rev");
    int rc = it_check(item, "Item", "PART_ask_latest_rev");
    if (rc != 0) return rc;
    /* the held tag of a revision stays its active sequence, so the newest active object is the
       most recently created revision id */
    std::vector<tag_t> active;
    active_revisions_of(item, active);
    if (!active.empty()) *revision = active.back();
    return 0;
}

int PART_find_item(const char *item_id, tag_t *item)
{
    *item = NULLTAG;
    QV_INJECT("PART_find_item");
    if (item_id == nullptr) return qv_push_error(HDK_bad_argument, "PART_find_item: no item id");
    std::vector<tag_t> v;
    it_find_str("Item", "item_id", item_id, v);
    if (v.empty()) part_find_folded(item_id, v);
    if (!v.empty()) *item = v[0];
    return 0;
}

int PART_find_revision(tag_t item, const char *rev_id, tag_t *revision)
{
    *revision = NULLTAG;
    QV_INJECT("PART_find_revision");
    int rc = it_check(item, "Item", "PART_find_revision");
    if (rc != 0) return rc;
    std::vector<tag_t> active;
    active_revisions_of(item, active);
    for (tag_t r : active)
        if (str_of(r, "item_revision_id") == (rev_id ? rev_id : "")) {
            *revision = r;
            break;
        }
    return 0;
}

int PART_find_items_by_key_attributes(int count, const char *const *names, const char *const *values, int *n_items,
                                      tag_t **items)
{
    *n_items = 0;
    *items = nullptr;
    QV_INJECT("PART_find_items_by_key_attributes");
    if (count <= 0 || names == nullptr || values == nullptr)
        return qv_push_error(HDK_bad_argument, "PART_find_items_by_key_attributes: bad arguments");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < count; ++i) pairs.push_back({names[i] ? names[i] : "", values[i] ? values[i] : ""});
    return find_by_pairs(pairs, n_items, items);
}

int PART_find_items_by_string(const char *key_text, int *n_items, tag_t **items)
{
    *n_items = 0;
    *items = nullptr;
    QV_INJECT("PART_find_items_by_string");
    if (key_text == nullptr) return qv_push_error(HDK_bad_argument, "PART_find_items_by_string: no key text");
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string text = key_text;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string pair = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            return qv_push_error(HDK_parse_error, "PART_find_items_by_string: '%s' is not name=value", pair.c_str());
        pairs.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return find_by_pairs(pairs, n_items, items);
}

int PART_ask_master_form_type(const char *item_type, char **form_type)
{
    *form_type = nullptr;
    QV_INJECT("PART_ask_master_form_type");
    std::string t = part_item_master_type(item_type ? item_type : "");
    if (!t.empty()) *form_type = it_heap_str(t);
    return 0;
}

int PART_ask_rev_master_form_type(const char *item_type, char **form_type)
{
    *form_type = nullptr;
    QV_INJECT("PART_ask_rev_master_form_type");
    std::string t = part_rev_master_type(item_type ? item_type : "");
    if (t.empty())
        return qv_push_error(HDK_no_such_type, "No revision master form type for item type '%s'",
                             item_type ? item_type : "");
    *form_type = it_heap_str(t);
    return 0;
}

int PART_list_attachs_of_type(tag_t object, int attach_type, int *count, PART_attachment_t **entries)
{
    *count = 0;
    *entries = nullptr;
    QV_INJECT("PART_list_attachs_of_type");
    int rc = it_check(object, nullptr, "PART_list_attachs_of_type");
    if (rc != 0) return rc;
    if (!it_is(object, "Item") && !it_is(object, "ItemRevision"))
        return qv_push_error(HDK_invalid_tag, "PART_list_attachs_of_type: not an item or revision");
    if (attach_type == PART_item_master_atth) return list_attachments(object, true, count, entries);
    rc = list_attachments(object, false, count, entries);
    /* other attachments only */
    int n = 0;
    for (int i = 0; i < *count; ++i)
        if ((*entries)[i].attach_type == attach_type) (*entries)[n++] = (*entries)[i];
    *count = n;
    return rc;
}

int PART_list_rev_attachs_of_type(tag_t object, int attach_type, int *count, PART_attachment_t **entries)
{
    *count = 0;
    *entries = nullptr;
    QV_INJECT("PART_list_rev_attachs_of_type");
    if (!it_is(object, "Item") && !it_is(object, "ItemRevision")) return 0;
    return PART_list_attachs_of_type(object, attach_type, count, entries);
}

int PART_list_all_attachments(tag_t object, int *count, PART_attachment_t **entries)
{
    *count = 0;
    *entries = nullptr;
    QV_INJECT("PART_list_all_attachments");
    int rc = it_check(object, nullptr, "PART_list_all_attachments");
    if (rc == 0) rc = list_attachments(object, false, count, entries);
    return rc;
}

int PART_list_all_rev_attachments(tag_t revision, int *count, PART_attachment_t **entries)
{
    *count = 0;
    *entries = nullptr;
    QV_INJECT("PART_list_all_rev_attachments");
    int rc = it_check(revision, "ItemRevision", "PART_list_all_rev_attachments");
    if (rc == 0) rc = list_attachments(revision, false, count, entries);
    return rc;
}

/* Objects of class cls whose reference attr points to obj (which must be of class obj_cls),
 * creation order, as a heap array. */
static int list_referrers(tag_t obj, const char *obj_cls, const char *cls, const char *attr, const char *call,
                          int *count, tag_t **out)
{
    int rc = it_check(obj, obj_cls, call);
    if (rc != 0) return rc;
    std::vector<tag_t> v;
    rc = it_find_ref(cls, attr, obj, v);
    *count = (int)v.size();
    *out = it_heap_tags(v);
    return rc;
}

int PART_list_bom_views(tag_t item, int *count, tag_t **views)
{
    *count = 0;
    *views = nullptr;
    QV_INJECT("PART_list_bom_views");
    return list_referrers(item, "Item", "PSBOMView", "item", "PART_list_bom_views", count, views);
}

int PART_rev_list_bom_view_revs(tag_t revision, int *count, tag_t **bvrs)
{
    *count = 0;
    *bvrs = nullptr;
    QV_INJECT("PART_rev_list_bom_view_revs");
    return list_referrers(revision, "ItemRevision", "PSBOMViewRevision", "revision", "PART_rev_list_bom_view_revs",
                          count, bvrs);
}

int PART_list_all_revs(tag_t item, int *count, tag_t **revisions)
{
    *count = 0;
    *revisions = nullptr;
    QV_INJECT("PART_list_all_revs");
    return list_referrers(item, "Item", "ItemRevision", "items_tag", "PART_list_all_revs", count, revisions);
}

int PART_copy_rev(tag_t base_revision, const char *new_rev_id, tag_t *new_revision)
{
    *new_revision = NULLTAG;
    QV_INJECT("PART_copy_rev");
    int rc = it_check(base_revision, "ItemRevision", "PART_copy_rev");
    tag_t item = NULLTAG;
    if (rc == 0) rc = it_get_tag(base_revision, "items_tag", &item);
    if (rc != 0) return rc;
    std::string rev_id = new_rev_id ? new_rev_id : "";
    if (rev_id.empty())
        rev_id = part_next_rev_id(item, "");
    else if ((rc = check_rev_id_free(item, rev_id.c_str())) != 0)
        return rc;
    copy_set set;
    tag_t rev = NULLTAG;
    rc = copy_revision(base_revision, item, rev_id, set, &rev);
    if ((rc = store_or_discard(rc, set)) != 0) return rc;
    *new_revision = rev;
    return 0;
}

int PART_copy_item(tag_t base_revision, const char *new_item_id, const char *new_rev_id, tag_t *item, tag_t *revision)
{
    *item = NULLTAG;
    *revision = NULLTAG;
    QV_INJECT("PART_copy_item");
    int rc = it_check(base_revision, "ItemRevision", "PART_copy_item");
    tag_t base_item = NULLTAG;
    if (rc == 0) rc = it_get_tag(base_revision, "items_tag", &base_item);
    if (rc != 0) return rc;
    std::string type = str_of(base_item, "object_type");
    std::string item_id = new_item_id ? new_item_id : "";
    if (item_id.empty() && (rc = idgen_next_item_id(type.c_str(), item_id)) != 0) return rc;
    if ((rc = part_check_new_item_id(item_id.c_str(), type.c_str(), NULLTAG)) != 0) return rc;
    std::string rev_id = new_rev_id && *new_rev_id ? new_rev_id : part_default_rev_id();
    copy_set set;
    tag_t new_item = NULLTAG;
    rc = copy_instance(base_item, set, &new_item);
    if (rc == 0) rc = it_set_str(new_item, "item_id", item_id.c_str());
    if (rc == 0) rc = part_set_item_id_key(new_item, item_id.c_str());
    tag_t form = rc == 0 ? master_of(base_item) : NULLTAG;
    if (form != NULLTAG) {
        tag_t new_form = NULLTAG, rel = NULLTAG;
        rc = copy_instance(form, set, &new_form);
        if (rc == 0) rc = it_set_str(new_form, "object_name", item_id.c_str());
        if (rc == 0)
            rc = lnk_make_relation(new_item, new_form, lnk_type_by_name("ORDA_master_form"), NULLTAG, &rel, false);
        if (rc == 0) set.objs.push_back(rel);
    }
    tag_t rev = NULLTAG;
    if (rc == 0) rc = copy_revision(base_revision, new_item, rev_id, set, &rev);
    if ((rc = store_or_discard(rc, set)) != 0) return rc;
    *item = new_item;
    *revision = rev;
    return 0;
}

int PART_perform_deepcopy(tag_t new_revision, const char *operation, tag_t base_revision, int *count, tag_t **copies)
{
    *count = 0;
    *copies = nullptr;
    QV_INJECT("PART_perform_deepcopy");
    int rc = it_check(new_revision, "ItemRevision", "PART_perform_deepcopy");
    if (rc == 0) rc = it_check(base_revision, "ItemRevision", "PART_perform_deepcopy");
    if (rc != 0) return rc;
    if (operation == nullptr || (strcmp(operation, "Revise") != 0 && strcmp(operation, "SaveAs") != 0))
        return qv_push_error(HDK_bad_argument, "PART_perform_deepcopy: unknown operation '%s'",
                             operation ? operation : "");
    copy_set set;
    std::vector<tag_t> copied;
    /* relations of the carried-over types, to the same secondaries (once) */
    tag_t item = NULLTAG;
    it_get_tag(new_revision, "items_tag", &item);
    for (const std::string &type_name : deep_copy_relations(str_of(item, "object_type"), operation)) {
        tag_t type = lnk_type_by_name(type_name.c_str());
        std::vector<tag_t> rels;
        if (type == NULLTAG || lnk_relations_of(base_revision, type, rels) != 0) continue;
        for (tag_t r : rels) {
            tag_t sec = NULLTAG, user_data = NULLTAG, have = NULLTAG;
            it_get_tag(r, "secondary_object", &sec);
            it_get_tag(r, "user_data", &user_data);
            std::vector<tag_t> mine;
            lnk_relations_of(new_revision, type, mine);
            for (tag_t m : mine) {
                tag_t s = NULLTAG;
                it_get_tag(m, "secondary_object", &s);
                if (s == sec) have = m;
            }
            if (have != NULLTAG) continue;
            tag_t rel = NULLTAG;
            rc = lnk_make_relation(new_revision, sec, type, user_data, &rel, false);
            if (rc != 0) break;
            set.objs.push_back(rel);
            copied.push_back(sec);
        }
    }
    /* BOM view revisions and their occurrences */
    std::vector<tag_t> bvrs, have_bvrs;
    it_find_ref("PSBOMViewRevision", "revision", base_revision, bvrs);
    it_find_ref("PSBOMViewRevision", "revision", new_revision, have_bvrs);
    for (size_t i = 0; rc == 0 && i < bvrs.size(); ++i) {
        tag_t view = NULLTAG;
        it_get_tag(bvrs[i], "bom_view", &view);
        rc = copy_view(view, item, set, &view);
        bool exists = false;
        for (tag_t h : have_bvrs) {
            tag_t hv = NULLTAG;
            it_get_tag(h, "bom_view", &hv);
            exists = exists || hv == view;
        }
        if (rc != 0 || exists) continue;
        tag_t bvr = NULLTAG;
        rc = copy_instance(bvrs[i], set, &bvr);
        if (rc == 0) rc = it_set_tag(bvr, "bom_view", view);
        if (rc == 0) rc = it_set_tag(bvr, "revision", new_revision);
        if (rc == 0) rc = it_set_str(bvr, "object_name", assy_bvr_name(new_revision, view).c_str());
        if (rc == 0) copied.push_back(bvr);
        std::vector<tag_t> occs, occ_copies;
        it_find_ref("PSOccurrence", "parent_bvr", bvrs[i], occs);
        for (size_t k = 0; rc == 0 && k < occs.size(); ++k) {
            tag_t occ = NULLTAG;
            rc = copy_instance(occs[k], set, &occ);
            if (rc == 0) rc = it_set_tag(occ, "parent_bvr", bvr);
            if (rc == 0) occ_copies.push_back(occ);
        }
        if (rc == 0) rc = copy_predecessors(occs, occ_copies);
    }
    if ((rc = store_or_discard(rc, set)) != 0) return rc;
    *count = (int)copied.size();
    *copies = it_heap_tags(copied);
    return 0;
}

int PART_rev_ask_participants(tag_t revision, tag_t participant_type, int *count, tag_t **participants)
{
    *count = 0;
    *participants = nullptr;
    QV_INJECT("PART_rev_ask_participants");
    int rc = it_check(revision, "ItemRevision", "PART_rev_ask_participants");
    std::vector<tag_t> all, out;
    if (rc == 0) rc = it_get_tags(revision, "participants", all);
    for (tag_t p : all) {
        tag_t type = NULLTAG;
        it_get_tag(p, "participant_type", &type);
        if (participant_type == NULLTAG || type == participant_type) out.push_back(p);
    }
    *count = (int)out.size();
    *participants = it_heap_tags(out);
    return rc;
}

/* Replaces the participant list, locking and storing the revision. */
static int write_participants(tag_t revision, const std::vector<tag_t> &list)
{
    bool took = false;
    int rc = it_link_begin(revision, &took);
    if (rc != 0) return rc;
    rc = it_set_tags(revision, "participants", list, true);
    return it_link_end(revision, took, rc);
}

int PART_rev_add_participant(tag_t revision, tag_t participant)
{
    QV_INJECT("PART_rev_add_participant");
    int rc = it_check(revision, "ItemRevision", "PART_rev_add_participant");
    if (rc == 0) rc = it_check(participant, "Participant", "PART_rev_add_participant");
    std::vector<tag_t> list;
    if (rc == 0) rc = it_get_tags(revision, "participants", list);
    if (rc != 0) return rc;
    if (std::find(list.begin(), list.end(), participant) != list.end()) return 0;
    list.push_back(participant);
    return write_participants(revision, list);
}

int PART_rev_remove_participant(tag_t revision, tag_t participant)
{
    QV_INJECT("PART_rev_remove_participant");
    int rc = it_check(revision, "ItemRevision", "PART_rev_remove_participant");
    std::vector<tag_t> list;
    if (rc == 0) rc = it_get_tags(revision, "participants", list);
    if (rc != 0) return rc;
    auto it = std::find(list.begin(), list.end(), participant);
    if (it == list.end()) return qv_push_error(HDK_bad_argument, "The participant is not on the revision");
    list.erase(it);
    return write_participants(revision, list);
}

int PART_rev_set_participants(tag_t revision, int count, const tag_t *participants)
{
    QV_INJECT("PART_rev_set_participants");
    int rc = it_check(revision, "ItemRevision", "PART_rev_set_participants");
    if (rc == 0 && (count < 0 || (count > 0 && participants == nullptr)))
        rc = qv_push_error(HDK_bad_argument, "PART_rev_set_participants: bad arguments");
    if (rc != 0) return rc;
    return write_participants(revision, std::vector<tag_t>(participants, participants + count));
}

int PART_rev_sequence_make_immune(tag_t revision)
{
    QV_INJECT("PART_rev_sequence_make_immune");
    int rc = it_check(revision, "ItemRevision", "PART_rev_sequence_make_immune");
    bool immune = false;
    if (rc == 0) rc = it_get_log(revision, "sequence_immune", &immune);
    if (rc != 0) return rc;
    if (immune) return qv_push_error(PART_already_immune, "The revision sequence is already immune");
    bool took = false;
    rc = it_link_begin(revision, &took);
    if (rc != 0) return rc;
    rc = it_set_log(revision, "sequence_immune", true, true);
    return it_link_end(revision, took, rc);
}

int PART_save_item(tag_t item)
{
    QV_INJECT("PART_save_item");
    int rc = it_check(item, "Item", "PART_save_item");
    if (rc != 0) return rc;
    std::string id = str_of(item, "item_id");
    if (st_save_required(item)) {
        rc = part_check_new_item_id(id.c_str(), str_of(item, "object_type").c_str(), item);
        if (rc == 0) rc = part_set_item_id_key(item, id.c_str());
        if (rc != 0) return rc;
    }
    return st_save(1, &item, false, true);
}

int PART_set_id(tag_t item, const char *item_id)
{
    QV_INJECT("PART_set_id");
    int rc = it_check(item, "Item", "PART_set_id");
    if (rc == 0 && (item_id == nullptr || *item_id == '\0'))
        rc = qv_push_error(HDK_bad_argument, "PART_set_id: empty item id");
    if (rc == 0) rc = it_set_str(item, "item_id", item_id);
    if (rc == 0) rc = part_set_item_id_key(item, item_id);
    return rc;
}

int PART_set_rev_id(tag_t revision, const char *rev_id)
{
    QV_INJECT("PART_set_rev_id");
    int rc = it_check(revision, "ItemRevision", "PART_set_rev_id");
    if (rc == 0 && (rev_id == nullptr || *rev_id == '\0'))
        rc = qv_push_error(HDK_bad_argument, "PART_set_rev_id: empty revision id");
    if (rc == 0) rc = it_set_str(revision, "item_revision_id", rev_id);
    return rc;
}

int PART_set_name(tag_t item, const char *name)
{
    QV_INJECT("PART_set_name");
    return set_text(item, "Item", "object_name", "PART_set_name", name);
}

int PART_set_rev_name(tag_t revision, const char *name)
{
    QV_INJECT("PART_set_rev_name");
    return set_text(revision, "ItemRevision", "object_name", "PART_set_rev_name", name);
}

int PART_set_description(tag_t item, const char *description)
{
    QV_INJECT("PART_set_description");
    return set_text(item, "Item", "object_desc", "PART_set_description", description);
}

int PART_set_rev_description(tag_t revision, const char *description)
{
    QV_INJECT("PART_set_rev_description");
    return set_text(revision, "ItemRevision", "object_desc", "PART_set_rev_description", description);
}
