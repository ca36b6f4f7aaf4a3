// The projects upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

int giCreateProjects = 1;
int giUpdateProjects = 0;

static const NUV_UPL_module_switch_t gaProjectsSwitches[] = {
    {"CREATE PROJECTS", &giCreateProjects},
    {"UPDATE PROJECTS", &giUpdateProjects},
};
static const int giNumProjectsSwitches = (int)(sizeof(gaProjectsSwitches) / sizeof(gaProjectsSwitches[0]));

void check_args_projects(void)
{
    NUV_TRACE_ENTER("check_args_projects");
    NUV_TRACE_LEAVE("check_args_projects");
}

void projects_read_preferences(void)
{
    NUV_TRACE_ENTER("projects_read_preferences");
    NUV_TRACE_LEAVE("projects_read_preferences");
}

void record_settings_projects(void)
{
    NUV_STR_format(gszMsg, "  << PROJECT Settings >>\n\n");
    record_msg();
    NUV_UPL_module_switch_settings(gaProjectsSwitches, giNumProjectsSwitches);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_projects(void)
{
    NUV_TRACE_ENTER("check_fields_projects");
    NUV_TRACE_LEAVE("check_fields_projects");
}

int read_cfg_projects(const char *option, const char *value, const char *tag)
{
    return NUV_UPL_module_switch_option(gaProjectsSwitches, giNumProjectsSwitches, option, value, tag);
}

void process_fld_projects(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_projects(void)
{
    NUV_TRACE_ENTER("print_summary_projects");
    NUV_TRACE_LEAVE("print_summary_projects");
}

void set_defaults_projects(void)
{
    NUV_TRACE_ENTER("set_defaults_projects");
    if (gpszMode != NULL && strcmp(gpszMode, "PROJECTS") == 0) {
        geMode = NUV_MODE_PROJECTS;
    }
    giProjectsCreated = giProjectsCreateFailed = giProjectsUpdated = giProjectsUpdateFailed = 0;
    giProjectsNotFound = giProjectObjsAssigned = giProjectObjsAssignFailed = 0;
    giProjectTeamsAssigned = giProjectTeamAssignFailed = 0;
    NUV_TRACE_LEAVE("set_defaults_projects");
}

void init_projects(void)
{
    giCreateProjects = 1;
    giUpdateProjects = 0;
}

void usage_projects(void)
{
    printf("\nPROJECTS mode: -m=PROJECTS\n");
    NUV_UPL_usage_option_line("CREATE PROJECTS", "ON|OFF", "Controls if new projects should be created.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE PROJECTS", "ON|OFF", "Controls if existing projects should be updated.", NULL,
                              NULL);
}
