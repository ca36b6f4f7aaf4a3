// Propagation of a line's values along the configured paths, and the store of project-object
// relations (PORs) by walk level that the project assignment reads.
#ifndef NUV_UPL_OBJECT_PROPAGATION_H
#define NUV_UPL_OBJECT_PROPAGATION_H

#include <hdk/base.h>

#include "nuv_upl_field_functions.h"

// Relation kinds of a path's RELATION step.
#define NUV_PRPG_NONE      0
#define NUV_PRPG_LNK       1
#define NUV_PRPG_ATTR      2
#define NUV_PRPG_PROP      3
#define NUV_PRPG_REVISIONS 4
// The deepest level a walk goes to: restarts beyond it are row errors.
#define NUV_PRPG_MAX_LEVEL 64

struct NUV_UPL_CFG_propagation_relation_s;

// One TYPE step of a configured path.
typedef struct NUV_UPL_CFG_propagation_type_s {
    int iLevel;
    char *pszSuppliedString;
    int iUpdateObjects;
    int iPropagateObjects;
    char *pszClass;
    tag_t tClass;
    int iClassDescendancy;
    char *pszType;
    tag_t tType;
    char *pszPropName;
    char *pszPropValue;
    struct NUV_UPL_CFG_propagation_relation_s *pprpgrParentRelation;
    struct NUV_UPL_CFG_propagation_relation_s *pprpgrChildRelations;
} NUV_UPL_CFG_propagation_type_t;

// One RELATION step of a configured path.
typedef struct NUV_UPL_CFG_propagation_relation_s {
    int iRelationKind;
    char *pszSuppliedString;
    char *pszRelationType;
    tag_t tRelationType;
    char *pszRevRule;
    tag_t tRevRule;
    char *pszAttr;
    tag_t tAttr;
    char *pszProp;
    int iPropagateObjects;
    NUV_UPL_CFG_propagation_type_t *pprpgtParentType;
    NUV_UPL_CFG_propagation_type_t *pprpgtChildType;
} NUV_UPL_CFG_propagation_relation_t;

// The configured paths: the first TYPE of each, and each path's text as written.
extern NUV_UPL_CFG_propagation_type_t **giTopPropagationTypeDataList;
extern int giTopPropagationTypeDataListCount;
extern char **gppszPropagationPaths;
extern int giPropagationPathsCount;
extern int giPropagationStartingIndent;

int NUV_UPL_CFG_propagation_process_dot_path(const char *pszPath);
// Frees every configured path (a new set of options starts without any).
void NUV_UPL_CFG_propagation_free_paths(void);
int NUV_UPL_CFG_propagation_process_type_string(NUV_UPL_CFG_propagation_type_t *ppt, const char *pszText);
int NUV_UPL_CFG_propagation_process_relation_string(NUV_UPL_CFG_propagation_relation_t *ppr, const char *pszText);
void NUV_UPL_CFG_propagation_init_type_struct(NUV_UPL_CFG_propagation_type_t *ppt);
void NUV_UPL_CFG_propagation_init_relation_struct(NUV_UPL_CFG_propagation_relation_t *ppr);
void NUV_UPL_CFG_propagation_debug_path(void);

int NUV_UPL_OBJ_propagation_start_object(tag_t tObject, int iLevel);
int NUV_UPL_OBJ_propagation_process_object(NUV_UPL_object_data_t *pod, NUV_UPL_CFG_propagation_type_t *ppt, int iLevel,
                                           int iMatchNo);
int NUV_UPL_OBJ_propagation_match_type(const NUV_UPL_object_data_t *pod, const NUV_UPL_CFG_propagation_type_t *ppt,
                                       int *piAnswer);
int NUV_UPL_OBJ_propagation_get_related_objects(const NUV_UPL_object_data_t *pod,
                                                const NUV_UPL_CFG_propagation_relation_t *ppr, int *piCount,
                                                tag_t **pptObjects);
void NUV_UPL_OBJ_propagation_display_object_data(const NUV_UPL_object_data_t *pod);
int NUV_UPL_OBJ_propagation_update_object(NUV_UPL_object_data_t *pod, NUV_UPL_CFG_propagation_type_t *ppt,
                                          NUV_UPL_CFG_propagation_relation_t *ppr, int iLevel);
int NUV_UPL_OBJ_propagation_update_object_properties(NUV_UPL_object_data_t *pod);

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
