// The RUX-object upload module: objects of any persistent class, named by <Class>:<Attr> colon
// columns, found by their key columns or uid, created or updated (plain instances or business
// objects through create inputs), with .FIND references, nested .CLASS objects, .PROP and system
// columns, configured default attributes, parent objects and general object columns; and the
// registration of the applications that own the classes.
#include "upload_rux_objects.h"

#include <float.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_folders.h"
#include "upload_rux_objects_internal.h"

// Heap text of each option as the configuration gave it. NULL means the option was not configured,
// so a reader must test for NULL before comparing. read_cfg_rux replaces the texts through the
// table gaRuxTexts.
char *gpszCreateRuxObjects = NULL;
char *gpszCreateRuxObjectsAlways = NULL;
char *gpszUpdateRuxObjects = NULL;
char *gpszRuxPrimaryClass = NULL;
int giFindRuxObjsIfNotInParent = 0;
char *gpszUpdateMultiRuxObjsOption = NULL;
// Numeric form of the text above, worked out by set_defaults_rux: 0 for NONE, 1 for FIRST, 2 for
// ALL. The text alone changes nothing until that function has run.
int giUpdateMultiRuxObjsOption = 1;

/* Configured default texts (char *) per upper-case class name. */
NUV_LST_ptr_list_t gplClassDefaultAttrStrings;
/* The lists of each class met in the run, keyed by the exact class name; never freed. */
NUV_LST_ptr_list_t gplClassKeyFieldsLists;
NUV_LST_ptr_list_t gplClassStdFieldsLists;
// Parallel to the two field lists: entry i here describes the attribute of the column at entry i
// there. Adding to or removing from one list without the other would pair columns with wrong
// attributes.
NUV_LST_ptr_list_t gplClassKeyFieldsAttrLists;
NUV_LST_ptr_list_t gplClassStdFieldsAttrLists;
// Has no field list beside it, since configured defaults belong to no column. A class without
// configured default texts gets no entry here, and readers take a missing entry as an empty list.
NUV_LST_ptr_list_t gplClassDefFieldsAttrLists;

// The class name follows the prefix after one separating character. The prefix has 27 characters,
// so in "RUX DEFAULT ATTRS FOR CLASS ITEM" the name starts at offset 28, and an option must be
// longer than 28 characters to carry a name.
#define RUX_DEFAULT_PREFIX "RUX DEFAULT ATTRS FOR CLASS"


// Ties an option keyword to the address of the global that holds its text, so that one loop in
// read_cfg_rux can serve all the plain text options.
typedef struct rux_text_option_s {
    const char *pszKeyword;
    char **ppszText;
} rux_text_option_t;

// Keywords are compared whole, so "CREATE RUX OBJECTS" does not catch "CREATE RUX OBJECTS ALWAYS"
// and the order of the rows does not matter. A new text option needs a row here and a line in
// record_settings_rux to be logged.
static const rux_text_option_t gaRuxTexts[] = {
    {"CREATE RUX OBJECTS", &gpszCreateRuxObjects},
    {"CREATE RUX OBJECTS ALWAYS", &gpszCreateRuxObjectsAlways},
    {"UPDATE RUX OBJECTS", &gpszUpdateRuxObjects},
    {"RUX PRIMARY CLASS", &gpszRuxPrimaryClass},
    {"UPDATE MULTI RUX OBJECTS OPTION", &gpszUpdateMultiRuxObjsOption},
};

void check_args_rux(void)
{
    NUV_TRACE_SCOPE("check_args_rux");
}

void rux_read_preferences(void)
{
    NUV_TRACE_SCOPE("rux_read_preferences");
}

// Logs the settings as they stand at the call. The heading goes through the shared buffer gszMsg,
// which record_msg takes its text from, so the two calls belong together.
void record_settings_rux(void)
{
    NUV_STR_format(gszMsg, "  << RUX OBJECTS Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "CREATE RUX OBJECTS", gpszCreateRuxObjects);
    NUV_UPL_write_cfg_option("", "CREATE RUX OBJECTS ALWAYS", gpszCreateRuxObjectsAlways);
    NUV_UPL_write_cfg_option("", "UPDATE RUX OBJECTS", gpszUpdateRuxObjects);
    NUV_UPL_write_cfg_option("", "RUX PRIMARY CLASS", gpszRuxPrimaryClass);
    NUV_UPL_write_cfg_option("", "UPDATE MULTI RUX OBJECTS OPTION", gpszUpdateMultiRuxObjsOption);
    // An empty keyword makes this a continuation line that lists the choices for the option above
    // it.
    NUV_UPL_write_cfg_option("", "", "NONE | FIRST (default) | ALL");
    NUV_UPL_write_cfg_option("", "FIND RUX OBJECTS IF NOT IN PARENT", giFindRuxObjsIfNotInParent ? "ON" : "OFF");
    // The log may not be open, and fprintf on a NULL stream is undefined.
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

void check_fields_rux(void)
{
    NUV_TRACE_SCOPE("check_fields_rux");
}

// Takes one configuration line and returns 1 when the option belongs to this module, 0 when it
// does not. Three forms are tried in turn: the plain texts of the table, the ON/OFF switch, and
// the default attributes of a class.
int read_cfg_rux(const char *option, const char *value, const char *tag)
{
    for (size_t i = 0; i < sizeof(gaRuxTexts) / sizeof(gaRuxTexts[0]); i++) {
        if (strcmp(option, gaRuxTexts[i].pszKeyword) == 0) {
            NUV_UPL_write_cfg_option(tag, option, value);
            // Freeing the earlier text first lets an option be given more than once, the last
            // value winning. It also means the globals may only ever hold NULL or heap texts,
            // never a literal.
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
        // Points into the option text itself; the name is used as it stands there, while the later
        // lookup asks for the class name in upper case.
        const char *pszClass = option + strlen(RUX_DEFAULT_PREFIX) + 1;
        // Passing no list asks for the stored entry of the class itself, whose elements are char
        // pointers; the loop below then appends to it in place.
        NUV_LST_named_list_t *pnl = NUV_LST_NAMED_store(&gplClassDefaultAttrStrings, pszClass, NULL, sizeof(char *));
        int iCount = 0;
        char **ppszTexts = NULL;
        NUV_split_string(value, ",", &iCount, &ppszTexts);
        for (int i = 0; i < iCount; i++) {
            // Adds an empty slot at the end, which is then reached as element count - 1. For the
            // value "color=red, size" the slots receive "color=red" and "size"; the split at "="
            // waits until the class is first used.
            NUV_LST_NAMED_add_to_stored_list(pnl);
            char **ppszSlot = (char **)NUV_LST_ptr_element(&pnl->plList, pnl->plList.count - 1);
            *ppszSlot = NUV_STR_dup(NUV_STR_trim(ppszTexts[i]));
            // The piece is freed by its own pointer and not by the one NUV_STR_trim returned,
            // which need not be the start of the allocation. The slot keeps its own copy.
            NUV_FREE(ppszTexts[i]);
        }
        NUV_FREE(ppszTexts);
        NUV_TRACE("Class [%s] attrs [%s]: Found [%d] attrs.\n", pszClass, value, iCount);
        return 1;
    }
    return 0;
}

// Leaves *used as the caller set it, so this module marks no column as its own here.
void process_fld_rux(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_rux(void)
{
    NUV_TRACE_SCOPE("print_summary_rux");
}

// Turns the multi-object option into its number, so it has to run after the configuration is read.
// The comparison is exact, including case; an unknown text leaves the number unchanged, which
// after init_rux means 1, the FIRST behaviour.
void set_defaults_rux(void)
{
    NUV_TRACE_SCOPE("set_defaults_rux");
    if (gpszUpdateMultiRuxObjsOption != NULL) {
        if (strcmp(gpszUpdateMultiRuxObjsOption, "NONE") == 0)
            giUpdateMultiRuxObjsOption = 0;
        else if (strcmp(gpszUpdateMultiRuxObjsOption, "FIRST") == 0)
            giUpdateMultiRuxObjsOption = 1;
        else if (strcmp(gpszUpdateMultiRuxObjsOption, "ALL") == 0)
            giUpdateMultiRuxObjsOption = 2;
    }
}

// Puts the module in its starting state. It must run before read_cfg_rux, which stores into the
// lists set up here, and running it later would undo options already read.
void init_rux(void)
{
    NUV_LST_NAMED_init(&gplClassDefaultAttrStrings);
    NUV_LST_NAMED_init(&gplClassKeyFieldsLists);
    NUV_LST_NAMED_init(&gplClassStdFieldsLists);
    NUV_LST_NAMED_init(&gplClassKeyFieldsAttrLists);
    NUV_LST_NAMED_init(&gplClassStdFieldsAttrLists);
    NUV_LST_NAMED_init(&gplClassDefFieldsAttrLists);
    NUV_FREE(gpszUpdateMultiRuxObjsOption);
    // A heap copy rather than the literal, because read_cfg_rux frees this text when the option is
    // configured.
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

// A failed registration step: its errors for the row, the message naming the application (and the
// class when there is one), then the end of the process.
[[noreturn]] static void registration_failed(const char *pszContext, const char *pszForClass, const char *pszAlone,
                                             const char *pszApp, const char *pszClass)
{
    // The failure code comes from the shared retcode and not from an argument, so no other
    // platform call may come between the failing call and this one.
    NUV_UPL_store_hdk_errors(retcode, pszContext, __FILE__, __LINE__);
    // The two formats take different numbers of arguments: pszForClass needs the application and
    // the class, pszAlone only the application. Callers must keep their format texts in step with
    // that.
    if (pszClass != NULL)
        NUV_STR_format(gszMsg, pszForClass, pszApp, pszClass);
    else
        NUV_STR_format(gszMsg, pszAlone, pszApp);
    write_msg();
    // The process ends below, so the errors stored for the row have to be written now or they
    // would be lost.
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
    // A failed query counts as "not registered": registration is then tried, and if that fails too
    // it reports the reason.
    if (NUV_HDK_CALL(RUX_is_application_registered(pszApp, pszApp, &lRegistered)) != 0) lRegistered = false;
    if (lRegistered) return;
    int iAppId = 0;
    int iAppCode = 0;
    if (NUV_HDK_CALL(RUX_register_application(pszApp, pszApp, &iAppId, &iAppCode)) != 0)
        registration_failed("RUX_register_application failed!",
                            "\nERROR: Could not register application '%s' for class '%s'!\n\n",
                            "\nERROR: Could not register application '%s'!\n\n", pszApp, pszClass);
    // Identification needs the id and the code that the registration just returned, so the two
    // calls cannot be swapped. registration_failed does not return, so this point is reached only
    // with both values filled in.
    if (NUV_HDK_CALL(RUX_identify_application(iAppId, iAppCode, true)) != 0)
        registration_failed("RUX_identify_application failed!",
                            "\nERROR: Could not identify application '%s' for class '%s'!\n\n",
                            "\nERROR: Could not identify application '%s'!\n\n", pszApp, pszClass);
    if (pszClass != NULL)
        NUV_STR_format(gszMsg, "Application '%s' enabled for class '%s'.\n\n", pszApp, pszClass);
    else
        NUV_STR_format(gszMsg, "Application '%s' enabled.\n\n", pszApp);
    write_msg();
}

// Looks up which application owns the class and enables it. A class that cannot be found or
// described, or that names no application, is passed over without a message; only a refused
// registration ends the process.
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
    // Both pointers start as NULL and are freed on every path that reached the describe call,
    // whether or not it succeeded. The attribute tags are not used; they are freed because the
    // call hands them out.
    NUV_FREE(pszApp);
    NUV_FREE(ptAttrs);
}

// Enables each application of a comma-separated list without tying it to a class. The first
// refusal ends the process, so the names after it are not tried.
void NUV_UPL_RUX_register_applications(const char *list)
{
    int iCount = 0;
    char **ppszNames = NULL;
    NUV_TRACE_SCOPE("NUV_UPL_RUX_register_applications");
    NUV_split_string(list, ",", &iCount, &ppszNames);
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_RUX_register_application(ppszNames[i], NULL);
        NUV_FREE(ppszNames[i]);
    }
    NUV_FREE(ppszNames);
}

/* ---- small helpers ---- */

void rux_set_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

void rux_set_change(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

void rux_set_notes(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszText, NUV_UPL_STORE_APPEND);
}

// Marks the row in two places: the short text goes to the status column and the full sentence to
// the row's errors. Both are appended, so what the row already holds stays.
void rux_row_error(const char *pszStatus, const char *pszError)
{
    rux_set_status(pszStatus);
    NUV_UPL_store_error(pszError);
}

// Gives "" for a record whose class is not chosen yet, so the result can go straight into a %s or
// a strcmp.
const char *rux_class_name_of(const NUV_UPL_RUX_class_data_t *prcd)
{
    return prcd->pszClassName != NULL ? prcd->pszClassName : "";
}

// The result points into the list and is no copy: writing through it changes the entry, and for a
// list taken from the caches it changes the entry every record of that class sees.
NUV_UPL_colon_field_t *rux_field_at(const NUV_LST_ptr_list_t *pl, int i)
{
    return (NUV_UPL_colon_field_t *)NUV_LST_ptr_element(pl, i);
}

NUV_RUX_attr_data_t *rux_attr_at(const NUV_LST_ptr_list_t *pl, int i)
{
    return (NUV_RUX_attr_data_t *)NUV_LST_ptr_element(pl, i);
}

// Column numbers are usable from 1 to NUV_UPL_MAX_FIELDS - 1. Outside that range, and for a column
// without modifiers, the result may be NULL, so callers test it before reading a flag.
const NUV_UPL_field_props_t *rux_props_of(const NUV_UPL_colon_field_t *pcf)
{
    return pcf->iFieldNo > 0 && pcf->iFieldNo < NUV_UPL_MAX_FIELDS ? gfdFieldData[pcf->iFieldNo].pfpFieldProps : NULL;
}

int rux_has_prop_modifier(const NUV_UPL_field_props_t *pfp)
{
    return pfp != NULL && pfp->iPropField == 1;
}

/* ---- the class record ---- */

void NUV_UPL_RUX_init_rux_class_data(NUV_UPL_RUX_class_data_t *p)
{
    // Sets the plain members, the business object data and the system columns only. The object
    // data and the enquiry come from rux_set_up_class and the four field lists from
    // NUV_UPL_RUX_get_class_field_lists, so a record is not ready for a search after this call
    // alone.
    p->pszClassName = NULL;
    p->iNewObject = -1;
    p->iObjectLevel = 0;
    p->iSetProperties = 0;
    p->lIsDsk = false;
    p->iEnqAttrCount = 0;
    p->tCurrentParent = NULLTAG;
    p->pgenParentObjects = NULL;
    p->iChildCount = 0;
    p->ptChildren = NULL;
    p->pruxEnclosing = NULL;
    p->iClassReady = 0;
    NUV_UPL_OBJ_bo_init_data_structure(&p->bodBOData);
    init_object_system_data(&p->sysDetails);
    // The positions of the general system columns are copied, so that a class with system columns
    // of its own can replace them in its record without touching the other classes.
    p->sysDetails.OwnerFld = gsdSysData.OwnerFld;
    p->sysDetails.GroupFld = gsdSysData.GroupFld;
    p->sysDetails.CrtDateFld = gsdSysData.CrtDateFld;
    p->sysDetails.ModDateFld = gsdSysData.ModDateFld;
    p->sysDetails.ModByFld = gsdSysData.ModByFld;
    p->sysDetails.NameFld = gsdSysData.NameFld;
    p->sysDetails.DescFld = gsdSysData.DescFld;
    p->sysDetails.StatusFld = gsdSysData.StatusFld > 0 ? gsdSysData.StatusFld : -1;
    const NUV_UPL_sys_data_t *psd = &p->sysDetails;
    const int iAnyColumn = psd->OwnerFld > 0 || psd->GroupFld > 0 || psd->CrtDateFld > 0 || psd->ModDateFld > 0 ||
                           psd->ModByFld > 0 || psd->NameFld > 0 || psd->DescFld > 0 || psd->StatusFld > 0;
    const int iAnyDefault = gpszDefaultOwningSite != NULL || gpszDefaultOwner != NULL || gpszDefaultGroup != NULL ||
                            gpszDefReleaseStatus != NULL || giSetOwnerByParent || giUpdateCICO || giCreateCICO;
    // 1 means that system details come from general columns or configured defaults. Adding a
    // system column that belongs to the class raises it to 2, and 0 means there is nothing to set.
    p->iSetSysDetails = iAnyColumn || iAnyDefault ? 1 : 0;
}

void NUV_UPL_RUX_free_rux_class_data(NUV_UPL_RUX_class_data_t *p)
{
    // Frees only the array of found objects. The field and attribute lists share their storage
    // with the caches, so freeing them here would break each later record of the class. Clearing
    // the pointer and the count makes a second call do nothing.
    if (p->edEnqData.ptObjects != NULL) NUV_FREE(p->edEnqData.ptObjects);
    p->edEnqData.ptObjects = NULL;
    p->edEnqData.iObjectCount = 0;
}

// The code "*" of the general object columns names no class: its record keeps the name for its
// columns, and its objects come from the line's Object columns, so no class is looked up for it.
void rux_set_up_class(NUV_UPL_RUX_class_data_t *p, char *pszClassName)
{
    // Keeps the pointer and makes no copy, so the caller's text must live as long as the record.
    p->pszClassName = pszClassName;
    const char *pszClass = strcmp(pszClassName, "*") != 0 ? pszClassName : NULL;
    NUV_RUX_init_object_data(&p->ruxRuxObjectData, pszClass, NULLTAG);
    NUV_RSRCH_enq_init_data(&p->edEnqData, pszClass);
}

/* ---- default attributes of a class ---- */

int NUV_UPL_RUX_build_attr_list_from_string_list(NUV_UPL_RUX_class_data_t *p, NUV_LST_ptr_list_t *plAttrs, int iCount,
                                                 char **ppszTexts)
{
    // Failures are counted instead of ending at the first, so that one run names each unknown
    // attribute of the list before the process stops.
    int iFailed = 0;
    for (int i = 0; i < iCount; i++) {
        NUV_TRACE("Attr [%d] = [%s]\n", i, ppszTexts[i]);
        char szText[NUV_UPL_FIELD_TEXT_SIZE];
        // The text is cut up in place below, so a copy is used; the configured text stays whole in
        // its own list.
        NUV_STR_copy(szText, ppszTexts[i]);
        // Leading "=" signs are skipped, then the first "=" ends the name, and the value runs to
        // the next one. From "=color==red=x" the name becomes "color" and the value "red"; the
        // rest is dropped.
        char *pszAttr = szText;
        while (*pszAttr == '=') pszAttr++;
        char *pszValue = strchr(pszAttr, '=');
        if (pszValue != NULL) {
            *pszValue++ = '\0';
            while (*pszValue == '=') pszValue++;
            char *pszEnd = strchr(pszValue, '=');
            if (pszEnd != NULL) *pszEnd = '\0';
            pszValue = NUV_STR_trim(pszValue);
            // An empty value is the same as none: "color=" and "color" both give an attribute
            // whose default is NULL.
            if (pszValue[0] == '\0') pszValue = NULL;
        }
        pszAttr = NUV_STR_trim(pszAttr);
        NUV_TRACE("Attr [%d] = [%s], def = [%s]\n", i, pszAttr, pszValue != NULL ? pszValue : "NULL");
        // An empty name ends the whole list and not just this entry: of "a=1", "=" and "b=2" only
        // a is added. The name BOType below ends it in the same way.
        if (pszAttr[0] == '\0') {
            NUV_TRACE("NULL Attr!\n");
            break;
        }
        if (strcmp(pszAttr, "BOType") == 0) {
            NUV_TRACE("BOType Attr!\n");
            break;
        }
        NUV_LST_ptr_add(plAttrs);
        NUV_RUX_attr_data_t *pad = rux_attr_at(plAttrs, plAttrs->count - 1);
        NUV_RUX_init_attr_data(pad);
        // szText is reused on the next pass, so the attribute gets heap copies of its name and its
        // value. An entry that fails stays in the list without harm to later users, because the
        // process ends after the loop.
        if (NUV_RUX_get_attr_data(&p->ruxRuxObjectData, pad, NUV_STR_dup(pszAttr)) != 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n",
                           pszAttr, rux_class_name_of(p));
            write_msg();
            iFailed++;
            continue;
        }
        pad->pszDefValue = pszValue != NULL ? NUV_STR_dup(pszValue) : NULL;
    }
    if (iFailed != 0) logout_and_exit();
    // Stored under the exact class name, unlike the configured texts, which are looked up in upper
    // case. From here on other records and NUV_UPL_RUX_get_class_attr_defaults find the finished
    // list.
    NUV_LST_NAMED_store(&gplClassDefFieldsAttrLists, rux_class_name_of(p), plAttrs, sizeof(NUV_RUX_attr_data_t));
    return 0;
}

// Finds the configured texts of the record's class and turns them into attribute entries in
// plDefFieldsAttrList. Without configured texts the list is left empty and nothing is stored in
// the cache.
int NUV_UPL_RUX_get_supplied_class_attr_defaults(NUV_UPL_RUX_class_data_t *p)
{
    char *pszUpper = NUV_STR_dup(rux_class_name_of(p));
    NUV_STR_to_upper(pszUpper);
    NUV_TRACE("Look for default attr list for class [%s](%s)\n", rux_class_name_of(p), pszUpper);
    // Comes before the lookup so that the record has a valid empty list even when the class has no
    // defaults.
    NUV_LST_ptr_init(&p->plDefFieldsAttrList, sizeof(NUV_RUX_attr_data_t));
    NUV_LST_named_list_t *pnl = NULL;
    NUV_LST_NAMED_get(&gplClassDefaultAttrStrings, pszUpper, &pnl);
    if (pnl != NULL) {
        NUV_TRACE("Attr list found with [%d] entries.\n", pnl->plList.count);
        // The list was created with elements of sizeof(char *), so its raw storage can be read as
        // an array of texts.
        NUV_UPL_RUX_build_attr_list_from_string_list(p, &p->plDefFieldsAttrList, pnl->plList.count,
                                                     (char **)pnl->plList.list);
    } else {
        NUV_TRACE("List not found.\n");
    }
    NUV_FREE(pszUpper);
    return 0;
}

// Sets the class's configured defaults on the record's object; with iReport each one its setter
// refuses is stored for the row. The number refused.
static int rux_set_class_defaults(NUV_UPL_RUX_class_data_t *p, int iReport)
{
    int iFailed = 0;
    NUV_TRACE("Got [%d] default attrs to set.\n", p->plDefFieldsAttrList.count);
    for (int i = 0; i < p->plDefFieldsAttrList.count; i++) {
        NUV_RUX_attr_data_t *pad = rux_attr_at(&p->plDefFieldsAttrList, i);
        NUV_TRACE("  Attr  [%d] = [%s][%d], def val [%s]\n", i, pad->pszAttrName, pad->iType,
                  pad->pszDefValue != NULL ? pad->pszDefValue : "NULL");
        // A default without a value is passed on as NULL. Date defaults are read in
        // gpszDateInFormat, the format that also serves the key columns.
        if (NUV_RUX_set_attr_value(&p->ruxRuxObjectData, pad, pad->pszDefValue, gpszDateInFormat) != 0) {
            iFailed++;
            // A refusal is counted in either mode; iReport only decides whether the row hears of
            // it.
            if (!iReport) continue;
            char szMsg[NUV_UPL_COL_SIZE];
            NUV_STR_format(szMsg, "Error setting default value '%s' for attribute '%s' in class '%s'!",
                           pad->pszDefValue != NULL ? pad->pszDefValue : "NULL", pad->pszAttrName, rux_class_name_of(p));
            NUV_UPL_store_error(szMsg);
        }
    }
    return iFailed;
}

// Returns the number of defaults refused, so 0 means that all were set, and stores an error for
// each refusal.
int NUV_UPL_RUX_set_supplied_class_attr_defaults(NUV_UPL_RUX_class_data_t *p)
{
    return rux_set_class_defaults(p, 1);
}

// Makes a new instance in the record and gives it its defaults; nothing here saves it. The return
// value speaks only of the creation. Refused defaults leave the object in place and add to
// *piErrors, at most one for each of the two groups, so the caller must set the counter to 0
// first.
int rux_new_instance(NUV_UPL_RUX_class_data_t *p, int iReport, int *piErrors)
{
    // Starts from fresh object data, so that nothing of the object handled before is carried into
    // the new one.
    NUV_RUX_init_object_data(&p->ruxRuxObjectData, p->pszClassName, NULLTAG);
    const int iResult = NUV_RUX_create_object(&p->ruxRuxObjectData);
    if (iResult != 0) {
        // Leaves no handle behind, so a failed creation cannot be taken for an object.
        p->ruxRuxObjectData.tObject = NULLTAG;
        return iResult;
    }
    p->ruxRuxObjectData.lNewObject = true;
    char szMsg[NUV_UPL_COL_SIZE];
    if (NUV_RUX_set_known_default_attrs(&p->ruxRuxObjectData) != 0) {
        if (iReport) {
            NUV_STR_format(szMsg, "Error setting default attributes for '%s'!", rux_class_name_of(p));
            NUV_UPL_store_error(szMsg);
        }
        (*piErrors)++;
    }
    // Runs after the known defaults, so a configured value replaces a known one for the same
    // attribute.
    if (rux_set_class_defaults(p, iReport) != 0) {
        if (iReport) {
            NUV_STR_format(szMsg, "Error setting supplied default attributes for '%s'!", rux_class_name_of(p));
            NUV_UPL_store_error(szMsg);
        }
        (*piErrors)++;
    }
    return 0;
}

// The default attributes of a class for a relation made as an instance of it: built once per
// class and kept with the classes' default lists.
int NUV_UPL_RUX_get_class_attr_defaults(const char *pszClassName, NUV_RUX_attr_list_t *pList)
{
    // Emptied first, so every return leaves a usable list. What is filled in later points into the
    // cached list, so the caller may read it but must not free it.
    pList->padAttrs = NULL;
    pList->iAttrCount = 0;
    if (pszClassName == NULL || pszClassName[0] == '\0') return 0;
    NUV_LST_named_list_t *pnl = NULL;
    NUV_LST_NAMED_get(&gplClassDefFieldsAttrLists, pszClassName, &pnl);
    if (pnl == NULL) {
        NUV_UPL_RUX_class_data_t rcd;
        // The initialiser does not touch every member, so the record on the stack is cleared
        // before it.
        memset(&rcd, 0, sizeof(rcd));
        NUV_UPL_RUX_init_rux_class_data(&rcd);
        // The record keeps this pointer, which is harmless here because it does not outlive the
        // call.
        rux_set_up_class(&rcd, (char *)pszClassName);
        NUV_UPL_RUX_get_supplied_class_attr_defaults(&rcd);
        // Asks again because building stores its result only when the class has configured texts.
        // Without them pnl stays NULL and the caller gets the empty list.
        NUV_LST_NAMED_get(&gplClassDefFieldsAttrLists, pszClassName, &pnl);
        NUV_UPL_RUX_free_rux_class_data(&rcd);
    }
    if (pnl != NULL) {
        pList->padAttrs = (NUV_RUX_attr_data_t *)pnl->plList.list;
        pList->iAttrCount = pnl->plList.count;
    }
    return 0;
}

/* ---- class field lists ---- */

void NUV_UPL_RUX_debug_class_field_list(const char *pszLabel, const NUV_LST_ptr_list_t *plFields,
                                        const NUV_LST_ptr_list_t *plAttrs)
{
    // Returns before the loop, so a run without tracing does not walk the lists.
    if (!debug_trace_on) return;
    NUV_TRACE("%s List...\n", pszLabel);
    for (int i = 0; i < plFields->count; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(plFields, i);
        const NUV_RUX_attr_data_t *pad = rux_attr_at(plAttrs, i);
        NUV_TRACE("  Field [%d] = [%s][%s] at pos [%d]\n", i + 1, pcf->obj_type_code, pcf->name, pcf->iFieldNo);
        NUV_TRACE("  Attr  [%d] = [%s][%d] at pos [%d]\n", i + 1, pad->pszAttrName != NULL ? pad->pszAttrName : "",
                  pad->iType, pcf->iFieldNo);
    }
}

// Adds a column to a field list and its attribute to the matching list, always one entry in each
// so that the indexes agree. Columns that are no plain attribute (.PROP, system, BOType and
// create-input columns, and those of "*") keep an attribute entry without a name, which the key
// search passes over.
int NUV_UPL_RUX_add_field_list(NUV_UPL_RUX_class_data_t *p, NUV_LST_ptr_list_t *plFields, NUV_LST_ptr_list_t *plAttrs,
                               NUV_UPL_colon_field_t *pcf)
{
    NUV_LST_ptr_add(plFields);
    NUV_UPL_colon_field_t *pEntry = rux_field_at(plFields, plFields->count - 1);
    *pEntry = *pcf;
    NUV_LST_ptr_add(plAttrs);
    NUV_RUX_attr_data_t *pad = rux_attr_at(plAttrs, plAttrs->count - 1);
    NUV_RUX_init_attr_data(pad);
    const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
    if (rux_has_prop_modifier(pfp)) {
        p->iSetProperties = 1; /* set afterwards as a general property */
    } else {
        int iCheck = 1;
        // Tested before the system keywords, so that Name and Desc given for a class are treated
        // as its attributes: a column "Item:Name" is looked up as object_name.
        if (strcmp(pcf->name, "Name") == 0 || strcmp(pcf->name, "Desc") == 0) {
            NUV_STR_copy(pcf->name, strcmp(pcf->name, "Name") == 0 ? "object_name" : "object_desc");
            pEntry->iIsSystemField = 0;
        } else if (NUV_UPL_is_system_keyword_field(pcf->name, pcf->iFieldNo, &p->sysDetails)) {
            // 2 marks a system column that belongs to this class. take_system_columns relies on
            // the mark to enter the position again in records filled from the caches.
            pEntry->iIsSystemField = 2;
            p->iSetSysDetails = 2;
            iCheck = 0;
        }
        if (strcmp(pcf->name, "BOType") == 0 || (pfp != NULL && (pfp->iBOCIField || pfp->iBOCreateField)) ||
            strcmp(rux_class_name_of(p), "*") == 0)
            iCheck = 0;
        // An unknown attribute is a mistake in the header and would fail on every row, so it ends
        // the run at once instead of becoming a row error.
        if (iCheck && NUV_RUX_get_attr_data(&p->ruxRuxObjectData, pad, NUV_STR_dup(pcf->name)) != 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n",
                           pcf->name, rux_class_name_of(p));
            write_msg();
            logout_and_exit();
        }
    }
    if (strcmp(pcf->name, "BOType") == 0) {
        NUV_STR_format(gszMsg, "Found Business Object Type field for '%s' object creation!\n\n", pcf->obj_type_code);
        write_msg();
        // The column position doubles as a switch: while it is negative, rux_empty_key_texts may
        // make a plain instance to learn the defaults; once set, it does not.
        p->bodBOData.iBOFieldID = pcf->iFieldNo;
    }
    return 0;
}

// A record that takes its lists from the caches enters again the positions of the class's own
// system columns, which the caches do not hold.
static void take_system_columns(NUV_UPL_RUX_class_data_t *p, const NUV_LST_ptr_list_t *plFields)
{
    for (int i = 0; i < plFields->count; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(plFields, i);
        // The keyword test is called for its effect as well, since it enters the column position
        // in sysDetails. The mark is checked first, so columns of other kinds never reach it.
        if (pcf->iIsSystemField == 2 && NUV_UPL_is_system_keyword_field(pcf->name, pcf->iFieldNo, &p->sysDetails))
            p->iSetSysDetails = 2;
        if (rux_has_prop_modifier(rux_props_of(pcf))) p->iSetProperties = 1;
        if (strcmp(pcf->name, "BOType") == 0) p->bodBOData.iBOFieldID = pcf->iFieldNo;
    }
}

// Fills the record from the caches and returns 1, or returns 0 when the class has not been met
// yet. The list structures are copied but their storage is shared, so the record must neither free
// nor extend them.
static int lists_from_cache(NUV_UPL_RUX_class_data_t *p)
{
    NUV_LST_named_list_t *pnl = NULL;
    NUV_LST_NAMED_get(&gplClassKeyFieldsLists, p->pszClassName, &pnl);
    // The key list decides for all: NUV_UPL_RUX_get_class_field_lists stores it even when it is
    // empty, so a missing one means that the class was not prepared.
    if (pnl == NULL) return 0;
    p->plKeyFieldsList = pnl->plList;
    NUV_LST_NAMED_get(&gplClassStdFieldsLists, p->pszClassName, &pnl);
    if (pnl != NULL) p->plStdFieldsList = pnl->plList;
    NUV_LST_NAMED_get(&gplClassKeyFieldsAttrLists, p->pszClassName, &pnl);
    if (pnl != NULL) {
        p->plKeyFieldsAttrList = pnl->plList;
        NUV_LST_NAMED_get(&gplClassStdFieldsAttrLists, p->pszClassName, &pnl);
        if (pnl != NULL) p->plStdFieldsAttrList = pnl->plList;
        NUV_LST_NAMED_get(&gplClassDefFieldsAttrLists, p->pszClassName, &pnl);
        if (pnl != NULL)
            p->plDefFieldsAttrList = pnl->plList;
        else
            NUV_LST_ptr_init(&p->plDefFieldsAttrList, sizeof(NUV_RUX_attr_data_t));
    }
    // Repeated for each record, because the flags and positions live in the record and not in the
    // lists.
    take_system_columns(p, &p->plKeyFieldsList);
    take_system_columns(p, &p->plStdFieldsList);
    return 1;
}

// Gives the record its key and standard columns with their attributes and its defaults, from the
// caches when the class was met before. A record without a class gets the configured primary
// class, or else the class of the first colon column. With "Item:item_id.KEY", "Item:Name" and
// "Form:x" and no primary class, Item gets one key and one standard column, and Form:x is skipped.
int NUV_UPL_RUX_get_class_field_lists(NUV_UPL_RUX_class_data_t *p)
{
    if (gplColonFieldsList.count == 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Exiting due to no colon header fields defined!\n\n");
        write_msg();
        logout_and_exit();
    }
    // A record whose class is still open cannot ask the caches; its class is chosen in the loop
    // below.
    if (p->pszClassName != NULL && lists_from_cache(p)) return 0;
    NUV_LST_ptr_init(&p->plKeyFieldsList, sizeof(NUV_UPL_colon_field_t));
    NUV_LST_ptr_init(&p->plStdFieldsList, sizeof(NUV_UPL_colon_field_t));
    NUV_LST_ptr_init(&p->plKeyFieldsAttrList, sizeof(NUV_RUX_attr_data_t));
    NUV_LST_ptr_init(&p->plStdFieldsAttrList, sizeof(NUV_RUX_attr_data_t));
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        NUV_UPL_colon_field_t *pcf = rux_field_at(&gplColonFieldsList, i);
        if (p->pszClassName == NULL) {
            char *pszClass = gpszRuxPrimaryClass != NULL && gpszRuxPrimaryClass[0] != '\0' ? gpszRuxPrimaryClass
                                                                                           : pcf->obj_type_code;
            rux_set_up_class(p, pszClass);
            // The owning application has to be enabled before the attributes of the class are
            // looked up further down, so this comes ahead of the first added column.
            if (strcmp(pszClass, "*") != 0) NUV_UPL_RUX_register_application_for_class(pszClass);
        }
        // Covers a record that came in with a class name but without object data, which the
        // attribute lookup needs.
        if (strcmp(p->pszClassName, "*") != 0 && p->ruxRuxObjectData.pszClassName == NULL)
            NUV_RUX_init_object_data(&p->ruxRuxObjectData, p->pszClassName, NULLTAG);
        // Class codes must match exactly, including case. Columns of other classes are left to
        // records of their own.
        if (strcmp(pcf->obj_type_code, p->pszClassName) != 0) continue;
        const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
        if (pfp != NULL && pfp->iKeyField)
            NUV_UPL_RUX_add_field_list(p, &p->plKeyFieldsList, &p->plKeyFieldsAttrList, pcf);
        else
            NUV_UPL_RUX_add_field_list(p, &p->plStdFieldsList, &p->plStdFieldsAttrList, pcf);
    }
    NUV_UPL_RUX_debug_class_field_list("Key", &p->plKeyFieldsList, &p->plKeyFieldsAttrList);
    NUV_UPL_RUX_debug_class_field_list("Std", &p->plStdFieldsList, &p->plStdFieldsAttrList);
    // Stored even when empty, so that a class without key columns is also found in the cache the
    // next time.
    NUV_LST_NAMED_store(&gplClassKeyFieldsLists, p->pszClassName, &p->plKeyFieldsList, sizeof(NUV_UPL_colon_field_t));
    NUV_LST_NAMED_store(&gplClassStdFieldsLists, p->pszClassName, &p->plStdFieldsList, sizeof(NUV_UPL_colon_field_t));
    NUV_LST_NAMED_store(&gplClassKeyFieldsAttrLists, p->pszClassName, &p->plKeyFieldsAttrList,
                        sizeof(NUV_RUX_attr_data_t));
    NUV_LST_NAMED_store(&gplClassStdFieldsAttrLists, p->pszClassName, &p->plStdFieldsAttrList,
                        sizeof(NUV_RUX_attr_data_t));
    if (strcmp(p->pszClassName, "*") != 0)
        NUV_UPL_RUX_get_supplied_class_attr_defaults(p);
    else
        NUV_LST_ptr_init(&p->plDefFieldsAttrList, sizeof(NUV_RUX_attr_data_t));
    return 0;
}

/* ---- key enquiry and supplied objects ---- */

static void add_found_object(NUV_UPL_RUX_class_data_t *p, tag_t tObject)
{
    // Grows the array by one and raises the count together with it, the two being read as a pair.
    // realloc accepts the initial NULL, so the first object needs no special case.
    p->edEnqData.ptObjects =
        (tag_t *)NUV_HEAP_realloc(p->edEnqData.ptObjects, (size_t)(p->edEnqData.iObjectCount + 1) * sizeof(tag_t));
    p->edEnqData.ptObjects[p->edEnqData.iObjectCount++] = tObject;
}

// Stores the row error shared by both ways of finding objects and returns -1, which keeps a class
// without keys apart from a search that found nothing.
static int no_key_fields(NUV_UPL_RUX_class_data_t *p)
{
    char szMsg[NUV_UPL_COL_SIZE];
    NUV_STR_format(szMsg, "No .KEY fields defined for class '%s'!", rux_class_name_of(p));
    NUV_UPL_store_error(szMsg);
    return -1;
}

// The objects that the line's "pid" key columns name by persistent uid.
int NUV_UPL_RUX_get_object_from_tag(NUV_UPL_RUX_class_data_t *p)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_get_object_from_tag");
    if (p->plKeyFieldsList.count == 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_get_object_from_tag(no key fields)");
        return no_key_fields(p);
    }
    for (int i = 0; i < p->plKeyFieldsList.count; i++) {
        NUV_UPL_colon_field_t *pcf = rux_field_at(&p->plKeyFieldsList, i);
        const NUV_RUX_attr_data_t *pad = rux_attr_at(&p->plKeyFieldsAttrList, i);
        // Other key columns are passed over, so a line whose keys include no "pid" returns 0 with
        // no object added.
        if (pad->pszAttrName == NULL || strcmp(pad->pszAttrName, "pid") != 0) continue;
        // Each uid found overwrites tObject, so with several "pid" columns the record ends with
        // the last one, while the enquiry's array collects them all.
        const int iResult = NUV_UPL_OBJ_find_object_by_puid(pcf->iFieldNo, gfdFieldData[pcf->iFieldNo].szFullFieldText,
                                                            NULL, p->pszClassName, 0, &p->ruxRuxObjectData.tObject);
        if (iResult != 0) {
            rux_row_error("ERROR GETTING OBJECT FROM PID", "Error getting object from PID!");
            NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_get_object_from_tag (Error getting object from PID");
            return iResult;
        }
        add_found_object(p, p->ruxRuxObjectData.tObject);
        // Only workspace objects have an id string to show. If it cannot be read, the note holds
        // an empty pair of quotes and the object still counts as found.
        if (NUV_RUX_is_descended_from(p->ruxRuxObjectData.tObject, "WorkspaceObject")) {
            char *pszId = NULL;
            NUV_HDK_CALL(DSK_ask_object_id_string(p->ruxRuxObjectData.tObject, &pszId));
            char szMsg[NUV_UPL_COL_SIZE];
            NUV_STR_format(szMsg, "'%s'", pszId != NULL ? pszId : "");
            rux_set_notes(szMsg);
            NUV_FREE(pszId);
        }
    }
    return 0;
}

// Whether a key column's value is searched as a value of its attribute's type, read as the write
// reads it. A wildcard in a number or logical key is left to the search, which refuses it for such
// an attribute; in a date key it is no date, and read as one.
static int rux_key_is_typed(const NUV_UPL_colon_field_t *pcf, const NUV_RUX_attr_data_t *pad)
{
    const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
    if (pad->pszAttrName == NULL || (pfp != NULL && pfp->iFindField)) return 0;
    // Comes before the wildcard test, so a date key such as "2*" is typed and then refused as a
    // date, while "2*" in a whole-number key is not typed and goes to the search as text.
    if (pad->iType == RUX_date_type) return 1;
    return (pad->iType == RUX_int_type || pad->iType == RUX_double_type || pad->iType == RUX_logical_type) &&
           strchr(gaszFields[pcf->iFieldNo], '*') == NULL;
}

// A key value that its write would refuse ("nan", 400 digits, "maybe", a date that is none) names
// no object: the line fails before any search or creation, as an object made without its key would
// be made again by every rerun. The row gets the column's usual value error in place of the
// reader's own; a date keeps the reader's, which names the format it expected.
int NUV_UPL_RUX_check_key_values(NUV_UPL_RUX_class_data_t *p)
{
    NUV_TRACE_SCOPE("NUV_UPL_RUX_check_key_values");
    for (int i = 0; i < p->plKeyFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(&p->plKeyFieldsList, i);
        const NUV_RUX_attr_data_t *pad = rux_attr_at(&p->plKeyFieldsAttrList, i);
        if (!rux_key_is_typed(pcf, pad)) continue;
        const char *pszValue = gaszFields[pcf->iFieldNo];
        char szKey[NUV_UPL_FIELD_VALUE_SIZE];
        char *pszRead = NUV_UPL_field_text_as_read(pcf->iFieldNo);
        // Only the result counts here; the text written to szKey is dropped, and
        // NUV_UPL_RUX_find_object makes it again for the enquiry.
        const int iResult = NUV_RUX_key_text(pad, pszRead, gpszDateInFormat, szKey, sizeof(szKey));
        NUV_FREE(pszRead);
        if (iResult == 0) continue;
        if (pad->iType == RUX_date_type) {
            char szMsg[NUV_UPL_COL_SIZE];
            NUV_STR_format(szMsg, "Value '%.200s' of column '%s' is not a date!", pszValue,
                           gfdFieldData[pcf->iFieldNo].szFullFieldText);
            NUV_UPL_line_refused();
            NUV_UPL_store_hdk_errors(iResult, szMsg, __FILE__, __LINE__);
        } else {
            // The reader's error is removed first, so that the row does not report the same value
            // twice.
            FAULT_clear_last_error(iResult);
            int iValue = 0;
            double dValue = 0.0;
            // These readers are called for the error they store when they refuse the value; the
            // numbers they return are not used.
            if (pad->iType == RUX_int_type)
                NUV_UPL_FLD_whole_number_value(pcf->iFieldNo, INT_MIN, &iValue);
            else if (pad->iType == RUX_double_type)
                NUV_UPL_FLD_number_value(pcf->iFieldNo, -DBL_MAX, &dValue);
            else
                NUV_UPL_FLD_store_number_refusal(pcf->iFieldNo, pszValue, NUV_STR_NO_NUMBER, "a logical");
        }
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_check_key_values(refused)");
        // Ends at the first refused key, so a line with two bad keys reports only the first.
        return iResult;
    }
    return 0;
}

// Takes the platform's error stack back to iCount entries, the newest going first.
static void rux_errors_back_to(int iCount)
{
    int iNow = 0;
    const int *piSeverities = NULL, *piCodes = NULL;
    const char **ppszTexts = NULL;
    FAULT_ask_errors(&iNow, &piSeverities, &piCodes, &ppszTexts);
    // With 5 entries and iCount 3, the entry at index 4 is cleared and then the one at index 3.
    // The stack is asked again after each step, because the earlier arrays describe the stack
    // before the clearing.
    while (iNow > iCount && piCodes != NULL) {
        FAULT_clear_last_error(piCodes[iNow - 1]);
        const int iBefore = iNow;
        FAULT_ask_errors(&iNow, &piSeverities, &piCodes, &ppszTexts);
        // Stops when a clearing did not shorten the stack, which would otherwise keep the loop
        // running forever.
        if (iNow >= iBefore) break;
    }
}

// Whether a key column is searched by the text of its value (not by the object a .FIND names).
static int rux_key_is_text(const NUV_UPL_colon_field_t *pcf, const NUV_RUX_attr_data_t *pad)
{
    const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
    // A column without modifiers is searched by its text; one without an attribute name is not
    // searched at all.
    return pad->pszAttrName != NULL && (pfp == NULL || !pfp->iFindField);
}

// The texts that the line's empty keys are searched by, into apszKeys by column (heap texts, those of
// the line before freed). The write of an empty value leaves the attribute as a new object of the
// class has it before the line's values are set: a new instance made by the create's own steps (the
// site's defaults of the class, the program's own, the configured ones) tells what that is, and is
// dropped unsaved. Objects made through a create input, which refuses an empty key, and a class whose
// instance cannot be made leave no value: the empty text.
static void rux_empty_key_texts(const NUV_UPL_RUX_class_data_t *p, char **apszKeys)
{
    NUV_TRACE_SCOPE("rux_empty_key_texts");
    // A working copy, so that the trial instance replaces only the copy's object data and the
    // caller's record keeps its object. The lists are shared with the original and only read.
    NUV_UPL_RUX_class_data_t fresh = *p;
    // 0 while no instance was tried, 1 when one was made, -1 when making it failed. One try serves
    // every empty key of the line, and a failed one is not repeated.
    int iMade = 0;
    int iStack = 0;
    const int iSavedRetcode = retcode;
    for (int i = 0; i < p->plKeyFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(&p->plKeyFieldsList, i);
        const NUV_RUX_attr_data_t *pad = rux_attr_at(&p->plKeyFieldsAttrList, i);
        // Done for each key column before the tests, so that a text from the line before cannot
        // stay under a column that now has a value.
        NUV_FREE(apszKeys[pcf->iFieldNo]);
        if (!rux_key_is_text(pcf, pad) || gaszFields[pcf->iFieldNo][0] != '\0') continue;
        if (iMade == 0 && p->bodBOData.iBOFieldID < 0) {
            const int *piSeverities = NULL, *piCodes = NULL;
            const char **ppszTexts = NULL;
            // Notes the height of the error stack before the trial, so that the errors it causes
            // can be taken off again without losing older ones.
            FAULT_ask_errors(&iStack, &piSeverities, &piCodes, &ppszTexts);
            int iErrors = 0;
            iMade = rux_new_instance(&fresh, 0, &iErrors) == 0 ? 1 : -1;
        }
        char *pszHeld = iMade == 1 ? NUV_RUX_held_key_text(&fresh.ruxRuxObjectData, pad) : NULL;
        // Either text is on the heap and now belongs to apszKeys, which is why an empty text is
        // duplicated too: the next call frees whatever it finds there.
        apszKeys[pcf->iFieldNo] = pszHeld != NULL ? pszHeld : NUV_STR_dup("");
    }
    if (iMade == 0) return;
    // Comes before the errors are taken back, so that anything the unloading itself reports is
    // removed with the rest.
    if (iMade == 1) RUX_unload_instances(1, &fresh.ruxRuxObjectData.tObject);
    rux_errors_back_to(iStack);
    // The trial must leave no trace: a caller that reads retcode sees the result of its own last
    // call.
    retcode = iSavedRetcode;
}

// Runs the key enquiry of the class, restricted to the parent's children when the record holds
// them. A .FIND key naming no object is a row error: nothing is searched, nor created later.
int NUV_UPL_RUX_find_object(NUV_UPL_RUX_class_data_t *p)
{
    // Returns 0 both when objects were found and when none were; the caller tells them apart by
    // iObjectCount in edEnqData. A nonzero result means that the search could not be made, and the
    // row already holds the error.
    NUV_TRACE_SCOPE("NUV_UPL_RUX_find_object");
    char szMsg[NUV_UPL_COL_SIZE];
    if (p->plKeyFieldsList.count == 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object(no key fields)");
        return no_key_fields(p);
    }
    NUV_RSRCH_enq_data_t *ped = &p->edEnqData;
    NUV_RSRCH_enq_free(ped); /* the enquiry of the line before */
    p->iEnqAttrCount = 0;
    // Static and indexed by column, because the enquiry reads the values only when it runs: they
    // must stay at their addresses after the loop pass that set them, and each key needs a place
    // of its own.
    static tag_t atKeyTags[NUV_UPL_MAX_FIELDS];
    static char *apszKeyValues[NUV_UPL_MAX_FIELDS];
    static char aszTypedKeys[NUV_UPL_MAX_FIELDS][32];
    static char *apszEmptyKeys[NUV_UPL_MAX_FIELDS];
    static char *apszReadKeys[NUV_UPL_MAX_FIELDS];
    // Has to run before the loop, which takes the texts of the empty keys from this array.
    rux_empty_key_texts(p, apszEmptyKeys);
    for (int i = 0; i < p->plKeyFieldsList.count; i++) {
        NUV_UPL_colon_field_t *pcf = rux_field_at(&p->plKeyFieldsList, i);
        NUV_RUX_attr_data_t *pad = rux_attr_at(&p->plKeyFieldsAttrList, i);
        if (pad->pszAttrName == NULL) continue;
        p->iEnqAttrCount++;
        const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
        int iResult = 0;
        if (pfp != NULL && pfp->iFindField) {
            tag_t *ptKey = &atKeyTags[pcf->iFieldNo];
            *ptKey = NULLTAG;
            iResult =
                NUV_UPL_OBJ_find_object_for_field(pcf->iFieldNo, gfdFieldData[pcf->iFieldNo].szFullFieldText, 0, ptKey);
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "Error finding object got adding object tag to enquiry!", __FILE__,
                                         __LINE__);
                NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( NUV_UPL_OBJ_find_object_for_field failed )");
                return iResult;
            }
            // Finding nothing is kept apart from a failed lookup. Leaving the key out of the
            // enquiry instead would widen the search to objects that merely match the other keys.
            if (*ptKey == NULLTAG) {
                NUV_STR_format(szMsg, ".FIND key '%s' names no object for class '%s'!", gaszFields[pcf->iFieldNo],
                               rux_class_name_of(p));
                rux_row_error(".FIND OBJECT NOT FOUND", szMsg);
                NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( .FIND OBJECT NOT FOUND )");
                return RUX_FIND_KEY_NAMES_NOTHING;
            }
            iResult = NUV_RSRCH_enq_add_attr_tag(ped, pad->pszAttrName, ptKey, &pad->iType, &pad->tAttrID);
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "Error adding tag to enquiry!", __FILE__, __LINE__);
                NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( NUV_RSRCH_enq_add_attr_tag failed )");
                return iResult;
            }
        } else {
            // The enquiry reads the value through this pointer when it runs: the value as the
            // write reads it (its case modifier). A number, logical or date key is handed over as
            // the value the write would store, in the site's own text.
            char *pszRead = NUV_UPL_field_text_as_read(pcf->iFieldNo);
            // The text of the line before can go now, because the enquiry that pointed to it was
            // freed at the start of this call.
            NUV_FREE(apszReadKeys[pcf->iFieldNo]);
            apszReadKeys[pcf->iFieldNo] = pszRead;
            apszKeyValues[pcf->iFieldNo] = pszRead;
            if (gaszFields[pcf->iFieldNo][0] == '\0') {
                // Filled for every empty key that gets here: this branch takes named attributes
                // without .FIND, the same columns that rux_key_is_text accepts.
                apszKeyValues[pcf->iFieldNo] = apszEmptyKeys[pcf->iFieldNo];
            } else if (rux_key_is_typed(pcf, pad)) {
                // Gives the search the same value that the write would store, so that two
                // spellings of one number find the same object.
                iResult = NUV_RUX_key_text(pad, pszRead, gpszDateInFormat, aszTypedKeys[pcf->iFieldNo],
                                           sizeof(aszTypedKeys[pcf->iFieldNo]));
                if (iResult != 0) {
                    NUV_UPL_store_hdk_errors(iResult, "Error adding string to enquiry!", __FILE__, __LINE__);
                    NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( NUV_RSRCH_enq_add_attr_string failed )");
                    return iResult;
                }
                apszKeyValues[pcf->iFieldNo] = aszTypedKeys[pcf->iFieldNo];
            }
            // Receives the address of the array slot and not the text, so the slot must keep
            // pointing to a valid text until the enquiry has run.
            iResult = NUV_RSRCH_enq_add_attr_string(ped, pad->pszAttrName, &apszKeyValues[pcf->iFieldNo], &pad->iType,
                                                    &pad->tAttrID);
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "Error adding string to enquiry!", __FILE__, __LINE__);
                NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( NUV_RSRCH_enq_add_attr_string failed )");
                return iResult;
            }
        }
    }
    // There are key columns, but none stands for an attribute, for example only .PROP ones.
    // Running an enquiry without a condition would not single out an object, so none is run.
    if (p->iEnqAttrCount == 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( No attributes added to search on )");
        return 0;
    }
    tag_t tRun = ped->tLastEnq;
    tag_t tIds = NULLTAG;
    int iResult = 0;
    // With children in the record the key conditions are joined by AND with their ids, so an
    // object that matches the keys but lies outside the parent is not returned.
    if (p->iChildCount != 0) {
        if ((iResult = NUV_HDK_CALL(RUX_create_enquiry_on_ids(p->iChildCount, p->ptChildren, &tIds))) != 0) {
            NUV_UPL_store_hdk_errors(iResult, "Error creating enquiry on IDs!", __FILE__, __LINE__);
            NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( RUX_create_enquiry_on_ids failed )");
            return iResult;
        }
        iResult = NUV_HDK_CALL(RUX_combine_enquiries(tIds, RUX_and, ped->tLastEnq, &tRun));
        RUX_delete_enquiries(1, &tIds); /* kept by the combination for as long as it lives */
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "Error combining IDs with attr enquiry!", __FILE__, __LINE__);
            NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( RUX_combine_enquiries failed )");
            return iResult;
        }
    }
    // The results go straight into the record's enquiry data, where they stay until the next
    // search or NUV_UPL_RUX_free_rux_class_data.
    iResult = NUV_HDK_CALL(RUX_execute_enquiry(tRun, &ped->iObjectCount, &ped->ptObjects));
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Error running enquiry!", __FILE__, __LINE__);
        NUV_TRACE_LEAVE_AS("NUV_UPL_RUX_find_object( RUX_execute_enquiry failed )");
    }
    // Only the combined enquiry was made here. Without children tRun is the enquiry held by ped,
    // which NUV_RSRCH_enq_free releases at the next search; deleting it here would leave ped with
    // a dead handle.
    if (p->iChildCount != 0) RUX_delete_enquiries(1, &tRun);
    return iResult;
}
