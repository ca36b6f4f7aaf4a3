/*
 * upload_rux_objects.h
 *
 * The RUX-object upload: what it knows of one persistent class for the current data line, and the
 * services the relations upload and the run control use of it.
 */
#ifndef UPLOAD_RUX_OBJECTS_H
#define UPLOAD_RUX_OBJECTS_H

#include <hdk/hdk.h>

#include "nuv_lib_lists.h"
#include "nuv_lib_rux_functions.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_things.h"
#include "upload_objects.h"
#include "upload_relations.h"

/* One persistent class for the current line: its columns (lists shared with the run-long caches),
 * its key enquiry and result, the parent being processed and its business-object data. */
typedef struct NUV_UPL_RUX_class_data_s {
    char *pszClassName; /* not owned */
    int iNewObject;     /* -1 unknown, 0 existing objects, 1 a new object was made */
    int iObjectLevel;   /* nesting level = report row index and indent */
    int iSetSysDetails; /* 0 none, 1 header system columns or defaults, 2 a system column of the class */
    int iSetProperties; /* a .PROP column, or a system column with a value */
    logical lIsDsk;     /* a WorkspaceObject class */
    NUV_RUX_object_data_t ruxRuxObjectData;
    NUV_LST_ptr_list_t plKeyFieldsList;     /* NUV_UPL_colon_field_t */
    NUV_LST_ptr_list_t plKeyFieldsAttrList; /* NUV_RUX_attr_data_t */
    NUV_LST_ptr_list_t plStdFieldsList;
    NUV_LST_ptr_list_t plStdFieldsAttrList;
    NUV_LST_ptr_list_t plDefFieldsAttrList; /* attributes with their default value texts */
    NUV_RSRCH_enq_data_t edEnqData;
    int iEnqAttrCount;
    NUV_UPL_sys_data_t sysDetails;
    tag_t tCurrentParent;
    NUV_UPL_OBJ_gen_obj_data_t *pgenParentObjects;
    int iChildCount;
    tag_t *ptChildren;
    NUV_UPL_OBJ_bo_data_t bodBOData;
    /* The record of the enclosing object of a nested .CLASS object (none for the line's main
     * object): the classes open on the nesting path, which must not open again. */
    const struct NUV_UPL_RUX_class_data_s *pruxEnclosing;
    int iClassReady; /* lists taken, workspace and business-object set-up done */
} NUV_UPL_RUX_class_data_t;

void NUV_UPL_RUX_init_rux_class_data(NUV_UPL_RUX_class_data_t *pruxClassData);
void NUV_UPL_RUX_free_rux_class_data(NUV_UPL_RUX_class_data_t *pruxClassData);

int NUV_UPL_RUX_get_class_field_lists(NUV_UPL_RUX_class_data_t *pruxClassData);
/* The default attribute values configured for a persistent class (RUX DEFAULT ATTRS FOR CLASS). */
int NUV_UPL_RUX_get_class_attr_defaults(const char *pszClassName, NUV_RUX_attr_list_t *pList);
int NUV_UPL_RUX_get_supplied_class_attr_defaults(NUV_UPL_RUX_class_data_t *pruxClassData);
int NUV_UPL_RUX_set_supplied_class_attr_defaults(NUV_UPL_RUX_class_data_t *pruxClassData);

int NUV_UPL_RUX_process_class(NUV_UPL_RUX_class_data_t *pruxClassData, const char *pszClassName);
int NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_class_data_t *pruxClassData, const char *pszLabel);

/* A template that writes only its trace lines and returns 0; no step calls it. */
int NUV_UPL_RUX_xxx(void);

void NUV_UPL_RUX_register_application(const char *pszApp, const char *pszClass);
void NUV_UPL_RUX_register_application_for_class(const char *pszClass);

/* The things of a RUX-object line: its main object and its nested objects, by class and keys. */
const NUV_UPL_thing_kind_t *NUV_UPL_RUX_thing_kinds(int *piCount);

#endif /* UPLOAD_RUX_OBJECTS_H */
