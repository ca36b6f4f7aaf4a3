/*
 * upload_files.h
 *
 * The datasets upload (mode DATASETS) and the forms uploads (CREATE_FORMS, UPDATE_FORMS, FORMS):
 * their options and column positions, the per-line dataset record, the dataset step that the item
 * and manufacturing uploads call, and the form engine with its request record.
 */
#ifndef UPLOAD_FILES_H
#define UPLOAD_FILES_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_lib_dataset_functions.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_data_upload.h"
#include "nuv_upl_modules.h"
#include "upload_items.h"

/* Codes of UPDATE FILE REF NAME and UPDATE FORM REF NAME (0: not given). */
#define NUV_UPL_NEW_REF     1
#define NUV_UPL_ADD_REF     2
#define NUV_UPL_REPLACE_REF 3

#define NUV_UPL_VOLUME_NAME_SIZE    33 /* a volume name: 32 characters and the terminator */
#define NUV_UPL_FORM_ATTR_NAME_SIZE 80
#define NUV_UPL_MAX_FORM_FIELDS     200

/* Header columns of the datasets module (0: no such column). */
typedef struct NUV_UPL_FILES_positions_s {
    int File, DsetID, DsetRev, DsetName, NewDsetName, DsetDesc, DsetType, FileRefName, FormRefName;
    int Unused1, Unused2, Unused3;
    int DsetOwner, DsetGroup, DsetCrtDate, DsetModDate, DsetModBy, Volume;
    int Unused4;
} NUV_UPL_FILES_positions_t;

/* What a caller hands to one dataset step and gets back from it. */
typedef struct NUV_UPL_FILES_dataset_data_s {
    int iCreateDataset;
    int iUpdateDataset;
    int iNewDataset;
    char szDatasetName[129];
    char *pszDatasetType; /* not owned: the manufacturing upload's dataset type */
    tag_t tDataset;
    tag_t tParent;
} NUV_UPL_FILES_dataset_data_t;

/* What the dataset step carries from one line to the next, in one record that a line that is undone
 * puts back whole: the action flags (gdaDSActions is this daActions: the new-dataset mark and the
 * reference decision hold on for the lines that reuse a dataset), the dataset of the step before
 * (consecutive lines about one dataset reuse it) and the reference name a MATCH REF TYPE removal
 * last matched. */
typedef struct NUV_UPL_FILES_memory_s {
    NUV_UPL_FILES_actions_t daActions;
    char szLastDatasetName[129];
    char szLastDatasetType[129];
    char szLastRelType[129];
    tag_t tLastParent;
    tag_t tLastDataset;
    char LastFileRefName[129];
    NUV_UPL_line_failure_t lfLastFailure; /* how the dataset of the step before was missed */
} NUV_UPL_FILES_memory_t;
extern NUV_UPL_FILES_memory_t gdmDatasetMemory;

/* Header columns of the forms module (0: no such column). */
typedef struct NUV_UPL_FORM_positions_s {
    int FormName, FormDesc, FormType, FormOwner, FormGroup, FormCrtDate, FormModDate, FormModBy, FormStatus;
} NUV_UPL_FORM_positions_t;

/* A request to the form engine. */
typedef struct NUV_UPL_FORM_data_s {
    int iCreateForm;
    int iUpdateForm;
    int iNewForm;
    char szFormName[129];
    char *pszFormType;     /* not owned; null: from the line or the options; "*": any type */
    char *pszRelationName; /* not owned; filled by the engine */
    tag_t tForm;
    tag_t tParent;
} NUV_UPL_FORM_data_t;

/* One form attribute column (F: or FD:). */
typedef struct NUV_UPL_FORM_field_s {
    char szAttrName[NUV_UPL_FORM_ATTR_NAME_SIZE];
    int iFieldPos;
    int iIsDate;
} NUV_UPL_FORM_field_t;

/* ---- datasets module options and state ---------------------------------------------------------- */
extern NUV_UPL_FILES_positions_t file_pos;
extern int giCreateNewDatasetVersion;
extern char *gpszDatasetType;
extern int giDatasetCheckIn, giDatasetCheckOut, giDatasetCancelCheckOut;
extern char *gpszDatasetCICOReason;
extern char *gpszFileRefName, *gpszUpdateFileRefName, *gpszFormRefName, *gpszUpdateFormRefName;
extern int giUpdateFileRefName, giUpdateFormRefName;
extern char *gpszFileRefReplaceOption, *gpszFormRefReplaceOption;
extern int giSameDataset;
extern int giImportFiles;

/* ---- forms module state --------------------------------------------------------------------------- */
extern NUV_UPL_FORM_positions_t form_pos;
extern NUV_UPL_FORM_field_t gaFormFields[NUV_UPL_MAX_FORM_FIELDS];
extern int giFormFieldCount;

/* ---- dataset step and its services ---------------------------------------------------------------- */
void NUV_UPL_FILES_init_dataset_data(NUV_UPL_FILES_dataset_data_t *pdd);
int NUV_UPL_FILES_get_dataset(NUV_UPL_FILES_dataset_data_t *pdd);
int NUV_UPL_FILES_process_dataset(NUV_UPL_item_data_t *pid, int iLevel);
int NUV_UPL_FILES_process_multi_items(NUV_UPL_create_options_t *pco, char *pszStatus);
void NUV_UPL_FILES_get_parent_object(NUV_UPL_item_data_t *pid, NUV_UPL_FILES_dataset_data_t *pdd);
int NUV_UPL_FILES_set_dataset_site(tag_t tDataset, tag_t tSite, int iKeep);
// Loads one persistent instance for modification (refreshes it with a lock when it is loaded).
int nuv_load_instance(tag_t tInstance);
// Writes the object's reservation state to the trace; changes nothing, always 0.
int NUV_UPL_set_checkin_out(tag_t tObject);
int NUV_UPL_FILES_update_dataset(NUV_DS_dataset_data_t *pds);
int nuv_upl_files_get_dataset_data(NUV_DS_dataset_data_t *pds);
int nuv_upl_files_get_datasettype(NUV_DS_dataset_data_t *pds);
int nuv_upl_files_find_dataset(NUV_DS_dataset_data_t *pds, const char *pszRelType);
int upl_files_set_dataset_id_rev(tag_t tDataset);
int nuv_upl_files_set_sys_details(tag_t tParent, tag_t tDataset, tag_t tForm, int *piFieldsSet);
void nuv_upl_files_trace_ref_option(void);
void nuv_upl_files_check_ref_option(int iRefOption);
int nuv_upl_files_import_file(NUV_DS_dataset_data_t *pds);
int nuv_upl_files_import_form(NUV_DS_dataset_data_t *pds);
int nuv_upl_files_create_form(NUV_DS_dataset_data_t *pds);
/* Refuses a line's file that cannot be imported before any dataset is made (upload_files_update.cpp). */
int nuv_upl_files_check_import_source(NUV_DS_dataset_data_t *pds);
/* The line's value at a column position; "" for no column (upload_files.cpp). */
const char *nuv_upl_files_value(int iPos);
/* The text, or "" for null (upload_files.cpp). */
const char *nuv_upl_files_text(const char *psz);
/* Appends to the row's status column (upload_files.cpp). */
void nuv_upl_files_status(const char *pszText);
/* A word of a change the line made: a refused line's row leaves it out. */
void nuv_upl_files_change(const char *pszText);
/* Declares the failure of a dataset or form step (NUV_UPL_step_begin): the object's type and name,
 * the failure words after the row's status words at the refusal, the row's notes, counted on piCount. */
void nuv_upl_files_step_begin(const char *pszType, const char *pszName, const char *pszFailure, int *piCount);

/* ---- form engine ---------------------------------------------------------------------------------- */
void NUV_UPL_FORM_init_form_data(NUV_UPL_FORM_data_t *pfd);
int NUV_UPL_FORM_get_form(NUV_UPL_FORM_data_t *pfd);
int NUV_UPL_FORM_find_forms(NUV_UPL_FORM_data_t *pfd, char *pszMessage);
int NUV_UPL_FORM_form_search(NUV_UPL_FORM_data_t *pfd, char *pszMessage);
int NUV_UPL_FORM_set_details(tag_t tForm, tag_t tParent);
int nuv_upload_form_fill_form(tag_t tForm);
void NUV_UPL_FORM_find_form_fields(void);
int create_form2(void);
/* The things of a form line (the line's item and revision, its form) and of a DATASETS line (the
 * line's item and revision, its dataset): see nuv_upl_things.h. */
const NUV_UPL_thing_kind_t *NUV_UPL_FORM_thing_kinds(int *piCount);
const NUV_UPL_thing_kind_t *NUV_UPL_FILES_thing_kinds(int *piCount);

/* ---- older lookups through the line's item record (no step of a line calls them) ------------- */
int nuv_upload_form_find_item(NUV_UPL_item_data_t *pid, char *pszMessage);
int nuv_upload_form_find_rev(NUV_UPL_item_data_t *pid, char *pszMessage);
int nuv_upload_form_find_form(NUV_UPL_item_data_t *pid, char *pszMessage);

#endif /* UPLOAD_FILES_H */
