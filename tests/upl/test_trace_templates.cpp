/*
 * test_trace_templates.cpp
 *
 * The functions that no step calls and that only write their trace lines: each returns 0 and
 * writes its enter and leave lines under its own trace name.
 */
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "nuv_lib.h"
#include "nuv_upl_status_functions.h"
#include "support/toolkit_helpers.h"
#include "upload_rux_objects.h"

namespace
{

TEST(TraceTemplates, WriteOnlyTheirEnterAndLeaveLines)
{
    char szName[] = "/tmp/nuv_trace_templates_XXXXXX";
    const int fd = mkstemp(szName);
    ASSERT_GE(fd, 0);
    close(fd);
    NUV_TRACE_reset();
    setenv("DEBUG_FUNCTIONS", "1", 1);
    setenv("DEBUG_FILE_NAME", szName, 1);
    setenv("DEBUG_FILE_REPLACE", "1", 1);
    NUV_TRACE_read_environment();
    struct {
        int (*pfn)(void);
        const char *pszTraceName;
    } cases[] = {
        {NUV_UPL_RUX_xxx, "NUV_UPL_RUX_xxx"},
        {NUV_STATUS_xxx, "NUV_STATUS_update_object_status"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.pfn(), 0) << c.pszTraceName;
    fflush(NUV_trace_out());
    const std::string strTrace = qvtest::read_file(szName);
    NUV_TRACE_reset();
    unsetenv("DEBUG_FUNCTIONS");
    unsetenv("DEBUG_FILE_NAME");
    unsetenv("DEBUG_FILE_REPLACE");
    unlink(szName);
    for (const auto &c : cases) {
        const std::string strName = std::string("\"") + c.pszTraceName + "()\"";
        EXPECT_NE(strTrace.find("--> (01) ENTER Function " + strName), std::string::npos) << strTrace;
        EXPECT_NE(strTrace.find("<-- (01) LEAVE Function " + strName), std::string::npos) << strTrace;
    }
}

} // namespace
