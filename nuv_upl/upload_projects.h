// The project service beside the item-line entries of nuv_upl_itemmode_deps.h: the record sizes
// and the operations that the propagation and the projects line driver share.
#ifndef UPLOAD_PROJECTS_H
#define UPLOAD_PROJECTS_H

#include <hdk/base.h>

#include "nuv_upl_object_propagation.h"

#define NUV_PROJ_ID_SIZE 65
#define NUV_PROJ_MAX_PRIV_USERS 5000

extern int giCreateProjects;
extern int giProjectAppendMembers;

int NUV_UPL_project_create(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_set_details(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_append_users(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_obj(int iCount, const tag_t *ptProjects, tag_t tObject);
int NUV_UPL_project_unassign_obj(int iCount, const tag_t *ptProjects, tag_t tObject);
int NUV_UPL_project_find_parent_pors(tag_t tObject, int *piCount, tag_t **pptPORs);
int NUV_UPL_project_get_vomp_date(tag_t tObject, tag_t *ptPOR, date_t *pdDate);
int NUV_UPL_project_set_vomp_date(tag_t tObject, tag_t tPOR, const date_t *pdDate);
int NUV_UPL_project_get_set_vomp_date(int iMode, tag_t tObject);
int NUV_UPL_project_activate_projects(int iCount, const tag_t *ptProjects, int *piOutCount, tag_t **pptOut);
int NUV_UPL_project_deactivate_projects(int iCount, const tag_t *ptProjects, int *piOutCount, tag_t **pptOut);

#endif
