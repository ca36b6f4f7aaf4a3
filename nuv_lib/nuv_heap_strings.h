/*
 * nuv_heap_strings.h
 *
 * Strings that outlive the function that made them are copies on the platform heap, made here;
 * the platform heap is reached through three thin wrappers. Whoever receives such a string frees
 * it with NUV_FREE (or NUV_HEAP_free). None of these functions writes trace output.
 */
#ifndef NUV_HEAP_STRINGS_H
#define NUV_HEAP_STRINGS_H

#include <stddef.h>

/* A new heap copy of the text; a NULL text gives a new empty string. */
char *NUV_STR_dup(const char *pszText);

/* A new heap block of n + 1 bytes holding the first n characters of the text (all of it when it
 * is shorter; NULL counts as empty) and a terminator. n must be 0 or more. */
char *NUV_STR_ndup(const char *pszText, int n);

/* A new heap string a followed by b; a NULL text counts as empty. */
char *NUV_STR_concat(const char *pszA, const char *pszB);

/* A new heap string a followed by at most n characters of b; the block has room for all of a and b. */
char *NUV_STR_nconcat(const char *pszA, const char *pszB, int n);

/* The platform heap, results unchanged. */
void *NUV_HEAP_alloc(size_t iSize);
void *NUV_HEAP_realloc(void *pBlock, size_t iSize);
void NUV_HEAP_free(void *pBlock);

#endif /* NUV_HEAP_STRINGS_H */
