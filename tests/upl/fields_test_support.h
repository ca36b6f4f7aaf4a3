/*
 * fields_test_support.h
 *
 * A fixture for the tests of the field model: an empty field model, one selected output line and
 * the separators of a fresh run, and helpers that feed a header or a data line through the same
 * entry points as the read loop.
 */
#ifndef FIELDS_TEST_SUPPORT_H
#define FIELDS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"

/* Data lines handed to the current module, with the values of their first columns. */
struct FieldsDispatch {
    int iCalls = 0;
    std::string aszValues[8];
};
extern FieldsDispatch g_fieldsDispatch;
void fields_record_create(void);

class FieldsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /* Runs the '!' header routine on a line. */
    int header(const char *pszLine);
    /* Splits and dispatches a data line (the classifier's count comes first). */
    void data(const char *pszLine);
    /* Runs a line through the classifier. */
    void line(const char *pszLine);

    /* Number of errors stored for the current row, and whether one contains a text. */
    int errors() const { return *gpiLineErrorCount; }
    bool has_error(const char *pszText) const;

    /* Sets an option text the way the option handler keeps it (a heap copy). */
    static void set_option(char **ppszOption, const char *pszValue);
};

#endif
