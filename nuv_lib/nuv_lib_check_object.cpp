/*
 * nuv_lib_check_object.cpp
 *
 * Class descent checks, type and class filter clauses, and object property checks.
 */
#include "nuv_lib_check_object.h"

#include <stdlib.h>
#include <string.h>

#include "nuv_hdk_wrappers.h"
#include "nuv_heap_strings.h"
#include "nuv_lib_rux_functions.h"
#include "nuv_lib_strings.h"
#include "nuv_lib_strings_hdk.h"
#include "nuv_trace.h"

// Decides whether an object, or a class given by name, fits a condition: descent from a class, a
// type and class filter, or a text of property conditions. The filter splits its text into
// clauses, and some of these are again descent checks. A property text passes down in stages, from
// text to lines, from lines to single conditions, and from there to one value that is read and
// compared as number, text or date. Results of wrapped toolkit calls land in the shared retcode,
// which the next wrapped call overwrites, so it has to be read at once.
__attribute__((used)) static const char s_szWhat[] =
    "@(#) NUV LIB Check Object Functions - Version [1.4.1], " __DATE__ " " __TIME__;

// For arrays in which each string is a heap block of its own. The strings go first because they
// are reached only through the array, and the count ends at 0 so that it no longer promises
// entries that are gone.
static void free_string_array(int *piCount, char ***pppsz)
{
    for (int i = 0; i < *piCount; i++) NUV_FREE((*pppsz)[i]);
    NUV_FREE(*pppsz);
    *piCount = 0;
}

/* ---- class descent -------------------------------------------------------------------------- */

logical NUV_CHECK_is_descended_from(tag_t tObject, const char *pszClassName)
{
    return NUV_RUX_is_descended_from_traced("NUV_CHECK_is_descended_from", tObject, pszClassName);
}

// Both classes are looked up by name and the toolkit is then asked about the two tags. An unknown
// named class gives false with a nonzero retcode; a known class that is no ancestor gives false
// with retcode 0.
logical NUV_CHECK_is_descended_from_class(const char *pszChildClass, const char *pszClassName)
{
    tag_t tChildClass = NULLTAG, tClass = NULLTAG;
    logical lAnswer = false;
    /* The subject's lookup result is overwritten by the named class's lookup. */
    NUV_HDK_CALL(RUX_class_id_of_class(pszChildClass, &tChildClass));
    // The descent question is asked without NUV_HDK_CALL, so retcode still holds the lookup of the
    // named class afterwards. NUV_CHECK_is_descended_from_class_list depends on this; wrapping the
    // call would change what it tests.
    if (NUV_HDK_CALL(RUX_class_id_of_class(pszClassName, &tClass)) == 0)
        RUX_is_descendant(tClass, tChildClass, &lAnswer);
    NUV_TRACE("NUV_CHECK_is_descended_from_class: [%s] from [%s] = %d\n", pszChildClass != NULL ? pszChildClass : "",
              pszClassName != NULL ? pszClassName : "", (int)lAnswer);
    return lAnswer ? true : false;
}

// The names are tried in list order and the first ancestor found ends the search. An empty list
// gives false without touching retcode.
logical NUV_CHECK_is_descended_from_class_list(const char *pszChildClass, int iCount, char **ppszClassNames)
{
    for (int i = 0; i < iCount; i++) {
        const logical lAnswer = NUV_CHECK_is_descended_from_class(pszChildClass, ppszClassNames[i]);
        // This test must directly follow the descent check, before another wrapped call replaces
        // retcode. A name that cannot be looked up ends the whole search: with the list A, B and
        // an unknown A, the answer is false and B is not tried.
        if (retcode != 0) {
            NUV_TRACE("NUV_CHECK_is_descended_from_class_list: invalid class?\n");
            return false;
        }
        if (lAnswer) {
            NUV_TRACE("NUV_CHECK_is_descended_from_class_list: [%s] = 1\n", pszChildClass != NULL ? pszChildClass : "");
            return true;
        }
    }
    NUV_TRACE("NUV_CHECK_is_descended_from_class_list: [%s] = 0\n", pszChildClass != NULL ? pszChildClass : "");
    return false;
}

// The object's class name is found once and then checked by name against the list. Both lookups
// are made without the wrapper, so a failure there shows only as an empty class name, not in
// retcode.
logical NUV_CHECK_is_descended_from_list(tag_t tObject, int iCount, char **ppszClassNames)
{
    tag_t tObjectClass = NULLTAG;
    char *pszObjectClass = NULL;
    RUX_class_of_instance(tObject, &tObjectClass);
    RUX_name_of_class(tObjectClass, &pszObjectClass);
    const logical lAnswer =
        NUV_CHECK_is_descended_from_class_list(pszObjectClass != NULL ? pszObjectClass : "", iCount, ppszClassNames);
    NUV_TRACE("NUV_CHECK_is_descended_from_list: [%s] = %d\n", pszObjectClass != NULL ? pszObjectClass : "",
              (int)lAnswer);
    NUV_FREE(pszObjectClass);
    return lAnswer;
}

/* ---- type and class filters ----------------------------------------------------------------- */

int NUV_CHECK_class_type_clause(const char *pszClause, const char *pszClass, const char *pszType)
{
    NUV_TRACE_SCOPE("NUV_CHECK_class_type_clause");
    // An empty clause matches nothing. As a leading clause it therefore fails its OR clause, and
    // as a NOT clause it excludes nothing.
    if (pszClause == NULL || pszClause[0] == '\0') return 0;
    if (pszClass == NULL) pszClass = "";
    if (pszType == NULL) pszType = "";

    // The closing parenthesis and the dots are overwritten with terminators below, so the work is
    // done on a copy and the caller's clause stays whole.
    char *pszWork = NUV_STR_dup(pszClause);
    int iAnswer = 0;
    if (pszWork[0] == '(') {
        /* The clause's last character is taken as the closing parenthesis. */
        pszWork[strlen(pszWork) - 1] = '\0';
        char *pszPattern = pszWork + 1;
        char *pszDots = strstr(pszPattern, "...");
        if (pszDots != NULL) {
            *pszDots = '\0';
            // For "(Item...)" the parenthesis is cut first, leaving "Item...", and the dots next,
            // leaving "Item" as the class to descend from.
            iAnswer = NUV_CHECK_is_descended_from_class(pszClass, pszPattern) ? 1 : 0;
            NUV_TRACE("class [%s] descends from [%s]: %d\n", pszClass, pszPattern, iAnswer);
        } else {
            // Without dots, as in "(Item)", only the class names are compared, so a class that
            // merely descends from Item does not match.
            iAnswer = (NUV_STR_HDK_strcmp(pszClass, pszPattern) == 0 || strcmp(pszClass, "ALL") == 0) ? 1 : 0;
            NUV_TRACE("class [%s] matches [%s]: %d\n", pszClass, pszPattern, iAnswer);
        }
    } else {
        // A clause without an opening parenthesis is about the object's type; its class plays no
        // part.
        iAnswer = NUV_STR_HDK_strcmp(pszType, pszWork) == 0 ? 1 : 0;
        NUV_TRACE("type [%s] matches [%s]: %d\n", pszType, pszWork, iAnswer);
    }
    NUV_FREE(pszWork);
    return iAnswer;
}

// "|" binds loosest: the filter is cut there first, then each piece at "!". For
// "Doc*!DocOld|(Item...)" an object of type DocOld matches "Doc*" but is excluded by the NOT
// clause, so the first piece gives 0; it can still match through the second piece if its class
// descends from Item.
int NUV_CHECK_type_and_class(tag_t tObject, const char *pszFilter, char *pszClassOut, char *pszTypeOut)
{
    NUV_TRACE_SCOPE("NUV_CHECK_type_and_class");
    /* An object's class and type never change: the last object's names are kept. */
    static tag_t s_tLastObject = NULLTAG;
    static char s_szClass[NUV_GET_ID_SIZE] = "";
    static char s_szType[NUV_NAME_BUF_SIZE] = "";

    int iAnswer = 0;
    if (tObject == NULLTAG) {
        NUV_TRACE("Object is NULLTAG - exiting\n");
    } else if (pszFilter == NULL || pszFilter[0] == '\0') {
        NUV_TRACE("No filter string so object cannot match - exiting\n");
    } else {
        // The names are looked up again only when the tag differs from the last one. There is one
        // set of static buffers for the whole program, so a call for another object replaces them;
        // callers get copies.
        if (tObject != s_tLastObject) {
            tag_t tClass = NULLTAG;
            char *pszClass = NULL;
            s_szClass[0] = '\0';
            s_szType[0] = '\0';
            NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
            NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
            NUV_HDK_CALL(DSK_ask_object_type(tObject, s_szType));
            NUV_STR_copy(s_szClass, pszClass != NULL ? pszClass : "");
            NUV_FREE(pszClass);
            s_tLastObject = tObject;
        }
        NUV_TRACE("Object class [%s] type [%s] filter [%s]\n", s_szClass, s_szType, pszFilter);

        int iOrCount = 0;
        char **ppszOr = NULL;
        NUV_split_string(pszFilter, "|", &iOrCount, &ppszOr);
        // The first OR clause that gives 1 settles the answer, and later ones are not evaluated.
        for (int i = 0; i < iOrCount && iAnswer != 1; i++) {
            int iPartCount = 0;
            char **ppszParts = NULL;
            iAnswer = 1;
            NUV_split_string(ppszOr[i], "!", &iPartCount, &ppszParts);
            // The part before the first "!" must match; a piece with no parts at all counts as no
            // match.
            if (iPartCount == 0 || NUV_CHECK_class_type_clause(ppszParts[0], s_szClass, s_szType) == 0) {
                iAnswer = 0;
            } else {
                // One matching NOT clause is enough to turn the piece back to 0.
                for (int j = 1; j < iPartCount; j++) {
                    if (NUV_CHECK_class_type_clause(ppszParts[j], s_szClass, s_szType) == 1) {
                        iAnswer = 0;
                        break;
                    }
                }
            }
            NUV_TRACE("OR clause [%s] = %d\n", ppszOr[i], iAnswer);
            free_string_array(&iPartCount, &ppszParts);
        }
        free_string_array(&iOrCount, &ppszOr);
    }

    if (pszClassOut != NULL) NUV_STR_copy(pszClassOut, NUV_GET_ID_SIZE, s_szClass);
    if (pszTypeOut != NULL) NUV_STR_copy(pszTypeOut, NUV_GET_ID_SIZE, s_szType);
    return iAnswer;
}

/* ---- property conditions -------------------------------------------------------------------- */

void NUV_CHECK_debug_object(tag_t tObject)
{
    // With tracing off nothing is asked of the toolkit, so neither retcode nor the object's load
    // state changes. With tracing on, the wrapped calls below overwrite retcode, so a caller must
    // use its own status before asking for a dump.
    if (!debug_trace_on) return;
    FILE *fp = NUV_trace_out();
    const int iIndent = (debug_indent + 1) * 2;
    const char *pszRule = "--------------------------------------------------";

    fprintf(fp, "%*s%s (%d)\n", iIndent, "", pszRule, debug_object_max);
    if (tObject == NULLTAG) {
        fprintf(fp, "%*s| DEBUG OBJECT [NULLTAG]\n", iIndent, "");
        fprintf(fp, "%*s%s\n", iIndent, "", pszRule);
        fflush(fp);
        return;
    }

    logical lLoaded = false;
    RUX_is_loaded(tObject, &lLoaded);
    // Set only when the object was not loaded and the load here succeeded. The unload at the end
    // depends on it, so an object that somebody else had loaded stays loaded.
    const int iLoadedHere = (!lLoaded && NUV_HDK_CALL(ENT_load(tObject)) == 0) ? 1 : 0;

    tag_t tClass = NULLTAG, tWso = NULLTAG;
    char *pszClass = NULL;
    NUV_HDK_CALL(RUX_class_of_instance(tObject, &tClass));
    NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
    fprintf(fp, "%*s| object class             [%s]\n", iIndent, "", pszClass != NULL ? pszClass : "");
    NUV_FREE(pszClass);

    logical lIsWso = false;
    NUV_HDK_CALL(RUX_class_id_of_class("WorkspaceObject", &tWso));
    NUV_HDK_CALL(RUX_is_descendant(tWso, tClass, &lIsWso));
    if (lIsWso) {
        fprintf(fp, debug_object_max ? "%*s| DEBUG OBJECT [%d] MAX\n" : "%*s| DEBUG OBJECT [%d]\n", iIndent, "",
                (int)tObject);
        char *pszId = NULL;
        NUV_HDK_CALL(DSK_ask_object_id_string(tObject, &pszId));
        fprintf(fp, "%*s| object_id_string         [%s]\n", iIndent, "", pszId != NULL ? pszId : "");
        NUV_FREE(pszId);
        if (debug_object_max) {
            int iCount = 0;
            tag_t *ptProps = NULL;
            NUV_HDK_CALL(FACET_list_properties(tObject, &iCount, &ptProps));
            for (int i = 0; i < iCount; i++) {
                char *pszName = NULL, *pszValue = NULL;
                NUV_HDK_CALL(FACET_ask_name(ptProps[i], &pszName));
                // Without a property list every named property is printed. With one, the name only
                // has to occur somewhere in the list text, so "name" is also printed for a list
                // that holds "object_name".
                if (pszName != NULL && (debug_object_props == NULL || strstr(debug_object_props, pszName) != NULL)) {
                    NUV_HDK_CALL(FACET_UIF_ask_value(ptProps[i], &pszValue));
                    fprintf(fp, "%*s| %-24s [%s]\n", iIndent, "", pszName, pszValue != NULL ? pszValue : "");
                }
                NUV_FREE(pszName);
                NUV_FREE(pszValue);
            }
            NUV_FREE(ptProps);
        } else {
            char *pszName = NULL, *pszType = NULL;
            NUV_HDK_CALL(ENT_ask_value_string(tObject, "object_name", &pszName));
            NUV_HDK_CALL(ENT_ask_value_string(tObject, "object_type", &pszType));
            fprintf(fp, "%*s| object_name              [%s]\n", iIndent, "", pszName != NULL ? pszName : "");
            fprintf(fp, "%*s| object_type              [%s]\n", iIndent, "", pszType != NULL ? pszType : "");
            NUV_FREE(pszName);
            NUV_FREE(pszType);
        }
    }
    fprintf(fp, "%*s%s\n", iIndent, "", pszRule);
    fflush(fp);
    if (iLoadedHere) NUV_HDK_CALL(ENT_unload(tObject));
}

// Cuts at doubled marks only. "a=1|b=2&&c=3" gives the lines "a=1|b=2" and "&c=3"; the single "|"
// stays inside its line, so a line acts like a bracketed group. The count is reset here but the
// array pointer is not, so the caller has to set it to NULL first. A NULL text gives no lines.
void NUV_CHECK_obj_prop_build_list(const char *pszText, char ***pppszLines, int *piLineCount)
{
    NUV_TRACE_SCOPE("NUV_CHECK_obj_prop_build_list");
    *piLineCount = 0;
    if (pszText == NULL) return;

    const char *pszStart = pszText;
    const char *p = pszText;
    while (*p != '\0') {
        if ((p[0] == '&' || p[0] == '|') && p[1] == p[0]) {
            // Nothing is added when the text begins with a doubled mark, since there is no line
            // before it.
            if (p > pszStart) NUV_STR_HDK_array_add_string(pppszLines, piLineCount, pszStart, p - 1);
            pszStart = p + 1; /* the line keeps its join mark */
            p += 2;
        } else {
            // A single mark is passed over like other characters; NUV_CHECK_obj_prop_process_line
            // splits at it later.
            p++;
        }
    }
    if (*pszStart != '\0') NUV_STR_HDK_array_add_string(pppszLines, piLineCount, pszStart, NULL);
}

/* Combines a running answer with the next one (-1 counts as true). */
static int combine_answers(int iRunning, int iAnswer, char cJoin)
{
    // Both sides are reduced to 0 or 1 first, so the result is never -1: two unchecked sides
    // joined by "&" give 1, and -1 joined with 0 by "&" gives 0.
    const int iLeft = iRunning != 0, iRight = iAnswer != 0;
    return (cJoin == '|') ? (iLeft || iRight) : (iLeft && iRight);
}

/* Whether a later part joined by cJoin can be skipped: an and after false, an or after true. */
static int can_skip(int iRunning, char cJoin)
{
    return (cJoin == '|') ? (iRunning != 0) : (iRunning == 0);
}

// Walks the line once, cutting the copy at operators and at single "&" or "|". The joins are
// worked strictly from left to right without precedence: "a=1|b=2&c=3" means (a=1 or b=2) and c=3.
// The result is -1 when no part holds an operator.
int NUV_CHECK_obj_prop_process_line(NUV_GET_object_data_t *pRecord, tag_t *ptObject, const char *pszLine)
{
    NUV_TRACE_SCOPE("NUV_CHECK_obj_prop_process_line");
    if (pszLine == NULL) return -1;

    char *pszCopy = NUV_STR_dup(pszLine);
    char *p = pszCopy;
    // The mark left at the front by the line split joins this line to the one before; the caller
    // evaluates it, not this function.
    if (*p == '&' || *p == '|') p++;

    int iRunning = -1;
    char cJoin = '&';
    char *pszName = p;
    char *pszValue = NULL;
    int iOperator = -1;
    char *pLastOp = NULL;
    char cLastOp = '\0';

    for (;; p++) {
        const char c = *p;
        if (c == '=' || c == '!' || c == '<' || c == '>') {
            // An "=" directly after "!", "<" or ">" completes a two-character operator. For "a<=5"
            // the "<" first sets less-than with the value starting at "=", then the "=" changes it
            // to less-or-equal and moves the value start on to "5".
            if (c == '=' && pLastOp == p - 1 && cLastOp != '=') {
                iOperator = (cLastOp == '!') ? NUV_CHECK_OP_NE : (cLastOp == '<') ? NUV_CHECK_OP_LE : NUV_CHECK_OP_GE;
            } else if (c == '=' && pLastOp == p - 1) {
                iOperator = NUV_CHECK_OP_EQ; /* "==" */
            } else {
                iOperator = (c == '=')   ? NUV_CHECK_OP_EQ
                            : (c == '!') ? NUV_CHECK_OP_NE
                            : (c == '<') ? NUV_CHECK_OP_LT
                                         : NUV_CHECK_OP_GT;
            }
            pLastOp = p;
            cLastOp = c;
            *p = '\0';
            pszValue = p + 1;
            continue;
        }
        if (c != '&' && c != '|' && c != '\0') continue;

        *p = '\0';
        /* A condition without an operator of its own is not checked. */
        if (iOperator >= 0 && pszValue != NULL) {
            // cJoin is still the mark in front of this part; the one just reached is stored only
            // after the check. The first checked part is evaluated whatever mark precedes it, and
            // a skipped part costs no property read.
            if (iRunning == -1 || !can_skip(iRunning, cJoin)) {
                char *pszTrimmedName = NUV_STR_trim(pszName);
                char *pszTrimmedValue = NUV_STR_trim(pszValue);
                // The name must be writable, because NUV_CHECK_object_property cuts it at its dot.
                // Both texts come from pszCopy, which is freed only after the loop.
                const int iAnswer =
                    NUV_CHECK_object_property(pRecord, ptObject, pszTrimmedName, pszTrimmedValue, iOperator);
                iRunning = (iRunning == -1) ? iAnswer : combine_answers(iRunning, iAnswer, cJoin);
            }
        }
        if (c == '\0') break;
        cJoin = c;
        pszName = p + 1;
        pszValue = NULL;
        iOperator = -1;
        pLastOp = NULL;
    }
    NUV_FREE(pszCopy);
    NUV_TRACE("Line [%s] = %d\n", pszLine, iRunning);
    return iRunning;
}

// A text takes precedence over the given lines. Lines are joined from left to right by their
// leading mark, and a text without lines counts as true.
int NUV_CHECK_object_properties(NUV_GET_object_data_t *pRecord, tag_t *ptObject, const char *pszText, char **ppszLines,
                                int iLineCount)
{
    NUV_TRACE_SCOPE("NUV_CHECK_object_properties");
    int iCount = 0;
    char **ppszBuilt = NULL;
    char **ppszUse = ppszLines;

    if (pszText != NULL) {
        NUV_CHECK_obj_prop_build_list(pszText, &ppszBuilt, &iCount);
        ppszUse = ppszBuilt;
    } else {
        if (iLineCount < 0) return 0;
        iCount = iLineCount;
    }

    int iRunning = 1;
    for (int i = 0; i < iCount; i++) {
        const char cJoin = (ppszUse[i][0] == '|') ? '|' : '&';
        // The first line's answer is taken as it is, including -1, and a mark in front of it has
        // no effect.
        if (i == 0) {
            iRunning = NUV_CHECK_obj_prop_process_line(pRecord, ptObject, ppszUse[i]);
        } else if (!can_skip(iRunning, cJoin)) {
            const int iAnswer = NUV_CHECK_obj_prop_process_line(pRecord, ptObject, ppszUse[i]);
            iRunning = combine_answers(iRunning, iAnswer, cJoin);
        }
    }
    free_string_array(&iCount, &ppszBuilt);
    return iRunning;
}

int NUV_CHECK_object_property(NUV_GET_object_data_t *pRecord, tag_t *ptObject, char *pszName, const char *pszValue,
                              int iOperator)
{
    NUV_TRACE_SCOPE("NUV_CHECK_object_property");
    enum { READ_PROPERTY, READ_FORM, READ_BOM_LINE } eRead = READ_PROPERTY;
    tag_t tObject = NULLTAG;
    const char *pszProperty = pszName;
    char *pszDot = strchr(pszName, '.');
    if (pszDot != NULL) {
        *pszDot = '\0';
        pszProperty = pszDot + 1;
    }

    // Without a record the prefix is still cut off but chooses nothing: the property is read from
    // the optional tag.
    if (pRecord == NULL) {
        NUV_TRACE("Data structure is NULL, check optional tag.\n");
        tObject = ptObject != NULL ? *ptObject : NULLTAG;
    } else if (pszDot == NULL) {
        tObject = pRecord->tItemTag;
        if (tObject == NULLTAG) {
            NUV_TRACE("Item tag is NULLTAG, using rev tag.\n");
            tObject = pRecord->tRevTag;
        }
    } else if (pszName[0] == 'I') {
        eRead = (pszName[1] == 'M') ? READ_FORM : READ_PROPERTY;
        tObject = (eRead == READ_FORM) ? pRecord->tItemMasterTag : pRecord->tItemTag;
    } else if (pszName[0] == 'R') {
        eRead = (pszName[1] == 'M') ? READ_FORM : READ_PROPERTY;
        tObject = (eRead == READ_FORM) ? pRecord->tRevMasterTag : pRecord->tRevTag;
    } else {
        eRead = READ_BOM_LINE;
        tObject = pRecord->tBomLineTag;
    }

    char *pszObjectValue = NULL; /* heap value (property, BOM line) */
    char szForm[NUV_GET_DESC_SIZE] = "";
    int iIsDate = 0;

    if (eRead == READ_PROPERTY) {
        NUV_CHECK_debug_object(tObject);
        tag_t tProp = NULLTAG;
        // An invalid property returns before the not-equal reversal further down, so the condition
        // is false even with "!=".
        if (NUV_HDK_CALL(FACET_ask_property_by_name(tObject, pszProperty, &tProp)) != 0) {
            NUV_TRACE_LEAVE_AS("NUV_CHECK_object_property (Invalid property, return 0)");
            return 0;
        }
        tag_t tDesc = NULLTAG;
        int iType = 0;
        NUV_HDK_CALL(FACET_UIF_ask_value(tProp, &pszObjectValue));
        // Only an object property can be compared as a date, and only if both descriptor calls
        // succeed; form fields and BOM line values go to the number and text comparison.
        if (NUV_HDK_CALL(FACET_ask_descriptor(tProp, &tDesc)) == 0 &&
            NUV_HDK_CALL(FACETDESC_ask_value_type(tDesc, &iType)) == 0 && iType == 2)
            iIsDate = 1;
    } else if (eRead == READ_FORM) {
        NUV_CHECK_debug_object(tObject);
        int iCount = 0;
        NUV_HDK_CALL(SHEET_ask_value(tObject, pszProperty, NUV_GET_DESC_SIZE, szForm, &iCount));
        szForm[NUV_GET_DESC_SIZE - 1] = '\0';
    } else {
        NUV_GET_bom_line_property(tObject, pszProperty, &pszObjectValue);
    }

    const char *pszObject = (eRead == READ_FORM) ? szForm : (pszObjectValue != NULL ? pszObjectValue : "");
    const int iAskEmpty = (strcmp(pszValue, "NULL") == 0 || strcmp(pszValue, "\"\"") == 0);
    int iAnswer = 0;
    // An empty value asked for with NULL or a pair of quotes is settled here, so it does not reach
    // the comparison functions, where a blank date gives 0.
    if (iAskEmpty && pszObject[0] == '\0') {
        iAnswer = 1;
    } else {
        const char *pszCompare = iAskEmpty ? "" : pszValue;
        iAnswer = iIsDate ? NUV_CHECK_compare_dates(pszObject, pszCompare, iOperator)
                          : NUV_CHECK_compare_values(pszObject, pszCompare, iOperator);
    }
    // The comparison functions treat not-equal as equal, and the reversal is made once, here.
    // Handling it in them as well would reverse it twice. For "desc!=NULL" an empty desc gives 1
    // above and 0 after this line.
    if (iOperator == NUV_CHECK_OP_NE) iAnswer = iAnswer ? 0 : 1;
    NUV_TRACE("[%s.%s] value [%s] op [%d] condition [%s] = %d\n", pszDot != NULL ? pszName : "", pszProperty, pszObject,
              iOperator, pszValue, iAnswer);
    NUV_FREE(pszObjectValue);
    return iAnswer;
}

// Gives 0 when either text is blank. A caller that passes not-equal gets the answer for equal and
// has to reverse it itself, as NUV_CHECK_object_property does.
int NUV_CHECK_compare_dates(const char *pszFirst, const char *pszSecond, int iOperator)
{
    NUV_TRACE_SCOPE("NUV_CHECK_compare_dates");
    if (pszFirst == NULL || pszFirst[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_CHECK_compare_dates( first val is blank)");
        return 0;
    }
    if (pszSecond == NULL || pszSecond[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_CHECK_compare_dates( second val is blank)");
        return 0;
    }
    date_t dFirst = RUX_null_date(), dSecond = RUX_null_date();
    /* A text that is no date cannot satisfy a date condition. */
    if (NUV_HDK_CALL(HDK_string_to_date(pszFirst, &dFirst)) != 0 ||
        NUV_HDK_CALL(HDK_string_to_date(pszSecond, &dSecond)) != 0)
        return 0;
    // Only the first date loses its time of day. An object date of 14:30 then equals a condition
    // date of the same day at midnight, and is not greater than it.
    dFirst.hour = dFirst.minute = dFirst.second = 0;
    int iOrder = 0;
    if (NUV_HDK_CALL(RUX_compare_dates(dFirst, dSecond, &iOrder)) != 0) return 0;
    switch (iOperator) {
    case NUV_CHECK_OP_LT: return iOrder < 0;
    case NUV_CHECK_OP_GT: return iOrder > 0;
    case NUV_CHECK_OP_LE: return iOrder <= 0;
    case NUV_CHECK_OP_GE: return iOrder >= 0;
    default: return iOrder == 0;
    }
}

int NUV_CHECK_compare_values(const char *pszFirst, const char *pszSecond, int iOperator)
{
    NUV_TRACE_SCOPE("NUV_CHECK_compare_values");
    // The codes 2 to 5 compare numerically, so 9 is less than 10 although it sorts after it as
    // text. strtod reads a leading number and gives 0 where there is none: "12 kg" counts as 12
    // and "abc" as 0.
    if (iOperator >= NUV_CHECK_OP_LT && iOperator <= NUV_CHECK_OP_GE) {
        const double dFirst = pszFirst != NULL ? strtod(pszFirst, NULL) : 0.0;
        const double dSecond = pszSecond != NULL ? strtod(pszSecond, NULL) : 0.0;
        switch (iOperator) {
        case NUV_CHECK_OP_LT: return dFirst < dSecond;
        case NUV_CHECK_OP_GT: return dFirst > dSecond;
        case NUV_CHECK_OP_LE: return dFirst <= dSecond;
        default: return dFirst >= dSecond;
        }
    }

    int iCount = 0, iAnswer = 0;
    char **ppszAlternatives = NULL;
    // For equality the second text is a list of alternatives, and one match is enough. "Red,NULL"
    // accepts Red and also a blank value; a NULL first text can match only the alternative NULL.
    NUV_split_string(pszSecond, ",", &iCount, &ppszAlternatives);
    for (int i = 0; i < iCount && !iAnswer; i++) {
        if (strcmp(ppszAlternatives[i], "NULL") == 0)
            iAnswer = (pszFirst == NULL || pszFirst[0] == '\0');
        else
            iAnswer = (pszFirst != NULL && NUV_STR_equal(pszFirst, ppszAlternatives[i]));
    }
    free_string_array(&iCount, &ppszAlternatives);
    return iAnswer ? 1 : 0;
}
