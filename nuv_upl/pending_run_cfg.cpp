/*
 * pending_run_cfg.cpp
 *
 * Stand-ins for the configuration, mode and module-registry code until it
 * lands: the option echo, a small option handler that knows only the batch
 * and logout keywords (every other keyword is reported as unknown), the
 * configuration file reader, the built-in item modes, and an empty module
 * registry.  The configuration code replaces this file.
 */
#include "nuv_data_upload.h"

#include <hdk/hdk.h>
#include "nuv_lib.h"

#include <stdlib.h>
#include <string.h>

// Turns "KEYWORD = value" lines into global settings and checks the program mode. read_config_file
// passes each usable line to NUV_UPL_set_cfg_option, which splits it in place, echoes known
// options and sets the batch and logout globals. NUV_UPL_set_mode then accepts one of the built-in
// item modes or ends with a usage hint.
char *gpszMode = NULL;
int   giBomMode = 0;
int   giBomFormat = 0;
int   giBypassLogout = 0;
char *gpszDelimFormatSep = NULL;
char *pszDefConfiguratorContextID = NULL;

void NUV_UPL_write_cfg_option(const char *pszTag, const char *pszKeyword, const char *pszValue)
{
    // The tag decides where the echo goes: tagged options are printed, and only "CLA" ones are
    // logged too, while untagged ones go to the log alone. An empty value drops a tagged option
    // but leaves an untagged one as a bare keyword.
    if (pszTag != NULL && pszTag[0] != '\0')
    {
        if (pszValue == NULL || pszValue[0] == '\0')
        {
            NUV_TRACE("NUV_UPL_write_cfg_option: %s is empty.\n", pszKeyword);
            return;
        }
        printf("[%s] %-*s  =  [%s]\n", pszTag, 34, pszKeyword, pszValue);
        if (strcmp(pszTag, "CLA") == 0 && fLogFile != NULL)
            fprintf(fLogFile, "[%s] %-*s  =  [%s]\n", pszTag, 34, pszKeyword, pszValue);
        return;
    }
    if (fLogFile == NULL) return;
    if (pszValue == NULL || pszValue[0] == '\0')
        fprintf(fLogFile, "     %-*s\n", 34, pszKeyword);
    else
        fprintf(fLogFile, "     %-*s  =  [%s]\n", 34, pszKeyword, pszValue);
}

void NUV_UPL_write_cfg_option_int(const char *pszTag, const char *pszKeyword, int iValue)
{
    char szValue[32];
    snprintf(szValue, sizeof(szValue), "%d", iValue);
    NUV_UPL_write_cfg_option(pszTag, pszKeyword, szValue);
}

static const char *source_tag(int iSource)
{
    // Any source other than 1 or 2 is shown as "DAT"; the option lines of the data file come in
    // with 0.
    return iSource == 1 ? "CFG" : (iSource == 2 ? "BST" : "DAT");
}

int NUV_UPL_set_cfg_option(char *pszLine, int iSource)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_cfg_option");
    char *pszEq = strchr(pszLine, '=');
    // The line is cut at its first '=', so the buffer must be writable and a later '=' stays in
    // the value: "batch size = 500" gives "BATCH SIZE" and "500". A line without '=' or without a
    // value is skipped and returns 0.
    if (pszEq == NULL) return 0;
    *pszEq = '\0';
    char *pszKeyword = NUV_STR_trim(pszLine);
    NUV_STR_to_upper(pszKeyword);
    char *pszValue = NUV_STR_trim(pszEq + 1);
    if (pszValue == NULL || pszValue[0] == '\0') return 0;
    const char *pszTag = source_tag(iSource);

    if (strcmp(pszKeyword, "BATCH START LINE") == 0)
    {
        NUV_UPL_write_cfg_option(pszTag, pszKeyword, pszValue);
        giDataLineStart = atoi(pszValue);
    }
    else if (strcmp(pszKeyword, "BATCH SIZE") == 0)
    {
        NUV_UPL_write_cfg_option(pszTag, pszKeyword, pszValue);
        giDataLineBatchSize = atoi(pszValue);
        if (giDataLineStart == 0 && giDataLineBatchNo == 0) giDataLineStart = 1;
        NUV_UPL_get_batch_start_and_end(1);
    }
    else if (strcmp(pszKeyword, "BYPASS LOGOUT") == 0)
    {
        NUV_UPL_write_cfg_option(pszTag, pszKeyword, pszValue);
        giBypassLogout = strstr("ON|YES|1", pszValue) != NULL;
    }
    else
    {
        printf("[%s] Unknown config option [%s]\n", pszTag, pszKeyword);
    }
    // Unknown keywords return 0 as well, so they are printed but do not stop the run.
    return 0;
}

void read_config_file(void)
{
    NUV_TRACE_SCOPE("read_config_file");
    // The handle is closed and cleared at the end, so a second call returns here.
    if (fConfigFile == NULL) return;
    while (fgets(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, fConfigFile) != NULL)
    {
        size_t iLen = strlen(gszInputLine);
        if (iLen > 0 && gszInputLine[iLen - 1] == '\n') gszInputLine[--iLen] = '\0';
        if (iLen > 0 && gszInputLine[iLen - 1] == '\r') gszInputLine[--iLen] = '\0';
        char *pszLine = NUV_STR_trim(gszInputLine);
        if (pszLine[0] == '\0' || pszLine[0] == '#') continue;
        NUV_UPL_set_cfg_option(pszLine, 1);
    }
    fclose(fConfigFile);
    fConfigFile = NULL;
}

void NUV_UPL_set_mode(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_mode");
    static const char *apszItemModes[] = { "CREATE", "ITEMS", "UPDATE", "UPDATE_FULL", "UPDATE_CREATE" };
    // The default is duplicated because the mode is changed to upper case in place, which a string
    // literal does not allow.
    if (gpszMode == NULL || gpszMode[0] == '\0') gpszMode = NUV_STR_dup("ITEMS");
    NUV_STR_to_upper(gpszMode);
    for (const char *pszWord : apszItemModes)
    {
        if (strcmp(gpszMode, pszWord) == 0) return;
    }
    printf("\nInvalid program mode '%s'!\n\n", gpszMode);
    exit_with_usage_hint();
}

void NUV_UPL_register_functions(void)
{
}

void NUV_UPL_modules_init(void)
{
}

void NUV_UPL_module_usage(const char *pszPattern)
{
    (void)pszPattern;
}

void NUV_UPL_modules_print_summary(void)
{
    NUV_UPL_SNPRINTF(gszMsg, "\nThe summary report is not available in this build.\n");
    write_msg();
}

bool NUV_UPL_check_configurator_context_ID(void)
{
    // The check passes whatever pszDefConfiguratorContextID holds.
    return true;
}
