/*
 * test_mfg_activities.cpp
 *
 * The manufacturing activity services that no step of a line reaches, on real objects of a fresh
 * embedded site: the form attribute columns set on a form, and the create entry's trace.
 */
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "support/site_session.h"
#include "support/toolkit_helpers.h"
#include "support/trace_capture.h"
#include "support/upl_line.h"
#include "upload_files.h"
#include "upload_mfg.h"

namespace
{

class MfgActivities : public qvtest::OnSite<::testing::Test>
{
protected:
    char *pszSavedIn_ = NULL, *pszSavedQv_ = NULL;

    void SetUp() override
    {
        qvtest::upl_fresh_line();
        pszSavedIn_ = gpszDateInFormat;
        pszSavedQv_ = gpszPlatformDateFormat;
        static char szIn[] = "%Y/%m/%d", szQv[] = "%d-%b-%Y %H:%M";
        gpszDateInFormat = szIn;
        gpszPlatformDateFormat = szQv;
        OnSite::SetUp();
    }
    void TearDown() override
    {
        giFormFieldCount = 0;
        gpszDateInFormat = pszSavedIn_;
        gpszPlatformDateFormat = pszSavedQv_;
        OnSite::TearDown();
        NUV_UPL_FLD_reset_field_model();
    }

    /* A form attribute column of the line at a position. */
    static void form_column(int iPos, const char *pszAttr, int iIsDate)
    {
        NUV_UPL_FORM_field_t *pf = &gaFormFields[giFormFieldCount++];
        snprintf(pf->szAttrName, sizeof(pf->szAttrName), "%s", pszAttr);
        pf->iFieldPos = iPos;
        pf->iIsDate = iIsDate;
    }
};

// Every column is set on the form, a date after its re-write in the platform's format, and a value
// the form refuses stops neither the columns after it nor the result.
TEST_F(MfgActivities, FormColumnsAreSetOnTheFormDatesReformattedFirst)
{
    const tag_t tForm = qvtest::make_object("GenericForm", "Form", "object_name", "Setup sheet");
    ASSERT_EQ(ENT_refresh(tForm, true), 0);
    qvtest::upl_split_line("forty,Torque 40 Nm,2024/03/05,,7");
    form_column(1, "int_value", 0);
    form_column(2, "text_value", 0);
    form_column(3, "date_value", 1);
    form_column(4, "double_value", 0);
    form_column(5, "double_value", 0);
    EXPECT_EQ(NUV_UPL_mfg_form_fill_form(tForm), 0);
    EXPECT_EQ(qvtest::value_of(tForm, "text_value"), "Torque 40 Nm");
    EXPECT_STREQ(gaszFields[3], "05-Mar-2024 00:00");
    EXPECT_EQ(qvtest::value_of(tForm, "date_value"), "05-Mar-2024 00:00");
    EXPECT_EQ(qvtest::value_of(tForm, "int_value"), "");
    EXPECT_EQ(qvtest::value_of(tForm, "double_value"), "7");
    ASSERT_EQ(ENT_refresh(tForm, false), 0);
}

// A date that does not match the input format is left as it was, and the row says why.
TEST_F(MfgActivities, ADateOfAnotherFormatIsLeftAsGiven)
{
    const tag_t tForm = qvtest::make_object("GenericForm", "Form", "object_name", "Setup sheet");
    ASSERT_EQ(ENT_refresh(tForm, true), 0);
    qvtest::upl_split_line("5 March 2024");
    form_column(1, "date_value", 1);
    EXPECT_EQ(NUV_UPL_mfg_form_fill_form(tForm), 0);
    EXPECT_STREQ(gaszFields[1], "5 March 2024");
    EXPECT_TRUE(qvtest::upl_has_error("does not match the format '%Y/%m/%d'"));
    EXPECT_EQ(qvtest::value_of(tForm, "date_value"), "");
    ASSERT_EQ(ENT_refresh(tForm, false), 0);
}

// The create entry has no work of its own: its trace lines and 0.
TEST_F(MfgActivities, TheCreateEntryOnlyTraces)
{
    const std::string strTrace =
        qvtest::trace_of(&debug_functions_trace, [] { EXPECT_EQ(NUV_UPL_mfg_create(), 0); });
    EXPECT_NE(strTrace.find("ENTER Function \"NUV_UPL_mfg_create()\""), std::string::npos) << strTrace;
    EXPECT_NE(strTrace.find("LEAVE Function \"NUV_UPL_mfg_create()\""), std::string::npos) << strTrace;
}

} // namespace
