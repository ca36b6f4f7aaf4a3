// The relations upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

int giCutRelations = 0;
int giPasteRelations = 1;
char *gpszRelName = NULL;
char *gpszRelMultiParentOption = NULL;


void check_args_rel(void)
{
    NUV_TRACE_ENTER("check_args_rel");
    NUV_TRACE_LEAVE("check_args_rel");
}

void rel_read_preferences(void)
{
    NUV_TRACE_ENTER("rel_read_preferences");
    NUV_TRACE_LEAVE("rel_read_preferences");
}

void record_settings_rel(void)
{
    NUV_STR_format(gszMsg, "  << RELATIONS Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "RELATION NAME", gpszRelName);
    NUV_UPL_write_cfg_option("", "CUT RELATIONS", giCutRelations != 0 ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "PASTE RELATIONS", giPasteRelations != 0 ? "ON" : "OFF");
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_rel(void)
{
    NUV_TRACE_ENTER("check_fields_rel");
    NUV_TRACE_LEAVE("check_fields_rel");
}

int read_cfg_rel(const char *option, const char *value, const char *tag)
{
    // CUT RELATIONS and PASTE RELATIONS keep their value for a word that is neither on nor off.
    int *piSwitch = NULL;
    if (strcmp(option, "CUT RELATIONS") == 0) {
        piSwitch = &giCutRelations;
    } else if (strcmp(option, "PASTE RELATIONS") == 0) {
        piSwitch = &giPasteRelations;
    }
    if (piSwitch != NULL) {
        NUV_UPL_write_cfg_option(tag, option, value);
        if (strstr("ON|YES|1", value) != NULL) {
            *piSwitch = 1;
        } else if (strstr("OFF|NO|0", value) != NULL) {
            *piSwitch = 0;
        }
        return 1;
    }
    if (strcmp(option, "RELATION NAME") == 0) {
        NUV_UPL_write_cfg_option(tag, option, value);
        NUV_FREE(gpszRelName);
        gpszRelName = NUV_STR_dup(value);
        return 1;
    }
    (void)option;
    (void)value;
    (void)tag;
    return 0;
}

void process_fld_rel(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_rel(void)
{
    NUV_TRACE_ENTER("print_summary_rel");
    NUV_TRACE_LEAVE("print_summary_rel");
}

void set_defaults_rel(void)
{
    NUV_TRACE_ENTER("set_defaults_rel");
    giRelationsCut = giRelationsCutFailed = giRelationsPasted = giRelationsPasteFailed = 0;
    giRelationsExisting = giParentsNotFound = giChildrenNotFound = giRelTypesNotFound = 0;
    NUV_TRACE_LEAVE("set_defaults_rel");
}

void init_relations(void)
{
    NUV_FREE(gpszRelName);
    gpszRelName = NUV_STR_dup("ORDA_specification");
    NUV_FREE(gpszRelMultiParentOption);
    gpszRelMultiParentOption = NUV_STR_dup("FIRST");
    giCutRelations = 0;
}

void usage_rel(void)
{
    printf("\nRELATIONS mode: -m=RELATIONS\n");
    printf("    -rel=<relation>      Relation type to cut or paste.\n");
    NUV_UPL_usage_option_line("RELATION NAME", "<relation type>", "Relation type to cut or paste.", NULL, NULL);
    NUV_UPL_usage_option_line("CUT RELATIONS", "ON|OFF", "Controls if relations should be cut.", NULL, NULL);
    NUV_UPL_usage_option_line("PASTE RELATIONS", "ON|OFF", "Controls if relations should be pasted.", NULL, NULL);
}
