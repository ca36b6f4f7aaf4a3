// The option handler: line syntax, source tags, switch values, the keywords with their own rules,
// unknown keywords and fatal values.
#include "test_cfg_helpers.h"

namespace
{

using OptionTest = CfgTest;

// Two-state switches are on when the whole value occurs in "ON|YES|1", else off.
TEST_F(OptionTest, TwoStateSwitchValues)
{
    // The search looks for the value inside the list, not the other way round. That is why "O",
    // "S" and even "|" turn the switch on, while "TRUE" does not. Case counts, so "on" and "Yes"
    // mean off here.
    struct {
        const char *value;
        int expected;
    } cases[] = {{"ON", 1},  {"YES", 1}, {"1", 1}, {"O", 1},    {"S", 1},  {"|", 1},  {"ON|YES", 1},
                 {"OFF", 0}, {"NO", 0},  {"0", 0}, {"TRUE", 0}, {"on", 0}, {"Yes", 0}};
    for (const auto &c : cases) {
        // Starting from the opposite value makes sure that the option line really wrote the
        // switch.
        giTruncateNames = 1 - c.expected;
        Opt(std::string("TRUNCATE NAMES = ") + c.value);
        EXPECT_EQ(giTruncateNames, c.expected) << c.value;
    }
}

// Three-state switches: on, off, or left as they were.
TEST_F(OptionTest, ThreeStateSwitchValues)
{
    // A value found in neither list changes nothing, so "on" keeps 0 as well as 1, and "off"
    // leaves a switch on. "O" is part of both ON and OFF and gives 1, so the on values are tried
    // first.
    struct {
        const char *value;
        int start;
        int expected;
    } cases[] = {{"ON", 0, 1}, {"YES", 0, 1}, {"1", 0, 1},  {"O", 0, 1},  {"|", 0, 1},    {"OFF", 1, 0}, {"NO", 1, 0},
                 {"0", 1, 0},  {"F", 1, 0},   {"on", 0, 0}, {"on", 1, 1}, {"True", 1, 1}, {"Y2", 0, 0},  {"off", 1, 1}};
    for (const auto &c : cases) {
        giUpdateItems = c.start;
        Opt(std::string("UPDATE ITEMS = ") + c.value);
        EXPECT_EQ(giUpdateItems, c.expected) << c.value << " from " << c.start;
    }
}

TEST_F(OptionTest, EchoFormatAndSourceTags)
{
    EXPECT_EQ(OptOut("UPDATE ITEMS = ON"), Echo("CFG", "UPDATE ITEMS", "ON"));
    EXPECT_EQ(OptOut("UPDATE ITEMS = ON", NUV_CFG_SRC_DATA), Echo("DAT", "UPDATE ITEMS", "ON"));
    EXPECT_EQ(OptOut("UPDATE ITEMS = ON", NUV_CFG_SRC_BATCH), Echo("BST", "UPDATE ITEMS", "ON"));
    // A source number that is not one of the known ones gets the DAT tag.
    EXPECT_EQ(OptOut("UPDATE ITEMS = ON", 7), Echo("DAT", "UPDATE ITEMS", "ON"));
    // Only command-line echoes reach the log.
    EXPECT_EQ(LogText(), "");
}

TEST_F(OptionTest, KeywordCaseBlanksAndTheLineAfterwards)
{
    // Blanks, tabs and the line end around keyword and value are removed, and the keyword is
    // upper-cased before the lookup.
    EXPECT_EQ(OptOut("  update items\t=   ON  \n"), Echo("CFG", "UPDATE ITEMS", "ON"));
    EXPECT_EQ(giUpdateItems, 1);
    // The handler cuts the line in place, so afterwards the buffer holds the bare keyword. A
    // caller that needs the whole line later has to keep its own copy.
    EXPECT_STREQ(gszInputLine, "UPDATE ITEMS");

    // Two blanks between the words make a keyword that nobody takes.
    EXPECT_EQ(OptOut("UPDATE  ITEMS = OFF"), "[CFG] Unknown config option [UPDATE  ITEMS]\n");
    EXPECT_EQ(giUpdateItems, 1);

    // Everything after the first '=' is the value.
    Opt("SEARCH FOR ITEMS BY = a=b");
    EXPECT_STREQ(gpszSearchForItemsBy, "a=b");
}

// Three kinds of incomplete line are told apart: an empty value is dropped silently, a missing '='
// is reported, and an unusable switch value is reported while the switch keeps its setting.
TEST_F(OptionTest, EmptyValuesAreIgnoredAndLinesWithoutEqualsReported)
{
    giUpdateItems = 1;
    EXPECT_EQ(OptOut("UPDATE ITEMS ="), "");
    // The empty value is noticed before the keyword is looked up, so even an unknown keyword
    // causes no message here.
    EXPECT_EQ(OptOut("NO SUCH KEYWORD =   "), "");
    EXPECT_EQ(OptOut("UPDATE ITEMS ON"), "[CFG] Config line without '=' [UPDATE ITEMS ON]\n");
    EXPECT_EQ(giUpdateItems, 1);
    // A switch value that is neither on nor off is reported like an unknown keyword.
    EXPECT_NE(OptOut("UPDATE ITEMS = MAYBE")
                  .find("[CFG] Invalid value [MAYBE] for config option [UPDATE ITEMS]: use ON or OFF\n"),
              std::string::npos);
    EXPECT_EQ(giUpdateItems, 1);
    EXPECT_EQ(Opt("UPDATE ITEMS ="), 0);
}

TEST_F(OptionTest, UnknownKeywordsAreReportedWithTheirTagAndIgnored)
{
    EXPECT_EQ(OptOut("NO SUCH KEYWORD = x", NUV_CFG_SRC_DATA), "[DAT] Unknown config option [NO SUCH KEYWORD]\n");
    // An empty keyword with a value is looked up like any other and reported as unknown.
    EXPECT_EQ(OptOut("= value"), "[CFG] Unknown config option []\n");
    // The result is 0, so an unknown keyword is not an error for the caller, only a message.
    EXPECT_EQ(Opt("NO SUCH KEYWORD = x"), 0);
    // The message goes to the log as well.
    EXPECT_NE(LogText().find("[CFG] Unknown config option [NO SUCH KEYWORD]"), std::string::npos);
}

TEST_F(OptionTest, ModuleKeywordsGoToTheFirstModuleThatTakesThem)
{
    EXPECT_EQ(OptOut("create forms = OFF"), Echo("CFG", "CREATE FORMS", "OFF"));
    EXPECT_EQ(giCreateForms, 0);
    Opt("PASTE RELATIONS = OFF");
    EXPECT_EQ(giPasteRelations, 0);
    Opt("PASTE RELATIONS = maybe");
    // "maybe" is neither on nor off, so the 0 from the line before stays.
    EXPECT_EQ(giPasteRelations, 0);
    Opt("FOLDER NAME = Imports");
    EXPECT_STREQ(gpszFolderName, "Imports");
    // Besides storing the name, the folder option raises a flag that folder options were given.
    EXPECT_EQ(giGotFolderConfigOptions, 1);
}

TEST_F(OptionTest, CopiesNumbersAndUpperCasedTexts)
{
    Opt("ITEM TYPE = Document");
    EXPECT_STREQ(gpszItemType, "Document");
    Opt("ITEM TYPE = Part");
    EXPECT_STREQ(gpszItemType, "Part");

    Opt("OUTPUT COL SIZE NAME = 40");
    EXPECT_EQ(gaiOutputColSize[1], 40);
    // Text that is not a number gives 0 and does not keep the previous width.
    Opt("OUTPUT COL SIZE NAME = abc");
    EXPECT_EQ(gaiOutputColSize[1], 0);
    // Put back by hand so that the width of 0 does not outlive this check.
    gaiOutputColSize[1] = 25;

    // Both options store upper case, but their echoes differ: this one shows the converted text,
    // DEFAULT LANGUAGE STATUS the text as typed.
    EXPECT_EQ(OptOut("PUBLISH LINK DATA FLAGS = transform,shape"),
              Echo("CFG", "PUBLISH LINK DATA FLAGS", "TRANSFORM,SHAPE"));
    EXPECT_STREQ(gpszPublishLinkDataFlags, "TRANSFORM,SHAPE");
    EXPECT_EQ(OptOut("DEFAULT LANGUAGE STATUS = draft"), Echo("CFG", "DEFAULT LANGUAGE STATUS", "draft"));
    EXPECT_STREQ(gpszDefaultLanguageStatus, "DRAFT");

    Opt("DATE FORMAT = %Y-%m-%d");
    EXPECT_STREQ(gpszDateInFormat, "%Y-%m-%d");
    EXPECT_EQ(giDateInFormat, 1);
}

TEST_F(OptionTest, WordOptions)
{
    // The rows run in order on the same globals, so a row also shows what happens to the value
    // before it. "update occurrences" follows mode 1 and gives 0, so an unknown word falls back to
    // 0 instead of keeping the setting. "latest rev" likewise turns 1 into 0. SET BYPASS stores
    // off as 2, not as 0.
    struct {
        const char *line;
        int *setting;
        int expected;
    } cases[] = {
        {"UPDATE LATEST REV = only", &giUpdateLatestRev, 0},
        {"UPDATE LATEST REV = ONLY", &giUpdateLatestRev, 2},
        {"UPDATE LATEST REV = YES", &giUpdateLatestRev, 1},
        {"BOM UPDATE OPTION = ADD OCCURRENCES", &geBomUpdateMode, 0},
        {"BOM UPDATE OPTION = REPLACE ALL OCCURRENCES", &geBomUpdateMode, 1},
        {"BOM UPDATE OPTION = update occurrences", &geBomUpdateMode, 0},
        {"BOM UPDATE OPTION = UPDATE OCCURRENCES", &geBomUpdateMode, 2},
        {"BOM UPDATE OPTION = UPDATE ALL OCCURRENCES", &geBomUpdateMode, 3},
        {"BOM UPDATE ADD OCCURRENCES = LATEST REV", &giBomUpdateAddOccurrences, 2},
        {"BOM UPDATE ADD OCCURRENCES = ON", &giBomUpdateAddOccurrences, 1},
        {"BOM UPDATE ADD OCCURRENCES = latest rev", &giBomUpdateAddOccurrences, 0},
        {"SET BYPASS = ON", &giSetBypassCfgFlag, 1},
        {"SET BYPASS = off", &giSetBypassCfgFlag, 2},
        {"SET BYPASS = OFF", &giSetBypassCfgFlag, 2},
        {"EFFECTIVITY UPDATE OPTION = UPDATE LAST", &geuoEffUpdateOption, 2},
        {"EFFECTIVITY UPDATE OPTION = ADD", &geuoEffUpdateOption, 0},
        {"EFFECTIVITY UPDATE OPTION = UPDATE END ITEM", &geuoEffUpdateOption, 3},
        {"SET BOMS PRECISE = YES", &giPreciseBomFlag, 1},
        {"SET BOMS PRECISE = no", &giPreciseBomFlag, 0},
    };
    for (const auto &c : cases) {
        Opt(c.line);
        EXPECT_EQ(*c.setting, c.expected) << c.line;
    }
}

TEST_F(OptionTest, CreateItemsAndRevsWithParentAndChild)
{
    // The general switch starts at 1 to show that PARENT leaves it alone and sets only the parent
    // and child pair.
    giCreateItems = 1;
    Opt("CREATE ITEMS = PARENT");
    EXPECT_EQ(giCreateItems, 1);
    EXPECT_EQ(giCreateParentItems, 1);
    EXPECT_EQ(giCreateChildItems, 0);

    // OFF clears all three switches, so the CHILD line after it starts from 0 and turns on the
    // child switch alone.
    Opt("CREATE ITEMS = OFF");
    EXPECT_EQ(giCreateItems + giCreateParentItems + giCreateChildItems, 0);
    Opt("CREATE ITEMS = CHILD");
    EXPECT_EQ(giCreateItems, 0);
    EXPECT_EQ(giCreateParentItems, 0);
    EXPECT_EQ(giCreateChildItems, 1);
    Opt("CREATE ITEMS = PARENT,CHILD");
    EXPECT_EQ(giCreateItems, 0);
    EXPECT_EQ(giCreateParentItems + giCreateChildItems, 2);

    giCreateRevs = 0;
    // As soon as PARENT or CHILD occurs in the value, the ON beside it has no effect: the general
    // switch stays 0.
    Opt("CREATE REVS = ON,PARENT");
    EXPECT_EQ(giCreateRevs, 0);
    EXPECT_EQ(giCreateParentRevs, 1);
    EXPECT_EQ(giCreateChildRevs, 0);
    // A plain ON sets the general, parent and child switches together, which makes the sum 3.
    Opt("CREATE REVS = ON");
    EXPECT_EQ(giCreateRevs + giCreateParentRevs + giCreateChildRevs, 3);
}

// The counter goes up for each line with an on value, repeats included, and never comes down in
// these steps: two equal lines give 2, OFF leaves 2, and two other options bring it to 4. It tells
// that such options were used, not how many are active.
TEST_F(OptionTest, SystemAttributeOptionsCountEveryOnValue)
{
    Opt("SET OWNER BY PARENT = ON");
    Opt("SET OWNER BY PARENT = ON");
    EXPECT_EQ(giSysAttrConfigCount, 2);
    Opt("SET OWNER BY PARENT = OFF");
    EXPECT_EQ(giSetOwnerByParent, 0);
    EXPECT_EQ(giSysAttrConfigCount, 2);
    Opt("USE PARENT STATUS = YES");
    Opt("CREATE CICO = 1");
    EXPECT_EQ(giSysAttrConfigCount, 4);
}

TEST_F(OptionTest, UpdateCheckInCheckOut)
{
    struct {
        const char *value;
        int start;
        int expected;
        int counted;
    } cases[] = {{"CHECK OUT", 0, 1, 1}, {"OUT", 0, 1, 1},     {"IN", 0, 1, 1},     {"NO", 1, 0, 0},
                 {"O", 1, 0, 0},         {"CHECKIN", 0, 0, 0}, {"CHECKIN", 1, 1, 0}};
    for (const auto &c : cases) {
        giUpdateCICO = c.start;
        giSysAttrConfigCount = 0;
        Opt(std::string("UPDATE CICO = ") + c.value);
        EXPECT_EQ(giUpdateCICO, c.expected) << c.value;
        EXPECT_EQ(giSysAttrConfigCount, c.counted) << c.value;
        // The text is stored even when the switch did not change, so it can hold a word that had
        // no effect.
        EXPECT_STREQ(gpszUpdateCICO, c.value);
    }
}

TEST_F(OptionTest, ProjectListUpdateOption)
{
    Opt("PROJECT LIST UPDATE OPTION = REMOVE");
    EXPECT_EQ(geProjListUpdateOptionFromCfg, 1);
    EXPECT_EQ(geProjListUpdateOption, 1);
    // The working setting is moved to 2 by hand to tell it apart from the one kept from the
    // configuration. MERGE is unknown, so the configured 1 stays and is copied over the 2, while
    // the text still becomes MERGE.
    geProjListUpdateOption = 2;
    Opt("PROJECT LIST UPDATE OPTION = MERGE");
    EXPECT_EQ(geProjListUpdateOptionFromCfg, 1);
    EXPECT_EQ(geProjListUpdateOption, 1);
    EXPECT_STREQ(gpszProjListUpdateOption, "MERGE");
}

TEST_F(OptionTest, ListOptionsKeepEmptyItemsAndDropATrailingOne)
{
    Opt("SET COLON PROPS WITH RUX = ALL,object_desc");
    ASSERT_EQ(giColonPropsAttrCount, 2);
    EXPECT_STREQ(gppszColonPropsAttrs[0], "ALL");
    EXPECT_STREQ(gppszColonPropsAttrs[1], "object_desc");
    // "Item,,Dataset," splits into "Item", an empty text and "Dataset". The comma at the end adds
    // no fourth entry.
    Opt("PROJECT LIST POR CREATION CLASSES = Item,,Dataset,");
    ASSERT_EQ(giProjListCreatePORClassesCount, 3);
    EXPECT_STREQ(gppszProjListCreatePORClasses[1], "");
    EXPECT_STREQ(gppszProjListCreatePORClasses[2], "Dataset");
}

TEST_F(OptionTest, BomOnlyOptionsAreDroppedOutsideTheBomModes)
{
    // Outside the BOM modes the line is dropped without echo or message, so the mode has to be
    // known before such options are read.
    EXPECT_EQ(OptOut("VIEW TYPE = view"), "");
    EXPECT_EQ(gpszViewType, nullptr);
    giBomMode = 1;
    EXPECT_EQ(OptOut("VIEW TYPE = view"), Echo("CFG", "VIEW TYPE", "view"));
    EXPECT_STREQ(gpszViewType, "view");
}

TEST_F(OptionTest, SettingsThatTheCommandLineOrAnEarlierLineFixed)
{
    // -1 stands for not decided yet. With any decision in place the line is ignored without an
    // echo, and so the first of two lines wins.
    giDataValidation = 1;
    EXPECT_EQ(OptOut("DATA VALIDATION = OFF"), "");
    EXPECT_EQ(giDataValidation, 1);
    giDataValidation = -1;
    Opt("DATA VALIDATION = ON");
    EXPECT_EQ(giDataValidation, 1);
    Opt("DATA VALIDATION = OFF");
    EXPECT_EQ(giDataValidation, 1);

    // SetUp left the count at 1, which already counts as fixed. Only a count of 0 lets the option
    // in.
    Opt("DATA VALIDATION LINE COUNT = 7");
    EXPECT_EQ(giDataValidationLineCount, 1);
    giDataValidationLineCount = 0;
    Opt("DATA VALIDATION LINE COUNT = 7");
    EXPECT_EQ(giDataValidationLineCount, 7);

    // A start line that is already set resists the configuration file but not the batch source,
    // which replaces 5 by 1001.
    giDataLineStart = 5;
    Opt("BATCH START LINE = 1001");
    EXPECT_EQ(giDataLineStart, 5);
    Opt("BATCH START LINE = 1001", NUV_CFG_SRC_BATCH);
    EXPECT_EQ(giDataLineStart, 1001);
}

TEST_F(OptionTest, ModeLinesTakeEffectOnlyWhileNoModeIsSet)
{
    // A literal will do here because the line must be dropped without touching the word.
    gpszMode = (char *)"ITEMS";
    EXPECT_EQ(OptOut("MODE = BOM"), "");
    EXPECT_STREQ(gpszMode, "ITEMS");

    gpszMode = NULL;
    // The mode is applied at once, together with its BOM flag, so that later lines of the same
    // source are judged by it. The echo keeps "bom" as typed, while gpszMode is upper-cased.
    EXPECT_EQ(OptOut("MODE = bom", NUV_CFG_SRC_BATCH), Echo("BST", "MODE", "bom"));
    EXPECT_STREQ(gpszMode, "BOM");
    EXPECT_EQ(giBomMode, 1);
    EXPECT_EQ(geMode, NUV_MODE_BOM);
}

TEST_F(OptionTest, AttachmentRelationsAllOrNoneFindNoTypes)
{
    Opt("UPDATE REV ATTACHMENT RELATIONS = ALL");
    EXPECT_EQ(gattRevAttData.iRelationTypeCount, 1);
    EXPECT_STREQ(gattRevAttData.ppszRelationTypeNames[0], "ALL");
    // ALL is kept as a name but not looked up as a relation type, so the list is null although the
    // count is 1. Code that walks the list by the count has to check for this.
    EXPECT_EQ(gattRevAttData.ptRelationTypesList, nullptr);
    EXPECT_STREQ(gpszRevAttachmentRelations, "ALL");
    // Two words are given, but the count ends at 1.
    Opt("UPDATE ITEM ATTACHMENT RELATIONS = NONE,NONE");
    EXPECT_EQ(gattItemAttData.iRelationTypeCount, 1);
}

// A failing include of a propagation path or a faulty path line is counted, not fatal here.
TEST_F(OptionTest, PropagationPathErrorsAreTheLinesResult)
{
    testing::internal::CaptureStdout();
    const int iResult = Opt("PROPAGATION PATH = NoSuchType.IMAN_specification.*");
    testing::internal::GetCapturedStdout();
    // The result is 1 for the one faulty path. The path stays in the list all the same, so its
    // presence there does not mean that it was valid.
    EXPECT_EQ(iResult, 1);
    ASSERT_EQ(giPropagationPathsCount, 1);
    EXPECT_STREQ(gppszPropagationPaths[0], "NoSuchType.IMAN_specification.*");
}

TEST_F(OptionTest, IsOnValue)
{
    // The flag starts at -1 to show that the function writes it in both outcomes, 1 when the value
    // is found and 0 when it is not.
    int on = -1;
    EXPECT_NE(NUV_UPL_is_on_value("YES", &on), nullptr);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(NUV_UPL_is_on_value("yes", &on), nullptr);
    EXPECT_EQ(on, 0);
    // A plain substring search finds an empty text in any string, so this case needs its own
    // treatment to come out as off.
    EXPECT_EQ(NUV_UPL_is_on_value("", &on), nullptr);
    EXPECT_EQ(on, 0);
}

using OptionDeathTest = CfgTest;

// The message offers REPLACE, yet "replace" is refused, so case counts. Unlike the BOM update
// option, an unknown word has no fallback here and ends the run.
TEST_F(OptionDeathTest, UnknownEffectivityUpdateOptionEndsTheRun)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("EFFECTIVITY UPDATE OPTION = replace");
        },
        testing::ExitedWithCode(1),
        "Unknown EFFECTIVITY UPDATE OPTION option 'replace'.  Use REPLACE, ADD, UPDATE LAST or UPDATE END ITEM");
}

// Both names have to appear in the output, so the exit comes after the whole list has been checked
// and not at the first bad name.
TEST_F(OptionDeathTest, UnknownAttachmentRelationTypeEndsTheRunAfterEveryName)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("UPDATE ITEM ATTACHMENT RELATIONS = NoSuchA,NoSuchB");
        },
        testing::ExitedWithCode(1),
        "Invalid relation type 'NoSuchA' defined in option 'UPDATE ITEM ATTACHMENT RELATIONS'(.|\n)*"
        "Invalid relation type 'NoSuchB'");
}

TEST_F(OptionDeathTest, NewItemIdsFileThatCannotBeOpenedEndsWithExitCode1)
{
    // The folder does not exist, so opening fails whatever rights the user has.
    snprintf(gszNewItemIDsFile, sizeof(gszNewItemIDsFile), "%s", "/nonexistent-dir/ids.log");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("AUTO GENERATE ITEM ID = ON");
        },
        testing::ExitedWithCode(1), "Could not open new item IDs file /nonexistent-dir/ids.log for writing - exiting");
}

TEST_F(OptionTest, NewItemIdsFileIsCreatedEmpty)
{
    TempDir dir;
    // The file starts with content so that the check below can tell a newly emptied file from one
    // opened for appending.
    const std::string name = dir.Write("ids.log", "old content\n");
    snprintf(gszNewItemIDsFile, sizeof(gszNewItemIDsFile), "%s", name.c_str());
    Opt("AUTO GENERATE ITEM ID = YES");
    EXPECT_EQ(giAutoGenerateItemID, 1);
    // Asserted, because the fclose that follows needs a valid stream.
    ASSERT_NE(fNewItemIDsFile, nullptr);
    fclose(fNewItemIDsFile);
    fNewItemIDsFile = NULL;
    FILE *fp = fopen(name.c_str(), "r");
    EXPECT_EQ(fgetc(fp), EOF);
    fclose(fp);
    Opt("AUTO GENERATE ITEM ID = NO");
    EXPECT_EQ(giAutoGenerateItemID, 0);
}

} // namespace
