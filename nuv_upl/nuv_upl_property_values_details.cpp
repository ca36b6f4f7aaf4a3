/*
 * nuv_upl_property_values_details.cpp
 *
 * Mandatory properties of objects being created, owner and group, owning site, the access data
 * of existing objects and the project of an item line.
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <stdio.h>
#include <string.h>

#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"
#include "upload_items.h"

int giSettingMandatoryAttributes = 0;

/* ------------------------------------------------------------------------------------------------
 * Mandatory properties
 * ------------------------------------------------------------------------------------------------ */

/* Which code a mandatory field is handed on with for this object; NULL when it does not apply.
 * *piUnknownClass is set when the field names, in brackets, a class the platform does not know. */
static const char *pvd_mand_code(const NUV_UPL_colon_field_t *pcf, const char *pszTypeCode, const char *pszClassName,
                                 const char *pszTypeName, int *piUnknownClass)
{
    const char *pszCode = pcf->obj_type_code;
    if (pszCode[0] == '(') {
        char *pszPrefix = NULL;
        char *pszClass = NULL;
        NUV_STR_HDK_extract_bracket_value(pszCode, &pszPrefix, &pszClass);
        const char *pszResult = NULL;
        if (pszClass == NULL || pszClass[0] == '\0') {
            NUV_TRACE("Bracket value is blank.\n");
        } else {
            tag_t tClass = NULLTAG;
            if (RUX_class_id_of_class(pszClass, &tClass) != 0 || tClass == NULLTAG) {
                FAULT_clear_errors();
                *piUnknownClass = 1;
            } else if (NUV_UPL_is_descended_from_class(pszClassName, pszClass)) {
                pszResult = pszClassName;
            }
        }
        NUV_FREE(pszPrefix);
        NUV_FREE(pszClass);
        return pszResult;
    }
    if (pszTypeCode[0] != '\0' && strcmp(pszCode, pszTypeCode) == 0) {
        NUV_TRACE("Set prop by Code\n");
        return pszTypeCode;
    }
    if (strcmp(pszCode, pszTypeName) == 0) {
        NUV_TRACE("Set prop by Type\n");
        return pszTypeName;
    }
    if (strcmp(pszCode, pszClassName) == 0) {
        NUV_TRACE("Set prop by Class\n");
        return pszClassName;
    }
    return NULL;
}

int NUV_UPL_process_mand_properties_main(const char *pszTypeCode, const char *pszClassName, const char *pszTypeName,
                                         tag_t tObject, tag_t tCreateInput, tag_t tObject2)
{
    NUV_TRACE_SCOPE("NUV_UPL_process_mand_properties_main");
    if (gplColonFieldsList.count <= 0) return 0;
    const char *pszCode0 = pszTypeCode != NULL ? pszTypeCode : "";
    const char *pszClass0 = pszClassName != NULL ? pszClassName : "";
    const char *pszType0 = pszTypeName != NULL ? pszTypeName : "";
    NUV_TRACE("Looking for properties for object type code [%s]\n", pszCode0);
    NUV_TRACE("There are [%d] property fields defined.\n", gplColonFieldsList.count);
    int iFailures = 0;
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = &((const NUV_UPL_colon_field_t *)gplColonFieldsList.list)[i];
        const NUV_UPL_field_props_t *pfp = (pcf->iFieldNo > 0 && pcf->iFieldNo < NUV_UPL_MAX_FIELDS)
                                               ? gfdFieldData[pcf->iFieldNo].pfpFieldProps
                                               : NULL;
        const int iMand = pfp != NULL && pfp->iIsMandField;
        NUV_TRACE("Field [%d] = [%s][%s] at pos [%d], Mandatory = [%d]\n", i + 1, pcf->obj_type_code, pcf->name,
                  pcf->iFieldNo, iMand);
        if (!iMand) {
            NUV_TRACE("Not a mandatory field!  Next...\n");
            continue;
        }
        giSettingMandatoryAttributes = 1;
        int iUnknownClass = 0;
        const char *pszCode = pvd_mand_code(pcf, pszCode0, pszClass0, pszType0, &iUnknownClass);
        /* A class in brackets that the platform does not know is a failure of this pass. */
        if (iUnknownClass) iFailures++;
        /* a create input's value is read by the property's type on the type it makes */
        if (pszCode != NULL &&
            NUV_UPL_set_mand_property(tObject, tCreateInput, tObject2, tCreateInput != NULLTAG ? pszType0 : NULL,
                                      pcf->name, pszCode, pcf->iFieldNo) != 0)
            iFailures++;
        giSettingMandatoryAttributes = 0;
    }
    return iFailures;
}

int NUV_UPL_process_new_obj_mand_properties(const char *pszTypeCode, const char *pszClassName, const char *pszTypeName,
                                            tag_t tCreateInput, tag_t tObject2)
{
    return NUV_UPL_process_mand_properties_main(pszTypeCode, pszClassName, pszTypeName, NULLTAG, tCreateInput,
                                                tObject2);
}

int NUV_UPL_process_mand_properties(const char *pszTypeCode, const char *pszClassName, const char *pszTypeName,
                                    tag_t tObject, tag_t tObject2)
{
    return NUV_UPL_process_mand_properties_main(pszTypeCode, pszClassName, pszTypeName, tObject, NULLTAG, tObject2);
}

/* ------------------------------------------------------------------------------------------------
 * Owner, group and owning site
 * ------------------------------------------------------------------------------------------------ */

/* The status check after a failed step: the line goes to the repeat file (the error store copies
 * it with the first error of the line), and under tracing the failure is shown. */
static int pvd_status_check(int iStatus, const char *pszOperation, int iLine)
{
    if (iStatus != 0) {
        NUV_STR_format(gszMsg, "[%d] in [%s] line [%d] file [%s]", iStatus, pszOperation, iLine, __FILE__);
        NUV_TRACE("\n** HDK_ERROR: [%d, %d] %s **\n", giFileLineCount, giRepLineCount, gszMsg);
    }
    return iStatus;
}

int set_owner_on_object(tag_t *ptObject, tag_t tUser, tag_t tGroup)
{
    NUV_TRACE_SCOPE("set_owner_on_object");
    const int iResult = NUV_HDK_CALL(ENT_set_ownership(*ptObject, tUser, tGroup));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ENT_set_ownership failed!", __FILE__, __LINE__);
        return pvd_status_check(iResult, "set_owner_on_object", __LINE__);
    }
    return 0;
}

/* The owning site named last, kept for the run. */
static char gszSiteCacheName[NUV_UPL_SITE_CACHE_SIZE] = "";
static int giSiteCacheUsed = 0;
static tag_t gtSiteCacheTag = NULLTAG;
static int giSiteCacheLocal = 0;
static int giSiteCacheLine = -1;

void NUV_UPL_reset_site_cache(void)
{
    gszSiteCacheName[0] = '\0';
    giSiteCacheUsed = 0;
    gtSiteCacheTag = NULLTAG;
    giSiteCacheLocal = 0;
    giSiteCacheLine = -1;
}

static void pvd_site_not_found(const char *pszName)
{
    if (giSiteCacheLine != giFileLineCount) {
        NUV_STR_format(gszMsg, "Cannot find ORDA site [%s]", pszName);
        NUV_UPL_store_error(gszMsg);
    }
    giSiteCacheLine = giFileLineCount;
}

int set_owning_site(tag_t *ptObject)
{
    NUV_TRACE_SCOPE("set_owning_site");
    const char *pszName = NULL;
    if (item_pos.Site > 0 && gaszFields[item_pos.Site][0] != '\0')
        pszName = gaszFields[item_pos.Site];
    else
        pszName = gpszDefaultOwningSite;
    if (pszName == NULL || pszName[0] == '\0') return -1;

    /* A name longer than the cache is never taken for a cached one: it is looked up each time. */
    const int iCacheable = strlen(pszName) < sizeof(gszSiteCacheName);
    if (iCacheable && giSiteCacheUsed && strcmp(pszName, gszSiteCacheName) == 0) {
        if (gtSiteCacheTag == NULLTAG && !giSiteCacheLocal) {
            pvd_site_not_found(pszName);
            return NUV_UPL_SITE_NOT_FOUND;
        }
        const int iResult = set_owning_site_on_object(*ptObject, gtSiteCacheTag);
        giSiteCacheLine = giFileLineCount;
        return iResult;
    }
    tag_t tSite = NULLTAG;
    int iLocal = 0;
    if (strcmp(pszName, "LOCAL") == 0) {
        iLocal = 1;
    } else {
        const int iResult = NUV_ORG_find_site(pszName, &tSite);
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "ORG_find_site failed!", __FILE__, __LINE__);
            return pvd_status_check(iResult, "set_owning_site", __LINE__);
        }
    }
    NUV_STR_copy(gszSiteCacheName, iCacheable ? pszName : "");
    giSiteCacheUsed = iCacheable;
    giSiteCacheLocal = iLocal;
    gtSiteCacheTag = tSite;
    if (!iLocal && tSite == NULLTAG) {
        giSiteCacheLine = -1;
        pvd_site_not_found(pszName);
        return NUV_UPL_SITE_NOT_FOUND;
    }
    const int iResult = set_owning_site_on_object(*ptObject, tSite);
    giSiteCacheLine = giFileLineCount;
    return iResult;
}

int set_owning_site_on_object(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("set_owning_site_on_object");
    if (NUV_UPL_is_descended_from(tObject, "Dataset")) return NUV_UPL_FILES_set_dataset_site(tObject, tSite, 0);
    const int iResult = NUV_HDK_CALL(RUX_set_instance_location(tObject, tSite));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "RUX_set_instance_location failed!", __FILE__, __LINE__);
        return pvd_status_check(iResult, "set_owning_site_on_object", __LINE__);
    }
    return 0;
}

/* The program's own step under UPDATE REMOTE OBJECTS: a remote object's site is set aside while the
   line changes the object and set back as it was, which moves nothing. So it is allowed to whoever
   may write the object, of every class, while a column that gives the object another site moves it
   (set_owning_site_on_object: its owner or an administrator only). */
int keep_owning_site_on_object(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("keep_owning_site_on_object");
    if (NUV_UPL_is_descended_from(tObject, "Dataset")) return NUV_UPL_FILES_set_dataset_site(tObject, tSite, 1);
    const int iResult = NUV_HDK_CALL(RUX_keep_instance_location(tObject, tSite));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "RUX_keep_instance_location failed!", __FILE__, __LINE__);
        return pvd_status_check(iResult, "keep_owning_site_on_object", __LINE__);
    }
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Access data
 * ------------------------------------------------------------------------------------------------ */
int NUV_UPL_get_access_data(tag_t tObject, NUV_UPL_access_data_t *padAccessData)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_access_data");
    padAccessData->szSiteName[0] = '\0';
    padAccessData->iWriteAccess = 1;
    padAccessData->iSiteID = 0;
    int iResult = nuv_upl_check_access(tObject);
    if (iResult != 0) {
        padAccessData->iWriteAccess = 0;
        return iResult;
    }
    tag_t tSite = NULLTAG;
    NUV_UPL_ask_object_site(tObject, &tSite);
    if (tSite == NULLTAG) return 0;
    char szName[NUV_UPL_COL_SIZE] = "";
    int iSiteID = 0;
    if (NUV_ORG_ask_site_info(tSite, szName, &iSiteID) == 0) {
        NUV_STR_copy(padAccessData->szSiteName, szName);
        padAccessData->iSiteID = iSiteID;
    }
    if (!giUpdateRemoteObjects) {
        padAccessData->iWriteAccess = 0;
        NUV_TRACE("ACCESS DENIED: UPDATE REMOTE OBJECTS is OFF, so ACCESS DENIED on remote object!\n");
        iResult = NUV_UPL_REMOTE_ACCESS_DENIED;
    }
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * The project of an item line
 * ------------------------------------------------------------------------------------------------ */
int set_item_rev_project(NUV_UPL_item_data_t *pidItemData, const char *pszObjectWord)
{
    NUV_TRACE_SCOPE("set_item_rev_project");
    if (project_pos.ProjectID <= 0 || gaszFields[project_pos.ProjectID][0] == '\0') return 0;
    const char *pszAssignTo = gpszProjectsAssignToType != NULL ? gpszProjectsAssignToType : "ITEM";
    if (strcmp(pszObjectWord, pszAssignTo) != 0) {
        NUV_TRACE("Need to assign to [%s], not [%s]\n", pszAssignTo, pszObjectWord);
        return 0;
    }
    NUV_UPL_project_data_t pd;
    NUV_UPL_project_init_data(&pd);
    /* a value longer than the project record takes is refused, never cut to another project's id */
    if (NUV_UPL_project_fill_data(&pd) != 0) return -1;
    const int iCreatedBefore = giProjectsCreated;
    const int iResult = NUV_UPL_project_get(&pd);
    if (iResult > 0 || (iResult < 0 && iResult != -1)) return iResult;
    int iTeam = 0;
    if (giProjectTeamFields && (giProjectsCreated > iCreatedBefore || giUpdateProjects))
        iTeam = NUV_UPL_project_assign_users(&pd);
    int iAssign = 0;
    if (pd.t_project_tag != NULLTAG) iAssign = NUV_UPL_project_assign_item_rev(&pd, pidItemData);
    return iAssign + iTeam;
}
