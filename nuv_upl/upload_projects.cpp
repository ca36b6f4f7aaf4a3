// The projects upload module and the project service: finding, creating and updating projects,
// their teams, assigning objects to projects and taking them out again, the project-object
// relations (PORs) with their list-modified dates, and the activation of inactive projects for the
// time of an assignment.
#include <string.h>

#include <set>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_status_functions.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "upload_projects.h"
#include "upload_folders.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_modules.h"

#include <hdk/cal.h>
#include <hdk/ent.h>
#include <hdk/fault.h>
#include <hdk/org.h>
#include <hdk/pgm.h>
#include <hdk/rux.h>

/* ---- options, positions, state --------------------------------------------------------------- */

NUV_UPL_project_positions_t project_pos;
int giCreateProjects = 0;
int giUpdateProjects = 0;
char *gpszProjectsAssignToType = NULL;
int giProjectAppendMembers = 0;
int giProjectTeamFields = 0;

// What the project step carries from one line to the next, put back whole with a line that is
// undone (it may have made the project): the project of the line before, and whether it was not
// found (no project made, no error: the line stands, and its repetition is not found again).
typedef struct pj_memory_s {
    char gszPreviousProjectID[NUV_PROJ_ID_SIZE];
    tag_t gtPreviousProjectTag;
    int giPreviousNotFound;
} pj_memory_t;
static pj_memory_t gpmProjectMemory = {"", NULLTAG, 0};

// The projects of the last project list read whole, found again for the same list on a later line.
// A line that is undone drops it: the projects it names may be of that line.
static char *pszLastProjectIDs = NULL;
static tag_t *ptLastProjectTags = NULL;
static int iLastProjectCount = 0;

static void pj_list_cache_drop(void)
{
    NUV_FREE(pszLastProjectIDs);
    NUV_FREE(ptLastProjectTags);
    iLastProjectCount = 0;
}

// Set by the assignment when the object rides on another object's POR and nothing was assigned,
// so that the caller does not report an assignment.
static int giAssignCarriedByParent = 0;

static const NUV_UPL_module_switch_t gaProjectsSwitches[] = {
    {"CREATE PROJECTS", &giCreateProjects},
    {"UPDATE PROJECTS", &giUpdateProjects},
    {"PROJECT APPEND MEMBERS", &giProjectAppendMembers},
};
static const int giNumProjectsSwitches = (int)(sizeof(gaProjectsSwitches) / sizeof(gaProjectsSwitches[0]));

static void pj_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void pj_change(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

static const char *pj_value(int iPos)
{
    return iPos > 0 ? gaszFields[iPos] : "";
}

/* ---- the project record ---------------------------------------------------------------------- */

void NUV_UPL_project_init_data(NUV_UPL_project_data_t *ppd)
{
    memset(ppd, 0, sizeof(*ppd));
}

// Fills the record from the line's ProjID, ProjName and ProjDesc values. A value longer than its
// field refuses the line (a cut id would name another project): what the line made before it (an
// item whose project it names) is undone with it. Returns 0 or -1.
int NUV_UPL_project_fill_data(NUV_UPL_project_data_t *ppd)
{
    const struct {
        int iPos;
        char *pszTarget;
        size_t iSize;
        const char *pszColumn;
    } aFields[] = {
        {project_pos.ProjectID, ppd->sz_project_id, sizeof(ppd->sz_project_id), "ProjID"},
        {project_pos.ProjectName, ppd->sz_project_name, sizeof(ppd->sz_project_name), "ProjName"},
        {project_pos.ProjectDesc, ppd->sz_project_desc, sizeof(ppd->sz_project_desc), "ProjDesc"},
    };
    int iResult = 0;
    for (const auto &f : aFields) {
        const char *pszValue = pj_value(f.iPos);
        if (strlen(pszValue) >= f.iSize) {
            NUV_STR_format(gszMsg, "%s value '%.40s...' is longer than %d characters!", f.pszColumn, pszValue,
                           (int)f.iSize - 1);
            NUV_UPL_store_refusal(gszMsg);
            iResult = -1;
            continue;
        }
        NUV_STR_copy(f.pszTarget, f.iSize, pszValue);
    }
    return iResult;
}

static void pj_read_name_desc(NUV_UPL_project_data_t *ppd)
{
    char *pszName = NULL, *pszDesc = NULL;
    if (NUV_HDK_CALL(PGM_ask_name2(ppd->t_project_tag, &pszName)) == 0 && pszName != NULL)
        NUV_STR_copy(ppd->sz_project_name, pszName);
    if (NUV_HDK_CALL(ENT_ask_value_string(ppd->t_project_tag, "project_desc", &pszDesc)) == 0 && pszDesc != NULL)
        NUV_STR_copy(ppd->sz_project_desc, pszDesc);
    NUV_FREE(pszName);
    NUV_FREE(pszDesc);
}

int NUV_UPL_project_create(NUV_UPL_project_data_t *ppd)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_create");
    if (ppd->sz_project_name[0] == '\0') {
        NUV_STR_format(ppd->sz_project_name, "%.32s", ppd->sz_project_id);
        NUV_TRACE("Set name = ID = [%s] (Max %d chars)\n", ppd->sz_project_name, 32);
    }
    const int iStatus = NUV_HDK_CALL(
        PGM_create_project(ppd->sz_project_id, ppd->sz_project_name, ppd->sz_project_desc, &ppd->t_project_tag));
    if (iStatus != 0) {
        pj_status("PROJ CREATE Failed");
        giProjectsCreateFailed++;
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "PGM_create_project failed!");
        return iStatus;
    }
    pj_change("PROJ CREATED");
    giProjectsCreated++;
    return 0;
}

int NUV_UPL_project_set_details(NUV_UPL_project_data_t *ppd, int iSame)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_set_details");
    int iFailures = 0, iChanges = 0;
    const struct {
        const char *pszValue;
        const char *pszProp;
        const char *pszError;
        const char *pszEmpty;
    } aProps[] = {
        {ppd->sz_project_name, "project_name", "set project_name failed!", "No Project name supplied."},
        {ppd->sz_project_desc, "project_desc", "set project_desc failed!", "No Project description supplied."},
    };
    for (const auto &p : aProps) {
        if (p.pszValue[0] == '\0') {
            NUV_TRACE("%s\n", p.pszEmpty);
            continue;
        }
        const int iStatus = NUV_HDK_CALL(ENT_set_value_string(ppd->t_project_tag, p.pszProp, p.pszValue));
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, p.pszError);
            iFailures++;
        } else {
            iChanges++;
        }
    }
    const int g = NUV_UPL_process_general_properties("PROJECT", ppd->t_project_tag, NULLTAG, 0);
    NUV_TRACE("NUV_UPL_process_general_properties returned [%d]\n", g);
    if (g != 0) iFailures++;
    /* the colon values are set on the project in memory: only a save keeps them */
    if (iChanges > 0 || (g == 0 && gplColonFieldsList.count > 0)) {
        const int iStatus = NUV_HDK_CALL(ENT_save(ppd->t_project_tag));
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save failed!");
            iFailures++;
        }
    }
    if (iFailures > 0) {
        giProjectsUpdateFailed++;
        pj_status("PROJ UPDATE Failed");
    } else if (iChanges > 0) {
        pj_change("PROJ UPDATED");
        giProjectsUpdated++;
    } else if (!iSame) {
        pj_status("PROJECT FOUND");
    }
    return iFailures + g;
}

// A found project updated with the line's values (UPDATE PROJECTS): locked, its details set in a step
// of their own (a value refused fails the update), unlocked. A lock that fails marks the project bad
// for the lines after. The project of the line before (iSame) has its word already: an update that
// changes nothing adds none.
static int pj_update_found(NUV_UPL_project_data_t *ppd, int iSame)
{
    const tag_t tProject = ppd->t_project_tag;
    const int iLock = NUV_HDK_CALL(ENT_refresh(tProject, true));
    if (iLock != 0) {
        pj_status("PROJ UPDATE Failed");
        giProjectsUpdateFailed++;
        NUV_UPL_STORE_HDK_ERRORS(iLock, "ENT_refresh failed!");
        return iLock;
    }
    NUV_UPL_step_begin(gpaszOutputValues[NUV_UPL_COL_TYPE], gpaszOutputValues[NUV_UPL_COL_NAME], "PROJ UPDATE Failed",
                       &giProjectsUpdateFailed);
    const int iResult = NUV_UPL_project_set_details(ppd, iSame);
    NUV_UPL_step_end();
    NUV_HDK_CALL(ENT_refresh(tProject, false));
    return iResult;
}

/* The line's project search: the project of its id. */
static int pj_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const NUV_UPL_project_data_t *ppd = (const NUV_UPL_project_data_t *)pContext;
    tag_t tProject = NULLTAG;
    const int iResult = NUV_HDK_CALL(PGM_find(ppd->sz_project_id, &tProject));
    return NUV_UPL_found_one(iResult, tProject, piFound, pptFound);
}

int NUV_UPL_project_get(NUV_UPL_project_data_t *ppd)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_get");
    if (ppd->sz_project_id[0] == '\0') return 0;
    /* the project of the line before goes back with a line that is undone (it may have made it) */
    NUV_UPL_line_memory(&gpmProjectMemory, sizeof gpmProjectMemory);
    if (strcmp(ppd->sz_project_id, gpmProjectMemory.gszPreviousProjectID) == 0) {
        ppd->t_project_tag = gpmProjectMemory.gtPreviousProjectTag;
        pj_status("SAME PROJECT");
        /* a project the line before did not find is not found again (a line whose project failed
           is undone: the line after it follows it, see pj_thing_follows) */
        if (gpmProjectMemory.giPreviousNotFound) {
            giProjectsNotFound++;
            return -2;
        }
        /* the project of the line before spares the search, not the line's own values */
        if (ppd->t_project_tag != NULLTAG && giUpdateProjects) {
            const int iResult = pj_update_found(ppd, 1);
            if (iResult != 0) return iResult;
        } else if (ppd->t_project_tag != NULLTAG) {
            pj_read_name_desc(ppd);
        }
        return -1;
    }
    tag_t tProject = NULLTAG;
    if (NUV_HDK_CALL(PGM_find(ppd->sz_project_id, &tProject)) != 0) tProject = NULLTAG;
    NUV_STR_copy(gpmProjectMemory.gszPreviousProjectID, ppd->sz_project_id);
    gpmProjectMemory.gtPreviousProjectTag = tProject;
    gpmProjectMemory.giPreviousNotFound = 0;
    ppd->t_project_tag = tProject;
    if (tProject != NULLTAG && giUpdateProjects) return pj_update_found(ppd, 0);
    if (tProject != NULLTAG) {
        pj_status("PROJECT FOUND");
        pj_read_name_desc(ppd);
        return 0;
    }
    if (giCreateProjects) {
        /* a value of the new project refused fails its creation */
        NUV_UPL_step_scope step(gpaszOutputValues[NUV_UPL_COL_TYPE], gpaszOutputValues[NUV_UPL_COL_NAME],
                                "PROJ CREATE Failed", &giProjectsCreateFailed);
        int r = NUV_UPL_project_create(ppd);
        gpmProjectMemory.gtPreviousProjectTag = ppd->t_project_tag;
        if (r != 0) return -3;
        r = NUV_UPL_process_general_properties("PROJECT", ppd->t_project_tag, NULLTAG, 0);
        if (r == 0 && gplColonFieldsList.count > 0 && (r = NUV_HDK_CALL(ENT_save(ppd->t_project_tag))) != 0)
            NUV_UPL_STORE_HDK_ERRORS(r, "ENT_save failed!");
        /* a PROJECT: column may give the new project another id, which the next run never finds */
        const NUV_UPL_made_key_t kID = {project_pos.ProjectID, "ProjID", "project_id", ppd->sz_project_id};
        if (r == 0 && NUV_UPL_made_found_again(ppd->t_project_tag, pj_search_again, ppd, &kID, 1)) return -1;
        return r;
    }
    pj_status("PROJECT NOT FOUND");
    giProjectsNotFound++;
    gpmProjectMemory.giPreviousNotFound = 1;
    return -3;
}

/* ---- project team ---------------------------------------------------------------------------- */

typedef struct pj_team_s {
    int iMemberCount;
    tag_t *ptMembers;
    int iMembersOwned;
    tag_t tAdmin;
    std::vector<tag_t> vPrivileged;
} pj_team_t;

// Reports a failed or empty lookup of a team name; 1 when the lookup failed, else 0.
static int pj_lookup_failed(int iStatus, const tag_t *ptFound, const char *pszFailed, const char *pszNotFound,
                            const char *pszName)
{
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, pszFailed);
        return 1;
    }
    if (*ptFound == NULLTAG) {
        NUV_UPL_store_error_fmt(pszNotFound, pszName);
        return 1;
    }
    return 0;
}

// Stage 1: the member names; returns the number of failed lookups, -1 when none is given.
static int pj_lookup_names(tag_t *ptUser, tag_t *ptGroup, tag_t *ptRole)
{
    int iFailures = 0;
    const char *pszUser = pj_value(project_pos.ProjectMemberUser);
    const char *pszGroup = pj_value(project_pos.ProjectMemberGroup);
    const char *pszRole = pj_value(project_pos.ProjectMemberRole);
    if (pszUser[0] == '\0' && pszGroup[0] == '\0' && pszRole[0] == '\0') return -1;
    if (pszUser[0] != '\0')
        iFailures += pj_lookup_failed(NUV_ORG_find_user(pszUser, ptUser), ptUser, "ORG_find_user failed!",
                                      "Could not find user [%s]", pszUser);
    if (pszGroup[0] != '\0')
        iFailures += pj_lookup_failed(NUV_HDK_CALL(ORG_find_group(pszGroup, ptGroup)), ptGroup,
                                      "ORG_find_group failed!", "Could not find group [%s]", pszGroup);
    if (pszRole[0] != '\0')
        iFailures += pj_lookup_failed(NUV_ORG_find_role(pszRole, ptRole), ptRole, "ORG_find_role failed!",
                                      "Could not find role [%s]", pszRole);
    return iFailures;
}

static int pj_find_user(const char *pszName, const char *pszNotFound, tag_t *ptUser)
{
    return pj_lookup_failed(NUV_ORG_find_user(pszName, ptUser), ptUser, "ORG_find_user failed!", pszNotFound, pszName);
}

// Stage 2: the members, the administrator (replacing form) and the privileged users.
static int pj_collect_team(pj_team_t *pt, tag_t tGroup, int iWithAdmin)
{
    int iFailures = 0;
    const char *pszUser = pj_value(project_pos.ProjectMemberUser);
    const char *pszGroup = pj_value(project_pos.ProjectMemberGroup);
    const char *pszRole = pj_value(project_pos.ProjectMemberRole);
    if (pszGroup[0] != '\0' && pszUser[0] == '\0' && pszRole[0] == '\0') {
        pt->iMemberCount = 1;
        pt->ptMembers = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t));
        pt->ptMembers[0] = tGroup;
    } else {
        const int iStatus = NUV_HDK_CALL(
            ORG_find_groupmember_by_rolename(pszRole[0] ? pszRole : NULL, pszGroup[0] ? pszGroup : NULL,
                                             pszUser[0] ? pszUser : NULL, &pt->iMemberCount, &pt->ptMembers));
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ORG_find_groupmember_by_rolename failed!");
            iFailures++;
        } else if (pt->iMemberCount == 0) {
            NUV_UPL_store_error_fmt("No Group Members found using Role/User/Group [%s/%s/%s]!",
                                    pszRole[0] ? pszRole : "NULL", pszUser[0] ? pszUser : "NULL",
                                    pszGroup[0] ? pszGroup : "NULL");
            iFailures++;
        }
    }
    const char *pszAdmin = pj_value(project_pos.ProjectAdminUser);
    if (iWithAdmin && pszAdmin[0] != '\0')
        iFailures += pj_find_user(pszAdmin, "Admin User [%s] not found!", &pt->tAdmin);
    const char *pszPriv = pj_value(project_pos.ProjectPrivUser);
    if (pszPriv[0] != '\0') {
        int iCount = 0;
        char **ppszNames = NULL;
        NUV_split_string(pszPriv, ",", &iCount, &ppszNames);
        if (iCount > NUV_PROJ_MAX_PRIV_USERS) {
            // more names than a project team takes: refused as a whole rather than cut
            NUV_UPL_store_error_fmt("ProjPrivUser names %d users, more than %d!", iCount, NUV_PROJ_MAX_PRIV_USERS);
            iFailures++;
        } else {
            for (int i = 0; i < iCount; i++) {
                tag_t tUser = NULLTAG;
                if (pj_find_user(ppszNames[i], "Privilege User [%s] not found!", &tUser) != 0)
                    iFailures++;
                else
                    pt->vPrivileged.push_back(tUser);
            }
        }
        for (int i = 0; i < iCount; i++) NUV_FREE(ppszNames[i]);
        NUV_FREE(ppszNames);
    }
    return iFailures;
}

static void pj_free_team(pj_team_t *pt)
{
    NUV_FREE(pt->ptMembers);
    pt->iMemberCount = 0;
}

/* The first steps of a team assignment (iAssign 1) or a member append (0): the line's names looked
 * up, the team gathered and the project locked. Returns 1 when the team is ready; else 0, with the
 * failure written (status, error, count) and *piResult the mode's result. */
static int pj_take_team(NUV_UPL_project_data_t *ppd, pj_team_t *pt, int iAssign, int *piResult)
{
    const char *pszFailed = iAssign ? "TEAM ASSIGN Failed" : "MEMBER ADD Failed";
    tag_t tUser = NULLTAG, tGroup = NULLTAG, tRole = NULLTAG;
    int iFailures = pj_lookup_names(&tUser, &tGroup, &tRole);
    *piResult = 0;
    if (iFailures < 0) return 0;
    if (iFailures > 0) {
        giProjectTeamAssignFailed++;
        pj_status("TEAM ASSIGN Failed");
        *piResult = iFailures;
        return 0;
    }
    iFailures = pj_collect_team(pt, tGroup, iAssign);
    if (iFailures > 0) {
        pj_free_team(pt);
        giProjectTeamAssignFailed++;
        pj_status(pszFailed);
        /* an append reports members it cannot find on the line only */
        *piResult = iAssign ? iFailures : 0;
        return 0;
    }
    const int iStatus = NUV_HDK_CALL(ENT_refresh(ppd->t_project_tag, true));
    if (iStatus != 0) {
        pj_free_team(pt);
        pj_status(pszFailed);
        giProjectTeamAssignFailed++;
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_refresh failed!");
        *piResult = iStatus;
        return 0;
    }
    return 1;
}

int NUV_UPL_project_assign_users(NUV_UPL_project_data_t *ppd)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_assign_users");
    pj_team_t team = {0, NULL, 0, NULLTAG, {}};
    int iStatus = 0;
    if (!pj_take_team(ppd, &team, 1, &iStatus)) return iStatus;
    iStatus = NUV_HDK_CALL(PGM_assign_team(ppd->t_project_tag, team.iMemberCount, team.ptMembers, team.tAdmin,
                                           (int)team.vPrivileged.size(), team.vPrivileged.data()));
    if (iStatus == 0) iStatus = NUV_HDK_CALL(ENT_save(ppd->t_project_tag));
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "PGM_assign_team failed!");
        giProjectTeamAssignFailed++;
        pj_status("TEAM ASSIGN Failed");
    } else {
        giProjectTeamsAssigned++;
        pj_change("TEAM ASSIGNED");
    }
    NUV_HDK_CALL(ENT_refresh(ppd->t_project_tag, false));
    pj_free_team(&team);
    return iStatus;
}

// Ends one team change of a member append: the change's failure, else the project saved. Writes the
// failure (error and status) or the done status; 1 when the change or the save failed.
static int pj_save_team_change(NUV_UPL_project_data_t *ppd, int iStatus, const char *pszChangeError,
                               const char *pszChangeStatus, const char *pszSaveError, const char *pszDoneStatus)
{
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, pszChangeError);
        pj_status(pszChangeStatus);
        return 1;
    }
    if ((iStatus = NUV_HDK_CALL(ENT_save(ppd->t_project_tag))) != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, pszSaveError);
        pj_status("PRIV MEMBER SAVE Failed");
        return 1;
    }
    pj_change(pszDoneStatus);
    return 0;
}

int NUV_UPL_project_append_users(NUV_UPL_project_data_t *ppd)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_append_users");
    pj_team_t team = {0, NULL, 0, NULLTAG, {}};
    int iStatus = 0;
    if (!pj_take_team(ppd, &team, 0, &iStatus)) return iStatus;
    int iFailed = pj_save_team_change(
        ppd, NUV_HDK_CALL(PGM_add_members(ppd->t_project_tag, team.iMemberCount, team.ptMembers)),
        "PGM_add_members failed!", "MEMBER ADD Failed", "ENT_Save failed (Append Members)", "MEMBERS ADDED");
    if (!iFailed && !team.vPrivileged.empty())
        iFailed = pj_save_team_change(ppd,
                                      NUV_HDK_CALL(PGM_add_author_members(
                                          ppd->t_project_tag, (int)team.vPrivileged.size(), team.vPrivileged.data())),
                                      "PGM_add_author_members failed!", "PRIV MEMBER ADD Failed",
                                      "ENT_Save failed (Append Priv Members)", "PRIV MEMBERS ADDED");
    NUV_HDK_CALL(ENT_refresh(ppd->t_project_tag, false));
    if (iFailed)
        giProjectTeamAssignFailed++;
    else
        giProjectTeamsAssigned++;
    pj_free_team(&team);
    return 0;
}

/* ---- project-object relations ---------------------------------------------------------------- */

static int giOwnPOREnqBuilt = 0;
static tag_t gtParentPOREnq = NULLTAG;
static tag_t gtParentPORValue = NULLTAG;
static tag_t gtVompAttrGet = NULLTAG;
static tag_t gtVompAttrSet = NULLTAG;
static tag_t gtRememberedPOR = NULLTAG;
static date_t gdRememberedDate;

int NUV_UPL_project_find_project_object_relation(tag_t tObject, tag_t *ptPOR)
{
    static const char *pszEnq = "CLR_FIND_PROJ_OBJ_RELATION";
    *ptPOR = NULLTAG;
    if (!giOwnPOREnqBuilt) {
        RUX_cache_for_session(&giOwnPOREnqBuilt);
        giOwnPOREnqBuilt = 1;
        const char *apszSelect[] = {"puid"};
        NUV_HDK_CALL(RUX_enquiry_create(pszEnq));
        NUV_HDK_CALL(RUX_enquiry_add_select_attrs(pszEnq, "ProjectObjectRelation", 1, apszSelect));
        NUV_HDK_CALL(RUX_enquiry_set_tag_value(pszEnq, "WORKSPACE_OBJ_EQUALS", 1, &tObject, RUX_enquiry_bind_value));
        NUV_HDK_CALL(RUX_enquiry_set_attr_expr(pszEnq, "EXPRESSION_1", "ProjectObjectRelation", "top_level_proj_obj",
                                               RUX_enquiry_equal, "WORKSPACE_OBJ_EQUALS"));
        NUV_HDK_CALL(RUX_enquiry_set_where_expr(pszEnq, "EXPRESSION_1"));
    } else {
        NUV_HDK_CALL(RUX_enquiry_set_tag_value(pszEnq, "WORKSPACE_OBJ_EQUALS", 1, &tObject, RUX_enquiry_bind_value));
    }
    int iRows = 0, iCols = 0;
    void ***pppReport = NULL;
    const int iStatus = NUV_HDK_CALL(RUX_enquiry_execute(pszEnq, &iRows, &iCols, &pppReport));
    if (iRows > 0 && iCols > 0 && pppReport != NULL) *ptPOR = *(tag_t *)pppReport[0][0];
    NUV_FREE(pppReport);
    return iStatus;
}

int NUV_UPL_project_find_parent_pors(tag_t tObject, int *piCount, tag_t **pptPORs)
{
    if (gtParentPOREnq == NULLTAG) {
        tag_t tClass = NULLTAG, tAttr = NULLTAG;
        RUX_class_id_of_class("ProjectObjectRelation", &tClass);
        RUX_attr_id_of_attr("propagation_obj_list", "ProjectObjectRelation", &tAttr);
        RUX_create_enquiry_on_tag(tClass, tAttr, RUX_list_contains_tag, &gtParentPORValue, &gtParentPOREnq);
    }
    gtParentPORValue = tObject;
    *piCount = 0;
    *pptPORs = NULL;
    return NUV_HDK_CALL(RUX_execute_enquiry(gtParentPOREnq, piCount, pptPORs));
}

static void pj_trace_date(date_t dDate)
{
    char *pszText = NULL;
    if (CAL_date_to_string(dDate, gpszDateInFormat, &pszText) == 0) NUV_TRACE("VOMP date [%s]\n", pszText);
    NUV_FREE(pszText);
}

int NUV_UPL_project_get_vomp_date(tag_t tObject, tag_t *ptPOR, date_t *pdDate)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_get_vomp_date");
    if (gtVompAttrGet == NULLTAG)
        NUV_HDK_CALL(RUX_attr_id_of_attr("proj_list_mod_date", "ProjectObjectRelation", &gtVompAttrGet));
    const int iFind = NUV_UPL_project_find_project_object_relation(tObject, ptPOR);
    if (*ptPOR == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_project_get_vomp_date(Could not find ProjectObjectRelation)");
        return iFind != 0 ? iFind : -1;
    }
    ENT_refresh(*ptPOR, false);
    logical lNull = false, lEmpty = false;
    int iStatus = NUV_HDK_CALL(RUX_ask_attr_date(*ptPOR, gtVompAttrGet, pdDate, &lNull, &lEmpty));
    if (iStatus == 0 && !lNull && !lEmpty) {
        char *pszText = NULL;
        iStatus = NUV_HDK_CALL(CAL_date_to_string(*pdDate, gpszDateInFormat, &pszText));
        NUV_FREE(pszText);
    }
    if (lNull || lEmpty) *pdDate = RUX_null_date();
    return iStatus;
}

static int pj_date_is_null(const date_t *pd)
{
    const date_t dNull = RUX_null_date();
    return pd->year == dNull.year && pd->month == dNull.month && pd->day == dNull.day && pd->hour == dNull.hour &&
           pd->minute == dNull.minute && pd->second == dNull.second;
}

int NUV_UPL_project_set_vomp_date(tag_t tObject, tag_t tPOR, const date_t *pdDate)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_set_vomp_date");
    if (pdDate != NULL) pj_trace_date(*pdDate);
    if (gtVompAttrSet == NULLTAG)
        NUV_HDK_CALL(RUX_attr_id_of_attr("proj_list_mod_date", "ProjectObjectRelation", &gtVompAttrSet));
    if (tPOR == NULLTAG) {
        const int iFind = NUV_UPL_project_find_project_object_relation(tObject, &tPOR);
        if (tPOR == NULLTAG) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_project_set_vomp_date(Could not find ProjectObjectRelation)");
            return iFind;
        }
    }
    ENT_refresh(tPOR, true);
    int iStatus = pdDate != NULL ? NUV_HDK_CALL(RUX_set_attr_date(1, &tPOR, gtVompAttrSet, *pdDate))
                                 : NUV_HDK_CALL(RUX_set_attr_null(1, &tPOR, gtVompAttrSet));
    if (iStatus == 0) iStatus = NUV_HDK_CALL(ENT_save(tPOR));
    ENT_refresh(tPOR, false);
    return iStatus;
}

int NUV_UPL_project_get_set_vomp_date(int iMode, tag_t tObject)
{
    if (iMode == 0) {
        gdRememberedDate = RUX_null_date();
        gtRememberedPOR = NULLTAG;
        return NUV_UPL_project_get_vomp_date(tObject, &gtRememberedPOR, &gdRememberedDate);
    }
    if (gtRememberedPOR == NULLTAG) {
        NUV_TRACE("There's no stored POR\n");
        return retcode;
    }
    const int iStatus = NUV_UPL_project_set_vomp_date(tObject, gtRememberedPOR,
                                                      pj_date_is_null(&gdRememberedDate) ? NULL : &gdRememberedDate);
    NUV_UPL_unload_object(gtRememberedPOR);
    return iStatus;
}

int NUV_UPL_PROJ_copy_attr_to_por(tag_t tObject, tag_t tPOR, const char *pszAttrName)
{
    NUV_TRACE_SCOPE("NUV_UPL_PROJ_copy_attr_to_por");
    if (tPOR == NULLTAG) {
        const int iFind = NUV_UPL_project_find_project_object_relation(tObject, &tPOR);
        if (tPOR == NULLTAG) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_PROJ_copy_attr_to_por(No ProjectObjectRelation on object)");
            return iFind;
        }
    }
    NUV_RUX_object_data_t od;
    memset(&od, 0, sizeof(od));
    NUV_RUX_init_object_data(&od, NULL, tPOR);
    int iResult = NUV_RUX_refresh(&od, true);
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS_FMT(iResult, "Error locking object's POR to set property '%s'!", pszAttrName);
    } else {
        iResult = NUV_RUX_copy_attr(tObject, pszAttrName, tPOR, pszAttrName, 0, false, 1);
        if (iResult == -1) {
            NUV_UPL_store_error_fmt("Could not set property '%s' on object's POR!", pszAttrName);
        } else if (iResult != 0) {
            NUV_UPL_STORE_HDK_ERRORS_FMT(iResult, "Error setting property '%s' on object's POR!", pszAttrName);
        } else if ((iResult = NUV_RUX_save(&od)) != 0) {
            NUV_UPL_STORE_HDK_ERRORS_FMT(iResult, "Error saving object's POR after setting property '%s'!",
                                         pszAttrName);
        }
        NUV_RUX_refresh(&od, false);
    }
    NUV_FREE(od.pszClassName);
    return iResult;
}

/* ---- activation ------------------------------------------------------------------------------ */

static int pj_change_activation(int iCount, const tag_t *ptProjects, int *piOutCount, tag_t **pptOut, logical lActivate)
{
    int iChanged = 0, iFailed = 0;
    *piOutCount = 0;
    *pptOut = NULL;
    for (int i = 0; i < iCount; i++) {
        char *pszID = NULL, *pszName = NULL;
        PGM_ask_id2(ptProjects[i], &pszID);
        PGM_ask_name2(ptProjects[i], &pszName);
        NUV_TRACE("Project Id / Name : %d of %d = '%s / %s'\n", i + 1, iCount, pszID ? pszID : "",
                  pszName ? pszName : "");
        logical lActive = false;
        NUV_HDK_CALL(PGM_is_project_active(ptProjects[i], &lActive));
        if ((lActive ? 1 : 0) != (lActivate ? 1 : 0)) {
            int iStatus = NUV_HDK_CALL(ENT_refresh(ptProjects[i], true));
            const int iLocked = iStatus == 0;
            if (iStatus == 0) iStatus = NUV_HDK_CALL(PGM_activate_project(ptProjects[i], lActivate));
            if (iStatus == 0) iStatus = NUV_HDK_CALL(ENT_save(ptProjects[i]));
            if (iStatus == 0) {
                tag_t *pt = (tag_t *)NUV_HEAP_realloc(*pptOut, sizeof(tag_t) * (size_t)(*piOutCount + 1));
                if (pt != NULL) {
                    pt[(*piOutCount)++] = ptProjects[i];
                    *pptOut = pt;
                }
                iChanged++;
            } else {
                NUV_UPL_STORE_HDK_ERRORS_FMT(iStatus,
                                             lActivate ? "Failed to activate project '%s (%s)'"
                                                       : "Failed to deactivate project '%s (%s)'",
                                             pszID ? pszID : "", pszName ? pszName : "");
                iFailed++;
            }
            // a project locked here is always given back, also after a failed change
            if (iLocked) NUV_HDK_CALL(ENT_refresh(ptProjects[i], false));
        }
        NUV_FREE(pszID);
        NUV_FREE(pszName);
    }
    if (iChanged == 1 && iFailed == 0) {
        pj_change(lActivate ? "1 PROJECT ACTIVATED" : "1 PROJECT DEACTIVATED");
    } else if (iChanged + iFailed > 0) {
        NUV_STR_format(gszMsg, lActivate ? "%d/%d PROJECTS ACTIVATED" : "%d/%d PROJECTS DEACTIVATED", iChanged,
                       iChanged + iFailed);
        if (iChanged > 0)
            pj_change(gszMsg);
        else
            pj_status(gszMsg);
    }
    return retcode;
}

int NUV_UPL_project_activate_projects(int iCount, const tag_t *ptProjects, int *piOutCount, tag_t **pptOut)
{
    return pj_change_activation(iCount, ptProjects, piOutCount, pptOut, true);
}

int NUV_UPL_project_deactivate_projects(int iCount, const tag_t *ptProjects, int *piOutCount, tag_t **pptOut)
{
    return pj_change_activation(iCount, ptProjects, piOutCount, pptOut, false);
}

/* ---- assigning and removing objects ---------------------------------------------------------- */

static int pj_tag_in(tag_t t, int iCount, const tag_t *pt)
{
    for (int i = 0; i < iCount; i++)
        if (pt[i] == t) return 1;
    return 0;
}

int NUV_UPL_project_unassign_obj(int iCount, const tag_t *ptProjects, tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_unassign_obj");
    tag_t *ptOwn = NULL;
    int iOwnCount = 0;
    if (ptProjects == NULL) {
        NUV_HDK_CALL(ENT_ask_value_tags(tObject, "project_list", &iOwnCount, &ptOwn));
        iCount = iOwnCount;
        ptProjects = ptOwn;
    }
    if (iCount <= 0) {
        NUV_TRACE("No project defined to remove!\n");
        NUV_FREE(ptOwn);
        return retcode;
    }
    if (!giUpdateVOMPDate) {
        const int iGet = NUV_UPL_project_get_set_vomp_date(0, tObject);
        if (iGet != 0) {
            NUV_FREE(ptOwn);
            return iGet;
        }
    }
    const int iStatus = NUV_HDK_CALL(PGM_remove_objects(iCount, ptProjects, 1, &tObject));
    if (iStatus == 0 && !giUpdateVOMPDate) {
        // an object that left its last project has lost its POR with it: no date is left to keep,
        // and writing one to the deleted POR would fail a removal that succeeded
        tag_t tOwnPOR = NULLTAG;
        NUV_UPL_project_find_project_object_relation(tObject, &tOwnPOR);
        if (tOwnPOR != NULLTAG) NUV_UPL_project_get_set_vomp_date(1, tObject);
    }
    NUV_FREE(ptOwn);
    return retcode;
}

// Adds to a project list the projects that the object's parent PORs carry to it: those of each
// POR's top object. An object riding on a POR is in these projects without holding them itself.
static void pj_add_parent_projects(int iParentCount, const tag_t *ptParents, int *piCount, tag_t **pptProjects)
{
    for (int i = 0; i < iParentCount; i++) {
        tag_t tTop = NULLTAG;
        if (NUV_HDK_CALL(ENT_ask_value_tag(ptParents[i], "top_level_proj_obj", &tTop)) != 0 || tTop == NULLTAG)
            continue;
        int iTopCount = 0;
        tag_t *ptTop = NULL;
        if (NUV_HDK_CALL(ENT_ask_value_tags(tTop, "project_list", &iTopCount, &ptTop)) == 0 && iTopCount > 0)
            NUV_LST_add_unique_tag(ptTop, iTopCount, pptProjects, piCount);
        NUV_FREE(ptTop);
    }
}

// Whether the cleanup deletes the object's own POR (step 7 of the assignment).
static int pj_cleanup_decision(tag_t tObject, int iParentCount, const tag_t *ptParents, tag_t *ptOwnPOR)
{
    if (iParentCount == 0 && giPORLevel == 0) return 0;
    NUV_UPL_project_find_project_object_relation(tObject, ptOwnPOR);
    if (*ptOwnPOR == NULLTAG) return 1;
    if (pj_tag_in(*ptOwnPOR, iParentCount, ptParents) && iParentCount <= 1) return 0;
    for (int l = 0; l <= giPORLevel && gptPORLevelTags != NULL && l < giPORLevelTagsSize; l++)
        if (gptPORLevelTags[l] == *ptOwnPOR) return giPORLevel <= 1 ? 0 : 1;
    return 1;
}

// The assignment itself: the object's list-modified date kept, the projects assigned, the POR
// cleanup, the date put back and owning_project copied to the object's POR. It owns nothing; the
// outcome is counted and reported, and the caller reads retcode.
static void pj_assign_keeping_date(int iCount, const tag_t *ptProjects, tag_t tObject, int iLocalPOR, int iParentCount,
                                   const tag_t *ptParents, int iAdded, tag_t tOwnPOR, const char *pszObjectString)
{
    int iHadOwnPOR = 1;
    if (!giUpdateVOMPDate) {
        const int iGet = NUV_UPL_project_get_set_vomp_date(0, tObject);
        if (iGet == -1) {
            iHadOwnPOR = 0;
        } else if (iGet != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iGet, "Assign project failed!  Could not get existing VOMP date!");
            giProjectObjsAssignFailed++;
            return;
        }
    }
    int iStatus = NUV_HDK_CALL(PGM_assign_objects(iCount, ptProjects, 1, &tObject));
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "Assign project failed!  PGM_assign_objects failed!");
        giProjectObjsAssignFailed++;
        return;
    }
    if (giProjectListPORCleanup && !iLocalPOR) {
        tOwnPOR = NULLTAG;
        const int iDelete = pj_cleanup_decision(tObject, iParentCount, ptParents, &tOwnPOR);
        if (iDelete + iAdded != 0) {
            if (NUV_UPL_project_unassign_obj(0, NULL, tObject) == 0) {
                NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, "POR CLEANUP", NUV_UPL_STORE_APPEND);
            } else {
                NUV_UPL_STORE_HDK_ERRORS_FMT(retcode, "POR CLEANUP: Error un-assigning all projects from object '%s'!",
                                             pszObjectString ? pszObjectString : "");
            }
            return;
        }
    }
    if (giUpdateVOMPDate) {
        giProjectObjsAssigned++;
    } else {
        iStatus = iHadOwnPOR ? NUV_UPL_project_get_set_vomp_date(1, tObject)
                             : NUV_UPL_project_set_vomp_date(tObject, NULLTAG, NULL);
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "Assign project failed!  Could not re-set existing VOMP date!");
            giProjectObjsAssignFailed++;
        } else {
            giProjectObjsAssigned++;
        }
    }
    iStatus = NUV_UPL_PROJ_copy_attr_to_por(tObject, tOwnPOR, "owning_project");
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "Setting owning_project on POR failed!");
        giProjectObjsAssignFailed++;
    }
}

int NUV_UPL_project_assign_obj(int iCount, const tag_t *ptProjects, tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_assign_obj");
    char *pszObjectString = NULL;
    int iAdded = 0, iParentCount = 0;
    tag_t *ptParents = NULL;
    tag_t tOwnPOR = NULLTAG;
    int iActivatedCount = 0;
    tag_t *ptActivated = NULL;
    int iResult = 0;

    giAssignCarriedByParent = 0;
    NUV_HDK_CALL(ENT_ask_value_string(tObject, "object_string", &pszObjectString));
    int iLocalPOR = giProjListCreatePORForThisObject == 1;
    if (!iLocalPOR && giProjListCreatePORClassesCount > 0) {
        iLocalPOR =
            NUV_CHECK_is_descended_from_list(tObject, giProjListCreatePORClassesCount, gppszProjListCreatePORClasses)
                ? 1
                : 0;
        if (!iLocalPOR && retcode != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "Error from NUV_CHECK_is_descended_from_list!");
            NUV_FREE(pszObjectString);
            NUV_TRACE_LEAVE_AS("NUV_UPL_project_assign_obj(Error from NUV_CHECK_is_descended_from_list! )");
            return retcode;
        }
    }
    if (!iLocalPOR) {
        NUV_UPL_project_find_parent_pors(tObject, &iParentCount, &ptParents);
        if (giPORLevel > 0) {
            const int iFailed =
                NUV_UPL_OBJ_propagation_add_object_to_pors(tObject, giPORLevel, gptPORLevelTags, &iAdded);
            if (iFailed > 0) {
                NUV_FREE(ptParents);
                NUV_FREE(pszObjectString);
                NUV_TRACE_LEAVE_AS("NUV_UPL_project_assign_obj(error adding to propagation PORs!)");
                return iFailed;
            }
        }
        if (iAdded == 0 && iParentCount > 0) {
            NUV_UPL_project_find_project_object_relation(tObject, &tOwnPOR);
            if (tOwnPOR == NULLTAG || !pj_tag_in(tOwnPOR, iParentCount, ptParents)) {
                // the object rides on another object's POR: nothing is assigned, and the row says
                // so instead of an assignment; each requested project it lacks is named
                giAssignCarriedByParent = 1;
                NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "CARRIED BY PARENT POR", NUV_UPL_STORE_APPEND);
                int iHave = 0;
                tag_t *ptHave = NULL;
                NUV_HDK_CALL(ENT_ask_value_tags(tObject, "project_list", &iHave, &ptHave));
                pj_add_parent_projects(iParentCount, ptParents, &iHave, &ptHave);
                for (int i = 0; i < iCount; i++) {
                    if (pj_tag_in(ptProjects[i], iHave, ptHave)) continue;
                    char *pszID = NULL;
                    PGM_ask_id2(ptProjects[i], &pszID);
                    NUV_STR_format(gszMsg, "Object '%s' rides on a parent POR and is not in project '%s'!",
                                   pszObjectString ? pszObjectString : "", pszID ? pszID : "");
                    NUV_UPL_store_warning(gszMsg);
                    NUV_FREE(pszID);
                }
                NUV_FREE(ptHave);
                NUV_FREE(ptParents);
                NUV_FREE(pszObjectString);
                NUV_TRACE_LEAVE_AS("NUV_UPL_project_assign_obj(already in another object's parent POR!)");
                return 0;
            }
        }
    }
    if (giAssignInactiveProjects) {
        const int iAct = NUV_UPL_project_activate_projects(iCount, ptProjects, &iActivatedCount, &ptActivated);
        if (iAct != 0) {
            int iDeact = 0;
            tag_t *ptDeact = NULL;
            NUV_UPL_project_deactivate_projects(iActivatedCount, ptActivated, &iDeact, &ptDeact);
            NUV_FREE(ptDeact);
            NUV_FREE(ptActivated);
            NUV_FREE(ptParents);
            NUV_FREE(pszObjectString);
            NUV_TRACE_LEAVE_AS("NUV_UPL_project_assign_obj(Project activate failed)");
            return iAct;
        }
    } else {
        int iInactive = 0;
        for (int i = 0; i < iCount; i++) {
            logical lActive = true;
            NUV_HDK_CALL(PGM_is_project_active(ptProjects[i], &lActive));
            if (lActive) continue;
            char *pszID = NULL;
            NUV_HDK_CALL(PGM_ask_id2(ptProjects[i], &pszID));
            NUV_UPL_store_error_fmt("Project '%s' is inactive and cannot be assigned.", pszID ? pszID : "");
            NUV_FREE(pszID);
            iInactive++;
        }
        if (iInactive > 0) {
            NUV_FREE(ptParents);
            NUV_FREE(pszObjectString);
            NUV_TRACE_LEAVE_AS("NUV_UPL_project_assign_obj( Inactive project(s) found )");
            return 1;
        }
    }
    pj_assign_keeping_date(iCount, ptProjects, tObject, iLocalPOR, iParentCount, ptParents, iAdded, tOwnPOR,
                           pszObjectString);
    iResult = retcode;
    if (iActivatedCount > 0) {
        int iDeact = 0;
        tag_t *ptDeact = NULL;
        NUV_UPL_project_deactivate_projects(iActivatedCount, ptActivated, &iDeact, &ptDeact);
        NUV_FREE(ptDeact);
    }
    NUV_FREE(ptActivated);
    NUV_FREE(ptParents);
    NUV_FREE(pszObjectString);
    return iResult;
}

int NUV_UPL_project_assign_item_rev(NUV_UPL_project_data_t *ppd, NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_assign_item_rev");
    if (gpszProjectsAssignToType == NULL || gpszProjectsAssignToType[0] == '\0') return 0;
    const int iItem = strcmp(gpszProjectsAssignToType, "ITEM") == 0;
    const tag_t tObject = iItem ? pid->ItemTag : pid->RevTag;
    if (tObject == NULLTAG) {
        NUV_UPL_store_error(iItem ? "No item found to assign to project!" : "No rev found to assign to project!");
        NUV_STR_format(gszMsg, "NO %s TO ASSIGN", gpszProjectsAssignToType);
        pj_status(gszMsg);
        giProjectObjsAssignFailed++;
        return 0;
    }
    const int iResult = NUV_UPL_project_assign_obj(1, &ppd->t_project_tag, tObject);
    if (giAssignCarriedByParent) return 0;
    NUV_STR_format(gszMsg, iResult == 0 ? "%s ASSIGNED" : "%s ASSIGN Failed", gpszProjectsAssignToType);
    if (iResult == 0)
        pj_change(gszMsg);
    else
        pj_status(gszMsg);
    return iResult;
}

int NUV_UPL_project_assign_obj_by_ids(const char *pszProjectIDs, tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_project_assign_obj_by_ids");
    if (pszProjectIDs == NULL || pszProjectIDs[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_project_assign_obj_by_ids(No project ID!)");
        return 0;
    }
    NUV_UPL_line_memory_hooks(NULL, pj_list_cache_drop, NULL);
    char *pszObjectString = NULL;
    NUV_HDK_CALL(ENT_ask_value_string(tObject, "object_string", &pszObjectString));
    int iNotFound = 0, iCount = 0, iLookedUp = 0;
    tag_t *ptProjects = NULL;
    if (strcmp(pszProjectIDs, "NULL") == 0) {
        geProjListUpdateOption = NUV_UPL_PROJ_LIST_CLEAR;
    } else if (pszLastProjectIDs != NULL && iLastProjectCount > 0 && strcmp(pszLastProjectIDs, pszProjectIDs) == 0) {
        NUV_TRACE("Got the same project list again!\n");
        ptProjects = ptLastProjectTags;
        iCount = iLastProjectCount;
    } else {
        int iIDs = 0;
        char **ppszIDs = NULL;
        iLookedUp = 1;
        NUV_split_string(pszProjectIDs, ",", &iIDs, &ppszIDs);
        for (int i = 0; i < iIDs; i++) {
            tag_t tProject = NULLTAG;
            NUV_HDK_CALL(PGM_find(ppszIDs[i], &tProject));
            if (tProject != NULLTAG) {
                NUV_LST_add_unique_tag(&tProject, 1, &ptProjects, &iCount);
            } else {
                NUV_UPL_store_error_fmt("Could not find project '%s'!", ppszIDs[i]);
                iNotFound++;
            }
            NUV_FREE(ppszIDs[i]);
        }
        NUV_FREE(ppszIDs);
    }
    const int eOption = geProjListUpdateOption;
    int iRemove = 0, iAssign = 0;
    const tag_t *ptRemove = NULL;
    int iRemoveCount = 0;
    switch (eOption) {
    case NUV_UPL_PROJ_LIST_APPEND: iAssign = 1; break;
    case NUV_UPL_PROJ_LIST_REMOVE:
        iRemove = iCount > 0;
        ptRemove = ptProjects;
        iRemoveCount = iCount;
        break;
    case NUV_UPL_PROJ_LIST_REPLACE:
        // an id that names no project changes nothing: stripping the object's projects for a list
        // that could not be read would lose them
        if (iNotFound == 0) {
            iRemove = 1;
            iAssign = 1;
        }
        break;
    case NUV_UPL_PROJ_LIST_CLEAR: iRemove = 1; break;
    default: break;
    }
    if (iRemove) {
        if (NUV_UPL_project_unassign_obj(iRemoveCount, ptRemove, tObject) != 0) {
            NUV_UPL_STORE_HDK_ERRORS_FMT(retcode, "Error un-assigning all projects from object '%s'!",
                                         pszObjectString ? pszObjectString : "");
        }
    }
    if (iAssign) {
        if (iCount > 0)
            NUV_UPL_project_assign_obj(iCount, ptProjects, tObject);
        else
            NUV_TRACE("There are no valid projects to assign!\n");
    }
    if (iLookedUp) {
        if (iAssign && iNotFound == 0 && iCount > 0) {
            NUV_FREE(pszLastProjectIDs);
            NUV_FREE(ptLastProjectTags);
            pszLastProjectIDs = NUV_STR_dup(pszProjectIDs);
            ptLastProjectTags = ptProjects;
            iLastProjectCount = iCount;
        } else {
            NUV_FREE(ptProjects);
        }
    }
    NUV_FREE(pszObjectString);
    return iNotFound;
}

/* ---- module record callbacks ----------------------------------------------------------------- */

void check_args_projects(void)
{
    NUV_TRACE_SCOPE("check_args_projects");
}

void projects_read_preferences(void)
{
    NUV_TRACE_SCOPE("projects_read_preferences");
}

void record_settings_projects(void)
{
    NUV_STR_format(gszMsg, "  << PROJECT Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "Create Project", giCreateProjects ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Update Project", giUpdateProjects ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Project Assign To Type", gpszProjectsAssignToType);
    NUV_UPL_write_cfg_option("", "Project Append Users", giProjectAppendMembers ? "ON" : "OFF");
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

void check_fields_projects(void)
{
    NUV_TRACE_SCOPE("check_fields_projects");
    giBypassRequired = 1;
    NUV_STR_append(gszBypassReasons, "Project Load requires bypass.");
    if (project_pos.ProjectID == 0) {
        printf("\nHEADER ERROR\n\n");
        printf("No Project ID field defined\n");
        NUV_STR_format(gszMsg, "\nThe input file must include a 'ProjID' field!\n\n");
        write_msg();
        logout_and_exit();
    }
}

int read_cfg_projects(const char *option, const char *value, const char *tag)
{
    if (strcmp(option, "PROJECT ASSIGN TO TYPE") == 0) {
        NUV_FREE(gpszProjectsAssignToType);
        gpszProjectsAssignToType = NUV_STR_dup(value);
        NUV_UPL_write_cfg_option(tag, option, value);
        return 1;
    }
    return NUV_UPL_module_switch_option(gaProjectsSwitches, giNumProjectsSwitches, option, value, tag);
}

void process_fld_projects(const char *field, int position, int *used)
{
    const struct {
        const char *pszName;
        int *piPos;
        const char *pszTrace;
        int iTeam;
    } aFields[] = {
        {"ProjID", &project_pos.ProjectID, "        Project ID at position: \t\t[%d]\n", 0},
        {"ProjName", &project_pos.ProjectName, "        Project Name at position: \t\t[%d]\n", 0},
        {"ProjDesc", &project_pos.ProjectDesc, "        Project Desc at position: \t\t[%d]\n", 0},
        {"ProjMemberUser", &project_pos.ProjectMemberUser, "        Project Member User at position: \t[%d]\n", 1},
        {"ProjMemberGroup", &project_pos.ProjectMemberGroup, "        Project Member Group at position: \t[%d]\n", 1},
        {"ProjMemberRole", &project_pos.ProjectMemberRole, "        Project Member Role at position: \t[%d]\n", 1},
        {"ProjAdminUser", &project_pos.ProjectAdminUser, "        Project Admin User at position: \t[%d]\n", 1},
        {"ProjPrivUser", &project_pos.ProjectPrivUser, "        Project Priv User at position: \t[%d]\n", 1},
    };
    for (const auto &f : aFields) {
        if (strcmp(field, f.pszName) != 0) continue;
        *f.piPos = position;
        *used = 1;
        NUV_TRACE(f.pszTrace, position);
        if (f.piPos == &project_pos.ProjectID) giItemUpdateFields++;
        if (f.iTeam) giProjectTeamFields = 1;
        return;
    }
}

void print_summary_projects(void)
{
    NUV_TRACE_SCOPE("print_summary_projects");
}

void set_defaults_projects(void)
{
    NUV_TRACE_SCOPE("set_defaults_projects");
    giProjectsCreated = giProjectsCreateFailed = giProjectsUpdated = giProjectsUpdateFailed = 0;
    giProjectsNotFound = giProjectObjsAssigned = giProjectObjsAssignFailed = 0;
    giProjectTeamsAssigned = giProjectTeamAssignFailed = 0;
    if (gpszMode != NULL && strcmp(gpszMode, "PROJECTS") == 0) {
        NUV_TRACE("Setting geMode to projects [%d]\n", geMode);
        geMode = NUV_MODE_PROJECTS;
    }
}

void init_projects(void)
{
    memset(&project_pos, 0, sizeof(project_pos));
    giCreateProjects = 0;
    giUpdateProjects = 0;
    giProjectTeamFields = 0;
    NUV_FREE(gpszProjectsAssignToType);
    gpszProjectsAssignToType = NUV_STR_dup("ITEM");
    giProjectAppendMembers = 0;
    gpmProjectMemory.gszPreviousProjectID[0] = '\0';
    gpmProjectMemory.gtPreviousProjectTag = NULLTAG;
    gpmProjectMemory.giPreviousNotFound = 0;
    pj_list_cache_drop();
    giOwnPOREnqBuilt = 0;
    gtParentPOREnq = NULLTAG;
    gtVompAttrGet = gtVompAttrSet = NULLTAG;
    gtRememberedPOR = NULLTAG;
}

void usage_projects(void)
{
    printf("\n");
    printf("       PROJECTS\n");
    printf("       ========\n");
    printf("\n");
    printf("       Used to create/update V9+ projects and assign items to projects.\n");
    printf("\n");
    printf("       Configuration Options...\n");
    NUV_UPL_usage_option_line("CREATE PROJECTS", "ON|OFF", "Controls if Projects should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE PROJECTS", "ON|OFF", "Controls if Projects should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("PROJECT APPEND MEMBERS", "ON|OFF", "Controls if the Members/Privaleged Members",
                              "can be added to an project.", NULL);
    NUV_UPL_usage_option_line("PROJECT ASSIGN TO TYPE", "ITEM|REV", "Controls if the specified ITEM or REVision",
                              "should be assigned to the project.", NULL);
    printf("       Field Options...\n");
    NUV_UPL_usage_text_line("ProjID", "Project ID", NULL, NULL);
    NUV_UPL_usage_text_line("ProjName", "Project Name", NULL, NULL);
    NUV_UPL_usage_text_line("ProjDesc", "Project Description", NULL, NULL);
    NUV_UPL_usage_text_line("ProjMemberUser", "Project Member User", NULL, NULL);
    NUV_UPL_usage_text_line("ProjMemberGroup", "Project Member Group", NULL, NULL);
    NUV_UPL_usage_text_line("ProjMemberRole", "Project Member Role", NULL, NULL);
    NUV_UPL_usage_text_line("ProjAdminUser", "Project Admin User", NULL, NULL);
    NUV_UPL_usage_text_line("ProjPrivUser", "Project Privilede User", NULL, NULL);
}

/* ---- projects line driver -------------------------------------------------------------------- */

void create_projects(void)
{
    NUV_TRACE_SCOPE("create_projects");
    NUV_UPL_project_data_t pd;
    /* the project row stands at the margin: the item step of the line before leaves the indent
       deeper, for good when that item was the one of the line before it */
    *gpiOutputIndent = 0;
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Project", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pj_value(project_pos.ProjectID), NUV_UPL_STORE_NEW);
    NUV_UPL_project_init_data(&pd);
    /* the row of a value refused before the project is looked up, counted as a project that could
       not be made, as a folder path refused before its folders are looked up is */
    NUV_UPL_step_begin_row(1, "PROJECT NOT PROCESSED", &giProjectsCreateFailed);
    const int iFilled = NUV_UPL_project_fill_data(&pd);
    NUV_UPL_step_end();
    if (iFilled != 0) {
        pj_status("PROJECT NOT PROCESSED");
        NUV_UPL_write_line();
        return;
    }
    if (pd.sz_project_id[0] == '\0') {
        NUV_UPL_store_error("NO PROJECT ID!");
        pj_status("NO PROJECT ID!");
        NUV_UPL_write_line();
        return;
    }
    const int iCreatedBefore = giProjectsCreated;
    const int iResult = NUV_UPL_project_get(&pd);
    const int iCreated = giProjectsCreated != iCreatedBefore;
    if (iResult == -2) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "SAME BAD PROJECT", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
        return;
    }
    if (iResult != 0 && iResult != -1) {
        NUV_UPL_write_line();
        return;
    }
    if (giProjectTeamFields) {
        if (iCreated)
            NUV_UPL_project_assign_users(&pd);
        else if (giUpdateProjects && giProjectAppendMembers)
            NUV_UPL_project_append_users(&pd);
        else if (giUpdateProjects)
            NUV_UPL_project_assign_users(&pd);
    }
    NUV_UPL_write_line();
    const char *pszItemID = pj_value(item_pos.ID);
    if (item_pos.ID > 0 && pszItemID[0] != '\0') {
        NUV_UPL_item_data_t idItem;
        char szStatus[NUV_UPL_LINE_MSG_SIZE] = "";
        init_item_data(&idItem);
        NUV_UPL_ITEMS_set_run_create_options();
        giWriteLineDisabled = 1;
        /* the item's row stands below the project's, its type shifted as below */
        NUV_STR_copy(gszItemStepTypePrefix, "  ");
        const int iItem = nuv_upl_get_item_data(&idItem, &gcoCreateOptions, szStatus);
        gszItemStepTypePrefix[0] = '\0';
        giWriteLineDisabled = 0;
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "  ", NUV_UPL_STORE_INSERT);
        if (iItem == 0) NUV_UPL_project_assign_item_rev(&pd, &idItem);
        NUV_UPL_write_line();
    }
}

/* ---- the things of a project line: its project, and the item and revision it makes through the
   item service ------------------------------------------------------------------------------------ */

static const char *pj_thing_id(void)
{
    return pj_value(project_pos.ProjectID);
}

static void pj_thing_key(NUV_UPL_thing_key_t *pKey)
{
    /* an id longer than a project takes names none: each such line is refused on its own */
    if (strlen(pj_thing_id()) >= NUV_PROJ_ID_SIZE) return;
    NUV_UPL_thing_key_add(pKey, pj_thing_id());
}

/* The project of the line by the lookup's own search: by its id alone. */
static int pj_thing_stands(void)
{
    tag_t tProject = NULLTAG;
    if (NUV_HDK_CALL(PGM_find(pj_thing_id(), &tProject)) != 0) return 0;
    return tProject != NULLTAG;
}

/* The project row of a line that follows a failed line, with its words. */
static void pj_thing_project_row(const char *pszStatus)
{
    *gpiOutputIndent = 0;
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Project", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pj_thing_id(), NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_NEW);
}

/* A line of a project that went with a failed line: a repetition of a failed project. */
static void pj_thing_follows(void)
{
    pj_thing_project_row("SAME BAD PROJECT");
    NUV_UPL_store_error_fmt("Project '%s' failed on an earlier line", pj_thing_id());
    NUV_UPL_write_line();
}

/* A line of an item or revision that went with a failed line: its project is not looked at, its
   item row (below the project's, as the item step writes it) repeats the failed object. */
static void pj_thing_item_follows(void)
{
    pj_thing_project_row("PROJECT NOT PROCESSED");
    NUV_UPL_write_line();
    const char *pszID = pj_value(item_pos.ID);
    const char *pszRev = rev_pos.ID > 0 && giUpdateLatestRev != 2 ? gaszFields[rev_pos.ID] : "";
    char szText[2 * NUV_UPL_ID_SIZE + 20];
    NUV_STR_format(szText, "  %s%s", NUV_UPL_ITEMS_line_item_type(), pszRev[0] != '\0' ? "Revision" : "");
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szText, NUV_UPL_STORE_NEW);
    if (pszRev[0] != '\0')
        NUV_STR_format(szText, "%s / %s", pszID, pszRev);
    else
        NUV_STR_format(szText, "%s", pszID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szText, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "SAME BAD OBJECT", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("SAME BAD OBJECT");
    NUV_UPL_write_line();
}

/* The project first, then the item kinds of the item upload (their keys and lookups are the item
   service's), each with the rows of this mode. */
static const NUV_UPL_thing_kind_t s_kProject = {
    "PROJECT", pj_thing_key, pj_thing_stands, pj_thing_follows, &giProjectsCreateFailed, "Project", "SAME BAD PROJECT"};
static NUV_UPL_thing_kind_t s_aProjectKinds[NUV_UPL_THING_KINDS_MAX];

const NUV_UPL_thing_kind_t *NUV_UPL_PROJECTS_thing_kinds(int *piCount)
{
    s_aProjectKinds[0] = s_kProject;
    int iCount = 1;
    if (item_pos.ID > 0) {
        int iItemKinds = 0;
        const NUV_UPL_thing_kind_t *pItemKinds = NUV_UPL_ITEMS_thing_kinds(&iItemKinds);
        for (int i = 0; i < iItemKinds && iCount < NUV_UPL_THING_KINDS_MAX; i++) {
            s_aProjectKinds[iCount] = pItemKinds[i];
            s_aProjectKinds[iCount++].pfnFollows = pj_thing_item_follows;
        }
    }
    *piCount = iCount;
    return s_aProjectKinds;
}
