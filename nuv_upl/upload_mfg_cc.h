/*
 * upload_mfg_cc.h
 *
 * Collaboration contexts of the manufacturing upload: the collaboration context (CC) named by a
 * line, its structure context (SC) and the configuration context of each, the line step that finds
 * or creates them, and the lookup that other modules (object finder, workflow) use.
 *
 * The text fields of the records refer to the current line's value buffers (gaszFields) instead of
 * holding copies; a field is null when its column is absent or the line's value is empty. The one
 * exception is a configuration context's name read from the platform, which the record keeps as a
 * copy of its own (szCfgContextNameCopy).
 */
#ifndef UPLOAD_MFG_CC_H
#define UPLOAD_MFG_CC_H

#include <hdk/hdk.h>

#include "nuv_hdk_wrappers.h"

/* Longest CC or SC name the line may give (the platform's object-name limit). */
#define NUV_UPL_CC_NAME_MAX 128

/* One configuration context. */
typedef struct NUV_UPL_CC_cfg_data_s {
    char *pszCfgContextName;    /* CCCfgContext / SCCfgContext, or the context's own name */
    char *pszCfgContextNewName; /* the name to give it */
    char *pszCfgContextType;    /* CfgContextType, else CFG CONTEXT DEFAULT TYPE */
    char *pszRevRuleName;       /* CCRevRule / SCRevRule */
    int iOwnerKind;             /* 1 a CC's, 0 an SC's, -1 after a fill */
    tag_t tCfgContext;
    tag_t tRevRule;
    tag_t tSos; /* the variant rule (saved option set) */
    char szCfgContextNameCopy[NUV_NAME_BUF_SIZE];
} NUV_UPL_CC_cfg_data_t;

/* One structure context. */
typedef struct NUV_UPL_CC_sc_data_s {
    char *pszSCName;    /* SCName; the walk over all SCs points it at szSCNameCopy */
    char *pszSCNewName; /* NewSCName */
    char *pszSCType;    /* SCType, else SC DEFAULT TYPE */
    char *pszSCDesc;    /* SCDesc */
    int iSCInCC;        /* found among the CC's structure contexts */
    int iSCCreated;     /* created on the current line */
    tag_t tSC;
    NUV_UPL_CC_cfg_data_t scCfgData;
    char szSCNameCopy[NUV_NAME_BUF_SIZE];
} NUV_UPL_CC_sc_data_t;

/* One collaboration context with the line's structure context. */
typedef struct NUV_UPL_CC_cc_data_s {
    char *pszCCName;    /* CCName */
    char *pszCCNewName; /* NewCCName */
    char *pszCCType;    /* CCType, else CC DEFAULT TYPE */
    char *pszCCDesc;    /* CCDesc */
    int iCCCreated;     /* created on the current line */
    tag_t tCC;
    int iContentsCount; /* the CC's structure contexts (platform heap) */
    tag_t *ptContents;
    NUV_UPL_CC_sc_data_t scData;
    NUV_UPL_CC_cfg_data_t ccCfgData;
} NUV_UPL_CC_cc_data_t;

/* ---- records (fill from the current line) ------------------------------------------------------ */
void NUV_UPL_CC_init_cfg_data(NUV_UPL_CC_cfg_data_t *pccCfgData);
void NUV_UPL_CC_init_sc_data(NUV_UPL_CC_sc_data_t *pscData);
void NUV_UPL_CC_init_cc_data(NUV_UPL_CC_cc_data_t *pccData);

/* ---- the line step of the manufacturing mode (NUV_UPL_CC_process_cc_data: upload_mfg.h) --------- */
int NUV_UPL_CC_attach_cc_form(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_xxx(void);
/* Registers the CC step's memory of the line before (at the run's start). */
void NUV_UPL_CC_line_memory(void);

/* ---- collaboration contexts --------------------------------------------------------------------- */
int NUV_UPL_CC_get_cc(NUV_UPL_CC_cc_data_t *pccData);
/* The CC of the line before, kept by its name: spared the search, not the line's values, which are
 * written on it as on a found CC, its configuration context set up from the line as after a search. */
int NUV_UPL_CC_update_kept_cc(NUV_UPL_CC_cc_data_t *pccData);
/* The CC of the record's type and name that the get would find, with no change: none when its name
 * is too long or nothing is found. */
void NUV_UPL_CC_find_cc(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_set_cc_details(NUV_UPL_CC_cc_data_t *pccData);

/* ---- structure contexts ------------------------------------------------------------------------- */
int NUV_UPL_CC_find_sc(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_get_sc(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_set_sc_details(NUV_UPL_CC_cc_data_t *pccData, NUV_UPL_CC_sc_data_t *pscData);
int NUV_UPL_CC_add_sc_to_cc(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_add_product_to_sc(NUV_UPL_CC_cc_data_t *pccData);

/* ---- lookup for other modules ------------------------------------------------------------------- */
int NUV_UPL_CC_find_cc_and_sc(NUV_UPL_CC_cc_data_t *pccData, int iShowOutput);

/* ---- configuration contexts --------------------------------------------------------------------- */
int NUV_UPL_CC_set_cfg_context(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData);
int NUV_UPL_CC_set_cfg_context_details(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData);
int NUV_UPL_CC_set_sc_cfg_context(NUV_UPL_CC_sc_data_t *pscData);
int NUV_UPL_CC_configuration_set_revisionrule(tag_t tCfgContext, tag_t tRevRule);
int NUV_UPL_CC_set_cfg_context_sos(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData);

#endif /* UPLOAD_MFG_CC_H */
