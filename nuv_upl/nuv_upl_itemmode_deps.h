/*
 * nuv_upl_itemmode_deps.h
 *
 * What the property values and the item upload use of other parts of the program whose headers
 * do not declare it (yet): object services, system details, lock and save, creation through create
 * inputs, and the entries of the release, workflow, datasets, folders, projects, propagation and
 * BOM code. Entries that no part of this build provides yet are defined in
 * pending_itemmode.cpp, where they report a clear error instead of doing nothing.
 */
#ifndef NUV_UPL_ITEMMODE_DEPS_H
#define NUV_UPL_ITEMMODE_DEPS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_upl_summary.h"
#include "nuv_register_modules.h"
#include "nuv_upl_field_functions.h"

/* Only pointers to this record are passed in the declarations below, so the name alone is enough
   here; code that reaches into its members needs the full definition. */
struct NUV_UPL_item_data_s;

/* ---- library searches and the persistent-object layer ---------------------------------------- */
#if __has_include("nuv_lib_rux_searches.h")
#include "nuv_lib_rux_searches.h"
#else
/* These declarations are compiled only when the named header cannot be found, so a source file
   sees one set or the other. They have to agree with the real definitions: C++ links functions by
   name and parameter types, so a different return type or record layout could pass the linker
   unnoticed. */
int NUV_RSRCH_find_item(const char *pszItemID, tag_t *ptItem);
int NUV_RSRCH_find_items_by_name(const char *pszName, int *piCount, tag_t **pptItems);
int NUV_RSRCH_find_revision(tag_t tItem, const char *pszRevID, tag_t *ptRev);
int NUV_RSRCH_find_revision_sequence(tag_t tItem, const char *pszRevID, int iSeq, tag_t *ptRev);
#endif
#if __has_include("nuv_lib_rux_functions.h")
#include "nuv_lib_rux_functions.h"
#else
/* Passed by address to the functions below, so the order, types and sizes of the members must be
   the same wherever those functions are compiled. */
typedef struct NUV_RUX_object_data_s {
    char szClassName[129];
    tag_t tClass;
    tag_t tObject;
} NUV_RUX_object_data_t;
typedef struct NUV_RUX_attr_data_s {
    /* Holds 128 characters and the terminating NUL. */
    char szAttrName[129];
    tag_t tAttrID;
} NUV_RUX_attr_data_t;
int NUV_RUX_init_object_data(NUV_RUX_object_data_t *prod, const char *pszClassName, tag_t tObject);
void NUV_RUX_init_attr_data(NUV_RUX_attr_data_t *prad);
int NUV_RUX_get_attr_data(NUV_RUX_object_data_t *prod, NUV_RUX_attr_data_t *prad,
                          const char *pszAttrName);
int NUV_RUX_set_attr_value(NUV_RUX_object_data_t *prod, NUV_RUX_attr_data_t *prad,
                           const char *pszValue, const char *pszDateFormat);
int NUV_RUX_set_attr_strings(NUV_RUX_object_data_t *prod, NUV_RUX_attr_data_t *prad, int iCount,
                             char **ppszValues);
#endif

/* ---- creation through create inputs (library object services) --------------------------------- */
#if __has_include("nuv_lib_qvtype_create_objects.h")
#include "nuv_lib_qvtype_create_objects.h"
#else
typedef struct CREATE_INPUT_object_data_s {
    char szType[33];
    tag_t tType;
    tag_t tCreateInput;
    tag_t tNewObject;
} CREATE_INPUT_object_data_t;
/* The four object records are held by value, so one variable of this type carries a type, create
   input and new object tag for each of them, and copying it copies all four sets. */
typedef struct CREATE_INPUT_item_data_s {
    CREATE_INPUT_object_data_t ciodItemData;
    CREATE_INPUT_object_data_t ciodItemMasterData;
    CREATE_INPUT_object_data_t ciodRevData;
    CREATE_INPUT_object_data_t ciodRevMasterData;
    int iCreateMasters;
} CREATE_INPUT_item_data_t;
int NUV_QVO_create_item_init(CREATE_INPUT_item_data_t *pcid, const char *pszItemType);
int NUV_QVO_create_item_input_objects(CREATE_INPUT_item_data_t *pcid);
int NUV_QVO_create_rev_input_objects(CREATE_INPUT_item_data_t *pcid);
/* The ID, revision ID, name and description are neighbours of the same type: the compiler accepts
   them in any order, so check the order at each call. */
int NUV_QVO_create_item(CREATE_INPUT_item_data_t *pcid, const char *pszItemID,
                        const char *pszRevID, const char *pszName, const char *pszDesc);
int NUV_QVO_create_rev(CREATE_INPUT_item_data_t *pcid, tag_t tItem, const char *pszRevID,
                       const char *pszName, const char *pszDesc);
int NUV_QVO_add_property_tags(tag_t tCreateInput, const char *pszPropName, int iCount,
                              const tag_t *ptTags);
#endif

/* ---- lock, save, system details and generic object services ------------------------------------ */
#if __has_include("nuv_upl_set_details.h")
#include "nuv_upl_set_details.h"
#else
/* The property info and attachment records come with the configuration header. */
extern NUV_UPL_attachment_data_t gattItemAttData;
extern NUV_UPL_attachment_data_t gattRevAttData;
int NUV_UPL_refresh(tag_t tObject, int iLock);
int NUV_UPL_save(tag_t tObject);
int nuv_upl_check_access(tag_t tObject);
int NUV_UPL_ask_object_site(tag_t tObject, tag_t *ptSite);
int set_rev_attributes(tag_t tRev);
int set_uom(tag_t tItem);
/* Unlike set_rev_attributes and set_uom, this takes the tag by address, so the called code is able
   to replace it; a caller should use its variable as it stands after the call, not an earlier
   copy. */
int set_item_master_attributes(tag_t *ptItem);
int set_rev_master_attributes(tag_t *ptRev);
int NUV_UPL_update_attachments(NUV_UPL_attachment_data_t *pad);
int set_bom_data(tag_t *ptObject);
int set_create_date(tag_t *ptObject, int iFieldNo);
int set_mod_date(tag_t *ptObject, int iFieldNo);
int set_last_mod_user(tag_t *ptObject, int iFieldNo);
#endif
#if __has_include("upload_objects.h")
#include "upload_objects.h"
#else
typedef struct NUV_UPL_OBJ_field_data_s {
    int iColonFieldCount;
    /* A bare pointer beside its count: copying the record copies the address and not the list, so
       both copies then share one list. */
    int *piColonFieldList;
    int iSysFieldCount;
    int iColonOwningUserField;
    int iColonOwningGroupField;
    /* Held by value, so the full type must be known before this point; a forward declaration would
       not do. */
    NUV_UPL_obj_prop_info_t opiObjPropInfo;
} NUV_UPL_OBJ_field_data_t;
int NUV_UPL_OBJ_find_objects(int iFieldNo, const char *pszFieldName, int *piCount, tag_t **pptObjects);
/* The list comes before the count here, while NUV_UPL_OBJ_find_objects takes the count first. The
   two pointer types differ, so a mix-up does not compile. */
int NUV_UPL_find_objects_for_find_field(NUV_UPL_field_props_t *pfpProps, const char *pszValue,
                                        tag_t **pptObjects, int *piCount);
int NUV_UPL_OBJ_find_object_by_puid(int iFieldNo, const char *pszFieldName, const char *pszTagString,
                                    const char *pszClassName, int iBuildLine, tag_t *ptObject);
void NUV_UPL_OBJ_init_object_field_data(NUV_UPL_OBJ_field_data_t *pfd);
int NUV_UPL_OBJ_get_item_fields(NUV_UPL_OBJ_field_data_t *pfd, const char *pszItemType);
int NUV_UPL_OBJ_get_object_fields(NUV_UPL_OBJ_field_data_t *pfd, const char *pszTypeCodes);
int NUV_UPL_OBJ_set_object_data(tag_t tObject, tag_t tParent, NUV_UPL_OBJ_field_data_t *pfd);
int NUV_UPL_OBJ_set_object_data_item(struct NUV_UPL_item_data_s *pid,
                                     NUV_UPL_OBJ_field_data_t *pfd);
#endif

/* ---- release status and check-in/check-out ----------------------------------------------------- */
extern char *gpszReleaseStatusMsg;
/* Declared whatever headers are present. A header that later declares the same function must match
   it exactly: other parameter types would make a separate overload, and another return type alone
   is a compile error. */
int set_item_status(tag_t tItem, int iBasedOn);
int set_rev_status(tag_t tRev, int iBasedOn);
int NUV_UPL_CICO_set_details(tag_t tObject);

/* ---- workflow, datasets, BOM --------------------------------------------------------------------- */
int NUV_UPL_WF_create_wf_for_object(struct NUV_UPL_item_data_s *pid, tag_t tOther);
int NUV_UPL_WF_process_name_field(void);
/* Both arguments are tags, so swapping the dataset and the site still compiles. */
int NUV_UPL_FILES_set_dataset_site(tag_t tDataset, tag_t tSite);
int NUV_UPL_FILES_process_dataset(struct NUV_UPL_item_data_s *pid, int iLevel);
int nuv_upl_bom_find_bvr(struct NUV_UPL_item_data_s *pid);
int NUV_UPL_bom_set_occ_gen_prop(const char *pszPropName, const char *pszValue, tag_t tValue,
                                 tag_t tBomLine);

/* ---- folders, projects, propagation -------------------------------------------------------------- */
typedef struct NUV_UPL_project_data_s {
    /* The three texts hold at most 64, 32 and 240 characters before the NUL. A name of 40
       characters copied with a bound of sizeof keeps its first 32; NUV_STR_copy returns nonzero on
       such a cut, as fld_store_value uses it. */
    char sz_project_id[65];
    char sz_project_name[33];
    char sz_project_desc[241];
    tag_t t_project_tag;
} NUV_UPL_project_data_t;
/* The record has no member initialisers, so a local variable of this type holds indeterminate
   bytes until something sets them. */
void NUV_UPL_project_init_data(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_get(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_users(NUV_UPL_project_data_t *ppd);
int NUV_UPL_project_assign_item_rev(NUV_UPL_project_data_t *ppd, struct NUV_UPL_item_data_s *pid);
int NUV_UPL_project_assign_obj_by_ids(const char *pszProjectIDs, tag_t tObject);
/* Object and relation are both tags and stand side by side, so the compiler does not notice them
   exchanged. */
int NUV_UPL_PROJ_copy_attr_to_por(tag_t tObject, tag_t tRelation, const char *pszAttrName);
int NUV_UPL_project_fill_data(NUV_UPL_project_data_t *ppd);
typedef struct NUV_UPL_project_positions_s {
    /* Column numbers in the field model start at 1. process_line blanks entry 0 of gaszFields, so
       a position left at 0 reads as an empty value, and fld_header_line treats 0 as a missing
       column. */
    int ProjectID, ProjectName, ProjectDesc, ProjectMemberUser, ProjectMemberGroup, ProjectMemberRole,
        ProjectAdminUser, ProjectPrivUser;
} NUV_UPL_project_positions_t;
extern NUV_UPL_project_positions_t project_pos;
extern int giProjectTeamFields;
extern char *gpszProjectsAssignToType;
/* When a line is undone, a global such as this returns to its earlier value only if it was
   registered with NUV_UPL_line_memory or is restored by a registered hook. */
extern int giUpdateProjects;
int add_to_folder(struct NUV_UPL_item_data_s *pid);
int NUV_UPL_OBJ_propagation_start_object(tag_t tObject, int iLevel);
extern int giTopPropagationTypeDataListCount;

#endif /* NUV_UPL_ITEMMODE_DEPS_H */
