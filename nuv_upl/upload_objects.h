/*
 * upload_objects.h
 *
 * Generic object services: the objects a data line names (object finder, search by field, FIND
 * attribute searches), colon-field property updates, the object-property record of the detail
 * sequence, business objects of any type created or updated with their sub-objects through
 * create inputs, and the item and BOM-view field data.
 */
#ifndef UPLOAD_OBJECTS_H
#define UPLOAD_OBJECTS_H

#include <hdk/hdk.h>

#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_upl_set_details.h"

/* One node of a business-object tree, built once from the header's TypeCode:BOType columns. */
typedef struct NUV_UPL_OBJ_bo_data_s {
    int iLevel;
    char *pszClassName; /* root: heap copy; sub-node: the sub-type column's value buffer */
    int iBOFieldID;     /* position of the BOType column */
    char *pszBOType;    /* the BOType column's value buffer */
    int iCreateFieldCount;
    int *piCreateFields; /* .KEY columns, then .MAND columns */
    int iSysFieldCount;
    int *piSysFields;
    int iPropFieldCount;
    int *piPropFields;
    CREATE_INPUT_type_data_t citdCreateObjectData;
    NUV_UPL_sys_data_t sysDetails;
    int iSubTypeFieldCount;
    int *piSubTypeFields; /* .CLASS, then .BO_CI, then .BO_CREATE columns */
    char *pszSubTypeAttrName;
    char *pszSubTypeFieldName;
    struct NUV_UPL_OBJ_bo_data_s **ppbodSubTypes;
} NUV_UPL_OBJ_bo_data_t;

/* The system and colon columns of one kind of object (items, BOM views). */
typedef struct NUV_UPL_OBJ_field_data_s {
    int iColonFieldCount;
    int *piColonFieldList;
    int iSysFieldCount;
    int iColonOwningUserField;
    int iColonOwningGroupField;
    NUV_UPL_obj_prop_info_t opiObjPropInfo;
} NUV_UPL_OBJ_field_data_t;

/* ---- object finder for a line ---- */
int NUV_UPL_OBJ_find_objects_for_fields(int iFieldCount, int *piFields, int *piCount, tag_t **pptObjects,
                                        int iBuildLine);
int NUV_UPL_OBJ_find_general_field_objects(int *piCount, tag_t **pptObjects, int iBuildLine);
int NUV_UPL_OBJ_FO_process_dset_fields(int iFieldCount, int *piFields, int *piCount, tag_t **pptObjects);
int NUV_UPL_OBJ_FO_process_botype_field(int iFieldNo, int *piCount, tag_t **pptObjects);
int NUV_UPL_OBJ_write_object_data(tag_t tObject);

/* ---- search by field ---- */
int NUV_UPL_OBJ_find_objects_inc_keys(int iFieldNo, const char *pszFieldName, int iKeyFieldsCount, int *piKeyFields,
                                      int *piCount, tag_t **pptObjects);
int NUV_UPL_OBJ_find_objects(int iFieldNo, const char *pszFieldName, int *piCount, tag_t **pptObjects);
int NUV_UPL_OBJ_find_objects_for_field(int iFieldNo, const char *pszFieldName, int iGetItem, int iAllowMultiple,
                                       int *piCount, tag_t **pptObjects);
int NUV_UPL_OBJ_find_object_for_field(int iFieldNo, const char *pszFieldName, int iGetItem, tag_t *ptObject);
int NUV_UPL_OBJ_find_object_by_puid(int iFieldNo, const char *pszFieldName, const char *pszTagString,
                                    const char *pszClassName, int iBuildLine, tag_t *ptObject);
int NUV_UPL_find_item_for_key_fields(NUV_UPL_field_props_t *pfpFieldProps, const char *pszValue, int iQryFieldsCount,
                                     int *piQryFields, tag_t **pptObjects, int *piCount);

/* ---- FIND attribute searches ---- */
int NUV_UPL_find_objects_for_find_field(NUV_UPL_field_props_t *pfpFieldProps, const char *pszValue, tag_t **pptObjects,
                                        int *piCount);
int NUV_UPL_find_objects_for_find_fields(NUV_UPL_field_props_t *pfpFieldProps, const char *pszValue, int iFieldCount,
                                         int *piFields, tag_t **pptObjects, int *piCount);
int NUV_UPL_find_class_attr_ids(NUV_UPL_find_field_data_t *pffFindFieldData);
int NUV_UPL_find_objects_by_attrs(NUV_UPL_find_field_data_t *pffFindFieldData, char **ppszValues, tag_t **pptObjects,
                                  int *piCount);
int NUV_UPL_find_object_filter_dataset_anchors(tag_t **pptDatasets, int *piCount);

/* ---- object-property record ---- */
void NUV_UPL_OBJ_init_object_prop_data(NUV_UPL_obj_prop_info_t *popiObjPropInfo);

/* ---- colon-field property updates ---- */
int NUV_UPL_OBJ_match_class_type_string(tag_t tObject, NUV_UPL_object_data_t *podObjectData, const char *pszTypeString,
                                        int *piMatched, char **ppszMatchedString);
int NUV_UPL_OBJ_update_object_properties_by_fields(NUV_UPL_object_data_t *podObjectData, tag_t tObject, tag_t tObject2,
                                                   const char *pszObjTypeCode, int iFieldCount, int *piFieldList);
int NUV_UPL_OBJ_update_object_property_by_field(tag_t tObject, tag_t tObject2, const char *pszProp,
                                                const char *pszObjTypeCode, int iField);
int NUV_UPL_OBJ_update_system_property(tag_t tObject, tag_t tObject2, const char *pszProp, int iField);
int NUV_UPL_OBJ_update_colon_props_by_field_list(NUV_UPL_object_data_t *podObjectData, tag_t tObject, tag_t tObject2,
                                                 int iFieldCount, int *piFieldList);
int NUV_UPL_OBJ_ensure_object_is_loaded(tag_t tObject);
void NUV_UPL_OBJ_store_and_unload_objects(int iTagCount, tag_t *ptTags);

/* ---- business objects ---- */
void NUV_UPL_OBJ_bo_init_data_structure(NUV_UPL_OBJ_bo_data_t *pbodBOData);
int NUV_UPL_OBJ_bo_create_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent, NUV_UPL_OBJ_bo_data_t *pbodChildBOData,
                                          const char *pszChildFieldTypeCode);
int NUV_UPL_OBJ_bo_find_fields(NUV_UPL_OBJ_bo_data_t *pbodBOData, const char *pszTypeCode);
int NUV_UPL_OBJ_bo_create_co_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent, NUV_UPL_OBJ_bo_data_t *pbodChildBOData);
int NUV_UPL_OBJ_bo_populate_co_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent,
                                               NUV_UPL_OBJ_bo_data_t *pbodChildBOData);
int NUV_UPL_OBJ_bo_create_objects(NUV_UPL_OBJ_bo_data_t *pbodBOData);
void NUV_UPL_OBJ_bo_free_values(NUV_UPL_OBJ_bo_data_t *pbod);
int NUV_UPL_OBJ_bo_update_objects(NUV_UPL_OBJ_bo_data_t *pbodBOData);
int NUV_UPL_OBJ_bo_set_properties_co_data_structures(NUV_UPL_OBJ_bo_data_t *pbodParent,
                                                     NUV_UPL_OBJ_bo_data_t *pbodChildBOData);
int NUV_UPL_OBJ_set_save_with_extensions(int iValue);

/* The business-object record built for a header column (the BOType column of a node, or the
 * sub-type column that introduced a sub-node); none until the tree is built. */
NUV_UPL_OBJ_bo_data_t *NUV_UPL_OBJ_field_bo_data(int iFieldNo);
/* Forgets the column links of a business-object tree (a new header in the same process, tests). */
void NUV_UPL_OBJ_reset_field_bo_data(void);

/* ---- item and BOM-view field data ---- */
void NUV_UPL_OBJ_init_object_field_data(NUV_UPL_OBJ_field_data_t *pofdObjFieldData);
int NUV_UPL_OBJ_get_item_fields(NUV_UPL_OBJ_field_data_t *pofdObjFieldData, const char *pszItemType);
int NUV_UPL_OBJ_get_object_fields(NUV_UPL_OBJ_field_data_t *pofdObjFieldData, const char *pszTypeCodes);
int NUV_UPL_OBJ_set_object_data(tag_t tObject, tag_t tParent, NUV_UPL_OBJ_field_data_t *pofdObjFieldData);
int NUV_UPL_OBJ_set_object_data_item(NUV_UPL_item_data_t *pidItem, NUV_UPL_OBJ_field_data_t *pofdObjFieldData);

#endif /* UPLOAD_OBJECTS_H */
