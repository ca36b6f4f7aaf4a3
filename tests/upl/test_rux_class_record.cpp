/*
 * test_rux_class_record.cpp
 *
 * The RUX class record: whether it has system details to set, taken from the header's system
 * columns and the default options, and the release of its found objects.
 */
#include <stdio.h>

#include <gtest/gtest.h>

#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "upload_rux_objects.h"

namespace
{

/* The default options the record reads: the test runs with none set, as a run without them does,
 * and gives back those an earlier test (an option line) left. */
struct SysDefaults {
    char *pszOwningSite, *pszOwner, *pszGroup, *pszReleaseStatus;
    int iOwnerByParent, iUpdateCICO, iCreateCICO;
};

class RuxClassRecord : public ::testing::Test
{
protected:
    SysDefaults saved{};

    void SetUp() override
    {
        saved = {gpszDefaultOwningSite, gpszDefaultOwner, gpszDefaultGroup, gpszDefReleaseStatus,
                 giSetOwnerByParent,    giUpdateCICO,     giCreateCICO};
        put({});
        NUV_UPL_FLD_reset_field_model();
    }
    void TearDown() override
    {
        put(saved);
        NUV_UPL_FLD_reset_field_model();
    }
    static void put(const SysDefaults &d)
    {
        gpszDefaultOwningSite = d.pszOwningSite;
        gpszDefaultOwner = d.pszOwner;
        gpszDefaultGroup = d.pszGroup;
        gpszDefReleaseStatus = d.pszReleaseStatus;
        giSetOwnerByParent = d.iOwnerByParent;
        giUpdateCICO = d.iUpdateCICO;
        giCreateCICO = d.iCreateCICO;
    }
    static int header(const char *pszLine)
    {
        snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
        return process_header();
    }
    static NUV_UPL_RUX_class_data_t record()
    {
        NUV_UPL_RUX_class_data_t r{};
        NUV_UPL_RUX_init_rux_class_data(&r);
        return r;
    }
};

TEST_F(RuxClassRecord, SystemDetailsFollowTheHeaderAndTheDefaults)
{
    struct {
        const char *pszHeader;
        int iExpected;
    } cases[] = {
        {"!,SiteGauge:gauge_id.KEY", 0},
        {"!,SiteGauge:gauge_id.KEY,Owner", 1},
        {"!,SiteGauge:gauge_id.KEY,Status", 1},
        {"!,SiteGauge:gauge_id.KEY,Desc", 1},
    };
    for (const auto &c : cases) {
        NUV_UPL_FLD_reset_field_model();
        ASSERT_EQ(header(c.pszHeader), 0) << c.pszHeader;
        NUV_UPL_RUX_class_data_t r = record();
        EXPECT_EQ(r.iSetSysDetails, c.iExpected) << c.pszHeader;
        EXPECT_EQ(r.iNewObject, -1);
        EXPECT_EQ(r.bodBOData.iBOFieldID, -1);
    }
    NUV_UPL_FLD_reset_field_model();
    ASSERT_EQ(header("!,SiteGauge:gauge_id.KEY"), 0);
    EXPECT_EQ(record().sysDetails.StatusFld, -1);
    static char szOwner[] = "kim";
    gpszDefaultOwner = szOwner;
    EXPECT_EQ(record().iSetSysDetails, 1);
    gpszDefaultOwner = NULL;
    giSetOwnerByParent = 1;
    EXPECT_EQ(record().iSetSysDetails, 1);
}

TEST_F(RuxClassRecord, ReleasingTwiceIsHarmless)
{
    NUV_UPL_RUX_class_data_t r = record();
    r.edEnqData.ptObjects = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t));
    r.edEnqData.iObjectCount = 1;
    NUV_UPL_RUX_free_rux_class_data(&r);
    EXPECT_EQ(r.edEnqData.ptObjects, nullptr);
    EXPECT_EQ(r.edEnqData.iObjectCount, 0);
    NUV_UPL_RUX_free_rux_class_data(&r);
    EXPECT_EQ(r.edEnqData.ptObjects, nullptr);
}

} // namespace
