// The BOM upload modes: their arguments, the view type of the run and the help text.
#include <stdio.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"

tag_t gtViewType = NULLTAG;

void check_args_bom(void)
{
    NUV_TRACE_ENTER("check_args_bom");
    const char *pszFormat = HDK_ask_cli_argument("-bf=");
    if (pszFormat != NULL) {
        NUV_FREE(gpszBomFormat);
        gpszBomFormat = NUV_STR_dup(pszFormat);
        NUV_UPL_write_cfg_option("CLA", "Bom Format", gpszBomFormat);
    }
    const char *pszViewType = HDK_ask_cli_argument("-vt=");
    if (pszViewType != NULL) {
        NUV_FREE(gpszViewType);
        gpszViewType = NUV_STR_dup(pszViewType);
        NUV_UPL_write_cfg_option("CLA", "View Type", gpszViewType);
    }
    NUV_TRACE_LEAVE("check_args_bom");
}

void get_view_type(void)
{
    NUV_TRACE_ENTER("get_view_type");
    if (gpszViewType != NULL && gpszViewType[0] != '\0') {
        if (NUV_HDK_CALL(ASSY_find_view_type(gpszViewType, &gtViewType)) != 0) {
            NUV_STR_format(gszMsg, "\nERROR: Cannot find View Type [%s]!\n\n", gpszViewType);
            write_msg();
            logout_and_exit();
        }
    } else {
        if (NUV_HDK_CALL(ASSY_ask_default_view_type(&gtViewType)) != 0) {
            NUV_STR_format(gszMsg, "ERROR: Failed to get default view type!\n");
            write_msg();
            logout_and_exit();
        }
        char *pszName = NULL;
        NUV_HDK_CALL(ASSY_ask_view_type_name(gtViewType, &pszName));
        NUV_FREE(gpszViewType);
        gpszViewType = pszName;
    }
    NUV_TRACE_LEAVE("get_view_type");
}

void usage_bom(void)
{
    printf("\nBOM modes: -m=BOM | BOM_ADD\n");
    printf("    -bf=<format>         BOM format: parent_child (or BOM FORMAT, preference NUV_IMP_Bom_Format).\n");
    printf("    -vt=<view type>      BOM view type (or VIEW TYPE, preference NUV_IMP_View_Type).\n");
    NUV_UPL_usage_option_line("CREATE BOMS", "ON|OFF", "Controls if new BOM views should be created.", NULL, NULL);
    NUV_UPL_usage_option_line("UPDATE BOMS", "ON|OFF", "Controls if existing BOM views should be updated.", NULL, NULL);
    NUV_UPL_usage_option_line("BOM UPDATE OPTION", "ADD OCCURRENCES|REPLACE ALL OCCURRENCES|UPDATE OCCURRENCES",
                              "How the occurrences of an existing BOM view are updated.", NULL, NULL);
}
