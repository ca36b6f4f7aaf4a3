/*
 * nuv_lib_rux_searches.h
 *
 * Prepared searches for items, revisions, revision sequences and datasets, and the enquiry
 * builder for any persistent class.
 */
#ifndef NUV_LIB_RUX_SEARCHES_H
#define NUV_LIB_RUX_SEARCHES_H

#include <hdk/hdk.h>

/* Result codes of the searches. */
#define NUV_RSRCH_ITEM_NOT_UNIQUE 48055 /* the item id matches more than one item */
#define NUV_RSRCH_REV_NOT_UNIQUE  48056 /* the revision id matches several revisions of the item */
/* A search value longer than the search holds (128 characters, 127 for dataset names and types):
 * refused with an error entry on the error stack, never cut. */
#define NUV_RSRCH_VALUE_TOO_LONG 920006

#define NUV_RSRCH_VALUE_SIZE    129 /* item ids, revision ids, item names */
#define NUV_RSRCH_DS_VALUE_SIZE 128 /* dataset names and types */

/* Every search returns 0 with a null tag (or count 0) when nothing is found, and the toolkit's
 * code when the search itself fails, so that a failed search is never taken for "not found". */
int NUV_RSRCH_find_item(const char *pszItemId, tag_t *ptItem);
int NUV_RSRCH_find_items_by_name(const char *pszName, int *piItemCount, tag_t **pptItemTags);
int NUV_RSRCH_find_rev(const char *pszItemId, const char *pszRevId, tag_t *ptRev);
/* The revision of that id; of several sequences the active one (else the newest). */
int NUV_RSRCH_find_revision(tag_t tItem, const char *pszRevId, tag_t *ptRev);
int NUV_RSRCH_find_revision_sequences(tag_t tItem, const char *pszRevId, int *piCount, tag_t **pptRevs);
int NUV_RSRCH_find_revision_sequence(tag_t tItem, const char *pszRevId, int iSequence, tag_t *ptRev);
/* Datasets of that name and type (NULL or empty type: any type). */
int NUV_RSRCH_find_datasets(const char *pszName, const char *pszType, int *piDSsFound, tag_t **ptDSTags);
/* Forgets the prepared searches after a logout, which drops their enquiries: the next session's
 * searches build them again. */
void NUV_RSRCH_forget_searches(void);

/* ---- enquiry builder ---- */

/* An enquiry on one class: clauses added one by one, each ANDed to those before it. The values
 * are read through the addresses given with the clauses each time the enquiry runs. */
typedef struct NUV_RSRCH_enq_data_s {
    tag_t tEnq;               /* the clause added last */
    tag_t tClass;             /* the class searched */
    const char *pszClassName; /* the caller's class name (not copied) */
    tag_t tPreviousEnq;       /* the AND of all clauses so far */
    tag_t tLastEnq;           /* the enquiry that runs */
    int iObjectCount;         /* objects found by the last run */
    tag_t *ptObjects;         /* and their tags (platform heap; the caller frees them) */
} NUV_RSRCH_enq_data_t;

int NUV_RSRCH_enq_init_data(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszClassName);
/* A string clause: like when the text holds "*" at the time of the add, else equal. */
int NUV_RSRCH_enq_add_attr_string(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszAttrName, char **ppszValue,
                                  int *piAttrType, tag_t *ptAttrID);
int NUV_RSRCH_enq_add_attr_tag(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszAttrName, tag_t *ptValue,
                               int *piAttrType, tag_t *ptAttrID);
int NUV_RSRCH_enq_add_ids_to_filter(NUV_RSRCH_enq_data_t *pedEnqData, int iIDsCount, tag_t *ptIDs);
int NUV_RSRCH_enq_run(NUV_RSRCH_enq_data_t *pedEnqData);
/* Deletes the enquiry built so far; the found objects stay with the caller. */
void NUV_RSRCH_enq_free(NUV_RSRCH_enq_data_t *pedEnqData);
int NUV_RSRCH_enq_XXX(void);

#endif /* NUV_LIB_RUX_SEARCHES_H */
