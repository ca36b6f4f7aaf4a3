// The manufacturing upload module (mode MFG): its options with their defaults, echo and settings
// report, its header columns, its help, the line record and the driver of one data line.
#include "upload_mfg.h"

#include <string.h>

#include <string>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_unit.h"
#include "upload_boms.h"
#include "upload_files.h"

NUV_UPL_mfg_positions_t mfg_pos;

int giCreateProcesses = 1, giUpdateProcesses = 0, giCreateProcessRevs = 1, giUpdateProcessRevs = 0;
int giCreateOperations = 1, giUpdateOperations = 0, giCreateOperationRevs = 1, giUpdateOperationRevs = 0;
int giLinkOpToProcess = 0;
int giCreateWorkAreas = 1, giUpdateWorkAreas = 0, giCreateWorkAreaRevs = 1, giUpdateWorkAreaRevs = 0;
int giCreateActivities = 1, giUpdateActivities = 0;
int giLinkProductToProcess = 0, giLinkPlantToProcess = 0;
int giCreateActivityForms = 1, giUpdateActivityForms = 0;
int giCreateActivityDatasets = 1, giUpdateActivityDatasets = 0;
// giCreateCC has no keyword: only report mode turns it off.
int giCreateCC = 1, giCreateCCAlways = 0, giUpdateCC = 0, giCreateSC = 1, giUpdateSC = 0;
int giCreateCfgContext = 1, giUpdateCfgContext = 0;
int giCreateCCStructure = 1, giUpdateCCStructure = 0, giCreateSCStructure = 1, giUpdateSCStructure = 0;
char *gpszMEProcessType = NULL, *gpszMEOpType = NULL, *gpszMEWorkAreaType = NULL, *gpszMEActivityType = NULL;
char *gpszMEActivityFormType = NULL, *gpszMEActivityDatasetType = NULL;
char *gpszCCDefaultType = NULL, *gpszSCDefaultType = NULL, *gpszCfgContextDefaultType = NULL;
char *gpszLgAssignDefaultType = NULL;

/* ---- option keywords ------------------------------------------------------------------------------ */

enum mfg_option_kind_e {
    MFG_OPT_SWITCH,      // on/off
    MFG_OPT_LINK_OP,     // on/off that also turns the BOM flag on in a running MFG mode
    MFG_OPT_TYPE,        // a type name checked against its class; an unknown one ends the run
    MFG_OPT_DEFAULT_TYPE // a type name kept as given
};

typedef struct mfg_option_s {
    const char *pszKeyword;
    int eKind;
    int *piSwitch;
    char **ppszType;
    const char *pszClass;    // MFG_OPT_TYPE: the class the type must belong to
    const char *pszNoTypeMsg; // MFG_OPT_TYPE: the message of an unknown type, with the value for %s
} mfg_option_t;

// The 41 keywords, in the order they are compared.
static const mfg_option_t gaMfgOptions[] = {
    {"CREATE PROCESSES", MFG_OPT_SWITCH, &giCreateProcesses, NULL, NULL, NULL},
    {"UPDATE PROCESSES", MFG_OPT_SWITCH, &giUpdateProcesses, NULL, NULL, NULL},
    {"PROCESS TYPE", MFG_OPT_TYPE, NULL, &gpszMEProcessType, "MEProcess",
     "\n\nERROR: The MEProcess Type [%s] does not exist!\n\n"},
    {"CREATE PROCESS REVS", MFG_OPT_SWITCH, &giCreateProcessRevs, NULL, NULL, NULL},
    {"UPDATE PROCESS REVS", MFG_OPT_SWITCH, &giUpdateProcessRevs, NULL, NULL, NULL},
    {"LINK OP TO PROCESS", MFG_OPT_LINK_OP, &giLinkOpToProcess, NULL, NULL, NULL},
    {"CREATE OPERATIONS", MFG_OPT_SWITCH, &giCreateOperations, NULL, NULL, NULL},
    {"UPDATE OPERATIONS", MFG_OPT_SWITCH, &giUpdateOperations, NULL, NULL, NULL},
    {"CREATE OPERATION REVS", MFG_OPT_SWITCH, &giCreateOperationRevs, NULL, NULL, NULL},
    {"UPDATE OEPRATION REVS", MFG_OPT_SWITCH, &giUpdateOperationRevs, NULL, NULL, NULL},
    {"OPERATION TYPE", MFG_OPT_TYPE, NULL, &gpszMEOpType, "MEOP", "\n\nERROR: The MEOperation Type [%s] does not exist!\n\n"},
    {"CREATE ACTIVITIES", MFG_OPT_SWITCH, &giCreateActivities, NULL, NULL, NULL},
    {"UPDATE ACTIVITIES", MFG_OPT_SWITCH, &giUpdateActivities, NULL, NULL, NULL},
    {"ACTIVITY TYPE", MFG_OPT_TYPE, NULL, &gpszMEActivityType, "MEActivity",
     "\n\nERROR: The MEActivity Type [%s] does not exist!\n\n"},
    {"CREATE WORKAREAS", MFG_OPT_SWITCH, &giCreateWorkAreas, NULL, NULL, NULL},
    {"UPDATE WORKAREAS", MFG_OPT_SWITCH, &giUpdateWorkAreas, NULL, NULL, NULL},
    {"CREATE WORKAREA REVS", MFG_OPT_SWITCH, &giCreateWorkAreaRevs, NULL, NULL, NULL},
    {"UPDATE WORKAREA REVS", MFG_OPT_SWITCH, &giUpdateWorkAreaRevs, NULL, NULL, NULL},
    {"WORKAREA TYPE", MFG_OPT_TYPE, NULL, &gpszMEWorkAreaType, "MEWorkarea",
     "\n\nERROR: The MEWorkArea Type [%s] does not exist!\n\n"},
    {"ACTIVITY FORM TYPE", MFG_OPT_TYPE, NULL, &gpszMEActivityFormType, "Form",
     "\n\nERROR: The MEActivity Form Type [%s] does not exist!\n\n"},
    {"CREATE ACTIVITY FORMS", MFG_OPT_SWITCH, &giCreateActivityForms, NULL, NULL, NULL},
    {"UPDATE ACTIVITY FORMS", MFG_OPT_SWITCH, &giUpdateActivityForms, NULL, NULL, NULL},
    {"CREATE ACTIVITY DATASETS", MFG_OPT_SWITCH, &giCreateActivityDatasets, NULL, NULL, NULL},
    {"UPDATE ACTIVITY DATASETS", MFG_OPT_SWITCH, &giUpdateActivityDatasets, NULL, NULL, NULL},
    {"ACTIVITY DATASET TYPE", MFG_OPT_TYPE, NULL, &gpszMEActivityDatasetType, "Dataset",
     "\n\nERROR: The MEActivity Dataset Type [%s] does not exist!\n\n"},
    {"LINK PRODUCT TO PROCESS", MFG_OPT_SWITCH, &giLinkProductToProcess, NULL, NULL, NULL},
    {"LINK PLANT TO PROCESS", MFG_OPT_SWITCH, &giLinkPlantToProcess, NULL, NULL, NULL},
    {"CREATE CC ALWAYS", MFG_OPT_SWITCH, &giCreateCCAlways, NULL, NULL, NULL},
    {"UPDATE CC", MFG_OPT_SWITCH, &giUpdateCC, NULL, NULL, NULL},
    {"CREATE SC", MFG_OPT_SWITCH, &giCreateSC, NULL, NULL, NULL},
    {"UPDATE SC", MFG_OPT_SWITCH, &giUpdateSC, NULL, NULL, NULL},
    {"CREATE CFG CONTEXT", MFG_OPT_SWITCH, &giCreateCfgContext, NULL, NULL, NULL},
    {"UPDATE CFG CONTEXT", MFG_OPT_SWITCH, &giUpdateCfgContext, NULL, NULL, NULL},
    {"CREATE CC STRUCTURE", MFG_OPT_SWITCH, &giCreateCCStructure, NULL, NULL, NULL},
    {"UPDATE CC STRUCTURE", MFG_OPT_SWITCH, &giUpdateCCStructure, NULL, NULL, NULL},
    {"CREATE SC STRUCTURE", MFG_OPT_SWITCH, &giCreateSCStructure, NULL, NULL, NULL},
    {"UPDATE SC STRUCTURE", MFG_OPT_SWITCH, &giUpdateSCStructure, NULL, NULL, NULL},
    {"CC DEFAULT TYPE", MFG_OPT_DEFAULT_TYPE, NULL, &gpszCCDefaultType, NULL, NULL},
    {"SC DEFAULT TYPE", MFG_OPT_DEFAULT_TYPE, NULL, &gpszSCDefaultType, NULL, NULL},
    {"CFG CONTEXT DEFAULT TYPE", MFG_OPT_DEFAULT_TYPE, NULL, &gpszCfgContextDefaultType, NULL, NULL},
    {"LOGICAL ASSIGNMENT DEFAULT TYPE", MFG_OPT_DEFAULT_TYPE, NULL, &gpszLgAssignDefaultType, NULL, NULL},
};

// The settings report: an on/off option or a type option per row, in report order.
typedef struct mfg_setting_s {
    const char *pszKeyword;
    const int *piSwitch;
    char *const *ppszType;
} mfg_setting_t;

static const mfg_setting_t gaMfgSettings[] = {
    {"PROCESS TYPE", NULL, &gpszMEProcessType},
    {"CREATE PROCESSES", &giCreateProcesses, NULL},
    {"UPDATE PROCESSES", &giUpdateProcesses, NULL},
    {"CREATE PROCESS REVS", &giCreateProcessRevs, NULL},
    {"UPDATE PROCESS REVS", &giUpdateProcessRevs, NULL},
    {"OPERATION TYPE", NULL, &gpszMEOpType},
    {"CREATE OPERATIONS", &giCreateOperations, NULL},
    {"UPDATE OPERATIONS", &giUpdateOperations, NULL},
    {"CREATE OPERATION REVS", &giCreateOperationRevs, NULL},
    {"UPDATE OEPRATION REVS", &giUpdateOperationRevs, NULL},
    {"LINK OP TO PROCESS", &giLinkOpToProcess, NULL},
    {"WORKAREA TYPE", NULL, &gpszMEWorkAreaType},
    {"CREATE WORKAREAS", &giCreateWorkAreas, NULL},
    {"UPDATE WORKAREAS", &giUpdateWorkAreas, NULL},
    {"CREATE WORKAREA REVS", &giCreateWorkAreaRevs, NULL},
    {"UPDATE WORKAREA REVS", &giUpdateWorkAreaRevs, NULL},
    {"ACTIVITY TYPE", NULL, &gpszMEActivityType},
    {"CREATE ACTIVITIES", &giCreateActivities, NULL},
    {"UPDATE ACTIVITIES", &giUpdateActivities, NULL},
    {"LINK PRODUCT TO PROCESS", &giLinkProductToProcess, NULL},
    {"LINK PLANT TO PROCESS", &giLinkPlantToProcess, NULL},
    {"ACTIVITY FORM TYPE", NULL, &gpszMEActivityFormType},
    {"CREATE ACTIVITY FORMS", &giCreateActivityForms, NULL},
    {"UPDATE ACTIVITY FORMS", &giUpdateActivityForms, NULL},
    {"ACTIVITY DATASET TYPE", NULL, &gpszMEActivityDatasetType},
    {"CREATE ACTIVITY DATASETS", &giCreateActivityDatasets, NULL},
    {"UPDATE ACTIVITY DATASETS", &giUpdateActivityDatasets, NULL},
    {"CREATE CC", &giCreateCC, NULL},
    {"CREATE CC ALWAYS", &giCreateCCAlways, NULL},
    {"UPDATE CC", &giUpdateCC, NULL},
    {"CREATE SC", &giCreateSC, NULL},
    {"UPDATE SC", &giUpdateSC, NULL},
    {"CREATE CFG CONTEXT", &giCreateCfgContext, NULL},
    {"UPDATE CFG CONTEXT", &giUpdateCfgContext, NULL},
    {"CREATE CC STRUCTURE", &giCreateCCStructure, NULL},
    {"UPDATE CC STRUCTURE", &giUpdateCCStructure, NULL},
    {"CREATE SC STRUCTURE", &giCreateSCStructure, NULL},
    {"UPDATE SC STRUCTURE", &giUpdateSCStructure, NULL},
    {"CC DEFAULT TYPE", NULL, &gpszCCDefaultType},
    {"SC DEFAULT TYPE", NULL, &gpszSCDefaultType},
    {"CFG CONTEXT DEFAULT TYPE", NULL, &gpszCfgContextDefaultType},
};

/* ---- header columns ------------------------------------------------------------------------------- */

typedef struct mfg_column_s {
    const char *pszName;
    int *piPos;
} mfg_column_t;

// The 62 manufacturing column keywords and the three form columns, which belong to the forms
// module's positions.
static const mfg_column_t gaMfgColumns[] = {
    {"ProcID", &mfg_pos.ProcID},
    {"ProcRevID", &mfg_pos.ProcRevID},
    {"ProcType", &mfg_pos.ProcType},
    {"ProcName", &mfg_pos.ProcName},
    {"ProcDesc", &mfg_pos.ProcDesc},
    {"OpID", &mfg_pos.OpID},
    {"OpRevID", &mfg_pos.OpRevID},
    {"OpType", &mfg_pos.OpType},
    {"OpName", &mfg_pos.OpName},
    {"OpDesc", &mfg_pos.OpDesc},
    {"ActName", &mfg_pos.ActName},
    {"ActDesc", &mfg_pos.ActDesc},
    {"ActType", &mfg_pos.ActType},
    {"ActTime", &mfg_pos.ActTime},
    {"ActPreds", &mfg_pos.ActPreds},
    {"WorkID", &mfg_pos.WorkID},
    {"WorkRevID", &mfg_pos.WorkRevID},
    {"WorkType", &mfg_pos.WorkType},
    {"WorkName", &mfg_pos.WorkName},
    {"WorkDesc", &mfg_pos.WorkDesc},
    {"ProductTargetID", &mfg_pos.ProductTargetID},
    {"ProductTargetRevID", &mfg_pos.ProductTargetRevID},
    {"PlantTargetID", &mfg_pos.PlantTargetID},
    {"PlantTargetRevID", &mfg_pos.PlantTargetRevID},
    {"TargetChildID", &mfg_pos.TargetChildID},
    {"TargetChildRev", &mfg_pos.TargetChildRev},
    {"TargetChildSeqNo", &mfg_pos.TargetChildSeqNo},
    {"TargetChildAbsOccID", &mfg_pos.TargetChildAbsOccID},
    {"ProcChildID", &mfg_pos.ProcChildID},
    {"ProcChildRev", &mfg_pos.ProcChildRev},
    {"CCName", &mfg_pos.CCName},
    {"NewCCName", &mfg_pos.NewCCName},
    {"CCType", &mfg_pos.CCType},
    {"CCDesc", &mfg_pos.CCDesc},
    {"CCOwner", &mfg_pos.CCOwner},
    {"CCGroup", &mfg_pos.CCGroup},
    {"CCStatus", &mfg_pos.CCStatus},
    {"CCCfgContext", &mfg_pos.CCCfgContext},
    {"CCRevRule", &mfg_pos.CCRevRule},
    {"CCSOSName", &mfg_pos.CCSOSName},
    {"CCSOSDesc", &mfg_pos.CCSOSDesc},
    {"CCSOSOptSet", &mfg_pos.CCSOSOptSet},
    {"SCName", &mfg_pos.SCName},
    {"NewSCName", &mfg_pos.NewSCName},
    {"SCType", &mfg_pos.SCType},
    {"SCDesc", &mfg_pos.SCDesc},
    {"SCOwner", &mfg_pos.SCOwner},
    {"SCGroup", &mfg_pos.SCGroup},
    {"SCStatus", &mfg_pos.SCStatus},
    {"SCCfgContext", &mfg_pos.SCCfgContext},
    {"SCRevRule", &mfg_pos.SCRevRule},
    {"SCSOSName", &mfg_pos.SCSOSName},
    {"SCSOSDesc", &mfg_pos.SCSOSDesc},
    {"SCSOSOptSet", &mfg_pos.SCSOSOptSet},
    {"CfgContextType", &mfg_pos.CfgContextType},
    {"SCAttObjClass", &mfg_pos.SCAttObjClass},
    {"SCAttObjType", &mfg_pos.SCAttObjType},
    {"LgAssignName", &mfg_pos.LgAssignName},
    {"LgAssignDesc", &mfg_pos.LgAssignDesc},
    {"LgAssignType", &mfg_pos.LgAssignType},
    {"LgAssignUsage", &mfg_pos.LgAssignUsage},
    {"LgAssignPosition", &mfg_pos.LgAssignPosition},
    {"FormName", &form_pos.FormName},
    {"FormDesc", &form_pos.FormDesc},
    {"FormType", &form_pos.FormType},
};

/* ---- callbacks ------------------------------------------------------------------------------------ */

void check_args_mfg(void)
{
    NUV_TRACE_SCOPE("check_args_mfg");
    /* what the steps keep of the line before goes back with a line that is undone */
    NUV_UPL_BOMS_line_memory();
    NUV_UPL_mfg_objects_line_memory();
    NUV_UPL_mfg_activities_line_memory();
    NUV_UPL_CC_line_memory();
    NUV_UPL_mfg_driver_line_memory();
}

void mfg_read_preferences(void)
{
    NUV_TRACE_SCOPE("mfg_read_preferences");
}

void print_summary_mfg(void)
{
    NUV_TRACE_SCOPE("print_summary_mfg");
}

static void mfg_set_type(char **ppszType, const char *pszValue)
{
    NUV_FREE(*ppszType);
    *ppszType = NUV_STR_dup(pszValue);
}

void init_mfg(void)
{
    NUV_TRACE_SCOPE("init_mfg");
    giCreateProcesses = giCreateProcessRevs = giCreateOperations = giCreateOperationRevs = 1;
    giUpdateProcesses = giUpdateProcessRevs = giUpdateOperations = giUpdateOperationRevs = 0;
    giLinkOpToProcess = giLinkProductToProcess = giLinkPlantToProcess = 0;
    giCreateWorkAreas = giCreateWorkAreaRevs = 1;
    giUpdateWorkAreas = giUpdateWorkAreaRevs = 0;
    giCreateActivities = giCreateActivityForms = giCreateActivityDatasets = 1;
    giUpdateActivities = giUpdateActivityForms = giUpdateActivityDatasets = 0;
    giCreateCC = giCreateSC = giCreateCfgContext = giCreateCCStructure = giCreateSCStructure = 1;
    giCreateCCAlways = giUpdateCC = giUpdateSC = giUpdateCfgContext = giUpdateCCStructure = giUpdateSCStructure = 0;
    mfg_set_type(&gpszMEProcessType, "MEProcess");
    mfg_set_type(&gpszMEOpType, "MEOP");
    mfg_set_type(&gpszMEActivityType, "MEActivity");
    mfg_set_type(&gpszMEWorkAreaType, "MEWorkarea");
    mfg_set_type(&gpszCCDefaultType, "CCObject");
    mfg_set_type(&gpszSCDefaultType, "StructureContext");
    mfg_set_type(&gpszCfgContextDefaultType, "ConfigurationContext");
    mfg_set_type(&gpszLgAssignDefaultType, "MeConsummed");
    NUV_FREE(gpszMEActivityFormType);
    NUV_FREE(gpszMEActivityDatasetType);
    memset(&mfg_pos, 0, sizeof(mfg_pos));
    giCcCreated = giCcCreateFailed = giCcCreateErrors = giCcUpdated = giCcUpdateFailed = giCcNotFound = 0;
    giScCreated = giScCreateFailed = giScCreateErrors = giScUpdated = giScUpdateFailed = giScNotFound = 0;
    giCcScAttached = giCcScAttachFailed = 0;
    giCfgContxtCreated = giCfgContxtCreateFailed = giCfgContxtCreateErrors = 0;
    giCfgContxtUpdated = giCfgContxtUpdateFailed = 0;
    giCcCfgAttached = giCcCfgAttachFailed = giScCfgAttached = giScCfgAttachFailed = 0;
    giScObjAttached = giScObjAttachFailed = 0;
    giLogicalAssignCreated = giLogicalAssignCreateFailed = 0;
}

// A type option: kept, echoed, then looked up in its class; a name that is no type of that class
// ends the run.
static void mfg_read_type_option(const mfg_option_t *pOpt, const char *value, const char *tag)
{
    tag_t tType = NULLTAG;
    mfg_set_type(pOpt->ppszType, value);
    NUV_UPL_write_cfg_option(tag, pOpt->pszKeyword, value);
    NUV_HDK_CALL(QVTYPE_find_type(value, pOpt->pszClass, &tType));
    if (tType == NULLTAG) {
        NUV_STR_format(gszMsg, pOpt->pszNoTypeMsg, value);
        write_msg();
        logout_and_exit();
    }
}

int read_cfg_mfg(const char *option, const char *value, const char *tag)
{
    for (const mfg_option_t &opt : gaMfgOptions) {
        if (strcmp(option, opt.pszKeyword) != 0) continue;
        switch (opt.eKind) {
        case MFG_OPT_SWITCH:
        case MFG_OPT_LINK_OP:
            NUV_UPL_write_cfg_option(tag, option, value);
            NUV_UPL_is_on_value(value, opt.piSwitch);
            if (opt.eKind == MFG_OPT_LINK_OP && *opt.piSwitch && geMode == NUV_MODE_MFG) giBomMode = 1;
            break;
        case MFG_OPT_TYPE: mfg_read_type_option(&opt, value, tag); break;
        default:
            mfg_set_type(opt.ppszType, value);
            NUV_UPL_write_cfg_option(tag, option, value);
            break;
        }
        return 1;
    }
    return 0;
}

void process_fld_mfg(const char *field, int position, int *used)
{
    for (const mfg_column_t &col : gaMfgColumns) {
        if (strcmp(field, col.pszName) != 0) continue;
        NUV_UPL_print_field_position(position, col.piPos, col.pszName, used);
        return;
    }
}

void check_fields_mfg(void)
{
    NUV_TRACE_SCOPE("check_fields_mfg");
    NUV_STR_append(gszBypassReasons, "MFG Load requires bypass.");
    giBypassRequired = 1;
    // TargetChildID is a key field of the header, so its position reaches only the key fields.
    if (mfg_pos.TargetChildID == 0 && fld_pos.TargetChildID != 0) mfg_pos.TargetChildID = fld_pos.TargetChildID;
}

void set_defaults_mfg(void)
{
    NUV_TRACE_SCOPE("set_defaults_mfg");
    if (gpszMode != NULL && strcmp(gpszMode, "MFG") == 0) {
        geMode = NUV_MODE_MFG;
    }
    NUV_UPL_summary_clear_mfg_counts();
    giMfgTargetLinkRoot = 0;
    giMfgTargetLinkRootFailed = 0;
    giMfgTargetNotFound = 0;
    giOccsCreated = giOccsCreateFailed = giOccsCreateErrors = 0;
    giOccsNotFound = 0;
}

void record_settings_mfg(void)
{
    NUV_STR_format(gszMsg, "  << MANUFACTURING Settings >>\n\n");
    record_msg();
    for (const mfg_setting_t &s : gaMfgSettings) {
        if (s.piSwitch != NULL) {
            NUV_UPL_write_cfg_option("", s.pszKeyword, *s.piSwitch != 0 ? "ON" : "OFF");
        } else {
            NUV_UPL_write_cfg_option("", s.pszKeyword, *s.ppszType);
        }
    }
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
}

/* ---- help ----------------------------------------------------------------------------------------- */

static void mfg_usage_text(const char *pszText)
{
    printf("%*s%s\n", 7, "", pszText);
}

void usage_mfg(void)
{
    printf("\n");
    mfg_usage_text("MANUFACTURING");
    mfg_usage_text("=============");
    printf("\n");
    mfg_usage_text("Used to create/update V9+ QvManufacturing objects.");
    printf("\n");
    mfg_usage_text("Configuration Options...");
    NUV_UPL_usage_option_line("CREATE PROCESSES", "ON|OFF", "Controls if MEProcess objects should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE PROCESSES", "ON|OFF", "Controls if MEProcess objects should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE PROCESS REVS", "ON|OFF", "Controls if MEProcess Revisions should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE PROCESS REVS", "ON|OFF", "Controls if MEProcess Revisions should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE OPERATIONS", "ON|OFF", "Controls if MEOP objects should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE OPERATIONS", "ON|OFF", "Controls if MEOP objects should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE OPERATION REVS", "ON|OFF", "Controls if MEOP Revisions should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE OEPRATION REVS", "ON|OFF", "Controls if MEOP Revisions should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE WORKAREAS", "ON|OFF", "Controls if MEWorkArea objects should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE WORKAREAS", "ON|OFF", "Controls if MEWorkArea objects should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE WORKAREA REVS", "ON|OFF", "Controls if MEWorkArea Revisions should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE WORKAREA REVS", "ON|OFF", "Controls if MEWorkArea Revisions should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE ACTIVITIES", "ON|OFF", "Controls if MEActivity objects should be created if",
                              "they do not exist.", NULL);
    NUV_UPL_usage_option_line("UPDATE ACTIVITIES", "ON|OFF", "Controls if MEActivity objects should be updated if",
                              "they already exist.", NULL);
    NUV_UPL_usage_option_line("CREATE ACTIVITY FORMS", "ON|OFF", "Controls if Form objects should be created if",
                              "they do not exist against the MEActivity.", NULL);
    NUV_UPL_usage_option_line("UPDATE ACTIVITY FORMS", "ON|OFF", "Controls if Form objects should be updated if",
                              "they already exist against the MEActivity.", NULL);
    NUV_UPL_usage_option_line("LINK OP TO PROCESS", "ON|OFF", "Controls if Process BOM (MEProcess<--MEOP(s) should",
                              "be created and/or updated for the Process.",
                              "If OFF, objects created independently, no BOM!");
    NUV_UPL_usage_option_line("LINK PRODUCT TO PROCESS", "ON|OFF", "Controls if Product Root should be attached to the",
                              "Process Root.", "If OFF, no attachment is attempted.");
    NUV_UPL_usage_option_line("LINK PLANT TO PROCESS", "ON|OFF", "Controls if Plant Root should be attached to the",
                              "Process Root.", "If OFF, no attachment is attempted.");
    NUV_UPL_usage_option_line("PROCESS TYPE", "MEProcess class Type", "Name of Valid MEProcess Type to use.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("OPERATION TYPE", "MEOP class Type", "Name of Valid MEOP Type to use.", NULL, NULL);
    NUV_UPL_usage_option_line("WORKAREA TYPE", "MEWorkArea class Type", "Name of Valid MEWorkArea Type to use.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("ACTIVITY TYPE", "MEActivity class Type", "Name of Valid MEActivity Type to use.", NULL,
                              NULL);
    NUV_UPL_usage_option_line("ACTIVITY FORM TYPE", "MEActivity Form Type", "Name of Valid Form Type to use.", NULL,
                              NULL);

    static const char *const aszFields[][3] = {
        {"ProcID", "MEProcess ID", NULL},
        {"ProcRevID", "MEProcess Revision ID", NULL},
        {"ProcType", "MEProcess class Type", NULL},
        {"ProcName", "MEProcess Name", NULL},
        {"ProcDesc", "MEProcess Description", NULL},
        {"OpID", "MEOP ID", NULL},
        {"OpRevID", "MEOP Revision ID", NULL},
        {"OpType", "MEOP class Type", NULL},
        {"OpName", "MEOP Name", NULL},
        {"OpDesc", "MEOP Description", NULL},
        {"WorkID", "MEWorkArea ID", NULL},
        {"WorkRevID", "MEWorkArea Revision ID", NULL},
        {"WorkType", "MEWorkArea class Type", NULL},
        {"WorkName", "MEWorkArea Name", NULL},
        {"WorkDesc", "MEWorkArea Description", NULL},
        {"ActType", "MEActivity class Type", NULL},
        {"ActName", "MEActivity Name", NULL},
        {"ActDesc", "MEActivity Description", NULL},
        {"ActTime", "MEActivity time (Duration)", NULL},
        {"ActPreds", "MEActivity Flow Predecessor", NULL},
        {"FormType", "MEActivity Form Type", NULL},
        {"FormName", "MEActivity Form Name", NULL},
        {"FormDesc", "MEActivity Form Description", NULL},
        {"F:<attribute_name>", "MEActivity Form attribute to populate", NULL},
        {"FD:<attribute_name>", "MEActivity Form Date attribute to populate", NULL},
        {"ProductTargetID", "Product ID", NULL},
        {"ProductTargetRevID", "Product Rev ID", NULL},
        {"PlantTargetID", "Plant ID", NULL},
        {"PlantTargetRevID", "Plant Rev ID", NULL},
        {"TargetChildID", "Product/Plant Child ID", "(Product/Plant structure Occurrence)"},
        {"TargetChildRev", "Product/Plant Child Rev ID", "(Product/Plant structure Occurrence)"},
        {"TargetChildSeqNo", "Product/Plant Child Sequence No", "(Product/Plant structure Occurrence)"},
        {"TargetChildAbsOccID", "Product/Plnat Child Absolute Occurrence ID (In Context)",
         "(Product/Plant structure Occurrence)"},
        {"ProcChildID", "Process Child ID", "(Process structure Occurrence)"},
        {"ProcChildRev", "Process Child Rev ID", "(Process structure Occurrence)"},
    };
    printf("\n");
    mfg_usage_text("Field Options...");
    for (const auto &f : aszFields) {
        NUV_UPL_usage_text_line(f[0], f[1], f[2], NULL);
    }
    printf("\n");
    mfg_usage_text("NOTE:");
    mfg_usage_text("=====");
    printf("\n");
    mfg_usage_text("The MFG module uses these additional modules:");
    printf("\n");
    printf("%*s%s\n", 9, "", "* BOM - All CFG options and input fields are also valid.");
    printf("\n");
    mfg_usage_text("Please refer to the QUICK_DOCS for further information");
    mfg_usage_text("on all valid settings/input options for dependency modules.");
}

/* ---- the line record ------------------------------------------------------------------------------ */

void NUV_UPL_mfg_init_data(NUV_UPL_mfg_data_t *ppdMfg)
{
    ppdMfg->tProcessTag = NULLTAG;
    ppdMfg->tProcessRevTag = NULLTAG;
    ppdMfg->tOpTag = NULLTAG;
    ppdMfg->tOpRevTag = NULLTAG;
    ppdMfg->tActivityTag = NULLTAG;
    ppdMfg->tWorkAreaTag = NULLTAG;
    ppdMfg->tWorkAreaRevTag = NULLTAG;
}

int NUV_UPL_mfg_too_long(int iPos, size_t iMax)
{
    return iPos > 0 && strlen(gaszFields[iPos]) > iMax;
}

int NUV_UPL_mfg_value_too_long(int iPos, size_t iMax, int *piFailures)
{
    if (!NUV_UPL_mfg_too_long(iPos, iMax)) return 0;
    /* a cut id or name could name another object: the line is refused, and what it made before
       goes with it; its one row is the row stored so far, failed, counted in piFailures */
    NUV_UPL_step_begin_row(1, "VALUE TOO LONG", piFailures);
    NUV_STR_format(gszMsg, "%s value '%.40s...' is longer than %d characters!", gfdFieldData[iPos].szFullFieldText,
                   gaszFields[iPos], (int)iMax);
    NUV_UPL_store_refusal(gszMsg);
    NUV_UPL_write_line();
    NUV_UPL_step_end();
    return 1;
}

/* ---- the line driver ------------------------------------------------------------------------------ */

static int giMfgFirstLine = 1;

/* What the line driver carries from one line to the next: the process (id and revision) of the last
 * line that named one, which the batch end compares with (a line naming no process leaves it), and
 * the process whose structure the last structure line built. A copy is taken as each line begins; a
 * line that is undone puts it back, so that the line after it is of the same process as the line
 * before it. */
typedef struct mfg_driver_memory_s {
    std::string s_sLastProcess;
    /* the line's process is that of the last line naming one, whose structure the lines so far built */
    int s_iLineReopensStructure;
    /* the process whose structure the lines so far built: its next line, with no line of another
       process between, adds to it (what REPLACE ALL or a pre-delete took away is not taken again) */
    std::string s_sStructureProcess;
} mfg_driver_memory_t;
static mfg_driver_memory_t &gdmMfgDriver = *new mfg_driver_memory_t;
static mfg_driver_memory_t &gdmMfgDriverAtLineStart = *new mfg_driver_memory_t;

static void mfg_driver_line_save(void)
{
    gdmMfgDriverAtLineStart = gdmMfgDriver;
}

static void mfg_driver_line_restore(void)
{
    gdmMfgDriver = gdmMfgDriverAtLineStart;
}

/* The last process is handed to the next batch of a chain, so that a batch that ends on a line naming
 * no process (or on a refused one) leaves the process's next line what one run leaves it: "1" when its
 * structure was built, the length of its id, then the id and the revision id. */
static int mfg_driver_put_process(char *pszValue, size_t iSize)
{
    const std::string &s = gdmMfgDriver.s_sLastProcess;
    const size_t iCut = s.find('\n');
    if (s.empty() || iCut == std::string::npos) return 0;
    NUV_STR_format(pszValue, iSize, "%d %d %s%s", s == gdmMfgDriver.s_sStructureProcess, (int)iCut,
                   s.substr(0, iCut).c_str(), s.substr(iCut + 1).c_str());
    return 1;
}

static void mfg_driver_take_process(const char *pszValue)
{
    int iStructure = 0, iIdLength = 0, iRead = 0;
    if (sscanf(pszValue, "%d %d %n", &iStructure, &iIdLength, &iRead) != 2 || iIdLength < 0) return;
    const std::string sIds(pszValue + iRead);
    if ((size_t)iIdLength > sIds.size()) return; /* a stop file edited by hand hands nothing on */
    gdmMfgDriver.s_sLastProcess = sIds.substr(0, iIdLength) + '\n' + sIds.substr(iIdLength);
    if (iStructure) gdmMfgDriver.s_sStructureProcess = gdmMfgDriver.s_sLastProcess;
}

void NUV_UPL_mfg_driver_line_memory(void)
{
    NUV_UPL_line_memory_hooks(mfg_driver_line_save, mfg_driver_line_restore, NULL);
    NUV_UPL_line_memory_handed("MFG PROCESS", mfg_driver_put_process, mfg_driver_take_process);
}

int NUV_UPL_mfg_line_reopens_structure(void)
{
    return gdmMfgDriver.s_iLineReopensStructure;
}

int NUV_UPL_mfg_ids_fit(int iIdPos, int iRevPos)
{
    return !NUV_UPL_mfg_too_long(iIdPos, NUV_MFG_TEXT_SIZE - 1) &&
           !NUV_UPL_mfg_too_long(iRevPos, NUV_MFG_TEXT_SIZE - 1);
}

// Copies the id and revision id of one kind into the record; an id too long for it refuses the line
// (a row of its own, counted as an object of that kind not made). 1 when copied.
static int mfg_take_ids(int iIdPos, int iRevPos, const char *pszKind, int *piFailures, char *pszID, char *pszRevID)
{
    if (!NUV_UPL_mfg_ids_fit(iIdPos, iRevPos)) {
        NUV_UPL_clear_line();
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszKind, NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "%.40s...", gaszFields[iIdPos]);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
        // the error of the first value that is too long
        if (!NUV_UPL_mfg_value_too_long(iIdPos, NUV_MFG_TEXT_SIZE - 1, piFailures))
            NUV_UPL_mfg_value_too_long(iRevPos, NUV_MFG_TEXT_SIZE - 1, piFailures);
        return 0;
    }
    NUV_STR_copy(pszID, NUV_MFG_TEXT_SIZE, gaszFields[iIdPos]);
    NUV_STR_copy(pszRevID, NUV_MFG_TEXT_SIZE, gaszFields[iRevPos]);
    return 1;
}

// A value in a column whose parent column is empty: the line names something it cannot place.
static void mfg_missing_parent(int iPos, const char *pszKind, const char *pszMissing)
{
    NUV_UPL_clear_line();
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszKind, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%.200s", gaszFields[iPos]);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "NO %s", pszMissing);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "%s '%.128s' cannot be placed: its line has no %s value", pszKind, gaszFields[iPos],
                   pszMissing);
    NUV_UPL_store_error(gszMsg);
    NUV_UPL_write_line();
}

void create_mfg(void)
{
    NUV_TRACE_SCOPE("create_mfg");
    NUV_UPL_mfg_data_t md;
    memset(&md, 0, sizeof(md));
    giOutputIndentReset = 1;
    NUV_UPL_mfg_init_data(&md);
    NUV_UPL_mfg_line_made_reset();
    if (giMfgFirstLine) {
        giMfgFirstLine = 0;
        NUV_UPL_FORM_find_form_fields();
    }
    /* The lines of one process belong together, and so do those that fill the activity or go on
     * with the CC of the line before: a batch ends only before a line that starts none of them,
     * and before the line does anything, so that the next batch takes it whole. */
    const std::string sProcess = std::string(gaszFields[mfg_pos.ProcID]) + '\n' + gaszFields[mfg_pos.ProcRevID];
    /* lines without a process are of no process: each is on its own */
    const int iSameProcess = gaszFields[mfg_pos.ProcID][0] != '\0' && sProcess == gdmMfgDriver.s_sLastProcess;
    const int iSameGroup = iSameProcess || NUV_UPL_mfg_activity_continues() || NUV_UPL_CC_line_continues();
    /* Lines that build a process structure are committed together, as a BOM parent's are: a run
     * that ends among them leaves none. The group begins before the line writes its process, so
     * that the lines before it may be committed then. */
    if (giLinkOpToProcess) NUV_UPL_unit_group(iSameProcess);
    giBatchCtrlNoAutoStop = 1;
    NUV_UPL_check_pending_batch_stop(iSameGroup);
    if (giBatchCtrlForceStop) return;
    gdmMfgDriver.s_iLineReopensStructure = iSameProcess && sProcess == gdmMfgDriver.s_sStructureProcess;
    if (gaszFields[mfg_pos.ProcID][0] != '\0') gdmMfgDriver.s_sLastProcess = sProcess;
    int iHasProcess = 0, iHasOp = 0;
    if (gaszFields[mfg_pos.ProcID][0] != '\0') {
        if (mfg_take_ids(mfg_pos.ProcID, mfg_pos.ProcRevID, "MEProcess", &giProcessesCreateFailed, md.sz_process_id, md.sz_process_rev_id))
            iHasProcess = NUV_UPL_mfg_process_get(&md) == 0;
        giOutputIndentReset = 0;
    }
    if (gaszFields[mfg_pos.OpID][0] != '\0') {
        if (iHasProcess) (*gpiOutputIndent)++;
        if (mfg_take_ids(mfg_pos.OpID, mfg_pos.OpRevID, "MEOP", &giMEOPsCreateFailed, md.sz_op_id, md.sz_op_rev_id))
            iHasOp = NUV_UPL_mfg_operation_get(&md) == 0;
        if (iHasProcess) (*gpiOutputIndent)--;
        giOutputIndentReset = 0;
    }
    if (gaszFields[mfg_pos.ActName][0] != '\0') {
        (*gpiOutputIndent)++;
        if (gaszFields[mfg_pos.OpID][0] == '\0')
            mfg_missing_parent(mfg_pos.ActName, "MEActivity", "OpID");
        else if (iHasOp) {
            const int iActivity = NUV_UPL_mfg_activity_get(&md);
            NUV_TRACE("NUV_UPL_mfg_activity_get returned [%d]\n", iActivity);
        }
        (*gpiOutputIndent)--;
    }
    if (gaszFields[mfg_pos.WorkID][0] != '\0' &&
        mfg_take_ids(mfg_pos.WorkID, mfg_pos.WorkRevID, "MEWorkarea", &giWorkAreasCreateFailed, md.sz_workarea_id,
                     md.sz_workarea_rev_id))
        NUV_UPL_mfg_workarea_get(&md);
    const int iStructure = giLinkOpToProcess && iHasProcess && iHasOp;
    if (iStructure) {
        gdmMfgDriver.s_sStructureProcess = sProcess;
        NUV_UPL_mfg_structure_mapping(&md);
        NUV_TRACE("Building Process/Operation Structure!\n");
        const int iBomResult = create_bom_parent_child();
        NUV_TRACE("create_bom_parent_child returned [%d]\n", iBomResult);
    } else {
        NUV_TRACE("Not building Process/Operation Structure: LINK OP TO PROCESS = [%d], process = [%d], "
                  "operation = [%d]\n",
                  giLinkOpToProcess, iHasProcess, iHasOp);
    }
    if (giLinkProductToProcess && iHasProcess) {
        (*gpiOutputIndent)++;
        const int iRootResult = NUV_UPL_mfg_link_structure_roots(&md, 0);
        (*gpiOutputIndent)--;
        NUV_TRACE("NUV_UPL_mfg_link_structure_roots (product) returned [%d]\n", iRootResult);
    }
    if (giLinkPlantToProcess && iHasProcess) {
        (*gpiOutputIndent)++;
        const int iRootResult = NUV_UPL_mfg_link_structure_roots(&md, 1);
        (*gpiOutputIndent)--;
        NUV_TRACE("NUV_UPL_mfg_link_structure_roots (plant) returned [%d]\n", iRootResult);
    }
    for (int iMode = 0; iMode <= 1; iMode++) {
        if (NUV_UPL_mfg_bop_add_occ_types(&md, iMode) == 99)
            NUV_UPL_clear_line();
        else
            NUV_UPL_write_line();
    }
    if (gaszFields[mfg_pos.ProcID][0] != '\0' && gaszFields[mfg_pos.ProcRevID][0] != '\0')
        NUV_UPL_mfg_ic_get(&md);
    else
        NUV_TRACE("Not calling NUV_UPL_mfg_ic_get: no ProcID or no ProcRevID on the line\n");
    const int iResetWas = giOutputIndentReset;
    giOutputIndentReset = 0;
    NUV_UPL_CC_process_cc_data(&md);
    giOutputIndentReset = iResetWas;
    /* Each line is a BOM parent of its own. Its locks on the process go with the line: kept until
     * the next line's structure step, they would outlive the commit of the process's lines, and
     * another run let in then could not add to the process. */
    if (iStructure) NUV_UPL_BOMS_close_parent();
}

/* ---- the things of a manufacturing line ----------------------------------------------------------- */

const NUV_UPL_thing_kind_t *NUV_UPL_MFG_thing_kinds(int *piCount)
{
    static NUV_UPL_thing_kind_t s_aKinds[NUV_UPL_THING_KINDS_MAX];
    static int s_iKinds = 0;
    if (s_iKinds == 0) {
        const NUV_UPL_thing_kind_t *(*apfnKinds[])(int *) = {NUV_UPL_mfg_object_thing_kinds,
                                                              NUV_UPL_mfg_activity_thing_kinds, NUV_UPL_CC_thing_kinds};
        for (const auto pfnKinds : apfnKinds) {
            int iCount = 0;
            const NUV_UPL_thing_kind_t *pKinds = pfnKinds(&iCount);
            for (int i = 0; i < iCount && s_iKinds < NUV_UPL_THING_KINDS_MAX; i++) s_aKinds[s_iKinds++] = pKinds[i];
        }
    }
    *piCount = s_iKinds;
    return s_aKinds;
}
