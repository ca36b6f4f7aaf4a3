/*
 * nuv_heap_strings.cpp
 *
 * Heap copies of strings and the wrappers of the platform heap.
 */
#include "nuv_heap_strings.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <hdk/hdk.h>

/* The callers of the string copies have no failure path: a heap that cannot give a few bytes
 * ends the process with a clear message rather than a crash on a null pointer later. */
static char *heap_string(size_t iSize)
{
    char *psz = (char *)HEAP_alloc(iSize);
    if (psz == NULL) {
        fprintf(stderr, "\n** ERROR: Out of memory (%zu bytes) - exiting **\n\n", iSize);
        exit(1);
    }
    return psz;
}

char *NUV_STR_dup(const char *pszText)
{
    const size_t iLen = pszText != NULL ? strlen(pszText) : 0;
    char *psz = heap_string(iLen + 1);
    if (iLen > 0) memcpy(psz, pszText, iLen);
    psz[iLen] = '\0';
    return psz;
}

char *NUV_STR_ndup(const char *pszText, int n)
{
    if (n < 0) n = 0;
    size_t iLen = pszText != NULL ? strnlen(pszText, (size_t)n) : 0;
    char *psz = heap_string((size_t)n + 1);
    if (iLen > 0) memcpy(psz, pszText, iLen);
    psz[iLen] = '\0';
    return psz;
}

char *NUV_STR_concat(const char *pszA, const char *pszB)
{
    const size_t iLenA = pszA != NULL ? strlen(pszA) : 0;
    const size_t iLenB = pszB != NULL ? strlen(pszB) : 0;
    char *psz = heap_string(iLenA + iLenB + 1);
    if (iLenA > 0) memcpy(psz, pszA, iLenA);
    if (iLenB > 0) memcpy(psz + iLenA, pszB, iLenB);
    psz[iLenA + iLenB] = '\0';
    return psz;
}

char *NUV_STR_nconcat(const char *pszA, const char *pszB, int n)
{
    const size_t iLenA = pszA != NULL ? strlen(pszA) : 0;
    const size_t iLenB = pszB != NULL ? strlen(pszB) : 0;
    size_t iTake = n > 0 ? (size_t)n : 0;
    if (iTake > iLenB) iTake = iLenB;
    char *psz = heap_string(iLenA + iLenB + 1);
    if (iLenA > 0) memcpy(psz, pszA, iLenA);
    if (iTake > 0) memcpy(psz + iLenA, pszB, iTake);
    psz[iLenA + iTake] = '\0';
    return psz;
}

void *NUV_HEAP_alloc(size_t iSize)
{
    return HEAP_alloc(iSize);
}

void *NUV_HEAP_realloc(void *pBlock, size_t iSize)
{
    return HEAP_realloc(pBlock, iSize);
}

void NUV_HEAP_free(void *pBlock)
{
    HEAP_free(pBlock);
}
