/* Batch ranges, batch file names, the batch stop file and batch renaming. */
#include <gtest/gtest.h>

#include "test_run_support.h"
#include "support/site_fixture.h"

#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

namespace
{

/* Runs each test in a fresh temporary working directory. */
class RunBatch : public ::testing::Test
{
protected:
    // A fixed start time makes the expected file names the same in each run. The global clock
    // pointer refers to this member, so TearDown clears it before the fixture object goes away.
    char szStart[32] = "20240315_091502";
    std::string sOldDir;
    std::string sDir;

    void SetUp() override
    {
        run_fresh_state();
        char szCwd[4096];
        ASSERT_NE(getcwd(szCwd, sizeof(szCwd)), nullptr);
        sOldDir = szCwd;
        sDir = qvtest::temp_dir();
        ASSERT_FALSE(sDir.empty());
        ASSERT_EQ(chdir(sDir.c_str()), 0);
        gpszProgramStartClock = szStart;
    }
    void TearDown() override
    {
        gpszProgramStartClock = nullptr;
        // The batch settings are globals and would otherwise carry a range or a pending stop into
        // the next test.
        giDataLineBatchSize = giDataLineBatchNo = giDataLineStart = 0;
        giDataLineBatchFirst = giDataLineBatchLast = 0;
        giArgStartLine = giArgBatchNo = 0;
        giBatchCtrlPendingStop = giBatchCtrlForceStop = giBatchCtrlNoAutoStop = 0;
        // The process has to leave the temporary directory before it is removed, and the next test
        // needs a working directory that exists.
        EXPECT_EQ(chdir(sOldDir.c_str()), 0);
        qvtest::remove_temp(sDir);
    }
    static std::string read_file(const char *pszName)
    {
        FILE *f = fopen(pszName, "r");
        // A marker instead of an empty string lets a test tell a file that was not written from
        // one that is empty.
        if (f == nullptr) return "<missing>";
        std::string s = run_file_text(f);
        fclose(f);
        return s;
    }
    static void write_file(const char *pszName, const char *pszText)
    {
        FILE *f = fopen(pszName, "w");
        ASSERT_NE(f, nullptr);
        fputs(pszText, f);
        fclose(f);
    }
};

struct NameCase {
    int size, batch_no, start;
    const char *name;
    const char *expected;
    int renamed;
};

TEST_F(RunBatch, BatchFileNames)
{
    // The batch number goes in with four digits. Without one the start line is used with seven, so
    // 1001 becomes 0001001; with both set, the number wins. The batch part goes before the last
    // dot of the file's own name, so the dot in "dir.v2" is no extension. A name without an
    // extension, or a batch size of 0, leaves the name as it is.
    const NameCase cases[] = {
        {1000, 3, 0, "out.log", "out_1000_0003_20240315_091502.log", 1},
        {1000, 0, 1001, "out.log", "out_1000_0001001_20240315_091502.log", 1},
        {1000, 3, 1001, "dir/run.data.rep", "dir/run.data_1000_0003_20240315_091502.rep", 1},
        {1000, 3, 0, "noext", "noext", 0},
        {1000, 3, 0, "dir.v2/noext", "dir.v2/noext", 0},
        {0, 3, 0, "out.log", "out.log", 0},
    };
    for (const NameCase &c : cases) {
        giDataLineBatchSize = c.size;
        giDataLineBatchNo = c.batch_no;
        giDataLineStart = c.start;
        char szName[NUV_UPL_FILE_NAME_SIZE];
        snprintf(szName, sizeof(szName), "%s", c.name);
        int iRenamed = 0;
        add_batch_to_file_name(szName, &iRenamed);
        EXPECT_STREQ(szName, c.expected);
        EXPECT_EQ(iRenamed, c.renamed) << c.name;
    }
}

TEST_F(RunBatch, LongNameKeepsBatchPartAndExtension)
{
    giDataLineBatchSize = 1000;
    giDataLineBatchNo = 3;
    char szName[NUV_UPL_FILE_NAME_SIZE];
    // The batch part has 26 characters and ".log" has 4, so the last 30 must survive. Together
    // with the 250 letters that makes 280, more than the buffer holds, and it is the letters that
    // are cut.
    std::string sLong = std::string(250, 'a') + ".log";
    snprintf(szName, sizeof(szName), "%s", sLong.c_str());
    int iRenamed = 0;
    add_batch_to_file_name(szName, &iRenamed);
    EXPECT_EQ(iRenamed, 1);
    EXPECT_EQ(strlen(szName), (size_t)NUV_UPL_FILE_NAME_SIZE - 1);
    std::string s = szName;
    EXPECT_EQ(s.substr(s.size() - 30), "_1000_0003_20240315_091502.log");
}

TEST_F(RunBatch, LongNameIsCutOnlyInItsOwnName)
{
    giDataLineBatchSize = 1000;
    giDataLineBatchNo = 3;
    /* the folder part alone leaves no room for the file's own name and the batch part */
    const std::string sFolder = std::string(230, 'd') + "/";
    // No character of the own name would fit in these three. The last has 227 for the folder and
    // 30 for batch part and extension, 257 in all. Shortening further would eat into the folder or
    // the "../" and put the file elsewhere, so the call returns 1 and leaves the name alone.
    const std::string asNames[] = {sFolder + "x.log", sFolder + "../x.log", std::string(226, 'd') + "/x.log"};
    for (const std::string &sName : asNames) {
        char szName[NUV_UPL_FILE_NAME_SIZE];
        snprintf(szName, sizeof(szName), "%s", sName.c_str());
        int iRenamed = 0;
        EXPECT_EQ(add_batch_to_file_name(szName, &iRenamed), 1) << sName;
        EXPECT_EQ(iRenamed, 0) << sName;
        EXPECT_EQ(szName, sName);
    }
    /* one character of the own name left: cut there, in its folder */
    const std::string sName = std::string(223, 'd') + "/xyz.log";
    char szName[NUV_UPL_FILE_NAME_SIZE];
    snprintf(szName, sizeof(szName), "%s", sName.c_str());
    int iRenamed = 0;
    EXPECT_EQ(add_batch_to_file_name(szName, &iRenamed), 0);
    EXPECT_EQ(iRenamed, 1);
    EXPECT_EQ(std::string(szName), std::string(223, 'd') + "/x_1000_0003_20240315_091502.log");
}

TEST_F(RunBatch, FileBaseCutsOnlyTheLastComponent)
{
    // Just the last extension goes, so "a.b.c" keeps "a.b", and a dot in a folder name does not
    // count.
    const char *apszCases[][2] = {
        {"data.txt", "data"},
        {"x.rep", "x"},
        {"noext", "noext"},
        {"dir.v2/items", "dir.v2/items"},
        {"dir.v2/items.txt", "dir.v2/items"},
        {"a.b.c", "a.b"},
    };
    for (auto &c : apszCases) {
        char szBase[NUV_UPL_FILE_NAME_SIZE];
        NUV_UPL_file_base(c[0], szBase, sizeof(szBase));
        EXPECT_STREQ(szBase, c[1]);
    }
}

TEST_F(RunBatch, RangeFromStartLineOrBatchNumber)
{
    giDataLineBatchSize = 1000;
    // A start line is the first line of the range, whose length is the batch size: 1001 + 1000 - 1
    // = 2000.
    giDataLineStart = 1001;
    NUV_UPL_get_batch_start_and_end(0);
    EXPECT_EQ(giDataLineBatchFirst, 1001);
    EXPECT_EQ(giDataLineBatchLast, 2000);

    giDataLineBatchFirst = giDataLineBatchLast = 0;
    giDataLineStart = 0;
    // Batches count from 1, so the third begins after two full ones: 2 * 1000 + 1 = 2001.
    giDataLineBatchNo = 3;
    NUV_UPL_get_batch_start_and_end(0);
    EXPECT_EQ(giDataLineBatchFirst, 2001);
    EXPECT_EQ(giDataLineBatchLast, 3000);
}

TEST_F(RunBatch, StopAtTheEndOfTheRangeWritesTheStopFile)
{
    giDataLineBatchFirst = 1;
    giDataLineBatchLast = 3;
    giDataLineCount = 2;
    EXPECT_EQ(NUV_UPL_check_for_batch_stop(), 0);
    giDataLineCount = 3;
    EXPECT_EQ(NUV_UPL_check_for_batch_stop(), 1);
    EXPECT_EQ(read_file(NUV_UPL_BATCH_STOP_FILE), "BATCH START LINE = 4\n");
}

TEST_F(RunBatch, ExplicitStartLineWritesNoStopFile)
{
    // This is what differs from the test before: the range still ends the run, but nothing is left
    // for a later run to continue from.
    giArgStartLine = 1;
    giDataLineBatchFirst = 1;
    giDataLineBatchLast = 3;
    giDataLineCount = 3;
    EXPECT_EQ(NUV_UPL_check_for_batch_stop(), 1);
    EXPECT_EQ(read_file(NUV_UPL_BATCH_STOP_FILE), "<missing>");
}

TEST_F(RunBatch, PendingStopWaitsForTheModule)
{
    giBatchCtrlNoAutoStop = 1;
    giDataLineBatchFirst = 1;
    giDataLineBatchLast = 3;
    giDataLineCount = 3;
    // With the automatic stop off, reaching the end of the range just marks the stop as pending,
    // and the run goes on.
    EXPECT_EQ(NUV_UPL_check_for_batch_stop(), 0);
    EXPECT_EQ(giBatchCtrlPendingStop, 1);
    giDataLineCount = 4;
    NUV_UPL_check_pending_batch_stop(1);
    EXPECT_EQ(NUV_UPL_check_for_batch_stop(), 0);
    NUV_UPL_check_pending_batch_stop(0);
    giDataLineCount = 5;
    EXPECT_EQ(NUV_UPL_check_for_batch_stop(), 1);
    /* The module left data line 5 unprocessed: the next run starts there. */
    EXPECT_EQ(read_file(NUV_UPL_BATCH_STOP_FILE), "BATCH START LINE = 5\n");
}

TEST_F(RunBatch, StopFileGivesTheStartLine)
{
    // Blanks around the text and a Windows line end must not keep the number from being read.
    write_file(NUV_UPL_BATCH_STOP_FILE, "  BATCH START LINE = 1001 \r\n");
    giArgBatchSize = 1000;
    // The line from the file wins over this argument: the run starts at 1001 and not at 5.
    giArgStartLine = 5;
    NUV_UPL_read_batch_stop_file();
    // TearDown does not reset this argument, so the test does it itself.
    giArgBatchSize = 0;
    EXPECT_EQ(giDataLineBatchSize, 1000);
    EXPECT_EQ(giDataLineStart, 1001);
}

TEST_F(RunBatch, BatchSizeAloneStartsAtLineOne)
{
    giArgBatchSize = 10;
    // The fresh directory holds no stop file, so the size alone has to give a start line.
    NUV_UPL_read_batch_stop_file();
    giArgBatchSize = 0;
    EXPECT_EQ(giDataLineStart, 1);
    EXPECT_EQ(giDataLineBatchNo, 0);
}

TEST_F(RunBatch, RenameMovesTheOpenFile)
{
    FILE *f = fopen("run.log", "w");
    ASSERT_NE(f, nullptr);
    fputs("start\n", f);
    // The stream is passed by address because the call may replace it. The text written afterwards
    // has to follow "start" in the renamed file.
    EXPECT_EQ(NUV_UPL_rename_file(&f, "run.log", "run_b.log"), 0);
    ASSERT_NE(f, nullptr);
    fputs("more\n", f);
    fclose(f);
    EXPECT_EQ(read_file("run.log"), "<missing>");
    EXPECT_EQ(read_file("run_b.log"), "start\nmore\n");
}

TEST_F(RunBatch, RenameOntoAnExistingFileDoesNotEmptyIt)
{
    write_file("run_b.log", "earlier results\n");
    FILE *f = fopen("run.log", "w");
    ASSERT_NE(f, nullptr);
    fputs("start\n", f);
    // When the target exists, the old file stays on disk with what it had, and the stream goes on
    // at the end of the target. The result is still 0.
    EXPECT_EQ(NUV_UPL_rename_file(&f, "run.log", "run_b.log"), 0);
    ASSERT_NE(f, nullptr);
    fputs("more\n", f);
    fclose(f);
    EXPECT_EQ(read_file("run_b.log"), "earlier results\nmore\n");
    EXPECT_EQ(read_file("run.log"), "start\n");
}

TEST_F(RunBatch, RenameOfAFileNotOnDiskIsNoError)
{
    FILE *f = nullptr;
    // With no open stream and no file to move there is nothing to do, so the call returns 0 and
    // the stream stays null.
    EXPECT_EQ(NUV_UPL_rename_file(&f, "absent.log", "absent_b.log"), 0);
    EXPECT_EQ(f, nullptr);
}

} // namespace
