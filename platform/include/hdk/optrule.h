/* Legacy variant rules. */
#ifndef HDK_OPTRULE_H
#define HDK_OPTRULE_H

#include <hdk/base.h>

/* Creates a legacy variant rule, then fills it from a BOM window for the options given. */
int OPTRULE_create(const char *name, const char *description, tag_t *rule);
int OPTRULE_set_from_bom(tag_t rule, tag_t window, int update_only, int count, const tag_t *options);

#endif
