/*
 * nuv_upl_cc_deps.h
 *
 * What the object finder and the workflow upload use of the collaboration contexts, the folder
 * contents of a line and the default attributes of persistent classes, as their own modules
 * define them.
 */
#ifndef NUV_UPL_CC_DEPS_H
#define NUV_UPL_CC_DEPS_H

#include <hdk/hdk.h>

#include "nuv_lib_rux_functions.h"
#include "upload_folders.h"
#include "upload_mfg_cc.h"

extern char *gpszCCDefaultType;
extern char *gpszSCDefaultType;
extern char *gpszDatasetType;

/* The default attribute values configured for a persistent class (RUX DEFAULT ATTRS FOR CLASS). */
int NUV_UPL_RUX_get_class_attr_defaults(const char *pszClassName, NUV_RUX_attr_list_t *pList);

#endif /* NUV_UPL_CC_DEPS_H */
