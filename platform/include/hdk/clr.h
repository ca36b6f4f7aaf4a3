/* Data-access licences. */
#ifndef HDK_CLR_H
#define HDK_CLR_H

#include <hdk/base.h>

/* Finds a data-access licence by its id and uses the resulting tag to attach or detach objects. */
int CLR_find_license(const char *license_id, tag_t *license);
int CLR_ask_license_id2(tag_t license, char **license_id);
int CLR_add_license_object(tag_t license, tag_t object);
int CLR_remove_license_object(tag_t license, tag_t object);

#endif
