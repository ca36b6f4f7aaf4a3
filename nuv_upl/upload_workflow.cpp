// The workflow upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

int giCreateWFProcess = 1;
int giUpdateWFProcess = 0;

static const NUV_UPL_module_switch_t gaWorkflowSwitches[] = {
    {"CREATE WF PROCESS", &giCreateWFProcess},
    {"UPDATE WF PROCESS", &giUpdateWFProcess},
};
static const int giNumWorkflowSwitches = (int)(sizeof(gaWorkflowSwitches) / sizeof(gaWorkflowSwitches[0]));

void check_args_workflow(void)
{
    NUV_TRACE_ENTER("check_args_workflow");
    NUV_TRACE_LEAVE("check_args_workflow");
}

void workflow_read_preferences(void)
{
    NUV_TRACE_ENTER("workflow_read_preferences");
    NUV_TRACE_LEAVE("workflow_read_preferences");
}

void record_settings_workflow(void)
{
    NUV_STR_format(gszMsg, "  << WORKFLOW Settings >>\n\n");
    record_msg();
    NUV_UPL_module_switch_settings(gaWorkflowSwitches, giNumWorkflowSwitches);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_workflow(void)
{
    NUV_TRACE_ENTER("check_fields_workflow");
    NUV_TRACE_LEAVE("check_fields_workflow");
}

int read_cfg_workflow(const char *option, const char *value, const char *tag)
{
    return NUV_UPL_module_switch_option(gaWorkflowSwitches, giNumWorkflowSwitches, option, value, tag);
}

void process_fld_workflow(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_workflow(void)
{
    NUV_TRACE_ENTER("print_summary_workflow");
    NUV_TRACE_LEAVE("print_summary_workflow");
}

void set_defaults_workflow(void)
{
    NUV_TRACE_ENTER("set_defaults_workflow");
    if (gpszMode != NULL && strcmp(gpszMode, "WORKFLOW") == 0) {
        geMode = NUV_MODE_WORKFLOW;
    }
    NUV_TRACE_LEAVE("set_defaults_workflow");
}

void init_workflow(void)
{
    giCreateWFProcess = 1;
    giUpdateWFProcess = 0;
    giWorkflowsCreated = giWorkflowsCreateFailed = 0;
    giWFProcessCreated = giWFProcessCreateFailed = giWFProcessCreateErrors = 0;
    giWFProcessUpdated = giWFProcessUpdateFailed = 0;
    giWFProcessAttachments = giWFProcessAttachFailed = giWFProcessNotFound = 0;
}

void usage_workflow(void)
{
    printf("\nWORKFLOW mode: -m=WORKFLOW\n");
    NUV_UPL_usage_option_line("CREATE WF PROCESS", "ON|OFF", "Controls if a new process should be created.",
                              "Default is ON.", NULL);
    NUV_UPL_usage_option_line("UPDATE WF PROCESS", "ON|OFF", "Controls if an existing process should be updated.",
                              "Default is OFF.", NULL);
}
