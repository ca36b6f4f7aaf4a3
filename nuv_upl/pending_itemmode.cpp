/*
 * pending_itemmode.cpp
 *
 * TEMPORARY stand-ins for services that the item upload calls and that other parts of the program
 * build. Every definition here is weak: the real one replaces it as soon as it is linked in, and
 * this file is removed once they all have landed.
 *
 * - Release status, workflow, datasets, folders, projects, propagation and BOM views: a line that
 *   needs one of them gets the error "... is not available in this build" on its row and in the
 *   repeat file; a line that does not name them is not touched.
 */
#if __has_include("nuv_upl_field_functions.h") && __has_include("nuv_upl_config.h") && \
    __has_include("nuv_lib.h") && __has_include("nuv_upl_summary.h") && __has_include("nuv_register_modules.h")

#include <string.h>

#include "nuv_upl_itemmode_deps.h"
#include "nuv_upl_property_values.h"
#include "upload_items.h"

#define PENDING __attribute__((weak))

/* The row error of a service this build does not have; returns a failure code. */
static int pending_not_available(const char *pszWhat)
{
    NUV_STR_format(gszMsg, "%s is not available in this build!", pszWhat);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

/* ---- release status and check-in/check-out ------------------------------------------------------ */
PENDING char *gpszReleaseStatusMsg = NULL;

PENDING int set_item_status(tag_t tItem, int iBasedOn)
{
    (void)tItem;
    if (!iBasedOn && gszReleaseStatus[0] == '\0') return -1;
    return pending_not_available("Release status");
}

PENDING int set_rev_status(tag_t tRev, int iBasedOn)
{
    (void)tRev;
    if (!iBasedOn && gszReleaseStatus[0] == '\0') return -1;
    return pending_not_available("Release status");
}

PENDING int NUV_UPL_CICO_set_details(tag_t tObject)
{
    (void)tObject;
    if (!giUpdateCICO && !giCreateCICO) return 0;
    return pending_not_available("Check-in and check-out");
}

/* ---- workflow, datasets, BOM --------------------------------------------------------------------- */
PENDING int NUV_UPL_WF_process_name_field(void)
{
    return NUV_UPL_FLD_find_field("WFProcessName");
}

PENDING int NUV_UPL_WF_create_wf_for_object(NUV_UPL_item_data_t *pid, tag_t tOther)
{
    (void)pid;
    (void)tOther;
    return pending_not_available("Workflow");
}

PENDING int NUV_UPL_FILES_set_dataset_site(tag_t tDataset, tag_t tSite)
{
    (void)tDataset;
    (void)tSite;
    return pending_not_available("Moving a dataset to another site");
}

PENDING int NUV_UPL_FILES_process_dataset(NUV_UPL_item_data_t *pid, int iLevel)
{
    (void)pid;
    (void)iLevel;
    return pending_not_available("The datasets upload");
}

PENDING int nuv_upl_bom_find_bvr(NUV_UPL_item_data_t *pid)
{
    (void)pid;
    return pending_not_available("The BOM view revision search");
}

PENDING int NUV_UPL_bom_set_occ_gen_prop(const char *pszPropName, const char *pszValue, tag_t tValue, tag_t tBomLine)
{
    (void)pszPropName;
    (void)pszValue;
    (void)tValue;
    (void)tBomLine;
    return pending_not_available("Setting BOM line properties");
}

/* ---- folders, projects, propagation -------------------------------------------------------------- */
PENDING char *gpszProjectsAssignToType = NULL;

PENDING int NUV_UPL_project_field_pos(const char *pszName)
{
    return NUV_UPL_FLD_find_field(pszName);
}

PENDING int NUV_UPL_project_created_count(void)
{
    return giProjectsCreated;
}

PENDING void NUV_UPL_project_init_data(NUV_UPL_project_data_t *ppd)
{
    memset(ppd, 0, sizeof(*ppd));
}

PENDING int NUV_UPL_project_get(NUV_UPL_project_data_t *ppd)
{
    (void)ppd;
    pending_not_available("Projects");
    return -3;
}

PENDING int NUV_UPL_project_assign_users(NUV_UPL_project_data_t *ppd)
{
    (void)ppd;
    return pending_not_available("Project teams");
}

PENDING int NUV_UPL_project_assign_item_rev(NUV_UPL_project_data_t *ppd, NUV_UPL_item_data_t *pid)
{
    (void)ppd;
    (void)pid;
    return pending_not_available("Projects");
}

PENDING int NUV_UPL_project_assign_obj_by_ids(const char *pszProjectIDs, tag_t tObject)
{
    (void)pszProjectIDs;
    (void)tObject;
    return pending_not_available("Project lists");
}

PENDING int NUV_UPL_PROJ_copy_attr_to_por(tag_t tObject, tag_t tRelation, const char *pszAttrName)
{
    (void)tObject;
    (void)tRelation;
    (void)pszAttrName;
    return pending_not_available("Project relations");
}

PENDING int add_to_folder(NUV_UPL_item_data_t *pid)
{
    (void)pid;
    if (fld_pos.Folder <= 0 && !giFolderName) return 0;
    return pending_not_available("Folders");
}

PENDING int NUV_UPL_OBJ_propagation_start_object(tag_t tObject, int iLevel)
{
    (void)iLevel;
    if (tObject == NULLTAG || giTopPropagationTypeDataListCount == 0) return 0;
    return pending_not_available("Propagation");
}

#endif
