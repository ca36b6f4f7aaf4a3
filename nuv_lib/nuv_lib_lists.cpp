/*
 * nuv_lib_lists.cpp
 *
 * Pointer lists, named lists, string lists and the unique tag append.
 */
#include "nuv_lib_lists.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_heap_strings.h"
#include "nuv_lib_strings_hdk.h"
#include "nuv_trace.h"

// Keeps counted arrays that grow on the platform heap, with the count stored beside the block
// pointer. Named lists are built on pointer lists: a table is a pointer list whose elements carry
// a name and a further pointer list. Growing may move the block, so an element address taken
// before an add must be worked out again after it. Pointer lists and tag arrays grow through
// grow_or_exit, which does not return on failure, while string lists grow through
// NUV_STR_HDK_array_add_string. Text searches compare case-sensitively from the front.
__attribute__((used)) static const char s_szWhat[] = "@(#) NUV LIB Lists - Version [1.4.0], " __DATE__ " " __TIME__;

/* The callers fill the new last element right after an add and have no failure path; a heap
 * that cannot grow a list ends the run rather than let them write over an existing element. */
static void *grow_or_exit(void *pBlock, size_t iSize)
{
    void *pNew = NUV_HEAP_realloc(pBlock, iSize);
    // NULL for a request of zero bytes is no failure, so the size is tested too.
    if (pNew == NULL && iSize > 0) {
        fprintf(stderr, "\n** ERROR: Out of memory growing a list to %zu bytes - exiting **\n\n", iSize);
        exit(1);
    }
    return pNew;
}

/* ---- string lists --------------------------------------------------------------------------- */

void NUV_LST_string_init(NUV_LST_string_list_t *pslList)
{
    NUV_TRACE_SCOPE("NUV_LST_string_init");
    pslList->count = 0;
    pslList->list = NULL;
}

void NUV_LST_string_add(NUV_LST_string_list_t *pslList, const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_LST_string_add");
    NUV_STR_HDK_array_add_string(&pslList->list, &pslList->count, pszText, NULL);
}

// The result counts from 1 so that 0 can mean not found: a match at list[2] gives 3. A NULL text
// matches nothing, not even a NULL entry.
int NUV_LST_string_search(const NUV_LST_string_list_t *pslList, const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_LST_string_search");
    if (pszText == NULL) return 0;
    for (int i = 0; i < pslList->count; i++)
        if (pslList->list[i] != NULL && strcmp(pslList->list[i], pszText) == 0) return i + 1;
    return 0;
}

void NUV_LST_string_free(NUV_LST_string_list_t *pslList)
{
    NUV_TRACE_SCOPE("NUV_LST_string_free");
    // The strings go first, because their addresses are held in the array freed next.
    for (int i = 0; i < pslList->count; i++) NUV_FREE(pslList->list[i]);
    NUV_FREE(pslList->list);
    pslList->count = 0;
}

/* ---- pointer lists -------------------------------------------------------------------------- */

void NUV_LST_ptr_init(NUV_LST_ptr_list_t *pplList, int iTypeSize)
{
    NUV_TRACE("NUV_LST_ptr_init: element size [%d]\n", iTypeSize);
    pplList->count = 0;
    pplList->type_size = iTypeSize;
    pplList->list = NULL;
}

void NUV_LST_ptr_add(NUV_LST_ptr_list_t *pplList)
{
    NUV_TRACE_SCOPE("NUV_LST_ptr_add");
    NUV_LST_ptr_add_count(pplList, 1);
}

// Adds n elements in one growth step. With count 3, type_size 8 and n 2 the block becomes 40 bytes
// and count 5. The new elements are not cleared; the caller must fill them before anything reads
// them.
void NUV_LST_ptr_add_count(NUV_LST_ptr_list_t *pplList, int n)
{
    NUV_TRACE_SCOPE("NUV_LST_ptr_add_count");
    if (n <= 0) return;
    const size_t iSize = (size_t)(pplList->count + n) * (size_t)pplList->type_size;
    pplList->list = grow_or_exit(pplList->list, iSize);
    pplList->count += n;
}

void NUV_LST_ptr_free(NUV_LST_ptr_list_t *pplList)
{
    NUV_TRACE_SCOPE("NUV_LST_ptr_free");
    NUV_FREE(pplList->list);
    pplList->count = 0;
}

int NUV_LST_ptr_string_search(const NUV_LST_ptr_list_t *pplList, const char *pszText)
{
    NUV_TRACE_SCOPE("NUV_LST_ptr_string_search");
    if (pszText == NULL || pplList->list == NULL) return 0;
    for (int i = 0; i < pplList->count; i++) {
        // The element's first bytes are read as a char pointer, so this suits lists of strings or
        // of structures that begin with one.
        const char *pszElement = *(const char *const *)NUV_LST_ptr_element(pplList, i);
        if (pszElement != NULL && strcmp(pszElement, pszText) == 0) return i + 1;
    }
    return 0;
}

/* ---- named lists ---------------------------------------------------------------------------- */

void NUV_LST_NAMED_init(NUV_LST_ptr_list_t *pplTable)
{
    NUV_LST_ptr_init(pplTable, (int)sizeof(NUV_LST_named_list_t));
}

// The entry handed out points into the table's own block, so it holds until the next add to that
// table.
void NUV_LST_NAMED_get(const NUV_LST_ptr_list_t *pplTable, const char *pszName, NUV_LST_named_list_t **ppnlNamedList)
{
    *ppnlNamedList = NULL;
    if (pszName == NULL || pplTable->list == NULL) {
        NUV_TRACE("NUV_LST_NAMED_get: [%s] not found\n", pszName != NULL ? pszName : "(null)");
        return;
    }
    NUV_LST_named_list_t *pnlEntries = (NUV_LST_named_list_t *)pplTable->list;
    for (int i = 0; i < pplTable->count; i++) {
        if (pnlEntries[i].name != NULL && strcmp(pnlEntries[i].name, pszName) == 0) {
            *ppnlNamedList = &pnlEntries[i];
            NUV_TRACE("NUV_LST_NAMED_get: [%s] found at [%d] with [%d] elements\n", pszName, i,
                      pnlEntries[i].plList.count);
            return;
        }
    }
    NUV_TRACE("NUV_LST_NAMED_get: [%s] not found\n", pszName);
}

// A name already stored gives back its entry unchanged; pplSource is then not taken and stays the
// caller's to free.
NUV_LST_named_list_t *NUV_LST_NAMED_store(NUV_LST_ptr_list_t *pplTable, const char *pszName,
                                          const NUV_LST_ptr_list_t *pplSource, int iTypeSize)
{
    NUV_TRACE_SCOPE("NUV_LST_NAMED_store");

    NUV_LST_named_list_t *pnlEntry = NULL;
    NUV_LST_NAMED_get(pplTable, pszName, &pnlEntry);
    if (pnlEntry != NULL) return pnlEntry;

    NUV_LST_ptr_add(pplTable);
    // The entry address is worked out after the add, since the table's block may have moved.
    pnlEntry = (NUV_LST_named_list_t *)pplTable->list + (pplTable->count - 1);
    pnlEntry->name = NUV_STR_dup(pszName);
    if (pplSource != NULL)
        pnlEntry->plList = *pplSource; /* takes the source's block as it is */
    else
        NUV_LST_ptr_init(&pnlEntry->plList, iTypeSize);
    return pnlEntry;
}

void NUV_LST_NAMED_add_to_stored_list(NUV_LST_named_list_t *pnlNamedList)
{
    NUV_TRACE_SCOPE("NUV_LST_NAMED_add_to_stored_list");
    NUV_LST_ptr_add(&pnlNamedList->plList);
}

// Frees the name and the element block, but not what the elements point to. The entry itself stays
// in its table.
void NUV_LST_NAMED_free(NUV_LST_named_list_t *pnlNamedList)
{
    NUV_FREE(pnlNamedList->name);
    NUV_FREE(pnlNamedList->plList.list);
    pnlNamedList->plList.count = 0;
}

/* ---- tag arrays ----------------------------------------------------------------------------- */

int NUV_LST_add_unique_tag(const tag_t *ptNewTags, int iNewCount, tag_t **pptTags, int *piCount)
{
    retcode = 0;
    tag_t *ptTags = *pptTags;
    int iCount = *piCount;

    for (int i = 0; i < iNewCount; i++) {
        const tag_t tNew = ptNewTags[i];
        int iFound = 0;
        // The search covers tags appended earlier in this call, so repeats among the new tags drop
        // out too: {5} with new tags {7, 5, 7} becomes {5, 7}.
        for (int j = 0; j < iCount && !iFound; j++) iFound = (ptTags[j] == tNew);
        if (iFound) continue;

        if (iCount == 0) /* a fresh array, whatever the pointer held */
            ptTags = (tag_t *)grow_or_exit(NULL, sizeof(tag_t));
        else
            ptTags = (tag_t *)grow_or_exit(ptTags, sizeof(tag_t) * (size_t)(iCount + 1));
        ptTags[iCount++] = tNew;
    }

    NUV_TRACE("NUV_LST_add_unique_tag: [%d] new, [%d] before, [%d] now\n", iNewCount, *piCount, iCount);
    *pptTags = ptTags;
    *piCount = iCount;
    return retcode;
}
