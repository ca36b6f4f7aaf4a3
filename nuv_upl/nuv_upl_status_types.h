/*
 * nuv_upl_status_types.h
 *
 * The records of release statuses: the details of one status, the status-update record of the
 * release engine and the CICO options, with the class and attribute names they use.
 */
#ifndef NUV_UPL_STATUS_TYPES_H
#define NUV_UPL_STATUS_TYPES_H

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
    /* The line's dates and units are still to be converted (NUV_STATUS_read_line_values): a status
     * update reads them only as it writes them. */
    logical lLineValuesPending;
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

#endif /* NUV_UPL_STATUS_TYPES_H */
