/*
 * upload_items_rename.cpp
 *
 * Id changes of the line's item and revision, with the renaming of what hangs on them: names made
 * from the old ids are made again from the new ones.
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <stdio.h>
#include <string.h>
#include <vector>

#include "upload_items.h"
#include "upload_items_internal.h"
#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"

/* ================================================================================================
 * Id changes and renaming
 * ================================================================================================ */
static char gszSeparatorList[64] = "";

static void iu_fill_separator_list(void)
{
    if (gszSeparatorList[0] != '\0') return;
    if (gpszItemRevIDSeparatorList != NULL && gpszItemRevIDSeparatorList[0] != '\0') {
        NUV_STR_copy(gszSeparatorList, gpszItemRevIDSeparatorList);
        return;
    }
    static const char *const apszPrefs[] = {"FLColumnCatIVFSeparatorPref", "FLColumnCatObjSeparatorPref"};
    for (const char *pszPref : apszPrefs) {
        char *pszValue = NULL;
        if (CONF_ask_char_value(pszPref, 0, &pszValue) == 0 && pszValue != NULL) {
            const size_t n = strlen(gszSeparatorList);
            NUV_STR_copy(gszSeparatorList + n, sizeof(gszSeparatorList) - n, pszValue);
        }
        NUV_FREE(pszValue);
    }
}

/* The text made from an item id and a revision id with a separator between them (the old or the
 * new pattern of a revision-related name). */
static void iu_id_pattern(const char *pszItemID, const char *pszRevID, const char *pszSeparator, char *pszOut,
                          size_t iSize)
{
    const int n = (int)strlen(pszItemID);
    if (pszSeparator[0] == '\0' || n >= 128)
        NUV_STR_copy(pszOut, iSize, pszItemID);
    else if (n == 127)
        NUV_STR_format(pszOut, iSize, "%s%s", pszItemID, pszSeparator);
    else
        NUV_STR_format(pszOut, iSize, "%s%s%.*s", pszItemID, pszSeparator, 127 - n, pszRevID);
}

/* The first place of the old ids in a name that is not part of the new ids there: where the new
 * item id holds the old one (W2 to W2X), a name made from the new ids ("W2X", "W2X/A-view") holds
 * the old id inside the new one, and is already renamed. */
static const char *iu_find_old_ids(const char *pszName, const char *pszFind, const char *pszReplace)
{
    const size_t nFind = strlen(pszFind), nReplace = strlen(pszReplace);
    for (const char *pszAt = strstr(pszName, pszFind); pszAt != NULL; pszAt = strstr(pszAt + 1, pszFind)) {
        int iInside = 0;
        for (const char *q = strstr(pszName, pszReplace); q != NULL && q <= pszAt && !iInside; q = strstr(q + 1, pszReplace))
            iInside = nReplace > 0 && pszAt + nFind <= q + nReplace;
        if (!iInside) return pszAt;
    }
    return NULL;
}

int NUV_UPL_get_new_object_name(const char *pszOldItemID, const char *pszOldRevID, const char *pszNewItemID,
                                const char *pszNewRevID, const char *pszOldName, const char *pszSeparator,
                                char *pszNewName)
{
    char szFind[2 * NUV_UPL_ID_SIZE + 8];
    char szReplace[2 * NUV_UPL_ID_SIZE + 8];
    iu_id_pattern(pszOldItemID, pszOldRevID, pszSeparator, szFind, sizeof(szFind));
    const char *pszNewSep =
        (pszSeparator[0] != '\0' && gpszItemRevIDNewSeparator != NULL && gpszItemRevIDNewSeparator[0] != '\0')
            ? gpszItemRevIDNewSeparator
            : pszSeparator;
    iu_id_pattern(pszNewItemID, pszNewRevID, pszNewSep, szReplace, sizeof(szReplace));
    if (szFind[0] == '\0') return 0;
    const char *pszAt = iu_find_old_ids(pszOldName, szFind, szReplace);
    if (pszAt == NULL) return 0;
    char szName[4 * NUV_UPL_ID_SIZE];
    NUV_STR_format(szName, "%.*s%s%s", (int)(pszAt - pszOldName), pszOldName, szReplace, pszAt + strlen(szFind));
    NUV_STR_copy(pszNewName, NUV_UPL_ID_SIZE, szName);
    return 0;
}

int NUV_UPL_update_object_name(tag_t tObject, const char *pszNewName)
{
    NUV_TRACE_SCOPE("NUV_UPL_update_object_name");
    char szClass[NUV_UPL_ID_SIZE] = "";
    tag_t tClass = NULLTAG;
    if (NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass)) == 0) {
        char *pszClass = NULL;
        NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
        NUV_STR_copy(szClass, pszClass);
        NUV_FREE(pszClass);
    }
    if (gpszUpdateCICO != NULL && strcmp(gpszUpdateCICO, "CHECK IN") == 0 && NUV_UPL_CICO_set_details(tObject) != 0) {
        NUV_STR_format(gszMsg, "Check-in failed before renaming %s to '%s'!", szClass, pszNewName);
        NUV_UPL_store_error(gszMsg);
    }
    int iResult = NUV_HDK_CALL(ENT_refresh(tObject, true));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ENT_refresh failed!", __FILE__, __LINE__);
        return iResult;
    }
    iResult = NUV_HDK_CALL(DSK_set_name(tObject, pszNewName));
    if (iResult == 0) {
        const int iDataset = strcmp(szClass, "Dataset") == 0;
        iResult = iDataset ? NUV_HDK_CALL(PKG_save_myself(tObject)) : NUV_HDK_CALL(ENT_save(tObject));
        if (iResult != 0)
            NUV_UPL_store_hdk_errors(iResult, iDataset ? "PKG_save_myself failed!" : "ENT_save failed!", __FILE__,
                                     __LINE__);
    } else {
        NUV_STR_format(gszMsg, "Failed to rename object to [%s]!", pszNewName);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    /* The lock is released whatever the rename gave, so that a failed rename leaves no object
     * locked for the rest of the run. */
    const int iUnlock = NUV_HDK_CALL(ENT_refresh(tObject, false));
    if (iResult != 0) return iResult;
    if (iUnlock != 0) {
        NUV_UPL_store_hdk_errors(iUnlock, "ENT_refresh failed!", __FILE__, __LINE__);
        return iUnlock;
    }
    iResult = NUV_HDK_CALL(ENT_unload(tObject));
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "ENT_unload failed!", __FILE__, __LINE__);
    return iResult;
}

int NUV_UPL_update_object_name_with_ids(tag_t tOwner, tag_t tObject, NUV_UPL_item_data_t *pid)
{
    char szOldItem[33], szOldRev[33];
    NUV_STR_copy(szOldItem, pid->OldItemID);
    NUV_STR_copy(szOldRev, pid->OldRevID);
    char szNewItem[NUV_UPL_ID_SIZE] = "", szNewRev[NUV_UPL_ID_SIZE] = "";
    int iRevRelated = 0;
    if (NUV_UPL_is_descended_from(tOwner, "Item")) {
        PART_ask_id(pid->ItemTag, szNewItem);
    } else if (NUV_UPL_is_descended_from(tOwner, "ItemRevision")) {
        PART_ask_id(pid->ItemTag, szNewItem);
        PART_ask_rev_id(pid->RevTag, szNewRev);
        iRevRelated = 1;
    } else {
        return 0;
    }
    if (strcmp(szNewItem, szOldItem) == 0 && strcmp(szNewRev, szOldRev) == 0) return 0;
    char szOldName[NUV_UPL_ID_SIZE] = "";
    if (DSK_ask_name(tObject, szOldName) != 0) szOldName[0] = '\0';
    char szNewName[NUV_UPL_ID_SIZE] = "";
    if (iRevRelated) {
        iu_fill_separator_list();
        for (const char *p = gszSeparatorList; *p != '\0' && szNewName[0] == '\0'; p++) {
            const char szSep[2] = {*p, '\0'};
            NUV_UPL_get_new_object_name(szOldItem, szOldRev, szNewItem, szNewRev, szOldName, szSep, szNewName);
        }
        /* a name this run made with the new separator (the item id's change renamed "1000/A" to
           "2000_A" before the revision id's change of the same line) is one made from the ids too */
        if (szNewName[0] == '\0' && gpszItemRevIDNewSeparator != NULL && gpszItemRevIDNewSeparator[0] != '\0')
            NUV_UPL_get_new_object_name(szOldItem, szOldRev, szNewItem, szNewRev, szOldName,
                                        gpszItemRevIDNewSeparator, szNewName);
    }
    if (szNewName[0] == '\0')
        NUV_UPL_get_new_object_name(szOldItem, szOldRev, szNewItem, szNewRev, szOldName, "", szNewName);
    if (szNewName[0] == '\0') {
        if (giVerbose) iu_notes("No Name change required");
        return 0;
    }
    const int iResult = NUV_UPL_update_object_name(tObject, szNewName);
    if (giVerbose) {
        char szNote[NUV_UPL_ID_SIZE + 16];
        if (iResult == 0)
            NUV_STR_format(szNote, "NAME -> [%s]", szNewName);
        else
            NUV_STR_copy(szNote, "NAME -> FAILED");
        iu_notes(szNote);
    }
    return iResult;
}

/* Renames the attachments of an item or revision, or only its master form. */
static void iu_rename_attachments(tag_t tOwner, NUV_UPL_item_data_t *pid, int iAll, int iItemLevel)
{
    int iCount = 0;
    PART_attachment_t *pEntries = NULL;
    if (iAll) {
        if (giVerbose) {
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "UPDATE ATTACHMENT NAMES...", NUV_UPL_STORE_NEW);
            NUV_UPL_write_line();
        }
        if (NUV_HDK_CALL(PART_list_all_attachments(tOwner, &iCount, &pEntries)) != 0) iCount = 0;
        for (int i = 0; i < iCount; i++) {
            NUV_UPL_object_data_t od;
            NUV_UPL_init_object_data(&od);
            od.tTag = pEntries[i].object;
            NUV_UPL_get_object_data(&od, giVerbose);
            if (!od.iIsDSK || od.iIsItem || od.iIsRev) {
                if (giVerbose) NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Ignore", NUV_UPL_STORE_NEW);
            } else if (od.adAccessData.iWriteAccess) {
                if (NUV_UPL_update_object_name_with_ids(tOwner, od.tTag, pid) != 0 && iItemLevel)
                    NUV_UPL_store_hdk_errors(retcode, "Failed to update attachment name with new <ItemID>/<RevID>\n",
                                             __FILE__, __LINE__);
            } else if (giVerbose) {
                /* another site's attachment keeps its name; the item's new id stands */
                iu_status("NO WRITE ACCESS");
                if (od.adAccessData.iSiteID != 0) {
                    char szText[NUV_UPL_LINE_MSG_SIZE];
                    NUV_STR_format(szText, "OWNING SITE = '%s'", od.adAccessData.szSiteName);
                    NUV_UPL_store_error_kept(szText);
                    iu_notes(szText);
                }
            }
            if (giVerbose) NUV_UPL_write_line();
        }
    } else {
        if (NUV_HDK_CALL(PART_list_attachs_of_type(tOwner, PART_item_master_atth, &iCount, &pEntries)) != 0) iCount = 0;
        if (iCount == 0) {
            NUV_UPL_store_error("Master Form NOT found!\n");
        } else {
            NUV_UPL_object_data_t od;
            NUV_UPL_init_object_data(&od);
            od.tTag = pEntries[0].object;
            NUV_UPL_get_object_data(&od, giVerbose);
            if (!od.adAccessData.iWriteAccess) {
                /* The master form is renamed only where this run may change it. */
                iu_status("NO WRITE ACCESS");
            } else if (NUV_UPL_update_object_name_with_ids(tOwner, od.tTag, pid) != 0) {
                NUV_UPL_store_hdk_errors(
                    retcode,
                    iItemLevel ? "Failed to update master form name with new Item ID\n"
                               : "Failed to update revision master form name with new <Item ID><Rev ID>\n",
                    __FILE__, __LINE__);
            }
            if (giVerbose) NUV_UPL_write_line();
        }
    }
    NUV_FREE(pEntries);
}

static void iu_rename_tag_list(tag_t tOwner, NUV_UPL_item_data_t *pid, int iCount, const tag_t *ptObjects)
{
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_object_data_t od;
        NUV_UPL_init_object_data(&od);
        od.tTag = ptObjects[i];
        NUV_UPL_get_object_data(&od, giVerbose);
        NUV_UPL_update_object_name_with_ids(tOwner, od.tTag, pid);
        if (giVerbose) NUV_UPL_write_line();
    }
}

/* The own name of an item or revision: changed when it equals the old item id. */
static void iu_rename_own(tag_t tObject, const char *pszNewItemID, const char *pszOldItemID, int iNameColumn,
                          int iUpdate, const char *pszFailText, int iRevLevel)
{
    char szOldName[NUV_UPL_ID_SIZE] = "";
    if (DSK_ask_name(tObject, szOldName) != 0) szOldName[0] = '\0';
    if (iNameColumn || !iUpdate) {
        /* keeps its name */
    } else if (strcmp(szOldName, pszOldItemID) == 0) {
        if (iRevLevel && strcmp(pszNewItemID, pszOldItemID) == 0) {
            /* the item id is the same (or its change of this line renamed the revision already) */
            if (giVerbose) iu_notes("No Name change required");
        } else {
            const int iResult = NUV_UPL_update_object_name(tObject, pszNewItemID);
            char szNote[NUV_UPL_ID_SIZE + 32];
            if (iResult == 0)
                NUV_STR_format(szNote, iRevLevel ? "REV NAME -> [%s]" : "ITEM NAME -> [%s]", pszNewItemID);
            else
                NUV_STR_copy(szNote, iRevLevel ? "REV NAME -> FAILED" : "ITEM NAME -> FAILED");
            if (giVerbose) iu_notes(szNote);
            if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, pszFailText, __FILE__, __LINE__);
        }
    } else if (giVerbose) {
        iu_notes("No Name change required");
    }
    if (giVerbose) {
        NUV_UPL_write_line();
        (*gpiOutputIndent)++;
    }
}

int NUV_UPL_rev_id_update(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("NUV_UPL_rev_id_update");
    char szNewItem[NUV_UPL_ID_SIZE] = "";
    PART_ask_id(pid->ItemTag, szNewItem);
    iu_rename_own(pid->RevTag, szNewItem, pid->OldItemID, rev_pos.Name > 0 || item_pos.Name > 0, giUpdateRevs,
                  "Failed to update revision name with new Item ID\n", 1);
    iu_rename_attachments(pid->RevTag, pid, giUpdateRevAttachs, 0);
    int iCount = 0;
    tag_t *ptBvrs = NULL;
    if (NUV_HDK_CALL(PART_rev_list_bom_view_revs(pid->RevTag, &iCount, &ptBvrs)) != 0) iCount = 0;
    iu_rename_tag_list(pid->RevTag, pid, iCount, ptBvrs);
    NUV_FREE(ptBvrs);
    return 0;
}

int NUV_UPL_item_id_update(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("NUV_UPL_item_id_update");
    char szNewItem[NUV_UPL_ID_SIZE] = "";
    PART_ask_id(pid->ItemTag, szNewItem);
    iu_rename_own(pid->ItemTag, szNewItem, pid->OldItemID, item_pos.Name > 0, giUpdateItems,
                  "Failed to update item name with new Item ID\n", 0);
    iu_rename_attachments(pid->ItemTag, pid, giUpdateItemAttachs, 1);
    int iCount = 0;
    tag_t *ptViews = NULL;
    if (NUV_HDK_CALL(PART_list_bom_views(pid->ItemTag, &iCount, &ptViews)) != 0) iCount = 0;
    iu_rename_tag_list(pid->ItemTag, pid, iCount, ptViews);
    NUV_FREE(ptViews);

    /* Every revision of the item; the line's revision and its ids are put back afterwards, so a
     * later revision id change of the line starts from that revision's own old id. */
    const tag_t tLineRev = pid->RevTag;
    char szLineRevID[NUV_UPL_ID_SIZE], szLineOldRevID[NUV_UPL_ID_SIZE];
    NUV_STR_copy(szLineRevID, pid->RevID);
    NUV_STR_copy(szLineOldRevID, pid->OldRevID);
    tag_t *ptRevs = NULL;
    if (NUV_HDK_CALL(PART_list_all_revs(pid->ItemTag, &iCount, &ptRevs)) != 0) iCount = 0;
    for (int i = 0; i < iCount; i++) {
        pid->RevTag = ptRevs[i];
        if (giVerbose) {
            NUV_UPL_object_data_t od;
            NUV_UPL_init_object_data(&od);
            od.tTag = ptRevs[i];
            NUV_UPL_get_object_data(&od, 1);
        }
        PART_ask_rev_id(ptRevs[i], pid->RevID);
        if (ptRevs[i] == tLineRev)
            NUV_STR_copy(pid->OldRevID, szLineOldRevID);
        else
            NUV_STR_copy(pid->OldRevID, pid->RevID);
        *gpiOutputIndent = 1;
        NUV_UPL_rev_id_update(pid);
    }
    NUV_FREE(ptRevs);
    pid->RevTag = tLineRev;
    NUV_STR_copy(pid->RevID, szLineRevID);
    NUV_STR_copy(pid->OldRevID, szLineOldRevID);
    /* The names made from the old item id carry the new one now: a revision id change of the same
     * line looks for the item id they hold, or it would miss them ("2000/A") or find the old id
     * inside the new one ("W2" in "W2X/A"). */
    NUV_STR_copy(pid->OldItemID, szNewItem);
    return 0;
}
