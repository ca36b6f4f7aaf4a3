/*
 * nuv_upl_status_walks.cpp
 *
 * The release walks over the lists of a line: the release engine gives an object ReleaseStatus
 * objects of its own (or its parent's) by the UPDATE STATUS option and walks on into its
 * revisions, BOM views, related objects, dataset form references, folder contents and operation
 * activities; the clearing of an item's or a revision group's statuses; the older recursive
 * attach of one status.
 */
#include "nuv_upl_status_walks.h"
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
#include "upload_objects.h"

// The result of a wrapped call also lands in retcode, which is why several functions here end with
// "return retcode" and why a trace-only read has to put retcode back afterwards.
#define CALL(call) NUV_HDK_CALL(call)

/* A delete that the platform refused because another object still references the status. */
#define NUV_STATUS_STILL_REFERENCED 515110

/* The text of an object for messages: its object string, else its tag. */
static void object_text(tag_t tObject, char *pszText, size_t iSize)
{
    // Starts as NULL so that a failed read leaves nothing to free.
    char *pszValue = NULL;
    if (tObject != NULLTAG && ENT_ask_value_string(tObject, "object_string", &pszValue) == 0 &&
        status_text_set(pszValue))
        snprintf(pszText, iSize, "%s", pszValue);
    else
        snprintf(pszText, iSize, "%u", (unsigned)tObject);
    // The platform allocated the text, hence HEAP_free. The error stack is emptied next because a
    // missing object string only changes the wording of a message and must not count as an error.
    if (pszValue != NULL) HEAP_free(pszValue);
    FAULT_clear_errors();
}

// A linear search; with a count of 0 ptList is not touched, so a list that is still NULL may be
// passed.
static int holds_tag(const tag_t *ptList, int iCount, tag_t t)
{
    for (int i = 0; i < iCount; i++)
        if (ptList[i] == t) return 1;
    return 0;
}

/* ================================================================================================
 * The release relation list (RELEASE RELATIONS, resolved)
 * ============================================================================================= */

static char *spszStoredList = NULL;
// spaszRelList and sptRelTypes run in parallel, siRelCount elements each; a name that resolves to
// no type keeps its place with NULLTAG.
static char **spaszRelList = NULL;
static tag_t *sptRelTypes = NULL;
static int siRelCount = 0;
// The index NUV_STATUS_get_next_relation hands out next. It is kept between calls and goes back to
// 0 with a new list or after the last element.
static int siRelPosition = 0;

/* Frees the words of a split list and counts them none. */
static void free_words(char ***ppaszWords, int *piCount)
{
    // Each word is its own allocation, so the words go before the array that points to them.
    for (int i = 0; i < *piCount; i++) NUV_FREE((*ppaszWords)[i]);
    NUV_FREE(*ppaszWords);
    *piCount = 0;
}

// Words and types are freed together, so that siRelCount does not describe only one of the two
// arrays.
static void free_relation_list(void)
{
    free_words(&spaszRelList, &siRelCount);
    NUV_FREE(sptRelTypes);
}

// Works in two ways. With pszList it loads: the old list is freed, the text is split at commas,
// each name is resolved, and the out arguments stay untouched. With NULL it reads: the count, and
// the type at iIndex or NULLTAG when the index is out of range. Loading "A,X,B" where X names no
// relation type gives a count of 3 and the types of A, NULLTAG and B.
void NUV_STATUS_revision_relations_find(const char *pszList, int iIndex, int *piCount, tag_t *ptRelType)
{
    if (pszList != NULL) {
        free_relation_list();
        NUV_split_string(pszList, ",", &siRelCount, &spaszRelList);
        // With no elements nothing is allocated and the pointer stays NULL from the free above;
        // the test below then ends the load with an empty list, as it does when the allocation
        // fails.
        if (siRelCount > 0) sptRelTypes = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t) * (size_t)siRelCount);
        if (sptRelTypes == NULL) {
            free_relation_list();
            return;
        }
        for (int i = 0; i < siRelCount; i++) {
            // Set first, so that a lookup that finds nothing leaves NULLTAG, which the loops over
            // the list treat as "no type".
            sptRelTypes[i] = NULLTAG;
            NUV_REL_find_relation_type(spaszRelList[i], &sptRelTypes[i]);
            if (sptRelTypes[i] == NULLTAG) NUV_TRACE("'%s' names no relation type\n", spaszRelList[i]);
        }
        return;
    }
    if (piCount != NULL) *piCount = siRelCount;
    if (ptRelType != NULL) *ptRelType = (iIndex >= 0 && iIndex < siRelCount) ? sptRelTypes[iIndex] : NULLTAG;
}

// Sets the list when a text is given and otherwise just returns the stored one. The returned text
// stays owned here and lasts until the next list is set or status_free_walk_lists runs. The old
// text is freed before the copy is made, so pszList must not be the pointer returned earlier.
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

// Drives the loops over the relation types. It returns 1 with the next type, which is NULLTAG for
// an unresolved name, and 0 after the last one, when the position goes back to 0. With two
// elements the calls return 1, 1, 0 and then 1 again. A loop left early would make the next one
// start in the middle of the list.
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
void status_forget_last_updated(void)
{
    // Without this a status written for an earlier line would still count as done, and ADD UNIQUE
    // would not write the new line's details to it.
    stLastUpdatedStatus = NULLTAG;
}

// The first message stays: once an object has set one, objects released after it in the same
// record leave it alone. The copy belongs to the update record.
static void set_action_message(NUV_STATUS_update_data_t *pudData, const char *pszText)
{
    if (pudData->pszActionMessage == NULL) pudData->pszActionMessage = NUV_STR_dup(pszText);
}

// Shows the old name only when the line gave one, as "Old -> New"; otherwise the new name stands
// alone.
static void set_rename_message(NUV_STATUS_update_data_t *pudData, const char *pszNewName)
{
    if (pudData->pszActionMessage != NULL || !status_text_set(pszNewName)) return;
    // Room for two names of 32 characters, the 4 of " -> " and the end mark: 69 of 72 bytes.
    char szText[2 * NUV_STATUS_NAME_MAX + 8];
    if (status_text_set(pudData->pszOldStatusName))
        NUV_STR_format(szText, "%s -> %s", pudData->pszOldStatusName, pszNewName);
    else
        NUV_STR_format(szText, "%s", pszNewName);
    set_action_message(pudData, szText);
}

// Builds a warning such as "No status named 'X' on 'Part': status unchanged". The object's text is
// fetched into a local buffer first, then the whole message is put together in gszMsg.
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
    // The check can also return -1, so the comparison is with 1. An object without statuses gives
    // 0 and fails the test as well.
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
    // Parent statuses take precedence over creating a new one. With own statuses A and B and
    // parent statuses B and C, keeping the own ones gives A, B, C; otherwise the list becomes B,
    // C. This branch creates no status object, so parent and child share the same ones.
    if (pudData->iUseParentStatus && pudData->iParentStatusCount != 0) {
        if (!lKeepOwn) status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        for (int i = 0; i < pudData->iParentStatusCount; i++)
            if (!holds_tag(pudData->ptStatusList, pudData->iStatusCount, pudData->ptParentStatusList[i]))
                status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->ptParentStatusList[i]);
    } else if (!status_text_set(pudData->pszNewStatusName)) {
        // No parent statuses and no new name: there is nothing to attach, and that is not an
        // error.
        return 0;
    } else {
        pudData->tStatus = NULLTAG;
        iResult = NUV_STATUS_create_status(psd, &pudData->tStatus);
        if (iResult != 0) return iResult;
        // No error and yet no status: nothing is attached and the object keeps its list.
        if (pudData->tStatus == NULLTAG) return retcode;
        // The new status goes to the end, because LAST, the name test and the keep-last logic all
        // take the last element as the latest status.
        status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->tStatus);
    }
    if (pudData->iStatusCount != 0) {
        // The whole list is written, not just the addition, so the record must already hold the
        // object's own statuses if these are to stay.
        iResult = NUV_STATUS_attach_status_list_to_object(tObject, pudData->iStatusCount, pudData->ptStatusList,
                                                          psd->ReleaseDate);
        set_action_message(pudData, psd->Name != NULL ? psd->Name : "");
    }
    return iResult;
}

// The release engine calls this for objects that have no status yet, so there are no own statuses
// to keep.
int NUV_STATUS_create_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    return create_on_object(tObject, pudData, 0);
}

// Turns the option word into its code by position: "ADD UNIQUE" is element 2 and gives
// NUV_STATUS_UPDATE_OFF + 2, so the words must stand in the order of the codes. The comparison is
// exact, case and spaces included; a NULL option and an unlisted word have codes of their own.
int NUV_STATUS_update_option_code(const char *pszOption)
{
    static const char *const apszWords[] = {"OFF", "ADD", "ADD UNIQUE", "REPLACE ALL", "LAST", "UNRELEASE", "BY NAME"};
    if (pszOption == NULL) return NUV_STATUS_UPDATE_NONE;
    for (int i = 0; i < (int)(sizeof(apszWords) / sizeof(apszWords[0])); i++)
        if (strcmp(pszOption, apszWords[i]) == 0) return NUV_STATUS_UPDATE_OFF + i;
    return NUV_STATUS_UPDATE_UNKNOWN;
}

static int release_date_of_object(tag_t tObject, NUV_STATUS_details_t *psd)
{
    return NUV_STATUS_set_object_release_date(tObject, psd->ReleaseDate, psd->ReleaseDateStr);
}

// Looks for a status that already bears the new name. If several do, the last in the list is
// updated; if none does, the name test decides whether a status is added behind the existing ones.
static int update_add_unique(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    int iFound = 0;
    tag_t *ptFound = NULL;
    int iResult = NUV_STATUS_get_object_status_by_name(
        tObject, pudData->pszNewStatusName ? pudData->pszNewStatusName : "", &iFound, &ptFound);
    if (iFound > 0) {
        const tag_t tStatus = ptFound[iFound - 1];
        // The details are written once per status update, even when several objects list this
        // status.
        if (tStatus != stLastUpdatedStatus) {
            const int iNameSet = psd->NameSet;
            // The status was found by this very name, so the name is left out of the write. The
            // details record serves the whole update, so the flag has to be put back.
            psd->NameSet = 0;
            iResult = NUV_STATUS_set_status_details(tStatus, psd, true);
            psd->NameSet = iNameSet;
            stLastUpdatedStatus = tStatus;
            // The object has a release date attribute of its own, apart from its statuses, so it
            // needs a separate write.
            if (iResult == 0 && psd->ReleaseDateSet) iResult = release_date_of_object(tObject, psd);
        }
    } else if (name_test(tObject, pudData)) {
        iResult = create_on_object(tObject, pudData, 1);
    }
    NUV_FREE(ptFound);
    return iResult;
}

// Changes the newest status in place and adds or removes none. The record must hold at least one
// status, since the last element is read without a test; NUV_STATUS_set_object_status comes here
// only when the count is not 0.
static int update_last(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    if (!name_test(tObject, pudData)) return 0;
    const tag_t tLatest = pudData->ptStatusList[pudData->iStatusCount - 1];
    int iResult = 0;
    // This status was the last one written in this update, through another object; its details are
    // not written again, only its effectivities are processed.
    if (tLatest == stLastUpdatedStatus) {
        iResult = NUV_STATUS_EFF_process_effectivities(tLatest, psd);
    } else {
        iResult = NUV_STATUS_set_status_details(tLatest, psd, true);
        if (iResult == 0 && psd->NameSet) set_rename_message(pudData, psd->Name);
    }
    stLastUpdatedStatus = tLatest;
    // Done for a shared status too, because each object has its own release date.
    if (psd->ReleaseDateSet) {
        const int iDate = release_date_of_object(tObject, psd);
        // An error from the status write is not overwritten by the result of the date write.
        if (iResult == 0) iResult = iDate;
    }
    return iResult;
}

// Updates each status that bears the old name, wherever it stands in the list; without an old name
// there is nothing to look for. Like update_last it needs a list that is not empty.
static int update_by_name(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_STATUS_details_t *psd = pudData->psdDetails;
    if (!status_text_set(pudData->pszOldStatusName)) return 0;
    // Taken before the list is emptied: the end of the function needs it to tell whether the
    // latest status was among those updated.
    const tag_t tLatest = pudData->ptStatusList[pudData->iStatusCount - 1];
    // The record's list is narrowed to the matches, so the object can hand down only the statuses
    // updated here.
    status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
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
    // The object's date follows its latest status. With the statuses A, B, A and the old name A,
    // the last one is among the matches and the date is written; with A, B it stays.
    if (psd->ReleaseDateSet)
        for (int i = 0; i < iFound; i++)
            if (ptFound[i] == tLatest) iResult = release_date_of_object(tObject, psd);
    NUV_FREE(ptFound);
    return iResult;
}

// Each case works on the status list that NUV_STATUS_set_object_status loaded into the record, and
// what it leaves there is what the object can hand down afterwards.
int NUV_STATUS_update_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_status_on_object");
    int iResult = 0;
    switch (NUV_STATUS_update_option_code(pudData->pszUpdateStatusOption)) {
    case NUV_STATUS_UPDATE_ADD:
        // The name test comes first, so an object whose latest status has another name gets
        // nothing.
        if (name_test(tObject, pudData)) iResult = create_on_object(tObject, pudData, 1);
        break;
    case NUV_STATUS_UPDATE_ADD_UNIQUE: iResult = update_add_unique(tObject, pudData); break;
    case NUV_STATUS_UPDATE_REPLACE_ALL:
        // If the old statuses cannot be taken off, the creation is skipped and the object keeps
        // its list.
        iResult = NUV_STATUS_unrelease_object(tObject, pudData);
        if (iResult == 0) {
            iResult = create_on_object(tObject, pudData, 0);
            if (iResult == 0 && pudData->pszActionMessage == NULL) {
                // Room for "+ ", a name of 32 characters and the end mark: 35 of 36 bytes.
                char szText[NUV_STATUS_NAME_MAX + 4];
                NUV_STR_format(szText, "+ %s", pudData->pszNewStatusName ? pudData->pszNewStatusName : "");
                set_action_message(pudData, szText);
            }
        }
        break;
    case NUV_STATUS_UPDATE_LAST: iResult = update_last(tObject, pudData); break;
    case NUV_STATUS_UPDATE_UNRELEASE:
        iResult = NUV_STATUS_unrelease_object(tObject, pudData);
        if (iResult == 0) set_action_message(pudData, "UNRELEASED");
        break;
    case NUV_STATUS_UPDATE_BY_NAME: iResult = update_by_name(tObject, pudData); break;
    default: /* OFF, none, or a word the front end refused */ break;
    }
    return iResult;
}

// Takes the statuses off the object first and deletes them afterwards. iKeepLastStatus is a switch
// here, not a number: any value above 0 keeps one. With three statuses and the switch on, n is 2,
// the first two go and the third stays; with it off, n is 3 and the object's release date is
// cleared too.
int NUV_STATUS_unrelease_object(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_unrelease_object");
    int iKeep = pudData->iKeepLastStatus > 0 ? 1 : 0;
    // An empty list has nothing to keep; without this line n would become -1.
    if (iKeep > pudData->iStatusCount) iKeep = pudData->iStatusCount;
    const int n = pudData->iStatusCount - iKeep;
    int iResult = NUV_STATUS_dettach_status_list_from_object(tObject, n);
    if (iResult != 0) return iResult; /* still listed: nothing is deleted, the list stays */
    /* exactly the statuses taken off the object go to the delete, never a kept one */
    NUV_STATUS_delete_status_list(n, pudData->ptStatusList);
    if (iKeep) {
        // Read before the list is emptied, then put back as its only element, so that the record
        // matches the object again.
        pudData->tStatus = pudData->ptStatusList[pudData->iStatusCount - 1];
        status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->tStatus);
    } else {
        status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        iResult = NUV_STATUS_set_object_release_date(tObject, pudData->psdDetails->ReleaseDate, "CLEAR");
    }
    return iResult;
}

// Writes the status list from position 0 and the release date under one lock, then saves. A failed
// lock returns before anything is changed. Once locked, the later steps run whatever the earlier
// ones returned, so the refresh that gives up the lock is reached in each case.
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
    // A site reported by the lock step is set on the object again once the save has been tried.
    if (tSite != NULLTAG) set_owning_site_on_object(tObject, tSite);
    CALL(ENT_refresh(tObject, false));
    return iFirst;
}

// Removes the first iStatusCount statuses, that is the oldest, since new ones are added at the
// end. With a count of 0 nothing is saved, but a site reported by the lock step is still set again
// and the lock given up.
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

// Deletes all given statuses in one call and returns 0 whatever happens, so a failed delete does
// not turn a finished un-release into an error. A failure other than "still referenced" is stored
// as a warning.
int NUV_STATUS_delete_status_list(int iStatusCount, tag_t *ptStatusList)
{
    if (iStatusCount <= 0) return 0;
    // Called directly and not through CALL: a refusal is an ordinary outcome here and is sorted
    // out below.
    const int iCode = RUX_delete_instances(iStatusCount, ptStatusList);
    NUV_TRACE("RUX_delete_instances returned [%d]\n", iCode);
    if (iCode != 0) NUV_TRACE("Removing error from stack...\n");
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

// Compares with the last element of the list, the latest status. Returns -1 when there is no name
// to compare, 0 for an empty list, an unread name or a different one, and 1 for an exact match.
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
    // Zeroes the pointers, counts and switches. Nothing is freed, so a record already in use must
    // give up its lists and message first.
    memset(pudData, 0, sizeof(*pudData));
    return 0;
}

/* The object of a dataset's named reference at index j; NULLTAG when it cannot be read. */
static tag_t dataset_named_ref(tag_t tDataset, int j)
{
    char szRefName[NUV_ORG_NAME_BUF_SIZE] = "";
    int iRefType = 0;
    tag_t tRef = NULLTAG;
    if (CALL(PKG_find_dataset_named_ref(tDataset, j, szRefName, &iRefType, &tRef)) != 0) return NULLTAG;
    return tRef;
}

/* The Form named references of a dataset, in their order; the caller frees *pptForms. */
static void dataset_forms(tag_t tDataset, int *piCount, tag_t **pptForms)
{
    *piCount = 0;
    *pptForms = NULL;
    int iRefs = 0;
    CALL(PKG_ask_dataset_ref_count(tDataset, &iRefs));
    for (int j = 0; j < iRefs; j++) {
        tag_t tRef = dataset_named_ref(tDataset, j);
        // References that cannot be read or are not forms are left out, so the count can be
        // smaller than the number of references.
        if (tRef != NULLTAG && NUV_UPL_is_descended_from(tRef, "Form")) status_append_tags(pptForms, piCount, 1, &tRef);
    }
}

/* The objects of the walk's current path: an object met again below itself is a cycle. */
static tag_t satWalkPath[NUV_STATUS_WALK_MAX_DEPTH];
// The number of entries in use in satWalkPath. The release walk and the older attach walk share
// it, and each successful walk_enter must be matched by one decrement.
static int siWalkDepth = 0;

// Looks for the object among its own ancestors only, so an object reached by two separate branches
// is processed in both. On refusal it stores an error, leaves the path as it is and returns 0; the
// caller must then return without lowering siWalkDepth.
static int walk_enter(tag_t tObject)
{
    const char *pszProblem = NULL;
    for (int i = 0; i < siWalkDepth && pszProblem == NULL; i++)
        if (satWalkPath[i] == tObject) pszProblem = "Release walk met '%s' again below itself";
    // 64 nested objects fill the entries 0 to 63 and the next one is refused. The number in the
    // message is fixed text, so it has to change together with NUV_STATUS_WALK_MAX_DEPTH.
    if (pszProblem == NULL && siWalkDepth >= NUV_STATUS_WALK_MAX_DEPTH)
        pszProblem = "Release walk stopped at '%s': deeper than 64 levels";
    if (pszProblem != NULL) {
        char szObject[NUV_NAME_BUF_SIZE];
        object_text(tObject, szObject, sizeof(szObject));
        // The problem text is itself the format, so each such text needs exactly one %s.
        NUV_STR_format(gszMsg, pszProblem, szObject);
        NUV_UPL_store_error(gszMsg);
        return 0;
    }
    satWalkPath[siWalkDepth++] = tObject;
    return 1;
}

// Picks the release function by type. The walks over related objects come back here, which makes
// the release recursive. A refused object returns 0, so its siblings are still processed; its
// error is already stored.
int NUV_STATUS_update_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_object_status");
    NUV_TRACE("\n");
    NUV_CHECK_dump_object(tObject);
    if (!walk_enter(tObject)) return 0;
    tag_t tClass = NULLTAG;
    char *pszClass = NULL;
    // The exact class name matters only for revisions: a MEOPRevision has a root activity to
    // release besides what other revisions have. When the name cannot be read, the object is
    // released as an ordinary revision.
    if (CALL(RUX_class_of_instance(tObject, &tClass)) == 0) CALL(RUX_name_of_class(tClass, &pszClass));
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
        // The other branches empty the list themselves. It must be empty before the next object,
        // because NUV_STATUS_set_object_status appends to it.
        status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    }
    NUV_FREE(pszClass);
    // No return lies between walk_enter and this line; a new one would leave the object on the
    // path and make its next visit look like a cycle.
    siWalkDepth--;
    return iResult;
}

// lSkipItemsAndRevs is set for objects found through relations: items and revisions among them are
// passed over, so that releasing one revision does not spread to other items it is related to.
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

// Reads the object's statuses into the record and then changes them. The record's list must be
// empty on entry, because the read appends to it. Objects with statuses go by the UPDATE STATUS
// option; objects without any get one only when iCreateStatus is set, and then neither the option
// nor the name test is consulted.
int NUV_STATUS_set_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_set_object_status");
    int iCount = 0;
    tag_t *ptStatuses = NULL;
    const int iRead = NUV_STATUS_get_object_status(tObject, &iCount, &ptStatuses);
    status_append_tags(&pudData->ptStatusList, &pudData->iStatusCount, iCount, ptStatuses);
    NUV_FREE(ptStatuses);
    // The filter comes after the read, so an object of another type stays unchanged while its
    // statuses are in the record and can still be handed down.
    if (status_text_set(pudData->pszObjectTypeList)) {
        int iMatch = 0;
        CALL(FLOW__obj_check_type(tObject, pudData->pszObjectTypeList, &iMatch));
        if (!iMatch) return iRead;
    }
    // After a failed read the list may look empty; going on could write a new list over statuses
    // the object does have.
    if (iRead != 0) return iRead;
    if (pudData->iStatusCount != 0) return NUV_STATUS_update_status_on_object(tObject, pudData);
    if (pudData->iCreateStatus) return NUV_STATUS_create_status_on_object(tObject, pudData);
    return 0;
}

/* Hands the object's statuses down: a new parent list owned by this release, when none exists. */
static int hand_down(NUV_STATUS_update_data_t *pudData)
{
    // An existing parent list is not touched: it was made by an object further up, which still
    // needs it for its other children.
    if (!pudData->iUseParentStatus || pudData->ptParentStatusList != NULL) return 0;
    status_append_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount, pudData->iStatusCount,
                       pudData->ptStatusList);
    // A result of 1 makes the caller the owner, which has to empty the list after its last child.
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
    // Searches the whole text of the list, so no split is needed. The words looked for are not
    // relation types, and NUV_STATUS_get_relations leaves them out.
    return strstr(pszList, pszWord) != NULL || strstr(pszList, pszUpper) != NULL;
}

/* The objects a toolkit list call gave (iListed: its result) released in turn, then freed. */
static void release_listed(NUV_STATUS_update_data_t *pudData, int iListed, const int *piCount, tag_t **pptObjects)
{
    // After a failed listing the count and the array are not used; the array is freed either way.
    if (iListed == 0) release_list(pudData, *piCount, *pptObjects, false, NULL);
    NUV_FREE(*pptObjects);
}

/* The secondary objects of the list's relation types released in turn (items and revisions
 * left out); *piResult gets the result of the last release. */
static void release_related(tag_t tObject, NUV_STATUS_update_data_t *pudData, const char *pszList, int *piResult)
{
    int iCount = 0;
    tag_t *ptObjects = NULL;
    // The objects are collected before the first one is released, because releasing a dataset can
    // make NUV_STATUS_get_relations replace its stored split by that of another list.
    NUV_STATUS_get_relations(tObject, pszList, &iCount, &ptObjects);
    release_list(pudData, iCount, ptObjects, true, piResult);
    NUV_FREE(ptObjects);
}

// Releases the item itself, then its revisions, BOM views and related objects as the relation list
// asks. The item's statuses are copied to the parent list before the working list is emptied, and
// the parent list is dropped after the last child.
int NUV_STATUS_update_item_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_item_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    if (pudData->iUseParentStatus)
        status_append_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount, pudData->iStatusCount,
                           pudData->ptStatusList);
    status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    const char *pszList = pudData->pszItemRelationTypeList;
    if (status_text_set(pszList)) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        // Revisions need this listing of their own, with the skip switched off, since the relation
        // pass leaves out items and revisions.
        if (names_kind(pszList, "Revisions", "REVISIONS"))
            release_listed(pudData, CALL(PART_list_all_revs(tObject, &iCount, &ptObjects)), &iCount, &ptObjects);
        iCount = 0;
        if (names_kind(pszList, "BOMView", "BOMVIEW"))
            release_listed(pudData, CALL(PART_list_bom_views(tObject, &iCount, &ptObjects)), &iCount, &ptObjects);
        release_related(tObject, pudData, pszList, &iResult);
    }
    if (pudData->iParentStatusCount != 0) status_empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

// Releases the revision, then its BOM view revisions and related objects. An error on the revision
// itself ends the function, so nothing below it is released.
int NUV_STATUS_update_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_rev_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    if (iResult != 0) {
        status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        return iResult;
    }
    // Must come before the working list is emptied, since that list is what gets copied.
    const int iOwn = hand_down(pudData);
    status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    const char *pszList = pudData->pszRevRelationTypeList;
    if (status_text_set(pszList)) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        if (names_kind(pszList, "BOMView", "BOMVIEW"))
            release_listed(pudData, CALL(PART_rev_list_bom_view_revs(tObject, &iCount, &ptObjects)), &iCount,
                           &ptObjects);
        release_related(tObject, pudData, pszList, &iResult);
    }
    // Only a list made by this call is dropped; one from further up is still in use there.
    if (iOwn) status_empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

// Does what any revision gets, then releases the object in root_activity if the relation list
// names the activities.
int NUV_STATUS_update_meoperation_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_meoperation_rev_status");
    int iResult = NUV_STATUS_update_rev_status(tObject, pudData);
    const char *pszList = pudData->pszRevRelationTypeList;
    if (status_text_set(pszList) && (strstr(pszList, "Activities") != NULL || strstr(pszList, "ACTIVITIES") != NULL)) {
        tag_t tRoot = NULLTAG;
        CALL(ENT_ask_value_tag(tObject, "root_activity", &tRoot));
        // The revision is still on the walk path at this point, so an activity that led back to it
        // would be stopped as a cycle.
        if (tRoot != NULLTAG) iResult = NUV_STATUS_update_object_status(tRoot, pudData);
    }
    status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    return iResult;
}

// Sets the dataset's own status, purges versions if configured, then takes the form references and
// last the related objects. The two kinds of children depend on separate settings:
// iUpdateDatasetsRefs and the dataset relation list.
int NUV_STATUS_update_dataset_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_dataset_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    if (giPurgeDatasetVersionsOnRelease) {
        int iVersions = 0;
        CALL(PKG_ask_dataset_num_revs(tObject, &iVersions));
        // With a single version there is nothing to purge. The count is read again afterwards for
        // the trace only.
        if (iVersions > 1 && CALL(PKG_purge_dataset_revs(tObject)) == 0) {
            CALL(PKG_ask_dataset_num_revs(tObject, &iVersions));
            NUV_TRACE("Dataset versions after the purge = [%d]\n", iVersions);
        }
    }
    const int iOwn = hand_down(pudData);
    status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    if (pudData->iUpdateDatasetsRefs) {
        int iForms = 0;
        tag_t *ptForms = NULL;
        dataset_forms(tObject, &iForms, &ptForms);
        for (int j = 0; j < iForms; j++) {
            // Forms go straight to NUV_STATUS_set_object_status and not through the walk, so
            // nothing below a form is released. Each one needs an empty list, hence the emptying
            // after every form.
            iResult = NUV_STATUS_set_object_status(ptForms[j], pudData);
            status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
        }
        NUV_FREE(ptForms);
    }
    if (status_text_set(pudData->pszDatasetRelationTypeList))
        release_related(tObject, pudData, pudData->pszDatasetRelationTypeList, &iResult);
    if (iOwn) status_empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

// Releases the folder and then each object in it through the general walk. Unlike the relation
// pass, this includes items and revisions, with what hangs below them.
int NUV_STATUS_update_folder_status(tag_t tObject, NUV_STATUS_update_data_t *pudData)
{
    NUV_TRACE_SCOPE("NUV_STATUS_update_folder_status");
    int iResult = NUV_STATUS_set_object_status(tObject, pudData);
    const int iOwn = hand_down(pudData);
    status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    int iCount = 0;
    tag_t *ptContents = NULL;
    CALL(DIR_ask_references(tObject, DIR_fsc_as_ordered, &iCount, &ptContents));
    for (int i = 0; i < iCount; i++) {
        iResult = NUV_STATUS_update_object_status(ptContents[i], pudData);
        status_empty_tags(&pudData->ptStatusList, &pudData->iStatusCount);
    }
    NUV_FREE(ptContents);
    if (iOwn) status_empty_tags(&pudData->ptParentStatusList, &pudData->iParentStatusCount);
    return iResult;
}

/* The relation pass keeps the list it split last. */
static char *spszSplitList = NULL;
// Valid only for the text in spszSplitList; the two are replaced together.
static char **spaszSplit = NULL;
static int siSplitCount = 0;

static void free_split(void)
{
    free_words(&spaszSplit, &siSplitCount);
    NUV_FREE(spszSplitList);
}

/* Frees the relation lists the walks keep between lines: the stored release relation list and
 * the list the relation pass split last. */
void status_free_walk_lists(void)
{
    free_relation_list();
    NUV_FREE(spszStoredList);
    siRelPosition = 0;
    free_split();
}

// Appends the secondary objects of each named relation type to the caller's array, so the caller
// has to start with NULL and 0 and free the result. The split is redone only when the text differs
// from that of the last call.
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
        // These words name kinds of children that the callers fetch by other calls, not relation
        // types.
        if (iSkip) continue;
        // For "All" the type stays NULLTAG, which asks for the secondary objects of all relation
        // types. A name that is not found must therefore be skipped below, or it would act like
        // "All".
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
// siStoredCount tells how many statuses were stored, siStoredRemoved how many of them the clearing
// took off; the second limits the delete.
static int siStoredCount = 0;
static int siStoredRemoved = 0;
// Tells a stored empty list from no stored list, as the count is 0 in both cases.
static int siStored = 0;

/* The class name of an object, for the trace only: no call is made while the trace is off, and
 * the reads leave the last result as it was. */
static void trace_class_name(tag_t tObject)
{
    if (!debug_trace_on) return;
    const int iLast = retcode;
    tag_t tClass = NULLTAG;
    char *pszClass = NULL;
    if (CALL(RUX_class_of_instance(tObject, &tClass)) == 0) CALL(RUX_name_of_class(tClass, &pszClass));
    NUV_TRACE("Class name = [%s]\n", pszClass != NULL ? pszClass : "NULL");
    NUV_FREE(pszClass);
    retcode = iLast;
}

/* Removes the object's statuses but the last iKeepLast; the number removed in *piRemoved. */
static int clear_status(tag_t tObject, int iKeepLast, int *piRemoved)
{
    NUV_TRACE_SCOPE("NUV_STATUS_clear_status");
    *piRemoved = 0;
    status_wso_attr_ids();
    NUV_TRACE("Object Tag = [%d], Keep last = [%d]\n", (int)tObject, iKeepLast);
    if (tObject == NULLTAG) return retcode;
    // Reads the object afresh, so that the length below counts the statuses it has now.
    CALL(ENT_refresh(tObject, false));
    int iCount = 0;
    if (CALL(RUX_length_of_attr(tObject, gtWsoStatusList, &iCount)) != 0) return retcode;
    // iKeepLast is a real number here, unlike the switch in NUV_STATUS_unrelease_object. With 5
    // statuses and 2 to keep, 3 are removed from the front; with 2 statuses and 5 to keep, the
    // value is cut to 2 and none is removed. A negative value keeps none.
    int iKeep = iKeepLast < 0 ? 0 : iKeepLast;
    if (iKeep > iCount) iKeep = iCount;
    NUV_TRACE("Statuses found = [%d]\n", iCount);
    NUV_TRACE("Using KeepLast value = [%d]\n", iKeep);
    // Leaves before the lock: an object without statuses needs no change.
    if (iCount == 0) return 0;
    tag_t tSite = NULLTAG;
    int iResult = NUV_UPL_refresh_this(tObject, true, &tSite);
    if (iResult != 0) return iResult;
    if (iCount - iKeep > 0) {
        iResult = CALL(RUX_remove_from_attr(1, &tObject, gtWsoStatusList, 0, iCount - iKeep));
        // Saved only after a successful removal; the refresh further down gives up the lock in
        // both cases.
        if (iResult == 0) iResult = NUV_UPL_save_this(tObject, tSite);
        trace_class_name(tObject);
    }
    CALL(ENT_refresh(tObject, false));
    /* a failed removal keeps the object's release date: it is still released */
    if (iResult != 0) return iResult;
    *piRemoved = iCount - iKeep;
    return NUV_STATUS_set_object_release_date(tObject, null_date, "CLEAR");
}

// The number removed is dropped here, because only the statuses of a group's top object go to the
// delete.
int NUV_STATUS_clear_status(tag_t tObject, int iKeepLast)
{
    int iRemoved = 0;
    return clear_status(tObject, iKeepLast, &iRemoved);
}

// Works as a pair of calls around a clearing. With iDelete 0 it remembers the object's statuses;
// with any other value it deletes those of them that were removed and forgets the list. The second
// call works from the stored list and does not use tObject.
int NUV_STATUS_delete_status_objects(tag_t tObject, int iDelete)
{
    status_wso_attr_ids();
    if (iDelete == 0) {
        // A list left over from an earlier group is dropped, so that it cannot be deleted along
        // with this one.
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
        // Set even when the object has no statuses or they could not be read; the count is then 0
        // and the second call deletes nothing.
        siStored = 1;
        return retcode;
    }
    if (!siStored) {
        NUV_TRACE("NO STATUS LIST STORED!\n");
        return retcode;
    }
    // Removal starts at position 0, so the removed statuses are the first ones stored. With A, B,
    // C stored and one kept, 2 were removed, and A and B are deleted.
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
    // The statuses must be stored before the clearing, since the object no longer lists them
    // afterwards.
    NUV_STATUS_delete_status_objects(tObject, 0);
    int iRemoved = 0;
    const int iResult = clear_status(tObject, iKeepLast, &iRemoved);
    // After a failed clearing the statuses may still be on the object, so none is marked for the
    // delete.
    siStoredRemoved = iResult == 0 ? iRemoved : 0;
    return iResult;
}

// Clears the item, then its item master attachments, and deletes the item's removed statuses at
// the end. An error on one object does not stop the pass; it is kept in iFirst and returned when
// the rest is done.
int NUV_STATUS_clear_status_from_item(tag_t tItem, int iKeepLast)
{
    NUV_TRACE_SCOPE("NUV_STATUS_clear_status_from_item");
    NUV_TRACE("Item Tag = [%d], Keep last = [%d]\n", (int)tItem, iKeepLast);
    if (tItem == NULLTAG) return retcode;
    int iFirst = clear_top_object(tItem, iKeepLast);
    int iCount = 0;
    PART_attachment_t *psAttachments = NULL;
    // On failure the count is forced to 0, so that the loop does not read an array that was not
    // filled.
    if (CALL(PART_list_rev_attachs_of_type(tItem, PART_item_master_atth, &iCount, &psAttachments)) != 0) iCount = 0;
    NUV_TRACE("Attachments Found = [%d]\n", iCount);
    for (int i = 0; i < iCount; i++) {
        NUV_TRACE("Attachment [%d] of [%d] - [%d]\n", i + 1, iCount, (int)psAttachments[i].object);
        status_keep_first(&iFirst, NUV_STATUS_clear_status(psAttachments[i].object, iKeepLast));
    }
    NUV_FREE(psAttachments);
    FAULT_clear_errors();
    // Comes after the attachments, because they may list the same statuses and the platform
    // refuses to delete a status that is still referenced.
    NUV_STATUS_delete_status_objects(tItem, 1);
    // The calls above have overwritten retcode, so it is set to the result of the whole pass.
    retcode = iFirst;
    return iFirst;
}

/* The Form named references of a dataset; the trace names the class of every reference, so that
 * one can see why a file reference was left alone. */
static int clear_dataset_forms(tag_t tDataset, int iKeepLast)
{
    int iFirst = 0, iRefs = 0;
    CALL(PKG_ask_dataset_ref_count(tDataset, &iRefs));
    for (int j = 0; j < iRefs; j++) {
        const tag_t tRef = dataset_named_ref(tDataset, j);
        if (tRef == NULLTAG) continue;
        trace_class_name(tRef);
        if (NUV_UPL_is_descended_from(tRef, "Form"))
            status_keep_first(&iFirst, NUV_STATUS_clear_status(tRef, iKeepLast));
    }
    return iFirst;
}

// Clears the revision, the objects related to it by the release relation list, the forms of
// related datasets and the BOM view revisions, then deletes the revision's removed statuses. The
// relation list must have been set through NUV_STATUS_revision_relations before, else no related
// object is visited.
int NUV_STATUS_clear_status_from_rev(tag_t tRev, int iKeepLast)
{
    NUV_TRACE_SCOPE("NUV_STATUS_clear_status_from_rev");
    NUV_TRACE("Rev Tag = [%d], Keep last = [%d]\n", (int)tRev, iKeepLast);
    if (tRev == NULLTAG) return retcode;
    int iFirst = clear_top_object(tRev, iKeepLast);
    tag_t tRelType = NULLTAG;
    while (NUV_STATUS_get_next_relation(&tRelType)) {
        // An unresolved name has no relation to look up. The loop goes on to the next element, so
        // that the stored position still reaches the end of the list.
        if (tRelType == NULLTAG) continue;
        int iCount = 0;
        tag_t *ptObjects = NULL;
        if (NUV_REL_get_relations(tRev, NULL, tRelType, &iCount, &ptObjects) != 0) iCount = 0;
        NUV_TRACE("Attachments Found = [%d]\n", iCount);
        for (int i = 0; i < iCount; i++) {
            status_keep_first(&iFirst, NUV_STATUS_clear_status(ptObjects[i], iKeepLast));
            trace_class_name(ptObjects[i]);
            const int iDataset = NUV_UPL_is_descended_from(ptObjects[i], "Dataset");
            // The dataset itself was cleared above like any other object; its forms follow only
            // when giUnReleaseNamedRefs is on.
            if (giUnReleaseNamedRefs && iDataset) {
                NUV_TRACE("Found a dataset, looking for Form attachments...\n");
                status_keep_first(&iFirst, clear_dataset_forms(ptObjects[i], iKeepLast));
            } else {
                NUV_TRACE("giUnReleaseNamedRefs = [%d]\n", giUnReleaseNamedRefs);
                if (iDataset) NUV_TRACE("Found a dataset, SKIPPING looking for Form attachments...\n");
            }
        }
        NUV_FREE(ptObjects);
    }
    int iBVRs = 0;
    tag_t *ptBVRs = NULL;
    if (CALL(PART_rev_list_bom_view_revs(tRev, &iBVRs, &ptBVRs)) != 0) iBVRs = 0;
    NUV_TRACE("BOM View Revisions found = [%d]\n", iBVRs);
    for (int i = 0; i < iBVRs; i++) {
        NUV_TRACE("BVR [%d] of [%d] - [%d]\n", i + 1, iBVRs, (int)ptBVRs[i]);
        status_keep_first(&iFirst, NUV_STATUS_clear_status(ptBVRs[i], iKeepLast));
    }
    NUV_FREE(ptBVRs);
    // Last for the same reason as with the item: the objects cleared above may have shared the
    // revision's statuses.
    NUV_STATUS_delete_status_objects(tRev, 1);
    retcode = iFirst;
    return iFirst;
}

/* ================================================================================================
 * Older release functions: a recursive attach of one status
 * ============================================================================================= */

/* What the attach carries from one line to the next, put back whole with a line that is undone (it
 * may have changed the status): the status attached last and its release date. */
typedef struct attach_memory_s {
    tag_t stLastAttachStatus;
    // Read once per status and then written as the release date of each object that gets the
    // status.
    NUV_date_rec_t sdLastAttachDate;
} attach_memory_t;
static attach_memory_t gamAttachMemory = {NULLTAG, {0, 0, 0, 0, 0, 0}};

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
    // The object's list is known to be empty here, so writing one element at position 0 replaces
    // nothing.
    CALL(RUX_set_attr_tags(1, &tObject, gtWsoStatusList, 0, 1, &tStatusTag));
    CALL(RUX_set_attr_date(1, &tObject, gtWsoReleaseDate, gamAttachMemory.sdLastAttachDate));
    NUV_STATUS_clear_access(1, &tObject);
    CALL(RUX_save_instances(1, &tObject, false));
    CALL(ENT_refresh(tObject, false));
}

// Declared ahead because attach_walk and attach_dataset_forms call each other.
static void attach_walk(tag_t tObject, tag_t tStatusTag);

// The forms pass through attach_walk, so they are covered by its cycle test and end in attach_one.
static void attach_dataset_forms(tag_t tDataset, tag_t tStatusTag)
{
    int iForms = 0;
    tag_t *ptForms = NULL;
    dataset_forms(tDataset, &iForms, &ptForms);
    for (int j = 0; j < iForms; j++) attach_walk(ptForms[j], tStatusTag);
    NUV_FREE(ptForms);
}

// Attaches the status to the object and to what hangs below it: related objects and BOM view
// revisions for a revision, item master attachments for an item, nothing more for other types. An
// object that already has statuses is not changed, yet the walk still goes on below it.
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
                // The walk treats a dataset as a plain object, so its forms are added from here,
                // and only when giReleaseNamedRefs is on.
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
    // Pairs with walk_enter at the top; an object refused there has already returned.
    siWalkDepth--;
}

int NUV_STATUS_attach_status(tag_t tObject, tag_t tStatusTag)
{
    NUV_TRACE_SCOPE("NUV_STATUS_attach_status");
    // Called before the memory is changed below, so that an undone line can get back the values
    // from before it.
    NUV_UPL_line_memory(&gamAttachMemory, sizeof gamAttachMemory);
    status_wso_attr_ids();
    if (tObject == NULLTAG || tStatusTag == NULLTAG) return retcode;
    // The date is looked up again only when another status comes along. The tag is stored together
    // with the date, so that the two stay a pair.
    if (tStatusTag != gamAttachMemory.stLastAttachStatus) {
        char *pszDate = NULL;
        NUV_STATUS_ask_status_release_date(tStatusTag, &gamAttachMemory.sdLastAttachDate, &pszDate);
        NUV_FREE(pszDate);
        gamAttachMemory.stLastAttachStatus = tStatusTag;
    }
    attach_walk(tObject, tStatusTag);
    return retcode;
}
