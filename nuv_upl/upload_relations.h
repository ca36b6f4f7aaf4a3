/*
 * upload_relations.h
 *
 * The relations upload (mode RELATIONS) and what the other modes use of it: the relation options
 * and columns, the relation type of a line, the attach and find services, pasting and cutting
 * relations and folder contents, and the object finder that turns the columns of one side of a
 * line (parent or child) into a list of objects.
 */
#ifndef UPLOAD_RELATIONS_H
#define UPLOAD_RELATIONS_H

#include <hdk/hdk.h>

#include "nuv_upl_field_functions.h"
#include "upload_mfg_cc.h"
#include "upload_items.h"

#define NUV_UPL_REL_NAME_SIZE   129 /* relation type names: 128 and the terminator */
#define NUV_UPL_OBJ_SEARCH_SIZE 129 /* types, names, ids of a search: 128 and the terminator */
#define NUV_UPL_OBJ_USER_SIZE   33  /* owner and group of a database search: 32 and the terminator */
#define NUV_UPL_OBJ_STATUS_SIZE 240 /* the outcome word of one side */

/* Kinds of objects. */
#define NUV_UPL_OT_NONE    0
#define NUV_UPL_OT_ITEM    1
#define NUV_UPL_OT_REV     2
#define NUV_UPL_OT_DATASET 3
#define NUV_UPL_OT_FORM    4
#define NUV_UPL_OT_FOLDER  5
#define NUV_UPL_OT_OTHER   6

/* Multi parent and child options. */
#define NUV_UPL_REL_MULTI_NONE  0
#define NUV_UPL_REL_MULTI_FIRST 1
#define NUV_UPL_REL_MULTI_ALL   2

/* Column positions of the relations module (0: the header has no such column) and the kinds of the
 * line's children and parents. */
typedef struct NUV_UPL_REL_positions_s {
    int ChildDatasetName;
    int ChildFormName;
    int RelationName;
    int NewRelation;
    int otChildType;
    int otParentType;
    int ChildType;
    int ChildName;
    int ChildRelation;
    int ParentType;
    int ParentName;
    int ParentRelation;
    int ChildOwner;
    int ChildGroup;
    int ChildPUID;
    int ChildClass;
    int ParentOwner;
    int ParentGroup;
    int ParentPUID;
    int ParentClass;
} NUV_UPL_REL_positions_t;

extern NUV_UPL_REL_positions_t rel_pos;

extern char *gpszRelName;
extern tag_t gtRelType;
extern char *gpszNewRelName;
extern int giNewRelation;
extern tag_t gtNewRelType;
extern char *gpszRelParentType;
extern char *gpszRelChildType;
extern int giCutRelations;
extern int giPasteRelations;
extern char *gpszRelParentDskType;
extern char *gpszRelChildDskType;
extern char *gpszParentRelationName;
extern tag_t gtParentRelType;
extern char *gpszChildRelationName;
extern tag_t gtChildRelType;
extern char *gpszRelMultiParentOption;
extern int giRelMultiParentOption;
extern char *gpszRelMultiChildOption;
extern int giRelMultiChildOption;
extern int giRelKelvardOverride;
/* Set by nuv_upl_find_relation when several related objects matched (the datasets upload reads it). */
extern int giRelDuplicatesFound;

/* The object-search record of one side of a line. */
typedef struct NUV_UPL_OBJ_gen_obj_data_s {
    int iItemIDField;
    int iRevIDField;
    int iTypeField;
    int iNameField;
    int iCCNameField;
    int iSCNameField;
    int iOwnerField;
    int iGroupField;
    char szType[NUV_UPL_OBJ_SEARCH_SIZE];
    char szName[NUV_UPL_OBJ_SEARCH_SIZE];
    char szObjectItemID[NUV_UPL_OBJ_SEARCH_SIZE];
    char szObjectRevID[NUV_UPL_OBJ_SEARCH_SIZE];
    int iCurrentIndex;
    int iObjectCount; /* -1 until a search was made */
    tag_t *ptObjects;
    char szOwningRelationType[NUV_UPL_REL_NAME_SIZE];
    tag_t tOwningRelationType;
    tag_t tOwningObject;
    NUV_UPL_item_data_t idItemData;
    int otParentType;
    NUV_UPL_CC_cc_data_t ccData;
    NUV_UPL_object_data_t odObjectData;
    tag_t tObject;
    char szObjectType[NUV_UPL_OBJ_SEARCH_SIZE];
    char szObjectName[NUV_UPL_OBJ_SEARCH_SIZE];
    int otSearchType;
    int otObjectType;
    char szStatus[NUV_UPL_OBJ_STATUS_SIZE];
    int iBuildLine;
    char szOwner[NUV_UPL_OBJ_USER_SIZE];
    char szGroup[NUV_UPL_OBJ_USER_SIZE];
    NUV_UPL_item_fields_data_t ifdItemFieldsData;
    int iParentChildFieldsCount;
    int *piParentChildFields;
    int iLineValues; /* which of szType, szName, szOwner, szGroup a line's cell gave (NUV_UPL_OBJ_FROM_*) */
} NUV_UPL_OBJ_gen_obj_data_t;

#define NUV_UPL_OBJ_FROM_TYPE 1
#define NUV_UPL_OBJ_FROM_NAME 2
#define NUV_UPL_OBJ_FROM_OWNER 4
#define NUV_UPL_OBJ_FROM_GROUP 8

/* ---- module callbacks ---------------------------------------------------------------------------- */
void check_args_rel(void);
void rel_read_preferences(void);
void record_settings_rel(void);
void check_fields_rel(void);
int read_cfg_rel(const char *option, const char *value, const char *tag);
void process_fld_rel(const char *field, int position, int *used);
void create_rel(void);
void print_summary_rel(void);
void set_defaults_rel(void);
void init_relations(void);
void usage_rel(void);

/* ---- relation type of a line, attachment kinds --------------------------------------------------- */
int get_rel_type(const char *pszRelName, tag_t *ptRelType);
int NUV_UPL_REL_get_field_relation(int iFieldNo, const char *pszDefName, tag_t tDefType, char *pszRelName,
                                   tag_t *ptRelType);
void NUV_UPL_REL_set_attachment_types(void);

/* ---- relations upload of a line ------------------------------------------------------------------ */
int create_rel2(void);

/* ---- services for other modules ------------------------------------------------------------------ */
int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszStatus);
int nuv_upl_find_relation(tag_t tObject, const char *pszRelName, tag_t tRelType, const char *pszObjType,
                          const char *pszObjName, const char *pszItemID, const char *pszRevID, tag_t *ptFound);

/* ---- paste, cut and re-paste --------------------------------------------------------------------- */
/* What a line with a cut or a new relation does with one child: cut it, cut it and paste it again
 * under the new relation type, or leave it where it is. */
enum NUV_UPL_REL_cut_action_e { NUV_UPL_REL_CUT_ONLY, NUV_UPL_REL_CUT_MOVE, NUV_UPL_REL_CUT_KEEP };
int NUV_UPL_REL_cut_action(tag_t tHangsBy, tag_t tNewType);
int NUV_UPL_REL_paste_lnk_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszStatus);
int NUV_UPL_REL_create_lnk_with_rux(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation);
int NUV_REL_set_relation_attrs(tag_t tRelation, tag_t tPrimary, tag_t tSecondary, tag_t tRelType,
                               const char *pszRelType);
/* The relation of a relation type named between two objects takes the line's colon fields that are
 * the relation's (NUV_REL_set_relation_attrs); a line that has none leaves it alone, with no word. */
int NUV_REL_update_relation_fields(tag_t tPrimary, tag_t tSecondary, const char *pszRelType);
int NUV_UPL_REL_xxx(void);
int NUV_UPL_REL_paste_objects(NUV_UPL_OBJ_gen_obj_data_t *pgenParent);
int NUV_UPL_REL_cut_objects(NUV_UPL_OBJ_gen_obj_data_t *pgenParent);
int NUV_UPL_REL_paste_children(NUV_UPL_OBJ_gen_obj_data_t *pgenParent, NUV_UPL_OBJ_gen_obj_data_t *pgenChild);
int NUV_UPL_REL_cut_lnk_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszStatus);
int NUV_UPL_REL_cut_folder_object(tag_t tFolder, tag_t tObject, char *pszStatus);
int NUV_UPL_REL_paste_folder_object(tag_t tFolder, tag_t tObject, char *pszStatus);
/* Forgets the child records of the paste and the cut: the next run sets them up again. */
void NUV_UPL_REL_reset_children(void);

/* ---- object-search record ------------------------------------------------------------------------ */
void NUV_UPL_OBJ_init_structure(NUV_UPL_OBJ_gen_obj_data_t *pgen);
void NUV_UPL_OBJ_find_gen_obj_fields(NUV_UPL_OBJ_gen_obj_data_t *pgen, const char *pszWord);
/* Releases the record's object list: count 0, no current object. */
void NUV_UPL_OBJ_free_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen);
/* A record kept for the whole run, once set up, is line memory: put back as it was at the line's
 * start when a line is undone. What its empty cells take (and, with iKeepsRelation, the relation it
 * keeps once set) is handed to the next batch of a chain as the memory "FINDER <pszName>". */
void NUV_UPL_OBJ_keep_line_memory(NUV_UPL_OBJ_gen_obj_data_t *pgen, const char *pszName, int iKeepsRelation);
/* At a run's start: the records kept by a run before in the same process (the unit tests run many)
 * are not this run's memory until this run sets them up again, so none is handed on before then. */
void NUV_UPL_OBJ_line_memory_new_run(void);

/* ---- parents and children of a line -------------------------------------------------------------- */
int NUV_UPL_OBJ_find_primary_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen);
int NUV_UPL_OBJ_find_secondary_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen);
int NUV_UPL_OBJ_find_primary_object_by_puid(NUV_UPL_OBJ_gen_obj_data_t *pgen);
int NUV_UPL_OBJ_find_secondary_object_by_puid(NUV_UPL_OBJ_gen_obj_data_t *pgen);

/* ---- general search and iteration ---------------------------------------------------------------- */
int NUV_UPL_OBJ_find_general_objects(NUV_UPL_OBJ_gen_obj_data_t *pgen);
int NUV_UPL_OBJ_find_item_rev_inc_keys(NUV_UPL_item_fields_data_t *pifd);
int NUV_UPL_OBJ_find_item_rev(NUV_UPL_item_data_t *pid, int iItemIDField, int iRevIDField, char *pszStatus,
                              int iBuildLine);
int NUV_UPL_OBJ_find_dsk_objects(const char *pszType, const char *pszName, const char *pszOwner, const char *pszGroup,
                                 int *piCount, tag_t **pptObjects);
int NUV_UPL_OBJ_get_first_object(NUV_UPL_OBJ_gen_obj_data_t *pgen);
int NUV_UPL_OBJ_get_object_by_index(NUV_UPL_OBJ_gen_obj_data_t *pgen, int iIndex);
int NUV_UPL_OBJ_get_next_object(NUV_UPL_OBJ_gen_obj_data_t *pgen);
void NUV_UPL_REL_set_object_type_enum(NUV_UPL_OBJ_gen_obj_data_t *pgen);
int NUV_UPL_REL_object_kind(tag_t tObject);

/* ---- positions of neighbouring modules' columns that the finder reads ------------------------------ */
int NUV_UPL_REL_column(const char *pszName);

#endif /* UPLOAD_RELATIONS_H */
