/*
 * nuv_upl_field_lookup.cpp
 *
 * Questions every upload step asks of the header's field model: which columns have a given object
 * type code, property name or set of modifiers, which column has a given heading, which colon
 * column sets a CODE:property, whether a column carries a modifier, and what value it holds.
 * Names and filters are compared exactly: case counts, nothing is trimmed, no wildcards.
 */
#include <string.h>

#include "nuv_upl_fld_internal.h"

/* A filter text cut into its items; no items when the text is null or empty. */
typedef struct fld_filter_s {
    // Zero means that no filter was given: the column tests then skip this condition instead of
    // failing it.
    int iCount;
    // The array and each of its texts are released by fld_filter_free when fld_filter_split made
    // them; NUV_UPL_FLD_match_field also points this at arrays of its caller, which must not be
    // freed through it.
    char **ppszItems;
} fld_filter_t;

static void fld_filter_split(fld_filter_t *pf, const char *pszText, const char *pszSeparator)
{
    // Both members are set before the split, so an absent filter is a valid empty one and
    // fld_filter_free can be called on it without a test.
    pf->iCount = 0;
    pf->ppszItems = NULL;
    if (fld_is_set(pszText)) NUV_split_string(pszText, pszSeparator, &pf->iCount, &pf->ppszItems);
}

static void fld_filter_free(fld_filter_t *pf)
{
    for (int i = 0; i < pf->iCount; i++) NUV_FREE(pf->ppszItems[i]);
    NUV_FREE(pf->ppszItems);
    pf->iCount = 0;
}

/* The property name of a column: its modifier record's, else its colon field's, else its heading. */
static const char *fld_prop_name(int p, const char **ppszKind)
{
    // The order of the sources matters: the modifier record wins over the colon field, and the
    // whole heading, modifiers included, is the last resort. The text returned belongs to the
    // field model and is not to be freed. Each path also sets *ppszKind, because the callers pass
    // it to NUV_TRACE as the format of the name.
    const NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    if (pfd->pfpFieldProps != NULL && pfd->pfpFieldProps->pszAttrName != NULL) {
        *ppszKind = " Field prop name   = [%s]";
        return pfd->pfpFieldProps->pszAttrName;
    }
    if (pfd->patColonField != NULL) {
        *ppszKind = " Colon prop name   = [%s]";
        return pfd->patColonField->name;
    }
    *ppszKind = " Full prop name   = [%s]";
    return pfd->szFullFieldText;
}

/* The modifier items of a column: its heading after the first '.', cut at every '.'. */
static void fld_column_modifiers(int p, fld_filter_t *pf)
{
    // A heading "X:owner.MAND.LANG=en" gives the items "MAND" and "LANG=en"; a heading without a
    // dot gives an empty list. The items are copies made by the split, so the caller frees them
    // with fld_filter_free.
    const char *pszDot = strchr(gfdFieldData[p].szFullFieldText, '.');
    fld_filter_split(pf, pszDot != NULL ? pszDot + 1 : NULL, ".");
}

/* Number of equal (column modifier, filter item) pairs; with iNameOnly a column modifier is
 * compared by its name alone (the text before its '='). */
static int fld_count_modifier_pairs(const fld_filter_t *pfColumn, const fld_filter_t *pfFilter, int iNameOnly)
{
    // Each column modifier is compared with each filter item, and the callers take the column as
    // matching when the number of equal pairs is the number of filter items. For the column
    // modifiers MAND and LANG=en, the filter MAND, LANG gives 1 pair of 2 without iNameOnly, and 2
    // of 2 with it.
    int iMatches = 0;
    for (int i = 0; i < pfColumn->iCount; i++) {
        char *pszMod = pfColumn->ppszItems[i];
        NUV_TRACE(" Modifier %02d = [%s]\n", i + 1, pszMod);
        char *pszEquals = iNameOnly ? strchr(pszMod, '=') : NULL;
        // The item is cut in place for the comparison, so its text must be writable. With
        // iNameOnly a filter item that itself holds '=' can match nothing, as the column's side no
        // longer has one.
        if (pszEquals != NULL) *pszEquals = '\0';
        for (int j = 0; j < pfFilter->iCount; j++) {
            NUV_TRACE(" Match Modifier %02d = [%s]\n", j + 1, pfFilter->ppszItems[j]);
            if (strcmp(pszMod, pfFilter->ppszItems[j]) == 0) {
                NUV_TRACE(" Mods Filter - MODIFIER MATCH\n");
                iMatches++;
            }
        }
        // The '=' goes back because the array may belong to the caller of NUV_UPL_FLD_match_field,
        // who must find its texts unchanged.
        if (pszEquals != NULL) *pszEquals = '=';
    }
    NUV_TRACE("Modifier Match count = [%d]\n", iMatches);
    NUV_TRACE("Modifier Check count = [%d]\n", pfFilter->iCount);
    return iMatches;
}

/* Appends a column position to a caller's list. */
static void fld_list_add(int iFieldNo, int *piCount, int **ppiFields)
{
    // With a count of zero or more the list is extended, so the caller's pointer must then be null
    // or a block of the same heap; the caller owns the result.
    if (*piCount < 0) {
        /* "No list yet": a new list, never an index before its start. */
        *piCount = 0;
        *ppiFields = NULL;
    }
    int *piNew = (int *)NUV_HEAP_realloc(*ppiFields, sizeof(int) * (size_t)(*piCount + 1));
    // When no memory is given, the caller's pointer and count stay as they were, since both are
    // changed only after this test.
    if (piNew == NULL) return;
    piNew[*piCount] = iFieldNo;
    *ppiFields = piNew;
    (*piCount)++;
}

/* The per-column test of NUV_UPL_find_fields. */
static int fld_column_matches(int p, const fld_filter_t *pfCodes, const fld_filter_t *pfProps,
                              const fld_filter_t *pfMods)
{
    const NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    // The filters are joined by "and", and an empty one sets no condition. Within the codes and
    // within the property names one equal item is enough, while of the modifiers every filter item
    // has to be found. A code filter can be met by colon columns only.
    if (pfCodes->iCount > 0) {
        if (pfd->patColonField == NULL) {
            NUV_TRACE(" Code Filter - no match (no colon field data!)\n");
            return 0;
        }
        NUV_TRACE(" Type Code   = [%s]\n", pfd->patColonField->obj_type_code);
        if (!NUV_STR_in_array(pfd->patColonField->obj_type_code, pfCodes->iCount, pfCodes->ppszItems)) {
            NUV_TRACE(" Code Filter - no match (code not found)\n");
            return 0;
        }
        NUV_TRACE(" Code Filter - MATCH\n");
    }
    if (pfProps->iCount > 0) {
        const char *pszKind = NULL;
        const char *pszProp = fld_prop_name(p, &pszKind);
        NUV_TRACE(pszKind, pszProp);
        if (!NUV_STR_in_array(pszProp, pfProps->iCount, pfProps->ppszItems)) {
            NUV_TRACE(" Prop Filter - no match (prop not found)\n");
            return 0;
        }
        NUV_TRACE(" Prop filter - MATCH\n");
    }
    if (pfMods->iCount > 0) {
        // An Ignore column has no modifier record, and a heading without a dot has nothing to
        // compare. The trace below steps one past the dot and relies on this test having found it.
        if (strchr(pfd->szFullFieldText, '.') == NULL || pfd->pfpFieldProps == NULL) {
            NUV_TRACE(" Mods Filter - no match (not a dot field)\n");
            return 0;
        }
        fld_filter_t fColumn;
        fld_column_modifiers(p, &fColumn);
        NUV_TRACE(" Modifiers   = [%s]\n", strchr(pfd->szFullFieldText, '.') + 1);
        // Whole modifier texts are compared here, value included: a column with .LANG=en is found
        // by the filter "LANG=en" and not by "LANG". NUV_UPL_find_sub_fields compares by name
        // alone, so the same filter text can give different columns there.
        int iMatches = fld_count_modifier_pairs(&fColumn, pfMods, 0);
        fld_filter_free(&fColumn);
        if (iMatches != pfMods->iCount) {
            NUV_TRACE(" Mods Filter - no match (not all mods matched)\n");
            return 0;
        }
        NUV_TRACE(" Mods Filter - ALL MATCHED\n");
    }
    return 1;
}

/* The opening of a field search: its filters traced. */
static void fld_trace_filters(const char *pszTypeCodeFilter, const char *pszPropNameFilter,
                              const char *pszModNameFilter)
{
    NUV_TRACE("Code Prop filter = [%s]\n", pszTypeCodeFilter != NULL ? pszTypeCodeFilter : "");
    NUV_TRACE("Prop Name filter = [%s]\n", pszPropNameFilter != NULL ? pszPropNameFilter : "");
    NUV_TRACE("Modifiers filter = [%s]\n", pszModNameFilter != NULL ? pszModNameFilter : "");
}

/* A list passed with a negative count is started empty. */
static void fld_list_start(int *piFieldsCount, int **ppiFields)
{
    // Done before the search, so that a search without any match still hands back a count of 0 and
    // a null list. The old pointer is overwritten unread, which lets a caller pass an unset
    // pointer together with a negative count.
    if (*piFieldsCount < 0) {
        *piFieldsCount = 0;
        *ppiFields = NULL;
    }
}

/* Column p matched every filter: its field number joins the list. */
static void fld_store_match(int p, int *piFieldsCount, int **ppiFields, int *piFound)
{
    NUV_TRACE("GOT OVERALL MATCH!  Storing field ID.\n");
    // The list may already hold entries of an earlier search, so its count and the number found
    // differ: a list of 2 that gains 3 matches ends with a count of 5, while the search returns 3.
    fld_list_add(gfdFieldData[p].iFieldNo, piFieldsCount, ppiFields);
    (*piFound)++;
}

/* The close of a field search: the count traced and the filters freed. */
static int fld_find_done(int iFound, fld_filter_t *pfCodes, fld_filter_t *pfProps, fld_filter_t *pfMods)
{
    NUV_TRACE("iFieldsFound = [%d]\n", iFound);
    fld_filter_free(pfCodes);
    fld_filter_free(pfProps);
    fld_filter_free(pfMods);
    return iFound;
}

// Searches all header columns in ascending position and appends the matches to the caller's list,
// which is how the results of several searches can be gathered in one. It returns the number found
// by this call, not the length of the list.
int NUV_UPL_find_fields(const char *pszTypeCodeFilter, const char *pszPropNameFilter, const char *pszModNameFilter,
                        int *piFieldsCount, int **ppiFields)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_fields");
    fld_trace_filters(pszTypeCodeFilter, pszPropNameFilter, pszModNameFilter);
    fld_list_start(piFieldsCount, ppiFields);

    fld_filter_t fCodes, fProps, fMods;
    fld_filter_split(&fCodes, pszTypeCodeFilter, ",");
    fld_filter_split(&fProps, pszPropNameFilter, ",");
    // One dot anywhere in the modifier filter makes the dot the separator for the whole text:
    // "MAND.REPLACE" and "MAND,REPLACE" both give two items, but in a text with a dot a comma
    // remains part of its item.
    const char *pszModSep = (pszModNameFilter != NULL && strchr(pszModNameFilter, '.') != NULL) ? "." : ",";
    fld_filter_split(&fMods, pszModNameFilter, pszModSep);

    int iFound = 0;
    NUV_TRACE("giMaxFields = [%d]\n", giMaxFields);
    // Without this test a call with no filters would return every column that is not ignored,
    // because fld_column_matches accepts a column when there is nothing to check.
    if (fCodes.iCount > 0 || fProps.iCount > 0 || fMods.iCount > 0) {
        // Positions start at 1 and giMaxFields is itself a column, hence the inclusive end.
        for (int p = 1; p <= giMaxFields; p++) {
            NUV_TRACE("Field [%02d] = [%s]\n", p, gfdFieldData[p].szFullFieldText);
            if (gfdFieldData[p].iIgnoreField) {
                NUV_TRACE(" - IGNORED\n");
                continue;
            }
            if (!fld_column_matches(p, &fCodes, &fProps, &fMods)) continue;
            fld_store_match(p, piFieldsCount, ppiFields, &iFound);
        }
    }
    return fld_find_done(iFound, &fCodes, &fProps, &fMods);
}

// Tests one column against filters that are already split, with the column's own modifiers
// supplied by the caller. It differs from fld_column_matches in three ways: the column must be a
// colon column whatever the filters are, modifiers are compared by name without their value, and a
// call with no filters is no match.
int NUV_UPL_FLD_match_field(int iFieldNo, int iTypeCodeFilterCount, char **ppszTypeCodeFilters,
                            int iPropNameFilterCount, char **ppszPropNameFilters, int iModNameFilterCount,
                            char **ppszModNameFilters, int iModNameCount, char **ppszModNames)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_match_field");
    if (iFieldNo < 1 || iFieldNo >= NUV_UPL_MAX_FIELDS) return 0;
    const NUV_UPL_field_data_t *pfd = &gfdFieldData[iFieldNo];
    if (pfd->patColonField == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_match_field (no colon field data!)");
        return 0;
    }
    // Stays 0 until a filter has been passed, so that three empty filters do not count as a match.
    int iMatch = 0;
    if (iTypeCodeFilterCount > 0) {
        NUV_TRACE(" Type Code   = [%s]\n", pfd->patColonField->obj_type_code);
        if (!NUV_STR_in_array(pfd->patColonField->obj_type_code, iTypeCodeFilterCount, ppszTypeCodeFilters)) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_match_field (Code Filter - no match (code not found)!)");
            return 0;
        }
        iMatch = 1;
    }
    if (iPropNameFilterCount > 0) {
        const char *pszKind = NULL;
        const char *pszProp = fld_prop_name(iFieldNo, &pszKind);
        NUV_TRACE(pszKind, pszProp);
        if (!NUV_STR_in_array(pszProp, iPropNameFilterCount, ppszPropNameFilters)) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_match_field (Prop Filter - no match (prop not found)!)");
            return 0;
        }
        iMatch = 1;
    }
    if (iModNameFilterCount > 0) {
        if (strchr(pfd->szFullFieldText, '.') == NULL || pfd->pfpFieldProps == NULL) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_match_field (Mods Filter - no match (not a dot field)!)");
            return 0;
        }
        // These two records only wrap the caller's arrays for the count; they are not freed here,
        // as the arrays remain the caller's.
        fld_filter_t fColumn = {iModNameCount, ppszModNames};
        fld_filter_t fFilter = {iModNameFilterCount, ppszModNameFilters};
        if (fld_count_modifier_pairs(&fColumn, &fFilter, 1) != iModNameFilterCount) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_match_field (Mods Filter - no match (not all mods matched)!)");
            return 0;
        }
        return 1;
    }
    return iMatch;
}

// Narrows a list of positions, such as the result of NUV_UPL_find_fields, by further filters. The
// start list is only read, its order is kept, and a position that stands in it twice is tested and
// stored twice. The ignore flag of a column is not looked at here, so the start list decides which
// columns take part.
int NUV_UPL_find_sub_fields(int iStartFieldCount, const int *piStartFields, const char *pszTypeCodeFilter,
                            const char *pszPropNameFilter, const char *pszModNameFilter, int *piFieldsCount,
                            int **ppiFields)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_sub_fields");
    fld_trace_filters(pszTypeCodeFilter, pszPropNameFilter, pszModNameFilter);
    NUV_TRACE("iStartFieldCount = [%d]\n", iStartFieldCount);
    fld_list_start(piFieldsCount, ppiFields);

    fld_filter_t fCodes, fProps, fMods;
    fld_filter_split(&fCodes, pszTypeCodeFilter, ",");
    fld_filter_split(&fProps, pszPropNameFilter, ",");
    // The modifier filter is cut at commas only here; "MAND.REPLACE" would stay one item and match
    // no column, since column modifiers are cut at every dot.
    fld_filter_split(&fMods, pszModNameFilter, ",");

    int iFound = 0;
    for (int i = 0; i < iStartFieldCount && piStartFields != NULL; i++) {
        int p = piStartFields[i];
        // NUV_UPL_FLD_blank_fields_by_list writes -1 over entries it takes out of a list, so a
        // blanked list can be passed on as it is.
        if (p == -1) {
            NUV_TRACE("Blanked out field (-1) - IGNORE\n");
            continue;
        }
        if (p < 1 || p >= NUV_UPL_MAX_FIELDS) continue;
        NUV_TRACE("Index (%d) [Field No: %02d] = [%s]\n", i, p, gfdFieldData[p].szFullFieldText);
        // NUV_UPL_FLD_match_field would refuse such a column as well; testing first saves
        // splitting its heading.
        if (gfdFieldData[p].patColonField == NULL) {
            NUV_TRACE(" Code Filter - no match (no colon field data!)\n");
            continue;
        }
        fld_filter_t fColumn;
        fld_column_modifiers(p, &fColumn);
        int iMatch = NUV_UPL_FLD_match_field(p, fCodes.iCount, fCodes.ppszItems, fProps.iCount, fProps.ppszItems,
                                             fMods.iCount, fMods.ppszItems, fColumn.iCount, fColumn.ppszItems);
        fld_filter_free(&fColumn);
        if (!iMatch) continue;
        fld_store_match(p, piFieldsCount, ppiFields, &iFound);
    }
    return fld_find_done(iFound, &fCodes, &fProps, &fMods);
}

// Returns the position of the first column with exactly this heading, modifiers included if the
// stored name has them, so of two equal headings the lower position wins. A null text or an
// unknown heading gives 0, the position that stands for "no such column".
int NUV_UPL_FLD_find_field(const char *pszFieldText)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_find_field");
    if (pszFieldText == NULL) return 0;
    NUV_TRACE("Looking for field [%s] in [%d] fields...\n", pszFieldText, giMaxFields);
    for (int p = 1; p <= giMaxFields; p++) {
        NUV_TRACE("Field [%d] = [%s]\n", p, gaszFieldNames[p]);
        if (strcmp(gaszFieldNames[p], pszFieldText) == 0) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_find_field( found )");
            return p;
        }
    }
    NUV_TRACE("Field [%s] not found!\n", pszFieldText);
    NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_find_field( not found )");
    return 0;
}

int NUV_UPL_find_field(const char *pszFieldText)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_field");
    NUV_TRACE("NUV_UPL_find_field -> NUV_UPL_FLD_find_field\n");
    return NUV_UPL_FLD_find_field(pszFieldText);
}

/* The modifier record of a column given by position, or by its heading when the position is 0. */
static const NUV_UPL_field_props_t *fld_props_of(const char *pszFieldText, int iFieldNo)
{
    // A position other than 0 is used as it stands and the heading is then not looked at. A
    // heading that is not found gives 0, which the range test below turns into a null record.
    int p = iFieldNo != 0 ? iFieldNo : NUV_UPL_FLD_find_field(pszFieldText);
    if (p < 1 || p >= NUV_UPL_MAX_FIELDS) return NULL;
    return gapfpFieldProps[p];
}

// A column that is not found or has no modifier record counts as not being a tag field, so the
// caller cannot tell these cases apart by the result.
int NUV_UPL_OBJ_is_a_tag_field(const char *pszFieldText, int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_is_a_tag_field");
    const NUV_UPL_field_props_t *pfp = fld_props_of(pszFieldText, iFieldNo);
    if (pfp != NULL && pfp->iTagField) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_OBJ_is_a_tag_field( IS a TAG field )");
        return 1;
    }
    NUV_TRACE_LEAVE_AS("NUV_UPL_OBJ_is_a_tag_field( Not a TAG field )");
    return 0;
}

// Answers for REPLACE, APPEND, ADD and REMOVE only; another name gives 0 even when the column
// carries that modifier. The answer comes from the flags in the modifier record and not from the
// heading text, so a new name needs a branch of its own here.
int NUV_UPL_FLD_has_a_field_modifier(const char *pszFieldText, int iFieldNo, const char *pszModifier)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_has_a_field_modifier");
    const NUV_UPL_field_props_t *pfp = fld_props_of(pszFieldText, iFieldNo);
    if (pfp != NULL && pszModifier != NULL) {
        if (strcmp(pszModifier, "REPLACE") == 0 && pfp->iReplaceField) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_has_a_field_modifier( IS a REPLACE field )");
            return 1;
        }
        if (strcmp(pszModifier, "APPEND") == 0 && pfp->iAppendField) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_has_a_field_modifier( IS an APPEND field )");
            return 1;
        }
        // .APPEND and .ADD set the same flag, so a column with either one answers yes to both
        // names.
        if (strcmp(pszModifier, "ADD") == 0 && pfp->iAppendField) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_has_a_field_modifier( IS an ADD (APPEND) field )");
            return 1;
        }
        if (strcmp(pszModifier, "REMOVE") == 0 && pfp->iRemoveField) {
            NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_has_a_field_modifier( IS a REMOVE field )");
            return 1;
        }
    }
    NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_has_a_field_modifier( Not an xxx field )");
    return 0;
}

static const NUV_UPL_colon_field_t *fld_colon_field(int i)
{
    // The index starts at 0, unlike column positions; the callers keep it below
    // gplColonFieldsList.count. The element stays the property of the list.
    return (const NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
}

int NUV_UPL_general_prop_code_exists(const char *pszObjTypeCode)
{
    NUV_TRACE_SCOPE("NUV_UPL_general_prop_code_exists");
    if (gplColonFieldsList.count <= 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_general_prop_code_exists(No colon fields)!");
        return 0;
    }
    NUV_TRACE("Look for code [%s]\n", pszObjTypeCode != NULL ? pszObjTypeCode : "");
    // The null test stands in the loop condition, so a null code runs no pass and falls through to
    // the 0 at the end.
    for (int i = 0; i < gplColonFieldsList.count && pszObjTypeCode != NULL; i++) {
        const NUV_UPL_colon_field_t *pcf = fld_colon_field(i);
        NUV_TRACE("Field [%d] = [%s][%s] at pos [%d]\n", i + 1, pcf->obj_type_code, pcf->name, pcf->iFieldNo);
        if (strcmp(pcf->obj_type_code, pszObjTypeCode) == 0) {
            NUV_TRACE("Found code!\n");
            return 1;
        }
    }
    return 0;
}

// Looks up a CODE:property pair in list order and returns the column position of the first element
// where both texts are equal. The 0 for "none" can be used directly as an index into gaszFields,
// whose entry 0 is kept empty.
int NUV_UPL_find_general_property_field(const char *pszObjTypeCode, const char *pszPropName)
{
    NUV_TRACE_SCOPE("NUV_UPL_find_general_property_field");
    if (gplColonFieldsList.count <= 0) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_find_general_property_field(No colon fields)!");
        return 0;
    }
    if (pszObjTypeCode == NULL || pszPropName == NULL) return 0;
    NUV_TRACE("Look for code:prop [%s]:[%s]\n", pszObjTypeCode, pszPropName);
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pcf = fld_colon_field(i);
        NUV_TRACE("Field [%d] = [%s][%s] at pos [%d]\n", i + 1, pcf->obj_type_code, pcf->name, pcf->iFieldNo);
        if (strcmp(pcf->obj_type_code, pszObjTypeCode) == 0 && strcmp(pcf->name, pszPropName) == 0) {
            NUV_TRACE("Found code and prop at field [%d]!\n", pcf->iFieldNo);
            // The position comes from the element: the list holds colon columns only, so its index
            // i is not a column position.
            return pcf->iFieldNo;
        }
    }
    return 0;
}

char *NUV_UPL_FLD_return_value_ptr(int iFieldNo)
{
    if (iFieldNo < 1 || iFieldNo >= NUV_UPL_MAX_FIELDS) return NULL;
    NUV_TRACE("NUV_UPL_FLD_return_value_ptr( Fld : %d = '%s' )\n", iFieldNo, gaszFields[iFieldNo]);
    // An empty value and a position out of range both give null, so callers need one test only.
    // Otherwise the pointer leads into gaszFields itself, not to a copy, and shows whatever is
    // written to that column later.
    return gaszFields[iFieldNo][0] != '\0' ? gaszFields[iFieldNo] : NULL;
}

char *NUV_UPL_FLD_add_field_to_list(int iFieldNo, int *piFieldsCount, int **ppiFields)
{
    // The count is read here before anything is checked, so piFieldsCount must not be null.
    NUV_TRACE("NUV_UPL_FLD_add_field_to_list( Field = [%d], Current Count = [%d] )\n", iFieldNo, *piFieldsCount);
    if (iFieldNo < 1 || iFieldNo >= NUV_UPL_MAX_FIELDS) return NULL;
    fld_list_add(iFieldNo, piFieldsCount, ppiFields);
    NUV_TRACE("NUV_UPL_FLD_add_field_to_list( Val = '%s', Count = %d )\n", gaszFields[iFieldNo], *piFieldsCount);
    // Unlike NUV_UPL_FLD_return_value_ptr, an empty value comes back as an empty string; null is
    // returned only for a position out of range, in which case nothing was added.
    return gaszFields[iFieldNo];
}

// Takes the positions of the second list out of the first without moving entries or changing the
// count: {3, 5, 7} blanked by {5} becomes {3, -1, 7}. Code that walks the list afterwards has to
// skip -1, as NUV_UPL_find_sub_fields does.
void NUV_UPL_FLD_blank_fields_by_list(int iMainCount, int *piMainFields, int iSubCount, const int *piSubFields)
{
    NUV_TRACE("NUV_UPL_FLD_blank_fields_by_list: Main List count = [%d]\n", iMainCount);
    NUV_TRACE("NUV_UPL_FLD_blank_fields_by_list: Sub  List count = [%d]\n", iSubCount);
    for (int i = 0; i < iMainCount; i++) {
        for (int j = 0; j < iSubCount; j++) {
            if (piMainFields[i] == piSubFields[j]) {
                piMainFields[i] = -1;
                // Leaves the inner loop only; the outer one goes on, so a position that occurs
                // several times in the main list is blanked each time.
                break;
            }
        }
    }
}

int NUV_UPL_FLD_xxx(void)
{
    return 1;
}
