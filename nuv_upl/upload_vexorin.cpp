// The classification upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

int giVexorinCreateTXO = 1;
int giVexorinUpdateTXO = 0;


void check_args_vexorin(void)
{
    NUV_TRACE_ENTER("check_args_vexorin");
    NUV_TRACE_LEAVE("check_args_vexorin");
}

void vexorin_read_preferences(void)
{
    NUV_TRACE_ENTER("vexorin_read_preferences");
    NUV_TRACE_LEAVE("vexorin_read_preferences");
}

void record_settings_vexorin(void)
{
    NUV_STR_format(gszMsg, "  << VEXORIN Settings >>\n\n");
    record_msg();
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_vexorin(void)
{
    NUV_TRACE_ENTER("check_fields_vexorin");
    NUV_TRACE_LEAVE("check_fields_vexorin");
}

int read_cfg_vexorin(const char *option, const char *value, const char *tag)
{
    (void)option;
    (void)value;
    (void)tag;
    return 0;
}

void process_fld_vexorin(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_vexorin(void)
{
    NUV_TRACE_ENTER("print_summary_vexorin");
    NUV_TRACE_LEAVE("print_summary_vexorin");
}

void set_defaults_vexorin(void)
{
    NUV_TRACE_ENTER("set_defaults_vexorin");
    if (gpszMode != NULL && strcmp(gpszMode, "VEXORIN") == 0) {
        geMode = NUV_MODE_VEXORIN;
    }
    giVexorinTXOCreated = giVexorinTXOCreateFailed = giVexorinTXOCreateErrors = 0;
    giVexorinTXOUpdated = giVexorinTXOUpdateFailed = giVexorinTXONotFound = giVexorinNotFound = 0;
    giVexorinTXOObjsClassified = giVexorinTXOObjsClassifyFailed = 0;
    giVexorinTXODeleted = giVexorinTXODeleteFailed = 0;
    NUV_TRACE_LEAVE("set_defaults_vexorin");
}

void init_vexorin(void)
{
    giVexorinCreateTXO = 1;
    giVexorinUpdateTXO = 0;
}

void usage_vexorin(void)
{
    printf("\nVEXORIN mode: -m=VEXORIN\n");
    NUV_UPL_usage_text_line("TaxoClassID", "Classification class of the line's classification object.", NULL, NULL);
}
