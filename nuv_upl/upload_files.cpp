// The datasets upload (mode DATASETS): the module's options, columns and settings block, and the
// dataset step of a line: find the parent, find or create the dataset, attach it, have its details
// and named references written (upload_files_update.cpp), apply check-in and check-out. The item
// upload (SEARCH FOR ITEMS BY) and the manufacturing upload call the same step.
#include <stddef.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_status_functions.h"
#include "upload_relations.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_files.h"
#include "upload_folders.h"
#include "upload_items.h"
#include "upload_objects.h"

// ---- options, columns and run-wide state --------------------------------------------------------

NUV_UPL_FILES_memory_t gdmDatasetMemory = {{1, 0, 0, 0, 1, 0, 1, 0, 0}, "", "", "", NULLTAG, NULLTAG, "", {NULL, 0}};
NUV_UPL_FILES_actions_t &gdaDSActions = gdmDatasetMemory.daActions;
int giCreateDataset = 0;
int giUpdateDataset = 0;
int giCreateNewDatasetVersion = 0;
int giDsetModByFieldCount = 0;
int giDuplicateDatasetNames = 0;
char *gpszDatasetType = NULL;
int giDatasetCheckIn = 0;
int giDatasetCheckOut = 0;
int giDatasetCancelCheckOut = 0;
char *gpszDatasetCICOReason = NULL;
char *gpszFileRefName = NULL;
char *gpszUpdateFileRefName = NULL;
int giUpdateFileRefName = 0;
char *gpszFormRefName = NULL;
char *gpszUpdateFormRefName = NULL;
int giUpdateFormRefName = 0;
char *gpszFileRefReplaceOption = NULL;
char *gpszFormRefReplaceOption = NULL;
NUV_UPL_FILES_positions_t file_pos;
int giSameDataset = 0;
int giImportFiles = 0;

static const char *const FL_MATCH_FILE_NAME = "MATCH FILE NAME";
static const char *const FL_MATCH_FORM_TYPE = "MATCH FORM TYPE";

// The last successful dataset type lookup. A failed one is never kept, so every line with an
// unknown type is told so.
static char szCachedType[129] = "";
static tag_t tCachedType = NULLTAG;
static tag_t tCachedTool = NULLTAG;
static char szCachedFormat[33] = "";

// The dataset type a caller hands in for the step in progress (manufacturing), or null.
static const char *gpszHandedType = NULL;

static int giReadCfgFilesCalled = 0;

// The item and revision of a DATASETS line.
static NUV_UPL_item_data_t idItem;

const char *nuv_upl_files_value(int iPos)
{
    return gaszFields[iPos > 0 ? iPos : 0];
}

// The dataset the lines of a group build: its name with the columns that name its parent (item,
// revision, the object columns), as the line gives them. The group's memory goes back with an undone
// line, so that the lines around a refused one stay one group.
typedef struct fl_group_memory_s {
    unsigned long long iLastKey; // the key of the line that last took a dataset, 0 for none
} fl_group_memory_t;
static fl_group_memory_t s_fgGroupMemory = {0};

static unsigned long long fl_key_add(unsigned long long iHash, const char *pszValue)
{
    for (const unsigned char *p = (const unsigned char *)pszValue; *p != '\0'; p++)
        iHash = (iHash ^ *p) * 1099511628211ULL;
    return (iHash ^ '\n') * 1099511628211ULL;
}

static unsigned long long fl_group_key(void)
{
    unsigned long long iHash = 14695981039346656037ULL;
    iHash = fl_key_add(iHash, nuv_upl_files_value(file_pos.DsetName));
    const int aiColumns[] = {item_pos.ID, rev_pos.ID};
    for (const int iPos : aiColumns)
        iHash = fl_key_add(iHash, iPos > 0 ? gaszFields[iPos] : "");
    for (int i = 0; i < giGeneralObjectFieldsCount; i++) iHash = fl_key_add(iHash, gaszFields[gpiGeneralObjectFields[i]]);
    return iHash != 0 ? iHash : 1;
}

const char *nuv_upl_files_text(const char *psz)
{
    return psz != NULL ? psz : "";
}

static void fl_set_text(char **ppsz, const char *pszValue)
{
    NUV_FREE(*ppsz);
    *ppsz = NUV_STR_dup(pszValue);
}

void nuv_upl_files_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

void nuv_upl_files_change(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

// ---- module record: usage, arguments, keywords, columns, header check, defaults, settings ---------

void usage_files(void)
{
    printf("\n       DATASETS\n       ========\n\n       Used to create datasets and import files.\n\n");
    printf("(file)   -ds_type=DS_Type   ,  where DS_Type = Dataset Type\n");
    printf("            CFG OPTION         %s\n\n", "DATASET TYPE");
    printf("(file)   -rel=RelName       ,  where RelName = Name of Relation to populate\n");
    printf("            CFG OPTION         %s\n\n", "RELATION NAME");
    printf("(file)   -pt=ParentType     ,  where ParentType = ITEM or REV\n");
    printf("                               Default = Latest REV\n");
    printf("            CFG OPTION         %s\n\n", "RELATION PARENT TYPE");
}

void check_args_files(void)
{
    NUV_TRACE_SCOPE("check_args_files");
    const char *pszValue = HDK_ask_cli_argument("-ds_type=");
    if (pszValue != NULL) {
        fl_set_text(&gpszDatasetType, pszValue);
        NUV_UPL_write_cfg_option("CLA", "Dataset Type", gpszDatasetType);
    }
    pszValue = HDK_ask_cli_argument("-rel=");
    if (pszValue != NULL) {
        fl_set_text(&gpszRelName, pszValue);
        NUV_UPL_write_cfg_option("CLA", "Relation", gpszRelName);
    }
    pszValue = HDK_ask_cli_argument("-pt=");
    if (pszValue != NULL) {
        fl_set_text(&gpszRelParentType, pszValue);
        NUV_UPL_write_cfg_option("CLA", "Parent Type", gpszRelParentType);
    }
}

void files_read_preferences(void)
{
    NUV_TRACE_SCOPE("files_read_preferences");
}

// UPDATE FILE REF NAME and UPDATE FORM REF NAME. An unknown value changes neither the text nor the
// code, so that the settings block shows what is in effect.
static int fl_read_ref_option(const char *option, const char *value, const char *tag, char **ppszText, int *piCode,
                              char **ppszReplace, const char *pszMatch)
{
    int iCode = 0;
    if (strcmp(value, "ADD REF") == 0)
        iCode = NUV_UPL_ADD_REF;
    else if (strcmp(value, "REPLACE REF") == 0 || strcmp(value, "NEW VERSION") == 0)
        iCode = NUV_UPL_REPLACE_REF;
    else if (strcmp(value, "NEW REF") == 0)
        iCode = NUV_UPL_NEW_REF;
    if (iCode == 0) {
        NUV_STR_format(gszMsg, "Unknown option for [%s]\n", option);
        write_msg();
        return 0;
    }
    NUV_UPL_write_cfg_option(tag, option, value);
    fl_set_text(ppszText, value);
    *piCode = iCode;
    if (strcmp(value, "NEW VERSION") == 0) {
        giCreateNewDatasetVersion = 1;
        fl_set_text(ppszReplace, pszMatch);
    }
    return 1;
}

int read_cfg_files(const char *option, const char *value, const char *tag)
{
    if (!giReadCfgFilesCalled) {
        giReadCfgFilesCalled = 1;
        giCreateDataset = giUpdateDataset = giCreateNewDatasetVersion = 0;
        giDatasetCheckIn = giDatasetCheckOut = giDatasetCancelCheckOut = giDuplicateDatasetNames = 0;
        NUV_FREE(gpszDatasetCICOReason);
    }
    static const struct {
        const char *pszKeyword;
        int *piFlag;
        char **ppszText;
    } aKeys[] = {
        {"CREATE DATASET", &giCreateDataset, NULL},
        {"UPDATE DATASET", &giUpdateDataset, NULL},
        {"CREATE NEW DATASET VERSION", &giCreateNewDatasetVersion, NULL},
        {"DATASET TYPE", NULL, &gpszDatasetType},
        {"DUPLICATE DATASET NAMES", &giDuplicateDatasetNames, NULL},
        {"DATASET CHECK-IN", &giDatasetCheckIn, NULL},
        {"DATASET CHECK-OUT", &giDatasetCheckOut, NULL},
        {"DATASET CANCEL CHECK-OUT", &giDatasetCancelCheckOut, NULL},
        {"DATASET CHECK-IN-OUT REASON", NULL, &gpszDatasetCICOReason},
        {"FILE REF NAME", NULL, &gpszFileRefName},
        {"FORM REF NAME", NULL, &gpszFormRefName},
        {"FILE REF REPLACE OPTION", NULL, &gpszFileRefReplaceOption},
        {"FORM REF REPLACE OPTION", NULL, &gpszFormRefReplaceOption},
    };
    if (strcmp(option, "UPDATE FILE REF NAME") == 0)
        return fl_read_ref_option(option, value, tag, &gpszUpdateFileRefName, &giUpdateFileRefName,
                                  &gpszFileRefReplaceOption, FL_MATCH_FILE_NAME);
    if (strcmp(option, "UPDATE FORM REF NAME") == 0)
        return fl_read_ref_option(option, value, tag, &gpszUpdateFormRefName, &giUpdateFormRefName,
                                  &gpszFormRefReplaceOption, FL_MATCH_FORM_TYPE);
    for (const auto &key : aKeys) {
        if (strcmp(option, key.pszKeyword) != 0) continue;
        NUV_UPL_write_cfg_option(tag, option, value);
        if (key.piFlag != NULL)
            NUV_UPL_is_on_value(value, key.piFlag);
        else
            fl_set_text(key.ppszText, value);
        return 1;
    }
    return 0;
}

void process_fld_files(const char *field, int position, int *used)
{
    static const struct {
        const char *pszName;
        int *piPos;
    } aFields[] = {
        {"DsetID", &file_pos.DsetID},           {"DsetRev", &file_pos.DsetRev},
        {"DsetName", &file_pos.DsetName},       {"NewDsetName", &file_pos.NewDsetName},
        {"DsetDesc", &file_pos.DsetDesc},       {"DsetType", &file_pos.DsetType},
        {"DsetOwner", &file_pos.DsetOwner},     {"DsetGroup", &file_pos.DsetGroup},
        {"DsetCrtDate", &file_pos.DsetCrtDate}, {"DsetModDate", &file_pos.DsetModDate},
        {"DsetModBy", &file_pos.DsetModBy},     {"FileRef", &file_pos.FileRefName},
        {"FormRef", &file_pos.FormRefName},     {"File", &file_pos.File},
        {"Volume", &file_pos.Volume},
    };
    for (const auto &f : aFields) {
        if (strcmp(field, f.pszName) == 0) {
            *f.piPos = position;
            *used = 1;
            return;
        }
    }
}

void check_fields_files(void)
{
    NUV_TRACE_SCOPE("check_fields_files");
    if (file_pos.DsetName <= 0) {
        printf("\nHEADER ERROR\n\n");
        printf("No Dataset Name field defined\n");
        printf("\nThe input file must include a '%s' field !\n\n", "DsetName");
        logout_and_exit();
    }
}

void print_summary_files(void)
{
    NUV_TRACE_SCOPE("print_summary_files");
}

void set_defaults_files(void)
{
    NUV_TRACE_SCOPE("set_defaults_files");
    if (gpszFileRefReplaceOption == NULL || gpszFileRefReplaceOption[0] == '\0')
        fl_set_text(&gpszFileRefReplaceOption, FL_MATCH_FILE_NAME);
    if (gpszFormRefReplaceOption == NULL || gpszFormRefReplaceOption[0] == '\0')
        fl_set_text(&gpszFormRefReplaceOption, FL_MATCH_FORM_TYPE);
    giDatasetsCreated = giDatasetsCreateFailed = giDatasetsCreateErrors = 0;
    giDatasetsUpdated = giDatasetsUpdateFailed = 0;
    giDatasetsRevised = giDatasetsReviseFailed = giDatasetsNotFound = 0;
    giFilesImported = giFilesImportFailed = giFilesImportErrors = 0;
    giRefsCreated = giRefsCreateFailed = giRefsRemoved = giRefsRemoveFailed = 0;
    giFormsCreated = giFormsCreateFailed = giFormsCreateErrors = 0;
    giFormsUpdated = giFormsUpdateFailed = 0;
    if (gpszMode != NULL && strcmp(gpszMode, "DATASETS") == 0) geMode = NUV_MODE_MODULE;
}

// The Datasets module needs nothing at start-up; the registry sets the dataset action flags.
// The step's memory of the lines before goes back whole with a line that is undone: the next line
// must not take a dataset that is no longer there as the same one, nor lose the new-dataset mark
// or the reference decision of the lines that reuse a dataset.
void init_files(void)
{
    NUV_UPL_line_memory(&gdmDatasetMemory, sizeof gdmDatasetMemory);
    NUV_UPL_line_memory(&s_fgGroupMemory, sizeof s_fgGroupMemory);
}

static void fl_setting_on_off(const char *pszLabel, int iFlag)
{
    NUV_UPL_write_cfg_option("", pszLabel, iFlag ? "ON" : "OFF");
}

void record_settings_files(void)
{
    char szHintA[128];
    char szHintB[128];
    NUV_STR_format(gszMsg, "  << DATASET Settings >>\n\n");
    record_msg();
    fl_setting_on_off("CREATE DATASET", giCreateDataset);
    fl_setting_on_off("UPDATE DATASET", giUpdateDataset);
    fl_setting_on_off("CREATE NEW DATASET VERSION", giCreateNewDatasetVersion);
    NUV_UPL_write_cfg_option("", "DATASET TYPE", gpszDatasetType);
    NUV_UPL_write_cfg_option("", "FILE REF NAME", gpszFileRefName);
    NUV_UPL_write_cfg_option("", "FORM REF NAME", gpszFormRefName);
    NUV_STR_format(szHintA, "= %s | %s | %s | %s", "NEW REF", "ADD REF", "REPLACE REF", "NEW VERSION");
    NUV_UPL_write_cfg_option("", "UPDATE FILE REF NAME", gpszUpdateFileRefName);
    NUV_UPL_write_cfg_option("", "", szHintA);
    NUV_UPL_write_cfg_option("", "FILE REF REPLACE OPTION", gpszFileRefReplaceOption);
    NUV_STR_format(szHintB, "= %s (default) | %s | %s", FL_MATCH_FILE_NAME, "MATCH REF TYPE", "ALL REFS");
    NUV_UPL_write_cfg_option("", "", szHintB);
    NUV_UPL_write_cfg_option("", "UPDATE FORM REF NAME", gpszUpdateFormRefName);
    NUV_UPL_write_cfg_option("", "", szHintA);
    NUV_UPL_write_cfg_option("", "FORM REF REPLACE OPTION", gpszFormRefReplaceOption);
    NUV_STR_format(szHintB, "= %s (default) | %s | %s", FL_MATCH_FORM_TYPE, "MATCH REF TYPE", "ALL REFS");
    NUV_UPL_write_cfg_option("", "", szHintB);
    fl_setting_on_off("DUPLICATE DATASET NAMES", giDuplicateDatasetNames);
    fl_setting_on_off("DATASET CHECK-IN", giDatasetCheckIn);
    fl_setting_on_off("DATASET CHECK-OUT", giDatasetCheckOut);
    fl_setting_on_off("DATASET CANCEL CHECK-OUT", giDatasetCancelCheckOut);
    NUV_UPL_write_cfg_option("", "DATASET CHECK-IN-OUT REASON", gpszDatasetCICOReason);
    if (fLogFile != NULL) fprintf(fLogFile, "\n");
}

// ---- the dataset descriptor --------------------------------------------------------------------

void NUV_UPL_FILES_init_dataset_data(NUV_UPL_FILES_dataset_data_t *pdd)
{
    pdd->iCreateDataset = giCreateDataset;
    pdd->iUpdateDataset = giUpdateDataset;
    pdd->iNewDataset = 0;
    pdd->szDatasetName[0] = '\0';
    pdd->pszDatasetType = NULL;
    pdd->tDataset = NULLTAG;
    pdd->tParent = NULLTAG;
}

// Copies one value whole into a descriptor field; a value that does not fit is refused with an
// error on the row (a cut id, name or path would name another object or file), the line's value
// refused with it when iRefuse is set. 1 when refused.
static int fl_copy_whole(char *pszDest, size_t iSize, const char *pszValue, const char *pszWhat, int iRefuse)
{
    if (strlen(pszValue) >= iSize) {
        pszDest[0] = '\0';
        if (iRefuse) NUV_UPL_line_refused();
        NUV_UPL_store_error_fmt("The %s value is longer than %d characters!", pszWhat, (int)iSize - 1);
        return 1;
    }
    NUV_STR_copy(pszDest, iSize, pszValue);
    return 0;
}

static const char *fl_value_or(int iPos, const char *pszDefault)
{
    const char *pszValue = NUV_UPL_FLD_return_value_ptr(iPos);
    return pszValue != NULL ? pszValue : nuv_upl_files_text(pszDefault);
}

// Fills the descriptor's texts from the line. Returns the number of values refused as too long.
int nuv_upl_files_get_dataset_data(NUV_DS_dataset_data_t *pds)
{
    int iRefused = 0;
    iRefused += fl_copy_whole(pds->DatasetID, sizeof(pds->DatasetID), nuv_upl_files_value(file_pos.DsetID), "DsetID", 1);
    iRefused +=
        fl_copy_whole(pds->DatasetRev, sizeof(pds->DatasetRev), nuv_upl_files_value(file_pos.DsetRev), "DsetRev", 1);
    iRefused +=
        fl_copy_whole(pds->DatasetName, sizeof(pds->DatasetName), nuv_upl_files_value(file_pos.DsetName), "DsetName", 1);
    iRefused +=
        fl_copy_whole(pds->DatasetType, sizeof(pds->DatasetType), nuv_upl_files_value(file_pos.DsetType), "DsetType", 1);
    iRefused += fl_copy_whole(pds->FileRefName, sizeof(pds->FileRefName),
                              fl_value_or(file_pos.FileRefName, gpszFileRefName), "FileRef", 1);
    iRefused += fl_copy_whole(pds->FormRefName, sizeof(pds->FormRefName),
                              fl_value_or(file_pos.FormRefName, gpszFormRefName), "FormRef", 1);
    iRefused +=
        fl_copy_whole(pds->DatasetDesc, sizeof(pds->DatasetDesc), nuv_upl_files_value(file_pos.DsetDesc), "DsetDesc", 1);
    iRefused += fl_copy_whole(pds->FileName, sizeof(pds->FileName), nuv_upl_files_value(file_pos.File), "File", 1);
    iRefused +=
        fl_copy_whole(pds->FormType, sizeof(pds->FormType), fl_value_or(form_pos.FormType, gpszFormType), "FormType", 1);
    iRefused += fl_copy_whole(pds->FormName, sizeof(pds->FormName), nuv_upl_files_value(form_pos.FormName), "FormName", 1);
    iRefused += fl_copy_whole(pds->FormDesc, sizeof(pds->FormDesc), nuv_upl_files_value(form_pos.FormDesc), "FormDesc", 1);
    return iRefused;
}

static const char *fl_line_relation(void);

void nuv_upl_files_step_begin(const char *pszType, const char *pszName, const char *pszFailure, int *piCount)
{
    // the failure row: the row's words as the refusal finds them, but those telling a change it
    // undoes, then the step's failure; the object the step works on, which the row may not name yet
    NUV_UPL_step_begin_row(1, pszFailure, piCount);
    NUV_UPL_step_failure(pszType, pszName, NULL, NULL);
}

// The line's values copied whole into the descriptor and the relation name, else refused: the
// dataset step fails with them before it looks anything up, as the creation or the update of the
// line's dataset. 0 when all fit.
static int fl_take_values(NUV_DS_dataset_data_t *pds, char *pszRelType, size_t iRelSize)
{
    const char *pszName = nuv_upl_files_value(file_pos.DsetName);
    char szName[64];
    NUV_STR_format(szName, strlen(pszName) > 40 ? "%.40s..." : "%s", pszName);
    nuv_upl_files_step_begin("Dataset", szName, "VALUE TOO LONG",
                             gdaDSActions.CreateDataset ? &giDatasetsCreateFailed : &giDatasetsUpdateFailed);
    const int iRefused = fl_copy_whole(pszRelType, iRelSize, fl_line_relation(), "RelationName", 1) != 0 ||
                         nuv_upl_files_get_dataset_data(pds) != 0;
    NUV_UPL_step_end();
    if (iRefused) giImportFiles = 0; /* the line is undone with what its earlier steps made */
    return iRefused;
}

// ---- dataset type, find and create -------------------------------------------------------------

// The descriptor's dataset type and tool: the line's type, else the caller's, else DATASET TYPE. A
// failure is stored on the row.
int nuv_upl_files_get_datasettype(NUV_DS_dataset_data_t *pds)
{
    if (pds->DatasetType[0] == '\0') {
        const char *pszType = NUV_UPL_FLD_return_value_ptr(file_pos.DsetType);
        if (pszType == NULL && gpszHandedType != NULL && gpszHandedType[0] != '\0') pszType = gpszHandedType;
        if (pszType == NULL) pszType = nuv_upl_files_text(gpszDatasetType);
        if (fl_copy_whole(pds->DatasetType, sizeof(pds->DatasetType), pszType, "dataset type", 0) != 0) return -1;
    }
    if (szCachedType[0] != '\0' && strcmp(pds->DatasetType, szCachedType) == 0) {
        pds->DSTypeTag = tCachedType;
        pds->DSToolTag = tCachedTool;
        NUV_STR_copy(pds->ToolFormat, sizeof(pds->ToolFormat), szCachedFormat);
        return 0;
    }
    int iResult = NUV_DS_find_datasettype(pds);
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_find_datasettype failed!");
        FAULT_clear_errors();
        return iResult;
    }
    NUV_STR_copy(szCachedType, sizeof(szCachedType), pds->DatasetType);
    tCachedType = pds->DSTypeTag;
    tCachedTool = pds->DSToolTag;
    NUV_STR_copy(szCachedFormat, sizeof(szCachedFormat), pds->ToolFormat);
    return 0;
}

// Whether a related object is a dataset of the descriptor's type and name (*piResult: a type that
// cannot be read, after which the search stops).
static int fl_is_named_dataset(tag_t tObject, const NUV_DS_dataset_data_t *pds, int *piResult)
{
    char szType[129] = "";
    char szName[129] = "";
    if (!NUV_UPL_is_descended_from(tObject, "Dataset")) {
        NUV_UPL_unload_object(tObject);
        return 0;
    }
    *piResult = DSK_ask_object_type(tObject, szType);
    if (*piResult != 0 || DSK_ask_name(tObject, szName) != 0) return 0;
    return strcmp(szType, pds->DatasetType) == 0 && strcmp(szName, pds->DatasetName) == 0;
}

// The current (latest) datasets of the descriptor's name and type; a hit whose anchor or revision
// index cannot be read is skipped. Returns 0 with the count and the first candidate; a failed search
// returns its result and leaves its errors on the toolkit's stack.
static int fl_search_by_name(const NUV_DS_dataset_data_t *pds, int *piCandidates, tag_t *ptFirst)
{
    int iHits = 0;
    tag_t *ptHits = NULL;
    *piCandidates = 0;
    int iResult = NUV_RSRCH_find_datasets(pds->DatasetName, pds->DatasetType, &iHits, &ptHits);
    if (iResult != 0) {
        NUV_FREE(ptHits);
        return iResult;
    }
    for (int i = 0; i < iHits; i++) {
        tag_t tAnchor = NULLTAG;
        int iIndex = -1;
        if (NUV_HDK_CALL(PKG_ask_dataset_anchor(ptHits[i], &tAnchor)) != 0 ||
            NUV_HDK_CALL(PKG_ask_anchor_rev_index(tAnchor, ptHits[i], &iIndex)) != 0) {
            FAULT_clear_errors();
            continue;
        }
        if (iIndex != 0) continue;
        if ((*piCandidates)++ == 0) *ptFirst = ptHits[i];
    }
    NUV_FREE(ptHits);
    retcode = 0;
    return 0;
}

// The line's relation columns written on the relation of a dataset to its parent that exists: a step
// of its own, on the dataset's row, failed as the update of a relation that exists. 1 when a value
// was refused (the line is undone).
static int fl_update_relation(tag_t tParent, tag_t tDataset, const char *pszRelType)
{
    NUV_UPL_step_begin_row(1, "RELATION UPDATE FAILED", &giRelationsExisting);
    NUV_REL_update_relation_fields(tParent, tDataset, pszRelType);
    NUV_UPL_step_end();
    return giLineRefused ? 1 : 0;
}

// The datasets of the descriptor's name and type among the parent's objects of the relation, the
// relation of each given the line's relation columns: *ptFound is the last. A type that cannot be
// read ends the search, with an error on the row. A value the relation refuses undoes the line:
// *ptFound is that dataset, and the matches after it are only counted, as the row notes several
// matches whatever their relations take.
static void fl_find_under_parent(const NUV_DS_dataset_data_t *pds, const char *pszRelType, tag_t *ptFound)
{
    int iCount = 0;
    int iMatches = 0;
    int iResult = 0;
    int iRefused = 0;
    tag_t *ptObjects = NULL;
    NUV_REL_get_relations(pds->ParentTag, pszRelType, NULLTAG, &iCount, &ptObjects);
    for (int i = 0; i < iCount; i++) {
        const int iNamed = fl_is_named_dataset(ptObjects[i], pds, &iResult);
        if (iResult != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iResult, "Invalid Object Type !");
            break;
        }
        if (!iNamed) continue;
        iMatches++;
        if (iRefused) continue;
        *ptFound = ptObjects[i];
        iRefused = fl_update_relation(pds->ParentTag, ptObjects[i], pszRelType);
    }
    if (iResult == 0 && iMatches > 1) {
        NUV_STR_format(gszMsg, "[%d] DUPLICATES FOUND", iMatches);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_ADD);
    }
    NUV_FREE(ptObjects);
}

// Looks for the line's dataset: under its parent, or (no parent, or a line of kind "other" that
// found none) the one current dataset of the name and type wherever it is; with DUPLICATE DATASET
// NAMES and CREATE DATASET on, not at all. *ptFound: the dataset found. A search that ends the line
// returns its result, with its errors on the row.
static int fl_search_dataset(const NUV_DS_dataset_data_t *pds, const char *pszRelType, tag_t *ptFound)
{
    // A line of kind "other" that found no parent object searches by name and type, as a line
    // without parent does: searching the related objects of no object would find nothing, and every
    // rerun would make the dataset again.
    if (rel_pos.otParentType == 6 && pds->ParentTag != NULLTAG) {
        fl_find_under_parent(pds, pszRelType, ptFound);
        return 0;
    }
    if (gdaDSActions.CreateDataset && giDuplicateDatasetNames) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "DUPLICATE DATASETS IS ON", NUV_UPL_STORE_APPEND);
        return 0;
    }
    if (rel_pos.otParentType != 0 && pds->ParentTag != NULLTAG) {
        fl_find_under_parent(pds, pszRelType, ptFound);
        return 0;
    }
    int iCandidates = 0;
    const int iResult = fl_search_by_name(pds, &iCandidates, ptFound);
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_RSRCH_find_datasets failed!");
        return iResult;
    }
    if (iCandidates > 1) {
        NUV_STR_format(gszMsg, "[%d] FOUND!", iCandidates);
        nuv_upl_files_status(gszMsg);
        NUV_UPL_store_error_fmt("Found [%d] datasets with the name [%s] and of type [%s]\n", iCandidates,
                                pds->DatasetName, pds->DatasetType);
        return -1;
    }
    return 0;
}

// Whether the line is about the dataset of the line before: the same name, type, relation and
// parent, unless each line makes a dataset of its own (DUPLICATE DATASET NAMES with CREATE DATASET).
static int fl_same_as_last(const NUV_UPL_FILES_dataset_data_t *pdd, const NUV_DS_dataset_data_t *pds,
                           const char *pszRelType)
{
    return strcmp(pds->DatasetName, gdmDatasetMemory.szLastDatasetName) == 0 &&
           strcmp(pds->DatasetType, gdmDatasetMemory.szLastDatasetType) == 0 &&
           strcmp(pszRelType, gdmDatasetMemory.szLastRelType) == 0 && pdd->tParent == gdmDatasetMemory.tLastParent &&
           (!pdd->iCreateDataset || !giDuplicateDatasetNames);
}

/* A dataset made for a parent that refuses it would stay behind, unattached, with its file: the
 * parent's write access is checked before anything is made. True when it is refused. */
static int fl_parent_refused(const NUV_DS_dataset_data_t *pds)
{
    if (pds->ParentTag == NULLTAG) return 0;
    NUV_UPL_object_data_t od;
    memset(&od, 0, sizeof(od));
    od.tTag = pds->ParentTag;
    NUV_UPL_get_object_data(&od, 0);
    if (od.adAccessData.iWriteAccess) return 0;
    if (od.iIsItem)
        NUV_UPL_store_error_fmt("ACCESS DENIED on %s '%s'!", od.szType, od.szItemID);
    else if (od.iIsRev)
        NUV_UPL_store_error_fmt("ACCESS DENIED on %s '%s/%s'!", od.szType, od.szItemID, od.szRevID);
    else
        NUV_UPL_store_error_fmt("ACCESS DENIED on %s '%s'!", od.szType, od.szName);
    return 1;
}

static int fl_create_dataset(NUV_DS_dataset_data_t *pds);

typedef struct fl_search_again_s {
    const NUV_DS_dataset_data_t *pds;
    tag_t tMade;
} fl_search_again_t;

// The line's search on the dataset it made: under a parent, the parent's related objects are those
// its name and type pick (the relation itself comes later on the line, from its own column); else
// the current datasets of the name and type.
static int fl_search_again(void *pContext, int *piFound, tag_t **pptFound)
{
    const fl_search_again_t *psa = (const fl_search_again_t *)pContext;
    if (rel_pos.otParentType != 0 && psa->pds->ParentTag != NULLTAG) {
        int iResult = 0;
        const int iNamed = fl_is_named_dataset(psa->tMade, psa->pds, &iResult);
        return NUV_UPL_found_one(iResult, iNamed ? psa->tMade : NULLTAG, piFound, pptFound);
    }
    return NUV_RSRCH_find_datasets(psa->pds->DatasetName, psa->pds->DatasetType, piFound, pptFound);
}

// The dataset made is one the line's name and type find again (its DSET: columns may rename or
// retype it), unless each line makes a dataset of its own (the search is not run then): 0, or 1
// with the line refused.
static int fl_found_again(const NUV_DS_dataset_data_t *pds)
{
    if (giDuplicateDatasetNames && !(rel_pos.otParentType == 6 && pds->ParentTag != NULLTAG)) return 0;
    fl_search_again_t sa = {pds, pds->DSTag};
    const NUV_UPL_made_key_t akKeys[] = {
        {file_pos.DsetName, NULL, "object_name", pds->DatasetName},
        {file_pos.DsetType, "dataset type", "object_type", pds->DatasetType},
    };
    return NUV_UPL_made_found_again(pds->DSTag, fl_search_again, &sa, akKeys, 2);
}

int nuv_upl_files_find_dataset(NUV_DS_dataset_data_t *pds, const char *pszRelType)
{
    NUV_TRACE_SCOPE("nuv_upl_files_find_dataset");
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pds->DatasetName, NUV_UPL_STORE_NEW);
    tag_t tFound = NULLTAG;
    const int iSearch = fl_search_dataset(pds, pszRelType, &tFound);
    if (iSearch != 0) return iSearch;
    if (tFound != NULLTAG) {
        gdaDSActions.AttachDataset = 0;
        nuv_upl_files_status(gdaDSActions.CreateDataset ? "ALREADY EXISTS" : "FOUND");
        pds->DSTag = tFound;
        if (giLineRefused) {
            /* its relation refused a value: the line is undone, the dataset neither updated nor imported into */
            giImportFiles = 0;
            return -1;
        }
        NUV_UPL_FILES_update_dataset(pds);
        return 0;
    }
    if (!gdaDSActions.CreateDataset) {
        giDatasetsNotFound++;
        giImportFiles = 0;
        gdaDSActions.AttachDataset = 0;
        nuv_upl_files_status("NOT FOUND");
        return 0;
    }
    if (pds->DSTypeTag == NULLTAG) return 0;
    if (fl_parent_refused(pds)) {
        nuv_upl_files_status("NO WRITE ACCESS");
        giDatasetsCreateFailed++;
        giImportFiles = 0;
        gdaDSActions.AttachDataset = 0;
        return -1;
    }
    // made and detailed in one step: a value refused on the way undoes the line and the dataset
    nuv_upl_files_step_begin(pds->DatasetType, pds->DatasetName, "CREATE Failed", &giDatasetsCreateFailed);
    const int iResult = fl_create_dataset(pds);
    NUV_UPL_step_end();
    return iResult;
}

// A new dataset: created, given the line's details, filed or given its parent's site; the row's
// status and counts.
static int fl_create_dataset(NUV_DS_dataset_data_t *pds)
{
    int iResult = NUV_DS_create_dataset(pds);
    if (iResult != 0) {
        nuv_upl_files_status("CREATE Failed");
        giDatasetsCreateFailed++;
        giImportFiles = 0;
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_create_dataset failed!");
        FAULT_clear_errors();
        return iResult;
    }
    gdaDSActions.NewDataset = gdaDSActions.AttachDataset = 1;
    gdaDSActions.ReviseDataset = gdaDSActions.LeaveRef = 0;
    int iFieldsSet = 0;
    const int iDetailsFailed = nuv_upl_files_set_sys_details(pds->ParentTag, pds->DSTag, NULLTAG, &iFieldsSet);
    if (giLineRefused || fl_found_again(pds)) {
        /* a refused value undoes the line and the dataset it made: nothing to attach or import */
        giImportFiles = 0;
        gdaDSActions.AttachDataset = 0;
        return -1;
    }
    nuv_upl_files_change("CREATED");
    giDatasetsCreated++;
    if (iDetailsFailed != 0) {
        NUV_UPL_store_error("Error setting system details");
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "+Error", NUV_UPL_STORE_ADD);
        giDatasetsCreateErrors++;
    }
    if (pds->ParentTag != NULLTAG)
        set_site_by_object(pds->ParentTag, pds->DSTag);
    else if (pds->DatasetCreated)
        NUV_UPL_FL_add_object_to_folder(pds->DSTag);
    return 0;
}

// ---- the dataset step ------------------------------------------------------------------------------

// With a reference option that keeps existing references: whether the dataset already holds one
// of this name. A kept reference is neither removed nor added, and the row says so. 1 when found.
static int fl_keep_existing_ref(NUV_DS_dataset_data_t *pds, const char *pszRefName)
{
    int iRefType = 0;
    tag_t tRef = NULLTAG;
    NUV_HDK_CALL(PKG_ask_dataset_named_ref(pds->DSTag, pszRefName, &iRefType, &tRef));
    FAULT_clear_errors();
    if (tRef == NULLTAG) return 0;
    gdaDSActions.RemoveRef = gdaDSActions.AddRef = 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszRefName, NUV_UPL_STORE_NEW);
    nuv_upl_files_status("REF ALREADY EXISTS");
    return 1;
}

// A reference row stands one level below its dataset.
static void fl_write_ref_line(void)
{
    (*gpiOutputIndent)++;
    NUV_UPL_write_line();
    (*gpiOutputIndent)--;
}

static void fl_file_reference(NUV_DS_dataset_data_t *pds, int *piErrors)
{
    nuv_upl_files_check_ref_option(giUpdateFileRefName);
    if (gdaDSActions.LeaveRef) fl_keep_existing_ref(pds, pds->FileRefName);
    if (gdaDSActions.AddRef) {
        if (nuv_upl_files_import_file(pds) != 0) {
            (*piErrors)++;
            giFilesImportFailed++;
        } else {
            giFilesImported++;
        }
    }
    fl_write_ref_line();
}

static void fl_form_reference(NUV_DS_dataset_data_t *pds)
{
    nuv_upl_files_check_ref_option(giUpdateFormRefName);
    if (gdaDSActions.LeaveRef && !fl_keep_existing_ref(pds, pds->FormRefName) && !gdaDSActions.AddRef) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pds->FormRefName, NUV_UPL_STORE_NEW);
        nuv_upl_files_status("REF NOT FOUND");
    }
    if (gdaDSActions.AddRef) nuv_upl_files_import_form(pds);
    fl_write_ref_line();
}

// Ends a line whose dataset type cannot be used: counted as not found, nothing imported.
static void fl_bad_type_line(const NUV_DS_dataset_data_t *pds)
{
    giDatasetsNotFound++;
    giImportFiles = 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pds->DatasetType, NUV_UPL_STORE_NEW);
    nuv_upl_files_status("BAD DS TYPE");
    NUV_UPL_write_line();
}

// Whether no dataset type is given: none on the line, from the caller or in DATASET TYPE.
static int fl_no_type(const NUV_UPL_FILES_dataset_data_t *pdd, const NUV_DS_dataset_data_t *pds)
{
    return pds->DatasetType[0] == '\0' && (gpszDatasetType == NULL || gpszDatasetType[0] == '\0') &&
           (pdd->pszDatasetType == NULL || pdd->pszDatasetType[0] == '\0');
}

// Whether the DsetName column holds the dataset's persistent uid: the dataset is found by it, never made.
static int fl_named_by_uid(void)
{
    return NUV_UPL_OBJ_is_a_tag_field("DsetName", file_pos.DsetName);
}

// The uid road: the DsetName column holds the dataset's persistent uid. 0 to go on, else the
// step's result with *piStop set.
static int fl_uid_road(NUV_UPL_FILES_dataset_data_t *pdd, NUV_DS_dataset_data_t *pds, int *piStop)
{
    *piStop = 1;
    int iResult = NUV_UPL_OBJ_find_object_by_puid(file_pos.DsetName, "DsetName", nuv_upl_files_value(file_pos.DsetName),
                                                  "Dataset...", 1, &pds->DSTag);
    if (iResult != 0) {
        nuv_upl_files_status("DATASET TAG NOT FOUND");
        NUV_UPL_write_line();
        NUV_UPL_store_error("Error getting dataset by TAG!");
        return iResult;
    }
    giSameDataset = pds->DSTag == gdmDatasetMemory.tLastDataset ? 1 : 0;
    if (giSameDataset) gdaDSActions.NewDataset = 0;
    gdaDSActions.CreateDataset = 0;
    DSK_ask_name(pds->DSTag, pds->DatasetName);
    DSK_ask_object_type(pds->DSTag, pds->DatasetType);
    FAULT_clear_errors();
    pdd->tDataset = pds->DSTag;
    pds->ParentTag = pdd->tParent;
    iResult = nuv_upl_files_get_datasettype(pds);
    if (iResult != 0) return iResult;
    NUV_UPL_FILES_update_dataset(pds);
    *piStop = 0;
    return 0;
}

// The relation of the line's dataset to its parent: its column, else RELATION NAME, else the default.
static const char *fl_line_relation(void)
{
    const char *pszRel = NUV_UPL_FLD_return_value_ptr(rel_pos.RelationName);
    if (pszRel == NULL) pszRel = gpszRelName != NULL && gpszRelName[0] != '\0' ? gpszRelName : "ORDA_specification";
    return pszRel;
}

// The dataset of the line before spares the line its search, not its own values: its relation
// columns, description and DSET: values are written as on a found dataset. The file still goes into
// that dataset (a dataset of several files is built by consecutive lines), so neither a new version
// nor UPDATE DATASET off stops this line's import. -1, with the import off, when a value was refused
// (the line is undone) or the update failed.
static int fl_update_same(NUV_DS_dataset_data_t *pds, const char *pszRelType)
{
    if (pds->ParentTag != NULLTAG && fl_update_relation(pds->ParentTag, pds->DSTag, pszRelType) != 0) {
        giImportFiles = 0;
        return -1;
    }
    if (!gdaDSActions.UpdateDataset) return 0;
    const int iRevise = gdaDSActions.ReviseDataset;
    gdaDSActions.ReviseDataset = 0;
    const int iResult = NUV_UPL_FILES_update_dataset(pds);
    gdaDSActions.ReviseDataset = iRevise;
    if (iResult != 0 || giLineRefused) {
        giImportFiles = 0;
        return -1;
    }
    return 0;
}

int NUV_UPL_FILES_get_dataset(NUV_UPL_FILES_dataset_data_t *pdd)
{
    NUV_TRACE_SCOPE("NUV_UPL_FILES_get_dataset");
    NUV_DS_dataset_data_t ds;
    char szRelType[129];
    int iErrors = 0;
    int iResult = 0;

    gdaDSActions.CreateDataset = pdd->iCreateDataset;
    gdaDSActions.UpdateDataset = pdd->iUpdateDataset;
    gdaDSActions.ReviseDataset = giCreateNewDatasetVersion ? 1 : 0;
    gdaDSActions.AttachDataset = 0;
    gdaDSActions.NewVersion = 0;
    memset(&ds, 0, sizeof(ds));
    gpszHandedType = pdd->pszDatasetType;

    if (fl_take_values(&ds, szRelType, sizeof(szRelType)) != 0) return -1;

    if (fl_named_by_uid()) {
        int iStop = 0;
        iResult = fl_uid_road(pdd, &ds, &iStop);
        if (iStop) {
            if (ds.DSTag != NULLTAG && iResult != 0) fl_bad_type_line(&ds);
            return iResult;
        }
    } else {
        const int iNoType = fl_no_type(pdd, &ds);
        if (ds.DatasetName[0] == '\0') {
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "<null>", NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "NO DATASET NAME", NUV_UPL_STORE_APPEND);
        }
        if (iNoType) {
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "<null>", NUV_UPL_STORE_NEW);
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "NO DATASET TYPE", NUV_UPL_STORE_APPEND);
        }
        if (ds.DatasetName[0] == '\0' || iNoType) {
            nuv_upl_files_status("INSUFFICIENT DATA");
            NUV_UPL_write_line();
            return 0;
        }
        ds.ParentTag = pdd->tParent;
        ds.DSTag = pdd->tDataset;
        iResult = nuv_upl_files_get_datasettype(&ds);
        if (iResult != 0) {
            fl_bad_type_line(&ds);
            return iResult;
        }
        giSameDataset = fl_same_as_last(pdd, &ds, szRelType);
        if (giSameDataset)
            ds.DSTag = gdmDatasetMemory.tLastDataset;
        else
            gdaDSActions.NewDataset = 0;
    }

    // A file that cannot be imported stops the line before anything is made or changed.
    if (nuv_upl_files_check_import_source(&ds) != 0) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, ds.DatasetType, NUV_UPL_STORE_FROM_NULL);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, ds.DatasetName, NUV_UPL_STORE_FROM_NULL);
        NUV_UPL_write_line();
        if (ds.FileName[0] != '\0') giFilesImportFailed++;
        return -1;
    }

    NUV_STR_copy(gdmDatasetMemory.szLastDatasetName, sizeof(gdmDatasetMemory.szLastDatasetName), ds.DatasetName);
    NUV_STR_copy(gdmDatasetMemory.szLastDatasetType, sizeof(gdmDatasetMemory.szLastDatasetType), ds.DatasetType);
    NUV_STR_copy(gdmDatasetMemory.szLastRelType, sizeof(gdmDatasetMemory.szLastRelType), szRelType);
    gdmDatasetMemory.tLastParent = pdd->tParent;
    s_fgGroupMemory.iLastKey = fl_group_key();
    giImportFiles = 1;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, ds.DatasetType, NUV_UPL_STORE_NEW);

    if (giSameDataset) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, ds.DatasetName, NUV_UPL_STORE_NEW);
        nuv_upl_files_status("SAME DATASET");
        /* a dataset the step before missed: this line misses it as that one (a failed step's line
           was undone, and the lines of the dataset it was to make follow it: not here) */
        if (ds.DSTag == NULLTAG) {
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Not Found", NUV_UPL_STORE_APPEND);
            NUV_UPL_line_failure_repeat(&gdmDatasetMemory.lfLastFailure, "Not Found");
            NUV_UPL_write_line();
            return 0;
        }
        /* a dataset the caller hands (an activity's, or one named by its uid, updated on that road)
           is taken as on a line of its own: only a dataset this step looked up is updated here */
        if (pdd->tDataset == NULLTAG && fl_update_same(&ds, szRelType) != 0) {
            /* refused or failed as on a found dataset: nothing is imported, the row says why */
            NUV_UPL_write_line();
            if (giLineRefused) return -1;
        }
    } else {
        if (ds.DSTag == NULLTAG) {
            ds.DatasetCreated = 0;
            const int iNotFoundBefore = giDatasetsNotFound;
            iResult = nuv_upl_files_find_dataset(&ds, szRelType);
            if (iResult != 0) {
                NUV_UPL_write_line();
                return iResult;
            }
            NUV_UPL_line_failure_set(&gdmDatasetMemory.lfLastFailure,
                                     giDatasetsNotFound > iNotFoundBefore ? &giDatasetsNotFound : NULL, 0);
        }
        pdd->iNewDataset = ds.DatasetCreated;
        pdd->tDataset = ds.DSTag;
        gdmDatasetMemory.tLastDataset = ds.DSTag;
        NUV_UPL_write_line();
        if (gdaDSActions.AttachDataset && pdd->tParent != NULLTAG) {
            if (rel_attach_objects(pdd->tParent, ds.DSTag, gszMsg) == -1) iErrors++;
            if (giVerbose) NUV_UPL_write_line();
        }
    }

    NUV_UPL_get_or_set_site(ds.DSTag, 1);
    if (giImportFiles && ds.DSTag != NULLTAG) {
        if (ds.FileName[0] != '\0') fl_file_reference(&ds, &iErrors);
        if (ds.FormRefName[0] != '\0' && ds.FormType[0] != '\0') fl_form_reference(&ds);
    }
    if (giUpdateRemoteObjects) NUV_UPL_get_or_set_site(NULLTAG, 0);
    if (ds.DSTag != NULLTAG && NUV_UPL_CICO_set_details(ds.DSTag) != 0) iErrors++;

    NUV_UPL_unload_object(ds.FormTag);
    NUV_UPL_unload_object(ds.DSTypeTag);
    NUV_UPL_unload_object(ds.DSToolTag);
    NUV_UPL_unload_object(ds.DSTag);
    NUV_UPL_unload_object(ds.FileTag);
    NUV_UPL_unload_object(ds.ParentTag);
    return iErrors > 0 ? -1 : 0;
}

// ---- entries: DATASETS lines, SEARCH FOR ITEMS BY, the item upload ---------------------------------

void NUV_UPL_FILES_get_parent_object(NUV_UPL_item_data_t *pid, NUV_UPL_FILES_dataset_data_t *pdd)
{
    if (pid == NULL) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        NUV_UPL_OBJ_find_objects_for_fields(giGeneralObjectFieldsCount, gpiGeneralObjectFields, &iCount, &ptObjects, 1);
        if (iCount > 0) {
            pdd->tParent = ptObjects[0];
            rel_pos.otParentType = 6;
        }
        NUV_FREE(ptObjects);
        return;
    }
    if (rel_pos.otParentType == 1)
        pdd->tParent = pid->ItemTag;
    else if (rel_pos.otParentType == 2)
        pdd->tParent = pid->RevTag;
}

int NUV_UPL_FILES_process_multi_items(NUV_UPL_create_options_t *pco, char *pszStatus)
{
    NUV_LST_ptr_list_t plItems;
    int iHits = 0;
    tag_t *ptHits = NULL;
    NUV_LST_ptr_init(&plItems, (int)sizeof(NUV_UPL_item_data_t));
    const int iResult = NUV_UPL_ITEMS_process_multi_items(&plItems, &iHits, &ptHits, pco, pszStatus);
    NUV_FREE(ptHits);
    NUV_LST_ptr_free(&plItems);
    return iResult;
}

int NUV_UPL_FILES_process_dataset(NUV_UPL_item_data_t *pid, int iLevel)
{
    NUV_TRACE_SCOPE("NUV_UPL_FILES_process_dataset");
    if (iLevel != rel_pos.otParentType) return 0;
    /* the item or revision step refused a value: the line is undone, no dataset is made for it */
    if (giLineRefused) return -1;
    NUV_UPL_FILES_dataset_data_t dd;
    NUV_UPL_FILES_init_dataset_data(&dd);
    NUV_STR_copy(dd.szDatasetName, nuv_upl_files_value(file_pos.DsetName));
    NUV_UPL_FILES_get_parent_object(pid, &dd);
    if (dd.tParent != NULLTAG) (*gpiOutputIndent)++;
    giOutputIndentReset = 0;
    return NUV_UPL_FILES_get_dataset(&dd);
}

// Whether the line's dataset goes under the line's item or revision (its ItemID, or one that the
// item service generates) rather than under the object of the general columns.
static int fl_line_names_item(void)
{
    return item_pos.ID > 0 && (giAutoGenerateItemID || nuv_upl_files_value(item_pos.ID)[0] != '\0');
}

// The object of the general columns as the dataset's parent; names built with '%' are read from it.
static void fl_general_parent(NUV_UPL_FILES_dataset_data_t *pdd, NUV_UPL_item_data_t *pid)
{
    NUV_UPL_FILES_get_parent_object(NULL, pdd);
    pid->ItemTag = pdd->tParent;
}

// A dataset name built with '%' from the properties of the line's item or object, into pszOut when
// the object is there and the name it gives is not empty and fits. 1 when expanded.
static int fl_expand_name(NUV_UPL_item_data_t *pid, const char *pszName, char *pszOut, size_t iSize)
{
    if (pid->ItemTag == NULLTAG || strchr(pszName, '%') == NULL) return 0;
    char *pszExpanded = NULL;
    NUV_UPL_expand_prop_string(pid, pszName, &pszExpanded);
    const int iFits = pszExpanded != NULL && pszExpanded[0] != '\0' && strlen(pszExpanded) < iSize;
    if (iFits) NUV_STR_copy(pszOut, iSize, pszExpanded);
    NUV_FREE(pszExpanded);
    return iFits;
}

// Whether the line, as it begins, names the dataset of the line that last took one: the same name
// under the same parent columns (the step itself also asks its type and relation). A line that names
// no dataset continues none. Changes nothing.
static int fl_line_continues(void)
{
    if (nuv_upl_files_value(file_pos.DsetName)[0] == '\0') return 0;
    return s_fgGroupMemory.iLastKey == fl_group_key();
}

// A line that names no dataset ends the lines of the dataset before it, as a batch may end there: the
// next line of that dataset looks it up again, as the first line of a batch does.
static void fl_forget_dataset(void)
{
    gdmDatasetMemory.szLastDatasetName[0] = '\0';
    gdmDatasetMemory.tLastDataset = NULLTAG;
    gdmDatasetMemory.tLastParent = NULLTAG;
    s_fgGroupMemory.iLastKey = 0;
}

void create_files(void)
{
    NUV_TRACE_SCOPE("create_files");
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    static int iFirstLine = 1;
    /* Consecutive lines of one dataset build it together (a replace option takes away what was
     * there before them, never what the line before added): a batch ends only before a line that
     * names another dataset or none, so that batches give what one run gives. */
    giBatchCtrlNoAutoStop = 1;
    NUV_UPL_check_pending_batch_stop(fl_line_continues());
    if (giBatchCtrlForceStop) return;
    if (nuv_upl_files_value(file_pos.DsetName)[0] == '\0') fl_forget_dataset();
    NUV_UPL_REL_set_attachment_types();
    // The F: and FD: columns fill the forms that datasets reference; they are collected once.
    if (iFirstLine) {
        iFirstLine = 0;
        NUV_UPL_FORM_find_form_fields();
    }
    if (file_pos.DsetType <= 0 && (gpszDatasetType == NULL || gpszDatasetType[0] == '\0')) {
        NUV_STR_format(gszMsg, "You must supply a 'Dataset Type' in the cfg or data file!\n");
        write_msg();
        logout_and_exit();
    }
    NUV_UPL_clear_line();
    *gpiOutputIndent = 0;
    NUV_UPL_ITEMS_set_run_create_options();
    if (gpszSearchForItemsBy != NULL && gpszSearchForItemsBy[0] != '\0') {
        NUV_UPL_FILES_process_multi_items(&gcoCreateOptions, szStatus);
        return;
    }
    NUV_UPL_FILES_dataset_data_t dd;
    NUV_UPL_FILES_init_dataset_data(&dd);
    NUV_STR_copy(dd.szDatasetName, nuv_upl_files_value(file_pos.DsetName));
    init_item_data(&idItem);
    if (fl_line_names_item()) {
        initialise_item_data_values(&idItem, item_pos.ID, rev_pos.ID);
        NUV_UPL_ITEMS_look_for_status_field();
        /* a value the item step refused ends the line: it is undone */
        if (nuv_upl_get_item_data(&idItem, &gcoCreateOptions, szStatus) != 0 || giLineRefused) return;
        NUV_UPL_FILES_get_parent_object(&idItem, &dd);
    } else if (giGeneralObjectFieldsCount > 0) {
        fl_general_parent(&dd, &idItem);
        if (dd.tParent != NULLTAG) NUV_UPL_OBJ_write_object_data(dd.tParent);
        NUV_UPL_write_line();
    }
    if (fl_expand_name(&idItem, dd.szDatasetName, dd.szDatasetName, sizeof(dd.szDatasetName)) && file_pos.DsetName > 0)
        NUV_STR_copy(gaszFields[file_pos.DsetName], sizeof(gaszFields[0]), dd.szDatasetName);
    if (dd.tParent != NULLTAG) (*gpiOutputIndent)++;
    giOutputIndentReset = 0;
    NUV_UPL_FILES_get_dataset(&dd);
}

// ---- the things of a DATASETS line: the item and revision the item service finds or makes for it,
// and its dataset --------------------------------------------------------------------------------------

// The items mode's kinds (ITEM, REV), whose keys, lookups and rows serve the line's item: when the
// item service finds or makes it (not an item a search column finds).
static int fl_search_items_by(void)
{
    return gpszSearchForItemsBy != NULL && gpszSearchForItemsBy[0] != '\0';
}

static int fl_thing_names_item(void)
{
    return !fl_search_items_by() && fl_line_names_item();
}

// The line's dataset type: its DsetType column, else DATASET TYPE.
static const char *fl_line_type(void)
{
    const char *pszType = NUV_UPL_FLD_return_value_ptr(file_pos.DsetType);
    return pszType != NULL ? pszType : nuv_upl_files_text(gpszDatasetType);
}

// The line's dataset by its name, type and relation under the line's parent columns (its item, its
// revision or the object columns). A dataset named by its uid, or that the line may only find, is no
// line's to make, nor is one of no name or type; under an item whose id is generated, and (but under
// an object, which is searched) with DUPLICATE DATASET NAMES, each line makes a dataset of its own.
static void fl_thing_dataset_key(NUV_UPL_thing_key_t *pKey)
{
    const char *pszName = nuv_upl_files_value(file_pos.DsetName);
    if (pszName[0] == '\0' || fl_line_type()[0] == '\0' || !giCreateDataset || fl_named_by_uid() ||
        fl_search_items_by())
        return;
    NUV_UPL_REL_set_attachment_types();
    const int iByItem = fl_line_names_item();
    const int iByObject = !iByItem && giGeneralObjectFieldsCount > 0;
    if ((iByItem && nuv_upl_files_value(item_pos.ID)[0] == '\0') || (giDuplicateDatasetNames && !iByObject)) return;
    NUV_UPL_thing_key_add(pKey, pszName);
    NUV_UPL_thing_key_add(pKey, fl_line_type());
    NUV_UPL_thing_key_add(pKey, fl_line_relation());
    if (iByItem && rel_pos.otParentType != NUV_UPL_OT_NONE) {
        NUV_UPL_thing_key_column(pKey, item_pos.ID);
        if (rel_pos.otParentType == NUV_UPL_OT_REV) NUV_UPL_thing_key_column(pKey, rev_pos.ID);
    }
    for (int i = 0; iByObject && i < giGeneralObjectFieldsCount; i++)
        NUV_UPL_thing_key_column(pKey, gpiGeneralObjectFields[i]);
    pKey->iNamed = 1;
}

// The line's parent as the dataset line finds it, nothing made, into the descriptor (and the object
// into the item record, for a name built with '%'): 0 when the line's item or revision is not there.
static int fl_thing_parent(NUV_UPL_item_data_t *pid, NUV_DS_dataset_data_t *pds)
{
    init_item_data(pid);
    NUV_UPL_REL_set_attachment_types();
    if (fl_line_names_item()) {
        initialise_item_data_values(pid, item_pos.ID, rev_pos.ID);
        NUV_UPL_get_existing_item_data(pid, NULL, NULL);
        if (rel_pos.otParentType == NUV_UPL_OT_ITEM) pds->ParentTag = pid->ItemTag;
        if (rel_pos.otParentType == NUV_UPL_OT_REV) pds->ParentTag = pid->RevTag;
        return pds->ParentTag != NULLTAG ||
               (rel_pos.otParentType != NUV_UPL_OT_ITEM && rel_pos.otParentType != NUV_UPL_OT_REV);
    }
    if (giGeneralObjectFieldsCount > 0) {
        int iCount = 0;
        tag_t *ptObjects = NULL;
        NUV_UPL_OBJ_find_objects_for_fields(giGeneralObjectFieldsCount, gpiGeneralObjectFields, &iCount, &ptObjects, 0);
        if (iCount > 0) {
            pds->ParentTag = ptObjects[0];
            rel_pos.otParentType = NUV_UPL_OT_OTHER;
        }
        NUV_FREE(ptObjects);
        pid->ItemTag = pds->ParentTag;
    }
    return 1;
}

// Whether a dataset of the descriptor's name and type is among the parent's objects of the relation.
static int fl_thing_under_parent(const NUV_DS_dataset_data_t *pds, const char *pszRelType)
{
    int iCount = 0;
    int iResult = 0;
    int iNamed = 0;
    tag_t *ptObjects = NULL;
    NUV_REL_get_relations(pds->ParentTag, pszRelType, NULLTAG, &iCount, &ptObjects);
    for (int i = 0; i < iCount && !iNamed && iResult == 0; i++)
        iNamed = fl_is_named_dataset(ptObjects[i], pds, &iResult);
    NUV_FREE(ptObjects);
    return iNamed;
}

// Whether the line's dataset is in the site, by the dataset step's own search: under its parent by
// the line's relation, else the current datasets of its name and type (one or more).
static int fl_thing_dataset_stands(void)
{
    NUV_DS_dataset_data_t ds;
    NUV_UPL_item_data_t id;
    memset(&ds, 0, sizeof ds);
    if (!fl_thing_parent(&id, &ds)) return 0;
    const char *pszName = nuv_upl_files_value(file_pos.DsetName);
    if (strlen(pszName) >= sizeof ds.DatasetName || strlen(fl_line_type()) >= sizeof ds.DatasetType) return 0;
    NUV_STR_copy(ds.DatasetName, sizeof ds.DatasetName, pszName);
    fl_expand_name(&id, pszName, ds.DatasetName, sizeof ds.DatasetName);
    NUV_STR_copy(ds.DatasetType, sizeof ds.DatasetType, fl_line_type());
    if (ds.ParentTag != NULLTAG && rel_pos.otParentType != NUV_UPL_OT_NONE)
        return fl_thing_under_parent(&ds, fl_line_relation());
    int iCandidates = 0;
    tag_t tFirst = NULLTAG;
    return fl_search_by_name(&ds, &iCandidates, &tFirst) == 0 && iCandidates > 0;
}

// A line of a dataset that a failed line was to make: a reuse of a bad dataset, on its one row.
static void fl_thing_dataset_follows(void)
{
    *gpiOutputIndent = 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, fl_line_type(), NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, nuv_upl_files_value(file_pos.DsetName), NUV_UPL_STORE_NEW);
    nuv_upl_files_status("SAME DATASET");
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Bad Dataset", NUV_UPL_STORE_APPEND);
    NUV_UPL_store_error("Bad Dataset");
    NUV_UPL_write_line();
}

static const NUV_UPL_thing_kind_t s_kDatasetKind = {
    "DATASET", fl_thing_dataset_key, fl_thing_dataset_stands, fl_thing_dataset_follows, &giDatasetsCreateFailed,
    "Dataset", "Bad Dataset",
};

const NUV_UPL_thing_kind_t *NUV_UPL_FILES_thing_kinds(int *piCount)
{
    static NUV_UPL_thing_kind_t s_aKinds[3];
    const int iItemKinds = NUV_UPL_ITEMS_thing_kinds_when(s_aKinds, fl_thing_names_item);
    s_aKinds[iItemKinds] = s_kDatasetKind;
    *piCount = iItemKinds + 1;
    return s_aKinds;
}
