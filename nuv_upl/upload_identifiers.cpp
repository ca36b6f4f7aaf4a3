// The identifiers upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

int giCreateIdentifiers = 1;
int giUpdateIdentifiers = 0;
int giCreateIdentifierRevs = 1;
int giUpdateIdentifierRevs = 0;
char *gpszIdentifierType = NULL;

static const NUV_UPL_module_switch_t gaIdentifiersSwitches[] = {
    {"CREATE IDENTIFIERS", &giCreateIdentifiers},
    {"UPDATE IDENTIFIERS", &giUpdateIdentifiers},
    {"CREATE AKAX REVS", &giCreateIdentifierRevs},
    {"UPDATE AKAX REVS", &giUpdateIdentifierRevs},
};
static const int giNumIdentifiersSwitches = (int)(sizeof(gaIdentifiersSwitches) / sizeof(gaIdentifiersSwitches[0]));

void check_args_identifiers(void)
{
    NUV_TRACE_ENTER("check_args_identifiers");
    NUV_TRACE_LEAVE("check_args_identifiers");
}

void identifiers_read_preferences(void)
{
    NUV_TRACE_ENTER("identifiers_read_preferences");
    NUV_TRACE_LEAVE("identifiers_read_preferences");
}

void record_settings_identifiers(void)
{
    NUV_STR_format(gszMsg, "  << IDENTIFIER Settings >>\n\n");
    record_msg();
    NUV_UPL_module_switch_settings(gaIdentifiersSwitches, giNumIdentifiersSwitches);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_identifiers(void)
{
    NUV_TRACE_ENTER("check_fields_identifiers");
    NUV_TRACE_LEAVE("check_fields_identifiers");
}

int read_cfg_identifiers(const char *option, const char *value, const char *tag)
{
    return NUV_UPL_module_switch_option(gaIdentifiersSwitches, giNumIdentifiersSwitches, option, value, tag);
}

void process_fld_identifiers(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_identifiers(void)
{
    NUV_TRACE_ENTER("print_summary_identifiers");
    NUV_TRACE_LEAVE("print_summary_identifiers");
}

void set_defaults_identifiers(void)
{
    NUV_TRACE_ENTER("set_defaults_identifiers");
    if (gpszMode != NULL && strcmp(gpszMode, "IDENTIFIERS") == 0) {
        geMode = NUV_MODE_IDENTIFIERS;
    }
    giIdentifiersCreated = giIdentifiersCreateFailed = giIdentifiersCreateErrors = 0;
    giIdentifierRevsCreated = giIdentifierRevsCreateFailed = giIdentifierRevsCreateErrors = 0;
    giIdentifiersUpdated = giIdentifiersUpdateFailed = giIdentifierRevsUpdated = giIdentifierRevsUpdateFailed = 0;
    giIdentifiersRevised = giIdentifiersReviseFailed = giIdentifiersReviseErrors = giIdentifiersNotFound = 0;
    NUV_TRACE_LEAVE("set_defaults_identifiers");
}

void init_identifiers(void)
{
    NUV_FREE(gpszIdentifierType);
    gpszIdentifierType = NUV_STR_dup("Identifier");
}

void usage_identifiers(void)
{
    printf("\nIDENTIFIERS mode: -m=IDENTIFIERS\n");
    NUV_UPL_usage_option_line("CREATE IDENTIFIERS", "ON|OFF", "Controls if new identifiers should be created.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("UPDATE IDENTIFIERS", "ON|OFF", "Controls if existing identifiers should be updated.",
                              NULL, NULL);
}
