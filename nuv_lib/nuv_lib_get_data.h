/*
 * nuv_lib_get_data.h
 *
 * Reads of object values as text: class names, properties, BOM line attributes, form fields,
 * "%prop%" expansion, object data records, general object data with access data, and the values
 * of a property as a string array. Every text handed out is a platform-heap string owned by the
 * caller (NULL for no value).
 */
#ifndef NUV_LIB_GET_DATA_H
#define NUV_LIB_GET_DATA_H

#include <hdk/hdk.h>

#define NUV_GET_ID_SIZE      129 /* ids, names and type names: 128 and the terminator */
#define NUV_GET_MAX_LINE_LEN 255 /* form field values read by NUV_GET_object_property */
#define NUV_GET_DESC_SIZE    241 /* descriptions and stored form fields: 240 and the terminator */

/* An item with its revision, master forms, a BOM view and view revision and a BOM line, so that
 * one property text can reach any of them through a short prefix. */
typedef struct NUV_GET_object_data_s {
    tag_t tItemTag;
    tag_t tRevTag;
    tag_t tItemMasterTag;
    tag_t tRevMasterTag;
    tag_t tBvTag;
    tag_t tBvrTag;
    tag_t tBomLineTag;
    char szItemID[NUV_GET_ID_SIZE];
    char szRevID[NUV_GET_ID_SIZE];
    char szItemType[NUV_GET_ID_SIZE];
} NUV_GET_object_data_t;

/* The current user's access to an object and its owning site. */
typedef struct NUV_GET_access_data_s {
    char szSiteName[NUV_GET_ID_SIZE];
    int iReadAccess;
    int iWriteAccess;
    int iSiteID;
} NUV_GET_access_data_t;

/* Any object described in one record. */
typedef struct NUV_GET_gen_object_data_s {
    tag_t tTag;
    tag_t tItem;
    tag_t tClass;
    char szItemID[NUV_GET_ID_SIZE];
    char szRevID[NUV_GET_ID_SIZE];
    char szName[NUV_GET_ID_SIZE];
    char szType[NUV_GET_ID_SIZE];
    char szClass[NUV_GET_ID_SIZE];
    char *pszObjectString;
    int iIsDSK;
    int iIsItem;
    int iIsRev;
    NUV_GET_access_data_t adAccessData;
} NUV_GET_gen_object_data_t;

/* ---- property reads ---- */
void NUV_GET_initialise_object_data(NUV_GET_object_data_t *pRecord);
void NUV_GET_object_class(tag_t tObject, char **ppszClass);
int NUV_GET_bom_line_property(tag_t tBomLine, const char *pszProperty, char **ppszValue);
/* The text form of the value of a looked-up BOM-line attribute (heap): numbers and logicals as
 * decimals, references as their uid. */
int NUV_GET_bom_line_attribute(tag_t tBomLine, int iAttr, char **ppszValue);
int NUV_GET_form_property(tag_t tForm, const char *pszProperty, char **ppszPropValue);
/* pszSpec is cut at its separator in place. piIsDate is set to 1 for a date property. */
int NUV_GET_dot_property(NUV_GET_object_data_t *pRecord, tag_t *ptObject, char *pszSpec, char **ppszPropValue,
                         int *piIsDate);
int NUV_GET_expand_prop_string(NUV_GET_object_data_t *pRecord, const char *pszText, char **ppszResult);

/* ---- object data and object property ---- */
void NUV_GET_master_form(tag_t tObject, tag_t *ptForm);
int NUV_GET_object_data(tag_t tObject, const char *pszViewType, NUV_GET_object_data_t *idItemData);
void NUV_GET_object_property(tag_t tObject, tag_t tRule, const char *pszProperty, char **ppszPropValue);

/* ---- general object data ---- */
void NUV_GET_init_gen_object_data(NUV_GET_gen_object_data_t *pRecord);
int NUV_GET_general_object_data(tag_t tObject, NUV_GET_gen_object_data_t *pRecord);
int NUV_GET_ensure_object_is_loaded(tag_t tObject);
int NUV_GET_access_data(tag_t tObject, NUV_GET_access_data_t *pAccess);
int NUV_GET_property_value_list(tag_t tObject, const char *pszProperty, int *piCount, char ***pppszValues);

#endif /* NUV_LIB_GET_DATA_H */
