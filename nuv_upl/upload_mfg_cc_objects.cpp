// Collaboration contexts and structure contexts of a line: found by name and type (a CC in the
// workspace, an SC among its CC's structure contexts) or created, given the line's details and
// their configuration context; the SC added to the CC, and the line's product put into the SC.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_folders.h"
#include "upload_items.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"
#include "upload_mfg_cc_internal.h"
#include "upload_relations.h"

#include <hdk/dsk.h>
#include <hdk/ent.h>
#include <hdk/lnk.h>
#include <hdk/qvtype.h>
#include <hdk/sharectx.h>

/* The owner and group columns of a CC or SC, else the line's general ones. */
static int cc_owner_column(int iOwn)
{
    return iOwn > 0 ? iOwn : gsdSysData.OwnerFld;
}

static int cc_group_column(int iOwn)
{
    return iOwn > 0 ? iOwn : gsdSysData.GroupFld;
}

/* The release-status step of a CC or SC: its own status column, else the line's Status column or
 * RELEASE STATUS (the release step's fallback for a position of 0). Returns 1 when it failed (its
 * error stored). */
static int cc_set_status(tag_t tObject, int iStatusColumn, const char *pszError)
{
    const int iResult = set_object_status_by_field(tObject, iStatusColumn);
    if (iResult > 0) {
        NUV_UPL_store_error(pszError);
        return 1;
    }
    if (iResult == 0 && gpszReleaseStatusMsg != NULL && gpszReleaseStatusMsg[0] != '\0')
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gpszReleaseStatusMsg, NUV_UPL_STORE_APPEND);
    return 0;
}

/* ---- collaboration contexts ------------------------------------------------------------------- */

int NUV_UPL_CC_set_cc_details(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_set_cc_details");
    int iFailed = 0;
    tag_t tCC = pccData->tCC;
    if (NUV_HDK_CALL(ENT_refresh(tCC, 1)) != 0) {
        CC_HDK_ERRORS("Lock CC failed");
        iFailed++;
    }
    if (!pccData->iCCCreated && pccData->pszCCDesc != NULL &&
        NUV_UPL_set_object_property(tCC, NULLTAG, "object_desc", "CC", mfg_pos.CCDesc) != 0) {
        NUV_UPL_store_error("Set CC description failed");
        iFailed++;
    }
    if (pccData->pszCCNewName != NULL && strcmp(pccData->pszCCNewName, pccData->pszCCName) != 0) {
        if (NUV_HDK_CALL(ENT_set_value_string(tCC, "object_name", pccData->pszCCNewName)) != 0) {
            CC_HDK_ERRORS("Set New CC name failed");
            iFailed++;
        } else {
            NUV_STR_format(gszMsg, "Name -> %s", pccData->pszCCNewName);
            cc_change_note(gszMsg);
            pccData->pszCCName = pccData->pszCCNewName;
        }
    }
    if (set_owner(&tCC, cc_owner_column(mfg_pos.CCOwner), cc_group_column(mfg_pos.CCGroup)) != 0) {
        NUV_UPL_store_error("Set CC owner failed");
        iFailed++;
    }
    if (NUV_UPL_process_general_properties("CC", tCC, NULLTAG, 0) != 0) iFailed++;
    if (NUV_HDK_CALL(ENT_save(tCC)) != 0) {
        CC_HDK_ERRORS("Save CC failed");
        iFailed++;
    }
    NUV_HDK_CALL(ENT_refresh(tCC, 0));
    iFailed += cc_set_status(tCC, mfg_pos.CCStatus, "Set CC status failed");
    return iFailed;
}

/* The workspace search for CCs of a type and name: the platform's result. */
static int cc_search_by(const char *pszType, const char *pszName, int *piCount, tag_t **pptFound)
{
    DSK_search_criteria_t crit;
    NUV_HDK_CALL(DSK_clear_search_criteria(&crit));
    NUV_STR_copy(crit.type, pszType);
    NUV_STR_copy(crit.name, pszName);
    return NUV_HDK_CALL(DSK_search(crit, piCount, pptFound));
}

int cc_find_first(const char *pszType, const char *pszName, tag_t *ptCC)
{
    int iCount = 0;
    tag_t *ptFound = NULL;
    *ptCC = NULLTAG;
    const int iResult = cc_search_by(pszType, pszName, &iCount, &ptFound);
    if (iResult == 0 && iCount > 0) *ptCC = ptFound[0];
    NUV_FREE(ptFound);
    return iResult;
}

/* The workspace search for CCs of the record's type and name; the first hit goes into the record.
 * The search's result: one the platform failed is stored with its error (none found, none known to
 * be missing). */
static int cc_search(NUV_UPL_CC_cc_data_t *pccData)
{
    int iCount = 0;
    tag_t *ptFound = NULL;
    const int iSearch = cc_search_by(pccData->pszCCType, pccData->pszCCName, &iCount, &ptFound);
    if (iSearch != 0) {
        NUV_UPL_store_hdk_errors(iSearch, "DSK_search for the CC failed!", __FILE__, __LINE__);
        iCount = 0;
    }
    if (iCount > 0) {
        pccData->tCC = ptFound[0];
        if (iCount == 1) {
            cc_status("CC FOUND");
        } else {
            NUV_STR_format(gszMsg, "[%d] CCs FOUND!", iCount);
            cc_status(gszMsg);
            NUV_STR_format(gszMsg, "There were %d CCs found with the name '%s'.  Using first found!", iCount,
                           pccData->pszCCName);
            NUV_UPL_store_warning(gszMsg);
        }
    }
    NUV_FREE(ptFound);
    return iSearch;
}

void NUV_UPL_CC_find_cc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_find_cc");
    if (pccData->pszCCName == NULL || cc_name_too_long("CCName", pccData->pszCCName)) return;
    cc_search(pccData);
}

/* The search of a line's CC by the line's own name and type (the record's name reads NewCCName once
 * it renamed the CC). */
static int cc_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const NUV_UPL_CC_cc_data_t *pccData = (const NUV_UPL_CC_cc_data_t *)pContext;
    return cc_search_by(pccData->pszCCType, cc_value(mfg_pos.CCName), piFound, pptFound);
}

/* The CC the line made is one its name and type find (a CC: column or NewCCName may rename or retype
 * it): 0, or 1 with the line refused, its undo taking the CC back, which the record forgets. A CC
 * made on every line (CREATE CC ALWAYS) is never found by them. */
static int cc_made_found_again(NUV_UPL_CC_cc_data_t *pccData)
{
    if (giCreateCCAlways) return 0;
    const NUV_UPL_made_key_t akKeys[] = {
        {mfg_pos.CCName, NULL, "object_name", cc_value(mfg_pos.CCName)},
        {mfg_pos.CCType, "CC DEFAULT TYPE", "object_type", pccData->pszCCType},
    };
    if (NUV_UPL_made_found_again(pccData->tCC, cc_search_again, pccData, akKeys, 2) == 0) return 0;
    pccData->tCC = NULLTAG;
    return 1;
}

static void cc_create(NUV_UPL_CC_cc_data_t *pccData)
{
    if (!giCreateCC) {
        cc_status("CC NOT FOUND");
        cc_note("CREATE CC is off");
        return;
    }
    // made, filed and detailed in one step: a value refused on the way undoes it
    const NUV_UPL_step_row_scope step(1, "CC CREATE FAILED", &giCcCreateFailed);
    tag_t tNew = NULLTAG;
    if (NUV_HDK_CALL(SHARECTX_create_ccobject(pccData->pszCCType, pccData->pszCCName,
                                              pccData->pszCCDesc != NULL ? pccData->pszCCDesc : "", &tNew)) != 0) {
        CC_HDK_ERRORS("Create CC failed!");
        cc_status("CC CREATE FAILED");
        giCcCreateFailed++;
        return;
    }
    pccData->tCC = tNew;
    cc_change("CC CREATED");
    giCcCreated++;
    pccData->iCCCreated = 1;
    if (giCreateCCAlways) cc_note("CREATE CC ALWAYS is ON");
    NUV_UPL_FL_add_object_to_folder(pccData->tCC);
    if (NUV_UPL_CC_set_cc_details(pccData) != 0) giCcCreateErrors++;
    cc_made_found_again(pccData);
}

/* The CC's configuration context: the one it has, or a new one attached to it. */
static int cc_config_context(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_UPL_CC_cfg_data_t *pcfg = &pccData->ccCfgData;
    if (giVerbose) NUV_UPL_write_line();
    NUV_HDK_CALL(SHARECTX_ccobj_ask_config_context(pccData->tCC, &pcfg->tCfgContext));
    const int iHadContext = pcfg->tCfgContext != NULLTAG;
    if (iHadContext) {
        /* the context's own name stands for the column's; the record keeps its own copy */
        char *pszName = NULL;
        if (NUV_HDK_CALL(ENT_ask_value_string(pcfg->tCfgContext, "object_name", &pszName)) == 0 && pszName != NULL) {
            NUV_STR_copy(pcfg->szCfgContextNameCopy, pszName);
            pcfg->pszCfgContextName = pcfg->szCfgContextNameCopy;
        }
        NUV_FREE(pszName);
    }
    if (giVerbose) (*gpiOutputIndent)++;
    pcfg->iOwnerKind = 1;
    int iResult = NUV_UPL_CC_set_cfg_context(pccData->tCC, pcfg);
    if (giCreateCfgContext && !iHadContext) {
        if (giVerbose) NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pcfg->pszCfgContextName, NUV_UPL_STORE_NEW);
        if (pcfg->tCfgContext != NULLTAG) {
            if (NUV_HDK_CALL(SHARECTX_ccobj_set_config_context(pccData->tCC, pcfg->tCfgContext)) == 0) {
                cc_change("CC CFG ATTACHED");
                NUV_STR_format(gszMsg, "CC CFG -> %s", pccData->pszCCName);
                cc_change_note(gszMsg);
                giCcCfgAttached++;
            } else {
                CC_HDK_ERRORS("Attach CFG to CC failed!");
                cc_status("CC CFG ATTACH FAILED");
                giCcCfgAttachFailed++;
            }
            iResult = retcode;
        }
    }
    if (giVerbose) {
        NUV_UPL_write_line();
        (*gpiOutputIndent)--;
    }
    return iResult;
}

// A found CC updated with the line's values (UPDATE CC), a step of its own: a value refused fails it.
static void cc_update_found(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_UPL_step_begin_row(1, "CC UPDATE FAILED", &giCcUpdateFailed);
    const int iDetails = NUV_UPL_CC_set_cc_details(pccData);
    NUV_UPL_step_end();
    if (iDetails == 0) {
        cc_change("CC UPDATED");
        giCcUpdated++;
    } else {
        cc_status("CC UPDATE FAILED");
        giCcUpdateFailed++;
    }
}

int NUV_UPL_CC_get_cc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_get_cc");
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pccData->pszCCName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pccData->pszCCType, NUV_UPL_STORE_NEW);
    if (pccData->pszCCName == NULL) return 0; /* no name: nothing to find, nothing to create */
    if (cc_name_too_long("CCName", pccData->pszCCName)) {
        cc_status("NAME TOO LONG");
        return -1;
    }
    tag_t tType = NULLTAG;
    const int iTypeLookup = NUV_HDK_CALL(QVTYPE_find_type(pccData->pszCCType, "CCObject", &tType));
    if (iTypeLookup != 0 || tType == NULLTAG) {
        /* a lookup the platform failed tells its error, not that the type does not exist */
        if (iTypeLookup != 0) {
            NUV_UPL_store_hdk_errors(iTypeLookup, "QVTYPE_find_type failed!", __FILE__, __LINE__);
        } else {
            NUV_STR_format(gszMsg, "Invalid CC type '%s'!", pccData->pszCCType);
            NUV_UPL_store_error(gszMsg);
        }
        cc_status("INVALID CC TYPE");
        return SHARECTX_bad_context_type;
    }
    retcode = 0;
    const int iSearch = cc_search(pccData);
    if (iSearch != 0) {
        /* neither made anew nor updated: the CC of the name is not known to be missing */
        cc_status("CC NOT FOUND");
        if (!NUV_UPL_line_failure_counted()) giCcNotFound++;
        return iSearch;
    }
    if (pccData->tCC != NULLTAG && !giCreateCCAlways) {
        if (giUpdateCC)
            cc_update_found(pccData);
        else
            cc_note("UPDATE CC is off");
    } else {
        cc_create(pccData);
    }
    if (pccData->tCC == NULLTAG || pccData->ccCfgData.pszCfgContextName == NULL) return retcode;
    return cc_config_context(pccData);
}

int NUV_UPL_CC_update_kept_cc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_update_kept_cc");
    /* the record's texts are the line's: its name is the one the record was kept by */
    pccData->pszCCNewName = cc_value(mfg_pos.NewCCName);
    pccData->pszCCDesc = cc_value(mfg_pos.CCDesc);
    NUV_UPL_CC_init_cfg_data(&pccData->ccCfgData);
    pccData->ccCfgData.pszCfgContextName = cc_value(mfg_pos.CCCfgContext);
    pccData->ccCfgData.pszCfgContextNewName = cc_value(mfg_pos.CCCfgContext);
    pccData->ccCfgData.pszRevRuleName = cc_value(mfg_pos.CCRevRule);
    retcode = 0;
    if (giUpdateCC && !giCreateCCAlways) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pccData->pszCCName, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pccData->pszCCType, NUV_UPL_STORE_NEW);
        cc_update_found(pccData);
    }
    if (pccData->ccCfgData.pszCfgContextName == NULL) return retcode;
    return cc_config_context(pccData);
}

/* ---- structure contexts ----------------------------------------------------------------------- */

int NUV_UPL_CC_find_sc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_find_sc");
    NUV_UPL_CC_sc_data_t *psc = &pccData->scData;
    for (int i = 0; i < pccData->iContentsCount; i++) {
        char szName[NUV_NAME_BUF_SIZE] = "", szType[NUV_NAME_BUF_SIZE] = "";
        /* a structure context whose name or type cannot be read may be the one wanted: the search
           fails with the platform's error, finding none */
        if (NUV_HDK_CALL(DSK_ask_name(pccData->ptContents[i], szName)) != 0 ||
            NUV_HDK_CALL(DSK_ask_object_type(pccData->ptContents[i], szType)) != 0) {
            const int iCode = retcode;
            NUV_UPL_store_hdk_errors(iCode, "Could not read a structure context of the CC!", __FILE__, __LINE__);
            psc->tSC = NULLTAG;
            return iCode;
        }
        if (strcmp(szName, psc->pszSCName) == 0 && strcmp(szType, psc->pszSCType) == 0) {
            psc->tSC = pccData->ptContents[i];
            psc->iSCInCC = 1;
            break;
        }
    }
    return 0;
}

int NUV_UPL_CC_set_sc_details(NUV_UPL_CC_cc_data_t *pccData, NUV_UPL_CC_sc_data_t *pscData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_set_sc_details");
    tag_t tSC = pscData->tSC, tSite = NULLTAG;
    const int iLock = NUV_UPL_refresh_object(tSC, 1, &tSite);
    if (iLock != 0) {
        CC_HDK_ERRORS("Lock SC failed");
        return iLock;
    }
    int iFailed = 0;
    if (!pscData->iSCCreated && pscData->pszSCDesc != NULL &&
        NUV_UPL_set_object_property(tSC, NULLTAG, "object_desc", "SC", mfg_pos.SCDesc) != 0) {
        NUV_UPL_store_error("Set SC description failed");
        iFailed++;
    }
    if (pscData->pszSCNewName != NULL && strcmp(pscData->pszSCNewName, pscData->pszSCName) != 0) {
        if (NUV_HDK_CALL(ENT_set_value_string(tSC, "object_name", pscData->pszSCNewName)) != 0) {
            CC_HDK_ERRORS("Set New SC name failed");
            iFailed++;
        } else {
            NUV_STR_format(gszMsg, "Name -> %s", pscData->pszSCNewName);
            cc_change_note(gszMsg);
            pscData->pszSCName = pscData->pszSCNewName;
        }
    }
    if (set_owner(&tSC, cc_owner_column(mfg_pos.SCOwner), cc_group_column(mfg_pos.SCGroup)) != 0) {
        NUV_UPL_store_error("Set SC owner failed");
        iFailed++;
    }
    if (NUV_UPL_process_general_properties("SC", tSC, pccData->tCC, 0) != 0) iFailed++;
    if (NUV_HDK_CALL(ENT_save(tSC)) != 0) {
        CC_HDK_ERRORS("Save SC failed");
        iFailed++;
    }
    NUV_HDK_CALL(ENT_refresh(tSC, 0));
    iFailed += cc_set_status(tSC, mfg_pos.SCStatus, "Set SC status failed");
    return iFailed;
}

/* The search of a line's SC among its CC's structure contexts, by the line's own name and type, with
 * the SC it made among them, as the line adds it there after. */
static int sc_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    NUV_UPL_CC_cc_data_t again = *(const NUV_UPL_CC_cc_data_t *)pContext;
    const tag_t tMade = again.scData.tSC;
    *piFound = 0;
    *pptFound = NULL;
    tag_t *ptContents = (tag_t *)NUV_HEAP_alloc((size_t)(again.iContentsCount + 1) * sizeof(tag_t));
    if (ptContents == NULL) return -1;
    for (int i = 0; i < again.iContentsCount; i++) ptContents[i] = again.ptContents[i];
    ptContents[again.iContentsCount++] = tMade;
    again.ptContents = ptContents;
    again.scData.pszSCName = cc_value(mfg_pos.SCName);
    again.scData.tSC = NULLTAG;
    const int iResult = NUV_UPL_CC_find_sc(&again);
    NUV_FREE(ptContents);
    return NUV_UPL_found_one(iResult, again.scData.tSC, piFound, pptFound);
}

/* The SC the line made is the one its name and type find in the CC (an SC: column or NewSCName may
 * rename or retype it): 0, or 1 with the line refused and the SC forgotten. */
static int sc_made_found_again(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_UPL_CC_sc_data_t *psc = &pccData->scData;
    const NUV_UPL_made_key_t akKeys[] = {
        {mfg_pos.SCName, NULL, "object_name", cc_value(mfg_pos.SCName)},
        {mfg_pos.SCType, "SC DEFAULT TYPE", "object_type", psc->pszSCType},
    };
    if (NUV_UPL_made_found_again(psc->tSC, sc_search_again, pccData, akKeys, 2) == 0) return 0;
    psc->tSC = NULLTAG;
    return 1;
}

static void sc_create(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_UPL_CC_sc_data_t *psc = &pccData->scData;
    if (!giCreateSC) {
        cc_status("SC NOT FOUND");
        cc_note("CREATE SC is off");
        return;
    }
    const NUV_UPL_step_row_scope step(1, "SC CREATE FAILED", &giScCreateFailed);
    tag_t tNew = NULLTAG;
    if (NUV_HDK_CALL(SHARECTX_create_structure_context(psc->pszSCType, psc->pszSCName,
                                                       psc->pszSCDesc != NULL ? psc->pszSCDesc : "", &tNew)) != 0) {
        CC_HDK_ERRORS("Create SC failed!");
        cc_status("SC CREATE FAILED");
        giScCreateFailed++;
        return;
    }
    psc->tSC = tNew;
    cc_change("SC CREATED");
    giScCreated++;
    psc->iSCCreated = 1;
    if (NUV_UPL_CC_set_sc_details(pccData, psc) != 0) giScCreateErrors++;
    sc_made_found_again(pccData);
}

int NUV_UPL_CC_get_sc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_get_sc");
    NUV_UPL_CC_sc_data_t *psc = &pccData->scData;
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, psc->pszSCName, NUV_UPL_STORE_ADD);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, psc->pszSCType, NUV_UPL_STORE_NEW);
    if (psc->pszSCName == NULL || psc->pszSCName[0] == '\0') return 0;
    if (cc_name_too_long("SCName", psc->pszSCName)) {
        cc_status("NAME TOO LONG");
        return -1;
    }
    tag_t tType = NULLTAG;
    const int iTypeLookup = NUV_HDK_CALL(QVTYPE_find_type(psc->pszSCType, "StructureContext", &tType));
    if (iTypeLookup != 0 || tType == NULLTAG) {
        /* a lookup the platform failed tells its error, not that the type does not exist */
        if (iTypeLookup != 0) {
            NUV_UPL_store_hdk_errors(iTypeLookup, "QVTYPE_find_type failed!", __FILE__, __LINE__);
        } else {
            NUV_STR_format(gszMsg, "Invalid SC type '%s'!", psc->pszSCType);
            NUV_UPL_store_error(gszMsg);
        }
        cc_status("INVALID SC TYPE");
        return SHARECTX_bad_context_type;
    }
    retcode = 0;
    const int iFind = NUV_UPL_CC_find_sc(pccData);
    if (iFind != 0) {
        /* neither made anew nor updated: the SC of the name is not known to be missing */
        cc_status("SC NOT FOUND");
        if (!NUV_UPL_line_failure_counted()) giScNotFound++;
        NUV_UPL_write_line();
        return iFind;
    }
    if (psc->tSC == NULLTAG) {
        sc_create(pccData);
    } else if (giUpdateSC) {
        NUV_UPL_step_begin_row(1, "SC UPDATE FAILED", &giScUpdateFailed);
        const int iDetails = NUV_UPL_CC_set_sc_details(pccData, psc);
        NUV_UPL_step_end();
        if (iDetails == 0) {
            cc_change("SC UPDATED");
            giScUpdated++;
        } else {
            cc_status("SC UPDATE FAILED");
            giScUpdateFailed++;
        }
    } else {
        cc_status("SC FOUND");
        cc_note("UPDATE SC is off");
    }
    if (psc->tSC == NULLTAG || psc->scCfgData.pszCfgContextName == NULL) {
        NUV_UPL_write_line();
        return retcode;
    }
    if (giVerbose) NUV_UPL_write_line();
    const int iResult = NUV_UPL_CC_set_sc_cfg_context(psc);
    if (!giVerbose) NUV_UPL_write_line();
    return iResult;
}

int NUV_UPL_CC_add_sc_to_cc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_add_sc_to_cc");
    if (pccData->scData.iSCInCC) {
        NUV_UPL_clear_line();
        return 0;
    }
    if (NUV_HDK_CALL(SHARECTX_add_structure_context(pccData->tCC, pccData->scData.tSC)) != 0) {
        CC_HDK_ERRORS("Attach SC to CC failed!");
        cc_status("SC ATTACH FAILED");
        giCcScAttachFailed++;
    } else {
        cc_change("SC ATTACHED");
        NUV_STR_format(gszMsg, "-> %s", pccData->pszCCName);
        cc_change_note(gszMsg);
        giCcScAttached++;
    }
    return retcode;
}

/* ---- products of a structure context ---------------------------------------------------------- */

/* The texts of the attach step, each within its size: a longer column value is refused. */
typedef struct {
    char szKind[NUV_NAME_BUF_SIZE * 2 + 4]; /* "%s (%s)" of class and type */
    char szDesc[NUV_NAME_BUF_SIZE * 2 + 4];
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE];
} sc_attach_texts_t;

static int sc_attach_value_too_long(const char *pszColumn, const char *pszValue)
{
    if (pszValue == NULL || strlen(pszValue) <= NUV_UPL_CC_NAME_MAX) return 0;
    NUV_STR_format(gszMsg, "%s value '%.40s...' is longer than %d characters!", pszColumn, pszValue,
                   NUV_UPL_CC_NAME_MAX);
    NUV_UPL_store_error(gszMsg);
    return 1;
}

/* The object named by the line's item columns and SCAttObjClass; NULLTAG when there is none. */
static tag_t sc_attach_object(const char *pszClass, const char *pszType, sc_attach_texts_t *pt, const char *pszItemID)
{
    NUV_UPL_item_data_t idItem;
    init_item_data(&idItem);
    NUV_STR_copy(idItem.ItemID, pszItemID);
    const char *pszRevID = rev_pos.ID > 0 ? gaszFields[rev_pos.ID] : "";
    NUV_STR_copy(idItem.RevID, pszRevID);
    gszLastStoredValue[0] = '\0';
    tag_t tObject = NULLTAG;
    if (pszClass != NULL && strcmp(pszClass, "BVR") == 0) {
        NUV_UPL_get_existing_item_data(&idItem, pszType != NULL ? pszType : gpszViewType, NULL);
        tObject = idItem.BvrTag;
        if (tObject != NULLTAG) NUV_STR_copy(pt->szKind, idItem.BvTypeName);
    } else {
        NUV_UPL_get_existing_item_data(&idItem, NULL, NULL);
        if (idItem.ItemTag != NULLTAG)
            tObject = (pszClass != NULL && strcmp(pszClass, "REV") == 0) ? idItem.RevTag : idItem.ItemTag;
        if (tObject != NULLTAG) {
            char szType[NUV_NAME_BUF_SIZE] = "";
            if (NUV_HDK_CALL(DSK_ask_object_type(tObject, szType)) == 0) NUV_STR_copy(pt->szKind, szType);
        }
    }
    /* the lookup's last status word, offered to the row while storing was off */
    NUV_STR_copy(pt->szStatus, gszLastStoredValue);
    if (tObject == NULLTAG && pt->szStatus[0] == '\0')
        NUV_STR_copy(pt->szStatus, idItem.ItemTag == NULLTAG ? "ITEM NOT FOUND" : "REV NOT FOUND");
    return tObject;
}

/* What the SC holds already: its secondaries by the relation type, or its contents. The listing's
 * result. */
static int sc_attached_objects(tag_t tSC, tag_t tRelType, int *piCount, tag_t **pptObjects)
{
    int iResult = 0;
    if (tRelType != NULLTAG) {
        iResult = NUV_HDK_CALL(LNK_list_secondary_objects_only(tSC, tRelType, piCount, pptObjects));
        NUV_TRACE("Found [%d] LNK relations.\n", *piCount);
    } else {
        iResult = NUV_HDK_CALL(SHARECTX_context_ask_contents(tSC, piCount, pptObjects, SHARECTX_content_rel_any_stype));
        NUV_TRACE("Found [%d] contents.\n", *piCount);
    }
    return iResult;
}

int NUV_UPL_CC_add_product_to_sc(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_add_product_to_sc");
    const NUV_UPL_CC_sc_data_t *psc = &pccData->scData;
    const char *pszClass = cc_value(mfg_pos.SCAttObjClass);
    const char *pszType = cc_value(mfg_pos.SCAttObjType);
    const char *pszItemID = item_pos.ID > 0 ? gaszFields[item_pos.ID] : "";
    const char *pszRevID = rev_pos.ID > 0 ? gaszFields[rev_pos.ID] : "";
    if (sc_attach_value_too_long("SCAttObjClass", pszClass) | sc_attach_value_too_long("SCAttObjType", pszType) |
        sc_attach_value_too_long("ItemID", pszItemID) | sc_attach_value_too_long("RevID", pszRevID)) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "ITEM", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "VALUE TOO LONG", NUV_UPL_STORE_NEW);
        giScObjAttachFailed++;
        return 0;
    }
    sc_attach_texts_t t;
    t.szStatus[0] = '\0';
    if (pszClass != NULL && pszType != NULL)
        NUV_STR_format(t.szKind, "%s (%s)", pszClass, pszType);
    else
        NUV_STR_copy(t.szKind, pszType != NULL ? pszType : pszClass != NULL ? pszClass : "ITEM");

    tag_t tAttObject = pszItemID[0] != '\0' ? sc_attach_object(pszClass, pszType, &t, pszItemID) : NULLTAG;
    if (pszClass != NULL && strcmp(pszClass, "REV") == 0)
        NUV_STR_format(t.szDesc, "REV '%s'", pszRevID);
    else
        NUV_STR_copy(t.szDesc, pszClass != NULL ? pszClass : "ITEM");

    if (tAttObject == NULLTAG) {
        NUV_TRACE("NOT GOT AN ATTACH OBJECT!\n");
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, t.szKind, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszItemID, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, t.szStatus, NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "Could not find %s for '%s'!", t.szKind, pszItemID);
        NUV_UPL_store_error(gszMsg);
        giScObjAttachFailed++;
        return 0;
    }
    char *pszObjectString = NULL;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, t.szKind, NUV_UPL_STORE_NEW);
    if (NUV_HDK_CALL(DSK_ask_object_id_string(tAttObject, &pszObjectString)) == 0 && pszObjectString != NULL)
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszObjectString, NUV_UPL_STORE_NEW);
    NUV_TRACE("Attach object = %s [%s]\n", t.szKind, pszObjectString != NULL ? pszObjectString : "");
    NUV_FREE(pszObjectString);

    tag_t tSCRelType = NULLTAG;
    const char *pszRelation = cc_value(rel_pos.RelationName);
    if (pszRelation != NULL) {
        NUV_TRACE("Using LNK relation '%s'\n", pszRelation);
        if (get_rel_type(pszRelation, &tSCRelType) != 0) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "BAD LNK TYPE", NUV_UPL_STORE_NEW);
            giScObjAttachFailed++;
            return 0;
        }
    }
    int iContentsCount = 0;
    tag_t *ptContents = NULL;
    const int iListed = sc_attached_objects(psc->tSC, tSCRelType, &iContentsCount, &ptContents);
    for (int i = 0; i < iContentsCount; i++) NUV_CHECK_dump_object(ptContents[i]);
    for (int i = 0; i < iContentsCount; i++) {
        if (ptContents[i] == tAttObject) {
            NUV_TRACE("Object already attached!\n");
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "ATT OBJECT ALREADY ATTACHED", NUV_UPL_STORE_NEW);
            NUV_FREE(ptContents);
            return 0;
        }
    }
    NUV_FREE(ptContents);
    if (pszType != NULL && strcmp(pszType, t.szKind) != 0) {
        NUV_STR_format(gszMsg, "Object type [%s] does not match required type [%s]", t.szKind, pszType);
        NUV_UPL_store_error(gszMsg);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "ATT OBJECT WRONG TYPE", NUV_UPL_STORE_NEW);
        giScObjAttachFailed++;
        return 0;
    }
    /* what the SC holds that cannot be listed may hold the object: nothing is attached again */
    int iAttached = iListed;
    if (iListed != 0) {
        retcode = iListed;
    } else if (tSCRelType != NULLTAG) {
        tag_t tNewRel = NULLTAG;
        iAttached = NUV_HDK_CALL(LNK_create_relation(psc->tSC, tAttObject, tSCRelType, NULLTAG, &tNewRel));
        if (iAttached == 0) iAttached = NUV_HDK_CALL(ENT_save(tNewRel));
    } else {
        iAttached = NUV_HDK_CALL(SHARECTX_context_add_content(psc->tSC, tAttObject, SHARECTX_content_rel_any_stype));
    }
    if (iAttached != 0) {
        NUV_STR_format(gszMsg, "Attach %s to SC failed!", t.szDesc);
        CC_HDK_ERRORS(gszMsg);
        NUV_STR_format(gszMsg, "%s ATTACH TO SC FAILED", t.szDesc);
        cc_status(gszMsg);
        giScObjAttachFailed++;
        return 0;
    }
    NUV_STR_format(gszMsg, "%s ATTACHED TO SC", t.szDesc);
    cc_change(gszMsg);
    if (tSCRelType != NULLTAG)
        NUV_STR_format(gszMsg, "-> %s (%s)", psc->pszSCName, pszRelation);
    else
        NUV_STR_format(gszMsg, "-> %s", psc->pszSCName);
    cc_change_note(gszMsg);
    giScObjAttached++;
    return 0;
}
