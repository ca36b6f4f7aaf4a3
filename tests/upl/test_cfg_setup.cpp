// The header-time setup: defaults and their precedence, extra output files, report mode, the
// settings report and the summary report.
#include "test_cfg_helpers.h"

namespace
{

using SetupTest = CfgTest;

// No option line comes first, so each value checked here is the default itself.
TEST_F(SetupTest, DefaultsFillWhatIsStillEmpty)
{
    testing::internal::CaptureStdout();
    NUV_UPL_set_defaults();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszItemType, "Item");
    EXPECT_STREQ(gpszDefaultRev, "A");
    EXPECT_STREQ(gpszNewlineTok, "%#10;");
    EXPECT_STREQ(gpszUpdateCICO, "OFF");
    EXPECT_STREQ(gpszPlatformDateFormat, "%d-%b-%Y %H:%M");
    // Without a date option the input format falls back to the platform's format, and the flag
    // says that a format is available.
    EXPECT_STREQ(gpszDateInFormat, gpszPlatformDateFormat);
    EXPECT_EQ(giDateInFormat, 1);
    // Neither -update_latest nor UPDATE LATEST REV: the latest revision is not used.
    EXPECT_EQ(giUpdateLatestRev, 0);
    // The comparison covers the whole output: only these three defaults are echoed, in this order.
    // The newline token and the date formats are filled in silently.
    EXPECT_EQ(out,
              Echo("DEF", "Item Type", "Item") + Echo("DEF", "Default Rev", "A") + Echo("DEF", "Update CICO", "OFF"));
}

// The defaults run after the option lines and fill only what is still empty. A line from the data
// source counts as much as one from the configuration, and QV DATE FORMAT ends up in the same
// input format as the default would.
TEST_F(SetupTest, OptionLinesWinOverTheDefaults)
{
    testing::internal::CaptureStdout();
    Opt("ITEM TYPE = Document");
    Opt("DEFAULT REV = B", NUV_CFG_SRC_DATA);
    Opt("UPDATE LATEST REV = ONLY");
    Opt("QV DATE FORMAT = %Y-%m-%d");
    Opt("UPDATE CICO = CHECK IN");
    NUV_UPL_set_defaults();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszItemType, "Document");
    EXPECT_STREQ(gpszDefaultRev, "B");
    EXPECT_EQ(giUpdateLatestRev, 2);
    EXPECT_STREQ(gpszDateInFormat, "%Y-%m-%d");
    EXPECT_STREQ(gpszUpdateCICO, "CHECK IN");
    // Each default that would be echoed has been set by a line, so no DEF tag may appear at all.
    EXPECT_EQ(out.find("[DEF]"), std::string::npos);
}

// This is the exception to the rule that option lines win. In add mode the defaults override
// UPDATE BOMS = OFF with 1 and the replace mode 1 with 0, since the mode itself asks for adding.
TEST_F(SetupTest, BomAddSwitchesTheBomUpdateOnInAddMode)
{
    char word[] = "BOM_ADD";
    // The mode is set before the option lines because some BOM options are dropped while no BOM
    // mode is on.
    gpszMode = word;
    NUV_UPL_set_mode();
    testing::internal::CaptureStdout();
    Opt("BOM FORMAT = parent_child");
    Opt("UPDATE BOMS = OFF");
    Opt("BOM UPDATE OPTION = REPLACE ALL OCCURRENCES");
    NUV_UPL_set_defaults();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(giUpdateBoms, 1);
    EXPECT_EQ(geBomUpdateMode, 0);
    EXPECT_EQ(giBomFormat, 0);
    EXPECT_STREQ(gpszRevRule, "Latest Working");
    EXPECT_NE(out.find(Echo("DEF", "Revision Rule(For Abs Occ ID)", "Latest Working")), std::string::npos);
}

using SetupDeathTest = CfgTest;

TEST_F(SetupDeathTest, BomFormatsOtherThanParentChildEndTheRun)
{
    // The messages are regular expressions, so their brackets are escaped. "Parent_Child" fails by
    // its case alone, "indented" is known but unavailable and gets its own message, and the empty
    // row stands for a run that gives no format.
    const struct {
        const char *format;
        const char *message;
    } cases[] = {{"Parent_Child", "Invalid bom format \\[Parent_Child\\]"},
                 {"indented", "SORRY: The bom format \\[indented\\] is currently unavailable"},
                 {"", "You must specify a Bom Format \\( -bf= \\) when using \"BOM\" mode"}};
    for (const auto &c : cases) {
        // The whole set-up runs inside the child process, so one row's mode and format cannot leak
        // into the next.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                char word[] = "BOM";
                gpszMode = word;
                NUV_UPL_set_mode();
                if (c.format[0] != '\0') {
                    Opt(std::string("BOM FORMAT = ") + c.format);
                }
                NUV_UPL_set_defaults();
            },
            testing::ExitedWithCode(1), c.message)
            << c.format;
    }
}

TEST_F(SetupTest, ExtraOutputFiles)
{
    TempDir dir;
    // The log name decides the other names: the ending of "run.log" is dropped and "_out.csv" or
    // "_out.txt" is added, in the same folder.
    snprintf(gszLogFile, sizeof(gszLogFile), "%s/run.log", dir.path().c_str());
    giCSVOutput = giDelimOutput = 0;
    testing::internal::CaptureStdout();
    Opt("LOG FILE FORMATS = CSV,DELIM");
    NUV_UPL_open_extra_output_files();
    const std::string out = testing::internal::GetCapturedStdout();
    // SetUp left the setting at -1, undecided. Opening the files settles it as off.
    EXPECT_EQ(giDataValidation, 0);
    EXPECT_EQ(giCSVOutput, 1);
    EXPECT_EQ(giDelimOutput, 1);
    EXPECT_EQ(std::string(gszCSVFile), dir.path() + "/run_out.csv");
    EXPECT_EQ(std::string(gszDelimFile), dir.path() + "/run_out.txt");
    EXPECT_EQ(access(gszCSVFile, F_OK), 0);
    EXPECT_EQ(access(gszDelimFile, F_OK), 0);
    EXPECT_NE(out.find(Echo("DEF", "Output file - CSV", gszCSVFile)), std::string::npos);
    // The files are closed and the pointers and switches cleared here because TearDown takes care
    // of the log file only.
    fclose(fCSVFile);
    fclose(fDelimFile);
    fCSVFile = fDelimFile = NULL;
    giCSVOutput = giDelimOutput = 0;
}

TEST_F(SetupTest, ExtraOutputFileFormatsAreCaseSensitiveAndValidationOpensOnlyItsReport)
{
    TempDir dir;
    // A log name without an ending is used whole, which gives "runlog_out.csv" and
    // "runlog_field_report.txt".
    snprintf(gszLogFile, sizeof(gszLogFile), "%s/runlog", dir.path().c_str());
    giCSVOutput = giDelimOutput = 0;
    Opt("LOG FILE FORMATS = csv");
    NUV_UPL_open_extra_output_files();
    EXPECT_EQ(giCSVOutput + giDelimOutput, 0);
    // access returns 0 for a file that exists, so a non-zero result means that none was created.
    EXPECT_NE(access((dir.path() + "/runlog_out.csv").c_str(), F_OK), 0);

    // With validation on, the requested CSV file is not opened even though the word is now in the
    // right case. Only the field report is.
    giDataValidation = 1;
    Opt("LOG FILE FORMATS = CSV");
    NUV_UPL_open_extra_output_files();
    EXPECT_EQ(giCSVOutput, 0);
    EXPECT_EQ(std::string(gszValidationFile), dir.path() + "/runlog_field_report.txt");
    EXPECT_EQ(access(gszValidationFile, F_OK), 0);
    fclose(fValidationFile);
    fValidationFile = NULL;
}

TEST_F(SetupTest, ReportModeTurnsEveryCreateAndUpdateOff)
{
    testing::internal::CaptureStdout();
    // Switches are turned on through option lines first and a few more by hand below, so that a
    // zero afterwards shows that report mode cleared them.
    Opt("UPDATE ITEMS = ON");
    Opt("UPDATE CICO = CHECK IN");
    Opt("RELEASE ITEM = ON");
    Opt("UNRELEASE ITEMS = ON");
    Opt("UPDATE REMOTE OBJECTS = ON");
    Opt("CREATE FORMS = ON");
    Opt("FOLDER NAME = Imports");
    giFolderName = 1;
    giCreateItems = giCreateRevs = 1;
    giReportFile = 1;
    snprintf(gszReportFile, sizeof(gszReportFile), "%s", "report.txt");
    NUV_UPL_report_mode_setup();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("*** Running in Report Mode.  Report file = 'report.txt'\n"
                       "*** All CREATE and UPDATE options have been turned OFF!!\n"),
              std::string::npos);
    // Pointers to the switches let one loop check them all, and the index in the message tells
    // which one failed. A new create or update option should be added here as well as to the
    // report mode set-up.
    const int *switches[] = {
        &giCreateItems,  &giCreateRevs,     &giUpdateItems,       &giUpdateRevs,          &giCreateStatus,
        &giUpdateCICO,   &giCreateCICO,     &giUpdateItemAttachs, &giUpdateRevAttachs,    &giCreateForms,
        &giUpdateForms,  &giPasteRelations, &giCutRelations,      &giCreateDataset,       &giUpdateDataset,
        &giCreateBoms,   &giUpdateBoms,     &giCreateWFProcess,   &giCreateProcesses,     &giCreateCC,
        &giReleaseItem,  &giUnreleaseItems, &giUnreleaseRevs,     &giUpdateRemoteObjects, &giFolderName,
        &giFolderCreate, &giCreateProjects, &giCreateIdentifiers, &giVexorinCreateTXO};
    for (size_t i = 0; i < sizeof(switches) / sizeof(switches[0]); i++) {
        EXPECT_EQ(*switches[i], 0) << "switch " << i;
    }
    // Only the number is cleared. The text keeps CHECK IN, so code must look at the switch and not
    // at the text to know whether the option is active.
    EXPECT_STREQ(gpszUpdateCICO, "CHECK IN");
    EXPECT_EQ(gpszCreateRuxObjects, nullptr);
    giReportFile = 0;
}

// The settings report lines: a label and its value, a label alone, a continuation, a long label.
TEST_F(SetupTest, SettingsReportRows)
{
    testing::internal::CaptureStdout();
    // This keyword is longer than the label column of 34 characters. The report must print it in
    // full and let the value follow.
    Opt("PROJECT LIST POR CREATION PROPAGATION PARENT CLASSES = Item");
    Opt("UPDATE ITEMS = ON");
    giReportFile = 1;
    NUV_UPL_report_mode_setup();
    giReportFile = 0;
    NUV_UPL_set_defaults();
    // The earlier steps may have written to the log, so it is emptied before the report. The
    // position has to go back to the start as well, because writing at the old offset of a cut
    // file would leave zero bytes in front of the text.
    rewind(fLogFile);
    if (ftruncate(fileno(fLogFile), 0) != 0) {}
    NUV_UPL_record_config_options();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string log = LogText();
    EXPECT_NE(log.find("\nConfiguration settings:\n\n  << GENERAL Settings >>\n\n"), std::string::npos);
    EXPECT_NE(log.find("     PROJECT LIST POR CREATION PROPAGATION PARENT CLASSES  =  [Item]\n"), std::string::npos);
    // A setting without a value prints its padded label alone, with no equals sign or brackets.
    EXPECT_NE(log.find("     DEFAULT LANGUAGE                  \n"), std::string::npos);
    EXPECT_NE(log.find("     ITEM TYPE                           =  [Item]\n"), std::string::npos);
    // The option line said ON, but report mode turned the switch off later. The report shows the
    // value in effect, not the one that was read.
    EXPECT_NE(log.find("     UPDATE ITEMS                        =  [OFF]\n"), std::string::npos);
    // The second line is aligned under the value: 5 blanks, a label of 34 and "  =  " with 5 make
    // 44.
    EXPECT_NE(log.find("     PROJECT LIST UPDATE OPTION          =  [APPEND]\n" + std::string(44, ' ') +
                       "[= APPEND (default) | REPLACE | REMOVE]\n"),
              std::string::npos);
    EXPECT_NE(log.find("     DATA VALIDATION IMPORT              =  [ON]\n"), std::string::npos);
    // Sections and rows that do not apply are left out completely: there is no BOM mode and no
    // propagation path here.
    EXPECT_EQ(log.find("<< BOM Settings >>"), std::string::npos);
    EXPECT_EQ(log.find("PROPAGATION PATHS"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 1), "\n");
}

TEST_F(SetupTest, SettingsReportOfABomRunAndFolderOptions)
{
    char word[] = "BOM";
    gpszMode = word;
    NUV_UPL_set_mode();
    testing::internal::CaptureStdout();
    Opt("BOM FORMAT = parent_child");
    // This option and the next one are stored as the number 2, and the report has to turn that
    // back into ONLY and LATEST REV instead of a plain ON.
    Opt("UPDATE LATEST REV = ONLY");
    Opt("BOM UPDATE ADD OCCURRENCES = LATEST REV");
    Opt("FOLDER NAME = Imports");
    NUV_UPL_set_defaults();
    NUV_UPL_record_config_options();
    testing::internal::GetCapturedStdout();
    const std::string log = LogText();
    EXPECT_NE(log.find("     UPDATE LATEST REV                   =  [ONLY]\n"), std::string::npos);
    EXPECT_NE(log.find("     BOM UPDATE ADD OCCURRENCES          =  [LATEST REV]\n"), std::string::npos);
    EXPECT_NE(log.find("<< BOM Settings >>"), std::string::npos);
    // The folder section appears in a BOM run as well, because a folder option was given.
    EXPECT_NE(log.find("  << FOLDER Settings >>"), std::string::npos);
    EXPECT_NE(log.find("     FOLDER NAME                         =  [Imports]\n"), std::string::npos);
}

using SummaryTest = CfgTest;

// An argument of -1 leaves its part out of the row. With both later numbers at -1 the first one is
// printed as a failure count, as in the NOT FOUND row; otherwise it is the number of successes.
TEST_F(SummaryTest, RowFormats)
{
    testing::internal::CaptureStdout();
    print_summary("Items", "NOT FOUND", 2, -1, -1);
    print_summary("Folders", "UPDATED", 3, 1, -1);
    print_summary("Items", "CREATED", 5, 1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Items            NOT FOUND        -                    \tFailed: [2]\n"
              "Folders          UPDATED          - Successfully: [3], \tFailed: [1]\n"
              "Items            CREATED          - Successfully: [5], \tFailed: [1], Errors: [2]\n");
}

TEST_F(SummaryTest, AnItemRunWithoutDataLinesShowsItsCreateRows)
{
    NUV_UPL_summary_clear_counts();
    // A repeat count of 1 means that no line was written to the repeat file, so the report has no
    // line about it.
    giRepLineCount = 1;
    geMode = NUV_MODE_ITEMS;
    giCreateItems = giCreateRevs = 1;
    giUpdateItems = giUpdateRevs = 0;
    testing::internal::CaptureStdout();
    NUV_UPL_modules_print_summary();
    const std::string out = testing::internal::GetCapturedStdout();
    // Item mode shows the create rows even when all counts are 0, because the create switches are
    // on. The update switches are off, so their rows are missing.
    EXPECT_EQ(out, "\nSummary Report\n==============\n\n"
                   "Items            CREATED          - Successfully: [0], \tFailed: [0], Errors: [0]\n"
                   "Revs             CREATED          - Successfully: [0], \tFailed: [0], Errors: [0]\n");
    // The report goes to the screen and the log with the same text.
    EXPECT_EQ(LogText(), out);
}

// Clearing walks the summary table: every counter goes to 0; the manufacturing clear touches the
// manufacturing rows only, first and last included.
TEST_F(SummaryTest, ClearsWalkTheTable)
{
    // A few counters from different places stand for the whole table. The last two are the
    // manufacturing rows.
    int *apiAll[] = {&giItemsCreated,
                     &giItemsCreateErrors,
                     &giBomLinkChildBLNotFound,
                     &giRuxObjsNotFound,
                     &giPropagationObjsUpdateFailed,
                     &giProcessesCreated,
                     &giLogicalAssignCreateFailed};
    for (int *pi : apiAll) *pi = 7;
    // The narrower clear comes first, while the other counters still hold 7, so one that it
    // cleared by mistake would show.
    NUV_UPL_summary_clear_mfg_counts();
    EXPECT_EQ(giProcessesCreated, 0);
    EXPECT_EQ(giLogicalAssignCreateFailed, 0);
    EXPECT_EQ(giItemsCreated, 7);
    EXPECT_EQ(giRuxObjsNotFound, 7);
    NUV_UPL_summary_clear_counts();
    for (int *pi : apiAll) EXPECT_EQ(*pi, 0);
}

TEST_F(SummaryTest, RowConditions)
{
    NUV_UPL_summary_clear_counts();
    // In module mode the item rows do not show zero counts, although both create switches are on.
    geMode = NUV_MODE_MODULE;
    giCreateItems = giCreateRevs = 1;
    // The repeat count is one higher than the number of lines reported, so 4 prints as [3].
    giRepLineCount = 4;
    snprintf(gszRepFile, sizeof(gszRepFile), "%s", "data.rep");
    giOccsCreateErrors = 3;       // errors alone do not show this row
    giFormsCreateErrors = 1;      // but they show this one
    giBadChildren = 2;            // counted as failures
    giFoldersAlreadyAtt = 4;      // counted as successes
    giOccEffAttachFailed = 1;     // failures alone show a row
    giPropagationObjsUpdated = 5; // no propagation path configured
    testing::internal::CaptureStdout();
    NUV_UPL_modules_print_summary();
    const std::string out = testing::internal::GetCapturedStdout();
    // The rows come in the order of the summary table, not in the order of the assignments above.
    // The occurrence errors and the propagation updates are absent, since neither meets its row's
    // condition.
    EXPECT_EQ(out, "\nSummary Report\n==============\n\n[3] lines written to repeat file [data.rep]\n\n"
                   "Bad              CHILDREN         - Successfully: [0], \tFailed: [2]\n"
                   "OCC EFF          ATTACHED         - Successfully: [0], \tFailed: [1]\n"
                   "Folders          ALREADY ATT      - Successfully: [4], \tFailed: [0]\n"
                   "Forms            CREATED          - Successfully: [0], \tFailed: [0], Errors: [1]\n");
    // The propagation count has been 5 all along. Its row appears only once a propagation path is
    // configured.
    giTopPropagationTypeDataListCount = 1;
    testing::internal::CaptureStdout();
    NUV_UPL_modules_print_summary();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Propagation Objs UPDATED"), std::string::npos);
    // The globals changed by hand are put back so that they do not show up in later reports.
    giTopPropagationTypeDataListCount = 0;
    giRepLineCount = 1;
    NUV_UPL_summary_clear_counts();
}

} // namespace
