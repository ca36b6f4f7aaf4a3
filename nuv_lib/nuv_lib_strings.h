/*
 * nuv_lib_strings.h
 *
 * The library's smallest string utilities. They work in place in the caller's buffers,
 * allocate nothing, call nothing of the platform and write no trace.
 */
#ifndef NUV_LIB_STRINGS_H
#define NUV_LIB_STRINGS_H

#include <stdarg.h>
#include <stddef.h>

/* ---- the program's one bounded copy and one formatter ----------------------------------------
 * Every copy of a text into a fixed buffer, in the program and in the library, goes through these:
 * the result is always terminated and cut to the buffer, never past it. Each returns 1 when the
 * text had to be cut, else 0 (a zero-sized buffer counts as cut and is not written). NULL texts
 * are taken as "". The forms without a size take a character array and use its size. */
int NUV_STR_copy(char *pszDest, size_t iSize, const char *pszSrc);
int NUV_STR_append(char *pszDest, size_t iSize, const char *pszSrc);
int NUV_STR_format(char *pszDest, size_t iSize, const char *pszFormat, ...) __attribute__((format(printf, 3, 4)));
int NUV_STR_vformat(char *pszDest, size_t iSize, const char *pszFormat, va_list ap)
    __attribute__((format(printf, 3, 0)));

template <size_t N> inline int NUV_STR_copy(char (&szDest)[N], const char *pszSrc)
{
    return NUV_STR_copy(szDest, N, pszSrc);
}
template <size_t N> inline int NUV_STR_append(char (&szDest)[N], const char *pszSrc)
{
    return NUV_STR_append(szDest, N, pszSrc);
}
template <size_t N>
__attribute__((format(printf, 2, 3))) inline int NUV_STR_format(char (&szDest)[N], const char *pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    const int iCut = NUV_STR_vformat(szDest, N, pszFormat, ap);
    va_end(ap);
    return iCut;
}

/* The next token of *ppszCursor up to the separator (a whole, non-empty string), trimmed; the
 * separator's first character is overwritten by a NUL and the cursor moves past the separator,
 * or to a static empty string when none is left. Never returns NULL. */
char *NUV_STR_next_token(char **ppszCursor, const char *pszSeparator);

/* Cuts trailing blanks, tabs and line feeds in place and returns the first character that is
 * not a blank or tab. NULL gives NULL. */
char *NUV_STR_trim(char *pszText);

/* Trims like NUV_STR_trim and moves the text to the front of its own buffer; returns the buffer.
 * NULL gives NULL. */
char *NUV_STR_trim_to_front(char *pszText);

/* Cuts trailing blanks, tabs and line feeds in place; returns the new length. */
int NUV_STR_trim_trailing(char *pszText);

/* toupper / tolower of every character, in place; NULL does nothing. */
void NUV_STR_to_upper(char *pszText);
void NUV_STR_to_lower(char *pszText);

/* Copies the input into the output (at least one byte longer, not overlapping) with every
 * occurrence of pszFrom[0] replaced by pszTo[0] (removed when pszTo is empty); returns the count. */
int NUV_STR_replace_char(const char *pszInput, const char *pszFrom, const char *pszTo, char *pszOutput);

/* 1 when the text equals one of the first iCount strings of the array, else 0. */
int NUV_STR_in_array(const char *pszText, int iCount, char **ppszArray);

/* 1 when the two texts are equal byte for byte, else 0. */
int NUV_STR_equal(const char *pszA, const char *pszB);

/* The decimal number that begins the text (leading blanks skipped, an optional sign; for the double
 * a fraction and an exponent too), whatever follows it ("2.5h" gives 2.5): 0 with the value, else the
 * value is left alone and the result says why: NUV_STR_NO_NUMBER when the text begins with no number
 * (NULL, empty, letters, "inf", "nan"), NUV_STR_OUT_OF_RANGE when the number is beyond the type
 * (infinite or closer to zero than a normal double, beyond an int). */
#define NUV_STR_NO_NUMBER 1
#define NUV_STR_OUT_OF_RANGE 2
int NUV_STR_to_double(const char *pszText, double *pdValue);
int NUV_STR_to_int(const char *pszText, int *piValue);

/* A logical value text, read as the platform reads a logical's display text: "true", "yes", "y",
 * "1" are 1 and "false", "no", "n", "0" are 0, in any case and nothing else ("maybe", " yes"):
 * 0 with the value, else NUV_STR_NO_NUMBER and the value left alone. */
int NUV_STR_to_logical(const char *pszText, int *piValue);

#endif /* NUV_LIB_STRINGS_H */
