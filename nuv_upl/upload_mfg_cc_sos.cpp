// The variant rule (saved option set, "SOS") of a configuration context: the rule the context has
// is updated, or a new one is made by the legacy variant-rule service and attached to it. Option
// values are set through a BOM window on the SOS parent, the item revision of the line's item
// columns.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_summary.h"
#include "upload_bom_variants.h"
#include "upload_boms.h"
#include "upload_items.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"
#include "upload_mfg_cc_internal.h"
#include "upload_relations.h"

#include <hdk/assy.h>
#include <hdk/ent.h>
#include <hdk/sharectx.h>
#include <hdk/tree.h>

/* Attaches a rule the service has just made to the context; the platform's code of a failed
 * attach, else 0. */
static int sos_attach(NUV_UPL_CC_cfg_data_t *pcfg, const char *pszRuleName)
{
    const tag_t tCfg = pcfg->tCfgContext;
    if (NUV_HDK_CALL(ENT_refresh(tCfg, 1)) != 0) {
        CC_HDK_ERRORS("Lock Cfg Context failed!");
        giCfgContxtCreateErrors++;
        return 0;
    }
    if (NUV_HDK_CALL(SHARECTX_configuration_set_variantrule(tCfg, pcfg->tSos)) != 0) {
        const int iCode = retcode;
        NUV_STR_format(gszMsg, "Failed to attach variant rule (sos) with name '%s' to cfg '%s'!", pszRuleName,
                       pcfg->pszCfgContextName != NULL ? pcfg->pszCfgContextName : "");
        CC_HDK_ERRORS(gszMsg);
        cc_status("OPTRULE ATTACH FAILED");
        giCfgContxtCreateErrors++;
        NUV_HDK_CALL(ENT_refresh(tCfg, 0));
        return iCode;
    }
    if (NUV_HDK_CALL(ENT_save(tCfg)) != 0) {
        CC_HDK_ERRORS("Save Cfg Context failed!");
        giCfgContxtCreateErrors++;
        cc_status("OPTRULE ATTACH FAILED");
    } else {
        cc_change("OPTRULE ATTACHED");
    }
    NUV_HDK_CALL(ENT_refresh(tCfg, 0));
    return 0;
}

int NUV_UPL_CC_set_cfg_context_sos(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_set_cfg_context_sos");
    (void)tParent;
    const int iOfCC = pccCfgData->iOwnerKind == 1;
    /* The service is handed the SOS texts through its record, so the BOM upload's own
     * variant-rule columns stay as the header set them for every later line. A line without an
     * SOS name, column or value, makes no rule: a rule with an empty name could not be found
     * again by anyone. */
    const char *pszName = cc_value(iOfCC ? mfg_pos.CCSOSName : mfg_pos.SCSOSName);
    if (pszName == NULL) return 0;

    NUV_UPL_BOM_optrule_data_t vrData;
    NUV_UPL_legacy_optrule_init(&vrData);
    vrData.pszOptRuleName = pszName;
    vrData.pszOptRuleDesc = cc_value(iOfCC ? mfg_pos.CCSOSDesc : mfg_pos.SCSOSDesc);
    vrData.pszOptionSet = cc_value(iOfCC ? mfg_pos.CCSOSOptSet : mfg_pos.SCSOSOptSet);

    NUV_HDK_CALL(SHARECTX_configuration_ask_variantrule(pccCfgData->tCfgContext, &vrData.tOptRule));
    if (vrData.tOptRule != NULLTAG && debug_trace_on) {
        char szExisting[NUV_NAME_BUF_SIZE] = "";
        NUV_HDK_CALL(DSK_ask_name(vrData.tOptRule, szExisting));
        NUV_TRACE("Existing SOS name = [%s]\n", szExisting);
    }

    NUV_UPL_item_data_t idContextItem;
    init_item_data(&idContextItem);
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    NUV_UPL_OBJ_find_item_rev(&idContextItem, item_pos.ID, rev_pos.ID, szStatus, 0);
    if (idContextItem.RevTag != NULLTAG) {
        nuv_upl_bom_find_bvr(&idContextItem);
        if (idContextItem.BvTag == NULLTAG || idContextItem.BvrTag == NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "NO OPTRULE ITEM BV/BVR", NUV_UPL_STORE_NEW);
            NUV_STR_format(gszMsg, "No BVR found for Variant/SOS Parent '%s / %s'", idContextItem.ItemID,
                           idContextItem.RevID);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
        NUV_HDK_CALL(ASSY_ask_is_bvr_precise(idContextItem.BvrTag, &idContextItem.BvrIsPrecise));
        if (nuv_upl_bom_create_window(&idContextItem, &vrData.tBOMWindow) != 0 || vrData.tBOMWindow == NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OPEN OPTRULE BOM FAILED", NUV_UPL_STORE_NEW);
            NUV_STR_format(gszMsg, "Could not open BOM Window for Variant/SOS Parent '%s / %s'", idContextItem.ItemID,
                           idContextItem.RevID);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
    }
    vrData.pidItem = &idContextItem;
    int iResult = NUV_UPL_legacy_optrule_get_optrule(&vrData);
    if (vrData.tBOMWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(vrData.tBOMWindow));
    pccCfgData->tSos = vrData.tOptRule;
    if (vrData.iOptRuleCreated && vrData.tOptRule != NULLTAG) {
        const int iAttach = sos_attach(pccCfgData, pszName);
        if (iAttach != 0) iResult = iAttach;
    } else if (vrData.tOptRule != NULLTAG) {
        NUV_TRACE("SOS ALREADY ATTACHED\n");
        cc_status("OPTRULE ALREADY ATTACHED");
    }
    return iResult;
}
