/*
 * nuv_lib_rux_functions.h
 *
 * The persistent-object layer of the library: object and attribute descriptors, typed attribute
 * values with the load check around each write, save, refresh and uid lookup, defaults of new
 * objects, relations made as plain instances, and the property value record.
 */
#ifndef NUV_LIB_RUX_FUNCTIONS_H
#define NUV_LIB_RUX_FUNCTIONS_H

#include <hdk/hdk.h>

#include "nuv_date_utils.h"

/* A persistent class and optionally one instance of it. */
typedef struct NUV_RUX_object_data_s {
    char *pszClassName; /* the caller's text, or a heap name from the instance (the owner frees it) */
    tag_t tClass;
    tag_t tObject;
    logical lLoaded;     /* loaded for modification by the library */
    logical lLocked;     /* holding the modify lock that the library's load took */
    logical lLoadedHere; /* the library loaded it, and so saves and unloads it */
    logical lNewObject;  /* a new instance made in this run: no load needed */
} NUV_RUX_object_data_t;

/* One attribute of the descriptor's class, as the platform describes it. */
typedef struct NUV_RUX_attr_data_s {
    char *pszAttrName;
    tag_t tAttrID;
    int iType; /* 2002 date, 2003 double, 2005 int, 2006 logical, 2008 string, 2009/2010 tag */
    int iMaxLength;
    tag_t tRefdClass;
    int iLength; /* 1 single value, negative a list of variable length */
    int iDescriptor;
    char *pszDefValue; /* a default value text (heap copy owned by whoever set it) */
} NUV_RUX_attr_data_t;

/* Attribute values given as texts for a new instance. */
typedef struct NUV_RUX_attr_list_s {
    NUV_RUX_attr_data_t *padAttrs;
    int iAttrCount;
    char *pszDateFormat;
} NUV_RUX_attr_list_t;

/* One property's value, of any type. */
typedef struct NUV_RUX_prop_values_s {
    int iNumElements;
    int iValueCount;
    int iIsEmpty;
    char *pszStringValue;
    char **ppszStringValues;
    NUV_date_rec_t dtDateValue;
    NUV_date_rec_t *pdtDateValues;
    double dDoubleValue;
    double *pdDoubleValues;
    int iIntValue;
    int *piIntValues;
    logical lLogicalValue;
    logical *plLogicalValues;
    tag_t tTagValue;
    tag_t *ptTagValues;
    char *pszPropType;
    int propType;
    char *pszOverrideValue;
    logical lUseENT;
} NUV_RUX_prop_values_t;

/* ---- descriptors ---- */
int NUV_RUX_init_object_data(NUV_RUX_object_data_t *ppodData, const char *pszClassName, tag_t tObject);
void NUV_RUX_init_attr_data(NUV_RUX_attr_data_t *ppadAttrData);
int NUV_RUX_get_attr_data(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, const char *pszAttrName);
int NUV_RUX_create_object(NUV_RUX_object_data_t *ppodData);
void NUV_RUX_debug_class_attrs(NUV_RUX_object_data_t *ppodData);
logical NUV_RUX_is_descended_from(tag_t tObject, const char *pszClassName);
// The same test, its trace line headed by pszCaller (serves the check-object variant too).
logical NUV_RUX_is_descended_from_traced(const char *pszCaller, tag_t tObject, const char *pszClassName);

/* ---- typed attribute values ---- */
int NUV_RUX_check_if_loaded(NUV_RUX_object_data_t *ppodData, logical lSave);
int NUV_RUX_set_attr_strings(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                             char **ppszValues);
int NUV_RUX_set_attr_dates(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                           NUV_date_rec_t *pdDates);
int NUV_RUX_set_attr_ints(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                          int *piInts);
int NUV_RUX_set_attr_logicals(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                              logical *plValues);
int NUV_RUX_set_attr_doubles(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                             double *pdValues);
int NUV_RUX_set_attr_tags(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                          tag_t *ptTags);
int NUV_RUX_set_attr_dates_by_string(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                                     char **ppszDates, const char *pszDateFormat);
/* The reading of a value text by NUV_RUX_set_attr_value, without writing and without leaving an
 * error: 0 when the write takes it as a value of the attribute's type (an empty text too), else
 * the reader's refusal (a text that is no number, out of range, no logical, no date of the format).
 * References, strings and other types give 0: their text is not a value to read. */
int NUV_RUX_read_value(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, const char *pszDateFormat);
/* A search key's text read as NUV_RUX_set_attr_value reads it, so that a search finds what a write
 * of the same text stored: into pszKey the value in the text the site's search reads for the
 * attribute's type (a whole number, a decimal of seventeen digits, TRUE or FALSE, a date as
 * "%Y-%m-%d %H:%M:%S"); an empty text, which no write stores and the search reads as no value, and
 * the texts of other types are copied as they are. 0, or the refusal that the write would give (the reader's error on the stack,
 * its code returned) for a text that is no value of the type. */
int NUV_RUX_key_text(const NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue, const char *pszDateFormat,
                     char *pszKey, size_t iKeySize);
/* The value an object holds in an attribute, in the text NUV_RUX_key_text gives for it, so that a
 * search of that text finds the objects that hold the same: a heap text (the caller frees it), the
 * empty text for no value and for types the search does not read, or NULL when the value cannot be
 * read (the error on the stack). */
char *NUV_RUX_held_key_text(const NUV_RUX_object_data_t *ppodData, const NUV_RUX_attr_data_t *ppadAttrData);
/* One value given as text, converted by the attribute's type; the text is not changed. */
int NUV_RUX_set_attr_value(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, const char *pszValue,
                           const char *pszDateFormat);
int NUV_RUX_ask_attr_tags(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int *piObjCount,
                          tag_t **pptTags);
int NUV_RUX_append_attr_tags(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_data_t *ppadAttrData, int iValCount,
                             tag_t *ptTags);

/* ---- save, refresh, uid lookup ---- */
int NUV_RUX_save(NUV_RUX_object_data_t *ppodData);
int NUV_RUX_refresh(NUV_RUX_object_data_t *ppodData, logical lLock);
int NUV_RUX_get_object_from_puid(const char *pszPUID, tag_t *ptObject, char **ppszClass);

/* ---- defaults of new objects ---- */
int NUV_RUX_set_known_default_attrs(NUV_RUX_object_data_t *ppodData);
int NUV_RUX_set_known_default_attrs_wso(NUV_RUX_object_data_t *ppodData);
int NUV_RUX_set_known_default_attrs_form(NUV_RUX_object_data_t *ppodData);
int NUV_RUX_XXX(void);

/* ---- relations as instances, reference replacement ---- */
int NUV_RUX_create_lnk_relation_with_class(tag_t tPrimary, tag_t tSecondary, const char *pszRelClassName,
                                           tag_t tRelType, NUV_RUX_object_data_t *ppodData,
                                           NUV_RUX_attr_list_t *pruxAttrList, tag_t *ptRelation);
int NUV_RUX_create_lnk_relation(tag_t tPrimary, tag_t tSecondary, tag_t tRelType, tag_t *ptRelation);
int NUV_RUX_set_class_attr_values(NUV_RUX_object_data_t *ppodData, NUV_RUX_attr_list_t *pruxAttrList);
int NUV_RUX_replace_referenced_object(tag_t tSource, tag_t tTarget, tag_t tParentObject, const char *pszAttrName);

/* ---- property value record ---- */
int NUV_RUX_init_prop_values_data(NUV_RUX_prop_values_t *pavPropValues);
int NUV_RUX_get_property_value(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pavPropValues);
int NUV_RUX_set_property_value(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pavPropValues);
int NUV_RUX_set_special_property_value(tag_t tObject, const char *pszAttrName, NUV_RUX_prop_values_t *pavPropValues,
                                       int *piWasSpecial);
int NUV_RUX_debug_attr_value(NUV_RUX_prop_values_t *pavPropValues);
int NUV_RUX_clear_property_value(tag_t tObject, const char *pszAttrName);
int NUV_RUX_copy_attr(tag_t tSourceObject, const char *pszSourceAttr, tag_t tTargetObject, const char *pszTargetAttr,
                      int iClearFlag, logical lUseENT, int iCopyEmptyVal);

#endif /* NUV_LIB_RUX_FUNCTIONS_H */
