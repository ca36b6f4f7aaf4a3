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

/* Copies a text into a buffer of iSize bytes, cut to fit; returns 1 when it had to be cut. */
static inline int fld_copy(char *pszDest, size_t iSize, const char *pszSrc)
{
    if (iSize == 0) return 1;
    if (pszSrc == NULL) pszSrc = "";
    size_t iLen = strlen(pszSrc);
    int iCut = 0;
    if (iLen >= iSize) {
        iLen = iSize - 1;
        iCut = 1;
    }
    memmove(pszDest, pszSrc, iLen);
    pszDest[iLen] = '\0';
    return iCut;
}

/* Appends a text to a buffer of iSize bytes, cut to fit; returns 1 when it had to be cut. */
static inline int fld_append(char *pszDest, size_t iSize, const char *pszSrc)
{
    size_t iUsed = strnlen(pszDest, iSize);
    if (iUsed >= iSize) return 1;
    return fld_copy(pszDest + iUsed, iSize - iUsed, pszSrc);
}

/* True when a text is set and not empty. */
static inline int fld_is_set(const char *pszText) { return pszText != NULL && pszText[0] != '\0'; }

/* Resets of the private state of the other source files of the field model (tests). */
void fld_reset_header_state(void);
void fld_reset_defaults_state(void);
void fld_reset_line_state(void);
void fld_reset_object_state(void);

#endif /* NUV_UPL_FLD_INTERNAL_H */
