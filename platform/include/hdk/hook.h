/* User exits for new item ids and stored file names. */
#ifndef HDK_HOOK_H
#define HDK_HOOK_H

#include <hdk/base.h>

int HOOK_new_item_id(tag_t item, tag_t item_type, logical *modifiable, char **id);
/* Toolkit-owned text, valid until the next call. */
char *HOOK_new_file_name(const char *dataset_name, const char *reference_name, const char *extension, int flag);

#endif
