// The classification upload module (-m=VEXORIN): classification objects (TXOs) are created with
// their attribute values, classify items or revisions, are updated, deleted, or taken off an
// object again. One data line names a class, an item (or a TXO by id or uid) and the values.
#include <stdio.h>
#include <string.h>

#include <hdk/ent.h>
#include <hdk/lnk.h>
#include <hdk/rux.h>
#include <hdk/taxo.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "upload_items.h"
#include "upload_vexorin.h"

/* ---- options, columns and attribute lists -------------------------------------------------------- */

int giVexorinCreateTXO = 1;
int giVexorinUpdateTXO = 1;
char *gpszVexorinUpdateTXOOption = NULL;
// Code of the option text above, set together with it: 0 updates an object only when it has a
// single TXO, 1 updates the first TXO listed, 2 goes through the whole list.
// NUV_UPL_vexorin_update_txo decides by this number and does not look at the text.
int giuoVexorinUpdateTXOOption = 0;
char *gpszVexorinDefaultClassID = NULL;
char *gpszVexorinTXOClassifyObject = NULL;
// 0 classifies the item and 1 its revision. The text above supplies the word for the rows, while
// this code chooses the tag and the form of the built TxoID, so the two have to change together.
int gicVexorinTXOClassifyType = 0;
int giAllowMultiClassification = 1;

// Field positions of the module's own columns. 0 means that the header has no such column, which
// the line steps keep apart from a column that is there but blank on the line.
NUV_UPL_vexorin_positions_t vexorin_pos = {0, 0, 0};
// Number of TaxoAttr columns, and the shared length of the three arrays below: entry i of each
// belongs to the same attribute. Names and fields are filled from the header, values anew on each
// data line.
int giVexorinAttrCount = 0;
char **gppszVexorinAttrNames = NULL;
int *gpiVexorinAttrFields = NULL;
char **gppszVexorinAttrValues = NULL;

// Found on the first listing and kept for the later ones, so the relation type is looked up by
// name once.
static tag_t tClassificationRelType = NULLTAG;

/* The word of the object classified ("ITEM" or "REV"), used in the row's texts. */
static const char *vexorin_word(void)
{
    return gpszVexorinTXOClassifyObject != NULL ? gpszVexorinTXOClassifyObject : "ITEM";
}

static void vexorin_status(const char *pszText, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, iMode);
}

static void vexorin_note(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszText, NUV_UPL_STORE_APPEND);
}

/* ---- module callbacks ------------------------------------------------------------------------------ */

void check_args_vexorin(void)
{
    NUV_TRACE_SCOPE("check_args_vexorin");
}

void vexorin_read_preferences(void)
{
    NUV_TRACE_SCOPE("vexorin_read_preferences");
}

void print_summary_vexorin(void)
{
    NUV_TRACE_SCOPE("print_summary_vexorin");
}

void record_settings_vexorin(void)
{
    NUV_STR_format(gszMsg, "  << VEXORIN Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "Vexorin Create TXO", giVexorinCreateTXO ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Vexorin Update TXO", giVexorinUpdateTXO ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "Vexorin Update TXO Option", gpszVexorinUpdateTXOOption);
    NUV_UPL_write_cfg_option("", "Vexorin Default Class ID", gpszVexorinDefaultClassID);
    NUV_UPL_write_cfg_option("", "Vexorin TXO Classify Obj", gpszVexorinTXOClassifyObject);
    NUV_UPL_write_cfg_option("", "Vexorin Allow Multi Classification", giAllowMultiClassification ? "ON" : "OFF");
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

// Asks for bypass for the whole run: the reason is added to the collected reasons and the flag is
// raised, whatever columns the file has.
void check_fields_vexorin(void)
{
    NUV_TRACE_SCOPE("check_fields_vexorin");
    NUV_STR_append(gszBypassReasons, "Vexorin Load requires bypass.");
    giBypassRequired = 1;
    NUV_TRACE("%s\n", "Vexorin Load requires bypass.");
}

// Replaces an option text by a heap copy of its own. The old text is freed before the new one is
// copied, so value must not point into the text being replaced.
static void vexorin_set_text(char **ppsz, const char *value)
{
    NUV_FREE(*ppsz);
    *ppsz = NUV_STR_dup(value);
}

/* An option value that is none of the allowed words ends the run. */
static void vexorin_config_error(const char *value, const char *keyword, const char *pszAllowed)
{
    // gszMsg is the one shared message buffer: the first message has to be written before the
    // allowed words are copied over it.
    printf("\nCONFIG ERROR\n\n");
    NUV_STR_format(gszMsg, "Unknown option '%s' for '%s'\n", value, keyword);
    write_msg();
    NUV_STR_copy(gszMsg, pszAllowed);
    write_msg();
    logout_and_exit();
}

// Takes one config line. Returns 1 when the option belongs to this module, whether or not its
// value was accepted, and 0 when it is none of this module's options. The option words are
// compared exactly, in capitals.
int read_cfg_vexorin(const char *option, const char *value, const char *tag)
{
    if (strcmp(option, "VEXORIN CREATE TXO") == 0 || strcmp(option, "VEXORIN UPDATE TXO") == 0 ||
        strcmp(option, "VEXORIN ALLOW MULTIPLE CLASSIFICATION") == 0) {
        NUV_UPL_write_cfg_option(tag, option, value);
        // The condition above lets three words through, so whatever is not CREATE or UPDATE here
        // is the multiple classification switch. A fourth switch added to the condition needs its
        // own branch here, or it would set giAllowMultiClassification.
        int *piSwitch = strcmp(option, "VEXORIN CREATE TXO") == 0   ? &giVexorinCreateTXO
                        : strcmp(option, "VEXORIN UPDATE TXO") == 0 ? &giVexorinUpdateTXO
                                                                    : &giAllowMultiClassification;
        NUV_UPL_is_on_value(value, piSwitch);
        return 1;
    }
    if (strcmp(option, "VEXORIN UPDATE TXO OPTION") == 0) {
        vexorin_set_text(&gpszVexorinUpdateTXOOption, value);
        NUV_UPL_write_cfg_option(tag, option, value);
        if (strcmp(value, "SINGLE TXO ONLY") == 0)
            giuoVexorinUpdateTXOOption = 0;
        else if (strcmp(value, "FIRST TXO") == 0)
            giuoVexorinUpdateTXOOption = 1;
        else if (strcmp(value, "ALL TXOS") == 0)
            giuoVexorinUpdateTXOOption = 2;
        else {
            char szAllowed[128];
            NUV_STR_format(szAllowed, "Allowable options are...\n\t%s\t%s\t%s\n\n", "SINGLE TXO ONLY", "FIRST TXO",
                           "ALL TXOS");
            vexorin_config_error(value, option, szAllowed);
        }
        return 1;
    }
    if (strcmp(option, "VEXORIN DEFAULT CLASS ID") == 0) {
        vexorin_set_text(&gpszVexorinDefaultClassID, value);
        NUV_UPL_write_cfg_option(tag, option, value);
        return 1;
    }
    if (strcmp(option, "VEXORIN TXO CLASSIFY OBJECT") == 0) {
        vexorin_set_text(&gpszVexorinTXOClassifyObject, value);
        NUV_UPL_write_cfg_option(tag, option, value);
        if (strcmp(value, "REV") == 0)
            gicVexorinTXOClassifyType = 1;
        else if (strcmp(value, "ITEM") == 0)
            gicVexorinTXOClassifyType = 0;
        else {
            char szAllowed[128];
            NUV_STR_format(szAllowed, "Allowable options are...\n\t%s\t%s\n", "ITEM", "REV");
            vexorin_config_error(value, option, szAllowed);
        }
        return 1;
    }
    return 0;
}

// Takes one header column. The three fixed names store their position; a TaxoAttr column adds one
// entry to the attribute arrays. *used is set only for a column taken here, and is otherwise left
// as it came in.
void process_fld_vexorin(const char *field, int position, int *used)
{
    int *piPos = strcmp(field, "TaxoClassID") == 0 ? &vexorin_pos.TaxoClassID
                 : strcmp(field, "TxoID") == 0     ? &vexorin_pos.TxoID
                 : strcmp(field, "TxoPUID") == 0   ? &vexorin_pos.TxoPUID
                                                   : NULL;
    if (piPos != NULL) {
        *piPos = position;
        *used = 1;
        return;
    }
    if (strstr(field, "TaxoAttr") == NULL) return;
    // The attribute id is what follows the first colon of the full header text: "TaxoAttr:LENGTH"
    // gives "LENGTH". A header without a colon is used whole as the attribute id.
    const char *pszColon = strchr(gfdFieldData[position].szFullFieldText, ':');
    const char *pszAttr = pszColon != NULL ? pszColon + 1 : gfdFieldData[position].szFullFieldText;
    // Both arrays grow by one entry per column, and the count goes up only after the two entries
    // are filled, so it never covers an entry that is not set.
    gpiVexorinAttrFields =
        (int *)NUV_HEAP_realloc(gpiVexorinAttrFields, (size_t)(giVexorinAttrCount + 1) * sizeof(int));
    gppszVexorinAttrNames =
        (char **)NUV_HEAP_realloc(gppszVexorinAttrNames, (size_t)(giVexorinAttrCount + 1) * sizeof(char *));
    gpiVexorinAttrFields[giVexorinAttrCount] = position;
    gppszVexorinAttrNames[giVexorinAttrCount] = NUV_STR_dup(pszAttr);
    giVexorinAttrCount++;
    *used = 1;
}

void set_defaults_vexorin(void)
{
    NUV_TRACE_SCOPE("set_defaults_vexorin");
    // The NULL is also the sign by which create_vexorin2 knows the first data line and allocates
    // the array, so this reset has to come before the data lines are processed.
    gppszVexorinAttrValues = NULL;
    gppszVexorinAttrNames = NULL;
    gpiVexorinAttrFields = NULL;
    giVexorinAttrCount = 0;
    giVexorinTXOCreated = giVexorinTXOCreateFailed = giVexorinTXOCreateErrors = 0;
    giVexorinTXOUpdated = giVexorinTXOUpdateFailed = giVexorinTXONotFound = giVexorinNotFound = 0;
    giVexorinTXOObjsClassified = giVexorinTXOObjsClassifyFailed = 0;
    giVexorinTXODeleted = giVexorinTXODeleteFailed = 0;
    if (gpszMode != NULL && strcmp(gpszMode, "VEXORIN") == 0) geMode = NUV_MODE_VEXORIN;
}

// Puts the options back to their defaults. Text and code of the same option are set as a pair:
// "SINGLE TXO ONLY" with 0, "ITEM" with 0. The column positions go back to 0, that is, to no
// column.
void init_vexorin(void)
{
    giVexorinCreateTXO = 1;
    giVexorinUpdateTXO = 1;
    vexorin_set_text(&gpszVexorinUpdateTXOOption, "SINGLE TXO ONLY");
    giuoVexorinUpdateTXOOption = 0;
    NUV_FREE(gpszVexorinDefaultClassID);
    vexorin_set_text(&gpszVexorinTXOClassifyObject, "ITEM");
    gicVexorinTXOClassifyType = 0;
    giAllowMultiClassification = 1;
    vexorin_pos.TaxoClassID = vexorin_pos.TxoID = vexorin_pos.TxoPUID = 0;
}

void usage_vexorin(void)
{
    printf("\n       VEXORIN\n       =======\n\n");
    printf("       Used to create/update Vexorin TXOs and assign items or revs to TXOs.\n\n");
    printf("       Configuration Options...\n");
    NUV_UPL_usage_option_line("VEXORIN CREATE TXO", "ON|OFF", "Controls if Vexorin TXOs should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("VEXORIN UPDATE TXO", "ON|OFF", "Controls if Vexorin TXOs should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("VEXORIN UPDATE TXO OPTION", "SINGLE TXO ONLY|FIRST TXO|ALL TXOS",
                              "Controls if only singly classified objects can",
                              "be updated.  Or, for multiple TXOs on the object,",
                              "just update the first one or all of its TXOs.");
    NUV_UPL_usage_option_line("VEXORIN DEFAULT CLASS ID", "<ClassID>", "Specifies a default class ID.", NULL, NULL);
    NUV_UPL_usage_option_line("VEXORIN TXO CLASSIFY OBJECT", "ITEM|REV", "Controls if the specified ITEM or REVision",
                              "should be classified with the Vexorin TXO.", NULL);
    NUV_UPL_usage_option_line("VEXORIN ALLOW MULTIPLE CLASSIFICATION", "ON|OFF",
                              "Controls if multiple TXOs are allowed to be", "classified on a single item or revision.",
                              "If OFF only one TXO classification is allowed.");
    printf("       Field Options...\n");
    NUV_UPL_usage_text_line("TaxoClassID", "Vexorin Class ID", NULL, NULL);
    NUV_UPL_usage_text_line("TxoPUID", "Vexorin PUID (Tag)", NULL, NULL);
    NUV_UPL_usage_text_line("TxoID", "Vexorin TXO ID", NULL, NULL);
    NUV_UPL_usage_text_line("TaxoAttr:<vexorin_attr_id>", "Vexorin Attribute ID", "Use repeatedly to specify as many",
                            "attribute IDs as required.");
    printf("\n       NOTES...\n");
    printf("       1) Use standard 'items' mode fields to specify item and rev details,\n");
    printf("          in particular ItemID and RevID to specify the Item ID and optionally\n");
    printf("          the Rev ID of the item or revision to classify.\n");
    printf("          All other 'items' fields can be used to create or update items and revs too.\n");
    printf("       2) The Class ID can be defaulted in the config file or provided in a field.\n");
    printf("       3) If no TxoID or TxoPUID field is specified then the item ID specified will\n");
    printf("          be used as the TxoID, or 'ItemID/RevID' if classifying the revision.\n");
    printf("       4) To update individual TXOs classifing on an object which has multiple\n");
    printf("          classifications then use the TxoPUID.\n");
    // This follows from vexorin_item_decision: for an object already classified the update branch
    // is taken first, so a further TXO is made only with update off, create on and multiple
    // classification allowed.
    printf("       5) To add multiple classification objects to one item or rev ensure UPDATE\n");
    printf("          is OFF, otherwise only existing TXOs will be updated.\n");
    printf("       6) By specifying a Class ID of 'UNCLASSIFY' an item or rev can be unclassified.\n");
    printf("          This will remove ALL TXOs classifying the object.\n");
    printf("\n");
}

// Starts a record with nothing known. Its id texts are borrowed, from the line's fields, the
// config or a built id, and are not freed through the record; the class name is the exception,
// which create_vexorin2 frees at the end of the line.
int NUV_UPL_vexorin_init_data(NUV_UPL_vexorin_data_t *pvd)
{
    pvd->psz_taxo_class_id = NULL;
    pvd->psz_taxo_class_name = NULL;
    pvd->psz_txo_id = NULL;
    pvd->psz_txo_puid = NULL;
    pvd->t_taxo_class_tag = NULLTAG;
    pvd->t_txo_tag = NULLTAG;
    pvd->t_wso_tag = NULLTAG;
    pvd->pidItem = NULL;
    return 0;
}

/* ---- classification objects ---------------------------------------------------------------------- */

int NUV_UPL_vexorin_get_object_txos(NUV_UPL_vexorin_data_t *pvd, int *piCount, tag_t **pptTxos)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_get_object_txos");
    *piCount = 0;
    *pptTxos = NULL;
    // The loop body runs at most once: it either returns or leaves with the type found, and later
    // calls skip it because the tag is kept.
    while (tClassificationRelType == NULLTAG) {
        int iResult = NUV_HDK_CALL(LNK_find_relation_type("ORDA_classification", &tClassificationRelType));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "Relation type ORDA_Classification not found!", __FILE__, __LINE__);
            return iResult;
        }
        if (tClassificationRelType == NULLTAG) {
            // The lookup gave no error but no type either. The function then returns 0 with a
            // count of 0, so a caller has to test the count as well as the result.
            NUV_UPL_store_error("Relation type ORDA_Classification not found!");
            return 0;
        }
    }
    // The object is refreshed before its relations are listed, since TXOs may have been added to
    // it or taken off it earlier on the same line.
    NUV_HDK_CALL(ENT_refresh(pvd->t_wso_tag, false));
    NUV_HDK_CALL(LNK_list_secondary_objects_only(pvd->t_wso_tag, tClassificationRelType, piCount, pptTxos));
    return 0;
}

static void vexorin_free_texts(int iCount, char **ppszTexts)
{
    // The texts go first, as they are reached through the array. A NULL array skips the loop
    // whatever the count says, which covers a read that gave nothing.
    for (int i = 0; i < iCount && ppszTexts != NULL; i++) NUV_FREE(ppszTexts[i]);
    NUV_FREE(ppszTexts);
}

/* Whether the class of the classification object has every attribute the line names. The write
 * refuses the values with one code for a missing attribute, a text too long for its text attribute
 * ("str(n)") and a text that is no number of a number attribute; with the first ruled out by the
 * class, the refusal is the line's value itself. */
static int vexorin_class_has_attrs(tag_t tTxo)
{
    tag_t tClass = NULLTAG;
    // A class that cannot be read counts as lacking the attributes, so the refusal is then not
    // blamed on the line's value.
    if (NUV_HDK_CALL(ENT_ask_value_tag(tTxo, "taxo_class", &tClass)) != 0 || tClass == NULLTAG) return 0;
    int iIds = 0;
    char **ppszIds = NULL;
    int iHas = NUV_HDK_CALL(ENT_ask_value_strings(tClass, "attr_ids", &iIds, &ppszIds)) == 0;
    // Ends at the first attribute the class does not list. With class ids A and B and line
    // attributes B and C, B is found at k = 1 and iHas stays 1; C runs to k = 2, equal to iIds, so
    // iHas becomes 0.
    for (int a = 0; a < giVexorinAttrCount && iHas; a++) {
        int k = 0;
        while (k < iIds && strcmp(ppszIds[k], gppszVexorinAttrNames[a]) != 0) k++;
        iHas = k < iIds;
    }
    vexorin_free_texts(iIds, ppszIds);
    return iHas;
}

/* Set while ALL TXOS updates each classification object of the line's object in turn. */
static int s_iAllTxos = 0;

// Writes the line's attribute values to the TXO of the record. The names and values come from the
// module's arrays and not from pvd, so create_vexorin2 must have filled the values of the current
// line before this is reached.
int NUV_UPL_vexorin_set_details(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_set_details");
    int iResult = NUV_HDK_CALL(TAXO_set_values_for_classification_obj(pvd->t_txo_tag, giVexorinAttrCount,
                                                                      (const char *const *)gppszVexorinAttrNames,
                                                                      (const char *const *)gppszVexorinAttrValues));
    if (iResult != 0) {
        vexorin_status("SET ATTR Failed", NUV_UPL_STORE_APPEND);
        // The class is asked only for the wrong-type code; other errors do not mark the line as
        // refused here. When the class does have the attributes, NUV_UPL_line_refused is called
        // before the error is stored.
        const int iClassHasAttrs = iResult == HDK_wrong_value_type && vexorin_class_has_attrs(pvd->t_txo_tag);
        if (iClassHasAttrs) NUV_UPL_line_refused();
        /* ALL TXOS: a TXO whose class lacks an attribute of the line is one the line does not name;
           it fails alone and the others' updates stand */
        if (s_iAllTxos && iResult == HDK_wrong_value_type && !iClassHasAttrs)
            NUV_UPL_store_hdk_errors_kept(iResult, "TAXO_set_values_for_classification_obj failed!", __FILE__,
                                          __LINE__);
        else
            NUV_UPL_store_hdk_errors(iResult, "TAXO_set_values_for_classification_obj failed!", __FILE__, __LINE__);
        return iResult;
    }
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "ATTR SET", NUV_UPL_STORE_APPEND);
    return 0;
}

// Declares the failure of the TXO step the row now stands for (NUV_UPL_step_begin): the row's type
// and name as they read, the failure words as its status, counted on piCount.
static void vexorin_step_begin(const char *pszFailure, int *piCount)
{
    NUV_UPL_step_begin(gpaszOutputValues[NUV_UPL_COL_TYPE], gpaszOutputValues[NUV_UPL_COL_NAME], pszFailure, piCount);
}

static int vexorin_create_txo(NUV_UPL_vexorin_data_t *pvd);

int NUV_UPL_vexorin_create_txo(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_create_txo");
    // made, given its values and classifying its object in one step: a value refused on the way
    // undoes the line, the TXO with it
    vexorin_step_begin("TXO CREATE Failed", &giVexorinTXOCreateFailed);
    // The work sits in a function of its own because it returns from many places: called from
    // here, the step opened above is closed exactly once on each of those paths.
    const int iResult = vexorin_create_txo(pvd);
    NUV_UPL_step_end();
    return iResult;
}

static int vexorin_create_txo(NUV_UPL_vexorin_data_t *pvd)
{
    // t_wso_tag is NULLTAG on a line without an item. The TXO is then created with no object to
    // classify, and the function ends after its values are set.
    int iResult = NUV_HDK_CALL(
        TAXO_create_classification_object(pvd->t_wso_tag, pvd->psz_txo_id, pvd->t_taxo_class_tag, &pvd->t_txo_tag));
    if (iResult != 0) {
        vexorin_status("TXO CREATE Failed", NUV_UPL_STORE_APPEND);
        giVexorinTXOCreateFailed++;
        NUV_UPL_store_hdk_errors(iResult, "TAXO_create_classification_object failed!", __FILE__, __LINE__);
        return iResult;
    }
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "TXO CREATED", NUV_UPL_STORE_APPEND);
    giVexorinTXOCreated++;
    if (NUV_UPL_vexorin_set_details(pvd) != 0) {
        /* a value of the line refused: the line is undone, and the TXO with it */
        if (giLineRefused) return -1;
        /* a new TXO whose values were refused is taken away again */
        iResult = NUV_HDK_CALL(TAXO_delete_reference_to_txo(pvd->t_txo_tag));
        // The references are removed before the TXO itself, the same order as in
        // NUV_UPL_vexorin_delete_txo. If removing them fails, the delete is not tried and the
        // failure branch below reports it.
        if (iResult == 0) iResult = NUV_HDK_CALL(TAXO_delete_classification_object(pvd->t_txo_tag));
        if (iResult == 0) {
            NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "TXO DELETED!", NUV_UPL_STORE_APPEND);
            // Takes back the count made right after the creation, so a TXO that was removed again
            // does not appear in the summary as created.
            giVexorinTXOCreated--;
            NUV_UPL_store_error("TXO Deleted due to errors setting attributes!");
        } else {
            vexorin_status("TXO DELETE Failed!", NUV_UPL_STORE_APPEND);
            // The TXO could not be taken away and still exists: it stays counted as created, and
            // is counted here as created with errors too.
            giVexorinTXOCreateErrors++;
            NUV_UPL_store_hdk_errors(iResult, "Could not Delete TXO after errors setting attributes!", __FILE__,
                                     __LINE__);
        }
        if (pvd->t_wso_tag != NULLTAG) NUV_HDK_CALL(ENT_refresh(pvd->t_wso_tag, false));
        return retcode;
    }
    // A TXO made by its TxoID alone has no object to be tied to, so it is finished here and
    // neither classify counter moves.
    if (pvd->t_wso_tag == NULLTAG) return 0;
    // Creating the TXO and classifying the object with it are separate calls with separate
    // counters. If this one fails, the TXO has already been counted as created and the failure
    // goes to the classify counter.
    if ((iResult = NUV_HDK_CALL(TAXO_classify_wsobject(pvd->t_wso_tag, pvd->t_txo_tag))) != 0) {
        NUV_STR_format(gszMsg, "CLASSIFY %s Failed", vexorin_word());
        vexorin_status(gszMsg, NUV_UPL_STORE_APPEND);
        giVexorinTXOObjsClassifyFailed++;
        NUV_UPL_store_hdk_errors(iResult, "TAXO_classify_wsobject failed!", __FILE__, __LINE__);
        return iResult;
    }
    NUV_STR_format(gszMsg, "%s CLASSIFIED", vexorin_word());
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
    giVexorinTXOObjsClassified++;
    return 0;
}

/* Sets the values of the TXO of the record, counting it and writing the outcome word. */
static int vexorin_update_one(NUV_UPL_vexorin_data_t *pvd, const char *pszDone)
{
    // The words declared for the step are the same as those written on failure below, so that the
    // row reads alike whichever of the two supplies its status.
    vexorin_step_begin("UPDATE Failed", &giVexorinTXOUpdateFailed);
    int iResult = NUV_UPL_vexorin_set_details(pvd);
    NUV_UPL_step_end();
    if (iResult != 0) {
        vexorin_status("UPDATE Failed", NUV_UPL_STORE_NEW);
        giVexorinTXOUpdateFailed++;
    } else {
        NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszDone, NUV_UPL_STORE_NEW);
        giVexorinTXOUpdated++;
    }
    return iResult;
}

int NUV_UPL_vexorin_update_txo(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_update_txo");
    // A TxoPUID on the line names one TXO directly and comes before the object's own list, so the
    // SINGLE, FIRST and ALL options play no part. A blank value falls through to that list.
    if (vexorin_pos.TxoPUID != 0 && gaszFields[vexorin_pos.TxoPUID][0] != '\0') {
        NUV_HDK_CALL(RUX_string_to_tag(gaszFields[vexorin_pos.TxoPUID], &pvd->t_txo_tag));
        if (pvd->t_txo_tag == NULLTAG) {
            vexorin_status("TXO NOT FOUND", NUV_UPL_STORE_NEW);
            NUV_STR_format(gszMsg, "Could not find TXO with PUID = [%s]", gaszFields[vexorin_pos.TxoPUID]);
            NUV_UPL_store_error(gszMsg);
            giVexorinTXONotFound++;
            return retcode;
        }
        return vexorin_update_one(pvd, "TXO UPDATED");
    }
    int iCount = 0;
    tag_t *ptTxos = NULL;
    int iResult = NUV_UPL_vexorin_get_object_txos(pvd, &iCount, &ptTxos);
    // No list and an empty list get the same row and counter, but the return value differs: the
    // error code for a failed listing, 0 when the object simply has no TXOs.
    if (iResult != 0 || iCount == 0) {
        vexorin_status("NO TXOS FOUND", NUV_UPL_STORE_NEW);
        giVexorinTXONotFound++;
        NUV_FREE(ptTxos);
        return iResult;
    }
    // SINGLE TXO ONLY refuses to choose: with 2 or more TXOs none is updated, and the number found
    // goes into the notes and the error text.
    if (giuoVexorinUpdateTXOOption == 0 && iCount > 1) {
        vexorin_status("MORE THAN 1 TXO", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "%s has %d TXOs!", vexorin_word(), iCount);
        vexorin_note(gszMsg);
        NUV_UPL_store_error(gszMsg);
        giVexorinTXOUpdateFailed++;
    } else if (giuoVexorinUpdateTXOOption != 2) {
        // Reached with option 0 and exactly one TXO, or with option 1 and any number of them. In
        // both cases the first entry is the one to update, and only the outcome word differs.
        pvd->t_txo_tag = ptTxos[0];
        iResult = vexorin_update_one(pvd, giuoVexorinUpdateTXOOption == 0 ? "SINGLE TXO UPDATED" : "FIRST TXO UPDATED");
    } else {
        int iFailed = 0;
        // a value refused on one TXO is refused on all and undoes the line: the updates stop there,
        // the row tells the TXOs that failed so far, and the line counts one failure
        NUV_STR_format(gszMsg, "1 %s TXO UPDATES Failed", vexorin_word());
        vexorin_step_begin(gszMsg, &giVexorinTXOUpdateFailed);
        for (int i = 0; i < iCount && !giLineRefused; i++) {
            pvd->t_txo_tag = ptTxos[i];
            // Raised around this one call, so that NUV_UPL_vexorin_set_details treats a TXO whose
            // class lacks an attribute as a failure of that TXO alone. Left set, it would change
            // how later creations and single updates report the same error.
            s_iAllTxos = 1;
            iResult = NUV_UPL_vexorin_set_details(pvd);
            s_iAllTxos = 0;
            if (iResult != 0) {
                iFailed++;
                giVexorinTXOUpdateFailed++;
            } else {
                giVexorinTXOUpdated++;
            }
        }
        // The step was declared with the words for one failure. If a first TXO failed because its
        // class lacks an attribute and the second refused the value, iFailed is 2 and the declared
        // words are replaced by "2 ITEM TXO UPDATES Failed".
        if (giLineRefused && iFailed > 1) {
            NUV_STR_format(gszMsg, "%d %s TXO UPDATES Failed", iFailed, vexorin_word());
            NUV_UPL_step_failure(NULL, NULL, gszMsg, NULL);
        }
        NUV_UPL_step_end();
        if (iFailed == 0) {
            NUV_STR_format(gszMsg, "%d %s TXOs UPDATED", iCount, vexorin_word());
            NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_NEW);
        } else {
            // With 3 TXOs of which one lacks an attribute of the line, the status gets "1 ITEM TXO
            // UPDATES Failed" followed by "2 ITEM TXOs UPDATED".
            NUV_STR_format(gszMsg, "%d %s TXO UPDATES Failed", iFailed, vexorin_word());
            vexorin_status(gszMsg, NUV_UPL_STORE_NEW);
            NUV_STR_format(gszMsg, "%d %s TXOs UPDATED", iCount - iFailed, vexorin_word());
            // The change form of the store is kept for rows where something was really updated.
            // When all of them failed, "0 ITEM TXOs UPDATED" is stored as a plain status.
            if (iCount > iFailed)
                NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
            else
                vexorin_status(gszMsg, NUV_UPL_STORE_APPEND);
        }
    }
    NUV_FREE(ptTxos);
    return iResult;
}

/* ---- unclassify and delete ----------------------------------------------------------------------- */

int NUV_UPL_vexorin_unclassify_wso(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_unclassify_wso");
    int iCount = 0;
    tag_t *ptTxos = NULL;
    int iResult = NUV_UPL_vexorin_get_object_txos(pvd, &iCount, &ptTxos);
    int iRefused = 0;
    // The call names the object and not a TXO, so the list serves only for its length: an object
    // with 3 TXOs gets three calls, and the first refusal ends the loop.
    for (int i = 0; i < iCount && !iRefused; i++)
        if (NUV_HDK_CALL(TAXO_remove_classification(pvd->t_wso_tag)) != 0) iRefused = 1;
    NUV_FREE(ptTxos);
    // With nothing listed the loop made no call, so retcode is what separates a failure from an
    // object that had nothing to remove.
    if (iRefused || (iCount == 0 && retcode != 0)) {
        NUV_STR_format(gszMsg, "%s UNCLASSIFY Failed", vexorin_word());
        vexorin_status(gszMsg, NUV_UPL_STORE_APPEND);
        return iResult;
    }
    NUV_STR_format(gszMsg, "%s UNCLASSIFIED", vexorin_word());
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
    // The number is noted only from 2 upwards; for a single TXO the status word already says it.
    if (iCount > 1) {
        NUV_STR_format(gszMsg, "%d TXOs Removed", iCount);
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    }
    return iResult;
}

// Deletes the TXO named by its uid: the uid is turned into a tag, the tag is checked, references
// are removed, then the TXO. Returns 0 when deleted and -1 on a failure. The field is read without
// testing the column's position; vexorin_txo_line calls this only when the column exists and is
// filled.
int NUV_UPL_vexorin_delete_txo(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_delete_txo");
    const char *pszPuid = gaszFields[vexorin_pos.TxoPUID];
    logical lValid = false;
    tag_t tClassified = NULLTAG;

    NUV_HDK_CALL(RUX_string_to_tag(pszPuid, &pvd->t_txo_tag));
    NUV_TRACE("TXO Tag     = [%d]\n", (int)pvd->t_txo_tag);
    NUV_TRACE("TXO PUID    = [%s]\n", pszPuid);
    NUV_TRACE("TXO ID      = [%s]\n", pvd->psz_txo_id != NULL ? pvd->psz_txo_id : "NULL");
    if (pvd->t_txo_tag == NULLTAG) {
        vexorin_status("TXO NOT FOUND", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "Could not find TXO Tag with PUID = [%s]", pszPuid);
        NUV_UPL_store_error(gszMsg);
        giVexorinTXONotFound++;
        return -1;
    }
    // A uid can turn into a tag that stands for no existing object, so the tag is checked
    // separately from the conversion. A check that itself fails counts as not valid, and the
    // delete does not go on.
    if (NUV_HDK_CALL(RUX_is_tag_valid(pvd->t_txo_tag, &lValid)) != 0) lValid = false;
    NUV_TRACE("Check if Tag [%d] exists = [%d]\n", (int)pvd->t_txo_tag, (int)lValid);
    if (!lValid) {
        vexorin_status("TXO NOT FOUND", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "Could not find TXO with tag = [%d]", (int)pvd->t_txo_tag);
        NUV_UPL_store_error(gszMsg);
        giVexorinTXONotFound++;
        return -1;
    }
    // When the question fails, the TXO is treated as classifying nothing: the reference step is
    // skipped and the delete below is tried directly.
    if (NUV_HDK_CALL(TAXO_ask_classified_wsobject(pvd->t_txo_tag, &tClassified)) != 0) tClassified = NULLTAG;
    if (tClassified != NULLTAG) {
        NUV_TRACE("Classified WSO found = [%d], DELETING references to TXO.\n", (int)tClassified);
        // The references go before the TXO. If they cannot be removed the function stops here, so
        // the TXO is not deleted while an object still refers to it.
        if (NUV_HDK_CALL(TAXO_delete_reference_to_txo(pvd->t_txo_tag)) != 0) {
            vexorin_status("TXO DELETE FAILED", NUV_UPL_STORE_NEW);
            NUV_STR_format(gszMsg, "Failed to delete references to TXO [%d]", (int)pvd->t_txo_tag);
            NUV_UPL_store_error(gszMsg);
            giVexorinTXODeleteFailed++;
            return -1;
        }
    } else {
        NUV_TRACE("%s\n", "No WSO was classified with this TXO!");
    }
    if (NUV_HDK_CALL(TAXO_delete_classification_object(pvd->t_txo_tag)) != 0) {
        vexorin_status("TXO DELETE FAILED", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "Failed to delete TXO [%d]", (int)pvd->t_txo_tag);
        NUV_UPL_store_error(gszMsg);
        giVexorinTXODeleteFailed++;
        return -1;
    }
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, "TXO DELETED", NUV_UPL_STORE_NEW);
    giVexorinTXODeleted++;
    return 0;
}

int NUV_UPL_vexorin_assign_obj(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_assign_obj");
    return retcode;
}

/* ---- one data line --------------------------------------------------------------------------------- */

/* What the module carries from one line to the next: the class of the line before (its id a heap
   copy). A line whose class lookup failed is undone, and this memory with it: no line is the same as
   one with a class not found (the lines of that class follow it, see the things below). */
typedef struct vexorin_memory_s {
    char *pszLastClassID;
    tag_t tLastClassTag;
} vexorin_memory_t;
static vexorin_memory_t gvmVexorinMemory = {NULL, NULLTAG};

/* The same as it was at the start of the line: put back whole when the line is undone, so that the
   next line looks its class up again and writes its heading row. */
static vexorin_memory_t gvmVexorinAtLineStart = {NULL, NULLTAG};

static void vexorin_class_save(void)
{
    NUV_FREE(gvmVexorinAtLineStart.pszLastClassID);
    // The structure copy makes both records point at the same text for a moment. The duplicate
    // made below gives the snapshot its own, so freeing one record's text leaves the other's
    // intact.
    gvmVexorinAtLineStart = gvmVexorinMemory;
    if (gvmVexorinMemory.pszLastClassID != NULL)
        gvmVexorinAtLineStart.pszLastClassID = NUV_STR_dup(gvmVexorinMemory.pszLastClassID);
}

static void vexorin_class_restore(void)
{
    NUV_FREE(gvmVexorinMemory.pszLastClassID);
    // The snapshot's text passes to the memory with this copy. The snapshot's pointer is then set
    // to NULL, because otherwise both records would own the same text and it would be freed twice.
    gvmVexorinMemory = gvmVexorinAtLineStart;
    gvmVexorinAtLineStart.pszLastClassID = NULL;
}

static void vexorin_class_keep(void)
{
    // The line stands, so the memory remains as the line left it and only the snapshot's copy of
    // the text is released.
    NUV_FREE(gvmVexorinAtLineStart.pszLastClassID);
}

// A NULL id matches no word, so callers need no test of their own before asking for UNCLASSIFY or
// DELETE.
static int vexorin_is_word(const char *pszClassID, const char *pszWord)
{
    return pszClassID != NULL && strcmp(pszClassID, pszWord) == 0;
}

// Finds the class of the line. Returns 0 for a class looked up anew or for the words UNCLASSIFY
// and DELETE, -1 when it is the class of the line before, and another value when it fails. The -1
// is no failure: NUV_UPL_vexorin_get_txo carries on with such a line. psz_taxo_class_id must not
// be NULL here.
int NUV_UPL_vexorin_get_class(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_get_class");
    char *pszID = NULL;
    // These two words are orders and not classes. They return before the memory is touched, so
    // after lines of class A, UNCLASSIFY and A again, the third still counts as the same class as
    // the first.
    if (vexorin_is_word(pvd->psz_taxo_class_id, "UNCLASSIFY") || vexorin_is_word(pvd->psz_taxo_class_id, "DELETE"))
        return 0;
    // Has to come before the memory is changed further down: the hooks save it as the line found
    // it, so that undoing the line can bring that state back.
    NUV_UPL_line_memory_hooks(vexorin_class_save, vexorin_class_restore, vexorin_class_keep);
    if (gvmVexorinMemory.pszLastClassID != NULL &&
        strcmp(gvmVexorinMemory.pszLastClassID, pvd->psz_taxo_class_id) == 0) {
        pvd->t_taxo_class_tag = gvmVexorinMemory.tLastClassTag;
        if (gvmVexorinMemory.tLastClassTag != NULLTAG) {
            // The call gives both id and name, but only the name is wanted. It is fetched again
            // for a repeated class because each line has its own record, and create_vexorin2 frees
            // the name with it.
            NUV_HDK_CALL(TAXO_ask_id_name(gvmVexorinMemory.tLastClassTag, &pszID, &pvd->psz_taxo_class_name));
            NUV_FREE(pszID);
        }
        vexorin_status("SAME CLASS", NUV_UPL_STORE_APPEND);
        return -1;
    }
    int iResult = NUV_HDK_CALL(TAXO_find_class(pvd->psz_taxo_class_id, &pvd->t_taxo_class_tag));
    // Tag and id are remembered as a pair and before the result is tested. The id is copied, as
    // the text it comes from belongs to the field buffer or the config, and the field changes with
    // the next line.
    gvmVexorinMemory.tLastClassTag = pvd->t_taxo_class_tag;
    NUV_FREE(gvmVexorinMemory.pszLastClassID);
    gvmVexorinMemory.pszLastClassID = NUV_STR_dup(pvd->psz_taxo_class_id);
    if (iResult != 0 || pvd->t_taxo_class_tag == NULLTAG) {
        vexorin_status("CLASS NOT FOUND", NUV_UPL_STORE_APPEND);
        giVexorinNotFound++;
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "TAXO_find_class failed!", __FILE__, __LINE__);
            return iResult;
        }
        NUV_STR_format(gszMsg, "Could not find class [%s]!", pvd->psz_taxo_class_id);
        NUV_UPL_store_error(gszMsg);
        // The lookup succeeded but found no class, so there is no error code to pass on. Any value
        // other than 0 and -1 makes NUV_UPL_vexorin_get_txo stop the line.
        return 71528;
    }
    if ((iResult = NUV_HDK_CALL(TAXO_ask_id_name(pvd->t_taxo_class_tag, &pszID, &pvd->psz_taxo_class_name))) != 0) {
        NUV_UPL_store_hdk_errors(iResult, "TAXO_ask_id_name failed!", __FILE__, __LINE__);
        return iResult;
    }
    NUV_FREE(pszID);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pvd->psz_taxo_class_name, NUV_UPL_STORE_APPEND);
    return 0;
}

/* The TXO of this id and class stored by an earlier run, NULLTAG when there is none. */
static tag_t vexorin_find_txo(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_RSRCH_enq_data_t enq;
    char *pszId = pvd->psz_txo_id;
    tag_t tClass = pvd->t_taxo_class_tag;
    int iIdType = 0, iClassType = 0;
    tag_t tIdAttr = NULLTAG, tClassAttr = NULLTAG, tFound = NULLTAG;
    memset(&enq, 0, sizeof(enq));
    if (NUV_RSRCH_enq_init_data(&enq, "TaxoObject") != 0 ||
        NUV_RSRCH_enq_add_attr_string(&enq, "txo_id", &pszId, &iIdType, &tIdAttr) != 0 ||
        NUV_RSRCH_enq_add_attr_tag(&enq, "taxo_class", &tClass, &iClassType, &tClassAttr) != 0 ||
        NUV_RSRCH_enq_run(&enq) != 0)
        return NULLTAG;
    /* an id holding "*" is searched as a pattern: keep only the TXO whose id is that very text */
    for (int i = 0; i < enq.iObjectCount && tFound == NULLTAG; i++) {
        // For the id "A*" the search may also return "AB"; the exact comparison passes over it and
        // accepts only a TXO whose id is "A*" itself. The loop ends at the first match.
        char *pszFound = NULL;
        if (NUV_HDK_CALL(ENT_ask_value_string(enq.ptObjects[i], "txo_id", &pszFound)) == 0 && pszFound != NULL &&
            strcmp(pszFound, pvd->psz_txo_id) == 0)
            tFound = enq.ptObjects[i];
        NUV_FREE(pszFound);
    }
    NUV_FREE(enq.ptObjects);
    return tFound;
}

/* A line without item that names its TXO by id: created when no TXO of that id and class exists,
 * else updated (or only reported), so that a rerun of the file makes nothing twice. */
static int vexorin_create_or_update_by_id(NUV_UPL_vexorin_data_t *pvd)
{
    tag_t tExisting = pvd->t_taxo_class_tag != NULLTAG ? vexorin_find_txo(pvd) : NULLTAG;
    if (tExisting == NULLTAG) {
        // With creation off a missing TXO is no error: nothing is made, no status is written, and
        // the line ends with 0.
        if (!giVexorinCreateTXO) return 0;
        return NUV_UPL_vexorin_create_txo(pvd);
    }
    pvd->t_txo_tag = tExisting;
    if (!giVexorinUpdateTXO) {
        vexorin_status("TXO FOUND", NUV_UPL_STORE_NEW);
        return 0;
    }
    return vexorin_update_one(pvd, "TXO UPDATED");
}

/* The item-line decision once the object to classify is known. */
static int vexorin_item_decision(NUV_UPL_vexorin_data_t *pvd)
{
    // Chooses between creating, updating, unclassifying and only reporting, from whether the
    // object is classified, the word in the class column and the switches. t_wso_tag must be set
    // by the caller. Cases where the switches forbid the action return 0, so they do not count as
    // failures.
    logical lClassified = false;
    if (NUV_HDK_CALL(TAXO_is_wsobject_classified(pvd->t_wso_tag, &lClassified)) != 0) lClassified = false;
    const int iUnclassify = vexorin_is_word(pvd->psz_taxo_class_id, "UNCLASSIFY");
    if (!lClassified) {
        // There is nothing to take off, and the word must not reach the creation below, where it
        // would be taken for a class.
        if (iUnclassify) {
            vexorin_status("NOT CLASSIFIED", NUV_UPL_STORE_APPEND);
            NUV_STR_format(gszMsg, "Can't classify as class %s!", "UNCLASSIFY");
            vexorin_note(gszMsg);
            return 0;
        }
        if (giVexorinCreateTXO) return NUV_UPL_vexorin_create_txo(pvd);
        vexorin_status("NOT CLASSIFIED", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "%s is not Classified", vexorin_word());
        vexorin_note(gszMsg);
        return 0;
    }
    NUV_STR_format(gszMsg, "%s ALREADY CLASSIFIED", vexorin_word());
    vexorin_status(gszMsg, NUV_UPL_STORE_APPEND);
    if (giVexorinUpdateTXO) {
        // Update comes before creation for a classified object. The status is started afresh
        // first, so that the update or unclassify step writes its own outcome.
        vexorin_status("", NUV_UPL_STORE_NEW);
        return iUnclassify ? NUV_UPL_vexorin_unclassify_wso(pvd) : NUV_UPL_vexorin_update_txo(pvd);
    }
    // Unclassifying is governed by the update switch. This return also keeps the word UNCLASSIFY
    // away from the creation of an additional TXO below.
    if (iUnclassify) {
        vexorin_note("Turn on Update to Unclassify!");
        return 0;
    }
    // Update is off from here on. A further TXO for the same object needs both creation switched
    // on and multiple classification allowed; otherwise the row keeps the words ALREADY
    // CLASSIFIED.
    if (!giVexorinCreateTXO || !giAllowMultiClassification) return 0;
    // A uid stands for a TXO that already exists, so a line that carries one cannot ask for a new
    // TXO.
    if (pvd->psz_txo_puid != NULL && pvd->psz_txo_puid[0] != '\0') {
        NUV_TRACE("%s\n", "Can't add additional classification if PUID is supplied!");
        return 0;
    }
    vexorin_status("", NUV_UPL_STORE_NEW);
    int iResult = NUV_UPL_vexorin_create_txo(pvd);
    int iCount = 0;
    tag_t *ptTxos = NULL;
    // Counted again after the creation, for the note alone: an object with 1 TXO that got another
    // reads "ITEM now has 2 TXOs". The line's result remains that of the creation.
    NUV_UPL_vexorin_get_object_txos(pvd, &iCount, &ptTxos);
    NUV_FREE(ptTxos);
    NUV_STR_format(gszMsg, "%s now has %d TXOs", vexorin_word(), iCount);
    if (iResult == 0)
        NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    else
        vexorin_note(gszMsg);
    return iResult;
}

/* The classifying step of a line with an item. */
static int vexorin_item_line(NUV_UPL_vexorin_data_t *pvd)
{
    char szStatus[241] = "";
    char *pszBuiltID = NULL;
    // Row writing is held back while the item service works, so that its type and name can be
    // indented by two blanks first. The flag has to be cleared before NUV_UPL_write_line below,
    // which then writes the row.
    giWriteLineDisabled = 1;
    set_default_item_create_options();
    int iResult = nuv_upl_get_item_data(pvd->pidItem, &gcoCreateOptions, szStatus);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "  ", NUV_UPL_STORE_INSERT);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "  ", NUV_UPL_STORE_INSERT);
    giWriteLineDisabled = 0;
    NUV_UPL_write_line();
    // Tested only after the row is written, so a failed item still shows its row. No TXO is tried
    // for it.
    if (iResult != 0) return iResult;

    // Without a TxoID the id is built from the item: item 100 gives "100", and revision A of it
    // gives "100/A" when revisions are classified. The result is a heap copy, because gszMsg is
    // reused for the next message.
    if (vexorin_pos.TxoID == 0 || gaszFields[vexorin_pos.TxoID][0] == '\0') {
        if (gicVexorinTXOClassifyType == 0) {
            pszBuiltID = NUV_STR_dup(pvd->pidItem->ItemID);
        } else if (pvd->pidItem->RevID[0] == '\0') {
            NUV_UPL_store_error("No RevID supplied for rev classification!");
            vexorin_note("No RevID supplied for rev classification!");
            vexorin_status("CLASSIFY Failed", NUV_UPL_STORE_APPEND);
            giVexorinTXOObjsClassifyFailed++;
            return -1;
        } else {
            NUV_STR_format(gszMsg, "%s/%s", pvd->pidItem->ItemID, pvd->pidItem->RevID);
            pszBuiltID = NUV_STR_dup(gszMsg);
        }
        pvd->psz_txo_id = pszBuiltID;
    }
    // The four blanks set the TXO's row one level below the item's row, which was indented by two.
    // The blanks start the column and the text is added after them.
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "    ", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Vexorin TXO", NUV_UPL_STORE_ADD);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "    ", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pvd->psz_txo_id, NUV_UPL_STORE_ADD);
    pvd->t_wso_tag = gicVexorinTXOClassifyType == 0 ? pvd->pidItem->ItemTag : pvd->pidItem->RevTag;
    // The item service can succeed and still leave no tag for the chosen object. This stops such a
    // line, since with NULLTAG the creation would make a TXO that classifies nothing.
    if (pvd->t_wso_tag == NULLTAG) {
        NUV_STR_format(gszMsg, "%s not found to classify", vexorin_word());
        vexorin_note(gszMsg);
        NUV_UPL_store_error(gszMsg);
        vexorin_status("CLASSIFY Failed", NUV_UPL_STORE_APPEND);
        giVexorinTXOObjsClassifyFailed++;
        iResult = -1;
    } else {
        iResult = vexorin_item_decision(pvd);
    }
    // The record points at the built id, so it is cleared before the text is freed. An id taken
    // from the TxoID field was not built here and stays in the record.
    if (pszBuiltID != NULL) pvd->psz_txo_id = NULL;
    NUV_FREE(pszBuiltID);
    return iResult;
}

/* The classifying step of a line without item: a TXO named by uid or by id. */
static int vexorin_txo_line(NUV_UPL_vexorin_data_t *pvd)
{
    // The presence of the column decides, not its value: with a TxoPUID column in the header, a
    // blank uid is an error on that line and does not fall back to the TxoID.
    if (vexorin_pos.TxoPUID != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "  Vexorin TXO", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "  ", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pvd->psz_txo_puid, NUV_UPL_STORE_ADD);
        const int iDelete = vexorin_is_word(pvd->psz_taxo_class_id, "DELETE");
        // Deleting by uid is governed by the update switch as well. With it off the row only names
        // the TXO, a blank uid is not reported, and a DELETE line gets a note saying what to turn
        // on.
        if (!giVexorinUpdateTXO) {
            if (iDelete) vexorin_note("Turn on Update to Delete!");
            return 0;
        }
        if (pvd->psz_txo_puid[0] == '\0') {
            vexorin_status("BLANK TxoPUID!", NUV_UPL_STORE_NEW);
            NUV_UPL_store_error("No TxoPUID supplied!");
            return -1;
        }
        vexorin_status("", NUV_UPL_STORE_NEW);
        if (iDelete) {
            NUV_UPL_vexorin_delete_txo(pvd);
            return retcode;
        }
        return NUV_UPL_vexorin_update_txo(pvd);
    }
    if (vexorin_pos.TxoID != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "  Vexorin TXO", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "  ", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pvd->psz_txo_id, NUV_UPL_STORE_ADD);
        // With both switches off the line could neither make nor change anything, so its row only
        // names the TXO and even a blank id passes.
        if (!giVexorinCreateTXO && !giVexorinUpdateTXO) return 0;
        if (pvd->psz_txo_id[0] == '\0') {
            vexorin_status("BLANK TxoID!", NUV_UPL_STORE_NEW);
            NUV_UPL_store_error("No TxoID supplied!");
            return -1;
        }
        vexorin_status("", NUV_UPL_STORE_NEW);
        return vexorin_create_or_update_by_id(pvd);
    }
    // The header has no ItemID, TxoPUID or TxoID column. That would be the same on every line of
    // the file, so the run is ended here and not just the line.
    printf("\nDATA ERROR\n\n");
    NUV_STR_format(gszMsg, "\tThe TxoID field must be set when not supplying an Item ID or TxoPUID\n");
    write_msg();
    logout_and_exit();
    return -1;
}

// Finds the class first, then handles the line by its item if the header has an ItemID column,
// else by its TXO. The order matters, as the creation and the search by id both read the class tag
// from the record.
int NUV_UPL_vexorin_get_txo(NUV_UPL_vexorin_data_t *pvd)
{
    NUV_TRACE_SCOPE("NUV_UPL_vexorin_get_txo");
    int iResult = NUV_UPL_vexorin_get_class(pvd);
    if (iResult == 0) {
        // A class looked up anew gets its own heading row. For a repeated class the row is cleared
        // unwritten, so a run of lines with one class shows a single heading. On a failed lookup
        // the row is left as it is, and create_vexorin2 writes it.
        NUV_UPL_write_line();
        NUV_UPL_clear_line();
    } else if (iResult == -1) {
        NUV_UPL_clear_line();
    } else {
        return iResult;
    }
    return item_pos.ID != 0 ? vexorin_item_line(pvd) : vexorin_txo_line(pvd);
}

/* A value that must fit the toolkit's limit whole: longer ones fail the line, never cut. */
static int vexorin_value_too_long(int iPos, size_t iMax, const char *pszWhat)
{
    // Returns 1 when the line has failed, its row already written. A column that is absent passes.
    // With a limit of 128, a text of 128 bytes is accepted and one of 129 fails.
    if (iPos == 0 || strlen(gaszFields[iPos]) <= iMax) return 0;
    NUV_STR_format(gszMsg, "%s is longer than %d characters!", pszWhat, (int)iMax);
    NUV_UPL_store_error(gszMsg);
    vexorin_status(gszMsg, NUV_UPL_STORE_APPEND);
    NUV_UPL_write_line();
    return 1;
}

// Handles one data line: copies the attribute values, starts the heading row, settles which class
// id counts, checks the lengths, and passes the record on. The record lives for this call only,
// and most of its texts point into the line's fields.
void create_vexorin2(NUV_UPL_item_data_t *pidItem)
{
    NUV_TRACE_SCOPE("create_vexorin2");
    NUV_UPL_vexorin_data_t vd;

    // The value array is made once, on the first line, when the number of attribute columns is
    // final. It has one entry more than that for the closing NULL.
    const int iFirstLine = gppszVexorinAttrValues == NULL;
    if (iFirstLine)
        gppszVexorinAttrValues = (char **)NUV_HEAP_realloc(NULL, (size_t)(giVexorinAttrCount + 1) * sizeof(char *));
    for (int i = 0; i < giVexorinAttrCount; i++) {
        // On the first line the entries are fresh memory that holds no texts yet, so freeing
        // starts with the second line.
        if (iFirstLine == 0) NUV_FREE(gppszVexorinAttrValues[i]);
        gppszVexorinAttrValues[i] = NUV_STR_dup(gaszFields[gpiVexorinAttrFields[i]]);
    }
    gppszVexorinAttrValues[giVexorinAttrCount] = NULL;

    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Vexorin", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(
        NUV_UPL_COL_NAME, vexorin_pos.TaxoClassID != 0 ? gaszFields[vexorin_pos.TaxoClassID] : "", NUV_UPL_STORE_NEW);
    NUV_UPL_vexorin_init_data(&vd);
    vd.pidItem = pidItem;
    vd.psz_taxo_class_id = gpszVexorinDefaultClassID;
    // The column takes precedence over the config default even when it is blank on the line. With
    // a default set and a blank TaxoClassID the id is empty, and the line ends with "NO VEXORIN
    // ID!".
    if (vexorin_pos.TaxoClassID != 0) vd.psz_taxo_class_id = gaszFields[vexorin_pos.TaxoClassID];
    if (vexorin_pos.TxoID != 0) vd.psz_txo_id = gaszFields[vexorin_pos.TxoID];
    if (vexorin_pos.TxoPUID != 0) vd.psz_txo_puid = gaszFields[vexorin_pos.TxoPUID];

    if (vd.psz_taxo_class_id == NULL || vd.psz_taxo_class_id[0] == '\0') {
        // Without a column and without a default no line can have a class, so the run ends with
        // instructions. If the column exists, only this line lacks its class, and the next one may
        // have it.
        if (vexorin_pos.TaxoClassID == 0) {
            printf("\nDATA ERROR\n\n");
            NUV_STR_format(gszMsg,
                           "There is no Vexorin Class ID defined in either the config file or the data file!\n");
            write_msg();
            NUV_STR_format(gszMsg, "You must define the Class ID as either...\n\n");
            write_msg();
            NUV_STR_format(gszMsg, "\tConfig Option\t%s\n", "VEXORIN DEFAULT CLASS ID");
            write_msg();
            NUV_STR_format(gszMsg, "\tData Field\t%s\n\n", "TaxoClassID");
            write_msg();
            logout_and_exit();
        }
        NUV_UPL_store_error("NO VEXORIN ID!");
        vexorin_status("NO VEXORIN ID!", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        return;
    }
    // Checked before any lookup, so a text over the limit reaches no toolkit call. Each check
    // writes its own row, which is why the function returns without writing another.
    if (vexorin_value_too_long(vexorin_pos.TxoID, 128, "The TxoID") ||
        vexorin_value_too_long(vexorin_pos.TaxoClassID, 128, "The TaxoClassID"))
        return;
    // The result is not needed here: the steps below have already put their outcome into the row
    // and the counters, and the last row is written either way.
    NUV_UPL_vexorin_get_txo(&vd);
    NUV_UPL_write_line();
    NUV_FREE(vd.psz_taxo_class_name);
}

// Entry for a caller that has no item record: an initialised one is made for the length of the
// call.
void create_vexorin(void)
{
    NUV_UPL_item_data_t idItem;
    init_item_data(&idItem);
    create_vexorin2(&idItem);
}

/* ---- the things of a classification line ----------------------------------------------------------
 * The line's class (which no line makes: once a line found it missing, the later lines of that class
 * fail as its repetition), the item and revision the item service makes for the line, and the
 * classification object the line makes or updates: the one that classifies the line's item (or
 * revision), or, on a line without item, the one of its TxoID. */

/* The line's class id, as the line looks it up; NULL when it names none to look up. */
static const char *vexorin_thing_class_id(void)
{
    // The same precedence as in create_vexorin2, column before default. It has to stay the same
    // there and here, or the key would name another class than the one the line looks up.
    const char *pszClassID =
        vexorin_pos.TaxoClassID != 0 ? gaszFields[vexorin_pos.TaxoClassID] : gpszVexorinDefaultClassID;
    if (pszClassID == NULL || pszClassID[0] == '\0' || vexorin_is_word(pszClassID, "UNCLASSIFY") ||
        vexorin_is_word(pszClassID, "DELETE"))
        return NULL;
    return pszClassID;
}

static void vexorin_thing_class_key(NUV_UPL_thing_key_t *pKey)
{
    // A line with UNCLASSIFY, DELETE or no class id adds nothing to the key.
    if (vexorin_thing_class_id() != NULL) NUV_UPL_thing_key_add(pKey, vexorin_thing_class_id());
}

// Looks the class up afresh and leaves gvmVexorinMemory alone, so asking does not make the next
// line read as the same class. The id is passed on untested, so this is meant for lines that do
// name a class.
static tag_t vexorin_thing_class(void)
{
    tag_t tClass = NULLTAG;
    if (NUV_HDK_CALL(TAXO_find_class(vexorin_thing_class_id(), &tClass)) != 0) return NULLTAG;
    return tClass;
}

static int vexorin_thing_class_stands(void)
{
    return vexorin_thing_class() != NULLTAG;
}

static const NUV_UPL_thing_kind_t *vexorin_item_kinds(void)
{
    // The code below relies on the order of the item module's table: entry 0 is used for the item
    // and entry 1 for the revision. The count is not needed.
    int iCount = 0;
    return NUV_UPL_ITEMS_thing_kinds(&iCount);
}

static void vexorin_thing_item_key(NUV_UPL_thing_key_t *pKey)
{
    if (item_pos.ID != 0) vexorin_item_kinds()[0].pfnKey(pKey);
}

static int vexorin_thing_item_stands(void)
{
    return vexorin_item_kinds()[0].pfnStands();
}

static void vexorin_thing_rev_key(NUV_UPL_thing_key_t *pKey)
{
    if (item_pos.ID != 0) vexorin_item_kinds()[1].pfnKey(pKey);
}

static int vexorin_thing_rev_stands(void)
{
    return vexorin_item_kinds()[1].pfnStands();
}

static const char *vexorin_thing_value(int iPos)
{
    // Position 0 stands for an absent column and reads as an empty text, so callers can test the
    // first character without looking at the position first.
    return iPos > 0 ? gaszFields[iPos] : "";
}

/* A line that may create a classification object names it: by its item (and revision when the
 * revision is classified), or by its TxoID. The class is no part of the key: the object of a line
 * whose class was not found is the same object as that of the line with its class corrected. */
static void vexorin_thing_txo_key(NUV_UPL_thing_key_t *pKey)
{
    // With creation off no line makes a TXO, so no later line can be waiting for one that failed.
    if (!giVexorinCreateTXO || vexorin_thing_class_id() == NULL) return;
    if (item_pos.ID != 0) {
        vexorin_item_kinds()[0].pfnKey(pKey);
        // A revision cannot be classified without its id, so the key taken from the item is
        // cancelled: the line names no TXO.
        if (gicVexorinTXOClassifyType == 1 && vexorin_thing_value(rev_pos.ID)[0] == '\0') pKey->iNamed = 0;
        // The revision is part of the key only when revisions are classified. Lines for 100/A and
        // 100/B then stand for two TXOs; when items are classified they stand for one.
        if (pKey->iNamed && gicVexorinTXOClassifyType == 1) NUV_UPL_thing_key_add(pKey, gaszFields[rev_pos.ID]);
        return;
    }
    /* a TXO named by its uid is only found */
    if (vexorin_pos.TxoPUID == 0) NUV_UPL_thing_key_column(pKey, vexorin_pos.TxoID);
}

static int vexorin_thing_txo_stands(void)
{
    // With an item, the TXO stands as soon as the object is classified, whatever the class, which
    // matches the key leaving the class out. An object not found, or a question that fails, counts
    // as not standing.
    if (item_pos.ID != 0) {
        tag_t tRev = NULLTAG;
        const tag_t tItem = NUV_UPL_ITEMS_thing_item(&tRev);
        const tag_t tObject = gicVexorinTXOClassifyType == 0 ? tItem : tRev;
        logical lClassified = false;
        if (tObject == NULLTAG || NUV_HDK_CALL(TAXO_is_wsobject_classified(tObject, &lClassified)) != 0) return 0;
        return lClassified ? 1 : 0;
    }
    // The record is filled just as far as vexorin_find_txo reads it, with id and class. The class
    // is tested first, so without one no search is made.
    NUV_UPL_vexorin_data_t vd;
    NUV_UPL_vexorin_init_data(&vd);
    vd.psz_txo_id = gaszFields[vexorin_pos.TxoID];
    vd.t_taxo_class_tag = vexorin_thing_class();
    return vd.t_taxo_class_tag != NULLTAG && vexorin_find_txo(&vd) != NULLTAG;
}

/* A line whose class was not found before: the row of the class lookup of a repetition of it. */
static void vexorin_thing_class_follows(void)
{
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Vexorin", NUV_UPL_STORE_NEW);
    // Blank when the class comes from the config default, just as in the heading row of
    // create_vexorin2, so that the row of the repetition looks the same.
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, vexorin_thing_value(vexorin_pos.TaxoClassID), NUV_UPL_STORE_NEW);
    vexorin_status("SAME BAD CLASS", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("SAME BAD CLASS");
    NUV_UPL_write_line();
}

/* A line of a classification object (or of its item) that a failed line was to make: the row of
 * the object, with the same words. */
static void vexorin_thing_txo_follows(void)
{
    const char *pszItemID = vexorin_thing_value(item_pos.ID);
    // The name is chosen as vexorin_item_line does it: the TxoID when filled, else the item id,
    // with the revision after a slash when revisions are classified. It stays in gszMsg until it
    // is stored in the name column below.
    if (vexorin_thing_value(vexorin_pos.TxoID)[0] != '\0')
        NUV_STR_copy(gszMsg, vexorin_thing_value(vexorin_pos.TxoID));
    else if (gicVexorinTXOClassifyType == 1)
        NUV_STR_format(gszMsg, "%s/%s", pszItemID, vexorin_thing_value(rev_pos.ID));
    else
        NUV_STR_copy(gszMsg, pszItemID);
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Vexorin TXO", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    vexorin_status("SAME BAD CLASS", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error("SAME BAD CLASS");
    NUV_UPL_write_line();
}

// The item and revision entries take their key and check from the item module, but report as the
// TXO: on these lines a failed item or revision means that its TXO was not made, so they share the
// TXO's row, counter and words. The type and status texts must match what the follows functions
// write.
static const NUV_UPL_thing_kind_t s_aVexorinKinds[] = {
    {"CLASS", vexorin_thing_class_key, vexorin_thing_class_stands, vexorin_thing_class_follows, &giVexorinNotFound,
     "Vexorin", "SAME BAD CLASS"},
    {"ITEM", vexorin_thing_item_key, vexorin_thing_item_stands, vexorin_thing_txo_follows, &giVexorinTXOCreateFailed,
     "Vexorin TXO", "SAME BAD CLASS"},
    {"REV", vexorin_thing_rev_key, vexorin_thing_rev_stands, vexorin_thing_txo_follows, &giVexorinTXOCreateFailed,
     "Vexorin TXO", "SAME BAD CLASS"},
    {"TXO", vexorin_thing_txo_key, vexorin_thing_txo_stands, vexorin_thing_txo_follows, &giVexorinTXOCreateFailed,
     "Vexorin TXO", "SAME BAD CLASS"},
};

const NUV_UPL_thing_kind_t *NUV_UPL_VEXORIN_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aVexorinKinds / sizeof s_aVexorinKinds[0]);
    // The caller gets the static table itself, valid for the whole run and not to be freed. The
    // count comes from the table's size, so a new entry needs no change here.
    return s_aVexorinKinds;
}
