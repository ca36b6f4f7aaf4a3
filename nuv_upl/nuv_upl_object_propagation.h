// Propagation of a line's values along the configured paths, and the store of project-object
// relations (PORs) by walk level that the project assignment reads.
#ifndef NUV_UPL_OBJECT_PROPAGATION_H
#define NUV_UPL_OBJECT_PROPAGATION_H

#include <hdk/base.h>

// The POR store of the current data line (emptied by the line driver).
extern int giPORLevel;
extern int giPORBaseLevel;
extern int giPORLevelTagsSize;
extern tag_t *gptPORLevelTags;
extern tag_t *gptPOROwnerTags;

// Own-POR flags read by the project assignment while an object's .PROPAGATE fields are set.
extern int giProjListCreatePORForThisObject;
extern int giProjListCreatePORUnderPropagationParent;
extern int giPropagationActive;

int NUV_UPL_project_find_project_object_relation(tag_t tObject, tag_t *ptPOR);
int NUV_UPL_OBJ_propagation_add_object_to_pors(tag_t tObject, int iCount, const tag_t *ptPORs, int *piAdded);
int NUV_UPL_OBJ_propagation_add_object_to_por(tag_t tObject, tag_t tPOR, int *piAdded);
int NUV_UPL_OBJ_propagation_store_por(tag_t tObject, int iLevel);

#endif
