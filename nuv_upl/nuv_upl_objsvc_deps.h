/*
 * nuv_upl_objsvc_deps.h
 *
 * What the object services of the upload program use of the run control, the configuration, the
 * field model, the item upload and the release-status code. Where an owner's header is not in
 * the tree yet, the declarations below stand in for it; globals declared twice are harmless.
 */
#ifndef NUV_UPL_OBJSVC_DEPS_H
#define NUV_UPL_OBJSVC_DEPS_H

#include <hdk/hdk.h>

#include "nuv_objsvc_deps.h"
#include "nuv_data_upload.h"

/* ---- field model ---------------------------------------------------------------------------- */
#include "nuv_upl_field_functions.h"

/* ---- options and run state ------------------------------------------------------------------ */
extern int giBypassRequired;
extern int giSetBypassCfgFlag;
extern int giUpdateRemoteObjects;
extern int giSetOwnerByParent;
extern int giUseParentStatus;
extern int giCreateCICO;
extern int giUpdateCICO;
extern int giSysAttrConfigCount;
extern char *gpszDefaultOwner;
extern char *gpszDefaultGroup;
extern char *gpszDefaultOwningSite;
extern char *gpszDefReleaseStatus;
extern int giReleaseItem;
extern char *gpszFindFieldDataSeparator;
extern int giItemAttachsUpdated, giItemAttachsUpdateFailed, giRevAttachsUpdated, giRevAttachsUpdateFailed;
int NUV_UPL_set_bypass(void);

/* ---- identifiers module --------------------------------------------------------------------- */
extern int giUpdateIdentifiers;
extern int giAltIDOwnerFld;
extern int giAltIDGroupFld;

/* ---- item upload ---------------------------------------------------------------------------- */
#if __has_include("upload_items.h")
#include "upload_items.h"
#else
typedef struct NUV_UPL_item_data_s {
    tag_t ItemTag;
    tag_t RevTag;
    tag_t BvTag;
    tag_t BvrTag;
    tag_t ItemMasterTag;
    tag_t RevMasterTag;
    char ItemID[129];
    char RevID[129];
    char ItemType[129];
} NUV_UPL_item_data_t;
#endif
extern int giNewItem;
extern int giNewRev;
int NUV_UPL_ITEMS_find_item(const char *pszItemID, int iKeyFieldsCount, int *piKeyFields, tag_t *ptItem);
int NUV_UPL_ITEMS_find_items_by_keys(const char *pszItemID, int iKeyFieldsCount, int *piKeyFields,
                                     int *piCount, tag_t **pptItems, int *piObjectType);
int NUV_UPL_ITEMS_get_rev(tag_t tItem, const char *pszRevID, tag_t *ptRev);

/* ---- release status and check-in/check-out -------------------------------------------------- */
extern char *gpszReleaseStatusMsg;
int set_object_status_by_field(tag_t tObject, int iStatusFld);
int NUV_UPL_CICO_set_details(tag_t tObject);
int NUV_UPL_CICO_set_attachments(tag_t *ptObject);

/* ---- property values, owner, site, dates and access (the value-to-property path) ------------- */
#if __has_include("nuv_upl_property_values.h")
#include "nuv_upl_property_values.h"
#else
int NUV_UPL_set_object_property_inc_create_input(tag_t tObject, tag_t tCreateInput, tag_t tObject2,
                                                 const char *pszPropName, const char *pszObjTypeCode,
                                                 int iFieldNo);
int NUV_UPL_set_object_property_post_action(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                            const char *pszObjTypeCode, int iFieldNo);
int NUV_UPL_set_object_property(tag_t tObject, tag_t tObject2, const char *pszPropName,
                                const char *pszObjTypeCode, int iFieldNo);
int set_owner_on_object(tag_t *ptObject, tag_t tOwner, tag_t tGroup);
int set_owning_site(tag_t *ptObject);
int set_owning_site_on_object(tag_t tObject, tag_t tSite);
int NUV_UPL_reformat_date_string(const char *pszDate, char *pszOutput, date_t *pdDate);
int NUV_UPL_get_access_data(tag_t tObject, NUV_UPL_access_data_t *padAccessData);
#endif

#endif /* NUV_UPL_OBJSVC_DEPS_H */
