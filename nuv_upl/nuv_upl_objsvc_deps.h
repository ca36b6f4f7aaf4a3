/*
 * nuv_upl_objsvc_deps.h
 *
 * What the object services of the upload program use of the run control, the configuration, the
 * field model, the item upload and the release-status code. The owners' headers are included
 * when they are in the tree; until then the declarations below stand in for them, so that the
 * object services compile on their own. Globals that are declared twice are harmless.
 */
#ifndef NUV_UPL_OBJSVC_DEPS_H
#define NUV_UPL_OBJSVC_DEPS_H

#include <hdk/hdk.h>

#include "nuv_objsvc_deps.h"
#include "nuv_data_upload.h"

/* ---- field model ---------------------------------------------------------------------------- */
#if __has_include("nuv_upl_field_functions.h")
#include "nuv_upl_field_functions.h"
#else
#define NUV_UPL_MAX_FIELDS 200
#define NUV_UPL_FIELD_TEXT_SIZE 200
#define NUV_UPL_FIELD_VALUE_SIZE 50000
#define NUV_UPL_COLON_TEXT_SIZE 40
#define NUV_UPL_ATTR_NAME_SIZE 80
#define NUV_UPL_MAX_MASTER_ATTRS 200
#define NUV_UPL_OBJ_TEXT_SIZE 129
#define NUV_UPL_OSM_NONE 1
#define NUV_UPL_OSM_ITEM 2
#define NUV_UPL_OSM_TAG 3
#define NUV_UPL_OSM_MFK 4
#define NUV_UPL_OSM_FIND 5
#define NUV_UPL_OSM_QRY 6
typedef struct NUV_UPL_find_field_data_s {
    char *pszClassName;
    tag_t tClassId;
    int iAttrCount;
    char **ppszAttrNames;
    tag_t *ptAttrFieldIDs;
    int *piAttrFieldTypes;
} NUV_UPL_find_field_data_t;
typedef struct NUV_UPL_find_objects_field_data_s {
    int osmSearchMode;
    int *piQryFields;
    int iQryFieldsCount;
    char szObjectClass[NUV_UPL_FIELD_TEXT_SIZE];
    tag_t *ptObjects;
    int iObjectCount;
    tag_t *ptPrevObjects;
    int iPrevObjectCount;
    int iBuildLine;
} NUV_UPL_find_objects_field_data_t;
typedef struct NUV_UPL_field_props_s {
    int iDateField;
    int iTagField;
    char *pszFieldValue;
    int iClassField;
    char *pszClassName;
    int iBOCIField;
    char *pszBOTypeName;
    int iBOCreateField;
    int iKeyField;
    int iPropField;
    int iIsMandField;
    int iFindField;
    char *pszFindString;
    NUV_UPL_find_field_data_t *pffFindFieldData;
    char *pszAttrName;
    char *pszObjectTypeLabel;
    int iFieldNo;
} NUV_UPL_field_props_t;
typedef struct NUV_UPL_colon_field_s {
    char name[NUV_UPL_COLON_TEXT_SIZE];
    char obj_type_code[NUV_UPL_COLON_TEXT_SIZE];
    int iFieldNo;
    int iIsSystemField;
    int ignore_as_prop_field;
} NUV_UPL_colon_field_t;
typedef struct NUV_UPL_attr_field_s {
    char name[NUV_UPL_ATTR_NAME_SIZE];
    int pos;
    tag_t attr_tag;
    int iIsDate;
} NUV_UPL_attr_field_t;
typedef struct NUV_UPL_field_data_s {
    int iFieldNo;
    int iIgnoreField;
    char szFullFieldText[NUV_UPL_FIELD_TEXT_SIZE];
    char szAttrName[NUV_UPL_FIELD_TEXT_SIZE];
    char *pszPreviousValue;
    NUV_UPL_colon_field_t *patColonField;
    NUV_UPL_field_props_t *pfpFieldProps;
    int iBomAttrID;
    NUV_UPL_find_objects_field_data_t *pfofdFindObjectsFieldData;
} NUV_UPL_field_data_t;
typedef struct NUV_UPL_item_positions_s {
    int ID, Name, Desc, Uom, Owner, Group, CrtDate, ModDate, LastModBy, Type, NewID, Site,
        OldItemID, ItemName, ItemDesc;
} NUV_UPL_item_positions_t;
typedef struct NUV_UPL_rev_positions_s {
    int ID, Name, Desc, NewID, RevSeqID;
} NUV_UPL_rev_positions_t;
typedef struct NUV_UPL_sys_data_s {
    int OwnerFld, GroupFld, CrtDateFld, ModDateFld, ModByFld, StatusFld, NameFld, DescFld,
        OwningSiteFld, OverrideNameFld, OverrideDescFld, OverrideOwnerFld, OverrideGroupFld,
        iIgnoreNameAndDesc, iIgnoreStatus, iFieldsSet, iFieldCount;
} NUV_UPL_sys_data_t;
typedef struct NUV_UPL_access_data_s {
    char szSiteName[NUV_UPL_OBJ_TEXT_SIZE];
    int iWriteAccess;
    int iSiteID;
} NUV_UPL_access_data_t;
typedef struct NUV_UPL_object_data_s {
    tag_t tTag;
    tag_t tItem;
    tag_t tClass;
    char szItemID[NUV_UPL_OBJ_TEXT_SIZE];
    char szRevID[NUV_UPL_OBJ_TEXT_SIZE];
    char szName[NUV_UPL_OBJ_TEXT_SIZE];
    char szType[NUV_UPL_OBJ_TEXT_SIZE];
    char szClass[NUV_UPL_OBJ_TEXT_SIZE];
    int iIsDSK;
    int iIsItem;
    int iIsRev;
    NUV_UPL_access_data_t adAccessData;
} NUV_UPL_object_data_t;
extern NUV_UPL_field_data_t gfdFieldData[NUV_UPL_MAX_FIELDS];
extern char gaszFields[NUV_UPL_MAX_FIELDS][NUV_UPL_FIELD_VALUE_SIZE];
extern NUV_UPL_item_positions_t item_pos;
extern NUV_UPL_rev_positions_t rev_pos;
extern NUV_UPL_sys_data_t gsdSysData;
extern NUV_LST_ptr_list_t gplColonFieldsList;
extern NUV_UPL_attr_field_t gaItemMasterAtt[NUV_UPL_MAX_MASTER_ATTRS];
extern int giItemMasterAttCount;
extern NUV_UPL_attr_field_t gaRevMasterAtt[NUV_UPL_MAX_MASTER_ATTRS];
extern int giRevMasterAttCount;
extern int *gpiGeneralObjectFields;
extern int giGeneralObjectFieldsCount;
int NUV_UPL_is_system_keyword_field(const char *pszName, int iFieldNo, NUV_UPL_sys_data_t *psdSysData);
void init_object_system_data(NUV_UPL_sys_data_t *psdSysData);
NUV_UPL_field_props_t *NUV_UPL_FLD_get_new_field_props_struct(int iFieldNo);
void NUV_UPL_store_field_value(int iFieldNo);
int NUV_UPL_find_fields(const char *pszTypeCodeFilter, const char *pszPropNameFilter,
                        const char *pszModNameFilter, int *piFieldsCount, int **ppiFields);
int NUV_UPL_find_sub_fields(int iStartFieldCount, const int *piStartFields,
                            const char *pszTypeCodeFilter, const char *pszPropNameFilter,
                            const char *pszModNameFilter, int *piFieldsCount, int **ppiFields);
int NUV_UPL_FLD_find_field(const char *pszFieldText);
char *NUV_UPL_FLD_add_field_to_list(int iFieldNo, int *piFieldsCount, int **ppiFields);
void NUV_UPL_FLD_blank_fields_by_list(int iMainCount, int *piMainFields, int iSubCount,
                                      const int *piSubFields);
void NUV_UPL_init_object_data(NUV_UPL_object_data_t *podData);
int NUV_UPL_get_object_data(NUV_UPL_object_data_t *podData, int iSetColumns);
int NUV_UPL_is_descended_from(tag_t tObject, const char *pszClassName);
int NUV_UPL_is_descended_from_class(const char *pszClassName, const char *pszAncestorName);
void NUV_UPL_unload_object(tag_t tObject);
void NUV_UPL_unload_objects(int iCount, const tag_t *ptObjects);
int NUV_UPL_process_general_properties(const char *pszObjTypeCode, tag_t tObject,
                                       tag_t tObject2, int iLockAndSave);
int NUV_UPL_process_general_properties_with_obj_data(NUV_UPL_object_data_t *podData,
                                                     const char *pszObjTypeCode, tag_t tObject,
                                                     tag_t tObject2, int iLockAndSave);
#endif

/* ---- options and run state ------------------------------------------------------------------ */
extern int giBypass;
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
