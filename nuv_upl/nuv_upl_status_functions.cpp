/*
 * nuv_upl_status_functions.cpp
 *
 * The status details record: its start values, filling it from the effectivity columns of the
 * current data line, emptying it, and turning its dates into the range values that effectivity
 * calls take.
 */
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "upload_items.h"
#include "upload_objects.h"

const NUV_date_rec_t null_date = {};

void NUV_STATUS_init_details(NUV_STATUS_details_t *psDetails)
{
    psDetails->Name = NULL;
    psDetails->UnitStart = -1;
    psDetails->UnitEnd = -1;
    psDetails->AuditFileTag = NULLTAG;
    psDetails->EffStartDate = null_date;
    psDetails->EffStartDateStr = NULL;
    psDetails->EffEndDate = null_date;
    psDetails->EffEndDateStr = NULL;
    psDetails->ReleaseDate = null_date;
    psDetails->ReleaseDateStr = NULL;
    psDetails->NoOfRanges = 0;
    psDetails->iRangeType = 0;
    psDetails->tEffectivity = NULLTAG;
    psDetails->iSetName = psDetails->iSetReleaseDate = psDetails->iSetUnitStart = 0;
    psDetails->iSetUnitEnd = psDetails->iSetAuditFileTag = psDetails->iSetEffStartDate = 0;
    psDetails->iSetEffEndDate = psDetails->iSetAll = psDetails->iSetEndItem = 0;
    psDetails->EffEndItemTag = NULLTAG;
    psDetails->iEffCount = 0;
    psDetails->ptEffTags = NULL;
    psDetails->euoEffUpdateOption = NUV_STATUS_EFF_REPLACE;
    psDetails->pszEffID = NULL;
    psDetails->iNoOfValues = 0;
    psDetails->lGotRangeText = false;
}

void NUV_STATUS_clear_details(NUV_STATUS_details_t *psDetails)
{
    NUV_FREE(psDetails->Name);
    NUV_FREE(psDetails->ReleaseDateStr);
    NUV_FREE(psDetails->EffStartDateStr);
    NUV_FREE(psDetails->EffEndDateStr);
    psDetails->UnitStart = 0;
    psDetails->UnitEnd = 0;
    psDetails->AuditFileTag = NULLTAG;
    psDetails->EffStartDate = null_date;
    psDetails->EffEndDate = null_date;
    psDetails->ReleaseDate = null_date;
}

void NUV_STATUS_EFF_get_field_ranges(NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_get_field_ranges");
    if (psDetails->EffStartDate.day != 0) {
        psDetails->adDates[0] = psDetails->EffStartDate;
        if (psDetails->EffEndDate.day == 0) {
            psDetails->woesOEStatus = EFFECTIVITY_open_ended;
            psDetails->iNoOfValues = 1;
        } else {
            psDetails->woesOEStatus = EFFECTIVITY_closed;
            psDetails->iNoOfValues = 2;
            psDetails->adDates[1] = psDetails->EffEndDate;
        }
    } else if (psDetails->UnitStart > 0) {
        psDetails->aiUnits[0] = psDetails->UnitStart;
        if (psDetails->UnitEnd <= 0) {
            psDetails->woesOEStatus = EFFECTIVITY_open_ended;
            psDetails->iNoOfValues = 1;
        } else {
            psDetails->woesOEStatus = EFFECTIVITY_closed;
            psDetails->iNoOfValues = 2;
            psDetails->aiUnits[1] = psDetails->UnitEnd;
        }
    }
}

/* The field's value on the current line; "" for an absent column. */
static const char *sd_value(int iPos)
{
    return iPos > 0 ? gaszFields[iPos] : "";
}

/* The decimal integer at the start of a text (0 when it has none). */
static int sd_leading_int(const char *pszText)
{
    return (int)strtol(pszText, NULL, 10);
}

/* The end item of the EffEndItem column; -1 when its search finds more than one object. */
static int sd_end_item(NUV_STATUS_details_t *psDetails)
{
    const char *pszValue = sd_value(fld_pos.EffEndItem);
    if (pszValue[0] == '\0') return 0;
    retcode = 0;
    if (gfdFieldData[fld_pos.EffEndItem].pfofdFindObjectsFieldData != NULL) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        NUV_UPL_OBJ_find_objects(fld_pos.EffEndItem, NULL, &iCount, &ptObjects);
        if (iCount > 1) {
            NUV_FREE(ptObjects);
            NUV_STR_format(gszMsg, "Found more than 1 object for EffEndItem field %d with value '%s'!",
                             fld_pos.EffEndItem, pszValue);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
        if (iCount == 1) psDetails->EffEndItemTag = ptObjects[0];
        NUV_FREE(ptObjects);
    } else {
        retcode = NUV_UPL_ITEMS_find_item(pszValue, 0, NULL, &psDetails->EffEndItemTag);
    }
    if (retcode != 0 || psDetails->EffEndItemTag == NULLTAG) {
        psDetails->EffEndItemTag = NULLTAG;
        psDetails->iSetEndItem = 0;
        NUV_STR_format(gszMsg, "End Item '%s' not found!", pszValue);
        if (retcode != 0)
            NUV_UPL_store_hdk_errors(retcode, gszMsg, __FILE__, __LINE__);
        else
            NUV_UPL_store_error(gszMsg);
    } else {
        psDetails->iSetEndItem = 1;
    }
    return 0;
}

int get_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("get_status_details");
    NUV_STATUS_init_details(psDetails);
    retcode = 0;
    if (tStatusTag != NULLTAG) {
        /* reading an existing status belongs to the release engine, not built in this program yet */
        NUV_UPL_store_error("Asking Status Details failed!");
        return HDK_not_allowed;
    }
    if (fld_pos.EffStartDate > 0 || fld_pos.EffEndDate > 0 || fld_pos.UnitStart > 0 || fld_pos.UnitEnd > 0 ||
        fld_pos.EffEndItem > 0 || fld_pos.EffID > 0) {
        const char *pszStart = sd_value(fld_pos.EffStartDate);
        if (pszStart[0] != '\0') {
            if (strstr(pszStart, " to ") != NULL)
                psDetails->lGotRangeText = true;
            else
                read_date_field(fld_pos.EffStartDate, &psDetails->EffStartDate);
            psDetails->iSetEffStartDate = 1;
            NUV_FREE(psDetails->EffStartDateStr);
            psDetails->EffStartDateStr = NUV_STR_dup(pszStart);
        }
        if (fld_pos.EffEndDate > 0) {
            const char *pszEnd = sd_value(fld_pos.EffEndDate);
            read_date_field(fld_pos.EffEndDate, &psDetails->EffEndDate);
            psDetails->iSetEffEndDate = 1;
            if (pszEnd[0] != '\0') psDetails->EffEndDateStr = NUV_STR_dup(pszEnd);
        }
        if (fld_pos.UnitStart > 0) {
            const char *pszUnits = sd_value(fld_pos.UnitStart);
            psDetails->iSetUnitStart = 1;
            if (strchr(pszUnits, ',') != NULL || strchr(pszUnits, '-') != NULL) {
                NUV_FREE(psDetails->EffStartDateStr);
                psDetails->EffStartDateStr = NUV_STR_dup(pszUnits);
                psDetails->lGotRangeText = true;
            } else {
                psDetails->UnitStart = sd_leading_int(pszUnits);
            }
        }
        if (fld_pos.UnitEnd > 0) {
            psDetails->UnitEnd = sd_leading_int(sd_value(fld_pos.UnitEnd));
            psDetails->iSetUnitEnd = 1;
        }
        if (sd_end_item(psDetails) != 0) return -1;
    }
    if (sd_value(fld_pos.EffID)[0] != '\0') psDetails->pszEffID = gaszFields[fld_pos.EffID];
    psDetails->iSetName = fld_pos.RelStatus > 0;
    psDetails->iSetReleaseDate = fld_pos.ReleaseDate > 0;
    psDetails->euoEffUpdateOption = (NUV_STATUS_eff_update_option_t)geuoEffUpdateOption;
    return retcode;
}
