/*
 * nuv_upl_set_details.h
 *
 * Object details: the lock, refresh and save discipline that the whole program uses, the owning
 * site kept and restored across a change, the detail sequence that carries a data line's details
 * to one object (general properties, system data, owner and group, dates and last modifier,
 * check-in/check-out, owning site), item and revision attributes with the unit of measure, the
 * master forms, BOM views, attachments and alternate identifiers of an item or revision.
 */
#ifndef NUV_UPL_SET_DETAILS_H
#define NUV_UPL_SET_DETAILS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_field_functions.h"
#include "upload_items.h"

/* Results the program compares. */
#define NUV_UPL_OWNED_BY_REMOTE_LOCK 7027   /* lock refused: another site owns the object */
#define NUV_UPL_OWNED_BY_REMOTE_SAVE 515193 /* save refused: another site owns the object */
#define NUV_UPL_ACCESS_DENIED        515001 /* no write access, or no bypass for a system field */
#define NUV_UPL_USER_NOT_FOUND       10011
#define NUV_UPL_GROUP_NOT_FOUND      10005
#define NUV_UPL_UOM_NOT_FOUND        45001
#define NUV_UPL_TEXT_TOO_LONG        920006 /* a value longer than its field: refused, never cut */

#define NUV_UPL_OWNER_SIZE 33   /* an owner's user id: 32 characters and the terminator */
#define NUV_UPL_GROUP_SIZE 1025 /* a group name: 1024 characters and the terminator */

/* What the detail sequence needs for one object. */
typedef struct NUV_UPL_obj_prop_info_s {
    NUV_UPL_object_data_t *podObjectData; /* the object (tag, class, type, name, access)      */
    NUV_UPL_sys_data_t sysDetails;        /* positions used when psysDetails is none           */
    NUV_UPL_sys_data_t *psysDetails;      /* the positions to apply (gsdSysData by default)    */
    int iLockAndSave;                     /* 1: the sequence locks, saves and unlocks itself   */
    char szObjTypeCode[129];              /* colon-field type code; "IGNORE": none; "": by class */
    char szParentKind[129];               /* "ITEM", "REV", "DATASET" in the attachment records */
    tag_t tParent;
} NUV_UPL_obj_prop_info_t;

struct NUV_UPL_attachment_data_s;

/* ---- lock, refresh and save ---------------------------------------------------------------- */
int NUV_UPL_refresh(tag_t tObject, int lLock);
int NUV_UPL_refresh_object(tag_t tObject, int lLock, tag_t *ptSite);
int NUV_UPL_save(tag_t tObject);
int NUV_UPL_save_object(tag_t tObject, tag_t tSite);
int NUV_UPL_save_dataset(tag_t tObject, tag_t tSite);
int NUV_UPL_save_form(tag_t tObject, tag_t tSite);
int NUV_UPL_refresh_this(tag_t tObject, int lLock, tag_t *ptSite);
int NUV_UPL_refresh_this_if_not_locked(tag_t tObject, int lLock, tag_t *ptSite);
int NUV_UPL_save_this(tag_t tObject, tag_t tSite);

/* ---- markpoints ----------------------------------------------------------------------------- */
/* A step made as one: a markpoint placed before it (0 or the code, its errors stored)... */
int NUV_UPL_place_mark(tag_t *ptMark);
/* ...and ended after it: released when the step is kept, rolled back when not. 0 when kept (or
 * rolled back as asked); the release's code, its errors stored, when it failed: the step is then
 * rolled back and is the line's failure. A roll back that fails ends the run. */
int NUV_UPL_end_mark(tag_t tMark, int iKeep);

/* ---- owning site ---------------------------------------------------------------------------- */
int NUV_UPL_ask_object_site(tag_t tObject, tag_t *ptSite);
int NUV_UPL_get_or_set_site(tag_t tObject, int lGet);
int set_site_by_object(tag_t tSource, tag_t tTarget);

/* ---- detail sequence and system data -------------------------------------------------------- */
int NUV_UPL_update_object_data(NUV_UPL_obj_prop_info_t *popiObjPropInfo);
int set_object_system_data(tag_t tObject, NUV_UPL_sys_data_t *psdSysData, int *piFieldsSet);
int set_object_property(tag_t tObject, const char *pszProp, const char *pszValue);
int nuv_upl_check_access(tag_t tObject);

/* ---- owner and group ------------------------------------------------------------------------ */
extern int giOwnerSet;
int set_owner(tag_t *ptObject, int iOwnerFld, int iGroupFld);
int set_owner_by_object(tag_t tSourceObject, tag_t tTargetObject);

/* ---- dates and last-modifying user ---------------------------------------------------------- */
int set_create_date(tag_t *ptObject, int iCrtDateFld);
int set_mod_date(tag_t *ptObject, int iModDateFld);
int set_last_mod_user(tag_t *ptObject, int iLastModByFld);
int read_date_field(int iFieldPos, date_t *pdDate);

/* ---- alternate identifiers, property strings, item and revision attributes ------------------ */
int set_altid_data(tag_t *ptObject);
int NUV_UPL_expand_prop_string(NUV_UPL_item_data_t *pidItemData, const char *pszInString, char **ppszOutString);
int set_item_attributes(tag_t tItem);
int set_rev_attributes(tag_t tRev);
int set_uom(tag_t tItem);
int set_name_desc(tag_t *ptItem, tag_t *ptRev);

/* ---- master forms, BOM views, attachments --------------------------------------------------- */
int set_item_master_attributes(tag_t *ptItem);
int set_rev_master_attributes(tag_t *ptRev);
int set_master_attributes(tag_t *ptObject, NUV_UPL_attr_field_t *paMasterAttrs, int iCount);
int set_bom_data(tag_t *ptObject);
int set_attachment_data(tag_t *ptObject);
int NUV_UPL_update_attachments(struct NUV_UPL_attachment_data_s *pattData);
/* The update of NUV_UPL_update_attachments on the parts of an attachment record. */
int NUV_UPL_update_attachments_of(int iRelationTypeCount, char **ppszRelationTypeNames, tag_t *ptRelationTypesList,
                                  NUV_UPL_obj_prop_info_t *popi);
int NUV_UPL_update_attachment_object(NUV_UPL_obj_prop_info_t *popiObjPropInfo, tag_t tObject, const char *pszRelation,
                                     tag_t tRelType, const char *pszParentKind);
int NUV_UPL_check_object(NUV_UPL_object_data_t *podObjectData, int iIgnoreItemsAndRevs);

/* Puts the run-long caches of this module back to their start (tests run several lines and
 * fixtures in one process). */
void NUV_UPL_DETAILS_reset_caches(void);

#endif /* NUV_UPL_SET_DETAILS_H */
