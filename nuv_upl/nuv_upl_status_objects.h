/*
 * nuv_upl_status_objects.h
 *
 * The release-status objects: their details, names and release dates; status effectivity; the
 * release date and status list of an object.
 */
#ifndef NUV_UPL_STATUS_OBJECTS_H
#define NUV_UPL_STATUS_OBJECTS_H

#include <hdk/hdk.h>

#include "nuv_upl_status_types.h"

/* ---- status details read back from a status ------------------------------------------------ */
int NUV_STATUS_ask_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);

/* ---- release-status objects ---------------------------------------------------------------- */
int NUV_STATUS_create_status(NUV_STATUS_details_t *psDetails, tag_t *ptStatusTag);
/* ADD UNIQUE calls this with NameSet put to 0 and restores the flag afterwards, because the status
   it found already bears the wanted name. The walks pass true for lLock. */
int NUV_STATUS_set_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, logical lLock);
/* The caller starts with a NULL pointer, tests it after the call in case no name was read, and
   frees it with NUV_FREE. */
int NUV_STATUS_ask_status_name(tag_t tStatusObject, char **ppszName);
int NUV_STATUS_set_status_name(tag_t tStatusObject, const char *pszNewStatus);
/* Gives the date as a record and as text; the attach step keeps the record and frees the text with
   NUV_FREE. */
int NUV_STATUS_ask_status_release_date(tag_t tStatusTag, NUV_date_rec_t *pdDate, char **ppszDate);
int NUV_STATUS_set_status_release_date(tag_t tStatusTag, NUV_date_rec_t dReleaseDate, const char *pszReleaseDate);
/* The walks pass the text "CLEAR" to take the object's release date away; the date record handed
   along is then the null date or the line's own. */
int NUV_STATUS_set_object_release_date(tag_t tObject, NUV_date_rec_t dReleaseDate, const char *pszReleaseDate);

/* ---- status queries and renames ------------------------------------------------------------ */
int NUV_STATUS_get_object_status(tag_t tObject, int *piStatusCount, tag_t **pptStatusListTags);
/* The matches come back in an array the caller frees. ADD UNIQUE updates the last match, BY NAME
   updates all of them. */
int NUV_STATUS_get_object_status_by_name(tag_t tObject, const char *pszName, int *piStatusCount,
                                         tag_t **pptStatusListTags);
int NUV_STATUS_change_object_status(tag_t tObject, const char *pszNewStatus, const char *pszOldStatus);
int NUV_STATUS_change_rev_status(tag_t tRev, const char *pszNewStatusName, const char *pszOldStatusName,
                                 int iChangeOldRevs);
/* The attach steps call this after setting the status attributes and before saving, while the
   object is locked for change. */
int NUV_STATUS_clear_access(int iTargetCount, tag_t *ptTargets);

/* ---- status effectivity -------------------------------------------------------------------- */
logical NUV_STATUS_v7_effectivity_is_set(void);
/* LAST calls this alone for a status whose details were already written in the same status update. */
int NUV_STATUS_EFF_process_effectivities(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_update_effectivity_end_item(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_get_effectivities(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_get_effectivity_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, int iEffIndex);
int NUV_STATUS_EFF_create_effectivity(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_create_new_eff(tag_t *ptEffTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_append_eff_to_status(tag_t tStatusTag, tag_t tEffTag);
void NUV_STATUS_EFF_get_field_ranges(NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_set_eff_range(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, tag_t tEffTag, logical iAppend);
int NUV_STATUS_EFF_update_effectivity(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, int iEffIndex,
                                      logical lAppend);
int NUV_STATUS_EFF_set_pre_v7_data(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_EFF_clear_pre_v7_data(tag_t tStatusTag);

/* ---- older release functions --------------------------------------------------------------- */
int NUV_STATUS_get_status_from_job(tag_t tJob, tag_t *ptStatus, char **ppszName);
int NUV_STATUS_attach_audit_file(tag_t tStatusTag, tag_t tAuditFileTag);

/* ---- shared by the status files ------------------------------------------------------------ */
/* Attribute ids of WorkspaceObject's release date and status list, looked up while they are 0. */
extern tag_t gtWsoReleaseDate;
/* Holds a usable id only after status_wso_attr_ids has run. */
extern tag_t gtWsoStatusList;
/* The walks call this before any RUX call that takes one of the two ids; attach_one relies on its
   entry function having done so. */
void status_wso_attr_ids(void);

#endif /* NUV_UPL_STATUS_OBJECTS_H */
