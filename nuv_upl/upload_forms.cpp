// The forms upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

int giCreateForms = 1;
int giUpdateForms = 1;
int giDuplicateFormNames = 0;
char *gpszFormType = NULL;

static const NUV_UPL_module_switch_t gaFormSwitches[] = {
    {"CREATE FORMS", &giCreateForms},
    {"UPDATE FORMS", &giUpdateForms},
    {"DUPLICATE FORM NAMES", &giDuplicateFormNames},
};

static int is_forms_mode(void)
{
    return gpszMode != NULL && (strcmp(gpszMode, "CREATE_FORMS") == 0 || strcmp(gpszMode, "UPDATE_FORMS") == 0 ||
                                strcmp(gpszMode, "FORMS") == 0);
}

void check_args_form(void)
{
    NUV_TRACE_ENTER("check_args_form");
    const char *pszType = HDK_ask_cli_argument("-ft=");
    if (pszType != NULL) {
        NUV_FREE(gpszFormType);
        gpszFormType = NUV_STR_dup(pszType);
        NUV_UPL_write_cfg_option("CLA", "-ft=<Form Type>", gpszFormType);
    }
    NUV_TRACE_LEAVE("check_args_form");
}

void form_read_preferences(void)
{
    NUV_TRACE_ENTER("form_read_preferences");
    if (gpszFormType == NULL || gpszFormType[0] == '\0') {
        char *pszValue = NULL;
        get_pref("NUV_IMP_Form_Type", &pszValue, 0);
        if (pszValue != NULL && pszValue[0] != '\0') {
            NUV_FREE(gpszFormType);
            gpszFormType = pszValue;
            NUV_UPL_write_cfg_option("PRF", "NUV_IMP_Form_Type", gpszFormType);
        } else {
            NUV_FREE(pszValue);
        }
    }
    if (is_forms_mode() && (gpszFormType == NULL || gpszFormType[0] == '\0')) {
        NUV_STR_format(gszMsg, "\nA form Type must be supplied in form mode using -ft.\n\n");
        write_msg();
        exit_with_usage_hint();
    }
    NUV_TRACE_LEAVE("form_read_preferences");
}

void record_settings_form(void)
{
    NUV_STR_format(gszMsg, "  << FORM Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "FORM TYPE", gpszFormType);
    NUV_UPL_module_switch_settings(gaFormSwitches, 2);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_form(void)
{
    NUV_TRACE_ENTER("check_fields_form");
    NUV_TRACE_LEAVE("check_fields_form");
}

int read_cfg_form(const char *option, const char *value, const char *tag)
{
    if (strcmp(option, "FORM TYPE") == 0) {
        NUV_UPL_write_cfg_option(tag, option, value);
        NUV_FREE(gpszFormType);
        gpszFormType = NUV_STR_dup(value);
        if (NUV_UPL_is_not_valid_type(gpszFormType, "Form", option)) {
            logout_and_exit();
        }
        return 1;
    }
    return NUV_UPL_module_switch_option(gaFormSwitches, 3, option, value, tag);
}

void process_fld_form(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_form(void)
{
    NUV_TRACE_ENTER("print_summary_form");
    NUV_TRACE_LEAVE("print_summary_form");
}

void set_defaults_form(void)
{
    NUV_TRACE_ENTER("set_defaults_form");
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
    NUV_TRACE_LEAVE("set_defaults_form");
}

void init_form(void)
{
    giCreateForms = 1;
    giUpdateForms = 1;
    giDuplicateFormNames = 0;
}

void usage_form(void)
{
    printf("\nFORMS modes: -m=CREATE_FORMS | UPDATE_FORMS | FORMS\n");
    printf("    -ft=<form type>      Form type of the forms to upload (or preference NUV_IMP_Form_Type).\n");
    NUV_UPL_usage_option_line("FORM TYPE", "<form type>", "The form type of the forms to upload.", NULL, NULL);
    NUV_UPL_usage_option_line("CREATE FORMS", "ON|OFF", "Controls if new forms should be created.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE FORMS", "ON|OFF", "Controls if existing forms should be updated.", NULL, NULL);
    NUV_UPL_usage_option_line("DUPLICATE FORM NAMES", "ON|OFF", "Allows forms of the same name.", NULL, NULL);
}
