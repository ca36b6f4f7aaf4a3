// Modes and the module registry: every mode word, the second mode call after login, invalid words,
// the module walks and the module help.
#include "test_cfg_helpers.h"

namespace
{

using ModeTest = CfgTest;

// One row of the mode table: the word put into gpszMode, what gpszMode reads afterwards, and the
// state expected after a single NUV_UPL_set_mode call.
struct ModeCase {
    const char *word; // NULL: no mode given
    const char *after;
    int geMode;
    int bom;
    const char *module;                                   // NULL: no current module
    int createItems, createRevs, updateItems, updateRevs; // -1: not preset
};

TEST_F(ModeTest, EveryModeWord)
{
    // The item words collapse to ITEMS and differ only in the four switches, while the others keep
    // their own name in upper case. Module words give geMode 9 at this stage. MFG is the
    // exception: it has a module and the BOM flag, yet geMode 0.
    const ModeCase cases[] = {
        {NULL, "ITEMS", 0, 0, NULL, 1, 1, -1, -1},
        {"create", "ITEMS", 0, 0, NULL, 1, 1, 0, 0},
        {"UPDATE", "ITEMS", 0, 0, NULL, 0, 0, 0, 1},
        {"Update_Full", "ITEMS", 0, 0, NULL, 0, 0, 1, 1},
        {"UPDATE_CREATE", "ITEMS", 0, 0, NULL, 1, 1, 1, 1},
        {"ITEMS", "ITEMS", 0, 0, NULL, 1, 1, -1, -1},
        {"bom", "BOM", 1, 1, NULL, -1, -1, -1, -1},
        {"Bom_Add", "BOM_ADD", 2, 1, NULL, -1, -1, -1, -1},
        {"mfg", "MFG", 0, 1, "Mfg", -1, -1, -1, -1},
        {"create_forms", "CREATE_FORMS", 9, 0, "Forms", -1, -1, -1, -1},
        {"UPDATE_FORMS", "UPDATE_FORMS", 9, 0, "Forms", -1, -1, -1, -1},
        {"FORMS", "FORMS", 9, 0, "Forms", -1, -1, -1, -1},
        {"RELATIONS", "RELATIONS", 9, 0, "Relations", -1, -1, -1, -1},
        {"FOLDER_CREATE", "FOLDER_CREATE", 9, 0, "Folders", -1, -1, -1, -1},
        {"FOLDER_INSERT", "FOLDER_INSERT", 9, 0, "Folders", -1, -1, -1, -1},
        {"FOLDERS", "FOLDERS", 9, 0, "Folders", -1, -1, -1, -1},
        {"DATASETS", "DATASETS", 9, 0, "Datasets", -1, -1, -1, -1},
        {"VEXORIN", "VEXORIN", 9, 0, "Vexorin", -1, -1, -1, -1},
        {"PROJECTS", "PROJECTS", 9, 0, "Projects", -1, -1, -1, -1},
        {"IDENTIFIERS", "IDENTIFIERS", 9, 0, "Identifiers", -1, -1, -1, -1},
        {"WORKFLOW", "WORKFLOW", 9, 0, "Workflow", -1, -1, -1, -1},
        {"rux", "RUX", 9, 0, "Rux", -1, -1, -1, -1},
    };
    for (const auto &c : cases) {
        // Each row starts from reset globals, otherwise the module or BOM flag of the row before
        // could hide a missing assignment.
        SetUp();
        // 7 is a marker that no mode sets. A column of -1 expects the 7 to survive, which proves
        // that the mode left the switch alone. For "bom" all four stay 7; for no mode at all only
        // the two update switches do.
        giCreateItems = giCreateRevs = giUpdateItems = giUpdateRevs = 7;
        char word[64];
        if (c.word != NULL) {
            // gpszMode is a plain char pointer, so the word goes into a writable array rather than
            // being a literal.
            snprintf(word, sizeof(word), "%s", c.word);
            gpszMode = word;
        }
        NUV_UPL_set_mode();
        const char *w = c.word != NULL ? c.word : "(none)";
        EXPECT_STREQ(gpszMode, c.after) << w;
        EXPECT_EQ(geMode, c.geMode) << w;
        EXPECT_EQ(giBomMode, c.bom) << w;
        if (c.module == NULL) {
            // Words without a module must leave both the name and the function table empty, not
            // just one of them.
            EXPECT_EQ(gpszCurrentModuleName, nullptr) << w;
            EXPECT_EQ(gCurrentModule.create, nullptr) << w;
        } else {
            EXPECT_STREQ(gpszCurrentModuleName, c.module) << w;
            EXPECT_NE(gCurrentModule.create, nullptr) << w;
            // A module word supplies create but leaves init null, so callers cannot take every
            // member of gCurrentModule as set.
            EXPECT_EQ(gCurrentModule.init, nullptr) << w;
        }
        EXPECT_EQ(giCreateItems, c.createItems < 0 ? 7 : c.createItems) << w;
        EXPECT_EQ(giCreateRevs, c.createRevs < 0 ? 7 : c.createRevs) << w;
        EXPECT_EQ(giUpdateItems, c.updateItems < 0 ? 7 : c.updateItems) << w;
        EXPECT_EQ(giUpdateRevs, c.updateRevs < 0 ? 7 : c.updateRevs) << w;
        // TearDown sets fLogFile to NULL, so the framework's own TearDown after the loop does not
        // close the last file twice.
        TearDown();
    }
}

// The mode is set again after login, when the word already reads ITEMS: an update-only run must
// not end with item creation switched on.
TEST_F(ModeTest, TheSecondCallKeepsTheItemWordsSwitches)
{
    // Take UPDATE: the first call sets 0, 0, 0, 1 and turns the word into ITEMS. If the second
    // call treated that as a plain ITEMS word, it would switch both create flags on. The ITEMS row
    // has 0 for the update switches because they come from the reset, not from the mode.
    const struct {
        const char *word;
        int createItems, createRevs, updateItems, updateRevs;
    } cases[] = {{"UPDATE", 0, 0, 0, 1},
                 {"UPDATE_FULL", 0, 0, 1, 1},
                 {"CREATE", 1, 1, 0, 0},
                 {"UPDATE_CREATE", 1, 1, 1, 1},
                 {"ITEMS", 1, 1, 0, 0}};
    for (const auto &c : cases) {
        SetUp();
        char word[32];
        snprintf(word, sizeof(word), "%s", c.word);
        gpszMode = word;
        NUV_UPL_set_mode();
        NUV_UPL_set_mode();
        EXPECT_STREQ(gpszMode, "ITEMS");
        EXPECT_EQ(giCreateItems, c.createItems) << c.word;
        EXPECT_EQ(giCreateRevs, c.createRevs) << c.word;
        EXPECT_EQ(giUpdateItems, c.updateItems) << c.word;
        EXPECT_EQ(giUpdateRevs, c.updateRevs) << c.word;
        TearDown();
    }
}

// The second word is not a BOM mode, so the flag has to be cleared actively. Options that depend
// on it would otherwise still be accepted after the change.
TEST_F(ModeTest, TheBomFlagFollowsTheLastWord)
{
    char bom[] = "BOM";
    gpszMode = bom;
    NUV_UPL_set_mode();
    EXPECT_EQ(giBomMode, 1);
    char items[] = "ITEMS";
    gpszMode = items;
    NUV_UPL_set_mode();
    EXPECT_EQ(giBomMode, 0);
}

using ModeDeathTest = CfgTest;

// EXPECT_EXIT runs the block in a child process, so the exit and any changed globals stay there.
// It matches stderr only, hence the dup2 that sends stdout to the same place. The message shows
// PARTS for "parts", so the word is upper-cased before it is checked. The group in the pattern
// lets any text, line breaks included, stand between the two messages.
TEST_F(ModeDeathTest, AnInvalidWordEndsWithTheUsageHint)
{
    char word[] = "parts";
    gpszMode = word;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            NUV_UPL_set_mode();
        },
        testing::ExitedWithCode(1),
        "Invalid program mode 'PARTS'!(.|\n)*Use the '-h' argument to display program usage.");
}

// An empty word is not the same as no word: NULL selects ITEMS, while an empty string ends the
// run.
TEST_F(ModeDeathTest, AnEmptyWordIsInvalid)
{
    char word[] = "";
    gpszMode = word;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            NUV_UPL_set_mode();
        },
        testing::ExitedWithCode(1), "Invalid program mode ''!");
}

using RegistryTest = CfgTest;

// The two tables have different orders, so an index into one is no use in the other: MFG is tenth
// among the usage groups, but Mfg is eighth among the modules. ITEMS and BOM have usage entries
// without a module, which accounts for 12 against 10.
TEST_F(RegistryTest, TablesInTheirOrder)
{
    // The counts are asserted rather than expected, because the loops below index up to them and
    // must not run past a shorter table.
    ASSERT_EQ(giNumUsageFunctions, 12);
    ASSERT_EQ(giNumModuleFunctions, 10);
    ASSERT_EQ(giNumModuleModes, 14);
    const char *groups[] = {"ITEMS",   "BOM",      "FORMS",       "RELATIONS", "FOLDERS",  "DATASETS",
                            "VEXORIN", "PROJECTS", "IDENTIFIERS", "MFG",       "WORKFLOW", "RUX"};
    for (int i = 0; i < 12; i++) {
        EXPECT_STREQ(gaUsageFunctions[i].pszGroup, groups[i]);
    }
    const char *modules[] = {"Forms",   "Folders",     "Datasets", "Relations", "Projects",
                             "Vexorin", "Identifiers", "Mfg",      "Workflow",  "Rux"};
    for (int i = 0; i < 10; i++) {
        EXPECT_STREQ(gaModuleFunctions[i].pszName, modules[i]);
    }
    EXPECT_EQ(NUV_UPL_find_mode("DATASETS"), 0);
    EXPECT_STREQ(gpszCurrentModuleName, "Datasets");
    // A word without a module returns 1 and also clears the name that the DATASETS lookup left, so
    // a failed lookup is not free of side effects.
    EXPECT_EQ(NUV_UPL_find_mode("ITEMS"), 1);
    EXPECT_EQ(gpszCurrentModuleName, nullptr);
}

TEST_F(RegistryTest, ModuleInitialisationDefaults)
{
    // SetUp has already run the initialisation. Setting the opposite values first proves that this
    // second call writes the defaults itself.
    giPasteRelations = 0;
    giCutRelations = giDuplicateDatasetNames = 1;
    NUV_UPL_modules_init();
    EXPECT_EQ(gdaDSActions.CreateDataset, 1);
    EXPECT_EQ(gdaDSActions.AddRef, 1);
    EXPECT_EQ(gdaDSActions.AttachDataset, 1);
    EXPECT_EQ(gdaDSActions.UpdateDataset + gdaDSActions.ReviseDataset + gdaDSActions.RemoveRef + gdaDSActions.LeaveRef,
              0);
    EXPECT_EQ(giPasteRelations, 1);
    EXPECT_EQ(giCutRelations, 0);
    EXPECT_EQ(giDuplicateDatasetNames, 0);
    EXPECT_EQ(giCreateForms, 1);
    EXPECT_EQ(giCreateWFProcess, 1);
}

// Choosing a mode takes two steps. NUV_UPL_set_mode gives the module words a general number, and
// the module defaults then replace it for some: PROJECTS goes from 9 to 10 and MFG from 0 to 13,
// while RUX, DATASETS, RELATIONS and FOLDERS stay at 9. FORMS stays at 9 too, although
// CREATE_FORMS and UPDATE_FORMS become 7.
TEST_F(RegistryTest, SetDefaultsSetsTheModulesModeNumbers)
{
    const struct {
        const char *word;
        int geMode;
    } cases[] = {{"CREATE_FORMS", 7}, {"UPDATE_FORMS", 7}, {"FORMS", 9},     {"PROJECTS", 10},
                 {"VEXORIN", 11},     {"IDENTIFIERS", 12}, {"MFG", 13},      {"WORKFLOW", 14},
                 {"RUX", 9},          {"DATASETS", 9},     {"RELATIONS", 9}, {"FOLDERS", 9}};
    // There is no reset between rows, so each word also has to displace the module chosen by the
    // row before.
    for (const auto &c : cases) {
        char word[32];
        snprintf(word, sizeof(word), "%s", c.word);
        gpszMode = word;
        NUV_UPL_set_mode();
        EXPECT_EQ(NUV_UPL_modules_set_defaults(), 0) << c.word;
        EXPECT_EQ(geMode, c.geMode) << c.word;
    }
    char forms[] = "CREATE_FORMS";
    gpszMode = forms;
    // The update switch is turned on first to show that the defaults of CREATE_FORMS clear it, and
    // do not merely set the create switch.
    giUpdateForms = 1;
    NUV_UPL_modules_set_defaults();
    EXPECT_EQ(giCreateForms, 1);
    EXPECT_EQ(giUpdateForms, 0);
}

TEST_F(RegistryTest, ModuleDefaultErrorsAreCounted)
{
    testing::internal::CaptureStdout();
    Opt("MULTIPLE TOP FOLDERS OPTION = SOME");
    // An unknown multi-object word of the RUX module keeps the number it had, without a message.
    Opt("UPDATE MULTI RUX OBJECTS OPTION = MANY");
    // Two bad values were given but the result is 1, because only the folder option counts as an
    // error.
    EXPECT_EQ(NUV_UPL_modules_set_defaults(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Invalid option value 'SOME' for option 'MULTIPLE TOP FOLDERS OPTION'!"), std::string::npos);
}

TEST_F(RegistryTest, RecordSettingsOfTheModulesThatAModeUses)
{
    // Without a current mode no module has anything to report, so the result is 0 and the log
    // stays empty.
    EXPECT_EQ(NUV_UPL_modules_record_settings(), 0);
    EXPECT_EQ(LogText(), "");

    char word[] = "DATASETS";
    gpszMode = word;
    NUV_UPL_set_mode();
    // The result is 1 although three sections are written, so it must not be read as a number of
    // sections.
    EXPECT_EQ(NUV_UPL_modules_record_settings(), 1);
    const std::string log = LogText();
    const size_t d = log.find("<< DATASET Settings >>");
    const size_t f = log.find("<< FORM Settings >>");
    const size_t r = log.find("<< RELATIONS Settings >>");
    // npos is the largest size_t value, so a missing last section would pass the order checks
    // below. The positions are therefore asserted first.
    ASSERT_NE(d, std::string::npos);
    ASSERT_NE(f, std::string::npos);
    ASSERT_NE(r, std::string::npos);
    EXPECT_LT(d, f);
    EXPECT_LT(f, r);
}

TEST_F(RegistryTest, ModuleHelpPatterns)
{
    testing::internal::CaptureStdout();
    // FOLDER is shorter than the group name FOLDERS and still finds it, so part of a name is
    // enough.
    NUV_UPL_module_usage("FOLDER");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Used to create folders and insert items into folders."), std::string::npos);
    EXPECT_EQ(out.find("ITEMS modes"), std::string::npos);

    testing::internal::CaptureStdout();
    // ARGS matches no group name but is accepted silently, unlike XYZ below, which brings up the
    // error and the list of groups.
    NUV_UPL_module_usage("ARGS");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    NUV_UPL_module_usage("XYZ");
    out = testing::internal::GetCapturedStdout();
    std::string expected =
        "\nHELP ERROR: No specific help found for [XYZ]!\n            Try one of the following...\n\n";
    // The expected list is built from the table, so it follows the table's order and a new group
    // needs no change here.
    for (int i = 0; i < giNumUsageFunctions; i++) {
        expected += std::string("\t\t") + gaUsageFunctions[i].pszGroup + "\n";
    }
    EXPECT_EQ(out, expected);
}

// Both formatters start their text in the same column: 10 blanks, a name padded to 25 and "= "
// make 37, and so do 10 blanks and a name padded to 27. A NULL text adds no line.
TEST_F(RegistryTest, UsageLineFormatters)
{
    testing::internal::CaptureStdout();
    NUV_UPL_usage_option_line("CREATE WF PROCESS", "ON|OFF", "Controls if a new process should be created.",
                              "Default is ON.", NULL);
    NUV_UPL_usage_text_line("WFProcessName", "Name of the process.", NULL, NULL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n          CREATE WF PROCESS        = ON|OFF\n"
              "                                     Controls if a new process should be created.\n"
              "                                     Default is ON.\n"
              "\n          WFProcessName              Name of the process.\n");
}

} // namespace
