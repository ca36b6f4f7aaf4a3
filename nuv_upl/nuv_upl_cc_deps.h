/*
 * nuv_upl_cc_deps.h
 *
 * What the object finder and the workflow upload use of the collaboration contexts, the folder
 * contents of a line and the default attributes of persistent classes. The modules that own them
 * replace the stand-ins of pending_relwf.cpp.
 */
#ifndef NUV_UPL_CC_DEPS_H
#define NUV_UPL_CC_DEPS_H

#include <hdk/hdk.h>

#include "nuv_lib_rux_functions.h"

/* The structure context named by a line. */
typedef struct NUV_UPL_CC_sc_data_s {
    char *pszSCName;
    char *pszSCType;
    tag_t tSC;
} NUV_UPL_CC_sc_data_t;

/* The collaboration context named by a line, with its structure context. */
typedef struct NUV_UPL_CC_cc_data_s {
    char *pszCCName;
    char *pszCCType;
    tag_t tCC;
    NUV_UPL_CC_sc_data_t scData;
} NUV_UPL_CC_cc_data_t;

extern char *gpszCCDefaultType;
extern char *gpszSCDefaultType;
extern char *gpszDatasetType;
extern char *gpszFolderType;

void NUV_UPL_CC_init_cc_data(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_get_cc(NUV_UPL_CC_cc_data_t *pccData);
int NUV_UPL_CC_find_cc_and_sc(NUV_UPL_CC_cc_data_t *pccData, int lReport);

/* The references of the folder named by the line's FolderContents column (a new heap array). */
int NUV_UPL_FL_get_folder_contents(int *piCount, tag_t **pptContents);

/* The default attribute values configured for a persistent class (RUX DEFAULT ATTRS FOR CLASS). */
int NUV_UPL_RUX_get_class_attr_defaults(const char *pszClassName, NUV_RUX_attr_list_t *pList);

#endif /* NUV_UPL_CC_DEPS_H */
