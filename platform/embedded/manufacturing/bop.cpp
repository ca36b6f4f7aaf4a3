/* Bills of process: BOP windows (BOM windows opened on a process revision), consumed occurrences
 * made under a line of such a window from a line of another window (TREE_line_assign_child_line),
 * appearance path nodes of product and plant lines, and the link of a consumed line to its node
 * (PRC_line_link_to_appearance). Consumptions stay pending in the BOP window until it is saved. */
#include <hdk/assy.h>
#include <hdk/pln.h>
#include <hdk/prc.h>
#include <hdk/tree.h>

#include <unordered_set>
#include <vector>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

namespace
{

// Tells BOP windows from other open windows by membership in this set, which PLN_create_bop_window
// fills and PLN_close_bop_window empties. Assigning a child line or linking an appearance first
// checks that the line's window is in it. Node lookup takes a line of any open window, turns it
// into an occurrence path and reuses the node with that path or stores a new one. The node's tag
// can then be passed to PRC_line_link_to_appearance, which writes it into the consumed line's
// appearance attribute.
std::unordered_set<tag_t> g_bop_windows;

// The line test comes first, so the window is asked for only when the tag is a line of an open
// window.
bool is_bop_line(tag_t line)
{
    return tree_is_line(line) && g_bop_windows.count(tree_line_window(line)) != 0;
}

int line_tag(tag_t line, const char *attribute, tag_t *value)
{
    *value = NULLTAG;
    int id = 0;
    int rc = TREE_line_look_up_attribute(attribute, &id);
    if (rc == 0) rc = TREE_line_ask_attribute_tag(line, id, value);
    return rc;
}

int set_line_tag(tag_t line, const char *attribute, tag_t value)
{
    int id = 0;
    int rc = TREE_line_look_up_attribute(attribute, &id);
    if (rc == 0) rc = TREE_line_set_attribute_tag(line, id, value);
    return rc;
}

/* The occurrence path of a line: its top line's item, then the occurrences from the top down. */
int occurrence_path(tag_t line, std::vector<tag_t> &path)
{
    path.clear();
    std::vector<tag_t> occs;
    tag_t cur = line, top = line;
    // Climbs by bl_parent until a line has no parent. The depth limit ends the walk even if the
    // parents formed a loop.
    for (int depth = 0; cur != NULLTAG && depth < 10000; ++depth) {
        tag_t occ = NULLTAG, parent = NULLTAG;
        int rc = line_tag(cur, "bl_occurrence", &occ);
        if (rc == 0) rc = line_tag(cur, "bl_parent", &parent);
        if (rc != 0) return rc;
        if (occ != NULLTAG) occs.push_back(occ);
        // Trails cur by one step, so that when cur runs off the top this still holds the last real
        // line.
        top = cur;
        cur = parent;
    }
    tag_t top_item = NULLTAG;
    if (int rc = line_tag(top, "bl_item", &top_item)) return rc;
    path.push_back(top_item);
    // The walk gathered occurrences from the bottom up, so they are appended in reverse. For a
    // line with occurrence o2 under one with o1, below a top line of item I, occs is {o2, o1} and
    // the path becomes {I, o1, o2}.
    path.insert(path.end(), occs.rbegin(), occs.rend());
    return 0;
}

} // namespace

int PLN_create_bop_window(tag_t *window)
{
    *window = NULLTAG;
    QV_INJECT("PLN_create_bop_window");
    tag_t w = NULLTAG;
    int rc = TREE_create_window(&w);
    if (rc == 0) {
        g_bop_windows.insert(w);
        *window = w;
    }
    return rc;
}

int PLN_close_bop_window(tag_t window)
{
    QV_INJECT("PLN_close_bop_window");
    // The erase is both the check and the removal: a second close of the same handle gets the
    // error, and the lines stop counting as BOP lines before the tree window is closed.
    if (g_bop_windows.erase(window) == 0)
        return qv_push_error(HDK_no_such_handle, "PLN_close_bop_window: no such BOP window");
    return TREE_close_window(window);
}

int PLN_get_meapprpathnode_from_bomline(tag_t line, tag_t *node)
{
    *node = NULLTAG;
    QV_INJECT("PLN_get_meapprpathnode_from_bomline");
    if (!tree_is_line(line))
        return qv_push_error(HDK_invalid_tag, "PLN_get_meapprpathnode_from_bomline: not a BOM line of an open window");
    std::vector<tag_t> path;
    int rc = occurrence_path(line, path);
    if (rc != 0) return rc;
    // A top line has no occurrence, so its path holds the item alone.
    if (path.size() < 2)
        return qv_push_error(HDK_not_allowed, "PLN_get_meapprpathnode_from_bomline: a top line has no appearance");
    std::vector<tag_t> nodes;
    // Looking up by the last occurrence only narrows the candidates. The same occurrence can be
    // reached through different parents, so the whole path must match, in order, before a node is
    // reused.
    it_find_ref("MEAppearancePathNode", "path", path.back(), nodes);
    for (tag_t n : nodes) {
        std::vector<tag_t> p;
        it_get_tags(n, "path", p);
        if (p == path) {
            *node = n;
            return 0;
        }
    }
    tag_t n = NULLTAG;
    rc = st_create(it_cls("MEAppearancePathNode"), &n);
    if (rc == 0) rc = it_set_tags(n, "path", path);
    if (rc == 0) rc = it_store_new({n});
    if (rc != 0) {
        // Drops the half-made node from the session when filling or storing it failed; the
        // caller's node stays NULLTAG.
        if (n != NULLTAG) st_unload(n);
        return rc;
    }
    st_unlock(n);
    *node = n;
    return 0;
}

int TREE_line_assign_child_line(tag_t process_line, tag_t target_line, const char *occurrence_type, tag_t *new_line)
{
    *new_line = NULLTAG;
    QV_INJECT("TREE_line_assign_child_line");
    if (!is_bop_line(process_line))
        return qv_push_error(HDK_invalid_tag, "TREE_line_assign_child_line: not a line of an open BOP window");
    if (!tree_is_line(target_line) || tree_line_window(target_line) == tree_line_window(process_line))
        return qv_push_error(HDK_invalid_tag, "TREE_line_assign_child_line: not a line of another open window");
    tag_t type = NULLTAG;
    // Resolved before the line is added, so an unknown occurrence type leaves the BOP window as it
    // was.
    int rc = ASSY_find_occurrence_type(occurrence_type, &type);
    if (rc != 0) return rc;
    tag_t target = tree_line_object(target_line);
    if (target == NULLTAG)
        return qv_push_error(HDK_invalid_tag, "TREE_line_assign_child_line: the target line shows no object");
    tag_t line = NULLTAG;
    rc = TREE_line_add(process_line, NULLTAG, target, NULLTAG, &line);
    if (rc == 0) rc = set_line_tag(line, "occ_type", type);
    if (rc != 0) {
        // Takes the new line out again if its type could not be set, so no consumption stays in
        // the window without the type asked for.
        if (line != NULLTAG) TREE_line_cut(line);
        return rc;
    }
    *new_line = line;
    return 0;
}

int PRC_line_link_to_appearance(tag_t bop_line, tag_t appearance_node, logical link)
{
    QV_INJECT("PRC_line_link_to_appearance");
    if (!is_bop_line(bop_line))
        return qv_push_error(HDK_invalid_tag, "PRC_line_link_to_appearance: not a line of an open BOP window");
    // The node is checked only when it will be written. Unlinking ignores the node passed in, and
    // linking with NULLTAG clears the attribute just as unlinking does.
    if (link && appearance_node != NULLTAG)
        if (int rc = it_check(appearance_node, "MEAppearancePathNode", "PRC_line_link_to_appearance")) return rc;
    return set_line_tag(bop_line, "appearance", link ? appearance_node : NULLTAG);
}
