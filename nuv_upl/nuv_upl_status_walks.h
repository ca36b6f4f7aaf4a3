/*
 * nuv_upl_status_walks.h
 *
 * The release walks: the release engine, the release relation list, the status list of one
 * object by the UPDATE STATUS option, the clearing of statuses and the recursive attach.
 */
#ifndef NUV_UPL_STATUS_WALKS_H
#define NUV_UPL_STATUS_WALKS_H

#include <hdk/hdk.h>

#include "nuv_upl_status_types.h"

/* ---- the release engine -------------------------------------------------------------------- */
int NUV_STATUS_init_update_data(NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_obj_list_status(NUV_STATUS_update_data_t *pudData, int iObjectCount, tag_t *ptObjects,
                                      logical lSkipItemsAndRevs);
int NUV_STATUS_set_object_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_item_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_meoperation_rev_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_dataset_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_folder_status(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_get_relations(tag_t tObject, const char *pszRelTypeList, int *piObjectCount, tag_t **pptObjects);

/* ---- the release relation list ------------------------------------------------------------- */
const char *NUV_STATUS_revision_relations(const char *pszList);
void NUV_STATUS_revision_relations_find(const char *pszList, int iIndex, int *piCount, tag_t *ptRelType);
int NUV_STATUS_get_next_relation(tag_t *ptRelType);

/* ---- the status list of one object --------------------------------------------------------- */
int NUV_STATUS_create_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_update_status_on_object(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_attach_status_list_to_object(tag_t tObject, int iStatusCount, tag_t *ptStatusList,
                                            NUV_date_rec_t sdRelDate);
int NUV_STATUS_unrelease_object(tag_t tObject, NUV_STATUS_update_data_t *pudData);
int NUV_STATUS_dettach_status_list_from_object(tag_t tObject, int iStatusCount);
int NUV_STATUS_delete_status_list(int iStatusCount, tag_t *ptStatusList);
int NUV_STATUS_check_last_status_name(NUV_STATUS_update_data_t *pudData, const char *pszName);

/* ---- clearing statuses --------------------------------------------------------------------- */
int NUV_STATUS_clear_status(tag_t tObject, int iKeepLast);
int NUV_STATUS_delete_status_objects(tag_t tObject, int iDelete);
int NUV_STATUS_clear_status_from_rev(tag_t tRev, int iKeepLast);
int NUV_STATUS_clear_status_from_item(tag_t tItem, int iKeepLast);

/* ---- older release functions --------------------------------------------------------------- */
int NUV_STATUS_attach_status(tag_t tObject, tag_t tStatusTag);

/* The UPDATE STATUS words, in the order of their codes. */
enum {
    NUV_STATUS_UPDATE_NONE = -2,    /* no UPDATE STATUS given        */
    NUV_STATUS_UPDATE_UNKNOWN = -1, /* any other text (exact words only) */
    NUV_STATUS_UPDATE_OFF = 0,
    NUV_STATUS_UPDATE_ADD = 1,
    NUV_STATUS_UPDATE_ADD_UNIQUE = 2,
    NUV_STATUS_UPDATE_REPLACE_ALL = 3,
    NUV_STATUS_UPDATE_LAST = 4,
    NUV_STATUS_UPDATE_UNRELEASE = 5,
    NUV_STATUS_UPDATE_BY_NAME = 6
};

/* The UPDATE STATUS word as its code above. */
int NUV_STATUS_update_option_code(const char *pszOption);

/* ---- shared by the status files ------------------------------------------------------------ */
/* A new status update: no status of it written yet. */
void status_forget_last_updated(void);
/* Frees the relation lists the walks keep between lines. */
void status_free_walk_lists(void);

#endif /* NUV_UPL_STATUS_WALKS_H */
