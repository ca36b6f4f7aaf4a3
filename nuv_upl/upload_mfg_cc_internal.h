/*
 * upload_mfg_cc_internal.h
 *
 * Helpers shared by the collaboration-context files of the manufacturing upload.
 */
#ifndef UPLOAD_MFG_CC_INTERNAL_H
#define UPLOAD_MFG_CC_INTERNAL_H

#include "upload_mfg_cc.h"

/* The line's value of a column: null when the column is absent or the value empty. */
char *cc_value(int iPos);
/* Appends a word to the status or the notes column of the current row. */
void cc_status(const char *pszText);
/* A word of a change the line made: a refused line's row leaves it out. */
void cc_change(const char *pszText);
void cc_note(const char *pszText);
/* A note of a change the line made (a name changed, an object attached and where): a refused line's
 * row leaves it out. */
void cc_change_note(const char *pszText);
/* 1, with a row error naming the column, when a CC or SC name is longer than the platform takes. */
int cc_name_too_long(const char *pszColumn, const char *pszValue);
/* Lists the CC's structure contexts into the record (after a reload without lock); the result of
 * the listing. */
int cc_list_structure_contexts(NUV_UPL_CC_cc_data_t *pccData);
/* The first CC of the type and name in the workspace (the CC step's own search) in *ptCC, NULL when
 * there is none; the search's result. Changes nothing. */
int cc_find_first(const char *pszType, const char *pszName, tag_t *ptCC);

/* Stores the platform's error stack of the last failed call (retcode) with a text. */
#define CC_HDK_ERRORS(text) NUV_UPL_store_hdk_errors(retcode, (text), __FILE__, __LINE__)

#endif /* UPLOAD_MFG_CC_INTERNAL_H */
