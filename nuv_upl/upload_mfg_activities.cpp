// Activities of a manufacturing line: found or created under the root activity of the line's
// operation revision, updated, given their predecessors, forms and datasets.
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_summary.h"
#include "upload_files.h"
#include "upload_mfg.h"
#include "upload_objects.h"
#include "upload_relations.h"

// What the activity step carries from one line to the next, put back whole with a line that is
// undone: the previous line's activity, without a tag when it was not found there (a repetition is
// not found alike). A line that names no activity leaves it as it was. A chain of batches hands the activity on to
// the next batch: its name, operation ids and uid, taken as the batch's first line begins.
typedef struct act_memory_s {
    char szLastActivityName[NUV_MFG_TEXT_SIZE];
    char szLastActivityOpID[NUV_MFG_TEXT_SIZE];
    char szLastActivityOpRevID[NUV_MFG_TEXT_SIZE];
    tag_t tLastActivityTag;
} act_memory_t;
static act_memory_t gamActivityMemory = {"", "", "", NULLTAG};

// Each value of the activity handed on: its name, its operation's id and revision id, its uid.
static char *act_handed_text(int iPart)
{
    switch (iPart) {
    case 0: return gamActivityMemory.szLastActivityName;
    case 1: return gamActivityMemory.szLastActivityOpID;
    default: return gamActivityMemory.szLastActivityOpRevID;
    }
}

// An activity the line before left without an object (its failure) is not handed on: the line that
// failed with it was undone, and the next batch looks the activity up again.
static int act_put(int iPart, char *pszValue, size_t iSize)
{
    if (gamActivityMemory.szLastActivityName[0] == '\0' || gamActivityMemory.tLastActivityTag == NULLTAG) return 0;
    if (iPart == 3) return NUV_UPL_handed_put_tag(gamActivityMemory.tLastActivityTag, pszValue, iSize);
    NUV_STR_copy(pszValue, iSize, act_handed_text(iPart));
    return 1;
}

static void act_take(int iPart, const char *pszValue)
{
    if (iPart == 3)
        gamActivityMemory.tLastActivityTag = NUV_UPL_handed_tag(pszValue);
    else
        NUV_STR_copy(act_handed_text(iPart), NUV_MFG_TEXT_SIZE, pszValue);
}

static int act_put_name(char *pszValue, size_t iSize) { return act_put(0, pszValue, iSize); }
static int act_put_op(char *pszValue, size_t iSize) { return act_put(1, pszValue, iSize); }
static int act_put_op_rev(char *pszValue, size_t iSize) { return act_put(2, pszValue, iSize); }
static int act_put_uid(char *pszValue, size_t iSize) { return act_put(3, pszValue, iSize); }
static void act_take_name(const char *pszValue) { act_take(0, pszValue); }
static void act_take_op(const char *pszValue) { act_take(1, pszValue); }
static void act_take_op_rev(const char *pszValue) { act_take(2, pszValue); }
static void act_take_uid(const char *pszValue) { act_take(3, pszValue); }

void NUV_UPL_mfg_activities_line_memory(void)
{
    NUV_UPL_line_memory_handed("MFG ACTIVITY", act_put_name, act_take_name);
    NUV_UPL_line_memory_handed("MFG ACTIVITY OP", act_put_op, act_take_op);
    NUV_UPL_line_memory_handed("MFG ACTIVITY OP REV", act_put_op_rev, act_take_op_rev);
    NUV_UPL_line_memory_handed("MFG ACTIVITY UID", act_put_uid, act_take_uid);
    NUV_UPL_line_memory(&gamActivityMemory, sizeof gamActivityMemory);
}

static void act_status(const char *pszStatus)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void act_change(const char *pszStatus)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_APPEND);
}

/* ---- activity contents ---------------------------------------------------------------------------- */

int NUV_UPL_mfg_activity_find(tag_t tMEOpRootActivityTag, const char *pszName, tag_t *ptActivity)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_activity_find");
    if (tMEOpRootActivityTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_find (No ActivityRoot)");
        return 0;
    }
    int iCount = 0;
    tag_t *ptChildren = NULL;
    const int iRc = NUV_HDK_CALL(PLN_activity_list_activity_children(tMEOpRootActivityTag, &iCount, &ptChildren));
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc, "PLN_activity_list_activity_children failed!", __FILE__, __LINE__);
        return iRc;
    }
    const char *pszWanted = pszName != NULL ? pszName : "NULL";
    /* a child whose name cannot be read may be the one wanted: the search fails, finding none */
    int iFailed = 0;
    for (int i = 0; i < iCount && iFailed == 0; i++) {
        char szName[NUV_MFG_TEXT_SIZE] = "";
        if ((iFailed = NUV_HDK_CALL(DSK_ask_name(ptChildren[i], szName))) != 0) {
            NUV_UPL_store_hdk_errors(iFailed, "DSK_ask_name failed on an Activity!", __FILE__, __LINE__);
        } else if (strcmp(szName, pszWanted) == 0) {
            *ptActivity = ptChildren[i];
            break;
        }
    }
    NUV_FREE(ptChildren);
    return iFailed;
}

int NUV_UPL_mfg_activity_insert_object(tag_t tActivity, tag_t tObject, int iNewstuff)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_activity_insert_object");
    int iRc = NUV_HDK_CALL(DIR_insert(tActivity, tObject, 9999));
    if (iRc == DIR_already_in_folder) {
        FAULT_clear_last_error(iRc);
        retcode = 0;
        return -1;
    }
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc, "DIR_insert to Activity failed!", __FILE__, __LINE__);
    } else if ((iRc = NUV_HDK_CALL(ENT_save(tActivity))) != 0) {
        NUV_UPL_store_hdk_errors(iRc, "ENT_save after DIR_insert failed!", __FILE__, __LINE__);
    }
    if (iRc > 0 && iNewstuff && glPutInNewstuff) {
        const int iNs = NUV_HDK_CALL(DIR_user_update_newstuff_folder(tObject));
        if (iNs == 0 || iNs == DIR_already_in_folder) {
            if (iNs != 0) FAULT_clear_last_error(iNs);
            giAddedToNewstuff++;
        } else {
            NUV_UPL_store_hdk_errors(iNs, "DIR_user_update_newstuff_folder failed!", __FILE__, __LINE__);
        }
        retcode = iRc;
    }
    return iRc;
}

/* ---- activity flow --------------------------------------------------------------------------------- */

static int act_remove_pred(tag_t tSuccessor, tag_t tPred, const char *pszName)
{
    if (NUV_HDK_CALL(PLN_activity_remove_predecessor(tSuccessor, tPred)) == 0) return 0;
    NUV_STR_format(gszMsg, "Failed to remove predecessor '%s'", pszName);
    NUV_UPL_store_hdk_errors(retcode, gszMsg, __FILE__, __LINE__);
    return 1;
}

// The predecessor an element names: its tag and name, or a stored error and 1 when there is none.
static int act_find_pred(const char *pszElem, int iIsTag, const char *pszField, tag_t tRootActivity, tag_t *ptPred,
                         char *pszPredName)
{
    if (iIsTag) {
        if (NUV_UPL_OBJ_find_object_by_puid(mfg_pos.ActPreds, pszField, pszElem, "MEActivity...", 0, ptPred) != 0 ||
            *ptPred == NULLTAG) {
            NUV_STR_format(gszMsg, "Could not find activity predecessor tag '%s'", pszElem);
            NUV_UPL_store_error(gszMsg);
            return 1;
        }
        /* the predecessor is matched by its name: one that cannot be read matches nothing */
        if (NUV_HDK_CALL(DSK_ask_name(*ptPred, pszPredName)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "DSK_ask_name failed on an Activity Predecessor!", __FILE__, __LINE__);
            return 1;
        }
        return 0;
    }
    /* a search that failed has told its error: the predecessor is not known to be missing */
    if (NUV_UPL_mfg_activity_find(tRootActivity, pszElem, ptPred) != 0) return 1;
    NUV_STR_copy(pszPredName, NUV_MFG_TEXT_SIZE, pszElem);
    if (*ptPred != NULLTAG) return 0;
    NUV_TRACE("No Activity Flow Predecessor found [%s]\n", pszElem);
    NUV_STR_format(gszMsg, "Activity Predecessor '%s' NOT FOUND!", pszElem);
    NUV_UPL_store_error(gszMsg);
    return 1;
}

// Removes every present predecessor of the successor (the first element of a replacing list).
static int act_remove_all_preds(tag_t tSuccessor, int iPresent, const tag_t *ptPresent)
{
    int iFailed = 0;
    NUV_TRACE("On first predecessor with replace set.  Removing all existing predecessors...\n");
    for (int j = 0; j < iPresent; j++) {
        char szName[NUV_MFG_TEXT_SIZE] = "";
        DSK_ask_name(ptPresent[j], szName);
        NUV_TRACE("List of Predecessors [%d/%d], Tag = [%d]\n", j + 1, iPresent, (int)ptPresent[j]);
        NUV_TRACE("Removing Predecessor Activity [%d] = [%s]\n", j + 1, szName);
        iFailed += act_remove_pred(tSuccessor, ptPresent[j], szName);
    }
    return iFailed;
}

// Compares the present predecessors by name with the element's: a match is removed when the
// element removes, and turns the addition off (the link is there already).
static int act_match_preds(tag_t tSuccessor, int iPresent, const tag_t *ptPresent, const char *pszPredName,
                           int iRemove, int *piAdd)
{
    int iFailed = 0;
    for (int j = 0; j < iPresent; j++) {
        char szName[NUV_MFG_TEXT_SIZE] = "";
        if (NUV_HDK_CALL(DSK_ask_name(ptPresent[j], szName)) != 0) {
            /* it may be the one the element names: neither removed nor known to be absent */
            NUV_UPL_store_hdk_errors(retcode, "DSK_ask_name failed on an Activity Predecessor!", __FILE__, __LINE__);
            iFailed++;
            *piAdd = 0;
            continue;
        }
        NUV_TRACE("Predecessor Activity [%d] = [%s]\n", j + 1, szName);
        if (strcmp(szName, pszPredName) != 0) continue;
        NUV_TRACE("MATCH with '%s'\n", pszPredName);
        if (iRemove) iFailed += act_remove_pred(tSuccessor, ptPresent[j], pszPredName);
        if (*piAdd) {
            NUV_TRACE(" --> Predecessor Found [%s].  Turning off ADD.\n", pszPredName);
            *piAdd = 0;
        }
    }
    return iFailed;
}

int NUV_UPL_mfg_add_activity_flow(const char *pszPredecessorValueIn, tag_t tRootActivity, NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_add_activity_flow");
    static int iModifiersKnown = 0, iIsTag = 0, iIsReplace = 0, iIsRemove = 0;
    if (tRootActivity == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_add_activity_flow (No Root Activity Tag)");
        return -1;
    }
    if (mfg_pos.ActPreds == 0 || pszPredecessorValueIn == NULL || pszPredecessorValueIn[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_add_activity_flow (No Predecessor supplied)");
        return 0;
    }
    NUV_TRACE("pszPredecessorValueIn = [%s]\n", pszPredecessorValueIn);
    const char *pszField = gfdFieldData[mfg_pos.ActPreds].szFullFieldText;
    if (!iModifiersKnown) {
        iModifiersKnown = 1;
        iIsTag = NUV_UPL_OBJ_is_a_tag_field(pszField, mfg_pos.ActPreds);
        iIsReplace = NUV_UPL_FLD_has_a_field_modifier(pszField, mfg_pos.ActPreds, "REPLACE");
        iIsRemove = NUV_UPL_FLD_has_a_field_modifier(pszField, mfg_pos.ActPreds, "REMOVE");
    }
    const tag_t tSuccessor = ppdMfg->tActivityTag;
    char szSuccessorName[NUV_MFG_TEXT_SIZE] = "";
    DSK_ask_name(tSuccessor, szSuccessorName);
    NUV_TRACE("szSuccessorName = [%s]\n", szSuccessorName);
    int iCount = 0, iFailed = 0;
    char **ppszPreds = NULL;
    NUV_split_string(pszPredecessorValueIn, ",", &iCount, &ppszPreds);
    NUV_TRACE("iPredListCount = [%d]\n", iCount);
    NUV_TRACE("iPredFieldIsTag = [%d]\n", iIsTag);
    NUV_TRACE("iPredFieldIsReplace = [%d]\n", iIsReplace);
    NUV_TRACE("iPredFieldIsRemove  = [%d]\n", iIsRemove);
    for (int i = 0; i < iCount; i++) {
        const char *pszElem = ppszPreds[i];
        NUV_TRACE("Processing predecessor %d = '%s'\n", i + 1, pszElem);
        const int iNull = strcmp(pszElem, "NULL") == 0;
        const int iReplace = iNull || (!iIsRemove && iIsReplace);
        const int iRemove = !iNull && iIsRemove;
        int iAdd = !iNull && !iIsRemove;
        NUV_TRACE("iAddPred     = [%d]\n", iAdd);
        NUV_TRACE("iRemovePred  = [%d]\n", iRemove);
        NUV_TRACE("iReplacePred = [%d]\n", iReplace);
        tag_t tPred = NULLTAG;
        char szPredName[NUV_MFG_TEXT_SIZE] = "";
        if (!iNull && act_find_pred(pszElem, iIsTag, pszField, tRootActivity, &tPred, szPredName) != 0) {
            iFailed++;
            continue;
        }
        if (iAdd)
            NUV_TRACE("Attempting to Add Activity Flow:  Successor [%s] -> Predecessor [%s]\n", szSuccessorName,
                      szPredName);
        else if (iRemove)
            NUV_TRACE("Attempting to Remove Activity Flow:  Successor [%s] -> Predecessor [%s]\n", szSuccessorName,
                      szPredName);
        else
            NUV_TRACE("Neither Add or Remove is set!\n");
        int iPresent = 0;
        tag_t *ptPresent = NULL;
        /* predecessors that cannot be listed are not none: nothing is added, removed or replaced */
        if (NUV_HDK_CALL(PLN_activity_list_predecessors(tSuccessor, &iPresent, &ptPresent)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "PLN_activity_list_predecessors failed!", __FILE__, __LINE__);
            NUV_FREE(ptPresent);
            iFailed++;
            continue;
        }
        NUV_TRACE("Found [%d] existing predecessors for the current successor\n", iPresent);
        if (iReplace && i == 0) {
            iFailed += act_remove_all_preds(tSuccessor, iPresent, ptPresent);
        } else {
            NUV_TRACE("Not REPLACE or i > 0\n");
            if (iReplace || tPred == NULLTAG)
                NUV_TRACE("REPLACE set or No pred tag\n");
            else
                iFailed += act_match_preds(tSuccessor, iPresent, ptPresent, szPredName, iRemove, &iAdd);
        }
        if (!iAdd) {
            NUV_TRACE("ADD is off\n");
        } else if (NUV_HDK_CALL(PLN_activity_add_predecessor(tSuccessor, tPred)) != 0) {
            NUV_STR_format(gszMsg, "Failed to add predecessor '%s'", szPredName);
            NUV_UPL_store_hdk_errors(retcode, gszMsg, __FILE__, __LINE__);
            iFailed++;
        }
        NUV_FREE(ptPresent);
    }
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszPreds[i]);
    NUV_FREE(ppszPreds);
    return iFailed;
}

/* ---- activity forms and datasets ------------------------------------------------------------------- */

int NUV_UPL_mfg_activity_find_attachment(tag_t tActivity, const char *pszType, const char *pszName, tag_t *ptObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_activity_find_attachment");
    int iCount = 0;
    tag_t *ptContents = NULL;
    const int iRc = NUV_HDK_CALL(PLN_activity_list_all_children(tActivity, &iCount, &ptContents));
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc, "PLN_activity_list_all_children failed!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_find_attachment( list children failed )");
        return iRc;
    }
    for (int i = 0; i < iCount; i++) {
        char szType[NUV_MFG_TEXT_SIZE] = "", szName[NUV_MFG_TEXT_SIZE] = "";
        if (NUV_HDK_CALL(DSK_ask_object_type(ptContents[i], szType)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "DSK_ask_object_type failed!", __FILE__, __LINE__);
            continue;
        }
        if (strcmp(szType, pszType) != 0) continue;
        if (NUV_HDK_CALL(DSK_ask_name(ptContents[i], szName)) != 0) {
            NUV_UPL_store_hdk_errors(retcode, "DSK_ask_name failed!", __FILE__, __LINE__);
            continue;
        }
        if (strcmp(szName, pszName) == 0) {
            *ptObject = ptContents[i];
            break;
        }
    }
    NUV_FREE(ptContents);
    return 0;
}

// The last content of the activity with the line's form type and name.
int NUV_UPL_mfg_activity_form_find(NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_activity_form_find");
    if (ppdMfg->tActivityTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_form_find (No Activity)");
        return 0;
    }
    int iCount = 0;
    tag_t *ptContents = NULL;
    int iRc = NUV_HDK_CALL(PLN_activity_list_all_children(ppdMfg->tActivityTag, &iCount, &ptContents));
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc, "PLN_activity_list_all_children failed!", __FILE__, __LINE__);
        return iRc;
    }
    for (int i = 0; i < iCount && iRc == 0; i++) {
        char szType[NUV_MFG_TEXT_SIZE] = "", szName[NUV_MFG_TEXT_SIZE] = "";
        if ((iRc = NUV_HDK_CALL(DSK_ask_object_type(ptContents[i], szType))) != 0) {
            NUV_UPL_store_hdk_errors(iRc, "DSK_ask_object_type failed!", __FILE__, __LINE__);
        } else if (strcmp(szType, ppdMfg->sz_activity_form_type) == 0) {
            if ((iRc = NUV_HDK_CALL(DSK_ask_name(ptContents[i], szName))) != 0)
                NUV_UPL_store_hdk_errors(iRc, "DSK_ask_name failed!", __FILE__, __LINE__);
            else if (strcmp(szName, ppdMfg->sz_activity_form_name) == 0)
                ppdMfg->tActivityFormTag = ptContents[i];
        }
    }
    NUV_FREE(ptContents);
    return iRc;
}

// The type of the line's form or dataset: its type column, else the option's; "" when neither.
static const char *act_line_type(int iTypePos, const char *pszOption)
{
    const char *pszTypeValue = gaszFields[iTypePos];
    return pszTypeValue[0] != '\0' ? pszTypeValue : (pszOption != NULL ? pszOption : "");
}

// The name and type of the line's form or dataset, copied into the record: 0 when both can be used,
// -1 for a name that is too long (nothing copied), 1 for a missing type. Changes nothing else.
static int act_take_name_and_type(int iNamePos, int iTypePos, const char *pszOption, char *pszName, char *pszType)
{
    if (NUV_UPL_mfg_too_long(iNamePos, NUV_MFG_TEXT_SIZE - 1)) return -1;
    NUV_STR_copy(pszName, NUV_MFG_TEXT_SIZE, gaszFields[iNamePos]);
    NUV_STR_copy(pszType, NUV_MFG_TEXT_SIZE, act_line_type(iTypePos, pszOption));
    return pszType[0] != '\0' ? 0 : 1;
}

// The row of a form or dataset whose name and type cannot be used (iUsable, as taken above): -1
// for a name that is too long, 1 for a missing type; 0 when they can.
static int act_name_and_type_row(int iUsable, int iNamePos, const char *pszName, const char *pszObjType,
                                 const char *pszNoType, int *piFailures)
{
    if (iUsable < 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszObjType, NUV_UPL_STORE_NEW);
        NUV_UPL_mfg_value_too_long(iNamePos, NUV_MFG_TEXT_SIZE - 1, piFailures);
        return -1;
    }
    if (iUsable == 0) return 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszObjType, NUV_UPL_STORE_NEW);
    act_status(pszNoType);
    NUV_STR_format(gszMsg, "%s '%s' has no type: give a column or the option", pszObjType, pszName);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
    return 1;
}

// Puts a new form or dataset into the activity; the row tells how it went.
static int act_attach(NUV_UPL_mfg_data_t *ppdMfg, tag_t tObject, const char *pszErrText, const char *pszFailed,
                      const char *pszDone, int *piDone, int *piFailed)
{
    NUV_HDK_CALL(ENT_lock(ppdMfg->tActivityTag));
    const int iRc = NUV_UPL_mfg_activity_insert_object(ppdMfg->tActivityTag, tObject, 1);
    if (iRc != 0) {
        NUV_UPL_store_hdk_errors(iRc > 0 ? iRc : retcode, pszErrText, __FILE__, __LINE__);
        if (iRc < 0) NUV_UPL_store_error("The object is already in the activity");
        NUV_HDK_CALL(ENT_refresh(ppdMfg->tActivityTag, false));
        (*piFailed)++;
        act_status(pszFailed);
        NUV_UPL_write_line();
        return iRc;
    }
    (*piDone)++;
    act_change(pszDone);
    NUV_HDK_CALL(ENT_save(ppdMfg->tActivityTag));
    // The lock taken for the insertion is given back, so that no later line or run meets it.
    NUV_HDK_CALL(ENT_refresh(ppdMfg->tActivityTag, false));
    return 0;
}

// The request that the form step hands to the form engine for the line's activity form: the name
// and type taken from the line, the form of that name and type in the line's activity (found with
// no change), and the activity form options. 0 when the name and type can be used, else as taken.
static int act_form_request(NUV_UPL_mfg_data_t *ppdMfg, NUV_UPL_FORM_data_t *pfd)
{
    const int iUsable = act_take_name_and_type(form_pos.FormName, form_pos.FormType, gpszMEActivityFormType,
                                               ppdMfg->sz_activity_form_name, ppdMfg->sz_activity_form_type);
    NUV_UPL_FORM_init_form_data(pfd);
    if (iUsable != 0) return iUsable;
    ppdMfg->tActivityFormTag = NULLTAG;
    NUV_UPL_mfg_activity_form_find(ppdMfg);
    pfd->tForm = ppdMfg->tActivityFormTag;
    pfd->iCreateForm = giCreateActivityForms;
    pfd->iUpdateForm = giUpdateActivityForms;
    NUV_STR_copy(pfd->szFormName, ppdMfg->sz_activity_form_name);
    pfd->pszFormType = ppdMfg->sz_activity_form_type;
    return 0;
}

int NUV_UPL_mfg_add_form_to_activity(NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_add_form_to_activity");
    if (ppdMfg->tActivityTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_add_form_to_activity (No Activity)");
        return 0;
    }
    NUV_UPL_clear_line();
    if (gaszFields[form_pos.FormName][0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_add_form_to_activity (No Form Name)");
        return 0;
    }
    NUV_UPL_FORM_data_t fd;
    const int iUsable = act_form_request(ppdMfg, &fd);
    if (act_name_and_type_row(iUsable, form_pos.FormName, ppdMfg->sz_activity_form_name, "Form",
                              "NO ACTIVITY FORM TYPE", &giFormsCreateFailed) != 0) {
        if (iUsable > 0) NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_add_form_to_activity (No Activity Form Type)");
        return -1;
    }
    rel_pos.otParentType = 0;
    giWriteLineDisabled = 1;
    const int iResult = NUV_UPL_FORM_get_form(&fd);
    giWriteLineDisabled = 0;
    ppdMfg->tActivityFormTag = fd.tForm;
    // Only a form that exists is put into the activity; a refused value undoes the line, form and all.
    if (!fd.iNewForm || fd.tForm == NULLTAG || giLineRefused) {
        NUV_UPL_write_line();
        return iResult;
    }
    const int iRc = act_attach(ppdMfg, fd.tForm, "Attach form to activity failed!", "ATTACH Failed", "ATTACHED",
                               &giActFormsAttached, &giActFormsAttachFailed);
    if (iRc != 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_add_form_to_activity( insert failed )");
        return iRc;
    }
    NUV_UPL_write_line();
    return 0;
}

int NUV_UPL_mfg_activity_add_dataset(NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_activity_add_dataset");
    if (ppdMfg->tActivityTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_add_dataset (No Activity)");
        return 0;
    }
    NUV_UPL_clear_line();
    if (gaszFields[file_pos.DsetName][0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_add_dataset (No Dataset Name)");
        return 0;
    }
    const int iUsable = act_take_name_and_type(file_pos.DsetName, file_pos.DsetType, gpszMEActivityDatasetType,
                                               ppdMfg->sz_activity_dataset_name, ppdMfg->sz_activity_dataset_type);
    if (act_name_and_type_row(iUsable, file_pos.DsetName, ppdMfg->sz_activity_dataset_name, "Dataset",
                              "NO ACTIVITY DATASET TYPE", &giDatasetsCreateFailed) != 0) {
        if (iUsable > 0) NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_add_dataset (No Activity Dataset Type)");
        return -1;
    }
    ppdMfg->tActivityDatasetTag = NULLTAG;
    NUV_UPL_mfg_activity_find_attachment(ppdMfg->tActivityTag, ppdMfg->sz_activity_dataset_type,
                                         ppdMfg->sz_activity_dataset_name, &ppdMfg->tActivityDatasetTag);
    NUV_UPL_FILES_dataset_data_t dd;
    NUV_UPL_FILES_init_dataset_data(&dd);
    dd.tDataset = ppdMfg->tActivityDatasetTag;
    dd.iCreateDataset = giCreateActivityDatasets;
    dd.iUpdateDataset = giUpdateActivityDatasets;
    NUV_STR_copy(dd.szDatasetName, ppdMfg->sz_activity_dataset_name);
    dd.pszDatasetType = ppdMfg->sz_activity_dataset_type;
    rel_pos.otParentType = 6;
    if (!giVerbose) giWriteLineDisabled = 1;
    const int iResult = NUV_UPL_FILES_get_dataset(&dd);
    if (!giVerbose) giWriteLineDisabled = 0;
    ppdMfg->tActivityDatasetTag = dd.tDataset;
    if (!dd.iNewDataset || dd.tDataset == NULLTAG) {
        NUV_UPL_write_line();
        return iResult;
    }
    if (giVerbose) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, ppdMfg->sz_activity_dataset_type, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, ppdMfg->sz_activity_dataset_name, NUV_UPL_STORE_NEW);
    }
    const int iRc = act_attach(ppdMfg, dd.tDataset, "Attach dataset to activity failed!", "ATTACH TO ACTIVITY FAILED",
                               "ATTACHED TO ACTIVITY", &giActDsetsAttached, &giActDsetsAttachFailed);
    if (iRc != 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_add_dataset( insert failed )");
        return iRc;
    }
    NUV_STR_format(gszMsg, "-> %s", gaszFields[mfg_pos.ActName]);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    NUV_UPL_write_line();
    return 0;
}

// Sets every form attribute column of the line (F: and FD:) on a form as its display value; a date
// column's value is first re-written in the platform's date format in the line's buffer. A value
// that cannot be set is left to the trace. Nothing calls it: activity forms are filled by the forms
// engine.
int NUV_UPL_mfg_form_fill_form(tag_t tFormTag)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_form_fill_form");
    for (int i = 0; i < giFormFieldCount; i++) {
        const NUV_UPL_FORM_field_t *pf = &gaFormFields[i];
        char *pszValue = gaszFields[pf->iFieldPos];
        if (pf->iIsDate) {
            char *pszDate = NULL;
            if (NUV_UPL_format_date_field(pszValue, &pszDate) == 0 && pszDate != NULL)
                NUV_STR_copy(pszValue, NUV_UPL_FIELD_VALUE_SIZE, pszDate);
            NUV_FREE(pszDate);
        }
        NUV_HDK_CALL(ENT_UIF_set_value(tFormTag, pf->szAttrName, pszValue));
    }
    return 0;
}

/* ---- activities ------------------------------------------------------------------------------------ */

// The form and dataset steps, one indent level deeper; the dataset step's result.
static int act_form_and_dataset(NUV_UPL_mfg_data_t *ppdMfg)
{
    (*gpiOutputIndent)++;
    const int iForm = NUV_UPL_mfg_add_form_to_activity(ppdMfg);
    (*gpiOutputIndent)--;
    NUV_TRACE("NUV_UPL_mfg_add_form_to_activity returned [%d]\n", iForm);
    NUV_TRACE("Activity Form Tag = [%u]\n", ppdMfg->tActivityFormTag);
    (*gpiOutputIndent)++;
    const int iDataset = NUV_UPL_mfg_activity_add_dataset(ppdMfg);
    (*gpiOutputIndent)--;
    NUV_TRACE("NUV_UPL_mfg_activity_add_dataset returned [%d]\n", iDataset);
    NUV_TRACE("Activity Dataset Tag = [%u]\n", ppdMfg->tActivityDatasetTag);
    return iDataset;
}

static int act_failed_row(const char *pszStatus, int *piCount, int iResult)
{
    act_status(pszStatus);
    (*piCount)++;
    NUV_UPL_write_line();
    return iResult;
}

// The mode's create entry of old: it has no work of its own and nothing calls it.
int NUV_UPL_mfg_create(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_create");
    return 0;
}

// Whether the line's activity is the one of the line before (same name under the same operation
// revision): then it is not looked up again, but the line's own values go to it as to one found.
static int act_same_as_last(const char *pszName, const char *pszOpID, const char *pszOpRevID)
{
    return strcmp(pszName, gamActivityMemory.szLastActivityName) == 0 &&
           strcmp(pszOpID, gamActivityMemory.szLastActivityOpID) == 0 &&
           strcmp(pszOpRevID, gamActivityMemory.szLastActivityOpRevID) == 0;
}

int NUV_UPL_mfg_activity_continues(void)
{
    const char *pszName = gaszFields[mfg_pos.ActName];
    return pszName[0] != '\0' && act_same_as_last(pszName, gaszFields[mfg_pos.OpID], gaszFields[mfg_pos.OpRevID]);
}

// What the activity step does with the line's activity, decided by lookups that change nothing
// before the step acts on it.
typedef enum act_action_e {
    ACT_LONG_NAME,   // the name is longer than the record holds: refused
    ACT_SAME_FAILED, // the activity of the line before, not found there: not found again
    ACT_BAD_TYPE,    // the type column names no activity type: refused
    ACT_NO_OP,       // no operation revision to go under: refused
    ACT_NO_ROOT,     // the operation revision has no root activity: refused
    ACT_LIST_FAILED, // the root activity's children cannot be searched (its error stored): not made
    ACT_FOUND,       // found under the root activity, or the line before's: updated with UPDATE
                     // ACTIVITIES, else left
    ACT_NEW          // not found: made with CREATE ACTIVITIES, else not found
} act_action_t;

typedef struct act_plan_s {
    act_action_t eAction;
    const char *pszType;   // the type column's value, else ACTIVITY TYPE
    tag_t tRoot;           // the root activity of the operation revision
    tag_t tActivity;       // found, or the line before's
    int iWrite;            // the activity is made or updated
    int iSame;             // the line before's activity, taken without a lookup
    int iLookup;           // the code of a type or root lookup the platform failed (0: none)
    const char *pszLookup; // its call, for the row's error
} act_plan_t;

// What the step does with the activity of the name under the operation of the ids and revision.
// Changes nothing.
static void act_plan(const char *pszName, const char *pszOpID, const char *pszOpRevID, tag_t tOpRev, act_plan_t *p)
{
    const char *pszTypeValue = gaszFields[mfg_pos.ActType];
    memset(p, 0, sizeof(*p));
    p->tRoot = p->tActivity = NULLTAG;
    p->pszType = pszTypeValue[0] != '\0' ? pszTypeValue : gpszMEActivityType;
    if (NUV_UPL_mfg_too_long(mfg_pos.ActName, NUV_MFG_TEXT_SIZE - 1)) {
        p->eAction = ACT_LONG_NAME;
        return;
    }
    p->iSame = act_same_as_last(pszName, pszOpID, pszOpRevID);
    if (p->iSame && gamActivityMemory.tLastActivityTag == NULLTAG) {
        p->eAction = ACT_SAME_FAILED;
        return;
    }
    if (pszTypeValue[0] != '\0') {
        tag_t tType = NULLTAG;
        p->iLookup = NUV_HDK_CALL(QVTYPE_find_type(pszTypeValue, "MEActivity", &tType));
        p->pszLookup = "QVTYPE_find_type failed!";
        if (p->iLookup != 0 || tType == NULLTAG) {
            p->eAction = ACT_BAD_TYPE;
            return;
        }
    }
    if (tOpRev == NULLTAG) {
        p->eAction = ACT_NO_OP;
        return;
    }
    p->iLookup = NUV_HDK_CALL(ENT_ask_value_tag(tOpRev, "root_activity", &p->tRoot));
    p->pszLookup = "ENT_ask_value_tag for root_activity failed!";
    if (p->iLookup != 0 || p->tRoot == NULLTAG) {
        p->eAction = ACT_NO_ROOT;
        return;
    }
    /* the line before's activity spares the lookup only: its values are the line's own */
    int iFind = 0;
    if (p->iSame)
        p->tActivity = gamActivityMemory.tLastActivityTag;
    else
        iFind = NUV_UPL_mfg_activity_find(p->tRoot, pszName, &p->tActivity);
    p->eAction = iFind != 0 ? ACT_LIST_FAILED : p->tActivity != NULLTAG ? ACT_FOUND : ACT_NEW;
    /* a found activity that is not updated takes none of the line's values and gets no form */
    p->iWrite = p->tActivity != NULLTAG ? giUpdateActivities : giCreateActivities;
}

// The error of a type or root activity the plan did not get: the platform's, when its lookup failed,
// else the text (a format with one value) that says it is not there.
static void act_lookup_error(const act_plan_t *p, const char *pszFormat, const char *pszValue)
{
    if (p->iLookup != 0) {
        NUV_UPL_store_hdk_errors(p->iLookup, p->pszLookup, __FILE__, __LINE__);
        return;
    }
    NUV_STR_format(gszMsg, pszFormat, pszValue);
    NUV_UPL_store_error(gszMsg);
}

// The activity of the line's name under the root activity, as the line's own lookup finds it.
typedef struct act_search_again_s {
    tag_t tRoot;
    const char *pszName;
} act_search_again_t;

static int act_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const act_search_again_t *psa = (const act_search_again_t *)pContext;
    tag_t tFound = NULLTAG;
    const int iFind = NUV_UPL_mfg_activity_find(psa->tRoot, psa->pszName, &tFound);
    return NUV_UPL_found_one(iFind, tFound, piFound, pptFound);
}

// A new activity made, inserted under the root activity, linked to its predecessors and detailed:
// *piDone is set when it stands (its row written), else the step's result, with the leave reason
// of the step's trace in *ppszLeave when it has one.
static int act_create(NUV_UPL_mfg_data_t *ppdMfg, const char *pszName, tag_t tRoot, const char *pszPreds, int *piDone,
                      const char **ppszLeave)
{
    double dTime = 0.0;
    if (gaszFields[mfg_pos.ActTime][0] != '\0') {
        if (mfg_pos.ActTime > 0 && NUV_UPL_FLD_number_value(mfg_pos.ActTime, 0.0, &dTime) != 0) return -4;
        NUV_TRACE("Activity Time from input file [%s] = [%f]\n", gaszFields[mfg_pos.ActTime], dTime);
    } else {
        NUV_TRACE("Using Activity Time Default [%s] = [%f]\n", "0.0", dTime);
    }
    /* a description longer than the type takes fails the line before the activity is made; a line
       failed already is undone with that one failure, this error listed with it */
    const int iFailedBefore = giLineRepeated;
    if (!NUV_UPL_class_text_fits(ppdMfg->sz_activity_type, "object_desc", gaszFields[mfg_pos.ActDesc], "ActDesc")) {
        if (iFailedBefore) {
            NUV_UPL_clear_line();
            return -1;
        }
        return act_failed_row("CREATE FAILED", &giActivitiesCreateFailed, -1);
    }
    tag_t tNew = NULLTAG;
    NUV_HDK_CALL(PLN_create_activity(pszName, ppdMfg->sz_activity_type, gaszFields[mfg_pos.ActDesc], dTime, &tNew));
    if (tNew == NULLTAG) {
        const int iCode = retcode;
        NUV_UPL_store_hdk_errors(iCode, "PLN_create_activity failed!", __FILE__, __LINE__);
        return act_failed_row("CREATE FAILED", &giActivitiesCreateFailed, iCode != 0 ? iCode : -1);
    }
    NUV_TRACE("Created Activity Successfully: Tag [%u]\n", tNew);
    act_change("CREATED");
    giActivitiesCreated++;
    NUV_HDK_CALL(ENT_save(tRoot));
    NUV_HDK_CALL(ENT_lock(tRoot));
    if (NUV_HDK_CALL(DIR_insert(tRoot, tNew, 9999)) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "DIR_insert failed to insert Activity!", __FILE__, __LINE__);
        NUV_HDK_CALL(ENT_refresh(tRoot, false));
        NUV_TRACE("Activity Insert Failed, so do NOT attempt to add form to Activity!\n");
        return act_failed_row("INSERT FAILED", &giActivitiesInsertFailed, -1);
    }
    NUV_TRACE("Inserted New Activity into Root Activity OK!\n");
    act_change("INSERTED");
    giActivitiesInserted++;
    NUV_HDK_CALL(ENT_lock(tNew));
    NUV_HDK_CALL(ENT_save(tRoot));
    NUV_HDK_CALL(ENT_refresh(tRoot, false));
    ppdMfg->tActivityTag = tNew;
    gamActivityMemory.tLastActivityTag = tNew;
    // A predecessor that cannot be set leaves the new activity's outcome as it is: the flow step
    // has stored its errors for the row.
    const int iFlow = NUV_UPL_mfg_add_activity_flow(pszPreds, tRoot, ppdMfg);
    NUV_TRACE("NUV_UPL_mfg_add_activity_flow returned [%d]\n", iFlow);
    if (NUV_HDK_CALL(ENT_refresh(tNew, true)) != 0) {
        const int iCode = retcode;
        NUV_UPL_store_hdk_errors(iCode, "ENT_refresh failed!", __FILE__, __LINE__);
        NUV_UPL_write_line();
        *ppszLeave = "NUV_UPL_mfg_activity_get(ENT_refresh failed";
        return iCode;
    }
    NUV_UPL_mfg_set_details(tNew, ppdMfg);
    NUV_HDK_CALL(ENT_refresh(tNew, false));
    /* the activity made is the one the line's name finds (an ACT: column may rename it), or the line
       is refused and undone: no form or dataset goes into it */
    act_search_again_t sa = {tRoot, pszName};
    const NUV_UPL_made_key_t kName = {mfg_pos.ActName, NULL, "object_name", NULL};
    const int iRefused = NUV_UPL_made_found_again(tNew, act_search_again, &sa, &kName, 1);
    NUV_UPL_write_line();
    if (iRefused) return -1;
    *piDone = 1;
    return 0;
}

int NUV_UPL_mfg_activity_get(NUV_UPL_mfg_data_t *ppdMfg)
{
    NUV_TRACE_SCOPE("NUV_UPL_mfg_activity_get");
    NUV_UPL_clear_line();
    const char *pszName = gaszFields[mfg_pos.ActName];
    if (pszName[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get( No Activity Name! )");
        return 0;
    }
    /* a failure met on the way (the listing of the operation's activities) fails the line: the
       activity was not made */
    const NUV_UPL_step_scope step("Activity", pszName, "CREATE FAILED", &giActivitiesCreateFailed);
    act_plan_t p;
    act_plan(pszName, ppdMfg->sz_op_id, ppdMfg->sz_op_rev_id, ppdMfg->tOpRevTag, &p);
    if (p.eAction == ACT_LONG_NAME) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Activity", NUV_UPL_STORE_NEW);
        NUV_UPL_mfg_value_too_long(mfg_pos.ActName, NUV_MFG_TEXT_SIZE - 1, &giActivitiesCreateFailed);
        return -4;
    }

    if (p.iSame) {
        NUV_TRACE("Found same activity [%s] in same op rev [%s/%s]\n", pszName, ppdMfg->sz_op_id, ppdMfg->sz_op_rev_id);
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get(Same activity)");
    }
    if (p.eAction == ACT_SAME_FAILED) {
        // Not found on the line before (a line that failed otherwise was undone): not found again,
        // counted again.
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Activity", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_ADD);
        act_status("SAME BAD ACTIVITY");
        NUV_UPL_line_failure_t lfNotFound;
        NUV_UPL_line_failure_set(&lfNotFound, &giActivitiesNotFound, 0);
        NUV_UPL_line_failure_repeat(&lfNotFound, "");
        NUV_UPL_write_line();
        return -1;
    }
    /* the line before's activity stays remembered, whatever this line's checks find */
    if (!p.iSame) {
        NUV_STR_copy(gamActivityMemory.szLastActivityName, pszName);
        NUV_STR_copy(gamActivityMemory.szLastActivityOpID, ppdMfg->sz_op_id);
        NUV_STR_copy(gamActivityMemory.szLastActivityOpRevID, ppdMfg->sz_op_rev_id);
        gamActivityMemory.tLastActivityTag = NULLTAG;
    }
    NUV_STR_format(gszMsg, "%s", pszName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_ADD);

    if (p.eAction == ACT_BAD_TYPE) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, p.pszType, NUV_UPL_STORE_NEW);
        act_lookup_error(&p, "The MEActivity type '%.128s' does not exist!", p.pszType);
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get( Bad Activity Type  )");
        return act_failed_row("BAD/UNKNOWN TYPE", &giActivitiesCreateFailed, -4);
    }
    NUV_STR_copy(ppdMfg->sz_activity_type, p.pszType);
    NUV_TRACE("Using MEActivity Type [%s]\n", ppdMfg->sz_activity_type);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, ppdMfg->sz_activity_type, NUV_UPL_STORE_NEW);
    if (p.eAction == ACT_NO_OP) {
        NUV_STR_format(gszMsg, "Activity '%s' has no operation revision to go under", pszName);
        NUV_UPL_store_error(gszMsg);
        return act_failed_row("NO MEOP!", &giActivitiesCreateFailed, -3);
    }
    if (p.eAction == ACT_NO_ROOT) {
        act_lookup_error(&p, "No root activity found for operation '%s'", ppdMfg->sz_op_name);
        return act_failed_row("NO ACTIVITY ROOT!", &giActivitiesCreateFailed, -1);
    }
    if (p.eAction == ACT_LIST_FAILED) {
        /* the search has told its error: an activity not known to be missing is neither made nor
           counted as not found */
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get( Activity search failed )");
        return act_failed_row("CREATE FAILED", &giActivitiesCreateFailed, -1);
    }
    const tag_t tRoot = p.tRoot;
    NUV_TRACE("Found Root Activity Tag: [%d]\n", (int)tRoot);
    ppdMfg->tActivityTag = p.tActivity;
    gamActivityMemory.tLastActivityTag = ppdMfg->tActivityTag;
    const char *pszPreds = gaszFields[mfg_pos.ActPreds];

    if (p.eAction == ACT_FOUND) {
        /* a found activity that is not updated takes none of the line's values; the line before's
           takes the line's form and dataset all the same: the lines of one activity fill it
           together, and are one batch group */
        if (!p.iWrite) {
            act_status("ACTIVITY FOUND");
            NUV_UPL_write_line();
            return p.iSame ? act_form_and_dataset(ppdMfg) : 0;
        }
        {
            const tag_t tAct = ppdMfg->tActivityTag;
            const NUV_UPL_step_row_scope step(0, "UPDATE FAILED", &giActivitiesUpdateFailed);
            if (NUV_HDK_CALL(ENT_refresh(tAct, true)) != 0) {
                const int iCode = retcode;
                NUV_UPL_store_hdk_errors(iCode, "ENT_refresh failed!", __FILE__, __LINE__);
                NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get(ENT_refresh failed");
                return act_failed_row("UPDATE FAILED", &giActivitiesUpdateFailed, iCode);
            }
            if (NUV_UPL_mfg_set_details(tAct, ppdMfg) != 0) {
                NUV_HDK_CALL(ENT_refresh(tAct, false));
                NUV_UPL_store_hdk_errors(retcode, "NUV_UPL_mfg_set_details (Activity) failed!", __FILE__, __LINE__);
                NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get(NUV_UPL_mfg_set_details (Activity) failed!)");
                return act_failed_row("UPDATE FAILED", &giActivitiesUpdateFailed, retcode != 0 ? retcode : -1);
            }
            NUV_HDK_CALL(ENT_refresh(tAct, false));
            if (NUV_UPL_mfg_add_activity_flow(pszPreds, tRoot, ppdMfg) != 0) {
                NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get (NUV_UPL_mfg_add_activity_flow failed!)");
                return act_failed_row("UPDATE FAILED", &giActivitiesUpdateFailed, retcode != 0 ? retcode : -1);
            }
            act_change("UPDATED");
            giActivitiesUpdated++;
            NUV_UPL_write_line();
        }
        return act_form_and_dataset(ppdMfg);
    }

    if (!p.iWrite) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "ACTIVITY NOT FOUND", NUV_UPL_STORE_NEW);
        giActivitiesNotFound++;
        NUV_UPL_write_line();
        NUV_TRACE_LEAVE_AS("NUV_UPL_mfg_activity_get (Activity not found)");
        return -1;
    }
    // The activity is made, inserted, linked and detailed in one step: a value refused on the way
    // undoes it whole, and its row tells the failed creation.
    int iDone = 0;
    int iResult = 0;
    const char *pszLeave = NULL;
    {
        const NUV_UPL_step_row_scope step(0, "CREATE FAILED", &giActivitiesCreateFailed);
        iResult = act_create(ppdMfg, pszName, tRoot, pszPreds, &iDone, &pszLeave);
    }
    if (pszLeave != NULL) NUV_TRACE_LEAVE_AS(pszLeave);
    return iDone ? act_form_and_dataset(ppdMfg) : iResult;
}

/* ---- the thing of a line: its activity, by its name under its operation --------------------------- */

static void act_thing_key(NUV_UPL_thing_key_t *pKey)
{
    if (gaszFields[mfg_pos.ActName][0] == '\0' || gaszFields[mfg_pos.OpID][0] == '\0') return;
    NUV_UPL_thing_key_column(pKey, mfg_pos.OpID);
    NUV_UPL_thing_key_column(pKey, mfg_pos.OpRevID);
    NUV_UPL_thing_key_column(pKey, mfg_pos.ActName);
}

// The activity as the step has it: the line before's, else the one of the name under the root
// activity of the operation revision the operation's lookup has. A line that can make none whatever
// the site holds (a name too long, an operation without root activity) leaves nothing to follow.
static int act_thing_stands(void)
{
    const char *pszName = gaszFields[mfg_pos.ActName];
    if (NUV_UPL_mfg_too_long(mfg_pos.ActName, NUV_MFG_TEXT_SIZE - 1)) return 1;
    tag_t tOpRev = NULLTAG;
    if (NUV_UPL_mfg_thing_op_rev(&tOpRev)) return 1;
    if (NUV_UPL_mfg_activity_continues()) return gamActivityMemory.tLastActivityTag != NULLTAG;
    if (tOpRev == NULLTAG) return 0;
    tag_t tRoot = NULLTAG, tActivity = NULLTAG;
    NUV_HDK_CALL(ENT_ask_value_tag(tOpRev, "root_activity", &tRoot));
    if (tRoot == NULLTAG) return 1;
    /* activities that cannot be listed tell nothing: the lines after look for themselves */
    if (NUV_UPL_mfg_activity_find(tRoot, pszName, &tActivity) != 0) return 1;
    return tActivity != NULLTAG;
}

// A line of an activity that went with a failed line: the row of a repeated failed activity.
static void act_thing_follows(void)
{
    const char *pszName = gaszFields[mfg_pos.ActName];
    giOutputIndentReset = 1;
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Activity", NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%.128s", pszName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    act_status("SAME BAD ACTIVITY");
    NUV_STR_format(gszMsg, "Activity '%.128s' failed on an earlier line", pszName);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
}

static const NUV_UPL_thing_kind_t s_aActivityKinds[] = {
    {"MFG ACTIVITY", act_thing_key, act_thing_stands, act_thing_follows, &giActivitiesCreateFailed, "Activity",
     "SAME BAD ACTIVITY"},
};

const NUV_UPL_thing_kind_t *NUV_UPL_mfg_activity_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aActivityKinds / sizeof s_aActivityKinds[0]);
    return s_aActivityKinds;
}
