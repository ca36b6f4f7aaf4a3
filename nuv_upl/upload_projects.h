// The project service: the line record, the item-line entries and the operations that the
// propagation and the projects line driver share.
#ifndef UPLOAD_PROJECTS_H
#define UPLOAD_PROJECTS_H

#include <hdk/base.h>

#include "nuv_upl_object_propagation.h"

// Declares the data and calls through which an upload line names a project and has objects or
// users put into it. A NUV_UPL_project_data_t carries the project's texts and its tag from call to
// call, while project_pos and the extern options are shared by the whole run. The item record is
// declared by name alone, which is enough because it is passed by pointer here.
struct NUV_UPL_item_data_s;

// Each buffer counts its terminating null: an id has room for 64 bytes, a name for 32 and a
// description for 240. A longer cell has to be cut or refused before it is copied in.
typedef struct NUV_UPL_project_data_s {
    char sz_project_id[65];
    char sz_project_name[33];
    char sz_project_desc[241];
    tag_t t_project_tag;
} NUV_UPL_project_data_t;
typedef struct NUV_UPL_project_positions_s {
    int ProjectID, ProjectName, ProjectDesc, ProjectMemberUser, ProjectMemberGroup, ProjectMemberRole, ProjectAdminUser,
        ProjectPrivUser;
} NUV_UPL_project_positions_t;
extern NUV_UPL_project_positions_t project_pos;
extern int giProjectTeamFields;
extern char *gpszProjectsAssignToType;
extern int giUpdateProjects;

void NUV_UPL_project_init_data(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_get(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_users(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_item_rev(NUV_UPL_project_data_t *ppd, struct NUV_UPL_item_data_s *pid);
int NUV_UPL_project_assign_obj_by_ids(const char *pszProjectIDs, tag_t tObject);
int NUV_UPL_PROJ_copy_attr_to_por(tag_t tObject, tag_t tRelation, const char *pszAttrName);
int NUV_UPL_project_fill_data(NUV_UPL_project_data_t *ppd);
/* The things of a PROJECTS line: its project (by ProjID) and the item and revision that the item
 * service makes for it. */
const struct NUV_UPL_thing_kind_s *NUV_UPL_PROJECTS_thing_kinds(int *piCount);

// The same 65 is written as a plain number in sz_project_id, so the two have to change together.
#define NUV_PROJ_ID_SIZE        65
#define NUV_PROJ_MAX_PRIV_USERS 5000

extern int giCreateProjects;
extern int giProjectAppendMembers;

int NUV_UPL_project_create(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_set_details(NUV_UPL_project_data_t *ppd, int iSame);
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
