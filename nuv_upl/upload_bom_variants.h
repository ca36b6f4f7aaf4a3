/*
 * upload_bom_variants.h
 *
 * BOM variants: modular options and conditions, legacy options with their values and their
 * default, set-if and error-if expressions, the legacy condition language, load-if conditions on
 * occurrences and legacy variant rules. The BOM upload hands its variant lines here; the
 * collaboration-context upload uses the variant-rule service on its own.
 */
#ifndef UPLOAD_BOM_VARIANTS_H
#define UPLOAD_BOM_VARIANTS_H

#include <hdk/hdk.h>

#include "upload_items.h"

/* Bracket pairs and levels a condition may hold (entry 0 of both tables is not used), and the
 * clauses one pair may span. */
#define NUV_UPL_BOM_MAX_BRACKETS        50
#define NUV_UPL_BOM_MAX_BRACKET_CLAUSES 150

/* Join codes of clauses. */
#define NUV_UPL_BOM_JOIN_AND 10
#define NUV_UPL_BOM_JOIN_OR  11

/* One clause being parsed and the platform objects around it. */
typedef struct NUV_UPL_BOM_clause_data_s {
    char *pszItemID;
    char *pszRevID;
    char *pszOptionName;
    char *pszEval;
    int iOperator;
    char *pszValue;
    tag_t tClause;
    tag_t tOption;
    tag_t tOptionRev;
    tag_t tItem;
    tag_t tRev;
    tag_t tBV;
    tag_t tWindow;
    tag_t tVarExpr;
    tag_t tVarExprBlock;
} NUV_UPL_BOM_clause_data_t;

typedef struct NUV_UPL_BOM_bracket_pair_s {
    int iBracketID;
    int iLevel;
    int iStartClauseID;
    int iEndClauseID;
} NUV_UPL_BOM_bracket_pair_t;

/* The parse state of one condition (or one clause). */
typedef struct NUV_UPL_BOM_condition_data_s {
    char *pszCondition;
    char *pszClause;
    char *pszClauseCopy;
    int aiLevelPairID[NUV_UPL_BOM_MAX_BRACKETS];
    int iBracketLevel;
    int iBracketPairCount;
    int iCurrentClauseID;
    int iJoin;
    int iErrorCount;
    int iOrValueCount;
    int iOrValueStartClauseID;
    int iOrValueEndClauseID;
    int iCreateClause;
    tag_t tGlobalWindow;
    NUV_UPL_item_data_t *pidParent;
    NUV_UPL_item_data_t *pidChild;
    NUV_UPL_BOM_clause_data_t cdClauseData;
    NUV_UPL_BOM_bracket_pair_t aBracketPairs[NUV_UPL_BOM_MAX_BRACKETS];
    /* kept for the clean-up: the heap parts of semicolon clauses, and a window opened on another
       item that still holds the clause list after the record moved to another window */
    int iPieceCount;
    char **ppszPieces;
    tag_t tListWindow;
    char *pszConditionCopy;
} NUV_UPL_BOM_condition_data_t;

/* One variant-rule upload. */
typedef struct NUV_UPL_BOM_optrule_data_s {
    tag_t tOptRule;
    tag_t tBOMOptRule;
    tag_t tBOMWindow;
    int iCreateOptRule;
    int iUpdateOptRule;
    int iReplaceOptRule;
    int iOptRuleCreated;
    const char *pszOptRuleName;
    const char *pszOptRuleDesc;
    const char *pszOptionSet;
    NUV_UPL_item_data_t *pidItem;
} NUV_UPL_BOM_optrule_data_t;

/* ---- dispatch, modular options and conditions ---- */
int NUV_UPL_bom_set_modular_variant_option(NUV_UPL_item_data_t *pidParent);
int NUV_UPL_bom_set_variant_condition(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);
int NUV_UPL_bom_set_modular_variant_condition(tag_t tOccTag);
int NUV_UPL_bom_set_legacy_variant_condition(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);

/* ---- legacy options, values and expressions ---- */
int NUV_UPL_bom_set_legacy_variant_option(NUV_UPL_item_data_t *pidObject, tag_t tBOMWindow);
int NUV_UPL_delete_legacy_option_values(tag_t tOptionRev, const char *pszValues);
int NUV_UPL_legacy_ov_find_option(const char *pszOptionText, tag_t *ptItem, tag_t *ptOption, tag_t *ptOptionRev);
int NUV_UPL_legacy_process_id_option_string(NUV_UPL_BOM_condition_data_t *pcdConditionData, int *piPartCount);
int NUV_UPL_legacy_ov_set_default_and_derived_val(NUV_UPL_BOM_condition_data_t *pcdConditionData);

/* ---- the legacy condition language ---- */
void NUV_UPL_legacy_ov_init(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_process_condition(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_toggle_brackets(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_process_clause(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_create_clause(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_get_item_data(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_process_operator(NUV_UPL_BOM_clause_data_t *pcdClauseData);
int NUV_UPL_legacy_ov_process_or_clause_values(NUV_UPL_BOM_condition_data_t *pcdConditionData);
int NUV_UPL_legacy_ov_update_bracket_clause_ids(NUV_UPL_BOM_condition_data_t *pcdConditionData, int iBaseClauseID);
/* Parses a condition text (a copy of it: the parse cuts its text) into the record's clause list
 * and toggles its brackets; 0 or the failing code (the error is stored). */
int NUV_UPL_legacy_ov_parse_condition(NUV_UPL_BOM_condition_data_t *pcdConditionData, const char *pszText);
/* Frees what the record holds: the clause list, a window it opened on another item, the copy of
 * the last clause, the parts of semicolon clauses and the text copy of parse_condition. */
void NUV_UPL_legacy_ov_free(NUV_UPL_BOM_condition_data_t *pcdConditionData);

/* ---- load-if conditions ---- */
int NUV_UPL_legacy_ov_build_variants(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t tBOMWindow);

/* ---- legacy variant rules ---- */
int NUV_UPL_bom_set_legacy_optrule(NUV_UPL_item_data_t *pidParent, tag_t tBOMWindow);
void NUV_UPL_legacy_optrule_init(NUV_UPL_BOM_optrule_data_t *pvrData);
int NUV_UPL_legacy_optrule_get_optrule(NUV_UPL_BOM_optrule_data_t *pvrData);
int NUV_UPL_legacy_optrule_set_details(NUV_UPL_BOM_optrule_data_t *pvrData);
int NUV_UPL_legacy_optrule_set_option_values(NUV_UPL_BOM_optrule_data_t *pvrData);

/* Puts the variant code's run-wide state back to its start (tests run several files). */
void NUV_UPL_BOM_VARIANTS_reset(void);
/* The run's memory of the conditions registered to go back with a line that is undone. */
void NUV_UPL_BOM_VARIANTS_cond_line_memory(void);

#endif /* UPLOAD_BOM_VARIANTS_H */
