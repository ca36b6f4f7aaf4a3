// The RUX-object upload module: its record's operations as far as the run's own steps need them.
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

char *gpszCreateRuxObjects = NULL;
char *gpszUpdateRuxObjects = NULL;
char *gpszUpdateMultiRuxObjsOption = NULL;

typedef struct rux_text_option_s {
    const char *pszKeyword;
    char **ppszText;
} rux_text_option_t;

static const rux_text_option_t gaRuxTexts[] = {
    {"CREATE RUX OBJECTS", &gpszCreateRuxObjects},
    {"UPDATE RUX OBJECTS", &gpszUpdateRuxObjects},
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
    NUV_STR_format(gszMsg, "  << RUX Settings >>\n\n");
    record_msg();
    for (size_t i = 0; i < sizeof(gaRuxTexts) / sizeof(gaRuxTexts[0]); i++) {
        NUV_UPL_write_cfg_option("", gaRuxTexts[i].pszKeyword, *gaRuxTexts[i].ppszText);
    }
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_rux(void)
{
    NUV_TRACE_ENTER("check_fields_rux");
    NUV_TRACE_LEAVE("check_fields_rux");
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
    (void)option;
    (void)value;
    (void)tag;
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
    if (gpszUpdateMultiRuxObjsOption != NULL && strcmp(gpszUpdateMultiRuxObjsOption, "NONE") != 0 &&
        strcmp(gpszUpdateMultiRuxObjsOption, "FIRST") != 0 && strcmp(gpszUpdateMultiRuxObjsOption, "ALL") != 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Invalid option value '%s' for option '%s'!\n",
                 gpszUpdateMultiRuxObjsOption, "UPDATE MULTI RUX OBJECTS OPTION");
        write_msg();
        giSetModuleDefaultsErrors++;
    }
    NUV_TRACE_LEAVE("set_defaults_rux");
}

void init_rux(void)
{
    NUV_FREE(gpszUpdateMultiRuxObjsOption);
    gpszUpdateMultiRuxObjsOption = NUV_STR_dup("FIRST");
    giRuxObjsCreated = giRuxObjsCreateFailed = giRuxObjsCreateErrors = 0;
    giRuxObjsUpdated = giRuxObjsUpdateFailed = giRuxObjsNotFound = 0;
}

void usage_rux(void)
{
    printf("\nRUX mode: -m=RUX\n");
    NUV_UPL_usage_option_line("CREATE RUX OBJECTS", "ON|OFF", "Controls if new RUX objects should be created.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("CREATE RUX OBJECTS ALWAYS", "ON|OFF",
                              "Controls if new RUX objects should always be created, even if not unique.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE RUX OBJECTS", "ON|OFF", "Controls if existing RUX objects should be updated.",
                              NULL, NULL);
    NUV_UPL_usage_option_line("RUX PRIMARY CLASS", "<primary_class_to_create>",
                              "Defines the primary class, i.e. the class of the main object to create.", NULL, NULL);
}

// Registers and identifies one application with the platform; a refusal ends the process.
static void register_application(const char *pszName)
{
    int iAppId = 0;
    int iAppCode = 0;
    if (NUV_HDK_CALL(RUX_register_application(pszName, pszName, &iAppId, &iAppCode)) != 0) {
        NUV_STR_format(gszMsg, "\nERROR: Could not register application '%s'!\n\n", pszName);
        write_msg();
        NUV_STR_format(gszMsg, "Exiting...\n\n");
        write_msg();
        exit(1);
    }
    if (NUV_HDK_CALL(RUX_identify_application(iAppId, iAppCode, true)) != 0) {
        NUV_STR_format(gszMsg, "\nERROR: Could not identify application '%s'!\n\n", pszName);
        write_msg();
        NUV_STR_format(gszMsg, "Exiting...\n\n");
        write_msg();
        exit(1);
    }
}

void NUV_UPL_RUX_register_applications(const char *list)
{
    int iCount = 0;
    char **ppszNames = NULL;
    NUV_TRACE_ENTER("NUV_UPL_RUX_register_applications");
    NUV_split_string(list, ",", &iCount, &ppszNames);
    for (int i = 0; i < iCount; i++) {
        register_application(ppszNames[i]);
        NUV_FREE(ppszNames[i]);
    }
    NUV_FREE(ppszNames);
    NUV_TRACE_LEAVE("NUV_UPL_RUX_register_applications");
}
