/*
 * nuv_upl_fld_deps.h
 *
 * The headers of the run, the configuration and the module registry, and the state of other
 * subsystems that the field model uses and that no header declares yet (defined, until those
 * subsystems are built, in pending_fields_details.cpp).
 */
#ifndef NUV_UPL_FLD_DEPS_H
#define NUV_UPL_FLD_DEPS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_register_modules.h"
#include "nuv_upl_modules.h"

/* ---- propagation store of project relations ---------------------------------------------------- */
extern int giPORLevel;
extern int giPORBaseLevel;
extern int giPORLevelTagsSize;
extern tag_t *gptPORLevelTags;
extern tag_t *gptPOROwnerTags;

/* ---- object details and BOM upload -------------------------------------------------------------- */
extern int giSettingMandatoryAttributes;
extern char *gpszOccEffMode;

#endif /* NUV_UPL_FLD_DEPS_H */
