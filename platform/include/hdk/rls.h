/* Release statuses. */
#ifndef HDK_RLS_H
#define HDK_RLS_H

#include <hdk/base.h>

/* Lists a process's release statuses; RSTATE_ask_release_status_type reads each one's type name. */
int RLS_ask_release_statuses(tag_t process, int *count, tag_t **statuses);
int RSTATE_ask_release_status_type(tag_t status, char **type_name);

#endif
