/* Helpers of the upload program's unit tests that feed one data line by hand: a fresh row, the
 * separators of a fresh run, a line's values put in the field table, and the row's errors. */
#ifndef TESTS_SUPPORT_UPL_LINE_H
#define TESTS_SUPPORT_UPL_LINE_H

#include <stdio.h>
#include <string.h>

#include <string>

#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"

namespace qvtest
{

/* An empty field model and a fresh row: output line 0 selected and cleared, no errors or
 * warnings, not refused (as a run's line frame starts each line; a line fed by hand has no frame
 * to clear a refusal it ends with), file line 1, no repeat file. */
inline void upl_fresh_line()
{
    NUV_UPL_FLD_reset_field_model();
    NUV_UPL_set_output_line(0);
    NUV_UPL_clear_line();
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    giLineRefused = 0;
    giFileLineCount = 1;
    giRepFile = 0;
}

/* The separators of a run as the tests write their lines: "%#10;" for a new line and "," between
 * the values of a field, a find field and a table attribute (texts kept here, not on the heap). */
inline void upl_comma_separators()
{
    static char szNewline[] = "%#10;", szComma[] = ",";
    NUV_FREE(gpszNewlineTok); /* heap copies of an earlier set-up */
    NUV_FREE(gpszMultiValueSeparator);
    NUV_FREE(gpszFindFieldDataSeparator);
    NUV_FREE(gpszTableAttrValueSep);
    gpszNewlineTok = szNewline;
    gpszMultiValueSeparator = gpszFindFieldDataSeparator = gpszTableAttrValueSep = szComma;
}

/* Puts the values of a data line, "," separated, in the field table from field 1 on. */
inline void upl_split_line(const char *pszLine)
{
    std::string s = pszLine;
    int iField = 1;
    size_t iStart = 0;
    for (;;) {
        size_t iComma = s.find(',', iStart);
        std::string v = s.substr(iStart, iComma == std::string::npos ? std::string::npos : iComma - iStart);
        snprintf(gaszFields[iField++], NUV_UPL_FIELD_VALUE_SIZE, "%s", v.c_str());
        if (iComma == std::string::npos) break;
        iStart = iComma + 1;
    }
}

/* Whether one of the errors stored for the current row holds a text. */
inline bool upl_has_error(const char *pszText)
{
    for (int i = 0; i < *gpiLineErrorCount && i < NUV_UPL_MAX_LINE_MSGS; i++)
        if (strstr(gpaszErrorMessages[i], pszText) != NULL) return true;
    return false;
}

} // namespace qvtest

#endif
