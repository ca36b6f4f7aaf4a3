/*
 * nuv_lib_lists.h
 *
 * Growable containers on the platform heap: pointer lists of fixed-size elements, tables of
 * named pointer lists, string lists, and the unique append to a tag array.
 */
#ifndef NUV_LIB_LISTS_H
#define NUV_LIB_LISTS_H

#include <hdk/hdk.h>

/* A counted array of fixed-size elements in one platform-heap block, grown by one element per
 * add. Element i is at (char *)list + i * type_size; read `list` again after every add. */
typedef struct NUV_LST_ptr_list_s {
    int count;
    int type_size;
    void *list;
} NUV_LST_ptr_list_t;

/* One entry of a named-list table (a pointer list of these entries). */
typedef struct NUV_LST_named_list_s {
    char *name;
    NUV_LST_ptr_list_t plList;
} NUV_LST_named_list_t;

/* A count and a heap array of heap strings, both owned by the list. */
typedef struct NUV_LST_string_list_s {
    int count;
    char **list;
} NUV_LST_string_list_t;

void NUV_LST_string_init(NUV_LST_string_list_t *pslList);
void NUV_LST_string_add(NUV_LST_string_list_t *pslList, const char *pszText);
int NUV_LST_string_search(const NUV_LST_string_list_t *pslList, const char *pszText);
void NUV_LST_string_free(NUV_LST_string_list_t *pslList);

void NUV_LST_ptr_init(NUV_LST_ptr_list_t *pplList, int iTypeSize);
void NUV_LST_ptr_add(NUV_LST_ptr_list_t *pplList);
void NUV_LST_ptr_add_count(NUV_LST_ptr_list_t *pplList, int n);
void NUV_LST_ptr_free(NUV_LST_ptr_list_t *pplList);

/* The address of element i of a pointer list. */
#define NUV_LST_ptr_element(pplList, i) ((void *)((char *)(pplList)->list + (size_t)(i) * (size_t)(pplList)->type_size))

void NUV_LST_NAMED_init(NUV_LST_ptr_list_t *pplTable);
NUV_LST_named_list_t *NUV_LST_NAMED_store(NUV_LST_ptr_list_t *pplTable, const char *pszName,
                                          const NUV_LST_ptr_list_t *pplSource, int iTypeSize);
void NUV_LST_NAMED_add_to_stored_list(NUV_LST_named_list_t *pnlNamedList);
void NUV_LST_NAMED_get(const NUV_LST_ptr_list_t *pplTable, const char *pszName, NUV_LST_named_list_t **ppnlNamedList);
void NUV_LST_NAMED_free(NUV_LST_named_list_t *pnlNamedList);

/* Appends the new tags that the array does not hold yet, in order of first appearance; always 0. */
int NUV_LST_add_unique_tag(const tag_t *ptNewTags, int iNewCount, tag_t **pptTags, int *piCount);

/* Position (from 1) of the first element, taken as a string pointer, equal to the text; 0 when none. */
int NUV_LST_ptr_string_search(const NUV_LST_ptr_list_t *pplList, const char *pszText);

#endif /* NUV_LIB_LISTS_H */
