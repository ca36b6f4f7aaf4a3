/* Shared state of the structure layer (ASSY_, TREE_, SCOPE_, PLN_ attachment windows) and the
 * hooks the generic object calls use for it. Nothing here touches SQLite.
 *
 * Occurrence edits of one BOM view revision (made through ASSY_ calls or through the lines of a
 * BOM window) are kept in one pending state per view revision: the occurrences created, changed
 * or deleted since its last save. ENT_save of a locked view revision and TREE_save_window of a
 * window that edited it both store exactly that state, so saving one never undoes the other. */
#ifndef QV_STRUCTURE_H
#define QV_STRUCTURE_H

#include <memory>
#include <string>
#include <vector>

#include <hdk/base.h>

/* The structure would contain itself: an assembly under itself, or a folder filed into itself,
 * directly or deeper. */
#define QV_STRUCTURE_CYCLE 920017

/* ---- pending occurrence edits (bom_state.cpp) ---- */
/* A new occurrence of bvr with its child (item or revision) and child view, pending. */
int bom_new_occurrence(tag_t bvr, tag_t child, tag_t child_view, tag_t *occ);
/* Makes occ of bvr writable for an edit and records it as pending (locks it when needed). */
int bom_touch_occurrence(tag_t bvr, tag_t occ);
/* Records the deletion of occ (pending until the save). */
int bom_delete_occurrence(tag_t bvr, tag_t occ);
/* True when occ is pending deletion. */
bool bom_is_deleted(tag_t occ);
/* The occurrences of bvr in creation order: stored ones plus pending new, minus pending deleted. */
void bom_list_occurrences(tag_t bvr, std::vector<tag_t> &occs);
/* The same list for a window's line: the stored part is read again only when rows may have come
   or gone since it was last read (st_rows_epoch). */
void bom_window_occurrences(tag_t bvr, std::vector<tag_t> &occs);
/* The same list, shared with the stored one while no pending edit changes it (read only: a window
   re-opened on an unchanged view revision lists it without a copy). */
std::shared_ptr<const std::vector<tag_t>> bom_window_listing(tag_t bvr);
/* Stores the pending edits of bvr (one st_save); 0 or the code. */
int bom_flush(tag_t bvr);
/* Drops the pending edits of bvr (lock released, changes lost). */
void bom_drop(tag_t bvr);
/* No line of an open window shows the children of bvr any more (its change log may go). */
void bom_unfollowed(tag_t bvr);
/* True when the BVR has pending edits. */
bool bom_has_pending(tag_t bvr);
/* Changes made through ASSY_ since a window line last looked: a running log per BVR. */
struct bom_change {
    int op; /* 1 added, 2 deleted */
    tag_t occ;
};
size_t bom_log_size(tag_t bvr);
void bom_log_since(tag_t bvr, size_t from, std::vector<bom_change> &out);
/* Logs an ASSY_ change for open windows (TREE_update_pse applies it). */
void bom_log(tag_t bvr, int op, tag_t occ);
/* Find numbers: the highest numeric find number of bvr (0 when none) and its upkeep. */
int bom_max_seq_no(tag_t bvr);
void bom_note_seq_no(tag_t bvr, const char *old_seq_no, const char *seq_no);
/* The item behind an item or revision (NULLTAG for anything else). */
tag_t bom_item_of(tag_t item_or_rev);
/* 0, or QV_STRUCTURE_CYCLE (pushed) when putting child under bvr makes a cycle. */
int bom_check_cycle(tag_t bvr, tag_t child);
/* The BVR of rev whose view has the given view type, NULLTAG when none. */
tag_t bom_bvr_of_type(tag_t rev, tag_t view_type);
/* Forgets the structure session state (logout). */
void bom_session_reset(void);

/* ---- names (assy.cpp) ---- */
/* The name of an item's BOM view of a view type: "<item id>-<view type>", cut to the 128
   characters of an object name. */
std::string assy_view_name(tag_t item, tag_t view_type);
/* The name of a revision's BOM view revision of a view: "<item id>/<rev id>-<view type>", cut
   likewise. */
std::string assy_bvr_name(tag_t revision, tag_t view);

/* ---- windows and lines (tree.cpp) ---- */
bool tree_is_window(tag_t handle);
bool tree_is_line(tag_t handle);
/* True while a line of an open window shows the children of bvr. */
bool tree_bvr_in_window(tag_t bvr);
/* ENT_ value calls on windows and lines. */
int tree_ent_set_logical(tag_t handle, const char *property, bool value);
int tree_ent_set_tag(tag_t handle, const char *property, tag_t value);
int tree_ent_ask_tag(tag_t handle, const char *property, tag_t *value);
/* The window and the configured revision of a line, for attachment windows. */
tag_t tree_line_window(tag_t line);
tag_t tree_line_object(tag_t line);
void tree_session_reset(void);
/* What a line shows: its window, parent line (NULLTAG for the top line), own occurrence, and
   configured item and revision. 0, or 920002 for a handle that is no line. */
struct tree_line_data {
    tag_t window = NULLTAG, parent = NULLTAG, occ = NULLTAG, item = NULLTAG, rev = NULLTAG;
};
int tree_line_info(tag_t line, tree_line_data *out);
/* Sets a text attribute of a line's occurrence as a pending window edit (stored by the window's
   save, dropped when it closes unsaved). */
int tree_line_set_occ_text(tag_t line, const char *attr, const char *value);
/* The items a window shows: its top line's item first, then every item of its structure once. */
void tree_window_items(tag_t window, std::vector<tag_t> &items);

/* ---- variants (variants.cpp) ---- */
/* A window closed: its variant rule and option values go with it. */
void var_window_closed(tag_t window);
void var_session_reset(void);
/* Before a VariantOption is deleted: takes its own expressions (its defaults and set-ifs, and
   expressions nothing holds) and its option revisions with it; 515110 (pushed, nothing changed)
   while a held expression or a stored variant rule still names it. */
int var_prepare_option_delete(tag_t option);
/* Deletes an expression block and every expression of it that nothing else holds. */
int var_delete_block(tag_t block);
/* Deletes an expression (taken out of the blocks that hold it) and its condition when nothing
   else holds that. */
int var_delete_expression(tag_t expression);

/* ---- revision rules (scope.cpp) ---- */
/* The revision of item that rule configures (NULLTAG rule: "Latest Working"). */
tag_t scope_configured(tag_t rule, tag_t item, const char **how);

#endif
