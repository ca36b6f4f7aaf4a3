/* PLN_: attachment windows over BOM windows, through which objects are related to the object of a
 * BOM line (the rest of PLN_ comes with the manufacturing layer). */
#include <hdk/lnk.h>
#include <hdk/pln.h>

#include <cstring>
#include <unordered_map>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

namespace
{
/* attachment window -> BOM window; root line -> the BOM line it stands on */
std::unordered_map<tag_t, tag_t> g_attach_windows;
// Holds only the line's tag, so PLN_line_add tests again that the line is still open before using
// it.
std::unordered_map<tag_t, tag_t> g_roots;
} // namespace

// The first argument is ignored. An attachment window is no more than a fresh handle mapped to its
// BOM window.
int PLN_create_attachment_window(tag_t, tag_t bom_window, tag_t *attachment_window)
{
    *attachment_window = NULLTAG;
    QV_INJECT("PLN_create_attachment_window");
    if (!tree_is_window(bom_window))
        return qv_push_error(HDK_no_such_handle, "PLN_create_attachment_window: no such BOM window");
    tag_t h = st_new_handle();
    g_attach_windows[h] = bom_window;
    *attachment_window = h;
    return 0;
}

int PLN_window_create_root_line(tag_t attachment_window, tag_t parent_line, tag_t *root)
{
    *root = NULLTAG;
    QV_INJECT("PLN_window_create_root_line");
    auto it = g_attach_windows.find(attachment_window);
    if (it == g_attach_windows.end())
        return qv_push_error(HDK_no_such_handle, "PLN_window_create_root_line: no such attachment window");
    // The line must belong to the very BOM window the attachment window was made over; a line of
    // another open window is refused.
    if (!tree_is_line(parent_line) || tree_line_window(parent_line) != it->second)
        return qv_push_error(HDK_invalid_tag, "PLN_window_create_root_line: not a line of the window's BOM window");
    tag_t h = st_new_handle();
    g_roots[h] = parent_line;
    *root = h;
    return 0;
}

int PLN_line_add(tag_t root_line, tag_t object, const char *relation_type, tag_t *relation)
{
    *relation = NULLTAG;
    QV_INJECT("PLN_line_add");
    auto it = g_roots.find(root_line);
    // The BOM line may have gone since the root was made, so a known root handle alone is not
    // enough.
    if (it == g_roots.end() || !tree_is_line(it->second))
        return qv_push_error(HDK_invalid_tag, "PLN_line_add: not a root line of an open attachment window");
    // The relation starts from the object the line shows, not from the line or its occurrence.
    tag_t primary = tree_line_object(it->second);
    if (primary == NULLTAG) return qv_push_error(HDK_invalid_tag, "PLN_line_add: the line has no object");
    if (int rc = it_check(object, nullptr, "PLN_line_add")) return rc;
    tag_t type = lnk_type_by_name(relation_type);
    if (type == NULLTAG)
        return qv_push_error(HDK_no_such_type, "No relation type named \"%s\"", relation_type ? relation_type : "");
    tag_t rel = NULLTAG;
    // An existing relation of this type between the two objects is returned as it is, so repeating
    // the call makes no duplicate.
    if (LNK_find_relation(primary, object, type, &rel) == 0 && rel != NULLTAG) {
        *relation = rel;
        return 0;
    }
    bool took = false;
    int rc = it_link_begin(primary, &took);
    if (rc == 0) rc = lnk_make_relation(primary, object, type, NULLTAG, &rel, true);
    // Called on failure too, so that an edit once begun is ended. The relation is handed out only
    // if this succeeds as well.
    rc = it_link_end(primary, took, rc);
    if (rc == 0) *relation = rel;
    return rc;
}
