/*
 * test_fields_support.cpp
 *
 * The fixture shared by the tests of the field model.
 */
#include "fields_test_support.h"
#include "upload_items.h"
#include "support/upl_line.h"

FieldsDispatch g_fieldsDispatch;

void fields_record_create(void)
{
    g_fieldsDispatch.iCalls++;
    for (int p = 1; p < 8; p++) g_fieldsDispatch.aszValues[p] = gaszFields[p];
}

void FieldsTest::set_option(char **ppszOption, const char *pszValue)
{
    NUV_FREE(*ppszOption);
    if (pszValue != NULL) *ppszOption = NUV_STR_dup(pszValue);
}

void FieldsTest::SetUp()
{
    NUV_UPL_FLD_reset_field_model();
    /* The item service learns its columns at its first line, as a run does once: each test is a run. */
    NUV_UPL_ITEMS_reset();
    NUV_UPL_set_output_line(0);
    NUV_UPL_clear_line();
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    giFileLineCount = 1;
    giDataValidation = 0;
    giDataValidationImport = -1;
    giDataLineBatchFirst = 0;
    giBomMode = 0;
    giRepFile = 0;
    memset(&gCurrentModule, 0, sizeof(gCurrentModule));
    gCurrentModule.create = fields_record_create;
    g_fieldsDispatch = FieldsDispatch();
    set_option(&gpszNewlineTok, "%#10;");
    set_option(&gpszMultiValueSeparator, ",");
    set_option(&gpszFindFieldDataSeparator, ",");
    set_option(&gpszTableAttrValueSep, ",");
    set_option(&gpszColonPropsAttrs, NULL);
    set_option(&gpszBomUpdateDeleteField, NULL);
    set_option(&gpszBomUpdateIDFields, NULL);
    set_option(&gpszPredUpdateIDFields, NULL);
    giColonPropsAttrCount = 0;
    giUpdateItems = 0;
}

void FieldsTest::TearDown()
{
    memset(&gCurrentModule, 0, sizeof(gCurrentModule));
    NUV_UPL_FLD_reset_field_model();
}

int FieldsTest::header(const char *pszLine)
{
    snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
    return process_header();
}

void FieldsTest::data(const char *pszLine)
{
    snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
    giDataLineCount++;
    /* a run's line frame starts each line unrefused; these lines run without the frame */
    giLineRefused = 0;
    process_line();
}

void FieldsTest::line(const char *pszLine)
{
    snprintf(gszInputLine, NUV_UPL_INPUT_LINE_SIZE, "%s", pszLine);
    giFileLineCount++;
    evaluate_line();
}

bool FieldsTest::has_error(const char *pszText) const
{
    return qvtest::upl_has_error(pszText);
}
