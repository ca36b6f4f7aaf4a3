/*
 * nuv_upl_status_functions.cpp
 *
 * Release status and check-in/check-out. A data line's status value releases or un-releases an
 * item, a revision or any object (the front end), through the release engine, which gives the
 * object ReleaseStatus objects of its own (or its parent's) and walks on into its revisions,
 * BOM views, related objects, dataset form references, folder contents and operation activities.
 * Statuses are persistent objects written here on the persistent layer; their effectivity is
 * effectivity objects (V7 mode) or four legacy fields of the status. The CICO options check
 * objects out, in, or cancel their checkout.
 */
#include "nuv_upl_status_functions.h"
#include "nuv_upl_property_values.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_lib.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "upload_items.h"
#include "upload_objects.h"

#define CALL(call) NUV_HDK_CALL(call)

/* A delete that the platform refused because another object still references the status. */
#define NUV_STATUS_STILL_REFERENCED 515110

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

/* The text of an object for messages: its object string, else its tag. */
static void object_text(tag_t tObject, char *pszText, size_t iSize)
{
    char *pszValue = NULL;
    if (tObject != NULLTAG && ENT_ask_value_string(tObject, "object_string", &pszValue) == 0 &&
        status_text_set(pszValue))
        snprintf(pszText, iSize, "%s", pszValue);
    else
        snprintf(pszText, iSize, "%u", (unsigned)tObject);
    if (pszValue != NULL) HEAP_free(pszValue);
    FAULT_clear_errors();
}

/* A status name longer than a status may hold names another status once cut: refused. */
static int status_name_too_long(const char *pszName, const char *pszWhat)
{
    if (pszName == NULL || strlen(pszName) <= NUV_STATUS_NAME_MAX) return 0;
    NUV_STR_format(gszMsg, "%s '%s' is longer than %d characters!", pszWhat, pszName, NUV_STATUS_NAME_MAX);
    NUV_UPL_store_error(gszMsg);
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

static void empty_tags(tag_t **pptList, int *piCount)
{
    NUV_FREE(*pptList);
    *piCount = 0;
}

static int holds_tag(const tag_t *ptList, int iCount, tag_t t)
{
    for (int i = 0; i < iCount; i++)
        if (ptList[i] == t) return 1;
    return 0;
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

/* The leading decimal number of a text; 0 for none. */
static int leading_int(const char *psz)
{
    return (int)strtol(psz, NULL, 10);
}

/* A date column of the line into a date; a value that does not convert refuses the line. */
static void read_line_date(int iField, NUV_date_rec_t *pdDate, NUV_STATUS_details_t *psDetails)
{
    if (read_date_field(iField, pdDate) != 0) psDetails->lLineValueRefused = true;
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

int get_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("get_status_details");
    NUV_STATUS_init_details(psDetails);
    const int iAnyEff = fld_pos.EffStartDate || fld_pos.EffEndDate || fld_pos.UnitStart || fld_pos.UnitEnd ||
                        fld_pos.EffEndItem || fld_pos.EffID;
    if (iAnyEff) {
        if (tStatusTag != NULLTAG && NUV_STATUS_ask_status_details(tStatusTag, psDetails) != 0) {
            const int iCode = retcode;
            NUV_UPL_STORE_HDK_ERRORS(iCode, "Asking Status Details failed!");
            return iCode;
        }
        if (fld_pos.EffStartDate && status_text_set(field_value(fld_pos.EffStartDate))) {
            const char *pszValue = field_value(fld_pos.EffStartDate);
            if (strstr(pszValue, " to ") != NULL)
                psDetails->lGotRangeText = true;
            else
                read_line_date(fld_pos.EffStartDate, &psDetails->EffStartDate, psDetails);
            psDetails->EffStartDateSet = 1;
            replace_text(&psDetails->EffStartDateStr, pszValue);
        }
        if (fld_pos.EffEndDate) {
            const char *pszValue = field_value(fld_pos.EffEndDate);
            psDetails->EffEndDate = null_date;
            read_line_date(fld_pos.EffEndDate, &psDetails->EffEndDate, psDetails);
            psDetails->EffEndDateSet = 1;
            if (status_text_set(pszValue)) replace_text(&psDetails->EffEndDateStr, pszValue);
        }
        if (fld_pos.UnitStart) {
            const char *pszValue = field_value(fld_pos.UnitStart);
            psDetails->UnitStartSet = 1;
            if (strchr(pszValue, ',') != NULL || strchr(pszValue, '-') != NULL) {
                replace_text(&psDetails->EffStartDateStr, pszValue);
                psDetails->lGotRangeText = true;
            } else {
                psDetails->UnitStart = leading_int(pszValue);
            }
        }
        if (fld_pos.UnitEnd) {
            psDetails->UnitEnd = leading_int(field_value(fld_pos.UnitEnd));
            psDetails->UnitEndSet = 1;
        }
        if (fld_pos.EffEndItem && status_text_set(field_value(fld_pos.EffEndItem)) && read_end_item(psDetails) != 0)
            return -1;
    }
    if (fld_pos.EffID && status_text_set(field_value(fld_pos.EffID))) psDetails->pszEffID = gaszFields[fld_pos.EffID];
    psDetails->NameSet = fld_pos.RelStatus > 0;
    psDetails->ReleaseDateSet = fld_pos.ReleaseDate > 0;
    psDetails->euoEffUpdateOption = geuoEffUpdateOption;
    return retcode;
}

/* ================================================================================================
 * The release relation list (RELEASE RELATIONS, resolved)
 * ============================================================================================= */

static char *spszStoredList = NULL;
static char **spaszRelList = NULL;
static tag_t *sptRelTypes = NULL;
static int siRelCount = 0;
static int siRelPosition = 0;

static void free_relation_list(void)
{
    for (int i = 0; i < siRelCount; i++) NUV_FREE(spaszRelList[i]);
    NUV_FREE(spaszRelList);
    NUV_FREE(sptRelTypes);
    siRelCount = 0;
}

void NUV_STATUS_revision_relations_find(const char *pszList, int iIndex, int *piCount, tag_t *ptRelType)
{
    if (pszList != NULL) {
        free_relation_list();
        NUV_split_string(pszList, ",", &siRelCount, &spaszRelList);
        if (siRelCount > 0) sptRelTypes = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t) * (size_t)siRelCount);
        if (sptRelTypes == NULL) {
            free_relation_list();
            return;
        }
        for (int i = 0; i < siRelCount; i++) {
            sptRelTypes[i] = NULLTAG;
            NUV_REL_find_relation_type(spaszRelList[i], &sptRelTypes[i]);
            if (sptRelTypes[i] == NULLTAG) NUV_TRACE("'%s' names no relation type\n", spaszRelList[i]);
        }
        return;
    }
    if (piCount != NULL) *piCount = siRelCount;
    if (ptRelType != NULL) *ptRelType = (iIndex >= 0 && iIndex < siRelCount) ? sptRelTypes[iIndex] : NULLTAG;
}

const char *NUV_STATUS_revision_relations(const char *pszList)
{
    if (!status_text_set(pszList)) return spszStoredList;
    NUV_FREE(spszStoredList);
    spszStoredList = NUV_STR_dup(pszList);
    NUV_STATUS_revision_relations_find(spszStoredList, 0, NULL, NULL);
    /* a new list starts its iteration from the first element */
    siRelPosition = 0;
    return spszStoredList;
}

int NUV_STATUS_get_next_relation(tag_t *ptRelType)
{
    *ptRelType = NULLTAG;
    if (siRelPosition >= siRelCount) {
        siRelPosition = 0;
        return 0;
    }
    int iCount = 0;
    NUV_STATUS_revision_relations_find(NULL, siRelPosition, &iCount, ptRelType);
    siRelPosition++;
    return 1;
}

/* ================================================================================================
 * The status list of one object
 * ============================================================================================= */

/* The status whose details ADD UNIQUE and LAST wrote last in this status update: an object that
 * shares it (USE PARENT STATUS) does not write them again. Emptied for every status update. */
static tag_t stLastUpdatedStatus = NULLTAG;

/* A new status update: no status of it written yet. */
static void forget_last_updated_status(void)
{
    stLastUpdatedStatus = NULLTAG;
}

static void set_action_message(NUV_STATUS_update_data_t *pudData, const char *pszText)
{
    if (pudData->pszActionMessage == NULL) pudData->pszActionMessage = NUV_STR_dup(pszText);
}

static void set_rename_message(NUV_STATUS_update_data_t *pudData, const char *pszNewName)
{
    if (pudData->pszActionMessage != NULL || !status_text_set(pszNewName)) return;
    char szText[2 * NUV_STATUS_NAME_MAX + 8];
    if (status_text_set(pudData->pszOldStatusName))
        NUV_STR_format(szText, "%s -> %s", pudData->pszOldStatusName, pszNewName);
    else
        NUV_STR_format(szText, "%s", pszNewName);
    set_action_message(pudData, szText);
}

static void warn_nothing_changed(const char *pszWhat, const char *pszName, tag_t tObject)
{
    char szObject[NUV_NAME_BUF_SIZE];
    object_text(tObject, szObject, sizeof(szObject));
    NUV_STR_format(gszMsg, "%s '%s' on '%s': status unchanged", pszWhat, pszName, szObject);
    NUV_UPL_store_warning(gszMsg);
}

/* The name test of ADD, ADD UNIQUE and LAST: passes without UPDATE STATUS NAME, else when the
 * latest status bears that name. A failed test changes nothing and warns. */
static int name_test(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    if (!status_text_set(pudData->pszOldStatusName)) return 1;
    if (NUV_STATUS_check_last_status_name(pudData, pudData->pszOldStatusName) == 1) return 1;
    warn_nothing_changed("The latest status is not", pudData->pszOldStatusName, tObject);
    return 0;
}

/* Create on an object; with lKeepOwn (ADD, ADD UNIQUE) the parent's statuses join behind the
 * object's own, none twice. */
static int create_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData, int lKeepOwn)
{
    NUV_TRACE_SCOPE("NUV_STATUS_create_status_on_object");
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    int iResult = 0;
    if (pudData->iUseParentStatus && pudData->iParentStatusCount != 0) {
        if (!lKeepOwn) empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        for (int i = 0; i < pudData->iParentStatusCount; i++)
            if (!holds_tag(pudData->ptStatusList, pudData->iStatusCount, pudData->ptParentStatusList[i]))
                status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->ptParentStatusList[i]);
    } else if (!status_text_set(pudData->pszNewStatusName)) {
        return 0;
    } else {
        pudData->tStatus = NULLTAG;
        iResult = NUV_STATUS_create_status(psd, &pudData->tStatus);
        if (iResult != 0) return iResult;
        if (pudData->tStatus == NULLTAG) return retcode;
        status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->tStatus);
    }
    if (pudData->iStatusCount != 0) {
        iResult = NUV_STATUS_attach_status_list_to_object(tObject, pudData->iStatusCount, pudData->ptStatusList,
                                                          psd->ReleaseDate);
        set_action_message(pudData, psd->Name != NULL ? psd->Name : "");
    }
    return iResult;
}

int NUV_STATUS_create_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    return create_on_object(tObject, pudData, 0);
}

int NUV_STATUS_update_option_code(const char *pszOption)
{
    static const char *const apszWords[] = {"OFF", "ADD", "ADD UNIQUE", "REPLACE ALL", "LAST", "UNRELEASE", "BY NAME"};
    if (pszOption == NULL) return -2;
    for (int i = 0; i < (int)(sizeof(apszWords) / sizeof(apszWords[0])); i++)
        if (strcmp(pszOption, apszWords[i]) == 0) return i;
    return -1;
}

static int release_date_of_object(tag_t tObject, NUV_STATUS_details_t *psd)
{
    return NUV_STATUS_set_object_release_date(tObject, psd->ReleaseDate, psd->ReleaseDateStr);
}

static int update_add_unique(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    int iFound = 0;
    tag_t *ptFound = NULL;
    int iResult = NUV_STATUS_get_object_status_by_name(
        tObject, pudData->pszNewStatusName ? pudData->pszNewStatusName : "", &iFound, &ptFound);
    if (iFound > 0) {
        const tag_t tStatus = ptFound[iFound - 1];
        if (tStatus != stLastUpdatedStatus) {
            const int iNameSet = psd->NameSet;
            psd->NameSet = 0;
            iResult = NUV_STATUS_set_status_details(tStatus, psd, true);
            psd->NameSet = iNameSet;
            stLastUpdatedStatus = tStatus;
            if (iResult == 0 && psd->ReleaseDateSet) iResult = release_date_of_object(tObject, psd);
        }
    } else if (name_test(tObject, pudData)) {
        iResult = create_on_object(tObject, pudData, 1);
    }
    NUV_FREE(ptFound);
    return iResult;
}

static int update_last(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    if (!name_test(tObject, pudData)) return 0;
    const tag_t tLatest = pudData->ptStatusList[pudData->iStatusCount - 1];
    int iResult = 0;
    if (tLatest == stLastUpdatedStatus) {
        iResult = NUV_STATUS_EFF_process_effectivities(tLatest, psd);
    } else {
        iResult = NUV_STATUS_set_status_details(tLatest, psd, true);
        if (iResult == 0 && psd->NameSet) set_rename_message(pudData, psd->Name);
    }
    stLastUpdatedStatus = tLatest;
    if (psd->ReleaseDateSet) {
        const int iDate = release_date_of_object(tObject, psd);
        if (iResult == 0) iResult = iDate;
    }
    return iResult;
}

static int update_by_name(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    if (!status_text_set(pudData->pszOldStatusName)) return 0;
    const tag_t tLatest = pudData->ptStatusList[pudData->iStatusCount - 1];
    empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    int iFound = 0;
    tag_t *ptFound = NULL;
    int iResult = NUV_STATUS_get_object_status_by_name(tObject, pudData->pszOldStatusName, &iFound, &ptFound);
    if (iFound == 0) {
        if (iResult == 0) warn_nothing_changed("No status named", pudData->pszOldStatusName, tObject);
        return iResult;
    }
    status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, iFound, ptFound);
    for (int i = 0; i < iFound; i++) {
        iResult = NUV_STATUS_set_status_details(ptFound[i], psd, true);
        if (iResult == 0 && status_text_set(psd->Name) && status_text_set(pudData->pszOldStatusName)) {
            char szText[2 * NUV_STATUS_NAME_MAX + 8];
            NUV_STR_format(szText, "%s -> %s", pudData->pszOldStatusName, psd->Name);
            set_action_message(pudData, szText);
        }
    }
    if (psd->ReleaseDateSet)
        for (int i = 0; i < iFound; i++)
            if (ptFound[i] == tLatest) iResult = release_date_of_object(tObject, psd);
    NUV_FREE(ptFound);
    return iResult;
}

int NUV_STATUS_update_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_status_on_object");
    int iResult = 0;
    switch (NUV_STATUS_update_option_code(pudData->pszUpdateStatusOption)) {
    case 1: /* ADD */
        if (name_test(tObject, pudData)) iResult = create_on_object(tObject, pudData, 1);
        break;
    case 2: /* ADD UNIQUE */ iResult = update_add_unique(tObject, pudData); break;
    case 3: /* REPLACE ALL */
        iResult = NUV_STATUS_unrelease_object(tObject, pudData);
        if (iResult == 0) {
            iResult = create_on_object(tObject, pudData, 0);
            if (iResult == 0 && pudData->pszActionMessage == NULL) {
                char szText[NUV_STATUS_NAME_MAX + 4];
                NUV_STR_format(szText, "+ %s", pudData->pszNewStatusName ? pudData->pszNewStatusName : "");
                set_action_message(pudData, szText);
            }
        }
        break;
    case 4: /* LAST */ iResult = update_last(tObject, pudData); break;
    case 5: /* UNRELEASE */
        iResult = NUV_STATUS_unrelease_object(tObject, pudData);
        if (iResult == 0) set_action_message(pudData, "UNRELEASED");
        break;
    case 6: /* BY NAME */ iResult = update_by_name(tObject, pudData); break;
    default: /* OFF, none, or a word the front end refused */ break;
    }
    return iResult;
}

int NUV_STATUS_unrelease_object(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_unrelease_object");
    int iKeep = pudData->iKeepLastStatus > 0 ? 1 : 0;
    if (iKeep > pudData->iStatusCount) iKeep = pudData->iStatusCount;
    const int n = pudData->iStatusCount - iKeep;
    int iResult = NUV_STATUS_dettach_status_list_from_object(tObject, n);
    if (iResult != 0) return iResult; /* still listed: nothing is deleted, the list stays */
    /* exactly the statuses taken off the object go to the delete, never a kept one */
    NUV_STATUS_delete_status_list(n, pudData->ptStatusList);
    if (iKeep) {
        pudData->tStatus = pudData->ptStatusList[pudData->iStatusCount - 1];
        empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->tStatus);
    } else {
        empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        iResult = NUV_STATUS_set_object_release_date(tObject, pudData->psdDetails->ReleaseDate, "CLEAR");
    }
    return iResult;
}

int NUV_STATUS_attach_status_list_to_object(tag_t tObject, int iStatusCount, tag_t *ptStatusList,
                                            NUV_date_rec_t sdRelDate)
{
    NUV_TRACE_SCOPE("NUV_STATUS_attach_status_list_to_object");
    status_wso_attr_ids();
    tag_t tSite = NULLTAG;
    const int iLock = NUV_UPL_refresh_this(tObject, true, &tSite);
    if (iLock != 0) return iLock;
    int iFirst = CALL(RUX_set_attr_tags(1, &tObject, gtWsoStatusList, 0, iStatusCount, ptStatusList));
    status_keep_first(&iFirst, CALL(RUX_set_attr_date(1, &tObject, gtWsoReleaseDate, sdRelDate)));
    NUV_STATUS_clear_access(1, &tObject);
    status_keep_first(&iFirst, CALL(RUX_save_instances(1, &tObject, false)));
    if (tSite != NULLTAG) set_owning_site_on_object(tObject, tSite);
    CALL(ENT_refresh(tObject, false));
    return iFirst;
}

int NUV_STATUS_dettach_status_list_from_object(tag_t tObject, int iStatusCount)
{
    NUV_TRACE_SCOPE("NUV_STATUS_dettach_status_list_from_object");
    status_wso_attr_ids();
    tag_t tSite = NULLTAG;
    const int iLock = NUV_UPL_refresh_this(tObject, true, &tSite);
    if (iLock != 0) return iLock;
    int iResult = 0;
    if (iStatusCount > 0) {
        iResult = CALL(RUX_remove_from_attr(1, &tObject, gtWsoStatusList, 0, iStatusCount));
        if (iResult == 0) iResult = NUV_UPL_save_this(tObject, tSite);
    } else if (tSite != NULLTAG) {
        set_owning_site_on_object(tObject, tSite);
    }
    CALL(ENT_refresh(tObject, false));
    return iResult;
}

int NUV_STATUS_delete_status_list(int iStatusCount, tag_t *ptStatusList)
{
    if (iStatusCount <= 0) return 0;
    const int iCode = RUX_delete_instances(iStatusCount, ptStatusList);
    if (iCode == NUV_STATUS_STILL_REFERENCED) {
        /* a status another object still lists (USE PARENT STATUS) stays: nothing dangles */
        FAULT_clear_errors();
    } else if (iCode != 0) {
        NUV_STR_format(gszMsg, "Deleting %d release status object(s) failed (%d)!", iStatusCount, iCode);
        NUV_UPL_store_warning(gszMsg);
        FAULT_clear_errors();
    }
    return 0;
}

int NUV_STATUS_check_last_status_name(NUV_STATUS_update_data_t *pudData, const char *pszName)
{
    if (pszName == NULL) return -1;
    if (pudData->iStatusCount == 0) return 0;
    char *pszLast = NULL;
    NUV_STATUS_ask_status_name(pudData->ptStatusList[pudData->iStatusCount - 1], &pszLast);
    const int iSame = pszLast != NULL && strcmp(pszLast, pszName) == 0;
    NUV_FREE(pszLast);
    return iSame;
}

/* ================================================================================================
 * The release engine
 * ============================================================================================= */

int NUV_STATUS_init_update_data(NUV_STATUS_update_data_t *pudData)
{
    memset(pudData, 0, sizeof(*pudData));
    return 0;
}

/* The objects of the walk's current path: an object met again below itself is a cycle. */
static tag_t satWalkPath[NUV_STATUS_WALK_MAX_DEPTH];
static int siWalkDepth = 0;

static int walk_enter(tag_t tObject)
{
    const char *pszProblem = NULL;
    for (int i = 0; i < siWalkDepth && pszProblem == NULL; i++)
        if (satWalkPath[i] == tObject) pszProblem = "Release walk met '%s' again below itself";
    if (pszProblem == NULL && siWalkDepth >= NUV_STATUS_WALK_MAX_DEPTH)
        pszProblem = "Release walk stopped at '%s': deeper than 64 levels";
    if (pszProblem != NULL) {
        char szObject[NUV_NAME_BUF_SIZE];
        object_text(tObject, szObject, sizeof(szObject));
        NUV_STR_format(gszMsg, pszProblem, szObject);
        NUV_UPL_store_error(gszMsg);
        return 0;
    }
    satWalkPath[siWalkDepth++] = tObject;
    return 1;
}

static void trace_object(tag_t tObject, const char *pszClass)
{
    if (!debug_trace_on) return;
    char szObject[NUV_NAME_BUF_SIZE];
    object_text(tObject, szObject, sizeof(szObject));
    NUV_TRACE("--------------------------------------------------\n");
    NUV_TRACE("| object class             [%s]\n", pszClass != NULL ? pszClass : "");
    NUV_TRACE("| DEBUG OBJECT [%u]\n", (unsigned)tObject);
    NUV_TRACE("| object_string            [%s]\n", szObject);
    NUV_TRACE("--------------------------------------------------\n");
}

int NUV_STATUS_update_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_object_status");
    if (!walk_enter(tObject)) return 0;
    tag_t tClass = NULLTAG;
    char *pszClass = NULL;
    if (CALL(RUX_class_of_instance(tObject, &tClass)) == 0) CALL(RUX_name_of_class(tClass, &pszClass));
    trace_object(tObject, pszClass);
    int iResult = 0;
    if (NUV_UPL_is_descended_from(tObject, "Item"))
        iResult = NUV_STATUS_update_item_status(tObject, pudData);
    else if (NUV_UPL_is_descended_from(tObject, "ItemRevision"))
        iResult = (pszClass != NULL && strcmp(pszClass, "MEOPRevision") == 0)
                      ? NUV_STATUS_update_meoperation_rev_status(tObject, pudData)
                      : NUV_STATUS_update_rev_status(tObject, pudData);
    else if (NUV_UPL_is_descended_from(tObject, "Dataset"))
        iResult = NUV_STATUS_update_dataset_status(tObject, pudData);
    else if (NUV_UPL_is_descended_from(tObject, "Folder"))
        iResult = NUV_STATUS_update_folder_status(tObject, pudData);
    else {
        iResult = NUV_STATUS_set_object_status(tObject, pudData);
        empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    }
    NUV_FREE(pszClass);
    siWalkDepth--;
    return iResult;
}

int NUV_STATUS_update_obj_list_status(NUV_STATUS_update_data_t *pudData, int iObjectCount, tag_t *ptObjects,
                                      logical lSkipItemsAndRevs)
{
    int iResult = 0;
    for (int i = 0; i < iObjectCount; i++) {
        if (lSkipItemsAndRevs && (NUV_UPL_is_descended_from(ptObjects[i], "Item") ||
                                  NUV_UPL_is_descended_from(ptObjects[i], "ItemRevision")))
            continue;
        iResult = NUV_STATUS_update_object_status(ptObjects[i], pudData);
    }
    return iResult;
}

int NUV_STATUS_set_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_set_object_status");
    int iCount = 0;
    tag_t *ptStatuses = NULL;
    const int iRead = NUV_STATUS_get_object_status(tObject, &iCount, &ptStatuses);
    status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, iCount, ptStatuses);
    NUV_FREE(ptStatuses);
    if (status_text_set(pudData->pszObjectTypeList)) {
        int iMatch = 0;
        CALL(FLOW__obj_check_type(tObject, pudData->pszObjectTypeList, &iMatch));
        if (!iMatch) return iRead;
    }
    if (iRead != 0) return iRead;
    if (pudData->iStatusCount != 0) return NUV_STATUS_update_status_on_object(tObject, pudData);
    if (pudData->iCreateStatus) return NUV_STATUS_create_status_on_object(tObject, pudData);
    return 0;
}

/* Hands the object's statuses down: a new parent list owned by this release, when none exists. */
static int hand_down(NUV_STATUS_update_data_t *pudData)
{
    if (!pudData->iUseParentStatus || pudData->ptParentStatusList != NULL) return 0;
    status_append_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount, pudData->iStatusCount,
                pudData->ptStatusList);
    return pudData->ptParentStatusList != NULL;
}

static void release_list(NUV_STATUS_update_data_t *pudData, int iCount, tag_t *ptObjects, logical lSkip, int *piResult)
{
    const int iResult = NUV_STATUS_update_obj_list_status(pudData, iCount, ptObjects, lSkip);
    if (piResult != NULL) *piResult = iResult;
}

/* Whether a relation list names a kind of related objects, in either spelling. */
static int names_kind(const char *pszList, const char *pszWord, const char *pszUpper)
{
    return strstr(pszList, pszWord) != NULL || strstr(pszList, pszUpper) != NULL;
}

/* The objects a toolkit list call gave (iListed: its result) released in turn, then freed. */
static void release_listed(NUV_STATUS_update_data_t *pudData, int iListed, const int *piCount, tag_t **pptObjects)
{
    if (iListed == 0) release_list(pudData, *piCount, *pptObjects, false, NULL);
    NUV_FREE(*pptObjects);
}

/* The secondary objects of the list's relation types released in turn (items and revisions
 * left out); *piResult gets the result of the last release. */
static void release_related(tag_t tObject, NUV_STATUS_update_data_t *pudData, const char *pszList, int *piResult)
{
    int iCount = 0;
    tag_t *ptObjects = NULL;
    NUV_STATUS_get_relations(tObject, pszList, &iCount, &ptObjects);
    release_list(pudData, iCount, ptObjects, true, piResult);
    NUV_FREE(ptObjects);
}

int NUV_STATUS_update_item_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_item_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    if (pudData->iUseParentStatus)
        status_append_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount, pudData->iStatusCount,
                    pudData->ptStatusList);
    empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    const char *pszList = pudData->pszItemRelationTypeList;
    if (status_text_set(pszList)) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        if (names_kind(pszList, "Revisions", "REVISIONS"))
            release_listed(pudData, CALL(PART_list_all_revs(tObject, &iCount, &ptObjects)), &iCount, &ptObjects);
        iCount = 0;
        if (names_kind(pszList, "BOMView", "BOMVIEW"))
            release_listed(pudData, CALL(PART_list_bom_views(tObject, &iCount, &ptObjects)), &iCount, &ptObjects);
        release_related(tObject, pudData, pszList, &iResult);
    }
    if (pudData->iParentStatusCount != 0) empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

int NUV_STATUS_update_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_rev_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    if (iResult != 0) {
        empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        return iResult;
    }
    const int iOwn = hand_down(pudData);
    empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    const char *pszList = pudData->pszRevRelationTypeList;
    if (status_text_set(pszList)) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        if (names_kind(pszList, "BOMView", "BOMVIEW"))
            release_listed(pudData, CALL(PART_rev_list_bom_view_revs(tObject, &iCount, &ptObjects)), &iCount,
                           &ptObjects);
        release_related(tObject, pudData, pszList, &iResult);
    }
    if (iOwn) empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

int NUV_STATUS_update_meoperation_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_meoperation_rev_status");
    int iResult = NUV_STATUS_update_rev_status(tObject, pudData);
    const char *pszList = pudData->pszRevRelationTypeList;
    if (status_text_set(pszList) && (strstr(pszList, "Activities") != NULL || strstr(pszList, "ACTIVITIES") != NULL)) {
        tag_t tRoot = NULLTAG;
        CALL(ENT_ask_value_tag(tObject, "root_activity", &tRoot));
        if (tRoot != NULLTAG) iResult = NUV_STATUS_update_object_status(tRoot, pudData);
    }
    empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    return iResult;
}

int NUV_STATUS_update_dataset_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_dataset_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    if (giPurgeDatasetVersionsOnRelease) {
        int iVersions = 0;
        CALL(PKG_ask_dataset_num_revs(tObject, &iVersions));
        if (iVersions > 1 && CALL(PKG_purge_dataset_revs(tObject)) == 0) {
            CALL(PKG_ask_dataset_num_revs(tObject, &iVersions));
            NUV_TRACE("Dataset versions after the purge = [%d]\n", iVersions);
        }
    }
    const int iOwn = hand_down(pudData);
    empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    if (pudData->iUpdateDatasetsRefs) {
        int iRefs = 0;
        CALL(PKG_ask_dataset_ref_count(tObject, &iRefs));
        for (int j = 0; j < iRefs; j++) {
            char szRefName[NUV_ORG_NAME_BUF_SIZE] = "";
            int iRefType = 0;
            tag_t tRef = NULLTAG;
            if (CALL(PKG_find_dataset_named_ref(tObject, j, szRefName, &iRefType, &tRef)) != 0 || tRef == NULLTAG)
                continue;
            if (!NUV_UPL_is_descended_from(tRef, "Form")) continue;
            iResult = NUV_STATUS_set_object_status(tRef, pudData);
            empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        }
    }
    if (status_text_set(pudData->pszDatasetRelationTypeList))
        release_related(tObject, pudData, pudData->pszDatasetRelationTypeList, &iResult);
    if (iOwn) empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

int NUV_STATUS_update_folder_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_folder_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    const int iOwn = hand_down(pudData);
    empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    int iCount = 0;
    tag_t *ptContents = NULL;
    CALL(DIR_ask_references(tObject, DIR_fsc_as_ordered, &iCount, &ptContents));
    for (int i = 0; i < iCount; i++) {
        iResult = NUV_STATUS_update_object_status(ptContents[i], pudData);
        empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    }
    NUV_FREE(ptContents);
    if (iOwn) empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

/* The relation pass keeps the list it split last. */
static char *spszSplitList = NULL;
static char **spaszSplit = NULL;
static int siSplitCount = 0;

static void free_split(void)
{
    for (int i = 0; i < siSplitCount; i++) NUV_FREE(spaszSplit[i]);
    NUV_FREE(spaszSplit);
    NUV_FREE(spszSplitList);
    siSplitCount = 0;
}

/* Frees the relation lists the walks keep between lines: the stored release relation list and
 * the list the relation pass split last. */
static void free_walk_lists(void)
{
    free_relation_list();
    NUV_FREE(spszStoredList);
    siRelPosition = 0;
    free_split();
}

int NUV_STATUS_get_relations(tag_t tObject, const char *pszRelTypeList, int *piObjectCount, tag_t **pptObjects)
{
    if (pszRelTypeList == NULL) return 0;
    if (spszSplitList == NULL || strcmp(spszSplitList, pszRelTypeList) != 0) {
        free_split();
        NUV_split_string(pszRelTypeList, ",", &siSplitCount, &spaszSplit);
        spszSplitList = NUV_STR_dup(pszRelTypeList);
    }
    static const char *const apszSkipped[] = {"BOMView",   "BOMVIEW",    "Revisions",
                                              "REVISIONS", "Activities", "ACTIVITIES"};
    for (int i = 0; i < siSplitCount; i++) {
        const char *pszElement = spaszSplit[i];
        int iSkip = 0;
        for (const char *pszWord : apszSkipped)
            if (strcmp(pszElement, pszWord) == 0) iSkip = 1;
        if (iSkip) continue;
        tag_t tRelType = NULLTAG;
        if (strcmp(pszElement, "All") != 0 && strcmp(pszElement, "ALL") != 0) {
            if (CALL(LNK_find_relation_type(pszElement, &tRelType)) != 0 || tRelType == NULLTAG) continue;
        }
        int iLocal = 0;
        tag_t *ptLocal = NULL;
        if (CALL(LNK_list_secondary_objects_only(tObject, tRelType, &iLocal, &ptLocal)) == 0)
            status_append_tags(pptObjects, piObjectCount, iLocal, ptLocal);
        NUV_FREE(ptLocal);
    }
    return 0;
}

/* ================================================================================================
 * Clearing release statuses (un-release of an item or a revision group)
 * ============================================================================================= */

/* The statuses of the group's top object, kept from before the clearing to the delete after it:
 * only those the top object's clearing took off are deleted. */
static tag_t *sptStoredStatuses = NULL;
static int siStoredCount = 0;
static int siStoredRemoved = 0;
static int siStored = 0;

/* Removes the object's statuses but the last iKeepLast; the number removed in *piRemoved. */
static int clear_status(tag_t tObject, int iKeepLast, int *piRemoved)
{
    NUV_TRACE_SCOPE("NUV_STATUS_clear_status");
    *piRemoved = 0;
    status_wso_attr_ids();
    if (tObject == NULLTAG) return retcode;
    CALL(ENT_refresh(tObject, false));
    int iCount = 0;
    if (CALL(RUX_length_of_attr(tObject, gtWsoStatusList, &iCount)) != 0) return retcode;
    int iKeep = iKeepLast < 0 ? 0 : iKeepLast;
    if (iKeep > iCount) iKeep = iCount;
    NUV_TRACE("Statuses found = [%d], Using KeepLast value = [%d]\n", iCount, iKeep);
    if (iCount == 0) return 0;
    tag_t tSite = NULLTAG;
    int iResult = NUV_UPL_refresh_this(tObject, true, &tSite);
    if (iResult != 0) return iResult;
    if (iCount - iKeep > 0) {
        iResult = CALL(RUX_remove_from_attr(1, &tObject, gtWsoStatusList, 0, iCount - iKeep));
        if (iResult == 0) iResult = NUV_UPL_save_this(tObject, tSite);
    }
    CALL(ENT_refresh(tObject, false));
    /* a failed removal keeps the object's release date: it is still released */
    if (iResult != 0) return iResult;
    *piRemoved = iCount - iKeep;
    return NUV_STATUS_set_object_release_date(tObject, null_date, "CLEAR");
}

int NUV_STATUS_clear_status(tag_t tObject, int iKeepLast)
{
    int iRemoved = 0;
    return clear_status(tObject, iKeepLast, &iRemoved);
}

int NUV_STATUS_delete_status_objects(tag_t tObject, int iDelete)
{
    status_wso_attr_ids();
    if (iDelete == 0) {
        NUV_FREE(sptStoredStatuses);
        siStoredCount = siStoredRemoved = 0;
        CALL(ENT_refresh(tObject, false));
        int iCount = 0;
        CALL(RUX_length_of_attr(tObject, gtWsoStatusList, &iCount));
        if (iCount > 0) {
            logical *plNulls = NULL, *plEmpties = NULL;
            if (CALL(RUX_ask_attr_tags(tObject, gtWsoStatusList, 0, iCount, &sptStoredStatuses, &plNulls,
                                       &plEmpties)) == 0)
                siStoredCount = iCount;
            NUV_FREE(plNulls);
            NUV_FREE(plEmpties);
        }
        siStored = 1;
        return retcode;
    }
    if (!siStored) {
        NUV_TRACE("NO STATUS LIST STORED!\n");
        return retcode;
    }
    int iRemoved = siStoredRemoved < siStoredCount ? siStoredRemoved : siStoredCount;
    if (iRemoved == 0)
        NUV_TRACE("No statuses to delete!\n");
    else
        NUV_STATUS_delete_status_list(iRemoved, sptStoredStatuses);
    NUV_FREE(sptStoredStatuses);
    siStoredCount = siStoredRemoved = 0;
    siStored = 0;
    return retcode;
}

/* The top object of a group: its statuses are stored, cleared, and later deleted. */
static int clear_top_object(tag_t tObject, int iKeepLast)
{
    NUV_STATUS_delete_status_objects(tObject, 0);
    int iRemoved = 0;
    const int iResult = clear_status(tObject, iKeepLast, &iRemoved);
    siStoredRemoved = iResult == 0 ? iRemoved : 0;
    return iResult;
}

int NUV_STATUS_clear_status_from_item(tag_t tItem, int iKeepLast)
{
    NUV_TRACE_SCOPE("NUV_STATUS_clear_status_from_item");
    if (tItem == NULLTAG) return retcode;
    int iFirst = clear_top_object(tItem, iKeepLast);
    int iCount = 0;
    PART_attachment_t *psAttachments = NULL;
    if (CALL(PART_list_rev_attachs_of_type(tItem, PART_item_master_atth, &iCount, &psAttachments)) != 0) iCount = 0;
    for (int i = 0; i < iCount; i++)
        status_keep_first(&iFirst, NUV_STATUS_clear_status(psAttachments[i].object, iKeepLast));
    NUV_FREE(psAttachments);
    FAULT_clear_errors();
    NUV_STATUS_delete_status_objects(tItem, 1);
    retcode = iFirst;
    return iFirst;
}

/* The Form named references of a dataset. */
static int clear_dataset_forms(tag_t tDataset, int iKeepLast)
{
    int iFirst = 0, iRefs = 0;
    CALL(PKG_ask_dataset_ref_count(tDataset, &iRefs));
    for (int j = 0; j < iRefs; j++) {
        char szRefName[NUV_ORG_NAME_BUF_SIZE] = "";
        int iRefType = 0;
        tag_t tRef = NULLTAG;
        if (CALL(PKG_find_dataset_named_ref(tDataset, j, szRefName, &iRefType, &tRef)) != 0 || tRef == NULLTAG)
            continue;
        if (NUV_UPL_is_descended_from(tRef, "Form"))
            status_keep_first(&iFirst, NUV_STATUS_clear_status(tRef, iKeepLast));
    }
    return iFirst;
}

int NUV_STATUS_clear_status_from_rev(tag_t tRev, int iKeepLast)
{
    NUV_TRACE_SCOPE("NUV_STATUS_clear_status_from_rev");
    if (tRev == NULLTAG) return retcode;
    int iFirst = clear_top_object(tRev, iKeepLast);
    tag_t tRelType = NULLTAG;
    while (NUV_STATUS_get_next_relation(&tRelType)) {
        if (tRelType == NULLTAG) continue;
        int iCount = 0;
        tag_t *ptObjects = NULL;
        if (NUV_REL_get_relations(tRev, NULL, tRelType, &iCount, &ptObjects) != 0) iCount = 0;
        for (int i = 0; i < iCount; i++) {
            status_keep_first(&iFirst, NUV_STATUS_clear_status(ptObjects[i], iKeepLast));
            if (giUnReleaseNamedRefs && NUV_UPL_is_descended_from(ptObjects[i], "Dataset"))
                status_keep_first(&iFirst, clear_dataset_forms(ptObjects[i], iKeepLast));
        }
        NUV_FREE(ptObjects);
    }
    int iBVRs = 0;
    tag_t *ptBVRs = NULL;
    if (CALL(PART_rev_list_bom_view_revs(tRev, &iBVRs, &ptBVRs)) != 0) iBVRs = 0;
    for (int i = 0; i < iBVRs; i++) status_keep_first(&iFirst, NUV_STATUS_clear_status(ptBVRs[i], iKeepLast));
    NUV_FREE(ptBVRs);
    NUV_STATUS_delete_status_objects(tRev, 1);
    retcode = iFirst;
    return iFirst;
}

/* ================================================================================================
 * The status front end of a data line
 * ============================================================================================= */

static NUV_STATUS_update_data_t sudData;
static int siFirstStatusCall = 1;
static int siUpdateStat = 1;
static tag_t stLastObject = NULLTAG;
static tag_t stLastItem = NULLTAG;
static NUV_date_rec_t sdLastRelDate = {0, 0, 0, 0, 0, 0};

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
    empty_tags(&sudData.ptStatusList, &sudData.iStatusCount);
    empty_tags(&sudData.ptParentStatusList, &sudData.iParentStatusCount);
    NUV_FREE(sudData.pszActionMessage);
    NUV_STATUS_init_update_data(&sudData);
    siFirstStatusCall = 1;
    siUpdateStat = 1;
    stLastObject = stLastItem = NULLTAG;
    sdLastRelDate = null_date;
    free_walk_lists();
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
    if (iCode == 1 || iCode == 4 || iCode == 3 || iCode == 6 || giCreateStatus) {
        siUpdateStat = psDetails->NameSet + psDetails->ReleaseDateSet + psDetails->UnitStartSet +
                       psDetails->UnitEndSet + psDetails->EffStartDateSet + psDetails->EffEndDateSet +
                       psDetails->EndItemSet + (status_text_set(pszStatus) ? 1 : 0);
        if (siUpdateStat == 0) NUV_TRACE("Status setting has been turned OFF as nothing to do!\n");
    } else if (iCode == 0 && !giCreateStatus) {
        siUpdateStat = -1;
        NUV_TRACE("Both UPDATE and CREATE STATUS are OFF!!\n");
    }
}

int set_object_status(tag_t tObject, const char *pszStatus, NUV_date_rec_t dReleaseDate)
{
    NUV_TRACE_SCOPE("set_object_status");
    if (pszStatus == NULL) pszStatus = "";
    NUV_STATUS_details_t sDetails;
    get_status_details(NULLTAG, &sDetails);
    if (sDetails.lLineValueRefused) {
        /* a value of the line cannot be used: this object's status is left as it is */
        NUV_FREE(sDetails.ptEffTags);
        NUV_STATUS_clear_details(&sDetails);
        return -1;
    }
    sDetails.Name = NUV_STR_dup(pszStatus);
    sDetails.ReleaseDate = dReleaseDate;
    if (tObject == stLastObject && sDetails.euoEffUpdateOption != NUV_EFF_UPDATE_ADD)
        sDetails.euoEffUpdateOption = NUV_EFF_UPDATE_ADD;
    stLastObject = tObject;
    if (siFirstStatusCall) {
        siFirstStatusCall = 0;
        first_status_call(&sDetails, pszStatus);
    }
    sudData.pszNewStatusName = pszStatus;
    if (status_text_set(pszStatus)) {
        if (siUpdateStat <= 0) siUpdateStat++;
        sDetails.NameSet = 1;
    } else {
        sDetails.NameSet = 0;
    }
    sudData.psdDetails = &sDetails;
    forget_last_updated_status();
    int iResult = 0;
    if (siUpdateStat > 0) {
        if (giReportFile) {
            NUV_TRACE("Report mode: no status is changed\n");
            iResult = -1;
        } else if (NUV_STATUS_update_option_code(gpszUpdateStatus) == -1) {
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
    empty_tags(&sudData.ptStatusList, &sudData.iStatusCount);
    empty_tags(&sudData.ptParentStatusList, &sudData.iParentStatusCount);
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
    if (status_name_too_long(pszSource, pszWhat)) return -1;
    snprintf(pszStatus, NUV_STATUS_NAME_MAX + 1, "%s", pszSource);
    return 0;
}

/* The release date of an entry: the ReleaseDate column, else now. 1 when now was taken, 0 for
 * the column, -1 when the column's value cannot be used (its row error is stored). */
static int entry_release_date(int iBasedOn, NUV_date_rec_t *pdDate)
{
    *pdDate = null_date;
    const char *pszValue = field_value(fld_pos.ReleaseDate);
    if (!iBasedOn && fld_pos.ReleaseDate > 0 && status_text_set(pszValue)) {
        if (strlen(pszValue) > NUV_STATUS_DATE_TEXT_MAX) {
            NUV_STR_format(gszMsg, "ReleaseDate '%s' is longer than %d characters!", pszValue,
                           NUV_STATUS_DATE_TEXT_MAX);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
        return read_date_field(fld_pos.ReleaseDate, pdDate) == 0 ? 0 : -1;
    }
    NUV_date_today(pdDate);
    return 1;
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
        if (giReportFile) return -1;
        int iResult = NUV_STATUS_clear_status_from_item(tItem, giUnreleaseKeepLast);
        if (iResult != 0) return stored_failure(iResult, "Un-Releasing item failed!");
        set_release_message("UNRELEASE");
        if (!giUnreleaseRevs) return 0;
        if (rev_pos.ID > 0 && status_text_set(field_value(rev_pos.ID))) return 0;
        if (giUpdateLatestRev) {
            tag_t tRev = NULLTAG;
            if ((iResult = CALL(PART_ask_latest_rev(tItem, &tRev))) != 0)
                return stored_failure(iResult, "PART_ask_latest_rev failed!");
            if ((iResult = NUV_STATUS_clear_status_from_rev(tRev, giUnreleaseKeepLast)) != 0)
                return stored_failure(iResult, "Un-Releasing latest rev failed!");
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ", ", NUV_UPL_STORE_ADD);
            NUV_STR_format(gszMsg, "LATEST Rev [%s]", szStatus);
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_ADD);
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
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ", ", NUV_UPL_STORE_ADD);
        NUV_STR_format(gszMsg, "ALL Revs [%s]", szStatus);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_ADD);
        return 0;
    }
    if (!giReleaseItem && !giReleaseBasedOnItem) {
        NUV_TRACE("Supplied Status = [%s], but RELEASE ITEM is not set.\n", szStatus);
        return -1;
    }
    NUV_date_rec_t dRelDate;
    if (entry_release_date(iBasedOnFlag, &dRelDate) < 0) return -1;
    const int iResult = set_object_status(tItem, szStatus, dRelDate);
    if (iResult > 0) return stored_failure(iResult, "Releasing item errored!");
    return iResult;
}

int set_rev_status(tag_t tRev, int iBasedOnFlag)
{
    NUV_TRACE_SCOPE("set_rev_status");
    char szStatus[NUV_STATUS_NAME_MAX + 1];
    if (entry_status(iBasedOnFlag, iBasedOnFlag ? 0 : status_column(), szStatus) != 0) return -1;
    if (strcmp(szStatus, "UNRELEASE") == 0) {
        if (!giUnreleaseRevs) {
            NUV_TRACE("UNRELEASE REVS is not set!\n");
            return -1;
        }
        if (giReportFile) return -1;
        const int iResult = NUV_STATUS_clear_status_from_rev(tRev, giUnreleaseKeepLast);
        if (iResult != 0) return stored_failure(iResult, "Un-Releasing revision failed!");
        set_release_message("UNRELEASE");
        return 0;
    }
    NUV_date_rec_t dRelDate;
    const int iToday = entry_release_date(iBasedOnFlag, &dRelDate);
    if (iToday < 0) return -1;
    if (iToday == 1) {
        /* revisions of one item released one after another get increasing dates */
        tag_t tItem = NULLTAG;
        CALL(PART_ask_item_of_rev(tRev, &tItem));
        if (tItem == stLastItem && tItem != NULLTAG) {
            int iAnswer = 0;
            CALL(RUX_compare_dates(dRelDate, sdLastRelDate, &iAnswer));
            if (iAnswer < 1) {
                dRelDate = sdLastRelDate;
                NUV_date_shift_seconds(&dRelDate, 60);
            }
        } else {
            stLastItem = tItem;
        }
        sdLastRelDate = dRelDate;
    }
    const int iResult = set_object_status(tRev, szStatus, dRelDate);
    if (iResult > 0) return stored_failure(iResult, "Releasing revision errored!");
    return iResult;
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
        if (giReportFile) return -1;
        const int iResult = NUV_STATUS_clear_status_from_item(tObject, giUnreleaseKeepLast);
        if (iResult != 0) return stored_failure(iResult, "Un-Releasing object failed!");
        set_release_message("UNRELEASE");
        return 0;
    }
    NUV_date_rec_t dRelDate;
    if (entry_release_date(0, &dRelDate) < 0) return -1;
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

static int update_option_traced(const char *pszKind, const char *pszOption, int iValue)
{
    NUV_TRACE("Checking (%s) Update options...\n", pszKind);
    NUV_TRACE("%s = %s\n", pszOption, iValue ? "ON" : "OFF");
    return iValue ? 1 : 0;
}

int NUV_UPL_CICO_ask_object_update_status(tag_t tObject, const char *pszClass)
{
    NUV_TRACE_SCOPE("NUV_UPL_CICO_ask_object_update_status");
    int iAllow = 0;
    if (pszClass == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_CICO_ask_object_update_status (Unable to read object Class)");
        return 0;
    }
    if (NUV_UPL_is_descended_from(tObject, "Dataset"))
        iAllow = update_option_traced("Dataset", "UPDATE DATASET", giUpdateDataset);
    else if (NUV_UPL_is_descended_from(tObject, "Form"))
        iAllow = update_option_traced("Form", "UPDATE FORMS", giUpdateForms);
    else if (strcmp(pszClass, "Folder") == 0) {
        NUV_TRACE("Default Folder Option = ON\n");
        iAllow = 1;
    } else if (NUV_UPL_is_descended_from(tObject, "Item"))
        iAllow = update_option_traced("Item", "UPDATE ITEMS", giUpdateItems);
    else if (NUV_UPL_is_descended_from(tObject, "ItemRevision"))
        iAllow = update_option_traced("ItemRevision", "UPDATE REVS", giUpdateRevs);
    else if (strstr(pszClass, "PSBOMView") != NULL)
        iAllow = update_option_traced("BOMView", "UPDATE BOMS", giUpdateBoms == 1);
    else
        NUV_TRACE("Unsupported Class = [%s], ignoring!\n", pszClass);
    NUV_TRACE("Allow Update = [%d]\n", iAllow);
    return iAllow;
}

int NUV_UPL_CICO_get_details(tag_t tObject)
{
    logical lOut = false;
    CALL(CHK_is_checked_out(tObject, &lOut));
    NUV_TRACE(lOut ? "OBJECT IS ALREADY CHECKED OUT!\n" : "OBJECT IS NOT CHECKED OUT!\n");
    if (!lOut || !debug_trace_on) return lOut ? 1 : 0;
    tag_t tReservation = NULLTAG;
    if (CALL(CHK_ask_reservation_object(tObject, &tReservation)) != 0 || tReservation == NULLTAG) return 1;
    tag_t tUser = NULLTAG, tGroup = NULLTAG;
    char szUser[NUV_ORG_NAME_BUF_SIZE] = "", szGroup[NUV_NAME_BUF_SIZE] = "";
    char *pszChangeId = NULL, *pszReason = NULL;
    NUV_date_rec_t dDate = null_date;
    if (CALL(CHK_ask_user(tReservation, &tUser)) == 0) NUV_ORG_ask_user_identifier(tUser, szUser);
    if (CALL(CHK_ask_group(tReservation, &tGroup)) == 0) NUV_ORG_ask_group_name(tGroup, szGroup);
    CALL(CHK_ask_change_id(tReservation, &pszChangeId));
    CALL(CHK_ask_reason(tReservation, &pszReason));
    CALL(CHK_ask_reservation_date(tReservation, &dDate));
    NUV_TRACE("Current Reservation Details\n");
    NUV_TRACE("===========================\n");
    NUV_TRACE("User    [%u]:[%s]\n", (unsigned)tUser, szUser);
    NUV_TRACE("Group   [%u]:[%s]\n", (unsigned)tGroup, szGroup);
    NUV_TRACE("ID      [%s]\n", pszChangeId != NULL ? pszChangeId : "");
    NUV_TRACE("Reason  [%s]\n", pszReason != NULL ? pszReason : "");
    NUV_TRACE("Date    [%d/%d/%d]\n", dDate.day, dDate.month, dDate.year);
    NUV_TRACE("===========================\n");
    NUV_FREE(pszChangeId);
    NUV_FREE(pszReason);
    return 1;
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

/* ================================================================================================
 * Older release functions: a job's status, an audit file, a recursive attach
 * ============================================================================================= */

static tag_t stLastAttachStatus = NULLTAG;
static NUV_date_rec_t sdLastAttachDate = {0, 0, 0, 0, 0, 0};

/* The attach step of one object: an object that has statuses already is left as it is. */
static void attach_one(tag_t tObject, tag_t tStatusTag)
{
    int iCount = 0;
    tag_t *ptStatuses = NULL;
    const int iRead = NUV_STATUS_get_object_status(tObject, &iCount, &ptStatuses);
    NUV_FREE(ptStatuses);
    /* a failed read attaches nothing: the object's list is unknown */
    if (iRead != 0 || iCount > 0) return;
    tag_t tSite = NULLTAG;
    if (NUV_UPL_refresh_this(tObject, true, &tSite) != 0) return;
    CALL(RUX_set_attr_tags(1, &tObject, gtWsoStatusList, 0, 1, &tStatusTag));
    CALL(RUX_set_attr_date(1, &tObject, gtWsoReleaseDate, sdLastAttachDate));
    NUV_STATUS_clear_access(1, &tObject);
    CALL(RUX_save_instances(1, &tObject, false));
    CALL(ENT_refresh(tObject, false));
}

static void attach_walk(tag_t tObject, tag_t tStatusTag);

static void attach_dataset_forms(tag_t tDataset, tag_t tStatusTag)
{
    int iRefs = 0;
    CALL(PKG_ask_dataset_ref_count(tDataset, &iRefs));
    for (int j = 0; j < iRefs; j++) {
        char szRefName[NUV_ORG_NAME_BUF_SIZE] = "";
        int iRefType = 0;
        tag_t tRef = NULLTAG;
        if (CALL(PKG_find_dataset_named_ref(tDataset, j, szRefName, &iRefType, &tRef)) == 0 &&
            NUV_UPL_is_descended_from(tRef, "Form"))
            attach_walk(tRef, tStatusTag);
    }
}

static void attach_walk(tag_t tObject, tag_t tStatusTag)
{
    if (!walk_enter(tObject)) return;
    if (NUV_UPL_is_descended_from(tObject, "ItemRevision")) {
        attach_one(tObject, tStatusTag);
        tag_t tRelType = NULLTAG;
        while (NUV_STATUS_get_next_relation(&tRelType)) {
            int iCount = 0;
            tag_t *ptObjects = NULL;
            if (tRelType != NULLTAG && NUV_REL_get_relations(tObject, NULL, tRelType, &iCount, &ptObjects) != 0)
                iCount = 0;
            for (int i = 0; i < iCount; i++) {
                attach_walk(ptObjects[i], tStatusTag);
                if (giReleaseNamedRefs && NUV_UPL_is_descended_from(ptObjects[i], "Dataset"))
                    attach_dataset_forms(ptObjects[i], tStatusTag);
            }
            NUV_FREE(ptObjects);
        }
        int iBVRs = 0;
        tag_t *ptBVRs = NULL;
        CALL(PART_rev_list_bom_view_revs(tObject, &iBVRs, &ptBVRs));
        for (int i = 0; i < iBVRs; i++) attach_walk(ptBVRs[i], tStatusTag);
        NUV_FREE(ptBVRs);
    } else if (NUV_UPL_is_descended_from(tObject, "Item")) {
        attach_one(tObject, tStatusTag);
        int iCount = 0;
        PART_attachment_t *psAttachments = NULL;
        CALL(PART_list_rev_attachs_of_type(tObject, PART_item_master_atth, &iCount, &psAttachments));
        for (int i = 0; i < iCount; i++) attach_walk(psAttachments[i].object, tStatusTag);
        NUV_FREE(psAttachments);
    } else {
        attach_one(tObject, tStatusTag);
    }
    siWalkDepth--;
}

int NUV_STATUS_attach_status(tag_t tObject, tag_t tStatusTag)
{
    NUV_TRACE_SCOPE("NUV_STATUS_attach_status");
    status_wso_attr_ids();
    if (tObject == NULLTAG || tStatusTag == NULLTAG) return retcode;
    if (tStatusTag != stLastAttachStatus) {
        char *pszDate = NULL;
        NUV_STATUS_ask_status_release_date(tStatusTag, &sdLastAttachDate, &pszDate);
        NUV_FREE(pszDate);
        stLastAttachStatus = tStatusTag;
    }
    attach_walk(tObject, tStatusTag);
    return retcode;
}
