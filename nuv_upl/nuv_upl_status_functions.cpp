/*
 * nuv_upl_status_functions.cpp
 *
 * Release status and check-in/check-out: the entry points of a data line. A line's status value
 * releases or un-releases an item, a revision or any object (the front end) through the release
 * walks (nuv_upl_status_walks.cpp), which write the release-status objects and their
 * effectivity (nuv_upl_status_objects.cpp). Here too: the details of one status read from the
 * line, the run's release state, the small helpers the status files share, and the check-in,
 * check-out or cancelled checkout of objects by the CICO options.
 */
#include "nuv_upl_status_functions.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_lib.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "upload_items.h"
#include "upload_objects.h"

#define CALL(call) NUV_HDK_CALL(call)

NUV_date_rec_t null_date = {0, 0, 0, 0, 0, 0};
char *gpszReleaseStatusMsg = NULL;
NUV_UPL_cico_options_t gcoCICOOptions = {3, 0, 0};
static int siFirstCICOCall = 1;

/* ================================================================================================
 * Small helpers
 * ============================================================================================= */

int status_text_set(const char *psz)
{
    return psz != NULL && psz[0] != '\0';
}

static const char *field_value(int iFieldNo)
{
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return "";
    return gaszFields[iFieldNo];
}

static void replace_text(char **ppsz, const char *pszValue)
{
    NUV_FREE(*ppsz);
    *ppsz = NUV_STR_dup(pszValue);
}

/* A status name longer than a status may hold names another status once cut: refused. */
static int status_name_too_long(const char *pszName, const char *pszWhat)
{
    if (pszName == NULL || strlen(pszName) <= NUV_STATUS_NAME_MAX) return 0;
    NUV_STR_format(gszMsg, "%s '%s' is longer than %d characters!", pszWhat, pszName, NUV_STATUS_NAME_MAX);
    NUV_UPL_store_error(gszMsg);
    return 1;
}

/* The same for the line's own value, which is refused with the line: the refusal comes first, so
   that its error stands under the line's failure row. */
static int status_value_too_long(const char *pszName, const char *pszWhat)
{
    if (pszName == NULL || strlen(pszName) <= NUV_STATUS_NAME_MAX) return 0;
    NUV_STR_format(gszMsg, "%s '%s' is longer than %d characters!", pszWhat, pszName, NUV_STATUS_NAME_MAX);
    NUV_UPL_store_refusal(gszMsg);
    return 1;
}

/* Appends n tags to a heap tag array in one step; with no memory nothing is appended. */
void status_append_tags(tag_t **pptList, int *piCount, int n, const tag_t *ptTags)
{
    if (n <= 0) return;
    tag_t *ptNew = (tag_t *)(*pptList == NULL ? NUV_HEAP_alloc(sizeof(tag_t) * (size_t)n)
                                              : NUV_HEAP_realloc(*pptList, sizeof(tag_t) * (size_t)(*piCount + n)));
    if (ptNew == NULL) return;
    memcpy(ptNew + *piCount, ptTags, sizeof(tag_t) * (size_t)n);
    *pptList = ptNew;
    *piCount += n;
}

void status_empty_tags(tag_t **pptList, int *piCount)
{
    NUV_FREE(*pptList);
    *piCount = 0;
}

/* Keeps the first failure of a sequence of steps. */
void status_keep_first(int *piFirst, int iCode)
{
    if (*piFirst == 0) *piFirst = iCode;
}

/* ================================================================================================
 * Status details (the details of one status, read from a line or from a status)
 * ============================================================================================= */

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
    psDetails->TypeOfRange = NUV_EFF_RANGE_NONE;
    psDetails->EffectTag = NULLTAG;
    psDetails->NameSet = psDetails->ReleaseDateSet = psDetails->UnitStartSet = psDetails->UnitEndSet = 0;
    psDetails->AuditFileTagSet = psDetails->EffStartDateSet = psDetails->EffEndDateSet = 0;
    psDetails->SetAll = psDetails->EndItemSet = 0;
    psDetails->EffEndItemTag = NULLTAG;
    psDetails->iEffCount = 0;
    psDetails->ptEffTags = NULL;
    psDetails->euoEffUpdateOption = NUV_EFF_UPDATE_REPLACE;
    psDetails->pszEffID = NULL;
    psDetails->iNoOfValues = 0;
    psDetails->lGotRangeText = false;
    psDetails->lLineValueRefused = false;
    psDetails->lLineValuesPending = false;
    /* The range handed to the effectivity calls: filled from the dates or units above once the
     * line's range is known. */
    psDetails->aiUnits[0] = psDetails->aiUnits[1] = 0;
    psDetails->adDates[0] = psDetails->adDates[1] = null_date;
    psDetails->woesOEStatus = EFFECTIVITY_closed;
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

/* The whole number a unit column begins with, 0 for an empty value; a value with no whole number or
 * one beyond an int is a row error naming the column and refuses the line. */
static int read_line_unit(int iField, NUV_STATUS_details_t *psDetails)
{
    int iValue = 0;
    if (field_value(iField)[0] != '\0' && NUV_UPL_FLD_whole_number_value(iField, INT_MIN, &iValue) != 0)
        psDetails->lLineValueRefused = true;
    return iValue;
}

/* A date column of the line into a date; a value that does not convert refuses the line. */
static void read_line_date(int iField, NUV_date_rec_t *pdDate, NUV_STATUS_details_t *psDetails)
{
    if (read_date_field(iField, pdDate) == 0) return;
    psDetails->lLineValueRefused = true;
    NUV_UPL_line_refused();
}

/* The end item named by the EffEndItem column. */
static int read_end_item(NUV_STATUS_details_t *psDetails)
{
    const int iField = fld_pos.EffEndItem;
    const char *pszValue = field_value(iField);
    if (gfdFieldData[iField].pfofdFindObjectsFieldData != NULL) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        retcode = NUV_UPL_OBJ_find_objects(iField, NULL, &iCount, &ptObjects);
        if (iCount > 1) {
            NUV_FREE(ptObjects);
            NUV_STR_format(gszMsg, "Found more than 1 object for EffEndItem field %d with value '%s'!", iField,
                           pszValue);
            NUV_UPL_store_error(gszMsg);
            psDetails->lLineValueRefused = true;
            return -1;
        }
        if (iCount == 1) psDetails->EffEndItemTag = ptObjects[0];
        NUV_FREE(ptObjects);
    } else {
        retcode = NUV_UPL_ITEMS_find_item(pszValue, 0, NULL, &psDetails->EffEndItemTag);
        if (retcode == 48055) {
            psDetails->EffEndItemTag = NULLTAG;
            psDetails->lLineValueRefused = true;
            return -1;
        }
    }
    if (retcode != 0 || psDetails->EffEndItemTag == NULLTAG) {
        psDetails->EffEndItemTag = NULLTAG;
        psDetails->EndItemSet = 0;
        NUV_STR_format(gszMsg, "End Item '%s' not found!", pszValue);
        if (retcode != 0)
            NUV_UPL_STORE_HDK_ERRORS(retcode, gszMsg);
        else
            NUV_UPL_store_error(gszMsg);
        psDetails->lLineValueRefused = true;
    } else {
        psDetails->EndItemSet = 1;
    }
    return 0;
}

/* The line's effectivity columns into the details, as the release uses them: which are given, and
 * the range texts. */
static void read_line_effectivity(NUV_STATUS_details_t *psDetails)
{
    if (fld_pos.EffStartDate && status_text_set(field_value(fld_pos.EffStartDate))) {
        const char *pszValue = field_value(fld_pos.EffStartDate);
        if (strstr(pszValue, " to ") != NULL) psDetails->lGotRangeText = true;
        psDetails->EffStartDateSet = 1;
        replace_text(&psDetails->EffStartDateStr, pszValue);
    }
    if (fld_pos.EffEndDate) {
        const char *pszValue = field_value(fld_pos.EffEndDate);
        psDetails->EffEndDateSet = 1;
        if (status_text_set(pszValue)) replace_text(&psDetails->EffEndDateStr, pszValue);
    }
    if (fld_pos.UnitStart) {
        const char *pszValue = field_value(fld_pos.UnitStart);
        psDetails->UnitStartSet = 1;
        if (strchr(pszValue, ',') != NULL || strchr(pszValue, '-') != NULL) {
            replace_text(&psDetails->EffStartDateStr, pszValue);
            psDetails->lGotRangeText = true;
        }
    }
    if (fld_pos.UnitEnd) psDetails->UnitEndSet = 1;
    psDetails->lLineValuesPending = true;
}

/* The dates and units of the line's effectivity columns; a value that does not convert has its row
 * error and refuses the line. */
static void convert_line_effectivity(NUV_STATUS_details_t *psDetails)
{
    if (fld_pos.EffStartDate && status_text_set(field_value(fld_pos.EffStartDate)) &&
        strstr(field_value(fld_pos.EffStartDate), " to ") == NULL)
        read_line_date(fld_pos.EffStartDate, &psDetails->EffStartDate, psDetails);
    if (fld_pos.EffEndDate) {
        psDetails->EffEndDate = null_date;
        read_line_date(fld_pos.EffEndDate, &psDetails->EffEndDate, psDetails);
    }
    if (fld_pos.UnitStart) {
        const char *pszValue = field_value(fld_pos.UnitStart);
        if (strchr(pszValue, ',') == NULL && strchr(pszValue, '-') == NULL)
            psDetails->UnitStart = read_line_unit(fld_pos.UnitStart, psDetails);
    }
    if (fld_pos.UnitEnd) psDetails->UnitEnd = read_line_unit(fld_pos.UnitEnd, psDetails);
}

int NUV_STATUS_read_line_values(NUV_STATUS_details_t *psDetails)
{
    if (psDetails->lLineValuesPending) {
        psDetails->lLineValuesPending = false;
        convert_line_effectivity(psDetails);
    }
    return psDetails->lLineValueRefused ? 1 : 0;
}

/* The details of a status update and of the line; with iLater the line's dates and units are
 * converted by NUV_STATUS_read_line_values. */
static int status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, int iLater)
{
    NUV_STATUS_init_details(psDetails);
    const int iAnyEff = fld_pos.EffStartDate || fld_pos.EffEndDate || fld_pos.UnitStart || fld_pos.UnitEnd ||
                        fld_pos.EffEndItem || fld_pos.EffID;
    if (iAnyEff) {
        if (tStatusTag != NULLTAG && NUV_STATUS_ask_status_details(tStatusTag, psDetails) != 0) {
            const int iCode = retcode;
            NUV_UPL_STORE_HDK_ERRORS(iCode, "Asking Status Details failed!");
            return iCode;
        }
        read_line_effectivity(psDetails);
        if (!iLater) NUV_STATUS_read_line_values(psDetails);
        if (fld_pos.EffEndItem && status_text_set(field_value(fld_pos.EffEndItem)) && read_end_item(psDetails) != 0)
            return -1;
    }
    if (fld_pos.EffID && status_text_set(field_value(fld_pos.EffID))) psDetails->pszEffID = gaszFields[fld_pos.EffID];
    psDetails->NameSet = fld_pos.RelStatus > 0;
    psDetails->ReleaseDateSet = fld_pos.ReleaseDate > 0;
    psDetails->euoEffUpdateOption = geuoEffUpdateOption;
    return retcode;
}

int get_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("get_status_details");
    return status_details(tStatusTag, psDetails, 0);
}

/* ================================================================================================
 * The status front end of a data line
 * ============================================================================================= */

static NUV_STATUS_update_data_t sudData;

/* What the status front end carries from one line to the next, put back whole with a line that is
 * undone: whether the run's first status update is still to come and what there is to do, the
 * object of the last update (effectivities of the same object are added to), and the item and
 * release date of the last revision released today (the next revision of that item is released
 * after it). */
typedef struct status_memory_s {
    int siFirstStatusCall;
    int siUpdateStat;
    tag_t stLastObject;
    tag_t stLastItem;
    NUV_date_rec_t sdLastRelDate;
} status_memory_t;
static status_memory_t gsmStatusMemory = {1, 1, NULLTAG, NULLTAG, {0, 0, 0, 0, 0, 0}};

/* The object of the last update lives for the run: a chain of batches hands it on. */
static int status_put_last_object(char *pszValue, size_t iSize)
{
    return NUV_UPL_handed_put_object(gsmStatusMemory.stLastObject, pszValue, iSize);
}

static void status_take_last_object(const char *pszValue)
{
    gsmStatusMemory.stLastObject = NUV_UPL_handed_object("STATUS OBJECT", pszValue, NULL);
}

/* So do the item and release date of the last revision released today: the next batch's revision
 * of that item is released after it, as in one run. Handed as the date (its two words), then the
 * item. */
static int status_put_last_rev_date(char *pszValue, size_t iSize)
{
    char szItem[NUV_UPL_HANDED_VALUE_SIZE];
    char szDate[NUV_DATE_TEXT_SIZE];
    if (!NUV_date_is_valid(&gsmStatusMemory.sdLastRelDate) || NUV_date_format(&gsmStatusMemory.sdLastRelDate, 1, szDate) != 0)
        return 0;
    if (!NUV_UPL_handed_put_object(gsmStatusMemory.stLastItem, szItem, sizeof szItem)) return 0;
    return NUV_STR_format(pszValue, iSize, "%s %s", szDate, szItem) == 0;
}

static void status_take_last_rev_date(const char *pszValue)
{
    const char *pszTime = strchr(pszValue, ' ');
    const char *pszItem = pszTime != NULL ? strchr(pszTime + 1, ' ') : NULL;
    char szDate[NUV_DATE_TEXT_SIZE] = "";
    if (pszItem != NULL && pszItem - pszValue < (long)sizeof szDate)
        NUV_STR_format(szDate, "%.*s", (int)(pszItem - pszValue), pszValue);
    NUV_date_rec_t dDate;
    if (szDate[0] == '\0' || NUV_date_parse(szDate, &dDate) != 0) {
        char szWhy[160];
        NUV_STR_format(szWhy, "'%.60s' does not begin with a date", pszValue);
        NUV_UPL_handed_refused("STATUS REV DATE", szWhy);
        return;
    }
    const tag_t tItem = NUV_UPL_handed_object("STATUS REV DATE", pszItem + 1, NULL);
    if (tItem == NULLTAG) return;
    gsmStatusMemory.stLastItem = tItem;
    gsmStatusMemory.sdLastRelDate = dDate;
}

static void status_keep_line_memory(void)
{
    NUV_UPL_line_memory_handed("STATUS OBJECT", status_put_last_object, status_take_last_object);
    NUV_UPL_line_memory_handed("STATUS REV DATE", status_put_last_rev_date, status_take_last_rev_date);
    NUV_UPL_line_memory(&gsmStatusMemory, sizeof gsmStatusMemory);
}

void get_status_options(NUV_STATUS_update_data_t *pudData)
{
    if (pudData->lOwnRevRelationList) NUV_FREE(pudData->pszRevRelationTypeList);
    NUV_STATUS_init_update_data(pudData);
    pudData->pszObjectTypeList = gpszReleaseObjectsFilter;
    pudData->pszItemRelationTypeList = gpszItemReleaseRelations;
    if (gpszRevReleaseRelations == NULL) {
        pudData->pszRevRelationTypeList = NUV_STR_concat(gpszReleaseRelations, ",BOMVIEW");
        pudData->lOwnRevRelationList = true;
    } else if (strcmp(gpszRevReleaseRelations, "NONE") != 0) {
        pudData->pszRevRelationTypeList = gpszRevReleaseRelations;
    }
    pudData->pszDatasetRelationTypeList = gpszDatasetReleaseRelations;
    pudData->pszUpdateStatusOption = gpszUpdateStatus;
    pudData->pszOldStatusName = gpszUpdateStatusName;
    pudData->iCreateStatus = giCreateStatus;
    pudData->iUseParentStatus = giUseParentStatus;
    pudData->iClearStatus = 0;
    pudData->iKeepLastStatus = giUnreleaseKeepLast;
    pudData->iUpdateItems = giUpdateItems;
    pudData->iUpdateRevs = giUpdateRevs;
    pudData->iUpdateItemsRels = giUpdateItemAttachs;
    pudData->iUpdateRevRels = giUpdateRevAttachs;
    pudData->iUpdateDatasets = giUpdateDataset;
    pudData->iUpdateDatasetsRefs = giReleaseNamedRefs;
    pudData->iUpdateDatasetsRels = giReleaseDatasetRelations;
    pudData->iUpdateForms = giUpdateForms;
}

void NUV_STATUS_free_run_state(void)
{
    if (sudData.lOwnRevRelationList) NUV_FREE(sudData.pszRevRelationTypeList);
    status_empty_tags(&sudData.ptStatusList, &sudData.iStatusCount);
    status_empty_tags(&sudData.ptParentStatusList, &sudData.iParentStatusCount);
    NUV_FREE(sudData.pszActionMessage);
    NUV_STATUS_init_update_data(&sudData);
    gsmStatusMemory.siFirstStatusCall = 1;
    gsmStatusMemory.siUpdateStat = 1;
    gsmStatusMemory.stLastObject = gsmStatusMemory.stLastItem = NULLTAG;
    gsmStatusMemory.sdLastRelDate = null_date;
    status_free_walk_lists();
    NUV_FREE(gpszReleaseStatusMsg);
    siFirstCICOCall = 1;
}

static void set_release_message(const char *pszText)
{
    NUV_FREE(gpszReleaseStatusMsg);
    gpszReleaseStatusMsg = NUV_STR_dup(pszText);
}

/* The first status update of the run: the options, and what there is to do at all. */
static void first_status_call(const NUV_STATUS_details_t *psDetails, const char *pszStatus)
{
    get_status_options(&sudData);
    if (gpszUpdateStatus != NULL && strcmp(gpszUpdateStatus, "UNRELEASE") == 0 && giCreateStatus) {
        giCreateStatus = 0;
        sudData.iCreateStatus = 0;
        NUV_STR_format(gszMsg, "Turned off CREATE STATUS for Update Option '%s'", gpszUpdateStatus);
        NUV_UPL_store_warning(gszMsg);
    }
    const int iCode = NUV_STATUS_update_option_code(gpszUpdateStatus);
    if (iCode == NUV_STATUS_UPDATE_ADD || iCode == NUV_STATUS_UPDATE_LAST || iCode == NUV_STATUS_UPDATE_REPLACE_ALL ||
        iCode == NUV_STATUS_UPDATE_BY_NAME || giCreateStatus) {
        gsmStatusMemory.siUpdateStat = psDetails->NameSet + psDetails->ReleaseDateSet + psDetails->UnitStartSet +
                                       psDetails->UnitEndSet + psDetails->EffStartDateSet + psDetails->EffEndDateSet +
                                       psDetails->EndItemSet + (status_text_set(pszStatus) ? 1 : 0);
        if (gsmStatusMemory.siUpdateStat == 0) NUV_TRACE("Status setting has been turned OFF as nothing to do!\n");
    } else if (iCode == NUV_STATUS_UPDATE_OFF && !giCreateStatus) {
        gsmStatusMemory.siUpdateStat = -1;
        NUV_TRACE("Both UPDATE and CREATE STATUS are OFF!!\n");
    }
}

int set_object_status(tag_t tObject, const char *pszStatus, NUV_date_rec_t dReleaseDate)
{
    NUV_TRACE_SCOPE("set_object_status");
    status_keep_line_memory();
    if (pszStatus == NULL) pszStatus = "";
    /* the line's dates and units are read by the write that takes them: a status update that
       writes none (an object without a status, no status to make) reads none, and a line whose
       effectivity columns are another step's (a BOM line's occurrence) is refused by that step */
    NUV_STATUS_details_t sDetails;
    status_details(NULLTAG, &sDetails, 1);
    if (sDetails.lLineValueRefused) {
        /* a value of the line cannot be used: this object's status is left as it is */
        NUV_FREE(sDetails.ptEffTags);
        NUV_STATUS_clear_details(&sDetails);
        return -1;
    }
    sDetails.Name = NUV_STR_dup(pszStatus);
    sDetails.ReleaseDate = dReleaseDate;
    if (tObject == gsmStatusMemory.stLastObject && sDetails.euoEffUpdateOption != NUV_EFF_UPDATE_ADD)
        sDetails.euoEffUpdateOption = NUV_EFF_UPDATE_ADD;
    if (gsmStatusMemory.siFirstStatusCall) {
        gsmStatusMemory.siFirstStatusCall = 0;
        first_status_call(&sDetails, pszStatus);
    }
    sudData.pszNewStatusName = pszStatus;
    if (status_text_set(pszStatus)) {
        if (gsmStatusMemory.siUpdateStat <= 0) gsmStatusMemory.siUpdateStat++;
        sDetails.NameSet = 1;
    } else {
        sDetails.NameSet = 0;
    }
    sudData.psdDetails = &sDetails;
    status_forget_last_updated();
    int iResult = 0;
    if (gsmStatusMemory.siUpdateStat > 0) {
        /* an object whose status was left alone has no effectivities of this run to add to */
        gsmStatusMemory.stLastObject = tObject;
        if (giReportFile) {
            NUV_TRACE("Report mode: no status is changed\n");
            /* the values are read as the update would read them */
            NUV_STATUS_read_line_values(&sDetails);
            iResult = -1;
        } else if (NUV_STATUS_update_option_code(gpszUpdateStatus) == NUV_STATUS_UPDATE_UNKNOWN) {
            NUV_STR_format(gszMsg, "Unknown UPDATE STATUS option '%s'", gpszUpdateStatus);
            NUV_UPL_store_error(gszMsg);
            iResult = -1;
        } else if (status_name_too_long(gpszUpdateStatusName, "UPDATE STATUS NAME")) {
            iResult = -1;
        } else {
            iResult = NUV_STATUS_update_object_status(tObject, &sudData);
            set_release_message(sudData.pszActionMessage != NULL ? sudData.pszActionMessage : "");
            NUV_FREE(sudData.pszActionMessage);
        }
    } else if (gpszReleaseStatusMsg == NULL) {
        set_release_message("");
    }
    status_empty_tags(&sudData.ptStatusList, &sudData.iStatusCount);
    status_empty_tags(&sudData.ptParentStatusList, &sudData.iParentStatusCount);
    sudData.psdDetails = NULL;
    NUV_FREE(sDetails.ptEffTags);
    NUV_STATUS_clear_details(&sDetails);
    return iResult;
}

/* The status text of an entry: the raw source (option or column) is checked against the status
 * name size, never cut. Returns 0 with the text, or -1 after a row error. */
static int entry_status(int iBasedOn, int iStatusField, char *pszStatus)
{
    const char *pszSource = NULL;
    const char *pszWhat = "Status";
    if (iBasedOn) {
        pszSource = gpszBasedOnStatus;
        pszWhat = "BASED ON STATUS";
    } else if (iStatusField > 0) {
        pszSource = field_value(iStatusField);
    } else if (status_text_set(gpszDefReleaseStatus)) {
        pszSource = gpszDefReleaseStatus;
        pszWhat = "RELEASE STATUS";
    } else {
        pszSource = iBasedOn ? gszBOReleaseStatus : gszReleaseStatus;
    }
    if (pszSource == NULL) pszSource = "";
    /* the line's own Status value is refused with the line; an option's stops only the release */
    const int iLineValue = !iBasedOn && iStatusField > 0;
    if (iLineValue ? status_value_too_long(pszSource, pszWhat) : status_name_too_long(pszSource, pszWhat)) return -1;
    snprintf(pszStatus, NUV_STATUS_NAME_MAX + 1, "%s", pszSource);
    return 0;
}

/* The release date of an entry: the ReleaseDate column, else now. 1 when now was taken, 0 for
 * the column, -1 when the column's value cannot be used (its row error is stored). The date's
 * text for the trace goes to pszText (NUV_DATE_TEXT_SIZE bytes): the column's value, or now. */
static int entry_release_date(int iBasedOn, NUV_date_rec_t *pdDate, char *pszText)
{
    *pdDate = null_date;
    pszText[0] = '\0';
    const char *pszValue = field_value(fld_pos.ReleaseDate);
    if (!iBasedOn && fld_pos.ReleaseDate > 0 && status_text_set(pszValue)) {
        if (strlen(pszValue) > NUV_STATUS_DATE_TEXT_MAX) {
            NUV_STR_format(gszMsg, "ReleaseDate '%s' is longer than %d characters!", pszValue,
                           NUV_STATUS_DATE_TEXT_MAX);
            NUV_UPL_store_refusal(gszMsg);
            return -1;
        }
        NUV_STR_format(pszText, NUV_DATE_TEXT_SIZE, "%s", pszValue);
        if (read_date_field(fld_pos.ReleaseDate, pdDate) == 0) return 0;
        NUV_UPL_line_refused();
        return -1;
    }
    NUV_date_today(pdDate);
    NUV_date_format(pdDate, 0, pszText);
    return 1;
}

static void trace_release(const char *pszStatus, const char *pszRelDate)
{
    NUV_TRACE("Release status = [%s], Release Date = [%s]\n", pszStatus, pszRelDate);
}

static int stored_failure(int iCode, const char *pszText)
{
    NUV_UPL_STORE_HDK_ERRORS(iCode, pszText);
    return iCode;
}

/* The status column of the front end: the Status column, or none (-1 for none). */
static int status_column(void)
{
    return fld_pos.RelStatus > 0 ? fld_pos.RelStatus : 0;
}

/* The un-release of an entry's object (and of what hangs below it) by its clear function: -1 in
 * report mode, the stored failure of the clearing, else 0 with the UNRELEASE message. */
static int unrelease_entry(tag_t tObject, int (*pfClear)(tag_t, int), const char *pszFailure)
{
    if (giReportFile) return -1;
    const int iResult = pfClear(tObject, giUnreleaseKeepLast);
    if (iResult != 0) return stored_failure(iResult, pszFailure);
    set_release_message("UNRELEASE");
    return 0;
}

/* The release of an entry's object with its status and date; a toolkit failure is stored. */
static int release_entry(tag_t tObject, const char *pszStatus, NUV_date_rec_t dRelDate, const char *pszFailure)
{
    const int iResult = set_object_status(tObject, pszStatus, dRelDate);
    if (iResult > 0) return stored_failure(iResult, pszFailure);
    return iResult;
}

/* The Status column notes which revisions of the item were un-released too. */
static void note_unreleased_revs(const char *pszNote)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ", ", NUV_UPL_STORE_ADD);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszNote, NUV_UPL_STORE_ADD);
}

int set_item_status(tag_t tItem, int iBasedOnFlag)
{
    NUV_TRACE_SCOPE("set_item_status");
    char szStatus[NUV_STATUS_NAME_MAX + 1];
    if (entry_status(iBasedOnFlag, iBasedOnFlag ? 0 : status_column(), szStatus) != 0) return -1;
    if (strcmp(szStatus, "UNRELEASE") == 0) {
        if (!giUnreleaseItems) {
            NUV_TRACE("UNRELEASE ITEMS is not set!\n");
            return -1;
        }
        int iResult = unrelease_entry(tItem, NUV_STATUS_clear_status_from_item, "Un-Releasing item failed!");
        if (iResult != 0 || !giUnreleaseRevs) return iResult;
        char szNote[NUV_STATUS_NAME_MAX + 16];
        if (rev_pos.ID > 0 && status_text_set(field_value(rev_pos.ID))) return 0;
        if (giUpdateLatestRev) {
            tag_t tRev = NULLTAG;
            if ((iResult = CALL(PART_ask_latest_rev(tItem, &tRev))) != 0)
                return stored_failure(iResult, "PART_ask_latest_rev failed!");
            if ((iResult = NUV_STATUS_clear_status_from_rev(tRev, giUnreleaseKeepLast)) != 0)
                return stored_failure(iResult, "Un-Releasing latest rev failed!");
            NUV_STR_format(szNote, "LATEST Rev [%s]", szStatus);
            note_unreleased_revs(szNote);
            return 0;
        }
        int iRevs = 0;
        tag_t *ptRevs = NULL;
        if ((iResult = CALL(PART_list_all_revs(tItem, &iRevs, &ptRevs))) != 0)
            return stored_failure(iResult, "PART_list_all_revs failed!");
        for (int i = 0; i < iRevs && iResult == 0; i++)
            iResult = NUV_STATUS_clear_status_from_rev(ptRevs[i], giUnreleaseKeepLast);
        NUV_FREE(ptRevs);
        if (iResult != 0) return stored_failure(iResult, "Un-Releasing item rev failed!");
        NUV_STR_format(szNote, "ALL Revs [%s]", szStatus);
        note_unreleased_revs(szNote);
        return 0;
    }
    if (!giReleaseItem && !giReleaseBasedOnItem) {
        NUV_TRACE("Supplied Status = [%s], but RELEASE ITEM is not set.\n", szStatus);
        return -1;
    }
    NUV_date_rec_t dRelDate;
    char szRelDate[NUV_DATE_TEXT_SIZE];
    if (entry_release_date(iBasedOnFlag, &dRelDate, szRelDate) < 0) return -1;
    trace_release(szStatus, szRelDate);
    return release_entry(tItem, szStatus, dRelDate, "Releasing item errored!");
}

int set_rev_status(tag_t tRev, int iBasedOnFlag)
{
    NUV_TRACE_SCOPE("set_rev_status");
    status_keep_line_memory();
    char szStatus[NUV_STATUS_NAME_MAX + 1];
    if (entry_status(iBasedOnFlag, iBasedOnFlag ? 0 : status_column(), szStatus) != 0) return -1;
    if (strcmp(szStatus, "UNRELEASE") == 0) {
        if (!giUnreleaseRevs) {
            NUV_TRACE("UNRELEASE REVS is not set!\n");
            return -1;
        }
        return unrelease_entry(tRev, NUV_STATUS_clear_status_from_rev, "Un-Releasing revision failed!");
    }
    NUV_date_rec_t dRelDate;
    char szRelDate[NUV_DATE_TEXT_SIZE];
    const int iToday = entry_release_date(iBasedOnFlag, &dRelDate, szRelDate);
    if (iToday < 0) return -1;
    trace_release(szStatus, szRelDate);
    if (iToday == 1 && status_text_set(szStatus)) {
        /* revisions of one item released one after another get increasing dates (a revision given
           no status is not released: it leaves the last release as it was) */
        tag_t tItem = NULLTAG;
        CALL(PART_ask_item_of_rev(tRev, &tItem));
        if (tItem == gsmStatusMemory.stLastItem && tItem != NULLTAG) {
            int iAnswer = 0;
            CALL(RUX_compare_dates(dRelDate, gsmStatusMemory.sdLastRelDate, &iAnswer));
            if (iAnswer < 1) {
                dRelDate = gsmStatusMemory.sdLastRelDate;
                NUV_date_shift_seconds(&dRelDate, 60);
            }
        } else {
            gsmStatusMemory.stLastItem = tItem;
        }
        gsmStatusMemory.sdLastRelDate = dRelDate;
    }
    return release_entry(tRev, szStatus, dRelDate, "Releasing revision errored!");
}

int set_object_status_by_field(tag_t tObject, int iStatusField)
{
    NUV_TRACE_SCOPE("set_object_status_by_field");
    const int iField = iStatusField > 0 ? iStatusField : status_column();
    char szStatus[NUV_STATUS_NAME_MAX + 1];
    if (entry_status(0, iField, szStatus) != 0) return -1;
    if (strcmp(szStatus, "UNRELEASE") == 0) {
        if (NUV_UPL_is_descended_from(tObject, "Item") && !giUnreleaseItems) return -1;
        if (NUV_UPL_is_descended_from(tObject, "ItemRevision") && !giUnreleaseRevs) return -1;
        return unrelease_entry(tObject, NUV_STATUS_clear_status_from_item, "Un-Releasing object failed!");
    }
    NUV_date_rec_t dRelDate;
    char szRelDate[NUV_DATE_TEXT_SIZE];
    if (entry_release_date(0, &dRelDate, szRelDate) < 0) return -1;
    trace_release(szStatus, szRelDate);
    return set_object_status(tObject, szStatus, dRelDate);
}

/* ================================================================================================
 * Check-in and check-out
 * ============================================================================================= */

static void cico_note(const char *pszWord)
{
    if (giVerbose) NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszWord, NUV_UPL_STORE_APPEND);
}

void NUV_UPL_CICO_init_options(void)
{
    gcoCICOOptions.iCreateCICO = giCreateCICO;
    gcoCICOOptions.iUpdateCICO = giUpdateCICO;
    const char *pszMode = gpszUpdateCICO != NULL ? gpszUpdateCICO : "OFF";
    static const char *const apszModes[] = {"CHECK IN", "CHECK OUT", "CANCEL CHECK OUT", "OFF"};
    gcoCICOOptions.iCICOMode = 4;
    for (int i = 0; i < 4; i++)
        if (strcmp(pszMode, apszModes[i]) == 0) gcoCICOOptions.iCICOMode = i;
    NUV_TRACE("gcoCICOOptions.iCreateCICO = [%d]\n", gcoCICOOptions.iCreateCICO);
    NUV_TRACE("gcoCICOOptions.iUpdateCICO = [%d]\n", gcoCICOOptions.iUpdateCICO);
    NUV_TRACE("CICO Update Mode from Configuration = [%s]\n", pszMode);
    NUV_TRACE("gcoCICOOptions.iCICOMode   = [%d]\n", gcoCICOOptions.iCICOMode);
}

int NUV_UPL_CICO_ask_object_update_status(tag_t tObject, const char *pszClass)
{
    NUV_TRACE_SCOPE("NUV_UPL_CICO_ask_object_update_status");
    int iAllow = 0;
    if (pszClass == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_CICO_ask_object_update_status (Unable to read object Class)");
        return 0;
    }
    if (NUV_UPL_is_descended_from(tObject, "Dataset")) {
        NUV_TRACE("Checking (Dataset) Update options...\n");
        iAllow = giUpdateDataset ? 1 : 0;
        NUV_TRACE(iAllow ? "UPDATE DATASET = ON\n" : "UPDATE DATASET = OFF\n");
    } else if (NUV_UPL_is_descended_from(tObject, "Form")) {
        NUV_TRACE("Checking (Form) Update options...\n");
        iAllow = giUpdateForms ? 1 : 0;
        NUV_TRACE(iAllow ? "UPDATE FORMS = ON\n" : "UPDATE FORMS = OFF\n");
    } else if (strcmp(pszClass, "Folder") == 0) {
        NUV_TRACE("Default Folder Option = ON\n");
        iAllow = 1;
    } else if (NUV_UPL_is_descended_from(tObject, "Item")) {
        NUV_TRACE("Checking (Item) Update options...\n");
        iAllow = giUpdateItems ? 1 : 0;
        NUV_TRACE(iAllow ? "UPDATE ITEMS = ON\n" : "UPDATE ITEMS = OFF\n");
    } else if (NUV_UPL_is_descended_from(tObject, "ItemRevision")) {
        NUV_TRACE("Checking (ItemRevision) Update options...\n");
        iAllow = giUpdateRevs ? 1 : 0;
        NUV_TRACE(iAllow ? "UPDATE REVS = ON\n" : "UPDATE REVS = OFF\n");
    } else if (strstr(pszClass, "PSBOMView") != NULL) {
        NUV_TRACE("Checking (BOMView) Update options...\n");
        iAllow = giUpdateBoms == 1 ? 1 : 0;
        NUV_TRACE(iAllow ? "UPDATE BOMS = ON\n" : "UPDATE BOMS = OFF\n");
    } else {
        NUV_TRACE("Unsupported Class = [%s], ignoring!\n", pszClass);
    }
    NUV_TRACE("Allow Update = [%d]\n", iAllow);
    return iAllow;
}

void NUV_UPL_CICO_trace_reservation(tag_t tObject, const char *pszHeading)
{
    tag_t tReservation = NULLTAG;
    if (CALL(CHK_ask_reservation_object(tObject, &tReservation)) != 0 || tReservation == NULLTAG) return;
    tag_t tUser = NULLTAG, tGroup = NULLTAG;
    char szUser[NUV_ORG_NAME_BUF_SIZE] = "", szGroup[NUV_NAME_BUF_SIZE] = "";
    char *pszChangeId = NULL, *pszReason = NULL;
    NUV_date_rec_t dDate = null_date;
    if (CALL(CHK_ask_user(tReservation, &tUser)) == 0) NUV_ORG_ask_user_identifier(tUser, szUser);
    if (CALL(CHK_ask_group(tReservation, &tGroup)) == 0) NUV_ORG_ask_group_name(tGroup, szGroup);
    CALL(CHK_ask_change_id(tReservation, &pszChangeId));
    CALL(CHK_ask_reason(tReservation, &pszReason));
    CALL(CHK_ask_reservation_date(tReservation, &dDate));
    const int iRule = (int)strlen(pszHeading);
    NUV_TRACE("%s\n", pszHeading);
    NUV_TRACE("%.*s\n", iRule, "==================================================");
    NUV_TRACE("User    [%u]:[%s]\n", (unsigned)tUser, szUser);
    NUV_TRACE("Group   [%u]:[%s]\n", (unsigned)tGroup, szGroup);
    NUV_TRACE("ID      [%s]\n", pszChangeId != NULL ? pszChangeId : "");
    NUV_TRACE("Reason  [%s]\n", pszReason != NULL ? pszReason : "");
    NUV_TRACE("Date    [%d/%d/%d]\n", dDate.day, dDate.month, dDate.year);
    NUV_TRACE("%.*s\n", iRule, "==================================================");
    NUV_FREE(pszChangeId);
    NUV_FREE(pszReason);
}

int NUV_UPL_CICO_get_details(tag_t tObject)
{
    logical lOut = false;
    CALL(CHK_is_checked_out(tObject, &lOut));
    NUV_TRACE(lOut ? "OBJECT IS ALREADY CHECKED OUT!\n" : "OBJECT IS NOT CHECKED OUT!\n");
    if (lOut && debug_trace_on) NUV_UPL_CICO_trace_reservation(tObject, "Current Reservation Details");
    return lOut ? 1 : 0;
}

int NUV_UPL_CICO_set_checkin(tag_t tObject)
{
    const int iCode = CALL(CHK_checkin(tObject));
    if (iCode != 0)
        NUV_UPL_STORE_HDK_ERRORS(iCode, "CHK_checkin failed!");
    else
        cico_note("CHECKED-IN");
    return iCode;
}

/* A free text of the line cut to its size; the row is warned of the cut. */
static void cut_text(const char *pszValue, char *pszOut, size_t iMax, const char *pszWhat)
{
    snprintf(pszOut, iMax + 1, "%s", pszValue);
    if (strlen(pszValue) > iMax) {
        NUV_STR_format(gszMsg, "%s cut to its first %d characters", pszWhat, (int)iMax);
        NUV_UPL_store_warning(gszMsg);
    }
}

int NUV_UPL_CICO_set_checkout(tag_t tObject)
{
    char szChangeId[NUV_CICO_CHANGE_ID_MAX + 1] = "";
    char szReason[NUV_CICO_REASON_MAX + 1] = "";
    if (fld_pos.CheckOutID > 0) {
        cut_text(field_value(fld_pos.CheckOutID), szChangeId, NUV_CICO_CHANGE_ID_MAX, "CheckOutID");
        NUV_TRACE("Using 'CheckOutID' data field; value = [%s]\n", szChangeId);
    }
    if (fld_pos.CheckOutReason > 0) {
        cut_text(field_value(fld_pos.CheckOutReason), szReason, NUV_CICO_REASON_MAX, "CheckOutReason");
        NUV_TRACE("Using 'CheckOutReason' data field; value = [%s]\n", szReason);
    } else {
        cut_text(gpszCheckOutReason != NULL ? gpszCheckOutReason : "", szReason, NUV_CICO_REASON_MAX,
                 "CHECK OUT REASON");
        NUV_TRACE("Using Configuration/Default entry; value = [%s]\n", szReason);
    }
    const int iCode = CALL(CHK_checkout(tObject, szReason, szChangeId, "", CHK_EXCLUSIVE_RESERVE));
    if (iCode != 0)
        NUV_UPL_STORE_HDK_ERRORS(iCode, "CHK_checkout failed!");
    else
        cico_note("CHECKED-OUT");
    return iCode;
}

int NUV_UPL_CICO_set_cancel_checkout(tag_t tObject)
{
    const int iCode = CALL(CHK_cancel_checkout(tObject, true));
    if (iCode != 0)
        NUV_UPL_STORE_HDK_ERRORS(iCode, "CHK_cancel_checkout failed!");
    else
        cico_note("CHECKOUT-CANCELLED");
    return iCode;
}

static int cico_handled_class(tag_t tObject)
{
    static const char *const apszClasses[] = {"Item",   "ItemRevision",      "Dataset",  "Form",
                                              "Folder", "PSBOMViewRevision", "PSBOMView"};
    for (const char *pszClass : apszClasses)
        if (NUV_UPL_is_descended_from(tObject, pszClass)) return 1;
    return 0;
}

int NUV_UPL_CICO_set_details(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_CICO_set_details");
    if (siFirstCICOCall) {
        NUV_UPL_CICO_init_options();
        siFirstCICOCall = 0;
    }
    if (!gcoCICOOptions.iCreateCICO && !gcoCICOOptions.iUpdateCICO) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_CICO_set_details (Create/Update set to OFF - Nothing to do!)");
        return 0;
    }
    tag_t tClass = NULLTAG;
    char *pszClass = NULL;
    if (CALL(RUX_class_of_instance(tObject, &tClass)) == 0) CALL(RUX_name_of_class(tClass, &pszClass));
    int iResult = 0;
    if (status_text_set(gpszCICOObjectsFilter)) {
        int iMatch = 0;
        CALL(FLOW__obj_check_type(tObject, gpszCICOObjectsFilter, &iMatch));
        if (!iMatch) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_CICO_set_details ( No object filter list match! )");
            NUV_FREE(pszClass);
            return 0;
        }
    }
    if (!giPropagationActive && !NUV_UPL_CICO_ask_object_update_status(tObject, pszClass != NULL ? pszClass : "")) {
        NUV_TRACE("Associated UPDATE OPTION was turned OFF for [%s]\n", pszClass != NULL ? pszClass : "");
        NUV_TRACE_LEAVE_AS("NUV_UPL_CICO_set_details (Associated UPDATE option turned OFF, nothing to do!)");
        NUV_FREE(pszClass);
        return 0;
    }
    if (!cico_handled_class(tObject)) {
        NUV_TRACE("Object with Class [%s] is not valid to have CICO set!\n", pszClass != NULL ? pszClass : "");
        NUV_FREE(pszClass);
        return 0;
    }
    if (NUV_UPL_CICO_get_details(tObject)) {
        if (gcoCICOOptions.iUpdateCICO != 1)
            cico_note("ALREADY CHECKED-OUT");
        else if (gcoCICOOptions.iCICOMode == 0)
            iResult = NUV_UPL_CICO_set_checkin(tObject);
        else if (gcoCICOOptions.iCICOMode == 2 &&
                 (NUV_UPL_is_descended_from(tObject, "Dataset") || giPropagationActive))
            iResult = NUV_UPL_CICO_set_cancel_checkout(tObject);
        else if (gcoCICOOptions.iCICOMode == 2)
            NUV_TRACE("Object is not a dataset - Noting to do!\n");
        else
            NUV_TRACE("gcoCICOOptions.iCICOMode = [%d], Nothing to do!\n", gcoCICOOptions.iCICOMode);
    } else if (gcoCICOOptions.iCreateCICO == 1) {
        iResult = NUV_UPL_CICO_set_checkout(tObject);
    }
    NUV_FREE(pszClass);
    return iResult;
}

int NUV_UPL_CICO_set_attachments(tag_t *ptObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_CICO_set_attachments");
    const int iLock = NUV_UPL_refresh(*ptObject, 1);
    if (iLock != 0) return iLock;
    int iCount = 0;
    PART_attachment_t *psAttachments = NULL;
    if (CALL(PART_list_all_attachments(*ptObject, &iCount, &psAttachments)) != 0) iCount = 0;
    NUV_TRACE("Found [%d] attachments\n", iCount);
    int iFailures = 0;
    for (int i = 0; i < iCount; i++) {
        const tag_t tAttach = psAttachments[i].object;
        tag_t tClass = NULLTAG;
        char *pszClass = NULL;
        if (CALL(RUX_class_of_instance(tAttach, &tClass)) == 0) CALL(RUX_name_of_class(tClass, &pszClass));
        if (pszClass != NULL && (strcmp(pszClass, "OrdaReservation") == 0 || strcmp(pszClass, "OrdaFile") == 0))
            NUV_TRACE("This attachment is an [%s], ignore it!\n", pszClass);
        else if (NUV_UPL_CICO_set_details(tAttach) != 0)
            iFailures++;
        NUV_FREE(pszClass);
    }
    NUV_UPL_refresh(*ptObject, 0);
    NUV_FREE(psAttachments);
    return iFailures > 0 ? -1 : 0;
}

// An empty function under the release engine's trace name: it writes only the engine's enter and
// leave lines. No step calls it.
int NUV_STATUS_xxx(void)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_object_status");
    return 0;
}
