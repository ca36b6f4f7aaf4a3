// The structures around a process: operations under processes through the BOM upload, the product
// and plant roots linked to a process revision, and product and plant occurrences consumed into the
// bill of process.
#include <string.h>

#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_summary.h"
#include "nuv_register_modules.h"
#include "nuv_upl_set_details.h"
#include "upload_boms.h"
#include "upload_mfg.h"

#define MFG_ROOT_ID_SIZE 41 /* root ids and revision ids of the root links: 40 characters */

/* ---- process-operation structure ------------------------------------------------------------------ */

int NUV_UPL_mfg_structure_mapping(NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_structure_mapping");
    (void)ppdMfg;
    if (mfg_pos.ProcID != 0) item_pos.ID = mfg_pos.ProcID;
    geMode = NUV_MODE_BOM;
    if (mfg_pos.ProcName != 0) item_pos.Name = mfg_pos.ProcName;
    giBomMode = 1;
    if (mfg_pos.ProcDesc != 0) item_pos.Desc = mfg_pos.ProcDesc;
    giCreateItems = 0;
    if (mfg_pos.ProcRevID != 0) rev_pos.ID = mfg_pos.ProcRevID;
    giCreateRevs = 0;
    if (mfg_pos.OpID != 0) fld_pos.ChildID = mfg_pos.OpID;
    giUpdateItems = 0;
    if (mfg_pos.OpRevID != 0) fld_pos.ChildRev = mfg_pos.OpRevID;
    giUpdateRevs = 0;
    giCreateParentItems = giCreateChildItems = giCreateParentRevs = giCreateChildRevs = 0;
    return 0;
}

int NUV_UPL_mfg_ic_get(NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_ic_get");
    (void)ppdMfg;
    return 0;
}

/* ---- product and plant root links ------------------------------------------------------------------ */

// The leave reason of a line without a complete root id and revision id.
static const char *mfg_root_leave_reason(const char *pszRootID, const char *pszRootRev)
{
    if (pszRootID[0] == '\0')
        return pszRootRev[0] == '\0'
                   ? "NUV_UPL_mfg_link_structure_roots (No Target Root ID & No Target Root Rev ID!)"
                   : "NUV_UPL_mfg_link_structure_roots (No Target Root ID!)";
    return "NUV_UPL_mfg_link_structure_roots (No Target Root Rev ID!)";
}

// The revision of an item id and revision id: 0 with it (or none when there is none), else the
// search's code with the call that failed in *ppszFailed (and in retcode, its error on the stack).
static int mfg_find_rev(const char *pszID, const char *pszRevID, tag_t *ptItem, tag_t *ptRev, const char **ppszFailed)
{
    *ptItem = *ptRev = NULLTAG;
    *ppszFailed = NULL;
    int iResult = NUV_HDK_CALL(NUV_RSRCH_find_item(pszID, ptItem));
    if (iResult != 0) {
        *ppszFailed = "NUV_RSRCH_find_item failed!";
        return iResult;
    }
    if (*ptItem == NULLTAG) return 0;
    if ((iResult = NUV_HDK_CALL(NUV_RSRCH_find_revision(*ptItem, pszRevID, ptRev))) != 0)
        *ppszFailed = "NUV_RSRCH_find_revision failed!";
    return iResult;
}

// True when the process revision already has an item revision other than the root under the
// relation type: a process revision has one root of each kind.
static int mfg_other_root_linked(tag_t tProcessRev, tag_t tRelType, tag_t tRootRev)
{
    int iCount = 0, iFound = 0;
    tag_t *ptLinked = NULL;
    if (NUV_HDK_CALL(LNK_list_secondary_objects_only(tProcessRev, tRelType, &iCount, &ptLinked)) != 0)
        NUV_UPL_store_hdk_errors(retcode, "LNK_list_secondary_objects_only failed!", __FILE__, __LINE__);
    for (int i = 0; i < iCount && !iFound; i++) {
        tag_t tClass = NULLTAG;
        char *pszClass = NULL;
        if (NUV_HDK_CALL(RUX_class_of_instance(ptLinked[i], &tClass)) == 0 &&
            NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass)) == 0)
            NUV_TRACE("Object class = [%s]\n", pszClass);
        NUV_FREE(pszClass);
        iFound = ptLinked[i] != tRootRev && NUV_UPL_is_descended_from(ptLinked[i], "ItemRevision");
    }
    NUV_FREE(ptLinked);
    return iFound;
}

int NUV_UPL_mfg_link_structure_roots(NUV_UPL_mfg_data_t *ppdMfg, int iRootMode)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_link_structure_roots");
    NUV_TRACE("root_mode = [%d]\n", iRootMode);
    NUV_TRACE(iRootMode == 0 ? "Connecting Product Root...\n" : "Connecting Plant Root...\n");
    const int iIdPos = iRootMode == 0 ? mfg_pos.ProductTargetID : mfg_pos.PlantTargetID;
    const int iRevPos = iRootMode == 0 ? mfg_pos.ProductTargetRevID : mfg_pos.PlantTargetRevID;
    const char *pszRelType = iRootMode == 0 ? "ORDA_METarget" : "ORDA_MEWorkArea";
    if (gaszFields[iIdPos][0] == '\0' || gaszFields[iRevPos][0] == '\0') {
        NUV_TRACE_LEAVE_AS(mfg_root_leave_reason(gaszFields[iIdPos], gaszFields[iRevPos]));
        return 0;
    }

    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, iRootMode == 0 ? "Link Product" : "Link Plant", NUV_UPL_STORE_NEW);
    // A cut root id could name another root: a longer one is refused.
    if (NUV_UPL_mfg_value_too_long(iIdPos, MFG_ROOT_ID_SIZE - 1, &giMfgTargetNotFound) ||
        NUV_UPL_mfg_value_too_long(iRevPos, MFG_ROOT_ID_SIZE - 1, &giMfgTargetNotFound))
        return 0;
    char szRootID[MFG_ROOT_ID_SIZE], szRootRev[MFG_ROOT_ID_SIZE];
    NUV_STR_copy(szRootID, gaszFields[iIdPos]);
    NUV_STR_copy(szRootRev, gaszFields[iRevPos]);
    NUV_STR_format(gszMsg, "%s / %s", szRootID, szRootRev);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_ADD);
    /* a failure met on the way (the listing of the roots linked) fails the line: the link failed */
    const NUV_UPL_step_row_scope step(0, "LINK FAILED", &giMfgTargetLinkRootFailed);

    tag_t tRoot = NULLTAG, tRootRev = NULLTAG;
    const char *pszFailed = NULL;
    if (mfg_find_rev(szRootID, szRootRev, &tRoot, &tRootRev, &pszFailed) != 0 || tRootRev == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "TARGET NOT FOUND", NUV_UPL_STORE_APPEND);
        if (pszFailed != NULL) {
            NUV_UPL_store_hdk_errors(retcode, pszFailed, __FILE__, __LINE__);
        } else {
            NUV_STR_format(gszMsg, "The root %s / %s was not found", szRootID, szRootRev);
            NUV_UPL_store_error(gszMsg);
        }
        NUV_UPL_write_line();
        giMfgTargetNotFound++;
        return 0;
    }
    if (iRootMode != 0) NUV_TRACE("Checking for Plant Relation Type = [%s]\n", pszRelType);
    tag_t tRelType = NULLTAG;
    NUV_HDK_CALL(LNK_find_relation_type(pszRelType, &tRelType));
    if (tRelType == NULLTAG) {
        // Written with its error, so that its columns do not run into the next row.
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "RELATION TYPE NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_hdk_errors(retcode, "LNK_find_relation_type failed!", __FILE__, __LINE__);
        NUV_STR_format(gszMsg, "The relation type '%s' does not exist", pszRelType);
        NUV_UPL_store_error(gszMsg);
        NUV_UPL_write_line();
        NUV_TRACE_LEAVE_AS(iRootMode == 0
                               ? "NUV_UPL_mfg_link_structure_roots (Target Relation Type Not Found for product_root)"
                               : "NUV_UPL_mfg_link_structure_roots (Target Relation Type Not Found for plant_root)");
        return -1;
    }
    tag_t tRel = NULLTAG;
    /* a link that cannot be looked for is not known to be missing: none is made */
    if (NUV_HDK_CALL(LNK_find_relation(ppdMfg->tProcessRevTag, tRootRev, tRelType, &tRel)) != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "LINK FAILED", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_hdk_errors(retcode, "LNK_find_relation failed!", __FILE__, __LINE__);
        if (!NUV_UPL_line_failure_counted()) giMfgTargetLinkRootFailed++;
        NUV_UPL_write_line();
        return -1;
    }
    if (tRel != NULLTAG) {
        NUV_TRACE("Target relation already exists.\nNo Need to link Target to Process Root again!\n");
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "LINK FOUND", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        return 0;
    }
    // Another root refuses the link without an error: the row and its count say why.
    if (mfg_other_root_linked(ppdMfg->tProcessRevTag, tRelType, tRootRev)) {
        NUV_TRACE("FOUND ANOTHER LINKED ROOT TARGET!\n");
        NUV_TRACE("Only 1 target root can be linked!\n\n");
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "MULTIPLE TARGET LINKS EXIST", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        giMfgTargetNotFound++;
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_link_structure_roots (A different root target is already linked!)");
        return -1;
    }
    const char *pszStatus = "LINKED";
    if (NUV_HDK_CALL(LNK_create_relation(ppdMfg->tProcessRevTag, tRootRev, tRelType, NULLTAG, &tRel)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "LNK_create_relation failed!", __FILE__, __LINE__);
        pszStatus = "LINK FAILED";
    } else if (NUV_HDK_CALL(LNK_save_relation(tRel)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "LNK_save_relation failed!", __FILE__, __LINE__);
        pszStatus = "LINK FAILED";
    }
    /* a link that fails for want of the process revision the line failed to lock counts none more */
    if (strcmp(pszStatus, "LINKED") == 0)
        giMfgTargetLinkRoot++;
    else if (!NUV_UPL_line_failure_counted())
        giMfgTargetLinkRootFailed++;
    if (strcmp(pszStatus, "LINKED") == 0)
        NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
    else
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
    NUV_UPL_write_line();
    return 0;
}

/* ---- consumed occurrences -------------------------------------------------------------------------- */

// The fields by which one search identifies an occurrence: the BOM key fields it points at its own
// columns and its own match list, so that the BOM upload's list and positions stay as they were.
typedef struct mfg_match_s {
    int iCount;
    char **ppszNames;
    int aiPositions[NUV_UPL_MAX_UPDATE_ID_FIELDS];
    int aiAttrIds[NUV_UPL_MAX_UPDATE_ID_FIELDS];
} mfg_match_t;

static void mfg_match_add(mfg_match_t *pm, const char *pszName, int iPos, int *piKeyField)
{
    const char *pszFields = gpszBomUpdateIDFields != NULL ? gpszBomUpdateIDFields : "";
    if (iPos == 0 || strstr(pszFields, pszName) == NULL || pm->iCount >= NUV_UPL_MAX_UPDATE_ID_FIELDS) return;
    *piKeyField = iPos;
    pm->aiPositions[pm->iCount] = iPos;
    NUV_STR_HDK_array_add_string(&pm->ppszNames, &pm->iCount, pszName, NULL);
}

static void mfg_match_free(mfg_match_t *pm)
{
    for (int i = 0; i < pm->iCount; i++) NUV_FREE(pm->ppszNames[i]);
    NUV_FREE(pm->ppszNames);
    pm->iCount = 0;
}

static int mfg_line_tag(tag_t tLine, const char *pszAttr, tag_t *ptValue)
{
    int iAttr = 0;
    *ptValue = NULLTAG;
    if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszAttr, &iAttr)) != 0) return retcode;
    return NUV_HDK_CALL(TREE_line_ask_attribute_tag(tLine, iAttr, ptValue));
}

// One level of the search: the child lines of a line, the next one to test, and the line's item.
typedef struct mfg_search_level_s {
    tag_t *ptChildren;
    int iCount;
    int iNext;
    tag_t tItem;
} mfg_search_level_t;

// A level for the child lines of a line (none when they cannot be listed).
static mfg_search_level_t mfg_search_level(tag_t tLine, tag_t tItem)
{
    mfg_search_level_t lv = {NULL, 0, 0, tItem};
    if (NUV_HDK_CALL(TREE_line_ask_child_lines(tLine, &lv.iCount, &lv.ptChildren)) != 0)
        NUV_UPL_store_hdk_errors(retcode, "TREE_line_ask_child_lines failed!", __FILE__, __LINE__);
    return lv;
}

// True when the item is that of a line on the path from the top: entering it again would go round
// for ever.
static int mfg_item_on_path(const std::vector<mfg_search_level_t> &path, tag_t tItem)
{
    for (const mfg_search_level_t &lv : path)
        if (lv.tItem == tItem) return 1;
    return 0;
}

static int mfg_line_has_children(tag_t tLine)
{
    int iAttr = 0;
    logical lHasChildren = false;
    /* a line that cannot say is not searched below, with its error: what it holds is not known */
    if (NUV_HDK_CALL(TREE_line_look_up_attribute("bl_has_children", &iAttr)) != 0 ||
        NUV_HDK_CALL(TREE_line_ask_attribute_logical(tLine, iAttr, &lHasChildren)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_line_ask_attribute_logical failed!", __FILE__, __LINE__);
        return 0;
    }
    return lHasChildren ? 1 : 0;
}

// Depth-first search in pre-order below a line: a line is tested before its children, its children
// before its next sibling; the line found comes with its appearance path node. The levels are kept
// on the heap, so a structure of any depth is searched; a line whose item is already on the path is
// not entered again.
static int mfg_search(tag_t tTop, mfg_match_t *pm, tag_t *ptFound, tag_t *ptNode)
{
    tag_t tTopItem = NULLTAG;
    mfg_line_tag(tTop, "bl_item", &tTopItem);
    std::vector<mfg_search_level_t> path;
    path.push_back(mfg_search_level(tTop, tTopItem));
    int iResult = -1;
    while (!path.empty()) {
        mfg_search_level_t &lv = path.back();
        if (lv.iNext >= lv.iCount) {
            NUV_FREE(lv.ptChildren);
            path.pop_back();
            continue;
        }
        const tag_t tLine = lv.ptChildren[lv.iNext++];
        NUV_TRACE("Checking line Occurrence [%d] of [%d]\n", lv.iNext, lv.iCount);
        if (nuv_upl_bom_check_occ(tLine, &pm->iCount, &pm->ppszNames, pm->aiPositions, pm->aiAttrIds)) {
            *ptFound = tLine;
            *ptNode = NULLTAG;
            NUV_HDK_CALL(PLN_get_meapprpathnode_from_bomline(tLine, ptNode));
            iResult = 0;
            break;
        }
        tag_t tItem = NULLTAG;
        /* a line whose item is not known could lead round for ever: not entered, with its error */
        if (mfg_line_tag(tLine, "bl_item", &tItem) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "TREE_line_ask_attribute_tag failed!", __FILE__, __LINE__);
            continue;
        }
        if (mfg_item_on_path(path, tItem) || !mfg_line_has_children(tLine)) continue;
        path.push_back(mfg_search_level(tLine, tItem));
    }
    for (mfg_search_level_t &lv : path) NUV_FREE(lv.ptChildren);
    return iResult;
}

int NUV_UPL_mfg_find_bom_target(tag_t tTopBOMLineTag, int iMode, tag_t *ptFoundLine, tag_t *ptApprPathNode)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_find_bom_target");
    const int iIdPos = iMode == 2 ? mfg_pos.ProcChildID : mfg_pos.TargetChildID;
    // The key fields this search points at its own columns are given back before it returns.
    const int iSavedChildID = fld_pos.ChildID, iSavedSeqNo = fld_pos.SeqNo, iSavedAbsOccID = fld_pos.AbsOccID;
    mfg_match_t m;
    memset(&m, 0, sizeof(m));
    mfg_match_add(&m, "ChildID", iIdPos, &fld_pos.ChildID);
    if (iMode != 2) {
        mfg_match_add(&m, "SeqNo", mfg_pos.TargetChildSeqNo, &fld_pos.SeqNo);
        mfg_match_add(&m, "AbsOccID", mfg_pos.TargetChildAbsOccID, &fld_pos.AbsOccID);
    }
    int iResult = 0;
    if (gaszFields[iIdPos][0] != '\0') {
        iResult = mfg_search(tTopBOMLineTag, &m, ptFoundLine, ptApprPathNode);
        if (iResult == 0) NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_find_bom_target (Target Found!)");
    } else {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_find_bom_target (No Occurrence Target ID)");
    }
    mfg_match_free(&m);
    fld_pos.ChildID = iSavedChildID;
    fld_pos.SeqNo = iSavedSeqNo;
    fld_pos.AbsOccID = iSavedAbsOccID;
    return iResult;
}

// A window configured as the consumption needs; the texts name the failing call.
static void mfg_configure_window(tag_t tWindow, tag_t tRule)
{
    if (NUV_HDK_CALL(TREE_set_window_config_rule(tWindow, tRule)) != 0)
        NUV_UPL_store_hdk_errors(retcode, "TREE_set_window_config_rule failed!", __FILE__, __LINE__);
    if (NUV_HDK_CALL(TREE_set_window_pack_all(tWindow, false)) != 0)
        NUV_UPL_store_hdk_errors(retcode, "TREE_set_window_pack_all failed!", __FILE__, __LINE__);
    if (NUV_HDK_CALL(TREE_window_hide_substitutes(tWindow)) != 0)
        NUV_UPL_store_hdk_errors(retcode, "TREE_window_hide_substitutes failed!", __FILE__, __LINE__);
}

// 1 when the process line already consumes the occurrence of that appearance as that type, 0 when
// not, -1 when its lines cannot be read (the error stored): a consumption not known to be missing.
static int mfg_already_consumed(tag_t tProcessLine, tag_t tNode, tag_t tOccType)
{
    if (tNode == NULLTAG) return 0;
    int iCount = 0, iFound = 0;
    tag_t *ptChildren = NULL;
    if (NUV_HDK_CALL(TREE_line_ask_child_lines(tProcessLine, &iCount, &ptChildren)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_line_ask_child_lines failed!", __FILE__, __LINE__);
        NUV_FREE(ptChildren);
        return -1;
    }
    for (int i = 0; i < iCount && iFound == 0; i++) {
        tag_t tOcc = NULLTAG, tNodeOf = NULLTAG, tTypeOf = NULLTAG;
        if (mfg_line_tag(ptChildren[i], "bl_occurrence", &tOcc) != 0 ||
            mfg_line_tag(ptChildren[i], "appearance", &tNodeOf) != 0 ||
            mfg_line_tag(ptChildren[i], "occ_type", &tTypeOf) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "TREE_line_ask_attribute_tag failed!", __FILE__, __LINE__);
            iFound = -1;
            break;
        }
        iFound = tOcc != NULLTAG && tNodeOf == tNode && tTypeOf == tOccType;
    }
    NUV_FREE(ptChildren);
    return iFound;
}

// A consumption of a line that counted its failure already (its process failed) counts none more.
static int mfg_consume_failed(const char *pszStatus, int *piCount)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_NEW);
    if (!NUV_UPL_line_failure_counted()) (*piCount)++;
    return -1;
}

// The windows and lines of one consumption (see NUV_UPL_mfg_bop_add_occ_types).
static int mfg_consume(NUV_UPL_mfg_data_t *ppdMfg, int iMode, tag_t tTargetRev, const char *pszOccType, tag_t tOccType,
                       tag_t tRule, tag_t *ptProcessWindow, tag_t *ptTargetWindow, const char **ppszLeave)
{
    if (NUV_HDK_CALL(PLN_create_bop_window(ptProcessWindow)) != 0 || *ptProcessWindow == NULLTAG) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_create_window failed!", __FILE__, __LINE__);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (Failed to get BOP Window)";
        return mfg_consume_failed("BOP FAILED", &giOccsCreateFailed);
    }
    mfg_configure_window(*ptProcessWindow, tRule);
    tag_t tProcessTop = NULLTAG, tTargetTop = NULLTAG;
    if (NUV_HDK_CALL(
            TREE_set_window_top_line(*ptProcessWindow, NULLTAG, ppdMfg->tProcessRevTag, NULLTAG, &tProcessTop)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_set_window_top_line failed on Process!", __FILE__, __LINE__);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (Failed to Load Process BOP)";
        return mfg_consume_failed("PROCESS BOM FAILED", &giOccsCreateFailed);
    }
    if (NUV_HDK_CALL(TREE_create_window(ptTargetWindow)) != 0 || *ptTargetWindow == NULLTAG) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_create_window failed!", __FILE__, __LINE__);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (Failed to get BOM Window)";
        return mfg_consume_failed("TARGET BOM FAILED", &giOccsCreateFailed);
    }
    mfg_configure_window(*ptTargetWindow, tRule);
    if (NUV_HDK_CALL(TREE_set_window_top_line(*ptTargetWindow, NULLTAG, tTargetRev, NULLTAG, &tTargetTop)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_set_window_top_line failed on Product/Plant!", __FILE__, __LINE__);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (Failed to Load Product/Plant BOM)";
        return mfg_consume_failed("TARGET BOM FAILED", &giOccsCreateFailed);
    }
    tag_t tProcessLine = NULLTAG, tUnused = NULLTAG, tTargetLine = NULLTAG, tNode = NULLTAG;
    if (NUV_UPL_mfg_find_bom_target(tProcessTop, 2, &tProcessLine, &tUnused) != 0 || tProcessLine == NULLTAG) {
        NUV_STR_format(gszMsg, "The process line '%.128s' was not found under the process",
                       gaszFields[mfg_pos.ProcChildID]);
        NUV_UPL_store_error(gszMsg);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (Process Target Occurrence Not Found!)";
        return mfg_consume_failed("PROCESS OCC NOT FOUND", &giOccsNotFound);
    }
    if (NUV_UPL_mfg_find_bom_target(tTargetTop, iMode, &tTargetLine, &tNode) != 0 || tTargetLine == NULLTAG) {
        NUV_STR_format(gszMsg, "The occurrence '%.128s' was not found under the target",
                       gaszFields[mfg_pos.TargetChildID]);
        NUV_UPL_store_error(gszMsg);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (Product/Plant Target Occurrence Not Found!)";
        return mfg_consume_failed("TARGET OCC NOT FOUND", &giOccsNotFound);
    }
    NUV_STR_format(gszMsg, "Consumed:(%.200s)%.200s",
                   gaszFields[iMode == 0 ? mfg_pos.ProductTargetID : mfg_pos.PlantTargetID],
                   gaszFields[mfg_pos.TargetChildID]);
    /* the note tells the consumption the line makes: it goes with the line should the line be undone,
       but for an occurrence consumed before */
    const int iConsumed = mfg_already_consumed(tProcessLine, tNode, tOccType);
    if (iConsumed < 0) return mfg_consume_failed("CONSUME OCC FAILED", &giOccsCreateFailed);
    if (iConsumed) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OCC ALREADY CONSUMED", NUV_UPL_STORE_NEW);
        return 0;
    }
    NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_NEW);
    tag_t tNewLine = NULLTAG;
    if (NUV_HDK_CALL(TREE_line_assign_child_line(tProcessLine, tTargetLine, pszOccType, &tNewLine)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_line_assign_child_line failed!", __FILE__, __LINE__);
        *ppszLeave = "NUV_UPL_mfg_bop_add_occ_types (failed to add child line to process occurrence)";
        return mfg_consume_failed("CONSUME OCC FAILED", &giOccsCreateFailed);
    }
    // Without its appearance, or unsaved, the consumption is not made: the window closes unsaved.
    if (tNode == NULLTAG || NUV_HDK_CALL(PRC_line_link_to_appearance(tNewLine, tNode, true)) != 0) {
        NUV_TRACE("Failed to Create APN!\n");
        NUV_UPL_store_error("Failed to Create APN");
        NUV_UPL_store_hdk_errors(retcode, "PRC_line_link_to_appearance failed!", __FILE__, __LINE__);
        return mfg_consume_failed("CONSUME OCC FAILED", &giOccsCreateFailed);
    }
    if (NUV_HDK_CALL(TREE_save_window(*ptProcessWindow)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "TREE_save_window failed!", __FILE__, __LINE__);
        return mfg_consume_failed("CONSUME OCC FAILED", &giOccsCreateFailed);
    }
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "CONSUMED OCC OK", NUV_UPL_STORE_NEW);
    giOccsCreated++;
    return 0;
}

int NUV_UPL_mfg_bop_add_occ_types(NUV_UPL_mfg_data_t *ppdMfg, int iMode)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_bop_add_occ_types");
    NUV_UPL_clear_line();
    NUV_TRACE(iMode == 0 ? "Target = Product Structure\n" : "Target = Plant Structure\n");
    const char *pszRootID = gaszFields[iMode == 0 ? mfg_pos.ProductTargetID : mfg_pos.PlantTargetID];
    const char *pszRootRev = gaszFields[iMode == 0 ? mfg_pos.ProductTargetRevID : mfg_pos.PlantTargetRevID];
    if (pszRootID[0] == '\0') {
        NUV_TRACE_LEAVE_AS(iMode == 0 ? "NUV_UPL_mfg_bop_add_occ_types (No Product ID!)"
                                      : "NUV_UPL_mfg_bop_add_occ_types (No Plant ID!)");
        return 99;
    }
    if (gaszFields[mfg_pos.TargetChildID][0] == '\0') {
        NUV_TRACE_LEAVE_AS(iMode == 0 ? "NUV_UPL_mfg_bop_add_occ_types (No Product Child ID!)"
                                      : "NUV_UPL_mfg_bop_add_occ_types (No Plant Child ID!)");
        return 99;
    }
    tag_t tTarget = NULLTAG, tTargetRev = NULLTAG;
    const char *pszFailed = NULL;
    mfg_find_rev(pszRootID, pszRootRev, &tTarget, &tTargetRev, &pszFailed);
    /* a search the platform failed tells its error: the target is not known to be missing */
    if (pszFailed != NULL) NUV_UPL_store_hdk_errors(retcode, pszFailed, __FILE__, __LINE__);
    if (tTarget == NULLTAG) {
        if (pszFailed == NULL) NUV_UPL_store_error("Target Item ID not Found");
        NUV_TRACE_LEAVE_AS(iMode == 0 ? "NUV_UPL_mfg_bop_add_occ_types (Product ID Not Found!)"
                                      : "NUV_UPL_mfg_bop_add_occ_types (Plant ID Not Found!)");
        return 99;
    }
    if (tTargetRev == NULLTAG) {
        if (pszFailed == NULL) NUV_UPL_store_error("Target Item Rev not Found");
        NUV_TRACE_LEAVE_AS(iMode == 0 ? "NUV_UPL_mfg_bop_add_occ_types (Product Rev Not Found!)"
                                      : "NUV_UPL_mfg_bop_add_occ_types (Target Rev Not Found!)");
        return 99;
    }
    const char *pszOccType = gaszFields[fld_pos.OccType];
    if (pszOccType[0] == '\0') {
        NUV_TRACE_LEAVE_AS(fld_pos.OccType == 0 ? "NUV_UPL_mfg_bop_add_occ_types (No Occurrence Type Specified!)"
                                                : "NUV_UPL_mfg_bop_add_occ_types (No Occurrence Type!)");
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "???", NUV_UPL_STORE_NEW);
        NUV_UPL_store_error("No occurrence type (OccType) given for the consumed occurrence");
        return mfg_consume_failed("NO OCC TYPE", &giOccsCreateFailed);
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszOccType, NUV_UPL_STORE_NEW);
    tag_t tOccType = NULLTAG;
    if (NUV_HDK_CALL(ASSY_find_occurrence_type(pszOccType, &tOccType)) != 0 || tOccType == NULLTAG) {
        NUV_UPL_store_hdk_errors(retcode, "ASSY_find_occurrence_type Failed!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_bop_add_occ_types (Failed to find Occurrence Type!)");
        return mfg_consume_failed("BAD OCC TYPE", &giOccsCreateFailed);
    }
    NUV_STR_format(gszMsg, "(%.200s)%.200s", gaszFields[mfg_pos.ProcID], gaszFields[mfg_pos.ProcChildID]);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    /* an error met on the way (a window setting) fails the line: the consumption failed */
    const NUV_UPL_step_row_scope step(0, "CONSUME OCC FAILED", &giOccsCreateFailed);
    tag_t tRule = NULLTAG;
    if (NUV_HDK_CALL(SCOPE_find(gpszRevRule != NULL ? gpszRevRule : "", &tRule)) != 0 || tRule == NULLTAG) {
        NUV_UPL_store_hdk_errors(retcode, "SCOPE_find failed on supplied Rev Rule!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_bop_add_occ_types (Supplied Rev Rule Not Found!)");
        return mfg_consume_failed("BAD REV RULE", &giOccsCreateFailed);
    }
    /* A consumption that fails leaves nothing it made (the appearance path nodes its searches made
     * on first use): it runs inside a markpoint, rolled back when it fails. */
    tag_t tMark = NULLTAG;
    if (NUV_UPL_place_mark(&tMark) != 0) return mfg_consume_failed("CONSUME OCC FAILED", &giOccsCreateFailed);
    const int iCreatedBefore = giOccsCreated;
    tag_t tProcessWindow = NULLTAG, tTargetWindow = NULLTAG;
    const char *pszLeave = NULL;
    int iResult = mfg_consume(ppdMfg, iMode, tTargetRev, pszOccType, tOccType, tRule, &tProcessWindow, &tTargetWindow,
                              &pszLeave);
    if (pszLeave != NULL) NUV_TRACE_LEAVE_AS(pszLeave);
    if (tProcessWindow != NULLTAG) NUV_HDK_CALL(PLN_close_bop_window(tProcessWindow));
    if (tTargetWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(tTargetWindow));
    if (NUV_UPL_end_mark(tMark, iResult == 0) != 0 && iResult == 0) {
        giOccsCreated = iCreatedBefore;
        iResult = mfg_consume_failed("CONSUME OCC FAILED", &giOccsCreateFailed);
    }
    return iResult;
}
