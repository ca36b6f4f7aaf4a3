/*
 * nuv_lib_relation_functions.h
 *
 * Relation types found by name or short alias (with a one-entry cache), relations created and
 * deleted with their parent's lock and save, and queries of the objects under a parent: the
 * secondary objects of a relation type, and those of them (or of a folder's contents) that match
 * an object type and name or an item and revision id.
 */
#ifndef NUV_LIB_RELATION_FUNCTIONS_H
#define NUV_LIB_RELATION_FUNCTIONS_H

#include <hdk/hdk.h>

int NUV_REL_find_relation_type(const char *pszRelName, tag_t *ptRelType);
/* Forgets the cached relation type at logout: its answer was the session's own, and the next session
 * asks its own site. */
void NUV_REL_forget_relation_type(void);
int NUV_REL_create_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation);
int NUV_REL_delete_relation(tag_t tParent, tag_t tChild, tag_t tRelType);

int NUV_REL_get_relations(tag_t tParent, const char *pszRelType, tag_t tRelType, int *piCount, tag_t **pptRelations);
int NUV_REL_find_relations(tag_t tParent, const char *pszRelType, tag_t tRelType, const char *pszObjectType,
                           const char *pszObjectName, const char *pszItemID, const char *pszRevID, int *piCount,
                           tag_t **pptRelations);
int NUV_REL_find_folder_contents(tag_t tParent, tag_t tRelType, const char *pszObjectType, const char *pszObjectName,
                                 const char *pszItemID, const char *pszRevID, int *piCount, tag_t **pptRelations);

#endif /* NUV_LIB_RELATION_FUNCTIONS_H */
