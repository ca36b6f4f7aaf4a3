/* Folders and containers. */
#ifndef HDK_DIR_H
#define HDK_DIR_H

#include <hdk/base.h>

/* Lists, inserts and removes folder contents; order takes DIR_fsc_as_ordered (0) for the stored
   order. */
int DIR_ask_references(tag_t folder, int order, int *count, tag_t **contents);
int DIR_insert(tag_t folder, tag_t object, int position);
int DIR_remove(tag_t folder, tag_t object);
int DIR_user_update_newstuff_folder(tag_t object);

#endif
