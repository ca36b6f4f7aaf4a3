/*
 * upload_items_ids.cpp
 *
 * The two ways an item line names its item other than by its ItemID: an automatic item id drawn
 * for it (with the new item ids log), and the search of SEARCH FOR ITEMS BY, whose items are each
 * updated and whose missing item is made.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "upload_items.h"
#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "upload_objects.h"

// Gives an upload line its item in one of two ways: by drawing a new id for the record, or by
// searching for existing items by name. The id path draws from one of two generators, checks the
// length, then puts the id into the record, the line's field and the output row; a log line that
// needs an object's tag has to wait until the object exists. The search path splits its option
// once, keeps the result in file statics for the whole run, and takes each hit through item and
// then revision. Where no hit will do, it creates one item from the line.
static void it_status(const char *pszWord, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszWord, iMode);
}

static void it_notes(const char *pszWord, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszWord, iMode);
}

/* ------------------------------------------------------------------------------------------------
 * Automatic item ids and the new item ids log
 * ------------------------------------------------------------------------------------------------ */
static void it_new_ids_line(const char *pszLine)
{
    // The log is optional: with no file open the text is dropped and nothing is reported.
    if (fNewItemIDsFile == NULL) return;
    fprintf(fNewItemIDsFile, "%s\n", pszLine);
    // Flushed after each entry, so ids already given out are in the file even if the run ends
    // early.
    fflush(fNewItemIDsFile);
}

// The caller owns the returned string and releases it with NUV_FREE. A missing id is only recorded
// as a stored error here, so callers test the pointer as well as the return value.
int NUV_UPL_ITEMS_generate_basic_item_id(const char *pszItemType, char **ppszID)
{
    *ppszID = NULL;
    tag_t tType = NULLTAG;
    NUV_HDK_CALL(QVTYPE_find_type(pszItemType, "Item", &tType));
    logical lModifiable = false;
    const int iResult = NUV_HDK_CALL(HOOK_new_item_id(NULLTAG, tType, &lModifiable, ppszID));
    if (iResult != 0 || *ppszID == NULL) NUV_UPL_store_error("new_item_id failed!");
    return retcode;
}

// Draws one id from the live generator and so advances it; a report run must call this only inside
// its markpoint.
static int it_draw_item_id(const char *pszItemType, int iBasic, char **ppszID)
{
    if (iBasic) return NUV_UPL_ITEMS_generate_basic_item_id(pszItemType, ppszID);
    const int iResult =
        NUV_HDK_CALL(IDGEN_next_value(pszItemType, "item_id", NULLTAG, "", "", "", NULLTAG, "", " ", ppszID));
    if (iResult != 0 || *ppszID == NULL) NUV_UPL_store_error("IDGEN_next_value failed!");
    return iResult;
}

/* A report run changes nothing on the site, its id counters included: ids are drawn inside a
 * markpoint that is rolled back. So that the report shows the ids a real run would give its
 * lines in turn, the ids drawn for a type are kept and handed out in order; when they run out,
 * twice as many are drawn afresh from the unchanged counter. */
static int it_draw_report_item_id(const char *pszItemType, int iBasic, char **ppszID)
{
    // Kept per item type for the whole run: first counts the ids already handed out, second holds
    // the ids drawn, so first is also the index of the next id to give.
    static std::map<std::string, std::pair<size_t, std::vector<std::string>>> s_mDrawn;
    auto &drawn = s_mDrawn[pszItemType];
    int iResult = 0;
    if (drawn.first >= drawn.second.size()) {
        tag_t tMark = NULLTAG;
        iResult = NUV_UPL_place_mark(&tMark);
        if (iResult != 0) return iResult;
        // Each redraw starts from the same counter and therefore repeats the ids already handed
        // out, which is why the list must grow past them. With first at 0 one id is drawn, at 1
        // three are drawn and the second and third are new, at 3 seven are drawn.
        const size_t iWanted = 2 * drawn.first + 1;
        drawn.second.clear();
        while (iResult == 0 && drawn.second.size() < iWanted) {
            char *pszID = NULL;
            iResult = it_draw_item_id(pszItemType, iBasic, &pszID);
            if (iResult == 0 && pszID != NULL) drawn.second.push_back(pszID);
            // Success without an id has to count as a failure, or the list would stop growing and
            // the loop would never end.
            if (pszID == NULL && iResult == 0) iResult = -1;
            NUV_FREE(pszID);
        }
        NUV_UPL_end_mark(tMark, 0);
        // A draw that failed part way still serves if it got past the current position: with first
        // at 1 and two of three ids drawn, the second is handed out. Otherwise first stays as it
        // was and the next call draws again.
        if (drawn.first >= drawn.second.size()) return iResult;
    }
    *ppszID = NUV_STR_dup(drawn.second[drawn.first++].c_str());
    return 0;
}

// Returns 0 with ItemID filled, or -1 with the error stored, the status set and the output row
// already written.
int NUV_UPL_ITEMS_get_auto_gen_id(NUV_UPL_item_data_t *pid, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_get_auto_gen_id");
    char *pszID = NULL;
    const int iBasic = giAutoGenerateBasicItemID;
    int iResult = giReportFile ? it_draw_report_item_id(pid->ItemType, iBasic, &pszID)
                               : it_draw_item_id(pid->ItemType, iBasic, &pszID);
    /* A generated id must fit the record's buffer; a longer one is refused, never cut. */
    if (iResult == 0 && pszID != NULL && strlen(pszID) >= NUV_UPL_ID_SIZE) {
        NUV_STR_format(gszMsg, "Generated item ID '%.40s...' is longer than %d characters!", pszID,
                       NUV_UPL_ID_SIZE - 1);
        NUV_UPL_store_error(gszMsg);
        // Sends the overlong id through the same failure branch as a failed draw, which also frees
        // it.
        iResult = -1;
    }
    if (iResult != 0 || pszID == NULL) {
        const char *pszWord = iBasic ? "NO BASIC ITEM ID GENERATED!" : "NO ITEM ID GENERATED!";
        NUV_UPL_store_error(pszWord);
        it_status(pszWord, NUV_UPL_STORE_APPEND);
        NUV_STR_copy(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, pszWord);
        NUV_UPL_write_line();
        it_new_ids_line(iBasic ? "ITEM BASIC ID GENERATION FAILED" : "ITEM ID GENERATION FAILED");
        NUV_FREE(pszID);
        return -1;
    }
    NUV_STR_copy(pid->ItemID, pszID);
    // The line's own ItemID column, if it has one, takes the drawn id too, so code that reads the
    // field sees the same value as the record.
    if (item_pos.ID > 0) NUV_STR_copy(gaszFields[item_pos.ID], NUV_UPL_FIELD_VALUE_SIZE, pszID);
    char szName[2 * NUV_UPL_ID_SIZE + 16];
    NUV_UPL_ITEMS_auto_name(pid->ItemID, pid->RevID, szName, sizeof szName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
    NUV_STR_format(pszStatus, NUV_UPL_STATUS_TEXT_SIZE, "%.239s", szName);
    const int iMap = fld_pos.AutoItemIDMapping;
    // Without a mapping column the id is logged alone; with ordinary text there, id and text are
    // joined by the field separator. ITEM_TAG and REV_TAG log nothing yet, because the object has
    // no tag before it is created; NUV_UPL_ITEMS_store_auto_gen_details writes that entry.
    if (iMap <= 0) {
        it_new_ids_line(pid->ItemID);
    } else if (strcmp(gaszFields[iMap], "ITEM_TAG") != 0 && strcmp(gaszFields[iMap], "REV_TAG") != 0) {
        char *pszLine = NUV_STR_concat(pid->ItemID, gszFieldSeparator);
        char *pszFull = NUV_STR_concat(pszLine, gaszFields[iMap]);
        it_new_ids_line(pszFull);
        NUV_FREE(pszLine);
        NUV_FREE(pszFull);
    }
    NUV_FREE(pszID);
    return 0;
}

// To be called after creation, once ItemTag or RevTag is set. It returns 0 in every case, so a log
// entry that can't be written does not fail the item.
int NUV_UPL_ITEMS_store_auto_gen_details(NUV_UPL_item_data_t *pid)
{
    const int iMap = fld_pos.AutoItemIDMapping;
    if (iMap <= 0) return 0;
    tag_t tObject = NULLTAG;
    if (strcmp(gaszFields[iMap], "ITEM_TAG") == 0)
        tObject = pid->ItemTag;
    else if (strcmp(gaszFields[iMap], "REV_TAG") == 0)
        tObject = pid->RevTag;
    else
        return 0;
    if (tObject == NULLTAG) return 0;
    char *pszUid = NULL;
    if (RUX_tag_to_string(tObject, &pszUid) == 0 && pszUid != NULL && fNewItemIDsFile != NULL) {
        // The width and precision of 14 fix the column: a shorter uid is padded on the left, a
        // longer one is cut.
        fprintf(fNewItemIDsFile, "%s%s%14.14s\n", pid->ItemID, gszFieldSeparator, pszUid);
        fflush(fNewItemIDsFile);
    }
    NUV_FREE(pszUid);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Multi-item search
 * ------------------------------------------------------------------------------------------------ */
static char *gpszSearchType = NULL;
// The option's text after the first colon; stays NULL when there is no colon.
static char *gpszSearchParam = NULL;
// Negative means not looked up yet. The position is found once and reused for every later line.
static int giSearchField = -1;

/* The items named as the search column names a new item: its value read as the setter that writes
 * the name reads it (its case modifier). */
static int it_find_by_name_column(int *piHits, tag_t **pptHits)
{
    // A value that reads as NULL is searched as an empty name.
    char *pszName = NUV_UPL_field_value_as_read(giSearchField, NULL, NULL);
    const int iResult = NUV_RSRCH_find_items_by_name(pszName != NULL ? pszName : "", piHits, pptHits);
    NUV_FREE(pszName);
    return iResult;
}

int NUV_UPL_ITEMS_find_items_by_name(int *piHits, tag_t **pptHits, const char *pszParam)
{
    if (pszParam == NULL || pszParam[0] == '\0') {
        NUV_STR_format(gszMsg,
                       "\n** ERROR: No field named defined in the option '%s = %s'!\n   Option value should contain "
                       "'NAME:<field_name>'.\n\n",
                       "SEARCH FOR ITEMS BY", gpszSearchForItemsBy);
        write_msg();
        logout_and_exit();
    }
    if (giSearchField < 0) giSearchField = NUV_UPL_FLD_find_field(pszParam);
    // Position 0 counts as not found, like a negative one. The run must end here, since the
    // position is used as an index into gaszFields below.
    if (giSearchField <= 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Could not find the field '%s' as defined in the option '%s = %s'!\n\n",
                       pszParam, "SEARCH FOR ITEMS BY", gpszSearchForItemsBy);
        write_msg();
        logout_and_exit();
    }
    const char *pszValue = gaszFields[giSearchField];
    // The row shows the raw field text, while the search uses the value as the setter reads it, so
    // the two can differ, for instance in case.
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszValue, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    char szNote[NUV_UPL_COL_SIZE];
    NUV_STR_format(szNote, "NAME = '%s'", pszValue);
    it_notes(szNote, NUV_UPL_STORE_APPEND);
    return it_find_by_name_column(piHits, pptHits);
}

int NUV_UPL_ITEMS_find_items(int *piHits, tag_t **pptHits)
{
    // Splits the option on first use only: "NAME:Title" gives the type "NAME" and the parameter
    // "Title", while a bare "NAME" leaves the parameter NULL, which the name search rejects.
    if (gpszSearchType == NULL) {
        const char *pszColon = strchr(gpszSearchForItemsBy, ':');
        if (pszColon == NULL) {
            gpszSearchType = NUV_STR_dup(gpszSearchForItemsBy);
        } else {
            gpszSearchType = NUV_STR_ndup(gpszSearchForItemsBy, (int)(pszColon - gpszSearchForItemsBy));
            gpszSearchParam = NUV_STR_dup(pszColon + 1);
        }
    }
    if (strcmp(gpszSearchType, "NAME") == 0) return NUV_UPL_ITEMS_find_items_by_name(piHits, pptHits, gpszSearchParam);
    NUV_STR_format(gszMsg, "\n** ERROR: Unknown item search type '%s'!\n\n", gpszSearchType);
    write_msg();
    // Relies on logout_and_exit not returning, as no result follows.
    logout_and_exit();
}

/* The line's search by name, on the item it has just made. */
static int it_multi_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    (void)pContext;
    return it_find_by_name_column(piFound, pptFound);
}

/* A new item the line's search by name finds again (its name may come from another column than the
 * one searched), in the failure step of its creation: 0, or -1 with the line refused. */
static int it_multi_found_again(const NUV_UPL_item_data_t *pid)
{
    const NUV_UPL_fail_step_t *pfs = NUV_UPL_ITEMS_step_item_made();
    // With no failure step for a made item, or no search field known, there is nothing to check
    // and the item stands.
    if (pfs == NULL || giSearchField <= 0) return 0;
    const int iStep = NUV_UPL_ITEMS_step_begin(pfs);
    char *pszName = NUV_UPL_field_value_as_read(giSearchField, NULL, NULL);
    // The key points at pszName without copying it here, so the string is freed only after the
    // check.
    const NUV_UPL_made_key_t kName = {giSearchField, NULL, "object_name", pszName};
    const int iRefused = NUV_UPL_made_found_again(pid->ItemTag, it_multi_search_again, NULL, &kName, 1);
    NUV_FREE(pszName);
    NUV_UPL_ITEMS_step_end(iStep);
    return iRefused ? -1 : 0;
}

// Returns the search's own code if that fails, otherwise the number of failed steps, so one item
// can add several. The hits array is left to the caller to free.
int NUV_UPL_ITEMS_process_multi_items(NUV_LST_ptr_list_t *pplItems, int *piHits, tag_t **pptHits,
                                      NUV_UPL_create_options_t *pco, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_process_multi_items");
    const int iBase = *gpiOutputIndent;
    int iUpdateRev = pco->UpdateRev;
    int iFailed = 0;
    int iMatched = 0;
    NUV_UPL_ITEMS_steps_forget();
    const int iResult = NUV_UPL_ITEMS_find_items(piHits, pptHits);
    if (iResult != 0) return iResult;
    /* a value refused on one item ends the line, which is undone whole: the items after it are left */
    for (int i = 0; i < *piHits && !giLineRefused; i++) {
        *gpiOutputIndent = iBase;
        NUV_UPL_clear_line();
        char szNote[NUV_UPL_COL_SIZE];
        NUV_STR_format(szNote, "Item %d/%d", i + 1, *piHits);
        it_notes(szNote, NUV_UPL_STORE_NEW);
        if (i == 0) {
            NUV_STR_format(szNote, "BY '%s'", gpszSearchForItemsBy);
            it_notes(szNote, NUV_UPL_STORE_APPEND);
        }
        NUV_LST_ptr_add(pplItems);
        // Fetched from the list after each add and never held across one, so nothing here depends
        // on the array staying in place.
        NUV_UPL_item_data_t *pid = &((NUV_UPL_item_data_t *)pplItems->list)[pplItems->count - 1];
        memset(pid, 0, sizeof(*pid));
        init_item_data(pid);
        pid->ItemTag = (*pptHits)[i];
        NUV_UPL_object_data_t od;
        NUV_UPL_init_object_data(&od);
        od.tTag = pid->ItemTag;
        NUV_UPL_get_object_data(&od, 1);
        NUV_STR_copy(pid->ItemID, od.szItemID);
        NUV_STR_copy(pid->ItemType, od.szType);
        // One hit whose id equals its name is enough to stop a further item being created below.
        if (giMatchItemByNameAndID && strcmp(od.szItemID, od.szName) == 0) iMatched = 1;
        if (pco->UpdateItem == 1) {
            if (NUV_UPL_ITEMS_update_item(pid, pszStatus) != 0) iFailed++;
        } else {
            it_status("ITEM FOUND", NUV_UPL_STORE_APPEND);
            it_notes("UPDATE ITEMS is OFF", NUV_UPL_STORE_APPEND);
        }
        // The item's row goes out before the revision is handled, because the revision then reuses
        // the same name and type columns.
        NUV_UPL_write_line();
        NUV_UPL_OBJ_propagation_start_object(pid->ItemTag, 0);
        if (NUV_UPL_ITEMS_process_module_for_object(pid, 1) != 0) iFailed++;
        (*gpiOutputIndent)++;
        nuv_upl_find_rev(pid, pco, pszStatus, &iUpdateRev);
        char szName[2 * NUV_UPL_ID_SIZE + 4];
        NUV_STR_format(szName, "%s / %s", pid->ItemID, pid->RevID);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
        // An item without a revision, or one whose type can't be read, gets an empty RevType and
        // is shown as "Revision".
        if (pid->RevTag == NULLTAG || DSK_ask_object_type(pid->RevTag, pid->RevType) != 0) pid->RevType[0] = '\0';
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pid->RevType[0] != '\0' ? pid->RevType : "Revision",
                                   NUV_UPL_STORE_NEW);
        if (iUpdateRev == 1 && pid->RevTag != NULLTAG && NUV_UPL_ITEMS_update_rev(pid, pszStatus) != 0) iFailed++;
        NUV_UPL_write_line();
        if (NUV_UPL_ITEMS_process_module_for_object(pid, 2) != 0) iFailed++;
        (*gpiOutputIndent)--;
    }
    // Hits do not always rule out creation. Searching "P100" with giMatchItemByNameAndID on, an
    // item 77 named "P100" still leads to a new item, but an item P100 named "P100" does not. A
    // refused line creates nothing.
    const int iCreate = pco->CreateItem && !giLineRefused && (*piHits == 0 || (giMatchItemByNameAndID && !iMatched));
    if (iCreate) {
        *gpiOutputIndent = iBase;
        // A local record: the created item is not added to pplItems or counted in piHits, which
        // cover found items only.
        NUV_UPL_item_data_t id;
        memset(&id, 0, sizeof(id));
        init_item_data(&id);
        initialise_item_data_values(&id, pco->iItemField, pco->iRevField);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, id.ItemType, NUV_UPL_STORE_NEW);
        int iCreated = NUV_UPL_ITEMS_create_item(&id, pco, pszStatus);
        // Only an item really made by this line is searched for again; a refusal turns the
        // creation into a failure and skips the updates below.
        if (iCreated == 0 && giNewItem && !id.iDuplicateItem) iCreated = it_multi_found_again(&id);
        if (giNewItem) {
            // Creation can leave the record's id empty, so it is read back from the item before
            // the row is written.
            if (id.ItemID[0] == '\0' && id.ItemTag != NULLTAG) PART_ask_id(id.ItemTag, id.ItemID);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, id.ItemID, NUV_UPL_STORE_NEW);
        }
        NUV_UPL_write_line();
        if (iCreated != 0) {
            iFailed++;
        } else if (giNewItem) {
            // A new item gets its values whatever UpdateItem and UpdateRev say, in the same order
            // as a found one: item, module pass 1, revision, module pass 2.
            if (NUV_UPL_ITEMS_update_item(&id, pszStatus) != 0) iFailed++;
            if (NUV_UPL_ITEMS_process_module_for_object(&id, 1) != 0) iFailed++;
            if (id.RevTag != NULLTAG && NUV_UPL_ITEMS_update_rev(&id, pszStatus) != 0) iFailed++;
            if (NUV_UPL_ITEMS_process_module_for_object(&id, 2) != 0) iFailed++;
            NUV_UPL_write_line();
        }
    } else if (*piHits == 0) {
        it_status("NO ITEMS FOUND", NUV_UPL_STORE_APPEND);
        it_notes("CREATE ITEMS is OFF", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
    }
    return iFailed;
}
