/*
 * upload_boms_occ.h
 *
 * Occurrence details: notes, BOM-line properties and attachments, in-context properties,
 * alternates and child substitution.
 */
#ifndef UPLOAD_BOMS_OCC_H
#define UPLOAD_BOMS_OCC_H

#include <hdk/hdk.h>

#include "upload_items.h"

/* The attachment columns of BOM lines (one record per code: BL and BLCTXT) and where to attach. */
typedef struct NUV_UPL_BOM_occ_attach_data_s {
    int iDskRelationField; /* -1 not looked up yet, 0 no such column */
    int iDskItemIDField;
    int iDskRevIDField;
    tag_t tBOMWindow;
    tag_t tParentLine;
    tag_t tParentOcc;
} NUV_UPL_BOM_occ_attach_data_t;

/* Occurrence details */
/* Sets the line's details on the occurrence (the child's tOccTag, its line tBomLineOccTag when made or
 * found in the main window) and saves them; the change eChange (NUV_UPL_BOMS_OCC_..., UNJUDGED for
 * none) is judged by the line's whole key (NUV_UPL_BOMS_whole_key_refused). The number of failed
 * steps, a refusal of the judgement one of them. */
int NUV_UPL_bom_set_occ_details(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, int eChange);
int nuv_upl_bom_set_occ_data(tag_t tBvrTag, tag_t tOccTag, tag_t tChildTag);
int find_occurrence_note(const char *pszField, tag_t *ptOccNoteTag);

/* BOM-line properties and attachments */
void NUV_UPL_bom_init_attach_data(NUV_UPL_BOM_occ_attach_data_t *poad);
int NUV_UPL_bom_set_occ_gen_props(NUV_UPL_item_data_t *pid, const char *pszObjTypeCode, int iUnused, tag_t tBOMWindow,
                                  tag_t tParentLine, tag_t tBomLineOcc, int iLockAndSave);
int NUV_UPL_bom_set_occ_gen_prop(const char *pszProp, const char *pszValue, tag_t tValue, tag_t tBomLineOcc);
/* Whether the colon column at iFieldNo is left unwritten by the line: a key's "*", a key of a
 * BOM-line property that another column of the line gives, a key of another object's property, a
 * key value that the BOM line tBomLine holds already (NULLTAG: no line to ask). */
int NUV_UPL_bom_occ_column_left(int iFieldNo, tag_t tBomLine);
/* Whether column p is a key of the occurrence in the line's mode (a .BOM_OCC_KEY column, or one of
 * the update modes' key). */
int NUV_UPL_bom_is_occ_key(int p);
/* Whether a .BOM_OCC_NEW column of the line gives the property of key column p a value: the line
 * moves the occurrence its key found to that value on purpose. */
int NUV_UPL_bom_occ_key_renewed(int p);
/* Whether the quantity column at iPos makes the occurrence "as required" in place of a number (the
 * Qty column's "A..." words, its "0" under BOM SET ZERO QTY TO AS REQ). */
int NUV_UPL_bom_qty_as_required(int iPos);
int NUV_UPL_bom_occ_attach_object(NUV_UPL_item_data_t *pid, NUV_UPL_BOM_occ_attach_data_t *poad);
int NUV_UPL_bom_set_in_context_props(NUV_UPL_item_data_t *pidChild);

/* Alternates and substitution */
int add_alternates(NUV_UPL_item_data_t *pidParent, tag_t tOcc);
int remove_alternates(tag_t tBOMLine);
int nuv_upl_bom_substitute_child(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild);
int nuv_upl_bom_substitute_child_subst(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild,
                                       NUV_UPL_item_data_t *pidSubstChild);
int nuv_upl_bom_substitute_child_revise(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild,
                                        NUV_UPL_item_data_t *pidSubstChild);
int substitute_child(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild, NUV_UPL_item_data_t *pidSubstChild);
int get_bl_occ_child_data(NUV_UPL_item_data_t *pid);

/* The objects an attach column pair names (item and revision columns; 0 = the line's ChildID and
 * ChildRev), as the object finder finds them: a heap array the caller frees. */
int NUV_UPL_bom_find_attach_objects(int iItemIDField, int iRevIDField, int *piCount, tag_t **pptObjects);

/* Puts the occurrence details' run-wide state back to its start. */
void NUV_UPL_BOMS_occ_reset(void);

#endif /* UPLOAD_BOMS_OCC_H */
