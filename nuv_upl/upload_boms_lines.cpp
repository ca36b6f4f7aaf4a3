// The BOM upload's views and lines: the parent's BOM view revision of the configured view type is
// found or made, the BOM window opened, saved and closed, existing occurrences matched by the
// occurrence key, removed before an update, and new occurrences made (in a window or directly).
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
    if (iResult != 0) return BOM_STEP_CHECK(iResult);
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
    int iResult = nuv_upl_bom_find_bvr(pid);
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
    if (geBomUpdateMode == NUV_UPL_BOM_REPLACE_ALL_OCCURRENCES) {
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
        bom_ids_error(iResult, "Failed to save BVR for assembly ", pid);
        giBvsCreateFailed++;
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
        const int iReopen = nuv_upl_bom_create_window_main(pid);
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
 * Occurrence matching
 * ================================================================================================ */

/* The BOM-line attribute a field name stands for. */
static const char *bom_attr_for_field(const char *pszName, int *piByName)
{
    *piByName = 0;
    if (!strcmp(pszName, "ChildID") || !strcmp(pszName, "Predecessor") || !strcmp(pszName, "OpID") ||
        !strcmp(pszName, "ProcID")) {
        if (giBomFindOccByNameAsID) {
            *piByName = 1;
            return "bl_item_object_name";
        }
        return "bl_item_item_id";
    }
    if (!strcmp(pszName, "ChildRev")) return "bl_rev_item_revision_id";
    if (!strcmp(pszName, "Qty")) return "bl_quantity";
    if (!strcmp(pszName, "SeqNo") || !strcmp(pszName, "PredSeqNo")) return "bl_sequence_no";
    if (!strcmp(pszName, "AbsOccID")) return "bl_abs_occ_id";
    return pszName;
}

/* Looks up the attribute a field stands for; an unknown one ends the run. */
static int bom_look_up_field_attr(const char *pszField, int *piByName)
{
    int iAttr = 0;
    const char *pszAttr = bom_attr_for_field(pszField, piByName);
    if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszAttr, &iAttr)) != 0 || iAttr == 0)
        NUV_UPL_BOMS_fatal_property("\n** ERROR: Could not find BOM property [%s] **\n\n", pszField);
    return iAttr;
}

/* The comparison rule of a data-line value with a BOM-line value. */
static logical bom_value_matches(const char *pszInput, const char *pszCandidate)
{
    const char *pszC = pszCandidate != NULL ? pszCandidate : "";
    if (strcmp(pszInput, "*") == 0) return pszC[0] != '\0';
    if (strcmp(pszInput, "NULL") == 0) return pszC[0] == '\0';
    return strcmp(pszInput, pszC) == 0;
}

int nuv_upl_bom_get_occ_value(tag_t tBomLine, const char *pszAttr, int *piBomAttr, char **ppszValue)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_occ_value");
    int iByName = 0;
    if (*piBomAttr == 0) *piBomAttr = bom_look_up_field_attr(pszAttr, &iByName);
    char *pszValue = NULL;
    const int iResult = NUV_GET_bom_line_attribute(tBomLine, *piBomAttr, &pszValue);
    if (iResult != 0) return iResult;
    if (iByName) {
        NUV_STR_format(gszMsg, "ITEM NAME = '%s'", pszValue != NULL ? pszValue : "");
        NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
    }
    *ppszValue = pszValue;
    return 0;
}

int nuv_upl_bom_get_occ_obj_value(tag_t tBomLine, const char *pszTypeCode, const char *pszAttr, int *piBomAttr,
                                  char **ppszValue)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_occ_obj_value");
    if (*piBomAttr == 0) {
        const char *pszLineAttr = strcmp(pszTypeCode, "I") == 0 ? "bl_item" : "bl_revision";
        if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszLineAttr, piBomAttr)) != 0 || *piBomAttr == 0)
            NUV_UPL_BOMS_fatal_property(
                "\n** ERROR: Could not find Item or Rev tag from occurrence for property [%s] **\n\n", pszAttr);
    }
    tag_t tObject = NULLTAG;
    int iResult = NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, *piBomAttr, &tObject));
    char *pszValue = NULL;
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_UIF_ask_value(tObject, pszAttr, &pszValue));
    if (iResult == 0) *ppszValue = NUV_STR_dup(pszValue);
    NUV_FREE(pszValue);
    return iResult;
}

/* The code of a key column: I, R, BL or empty; any other code is refused when the key is built. */
static const char *bom_key_code(int iPos)
{
    const NUV_UPL_colon_field_t *pcf = gfdFieldData[iPos].patColonField;
    return pcf != NULL ? pcf->obj_type_code : "";
}

/* ---- a compared value read as its write reads it ------------------------------------------------
 * A value compared with a BOM line stands for the write of that value on the occurrence, so it is
 * read by that write's reader and compared with what the write stores: a quantity (Qty, a BL:
 * column of bl_quantity or qty) as the number the quantity's write reads ("1", "1.0" and "1 pcs"
 * find the quantity 1), or the Qty column's "as required" as that flag of the occurrence; any other
 * numeric BL: property as the number its value begins with, a logical one by the program's logical
 * words. "NULL" and an empty value choose the occurrences that hold no value, as the write of
 * either leaves a new one (a quantity of none, -1); "*" (any value) chooses the others, those that
 * store one, judged on what the occurrence stores and not on the line's text of it (which shows an
 * unset quantity or flag as 0, so that "*" and "NULL" would choose the same). A value the reader
 * refuses refuses the line before anything is searched. The other values, and "*" of a property
 * of the line's own, compare their text with the line's. */

enum { BOM_KEY_TEXT, BOM_KEY_NUMBER, BOM_KEY_LOGICAL, BOM_KEY_AS_REQUIRED, BOM_KEY_NONE, BOM_KEY_ANY };

typedef struct bom_key_read_s {
    int iKind;      /* BOM_KEY_... */
    int iMode;      /* the BOM-line attribute's value mode */
    int iQuantity;  /* the attribute is the occurrence's quantity */
    tag_t tOccAttr; /* the occurrence's attribute that stores the value (NULLTAG: one of the line) */
    double dValue;  /* the number, or the logical as 1 or 0 */
    int iFlagKeyed; /* a quantity of none: the key also asks for the flag "as required" */
} bom_key_read_t;

/* The line's key values, by place in the key: read once a line by NUV_UPL_BOMS_read_occurrence_key. */
static bom_key_read_t s_akKeyRead[NUV_UPL_MAX_FIELDS];

/* The occurrence attribute that stores a BOM-line attribute's value, NULLTAG for one of the line's
 * own (as bl_has_children). */
static tag_t bom_occ_attr_of(const char *pszAttr, int iQuantity)
{
    tag_t tAttr = NULLTAG;
    const int iResult = RUX_attr_id_of_attr(iQuantity ? "qty" : pszAttr, "PSOccurrence", &tAttr);
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult == 0 ? tAttr : NULLTAG;
}

/* The number of column p as its write reads it, at least dMin: 1 when refused. A quiet read stores
 * no row error for a value that is no number (the line's own write of that column refuses it). */
static int bom_key_number(int p, int iQuiet, int iWhole, double dMin, double *pdValue)
{
    int iValue = 0;
    if (iQuiet) {
        const int iRead = iWhole ? NUV_STR_to_int(gaszFields[p], &iValue) : NUV_STR_to_double(gaszFields[p], pdValue);
        if (iWhole && iRead == 0) *pdValue = iValue;
        return iRead != 0 || *pdValue < dMin;
    }
    if (!iWhole) return NUV_UPL_FLD_number_value(p, dMin, pdValue);
    if (NUV_UPL_FLD_whole_number_value(p, INT_MIN, &iValue) != 0) return 1;
    *pdValue = iValue;
    return 0;
}

/* Whether a column of the occurrence key asks for the flag "as required" (a BL:qty_as_required
 * column reading true): the line's keys are read together, so that its quantity of none then
 * finds the occurrence "as required" without a number, which is what the line's writes leave. */
static int bom_key_asks_as_required(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    for (int k = 0; k < giBomsUpdateFieldCount; k++) {
        const int p = gpiBomsUpdateFieldIds[k];
        int iValue = 0;
        if (!strcmp(bom_key_code(p), "BL") && !strcmp(gfdFieldData[p].szAttrName, "qty_as_required") &&
            NUV_STR_to_logical(gaszFields[p], &iValue) == 0 && iValue)
            return 1;
    }
    return 0;
}

/* Reads the value of column p (0: no column, an empty value) compared with the BOM-line attribute
 * iAttr of name pszAttr; iQuiet as for bom_key_number. 1 when the value is refused. */
static int bom_key_read_value(int p, const char *pszAttr, int iAttr, int iQuiet, bom_key_read_t *pk)
{
    memset(pk, 0, sizeof *pk);
    pk->iKind = BOM_KEY_TEXT;
    pk->iQuantity = !strcmp(pszAttr, "bl_quantity") || !strcmp(pszAttr, "qty");
    if (NUV_HDK_CALL(TREE_line_ask_attribute_mode(iAttr, &pk->iMode)) != 0) return 0;
    const int iLogical = pk->iMode == TREE_attr_mode_logical;
    const int iWhole = pk->iMode == TREE_attr_mode_int && !pk->iQuantity;
    if (!pk->iQuantity && !iLogical && !iWhole && pk->iMode != TREE_attr_mode_double) return 0;
    const char *v = NUV_UPL_BOMS_value(p);
    pk->tOccAttr = bom_occ_attr_of(pszAttr, pk->iQuantity);
    if (!strcmp(v, "*")) {
        if (pk->tOccAttr != NULLTAG) pk->iKind = BOM_KEY_ANY;
        return 0;
    }
    if (v[0] == '\0' || !strcmp(v, "NULL")) {
        pk->iKind = BOM_KEY_NONE;
        pk->iFlagKeyed = pk->iQuantity && bom_key_asks_as_required();
    } else if (pk->iQuantity && NUV_UPL_bom_qty_as_required(p)) {
        pk->iKind = BOM_KEY_AS_REQUIRED;
    } else if (iLogical) {
        int iValue = 0;
        if (iQuiet ? NUV_STR_to_logical(v, &iValue) != 0 : NUV_UPL_FLD_logical_value(p, &iValue) != 0) return 1;
        pk->dValue = iValue;
        pk->iKind = BOM_KEY_LOGICAL;
    } else {
        /* a quantity is never below 0 */
        if (bom_key_number(p, iQuiet, iWhole, pk->iQuantity ? 0.0 : -DBL_MAX, &pk->dValue) != 0) return 1;
        pk->iKind = BOM_KEY_NUMBER;
    }
    return 0;
}

/* What a BOM line's occurrence stores for the attribute a value was read for: *plNone when it
 * stores none (a quantity also when below 0, the write's "none"), else the number or logical in
 * *pdValue. An attribute of the line's own is read through the line and always has a value. 1 when
 * nothing can be read. */
static int bom_line_stored(tag_t tBomLine, int iAttr, const bom_key_read_t *pk, double *pdValue, logical *plNone)
{
    static int iOccurrenceAttr = 0;
    *pdValue = 0.0;
    *plNone = false;
    if (pk->tOccAttr == NULLTAG) {
        logical lValue = false;
        int iValue = 0;
        if (pk->iMode == TREE_attr_mode_logical) {
            if (NUV_HDK_CALL(TREE_line_ask_attribute_logical(tBomLine, iAttr, &lValue)) != 0) return 1;
            *pdValue = lValue ? 1 : 0;
        } else if (pk->iMode == TREE_attr_mode_int) {
            if (NUV_HDK_CALL(TREE_line_ask_attribute_int(tBomLine, iAttr, &iValue)) != 0) return 1;
            *pdValue = iValue;
        } else if (NUV_HDK_CALL(TREE_line_ask_attribute_double(tBomLine, iAttr, pdValue)) != 0) {
            return 1;
        }
        return 0;
    }
    tag_t tOcc = NULLTAG;
    if (iOccurrenceAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccurrenceAttr)) != 0)
        return 1;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, iOccurrenceAttr, &tOcc)) != 0 || tOcc == NULLTAG) return 1;
    logical lNull = false, lEmpty = false, lValue = false;
    int iValue = 0, iResult = 0;
    if (pk->iMode == TREE_attr_mode_logical && !pk->iQuantity) {
        iResult = NUV_HDK_CALL(RUX_ask_attr_logical(tOcc, pk->tOccAttr, &lValue, &lNull, &lEmpty));
        *pdValue = lValue ? 1 : 0;
    } else if (pk->iMode == TREE_attr_mode_int && !pk->iQuantity) {
        iResult = NUV_HDK_CALL(RUX_ask_attr_int(tOcc, pk->tOccAttr, &iValue, &lNull, &lEmpty));
        *pdValue = iValue;
    } else {
        iResult = NUV_HDK_CALL(RUX_ask_attr_double(tOcc, pk->tOccAttr, pdValue, &lNull, &lEmpty));
    }
    *plNone = lNull || lEmpty || (pk->iQuantity && *pdValue < 0.0);
    return iResult != 0;
}

/* Whether a BOM line's occurrence is flagged "as required". */
static logical bom_line_as_required(tag_t tBomLine)
{
    static int iAsRequiredAttr = 0;
    logical lFlag = false;
    if (iAsRequiredAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute("qty_as_required", &iAsRequiredAttr)) != 0)
        return false;
    return NUV_HDK_CALL(TREE_line_ask_attribute_logical(tBomLine, iAsRequiredAttr, &lFlag)) == 0 && lFlag;
}

/* Whether a BOM line holds the value read (any but a text one); a line whose value cannot be read
 * holds none. A quantity "as required" is a value of the quantity: the quantity's "NULL" (what its
 * write leaves on a new occurrence) does not choose it, its "*" does. */
static logical bom_key_read_matches(tag_t tBomLine, int iAttr, const bom_key_read_t *pk)
{
    if (pk->iKind == BOM_KEY_AS_REQUIRED) return bom_line_as_required(tBomLine);
    double dValue = 0.0;
    logical lNone = false;
    if (bom_line_stored(tBomLine, iAttr, pk, &dValue, &lNone) != 0) return false;
    if (lNone && pk->iQuantity && (pk->iKind == BOM_KEY_ANY || (pk->iKind == BOM_KEY_NONE && !pk->iFlagKeyed)))
        lNone = !bom_line_as_required(tBomLine);
    if (pk->iKind == BOM_KEY_NONE) return lNone;
    if (pk->iKind == BOM_KEY_ANY) return !lNone;
    return !lNone && dValue == pk->dValue;
}

/* The attribute id of a field, looked up and cached when the cache holds none; a match by item name
 * leaves the cache to the value's reader, whose first look-up notes the name on the row. */
static int bom_field_attr(const char *pszField, int *piCache, const char **ppszAttr)
{
    int iByName = 0;
    *ppszAttr = bom_attr_for_field(pszField, &iByName);
    if (*piCache != 0) return *piCache;
    const int iAttr = bom_look_up_field_attr(pszField, &iByName);
    if (!iByName) *piCache = iAttr;
    return iAttr;
}

logical nuv_upl_bom_check_occ(tag_t tBomLine, int *piFieldCount, char ***pppszFieldNames, int *piFieldPositions,
                              int *piBomAttrIds)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_check_occ");
    if (*piFieldCount == 0) {
        int iCount = 0;
        NUV_STR_HDK_array_add_string(pppszFieldNames, &iCount, "ChildID", 0);
        *piFieldCount = 1;
        piFieldPositions[0] = fld_pos.ChildID;
    }
    if (*piFieldCount < 0) return false;
    if (piBomAttrIds[0] == 0)
        for (int i = 0; i < *piFieldCount; i++) piBomAttrIds[i] = 0;
    for (int i = 0; i < *piFieldCount; i++) {
        const char *pszAttr = NULL;
        const int iAttr = bom_field_attr((*pppszFieldNames)[i], &piBomAttrIds[i], &pszAttr);
        bom_key_read_t kr;
        /* the line's own write of a value its reader refuses has refused the line already */
        if (bom_key_read_value(piFieldPositions[i], pszAttr, iAttr, 1, &kr) != 0) return false;
        if (kr.iKind != BOM_KEY_TEXT) {
            if (!bom_key_read_matches(tBomLine, iAttr, &kr)) return false;
            continue;
        }
        char *pszValue = NULL;
        nuv_upl_bom_get_occ_value(tBomLine, (*pppszFieldNames)[i], &piBomAttrIds[i], &pszValue);
        const logical lMatch = bom_value_matches(NUV_UPL_BOMS_value(piFieldPositions[i]), pszValue);
        NUV_FREE(pszValue);
        if (!lMatch) return false;
    }
    return true;
}

/* Reads key column p as its write reads it (an I: or R: column, another object's property, is
 * compared as text). */
static int bom_key_read_one(int p, int iQuiet, bom_key_read_t *pk)
{
    const char *pszCode = bom_key_code(p);
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) {
        memset(pk, 0, sizeof *pk);
        pk->iKind = BOM_KEY_TEXT;
        return 0;
    }
    const char *pszAttr = NULL;
    const int iAttr = bom_field_attr(gfdFieldData[p].szAttrName, &gfdFieldData[p].iBomAttrID, &pszAttr);
    return bom_key_read_value(p, pszAttr, iAttr, iQuiet, pk);
}

int NUV_UPL_BOMS_read_occurrence_key(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++)
        if (bom_key_read_one(gpiBomsUpdateFieldIds[k], 0, &s_akKeyRead[k]) != 0) return 1;
    return 0;
}

/* Whether key column p names the child (its id or revision through the line, or a property of its
 * item or revision). */
static int bom_key_names_child(int p)
{
    const char *pszCode = bom_key_code(p);
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) return 1;
    int iByName = 0;
    const char *pszAttr = bom_attr_for_field(gfdFieldData[p].szAttrName, &iByName);
    return !strncmp(pszAttr, "bl_item_", 8) || !strncmp(pszAttr, "bl_rev_", 7);
}

int NUV_UPL_BOMS_read_occurrence_key_quietly(void)
{
    NUV_UPL_BOMS_build_occurrence_key();
    int iRefused = 0;
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++)
        iRefused |= bom_key_read_one(gpiBomsUpdateFieldIds[k], 1, &s_akKeyRead[k]) != 0;
    return iRefused;
}

/* The text a BOM line shows for key column p (an I: or R: one through its item or revision), on
 * the heap; NULL when none is read. */
static char *bom_key_line_value(tag_t tBomLine, int p)
{
    NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    const char *pszCode = bom_key_code(p);
    char *pszValue = NULL;
    if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R"))
        nuv_upl_bom_get_occ_obj_value(tBomLine, pszCode, pfd->szAttrName, &pfd->iBomAttrID, &pszValue);
    else
        nuv_upl_bom_get_occ_value(tBomLine, pfd->szAttrName, &pfd->iBomAttrID, &pszValue);
    return pszValue;
}

static int iOccAttr = 0;

/* A failed question asked only to compare: no error of the row (a later failure would show it). */
static int bom_quiet(int iResult)
{
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult;
}

/* The object that stores the property of key column p for a BOM line: its child item or revision
 * for an I: or R: column, its occurrence for a BL: column of an occurrence attribute; NULLTAG when
 * the line's own text is all there is (its ids, its find number). */
static tag_t bom_key_holder(tag_t tBomLine, int p)
{
    static int iItemAttr = 0, iRevAttr = 0;
    const char *pszCode = bom_key_code(p);
    const int iItem = !strcmp(pszCode, "I");
    tag_t tHolder = NULLTAG;
    if (iItem || !strcmp(pszCode, "R")) {
        int *piAttr = iItem ? &iItemAttr : &iRevAttr;
        if (*piAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute(iItem ? "bl_item" : "bl_revision", piAttr)) != 0)
            return NULLTAG;
        NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, *piAttr, &tHolder));
        return tHolder;
    }
    if (strcmp(pszCode, "BL") != 0 || bom_occ_attr_of(gfdFieldData[p].szAttrName, 0) == NULLTAG) return NULLTAG;
    if (iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccAttr));
    NUV_HDK_CALL(TREE_line_ask_attribute_tag(tBomLine, iOccAttr, &tHolder));
    return tHolder;
}

/* Whether the value v of key column p, read as its write reads it (a number, the program's logical
 * words, a date in the DATE FORMAT), is the value of the typed property pszProp that tHolder
 * stores: 1 or 0, -1 when the property holds text (or its type or value cannot be read). */
static int bom_key_typed_holds(tag_t tHolder, const char *pszProp, const char *v)
{
    int iType = 0, iResult = 0, iValue = 0, iHeld = 0;
    char *pszTypeName = NULL;
    iResult = bom_quiet(ENT_ask_value_type(tHolder, pszProp, &iType, &pszTypeName));
    NUV_FREE(pszTypeName);
    if (iResult != 0) return -1;
    double dValue = 0.0, dHeld = 0.0;
    logical lHeld = false;
    date_t dtValue, dtHeld;
    switch (iType) {
    case ENT_int_type:
        if (NUV_STR_to_int(v, &iValue) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_int(tHolder, pszProp, &iHeld));
        return iResult == 0 ? iValue == iHeld : -1;
    case ENT_double_type:
    case ENT_float_type:
        if (NUV_STR_to_double(v, &dValue) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_double(tHolder, pszProp, &dHeld));
        return iResult == 0 ? dValue == dHeld : -1;
    case ENT_logical_type:
        if (NUV_STR_to_logical(v, &iValue) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_logical(tHolder, pszProp, &lHeld));
        return iResult == 0 ? (iValue != 0) == (lHeld != 0) : -1;
    case ENT_date_type:
        memset(&dtValue, 0, sizeof dtValue);
        memset(&dtHeld, 0, sizeof dtHeld);
        if (bom_quiet(NUV_date_read(v, gpszDateInFormat != NULL ? gpszDateInFormat : "", &dtValue)) != 0) return 0;
        iResult = bom_quiet(ENT_ask_value_date(tHolder, pszProp, &dtHeld));
        return iResult == 0 ? NUV_date_compare(&dtValue, &dtHeld) == 0 : -1;
    default:
        return -1;
    }
}

/* The line's value of key column p as its write writes it (after the column's case modifier), on
 * the heap. */
static char *bom_key_written_text(int p)
{
    char *pszValue = NUV_STR_dup(gaszFields[p]);
    const NUV_UPL_field_props_t *pfp = gfdFieldData[p].pfpFieldProps;
    if (pfp != NULL && pfp->iUpperField)
        NUV_STR_to_upper(pszValue);
    else if (pfp != NULL && pfp->iLowerField)
        NUV_STR_to_lower(pszValue);
    return pszValue;
}

/* What a BOM line holds for key column p, as the line would write it (a date of the child or the
 * occurrence in the DATE FORMAT), on the heap; NULL when none is read. */
static char *bom_key_held_text(tag_t tBomLine, int p)
{
    const tag_t tHolder = bom_key_holder(tBomLine, p);
    const char *pszProp = gfdFieldData[p].szAttrName;
    int iType = 0;
    char *pszTypeName = NULL, *pszText = NULL;
    date_t dHeld;
    memset(&dHeld, 0, sizeof dHeld);
    const int iDate = tHolder != NULLTAG && bom_quiet(ENT_ask_value_type(tHolder, pszProp, &iType, &pszTypeName)) == 0 &&
                      iType == ENT_date_type && bom_quiet(ENT_ask_value_date(tHolder, pszProp, &dHeld)) == 0 &&
                      bom_quiet(CAL_date_to_string(dHeld, gpszDateInFormat != NULL ? gpszDateInFormat : "",
                                                   &pszText)) == 0;
    NUV_FREE(pszTypeName);
    if (iDate) return pszText;
    NUV_FREE(pszText);
    return bom_key_line_value(tBomLine, p);
}

/* Whether a BOM line holds the text value of key column p: "*" and "NULL" as the search reads them,
 * a typed property by its value as the write reads it, a text after the column's case modifier. */
static logical bom_key_text_holds(tag_t tBomLine, int p)
{
    const char *v = gaszFields[p];
    char *pszValue = bom_key_line_value(tBomLine, p);
    logical lMatch = bom_value_matches(v, pszValue);
    if (!lMatch && strcmp(v, "*") != 0 && strcmp(v, "NULL") != 0 && v[0] != '\0') {
        const tag_t tHolder = bom_key_holder(tBomLine, p);
        const int iTyped = tHolder != NULLTAG ? bom_key_typed_holds(tHolder, gfdFieldData[p].szAttrName, v) : -1;
        if (iTyped >= 0) {
            lMatch = iTyped == 1;
        } else {
            char *pszWritten = bom_key_written_text(p);
            lMatch = strcmp(pszWritten, pszValue != NULL ? pszValue : "") == 0;
            NUV_FREE(pszWritten);
        }
    }
    NUV_FREE(pszValue);
    return lMatch;
}

/* Whether a BOM line matches key column p read as pk. */
static logical bom_key_field_matches(tag_t tBomLine, int p, const bom_key_read_t *pk)
{
    NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    if (pk->iKind != BOM_KEY_TEXT) {
        int iByName = 0;
        if (pfd->iBomAttrID == 0) pfd->iBomAttrID = bom_look_up_field_attr(pfd->szAttrName, &iByName);
        return bom_key_read_matches(tBomLine, pfd->iBomAttrID, pk);
    }
    return bom_key_text_holds(tBomLine, p);
}

logical nuv_upl_bom_check_occ_by_fields(tag_t tBomLine, int iFieldCount, const int *piFieldPositions)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_check_occ_by_fields");
    if (iFieldCount < 0) return false;
    for (int i = 0; i < iFieldCount && i < NUV_UPL_MAX_FIELDS; i++)
        if (!bom_key_field_matches(tBomLine, piFieldPositions[i], &s_akKeyRead[i])) return false;
    return true;
}

/* Whether a BOM line shows the text pszValue for the BOM-line attribute pszAttr (*piAttr caches
 * its id). */
static logical bom_line_shows(tag_t tBomLine, const char *pszAttr, int *piAttr, const char *pszValue)
{
    if (*piAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute(pszAttr, piAttr)) != 0) return false;
    char *pszHeld = NULL;
    const logical lShows = NUV_GET_bom_line_attribute(tBomLine, *piAttr, &pszHeld) == 0 &&
                           strcmp(pszHeld != NULL ? pszHeld : "", pszValue) == 0;
    NUV_FREE(pszHeld);
    return lShows;
}

logical NUV_UPL_BOMS_substituted_occ_matches(tag_t tBomLine)
{
    static int iItemIdAttr = 0, iRevIdAttr = 0;
    const char *pszItem = NUV_UPL_BOMS_value(fld_pos.SubstChildID);
    const char *pszRev = NUV_UPL_BOMS_value(fld_pos.SubstChildRev);
    if (pszItem[0] == '\0') pszItem = NUV_UPL_BOMS_value(fld_pos.ChildID);
    if (!bom_line_shows(tBomLine, "bl_item_item_id", &iItemIdAttr, pszItem)) return false;
    if (pszRev[0] != '\0' && !bom_line_shows(tBomLine, "bl_rev_item_revision_id", &iRevIdAttr, pszRev)) return false;
    for (int k = 0; k < giBomsUpdateFieldCount && k < NUV_UPL_MAX_FIELDS; k++) {
        const int q = gpiBomsUpdateFieldIds[k];
        if (!bom_key_names_child(q) && !bom_key_field_matches(tBomLine, q, &s_akKeyRead[k])) return false;
    }
    return true;
}

logical NUV_UPL_BOMS_occ_key_holds(tag_t tBomLine, int p)
{
    /* a property the BOM line does not know holds nothing: its write says so on the row (only the
       keys of the update modes are looked up, and an unknown one ends the run, before any line);
       an I: or R: property is the child's, read through the line's item or revision */
    int iByName = 0, iAttr = 0;
    const char *pszAttr = bom_attr_for_field(gfdFieldData[p].szAttrName, &iByName);
    const char *pszCode = bom_key_code(p);
    if (gfdFieldData[p].iBomAttrID == 0 && strcmp(pszCode, "I") != 0 && strcmp(pszCode, "R") != 0) {
        const int iResult = TREE_line_look_up_attribute(pszAttr, &iAttr);
        if (iResult != 0) {
            FAULT_clear_last_error(iResult);
            return false;
        }
    }
    bom_key_read_t kr;
    return bom_key_read_one(p, 1, &kr) == 0 && bom_key_field_matches(tBomLine, p, &kr);
}

static tag_t tLastTopBOMLine = NULLTAG;
static int iFindOccurrenceCount = 0;
static tag_t *ptFindOccurrenceTags = NULL;

int NUV_UPL_bom_find_bom_lines(tag_t tTopBOMLine, int *piFieldCount, char ***pppszFieldNames, int *piFieldPositions,
                               int *piBomAttrIds, int *piLineCount, tag_t **pptLines)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_find_bom_lines");
    if (tTopBOMLine != tLastTopBOMLine || tLastTopBOMLine == NULLTAG) {
        NUV_FREE(ptFindOccurrenceTags);
        iFindOccurrenceCount = 0;
        const int iResult =
            NUV_HDK_CALL(TREE_line_ask_child_lines(tTopBOMLine, &iFindOccurrenceCount, &ptFindOccurrenceTags));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "TREE_line_ask_child_lines failed!", __FILE__, __LINE__);
            return iResult;
        }
        tLastTopBOMLine = tTopBOMLine;
    }
    *piLineCount = 0;
    *pptLines = NULL;
    for (int i = 0; i < iFindOccurrenceCount; i++) {
        if (!nuv_upl_bom_check_occ(ptFindOccurrenceTags[i], piFieldCount, pppszFieldNames, piFieldPositions,
                                   piBomAttrIds))
            continue;
        tag_t *ptGrown = (tag_t *)NUV_HEAP_realloc(*pptLines, (size_t)(*piLineCount + 1) * sizeof(tag_t));
        if (ptGrown == NULL) break;
        *pptLines = ptGrown;
        (*pptLines)[(*piLineCount)++] = ptFindOccurrenceTags[i];
    }
    return 0;
}

/* Resolves, before any line changes anything, every BOM-line name the configuration and the header
 * give: an unknown one ends the run. */
int giBomsUpdateFieldCount = -1;
int *gpiBomsUpdateFieldIds = NULL;

void NUV_UPL_BOMS_build_occurrence_key(void)
{
    if (giBomsUpdateFieldCount >= 0) return;
    giBomsUpdateFieldCount = 0;
    if (NUV_UPL_BOMS_is_set(gpszBomUpdateIDFields))
        NUV_UPL_find_fields(NULL, gpszBomUpdateIDFields, NULL, &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
    NUV_UPL_find_fields(NULL, NULL, "BOM_OCC_KEY", &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
    if (giBomsUpdateFieldCount == 0)
        NUV_UPL_find_fields(NULL, "ChildID", NULL, &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
    /* No column of that name (the manufacturing mode points the ChildID key field at OpID): the key
     * is the column the ChildID key field reads, or an empty key would match every line. */
    if (giBomsUpdateFieldCount == 0 && fld_pos.ChildID > 0)
        NUV_UPL_FLD_add_field_to_list(fld_pos.ChildID, &giBomsUpdateFieldCount, &gpiBomsUpdateFieldIds);
}

void NUV_UPL_BOMS_resolve_names(void)
{
    int iByName = 0;
    if (NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteAttr) && NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteValue))
        bom_look_up_field_attr(gpszBomUpdatePreDeleteAttr, &iByName);
    if (geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES || geBomUpdateMode == NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES) {
        NUV_UPL_BOMS_build_occurrence_key();
        for (int i = 0; i < giBomsUpdateFieldCount; i++) {
            const int p = gpiBomsUpdateFieldIds[i];
            const char *pszCode = bom_key_code(p);
            if (!strcmp(pszCode, "I") || !strcmp(pszCode, "R")) continue;
            if (pszCode[0] != '\0' && strcmp(pszCode, "BL") != 0)
                NUV_UPL_BOMS_fatal_property("\n** ERROR: Could not find BOM property [%s] **\n\n",
                                            gfdFieldData[p].szFullFieldText);
            if (gfdFieldData[p].iBomAttrID == 0) {
                const int iAttr = bom_look_up_field_attr(gfdFieldData[p].szAttrName, &iByName);
                /* a match by item name keeps its first look-up, which notes the name on the row */
                if (!iByName) gfdFieldData[p].iBomAttrID = iAttr;
            }
        }
    }
    for (int i = 0; i < giPredUpdateFieldCount; i++) {
        bom_look_up_field_attr(gpszPredUpdateFields[i], &iByName);
    }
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
        if (!bom_value_matches(gpszBomUpdatePreDeleteValue, pszValue) ||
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

/* The window in which an occurrence made without the main window is asked for its line: opened on
 * the parent once, kept while the parent's lines run and brought in line with each change of its
 * view revision, so that a line costs neither a new window nor a line made for every child.
 * Closed with the parent, with a line that is undone, and at the end of the run. */
static tag_t s_tAskWindow = NULLTAG, s_tAskTop = NULLTAG, s_tAskBvr = NULLTAG;

void NUV_UPL_BOMS_ask_window_close(void)
{
    if (s_tAskWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(s_tAskWindow));
    s_tAskWindow = s_tAskTop = s_tAskBvr = NULLTAG;
}

/* The line of the occurrence tOcc the line has just added or updated: in the main window (whose
 * save may have reopened it), else in the parent's asking window. */
static tag_t bom_new_occ_line(NUV_UPL_item_data_t *pidParent, tag_t tOcc)
{
    if (gtBomsWindow != NULLTAG) return NUV_UPL_BOMS_line_of_occ(gtBomsParentLine, tOcc);
    if (s_tAskWindow != NULLTAG && s_tAskBvr != pidParent->BvrTag) NUV_UPL_BOMS_ask_window_close();
    const int iRetcode = retcode;
    if (s_tAskWindow == NULLTAG) {
        const tag_t tParentLine = pidParent->tBomLineOccTag;
        if (nuv_upl_bom_create_window(pidParent, &s_tAskWindow) == 0 && s_tAskWindow != NULLTAG) {
            s_tAskTop = pidParent->tBomLineOccTag;
            s_tAskBvr = pidParent->BvrTag;
        } else {
            s_tAskWindow = NULLTAG;
        }
        pidParent->tBomLineOccTag = tParentLine;
    } else {
        /* read again: its listing then holds the occurrences as tags, the newest last, and only the
           line asked for becomes a line of its own */
        NUV_HDK_CALL(TREE_refresh_window(s_tAskWindow));
    }
    retcode = iRetcode;
    return s_tAskWindow != NULLTAG ? NUV_UPL_BOMS_line_of_occ(s_tAskTop, tOcc) : NULLTAG;
}

/* Whether tLine is the line of the occurrence tOcc (a line handed on from an earlier line, or one of a
 * window since closed, is not). */
static int bom_line_holds_occ(tag_t tLine, tag_t tOcc)
{
    if (iOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iOccAttr));
    tag_t t = NULLTAG;
    const int iResult = TREE_line_ask_attribute_tag(tLine, iOccAttr, &t);
    if (iResult != 0) FAULT_clear_last_error(iResult);
    return iResult == 0 && t == tOcc;
}

int NUV_UPL_BOMS_whole_key_refused(NUV_UPL_item_data_t *pidParent, tag_t tOcc, tag_t tOccLine, int eChange)
{
    NUV_UPL_BOMS_build_occurrence_key();
    tag_t tLine = tOccLine != NULLTAG && bom_line_holds_occ(tOccLine, tOcc) ? tOccLine : NULLTAG;
    int p = 0;
    for (int k = 0; k < giBomsUpdateFieldCount && p == 0; k++) {
        const int q = gpiBomsUpdateFieldIds[k];
        if (!NUV_UPL_bom_is_occ_key(q)) continue;
        if (eChange == NUV_UPL_BOMS_OCC_SUBSTITUTED && bom_key_names_child(q)) continue;
        if (eChange != NUV_UPL_BOMS_OCC_ADDED && NUV_UPL_bom_occ_key_renewed(q)) continue;
        if (tLine == NULLTAG) tLine = bom_new_occ_line(pidParent, tOcc);
        if (tLine == NULLTAG || !NUV_UPL_BOMS_occ_key_holds(tLine, q)) p = q;
    }
    char *pszHeld = p != 0 && tLine != NULLTAG ? bom_key_held_text(tLine, p) : NULL;
    if (p == 0) return 0;
    const int iUpdated = eChange != NUV_UPL_BOMS_OCC_ADDED;
    if (!strcmp(gaszFields[p], "*") && !iUpdated) {
        NUV_STR_format(gszMsg, "Key column '%.64s' holds \"*\", which matches no occurrence, and gives a new one no "
                       "value: none is added!", gaszFieldNames[p]);
    } else {
        char *pszKey = bom_key_written_text(p);
        NUV_STR_format(gszMsg, "Key column '%.64s' holds \"%.64s\", which would not find the occurrence %s (it "
                       "holds \"%.64s\"): %s!", gaszFieldNames[p], pszKey, iUpdated ? "updated" : "added",
                       pszHeld != NULL ? pszHeld : "", iUpdated ? "it is not updated" : "none is added");
        NUV_FREE(pszKey);
    }
    NUV_FREE(pszHeld);
    NUV_UPL_store_refusal(gszMsg);
    return 1;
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
    NUV_UPL_BOMS_ask_window_close();
    giBomsUpdateFieldCount = -1;
    NUV_FREE(gpiBomsUpdateFieldIds);
    tLastTopBOMLine = NULLTAG;
    NUV_FREE(ptFindOccurrenceTags);
    iFindOccurrenceCount = 0;
}
