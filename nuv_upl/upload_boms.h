/*
 * upload_boms.h
 *
 * The BOM upload (modes BOM and BOM_ADD) and the BOM services that the item and manufacturing
 * uploads call: parent and child resolution, BOM view revisions, BOM windows, occurrences and
 * their details, matching and update.
 */
#ifndef UPLOAD_BOMS_H
#define UPLOAD_BOMS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "upload_items.h"
#include "upload_boms_lines.h"

/* The attachment columns of BOM lines (one record per code: BL and BLCTXT) and where to attach. */
typedef struct NUV_UPL_BOM_occ_attach_data_s {
    int iDskRelationField; /* -1 not looked up yet, 0 no such column */
    int iDskItemIDField;
    int iDskRevIDField;
    tag_t tBOMWindow;
    tag_t tParentLine;
    tag_t tParentOcc;
} NUV_UPL_BOM_occ_attach_data_t;

extern tag_t gtViewType;

/* Driver, arguments and help */
void create_bom_parent_child(void);
void check_args_bom(void);
void get_view_type(void);
void usage_bom(void);
void nuv_upl_bom_count_last_parent(void);

/* Parent and child */
int nuv_upl_bom_get_parent(NUV_UPL_item_data_t *pid, int iKeyCount, int *piKeyFields);
int nuv_upl_bom_get_child(NUV_UPL_item_data_t *pid);

/* Update */
int nuv_upl_bom_update_child(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);
int nuv_upl_bom_update_occ(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t tChildTag);

/* Occurrence details */
int NUV_UPL_bom_set_occ_details(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);
int nuv_upl_bom_set_occ_data(tag_t tBvrTag, tag_t tOccTag, tag_t tChildTag);
int find_occurrence_note(const char *pszField, tag_t *ptOccNoteTag);

/* BOM-line properties and attachments */
void NUV_UPL_bom_init_attach_data(NUV_UPL_BOM_occ_attach_data_t *poad);
int NUV_UPL_bom_set_occ_gen_props(NUV_UPL_item_data_t *pid, const char *pszObjTypeCode, int iUnused, tag_t tBOMWindow,
                                  tag_t tParentLine, tag_t tBomLineOcc, int iLockAndSave);
int NUV_UPL_bom_set_occ_gen_prop(const char *pszProp, const char *pszValue, tag_t tValue, tag_t tBomLineOcc);
int NUV_UPL_bom_occ_attach_object(NUV_UPL_item_data_t *pid, NUV_UPL_BOM_occ_attach_data_t *poad);
int NUV_UPL_bom_set_in_context_props(NUV_UPL_item_data_t *pidChild);

/* Alternates, substitution, predecessors, publish links, absolute occurrence ids, effectivity */
int add_alternates(NUV_UPL_item_data_t *pidParent, tag_t tOcc);
int remove_alternates(tag_t tBOMLine);
int nuv_upl_bom_substitute_child(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild);
int nuv_upl_bom_substitute_child_subst(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild,
                                       NUV_UPL_item_data_t *pidSubstChild);
int nuv_upl_bom_substitute_child_revise(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild,
                                        NUV_UPL_item_data_t *pidSubstChild);
int substitute_child(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild, NUV_UPL_item_data_t *pidSubstChild);
int get_bl_occ_child_data(NUV_UPL_item_data_t *pid);
int nuv_upl_bom_set_predecessor(const char *pszPredecessor, tag_t tSuccessorBOMLineTag);
int nuv_upl_bom_set_occ_predecessor(const char *pszPredecessor, tag_t tParentLine, tag_t tOccurrence);
int NUV_UPL_bom_set_publish_link(tag_t tSourceOccTag);
int nuv_upl_bom_set_absoccid(tag_t tBOMWindowTag, tag_t tContextTopBOMLineTag, const char *pszAbsOccID,
                             tag_t tChildTag);
int nuv_upl_bom_set_incontext_absoccid(tag_t tOccurrence);
int NUV_UPL_bom_find_occ(tag_t tTopBOMLineTag, tag_t tChildOccTag, tag_t *ptFoundLine, logical lTagOnly);
int nuv_upl_bom_set_occ_absoccid(const char *pszAbsOccID, tag_t tParentLine, tag_t tOccurrence);
int NUV_UPL_bom_set_occ_effectivity(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild);

/* The objects an attach column pair names (item and revision columns; 0 = the line's ChildID and
 * ChildRev), as the object finder finds them: a heap array the caller frees. */
int NUV_UPL_bom_find_attach_objects(int iItemIDField, int iRevIDField, int *piCount, tag_t **pptObjects);

/* ---- shared by the BOM upload's own files ---------------------------------------------------- */

/* The open BOM window of the current parent, its top line, the occurrence the line made last. */
extern tag_t gtBomsWindow;
extern tag_t gtBomsParentLine;
extern tag_t gtBomsOcc;
/* The occurrences of the current child under the parent (a heap array). */
extern tag_t *gptBomsOccurrenceTags;
extern int giBomsOccurrenceCount;
/* Whether this parent's view revision was made by this run, and the per-parent tallies. */
extern int giBomsBvrCreated;
extern int giBomsParentBvCreatedCount;
extern int giBomsParentBvrUpdateCount;
extern int giBomsParentBvrUpdateFailCount;

const char *NUV_UPL_BOMS_value(int iPos);
int NUV_UPL_BOMS_is_set(const char *pszText);
void NUV_UPL_BOMS_status(const char *pszText, int iMode);
void NUV_UPL_BOMS_notes(const char *pszText, int iMode);
int NUV_UPL_BOMS_step_check(int iCode, const char *pszFunction, int iLine);
#define BOM_STEP_CHECK(code) NUV_UPL_BOMS_step_check((code), __func__, __LINE__)
[[noreturn]] void NUV_UPL_BOMS_fatal_property(const char *pszFormat, const char *pszName);
int NUV_UPL_BOMS_copy_id(char *pszOut, const char *pszIn);
void NUV_UPL_BOMS_unload_child(NUV_UPL_item_data_t *pid, tag_t tOcc);
void NUV_UPL_BOMS_free_children(void);
void NUV_UPL_BOMS_pl_close_target(void);
void NUV_UPL_BOMS_occ_reset(void);
void NUV_UPL_BOMS_context_reset(void);

/* Puts the BOM upload's run-wide state back to its start (tests run several files). */
void NUV_UPL_BOMS_reset(void);

/* How occurrence effectivity is written (OCC EFF MODE). */
extern char *gpszOccEffMode;

#endif /* UPLOAD_BOMS_H */
