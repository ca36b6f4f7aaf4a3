// Plain string functions, heap strings, string arrays and the further text utilities.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "nuv_lib.h"

namespace
{

// Copies the strings into a vector so that a whole array can be compared in one expectation, and
// so that the copy stays valid after the array is freed. With a count of zero ppsz is not read, so
// NULL may be passed.
std::vector<std::string> to_vector(int iCount, char **ppsz)
{
    std::vector<std::string> v;
    for (int i = 0; i < iCount; i++) v.push_back(ppsz[i]);
    return v;
}

// Takes both by address because it resets them: the elements go first, while the array that holds
// their pointers still exists, then the array itself. Afterwards the count is 0 and the pointer
// NULL, ready for another call that fills them.
void free_array(int *piCount, char ***pppsz)
{
    for (int i = 0; i < *piCount; i++) NUV_FREE((*pppsz)[i]);
    NUV_FREE(*pppsz);
    *piCount = 0;
}

// Runs the tokeniser over a copy of the text and collects n tokens.
std::vector<std::string> tokens(const char *pszText, const char *pszSep, int n)
{
    // The tokeniser works through a writable cursor, so the literal is copied first. Each token is
    // then copied into a std::string, which lets the result outlive this buffer.
    char szBuf[256];
    NUV_STR_copy(szBuf, pszText);
    char *pszCursor = szBuf;
    std::vector<std::string> v;
    // n may be larger than the number of tokens, since asking past the end gives "". An empty
    // string alone therefore does not tell an empty field from the end of the text.
    for (int i = 0; i < n; i++) v.push_back(NUV_STR_next_token(&pszCursor, pszSep));
    return v;
}

} // namespace

TEST(LibPlainStrings, NextTokenCases)
{
    using V = std::vector<std::string>;
    // The third result is the empty field between the two bars; the last two come from calls after
    // the text has run out.
    EXPECT_EQ(tokens("A|B||C", "|", 6), (V{"A", "B", "", "C", "", ""}));
    EXPECT_EQ(tokens(" A | B ", "|", 2), (V{"A", "B"}));
    // The separator counts as one whole string. If each colon separated on its own, the result
    // would be "A", "", "B".
    EXPECT_EQ(tokens("A::B", "::", 3), (V{"A", "B", ""}));
    // Blanks around a token are dropped, but a carriage return is not one of them.
    EXPECT_EQ(tokens("x\r|y", "|", 2), (V{"x\r", "y"}));
}

// The program's one bounded copy, append and formatter: never past the buffer, always
// terminated, and they say when they cut.
TEST(LibPlainStrings, BoundedCopyAppendAndFormat)
{
    struct Case {
        const char *pszSrc;
        size_t iSize;
        const char *pszWant;
        int iCut;
    };
    // The terminator counts towards the size: seven characters just fill a size of 8, while the
    // eighth is cut and reported. Size 1 has room for the terminator alone, so "a" is cut to "".
    // NULL copies as an empty string and is not a cut.
    const Case aCases[] = {
        {"abc", 8, "abc", 0},
        {"abcdefg", 8, "abcdefg", 0},
        {"abcdefgh", 8, "abcdefg", 1},
        {"", 1, "", 0},
        {"a", 1, "", 1},
        {NULL, 4, "", 0},
    };
    for (const Case &c : aCases) {
        char szBuf[16];
        // The buffer is larger than any iSize in the table, so the byte at index iSize is still
        // inside it and must keep its 'X'.
        memset(szBuf, 'X', sizeof(szBuf));
        EXPECT_EQ(c.iCut, NUV_STR_copy(szBuf, c.iSize, c.pszSrc)) << (c.pszSrc ? c.pszSrc : "NULL");
        EXPECT_STREQ(c.pszWant, szBuf);
        EXPECT_EQ('X', szBuf[c.iSize]) << "wrote past the buffer";
        memset(szBuf, 'X', sizeof(szBuf));
        // NULL must not reach "%s", where it is undefined, so that case formats an empty string.
        EXPECT_EQ(c.iCut, NUV_STR_format(szBuf, c.iSize, "%s", c.pszSrc ? c.pszSrc : ""));
        EXPECT_STREQ(c.pszWant, szBuf);
        EXPECT_EQ('X', szBuf[c.iSize]);
    }
    // With size 0 there is no room even for the terminator: the byte stays untouched, and the
    // result still reports a cut.
    char szZero[1] = {'X'};
    EXPECT_EQ(1, NUV_STR_copy(szZero, 0, "a"));
    EXPECT_EQ('X', szZero[0]);

    // Six bytes hold five characters. After "ab" and "cd" one place is left, so "efg" adds only
    // its 'e' and reports a cut; a further append to the full buffer changes nothing and reports a
    // cut again.
    char szSmall[6];
    EXPECT_EQ(0, NUV_STR_copy(szSmall, "ab"));
    EXPECT_EQ(0, NUV_STR_append(szSmall, "cd"));
    EXPECT_EQ(1, NUV_STR_append(szSmall, "efg"));
    EXPECT_STREQ("abcde", szSmall);
    EXPECT_EQ(1, NUV_STR_append(szSmall, "z"));
    EXPECT_STREQ("abcde", szSmall);
    EXPECT_EQ(1, NUV_STR_format(szSmall, "%d-%s", 12, "345"));
    EXPECT_STREQ("12-34", szSmall);

    // A buffer's own tail may be copied to its front.
    char szOverlap[16] = "  moved";
    // Source and destination overlap here, which plain strcpy does not allow.
    NUV_STR_copy(szOverlap, szOverlap + 2);
    EXPECT_STREQ("moved", szOverlap);
    char szTrim[16] = "  both ends \t";
    // The result is the start of the buffer itself, because the text is moved there. NUV_STR_trim
    // instead returns a pointer further into the buffer.
    EXPECT_EQ(szTrim, NUV_STR_trim_to_front(szTrim));
    EXPECT_STREQ("both ends", szTrim);
}

TEST(LibPlainStrings, NextTokenCursorRestsOnEmptyString)
{
    char szBuf[] = "A";
    char *pszCursor = szBuf;
    EXPECT_STREQ(NUV_STR_next_token(&pszCursor, ","), "A");
    // After the last token the cursor must stay put, so that a caller can go on asking without
    // walking past the terminator.
    const char *pszRest = pszCursor;
    EXPECT_STREQ(NUV_STR_next_token(&pszCursor, ","), "");
    EXPECT_EQ(pszCursor, pszRest);
}

TEST(LibPlainStrings, TrimCases)
{
    struct Case {
        const char *pszIn;
        // Space, tab and newline are trimmed, a carriage return is not. It also stops the scan: "a
        // \r " loses its last space but keeps the one before the "\r".
        const char *pszOut;
    } cases[] = {
        {"  x y \t\n", "x y"}, {" \r", "\r"}, {"   ", ""}, {"", ""}, {"\tab", "ab"}, {"a \r ", "a \r"},
    };
    for (const Case &c : cases) {
        char szBuf[64];
        snprintf(szBuf, sizeof(szBuf), "%s", c.pszIn);
        // Trailing blanks are cut in the buffer, while leading ones are skipped by the returned
        // pointer. That pointer lies inside szBuf and must not be freed.
        char *pszTrimmed = NUV_STR_trim(szBuf);
        EXPECT_STREQ(pszTrimmed, c.pszOut) << "input [" << c.pszIn << "]";
        EXPECT_GE(pszTrimmed, szBuf);
    }
    EXPECT_EQ(NUV_STR_trim(NULL), nullptr);

    char szLead[] = "  x y \t\n";
    NUV_STR_trim(szLead);
    EXPECT_STREQ(szLead, "  x y"); // leading blanks stay in the buffer

    char szTrail[] = "ab \t";
    // The result is the length that remains, 2 for "ab".
    EXPECT_EQ(NUV_STR_trim_trailing(szTrail), 2);
    EXPECT_STREQ(szTrail, "ab");
}

TEST(LibPlainStrings, CaseReplaceAndEquality)
{
    char szUp[] = "Item-rev 1";
    NUV_STR_to_upper(szUp);
    EXPECT_STREQ(szUp, "ITEM-REV 1");
    NUV_STR_to_lower(szUp);
    EXPECT_STREQ(szUp, "item-rev 1");
    // NULL is accepted and ignored; these two calls pass if they simply return.
    NUV_STR_to_upper(NULL);
    NUV_STR_to_lower(NULL);

    char szOut[32];
    // The result counts the replacements. An empty replacement deletes the character, and an empty
    // search string copies the text unchanged and counts 0.
    EXPECT_EQ(NUV_STR_replace_char("a.b.c", ".", "-", szOut), 2);
    EXPECT_STREQ(szOut, "a-b-c");
    EXPECT_EQ(NUV_STR_replace_char("a.b.c", ".", "", szOut), 2);
    EXPECT_STREQ(szOut, "abc");
    EXPECT_EQ(NUV_STR_replace_char("a.b", "", "-", szOut), 0);
    EXPECT_STREQ(szOut, "a.b");

    char szA[] = "a", szB[] = "b";
    char *apsz[] = {szA, szB};
    // Only the first n entries are searched: "b" sits at index 1, so a count of 1 misses it.
    EXPECT_EQ(NUV_STR_in_array("b", 2, apsz), 1);
    EXPECT_EQ(NUV_STR_in_array("b", 1, apsz), 0);
    EXPECT_EQ(NUV_STR_in_array("a", 0, apsz), 0);
    EXPECT_EQ(NUV_STR_equal("abc", "ABC"), 0);
    EXPECT_EQ(NUV_STR_equal("abc", "abc"), 1);
}

// A numeric value reads as the number it begins with; only a value that begins with no number (1), or
// a number out of range (2), is refused (and leaves the output alone).
TEST(LibPlainStrings, LeadingNumbers)
{
    struct Case {
        const char *pszText;
        int iDoubleResult;
        double dValue;
        int iIntResult;
        int iValue;
    };
    // The two readers can differ on one text. "1e3kg" is 1000 as a double, but the integer stops
    // at the 'e' and gives 1; ".5" has no leading integer at all. Unlike strtod, the double reader
    // takes no hexadecimal, "inf" or "nan", so "0x1A" reads as 0. A value too small for a double,
    // such as 1e-400, is out of range just like one too large.
    const Case cases[] = {
        {"2.5h", 0, 2.5, 0, 2},
        {"12.5 min", 0, 12.5, 0, 12},
        {"  40", 0, 40.0, 0, 40},
        {"-3x", 0, -3.0, 0, -3},
        {"+7", 0, 7.0, 0, 7},
        {".5", 0, 0.5, 1, 0},
        {"1e3kg", 0, 1000.0, 0, 1},
        {"1e", 0, 1.0, 0, 1},
        {"0x1A", 0, 0.0, 0, 0},
        {"abc", 1, 0.0, 1, 0},
        {"as required", 1, 0.0, 1, 0},
        {"", 1, 0.0, 1, 0},
        {"-", 1, 0.0, 1, 0},
        {"inf", 1, 0.0, 1, 0},
        {"nan", 1, 0.0, 1, 0},
        {"1e309", 2, 0.0, 0, 1},
        {"-1e309", 2, 0.0, 0, -1},
        {"1e-400", 2, 0.0, 0, 1},
        {"99999999999", 0, 99999999999.0, 2, 0},
        {"-99999999999", 0, -99999999999.0, 2, 0},
    };
    for (const Case &c : cases) {
        // No row expects -99, so finding it afterwards proves that a refused text left the output
        // alone.
        double dValue = -99.0;
        EXPECT_EQ(NUV_STR_to_double(c.pszText, &dValue), c.iDoubleResult) << c.pszText;
        EXPECT_DOUBLE_EQ(dValue, c.iDoubleResult == 0 ? c.dValue : -99.0) << c.pszText;
        int iValue = -99;
        EXPECT_EQ(NUV_STR_to_int(c.pszText, &iValue), c.iIntResult) << c.pszText;
        EXPECT_EQ(iValue, c.iIntResult == 0 ? c.iValue : -99) << c.pszText;
    }
    double dValue = 0.0;
    int iValue = 0;
    EXPECT_EQ(NUV_STR_to_double(NULL, &dValue), NUV_STR_NO_NUMBER);
    EXPECT_EQ(NUV_STR_to_int(NULL, &iValue), NUV_STR_NO_NUMBER);
    // The table uses bare numbers for the results, so the constant is tied to its value here.
    EXPECT_EQ(NUV_STR_OUT_OF_RANGE, 2);
}

TEST(LibHeapStrings, CopiesAndJoins)
{
    // NULL gives an allocated empty string, not NULL, so the caller has to free it like any other.
    char *psz = NUV_STR_dup(NULL);
    EXPECT_STREQ(psz, "");
    NUV_FREE(psz);
    // NUV_FREE also clears the variable it is given; other tests here free a pointer and then use
    // it again.
    EXPECT_EQ(psz, nullptr);

    struct Case {
        const char *pszIn;
        int n;
        // The count is an upper limit: 5 on "abc" stops at the terminator.
        const char *pszOut;
    } cases[] = {{"abc", 5, "abc"}, {"abc", 2, "ab"}, {"abc", 0, ""}, {NULL, 3, ""}};
    for (const Case &c : cases) {
        psz = NUV_STR_ndup(c.pszIn, c.n);
        EXPECT_STREQ(psz, c.pszOut);
        NUV_FREE(psz);
    }

    psz = NUV_STR_concat(NULL, "b");
    EXPECT_STREQ(psz, "b");
    NUV_FREE(psz);
    psz = NUV_STR_concat(NULL, NULL);
    EXPECT_STREQ(psz, "");
    NUV_FREE(psz);
    psz = NUV_STR_concat("ab", "cd");
    EXPECT_STREQ(psz, "abcd");
    NUV_FREE(psz);
    // The limit applies to the second string only: "ab" stays whole and two characters of "cdef"
    // follow.
    psz = NUV_STR_nconcat("ab", "cdef", 2);
    EXPECT_STREQ(psz, "abcd");
    NUV_FREE(psz);
    psz = NUV_STR_nconcat("ab", "cd", 9);
    EXPECT_STREQ(psz, "abcd");
    NUV_FREE(psz);
}

TEST(LibStringArrays, SplitCases)
{
    using V = std::vector<std::string>;
    struct Case {
        const char *pszText;
        const char *pszSep;
        V expected;
    } cases[] = {
        {"a,b,", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {",", ",", {""}},
        {",,", ",", {"", ""}},
        {"a", ",", {"a"}},
        {"a||b||c", "||", {"a", "b", "c"}},
        {"a|b", "||", {"a|b"}},
        {" a , b ", ",", {" a ", " b "}},
    };
    for (const Case &c : cases) {
        int iCount = -1;
        char **ppsz = NULL;
        NUV_split_string(c.pszText, c.pszSep, &iCount, &ppsz);
        EXPECT_EQ(to_vector(iCount, ppsz), c.expected) << "text [" << c.pszText << "]";
        free_array(&iCount, &ppsz);
    }

    // Both inputs must set the count to 0 and make no array, so nothing is left to free. The cast
    // gives the list a single element type.
    for (const char *pszEmpty : {(const char *)NULL, ""}) {
        int iCount = 7;
        char **ppsz = NULL;
        NUV_split_string(pszEmpty, ",", &iCount, &ppsz);
        EXPECT_EQ(iCount, 0);
        EXPECT_EQ(ppsz, nullptr);
    }
}

TEST(LibStringArrays, AppendRanges)
{
    const char *pszText = "abcdef";
    int iCount = 0;
    char **ppsz = NULL;
    // The end pointer is inclusive, so equal pointers add one character and pszText to pszText + 1
    // adds "ab". A NULL end means up to the terminator.
    NUV_STR_HDK_array_add_string(&ppsz, &iCount, pszText + 2, pszText + 2); // one character
    NUV_STR_HDK_array_add_string(&ppsz, &iCount, pszText + 3, pszText + 1); // end before start
    NUV_STR_HDK_array_add_string(&ppsz, &iCount, "", NULL);                 // empty
    NUV_STR_HDK_array_add_string(&ppsz, &iCount, NULL, NULL);               // nothing
    NUV_STR_HDK_array_add_string(&ppsz, &iCount, pszText, NULL);            // whole
    NUV_STR_HDK_array_add_string(&ppsz, &iCount, pszText, pszText + 1);
    EXPECT_EQ(to_vector(iCount, ppsz), (std::vector<std::string>{"c", "abcdef", "ab"}));
    free_array(&iCount, &ppsz);
}

TEST(LibStringArrays, BracketValues)
{
    struct Case {
        const char *pszText;
        int iResult;
        const char *pszPrefix;
        const char *pszValue;
    } cases[] = {
        {"ITEM(Name)", 1, "ITEM", "Name"}, {"Name", 0, NULL, NULL}, {"ITEM(", 1, "ITEM", ""}, {"(x)", 1, "", "x"},
        {"a(b)(c)", 1, "a", "b)(c"},       {NULL, 0, NULL, NULL},   {"", 0, NULL, NULL},
    };
    for (const Case &c : cases) {
        // Starting from junk shows that both outputs are set even when nothing is found. Otherwise
        // NUV_FREE below would be handed a string literal.
        char *pszPrefix = (char *)"junk", *pszValue = (char *)"junk";
        EXPECT_EQ(NUV_STR_HDK_extract_bracket_value(c.pszText, &pszPrefix, &pszValue), c.iResult);
        if (c.pszPrefix == NULL) {
            EXPECT_EQ(pszPrefix, nullptr);
            EXPECT_EQ(pszValue, nullptr);
        } else {
            EXPECT_STREQ(pszPrefix, c.pszPrefix);
            EXPECT_STREQ(pszValue, c.pszValue);
        }
        NUV_FREE(pszPrefix);
        NUV_FREE(pszValue);
    }
}

TEST(LibStringArrays, JoinAndPatternCompare)
{
    char szA[] = "a", szB[] = "b", szC[] = "c";
    char *apsz[] = {szA, szB, szC};
    struct Case {
        int iCount;
        const char *pszSep;
        const char *pszOut;
    } joins[] = {{3, ",", "a,b,c"}, {3, NULL, "abc"}, {3, "", "abc"}, {0, ",", ""}, {1, ",", "a"}};
    for (const Case &c : joins) {
        char *pszOut = NULL;
        NUV_STR_HDK_join_array(c.iCount, apsz, c.pszSep, &pszOut);
        EXPECT_STREQ(pszOut, c.pszOut);
        NUV_FREE(pszOut);
    }

    struct Cmp {
        const char *pszString;
        const char *pszPattern;
        int iResult;
    } cmps[] = {
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ItemRevision", "Item*", 0},
        {"ItemRevision", "Revision*", 0},
        {"Item", "Rev*", 1},
        {"anything", "*", 0},
        {"anything", "*X", 0},
        {"ItemRevision", "Rev*X", 0},
    };
    for (const Cmp &c : cmps)
        EXPECT_EQ(NUV_STR_HDK_strcmp(c.pszString, c.pszPattern), c.iResult) << c.pszString << " vs " << c.pszPattern;
}

TEST(LibStringArrays, NameValuePairs)
{
    struct Case {
        const char *pszText;
        const char *pszName;
        const char *pszValue;
        // What the call leaves in the input buffer, which it cuts at the first separator. Name and
        // value are separate copies that lose only their trailing blanks, so "KEY = VALUE " gives
        // the name "KEY" while the buffer keeps "KEY ".
        const char *pszLeft;
    } cases[] = {
        {"KEY", "KEY", NULL, "KEY"},
        {"KEY = VALUE ", "KEY", " VALUE", "KEY "},
        {"a=b=c", "a", "b=c", "a"},
        {" a = b", " a", " b", " a "},
    };
    for (const Case &c : cases) {
        char szBuf[64];
        snprintf(szBuf, sizeof(szBuf), "%s", c.pszText);
        char *pszName = NULL, *pszValue = NULL;
        NUV_STR_HDK_get_name_value_pair(szBuf, "=", &pszName, &pszValue);
        EXPECT_STREQ(pszName, c.pszName);
        if (c.pszValue == NULL)
            EXPECT_EQ(pszValue, nullptr);
        else
            EXPECT_STREQ(pszValue, c.pszValue);
        EXPECT_STREQ(szBuf, c.pszLeft);
        NUV_FREE(pszName);
        NUV_FREE(pszValue);
    }
}

TEST(LibStringUtilities, FindValuesByIdent)
{
    const char *apszIn[] = {"NAME=a", "TYPE=b", "NAME=c"};
    // With 1 the matches are also taken out of the source array, leaving "TYPE=b"; with 0 the
    // source keeps all three.
    for (int iReduce : {0, 1}) {
        int iFull = 0, iSub = 0;
        char **ppszFull = NULL, **ppszSub = NULL;
        for (const char *psz : apszIn) NUV_STR_HDK_array_add_string(&ppszFull, &iFull, psz, NULL);
        NUV_STR_HDK_find_values_by_ident(&iFull, &ppszFull, "NAME", "=", iReduce, &iSub, &ppszSub);
        EXPECT_EQ(to_vector(iSub, ppszSub), (std::vector<std::string>{"NAME=a", "NAME=c"}));
        if (iReduce)
            EXPECT_EQ(to_vector(iFull, ppszFull), (std::vector<std::string>{"TYPE=b"}));
        else
            EXPECT_EQ(iFull, 3);
        // With an empty identifier the count still stands at 2 from the call before, whichever way
        // iReduce went.
        NUV_STR_HDK_find_values_by_ident(&iFull, &ppszFull, "", "=", 1, &iSub, &ppszSub);
        EXPECT_EQ(iSub, 2);
        free_array(&iFull, &ppszFull);
        free_array(&iSub, &ppszSub);
    }
}

TEST(LibStringUtilities, SubstrSplitAndErrorMessage)
{
    struct Sub {
        const char *pszStart;
        const char *pszLength;
        int iResult;
        const char *pszOut;
    } subs[] = {
        {"2", "3", 1, "BCD"}, {"4", "", 3, "DEF"}, {"7", "1", 0, NULL}, {"0", "1", 0, NULL}, {"6", "9", 5, "F"}};
    for (const Sub &c : subs) {
        char *pszOut = NULL;
        EXPECT_EQ(NUV_STR_HDK_substr("ABCDEF", c.pszStart, c.pszLength, &pszOut), c.iResult);
        if (c.pszOut == NULL)
            EXPECT_EQ(pszOut, nullptr);
        else
            EXPECT_STREQ(pszOut, c.pszOut);
        NUV_FREE(pszOut);
    }

    struct Split {
        const char *pszField;
        const char *pszOut;
    } splits[] = {{"2", "b"}, {"1", "a"}, {"4", NULL}, {"0", NULL}};
    for (const Split &c : splits) {
        char *pszOut = NULL;
        NUV_STR_HDK_split("a,b,c", ",", c.pszField, &pszOut);
        if (c.pszOut == NULL)
            EXPECT_EQ(pszOut, nullptr);
        else
            EXPECT_STREQ(pszOut, c.pszOut);
        NUV_FREE(pszOut);
    }

    char *pszMsg = NULL;
    // The message is the part between the first two carets. If it is empty or absent, the result
    // is 0 and the output NULL.
    EXPECT_EQ(NUV_find_error_message("E123^Item not found^x", &pszMsg), 1);
    EXPECT_STREQ(pszMsg, "Item not found");
    NUV_FREE(pszMsg);
    EXPECT_EQ(NUV_find_error_message("E1^^x", &pszMsg), 0);
    EXPECT_EQ(pszMsg, nullptr);
    EXPECT_EQ(NUV_find_error_message("E1", &pszMsg), 0);
    EXPECT_EQ(pszMsg, nullptr);
}

TEST(LibStringUtilities, IncrementString)
{
    struct Case {
        const char *pszIn;
        const char *pszOut; // NULL: not incremented
    } cases[] = {
        {"A1", "A2"},  {"A9", "B0"},  {"AZ", "BA"},  {"az", "ba"},  {"99", "100"}, {"Z", "AA"},
        {"zz", "aaa"}, {"Z9", "A00"}, {"9z", "1a0"}, {"A-9", NULL}, {"A-", NULL},  {"", NULL},
    };
    for (const Case &c : cases) {
        char *pszOut = NULL;
        EXPECT_EQ(NUV_STR_HDK_increment_string(c.pszIn, &pszOut), c.pszOut != NULL ? 1 : 0) << c.pszIn;
        if (c.pszOut == NULL)
            EXPECT_EQ(pszOut, nullptr) << c.pszIn;
        else
            EXPECT_STREQ(pszOut, c.pszOut) << c.pszIn;
        NUV_FREE(pszOut);
    }
}

TEST(LibStringUtilities, SplitByMask)
{
    using V = std::vector<std::string>;
    struct Case {
        const char *pszText;
        const char *pszMask;
        int iResult;
        V expected;
    } cases[] = {
        {"ABC123", "AN", 0, {"ABC", "123"}},
        {"ABC123XY", "AN", 0, {"ABC", "123"}},
        {"ABC", "ANA", 0, {"ABC", ""}},
        {"123", "A", 2, {}},
        {"ABC", "X", 1, {}},
        {"AB-C1", "PN", 0, {"AB-C", "1"}},
        {"ABC", "NX", 1, {}},
        {"AB12", "AA", 2, {}},
    };
    for (const Case &c : cases) {
        int iCount = -1;
        char **ppsz = NULL;
        EXPECT_EQ(NUV_STR_HDK_split_by_mask(c.pszText, c.pszMask, &iCount, &ppsz), c.iResult)
            << c.pszText << " / " << c.pszMask;
        EXPECT_EQ(to_vector(iCount, ppsz), c.expected) << c.pszText << " / " << c.pszMask;
        free_array(&iCount, &ppsz);
    }
}

TEST(LibStringUtilities, SubstituteAndSum)
{
    struct Case {
        const char *pszText;
        const char *pszFind;
        const char *pszReplace;
        const char *pszOut;
    } cases[] = {
        {"a-b-c", "-", "+", "a+b+c"}, {"a-b-c", "-", NULL, "abc"}, {"abc", "x", "y", "abc"},
        {"a--b", "--", "=", "a=b"},   {"aaa", "aa", "b", "ba"},    {"ab-", "-", "", "ab"},
    };
    for (const Case &c : cases) {
        char *pszOut = NULL;
        // The result is -1 in every row, even where nothing was replaced, so it cannot be used to
        // count replacements.
        EXPECT_EQ(NUV_STR_HDK_strsubst(c.pszText, c.pszFind, c.pszReplace, &pszOut), -1);
        EXPECT_STREQ(pszOut, c.pszOut);
        NUV_FREE(pszOut);
    }

    struct Sum {
        const char *pszA;
        const char *pszB;
        const char *pszOp;
        int iResult;
        double dOut;
    } sums[] = {{"7", "2", "-", 0, 5.0},   {"7", "2", "/", 0, 3.5}, {"7", "2", "%", -1, 0.0},
                {"7", NULL, "+", -1, 0.0}, {"x", "2", "*", 0, 0.0}, {"7", "2", "++", -1, 0.0}};
    for (const Sum &c : sums) {
        // The 99 shows that a failed call still writes its output, setting it to 0, unlike
        // NUV_STR_to_double.
        double d = 99.0;
        EXPECT_EQ(NUV_STR_HDK_strsum(c.pszA, c.pszB, c.pszOp, &d), c.iResult);
        EXPECT_DOUBLE_EQ(d, c.dOut);
    }
}
