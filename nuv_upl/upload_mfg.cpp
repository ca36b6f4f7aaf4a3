// The manufacturing upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

// The create and update switches of processes, operations, activities, work areas and contexts.
int giCreateProcesses = 0;
int giUpdateProcesses = 0;
int giCreateProcessRevs = 0;
int giUpdateProcessRevs = 0;
int giCreateOperations = 0;
int giUpdateOperations = 0;
int giCreateOperationRevs = 0;
int giUpdateOperationRevs = 0;
int giCreateActivities = 0;
int giUpdateActivities = 0;
int giCreateWorkAreas = 0;
int giUpdateWorkAreas = 0;
int giCreateWorkAreaRevs = 0;
int giUpdateWorkAreaRevs = 0;
int giCreateCC = 0;
int giCreateCCAlways = 0;
int giUpdateCC = 0;
int giCreateSC = 0;
int giUpdateSC = 0;
int giCreateCfgContext = 0;
int giUpdateCfgContext = 0;
int giCreateCCStructure = 0;
int giUpdateCCStructure = 0;
int giCreateSCStructure = 0;
int giUpdateSCStructure = 0;

static const NUV_UPL_module_switch_t gaMfgSwitches[] = {
    {"CREATE PROCESSES", &giCreateProcesses},
    {"UPDATE PROCESSES", &giUpdateProcesses},
    {"CREATE PROCESS REVS", &giCreateProcessRevs},
    {"UPDATE PROCESS REVS", &giUpdateProcessRevs},
    {"CREATE OPERATIONS", &giCreateOperations},
    {"UPDATE OPERATIONS", &giUpdateOperations},
    {"CREATE OPERATION REVS", &giCreateOperationRevs},
    {"UPDATE OEPRATION REVS", &giUpdateOperationRevs},
    {"CREATE ACTIVITIES", &giCreateActivities},
    {"UPDATE ACTIVITIES", &giUpdateActivities},
    {"CREATE WORKAREAS", &giCreateWorkAreas},
    {"UPDATE WORKAREAS", &giUpdateWorkAreas},
    {"CREATE WORKAREA REVS", &giCreateWorkAreaRevs},
    {"UPDATE WORKAREA REVS", &giUpdateWorkAreaRevs},
    {"CREATE CC", &giCreateCC},
    {"CREATE CC ALWAYS", &giCreateCCAlways},
    {"UPDATE CC", &giUpdateCC},
    {"CREATE SC", &giCreateSC},
    {"UPDATE SC", &giUpdateSC},
    {"CREATE CFG CONTEXT", &giCreateCfgContext},
    {"UPDATE CFG CONTEXT", &giUpdateCfgContext},
    {"CREATE CC STRUCTURE", &giCreateCCStructure},
    {"UPDATE CC STRUCTURE", &giUpdateCCStructure},
    {"CREATE SC STRUCTURE", &giCreateSCStructure},
    {"UPDATE SC STRUCTURE", &giUpdateSCStructure},
};
static const int giNumMfgSwitches = (int)(sizeof(gaMfgSwitches) / sizeof(gaMfgSwitches[0]));

void check_args_mfg(void)
{
    NUV_TRACE_ENTER("check_args_mfg");
    NUV_TRACE_LEAVE("check_args_mfg");
}

void mfg_read_preferences(void)
{
    NUV_TRACE_ENTER("mfg_read_preferences");
    NUV_TRACE_LEAVE("mfg_read_preferences");
}

void record_settings_mfg(void)
{
    NUV_STR_format(gszMsg, "  << MANUFACTURING Settings >>\n\n");
    record_msg();
    NUV_UPL_module_switch_settings(gaMfgSwitches, giNumMfgSwitches);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_mfg(void)
{
    NUV_TRACE_ENTER("check_fields_mfg");
    NUV_TRACE_LEAVE("check_fields_mfg");
}

int read_cfg_mfg(const char *option, const char *value, const char *tag)
{
    return NUV_UPL_module_switch_option(gaMfgSwitches, giNumMfgSwitches, option, value, tag);
}

void process_fld_mfg(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_mfg(void)
{
    NUV_TRACE_ENTER("print_summary_mfg");
    NUV_TRACE_LEAVE("print_summary_mfg");
}

void set_defaults_mfg(void)
{
    NUV_TRACE_ENTER("set_defaults_mfg");
    if (gpszMode != NULL && strcmp(gpszMode, "MFG") == 0) {
        geMode = NUV_MODE_MFG;
    }
    NUV_UPL_summary_clear_mfg_counts();
    giMfgTargetLinkRoot = 0;
    giMfgTargetLinkRootFailed = 0;
    giMfgTargetNotFound = 0;
    NUV_TRACE_LEAVE("set_defaults_mfg");
}

void init_mfg(void)
{
    giCreateProcesses = 1;
    giUpdateProcesses = 0;
    giCreateProcessRevs = 1;
    giUpdateProcessRevs = 0;
    giCreateOperations = 1;
    giUpdateOperations = 0;
    giCreateOperationRevs = 1;
    giUpdateOperationRevs = 0;
    giCreateActivities = 1;
    giUpdateActivities = 0;
    giCreateWorkAreas = 1;
    giUpdateWorkAreas = 0;
    giCreateWorkAreaRevs = 1;
    giUpdateWorkAreaRevs = 0;
    giCreateCC = 1;
    giCreateCCAlways = 0;
    giUpdateCC = 0;
    giCreateSC = 1;
    giUpdateSC = 0;
    giCreateCfgContext = 1;
    giUpdateCfgContext = 0;
    giCreateCCStructure = 1;
    giUpdateCCStructure = 0;
    giCreateSCStructure = 1;
    giUpdateSCStructure = 0;
}

void usage_mfg(void)
{
    printf("\nMFG mode: -m=MFG\n");
    NUV_UPL_usage_option_line("CREATE PROCESSES", "ON|OFF", "Controls if new processes should be created.", NULL, NULL);
    NUV_UPL_usage_option_line("CREATE OPERATIONS", "ON|OFF", "Controls if new operations should be created.", NULL,
                              NULL);
}
