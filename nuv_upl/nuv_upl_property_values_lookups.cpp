/*
 * nuv_upl_property_values_lookups.cpp
 *
 * The services of the property value setter: value files, dates, list-of-values lookups, special
 * properties with classifications and licences, users, groups, group members and resource pools,
 * and workflow participants.
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <limits.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"

// Turns the text of a property column into what the platform can take: the content of a file, a
// platform date or the tags of existing objects. It also applies the properties that have a setter
// of their own, to the object itself or, while it is still to be created, to its create input. The
// finders turn names into tag arrays, which can then serve as the assignees of participants. The
// last value list read and the last participants revision are kept between calls, so results can
// depend on call order. Error texts are often built in the shared gszMsg and must be stored before
// the next one is formatted.
#define PV_READ_BUFFER_SIZE 100000

// Frees the strings and then the array, and sets the count to 0, so an array that was never filled
// (NULL, 0) can be passed too. The count must match the array, since it alone says how many
// strings are freed.
static void pvl_free_strings(char ***pppszList, int *piCount)
{
    if (*pppszList != NULL) {
        for (int i = 0; i < *piCount; i++) NUV_FREE((*pppszList)[i]);
        NUV_FREE(*pppszList);
    }
    *piCount = 0;
}

// Grows the array by one element for each tag; a NULL array with count 0 is a valid start. The
// caller owns the array and frees it with NUV_FREE.
static void pvl_append_tag(tag_t **pptTags, int *piCount, tag_t tTag)
{
    // The new pointer goes into a local first: when the allocation fails, the old array and its
    // count stay valid and the tag is not added.
    tag_t *ptNew = (tag_t *)NUV_HEAP_realloc(*pptTags, sizeof(tag_t) * (*piCount + 1));
    if (ptNew == NULL) return;
    *pptTags = ptNew;
    (*pptTags)[(*piCount)++] = tTag;
}

/* ------------------------------------------------------------------------------------------------
 * Value files
 * ------------------------------------------------------------------------------------------------ */

/* A value-file name comes from the data file: it must stay below the value-file directory (or the
 * working directory), so absolute names and ".." steps are refused. */
static int pvl_value_file_name_is_safe(const char *pszName)
{
    // An empty name would leave only the directory as the path, so it is refused along with NULL.
    if (pszName == NULL || pszName[0] == '\0') return 0;
    if (pszName[0] == '/' || pszName[0] == '\\') return 0;
    // A colon as second character is a drive prefix, so "C:x.txt" is refused although it does not
    // begin with a separator.
    if (strlen(pszName) > 1 && pszName[1] == ':') return 0;
    const char *p = pszName;
    // Walks the name step by step, with slash and backslash both ending a step. Only a step that
    // is exactly ".." refuses the name: "a/../b" fails at its second step, while "a..b/c" passes
    // because its first step is four characters long.
    while (*p != '\0') {
        const size_t n = strcspn(p, "/\\");
        if (n == 2 && p[0] == '.' && p[1] == '.') return 0;
        p += n;
        // Steps over the separator but not over the terminating zero, which would take the loop
        // past the end of the string.
        if (*p != '\0') p++;
    }
    return 1;
}

/* Opens a value file only when the path it resolves to (links followed) stays inside the value
 * files' root directory (the working directory when none is set), and only a regular file. */
static FILE *pvl_open_inside_root(const char *pszPath)
{
    // realpath writes up to PATH_MAX characters into a buffer given by the caller, so both buffers
    // need this full size.
    char szRoot[PATH_MAX];
    char szFile[PATH_MAX];
    const char *pszRoot =
        gpszValueFilesRootDir != NULL && gpszValueFilesRootDir[0] != '\0' ? gpszValueFilesRootDir : ".";
    if (realpath(pszRoot, szRoot) == NULL) {
        /* The root as written with backslashes, as it reads on this system. */
        char szSlashed[PATH_MAX];
        NUV_STR_copy(szSlashed, pszRoot);
        for (char *p = szSlashed; *p != '\0'; p++)
            if (*p == '\\') *p = '/';
        if (realpath(szSlashed, szRoot) == NULL) return NULL;
    }
    // realpath also fails for a file that does not exist, so a missing file ends here and no path
    // is compared.
    if (realpath(pszPath, szFile) == NULL) return NULL;
    const size_t n = strlen(szRoot);
    // The character after the root must be a slash: with root "/data/val", "/data/val/a.txt" is
    // inside, but "/data/value/a.txt" is not, although its first nine characters match. Root "/"
    // is tested apart because it already ends in the slash that the comparison looks for.
    const int iInside = strcmp(szRoot, "/") == 0 || (strncmp(szFile, szRoot, n) == 0 && szFile[n] == '/');
    if (!iInside) {
        NUV_TRACE("Value file '%s' resolves to '%s', outside '%s'\n", pszPath, szFile, szRoot);
        return NULL;
    }
    // Opens the resolved path, not the one passed in, so the path that was compared with the root
    // is the path that is opened.
    return NUV_UPL_open_input_file(szFile, NULL, 0);
}

// Returns the whole text in *ppszValue and, if pppszLines is given, its non-empty lines as well.
// *ppszValue is allocated before anything can fail, so the caller has a string to free even after
// -1. The line array is appended to and not reset here, while *piCount is, so the caller passes in
// an array pointer that is NULL.
int NUV_UPL_read_value_file(const char *pszFileName, int *piCount, char ***pppszLines, char **ppszValue)
{
    NUV_TRACE_SCOPE("NUV_UPL_read_value_file");
    *ppszValue = NUV_STR_dup("");
    *piCount = 0;
    if (!pvl_value_file_name_is_safe(pszFileName)) {
        NUV_STR_format(gszMsg, "Value file name '%s' must be relative and may not contain '..'!",
                       pszFileName != NULL ? pszFileName : "");
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    char *pszPath = NULL;
    if (gpszValueFilesRootDir != NULL && gpszValueFilesRootDir[0] != '\0') {
        const size_t n = strlen(gpszValueFilesRootDir);
        // A root that already ends in a backslash gets no second one. The n - 1 index is valid
        // because the branch is entered only for a non-empty root.
        const int iSep = gpszValueFilesRootDir[n - 1] != '\\';
        char *pszDir = iSep ? NUV_STR_concat(gpszValueFilesRootDir, "\\") : NUV_STR_dup(gpszValueFilesRootDir);
        pszPath = NUV_STR_concat(pszDir, pszFileName);
        NUV_FREE(pszDir);
    } else {
        pszPath = NUV_STR_dup(pszFileName);
    }
    // Tries the path as configured first. With root "/data/val" and name "a.txt" that is
    // "/data/val\a.txt", where the backslash is an ordinary character of a file name here; the
    // second try then opens "/data/val/a.txt".
    FILE *f = pvl_open_inside_root(pszPath);
    if (f == NULL) {
        /* The configured separator is a backslash; on this system the same path with slashes. */
        for (char *p = pszPath; *p != '\0'; p++)
            if (*p == '\\') *p = '/';
        f = pvl_open_inside_root(pszPath);
    }
    NUV_FREE(pszPath);
    if (f == NULL) return -1;

    // Static because 100000 bytes are a lot for the stack; the buffer is shared by all calls, so
    // two reads must not run at the same time.
    static char szLine[PV_READ_BUFFER_SIZE];
    // fgets delivers at most 99999 characters at a time. A longer line arrives in several pieces:
    // the value still joins them without a gap, but the line array gets one entry for each piece.
    while (fgets(szLine, sizeof(szLine), f) != NULL) {
        // The piece is added to the value before its line end is cut off below, so the value keeps
        // the line breaks and the empty lines that the line array drops.
        char *pszNew = NUV_STR_concat(*ppszValue, szLine);
        NUV_FREE(*ppszValue);
        *ppszValue = pszNew;
        if (pppszLines != NULL) {
            const size_t n = strlen(szLine);
            if (n > 0 && (szLine[n - 1] == '\n' || szLine[n - 1] == '\r')) szLine[n - 1] = '\0';
            if (szLine[0] != '\0') NUV_STR_HDK_array_add_string(pppszLines, piCount, szLine, NULL);
        }
    }
    fclose(f);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Dates
 * ------------------------------------------------------------------------------------------------ */
/* A date text of the input date format in the platform's format. Unless iQuiet, a text that is no
 * date refuses the line and each failure stores its error; iQuiet reads only, its reader's error
 * taken off the stack (the write that follows says why in its own words). */
static int pvl_reformat_date(const char *pszDate, char *pszNewDate, NUV_date_rec_t *pDate, int iQuiet)
{
    const char *pszInFormat = gpszDateInFormat != NULL ? gpszDateInFormat : "";
    // The input text is read into a date record first and written out in the platform format
    // afterwards; pDate thus holds the parsed date for callers that need it as well as the text.
    int iResult = NUV_date_read(pszDate, pszInFormat, pDate);
    if (iResult != 0 && iQuiet) {
        // A quiet read is a trial whose failure the caller handles, so its error must not stay
        // behind and show up with a later, unrelated failure.
        FAULT_clear_last_error(iResult);
        return iResult;
    }
    if (iResult != 0) {
        /* every date read here is a value of the line (a date column, a system or master-form date,
           a status date): a text that is no date refuses the line */
        NUV_UPL_line_refused();
        NUV_STR_format(gszMsg, "Error formatting date!  The date '%s' does not match the format '%s'!", pszDate,
                       pszInFormat);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        return iResult;
    }
    const char *pszQvFormat = gpszPlatformDateFormat != NULL ? gpszPlatformDateFormat : "";
    char *pszText = NULL;
    iResult = NUV_HDK_CALL(CAL_date_to_string(*pDate, pszQvFormat, &pszText));
    if (iResult != 0 && !iQuiet) {
        NUV_STR_format(gszMsg, "Error re-formatting date to Qv format '%s'!", pszQvFormat);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    if (iResult != 0) return iResult;
    /* The buffer holds 29 characters; a longer platform text is cut, never overrun. */
    NUV_STR_copy(pszNewDate, NUV_UPL_DATE_TEXT_SIZE, pszText != NULL ? pszText : "");
    NUV_FREE(pszText);
    return 0;
}

// The reporting form for callers that also need the date record. pszNewDate must have room for
// NUV_UPL_DATE_TEXT_SIZE characters, as the text is copied with that limit.
int NUV_UPL_reformat_date_string(const char *pszDate, char *pszNewDate, NUV_date_rec_t *pDate)
{
    NUV_TRACE_SCOPE("NUV_UPL_reformat_date_string");
    return pvl_reformat_date(pszDate, pszNewDate, pDate, 0);
}

// Shared by the reporting and the quiet form below. Returns 0 for a converted date and -1 for a
// text that could not be converted.
static int pvl_format_date_field(const char *pszDate, char **ppszNewDate, int iQuiet)
{
    // An empty date counts as success but leaves *ppszNewDate untouched, so the caller must set it
    // to NULL beforehand to tell "no date" from a new string.
    if (pszDate == NULL || pszDate[0] == '\0') return 0;
    char szNew[NUV_UPL_DATE_TEXT_SIZE + 4];
    NUV_date_rec_t rec;
    memset(&rec, 0, sizeof(rec));
    if (pvl_reformat_date(pszDate, szNew, &rec, iQuiet) != 0) return -1;
    const size_t n = strlen(szNew);
    // A text that ends in a colon has its time part missing. The colon is replaced by a zero time:
    // "05-Mar-2024:" becomes "05-Mar-2024 0:0".
    if (n > 0 && szNew[n - 1] == ':') {
        szNew[n - 1] = '\0';
        NUV_STR_append(szNew, " 0:0"); /* 28 + 4 characters fit the 34 of szNew */
    }
    *ppszNewDate = NUV_STR_dup(szNew);
    return 0;
}

int NUV_UPL_format_date_field(const char *pszDate, char **ppszNewDate)
{
    NUV_TRACE_SCOPE("NUV_UPL_format_date_field");
    return pvl_format_date_field(pszDate, ppszNewDate, 0);
}

// The quiet form: a text that is no date gives -1 without refusing the line or storing a message,
// so it suits a caller that only wants to know whether the text can be read.
int NUV_UPL_read_date_field(const char *pszDate, char **ppszNewDate)
{
    return pvl_format_date_field(pszDate, ppszNewDate, 1);
}

/* ------------------------------------------------------------------------------------------------
 * List-of-values lookup, with the last list read kept.
 * ------------------------------------------------------------------------------------------------ */
static tag_t gtLovCacheList = NULLTAG;
// Number of entries in both arrays below, which run in parallel: display text i belongs to tag i.
// The two are filled and freed together, and gtLovCacheList tells which list they hold.
static int giLovCacheCount = 0;
static char **gppszLovCacheDisplays = NULL;
static tag_t *gptLovCacheTags = NULL;

// Finds the object behind a display value through the value list attached to the property. The
// result is 0 even when no entry matches, with *ptRefObject left at NULLTAG, so callers must test
// the tag as well; -1 means that the property has no list to search.
int NUV_UPL_find_refd_object_by_val(tag_t tObject, const char *pszPropName, const char *pszDisplayValue,
                                    tag_t *ptRefObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_refd_object_by_val");
    *ptRefObject = NULLTAG;
    tag_t tLov = NULLTAG;
    if (NUV_HDK_CALL(ENT_ask_lov(tObject, pszPropName, &tLov)) != 0 || tLov == NULLTAG) {
        NUV_STR_format(gszMsg, "No LOV defined for property '%s'!  Cannot search for referenced object!", pszPropName);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    // Lines of a data file tend to ask the same list again and again, so it is read only when the
    // list differs from the last one. Values added to a list after it was read are not seen until
    // another list has taken its place.
    if (tLov != gtLovCacheList) {
        if (giLovCacheCount != 0) {
            pvl_free_strings(&gppszLovCacheDisplays, &giLovCacheCount);
            NUV_FREE(gptLovCacheTags);
        }
        giLovCacheCount = 0;
        int iUsage = 0;
        if (NUV_HDK_CALL(PICK_ask_values_display_tag(tLov, &iUsage, &giLovCacheCount, &gppszLovCacheDisplays,
                                                     &gptLovCacheTags)) != 0)
            giLovCacheCount = 0;
        gtLovCacheList = tLov;
    }
    for (int i = 0; i < giLovCacheCount; i++) {
        // The comparison is exact, including case and blanks, and the first match wins if two
        // entries show the same text.
        if (gppszLovCacheDisplays[i] != NULL && strcmp(gppszLovCacheDisplays[i], pszDisplayValue) == 0) {
            *ptRefObject = gptLovCacheTags[i];
            return 0;
        }
    }
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Special properties, classifications, licences
 * ------------------------------------------------------------------------------------------------ */
/* The properties set by a route of their own, and the name of that route. */
static const struct {
    // Property name as it appears in the data, compared exactly. Several names may lead to one
    // route, as the three project names do.
    const char *pszProp;
    // Route name handed back to the caller, which gets its own copy. "PROJECT_LIST" is also
    // compared by its text when a value is "NULL", so it must be spelled the same in both places.
    const char *pszSpecial;
} s_aNamedSpecials[] = {{"owning_user", "OWNER"},
                        {"owning_group", "GROUP"},
                        {"project_ids", "PROJECT_LIST"},
                        {"project_list", "PROJECT_LIST"},
                        {"projects_list", "PROJECT_LIST"}};
/* The properties whose value is set by a service of its own, here and now. */
static const char *const s_apszDoneSpecials[] = {"creation_date",      "last_mod_date",     "last_mod_user",
                                                 "gov_classification", "ip_classification", "license_list"};

/* The named route of a property, or NULL; NULL too for "NULL", which clears a property through the
 * ordinary path, except where clearing means more than emptying the value: a classification, the
 * licences, and the project list, whose projects are left through the project service so that the
 * object's project relation and owning project go with them. */
static const char *pvl_named_special(const char *pszPropName, const char *pszValue, int *piDone)
{
    *piDone = 0;
    // Decides which properties stay special when they are cleared. "NULL" for owning_user or
    // creation_date returns NULL with *piDone at 0 and so counts as ordinary; "NULL" for
    // project_list still returns "PROJECT_LIST", and for license_list it still sets *piDone.
    if (strcmp(pszValue, "NULL") == 0 && strcmp(pszPropName, "gov_classification") != 0 &&
        strcmp(pszPropName, "license_list") != 0) {
        int iProjectList = 0;
        for (const auto &named : s_aNamedSpecials)
            if (strcmp(pszPropName, named.pszProp) == 0 && strcmp(named.pszSpecial, "PROJECT_LIST") == 0)
                iProjectList = 1;
        if (!iProjectList) return NULL;
    }
    for (const auto &named : s_aNamedSpecials)
        if (strcmp(pszPropName, named.pszProp) == 0) return named.pszSpecial;
    // A name added to s_apszDoneSpecials also needs its own branch in
    // NUV_UPL_GEN_PROP_process_special_property, since being in the list does not set anything by
    // itself.
    for (const char *pszDone : s_apszDoneSpecials)
        if (strcmp(pszPropName, pszDone) == 0) *piDone = 1;
    return NULL;
}

// Asks the same function as the processing below, so test and processing cannot disagree. The
// value matters as well as the name, because "NULL" turns some special properties into ordinary
// ones.
int NUV_UPL_GEN_PROP_is_special_property(const char *pszPropName, const char *pszValue)
{
    int iDone = 0;
    return pvl_named_special(pszPropName, pszValue, &iDone) != NULL || iDone;
}

// Reports through *piSpecialType what happened: 1 means that the caller must carry out the route
// named in *ppszSpecialName, 2 that the property was dealt with here. For an ordinary property
// neither output is touched, so the caller must initialise both.
int NUV_UPL_GEN_PROP_process_special_property(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                              const char *pszValue, int iFieldNo, NUV_UPL_field_props_t *pfpProps,
                                              int *piSpecialType, char **ppszSpecialName)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_process_special_property");
    int iDone = 0;
    const char *pszSpecial = pvl_named_special(pszPropName, pszValue, &iDone);
    if (pszSpecial != NULL) {
        *piSpecialType = 1;
        *ppszSpecialName = NUV_STR_dup(pszSpecial);
        // Nothing has been set on the object at this point; the name is a copy that the caller has
        // to free.
        return 0;
    }
    if (!iDone) return 0;
    // The setters below take the address of a tag, so they are given a local copy of the
    // parameter.
    tag_t tTarget = tObject;
    if (strcmp(pszPropName, "creation_date") == 0) {
        *piSpecialType = 2;
        // The date setters and the last_mod_user setter get the field number and not pszValue, so
        // the field must be the one that the value came from.
        set_create_date(&tTarget, iFieldNo);
        return 0;
    }
    if (strcmp(pszPropName, "last_mod_date") == 0) {
        *piSpecialType = 2;
        set_mod_date(&tTarget, iFieldNo);
        return 0;
    }
    if (strcmp(pszPropName, "last_mod_user") == 0) {
        *piSpecialType = 2;
        set_last_mod_user(&tTarget, iFieldNo);
        return 0;
    }
    if (strcmp(pszPropName, "gov_classification") == 0) {
        *piSpecialType = 2;
        return NUV_UPL_GEN_PROP_set_gov_classification(tObject, tCreateInput, pszPropName, pszValue, pfpProps);
    }
    if (strcmp(pszPropName, "ip_classification") == 0) {
        *piSpecialType = 2;
        return NUV_UPL_GEN_PROP_set_ip_classification(tObject, tCreateInput, pszPropName, pszValue, pfpProps);
    }
    if (strcmp(pszPropName, "license_list") == 0) {
        *piSpecialType = 2;
        return NUV_UPL_GEN_PROP_set_license(tObject, tCreateInput, pszPropName, pszValue, pfpProps);
    }
    *piSpecialType = 0;
    return 0;
}

/* A classification value of an object still to be created goes into its create input. */
static int pvl_set_create_value(tag_t tCreateInput, const char *pszPropName, const char *pszValue)
{
    // The call takes an array of display values; a single value is passed as an array of one.
    const char *apsz[1] = {pszValue};
    return NUV_HDK_CALL(QVTYPE_set_create_display_value(tCreateInput, pszPropName, 1, apsz));
}

int NUV_UPL_GEN_PROP_set_gov_classification(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                            const char *pszValue, NUV_UPL_field_props_t *pfpProps)
{
    (void)pfpProps;
    // While a create input exists there is no object to classify yet, so tObject is not used on
    // this path.
    if (tCreateInput != NULLTAG) return pvl_set_create_value(tCreateInput, pszPropName, pszValue);
    // The word "NULL" is the data file's way to clear a value; the platform gets an empty text for
    // it, so that the word itself is not set as a classification.
    return NUV_HDK_CALL(DSK_set_gov_classification2(tObject, strcmp(pszValue, "NULL") == 0 ? "" : pszValue));
}

int NUV_UPL_GEN_PROP_set_ip_classification(tag_t tObject, tag_t tCreateInput, const char *pszPropName,
                                           const char *pszValue, NUV_UPL_field_props_t *pfpProps)
{
    (void)pfpProps;
    // No translation of "NULL" is needed for calls from NUV_UPL_GEN_PROP_process_special_property:
    // pvl_named_special already sends that value down the ordinary path for ip_classification.
    if (tCreateInput != NULLTAG) return pvl_set_create_value(tCreateInput, pszPropName, pszValue);
    return NUV_HDK_CALL(DSK_set_ip_classification2(tObject, pszValue));
}

/* Appends "'id'" to the note, after ", " unless it is the first entry. */
static void pvl_note_add(char *pszNote, size_t iSize, int iFirst, const char *pszId)
{
    const size_t n = strlen(pszNote);
    // Writes at the end of the text already there, with only the remaining space as limit; the
    // test keeps iSize - n from wrapping round to a huge unsigned number.
    if (n < iSize) NUV_STR_format(pszNote + n, iSize - n, "%s'%s'", iFirst ? "" : ", ", pszId);
}

// Works in two passes: first the licences already attached are listed and, depending on the mode,
// removed, then the named ones are added. With A and B attached and the value "B,C", plain mode
// keeps both and adds C, replace mode removes A and B and then adds B and C, and remove mode takes
// off only B. A single failure is stored as an error and the loop goes on; the result stays 0.
int NUV_UPL_GEN_PROP_set_license(tag_t tObject, tag_t tCreateInput, const char *pszPropName, const char *pszValue,
                                 NUV_UPL_field_props_t *pfpProps)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_set_license");
    char **ppszNames = NULL;
    int iNames = 0;
    const char *pszSep =
        (gpszMultiValueSeparator != NULL && gpszMultiValueSeparator[0] != '\0') ? gpszMultiValueSeparator : ",";
    NUV_split_string(pszValue, pszSep, &iNames, &ppszNames);
    if (iNames == 0) return 0;
    const int iAppend = pfpProps != NULL && pfpProps->iAppendField;
    const int iReplace = pfpProps != NULL && pfpProps->iReplaceField;
    const int iRemove = pfpProps != NULL && pfpProps->iRemoveField;
    const int iRemoveOption = pfpProps != NULL ? pfpProps->iReplaceAllField + iReplace + iRemove : 0;
    (void)iAppend;
    const int iNull = strcmp(pszValue, "NULL") == 0;
    char szNote[NUV_UPL_COL_SIZE];
    char **ppszCurrentIds = NULL;
    int iCurrentIds = 0;
    // Cleared as soon as it is known that this call only removes; the adding pass is then skipped
    // and the names are not looked up as licences.
    int iAdding = 1;

    // An object still to be created has no licences to list or remove, so the first pass is for
    // existing objects only.
    if (tCreateInput == NULLTAG) {
        int iCurrent = 0;
        tag_t *ptCurrent = NULL;
        if (NUV_HDK_CALL(DSK_ask_licenses(tObject, &iCurrent, &ptCurrent)) != 0) iCurrent = 0;
        NUV_STR_copy(szNote, "Licenses ");
        // With no licence attached the loop below does not run and could not clear iAdding, so it
        // is cleared here. Otherwise a remove request would end up adding the licences that it
        // names.
        if (iCurrent == 0 && (iRemove || iNull)) iAdding = 0;
        int iRemoved = 0;
        for (int i = 0; i < iCurrent; i++) {
            char *pszId = NULL;
            NUV_HDK_CALL(CLR_ask_license_id2(ptCurrent[i], &pszId));
            const char *pszIdText = pszId != NULL ? pszId : "";
            // The id is remembered whether or not the licence is removed, as the adding pass uses
            // the list to recognise licences that are already there.
            NUV_STR_HDK_array_add_string(&ppszCurrentIds, &iCurrentIds, pszIdText, NULL);
            int iDoRemove = 0;
            if (iNull) {
                iDoRemove = 1;
                iAdding = 0;
            } else if (iRemove) {
                iAdding = 0;
                for (int j = 0; j < iNames; j++)
                    if (strcmp(pszIdText, ppszNames[j]) == 0) iDoRemove = 1;
            } else if (iReplace) {
                iDoRemove = 1;
            } else if (iRemoveOption == 0) {
                iDoRemove = 0;
            }
            if (iDoRemove) {
                if (NUV_HDK_CALL(CLR_remove_license_object(ptCurrent[i], tObject)) == 0) {
                    pvl_note_add(szNote, sizeof(szNote), iRemoved == 0, pszIdText);
                    iRemoved++;
                } else {
                    char szErr[NUV_UPL_LINE_MSG_SIZE];
                    NUV_STR_format(szErr, "Error removing License '%s'!", pszIdText);
                    NUV_UPL_store_error(szErr);
                }
            }
            NUV_FREE(pszId);
        }
        NUV_FREE(ptCurrent);
        // The note is stored only if something was removed, for example "Licenses 'A', 'B'
        // removed!".
        if (iRemoved > 0) {
            const size_t n = strlen(szNote);
            NUV_STR_format(szNote + n, sizeof(szNote) - n, " removed!");
            NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
        }
    }
    if (iAdding) {
        NUV_STR_copy(szNote, "Licenses ");
        int iSet = 0;
        tag_t *ptNew = NULL;
        int iNew = 0;
        for (int j = 0; j < iNames; j++) {
            // In replace mode the remembered ids belong to licences that the first pass has tried
            // to remove, so they must not count as existing: the names have to be added again.
            if (!iReplace) {
                int iExists = 0;
                for (int k = 0; k < iCurrentIds; k++)
                    if (strcmp(ppszCurrentIds[k], ppszNames[j]) == 0) iExists = 1;
                if (iExists) {
                    /* noted right after the note so far, with no separator */
                    char szSoFar[sizeof(szNote)];
                    // The note is both source and target of the next format call, and formatting a
                    // buffer into itself is undefined; the copy keeps the two apart.
                    NUV_STR_copy(szSoFar, szNote);
                    NUV_STR_format(szNote, "%s'%s'(exists)", szSoFar, ppszNames[j]);
                    // An existing licence counts as set, so the next new one gets its separator:
                    // with B attached and C new the note reads "Licenses 'B'(exists), 'C' set!".
                    iSet++;
                    continue;
                }
            }
            tag_t tLicense = NULLTAG;
            NUV_HDK_CALL(CLR_find_license(ppszNames[j], &tLicense));
            if (tLicense == NULLTAG) {
                char szErr[NUV_UPL_LINE_MSG_SIZE];
                NUV_STR_format(szErr, "License '%s' invalid!", ppszNames[j]);
                NUV_UPL_store_error(szErr);
                continue;
            }
            if (tCreateInput != NULLTAG) {
                // For a create input the tags are only collected here and are handed over in one
                // call after the loop; an existing object gets each licence at once.
                pvl_append_tag(&ptNew, &iNew, tLicense);
            } else if (NUV_HDK_CALL(CLR_add_license_object(tLicense, tObject)) != 0) {
                char szErr[NUV_UPL_LINE_MSG_SIZE];
                NUV_STR_format(szErr, "Error adding License '%s'!", ppszNames[j]);
                NUV_UPL_store_error(szErr);
                continue;
            }
            pvl_note_add(szNote, sizeof(szNote), iSet == 0, ppszNames[j]);
            iSet++;
        }
        if (tCreateInput != NULLTAG && iNew > 0 &&
            NUV_QVO_add_property_tags(tCreateInput, pszPropName, iNew, ptNew) != 0)
            NUV_UPL_store_error("Failed setting new object licenses!");
        NUV_FREE(ptNew);
        if (iSet > 0) {
            const size_t n = strlen(szNote);
            NUV_STR_format(szNote + n, sizeof(szNote) - n, " set!");
            NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
        }
    }
    pvl_free_strings(&ppszCurrentIds, &iCurrentIds);
    pvl_free_strings(&ppszNames, &iNames);
    return 0;
}

/* ------------------------------------------------------------------------------------------------
 * Users, groups, group members, resource pools
 * ------------------------------------------------------------------------------------------------ */
static int pvl_find_named(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags, int *piTagCount,
                          int iGroups)
{
    int iFailures = 0;
    *pptTags = NULL;
    *piTagCount = 0;
    for (int i = 0; i < iCount; i++) {
        tag_t tFound = NULLTAG;
        const int iResult =
            iGroups ? NUV_HDK_CALL(ORG_find_group(ppszValues[i], &tFound)) : NUV_ORG_find_user(ppszValues[i], &tFound);
        if (iResult != 0 || tFound == NULLTAG) {
            NUV_STR_format(gszMsg,
                           iGroups ? "Cannot find group '%s' for property '%s'!"
                                   : "Cannot find user '%s' for property '%s'!",
                           ppszValues[i], pszPropName);
            // A lookup may fail with a platform error or succeed without finding anything; only
            // the first has an error code to store along with the message.
            if (iResult != 0)
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            else
                NUV_UPL_store_error(gszMsg);
            iFailures++;
            continue;
        }
        pvl_append_tag(pptTags, piTagCount, tFound);
    }
    return iFailures;
}

int NUV_UPL_GEN_PROP_find_users(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                int *piTagCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_find_users");
    return pvl_find_named(pszPropName, ppszValues, iCount, pptTags, piTagCount, 0);
}

int NUV_UPL_GEN_PROP_find_groups(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                 int *piTagCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_find_groups");
    return pvl_find_named(pszPropName, ppszValues, iCount, pptTags, piTagCount, 1);
}

static const char *pvl_sep(const char *pszOption, const char *pszDefault)
{
    // An option that is set but empty counts as not set, since an empty separator could not split
    // anything.
    return (pszOption != NULL && pszOption[0] != '\0') ? pszOption : pszDefault;
}

// Trims the part in place, so it must be writable; callers pass strings that they own from the
// split.
static int pvl_is_blank_part(char *pszPart)
{
    NUV_STR_trim(pszPart);
    return pszPart[strspn(pszPart, " \t")] == '\0';
}

int NUV_UPL_GEN_PROP_find_group_members(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                        int *piTagCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_find_group_members");
    int iFailures = 0;
    *pptTags = NULL;
    *piTagCount = 0;
    for (int i = 0; i < iCount; i++) {
        char **ppszParts = NULL;
        int iParts = 0;
        NUV_split_string(ppszValues[i], pvl_sep(gpszGroupMemberMainSeparator, "/"), &iParts, &ppszParts);
        if (iParts != 3) {
            NUV_STR_format(
                gszMsg,
                "Incorrectly formatted group member string '%s' in field '%s'!  Should be <group>/<role>/<user>.",
                ppszValues[i], pszPropName);
            NUV_UPL_store_error(gszMsg);
            pvl_free_strings(&ppszParts, &iParts);
            continue;
        }
        // A fully blank entry is refused because its empty parts would become "*" below and so ask
        // for the members of every group.
        if (pvl_is_blank_part(ppszParts[0]) && pvl_is_blank_part(ppszParts[1]) && pvl_is_blank_part(ppszParts[2])) {
            NUV_STR_format(gszMsg, "An empty group member string '%s' is not permitted in field '%s'!", ppszValues[i],
                           pszPropName);
            NUV_UPL_store_error(gszMsg);
            pvl_free_strings(&ppszParts, &iParts);
            continue;
        }
        char **appszLists[3] = {NULL, NULL, NULL};
        int aiCounts[3] = {0, 0, 0};
        for (int p = 0; p < 3; p++) {
            NUV_split_string(ppszParts[p], pvl_sep(gpszGroupMemberMultiValueSeparator, ","), &aiCounts[p],
                             &appszLists[p]);
            // An empty part becomes a list with the single entry "*". Without it the loop over
            // that part would run zero times and the whole value would be skipped in silence.
            if (aiCounts[p] == 0) NUV_STR_HDK_array_add_string(&appszLists[p], &aiCounts[p], "*", NULL);
        }
        for (int g = 0; g < aiCounts[0]; g++) {
            for (int r = 0; r < aiCounts[1]; r++) {
                for (int u = 0; u < aiCounts[2]; u++) {
                    // "*" is turned into NULL, which leaves this part of the search open; the
                    // message below shows such a part as empty.
                    const char *pszGroup = strcmp(appszLists[0][g], "*") == 0 ? NULL : appszLists[0][g];
                    const char *pszRole = strcmp(appszLists[1][r], "*") == 0 ? NULL : appszLists[1][r];
                    const char *pszUser = strcmp(appszLists[2][u], "*") == 0 ? NULL : appszLists[2][u];
                    int iFound = 0;
                    tag_t *ptFound = NULL;
                    const int iResult =
                        NUV_HDK_CALL(ORG_find_groupmember_by_rolename(pszRole, pszGroup, pszUser, &iFound, &ptFound));
                    if (iResult != 0 || iFound == 0) {
                        NUV_STR_format(gszMsg, "Cannot find group member '%s/%s/%s' for property '%s'!",
                                       pszGroup ? pszGroup : "", pszRole ? pszRole : "", pszUser ? pszUser : "",
                                       pszPropName);
                        if (iResult != 0)
                            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
                        else
                            NUV_UPL_store_error(gszMsg);
                        iFailures++;
                    } else {
                        // Combinations can overlap, for instance when one is open and another
                        // names a user, so members are merged here and not simply appended.
                        NUV_LST_add_unique_tag(ptFound, iFound, pptTags, piTagCount);
                    }
                    NUV_FREE(ptFound);
                }
            }
        }
        for (int p = 0; p < 3; p++) pvl_free_strings(&appszLists[p], &aiCounts[p]);
        pvl_free_strings(&ppszParts, &iParts);
    }
    return iFailures;
}

// Reads each value as group, optional role and optional flag, and looks up the one pool that they
// describe. The result counts the values whose group, role or pool could not be found, at most
// once for each value.
int NUV_UPL_GEN_PROP_find_resource_pools(const char *pszPropName, char **ppszValues, int iCount, tag_t **pptTags,
                                         int *piTagCount)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_find_resource_pools");
    int iFailures = 0;
    *pptTags = NULL;
    *piTagCount = 0;
    for (int i = 0; i < iCount; i++) {
        // Set anew for each value, so that NO_SUB_GROUPS in one value does not carry over to the
        // next.
        logical lSubGroups = giResourcePoolAllowSubGroups ? true : false;
        char **ppszParts = NULL;
        int iParts = 0;
        NUV_split_string(ppszValues[i], pvl_sep(gpszResourcePoolMainSeparator, "/"), &iParts, &ppszParts);
        if (iParts < 1 || iParts > 3) {
            NUV_STR_format(gszMsg,
                           "Incorrectly formatted resource pool string '%s' in field '%s'!  Should be "
                           "<group>/[<role[/NO_SUB_GROUPS]].",
                           ppszValues[i], pszPropName);
            NUV_UPL_store_error(gszMsg);
            pvl_free_strings(&ppszParts, &iParts);
            continue;
        }
        // The flag can only switch sub-groups off. "g1/r1/NO_SUB_GROUPS" asks for the pool without
        // them even when the configuration allows them; another text in third place leaves the
        // configured choice as it is.
        if (iParts == 3 && strcmp(ppszParts[2], "NO_SUB_GROUPS") == 0) lSubGroups = false;
        tag_t tGroup = NULLTAG, tRole = NULLTAG, tPool = NULLTAG;
        const char *pszGroup = ppszParts[0];
        const char *pszRole = iParts > 1 ? ppszParts[1] : "";
        int iBad = 0;
        // An empty or "*" group is not looked up: tGroup stays NULLTAG and the pool is requested
        // without a group. The role is treated in the same way below.
        if (pszGroup[0] != '\0' && strcmp(pszGroup, "*") != 0) {
            const int iResult = NUV_HDK_CALL(ORG_find_group(pszGroup, &tGroup));
            if (iResult != 0 || tGroup == NULLTAG) {
                NUV_STR_format(gszMsg, "Cannot find group  '%s' for property '%s'!", pszGroup, pszPropName);
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
                iBad = 1;
            }
        }
        // After a failed group the role and the pool are skipped, so one bad value reports one
        // error and a pool without a group is not taken by mistake.
        if (!iBad && pszRole[0] != '\0' && strcmp(pszRole, "*") != 0) {
            const int iResult = NUV_ORG_find_role(pszRole, &tRole);
            if (iResult != 0 || tRole == NULLTAG) {
                NUV_STR_format(gszMsg, "Cannot find role  '%s' for property '%s'!", pszRole, pszPropName);
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
                iBad = 1;
            }
        }
        if (!iBad) {
            const int iResult = NUV_HDK_CALL(FLOW_get_resource_pool(tGroup, tRole, lSubGroups, &tPool));
            if (iResult != 0 || tPool == NULLTAG) {
                // Shows only the parts that were resolved to a tag, so an open group or role
                // appears as an empty text.
                NUV_STR_format(gszMsg, "Cannot find resource pool  '%s/%s' for property '%s'!",
                               tGroup != NULLTAG ? pszGroup : "", tRole != NULLTAG ? pszRole : "", pszPropName);
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
                iBad = 1;
            } else {
                NUV_LST_add_unique_tag(&tPool, 1, pptTags, piTagCount);
            }
        }
        if (iBad) iFailures++;
        pvl_free_strings(&ppszParts, &iParts);
    }
    return iFailures;
}

/* ------------------------------------------------------------------------------------------------
 * Workflow participants
 * ------------------------------------------------------------------------------------------------ */
/* What the participants carry from one line to the next, put back whole with a line that is undone:
 * the revision given participants last (a second call on it adds them instead of replacing all). */
typedef struct participants_memory_s {
    // Compared with the revision of the current call to tell a first call from a further one;
    // NULLTAG means that there was no call yet.
    tag_t gtParticipantsLastObject;
} participants_memory_t;
// Registered as one block of memory by address and size, so a field added to the struct is put
// back with an undone line as well.
static participants_memory_t gpmParticipantsMemory = {NULLTAG};

/* The revision of the last participants call lives for the run: a chain of batches hands it on. */
static int pvl_participants_put(char *pszValue, size_t iSize)
{
    // Writes the remembered revision as text for the next batch; pvl_participants_take turns that
    // text back into a tag.
    return NUV_UPL_handed_put_object(gpmParticipantsMemory.gtParticipantsLastObject, pszValue, iSize);
}

static void pvl_participants_take(const char *pszValue)
{
    gpmParticipantsMemory.gtParticipantsLastObject = NUV_UPL_handed_object("PARTICIPANTS OBJECT", pszValue, NULL);
}

// pszFormat must contain exactly one %s, which receives the property name.
static void pvl_participant_note(const char *pszFormat, const char *pszPropName)
{
    char szNote[NUV_UPL_LINE_MSG_SIZE];
    NUV_STR_format(szNote, pszFormat, pszPropName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
}

// Creates one participant of the type named by the property for each assignee and attaches it to
// the revision, or removes matching ones in remove mode. Returns the number of failures, or 1 if
// the type is unknown, in which case nothing has been changed.
int NUV_UPL_GEN_PROP_create_participants(tag_t tRev, const char *pszPropName, const tag_t *ptAssignees, int iCount,
                                         NUV_UPL_field_props_t *pfpProps)
{
    NUV_TRACE_SCOPE("NUV_UPL_GEN_PROP_create_participants");
    NUV_UPL_line_memory_handed("PARTICIPANTS OBJECT", pvl_participants_put, pvl_participants_take);
    // Must come before the remembered revision is changed further down, so that the old value is
    // there to be put back if the line is undone.
    NUV_UPL_line_memory(&gpmParticipantsMemory, sizeof gpmParticipantsMemory);
    tag_t tType = NULLTAG;
    const int iTypeResult = NUV_HDK_CALL(FLOW_get_participanttype(pszPropName, &tType));
    if (iTypeResult != 0 || tType == NULLTAG) {
        NUV_STR_format(gszMsg, "Cannot find Participant Type '%s'!", pszPropName);
        if (iTypeResult != 0)
            NUV_UPL_store_hdk_errors(iTypeResult, gszMsg, __FILE__, __LINE__);
        else
            NUV_UPL_store_error(gszMsg);
        return 1;
    }
    const int iRemove = pfpProps != NULL && pfpProps->iRemoveField;
    const int iReplace = pfpProps != NULL && pfpProps->iReplaceField;
    const int iReplaceAll = pfpProps != NULL && pfpProps->iReplaceAllField;
    int iFailures = 0;
    int iCurrent = 0;
    tag_t *ptCurrent = NULL;
    // Only these two modes need the participants of this type that are already there; otherwise
    // the list stays empty and the loops over it do nothing.
    if (iRemove || iReplace) {
        if (NUV_HDK_CALL(PART_rev_ask_participants(tRev, tType, &iCurrent, &ptCurrent)) != 0) iCurrent = 0;
    }
    if (iRemove) {
        if (iCurrent == 0) {
            pvl_participant_note("No participants found to REMOVE for type '%s'", pszPropName);
        } else {
            int iMatched = 0;
            for (int i = 0; i < iCurrent; i++) {
                tag_t tAssignee = NULLTAG;
                NUV_HDK_CALL(ENT_ask_value_tag(ptCurrent[i], "assignee", &tAssignee));
                for (int j = 0; j < iCount; j++) {
                    // Participants are matched by the object that they stand for and not by their
                    // own tag, because the caller knows only the assignees. The NULLTAG test keeps
                    // a participant whose assignee could not be read from matching an empty entry.
                    if (tAssignee != NULLTAG && tAssignee == ptAssignees[j]) {
                        iMatched = 1;
                        NUV_HDK_CALL(PART_rev_remove_participant(tRev, ptCurrent[i]));
                    }
                }
            }
            if (!iMatched) pvl_participant_note("No assignee participants found to REMOVE for type '%s'", pszPropName);
        }
        NUV_FREE(ptCurrent);
        // Remove mode counts as a call on the revision too: a later replace-all call on the same
        // revision then adds and leaves the others in place.
        gpmParticipantsMemory.gtParticipantsLastObject = tRev;
        return iFailures;
    }
    // Plain replace clears only the participants of this type; those of other types on the
    // revision stay.
    if (iReplace)
        for (int i = 0; i < iCurrent; i++) NUV_HDK_CALL(PART_rev_remove_participant(tRev, ptCurrent[i]));
    NUV_FREE(ptCurrent);
    for (int j = 0; j < iCount; j++) {
        tag_t tParticipant = NULLTAG;
        const int iResult = NUV_HDK_CALL(FLOW_create_participant(ptAssignees[j], tType, &tParticipant));
        if (iResult != 0 || tParticipant == NULLTAG) {
            NUV_STR_format(gszMsg, "Cannot create Participant of Type '%s'!", pszPropName);
            if (iResult != 0)
                NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            else
                NUV_UPL_store_error(gszMsg);
            iFailures++;
            continue;
        }
        int iAdd = 0;
        // Replace-all clears the revision only with the first assignee of the first call on it.
        // With two participant columns for one revision, the first column's first assignee
        // replaces what was there and its others are added; for the second column the remembered
        // revision equals tRev, so it adds and does not wipe out the first column's entries.
        if (j == 0 && tRev != gpmParticipantsMemory.gtParticipantsLastObject && iReplaceAll) {
            iAdd = NUV_HDK_CALL(PART_rev_set_participants(tRev, 1, &tParticipant));
            NUV_UPL_store_change_value(NUV_UPL_COL_NOTES, "REPLACE ALL PARTICIPANTS", NUV_UPL_STORE_APPEND);
        } else {
            iAdd = NUV_HDK_CALL(PART_rev_add_participant(tRev, tParticipant));
        }
        if (iAdd != 0) {
            NUV_STR_format(gszMsg, "Cannot add Participant of Type '%s'!", pszPropName);
            NUV_UPL_store_hdk_errors(iAdd, gszMsg, __FILE__, __LINE__);
            iFailures++;
        }
        // The participant is unloaded once it has been handed to the revision, as its tag is not
        // used after that; in a long run the loaded participants would otherwise pile up.
        NUV_UPL_unload_object(tParticipant);
    }
    gpmParticipantsMemory.gtParticipantsLastObject = tRev;
    return iFailures;
}
