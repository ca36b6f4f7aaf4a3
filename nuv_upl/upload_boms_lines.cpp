// The BOM upload's views and lines: the parent's BOM view revision of the configured view type is
// found or made, the BOM window opened, saved and closed, existing occurrences removed before an
// update, and new occurrences made (in a window or directly). Matching by the occurrence key is in
// upload_boms_keys.cpp.
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_mfg.h"
#include "upload_boms_lines.h"
#include "upload_boms_occ.h"
#include "upload_bom_variants.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "upload_relations.h"

/* ================================================================================================
 * BOM view revision lookup
 * ================================================================================================ */

int nuv_upl_bom_find_bvr(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_find_bvr");
    int iResult = NUV_UPL_refresh(pid->RevTag, 0);
    if (iResult != 0) {
        /* a refresh without the lock stores nothing: the line goes to the repeat file with its error */
        const int iCheck = BOM_STEP_CHECK(iResult);
        NUV_UPL_store_hdk_errors(iResult, "ENT_refresh failed!", __FILE__, __LINE__);
        return iCheck;
    }
    int iCount = 0;
    tag_t *ptBvrs = NULL;
    /* a failed listing counts as no view revision */
    NUV_HDK_CALL(PART_rev_list_bom_view_revs(pid->RevTag, &iCount, &ptBvrs));
    for (int i = 0; i < iCount; i++) {
        tag_t tView = NULLTAG, tType = NULLTAG;
        char *pszName = NULL;
        NUV_HDK_CALL(ASSY_ask_bom_view_of_bvr(ptBvrs[i], &tView));
        NUV_HDK_CALL(ASSY_ask_bom_view_type(tView, &tType));
        NUV_HDK_CALL(ASSY_ask_view_type_name(tType, &pszName));
        const int iMatch = strcmp(pszName != NULL ? pszName : "", gpszViewType != NULL ? gpszViewType : "") == 0;
        if (iMatch) {
            pid->BvTag = tView;
            pid->BvrTag = ptBvrs[i];
            NUV_STR_copy(pid->BvTypeName, pszName);
        }
        NUV_FREE(pszName);
        if (iMatch) break;
    }
    NUV_FREE(ptBvrs);
    NUV_HDK_CALL(ENT_refresh(pid->RevTag, false));
    return 0;
}

void nuv_upl_bom_check_if_bvr_is_precise(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_check_if_bvr_is_precise");
    logical lPrecise = pid->BvrIsPrecise;
    if (NUV_HDK_CALL(ASSY_ask_is_bvr_precise(pid->BvrTag, &lPrecise)) == 0) pid->BvrIsPrecise = lPrecise;
    int iToPrecise;
    if (!pid->BvrIsPrecise && giPreciseBomFlag == 1)
        iToPrecise = 1;
    else if (pid->BvrIsPrecise && giPreciseBomFlag == 0)
        iToPrecise = 0;
    else
        return;
    int iResult = NUV_UPL_refresh(pid->BvrTag, 1);
    if (iResult != 0) {
        if (iToPrecise)
            NUV_STR_format(gszMsg, "Could not refresh BVR for '%s / %s' to set precise", pid->ItemID, pid->RevID);
        else
            NUV_STR_format(gszMsg, "Could not refresh BVR for '%s / %s' to set imprecise", pid->ItemID, pid->RevID);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        return;
    }
    if (iToPrecise)
        NUV_HDK_CALL(ASSY_set_bvr_precise(pid->BvrTag));
    else
        NUV_HDK_CALL(ASSY_set_bvr_imprecise(pid->BvrTag));
    iResult = NUV_HDK_CALL(TREE_update_pse(pid->BvrTag));
    if (iResult != 0) {
        if (iToPrecise)
            NUV_STR_format(gszMsg, "Could not toggle BVR for '%s / %s' to precise", pid->ItemID, pid->RevID);
        else
            NUV_STR_format(gszMsg, "Could not toggle BVR for '%s / %s' to imprecise", pid->ItemID, pid->RevID);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        return;
    }
    NUV_UPL_BOMS_notes(iToPrecise ? "BVR NOW PRECISE" : "BVR NOW IMPRECISE", NUV_UPL_STORE_APPEND);
    NUV_HDK_CALL(ENT_save(pid->BvrTag));
    NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
    pid->BvrIsPrecise = iToPrecise;
}

/* Saves the view revision the update locked and releases the lock whether the save worked or not
 * (it must not block later lines); the parent's tallies count the update. */
static int bom_save_updated_bvr(tag_t tBvr)
{
    const int iResult = NUV_HDK_CALL(ENT_save(tBvr));
    if (iResult != 0) {
        giBomsParentBvrUpdateFailCount++;
        NUV_UPL_store_hdk_errors(iResult, "ENT_save failed!", __FILE__, __LINE__);
    } else {
        giBomsParentBvrUpdateCount++;
    }
    NUV_HDK_CALL(ENT_refresh(tBvr, false));
    return iResult;
}

int nuv_upl_bom_get_bvr(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_bvr");
    char szParent[2 * NUV_UPL_ID_SIZE + 4];
    NUV_STR_format(szParent, sizeof szParent, "%s / %s", pid->ItemID, pid->RevID);
    int iResult = 0;
    {
        /* a view revision that cannot be read (a lock) is neither there nor to be made again: the
           line fails with it, counted as a failed update of the parent's view revision */
        NUV_UPL_step_scope step("", szParent, "BVR UPDATE Failed", &giBvrsUpdateFailed);
        iResult = nuv_upl_bom_find_bvr(pid);
    }
    if (iResult != 0) return iResult;
    if (pid->BvrTag == NULLTAG) {
        if (giCreateBoms) return create_bv(pid);
        if (giUpdateBoms) {
            giBomsParentBvrUpdateFailCount++;
            NUV_STR_format(gszMsg, "The Item Rev \"%s/%s\" does not have a Bom View Revision of type \"%s\"",
                           pid->ItemID, pid->RevID, gpszViewType);
            NUV_UPL_store_error(gszMsg);
        }
        NUV_UPL_BOMS_status("BVR NOT FOUND", NUV_UPL_STORE_APPEND);
        return -1;
    }
    if (NUV_UPL_mfg_process_rev_made(pid->RevTag)) {
        /* a process revision comes with its view: when the run made the revision, the view is the
           run's as one made here is, and the line's operation is added to it */
        giBomsBvrCreated = 1;
        nuv_upl_bom_check_if_bvr_is_precise(pid);
        return 0;
    }
    if (!giUpdateBoms) {
        if (giCreateBoms) {
            giBvrsCreateFailed++;
            NUV_STR_format(gszMsg, "The Item Rev \"%s/%s\" already has a Bom View Revision of type \"%s\"", pid->ItemID,
                           pid->RevID, gpszViewType);
            NUV_UPL_store_error(gszMsg);
        }
        NUV_UPL_BOMS_status("BVR EXISTS", NUV_UPL_STORE_APPEND);
        return -1;
    }
    /* what the update does to the view revision before its lines (a lock another process holds)
       fails the line, undone with the parent's tallies: it counts its failed update at once */
    NUV_UPL_step_scope step("", szParent, "BVR UPDATE Failed", &giBvrsUpdateFailed);
    if (giBomsParentReopened) {
        /* what the parent's lines before added stays: it was replaced, or pre-deleted, once */
    } else if (geBomUpdateMode == NUV_UPL_BOM_REPLACE_ALL_OCCURRENCES) {
        iResult = nuv_upl_bom_remove_occurrences(pid);
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Could not remove occurrences for Item Rev \"%s/%s\" BVR \"%s\"", pid->ItemID,
                           pid->RevID, gpszViewType);
            NUV_UPL_store_error(gszMsg);
            NUV_UPL_BOMS_status("REMOVE OCCS Failed", NUV_UPL_STORE_APPEND);
            return -1;
        }
    } else if (geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES ||
               geBomUpdateMode == NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES) {
        if (giBomsOccurrenceCount != 0) {
            iResult = bom_save_updated_bvr(pid->BvrTag);
            if (iResult != 0) return BOM_STEP_CHECK(iResult);
            NUV_UPL_BOMS_free_children();
        }
        iResult = nuv_upl_bom_pre_delete_occurrences(pid);
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Could not pre delete some occurrences for Item Rev \"%s/%s\" BVR \"%s\"",
                           pid->ItemID, pid->RevID, gpszViewType);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
    }
    nuv_upl_bom_check_if_bvr_is_precise(pid);
    return iResult;
}

/* ================================================================================================
 * BOM view creation
 * ================================================================================================ */

static void bom_ids_error(int iCode, const char *pszText, const NUV_UPL_item_data_t *pid)
{
    NUV_STR_format(gszMsg, "%s\"%s/%s\"", pszText, pid->ItemID, pid->RevID);
    NUV_UPL_store_hdk_errors(iCode, gszMsg, __FILE__, __LINE__);
}

int create_bv(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("create_bv");
    /* a lock the making cannot take (another process holds it) fails the line as a failed making */
    char szParent[2 * NUV_UPL_ID_SIZE + 4];
    NUV_STR_format(szParent, sizeof szParent, "%s / %s", pid->ItemID, pid->RevID);
    NUV_UPL_step_scope step("", szParent, "CREATE BVR Failed", &giBvrsCreateFailed);
    int iResult = NUV_UPL_refresh(pid->ItemTag, 1);
    if (iResult != 0) return BOM_STEP_CHECK(iResult);

    int iCount = 0;
    tag_t *ptViews = NULL;
    NUV_HDK_CALL(PART_list_bom_views(pid->ItemTag, &iCount, &ptViews));
    for (int i = 0; i < iCount && pid->BvTag == NULLTAG; i++) {
        tag_t tType = NULLTAG;
        char *pszName = NULL;
        NUV_HDK_CALL(ASSY_ask_bom_view_type(ptViews[i], &tType));
        NUV_HDK_CALL(ASSY_ask_view_type_name(tType, &pszName));
        if (strcmp(pszName != NULL ? pszName : "", gpszViewType != NULL ? gpszViewType : "") == 0)
            pid->BvTag = ptViews[i];
        NUV_FREE(pszName);
    }
    NUV_FREE(ptViews);

    int iViewCreated = 0;
    if (pid->BvTag != NULLTAG) {
        iResult = NUV_UPL_refresh(pid->BvTag, 1);
        if (iResult != 0) return BOM_STEP_CHECK(iResult);
    } else {
        iResult = NUV_HDK_CALL(ASSY_create_bom_view(gtViewType, "", "", pid->ItemTag, &pid->BvTag));
        if (iResult != 0) {
            giBvsCreateFailed++;
            bom_ids_error(iResult, "Failed to create BV for ", pid);
            NUV_UPL_BOMS_status("CREATE BV Failed", NUV_UPL_STORE_APPEND);
            NUV_HDK_CALL(ENT_refresh(pid->ItemTag, false));
            return iResult;
        }
        giBvsCreated++;
        giBomsParentBvCreatedCount++;
        iViewCreated = 1;
    }

    iResult = NUV_UPL_refresh(pid->RevTag, 1);
    if (iResult != 0) return BOM_STEP_CHECK(iResult);
    iResult = NUV_HDK_CALL(ASSY_create_bvr(pid->BvTag, "", "", giPreciseBomFlag > 0, pid->RevTag, &pid->BvrTag));
    if (iResult != 0) {
        giBvrsCreateFailed++;
        bom_ids_error(iResult, "Failed to create BVR for ", pid);
        NUV_UPL_BOMS_status("CREATE BVR Failed", NUV_UPL_STORE_APPEND);
        NUV_HDK_CALL(ENT_refresh(pid->RevTag, false));
        NUV_HDK_CALL(ENT_refresh(pid->ItemTag, false));
        return iResult;
    }
    NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "BVR CREATED", NUV_UPL_STORE_APPEND);
    giBvrsCreated++;
    giBomsBvrCreated = 1;
    pid->BvrIsPrecise = giPreciseBomFlag > 0;

    if (giSetOwnerByParent) {
        set_owner_by_object(pid->ItemTag, pid->BvTag);
        set_owner_by_object(pid->RevTag, pid->BvrTag);
    } else {
        set_owner(&pid->BvTag, gsdSysData.OwnerFld, gsdSysData.GroupFld);
        set_owner(&pid->BvrTag, gsdSysData.OwnerFld, gsdSysData.GroupFld);
    }
    if (giUpdateRemoteObjects) {
        set_site_by_object(pid->ItemTag, pid->BvTag);
        set_site_by_object(pid->RevTag, pid->BvrTag);
    }
    tag_t *aptObjs[2] = {&pid->BvTag, &pid->BvrTag};
    for (int i = 0; i < 2; i++) {
        set_last_mod_user(aptObjs[i], gsdSysData.ModByFld);
        set_create_date(aptObjs[i], gsdSysData.CrtDateFld);
        set_mod_date(aptObjs[i], gsdSysData.ModDateFld);
    }
    NUV_UPL_CICO_set_details(pid->BvTag);
    NUV_UPL_CICO_set_details(pid->BvrTag);

    /* every save counts: a failed save of the view or view revision is a failed creation too */
    int iFailed = NUV_HDK_CALL(ENT_save(pid->BvTag));
    const int iBvrSave = NUV_HDK_CALL(ENT_save(pid->BvrTag));
    if (iFailed == 0) iFailed = iBvrSave;
    iResult = NUV_UPL_save(pid->RevTag);
    if (iViewCreated) {
        const int iItemSave = NUV_HDK_CALL(ENT_save(pid->ItemTag));
        if (iResult == 0) iResult = iItemSave;
    }
    if (iResult == 0) iResult = iFailed;
    if (iResult != 0) {
        /* one line, one failure: the view revision's making, whichever save failed */
        bom_ids_error(iResult, "Failed to save BVR for assembly ", pid);
        NUV_UPL_BOMS_status("CREATE BVR Failed", NUV_UPL_STORE_APPEND);
        giBvrsCreateFailed++;
        return iResult;
    }
    return 0;
}

/* ================================================================================================
 * BOM windows
 * ================================================================================================ */

int nuv_upl_bom_create_window(NUV_UPL_item_data_t *pid, tag_t *ptWindow)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_create_window");
    retcode = 0;
    tag_t tWindow = *ptWindow, tTop = NULLTAG;
    int iResult = 0;
    if (tWindow == NULLTAG) {
        iResult = NUV_HDK_CALL(TREE_create_window(&tWindow));
        if (iResult == 0 && tWindow == NULLTAG) iResult = HDK_invalid_tag;
        if (iResult == 0) iResult = NUV_HDK_CALL(TREE_set_window_pack_all(tWindow, false));
        if (iResult == 0) iResult = NUV_HDK_CALL(TREE_window_hide_substitutes(tWindow));
    }
    if (iResult == 0 && tWindow != NULLTAG) {
        iResult = NUV_HDK_CALL(ENT_refresh(pid->RevTag, true));
        if (iResult == 0 && pid->BvTag != NULLTAG) iResult = NUV_HDK_CALL(ENT_refresh(pid->BvTag, true));
        if (iResult == 0)
            iResult = NUV_HDK_CALL(TREE_set_window_top_line(tWindow, NULLTAG, pid->RevTag, pid->BvTag, &tTop));
    }
    if (iResult == 0 && gtRevRule != NULLTAG) {
        iResult = NUV_HDK_CALL(TREE_set_window_config_rule(tWindow, gtRevRule));
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "TREE_set_window_config_rule failed!", __FILE__, __LINE__);
    }
    if (iResult != 0) {
        if (tWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(tWindow));
        tWindow = NULLTAG;
        tTop = NULLTAG;
        retcode = iResult;
    }
    pid->tBomLineOccTag = tTop;
    *ptWindow = tWindow;
    return iResult;
}

int nuv_upl_bom_create_window_main(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_create_window_main");
    const int iResult = nuv_upl_bom_create_window(pid, &gtBomsWindow);
    gtBomsParentLine = pid->tBomLineOccTag;
    return iResult;
}

/* The view revision keeps the edits a failed save did not store (occurrences added, changed or
   deleted): the next save of the parent, a later line's, would store them while the row of the line
   that made them says they failed, and its repeat line would make them again. They go at once, the
   view revision is locked again for the parent's next lines, and the windows showing it follow. */
void nuv_upl_bom_drop_unsaved(tag_t tBvr)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_drop_unsaved");
    if (NUV_HDK_CALL(ENT_refresh(tBvr, false)) != 0) FAULT_clear_errors();
    NUV_UPL_refresh(tBvr, 1);
    NUV_HDK_CALL(TREE_update_pse(tBvr));
}

int nuv_upl_bom_save_window(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_save_window");
    /* the view revision holds the occurrence edits of the line: when its save fails they go with
       the line, before the window's save could store them */
    int iResult = NUV_HDK_CALL(ENT_save(pid->BvrTag));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ENT_save on BVR failed!", __FILE__, __LINE__);
        nuv_upl_bom_drop_unsaved(pid->BvrTag);
    }
    /* the view itself holds none of them: its save is the line's result only without a window */
    const int iBvSave = NUV_HDK_CALL(ENT_save(pid->BvTag));
    if (iResult == 0 && gtBomsWindow == NULLTAG) iResult = iBvSave;
    if (gtBomsWindow != NULLTAG) {
        NUV_HDK_CALL(TREE_update_pse(pid->BvrTag));
        const int iWindowSave = NUV_HDK_CALL(TREE_save_window(gtBomsWindow));
        if (iWindowSave != 0) {
            NUV_UPL_store_hdk_errors(iWindowSave, "TREE_save_window failed", __FILE__, __LINE__);
            nuv_upl_bom_drop_unsaved(pid->BvrTag);
        }
        if (iResult == 0) iResult = iWindowSave;
    }
    if (geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES) {
        nuv_upl_bom_close_window();
        /* the window's opening tells only a failed rule; any other failure fails the line with
           its own error, else the line would fail untold and be neither undone nor repeated */
        const int iErrorsBefore = giErrorCount;
        const int iReopen = nuv_upl_bom_create_window_main(pid);
        if (iReopen != 0 && giErrorCount == iErrorsBefore)
            NUV_UPL_store_hdk_errors_fmt(iReopen, __FILE__, __LINE__, "Could not open BOM Window for Parent '%s / %s'",
                                         pid->ItemID, pid->RevID);
        if (iResult == 0) iResult = iReopen;
    }
    retcode = iResult;
    return iResult;
}

tag_t NUV_UPL_bom_main_window(void)
{
    return gtBomsWindow;
}

/* A parent line's variant option: modular when MVarOptName has a value, else legacy; then the
 * parent's structure and window are saved and the window refreshed. */
int NUV_UPL_bom_set_variant_option(NUV_UPL_item_data_t *pidParent)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_variant_option");
    int iResult = 0;
    if (NUV_UPL_BOMS_value(fld_pos.MVarOptName)[0] != '\0') {
        NUV_TRACE("MODULAR VARIANT OPTION: %s\n", NUV_UPL_BOMS_value(fld_pos.MVarOptName));
        NUV_TRACE("  Desc = %s, Vis = %s, Type = %s, Values = %s, Default = %s\n",
                  NUV_UPL_BOMS_value(fld_pos.MVarOptDesc), NUV_UPL_BOMS_value(fld_pos.MVarOptVis),
                  NUV_UPL_BOMS_value(fld_pos.MVarOptValType), NUV_UPL_BOMS_value(fld_pos.MVarOptVal),
                  NUV_UPL_BOMS_value(fld_pos.MVarOptDefVal));
        iResult = NUV_UPL_bom_set_modular_variant_option(pidParent);
    } else if (NUV_UPL_BOMS_value(fld_pos.LVarOptName)[0] != '\0' ||
               NUV_UPL_BOMS_value(fld_pos.LVarOptDefVal)[0] != '\0') {
        NUV_TRACE("LEGACY VARIANT OPTION: %s\n", NUV_UPL_BOMS_value(fld_pos.LVarOptName));
        NUV_TRACE("  Desc = %s, Values = %s\n", NUV_UPL_BOMS_value(fld_pos.LVarOptDesc),
                  NUV_UPL_BOMS_value(fld_pos.LVarOptVal));
        iResult = NUV_UPL_bom_set_legacy_variant_option(pidParent, gtBomsWindow);
    }
    if (iResult == 0) iResult = nuv_upl_bom_save_window(pidParent);
    if (iResult == 0 && gtBomsWindow != NULLTAG) iResult = NUV_HDK_CALL(TREE_refresh_window(gtBomsWindow));
    return iResult;
}

int nuv_upl_bom_close_window(void)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_close_window");
    if (gtBomsWindow != NULLTAG) {
        NUV_HDK_CALL(TREE_close_window(gtBomsWindow));
        gtBomsWindow = NULLTAG;
        /* the listed child lines were lines of this window: they go with it */
        NUV_UPL_BOMS_free_children();
    }
    return 0;
}

int nuv_upl_bom_get_children(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_children");
    NUV_UPL_BOMS_free_children();
    return NUV_HDK_CALL(TREE_line_ask_child_lines(pid->tBomLineOccTag, &giBomsOccurrenceCount, &gptBomsOccurrenceTags));
}

/* ================================================================================================
 * Occurrence removal before update
 * ================================================================================================ */

int nuv_upl_bom_remove_occurrences(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_remove_occurrences");
    int iResult = NUV_UPL_refresh(pid->BvrTag, 1);
    if (iResult != 0) return BOM_STEP_CHECK(iResult);
    int iCount = 0, iDeleted = 0, iFailed = 0;
    tag_t *ptOccs = NULL;
    iResult = NUV_HDK_CALL(ASSY_list_occurrences_of_bvr(pid->BvrTag, &iCount, &ptOccs));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ASSY_list_occurrences_of_bvr failed!", __FILE__, __LINE__);
        NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
        return BOM_STEP_CHECK(iResult);
    }
    for (int i = 0; i < iCount; i++) {
        if (NUV_HDK_CALL(ASSY_delete_occurrence(pid->BvrTag, ptOccs[i])) != 0) {
            giOccsDeleteFailed++;
            iFailed++;
        } else {
            giOccsDeleted++;
            iDeleted++;
        }
    }
    NUV_FREE(ptOccs);
    iResult = bom_save_updated_bvr(pid->BvrTag);
    if (iResult != 0) return BOM_STEP_CHECK(iResult);
    if (iFailed > 0) {
        NUV_STR_format(gszMsg, "[%d] Occs NOT Deleted", iFailed);
        NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
        giBomsParentBvrUpdateFailCount++;
        iResult = -1;
    } else {
        giBomsParentBvrUpdateCount++;
    }
    if (iDeleted > 0) {
        NUV_STR_format(gszMsg, "[%d] Occs Deleted", iDeleted);
        NUV_UPL_BOMS_change(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    }
    return iResult;
}

int giBomsLineNameAttr = 0;
static int iPreDeleteAttr = 0;

int nuv_upl_bom_pre_delete_occurrences(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_pre_delete_occurrences");
    if (!NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteAttr) || !NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteValue)) return 0;
    int iResult = NUV_UPL_refresh(pid->BvrTag, 1);
    if (iResult != 0) return BOM_STEP_CHECK(iResult);
    int iOpenedHere = 0;
    if (gtBomsWindow == NULLTAG) {
        iResult = nuv_upl_bom_create_window_main(pid);
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "nuv_upl_bom_create_window_main failed!", __FILE__, __LINE__);
            NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
            return BOM_STEP_CHECK(iResult);
        }
        iOpenedHere = 1;
    }
    iResult = nuv_upl_bom_get_children(pid);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "nuv_upl_bom_get_children failed!", __FILE__, __LINE__);
        if (iOpenedHere) nuv_upl_bom_close_window();
        NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
        return BOM_STEP_CHECK(iResult);
    }
    NUV_STR_format(gszMsg, "[%d] Occurrences.  Pre deleting...", giBomsOccurrenceCount);
    NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
    NUV_UPL_write_line();
    int iDeleted = 0, iFailed = 0;
    /* the lines are cut from the window as we go: work on a copy of the list */
    const int iCount = giBomsOccurrenceCount;
    tag_t *ptLines = (tag_t *)NUV_HEAP_alloc((size_t)(iCount > 0 ? iCount : 1) * sizeof(tag_t));
    if (iCount > 0) memcpy(ptLines, gptBomsOccurrenceTags, (size_t)iCount * sizeof(tag_t));
    for (int i = 0; i < iCount; i++) {
        char *pszValue = NULL;
        if (nuv_upl_bom_get_occ_value(ptLines[i], gpszBomUpdatePreDeleteAttr, &iPreDeleteAttr, &pszValue) != 0) {
            giOccsDeleteFailed++;
            iFailed++;
            continue;
        }
        if (!NUV_UPL_BOMS_value_matches(gpszBomUpdatePreDeleteValue, pszValue) ||
            (strcmp(gpszBomUpdatePreDeleteValue, "*") != 0 && strcmp(gpszBomUpdatePreDeleteValue, "NULL") != 0 &&
             strcmp(gpszBomUpdatePreDeleteValue, pszValue != NULL ? pszValue : "") != 0)) {
            NUV_FREE(pszValue);
            continue;
        }
        NUV_STR_format(gszMsg, "[%s] = [%s]", gpszBomUpdatePreDeleteAttr, pszValue != NULL ? pszValue : "");
        NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_NEW);
        NUV_FREE(pszValue);
        if (giBomsLineNameAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_line_name", &giBomsLineNameAttr));
        char *pszName = NULL;
        if (NUV_HDK_CALL(TREE_line_ask_attribute_string(ptLines[i], giBomsLineNameAttr, &pszName)) == 0)
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_ADD);
        NUV_FREE(pszName);
        if (NUV_HDK_CALL(TREE_line_cut(ptLines[i])) != 0) {
            giOccsDeleteFailed++;
            iFailed++;
            NUV_UPL_BOMS_status("OCC DELETE Failed", NUV_UPL_STORE_NEW);
        } else {
            iResult = NUV_HDK_CALL(TREE_save_window(gtBomsWindow));
            if (iResult != 0) {
                giBomsParentBvrUpdateFailCount++;
                NUV_UPL_store_hdk_errors(iResult, "TREE_save_window failed!", __FILE__, __LINE__);
                NUV_FREE(ptLines);
                if (iOpenedHere) nuv_upl_bom_close_window();
                NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
                return BOM_STEP_CHECK(iResult);
            }
            giBomsParentBvrUpdateCount++;
            iDeleted++;
            giOccsDeleted++;
            NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "OCC DELETED", NUV_UPL_STORE_NEW);
        }
        NUV_UPL_write_line();
    }
    NUV_FREE(ptLines);
    /* the cut lines are gone: the list no longer holds what the window shows */
    NUV_UPL_BOMS_free_children();
    if (iOpenedHere) {
        iResult = nuv_upl_bom_save_window(pid);
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "nuv_upl_bom_save_window failed!", __FILE__, __LINE__);
            nuv_upl_bom_close_window();
            NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
            return BOM_STEP_CHECK(iResult);
        }
        nuv_upl_bom_close_window();
    }
    NUV_HDK_CALL(ENT_refresh(pid->BvrTag, false));
    NUV_STR_format(gszMsg, "[%d] Occs Deleted", iDeleted);
    if (iDeleted > 0)
        NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_NEW);
    else
        NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_NEW);
    if (iFailed > 0) {
        NUV_STR_format(gszMsg, "[%d] failed", iFailed);
        NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_APPEND);
        giBomsParentBvrUpdateFailCount++;
    } else {
        giBomsParentBvrUpdateCount++;
    }
    return iFailed;
}

/* ================================================================================================
 * Occurrence creation
 * ================================================================================================ */

static int iOccAttr = 0;

/* The most occurrences one line may make: each is an object of its own with a report row, and a
 * quantity beyond this is a typing error rather than a structure the site can sensibly hold. */
#define NUV_UPL_BOM_MAX_OCC_QTY 1000000

/* The number of occurrences OccQty asks for: its leading integer ("3 pcs" is 3, "2.7" is 2), 0 and
 * an empty value giving 1; -1 with the row error stored when it cannot be used as a count (no
 * number at all, negative, or above the most one line may make). */
static int bom_occ_count(void)
{
    if (fld_pos.OccQty <= 0 || gaszFields[fld_pos.OccQty][0] == '\0') return 1;
    const char *pszValue = gaszFields[fld_pos.OccQty];
    int iValue = 0;
    if (NUV_STR_to_int(pszValue, &iValue) != 0) {
        /* no leading digit (".5", or no number at all) or beyond an int: read as the column's number */
        double dValue = 0.0;
        if (NUV_UPL_BOMS_number(fld_pos.OccQty, &dValue) != 0) return -1;
        iValue = dValue > NUV_UPL_BOM_MAX_OCC_QTY ? NUV_UPL_BOM_MAX_OCC_QTY + 1 : (int)dValue;
    }
    if (iValue < 0 || iValue > NUV_UPL_BOM_MAX_OCC_QTY) {
        NUV_STR_format(gszMsg, "Invalid OccQty '%s': the number of occurrences must be 0 to %d!", pszValue,
                       NUV_UPL_BOM_MAX_OCC_QTY);
        NUV_UPL_store_refusal(gszMsg);
        return -1;
    }
    return iValue == 0 ? 1 : iValue;
}

int create_occurrence(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t *ptOcc)
{
    NUV_TRACE_SCOPE("create_occurrence");
    *ptOcc = NULLTAG;
    tag_t *ptOccs = NULL;
    const int iPrecise = giPreciseBomFlag == 1 || pidParent->BvrIsPrecise;
    const int iResult = NUV_HDK_CALL(ASSY_create_occurrences(
        pidParent->BvrTag, iPrecise ? pidChild->RevTag : pidChild->ItemTag, pidChild->BvTag, 1, &ptOccs));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ASSY_create_occurrences failed!", __FILE__, __LINE__);
        return iResult;
    }
    pidChild->tOccTag = ptOccs[0];
    *ptOcc = ptOccs[0];
    NUV_FREE(ptOccs);
    return 0;
}

int create_occurrence_with_bom_window(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t *ptOcc)
{
    NUV_TRACE_SCOPE("create_occurrence_with_bom_window");
    *ptOcc = NULLTAG;
    const int iPrecise = giPreciseBomFlag == 1 || pidParent->BvrIsPrecise;
    tag_t tLine = NULLTAG;
    int iResult = NUV_HDK_CALL(TREE_line_add(pidParent->tBomLineOccTag, iPrecise ? NULLTAG : pidChild->ItemTag,
                                             iPrecise ? pidChild->RevTag : NULLTAG, pidChild->BvTag, &tLine));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_line_add failed!", __FILE__, __LINE__);
        return iResult;
    }
    pidChild->tBomLineOccTag = tLine;
    if (NUV_UPL_process_mand_properties("BL", "PSOccurrence", "PSOccurrence", NULLTAG, tLine) != 0) {
        iResult = NUV_HDK_CALL(TREE_line_cut(tLine));
        if (iResult == 0) {
            NUV_UPL_BOMS_notes("New occ cut!", NUV_UPL_STORE_APPEND);
        } else {
            NUV_UPL_BOMS_notes("New occ cut failed!", NUV_UPL_STORE_APPEND);
            NUV_UPL_store_hdk_errors(iResult, "Cut new occ failed!", __FILE__, __LINE__);
        }
        NUV_UPL_store_error("Set mandatory occurrence attributes failed!");
        return 43009;
    }
    if (iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccAttr));
    tag_t tOcc = NULLTAG;
    NUV_HDK_CALL(TREE_line_ask_attribute_tag(tLine, iOccAttr, &tOcc));
    pidChild->tOccTag = tOcc;
    *ptOcc = tOcc;
    return 0;
}

int NUV_UPL_BOM_create_new_occ_object(tag_t tBvr, tag_t tItem, tag_t tRev, tag_t tChildBv, tag_t *ptOcc)
{
    NUV_TRACE_SCOPE("NUV_UPL_BOM_create_new_occ_object");
    *ptOcc = NULLTAG;
    CREATE_INPUT_bom_occ_data_t codData;
    NUV_QVO_create_bom_occ_init(&codData);
    int iResult = NUV_QVO_create_bom_occ_input_objects(&codData);
    if (iResult != 0) return iResult;
    iResult = NUV_QVO_create_bom_occ(&codData, tBvr, tItem, tRev, tChildBv);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_BOM_create_new_occ_object failed", __FILE__, __LINE__);
        return iResult;
    }
    *ptOcc = codData.ciodOccData.tNewObject;
    return 0;
}

/* The failure status of an added occurrence, as its row reads when the creation fails: " Failed"
   appended to the words of the add (the first occurrence of an unmatched update line keeps the
   update's "OCC NOT FOUND"). */
static void bom_add_failed_status(char *pszStatus, size_t iSize, int iOccurrence)
{
    pszStatus[0] = '\0';
    if (iOccurrence <= 1) {
        const int iUpdate = geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES ||
                            geBomUpdateMode == NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES;
        if (iUpdate && !giBomsBvrCreated) NUV_STR_copy(pszStatus, iSize, "OCC NOT FOUND, ");
        NUV_STR_append(pszStatus, iSize, "ADD OCCURRENCE");
    } else {
        snprintf(pszStatus, iSize, "ADD OCCURRENCE %d", iOccurrence);
    }
    NUV_STR_append(pszStatus, iSize, ",  Failed");
}

/* The occurrence stands: the row's last word, its add ("ADD OCCURRENCE", "ADD OCCURRENCE 2"), tells a
   change that goes with the line should it be undone later. */
static void bom_occurrence_made(void)
{
    const char *pszStatus = gpaszOutputValues[NUV_UPL_COL_STATUS];
    if (pszStatus == NULL) return;
    const char *pszLast = pszStatus;
    for (const char *pszComma = strstr(pszLast, ", "); pszComma != NULL; pszComma = strstr(pszLast, ", "))
        pszLast = pszComma + 2;
    if (strncmp(pszLast, "ADD OCCURRENCE", 14) == 0) NUV_UPL_row_word_changed(NUV_UPL_COL_STATUS, pszLast);
}

int add_occurrence(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("add_occurrence");
    tag_t tOcc = NULLTAG;
    int iResult = gtBomsWindow != NULLTAG ? create_occurrence_with_bom_window(pidParent, pidChild, &tOcc)
                                          : create_occurrence(pidParent, pidChild, &tOcc);
    if (iResult != 0) {
        giOccsCreateFailed++;
        NUV_UPL_BOMS_status(" Failed", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "Could not create occurrence for [%s] in [%s/%s]", pidChild->ItemID, pidParent->ItemID,
                       pidParent->RevID);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        NUV_UPL_write_line();
        NUV_UPL_BOMS_unload_child(pidChild, tOcc);
        gtBomsOcc = NULLTAG;
        return iResult;
    }
    gtBomsOcc = tOcc;
    iResult = NUV_UPL_bom_set_occ_details(pidParent, pidChild, NUV_UPL_BOMS_OCC_ADDED);
    /* the details end with the view revision's save, its code in retcode: an occurrence it did not
       store was dropped with the line's other edits */
    if (retcode != 0 && !giLineRefused) {
        giOccsCreateFailed++;
        NUV_UPL_BOMS_status(" Failed", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        NUV_UPL_BOMS_unload_child(pidChild, tOcc);
        gtBomsOcc = NULLTAG;
        return iResult;
    }
    if (giLineRefused) {
        /* a value of the occurrence was refused: the line, its occurrence with it, is undone */
        giOccsCreateFailed++;
        NUV_UPL_BOMS_status(" Failed", NUV_UPL_STORE_APPEND);
    } else {
        giOccsCreated++;
        if (iResult != 0) giOccsCreateErrors++;
        bom_occurrence_made();
    }
    NUV_UPL_write_line();
    if (fld_pos.Alternates > 0) {
        if (gaszFields[fld_pos.Alternates][0] != '\0') add_alternates(pidParent, tOcc);
        const int iSave = NUV_HDK_CALL(ENT_save(pidParent->BvrTag));
        if (iSave != 0) {
            NUV_UPL_store_hdk_errors(iSave, "ENT_save on BVR failed!", __FILE__, __LINE__);
            nuv_upl_bom_drop_unsaved(pidParent->BvrTag);
            giBomsParentBvrUpdateFailCount++;
        } else {
            giBomsParentBvrUpdateCount++;
        }
    }
    NUV_UPL_BOMS_unload_child(pidChild, tOcc);
    return iResult;
}

int NUV_UPL_BOMS_child_step(NUV_UPL_item_data_t *pidChild, int *piResult)
{
    giWriteLineDisabled = 1;
    NUV_UPL_BOMS_item_step_begin(NUV_UPL_BOMS_value(fld_pos.ChildID));
    *piResult = nuv_upl_bom_get_child(pidChild);
    giWriteLineDisabled = 0;
    NUV_UPL_BOMS_row_of_made(pidChild);
    const int iBad = *piResult != 0 || pidChild->ItemTag == NULLTAG;
    NUV_UPL_BOMS_item_step_outcome(pidChild, NUV_UPL_BOMS_value(fld_pos.ChildRev), iBad, &giBadChildren);
    NUV_UPL_step_end();
    if (iBad) giBadChildren++;
    return iBad;
}

/* The occurrences of the line: their number, the child (looked up when the caller did not), and
   each occurrence made and detailed, each a step of its own. */
static int bom_add_child(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    const int iCount = bom_occ_count();
    if (iCount < 0) {
        NUV_UPL_BOMS_status("ADD OCCURRENCE Failed", NUV_UPL_STORE_APPEND);
        giOccsCreateFailed++;
        NUV_UPL_write_line();
        return -1;
    }
    if (pidChild->ItemTag == NULLTAG) {
        int iResult = 0;
        if (NUV_UPL_BOMS_child_step(pidChild, &iResult)) {
            NUV_UPL_write_line();
            /* a child not had is a bad child and an occurrence not made */
            giOccsCreateFailed++;
            return iResult != 0 ? iResult : -1;
        }
        if (NUV_UPL_BOMS_is_set(gpszViewType)) {
            nuv_upl_bom_find_bvr(pidChild);
            if (pidChild->BvTag != NULLTAG) NUV_UPL_BOMS_notes(gpszViewType, NUV_UPL_STORE_APPEND);
        }
    }
    NUV_UPL_BOMS_status("ADD OCCURRENCE", NUV_UPL_STORE_APPEND);
    for (int i = 1; i <= iCount; i++) {
        if (i > 1) {
            NUV_STR_format(gszMsg, "ADD OCCURRENCE %d", i);
            NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pidChild->ItemID, NUV_UPL_STORE_ADD);
            if (pidChild->RevID[0] != '\0') {
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, " / ", NUV_UPL_STORE_ADD);
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pidChild->RevID, NUV_UPL_STORE_ADD);
            }
        }
        char szStatus[NUV_UPL_STEP_TEXT_SIZE];
        bom_add_failed_status(szStatus, sizeof szStatus, i);
        NUV_UPL_BOMS_occ_step_begin(szStatus, "", &giOccsCreateFailed, NULL, 0);
        const int iResult = add_occurrence(pidParent, pidChild);
        NUV_UPL_step_end();
        if (iResult != 0) return iResult;
    }
    return 0;
}

int nuv_upl_bom_add_child(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_add_child");
    /* a number of occurrences refused fails the line's first occurrence */
    char szStatus[NUV_UPL_STEP_TEXT_SIZE];
    bom_add_failed_status(szStatus, sizeof szStatus, 1);
    NUV_UPL_BOMS_occ_step_begin(szStatus, "", &giOccsCreateFailed, NULL, 0);
    const int iResult = bom_add_child(pidParent, pidChild);
    NUV_UPL_step_end();
    return iResult;
}

/* Puts the view, window and line lookups' run-wide state back to its start. */
void NUV_UPL_BOMS_lines_reset(void)
{
    giBomsUpdateFieldCount = -1;
    NUV_FREE(gpiBomsUpdateFieldIds);
    NUV_UPL_BOMS_keys_reset();
}
