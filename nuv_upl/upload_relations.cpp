/*
 * upload_relations.cpp
 *
 * The relations module: its options, arguments, columns and settings block, the relation types
 * resolved at the header, the relation type of a line and the attachment kinds, the relations
 * upload of a line, and the attach and find services of the other modes.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "upload_relations.h"

// Attaches the child objects of an upload line to its parents under a relation type, and can also
// cut such links or move them to another type. init_relations puts back defaults, then the
// settings keywords, the command line and the column headings fill the shared globals.
// set_defaults_rel turns names into type tags and check_fields_rel works out which kinds of object
// the columns describe. Per line, create_rel finds the parents and passes them to the paste or cut
// service. rel_attach_objects does similar work for one known pair, using the same rel_pos, line
// cells and cached relation type.
NUV_UPL_REL_positions_t rel_pos;

char *gpszRelName = NULL;
// Stays NULLTAG until rel_resolve_all looks the name up, which needs a running session. The type
// tags below follow the same rule.
tag_t gtRelType = NULLTAG;
char *gpszNewRelName = NULL;
// Raised from three places: the -newrel= argument, the NEW RELATION NAME keyword and a NewRelation
// column. Once it is set, create_rel2 sends lines to the cut service even when CUT RELATIONS is
// off.
int giNewRelation = 0;
tag_t gtNewRelType = NULLTAG;
char *gpszRelParentType = NULL;
char *gpszRelChildType = NULL;
int giCutRelations = 0;
int giPasteRelations = 1;
char *gpszRelParentDskType = NULL;
char *gpszRelChildDskType = NULL;
char *gpszParentRelationName = NULL;
tag_t gtParentRelType = NULLTAG;
char *gpszChildRelationName = NULL;
tag_t gtChildRelType = NULLTAG;
char *gpszRelMultiParentOption = NULL;
// The number is what the line code tests; the text beside it is what the settings block prints.
// rel_multi_option carries the text over into the number, so changing the text after
// set_defaults_rel has no effect.
int giRelMultiParentOption = NUV_UPL_REL_MULTI_FIRST;
char *gpszRelMultiChildOption = NULL;
int giRelMultiChildOption = NUV_UPL_REL_MULTI_FIRST;
int giRelKelvardOverride = 0;
int giRelDuplicatesFound = 0;

/* The one-entry cache of get_rel_type. */
static char s_szCachedRelName[NUV_UPL_REL_NAME_SIZE] = "";
// Belongs to the name in s_szCachedRelName and has meaning while s_iCacheValid is 1. The three are
// changed together.
static tag_t s_tCachedRelType = NULLTAG;
static int s_iCacheValid = 0;

/* The parents of the relations upload, set up on the run's first line. */
static NUV_UPL_OBJ_gen_obj_data_t genParentObjects;
// Also tells whether genParentObjects has been initialised: init_relations releases that structure
// when this is 0, since before the first line there is nothing set up to release.
static int s_iFirstRelLine = 1;

/* ------------------------------------------------------------------------------------------------
 * Module callbacks
 * ------------------------------------------------------------------------------------------------ */
void usage_rel(void)
{
    printf("\n");
    printf("       RELATIONS\n");
    printf("       =========\n");
    printf("\n");
    printf("       Used to attach (child) objects to (parent) objects by a relation.\n");
    printf("\n");
    printf(" (rel)   -rel=RelName       ,  where RelName = Name of Relation to populate\n");
    printf("            CFG OPTION         %s\n", "RELATION NAME");
    printf("\n");
    printf(" (rel)   -newrel=NewRelName ,  where NewRelName = Name of New Relation to populate\n");
    printf("            CFG OPTION         %s\n", "NEW RELATION NAME");
    printf("\n");
}

// Takes each option from a table, so a further text option needs one more row. Empty values of the
// other three options are stored: an empty -rel= is later replaced by the default in
// rel_resolve_all, and an empty -pt= counts as no parent type in NUV_UPL_REL_set_attachment_types.
void check_args_rel(void)
{
    NUV_TRACE_SCOPE("check_args_rel");
    static const struct {
        const char *pszArg;
        char **ppszGlobal;
        const char *pszLabel;
    } s_aArgs[] = {{"-rel=", &gpszRelName, "Relation"},
                   {"-pt=", &gpszRelParentType, "Parent Type"},
                   {"-ct=", &gpszRelChildType, "Child Type"},
                   {"-newrel=", &gpszNewRelName, "New Relation"}};
    for (const auto &a : s_aArgs) {
        const char *pszValue = HDK_ask_cli_argument(a.pszArg);
        if (pszValue == NULL) continue;
        /* an empty new relation names no move: ignored, as the empty NEW RELATION NAME keyword is */
        if (a.ppszGlobal == &gpszNewRelName && pszValue[0] == '\0') continue;
        NUV_FREE(*a.ppszGlobal);
        *a.ppszGlobal = NUV_STR_dup(pszValue);
        NUV_UPL_write_cfg_option("CLA", a.pszLabel, pszValue);
        /* a new relation name moves the line's children, as NEW RELATION NAME does */
        if (a.ppszGlobal == &gpszNewRelName) giNewRelation = 1;
    }
}

void rel_read_preferences(void)
{
    NUV_TRACE_SCOPE("rel_read_preferences");
}

void record_settings_rel(void)
{
    NUV_STR_format(gszMsg, "  << RELATIONS Settings >>\n\n");
    record_msg();
    NUV_UPL_write_cfg_option("", "RELATION NAME", gpszRelName);
    NUV_UPL_write_cfg_option("", "NEW RELATION NAME", gpszNewRelName);
    NUV_UPL_write_cfg_option("", "RELATION PARENT TYPE", gpszRelParentType);
    NUV_UPL_write_cfg_option("", "RELATION CHILD TYPE", gpszRelChildType);
    NUV_UPL_write_cfg_option("", "CUT RELATIONS", giCutRelations != 0 ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "PASTE RELATIONS", giPasteRelations != 0 ? "ON" : "OFF");
    NUV_UPL_write_cfg_option("", "New in 8.0.0...", NULL);
    NUV_UPL_write_cfg_option("", "RELATION PARENT DSK TYPE", gpszRelParentDskType);
    NUV_UPL_write_cfg_option("", "RELATION CHILD DSK TYPE", gpszRelChildDskType);
    NUV_UPL_write_cfg_option("", "RELATION PARENT RELATION", gpszParentRelationName);
    NUV_UPL_write_cfg_option("", "RELATION CHILD RELATION", gpszChildRelationName);
    // This is the configured text, which can differ from the option in force. A word such as
    // "LAST" would be printed here, yet rel_multi_option leaves the number at its previous value.
    NUV_UPL_write_cfg_option("", "RELATION MULTI PARENT OPTION", gpszRelMultiParentOption);
    NUV_UPL_write_cfg_option("", "", "NONE | FIRST (default) | ALL");
    NUV_UPL_write_cfg_option("", "RELATION MULTI CHILD OPTION", gpszRelMultiChildOption);
    NUV_UPL_write_cfg_option("", "", "NONE | FIRST (default) | ALL");
    NUV_UPL_write_cfg_option("", "New in 10.11.0...", NULL);
    NUV_UPL_write_cfg_option("", "RELATION KELVARD OVERRIDE", giRelKelvardOverride != 0 ? "ON" : "OFF");
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

// The kinds are worked out from column positions, including those of the item and revision
// columns, so the headings have to be processed before this runs.
void check_fields_rel(void)
{
    NUV_TRACE_SCOPE("check_fields_rel");
    NUV_UPL_REL_set_attachment_types();
}

/* CUT RELATIONS and PASTE RELATIONS keep their value for a word that is neither on nor off. */
static void rel_on_off(const char *pszValue, int *piSwitch)
{
    if (strstr("ON|YES|1", pszValue) != NULL)
        *piSwitch = 1;
    else if (strstr("OFF|NO|0", pszValue) != NULL)
        *piSwitch = 0;
}

// Returns 1 when the keyword belongs to this module and 0 otherwise, so the caller can tell
// whether it was taken. Keywords are compared exactly, case included. A repeated text keyword
// replaces the earlier value, which is freed first.
int read_cfg_rel(const char *option, const char *value, const char *tag)
{
    static const struct {
        const char *pszKeyword;
        char **ppszGlobal;
    } s_aTexts[] = {{"RELATION NAME", &gpszRelName},
                    {"NEW RELATION NAME", &gpszNewRelName},
                    {"RELATION PARENT TYPE", &gpszRelParentType},
                    {"RELATION CHILD TYPE", &gpszRelChildType},
                    {"CUT RELATIONS", NULL},
                    {"PASTE RELATIONS", NULL},
                    {"RELATION PARENT RELATION", &gpszParentRelationName},
                    {"RELATION CHILD RELATION", &gpszChildRelationName},
                    {"RELATION MULTI PARENT OPTION", &gpszRelMultiParentOption},
                    {"RELATION MULTI CHILD OPTION", &gpszRelMultiChildOption},
                    {"RELATION PARENT DSK TYPE", &gpszRelParentDskType},
                    {"RELATION CHILD DSK TYPE", &gpszRelChildDskType},
                    {"RELATION KELVARD OVERRIDE", NULL}};
    for (const auto &t : s_aTexts) {
        if (strcmp(option, t.pszKeyword) != 0) continue;
        NUV_UPL_write_cfg_option(tag, option, value);
        // A row without a global is a switch, and switches are told apart by keyword. The last
        // branch serves RELATION KELVARD OVERRIDE because it is the one such row left, so a new
        // switch needs a branch of its own before it.
        if (t.ppszGlobal != NULL) {
            NUV_FREE(*t.ppszGlobal);
            *t.ppszGlobal = NUV_STR_dup(value);
            if (t.ppszGlobal == &gpszNewRelName) giNewRelation = 1;
        } else if (strcmp(option, "CUT RELATIONS") == 0) {
            rel_on_off(value, &giCutRelations);
        } else if (strcmp(option, "PASTE RELATIONS") == 0) {
            rel_on_off(value, &giPasteRelations);
        } else {
            NUV_UPL_is_on_value(value, &giRelKelvardOverride);
        }
        return 1;
    }
    return 0;
}

// Stores the position of a recognised heading in rel_pos and raises *used, which is left untouched
// for other headings. ChildType and RelChildType share one position, as do ChildName and
// RelChildName, so when both spellings occur the later column wins. Position 0 stands for a column
// that is absent.
void process_fld_rel(const char *field, int position, int *used)
{
    static const struct {
        const char *pszName;
        int *piPos;
    } s_aColumns[] = {{"RelationName", &rel_pos.RelationName},   {"NewRelation", &rel_pos.NewRelation},
                      {"ChildType", &rel_pos.ChildType},         {"RelChildType", &rel_pos.ChildType},
                      {"ChildName", &rel_pos.ChildName},         {"RelChildName", &rel_pos.ChildName},
                      {"ParentType", &rel_pos.ParentType},       {"ParentName", &rel_pos.ParentName},
                      {"ChildRelation", &rel_pos.ChildRelation}, {"ParentRelation", &rel_pos.ParentRelation},
                      {"ChildOwner", &rel_pos.ChildOwner},       {"ChildGroup", &rel_pos.ChildGroup},
                      {"ChildPUID", &rel_pos.ChildPUID},         {"ChildClass", &rel_pos.ChildClass},
                      {"ParentOwner", &rel_pos.ParentOwner},     {"ParentGroup", &rel_pos.ParentGroup},
                      {"ParentPUID", &rel_pos.ParentPUID},       {"ParentClass", &rel_pos.ParentClass}};
    for (const auto &c : s_aColumns) {
        if (strcmp(field, c.pszName) != 0) continue;
        *c.piPos = position;
        // The column alone turns the run into a move, whatever its cells hold. In
        // rel_attach_objects a line with a blank cell falls back on the configured new relation.
        if (c.piPos == &rel_pos.NewRelation) giNewRelation = 1;
        *used = 1;
        return;
    }
}

void print_summary_rel(void)
{
    NUV_TRACE_SCOPE("print_summary_rel");
}

/* Resolves a configured relation name at the header; a name that is no relation type ends the run. */
static void rel_resolve_configured(char **ppszName, tag_t *ptType, const char *pszFatal, const char *pszKeyword)
{
    char szName[NUV_UPL_REL_NAME_SIZE];
    NUV_STR_copy(szName, *ppszName);
    // The length is tested on the configured text, not on the copy, because a copy cut to the
    // buffer could match another relation type. An overlong name is refused before any lookup.
    if (strlen(*ppszName) >= sizeof(szName) || get_rel_type(szName, ptType) != 0) {
        // The keyword decides how many texts the message takes: a format passed with a keyword
        // needs two %s, one passed with NULL needs a single one.
        if (pszKeyword != NULL)
            NUV_STR_format(gszMsg, pszFatal, *ppszName, pszKeyword);
        else
            NUV_STR_format(gszMsg, pszFatal, *ppszName);
        write_msg();
        logout_and_exit();
    }
    NUV_FREE(*ppszName);
    *ppszName = NUV_STR_dup(szName);
}

// A null or unknown word leaves the option as it is, which is FIRST after init_relations. The
// comparison is exact, so "ALL" selects every parent or child while "all" keeps FIRST.
static void rel_multi_option(const char *pszValue, int *piOption)
{
    if (pszValue == NULL) return;
    if (strcmp(pszValue, "NONE") == 0)
        *piOption = NUV_UPL_REL_MULTI_NONE;
    else if (strcmp(pszValue, "FIRST") == 0)
        *piOption = NUV_UPL_REL_MULTI_FIRST;
    else if (strcmp(pszValue, "ALL") == 0)
        *piOption = NUV_UPL_REL_MULTI_ALL;
}

/* The configured relation types, in the order relation, new relation, parent relation, child
 * relation; the first that is no relation type ends the run. */
static void rel_resolve_all(void)
{
    // The relation comes first because get_rel_type falls back on gpszRelName for an empty name,
    // and the lookups further down may rely on that fallback.
    if (gpszRelName == NULL || gpszRelName[0] == '\0') {
        NUV_FREE(gpszRelName);
        gpszRelName = NUV_STR_dup("ORDA_specification");
    }
    /* the default is a setup step like a configured name: when it cannot be found the run ends
     * before any line, rather than charging the header with an error no row shows */
    rel_resolve_configured(&gpszRelName, &gtRelType, "\nERROR: Could not find relation type [%s]!\n", NULL);
    if (gpszNewRelName != NULL && gpszNewRelName[0] != '\0')
        rel_resolve_configured(&gpszNewRelName, &gtNewRelType, "\nERROR: Could not find New relation type [%s]!\n",
                               NULL);
    // Unlike the new relation, an empty parent or child relation is not skipped: get_rel_type then
    // resolves its own fallback, so the tag is set while the name stays empty. Neither pointer may
    // be null here; init_relations gives both a default text.
    rel_resolve_configured(&gpszParentRelationName, &gtParentRelType,
                           "\nERROR: Could not find Parent relation type [%s]!  Check option '%s'!\n",
                           "RELATION PARENT RELATION");
    rel_resolve_configured(&gpszChildRelationName, &gtChildRelType,
                           "\nERROR: Could not find Child relation type [%s]!  Check option '%s'!\n",
                           "RELATION CHILD RELATION");
}

void set_defaults_rel(void)
{
    NUV_TRACE_SCOPE("set_defaults_rel");
    /* Relation types live in the site: without a session (the header steps run on their own)
     * there is nothing to resolve them in. */
    logical lSession = false;
    RUX_is_running(&lSession);
    if (lSession) rel_resolve_all();
    if (gpszFormType == NULL || gpszFormType[0] == '\0') {
        NUV_FREE(gpszFormType);
        gpszFormType = NUV_STR_dup("*");
    }
    // Done with or without a session, since the option words need no lookup in the site.
    rel_multi_option(gpszRelMultiParentOption, &giRelMultiParentOption);
    rel_multi_option(gpszRelMultiChildOption, &giRelMultiChildOption);
    if (gpszMode != NULL && strcmp(gpszMode, "RELATIONS") == 0) geMode = NUV_MODE_MODULE;

    giRelationsCut = giRelationsCutFailed = giRelationsPasted = giRelationsPasteFailed = 0;
    giRelationsExisting = giParentsNotFound = giChildrenNotFound = giRelTypesNotFound = 0;
    // Positions cleared here have to be filled afterwards: a heading processed before this step
    // would be lost and its column treated as absent.
    rel_pos.ChildType = rel_pos.ChildName = rel_pos.ChildRelation = rel_pos.ParentType = rel_pos.ParentName = 0;
    rel_pos.ParentRelation = rel_pos.ChildOwner = rel_pos.ChildGroup = rel_pos.ChildPUID = rel_pos.ChildClass = 0;
    rel_pos.ParentOwner = rel_pos.ParentGroup = rel_pos.ParentPUID = rel_pos.ParentClass = 0;
}

// Prepares the module for a run, and has to come before the settings are read, since it would
// discard them. The parent and child relation names and both multi options get a text rather than
// being left empty, because later steps use them without a null test.
void init_relations(void)
{
    NUV_FREE(gpszRelName);
    NUV_FREE(gpszNewRelName);
    NUV_FREE(gpszRelParentType);
    NUV_FREE(gpszRelChildType);
    gtRelType = gtNewRelType = gtParentRelType = gtChildRelType = NULLTAG;
    giNewRelation = 0;
    NUV_FREE(gpszRelParentDskType);
    NUV_FREE(gpszRelChildDskType);
    gpszRelParentDskType = NUV_STR_dup("");
    gpszRelChildDskType = NUV_STR_dup("");
    NUV_FREE(gpszParentRelationName);
    NUV_FREE(gpszChildRelationName);
    gpszParentRelationName = NUV_STR_dup("ORDA_specification");
    gpszChildRelationName = NUV_STR_dup("ORDA_specification");
    NUV_FREE(gpszRelMultiParentOption);
    NUV_FREE(gpszRelMultiChildOption);
    gpszRelMultiParentOption = NUV_STR_dup("FIRST");
    gpszRelMultiChildOption = NUV_STR_dup("FIRST");
    giRelMultiParentOption = giRelMultiChildOption = NUV_UPL_REL_MULTI_FIRST;
    giRelKelvardOverride = 0;
    giCutRelations = 0;
    memset(&rel_pos, 0, sizeof(rel_pos));
    // Without this the first lookup of a new run could hand out the tag found in the previous one
    // instead of asking the site.
    s_szCachedRelName[0] = '\0';
    s_tCachedRelType = NULLTAG;
    s_iCacheValid = 0;
    /* The search records of the run are set up again on its first line. */
    if (!s_iFirstRelLine) NUV_UPL_OBJ_free_objects(&genParentObjects);
    s_iFirstRelLine = 1;
    NUV_UPL_REL_reset_children();
}

/* ------------------------------------------------------------------------------------------------
 * Relation type of a line, attachment kinds
 * ------------------------------------------------------------------------------------------------ */
int get_rel_type(const char *pszRelName, tag_t *ptRelType)
{
    NUV_TRACE_SCOPE("get_rel_type");
    const char *pszName = pszRelName;
    // A null or empty name is replaced by the first of these that is filled: the line's
    // RelationName cell, the configured relation, then ORDA_specification. With a configured
    // relation A and a cell holding B, an empty name resolves to B; with a blank cell it resolves
    // to A.
    if (pszName == NULL || pszName[0] == '\0') {
        if (rel_pos.RelationName > 0 && gaszFields[rel_pos.RelationName][0] != '\0')
            pszName = gaszFields[rel_pos.RelationName];
        else if (gpszRelName != NULL && gpszRelName[0] != '\0')
            pszName = gpszRelName;
        else
            pszName = "ORDA_specification";
    }
    *ptRelType = NULLTAG;
    // Refused before the cache is touched, as the cached copy would be cut and could then stand
    // for a different name. The message shows the first 40 characters.
    if (strlen(pszName) >= NUV_UPL_REL_NAME_SIZE) {
        NUV_STR_format(gszMsg, "Relation Type name '%.40s...' is longer than %d characters!", pszName,
                       NUV_UPL_REL_NAME_SIZE - 1);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    int iResult = 0;
    // One entry is enough because neighbouring lines tend to repeat a relation. The names A, A, B,
    // A cost three lookups: the second A is served from the cache, and B then pushes A out.
    if (!s_iCacheValid || strcmp(pszName, s_szCachedRelName) != 0) {
        NUV_STR_copy(s_szCachedRelName, pszName);
        s_iCacheValid = 1;
        iResult = NUV_REL_find_relation_type(s_szCachedRelName, &s_tCachedRelType);
        if (iResult != 0) NUV_UPL_STORE_HDK_ERRORS(iResult, "LNK_find_relation_type failed!");
    }
    *ptRelType = s_tCachedRelType;
    // A lookup can succeed and still find nothing, so the tag is tested apart from the result
    // code.
    if (*ptRelType == NULLTAG) {
        NUV_STR_format(gszMsg, "Relation Type '%s' does not exist. ", pszName);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    /* The result is this lookup's own: an earlier failure of the line does not make it fail. */
    return iResult;
}

// Gives the relation of one column, or the caller's default when the column is absent or its cell
// blank. The default tag is passed through without a lookup, as it was resolved at the header.
// pszRelName needs room for NUV_UPL_REL_NAME_SIZE characters and is filled on failure too. A name
// that is no type is counted and put in the status, but writing the row is left to the caller.
int NUV_UPL_REL_get_field_relation(int iFieldNo, const char *pszDefName, tag_t tDefType, char *pszRelName,
                                   tag_t *ptRelType)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_get_field_relation");
    if (iFieldNo > 0 && gaszFields[iFieldNo][0] != '\0') {
        NUV_STR_copy(pszRelName, NUV_UPL_REL_NAME_SIZE, gaszFields[iFieldNo]);
        if (get_rel_type(gaszFields[iFieldNo], ptRelType) != 0) {
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "RELATION TYPE NOT FOUND", NUV_UPL_STORE_APPEND);
            giRelTypesNotFound++;
            return -1;
        }
        return 0;
    }
    NUV_STR_copy(pszRelName, NUV_UPL_REL_NAME_SIZE, pszDefName != NULL ? pszDefName : "");
    *ptRelType = tDefType;
    return 0;
}

void NUV_UPL_REL_set_attachment_types(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_set_attachment_types");
    rel_pos.ChildDatasetName = NUV_UPL_REL_column("DsetName");
    rel_pos.ChildFormName = NUV_UPL_REL_column("FormName");
    rel_pos.otChildType = NUV_UPL_OT_OTHER;
    // The most specific column decides, so a DsetName column wins even when FormName or ChildName
    // is present as well, and the id columns count when none of those three exists.
    if (rel_pos.ChildDatasetName > 0)
        rel_pos.otChildType = NUV_UPL_OT_DATASET;
    else if (rel_pos.ChildFormName > 0)
        rel_pos.otChildType = NUV_UPL_OT_FORM;
    else if (rel_pos.ChildName > 0)
        rel_pos.otChildType = NUV_UPL_OT_OTHER;
    else if (fld_pos.ChildID > 0) {
        // A child id names a revision when there is a revision column or when the configured child
        // type is REV. With ChildID alone and no child type, the kind is ITEM.
        if (fld_pos.ChildRev > 0 || (gpszRelChildType != NULL && strcmp(gpszRelChildType, "REV") == 0))
            rel_pos.otChildType = NUV_UPL_OT_REV;
        else
            rel_pos.otChildType = NUV_UPL_OT_ITEM;
    }

    // A configured type wins over the columns. With none, item and revision columns together give
    // REV, an item column alone gives ITEM, and neither gives OTHER. A configured type other than
    // ITEM or REV leaves NONE.
    rel_pos.otParentType = NUV_UPL_OT_NONE;
    if (gpszRelParentType == NULL || gpszRelParentType[0] == '\0') {
        if (item_pos.ID > 0)
            rel_pos.otParentType = rev_pos.ID > 0 ? NUV_UPL_OT_REV : NUV_UPL_OT_ITEM;
        else
            rel_pos.otParentType = NUV_UPL_OT_OTHER;
    } else if (strcmp(gpszRelParentType, "ITEM") == 0) {
        rel_pos.otParentType = NUV_UPL_OT_ITEM;
    } else if (strcmp(gpszRelParentType, "REV") == 0) {
        rel_pos.otParentType = NUV_UPL_OT_REV;
    }
}

/* ------------------------------------------------------------------------------------------------
 * Relations upload of a line
 * ------------------------------------------------------------------------------------------------ */

/* Ends the line with a status word and the same text as its error; the row is written. */
static int rel_line_error(const char *pszText)
{
    // The row is written here, so callers just pass the -1 on; writing again after it would put
    // out a second row for the same failure.
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
    NUV_UPL_store_error(pszText);
    NUV_UPL_write_line();
    return -1;
}

// Finds the parents of the line and hands them to the cut or paste service. The first call also
// sets up the search record, which later lines reuse, so the column positions and the parent kind
// must be final before any line is processed.
int create_rel2(void)
{
    NUV_TRACE_SCOPE("create_rel2");
    char szText[NUV_UPL_LINE_MSG_SIZE];
    /* No line builds a thing with the lines after it: a batch ends at the size asked. What an empty
     * cell takes from an earlier line goes to the next batch with the search records (FINDER). */
    if (s_iFirstRelLine) {
        s_iFirstRelLine = 0;
        /* The parent and child searches never create or update a collaboration context. */
        giCreateCC = giCreateCCAlways = giUpdateCC = giCreateSC = giUpdateSC = 0;
        NUV_UPL_OBJ_init_structure(&genParentObjects);
        NUV_UPL_item_fields_data_t *pifd = &genParentObjects.ifdItemFieldsData;
        NUV_STR_format(pifd->osItemStatus.szLabel, "PARENT");
        NUV_STR_format(pifd->osRevStatus.szLabel, "PARENT");
        genParentObjects.iBuildLine = 1;
        genParentObjects.iParentChildFieldsCount = -1;
        NUV_UPL_find_fields(NULL, "ItemID,ParentID", NULL, &genParentObjects.iParentChildFieldsCount,
                            &genParentObjects.piParentChildFields);
        /* The revision column goes with the item column, so that a line naming a revision pastes to
         * that revision, as the parent kind says; an ITEM parent type keeps the item. */
        if (genParentObjects.iParentChildFieldsCount > 0 && rev_pos.ID > 0 && rel_pos.otParentType != NUV_UPL_OT_ITEM)
            NUV_UPL_FLD_add_field_to_list(rev_pos.ID, &genParentObjects.iParentChildFieldsCount,
                                          &genParentObjects.piParentChildFields);
        NUV_UPL_find_fields(NULL, NULL, "PARENT", &genParentObjects.iParentChildFieldsCount,
                            &genParentObjects.piParentChildFields);
        // The count was set to -1 before the searches. A value still below zero means no parent
        // column was listed, and it becomes an ordinary empty list.
        if (genParentObjects.iParentChildFieldsCount < 0) genParentObjects.iParentChildFieldsCount = 0;
        NUV_UPL_OBJ_keep_line_memory(&genParentObjects, "RELATIONS PARENT", 0);
    }

    // A PUID column replaces the search by fields for the whole run: a blank cell fails its line
    // instead of falling back on the item columns.
    if (rel_pos.ParentPUID > 0) {
        if (gaszFields[rel_pos.ParentPUID][0] == '\0') return rel_line_error("BLANK PARENT PUID");
        /* A uid that names no object, or one of the wrong class, leaves the record as it was:
         * the lookup's own result decides, never the previous line's parent. */
        if (NUV_UPL_OBJ_find_primary_object_by_puid(&genParentObjects) != 0 || genParentObjects.iObjectCount < 1 ||
            genParentObjects.tObject == NULLTAG) {
            NUV_UPL_OBJ_free_objects(&genParentObjects);
            return rel_line_error("PARENT NOT FOUND");
        }
    } else {
        // Taken before the search, which may raise both counters. If giItemsNotFound goes from 4
        // to 5 and no parent is found, it is put back to 4 and giParentsNotFound rises by one, so
        // the summary counts the line once.
        const int iItemsBefore = giItemsNotFound, iRevsBefore = giRevsNotFound;
        const int iResult = NUV_UPL_OBJ_find_primary_objects(&genParentObjects);
        // Missing search fields are a matter of the headings, not of this line. Every following
        // line would fail in the same way, so the run stops here.
        if (iResult == -2) {
            NUV_STR_format(gszMsg, "\n** ERROR: Exiting due to no parent search fields defined!\n\n");
            write_msg();
            logout_and_exit();
        }
        if (iResult != 0) NUV_UPL_OBJ_free_objects(&genParentObjects);
        if (genParentObjects.iObjectCount < 1) {
            /* the line's one failure is its parent's: not also the item or revision that names it */
            giItemsNotFound = iItemsBefore;
            giRevsNotFound = iRevsBefore;
            giParentsNotFound++;
            return rel_line_error("NO PARENTS FOUND");
        }
    }

    // NONE is the option that refuses several parents; with FIRST or ALL the whole list goes on to
    // the service. Three parents give the status "TOO MANY PARENTS [3]", while the error also
    // names the option to check. As the two texts differ, rel_line_error does not fit here.
    if (genParentObjects.iObjectCount > 1 && giRelMultiParentOption == NUV_UPL_REL_MULTI_NONE) {
        NUV_STR_format(szText, "TOO MANY PARENTS [%d]", genParentObjects.iObjectCount);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, szText, NUV_UPL_STORE_APPEND);
        NUV_STR_format(szText, "TOO MANY PARENTS [%d].  Check option '%s'.", genParentObjects.iObjectCount,
                       "RELATION MULTI PARENT OPTION");
        NUV_UPL_store_error(szText);
        NUV_UPL_write_line();
        return -1;
    }
    // A move takes this path too, because it starts by cutting the old link.
    if (giCutRelations || giNewRelation) return NUV_UPL_REL_cut_objects(&genParentObjects);
    return NUV_UPL_REL_paste_objects(&genParentObjects);
}

void create_rel(void)
{
    NUV_TRACE_SCOPE("create_rel");
    // After rel_resolve_all the name is no longer null, so this stops a run whose header steps had
    // no session and whose file has no RelationName column.
    if (rel_pos.RelationName == 0 && gpszRelName == NULL) {
        NUV_STR_format(gszMsg, "You must supply a Relation Name in the CFG file or in the data file!\n");
        write_msg();
        logout_and_exit();
    }
    // The result is dropped because the line errors raised in create_rel2 have already written
    // their row.
    create_rel2();
}

/* ------------------------------------------------------------------------------------------------
 * Services for other modules
 * ------------------------------------------------------------------------------------------------ */
/* The relation of a column of the line, with its note; -1 and the status word when it is no type. */
static int rel_line_column_type(int iFieldNo, const char *pszNotFound, tag_t *ptType)
{
    // Noted before the lookup, so that the row shows the name even when it is no relation type.
    // The caller has to make sure the cell is filled: for a blank one get_rel_type would quietly
    // resolve a default.
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gaszFields[iFieldNo], NUV_UPL_STORE_APPEND);
    if (get_rel_type(gaszFields[iFieldNo], ptType) != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszNotFound, NUV_UPL_STORE_APPEND);
        giRelTypesNotFound++;
        return -1;
    }
    return 0;
}

// Links one child to one parent that the caller has already found, cutting or moving the old link
// if asked. It returns -1 when a relation cell names no type. A cut or paste that fails ends the
// work but still returns 0, so a caller cannot learn of it from the result.
int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszStatus)
{
    NUV_TRACE_SCOPE("rel_attach_objects");
    char szType[NUV_UPL_REL_NAME_SIZE] = "", szName[NUV_UPL_REL_NAME_SIZE] = "";
    DSK_ask_object_type(tChild, szType);
    DSK_ask_name(tChild, szName);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_FROM_NULL);

    const char *pszLineRel = gpszRelName != NULL ? gpszRelName : "";
    // The tag resolved at the header serves lines whose cell is blank; a filled cell replaces both
    // the name and the tag.
    tag_t tRelType = gtRelType;
    if (rel_pos.RelationName > 0 && gaszFields[rel_pos.RelationName][0] != '\0') {
        pszLineRel = gaszFields[rel_pos.RelationName];
        if (rel_line_column_type(rel_pos.RelationName, "RELATION TYPE NOT FOUND", &tRelType) != 0) return -1;
    } else {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszLineRel, NUV_UPL_STORE_APPEND);
    }
    // A configured new relation is not noted at this point; its name goes on the separate row of
    // the paste.
    const char *pszLineNewRel = gpszNewRelName != NULL ? gpszNewRelName : "";
    tag_t tNewRelType = gtNewRelType;
    if (rel_pos.NewRelation > 0 && gaszFields[rel_pos.NewRelation][0] != '\0') {
        pszLineNewRel = gaszFields[rel_pos.NewRelation];
        if (rel_line_column_type(rel_pos.NewRelation, "NEW RELATION NOT FOUND", &tNewRelType) != 0) return -1;
    }

    /* The child hangs by the line's relation. It moves when a new relation in force differs from
     * that; CUT RELATIONS alone only cuts, since there is no relation to paste it under; a new
     * relation naming the line's own relation leaves it, so that the paste finds it there. */
    const int iAction = NUV_UPL_REL_cut_action(tRelType, tNewRelType);
    // Starts as the line's relation, which is right when nothing is cut. Cutting alone sets it to
    // NULLTAG, which blocks the paste below. A move from A to B sets it to B, so the child is cut
    // from A and pasted under B.
    tag_t tPasteType = tRelType;
    if (iAction != NUV_UPL_REL_CUT_KEEP) {
        // A failed cut stops before the paste, otherwise the child could end up under both
        // relations.
        if (NUV_UPL_REL_cut_lnk_object(tParent, tChild, tRelType, pszStatus) != 0) return 0;
        if (iAction == NUV_UPL_REL_CUT_ONLY) {
            tPasteType = NULLTAG;
        } else if (giPasteRelations) {
            // A move yields two rows. The cut is written first, then type, name and the new
            // relation are stored again for the row that reports the paste.
            NUV_UPL_write_line();
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, szType, NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szName, NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszLineNewRel, NUV_UPL_STORE_APPEND);
            tPasteType = tNewRelType;
        }
    }
    if (giPasteRelations && tPasteType != NULLTAG) {
        if (NUV_UPL_REL_paste_lnk_object(tParent, tChild, tPasteType, pszStatus) != 0) return 0;
    }
    if (rel_pos.otParentType == NUV_UPL_OT_ITEM)
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "(Item)", NUV_UPL_STORE_ADD);
    else if (rel_pos.otParentType == NUV_UPL_OT_REV)
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "(Rev)", NUV_UPL_STORE_ADD);
    return 0;
}

// Looks for an object related to tObject that matches the given type, name and ids. The result is
// 0 whether or not one is found, so callers have to test *ptFound against NULLTAG.
// giRelDuplicatesFound describes the latest call and is overwritten by the next.
int nuv_upl_find_relation(tag_t tObject, const char *pszRelName, tag_t tRelType, const char *pszObjType,
                          const char *pszObjName, const char *pszItemID, const char *pszRevID, tag_t *ptFound)
{
    NUV_TRACE_SCOPE("nuv_upl_find_relation");
    giRelDuplicatesFound = 0;
    *ptFound = NULLTAG;
    // Reached when the caller gives neither tag nor name; the empty name makes get_rel_type choose
    // the line's cell or the configured relation.
    if (tRelType == NULLTAG && (pszRelName == NULL || pszRelName[0] == '\0')) get_rel_type(pszRelName, &tRelType);
    int iCount = 0;
    tag_t *ptObjects = NULL;
    NUV_REL_find_relations(tObject, pszRelName, tRelType, pszObjType != NULL ? pszObjType : "",
                           pszObjName != NULL ? pszObjName : "", pszItemID != NULL ? pszItemID : "",
                           pszRevID != NULL ? pszRevID : "", &iCount, &ptObjects);
    if (iCount > 0) *ptFound = ptObjects[0];
    // The first match is the one returned, and the note counts the others: three matches give "[2]
    // DUPLICATES FOUND".
    if (iCount > 1) {
        char szText[64];
        NUV_STR_format(szText, "[%d] DUPLICATES FOUND", iCount - 1);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
        giRelDuplicatesFound = 1;
    }
    NUV_FREE(ptObjects);
    return 0;
}
