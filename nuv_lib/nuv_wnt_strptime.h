/*
 * nuv_wnt_strptime.h
 *
 * Date text to broken-down time by a format, through the platform's date conversion. Named with
 * the library's prefix so that it never stands in for the C library's own strptime.
 */
#ifndef NUV_WNT_STRPTIME_H
#define NUV_WNT_STRPTIME_H

#include <time.h>

/* Fills *ptm from the text read by the format (daylight saving 0, normalised by mktime). The
 * fields start at 0; a text that does not convert is traced and leaves them 0. Returns the end of
 * the text. */
char *NUV_strptime(const char *pszText, const char *pszFormat, struct tm *ptm);

#endif /* NUV_WNT_STRPTIME_H */
