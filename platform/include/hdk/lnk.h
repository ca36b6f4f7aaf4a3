/* Relations. */
#ifndef HDK_LNK_H
#define HDK_LNK_H

#include <hdk/base.h>

/* Links a primary object to a secondary one under a relation type found by name. Creating and
   saving a relation are separate calls. Listing can return bare object tags or these records,
   which also carry the relation tag that LNK_delete_relation and LNK_save_relation take. */
typedef struct LNK_relation_s {
    tag_t secondary;
    tag_t relation_type;
    tag_t relation;
    tag_t user_data;
} LNK_relation_t;

int LNK_find_relation_type(const char *name, tag_t *relation_type);
int LNK_create_relation(tag_t primary, tag_t secondary, tag_t relation_type, tag_t user_data, tag_t *relation);
int LNK_save_relation(tag_t relation);
int LNK_find_relation(tag_t primary, tag_t secondary, tag_t relation_type, tag_t *relation);
int LNK_delete_relation(tag_t relation);
int LNK_ask_relation_type(tag_t relation, tag_t *relation_type);
int LNK_list_secondary_objects_only(tag_t primary, tag_t relation_type, int *count, tag_t **objects);
int LNK_list_secondary_objects(tag_t primary, tag_t relation_type, int *count, LNK_relation_t **records);
int LNK_list_all_related_objects_only(tag_t object, int *count, tag_t **objects);

#endif
