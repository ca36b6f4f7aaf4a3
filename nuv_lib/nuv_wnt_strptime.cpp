/*
 * nuv_wnt_strptime.cpp
 *
 * Date text to broken-down time through the platform's date conversion.
 */
#include "nuv_wnt_strptime.h"

#include <string.h>

#include <hdk/hdk.h>

#include "nuv_trace.h"

// Converts the text in one platform call, then copies the parts into *ptm; a failed conversion is
// only traced, and the copy still runs.
char *NUV_strptime(const char *pszText, const char *pszFormat, struct tm *ptm)
{
    int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
    if (NUV_HDK_CALL(CAL_string_to_date(pszText, pszFormat, &iMonth, &iDay, &iYear, &iHour, &iMinute, &iSecond)) != 0)
        NUV_TRACE("NUV_strptime: [%s] does not match [%s]\n", pszText != NULL ? pszText : "",
                  pszFormat != NULL ? pszFormat : "");

    memset(ptm, 0, sizeof(*ptm));
    // struct tm counts years from 1900: 2024 becomes 124, while a two-digit 99 stays 99.
    ptm->tm_year = iYear > 1900 ? iYear - 1900 : iYear;
    ptm->tm_mon = iMonth;
    ptm->tm_mday = iDay;
    ptm->tm_hour = iHour;
    ptm->tm_min = iMinute;
    ptm->tm_sec = iSecond;
    ptm->tm_isdst = 0;
    // Called for its side effect: it fills tm_wday and tm_yday.
    mktime(ptm);
    return (char *)(pszText != NULL ? pszText + strlen(pszText) : NULL);
}
