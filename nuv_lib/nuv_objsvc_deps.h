/*
 * nuv_objsvc_deps.h
 *
 * What the library's object services (create inputs, relations, datasets) use of the library
 * base, and the bounded copy they share.
 */
#ifndef NUV_OBJSVC_DEPS_H
#define NUV_OBJSVC_DEPS_H

#include <stddef.h>
#include <hdk/hdk.h>

#include "nuv_lib.h"

/* Bounded copy into a fixed buffer: always terminated; returns 1 when the text had to be cut. */
static inline int NUV_OBJ_copy(char *pszDest, size_t iSize, const char *pszSrc)
{
    size_t i = 0;
    if (iSize == 0) return 1;
    if (pszSrc == NULL) pszSrc = "";
    for (; pszSrc[i] != '\0' && i + 1 < iSize; i++) pszDest[i] = pszSrc[i];
    pszDest[i] = '\0';
    return pszSrc[i] != '\0';
}

#endif /* NUV_OBJSVC_DEPS_H */
