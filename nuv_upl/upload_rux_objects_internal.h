/*
 * upload_rux_objects_internal.h
 *
 * Helpers of upload_rux_objects.cpp that upload_rux_objects_create.cpp uses as well.
 */
#ifndef UPLOAD_RUX_OBJECTS_INTERNAL_H
#define UPLOAD_RUX_OBJECTS_INTERNAL_H

#include "upload_rux_objects.h"

/* Option globals and the run-long lists of the classes met, defined in upload_rux_objects.cpp. */
extern char *gpszCreateRuxObjectsAlways;
extern char *gpszRuxPrimaryClass;
extern int giFindRuxObjsIfNotInParent;
extern int giUpdateMultiRuxObjsOption;
extern NUV_LST_ptr_list_t gplClassKeyFieldsLists;

/* The objects of a line's class: the one a uid column names, or those its key enquiry finds. */
int NUV_UPL_RUX_get_object_from_tag(NUV_UPL_RUX_class_data_t *p);
int NUV_UPL_RUX_find_object(NUV_UPL_RUX_class_data_t *p);
/* The result of NUV_UPL_RUX_find_object when a .FIND key names no object: nothing was searched, and
 * the row already says so. */
#define RUX_FIND_KEY_NAMES_NOTHING 1
/* 0 when every number, logical and date key of the line is a value of its type; else the line is
 * refused with the column's error. */
int NUV_UPL_RUX_check_key_values(NUV_UPL_RUX_class_data_t *p);

/* A new instance of the record's class as every new object of it starts, before the line's own
 * values: the site's defaults of the class (given by the platform), then the program's own and the
 * class's configured ones. The platform's result of the creation (no object then); the default
 * steps that failed are counted on *piErrors and, with iReport, stored for the row. */
int rux_new_instance(NUV_UPL_RUX_class_data_t *p, int iReport, int *piErrors);

/* The line's status and notes columns, appended to. */
void rux_set_status(const char *pszText);
/* A word of a change the line made: a refused line's row leaves it out. */
void rux_set_change(const char *pszText);
void rux_set_notes(const char *pszText);
/* A failed row: its status and the error of the line. */
void rux_row_error(const char *pszStatus, const char *pszError);
const char *rux_class_name_of(const NUV_UPL_RUX_class_data_t *prcd);
NUV_UPL_colon_field_t *rux_field_at(const NUV_LST_ptr_list_t *pl, int i);
NUV_RUX_attr_data_t *rux_attr_at(const NUV_LST_ptr_list_t *pl, int i);
/* The field properties of a colon column, or NULL. */
const NUV_UPL_field_props_t *rux_props_of(const NUV_UPL_colon_field_t *pcf);
int rux_has_prop_modifier(const NUV_UPL_field_props_t *pfp);
/* Points a class record at a class: its object data and its key enquiry. */
void rux_set_up_class(NUV_UPL_RUX_class_data_t *p, char *pszClassName);
/* Writes a class's pair of field and attribute lists to the trace (only while tracing is on). */
void NUV_UPL_RUX_debug_class_field_list(const char *pszLabel, const NUV_LST_ptr_list_t *plFields,
                                        const NUV_LST_ptr_list_t *plAttrs);

/* 1 when the line's objects of the class are found by their keys and made when none is found
 * (CREATE RUX OBJECTS lists it, CREATE RUX OBJECTS ALWAYS does not), else 0. */
int rux_class_made_by_keys(const char *pszClass);
/* The parent record of the lines (NULL before the first line set it up). */
NUV_UPL_OBJ_gen_obj_data_t *rux_line_parents(void);

#endif /* UPLOAD_RUX_OBJECTS_INTERNAL_H */
