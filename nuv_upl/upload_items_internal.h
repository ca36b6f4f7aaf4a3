/*
 * upload_items_internal.h
 *
 * Helpers shared by the files of the item and revision service: the line entry and the get
 * (upload_items.cpp) with its searches (upload_items_find.cpp), and the create and update
 * (upload_items_update.cpp) with the copy (upload_items_copy.cpp) and renaming
 * (upload_items_rename.cpp).
 */
#ifndef UPLOAD_ITEMS_INTERNAL_H
#define UPLOAD_ITEMS_INTERNAL_H

#include "upload_items.h"

/* Appends a word to the status or the notes column of the current row. */
void iu_status(const char *pszWord);
void iu_notes(const char *pszWord);
/* A note of a change the line made: a refused line's row leaves it out. */
void iu_change_notes(const char *pszWord);
/* Searches again for what a line made (NUV_UPL_search_again_fn): the item of the record's id, and
 * the revision of its id under its item (the context is the line's NUV_UPL_item_data_t). */
int iu_item_by_id_again(void *pContext, int *piFound, tag_t **pptFound);
int iu_rev_again(void *pContext, int *piFound, tag_t **pptFound);

/* The line's value of a column (empty for none); a word appended to, or set as, the status or the
 * notes column of the current row (iMode: NUV_UPL_STORE_*). */
const char *it_field(int iPos);
void it_status(const char *pszWord, int iMode);
void it_notes(const char *pszWord, int iMode);
/* The revision of a found item as the get plans it: by its id, the latest or the rule's, and
 * whether a missing one is made or a found one updated (no change). */
void it_plan_rev(tag_t tItem, const char *pszRevID, const char *pszItemType, const NUV_UPL_create_options_t *pco,
                 int iUpdateRev, NUV_UPL_item_plan_t *pp);

#endif /* UPLOAD_ITEMS_INTERNAL_H */
