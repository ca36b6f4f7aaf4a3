/*
 * nuv_upl_status_functions.h
 *
 * The details of one release status (name, release date, serial-number range and dates,
 * effectivity ranges, end item and id) and the operations that fill and empty them.
 */
#ifndef NUV_UPL_STATUS_FUNCTIONS_H
#define NUV_UPL_STATUS_FUNCTIONS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"

/* How a new effectivity meets the existing ones of a status. */
typedef enum NUV_STATUS_eff_update_option_e {
    NUV_STATUS_EFF_ADD = 0,
    NUV_STATUS_EFF_REPLACE = 1,
    NUV_STATUS_EFF_UPDATE_LAST = 2,
    NUV_STATUS_EFF_UPDATE_END_ITEM = 3
} NUV_STATUS_eff_update_option_t;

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
    int iRangeType;
    tag_t tEffectivity;
    int iSetName;
    int iSetReleaseDate;
    int iSetUnitStart;
    int iSetUnitEnd;
    int iSetAuditFileTag;
    int iSetEffStartDate;
    int iSetEffEndDate;
    int iSetAll;
    int iSetEndItem;
    tag_t EffEndItemTag;
    int iEffCount;
    tag_t *ptEffTags;
    NUV_STATUS_eff_update_option_t euoEffUpdateOption;
    const char *pszEffID; /* points into the line's field buffer when filled from a line */
    int iNoOfValues;
    int aiUnits[2];
    NUV_date_rec_t adDates[2];
    int woesOEStatus;
    logical lGotRangeText;
} NUV_STATUS_details_t;

/* The null date of the status code: every field zero. */
extern const NUV_date_rec_t null_date;

void NUV_STATUS_init_details(NUV_STATUS_details_t *psDetails);
int get_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
void NUV_STATUS_clear_details(NUV_STATUS_details_t *psDetails);
void NUV_STATUS_EFF_get_field_ranges(NUV_STATUS_details_t *psDetails);

#endif /* NUV_UPL_STATUS_FUNCTIONS_H */
