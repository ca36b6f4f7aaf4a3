/*
 * nuv_upl_status_objects.cpp
 *
 * The release-status objects and what is written on them: a status read back into its details,
 * a status created and its details, name and release date written; the effectivity of a status
 * (effectivity objects in V7 mode, else the four legacy fields) processed by the update option;
 * the release date and status list of an object, read, searched by name and renamed; a job's
 * status and an audit file.
 */
#include "nuv_upl_status_objects.h"
#include "nuv_upl_status_functions.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_lib.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "upload_objects.h"

// Reads and writes release statuses and the status data of the objects that carry them, through an
// attribute-level toolkit. NUV_STATUS_create_status makes an instance and passes it to
// NUV_STATUS_set_status_details, which writes the attributes, saves, and then hands the same
// details record to NUV_STATUS_EFF_process_effectivities for the effectivity. That step writes
// either the legacy fields or effectivity objects, depending on the site mode and an environment
// variable. Attribute ids and class descriptions are kept in file variables filled on first use,
// so a function must run the matching lookup before it touches an attribute. Most writers lock the
// object, write, save and unlock, and report the first code that was not 0.
#define CALL(call) NUV_HDK_CALL(call)

// A date counts as given when its day is not 0. Real days start at 1, so a zeroed record reads as
// no date and no separate flag is needed.
static int date_given(const NUV_date_rec_t *pd)
{
    return pd->day != 0;
}

/* Attribute id of a class, looked up while it is 0. */
static void attr_id(tag_t *ptId, const char *pszAttr, const char *pszClass)
{
    if (*ptId == NULLTAG) CALL(RUX_attr_id_of_attr(pszAttr, pszClass, ptId));
}

/* Attribute ids of ReleaseStatus, looked up together once. */
static tag_t stRsName, stRsStartSN, stRsEndSN, stRsAuth, stRsStartDate, stRsEndDate, stRsReleaseDate;

// The name id stands for all seven: while it is 0 the whole group is looked up. It is fetched
// first, so if that lookup fails the next call tries again, and attr_id skips the ids already
// found.
static void status_attr_ids(void)
{
    if (stRsName != NULLTAG) return;
    attr_id(&stRsName, NUV_STATUS_RS_ATTR_NAME, NUV_STATUS_CLASS_REL_STATUS);
    attr_id(&stRsStartSN, NUV_STATUS_RS_ATTR_SN_START, NUV_STATUS_CLASS_REL_STATUS);
    attr_id(&stRsEndSN, NUV_STATUS_RS_ATTR_SN_END, NUV_STATUS_CLASS_REL_STATUS);
    attr_id(&stRsAuth, NUV_STATUS_RS_ATTR_AUTHORIZE, NUV_STATUS_CLASS_REL_STATUS);
    attr_id(&stRsStartDate, NUV_STATUS_RS_ATTR_START_DATE, NUV_STATUS_CLASS_REL_STATUS);
    attr_id(&stRsEndDate, NUV_STATUS_RS_ATTR_END_DATE, NUV_STATUS_CLASS_REL_STATUS);
    attr_id(&stRsReleaseDate, NUV_STATUS_RS_ATTR_RELEASEDATE, NUV_STATUS_CLASS_REL_STATUS);
}

// Replaces the text of a date. The old text is freed first, so *ppsz must be NULL or a heap string
// owned by the record, never a literal or an uninitialised pointer. When the conversion fails,
// *ppsz stays as NUV_FREE left it and the old text is gone.
static void date_text(const NUV_date_rec_t *pd, char **ppsz)
{
    char *pszText = NULL;
    NUV_FREE(*ppsz);
    if (CALL(HDK_date_to_string(*pd, &pszText)) == 0) *ppsz = pszText;
}

// Reads the attributes of a status into the details record, then, in V7 mode, lists its
// effectivity objects and lets the last one overwrite the end item and, if it is a date range, the
// start and end dates. The name and date texts already in the record are freed and replaced, so
// the record must have been initialised before the first call. A null tag leaves the record
// unchanged.
int NUV_STATUS_ask_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_STATUS_ask_status_details");
    status_attr_ids();
    if (tStatusTag == NULLTAG) return retcode;
    logical lNull = false, lEmpty = false;
    NUV_FREE(psDetails->Name);
    CALL(RUX_ask_attr_string(tStatusTag, stRsName, &psDetails->Name, &lNull, &lEmpty));
    CALL(RUX_ask_attr_int(tStatusTag, stRsStartSN, &psDetails->UnitStart, &lNull, &lEmpty));
    CALL(RUX_ask_attr_int(tStatusTag, stRsEndSN, &psDetails->UnitEnd, &lNull, &lEmpty));
    CALL(RUX_ask_attr_tag(tStatusTag, stRsAuth, &psDetails->AuditFileTag, &lNull, &lEmpty));
    CALL(RUX_ask_attr_date(tStatusTag, stRsReleaseDate, &psDetails->ReleaseDate, &lNull, &lEmpty));
    CALL(RUX_ask_attr_date(tStatusTag, stRsStartDate, &psDetails->EffStartDate, &lNull, &lEmpty));
    CALL(RUX_ask_attr_date(tStatusTag, stRsEndDate, &psDetails->EffEndDate, &lNull, &lEmpty));
    // The texts are derived from the dates just read. NUV_STATUS_EFF_get_effectivity_details
    // builds them again when it replaces the dates, so that text and date stay in step.
    date_text(&psDetails->EffStartDate, &psDetails->EffStartDateStr);
    date_text(&psDetails->EffEndDate, &psDetails->EffEndDateStr);
    date_text(&psDetails->ReleaseDate, &psDetails->ReleaseDateStr);
    if (NUV_STATUS_v7_effectivity_is_set()) retcode = NUV_STATUS_EFF_get_effectivities(tStatusTag, psDetails);
    // The highest index is the last effectivity in the list: with three of them, index 2 is read.
    // With an empty list the values from the legacy fields stay in the record.
    if (psDetails->iEffCount != 0)
        retcode = NUV_STATUS_EFF_get_effectivity_details(tStatusTag, psDetails, psDetails->iEffCount - 1);
    return retcode;
}

/* ================================================================================================
 * Status effectivity: the mode, the processing by the update option, effectivity objects, and
 * the legacy fields
 * ============================================================================================= */

static logical slUsingV7Eff = false;
// Whether the mode was asked is kept apart from the answer, because false is a valid answer and
// could not also mean "not asked yet".
static int siV7Asked = 0;

// Asks the site for its effectivity mode on the first call and returns the stored answer
// afterwards. A change of the mode during the run is therefore not noticed.
logical NUV_STATUS_v7_effectivity_is_set(void)
{
    if (!siV7Asked) {
        slUsingV7Eff = false;
        CALL(DSK_ask_effectivity_mode(&slUsingV7Eff));
        siV7Asked = 1;
    }
    return slUsingV7Eff;
}

/* The V7 way: V7 mode on and NUV_UPLOAD_SAVE_PRE_V7_EFF unset (looked up at every call). */
static int v7_way(void)
{
    return NUV_STATUS_v7_effectivity_is_set() && getenv("NUV_UPLOAD_SAVE_PRE_V7_EFF") == NULL;
}

/* The line gives an effectivity value of its own. */
static int line_has_effectivity(const NUV_STATUS_details_t *psDetails)
{
    // Any one of these flags, or an effectivity id, is enough. The callers use this to tell a line
    // that changes effectivity from one that only renames a status or moves its release date.
    return psDetails->EffStartDateSet || psDetails->EffEndDateSet || psDetails->UnitStartSet || psDetails->UnitEndSet ||
           psDetails->EndItemSet || status_text_set(psDetails->pszEffID);
}

static tag_t stPreV7StartSN, stPreV7EndSN, stPreV7StartDate, stPreV7EndDate;

// Writes the four legacy effectivity fields of a status as one set and saves it. With psDetails
// NULL it clears them instead: both units become -1 and both dates null_date. It takes no lock
// itself, so the status must already be open for change when it is called.
int NUV_STATUS_EFF_set_pre_v7_data(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_set_pre_v7_data");
    if (stPreV7StartSN == NULLTAG) {
        attr_id(&stPreV7StartSN, NUV_STATUS_RS_ATTR_SN_START, NUV_STATUS_CLASS_REL_STATUS);
        attr_id(&stPreV7EndSN, NUV_STATUS_RS_ATTR_SN_END, NUV_STATUS_CLASS_REL_STATUS);
        attr_id(&stPreV7StartDate, NUV_STATUS_RS_ATTR_START_DATE, NUV_STATUS_CLASS_REL_STATUS);
        attr_id(&stPreV7EndDate, NUV_STATUS_RS_ATTR_END_DATE, NUV_STATUS_CLASS_REL_STATUS);
    }
    const int iStart = psDetails ? psDetails->UnitStart : -1;
    const int iEnd = psDetails ? psDetails->UnitEnd : -1;
    const NUV_date_rec_t dStart = psDetails ? psDetails->EffStartDate : null_date;
    const NUV_date_rec_t dEnd = psDetails ? psDetails->EffEndDate : null_date;
    CALL(RUX_set_attr_int(1, &tStatusTag, stPreV7StartSN, iStart));
    CALL(RUX_set_attr_int(1, &tStatusTag, stPreV7EndSN, iEnd));
    CALL(RUX_set_attr_date(1, &tStatusTag, stPreV7StartDate, dStart));
    int iResult = CALL(RUX_set_attr_date(1, &tStatusTag, stPreV7EndDate, dEnd));
    if (iResult == 0) iResult = CALL(ENT_save(tStatusTag));
    return iResult;
}

// Clears through the NULL form of the setter and returns 0 whatever happened there, so the outcome
// of the clearing does not change the result of the effectivity write that came before it.
int NUV_STATUS_EFF_clear_pre_v7_data(tag_t tStatusTag)
{
    NUV_STATUS_EFF_set_pre_v7_data(tStatusTag, NULL);
    return 0;
}

// Reloads the list of effectivity tags of one status. The record owns the array, so the previous
// one is freed first. The range type, range count and current effectivity are reset as well,
// because they described an effectivity from the old list.
int NUV_STATUS_EFF_get_effectivities(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_FREE(psDetails->ptEffTags);
    psDetails->iEffCount = 0;
    const int iResult = CALL(DSK_status_ask_effectivities(tStatusTag, &psDetails->iEffCount, &psDetails->ptEffTags));
    psDetails->NoOfRanges = 0;
    psDetails->TypeOfRange = NUV_EFF_RANGE_NONE;
    psDetails->EffectTag = NULLTAG;
    return iResult;
}

// Reads one effectivity from the list loaded by NUV_STATUS_EFF_get_effectivities, which must have
// run for the same status. An index outside the list changes nothing, which also covers an empty
// list. The end item and range type are read for every kind of range, but the dates, the count and
// EffectTag only for a date range.
int NUV_STATUS_EFF_get_effectivity_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, int iEffIndex)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_get_effectivity_details");
    if (iEffIndex < 0 || iEffIndex >= psDetails->iEffCount) return retcode;
    const tag_t tEff = psDetails->ptEffTags[iEffIndex];
    CALL(DSK_eff_ask_end_item(tStatusTag, tEff, &psDetails->EffEndItemTag));
    CALL(DSK_eff_ask_range_type(tStatusTag, tEff, &psDetails->TypeOfRange));
    if (psDetails->TypeOfRange != NUV_EFF_RANGE_DATE) return retcode;
    char *pszRange = NULL;
    if (CALL(DSK_eff_ask_date_range(tStatusTag, tEff, &pszRange)) == 0) NUV_TRACE("Date range = [%s]\n", pszRange);
    NUV_FREE(pszRange);
    int iCount = 0, iOpen = 0;
    date_t *pdDates = NULL;
    CALL(DSK_eff_ask_dates(tStatusTag, tEff, &iCount, &pdDates, &iOpen));
    psDetails->NoOfRanges = iCount;
    psDetails->EffectTag = tEff;
    // The first two values become start and end. One date gives a start and a null end; with four
    // dates the last two are not copied, although NoOfRanges still holds 4. The count is the
    // number of dates returned, not of start and end pairs.
    psDetails->EffStartDate = iCount >= 1 ? pdDates[0] : null_date;
    psDetails->EffEndDate = iCount >= 2 ? pdDates[1] : null_date;
    date_text(&psDetails->EffStartDate, &psDetails->EffStartDateStr);
    date_text(&psDetails->EffEndDate, &psDetails->EffEndDateStr);
    date_text(&psDetails->ReleaseDate, &psDetails->ReleaseDateStr);
    NUV_FREE(pdDates);
    return retcode;
}

// Turns the single date and unit fields into the value array, count and open-ended state that the
// range calls take. Dates win over units when both are given. A start of 10 with an end of 20
// gives two values and a closed range, while a start of 10 alone gives one value and an open-ended
// range. With neither, only the type is set, to none, so callers must check the type before using
// the count or state.
void NUV_STATUS_EFF_get_field_ranges(NUV_STATUS_details_t *psDetails)
{
    psDetails->TypeOfRange = NUV_EFF_RANGE_NONE;
    if (date_given(&psDetails->EffStartDate)) {
        psDetails->TypeOfRange = NUV_EFF_RANGE_DATE;
        psDetails->adDates[0] = psDetails->EffStartDate;
        if (date_given(&psDetails->EffEndDate)) {
            psDetails->adDates[1] = psDetails->EffEndDate;
            psDetails->iNoOfValues = 2;
            psDetails->woesOEStatus = EFFECTIVITY_closed;
        } else {
            psDetails->iNoOfValues = 1;
            psDetails->woesOEStatus = EFFECTIVITY_open_ended;
        }
    } else if (psDetails->UnitStartSet) {
        psDetails->TypeOfRange = NUV_EFF_RANGE_UNIT;
        psDetails->aiUnits[0] = psDetails->UnitStart;
        if (psDetails->UnitEndSet) {
            psDetails->aiUnits[1] = psDetails->UnitEnd;
            psDetails->iNoOfValues = 2;
            psDetails->woesOEStatus = EFFECTIVITY_closed;
        } else {
            psDetails->iNoOfValues = 1;
            psDetails->woesOEStatus = EFFECTIVITY_open_ended;
        }
    }
}

/* Stores a message naming the effectivity id when there is one. */
static void store_eff_error(int iCode, const char *pszWithId, const char *pszWithout,
                            const NUV_STATUS_details_t *psDetails)
{
    if (status_text_set(psDetails->pszEffID))
        NUV_STR_format(gszMsg, pszWithId, psDetails->pszEffID);
    else
        NUV_STR_format(gszMsg, "%s", pszWithout);
    NUV_UPL_STORE_HDK_ERRORS(iCode, gszMsg);
}

/* A range text that the effectivity's write answers does not parse (920010) is the line's value
 * itself, and refuses the line; except where the ranges are appended to an open-ended effectivity,
 * which the site refuses with the same code whatever the text. */
static void refuse_unread_range_text(int iResult, tag_t tEffTag, logical iAppend)
{
    // Other failures may come from the site or from the effectivity rather than from the text, so
    // only the parse code can refuse the line.
    if (iResult != HDK_parse_error) return;
    // Starts as closed so that a replacing write, a new effectivity, or one whose state cannot be
    // read counts as not open-ended, and the parse error is then blamed on the text.
    int iOpenEnd = EFFECTIVITY_closed;
    if (iAppend && tEffTag != NULLTAG) CALL(ENT_ask_value_int(tEffTag, "open_end", &iOpenEnd));
    if (iOpenEnd != EFFECTIVITY_open_ended) NUV_UPL_line_refused();
}

// Writes the line's range to an existing effectivity of a status and saves the status. A range
// given as text goes to the toolkit unparsed; otherwise the single fields are converted by
// NUV_STATUS_EFF_get_field_ranges. iAppend decides between adding to the present ranges and
// replacing them. When the line gives neither dates nor units, no range is written and only the
// save takes place.
int NUV_STATUS_EFF_set_eff_range(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, tag_t tEffTag, logical iAppend)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_set_eff_range");
    int iResult = 0;
    if (psDetails->lGotRangeText) {
        // Both kinds of range text travel in EffStartDateStr. The start date flag tells which kind
        // it is: set means a date text, not set means a unit text.
        if (psDetails->EffStartDateSet) {
            iResult = CALL(DSK_eff_set_date_range(tStatusTag, tEffTag, psDetails->EffStartDateStr, iAppend));
            refuse_unread_range_text(iResult, tEffTag, iAppend);
            if (iResult != 0)
                store_eff_error(iResult, "Failed to set date text range for effectivity with ID '%s'!",
                                "Failed to set date text range for effectivity!", psDetails);
        } else {
            iResult = CALL(DSK_eff_set_unit_range(tStatusTag, tEffTag, psDetails->EffStartDateStr, iAppend));
            refuse_unread_range_text(iResult, tEffTag, iAppend);
            if (iResult != 0)
                store_eff_error(iResult, "Failed to set unit text range for effectivity with ID '%s'!",
                                "Failed to set unit text range for effectivity!", psDetails);
        }
    } else {
        NUV_STATUS_EFF_get_field_ranges(psDetails);
        if (psDetails->TypeOfRange == NUV_EFF_RANGE_DATE) {
            iResult = CALL(DSK_eff_set_dates(tStatusTag, tEffTag, psDetails->iNoOfValues, psDetails->adDates,
                                             psDetails->woesOEStatus, iAppend));
            if (iResult != 0)
                store_eff_error(iResult, "Failed to set date range for effectivity with ID '%s'!",
                                "Failed to set date range for effectivity!", psDetails);
        } else if (psDetails->TypeOfRange == NUV_EFF_RANGE_UNIT) {
            iResult = CALL(DSK_eff_set_units(tStatusTag, tEffTag, psDetails->iNoOfValues, psDetails->aiUnits,
                                             psDetails->woesOEStatus, iAppend));
            if (iResult != 0)
                store_eff_error(iResult, "Failed to set unit range for effectivity with ID '%s'!",
                                "Failed to set unit range for effectivity!", psDetails);
        }
    }
    // A failed range write returns before the save, so the status is not saved after a refused
    // range.
    if (iResult != 0) return iResult;
    return CALL(ENT_save(tStatusTag));
}

/* Descriptions of the class Effectivity and of the status's "effectivities" list. */
static NUV_RUX_object_data_t sodEff;
static NUV_RUX_attr_data_t sadEffId, sadEffEndItem, sadEffEndItemRev, sadEffProtection;
// Set only after all the lookups below succeed. If one fails, the next call repeats the whole
// description rather than working with a partly filled one.
static int siEffDescribed = 0;
static NUV_RUX_object_data_t sodEffStatus;
static NUV_RUX_attr_data_t sadStatusEffs;
static int siStatusEffsDescribed = 0;

// Creates and saves an effectivity that is not yet attached to any status. Failing to create or
// save it ends the function with *ptEffTag null. A failure to set the id, the end item, its
// revision or the protection flag is stored as an error, but the remaining values are still
// written and the save is still tried.
int NUV_STATUS_EFF_create_new_eff(tag_t *ptEffTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_create_new_eff");
    *ptEffTag = NULLTAG;
    int iResult = 0;
    if (!siEffDescribed) {
        if ((iResult = NUV_RUX_init_object_data(&sodEff, "Effectivity", NULLTAG)) != 0 ||
            (iResult = NUV_RUX_get_attr_data(&sodEff, &sadEffId, "effectivity_id")) != 0 ||
            (iResult = NUV_RUX_get_attr_data(&sodEff, &sadEffEndItem, "end_item")) != 0 ||
            (iResult = NUV_RUX_get_attr_data(&sodEff, &sadEffEndItemRev, "end_item_rev")) != 0 ||
            (iResult = NUV_RUX_get_attr_data(&sodEff, &sadEffProtection, "effectivity_protection")) != 0)
            return iResult;
        siEffDescribed = 1;
    }
    // The description is static and still holds the object of the previous call. Without this
    // reset the next effectivity would start from the tag of the one before.
    sodEff.tObject = NULLTAG;
    sodEff.lNewObject = false;
    if ((iResult = NUV_RUX_create_object(&sodEff)) != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "Failed to create empty effectivity!");
        return iResult;
    }
    if (status_text_set(psDetails->pszEffID)) {
        char *apszId[1] = {psDetails->pszEffID};
        if (NUV_RUX_set_attr_strings(&sodEff, &sadEffId, 1, apszId) != 0) {
            NUV_STR_format(gszMsg, "Failed to set effectivity ID '%s'!", psDetails->pszEffID);
            NUV_UPL_STORE_HDK_ERRORS(retcode, gszMsg);
        }
    }
    // The end item tag is written whether or not the line set one, so an effectivity without an
    // end item gets the value the record holds. The end item revision is written as null.
    tag_t tEndItem = psDetails->EffEndItemTag, tNone = NULLTAG;
    if (NUV_RUX_set_attr_tags(&sodEff, &sadEffEndItem, 1, &tEndItem) != 0)
        NUV_UPL_STORE_HDK_ERRORS(retcode, "Failed to set end item tag!");
    if (NUV_RUX_set_attr_tags(&sodEff, &sadEffEndItemRev, 1, &tNone) != 0)
        NUV_UPL_STORE_HDK_ERRORS(retcode, "Failed to set end item rev tag!");
    logical lProtection = false;
    if (NUV_RUX_set_attr_logicals(&sodEff, &sadEffProtection, 1, &lProtection) != 0)
        NUV_UPL_STORE_HDK_ERRORS(retcode, "Failed to set protection!");
    if ((iResult = NUV_RUX_save(&sodEff)) != 0) {
        NUV_STR_format(gszMsg, "Failed to save effectivity with ID '%s'!",
                       status_text_set(psDetails->pszEffID) ? psDetails->pszEffID : "");
        NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
        return iResult;
    }
    *ptEffTag = sodEff.tObject;
    return 0;
}

// Adds an effectivity to the status's own list and saves the status. It can be called with the
// status locked or not, and leaves the lock as it found it.
int NUV_STATUS_EFF_append_eff_to_status(tag_t tStatusTag, tag_t tEffTag)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_append_eff_to_status");
    int iResult = 0;
    // The attribute is described once, from the first status that comes by, and reused for later
    // ones by swapping the object tag below.
    if (!siStatusEffsDescribed) {
        if ((iResult = NUV_RUX_init_object_data(&sodEffStatus, NULL, tStatusTag)) != 0 ||
            (iResult = NUV_RUX_get_attr_data(&sodEffStatus, &sadStatusEffs, "effectivities")) != 0)
            return iResult;
        siStatusEffsDescribed = 1;
    }
    sodEffStatus.tObject = tStatusTag;
    sodEffStatus.lNewObject = false;
    int iLock = 0;
    CALL(RUX_ask_instance_lock(tStatusTag, &iLock));
    // When the caller already holds the lock, neither refresh is made. Unlocking here would take
    // the lock away from a caller that still has writes to make on the same status.
    const int iLockedBefore = (iLock == RUX_modify_lock);
    if (!iLockedBefore && (iResult = NUV_RUX_refresh(&sodEffStatus, true)) != 0) return iResult;
    tag_t tEff = tEffTag;
    iResult = NUV_RUX_append_attr_tags(&sodEffStatus, &sadStatusEffs, 1, &tEff);
    if (iResult == 0) iResult = NUV_RUX_save(&sodEffStatus);
    if (!iLockedBefore) {
        // The lock taken here is given back after a failure too. An earlier failure keeps its
        // code, and the unlock code is returned only when everything before it succeeded.
        const int iUnlock = NUV_RUX_refresh(&sodEffStatus, false);
        if (iResult == 0) iResult = iUnlock;
    }
    return iResult;
}

/* The end item step and save of a new effectivity, then the legacy fields cleared. */
static int finish_new_eff(tag_t tStatusTag, tag_t tEffTag, NUV_STATUS_details_t *psDetails)
{
    // A dated effectivity is created with a null end item, so this is where the line's end item
    // reaches it. A unit effectivity was given the end item at creation and has it set again here.
    if (psDetails->EndItemSet) CALL(DSK_eff_set_end_item(tStatusTag, tEffTag, psDetails->EffEndItemTag));
    const int iResult = CALL(ENT_save(tEffTag));
    // The status write may have just filled the legacy fields with the same values. They are
    // emptied so that the range is held by the effectivity object alone.
    NUV_STATUS_EFF_clear_pre_v7_data(tStatusTag);
    return iResult;
}

// Creates one effectivity from the line, using the first source present: an effectivity id, a
// range text, a start date, then a start unit. The later sources are ignored once one is found,
// except that the id branch gets its range from NUV_STATUS_EFF_set_eff_range, which looks at text,
// dates and units itself. With none of them it creates nothing and returns 0.
int NUV_STATUS_EFF_create_effectivity(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_create_effectivity");
    retcode = 0;
    tag_t tEffTag = NULLTAG;
    int iResult = 0;
    if (status_text_set(psDetails->pszEffID)) {
        if ((iResult = NUV_STATUS_EFF_create_new_eff(&tEffTag, psDetails)) != 0) {
            NUV_STR_format(gszMsg, "Failed to create effectivity ID '%s'!", psDetails->pszEffID);
            NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
            return iResult;
        }
        // The effectivity is put on the status before its range is set, because the range calls
        // take the status and the effectivity as a pair.
        if ((iResult = NUV_STATUS_EFF_append_eff_to_status(tStatusTag, tEffTag)) != 0) {
            NUV_STR_format(gszMsg, "Failed to append effectivity ID '%s' to status!", psDetails->pszEffID);
            NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
            return iResult;
        }
        if ((iResult = NUV_STATUS_EFF_set_eff_range(tStatusTag, psDetails, tEffTag, false)) != 0) {
            NUV_STR_format(gszMsg, "Failed to set ranges on effectivity ID '%s'!", psDetails->pszEffID);
            NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
        }
        return iResult;
    }
    if (psDetails->lGotRangeText) {
        const char *pszText = psDetails->EffStartDateStr != NULL ? psDetails->EffStartDateStr : "";
        if (psDetails->EffStartDateSet) {
            iResult = CALL(DSK_eff_create_with_date_text(tStatusTag, psDetails->EffEndItemTag, pszText, &tEffTag));
            // The message is prepared before the result is checked, because only this branch knows
            // whether the text was a date or a unit range. It is stored further down if the
            // creation failed.
            NUV_STR_format(gszMsg, "Error creating date effectivity with text '%s'!", pszText);
        } else {
            iResult = CALL(DSK_eff_create_with_unit_text(tStatusTag, psDetails->EffEndItemTag, pszText, &tEffTag));
            NUV_STR_format(gszMsg, "Error creating unit effectivity with text '%s'!", pszText);
        }
        // A new effectivity has no open end that could explain a parse error, so null and false
        // are passed and a parse error here refuses the line.
        refuse_unread_range_text(iResult, NULLTAG, false);
        if (iResult != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
            return iResult;
        }
        NUV_STATUS_EFF_clear_pre_v7_data(tStatusTag);
        return 0;
    }
    if (date_given(&psDetails->EffStartDate)) {
        // Without an end date the count is 1, so the second array element is not part of the range
        // and the effectivity is open-ended. With both dates the count is 2 and it is closed.
        NUV_date_rec_t adValues[2] = {psDetails->EffStartDate, psDetails->EffEndDate};
        const int iClosed = date_given(&psDetails->EffEndDate);
        iResult =
            CALL(DSK_effectivity_create_with_dates(tStatusTag, NULLTAG, iClosed ? 2 : 1, adValues,
                                                   iClosed ? EFFECTIVITY_closed : EFFECTIVITY_open_ended, &tEffTag));
        if (iResult != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iResult, "Error creating date effectivity!");
            return iResult;
        }
        return finish_new_eff(tStatusTag, tEffTag, psDetails);
    }
    // Units are turned into the toolkit's text form: start 10 and end 20 give "10-20", start 10
    // alone gives "10". The flags decide this rather than the values, so a unit of 0 counts as
    // given when its flag is set.
    if (psDetails->UnitStartSet) {
        char szTemp[64];
        if (psDetails->UnitEndSet)
            NUV_STR_format(szTemp, "%d-%d", psDetails->UnitStart, psDetails->UnitEnd);
        else
            NUV_STR_format(szTemp, "%d", psDetails->UnitStart);
        iResult = CALL(DSK_eff_create_with_unit_text(tStatusTag, psDetails->EffEndItemTag, szTemp, &tEffTag));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Error creating unit effectivity with text '%s'!", szTemp);
            NUV_UPL_STORE_HDK_ERRORS(iResult, gszMsg);
            return iResult;
        }
        return finish_new_eff(tStatusTag, tEffTag, psDetails);
    }
    return 0;
}

// Writes the line's range to one effectivity that is already on the status, then its end item. The
// index is not checked here, so the list must have been read for this same status and the index
// must lie within it. A failed range write returns before the end item is touched.
int NUV_STATUS_EFF_update_effectivity(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, int iEffIndex, logical lAppend)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_update_effectivity");
    const tag_t tEffTag = psDetails->ptEffTags[iEffIndex];
    const int iResult = NUV_STATUS_EFF_set_eff_range(tStatusTag, psDetails, tEffTag, lAppend);
    if (iResult != 0) return iResult;
    if (psDetails->EndItemSet) {
        // The present end item is read first so that an equal one is not written again.
        tag_t tEndItem = NULLTAG;
        CALL(DSK_eff_ask_end_item(tStatusTag, tEffTag, &tEndItem));
        if (tEndItem != psDetails->EffEndItemTag)
            CALL(DSK_eff_set_end_item(tStatusTag, tEffTag, psDetails->EffEndItemTag));
        else
            NUV_TRACE("Already effective against the same End Item!\n");
    }
    CALL(ENT_save(tEffTag));
    NUV_STATUS_EFF_clear_pre_v7_data(tStatusTag);
    return retcode;
}

// Updates the first effectivity that has the line's end item, and creates a new one when none
// matches. An effectivity whose end item cannot be read is passed over. Later effectivities with
// the same end item are left alone, because the search ends at the first match.
int NUV_STATUS_EFF_update_effectivity_end_item(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    for (int i = 0; i < psDetails->iEffCount; i++) {
        tag_t tEndItem = NULLTAG;
        if (CALL(DSK_eff_ask_end_item(tStatusTag, psDetails->ptEffTags[i], &tEndItem)) != 0) continue;
        if (tEndItem != psDetails->EffEndItemTag) continue;
        // The replace setting of the end item column decides how the ranges are written. With it
        // set, append is false and the old ranges are replaced; without it, or when the position
        // is not above 0 or the column has no properties, the new ranges are added.
        const int iField = fld_pos.EffEndItem;
        const int iReplace = iField > 0 && gfdFieldData[iField].pfpFieldProps != NULL &&
                             gfdFieldData[iField].pfpFieldProps->iReplaceField;
        return NUV_STATUS_EFF_update_effectivity(tStatusTag, psDetails, i, iReplace ? false : true);
    }
    return NUV_STATUS_EFF_create_effectivity(tStatusTag, psDetails);
}

// Chooses how the line's effectivity reaches the status. Outside the V7 way the four legacy fields
// are written and the update option plays no part. In the V7 way the option decides between
// replacing, adding, extending the last effectivity and matching by end item. A line value that
// cannot be used returns -1 before anything is written here.
int NUV_STATUS_EFF_process_effectivities(tag_t tStatusTag, NUV_STATUS_details_t *psDetails)
{
    NUV_TRACE_SCOPE("NUV_STATUS_EFF_process_effectivities");
    /* Effectivity is written only when the line gives it: a rename or a new release date keeps
     * the status's effectivity as it is. */
    if (!line_has_effectivity(psDetails)) return 0;
    if (NUV_STATUS_read_line_values(psDetails) != 0) return -1;
    if (!v7_way()) return NUV_STATUS_EFF_set_pre_v7_data(tStatusTag, psDetails);
    /* One record serves every status of a walk: the list is read for the status processed. */
    int iResult = NUV_STATUS_EFF_get_effectivities(tStatusTag, psDetails);
    if (iResult != 0) return iResult;
    switch (psDetails->euoEffUpdateOption) {
    // All effectivities are removed from the status before the new one is made, so a status with
    // three of them ends with one.
    case NUV_EFF_UPDATE_REPLACE:
        CALL(DSK_status_clear_effectivities(tStatusTag));
        iResult = NUV_STATUS_EFF_create_effectivity(tStatusTag, psDetails);
        break;
    case NUV_EFF_UPDATE_ADD: iResult = NUV_STATUS_EFF_create_effectivity(tStatusTag, psDetails); break;
    // The last effectivity is extended, not replaced: with three in the list, index 2 gets the new
    // range appended. A status with none gets a new effectivity, since index -1 would otherwise be
    // used.
    case NUV_EFF_UPDATE_LAST:
        iResult = psDetails->iEffCount == 0
                      ? NUV_STATUS_EFF_create_effectivity(tStatusTag, psDetails)
                      : NUV_STATUS_EFF_update_effectivity(tStatusTag, psDetails, psDetails->iEffCount - 1, true);
        break;
    case NUV_EFF_UPDATE_END_ITEM:
        iResult = psDetails->iEffCount == 0 ? NUV_STATUS_EFF_create_effectivity(tStatusTag, psDetails)
                                            : NUV_STATUS_EFF_update_effectivity_end_item(tStatusTag, psDetails);
        break;
    default: iResult = retcode; break;
    }
    // The status is saved after the option's step only when that step returned 0.
    if (iResult == 0) iResult = CALL(RUX_save_instances(1, &tStatusTag, false));
    return iResult;
}

/* ================================================================================================
 * Release-status objects
 * ============================================================================================= */

static tag_t stStatusClass = NULLTAG;

// Creates a status and gives it every detail in the record. Without a name nothing is created and
// *ptStatusTag is not touched. The tag is filled before the details are written, so a failure code
// can come back together with the tag of an instance that exists.
int NUV_STATUS_create_status(NUV_STATUS_details_t *psDetails, tag_t *ptStatusTag)
{
    NUV_TRACE_SCOPE("NUV_STATUS_create_status");
    if (stStatusClass == NULLTAG) CALL(RUX_class_id_of_class(NUV_STATUS_CLASS_REL_STATUS, &stStatusClass));
    NUV_TRACE("Status Name = [%s]\n", psDetails->Name != NULL ? psDetails->Name : "NULL");
    NUV_TRACE("Release Status Class ID = [%d]\n", (int)stStatusClass);
    if (!status_text_set(psDetails->Name)) return retcode;
    const int iCode = CALL(RUX_create_instance(stStatusClass, ptStatusTag));
    NUV_TRACE("Status object tag = [%d]\n", (int)*ptStatusTag);
    if (iCode != 0) return iCode;
    /* a new status gets every detail; the flag is given back, so that later writes of the same
     * walk keep to the line's own flags */
    const int iSetAll = psDetails->SetAll;
    psDetails->SetAll = 1;
    // No lock is requested, because the instance has just been created by this call.
    const int iResult = NUV_STATUS_set_status_details(*ptStatusTag, psDetails, false);
    psDetails->SetAll = iSetAll;
    return iResult;
}

// Printing a null pointer with %s is undefined in C, so missing texts are traced as the word NULL.
static const char *text_or_null(const char *pszText)
{
    return pszText != NULL ? pszText : "NULL";
}

/* The details a status is given, each value behind its set flag, and the three dates as day,
 * month and year. */
static void trace_status_details(tag_t tStatusTag, const NUV_STATUS_details_t *psDetails)
{
    // Returning early also spares the date formatting below when tracing is off.
    if (!debug_trace_on) return;
    char szReleaseDate[NUV_DATE_TEXT_SIZE] = "";
    if (psDetails->ReleaseDateStr == NULL) NUV_date_format(&psDetails->ReleaseDate, 0, szReleaseDate);
    NUV_TRACE("Status Object Tag = [%d]\n", (int)tStatusTag);
    NUV_TRACE("Name         [%d] = [%s]\n", psDetails->NameSet, text_or_null(psDetails->Name));
    NUV_TRACE("ReleaseDate  [%d] = [%s]\n", psDetails->ReleaseDateSet,
              psDetails->ReleaseDateStr != NULL ? psDetails->ReleaseDateStr : szReleaseDate);
    NUV_TRACE("UnitStart    [%d] = [%d]\n", psDetails->UnitStartSet, psDetails->UnitStart);
    NUV_TRACE("UnitEnd      [%d] = [%d]\n", psDetails->UnitEndSet, psDetails->UnitEnd);
    NUV_TRACE("EffStartDate [%d] = [%s]\n", psDetails->EffStartDateSet, text_or_null(psDetails->EffStartDateStr));
    NUV_TRACE("EffEndDate   [%d] = [%s]\n", psDetails->EffEndDateSet, text_or_null(psDetails->EffEndDateStr));
    NUV_TRACE("EndItem      [%d] = [%u]\n", psDetails->EndItemSet, (unsigned)psDetails->EffEndItemTag);
    NUV_TRACE("AuditFileTag [%d] = [%d]\n", psDetails->AuditFileTagSet, (int)psDetails->AuditFileTag);
    NUV_TRACE("SET ALL = [%d]\n", psDetails->SetAll);
    NUV_TRACE("EffStartDate = [%d][%d][%d]\n", psDetails->EffStartDate.day, psDetails->EffStartDate.month,
              psDetails->EffStartDate.year);
    NUV_TRACE("EffEndDate   = [%d][%d][%d]\n", psDetails->EffEndDate.day, psDetails->EffEndDate.month,
              psDetails->EffEndDate.year);
    NUV_TRACE("ReleaseDate  = [%d][%d][%d]\n", psDetails->ReleaseDate.day, psDetails->ReleaseDate.month,
              psDetails->ReleaseDate.year);
}

// Writes the flagged details to a status, saves it, processes the effectivity and unlocks it.
// SetAll makes every attribute count as flagged, which is how a new status is filled. Pass lLock
// true for a status that already exists and is not locked. Once the writes begin, each step is
// tried even after a failure, and the first failure is what the caller gets.
int NUV_STATUS_set_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails, logical lLock)
{
    NUV_TRACE_SCOPE("NUV_STATUS_set_status_details");
    trace_status_details(tStatusTag, psDetails);
    // The flags are added up only to see whether any is set. With a sum of 0 the function ends
    // before any lock or write.
    const int iFlags = psDetails->EndItemSet + psDetails->EffEndDateSet + psDetails->EffStartDateSet +
                       psDetails->UnitEndSet + psDetails->UnitStartSet + psDetails->NameSet +
                       psDetails->ReleaseDateSet + psDetails->SetAll + psDetails->AuditFileTagSet;
    if (iFlags == 0) {
        NUV_TRACE_LEAVE_AS("NUV_STATUS_set_status_details( Nothing to set! )");
        return retcode;
    }
    status_attr_ids();
    if (tStatusTag == NULLTAG) return retcode;
    /* the line's dates and units are read as they are written: one that cannot be used leaves the
       status as it is */
    if ((psDetails->SetAll || line_has_effectivity(psDetails)) && NUV_STATUS_read_line_values(psDetails) != 0)
        return -1;
    if (lLock) {
        const int iLock = CALL(ENT_refresh(tStatusTag, true));
        if (iLock != 0) return iLock;
    }
    int iFirst = 0;
    if (psDetails->NameSet || psDetails->SetAll)
        status_keep_first(&iFirst,
                          CALL(RUX_set_attr_string(1, &tStatusTag, stRsName, psDetails->Name ? psDetails->Name : "")));
    if (psDetails->AuditFileTagSet || psDetails->SetAll)
        status_keep_first(&iFirst, CALL(RUX_set_attr_tag(1, &tStatusTag, stRsAuth, psDetails->AuditFileTag)));
    if (psDetails->ReleaseDateSet || psDetails->SetAll)
        status_keep_first(&iFirst, CALL(RUX_set_attr_date(1, &tStatusTag, stRsReleaseDate, psDetails->ReleaseDate)));
    /* the four legacy fields are one set, written for a new status and whenever the line gives
     * an effectivity value; a rename or a new date leaves them alone */
    if (psDetails->SetAll || line_has_effectivity(psDetails)) {
        status_keep_first(&iFirst, CALL(RUX_set_attr_int(1, &tStatusTag, stRsStartSN, psDetails->UnitStart)));
        status_keep_first(&iFirst, CALL(RUX_set_attr_int(1, &tStatusTag, stRsEndSN, psDetails->UnitEnd)));
        status_keep_first(&iFirst, CALL(RUX_set_attr_date(1, &tStatusTag, stRsStartDate, psDetails->EffStartDate)));
        status_keep_first(&iFirst, CALL(RUX_set_attr_date(1, &tStatusTag, stRsEndDate, psDetails->EffEndDate)));
    }
    // The status is saved before its effectivities are processed, so the effectivity step starts
    // from a status whose attributes are already stored.
    if (v7_way())
        status_keep_first(&iFirst, CALL(RUX_save_instances(1, &tStatusTag, false)));
    else
        status_keep_first(&iFirst, CALL(ENT_save(tStatusTag)));
    status_keep_first(&iFirst, NUV_STATUS_EFF_process_effectivities(tStatusTag, psDetails));
    /* always given back, also after a failure: a status left locked blocks the next line */
    status_keep_first(&iFirst, CALL(ENT_refresh(tStatusTag, false)));
    // Later steps, such as the unlock, may have changed the shared retcode. It is set back to the
    // first failure so that callers reading it see the same result as those using the return
    // value.
    retcode = iFirst;
    return iFirst;
}

// Returns the name as a string the caller must free, or NULL when there is none to give. The
// status is refreshed without a lock first. The same call is used in this file to give back a
// lock, so do not call this between locking a status and saving it.
int NUV_STATUS_ask_status_name(tag_t tStatusObject, char **ppszName)
{
    *ppszName = NULL;
    status_attr_ids();
    if (tStatusObject == NULLTAG) return retcode;
    CALL(ENT_refresh(tStatusObject, false));
    logical lNull = false, lEmpty = false;
    return CALL(RUX_ask_attr_string(tStatusObject, stRsName, ppszName, &lNull, &lEmpty));
}

// Renames one status under its own lock. An empty new name is ignored, so a status cannot be left
// without a name this way. If the lock is refused nothing is written; once it is held, the unlock
// is tried whatever the writes returned.
int NUV_STATUS_set_status_name(tag_t tStatusObject, const char *pszNewStatus)
{
    status_attr_ids();
    if (tStatusObject == NULLTAG || !status_text_set(pszNewStatus)) return retcode;
    int iFirst = CALL(ENT_refresh(tStatusObject, true));
    if (iFirst != 0) return iFirst;
    status_keep_first(&iFirst, CALL(RUX_set_attr_string(1, &tStatusObject, stRsName, pszNewStatus)));
    status_keep_first(&iFirst, CALL(RUX_save_instances(1, &tStatusObject, false)));
    status_keep_first(&iFirst, CALL(ENT_refresh(tStatusObject, false)));
    return iFirst;
}

// Returns the release date both as a record and as text, and the caller frees the text. When the
// attribute cannot be read, the date is set back to null_date before the text is made, so both
// outputs describe the same date.
int NUV_STATUS_ask_status_release_date(tag_t tStatusTag, NUV_date_rec_t *pdDate, char **ppszDate)
{
    *pdDate = null_date;
    *ppszDate = NULL;
    status_attr_ids();
    if (tStatusTag == NULLTAG) return retcode;
    logical lNull = false, lEmpty = false;
    // Resets the date here rather than relying on what a failed read left in it.
    if (CALL(RUX_ask_attr_date(tStatusTag, stRsReleaseDate, pdDate, &lNull, &lEmpty)) != 0) *pdDate = null_date;
    date_text(pdDate, ppszDate);
    NUV_TRACE("Returning retcode = [%d], Release date = [%s]\n", retcode, text_or_null(*ppszDate));
    return retcode;
}

// Sets the release date of a status. A date text that is not empty is converted and takes the
// place of the record passed in; with a NULL or empty text the record is written as it is.
int NUV_STATUS_set_status_release_date(tag_t tStatusTag, NUV_date_rec_t dReleaseDate, const char *pszReleaseDate)
{
    status_attr_ids();
    if (tStatusTag == NULLTAG) return retcode;
    if (status_text_set(pszReleaseDate)) CALL(HDK_string_to_date(pszReleaseDate, &dReleaseDate));
    int iFirst = CALL(ENT_refresh(tStatusTag, true));
    if (iFirst != 0) return iFirst;
    status_keep_first(&iFirst, CALL(RUX_set_attr_date(1, &tStatusTag, stRsReleaseDate, dReleaseDate)));
    status_keep_first(&iFirst, CALL(ENT_save(tStatusTag)));
    status_keep_first(&iFirst, CALL(ENT_refresh(tStatusTag, false)));
    return iFirst;
}

// Both ids are 0 until status_wso_attr_ids has run, so each function using them calls it first.
// They are not static, unlike the other ids of this file.
tag_t gtWsoReleaseDate = NULLTAG;
tag_t gtWsoStatusList = NULLTAG;

void status_wso_attr_ids(void)
{
    attr_id(&gtWsoReleaseDate, NUV_STATUS_WSO_ATTR_RELEASEDATE, NUV_CLASS_WORKSPACEOBJECT);
    attr_id(&gtWsoStatusList, NUV_STATUS_WSO_ATTR_STATUS_LIST, NUV_CLASS_WORKSPACEOBJECT);
}

// Sets or clears the release date on the object itself, not on its statuses. The text serves only
// as a command: exactly "CLEAR", in capitals, sets the attribute to null. Any other text is
// ignored and dReleaseDate is written.
int NUV_STATUS_set_object_release_date(tag_t tObject, NUV_date_rec_t dReleaseDate, const char *pszReleaseDate)
{
    NUV_TRACE_SCOPE("NUV_STATUS_set_object_release_date");
    status_wso_attr_ids();
    if (tObject == NULLTAG) return retcode;
    tag_t tSite = NULLTAG;
    // The refresh locks the object and hands back tSite, which NUV_UPL_save_this needs later. Both
    // calls must therefore stay a pair around the write.
    int iFirst = NUV_UPL_refresh_this(tObject, true, &tSite);
    if (iFirst != 0) return iFirst;
    if (pszReleaseDate != NULL && strcmp(pszReleaseDate, "CLEAR") == 0)
        status_keep_first(&iFirst, CALL(RUX_set_attr_null(1, &tObject, gtWsoReleaseDate)));
    else
        status_keep_first(&iFirst, CALL(RUX_set_attr_date(1, &tObject, gtWsoReleaseDate, dReleaseDate)));
    // The object is saved only if the attribute was written, but the unlock below is tried in
    // either case.
    if (iFirst == 0) status_keep_first(&iFirst, NUV_UPL_save_this(tObject, tSite));
    status_keep_first(&iFirst, CALL(ENT_refresh(tObject, false)));
    return iFirst;
}

/* ================================================================================================
 * Status queries and renames
 * ============================================================================================= */

/* The status list of an object as it is loaded; the list only when it was read whole. */
static int read_status_list(tag_t tObject, int *piStatusCount, tag_t **pptStatusListTags)
{
    int iCount = 0;
    const int iLen = CALL(RUX_length_of_attr(tObject, gtWsoStatusList, &iCount));
    // An empty list returns 0 without touching the outputs, so callers set their count to 0 and
    // their pointer to NULL beforehand.
    if (iLen != 0 || iCount == 0) return iLen;
    tag_t *ptTags = NULL;
    logical *plNulls = NULL, *plEmpties = NULL;
    const int iRead = CALL(RUX_ask_attr_tags(tObject, gtWsoStatusList, 0, iCount, &ptTags, &plNulls, &plEmpties));
    // The toolkit returns these flag arrays beside the tags. They are not used, but are released
    // after a failed read as well.
    NUV_FREE(plNulls);
    NUV_FREE(plEmpties);
    if (iRead == 0) {
        *piStatusCount = iCount;
        *pptStatusListTags = ptTags;
    } else {
        NUV_FREE(ptTags);
    }
    return iRead;
}

// Refreshes the object first and then reads its list, so the caller gets the stored state. The
// array belongs to the caller; an object without statuses gives 0 and NULL with a return code of
// 0. The refresh asks for no lock, so do not call this while holding one on the object.
int NUV_STATUS_get_object_status(tag_t tObject, int *piStatusCount, tag_t **pptStatusListTags)
{
    *piStatusCount = 0;
    *pptStatusListTags = NULL;
    status_wso_attr_ids();
    if (tObject == NULLTAG) return retcode;
    CALL(ENT_refresh(tObject, false));
    return read_status_list(tObject, piStatusCount, pptStatusListTags);
}

// Collects the statuses of an object that have the given name. Unlike NUV_STATUS_get_object_status
// it does not refresh the object, so it sees the list as loaded. Several statuses can match and
// all of them are returned, in list order, in an array the caller frees.
int NUV_STATUS_get_object_status_by_name(tag_t tObject, const char *pszName, int *piStatusCount,
                                         tag_t **pptStatusListTags)
{
    *piStatusCount = 0;
    *pptStatusListTags = NULL;
    status_wso_attr_ids();
    if (tObject == NULLTAG || pszName == NULL) return retcode;
    int iCount = 0;
    tag_t *ptTags = NULL;
    const int iRead = read_status_list(tObject, &iCount, &ptTags);
    if (iRead != 0 || iCount == 0) return iRead;
    tag_t *ptFound = NULL;
    int iFound = 0;
    int iLast = 0;
    for (int i = 0; i < iCount; i++) {
        char *pszStatus = NULL;
        iLast = NUV_STATUS_ask_status_name(ptTags[i], &pszStatus);
        // A status without a name is compared as an empty text, so searching for an empty name is
        // allowed, while a NULL name ends the function earlier.
        if (NUV_STR_HDK_strcmp(pszStatus != NULL ? pszStatus : "", pszName) == 0)
            status_append_tags(&ptFound, &iFound, 1, &ptTags[i]);
        NUV_FREE(pszStatus);
    }
    NUV_FREE(ptTags);
    if (iLast == 0) {
        *piStatusCount = iFound;
        *pptStatusListTags = ptFound;
    } else {
        NUV_FREE(ptFound);
    }
    return iLast;
}

// Renames the statuses of one object, optionally only those with a certain old name. It returns 0
// in all cases, including an object with no statuses and an empty new name.
int NUV_STATUS_change_object_status(tag_t tObject, const char *pszNewStatus, const char *pszOldStatus)
{
    status_wso_attr_ids();
    if (tObject == NULLTAG || !status_text_set(pszNewStatus)) return 0;
    int iCount = 0;
    tag_t *ptStatuses = NULL;
    NUV_STATUS_get_object_status(tObject, &iCount, &ptStatuses);
    for (int i = 0; i < iCount; i++) {
        char *pszName = NULL;
        const int iRead = NUV_STATUS_ask_status_name(ptStatuses[i], &pszName);
        const char *pszHas = pszName != NULL ? pszName : "";
        // With statuses A, B and C, new name B and old name A, only A is renamed. With an empty
        // old name A and C are renamed, and B is skipped because it already has the name, which
        // saves a lock and a write. The comparison is case-sensitive.
        if (iRead == 0 && strcmp(pszHas, pszNewStatus) != 0 &&
            (!status_text_set(pszOldStatus) || strcmp(pszHas, pszOldStatus) == 0))
            NUV_STATUS_set_status_name(ptStatuses[i], pszNewStatus);
        NUV_FREE(pszName);
    }
    NUV_FREE(ptStatuses);
    return 0;
}

// Gives a revision the new status name and, on request, moves the other revisions of its item to
// the old name. With new name X and old name Y, the statuses named Y on tRev become X, and every
// status of the other revisions becomes Y. All revisions other than tRev are covered, not just
// earlier ones.
int NUV_STATUS_change_rev_status(tag_t tRev, const char *pszNewStatusName, const char *pszOldStatusName,
                                 int iChangeOldRevs)
{
    status_wso_attr_ids();
    if (tRev == NULLTAG || !status_text_set(pszNewStatusName)) return retcode;
    NUV_STATUS_change_object_status(tRev, pszNewStatusName, pszOldStatusName);
    // A failed rename is not passed on to the caller: the shared code is cleared here and again
    // after each of the other revisions.
    retcode = 0;
    if (!iChangeOldRevs) return retcode;
    tag_t tItem = NULLTAG;
    int iRevs = 0;
    tag_t *ptRevs = NULL;
    CALL(PART_ask_item_of_rev(tRev, &tItem));
    CALL(PART_list_all_revs(tItem, &iRevs, &ptRevs));
    for (int i = 0; i < iRevs; i++) {
        if (ptRevs[i] == tRev) continue;
        // The old name is passed as the new one, with no filter. When the old name is empty or
        // NULL, the called function returns at once and the other revisions keep their statuses.
        NUV_STATUS_change_object_status(ptRevs[i], pszOldStatusName, "");
        retcode = 0;
    }
    NUV_FREE(ptRevs);
    return retcode;
}

int NUV_STATUS_clear_access(int iTargetCount, tag_t *ptTargets)
{
    (void)iTargetCount;
    (void)ptTargets;
    return 0;
}

/* ================================================================================================
 * Older release functions: a job's status, an audit file
 * ============================================================================================= */

int NUV_STATUS_get_status_from_job(tag_t tJob, tag_t *ptStatus, char **ppszName)
{
    *ptStatus = NULLTAG;
    *ppszName = NULL;
    if (tJob == NULLTAG) return retcode;
    int iStatuses = 0;
    tag_t *ptStatuses = NULL;
    CALL(RLS_ask_release_statuses(tJob, &iStatuses, &ptStatuses));
    // Only the first status of the job is reported, however many it has. Its type name is copied
    // to the heap because szType ends with this block, so the caller must free *ppszName. For a
    // job without statuses both outputs stay null.
    if (iStatuses > 0) {
        char szType[NUV_NAME_BUF_SIZE] = "";
        CALL(RLS_ask_release_status_type(ptStatuses[0], szType));
        *ptStatus = ptStatuses[0];
        *ppszName = NUV_STR_dup(szType);
    }
    // Only the array is freed; the status tag copied from it remains valid for the caller.
    NUV_FREE(ptStatuses);
    return retcode;
}

// Writes the audit file reference on a status under its own lock. Both tags are needed: a null
// audit file leaves the present reference in place rather than clearing it.
int NUV_STATUS_attach_audit_file(tag_t tStatusTag, tag_t tAuditFileTag)
{
    status_attr_ids();
    if (tStatusTag == NULLTAG || tAuditFileTag == NULLTAG) return retcode;
    CALL(ENT_refresh(tStatusTag, true));
    CALL(RUX_set_attr_tag(1, &tStatusTag, stRsAuth, tAuditFileTag));
    CALL(ENT_save(tStatusTag));
    CALL(ENT_refresh(tStatusTag, false));
    return retcode;
}
