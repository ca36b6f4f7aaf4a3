// The folders upload module: its record's operations as far as the run's own steps need them.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"

NUV_UPL_folder_positions_t folder_pos = {0, 0, 0};
char *gpszFolderName = NULL;
int giFolderName = 0;
int giGotFolderConfigOptions = 0;
int glGlobalSearch = 0;
int giFolderCreate = 1;
int giFolderUpdate = 0;
int giTopFolderCreate = -1;
int giTopFolderUpdate = -1;
int giPutFailsInNewstuff = 0;
char *gpszMultipleTopFoldersOption = NULL;
static char *gpszFolderSeparator = NULL;
static char *gpszTopFolder = NULL;
static char *gpszTopFolderDesc = NULL;
static char *gpszDefaultFolderDesc = NULL;
static char *gpszFolderType = NULL;
static char *gpszTopFolderType = NULL;

static const NUV_UPL_module_switch_t gaFolderSwitches[] = {
    {"GLOBAL FOLDER SEARCH", &glGlobalSearch},
    {"PUT FAILS IN NEWSTUFF", &giPutFailsInNewstuff},
    {"FOLDER CREATE", &giFolderCreate},
    {"FOLDER UPDATE", &giFolderUpdate},
    {"TOP FOLDER CREATE", &giTopFolderCreate},
    {"TOP FOLDER UPDATE", &giTopFolderUpdate},
};
static const int giNumFolderSwitches = (int)(sizeof(gaFolderSwitches) / sizeof(gaFolderSwitches[0]));

typedef struct folder_text_option_s {
    const char *pszKeyword;
    char **ppszText;
} folder_text_option_t;

static const folder_text_option_t gaFolderTexts[] = {
    {"FOLDER NAME", &gpszFolderName},
    {"FOLDER SEPARATOR", &gpszFolderSeparator},
    {"TOP FOLDER", &gpszTopFolder},
    {"TOP FOLDER DESCRIPTION", &gpszTopFolderDesc},
    {"DEFAULT FOLDER DESCRIPTION", &gpszDefaultFolderDesc},
    {"FOLDER TYPE", &gpszFolderType},
    {"TOP FOLDER TYPE", &gpszTopFolderType},
    {"MULTIPLE TOP FOLDERS OPTION", &gpszMultipleTopFoldersOption},
};
static const int giNumFolderTexts = (int)(sizeof(gaFolderTexts) / sizeof(gaFolderTexts[0]));

void check_args_folders(void)
{
    NUV_TRACE_ENTER("check_args_folders");
    const char *pszTop = HDK_ask_cli_argument("-tf=");
    if (pszTop != NULL) {
        NUV_FREE(gpszTopFolder);
        gpszTopFolder = NUV_STR_dup(pszTop);
        NUV_UPL_write_cfg_option("CLA", "-tf=<Top Folder>", gpszTopFolder);
    }
    const char *pszSep = HDK_ask_cli_argument("-fs=");
    if (pszSep != NULL) {
        NUV_FREE(gpszFolderSeparator);
        gpszFolderSeparator = NUV_STR_dup(pszSep);
        NUV_UPL_write_cfg_option("CLA", "-fs=<Folder Separator>", gpszFolderSeparator);
    }
    NUV_TRACE_LEAVE("check_args_folders");
}

void folders_read_preferences(void)
{
    NUV_TRACE_ENTER("folders_read_preferences");
    NUV_TRACE_LEAVE("folders_read_preferences");
}

void record_settings_folders(void)
{
    NUV_STR_format(gszMsg, "  << FOLDER Settings >>\n\n");
    record_msg();
    for (int i = 0; i < giNumFolderTexts; i++) {
        NUV_UPL_write_cfg_option("", gaFolderTexts[i].pszKeyword, *gaFolderTexts[i].ppszText);
    }
    NUV_UPL_module_switch_settings(gaFolderSwitches, giNumFolderSwitches);
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

void check_fields_folders(void)
{
    NUV_TRACE_ENTER("check_fields_folders");
    NUV_TRACE_LEAVE("check_fields_folders");
}

int read_cfg_folders(const char *option, const char *value, const char *tag)
{
    for (int i = 0; i < giNumFolderTexts; i++) {
        if (strcmp(option, gaFolderTexts[i].pszKeyword) == 0) {
            NUV_UPL_write_cfg_option(tag, option, value);
            NUV_FREE(*gaFolderTexts[i].ppszText);
            *gaFolderTexts[i].ppszText = NUV_STR_dup(value);
            giGotFolderConfigOptions = 1;
            return 1;
        }
    }
    if (NUV_UPL_module_switch_option(gaFolderSwitches, giNumFolderSwitches, option, value, tag)) {
        giGotFolderConfigOptions = 1;
        return 1;
    }
    return 0;
}

void process_fld_folders(const char *field, int position, int *used)
{
    (void)field;
    (void)position;
    (void)used;
}

void print_summary_folders(void)
{
    NUV_TRACE_ENTER("print_summary_folders");
    NUV_TRACE_LEAVE("print_summary_folders");
}

void set_defaults_folders(void)
{
    NUV_TRACE_ENTER("set_defaults_folders");
    giFolderName = gpszFolderName != NULL && gpszFolderName[0] != '\0' ? 1 : 0;
    if (gpszMultipleTopFoldersOption != NULL && strcmp(gpszMultipleTopFoldersOption, "NONE") != 0 &&
        strcmp(gpszMultipleTopFoldersOption, "FIRST") != 0 && strcmp(gpszMultipleTopFoldersOption, "ALL") != 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: Invalid option value '%s' for option '%s'!\n",
                 gpszMultipleTopFoldersOption, "MULTIPLE TOP FOLDERS OPTION");
        write_msg();
        giSetModuleDefaultsErrors++;
    }
    NUV_TRACE_LEAVE("set_defaults_folders");
}

void init_folders(void)
{
    folder_pos.FolderPath = folder_pos.FolderDesc = folder_pos.FolderType = 0;
    gpszFolderName = NULL;
    giFolderName = 0;
    giGotFolderConfigOptions = 0;
    glGlobalSearch = 0;
    giFolderCreate = 1;
    giFolderUpdate = 0;
    giTopFolderCreate = -1;
    giTopFolderUpdate = -1;
    giPutFailsInNewstuff = 0;
    gpszMultipleTopFoldersOption = NUV_STR_dup("NONE");
    giItemsInserted = giItemsInsertFailed = 0;
    giFoldersCreated = giFoldersCreateFailed = giFoldersCreateErrors = 0;
    giFoldersUpdated = giFoldersUpdateFailed = 0;
    giFoldersAttached = giFoldersAttachFailed = 0;
    giFoldersAlreadyAtt = giAddedToNewstuff = 0;
}

void usage_folders(void)
{
    printf("\nFOLDERS modes: -m=FOLDER_CREATE | FOLDER_INSERT | FOLDERS\n");
    printf("    -tf=<top folder>     Top folder of the folder paths.\n");
    printf("    -fs=<separator>      Separator of the folder names in a folder path.\n");
    printf("    -folder=<folder>     Folder into which uploaded objects are put.\n");
    NUV_UPL_usage_option_line("FOLDER NAME", "<folder name>", "Folder into which uploaded objects are put.", NULL, NULL);
    NUV_UPL_usage_option_line("FOLDER SEPARATOR", "<separator>", "Separator of the folder names in a path.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("TOP FOLDER", "<folder name>", "Top folder of the folder paths.", NULL, NULL);
}
