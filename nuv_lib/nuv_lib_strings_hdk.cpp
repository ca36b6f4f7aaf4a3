/*
 * nuv_lib_strings_hdk.cpp
 *
 * String arrays on the platform heap, the splitter and the traced string operations.
 */
#include "nuv_lib_strings_hdk.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_heap_strings.h"
#include "nuv_lib_strings.h"
#include "nuv_trace.h"

// Splits, joins, searches and edits texts, handing results back as newly made heap strings or as
// arrays of them with a separate count. Arrays grow through one append helper and are dropped
// through one release helper, so the pointer and the count have to travel together and start as
// NULL and 0. The field picker and the error message finder are built on the splitter: they copy
// out the element they want, then release the whole array. Apart from the trace there is no shared
// state. Output strings belong to the caller.
__attribute__((used)) static const char s_szWhat[] =
    "@(#) NUV LIB String Functions (HDK) - Version [2.8.1], " __DATE__ " " __TIME__;

/* Appends an already made heap string to the array: one more slot, never a null array pointer
 * when the heap cannot grow the block (the string is then dropped and the count kept). */
static void array_append(char ***pppszArray, int *piCount, char *pszCopy)
{
    // Takes over pszCopy: the string ends up either in the array or freed, so callers must not use
    // it afterwards. The new pointer is kept in a local first, so that a failed growth does not
    // overwrite the caller's array pointer.
    char **ppszNew = (char **)NUV_HEAP_realloc(*pppszArray, sizeof(char *) * (size_t)(*piCount + 1));
    if (ppszNew == NULL) {
        NUV_HEAP_free(pszCopy);
        return;
    }
    ppszNew[*piCount] = pszCopy;
    *pppszArray = ppszNew;
    (*piCount)++;
}

// Frees the strings before the array that holds them. The count bounds the loop, so an array that
// is still NULL with count 0 is never indexed.
static void array_release(int *piCount, char ***pppszArray)
{
    for (int i = 0; i < *piCount; i++) NUV_FREE((*pppszArray)[i]);
    NUV_FREE(*pppszArray);
    *piCount = 0;
}

// Cuts the text at each separator and keeps empty pieces, except one after a final separator:
// "a,,b" gives "a", "", "b", while "a," gives just "a". For a NULL or empty text only the count is
// written and the array pointer is left as it was, so callers must set it to NULL beforehand. The
// separator must not be NULL.
void NUV_split_string(const char *pszText, const char *pszSeparator, int *piCount, char ***pppszArray)
{
    NUV_TRACE_SCOPE("NUV_split_string");

    *piCount = 0;
    if (pszText == NULL || pszText[0] == '\0') return;

    char **ppszArray = NULL;
    int iCount = 0;
    const size_t iSepLen = strlen(pszSeparator);
    const char *pszPos = pszText;

    for (;;) {
        // An empty separator would be found at every position without moving forward and the loop
        // would not end, so it counts as not found and the whole text becomes one element.
        const char *pszFound = iSepLen > 0 ? strstr(pszPos, pszSeparator) : NULL;
        if (pszFound == NULL) {
            if (*pszPos != '\0') array_append(&ppszArray, &iCount, NUV_STR_dup(pszPos));
            break;
        }
        array_append(&ppszArray, &iCount, NUV_STR_ndup(pszPos, (int)(pszFound - pszPos)));
        pszPos = pszFound + iSepLen;
    }

    *piCount = iCount;
    *pppszArray = ppszArray;
}

// Appends a copy of the text from pszStart up to and including pszEnd, or up to its terminator
// when pszEnd is NULL. The array and count are added to, not reset.
void NUV_STR_HDK_array_add_string(char ***pppszArray, int *piCount, const char *pszStart, const char *pszEnd)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_array_add_string");

    if (pszStart == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_STR_HDK_array_add_string (Nothing to add)");
        return;
    }

    char *pszCopy = NULL;
    if (pszEnd != NULL) {
        // pszEnd points at the last character taken, not behind it, hence the + 1: equal pointers
        // give one character. An end before the start adds nothing.
        const long iLen = (long)(pszEnd - pszStart) + 1;
        if (iLen <= 0) return;
        pszCopy = NUV_STR_ndup(pszStart, (int)iLen);
    } else {
        // Empty strings are not stored on this path. The filtering by ident below relies on the
        // same call, so empty elements vanish from its reduced array.
        if (pszStart[0] == '\0') return;
        pszCopy = NUV_STR_dup(pszStart);
    }
    array_append(pppszArray, piCount, pszCopy);
}

// Splits at the first opening bracket: "M8(10)" gives prefix "M8", value "10" and result 1.
// Without a bracket both outputs stay NULL and the result is 0.
int NUV_STR_HDK_extract_bracket_value(const char *pszText, char **ppszPrefix, char **ppszValue)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_extract_bracket_value");

    *ppszPrefix = NULL;
    *ppszValue = NULL;
    if (pszText == NULL || pszText[0] == '\0') return 0;

    const char *pszOpen = strchr(pszText, '(');
    if (pszOpen == NULL) return 0;

    *ppszPrefix = NUV_STR_ndup(pszText, (int)(pszOpen - pszText));

    /* The closing bracket is taken to be the last character, whatever it is. */
    const char *pszInside = pszOpen + 1;
    // Nothing may follow the bracket, as in "M8(". The length is then 0 and must not be reduced to
    // -1; the value becomes an empty string.
    const size_t iLen = strlen(pszInside);
    *ppszValue = NUV_STR_ndup(pszInside, iLen > 0 ? (int)iLen - 1 : 0);
    return 1;
}

// Builds the output by repeated concatenation, freeing the previous string each time. Starting
// from "" means that an array without elements yields an empty string rather than NULL.
void NUV_STR_HDK_join_array(int iCount, char **ppszArray, const char *pszSeparator, char **ppszOutput)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_join_array");

    const int iUseSep = (pszSeparator != NULL && pszSeparator[0] != '\0') ? 1 : 0;
    char *pszOut = NUV_STR_dup("");
    for (int i = 0; i < iCount; i++) {
        // The separator depends on the index alone, so a NULL element still keeps its place: "a",
        // NULL, "b" joined with "," gives "a,,b".
        if (i > 0 && iUseSep) {
            char *pszJoined = NUV_STR_concat(pszOut, pszSeparator);
            NUV_FREE(pszOut);
            pszOut = pszJoined;
        }
        if (ppszArray[i] != NULL) {
            char *pszJoined = NUV_STR_concat(pszOut, ppszArray[i]);
            NUV_FREE(pszOut);
            pszOut = pszJoined;
        }
    }
    *ppszOutput = pszOut;
}

int NUV_STR_HDK_strcmp(const char *pszString, const char *pszPattern)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_strcmp");

    const char *pszStar = strchr(pszPattern, '*');
    if (pszStar == NULL) {
        // Without a star this is an exact comparison, with the sign of the library's result folded
        // to -1, 0 or 1.
        const int iCmp = strcmp(pszString, pszPattern);
        return iCmp == 0 ? 0 : (iCmp < 0 ? -1 : 1);
    }
    // A pattern that begins with a star matches any string, whatever follows the star.
    if (pszStar == pszPattern) return 0;

    char *pszHead = NUV_STR_ndup(pszPattern, (int)(pszStar - pszPattern));
    const int iResult = strstr(pszString, pszHead) != NULL ? 0 : 1;
    NUV_FREE(pszHead);
    return iResult;
}

// Splits at the first separator only: "a=b=c" with "=" gives name "a" and value "b=c". The
// caller's text must be writable, since a found separator is overwritten with a NUL and the text
// is left cut to the name.
void NUV_STR_HDK_get_name_value_pair(char *pszText, const char *pszSeparator, char **ppszName, char **ppszValue)
{
    NUV_TRACE("NUV_STR_HDK_get_name_value_pair: text [%s] separator [%s]\n", pszText, pszSeparator);

    *ppszName = NULL;
    *ppszValue = NULL;

    // A missing separator leaves the value NULL, while a separator at the very end gives an empty
    // value, so callers can tell "a" from "a=".
    char *pszFound = pszSeparator[0] != '\0' ? strstr(pszText, pszSeparator) : NULL;
    if (pszFound == NULL) {
        *ppszName = NUV_STR_dup(pszText);
    } else {
        *pszFound = '\0';
        *ppszName = NUV_STR_dup(pszText);
        *ppszValue = NUV_STR_dup(pszFound + strlen(pszSeparator));
    }
    // Only trailing blanks, tabs and line feeds go; blanks after the separator stay at the front
    // of the value.
    NUV_STR_trim_trailing(*ppszName);
    if (*ppszValue != NULL) NUV_STR_trim_trailing(*ppszValue);

    NUV_TRACE("NUV_STR_HDK_get_name_value_pair: name [%s] value [%s]\n", *ppszName,
              *ppszValue != NULL ? *ppszValue : "(null)");
}

/* ---- further text utilities ----------------------------------------------------------------- */

void NUV_STR_HDK_find_values_by_ident(int *piFullCount, char ***ppaszFullArray, const char *pszIdent,
                                      const char *pszSeparator, int iReduce, int *piSubCount, char ***ppaszSubArray)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_find_values_by_ident");

    // Leaves both arrays and both counts untouched when there is nothing to search for.
    if (pszIdent == NULL || pszIdent[0] == '\0' || pszSeparator == NULL || pszSeparator[0] == '\0') return;

    // Ident and separator are searched as one string, so the ident counts only when the separator
    // follows it directly.
    char *pszCompare = NUV_STR_concat(pszIdent, pszSeparator);
    int iReducedCount = 0;
    char **ppszReduced = NULL;

    for (int i = 0; i < *piFullCount; i++) {
        const char *pszElement = (*ppaszFullArray)[i] != NULL ? (*ppaszFullArray)[i] : "";
        // Matches are copied to the end of the sub array, which may already hold elements. The
        // others are collected only when iReduce is set, because only then do they replace the
        // full array.
        if (strstr(pszElement, pszCompare) != NULL)
            NUV_STR_HDK_array_add_string(ppaszSubArray, piSubCount, pszElement, NULL);
        else if (iReduce)
            NUV_STR_HDK_array_add_string(&ppszReduced, &iReducedCount, pszElement, NULL);
    }
    NUV_FREE(pszCompare);

    if (iReduce) {
        /* The reduced array holds copies: the old array goes with all its strings. */
        array_release(piFullCount, ppaszFullArray);
        *piFullCount = iReducedCount;
        *ppaszFullArray = ppszReduced;
    }
}

// Start and length are texts, and the start counts from 1: "ABCDEF" with "3" and "2" gives "CD"
// and returns the zero-based offset 2. A return of 0 can also mean failure, so check the result
// string for NULL.
int NUV_STR_HDK_substr(const char *pszText, const char *pszStart, const char *pszLength, char **ppszResult)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_substr");

    *ppszResult = NULL;
    if (pszText == NULL || pszText[0] == '\0') return 0;

    /* An absent start means the first character. */
    const int iStart = (pszStart != NULL && pszStart[0] != '\0') ? atoi(pszStart) - 1 : 0;
    // An absent, zero or negative length, or one that is no number, takes everything from the
    // start to the end of the text.
    const int iLength = (pszLength != NULL && pszLength[0] != '\0') ? atoi(pszLength) : 0;
    const int iTextLen = (int)strlen(pszText);

    // Also catches a start text that is no number: atoi gives 0, which becomes -1 here.
    if (iStart < 0 || iStart >= iTextLen) return 0;

    if (iLength <= 0)
        *ppszResult = NUV_STR_dup(pszText + iStart);
    else
        *ppszResult = NUV_STR_ndup(pszText + iStart, iLength);
    return iStart;
}

int NUV_STR_HDK_split(const char *pszText, const char *pszSeparator, const char *pszField, char **ppszResult)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_split");

    int iPosition = -1;
    *ppszResult = NULL;
    if (pszText == NULL || pszText[0] == '\0' || pszSeparator == NULL || pszSeparator[0] == '\0' || pszField == NULL ||
        pszField[0] == '\0')
        return iPosition;

    // Fields count from 1, so "2" picks "b" from "a,b,c". A text that is no number becomes -1 and
    // is refused.
    const int iIndex = atoi(pszField) - 1;
    if (iIndex < 0) return iPosition;

    int iCount = 0;
    char **ppszElements = NULL;
    NUV_split_string(pszText, pszSeparator, &iCount, &ppszElements);

    if (iCount == 1) iPosition = 0;
    if (iCount > 0 && iIndex < iCount) {
        *ppszResult = NUV_STR_dup(ppszElements[iIndex]);
        if (iCount > 1) {
            for (int i = 0; i < iIndex; i++) iPosition += (int)strlen(ppszElements[i]) + (int)strlen(pszSeparator);
        }
    }
    // The chosen element was duplicated above, so the result outlives the array.
    array_release(&iCount, &ppszElements);
    return iPosition;
}

// Counts a code up by one from its last character, carrying leftwards within digits, lower case
// and upper case: "a9" becomes "b0" and "Az" becomes "Ba". Returns 1 with the new string, or 0
// with a NULL result.
int NUV_STR_HDK_increment_string(const char *pszText, char **ppszResult)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_increment_string");

    *ppszResult = NULL;
    if (pszText == NULL || pszText[0] == '\0') return 0;

    const int iLen = (int)strlen(pszText);
    char *pszWork = NUV_STR_dup(pszText);

    for (int i = iLen - 1; i >= 0; i--) {
        // Reached only while a carry is still moving left: "A-1" becomes "A-2" without looking at
        // the dash, but "A-9" must carry into it and fails.
        if (!isalnum((unsigned char)pszWork[i])) {
            NUV_FREE(pszWork);
            return 0;
        }
        // The characters after '9', 'Z' and 'z' are not alphanumeric in ASCII, so this one test
        // detects the end of all three classes.
        const char cNext = (char)(pszWork[i] + 1);
        if (isalnum((unsigned char)cNext)) {
            pszWork[i] = cNext;
            *ppszResult = pszWork;
            return 1;
        }
        /* Ran over its class: wrap and carry to the left. */
        if (pszWork[i] == 'z')
            pszWork[i] = 'a';
        else if (pszWork[i] == 'Z')
            pszWork[i] = 'A';
        else
            pszWork[i] = '0';
    }

    /* Every character wrapped: the code grows by one character. */
    char szLast[2] = {pszWork[iLen - 1], '\0'};
    // The last character is saved above before the first is changed, which matters when they are
    // the same one. A leading digit has wrapped to 0 and must become 1: "99" is "00" here and ends
    // as "100". Letters just repeat the wrapped last one: "zz" ends as "aaa".
    if (!isalpha((unsigned char)pszWork[0])) {
        pszWork[0] = '1';
        szLast[0] = '0';
    }
    *ppszResult = NUV_STR_concat(pszWork, szLast);
    NUV_FREE(pszWork);
    return 1;
}

/* Length of the run of one mask class at the text's start; -1 for a character that is no mask. */
static int mask_run(char cMask, const char *pszText)
{
    int iRun = 0;
    for (; pszText[iRun] != '\0'; iRun++) {
        const unsigned char c = (unsigned char)pszText[iRun];
        int iTake = 0;
        if (cMask == 'A')
            iTake = isalpha(c);
        else if (cMask == 'P')
            iTake = isalpha(c) || ispunct(c);
        else if (cMask == 'N')
            iTake = isdigit(c);
        else
            return -1;
        if (!iTake) break;
    }
    // The loop checks the mask only when there is a character to test; this covers an empty text.
    if (cMask != 'A' && cMask != 'P' && cMask != 'N') return -1;
    return iRun;
}

// Each mask character takes the longest run of its class: A letters, P letters or punctuation, N
// digits. "AB12" with "AN" gives "AB" and "12". Returns 0 on success, 1 for an unknown mask
// character and 2 when the text does not fit. Text left over after the last mask character is
// ignored.
int NUV_STR_HDK_split_by_mask(const char *pszText, const char *pszMask, int *piCount, char ***paszStrings)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_split_by_mask");

    int iResult = 0;
    *piCount = 0;
    *paszStrings = NULL;
    if (pszText == NULL || pszText[0] == '\0' || pszMask == NULL || pszMask[0] == '\0') return 0;

    const char *pszPos = pszText;
    for (const char *pcMask = pszMask; *pcMask != '\0'; pcMask++) {
        // An unknown mask character outranks a mismatch: "12" with "AX" first sets 2 at A, then 1
        // at X.
        if (iResult != 0) {
            /* Nothing appended before the failure: the rest of the mask is only checked. */
            if (*pcMask != 'A' && *pcMask != 'P' && *pcMask != 'N') iResult = 1;
            continue;
        }
        // "AB" with "AN" therefore gives "AB" and "" with result 0. The mask characters after this
        // one are not checked.
        if (*pszPos == '\0') {
            /* The text ran out: one empty element ends the result. */
            array_append(paszStrings, piCount, NUV_STR_dup(""));
            break;
        }
        const int iRun = mask_run(*pcMask, pszPos);
        if (iRun < 0)
            iResult = 1;
        else if (iRun == 0)
            iResult = 2;
        else {
            array_append(paszStrings, piCount, NUV_STR_ndup(pszPos, iRun));
            pszPos += iRun;
        }
        // A failure after the first element discards what was collected, so a nonzero result comes
        // with count 0.
        if (iResult != 0 && *piCount > 0) {
            array_release(piCount, paszStrings);
            break;
        }
    }
    return iResult;
}

// Returns the text between the first and second caret, or up to the end when there is no second:
// "E1^Disk full^x" gives "Disk full".
int NUV_find_error_message(const char *pszText, char **ppszResult)
{
    NUV_TRACE_SCOPE(" NUV_find_error_message ");

    int iFound = 0;
    *ppszResult = NULL;
    int iCount = 0;
    char **ppszElements = NULL;
    NUV_split_string(pszText, "^", &iCount, &ppszElements);
    // The count is tested before the element is read. A NULL or empty text leaves it at 0, and
    // "E1^" gives a single element, so neither finds a message.
    if (iCount >= 2 && ppszElements[1][0] != '\0') {
        *ppszResult = NUV_STR_dup(ppszElements[1]);
        iFound = 1;
    }
    array_release(&iCount, &ppszElements);
    return iFound;
}

// Replaces each occurrence from left to right: "a-b-c" with "-" and "+" gives "a+b+c". The search
// goes on behind the found text in the input, so a replacement that contains the search text is
// not replaced again.
int NUV_STR_HDK_strsubst(const char *pszText, const char *pszFind, const char *pszReplace, char **ppszField)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_strsubst");

    *ppszField = NULL;
    if (pszText == NULL || pszText[0] == '\0' || pszFind == NULL || pszFind[0] == '\0') return -1;

    const size_t iFindLen = strlen(pszFind);
    const char *pszPos = pszText;
    char *pszResult = NULL;

    for (const char *pszFound = strstr(pszPos, pszFind); pszFound != NULL; pszFound = strstr(pszPos, pszFind)) {
        char *pszPiece = NUV_STR_ndup(pszPos, (int)(pszFound - pszPos));
        char *pszJoined = NUV_STR_concat(pszResult, pszPiece);
        NUV_FREE(pszPiece);
        NUV_FREE(pszResult);
        pszResult = NUV_STR_concat(pszJoined, pszReplace);
        NUV_FREE(pszJoined);
        pszPos = pszFound + iFindLen;
    }

    // Still NULL means that no occurrence was found, and the caller gets a plain copy. Otherwise
    // the rest behind the last occurrence has yet to be added.
    if (pszResult == NULL) {
        pszResult = NUV_STR_dup(pszText);
    } else if (*pszPos != '\0') {
        char *pszJoined = NUV_STR_concat(pszResult, pszPos);
        NUV_FREE(pszResult);
        pszResult = pszJoined;
    }
    *ppszField = pszResult;
    return -1;
}

// Calculates with two numbers given as text. The result is set to 0.0 before the checks, so a
// refused call returns -1 and leaves a defined value.
int NUV_STR_HDK_strsum(const char *pszA, const char *pszB, const char *pszOperator, double *pdResult)
{
    NUV_TRACE_SCOPE("NUV_STR_HDK_strsum");

    *pdResult = 0.0;
    // Compares the whole operator string, so "+ " or "+-" is refused. The switch below can then go
    // by the first character alone, with multiplication as its default.
    if (pszOperator == NULL || (strcmp(pszOperator, "+") != 0 && strcmp(pszOperator, "-") != 0 &&
                                strcmp(pszOperator, "/") != 0 && strcmp(pszOperator, "*") != 0)) {
        NUV_TRACE_LEAVE_AS("NUV_STR_HDK_strsum (Invalid Operator!)");
        return -1;
    }
    if (pszA == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_STR_HDK_strsum (Invalid or NULL argument 1!)");
        return -1;
    }
    if (pszB == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_STR_HDK_strsum (Invalid or NULL argument 2!)");
        return -1;
    }

    // atof reads the number at the start of the text and gives 0 when there is none, so "2.5h"
    // counts as 2.5 and "abc" as 0.
    const double dA = atof(pszA);
    const double dB = atof(pszB);
    switch (pszOperator[0]) {
    case '+': *pdResult = dA + dB; break;
    case '-': *pdResult = dA - dB; break;
    case '/': *pdResult = dA / dB; break;
    default: *pdResult = dA * dB; break;
    }
    return 0;
}
