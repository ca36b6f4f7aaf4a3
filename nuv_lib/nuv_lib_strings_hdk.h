/*
 * nuv_lib_strings_hdk.h
 *
 * String arrays (a count and a platform-heap array of platform-heap strings, held by the caller
 * as two variables), the splitter and the traced string operations. Results go to the caller,
 * who frees every string and then the array (NUV_FREE).
 */
#ifndef NUV_LIB_STRINGS_HDK_H
#define NUV_LIB_STRINGS_HDK_H

/* Splits the text at every occurrence of the separator (a whole, non-empty string). Empty fields
 * become empty strings; the empty rest after a final separator is not an element. A NULL or
 * empty text sets the count to 0 and leaves the array pointer as it was. */
void NUV_split_string(const char *pszText, const char *pszSeparator, int *piCount, char ***pppszArray);

/* Appends a heap copy of the text from pszStart to pszEnd (its last character, included), or of
 * the whole string when pszEnd is NULL. NULL, empty or reversed ranges add nothing. */
void NUV_STR_HDK_array_add_string(char ***pppszArray, int *piCount, const char *pszStart, const char *pszEnd);

/* 'prefix(value)': 1 and two new heap strings when the text has a "(", else 0 with both NULL.
 * The value is the text after the "(" without its last character. */
int NUV_STR_HDK_extract_bracket_value(const char *pszText, char **ppszPrefix, char **ppszValue);

/* Joins the elements with the separator (none when NULL or empty) into a new heap string. */
void NUV_STR_HDK_join_array(int iCount, char **ppszArray, const char *pszSeparator, char **ppszOutput);

/* 0 when the string matches the pattern: without "*" an exact comparison (-1 / 1 otherwise);
 * with "*" the text before the first "*" must occur anywhere in the string (1 otherwise). */
int NUV_STR_HDK_strcmp(const char *pszString, const char *pszPattern);

/* 'name<sep>value': the text is cut at the first separator; name and value are heap copies with
 * trailing blanks cut (value NULL when there is no separator). */
void NUV_STR_HDK_get_name_value_pair(char *pszText, const char *pszSeparator, char **ppszName, char **ppszValue);

/* ---- further text utilities ---- */

/* Copies the elements holding "<ident><sep>" to the sub array; with iReduce set, the full array
 * keeps only the other (non-empty) elements. */
void NUV_STR_HDK_find_values_by_ident(int *piFullCount, char ***ppaszFullArray, const char *pszIdent,
                                      const char *pszSeparator, int iReduce, int *piSubCount, char ***ppaszSubArray);

/* Substring from a 1-based start (text) for a length (text, empty or 0 = the rest). */
int NUV_STR_HDK_substr(const char *pszText, const char *pszStart, const char *pszLength, char **ppszResult);

/* The n-th (1-based, given as text) field of the text split at the separator. */
int NUV_STR_HDK_split(const char *pszText, const char *pszSeparator, const char *pszField, char **ppszResult);

/* Odometer increment of an alphanumeric code: 'A9' gives 'B0', '99' gives '100'. */
int NUV_STR_HDK_increment_string(const char *pszText, char **ppszResult);

/* Cuts the text by a mask of classes: A letters, P letters and punctuation, N digits.
 * 0 done, 1 invalid mask character, 2 mask does not match. */
int NUV_STR_HDK_split_by_mask(const char *pszText, const char *pszMask, int *piCount, char ***paszStrings);

/* The second "^"-separated field of the text, when it is not empty. */
int NUV_find_error_message(const char *pszText, char **ppszResult);

/* Replaces every occurrence of pszFind (not NULL, not empty) by pszReplace (NULL = empty). */
int NUV_STR_HDK_strsubst(const char *pszText, const char *pszFind, const char *pszReplace, char **ppszField);

/* Arithmetic on two numbers given as text with the operator "+", "-", "/" or "*". */
int NUV_STR_HDK_strsum(const char *pszA, const char *pszB, const char *pszOperator, double *pdResult);

#endif /* NUV_LIB_STRINGS_HDK_H */
