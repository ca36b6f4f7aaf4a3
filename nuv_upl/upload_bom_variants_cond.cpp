/*
 * upload_bom_variants_cond.cpp
 *
 * The legacy condition language and the load-if conditions of occurrences.
 *
 * A condition is a sequence of clauses separated by "&" (AND) and "|" (OR), grouped with
 * parentheses. A clause is either "ItemID;[RevID;]Option;op;value", or "[ItemID[/RevID]]Option op
 * value", or a bare alternative value for the option of the clause before it. Each clause's option
 * is looked up on its item in a BOM window and appended to the platform's clause list; bracket
 * pairs (explicit ones and the groups of alternative values) are toggled on afterwards.
 *
 * The parse cuts the text it walks, so every caller hands it a copy (a condition is parsed once per
 * occurrence, and the field buffer must stay whole for the next one).
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "upload_bom_variants.h"
#include "upload_items.h"

#include <hdk/assy.h>
#include <hdk/ent.h>
#include <hdk/rux.h>
#include <hdk/tree.h>

/* The two hint errors after a missing option are stored once in the run. */
static int giShowOptionHint = 1;

void NUV_UPL_BOM_VARIANTS_cond_reset(void)
{
    giShowOptionHint = 1;
}

void NUV_UPL_BOM_VARIANTS_cond_line_memory(void)
{
    /* a line undone gave no hint: the next missing option gives it as it would without that line */
    NUV_UPL_line_memory(&giShowOptionHint, sizeof giShowOptionHint);
}

void NUV_UPL_legacy_ov_init(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE("NUV_UPL_legacy_ov_init()\n");
    pcd->pszCondition = NULL;
    pcd->pszClause = NULL;
    pcd->pszClauseCopy = NULL;
    pcd->iBracketLevel = 0;
    pcd->iBracketPairCount = 0;
    pcd->iCurrentClauseID = -1;
    pcd->iJoin = NUV_UPL_BOM_JOIN_AND;
    pcd->iErrorCount = 0;
    pcd->iOrValueCount = 0;
    pcd->iOrValueStartClauseID = 0;
    pcd->iOrValueEndClauseID = 0;
    pcd->iCreateClause = 1;
    pcd->tGlobalWindow = NULLTAG;
    pcd->pidParent = NULL;
    pcd->pidChild = NULL;
    memset(&pcd->cdClauseData, 0, sizeof(pcd->cdClauseData));
    /* the tables are written before they are read; cleared all the same, so that no stale entry
       can ever be read */
    memset(pcd->aiLevelPairID, 0, sizeof(pcd->aiLevelPairID));
    memset(pcd->aBracketPairs, 0, sizeof(pcd->aBracketPairs));
    pcd->iPieceCount = 0;
    pcd->ppszPieces = NULL;
    pcd->tListWindow = NULLTAG;
    pcd->pszConditionCopy = NULL;
}

void NUV_UPL_legacy_ov_free(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_free");
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    if (pc->tClause != NULLTAG) {
        NUV_HDK_CALL(TREE_variant_delete_clause_list(pc->tClause));
        pc->tClause = NULLTAG;
    }
    if (pc->tWindow != NULLTAG && pc->tWindow != pcd->tGlobalWindow) NUV_HDK_CALL(TREE_close_window(pc->tWindow));
    pc->tWindow = NULLTAG;
    if (pcd->tListWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(pcd->tListWindow));
    pcd->tListWindow = NULLTAG;
    NUV_FREE(pcd->pszClauseCopy);
    for (int i = 0; i < pcd->iPieceCount; i++) NUV_FREE(pcd->ppszPieces[i]);
    NUV_FREE(pcd->ppszPieces);
    pcd->iPieceCount = 0;
    NUV_FREE(pcd->pszConditionCopy);
}

int NUV_UPL_legacy_ov_process_operator(NUV_UPL_BOM_clause_data_t *pc)
{
    static const struct {
        const char *pszText;
        int iCode;
    } s_aOps[] = {{"=", 5}, {"==", 5}, {"!=", 6}, {"<>", 6}, {">", 13}, {">=", 15}, {"<", 14}, {"<=", 16}};
    pc->iOperator = 5;
    for (const auto &op : s_aOps)
        if (pc->pszEval != NULL && strcmp(pc->pszEval, op.pszText) == 0) {
            pc->iOperator = op.iCode;
            break;
        }
    return 0;
}

/* A bracket pair more than the tables hold: refused, nothing is set. */
static int cond_too_many_brackets(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_STR_format(gszMsg, "Condition has more than %d bracket pairs or levels!", NUV_UPL_BOM_MAX_BRACKETS - 1);
    NUV_UPL_store_error(gszMsg);
    return -1;
    (void)pcd;
}

int NUV_UPL_legacy_ov_process_or_clause_values(NUV_UPL_BOM_condition_data_t *pcd)
{
    if (pcd->iOrValueCount == 0) return 0;
    if (pcd->iBracketLevel + 1 >= NUV_UPL_BOM_MAX_BRACKETS || pcd->iBracketPairCount + 1 >= NUV_UPL_BOM_MAX_BRACKETS)
        return cond_too_many_brackets(pcd);
    const int iLevel = pcd->iBracketLevel + 1;
    const int iID = ++pcd->iBracketPairCount;
    pcd->aBracketPairs[iID].iBracketID = iID;
    pcd->aBracketPairs[iID].iLevel = iLevel;
    pcd->aBracketPairs[iID].iStartClauseID = pcd->iOrValueStartClauseID;
    pcd->aBracketPairs[iID].iEndClauseID = pcd->iOrValueEndClauseID;
    pcd->aiLevelPairID[iLevel] = iID;
    pcd->iOrValueCount = 0;
    pcd->iOrValueStartClauseID = 0;
    pcd->iOrValueEndClauseID = 0;
    return 0;
}

int NUV_UPL_legacy_ov_update_bracket_clause_ids(NUV_UPL_BOM_condition_data_t *pcd, int iBaseClauseID)
{
    for (int i = 1; i <= pcd->iBracketPairCount; i++) {
        if (pcd->aBracketPairs[i].iStartClauseID > iBaseClauseID) pcd->aBracketPairs[i].iStartClauseID++;
        if (pcd->aBracketPairs[i].iEndClauseID > iBaseClauseID) pcd->aBracketPairs[i].iEndClauseID++;
    }
    return 0;
}

/* The clause's option is not on its item: one error for the clause (with the platform's code when
 * the lookup gave one), and the first time in the run how to make an option. The later clauses are
 * still looked up, so that each missing option is said, but none is appended. A condition naming an
 * option that is not there refuses its line. */
static void cond_option_not_found(NUV_UPL_BOM_condition_data_t *pcd, int iResult)
{
    const char *pszName = pcd->cdClauseData.pszOptionName != NULL ? pcd->cdClauseData.pszOptionName : "";
    /* marked first: the errors that follow say why the line was refused */
    NUV_UPL_line_refused();
    NUV_STR_format(gszMsg, "Could not find option '%s'.", pszName);
    if (iResult != 0)
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    else
        NUV_UPL_store_error(gszMsg);
    if (giShowOptionHint) {
        NUV_UPL_store_error("To create an option for a parent leave ChildID blank and use");
        NUV_UPL_store_error("LVarOptName, LVarOptDesc and LVarOptVal to define the option.");
        giShowOptionHint = 0;
    }
    pcd->iErrorCount++;
}

int NUV_UPL_legacy_ov_get_item_data(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_get_item_data");
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    const char *pszItemID = pc->pszItemID != NULL ? pc->pszItemID : "";
    if (pcd->pidParent != NULL && strcmp(pszItemID, pcd->pidParent->ItemID) == 0) {
        NUV_TRACE("Got current parent as option item!\n");
        if (pc->tWindow != pcd->tGlobalWindow && pc->tWindow != NULLTAG) {
            /* a window opened on another item: closed now, or at the end while it holds the list */
            if (pc->tClause == NULLTAG)
                NUV_HDK_CALL(TREE_close_window(pc->tWindow));
            else if (pcd->tListWindow == NULLTAG)
                pcd->tListWindow = pc->tWindow;
        }
        pc->tWindow = pcd->tGlobalWindow;
        pc->tItem = pcd->pidParent->ItemTag;
        pc->tRev = pcd->pidParent->RevTag;
        pc->tBV = pcd->pidParent->BvTag;
    } else {
        NUV_UPL_item_data_t idOption;
        init_item_data(&idOption);
        const char *pszRevID = pc->pszRevID != NULL ? pc->pszRevID : "";
        if (NUV_STR_copy(idOption.ItemID, pszItemID) != 0 || NUV_STR_copy(idOption.RevID, pszRevID) != 0) {
            NUV_STR_format(gszMsg, "Error finding option item '%s' for clause '%s'!", pszItemID,
                           pcd->pszClauseCopy != NULL ? pcd->pszClauseCopy : "");
            NUV_UPL_store_refusal(gszMsg);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "OPTION ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
            NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_get_item_data (option item not found)");
            return -1;
        }
        const int iResult = NUV_UPL_get_existing_item_data(&idOption, gpszViewType, NULL);
        if (iResult != 0 || idOption.ItemTag == NULLTAG) {
            NUV_STR_format(gszMsg, "Error finding option item '%s' for clause '%s'!", pszItemID,
                           pcd->pszClauseCopy != NULL ? pcd->pszClauseCopy : "");
            NUV_UPL_store_refusal(gszMsg);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "OPTION ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
            NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_get_item_data (option item not found)");
            return -1;
        }
        if (idOption.RevTag == NULLTAG) {
            NUV_STR_format(gszMsg, "Error finding option rev '%s/%s' for clause '%s'!", pszItemID, pszRevID,
                           pcd->pszClauseCopy != NULL ? pcd->pszClauseCopy : "");
            NUV_UPL_store_refusal(gszMsg);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "OPTION REV NOT FOUND", NUV_UPL_STORE_APPEND);
            NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_get_item_data (option rev not found)");
            return -1;
        }
        pc->tItem = idOption.ItemTag;
        pc->tRev = idOption.RevTag;
        pc->tBV = idOption.BvTag;
    }
    if (pc->tWindow == NULLTAG) {
        int iResult = NUV_HDK_CALL(TREE_create_window(&pc->tWindow));
        tag_t tTop = NULLTAG;
        if (iResult == 0)
            iResult = NUV_HDK_CALL(TREE_set_window_top_line(pc->tWindow, NULLTAG, pc->tRev, pc->tBV, &tTop));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "Create BOM window on option rev failed!", __FILE__, __LINE__);
            if (pc->tWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(pc->tWindow));
            pc->tWindow = NULLTAG;
            NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_get_item_data (Create BOM window failed)");
            return -1;
        }
    }
    return 0;
}

/* An equality clause on a value the option does not have can never hold (or always holds, with
 * "!="): most likely a typing error, said on the row. The clause is still made as written, since
 * the option may gain the value later. */
static void cond_check_value(const NUV_UPL_BOM_clause_data_t *pc)
{
    if (pc->iOperator != 5 && pc->iOperator != 6) return;
    const char *pszValue = pc->pszValue != NULL ? pc->pszValue : "";
    int iIndex = -1;
    if (NUV_HDK_CALL(TREE_ask_index_of_opt_rev_value(pc->tOptionRev, pszValue, &iIndex)) != 0 || iIndex != -1) return;
    NUV_STR_format(gszMsg, "Value '%s' not found for option '%s'", pszValue,
                   pc->pszOptionName != NULL ? pc->pszOptionName : "");
    NUV_UPL_store_warning(gszMsg);
}

int NUV_UPL_legacy_ov_create_clause(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_create_clause");
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    const int iItem = NUV_UPL_legacy_ov_get_item_data(pcd);
    if (iItem != 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_create_clause (get item data failed");
        return -1;
    }
    int iResult = NUV_HDK_CALL(TREE_window_find_option(
        pc->tWindow, pc->tItem, pc->pszOptionName != NULL ? pc->pszOptionName : "", &pc->tOption, &pc->tOptionRev));
    if (iResult != 0) cond_option_not_found(pcd, iResult);
    if (pcd->iErrorCount != 0) return 0;
    cond_check_value(pc);
    if (pc->tClause == NULLTAG) {
        iResult = NUV_HDK_CALL(TREE_variant_new_clause_list(pc->tWindow, &pc->tClause));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "Create clause list failed", __FILE__, __LINE__);
            NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_create_clause (create clause failed)");
            return iResult;
        }
    }
    iResult = NUV_HDK_CALL(TREE_variant_clause_append(pc->tClause, pcd->iJoin, pc->tOption, pc->iOperator,
                                                      pc->pszValue != NULL ? pc->pszValue : ""));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_variant_clause_append failed!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_create_clause (append failed)");
        return iResult;
    }
    pcd->iCurrentClauseID++;
    return 0;
}

/* Keeps a heap part of a semicolon clause for the clean-up. */
static void cond_keep_piece(NUV_UPL_BOM_condition_data_t *pcd, char *pszPiece)
{
    char **pp = (char **)HEAP_realloc(pcd->ppszPieces, (size_t)(pcd->iPieceCount + 1) * sizeof(char *));
    if (pp == NULL) return; /* the clause still points into the piece: it is left, never freed early */
    pcd->ppszPieces = pp;
    pcd->ppszPieces[pcd->iPieceCount++] = pszPiece;
}

static int cond_semicolon_clause(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    if (NUV_UPL_legacy_ov_process_or_clause_values(pcd) != 0) return -1;
    int iCount = 0;
    char **ppszParts = NULL;
    NUV_split_string(pcd->pszClause, ";", &iCount, &ppszParts);
    if (iCount != 4 && iCount != 5) {
        NUV_STR_format(gszMsg, "Ignoring semicolon loadif clause (%s) with %d parameters: expecting 3 or 4\n",
                       pcd->pszClauseCopy, iCount);
        NUV_UPL_store_error(gszMsg);
        for (int i = 0; i < iCount; i++) NUV_FREE(ppszParts[i]);
        NUV_FREE(ppszParts);
        return -1;
    }
    char *apszPart[5];
    for (int i = 0; i < iCount; i++) {
        cond_keep_piece(pcd, ppszParts[i]);
        apszPart[i] = NUV_STR_trim(ppszParts[i]);
    }
    NUV_FREE(ppszParts);
    const int iBase = iCount == 5 ? 2 : 1;
    pc->pszItemID = apszPart[0];
    pc->pszRevID = iCount == 5 ? apszPart[1] : (char *)"";
    pc->pszOptionName = apszPart[iBase];
    pc->pszEval = apszPart[iBase + 1];
    pc->pszValue = apszPart[iBase + 2];
    NUV_UPL_legacy_ov_process_operator(pc);
    if (pcd->iCreateClause) return NUV_UPL_legacy_ov_create_clause(pcd);
    return 0;
}

static int cond_bracket_clause(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    if (NUV_UPL_legacy_ov_process_or_clause_values(pcd) != 0) return -1;
    /* the same reading of [ItemID/RevID]Option <operator> value as an option's name */
    int iPart = 1;
    NUV_UPL_legacy_process_id_option_string(pcd, &iPart);
    if (iPart < 4) {
        NUV_STR_format(gszMsg,
                       "Ignoring [Item]... loadif clause (%s) with %d parameters: expecting '[ItemID]OptionName <expr> "
                       "value'\n",
                       pcd->pszClauseCopy, iPart);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    NUV_UPL_legacy_ov_process_operator(pc);
    if (pcd->iCreateClause) return NUV_UPL_legacy_ov_create_clause(pcd);
    return 0;
}

static int cond_alternative_value(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    if (pc->pszOptionName == NULL) {
        /* no clause before it whose option it could take over */
        NUV_STR_format(gszMsg, "Ignoring loadif value (%s) with no option clause before it!", pcd->pszClauseCopy);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    if (pcd->iOrValueCount++ == 0) pcd->iOrValueStartClauseID = pcd->iCurrentClauseID;
    pc->pszValue = pcd->pszClause;
    NUV_UPL_legacy_ov_process_operator(pc);
    if (pcd->iCreateClause) {
        const int iResult = NUV_UPL_legacy_ov_create_clause(pcd);
        if (iResult != 0) return iResult;
    }
    pcd->iOrValueEndClauseID = pcd->iCurrentClauseID;
    return 0;
}

int NUV_UPL_legacy_ov_process_clause(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_process_clause");
    if (pcd->pszClause == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_process_clause ( NULL Clause )");
        return 0;
    }
    if (pcd->pszClause[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_process_clause ( Empty Clause )");
        return 0;
    }
    NUV_FREE(pcd->pszClauseCopy);
    pcd->pszClauseCopy = NUV_STR_dup(pcd->pszClause);
    int iResult = 0;
    if (strchr(pcd->pszClause, ';') != NULL) {
        iResult = cond_semicolon_clause(pcd);
        if (iResult != 0) NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_process_clause (create ';' clause failed");
    } else if (strchr(pcd->pszClause, '[') != NULL) {
        iResult = cond_bracket_clause(pcd);
        if (iResult != 0) NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_process_clause (create '[]..' clause failed");
    } else {
        iResult = cond_alternative_value(pcd);
        if (iResult != 0) NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_process_clause (create '|val' clause failed");
    }
    return iResult;
}

/* 1 when a "(" of the condition is never closed. Such a condition would be stored with another
 * meaning than written (its group running to the end), so it is refused before anything is made;
 * a ")" without its "(" is found by the walk. */
static int cond_unclosed_bracket(const char *pszCondition)
{
    int iDepth = 0;
    for (const char *p = pszCondition; *p != '\0'; p++) {
        if (*p == '(') iDepth++;
        if (*p == ')' && --iDepth < 0) return 0;
    }
    return iDepth > 0;
}

/* The walk over the condition text; see the file's header. */
static int cond_walk(NUV_UPL_BOM_condition_data_t *pcd)
{
    if (cond_unclosed_bracket(pcd->pszCondition)) {
        NUV_UPL_store_error("Condition has a '(' without a closing ')'!");
        return -1;
    }
    char *pszStart = pcd->pszCondition;
    int lSeparated = 0;
    for (char *p = pcd->pszCondition; *p != '\0'; p++) {
        const char c = *p;
        if (c == ' ') {
            if (lSeparated) pszStart = p + 1;
        } else if (c == '&' || c == '|') {
            *p = '\0';
            pcd->pszClause = pszStart;
            const int iResult = NUV_UPL_legacy_ov_process_clause(pcd);
            *p = c;
            if (iResult != 0) return iResult;
            pcd->iJoin = c == '&' ? NUV_UPL_BOM_JOIN_AND : NUV_UPL_BOM_JOIN_OR;
            lSeparated = 1;
            pszStart = p + 1;
        } else if (c == '(') {
            if (pcd->iBracketLevel + 1 >= NUV_UPL_BOM_MAX_BRACKETS ||
                pcd->iBracketPairCount + 1 >= NUV_UPL_BOM_MAX_BRACKETS)
                return cond_too_many_brackets(pcd);
            const int iLevel = ++pcd->iBracketLevel;
            const int iID = ++pcd->iBracketPairCount;
            pcd->aBracketPairs[iID].iBracketID = iID;
            pcd->aBracketPairs[iID].iLevel = iLevel;
            pcd->aBracketPairs[iID].iStartClauseID = pcd->iCurrentClauseID + 1;
            pcd->aBracketPairs[iID].iEndClauseID = pcd->iCurrentClauseID + 1;
            pcd->aiLevelPairID[iLevel] = iID;
            pszStart = p + 1;
        } else if (c == ')') {
            if (pcd->iBracketLevel <= 0) {
                NUV_UPL_store_error("Condition has a ')' without an open '('!");
                return -1;
            }
            *p = '\0';
            pcd->aBracketPairs[pcd->aiLevelPairID[pcd->iBracketLevel]].iEndClauseID = pcd->iCurrentClauseID + 1;
            pcd->iBracketLevel--;
        } else {
            lSeparated = 0;
        }
    }
    if (lSeparated) return 0;
    pcd->pszClause = pszStart;
    const int iResult = NUV_UPL_legacy_ov_process_clause(pcd);
    if (NUV_UPL_legacy_ov_process_or_clause_values(pcd) != 0) return -1;
    return iResult;
}

int NUV_UPL_legacy_ov_process_condition(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_process_condition");
    if (pcd->pszCondition == NULL) return 0;
    int iResult = cond_walk(pcd);
    if (iResult != 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_legacy_ov_process_condition (process clause failed");
        return iResult;
    }
    if (!pcd->iCreateClause) return 0;
    NUV_TRACE("Error count = [%d]\n", pcd->iErrorCount);
    /* a condition with a missing option would be stored weaker than written: nothing is built */
    if (pcd->iErrorCount != 0) return -1;
    if (pcd->cdClauseData.tClause == NULLTAG) {
        NUV_UPL_store_error("Condition has no clause!");
        return -1;
    }
    return 0;
}

int NUV_UPL_legacy_ov_toggle_brackets(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_toggle_brackets");
    int aiClauseIDs[NUV_UPL_BOM_MAX_BRACKET_CLAUSES];
    for (int i = 1; i <= pcd->iBracketPairCount; i++) {
        const NUV_UPL_BOM_bracket_pair_t bp = pcd->aBracketPairs[i];
        if (bp.iStartClauseID == 0 && bp.iEndClauseID == pcd->iCurrentClauseID) continue;
        const int iCount = bp.iEndClauseID - bp.iStartClauseID + 1;
        if (iCount < 1 || bp.iStartClauseID < 0) continue;
        if (iCount > NUV_UPL_BOM_MAX_BRACKET_CLAUSES) {
            NUV_STR_format(gszMsg, "Condition has a bracket pair over more than %d clauses!",
                           NUV_UPL_BOM_MAX_BRACKET_CLAUSES);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
        for (int j = 0; j < iCount; j++) aiClauseIDs[j] = bp.iStartClauseID + j;
        const int iResult =
            NUV_HDK_CALL(TREE_variant_clause_toggle_brackets(pcd->cdClauseData.tClause, iCount, aiClauseIDs));
        if (iResult != 0) {
            NUV_TRACE("TREE_variant_clause_toggle_brackets failed!\n");
            continue;
        }
        pcd->iCurrentClauseID++;
        NUV_UPL_legacy_ov_update_bracket_clause_ids(pcd, bp.iEndClauseID);
    }
    return 0;
}

int NUV_UPL_legacy_ov_parse_condition(NUV_UPL_BOM_condition_data_t *pcd, const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_parse_condition");
    NUV_FREE(pcd->pszConditionCopy);
    pcd->pszConditionCopy = NUV_STR_dup(pszText != NULL ? pszText : "");
    pcd->pszCondition = pcd->pszConditionCopy;
    int iResult = NUV_UPL_legacy_ov_process_condition(pcd);
    if (iResult == 0) iResult = NUV_UPL_legacy_ov_toggle_brackets(pcd);
    return iResult;
}

/* ================================================================================================
 * Load-if conditions on occurrences
 * ================================================================================================ */

/* Deletes an object made for a condition that was not set (it and what it alone holds). */
static void cond_delete_if_valid(tag_t tObject)
{
    logical lValid = false;
    if (tObject != NULLTAG && RUX_is_tag_valid(tObject, &lValid) == 0 && lValid) NUV_HDK_CALL(ENT_delete(tObject));
}

static void cond_trace_clause_list(tag_t tClause)
{
    if (!debug_trace_on || tClause == NULLTAG) return;
    NUV_TRACE("FINAL CLAUSE LIST...\n");
    int iSize = 0;
    NUV_HDK_CALL(TREE_variant_clause_list_size(tClause, &iSize));
    NUV_TRACE("Clauses = [%d]\n", iSize);
    for (int i = 0; i < iSize; i++) {
        char *pszText = NULL;
        NUV_HDK_CALL(TREE_variant_clause_text(tClause, i, &pszText));
        NUV_TRACE("Clause [%d] = '%s'\n", i, pszText != NULL ? pszText : "");
        NUV_FREE(pszText);
    }
}

int NUV_UPL_legacy_ov_build_variants(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t tBOMWindow)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_build_variants");
    NUV_UPL_BOM_condition_data_t cd;
    NUV_UPL_legacy_ov_init(&cd);
    cd.pidParent = pidParent;
    cd.pidChild = pidChild;
    cd.tGlobalWindow = tBOMWindow;
    int iResult = NUV_UPL_legacy_ov_parse_condition(&cd, gaszFields[fld_pos.LVarOptCondition]);
    tag_t tCondVE = NULLTAG, tLoadIfVE = NULLTAG, tVarEB = NULLTAG;
    int iAttached = 0;
    if (iResult == 0) {
        iResult = NUV_HDK_CALL(TREE_variant_join_clause_list(cd.cdClauseData.tClause, &tCondVE));
        if (iResult == 0) iResult = NUV_HDK_CALL(TREE_variant_expr_load_if(tCondVE, &tLoadIfVE));
        if (iResult == 0) iResult = NUV_HDK_CALL(TREE_new_variant_e_block(&tVarEB));
        if (iResult == 0) iResult = NUV_HDK_CALL(TREE_set_variant_e_block(tVarEB, 1, &tLoadIfVE));
        if (iResult == 0) iResult = NUV_HDK_CALL(ASSY_set_variant_data(pidParent->BvrTag, pidChild->tOccTag, tVarEB));
        if (iResult == 0) iAttached = 1;
        if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(tCondVE));
        if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(tLoadIfVE));
        if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(tVarEB));
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "Create condition failed", __FILE__, __LINE__);
        if (!iAttached) {
            /* what this line made and nothing holds goes again: the occurrence keeps its old data */
            cond_delete_if_valid(tVarEB);
            cond_delete_if_valid(tLoadIfVE);
            cond_delete_if_valid(tCondVE);
        }
    }
    cond_trace_clause_list(cd.cdClauseData.tClause);
    NUV_UPL_legacy_ov_free(&cd);
    return iResult;
}
