// Configuration and include files: comments, line ends, relative include names, nesting, a missing
// file, include cycles and deep nesting.
#include "test_cfg_helpers.h"

namespace
{

// Fixture for tests that read real files. The option globals and the open file handle are
// process-wide, so each test has to leave them as the next one expects to find them.
class CfgFileTest : public CfgTest
{
protected:
    // After a completed read the handle is already NULL, so the close matters only when a test
    // stops between the open and the end of the read. gpszConfigFile points into configName_ and
    // is cleared here, before that string is destroyed with the fixture.
    void TearDown() override
    {
        if (fConfigFile != NULL) {
            fclose(fConfigFile);
            fConfigFile = NULL;
        }
        gpszConfigFile = NULL;
        CfgTest::TearDown();
    }

    // Reads a configuration file as the run does after the command line opened it.
    void ReadConfig(const std::string &path)
    {
        configName_ = path;
        gpszConfigFile = configName_.data();
        fConfigFile = fopen(path.c_str(), "r");
        // A failed ASSERT returns from this helper only; the calling test goes on with its own
        // checks.
        ASSERT_NE(fConfigFile, nullptr);
        read_config_file();
    }

    // Owns the characters gpszConfigFile points to. A local string in ReadConfig would leave that
    // pointer dangling once the helper returned.
    std::string configName_;
};

TEST_F(CfgFileTest, CommentsBlankLinesAndLineEnds)
{
    TempDir dir;
    // Mixes LF and CRLF ends, a line of blanks only, blanks before a CRLF ("01  \r\n" must give
    // "01") and a last line with no line end at all.
    const std::string cfg = dir.Write("main.cfg", "# a comment\n"
                                                  "\n"
                                                  "ITEM TYPE = Part\r\n"
                                                  "   \n"
                                                  "DEFAULT REV = 01  \r\n"
                                                  "#UPDATE ITEMS = ON\n"
                                                  "UPDATE REVS = ON");
    testing::internal::CaptureStdout();
    ReadConfig(cfg);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszItemType, "Part");
    EXPECT_STREQ(gpszDefaultRev, "01");
    EXPECT_EQ(giUpdateItems, 0);
    EXPECT_EQ(giUpdateRevs, 1);
    // Comparing the whole output, not searching it, shows that comments and blank lines print
    // nothing.
    EXPECT_EQ(out,
              Echo("CFG", "ITEM TYPE", "Part") + Echo("CFG", "DEFAULT REV", "01") + Echo("CFG", "UPDATE REVS", "ON"));
    // The read closes the file and clears the handle; TearDown relies on this to avoid a second
    // fclose.
    EXPECT_EQ(fConfigFile, nullptr);
}

TEST_F(CfgFileTest, ACommentMarkAfterBlanksIsNoComment)
{
    TempDir dir;
    const std::string cfg = dir.Write("main.cfg", "  # UPDATE ITEMS = ON\n");
    testing::internal::CaptureStdout();
    ReadConfig(cfg);
    // The mark counts only in the first column. After leading blanks the line is split at "=" like
    // any option, giving the name "# UPDATE ITEMS".
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[CFG] Unknown config option [# UPDATE ITEMS]\n");
    EXPECT_EQ(giUpdateItems, 0);
}

TEST_F(CfgFileTest, IncludeNamesAreRelativeToTheConfigurationFilesFolderAndNest)
{
    TempDir dir;
    // An include takes effect where it stands: Document is set first, Part from common.cfg
    // replaces it, and the UPDATE ITEMS line after the include is still read.
    const std::string cfg = dir.Write("main.cfg", "ITEM TYPE = Document\nINCLUDE = common.cfg\nUPDATE ITEMS = ON\n");
    dir.Write("common.cfg", "ITEM TYPE = Part\nINCLUDE = second.cfg\n");
    dir.Write("second.cfg", "DEFAULT REV = B\r\n");
    testing::internal::CaptureStdout();
    ReadConfig(cfg);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszItemType, "Part");
    EXPECT_STREQ(gpszDefaultRev, "B");
    EXPECT_EQ(giUpdateItems, 1);
    EXPECT_NE(out.find(Echo("CFG", "INCLUDE", "common.cfg")), std::string::npos);
    EXPECT_NE(out.find(Echo("CFG", "INCLUDE", "second.cfg")), std::string::npos);
}

TEST_F(CfgFileTest, IncludeNamesWithAFolderAreUsedAsWritten)
{
    TempDir dir;
    const std::string sub = dir.path() + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    dir.Write("sub/inner.cfg", "DEFAULT REV = C\n");
    const std::string cfg = dir.Write("main.cfg", "INCLUDE = " + sub + "/inner.cfg\n");
    testing::internal::CaptureStdout();
    ReadConfig(cfg);
    // The text is not needed, but the capture must be ended, as gtest allows one stdout capturer
    // at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszDefaultRev, "C");
}

TEST_F(CfgFileTest, IncludeFromTheDataFileWithoutAConfigurationFile)
{
    TempDir dir;
    const std::string inc = dir.Write("inc.cfg", "ITEM TYPE = Part\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Opt("INCLUDE = " + inc, NUV_CFG_SRC_DATA), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszItemType, "Part");
}

TEST_F(CfgFileTest, AnIncludeCycleIsAnErrorOfTheIncludeLine)
{
    TempDir dir;
    // Read order: a.cfg sets A, b.cfg is entered, its include of a.cfg is refused, b.cfg goes on
    // to the owner, then a.cfg to X. The one refusal, two includes down, comes back as 1.
    const std::string a = dir.Write("a.cfg", "ITEM TYPE = A\nINCLUDE = " + dir.path() + "/b.cfg\nDEFAULT REV = X\n");
    dir.Write("b.cfg", "INCLUDE = " + a + "\nDEFAULT OWNER = owner\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Opt("INCLUDE = " + a, NUV_CFG_SRC_DATA), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("include cycle"), std::string::npos) << out;
    // The lines around the refused INCLUDE are still read.
    EXPECT_STREQ(gpszItemType, "A");
    EXPECT_STREQ(gpszDefaultRev, "X");
    EXPECT_STREQ(gpszDefaultOwner, "owner");
}

TEST_F(CfgFileTest, AFileIncludingItselfIsRefused)
{
    TempDir dir;
    const std::string self = dir.Write("self.cfg", "INCLUDE = self.cfg\nITEM TYPE = Self\n");
    const std::string cfg = dir.Write("main.cfg", "INCLUDE = self.cfg\n");
    // Only the path of main.cfg is used here, to give the folder for "self.cfg"; its content is
    // not read.
    configName_ = cfg;
    gpszConfigFile = configName_.data();
    testing::internal::CaptureStdout();
    EXPECT_EQ(NUV_UPL_read_include_config_file("self.cfg"), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszItemType, "Self");
}

TEST_F(CfgFileTest, DeepNestingIsRefused)
{
    TempDir dir;
    // Five files past the limit, so the test does not hang on the exact depth at which reading
    // stops. Every file in the chain exists, because a missing one would end the process instead
    // of returning an error.
    const int iFiles = NUV_CFG_MAX_INCLUDE_DEPTH + 5;
    for (int i = 0; i < iFiles; i++) {
        std::string name = std::string("n") + std::to_string(i) + ".cfg";
        std::string include = std::string("INCLUDE = ") + dir.path() + "/n" + std::to_string(i + 1) + ".cfg\n";
        dir.Write(name, include);
    }
    dir.Write(std::string("n") + std::to_string(iFiles) + ".cfg", "ITEM TYPE = Deep\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Opt("INCLUDE = " + dir.path() + "/n0.cfg"), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("levels deep"), std::string::npos);
    // Only the last file sets the item type, so NULL shows that the chain was cut before it.
    EXPECT_EQ(gpszItemType, nullptr);
}

TEST_F(CfgFileTest, IncludeFileErrorsAreTheIncludeLinesResult)
{
    TempDir dir;
    dir.Write("paths.cfg", "PROPAGATION PATH = NoSuchType.rel.*\nITEM TYPE = Part\n");
    const std::string cfg = dir.Write("main.cfg", "INCLUDE = paths.cfg\n");
    configName_ = cfg;
    gpszConfigFile = configName_.data();
    testing::internal::CaptureStdout();
    EXPECT_EQ(NUV_UPL_read_include_config_file("paths.cfg"), 1);
    testing::internal::GetCapturedStdout();
}

using CfgFileDeathTest = CfgFileTest;

TEST_F(CfgFileDeathTest, AMissingIncludeFileEndsTheRun)
{
    // EXPECT_EXIT matches its pattern against the child's stderr, so dup2 sends stdout there too.
    // The exit happens in the child process and leaves this one's globals alone.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Opt("INCLUDE = /nonexistent-dir/missing.cfg", NUV_CFG_SRC_DATA);
        },
        testing::ExitedWithCode(1),
        "Cannot open include config file /nonexistent-dir/missing.cfg for reading - exiting");
}

TEST_F(CfgFileDeathTest, ConfigurationFileErrorsEndTheRunAfterTheWholeFile)
{
    TempDir dir;
    // A good line stands between two bad ones. Its echo and the count of 2 show that reading went
    // on after the first error and that the exit came only at the end.
    const std::string cfg =
        dir.Write("main.cfg", "PROPAGATION PATH = a.b.*\nITEM TYPE = Last\nPROPAGATION PATH = d.e.*\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ReadConfig(cfg);
        },
        testing::ExitedWithCode(1), "ITEM TYPE(.|\n)*There were 2 error\\(s\\) processing the configuration file!");
}

} // namespace
