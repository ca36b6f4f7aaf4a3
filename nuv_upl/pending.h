/*
 * pending.h
 *
 * What the stand-ins of pending_*.cpp define: the entries of subsystems this build does not have
 * yet, grouped by the subsystem that will replace them. Every stand-in fails loudly ("... is not
 * available in this build") unless the line gives it nothing to do. When a subsystem lands, its
 * own header declares these entries and they leave this file.
 */
#ifndef NUV_UPL_PENDING_H
#define NUV_UPL_PENDING_H

#include <hdk/hdk.h>

struct NUV_UPL_item_data_s;

/* ---- BOM structure ---------------------------------------------------------------------------- */
extern char *gpszOccEffMode;
int nuv_upl_bom_find_bvr(struct NUV_UPL_item_data_s *pid);
int NUV_UPL_bom_set_occ_gen_prop(const char *pszPropName, const char *pszValue, tag_t tValue,
                                 tag_t tBomLine);

/* ---- release status and check-in/check-out ---------------------------------------------------- */
extern char *gpszReleaseStatusMsg;
int set_item_status(tag_t tItem, int iBasedOn);
int set_rev_status(tag_t tRev, int iBasedOn);
int set_object_status_by_field(tag_t tObject, int iStatusFld);
int NUV_UPL_CICO_set_details(tag_t tObject);
int NUV_UPL_CICO_set_attachments(tag_t *ptObject);

/* ---- relations and workflow ------------------------------------------------------------------- */
int NUV_UPL_WF_create_wf_for_object(struct NUV_UPL_item_data_s *pid, tag_t tOther);
int NUV_UPL_WF_process_name_field(void);

/* ---- folders, projects and propagation -------------------------------------------------------- */
typedef struct NUV_UPL_project_data_s {
    char sz_project_id[65];
    char sz_project_name[33];
    char sz_project_desc[241];
    tag_t t_project_tag;
} NUV_UPL_project_data_t;
void NUV_UPL_project_init_data(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_get(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_users(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_item_rev(NUV_UPL_project_data_t *ppd, struct NUV_UPL_item_data_s *pid);
int NUV_UPL_project_assign_obj_by_ids(const char *pszProjectIDs, tag_t tObject);
int NUV_UPL_PROJ_copy_attr_to_por(tag_t tObject, tag_t tRelation, const char *pszAttrName);
int NUV_UPL_project_field_pos(const char *pszName);
int NUV_UPL_project_created_count(void);
extern char *gpszProjectsAssignToType;
int add_to_folder(struct NUV_UPL_item_data_s *pid);
int NUV_UPL_OBJ_propagation_start_object(tag_t tObject, int iLevel);
/* The propagation's store of project relations, one level per step of a path. */
extern int giPORLevel;
extern int giPORBaseLevel;
extern int giPORCapacity;
extern tag_t *gptPORLevelTags;
extern tag_t *gptPOROwnerTags;

/* ---- datasets and forms ----------------------------------------------------------------------- */
int NUV_UPL_FILES_set_dataset_site(tag_t tDataset, tag_t tSite);
int NUV_UPL_FILES_process_dataset(struct NUV_UPL_item_data_s *pid, int iLevel);

#endif /* NUV_UPL_PENDING_H */
