/*
 * nuv_lib_check_object.h
 *
 * Class descent checks, the type and class filter language, and the property condition language.
 */
#ifndef NUV_LIB_CHECK_OBJECT_H
#define NUV_LIB_CHECK_OBJECT_H

#include <hdk/hdk.h>

#include "nuv_lib_get_data.h"

/* Descent checks: true when the object's class (or the named class) is the named class or
 * descends from it, or from one class of the list. retcode keeps the result of the lookup of the
 * named class, so that a false answer for a class that does not exist can be told apart. */
logical NUV_CHECK_is_descended_from(tag_t tObject, const char *pszClassName);
logical NUV_CHECK_is_descended_from_class(const char *pszChildClass, const char *pszClassName);
logical NUV_CHECK_is_descended_from_list(tag_t tObject, int iCount, char **ppszClassNames);
logical NUV_CHECK_is_descended_from_class_list(const char *pszChildClass, int iCount, char **ppszClassNames);

/* Type and class filters: "A|B" OR clauses, "!" NOT clauses, "(Class)" and "(Class...)" class
 * clauses, "*" patterns. The class and type names of the object are copied into the caller's
 * buffers of NUV_GET_ID_SIZE characters. */
int NUV_CHECK_type_and_class(tag_t tObject, const char *pszFilter, char *pszClassOut, char *pszTypeOut);
int NUV_CHECK_class_type_clause(const char *pszClause, const char *pszClass, const char *pszType);

/* The trace's dump of an object (only while tracing): its class and, for a workspace object, its
 * tag, id string and name and type, or every property (those DEBUG_OBJECT_PROPS names) under
 * DEBUG_OBJECT_MAX. An object that is not loaded is loaded for the dump and unloaded after it. */
void NUV_CHECK_debug_object(tag_t tObject);

/* Operator codes of the property conditions. */
#define NUV_CHECK_OP_EQ 0
#define NUV_CHECK_OP_NE 1
#define NUV_CHECK_OP_LT 2
#define NUV_CHECK_OP_GT 3
#define NUV_CHECK_OP_LE 4
#define NUV_CHECK_OP_GE 5

/* Property conditions: 1 true, 0 false, -1 nothing checked (counts as true when combined). */
int NUV_CHECK_object_properties(NUV_GET_object_data_t *pRecord, tag_t *ptObject, const char *pszText, char **ppszLines,
                                int iLineCount);
void NUV_CHECK_obj_prop_build_list(const char *pszText, char ***pppszLines, int *piLineCount);
int NUV_CHECK_obj_prop_process_line(NUV_GET_object_data_t *pRecord, tag_t *ptObject, const char *pszLine);
int NUV_CHECK_object_property(NUV_GET_object_data_t *pRecord, tag_t *ptObject, char *pszName, const char *pszValue,
                              int iOperator);
int NUV_CHECK_compare_dates(const char *pszFirst, const char *pszSecond, int iOperator);
int NUV_CHECK_compare_values(const char *pszFirst, const char *pszSecond, int iOperator);

#endif /* NUV_LIB_CHECK_OBJECT_H */
