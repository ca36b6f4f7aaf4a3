/*
 * upload_boms_lines.h
 *
 * Finding and making BOM views and lines: view revisions, windows, occurrence matching (defined
 * in upload_boms_keys.cpp), removal before update and occurrence creation.
 */
#ifndef UPLOAD_BOMS_LINES_H
#define UPLOAD_BOMS_LINES_H

#include <hdk/hdk.h>

#include "upload_items.h"

/* BOM view revisions */
int nuv_upl_bom_find_bvr(NUV_UPL_item_data_t *pid);
int nuv_upl_bom_get_bvr(NUV_UPL_item_data_t *pid);
void nuv_upl_bom_check_if_bvr_is_precise(NUV_UPL_item_data_t *pid);
int create_bv(NUV_UPL_item_data_t *pid);

/* Windows */
int nuv_upl_bom_create_window(NUV_UPL_item_data_t *pid, tag_t *ptWindow);
int nuv_upl_bom_create_window_main(NUV_UPL_item_data_t *pid);
int nuv_upl_bom_save_window(NUV_UPL_item_data_t *pid);
/* After a failed save of a view revision: the edits it still holds are dropped (see the source). */
void nuv_upl_bom_drop_unsaved(tag_t tBvr);
int nuv_upl_bom_close_window(void);
int nuv_upl_bom_get_children(NUV_UPL_item_data_t *pid);

/* Removal before update */
int nuv_upl_bom_remove_occurrences(NUV_UPL_item_data_t *pid);
int nuv_upl_bom_pre_delete_occurrences(NUV_UPL_item_data_t *pid);

/* Creation */
int nuv_upl_bom_add_child(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);
int add_occurrence(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);
int create_occurrence(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t *ptOcc);
int create_occurrence_with_bom_window(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t *ptOcc);
int NUV_UPL_BOM_create_new_occ_object(tag_t tBvr, tag_t tItem, tag_t tRev, tag_t tChildBv, tag_t *ptOcc);

/* Matching */
logical nuv_upl_bom_check_occ(tag_t tBomLine, int *piFieldCount, char ***pppszFieldNames, int *piFieldPositions,
                              int *piBomAttrIds);
/* Reads the line's key values of the update (BOM UPDATE ID FIELDS, .BOM_OCC_KEY) as their writes
 * read them, before any search: 1 when one is refused (the row error stored, the line refused). */
int NUV_UPL_BOMS_read_occurrence_key(void);
/* Reads them alike, storing no error: 1 when a value is one its write refuses (no occurrence holds
 * it: the line's own write then refuses it in its words). */
int NUV_UPL_BOMS_read_occurrence_key_quietly(void);
/* The k-th key column's value as its write reads it (the case modifier applied), as the key was
 * last read: "" before. */
const char *NUV_UPL_BOMS_key_text(int k);
/* Whether a BOM line holds the line's substitute child (SubstChildID, else the child; SubstChildRev
 * when given) and matches every other column of the key just read: the occurrence the line's
 * substitution made. */
logical NUV_UPL_BOMS_substituted_occ_matches(tag_t tBomLine);
/* Reads, once a line before the substituted occurrence is looked for, the substitute's ids and the
 * values the line writes on its occurrence, as their writes read them. */
void NUV_UPL_BOMS_read_substitute_values(void);
/* The substitute's item id as the line gives it (SubstChildID, else ChildID), as last read. */
const char *NUV_UPL_BOMS_substitute_item_text(void);
/* Whether a BOM line matches the key just read (the key's fields, in their order). */
logical nuv_upl_bom_check_occ_by_fields(tag_t tBomLine, int iFieldCount, const int *piFieldPositions);
/* Whether a BOM line holds already the value of the key column p, compared as the key search
 * compares it: writing it would change nothing. */
logical NUV_UPL_BOMS_occ_key_holds(tag_t tBomLine, int p);
/* The occurrence tOcc the line has just added or updated (eChange), its values written, must be one
 * its whole key finds again, or every run of the line would add another or change what an earlier
 * line's key finds: each key column asks the occurrence's line as the search asks the lines there.
 * A "*" finds only an occurrence that holds a value; any other key value finds it only when the
 * line's writes left it that value (another column may give the property another value, the child
 * may hold another name or id). The first column that does not find it refuses the line (1, its
 * error naming the column and both values), and the line's undo takes the change back. A line that
 * put another child in on purpose (a substitute) is not asked by the columns that name the child,
 * nor an updated occurrence by a column whose property a .BOM_OCC_NEW column moves on purpose.
 * tOccLine is the occurrence's line where the caller still holds it, else NULLTAG (looked up in a
 * window of its own, the main window's save may have closed). */
enum { NUV_UPL_BOMS_OCC_UNJUDGED = -1, NUV_UPL_BOMS_OCC_ADDED, NUV_UPL_BOMS_OCC_UPDATED, NUV_UPL_BOMS_OCC_SUBSTITUTED };
int NUV_UPL_BOMS_whole_key_refused(NUV_UPL_item_data_t *pidParent, tag_t tOcc, tag_t tOccLine, int eChange);
int nuv_upl_bom_get_occ_value(tag_t tBomLine, const char *pszAttr, int *piBomAttr, char **ppszValue);
int nuv_upl_bom_get_occ_obj_value(tag_t tBomLine, const char *pszTypeCode, const char *pszAttr, int *piBomAttr,
                                  char **ppszValue);
int NUV_UPL_bom_find_bom_lines(tag_t tTopBOMLine, int *piFieldCount, char ***pppszFieldNames, int *piFieldPositions,
                               int *piBomAttrIds, int *piLineCount, tag_t **pptLines);

/* The main BOM window of the current parent (NULLTAG while none is open). */
tag_t NUV_UPL_bom_main_window(void);

/* Sets the line's variant option on the parent (modular or legacy, by the columns it has). */
int NUV_UPL_bom_set_variant_option(NUV_UPL_item_data_t *pidParent);

/* Shared with the other BOM steps: the update's occurrence key (field positions and their BOM-line
 * attributes), the BOM-line name attribute (looked up once), their set-up and the reset. */
/* Looks the line's child up as a step of its own, the item service's rows not written (its texts
 * stay in the row), the lookup's result in *piResult: 1 when it gave no child (counted bad). */
int NUV_UPL_BOMS_child_step(NUV_UPL_item_data_t *pidChild, int *piResult);

extern int giBomsUpdateFieldCount;
extern int *gpiBomsUpdateFieldIds;
extern int giBomsLineNameAttr;
void NUV_UPL_BOMS_build_occurrence_key(void);
void NUV_UPL_BOMS_resolve_names(void);
void NUV_UPL_BOMS_lines_reset(void);
/* The comparison rule of a data-line value with a BOM-line value ("*" any value, "NULL" none). */
logical NUV_UPL_BOMS_value_matches(const char *pszInput, const char *pszCandidate);
/* Puts the key matching's run-wide state back to its start (upload_boms_keys.cpp). */
void NUV_UPL_BOMS_keys_reset(void);
/* Closes the window in which occurrences made without the main window are asked for their lines
 * (its lines are of the parent's lines so far: another parent, an undone line, the run's end). */
void NUV_UPL_BOMS_ask_window_close(void);

#endif /* UPLOAD_BOMS_LINES_H */
