// The upload modes and the registry of the upload modules.
#include "nuv_register_modules.h"

#include <stdio.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_relations.h"

// Turns the mode word in gpszMode into mode numbers, item switches and a current upload module,
// and passes the program's phases on to the upload modules through fixed tables.
// NUV_UPL_register_functions has to run first, since the lookups and loops see empty tables until
// then. NUV_UPL_set_mode then picks the mode and ends in NUV_UPL_get_functions, which leaves its
// result in gpszCurrentModuleName and gCurrentModule. Argument checks, preferences, field checks
// and defaults run for every module whatever the mode is, while recording settings and choosing
// failure counters depend on the current module.
int geMode = NUV_MODE_ITEMS;
// Set to 1 for BOM, BOM_ADD and MFG. When no module is current, it tells the BOM modes from the
// item mode.
int giBomMode = 0;

// The table pointers and their counts are set together. With the counts at 0 the loops below run
// no pass, so the NULL pointers are not read before registration.
const NUV_UPL_usage_t *gaUsageFunctions = NULL;
int giNumUsageFunctions = 0;
const NUV_UPL_module_t *gaModuleFunctions = NULL;
int giNumModuleFunctions = 0;
const NUV_UPL_mode_t *gaModuleModes = NULL;
int giNumModuleModes = 0;
// NULL when the mode has no module, as with the item modes, BOM and BOM_ADD. Otherwise it points
// at a literal in gaModeTable, so it must not be freed.
const char *gpszCurrentModuleName = NULL;
// A copy of the current module's table row, not a pointer into the table, so it can be changed
// without touching the row.
NUV_UPL_module_t gCurrentModule = {NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL};
int giSetModuleDefaultsErrors = 0;

// Help groups rather than modes: ITEMS and BOM have help here but no row in gaModuleTable.
static const NUV_UPL_usage_t gaUsageTable[] = {
    {"ITEMS", usage_items},     {"BOM", usage_bom},           {"FORMS", usage_form},
    {"RELATIONS", usage_rel},   {"FOLDERS", usage_folders},   {"DATASETS", usage_files},
    {"VEXORIN", usage_vexorin}, {"PROJECTS", usage_projects}, {"IDENTIFIERS", usage_identifiers},
    {"MFG", usage_mfg},         {"WORKFLOW", usage_workflow}, {"RUX", usage_rux},
};

// The initialisers are positional: the name, then ten functions. The loops call them without a
// NULL test, so a new row must fill those slots. Row order matters too, because the first module
// to claim a config option or a field keeps it from the later ones.
static const NUV_UPL_module_t gaModuleTable[] = {
    {"Forms", check_args_form, form_read_preferences, record_settings_form, check_fields_form, read_cfg_form,
     process_fld_form, create_form, print_summary_form, set_defaults_form, init_form},
    {"Folders", check_args_folders, folders_read_preferences, record_settings_folders, check_fields_folders,
     read_cfg_folders, process_fld_folders, create_folders, print_summary_folders, set_defaults_folders, init_folders},
    {"Datasets", check_args_files, files_read_preferences, record_settings_files, check_fields_files, read_cfg_files,
     process_fld_files, create_files, print_summary_files, set_defaults_files, init_files},
    {"Relations", check_args_rel, rel_read_preferences, record_settings_rel, check_fields_rel, read_cfg_rel,
     process_fld_rel, create_rel, print_summary_rel, set_defaults_rel, init_relations},
    {"Projects", check_args_projects, projects_read_preferences, record_settings_projects, check_fields_projects,
     read_cfg_projects, process_fld_projects, create_projects, print_summary_projects, set_defaults_projects,
     init_projects},
    {"Vexorin", check_args_vexorin, vexorin_read_preferences, record_settings_vexorin, check_fields_vexorin,
     read_cfg_vexorin, process_fld_vexorin, create_vexorin, print_summary_vexorin, set_defaults_vexorin, init_vexorin},
    {"Identifiers", check_args_identifiers, identifiers_read_preferences, record_settings_identifiers,
     check_fields_identifiers, read_cfg_identifiers, process_fld_identifiers, create_identifiers,
     print_summary_identifiers, set_defaults_identifiers, init_identifiers},
    {"Mfg", check_args_mfg, mfg_read_preferences, record_settings_mfg, check_fields_mfg, read_cfg_mfg, process_fld_mfg,
     create_mfg, print_summary_mfg, set_defaults_mfg, init_mfg},
    {"Workflow", check_args_workflow, workflow_read_preferences, record_settings_workflow, check_fields_workflow,
     read_cfg_workflow, process_fld_workflow, create_workflow, print_summary_workflow, set_defaults_workflow,
     init_workflow},
    {"Rux", check_args_rux, rux_read_preferences, record_settings_rux, check_fields_rux, read_cfg_rux, process_fld_rux,
     create_rux, print_summary_rux, set_defaults_rux, init_rux},
};

// Several words may share one module, such as FOLDER_CREATE and FOLDER_INSERT. Words are in upper
// case because NUV_UPL_set_mode converts its input before the lookup. Module names must match
// those in gaModuleTable and the failure tables letter for letter, as they are compared with
// strcmp.
static const NUV_UPL_mode_t gaModeTable[] = {
    {"CREATE_FORMS", "Forms"},
    {"UPDATE_FORMS", "Forms"},
    {"FORMS", "Forms"},
    {"RELATIONS", "Relations"},
    {"FOLDER_CREATE", "Folders"},
    {"FOLDER_INSERT", "Folders"},
    {"FOLDERS", "Folders"},
    {"DATASETS", "Datasets"},
    {"VEXORIN", "Vexorin"},
    {"PROJECTS", "Projects"},
    {"IDENTIFIERS", "Identifiers"},
    {"MFG", "Mfg"},
    {"WORKFLOW", "Workflow"},
    {"RUX", "Rux"},
};

// Works on true arrays only; given a pointer it would divide by the wrong size. The cast to int
// lets the result be compared with signed loop counters.
#define NUV_COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

// --- Modes ---

// The row of the item mode words: the four item switches it presets (-1 leaves one unchanged).
typedef struct item_mode_row_s {
    const char *pszWord;
    int iCreateItems, iCreateRevs, iUpdateItems, iUpdateRevs;
} item_mode_row_t;

// UPDATE, for example, presets 0, 0, 0, 1: no creation, and revisions are updated but items are
// not. ITEMS must stay at index 4, because NUV_UPL_set_mode takes that row by number when no mode
// is given.
static const item_mode_row_t gaItemModeRows[] = {
    {"CREATE", 1, 1, 0, 0},        {"UPDATE", 0, 0, 0, 1},  {"UPDATE_FULL", 0, 0, 1, 1},
    {"UPDATE_CREATE", 1, 1, 1, 1}, {"ITEMS", 1, 1, -1, -1},
};

// The item mode word last applied. The word is replaced by "ITEMS", and the mode is set a second
// time after login: that call applies the remembered word again, so that UPDATE and UPDATE_FULL
// never end with item creation switched on.
static const item_mode_row_t *gpLastItemModeRow = NULL;

static void set_item_switch(int *piSwitch, int iValue)
{
    if (iValue >= 0) {
        *piSwitch = iValue;
    }
}

// Applies one row and leaves gpszMode as "ITEMS" whatever the word was. The caller stores the row
// in gpLastItemModeRow afterwards, as the original word can't be recovered from gpszMode.
static void apply_item_mode_row(const item_mode_row_t *pRow)
{
    set_item_switch(&giCreateItems, pRow->iCreateItems);
    set_item_switch(&giCreateRevs, pRow->iCreateRevs);
    set_item_switch(&giUpdateItems, pRow->iUpdateItems);
    set_item_switch(&giUpdateRevs, pRow->iUpdateRevs);
    giBomMode = 0;
    geMode = NUV_MODE_ITEMS;
    // The old string is released before the new one is assigned, so gpszMode must own heap memory.
    // The words in the rows are literals and stay valid after this.
    if (gpszMode == NULL || strcmp(gpszMode, "ITEMS") != 0) {
        NUV_FREE(gpszMode);
        gpszMode = NUV_STR_dup("ITEMS");
    }
}

// May be called again for the same run. With UPDATE, the first call applies the UPDATE row and
// turns the word into "ITEMS"; the second call sees "ITEMS", finds the remembered row and applies
// UPDATE again instead of the ITEMS row, which would switch creation on.
void NUV_UPL_set_mode(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_mode");
    giBomMode = 0;
    NUV_TRACE("      Mode = [%s]\n", gpszMode != NULL ? gpszMode : "NULL");

    if (gpszMode == NULL) {
        // No mode given: the remembered item word wins, and the plain ITEMS row is the default.
        const item_mode_row_t *pRow = gpLastItemModeRow != NULL ? gpLastItemModeRow : &gaItemModeRows[4];
        apply_item_mode_row(pRow);
        gpLastItemModeRow = pRow;
        NUV_UPL_get_functions(gpszMode);
        return;
    }

    // Converts in place, so that the case-sensitive comparisons below accept a word typed in lower
    // case.
    NUV_STR_to_upper(gpszMode);
    NUV_TRACE("UPPER MODE = [%s]\n", gpszMode);

    for (int i = 0; i < NUV_COUNT_OF(gaItemModeRows); i++) {
        if (strcmp(gpszMode, gaItemModeRows[i].pszWord) == 0) {
            const item_mode_row_t *pRow = &gaItemModeRows[i];
            // "ITEMS" after an item word that this run applied already: the same word again.
            if (strcmp(pRow->pszWord, "ITEMS") == 0 && gpLastItemModeRow != NULL) {
                pRow = gpLastItemModeRow;
            }
            apply_item_mode_row(pRow);
            gpLastItemModeRow = pRow;
            NUV_UPL_get_functions(gpszMode);
            return;
        }
    }

    // Past this point the mode is not an item mode. Forgetting the row keeps a later "ITEMS" from
    // bringing back an older word, and turns NUV_UPL_apply_item_mode_limits into a no-op.
    gpLastItemModeRow = NULL;
    if (strcmp(gpszMode, "BOM") == 0) {
        giBomMode = 1;
        geMode = NUV_MODE_BOM;
    } else if (strcmp(gpszMode, "MFG") == 0) {
        giBomMode = 1;
    } else if (strcmp(gpszMode, "BOM_ADD") == 0) {
        giBomMode = 1;
        geMode = NUV_MODE_BOM_ADD;
    } else {
        // Used here as a validity test, 0 meaning found. BOM and BOM_ADD have to be handled before
        // it because gaModeTable doesn't list them.
        if (NUV_UPL_find_mode(gpszMode) != 0) {
            NUV_STR_format(gszMsg, "\nInvalid program mode '%s'!\n\n", gpszMode);
            write_msg();
            NUV_TRACE_LEAVE_BEFORE_EXIT("NUV_UPL_set_mode (Invalid mode)");
            exit_with_usage_hint();
            return;
        }
        geMode = NUV_MODE_MODULE;
    }
    NUV_UPL_get_functions(gpszMode);
}

// Enforces the mode's ban on creation against switches that were turned on after the preset. Only
// UPDATE and UPDATE_FULL have zeros in the creation columns, so the other item words pass through
// unchanged. Update switches are not touched.
void NUV_UPL_apply_item_mode_limits(void)
{
    const item_mode_row_t *pRow = gpLastItemModeRow;
    if (pRow == NULL || geMode != NUV_MODE_ITEMS) {
        return;
    }
    // The parent and child switches count as well, so an item can't be created through them
    // either. The note is written only if something was really on, and it names the remembered
    // word, since gpszMode reads "ITEMS" by now.
    if (pRow->iCreateItems == 0 && (giCreateItems || giCreateParentItems || giCreateChildItems)) {
        giCreateItems = giCreateParentItems = giCreateChildItems = 0;
        NUV_STR_format(gszMsg, "NOTE: Mode %s never creates items: CREATE ITEMS set OFF.\n", pRow->pszWord);
        write_msg();
    }
    if (pRow->iCreateRevs == 0 && (giCreateRevs || giCreateParentRevs || giCreateChildRevs)) {
        giCreateRevs = giCreateParentRevs = giCreateChildRevs = 0;
        NUV_STR_format(gszMsg, "NOTE: Mode %s never creates revisions: CREATE REVS set OFF.\n", pRow->pszWord);
        write_msg();
    }
}

void validate_mode(void)
{
    NUV_TRACE_SCOPE("validate_mode");
    // The password preferences of the modes BOM (1), BOM_ADD (2) and the BOM update (3).
    static const char *const apszPasswordPrefs[] = {NULL, "NUV_IMP_PW_Bom", "NUV_IMP_PW_Bom_Add",
                                                    "NUV_IMP_PW_Bom_Update"};
    // Entry 0 is a NULL filler that lets geMode serve directly as the index. Other modes have no
    // preference to read and leave here.
    if (geMode < 1 || geMode >= NUV_COUNT_OF(apszPasswordPrefs)) {
        return;
    }
    char *pszPassword = NULL;
    get_pref(apszPasswordPrefs[geMode], &pszPassword, 0);
    check_mode_password(pszPassword);
    NUV_FREE(pszPassword);
}

void check_mode_password(const char *pszPassword)
{
    NUV_TRACE_SCOPE("check_mode_password");
    (void)pszPassword;
    NUV_TRACE("Password not applicable for NT version\n");
}

// --- Registry ---

void NUV_UPL_register_functions(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_register_functions");
    if (!giCfgOptionsInitialised) {
        NUV_UPL_cfg_init_options();
    }
    gaUsageFunctions = NULL;
    gaModuleFunctions = NULL;
    gaModuleModes = NULL;
    memset(&gCurrentModule, 0, sizeof(gCurrentModule));
    gpszCurrentModuleName = NULL;
    gpLastItemModeRow = NULL;

    gaUsageFunctions = gaUsageTable;
    giNumUsageFunctions = NUV_COUNT_OF(gaUsageTable);
    gaModuleFunctions = gaModuleTable;
    giNumModuleFunctions = NUV_COUNT_OF(gaModuleTable);
    gaModuleModes = gaModeTable;
    giNumModuleModes = NUV_COUNT_OF(gaModeTable);
    NUV_TRACE("Number of Usage functions registered = [%d]\n", giNumUsageFunctions);
    NUV_TRACE("Number of Module functions registered = [%d]\n", giNumModuleFunctions);
    NUV_TRACE("Number of Module modes registered = [%d]\n", giNumModuleModes);
}

// Runs the module inits in table order, then sets the dataset and relation switches. These come
// last so that their values stand whatever an init has assigned.
void NUV_UPL_modules_init(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_init");
    NUV_TRACE("[%d] module init functions to run\n", giNumModuleFunctions);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        gaModuleFunctions[i].init();
    }
    // The dataset defaults: the Datasets module's own init is empty.
    gdaDSActions.CreateDataset = 1;
    gdaDSActions.UpdateDataset = 0;
    gdaDSActions.ReviseDataset = 0;
    gdaDSActions.RemoveRef = 0;
    gdaDSActions.AddRef = 1;
    gdaDSActions.LeaveRef = 0;
    gdaDSActions.AttachDataset = 1;
    gdaDSActions.NewDataset = 0;
    gdaDSActions.NewVersion = 0;
    giDuplicateDatasetNames = 0;
    giCutRelations = 0;
    giPasteRelations = 1;
}

// Returns 0 when the word is found and 1 when it is not or is NULL. It also changes
// gpszCurrentModuleName, clearing it on a miss, so it is not a pure query. The match is exact and
// case-sensitive.
int NUV_UPL_find_mode(const char *mode)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_mode");
    gpszCurrentModuleName = NULL;
    NUV_TRACE("Looking for mode [%s]\n", mode != NULL ? mode : "NULL");
    for (int i = 0; mode != NULL && i < giNumModuleModes; i++) {
        NUV_TRACE("Checking mode [%s]\n", gaModuleModes[i].pszMode);
        if (strcmp(gaModuleModes[i].pszMode, mode) == 0) {
            gpszCurrentModuleName = gaModuleModes[i].pszModuleName;
            NUV_TRACE("Found module [%s] for mode\n", gpszCurrentModuleName);
            return 0;
        }
    }
    NUV_TRACE("NO MODULE Found for mode [%s]\n", mode != NULL ? mode : "NULL");
    return 1;
}

/* The main object of the modes that name one (the others count each failure where it falls). */
typedef struct module_main_s {
    const char *pszModuleName;
    int *piFailures;
} module_main_t;

// Returns the address of a counter, not its value, so the caller can count into it. NULL means the
// mode names no main object: this holds for BOM and BOM_ADD, and for modules such as Mfg or Rux
// that are not in the table.
int *NUV_UPL_mode_main_failures(void)
{
    static const module_main_t s_aMain[] = {
        {"Datasets", &giDatasetsCreateFailed}, {"Folders", &giFoldersCreateFailed},
        {"Forms", &giFormsCreateFailed},       {"Identifiers", &giIdentifiersCreateFailed},
        {"Projects", &giProjectsCreateFailed},
    };
    if (gpszCurrentModuleName == NULL) return giBomMode ? NULL : &giItemsCreateFailed;
    for (const module_main_t &m : s_aMain)
        if (strcmp(m.pszModuleName, gpszCurrentModuleName) == 0) return m.piFailures;
    return NULL;
}

// Prefers the main object's counter and falls back to a second table. In mode FORMS both functions
// give giFormsCreateFailed; in mode MFG the first gives NULL and this one giProcessesCreateFailed.
int *NUV_UPL_mode_line_failures(void)
{
    /* the modes without a main object: what a line of theirs builds first */
    static const module_main_t s_aFirst[] = {
        {"Mfg", &giProcessesCreateFailed},       {"Relations", &giRelationsPasteFailed},
        {"Vexorin", &giVexorinTXOCreateFailed},  {"Rux", &giRuxObjsCreateFailed},
        {"Workflow", &giItemsCreateFailed},
    };
    if (int *piMain = NUV_UPL_mode_main_failures()) return piMain;
    // With no module and no main counter, the mode is BOM or BOM_ADD, because the item mode has
    // returned above.
    if (gpszCurrentModuleName == NULL) return &giBadParents;
    for (const module_main_t &m : s_aFirst)
        if (strcmp(m.pszModuleName, gpszCurrentModuleName) == 0) return m.piFailures;
    return NULL;
}

// Makes the module of the given mode current. It relies on gpszCurrentModuleName and giBomMode
// being settled before the failure counters are chosen, so NUV_UPL_set_mode calls it last.
void NUV_UPL_get_functions(const char *mode)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_functions");
    gpszCurrentModuleName = NULL;
    NUV_TRACE("Looking for mode [%s]\n", mode != NULL ? mode : "NULL");
    for (int i = 0; mode != NULL && i < giNumModuleModes; i++) {
        if (strcmp(gaModuleModes[i].pszMode, mode) == 0) {
            gpszCurrentModuleName = gaModuleModes[i].pszModuleName;
            NUV_TRACE("Found module [%s] for mode\n", gpszCurrentModuleName);
            break;
        }
    }
    /* named before the first line: a line that fails before its mode's work begins counts there too */
    NUV_UPL_line_main_failure(NUV_UPL_mode_main_failures(), NUV_UPL_mode_line_failures());
    if (gpszCurrentModuleName == NULL) {
        NUV_TRACE("NO MODULE Found for mode [%s]\n", mode != NULL ? mode : "NULL");
        return;
    }
    for (int i = 0; i < giNumModuleFunctions; i++) {
        NUV_TRACE("Checking module [%s]\n", gaModuleFunctions[i].pszName);
        if (strcmp(gaModuleFunctions[i].pszName, gpszCurrentModuleName) == 0) {
            NUV_TRACE("Found module [%s]\n", gaModuleFunctions[i].pszName);
            gCurrentModule = gaModuleFunctions[i];
            // Only the copy loses its init; NUV_UPL_modules_init calls the inits through the
            // table.
            gCurrentModule.init = NULL;
            break;
        }
    }
}

// Prints the help of the groups whose name contains the pattern, or of all groups for NULL. "FO"
// would print both FORMS and FOLDERS. The match is case-sensitive.
void NUV_UPL_module_usage(const char *pattern)
{
    int iPrinted = 0;
    NUV_TRACE_SCOPE("NUV_UPL_module_usage");
    NUV_TRACE("[%d] usage functions to run\n", giNumUsageFunctions);
    NUV_TRACE("Look for help on module [%s]\n", pattern != NULL ? pattern : "ALL");
    for (int i = 0; i < giNumUsageFunctions; i++) {
        NUV_TRACE("Check mode [%s]\n", gaUsageFunctions[i].pszGroup);
        if (pattern == NULL || strstr(gaUsageFunctions[i].pszGroup, pattern) != NULL) {
            gaUsageFunctions[i].usage();
            iPrinted++;
        }
    }
    // "ARGS" matches no group, yet it is accepted without the error text and the list of groups.
    if (pattern != NULL && iPrinted == 0 && strcmp(pattern, "ARGS") != 0) {
        NUV_STR_format(gszMsg, "\nHELP ERROR: No specific help found for [%s]!\n", pattern);
        write_msg();
        NUV_STR_format(gszMsg, "            Try one of the following...\n\n");
        write_msg();
        for (int i = 0; i < giNumUsageFunctions; i++) {
            NUV_STR_format(gszMsg, "\t\t%s\n", gaUsageFunctions[i].pszGroup);
            write_msg();
        }
    }
}

void NUV_UPL_modules_check_args(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_check_args");
    NUV_TRACE("[%d] check args functions to run\n", giNumModuleFunctions);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        gaModuleFunctions[i].check_args();
    }
}

void NUV_UPL_modules_read_prefs(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_read_prefs");
    NUV_TRACE("[%d] read prefs functions to run\n", giNumModuleFunctions);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        gaModuleFunctions[i].read_prefs();
    }
}

// Returns 0 when no module is current, as in the item and BOM modes, and 1 once a module's
// settings were recorded.
int NUV_UPL_modules_record_settings(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_record_settings");
    NUV_TRACE("[%d] record settings functions to run\n", giNumModuleFunctions);
    if (gpszCurrentModuleName == NULL) {
        return 0;
    }
    NUV_TRACE("Looking for current mode name '%s'\n", gpszCurrentModuleName);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        NUV_TRACE("Check mode name '%s'\n", gaModuleFunctions[i].pszName);
        if (strcmp(gaModuleFunctions[i].pszName, gpszCurrentModuleName) == 0) {
            gaModuleFunctions[i].record_settings();
        }
    }
    // These modules also get the settings of other modules recorded: Datasets adds those of forms
    // and relations, and Mfg those of files, forms and relations.
    if (strcmp(gpszCurrentModuleName, "Datasets") == 0) {
        record_settings_form();
        record_settings_rel();
    } else if (strcmp(gpszCurrentModuleName, "Forms") == 0) {
        record_settings_rel();
    } else if (strcmp(gpszCurrentModuleName, "Mfg") == 0) {
        record_settings_files();
        record_settings_form();
        record_settings_rel();
    }
    return 1;
}

void NUV_UPL_modules_check_fields(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_check_fields");
    NUV_TRACE("[%d] check fields functions to run\n", giNumModuleFunctions);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        gaModuleFunctions[i].check_fields();
    }
}

// Offers one option to the modules until one claims it with a nonzero result. *used is overwritten
// by each module asked, so a value set by the caller does not survive.
void NUV_UPL_modules_read_cfg(const char *option, const char *value, const char *tag, int *used)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_read_cfg");
    NUV_TRACE("[%d] read_cfg functions to run\n", giNumModuleFunctions);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        *used = gaModuleFunctions[i].read_cfg(option, value, tag);
        if (*used != 0) {
            NUV_TRACE("Used.\n");
            break;
        }
    }
}

void NUV_UPL_modules_process_fld(const char *field, int position, int *used)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_process_fld");
    NUV_TRACE("[%d] process field functions to run\n", giNumModuleFunctions);
    // *used is tested before each call, so the caller must pass it in as 0; a nonzero value means
    // the field is already taken and no module sees it.
    for (int i = 0; i < giNumModuleFunctions && *used == 0; i++) {
        gaModuleFunctions[i].process_fld(field, position, used);
    }
}

int NUV_UPL_modules_set_defaults(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_modules_set_defaults");
    NUV_TRACE("[%d] set defaults functions to run\n", giNumModuleFunctions);
    for (int i = 0; i < giNumModuleFunctions; i++) {
        gaModuleFunctions[i].set_defaults();
    }
    NUV_TRACE("giSetModuleDefaultsErrors = [%d]\n", giSetModuleDefaultsErrors);
    // The counter is shared and not reset here, so the result includes whatever it held before
    // this call.
    return giSetModuleDefaultsErrors;
}

// Lays out 10 blanks, a 24-character keyword column and " = ", so text starts after 37 characters;
// further lines use three blanks in place of " = " to line up. A longer keyword is not cut and
// pushes its value to the right. line1 is always printed, while line2 and line3 are dropped when
// NULL.
void NUV_UPL_usage_option_line(const char *keyword, const char *values, const char *line1, const char *line2,
                               const char *line3)
{
    printf("\n");
    printf("%-*s%-*s = %s\n", 10, " ", 24, keyword != NULL ? keyword : "NULL", values != NULL ? values : "NULL");
    printf("%-*s%-*s   %s\n", 10, " ", 24, " ", line1 != NULL ? line1 : "NULL");
    if (line2 != NULL) {
        printf("%-*s%-*s   %s\n", 10, " ", 24, " ", line2);
    }
    if (line3 != NULL) {
        printf("%-*s%-*s   %s\n", 10, " ", 24, " ", line3);
    }
}

void NUV_UPL_usage_text_line(const char *name, const char *text, const char *line2, const char *line3)
{
    printf("\n");
    printf("%-*s%-*s   %s\n", 10, " ", 24, name != NULL ? name : "NULL", text != NULL ? text : "NULL");
    if (line2 != NULL) {
        printf("%-*s%-*s   %s\n", 10, " ", 24, " ", line2);
    }
    if (line3 != NULL) {
        printf("%-*s%-*s   %s\n", 10, " ", 24, " ", line3);
    }
}

// Lets a module handle its on/off options from a table. The result, 1 for a known keyword and 0
// otherwise, suits a read_cfg function, where 0 passes the option on to the next module. The 1
// depends on the keyword alone, not on the value.
int NUV_UPL_module_switch_option(const NUV_UPL_module_switch_t *switches, int count, const char *option,
                                 const char *value, const char *tag)
{
    for (int i = 0; i < count; i++) {
        if (strcmp(option, switches[i].pszKeyword) == 0) {
            NUV_UPL_write_cfg_option(tag, option, value);
            NUV_UPL_is_on_value(value, switches[i].piSwitch);
            return 1;
        }
    }
    return 0;
}

// Writes the switches as they stand now, with an empty tag. Any nonzero value is written as ON.
void NUV_UPL_module_switch_settings(const NUV_UPL_module_switch_t *switches, int count)
{
    for (int i = 0; i < count; i++) {
        NUV_UPL_write_cfg_option("", switches[i].pszKeyword, *switches[i].piSwitch != 0 ? "ON" : "OFF");
    }
}
