// Trace switches, ENTER and LEAVE lines, function lists, the platform-call check and NUV_FREE.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "nuv_lib.h"
#include "support/site_fixture.h"

namespace
{

// Checks the tracing of the library through its observable results: the global switches after a
// level or the environment is read, and the text that reaches the log file. Each test sets
// variables, has them read by NUV_TRACE_read_environment or sets a level directly, runs small
// traced functions, then searches the log as one string. The switches, the indent and the retcode
// are globals shared by the whole process, so the fixture clears the variables listed here and
// resets the trace state around every test. Variables must be set before the environment is read.
const char *const kTraceVariables[] = {
    "DEBUG_FUNCTIONS",    "DEBUG_TRACE",        "DEBUG_TIME",          "DEBUG_SPY",
    "DEBUG_TRACE_HDK",    "DEBUG_TRACE_UF",     "DEBUG_MAX",           "DEBUG_FILE_NAME",
    "DEBUG_FILE_REPLACE", "DEBUG_FUNCTIONS_ON", "DEBUG_FUNCTIONS_OFF", "DEBUG_FUNCTION_LISTS",
    "DEBUG_OBJECT_MAX",   "DEBUG_OBJECT_PROPS",
};

class LibTrace : public ::testing::Test
{
protected:
    std::string m_strFile;

    // Gives each test its own empty log file. Variables inherited from the shell would change the
    // switches the tests expect, so they are removed before anything is set.
    void SetUp() override
    {
        for (const char *psz : kTraceVariables) unsetenv(psz);
        NUV_TRACE_reset();
        std::string strName = qvtest::temp_root() + "/qvtest_trace_XXXXXX";
        // mkstemp replaces the six X characters in place, so it needs the writable buffer of the
        // string. It also creates the file, which reserves the name.
        int fd = mkstemp(strName.data());
        ASSERT_GE(fd, 0);
        // Only the name is needed from here on; the trace code gets it through DEBUG_FILE_NAME.
        close(fd);
        m_strFile = strName;
        setenv("DEBUG_FILE_NAME", m_strFile.c_str(), 1);
        setenv("DEBUG_FILE_REPLACE", "1", 1);
    }
    void TearDown() override
    {
        NUV_TRACE_reset();
        for (const char *psz : kTraceVariables) unsetenv(psz);
        unlink(m_strFile.c_str());
    }
    // Returns the whole log so far, or an empty string if the file cannot be opened. An empty
    // result makes checks for present text fail but lets checks for absent text pass, so a test
    // should also look for something that must be there.
    std::string trace_text()
    {
        // The log is read through a second handle, which cannot see text still held in the buffer
        // of the trace stream.
        fflush(NUV_trace_out());
        std::string str;
        FILE *fp = fopen(m_strFile.c_str(), "r");
        if (fp == NULL) return str;
        char szBuf[4096];
        size_t n;
        while ((n = fread(szBuf, 1, sizeof(szBuf), fp)) > 0) str.append(szBuf, n);
        fclose(fp);
        return str;
    }
};

// Traced functions for the tests: outer calls inner, inner writes a body line.
void traced_inner()
{
    NUV_TRACE_SCOPE("traced_inner");
    NUV_TRACE("inner body line\n");
}
void traced_outer()
{
    NUV_TRACE_SCOPE("traced_outer");
    NUV_TRACE("outer body line\n");
    traced_inner();
}
// A nonzero argument takes the early exit, whose LEAVE line carries the replacement text instead
// of the plain name. The "()" is still appended, giving "traced_early_return(Nothing to do!)()".
int traced_early_return(int iFail)
{
    NUV_TRACE_SCOPE("traced_early_return");
    if (iFail) {
        NUV_TRACE_LEAVE_AS("traced_early_return(Nothing to do!)");
        return -1;
    }
    return 0;
}
// Ends the run as the login does when it fails: the LEAVE line must be written before exit().
void traced_ending_the_run()
{
    NUV_TRACE_SCOPE("traced_ending_the_run");
    NUV_TRACE_LEAVE_BEFORE_EXIT("traced_ending_the_run(Stopping!)");
    // exit() does not destroy local objects of the functions still running, so nothing tied to the
    // end of this scope can be relied on to write the line.
    exit(3);
}
// Depth n gives n + 1 nested scopes, as the call with 0 is traced too.
void traced_recursive(int iDepth)
{
    NUV_TRACE_SCOPE("traced_recursive");
    if (iDepth > 0) traced_recursive(iDepth - 1);
}

} // namespace

// The level is a sum of bits, one per switch: "48" is 32 + 16 and turns on the UF and HDK
// switches, while "63" turns on all six. "MAX" equals 63, but the word is case sensitive, so "max"
// gives 0.
TEST_F(LibTrace, DebugLevelDecomposition)
{
    struct Case {
        const char *pszValue;
        int iLevel, iFunctions, iTrace, iTime, iSpy, iHdk, iUf;
    } cases[] = {
        {"32", 32, 0, 0, 0, 0, 0, 1}, {"48", 48, 0, 0, 0, 0, 1, 1}, {"MAX", 63, 1, 1, 1, 1, 1, 1},
        {"63", 63, 1, 1, 1, 1, 1, 1}, {"max", 0, 0, 0, 0, 0, 0, 0}, {"3", 3, 1, 1, 0, 0, 0, 0},
        {"12", 12, 0, 0, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts each row from cleared switches, so that a value left by the row before cannot
        // satisfy it.
        NUV_TRACE_reset();
        NUV_TRACE_set_debug_level(c.pszValue);
        EXPECT_EQ(debug_level, c.iLevel) << c.pszValue;
        EXPECT_EQ(debug_functions_trace, c.iFunctions) << c.pszValue;
        EXPECT_EQ(debug_trace_on, c.iTrace) << c.pszValue;
        EXPECT_EQ(debug_time, c.iTime) << c.pszValue;
        EXPECT_EQ(debug_spy, c.iSpy) << c.pszValue;
        EXPECT_EQ(debug_trace_hdk, c.iHdk) << c.pszValue;
        EXPECT_EQ(debug_trace_uf, c.iUf) << c.pszValue;
    }
}

TEST_F(LibTrace, EnvironmentAddsToDebugLevelAndOnListResetsSwitches)
{
    // An empty value is enough: the variable counts by being set.
    setenv("DEBUG_SPY", "", 1);
    NUV_TRACE_set_debug_level("16");
    NUV_TRACE_read_environment();
    EXPECT_EQ(debug_trace_hdk, 1);
    EXPECT_EQ(debug_spy, 1);
    EXPECT_EQ(debug_trace_on, 0);

    // Second half: with an ON list, the function and trace switches start off in spite of
    // DEBUG_MAX and wait for a listed function, while the HDK switch stays on.
    NUV_TRACE_reset();
    setenv("DEBUG_MAX", "1", 1);
    setenv("DEBUG_FUNCTIONS_ON", "traced_inner", 1);
    setenv("DEBUG_OBJECT_MAX", "1", 1);
    NUV_TRACE_read_environment();
    EXPECT_EQ(debug_lists_active, 1);
    EXPECT_EQ(debug_trace_on, 0);
    EXPECT_EQ(debug_functions_trace, 0);
    EXPECT_EQ(debug_trace_hdk, 1);
    EXPECT_EQ(debug_object_max, 1);
    EXPECT_EQ(debug_level_flags[0], 0);
}

// Indentation grows by two spaces per level: the arrow of level 1 has two and its body line four,
// the arrow of level 2 four and its body line six. The early return runs after the outer function
// has ended, so it is level 1 again.
TEST_F(LibTrace, EnterLeaveLinesAndIndent)
{
    setenv("DEBUG_FUNCTIONS", "1", 1);
    setenv("DEBUG_TRACE", "1", 1);
    NUV_TRACE_read_environment();
    traced_outer();
    EXPECT_EQ(traced_early_return(1), -1);
    EXPECT_EQ(debug_indent, 0);

    const std::string str = trace_text();
    // rfind with position 0 can match only at the start, so this tests that the log begins with
    // the header.
    EXPECT_EQ(str.rfind("** TRACE_ON() - Log started **\n\n", 0), 0u);
    EXPECT_NE(str.find("\n  --> (01) ENTER Function \"traced_outer()\"  { "), std::string::npos);
    EXPECT_NE(str.find("    outer body line\n"), std::string::npos);
    EXPECT_NE(str.find("\n    --> (02) ENTER Function \"traced_inner()\"  { "), std::string::npos);
    EXPECT_NE(str.find("      inner body line\n"), std::string::npos);
    EXPECT_NE(str.find("\n    <-- (02) LEAVE Function \"traced_inner()\"  }\n\n"), std::string::npos);
    EXPECT_NE(str.find("\n  <-- (01) LEAVE Function \"traced_outer()\"  }\n\n"), std::string::npos);
    EXPECT_NE(str.find("<-- (01) LEAVE Function \"traced_early_return(Nothing to do!)()\"  }"), std::string::npos);
    // The ENTER line carries the source file and line.
    EXPECT_NE(str.find("test_lib_trace.cpp ["), std::string::npos);
}

TEST_F(LibTrace, LeaveLineWrittenOnceBeforeTheRunEnds)
{
    setenv("DEBUG_FUNCTIONS", "1", 1);
    NUV_TRACE_read_environment();
    // The function runs in a child process, because it ends the process with code 3. The parent
    // sees its output only through the log file.
    EXPECT_EXIT(traced_ending_the_run(), ::testing::ExitedWithCode(3), "");

    const std::string str = trace_text();
    const std::string strLeave = "<-- (01) LEAVE Function \"traced_ending_the_run(Stopping!)()\"  }";
    const size_t iAt = str.find(strLeave);
    ASSERT_NE(iAt, std::string::npos) << str;
    // Searching again from one character past the first match shows that the line was not written
    // twice; the next check rules out a second LEAVE under the plain name.
    EXPECT_EQ(str.find(strLeave, iAt + 1), std::string::npos) << str;
    EXPECT_EQ(str.find("LEAVE Function \"traced_ending_the_run()\""), std::string::npos) << str;
}

TEST_F(LibTrace, NothingWrittenWhenOff)
{
    NUV_TRACE_read_environment();
    traced_outer();
    // The header is written even with every switch off, so the log is compared as a whole.
    EXPECT_EQ(trace_text(), "** TRACE_ON() - Log started **\n\n");
    EXPECT_EQ(debug_indent, 0);
}

// The unlisted outer function is silent but still counts as a level, so the inner one appears as
// (02). The second call starts from the state the first one left.
TEST_F(LibTrace, OnListTracesOnlyInsideTheListedFunction)
{
    setenv("DEBUG_MAX", "1", 1);
    setenv("DEBUG_FUNCTIONS_ON", "traced_inner", 1);
    NUV_TRACE_read_environment();
    traced_outer();
    traced_outer();

    const std::string str = trace_text();
    EXPECT_EQ(str.find("traced_outer"), std::string::npos);
    EXPECT_EQ(str.find("outer body line"), std::string::npos);
    EXPECT_NE(str.find("--> (02) ENTER Function \"traced_inner()\"  { "), std::string::npos);
    EXPECT_NE(str.find("  -  TURNED ON!\n\n"), std::string::npos);
    EXPECT_NE(str.find("inner body line"), std::string::npos);
    EXPECT_NE(str.find("<-- (02) LEAVE Function \"traced_inner()\"  }  -  TURNED OFF!\n\n"), std::string::npos);
    EXPECT_EQ(debug_trace_on, 0);
    EXPECT_EQ(debug_functions_trace, 0);
}

// The listed function still shows its own ENTER and LEAVE lines, marked with the change; its body
// and the functions it calls are silent.
TEST_F(LibTrace, OffListSilencesTheListedFunctionAndBelow)
{
    setenv("DEBUG_MAX", "1", 1);
    setenv("DEBUG_FUNCTIONS_OFF", "xx traced_outer xx", 1); // substring match, any separators
    NUV_TRACE_read_environment();
    traced_outer();
    traced_early_return(0);

    const std::string str = trace_text();
    EXPECT_NE(str.find("--> (01) ENTER Function \"traced_outer()\"  { "), std::string::npos);
    EXPECT_NE(str.find("  -  TURNED OFF!\n"), std::string::npos);
    EXPECT_EQ(str.find("outer body line"), std::string::npos);
    EXPECT_EQ(str.find("traced_inner"), std::string::npos);
    EXPECT_NE(str.find("<-- (01) LEAVE Function \"traced_outer()\"  }  -  TURNED ON!\n\n"), std::string::npos);
    // Tracing is back on after it.
    EXPECT_NE(str.find("ENTER Function \"traced_early_return()\""), std::string::npos);
}

TEST_F(LibTrace, FunctionListsReportFlags)
{
    setenv("DEBUG_MAX", "1", 1);
    setenv("DEBUG_FUNCTIONS_OFF", "traced_inner", 1);
    setenv("DEBUG_FUNCTION_LISTS", "1", 1);
    NUV_TRACE_read_environment();
    traced_outer();
    const std::string str = trace_text();
    EXPECT_NE(str.find("  Previous level [0] is on [1]\n"), std::string::npos);
    EXPECT_NE(str.find("    Found params in OFF list\n"), std::string::npos);
    // The inner function is at level 2, so its entry is flag[2]; -1 marks a level turned off by
    // the list.
    EXPECT_NE(str.find("    ENTER (traced_inner) LEVEL (2): flag[2] = -1\n"), std::string::npos);
    EXPECT_NE(str.find("    LEAVE (traced_inner) LEVEL (2): flag[2] = -1\n"), std::string::npos);
}

// No general switch is set here, so the ON list alone starts the tracing. The change is undone at
// the LEAVE of level 1, where the listed function was first entered.
TEST_F(LibTrace, DeepNestingStaysWithinTheFlagStack)
{
    setenv("DEBUG_FUNCTIONS_ON", "traced_recursive", 1);
    setenv("DEBUG_FUNCTION_LISTS", "1", 1);
    NUV_TRACE_read_environment();
    traced_recursive(80); // 81 levels, past the 50 kept per-level flags
    EXPECT_EQ(debug_indent, 0);
    EXPECT_EQ(debug_trace_on, 0);
    EXPECT_EQ(debug_functions_trace, 0);
    const std::string str = trace_text();
    EXPECT_NE(str.find("--> (81) ENTER Function \"traced_recursive()\""), std::string::npos);
    EXPECT_NE(str.find("<-- (01) LEAVE Function \"traced_recursive()\"  }  -  TURNED OFF!"), std::string::npos);
}

TEST_F(LibTrace, FailedCallAlwaysReportedAndKeptInRetcode)
{
    NUV_TRACE_read_environment(); // every switch off
    // Returns the code it is given, so one call expression can stand for both failure and success.
    auto fails = [](int iCode) { return iCode; };
    EXPECT_EQ(NUV_HDK_CALL(fails(515156)), 515156);
    EXPECT_EQ(retcode, 515156);
    EXPECT_EQ(NUV_HDK_CALL(fails(0)), 0);
    // A successful call overwrites the earlier failure: retcode holds the result of the latest
    // call.
    EXPECT_EQ(retcode, 0);

    const std::string str = trace_text();
    EXPECT_NE(str.find("ERROR: 515156 ERROR MSG:"), std::string::npos);
    // The source file by its place in the source tree, not by the build machine's path.
    EXPECT_NE(str.find("Function: fails(515156) FILE: tests/lib/test_lib_trace.cpp, LINE: "), std::string::npos) << str;
    EXPECT_EQ(str.find("fails(0)"), std::string::npos);
    // The "****" lines with the call text belong to the HDK switch, which is off here.
    EXPECT_EQ(str.find("****"), std::string::npos);
}

TEST_F(LibTrace, FailedCallShowsThePlatformsOwnMessageNamingWhatFailed)
{
    NUV_TRACE_read_environment();
    char *pszValue = NULL;
    EXPECT_NE(NUV_HDK_CALL(CONF_ask_char_value("NO_SUCH_PREFERENCE", 0, &pszValue)), 0);
    EXPECT_NE(trace_text().find("NO_SUCH_PREFERENCE"), std::string::npos);
}

// With the HDK switch on, a call is logged even when it succeeds. NUV_FREE logs the name of the
// variable, also for a null pointer, and sets the pointer to null after freeing.
TEST_F(LibTrace, CallTextWithHdkTraceAndFreeLines)
{
    setenv("DEBUG_TRACE_HDK", "1", 1);
    setenv("DEBUG_TRACE", "1", 1);
    NUV_TRACE_read_environment();
    auto ok = []() { return 0; };
    NUV_HDK_CALL(ok());

    char *pszNothing = NULL;
    NUV_FREE(pszNothing);
    char *pszText = NUV_STR_dup("x");
    NUV_FREE(pszText);
    EXPECT_EQ(pszText, nullptr);

    const std::string str = trace_text();
    EXPECT_NE(str.find("    ****  ok()\n"), std::string::npos);
    EXPECT_NE(str.find("  NUV_FREE: [pszNothing]\n"), std::string::npos);
    EXPECT_NE(str.find("  NUV_FREE: [pszText]\n"), std::string::npos);
}
