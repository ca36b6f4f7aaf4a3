/*
 * nuv_lib_strings.cpp
 *
 * Plain string functions: tokeniser, trimming, case conversion, character replacement and
 * equality tests, all in the caller's buffers.
 */
#include "nuv_lib_strings.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

__attribute__((used)) static const char s_szWhat[] =
    "@(#) NUV LIB String Functions       - Version [2.3.0], " __DATE__ " " __TIME__;

/* Where the tokeniser's cursor rests once the string is used up; nothing ever writes to it. */
static char s_szEmpty[1] = "";

int NUV_STR_copy(char *pszDest, size_t iSize, const char *pszSrc)
{
    if (iSize == 0) return 1;
    if (pszSrc == NULL) pszSrc = "";
    size_t iLen = strnlen(pszSrc, iSize);
    const int iCut = iLen >= iSize;
    if (iCut) iLen = iSize - 1;
    /* memmove: a caller may copy a buffer's own tail to its front. */
    memmove(pszDest, pszSrc, iLen);
    pszDest[iLen] = '\0';
    return iCut;
}

int NUV_STR_append(char *pszDest, size_t iSize, const char *pszSrc)
{
    const size_t iUsed = strnlen(pszDest, iSize);
    if (iUsed >= iSize) return 1;
    return NUV_STR_copy(pszDest + iUsed, iSize - iUsed, pszSrc);
}

int NUV_STR_vformat(char *pszDest, size_t iSize, const char *pszFormat, va_list ap)
{
    if (iSize == 0) return 1;
    if (pszFormat == NULL) {
        pszDest[0] = '\0';
        return 0;
    }
    const int iLen = vsnprintf(pszDest, iSize, pszFormat, ap);
    if (iLen < 0) {
        pszDest[0] = '\0';
        return 1;
    }
    return (size_t)iLen >= iSize;
}

int NUV_STR_format(char *pszDest, size_t iSize, const char *pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    const int iCut = NUV_STR_vformat(pszDest, iSize, pszFormat, ap);
    va_end(ap);
    return iCut;
}

char *NUV_STR_next_token(char **ppszCursor, const char *pszSeparator)
{
    char *pszToken = *ppszCursor;
    char *pszFound = strstr(pszToken, pszSeparator);
    if (pszFound != NULL) {
        *pszFound = '\0';
        *ppszCursor = pszFound + strlen(pszSeparator);
    } else {
        *ppszCursor = s_szEmpty;
    }
    return NUV_STR_trim(pszToken);
}

char *NUV_STR_trim_to_front(char *pszText)
{
    char *pszTrimmed = NUV_STR_trim(pszText);
    if (pszTrimmed != pszText) memmove(pszText, pszTrimmed, strlen(pszTrimmed) + 1);
    return pszText;
}

int NUV_STR_trim_trailing(char *pszText)
{
    int iLen = (int)strlen(pszText);
    while (iLen > 0 && (pszText[iLen - 1] == ' ' || pszText[iLen - 1] == '\t' || pszText[iLen - 1] == '\n')) iLen--;
    /* An empty string (possibly the tokeniser's static one) is never written. */
    if (pszText[iLen] != '\0') pszText[iLen] = '\0';
    return iLen;
}

char *NUV_STR_trim(char *pszText)
{
    if (pszText == NULL) return NULL;
    NUV_STR_trim_trailing(pszText);
    while (*pszText == ' ' || *pszText == '\t') pszText++;
    return pszText;
}

void NUV_STR_to_upper(char *pszText)
{
    if (pszText == NULL) return;
    for (; *pszText != '\0'; pszText++) *pszText = (char)toupper((unsigned char)*pszText);
}

void NUV_STR_to_lower(char *pszText)
{
    if (pszText == NULL) return;
    for (; *pszText != '\0'; pszText++) *pszText = (char)tolower((unsigned char)*pszText);
}

int NUV_STR_replace_char(const char *pszInput, const char *pszFrom, const char *pszTo, char *pszOutput)
{
    int iCount = 0;
    size_t iOut = 0;
    for (const char *p = pszInput; *p != '\0'; p++) {
        if (pszFrom[0] != '\0' && *p == pszFrom[0]) {
            iCount++;
            if (pszTo[0] != '\0') pszOutput[iOut++] = pszTo[0];
        } else {
            pszOutput[iOut++] = *p;
        }
    }
    pszOutput[iOut] = '\0';
    return iCount;
}

int NUV_STR_in_array(const char *pszText, int iCount, char **ppszArray)
{
    for (int i = 0; i < iCount; i++)
        if (ppszArray[i] != NULL && strcmp(pszText, ppszArray[i]) == 0) return 1;
    return 0;
}

int NUV_STR_equal(const char *pszA, const char *pszB)
{
    return strcmp(pszA, pszB) == 0 ? 1 : 0;
}

/* The length of the decimal number that begins the text after its leading blanks: an optional sign,
 * digits with an optional decimal point, then an optional exponent; 0 when no digit is there. The
 * library's own conversion would also take hexadecimal, "inf" and "nan", which no data file means. */
static size_t str_decimal_length(const char *pszText)
{
    size_t i = 0;
    if (pszText[i] == '+' || pszText[i] == '-') i++;
    size_t iDigits = 0;
    while (isdigit((unsigned char)pszText[i])) i++, iDigits++;
    if (pszText[i] == '.') {
        i++;
        while (isdigit((unsigned char)pszText[i])) i++, iDigits++;
    }
    if (iDigits == 0) return 0;
    if (pszText[i] == 'e' || pszText[i] == 'E') {
        size_t iExp = i + 1;
        if (pszText[iExp] == '+' || pszText[iExp] == '-') iExp++;
        if (isdigit((unsigned char)pszText[iExp])) {
            while (isdigit((unsigned char)pszText[iExp])) iExp++;
            i = iExp;
        }
    }
    return i;
}

/* A decimal number closer to zero than the smallest normal double ("1e-400") is out of range as
 * much as one beyond the largest: reading it as 0 would store a value the data file does not hold. */
int NUV_STR_to_double(const char *pszText, double *pdValue)
{
    if (pszText == NULL) return NUV_STR_NO_NUMBER;
    while (isspace((unsigned char)*pszText)) pszText++;
    const size_t iLen = str_decimal_length(pszText);
    if (iLen == 0) return NUV_STR_NO_NUMBER;
    char *pszNumber = strndup(pszText, iLen);
    if (pszNumber == NULL) return NUV_STR_NO_NUMBER;
    errno = 0;
    const double dValue = strtod(pszNumber, NULL);
    const int iRange = errno;
    free(pszNumber);
    if (iRange == ERANGE || !isfinite(dValue)) return NUV_STR_OUT_OF_RANGE;
    *pdValue = dValue + 0.0; /* "-0" is 0 */
    return 0;
}

/* Read with the double's span rule restricted to digits: base 10 only, so "0x10" is 0. */
int NUV_STR_to_int(const char *pszText, int *piValue)
{
    if (pszText == NULL) return NUV_STR_NO_NUMBER;
    while (isspace((unsigned char)*pszText)) pszText++;
    const char *pszDigits = pszText + (*pszText == '+' || *pszText == '-');
    if (!isdigit((unsigned char)*pszDigits)) return NUV_STR_NO_NUMBER;
    errno = 0;
    const long lValue = strtol(pszText, NULL, 10);
    if (errno != 0 || lValue < INT_MIN || lValue > INT_MAX) return NUV_STR_OUT_OF_RANGE;
    *piValue = (int)lValue;
    return 0;
}

int NUV_STR_to_logical(const char *pszText, int *piValue)
{
    static const char *const apszTrue[] = {"true", "yes", "y", "1"};
    static const char *const apszFalse[] = {"false", "no", "n", "0"};
    if (pszText == NULL) return NUV_STR_NO_NUMBER;
    for (size_t i = 0; i < sizeof(apszTrue) / sizeof(apszTrue[0]); i++) {
        if (strcasecmp(pszText, apszTrue[i]) == 0) {
            *piValue = 1;
            return 0;
        }
        if (strcasecmp(pszText, apszFalse[i]) == 0) {
            *piValue = 0;
            return 0;
        }
    }
    return NUV_STR_NO_NUMBER;
}
