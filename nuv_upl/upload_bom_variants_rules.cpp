/*
 * upload_bom_variants_rules.cpp
 *
 * Legacy variant rules: a stored set of option values under an item revision. A rule line of the
 * BOM modes finds the rule by name under the parent revision or creates it, sets its description
 * and general properties, sets the option values of its option set on the variant rule of a BOM
 * window and stores them into the rule. The collaboration-context upload uses the same record
 * (NUV_UPL_legacy_optrule_init, NUV_UPL_legacy_optrule_get_optrule) with a window of its own.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_summary.h"
#include "upload_bom_variants.h"
#include "upload_items.h"
#include "upload_relations.h"

#include <hdk/dsk.h>
#include <hdk/ent.h>
#include <hdk/optrule.h>
#include <hdk/tree.h>

static const char *optrule_value(int iPos)
{
    return iPos > 0 ? gaszFields[iPos] : "";
}

void NUV_UPL_legacy_optrule_init(NUV_UPL_BOM_optrule_data_t *pvr)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_optrule_init");
    pvr->tOptRule = NULLTAG;
    pvr->tBOMOptRule = NULLTAG;
    pvr->tBOMWindow = NULLTAG;
    pvr->iCreateOptRule = giCreateLegacyVarRule;
    pvr->iUpdateOptRule = giUpdateLegacyVarRule;
    pvr->iReplaceOptRule =
        gpszUpdateLegacyVarRuleOption != NULL && strcmp(gpszUpdateLegacyVarRuleOption, "REPLACE") == 0 ? 1 : 0;
    pvr->iOptRuleCreated = 0;
    pvr->pszOptRuleName = NULL;
    pvr->pszOptRuleDesc = NULL;
    pvr->pszOptionSet = NULL;
    pvr->pidItem = NULL;
}

/* Takes the values this upload set off the window's rule again, so that later lines of the
 * same window do not carry them into their own rules. */
static void optrule_unset_values(tag_t tWindow, int iCount, const tag_t *ptOptions)
{
    for (int i = 0; i < iCount; i++) NUV_HDK_CALL(TREE_window_unset_option_value(tWindow, ptOptions[i]));
}

/* One entry of the option set; 0, 1 for an entry reported and skipped, or the code that abandons
 * the whole set. */
static int optrule_set_entry(NUV_UPL_BOM_optrule_data_t *pvr, char *pszEntry, int *piSet, tag_t **pptSet)
{
    NUV_UPL_BOM_condition_data_t cd;
    NUV_UPL_legacy_ov_init(&cd);
    cd.tGlobalWindow = pvr->tBOMWindow;
    cd.pidParent = pvr->pidItem;
    cd.iCreateClause = 0;
    cd.pszClause = NUV_STR_trim(pszEntry);
    int iResult = NUV_UPL_legacy_ov_process_clause(&cd);
    NUV_UPL_BOM_clause_data_t *pc = &cd.cdClauseData;
    if (iResult != 0 || pc->pszOptionName == NULL || pc->pszValue == NULL) {
        /* an entry that does not parse is reported and skipped, never looked up half-filled */
        if (iResult == 0) {
            NUV_STR_format(gszMsg, "Ignoring option set entry '%s'!", cd.pszClause);
            NUV_UPL_store_error(gszMsg);
        }
        NUV_UPL_legacy_ov_free(&cd);
        return 1;
    }
    if ((pc->pszItemID == NULL || pc->pszItemID[0] == '\0') && pvr->pidItem != NULL)
        pc->pszItemID = pvr->pidItem->ItemID;
    iResult = NUV_UPL_legacy_ov_get_item_data(&cd);
    if (iResult == 0) {
        iResult = NUV_HDK_CALL(
            TREE_window_find_option(pc->tWindow, pc->tItem, pc->pszOptionName, &pc->tOption, &pc->tOptionRev));
        if (iResult != 0) {
            /* a rule that names an option its item does not have refuses its line: marked before
               the error that says so */
            NUV_UPL_line_refused();
            NUV_STR_format(gszMsg, "Could not find option '%s'.", pc->pszOptionName);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        }
    }
    if (iResult == 0) {
        int iIndex = -1;
        NUV_HDK_CALL(TREE_ask_index_of_opt_rev_value(pc->tOptionRev, pc->pszValue, &iIndex));
        if (iIndex == -1) {
            NUV_STR_format(gszMsg, "Value '%s' not found for option '%s'", pc->pszValue, pc->pszOptionName);
            NUV_UPL_store_error(gszMsg);
        } else {
            const int iSet = NUV_HDK_CALL(TREE_variant_rule_set_option_value(pvr->tBOMOptRule, pc->tOption, iIndex));
            if (iSet != 0) {
                NUV_STR_format(gszMsg, "Error setting option value '%s' = '%s'", pc->pszOptionName, pc->pszValue);
                NUV_UPL_store_hdk_errors(iSet, gszMsg, __FILE__, __LINE__);
            } else {
                tag_t *pt = (tag_t *)HEAP_realloc(*pptSet, (size_t)(*piSet + 1) * sizeof(tag_t));
                if (pt != NULL) {
                    *pptSet = pt;
                    (*pptSet)[(*piSet)++] = pc->tOption;
                }
            }
        }
    }
    NUV_UPL_legacy_ov_free(&cd);
    return iResult;
}

int NUV_UPL_legacy_optrule_set_option_values(NUV_UPL_BOM_optrule_data_t *pvr)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_optrule_set_option_values");
    if (pvr->pszOptionSet == NULL || pvr->pszOptionSet[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_optrule_set_option_values ( no option set)");
        return 0;
    }
    int iCount = 0;
    char **ppszEntries = NULL;
    NUV_split_string(pvr->pszOptionSet, "&", &iCount, &ppszEntries);
    if (NUV_HDK_CALL(TREE_window_ask_variant_rule(pvr->tBOMWindow, &pvr->tBOMOptRule)) != 0)
        NUV_TRACE("TREE_window_ask_variant_rule failed!\n");
    int iSet = 0, iResult = 0;
    tag_t *ptSet = NULL;
    for (int i = 0; i < iCount && iResult == 0; i++) {
        const int iEntry = optrule_set_entry(pvr, ppszEntries[i], &iSet, &ptSet);
        if (iEntry != 1) iResult = iEntry;
    }
    if (iResult == 0 && iCount > 0) {
        const int iStore = NUV_HDK_CALL(
            OPTRULE_set_from_bom(pvr->tOptRule, pvr->tBOMWindow, pvr->iReplaceOptRule == 1 ? 0 : 1, iSet, ptSet));
        if (iStore != 0) {
            NUV_UPL_store_hdk_errors(iStore, "Error setting options on variant rule!", __FILE__, __LINE__);
            iResult = iStore;
        }
    }
    optrule_unset_values(pvr->tBOMWindow, iSet, ptSet);
    NUV_FREE(ptSet);
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszEntries[i]);
    NUV_FREE(ppszEntries);
    return iResult;
}

int NUV_UPL_legacy_optrule_set_details(NUV_UPL_BOM_optrule_data_t *pvr)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_optrule_set_details");
    int iFailed = 0;
    int iResult = NUV_HDK_CALL(ENT_refresh(pvr->tOptRule, true));
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "Lock OPTRULE failed", __FILE__, __LINE__);
    if (!pvr->iOptRuleCreated && pvr->pszOptRuleDesc != NULL) {
        iResult = NUV_HDK_CALL(DSK_set_description(pvr->tOptRule, pvr->pszOptRuleDesc));
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "Error setting OPTRULE description!", __FILE__, __LINE__);
    }
    if (pvr->tBOMWindow != NULLTAG && NUV_UPL_legacy_optrule_set_option_values(pvr) != 0) iFailed++;
    if (NUV_UPL_process_general_properties("OPTRULE", pvr->tOptRule,
                                           pvr->pidItem != NULL ? pvr->pidItem->RevTag : NULLTAG, 0) != 0)
        iFailed++;
    iResult = NUV_HDK_CALL(ENT_save(pvr->tOptRule));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Save OPTRULE failed", __FILE__, __LINE__);
        iFailed++;
    }
    NUV_HDK_CALL(ENT_refresh(pvr->tOptRule, false));
    return iFailed;
}

static void optrule_off(const char *pszStatus, const char *pszOption)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
    NUV_STR_format(gszMsg, "%s is off", pszOption);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
}

static void optrule_create_failed(int iCode, const char *pszContext, NUV_UPL_BOM_optrule_data_t *pvr)
{
    NUV_UPL_store_hdk_errors(iCode, pszContext, __FILE__, __LINE__);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OPTRULE CREATE FAILED", NUV_UPL_STORE_APPEND);
    giOptRulesCreateFailed++;
    pvr->tOptRule = NULLTAG;
}

int NUV_UPL_legacy_optrule_get_optrule(NUV_UPL_BOM_optrule_data_t *pvr)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_optrule_get_optrule");
    int iResult = 0;
    if (pvr->tOptRule == NULLTAG) {
        if (!pvr->iCreateOptRule) {
            optrule_off("OPTRULE NOT FOUND", "CREATE LEGACY OPTRULE");
            return 0;
        }
        iResult = NUV_HDK_CALL(OPTRULE_create(pvr->pszOptRuleName != NULL ? pvr->pszOptRuleName : "",
                                              pvr->pszOptRuleDesc != NULL ? pvr->pszOptRuleDesc : "", &pvr->tOptRule));
        if (iResult != 0) {
            optrule_create_failed(iResult, "Create OPTRULE failed!", pvr);
            return 0;
        }
        iResult = NUV_HDK_CALL(ENT_save(pvr->tOptRule));
        if (iResult != 0) {
            NUV_HDK_CALL(ENT_delete(pvr->tOptRule));
            optrule_create_failed(iResult, "Create OPTRULE failed on save!", pvr);
            return 0;
        }
        NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "OPTRULE CREATED", NUV_UPL_STORE_APPEND);
        giOptRulesCreated++;
        pvr->iOptRuleCreated = 1;
        iResult = NUV_UPL_legacy_optrule_set_details(pvr);
        if (iResult != 0) giOptRulesCreateErrors++;
        return iResult;
    }
    if (!pvr->iUpdateOptRule) {
        optrule_off("OPTRULE FOUND", "UPDATE LEGACY OPTRULE");
        return 0;
    }
    iResult = NUV_UPL_legacy_optrule_set_details(pvr);
    if (iResult != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OPTRULE UPDATE FAILED", NUV_UPL_STORE_APPEND);
        giOptRulesUpdateFailed++;
    } else {
        NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "OPTRULE UPDATED", NUV_UPL_STORE_APPEND);
        giOptRulesUpdated++;
    }
    return iResult;
}

/* The rule of the line's name under the parent revision, as the line's own lookup finds it. */
typedef struct optrule_search_again_s {
    tag_t tRev;
    const char *pszName;
} optrule_search_again_t;

static int optrule_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const optrule_search_again_t *psa = (const optrule_search_again_t *)pContext;
    tag_t tFound = NULLTAG;
    const int iFind = nuv_upl_find_relation(psa->tRev, "", NULLTAG, "VariantRule", psa->pszName, NULL, NULL, &tFound);
    return NUV_UPL_found_one(tFound != NULLTAG ? 0 : iFind, tFound, piFound, pptFound);
}

int NUV_UPL_bom_set_legacy_optrule(NUV_UPL_item_data_t *pidParent, tag_t tBOMWindow)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_legacy_optrule");
    const char *pszName = optrule_value(fld_pos.LVarRuleName);
    if (pszName[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_legacy_optrule (no rule name)");
        return 0;
    }
    NUV_UPL_BOM_optrule_data_t vr;
    NUV_UPL_legacy_optrule_init(&vr);
    vr.pszOptRuleName = pszName;
    vr.tBOMWindow = tBOMWindow;
    vr.pidItem = pidParent;
    if (optrule_value(fld_pos.LVarRuleDesc)[0] != '\0') vr.pszOptRuleDesc = optrule_value(fld_pos.LVarRuleDesc);
    if (optrule_value(fld_pos.LVarRuleOptSet)[0] != '\0') vr.pszOptionSet = optrule_value(fld_pos.LVarRuleOptSet);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "VariantRule", NUV_UPL_STORE_NEW);
    nuv_upl_find_relation(pidParent->RevTag, "", NULLTAG, "VariantRule", pszName, NULL, NULL, &vr.tOptRule);
    /* a new rule, its details and its attach to the parent revision fail as its creation; a found
       one's details as its update */
    if (vr.tOptRule == NULLTAG)
        NUV_UPL_step_begin("VariantRule", pszName, "OPTRULE CREATE FAILED", &giOptRulesCreateFailed);
    else
        NUV_UPL_step_begin("VariantRule", pszName, "OPTRULE UPDATE FAILED", &giOptRulesUpdateFailed);
    int iResult = NUV_UPL_legacy_optrule_get_optrule(&vr);
    if (vr.iOptRuleCreated && vr.tOptRule != NULLTAG) {
        if (rel_attach_objects(pidParent->RevTag, vr.tOptRule, gszMsg) != 0) {
            NUV_STR_format(gszMsg, "Attaching variant rule '%s' to its parent revision failed!", pszName);
            NUV_UPL_store_error(gszMsg);
            if (iResult == 0) iResult = -1;
        }
        /* the new rule is the one its name finds under the revision (an OPTRULE: column may rename it,
           a failed attach leave it outside), or the line is refused and undone, the rule with it */
        optrule_search_again_t sa = {pidParent->RevTag, pszName};
        const NUV_UPL_made_key_t kName = {fld_pos.LVarRuleName, NULL, "object_name", pszName};
        if (NUV_UPL_made_found_again(vr.tOptRule, optrule_search_again, &sa, &kName, 1) != 0 && iResult == 0)
            iResult = -1;
    }
    NUV_UPL_step_end();
    NUV_UPL_write_line();
    return iResult;
}
