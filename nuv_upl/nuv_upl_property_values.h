/*
 * nuv_upl_property_values.h
 *
 * The one path by which a value of a data line becomes a property value: the property value
 * setter with its modifiers and special values, value files, dates, lists of values, users,
 * groups, group members, resource pools, workflow participants, mandatory properties, owner,
 * group and owning site, access data and the project of an item line.
 *
 * The setter never locks, refreshes or saves: its callers do, or create the object from the
 * create input afterwards.
 */
#ifndef NUV_UPL_PROPERTY_VALUES_H
#define NUV_UPL_PROPERTY_VALUES_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "nuv_upl_field_functions.h"

struct NUV_UPL_item_data_s;

/* Room for a re-written date text: 29 characters and the terminator. */
#define NUV_UPL_DATE_TEXT_SIZE 30
/* Room for the cached owning-site name: 32 characters and the terminator. */
#define NUV_UPL_SITE_CACHE_SIZE 33

/* Result codes the callers compare. */
#define NUV_UPL_SITE_NOT_FOUND        10017
#define NUV_UPL_NO_WRITE_ACCESS       515001
#define NUV_UPL_REMOTE_ACCESS_DENIED  515177
#define NUV_UPL_CI_REF_WITHOUT_OBJECT 39024

/* 1 while .MAND columns may be set (the line handler and the mandatory pass change it). */
extern int giSettingMandatoryAttributes;

/* ---- property value setter and its write stage ---------------------------------------------- */
int NUV_UPL_set_object_property_inc_create_input(tag_t tObject, tag_t tCreateInput, tag_t tObject2,
                                                 const char *pszPropName, const char *pszObjTypeCode, int iFieldNo);
/* The setter for the mandatory pass: as NUV_UPL_set_object_property_inc_create_input, with the
 * type that the create input makes (NULL without a create input), whose property types read the
 * value as on an existing object. */
int NUV_UPL_set_mand_property(tag_t tObject, tag_t tCreateInput, tag_t tObject2, const char *pszCreateType,
                              const char *pszPropName, const char *pszObjTypeCode, int iFieldNo);
int NUV_UPL_set_object_property(tag_t tObject, tag_t tObject2, const char *pszPropName, const char *pszObjTypeCode,
                                int iFieldNo);
int NUV_UPL_set_object_property_post_action(tag_t tObject, tag_t tObject2, const char *pszPropName,
                                            const char *pszObjTypeCode, int iFieldNo);
/* A column's single value as the setter reads it for the property of the type a create input makes
 * (type or property NULL: a text): the supplied value or the line's, its case modifier, and a date
 * read from the input date format (.DATE or a date property; a date that does not read stays as
 * it is, for its write to refuse). Heap text, freed by the caller. What a line's key searches and what a
 * new object is named at its creation are read here, so that they are what the line writes. */
char *NUV_UPL_field_value_as_read(int iFieldNo, const char *pszCreateType, const char *pszPropName);
/* Its first steps alone, for a write that reads the type itself (the persistent-object layer's,
 * which reads a date in the input date format): the supplied value or the line's, and its case
 * modifier. Heap text, freed by the caller. */
char *NUV_UPL_field_text_as_read(int iFieldNo);
/* Whether an attribute is a file object's stored name or volume, which no column writes, and the
 * row error that refuses such a column. */
int NUV_UPL_is_file_location(tag_t tObject, const char *pszClassName, const char *pszAttr);
void NUV_UPL_store_file_location_refusal(const char *pszAttr);
int NUV_UPL_check_prop_length(tag_t tObject, const char *pszPropName, const char *pszValue, int *piMaxLength,
                              int *piValueLength);
/* A text for a string attribute of an object about to be made, measured against the class's
 * length before anything is written: 1 when it fits (or the class sets no length), else 0 with an
 * error naming the column (the line fails: nothing of it stays). */
int NUV_UPL_class_text_fits(const char *pszClass, const char *pszAttr, const char *pszValue, const char *pszColumn);

/* ---- value files, dates, lists of values ------------------------------------------------------ */
int NUV_UPL_read_value_file(const char *pszFileName, int *piCount, char ***pppszLines, char **ppszValue);
int NUV_UPL_format_date_field(const char *pszDate, char **ppszNewDate);
/* The same, read only: a text that is no date gives non-zero and nothing else (no refusal, no error
 * kept), for a reading ahead of the write that refuses it. */
int NUV_UPL_read_date_field(const char *pszDate, char **ppszNewDate);
int NUV_UPL_reformat_date_string(const char *pszDate, char *pszNewDate, NUV_date_rec_t *pDate);
int NUV_UPL_find_refd_object_by_val(tag_t tObject, const char *pszPropName, const char *pszDisplayValue,
                                    tag_t *ptRefObject);

/* ---- special properties, classifications and licences ---------------------------------------- */
int NUV_UPL_GEN_PROP_process_special_property(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                              const char *pszValue, int iFieldNo, NUV_UPL_field_props_t *pfpProps,
                                              int *piSpecialType, char **ppszSpecialName);
/* Whether a property with that value is set by a route of its own (owner, group, project list,
 * dates and user of the change, classifications, licences) rather than as a value of its type. */
int NUV_UPL_GEN_PROP_is_special_property(const char *pszPropName, const char *pszValue);
int NUV_UPL_GEN_PROP_set_gov_classification(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                            const char *pszValue, NUV_UPL_field_props_t *pfpProps);
int NUV_UPL_GEN_PROP_set_ip_classification(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                           const char *pszValue, NUV_UPL_field_props_t *pfpProps);
int NUV_UPL_GEN_PROP_set_license(tag_t tObject, tag_t tCreateInput, const char *pszPropName, const char *pszValue,
                                 NUV_UPL_field_props_t *pfpProps);

/* ---- users, groups, group members, resource pools, participants ------------------------------- */
int NUV_UPL_GEN_PROP_find_users(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                int *piTagCount);
int NUV_UPL_GEN_PROP_find_groups(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                 int *piTagCount);
int NUV_UPL_GEN_PROP_find_group_members(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                        int *piTagCount);
int NUV_UPL_GEN_PROP_find_resource_pools(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                         int *piTagCount);
int NUV_UPL_GEN_PROP_create_participants(tag_t tRev, const char *pszPropName, const tag_t *ptAssignees, int iCount,
                                         NUV_UPL_field_props_t *pfpProps);

/* ---- mandatory properties ---------------------------------------------------------------------- */
int NUV_UPL_process_new_obj_mand_properties(const char *pszTypeCode, const char *pszClassName, const char *pszTypeName,
                                            tag_t tCreateInput, tag_t tObject2);
int NUV_UPL_process_mand_properties(const char *pszTypeCode, const char *pszClassName, const char *pszTypeName,
                                    tag_t tObject, tag_t tObject2);
int NUV_UPL_process_mand_properties_main(const char *pszTypeCode, const char *pszClassName, const char *pszTypeName,
                                         tag_t tObject, tag_t tCreateInput, tag_t tObject2);

/* ---- owner, group and owning site ------------------------------------------------------------ */
int set_owner_on_object(tag_t *ptObject, tag_t tUser, tag_t tGroup);
int set_owning_site(tag_t *ptObject);
int set_owning_site_on_object(tag_t tObject, tag_t tSite);
/* UPDATE REMOTE OBJECTS: the site set aside for the time of a change (NULLTAG) and set back. */
int keep_owning_site_on_object(tag_t tObject, tag_t tSite);
/* Forgets the owning-site cache (a new run in the same process, tests). */
void NUV_UPL_reset_site_cache(void);

/* ---- access data and the project of an item line ---------------------------------------------- */
int NUV_UPL_get_access_data(tag_t tObject, NUV_UPL_access_data_t *padAccessData);
int set_item_rev_project(struct NUV_UPL_item_data_s *pidItemData, const char *pszObjectWord);

#endif /* NUV_UPL_PROPERTY_VALUES_H */
