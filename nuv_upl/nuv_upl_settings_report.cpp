// The settings report: the configuration in force after the header-time setup, written to the log.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_status_functions.h"

// Writes the settings in force to the log as titled blocks of label and value rows.
// NUV_UPL_record_config_options picks the blocks: general, item and business object settings in
// every report, BOM settings in BOM mode, propagation paths when there are some, then the module's
// own rows. The block functions read the global settings directly and pass them through small
// helpers to NUV_UPL_write_cfg_option, while headings travel through the shared gszMsg. Rows show
// the values as they stand at the call, so defaults, output file names and report mode must be
// settled before it.
static void heading(const char *text)
{
    // record_msg takes no argument, so the text has to go through gszMsg; a message still waiting
    // there is overwritten.
    NUV_STR_copy(gszMsg, text);
    record_msg();
}

// The empty first argument is the place where the setup code puts its source tags "PRF", "DEF" and
// "CLA"; report rows carry none. The value may be NULL, for example when no report file is in use,
// and is handed on as it is.
static void row(const char *label, const char *value)
{
    NUV_UPL_write_cfg_option("", label, value);
}

// Any value but 0 reads ON, so 2 or -1 would look the same as 1. Settings with a third state, such
// as giUpdateLatestRev, are therefore turned into text by the caller and written with row.
static void sw(const char *label, int value)
{
    NUV_UPL_write_cfg_option("", label, value != 0 ? "ON" : "OFF");
}

static void num(const char *label, int value)
{
    NUV_UPL_write_cfg_option_int("", label, value);
}

// A NULL value marks a line that has a label and no setting; the version captions use it to split
// a block into sections.
static void group(const char *label)
{
    NUV_UPL_write_cfg_option("", label, NULL);
}

// The empty label ties the text to the row written just before, so a call must directly follow the
// row it explains.
static void cont(const char *text)
{
    NUV_UPL_write_cfg_option("", "", text);
}

// Returns a string literal, which must not be freed, or NULL for a mode without a name. It serves
// both the current value and the list of choices in bom_rows, so the two cannot drift apart in
// spelling.
static const char *bom_update_mode_name(int mode)
{
    switch (mode) {
    case NUV_UPL_BOM_ADD_OCCURRENCES: return "ADD OCCURRENCES";
    case NUV_UPL_BOM_REPLACE_ALL_OCCURRENCES: return "REPLACE ALL OCCURRENCES";
    case NUV_UPL_BOM_UPDATE_OCCURRENCES: return "UPDATE OCCURRENCES";
    case NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES: return "UPDATE ALL OCCURRENCES";
    default: return NULL;
    }
}

static void general_rows(void)
{
    // Holds labels put together from fixed words. The longest is the UPDATE CICO label with its
    // choices, 53 characters, so 128 leaves ample room.
    char szLabel[128];

    row("Program Mode   (-m=)", gpszMode);
    row("Config File    (-cfg=)", gpszConfigFile);
    row("Input File     (-i=)", gpszInputFile);
    row("Output File    (-o=)", gszLogFile);
    row("Repeat File    (-r=)", gszRepFile);
    // The name is shown only when giReportFile is set; otherwise NULL is passed in place of
    // whatever gszReportFile holds.
    row("Report File    (-report_file=)", giReportFile ? gszReportFile : NULL);
    row("Auto Login     (-noautologin)", gpszNoAutoLogin);
    sw("Verbose Output (-v)", giVerbose);
    group("New args in 14.0.0... (Batch control)");
    num("Batch Size     (-batch_size=)", giDataLineBatchSize);
    num("Batch Start Ln (-start_line=)", giDataLineStart);
    num("Batch ID No    (-batch_no=)", giDataLineBatchNo);
    // Gives "LOG FILE FORMATS (CSV[,DELIM])": the choices are part of the label here, not a
    // continuation line as with other settings.
    NUV_STR_format(szLabel, "%s (%s[,%s])", "LOG FILE FORMATS", "CSV", "DELIM");
    row(szLabel, gpszLogFileFormats);
    NUV_STR_format(szLabel, "%s (ON|OFF)", "SET BYPASS");
    row(szLabel, gpszSetBypass);
    row("ITEM TYPE", gpszItemType);
    row("DEFAULT REV", gpszDefaultRev);
    row("FOLDER NAME", gpszFolderName);
    sw("GLOBAL FOLDER SEARCH", glGlobalSearch);
    row("DEFAULT OWNER", gpszDefaultOwner);
    row("DEFAULT GROUP", gpszDefaultGroup);
    sw("SET OWNER BY PARENT", giSetOwnerByParent);
    row("DATE FORMAT", gpszDateInFormat);
    row("NEWLINE TOK", gpszNewlineTok);
    row("WILDCARD CHAR MULTI", gpszWildCardCharMulti);
    row("WILDCARD CHAR SINGLE", gpszWildCardCharSingle);
    sw("UPDATE MODIFY DATES", giUpdateModifyDates);
    row("DEFAULT OWNING SITE", gpszDefaultOwningSite);
    sw("UPDATE REMOTE OBJECTS", giUpdateRemoteObjects);
    sw("TRUNCATE NAMES", giTruncateNames);
    sw("CREATE CICO", giCreateCICO);
    NUV_STR_format(szLabel, "%s (%s|%s|%s|OFF)", "UPDATE CICO", "CHECK IN", "CHECK OUT", "CANCEL CHECK OUT");
    row(szLabel, gpszUpdateCICO);
    row("CICO OBJECTS FILTER", gpszCICOObjectsFilter);
    row("CHECK OUT REASON", gpszCheckOutReason);
    row("MULTI VALUE SEPARATOR STRING", gpszMultiValueSeparator);
    row("VALUE FILES ROOT DIR", gpszValueFilesRootDir);
    group("New in 8.0.1...");
    sw("CHECK PROP LENGTHS", giCheckPropLengths);
    group("New in 8.1.0... (VALIDATION)");
    sw("DATA VALIDATION", giDataValidation);
    sw("DATA VALIDATION IMPORT", giDataValidationImport);
    row("DATA VALIDATION IMPORT FOLDER", gpszDataValidationImportFolder);
    num("DATA VALIDATION LINE COUNT", giDataValidationLineCount);
    // gszValidationFile gets its name in NUV_UPL_open_extra_output_files, and only with validation
    // on. That function also turns a giDataValidation of -1 into 0, so it has to run before this
    // test.
    row("Field validation report file", giDataValidation != 0 ? gszValidationFile : NULL);
    group("New in 8.2.0...");
    row("GROUP MEMBER MAIN SEPARATOR", gpszGroupMemberMainSeparator);
    row("GROUP MEMBER MULTI VALUE SEPARATOR", gpszGroupMemberMultiValueSeparator);
    group("New in 8.2.0...");
    sw("BYPASS LOGOUT", giBypassLogout);
    group("New in 9.2.0...");
    row("SET COLON PROPS WITH RUX", gpszColonPropsAttrs);
    group("New in 10.0.1...");
    row("QV DATE FORMAT", gpszPlatformDateFormat);
    group("New in 10.5.0...");
    row("DEFAULT LANGUAGE", gpszDefaultLanguage);
    row("DEFAULT LANGUAGE STATUS", gpszDefaultLanguageStatus);
    group("New in 10.11.0...");
    row("FIND FIELD DATA SEPARATOR", gpszFindFieldDataSeparator);
    group("New in 11.2.0...");
    row("RESOURCE POOL MAIN SEPARATOR", gpszResourcePoolMainSeparator);
    row("RESOURCE POOL MULTI VALUE SEPARATOR", gpszResourcePoolMultiValueSeparator);
    sw("RESOURCE POOL ALLOW SUB GROUPS", giResourcePoolAllowSubGroups);
    group("New in 12.0.0...");
    sw("PROJECT UPDATE VOMP DATE", giUpdateVOMPDate);
    sw("PROJECT ASSIGN INACTIVE PROJECTS", giAssignInactiveProjects);
    group("New in 12.2.0...");
    sw("PROJECT LIST POR CLEANUP", giProjectListPORCleanup);
    row("PROJECT LIST UPDATE OPTION", gpszProjListUpdateOption);
    cont("= APPEND (default) | REPLACE | REMOVE");
    group("New in 12.5.0...");
    row("PROJECT LIST POR CREATION CLASSES", gpszProjListCreatePORClasses);
    row("PROJECT LIST POR CREATION PROPAGATION PARENT CLASSES", gpszProjListCreatePORPropagationParentClasses);
    group("New in 14.0.0...");
    // These two rows read the same variables as the -batch_size= and -start_line= rows near the
    // top, so both places show the same numbers.
    num("BATCH SIZE", giDataLineBatchSize);
    num("BATCH START LINE", giDataLineStart);
    row("DEFAULT VALUES HEADER LINE", gpszDefaultValuesHeaderLine);
    row("DEFAULT VALUES DATA LINE", gpszDefaultValuesDataLine);
    group("New in 14.2.0...");
    row("TABLE ATTR VALUE SEP", gpszTableAttrValueSep);
    group("New in 14.3.0...");
    row("REGISTER APPLICATIONS", gpszRegisterApplications);
    group("New in 14.4.0...");
    sw("SET EMPTY FIELDS TO NULL", giSetEmptyFieldsToNull);
}

static void item_rows(void)
{
    char szText[128];

    sw("CREATE ITEMS", giCreateItems);
    sw("CREATE REVS", giCreateRevs);
    sw("UPDATE ITEMS", giUpdateItems);
    sw("UPDATE REVS", giUpdateRevs);
    // Three states: 0 is OFF, 2 is ONLY and any other value is ON. The sw helper would show 2 as a
    // plain ON and lose the difference.
    row("UPDATE LATEST REV", giUpdateLatestRev == 0 ? "OFF" : (giUpdateLatestRev == 2 ? "ONLY" : "ON"));
    cont("= ON | OFF | ONLY");
    row("ITEM REV RULE", gpszItemRevRule);
    sw("AUTO GENERATE ITEM ID", giAutoGenerateItemID);
    sw("AUTO GENERATE BASIC ITEM ID", giAutoGenerateBasicItemID);
    sw("USE ITEMS WITH DIFF CASE", giUseItemsWithDiffCase);
    sw("UPDATE ITEM ATTACHMENTS", giUpdateItemAttachs);
    sw("UPDATE REV ATTACHMENTS", giUpdateRevAttachs);
    row("UPDATE ITEM ATTACHMENT RELATIONS", gpszItemAttachmentRelations);
    row("UPDATE REV ATTACHMENT RELATIONS", gpszRevAttachmentRelations);
    sw("CREATE STATUS", giCreateStatus);
    row("UPDATE STATUS", gpszUpdateStatus);
    row("RELEASE STATUS", gpszDefReleaseStatus);
    row("UPDATE STATUS NAME", gpszUpdateStatusName);
    sw("USE PARENT STATUS", giUseParentStatus);
    row("RELEASE OBJECTS FILTER", gpszReleaseObjectsFilter);
    sw("RELEASE ITEM", giReleaseItem);
    row("BASED ON STATUS", gpszBasedOnStatus);
    sw("RELEASE BASED ON ITEM", giReleaseBasedOnItem);
    sw("UPDATE REVS ATTACHS STATUS", giUpdateRevsAttachsStatus);
    row("RELEASE RELATIONS", gpszReleaseRelations);
    sw("RELEASE DATASET RELATIONS", giReleaseDatasetRelations);
    sw("RELEASE NAMED REFERENCES", giReleaseNamedRefs);
    row("ITEM RELEASE RELATIONS", gpszItemReleaseRelations);
    row("REV RELEASE RELATIONS", gpszRevReleaseRelations);
    row("DATASET RELEASE RELATIONS", gpszDatasetReleaseRelations);
    sw("PURGE DATASET VERSIONS ON RELEASE", giPurgeDatasetVersionsOnRelease);
    // Not a row: this call hands the release relations to the status functions from within the
    // report, so skipping the report or moving this block would also skip or move the call.
    NUV_STATUS_revision_relations(gpszReleaseRelations);
    sw("UNRELEASE ITEMS", giUnreleaseItems);
    sw("UNRELEASE REVS", giUnreleaseRevs);
    sw("UNRELEASE DATASET REFERENCES", giUnreleaseDatasetRefs);
    sw("UNRELEASE NAMED REFERENCES", giUnReleaseNamedRefs);
    sw("UNRELEASE KEEP LAST", giUnreleaseKeepLast);
    group("New in 8.2.0...");
    row("EFFECTIVITY UPDATE OPTION", gpszEffUpdateOption);
    // Gives "= REPLACE | ADD | UPDATE LAST | UPDATE END ITEM", 47 characters, well inside the
    // buffer.
    NUV_STR_format(szText, "= %s | %s | %s | %s", "REPLACE", "ADD", "UPDATE LAST", "UPDATE END ITEM");
    cont(szText);
    group("New in 9.1.0...");
    sw("ALLOW REPEAT ITEM AND REV LINES", giAllowRepeatedItemAndRevLines);
    group("New in 10.0.0...");
    row("SEARCH FOR ITEMS BY", gpszSearchForItemsBy);
    sw("MATCH ITEM BY NAME AND ID", giMatchItemByNameAndID);
    group("New in 10.10.0...");
    sw("CREATE REV SEQS", giCreateRevSeqs);
    sw("UPDATE REV SEQS", giUpdateRevSeqs);
    sw("SET PREV REV SEQ IMMUNE", giSetPrevRevSeqImmune);
    group("New in 14.1.0...");
    sw("ALLOW ITEMID MFK FORMAT", giAllowItemIDMFKFormat);
}

// Called in BOM mode alone. By then NUV_UPL_set_defaults has insisted on a BOM format and given
// the revision rule a value, so the first rows are not left blank after a normal setup.
static void bom_rows(void)
{
    char szText[160];

    row("BOM FORMAT", gpszBomFormat);
    row("VIEW TYPE", gpszViewType);
    row("BOM REV RULE", gpszRevRule);
    cont("Revision Rule used for Absolute Occ Id only, unless explicitly set.");
    sw("Create Parent Items", giCreateParentItems);
    sw("Create Parent Revs", giCreateParentRevs);
    sw("Create Child Items", giCreateChildItems);
    sw("Create Child Revs", giCreateChildRevs);
    // Label and value of the next row form an explanation, not a setting: they name the options
    // that the four parent and child switches above come from.
    NUV_STR_format(szText, "%s, %s, %s, %s", "CREATE ITEMS", "CREATE REVS", "UPDATE ITEMS", "UPDATE REVS");
    row("The above 4 settings are set by", szText);
    cont("= ON | OFF | PARENT | CHILD | PARENT,CHILD");
    cont("However, they default to 1, but are turned off for MFG mode during processing.");
    sw("CREATE BOMS", giCreateBoms);
    sw("UPDATE BOMS", giUpdateBoms);
    row("BOM UPDATE ID FIELDS", gpszBomUpdateIDFields);
    // As with UPDATE LATEST REV, 2 has a meaning of its own, so the value is spelled out here
    // instead of going through sw.
    row("BOM UPDATE ADD OCCURRENCES",
        giBomUpdateAddOccurrences == 0 ? "OFF" : (giBomUpdateAddOccurrences == 2 ? "LATEST REV" : "ON"));
    cont("= ON | OFF | LATEST REV");
    row("BOM UPDATE PRE DELETE ATTR", gpszBomUpdatePreDeleteAttr);
    row("BOM UPDATE PRE DELETE VALUE", gpszBomUpdatePreDeleteValue);
    row("BOM UPDATE DELETE FIELD", gpszBomUpdateDeleteField);
    row("BOM UPDATE DELETE VALUE", gpszBomUpdateDeleteValue);
    sw("CREATE LEGACY VARIANT OPTION", giCreateLegacyVariantOption);
    sw("UPDATE LEGACY VARIANT OPTION", giUpdateLegacyVariantOption);
    sw("CREATE MODULAR VARIANT OPTION", giCreateModularVariantOption);
    sw("UPDATE MODULAR VARIANT OPTION", giUpdateModularVariantOption);
    sw("CREATE LEGACY OPTRULE", giCreateLegacyVarRule);
    sw("UPDATE LEGACY OPTRULE", giUpdateLegacyVarRule);
    row("UPDATE LEGACY OPTRULE OPTION", gpszUpdateLegacyVarRuleOption);
    cont("= UPDATE (default) | REPLACE");
    row("PRED UPDATE ID FIELDS", gpszPredUpdateIDFields);
    const char *pszBomUpdateMode = bom_update_mode_name(geBomUpdateMode);
    // A mode without a name gets no row at all; the list of choices below is still written.
    if (pszBomUpdateMode != NULL) {
        row("BOM UPDATE OPTION", pszBomUpdateMode);
    }
    // The four constants must keep their cases in bom_update_mode_name, since a NULL from it would
    // reach a %s here. The finished text has 99 characters and fits the 160 of szText; check this
    // sum when adding a mode.
    NUV_STR_format(szText, "= %s (default) | %s | %s | %s", bom_update_mode_name(NUV_UPL_BOM_ADD_OCCURRENCES),
                   bom_update_mode_name(NUV_UPL_BOM_REPLACE_ALL_OCCURRENCES),
                   bom_update_mode_name(NUV_UPL_BOM_UPDATE_OCCURRENCES),
                   bom_update_mode_name(NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES));
    cont(szText);
    row("BOM SUBST CHILD OPTION", gpszBomSubstChildOption);
    NUV_STR_format(szText, "= %s (default) | %s", "SUBST", "REVISE");
    cont(szText);
    sw("BOM REVISE CHILD USE EXISTING", giReviseChildUseExisting);
    sw("BOM SUBST CREATE CHILD", giBomSubstCreateChild);
    row("ALTERNATES LIST SEPARATOR", gpszAlternatesListSeparator);
    sw("BOM SET 0 QTY TO AS REQ", giBomSetZeroQtyToAsReq);
    sw("USE PS CREATE OCC", giUsePSCreateOcc);
    row("PUBLISH LINK TYPE", gpszPublishLinkType);
    row("PUBLISH LINK DATA FLAGS", gpszPublishLinkDataFlags);
    cont("= TRANSFORM | SHAPE | TRANSFORM,SHAPE");
    group("New in 10.0.0...");
    // The same variable as in the item block, so the two rows always agree.
    row("SEARCH FOR ITEMS BY", gpszSearchForItemsBy);
    sw("BOM FIND OCC BY NAME AS ID", giBomFindOccByNameAsID);
    group("New in 10.4.0...");
    sw("OCC EFF CREATE", giOccEffCreate);
    sw("OCC EFF ALLOW MULTIPLES", giOccEffAllowMultiples);
    row("OCC EFF ATTACH OPTION", gpszOccEffAttachOption);
    cont("= LEAVE (default) | REPLACE | ADD");
    group("New in 10.13.0...");
    sw("O&V CHECK FOR EXISTING RULE", giOAndVCheckForRule);
    group("New in 14.9.0...");
    sw("BOM AUTO SET FIND NO", giBomAutoSetFindNo);
    group("New in 14.13.0...");
    row("DEFAULT CONFIGURATOR CONTEXT ID", pszDefConfiguratorContextID);
}

// Runs as the last reporting step of NUV_UPL_setup, after report mode has cleared its switches, so
// a report mode run shows them as OFF.
void NUV_UPL_record_config_options(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_record_config_options");
    heading("\nConfiguration settings:\n");
    heading("\n  << GENERAL Settings >>\n\n");
    general_rows();
    heading("\n  << ITEM Settings >>\n\n");
    item_rows();
    heading("\n  << BUSINESS OBJECT (BO) Create Settings >>\n\n");
    group("New in 13.2.0...");
    sw("BO CREATE SAVE WITH EXTENSIONS", giBOCreateSaveWithExtensions);
    if (giBomMode) {
        heading("\n  << BOM Settings >>\n\n");
        bom_rows();
    }
    // With a count of 0 the heading is left out too, so no empty block appears.
    if (giPropagationPathsCount > 0) {
        heading("\n  << PROPAGATION PATHS (New in 12.0.0) >>\n\n");
        for (int i = 0; i < giPropagationPathsCount; i++) {
            char szLabel[64];
            // Paths are numbered from 1 and padded to two digits: index 0 gives "PROPAGATION PATH
            // [01]" and index 11 gives "[12]".
            NUV_STR_format(szLabel, "%s [%02d]", "PROPAGATION PATH", i + 1);
            row(szLabel, gppszPropagationPaths[i]);
        }
    }
    // This writes to the stream directly instead of through a message function, so it has to check
    // for a missing log itself.
    if (fLogFile != NULL) {
        fprintf(fLogFile, "\n");
    }
    // The module call stands first so that it runs whatever the mode is. The folder settings
    // follow only if it returns 0, the mode is not FOLDERS and giGotFolderConfigOptions is exactly
    // 1. The NULL test must stay ahead of strcmp, which cannot take a NULL mode.
    if (NUV_UPL_modules_record_settings() == 0 && (gpszMode == NULL || strcmp(gpszMode, "FOLDERS") != 0) &&
        giGotFolderConfigOptions == 1) {
        record_settings_folders();
    }
    printf("\n");
}
