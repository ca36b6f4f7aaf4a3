/*
 * upload_items_find.cpp
 *
 * The item and revision searches of the item service (by id and .KEY columns, by key string, the
 * latest revision or the revision rule's) and the existing-item lookups of other modules.
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "upload_items.h"
#include "upload_items_internal.h"
#include "upload_workflow.h"
#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_things.h"
#include "nuv_upl_unit.h"

/* ------------------------------------------------------------------------------------------------
 * Item search
 * ------------------------------------------------------------------------------------------------ */
static const char *it_type_filter(void)
{
    // The line's own type cell wins, then the run's item type, then "Item", so the text returned
    // is never empty and NUV_UPL_ITEMS_find_item can compare it without further checks.
    if (item_pos.Type > 0 && gaszFields[item_pos.Type][0] != '\0') return gaszFields[item_pos.Type];
    return (gpszItemType != NULL && gpszItemType[0] != '\0') ? gpszItemType : "Item";
}

// Searches one of three ways: by key string, by plain ID, or by ID with .KEY columns. The first
// and last give a list that is narrowed to one item here. When that list is empty the search's own
// result is returned, which can be 0, so callers must test *ptItem as well as the result.
int NUV_UPL_ITEMS_find_item(const char *pszItemID, int iKeyFieldsCount, int *piKeyFields, tag_t *ptItem)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_find_item");
    *ptItem = NULLTAG;
    const char *pszType = it_type_filter();
    int iCount = 0;
    tag_t *ptItems = NULL;
    int lTypeIsKey = 0;
    int iResult = 0;
    const int iHasEquals = strchr(pszItemID, '=') != NULL;
    if (giAllowItemIDMFKFormat && iHasEquals) {
        char szID[NUV_UPL_ID_SIZE];
        // The key string search cuts its argument at the braces while it works, so it gets a
        // writable copy and the caller's const text stays untouched.
        NUV_STR_copy(szID, pszItemID);
        iResult = NUV_UPL_ITEMS_find_items_by_key_string(szID, &iCount, &ptItems);
        // A key string that names object_type itself has already settled the type, so the type
        // filter below is skipped.
        if (strstr(pszItemID, "object_type=") != NULL) lTypeIsKey = 1;
    } else if (iKeyFieldsCount < 1) {
        // This branch returns directly: with no .KEY columns there is no list to narrow, and the
        // type filter is not applied to the item found.
        iResult = NUV_RSRCH_find_item(pszItemID, ptItem);
        if (iResult == NUV_UPL_MULTIPLE_ITEMS)
            NUV_UPL_store_error("Multiple items found!  If using MultiField Keys then specify some .KEY fields to "
                                "identify a unique item!");
        return iResult;
    } else {
        iResult =
            NUV_UPL_ITEMS_find_items_by_keys(pszItemID, iKeyFieldsCount, piKeyFields, &iCount, &ptItems, &lTypeIsKey);
    }
    // A single hit is taken whatever its type; the type is used only to choose among several. With
    // the filter "Part", one hit of type "Document" is returned as it is, while a "Part" and a
    // "Document" together come down to the "Part" below.
    if (iCount == 1) {
        *ptItem = ptItems[0];
        NUV_FREE(ptItems);
        return iResult;
    }
    int iFiltered = 0;
    if (pszType[0] != '\0' && !lTypeIsKey) {
        int iKept = 0;
        tag_t *ptKept = NULL;
        NUV_UPL_ITEMS_filter_list_by_type(iCount, ptItems, pszType, &iKept, &ptKept);
        // The filter has copied the matching tags to a list of its own, so the search's list is
        // released before ptItems takes over the new one. From here iCount means items of the
        // wanted type.
        NUV_FREE(ptItems);
        ptItems = ptKept;
        iCount = iKept;
        iFiltered = 1;
        if (iCount == 1) {
            *ptItem = ptItems[0];
            NUV_FREE(ptItems);
            return iResult;
        }
    }
    NUV_FREE(ptItems);
    // The count is the one left after filtering: five hits of which two have the type are reported
    // as 2, and five hits of which none has it fall through as not found. The wording follows what
    // took part in the search.
    if (iCount >= 2) {
        if (iHasEquals && iFiltered)
            NUV_STR_format(gszMsg, "Found %d items of type '%s' with key search string '%s'!", iCount, pszType,
                           pszItemID);
        else if (iHasEquals)
            NUV_STR_format(gszMsg, "Found %d items with key search string '%s'!", iCount, pszItemID);
        else if (iFiltered && glKeyFieldFound)
            NUV_STR_format(gszMsg, "Found %d items of type '%s' with item ID '%s' and using supplied item .KEY fields!",
                           iCount, pszType, pszItemID);
        else if (iFiltered)
            NUV_STR_format(gszMsg, "Found %d items of type '%s' with item ID '%s'!", iCount, pszType, pszItemID);
        else
            NUV_STR_format(gszMsg, "Found %d items with item ID '%s' and using supplied item .KEY fields!", iCount,
                           pszItemID);
        NUV_UPL_store_error(gszMsg);
        return NUV_UPL_MULTIPLE_ITEMS;
    }
    return iResult;
}

// The name in the column's property record takes precedence over the attribute name held in the
// field data, which serves when there is no record or the record has no name.
static const char *it_key_prop_name(int iPos)
{
    const NUV_UPL_field_props_t *pfp = gfdFieldData[iPos].pfpFieldProps;
    if (pfp != NULL && pfp->pszAttrName != NULL) return pfp->pszAttrName;
    return gfdFieldData[iPos].szAttrName;
}

// Builds two parallel arrays, names and values, beginning with item_id, and hands them to the
// platform's key attribute search. Each name must be added together with its value, because the
// search pairs them by index under the single count iNames. On success the caller owns *pptItems
// and frees it; a key column that cannot be resolved leaves it NULL with a count of 0.
int NUV_UPL_ITEMS_find_items_by_keys(const char *pszItemID, int iKeyFieldsCount, int *piKeyFields, int *piCount,
                                     tag_t **pptItems, int *plTypeIsKey)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_find_items_by_keys");
    *piCount = 0;
    *pptItems = NULL;
    *plTypeIsKey = 0;
    char **ppszNames = NULL, **ppszValues = NULL;
    int iNames = 0, iValues = 0;
    NUV_STR_HDK_array_add_string(&ppszNames, &iNames, "item_id", NULL);
    NUV_STR_HDK_array_add_string(&ppszValues, &iValues, pszItemID, NULL);
    int iResult = 0;
    for (int i = 0; i < iKeyFieldsCount && iResult == 0; i++) {
        const int iPos = piKeyFields[i];
        // Position 0 stands for no column, as in the item_pos checks, so only positions from 1 to
        // NUV_UPL_MAX_FIELDS - 1 are read.
        if (iPos <= 0 || iPos >= NUV_UPL_MAX_FIELDS) continue;
        const char *pszValue = gaszFields[iPos];
        // The comparison is by text, not by column: a cell that repeats the item ID adds no second
        // pair beside item_id.
        if (strcmp(pszValue, pszItemID) == 0) continue;
        const char *pszName = it_key_prop_name(iPos);
        // Set before the blank test, so an object_type key column turns off the caller's type
        // filter even on a line where its cell is empty.
        if (strcmp(pszName, "object_type") == 0) *plTypeIsKey = 1;
        if (pszValue[0] == '\0') continue;
        // A column with one of these search modes names another object. Its cell is a search text,
        // not the attribute's value, so the object is found first and its tag, written as a
        // string, becomes the value searched for.
        const NUV_UPL_find_objects_field_data_t *pfo = gfdFieldData[iPos].pfofdFindObjectsFieldData;
        if (pfo != NULL && (pfo->osmSearchMode == NUV_UPL_OSM_MFK || pfo->osmSearchMode == NUV_UPL_OSM_FIND ||
                            pfo->osmSearchMode == NUV_UPL_OSM_QRY)) {
            int iFound = 0;
            tag_t *ptFound = NULL;
            NUV_UPL_OBJ_find_objects(iPos, NULL, &iFound, &ptFound);
            // A key must point at exactly one object. None or several ends the whole search with
            // -1, since leaving the key out would widen the search and could match the wrong item.
            if (iFound != 1) {
                NUV_STR_format(gszMsg,
                               iFound == 0 ? "No object found for search KEY field %d, '%s', with value '%s'!"
                                           : "Found more than 1 object for search KEY field %d, '%s', with value '%s'!",
                               iPos, gaszFieldNames[iPos], pszValue);
                NUV_UPL_store_error(gszMsg);
                NUV_FREE(ptFound);
                iResult = -1;
                break;
            }
            char *pszUid = NULL;
            NUV_HDK_CALL(RUX_tag_to_string(ptFound[0], &pszUid));
            char szUid[15];
            NUV_STR_copy(szUid, pszUid);
            NUV_FREE(pszUid);
            NUV_FREE(ptFound);
            NUV_STR_HDK_array_add_string(&ppszNames, &iNames, pszName, NULL);
            NUV_STR_HDK_array_add_string(&ppszValues, &iValues, szUid, NULL);
            continue;
        }
        /* the key searches what the line writes: its modifiers and a date of the input date format
           read as the write reads them, the type's own reading left to the search */
        char *pszRead = NUV_UPL_field_value_as_read(iPos, NUV_UPL_ITEMS_line_item_type(), pszName);
        NUV_STR_HDK_array_add_string(&ppszNames, &iNames, pszName, NULL);
        // The cell's raw text is used when the reading returns nothing.
        NUV_STR_HDK_array_add_string(&ppszValues, &iValues, pszRead != NULL ? pszRead : pszValue, NULL);
        NUV_FREE(pszRead);
    }
    // Skipped when a key column failed; the cleanup below runs either way, which is why the loop
    // breaks instead of returning.
    if (iResult == 0)
        iResult = NUV_HDK_CALL(PART_find_items_by_key_attributes(iNames, (const char *const *)ppszNames,
                                                                 (const char *const *)ppszValues, piCount, pptItems));
    for (int i = 0; i < iNames; i++) NUV_FREE(ppszNames[i]);
    for (int i = 0; i < iValues; i++) NUV_FREE(ppszValues[i]);
    NUV_FREE(ppszNames);
    NUV_FREE(ppszValues);
    return iResult;
}

// Accepts three forms. "0001{object_type=Part}" is searched as "item_id=0001,object_type=Part";
// "{item_id=0001,object_type=Part}" is searched as the text between the braces; a string without
// an opening brace goes as it stands, up to a closing brace if there is one. The argument is
// changed during the call and put back before the return, so it must be writable.
int NUV_UPL_ITEMS_find_items_by_key_string(char *pszItemID, int *piCount, tag_t **pptItems)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_find_items_by_key_string");
    // Both braces are located before either is overwritten: strchr would stop at the terminator
    // put in place of the first and miss the second.
    char *pszOpen = strchr(pszItemID, '{');
    char *pszClose = strchr(pszItemID, '}');
    if (pszOpen != NULL) *pszOpen = '\0';
    if (pszClose != NULL) *pszClose = '\0';
    char *pszAllocated = NULL;
    const char *pszSearch = pszItemID;
    if (pszOpen != NULL && pszOpen != pszItemID) {
        // The 10 extra bytes are the 8 of "item_id=", the comma and the terminator. For "0001" and
        // "object_type=Part" that is 4 + 16 + 10 = 30, which the 29 characters and their
        // terminator fill exactly.
        const size_t n = strlen(pszItemID) + strlen(pszOpen + 1) + 10;
        pszAllocated = (char *)NUV_HEAP_alloc(n);
        if (pszAllocated != NULL) NUV_STR_format(pszAllocated, n, "item_id=%s,%s", pszItemID, pszOpen + 1);
        pszSearch = pszAllocated != NULL ? pszAllocated : "";
    } else if (pszOpen != NULL) {
        pszSearch = pszOpen + 1;
    }
    const int iResult = NUV_HDK_CALL(PART_find_items_by_string(pszSearch, piCount, pptItems));
    // The braces go back only after the search, because pszSearch may point straight into this
    // buffer.
    if (pszOpen != NULL) *pszOpen = '{';
    if (pszClose != NULL) *pszClose = '}';
    NUV_FREE(pszAllocated);
    return iResult;
}

// Copies the tags of the wanted type, in their order, into a new list that the caller frees; the
// source list is neither changed nor freed. *pptKept stays NULL when nothing matches. The type
// name must be equal, so an item of a subtype is not kept.
int NUV_UPL_ITEMS_filter_list_by_type(int iCount, const tag_t *ptItems, const char *pszType, int *piKept,
                                      tag_t **pptKept)
{
    *piKept = 0;
    *pptKept = NULL;
    for (int i = 0; i < iCount; i++) {
        char szType[NUV_UPL_ID_SIZE] = "";
        // An item whose type cannot be read is left out, as it cannot be shown to match.
        if (DSK_ask_object_type(ptItems[i], szType) != 0) continue;
        if (strcmp(szType, pszType) != 0) continue;
        tag_t *ptNew = (tag_t *)NUV_HEAP_realloc(*pptKept, sizeof(tag_t) * (*piKept + 1));
        if (ptNew == NULL) break;
        *pptKept = ptNew;
        (*pptKept)[(*piKept)++] = ptItems[i];
    }
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Revision search
 * ------------------------------------------------------------------------------------------------ */
static void it_add_seq_note(tag_t tRev)
{
    tag_t tProp = NULLTAG;
    char *pszSeq = NULL;
    // The value is asked for only when the property was found. If either call gives nothing, the
    // note is still written, with a blank in place of the number.
    if (NUV_HDK_CALL(FACET_ask_property_by_name(tRev, "sequence_id", &tProp)) == 0)
        NUV_HDK_CALL(FACET_UIF_ask_value(tProp, &pszSeq));
    char szNote[64];
    NUV_STR_format(szNote, "(Current SeqID %s)", pszSeq != NULL ? pszSeq : "");
    NUV_FREE(pszSeq);
    // Added to the notes already there, so the callers write their own revision note with
    // NUV_UPL_STORE_NEW before coming here.
    it_notes(szNote, NUV_UPL_STORE_ADD);
}

static int it_read_rev_id(NUV_UPL_item_data_t *pid)
{
    const int iResult = PART_ask_rev_id(pid->RevTag, pid->RevID);
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "PART_ask_rev_id failed!", __FILE__, __LINE__);
    return iResult;
}

/* The latest revision the plan found, or the line ended without one. */
static int it_latest_rev(NUV_UPL_item_data_t *pid, const NUV_UPL_item_plan_t *pp)
{
    // A failed lookup and an empty answer are kept apart: a platform error is stored and returned
    // as it is, while a lookup that worked but gave no revision gets a status of its own, counts
    // in giRevsNotFound and returns -1.
    pid->RevTag = pp->tRev;
    if (pp->iRevResult != 0) {
        NUV_UPL_store_hdk_errors(pp->iRevResult, "PART_ask_latest_rev failed!", __FILE__, __LINE__);
        return pp->iRevResult;
    }
    if (pid->RevTag == NULLTAG) {
        NUV_STR_format(gszMsg, "Could not find latest rev for item [%s]", pid->ItemID);
        NUV_UPL_store_error(gszMsg);
        it_status("LATEST REV NOT FOUND", NUV_UPL_STORE_APPEND);
        giRevsNotFound++;
        return -1;
    }
    if (it_read_rev_id(pid) != 0) return retcode;
    char szNote[NUV_UPL_ID_SIZE + 20];
    NUV_STR_format(szNote, "LATEST REV '%s'", pid->RevID);
    // This starts the notes afresh and it_add_seq_note adds to them, so the two must stay in this
    // order.
    it_notes(szNote, NUV_UPL_STORE_NEW);
    it_status("LATEST REV FOUND", NUV_UPL_STORE_APPEND);
    it_add_seq_note(pid->RevTag);
    return 0;
}

/* The revision the plan found by the item revision rule, or the line ended without one. */
static int it_rule_rev(NUV_UPL_item_data_t *pid, const NUV_UPL_item_plan_t *pp)
{
    // Same course as it_latest_rev, but the messages name the rule, and the success note takes its
    // rule text from the plan's szRuleHow rather than from the run's setting.
    pid->RevTag = pp->tRev;
    if (pp->iRevResult != 0) {
        NUV_UPL_store_hdk_errors(pp->iRevResult, "SCOPE_item_ask_configured failed!", __FILE__, __LINE__);
        return pp->iRevResult;
    }
    if (pid->RevTag == NULLTAG) {
        NUV_STR_format(gszMsg, "Could not find rev for item '%s' using rev rule '%s'", pid->ItemID,
                       gpszItemRevRule != NULL ? gpszItemRevRule : "");
        NUV_UPL_store_error(gszMsg);
        it_status("NO REV FOUND", NUV_UPL_STORE_APPEND);
        giRevsNotFound++;
        return -1;
    }
    if (it_read_rev_id(pid) != 0) return retcode;
    char szNote[NUV_UPL_COL_SIZE];
    NUV_STR_format(szNote, "REV '%s', RULE '%s'", pid->RevID, pp->szRuleHow);
    it_notes(szNote, NUV_UPL_STORE_NEW);
    it_status("REV FOUND", NUV_UPL_STORE_APPEND);
    it_add_seq_note(pid->RevTag);
    return 0;
}

/* The revision step of the get, acting on its plan: the revision found, made or refused. */
int nuv_upl_find_rev(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, int *piUpdateRev)
{
    NUV_TRACE_SCOPE("nuv_upl_find_rev");
    // The line's cell fills the revision ID only when the caller gave none, the mode is not 2
    // (latest revision whatever the ID says) and there is a revision column; a negative iRevField
    // means there is none.
    if (pco->UseLatestRev != 2 && pid->RevID[0] == '\0' && pco->iRevField >= 0)
        NUV_STR_copy(pid->RevID, it_field(pco->iRevField));
    NUV_UPL_item_plan_t plan;
    NUV_UPL_item_plan_t *pp = &plan;
    // The item has been found or made by now, so its step is fixed as KEEP and only the revision
    // is planned. it_plan_rev does the looking up; the rest of this function turns its answer into
    // status, counters and, if need be, a new revision.
    memset(pp, 0, sizeof(*pp));
    plan.tItem = pid->ItemTag;
    plan.eItem = NUV_UPL_ITEM_STEP_KEEP;
    it_plan_rev(pid->ItemTag, pid->RevID, pid->ItemType, pco, *piUpdateRev, pp);
    // No revision is wanted for this line. That is a success with pid->RevTag left as it was, so a
    // result of 0 does not prove that a revision was found.
    if (pp->eRevLookup == NUV_UPL_REV_NONE) {
        *piUpdateRev = 0;
        return 0;
    }
    // These two set the row's status and notes but not pszStatus, which they are not given.
    if (pp->eRevLookup == NUV_UPL_REV_LATEST) return it_latest_rev(pid, pp);
    if (pp->eRevLookup == NUV_UPL_REV_BY_RULE) return it_rule_rev(pid, pp);
    pid->RevTag = pp->tRev;
    if (pp->iRevResult != 0) {
        /* a search the platform failed: the revision is not found, as the row says, with the
           platform's error (neither made nor taken for missing) */
        NUV_UPL_store_hdk_errors(pp->iRevResult, "NUV_RSRCH_find_revision failed!", __FILE__, __LINE__);
        it_status("REV NOT FOUND", NUV_UPL_STORE_APPEND);
        giRevsNotFound++;
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV NOT FOUND");
        return pp->iRevResult;
    }
    if (pid->RevTag != NULLTAG) {
        // "REV EXISTS" is for a run that creates revisions without updating them, on an item that
        // was there before: the line had nothing to make. Any other case reads "REV FOUND".
        it_status((!giNewItem && pco->CreateRev && !pco->UpdateRev) ? "REV EXISTS" : "REV FOUND", NUV_UPL_STORE_APPEND);
        it_add_seq_note(pid->RevTag);
        return 0;
    }
    // Without leave to create, a missing revision ends the line. The error text is added only when
    // an update was asked for; otherwise the status and the counter are the whole report.
    if (!pco->CreateRev) {
        if (pco->UpdateRev) {
            NUV_STR_format(gszMsg, "Rev '%s' does not exist!", pid->RevID);
            NUV_UPL_store_error(gszMsg);
        }
        it_status("REV NOT FOUND", NUV_UPL_STORE_APPEND);
        giRevsNotFound++;
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV NOT FOUND");
        return -1;
    }
    // Tested after CreateRev, so the clash is reported only when a revision was about to be made:
    // the ID belongs to an item of another type, and no revision is put under it.
    if (pp->eRev == NUV_UPL_ITEM_STEP_REFUSE) {
        NUV_STR_format(gszMsg, "The item [%s] already exists as a [%s] item", pid->ItemID, pp->szFoundType);
        NUV_UPL_store_error(gszMsg);
        char szWord[NUV_UPL_ID_SIZE + 32];
        NUV_STR_format(szWord, "ERROR - ITEM EXISTS AS [%s]", pp->szFoundType);
        it_status(szWord, NUV_UPL_STORE_APPEND);
        return -1;
    }
    // The status is stored before the attempt and completed afterwards: "REV CREATE" gains a "D"
    // on success or " Failed" otherwise.
    it_status("REV CREATE", NUV_UPL_STORE_NEW);
    NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV CREATE");
    /* a failed creation's row: the revision below its item, as the service writes it */
    NUV_UPL_fail_step_t fs;
    char szName[2 * NUV_UPL_ID_SIZE + 4];
    NUV_STR_format(szName, "%s / %s", pid->ItemID, pid->RevID);
    // The step's row is built with an indent of at least 1, which places it below the item, and
    // the indent is put back before the creation starts.
    const int iIndent = *gpiOutputIndent;
    if (*gpiOutputIndent < 1) *gpiOutputIndent = 1;
    NUV_UPL_ITEMS_step_text(&fs, "(...Revision)", szName, "REV CREATE Failed", 0, NULL, &giRevsCreateFailed);
    *gpiOutputIndent = iIndent;
    // The begin and end calls bracket the creation alone; the step is ended on both outcomes
    // before the result is looked at.
    const int iStep = NUV_UPL_ITEMS_step_begin(&fs);
    const int iResult = create_new_rev(pid);
    NUV_UPL_ITEMS_step_end(iStep);
    if (iResult == 0) {
        NUV_UPL_ITEMS_step_made(0, 1, &fs);
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV CREATED");
        NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "D", NUV_UPL_STORE_ADD);
        *piUpdateRev = 1;
        // A new revision is also marked for update through piUpdateRev, whatever the option said
        // before.
        giNewRev = 1;
        giRevsCreated++;
        return 0;
    }
    NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV CREATE FAILED");
    it_status(" Failed", NUV_UPL_STORE_ADD);
    giRevsCreateFailed++;
    return iResult;
}

// Returns 0 in every case; errors are stored, and a NULLTAG in *ptRev is how the caller learns
// that there is no revision. With giUpdateLatestRev 2 the latest revision is taken even if an ID
// is given; with 0 a blank ID gives no revision; with another value a blank ID gives the latest
// and a given ID is searched for.
int NUV_UPL_ITEMS_get_rev(tag_t tItem, const char *pszRevID, tag_t *ptRev)
{
    *ptRev = NULLTAG;
    if (giUpdateLatestRev == 2 || pszRevID == NULL || pszRevID[0] == '\0') {
        if (giUpdateLatestRev == 0) return 0;
        const int iResult = NUV_HDK_CALL(PART_ask_latest_rev(tItem, ptRev));
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "PART_ask_latest_rev failed!", __FILE__, __LINE__);
        return 0;
    }
    const int iResult = NUV_RSRCH_find_revision(tItem, pszRevID, ptRev);
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "NUV_RSRCH_find_revision failed!", __FILE__, __LINE__);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Existing-item lookups for other modules
 * ------------------------------------------------------------------------------------------------ */
static int it_find_bvr(NUV_UPL_item_data_t *pid, const char *pszViewType, char *pszStatus);

// Looks up an item, its revision and, if a view type is given, its BVR for another module. Create
// and update options are all zero, so a missing revision is reported and not made.
// giStoreValueDisabled is on during the lookups and must be cleared on every way out, including
// any return added later.
int NUV_UPL_get_existing_item_data(NUV_UPL_item_data_t *pid, const char *pszViewType, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_existing_item_data");
    char szOwnStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    if (pszStatus == NULL) pszStatus = szOwnStatus;
    NUV_UPL_create_options_t co;
    memset(&co, 0, sizeof(co));
    // A revision ID from the caller forces the mode to 0, so a run set to 2 (latest whatever the
    // ID) cannot override it.
    co.UseLatestRev = pid->RevID[0] == '\0' ? giUpdateLatestRev : 0;
    co.iItemField = -1;
    // With -1, nuv_upl_find_rev does not fill a blank revision ID from the current line, which may
    // concern a different item.
    co.iRevField = -1;
    co.iKeyFieldsCount = 0;
    int iUpdateItem = 0, iUpdateRev = 0;
    giStoreValueDisabled = 1;
    int iResult = nuv_upl_find_item(pid, &co, pszStatus, &iUpdateItem, &iUpdateRev);
    // The tag decides, not the result, because a search that finds nothing can still return 0.
    if (pid->ItemTag == NULLTAG) {
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "ITEM NOT FOUND");
        giStoreValueDisabled = 0;
        return iResult;
    }
    // The type is read from the item found, as the revision step passes pid->ItemType to its plan.
    DSK_ask_object_type(pid->ItemTag, pid->ItemType);
    if (iResult == 0) iResult = nuv_upl_find_rev(pid, &co, pszStatus, &iUpdateRev);
    // This also covers the case where no revision was wanted: the status then says "REV NOT FOUND"
    // although the result is 0.
    if (pid->RevTag == NULLTAG) {
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "REV NOT FOUND");
        giStoreValueDisabled = 0;
        return iResult;
    }
    if (iResult == 0 && pszViewType != NULL) iResult = it_find_bvr(pid, pszViewType, pszStatus);
    giStoreValueDisabled = 0;
    return iResult;
}

// Works like NUV_UPL_get_existing_item_data, but with the caller's own options and key columns,
// and it keeps the item already in pidItemData when the line names the same one again. The status
// texts are built from the caller's labels.
int NUV_UPL_get_existing_item_data_inc_keys(NUV_UPL_item_fields_data_t *pifd)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_existing_item_data_inc_keys");
    NUV_UPL_item_data_t *pid = pifd->pidItemData;
    NUV_UPL_create_options_t *pco = &pifd->coOptions;
    if (pid->RevID[0] == '\0') pco->UseLatestRev = giUpdateLatestRev;
    int iSame = pifd->iSameItem;
    // The comparison makes sense only when an item is held from before; with no tag the search
    // below runs.
    if (!iSame && pid->ItemTag != NULLTAG)
        iSame = NUV_UPL_ITEMS_is_same_item(pco->iItemField, pifd->iKeyFieldsCount, pifd->piKeyFields);
    int iResult = 0;
    giStoreValueDisabled = 1;
    if (!iSame) {
        iResult = nuv_upl_find_item(pid, pco, pifd->szStatus, &pco->UpdateItem, &pco->UpdateRev);
        if (pid->ItemTag == NULLTAG) {
            NUV_STR_format(pifd->szStatus, "%s NOT FOUND", pifd->osItemStatus.szLabel);
            giStoreValueDisabled = 0;
            return iResult;
        }
        DSK_ask_object_type(pid->ItemTag, pid->ItemType);
    }
    NUV_UPL_store_field_value(pco->iItemField);
    if (pco->iKeyFieldsCount > 0) NUV_UPL_store_field_values(pco->iKeyFieldsCount, pco->piKeyFields);
    // The update flag passed here is the one inside pco, so the revision step clears or sets the
    // caller's option directly: cleared when no revision is wanted, set when one was made.
    if (iResult == 0) iResult = nuv_upl_find_rev(pid, pco, pifd->szStatus, &pco->UpdateRev);
    if (pid->RevTag == NULLTAG) NUV_STR_format(pifd->szStatus, "%s NOT FOUND", pifd->osRevStatus.szLabel);
    giStoreValueDisabled = 0;
    return iResult;
}

// Copies the run's switches and column positions into the shared options. The key column members
// are not touched and keep what they held.
void NUV_UPL_ITEMS_set_run_create_options(void)
{
    gcoCreateOptions.CreateItem = giCreateItems;
    gcoCreateOptions.CreateRev = giCreateRevs;
    gcoCreateOptions.UpdateItem = giUpdateItems;
    gcoCreateOptions.UpdateRev = giUpdateRevs;
    gcoCreateOptions.UseLatestRev = giUpdateLatestRev;
    gcoCreateOptions.iItemField = item_pos.ID;
    gcoCreateOptions.iRevField = rev_pos.ID;
}

int NUV_UPL_get_item_data_quick(NUV_UPL_item_data_t *pid, char *pszStatus)
{
    (void)pszStatus;
    // Refreshed on each call, so a switch changed since the last one takes effect. The status text
    // goes to the shared gszMsg buffer.
    NUV_UPL_ITEMS_set_run_create_options();
    return nuv_upl_get_item_data(pid, &gcoCreateOptions, gszMsg);
}

int NUV_UPL_ITEMS_process_module_for_object(NUV_UPL_item_data_t *pid, int iLevel)
{
    // Only the DATASETS mode has work here; the return is 0 whether or not it ran.
    if (gpszMode != NULL && strcmp(gpszMode, "DATASETS") == 0) NUV_UPL_FILES_process_dataset(pid, iLevel);
    return 0;
}

static int it_find_bvr(NUV_UPL_item_data_t *pid, const char *pszViewType, char *pszStatus)
{
    // nuv_upl_bom_find_bvr has no view type parameter, so the type is handed over through the
    // global and the former value is restored straight after, before anything else can read the
    // borrowed pointer.
    char *pszSaved = gpszViewType;
    gpszViewType = (char *)pszViewType;
    const int iResult = nuv_upl_bom_find_bvr(pid);
    gpszViewType = pszSaved;
    NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, pid->BvrTag == NULLTAG ? "BVR NOT FOUND" : "BVR FOUND");
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * The things of an item line: its item and its revision
 * ------------------------------------------------------------------------------------------------ */
/* The .KEY columns that, with the item id, name the line's item: found once a run. */
static int s_iThingKeyFields = -1;
static int *s_piThingKeyFields = NULL;
static int s_iThingByTag = -1; /* the item or revision column is a tag field: the line makes neither */

static void it_thing_columns(void)
{
    // The count doubles as the marker: -1 means not looked for yet, 0 means looked for and no .KEY
    // column found, so the search is not repeated in either settled case.
    if (s_iThingKeyFields >= 0) return;
    s_iThingKeyFields = 0;
    NUV_UPL_find_fields(NULL, NULL, "KEY", &s_iThingKeyFields, &s_piThingKeyFields);
    s_iThingByTag = (item_pos.ID > 0 && NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[item_pos.ID], item_pos.ID) > 0) ||
                    (rev_pos.ID > 0 && NUV_UPL_OBJ_is_a_tag_field(gaszFieldNames[rev_pos.ID], rev_pos.ID) > 0);
}

void NUV_UPL_ITEMS_things_reset(void)
{
    // The list and its count belong together: putting the count back to -1 makes the next
    // it_thing_columns search again, which must not happen while the old list is still held.
    NUV_FREE(s_piThingKeyFields);
    s_iThingKeyFields = -1;
    s_iThingByTag = -1;
}

static const char *it_thing_id(void)
{
    return item_pos.ID > 0 ? gaszFields[item_pos.ID] : "";
}

/* The line's revision id, when it names a revision of its own (not the latest one, whatever it is). */
static const char *it_thing_rev_id(void)
{
    if (rev_pos.ID <= 0 || giUpdateLatestRev == 2) return "";
    return gaszFields[rev_pos.ID];
}

static void it_thing_item_key(NUV_UPL_thing_key_t *pKey)
{
    // The columns must be known before s_iThingByTag is read, as its initial -1 would count as
    // true and leave the line unnamed.
    it_thing_columns();
    /* an id generated for the line, or an object named by its tag, is no line's to make again */
    if (s_iThingByTag || it_thing_id()[0] == '\0') return;
    // The key is the ID followed by each .KEY column, so two lines with the same ID but different
    // key cells are different items. iNamed is set last; a line that names no item returns earlier
    // without setting it.
    NUV_UPL_thing_key_add(pKey, it_thing_id());
    for (int i = 0; i < s_iThingKeyFields; i++) NUV_UPL_thing_key_column(pKey, s_piThingKeyFields[i]);
    pKey->iNamed = 1;
}

static void it_thing_rev_key(NUV_UPL_thing_key_t *pKey)
{
    // The item's key comes first, then the revision ID, so revision B of one item differs from
    // revision B of another. The item step has set iNamed, and it is taken back when the line has
    // no revision of its own; otherwise the item's key alone would pass for a revision.
    it_thing_item_key(pKey);
    if (!pKey->iNamed || it_thing_rev_id()[0] == '\0') {
        pKey->iNamed = 0;
        return;
    }
    NUV_UPL_thing_key_add(pKey, it_thing_rev_id());
}

/* The item of the line by the item search, NULLTAG when it is not in the site. */
static tag_t it_thing_item(void)
{
    tag_t tItem = NULLTAG;
    // Relies on it_thing_columns having run: with the count still at -1 the search would go by ID
    // alone. Any nonzero result, several matches included, is treated as no item.
    if (NUV_UPL_ITEMS_find_item(it_thing_id(), s_iThingKeyFields, s_piThingKeyFields, &tItem) != 0) return NULLTAG;
    return tItem;
}

static int it_thing_item_stands(void)
{
    return it_thing_item() != NULLTAG;
}

static int it_thing_rev_stands(void)
{
    const tag_t tItem = it_thing_item();
    tag_t tRev = NULLTAG;
    // NUV_UPL_ITEMS_get_rev returns 0 even after an error, so the tag is the only thing to test.
    if (tItem != NULLTAG) NUV_UPL_ITEMS_get_rev(tItem, it_thing_rev_id(), &tRev);
    return tRev != NULLTAG;
}

tag_t NUV_UPL_ITEMS_thing_item(tag_t *ptRev)
{
    // Called from outside, so it finds the columns itself and does not search on a blank ID. An
    // item can come back with *ptRev still NULLTAG, when its revision is absent or none was asked
    // for.
    it_thing_columns();
    *ptRev = NULLTAG;
    const tag_t tItem = it_thing_id()[0] != '\0' ? it_thing_item() : NULLTAG;
    if (tItem != NULLTAG) NUV_UPL_ITEMS_get_rev(tItem, it_thing_rev_id(), ptRev);
    return tItem;
}

/* A line of an item or revision that went with a failed line: the repetition of that line, in the
   row of its own ids. */
void NUV_UPL_ITEMS_thing_follows(void)
{
    char szType[NUV_UPL_ID_SIZE + 16];
    char szName[2 * NUV_UPL_ID_SIZE + 4];
    const char *pszType = NUV_UPL_ITEMS_line_item_type();
    // A revision ID of the line's own decides the form of the row: type "Part" with item 0001 and
    // revision B gives "PartRevision" and "0001 / B", without it "Part" and "0001".
    if (it_thing_rev_id()[0] != '\0') {
        NUV_STR_format(szType, "%sRevision", pszType);
        NUV_STR_format(szName, "%s / %s", it_thing_id(), it_thing_rev_id());
    } else {
        NUV_STR_copy(szType, pszType);
        NUV_STR_copy(szName, it_thing_id());
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "SAME BAD OBJECT", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("SAME BAD OBJECT");
    /* counted as the line alone counts the object it lacks: not made, or (not to be made) not found */
    if (strcmp(NUV_UPL_things_followed()->pszName, "ITEM") == 0)
        (*(giCreateItems ? &giItemsCreateFailed : &giItemsNotFound))++;
    else
        (*(giCreateRevs ? &giRevsCreateFailed : &giRevsNotFound))++;
    // Last, once every cell, the error and the counter of this row are set.
    NUV_UPL_write_line();
}

// The order matters: NUV_UPL_ITEMS_thing_kinds_when takes the item from index 0 and the revision
// from index 1. The name "ITEM" is also compared in NUV_UPL_ITEMS_thing_follows, where any other
// name is counted as a revision.
static const NUV_UPL_thing_kind_t s_aItemKinds[] = {
    {"ITEM", it_thing_item_key, it_thing_item_stands, NUV_UPL_ITEMS_thing_follows, &giItemsCreateFailed, "Item",
     "SAME BAD OBJECT"},
    {"REV", it_thing_rev_key, it_thing_rev_stands, NUV_UPL_ITEMS_thing_follows, &giRevsCreateFailed,
     "ItemRevision", "SAME BAD OBJECT"},
};

// The table is static and stays owned here; the caller must not free it.
const NUV_UPL_thing_kind_t *NUV_UPL_ITEMS_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aItemKinds / sizeof s_aItemKinds[0]);
    return s_aItemKinds;
}

/* The run's mode names the line's item only when this says so (one mode a run). */
static int (*s_pfnItemNamed)(void) = NULL;

static void it_thing_item_key_when(NUV_UPL_thing_key_t *pKey)
{
    // The key function takes no argument but the key, so the condition comes from the file's
    // static pointer. When it says no, the key is left as it came, with iNamed not set.
    if (s_pfnItemNamed()) it_thing_item_key(pKey);
}

static void it_thing_rev_key_when(NUV_UPL_thing_key_t *pKey)
{
    if (s_pfnItemNamed()) it_thing_rev_key(pKey);
}

// Fills pTo, which must have room for two entries, with copies whose key functions first ask
// pfnNamed; the table itself is unchanged. The condition is held once for the file, so a second
// call with another function changes it for copies handed out earlier too.
int NUV_UPL_ITEMS_thing_kinds_when(NUV_UPL_thing_kind_t *pTo, int (*pfnNamed)(void))
{
    s_pfnItemNamed = pfnNamed;
    pTo[0] = s_aItemKinds[0];
    pTo[0].pfnKey = it_thing_item_key_when;
    pTo[1] = s_aItemKinds[1];
    pTo[1].pfnKey = it_thing_rev_key_when;
    return 2;
}
