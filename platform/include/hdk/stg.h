/* Volumes. */
#ifndef HDK_STG_H
#define HDK_STG_H

#include <hdk/base.h>

/* Finds volumes, checks a group's and user's access to them, and sets the current one. */
int STG_find2(const char *volume_name, tag_t *volume);
int STG_ask_name2(tag_t volume, char **name);
int STG_check_access(tag_t volume, tag_t group, tag_t user, int *granted);
int STG_set_current_volume(tag_t volume, const char *volume_name);

#endif
