/*
 * nuv_lib_qvtype_create_objects.h
 *
 * Creation of objects through the toolkit's create inputs: one record per create input, the
 * operations on it, trees of business-object types created in one compound create, items with
 * their first revision and both master forms, new revisions, BOM occurrences and folders.
 */
#ifndef NUV_LIB_QVTYPE_CREATE_OBJECTS_H
#define NUV_LIB_QVTYPE_CREATE_OBJECTS_H

#include <hdk/hdk.h>

#define NUV_QVO_TYPE_NAME_SIZE 33 /* a type name of up to 32 characters and the terminator */

/* The text sent for a tag property that is to name no object. */
#define NUV_QVO_NULL_TAG_TEXT "AAAAAAAAAAAAAAAAAAAAAAAAAAA"

/* One create input and the object made from it. */
typedef struct CREATE_INPUT_object_data_s {
    char szType[NUV_QVO_TYPE_NAME_SIZE];
    tag_t tType;
    tag_t tCreateInput;        /* non-null: constructed already, used as it is */
    tag_t tNewObject;          /* the object created from it */
    char **ppszPropertyNames;  /* string properties set when a type tree is defined */
    char **ppszPropertyValues; /* their values, same order */
    int iPropCount;
    int iCreateObject;     /* in a type tree: create this node on its own first */
    tag_t tExistingObject; /* an existing object found for this node by the caller */
} CREATE_INPUT_object_data_t;

/* One node of a business-object type tree. */
typedef struct CREATE_INPUT_type_data_s {
    CREATE_INPUT_object_data_t ciodObjectData;
    char *pszSubTypeAttrName; /* the parent's property that takes this node; none for the root */
    char *pszClass;
    char *pszBOType;
    int iSubTypeCount;
    struct CREATE_INPUT_type_data_s **ppcitdSubTypes;
} CREATE_INPUT_type_data_t;

/* An item with its item master, first revision and revision master. */
typedef struct CREATE_INPUT_item_data_s {
    CREATE_INPUT_object_data_t ciodItemData;
    CREATE_INPUT_object_data_t ciodItemMasterData;
    CREATE_INPUT_object_data_t ciodRevData;
    CREATE_INPUT_object_data_t ciodRevMasterData;
    int iCreateMasters;
} CREATE_INPUT_item_data_t;

/* A BOM occurrence. */
typedef struct CREATE_INPUT_bom_occ_data_s {
    CREATE_INPUT_object_data_t ciodOccData;
    CREATE_INPUT_object_data_t ciodBomLineData;
} CREATE_INPUT_bom_occ_data_t;

/* ---- create inputs ---- */
int NUV_QVO_init_co_struct(CREATE_INPUT_object_data_t *pciodCreateData);
int NUV_QVO_create_input_object(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszType);
int NUV_QVO_add_property_string(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, const char *pszValue);
int NUV_QVO_add_property_tag(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, tag_t tObject);
int NUV_QVO_add_property_tags(tag_t tCreateInput, const char *pszProp, int iTagCount, const tag_t *ptTags);
int NUV_QVO_create_object(CREATE_INPUT_object_data_t *pciodCreateData);
int NUV_QVO_get_set_create_with_extensions(int iSaveWithExtensions);

/* ---- business-object type trees ---- */
int NUV_QVO_TYPE_init_struct(CREATE_INPUT_type_data_t *pcitdCreateTypeData);
int NUV_QVO_create_by_type_init(CREATE_INPUT_type_data_t *pcitdCreateTypeData, const char *pszObjectType);
int NUV_QVO_TYPE_set_bo_type(CREATE_INPUT_type_data_t *pcitdCreateTypeData, const char *pszClass,
                             const char *pszBOType);
int NUV_QVO_TYPE_add_sub_structure(CREATE_INPUT_type_data_t *pcitdParent, const char *pszSubTypeAttrName,
                                   CREATE_INPUT_type_data_t *pcitdSub);
int NUV_QVO_TYPE_add_sub_type(CREATE_INPUT_type_data_t *pcitdParent, CREATE_INPUT_type_data_t *pcitdSub,
                              const char *pszProp);
int NUV_QVO_TYPE_create_objects(CREATE_INPUT_type_data_t *pcitdCreateTypeData);
int NUV_QVO_TYPE_create_objects_define_data(CREATE_INPUT_type_data_t *pcitdParent, CREATE_INPUT_type_data_t *pcitdNode);

/* ---- items and revisions ---- */
/* The revision type of an item type: "<type>Revision", else "<type> Revision"; 0 with its name and
 * tag, -1 when there is none. */
int NUV_QVO_rev_type_of_item_type(const char *pszItemType, char *pszRevType, size_t iSize, tag_t *ptType);
int NUV_QVO_create_item_init(CREATE_INPUT_item_data_t *pciidItemData, const char *pszItemType);
int NUV_QVO_create_item_input_objects(CREATE_INPUT_item_data_t *pciidItemData);
int NUV_QVO_create_item(CREATE_INPUT_item_data_t *pciidItemData, const char *pszItemID, const char *pszRevID,
                        const char *pszName, const char *pszDesc);
int NUV_QVO_create_rev_input_objects(CREATE_INPUT_item_data_t *pciidItemData);
int NUV_QVO_create_rev(CREATE_INPUT_item_data_t *pciidItemData, tag_t tItem, const char *pszRevID, const char *pszName,
                       const char *pszDesc);

/* ---- occurrences and folders ---- */
int NUV_QVO_create_bom_occ_init(CREATE_INPUT_bom_occ_data_t *pcibodData);
int NUV_QVO_create_bom_occ_input_objects(CREATE_INPUT_bom_occ_data_t *pcibodData);
int NUV_QVO_create_bom_occ(CREATE_INPUT_bom_occ_data_t *pcibodData, tag_t tBVR, tag_t tItem, tag_t tRev,
                           tag_t tChildBV);
int NUV_QVO_create_folder_init(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszFolderType);
int NUV_QVO_create_folder_input_objects(CREATE_INPUT_object_data_t *pciodCreateData);
int NUV_QVO_create_folder(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszName, const char *pszDesc);

#endif /* NUV_LIB_QVTYPE_CREATE_OBJECTS_H */
