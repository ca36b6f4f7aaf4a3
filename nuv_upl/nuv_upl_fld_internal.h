/*
 * nuv_upl_fld_internal.h
 *
 * Helpers shared by the source files of the field model only.
 */
#ifndef NUV_UPL_FLD_INTERNAL_H
#define NUV_UPL_FLD_INTERNAL_H

#include <string.h>

#include "nuv_upl_field_functions.h"
#include "nuv_upl_fld_deps.h"

/* True when a text is set and not empty. */
static inline int fld_is_set(const char *pszText) { return pszText != NULL && pszText[0] != '\0'; }

/* Resets of the private state of the other source files of the field model (tests). */
void fld_reset_header_state(void);
void fld_reset_defaults_state(void);
void fld_reset_line_state(void);
void fld_reset_object_state(void);

#endif /* NUV_UPL_FLD_INTERNAL_H */
