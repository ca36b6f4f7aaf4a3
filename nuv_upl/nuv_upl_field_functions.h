/*
 * nuv_upl_field_functions.h
 *
 * Input lines and fields: the line classifier, the header line and its field model (key fields,
 * colon fields, dot modifiers, search fields, default values), the split of data lines into field
 * values and their dispatch, field lookups, previous values, the description of a found object,
 * general colon-field properties and table-column fields.
 *
 * Column positions run from 1 to giMaxFields; position 0 always means "the header has no such
 * column", and gaszFields[0] is kept empty so that an absent column reads as the empty string.
 */
#ifndef NUV_UPL_FIELD_FUNCTIONS_H
#define NUV_UPL_FIELD_FUNCTIONS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"

/* ---- sizes ----------------------------------------------------------------------------------- */

#define NUV_UPL_MAX_FIELDS           200    /* field entries; entry 0 is never a column            */
#define NUV_UPL_FIELD_TEXT_SIZE      200    /* a heading or property name and its terminator       */
#define NUV_UPL_FIELD_VALUE_SIZE     50000  /* one field value and its terminator                  */
#define NUV_UPL_COLON_TEXT_SIZE      40     /* colon field code or property and its terminator     */
#define NUV_UPL_ATTR_NAME_SIZE       80     /* master-form attribute or note type name            */
#define NUV_UPL_MAX_MASTER_ATTRS     200    /* item or revision master-form attribute columns     */
#define NUV_UPL_MAX_OCC_NOTES        20     /* occurrence-note columns                             */
#define NUV_UPL_MAX_UPDATE_ID_FIELDS 10     /* BOM update and predecessor update id columns       */
#define NUV_UPL_LINE_SIZE            100000 /* the data-file line buffer                            */
#define NUV_UPL_OBJ_TEXT_SIZE        129    /* ids, names, types and class names of object data  */

/* Object search modes of a column's search record. */
#define NUV_UPL_OSM_NONE 1 /* not a search column                                        */
#define NUV_UPL_OSM_ITEM 2 /* item id search                                             */
#define NUV_UPL_OSM_TAG  3 /* tag search                                                 */
#define NUV_UPL_OSM_MFK  4 /* item multi-field key search (.KEY=label)                   */
#define NUV_UPL_OSM_FIND 5 /* .FIND search                                               */
#define NUV_UPL_OSM_QRY  6 /* query search                                               */

/* ---- records --------------------------------------------------------------------------------- */

/* The .FIND description of a column whose .FIND value names a class and its attributes. */
typedef struct NUV_UPL_find_field_data_s {
    char *pszClassName;    /* heap: the class searched                                   */
    tag_t tClassId;        /* its class id                                               */
    int iAttrCount;        /* number of attributes                                       */
    char **ppszAttrNames;  /* heap array of heap texts                                   */
    tag_t *ptAttrFieldIDs; /* heap: one attribute id per attribute (special item ids: 0) */
    int *piAttrFieldTypes; /* heap: one attribute type per attribute                     */
} NUV_UPL_find_field_data_t;

/* The search record of a search column. The query field positions and the lists are filled by
 * the object search on first use; the field model only makes the record empty. */
typedef struct NUV_UPL_find_objects_field_data_s {
    int osmSearchMode;                           /* NUV_UPL_OSM_*                              */
    int *piQryFields;                            /* heap: the query field positions            */
    int iQryFieldsCount;                         /* their count                                */
    char szObjectClass[NUV_UPL_FIELD_TEXT_SIZE]; /* used by the object search              */
    tag_t *ptObjects;                            /* used by the object search                  */
    int iObjectCount;
    tag_t *ptPrevObjects; /* used by the object search                  */
    int iPrevObjectCount;
    int iBuildLine; /* set by callers before a search             */
} NUV_UPL_find_objects_field_data_t;

/* The dot modifiers of one column (every registered column but an Ignore column has one). */
typedef struct NUV_UPL_field_props_s {
    int iFileField;                              /* .FILE                                                       */
    int iDateField;                              /* .DATE                                                       */
    int iArrayField;                             /* .ARRAY                                                      */
    int iUpperField;                             /* .UPPER                                                      */
    int iLowerField;                             /* .LOWER                                                      */
    int iTagField;                               /* .TAG                                                        */
    int iByValField;                             /* .BY_VAL                                                     */
    int iParentField;                            /* .PARENT                                                     */
    char *pszFieldText;                          /* copy of the column's heading                                */
    int iFieldNo;                                /* the column position                                         */
    char *pszFieldValue;                         /* a value supplied for the column, replacing the line's value */
    int iRuxField;                               /* .RUX, .ON_CLASS or SET COLON PROPS WITH RUX                  */
    int iUserField;                              /* .USER                                                       */
    int iGroupField;                             /* .GROUP                                                      */
    int iGroupMemberField;                       /* .GROUP_MEMBER                                               */
    int iParticipantField;                       /* .PARTICIPANT                                                */
    int iClassField;                             /* .CLASS                                                      */
    char *pszClassName;                          /* .CLASS=value                                                */
    int iBOCIField;                              /* .BO_CI                                                      */
    char *pszBOTypeName;                         /* .BO_CI=value or .BO_CREATE=value                            */
    int iBOCreateField;                          /* .BO_CREATE                                                  */
    int iKeyField;                               /* .KEY                                                        */
    int iReplaceField;                           /* .REPLACE                                                    */
    int iReplaceAllField;                        /* .REPLACE_ALL                                                */
    int iAppendField;                            /* .APPEND or .ADD                                             */
    int iRemoveField;                            /* .REMOVE                                                     */
    int iPropField;                              /* .PROP: 1; -1 when not given                                 */
    int iLangField;                              /* .LANG                                                       */
    char *pszLangID;                             /* .LANG=value, empty when none                                */
    int iIsMandField;                            /* .MAND, or .KEY without a label                              */
    int iFindField;                              /* .FIND                                                       */
    char *pszFindString;                         /* .FIND=value, empty when none                                */
    NUV_UPL_find_field_data_t *pffFindFieldData; /* .FIND=class<sep>attr...               */
    int iChildField;                             /* .CHILD                                                      */
    int iBomOccKeyField;                         /* .BOM_OCC_KEY                                                */
    int iBomOccNewField;                         /* .BOM_OCC_NEW                                                */
    char *pszAttrName;                           /* the property name of the column                             */
    int iOnClassField;                           /* .ON_CLASS                                                   */
    char *pszOnClassName;                        /* .ON_CLASS=value, empty when none                            */
    int iResourcePoolField;                      /* .RESOURCE_POOL                                              */
    int iPropagateField;                         /* .PROPAGATE                                                  */
    int iQryField;                               /* .QRY                                                        */
    char *pszObjectTypeLabel;                    /* .KEY=label, .QRY=value or a .FIND value without separator */
    int iTableNameField;                         /* .TABLE_NAME                                                 */
    int iTableColField;                          /* .TABLE_COL                                                  */
    char *pszTableName;                          /* .TABLE_NAME=value, empty when none                          */
    char *pszTableColAttr;                       /* .TABLE_COL=value, empty when none                           */
    int iTableColFieldsCount;                    /* the table's column fields (kept for a .TABLE_NAME column)  */
    int *piTableColFields;
    int iBracketValueField; /* .BRACKET_VALUE                                              */
} NUV_UPL_field_props_t;

/* One colon column (CODE:property). */
typedef struct NUV_UPL_colon_field_s {
    char name[NUV_UPL_COLON_TEXT_SIZE];          /* the property                           */
    char obj_type_code[NUV_UPL_COLON_TEXT_SIZE]; /* the object type code                    */
    int iFieldNo;                                /* the column position                     */
    int iIsSystemField;                          /* the property is a system keyword        */
    int ignore_as_prop_field;                    /* 1: the property setter leaves it alone  */
} NUV_UPL_colon_field_t;

/* A master-form attribute column or an occurrence-note column. */
typedef struct NUV_UPL_attr_field_s {
    char name[NUV_UPL_ATTR_NAME_SIZE];
    int pos;
    tag_t attr_tag; /* occurrence note type; null for master-form attributes */
    int iIsDate;
} NUV_UPL_attr_field_t;

/* One header column. */
typedef struct NUV_UPL_field_data_s {
    int iFieldNo;
    int iIgnoreField;
    char szFullFieldText[NUV_UPL_FIELD_TEXT_SIZE];
    char szAttrName[NUV_UPL_FIELD_TEXT_SIZE];
    char *pszPreviousValue;                                       /* heap: the value when last stored          */
    NUV_UPL_colon_field_t *patColonField;                         /* element of gplColonFieldsList             */
    NUV_UPL_field_props_t *pfpFieldProps;                         /* the column's modifiers                    */
    int iBomAttrID;                                               /* set by the BOM upload                     */
    NUV_UPL_find_objects_field_data_t *pfofdFindObjectsFieldData; /* search columns only  */
} NUV_UPL_field_data_t;

/* Column positions of the fixed key names (0: no such column). */
typedef struct NUV_UPL_item_positions_s {
    int ID, Name, Desc, Uom, Owner, Group, CrtDate, ModDate, LastModBy, Type, NewID, Site, OldItemID, ItemName,
        ItemDesc;
} NUV_UPL_item_positions_t;

typedef struct NUV_UPL_rev_positions_s {
    int ID, Name, Desc, NewID, RevSeqID;
} NUV_UPL_rev_positions_t;

typedef struct NUV_UPL_field_positions_s {
    int Folder, CheckOutID, CheckOutReason, Level, ChildID, ChildRev, Qty, SeqNo, OccQty, OccType, AbsOccID,
        ContextItemID, ContextItemRevID, ContextAbsOccID, ContextParentAbsOccID, Alternates, AlternateRevIDs,
        VariantOption, OptionDesc, OptionValues, SubstChildID, SubstChildRev, Predecessor, PredSeqNo;
    int LVarOptName, LVarOptDesc, LVarOptVal, LVarOptDefVal, LVarOptSetIfVal, LVarOptSetIfCond, LVarOptErrorIfMsg,
        LVarOptErrorIfCond, LVarOptCondition, LVarOptAction, LVarOptValAction, LVarRuleName, LVarRuleDesc,
        LVarRuleOptSet;
    int MVarOptName, MVarOptDesc, MVarOptVis, MVarOptValType, MVarOptVal, MVarOptDefVal, MVarOptCond, MVarOptAction;
    int TargetParentID, TargetParentRev, TargetChildID, PublishLinkType, PublishLinkName;
    int RelStatus, ReleaseDate, EffStartDate, EffEndDate, UnitStart, UnitEnd, EffID, EffEndItem, AutoItemIDMapping,
        Object;
    int FolderType; /* set by the folders module */
} NUV_UPL_field_positions_t;

/* Columns of the system properties (positions; StatusFld -1 when none). The header sets the
 * column positions and iFieldCount; the other members belong to the object details. */
typedef struct NUV_UPL_sys_data_s {
    int OwnerFld, GroupFld, CrtDateFld, ModDateFld, ModByFld, StatusFld, NameFld, DescFld, OwningSiteFld,
        OverrideNameFld, OverrideDescFld, OverrideOwnerFld, OverrideGroupFld, iIgnoreNameAndDesc, iIgnoreStatus,
        iFieldsSet, iFieldCount;
} NUV_UPL_sys_data_t;

/* Whether the program may change an object, and its owning site. */
typedef struct NUV_UPL_access_data_s {
    char szSiteName[NUV_UPL_OBJ_TEXT_SIZE];
    int iWriteAccess; /* 1 when the program may change the object */
    int iSiteID;      /* 0 when the object has no owning site    */
} NUV_UPL_access_data_t;

/* What an upload step needs to know of a found object. */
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

/* ---- globals owned by the field model -------------------------------------------------------- */

extern NUV_UPL_field_data_t gfdFieldData[NUV_UPL_MAX_FIELDS];
extern int giMaxFields;
extern char gaszFieldNames[NUV_UPL_MAX_FIELDS][NUV_UPL_FIELD_TEXT_SIZE];
extern NUV_UPL_field_props_t *gapfpFieldProps[NUV_UPL_MAX_FIELDS];
extern int gaiFieldPropLength[NUV_UPL_MAX_FIELDS];
extern char gszFieldSeparator[2];
extern char gaszFields[NUV_UPL_MAX_FIELDS][NUV_UPL_FIELD_VALUE_SIZE];

extern int giBomDeleteFieldPos; /* 0: no BOM UPDATE DELETE FIELD column */
extern int giBomUpdateFieldPos[NUV_UPL_MAX_UPDATE_ID_FIELDS];
extern int giBomUpdateFieldCount;
extern char **gpszBomUpdateFields;
extern int giPredUpdateFieldPos[NUV_UPL_MAX_UPDATE_ID_FIELDS];
extern int giPredUpdateFieldCount;
extern char **gpszPredUpdateFields;

extern int gaiParentKeyFields[NUV_UPL_MAX_FIELDS + 1]; /* entry 0 is the count */
extern int gaiChildKeyFields[NUV_UPL_MAX_FIELDS + 1];
extern logical glKeyFieldFound;
extern int *gpiPropagateFields;
extern int giPropagateFieldsCount;

extern NUV_UPL_item_positions_t item_pos;
extern NUV_UPL_rev_positions_t rev_pos;
extern NUV_UPL_field_positions_t fld_pos;
extern NUV_UPL_sys_data_t gsdSysData;
extern int giItemUpdateFields;
extern int giRevUpdateFields;

extern NUV_LST_ptr_list_t gplColonFieldsList;
extern NUV_UPL_attr_field_t gaItemMasterAtt[NUV_UPL_MAX_MASTER_ATTRS];
extern int giItemMasterAttCount;
extern NUV_UPL_attr_field_t gaRevMasterAtt[NUV_UPL_MAX_MASTER_ATTRS];
extern int giRevMasterAttCount;
extern NUV_UPL_attr_field_t gaOccNotesAtt[NUV_UPL_MAX_OCC_NOTES];
extern int giOccNotesAttCount;
extern int giProjectListFieldFound;

extern int *gpiGeneralObjectFields;
extern int giGeneralObjectFieldsCount;

extern char *gpszDefaultValuesHeaderLine;
extern char *gpszDefaultValuesDataLine;
extern char **gppszDefaultValuesExtraFields;
extern char **gppszDefaultValuesExtra;
extern int giDefaultValuesFieldsExtraCount;
extern int giDefaultValuesExtraCount;
extern char **gppszDefaultValuesFields;
extern int giDefaultValuesFieldsCount;
extern int *gpiDefaultValuesFieldNos;
extern int giDefaultValuesFieldNosCount;
extern char **gppszDefaultValues;
extern int giDefaultValuesCount;

/* ---- line classifier and data lines ---------------------------------------------------------- */

void evaluate_line(void);
void process_line(void);
void NUV_UPL_get_field_value(int iFieldNo, const char *pszValue);
/* The number that begins the value of a numeric column ("2.5h" gives 2.5), in range and at least
 * dMin: 0 with the number, or a row error naming the column and 1 (no number at all, out of range,
 * below the least). The whole-number form reads the leading integer ("2.5h" gives 2) of an int. */
int NUV_UPL_FLD_number_value(int iFieldNo, double dMin, double *pdValue);
int NUV_UPL_FLD_whole_number_value(int iFieldNo, int iMin, int *piValue);
/* The logical of a column by the program's logical words (true, yes, y, 1, false, no, n, 0 in any
 * case): 0 with 1 or 0 in *piValue, or a row error naming the column and 1. */
int NUV_UPL_FLD_logical_value(int iFieldNo, int *piValue);
/* The row error of a column's text that the number reader refused (iRead its result): out of range,
 * or no number of the column's kind ("a number", "a whole number", "a logical"). */
void NUV_UPL_FLD_store_number_refusal(int iFieldNo, const char *pszText, int iRead, const char *pszKind);
char *NUV_UPL_replace_newline_token(char *pszValue, const char *pszToken);
void NUV_UPL_print_field_position(int iFieldNo, int *piPosition, const char *pszKeyword, int *piUsed);

/* ---- header, modifiers, key and colon fields ------------------------------------------------- */

int process_header(void);
int NUV_UPL_FLD_process_header_field(int iFieldNo, char *pszHeading);
void NUV_UPL_FLD_store_attribute_field_list(void);

int NUV_UPL_process_dot_field_header(const char *pszHeading, int iFieldNo);
void NUV_UPL_init_field_props(NUV_UPL_field_props_t *pfpProps, const char *pszText, int iFieldNo);
NUV_UPL_field_props_t *NUV_UPL_FLD_get_new_field_props_struct(int iFieldNo);

int NUV_UPL_FLD_check_for_key_field(int iFieldNo, const char *pszName);

int NUV_UPL_FLD_check_for_special_colon_fld(int iFieldNo, const char *pszHeading, int *piUsed);
void NUV_UPL_process_colon_field_header(const char *pszHeading, int iFieldNo);
void NUV_UPL_check_if_rux_field(const char *pszHeading, int iFieldNo);
int NUV_UPL_is_system_keyword_field(const char *pszName, int iFieldNo, NUV_UPL_sys_data_t *psdSysData);
void init_object_system_data(NUV_UPL_sys_data_t *psdSysData);

/* ---- defaults header and defaults line ------------------------------------------------------- */

void NUV_UPL_FLD_store_defaults_header_line(const char *pszLine, const char *pszSource);
void NUV_UPL_FLD_store_defaults_data_line(const char *pszLine, const char *pszSource);
void NUV_UPL_FLD_add_extra_defaults_value(const char *pszFieldName, const char *pszValue);
int NUV_UPL_FLD_process_defaults_header(void);
int NUV_UPL_FLD_add_header_field(char *pszFieldText, int *piFieldNo);
int NUV_UPL_FLD_process_default_values_line(void);

/* ---- search fields --------------------------------------------------------------------------- */

int NUV_UPL_process_a_find_field(NUV_UPL_field_props_t *pfpProps);
int NUV_UPL_FLD_process_search_field(int iFieldNo);
void NUV_UPL_OBJ_init_find_object_field_data(NUV_UPL_find_objects_field_data_t *pfofdData);
int NUV_UPL_FLD_check_for_general_field(int iFieldNo);

/* ---- previous values ------------------------------------------------------------------------- */

void NUV_UPL_store_field_value(int iFieldNo);
void NUV_UPL_store_field_values(int iFieldsCount, const int *piFields);
/* A line that was undone puts back the values it stored: the line after it is compared with the
 * line before it, as in the file without it. */
int NUV_UPL_is_same_field_value(int iFieldNo);
int NUV_UPL_are_same_field_values(int iFieldsCount, const int *piFields);
void NUV_UPL_write_fields_to_output(int iFieldsCount, const int *piFields, int iNested);

/* ---- field dumps ----------------------------------------------------------------------------- */

void NUV_UPL_FLD_debug_all_fields(void);
void NUV_UPL_FLD_debug_field_list(int iFieldsCount, const int *piFields);

/* ---- field lookup ---------------------------------------------------------------------------- */

int NUV_UPL_find_fields(const char *pszTypeCodeFilter, const char *pszPropNameFilter, const char *pszModNameFilter,
                        int *piFieldsCount, int **ppiFields);
int NUV_UPL_find_sub_fields(int iStartFieldCount, const int *piStartFields, const char *pszTypeCodeFilter,
                            const char *pszPropNameFilter, const char *pszModNameFilter, int *piFieldsCount,
                            int **ppiFields);
int NUV_UPL_FLD_match_field(int iFieldNo, int iTypeCodeFilterCount, char **ppszTypeCodeFilters,
                            int iPropNameFilterCount, char **ppszPropNameFilters, int iModNameFilterCount,
                            char **ppszModNameFilters, int iModNameCount, char **ppszModNames);
int NUV_UPL_FLD_find_field(const char *pszFieldText);
int NUV_UPL_find_field(const char *pszFieldText);
int NUV_UPL_OBJ_is_a_tag_field(const char *pszFieldText, int iFieldNo);
int NUV_UPL_FLD_has_a_field_modifier(const char *pszFieldText, int iFieldNo, const char *pszModifier);
int NUV_UPL_general_prop_code_exists(const char *pszObjTypeCode);
int NUV_UPL_find_general_property_field(const char *pszObjTypeCode, const char *pszPropName);
char *NUV_UPL_FLD_return_value_ptr(int iFieldNo);
char *NUV_UPL_FLD_add_field_to_list(int iFieldNo, int *piFieldsCount, int **ppiFields);
void NUV_UPL_FLD_blank_fields_by_list(int iMainCount, int *piMainFields, int iSubCount, const int *piSubFields);
int NUV_UPL_FLD_xxx(void);

/* ---- object data, general properties, table columns ------------------------------------------ */

void NUV_UPL_init_object_data(NUV_UPL_object_data_t *podData);
int NUV_UPL_get_object_data(NUV_UPL_object_data_t *podData, int iSetColumns);
int NUV_UPL_is_descended_from(tag_t tObject, const char *pszClassName);
int NUV_UPL_is_descended_from_class(const char *pszClassName, const char *pszAncestorName);
int describe_obj(tag_t *ptObject);
void NUV_UPL_unload_object(tag_t tObject);
void NUV_UPL_unload_objects(int iCount, const tag_t *ptObjects);

int NUV_UPL_process_general_properties(const char *pszObjTypeCode, tag_t tObject, tag_t tObject2, int iLockAndSave);
int NUV_UPL_process_general_properties_with_obj_data(NUV_UPL_object_data_t *podData, const char *pszObjTypeCode,
                                                     tag_t tObject, tag_t tObject2, int iLockAndSave);
/* The number of the line's colon fields that the two calls above would set on the object. */
int NUV_UPL_general_properties_count(const char *pszObjTypeCode, tag_t tObject, tag_t tObject2);
int NUV_UPL_FLD_process_a_table_col_field(tag_t tObject, const char *pszPropName, int iFieldNo);

/* Hands the parent .KEY columns of the header to the item upload's default create options. */
void NUV_UPL_FLD_set_create_options_key_fields(void);

/* ---- tests ------------------------------------------------------------------------------------ */

/* Puts the whole field model back to its state at program start (tests build several headers). */
void NUV_UPL_FLD_reset_field_model(void);

/* An object's part of a handed memory: its uid into pszValue (1), or 0 for no object; and back. */
int NUV_UPL_handed_put_tag(tag_t tObject, char *pszValue, size_t iSize);
tag_t NUV_UPL_handed_tag(const char *pszUid);
/* An object for the next batch as it checks it (nuv_upl_batch_stop.cpp): its uid, class and name
 * ("uid class name"); 1 when written, 0 for no object. */
int NUV_UPL_handed_put_object(tag_t tObject, char *pszValue, size_t iSize);
/* The object of such a value of the HELD line pszHeld: only when the uid names an object of that
 * class and name, which is also pszName when given (the name the memory's other values say it is
 * of); else told (NUV_UPL_handed_refused) and NULLTAG. */
tag_t NUV_UPL_handed_object(const char *pszHeld, const char *pszValue, const char *pszName);

#endif /* NUV_UPL_FIELD_FUNCTIONS_H */
