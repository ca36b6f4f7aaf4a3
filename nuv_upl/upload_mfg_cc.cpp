// Collaboration contexts of the manufacturing upload: the CC, SC and configuration-context records
// filled from a line, the CC step that ends every manufacturing line, and the CC and SC lookup of
// the object finder.
#include <stdio.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "upload_files.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"
#include "upload_mfg_cc_internal.h"
#include "upload_relations.h"

#include <hdk/ent.h>
#include <hdk/qvtype.h>
#include <hdk/sharectx.h>

/* ---- helpers shared by the collaboration-context files ---------------------------------------- */

char *cc_value(int iPos)
{
    return NUV_UPL_FLD_return_value_ptr(iPos);
}

void cc_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

void cc_change(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

void cc_note(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszText, NUV_UPL_STORE_APPEND);
}

void cc_change_note(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, pszText, NUV_UPL_STORE_APPEND);
}

int cc_name_too_long(const char *pszColumn, const char *pszValue)
{
    if (pszValue == NULL || strlen(pszValue) <= NUV_UPL_CC_NAME_MAX) return 0;
    /* a name cut to the platform's size could find or create another object: refused whole */
    NUV_STR_format(gszMsg, "%s value '%.40s...' is longer than %d characters!", pszColumn, pszValue,
                   NUV_UPL_CC_NAME_MAX);
    NUV_UPL_store_error(gszMsg);
    return 1;
}

/* ---- records ---------------------------------------------------------------------------------- */

/* The type option's text, or the built-in default before the options are set. */
static char *cc_default_type(char *pszOption, const char *pszBuiltIn)
{
    return pszOption != NULL && pszOption[0] != '\0' ? pszOption : (char *)pszBuiltIn;
}

void NUV_UPL_CC_init_cfg_data(NUV_UPL_CC_cfg_data_t *pccCfgData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_init_cfg_data");
    if (pccCfgData->tCfgContext != NULLTAG) {
        NUV_UPL_unload_object(pccCfgData->tCfgContext);
        NUV_UPL_unload_object(pccCfgData->tRevRule);
        NUV_UPL_unload_object(pccCfgData->tSos);
    }
    pccCfgData->pszCfgContextName = NULL;
    pccCfgData->pszCfgContextNewName = NULL;
    pccCfgData->pszCfgContextType = cc_value(mfg_pos.CfgContextType);
    if (pccCfgData->pszCfgContextType == NULL)
        pccCfgData->pszCfgContextType = cc_default_type(gpszCfgContextDefaultType, "ConfigurationContext");
    pccCfgData->pszRevRuleName = NULL;
    pccCfgData->iOwnerKind = -1;
    pccCfgData->tCfgContext = NULLTAG;
    pccCfgData->tRevRule = NULLTAG;
    pccCfgData->tSos = NULLTAG;
    pccCfgData->szCfgContextNameCopy[0] = '\0';
}

void NUV_UPL_CC_init_sc_data(NUV_UPL_CC_sc_data_t *pscData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_init_sc_data");
    if (pscData->tSC != NULLTAG) NUV_UPL_unload_object(pscData->tSC);
    pscData->pszSCName = cc_value(mfg_pos.SCName);
    pscData->pszSCNewName = cc_value(mfg_pos.NewSCName);
    pscData->pszSCType = cc_value(mfg_pos.SCType);
    if (pscData->pszSCType == NULL) pscData->pszSCType = cc_default_type(gpszSCDefaultType, "StructureContext");
    pscData->pszSCDesc = cc_value(mfg_pos.SCDesc);
    pscData->iSCInCC = 0;
    pscData->iSCCreated = 0;
    pscData->tSC = NULLTAG;
    pscData->szSCNameCopy[0] = '\0';
    NUV_UPL_CC_init_cfg_data(&pscData->scCfgData);
    pscData->scCfgData.pszCfgContextName = cc_value(mfg_pos.SCCfgContext);
    pscData->scCfgData.pszCfgContextNewName = cc_value(mfg_pos.SCCfgContext);
    pscData->scCfgData.pszRevRuleName = cc_value(mfg_pos.SCRevRule);
}

void NUV_UPL_CC_init_cc_data(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_init_cc_data");
    if (pccData->tCC != NULLTAG) NUV_UPL_unload_object(pccData->tCC);
    pccData->pszCCName = cc_value(mfg_pos.CCName);
    pccData->pszCCNewName = cc_value(mfg_pos.NewCCName);
    pccData->pszCCType = cc_value(mfg_pos.CCType);
    if (pccData->pszCCType == NULL) pccData->pszCCType = cc_default_type(gpszCCDefaultType, "CCObject");
    pccData->pszCCDesc = cc_value(mfg_pos.CCDesc);
    pccData->iCCCreated = 0;
    pccData->tCC = NULLTAG;
    NUV_FREE(pccData->ptContents);
    pccData->iContentsCount = 0;
    NUV_UPL_CC_init_sc_data(&pccData->scData);
    NUV_UPL_CC_init_cfg_data(&pccData->ccCfgData);
    pccData->ccCfgData.pszCfgContextName = cc_value(mfg_pos.CCCfgContext);
    pccData->ccCfgData.pszCfgContextNewName = cc_value(mfg_pos.CCCfgContext);
    pccData->ccCfgData.pszRevRuleName = cc_value(mfg_pos.CCRevRule);
}

/* Lists the CC's structure contexts into the record, after a reload of the CC without a lock so
 * that an SC added on an earlier line is seen. The list of an earlier line is freed first. */
int cc_list_structure_contexts(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_HDK_CALL(ENT_refresh(pccData->tCC, 0));
    NUV_FREE(pccData->ptContents);
    pccData->iContentsCount = 0;
    return NUV_HDK_CALL(SHARECTX_ask_structure_contexts(pccData->tCC, &pccData->iContentsCount, &pccData->ptContents));
}

static void cc_unload_sc(NUV_UPL_CC_sc_data_t *pscData)
{
    NUV_UPL_unload_object(pscData->tSC);
    NUV_UPL_unload_object(pscData->scCfgData.tCfgContext);
    NUV_UPL_unload_object(pscData->scCfgData.tRevRule);
    NUV_UPL_unload_object(pscData->scCfgData.tSos);
}

/* ---- the CC step of a manufacturing line -------------------------------------------------------- */

/* What the CC step carries from one line to the next: the CC and SC of the line before and their
 * names. A copy is taken as each line begins; a line that is undone puts it back whole, so that the
 * next line of the same CC and SC takes them as the line before left them (what the undone line made
 * or changed of them is gone with it). The list of the CC's structure contexts stays the one in hand:
 * it is the step's own heap, listed again before each use. A line that names no CC leaves the names
 * as they were: a later line of the same CC takes the CC, and its SC when it names none. The CC and
 * SC a chain of batches hands to the next batch wait, as uids, for the first line of the CC. */
typedef struct cc_memory_s {
    NUV_UPL_CC_cc_data_t ccData;
    char szLastCCName[NUV_UPL_CC_NAME_MAX + 1];
    char szLastSCName[NUV_UPL_CC_NAME_MAX + 1];
    char szHandedCC[NUV_UPL_HANDED_VALUE_SIZE];
    char szHandedSC[NUV_UPL_HANDED_VALUE_SIZE];
    int iHandedSCInCC;
} cc_memory_t;
static cc_memory_t gcmCCMemory;
static cc_memory_t s_ccAtLineStart;

static void cc_line_save(void)
{
    s_ccAtLineStart = gcmCCMemory;
}

static void cc_line_restore(void)
{
    const int iContentsCount = gcmCCMemory.ccData.iContentsCount;
    tag_t *ptContents = gcmCCMemory.ccData.ptContents;
    gcmCCMemory = s_ccAtLineStart;
    gcmCCMemory.ccData.iContentsCount = iContentsCount;
    gcmCCMemory.ccData.ptContents = ptContents;
}

/* The names and objects held, for the next batch: the CC's and SC's names as the lines gave them,
 * the CC's uid, the SC's uid with whether it was found in the CC. */
static int cc_put_names(char *pszValue, size_t iSize)
{
    if (gcmCCMemory.szLastCCName[0] == '\0') return 0;
    NUV_STR_copy(pszValue, iSize, gcmCCMemory.szLastCCName);
    return 1;
}

static void cc_take_names(const char *pszValue)
{
    NUV_STR_copy(gcmCCMemory.szLastCCName, sizeof gcmCCMemory.szLastCCName, pszValue);
}

static int cc_put_sc_name(char *pszValue, size_t iSize)
{
    if (gcmCCMemory.szLastCCName[0] == '\0' || gcmCCMemory.szLastSCName[0] == '\0') return 0;
    NUV_STR_copy(pszValue, iSize, gcmCCMemory.szLastSCName);
    return 1;
}

static void cc_take_sc_name(const char *pszValue)
{
    NUV_STR_copy(gcmCCMemory.szLastSCName, sizeof gcmCCMemory.szLastSCName, pszValue);
}

static int cc_put_cc(char *pszValue, size_t iSize)
{
    if (gcmCCMemory.szLastCCName[0] == '\0') return 0;
    if (gcmCCMemory.ccData.tCC == NULLTAG) {
        if (gcmCCMemory.szHandedCC[0] == '\0') return 0;
        NUV_STR_copy(pszValue, iSize, gcmCCMemory.szHandedCC); /* handed on again, not taken yet */
        return 1;
    }
    return NUV_UPL_handed_put_tag(gcmCCMemory.ccData.tCC, pszValue, iSize);
}

static void cc_take_cc(const char *pszValue)
{
    NUV_STR_copy(gcmCCMemory.szHandedCC, sizeof gcmCCMemory.szHandedCC, pszValue);
}

static int cc_put_sc(char *pszValue, size_t iSize)
{
    char szUid[NUV_UPL_HANDED_VALUE_SIZE];
    if (gcmCCMemory.szLastCCName[0] == '\0') return 0;
    if (gcmCCMemory.ccData.tCC == NULLTAG) {
        if (gcmCCMemory.szHandedSC[0] == '\0') return 0;
        NUV_STR_format(pszValue, iSize, "%d %s", gcmCCMemory.iHandedSCInCC, gcmCCMemory.szHandedSC);
        return 1;
    }
    if (!NUV_UPL_handed_put_tag(gcmCCMemory.ccData.scData.tSC, szUid, sizeof szUid)) return 0;
    NUV_STR_format(pszValue, iSize, "%d %s", gcmCCMemory.ccData.scData.iSCInCC, szUid);
    return 1;
}

static void cc_take_sc(const char *pszValue)
{
    gcmCCMemory.iHandedSCInCC = pszValue[0] == '1';
    const char *pszUid = strchr(pszValue, ' ');
    NUV_STR_copy(gcmCCMemory.szHandedSC, sizeof gcmCCMemory.szHandedSC, pszUid != NULL ? pszUid + 1 : "");
}

/* The CC and SC names the lines so far name as the CC step takes them, whatever became of the
 * lines: the CC of the last line naming one, and the SC its record holds (a line of that CC naming
 * none is of that SC). A line undone puts the step's memory back, not these: a later line of the SC
 * of a failed line that names none is of that SC still, and follows it. A chain hands them on to its
 * next batch; they start from the step's memory otherwise. */
typedef struct cc_key_names_s {
    int iStarted;
    char szCC[NUV_UPL_CC_NAME_MAX + 1];
    char szSC[NUV_UPL_CC_NAME_MAX + 1];
    char szLineSC[NUV_UPL_CC_NAME_MAX + 1]; /* the running line's SC */
} cc_key_names_t;
static cc_key_names_t s_ckNames;

/* The names read so far go on to the next batch of a chain with the lines after them: the length of
 * the CC's name, then the two names. */
static int cc_put_key_names(char *pszValue, size_t iSize)
{
    if (!s_ckNames.iStarted || s_ckNames.szCC[0] == '\0') return 0;
    NUV_STR_format(pszValue, iSize, "%d %s%s", (int)strlen(s_ckNames.szCC), s_ckNames.szCC, s_ckNames.szSC);
    return 1;
}

static void cc_take_key_names(const char *pszValue)
{
    int iCCLength = 0, iRead = 0;
    if (sscanf(pszValue, "%d %n", &iCCLength, &iRead) != 1 || iCCLength <= 0) return;
    const char *pszNames = pszValue + iRead;
    /* a stop file edited by hand hands nothing on */
    if ((size_t)iCCLength > strlen(pszNames) || iCCLength > NUV_UPL_CC_NAME_MAX ||
        strlen(pszNames + iCCLength) > NUV_UPL_CC_NAME_MAX)
        return;
    s_ckNames.iStarted = 1;
    NUV_STR_format(s_ckNames.szCC, sizeof s_ckNames.szCC, "%.*s", iCCLength, pszNames);
    NUV_STR_copy(s_ckNames.szSC, sizeof s_ckNames.szSC, pszNames + iCCLength);
}

void NUV_UPL_CC_line_memory(void)
{
    memset(&s_ckNames, 0, sizeof s_ckNames);
    NUV_UPL_line_memory_handed("MFG CC LINES", cc_put_key_names, cc_take_key_names);
    NUV_UPL_line_memory_hooks(cc_line_save, cc_line_restore, NULL);
    NUV_UPL_line_memory_handed("MFG CC NAME", cc_put_names, cc_take_names);
    NUV_UPL_line_memory_handed("MFG SC NAME", cc_put_sc_name, cc_take_sc_name);
    NUV_UPL_line_memory_handed("MFG CC", cc_put_cc, cc_take_cc);
    NUV_UPL_line_memory_handed("MFG SC", cc_put_sc, cc_take_sc);
}

/* The CC (and SC) the batch before held, as the line before's: the record is filled from this line,
 * as for a CC the line before did not get, and holds them without a search. */
static void cc_take_handed(void)
{
    if (gcmCCMemory.szHandedCC[0] == '\0') return;
    const tag_t tCC = NUV_UPL_handed_tag(gcmCCMemory.szHandedCC);
    const tag_t tSC = NUV_UPL_handed_tag(gcmCCMemory.szHandedSC);
    const int iSCInCC = gcmCCMemory.iHandedSCInCC;
    gcmCCMemory.szHandedCC[0] = gcmCCMemory.szHandedSC[0] = '\0';
    gcmCCMemory.iHandedSCInCC = 0;
    if (tCC == NULLTAG) return;
    NUV_UPL_CC_init_cc_data(&gcmCCMemory.ccData);
    gcmCCMemory.ccData.tCC = tCC;
    if (tSC == NULLTAG) return;
    NUV_UPL_CC_sc_data_t *psc = &gcmCCMemory.ccData.scData;
    psc->tSC = tSC;
    psc->iSCInCC = iSCInCC;
    /* the SC's name is that of the line's SCName column, as for the line that filled it */
    if (mfg_pos.SCName > 0) psc->pszSCName = gaszFields[mfg_pos.SCName];
}

int NUV_UPL_CC_xxx(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_xxx");
    return 0;
}

/* Every structure context of the CC (SC name "*"): its details when UPDATE SC is on, and its
 * configuration context. Nothing is searched, created, attached or added here. */
static int cc_walk_all_scs(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("cc_walk_all_scs");
    int iResult = 0;
    NUV_UPL_CC_sc_data_t scWalk;
    memset(&scWalk, 0, sizeof(scWalk));
    for (int i = 0; i < pccData->iContentsCount; i++) {
        NUV_UPL_CC_init_sc_data(&scWalk);
        scWalk.tSC = pccData->ptContents[i];
        NUV_UPL_object_data_t od;
        NUV_UPL_init_object_data(&od);
        od.tTag = scWalk.tSC;
        NUV_UPL_get_object_data(&od, 0);
        NUV_STR_copy(scWalk.szSCNameCopy, od.szName);
        scWalk.pszSCName = scWalk.szSCNameCopy;

        char szStatus[64];
        if (giUpdateSC) {
            NUV_STR_format(szStatus, "SC %d UPDATE FAILED", i + 1);
            NUV_UPL_step_begin_row(1, szStatus, &giScUpdateFailed);
            const int iDetails = NUV_UPL_CC_set_sc_details(pccData, &scWalk);
            NUV_UPL_step_end();
            NUV_STR_format(szStatus, "SC %d %s", i + 1, iDetails == 0 ? "UPDATED" : "UPDATE FAILED");
            if (iDetails == 0)
                giScUpdated++;
            else
                giScUpdateFailed++;
        } else {
            NUV_STR_format(szStatus, "SC %d FOUND", i + 1);
            cc_note("UPDATE SC is off");
        }
        cc_status(szStatus);
        if (giVerbose) NUV_UPL_write_line();
        iResult = NUV_UPL_CC_set_sc_cfg_context(&scWalk);
        NUV_UPL_write_line();
        cc_unload_sc(&scWalk);
    }
    return iResult;
}

/* The line's own SC: found or created, its products, and its place in the CC. */
static int cc_single_sc(NUV_UPL_CC_cc_data_t *pccData, int iSameSC)
{
    NUV_TRACE_SCOPE("cc_single_sc");
    NUV_UPL_CC_sc_data_t *psc = &pccData->scData;
    int iResult = 0;
    if (psc->tSC == NULLTAG) {
        iResult = NUV_UPL_CC_get_sc(pccData);
        if (iResult != 0 || psc->tSC == NULLTAG) {
            NUV_UPL_write_line();
            (*gpiOutputIndent)--;
            return iResult;
        }
    }
    if ((giCreateSCStructure || giUpdateSCStructure) &&
        (cc_value(mfg_pos.SCAttObjClass) != NULL || cc_value(mfg_pos.SCAttObjType) != NULL)) {
        (*gpiOutputIndent)++;
        iResult = NUV_UPL_CC_add_product_to_sc(pccData);
        NUV_UPL_write_line();
        (*gpiOutputIndent)--;
    }
    if (giCreateCCStructure || giUpdateCCStructure || pccData->iCCCreated || psc->iSCCreated) {
        if (!iSameSC && psc->tSC != NULLTAG) {
            if (giVerbose) NUV_UPL_store_column_value(NUV_UPL_COL_NAME, psc->pszSCName, NUV_UPL_STORE_NEW);
            iResult = NUV_UPL_CC_add_sc_to_cc(pccData);
            NUV_UPL_write_line();
            (*gpiOutputIndent)--;
        }
        if (!giVerbose) NUV_UPL_write_line();
    }
    cc_unload_sc(psc);
    return iResult;
}

/* A line with an SC but no CC, or with a CC or SC name longer than the platform takes: a row
 * error, and nothing is searched or created. Returns 1 when the line was refused. */
static int cc_line_refused(const char *pszCCName, const char *pszSCName)
{
    if (pszCCName == NULL) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, gpszSCDefaultType, NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "%.128s", pszSCName);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
        cc_status("NO CC NAME");
        NUV_STR_format(gszMsg, "SCName '%.128s' is given without a CCName!", pszSCName);
        NUV_UPL_store_error(gszMsg);
        NUV_UPL_write_line();
        return 1;
    }
    const int iCCTooLong = cc_name_too_long("CCName", pszCCName);
    const int iSCTooLong = cc_name_too_long("SCName", pszSCName);
    if (!iCCTooLong && !iSCTooLong) return 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, iCCTooLong ? "CC" : "SC", NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%.40s...", iCCTooLong ? pszCCName : pszSCName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    cc_status("NAME TOO LONG");
    NUV_UPL_write_line();
    return 1;
}

int NUV_UPL_CC_line_continues(void)
{
    const char *pszCCName = cc_value(mfg_pos.CCName);
    return pszCCName != NULL && gcmCCMemory.ccData.tCC != NULLTAG && strcmp(pszCCName, gcmCCMemory.szLastCCName) == 0;
}

int NUV_UPL_CC_process_cc_data(NUV_UPL_mfg_data_t *ppdMfg)
{
    (void)ppdMfg; /* the CC step reads its columns from the line itself */
    NUV_TRACE_SCOPE("NUV_UPL_CC_process_cc_data");
    gcmCCMemory.ccData.iCCCreated = 0;
    gcmCCMemory.ccData.scData.iSCCreated = 0;
    const char *pszCCName = cc_value(mfg_pos.CCName);
    const char *pszSCName = cc_value(mfg_pos.SCName);
    if (pszCCName == NULL && pszSCName == NULL) return 0;
    *gpiOutputIndent = 0;
    if (cc_line_refused(pszCCName, pszSCName)) return -1;
    if (strcmp(pszCCName, gcmCCMemory.szLastCCName) == 0)
        cc_take_handed();
    else
        gcmCCMemory.szHandedCC[0] = gcmCCMemory.szHandedSC[0] = '\0';

    /* what of the previous line's CC and SC serves again */
    int iSameSC = 0, iRefilled = 0;
    if (strcmp(pszCCName, gcmCCMemory.szLastCCName) != 0) {
        gcmCCMemory.szLastSCName[0] = '\0';
        NUV_UPL_CC_init_cc_data(&gcmCCMemory.ccData);
        iRefilled = 1;
        NUV_STR_copy(gcmCCMemory.szLastCCName, pszCCName);
    } else if (pszSCName != NULL) {
        if (strcmp(pszSCName, gcmCCMemory.szLastSCName) == 0)
            iSameSC = 1;
        else
            NUV_UPL_CC_init_sc_data(&gcmCCMemory.ccData.scData);
        NUV_STR_copy(gcmCCMemory.szLastSCName, pszSCName);
    }

    int iResult = 0;
    if (gcmCCMemory.ccData.tCC == NULLTAG) {
        /* the previous line did not get this CC: its record's column references would read this
         * line's values, an empty type among them, so it is filled from this line instead */
        if (!iRefilled) NUV_UPL_CC_init_cc_data(&gcmCCMemory.ccData);
        iSameSC = 0; /* the SC step did not run on that line */
        iResult = NUV_UPL_CC_get_cc(&gcmCCMemory.ccData);
        if (iResult != 0 || gcmCCMemory.ccData.tCC == NULLTAG) {
            NUV_UPL_write_line();
            return iResult;
        }
    } else {
        /* the CC of the line before spares the search, not this line's values */
        iResult = NUV_UPL_CC_update_kept_cc(&gcmCCMemory.ccData);
        if (iResult != 0) {
            NUV_UPL_write_line();
            return iResult;
        }
    }
    if (cc_list_structure_contexts(&gcmCCMemory.ccData) != 0) {
        NUV_UPL_write_line();
        CC_HDK_ERRORS("Could not get CC contents!");
        NUV_UPL_unload_object(gcmCCMemory.ccData.tCC);
        return 0;
    }
    NUV_UPL_CC_sc_data_t *psc = &gcmCCMemory.ccData.scData;
    if (!giCreateCCStructure && gcmCCMemory.ccData.iContentsCount == 0) {
        if (psc->pszSCName != NULL) {
            if (giVerbose)
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gcmCCMemory.ccData.pszCCName, NUV_UPL_STORE_NEW);
            cc_status("EMPTY CC");
            cc_note("CREATE CC STRUCTURE is off");
        }
        NUV_UPL_write_line();
        NUV_UPL_unload_object(gcmCCMemory.ccData.tCC);
        return 0;
    }
    NUV_UPL_write_line();

    /* a line without an SC name keeps the previous line's SC, if there is one */
    if (psc->pszSCName != NULL && (psc->pszSCName[0] != '\0' || psc->tSC != NULLTAG)) {
        (*gpiOutputIndent)++;
        if (strcmp(psc->pszSCName, "*") == 0) {
            iResult = cc_walk_all_scs(&gcmCCMemory.ccData);
            (*gpiOutputIndent)--;
        } else {
            iResult = cc_single_sc(&gcmCCMemory.ccData, iSameSC);
        }
    }
    if (form_pos.FormName > 0) {
        *gpiOutputIndent = 1;
        iResult = NUV_UPL_CC_attach_cc_form(&gcmCCMemory.ccData);
    }
    return iResult;
}

int NUV_UPL_CC_attach_cc_form(NUV_UPL_CC_cc_data_t *pccData)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_attach_cc_form");
    const char *pszFormName = cc_value(form_pos.FormName);
    if (pszFormName == NULL) return 0;
    NUV_UPL_FORM_data_t fd;
    NUV_UPL_FORM_init_form_data(&fd);
    fd.tParent = pccData->tCC;
    rel_pos.otParentType = 0;
    if (strlen(pszFormName) >= sizeof(fd.szFormName)) {
        NUV_STR_format(gszMsg, "The FormName value is longer than %d characters!", (int)sizeof(fd.szFormName) - 1);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    NUV_STR_copy(fd.szFormName, pszFormName);
    return NUV_UPL_FORM_get_form(&fd);
}

/* ---- the CC and SC of a line for other modules -------------------------------------------------- */

int NUV_UPL_CC_find_cc_and_sc(NUV_UPL_CC_cc_data_t *pccData, int iShowOutput)
{
    NUV_TRACE_SCOPE("NUV_UPL_CC_find_cc_and_sc");
    NUV_UPL_CC_init_cc_data(pccData);
    const int iWasStoreDisabled = giStoreValueDisabled, iWasWriteDisabled = giWriteLineDisabled;
    if (iShowOutput == 0) {
        giStoreValueDisabled = 1;
        giWriteLineDisabled = 1;
    }
    /* whatever the path, the report's switches are as the caller had them on return */
    struct restore_t {
        int iShow, iStore, iWrite;
        ~restore_t()
        {
            if (iShow == 0) {
                giStoreValueDisabled = iStore;
                giWriteLineDisabled = iWrite;
            }
        }
    } restore = {iShowOutput, iWasStoreDisabled, iWasWriteDisabled};

    if (NUV_UPL_CC_get_cc(pccData) != 0) return -1;
    if (pccData->tCC == NULLTAG) return 0;
    if (pccData->scData.pszSCName == NULL) {
        if (iShowOutput) {
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pccData->pszCCType, NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pccData->pszCCName, NUV_UPL_STORE_NEW);
        }
        return 0;
    }
    if (iShowOutput) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pccData->pszCCType, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pccData->pszCCName, NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
        (*gpiOutputIndent)++;
    }
    if (cc_list_structure_contexts(pccData) != 0) {
        if (iShowOutput) NUV_UPL_write_line();
        CC_HDK_ERRORS("Could not get CC contents!");
        NUV_UPL_unload_object(pccData->tCC);
        return 0;
    }
    const int iResult = NUV_UPL_CC_get_sc(pccData);
    if ((iResult != 0 || pccData->scData.tSC == NULLTAG) && iShowOutput) {
        NUV_UPL_write_line();
        (*gpiOutputIndent)--;
    }
    return iResult;
}

/* ---- the things of a line: its CC, by its name, and its SC, by its name in the CC ------------------ */

/* The line's CC name when the CC step would take it (none, or one too long, names nothing). */
static const char *cc_thing_cc_name(void)
{
    const char *pszCCName = cc_value(mfg_pos.CCName);
    return pszCCName != NULL && strlen(pszCCName) <= NUV_UPL_CC_NAME_MAX ? pszCCName : NULL;
}

static void cc_thing_cc_key(NUV_UPL_thing_key_t *pKey)
{
    /* a CC is kept from line to line by its name alone: the lines of one name are of one CC */
    const char *pszCCName = cc_thing_cc_name();
    if (pszCCName != NULL) NUV_UPL_thing_key_add(pKey, pszCCName);
}

/* The line's SC: its SCName, else the SC its CC's record holds; the names read so far move on. */
static void cc_thing_sc_key(NUV_UPL_thing_key_t *pKey)
{
    cc_key_names_t *pn = &s_ckNames;
    if (!pn->iStarted) {
        pn->iStarted = 1;
        NUV_STR_copy(pn->szCC, sizeof pn->szCC, gcmCCMemory.szLastCCName);
        NUV_STR_copy(pn->szSC, sizeof pn->szSC, gcmCCMemory.szLastSCName);
    }
    pn->szLineSC[0] = '\0';
    const char *pszCCName = cc_thing_cc_name();
    const char *pszSCName = cc_value(mfg_pos.SCName);
    if (pszCCName == NULL || (pszSCName != NULL && strlen(pszSCName) > NUV_UPL_CC_NAME_MAX)) return;
    if (strcmp(pszCCName, pn->szCC) != 0) {
        NUV_STR_copy(pn->szCC, sizeof pn->szCC, pszCCName);
        pn->szSC[0] = '\0';
    }
    if (pszSCName != NULL) NUV_STR_copy(pn->szSC, sizeof pn->szSC, pszSCName);
    /* every SC of the CC ("*") is walked, none made */
    if (pn->szSC[0] == '\0' || strcmp(pn->szSC, "*") == 0) return;
    NUV_STR_copy(pn->szLineSC, sizeof pn->szLineSC, pn->szSC);
    NUV_UPL_thing_key_add(pKey, pszCCName);
    NUV_UPL_thing_key_add(pKey, pn->szSC);
}

static const char *cc_thing_cc_type(void)
{
    const char *pszType = cc_value(mfg_pos.CCType);
    return pszType != NULL ? pszType : cc_default_type(gpszCCDefaultType, "CCObject");
}

/* The CC of the line as the CC step has it: the one the line before held (or a batch before handed
 * on), else the first of its name and type. 1 when that tells nothing (a search that fails, a line
 * naming no CC). Changes nothing. */
static int cc_thing_cc(tag_t *ptCC)
{
    const char *pszCCName = cc_thing_cc_name();
    *ptCC = NULLTAG;
    if (pszCCName == NULL) return 1;
    if (strcmp(pszCCName, gcmCCMemory.szLastCCName) == 0) {
        *ptCC = gcmCCMemory.ccData.tCC != NULLTAG ? gcmCCMemory.ccData.tCC : NUV_UPL_handed_tag(gcmCCMemory.szHandedCC);
        if (*ptCC != NULLTAG) return 0;
    }
    /* a type that is none finds nothing: the line corrected makes the CC; and under CREATE CC ALWAYS
       a line not kept on the CC before makes its own */
    tag_t tType = NULLTAG;
    NUV_HDK_CALL(QVTYPE_find_type(cc_thing_cc_type(), "CCObject", &tType));
    if (tType == NULLTAG || giCreateCCAlways) return 0;
    return cc_find_first(cc_thing_cc_type(), pszCCName, ptCC) != 0;
}

static int cc_thing_cc_stands(void)
{
    tag_t tCC;
    return cc_thing_cc(&tCC) || tCC != NULLTAG;
}

/* The line's SC as the CC step has it: the one its CC's record holds when the line names it or none,
 * else the one of its name and type among the CC's structure contexts. */
static int cc_thing_sc_stands(void)
{
    tag_t tCC;
    if (cc_thing_cc(&tCC)) return 1;
    if (tCC == NULLTAG) return 0;
    const char *pszSCName = cc_value(mfg_pos.SCName);
    const NUV_UPL_CC_sc_data_t *pscHeld = &gcmCCMemory.ccData.scData;
    if (tCC == gcmCCMemory.ccData.tCC && pscHeld->tSC != NULLTAG &&
        (pszSCName == NULL || strcmp(pszSCName, gcmCCMemory.szLastSCName) == 0))
        return 1;
    const char *pszSCType = cc_value(mfg_pos.SCType);
    tag_t tType = NULLTAG;
    if (pszSCType == NULL) pszSCType = cc_default_type(gpszSCDefaultType, "StructureContext");
    NUV_HDK_CALL(QVTYPE_find_type(pszSCType, "StructureContext", &tType));
    if (tType == NULLTAG) return 0;
    NUV_UPL_CC_cc_data_t ccFind;
    memset(&ccFind, 0, sizeof ccFind);
    ccFind.tCC = tCC;
    ccFind.scData.pszSCName = s_ckNames.szLineSC;
    ccFind.scData.pszSCType = (char *)pszSCType;
    const int iListed = cc_list_structure_contexts(&ccFind);
    if (iListed == 0) NUV_UPL_CC_find_sc(&ccFind);
    NUV_FREE(ccFind.ptContents);
    /* structure contexts that cannot be listed tell nothing: the lines after look for themselves */
    return iListed != 0 || ccFind.scData.tSC != NULLTAG;
}

/* The row of a line of a CC or SC that went with a failed line: its type and name, failed. */
static void cc_thing_row(const char *pszType, const char *pszName, const char *pszStatus)
{
    giOutputIndentReset = 1;
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%.128s", pszName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    cc_status(pszStatus);
}

static void cc_thing_cc_follows(void)
{
    const char *pszCCName = cc_thing_cc_name();
    cc_thing_row(cc_thing_cc_type(), pszCCName, "SAME BAD CC");
    NUV_STR_format(gszMsg, "CC '%.128s' failed on an earlier line", pszCCName);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
}

static void cc_thing_sc_follows(void)
{
    const char *pszSCType = cc_value(mfg_pos.SCType);
    if (pszSCType == NULL) pszSCType = cc_default_type(gpszSCDefaultType, "StructureContext");
    cc_thing_row(pszSCType, s_ckNames.szLineSC, "SAME BAD SC");
    NUV_STR_format(gszMsg, "SC '%.128s' of CC '%.128s' failed on an earlier line", s_ckNames.szLineSC,
                   cc_thing_cc_name());
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
}

static const NUV_UPL_thing_kind_t s_aCCKinds[] = {
    {"MFG CC", cc_thing_cc_key, cc_thing_cc_stands, cc_thing_cc_follows, &giCcCreateFailed, "CC", "SAME BAD CC"},
    {"MFG SC", cc_thing_sc_key, cc_thing_sc_stands, cc_thing_sc_follows, &giScCreateFailed, "SC", "SAME BAD SC"},
};

const NUV_UPL_thing_kind_t *NUV_UPL_CC_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aCCKinds / sizeof s_aCCKinds[0]);
    return s_aCCKinds;
}
