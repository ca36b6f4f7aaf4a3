/*
 * test_files_instances.cpp
 *
 * The datasets module's instance loader and reservation report, on real objects of a fresh
 * embedded site.
 */
#include <string>

#include <gtest/gtest.h>

#include <hdk/chk.h>
#include <hdk/ent.h>
#include <hdk/rux.h>

#include "support/item_revs.h"
#include "support/site_session.h"
#include "support/trace_capture.h"
#include "upload_files.h"

namespace
{

class FilesInstances : public qvtest::OnSite<::testing::Test>
{
protected:
    static int state(tag_t t)
    {
        int iState = 0;
        EXPECT_EQ(RUX_ask_instance_state(t, &iState), 0);
        return iState;
    }
    static int lock(tag_t t)
    {
        int iLock = -1;
        EXPECT_EQ(RUX_ask_instance_lock(t, &iLock), 0);
        return iLock;
    }
    /* What NUV_UPL_set_checkin_out writes to the trace for one object. */
    static std::string reservation_trace(tag_t t)
    {
        return qvtest::trace_of(&debug_trace_on, [t] { EXPECT_EQ(NUV_UPL_set_checkin_out(t), 0); });
    }
    void TearDown() override
    {
        giDatasetCheckOut = 0;
        OnSite::TearDown();
    }
};

/* An unloaded instance is loaded, a loaded one refreshed: either way it ends locked for
 * modification. */
TEST_F(FilesInstances, LoadInstanceLocksLoadedAndUnloadedInstancesForModification)
{
    const tag_t tItem = qvtest::item_of(qvtest::make_rev("FI-1"));
    for (const bool bLoadedFirst : {true, false}) {
        if (bLoadedFirst) {
            ASSERT_EQ(ENT_refresh(tItem, false), 0);
        } else {
            ASSERT_EQ(RUX_unload_instances(1, &tItem), 0);
            ASSERT_EQ(state(tItem), 7001);
        }
        EXPECT_EQ(nuv_load_instance(tItem), 0) << (bLoadedFirst ? "loaded" : "unloaded");
        EXPECT_EQ(lock(tItem), RUX_modify_lock) << (bLoadedFirst ? "loaded" : "unloaded");
        ASSERT_EQ(ENT_refresh(tItem, false), 0);
    }
    EXPECT_NE(nuv_load_instance(NULLTAG), 0);
}

/* The report tells a reservation's details, or that there is none and what DATASET CHECK-OUT
 * would do, and never checks anything in or out. */
TEST_F(FilesInstances, ReservationReportTracesTheStateAndChangesNothing)
{
    const tag_t tRev = qvtest::make_rev("FI-2");
    logical lOut = true;

    for (const int iCheckOut : {0, 1}) {
        giDatasetCheckOut = iCheckOut;
        const std::string s = reservation_trace(tRev);
        EXPECT_NE(s.find("Object NOT currently Checked Out"), std::string::npos) << s;
        EXPECT_NE(s.find(iCheckOut ? "Checking object out....." : "CHECK-OUT DATASET = OFF"), std::string::npos) << s;
        ASSERT_EQ(CHK_is_checked_out(tRev, &lOut), 0);
        EXPECT_FALSE(lOut) << "the report checked the object out";
    }

    ASSERT_EQ(CHK_checkout(tRev, "rework", "ECO-7", "", CHK_EXCLUSIVE_RESERVE), 0);
    const std::string s = reservation_trace(tRev);
    EXPECT_NE(s.find("Latest Reservation Details"), std::string::npos) << s;
    EXPECT_NE(s.find("ID      [ECO-7]"), std::string::npos) << s;
    EXPECT_NE(s.find("Reason  [rework]"), std::string::npos) << s;
    EXPECT_EQ(s.find("Object NOT currently Checked Out"), std::string::npos) << s;
    ASSERT_EQ(CHK_is_checked_out(tRev, &lOut), 0);
    EXPECT_TRUE(lOut) << "the report checked the object in";
}

} // namespace
