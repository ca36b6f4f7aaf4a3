// The RUX-object upload module: objects of any persistent class, named by <Class>:<Attr> colon
// columns, found by their key columns or uid, created or updated, with .FIND references, nested
// .CLASS objects, configured default attributes and parent objects; and the registration of the
// applications that own the classes.
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_relations.h"

char *gpszCreateRuxObjects = NULL;
char *gpszCreateRuxObjectsAlways = NULL;
char *gpszUpdateRuxObjects = NULL;
char *gpszRuxPrimaryClass = NULL;
int giFindRuxObjsIfNotInParent = 0;
char *gpszUpdateMultiRuxObjsOption = NULL;
int giUpdateMultiRuxObjsOption = 1;

#define RUX_MAX_CLASSES    64   /* classes met in one run                           */
#define RUX_MAX_DEFAULTS   64   /* default attributes of one class                   */
#define RUX_MAX_NESTING    32   /* nested .CLASS objects below the main object       */
#define RUX_NAME_SIZE      1024 /* the name text of a line's object                  */
#define RUX_DEFAULT_PREFIX "RUX DEFAULT ATTRS FOR CLASS"

/* One colon column of a class with the attribute it names. */
typedef struct rux_field_s {
    int iPos;
    NUV_UPL_field_props_t *pProps;
    NUV_RUX_attr_data_t ad;
    int iIsPid;
} rux_field_t;

/* What the run knows of one class: its columns (built once per run) and its configured defaults. */
typedef struct rux_class_cache_s {
    char *pszClassName;
    int iKeyCount, iStdCount;
    rux_field_t *pKeys, *pStd;
    int iDefCount;
    NUV_RUX_attr_data_t aDefs[RUX_MAX_DEFAULTS];
} rux_class_cache_t;

/* One class worked on for the current line (the main object or a nested one). */
typedef struct rux_class_data_s {
    rux_class_cache_t *pCache;
    int iNewObject;
    int iObjectLevel;
    NUV_RUX_object_data_t od;
    int iObjectCount;
    tag_t *ptObjects;                          /* platform heap */
    const char *apszOpen[RUX_MAX_NESTING + 1]; /* classes open on the nesting path */
    int iOpenCount;
} rux_class_data_t;

/* Configured default texts per upper-case class name. */
typedef struct rux_default_texts_s {
    char *pszClass;
    NUV_LST_string_list_t slTexts;
} rux_default_texts_t;

static rux_class_cache_t gaClassCache[RUX_MAX_CLASSES];
static int giClassCacheCount = 0;
static rux_default_texts_t gaDefaultTexts[RUX_MAX_CLASSES];
static int giDefaultTextsCount = 0;
static const char *gpszMainClass = NULL;
static NUV_UPL_OBJ_gen_obj_data_t genRuxParents;
static int giRuxFirstLine = 1;
static int giRuxListsMade = 0;
static NUV_LST_string_list_t gslCreate, gslCreateAlways, gslUpdate;

typedef struct rux_text_option_s {
    const char *pszKeyword;
    char **ppszText;
} rux_text_option_t;

static const rux_text_option_t gaRuxTexts[] = {
    {"CREATE RUX OBJECTS", &gpszCreateRuxObjects},
    {"CREATE RUX OBJECTS ALWAYS", &gpszCreateRuxObjectsAlways},
    {"UPDATE RUX OBJECTS", &gpszUpdateRuxObjects},
    {"RUX PRIMARY CLASS", &gpszRuxPrimaryClass},
    {"UPDATE MULTI RUX OBJECTS OPTION", &gpszUpdateMultiRuxObjsOption},
};

void check_args_rux(void)
{
    NUV_TRACE_ENTER("check_args_rux");
    NUV_TRACE_LEAVE("check_args_rux");
}

void rux_read_preferences(void)
{
    NUV_TRACE_ENTER("rux_read_preferences");
    NUV_TRACE_LEAVE("rux_read_preferences");
}

void record_settings_rux(void)
{
    NUV_STR_format(gszMsg, "  << RUX OBJECTS Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "CREATE RUX OBJECTS", gpszCreateRuxObjects);
    NUV_UPL_write_cfg_option("", "CREATE RUX OBJECTS ALWAYS", gpszCreateRuxObjectsAlways);
    NUV_UPL_write_cfg_option("", "UPDATE RUX OBJECTS", gpszUpdateRuxObjects);
    NUV_UPL_write_cfg_option("", "RUX PRIMARY CLASS", gpszRuxPrimaryClass);
    NUV_UPL_write_cfg_option("", "UPDATE MULTI RUX OBJECTS OPTION", gpszUpdateMultiRuxObjsOption);
    NUV_UPL_write_cfg_option("", "", "NONE | FIRST (default) | ALL");
    NUV_UPL_write_cfg_option("", "FIND RUX OBJECTS IF NOT IN PARENT", giFindRuxObjsIfNotInParent ? "ON" : "OFF");
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

void check_fields_rux(void)
{
    NUV_TRACE_ENTER("check_fields_rux");
    NUV_TRACE_LEAVE("check_fields_rux");
}

// The texts of RUX DEFAULT ATTRS FOR CLASS <class>, collected per upper-case class name.
static rux_default_texts_t *default_texts(const char *pszClassUpper, int iCreate)
{
    for (int i = 0; i < giDefaultTextsCount; i++)
        if (strcmp(gaDefaultTexts[i].pszClass, pszClassUpper) == 0) return &gaDefaultTexts[i];
    if (!iCreate || giDefaultTextsCount >= RUX_MAX_CLASSES) return NULL;
    rux_default_texts_t *p = &gaDefaultTexts[giDefaultTextsCount++];
    p->pszClass = NUV_STR_dup(pszClassUpper);
    NUV_LST_string_init(&p->slTexts);
    return p;
}

int read_cfg_rux(const char *option, const char *value, const char *tag)
{
    for (size_t i = 0; i < sizeof(gaRuxTexts) / sizeof(gaRuxTexts[0]); i++) {
        if (strcmp(option, gaRuxTexts[i].pszKeyword) == 0) {
            NUV_UPL_write_cfg_option(tag, option, value);
            NUV_FREE(*gaRuxTexts[i].ppszText);
            *gaRuxTexts[i].ppszText = NUV_STR_dup(value);
            return 1;
        }
    }
    if (strcmp(option, "FIND RUX OBJECTS IF NOT IN PARENT") == 0) {
        NUV_UPL_write_cfg_option(tag, option, value);
        NUV_UPL_is_on_value(value, &giFindRuxObjsIfNotInParent);
        return 1;
    }
    if (strstr(option, RUX_DEFAULT_PREFIX) != NULL && strlen(option) > strlen(RUX_DEFAULT_PREFIX) + 1) {
        NUV_UPL_write_cfg_option(tag, option, value);
        rux_default_texts_t *p = default_texts(option + strlen(RUX_DEFAULT_PREFIX) + 1, 1);
        if (p == NULL) {
            NUV_STR_format(gszMsg, "\n** ERROR: Too many classes with default attributes ('%s')!\n\n", option);
            write_msg();
            logout_and_exit();
        }
        int iCount = 0;
        char **ppszTexts = NULL;
        NUV_split_string(value, ",", &iCount, &ppszTexts);
        for (int i = 0; i < iCount; i++) {
            NUV_LST_string_add(&p->slTexts, NUV_STR_trim(ppszTexts[i]));
            NUV_FREE(ppszTexts[i]);
        }
        NUV_FREE(ppszTexts);
        NUV_TRACE("Class [%s] attrs [%s]: Found [%d] attrs.\n", p->pszClass, value, iCount);
        return 1;
    }
    return 0;
}

void process_fld_rux(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_rux(void)
{
    NUV_TRACE_ENTER("print_summary_rux");
    NUV_TRACE_LEAVE("print_summary_rux");
}

void set_defaults_rux(void)
{
    NUV_TRACE_ENTER("set_defaults_rux");
    if (gpszUpdateMultiRuxObjsOption != NULL) {
        if (strcmp(gpszUpdateMultiRuxObjsOption, "NONE") == 0)
            giUpdateMultiRuxObjsOption = 0;
        else if (strcmp(gpszUpdateMultiRuxObjsOption, "FIRST") == 0)
            giUpdateMultiRuxObjsOption = 1;
        else if (strcmp(gpszUpdateMultiRuxObjsOption, "ALL") == 0)
            giUpdateMultiRuxObjsOption = 2;
    }
    NUV_TRACE_LEAVE("set_defaults_rux");
}

void init_rux(void)
{
    NUV_FREE(gpszUpdateMultiRuxObjsOption);
    gpszUpdateMultiRuxObjsOption = NUV_STR_dup("FIRST");
    giUpdateMultiRuxObjsOption = 1;
    giFindRuxObjsIfNotInParent = 0;
    giRuxObjsCreated = giRuxObjsCreateFailed = giRuxObjsCreateErrors = 0;
    giRuxObjsUpdated = giRuxObjsUpdateFailed = giRuxObjsNotFound = 0;
}

void usage_rux(void)
{
    printf("\n");
    printf("       RUX OBJECTS\n");
    printf("       =======\n");
    printf("\n");
    printf("       Used to create and update rux_objects objects.\n");
    printf("\n");
    printf("       Configuration Options...\n");
    NUV_UPL_usage_option_line("CREATE RUX OBJECTS", "ON|OFF", "Controls if new RUX objects should be created.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("CREATE RUX OBJECTS ALWAYS", "ON|OFF",
                              "Controls if new RUX objects should always be created, even if not unique.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE RUX OBJECTS", "ON|OFF", "Controls if existing RUX objects should be updated.",
                              NULL, NULL);
    NUV_UPL_usage_option_line("RUX PRIMARY CLASS", "<primary_class_to_create>",
                              "Defines the primary class, i.e. the class of the main object to create.", NULL, NULL);
    printf("\n     Field Options...\n");
    NUV_UPL_usage_text_line("<Class>:<Attr>[.KEY[.CLASS]]", "Specify the object class and attribute.",
                            ".KEY indicates a key field to use in a query to find objects.",
                            ".CLASS indicates a link to another object.  The data value must supply the ref'd class.");
    printf("\n");
}

/* ---- application registration ---- */

[[noreturn]] static void registration_failed(const char *pszContext, const char *pszVerb, const char *pszApp,
                                             const char *pszClass)
{
    NUV_UPL_store_hdk_errors(retcode, pszContext, __FILE__, __LINE__);
    if (pszClass != NULL)
        NUV_STR_format(gszMsg, "\nERROR: Could not %s application '%s' for class '%s'!\n\n", pszVerb, pszApp, pszClass);
    else
        NUV_STR_format(gszMsg, "\nERROR: Could not %s application '%s'!\n\n", pszVerb, pszApp);
    write_msg();
    NUV_UPL_write_line_errors();
    NUV_STR_format(gszMsg, "Exiting...\n\n");
    write_msg();
    exit(1);
}

// Registers and identifies one application unless the platform knows it registered; a refusal
// ends the process with exit code 1.
void NUV_UPL_RUX_register_application(const char *pszApp, const char *pszClass)
{
    logical lRegistered = false;
    if (NUV_HDK_CALL(RUX_is_application_registered(pszApp, pszApp, &lRegistered)) != 0) lRegistered = false;
    if (lRegistered) return;
    int iAppId = 0;
    int iAppCode = 0;
    if (NUV_HDK_CALL(RUX_register_application(pszApp, pszApp, &iAppId, &iAppCode)) != 0)
        registration_failed("RUX_register_application failed!", "register", pszApp, pszClass);
    if (NUV_HDK_CALL(RUX_identify_application(iAppId, iAppCode, true)) != 0)
        registration_failed("RUX_identify_application failed!", "identify", pszApp, pszClass);
    if (pszClass != NULL)
        NUV_STR_format(gszMsg, "Application '%s' enabled for class '%s'.\n\n", pszApp, pszClass);
    else
        NUV_STR_format(gszMsg, "Application '%s' enabled.\n\n", pszApp);
    write_msg();
}

void NUV_UPL_RUX_register_application_for_class(const char *pszClass)
{
    tag_t tClass = NULLTAG;
    char *pszApp = NULL;
    int iAttrCount = 0;
    int iDescriptor = 0;
    tag_t *ptAttrs = NULL;
    if (NUV_HDK_CALL(RUX_class_id_of_class(pszClass, &tClass)) != 0 || tClass == NULLTAG) return;
    if (NUV_HDK_CALL(RUX_describe_class(tClass, 0, NULL, &pszApp, &iDescriptor, &iAttrCount, &ptAttrs)) == 0 &&
        pszApp != NULL && pszApp[0] != '\0')
        NUV_UPL_RUX_register_application(pszApp, pszClass);
    NUV_FREE(pszApp);
    NUV_FREE(ptAttrs);
}

void NUV_UPL_RUX_register_applications(const char *list)
{
    int iCount = 0;
    char **ppszNames = NULL;
    NUV_TRACE_ENTER("NUV_UPL_RUX_register_applications");
    NUV_split_string(list, ",", &iCount, &ppszNames);
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_RUX_register_application(ppszNames[i], NULL);
        NUV_FREE(ppszNames[i]);
    }
    NUV_FREE(ppszNames);
    NUV_TRACE_LEAVE("NUV_UPL_RUX_register_applications");
}

/* ---- default attributes of a class ---- */

// Fills the default list of a class from its configured attribute=value texts; an attribute the
// class lacks ends the run (after every failing one is reported), before any object is touched.
static void build_class_defaults(const char *pszClass, NUV_RUX_attr_data_t *paDefs, int *piCount)
{
    char szUpper[NUV_UPL_COLON_TEXT_SIZE * 4];
    NUV_STR_copy(szUpper, pszClass);
    NUV_STR_to_upper(szUpper);
    *piCount = 0;
    NUV_TRACE("Look for default attr list for class [%s](%s)\n", pszClass, szUpper);
    const rux_default_texts_t *p = default_texts(szUpper, 0);
    if (p == NULL) return;
    NUV_RUX_object_data_t od;
    NUV_RUX_init_object_data(&od, pszClass, NULLTAG);
    int iFailed = 0;
    for (int i = 0; i < p->slTexts.count && *piCount < RUX_MAX_DEFAULTS; i++) {
        char szText[NUV_UPL_FIELD_TEXT_SIZE];
        NUV_STR_copy(szText, p->slTexts.list[i]);
        char *pszAttr = szText;
        while (*pszAttr == '=') pszAttr++;
        char *pszValue = strchr(pszAttr, '=');
        if (pszValue != NULL) {
            *pszValue++ = '\0';
            while (*pszValue == '=') pszValue++;
            char *pszEnd = strchr(pszValue, '=');
            if (pszEnd != NULL) *pszEnd = '\0';
            pszValue = NUV_STR_trim(pszValue);
            if (pszValue[0] == '\0') pszValue = NULL;
        }
        pszAttr = NUV_STR_trim(pszAttr);
        if (pszAttr[0] == '\0' || strcmp(pszAttr, "BOType") == 0) break;
        NUV_RUX_attr_data_t *pad = &paDefs[*piCount];
        NUV_RUX_init_attr_data(pad);
        if (NUV_RUX_get_attr_data(&od, pad, pszAttr) != 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n",
                           pszAttr, pszClass);
            write_msg();
            iFailed++;
            continue;
        }
        pad->pszDefValue = pszValue != NULL ? NUV_STR_dup(pszValue) : NULL;
        (*piCount)++;
    }
    if (iFailed != 0) logout_and_exit();
}

static rux_class_cache_t *class_cache(const char *pszClass)
{
    for (int i = 0; i < giClassCacheCount; i++)
        if (strcmp(gaClassCache[i].pszClassName, pszClass) == 0) return &gaClassCache[i];
    return NULL;
}

// The default attributes of a class for a relation made as an instance of it.
int NUV_UPL_RUX_get_class_attr_defaults(const char *pszClassName, NUV_RUX_attr_list_t *pList)
{
    static rux_class_cache_t aRelClasses[8];
    static int iRelClasses = 0;
    pList->padAttrs = NULL;
    pList->iAttrCount = 0;
    if (pszClassName == NULL || pszClassName[0] == '\0') return 0;
    rux_class_cache_t *pc = class_cache(pszClassName);
    for (int i = 0; pc == NULL && i < iRelClasses; i++)
        if (strcmp(aRelClasses[i].pszClassName, pszClassName) == 0) pc = &aRelClasses[i];
    if (pc == NULL) {
        if (iRelClasses >= 8) return 0;
        pc = &aRelClasses[iRelClasses++];
        pc->pszClassName = NUV_STR_dup(pszClassName);
        build_class_defaults(pszClassName, pc->aDefs, &pc->iDefCount);
    }
    pList->padAttrs = pc->aDefs;
    pList->iAttrCount = pc->iDefCount;
    return 0;
}

/* ---- class field lists ---- */

static void add_field(rux_class_cache_t *pc, NUV_RUX_object_data_t *pod, NUV_UPL_colon_field_t *pcf, int iKey)
{
    rux_field_t **ppList = iKey ? &pc->pKeys : &pc->pStd;
    int *piCount = iKey ? &pc->iKeyCount : &pc->iStdCount;
    *ppList = (rux_field_t *)NUV_HEAP_realloc(*ppList, (size_t)(*piCount + 1) * sizeof(rux_field_t));
    rux_field_t *pf = &(*ppList)[(*piCount)++];
    memset(pf, 0, sizeof(*pf));
    pf->iPos = pcf->iFieldNo;
    pf->pProps = gfdFieldData[pcf->iFieldNo].pfpFieldProps;
    NUV_RUX_init_attr_data(&pf->ad);
    const char *pszAttr = pcf->name;
    if (strcmp(pszAttr, "Name") == 0)
        pszAttr = "object_name";
    else if (strcmp(pszAttr, "Desc") == 0)
        pszAttr = "object_desc";
    pf->iIsPid = strcmp(pszAttr, "pid") == 0;
    if (NUV_RUX_get_attr_data(pod, &pf->ad, pszAttr) != 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n", pszAttr,
                       pc->pszClassName);
        write_msg();
        logout_and_exit();
    }
}

// The columns of a class, built and checked against the class the first time it is met in the run.
static rux_class_cache_t *get_class_field_lists(const char *pszClass, int iMain)
{
    rux_class_cache_t *pc = class_cache(pszClass);
    if (pc != NULL) return pc;
    if (giClassCacheCount >= RUX_MAX_CLASSES) return NULL;
    if (iMain) NUV_UPL_RUX_register_application_for_class(pszClass);
    pc = &gaClassCache[giClassCacheCount++];
    memset(pc, 0, sizeof(*pc));
    pc->pszClassName = NUV_STR_dup(pszClass);
    NUV_RUX_object_data_t od;
    NUV_RUX_init_object_data(&od, pszClass, NULLTAG);
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        NUV_UPL_colon_field_t *pcf = (NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        if (strcmp(pcf->obj_type_code, pszClass) != 0) continue;
        const NUV_UPL_field_props_t *pp = gfdFieldData[pcf->iFieldNo].pfpFieldProps;
        add_field(pc, &od, pcf, pp != NULL && pp->iKeyField);
    }
    build_class_defaults(pszClass, pc->aDefs, &pc->iDefCount);
    return pc;
}

// Builds the lists of every class the header names, so that an attribute that a class lacks ends
// the run at the first line, before any object is searched or touched.
static void check_header_classes(void)
{
    if (gplColonFieldsList.count == 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Exiting due to no colon header fields defined!\n\n");
        write_msg();
        logout_and_exit();
    }
    const NUV_UPL_colon_field_t *pFirst = (NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, 0);
    gpszMainClass =
        (gpszRuxPrimaryClass != NULL && gpszRuxPrimaryClass[0] != '\0') ? gpszRuxPrimaryClass : pFirst->obj_type_code;
    get_class_field_lists(gpszMainClass, 1);
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = (NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        get_class_field_lists(pcf->obj_type_code, 0);
    }
}

/* ---- option lists ---- */

static void make_option_list(const char *pszText, NUV_LST_string_list_t *psl)
{
    NUV_LST_string_init(psl);
    if (pszText == NULL || strcmp(pszText, "OFF") == 0) return;
    int iCount = 0;
    char **ppsz = NULL;
    NUV_split_string(pszText, ",", &iCount, &ppsz);
    for (int i = 0; i < iCount; i++) {
        NUV_LST_string_add(psl, ppsz[i]);
        NUV_FREE(ppsz[i]);
    }
    NUV_FREE(ppsz);
}

static int in_list(const NUV_LST_string_list_t *psl, const char *pszClass)
{
    return NUV_LST_string_search(psl, pszClass) > 0;
}

/* ---- finding objects ---- */

static void set_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

static void row_error(const char *pszStatus, const char *pszError)
{
    set_status(pszStatus);
    NUV_UPL_store_error(pszError);
}

static void free_found(rux_class_data_t *prd)
{
    if (prd->ptObjects != NULL) {
        NUV_UPL_unload_objects(prd->iObjectCount, prd->ptObjects);
        NUV_FREE(prd->ptObjects);
    }
    prd->iObjectCount = 0;
}

// The objects that the line's key values name: by uid (pid) or by an enquiry on the key attributes.
// Returns 0 (objects or none in the record), or non-zero with a row error stored.
static int find_objects(rux_class_data_t *prd, int iIDs, tag_t *ptIDs, int *piSearched)
{
    rux_class_cache_t *pc = prd->pCache;
    *piSearched = 0;
    NUV_RSRCH_enq_data_t ed;
    NUV_RSRCH_enq_init_data(&ed, pc->pszClassName);
    char *apszValues[NUV_UPL_MAX_FIELDS];
    tag_t atValues[NUV_UPL_MAX_FIELDS];
    int iClauses = 0;
    char szMsg[NUV_UPL_COL_SIZE];
    for (int i = 0; i < pc->iKeyCount; i++) {
        rux_field_t *pf = &pc->pKeys[i];
        const char *pszValue = gaszFields[pf->iPos];
        if (pszValue[0] == '\0') continue;
        if (pf->iIsPid) {
            tag_t tObject = NULLTAG;
            char *pszObjClass = NULL;
            NUV_RUX_get_object_from_puid(pszValue, &tObject, &pszObjClass);
            const int iOk = tObject != NULLTAG && NUV_RUX_is_descended_from(tObject, pc->pszClassName);
            NUV_FREE(pszObjClass);
            if (!iOk) {
                NUV_STR_format(szMsg, "No '%s' object with uid '%s'!", pc->pszClassName, pszValue);
                row_error("NOT FOUND", szMsg);
                return 1;
            }
            prd->ptObjects = (tag_t *)NUV_HEAP_realloc(NULL, sizeof(tag_t));
            prd->ptObjects[0] = tObject;
            prd->iObjectCount = 1;
            *piSearched = 1;
            return 0;
        }
        int iType = 0;
        tag_t tAttr = NULLTAG;
        int iResult = 0;
        if (pf->ad.iType == 2009 || pf->ad.iType == 2010) {
            if (pf->pProps == NULL || !pf->pProps->iFindField) {
                NUV_STR_format(szMsg, "Key attribute '%s' of class '%s' is a reference: give it .FIND!",
                               pf->ad.pszAttrName, pc->pszClassName);
                row_error("KEY ERROR", szMsg);
                return 1;
            }
            atValues[i] = NULLTAG;
            if (NUV_UPL_OBJ_find_object_for_field(pf->iPos, gfdFieldData[pf->iPos].szFullFieldText, 0, &atValues[i]) !=
                    0 ||
                atValues[i] == NULLTAG) {
                NUV_STR_format(szMsg, ".FIND key '%s' names no object for class '%s'!", pszValue, pc->pszClassName);
                row_error(".FIND OBJECT NOT FOUND", szMsg);
                return 1;
            }
            iResult = NUV_RSRCH_enq_add_attr_tag(&ed, pf->ad.pszAttrName, &atValues[i], &iType, &tAttr);
        } else if (pf->ad.iType == 2008) {
            apszValues[i] = (char *)pszValue;
            iResult = NUV_RSRCH_enq_add_attr_string(&ed, pf->ad.pszAttrName, &apszValues[i], &iType, &tAttr);
        } else {
            NUV_STR_format(szMsg, "Key attribute '%s' of class '%s' is neither a string nor a reference!",
                           pf->ad.pszAttrName, pc->pszClassName);
            row_error("KEY ERROR", szMsg);
            return 1;
        }
        if (iResult != 0) {
            NUV_STR_format(szMsg, "Error finding objects for class '%s'!", pc->pszClassName);
            NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
            set_status("NOT FOUND");
            return iResult;
        }
        iClauses++;
    }
    if (iClauses == 0) return 0;
    *piSearched = 1;
    int iResult = 0;
    if (iIDs > 0 && (iResult = NUV_RSRCH_enq_add_ids_to_filter(&ed, iIDs, ptIDs)) != 0) {
        NUV_STR_format(szMsg, "Error finding objects in parent for class '%s'!", pc->pszClassName);
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        set_status("NOT FOUND");
        return iResult;
    }
    iResult = NUV_RSRCH_enq_run(&ed);
    if (iResult != 0) {
        NUV_STR_format(szMsg, "Error finding objects for class '%s'!", pc->pszClassName);
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        set_status("NOT FOUND");
        return iResult;
    }
    prd->iObjectCount = ed.iObjectCount;
    prd->ptObjects = ed.ptObjects;
    return 0;
}

/* ---- setting values ---- */

static int process_class(rux_class_data_t *prd, tag_t tParent, const char *pszLabel);
static void paste_under_parent(tag_t tObject);

// A nested object of a .CLASS column: found or created in its class, then referenced.
static int set_nested(rux_class_data_t *prd, rux_field_t *pf, const char *pszNestedClass)
{
    char szMsg[NUV_UPL_COL_SIZE];
    for (int i = 0; i < prd->iOpenCount; i++) {
        if (strcmp(prd->apszOpen[i], pszNestedClass) == 0) {
            NUV_STR_format(szMsg, ".CLASS '%s' is already open on this line's nesting path!", pszNestedClass);
            row_error(".CLASS CYCLE", szMsg);
            return 1;
        }
    }
    if (prd->iOpenCount >= RUX_MAX_NESTING) {
        NUV_STR_format(szMsg, ".CLASS '%s' nests deeper than %d objects!", pszNestedClass, RUX_MAX_NESTING);
        row_error(".CLASS TOO DEEP", szMsg);
        return 1;
    }
    rux_class_cache_t *pc = class_cache(pszNestedClass);
    logical lExists = false;
    if (pc == NULL && (NUV_HDK_CALL(RUX_does_class_exist(pszNestedClass, &lExists)) != 0 || !lExists)) {
        NUV_STR_format(szMsg, ".CLASS value '%s' names no class!", pszNestedClass);
        row_error(".CLASS NOT FOUND", szMsg);
        return 1;
    }
    if (pc == NULL) pc = get_class_field_lists(pszNestedClass, 0);
    if (pc == NULL) {
        row_error(".CLASS NOT FOUND", "Too many classes in this run!");
        return 1;
    }
    rux_class_data_t nested;
    memset(&nested, 0, sizeof(nested));
    nested.pCache = pc;
    nested.iObjectLevel = prd->iObjectLevel + 1;
    memcpy(nested.apszOpen, prd->apszOpen, sizeof(prd->apszOpen));
    nested.iOpenCount = prd->iOpenCount;
    nested.apszOpen[nested.iOpenCount++] = pc->pszClassName;
    NUV_UPL_set_output_line(nested.iObjectLevel);
    NUV_UPL_clear_line();
    *gpiOutputIndent = nested.iObjectLevel;
    int iResult = process_class(&nested, prd->od.tObject, "");
    tag_t tNested = nested.od.tObject;
    if (iResult == 0 && tNested != NULLTAG) {
        iResult = NUV_RUX_set_attr_tags(&prd->od, &pf->ad, 1, &tNested);
        if (iResult == 0) {
            set_status("ATTACHED");
        } else {
            set_status("ATTACH FAILED");
            NUV_STR_format(szMsg, "ATTACH to Parent attr '%s' FAILED", pf->ad.pszAttrName);
            NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        }
    } else if (iResult == 0) {
        iResult = 1;
        NUV_STR_format(szMsg, "No '%s' object to reference in '%s'!", pszNestedClass, pf->ad.pszAttrName);
        NUV_UPL_store_error(szMsg);
    }
    free_found(&nested);
    NUV_UPL_set_output_line(prd->iObjectLevel);
    *gpiOutputIndent = prd->iObjectLevel;
    return iResult;
}

// Sets the line's values of a list of columns on the record's object. A value that cannot be set
// (also a .FIND naming no object) is a row error; the later columns are still tried.
static int set_details(rux_class_data_t *prd, rux_field_t *pFields, int iCount)
{
    int iFailed = 0;
    char szMsg[NUV_UPL_COL_SIZE];
    for (int i = 0; i < iCount; i++) {
        rux_field_t *pf = &pFields[i];
        const char *pszValue = gaszFields[pf->iPos];
        if (pszValue[0] == '\0' || pf->iIsPid) continue;
        int iResult = 0;
        if (pf->pProps != NULL && pf->pProps->iClassField) {
            iResult = set_nested(prd, pf, pszValue);
        } else if (pf->pProps != NULL && pf->pProps->iFindField) {
            tag_t tFound = NULLTAG;
            iResult = NUV_UPL_OBJ_find_object_for_field(pf->iPos, gfdFieldData[pf->iPos].szFullFieldText, 0, &tFound);
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "Error finding object when setting object tag!", __FILE__, __LINE__);
            } else if (tFound == NULLTAG) {
                NUV_STR_format(szMsg, ".FIND value '%s' of '%s' names no object!", pszValue, pf->ad.pszAttrName);
                row_error(".FIND OBJECT NOT FOUND", szMsg);
                iResult = 1;
            } else if ((iResult = NUV_RUX_set_attr_tags(&prd->od, &pf->ad, 1, &tFound)) == 0) {
                set_status("ATTACHED");
                NUV_STR_format(szMsg, "Parent attr '%s'", pf->ad.pszAttrName);
                NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szMsg, NUV_UPL_STORE_APPEND);
            } else {
                set_status("ATTACH FAILED");
                NUV_STR_format(szMsg, "ATTACH to Parent attr '%s' FAILED", pf->ad.pszAttrName);
                NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
            }
        } else {
            iResult = NUV_RUX_set_attr_value(&prd->od, &pf->ad, pszValue, gpszDateInFormat);
            if (iResult != 0) {
                NUV_STR_format(szMsg, "Failed to set '%s' attribute '%s'!", prd->pCache->pszClassName,
                               pf->ad.pszAttrName);
                NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
            }
        }
        if (iResult != 0) iFailed = iResult;
    }
    return iFailed;
}

/* ---- create and update ---- */

static int create_object(rux_class_data_t *prd)
{
    rux_class_cache_t *pc = prd->pCache;
    char szMsg[NUV_UPL_COL_SIZE];
    NUV_RUX_init_object_data(&prd->od, pc->pszClassName, NULLTAG);
    int iResult = NUV_RUX_create_object(&prd->od);
    if (iResult != 0) {
        giRuxObjsCreateFailed++;
        set_status("CREATE FAILED");
        NUV_STR_format(szMsg, "Error creating '%s' object!", pc->pszClassName);
        NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        prd->od.tObject = NULLTAG;
        return iResult;
    }
    prd->od.lNewObject = true;
    prd->iNewObject = 1;
    int iErrors = 0;
    for (int i = 0; i < pc->iDefCount; i++) {
        NUV_RUX_attr_data_t *pad = &pc->aDefs[i];
        if (NUV_RUX_set_attr_value(&prd->od, pad, pad->pszDefValue, gpszDateInFormat) != 0) {
            NUV_STR_format(szMsg, "Error setting default value '%s' for attribute '%s' in class '%s'!",
                           pad->pszDefValue != NULL ? pad->pszDefValue : "NULL", pad->pszAttrName, pc->pszClassName);
            NUV_UPL_store_error(szMsg);
            iErrors++;
        }
    }
    if (iErrors != 0) {
        NUV_STR_format(szMsg, "Error setting supplied default attributes for '%s'!", pc->pszClassName);
        NUV_UPL_store_error(szMsg);
    }
    if (set_details(prd, pc->pKeys, pc->iKeyCount) != 0) iErrors++;
    if (set_details(prd, pc->pStd, pc->iStdCount) != 0) iErrors++;
    if (iErrors != 0) {
        // Nothing half-made is kept: a rerun of the corrected line creates the object whole.
        RUX_unload_instances(1, &prd->od.tObject);
        prd->od.tObject = NULLTAG;
        giRuxObjsCreateErrors++;
        set_status("CREATE FAILED");
        return 1;
    }
    iResult = NUV_RUX_save(&prd->od);
    RUX_unload_instances(1, &prd->od.tObject);
    if (iResult != 0) {
        giRuxObjsCreateFailed++;
        set_status("CREATE FAILED");
        NUV_UPL_store_hdk_errors(iResult, "Error saving the new object!", __FILE__, __LINE__);
        prd->od.tObject = NULLTAG;
        return iResult;
    }
    giRuxObjsCreated++;
    set_status("CREATED");
    return 0;
}

static int update_object(rux_class_data_t *prd, tag_t tObject)
{
    rux_class_cache_t *pc = prd->pCache;
    NUV_RUX_init_object_data(&prd->od, pc->pszClassName, tObject);
    // The found object is taken with a modify lock for the update and given back after the save.
    int iResult = NUV_RUX_refresh(&prd->od, true);
    if (iResult == 0) {
        const int iKeys = set_details(prd, pc->pKeys, pc->iKeyCount);
        const int iStd = set_details(prd, pc->pStd, pc->iStdCount);
        iResult = iKeys != 0 ? iKeys : iStd;
        if (iResult == 0) {
            iResult = NUV_RUX_save(&prd->od);
            if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "Error saving the object!", __FILE__, __LINE__);
        }
        RUX_unload_instances(1, &prd->od.tObject);
    } else {
        NUV_UPL_store_hdk_errors(iResult, "Error loading the object for update!", __FILE__, __LINE__);
    }
    if (iResult == 0) {
        giRuxObjsUpdated++;
        set_status("UPDATED");
    } else {
        giRuxObjsUpdateFailed++;
        set_status("UPDATE FAILED");
    }
    return iResult;
}

// Finds, creates or updates the objects of one class for the line.
static int process_class(rux_class_data_t *prd, tag_t tParent, const char *pszLabel)
{
    rux_class_cache_t *pc = prd->pCache;
    char szMsg[NUV_UPL_COL_SIZE];
    char szName[RUX_NAME_SIZE] = "";
    const rux_field_t *pNameFields = pc->iKeyCount > 0 ? pc->pKeys : pc->pStd;
    const int iNameFields = pc->iKeyCount > 0 ? pc->iKeyCount : pc->iStdCount;
    for (int i = 0; i < iNameFields && i < 3; i++) {
        if (i > 0) NUV_STR_append(szName, "/");
        NUV_STR_append(szName, gaszFields[pNameFields[i].iPos]);
    }
    (void)pszLabel;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pc->pszClassName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);

    if (!giRuxListsMade) {
        giRuxListsMade = 1;
        if (giReportFile) {
            NUV_LST_string_init(&gslCreate);
            NUV_LST_string_init(&gslCreateAlways);
            NUV_LST_string_init(&gslUpdate);
        } else {
            make_option_list(gpszCreateRuxObjects, &gslCreate);
            make_option_list(gpszCreateRuxObjectsAlways, &gslCreateAlways);
            make_option_list(gpszUpdateRuxObjects, &gslUpdate);
        }
    }
    int iCreate = in_list(&gslCreate, pc->pszClassName);
    const int iAlways = in_list(&gslCreateAlways, pc->pszClassName);
    // OFF updates no class: only an unset option means every class.
    int iUpdate = giReportFile ? 0 : gpszUpdateRuxObjects == NULL ? 1 : in_list(&gslUpdate, pc->pszClassName);
    if (iAlways) iCreate = 1;

    int iAttached = -1; /* not searched in a parent; 0 found outside it; 1 found among its children */
    if (!iAlways) {
        int iSearched = 0;
        int iResult = 0;
        if (tParent != NULLTAG && prd->iObjectLevel == 0) {
            // Under a parent the keys are looked for among its children first.
            int iChildren = 0;
            tag_t *ptChildren = NULL;
            iAttached = 0;
            NUV_HDK_CALL(
                LNK_list_secondary_objects_only(tParent, genRuxParents.tOwningRelationType, &iChildren, &ptChildren));
            if (iChildren > 0) iResult = find_objects(prd, iChildren, ptChildren, &iSearched);
            NUV_FREE(ptChildren);
            if (iResult != 0) return iResult;
            if (prd->iObjectCount > 0) {
                iAttached = 1;
            } else if (!giFindRuxObjsIfNotInParent) {
                if (!iCreate) {
                    row_error("NO SECONDARY OBJECTS FOUND", "NO SECONDARY OBJECTS FOUND");
                    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "CREATE is OFF", NUV_UPL_STORE_APPEND);
                    return 0;
                }
                return create_object(prd);
            }
        }
        if (iAttached != 1) iResult = find_objects(prd, 0, NULL, &iSearched);
        if (iResult != 0) return iResult;
        if (prd->iObjectCount > 0) {
            iCreate = 0;
            set_status(iAttached == 1 ? "ATTACHED FOUND" : "FOUND");
            NUV_STR_format(szMsg, prd->iObjectCount == 1 ? "Found [%d] object" : "Found [%d] objects",
                           prd->iObjectCount);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szMsg, NUV_UPL_STORE_APPEND);
            if (!iUpdate) NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "UPDATE is OFF", NUV_UPL_STORE_APPEND);
        } else if (!iCreate) {
            giRuxObjsNotFound++;
            set_status("NOT FOUND");
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "CREATE is OFF", NUV_UPL_STORE_APPEND);
            return 0;
        }
    }
    if (iCreate) return create_object(prd);
    if (!iUpdate) {
        prd->od.tObject = prd->ptObjects[0];
        return 0;
    }
    const int n = prd->iObjectCount;
    if (n > 1 && giUpdateMultiRuxObjsOption == 0) {
        NUV_STR_format(szMsg, "TOO MANY OBJECTS [%d]", n);
        set_status(szMsg);
        NUV_STR_format(szMsg, "TOO MANY OBJECTS [%d].  Check option '%s'.", n, "UPDATE MULTI RUX OBJECTS OPTION");
        NUV_UPL_store_error(szMsg);
        return -1;
    }
    int iResult = 0;
    for (int i = 0; i < n; i++) {
        iResult = update_object(prd, prd->ptObjects[i]);
        if (iResult == 0 && iAttached == 0) paste_under_parent(prd->ptObjects[i]);
        if (n > 1 && giUpdateMultiRuxObjsOption == 1) {
            NUV_STR_format(szMsg, "STOP ON OBJECT 1 of %d", n);
            set_status(szMsg);
            break;
        }
    }
    return iResult;
}

/* ---- one data line ---- */

// Relates a new object to the line's current parent by the line's relation.
static void paste_under_parent(tag_t tObject)
{
    NUV_UPL_OBJ_gen_obj_data_t genChild;
    NUV_UPL_OBJ_init_structure(&genChild);
    genChild.iObjectCount = 1;
    genChild.ptObjects = (tag_t *)NUV_HEAP_realloc(NULL, sizeof(tag_t));
    genChild.ptObjects[0] = tObject;
    genChild.tObject = tObject;
    genChild.iBuildLine = 0;
    NUV_UPL_REL_paste_children(&genRuxParents, &genChild);
    NUV_FREE(genChild.ptObjects);
    genChild.iObjectCount = 0;
}

static void process_main(tag_t tParent)
{
    rux_class_data_t rd;
    memset(&rd, 0, sizeof(rd));
    rd.pCache = class_cache(gpszMainClass);
    rd.iObjectLevel = 0;
    rd.apszOpen[rd.iOpenCount++] = rd.pCache->pszClassName;
    *gpiOutputIndent = 0;
    const int iResult = process_class(&rd, tParent, "");
    if (iResult == 0 && tParent != NULLTAG && rd.iNewObject == 1 && rd.od.tObject != NULLTAG)
        paste_under_parent(rd.od.tObject);
    free_found(&rd);
}

void create_rux(void)
{
    NUV_TRACE_SCOPE("create_rux");
    NUV_UPL_new_output_line();
    NUV_UPL_clear_line();
    *gpiOutputIndent = 0;
    if (giRuxFirstLine) {
        giRuxFirstLine = 0;
        NUV_UPL_OBJ_init_structure(&genRuxParents);
        NUV_UPL_OBJ_find_gen_obj_fields(&genRuxParents, "PARENT");
        genRuxParents.iBuildLine = 1;
        check_header_classes();
        if (class_cache(gpszMainClass) == NULL) {
            NUV_STR_format(gszMsg, "\n** ERROR: Too many classes named by the header!\n\n");
            write_msg();
            logout_and_exit();
        }
    }
    const int iFound = NUV_UPL_OBJ_find_primary_objects(&genRuxParents);
    char szMsg[NUV_UPL_COL_SIZE];
    if (iFound == -2) {
        process_main(NULLTAG);
    } else if (iFound != 0) {
        NUV_UPL_store_error("Error finding the parent objects!");
    } else if (genRuxParents.iObjectCount <= 0) {
        row_error("NO PARENTS FOUND", "NO PARENTS FOUND");
    } else if (genRuxParents.iObjectCount > 1 && giRelMultiParentOption == 0) {
        NUV_STR_format(szMsg, "TOO MANY PARENTS [%d]", genRuxParents.iObjectCount);
        set_status(szMsg);
        NUV_STR_format(szMsg, "TOO MANY PARENTS [%d].  Check option '%s'.", genRuxParents.iObjectCount,
                       "RELATION MULTI PARENT OPTION");
        NUV_UPL_store_error(szMsg);
    } else {
        char szRelName[NUV_UPL_REL_NAME_SIZE] = "";
        tag_t tRelType = NULLTAG;
        if (NUV_UPL_REL_get_field_relation(0, gpszRelName, gtRelType, szRelName, &tRelType) == 0) {
            NUV_STR_copy(genRuxParents.szOwningRelationType, szRelName);
            genRuxParents.tOwningRelationType = tRelType;
            const int iParents = giRelMultiParentOption == 1 ? 1 : genRuxParents.iObjectCount;
            for (int i = 0; i < iParents; i++) {
                if (i > 0) {
                    NUV_UPL_write_stored_lines();
                    NUV_UPL_new_output_line();
                    NUV_UPL_clear_line();
                }
                genRuxParents.tObject = genRuxParents.ptObjects[i];
                process_main(genRuxParents.ptObjects[i]);
            }
        }
    }
    NUV_UPL_write_stored_lines();
    if (genRuxParents.iObjectCount > 0 && genRuxParents.ptObjects != NULL) {
        NUV_UPL_unload_objects(genRuxParents.iObjectCount, genRuxParents.ptObjects);
        NUV_FREE(genRuxParents.ptObjects);
        genRuxParents.iObjectCount = 0;
    }
}
