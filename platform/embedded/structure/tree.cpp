/* TREE_: BOM windows and their lines (the variant calls live elsewhere).
 *
 * A window is a transient handle holding a tree of line handles. A line keeps only tags (its
 * occurrence, configured item and revision, its own view revision) and, once asked, the handles
 * of its child lines: object values are always read from the store, never kept here. Edits made
 * through lines go to the pending state of the occurrence's view revision (qv_structure.h); the
 * window remembers which view revisions it edited and its save stores exactly those edits. */
#include <hdk/heap.h>
#include <hdk/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

namespace
{

// One BOM line. Besides the top line, a line comes from an occurrence: as a listed child when
// first used, as a child just added, or as a substitute. Pointers to a line stay valid while other
// lines are made, because an unordered_map does not move its elements, but not after forget_line
// on that line.
struct line_t {
    tag_t window = NULLTAG;
    tag_t parent = NULLTAG; /* NULLTAG for the top line */
    tag_t occ = NULLTAG;    /* NULLTAG for the top line */
    tag_t item = NULLTAG;
    tag_t rev = NULLTAG;
    tag_t bvr = NULLTAG; /* the line's own view revision of the window's view type */
    // Kept apart from bvr because NULLTAG is a valid answer: without the flag, a line with no view
    // revision would be looked up again on each call.
    bool bvr_known = false;
    bool loaded = false;     /* children listed */
    bool substitute = false; /* a substitute line: occ is the occurrence, item/rev the stand-in */
    // The position in the view revision's change log up to which the children are current;
    // TREE_update_pse replays only what lies after it.
    size_t log_seen = 0;
    /* The child lines: while a listing is unchanged, child i below plain_count is the handle
     * plain_first + i and children holds only the lines added after it (listing_t); an edit
     * among the listed lines spells the listing out into children (spelled_children). */
    tag_t plain_first = NULLTAG;
    size_t plain_count = 0;
    std::vector<tag_t> children;
    /* lines added under it while its children were not listed yet: listing them reuses these
     * handles, so that adding a child never costs a listing of all the others */
    std::vector<tag_t> added;
};

// One open window. lines and listings record what has to be forgotten when the top line changes or
// the window closes. A handle may stay in lines after its line was cut, which is harmless as
// forget_line accepts unknown handles.
struct window_t {
    tag_t rule = NULLTAG;
    tag_t view_type = NULLTAG;
    tag_t top = NULLTAG;
    bool absocc_mode = false;
    // The line absolute occurrence ids are counted from; NULLTAG stands for the top line.
    tag_t absocc_ctx = NULLTAG;
    std::vector<tag_t> lines;         /* every line made in it */
    std::vector<tag_t> listings;      /* the listings of child lines made in it, by first handle */
    std::unordered_set<tag_t> edited; /* view revisions edited through its lines */
};

/* The child lines of one line as listed at once: child i is the handle first + i, which becomes a
 * line of its own only when it is first used. Listing thousands of children (as a window re-opened
 * after every save does) costs one copy of their occurrences, not the making of a line for each. */
struct listing_t {
    tag_t window = NULLTAG;
    tag_t parent = NULLTAG;
    /* the occurrences listed, shared with the view revision's stored list while no pending edit
       changed it (never written through here) */
    std::shared_ptr<const std::vector<tag_t>> occs;
    // A place is never given back. Once the line made from it is forgotten its handle is dead, and
    // does not come back to life from the listing.
    std::unordered_set<size_t> taken; /* places that became lines of their own, or went */

    /* The occurrence child i shows while it is no line of its own, else NULLTAG. */
    tag_t occ_at(size_t i) const { return taken.count(i) != 0 ? NULLTAG : (*occs)[i]; }
};

std::unordered_map<tag_t, window_t> g_windows;
std::unordered_map<tag_t, line_t> g_lines;
// Ordered, unlike the other maps, because listed_at has to find the listing whose first handle is
// the nearest one at or below a given handle.
std::map<tag_t, listing_t> g_listings; /* by the handle of their first child */
/* Lines with listed children, by their view revision (TREE_update_pse). */
std::unordered_map<tag_t, std::vector<tag_t>> g_by_bvr;

/* Built-in line attributes; every attribute of the occurrence class follows from OCC_BASE. */
enum {
    // The values index k_builtin and k_builtin_mode, so a new attribute needs an entry at the same
    // place in all three. Number 0 is left free to mean no attribute.
    A_LINE_NAME = 1,
    A_OCCURRENCE,
    A_ITEM,
    A_REVISION,
    A_PARENT,
    A_ITEM_ID,
    A_ITEM_NAME,
    A_REV_ID,
    A_REV_TYPE,
    A_QUANTITY,
    A_SEQ_NO,
    A_ABS_OCC_ID,
    A_HAS_CHILDREN,
    A_HAS_DATE_EFF,
    A_OCC_EFF,
    A_HAS_OCC_EFF,
    A_HAS_LEGACY_EFF,
    A_HAS_UNIFIED_EFF,
    A_LAST
};
// The null first entry keeps the names in step with the enum, which starts at 1; loops over the
// table must start at 1 as well.
const char *const k_builtin[] = {nullptr,
                                 "bl_line_name",
                                 "bl_occurrence",
                                 "bl_item",
                                 "bl_revision",
                                 "bl_parent",
                                 "bl_item_item_id",
                                 "bl_item_object_name",
                                 "bl_rev_item_revision_id",
                                 "bl_rev_object_type",
                                 "bl_quantity",
                                 "bl_sequence_no",
                                 "bl_abs_occ_id",
                                 "bl_has_children",
                                 "bl_has_date_effectivity",
                                 "bl_occ_effectivity",
                                 "bl_has_occ_effectivity",
                                 "bl_has_legacy_occ_effectivity",
                                 "bl_has_unified_occ_effectivity"};
// Value modes (M_STRING and so on) in enum order. The effectivity flags are strings holding "true"
// or "false", while bl_has_children is a real logical; callers have to ask each with the matching
// function.
const int k_builtin_mode[] = {0, 1, 4, 4, 4, 4, 1, 1, 1, 1, 5, 1, 1, 2, 1, 1, 1, 1, 1};
// Occurrence attributes are numbered from OCC_BASE + 1 by their place in the class: the first is
// 1001, the second 1002. Built-in numbers must stay below this.
const int OCC_BASE = 1000;

enum { M_STRING = 1, M_LOGICAL = 2, M_INT = 3, M_TAG = 4, M_DOUBLE = 5 };

// Carries one attribute value from read_value to the typed ask functions. mode tells which member
// counts: s for M_STRING, i for M_LOGICAL and M_INT, d for M_DOUBLE, t for M_TAG. The others keep
// their defaults.
struct value_t {
    int mode = M_STRING;
    std::string s;
    int64_t i = 0;
    double d = 0;
    tag_t t = NULLTAG;
};

/* The listing that handed out handle h and h's place in it; false when none did. */
bool listed_at(tag_t h, listing_t **ls, size_t *i)
{
    if (g_listings.empty()) return false;
    // With listings at 100 (3 children) and 200 (2 children), handle 102 finds 200 here, steps
    // back to 100 and is place 2. Handle 150 also steps back to 100, but place 50 is past its end,
    // so no listing handed it out.
    auto it = g_listings.upper_bound(h);
    if (it == g_listings.begin()) return false;
    --it;
    const size_t at = (size_t)(h - it->first);
    if (at >= it->second.occs->size()) return false;
    *ls = &it->second;
    *i = at;
    return true;
}

line_t *made_line(tag_t h, tag_t wh, tag_t parent, tag_t occ, tag_t sub);

// The way from a handle to its line. A listed child that was not used before becomes a line here,
// which reads its item and configures its revision; loops over many children use child_occ to
// avoid that. Returns null for handles that are neither a line nor an untaken place.
line_t *line_of(tag_t h)
{
    auto it = g_lines.find(h);
    if (it != g_lines.end()) return &it->second;
    listing_t *ls = nullptr;
    size_t i = 0;
    if (!listed_at(h, &ls, &i) || ls->occ_at(i) == NULLTAG) return nullptr;
    const tag_t occ = ls->occ_at(i);
    // Marked before the line is made, so from here on the handle is known by g_lines alone.
    ls->taken.insert(i);
    return made_line(h, ls->window, ls->parent, occ, NULLTAG);
}

/* The occurrence a child line shows, without making a listed child a line of its own. */
tag_t child_occ(tag_t h)
{
    auto it = g_lines.find(h);
    if (it != g_lines.end()) return it->second.occ;
    listing_t *ls = nullptr;
    size_t i = 0;
    return listed_at(h, &ls, &i) ? ls->occ_at(i) : NULLTAG;
}

// Counts only what has been listed or added so far: a line whose children are not loaded gives 0,
// so callers that need the true number run load_children first.
size_t child_count(const line_t &l)
{
    return l.plain_count + l.children.size();
}

// With plain_first 100, plain_count 3 and children {120}, places 0 to 2 give 100 to 102 and place
// 3 gives 120. The place must be below child_count, as nothing is checked here.
tag_t child_at(const line_t &l, size_t i)
{
    return i < l.plain_count ? l.plain_first + (tag_t)i : l.children[i - l.plain_count];
}

/* Writes the n handles first, first + 1, ... to out: eight at a time, which the compiler turns into
 * a few vector instructions, as a window re-opened on a wide parent hands out thousands each time. */
void fill_handles(tag_t *out, tag_t first, size_t n)
{
    size_t i = 0;
    // For 19 handles this loop writes 0 to 7 and 8 to 15, and the one below writes the remaining
    // three.
    for (; i + 8 <= n; i += 8)
        for (size_t k = 0; k < 8; ++k) out[i + k] = first + (tag_t)(i + k);
    for (; i < n; ++i) out[i] = first + (tag_t)i;
}

/* The children of l one handle each, for an edit that removes or inserts among them. */
std::vector<tag_t> &spelled_children(line_t &l)
{
    // Turns the plain run into explicit handles, followed by the lines added after it: first 100,
    // count 3 and children {120} become {100, 101, 102, 120}. Once spelled out, a second call
    // changes nothing. The listing itself stays, since the handles still get their occurrences
    // from it.
    if (l.plain_count != 0) {
        std::vector<tag_t> all(l.plain_count);
        fill_handles(all.data(), l.plain_first, all.size());
        all.insert(all.end(), l.children.begin(), l.children.end());
        l.children.swap(all);
        l.plain_first = NULLTAG;
        l.plain_count = 0;
    }
    return l.children;
}

/* The position of the child line showing occ, child_count when none does. */
size_t child_place(const line_t &l, tag_t occ)
{
    // A linear search by occurrence through child_occ, so that looking for one child does not make
    // lines of the ones passed on the way.
    const size_t n = child_count(l);
    size_t i = 0;
    while (i < n && child_occ(child_at(l, i)) != occ) ++i;
    return i;
}

window_t *window_of(tag_t h)
{
    auto it = g_windows.find(h);
    return it == g_windows.end() ? nullptr : &it->second;
}

int bad_line(const char *call)
{
    return qv_push_error(HDK_invalid_tag, "%s: not a BOM line of an open window", call);
}

int bad_window(const char *call)
{
    return qv_push_error(HDK_no_such_handle, "%s: no such BOM window", call);
}

// Resolves the name kept in the site's meta data; the result is NULLTAG when no view type of that
// name is found.
tag_t default_view_type()
{
    std::string name = st_meta("site.default_view_type");
    return it_find_one("ViewType", "name", name.c_str());
}

tag_t line_bvr(line_t &l)
{
    // Looked up on first need and then kept, also when there is none. The window's view type at
    // that moment decides, so a later change of the type does not reach lines that already know
    // their view revision.
    if (!l.bvr_known) {
        const window_t *w = window_of(l.window);
        l.bvr = w != nullptr ? bom_bvr_of_type(l.rev, w->view_type) : NULLTAG;
        l.bvr_known = true;
    }
    return l.bvr;
}

/* The line h in window w for occurrence occ (or a substitute object sub of it). */
line_t *made_line(tag_t h, tag_t wh, tag_t parent, tag_t occ, tag_t sub)
{
    window_t *w = window_of(wh);
    line_t l;
    l.window = wh;
    l.parent = parent;
    l.occ = occ;
    // A substitute shares the occurrence of the line it stands in for, so occ alone does not tell
    // the two apart; code that edits an occurrence must test this flag.
    l.substitute = sub != NULLTAG;
    tag_t child = sub;
    if (child == NULLTAG) it_get_tag(occ, "child_item", &child);
    // A child stored as a revision is shown exactly as it is, whatever the window's rule. A child
    // stored as an item gets its revision from the rule, and none when the rule finds none.
    if (it_is(child, "ItemRevision")) {
        l.rev = child;
        l.item = bom_item_of(child);
    } else if (it_is(child, "Item")) {
        l.item = child;
        l.rev = scope_configured(w != nullptr ? w->rule : NULLTAG, child, nullptr);
    }
    line_t *made = &g_lines.emplace(h, std::move(l)).first->second;
    // Noted in the window so that closing it, refreshing it or giving it a new top line finds the
    // line again.
    if (w != nullptr) w->lines.push_back(h);
    return made;
}

/* A new line in window w for occurrence occ (or a substitute object sub of it). */
tag_t make_line(tag_t wh, tag_t parent, tag_t occ, tag_t sub = NULLTAG)
{
    // Takes a fresh handle that belongs to no listing. The line is not put among its parent's
    // children here; that is left to the caller, and substitute lines never get there.
    tag_t h = st_new_handle();
    made_line(h, wh, parent, occ, sub);
    return h;
}

/* Lists the children of a line once; later calls return what the window holds. */
void load_children(tag_t h)
{
    line_t *l = line_of(h);
    // Substitute lines are never expanded: they show their object but no structure below it.
    if (l == nullptr || l->loaded || l->substitute) return;
    tag_t bvr = line_bvr(*l);
    // Set before the view revision is tested, so a line without one counts as listed and empty
    // rather than being tried again on each call.
    l->loaded = true;
    if (bvr == NULLTAG) return;
    // Noted together with the listing, which already contains the changes logged so far; replaying
    // those in TREE_update_pse would be wasted work.
    l->log_seen = bom_log_size(bvr);
    std::shared_ptr<const std::vector<tag_t>> listed = bom_window_listing(bvr);
    const std::vector<tag_t> &occs = *listed;
    // Lines made by TREE_line_add before the listing. Callers may hold their handles, so the
    // listing has to show these and not second lines for the same occurrences.
    std::unordered_map<tag_t, tag_t> early; /* occurrence -> line added before the listing */
    for (tag_t a : l->added) {
        const line_t *al = line_of(a);
        if (al != nullptr) early.emplace(al->occ, a);
    }
    l->added.clear();
    l->children.clear();
    if (!occs.empty()) {
        // The handles must be one unbroken run, because child i is found as first + i and
        // listed_at turns a handle back into its place by subtraction.
        const tag_t first = st_new_handles(occs.size());
        l->plain_first = first;
        l->plain_count = occs.size();
        listing_t ls;
        if (!early.empty()) {
            std::vector<tag_t> &children = spelled_children(*l);
            for (size_t i = 0; i < occs.size(); ++i) {
                auto it = early.find(occs[i]);
                if (it == early.end()) continue;
                children[i] = it->second;
                ls.taken.insert(i); /* shown by the line made before */
            }
        }
        ls.window = l->window;
        ls.parent = h;
        ls.occs = std::move(listed);
        window_t *w = window_of(ls.window);
        if (w != nullptr) w->listings.push_back(first);
        g_listings.emplace(first, std::move(ls));
    }
    // From here on TREE_update_pse finds the line by its view revision. forget_line takes it out
    // again, or a refresh does for the top line.
    g_by_bvr[bvr].push_back(h);
}

/* The listings of window w go (its lines are forgotten first). */
void drop_listings(window_t &w)
{
    // Only the listings go here. Lines already made from them live in g_lines and would stay,
    // hence the order: lines first, then listings.
    for (tag_t first : w.listings) g_listings.erase(first);
    w.listings.clear();
}

/* Line h no longer shows the children of bvr; the last one to go lets the view revision's
   session state go too. */
void unfollow(tag_t bvr, tag_t h)
{
    auto it = g_by_bvr.find(bvr);
    if (it == g_by_bvr.end()) return;
    auto &v = it->second;
    // Removes each entry of h; when other lines still show the view revision, its entry and
    // session state stay.
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    if (!v.empty()) return;
    g_by_bvr.erase(it);
    bom_unfollowed(bvr);
}

void forget_line(tag_t h)
{
    listing_t *ls = nullptr;
    size_t i = 0;
    // Also done for a listed child that never became a line. Without it line_of would make the
    // line from the listing again the next time the handle is used.
    if (listed_at(h, &ls, &i)) ls->taken.insert(i);
    auto it = g_lines.find(h);
    if (it == g_lines.end()) return;
    // Only lines entered in g_by_bvr by load_children have to leave it, and those are the loaded
    // ones with a view revision.
    if (it->second.loaded && it->second.bvr != NULLTAG) unfollow(it->second.bvr, h);
    g_lines.erase(it);
}

/* The key of a line's absolute occurrence id in its window's context: the context revision and
 * the occurrences from the context line down to the line. */
std::string abs_key(const line_t &l, tag_t lh)
{
    (void)l;
    const window_t *w = window_of(line_of(lh)->window);
    // Without a context line set, the key is counted from the top line.
    tag_t ctx = w != nullptr ? (w->absocc_ctx != NULLTAG ? w->absocc_ctx : w->top) : NULLTAG;
    std::vector<tag_t> path;
    tag_t cur = lh;
    // Climbs from the line to the context, or to the top line when the context is not above it.
    // For occurrences 7 and then 9 below a context line of revision 50, path collects 9, 7 and the
    // key reads "50:7/9". The context line itself gives "50:".
    while (cur != ctx) {
        const line_t *c = line_of(cur);
        if (c == nullptr || c->parent == NULLTAG) break;
        path.push_back(c->occ);
        cur = c->parent;
    }
    const line_t *base = line_of(cur);
    std::string key = std::to_string(base != nullptr ? base->rev : 0) + ":";
    // The path was gathered from the bottom up, so it is written in reverse to read from the
    // context downwards.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        key += std::to_string(*it) + (it + 1 != path.rend() ? "/" : "");
    return key;
}

// abs_occ_ids and abs_occ_ctxs are parallel lists: entry i is the id that holds in context key i.
// One occurrence can so carry a different id under each context. No matching context, or the top
// line, gives an empty text.
int read_abs_occ_id(const line_t &l, tag_t lh, std::string &out)
{
    out.clear();
    if (l.occ == NULLTAG) return 0;
    std::vector<std::string> ids, ctxs;
    it_get_strs(l.occ, "abs_occ_ids", ids);
    it_get_strs(l.occ, "abs_occ_ctxs", ctxs);
    std::string key = abs_key(l, lh);
    for (size_t i = 0; i < ctxs.size() && i < ids.size(); ++i)
        if (ctxs[i] == key) out = ids[i];
    return 0;
}

// Answers the five effectivity attributes from the legacy reference and the unified list together.
// The flags come back as the texts "true" and "false", matching the string mode in k_builtin_mode.
// A line without an occurrence gives "false" or an empty text.
std::string eff_text(tag_t occ, int which)
{
    std::vector<tag_t> effs;
    tag_t legacy = NULLTAG;
    if (occ != NULLTAG) {
        it_get_tags(occ, "effectivities", effs);
        it_get_tag(occ, "legacy_effectivity", &legacy);
    }
    bool any = legacy != NULLTAG || !effs.empty();
    switch (which) {
    case A_HAS_LEGACY_EFF: return legacy != NULLTAG ? "true" : "false";
    case A_HAS_UNIFIED_EFF: return effs.empty() ? "false" : "true";
    case A_HAS_OCC_EFF: return any ? "true" : "false";
    case A_HAS_DATE_EFF: {
        bool dates = false;
        // The legacy effectivity counts here too: dates in either kind make the answer "true".
        if (legacy != NULLTAG) effs.push_back(legacy);
        for (tag_t e : effs) {
            std::vector<int64_t> d;
            it_get_ints(e, "date_ranges", d);
            dates = dates || !d.empty();
        }
        return dates ? "true" : "false";
    }
    default: {
        std::string text;
        // The legacy effectivity is put first, so a legacy E1 with unified E2 and E3 reads
        // "E1,E2,E3".
        if (legacy != NULLTAG) effs.insert(effs.begin(), legacy);
        for (tag_t e : effs) {
            std::string id;
            it_get_str(e, "effectivity_id", id);
            text += (text.empty() ? "" : ",") + id;
        }
        return text;
    }
    }
}

const st_class *occ_class()
{
    return st_class_by_name("PSOccurrence");
}

/* The occurrence-class attribute of an id, NULL for a built-in one. */
const st_attr *occ_attr(int id)
{
    const st_class *c = occ_class();
    // Number 1001 is attribute 0 of the class, hence the extra 1 in the index below; with 20
    // attributes the last valid number is 1020.
    if (c == nullptr || id <= OCC_BASE || id - OCC_BASE > (int)c->attrs.size()) return nullptr;
    return st_attr_by_id((uint32_t)c->attrs[(size_t)(id - OCC_BASE - 1)]);
}

// Returns 0 for a number that names no attribute, which read_value and
// TREE_line_ask_attribute_mode turn into an error. Types without a mode of their own, dates among
// them, are given as strings.
int mode_of(int id)
{
    if (id > 0 && id < A_LAST) return k_builtin_mode[id];
    const st_attr *a = occ_attr(id);
    if (a == nullptr) return 0;
    switch (a->type) {
    case ST_LOGICAL: return M_LOGICAL;
    case ST_INT: return M_INT;
    case ST_TREF:
    case ST_UREF: return M_TAG;
    case ST_DOUBLE: return M_DOUBLE;
    default: return M_STRING;
    }
}

int read_value(tag_t lh, int id, value_t &v, const char *call)
{
    // Answered before line_of is called, since that would make the line. For a handle no listing
    // knows, child_occ gives NULLTAG and the normal path below reports the error.
    if (id == A_OCCURRENCE && g_lines.count(lh) == 0) {
        /* a listed child shows its occurrence without becoming a line of its own: asking which
           occurrence a listed line shows costs no reading of its item and revision */
        const tag_t occ = child_occ(lh);
        if (occ != NULLTAG) {
            v = value_t();
            v.mode = M_TAG;
            v.t = occ;
            return 0;
        }
    }
    line_t *l = line_of(lh);
    if (l == nullptr) return bad_line(call);
    v = value_t();
    v.mode = mode_of(id);
    // Unknown numbers end here, so the code after the switch can rely on occ_attr finding the
    // attribute.
    if (v.mode == 0) return qv_push_error(HDK_no_such_type, "%s: no BOM line attribute %d", call, id);
    std::string s;
    switch (id) {
    // Item id and revision id joined by a slash, as in 000123/A.
    case A_LINE_NAME: {
        std::string a, b;
        it_get_str(l->item, "item_id", a);
        it_get_str(l->rev, "item_revision_id", b);
        v.s = a + "/" + b;
        return 0;
    }
    case A_OCCURRENCE: v.t = l->occ; return 0;
    case A_ITEM: v.t = l->item; return 0;
    case A_REVISION: v.t = l->rev; return 0;
    case A_PARENT: v.t = l->parent; return 0;
    // The texts of a missing item or revision are empty and no error, as when the rule configures
    // no revision for an item.
    case A_ITEM_ID: return l->item != NULLTAG ? it_get_str(l->item, "item_id", v.s) : 0;
    case A_ITEM_NAME: return l->item != NULLTAG ? it_get_str(l->item, "object_name", v.s) : 0;
    case A_REV_ID: return l->rev != NULLTAG ? it_get_str(l->rev, "item_revision_id", v.s) : 0;
    case A_REV_TYPE: return l->rev != NULLTAG ? it_get_str(l->rev, "object_type", v.s) : 0;
    case A_QUANTITY: {
        if (l->occ == NULLTAG) return 0;
        st_value q;
        it_get_value(l->occ, "qty", q);
        // Doubles are stored bit for bit in the integer slots of st_value, so they are copied with
        // memcpy; a cast would convert the bit pattern as a number.
        if (!q.null && !q.n.empty()) memcpy(&v.d, &q.n[0], sizeof v.d);
        if (v.d < 0) v.d = 0.0; /* no quantity reads as 0 */
        return 0;
    }
    case A_SEQ_NO: return l->occ != NULLTAG ? it_get_str(l->occ, "seq_no", v.s) : 0;
    case A_ABS_OCC_ID: return read_abs_occ_id(*l, lh, v.s);
    case A_HAS_CHILDREN: {
        // A listed line answers from its children. An unlisted one asks for the occurrences
        // without loading them, so the question creates neither child handles nor an entry in
        // g_by_bvr.
        if (l->loaded)
            v.i = child_count(*l) != 0;
        else {
            tag_t bvr = line_bvr(*l);
            std::vector<tag_t> occs;
            if (bvr != NULLTAG) bom_list_occurrences(bvr, occs);
            v.i = !occs.empty();
        }
        return 0;
    }
    case A_HAS_DATE_EFF:
    case A_OCC_EFF:
    case A_HAS_OCC_EFF:
    case A_HAS_LEGACY_EFF:
    case A_HAS_UNIFIED_EFF: v.s = eff_text(l->occ, id); return 0;
    default: break;
    }
    const st_attr *a = occ_attr(id);
    // Stricter than the built-in attributes: those give an empty or zero value on the top line,
    // while an attribute of the occurrence class is refused.
    if (l->occ == NULLTAG) return qv_push_error(HDK_not_allowed, "%s: the top line has no occurrence", call);
    st_value sv;
    int rc = it_get_value(l->occ, a->name.c_str(), sv);
    // A null value is a success: v keeps its mode and its default, an empty text, 0 or NULLTAG.
    if (rc != 0 || sv.null) return rc;
    switch (a->type) {
    case ST_STRING: v.s = sv.s.empty() ? "" : sv.s[0]; break;
    case ST_DOUBLE:
        if (!sv.n.empty()) memcpy(&v.d, &sv.n[0], sizeof v.d);
        break;
    case ST_TREF:
    case ST_UREF: v.t = sv.n.empty() ? NULLTAG : (tag_t)sv.n[0]; break;
    case ST_DATE: {
        if (!sv.n.empty()) {
            date_t d = st_date_unpack(sv.n[0]);
            char buf[64];
            // The month counts from 0 in date_t, so year 2020, month 0, day 5 is written
            // 2020-01-05. The time of day is left out.
            snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month + 1, d.day);
            v.s = buf;
        }
        break;
    }
    default: v.i = sv.n.empty() ? 0 : sv.n[0]; break;
    }
    return 0;
}

// Notes the view revision for TREE_save_window, which stores only what is in this set. Each edit
// has to end here after it succeeded, or the window's save passes it by.
void edited(line_t &l, tag_t bvr)
{
    window_t *w = window_of(l.window);
    if (w != nullptr) w->edited.insert(bvr);
}

/* The view revision that holds a line's occurrence. */
tag_t occ_bvr(const line_t &l)
{
    // Asked of the occurrence and not of the parent line, so it also holds for a line whose parent
    // was forgotten meanwhile.
    tag_t bvr = NULLTAG;
    it_get_tag(l.occ, "parent_bvr", &bvr);
    return bvr;
}

int write_abs_occ_id(line_t &l, tag_t lh, const char *value)
{
    if (strlen(value) > 128)
        return qv_push_error(HDK_text_too_long, "The absolute occurrence id is longer than 128 characters");
    tag_t bvr = occ_bvr(l);
    if (int rc = bom_touch_occurrence(bvr, l.occ)) return rc;
    std::vector<std::string> ids, ctxs;
    it_get_strs(l.occ, "abs_occ_ids", ids);
    it_get_strs(l.occ, "abs_occ_ctxs", ctxs);
    // Brings the lists to equal length before a pair is added. With one id and two contexts the
    // missing id becomes an empty text, so that the new id and its key land at the same place.
    ids.resize(ctxs.size());
    std::string key = abs_key(l, lh);
    size_t i = 0;
    while (i < ctxs.size() && ctxs[i] != key) ++i;
    // A context not seen before adds a pair; a known one has its id replaced. Ids given under
    // other contexts are left as they are.
    if (i == ctxs.size()) {
        ctxs.push_back(key);
        ids.push_back(value);
    } else
        ids[i] = value;
    int rc = it_set_strs(l.occ, "abs_occ_ids", ids);
    if (rc == 0) rc = it_set_strs(l.occ, "abs_occ_ctxs", ctxs);
    if (rc == 0) edited(l, bvr);
    return rc;
}

/* Writes an occurrence attribute of a line from a value (text or tag). */
int write_value(tag_t lh, int id, const char *text, tag_t tag, bool by_tag, const char *call)
{
    line_t *l = line_of(lh);
    if (l == nullptr) return bad_line(call);
    // A substitute line's occurrence belongs to the line it stands in for; a write here would
    // change that line instead.
    if (l->occ == NULLTAG || l->substitute)
        return qv_push_error(HDK_not_allowed, "%s: the line has no occurrence of its own", call);
    // Handled apart because the id depends on where the line sits and goes into two lists, not
    // into one attribute.
    if (id == A_ABS_OCC_ID) {
        if (by_tag) return qv_push_error(HDK_wrong_value_type, "%s: bl_abs_occ_id takes a text", call);
        return write_abs_occ_id(*l, lh, text != nullptr ? text : "");
    }
    const char *name = nullptr;
    const st_attr *a = nullptr;
    // Quantity and sequence number are the two other built-in attributes that can be set, each
    // mapped to its occurrence attribute. The remaining built-in ones are derived, and occ_attr
    // gives null for them.
    if (id == A_QUANTITY)
        name = "qty";
    else if (id == A_SEQ_NO)
        name = "seq_no";
    else if ((a = occ_attr(id)) != nullptr)
        name = a->name.c_str();
    else
        return qv_push_error(HDK_not_allowed, "%s: the BOM line attribute %d cannot be set", call, id);
    /* the structure's own references are not line properties */
    static const char *const fixed[] = {"parent_bvr",         "child_item",  "child_bv",     "substitutes",
                                        "predecessors",       "abs_occ_ids", "abs_occ_ctxs", "effectivities",
                                        "legacy_effectivity", "note_types",  "note_texts"};
    // Compared by attribute name, so these are refused by whichever number they were reached.
    // Changing them needs the calls that keep the structure consistent, such as TREE_line_replace
    // for the child or TREE_line_add_predecessor for the order.
    for (const char *f : fixed)
        if (strcmp(name, f) == 0)
            return qv_push_error(HDK_not_allowed, "%s: '%s' is not set through a BOM line", call, name);
    if (a == nullptr) a = st_attr_of_class(occ_class()->id, name);
    st_value v;
    v.null = false;
    const char *t = text != nullptr ? text : "";
    if (by_tag) {
        if (a->type != ST_TREF && a->type != ST_UREF)
            return qv_push_error(HDK_wrong_value_type, "%s: '%s' does not take an object", call, name);
        v.n.push_back(tag);
    } else if (a->type == ST_STRING) {
        // An empty text is stored as an empty string here, whereas for the other types it clears
        // the attribute to null. A null text pointer counts as empty in both cases.
        v.s.push_back(t);
    } else if (*t == '\0') {
        v.null = true;
    } else {
        switch (a->type) {
        case ST_DOUBLE: {
            double d = 0.0;
            if (!qv_read_double(t, &d))
                return qv_push_error(HDK_wrong_value_type, "%s: '%s' %s for '%s'", call, t, qv_number_refusal(t, false),
                                     name);
            int64_t bits;
            // The reverse of the memcpy in read_value: the bits of the double go into an integer
            // slot.
            memcpy(&bits, &d, sizeof bits);
            v.n.push_back(bits);
            break;
        }
        case ST_INT: {
            long long n = 0;
            // The value is kept in a wider slot, yet limited to 32 bits because
            // TREE_line_ask_attribute_int hands it out as an int.
            if (!qv_read_int(t, INT32_MIN, INT32_MAX, &n))
                return qv_push_error(HDK_wrong_value_type, "%s: '%s' %s for '%s'", call, t, qv_number_refusal(t, true),
                                     name);
            v.n.push_back(n);
            break;
        }
        case ST_LOGICAL:
            // Only these spellings count: "TRUE" or "yes" is refused, not read as false.
            if (!strcmp(t, "true") || !strcmp(t, "1") || !strcmp(t, "True"))
                v.n.push_back(1);
            else if (!strcmp(t, "false") || !strcmp(t, "0") || !strcmp(t, "False"))
                v.n.push_back(0);
            else
                return qv_push_error(HDK_wrong_value_type, "%s: '%s' is no logical for '%s'", call, t, name);
            break;
        case ST_DATE: {
            date_t d;
            if (qv_parse_date_any(t, &d) != 0)
                return qv_push_error(HDK_parse_error, "%s: '%s' is no date for '%s'", call, t, name);
            v.n.push_back(st_date_pack(d));
            break;
        }
        default: {
            tag_t o = NULLTAG;
            // The types left over are given as the uid text of an object, which has to lead to a
            // tag.
            if (st_tag_of_uid(t, &o) != 0 || o == NULLTAG)
                return qv_push_error(HDK_wrong_value_type, "%s: '%s' names no object for '%s'", call, t, name);
            v.n.push_back(o);
        }
        }
    }
    tag_t bvr = occ_bvr(*l);
    // The text was converted in full before this point, so a malformed value is refused without
    // touching the occurrence.
    int rc = bom_touch_occurrence(bvr, l->occ);
    std::string was;
    // The old number has to be read before the write below replaces it; bom_note_seq_no is given
    // both the old and the new one.
    if (rc == 0 && id == A_SEQ_NO) rc = it_get_str(l->occ, "seq_no", was);
    if (rc == 0) rc = it_set_value(l->occ, name, v);
    if (rc == 0 && id == A_SEQ_NO) bom_note_seq_no(bvr, was.c_str(), t);
    if (rc == 0) edited(*l, bvr);
    return rc;
}

} // namespace

bool tree_is_window(tag_t h)
{
    return window_of(h) != nullptr;
}

// A listed child counts as a line as well. Asking makes it one, with the reads that costs, because
// line_of does the test.
bool tree_is_line(tag_t h)
{
    return line_of(h) != nullptr;
}

// True while some line has the children of bvr listed; a line that shows bvr but was never
// expanded does not count.
bool tree_bvr_in_window(tag_t bvr)
{
    return g_by_bvr.count(bvr) != 0;
}

tag_t tree_line_window(tag_t lh)
{
    const line_t *l = line_of(lh);
    return l != nullptr ? l->window : NULLTAG;
}

// The revision if the line has one, otherwise the bare item, as when the rule configured no
// revision.
tag_t tree_line_object(tag_t lh)
{
    const line_t *l = line_of(lh);
    return l != nullptr ? (l->rev != NULLTAG ? l->rev : l->item) : NULLTAG;
}

int tree_ent_set_logical(tag_t h, const char *property, bool value)
{
    window_t *w = window_of(h);
    if (w != nullptr && property != nullptr && strcmp(property, "absocc_specific_edit_mode") == 0) {
        w->absocc_mode = value;
        return 0;
    }
    return qv_push_error(38015, "The BOM window or line has no logical property '%s'", property ? property : "");
}

int tree_ent_set_tag(tag_t h, const char *property, tag_t value)
{
    window_t *w = window_of(h);
    if (w != nullptr && property != nullptr && strcmp(property, "absocc_ctxtline") == 0) {
        const line_t *l = line_of(value);
        // NULLTAG is accepted and puts the context back to the top line. A line of another window
        // is refused, since climbing the parents from a line here would never meet it.
        if (value != NULLTAG && (l == nullptr || l->window != h))
            return qv_push_error(HDK_invalid_tag, "absocc_ctxtline: not a line of this window");
        w->absocc_ctx = value;
        return 0;
    }
    return qv_push_error(38015, "The BOM window or line has no reference property '%s'", property ? property : "");
}

int tree_ent_ask_tag(tag_t h, const char *property, tag_t *value)
{
    *value = NULLTAG;
    const window_t *w = window_of(h);
    if (w != nullptr && property != nullptr && strcmp(property, "absocc_ctxtline") == 0) {
        *value = w->absocc_ctx;
        return 0;
    }
    // A window handle is no line, so it ends in the error below. For lines any attribute of tag
    // mode is found by name, built-in or from the occurrence class.
    if (line_of(h) != nullptr && property != nullptr) {
        int id = 0;
        if (TREE_line_look_up_attribute(property, &id) == 0 && mode_of(id) == M_TAG)
            return TREE_line_ask_attribute_tag(h, id, value);
    }
    return qv_push_error(38015, "The BOM window or line has no reference property '%s'", property ? property : "");
}

int tree_line_info(tag_t lh, tree_line_data *out)
{
    *out = tree_line_data();
    const line_t *l = line_of(lh);
    if (l == nullptr) return bad_line("tree_line_info");
    out->window = l->window;
    out->parent = l->parent;
    // The occurrence of a substitute line is that of the line it stands in for, so it is withheld
    // and callers do not take it for the line's own.
    out->occ = l->substitute ? NULLTAG : l->occ;
    out->item = l->item;
    out->rev = l->rev;
    return 0;
}

// Sets a text on the occurrence by attribute name. The name goes straight to it_set_str, without
// the list of refused attributes and the conversions of write_value, so the caller has to pass an
// attribute that holds a text.
int tree_line_set_occ_text(tag_t lh, const char *attr, const char *value)
{
    line_t *l = line_of(lh);
    if (l == nullptr) return bad_line("tree_line_set_occ_text");
    if (l->occ == NULLTAG || l->substitute)
        return qv_push_error(HDK_not_allowed, "The BOM line has no occurrence of its own");
    tag_t bvr = occ_bvr(*l);
    int rc = bom_touch_occurrence(bvr, l->occ);
    if (rc == 0) rc = it_set_str(l->occ, attr, value != nullptr ? value : "");
    if (rc == 0) edited(*l, bvr);
    return rc;
}

void tree_window_items(tag_t wh, std::vector<tag_t> &items)
{
    items.clear();
    const window_t *w = window_of(wh);
    if (w == nullptr || w->top == NULLTAG) return;
    // Marks items, not lines: an item used in ten places is returned once. It also ends the walk
    // should an item appear below itself.
    std::unordered_set<tag_t> seen;
    std::vector<tag_t> todo{w->top};
    while (!todo.empty()) {
        tag_t h = todo.back();
        todo.pop_back();
        const line_t *l = line_of(h);
        /* an item met again shows the same structure below it: walk it once */
        if (l == nullptr || l->item == NULLTAG || !seen.insert(l->item).second) continue;
        items.push_back(l->item);
        // Expands the line, so after the walk the structure is listed in the window and
        // TREE_update_pse keeps it current.
        load_children(h);
        l = line_of(h);
        // The list works as a stack, so the last child is walked first; the items come in no order
        // a caller should build on.
        for (size_t i = 0; i < child_count(*l); ++i) todo.push_back(child_at(*l, i));
    }
}

void tree_session_reset(void)
{
    // The maps are emptied in one go, without unfollow for each line, so bom_unfollowed is not
    // called for the view revisions shown.
    var_session_reset();
    g_windows.clear();
    g_lines.clear();
    g_listings.clear();
    g_by_bvr.clear();
}

/* ---- windows -------------------------------------------------------------------------------- */

int TREE_create_window(tag_t *window)
{
    *window = NULLTAG;
    QV_INJECT("TREE_create_window");
    window_t w;
    // Should the rule not be found, the window keeps NULLTAG, which scope_configured treats as
    // "Latest Working" too.
    w.rule = it_find_one("RevisionRule", "name", "Latest Working");
    w.view_type = default_view_type();
    tag_t h = st_new_handle();
    g_windows.emplace(h, std::move(w));
    *window = h;
    return 0;
}

// Only checks the window. The flag has no name and no effect, so lines are listed one per
// occurrence whatever is asked.
int TREE_set_window_pack_all(tag_t window, logical)
{
    QV_INJECT("TREE_set_window_pack_all");
    return window_of(window) != nullptr ? 0 : bad_window("TREE_set_window_pack_all");
}

int TREE_window_hide_substitutes(tag_t window)
{
    QV_INJECT("TREE_window_hide_substitutes");
    /* substitutes are never shown as child lines in this platform */
    return window_of(window) != nullptr ? 0 : bad_window("TREE_window_hide_substitutes");
}

int TREE_set_window_config_rule(tag_t window, tag_t rule)
{
    QV_INJECT("TREE_set_window_config_rule");
    window_t *w = window_of(window);
    if (w == nullptr) return bad_window("TREE_set_window_config_rule");
    if (int rc = it_check(rule, "RevisionRule", "TREE_set_window_config_rule")) return rc;
    w->rule = rule;
    /* lines already made keep the revisions they were made with; later lines follow the rule */
    return 0;
}

int TREE_ask_window_config_rule(tag_t window, tag_t *rule)
{
    *rule = NULLTAG;
    QV_INJECT("TREE_ask_window_config_rule");
    const window_t *w = window_of(window);
    if (w == nullptr) return bad_window("TREE_ask_window_config_rule");
    *rule = w->rule;
    return 0;
}

int TREE_set_window_top_line(tag_t window, tag_t item, tag_t revision, tag_t view, tag_t *top_line)
{
    *top_line = NULLTAG;
    QV_INJECT("TREE_set_window_top_line");
    window_t *w = window_of(window);
    if (w == nullptr) return bad_window("TREE_set_window_top_line");
    if (revision == NULLTAG && item == NULLTAG)
        return qv_push_error(HDK_invalid_tag, "TREE_set_window_top_line: neither item nor revision given");
    if (revision != NULLTAG && !it_is(revision, "ItemRevision"))
        return qv_push_error(HDK_invalid_tag, "TREE_set_window_top_line: not a revision");
    if (revision == NULLTAG && !it_is(item, "Item"))
        return qv_push_error(HDK_invalid_tag, "TREE_set_window_top_line: not an item");
    if (view != NULLTAG) {
        // The view also sets the window's view type, and with it the view revisions looked up for
        // all lines made afterwards.
        if (int rc = it_check(view, "PSBOMView", "TREE_set_window_top_line")) return rc;
        it_get_tag(view, "view_type", &w->view_type);
    }
    /* a new top line replaces the window's lines */
    std::vector<tag_t> old;
    // edited is not cleared with the lines: edits made under the former top line still go with the
    // next save.
    old.swap(w->lines);
    for (tag_t l : old) forget_line(l);
    drop_listings(*w);
    // The context line was one of those just forgotten.
    w->absocc_ctx = NULLTAG;
    line_t l;
    l.window = window;
    // A given revision is used as it is; the rule is asked only when an item alone was passed. If
    // it finds none, the line keeps the item and has no revision.
    l.rev = revision != NULLTAG ? revision : scope_configured(w->rule, item, nullptr);
    l.item = bom_item_of(l.rev != NULLTAG ? l.rev : item);
    if (view != NULLTAG && l.rev != NULLTAG) {
        std::vector<tag_t> bvrs;
        it_find_ref("PSBOMViewRevision", "revision", l.rev, bvrs);
        for (tag_t b : bvrs) {
            tag_t bv = NULLTAG;
            it_get_tag(b, "bom_view", &bv);
            // The first view revision of this very view is fixed on the line. Without a match
            // bvr_known stays false and line_bvr searches by view type later.
            if (bv == view && !l.bvr_known) {
                l.bvr = b;
                l.bvr_known = true;
            }
        }
    }
    tag_t h = st_new_handle();
    g_lines.emplace(h, std::move(l));
    w->lines.push_back(h);
    w->top = h;
    *top_line = h;
    return 0;
}

int TREE_save_window(tag_t window)
{
    QV_INJECT("TREE_save_window");
    window_t *w = window_of(window);
    if (w == nullptr) return bad_window("TREE_save_window");
    if (w->edited.empty()) return 0;
    /* the locks it needs: write access to every view revision it edited, none owned elsewhere */
    for (tag_t bvr : w->edited) {
        // All view revisions are checked before the first one is stored. Those with nothing
        // pending are passed over, so missing write access to them does not stop the save.
        if (!bom_has_pending(bvr)) continue;
        if (it_is_remote(bvr))
            return qv_push_error(515193, "The BOM view revision %s is owned by another site", st_uid_of(bvr).c_str());
        if (!st_can_write(bvr))
            return qv_push_error(515001, "No write access to the BOM view revision %s", st_uid_of(bvr).c_str());
    }
    tag_t mark = NULLTAG;
    // Makes the save all or nothing: with three view revisions edited and the second flush
    // failing, rolling back to the mark undoes the first as well. If the mark cannot be placed,
    // nothing is flushed.
    int rc = st_mark_place(&mark);
    for (auto it = w->edited.begin(); rc == 0 && it != w->edited.end(); ++it) rc = bom_flush(*it);
    if (mark != NULLTAG) {
        bool changed = false;
        if (rc != 0)
            st_mark_roll(mark, &changed);
        else
            st_mark_forget(mark);
    }
    // Kept after a failure, so that a later save tries the same view revisions again.
    if (rc == 0) w->edited.clear();
    return rc;
}

int TREE_close_window(tag_t window)
{
    QV_INJECT("TREE_close_window");
    window_t *w = window_of(window);
    if (w == nullptr) return bad_window("TREE_close_window");
    /* unsaved edits made only through this window go with it */
    for (tag_t bvr : w->edited)
        if (!st_is_locked(bvr) && !st_is_new(bvr)) bom_drop(bvr);
    for (tag_t l : w->lines) forget_line(l);
    drop_listings(*w);
    // w points into this map and must not be used after the erase; the call below gets the handle
    // alone.
    g_windows.erase(window);
    var_window_closed(window);
    return 0;
}

int TREE_refresh_window(tag_t window)
{
    QV_INJECT("TREE_refresh_window");
    window_t *w = window_of(window);
    if (w == nullptr) return bad_window("TREE_refresh_window");
    line_t *t = line_of(w->top);
    // A window that never got a top line has nothing to refresh, and that is no error.
    if (t == nullptr) return 0;
    /* the top line stays the same handle (callers keep it); everything below it is read again */
    const tag_t top = w->top;
    std::vector<tag_t> old;
    old.swap(w->lines);
    for (tag_t l : old)
        if (l != top) forget_line(l);
    drop_listings(*w);
    t = line_of(top);
    // The top line is not forgotten like the others, so it is taken out of g_by_bvr by hand; the
    // next listing would otherwise enter it a second time.
    if (t->loaded && t->bvr != NULLTAG) unfollow(t->bvr, top);
    t->children.clear();
    t->plain_first = NULLTAG;
    t->plain_count = 0;
    t->added.clear();
    // The children are listed again on the next request, not here. The top line keeps its revision
    // and view revision, so a changed rule does not reach it through a refresh.
    t->loaded = false;
    t->log_seen = 0;
    // The swap above took the top line out as well; without this entry closing the window would
    // leave it in g_lines.
    w->lines.push_back(top);
    return 0;
}

namespace
{

/* Where a fresh listing of the line's children shows occ: a new occurrence after all the others (it
 * is the last made); a stored one whose deletion was dropped back among the stored ones, which the
 * store lists by ascending tag. When that change is applied, the occurrences the same drop took
 * away have already left the list, so the children before it are stored ones. */
size_t listed_place(const line_t &l, tag_t occ)
{
    const size_t n = child_count(l);
    if (st_is_new(occ)) return n;
    // Stored children 10 and 30 with 20 coming back give place 1, in front of 30. A child that
    // went yields NULLTAG in child_occ.
    for (size_t i = 0; i < n; ++i)
        if (child_occ(child_at(l, i)) > occ) return i;
    return n;
}

} // namespace

int TREE_update_pse(tag_t bvr_or_window)
{
    QV_INJECT("TREE_update_pse");
    // A window handle is accepted and does nothing; only a view revision starts an update.
    if (window_of(bvr_or_window) != nullptr) return 0;
    if (int rc = it_check(bvr_or_window, "PSBOMViewRevision", "TREE_update_pse")) return rc;
    auto it = g_by_bvr.find(bvr_or_window);
    // No line has its children listed. Lines not yet expanded need no update, as their listing
    // will start from the current state.
    if (it == g_by_bvr.end()) return 0;
    const size_t end = bom_log_size(bvr_or_window);
    // A copy, because forget_line below can change g_by_bvr through unfollow while the loop runs.
    std::vector<tag_t> holders = it->second;
    std::vector<bom_change> changes;
    for (tag_t h : holders) {
        line_t *l = line_of(h);
        // Passes over lines that already show everything, such as one listed after the last
        // change.
        if (l == nullptr || l->log_seen >= end) continue;
        bom_log_since(bvr_or_window, l->log_seen, changes);
        l->log_seen = end;
        for (const bom_change &c : changes) {
            l = line_of(h);
            const size_t pos = child_place(*l, c.occ);
            // Tested for both kinds of change, so replaying one already visible does nothing:
            // TREE_line_add and TREE_line_cut alter the children at once, and their log entries
            // must not add or remove a line twice.
            const bool shown = pos < child_count(*l);
            if (c.op == 2 && shown) {
                std::vector<tag_t> &children = spelled_children(*l);
                tag_t gone = children[pos];
                children.erase(children.begin() + (std::ptrdiff_t)pos);
                forget_line(gone);
            } else if (c.op == 1 && !shown && !bom_is_deleted(c.occ) && st_tag_valid(c.occ)) {
                tag_t k = make_line(l->window, h, c.occ);
                l = line_of(h);
                // Worked out before the new line is among the children, so it does not count
                // itself.
                const size_t at = listed_place(*l, c.occ);
                if (at == child_count(*l))
                    l->children.push_back(k);
                else {
                    std::vector<tag_t> &children = spelled_children(*l);
                    children.insert(children.begin() + (std::ptrdiff_t)at, k);
                }
            }
        }
    }
    return 0;
}

/* ---- lines ---------------------------------------------------------------------------------- */

int TREE_line_ask_child_lines(tag_t line, int *count, tag_t **children)
{
    *count = 0;
    *children = nullptr;
    QV_INJECT("TREE_line_ask_child_lines");
    // Also makes a line of a listed child when its own children are asked for, and only then; the
    // children returned stay mere handles until used.
    if (line_of(line) == nullptr) return bad_line("TREE_line_ask_child_lines");
    load_children(line);
    const line_t *l = line_of(line);
    const size_t n = child_count(*l);
    if (n == 0) return 0;
    /* filled from the listing as it stands: no copy of the handles is kept per listing */
    tag_t *out = (tag_t *)HEAP_alloc(n * sizeof(tag_t));
    *count = (int)n;
    *children = out;
    if (out == nullptr) return 0;
    // First the plain run, computed from its first handle, then the lines held one by one: the
    // same order child_at follows.
    fill_handles(out, l->plain_first, l->plain_count);
    if (!l->children.empty()) memcpy(out + l->plain_count, l->children.data(), l->children.size() * sizeof(tag_t));
    return 0;
}

int TREE_line_look_up_attribute(const char *name, int *attribute)
{
    *attribute = 0;
    QV_INJECT("TREE_line_look_up_attribute");
    if (name == nullptr || *name == '\0')
        return qv_push_error(HDK_no_such_type, "No BOM line attribute without a name");
    // Built-in names are tried first, so one of them would hide an occurrence attribute of the
    // same name.
    for (int i = 1; i < A_LAST; ++i)
        if (strcmp(name, k_builtin[i]) == 0) {
            *attribute = i;
            return 0;
        }
    const st_class *c = occ_class();
    for (size_t i = 0; c != nullptr && i < c->attrs.size(); ++i) {
        const st_attr *a = st_attr_by_id((uint32_t)c->attrs[i]);
        // Attributes flagged secret or pseudo are reported as unknown, with the same error as a
        // misspelt name.
        if (a != nullptr && a->name == name && !(a->flags & (ST_ATTR_SECRET | ST_ATTR_PSEUDO))) {
            *attribute = OCC_BASE + 1 + (int)i;
            return 0;
        }
    }
    return qv_push_error(HDK_no_such_type, "No BOM line attribute named \"%s\"", name);
}

int TREE_line_ask_attribute_mode(int attribute, int *mode)
{
    *mode = 0;
    QV_INJECT("TREE_line_ask_attribute_mode");
    *mode = mode_of(attribute);
    return *mode != 0 ? 0 : qv_push_error(HDK_no_such_type, "No BOM line attribute %d", attribute);
}

// Shared by the typed ask functions: reads the value and then insists on the mode. Nothing is
// converted, so asking bl_quantity, a double, as a string fails, and the caller's output keeps the
// default set before.
static int ask_as(tag_t line, int attribute, int mode, value_t &v, const char *call)
{
    int rc = read_value(line, attribute, v, call);
    if (rc == 0 && v.mode != mode)
        rc = qv_push_error(HDK_wrong_value_type, "%s: the attribute has another value mode (%d)", call, v.mode);
    return rc;
}

int TREE_line_ask_attribute_logical(tag_t line, int attribute, logical *value)
{
    *value = false;
    QV_INJECT("TREE_line_ask_attribute_logical");
    value_t v;
    int rc = ask_as(line, attribute, M_LOGICAL, v, "TREE_line_ask_attribute_logical");
    if (rc == 0) *value = v.i != 0;
    return rc;
}

int TREE_line_ask_attribute_int(tag_t line, int attribute, int *value)
{
    *value = 0;
    QV_INJECT("TREE_line_ask_attribute_int");
    value_t v;
    int rc = ask_as(line, attribute, M_INT, v, "TREE_line_ask_attribute_int");
    if (rc == 0) *value = (int)v.i;
    return rc;
}

int TREE_line_ask_attribute_tag(tag_t line, int attribute, tag_t *value)
{
    *value = NULLTAG;
    QV_INJECT("TREE_line_ask_attribute_tag");
    value_t v;
    int rc = ask_as(line, attribute, M_TAG, v, "TREE_line_ask_attribute_tag");
    if (rc == 0) *value = v.t;
    return rc;
}

int TREE_line_ask_attribute_double(tag_t line, int attribute, double *value)
{
    *value = 0;
    QV_INJECT("TREE_line_ask_attribute_double");
    value_t v;
    int rc = ask_as(line, attribute, M_DOUBLE, v, "TREE_line_ask_attribute_double");
    if (rc == 0) *value = v.d;
    return rc;
}

int TREE_line_ask_attribute_string(tag_t line, int attribute, char **value)
{
    *value = nullptr;
    QV_INJECT("TREE_line_ask_attribute_string");
    value_t v;
    int rc = ask_as(line, attribute, M_STRING, v, "TREE_line_ask_attribute_string");
    if (rc == 0) *value = it_heap_str(v.s);
    return rc;
}

int TREE_line_set_attribute_string(tag_t line, int attribute, const char *value)
{
    QV_INJECT("TREE_line_set_attribute_string");
    return write_value(line, attribute, value, NULLTAG, false, "TREE_line_set_attribute_string");
}

int TREE_line_set_attribute_tag(tag_t line, int attribute, tag_t value)
{
    QV_INJECT("TREE_line_set_attribute_tag");
    return write_value(line, attribute, nullptr, value, true, "TREE_line_set_attribute_tag");
}

int TREE_line_add(tag_t parent, tag_t item, tag_t revision, tag_t view, tag_t *line)
{
    *line = NULLTAG;
    QV_INJECT("TREE_line_add");
    line_t *p = line_of(parent);
    if (p == nullptr || p->substitute) return bad_line("TREE_line_add");
    // The revision wins when both are given, and the occurrence then refers to it directly, so the
    // line stays on that revision. With an item alone the window's rule chooses.
    tag_t child = revision != NULLTAG ? revision : item;
    if (!it_is(child, "Item") && !it_is(child, "ItemRevision"))
        return qv_push_error(HDK_invalid_tag, "TREE_line_add: the child is no item or revision");
    if (view != NULLTAG)
        if (int rc = it_check(view, "PSBOMView", "TREE_line_add")) return rc;
    // The parent must already have a view revision of the window's view type; none is created
    // here.
    tag_t bvr = line_bvr(*p);
    if (bvr == NULLTAG)
        return qv_push_error(HDK_not_allowed,
                             "TREE_line_add: the parent line has no BOM view revision of the window's view type");
    tag_t occ = NULLTAG;
    // The occurrence is made before the line, so a refusal leaves the window as it was.
    if (int rc = bom_new_occurrence(bvr, child, view, &occ)) return rc;
    p = line_of(parent);
    tag_t h = make_line(p->window, parent, occ);
    p = line_of(parent);
    /* an unlisted parent keeps the new line aside: its listing will show the new occurrence */
    (p->loaded ? p->children : p->added).push_back(h);
    // The edit belongs to the parent's view revision, which holds the new occurrence, and is
    // stored only by the window's save.
    edited(*p, bvr);
    *line = h;
    return 0;
}

int TREE_line_cut(tag_t line)
{
    QV_INJECT("TREE_line_cut");
    line_t *l = line_of(line);
    if (l == nullptr) return bad_line("TREE_line_cut");
    if (l->parent == NULLTAG) return qv_push_error(HDK_not_allowed, "TREE_line_cut: the top line cannot be cut");
    tag_t bvr = occ_bvr(*l);
    // Cutting a substitute line removes its object from the occurrence's substitutes and leaves
    // the occurrence itself in place. The line was never among its parent's children, so it only
    // has to be forgotten.
    if (l->substitute) {
        int rc = bom_touch_occurrence(bvr, l->occ);
        std::vector<tag_t> subs;
        if (rc == 0) rc = it_get_tags(l->occ, "substitutes", subs);
        tag_t sub = l->rev != NULLTAG && std::find(subs.begin(), subs.end(), l->rev) != subs.end() ? l->rev : l->item;
        auto pos = std::find(subs.begin(), subs.end(), sub);
        if (rc == 0 && pos == subs.end()) rc = qv_push_error(HDK_invalid_tag, "TREE_line_cut: the substitute is gone");
        if (rc == 0) {
            subs.erase(pos);
            rc = it_set_tags(l->occ, "substitutes", subs);
        }
        if (rc == 0) {
            edited(*l, bvr);
            forget_line(line);
        }
        return rc;
    }
    // The occurrence goes first; if that is refused, the line stays and the window still matches
    // the structure.
    if (int rc = bom_delete_occurrence(bvr, l->occ)) return rc;
    edited(*l, bvr);
    line_t *p = line_of(l->parent);
    if (p != nullptr) {
        // The line may be in either list, depending on whether the parent was listed when it was
        // added, so both are cleaned. Leaving it in one would hand out a dead handle later.
        std::vector<tag_t> &children = spelled_children(*p);
        children.erase(std::remove(children.begin(), children.end(), line), children.end());
        p->added.erase(std::remove(p->added.begin(), p->added.end(), line), p->added.end());
    }
    forget_line(line);
    return 0;
}

int TREE_line_replace(tag_t line, tag_t item, tag_t revision, tag_t view)
{
    QV_INJECT("TREE_line_replace");
    line_t *l = line_of(line);
    if (l == nullptr || l->occ == NULLTAG || l->substitute) return bad_line("TREE_line_replace");
    tag_t child = revision != NULLTAG ? revision : item;
    if (!it_is(child, "Item") && !it_is(child, "ItemRevision"))
        return qv_push_error(HDK_invalid_tag, "TREE_line_replace: the new child is no item or revision");
    tag_t bvr = occ_bvr(*l);
    // Checked before the touch and the writes, so a child that would end up below itself changes
    // nothing.
    int rc = bom_check_cycle(bvr, child);
    if (rc == 0) rc = bom_touch_occurrence(bvr, l->occ);
    // The occurrence is kept and given another child, so its other attributes, such as quantity
    // and sequence number, carry over to the new child.
    if (rc == 0) rc = it_set_tag(l->occ, "child_item", child);
    if (rc == 0) rc = it_set_tag(l->occ, "child_bv", view);
    if (rc != 0) return rc;
    const window_t *w = window_of(l->window);
    // A given revision is shown as passed; with an item alone the window's rule chooses again.
    l->rev = revision != NULLTAG ? revision : scope_configured(w != nullptr ? w->rule : NULLTAG, item, nullptr);
    l->item = bom_item_of(child);
    l->bvr_known = false;
    edited(*l, bvr);
    return 0;
}

int TREE_line_list_substitutes(tag_t line, int *count, tag_t **substitutes)
{
    *count = 0;
    *substitutes = nullptr;
    QV_INJECT("TREE_line_list_substitutes");
    line_t *l = line_of(line);
    if (l == nullptr) return bad_line("TREE_line_list_substitutes");
    if (l->occ == NULLTAG || l->substitute) return 0;
    std::vector<tag_t> subs, lines;
    it_get_tags(l->occ, "substitutes", subs);
    tag_t wh = l->window, parent = l->parent, occ = l->occ;
    // Each call makes new lines, so the handles differ from those of an earlier call. They have
    // the parent of the line itself, and live until they are cut or the window lets its lines go.
    for (tag_t s : subs) lines.push_back(make_line(wh, parent, occ, s));
    *count = (int)lines.size();
    *substitutes = it_heap_tags(lines);
    return 0;
}

int TREE_line_list_predecessors(tag_t line, int *count, tag_t **predecessors)
{
    *count = 0;
    *predecessors = nullptr;
    QV_INJECT("TREE_line_list_predecessors");
    const line_t *l = line_of(line);
    if (l == nullptr) return bad_line("TREE_line_list_predecessors");
    if (l->occ == NULLTAG) return 0;
    std::vector<tag_t> preds, out;
    it_get_tags(l->occ, "predecessors", preds);
    if (!preds.empty()) {
        // Skipped without predecessors, so asking does not expand the parent for nothing.
        load_children(l->parent); /* the siblings are where the predecessors are looked for */
        l = line_of(line);
    }
    const line_t *p = line_of(l->parent);
    if (p != nullptr && !preds.empty())
        for (size_t i = 0; i < child_count(*p); ++i) {
            const tag_t k = child_at(*p, i);
            // child_occ leaves the siblings unmade; they come back in the order of the children,
            // not in that of the predecessors list.
            const tag_t o = child_occ(k);
            if (o != NULLTAG && std::find(preds.begin(), preds.end(), o) != preds.end()) out.push_back(k);
        }
    *count = (int)out.size();
    *predecessors = it_heap_tags(out);
    return 0;
}

int TREE_line_add_predecessor(tag_t successor, tag_t predecessor)
{
    QV_INJECT("TREE_line_add_predecessor");
    line_t *s = line_of(successor);
    const line_t *p = line_of(predecessor);
    if (s == nullptr || p == nullptr) return bad_line("TREE_line_add_predecessor");
    // Comparing occurrences as well catches two different lines that show the same one, such as a
    // line and its substitute.
    if (successor == predecessor || s->occ == p->occ)
        return qv_push_error(HDK_bad_argument, "TREE_line_add_predecessor: a line cannot be its own predecessor");
    // Both must hang below the same parent line, which also keeps them in one window; the same
    // occurrence shown elsewhere in the tree has another parent.
    if (s->occ == NULLTAG || p->occ == NULLTAG || s->parent != p->parent || s->substitute || p->substitute)
        return qv_push_error(HDK_bad_argument, "TREE_line_add_predecessor: the lines are no siblings");
    tag_t bvr = occ_bvr(*s);
    std::vector<tag_t> preds;
    int rc = bom_touch_occurrence(bvr, s->occ);
    if (rc == 0) rc = it_get_tags(s->occ, "predecessors", preds);
    if (rc != 0) return rc;
    // A predecessor already listed is a success, and the list keeps one entry for it.
    if (std::find(preds.begin(), preds.end(), p->occ) != preds.end()) return 0;
    preds.push_back(p->occ);
    rc = it_set_tags(s->occ, "predecessors", preds);
    if (rc == 0) edited(*s, bvr);
    return rc;
}

int TREE_publish_data(tag_t source, int count, const tag_t *targets, int flags, const char *link_name,
                      const char *link_type, tag_t *link)
{
    *link = NULLTAG;
    QV_INJECT("TREE_publish_data");
    const line_t *s = line_of(source);
    // Links join occurrences and not lines, so the top line can be neither source nor target.
    if (s == nullptr || s->occ == NULLTAG) return bad_line("TREE_publish_data");
    if (count < 1 || targets == nullptr) return qv_push_error(HDK_bad_argument, "TREE_publish_data: no target lines");
    if (link_name != nullptr && strlen(link_name) > 128)
        return qv_push_error(HDK_text_too_long, "TREE_publish_data: the link name is longer than 128 characters");
    if (link_type == nullptr || it_find_one("RelationType", "name", link_type) == NULLTAG)
        return qv_push_error(HDK_no_such_type, "No link type named \"%s\"", link_type ? link_type : "");
    // One link is made for each target. They are gathered here and stored together at the end, so
    // an invalid third target leaves none of the first two behind.
    std::vector<tag_t> made;
    int rc = 0;
    for (int i = 0; rc == 0 && i < count; ++i) {
        const line_t *t = line_of(targets[i]);
        if (t == nullptr || t->occ == NULLTAG) {
            rc = bad_line("TREE_publish_data");
            break;
        }
        tag_t pl = NULLTAG;
        rc = st_create(it_cls("PublishLink"), &pl);
        // Noted as soon as it exists, so that a failure in the settings below still has it
        // unloaded.
        if (rc == 0) made.push_back(pl);
        if (rc == 0) rc = it_set_tag(pl, "source", s->occ);
        if (rc == 0) rc = it_set_tag(pl, "target", t->occ);
        if (rc == 0) rc = it_set_int(pl, "flags", flags);
        if (rc == 0) rc = it_set_str(pl, "link_name", link_name != nullptr ? link_name : "");
        if (rc == 0) rc = it_set_str(pl, "link_type", link_type);
    }
    if (rc == 0) rc = it_store_new(made);
    if (rc != 0) {
        for (tag_t m : made) st_unload(m);
        return rc;
    }
    // Reached only after all links were stored. The caller gets the first link alone, the one for
    // targets[0].
    for (tag_t m : made) st_unlock(m);
    *link = made.front();
    return 0;
}
