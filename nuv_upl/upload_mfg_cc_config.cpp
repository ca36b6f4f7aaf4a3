// Configuration contexts of collaboration and structure contexts: the context a CC or SC has, or a
// new one attached to it; its name, owner and revision rule, and the hand-over to its variant rule.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"
#include "upload_mfg_cc_internal.h"

#include <hdk/ent.h>
#include <hdk/qvtype.h>
#include <hdk/scope.h>
#include <hdk/sharectx.h>

// Brings the configuration context of a parent object in line with the current line's values. The
// SC entry point asks for the existing context, the shared step updates it or creates one as the
// switches allow, and a new one is attached to the SC last. Name and owner are written first, then
// the revision rule, then the variant rule. The record carries the tags between steps, so
// tCfgContext must hold the parent's context or NULLTAG before the shared step runs. The small
// setter here writes only while retcode is 0 and leaves locking and saving to its caller.
int NUV_UPL_CC_configuration_set_revisionrule(tag_t tCfgContext, tag_t tRevRule)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_configuration_set_revisionrule");
    if (retcode == 0) NUV_HDK_CALL(ENT_set_value_tag(tCfgContext, "revision_rule", tRevRule));
    return retcode;
}

// Returns the number of failed steps, not a platform code: a failed rename and a failed save give
// 2. A failure does not end the function, so the closing unlock is reached on every path.
// tCfgContext must already be set.
int NUV_UPL_CC_set_cfg_context_details(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_set_cfg_context_details");
    const tag_t tCfg = pccCfgData->tCfgContext;
    int iFailed = 0;
    if (NUV_HDK_CALL(ENT_refresh(tCfg, 1)) != 0) {
        CC_HDK_ERRORS("Lock Cfg Context failed");
        iFailed++;
    }
    const char *pszNew = pccCfgData->pszCfgContextNewName;
    // A missing current name counts as different, so the new name is then written; equal names
    // cause no write and no change note.
    if (pszNew != NULL &&
        (pccCfgData->pszCfgContextName == NULL || strcmp(pszNew, pccCfgData->pszCfgContextName) != 0)) {
        if (NUV_HDK_CALL(ENT_set_value_string(tCfg, "object_name", pszNew)) != 0) {
            CC_HDK_ERRORS("Set Cfg Context name failed");
            iFailed++;
        } else {
            NUV_STR_format(gszMsg, "Name -> %s", pszNew);
            cc_change_note(gszMsg);
            // From here the record carries the new name, so the name column the SC step writes
            // after a create shows the renamed context.
            pccCfgData->pszCfgContextName = pccCfgData->pszCfgContextNewName;
        }
    }
    if (set_owner_by_object(tParent, tCfg) != 0) {
        NUV_UPL_store_error("Set Cfg Context owner failed");
        iFailed++;
    }
    if (NUV_HDK_CALL(ENT_save(tCfg)) != 0) {
        CC_HDK_ERRORS("Save Cfg Context failed");
        iFailed++;
    }
    NUV_HDK_CALL(ENT_refresh(tCfg, 0));
    return iFailed;
}

/* The context's revision rule, when it has none yet: locked, set, saved and unlocked. */
static void cfg_revision_rule(NUV_UPL_CC_cfg_data_t *pcfg)
{
    // The indent raised here is lowered by NUV_UPL_CC_set_cfg_context, which is why the early
    // returns below leave it alone.
    if (giVerbose) {
        (*gpiOutputIndent)++;
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "RevRule", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pcfg->pszRevRuleName, NUV_UPL_STORE_NEW);
    }
    NUV_HDK_CALL(SCOPE_find(pcfg->pszRevRuleName, &pcfg->tRevRule));
    tag_t tHas = NULLTAG;
    NUV_HDK_CALL(SHARECTX_configuration_ask_revisionrule(pcfg->tCfgContext, &tHas));
    // Tested before the lookup's result, so an unknown rule name is reported as an error only when
    // the context has no rule.
    if (tHas != NULLTAG) {
        cc_status("REV RULE ALREADY ATTACHED");
        return;
    }
    if (pcfg->tRevRule == NULLTAG) {
        NUV_STR_format(gszMsg, "REV RULE '%s' NOT FOUND", pcfg->pszRevRuleName);
        NUV_UPL_store_error(gszMsg);
        cc_status("RULE NOT FOUND");
        giCfgContxtCreateErrors++;
        return;
    }
    int iFailed = 0;
    if (NUV_HDK_CALL(ENT_refresh(pcfg->tCfgContext, 1)) != 0) {
        CC_HDK_ERRORS("Lock Cfg Context failed!");
        giCfgContxtCreateErrors++;
        cc_status("SET REV RULE FAILED");
        return;
    }
    if (NUV_HDK_CALL(SHARECTX_configuration_set_revisionrule(pcfg->tCfgContext, pcfg->tRevRule)) != 0) {
        CC_HDK_ERRORS("Set Cfg Context Rev Rule failed!");
        giCfgContxtCreateErrors++;
        iFailed++;
    } else if (NUV_HDK_CALL(ENT_save(pcfg->tCfgContext)) != 0) {
        CC_HDK_ERRORS("Save Cfg Context failed!");
        giCfgContxtCreateErrors++;
        iFailed++;
    }
    // Reached after a failed set or save too, so the lock taken above is given back. A failed
    // unlock turns the status to failed but adds nothing to the error counter.
    if (NUV_HDK_CALL(ENT_refresh(pcfg->tCfgContext, 0)) != 0) iFailed++;
    if (iFailed == 0)
        cc_change("SET REV RULE");
    else
        cc_status("SET REV RULE FAILED");
}

// Zero means success or that a switch held the step back; otherwise the result is a count of
// failed steps or a platform code, so callers can only test it against zero. Revision rule and
// variant rule results are not part of it.
int NUV_UPL_CC_set_cfg_context(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_set_cfg_context");
    if (giVerbose) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pccCfgData->pszCfgContextType, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pccCfgData->pszCfgContextName, NUV_UPL_STORE_NEW);
    }
    int iResult = 0;
    if (pccCfgData->tCfgContext != NULLTAG) {
        // With updating off the function ends here, so an existing context gets no revision rule
        // or variant rule from the line either.
        if (!giUpdateCfgContext) {
            cc_status("CFG FOUND");
            cc_note("UPDATE CFG CONTEXT is off");
            if (giVerbose) NUV_UPL_write_line();
            return 0;
        }
        iResult = NUV_UPL_CC_set_cfg_context_details(tParent, pccCfgData);
        if (iResult == 0) {
            cc_change("CFG UPDATED");
            giCfgContxtUpdated++;
        } else {
            cc_status("CFG UPDATE FAILED");
            giCfgContxtUpdateFailed++;
        }
    } else {
        if (!giCreateCfgContext) {
            cc_status("CFG NOT FOUND");
            cc_note("CREATE CFG CONTEXT is off");
            if (giVerbose) NUV_UPL_write_line();
            return 0;
        }
        tag_t tType = NULLTAG;
        // The lookup only checks that the type exists; the create call below takes the type by
        // name and tType is not used again.
        const int iTypeLookup =
            NUV_HDK_CALL(QVTYPE_find_type(pccCfgData->pszCfgContextType, "ConfigurationContext", &tType));
        if (iTypeLookup != 0 || tType == NULLTAG) {
            /* a lookup the platform failed tells its error, not that the type does not exist */
            if (iTypeLookup != 0) {
                NUV_UPL_store_hdk_errors(iTypeLookup, "QVTYPE_find_type failed!", __FILE__, __LINE__);
            } else {
                NUV_STR_format(gszMsg, "Invalid Cfg Context type '%s'!", pccCfgData->pszCfgContextType);
                NUV_UPL_store_error(gszMsg);
            }
            cc_status("INVALID CFG CONTEXT TYPE");
            // Both a failed lookup and an unknown type return this code; only the stored error
            // tells them apart.
            return SHARECTX_bad_context_type;
        }
        const char *pszName = pccCfgData->pszCfgContextName;
        if (NUV_HDK_CALL(SHARECTX_create_configuration_context(pccCfgData->pszCfgContextType, pszName, pszName,
                                                               &pccCfgData->tCfgContext)) != 0) {
            CC_HDK_ERRORS("Create CFG Context failed");
            cc_status("CFG CREATE FAILED");
            giCfgContxtCreateFailed++;
            return retcode;
        }
        cc_change("CFG CREATED");
        giCfgContxtCreated++;
        if (pccCfgData->tCfgContext != NULLTAG) {
            // A new context takes the same path as an updated one, which gives it its owner and
            // any new name. Failure here still leaves it counted as created, with
            // giCfgContxtCreateErrors raised as well.
            iResult = NUV_UPL_CC_set_cfg_context_details(tParent, pccCfgData);
            if (iResult != 0) giCfgContxtCreateErrors++;
        }
    }
    if (giVerbose) NUV_UPL_write_line();
    // Same condition as the indent raised in cfg_revision_rule, so the decrement below runs
    // exactly when that increment did.
    const int iOwnIndent = giVerbose && pccCfgData->pszRevRuleName != NULL;
    if (pccCfgData->pszRevRuleName != NULL) cfg_revision_rule(pccCfgData);
    NUV_UPL_CC_set_cfg_context_sos(tParent, pccCfgData);
    if (giVerbose) {
        NUV_UPL_write_line();
        if (iOwnIndent) (*gpiOutputIndent)--;
    }
    return iResult;
}

int NUV_UPL_CC_set_sc_cfg_context(NUV_UPL_CC_sc_data_t *pscData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_set_sc_cfg_context");
    NUV_UPL_CC_cfg_data_t *pcfg = &pscData->scCfgData;
    // Without a context name the line leaves the SC's context untouched, even if it gives a
    // revision rule.
    if (pcfg->pszCfgContextName == NULL) return 0;
    if (strcmp(pcfg->pszCfgContextName, "$SC_NAME") == 0) {
        // The placeholder becomes a rename and overrides any new name from the line. For an SC
        // named S1 without a context, one is created as "$SC_NAME", then renamed to S1 because the
        // two names differ. An existing context already named S1 is not renamed.
        pcfg->pszCfgContextNewName = pscData->pszSCName;
        NUV_TRACE("Setting Cfg Context name = %s = [%s]\n", pcfg->pszCfgContextName, pscData->pszSCName);
    }
    NUV_HDK_CALL(SHARECTX_context_ask_config_context(pscData->tSC, &pcfg->tCfgContext));
    // Kept now because the call below fills tCfgContext when it creates a context, after which
    // found and created would look alike.
    const int iFound = pcfg->tCfgContext != NULLTAG;
    if (iFound) {
        /* the context's own name stands for the column's; the record keeps its own copy */
        char *pszName = NULL;
        if (NUV_HDK_CALL(ENT_ask_value_string(pcfg->tCfgContext, "object_name", &pszName)) == 0 && pszName != NULL) {
            // Copied because pszName is freed below, while the record's name is still read by the
            // later steps.
            NUV_STR_copy(pcfg->szCfgContextNameCopy, pszName);
            pcfg->pszCfgContextName = pcfg->szCfgContextNameCopy;
            NUV_TRACE("Existing Cfg Name = [%s]\n", pszName);
        }
        NUV_FREE(pszName);
    }
    if (giVerbose) (*gpiOutputIndent)++;
    pcfg->iOwnerKind = 0;
    int iResult = NUV_UPL_CC_set_cfg_context(pscData->tSC, pcfg);
    // Only a context made in this call is attached. If the create failed, tCfgContext is still
    // NULLTAG and iResult keeps the failure from the step above.
    if (giCreateCfgContext && !iFound) {
        if (giVerbose) NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pcfg->pszCfgContextName, NUV_UPL_STORE_NEW);
        if (pcfg->tCfgContext != NULLTAG) {
            iResult = NUV_HDK_CALL(SHARECTX_context_set_config_context(pscData->tSC, pcfg->tCfgContext));
            if (iResult != 0) {
                CC_HDK_ERRORS("Attach CFG to SC failed!");
                cc_status("SC CFG ATTACH FAILED");
                giScCfgAttachFailed++;
            } else {
                cc_change("SC CFG ATTACHED");
                NUV_STR_format(gszMsg, "SC CFG -> %s", pscData->pszSCName);
                cc_change_note(gszMsg);
                giScCfgAttached++;
            }
        }
    } else if (iFound) {
        NUV_TRACE("SC CFG ALREADY ATTACHED\n");
    } else {
        NUV_TRACE("giCreateCfgContext is OFF\n");
    }
    if (giVerbose) {
        NUV_UPL_write_line();
        (*gpiOutputIndent)--;
    }
    return iResult;
}
