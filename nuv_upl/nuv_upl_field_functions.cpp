/*
 * nuv_upl_field_functions.cpp
 *
 * The field model: the header line and the registration of its headings, the dot modifiers, the
 * fixed key names, the colon fields and the search fields.
 */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_upl_fld_internal.h"
#include "upload_items.h"

/* ---- globals of the field model -------------------------------------------------------------- */

NUV_UPL_field_data_t gfdFieldData[NUV_UPL_MAX_FIELDS];
// Number of the last usable column, set once the whole header is registered. Columns count from 1,
// because piece 0 of the header line is the '!', so valid columns run from 1 to giMaxFields and a
// stored position of 0 means "not in the header".
int giMaxFields = 0;
char gaszFieldNames[NUV_UPL_MAX_FIELDS][NUV_UPL_FIELD_TEXT_SIZE];
// Modifier record of each column. fld_new_props stores the same pointer in
// gfdFieldData[p].pfpFieldProps, while NUV_UPL_check_if_rux_field may fill only this one, so code
// that frees the records has to look at both.
NUV_UPL_field_props_t *gapfpFieldProps[NUV_UPL_MAX_FIELDS];
int gaiFieldPropLength[NUV_UPL_MAX_FIELDS];
// One character and its terminator, kept as a string so that it can be passed to the split and
// append helpers.
char gszFieldSeparator[2] = "";
char gaszFields[NUV_UPL_MAX_FIELDS][NUV_UPL_FIELD_VALUE_SIZE];

int giBomDeleteFieldPos = 0;
// Runs parallel to gpszBomUpdateFields: entry i holds the column of the name at entry i, and
// giBomUpdateFieldCount counts both. The giPred... trio below follows the same scheme.
int giBomUpdateFieldPos[NUV_UPL_MAX_UPDATE_ID_FIELDS];
int giBomUpdateFieldCount = 0;
char **gpszBomUpdateFields = NULL;
int giPredUpdateFieldPos[NUV_UPL_MAX_UPDATE_ID_FIELDS];
int giPredUpdateFieldCount = 0;
char **gpszPredUpdateFields = NULL;

// Entry 0 holds the count and the columns follow from entry 1, hence the extra element. With key
// columns 1 and 3 the list reads 2, 1, 3.
int gaiParentKeyFields[NUV_UPL_MAX_FIELDS + 1];
int gaiChildKeyFields[NUV_UPL_MAX_FIELDS + 1];
// Set by a .KEY modifier without a label. A labelled .KEY ties a search to other columns and
// leaves this false.
logical glKeyFieldFound = false;
// Heap list of the .PROPAGATE columns in header order, grown one entry at a time by
// fld_append_int.
int *gpiPropagateFields = NULL;
int giPropagateFieldsCount = 0;

// The position records hold column numbers, filled while the headings are registered. Since no
// heading sits at column 0, a zero member means the header does not name that column.
NUV_UPL_item_positions_t item_pos;
NUV_UPL_rev_positions_t rev_pos;
NUV_UPL_field_positions_t fld_pos;
NUV_UPL_sys_data_t gsdSysData = {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
int giItemUpdateFields = 0;
int giRevUpdateFields = 0;

// A count of 0 also tells NUV_UPL_process_colon_field_header that the list still has to be
// initialised, so the reset must bring it back to that state.
NUV_LST_ptr_list_t gplColonFieldsList = {0, 0, NULL};
NUV_UPL_attr_field_t gaItemMasterAtt[NUV_UPL_MAX_MASTER_ATTRS];
int giItemMasterAttCount = 0;
NUV_UPL_attr_field_t gaRevMasterAtt[NUV_UPL_MAX_MASTER_ATTRS];
int giRevMasterAttCount = 0;
NUV_UPL_attr_field_t gaOccNotesAtt[NUV_UPL_MAX_OCC_NOTES];
int giOccNotesAttCount = 0;
int giProjectListFieldFound = 0;

// Columns that find objects in general: Object, the item ID columns and, outside the forms modes,
// FormName. NUV_UPL_FLD_process_search_field fills the list.
int *gpiGeneralObjectFields = NULL;
int giGeneralObjectFieldsCount = 0;

/* Set by the first header line; a later '!' line is only warned about. */
static int s_iHeaderRead = 0;

static const char *const s_pszLine64 = "================================================================";

/* ---- small helpers ----------------------------------------------------------------------------- */

static void fld_free_string_array(int iCount, char **ppszArray)
{
    // The texts go before the array that points to them. The array pointer arrives by value, so a
    // caller that keeps it in a global must clear its own copy, as NUV_UPL_FLD_reset_field_model
    // does.
    for (int i = 0; i < iCount; i++) NUV_FREE(ppszArray[i]);
    NUV_FREE(ppszArray);
}

/* The record of a column's .FIND class and attributes, freed and cleared. */
static void fld_free_find_data(NUV_UPL_field_props_t *pfp)
{
    // Works on a half-built record too: NUV_UPL_process_a_find_field zeroes the record before
    // filling it, so after an invalid class iAttrCount is still 0 and no attribute name is
    // visited.
    NUV_UPL_find_field_data_t *pffd = pfp->pffFindFieldData;
    if (pffd == NULL) return;
    NUV_FREE(pffd->pszClassName);
    fld_free_string_array(pffd->iAttrCount, pffd->ppszAttrNames);
    NUV_FREE(pffd->ptAttrFieldIDs);
    NUV_FREE(pffd->piAttrFieldTypes);
    NUV_FREE(pffd);
    // Clearing the reference keeps a repeated .FIND or the final reset from freeing the same
    // record twice.
    pfp->pffFindFieldData = NULL;
}

/* Appends one int to a platform-heap int list; leaves list and count alone when the heap fails. */
static void fld_append_int(int **ppiList, int *piCount, int iValue)
{
    // The result goes to a separate pointer first, because a failed realloc leaves the old block
    // valid and overwriting *ppiList would lose it.
    int *piNew = (int *)NUV_HEAP_realloc(*ppiList, sizeof(int) * (size_t)(*piCount + 1));
    if (piNew == NULL) return;
    piNew[*piCount] = iValue;
    *ppiList = piNew;
    (*piCount)++;
}

/* Replaces a heap text of a field-properties record by a copy of a new one. */
static void fld_set_text(char **ppszField, const char *pszValue)
{
    // The old text is freed before the new one is copied, so pszValue must not point into the text
    // being replaced.
    NUV_FREE(*ppszField);
    *ppszField = NUV_STR_dup(pszValue);
}

static void fld_add_bypass_reason(const char *pszReason)
{
    // The flag and its reason are set together. Reasons pile up in one text, so a header with
    // Owner and Group columns leaves both sentences there.
    giBypassRequired = 1;
    NUV_STR_append(gszBypassReasons, sizeof(gszBypassReasons), pszReason);
}

/* ---- header line ------------------------------------------------------------------------------- */

int process_header(void)
{
    NUV_TRACE_SCOPE("process_header");
    // Counts the faults of the header and is the return value. Registration goes on after a faulty
    // heading, so that one run reports them all.
    int iErrors = 0;

    // A second '!' line leaves columns, separator and key lists as they are and returns 0 errors.
    // Only the two closing calls run again, and they merely rebuild the same references.
    if (s_iHeaderRead) {
        NUV_STR_format(gszMsg, "\n** WARNING: Additional header identifier found on line %d - ignored **\n\n",
                       giFileLineCount);
        record_msg();
    } else {
        // Set before anything is checked, so a faulty first header also counts as the header and a
        // later one cannot replace it.
        s_iHeaderRead = 1;

        if (giRepFile && fRepFile != NULL) fprintf(fRepFile, "%s\n", gszInputLine);

        // The character after the '!' is the separator: in "!|ItemID|RevID" it is '|'. The test on
        // the first character avoids reading past the terminator of an empty line.
        gszFieldSeparator[0] = gszInputLine[0] != '\0' ? gszInputLine[1] : '\0';
        gszFieldSeparator[1] = '\0';
        printf("Field seperator set to '%s'\n\n", gszFieldSeparator);
        NUV_TRACE("        Field seperator set to: \t[%s]\n\n", gszFieldSeparator);
        NUV_TRACE("        BOM UPDATE DELETE FIELD = \t[%s]\n",
                  gpszBomUpdateDeleteField != NULL ? gpszBomUpdateDeleteField : "NULL");

        int iCount = 0;
        char **ppszPieces = NULL;
        if (gszFieldSeparator[0] == '\0') {
            /* A lone '!' names no separator and no field. */
            NUV_STR_format(gszMsg, "\n** ERROR: The header line has no field separator after the '!' **\n\n");
            write_msg();
            iErrors++;
        } else {
            // "!|ItemID|RevID" splits into "!", "ItemID" and "RevID", so iCount is 3 and the
            // headings start at piece 1.
            NUV_split_string(gszInputLine, gszFieldSeparator, &iCount, &ppszPieces);
        }
        NUV_TRACE("iFieldCount = [%d]\n", iCount);
        NUV_TRACE("Initialising field specific arrays...\n");

        // The key lists have to be empty before the loop below, since registering a .KEY heading
        // appends to them.
        memset(gaiParentKeyFields, 0, sizeof(gaiParentKeyFields));
        memset(gaiChildKeyFields, 0, sizeof(gaiChildKeyFields));

        // Piece 0 is the '!' and no column: 3 pieces make 2 columns. With no separator the split
        // is skipped, iCount stays 0 and the result must not turn into -1.
        int iColumns = iCount > 0 ? iCount - 1 : 0;
        // The per-column arrays have NUV_UPL_MAX_FIELDS entries and entry 0 is not used for a
        // column, so one fewer fits. Headings beyond that are dropped with one error for the lot,
        // and the rest are registered as usual.
        if (iColumns > NUV_UPL_MAX_FIELDS - 1) {
            NUV_STR_format(gszMsg,
                           "\n** ERROR: The header has %d fields, but at most %d fit - the fields after position %d "
                           "are ignored **\n\n",
                           iColumns, NUV_UPL_MAX_FIELDS - 1, NUV_UPL_MAX_FIELDS - 1);
            write_msg();
            iErrors++;
            iColumns = NUV_UPL_MAX_FIELDS - 1;
        }

        for (int p = 1; p <= iColumns; p++) {
            // Trimmed once here, so the name comparisons further down can be exact.
            char *pszHeading = NUV_STR_trim(ppszPieces[p]);
            NUV_TRACE("%.64s\n", s_pszLine64);
            NUV_TRACE("Column heading: \t[%s]\n", pszHeading);
            // The validation header is rebuilt from the headings, without the leading '!'. This
            // has to come before the registration below, which cuts the heading at its first dot
            // in place and would lose the modifiers.
            if (giDataValidation != 0) {
                if (p == 1) {
                    NUV_STR_copy(gszValidationHeader, sizeof(gszValidationHeader), pszHeading);
                } else {
                    NUV_STR_append(gszValidationHeader, sizeof(gszValidationHeader), gszFieldSeparator);
                    NUV_STR_append(gszValidationHeader, sizeof(gszValidationHeader), pszHeading);
                }
            }
            iErrors += NUV_UPL_FLD_process_header_field(p, pszHeading);
        }
        /* The columns are known only now, so the lookups see them all together. */
        giMaxFields = iColumns;
        // The piece texts can go now, as gaszFieldNames, szFullFieldText and the modifier records
        // hold their own copies of the headings.
        fld_free_string_array(iCount, ppszPieces);

        if (iErrors > 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: There were %d error(s) processing the header! **\n\n", iErrors);
            write_msg();
        }
        NUV_TRACE("        Number of fields found: \t[%d]\n", giMaxFields);
        NUV_TRACE("        System Fields found   : \t[%d]\n", gsdSysData.iFieldCount);
    }

    // Runs after the last heading, when the colon list no longer grows, so each colon column gets
    // its reference in one pass.
    NUV_UPL_FLD_store_attribute_field_list();
    NUV_UPL_FLD_set_create_options_key_fields();
    return iErrors;
}

// Hands the parent key columns over without copying them: piKeyFields points straight at entry 1
// of gaiParentKeyFields. The count, however, is a copy, so this must run again after the key list
// changes. A list of 2, 1, 3 gives count 2 and columns 1 and 3.
void NUV_UPL_FLD_set_create_options_key_fields(void)
{
    gcoCreateOptions.iKeyFieldsCount = gaiParentKeyFields[0];
    gcoCreateOptions.piKeyFields = &gaiParentKeyFields[1];
}

/* Adds a column to the BOM update or predecessor update id columns when the option names it. */
static int fld_check_update_id_field(const char *pszOption, const char *pszName, int iFieldNo, int *piPositions,
                                     int *piCount, char ***pppszNames, const char *pszOptionName, const char *pszTrace)
{
    // A cheap first test that can hit inside a longer name: "Qty" is found in "OccQty,SeqNo". The
    // loop below therefore compares whole pieces and would add no column in that case.
    if (!fld_is_set(pszOption) || strstr(pszOption, pszName) == NULL) return 0;

    int iErrors = 0;
    int iPieces = 0;
    char **ppszPieces = NULL;
    NUV_TRACE("Found BOM UPDATE ID Field '%s' in '%s'\n", pszName, pszOption);
    NUV_split_string(pszOption, ",", &iPieces, &ppszPieces);
    NUV_TRACE("There are [%d] BOM update ID Fields specified\n", iPieces);
    for (int i = 0; i < iPieces; i++) {
        if (strcmp(ppszPieces[i], pszName) != 0) continue;
        // The position array has a fixed size. A name beyond it is reported and skipped, so a
        // column is either in both parallel lists or in neither.
        if (*piCount >= NUV_UPL_MAX_UPDATE_ID_FIELDS) {
            NUV_STR_format(gszMsg,
                           "\n** ERROR: %s names more than %d columns - column '%s' at position %d is not used as an "
                           "id column **\n\n",
                           pszOptionName, NUV_UPL_MAX_UPDATE_ID_FIELDS, pszName, iFieldNo);
            write_msg();
            iErrors++;
            continue;
        }
        NUV_TRACE("%s", pszTrace);
        // Stored at the old count, before the call below gets piCount to extend the name list, so
        // that the position and the name share one index.
        piPositions[*piCount] = iFieldNo;
        NUV_STR_HDK_array_add_string(pppszNames, piCount, pszName, NULL);
        NUV_TRACE("Now got [%d] BOM Update ID Fields.\n", *piCount);
    }
    fld_free_string_array(iPieces, ppszPieces);
    return iErrors;
}

/* Resets the field entry of a column before its heading is registered. */
static void fld_reset_column(int p, const char *pszHeading)
{
    // Puts the column into a defined state before any check can refuse it. Pointers are
    // overwritten and not freed, so the column must not own records at this point.
    NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    gapfpFieldProps[p] = NULL;
    gaiFieldPropLength[p] = 0;
    NUV_STR_copy(gaszFieldNames[p], sizeof(gaszFieldNames[p]), pszHeading);
    pfd->iFieldNo = p;
    pfd->iIgnoreField = 0;
    NUV_STR_copy(pfd->szFullFieldText, sizeof(pfd->szFullFieldText), pszHeading);
    const char *pszColon = strchr(pszHeading, ':');
    // A first value that still carries the modifiers: "IM:color.UPPER" gives "color.UPPER".
    // NUV_UPL_process_dot_field_header shortens it to "color"; an Ignore column keeps the long
    // form.
    NUV_STR_copy(pfd->szAttrName, sizeof(pfd->szAttrName), pszColon != NULL ? pszColon + 1 : pszHeading);
    pfd->pszPreviousValue = NULL;
    pfd->patColonField = NULL;
    pfd->pfpFieldProps = NULL;
    pfd->iBomAttrID = 0;
    pfd->pfofdFindObjectsFieldData = NULL;
}

/* A colon field whose code or property does not fit its record is refused. */
static int fld_colon_field_fits(const char *pszName, int p)
{
    // The name must contain a colon, which the caller has tested. Without one the length computed
    // from pszColon would be meaningless.
    const char *pszColon = strchr(pszName, ':');
    size_t iCodeLen = (size_t)(pszColon - pszName);
    size_t iPropLen = strlen(pszColon + 1);
    // Strictly shorter, because the copies in the colon record also need room for the terminator.
    if (iCodeLen < NUV_UPL_COLON_TEXT_SIZE && iPropLen < NUV_UPL_COLON_TEXT_SIZE) return 1;
    NUV_STR_format(gszMsg,
                   "\n** ERROR: Colon field '%.100s' at position %d: the object type code and the property name must "
                   "each be shorter than %d characters - ignored **\n\n",
                   pszName, p, NUV_UPL_COLON_TEXT_SIZE);
    write_msg();
    return 0;
}

// Treats a text that was never set and an empty one as equal, so a modifier given without a value
// matches one whose text stayed NULL.
static int fld_texts_differ(const char *pszA, const char *pszB)
{
    return strcmp(pszA != NULL ? pszA : "", pszB != NULL ? pszB : "") != 0;
}

/* Whether one modifier, with its value, differs between two columns: given on one only, or given
 * on both with other values. */
static int fld_modifier_differs(int iFlagP, const char *pszValueP, int iFlagQ, const char *pszValueQ)
{
    // The flags decide first and the values count only when both are set. .LANG=de against
    // .LANG=fr differs, .LANG=de against no .LANG differs, and two columns without .LANG are equal
    // whatever their texts hold.
    if ((iFlagP != 0) != (iFlagQ != 0)) return 1;
    return iFlagP && fld_texts_differ(pszValueP, pszValueQ);
}

/* The modifiers that choose which object a colon column writes or searches: the parent or the
 * child side (.PARENT, .CHILD), the class of .ON_CLASS and the occurrence roles (.BOM_OCC_KEY,
 * .BOM_OCC_NEW). */
static int fld_colon_objects_differ(const NUV_UPL_field_props_t *pfpP, const NUV_UPL_field_props_t *pfpQ)
{
    // The plain flags are compared directly, which works because fld_apply_modifier only ever sets
    // them to 1 on a zeroed record.
    return pfpP->iParentField != pfpQ->iParentField || pfpP->iChildField != pfpQ->iChildField ||
           fld_modifier_differs(pfpP->iOnClassField, pfpP->pszOnClassName, pfpQ->iOnClassField, pfpQ->pszOnClassName) ||
           pfpP->iBomOccKeyField != pfpQ->iBomOccKeyField || pfpP->iBomOccNewField != pfpQ->iBomOccNewField;
}

/* The modifiers that choose which value of the property a colon column writes: the localized value
 * of a language (.LANG; a plain column writes the master value), a table (.TABLE_NAME) and a
 * column of it (.TABLE_COL), and the participants of a type rather than a property (.PARTICIPANT). */
static int fld_colon_values_differ(const NUV_UPL_field_props_t *pfpP, const NUV_UPL_field_props_t *pfpQ)
{
    return fld_modifier_differs(pfpP->iLangField, pfpP->pszLangID, pfpQ->iLangField, pfpQ->pszLangID) ||
           fld_modifier_differs(pfpP->iTableNameField, pfpP->pszTableName, pfpQ->iTableNameField, pfpQ->pszTableName) ||
           fld_modifier_differs(pfpP->iTableColField, pfpP->pszTableColAttr, pfpQ->iTableColField,
                                pfpQ->pszTableColAttr) ||
           pfpP->iParticipantField != pfpQ->iParticipantField;
}

/* The operations: a .KEY search (with the label that ties it to other columns) rather than a
 * write, and the updates of a list: add (.APPEND, or .ADD, one flag), remove (.REMOVE), replace
 * (.REPLACE, .REPLACE_ALL). */
static int fld_colon_operations_differ(const NUV_UPL_field_props_t *pfpP, const NUV_UPL_field_props_t *pfpQ)
{
    // The label takes part in the comparison, so .KEY=a and .KEY=b on one property are two
    // searches, while two plain .KEY columns are the same one.
    return fld_modifier_differs(pfpP->iKeyField, pfpP->pszObjectTypeLabel, pfpQ->iKeyField, pfpQ->pszObjectTypeLabel) ||
           pfpP->iAppendField != pfpQ->iAppendField || pfpP->iRemoveField != pfpQ->iRemoveField ||
           pfpP->iReplaceField != pfpQ->iReplaceField || pfpP->iReplaceAllField != pfpQ->iReplaceAllField;
}

/* Two colon columns of one property are two columns when their modifiers make them write (or
 * search) another object, another value of the property, or with another operation. The other
 * modifiers only change how the value is read (.UPPER, .LOWER, .DATE, .FILE, .ARRAY, .TAG,
 * .BY_VAL, .FIND, .QRY, .USER, .GROUP, .GROUP_MEMBER, .RESOURCE_POOL, .BRACKET_VALUE, and the
 * .CLASS, .BO_CI or .BO_CREATE class of a referenced object), when it is written (.MAND), by which
 * route (.RUX, .PROP) or where it is carried on to (.PROPAGATE): the value still lands on the one
 * property, and the later column would take the earlier one's place. */
static int fld_colon_columns_told_apart(int p, int q)
{
    // The modifiers of both columns must have been parsed already. That holds because a heading is
    // compared only with earlier ones and after its own modifiers were applied.
    const NUV_UPL_field_props_t *pfpP = gapfpFieldProps[p];
    const NUV_UPL_field_props_t *pfpQ = gapfpFieldProps[q];
    // Without both records nothing can tell the columns apart, so the later one counts as a
    // repeat.
    if (pfpP == NULL || pfpQ == NULL) return 0;
    return fld_colon_objects_differ(pfpP, pfpQ) || fld_colon_values_differ(pfpP, pfpQ) ||
           fld_colon_operations_differ(pfpP, pfpQ);
}

/* The earlier column whose heading names the same column as column p (the names before the
 * modifiers equal, and for colon columns modifiers that do not tell them apart), else 0. A key or
 * module column has one position only, and a colon column one value on the object, so the later
 * one would take its place silently; Object columns are the exception: every one of them is a
 * general object column. */
static int fld_earlier_column_of_same_name(int p, const char *pszName)
{
    if (strcmp(pszName, "Object") == 0) return 0;
    const int iColon = strchr(pszName, ':') != NULL;
    // The length runs up to the first dot of the stored heading, which still has its "New" prefix.
    // "Uom" and "NewUom" are therefore different columns, although pszName is "Uom" for both.
    const size_t iLen = strcspn(gaszFieldNames[p], ".");
    // With "IM:color.UPPER" and "IM:color.LOWER" the first 8 characters agree and the modifiers do
    // not separate the two, so the earlier position is returned. "IM:color.LANG=de" and
    // "IM:color.LANG=fr" agree as well but write different values, so the search goes on.
    for (int q = 1; q < p; q++) {
        // An Ignore column drops its values and holds no position, so it cannot clash with a later
        // heading.
        if (gfdFieldData[q].iIgnoreField) continue;
        if (strcspn(gaszFieldNames[q], ".") == iLen && strncmp(gaszFieldNames[q], gaszFieldNames[p], iLen) == 0 &&
            !(iColon && fld_colon_columns_told_apart(p, q)))
            return q;
    }
    return 0;
}

/* A heading naming a column that an earlier heading names already is a header error. */
static int fld_refuse_repeated_column(int p, const char *pszName)
{
    // Only reports the repeat. The caller adds the returned 1 to its errors and carries on with
    // the column.
    const int iEarlier = fld_earlier_column_of_same_name(p, pszName);
    if (iEarlier == 0) return 0;
    NUV_STR_format(gszMsg, "\n** ERROR: Identifier '%s' in header at position %d is already at position %d **\n\n",
                   pszName, p, iEarlier);
    write_msg();
    if (giDataValidation != 0 && fValidationFile != NULL) fprintf(fValidationFile, "%s", gszMsg);
    return 1;
}

// Registers one heading as column p and returns its number of errors. The order matters: the
// modifiers are parsed from the full heading, then the heading is cut in place at its first dot,
// the "New" prefix is skipped, and the bare name is tried as a key or module name, a colon field
// and the delete column. The search setup comes last, as it reads what the earlier steps stored.
int NUV_UPL_FLD_process_header_field(int p, char *pszHeading)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_process_header_field");
    if (p < 1 || p >= NUV_UPL_MAX_FIELDS) {
        NUV_STR_format(gszMsg, "\n** ERROR: No room for field '%.100s' at position %d: at most %d fields fit **\n\n",
                       pszHeading, p, NUV_UPL_MAX_FIELDS - 1);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_process_header_field(no room)");
        return 1;
    }

    // Done before the checks that may refuse the heading, so that even a refused column has its
    // number, text and empty references.
    fld_reset_column(p, pszHeading);

    if (strlen(pszHeading) >= NUV_UPL_FIELD_TEXT_SIZE) {
        /* Kept as an Ignore column: its values are dropped, nothing else refers to it. */
        gfdFieldData[p].iIgnoreField = 1;
        NUV_STR_format(
            gszMsg, "\n** ERROR: Field header '%.60s...' at position %d is longer than %d characters - ignored **\n\n",
            pszHeading, p, NUV_UPL_FIELD_TEXT_SIZE - 1);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_process_header_field(header too long)");
        return 1;
    }

    // The word may stand anywhere in the heading. Returning here means the column gets no modifier
    // record and no search record, and any modifiers in the heading are not checked.
    if (strstr(pszHeading, "Ignore") != NULL) {
        gfdFieldData[p].iIgnoreField = 1;
        NUV_TRACE("        Ignore Identifier at position: \t[%d]\n", p);
        return 0;
    }

    // Any modifier error stops the registration of this column and counts as one error here,
    // however many were reported. Its modifier record stays attached and is freed by the reset.
    if (NUV_UPL_process_dot_field_header(pszHeading, p) != 0) {
        NUV_TRACE("Got error from NUV_UPL_process_dot_field_header.\n");
        return 1;
    }

    // The cut has to wait until the modifiers are parsed. From here on "ItemID.KEY" is just
    // "ItemID" and can be compared with the fixed names.
    char *pszDot = strchr(pszHeading, '.');
    if (pszDot != NULL) *pszDot = '\0';
    char *pszName = pszHeading;

    int iNewField = 0;
    // The exceptions are identifiers of their own and keep their prefix. Any other name loses it:
    // "NewUom" is looked up as "Uom" with iNewField set, while "NewItemID" is looked up as it
    // stands.
    if (strncmp(pszName, "New", 3) == 0 && strcmp(pszName, "NewItemID") != 0 && strcmp(pszName, "NewRevID") != 0 &&
        strcmp(pszName, "NewDsetName") != 0 && strcmp(pszName, "NewCCName") != 0 && strcmp(pszName, "NewSCName") != 0 &&
        strcmp(pszName, "NewRelation") != 0) {
        iNewField = 1;
        pszName += 3;
        NUV_TRACE("        Found 'New' field at position: \t[%d]\n", p);
        NUV_TRACE("          (New value for field [%s])\n", pszName);
    }

    int iResult = 0;
    // Fixed and module names are tried before the colon test, so a module may claim a name with a
    // colon and keep it out of the colon list.
    int iUsed = NUV_UPL_FLD_check_for_key_field(p, pszName);
    NUV_TRACE("iUsed = [%d]\n", iUsed);
    NUV_TRACE("gsdSysData.iFieldCount = [%d]\n", gsdSysData.iFieldCount);
    if (iUsed) iResult = fld_refuse_repeated_column(p, pszName);
    if (!iUsed) {
        if (strchr(pszName, ':') != NULL) {
            NUV_TRACE("Found a COLON Field.\n");
            // Refused before anything is stored, so that neither the attribute lists nor the colon
            // list gets a shortened name.
            if (!fld_colon_field_fits(pszName, p)) {
                NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_process_header_field(colon field too long)");
                return 1;
            }
            int iSpecialUsed = 0;
            // The IM, RM and ON prefixes fill their own lists here, and the column still goes into
            // the general colon list below. iSpecialUsed is only traced and does not stop that.
            iResult = NUV_UPL_FLD_check_for_special_colon_fld(p, pszName, &iSpecialUsed);
            NUV_TRACE("iUsed   = [%d]\n", iSpecialUsed);
            NUV_TRACE("iErrors = [%d]\n", iResult);
            iResult += fld_refuse_repeated_column(p, pszName);
            // Added even when the checks above found errors. Those are already in iResult and
            // reach the caller.
            NUV_UPL_process_colon_field_header(pszName, p);
        } else if (fld_is_set(gpszBomUpdateDeleteField) && strcmp(pszName, gpszBomUpdateDeleteField) == 0) {
            giBomDeleteFieldPos = p;
            NUV_TRACE("        Found BOM DELETE FLD at position: \t[%d]\n", p);
        } else {
            NUV_STR_format(gszMsg, "\n** ERROR: Unknown identifier '%s' in header at position %d - ignored **\n\n",
                           pszName, p);
            write_msg();
            if (giDataValidation != 0 && fValidationFile != NULL) fprintf(fValidationFile, "%s", gszMsg);
            iResult = 1;
        }
    }

    // Repeats the test for a delete column whose name was already taken as a key, module or colon
    // field. The branch above is reached only by names that nothing else knows.
    if (fld_is_set(gpszBomUpdateDeleteField) && strcmp(pszName, gpszBomUpdateDeleteField) == 0) {
        giBomDeleteFieldPos = p;
    }
    // A "New" column carries the value to be written and not the one that identifies the line, so
    // it cannot be an id column.
    if (!iNewField) {
        iResult += fld_check_update_id_field(gpszBomUpdateIDFields, pszName, p, giBomUpdateFieldPos,
                                             &giBomUpdateFieldCount, &gpszBomUpdateFields, "BOM UPDATE ID FIELDS",
                                             "          (This is a BOM Update Field)\n");
        iResult += fld_check_update_id_field(gpszPredUpdateIDFields, pszName, p, giPredUpdateFieldPos,
                                             &giPredUpdateFieldCount, &gpszPredUpdateFields, "PRED UPDATE ID FIELDS",
                                             "          (This is a Predecessor Update Field)\n");
    }
    // Must follow the modifier parsing, as the search mode depends on the flags, the label and the
    // shortened attribute name. It returns 0 on every path, so there is no result to add.
    NUV_UPL_FLD_process_search_field(p);
    return iResult;
}

// Gives each colon column a direct reference to its entry in the colon list. It may run more than
// once, since it only sets the same pointers and names again.
void NUV_UPL_FLD_store_attribute_field_list(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_store_attribute_field_list");
    NUV_TRACE("Storing colon field pointers to main field list...\n");
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        NUV_UPL_colon_field_t *pcf = (NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        // The stored number is used as an array index right below, so anything outside the column
        // range is skipped.
        if (pcf->iFieldNo < 1 || pcf->iFieldNo >= NUV_UPL_MAX_FIELDS) continue;
        gfdFieldData[pcf->iFieldNo].patColonField = pcf;
        NUV_STR_copy(gfdFieldData[pcf->iFieldNo].szAttrName, NUV_UPL_FIELD_TEXT_SIZE, pcf->name);
        NUV_TRACE("  Stored colon field id %d = %d (%s)\n", i, pcf->iFieldNo, pcf->name);
    }
}

/* ---- dot modifiers ----------------------------------------------------------------------------- */

void NUV_UPL_init_field_props(NUV_UPL_field_props_t *pfp, const char *pszText, int iFieldNo)
{
    memset(pfp, 0, sizeof(*pfp));
    // -1 stands for "no .PROP given", and the modifier sets it to 1. Code that tests this member
    // for nonzero would take the unset state for a set one.
    pfp->iPropField = -1;
    // The record owns this copy, and fld_free_props releases it with the other texts.
    pfp->pszFieldText = NUV_STR_dup(pszText);
    pfp->iFieldNo = iFieldNo;
}

/* A new record for column p, attached to both references of the column. */
static NUV_UPL_field_props_t *fld_new_props(int p, const char *pszText)
{
    // Taken from malloc, so the record itself goes back with free(), while its texts come from
    // NUV_STR_dup and go through NUV_FREE.
    NUV_UPL_field_props_t *pfp = (NUV_UPL_field_props_t *)malloc(sizeof(NUV_UPL_field_props_t));
    if (pfp == NULL) return NULL;
    NUV_UPL_init_field_props(pfp, pszText, p);
    // Both references must name the same record: fld_free_column_records compares them to free it
    // only once.
    gapfpFieldProps[p] = pfp;
    gfdFieldData[p].pfpFieldProps = pfp;
    return pfp;
}

// Makes a modifier record from the stored heading without parsing any modifiers, so the flags stay
// unset and the attribute name is not cut at a dot. It replaces both references of the column
// without freeing an older record. Returns NULL for a column out of range or when memory runs out.
NUV_UPL_field_props_t *NUV_UPL_FLD_get_new_field_props_struct(int p)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_get_new_field_props_struct");
    if (p < 1 || p >= NUV_UPL_MAX_FIELDS) return NULL;
    const char *pszText = gfdFieldData[p].szFullFieldText;
    NUV_UPL_field_props_t *pfp = fld_new_props(p, pszText);
    if (pfp == NULL) return NULL;
    const char *pszColon = strchr(pszText, ':');
    pfp->pszAttrName = NUV_STR_dup(pszColon != NULL ? pszColon + 1 : pszText);
    NUV_STR_copy(gfdFieldData[p].szAttrName, NUV_UPL_FIELD_TEXT_SIZE, pfp->pszAttrName);
    return pfp;
}

/* The modifier names in the order in which they are tested; a prefix entry also matches a longer
 * name that begins with it. */
enum fld_modifier_e {
    // The values double as indexes into s_aModifiers, so a new modifier needs an entry at the same
    // place in both lists, ahead of MOD_COUNT.
    MOD_FILE,
    MOD_DATE,
    MOD_ARRAY,
    MOD_UPPER,
    MOD_LOWER,
    MOD_TAG,
    MOD_BY_VAL,
    MOD_PARENT,
    MOD_USER,
    MOD_GROUP,
    MOD_GROUP_MEMBER,
    MOD_PARTICIPANT,
    MOD_RUX,
    MOD_KEY,
    MOD_CLASS,
    MOD_BO_CI,
    MOD_BO_CREATE,
    MOD_REPLACE,
    MOD_REPLACE_ALL,
    MOD_APPEND,
    MOD_ADD,
    MOD_PROP,
    MOD_REMOVE,
    MOD_LANG,
    MOD_MAND,
    MOD_FIND,
    MOD_CHILD,
    MOD_BOM_OCC_KEY,
    MOD_BOM_OCC_NEW,
    MOD_ON_CLASS,
    MOD_RESOURCE_POOL,
    MOD_PROPAGATE,
    MOD_QRY,
    MOD_TABLE_NAME,
    MOD_TABLE_COL,
    MOD_BRACKET_VALUE,
    MOD_COUNT
};

// iPrefix set to 1 lets extra characters follow the name, so "KEY1" is taken as KEY. With 0 the
// whole name must match.
static const struct {
    const char *pszName;
    int iPrefix;
} s_aModifiers[MOD_COUNT] = {
    {"FILE", 0},          {"DATE", 0},      {"ARRAY", 0}, {"UPPER", 0},       {"LOWER", 0},        {"TAG", 0},
    {"BY_VAL", 0},        {"PARENT", 0},    {"USER", 0},  {"GROUP", 0},       {"GROUP_MEMBER", 0}, {"PARTICIPANT", 0},
    {"RUX", 0},           {"KEY", 1},       {"CLASS", 0}, {"BO_CI", 0},       {"BO_CREATE", 0},    {"REPLACE", 0},
    {"REPLACE_ALL", 0},   {"APPEND", 0},    {"ADD", 0},   {"PROP", 0},        {"REMOVE", 0},       {"LANG", 1},
    {"MAND", 0},          {"FIND", 1},      {"CHILD", 0}, {"BOM_OCC_KEY", 0}, {"BOM_OCC_NEW", 0},  {"ON_CLASS", 1},
    {"RESOURCE_POOL", 0}, {"PROPAGATE", 0}, {"QRY", 1},   {"TABLE_NAME", 1},  {"TABLE_COL", 1},    {"BRACKET_VALUE", 0},
};

static int fld_find_modifier(const char *pszUpper)
{
    // The first match wins. GROUP is an exact entry, so "GROUP_MEMBER" passes it and reaches its
    // own. As a prefix entry GROUP would swallow the longer name.
    for (int i = 0; i < MOD_COUNT; i++) {
        const char *pszName = s_aModifiers[i].pszName;
        if (s_aModifiers[i].iPrefix ? strncmp(pszUpper, pszName, strlen(pszName)) == 0
                                    : strcmp(pszUpper, pszName) == 0) {
            return i;
        }
    }
    return -1;
}

/* Applies one modifier to the record; returns the number of errors it found. */
static int fld_apply_modifier(NUV_UPL_field_props_t *pfp, int iModifier, const char *pszValue, int p,
                              const char *pszHeading)
{
    // A missing value and an empty one are treated alike, so ".KEY" and ".KEY=" mean the same.
    const char *pszText = pszValue != NULL ? pszValue : "";
    int iErrors = 0;
    switch (iModifier) {
    case MOD_FILE: pfp->iFileField = 1; break;
    case MOD_DATE: pfp->iDateField = 1; break;
    case MOD_ARRAY: pfp->iArrayField = 1; break;
    case MOD_UPPER: pfp->iUpperField = 1; break;
    case MOD_LOWER: pfp->iLowerField = 1; break;
    case MOD_TAG: pfp->iTagField = 1; break;
    case MOD_BY_VAL: pfp->iByValField = 1; break;
    case MOD_PARENT: pfp->iParentField = 1; break;
    case MOD_USER: pfp->iUserField = 1; break;
    case MOD_GROUP: pfp->iGroupField = 1; break;
    case MOD_GROUP_MEMBER: pfp->iGroupMemberField = 1; break;
    case MOD_PARTICIPANT: pfp->iParticipantField = 1; break;
    case MOD_RUX: pfp->iRuxField = 1; break;
    case MOD_KEY:
        // Two meanings: a plain .KEY makes the column a mandatory key of the line, while
        // .KEY=label only stores the label. The labelled form stays out of the main key lists and
        // becomes a search in NUV_UPL_FLD_process_search_field.
        pfp->iKeyField = 1;
        if (pszText[0] == '\0') {
            pfp->iIsMandField = 1;
            glKeyFieldFound = true;
        } else {
            fld_set_text(&pfp->pszObjectTypeLabel, pszText);
            NUV_TRACE("    Object Type Label  = %s\n", pszText);
        }
        break;
    case MOD_CLASS:
        pfp->iClassField = 1;
        if (pszText[0] != '\0') fld_set_text(&pfp->pszClassName, pszText);
        break;
    // Shares pszBOTypeName with BO_CREATE below, so when both modifiers give a value the later one
    // in the heading stays.
    case MOD_BO_CI:
        pfp->iBOCIField = 1;
        if (pszText[0] != '\0') fld_set_text(&pfp->pszBOTypeName, pszText);
        break;
    case MOD_BO_CREATE:
        pfp->iBOCreateField = 1;
        if (pszText[0] != '\0') fld_set_text(&pfp->pszBOTypeName, pszText);
        break;
    case MOD_REPLACE: pfp->iReplaceField = 1; break;
    case MOD_REPLACE_ALL: pfp->iReplaceAllField = 1; break;
    case MOD_APPEND:
    case MOD_ADD: pfp->iAppendField = 1; break;
    case MOD_PROP: pfp->iPropField = 1; break;
    case MOD_REMOVE: pfp->iRemoveField = 1; break;
    case MOD_LANG:
        pfp->iLangField = 1;
        fld_set_text(&pfp->pszLangID, pszText);
        NUV_TRACE("      Lang ID    = %s\n", pszText);
        break;
    case MOD_MAND: pfp->iIsMandField = 1; break;
    case MOD_FIND:
        pfp->iFindField = 1;
        /* A second .FIND on the column replaces the first. */
        fld_free_find_data(pfp);
        // Stored before the record is built, because NUV_UPL_process_a_find_field reads this text
        // and cuts it at its first separator.
        fld_set_text(&pfp->pszFindString, pszText);
        NUV_TRACE("      Find data  = %s\n", pszText);
        // With '~' as the separator, ".FIND=Item~object_name" names a class and an attribute and
        // gets a find record. ".FIND=abc" has no separator, so the whole value becomes the object
        // type label.
        if (fld_is_set(gpszFindFieldDataSeparator) && strstr(pszText, gpszFindFieldDataSeparator) != NULL) {
            iErrors += NUV_UPL_process_a_find_field(pfp);
        } else {
            fld_set_text(&pfp->pszObjectTypeLabel, pszText);
        }
        break;
    case MOD_CHILD: pfp->iChildField = 1; break;
    case MOD_BOM_OCC_KEY: pfp->iBomOccKeyField = 1; break;
    case MOD_BOM_OCC_NEW: pfp->iBomOccNewField = 1; break;
    case MOD_ON_CLASS: {
        pfp->iOnClassField = 1;
        // An .ON_CLASS column is always a RUX column too, whether or not .RUX is given.
        pfp->iRuxField = 1;
        fld_set_text(&pfp->pszOnClassName, pszText);
        NUV_TRACE("      On Class   = %s\n", pszText);
        tag_t tClass = NULLTAG;
        // The class id is looked up only to check the name and is not kept. The record stores just
        // the name.
        NUV_HDK_CALL(RUX_class_id_of_class(pfp->pszOnClassName, &tClass));
        NUV_TRACE("tClass = [%x]\n", tClass);
        if (tClass == NULLTAG) {
            NUV_STR_format(gszMsg, "\n** ERROR: Invalid class name '%s' for .ON_CLASS modifier in field '%s'! **\n",
                           pfp->pszOnClassName, pszHeading);
            write_msg();
            // Unlike the other header errors, an unknown class here is not counted and carried on
            // from but goes to logout_and_exit().
            logout_and_exit();
        }
        break;
    }
    case MOD_RESOURCE_POOL: pfp->iResourcePoolField = 1; break;
    case MOD_PROPAGATE:
        pfp->iPropagateField = 1;
        // The column is noted twice, as a flag on its record and as an entry in the global list,
        // so that the propagating columns can be visited without scanning them all.
        fld_append_int(&gpiPropagateFields, &giPropagateFieldsCount, p);
        NUV_TRACE("Propagate field [%d] = [%d]\n", giPropagateFieldsCount, p);
        break;
    case MOD_QRY:
        pfp->iQryField = 1;
        fld_set_text(&pfp->pszObjectTypeLabel, pszText);
        break;
    case MOD_TABLE_NAME:
        NUV_TRACE("      Processing TABLE_NAME field...\n");
        pfp->iTableNameField = 1;
        fld_set_text(&pfp->pszTableName, pszText);
        NUV_TRACE("      TABLE Name       = %s\n", pszText);
        break;
    case MOD_TABLE_COL:
        NUV_TRACE("      Processing TABLE_COL field...\n");
        pfp->iTableColField = 1;
        fld_set_text(&pfp->pszTableColAttr, pszText);
        NUV_TRACE("      TABLE COL Attr   = %s\n", pszText);
        break;
    case MOD_BRACKET_VALUE: pfp->iBracketValueField = 1; break;
    default: break;
    }
    return iErrors;
}

/* Appends a column to a key list whose entry 0 is the count. */
static void fld_add_key_field(int *paiList, int p, const char *pszTrace)
{
    // Entry 0 is the count, so the array has NUV_UPL_MAX_FIELDS places left for columns. Adding
    // column 5 to 1, 3 gives 2, 3, 5.
    if (paiList[0] >= NUV_UPL_MAX_FIELDS) return;
    paiList[0]++;
    paiList[paiList[0]] = p;
    // pszTrace is used as the format and must take exactly two ints, the new count and the column.
    NUV_TRACE(pszTrace, paiList[0], p);
}

// Splits a heading at its dots into a name and modifiers, builds the record of column p and
// returns the number of errors. "IM:color.UPPER.LANG=de" gives the attribute name "color", the
// upper-case flag and the language "de". The heading itself is left unchanged; the caller cuts it
// afterwards.
int NUV_UPL_process_dot_field_header(const char *pszHeading, int p)
{
    NUV_TRACE_SCOPE("NUV_UPL_process_dot_field_header");
    NUV_TRACE("Field [%d] = [%s]\n", p, pszHeading);

    // Made for a heading without modifiers too, so later steps find a record with unset flags for
    // such a column.
    NUV_UPL_field_props_t *pfp = fld_new_props(p, pszHeading);
    if (pfp == NULL) {
        NUV_STR_format(gszMsg, "\n** ERROR: Out of memory for field header '%s'! **\n\n", pszHeading);
        write_msg();
        return 1;
    }

    int iErrors = 0;
    int iPieces = 0;
    char **ppszPieces = NULL;
    // The split takes no account of '=', so a modifier value cannot contain a dot: ".FIND=a.b" is
    // read as FIND with value "a" and a second modifier "b", which is reported as unknown.
    NUV_split_string(pszHeading, ".", &iPieces, &ppszPieces);
    NUV_TRACE("Found [%d] field props\n", iPieces);

    // An empty heading may give no piece at all, and an empty name then stands in for it.
    const char *pszNamePart = iPieces > 0 ? ppszPieces[0] : "";
    const char *pszColon = strchr(pszNamePart, ':');
    pfp->pszAttrName = NUV_STR_dup(pszColon != NULL ? pszColon + 1 : pszNamePart);
    NUV_STR_copy(gfdFieldData[p].szAttrName, NUV_UPL_FIELD_TEXT_SIZE, pfp->pszAttrName);
    NUV_TRACE("pfpFieldProps->pszAttrName = [%s]\n", pfp->pszAttrName);

    for (int i = 1; i < iPieces; i++) {
        char *pszCopy = NUV_STR_dup(NUV_STR_trim(ppszPieces[i]));
        NUV_TRACE("      Field Prop = %s\n", pszCopy);
        char *pszValue = NULL;
        char *pszEquals = strchr(pszCopy, '=');
        if (pszEquals != NULL) {
            *pszEquals = '\0';
            // Points into pszCopy and is valid only until that is freed at the end of the loop
            // body. The modifiers therefore copy any value they keep.
            pszValue = NUV_STR_trim(pszEquals + 1);
            NUV_TRACE("      Prop Value = %s\n", pszValue);
        }
        NUV_TRACE("      Field Prop Copy = %s\n", pszCopy);
        // The '=' has become a terminator by now, so only the modifier name is changed:
        // "Lang=deDE" is looked up as LANG while its value stays "deDE".
        NUV_STR_to_upper(pszCopy);
        NUV_TRACE("UPPER Field Prop Copy = %s\n", pszCopy);

        int iModifier = fld_find_modifier(pszCopy);
        // An unknown name is counted and the loop goes on, so the other modifiers of the heading
        // are still applied and checked.
        if (iModifier < 0) {
            NUV_STR_format(gszMsg, "\n** ERROR: Unknown field property '%s' in field header '%s'! **\n\n", pszCopy,
                           pszHeading);
            write_msg();
            iErrors++;
        } else {
            NUV_TRACE("      Field Prop = '%s' (as copy)\n", pszCopy);
            iErrors += fld_apply_modifier(pfp, iModifier, pszValue, p, pszHeading);
        }
        NUV_FREE(pszCopy);
    }

    // Tested after all modifiers are known, so their order in the heading does not matter. A plain
    // .KEY sets the mandatory flag as well and can lead here. This is a warning only: no flag and
    // no error count changes.
    if (pfp->iIsMandField && pfp->iRuxField) {
        NUV_STR_format(gszMsg,
                       "\n** WARNING: The .RUX field modifier in field header '%s' will be ignored for new objects "
                       "when also using the .MAND field modifier! **\n\n",
                       pszHeading);
        write_msg();
    }
    // With one separator for both uses, a value such as "a~b" could be two array values or the
    // values of two find attributes. With a single find attribute there is no such doubt, hence
    // the test for more than one.
    if (pfp->iArrayField && pfp->iFindField && gpszMultiValueSeparator != NULL && gpszFindFieldDataSeparator != NULL &&
        strcmp(gpszMultiValueSeparator, gpszFindFieldDataSeparator) == 0 && pfp->pffFindFieldData != NULL &&
        pfp->pffFindFieldData->iAttrCount > 1) {
        NUV_STR_format(gszMsg, "\n** ERROR: The Field header '%s'\n", pszHeading);
        write_msg();
        NUV_STR_format(
            gszMsg, "**        contains both the .ARRAY and .FIND field modifiers with the same separators defined\n");
        write_msg();
        NUV_STR_format(gszMsg, "**        and with multiple FIND field attributes defined!  These will be treated as "
                               "separator array values instead!\n");
        write_msg();
        NUV_STR_format(gszMsg, "**        The config options %s and %s should be set differently!\n\n",
                       "MULTI VALUE SEPARATOR STRING", "FIND FIELD DATA SEPARATOR");
        write_msg();
        iErrors++;
    }
    // Decided after the loop because .CHILD may stand behind .KEY. The label also counts when it
    // came from .FIND or .QRY, which store theirs in the same member, and such a column is not a
    // main key.
    if (pfp->iKeyField) {
        if (fld_is_set(pfp->pszObjectTypeLabel)) {
            NUV_TRACE("Got a KEY field with FieldID label = '%s'.  Not storing as main KEY field!\n",
                      pfp->pszObjectTypeLabel);
        } else if (pfp->iChildField) {
            fld_add_key_field(gaiChildKeyFields, p, "Stored child key [%d] = [%d]\n");
        } else {
            fld_add_key_field(gaiParentKeyFields, p, "Stored parent key [%d] = [%d]\n");
        }
    }

    fld_free_string_array(iPieces, ppszPieces);
    return iErrors;
}

/* ---- key fields -------------------------------------------------------------------------------- */

/* The fixed names that only record their position in fld_pos. */
static const struct {
    const char *pszName;
    // Address of the member that receives the column number, so a new name without side effects
    // needs only a row in this table.
    int *piPos;
} s_aPlainKeyFields[] = {
    {"Folder", &fld_pos.Folder},
    {"CheckOutID", &fld_pos.CheckOutID},
    {"CheckOutReason", &fld_pos.CheckOutReason},
    {"Level", &fld_pos.Level},
    {"ChildID", &fld_pos.ChildID},
    {"ChildRev", &fld_pos.ChildRev},
    {"Qty", &fld_pos.Qty},
    {"SeqNo", &fld_pos.SeqNo},
    {"OccQty", &fld_pos.OccQty},
    {"OccType", &fld_pos.OccType},
    {"AbsOccID", &fld_pos.AbsOccID},
    {"ContextItemID", &fld_pos.ContextItemID},
    {"ContextItemRevID", &fld_pos.ContextItemRevID},
    {"ContextAbsOccID", &fld_pos.ContextAbsOccID},
    {"ContextParentAbsOccID", &fld_pos.ContextParentAbsOccID},
    {"Alternates", &fld_pos.Alternates},
    {"AlternateRevIDs", &fld_pos.AlternateRevIDs},
    {"VariantOption", &fld_pos.VariantOption},
    {"OptionDesc", &fld_pos.OptionDesc},
    {"OptionValues", &fld_pos.OptionValues},
    {"SubstChildID", &fld_pos.SubstChildID},
    {"SubstChildRev", &fld_pos.SubstChildRev},
    {"Predecessor", &fld_pos.Predecessor},
    {"PredSeqNo", &fld_pos.PredSeqNo},
    {"LVarOptName", &fld_pos.LVarOptName},
    {"LVarOptDesc", &fld_pos.LVarOptDesc},
    {"LVarOptVal", &fld_pos.LVarOptVal},
    {"LVarOptDefVal", &fld_pos.LVarOptDefVal},
    {"LVarOptSetIfVal", &fld_pos.LVarOptSetIfVal},
    {"LVarOptSetIfCond", &fld_pos.LVarOptSetIfCond},
    {"LVarOptErrorIfMsg", &fld_pos.LVarOptErrorIfMsg},
    {"LVarOptErrorIfCond", &fld_pos.LVarOptErrorIfCond},
    {"LVarOptCondition", &fld_pos.LVarOptCondition},
    {"LVarOptAction", &fld_pos.LVarOptAction},
    {"LVarOptValAction", &fld_pos.LVarOptValAction},
    {"LVarRuleName", &fld_pos.LVarRuleName},
    {"LVarRuleDesc", &fld_pos.LVarRuleDesc},
    {"LVarRuleOptSet", &fld_pos.LVarRuleOptSet},
    {"MVarOptName", &fld_pos.MVarOptName},
    {"MVarOptDesc", &fld_pos.MVarOptDesc},
    {"MVarOptVis", &fld_pos.MVarOptVis},
    {"MVarOptValType", &fld_pos.MVarOptValType},
    {"MVarOptVal", &fld_pos.MVarOptVal},
    {"MVarOptDefVal", &fld_pos.MVarOptDefVal},
    {"MVarOptAction", &fld_pos.MVarOptAction},
    {"TargetParentID", &fld_pos.TargetParentID},
    {"TargetParentRev", &fld_pos.TargetParentRev},
    {"TargetChildID", &fld_pos.TargetChildID},
    {"PublishLinkType", &fld_pos.PublishLinkType},
    {"PublishLinkName", &fld_pos.PublishLinkName},
    {"ReleaseDate", &fld_pos.ReleaseDate},
    {"AutoItemIDMapping", &fld_pos.AutoItemIDMapping},
    {"Object", &fld_pos.Object},
};

/* Columns that set a system property: position, and one more in the count. */
static void fld_set_sys(int *piSysField, int p)
{
    *piSysField = p;
    // Counts assignments to system columns; process_header traces the total at the end.
    gsdSysData.iFieldCount++;
}

static void fld_eff_id_field(int p)
{
    fld_pos.EffID = p;
    // Like the other effectivity columns, this one lets the same item and revision appear on
    // several lines, each line bringing its own range.
    giAllowRepeatedItemAndRevLines = 1;
    // The old text is released first because the preference is read again into the same pointer.
    NUV_FREE(gpszOccEffMode);
    get_pref("SCOPEOccEffMode", &gpszOccEffMode, 0);
    NUV_TRACE("gpszOccEffMode = [%s]\n", gpszOccEffMode != NULL ? gpszOccEffMode : "");
    NUV_STR_format(gszMsg, "[INFO] Found EffID field.  Preference SCOPEOccEffMode = '%s'\n",
                   gpszOccEffMode != NULL ? gpszOccEffMode : "");
    write_msg();
    // The mode changes only the message here. A preference that is not set is announced like any
    // value other than "legacy".
    if (gpszOccEffMode != NULL && strcmp(gpszOccEffMode, "legacy") == 0) {
        NUV_STR_format(gszMsg, "       This allows for legacy style effectivities only.\n\n");
    } else {
        NUV_STR_format(gszMsg, "       This allows for legacy and unified style effectivities.\n\n");
    }
    write_msg();
}

/* The fixed names with effects beyond their position; returns 1 when the name is one of them. */
static int fld_special_key_field(int p, const char *n)
{
    // ItemID and ParentID fill the same position, so the rest of the code sees one item column
    // whichever name the header uses.
    if (strcmp(n, "ItemID") == 0 || strcmp(n, "ParentID") == 0) {
        item_pos.ID = p;
        NUV_TRACE("        Item ID at position: \t\t[%d]\n", p);
    } else if (strcmp(n, "Name") == 0) {
        item_pos.Name = p;
        fld_set_sys(&gsdSysData.NameFld, p);
        NUV_TRACE("        Item Name set to Name\n");
        // Name also serves as the revision name unless a RevName column came earlier. A RevName
        // that comes later simply overwrites the position, so RevName wins in either order. Desc
        // and RevDesc work the same way.
        if (rev_pos.Name == 0) {
            rev_pos.Name = p;
            gsdSysData.iFieldCount++;
            NUV_TRACE("        Rev Name set to Name\n");
        }
    } else if (strcmp(n, "Desc") == 0) {
        item_pos.Desc = p;
        fld_set_sys(&gsdSysData.DescFld, p);
        NUV_TRACE("        Item Desc set to Desc\n");
        if (rev_pos.Desc == 0) {
            rev_pos.Desc = p;
            NUV_TRACE("        Rev Desc set to Desc\n");
        }
    } else if (strcmp(n, "ItemName") == 0) {
        item_pos.ItemName = p;
    } else if (strcmp(n, "ItemDesc") == 0) {
        item_pos.ItemDesc = p;
    } else if (strcmp(n, "Uom") == 0) {
        item_pos.Uom = p;
        giItemUpdateFields++;
        // Needed only when existing items are updated; the column by itself asks for no bypass.
        if (giUpdateItems) fld_add_bypass_reason("Update Uom.");
    } else if (strcmp(n, "ItemType") == 0) {
        item_pos.Type = p;
    } else if (strcmp(n, "NewItemID") == 0) {
        item_pos.NewID = p;
        giItemUpdateFields++;
    } else if (strcmp(n, "OwningSite") == 0) {
        item_pos.Site = p;
        // The owning site belongs to items and revisions, so both update counters go up, and the
        // bypass is asked for whatever the mode.
        fld_add_bypass_reason("Set Owning Site.");
        giItemUpdateFields++;
        giRevUpdateFields++;
        fld_set_sys(&gsdSysData.OwningSiteFld, p);
    } else if (strcmp(n, "OldItemID") == 0) {
        item_pos.OldItemID = p;
        giItemUpdateFields++;
    } else if (strcmp(n, "RevID") == 0 || strcmp(n, "ParentRev") == 0) {
        rev_pos.ID = p;
        NUV_TRACE("        Rev ID at position: \t\t[%d]\n", p);
    } else if (strcmp(n, "RevName") == 0) {
        rev_pos.Name = p;
        giRevUpdateFields++;
    } else if (strcmp(n, "RevDesc") == 0) {
        rev_pos.Desc = p;
        giRevUpdateFields++;
    } else if (strcmp(n, "NewRevID") == 0) {
        rev_pos.NewID = p;
        giRevUpdateFields++;
    } else if (strcmp(n, "RevSeqID") == 0) {
        rev_pos.RevSeqID = p;
        giRevUpdateFields++;
    } else if (strcmp(n, "CreateDate") == 0) {
        item_pos.CrtDate = p;
        // The date, owner, group and last-modifier columns each ask for the bypass with a reason
        // of their own and are recorded in item_pos as well as in gsdSysData.
        fld_add_bypass_reason("Set Create Date.");
        fld_set_sys(&gsdSysData.CrtDateFld, p);
    } else if (strcmp(n, "ModifyDate") == 0) {
        item_pos.ModDate = p;
        fld_add_bypass_reason("Set Mod Date.");
        fld_set_sys(&gsdSysData.ModDateFld, p);
    } else if (strcmp(n, "Owner") == 0) {
        item_pos.Owner = p;
        fld_add_bypass_reason("Set Owner.");
        fld_set_sys(&gsdSysData.OwnerFld, p);
    } else if (strcmp(n, "Group") == 0) {
        item_pos.Group = p;
        fld_add_bypass_reason("Set Group.");
        fld_set_sys(&gsdSysData.GroupFld, p);
    } else if (strcmp(n, "LastModBy") == 0) {
        item_pos.LastModBy = p;
        fld_add_bypass_reason("Set Last Mod By.");
        fld_set_sys(&gsdSysData.ModByFld, p);
    } else if (strcmp(n, "FolderPath") == 0) {
        folder_pos.FolderPath = p;
    } else if (strcmp(n, "FolderDesc") == 0) {
        folder_pos.FolderDesc = p;
    } else if (strcmp(n, "FolderType") == 0) {
        folder_pos.FolderType = p;
    } else if (strcmp(n, "Status") == 0) {
        fld_pos.RelStatus = p;
        fld_set_sys(&gsdSysData.StatusFld, p);
    } else if (strcmp(n, "MVarOptCondition") == 0) {
        fld_pos.MVarOptCond = p;
    } else if (strcmp(n, "EffStartDate") == 0) {
        fld_pos.EffStartDate = p;
        // Date and unit ranges may need several lines for one item and revision, so repeated lines
        // are allowed as soon as one of these columns is present.
        giAllowRepeatedItemAndRevLines = 1;
    } else if (strcmp(n, "EffEndDate") == 0) {
        fld_pos.EffEndDate = p;
        giAllowRepeatedItemAndRevLines = 1;
    } else if (strcmp(n, "UnitStart") == 0) {
        fld_pos.UnitStart = p;
        giAllowRepeatedItemAndRevLines = 1;
    } else if (strcmp(n, "UnitEnd") == 0) {
        fld_pos.UnitEnd = p;
        giAllowRepeatedItemAndRevLines = 1;
    } else if (strcmp(n, "EffEndItem") == 0) {
        fld_pos.EffEndItem = p;
        giAllowRepeatedItemAndRevLines = 1;
    } else if (strcmp(n, "EffID") == 0) {
        fld_eff_id_field(p);
    } else {
        return 0;
    }
    return 1;
}

// Looks a bare name up in three steps: the names with side effects, the plain table and then the
// modules. Returns nonzero when one of them took the column. Names must match exactly, case
// included, for the first two steps.
int NUV_UPL_FLD_check_for_key_field(int p, const char *pszName)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_check_for_key_field");
    int iFound = fld_special_key_field(p, pszName);
    // Skipped altogether when the name was found above, and ended by the first hit.
    for (size_t i = 0; !iFound && i < sizeof(s_aPlainKeyFields) / sizeof(s_aPlainKeyFields[0]); i++) {
        if (strcmp(pszName, s_aPlainKeyFields[i].pszName) == 0) {
            *s_aPlainKeyFields[i].piPos = p;
            NUV_TRACE("        %s at position: \t\t[%d]\n", pszName, p);
            iFound = 1;
        }
    }
    if (iFound) {
        NUV_TRACE("giItemUpdateFields = [%d]\n", giItemUpdateFields);
        NUV_TRACE("giRevUpdateFields = [%d]\n", giRevUpdateFields);
        return 1;
    }

    int iUsed = 0;
    // Modules are asked last, so a module cannot take over one of the fixed names.
    NUV_UPL_modules_process_fld(pszName, p, &iUsed);
    NUV_TRACE(iUsed ? "Found as a module field." : "Fixed or module key field not found!");
    return iUsed;
}

/* ---- colon fields ------------------------------------------------------------------------------ */

/* Fills an attribute record from column p; 0 when its name does not fit the record. */
static int fld_fill_attr_field(NUV_UPL_attr_field_t *paf, int p, int iIsDate)
{
    const char *pszName = gfdFieldData[p].szAttrName;
    // Checked before the first write, so a refused name leaves the record untouched and the caller
    // does not count it.
    if (strlen(pszName) >= NUV_UPL_ATTR_NAME_SIZE) {
        NUV_STR_format(
            gszMsg, "\n** ERROR: Attribute name '%.100s' at position %d is longer than %d characters - ignored **\n\n",
            pszName, p, NUV_UPL_ATTR_NAME_SIZE - 1);
        write_msg();
        return 0;
    }
    NUV_STR_copy(paf->name, sizeof(paf->name), pszName);
    paf->pos = p;
    // Not resolved yet. For occurrence notes the caller looks the tag up right away.
    paf->attr_tag = NULLTAG;
    paf->iIsDate = iIsDate;
    return 1;
}

static int fld_master_attr(NUV_UPL_attr_field_t *paList, int *piCount, int p, int iIsDate)
{
    if (*piCount >= NUV_UPL_MAX_MASTER_ATTRS) return 1;
    // The entry is filled first and counted afterwards, so a refused name leaves no gap and the
    // next column uses the same place.
    if (!fld_fill_attr_field(&paList[*piCount], p, iIsDate)) return 1;
    (*piCount)++;
    return 0;
}

// Sorts the colon fields with a fixed prefix into the item master, revision master and occurrence
// note lists. *piUsed tells whether the prefix was one of these, and the return value is 1 when
// the column could not be stored. Any other prefix returns 0 with *piUsed at 0.
int NUV_UPL_FLD_check_for_special_colon_fld(int p, const char *pszHeading, int *piUsed)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_check_for_special_colon_fld");
    *piUsed = 0;
    int iResult = 0;
    if (strncmp(pszHeading, "IMD:", 4) == 0 || strncmp(pszHeading, "IM:", 3) == 0) {
        // The third character separates the two forms: 'D' in "IMD:" marks a date attribute, ':'
        // in "IM:" a plain one. The same test serves "RMD:" and "RM:" below.
        int iIsDate = pszHeading[2] == 'D';
        *piUsed = 1;
        iResult = fld_master_attr(gaItemMasterAtt, &giItemMasterAttCount, p, iIsDate);
        NUV_TRACE("        Item Master Attribute [%s] at position: [%d], date [%d]\n", gfdFieldData[p].szAttrName, p,
                  iIsDate);
    } else if (strncmp(pszHeading, "RMD:", 4) == 0 || strncmp(pszHeading, "RM:", 3) == 0) {
        int iIsDate = pszHeading[2] == 'D';
        *piUsed = 1;
        iResult = fld_master_attr(gaRevMasterAtt, &giRevMasterAttCount, p, iIsDate);
        NUV_TRACE("        Rev Master Attribute [%s] at position: [%d], date [%d]\n", gfdFieldData[p].szAttrName, p,
                  iIsDate);
    } else if (strncmp(pszHeading, "ON:", 3) == 0) {
        *piUsed = 1;
        NUV_TRACE("        Occurrence Note [%s] at position: [%d]\n", gfdFieldData[p].szAttrName, p);
        if (giOccNotesAttCount >= NUV_UPL_MAX_OCC_NOTES) {
            NUV_STR_format(gszMsg,
                           "\n** ERROR: More than %d occurrence note fields - '%s' at position %d ignored **\n\n",
                           NUV_UPL_MAX_OCC_NOTES, pszHeading, p);
            write_msg();
            return 1;
        }
        // Works in the first free entry without counting it yet. If the note type is not found,
        // the count stays and the next note column overwrites the entry.
        NUV_UPL_attr_field_t *paf = &gaOccNotesAtt[giOccNotesAttCount];
        if (!fld_fill_attr_field(paf, p, 0)) return 1;
        if (find_occurrence_note(paf->name, &paf->attr_tag) == 0) {
            giOccNotesAttCount++;
            NUV_TRACE("Occurrence Tag = [%x]\n", paf->attr_tag);
        } else {
            iResult = 1;
        }
    }
    return iResult;
}

// Appends one entry to the colon list for a heading that has already lost its "New" prefix and its
// modifiers. It then marks system properties, RUX columns and project lists. The reference from
// the column to the entry is set later by NUV_UPL_FLD_store_attribute_field_list.
void NUV_UPL_process_colon_field_header(const char *pszHeading, int p)
{
    NUV_TRACE_SCOPE("NUV_UPL_process_colon_field_header");
    const char *pszColon = strchr(pszHeading, ':');
    if (pszColon == NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_process_colon_field_header(no colon!)");
        return;
    }
    if (gplColonFieldsList.count == 0) NUV_LST_ptr_init(&gplColonFieldsList, sizeof(NUV_UPL_colon_field_t));
    NUV_LST_ptr_add(&gplColonFieldsList);
    NUV_UPL_colon_field_t *pcf =
        (NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, gplColonFieldsList.count - 1);

    // The precision limits the copy to the text before the colon: for "IM:color" it is 2, which
    // gives the code "IM" and, below, the name "color".
    NUV_STR_format(pcf->obj_type_code, "%.*s", (int)(pszColon - pszHeading), pszHeading);
    NUV_STR_copy(pcf->name, sizeof(pcf->name), pszColon + 1);
    pcf->iFieldNo = p;
    NUV_TRACE("Colon field = [%s][%d]\n", pszHeading, p);
    NUV_TRACE("patColonField->obj_type_code = [%s]\n", pcf->obj_type_code);
    NUV_TRACE("patColonField->name          = [%s]\n", pcf->name);

    // Passing NULL asks only whether the name is a system property and records no position.
    pcf->iIsSystemField = NUV_UPL_is_system_keyword_field(pcf->name, p, NULL);
    pcf->ignore_as_prop_field = 0;
    NUV_UPL_check_if_rux_field(pszHeading, p);

    // The fixed text is searched for the property name. The test for an empty name is needed
    // because strstr finds an empty string in any text.
    if (pcf->name[0] != '\0' && strstr("project_list,projects_list,project_ids", pcf->name) != NULL) {
        giProjectListFieldFound = 1;
        NUV_TRACE("Found a project list field property\n");
    }
}

// Marks column p as a RUX column when the configuration asks for it. A flag already set by .RUX or
// .ON_CLASS stays, and the configuration never clears one.
void NUV_UPL_check_if_rux_field(const char *pszHeading, int p)
{
    NUV_TRACE_SCOPE("NUV_UPL_check_if_rux_field");
    if (p < 1 || p >= NUV_UPL_MAX_FIELDS) return;
    NUV_UPL_field_props_t *pfp = gapfpFieldProps[p];
    if (pfp == NULL) {
        pfp = (NUV_UPL_field_props_t *)malloc(sizeof(NUV_UPL_field_props_t));
        if (pfp == NULL) return;
        NUV_UPL_init_field_props(pfp, pszHeading, p);
        // Only this reference is set, so the column's pfpFieldProps stays NULL for a record made
        // here. fld_free_column_records allows for that.
        gapfpFieldProps[p] = pfp;
    }
    if (pfp->iRuxField) return;

    if (gpszColonPropsAttrs != NULL && strcmp(gpszColonPropsAttrs, "ALL") == 0) {
        pfp->iRuxField = 1;
        NUV_TRACE("[%s] set as RUX field due to value ALL.\n", pszHeading);
        return;
    }
    const char *pszColon = strchr(pszHeading, ':');
    const char *pszProp = pszColon != NULL ? pszColon + 1 : NULL;
    // A configured name may be the whole heading or just the property: for "IM:color" both
    // "IM:color" and "color" match. A heading without a colon is compared as a whole only.
    for (int i = 0; i < giColonPropsAttrCount; i++) {
        const char *pszName = gppszColonPropsAttrs[i];
        if (pszName == NULL) continue;
        if (strcmp(pszName, pszHeading) == 0 || (pszProp != NULL && strcmp(pszName, pszProp) == 0)) {
            pfp->iRuxField = 1;
            NUV_TRACE("[%s] is a RUX field.\n", pszHeading);
            return;
        }
    }
}

// Tells whether a name is a system property, under its column name or its property name, so
// "Owner" and "owning_user" give the same answer. With psd given, the column number is stored in
// the matching member. A NULL name means the attribute name of column p.
int NUV_UPL_is_system_keyword_field(const char *pszName, int p, NUV_UPL_sys_data_t *psd)
{
    NUV_TRACE_SCOPE("NUV_UPL_is_system_keyword_field");
    int iValid = p >= 0 && p < NUV_UPL_MAX_FIELDS;
    if (pszName == NULL) {
        pszName = iValid ? gfdFieldData[p].szAttrName : "";
        NUV_TRACE("NUV_UPL_is_system_keyword_field: Field Name = '%s'\n", pszName);
    }
    // The current value of the column, used only in the trace; an invalid column gives an empty
    // text.
    const char *pszValue = iValid ? gaszFields[p] : "";

    static const struct {
        const char *pszKeyword;
        const char *pszAlso;
        // The offset of the member that takes the column number lets one loop serve all keywords.
        // The store below goes through an int pointer, so each member listed must be an int.
        size_t iOffset;
        const char *pszTrace; /* with the name and the value; none for Name and Desc */
    } aKeywords[] = {
        {"CreateDate", "creation_date", offsetof(NUV_UPL_sys_data_t, CrtDateFld),
         "NUV_UPL_is_system_keyword_field: Create Date Field: '%s' = '%s'\n"},
        {"ModifyDate", "last_mod_date", offsetof(NUV_UPL_sys_data_t, ModDateFld),
         "NUV_UPL_is_system_keyword_field: Last Mod Date Field: '%s' = '%s'\n"},
        {"Owner", "owning_user", offsetof(NUV_UPL_sys_data_t, OwnerFld),
         "NUV_UPL_is_system_keyword_field: Owner Field: '%s' = '%s'\n"},
        {"Group", "owning_group", offsetof(NUV_UPL_sys_data_t, GroupFld),
         "NUV_UPL_is_system_keyword_field: Group Field: '%s' = '%s'\n"},
        {"LastModBy", "last_mod_user", offsetof(NUV_UPL_sys_data_t, ModByFld),
         "NUV_UPL_is_system_keyword_field: Last Mod By Field: '%s' = '%s'\n"},
        {"Status", "release_status_list", offsetof(NUV_UPL_sys_data_t, StatusFld),
         "NUV_UPL_is_system_keyword_field: Release Status Field: '%s' = '%s'\n"},
        {"Name", NULL, offsetof(NUV_UPL_sys_data_t, NameFld), NULL},
        {"Desc", NULL, offsetof(NUV_UPL_sys_data_t, DescFld), NULL},
    };
    for (size_t i = 0; i < sizeof(aKeywords) / sizeof(aKeywords[0]); i++) {
        if (strcmp(pszName, aKeywords[i].pszKeyword) != 0 &&
            (aKeywords[i].pszAlso == NULL || strcmp(pszName, aKeywords[i].pszAlso) != 0)) {
            continue;
        }
        if (psd != NULL) *(int *)((char *)psd + aKeywords[i].iOffset) = p;
        if (aKeywords[i].pszTrace != NULL) {
            NUV_TRACE(aKeywords[i].pszTrace, pszName, pszValue);
        } else {
            NUV_TRACE("NUV_UPL_is_system_keyword_field: Found %s field.\n", pszName);
        }
        return 1;
    }
    NUV_TRACE("NUV_UPL_is_system_keyword_field: Not a keyword system field.\n\n");
    return 0;
}

void init_object_system_data(NUV_UPL_sys_data_t *psd)
{
    if (debug_trace_on) NUV_trace_line("init_object_system_data()\n");
    memset(psd, 0, sizeof(*psd));
    // Starts at -1 and not at 0 like the other members, so zeroing the record is not enough to
    // reset it.
    psd->StatusFld = -1;
}

/* ---- search fields ----------------------------------------------------------------------------- */

int NUV_UPL_process_a_find_field(NUV_UPL_field_props_t *pfp)
{
    // Turns the value of a .FIND modifier into a class and its attributes. The caller must have
    // set pszFindString and made sure that the separator is configured and occurs in it. Returns 0
    // on success and nonzero otherwise.
    NUV_TRACE_SCOPE("NUV_UPL_process_a_find_field");
    NUV_UPL_find_field_data_t *pffd = (NUV_UPL_find_field_data_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_find_field_data_t));
    if (pffd == NULL) return 1;
    memset(pffd, 0, sizeof(*pffd));
    // Attached before anything can fail, so the record is released with the column even when a
    // later step returns early.
    pfp->pffFindFieldData = pffd;

    // The text is cut in place. With '~' as the separator, "Item~object_name~object_desc" leaves
    // "Item" in pszFindString and "object_name~object_desc" as the attributes, which the split
    // below turns into two names.
    char *pszSep = strstr(pfp->pszFindString, gpszFindFieldDataSeparator);
    const char *pszAttrs = "";
    if (pszSep != NULL) {
        *pszSep = '\0';
        pszAttrs = pszSep + strlen(gpszFindFieldDataSeparator);
    }
    pffd->pszClassName = NUV_STR_dup(pfp->pszFindString);
    const char *pszHeading = pfp->pszFieldText != NULL ? pfp->pszFieldText : "";

    if (NUV_HDK_CALL(RUX_class_id_of_class(pffd->pszClassName, &pffd->tClassId)) != 0 || pffd->tClassId == NULLTAG) {
        // The lookup may succeed and still give no class. retcode is 0 then, so 1 is returned to
        // keep the result nonzero.
        int iCode = retcode != 0 ? retcode : 1;
        NUV_STR_format(gszMsg, "** ERROR: Invalid class '%s' in .FIND field header '%s'!", pffd->pszClassName,
                       pszHeading);
        write_msg();
        return iCode;
    }

    NUV_split_string(pszAttrs, gpszFindFieldDataSeparator, &pffd->iAttrCount, &pffd->ppszAttrNames);
    if (pffd->iAttrCount > 0) {
        // Both arrays run parallel to ppszAttrNames. They are zeroed below, so an attribute that
        // the loop skips keeps id 0 and type 0.
        pffd->ptAttrFieldIDs = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t) * (size_t)pffd->iAttrCount);
        pffd->piAttrFieldTypes = (int *)NUV_HEAP_alloc(sizeof(int) * (size_t)pffd->iAttrCount);
        if (pffd->ptAttrFieldIDs == NULL || pffd->piAttrFieldTypes == NULL) return 1;
        memset(pffd->ptAttrFieldIDs, 0, sizeof(tag_t) * (size_t)pffd->iAttrCount);
        memset(pffd->piAttrFieldTypes, 0, sizeof(int) * (size_t)pffd->iAttrCount);
    }

    int iIsItem = NUV_UPL_is_descended_from_class(pffd->pszClassName, "Item");
    // Tested only when the class is no item class, so at most one of the two flags is set.
    int iIsRev = !iIsItem && NUV_UPL_is_descended_from_class(pffd->pszClassName, "ItemRevision");
    int iErrors = 0;
    for (int i = 0; i < pffd->iAttrCount; i++) {
        const char *pszAttr = pffd->ppszAttrNames[i];
        // These identifiers are accepted for item and revision classes without an attribute
        // lookup, so their id stays 0. Code that uses the record has to recognise them by name.
        if ((iIsItem && strstr("ItemID|ITEM_ID", pszAttr) != NULL) ||
            (iIsRev && strstr("ItemID|ITEM_ID|RevID|REV_ID", pszAttr) != NULL)) {
            NUV_TRACE("Allow special .FIND attr '%s' for Item class '%s'\n", pszAttr, pffd->pszClassName);
            continue;
        }
        if (NUV_HDK_CALL(RUX_attr_id_of_attr(pszAttr, pffd->pszClassName, &pffd->ptAttrFieldIDs[i])) != 0) {
            NUV_STR_format(gszMsg, "** ERROR: Invalid attribute '%s' in class '%s' in .FIND field header '%s'!\n",
                           pszAttr, pffd->pszClassName, pszHeading);
            write_msg();
            iErrors++;
        } else {
            // The type can be asked for only once the attribute id above is known.
            NUV_HDK_CALL(RUX_type_of_att(pffd->tClassId, pffd->ptAttrFieldIDs[i], &pffd->piAttrFieldTypes[i]));
        }
    }
    // An invalid attribute does not end the loop, so each bad name in the heading gets its own
    // message.
    return iErrors;
}

void NUV_UPL_OBJ_init_find_object_field_data(NUV_UPL_find_objects_field_data_t *pfofd)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_init_find_object_field_data");
    NUV_TRACE("NUV_UPL_OBJ_init_find_object_field_data   *** INIT STRUCT ***\n");
    memset(pfofd, 0, sizeof(*pfofd));
}

// A FormName column finds the object it names in general, except in the three forms modes: there
// it names the line's form, which would otherwise be looked up as its own parent.
static int fld_is_forms_mode(void)
{
    // Compared as whole names, case included. Without a mode the answer is "no forms mode", so
    // FormName then counts as a general object column.
    static const char *const apszFormsModes[] = {"FORMS", "CREATE_FORMS", "UPDATE_FORMS"};
    if (gpszMode == NULL) return 0;
    for (const char *pszMode : apszFormsModes)
        if (strcmp(gpszMode, pszMode) == 0) return 1;
    return 0;
}

// Returns 1 for a FormName column outside the forms modes and 0 otherwise. It tests the attribute
// name, so a prefix before a colon makes no difference. The column number is used unchecked, and
// the caller has tested its range.
int NUV_UPL_FLD_check_for_general_field(int p)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_check_for_general_field");
    const char *pszName = gfdFieldData[p].szAttrName;
    NUV_TRACE("Field [%d] = [%s]\n", p, pszName);
    if (strcmp(pszName, "FormName") != 0) return 0;
    NUV_TRACE("Got a '%s' field.\n", pszName);
    if (fld_is_forms_mode()) {
        NUV_TRACE("But ignoring on forms mode!\n");
        return 0;
    }
    return 1;
}

// Decides from the modifiers, then from the name, how a column searches for objects, and attaches
// a search record when it does. It needs the finished modifier record and attribute name, so it
// runs last for a heading. The result is 0 in all cases.
int NUV_UPL_FLD_process_search_field(int p)
{
    NUV_TRACE_SCOPE("NUV_UPL_FLD_process_search_field");
    if (p < 1 || p >= NUV_UPL_MAX_FIELDS) return 0;
    NUV_UPL_field_data_t *pfd = &gfdFieldData[p];
    // A column that has its search record keeps it, which also avoids listing the column a second
    // time as a general object column.
    if (pfd->pfofdFindObjectsFieldData != NULL) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_FLD_process_search_field( already defined )");
        return 0;
    }
    NUV_TRACE("Field No     = [%d]\n", p);
    NUV_TRACE("Attr Name    = [%s]\n", pfd->szAttrName);
    NUV_TRACE("Field String = [%s]\n", pfd->szFullFieldText);

    int iMode = NUV_UPL_OSM_NONE;
    // Stays 1 only while no modifier has chosen a mode and the column is not Object. The name test
    // further down is then the last chance.
    int iCheckItem = 1;
    const NUV_UPL_field_props_t *pfp = pfd->pfpFieldProps;
    if (pfp == NULL) {
        NUV_TRACE("Not a dot prop, so can't be a special search field!\n");
    } else {
        NUV_TRACE("Object Type Code label = [%s]\n", pfp->pszObjectTypeLabel != NULL ? pfp->pszObjectTypeLabel : "");
        NUV_TRACE("Is TAG  field = [%d]\n", pfp->iTagField);
        NUV_TRACE("Is FIND field = [%d]\n", pfp->iFindField);
        NUV_TRACE("Is QRY  field = [%d]\n", pfp->iQryField);
        NUV_TRACE("Is KEY  field = [%d]\n", pfp->iKeyField);
        // The first flag that is set wins, in the order TAG, FIND, QRY, KEY. A column with both
        // .TAG and .KEY=label is searched by tag.
        if (pfp->iTagField) {
            NUV_TRACE("TAG Field!\n");
            iMode = NUV_UPL_OSM_TAG;
        } else if (pfp->iFindField) {
            NUV_TRACE("FIND Field!\n");
            iMode = NUV_UPL_OSM_FIND;
        } else if (pfp->iQryField) {
            NUV_TRACE("QRY Field!\n");
            iMode = NUV_UPL_OSM_QRY;
        } else if (pfp->iKeyField) {
            NUV_TRACE("KEY Field!\n");
            if (fld_is_set(pfp->pszObjectTypeLabel)) {
                NUV_TRACE("With Object Type Code Label!  Storing as search mode 'mfk'.\n");
                iMode = NUV_UPL_OSM_MFK;
            } else {
                NUV_TRACE("But no object type search code defined.  So leave as a normal KEY field.\n");
            }
        }
        if (strcmp(pfd->szAttrName, "Object") == 0) {
            NUV_TRACE("Got an object search field.\n");
            fld_append_int(&gpiGeneralObjectFields, &giGeneralObjectFieldsCount, p);
            // Object always needs a search, so it falls back to the tag mode, while
            // "Object.FIND=abc" keeps its FIND mode.
            if (iMode == NUV_UPL_OSM_NONE) {
                NUV_TRACE("Defaulting to a TAG Field!\n");
                iMode = NUV_UPL_OSM_TAG;
            }
            iCheckItem = 0;
        } else if (iMode != NUV_UPL_OSM_NONE) {
            iCheckItem = 0;
        }
    }
    if (iCheckItem) {
        // An item ID column is searched by item even without modifiers. The empty name is excluded
        // first because strstr would find it in any text.
        if (pfd->szAttrName[0] != '\0' && strstr("ItemID|ParentID|ChildID|EffEndItem", pfd->szAttrName) != NULL) {
            NUV_TRACE("Got an item ID search field.\n");
            fld_append_int(&gpiGeneralObjectFields, &giGeneralObjectFieldsCount, p);
            iMode = NUV_UPL_OSM_ITEM;
        } else if (NUV_UPL_FLD_check_for_general_field(p)) {
            // FormName joins the general object columns but gets no mode of its own, so no search
            // record is made for it here.
            fld_append_int(&gpiGeneralObjectFields, &giGeneralObjectFieldsCount, p);
        }
    }
    if (iMode != NUV_UPL_OSM_NONE) {
        NUV_UPL_find_objects_field_data_t *pfofd =
            (NUV_UPL_find_objects_field_data_t *)NUV_HEAP_alloc(sizeof(NUV_UPL_find_objects_field_data_t));
        // When memory runs out the reference stays NULL, and the column is then treated as one
        // without a search.
        if (pfofd != NULL) {
            NUV_UPL_OBJ_init_find_object_field_data(pfofd);
            // Set after the initialisation, which zeroes the whole record.
            pfofd->osmSearchMode = iMode;
            pfd->pfofdFindObjectsFieldData = pfofd;
        }
    } else {
        NUV_TRACE("Not a search field.\n");
    }
    NUV_TRACE("osmSearchMode = [%d]\n", iMode);
    return 0;
}

/* ---- reset (tests) ----------------------------------------------------------------------------- */

void fld_reset_header_state(void)
{
    // Makes the next '!' line count as the first one again. On its own this leaves the old columns
    // in place, which NUV_UPL_FLD_reset_field_model clears.
    s_iHeaderRead = 0;
}

/* The records a column owns. pszFieldValue only borrows a value of its table column. */
static void fld_free_props(NUV_UPL_field_props_t *pfp)
{
    fld_free_find_data(pfp);
    // The addresses of all texts the record owns. A new heap text in the record has to be added
    // here as well, or it is lost on reset.
    char **appszTexts[] = {&pfp->pszFieldText,  &pfp->pszClassName,   &pfp->pszBOTypeName,  &pfp->pszLangID,
                           &pfp->pszFindString, &pfp->pszAttrName,    &pfp->pszOnClassName, &pfp->pszObjectTypeLabel,
                           &pfp->pszTableName,  &pfp->pszTableColAttr};
    for (char **ppsz : appszTexts) NUV_FREE(*ppsz);
    NUV_FREE(pfp->piTableColFields);
    free(pfp); /* made by fld_new_props */
}

static void fld_free_column_records(int p)
{
    NUV_UPL_field_props_t *pfp = gapfpFieldProps[p];
    // When only the second reference is set, it becomes pfp. The comparison below then finds the
    // two equal and does not free the record again.
    if (pfp == NULL) pfp = gfdFieldData[p].pfpFieldProps;
    if (pfp != NULL) fld_free_props(pfp);
    if (gfdFieldData[p].pfpFieldProps != pfp && gfdFieldData[p].pfpFieldProps != NULL)
        fld_free_props(gfdFieldData[p].pfpFieldProps);
    NUV_UPL_find_objects_field_data_t *pfofd = gfdFieldData[p].pfofdFindObjectsFieldData;
    if (pfofd != NULL) {
        // The lists inside the search record go first, since the record holds the only pointers to
        // them used here.
        NUV_FREE(pfofd->piQryFields);
        NUV_FREE(pfofd->ptObjects);
        NUV_FREE(pfofd->ptPrevObjects);
        NUV_FREE(pfofd);
    }
}

/* Forgets the header and frees every record it made: the field model is built once per run, so
 * only a caller that reads several headers in one process (tests, fuzzing) needs this. */
void NUV_UPL_FLD_reset_field_model(void)
{
    // Goes over the whole array and not just up to giMaxFields, so records are found even if the
    // column count was not set yet. It must run before the memset calls below, which wipe the
    // pointers to them.
    for (int p = 0; p < NUV_UPL_MAX_FIELDS; p++) {
        NUV_FREE(gfdFieldData[p].pszPreviousValue);
        fld_free_column_records(p);
        gaszFields[p][0] = '\0';
    }
    memset(gfdFieldData, 0, sizeof(gfdFieldData));
    memset(gaszFieldNames, 0, sizeof(gaszFieldNames));
    memset(gapfpFieldProps, 0, sizeof(gapfpFieldProps));
    memset(gaiFieldPropLength, 0, sizeof(gaiFieldPropLength));
    giMaxFields = 0;
    gszFieldSeparator[0] = '\0';
    giHeaderFound = 0;
    giDataLineCount = 0;
    giBomDeleteFieldPos = 0;
    // The count is needed to free the names, so it is zeroed only afterwards. The pointer is
    // cleared by hand because the helper works on a copy of it.
    fld_free_string_array(giBomUpdateFieldCount, gpszBomUpdateFields);
    gpszBomUpdateFields = NULL;
    giBomUpdateFieldCount = 0;
    fld_free_string_array(giPredUpdateFieldCount, gpszPredUpdateFields);
    gpszPredUpdateFields = NULL;
    giPredUpdateFieldCount = 0;
    memset(gaiParentKeyFields, 0, sizeof(gaiParentKeyFields));
    memset(gaiChildKeyFields, 0, sizeof(gaiChildKeyFields));
    glKeyFieldFound = false;
    NUV_FREE(gpiPropagateFields);
    // List and count are reset together, as fld_append_int uses the count as the index of the next
    // entry.
    giPropagateFieldsCount = 0;
    memset(&item_pos, 0, sizeof(item_pos));
    memset(&rev_pos, 0, sizeof(rev_pos));
    memset(&fld_pos, 0, sizeof(fld_pos));
    memset(&folder_pos, 0, sizeof(folder_pos));
    // Uses the init function and not a plain memset, because StatusFld has to start at -1.
    init_object_system_data(&gsdSysData);
    giItemUpdateFields = 0;
    giRevUpdateFields = 0;
    NUV_LST_ptr_free(&gplColonFieldsList);
    // Brings the count back to 0, which makes the next colon heading initialise the list again.
    memset(&gplColonFieldsList, 0, sizeof(gplColonFieldsList));
    // Resetting the counts is enough for the three attribute arrays: entries are read up to the
    // count and are filled anew before they are counted.
    giItemMasterAttCount = 0;
    giRevMasterAttCount = 0;
    giOccNotesAttCount = 0;
    giProjectListFieldFound = 0;
    NUV_FREE(gpiGeneralObjectFields);
    giGeneralObjectFieldsCount = 0;
    fld_reset_header_state();
    fld_reset_defaults_state();
    fld_reset_line_state();
    fld_reset_object_state();
}
