/* Lists of values. */
#ifndef HDK_PICK_H
#define HDK_PICK_H

#include <hdk/base.h>

/* Reads a list of values into displays and tags, which share count. */
int PICK_ask_values_display_tag(tag_t lov, int *usage, int *count, char ***displays, tag_t **tags);

#endif
