/*
 * nuv_upl_fld_internal.h
 *
 * Helpers shared by the source files of the field model only.
 */
#ifndef NUV_UPL_FLD_INTERNAL_H
#define NUV_UPL_FLD_INTERNAL_H

#include <string.h>

#include "nuv_upl_field_functions.h"
#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_register_modules.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "upload_boms.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"

/* True when a text is set and not empty. */
static inline int fld_is_set(const char *pszText)
{
    return pszText != NULL && pszText[0] != '\0';
}

/* Resets of the private state of the other source files of the field model (tests). */
void fld_reset_header_state(void);
void fld_reset_defaults_state(void);
void fld_reset_line_state(void);
void fld_reset_object_state(void);

#endif /* NUV_UPL_FLD_INTERNAL_H */
