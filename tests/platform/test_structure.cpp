/* BOM views, view revisions, windows and lines, revision rules and effectivity: the pending state
 * shared by window and view-revision edits, the cycle check, find numbers kept per view revision. */
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <hdk/assy.h>
#include <hdk/ent.h>
#include <hdk/part.h>
#include <hdk/qvtype.h>
#include <hdk/rux.h>
#include <hdk/scope.h>
#include <hdk/tree.h>

#include "support/item_revs.h"
#include "support/items_site.h"
#include "qv_structure.h"

namespace
{

using qvtest::item_of;

/* An item with revision A (both masters), as the item upload makes it; returns the revision. */
tag_t make_rev(const char *id)
{
    return qvtest::make_rev(id, true);
}

/* A view and a view revision of type "view" on rev, saved and left unlocked. */
tag_t make_bvr(tag_t rev)
{
    tag_t type = NULLTAG, view = NULLTAG, bvr = NULLTAG;
    EXPECT_EQ(ASSY_find_view_type("view", &type), 0);
    tag_t item = item_of(rev);
    EXPECT_EQ(ENT_refresh(item, true), 0);
    EXPECT_EQ(ENT_refresh(rev, true), 0);
    EXPECT_EQ(ASSY_create_bom_view(type, "", "", item, &view), 0);
    EXPECT_EQ(ASSY_create_bvr(view, "", "", false, rev, &bvr), 0);
    EXPECT_EQ(ENT_save(bvr), 0);
    EXPECT_EQ(ENT_refresh(bvr, false), 0);
    EXPECT_EQ(ENT_refresh(view, false), 0);
    EXPECT_EQ(ENT_refresh(rev, false), 0);
    EXPECT_EQ(ENT_refresh(item, false), 0);
    return bvr;
}

tag_t open_window(tag_t rev, tag_t *top)
{
    tag_t w = NULLTAG;
    EXPECT_EQ(TREE_create_window(&w), 0);
    EXPECT_EQ(TREE_set_window_top_line(w, NULLTAG, rev, NULLTAG, top), 0);
    return w;
}

std::vector<tag_t> occs(tag_t bvr)
{
    int n = 0;
    tag_t *v = nullptr;
    EXPECT_EQ(ASSY_list_occurrences_of_bvr(bvr, &n, &v), 0);
    std::vector<tag_t> out(v, v + n);
    HEAP_free(v);
    return out;
}

int attr(const char *name)
{
    int a = 0;
    EXPECT_EQ(TREE_line_look_up_attribute(name, &a), 0);
    return a;
}

class Structure : public ItemsSite
{
};

} // namespace

TEST_F(Structure, WindowAndViewRevisionEditsShareOnePendingState)
{
    tag_t a = make_rev("A1"), b = make_rev("B1");
    tag_t bvr = make_bvr(a);
    tag_t top = NULLTAG, line = NULLTAG, occ = NULLTAG;
    tag_t w = open_window(a, &top);
    ASSERT_EQ(TREE_line_add(top, item_of(b), NULLTAG, NULLTAG, &line), 0);
    ASSERT_EQ(TREE_line_ask_attribute_tag(line, attr("bl_occurrence"), &occ), 0);
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    ASSERT_EQ(ASSY_set_occurrence_qty(bvr, occ, 3.0), 0);
    ASSERT_EQ(ASSY_set_seq_no(bvr, occ, "40"), 0);
    /* the view revision's save stores the window's new line with the quantity; the window's save
       after it must not undo anything */
    ASSERT_EQ(ENT_save(bvr), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    ASSERT_EQ(ENT_refresh(bvr, false), 0);
    reopen();
    std::vector<tag_t> v = occs(bvr);
    ASSERT_EQ(v.size(), 1u);
    char *seq = nullptr;
    ASSERT_EQ(ASSY_ask_seq_no(bvr, v[0], &seq), 0);
    EXPECT_STREQ(seq, "40");
    HEAP_free(seq);
    double qty = 0;
    ASSERT_EQ(ENT_ask_value_double(v[0], "qty", &qty), 0);
    EXPECT_EQ(qty, 3.0);
    /* the next find number is kept with the view revision, not found by scanning */
    char *next = nullptr;
    ASSERT_EQ(ASSY_bvr_ask_default_next_seq_no(bvr, NULLTAG, &next), 0);
    EXPECT_STREQ(next, "50");
    HEAP_free(next);
}

TEST_F(Structure, EditsNeedTheViewRevisionLockAndUnsavedWindowEditsGoWithTheWindow)
{
    tag_t a = make_rev("A2"), b = make_rev("B2"), c = make_rev("C2");
    tag_t bvr = make_bvr(a);
    tag_t top = NULLTAG, line = NULLTAG, occ = NULLTAG;
    tag_t w = open_window(a, &top);
    ASSERT_EQ(TREE_line_add(top, item_of(b), NULLTAG, NULLTAG, &line), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_line_ask_attribute_tag(line, attr("bl_occurrence"), &occ), 0);
    EXPECT_EQ(ASSY_set_occurrence_qty(bvr, occ, 2.0), 51003); /* stored occurrence, BVR not locked */
    tag_t unsaved = NULLTAG;
    ASSERT_EQ(TREE_line_add(top, item_of(c), NULLTAG, NULLTAG, &unsaved), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    EXPECT_EQ(occs(bvr).size(), 1u);
    FAULT_clear_errors();
}

TEST_F(Structure, AnAssemblyNeverContainsItself)
{
    tag_t a = make_rev("A3"), b = make_rev("B3"), c = make_rev("C3");
    tag_t bvr_a = make_bvr(a), bvr_b = make_bvr(b), bvr_c = make_bvr(c);
    (void)bvr_a;
    tag_t top = NULLTAG, line = NULLTAG;
    tag_t w = open_window(a, &top);
    ASSERT_EQ(TREE_line_add(top, item_of(b), NULLTAG, NULLTAG, &line), 0); /* A > B */
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    ASSERT_EQ(ENT_refresh(bvr_b, true), 0);
    tag_t *made = nullptr;
    ASSERT_EQ(ASSY_create_occurrences(bvr_b, item_of(c), NULLTAG, 1, &made), 0); /* B > C */
    HEAP_free(made);
    ASSERT_EQ(ENT_save(bvr_b), 0);
    EXPECT_EQ(ASSY_create_occurrences(bvr_b, item_of(b), NULLTAG, 1, &made), QV_STRUCTURE_CYCLE); /* B > B */
    ASSERT_EQ(ENT_refresh(bvr_c, true), 0);
    EXPECT_EQ(ASSY_create_occurrences(bvr_c, a, NULLTAG, 1, &made), QV_STRUCTURE_CYCLE); /* C > A (rev) */
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(occs(bvr_c).size(), 0u);
    FAULT_clear_errors();
}

TEST_F(Structure, ViewRevisionEditsReachOpenWindowsThroughUpdatePse)
{
    tag_t a = make_rev("A4"), b = make_rev("B4");
    tag_t bvr = make_bvr(a);
    tag_t top = NULLTAG;
    tag_t w = open_window(a, &top);
    int n = 0;
    tag_t *kids = nullptr;
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    EXPECT_EQ(n, 0);
    HEAP_free(kids);
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    tag_t *made = nullptr;
    ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(b), NULLTAG, 1, &made), 0);
    const tag_t occ = made[0];
    HEAP_free(made);
    ASSERT_EQ(TREE_update_pse(bvr), 0);
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    ASSERT_EQ(n, 1);
    tag_t seen = NULLTAG;
    EXPECT_EQ(TREE_line_ask_attribute_tag(kids[0], attr("bl_occurrence"), &seen), 0);
    EXPECT_EQ(seen, occ);
    /* a line is never its own predecessor */
    EXPECT_EQ(TREE_line_add_predecessor(kids[0], kids[0]), 920009);
    HEAP_free(kids);
    ASSERT_EQ(ASSY_delete_occurrence(bvr, occ), 0);
    ASSERT_EQ(TREE_update_pse(bvr), 0);
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    EXPECT_EQ(n, 0);
    HEAP_free(kids);
    ASSERT_EQ(TREE_close_window(w), 0);
    FAULT_clear_errors();
}

/* A line added under a parent whose children were never listed is the one the listing later shows
 * for its occurrence (no second handle), a cut before the listing leaves no line behind, and a
 * predecessor set between such lines is found. */
TEST_F(Structure, LinesAddedBeforeTheListingAreTheListedOnes)
{
    tag_t a = make_rev("A6"), b = make_rev("B6"), c = make_rev("C6"), d = make_rev("D6");
    tag_t bvr = make_bvr(a);
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    tag_t top = NULLTAG;
    tag_t w = open_window(a, &top);
    tag_t lb = NULLTAG, lc = NULLTAG, ld = NULLTAG;
    ASSERT_EQ(TREE_line_add(top, item_of(b), NULLTAG, NULLTAG, &lb), 0);
    ASSERT_EQ(TREE_line_add(top, item_of(c), NULLTAG, NULLTAG, &lc), 0);
    ASSERT_EQ(TREE_line_add(top, item_of(d), NULLTAG, NULLTAG, &ld), 0);
    ASSERT_EQ(TREE_line_cut(lc), 0);
    ASSERT_EQ(TREE_line_add_predecessor(ld, lb), 0);
    int n = 0;
    tag_t *preds = nullptr;
    ASSERT_EQ(TREE_line_list_predecessors(ld, &n, &preds), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(preds[0], lb);
    HEAP_free(preds);
    tag_t *kids = nullptr;
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    std::vector<tag_t> listed(kids, kids + n);
    HEAP_free(kids);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], lb);
    EXPECT_EQ(listed[1], ld);
    ASSERT_EQ(ENT_save(bvr), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    EXPECT_EQ(occs(bvr).size(), 2u);
    FAULT_clear_errors();
}

TEST_F(Structure, AbsoluteOccurrenceIdsAreKeptPerContext)
{
    tag_t top_rev = make_rev("T5"), sub = make_rev("S5"), part = make_rev("P5");
    tag_t bvr_t = make_bvr(top_rev), bvr_s = make_bvr(sub);
    (void)bvr_t;
    (void)bvr_s;
    tag_t top = NULLTAG, l1 = NULLTAG, l2 = NULLTAG;
    tag_t w = open_window(sub, &top);
    ASSERT_EQ(TREE_line_add(top, item_of(part), NULLTAG, NULLTAG, &l1), 0);
    ASSERT_EQ(TREE_line_set_attribute_string(l1, attr("bl_abs_occ_id"), "IN-SUB"), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    w = open_window(top_rev, &top);
    ASSERT_EQ(TREE_line_add(top, item_of(sub), NULLTAG, NULLTAG, &l2), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    int n = 0;
    tag_t *kids = nullptr;
    ASSERT_EQ(TREE_line_ask_child_lines(l2, &n, &kids), 0);
    ASSERT_EQ(n, 1);
    char *id = nullptr;
    ASSERT_EQ(TREE_line_ask_attribute_string(kids[0], attr("bl_abs_occ_id"), &id), 0);
    EXPECT_STREQ(id, ""); /* the id set in the sub-assembly's own context is not this context's */
    HEAP_free(id);
    ASSERT_EQ(ENT_set_value_tag(w, "absocc_ctxtline", top), 0);
    ASSERT_EQ(TREE_line_set_attribute_string(kids[0], attr("bl_abs_occ_id"), "IN-TOP"), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_line_ask_attribute_string(kids[0], attr("bl_abs_occ_id"), &id), 0);
    EXPECT_STREQ(id, "IN-TOP");
    HEAP_free(id);
    HEAP_free(kids);
    ASSERT_EQ(TREE_close_window(w), 0);
}

TEST_F(Structure, RevisionRulesAndLegacyEffectivityDates)
{
    tag_t rev = make_rev("R6");
    tag_t rule = NULLTAG, cfg = NULLTAG;
    ASSERT_EQ(SCOPE_find("Latest Working", &rule), 0);
    ASSERT_NE(rule, NULLTAG);
    char *how = nullptr;
    ASSERT_EQ(SCOPE_item_ask_configured(rule, item_of(rev), &cfg, &how), 0);
    EXPECT_EQ(cfg, rev);
    EXPECT_STREQ(how, "Working");
    HEAP_free(how);
    tag_t none = NULLTAG;
    EXPECT_EQ(SCOPE_find("No such rule", &none), 0);
    EXPECT_EQ(none, NULLTAG);
    tag_t eff = NULLTAG;
    ASSERT_EQ(SCOPE_effectivity_create("E-6", &eff), 0);
    ASSERT_EQ(ENT_save(eff), 0);
    ASSERT_EQ(ENT_refresh(eff, false), 0);
    date_t start = {}, end = {};
    start.year = 2026;
    start.month = 2;
    start.day = 1;
    ASSERT_EQ(SCOPE_effectivity_set_date_ranges(eff, 1, &start, &end), 0); /* on a saved one */
    reopen();
    int n = 0;
    date_t *dates = nullptr;
    ASSERT_EQ(ENT_ask_value_dates(eff, "date_ranges", &n, &dates), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(dates[0].day, 1);
    HEAP_free(dates);
    tag_t found = NULLTAG;
    ASSERT_EQ(SCOPE_effectivity_find("E-6", &found), 0);
    EXPECT_EQ(found, eff);
}

namespace
{

/* Puts child (an item or revision) under bvr through the view revision's lock and saves it;
   returns the creation's code and gives the new occurrence in *occ. */
int add_child(tag_t bvr, tag_t child, tag_t *occ = nullptr)
{
    EXPECT_EQ(ENT_refresh(bvr, true), 0);
    tag_t *made = nullptr;
    int rc = ASSY_create_occurrences(bvr, child, NULLTAG, 1, &made);
    if (rc == 0 && occ != nullptr) *occ = made[0];
    HEAP_free(made);
    EXPECT_EQ(ENT_save(bvr), 0);
    EXPECT_EQ(ENT_refresh(bvr, false), 0);
    FAULT_clear_errors();
    return rc;
}

} // namespace

TEST_F(Structure, TheCycleCheckFollowsDeepChainsSharedPartsEarlierRunsAndRemovals)
{
    /* a chain 300 levels deep, made from the bottom up: every new line's child holds the rest */
    const int depth = 300;
    std::vector<tag_t> revs, bvrs;
    for (int i = 0; i < depth; ++i) {
        revs.push_back(make_rev(("CH" + std::to_string(i)).c_str()));
        bvrs.push_back(make_bvr(revs.back()));
    }
    for (int i = depth - 2; i >= 0; --i) ASSERT_EQ(add_child(bvrs[i], item_of(revs[i + 1])), 0) << i;
    /* a part shared by many assemblies, one of them deep in the chain */
    tag_t part = make_rev("SHARED"), part_bvr = make_bvr(part);
    for (int i = 0; i < depth; i += 7) ASSERT_EQ(add_child(bvrs[i], item_of(part)), 0) << i;
    tag_t other = make_rev("OTHER");
    make_bvr(other);

    struct {
        tag_t bvr, child;
        int rc;
    } cases[] = {
        {bvrs[depth - 1], item_of(revs[0]), QV_STRUCTURE_CYCLE},   /* bottom over top */
        {bvrs[depth - 1], revs[150], QV_STRUCTURE_CYCLE},          /* through a revision, halfway */
        {bvrs[0], item_of(revs[depth - 1]), 0},                   /* a shortcut down is no cycle */
        {part_bvr, item_of(revs[0]), QV_STRUCTURE_CYCLE}, /* the chain holds the shared part */
        {part_bvr, item_of(other), 0},
        {bvrs[depth - 1], item_of(part), 0}, /* a second place for the shared part */
    };
    for (const auto &c : cases) EXPECT_EQ(add_child(c.bvr, c.child), c.rc) << st_uid_of(c.child);

    /* what an earlier run stored counts as much as what this one made */
    reopen();
    EXPECT_EQ(add_child(bvrs[depth - 1], item_of(revs[1])), QV_STRUCTURE_CYCLE);
    EXPECT_EQ(add_child(part_bvr, item_of(revs[0])), QV_STRUCTURE_CYCLE);

    /* a removed line no longer holds its child, and putting it back is checked again */
    tag_t a = make_rev("RA"), b = make_rev("RB"), c = make_rev("RC");
    tag_t bvr_a = make_bvr(a), bvr_b = make_bvr(b), bvr_c = make_bvr(c);
    tag_t b_to_c = NULLTAG;
    ASSERT_EQ(add_child(bvr_a, item_of(b)), 0);
    ASSERT_EQ(add_child(bvr_b, item_of(c), &b_to_c), 0);
    EXPECT_EQ(add_child(bvr_c, item_of(a)), QV_STRUCTURE_CYCLE); /* A > B > C */
    ASSERT_EQ(ENT_refresh(bvr_b, true), 0);
    ASSERT_EQ(ASSY_delete_occurrence(bvr_b, b_to_c), 0);
    /* the removal is pending, not saved: C may go under A, and the pending C > A keeps B > C out */
    ASSERT_EQ(ENT_refresh(bvr_c, true), 0);
    tag_t *made = nullptr;
    ASSERT_EQ(ASSY_create_occurrences(bvr_c, item_of(a), NULLTAG, 1, &made), 0);
    HEAP_free(made);
    EXPECT_EQ(ASSY_create_occurrences(bvr_b, item_of(c), NULLTAG, 1, &made), QV_STRUCTURE_CYCLE);
    EXPECT_EQ(made, nullptr);
    FAULT_clear_errors();
    ASSERT_EQ(ENT_save(bvr_b), 0);
    ASSERT_EQ(ENT_save(bvr_c), 0);
    ASSERT_EQ(ENT_refresh(bvr_b, false), 0);
    ASSERT_EQ(ENT_refresh(bvr_c, false), 0);
    reopen();
    EXPECT_EQ(add_child(bvr_b, item_of(c)), QV_STRUCTURE_CYCLE); /* stored C > A > B */
    EXPECT_EQ(occs(bvr_b).size(), 0u);
    EXPECT_EQ(occs(bvr_c).size(), 1u);
}

TEST_F(Structure, AViewRevisionKeepsNoChangeLogOnceNoWindowShowsIt)
{
    tag_t a = make_rev("LG1"), b = make_rev("LG2"), c = make_rev("LG3");
    tag_t bvr = make_bvr(a);
    /* edits while no window shows the view revision leave nothing to follow */
    ASSERT_EQ(add_child(bvr, item_of(b)), 0);
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    tag_t *made = nullptr;
    ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(c), NULLTAG, 1, &made), 0);
    HEAP_free(made);
    EXPECT_EQ(bom_log_size(bvr), 0u);
    /* a window that shows it follows its edits until it closes */
    tag_t top = NULLTAG;
    tag_t w = open_window(a, &top);
    int n = 0;
    tag_t *kids = nullptr;
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    EXPECT_EQ(n, 2);
    HEAP_free(kids);
    ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(b), NULLTAG, 1, &made), 0);
    HEAP_free(made);
    EXPECT_EQ(bom_log_size(bvr), 1u);
    ASSERT_EQ(ENT_save(bvr), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    EXPECT_EQ(bom_log_size(bvr), 0u);
    ASSERT_EQ(ENT_refresh(bvr, false), 0);
    EXPECT_EQ(occs(bvr).size(), 3u);
}

namespace
{

tag_t tag_of(tag_t obj, const char *property)
{
    tag_t v = NULLTAG;
    EXPECT_EQ(ENT_ask_value_tag(obj, property, &v), 0) << property;
    return v;
}

std::string name_of(tag_t obj)
{
    char *v = nullptr;
    EXPECT_EQ(ENT_ask_value_string(obj, "object_name", &v), 0);
    std::string out = v != nullptr ? v : "";
    HEAP_free(v);
    return out;
}

/* The one view revision of a revision and the effectivity of each of its occurrences. */
tag_t copied_bvr(tag_t rev, std::vector<tag_t> &effs)
{
    int n = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(PART_rev_list_bom_view_revs(rev, &n, &bvrs), 0);
    tag_t bvr = n == 1 ? bvrs[0] : NULLTAG;
    HEAP_free(bvrs);
    EXPECT_NE(bvr, NULLTAG);
    effs.clear();
    for (tag_t occ : occs(bvr)) {
        tag_t *list = nullptr;
        EXPECT_EQ(ASSY_occ_eff_ask_effs(bvr, occ, &n, &list), 0);
        EXPECT_EQ(n, 1);
        if (n == 1) effs.push_back(list[0]);
        HEAP_free(list);
    }
    return bvr;
}

/* The occurrences a window's top line lists, in order, and the listed line handles. */
std::vector<tag_t> listed_occs(tag_t top, std::vector<tag_t> *lines = nullptr)
{
    int n = 0;
    tag_t *kids = nullptr;
    EXPECT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    std::vector<tag_t> out;
    for (int i = 0; i < n; i++) {
        tag_t occ = NULLTAG;
        EXPECT_EQ(TREE_line_ask_attribute_tag(kids[i], attr("bl_occurrence"), &occ), 0);
        out.push_back(occ);
        if (lines != nullptr) lines->push_back(kids[i]);
    }
    HEAP_free(kids);
    return out;
}

} // namespace

TEST_F(Structure, CopiesOfAStructureHoldCopiesOfItsPartsInTheirOwnViews)
{
    tag_t base = make_rev("CP1"), b = make_rev("CP2"), c = make_rev("CP3");
    tag_t bvr = make_bvr(base), o1 = NULLTAG, o2 = NULLTAG, eff = NULLTAG;
    ASSERT_EQ(add_child(bvr, item_of(b), &o1), 0);
    ASSERT_EQ(add_child(bvr, item_of(c), &o2), 0);
    /* one effectivity that both occurrences hold */
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    ASSERT_EQ(ASSY_occ_eff_create(bvr, o1, &eff), 0);
    ASSERT_EQ(ASSY_occ_eff_set_id(bvr, o1, eff, "E-CP"), 0);
    ASSERT_EQ(ENT_save(eff), 0);
    ASSERT_EQ(ASSY_occ_eff_add_eff(bvr, o2, eff), 0);
    ASSERT_EQ(ENT_save(bvr), 0);
    ASSERT_EQ(ENT_refresh(bvr, false), 0);
    tag_t view = tag_of(bvr, "bom_view");

    struct {
        const char *operation, *item_id, *rev_id, *bvr_name;
        bool same_item;
    } cases[] = {{"SaveAs", "CP9", "A", "CP9/A-view", false}, {"Revise", "", "B", "CP1/B-view", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.operation);
        tag_t item = NULLTAG, rev = NULLTAG;
        int rc =
            k.same_item ? PART_copy_rev(base, k.rev_id, &rev) : PART_copy_item(base, k.item_id, k.rev_id, &item, &rev);
        ASSERT_EQ(rc, 0);
        int n = 0;
        tag_t *copies = nullptr;
        ASSERT_EQ(PART_perform_deepcopy(rev, k.operation, base, &n, &copies), 0);
        HEAP_free(copies);
        std::vector<tag_t> effs;
        tag_t copy = copied_bvr(rev, effs);
        EXPECT_EQ(name_of(copy), k.bvr_name);
        /* a new item gets a view of its own; a new revision stays with its item's view */
        tag_t copy_view = tag_of(copy, "bom_view");
        EXPECT_EQ(tag_of(copy_view, "item"), item_of(rev));
        EXPECT_EQ(copy_view == view, k.same_item);
        if (!k.same_item) {
            EXPECT_EQ(name_of(copy_view), "CP9-view");
        }
        /* the shared effectivity is copied once, and both copies hold that copy */
        ASSERT_EQ(effs.size(), 2u);
        EXPECT_NE(effs[0], eff);
        EXPECT_EQ(effs[0], effs[1]);
        char *id = nullptr;
        ASSERT_EQ(ASSY_occ_eff_ask_id(copy, occs(copy)[0], effs[0], &id), 0);
        EXPECT_STREQ(id, "E-CP");
        HEAP_free(id);
    }
    std::vector<tag_t> effs;
    copied_bvr(base, effs);
    EXPECT_EQ(effs, (std::vector<tag_t>{eff, eff}));
}

/* The predecessors of an occurrence as stored. */
std::vector<tag_t> preds_of(tag_t occ)
{
    int n = 0;
    tag_t *v = nullptr;
    EXPECT_EQ(ENT_ask_value_tags(occ, "predecessors", &n, &v), 0);
    std::vector<tag_t> out(v, v + n);
    HEAP_free(v);
    return out;
}

/* A copied structure's predecessors are the copies of the original's: a Save As and a Revise link
 * the copied lines to each other and not to the lines they were copied from. A predecessor outside
 * the view revision copied is no line of it and is left out. */
TEST_F(Structure, CopiedOccurrencesFollowTheCopiesOfTheirPredecessors)
{
    tag_t base = make_rev("PQ1"), other = make_rev("PQ2");
    tag_t bvr = make_bvr(base), obvr = make_bvr(other), o1 = NULLTAG, o2 = NULLTAG, o3 = NULLTAG, x = NULLTAG;
    ASSERT_EQ(add_child(bvr, item_of(make_rev("PQ3")), &o1), 0);
    ASSERT_EQ(add_child(bvr, item_of(make_rev("PQ4")), &o2), 0);
    ASSERT_EQ(add_child(bvr, item_of(make_rev("PQ5")), &o3), 0);
    ASSERT_EQ(add_child(obvr, item_of(make_rev("PQ6")), &x), 0);
    /* o3 comes after o1 and o2, o2 after o1; the lines are linked as the BOM upload links them */
    tag_t top = NULLTAG, w = open_window(base, &top);
    std::vector<tag_t> lines;
    ASSERT_EQ(listed_occs(top, &lines), (std::vector<tag_t>{o1, o2, o3}));
    ASSERT_EQ(TREE_line_add_predecessor(lines[2], lines[0]), 0);
    ASSERT_EQ(TREE_line_add_predecessor(lines[2], lines[1]), 0);
    ASSERT_EQ(TREE_line_add_predecessor(lines[1], lines[0]), 0);
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    /* and o1 names an occurrence of another structure, which no window shows */
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    ASSERT_EQ(bom_touch_occurrence(bvr, o1), 0);
    ASSERT_EQ(it_set_tags(o1, "predecessors", {x}), 0);
    ASSERT_EQ(ENT_save(bvr), 0);
    ASSERT_EQ(ENT_refresh(bvr, false), 0);
    ASSERT_EQ(preds_of(o1), std::vector<tag_t>{x});
    ASSERT_EQ(preds_of(o3), (std::vector<tag_t>{o1, o2}));

    struct {
        const char *operation, *item_id, *rev_id;
    } cases[] = {{"SaveAs", "PQ9", "A"}, {"Revise", "", "B"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.operation);
        tag_t item = NULLTAG, rev = NULLTAG;
        int rc = *k.item_id == '\0' ? PART_copy_rev(base, k.rev_id, &rev)
                                     : PART_copy_item(base, k.item_id, k.rev_id, &item, &rev);
        ASSERT_EQ(rc, 0);
        int n = 0;
        tag_t *copies = nullptr;
        ASSERT_EQ(PART_perform_deepcopy(rev, k.operation, base, &n, &copies), 0);
        HEAP_free(copies);
        ASSERT_EQ(PART_rev_list_bom_view_revs(rev, &n, &copies), 0);
        ASSERT_EQ(n, 1);
        std::vector<tag_t> c = occs(copies[0]);
        HEAP_free(copies);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(preds_of(c[0]), std::vector<tag_t>{});
        EXPECT_EQ(preds_of(c[1]), std::vector<tag_t>{c[0]});
        EXPECT_EQ(preds_of(c[2]), (std::vector<tag_t>{c[0], c[1]}));
        /* the copied window shows the copied links */
        tag_t ctop = NULLTAG, cw = open_window(rev, &ctop);
        std::vector<tag_t> clines;
        ASSERT_EQ(listed_occs(ctop, &clines), c);
        tag_t *pl = nullptr;
        ASSERT_EQ(TREE_line_list_predecessors(clines[2], &n, &pl), 0);
        EXPECT_EQ(std::vector<tag_t>(pl, pl + n), (std::vector<tag_t>{clines[0], clines[1]}));
        HEAP_free(pl);
        ASSERT_EQ(TREE_close_window(cw), 0);
    }
    /* the original keeps its own */
    EXPECT_EQ(preds_of(o1), std::vector<tag_t>{x});
    EXPECT_EQ(preds_of(o3), (std::vector<tag_t>{o1, o2}));
}

/* The child lines of a listing are lines of their window whether or not they were used before a
 * cut, an edit through the view revision or the window's close; a window opened again on the same
 * view revision lists what was saved since, and not what a markpoint rolled back. */
TEST_F(Structure, ListedLinesFollowTheirWindowAndReopenedWindowsTheSavedStructure)
{
    tag_t a = make_rev("A9"), b = make_rev("B9"), c = make_rev("C9"), d = make_rev("D9"), e = make_rev("E9");
    tag_t bvr = make_bvr(a);
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    std::vector<tag_t> made;
    for (tag_t r : {b, c, d}) {
        tag_t *m = nullptr;
        ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(r), NULLTAG, 1, &m), 0);
        made.push_back(m[0]);
        HEAP_free(m);
    }
    ASSERT_EQ(ENT_save(bvr), 0);

    tag_t top = NULLTAG;
    tag_t w = open_window(a, &top);
    int n = 0;
    tag_t *kids = nullptr;
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    ASSERT_EQ(n, 3);
    std::vector<tag_t> first(kids, kids + n);
    HEAP_free(kids);
    /* the middle line, never read, is cut; the others keep their handles */
    ASSERT_EQ(TREE_line_cut(first[1]), 0);
    std::vector<tag_t> lines;
    EXPECT_EQ(listed_occs(top, &lines), (std::vector<tag_t>{made[0], made[2]}));
    EXPECT_EQ(lines, (std::vector<tag_t>{first[0], first[2]}));
    tag_t gone = NULLTAG;
    EXPECT_NE(TREE_line_ask_attribute_tag(first[1], attr("bl_occurrence"), &gone), 0);
    /* an occurrence deleted through the view revision leaves the window's listing */
    ASSERT_EQ(ASSY_delete_occurrence(bvr, made[2]), 0);
    ASSERT_EQ(TREE_update_pse(bvr), 0);
    EXPECT_EQ(listed_occs(top), (std::vector<tag_t>{made[0]}));
    ASSERT_EQ(TREE_save_window(w), 0);
    ASSERT_EQ(ENT_save(bvr), 0);
    ASSERT_EQ(TREE_close_window(w), 0);
    tag_t any = NULLTAG;
    EXPECT_NE(TREE_line_ask_attribute_tag(first[0], attr("bl_occurrence"), &any), 0);

    /* opened again: what was saved, with handles of its own */
    w = open_window(a, &top);
    lines.clear();
    EXPECT_EQ(listed_occs(top, &lines), (std::vector<tag_t>{made[0]}));
    EXPECT_NE(lines[0], first[0]);
    ASSERT_EQ(TREE_close_window(w), 0);

    /* an occurrence saved and rolled back with a markpoint is not listed; one saved is, last */
    tag_t mark = NULLTAG;
    ASSERT_EQ(RUX_place_markpoint(&mark), 0);
    tag_t *m = nullptr;
    ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(e), NULLTAG, 1, &m), 0);
    HEAP_free(m);
    ASSERT_EQ(ENT_save(bvr), 0);
    w = open_window(a, &top);
    ASSERT_EQ(TREE_line_ask_child_lines(top, &n, &kids), 0);
    ASSERT_EQ(n, 2);
    const tag_t unread = kids[1];
    HEAP_free(kids);
    ASSERT_EQ(TREE_close_window(w), 0);
    /* a listed line never used goes with its window too */
    EXPECT_NE(TREE_line_ask_attribute_tag(unread, attr("bl_occurrence"), &any), 0);
    logical changed = false;
    ASSERT_EQ(RUX_roll_to_markpoint(mark, &changed), 0);
    w = open_window(a, &top);
    EXPECT_EQ(listed_occs(top), (std::vector<tag_t>{made[0]}));
    ASSERT_EQ(TREE_close_window(w), 0);
    ASSERT_EQ(ENT_refresh(bvr, true), 0);
    ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(c), NULLTAG, 1, &m), 0);
    const tag_t again = m[0];
    HEAP_free(m);
    ASSERT_EQ(ENT_save(bvr), 0);
    w = open_window(a, &top);
    EXPECT_EQ(listed_occs(top), (std::vector<tag_t>{made[0], again}));
    ASSERT_EQ(TREE_close_window(w), 0);
    ASSERT_EQ(ENT_refresh(bvr, false), 0);
    FAULT_clear_errors();
}

/* When the pending edits of a view revision are dropped, a window that shows it lists its child
 * lines in the order a window opened afresh lists them: an occurrence whose deletion is dropped
 * comes back at its own place, not behind the others, whether the window saw the deletion or not,
 * and whether it was deleted through the view revision or by cutting its line. */
TEST_F(Structure, ADroppedDeletionPutsTheLineBackWhereAFreshWindowListsIt)
{
    struct drop_case {
        const char *name;
        std::vector<int> deleted; /* places of the stored occurrences deleted */
        bool cut;                 /* deleted by cutting the line, else through the view revision */
        bool seen;                /* the window followed the deletion before the drop */
        bool added;               /* a new occurrence was made before the drop */
    };
    const drop_case cases[] = {
        {"first", {0}, false, false, false},
        {"first, seen", {0}, false, true, false},
        {"middle and first, seen, with a new one", {2, 0}, false, true, true},
        {"first, cut", {0}, true, false, false},
        {"last but one, with a new one", {2}, false, false, true},
    };
    int k = 0;
    for (const drop_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = "DP" + std::to_string(++k);
        tag_t a = make_rev(p.c_str());
        tag_t bvr = make_bvr(a);
        const tag_t x = make_rev((p + "X").c_str()), y = make_rev((p + "Y").c_str());
        const tag_t wr = make_rev((p + "W").c_str()), n = make_rev((p + "N").c_str());
        std::vector<tag_t> stored;
        for (tag_t child : {x, x, y, wr}) {
            tag_t occ = NULLTAG;
            ASSERT_EQ(add_child(bvr, item_of(child), &occ), 0);
            stored.push_back(occ);
        }
        tag_t top = NULLTAG;
        tag_t w = open_window(a, &top);
        std::vector<tag_t> lines;
        ASSERT_EQ(listed_occs(top, &lines), stored);
        ASSERT_EQ(ENT_refresh(bvr, true), 0);
        for (int i : c.deleted) {
            if (c.cut) {
                ASSERT_EQ(TREE_line_cut(lines[(size_t)i]), 0);
            } else {
                ASSERT_EQ(ASSY_delete_occurrence(bvr, stored[(size_t)i]), 0);
            }
        }
        if (c.added) {
            tag_t *made = nullptr;
            ASSERT_EQ(ASSY_create_occurrences(bvr, item_of(n), NULLTAG, 1, &made), 0);
            HEAP_free(made);
        }
        if (c.seen) {
            ASSERT_EQ(TREE_update_pse(bvr), 0);
        }
        ASSERT_EQ(ENT_refresh(bvr, false), 0); /* the pending edits go */
        ASSERT_EQ(TREE_update_pse(bvr), 0);
        EXPECT_EQ(listed_occs(top), stored);
        tag_t fresh_top = NULLTAG;
        tag_t fresh = open_window(a, &fresh_top);
        EXPECT_EQ(listed_occs(fresh_top), listed_occs(top));
        ASSERT_EQ(TREE_close_window(fresh), 0);
        ASSERT_EQ(TREE_close_window(w), 0);
    }
    FAULT_clear_errors();
}

/* A window's child lines follow every kind of edit the way a plain listing of the view revision
 * lists them: seeded random sequences of lines added and cut through the window, occurrences added
 * and deleted through the view revision (followed with TREE_update_pse), lines read (made lines of
 * their own), windows saved and kept open or opened again. After each step the window lists the occurrences
 * the view revision lists, in its order, every line that stays keeps its handle, a new one gets a
 * handle never seen, a cut line's handle is gone, and each line shows its occurrence and item
 * whether it was read before or not. */
TEST_F(Structure, ChildLinesFollowRandomEditsAsAPlainListing)
{
    for (unsigned seed : {11u, 29u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const std::string p = "RL" + std::to_string(seed);
        const tag_t a = make_rev(p.c_str());
        const tag_t bvr = make_bvr(a);
        std::vector<tag_t> pool;
        for (int i = 0; i < 4; i++) pool.push_back(item_of(make_rev((p + "C" + std::to_string(i)).c_str())));
        std::map<tag_t, tag_t> item_of_occ;
        for (int i = 0; i < 12; i++) {
            tag_t occ = NULLTAG;
            ASSERT_EQ(add_child(bvr, pool[(size_t)i % pool.size()], &occ), 0);
            item_of_occ[occ] = pool[(size_t)i % pool.size()];
        }
        ASSERT_EQ(ENT_refresh(bvr, true), 0);
        tag_t top = NULLTAG;
        tag_t w = open_window(a, &top);
        std::vector<tag_t> lines, gone;
        std::set<tag_t> seen;
        std::map<tag_t, tag_t> line_of_occ; /* the handle each listed occurrence had last */
        for (int step = 0; step < 160; step++) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int op = (int)(rng() % 7);
            const tag_t item = pool[rng() % pool.size()];
            if (op == 0) {
                tag_t l = NULLTAG, occ = NULLTAG;
                ASSERT_EQ(TREE_line_add(top, item, NULLTAG, NULLTAG, &l), 0);
                ASSERT_EQ(TREE_line_ask_attribute_tag(l, attr("bl_occurrence"), &occ), 0);
                item_of_occ[occ] = item;
                line_of_occ[occ] = l;
            } else if (op == 1 && !lines.empty()) {
                const tag_t l = lines[rng() % lines.size()];
                ASSERT_EQ(TREE_line_cut(l), 0);
                gone.push_back(l);
            } else if (op == 2) {
                tag_t *m = nullptr;
                ASSERT_EQ(ASSY_create_occurrences(bvr, item, NULLTAG, 1, &m), 0);
                item_of_occ[m[0]] = item;
                HEAP_free(m);
                ASSERT_EQ(TREE_update_pse(bvr), 0);
            } else if (op == 3 && !lines.empty()) {
                const size_t k = rng() % lines.size();
                tag_t occ = NULLTAG;
                ASSERT_EQ(TREE_line_ask_attribute_tag(lines[k], attr("bl_occurrence"), &occ), 0);
                ASSERT_EQ(ASSY_delete_occurrence(bvr, occ), 0);
                ASSERT_EQ(TREE_update_pse(bvr), 0);
                gone.push_back(lines[k]);
            } else if (op == 4 && !lines.empty()) {
                /* read: the line becomes one of its own */
                tag_t shown = NULLTAG;
                ASSERT_EQ(TREE_line_ask_attribute_tag(lines[rng() % lines.size()], attr("bl_item"), &shown), 0);
            } else if (op == 5) {
                /* saved, and half the time opened again: a window kept open goes on listing what
                   it listed, one opened again lists the saved structure with handles of its own */
                ASSERT_EQ(TREE_save_window(w), 0);
                ASSERT_EQ(ENT_save(bvr), 0);
                if (rng() % 2 == 0) {
                    ASSERT_EQ(TREE_close_window(w), 0);
                    gone.insert(gone.end(), lines.begin(), lines.end());
                    line_of_occ.clear();
                    w = open_window(a, &top);
                }
            }
            lines.clear();
            const std::vector<tag_t> shown = listed_occs(top, &lines);
            EXPECT_EQ(shown, occs(bvr));
            for (size_t i = 0; i < lines.size(); i++) {
                const tag_t occ = shown[i];
                auto had = line_of_occ.find(occ);
                if (had != line_of_occ.end()) {
                    EXPECT_EQ(lines[i], had->second);
                } else {
                    EXPECT_TRUE(seen.insert(lines[i]).second);
                    line_of_occ[occ] = lines[i];
                }
                seen.insert(lines[i]);
                tag_t item_shown = NULLTAG;
                if (rng() % 3 == 0) {
                    EXPECT_EQ(TREE_line_ask_attribute_tag(lines[i], attr("bl_item"), &item_shown), 0);
                    EXPECT_EQ(item_shown, item_of_occ[occ]);
                }
            }
            for (tag_t l : gone) {
                tag_t any = NULLTAG;
                EXPECT_NE(TREE_line_ask_attribute_tag(l, attr("bl_occurrence"), &any), 0);
            }
            FAULT_clear_errors();
        }
        ASSERT_EQ(TREE_close_window(w), 0);
        ASSERT_EQ(ENT_refresh(bvr, false), 0);
    }
    FAULT_clear_errors();
}
