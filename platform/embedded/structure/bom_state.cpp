/* The pending occurrence edits of BOM view revisions, the change log that open windows follow,
 * find-number upkeep and the cycle check. */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

namespace
{

struct bvr_state {
    std::vector<tag_t> touched; /* new or changed occurrences, in first-touch order */
    std::unordered_set<tag_t> touched_set;
    std::vector<tag_t> fresh; /* new occurrences not stored yet, creation order */
    std::vector<tag_t> deleted;
    std::vector<bom_change> log; /* ASSY_ changes for open windows */
    int max_seq = -1;            /* -1: not read yet; -2: to be found again from the occurrences held */
    bool max_seq_dirty = false;
};

std::unordered_map<tag_t, bvr_state> g_bvrs;
std::unordered_set<tag_t> g_deleted;

/* The stored occurrences of the view revisions windows listed last, with the row epoch they were
   read at: a window re-opened on the same view revision (after every save in some update modes)
   lists them again without reading every occurrence's row anew. A window's listing shares the
   list (bom_window_listing): it is never changed while a listing holds it, but replaced. */
struct stored_listing {
    uint64_t epoch = 0;
    std::shared_ptr<std::vector<tag_t>> occs; /* ascending, as the store finds them */
};
std::unordered_map<tag_t, stored_listing> g_stored;
const size_t k_stored_kept = 16;

/* The numeric value of a find number, -1 when it is not a plain number. */
long seq_number(const char *s)
{
    if (s == nullptr || *s == '\0') return -1;
    char *end = nullptr;
    long v = strtol(s, &end, 10);
    return (end && *end == '\0' && v >= 0 && v < 1000000000L) ? v : -1;
}

bvr_state &state_of(tag_t bvr)
{
    return g_bvrs[bvr];
}

void remember(bvr_state &s, tag_t occ)
{
    if (s.touched_set.insert(occ).second) s.touched.push_back(occ);
}

/* Once no open window follows a view revision its change log is of no use, and once nothing of
   it is pending either its whole entry goes (the find number is read again from the view
   revision), so a long run keeps nothing per line or per parent. */
void settle(std::unordered_map<tag_t, bvr_state>::iterator it)
{
    if (tree_bvr_in_window(it->first)) return;
    bvr_state &s = it->second;
    s.log.clear();
    s.log.shrink_to_fit();
    if (s.touched.empty() && s.fresh.empty() && s.deleted.empty() && !s.max_seq_dirty) g_bvrs.erase(it);
}

} // namespace

/* Reads the class column and the one reference it needs, never the whole object: the cycle check
   calls it for every object its search passes. */
tag_t bom_item_of(tag_t obj)
{
    int cls = 0;
    if (obj == NULLTAG || st_class_of(obj, &cls) != 0) return NULLTAG;
    if (st_is_descendant(cls, it_cls("Item"))) return obj;
    tag_t item = NULLTAG;
    if (st_is_descendant(cls, it_cls("ItemRevision"))) st_peek_tag(obj, "items_tag", &item);
    return item;
}

namespace
{

/* One side of the cycle search: the items it reached, those not looked into yet, the occurrences
   found and not followed yet, and the reads it made so far. */
struct cycle_walk {
    std::unordered_set<tag_t> seen;
    std::vector<tag_t> items;
    std::vector<tag_t> occs;
    size_t cost = 0;

    explicit cycle_walk(tag_t item) : seen{item}, items{item} {}
    bool done() const { return items.empty() && occs.empty(); }
};

/* The occurrences made in this session and not stored yet, by the item they hold (built once per
   check, when the search upwards first needs them). */
using fresh_by_child = std::unordered_map<tag_t, std::vector<tag_t>>;

size_t fresh_count(void)
{
    size_t n = 0;
    for (auto &kv : g_bvrs) n += kv.second.fresh.size();
    return n;
}

void collect_fresh(fresh_by_child &out)
{
    for (auto &kv : g_bvrs)
        for (tag_t o : kv.second.fresh) {
            if (g_deleted.count(o)) continue;
            tag_t c = NULLTAG;
            it_get_tag(o, "child_item", &c);
            tag_t item = bom_item_of(c);
            if (item != NULLTAG) out[item].push_back(o);
        }
}

/* The next occurrence a side follows. */
tag_t take_occ(cycle_walk &w)
{
    tag_t o = w.occs.back();
    w.occs.pop_back();
    w.cost++;
    return o;
}

/* Notes an item a side reached; true when the other side reached it too. */
bool reach(cycle_walk &w, const cycle_walk &other, tag_t item)
{
    if (item == NULLTAG || !w.seen.insert(item).second) return false;
    if (other.seen.count(item)) return true;
    w.items.push_back(item);
    return false;
}

/* One step down from the child: follows one occurrence to the item it holds, or lists the
   occurrences of every BOM view revision of the next item. True when it reaches an item the
   other side reached (a path from the child to the parent). */
bool step_down(cycle_walk &w, const cycle_walk &other)
{
    if (!w.occs.empty()) {
        tag_t c = NULLTAG;
        st_peek_tag(take_occ(w), "child_item", &c);
        return reach(w, other, bom_item_of(c));
    }
    tag_t item = w.items.back();
    w.items.pop_back();
    std::vector<tag_t> revs, bvrs, occs;
    it_find_ref("ItemRevision", "items_tag", item, revs);
    w.cost += 1 + revs.size();
    for (tag_t r : revs) {
        it_find_ref("PSBOMViewRevision", "revision", r, bvrs);
        w.cost += bvrs.size();
        for (tag_t b : bvrs) {
            bom_list_occurrences(b, occs);
            w.cost += 1 + occs.size();
            w.occs.insert(w.occs.end(), occs.begin(), occs.end());
        }
    }
    return false;
}

/* One step up from the parent: follows one occurrence to the item whose structure holds it, or
   lists the occurrences (stored and not yet stored) that hold the next item or a revision of it. */
bool step_up(cycle_walk &w, const cycle_walk &other, const fresh_by_child &fresh)
{
    if (!w.occs.empty()) {
        tag_t bvr = NULLTAG, rev = NULLTAG;
        st_peek_tag(take_occ(w), "parent_bvr", &bvr);
        st_peek_tag(bvr, "revision", &rev);
        return reach(w, other, bom_item_of(rev));
    }
    tag_t item = w.items.back();
    w.items.pop_back();
    std::vector<tag_t> targets{item}, revs, occs;
    it_find_ref("ItemRevision", "items_tag", item, revs);
    targets.insert(targets.end(), revs.begin(), revs.end());
    w.cost += 1 + revs.size();
    for (tag_t t : targets) {
        it_find_ref("PSOccurrence", "child_item", t, occs);
        w.cost += 1 + occs.size();
        for (tag_t o : occs)
            if (!g_deleted.count(o)) w.occs.push_back(o);
    }
    auto f = fresh.find(item);
    if (f != fresh.end()) w.occs.insert(w.occs.end(), f->second.begin(), f->second.end());
    return false;
}

/* Whether the structure below child_item holds parent. Searches down from the child and up from
   the parent by turns, each side given the turn while it has read no more than the other, and
   stops when one side runs out or both meet: the work is bounded by the smaller of the child's
   structure and the parent's where-used, whatever the size of the rest. Reads the store each
   time, so it sees what other processes committed and never answers from a stale copy. */
bool structure_holds(tag_t child_item, tag_t parent)
{
    if (child_item == parent) return true;
    cycle_walk down(child_item), up(parent);
    fresh_by_child fresh;
    size_t fresh_unread = 0;
    bool fresh_counted = false;
    for (;;) {
        if (down.done() || up.done()) return false;
        if (down.cost > 0 && !fresh_counted) {
            /* reading the pending occurrences is the first upward step's price */
            fresh_unread = fresh_count();
            fresh_counted = true;
        }
        if (down.cost <= up.cost + fresh_unread) {
            if (step_down(down, up)) return true;
            continue;
        }
        if (fresh_unread > 0) {
            collect_fresh(fresh);
            up.cost += fresh_unread;
            fresh_unread = 0;
        }
        if (step_up(up, down, fresh)) return true;
    }
}

} // namespace

int bom_check_cycle(tag_t bvr, tag_t child)
{
    tag_t rev = NULLTAG;
    it_get_tag(bvr, "revision", &rev);
    tag_t parent = bom_item_of(rev), child_item = bom_item_of(child);
    if (parent == NULLTAG || child_item == NULLTAG) return 0;
    const bool snapshot = st_read_snapshot_begin();
    const bool holds = structure_holds(child_item, parent);
    st_read_snapshot_end(snapshot);
    if (!holds) return 0;
    std::string pid, cid;
    it_get_str(parent, "item_id", pid);
    it_get_str(child_item, "item_id", cid);
    if (parent == child_item)
        return qv_push_error(QV_STRUCTURE_CYCLE, "Cycle in the structure: '%s' cannot be put under itself",
                             pid.c_str());
    return qv_push_error(QV_STRUCTURE_CYCLE,
                         "Cycle in the structure: '%s' already contains '%s', so '%s' cannot go under '%s'",
                         cid.c_str(), pid.c_str(), cid.c_str(), pid.c_str());
}

int bom_new_occurrence(tag_t bvr, tag_t child, tag_t child_view, tag_t *occ)
{
    *occ = NULLTAG;
    if (int rc = bom_check_cycle(bvr, child)) return rc;
    tag_t o = NULLTAG;
    int rc = st_create(it_cls("PSOccurrence"), &o);
    if (rc == 0) rc = it_set_tag(o, "parent_bvr", bvr);
    if (rc == 0) rc = it_set_tag(o, "child_item", child);
    if (rc == 0 && child_view != NULLTAG) rc = it_set_tag(o, "child_bv", child_view);
    if (rc != 0) return rc;
    bvr_state &s = state_of(bvr);
    remember(s, o);
    s.fresh.push_back(o);
    *occ = o;
    return 0;
}

int bom_touch_occurrence(tag_t bvr, tag_t occ)
{
    if (g_deleted.count(occ)) return qv_push_error(HDK_invalid_tag, "The occurrence %u was deleted", (unsigned)occ);
    if (!st_is_new(occ) && !st_is_locked(occ))
        if (int rc = st_lock(occ, true, false)) return rc;
    remember(state_of(bvr), occ);
    return 0;
}

int bom_delete_occurrence(tag_t bvr, tag_t occ)
{
    if (g_deleted.count(occ))
        return qv_push_error(HDK_invalid_tag, "The occurrence %u was deleted already", (unsigned)occ);
    bvr_state &s = state_of(bvr);
    /* the highest find number may have gone with it: found again when next asked (only then, so a
       run deleting one occurrence a line does not read the whole view again at every save) */
    std::string seq;
    const long v = it_get_str(occ, "seq_no", seq) == 0 ? seq_number(seq.c_str()) : -1;
    if (v >= 0 && v >= bom_max_seq_no(bvr)) {
        s.max_seq = -2;
        s.max_seq_dirty = true;
    }
    auto f = std::find(s.fresh.begin(), s.fresh.end(), occ);
    if (f != s.fresh.end()) {
        /* never stored: forget it, and keep nothing under its tag (the site's counter may take the
           tag back and give it to another session's object) */
        s.fresh.erase(f);
        s.touched_set.erase(occ);
        s.touched.erase(std::find(s.touched.begin(), s.touched.end(), occ));
        st_unload(occ);
        return 0;
    }
    g_deleted.insert(occ);
    s.deleted.push_back(occ);
    return 0;
}

bool bom_is_deleted(tag_t occ)
{
    return g_deleted.count(occ) != 0;
}

/* The stored occurrences of bvr, read again only when rows may have come or gone since. */
static std::shared_ptr<std::vector<tag_t>> stored_occurrences(tag_t bvr)
{
    const uint64_t epoch = st_rows_epoch();
    auto it = g_stored.find(bvr);
    if (it != g_stored.end() && it->second.epoch == epoch) return it->second.occs;
    if (it == g_stored.end()) {
        if (g_stored.size() >= k_stored_kept) g_stored.clear();
        it = g_stored.emplace(bvr, stored_listing()).first;
    }
    auto occs = std::make_shared<std::vector<tag_t>>();
    it_find_ref("PSOccurrence", "parent_bvr", bvr, *occs);
    it->second.occs = occs;
    it->second.epoch = epoch;
    return occs;
}

/* The pending edits of bvr applied to its stored occurrences. */
static void with_pending(tag_t bvr, std::vector<tag_t> &occs)
{
    auto it = g_bvrs.find(bvr);
    if (it != g_bvrs.end())
        for (tag_t o : it->second.fresh)
            if (st_tag_valid(o)) occs.push_back(o);
    if (!g_deleted.empty())
        occs.erase(std::remove_if(occs.begin(), occs.end(), [](tag_t o) { return g_deleted.count(o) != 0; }),
                   occs.end());
}

void bom_list_occurrences(tag_t bvr, std::vector<tag_t> &occs)
{
    occs.clear();
    it_find_ref("PSOccurrence", "parent_bvr", bvr, occs);
    with_pending(bvr, occs);
}

void bom_window_occurrences(tag_t bvr, std::vector<tag_t> &occs)
{
    occs = *stored_occurrences(bvr);
    with_pending(bvr, occs);
}

std::shared_ptr<const std::vector<tag_t>> bom_window_listing(tag_t bvr)
{
    std::shared_ptr<std::vector<tag_t>> stored = stored_occurrences(bvr);
    auto it = g_bvrs.find(bvr);
    const bool fresh = it != g_bvrs.end() && !it->second.fresh.empty();
    if (!fresh && g_deleted.empty()) return stored;
    auto occs = std::make_shared<std::vector<tag_t>>(*stored);
    with_pending(bvr, *occs);
    return occs;
}

bool bom_has_pending(tag_t bvr)
{
    auto it = g_bvrs.find(bvr);
    return it != g_bvrs.end() &&
           (!it->second.touched.empty() || !it->second.deleted.empty() || it->second.max_seq_dirty);
}

/* After this session stored bvr's pending edits: a stored listing that was right before is right
   again with them (the new occurrences' tags are the highest, so they come last). */
static void stored_after_flush(tag_t bvr, uint64_t before, const std::vector<tag_t> &gone,
                               const std::vector<tag_t> &added)
{
    auto it = g_stored.find(bvr);
    if (it == g_stored.end()) return;
    const bool ordered =
        added.empty() || it->second.occs->empty() || added.front() > it->second.occs->back();
    if (it->second.epoch != before || !ordered || !std::is_sorted(added.begin(), added.end())) {
        g_stored.erase(it);
        return;
    }
    /* a window's listing may hold the list: a changed list it holds is a new one */
    if ((!gone.empty() || !added.empty()) && it->second.occs.use_count() > 1)
        it->second.occs = std::make_shared<std::vector<tag_t>>(*it->second.occs);
    std::vector<tag_t> &v = *it->second.occs;
    /* a save deletes an occurrence or two: found by a binary search in the ascending list */
    for (tag_t o : gone) {
        auto pos = std::lower_bound(v.begin(), v.end(), o);
        if (pos != v.end() && *pos == o) v.erase(pos);
    }
    v.insert(v.end(), added.begin(), added.end());
    it->second.epoch = st_rows_epoch();
}

/* The highest numeric find number of the occurrences bvr holds now (its pending edits applied). */
static int held_max_seq_no(tag_t bvr)
{
    std::vector<tag_t> occs;
    bom_window_occurrences(bvr, occs);
    long v = 0;
    std::string seq;
    for (tag_t o : occs)
        if (it_get_str(o, "seq_no", seq) == 0) v = std::max(v, seq_number(seq.c_str()));
    return (int)v;
}

int bom_flush(tag_t bvr)
{
    auto it = g_bvrs.find(bvr);
    if (it == g_bvrs.end()) return 0;
    bvr_state &s = it->second;
    const uint64_t before = st_rows_epoch();
    const std::vector<tag_t> removed = s.deleted;
    int rc = 0;
    if (!s.deleted.empty()) {
        rc = st_delete((int)s.deleted.size(), s.deleted.data(), false);
        if (rc != 0) return rc;
        for (tag_t o : s.deleted) g_deleted.erase(o);
        s.deleted.clear();
    }
    /* an occurrence never stored and unloaded since (a failed line's) is gone: forget it */
    auto gone = [](tag_t o) { return !st_tag_valid(o); };
    s.touched.erase(std::remove_if(s.touched.begin(), s.touched.end(), gone), s.touched.end());
    s.fresh.erase(std::remove_if(s.fresh.begin(), s.fresh.end(), gone), s.fresh.end());
    std::vector<tag_t> save = s.touched;
    bool with_bvr = false;
    if (s.max_seq_dirty) {
        if (s.max_seq == -2) s.max_seq = held_max_seq_no(bvr);
        uint32_t a = it_attr(it_cls("PSBOMViewRevision"), "max_seq_no");
        st_value v;
        v.null = false;
        v.n.push_back(s.max_seq);
        if (st_is_new(bvr) || st_is_locked(bvr)) {
            rc = st_set_raw(bvr, a, v);
            with_bvr = true;
        } else
            rc = st_write_through(bvr, a, v);
        if (rc != 0) return rc;
        s.max_seq_dirty = false;
    }
    if (with_bvr) save.push_back(bvr);
    if (!save.empty()) {
        /* saved occurrences leave the session's cache: a window keeps only their tags */
        std::vector<tag_t> occs(s.touched);
        if (with_bvr) {
            rc = st_save((int)occs.size(), occs.data(), true, false);
            if (rc == 0) rc = st_save(1, &bvr, false, false);
        } else
            rc = st_save((int)occs.size(), occs.data(), true, false);
        if (rc != 0) return rc;
    }
    std::vector<tag_t> added;
    added.swap(s.fresh);
    s.touched.clear();
    s.touched_set.clear();
    settle(it);
    stored_after_flush(bvr, before, removed, added);
    return 0;
}

void bom_drop(tag_t bvr)
{
    auto it = g_bvrs.find(bvr);
    if (it == g_bvrs.end()) return;
    bvr_state &s = it->second;
    /* the windows showing it follow (TREE_update_pse): the new ones go, the deleted ones are back */
    for (tag_t o : s.fresh) bom_log(bvr, 2, o);
    for (tag_t o : s.deleted) bom_log(bvr, 1, o);
    for (tag_t o : s.touched) st_unload(o); /* a new one is discarded, a changed one loses its changes and lock */
    for (tag_t o : s.deleted) g_deleted.erase(o);
    for (tag_t o : s.fresh) g_deleted.erase(o);
    s.touched.clear();
    s.touched_set.clear();
    s.fresh.clear();
    s.deleted.clear();
    s.max_seq = -1;
    s.max_seq_dirty = false;
    settle(it);
}

void bom_unfollowed(tag_t bvr)
{
    auto it = g_bvrs.find(bvr);
    if (it != g_bvrs.end()) settle(it);
}

size_t bom_log_size(tag_t bvr)
{
    auto it = g_bvrs.find(bvr);
    return it == g_bvrs.end() ? 0 : it->second.log.size();
}

void bom_log_since(tag_t bvr, size_t from, std::vector<bom_change> &out)
{
    out.clear();
    auto it = g_bvrs.find(bvr);
    if (it == g_bvrs.end()) return;
    for (size_t i = from; i < it->second.log.size(); ++i) out.push_back(it->second.log[i]);
}

void bom_log(tag_t bvr, int op, tag_t occ)
{
    /* a window line lists the occurrences as they are when it first shows them: only the view
       revisions a line of an open window shows need the log */
    if (tree_bvr_in_window(bvr)) state_of(bvr).log.push_back(bom_change{op, occ});
}

int bom_max_seq_no(tag_t bvr)
{
    auto it = g_bvrs.find(bvr);
    if (it != g_bvrs.end() && it->second.max_seq == -2) it->second.max_seq = held_max_seq_no(bvr);
    if (it != g_bvrs.end() && it->second.max_seq >= 0) return it->second.max_seq;
    int v = 0;
    st_value val;
    if (it_get_value(bvr, "max_seq_no", val) == 0 && !val.null && !val.n.empty()) v = (int)val.n[0];
    if (it != g_bvrs.end()) it->second.max_seq = v;
    return v;
}

void bom_note_seq_no(tag_t bvr, const char *old_seq_no, const char *seq_no)
{
    const long v = seq_number(seq_no), was = seq_number(old_seq_no);
    const int max = bom_max_seq_no(bvr);
    bvr_state &s = state_of(bvr);
    if (v > max) {
        s.max_seq = (int)v;
        s.max_seq_dirty = true;
    } else if (was >= 0 && was == max && v < was) {
        /* the highest number was lowered or cleared: found again when next asked */
        s.max_seq = -2;
        s.max_seq_dirty = true;
    }
}

tag_t bom_bvr_of_type(tag_t rev, tag_t view_type)
{
    if (rev == NULLTAG) return NULLTAG;
    std::vector<tag_t> bvrs;
    it_find_ref("PSBOMViewRevision", "revision", rev, bvrs);
    for (tag_t b : bvrs) {
        tag_t view = NULLTAG, type = NULLTAG;
        it_get_tag(b, "bom_view", &view);
        it_get_tag(view, "view_type", &type);
        if (type == view_type) return b;
    }
    return NULLTAG;
}

void bom_session_reset(void)
{
    g_stored.clear();
    g_bvrs.clear();
    g_deleted.clear();
}
