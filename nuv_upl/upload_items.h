/*
 * upload_items.h
 *
 * The item upload (modes ITEMS, CREATE, UPDATE, UPDATE_FULL, UPDATE_CREATE) and the item and
 * revision service that the other upload modes call: the item record, the create options, the
 * item-fields record, finding, creating, reusing, updating, revising, copying and renaming items
 * and revisions, automatic item ids and revision sequences.
 */
#ifndef UPLOAD_ITEMS_H
#define UPLOAD_ITEMS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_things.h"

#define NUV_UPL_ID_SIZE          129 /* ids, revision ids and type names: 128 and the terminator */
#define NUV_UPL_STATUS_TEXT_SIZE 240 /* the status text of a caller                             */
#define NUV_UPL_STATUS_NAME_SIZE 33  /* release status names: 32 and the terminator            */

/* Results the callers compare. */
#define NUV_UPL_SAME_ITEM_NO_ITEM     48013
#define NUV_UPL_INVALID_ITEM_TYPE     48033
#define NUV_UPL_DUPLICATE_ITEM_ID     48043
#define NUV_UPL_MULTIPLE_ITEMS        48055
#define NUV_UPL_ID_USED_BY_IDENTIFIER 203020

/* Create modes of a line. */
#define NUV_UPL_CREATE_MODE_NONE   0
#define NUV_UPL_CREATE_MODE_REVISE 1
#define NUV_UPL_CREATE_MODE_SAVEAS 2

/* The item, revision and BOM view of one data line (or of one side of a BOM line). */
typedef struct NUV_UPL_item_data_s {
    tag_t ItemTag;
    tag_t RevTag;
    tag_t BvTag;
    tag_t BvrTag;
    tag_t ItemMasterTag; /* kept by the detail setters; cleared with the record */
    tag_t RevMasterTag;  /* likewise; cleared when a line names another revision */
    char ItemID[NUV_UPL_ID_SIZE];
    char RevID[NUV_UPL_ID_SIZE];
    char OldItemID[NUV_UPL_ID_SIZE];
    char OldRevID[NUV_UPL_ID_SIZE];
    char ItemType[NUV_UPL_ID_SIZE];
    char RevType[NUV_UPL_ID_SIZE];
    char BvTypeName[NUV_UPL_ID_SIZE]; /* the type name of the BOM view found */
    logical BvrIsPrecise;
    tag_t BOItemTag;
    tag_t BORevTag;
    tag_t tBomLineOccTag;
    tag_t tOccTag;
    NUV_UPL_access_data_t RevAccessData;
    logical iDuplicateItem;
    int iNewItemID;
    int iNewRevID;
    tag_t FormTag; /* the form found on the item or revision by the older form lookup */
} NUV_UPL_item_data_t;

/* What the item service may do for a line and where the line's item columns are. */
typedef struct NUV_UPL_create_options_s {
    int CreateItem;
    int CreateRev;
    int UpdateItem;
    int UpdateRev;
    int UseLatestRev;    /* 0 off, 1 on, 2 only                                       */
    int iItemField;      /* ItemID position; 0 none; -1 the caller supplies ItemID     */
    int iRevField;       /* RevID position; 0 none; -1 the caller supplies RevID       */
    int iRevSeqField;    /* RevSeqID position; 0 none                                 */
    int iItemCreateMode; /* NUV_UPL_CREATE_MODE_*                                     */
    int iKeyFieldsCount; /* -1 not counted yet                                        */
    int *piKeyFields;
} NUV_UPL_create_options_t;

/* The label of one side of a lookup in the words of the report ("ITEM", "REV", ...). */
typedef struct NUV_UPL_obj_status_flags_s {
    char szLabel[NUV_UPL_ID_SIZE];
} NUV_UPL_obj_status_flags_t;

/* What an item lookup needs for one data line, kept from line to line. */
typedef struct NUV_UPL_item_fields_data_s {
    int iKeyFieldsCount;
    int *piKeyFields;
    int iSameItem;
    int iSameRev;
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE];
    NUV_UPL_item_data_t idItemData;
    NUV_UPL_item_data_t *pidItemData;
    NUV_UPL_create_options_t coOptions;
    NUV_UPL_obj_status_flags_t osItemStatus;
    NUV_UPL_obj_status_flags_t osRevStatus;
} NUV_UPL_item_fields_data_t;

/* ---- run-wide state of the item upload --------------------------------------------------------- */
/* ifdItemFieldsData, giNewItem, giNewRev and giItemLineFailures are fields of the item service's
 * memory of the line before, put back whole with a line that is undone. */
extern NUV_UPL_item_fields_data_t &ifdItemFieldsData;
extern NUV_UPL_create_options_t gcoCreateOptions;
extern char gszReleaseStatus[NUV_UPL_STATUS_NAME_SIZE];
extern char gszBOReleaseStatus[NUV_UPL_STATUS_NAME_SIZE];
extern int &giNewItem;
extern int &giNewRev;
extern int &giItemLineFailures;
extern logical glCheckSameItem;

/* ---- item line entry, records and options ------------------------------------------------------ */
int create_item_no_bom(void);
void init_item_data(NUV_UPL_item_data_t *pid);
void initialise_item_data_values(NUV_UPL_item_data_t *pid, int iItemField, int iRevField);
/* The item type of the data line's new items: its Type column, else ITEM TYPE, else "Item". */
const char *NUV_UPL_ITEMS_line_item_type(void);
void set_default_item_create_options(void);
void NUV_UPL_ITEMS_init_create_options(NUV_UPL_create_options_t *pco);
void NUV_UPL_ITEMS_init_obj_status_flags(NUV_UPL_obj_status_flags_t *pos);
void NUV_UPL_ITEMS_init_item_fields_data(NUV_UPL_item_fields_data_t *pifd);
void NUV_UPL_ITEMS_look_for_status_field(void);
void NUV_UPL_ITEMS_store_values_for_rev(NUV_UPL_item_data_t *pid);
void usage_items(void);
/* Puts the item upload's run-wide state back to its start (tests run several files). */
void NUV_UPL_ITEMS_reset(void);
/* The things of an item line: its item (by id and .KEY columns) and its revision. Other modes that
 * make the line's item take them into their own kinds; the follower's row names the line's ids. */
const NUV_UPL_thing_kind_t *NUV_UPL_ITEMS_thing_kinds(int *piCount);
/* The ITEM and REV kinds into pTo[0..1] for a mode whose line names its item through the item
 * service only when pfnNamed says so; returns 2. */
int NUV_UPL_ITEMS_thing_kinds_when(NUV_UPL_thing_kind_t *pTo, int (*pfnNamed)(void));
void NUV_UPL_ITEMS_thing_follows(void);
/* The line's item by the search of the items kinds (its id and .KEY columns), NULLTAG when it is not
 * in the site, and in *ptRev its revision of the line's revision id (the latest as the options say). */
tag_t NUV_UPL_ITEMS_thing_item(tag_t *ptRev);
void NUV_UPL_ITEMS_things_reset(void);

/* ---- item and revision service ----------------------------------------------------------------- */
int nuv_upl_get_item_data(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus);

/* What the get does with a line's item or revision once it searches for them. */
typedef enum NUV_UPL_item_step_e {
    NUV_UPL_ITEM_STEP_KEEP,   /* found and left as it is (a revision: also none asked for) */
    NUV_UPL_ITEM_STEP_CREATE, /* missing and made                                          */
    NUV_UPL_ITEM_STEP_UPDATE, /* found and updated with the line's values                  */
    NUV_UPL_ITEM_STEP_REFUSE  /* missing and not made, or not found: the get ends the line */
} NUV_UPL_item_step_e;

/* How the revision of a found item is looked for. */
typedef enum NUV_UPL_rev_lookup_e {
    NUV_UPL_REV_BY_ID,   /* the line's RevID                                    */
    NUV_UPL_REV_LATEST,  /* the latest (USE LATEST REV, or no RevID with it on) */
    NUV_UPL_REV_BY_RULE, /* the configured one of ITEM REV RULE, without RevID  */
    NUV_UPL_REV_NONE     /* no RevID, no latest and no rule: none is asked for  */
} NUV_UPL_rev_lookup_e;

/* The get's lookup of a line's item and revision and its decision, made with no change: the get acts
 * on it, and a check before the line's first change reads what the get will write from it. */
typedef struct NUV_UPL_item_plan_s {
    tag_t tItem;                      /* found; NULLTAG when missing                           */
    tag_t tRev;                       /* found; NULLTAG when missing or not looked for         */
    int iItemResult;                  /* the item search's result                              */
    int iRevResult;                   /* the revision lookup's toolkit result                  */
    NUV_UPL_item_step_e eItem;
    NUV_UPL_item_step_e eRev;
    NUV_UPL_rev_lookup_e eRevLookup;
    char szFoundType[NUV_UPL_ID_SIZE]; /* a found item's type, asked when a revision is missing */
    char szRuleHow[NUV_UPL_ID_SIZE];   /* how the rule configured the revision                  */
} NUV_UPL_item_plan_t;

int NUV_UPL_ITEMS_is_same_item(int iItemField, int iKeyFieldsCount, const int *piKeyFields);
int NUV_UPL_ITEMS_is_same_item_and_rev(NUV_UPL_item_fields_data_t *pifd);

/* ---- existing-item lookups for other modules ---------------------------------------------------- */
/* The existing item, revision and (with a view type) BOM view revision of the record's ids; nothing is
 * created or written into the row. The status text (NUV_UPL_STATUS_TEXT_SIZE; NULL when the caller
 * does not read it) gets "ITEM NOT FOUND", "REV NOT FOUND", "BVR NOT FOUND" or "BVR FOUND". */
int NUV_UPL_get_existing_item_data(NUV_UPL_item_data_t *pid, const char *pszViewType, char *pszStatus);
int NUV_UPL_get_existing_item_data_inc_keys(NUV_UPL_item_fields_data_t *pifd);
/* The run's create and update switches and the item and revision id columns, into gcoCreateOptions
 * (before a mode other than the item upload finds or makes the item of a line). */
void NUV_UPL_ITEMS_set_run_create_options(void);
int NUV_UPL_get_item_data_quick(NUV_UPL_item_data_t *pid, char *pszStatus);
int NUV_UPL_ITEMS_process_module_for_object(NUV_UPL_item_data_t *pid, int iLevel);

/* ---- finding the line's item, item and revision search ----------------------------------------- */
int nuv_upl_find_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, int *piUpdateItem,
                      int *piUpdateRev);
int NUV_UPL_ITEMS_find_item_and_rev_by_tag(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco);
int NUV_UPL_ITEMS_find_item(const char *pszItemID, int iKeyFieldsCount, int *piKeyFields, tag_t *ptItem);
int NUV_UPL_ITEMS_find_items_by_keys(const char *pszItemID, int iKeyFieldsCount, int *piKeyFields, int *piCount,
                                     tag_t **pptItems, int *plTypeIsKey);
int NUV_UPL_ITEMS_find_items_by_key_string(char *pszItemID, int *piCount, tag_t **pptItems);
int NUV_UPL_ITEMS_filter_list_by_type(int iCount, const tag_t *ptItems, const char *pszType, int *piKept,
                                      tag_t **pptKept);
int nuv_upl_find_rev(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus, int *piUpdateRev);
int NUV_UPL_ITEMS_get_rev(tag_t tItem, const char *pszRevID, tag_t *ptRev);

/* ---- multi-item search --------------------------------------------------------------------------- */
int NUV_UPL_ITEMS_process_multi_items(NUV_LST_ptr_list_t *pplItems, int *piHits, tag_t **pptHits,
                                      NUV_UPL_create_options_t *pco, char *pszStatus);
int NUV_UPL_ITEMS_find_items(int *piHits, tag_t **pptHits);
int NUV_UPL_ITEMS_find_items_by_name(int *piHits, tag_t **pptHits, const char *pszParam);

/* ---- how the service's steps fail ---------------------------------------------------------------
 * Each step of the item service that creates, copies or updates the line's item or revision
 * declares its failure row (NUV_UPL_step_begin): the row the step writes when it fails for any
 * other cause. A caller that runs the service as part of a step of its own, declared around the
 * call, keeps that step: the service then declares none. */
/* Put before the type of the service's failure rows (a caller that writes the service's row below
 * its own, shifted, gives "  "). */
extern char gszItemStepTypePrefix[4];
/* The type of a failed creation's row when the caller gives one ("(Item)" for the service's
 * item search), else the row's. */
extern const char *gpszItemCreateType;
/* The failure row from the current row: its type and name unless given, the failure word after
 * the row's status (iAppend) or alone, a note after the row's notes. */
void NUV_UPL_ITEMS_step_text(struct NUV_UPL_fail_step_s *pfs, const char *pszType, const char *pszName, const char *pszWord,
                             int iAppend, const char *pszNote, int *piFailures);
/* Declares the step unless a caller's step is open: returns whether it did, for the end. */
int NUV_UPL_ITEMS_step_begin(const struct NUV_UPL_fail_step_s *pfs);
void NUV_UPL_ITEMS_step_end(int iBegun);
/* The creation or copy that made the line's item and/or revision: the failure of their later
 * steps. Forgotten at each line's start. */
void NUV_UPL_ITEMS_step_made(int iItem, int iRev, const struct NUV_UPL_fail_step_s *pfs);
const struct NUV_UPL_fail_step_s *NUV_UPL_ITEMS_step_item_made(void);
const struct NUV_UPL_fail_step_s *NUV_UPL_ITEMS_step_rev_made(void);
void NUV_UPL_ITEMS_steps_forget(void);
/* The line's item id was generated: a failure row of its making names "AUTO: / rev" (the line's
 * revision id when the id was generated), or "AUTO:" without one, rather than the id, which a
 * refused line gives back. */
void NUV_UPL_ITEMS_step_auto_id(const NUV_UPL_item_data_t *pid);
/* The row name of a generated item id: "AUTO: id / rev", "AUTO: id", "AUTO: / rev" or "AUTO:" as
 * the id (none: one given back) and the revision id are there (pszName, iSize). */
const char *NUV_UPL_ITEMS_auto_name(const char *pszItemID, const char *pszRevID, char *pszName, size_t iSize);
/* The name of a failure row of the line's item: its id, or the generated id's place (pszName, iSize). */
const char *NUV_UPL_ITEMS_step_item_name(const NUV_UPL_item_data_t *pid, char *pszName, size_t iSize);
/* The line changed its item's id (NewItemID), a change that a refused line takes back: a failure
 * row of the line's revision names it by the id the item had before, with the revision id
 * (pszName, iSize); NULL when the id was not changed, the row's name standing. */
void NUV_UPL_ITEMS_step_id_changed(tag_t tItem, const char *pszIdBefore);
const char *NUV_UPL_ITEMS_step_rev_name(const NUV_UPL_item_data_t *pid, char *pszName, size_t iSize);
/* The id tItem had before the line changed it, which a failure row of the line names it by; NULL
 * when the line did not change it. */
const char *NUV_UPL_ITEMS_step_id_before(tag_t tItem);
/* A caller whose own step stands for the service's (a BOM line's parent or child): whether the
 * line's refusal met the update of the revision the service found, which is then the failure. */
void NUV_UPL_ITEMS_step_rev_update_refused(void);
int NUV_UPL_ITEMS_rev_update_refused(void);

/* ---- creation ------------------------------------------------------------------------------------ */
int NUV_UPL_ITEMS_create_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, char *pszStatus);
int create_new_item(NUV_UPL_item_data_t *pid, const NUV_UPL_create_options_t *pco);
/* After the updates of a line whose Save As (iSaveAs) or Revise made its copy: the copy its ids find
 * again, or the line refused (-1). */
int NUV_UPL_ITEMS_copy_found_again(NUV_UPL_item_data_t *pid, int iSaveAs);
int NUV_UPL_ITEMS_create_new_item_object(NUV_UPL_item_data_t *pid);
int create_new_rev(NUV_UPL_item_data_t *pid);
int NUV_UPL_ITEMS_create_new_rev_object(NUV_UPL_item_data_t *pid);

/* ---- automatic item ids -------------------------------------------------------------------------- */
int NUV_UPL_ITEMS_get_auto_gen_id(NUV_UPL_item_data_t *pid, char *pszStatus);
int NUV_UPL_ITEMS_generate_basic_item_id(const char *pszItemType, char **ppszID);
int NUV_UPL_ITEMS_store_auto_gen_details(NUV_UPL_item_data_t *pid);

/* ---- revision sequences -------------------------------------------------------------------------- */
int NUV_UPL_ITEMS_SEQ_get_rev_seq(tag_t tRev, tag_t *ptSeqRev);
int NUV_UPL_ITEM_SEQ_get_current_seq_id(tag_t tRev, int *piSeqID);
int NUV_UPL_ITEMS_SEQ_create_by_check_outs(tag_t tRev, int iCurrentSeq, int iWantedSeq);
int NUV_UPL_ITEMS_SEQ_find_rev_seq(tag_t tRev, int iSeq, tag_t *ptFound);
int NUV_UPL_ITEMS_SEQ_set_prev_seq_immune(tag_t tRev, int iSeq);

/* ---- item update, revision update ---------------------------------------------------------------- */
int NUV_UPL_ITEMS_update_item(NUV_UPL_item_data_t *pid, char *pszStatus);
int NUV_UPL_ITEM_set_item_specific_data(NUV_UPL_item_data_t *pid);
int NUV_UPL_ITEM_set_item_id(NUV_UPL_item_data_t *pid);
int NUV_UPL_ITEM_save_item(tag_t tItem);
int NUV_UPL_ITEM_update_item_master(tag_t tItem);
int NUV_UPL_ITEM_update_item_attachments(NUV_UPL_item_data_t *pid);
int NUV_UPL_ITEM_update_item_bom_views(tag_t tItem);
int NUV_UPL_ITEM_update_item_lnk_attachments(NUV_UPL_item_data_t *pid);
void NUV_UPL_ITEMS_write_item_access_error(int iCode, const char *pszSiteName, char *pszStatus);
void NUV_UPL_ITEMS_write_item_update_result(int iErrors, char *pszStatus);
int NUV_UPL_ITEMS_update_rev(NUV_UPL_item_data_t *pid, char *pszStatus);
int nuv_upl_set_rev_details(NUV_UPL_item_data_t *pid, char *pszStatus, int *piRevIDChanged);

/* ---- revise and save-as ------------------------------------------------------------------------- */
/* A Revise (a new revision) or a Save As (a new item) of the line's revision with its deep copy,
 * when the create mode asks for it: 0 when done or not asked; the failing call's code, with
 * nothing made, when the copy or its deep copy failed. */
int nuv_upl_revise_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco);
int nuv_upl_saveas_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco);
int nuv_upl_perform_deepcopy(NUV_UPL_item_data_t *pid, const char *pszOperation);

/* ---- id changes and renaming -------------------------------------------------------------------- */
int NUV_UPL_item_id_update(NUV_UPL_item_data_t *pid);
int NUV_UPL_rev_id_update(NUV_UPL_item_data_t *pid);
int NUV_UPL_update_object_name_with_ids(tag_t tOwner, tag_t tObject, NUV_UPL_item_data_t *pid);
int NUV_UPL_get_new_object_name(const char *pszOldItemID, const char *pszOldRevID, const char *pszNewItemID,
                                const char *pszNewRevID, const char *pszOldName, const char *pszSeparator,
                                char *pszNewName);
int NUV_UPL_update_object_name(tag_t tObject, const char *pszNewName);

#endif /* UPLOAD_ITEMS_H */
