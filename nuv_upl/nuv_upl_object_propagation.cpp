// Propagation of a data line's values along the configured paths: the POR store by walk level and
// the adding of a reached object to the PORs of the objects above it.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_set_details.h"
#include "upload_objects.h"

#include <hdk/rux.h>

#define POR_PROJ_OBJECT_RELATION_CLASS "ProjectObjectRelation"
#define POR_PROPAGATION_OBJ_LIST_ATTR "propagation_obj_list"

int giPORLevel = 0;
int giPORBaseLevel = 0;
int giPORLevelTagsSize = 20;
tag_t *gptPORLevelTags = NULL;
tag_t *gptPOROwnerTags = NULL;
int giProjListCreatePORForThisObject = 0;
int giProjListCreatePORUnderPropagationParent = 0;
int giPropagationActive = 0;

static tag_t tPORAttrListTag = NULLTAG;

int NUV_UPL_OBJ_propagation_store_por(tag_t tObject, int iLevel)
{
    tag_t tPOR = NULLTAG;
    giPORLevel = iLevel;
    const int iStatus = NUV_UPL_project_find_project_object_relation(tObject, &tPOR);
    if (iLevel >= giPORLevelTagsSize || gptPORLevelTags == NULL) {
        const int iNewSize = (iLevel >= giPORLevelTagsSize ? giPORLevelTagsSize + 10 : giPORLevelTagsSize);
        const int iSize = iLevel >= iNewSize ? iLevel + 10 : iNewSize;
        tag_t *ptLevels = (tag_t *)NUV_HEAP_realloc(gptPORLevelTags, sizeof(tag_t) * (size_t)iSize);
        tag_t *ptOwners = (tag_t *)NUV_HEAP_realloc(gptPOROwnerTags, sizeof(tag_t) * (size_t)iSize);
        if (ptLevels == NULL || ptOwners == NULL) return iStatus;
        for (int i = giPORLevelTagsSize; i < iSize; i++) ptLevels[i] = ptOwners[i] = NULLTAG;
        gptPORLevelTags = ptLevels;
        gptPOROwnerTags = ptOwners;
        giPORLevelTagsSize = iSize;
    }
    gptPORLevelTags[iLevel] = tPOR;
    gptPOROwnerTags[iLevel] = tObject;
    return iStatus;
}

int NUV_UPL_OBJ_propagation_add_object_to_por(tag_t tObject, tag_t tPOR, int *piAdded)
{
    int iIndex = -1;
    *piAdded = 0;
    if (tPORAttrListTag == NULLTAG)
        NUV_HDK_CALL(RUX_attr_id_of_attr(POR_PROPAGATION_OBJ_LIST_ATTR, POR_PROJ_OBJECT_RELATION_CLASS, &tPORAttrListTag));
    int iStatus = NUV_UPL_refresh(tPOR, 0);
    if (iStatus == 0) iStatus = NUV_HDK_CALL(RUX_ask_index_of_tag(tPOR, tPORAttrListTag, tObject, &iIndex));
    if (iStatus == 0 && iIndex == -1) {
        NUV_UPL_refresh(tPOR, 1);
        iStatus = NUV_HDK_CALL(RUX_append_attr_tags(1, &tPOR, tPORAttrListTag, 1, &tObject));
        if (iStatus == 0) iStatus = NUV_UPL_save(tPOR);
        if (iStatus == 0) *piAdded = 1;
        const int iUnlock = NUV_UPL_refresh(tPOR, 0);
        if (iStatus == 0) iStatus = iUnlock;
    }
    NUV_UPL_OBJ_store_and_unload_objects(1, &tPOR);
    return iStatus;
}

int NUV_UPL_OBJ_propagation_add_object_to_pors(tag_t tObject, int iCount, const tag_t *ptPORs, int *piAdded)
{
    int iFailures = 0;
    *piAdded = 0;
    for (int i = 0; i < iCount && ptPORs != NULL && i < giPORLevelTagsSize; i++) {
        int iOne = 0;
        if (ptPORs[i] == NULLTAG) continue;
        if (NUV_UPL_OBJ_propagation_add_object_to_por(tObject, ptPORs[i], &iOne) != 0)
            iFailures++;
        else
            *piAdded += iOne;
    }
    return iFailures;
}
