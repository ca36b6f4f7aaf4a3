/*
 * nuv_upl_status_functions.h
 *
 * Release status and check-in/check-out: the status front end of a data line (release and
 * un-release of items, revisions and any object), the details of one release status read from a
 * line, the release-status objects written on the persistent layer, the clearing of statuses, the
 * release engine that walks an object's structure, the status effectivity (effectivity objects or
 * the legacy fields) and the check-in/check-out of objects by the CICO options.
 */
#ifndef NUV_UPL_STATUS_FUNCTIONS_H
#define NUV_UPL_STATUS_FUNCTIONS_H

#include <hdk/hdk.h>

#include "nuv_date_utils.h"

/* Class and attribute names of the statuses. */
#define NUV_STATUS_CLASS_REL_STATUS     "ReleaseStatus"
#define NUV_STATUS_RS_ATTR_NAME         "name"
#define NUV_STATUS_RS_ATTR_AUTHORIZE    "authorization"
#define NUV_STATUS_RS_ATTR_RELEASEDATE  "date_released"
#define NUV_STATUS_RS_ATTR_SN_START     "start_serial_number"
#define NUV_STATUS_RS_ATTR_SN_END       "end_serial_number"
#define NUV_STATUS_RS_ATTR_START_DATE   "start_date"
#define NUV_STATUS_RS_ATTR_END_DATE     "end_date"
#define NUV_CLASS_WORKSPACEOBJECT       "WorkspaceObject"
#define NUV_STATUS_WSO_ATTR_RELEASEDATE "date_released"
#define NUV_STATUS_WSO_ATTR_STATUS_LIST "release_status_list"

#define NUV_STATUS_NAME_MAX       32 /* a status name: longer names are refused, never cut */
#define NUV_STATUS_DATE_TEXT_MAX  30
#define NUV_CICO_CHANGE_ID_MAX    32
#define NUV_CICO_REASON_MAX       240
#define NUV_STATUS_WALK_MAX_DEPTH 64

/* EFFECTIVITY UPDATE OPTION */
#define NUV_EFF_UPDATE_ADD      0
#define NUV_EFF_UPDATE_REPLACE  1
#define NUV_EFF_UPDATE_LAST     2
#define NUV_EFF_UPDATE_END_ITEM 3

/* Range types of an effectivity. */
#define NUV_EFF_RANGE_NONE   0
#define NUV_EFF_RANGE_UNIT   1
#define NUV_EFF_RANGE_DATE   2
#define NUV_EFF_RANGE_LEGACY 3

/* The details of one release status. */
typedef struct NUV_STATUS_details_s {
    char *Name;
    int UnitStart;
    int UnitEnd;
    tag_t AuditFileTag;
    NUV_date_rec_t EffStartDate;
    char *EffStartDateStr;
    NUV_date_rec_t EffEndDate;
    char *EffEndDateStr;
    NUV_date_rec_t ReleaseDate;
    char *ReleaseDateStr;
    int NoOfRanges;
    int TypeOfRange;
    tag_t EffectTag;
    int NameSet;
    int ReleaseDateSet;
    int UnitStartSet;
    int UnitEndSet;
    int AuditFileTagSet;
    int EffStartDateSet;
    int EffEndDateSet;
    int SetAll;
    int EndItemSet;
    tag_t EffEndItemTag;
    int iEffCount;
    tag_t *ptEffTags;
    int euoEffUpdateOption;
    char *pszEffID;
    int iNoOfValues;
    int aiUnits[2];
    NUV_date_rec_t adDates[2];
    int woesOEStatus;
    logical lGotRangeText;
    /* A value of the line could not be used (a date that does not convert, an end item found
     * none or several times): the status update of that line stops. */
    logical lLineValueRefused;
} NUV_STATUS_details_t;

/* The status-update record of the release engine. */
typedef struct NUV_STATUS_update_data_s {
    tag_t tStatus;
    tag_t *ptStatusList;
    tag_t *ptParentStatusList;
    int iStatusCount;
    int iParentStatusCount;
    const char *pszNewStatusName;
    const char *pszOldStatusName;
    const char *pszObjectTypeList;
    const char *pszItemRelationTypeList;
    char *pszRevRelationTypeList;
    const char *pszDatasetRelationTypeList;
    const char *pszUpdateStatusOption;
    int iCreateStatus;
    int iUseParentStatus;
    int iClearStatus;
    int iKeepLastStatus;
    int iUpdateItems;
    int iUpdateItemsRels;
    int iUpdateRevs;
    int iUpdateRevRels;
    int iUpdateDatasets;
    int iUpdateDatasetsRefs;
    int iUpdateDatasetsRels;
    int iUpdateForms;
    char *pszActionMessage;
    NUV_STATUS_details_t *psdDetails;
    /* the revision list was built here (the default list) and is freed with the record */
    logical lOwnRevRelationList;
} NUV_STATUS_update_data_t;

/* The CICO options as the check-in/check-out step uses them. */
typedef struct NUV_UPL_cico_options_s {
    int iCICOMode; /* 0 CHECK IN, 1 CHECK OUT, 2 CANCEL CHECK OUT, 3 OFF, 4 other */
    int iCreateCICO;
    int iUpdateCICO;
} NUV_UPL_cico_options_t;

extern NUV_date_rec_t null_date;
extern char *gpszReleaseStatusMsg;
extern NUV_UPL_cico_options_t gcoCICOOptions;

/* ---- the front end of a data line ---------------------------------------------------------- */
int set_item_status(tag_t tItem, int iBasedOnFlag);
int set_rev_status(tag_t tRev, int iBasedOnFlag);
int set_object_status_by_field(tag_t tObject, int iStatusField);
int set_object_status(tag_t tObject, const char *pszStatus, NUV_date_rec_t dReleaseDate);
void get_status_options(NUV_STATUS_update_data_t *pudData);

/* ---- status details ------------------------------------------------------------------------ */
void NUV_STATUS_init_details(NUV_STATUS_details_t *psDetails);
int get_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
int NUV_STATUS_ask_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
void NUV_STATUS_clear_details(NUV_STATUS_details_t *psDetails);

/* ---- check-in and check-out ---------------------------------------------------------------- */
int NUV_UPL_CICO_set_details(tag_t tObject);
void NUV_UPL_CICO_init_options(void);
int NUV_UPL_CICO_ask_object_update_status(tag_t tObject, const char *pszClass);
int NUV_UPL_CICO_get_details(tag_t tObject);
int NUV_UPL_CICO_set_checkin(tag_t tObject);
int NUV_UPL_CICO_set_checkout(tag_t tObject);
int NUV_UPL_CICO_set_cancel_checkout(tag_t tObject);
int NUV_UPL_CICO_set_attachments(tag_t *ptObject);

/* ---- clearing statuses --------------------------------------------------------------------- */
int NUV_STATUS_clear_status(tag_t tObject, int iKeepLast);
int NUV_STATUS_delete_status_objects(tag_t tObject, int iDelete);
int NUV_STATUS_clear_status_from_rev(tag_t tRev, int iKeepLast);
int NUV_STATUS_clear_status_from_item(tag_t tItem, int iKeepLast);

/* ---- release-status objects ---------------------------------------------------------------- */
int NUV_STATUS_create_status(NUV_STATUS_details_t *psDetails, tag_t *ptStatusTag);
int NUV_STATUS_set_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, logical lLock);
int NUV_STATUS_ask_status_name(tag_t tStatusObject, char **ppszName);
int NUV_STATUS_set_status_name(tag_t tStatusObject, const char *pszNewStatus);
int NUV_STATUS_ask_status_release_date(tag_t tStatusTag, NUV_date_rec_t *pdDate, char **ppszDate);
int NUV_STATUS_set_status_release_date(tag_t tStatusTag, NUV_date_rec_t dReleaseDate, const char *pszReleaseDate);
int NUV_STATUS_set_object_release_date(tag_t tObject, NUV_date_rec_t dReleaseDate, const char *pszReleaseDate);

/* ---- the release engine -------------------------------------------------------------------- */
int NUV_STATUS_init_update_data(NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_obj_list_status(NUV_STATUS_update_data_t *pudData, int iObjectCount, tag_t *ptObjects,
                                      logical lSkipItemsAndRevs);
int NUV_STATUS_set_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_item_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_meoperation_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_dataset_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_folder_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_get_relations(tag_t tObject, const char *pszRelTypeList, int *piObjectCount, tag_t **pptObjects);

/* ---- the release relation list ------------------------------------------------------------- */
const char *NUV_STATUS_revision_relations(const char *pszList);
void NUV_STATUS_revision_relations_find(const char *pszList, int iIndex, int *piCount, tag_t *ptRelType);
int NUV_STATUS_get_next_relation(tag_t *ptRelType);

/* ---- the status list of one object --------------------------------------------------------- */
int NUV_STATUS_create_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_attach_status_list_to_object(tag_t tObject, int iStatusCount, tag_t *ptStatusList,
                                            NUV_date_rec_t sdRelDate);
int NUV_STATUS_unrelease_object(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_dettach_status_list_from_object(tag_t tObject, int iStatusCount);
int NUV_STATUS_delete_status_list(int iStatusCount, tag_t *ptStatusList);
int NUV_STATUS_check_last_status_name(NUV_STATUS_update_data_t *pudData, const char *pszName);

/* ---- status queries and renames ------------------------------------------------------------ */
int NUV_STATUS_get_object_status(tag_t tObject, int *piStatusCount, tag_t **pptStatusListTags);
int NUV_STATUS_get_object_status_by_name(tag_t tObject, const char *pszName, int *piStatusCount,
                                         tag_t **pptStatusListTags);
int NUV_STATUS_change_object_status(tag_t tObject, const char *pszNewStatus, const char *pszOldStatus);
int NUV_STATUS_change_rev_status(tag_t tRev, const char *pszNewStatusName, const char *pszOldStatusName,
                                 int iChangeOldRevs);
int NUV_STATUS_clear_access(int iTargetCount, tag_t *ptTargets);

/* ---- status effectivity -------------------------------------------------------------------- */
logical NUV_STATUS_v7_effectivity_is_set(void);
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
int NUV_STATUS_attach_status(tag_t tObject, tag_t tStatusTag);

/* The UPDATE STATUS word as a number: 0 OFF, 1 ADD, 2 ADD UNIQUE, 3 REPLACE ALL, 4 LAST,
 * 5 UNRELEASE, 6 BY NAME; -1 for any other text (exact words only), -2 for none. */
int NUV_STATUS_update_option_code(const char *pszOption);

/* Frees the run's release state (the update record and the stored relation list). */
void NUV_STATUS_free_run_state(void);

#endif /* NUV_UPL_STATUS_FUNCTIONS_H */
