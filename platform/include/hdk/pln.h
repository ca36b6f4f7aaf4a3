/* Manufacturing: processes, operations, work areas, activities, attachment and BOP windows. */
#ifndef HDK_PLN_H
#define HDK_PLN_H

#include <hdk/base.h>

/* Creates manufacturing items, revisions and activities, and the windows used to work on them.
   Processes, operations and work areas share one parameter list. Attachments are made in a chain:
   PLN_create_attachment_window gives a window, PLN_window_create_root_line a root line in it, and
   PLN_line_add adds an object to that line under a relation type. */
int PLN_create_process(const char *item_id, const char *rev_id, const char *type_name, const char *name,
                       const char *description, tag_t *item);
int PLN_create_operation(const char *item_id, const char *rev_id, const char *type_name, const char *name,
                         const char *description, tag_t *item);
int PLN_create_workarea(const char *item_id, const char *rev_id, const char *type_name, const char *name,
                        const char *description, tag_t *item);
/* Names the item by its id text, not by the tag that PLN_create_process gave. */
int PLN_create_processrevision(const char *item_id, const char *rev_id, tag_t *revision);
int PLN_create_operationrevision(const char *item_id, const char *rev_id, tag_t *revision);
int PLN_create_workarearevision(const char *item_id, const char *rev_id, tag_t *revision);
int PLN_create_activity(const char *name, const char *type_name, const char *description, double time, tag_t *activity);
int PLN_activity_list_activity_children(tag_t root_activity, int *count, tag_t **activities);
int PLN_activity_list_all_children(tag_t activity, int *count, tag_t **objects);
int PLN_activity_list_predecessors(tag_t successor, int *count, tag_t **predecessors);
/* The successor comes first: to make B follow A, pass B and then A. Both are tag_t, so a swap
   compiles and reverses the sequence. */
int PLN_activity_add_predecessor(tag_t successor, tag_t predecessor);
int PLN_activity_remove_predecessor(tag_t successor, tag_t predecessor);
int PLN_create_attachment_window(tag_t rule, tag_t bom_window, tag_t *attachment_window);
int PLN_window_create_root_line(tag_t attachment_window, tag_t parent_line, tag_t *root_line);
int PLN_line_add(tag_t root_line, tag_t object, const char *relation_type, tag_t *relation);
int PLN_create_bop_window(tag_t *window);
/* Takes the window by value, so the caller's variable still holds the closed window's tag
   afterwards. */
int PLN_close_bop_window(tag_t window);
int PLN_get_meapprpathnode_from_bomline(tag_t line, tag_t *node);

#endif
