/*
 * nuv_upl_fld_deps.h
 *
 * What the field model uses of other parts of the program whose headers do not declare it yet.
 */
#ifndef NUV_UPL_FLD_DEPS_H
#define NUV_UPL_FLD_DEPS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_register_modules.h"
#include "nuv_upl_modules.h"

/* ---- run control: the run's clock in milliseconds ------------------------------------------- */
long NUV_UPL_clock_ms(void);

/* ---- propagation store of project relations ---------------------------------------------------- */
extern int giPORLevel;
extern int giPORBaseLevel;
extern int giPORCapacity;
extern tag_t *gptPORLevelTags;
extern tag_t *gptPOROwnerTags;

/* ---- object details and BOM upload -------------------------------------------------------------- */
extern int giSettingMandatoryAttributes;
extern char *gpszOccEffMode;

#endif /* NUV_UPL_FLD_DEPS_H */
