// The datasets upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

NUV_UPL_FILES_actions_t gdaDSActions = {1, 0, 0, 0, 1, 0, 1, 0, 0};
int giCreateDataset = 1;
int giUpdateDataset = 0;
int giDsetModByFieldCount = 0;
int giDuplicateDatasetNames = 0;

static const NUV_UPL_module_switch_t gaFilesSwitches[] = {
    {"CREATE DATASET", &giCreateDataset},
    {"UPDATE DATASET", &giUpdateDataset},
    {"DUPLICATE DATASET NAMES", &giDuplicateDatasetNames},
};
static const int giNumFilesSwitches = (int)(sizeof(gaFilesSwitches) / sizeof(gaFilesSwitches[0]));

void check_args_files(void)
{
    NUV_TRACE_ENTER("check_args_files");
    NUV_TRACE_LEAVE("check_args_files");
}

void files_read_preferences(void)
{
    NUV_TRACE_ENTER("files_read_preferences");
    NUV_TRACE_LEAVE("files_read_preferences");
}

void record_settings_files(void)
{
    NUV_STR_format(gszMsg, "  << DATASET Settings >>\n\n");
    record_msg();
    NUV_UPL_module_switch_settings(gaFilesSwitches, giNumFilesSwitches);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_files(void)
{
    NUV_TRACE_ENTER("check_fields_files");
    NUV_TRACE_LEAVE("check_fields_files");
}

int read_cfg_files(const char *option, const char *value, const char *tag)
{
    return NUV_UPL_module_switch_option(gaFilesSwitches, giNumFilesSwitches, option, value, tag);
}

void process_fld_files(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_files(void)
{
    NUV_TRACE_ENTER("print_summary_files");
    NUV_TRACE_LEAVE("print_summary_files");
}

void set_defaults_files(void)
{
    NUV_TRACE_ENTER("set_defaults_files");
    giDatasetsCreated = giDatasetsCreateFailed = giDatasetsCreateErrors = 0;
    giDatasetsUpdated = giDatasetsUpdateFailed = 0;
    giDatasetsRevised = giDatasetsReviseFailed = giDatasetsNotFound = 0;
    giFilesImported = giFilesImportFailed = giFilesImportErrors = 0;
    giRefsCreated = giRefsCreateFailed = giRefsRemoved = giRefsRemoveFailed = 0;
    giFormsCreated = giFormsCreateFailed = giFormsCreateErrors = 0;
    giFormsUpdated = giFormsUpdateFailed = giFormsNotFound = giFormsBadType = 0;
    NUV_TRACE_LEAVE("set_defaults_files");
}

// The dataset defaults are set by the registry after every module's init.
void init_files(void)
{
}

void usage_files(void)
{
    printf("\nDATASETS mode: -m=DATASETS\n");
    printf("    -ds_type=<type>      Dataset type of the datasets to upload.\n");
    NUV_UPL_usage_option_line("CREATE DATASET", "ON|OFF", "Controls if new datasets should be created.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE DATASET", "ON|OFF", "Controls if existing datasets should be updated.", NULL, NULL);
}
