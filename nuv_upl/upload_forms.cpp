// The forms uploads (modes CREATE_FORMS, UPDATE_FORMS, FORMS): the module's options, columns and
// settings block, the form lines, and the form engine that finds, creates, updates and attaches one
// form; its attribute setter also fills the forms that datasets reference.
#include <string.h>
#include <string>

#include "nuv_data_upload.h"
#include "nuv_upl_status_functions.h"
#include "upload_relations.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_unit.h"
#include "upload_files.h"
#include "upload_folders.h"
#include "upload_items.h"
#include "upload_objects.h"

int giCreateForms = 1;
int giUpdateForms = 1;
int giDuplicateFormNames = 0;
char *gpszFormType = NULL;
NUV_UPL_FORM_positions_t form_pos;
NUV_UPL_FORM_field_t gaFormFields[NUV_UPL_MAX_FORM_FIELDS];
int giFormFieldCount = 0;

static int giFirstFormLine = 1;

static const NUV_UPL_module_switch_t gaFormSwitches[] = {
    {"CREATE FORMS", &giCreateForms},
    {"UPDATE FORMS", &giUpdateForms},
    {"DUPLICATE FORM NAMES", &giDuplicateFormNames},
};

static const char *fm_value(int iPos)
{
    return gaszFields[iPos > 0 ? iPos : 0];
}

static void fm_status(const char *pszText, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, iMode);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void fm_change(const char *pszText, int iMode)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, iMode);
}

// ---- module record ----------------------------------------------------------------------------------

void usage_form(void)
{
    printf("\n");
    printf("       FORMS\n");
    printf("       =====\n");
    printf("\n");
    printf(" (form)  -ft=FormType       ,  where FormType = Type of form to create/update\n");
    printf("            ORDA PREF          NUV_IMP_Form_Type\n");
    printf("            CFG OPTION         %s\n", "FORM TYPE");
    printf("\n");
    printf(" (form)  -ao=AttObjType     ,  where AttObjType = ITEM | REV\n");
    printf("            CFG OPTION         %s\n", "RELATION PARENT TYPE");
    printf("\n");
    printf(" (form)  -rel=Relation      ,  where Relation = Spec | Manif | Req | Ref\n");
    printf("            CFG OPTION         %s\n", "RELATION NAME");
}

void check_args_form(void)
{
    NUV_TRACE_SCOPE("check_args_form");
    const char *pszType = HDK_ask_cli_argument("-ft=");
    if (pszType != NULL) {
        NUV_FREE(gpszFormType);
        gpszFormType = NUV_STR_dup(pszType);
        NUV_UPL_write_cfg_option("CLA", "Form Type", gpszFormType);
    }
}

void form_read_preferences(void)
{
    NUV_TRACE_SCOPE("form_read_preferences");
    if (gpszFormType == NULL || gpszFormType[0] == '\0') {
        NUV_FREE(gpszFormType);
        get_pref("NUV_IMP_Form_Type", &gpszFormType, 0);
    }
    /* At the first header line the forms modes still carry the module mode number: -ft= is read
     * after this and a FormType column later still, and check_fields_form refuses a run that has
     * none of the three. Only a forms run that has already set its mode number ends here. */
    if ((gpszFormType == NULL || gpszFormType[0] == '\0') && geMode == NUV_MODE_FORMS_CREATE_UPDATE) {
        NUV_STR_format(gszMsg, "\nA form Type must be supplied in form mode using -ft.\n\n");
        write_msg();
        exit_with_usage_hint();
    }
    if (gpszFormType != NULL && gpszFormType[0] != '\0')
        NUV_UPL_write_cfg_option("PRF", "NUV_IMP_Form_Type", gpszFormType);
}

void record_settings_form(void)
{
    NUV_STR_format(gszMsg, "  << FORM Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "FORM TYPE", gpszFormType);
    NUV_UPL_write_cfg_option("", "CREATE FORMS", giCreateForms ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "UPDATE FORMS", giUpdateForms ? "ON" : "OFF");
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

void check_fields_form(void)
{
    NUV_TRACE_SCOPE("check_fields_form");
    if (form_pos.FormName <= 0) form_pos.FormName = gsdSysData.NameFld;
    if (form_pos.FormDesc <= 0) form_pos.FormDesc = gsdSysData.DescFld;
    if (form_pos.FormType <= 0 && (gpszFormType == NULL || gpszFormType[0] == '\0' || strcmp(gpszFormType, "*") == 0)) {
        const int iSearch = form_pos.FormName > 0 && gfdFieldData[form_pos.FormName].pfofdFindObjectsFieldData != NULL;
        if (!iSearch) {
            printf("ERROR: There is no form type defined!\n");
            printf("       A form type must be defined either in the CFG file or as a field header\n");
            logout_and_exit();
        }
    }
    if (item_pos.ID <= 0 && rev_pos.ID <= 0) rel_pos.otParentType = 0;
}

int read_cfg_form(const char *option, const char *value, const char *tag)
{
    if (strcmp(option, "FORM TYPE") == 0) {
        NUV_UPL_write_cfg_option(tag, option, value);
        NUV_FREE(gpszFormType);
        gpszFormType = NUV_STR_dup(value);
        tag_t tType = NULLTAG;
        NUV_HDK_CALL(QVTYPE_find_type(value, "Form", &tType));
        FAULT_clear_errors();
        if (tType == NULLTAG) {
            NUV_STR_format(gszMsg, "\n\nERROR: The Form Type [%s] does not exist!\n\n", value);
            write_msg();
            logout_and_exit();
        }
        return 1;
    }
    return NUV_UPL_module_switch_option(gaFormSwitches, 3, option, value, tag);
}

void process_fld_form(const char *field, int position, int *used)
{
    static const struct {
        const char *pszName;
        int *piPos;
    } aFields[] = {
        {"FormName", &form_pos.FormName},       {"FormDesc", &form_pos.FormDesc},
        {"FormType", &form_pos.FormType},       {"FormOwner", &form_pos.FormOwner},
        {"FormGroup", &form_pos.FormGroup},     {"FormCrtDate", &form_pos.FormCrtDate},
        {"FormModDate", &form_pos.FormModDate}, {"FormModBy", &form_pos.FormModBy},
        {"FormStatus", &form_pos.FormStatus},
    };
    for (const auto &f : aFields) {
        if (strcmp(field, f.pszName) == 0) {
            *f.piPos = position;
            *used = 1;
            return;
        }
    }
}

void print_summary_form(void)
{
    NUV_TRACE_SCOPE("print_summary_form");
}

void set_defaults_form(void)
{
    NUV_TRACE_SCOPE("set_defaults_form");
    if (gpszMode != NULL && strcmp(gpszMode, "CREATE_FORMS") == 0) {
        giCreateForms = 1;
        giUpdateForms = 0;
        geMode = NUV_MODE_FORMS_CREATE_UPDATE;
    } else if (gpszMode != NULL && strcmp(gpszMode, "UPDATE_FORMS") == 0) {
        giCreateForms = 0;
        giUpdateForms = 1;
        geMode = NUV_MODE_FORMS_CREATE_UPDATE;
    }
    giFormsCreated = giFormsCreateFailed = giFormsCreateErrors = 0;
    giFormsUpdated = giFormsUpdateFailed = 0;
    giFormsNotFound = giFormsBadType = 0;
}

void init_form(void)
{
    giCreateForms = 1;
    giUpdateForms = 1;
    giDuplicateFormNames = 0;
}

// ---- form engine -------------------------------------------------------------------------------------

void NUV_UPL_FORM_init_form_data(NUV_UPL_FORM_data_t *pfd)
{
    pfd->iCreateForm = giCreateForms;
    pfd->iUpdateForm = giUpdateForms;
    pfd->iNewForm = 0;
    pfd->szFormName[0] = '\0';
    pfd->pszFormType = NULL;
    pfd->pszRelationName = NULL;
    pfd->tForm = NULLTAG;
    pfd->tParent = NULLTAG;
}

int nuv_upload_form_fill_form(tag_t tForm)
{
    NUV_TRACE_SCOPE("nuv_upload_form_fill_form");
    int iResult = 0;
    for (int i = 0; i < giFormFieldCount; i++) {
        const NUV_UPL_FORM_field_t *pf = &gaFormFields[i];
        if (pf->iIsDate) {
            NUV_UPL_field_props_t *pfp = gfdFieldData[pf->iFieldPos].pfpFieldProps;
            if (pfp != NULL) {
                pfp->iDateField = 1;
            } else {
                date_t dDate;
                read_date_field(pf->iFieldPos, &dDate);
            }
        }
        iResult = NUV_UPL_set_object_property(tForm, NULLTAG, pf->szAttrName, NULL, pf->iFieldPos);
    }
    return iResult;
}

/* The form type of the data line: its FormType column, else FORM TYPE; NULL when neither. */
static char *fm_line_form_type(void)
{
    char *pszLineType = NUV_UPL_FLD_return_value_ptr(form_pos.FormType);
    return pszLineType != NULL ? pszLineType : gpszFormType;
}

/* The relation that ties the line's form to its parent: its RelationName column, else RELATION NAME. */
static char *fm_line_relation(void)
{
    char *pszRel = NUV_UPL_FLD_return_value_ptr(rel_pos.RelationName);
    return pszRel != NULL ? pszRel : gpszRelName;
}

/* What the form step finds of the line's form before it acts. */
typedef enum fm_lookup_e { FM_LOOKED_UP, FM_NO_TYPE, FM_UNKNOWN_TYPE, FM_NO_RELATION } fm_lookup_e;

/* The form step's lookup, with no change: the form's type (the record's, else the line's), and under
 * the record's parent its relation and the form that it attaches there; FM_LOOKED_UP with pfd->tForm
 * the form found, if any. A form without a parent is found by the workspace search, which reports as
 * it goes. */
static fm_lookup_e fm_look_up(NUV_UPL_FORM_data_t *pfd)
{
    if (pfd->pszFormType == NULL) pfd->pszFormType = fm_line_form_type();
    if (pfd->pszFormType == NULL) return FM_NO_TYPE;
    if (strcmp(pfd->pszFormType, "*") != 0 && NUV_UPL_is_not_valid_type(pfd->pszFormType, "Form", NULL))
        return FM_UNKNOWN_TYPE;
    if (pfd->tParent == NULLTAG) return FM_LOOKED_UP;
    pfd->pszRelationName = fm_line_relation();
    if (pfd->pszRelationName == NULL || pfd->pszRelationName[0] == '\0') return FM_NO_RELATION;
    if (!(pfd->iCreateForm && giDuplicateFormNames))
        nuv_upl_find_relation(pfd->tParent, pfd->pszRelationName, NULLTAG, pfd->pszFormType, pfd->szFormName, NULL,
                              NULL, &pfd->tForm);
    return FM_LOOKED_UP;
}

int NUV_UPL_FORM_set_details(tag_t tForm, tag_t tParent)
{
    NUV_TRACE_SCOPE("NUV_UPL_FORM_set_details");
    tag_t tSite = NULLTAG;
    int iFailed = 0;
    int iResult = NUV_UPL_refresh_object(tForm, 1, &tSite);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Lock Form failed", __FILE__, __LINE__);
        FAULT_clear_errors();
        return iResult;
    }
    if (NUV_UPL_CICO_set_details(tForm) != 0) iFailed++;
    if (fm_value(form_pos.FormDesc)[0] != '\0' &&
        NUV_UPL_set_object_property(tForm, NULLTAG, "object_desc", NULL, form_pos.FormDesc) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "Error setting the form description!", __FILE__, __LINE__);
        iFailed++;
    }
    if (nuv_upload_form_fill_form(tForm) != 0) iFailed++;
    if (NUV_UPL_save_form(tForm, NULLTAG) != 0) iFailed++;
    if (NUV_UPL_process_general_properties("FORM", tForm, tParent, 0) != 0) iFailed++;
    if (NUV_UPL_save_form(tForm, NULLTAG) != 0) iFailed++;
    NUV_UPL_sys_data_t sd;
    init_object_system_data(&sd);
    sd.OwnerFld = form_pos.FormOwner > 0 ? form_pos.FormOwner : gsdSysData.OwnerFld;
    sd.GroupFld = form_pos.FormGroup > 0 ? form_pos.FormGroup : gsdSysData.GroupFld;
    sd.CrtDateFld = form_pos.FormCrtDate > 0 ? form_pos.FormCrtDate : gsdSysData.CrtDateFld;
    sd.ModDateFld = form_pos.FormModDate > 0 ? form_pos.FormModDate : gsdSysData.ModDateFld;
    sd.ModByFld = form_pos.FormModBy > 0 ? form_pos.FormModBy : gsdSysData.ModByFld;
    sd.StatusFld = form_pos.FormStatus > 0 ? form_pos.FormStatus : gsdSysData.StatusFld;
    int iSet = 0;
    if (set_object_system_data(tForm, &sd, &iSet) != 0) iFailed++;
    if (gsdSysData.OwnerFld <= 0 && gsdSysData.GroupFld <= 0 && tParent != NULLTAG) set_owner_by_object(tParent, tForm);
    if (NUV_UPL_save_form(tForm, tSite) != 0) {
        NUV_UPL_store_hdk_errors(retcode, "Save Form failed", __FILE__, __LINE__);
        iFailed++;
    }
    if (NUV_UPL_refresh_object(tForm, 0, &tSite) != 0) iFailed++;
    FAULT_clear_errors();
    return iFailed;
}

// The workspace forms of the record's name and type (of any form type when it has none), with no
// report: a failed search finds none and leaves its code in *piResult and its errors on the stack.
// Returns the count; the array is the caller's.
static int fm_search_quiet(const NUV_UPL_FORM_data_t *pfd, tag_t **pptForms, int *piResult)
{
    DSK_search_criteria_t criteria;
    int iCount = 0;
    *pptForms = NULL;
    NUV_HDK_CALL(DSK_clear_search_criteria(&criteria));
    NUV_STR_copy(criteria.name, pfd->szFormName);
    if (pfd->pszFormType != NULL && pfd->pszFormType[0] != '\0')
        NUV_STR_copy(criteria.type, pfd->pszFormType);
    else
        NUV_STR_copy(criteria.class_name, "Form");
    *piResult = NUV_HDK_CALL(DSK_search(criteria, &iCount, pptForms));
    if (*piResult != 0) {
        NUV_FREE(*pptForms);
        iCount = 0;
    }
    return iCount;
}

// The workspace search, a failure reported.
static int fm_search(const NUV_UPL_FORM_data_t *pfd, tag_t **pptForms)
{
    int iResult = 0;
    const int iCount = fm_search_quiet(pfd, pptForms, &iResult);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "DSK_search failed!", __FILE__, __LINE__);
        FAULT_clear_errors();
    }
    return iCount;
}

int NUV_UPL_FORM_form_search(NUV_UPL_FORM_data_t *pfd, char *pszMessage)
{
    NUV_TRACE_SCOPE("NUV_UPL_FORM_form_search");
    tag_t *ptForms = NULL;
    const int iCount = fm_search(pfd, &ptForms);
    if (iCount > 1) {
        NUV_STR_format(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, "[%d] FORMS FOUND!", iCount);
        fm_status(pszMessage, NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "Found [%d] forms with the name [%s] and of type [%s]!", iCount, pfd->szFormName,
                       pfd->pszFormType != NULL ? pfd->pszFormType : "");
        NUV_UPL_store_error(gszMsg);
        NUV_FREE(ptForms);
        return -1;
    }
    if (iCount == 1) {
        NUV_STR_copy(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, "FORM FOUND");
        pfd->tForm = ptForms[0];
    }
    NUV_FREE(ptForms);
    return 0;
}

/* Whether the line's form is searched on the site by a search of its own (the FormName column's),
 * which reports as it goes, rather than by name and type. */
static int fm_named_by_search(void)
{
    return form_pos.FormName > 0 && gfdFieldData[form_pos.FormName].pfofdFindObjectsFieldData != NULL;
}

int NUV_UPL_FORM_find_forms(NUV_UPL_FORM_data_t *pfd, char *pszMessage)
{
    NUV_TRACE_SCOPE("NUV_UPL_FORM_find_forms");
    if (!fm_named_by_search()) return NUV_UPL_FORM_form_search(pfd, pszMessage);
    NUV_UPL_find_objects_field_data_t *pSearch = gfdFieldData[form_pos.FormName].pfofdFindObjectsFieldData;
    pSearch->iBuildLine = 1;
    int iCount = 0;
    tag_t *ptObjects = NULL;
    int iResult = NUV_UPL_OBJ_find_objects(form_pos.FormName, NULL, &iCount, &ptObjects);
    if (iResult != 0 || iCount == 0) {
        NUV_FREE(ptObjects);
        return iResult != 0 ? iResult : -1;
    }
    if (iCount > 1) {
        NUV_STR_format(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, "[%d] FORMS FOUND!", iCount);
        fm_status(pszMessage, NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "Found more than 1 object for FormName field %d, '%s', with value '%s'!",
                       form_pos.FormName, gfdFieldData[form_pos.FormName].szFullFieldText, fm_value(form_pos.FormName));
        NUV_UPL_store_error(gszMsg);
        NUV_FREE(ptObjects);
        return -1;
    }
    const tag_t tObject = ptObjects[0];
    NUV_FREE(ptObjects);
    if (pfd->pszFormType != NULL && pfd->pszFormType[0] != '\0') {
        NUV_UPL_object_data_t od;
        int iMatched = 0;
        char *pszMatched = NULL;
        NUV_UPL_init_object_data(&od);
        od.tTag = tObject;
        NUV_UPL_get_object_data(&od, 0);
        NUV_UPL_OBJ_match_class_type_string(tObject, &od, pfd->pszFormType, &iMatched, &pszMatched);
        NUV_FREE(pszMatched);
        if (!iMatched) {
            NUV_STR_format(gszMsg, "Object '%s', of class '%s', is not of Form Type '%s'", pfd->szFormName, od.szClass,
                           pfd->pszFormType);
            NUV_UPL_store_error(gszMsg);
            fm_status("Wrong type", NUV_UPL_STORE_APPEND);
            return -1;
        }
    }
    pfd->tForm = tObject;
    return 0;
}

// Declares the failure of the form's create or update (NUV_UPL_step_begin_row): the form's type and
// name, the row's status and notes as the refusal finds them, less the words of the changes undone,
// with the failure words after the status. The line's other rows go with a refused line, so the
// failure row stands alone, at no indent.
static void fm_step_begin(const NUV_UPL_FORM_data_t *pfd, const char *pszFailure, int *piCount)
{
    const int iIndent = *gpiOutputIndent;
    *gpiOutputIndent = 0;
    NUV_UPL_step_begin_row(1, pszFailure, piCount);
    NUV_UPL_step_failure(pfd->pszFormType, pfd->szFormName, NULL, NULL);
    *gpiOutputIndent = iIndent;
}

// Writes the row of the form step, unloads the form and returns the result.
static int fm_end(NUV_UPL_FORM_data_t *pfd, int iResult)
{
    NUV_UPL_write_line();
    NUV_UPL_unload_object(pfd->tForm);
    return iResult;
}

static int fm_create(NUV_UPL_FORM_data_t *pfd, char *pszMessage);

// The line's search by name and type, on the form it made (under a parent, the parent's forms are
// those it picks: the relation is the line's own, made next).
static int fm_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    int iResult = 0;
    *piFound = fm_search_quiet((const NUV_UPL_FORM_data_t *)pContext, pptFound, &iResult);
    return iResult;
}

// The form made, given the line's values, is one the line's name and type find again (its FORM: and
// F: columns may rename or retype it), unless the line's search is not run (each line under a
// parent makes a form of its own) or a search column names it: 0, or 1 with the line refused.
static int fm_found_again(const NUV_UPL_FORM_data_t *pfd)
{
    if (pfd->tParent != NULLTAG ? giDuplicateFormNames : fm_named_by_search()) return 0;
    const NUV_UPL_made_key_t akKeys[] = {
        {form_pos.FormName, "FormName", "object_name", pfd->szFormName},
        {form_pos.FormType, "form type", "object_type", pfd->pszFormType != NULL ? pfd->pszFormType : ""},
    };
    return NUV_UPL_made_found_again(pfd->tForm, fm_search_again, (void *)pfd, akKeys, 2);
}

int NUV_UPL_FORM_get_form(NUV_UPL_FORM_data_t *pfd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FORM_get_form");
    char szMessage[NUV_UPL_STATUS_TEXT_SIZE] = "";
    int iResult = 0;
    if (pfd->pszFormType == NULL) pfd->pszFormType = fm_line_form_type();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pfd->pszFormType != NULL ? pfd->pszFormType : "NULL",
                               NUV_UPL_STORE_NEW);
    if (pfd->szFormName[0] == '\0') return 0;
    const fm_lookup_e eLookup = fm_look_up(pfd);
    if (eLookup == FM_NO_TYPE) {
        NUV_UPL_store_error("No Form Type defined!");
        giFormsBadType++;
        fm_status("ERROR: No Form Type", NUV_UPL_STORE_APPEND);
        NUV_UPL_write_line();
        return -1;
    }
    if (eLookup == FM_UNKNOWN_TYPE) {
        NUV_STR_format(gszMsg, "The Form Type [%s] does not exist!", pfd->pszFormType);
        NUV_UPL_store_error(gszMsg);
        giFormsBadType++;
        fm_status("ERROR: Unknown Form Type", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
        return -1;
    }
    if (eLookup == FM_NO_RELATION) {
        NUV_UPL_store_error("No relation type specified to attach form!");
        giFormsBadType++;
        fm_status("ERROR: No relation specified", NUV_UPL_STORE_NEW);
        NUV_UPL_write_line();
        return -1;
    }
    if (pfd->tParent == NULLTAG) {
        iResult = NUV_UPL_FORM_find_forms(pfd, szMessage);
        if (iResult != 0) return fm_end(pfd, iResult);
    }

    if (pfd->tForm != NULLTAG) {
        if (pfd->iUpdateForm) {
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pfd->szFormName, NUV_UPL_STORE_NEW);
            fm_step_begin(pfd, "FORM UPDATE FAILED", &giFormsUpdateFailed);
            iResult = NUV_UPL_FORM_set_details(pfd->tForm, pfd->tParent);
            NUV_UPL_step_end();
            if (iResult == 0) {
                giFormsUpdated++;
                fm_change("FORM UPDATED", NUV_UPL_STORE_APPEND);
            } else {
                giFormsUpdateFailed++;
                fm_status("FORM UPDATE FAILED", NUV_UPL_STORE_APPEND);
            }
        } else {
            fm_status("FORM FOUND", NUV_UPL_STORE_APPEND);
        }
        return fm_end(pfd, iResult);
    }
    if (!pfd->iCreateForm) {
        fm_status("FORM NOT FOUND", NUV_UPL_STORE_APPEND);
        giFormsNotFound++;
        return fm_end(pfd, 0);
    }
    // made, detailed and attached or filed in one step: a value refused on the way undoes the form
    fm_step_begin(pfd, "FORM CREATE FAILED", &giFormsCreateFailed);
    iResult = fm_create(pfd, szMessage);
    NUV_UPL_step_end();
    return fm_end(pfd, iResult);
}

// A new form: created, saved, detailed, then attached to its parent or filed into the line's
// folders; the row's status and counts. The result of the last of these.
static int fm_create(NUV_UPL_FORM_data_t *pfd, char *pszMessage)
{
    if (!NUV_UPL_class_text_fits(pfd->pszFormType, "object_desc", fm_value(form_pos.FormDesc), "FormDesc")) return -1;
    int iResult = SHEET_create(pfd->szFormName, fm_value(form_pos.FormDesc), pfd->pszFormType, &pfd->tForm);
    if (iResult != 0) {
        giFormsCreateFailed++;
        fm_status("FORM CREATE FAILED", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_hdk_errors(iResult, "FORM Create failed!", __FILE__, __LINE__);
        FAULT_clear_errors();
        pfd->tForm = NULLTAG;
        return iResult;
    }
    pfd->iNewForm = 1;
    giFormsCreated++;
    iResult = NUV_UPL_save_form(pfd->tForm, NULLTAG);
    const int iDetailsFailed = iResult == 0 ? NUV_UPL_FORM_set_details(pfd->tForm, pfd->tParent) : 0;
    /* a refused value undoes the line and its new form: nothing to attach or file */
    if (giLineRefused || (iResult == 0 && fm_found_again(pfd))) return -1;
    if (iResult != 0) {
        giFormsCreateFailed++;
        fm_status("FORM CREATE FAILED", NUV_UPL_STORE_APPEND);
    } else {
        fm_change("FORM CREATED", NUV_UPL_STORE_APPEND);
        if (iDetailsFailed != 0) giFormsCreateErrors++;
    }
    if (pfd->tParent != NULLTAG) {
        iResult = rel_attach_objects(pfd->tParent, pfd->tForm, pszMessage);
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pfd->pszFormType, NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pfd->szFormName, NUV_UPL_STORE_NEW);
    } else {
        NUV_UPL_FL_add_object_to_folder(pfd->tForm);
    }
    return iResult;
}

// ---- older lookups through the line's item record --------------------------------------------------
// The lookups of the earlier form upload: no step of a line calls them (the form lines use the item
// service and the form engine); they stay consistent with the engine's search and relation scan.

// A failed toolkit call reported the older way: its errors are stored (which copies the line to
// the repeat file once) and the failing step is traced with its source line. Returns the code.
static int fm_old_failure(int iCode, const char *pszText, const char *pszFunction, int iLine)
{
    NUV_UPL_store_hdk_errors(iCode, pszText, __FILE__, iLine);
    FAULT_clear_errors();
    NUV_STR_format(gszMsg, "[%d] in [%s] line [%d] file [%s]", iCode, pszFunction, iLine, __FILE__);
    NUV_TRACE("\n** HDK_ERROR: [%d, %d] %s **\n\n", giFileLineCount, giRepLineCount, gszMsg);
    return iCode;
}

// An item or revision that is not there: the row, the error, the caller's message and a failure of
// the forms CREATED row.
static int fm_old_not_found(const char *pszError, char *pszMessage, const char *pszText)
{
    fm_status("NOT FOUND", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error(pszError);
    NUV_STR_copy(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, pszText);
    giFormsCreateFailed++;
    return -1;
}

int nuv_upload_form_find_item(NUV_UPL_item_data_t *pid, char *pszMessage)
{
    NUV_TRACE_SCOPE("nuv_upload_form_find_item");
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Item", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->ItemID, NUV_UPL_STORE_NEW);
    fm_status("HDK Error", NUV_UPL_STORE_NEW);
    const int iResult = NUV_RSRCH_find_item(pid->ItemID, &pid->ItemTag);
    if (iResult != 0) return fm_old_failure(iResult, "NUV_RSRCH_find_item failed!", "NUV_RSRCH_find_item", __LINE__);
    if (pid->ItemTag == NULLTAG) {
        NUV_STR_format(gszMsg, "Could not find item [%s]", pid->ItemID);
        return fm_old_not_found(gszMsg, pszMessage, "NO ITEM FOUND - ERROR");
    }
    fm_status("FOUND", NUV_UPL_STORE_NEW);
    return 0;
}

// Without a revision id the item's latest revision is taken and its id noted.
static int fm_old_latest_rev(NUV_UPL_item_data_t *pid, char *pszMessage)
{
    int iResult = NUV_HDK_CALL(PART_ask_latest_rev(pid->ItemTag, &pid->RevTag));
    if (iResult != 0) return fm_old_failure(iResult, "PART_ask_latest_rev failed!", "PART_ask_latest_rev", __LINE__);
    if (pid->RevTag == NULLTAG) {
        NUV_STR_format(gszMsg, "Could not find latest rev for item [%s]", pid->ItemID);
        return fm_old_not_found(gszMsg, pszMessage, "NO REV FOUND - ERROR");
    }
    iResult = NUV_HDK_CALL(PART_ask_rev_id(pid->RevTag, pid->RevID));
    if (iResult != 0) return fm_old_failure(iResult, "PART_ask_rev_id failed!", "PART_ask_rev_id", __LINE__);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->RevID, NUV_UPL_STORE_ADD);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "LATEST REV,", NUV_UPL_STORE_NEW);
    fm_status("FOUND", NUV_UPL_STORE_NEW);
    NUV_STR_format(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, "LATEST REV '%s'", pid->RevID);
    return 0;
}

int nuv_upload_form_find_rev(NUV_UPL_item_data_t *pid, char *pszMessage)
{
    NUV_TRACE_SCOPE("nuv_upload_form_find_rev");
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Rev", NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, " / ", NUV_UPL_STORE_ADD);
    fm_status("HDK Error", NUV_UPL_STORE_NEW);
    if (pid->RevID[0] == '\0') return fm_old_latest_rev(pid, pszMessage);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pid->RevID, NUV_UPL_STORE_ADD);
    const int iResult = NUV_RSRCH_find_rev(pid->ItemID, pid->RevID, &pid->RevTag);
    if (iResult != 0) return fm_old_failure(iResult, "NUV_RSRCH_find_rev failed!", "NUV_RSRCH_find_rev", __LINE__);
    if (pid->RevTag == NULLTAG) {
        NUV_STR_format(gszMsg, "Could not find item rev [%s/%s]", pid->ItemID, pid->RevID);
        return fm_old_not_found(gszMsg, pszMessage, "NO REV FOUND - ERROR");
    }
    fm_status("FOUND", NUV_UPL_STORE_NEW);
    return 0;
}

// The line's form (name cut to 32 characters; type from the line or FORM TYPE) found in the
// workspace when the line has no parent kind, else among the objects that the relation of the line
// (or RELATION TYPE) attaches to the record's item or revision. Found: the record's FormTag.
int nuv_upload_form_find_form(NUV_UPL_item_data_t *pid, char *pszMessage)
{
    NUV_TRACE_SCOPE("nuv_upload_form_find_form");
    NUV_UPL_FORM_data_t fd;
    NUV_UPL_FORM_init_form_data(&fd);
    NUV_STR_format(fd.szFormName, "%.32s", fm_value(form_pos.FormName));
    char *pszLineType = NUV_UPL_FLD_return_value_ptr(form_pos.FormType);
    fd.pszFormType = pszLineType != NULL ? pszLineType : gpszFormType;
    const char *pszType = fd.pszFormType != NULL ? fd.pszFormType : "";
    tag_t tFound = NULLTAG;
    int iCount = 0;
    tag_t *ptForms = NULL;
    if (rel_pos.otParentType == NUV_UPL_OT_NONE) {
        iCount = fm_search(&fd, &ptForms);
        if (iCount > 1) {
            NUV_STR_format(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, "[%d] FORMS EXIST!", iCount);
            fm_status(pszMessage, NUV_UPL_STORE_NEW);
            NUV_STR_format(gszMsg, "Found [%d] forms with the name [%s] and of type [%s]\n", iCount, fd.szFormName,
                           pszType);
            NUV_UPL_store_error(gszMsg);
            NUV_FREE(ptForms);
            pid->FormTag = NULLTAG;
            return -1;
        }
        if (iCount == 1) tFound = ptForms[0];
    } else if (rel_pos.otParentType == NUV_UPL_OT_ITEM || rel_pos.otParentType == NUV_UPL_OT_REV) {
        const tag_t tParent = rel_pos.otParentType == NUV_UPL_OT_ITEM ? pid->ItemTag : pid->RevTag;
        const char *pszRel = rel_pos.RelationName > 0 ? fm_value(rel_pos.RelationName) : gpszRelName;
        NUV_REL_find_relations(tParent, pszRel != NULL ? pszRel : "", NULLTAG, pszType, fd.szFormName, "", "", &iCount,
                               &ptForms);
        /* without a form type any form of the name will do, but only a form */
        for (int i = 0; i < iCount && tFound == NULLTAG; i++)
            if (NUV_CHECK_is_descended_from(ptForms[i], "Form")) tFound = ptForms[i];
        if (tFound != NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType[0] != '\0' ? pszType : "Form", NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, fd.szFormName, NUV_UPL_STORE_NEW);
        }
    }
    NUV_FREE(ptForms);
    pid->FormTag = tFound;
    NUV_STR_copy(pszMessage, NUV_UPL_STATUS_TEXT_SIZE, tFound != NULLTAG ? "FORM EXISTS" : "NO FORM");
    return 0;
}

// ---- form lines ----------------------------------------------------------------------------------------

void NUV_UPL_FORM_find_form_fields(void)
{
    int iCount = 0;
    int *piFields = NULL;
    NUV_UPL_find_fields("F,FD", NULL, NULL, &iCount, &piFields);
    for (int i = 0; i < iCount && giFormFieldCount < NUV_UPL_MAX_FORM_FIELDS; i++) {
        const int iPos = piFields[i];
        NUV_UPL_FORM_field_t *pf = &gaFormFields[giFormFieldCount];
        const NUV_UPL_field_data_t *pfd = &gfdFieldData[iPos];
        if (pfd->pfpFieldProps != NULL)
            pf->iIsDate = pfd->pfpFieldProps->iDateField;
        else
            pf->iIsDate = pfd->patColonField != NULL && strcmp(pfd->patColonField->obj_type_code, "FD") == 0;
        NUV_STR_copy(pf->szAttrName, pfd->szAttrName);
        pf->iFieldPos = iPos;
        giFormFieldCount++;
    }
    NUV_FREE(piFields);
}

/* The run's first form line readies the parent kind and the attribute columns (the line's things
 * read the parent kind before the line runs). */
static void fm_first_line(void)
{
    if (!giFirstFormLine) return;
    giFirstFormLine = 0;
    NUV_UPL_REL_set_attachment_types();
    NUV_UPL_FORM_find_form_fields();
}

/* A form name built with '%' from the properties of the line's parent, into the record when the name
 * it gives is not empty and fits. 1 when expanded. */
static int fm_expand_name(NUV_UPL_FORM_data_t *pfd, NUV_UPL_item_data_t *pItem)
{
    if (strchr(pfd->szFormName, '%') == NULL) return 0;
    char *pszExpanded = NULL;
    NUV_UPL_expand_prop_string(pItem, pfd->szFormName, &pszExpanded);
    const int iFits = pszExpanded != NULL && pszExpanded[0] != '\0' && strlen(pszExpanded) < sizeof(pfd->szFormName);
    if (iFits) NUV_STR_copy(pfd->szFormName, pszExpanded);
    NUV_FREE(pszExpanded);
    return iFits;
}

int create_form2(void)
{
    NUV_TRACE_SCOPE("create_form2");
    NUV_UPL_FORM_data_t fd;
    NUV_UPL_item_data_t item;
    giOutputIndentReset = 0;
    *gpiOutputIndent = 0;
    fm_first_line();
    NUV_UPL_FORM_init_form_data(&fd);
    if (strlen(fm_value(form_pos.FormName)) >= sizeof(fd.szFormName)) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "Form", NUV_UPL_STORE_NEW);
        fm_status("VALUE TOO LONG", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "The FormName value is longer than %d characters!", (int)sizeof(fd.szFormName) - 1);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    NUV_STR_copy(fd.szFormName, fm_value(form_pos.FormName));
    init_item_data(&item);
    if (rel_pos.otParentType == 1 || rel_pos.otParentType == 2) {
        int iResult = NUV_UPL_get_item_data_quick(&item, gszMsg);
        if (iResult != 0 || item.ItemTag == NULLTAG) return iResult;
        fd.tParent = rel_pos.otParentType == 1 ? item.ItemTag : item.RevTag;
        *gpiOutputIndent = rel_pos.otParentType;
    } else if (giGeneralObjectFieldsCount > 0) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        NUV_UPL_OBJ_find_objects_for_fields(giGeneralObjectFieldsCount, gpiGeneralObjectFields, &iCount, &ptObjects, 1);
        if (iCount == 0) {
            NUV_FREE(ptObjects);
            NUV_UPL_write_line();
            return 0;
        }
        if (iCount > 1) {
            NUV_STR_format(gszMsg, "Found %d parent objects, using first.", iCount);
            NUV_UPL_store_warning(gszMsg);
        }
        fd.tParent = ptObjects[0];
        NUV_FREE(ptObjects);
        NUV_UPL_OBJ_write_object_data(fd.tParent);
        NUV_UPL_write_line();
        item.ItemTag = fd.tParent;
    }
    if (fd.tParent != NULLTAG) {
        if (fm_expand_name(&fd, &item) && form_pos.FormName > 0)
            NUV_STR_copy(gaszFields[form_pos.FormName], sizeof(gaszFields[0]), fd.szFormName);
        (*gpiOutputIndent)++;
    }
    fd.tForm = NULLTAG;
    NUV_UPL_FORM_get_form(&fd);
    return 0;
}

/* Whether the data file fills a table (a .TABLE_NAME column): the lines that reach one table object
 * add their rows to it. */
static int fm_file_has_table(void)
{
    for (int p = 1; p < NUV_UPL_MAX_FIELDS; p++)
        if (gapfpFieldProps[p] != NULL && gapfpFieldProps[p]->iTableNameField) return 1;
    return 0;
}

/* The values that name a line's form: its name, type and parent columns, each ended by a newline. */
static std::string fm_form_key(void)
{
    std::string sKey;
    const int aiColumns[] = {form_pos.FormName, form_pos.FormType, item_pos.ID, rev_pos.ID, rel_pos.RelationName};
    for (const int iPos : aiColumns)
        if (iPos > 0) sKey.append(gaszFields[iPos]).push_back('\n');
    for (int i = 0; i < giGeneralObjectFieldsCount; i++)
        sKey.append(gaszFields[gpiGeneralObjectFields[i]]).push_back('\n');
    return sKey;
}

/* The form key of the line before, put back with a line that is undone, as the table's memory is:
 * the line after an undone one goes on with the group of the line before that. */
static std::string s_sLastFormKey, s_sFormKeyAtLineStart;

static void fm_key_save(void)
{
    s_sFormKeyAtLineStart = s_sLastFormKey;
}

static void fm_key_restore(void)
{
    s_sLastFormKey = s_sFormKeyAtLineStart;
}

void create_form(void)
{
    /* The lines of one form that fill its table build it together, each adding its rows to the
     * rows of the line before: a batch ends only before a line of another form, so that batches
     * give the table one run gives, and the lines are committed together. */
    if (form_pos.FormName > 0 && fm_file_has_table()) {
        NUV_UPL_line_memory_hooks(fm_key_save, fm_key_restore, NULL);
        std::string sKey = fm_form_key();
        const int iSameForm = sKey == s_sLastFormKey;
        giBatchCtrlNoAutoStop = 1;
        NUV_UPL_unit_group(iSameForm);
        NUV_UPL_check_pending_batch_stop(iSameForm);
        if (giBatchCtrlForceStop) return;
        s_sLastFormKey.swap(sKey);
    }
    create_form2();
    NUV_UPL_write_line();
}

// ---- the things of a form line: the item and revision the item service finds or makes for it, and
// its form ----------------------------------------------------------------------------------------------

/* Whether the line's parent is its item or revision, found or made through the item service: the
 * items mode's kinds (ITEM, REV) then serve it. */
static int fm_parent_is_item(void)
{
    fm_first_line();
    return rel_pos.otParentType == NUV_UPL_OT_ITEM || rel_pos.otParentType == NUV_UPL_OT_REV;
}

/* The line's form by its name and type under the line's parent columns and relation. A form that a
 * search column names, or that the line may only find, is no line's to make; nor is one of no type,
 * and under a parent with DUPLICATE FORM NAMES (or under an item whose id is generated) each line
 * makes a form of its own. */
static void fm_thing_form_key(NUV_UPL_thing_key_t *pKey)
{
    const char *pszName = fm_value(form_pos.FormName);
    const char *pszType = fm_line_form_type();
    if (pszName[0] == '\0' || pszType == NULL || !giCreateForms || fm_named_by_search()) return;
    const int iByItem = fm_parent_is_item();
    const int iParent = iByItem || giGeneralObjectFieldsCount > 0;
    if ((iParent && giDuplicateFormNames) || (iByItem && fm_value(item_pos.ID)[0] == '\0')) return;
    NUV_UPL_thing_key_add(pKey, pszName);
    NUV_UPL_thing_key_add(pKey, pszType);
    if (iByItem) {
        NUV_UPL_thing_key_column(pKey, item_pos.ID);
        if (rel_pos.otParentType == NUV_UPL_OT_REV) NUV_UPL_thing_key_column(pKey, rev_pos.ID);
    } else {
        for (int i = 0; i < giGeneralObjectFieldsCount; i++) NUV_UPL_thing_key_column(pKey, gpiGeneralObjectFields[i]);
    }
    if (iParent) NUV_UPL_thing_key_add(pKey, fm_line_relation());
    pKey->iNamed = 1;
}

/* The line's parent as the form line finds it, nothing made: its item or revision (NULLTAG when it is
 * not in the site), or the object of its object columns, which no form line makes (-1 when there is
 * none: the line makes no form). */
static int fm_thing_parent(NUV_UPL_item_data_t *pItem, tag_t *ptParent)
{
    *ptParent = NULLTAG;
    init_item_data(pItem);
    if (fm_parent_is_item()) {
        initialise_item_data_values(pItem, item_pos.ID, rev_pos.ID);
        NUV_UPL_get_existing_item_data(pItem, NULL, NULL);
        *ptParent = rel_pos.otParentType == NUV_UPL_OT_ITEM ? pItem->ItemTag : pItem->RevTag;
        return 0;
    }
    if (giGeneralObjectFieldsCount <= 0) return 0;
    int iCount = 0;
    tag_t *ptObjects = NULL;
    NUV_UPL_OBJ_find_objects_for_fields(giGeneralObjectFieldsCount, gpiGeneralObjectFields, &iCount, &ptObjects, 0);
    if (iCount > 0) *ptParent = ptObjects[0];
    NUV_FREE(ptObjects);
    pItem->ItemTag = *ptParent;
    return *ptParent != NULLTAG ? 0 : -1;
}

/* Whether the line's form is in the site, by the form step's own lookup: under its parent by the
 * line's relation, else by the workspace search of its name and type (one form or more). A line whose
 * object columns find nothing makes no form: nothing follows it. */
static int fm_thing_form_stands(void)
{
    NUV_UPL_FORM_data_t fd;
    NUV_UPL_item_data_t item;
    NUV_UPL_FORM_init_form_data(&fd);
    if (strlen(fm_value(form_pos.FormName)) >= sizeof(fd.szFormName)) return 0;
    NUV_STR_copy(fd.szFormName, fm_value(form_pos.FormName));
    if (fm_thing_parent(&item, &fd.tParent) != 0) return 1;
    if (fm_parent_is_item() && fd.tParent == NULLTAG) return 0;
    if (fd.tParent != NULLTAG) fm_expand_name(&fd, &item);
    if (fm_look_up(&fd) != FM_LOOKED_UP) return 0;
    if (fd.tParent != NULLTAG) return fd.tForm != NULLTAG;
    tag_t *ptForms = NULL;
    int iResult = 0;
    const int iCount = fm_search_quiet(&fd, &ptForms, &iResult);
    NUV_FREE(ptForms);
    return iCount > 0;
}

/* A line of a form that a failed line was to create: the form's failed creation, on its one row. */
static void fm_thing_form_follows(void)
{
    const char *pszName = fm_value(form_pos.FormName);
    const char *pszType = fm_line_form_type();
    *gpiOutputIndent = 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_NEW);
    fm_status("FORM CREATE FAILED", NUV_UPL_STORE_NEW);
    NUV_UPL_store_error_fmt("The Form [%.128s] of type [%.128s] was not created: a line before it failed!", pszName,
                            pszType);
    NUV_UPL_write_line();
}

static const NUV_UPL_thing_kind_t s_kFormKind = {
    "FORM", fm_thing_form_key,    fm_thing_form_stands, fm_thing_form_follows, &giFormsCreateFailed,
    "Form", "FORM CREATE FAILED",
};

const NUV_UPL_thing_kind_t *NUV_UPL_FORM_thing_kinds(int *piCount)
{
    static NUV_UPL_thing_kind_t s_aKinds[3];
    const int iItemKinds = NUV_UPL_ITEMS_thing_kinds_when(s_aKinds, fm_parent_is_item);
    s_aKinds[iItemKinds] = s_kFormKind;
    *piCount = iItemKinds + 1;
    return s_aKinds;
}
