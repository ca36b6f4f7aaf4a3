// The configuration work of the header line: preferences, optional arguments, defaults, extra
// output files, report mode and the settings report; also the bypass, decided after the header's
// fields are registered, and the configurator context of the run.
#include <stdlib.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_rux_searches.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "upload_boms.h"

// Settles the configuration of a run by layers, each working on the same global settings.
// NUV_UPL_setup drives it: preferences fill what is still empty, command line arguments replace
// what they name, defaults fill the remaining gaps, and report mode then clears the change
// switches before the settings are logged. Text settings are heap strings, so a new value comes
// with a free of the old one. The bypass and the configurator context are entered separately, not
// from NUV_UPL_setup. Messages are built in the shared gszMsg and then written; most fatal errors
// end through logout_and_exit.
int giBypassRequired = 0;
// Read here for the trace and the bypass messages, which quote at most its first 600 characters.
char gszBypassReasons[1024] = "";
// 0 stands for parent_child, 1 for indented and 2 for levels. NUV_UPL_set_defaults lets only 0 go
// on; the other two end with a usage hint.
int giBomFormat = 0;
// NULLTAG means that no item revision rule was named, which is allowed; a named rule that cannot
// be found ends the run.
tag_t gtItemRevRule = NULLTAG;
// Looked up only for a rule named in the settings. When gpszRevRule falls back to "Latest
// Working", just the text is set and this tag stays NULLTAG.
tag_t gtRevRule = NULLTAG;

static const char CONFIGURATOR_CONTEXT_PREF[] = "STV_default_configurator_context";

// NULL and "" count alike, so a setting given without a value is treated as missing and can still
// be filled by a later layer.
static int is_empty(const char *text)
{
    return text == NULL || text[0] == '\0';
}

// --- Configurator context ---

bool NUV_UPL_check_configurator_context_ID(void)
{
    // Without an ID the preference is blanked; with one, the item is found, its type checked and
    // its UID stored in the preference. A false result comes with an error message already
    // written, so the caller need not add its own.
    NUV_TRACE_SCOPE("NUV_UPL_check_configurator_context_ID");
    NUV_TRACE("pszDefConfiguratorContextID = [%s]\n",
              pszDefConfiguratorContextID != NULL ? pszDefConfiguratorContextID : "NULL");

    if (pszDefConfiguratorContextID == NULL) {
        NUV_TRACE("Got NULL context so un-setting pref '%s'...\n", CONFIGURATOR_CONTEXT_PREF);
        // The setter takes an array of char pointers, here one element long, hence a heap copy
        // that is freed right after the call. Its result is not examined: this branch returns true
        // either way.
        char *pszEmpty = NUV_STR_dup("");
        NUV_HDK_CALL(CONF_set_char_values(CONFIGURATOR_CONTEXT_PREF, 1, &pszEmpty));
        NUV_FREE(pszEmpty);
        return true;
    }

    tag_t tItem = NULLTAG;
    const int iFound = NUV_RSRCH_find_item(pszDefConfiguratorContextID, &tItem);
    // A search can succeed and still find nothing, so the tag is tested as well as the result.
    if (iFound != 0 || tItem == NULLTAG) {
        NUV_STR_format(gszMsg, "\nERROR: Could not find the Configurator Context item with ID '%s'!!!\n\n",
                       pszDefConfiguratorContextID);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_check_configurator_context_ID (Item not found)");
        return false;
    }

    // The test goes by descent, not by comparing type names, so a subtype of Cfg0ProductItem
    // passes.
    if (!NUV_RUX_is_descended_from(tItem, "Cfg0ProductItem")) {
        // Starts empty so that the message below shows '' if the type cannot be read.
        char szType[NUV_NAME_BUF_SIZE] = "";
        NUV_DSK_ask_object_type(tItem, szType);
        NUV_STR_format(
            gszMsg,
            "\nERROR: The Configurator Context item with ID '%s' was found with the wrong item type '%s'!!!\n\n",
            pszDefConfiguratorContextID, szType);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_check_configurator_context_ID (Wrong type)");
        return false;
    }

    // The present value is fetched for the trace alone and plays no part in the outcome. It starts
    // as NULL because get_pref looks at the pointer even after a failed read.
    char *pszCurrent = NULL;
    get_pref(CONFIGURATOR_CONTEXT_PREF, &pszCurrent, 0);
    NUV_TRACE("gpszDefaultCCID = [%s]\n", pszCurrent != NULL ? pszCurrent : "NULL");
    NUV_FREE(pszCurrent);

    char *pszUid = NULL;
    int iResult = NUV_HDK_CALL(RUX_tag_to_string(tItem, &pszUid));
    if (iResult == 0 && pszUid != NULL) {
        // Cuts a longer string to its first 14 characters: one of 20 loses its last 6, while one
        // of 14 or fewer stays whole.
        if (strlen(pszUid) > 14) {
            pszUid[14] = '\0';
        }
        iResult = NUV_HDK_CALL(CONF_set_char_values(CONFIGURATOR_CONTEXT_PREF, 1, &pszUid));
    } else if (iResult == 0) {
        // A successful call that yields no string is turned into a failure, so that it reaches the
        // error message below instead of passing as a stored preference.
        iResult = -1;
    }
    // Freed ahead of the result test so that both the error return and the good one are covered.
    NUV_FREE(pszUid);
    if (iResult != 0) {
        NUV_STR_format(gszMsg, "\nERROR: Failed to set pref '%s' with Configurator Context item with ID '%s'!!!\n\n",
                       CONFIGURATOR_CONTEXT_PREF, pszDefConfiguratorContextID);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_check_configurator_context_ID (Pref not set)");
        return false;
    }
    NUV_TRACE("Pref '%s' set with Configurator Context ID '%s'!!!\n\n", CONFIGURATOR_CONTEXT_PREF,
              pszDefConfiguratorContextID);
    return true;
}

// Undoes the run's context. After the free the check must find the pointer NULL, which sends it
// down its no-ID path and blanks the preference. A further call then returns at once.
void NUV_UPL_release_configurator_context(void)
{
    if (pszDefConfiguratorContextID == NULL) {
        return;
    }
    NUV_FREE(pszDefConfiguratorContextID);
    NUV_UPL_check_configurator_context_ID();
}

// --- Bypass ---

int NUV_UPL_set_bypass(void)
{
    // Decides first, then switches. giSetBypassCfgFlag 1 forces the bypass on and 2 forces it off;
    // any other value leaves the decision to giBypassRequired. The return value is 0 on every
    // path, so callers learn the outcome from giBypassRequired, and failures leave through the
    // logout functions.
    NUV_TRACE_SCOPE("NUV_UPL_set_bypass");
    NUV_TRACE("giSetBypassCfgFlag = [%d]\n", giSetBypassCfgFlag);
    if (giSetBypassCfgFlag == 1) {
        NUV_STR_format(gszMsg, "Bypass turned ON in config file!\n\n");
        write_msg();
        giBypassRequired = 1;
    } else if (giSetBypassCfgFlag == 2) {
        NUV_STR_format(gszMsg, "Bypass turned OFF in config file!\n\n");
        write_msg();
        // The config file's OFF wins over a need noted earlier: the flag is cleared, so later
        // readers see no bypass.
        giBypassRequired = 0;
        return 0;
    } else if (!giBypassRequired) {
        return 0;
    }

    NUV_TRACE("BYPASS: User   = [%s]\n", gpszUser != NULL ? gpszUser : "NULL");
    NUV_TRACE("BYPASS: Mode   = [%s][%d]\n", gpszMode != NULL ? gpszMode : "NULL", geMode);
    NUV_TRACE("BYPASS: reason = [%s]\n", gszBypassReasons);

    // A failing privilege call leaves the answer false: no privilege.
    logical lIsSA = false;
    NUV_HDK_CALL(RUX_is_user_sa(&lIsSA));
    if (!lIsSA) {
        NUV_STR_format(
            gszMsg,
            "\n** ERROR: Unable to activate bypass for %s (%.600s).\n          Run program as user with SA/DBA "
            "privelage - exiting **\n\n",
            gpszMode != NULL ? gpszMode : "", gszBypassReasons);
        write_msg();
        logout_and_exit();
        // Keeps the switches below from being reached without the privilege, should the call above
        // come back.
        return 0;
    }
    // The value 3 suppresses the notice and nothing else; the privilege check above and the
    // switching below still apply.
    if (giSetBypassCfgFlag != 3) {
        NUV_STR_format(gszMsg, "Turning on bypass for %s and %.600s... (for user %s)\n\n",
                       gpszMode != NULL ? gpszMode : "", gszBypassReasons, gpszUser != NULL ? gpszUser : "");
        record_msg();
    }
    // Touched only when modify dates are not to be updated; with any other value this environment
    // setting stays as it is.
    if (giUpdateModifyDates == 0) {
        if (NUV_HDK_CALL(RUX_set_env_info(RUX_bypass_attr_update, false, 0, 0.0, NULLTAG, NULL)) != 0) {
            NUV_UPL_logout_on_error();
        }
    }
    // Two separate switches, one in the RUX environment and one in HDK. Both are tested, and a
    // failure of either goes to NUV_UPL_logout_on_error.
    if (NUV_HDK_CALL(RUX_set_env_info(RUX_bypass_access_check, true, 0, 0.0, NULLTAG, NULL)) != 0) {
        NUV_UPL_logout_on_error();
    }
    if (NUV_HDK_CALL(HDK_set_bypass(true)) != 0) {
        NUV_UPL_logout_on_error();
    }
    // Each path to this point already has a non-zero value; this settles it at exactly 1.
    giBypassRequired = 1;
    // Three states: 1 enables the callbacks, 0 disables them, and any other value leaves the
    // environment's own setting alone.
    if (giSetAttrCallbacks == 1 || giSetAttrCallbacks == 0) {
        if (NUV_HDK_CALL(
                RUX_set_env_info(RUX_enable_set_attr_callbacks, giSetAttrCallbacks == 1, 0, 0.0, NULLTAG, NULL)) != 0) {
            NUV_UPL_logout_on_error();
        }
    }
    if (!is_empty(gpszRegisterApplications)) {
        NUV_UPL_RUX_register_applications(gpszRegisterApplications);
    }
    return 0;
}

// --- Preferences and defaults ---

void get_pref(const char *name, char **value, int required)
{
    // The caller must set *value to NULL beforehand, since it is examined even when the read
    // fails, and must free the string afterwards. The required flag selects between a console
    // message and clearing the error; it never stops the run.
    NUV_TRACE_SCOPE("get_pref");
    NUV_TRACE("Reading Preference \"%s\"\n", name);
    NUV_TRACE("iCheckGotVal = [%d]\n", required);
    const int iResult = NUV_HDK_CALL(CONF_ask_char_value(name, 0, value));
    NUV_TRACE("retcode = [%d]\n", iResult);
    if (required) {
        // Printed to the console only. The caller still gets the empty value and has to cope with
        // it.
        if (*value == NULL || (*value)[0] == '\0') {
            printf("ERROR: The preference \"%s\" must be set!\n\n", name);
        }
    } else {
        // A missing optional preference leaves no error behind for the next error report.
        FAULT_clear_last_error(iResult != 0 ? iResult : 1700);
    }
    // The password preferences (NUV_IMP_PW_...) keep their values out of the trace.
    const char *pszShown = *value == NULL ? "NULL" : strstr(name, "_PW_") != NULL ? "********" : *value;
    NUV_TRACE("Preference [%s] = [%s]\n", name, pszShown);
}

// Reads an optional preference into a setting and echoes it with the tag "PRF" when it has a value.
static void read_pref_setting(const char *pref, char **ppszSetting, int iEcho)
{
    char *pszValue = NULL;
    get_pref(pref, &pszValue, 0);
    // An empty preference leaves the setting as it was, but the returned string may be an
    // allocated "" and is freed all the same.
    if (is_empty(pszValue)) {
        NUV_FREE(pszValue);
        return;
    }
    // The setting takes over the string returned by get_pref without a copy, so pszValue must not
    // be freed after this.
    NUV_FREE(*ppszSetting);
    *ppszSetting = pszValue;
    if (iEcho) {
        NUV_UPL_write_cfg_option("PRF", pref, pszValue);
    }
}

// A preference never replaces a setting that already has a value, so this step has to come before
// the arguments and the defaults, which build on what it leaves.
void read_preferences(void)
{
    NUV_TRACE_SCOPE("read_preferences");
    if (is_empty(gpszDefaultRev)) {
        read_pref_setting("NUV_IMP_Default_Rev", &gpszDefaultRev, 1);
    }
    if (is_empty(gpszItemType)) {
        read_pref_setting("NUV_IMP_Item_Type", &gpszItemType, 1);
    }
    // The flag decides here, not the text. Afterwards it is worked out again from the text, so it
    // becomes 1 only if there is a format to use; the folder name below follows the same pattern.
    if (giDateInFormat == 0) {
        read_pref_setting("NUV_IMP_Date_Format", &gpszDateInFormat, 1);
        giDateInFormat = is_empty(gpszDateInFormat) ? 0 : 1;
    }
    if (giFolderName == 0) {
        read_pref_setting("NUV_IMP_Folder_Name", &gpszFolderName, 1);
        giFolderName = is_empty(gpszFolderName) ? 0 : 1;
    }
    if (giBomMode) {
        // Read without an echo, unlike the view type that follows.
        if (is_empty(gpszBomFormat)) {
            read_pref_setting("NUV_IMP_Bom_Format", &gpszBomFormat, 0);
        }
        if (is_empty(gpszViewType)) {
            read_pref_setting("NUV_IMP_View_Type", &gpszViewType, 1);
        }
    }
    NUV_UPL_modules_read_prefs();
}

// Looks a revision rule up by name; a rule that does not exist ends the run with the message.
static void find_rev_rule(const char *name, tag_t *ptRule, const char *format)
{
    *ptRule = NULLTAG;
    const int iResult = NUV_HDK_CALL(SCOPE_find(name, ptRule));
    // A rule counts as missing on an error and also on a successful call that leaves the tag at
    // NULLTAG. The format passed in must hold exactly one %s, for the rule's name.
    if (iResult != 0 || *ptRule == NULLTAG) {
        NUV_STR_format(gszMsg, format, name);
        write_msg();
        logout_and_exit();
    }
}

// Fills whatever preferences and arguments left empty, so it must run after both. It also checks
// what cannot be defaulted, such as the BOM format, and ends the run when that is missing or
// invalid.
void NUV_UPL_set_defaults(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_defaults");
    if (is_empty(gpszItemType)) {
        // The setting may be an allocated empty string, not just NULL, so it is freed before the
        // pointer is replaced.
        NUV_FREE(gpszItemType);
        gpszItemType = NUV_STR_dup("Item");
        NUV_UPL_write_cfg_option("DEF", "Item Type", gpszItemType);
    }
    if (is_empty(gpszDefaultRev)) {
        NUV_FREE(gpszDefaultRev);
        gpszDefaultRev = NUV_STR_dup("A");
        NUV_UPL_write_cfg_option("DEF", "Default Rev", gpszDefaultRev);
    }
    // Must come before the input date format, which falls back to this one. Without a configured
    // value the platform's own text is used, and if that is empty too the run ends.
    if (is_empty(gpszPlatformDateFormat)) {
        const char *pszText = QV_text("DefaultDateFormat");
        if (is_empty(pszText)) {
            NUV_STR_format(gszMsg,
                           "\n** ERROR: Could not read 'DefaultDateFormat' setting from timelocal_locale.xml. **\n"
                           "          Try setting with cfg option %s = %%d-%%b-%%Y %%H:%%M.\n",
                           "QV DATE FORMAT");
            write_msg();
            logout_and_exit();
            return;
        }
        NUV_FREE(gpszPlatformDateFormat);
        gpszPlatformDateFormat = NUV_STR_dup(pszText);
    }
    if (is_empty(gpszDateInFormat)) {
        NUV_FREE(gpszDateInFormat);
        // A copy, not a shared pointer, because each of the two settings is freed on its own.
        gpszDateInFormat = NUV_STR_dup(gpszPlatformDateFormat);
    }
    giDateInFormat = 1;

    // Tests for NULL rather than emptiness: the -update_latest argument may be stored as an empty
    // string, and that still counts as given.
    if (gpszUpdateLatestRev == NULL) {
        giUpdateLatestRev = 0;
    }

    if (!is_empty(gpszItemRevRule)) {
        find_rev_rule(gpszItemRevRule, &gtItemRevRule, "\n** ERROR: Item rev rule '%s' not found!\n\n");
    } else {
        NUV_TRACE("No item rev rule defined.\n");
    }

    if (giBomMode) {
        NUV_TRACE("Bom Format = [%s]\n", gpszBomFormat != NULL ? gpszBomFormat : "NULL");
        if (is_empty(gpszBomFormat)) {
            NUV_STR_format(gszMsg, "\n** ERROR: You must specify a Bom Format ( -bf= ) when using \"%s\" mode\n",
                           gpszMode != NULL ? gpszMode : "");
            write_msg();
            exit_with_usage_hint();
            return;
        }
        if (strcmp(gpszBomFormat, "parent_child") == 0) {
            giBomFormat = 0;
            if (!is_empty(gpszRevRule)) {
                find_rev_rule(gpszRevRule, &gtRevRule, "\n** ERROR: BOM rev rule '%s' not found!\n\n");
            } else {
                NUV_FREE(gpszRevRule);
                gpszRevRule = NUV_STR_dup("Latest Working");
                NUV_UPL_write_cfg_option("DEF", "Revision Rule(For Abs Occ ID)", gpszRevRule);
            }
        } else if (strcmp(gpszBomFormat, "indented") == 0 || strcmp(gpszBomFormat, "levels") == 0) {
            // These two formats are recognised but refused, with a message of their own that sets
            // them apart from a misspelt name.
            giBomFormat = strcmp(gpszBomFormat, "indented") == 0 ? 1 : 2;
            NUV_STR_format(gszMsg, "\nSORRY: The bom format [%s] is currently unavailable\n", gpszBomFormat);
            write_msg();
            exit_with_usage_hint();
            return;
        } else {
            NUV_STR_format(gszMsg, "\n** ERROR: Invalid bom format [%s]\n", gpszBomFormat);
            write_msg();
            exit_with_usage_hint();
            return;
        }
    }

    // Overrides any earlier update settings for this mode. Report mode runs later and still sets
    // giUpdateBoms back to 0.
    if (gpszMode != NULL && strcmp(gpszMode, "BOM_ADD") == 0) {
        NUV_TRACE("Mode is BOM_ADD!  Setting BOM update on in add_occs mode\n");
        giUpdateBoms = 1;
        geBomUpdateMode = NUV_UPL_BOM_ADD_OCCURRENCES;
    }
    if (is_empty(gpszNewlineTok)) {
        NUV_FREE(gpszNewlineTok);
        gpszNewlineTok = NUV_STR_dup("%#10;");
    }
    // Text and switch are set together so that the reported value matches what the run does.
    if (is_empty(gpszUpdateCICO)) {
        NUV_FREE(gpszUpdateCICO);
        gpszUpdateCICO = NUV_STR_dup("OFF");
        giUpdateCICO = 0;
        NUV_UPL_write_cfg_option("DEF", "Update CICO", gpszUpdateCICO);
    }
    // Modules come last so that they can rely on the common settings above. Their errors are
    // counted and reported as one total before the run ends.
    if (NUV_UPL_modules_set_defaults() != 0) {
        NUV_STR_format(gszMsg, "\n** ERROR: There were %d error(s) in setting module defaults!\n\n",
                       giSetModuleDefaultsErrors);
        write_msg();
        logout_and_exit();
    }
}

// --- Header-time setup ---

// An optional argument read at the header replaces its setting and is echoed with "CLA".
static int optional_text_arg(const char *argument, char **ppszSetting, const char *echo_name)
{
    // NULL means the argument was not given, and the setting is kept. An argument with empty text
    // counts as given: it replaces the setting and returns 1.
    const char *pszValue = HDK_ask_cli_argument(argument);
    if (pszValue == NULL) {
        return 0;
    }
    // The argument's text is duplicated below, so the setting stays a heap string that later steps
    // can free.
    NUV_FREE(*ppszSetting);
    *ppszSetting = NUV_STR_dup(pszValue);
    if (echo_name != NULL) {
        NUV_UPL_write_cfg_option("CLA", echo_name, *ppszSetting);
    }
    return 1;
}

// Arguments beat preferences because they are read later: if NUV_IMP_Default_Rev gave "B" and the
// command line has -d=C, the "B" is freed, the setting becomes "C", and NUV_UPL_set_defaults finds
// it filled and leaves it.
void NUV_UPL_check_optional_args(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_check_optional_args");
    optional_text_arg("-t=", &gpszItemType, "Item Type");
    optional_text_arg("-d=", &gpszDefaultRev, "Default Rev");
    // The flag is raised only when the argument was given, so a value found by read_preferences
    // keeps its own flag.
    if (optional_text_arg("-df=", &gpszDateInFormat, "Date In Format")) {
        giDateInFormat = 1;
    }
    if (optional_text_arg("-folder=", &gpszFolderName, "Folder Name")) {
        giFolderName = 1;
    }
    // A NULL echo name means the value is stored without a "CLA" line.
    optional_text_arg("-update_latest", &gpszUpdateLatestRev, NULL);
    optional_text_arg("-nt=", &gpszNewlineTok, "Newline Token");
    if (giBomMode) {
        check_args_bom();
    }
    // The module's handler is optional, so the pointer is tested before the call.
    if (gCurrentModule.check_args != NULL) {
        NUV_TRACE("Checking module arguments\n");
        gCurrentModule.check_args();
    } else {
        NUV_TRACE("No module argument defined\n");
    }
}

// Forms the name of an extra output file from the base name; a name that does not fit its buffer
// is refused, and the process ends with exit code 1.
static void extra_file_name(char *szName, size_t iSize, const char *base, const char *suffix)
{
    // A non-zero result is taken to mean that the name was cut. One place goes to the terminator,
    // so a buffer of 256 would hold names of up to 255 characters.
    if (NUV_STR_format(szName, iSize, "%s%s", base, suffix)) {
        printf("\n** ERROR: Output file name '%s%s' is longer than %d characters - exiting **\n\n", base, suffix,
               (int)iSize - 1);
        exit(1);
    }
}

// Opens one extra output file for writing, unbuffered; a file that cannot be opened ends the
// process with exit code 1.
static FILE *open_extra_file(const char *szName, const char *message)
{
    // The claim comes before the opening because mode "w" empties an existing file; a refused
    // claim ends the run while the file is still intact.
    if (NUV_UPL_claim_file(szName, "extra output file", 1) != 0) {
        logout_and_exit();
    }
    FILE *fp = NUV_UPL_open_output_file(szName, "extra output file", "w", 1);
    if (fp == NULL) {
        NUV_STR_format(gszMsg, message, szName);
        write_msg();
        logout_and_exit();
    }
    return fp;
}

// Validation and the log formats exclude each other: with validation on, only the field report is
// opened and the CSV and DELIM requests are ignored. Otherwise both formats may be open at once.
void NUV_UPL_open_extra_output_files(void)
{
    char szBase[NUV_UPL_FILE_NAME_SIZE];

    NUV_TRACE_SCOPE("NUV_UPL_open_extra_output_files");
    /* The base is the log's own name less its extension: a dot in a folder's name is no
       extension's, and cutting there would put the files in another folder. */
    NUV_UPL_file_base(gszLogFile, szBase, sizeof(szBase));
    // Here -1 counts as off. It has to become 0 because the tests that follow, here and in the
    // settings report, treat any non-zero value as on.
    if (giDataValidation == -1) {
        giDataValidation = 0;
    }
    if (giDataValidation != 0) {
        extra_file_name(gszValidationFile, sizeof(gszValidationFile), szBase, "_field_report.txt");
        fValidationFile = open_extra_file(
            gszValidationFile,
            "\n** ERROR: Could not open field validation report file '%s' for writing - exiting **\n\n");
    } else if (gpszLogFileFormats != NULL) {
        // Once formats are listed, CSV output is off unless the list names it, so "DELIM" alone
        // leaves no CSV file.
        giCSVOutput = 0;
        // Formats are found by substring, so their order and separator do not matter. With the
        // base "run1", "CSV,DELIM" opens run1_out.csv and run1_out.txt.
        if (strstr(gpszLogFileFormats, "CSV") != NULL) {
            extra_file_name(gszCSVFile, sizeof(gszCSVFile), szBase, "_out.csv");
            NUV_UPL_write_cfg_option("DEF", "Output file - CSV", gszCSVFile);
            giCSVOutput = 1;
            fCSVFile =
                open_extra_file(gszCSVFile, "\n** ERROR: Could not open CSV file '%s' for writing - exiting **\n\n");
        }
        if (strstr(gpszLogFileFormats, "DELIM") != NULL) {
            extra_file_name(gszDelimFile, sizeof(gszDelimFile), szBase, "_out.txt");
            NUV_UPL_write_cfg_option("DEF", "Output file - DELIM", gszDelimFile);
            giDelimOutput = 1;
            fDelimFile = open_extra_file(gszDelimFile,
                                         "\n** ERROR: Could not open DELIM file '%s' for writing - exiting **\n\n");
        }
    }
}

static void report_mode_line(const char *text)
{
    NUV_STR_copy(gszMsg, text);
    write_msg();
}

// Runs after arguments and defaults so that its zeros have the last word, even over the BOM_ADD
// mode. Without a report file nothing is changed.
void NUV_UPL_report_mode_setup(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_report_mode_setup");
    if (!giReportFile) {
        NUV_TRACE("No report file specified.\n");
        return;
    }
    report_mode_line("\n*********************************************************************\n");
    report_mode_line("***\n");
    NUV_STR_format(gszMsg, "*** Running in Report Mode.  Report file = '%s'\n", gszReportFile);
    write_msg();
    report_mode_line("*** All CREATE and UPDATE options have been turned OFF!!\n");
    report_mode_line("***\n");
    report_mode_line("*********************************************************************\n");

    // A plain list with nothing to derive it from: a new switch that lets the run create or update
    // something must be added here by hand, or report mode will not turn it off.
    giCreateStatus = 0;
    giCreateItems = giCreateRevs = 0;
    giUpdateItems = giUpdateRevs = 0;
    giUpdateItemAttachs = 0;
    giUpdateRevAttachs = 0;
    giCreateECItems = giUpdateECItems = giCreateECRevs = giUpdateECRevs = 0;
    giECProcessAutoInit = 0;
    giCreateCICO = 0;
    giUpdateCICO = 0;
    giCreateForms = giUpdateForms = 0;
    giPasteRelations = giCutRelations = 0;
    giCreateDataset = giUpdateDataset = 0;
    giCreateBoms = giUpdateBoms = 0;
    giCreateParentItems = giCreateParentRevs = giCreateChildItems = giCreateChildRevs = 0;
    giCreateModularVariantOption = giUpdateModularVariantOption = 0;
    giCreateLegacyVariantOption = giUpdateLegacyVariantOption = 0;
    giCreateProcesses = giUpdateProcesses = giCreateProcessRevs = giUpdateProcessRevs = 0;
    giCreateOperations = giUpdateOperations = giCreateOperationRevs = giUpdateOperationRevs = 0;
    giCreateActivities = giUpdateActivities = 0;
    giCreateActivityForms = giUpdateActivityForms = giCreateActivityDatasets = giUpdateActivityDatasets = 0;
    giCreateWorkAreas = giUpdateWorkAreas = giCreateWorkAreaRevs = giUpdateWorkAreaRevs = 0;
    giCreateCC = giCreateCCAlways = giUpdateCC = giCreateSC = giUpdateSC = 0;
    giCreateCfgContext = giUpdateCfgContext = 0;
    giCreateCCStructure = giUpdateCCStructure = giCreateSCStructure = giUpdateSCStructure = 0;
    giCreateWFProcess = giUpdateWFProcess = 0;
    // These two settings are text rather than switches, so they are turned off by freeing them.
    NUV_FREE(gpszCreateRuxObjects);
    NUV_FREE(gpszUpdateRuxObjects);

    // Report mode changes nothing in the database, whatever the other switches say: release and
    // un-release, status and sequence changes, folders, projects, classification, identifiers,
    // occurrence effectivity, variant rules and the blanking of remote owning sites are off too.
    giReleaseItem = giReleaseBasedOnItem = 0;
    giUnreleaseItems = giUnreleaseRevs = 0;
    giCreateRevSeqs = giUpdateRevSeqs = giSetPrevRevSeqImmune = 0;
    giCreateLegacyVarRule = giUpdateLegacyVarRule = 0;
    giOccEffCreate = giOccEffUpdate = 0;
    giUpdateRemoteObjects = 0;
    giFolderCreate = giFolderUpdate = giTopFolderCreate = giTopFolderUpdate = 0;
    // Clears the flag alone; the name's text stays and still appears in the FOLDER NAME row of the
    // settings report.
    giFolderName = 0;
    giCreateProjects = giUpdateProjects = 0;
    giVexorinCreateTXO = giVexorinUpdateTXO = 0;
    giCreateIdentifiers = giUpdateIdentifiers = giCreateIdentifierRevs = giUpdateIdentifierRevs = 0;
}

// The order carries the precedence: preferences, then arguments, then defaults. Output files are
// opened after the defaults and before the report, which prints their names, and report mode comes
// just ahead of the report so that the log shows the cleared switches. Moving a step changes which
// value wins or what is logged.
void NUV_UPL_setup(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_setup");
    read_preferences();
    NUV_UPL_check_optional_args();
    NUV_UPL_apply_item_mode_limits();
    NUV_UPL_set_defaults();
    get_view_type();
    NUV_UPL_open_extra_output_files();
    NUV_UPL_report_mode_setup();
    NUV_UPL_record_config_options();
    printf("\n");
}
