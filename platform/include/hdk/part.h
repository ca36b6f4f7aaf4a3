/* Items and revisions. */
#ifndef HDK_PART_H
#define HDK_PART_H

#include <hdk/base.h>

/* One attachment of an item or revision. */
typedef struct PART_attachment_s {
    tag_t object;
    int attach_type; /* PART_item_master_atth (master form) or PART_other_atth */
    tag_t relation_type;
} PART_attachment_t;

int PART_ask_id2(tag_t item, char **item_id);
int PART_ask_rev_id2(tag_t revision, char **rev_id);
/* Leads from a revision back to its item, which item-level calls such as PART_ask_type and
   PART_list_all_revs take. */
int PART_ask_item_of_rev(tag_t revision, tag_t *item);
int PART_ask_type(tag_t item, char **type_name);
int PART_ask_latest_rev(tag_t item, tag_t *revision);
int PART_find_item(const char *item_id, tag_t *item);
int PART_find_revision(tag_t item, const char *rev_id, tag_t *revision);
/* names and values are parallel arrays of count entries: with count 2, names[1] is the attribute
   whose value is in values[1]. */
int PART_find_items_by_key_attributes(int count, const char *const *names, const char *const *values, int *n_items,
                                      tag_t **items);
int PART_find_items_by_string(const char *key_text, int *n_items, tag_t **items);
/* Works from the name of an item type, not from an item; for an existing item PART_ask_type
   supplies that name. */
int PART_ask_master_form_type(const char *item_type, char **form_type);
int PART_ask_rev_master_form_type(const char *item_type, char **form_type);
/* attach_type selects the entries. PART_list_all_attachments has no such filter, so there the
   attach_type field of each entry tells them apart. */
int PART_list_attachs_of_type(tag_t object, int attach_type, int *count, PART_attachment_t **entries);
int PART_list_rev_attachs_of_type(tag_t object, int attach_type, int *count, PART_attachment_t **entries);
int PART_list_all_attachments(tag_t object, int *count, PART_attachment_t **entries);
int PART_list_all_rev_attachments(tag_t revision, int *count, PART_attachment_t **entries);
int PART_list_bom_views(tag_t item, int *count, tag_t **views);
int PART_rev_list_bom_view_revs(tag_t revision, int *count, tag_t **bvrs);
int PART_list_all_revs(tag_t item, int *count, tag_t **revisions);
int PART_copy_rev(tag_t base_revision, const char *new_rev_id, tag_t *new_revision);
/* Starts from a revision, not from an item, and gives two new objects, the item and its revision. */
int PART_copy_item(tag_t base_revision, const char *new_item_id, const char *new_rev_id, tag_t *item, tag_t *revision);
/* Needs a new revision that exists already, so it comes after PART_copy_rev or PART_copy_item. The
   new revision is the first argument here and the base revision the third, while the copy calls
   take the base first; both are tag_t, so a swap compiles without an error. */
int PART_perform_deepcopy(tag_t new_revision, const char *operation, tag_t base_revision, int *count, tag_t **copies);
int PART_rev_ask_participants(tag_t revision, tag_t participant_type, int *count, tag_t **participants);
int PART_rev_add_participant(tag_t revision, tag_t participant);
int PART_rev_remove_participant(tag_t revision, tag_t participant);
int PART_rev_set_participants(tag_t revision, int count, const tag_t *participants);
int PART_rev_sequence_make_immune(tag_t revision);
int PART_save_item(tag_t item);
int PART_set_id(tag_t item, const char *item_id);
int PART_set_rev_id(tag_t revision, const char *rev_id);
int PART_set_name(tag_t item, const char *name);
int PART_set_rev_name(tag_t revision, const char *name);
int PART_set_description(tag_t item, const char *description);
int PART_set_rev_description(tag_t revision, const char *description);

#endif
