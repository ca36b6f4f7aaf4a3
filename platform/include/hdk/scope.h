/* Revision rules and legacy occurrence effectivity. */
#ifndef HDK_SCOPE_H
#define HDK_SCOPE_H

#include <hdk/base.h>

/* Finds revision rules, applies them to items, and reads or sets occurrence effectivity. An
   effectivity is found or created by id, given date ranges, and set on an occurrence, which is
   named by its bvr and its own tag. */
int SCOPE_find(const char *rule_name, tag_t *rule);
int SCOPE_item_ask_configured(tag_t rule, tag_t item, tag_t *revision, char **how);
int SCOPE_occ_ask_effectivity(tag_t bvr, tag_t occurrence, tag_t *effectivity);
int SCOPE_occ_set_effectivity(tag_t bvr, tag_t occurrence, tag_t effectivity);
int SCOPE_effectivity_find(const char *id, tag_t *effectivity);
int SCOPE_effectivity_create(const char *id, tag_t *effectivity);
/* An all-zero end date means open-ended. */
int SCOPE_effectivity_set_date_ranges(tag_t effectivity, int count, const date_t *starts, const date_t *ends);
int SCOPE_find_effectivities(const char *id, int *count, tag_t **effectivities, tag_t *range_info);

#endif
