/*
 * nuv_upl_field_defaults.cpp
 *
 * Default field values: the defaults header line names fields, the defaults data line gives one
 * value for each, and the extra defaults of eight configuration keywords add values for fixed
 * fields. Fields that the '!' header lacks are appended to it as new columns; every data line then
 * gets the defaults in its empty fields.
 */
#include <string.h>

#include "nuv_upl_fld_internal.h"

// The defaults state lives in parallel arrays joined by position: extra field name i goes with
// extra value i, and field number i is filled from default value i. The numbers list the
// configuration extras first and the header line's own fields after them, so the data line has to
// hold its values in that same order.
char *gpszDefaultValuesHeaderLine = NULL;
char *gpszDefaultValuesDataLine = NULL;
char **gppszDefaultValuesExtraFields = NULL;
char **gppszDefaultValuesExtra = NULL;
int giDefaultValuesFieldsExtraCount = 0;
int giDefaultValuesExtraCount = 0;
char **gppszDefaultValuesFields = NULL;
int giDefaultValuesFieldsCount = 0;
int *gpiDefaultValuesFieldNos = NULL;
int giDefaultValuesFieldNosCount = 0;
char **gppszDefaultValues = NULL;
int giDefaultValuesCount = 0;

/* Set once the defaults header has been matched against the '!' header. */
static int s_iDefaultsHeaderDone = 0;

// Frees each string, then the array, and zeroes the count, so a second call finds no elements to
// walk.
static void fld_free_strings(int *piCount, char ***pppszArray)
{
    for (int i = 0; i < *piCount; i++) NUV_FREE((*pppszArray)[i]);
    NUV_FREE(*pppszArray);
    *piCount = 0;
}

// Keeps its own copy, and a later line replaces an earlier one. The line has to be stored before
// the header matching runs, because the matching happens once and ignores a newer line until the
// state is reset.
void NUV_UPL_FLD_store_defaults_header_line(const char *pszLine, const char *pszSource)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_store_defaults_header_line");
    NUV_FREE(gpszDefaultValuesHeaderLine);
    gpszDefaultValuesHeaderLine = NUV_STR_dup(pszLine);
    NUV_UPL_write_cfg_option(pszSource, "DEFAULT VALUES HEADER LINE", gpszDefaultValuesHeaderLine);
}

// Has to be stored before the header matching too, since that step puts the extra values in front
// of this text, and the first data line then splits the result for good.
void NUV_UPL_FLD_store_defaults_data_line(const char *pszLine, const char *pszSource)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_store_defaults_data_line");
    NUV_FREE(gpszDefaultValuesDataLine);
    gpszDefaultValuesDataLine = NUV_STR_dup(pszLine);
    NUV_UPL_write_cfg_option(pszSource, "DEFAULT VALUES DATA LINE", gpszDefaultValuesDataLine);
}

// Both arrays grow in the same call, which is what keeps a name and its value at the same index.
void NUV_UPL_FLD_add_extra_defaults_value(const char *pszFieldName, const char *pszValue)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_add_extra_defaults_value");
    NUV_STR_HDK_array_add_string(&gppszDefaultValuesExtraFields, &giDefaultValuesFieldsExtraCount, pszFieldName, NULL);
    NUV_STR_HDK_array_add_string(&gppszDefaultValuesExtra, &giDefaultValuesExtraCount, pszValue, NULL);
}

// Gives the column number of a default field, reusing a single match or appending a new column.
// The number stays 0 when several columns match or no room is left; the return value is nonzero on
// errors. The text must be writable, as it is cut in place for the lookup.
int NUV_UPL_FLD_add_header_field(char *pszFieldText, int *piFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_add_header_field");
    *piFieldNo = 0;

    char *pszDot = strchr(pszFieldText, '.');
    char *pszColon = strchr(pszFieldText, ':');
    // With 'A:name.x' the lookup gets code 'A', property 'name' and modifiers 'x'; with plain
    // 'name' the code and the modifiers are NULL.
    if (pszDot != NULL) *pszDot = '\0';
    if (pszColon != NULL) *pszColon = '\0';
    const char *pszMods = pszDot != NULL ? pszDot + 1 : NULL;
    const char *pszProp = pszColon != NULL ? pszColon + 1 : pszFieldText;
    const char *pszCode = pszColon != NULL ? pszFieldText : NULL;
    int iCount = 0;
    int *piFields = NULL;
    NUV_UPL_find_fields(pszCode, pszProp, pszMods, &iCount, &piFields);

    // The cut characters go back in so that the messages and the registration below see the full
    // text.
    if (pszDot != NULL) *pszDot = '.';
    if (pszColon != NULL) *pszColon = ':';

    int iErrors = 0;
    if (iCount == 1) {
        *piFieldNo = piFields[0];
        NUV_TRACE("Found EXISTING field [%d]\n", *piFieldNo);
    } else if (iCount > 1) {
        NUV_STR_format(gszMsg, "DEFAULT VALUES ERROR: Found %d possible matching fields for '%s'!", iCount,
                       pszFieldText);
        write_msg();
        iErrors = 1;
    } else if (giMaxFields + 1 >= NUV_UPL_MAX_FIELDS) {
        // Column numbers start at 1 and index fixed arrays, so the last usable one is the limit
        // minus 1: with a limit of 100, column 99 can still be added but column 100 cannot.
        NUV_STR_format(gszMsg, "DEFAULT VALUES ERROR: No room to add field '%s': at most %d fields fit!", pszFieldText,
                       NUV_UPL_MAX_FIELDS - 1);
        write_msg();
        iErrors = 1;
    } else {
        // The count is raised first, as the new column's number is the raised count. The caller
        // gets that number even when the registration reports errors.
        giMaxFields++;
        *piFieldNo = giMaxFields;
        NUV_TRACE("Adding NEW field [%d]...\n", *piFieldNo);
        /* The registration cuts the text it is given; the caller keeps its own. */
        char *pszCopy = NUV_STR_dup(pszFieldText);
        iErrors = NUV_UPL_FLD_process_header_field(giMaxFields, pszCopy);
        NUV_FREE(pszCopy);
        /* A new colon field may have moved the colon list: the next lookup must not follow the
         * columns' old links into it. */
        NUV_UPL_FLD_store_attribute_field_list();
    }
    NUV_FREE(piFields);
    return iErrors;
}

// Turns the extras and the header line's fields into column numbers and returns the sum of the
// errors met. Without a header line it does nothing, so the extras then have no effect either.
int NUV_UPL_FLD_process_defaults_header(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_process_defaults_header");
    if (gpszDefaultValuesHeaderLine == NULL || s_iDefaultsHeaderDone) return 0;
    s_iDefaultsHeaderDone = 1;
    if (gszFieldSeparator[0] == '\0') return 0;

    const char *pszFields = gpszDefaultValuesHeaderLine;
    // A leading '^' is dropped along with the character after it: '^;Name;Desc' becomes
    // 'Name;Desc', and a lone '^' leaves no text.
    if (pszFields[0] == '^') pszFields = strlen(pszFields) >= 2 ? pszFields + 2 : "";
    NUV_split_string(pszFields, gszFieldSeparator, &giDefaultValuesFieldsCount, &gppszDefaultValuesFields);

    // Each extra and each header field adds at most one number, so this sum is enough for both
    // loops; at least one element is allocated.
    int iCapacity = giDefaultValuesFieldsCount + giDefaultValuesFieldsExtraCount;
    gpiDefaultValuesFieldNos = (int *)NUV_HEAP_alloc(sizeof(int) * (size_t)(iCapacity > 0 ? iCapacity : 1));
    if (gpiDefaultValuesFieldNos == NULL) return 1;
    int iUsed = 0;
    int iErrors = 0;

    char *pszExtraValues = NULL;
    for (int i = 0; i < giDefaultValuesFieldsExtraCount; i++) {
        char *pszName = NUV_STR_trim(gppszDefaultValuesExtraFields[i]);
        // The header line wins over the configuration: an extra it already names is skipped
        // together with its value.
        if (NUV_STR_in_array(pszName, giDefaultValuesFieldsCount, gppszDefaultValuesFields)) {
            NUV_TRACE("Ok, found in defaults header line, so ignore extra value from cfg!\n");
            continue;
        }
        NUV_TRACE("Adding New default values field '%s'!\n", pszName);
        int iFieldNo = 0;
        iErrors += NUV_UPL_FLD_add_header_field(pszName, &iFieldNo);
        // No number means no value either, so numbers and joined values stay in step.
        if (iFieldNo == 0) continue;
        gpiDefaultValuesFieldNos[iUsed++] = iFieldNo;
        const char *pszValue = i < giDefaultValuesExtraCount ? gppszDefaultValuesExtra[i] : "";
        if (pszExtraValues == NULL) {
            pszExtraValues = NUV_STR_dup(pszValue);
        } else {
            char *pszWithSep = NUV_STR_concat(pszExtraValues, gszFieldSeparator);
            NUV_FREE(pszExtraValues);
            pszExtraValues = NUV_STR_concat(pszWithSep, pszValue);
            NUV_FREE(pszWithSep);
        }
    }
    // Extra values 'A' and 'B' before a data line 'X;Y' give 'A;B;X;Y', matching the numbers,
    // where the extras were also entered first.
    if (pszExtraValues != NULL) {
        char *pszHead = NUV_STR_concat(pszExtraValues, gszFieldSeparator);
        char *pszLine = NUV_STR_concat(pszHead, gpszDefaultValuesDataLine);
        NUV_FREE(pszHead);
        NUV_FREE(pszExtraValues);
        NUV_FREE(gpszDefaultValuesDataLine);
        gpszDefaultValuesDataLine = pszLine;
        NUV_TRACE("Updated gpszDefaultValuesDataLine = [%s]\n", gpszDefaultValuesDataLine);
    }

    for (int i = 0; i < giDefaultValuesFieldsCount; i++) {
        /* Trimmed in a copy: the pieces stay as cut for the comparisons above. */
        char *pszCopy = NUV_STR_dup(gppszDefaultValuesFields[i]);
        int iFieldNo = 0;
        iErrors += NUV_UPL_FLD_add_header_field(NUV_STR_trim(pszCopy), &iFieldNo);
        NUV_FREE(pszCopy);
        if (iFieldNo != 0) gpiDefaultValuesFieldNos[iUsed++] = iFieldNo;
    }

    giDefaultValuesFieldNosCount = iUsed;
    NUV_UPL_FLD_store_attribute_field_list();
    return iErrors;
}

// Runs for each data line once its fields are filled, and relies on the header matching having set
// the column numbers.
int NUV_UPL_FLD_process_default_values_line(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_process_default_values_line");
    if (gpszDefaultValuesHeaderLine == NULL || gpszDefaultValuesDataLine == NULL) return 0;
    // A zero count means the values are not split yet; later data lines reuse the pieces of the
    // first split.
    if (giDefaultValuesCount == 0 && gszFieldSeparator[0] != '\0') {
        NUV_split_string(gpszDefaultValuesDataLine, gszFieldSeparator, &giDefaultValuesCount, &gppszDefaultValues);
    }
    for (int i = 0; i < giDefaultValuesFieldNosCount; i++) {
        int p = gpiDefaultValuesFieldNos[i];
        if (p < 1 || p >= NUV_UPL_MAX_FIELDS) continue;
        NUV_TRACE("Default field [%d] = field [%d] = [%s]\n", i, p, gfdFieldData[p].szFullFieldText);
        // With three fields and two values, the third field keeps what the line gave it.
        if (i >= giDefaultValuesCount) {
            NUV_TRACE("No value supplied for default values field [%d]\n", i + 1);
            continue;
        }
        NUV_TRACE("Current value = [%s]\n", gaszFields[p]);
        NUV_TRACE("Default value = [%s]\n", gppszDefaultValues[i]);
        // The line's own value wins. If a column is listed twice, its first non-empty default
        // stays, because the field is no longer empty at the second.
        if (gaszFields[p][0] == '\0') {
            NUV_TRACE("SETTING DEFAULT VALUE!\n");
            NUV_STR_copy(gaszFields[p], NUV_UPL_FIELD_VALUE_SIZE, gppszDefaultValues[i]);
        }
    }
    return 0;
}

// Clears the done flag along with the lines and arrays, so newly stored defaults are matched and
// split afresh.
void fld_reset_defaults_state(void)
{
    s_iDefaultsHeaderDone = 0;
    NUV_FREE(gpszDefaultValuesHeaderLine);
    NUV_FREE(gpszDefaultValuesDataLine);
    fld_free_strings(&giDefaultValuesFieldsExtraCount, &gppszDefaultValuesExtraFields);
    fld_free_strings(&giDefaultValuesExtraCount, &gppszDefaultValuesExtra);
    fld_free_strings(&giDefaultValuesFieldsCount, &gppszDefaultValuesFields);
    fld_free_strings(&giDefaultValuesCount, &gppszDefaultValues);
    NUV_FREE(gpiDefaultValuesFieldNos);
    giDefaultValuesFieldNosCount = 0;
}
