/*
 * test_trace_templates.cpp
 *
 * The functions that no step calls and that only write their trace lines: each returns 0 and
 * writes its enter and leave lines under its own trace name.
 */
#include <string>

#include <gtest/gtest.h>

#include "nuv_lib.h"
#include "nuv_upl_status_functions.h"
#include "support/trace_capture.h"
#include "upload_rux_objects.h"

namespace
{

TEST(TraceTemplates, WriteOnlyTheirEnterAndLeaveLines)
{
    struct {
        int (*pfn)(void);
        const char *pszTraceName;
    } cases[] = {
        {NUV_UPL_RUX_xxx, "NUV_UPL_RUX_xxx"},
        {NUV_STATUS_xxx, "NUV_STATUS_update_object_status"},
    };
    const std::string strTrace = qvtest::trace_of(&debug_functions_trace, [&] {
        for (const auto &c : cases) EXPECT_EQ(c.pfn(), 0) << c.pszTraceName;
    });
    for (const auto &c : cases) {
        const std::string strName = std::string("\"") + c.pszTraceName + "()\"";
        EXPECT_NE(strTrace.find("--> (01) ENTER Function " + strName), std::string::npos) << strTrace;
        EXPECT_NE(strTrace.find("<-- (01) LEAVE Function " + strName), std::string::npos) << strTrace;
    }
}

} // namespace
