/*
 * upload_bom_variants.cpp
 *
 * The variant lines of the BOM modes: modular options of the parent item and modular conditions
 * of occurrences, legacy options of the parent (or of another item) with their allowed values,
 * and their default, set-if and error-if expressions in the parent revision's expression block.
 * The condition language and load-if conditions are in upload_bom_variants_cond.cpp, variant
 * rules in upload_bom_variants_rules.cpp.
 */
#include <string.h>

#include <string>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "upload_bom_variants.h"
#include "upload_boms.h"
#include "upload_items.h"

#include <hdk/ent.h>
#include <hdk/fault.h>
#include <hdk/rux.h>
#include <hdk/tree.h>

// Called at the end of NUV_UPL_BOM_VARIANTS_reset, so that one reset covers the condition code and
// the ids cached below.
void NUV_UPL_BOM_VARIANTS_cond_reset(void);

/* The value of a column of the line ("" when the header lacks it). */
static char *var_field(int iPos)
{
    // A position of 0 or less falls back to slot 0: position 7 gives gaszFields[7], position -1
    // gives gaszFields[0]. The pointer leads into the line's own field, not to a copy, so
    // lower-casing the result changes the field for the code that reads it later.
    return gaszFields[iPos > 0 ? iPos : 0];
}

// Formats a note with one or two texts and appends it to the notes column as plain information,
// not as a change. The text stays in the shared gszMsg afterwards, and
// NUV_UPL_legacy_ov_find_option relies on that to store the same words as an error.
static void var_note(const char *pszFormat, const char *pszArg1, const char *pszArg2 = NULL)
{
    NUV_STR_format(gszMsg, pszFormat, pszArg1, pszArg2);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
}

/* "Deleted n of m ...": a change when anything was deleted. */
static void var_deleted_note(int iDeleted)
{
    // The message is not a parameter: the caller must have formatted it into gszMsg immediately
    // before the call. "Deleted 2 of 3" is stored as a change, "Deleted 0 of 3" only as a note.
    if (iDeleted > 0)
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    else
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
}

/* ================================================================================================
 * Modular options and conditions
 * ================================================================================================ */

/* Deletes every modular option of the parent item. */
static void var_delete_all_modular(NUV_UPL_item_data_t *pidParent, tag_t tWindow)
{
    // Works through one listing of the item's options. A failed delete is stored as an error and
    // the loop goes on, so the closing note can read "Deleted 2 of 3 options".
    int iCount = 0, iDeleted = 0;
    int *piOptions = NULL;
    NUV_HDK_CALL(TREE_module_list_options(tWindow, pidParent->ItemID, &iCount, &piOptions));
    for (int i = 0; i < iCount; i++) {
        char *pszOptionText = NULL;
        // The text is read before the delete, because the failure message needs it and the handle
        // may no longer lead to an option afterwards.
        NUV_HDK_CALL(TREE_module_ask_option_text(tWindow, piOptions[i], &pszOptionText));
        NUV_TRACE("Option [%d] = '%s'\n", i + 1, pszOptionText != NULL ? pszOptionText : "");
        const int iResult = NUV_HDK_CALL(TREE_line_delete_option(pidParent->tBomLineOccTag, piOptions[i]));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "M Option '%s' delete failed", pszOptionText != NULL ? pszOptionText : "");
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        } else {
            iDeleted++;
        }
        NUV_FREE(pszOptionText);
    }
    // Formatted only after the loop, since the failure messages inside it use the same gszMsg and
    // would overwrite the summary.
    NUV_STR_format(gszMsg, "Deleted %d of %d options", iDeleted, iCount);
    var_deleted_note(iDeleted);
    NUV_FREE(piOptions);
}

/* The definition text of the line's modular option (a heap text). */
static char *var_modular_definition(void)
{
    const char *pszName = var_field(fld_pos.MVarOptName);
    const char *pszDesc = var_field(fld_pos.MVarOptDesc), *pszVis = var_field(fld_pos.MVarOptVis);
    const char *pszType = var_field(fld_pos.MVarOptValType), *pszVals = var_field(fld_pos.MVarOptVal);
    const char *pszDef = var_field(fld_pos.MVarOptDefVal);
    // The 46 has to cover the fixed characters: 7 in the first part, 3 for " = ", 11 for " default
    // " with two quotes, and the terminator, 22 in all. Any new fixed text in the formats below
    // counts against the remaining 24.
    const size_t iSize =
        strlen(pszName) + strlen(pszDef) + strlen(pszVals) + strlen(pszType) + strlen(pszVis) + strlen(pszDesc) + 46;
    char *pszText = (char *)HEAP_alloc(iSize);
    if (pszText == NULL) return NULL;
    // Visibility public, name Color, type string and description Paint give: public 'Color' string
    // "Paint". Only the description and a string default get double quotes here; the values column
    // is copied as it stands, so it must already be in the syntax of the definition.
    NUV_STR_format(pszText, iSize, "%s '%s' %s %s%s%s", pszVis, pszName, pszType, "\"", pszDesc, "\"");
    /* the values and the default are appended to the text so far */
    size_t n = strlen(pszText);
    if (pszVals[0] != '\0') {
        NUV_STR_format(pszText + n, iSize - n, " = %s", pszVals);
        n = strlen(pszText);
    }
    if (pszDef[0] != '\0') {
        // The comparison is exact, so it depends on the caller having lower-cased the type column.
        // A string default red becomes: default "red", while an integer default 5 becomes: default
        // 5.
        if (strcmp(pszType, "string") == 0)
            NUV_STR_format(pszText + n, iSize - n, " default %s%s%s", "\"", pszDef, "\"");
        else
            NUV_STR_format(pszText + n, iSize - n, " default %s", pszDef);
    }
    // The caller owns the text and releases it with NUV_FREE. It also has to expect NULL when the
    // allocation failed.
    return pszText;
}

// Looks the option up first, then lets the two switches decide: an existing option needs the
// update switch, a missing one the create switch. Only then is the action column read, and
// whatever is not "delete" defines the option. Skipped lines leave a note and return 0, so they do
// not count as failures.
int NUV_UPL_bom_set_modular_variant_option(NUV_UPL_item_data_t *pidParent)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_modular_variant_option");
    const tag_t tWindow = NUV_UPL_bom_main_window();
    char *pszName = var_field(fld_pos.MVarOptName);
    char *pszAction = var_field(fld_pos.MVarOptAction);
    NUV_STR_to_lower(pszAction);
    // The name "*" stands for all options of the parent and is accepted only with the update
    // switch on and the action "delete". Both tests come before the lookup, which would otherwise
    // search for an option called "*".
    if (strcmp(pszName, "*") == 0) {
        if (!giUpdateModularVariantOption) {
            var_note("M Option '%s' ignored (update off)", pszName);
            NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_modular_variant_option ( Ignore * - update off )");
            return 0;
        }
        if (strcmp(pszAction, "delete") != 0) {
            var_note("M Option '%s' ignored (not delete action)", pszName);
            return 0;
        }
        var_delete_all_modular(pidParent, tWindow);
        return retcode;
    }
    int iOption = 0;
    // A non-zero result is taken as "no such option" and not as an error of the line. The error
    // stack is cleared so that this expected miss does not turn up in a later error report.
    if (NUV_HDK_CALL(TREE_module_ask_option_handle(tWindow, pidParent->ItemID, pszName, &iOption)) != 0) {
        iOption = 0;
        FAULT_clear_errors();
    }
    if (iOption != 0 && !giUpdateModularVariantOption) {
        var_note("M Option '%s' already exists", pszName);
        NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_modular_variant_option ( option already exists )");
        retcode = 0;
        return 0;
    }
    // The failed lookup may have left its code behind, so retcode is set back to 0 before leaving:
    // a missing option with create off is only a note.
    if (iOption == 0 && !giCreateModularVariantOption) {
        var_note("M Option '%s' not found", pszName);
        NUV_TRACE_LEAVE_AS("NUV_UPL_bom_set_modular_variant_option ( option not found )");
        retcode = 0;
        return 0;
    }
    if (strcmp(pszAction, "delete") == 0) {
        // Reached with no option only when the create switch is on, because the test above has
        // already returned otherwise. There is nothing to delete, so the line ends with a note and
        // 0.
        if (iOption == 0) {
            var_note("M Option '%s' not found", pszName);
            retcode = 0;
            return 0;
        }
        const int iResult = NUV_HDK_CALL(TREE_line_delete_option(pidParent->tBomLineOccTag, iOption));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "M Option '%s' delete failed", pszName);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            var_note("M Option '%s' delete failed", pszName);
        } else {
            NUV_UPL_store_change_fmt(NUV_UPL_COL_NOTES, NUV_UPL_STORE_APPEND, "M Option '%s' deleted", pszName);
        }
        return iResult;
    }
    // Lower-cased in the field itself, because var_modular_definition reads the column again,
    // compares it with "string" and copies it into the definition.
    NUV_STR_to_lower(var_field(fld_pos.MVarOptValType));
    char *pszMVLOptionString = var_modular_definition();
    // One call serves both new and existing options; the handle found earlier only selects between
    // "updated" and "created" in the note. If the definition could not be allocated, an empty text
    // is passed and the result of the call decides.
    const int iResult =
        NUV_HDK_CALL(TREE_line_define_option(pidParent->tBomLineOccTag, pszMVLOptionString ? pszMVLOptionString : ""));
    NUV_FREE(pszMVLOptionString);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_line_define_option failed!", __FILE__, __LINE__);
        var_note("M Option '%s' errored", pszName);
    } else {
        NUV_UPL_store_change_fmt(NUV_UPL_COL_NOTES, NUV_UPL_STORE_APPEND,
                                 iOption != 0 ? "M Option '%s' updated" : "M Option '%s' created", pszName);
    }
    return iResult;
}

// Writes the condition column to the line as it stands. The dispatcher below calls this only for a
// non-empty column and passes the child's tBomLineOccTag.
int NUV_UPL_bom_set_modular_variant_condition(tag_t tOccTag)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_modular_variant_condition");
    const char *pszCondition = var_field(fld_pos.MVarOptCond);
    NUV_TRACE("SET CONDITION = [%s]\n", pszCondition);
    const int iResult = NUV_HDK_CALL(TREE_line_set_mvl_condition(tOccTag, pszCondition));
    /* the write reads the condition: 920010 is a text that does not parse or names an option the
       module does not define, the line's value itself */
    if (iResult == HDK_parse_error) NUV_UPL_line_refused();
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "Setting MVL condition failed!", __FILE__, __LINE__);
    /* a refused condition is a failure of the occurrence like a refused legacy one */
    return iResult;
}

// The legacy condition is resolved in the main window, so its options are those visible in the
// structure being loaded.
int NUV_UPL_bom_set_legacy_variant_condition(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_legacy_variant_condition");
    return NUV_UPL_legacy_ov_build_variants(pidParent, pidChild, NUV_UPL_bom_main_window());
}

// Picks the condition by which column is filled. A modular condition wins, and the legacy column
// is then not looked at. With both columns empty it returns 0 and changes nothing, so a blank
// column does not clear a condition that the occurrence already has.
int NUV_UPL_bom_set_variant_condition(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_variant_condition");
    if (var_field(fld_pos.MVarOptCond)[0] != '\0') {
        NUV_TRACE("MODULAR VARIANT CONDITION: %s\n", var_field(fld_pos.MVarOptCond));
        return NUV_UPL_bom_set_modular_variant_condition(pidChild->tBomLineOccTag);
    }
    if (var_field(fld_pos.LVarOptCondition)[0] != '\0') {
        NUV_TRACE("LEGACY VARIANT CONDITION: %s\n", var_field(fld_pos.LVarOptCondition));
        return NUV_UPL_bom_set_legacy_variant_condition(pidParent, pidChild);
    }
    return 0;
}

/* ================================================================================================
 * Legacy default, set-if and error-if expressions
 * ================================================================================================ */

static tag_t gtRevClassID = NULLTAG;
// The class id above and this attribute id are looked up once, on the first line that sets
// expressions, and kept until the reset. Only this one is tested to see whether the lookup is due,
// so the two must be filled and cleared together.
static tag_t gtVarExprBlockAttrID = NULLTAG;

/* The expressions of the block whose text begins with pszKind and holds pszSearch (at its end when
 * lAtEnd) are taken out of the block and deleted: nothing else holds them. */
static void var_remove_matching(tag_t tBlock, const char *pszKind, const std::string &sSearch, int lAtEnd)
{
    // The list is fetched once, before anything is removed, so taking expressions out of the block
    // does not disturb the loop. The block is not saved here;
    // NUV_UPL_legacy_ov_set_default_and_derived_val does that after its last part.
    int iCount = 0;
    tag_t *ptExprs = NULL;
    NUV_HDK_CALL(TREE_ask_variant_e_block(tBlock, &iCount, &ptExprs));
    for (int i = 0; i < iCount; i++) {
        char *pszText = NULL;
        // An expression that cannot be rendered cannot be compared, so it is left in the block.
        if (NUV_HDK_CALL(TREE_variant_expression_as_text(ptExprs[i], &pszText)) != 0 || pszText == NULL) continue;
        const std::string sText = pszText;
        NUV_FREE(pszText);
        if (sText.compare(0, strlen(pszKind), pszKind) != 0) continue;
        // The size test must come first: the start position is an unsigned difference, which would
        // wrap round for a text shorter than the search and make compare throw.
        const int lMatch = lAtEnd ? sText.size() >= sSearch.size() &&
                                        sText.compare(sText.size() - sSearch.size(), sSearch.size(), sSearch) == 0
                                  : sText.find(sSearch) != std::string::npos;
        if (!lMatch) continue;
        // The delete depends on the removal having worked. Otherwise the block would still refer
        // to an expression that no longer exists.
        if (NUV_HDK_CALL(TREE_variant_e_block_remove(tBlock, ptExprs[i])) == 0) NUV_HDK_CALL(ENT_delete(ptExprs[i]));
    }
    NUV_FREE(ptExprs);
}

/* Parses a condition column into one condition expression; 0 or non-zero (errors stored). */
static int var_condition_expression(NUV_UPL_BOM_condition_data_t *pcdLine, const char *pszText, tag_t *ptCond)
{
    *ptCond = NULLTAG;
    // Parsing fills the clause data, so it runs on a scratch structure; on the line's own
    // structure it could overwrite the option and revision tags that the callers still need. Only
    // the window and the parent are carried over.
    NUV_UPL_BOM_condition_data_t cd;
    NUV_UPL_legacy_ov_init(&cd);
    cd.tGlobalWindow = pcdLine->tGlobalWindow;
    cd.pidParent = pcdLine->pidParent;
    int iResult = NUV_UPL_legacy_ov_parse_condition(&cd, pszText);
    if (iResult == 0) iResult = NUV_HDK_CALL(TREE_variant_join_clause_list(cd.cdClauseData.tClause, ptCond));
    // Runs after a failed parse too, so that every init here is matched by a free.
    NUV_UPL_legacy_ov_free(&cd);
    return iResult;
}

/* The rendered text of an expression, "" when it cannot be read. */
static std::string var_expr_text(tag_t tExpr)
{
    char *pszText = NULL;
    NUV_HDK_CALL(TREE_variant_expression_as_text(tExpr, &pszText));
    std::string s = pszText != NULL ? pszText : "";
    NUV_FREE(pszText);
    return s;
}

/* Adds a new expression to the block and saves it. */
static int var_add_expression(tag_t tBlock, tag_t tExpr)
{
    // Each step runs only if the one before it returned 0, and the first failure is what the
    // caller gets. The block itself is still unsaved on return.
    int iResult = NUV_HDK_CALL(TREE_variant_e_block_add(tBlock, tExpr));
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(tExpr));
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_refresh(tExpr, false));
    return iResult;
}

/* The block of the line's expressions: the new option's, the revision's, or a new one attached. */
static int var_expression_block(NUV_UPL_BOM_clause_data_t *pc, tag_t *ptBlock)
{
    *ptBlock = pc->tVarExprBlock;
    // Set only when this line has just created the option, since TREE_new_option returns the block
    // along with it. It is used first, so the new option's expressions go into that same block.
    if (*ptBlock != NULLTAG) return 0;
    NUV_HDK_CALL(ENT_ask_value_tag(pc->tRev, "variant_expression_block", ptBlock));
    if (*ptBlock != NULLTAG) return 0;
    NUV_HDK_CALL(TREE_new_variant_e_block(ptBlock));
    // The new block is saved before the revision is made to point at it. The steps after that need
    // gtRevClassID and gtVarExprBlockAttrID, so this function may only be called once those ids
    // have been looked up.
    NUV_HDK_CALL(ENT_save(*ptBlock));
    int iResult = NUV_HDK_CALL(RUX_refresh_instances(1, &pc->tRev, gtRevClassID, 1));
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_set_attr_tag(1, &pc->tRev, gtVarExprBlockAttrID, *ptBlock));
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_save_instances(1, &pc->tRev, false));
    if (iResult == 0) iResult = NUV_HDK_CALL(RUX_refresh_instances(1, &pc->tRev, gtRevClassID, 0));
    // If attaching failed at any step, the new block is deleted and the tag cleared. No block is
    // left over that nothing refers to, and the caller cannot add expressions to it.
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Failed to attach new variant expression block on rev!", __FILE__, __LINE__);
        NUV_HDK_CALL(ENT_delete(*ptBlock));
        *ptBlock = NULLTAG;
    }
    return iResult;
}

// The expression stores the value by its index in the option revision, so the value must exist
// there already. That is why the line's values are added before its expressions: a line can create
// "red" and make it the default in one go.
static int var_set_default(NUV_UPL_BOM_condition_data_t *pcd, tag_t tOption, tag_t tOptionRev, tag_t tBlock,
                           const std::string &sOption)
{
    const char *pszValue = var_field(fld_pos.LVarOptDefVal);
    const char *pszName = pcd->cdClauseData.pszOptionName;
    int iIndex = -1;
    NUV_HDK_CALL(TREE_ask_index_of_opt_rev_value(tOptionRev, pszValue, &iIndex));
    // The index keeps its starting value of -1 when the lookup finds nothing, so this one test
    // covers both a failed call and an unknown value.
    if (iIndex == -1) {
        NUV_STR_format(gszMsg, "Default value '%s' not found for option '%s'", pszValue, pszName);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    tag_t tExpr = NULLTAG;
    int iResult = NUV_HDK_CALL(TREE_variant_expr_default(tOption, iIndex, &tExpr));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Error setting default value!", __FILE__, __LINE__);
        return iResult;
    }
    // The old default goes only after the new expression has been built, so a failure above leaves
    // it in place. The search stops before the value: "DEFAULT Color TO" finds the default whether
    // it is red or blue, while the closing " TO" keeps it from finding Color2. With the check off,
    // the new default is added without looking for an old one.
    if (giOAndVCheckForRule) var_remove_matching(tBlock, "DEFAULT ", "DEFAULT " + sOption + " TO", 0);
    iResult = var_add_expression(tBlock, tExpr);
    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "Error setting default value!", __FILE__, __LINE__);
    return iResult;
}

// Makes a rule that gives the option a value when a condition holds. The value is looked up before
// the condition is parsed, so an unknown value ends the line with no condition object to clean up.
static int var_set_set_if(NUV_UPL_BOM_condition_data_t *pcd, tag_t tOption, tag_t tOptionRev, tag_t tBlock,
                          const std::string &sOption)
{
    const char *pszValue = var_field(fld_pos.LVarOptSetIfVal);
    int iIndex = -1;
    NUV_HDK_CALL(TREE_ask_index_of_opt_rev_value(tOptionRev, pszValue, &iIndex));
    if (iIndex == -1) {
        NUV_STR_format(gszMsg, "Set If value '%s' not found for option '%s'", pszValue,
                       pcd->cdClauseData.pszOptionName);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    tag_t tCond = NULLTAG, tExpr = NULLTAG, tAssign = NULLTAG;
    int iResult = var_condition_expression(pcd, var_field(fld_pos.LVarOptSetIfCond), &tCond);
    if (iResult == 0) iResult = NUV_HDK_CALL(TREE_variant_expr_set_if(tCond, tOption, iIndex, &tExpr, &tAssign));
    if (iResult == 0 && giOAndVCheckForRule) {
        // sizeof counts the 11 fixed characters and the terminator, 12 in all. With Color (5) and
        // red (3) that makes 20 bytes, exactly enough for "SET Color TO red IF" and its
        // terminator, so a change to the format needs the same change here.
        std::vector<char> aSearch(sOption.size() + strlen(pszValue) + sizeof("SET  TO  IF"));
        NUV_STR_format(aSearch.data(), aSearch.size(), "SET %s TO %s IF", sOption.c_str(), pszValue);
        // The condition is not part of the search: a line with the same option and value but
        // another condition replaces the old rule, while a rule that sets another value stays.
        var_remove_matching(tBlock, "SET ", aSearch.data(), 0);
    }
    if (iResult == 0) iResult = var_add_expression(tBlock, tExpr);
    if (iResult != 0) {
        NUV_UPL_store_error("Error setting Set If condition!");
        // The condition is deleted only when no set-if expression was made from it. Once tExpr
        // exists it is built on tCond, which must then stay.
        if (tExpr == NULLTAG && tCond != NULLTAG) NUV_HDK_CALL(ENT_delete(tCond));
    }
    return iResult;
}

// Needs no option or value, only a condition and a message. The message plays no part in finding
// an old rule, so a line with the same condition and a new message replaces the old message when
// the check is on.
static int var_set_error_if(NUV_UPL_BOM_condition_data_t *pcd, tag_t tBlock)
{
    tag_t tCond = NULLTAG, tExpr = NULLTAG;
    int iResult = var_condition_expression(pcd, var_field(fld_pos.LVarOptErrorIfCond), &tCond);
    if (iResult == 0)
        iResult = NUV_HDK_CALL(TREE_variant_expr_error_if(tCond, var_field(fld_pos.LVarOptErrorIfMsg), &tExpr));
    /* an error-if is the same when its condition renders the same: matched at the end of the text,
       so that "a = 1" does not find "a = 10" */
    if (iResult == 0 && giOAndVCheckForRule) var_remove_matching(tBlock, "ERROR ", " IF " + var_expr_text(tCond), 1);
    if (iResult == 0) iResult = var_add_expression(tBlock, tExpr);
    if (iResult != 0) {
        NUV_UPL_store_error("Error setting Error If condition!");
        // As for set-if, the condition is deleted only while no error-if expression has been built
        // on it.
        if (tExpr == NULLTAG && tCond != NULLTAG) NUV_HDK_CALL(ENT_delete(tCond));
    }
    return iResult;
}

// Sets whichever of the three expression kinds the line supplies. It returns 0 when all went well,
// -1 when all five columns are blank, -2 when a part failed or lacked its partner column, and
// otherwise the code of the platform call that failed. var_expressions relies on -1 to stay
// silent.
int NUV_UPL_legacy_ov_set_default_and_derived_val(NUV_UPL_BOM_condition_data_t *pcd)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_set_default_and_derived_val");
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    const tag_t tOption = pc->tOption, tOptionRev = pc->tOptionRev;
    int iResult = 0;
    // Done before anything else, because var_expression_block needs both ids when it has to attach
    // a new block.
    if (gtVarExprBlockAttrID == NULLTAG) {
        NUV_HDK_CALL(RUX_class_id_of_class("ItemRevision", &gtRevClassID));
        iResult = NUV_HDK_CALL(RUX_attr_id_of_attr("variant_expression_block", "ItemRevision", &gtVarExprBlockAttrID));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult,
                                     "Could not get ID for attr 'variant_expression_block' in class 'ItemRevision'!!",
                                     __FILE__, __LINE__);
            return iResult;
        }
    }
    const int lDef = var_field(fld_pos.LVarOptDefVal)[0] != '\0';
    const int lSetVal = var_field(fld_pos.LVarOptSetIfVal)[0] != '\0';
    const int lSetCond = var_field(fld_pos.LVarOptSetIfCond)[0] != '\0';
    const int lErrMsg = var_field(fld_pos.LVarOptErrorIfMsg)[0] != '\0';
    const int lErrCond = var_field(fld_pos.LVarOptErrorIfCond)[0] != '\0';
    // Leaves before a block is fetched or created, so a line that only maintains options or values
    // does not give the revision an empty block.
    if (!lDef && !lSetVal && !lSetCond && !lErrMsg && !lErrCond) return -1;
    int iFailed = 0;
    if (lSetVal && !lSetCond)
        NUV_UPL_store_error("LVarOptSetIfVal field ignored.  Please supply a LVarOptSetIfCond field too!");
    if (lSetCond && !lSetVal)
        NUV_UPL_store_error("LVarOptSetIfCond field ignored.  Please supply a LVarOptSetIfVal field too!");
    if (lErrMsg && !lErrCond)
        NUV_UPL_store_error("LVarOptErrorIfMsg field ignored.  Please supply a LVarOptErrorIfCond field too!");
    if (lErrCond && !lErrMsg)
        NUV_UPL_store_error("LVarOptErrorIfCond field ignored.  Please supply a LVarOptErrorIfMsg field too!");
    // Half a pair counts as one failure: a set-if value without its condition adds 1, while both
    // or neither add 0. The other parts are still carried out, but the result can no longer be 0.
    iFailed += (lSetVal != lSetCond) + (lErrMsg != lErrCond);
    tag_t tBlock = NULLTAG;
    iResult = var_expression_block(pc, &tBlock);
    if (iResult != 0) return iResult;
    /* the search texts name the option as the platform renders it, also for [ItemID]Option */
    char *pszRealName = NULL, *pszDesc = NULL;
    tag_t tOwner = NULLTAG;
    NUV_HDK_CALL(TREE_ask_option_data(tOption, &tOwner, &pszRealName, &pszDesc));
    const std::string sOption = pszRealName != NULL ? pszRealName : "";
    NUV_FREE(pszRealName);
    NUV_FREE(pszDesc);
    // The three parts do not depend on each other, so a failure in one is counted and the next is
    // still tried.
    if (lDef && var_set_default(pcd, tOption, tOptionRev, tBlock, sOption) != 0) iFailed++;
    if (lSetVal && lSetCond && var_set_set_if(pcd, tOption, tOptionRev, tBlock, sOption) != 0) iFailed++;
    if (lErrMsg && lErrCond && var_set_error_if(pcd, tBlock) != 0) iFailed++;
    // The block is saved even when a part failed, so that the parts that worked are kept.
    iResult = NUV_HDK_CALL(ENT_save(tBlock));
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_refresh(tBlock, false));
    /* a part that failed is not reported as set */
    return iResult != 0 ? iResult : (iFailed ? -2 : 0);
}

/* ================================================================================================
 * Legacy options and values
 * ================================================================================================ */

int NUV_UPL_legacy_process_id_option_string(NUV_UPL_BOM_condition_data_t *pcd, int *piPartCount)
{
    // Splits the clause in place: it writes terminators into pszClause and points the clause
    // fields into it. The buffer must therefore be writable and must outlive their use.
    // "[1234/A]Color = red" gives item 1234, revision A, option Color, operator "=" and value red,
    // with a part count of 4; "[1234]Color" gives 2.
    NUV_TRACE_SCOPE("NUV_UPL_legacy_process_id_option_string");
    NUV_UPL_BOM_clause_data_t *pc = &pcd->cdClauseData;
    int iPart = 1, lSeparated = 0, lInQuotes = 0;
    for (char *p = pcd->pszClause; p != NULL && *p != '\0'; p++) {
        switch (*p) {
        case '[':
            pc->pszItemID = p + 1;
            iPart = 1;
            lSeparated = 0;
            break;
        case '/':
            // Only a slash before the closing bracket separates a revision; one in an option name,
            // as in "[1234]A/B", stays part of the name.
            if (!lInQuotes && iPart == 1) {
                *p = '\0';
                pc->pszRevID = p + 1;
            }
            lSeparated = 0;
            break;
        case ']':
            *p = '\0';
            pc->pszOptionName = p + 1;
            iPart = 2;
            lSeparated = 0;
            break;
        case '"':
            // An opening quote moves the start of the option name past itself and the closing
            // quote ends it. Blanks in between are skipped below, so "Paint Color" in quotes stays
            // one name.
            if (!lInQuotes) {
                pc->pszOptionName = p + 1;
                lInQuotes = 1;
            } else {
                *p = '\0';
                lInQuotes = 0;
            }
            break;
        case ' ':
            if (lInQuotes) break;
            // A blank ends the current part and sets the start of the next just behind it. The
            // part number does not change yet, so with several blanks in a row the start simply
            // moves on. From part 4 on blanks are left alone, so the value "light red" stays
            // whole.
            if (iPart == 2) {
                *p = '\0';
                pc->pszEval = p + 1;
                lSeparated = 1;
            } else if (iPart == 3) {
                *p = '\0';
                pc->pszValue = p + 1;
                lSeparated = 1;
            }
            break;
        default:
            // The first other character after a blank is what really begins the next part. Blanks
            // at the end of the text therefore do not raise the count.
            if (lSeparated) {
                if (iPart == 2 || iPart == 3) iPart++;
                lSeparated = 0;
            }
        }
    }
    *piPartCount = iPart;
    return 0;
}

// Finds an option of any item from a text like "[1234]Color". Messages are stored here on failure,
// and the three tags start as NULLTAG so that the caller never reads old values. The caller must
// still test the option tag as well as the result.
int NUV_UPL_legacy_ov_find_option(const char *pszOptionText, tag_t *ptItem, tag_t *ptOption, tag_t *ptOptionRev)
{
    NUV_TRACE_SCOPE("NUV_UPL_legacy_ov_find_option");
    *ptItem = *ptOption = *ptOptionRev = NULLTAG;
    NUV_UPL_BOM_condition_data_t cd;
    NUV_UPL_legacy_ov_init(&cd);
    // The parser writes terminators into its text, so it gets a copy and the line's name field
    // stays whole for the notes.
    cd.pszClause = NUV_STR_dup(pszOptionText);
    int iParts = 0;
    NUV_UPL_legacy_process_id_option_string(&cd, &iParts);
    NUV_UPL_BOM_clause_data_t *pc = &cd.cdClauseData;
    int iResult = 0;
    /* a line that names no option it can use is bad input: an error of the row, not only a note */
    if (pc->pszItemID == NULL || pc->pszItemID[0] == '\0') {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "L Option Item ID is blank", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_error("L Option Item ID is blank");
        iResult = -1;
    } else if (pc->pszOptionName == NULL || pc->pszOptionName[0] == '\0') {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "L Option name is blank", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_error("L Option name is blank");
        iResult = -1;
    } else {
        iResult = NUV_RSRCH_find_item(pc->pszItemID, ptItem);
        if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "NUV_RSRCH_find_item failed!", __FILE__, __LINE__);
        if (iResult != 0 || *ptItem == NULLTAG) {
            var_note("L Option item '%s' not found", pc->pszItemID);
            if (iResult == 0) {
                // Here gszMsg still holds the "not found" text from the note above. A search that
                // succeeds without finding an item is turned into -1, so the caller sees one kind
                // of failure.
                NUV_UPL_store_error(gszMsg);
                iResult = -1;
            }
        } else {
            // Options are looked up through a window, and the main window shows the parent's
            // structure, not necessarily this item. A temporary window with the item as its top
            // line is used for the lookup.
            tag_t tWindow = NULLTAG, tTop = NULLTAG;
            iResult = NUV_HDK_CALL(TREE_create_window(&tWindow));
            if (iResult == 0)
                iResult = NUV_HDK_CALL(TREE_set_window_top_line(tWindow, *ptItem, NULLTAG, NULLTAG, &tTop));
            if (iResult == 0)
                iResult =
                    NUV_HDK_CALL(TREE_window_find_option(tWindow, *ptItem, pc->pszOptionName, ptOption, ptOptionRev));
            // Closed after a failed step too, as long as it was created, so that windows do not
            // pile up over a long load.
            if (tWindow != NULLTAG) NUV_HDK_CALL(TREE_close_window(tWindow));
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "Error finding option on another item!", __FILE__, __LINE__);
                var_note("L Option '%s' on item '%s' not found", pc->pszOptionName, pc->pszItemID);
            }
        }
    }
    // The item id and option name point into this copy, so it is released only after the last
    // message that uses them.
    NUV_FREE(cd.pszClause);
    return iResult;
}

// Removes all values for "*", each listed value when a separator is configured, or else the column
// as a single value. Apart from the "*" test the values come from the line's column and not from
// pszValues. That column must be filled even for "*", so a "replace" with a blank column removes
// nothing.
int NUV_UPL_delete_legacy_option_values(tag_t tOptionRev, const char *pszValues)
{
    NUV_TRACE_SCOPE("NUV_UPL_delete_legacy_option_values");
    const char *pszField = var_field(fld_pos.LVarOptVal);
    const char *pszOption = var_field(fld_pos.LVarOptName);
    if (pszField[0] == '\0') return 0;
    // Cleared because both the save at the end and the return value go by what retcode holds after
    // the removals.
    retcode = 0;
    const char *pszSep = gpszMultiValueSeparator;
    if (strcmp(pszValues, "*") == 0) {
        int iCount = 0, iDeleted = 0;
        int *piIndexes = NULL;
        NUV_HDK_CALL(TREE_list_option_rev_values(tOptionRev, &iCount, &piIndexes));
        for (int i = 0; i < iCount; i++) {
            char *pszValue = NULL;
            // Read before the removal, because the message for a failed removal needs the text.
            NUV_HDK_CALL(TREE_ask_option_rev_value(tOptionRev, piIndexes[i], &pszValue));
            const int iResult = NUV_HDK_CALL(TREE_remove_option_rev_value(tOptionRev, piIndexes[i]));
            if (iResult == 0) {
                iDeleted++;
            } else {
                NUV_STR_format(gszMsg, "Error remoing value '%s' for legacy option '%s'!", pszValue ? pszValue : "",
                               pszOption);
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            }
            NUV_FREE(pszValue);
        }
        NUV_FREE(piIndexes);
        NUV_STR_format(gszMsg, "L Option '%s' - Deleted %d of %d values", pszOption, iDeleted, iCount);
        var_deleted_note(iDeleted);
    } else if (pszSep != NULL && pszSep[0] != '\0') {
        int iCount = 0, iDeleted = 0;
        char **ppszValues = NULL;
        NUV_split_string(pszField, pszSep, &iCount, &ppszValues);
        for (int i = 0; i < iCount; i++) {
            int iIndex = -1;
            // A listed value that the option does not have is passed over without an error but
            // still counts in the total: "red;pink" with only red present gives "Deleted 1 of 2
            // values". The index is looked up afresh for each value, just before its removal.
            if (NUV_HDK_CALL(TREE_ask_index_of_opt_rev_value(tOptionRev, ppszValues[i], &iIndex)) != 0 || iIndex == -1)
                continue;
            const int iResult = NUV_HDK_CALL(TREE_remove_option_rev_value(tOptionRev, iIndex));
            if (iResult == 0) {
                iDeleted++;
            } else {
                NUV_STR_format(gszMsg, "Error remoing value '%s' for legacy option '%s'!", ppszValues[i], pszOption);
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            }
        }
        for (int i = 0; i < iCount; i++) NUV_FREE(ppszValues[i]);
        NUV_FREE(ppszValues);
        NUV_STR_format(gszMsg, "L Option '%s' - Deleted %d of %d values", pszOption, iDeleted, iCount);
        var_deleted_note(iDeleted);
    } else {
        int iIndex = -1;
        // A value the option does not have is passed over here as well, in this case without any
        // note.
        if (NUV_HDK_CALL(TREE_ask_index_of_opt_rev_value(tOptionRev, pszField, &iIndex)) == 0 && iIndex != -1) {
            const int iResult = NUV_HDK_CALL(TREE_remove_option_rev_value(tOptionRev, iIndex));
            if (iResult == 0) {
                NUV_UPL_store_change_fmt(NUV_UPL_COL_NOTES, NUV_UPL_STORE_APPEND, "L Option '%s' val '%s' deleted",
                                         pszOption, pszField);
            } else {
                NUV_STR_format(gszMsg, "Error removing value '%s' for legacy option '%s'!", pszField, pszOption);
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
                var_note("L Option '%s' val '%s' delete failed", pszOption, pszField);
            }
        }
    }
    // The option revision is saved only if retcode is still 0 after the removals.
    if (retcode == 0) {
        const int iResult = NUV_HDK_CALL(ENT_save(tOptionRev));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Error saving value '%s' for legacy option '%s'!", pszField, pszOption);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        }
    }
    return retcode;
}

/* Deletes one option in the window: its value in the window, then the option itself. */
static int var_delete_option(tag_t tWindow, tag_t tOption, const char *pszName)
{
    // The window's value for the option is unset and the window saved first, so that the window
    // does not still hold a value for an option that is being deleted.
    NUV_HDK_CALL(TREE_window_unset_option_value(tWindow, tOption));
    NUV_HDK_CALL(TREE_save_window(tWindow));
    int iResult = NUV_HDK_CALL(RUX_delete_instances(1, &tOption));
    if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(tOption));
    if (iResult != 0) {
        NUV_STR_format(gszMsg, "L Option '%s' delete failed", pszName);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    return iResult;
}

/* Deletes every option of the parent item that the window shows, and the revision's block. */
static void var_delete_all_legacy(NUV_UPL_item_data_t *pidObject, tag_t tWindow)
{
    // The block goes before the options, because its default and set-if expressions are built on
    // them.
    tag_t tBlock = NULLTAG;
    NUV_HDK_CALL(ENT_ask_value_tag(pidObject->RevTag, "variant_expression_block", &tBlock));
    if (tBlock != NULLTAG) NUV_HDK_CALL(ENT_delete(tBlock));
    int iCount = 0, iFound = 0, iDeleted = 0;
    tag_t *ptOptions = NULL, *ptOptionRevs = NULL;
    NUV_HDK_CALL(TREE_window_ask_options(tWindow, &iCount, &ptOptions, &ptOptionRevs));
    for (int i = 0; i < iCount; i++) {
        tag_t tItem = NULLTAG;
        char *pszName = NULL, *pszDesc = NULL;
        NUV_HDK_CALL(TREE_ask_option_data(ptOptions[i], &tItem, &pszName, &pszDesc));
        /* only the parent's own options: those of the items in its structure are theirs */
        if (tItem == pidObject->ItemTag) {
            // Only the parent's own options count in the total: with five options in the window,
            // three of them the parent's and two deleted, the note reads "Deleted 2 of 3 options".
            iFound++;
            if (var_delete_option(tWindow, ptOptions[i], pszName != NULL ? pszName : "") == 0) iDeleted++;
        }
        NUV_FREE(pszName);
        NUV_FREE(pszDesc);
    }
    NUV_FREE(ptOptions);
    NUV_FREE(ptOptionRevs);
    NUV_STR_format(gszMsg, "Deleted %d of %d options", iDeleted, iFound);
    var_deleted_note(iDeleted);
}

/* Adds the line's values to the option revision, then saves it, the option and the revision. */
static void var_add_values(NUV_UPL_BOM_clause_data_t *pc, const char *pszName)
{
    const char *pszField = var_field(fld_pos.LVarOptVal);
    // A blank column leaves at once and also skips the saves below, since no value was added.
    if (pszField[0] == '\0') return;
    int iCount = 0;
    char **ppszValues = NULL;
    if (gpszMultiValueSeparator != NULL && gpszMultiValueSeparator[0] != '\0') {
        NUV_split_string(pszField, gpszMultiValueSeparator, &iCount, &ppszValues);
    } else {
        // Without a separator the whole column becomes a list of one, so that the same loop and
        // the same clean-up serve both cases. If the list cannot be allocated the count drops to 0
        // and nothing is read from it.
        iCount = 1;
        ppszValues = (char **)HEAP_alloc(sizeof(char *));
        if (ppszValues != NULL) ppszValues[0] = NUV_STR_dup(pszField);
        if (ppszValues == NULL) iCount = 0;
    }
    for (int i = 0; i < iCount; i++) {
        int iIndex = -1;
        const int iResult = NUV_HDK_CALL(TREE_add_option_rev_value(pc->tOptionRev, ppszValues[i], &iIndex));
        // This code is tolerated: its error is taken off the stack and retcode reset, so the value
        // does not make the line fail. Other codes are stored as errors, and the loop goes on with
        // the next value in either case.
        if (iResult == 46028) {
            FAULT_clear_last_error(46028);
            retcode = 0;
        } else if (iResult != 0) {
            NUV_STR_format(gszMsg, "Error setting value '%s' for legacy option '%s'!", ppszValues[i], pszName);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        }
    }
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszValues[i]);
    NUV_FREE(ppszValues);
    // Saved from the inside out: the option revision that holds the values, then the option, then
    // the item revision. The first failure ends the sequence.
    int iResult = NUV_HDK_CALL(ENT_save(pc->tOptionRev));
    if (iResult != 0) {
        NUV_STR_format(gszMsg, "Error saving value '%s' for legacy option '%s'!", pszField, pszName);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        return;
    }
    iResult = NUV_HDK_CALL(ENT_save(pc->tOption));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ENT_save( tOption ) failed", __FILE__, __LINE__);
        return;
    }
    logical lRequired = false;
    NUV_HDK_CALL(RUX_save_required(pc->tRev, &lRequired));
    // Saved only when the platform reports that it is needed, so that a line does not write the
    // revision without cause.
    if (lRequired) NUV_HDK_CALL(ENT_save(pc->tRev));
}

/* The expressions of the line, and the note that tells how they went. */
static void var_expressions(NUV_UPL_BOM_condition_data_t *pcd, int *piFailed)
{
    // Turns the result into a note: 0 is a change, -1 means there was nothing to set and stays
    // silent, anything else is a failure and raises the caller's counter.
    const int iResult = NUV_UPL_legacy_ov_set_default_and_derived_val(pcd);
    if (iResult == 0) {
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, "L Option default/rules set", NUV_UPL_STORE_APPEND);
    } else if (iResult != -1) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Error setting L Option default/rules", NUV_UPL_STORE_APPEND);
        (*piFailed)++;
    }
}

// Handles one option line in a fixed order: the "*" name, the "[ItemID]Option" form, lookup, the
// switches, delete, create, values and last the expressions, which need the values to be there.
// Skipped lines leave a note and return 0; failed expressions make the result -1.
int NUV_UPL_bom_set_legacy_variant_option(NUV_UPL_item_data_t *pidObject, tag_t tBOMWindow)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_legacy_variant_option");
    NUV_UPL_BOM_condition_data_t cd;
    NUV_UPL_legacy_ov_init(&cd);
    // The window and parent are set here because var_condition_expression copies them when it
    // parses the set-if and error-if conditions.
    cd.tGlobalWindow = tBOMWindow;
    cd.pidParent = pidObject;
    NUV_UPL_BOM_clause_data_t *pc = &cd.cdClauseData;
    char *pszName = var_field(fld_pos.LVarOptName);
    pc->pszOptionName = pszName;
    pc->tItem = pidObject->ItemTag;
    pc->tRev = pidObject->RevTag;
    char *pszAction = var_field(fld_pos.LVarOptAction);
    NUV_STR_to_lower(pszAction);
    retcode = 0;
    int iFailed = 0;

    if (strcmp(pszName, "*") == 0) {
        if (!giUpdateLegacyVariantOption) {
            var_note("L Option '%s' ignored (update off)", pszName);
            return 0;
        }
        if (strcmp(pszAction, "delete") != 0) {
            var_note("L Option '%s' ignored (not delete action)", pszName);
            return 0;
        }
        var_delete_all_legacy(pidObject, tBOMWindow);
        return retcode;
    }
    // A name that begins with a bracket refers to an option of the item named in it. Such an
    // option is never created or deleted here and its values are not touched; only the line's
    // expressions are set, and they go to the parent's revision, which pc->tRev still holds.
    if (pszName[0] == '[') {
        tag_t tItem = NULLTAG;
        if (NUV_UPL_legacy_ov_find_option(pszName, &tItem, &pc->tOption, &pc->tOptionRev) != 0 ||
            pc->tOption == NULLTAG) {
            var_note(giCreateLegacyVariantOption ? "L Option '%s' not found. Create not allowed for [ID]OpName format!"
                                                 : "L Option '%s' not found.",
                     pszName);
            // The lookup can end without an option while retcode is 0, so -1 makes sure the line
            // still counts as failed.
            return retcode != 0 ? retcode : -1;
        }
        var_note("L Option '%s' found.", pszName);
        retcode = 0;
        if (giUpdateLegacyVariantOption) var_expressions(&cd, &iFailed);
        return iFailed ? -1 : retcode;
    }

    int iResult =
        NUV_HDK_CALL(TREE_window_find_option(tBOMWindow, pidObject->ItemTag, pszName, &pc->tOption, &pc->tOptionRev));
    // This code does not end the line: its error is cleared, and the tests below go by whether an
    // option tag was returned. Any other non-zero code is a real failure.
    if (iResult == 46037) {
        FAULT_clear_last_error(46037);
        retcode = 0;
    } else if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "TREE_window_find_option failed!", __FILE__, __LINE__);
        return iResult;
    }
    // With the update switch off, an existing option is left wholly alone: its values and
    // expressions are not looked at either.
    if (pc->tOption != NULLTAG && !giUpdateLegacyVariantOption) {
        var_note("L Option '%s' found. Update Options is off.", pszName);
        return 0;
    }
    if (pc->tOption == NULLTAG && !giCreateLegacyVariantOption) {
        var_note("L Option '%s' not found", pszName);
        return 0;
    }
    if (strcmp(pszAction, "delete") == 0) {
        // Reached only with the create switch on, since a missing option has otherwise returned
        // above.
        if (pc->tOption == NULLTAG) {
            var_note("L Option '%s' not found", pszName);
            return 0;
        }
        iResult = var_delete_option(tBOMWindow, pc->tOption, pszName);
        if (iResult == 0)
            NUV_UPL_store_change_fmt(NUV_UPL_COL_NOTES, NUV_UPL_STORE_APPEND, "L Option '%s' deleted", pszName);
        else
            var_note("L Option '%s' delete failed", pszName);
        return iResult;
    }
    int iCreated = 0;
    if (pc->tOption == NULLTAG) {
        const char *pszDesc = var_field(fld_pos.LVarOptDesc);
        // Besides the option and its revision, the call returns an expression and its block. The
        // block tag stays in the clause data, where var_expression_block finds it first.
        iResult = NUV_HDK_CALL(TREE_new_option(pidObject->RevTag, pszName, pszDesc, TREE_option_enumerated,
                                               &pc->tOption, &pc->tOptionRev, &pc->tVarExpr, &pc->tVarExprBlock));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Create new legacy option '%s' failed!", pszName);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            return iResult;
        }
        iCreated = 1;
        // The expression is saved before the block that holds it.
        iResult = NUV_HDK_CALL(ENT_save(pc->tVarExpr));
        if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(pc->tVarExprBlock));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "Error saving VE block for new legacy option '%s'!", pszName);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            return iResult;
        }
    }
    char *pszValAction = var_field(fld_pos.LVarOptValAction);
    NUV_STR_to_lower(pszValAction);
    if (strcmp(pszValAction, "delete") == 0) {
        NUV_UPL_delete_legacy_option_values(pc->tOptionRev, var_field(fld_pos.LVarOptVal));
    } else {
        // The "*" clears the old values before the new ones are added: an option with red and blue
        // and a line with green ends up with green alone.
        if (strcmp(pszValAction, "replace") == 0) NUV_UPL_delete_legacy_option_values(pc->tOptionRev, "*");
        var_add_values(pc, pszName);
        NUV_UPL_store_change_fmt(NUV_UPL_COL_NOTES, NUV_UPL_STORE_APPEND,
                                 iCreated ? "L Option '%s' created" : "L Option '%s' updated", pszName);
    }
    // Kept because the platform calls behind the expressions can change retcode, which would hide
    // a failure in the value step.
    const int iLast = retcode;
    // A newly created option gets its expressions even with the update switch off; otherwise it
    // would be left without the default its own line supplies.
    if (giUpdateLegacyVariantOption || iCreated) var_expressions(&cd, &iFailed);
    if (iFailed) return -1;
    // A failure in the value step takes precedence over whatever the expression step left in
    // retcode.
    return iLast != 0 ? iLast : retcode;
}

/* ================================================================================================
 * Run-wide state
 * ================================================================================================ */

void NUV_UPL_BOM_VARIANTS_reset(void)
{
    // With the ids cleared, the next line that sets expressions looks them up again instead of
    // using those of an earlier run.
    gtRevClassID = NULLTAG;
    gtVarExprBlockAttrID = NULLTAG;
    NUV_UPL_BOM_VARIANTS_cond_reset();
}
