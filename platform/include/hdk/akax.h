/* Id contexts, alternate and supplemental identifiers. */
#ifndef HDK_AKAX_H
#define HDK_AKAX_H

#include <hdk/base.h>

/* Resolves an id context from its name, looks up identifiers by id within a context, and creates,
   renames and revises alternate ids. Contexts, items, revisions and identifiers all travel as
   tags, while texts and tag arrays come back on the platform heap. */
int AKAXCTX_find_idcontext(const char *name, tag_t *context);
int AKAXCTX_ask_name(tag_t context, char **name);

int AKAX_find_identifiers(const char *id, tag_t context, int *count, tag_t **identifiers);
int AKAX_idfbl_find_altids(tag_t item, const char *id, tag_t context, int *count, tag_t **altids);
int AKAX_idfbl_list_altids(tag_t object, int *count, tag_t **ids);
int AKAX_list_suppl_identifiers(tag_t altid, int *count, tag_t **suppl_ids);
int AKAX_ask_idcontext(tag_t identifier, tag_t *context);
int AKAX_ask_id(tag_t identifier, char **id);
/* Takes no id text; that goes in through AKAX_set_id. Two tags come back, the alternate id and its
   supplemental identifier. */
int AKAX_create_altid(const char *type_name, tag_t item, tag_t revision, tag_t context, tag_t *altid, tag_t *suppl_id);
int AKAX_set_id(tag_t identifier, const char *id);
int AKAX_revise_altid(tag_t suppl_id, tag_t revision, tag_t *new_suppl_id);

#endif
