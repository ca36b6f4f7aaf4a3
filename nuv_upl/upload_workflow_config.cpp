/*
 * upload_workflow_config.cpp
 *
 * The workflow module's options and columns, its header checks, its settings block and its other
 * module callbacks.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "upload_workflow.h"

// Holds the workflow module's options and column positions in globals and supplies the callbacks
// that fill, check and print them. Options arrive through read_cfg_workflow and header names
// through process_fld_workflow; check_fields_workflow judges the result of both, so it must run
// after them. Its failures end the program instead of returning a code. The switch table drives
// both the parsing and the settings block.
int giCreateWFProcess = 1;
int giCreateWFProcessAlways = 0;
int giUpdateWFProcess = 0;
int giInitiateWF = 1;
int giWFIndividualProcesses = 1;
char *gpszWFProcessTpl = NULL;
char *gpszWFAttachType = NULL;
char *gpszWFAttachObject = NULL;
// Starts zeroed as a global, and 0 means that the column is absent from the header, so a real
// column needs a nonzero position.
NUV_UPL_WF_positions_t wf_pos;

// Each row pairs a keyword with the address of its global, so a row added here is both parsed and
// printed with no other change.
static const NUV_UPL_module_switch_t gaWorkflowSwitches[] = {
    {"CREATE WF PROCESS", &giCreateWFProcess},
    {"CREATE WF PROCESS ALWAYS", &giCreateWFProcessAlways},
    {"UPDATE WF PROCESS", &giUpdateWFProcess},
    {"WORKFLOW INITIATE PROCESS", &giInitiateWF},
    {"WORKFLOW INDIVIDUAL PROCESSES", &giWFIndividualProcesses},
};
static const int giNumWorkflowSwitches = (int)(sizeof(gaWorkflowSwitches) / sizeof(gaWorkflowSwitches[0]));

/* ------------------------------------------------------------------------------------------------
 * Module callbacks
 * ------------------------------------------------------------------------------------------------ */
void check_args_workflow(void)
{
    NUV_TRACE_SCOPE("check_args_workflow");
}

void workflow_read_preferences(void)
{
    NUV_TRACE_SCOPE("workflow_read_preferences");
}

void record_settings_workflow(void)
{
    NUV_STR_format(gszMsg, "  << WORKFLOW Settings >>\n\n");
    record_msg();
    NUV_UPL_module_switch_settings(gaWorkflowSwitches, giNumWorkflowSwitches);
    NUV_UPL_write_cfg_option("", "WORKFLOW TEMPLATE", gpszWFProcessTpl);
    NUV_UPL_write_cfg_option("", "WORKFLOW ATTACH TYPE", gpszWFAttachType);
    NUV_UPL_write_cfg_option("", "WORKFLOW ATTACH OBJECT", gpszWFAttachObject);
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

void check_fields_workflow(void)
{
    NUV_TRACE_SCOPE("check_fields_workflow");
    if (wf_pos.WFProcessName == 0) {
        printf("\nHEADER ERROR\n\n");
        printf("No WFProcessName field defined\n");
        NUV_STR_format(gszMsg, "\nThe input file must include a 'WFProcessName' field!\n\n");
        write_msg();
        logout_and_exit();
    }
    // A template is required only while process creation is on, and either source is enough. With
    // the default of 1, a header without the column passes once WORKFLOW TEMPLATE is set.
    if (giCreateWFProcess && wf_pos.WFProcessTpl == 0 && gpszWFProcessTpl == NULL) {
        printf("\nHEADER ERROR\n\n");
        printf("No WFProcessTpl field defined with CREATE WF PROCESS = ON\n");
        NUV_STR_format(gszMsg,
                       "\nThe input file must include a 'WFProcessTpl' field or be set in CFG with the %s option!\n\n",
                       "WORKFLOW TEMPLATE");
        write_msg();
        logout_and_exit();
    }
}

int read_cfg_workflow(const char *option, const char *value, const char *tag)
{
    // A return of 1 means the option was taken here; 0 means that neither the switches nor the
    // texts know it.
    if (NUV_UPL_module_switch_option(gaWorkflowSwitches, giNumWorkflowSwitches, option, value, tag)) return 1;
    static const struct {
        const char *pszKeyword;
        char **ppszGlobal;
    } s_aTexts[] = {{"WORKFLOW TEMPLATE", &gpszWFProcessTpl},
                    {"WORKFLOW ATTACH TYPE", &gpszWFAttachType},
                    {"WORKFLOW ATTACH OBJECT", &gpszWFAttachObject}};
    for (const auto &t : s_aTexts) {
        if (strcmp(option, t.pszKeyword) != 0) continue;
        // The earlier text is released first, so a repeated option keeps its last value. The value
        // passed in must therefore not point at the stored text.
        NUV_FREE(*t.ppszGlobal);
        *t.ppszGlobal = NUV_STR_dup(value);
        NUV_UPL_write_cfg_option(tag, option, value);
        return 1;
    }
    return 0;
}

void process_fld_workflow(const char *field, int position, int *used)
{
    static const struct {
        const char *pszName;
        int *piPos;
    } s_aColumns[] = {{"WFProcessName", &wf_pos.WFProcessName},   {"WFProcessDesc", &wf_pos.WFProcessDesc},
                      {"WFProcessTpl", &wf_pos.WFProcessTpl},     {"WFProcessOwner", &wf_pos.WFProcessOwner},
                      {"WFProcessGroup", &wf_pos.WFProcessGroup}, {"WFAttachType", &wf_pos.WFAttachType},
                      {"WFAttachObject", &wf_pos.WFAttachObject}, {"WFInitiate", &wf_pos.WFInitiate}};
    // Names match exactly, case included. An unknown name leaves *used as it was, so the caller
    // must initialise it; a column given twice keeps the later position.
    for (const auto &c : s_aColumns) {
        if (strcmp(field, c.pszName) != 0) continue;
        *c.piPos = position;
        *used = 1;
        return;
    }
}

void print_summary_workflow(void)
{
    NUV_TRACE_SCOPE("print_summary_workflow");
}

void set_defaults_workflow(void)
{
    NUV_TRACE_SCOPE("set_defaults_workflow");
    // Any other mode, or none, leaves geMode unchanged.
    if (gpszMode != NULL && strcmp(gpszMode, "WORKFLOW") == 0) geMode = NUV_MODE_WORKFLOW;
}
