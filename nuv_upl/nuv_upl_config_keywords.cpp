// The option handler: every option line of the configuration file, its include files, the data
// file and the batch stop file passes through NUV_UPL_set_cfg_option, which finds its keyword in
// the table here and sets the option globals (nuv_upl_config.cpp). Also the settings echo and the
// two small helpers the modules use for their own options.
#include "nuv_upl_config.h"
#include "nuv_upl_unit.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_config_keywords.h"

// The switch words of the two- and three-state switches.
static const char ON_WORDS[] = "ON|YES|1";
// The bars keep the words apart. Without them a value such as "FN" would match across the end of
// one word and the start of the next, because cfg_is_off looks for the value inside this string.
// The words are upper case and values are not converted, so "off" is no match.
static const char OFF_WORDS[] = "OFF|NO|0";

// How a keyword's value is parsed when nothing more than its table row is needed.
enum cfg_parse_e {
    CFG_COPY,    // heap copy into a string global
    CFG_SWITCH2, // 1 when the value occurs in ON_WORDS, else 0
    CFG_SWITCH3, // 1 on, 0 off, else unchanged
    CFG_NUMBER,  // a report column width (cfg_number)
    CFG_SPECIAL  // handled by its own code below
};

// The keywords with a handler of their own (cfg_handle_special); CFG_K_PLAIN rows need only their
// table row.
enum cfg_special_e {
    // Zero marks the rows that are finished by their parse kind. Such a row would fall into the
    // default branch of cfg_handle_special and do nothing there, so a keyword with its own code
    // needs both its own value here and CFG_SPECIAL in its row.
    CFG_K_PLAIN = 0,
    CFG_K_INCLUDE,
    CFG_K_UPDATE_LATEST_REV,
    CFG_K_DATE_FORMAT,
    CFG_K_SET_BYPASS,
    CFG_K_AUTO_GENERATE_ITEM_ID,
    CFG_K_SET_BOMS_PRECISE,
    CFG_K_BOM_UPDATE_OPTION,
    CFG_K_BOM_UPDATE_ADD_OCCURRENCES,
    CFG_K_CREATE_ITEMS,
    CFG_K_CREATE_REVS,
    CFG_K_SET_OWNER_BY_PARENT,
    CFG_K_USE_PARENT_STATUS,
    CFG_K_WILDCARD_CHAR_MULTI,
    CFG_K_WILDCARD_CHAR_SINGLE,
    CFG_K_CREATE_CICO,
    CFG_K_UPDATE_CICO,
    CFG_K_UPDATE_ITEM_ATTACHMENT_RELATIONS,
    CFG_K_UPDATE_REV_ATTACHMENT_RELATIONS,
    CFG_K_UPDATE_DSET_ATTACHMENT_RELATIONS,
    CFG_K_PUBLISH_LINK_DATA_FLAGS,
    CFG_K_DATA_VALIDATION,
    CFG_K_DATA_VALIDATION_IMPORT,
    CFG_K_DATA_VALIDATION_LINE_COUNT,
    CFG_K_EFFECTIVITY_UPDATE_OPTION,
    CFG_K_SET_COLON_PROPS_WITH_RUX,
    CFG_K_DEFAULT_LANGUAGE_STATUS,
    CFG_K_PROPAGATION_PATH,
    CFG_K_PROJECT_LIST_UPDATE_OPTION,
    CFG_K_PROJECT_LIST_POR_CREATION_CLASSES,
    CFG_K_PROJECT_LIST_POR_CREATION_PROPAGATION_PARENT_CLASSES,
    CFG_K_BO_CREATE_SAVE_WITH_EXTENSIONS,
    CFG_K_BATCH_SIZE,
    CFG_K_BATCH_START_LINE,
    CFG_K_DEFAULT_VALUES_HEADER_LINE,
    CFG_K_DEFAULT_VALUES_DATA_LINE,
    CFG_K_HEADER_LINE,
    CFG_K_DEFAULT_CONFIGURATOR_CONTEXT_ID,
};

// A row holds the special handler's id, the keyword, the parse kind, the string global, the int
// global, the data field that takes the value as its default, and the BOM-only flag. CFG_COPY
// needs the string pointer, and the switch and number kinds need the int pointer, since
// NUV_UPL_set_cfg_option uses them without a NULL test. Keywords must be written in upper case
// with the exact inner spacing, because the line's keyword is upper-cased and then compared with
// strcmp. If a keyword stood here twice, the first row would win.
const cfg_keyword_t gaCfgKeywords[] = {
    {CFG_K_INCLUDE, "INCLUDE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_UPDATE_LATEST_REV, "UPDATE LATEST REV", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "VERBOSE OUTPUT", CFG_SWITCH2, NULL, &giVerbose, NULL, 0},
    {CFG_K_PLAIN, "OUTPUT COL SIZE TYPE", CFG_NUMBER, NULL, &gaiOutputColSize[0], NULL, 0},
    {CFG_K_PLAIN, "OUTPUT COL SIZE NAME", CFG_NUMBER, NULL, &gaiOutputColSize[1], NULL, 0},
    {CFG_K_PLAIN, "OUTPUT COL SIZE STATUS", CFG_NUMBER, NULL, &gaiOutputColSize[2], NULL, 0},
    {CFG_K_PLAIN, "DEFAULT REV", CFG_COPY, &gpszDefaultRev, NULL, "RevID", 0},
    {CFG_K_PLAIN, "ITEM TYPE", CFG_COPY, &gpszItemType, NULL, "ItemType", 0},
    {CFG_K_DATE_FORMAT, "DATE FORMAT", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "QV DATE FORMAT", CFG_COPY, &gpszPlatformDateFormat, NULL, NULL, 0},
    {CFG_K_SET_BYPASS, "SET BYPASS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "DEFAULT OWNING SITE", CFG_COPY, &gpszDefaultOwningSite, NULL, "OwningSite", 0},
    {CFG_K_PLAIN, "UPDATE REMOTE OBJECTS", CFG_SWITCH2, NULL, &giUpdateRemoteObjects, NULL, 0},
    {CFG_K_PLAIN, "UPDATE ITEM ATTACHMENTS", CFG_SWITCH2, NULL, &giUpdateItemAttachs, NULL, 0},
    {CFG_K_PLAIN, "UPDATE REV ATTACHMENTS", CFG_SWITCH2, NULL, &giUpdateRevAttachs, NULL, 0},
    {CFG_K_PLAIN, "TRUNCATE NAMES", CFG_SWITCH2, NULL, &giTruncateNames, NULL, 0},
    {CFG_K_AUTO_GENERATE_ITEM_ID, "AUTO GENERATE ITEM ID", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "AUTO GENERATE BASIC ITEM ID", CFG_SWITCH2, NULL, &giAutoGenerateBasicItemID, NULL, 0},
    {CFG_K_PLAIN, "NEWLINE TOK", CFG_COPY, &gpszNewlineTok, NULL, NULL, 0},
    {CFG_K_PLAIN, "LOG FILE FORMATS", CFG_COPY, &gpszLogFileFormats, NULL, NULL, 0},
    {CFG_K_PLAIN, "REPORT FILE FORMAT", CFG_COPY, &gpszReportFileFormat, NULL, NULL, 0},
    {CFG_K_PLAIN, "DELIM FORMAT SEP", CFG_COPY, &gpszDelimFormatSep, NULL, NULL, 0},
    {CFG_K_PLAIN, "BOM FORMAT", CFG_COPY, &gpszBomFormat, NULL, NULL, 0},
    {CFG_K_PLAIN, "VIEW TYPE", CFG_COPY, &gpszViewType, NULL, NULL, 1},
    {CFG_K_SET_BOMS_PRECISE, "SET BOMS PRECISE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "CREATE BOMS", CFG_SWITCH2, NULL, &giCreateBoms, NULL, 0},
    {CFG_K_PLAIN, "UPDATE BOMS", CFG_SWITCH2, NULL, &giUpdateBoms, NULL, 0},
    {CFG_K_BOM_UPDATE_OPTION, "BOM UPDATE OPTION", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "ALTERNATES LIST SEPARATOR", CFG_COPY, &gpszAlternatesListSeparator, NULL, NULL, 1},
    {CFG_K_PLAIN, "BOM UPDATE ID FIELDS", CFG_COPY, &gpszBomUpdateIDFields, NULL, NULL, 1},
    {CFG_K_BOM_UPDATE_ADD_OCCURRENCES, "BOM UPDATE ADD OCCURRENCES", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "BOM UPDATE PRE DELETE ATTR", CFG_COPY, &gpszBomUpdatePreDeleteAttr, NULL, NULL, 1},
    {CFG_K_PLAIN, "BOM UPDATE PRE DELETE VALUE", CFG_COPY, &gpszBomUpdatePreDeleteValue, NULL, NULL, 1},
    {CFG_K_PLAIN, "BOM UPDATE DELETE FIELD", CFG_COPY, &gpszBomUpdateDeleteField, NULL, NULL, 1},
    {CFG_K_PLAIN, "BOM UPDATE DELETE VALUE", CFG_COPY, &gpszBomUpdateDeleteValue, NULL, NULL, 1},
    {CFG_K_PLAIN, "BOM SET 0 QTY TO AS REQ", CFG_SWITCH2, NULL, &giBomSetZeroQtyToAsReq, NULL, 0},
    {CFG_K_PLAIN, "BOM SUBST CHILD OPTION", CFG_COPY, &gpszBomSubstChildOption, NULL, NULL, 1},
    {CFG_K_PLAIN, "BOM REVISE CHILD USE EXISTING", CFG_SWITCH2, NULL, &giReviseChildUseExisting, NULL, 0},
    {CFG_K_PLAIN, "BOM SUBST CREATE CHILD", CFG_SWITCH2, NULL, &giBomSubstCreateChild, NULL, 0},
    {CFG_K_PLAIN, "BOM REV RULE", CFG_COPY, &gpszRevRule, NULL, NULL, 1},
    {CFG_K_PLAIN, "ITEM REV RULE", CFG_COPY, &gpszItemRevRule, NULL, NULL, 0},
    {CFG_K_PLAIN, "CREATE LEGACY VARIANT OPTION", CFG_SWITCH2, NULL, &giCreateLegacyVariantOption, NULL, 0},
    {CFG_K_PLAIN, "UPDATE LEGACY VARIANT OPTION", CFG_SWITCH2, NULL, &giUpdateLegacyVariantOption, NULL, 0},
    {CFG_K_PLAIN, "CREATE LEGACY OPTRULE", CFG_SWITCH2, NULL, &giCreateLegacyVarRule, NULL, 0},
    {CFG_K_PLAIN, "UPDATE LEGACY OPTRULE", CFG_SWITCH2, NULL, &giUpdateLegacyVarRule, NULL, 0},
    {CFG_K_PLAIN, "UPDATE LEGACY OPTRULE OPTION", CFG_COPY, &gpszUpdateLegacyVarRuleOption, NULL, NULL, 0},
    {CFG_K_PLAIN, "CREATE MODULAR VARIANT OPTION", CFG_SWITCH2, NULL, &giCreateModularVariantOption, NULL, 0},
    {CFG_K_PLAIN, "UPDATE MODULAR VARIANT OPTION", CFG_SWITCH2, NULL, &giUpdateModularVariantOption, NULL, 0},
    {CFG_K_PLAIN, "PRED UPDATE ID FIELDS", CFG_COPY, &gpszPredUpdateIDFields, NULL, NULL, 0},
    {CFG_K_PLAIN, "USE PS CREATE OCC", CFG_SWITCH2, NULL, &giUsePSCreateOcc, NULL, 0},
    {CFG_K_PLAIN, "CREATE EC ITEMS", CFG_SWITCH2, NULL, &giCreateECItems, NULL, 0},
    {CFG_K_PLAIN, "UPDATE EC ITEMS", CFG_SWITCH2, NULL, &giUpdateECItems, NULL, 0},
    {CFG_K_PLAIN, "CREATE EC REVS", CFG_SWITCH2, NULL, &giCreateECRevs, NULL, 0},
    {CFG_K_PLAIN, "UPDATE EC REVS", CFG_SWITCH2, NULL, &giUpdateECRevs, NULL, 0},
    {CFG_K_PLAIN, "EC TYPE", CFG_COPY, &gpszECType, NULL, NULL, 0},
    {CFG_K_PLAIN, "ADD CHILD TO EC FOLDER", CFG_COPY, &gpszAddChildToECFolder, NULL, NULL, 0},
    {CFG_K_PLAIN, "SET EC IN BOM IC CONTEXT", CFG_SWITCH2, NULL, &giSetECInBomICContext, NULL, 0},
    {CFG_K_PLAIN, "EC FORMS LIST TO ADD", CFG_COPY, &gpszECFormsListToAdd, NULL, NULL, 0},
    {CFG_K_PLAIN, "EC PROCESS AUTO INIT", CFG_SWITCH2, NULL, &giECProcessAutoInit, NULL, 0},
    {CFG_K_PLAIN, "EC PROCESS TEMPLATE", CFG_COPY, &gpszECProcessTemplate, NULL, NULL, 0},
    {CFG_K_PLAIN, "EC PROCESS DESC", CFG_COPY, &gpszECProcessDesc, NULL, NULL, 0},
    {CFG_K_CREATE_ITEMS, "CREATE ITEMS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_CREATE_REVS, "CREATE REVS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "UPDATE ITEMS", CFG_SWITCH3, NULL, &giUpdateItems, NULL, 0},
    {CFG_K_PLAIN, "UPDATE REVS", CFG_SWITCH3, NULL, &giUpdateRevs, NULL, 0},
    {CFG_K_PLAIN, "DEFAULT OWNER", CFG_COPY, &gpszDefaultOwner, NULL, "Owner", 0},
    {CFG_K_PLAIN, "DEFAULT GROUP", CFG_COPY, &gpszDefaultGroup, NULL, "Group", 0},
    {CFG_K_SET_OWNER_BY_PARENT, "SET OWNER BY PARENT", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "RELEASE STATUS", CFG_COPY, &gpszDefReleaseStatus, NULL, "Status", 0},
    {CFG_K_PLAIN, "RELEASE ITEM", CFG_SWITCH3, NULL, &giReleaseItem, NULL, 0},
    {CFG_K_PLAIN, "BASED ON STATUS", CFG_COPY, &gpszBasedOnStatus, NULL, "BOStatus", 0},
    {CFG_K_PLAIN, "RELEASE BASED ON ITEM", CFG_SWITCH3, NULL, &giReleaseBasedOnItem, NULL, 0},
    {CFG_K_PLAIN, "UPDATE REVS ATTACHS STATUS", CFG_SWITCH3, NULL, &giUpdateRevsAttachsStatus, NULL, 0},
    {CFG_K_PLAIN, "RELEASE RELATIONS", CFG_COPY, &gpszReleaseRelations, NULL, NULL, 0},
    {CFG_K_PLAIN, "ITEM RELEASE RELATIONS", CFG_COPY, &gpszItemReleaseRelations, NULL, NULL, 0},
    {CFG_K_PLAIN, "REV RELEASE RELATIONS", CFG_COPY, &gpszRevReleaseRelations, NULL, NULL, 0},
    {CFG_K_PLAIN, "DATASET RELEASE RELATIONS", CFG_COPY, &gpszDatasetReleaseRelations, NULL, NULL, 0},
    {CFG_K_PLAIN, "CREATE STATUS", CFG_SWITCH2, NULL, &giCreateStatus, NULL, 0},
    {CFG_K_PLAIN, "UPDATE STATUS", CFG_COPY, &gpszUpdateStatus, NULL, NULL, 0},
    {CFG_K_PLAIN, "UPDATE STATUS NAME", CFG_COPY, &gpszUpdateStatusName, NULL, NULL, 0},
    {CFG_K_USE_PARENT_STATUS, "USE PARENT STATUS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "RELEASE OBJECTS FILTER", CFG_COPY, &gpszReleaseObjectsFilter, NULL, NULL, 0},
    {CFG_K_PLAIN, "RELEASE DATASET RELATIONS", CFG_SWITCH2, NULL, &giReleaseDatasetRelations, NULL, 0},
    {CFG_K_PLAIN, "UNRELEASE DATASET REFERENCES", CFG_SWITCH2, NULL, &giUnreleaseDatasetRefs, NULL, 0},
    {CFG_K_PLAIN, "PURGE DATASET VERSIONS ON RELEASE", CFG_SWITCH2, NULL, &giPurgeDatasetVersionsOnRelease, NULL, 0},
    {CFG_K_PLAIN, "RELEASE NAMED REFERENCES", CFG_SWITCH3, NULL, &giReleaseNamedRefs, NULL, 0},
    {CFG_K_PLAIN, "UNRELEASE ITEMS", CFG_SWITCH3, NULL, &giUnreleaseItems, NULL, 0},
    {CFG_K_PLAIN, "UNRELEASE REVS", CFG_SWITCH3, NULL, &giUnreleaseRevs, NULL, 0},
    {CFG_K_PLAIN, "UNRELEASE KEEP LAST", CFG_SWITCH3, NULL, &giUnreleaseKeepLast, NULL, 0},
    {CFG_K_PLAIN, "UNRELEASE NAMED REFERENCES", CFG_SWITCH3, NULL, &giUnReleaseNamedRefs, NULL, 0},
    {CFG_K_WILDCARD_CHAR_MULTI, "WILDCARD CHAR MULTI", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_WILDCARD_CHAR_SINGLE, "WILDCARD CHAR SINGLE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "UPDATE MODIFY DATES", CFG_SWITCH3, NULL, &giUpdateModifyDates, NULL, 0},
    {CFG_K_CREATE_CICO, "CREATE CICO", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_UPDATE_CICO, "UPDATE CICO", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "CICO OBJECTS FILTER", CFG_COPY, &gpszCICOObjectsFilter, NULL, NULL, 0},
    {CFG_K_PLAIN, "CHECK OUT REASON", CFG_COPY, &gpszCheckOutReason, NULL, "CheckOutReason", 0},
    {CFG_K_PLAIN, "ITEM REV ID SEPARATOR LIST", CFG_COPY, &gpszItemRevIDSeparatorList, NULL, NULL, 0},
    {CFG_K_PLAIN, "ITEM REV ID NEW SEPARATOR", CFG_COPY, &gpszItemRevIDNewSeparator, NULL, NULL, 0},
    {CFG_K_PLAIN, "MULTI VALUE SEPARATOR STRING", CFG_COPY, &gpszMultiValueSeparator, NULL, NULL, 0},
    {CFG_K_PLAIN, "VALUE FILES ROOT DIR", CFG_COPY, &gpszValueFilesRootDir, NULL, NULL, 0},
    {CFG_K_UPDATE_ITEM_ATTACHMENT_RELATIONS, "UPDATE ITEM ATTACHMENT RELATIONS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_UPDATE_REV_ATTACHMENT_RELATIONS, "UPDATE REV ATTACHMENT RELATIONS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_UPDATE_DSET_ATTACHMENT_RELATIONS, "UPDATE DSET ATTACHMENT RELATIONS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "USE ITEMS WITH DIFF CASE", CFG_SWITCH3, NULL, &giUseItemsWithDiffCase, NULL, 0},
    {CFG_K_PLAIN, "PUBLISH LINK TYPE", CFG_COPY, &gpszPublishLinkType, NULL, NULL, 0},
    {CFG_K_PUBLISH_LINK_DATA_FLAGS, "PUBLISH LINK DATA FLAGS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "CHECK PROP LENGTHS", CFG_SWITCH2, NULL, &giCheckPropLengths, NULL, 0},
    {CFG_K_PLAIN, "SET RUX ATTR CALLBACKS", CFG_SWITCH2, NULL, &giSetAttrCallbacks, NULL, 0},
    {CFG_K_DATA_VALIDATION, "DATA VALIDATION", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_DATA_VALIDATION_IMPORT, "DATA VALIDATION IMPORT", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "DATA VALIDATION IMPORT FOLDER", CFG_COPY, &gpszDataValidationImportFolder, NULL, NULL, 0},
    {CFG_K_DATA_VALIDATION_LINE_COUNT, "DATA VALIDATION LINE COUNT", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "GROUP MEMBER MAIN SEPARATOR", CFG_COPY, &gpszGroupMemberMainSeparator, NULL, NULL, 0},
    {CFG_K_PLAIN, "GROUP MEMBER MULTI VALUE SEPARATOR", CFG_COPY, &gpszGroupMemberMultiValueSeparator, NULL, NULL, 0},
    {CFG_K_PLAIN, "RESOURCE POOL MAIN SEPARATOR", CFG_COPY, &gpszResourcePoolMainSeparator, NULL, NULL, 0},
    {CFG_K_PLAIN, "RESOURCE POOL MULTI VALUE SEPARATOR", CFG_COPY, &gpszResourcePoolMultiValueSeparator, NULL, NULL, 0},
    {CFG_K_PLAIN, "RESOURCE POOL ALLOW SUB GROUPS", CFG_SWITCH2, NULL, &giResourcePoolAllowSubGroups, NULL, 0},
    {CFG_K_EFFECTIVITY_UPDATE_OPTION, "EFFECTIVITY UPDATE OPTION", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "BYPASS LOGOUT", CFG_SWITCH2, NULL, &giBypassLogout, NULL, 0},
    {CFG_K_PLAIN, "ALLOW REPEAT ITEM AND REV LINES", CFG_SWITCH2, NULL, &giAllowRepeatedItemAndRevLines, NULL, 0},
    {CFG_K_SET_COLON_PROPS_WITH_RUX, "SET COLON PROPS WITH RUX", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "SEARCH FOR ITEMS BY", CFG_COPY, &gpszSearchForItemsBy, NULL, NULL, 0},
    {CFG_K_PLAIN, "MATCH ITEM BY NAME AND ID", CFG_SWITCH2, NULL, &giMatchItemByNameAndID, NULL, 0},
    {CFG_K_PLAIN, "BOM FIND OCC BY NAME AS ID", CFG_SWITCH2, NULL, &giBomFindOccByNameAsID, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF CREATE", CFG_SWITCH2, NULL, &giOccEffCreate, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF UPDATE", CFG_SWITCH2, NULL, &giOccEffUpdate, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF ALLOW MULTIPLES", CFG_SWITCH2, NULL, &giOccEffAllowMultiples, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF ATTACH OPTION", CFG_COPY, &gpszOccEffAttachOption, NULL, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF UPDATE DATES OPTION", CFG_COPY, &gpszOccEffUpdateDatesOption, NULL, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF END DATE DEFAULT", CFG_COPY, &gpszOccEffEndDateDefault, NULL, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF UPDATE UNITS OPTION", CFG_COPY, &gpszOccEffUpdateUnitsOption, NULL, NULL, 0},
    {CFG_K_PLAIN, "OCC EFF END UNIT DEFAULT", CFG_COPY, &gpszOccEffEndUnitDefault, NULL, NULL, 0},
    {CFG_K_PLAIN, "O&V CHECK FOR EXISTING RULE", CFG_SWITCH2, NULL, &giOAndVCheckForRule, NULL, 0},
    {CFG_K_PLAIN, "DEFAULT LANGUAGE", CFG_COPY, &gpszDefaultLanguage, NULL, NULL, 0},
    {CFG_K_DEFAULT_LANGUAGE_STATUS, "DEFAULT LANGUAGE STATUS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "CREATE REV SEQS", CFG_SWITCH2, NULL, &giCreateRevSeqs, NULL, 0},
    {CFG_K_PLAIN, "UPDATE REV SEQS", CFG_SWITCH2, NULL, &giUpdateRevSeqs, NULL, 0},
    {CFG_K_PLAIN, "SET PREV REV SEQ IMMUNE", CFG_SWITCH2, NULL, &giSetPrevRevSeqImmune, NULL, 0},
    {CFG_K_PLAIN, "FIND FIELD DATA SEPARATOR", CFG_COPY, &gpszFindFieldDataSeparator, NULL, NULL, 0},
    {CFG_K_PROPAGATION_PATH, "PROPAGATION PATH", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "PROJECT UPDATE VOMP DATE", CFG_SWITCH2, NULL, &giUpdateVOMPDate, NULL, 0},
    {CFG_K_PLAIN, "PROJECT ASSIGN INACTIVE PROJECTS", CFG_SWITCH2, NULL, &giAssignInactiveProjects, NULL, 0},
    {CFG_K_PLAIN, "PROJECT LIST POR CLEANUP", CFG_SWITCH2, NULL, &giProjectListPORCleanup, NULL, 0},
    {CFG_K_PROJECT_LIST_UPDATE_OPTION, "PROJECT LIST UPDATE OPTION", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PROJECT_LIST_POR_CREATION_CLASSES, "PROJECT LIST POR CREATION CLASSES", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PROJECT_LIST_POR_CREATION_PROPAGATION_PARENT_CLASSES, "PROJECT LIST POR CREATION PROPAGATION PARENT CLASSES",
     CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_BO_CREATE_SAVE_WITH_EXTENSIONS, "BO CREATE SAVE WITH EXTENSIONS", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_BATCH_SIZE, "BATCH SIZE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_BATCH_START_LINE, "BATCH START LINE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_DEFAULT_VALUES_HEADER_LINE, "DEFAULT VALUES HEADER LINE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_DEFAULT_VALUES_DATA_LINE, "DEFAULT VALUES DATA LINE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "ALLOW ITEMID MFK FORMAT", CFG_SWITCH2, NULL, &giAllowItemIDMFKFormat, NULL, 0},
    {CFG_K_PLAIN, "TABLE ATTR VALUE SEP", CFG_COPY, &gpszTableAttrValueSep, NULL, NULL, 0},
    {CFG_K_PLAIN, "REGISTER APPLICATIONS", CFG_COPY, &gpszRegisterApplications, NULL, NULL, 0},
    {CFG_K_PLAIN, "SET EMPTY FIELDS TO NULL", CFG_SWITCH2, NULL, &giSetEmptyFieldsToNull, NULL, 0},
    {CFG_K_HEADER_LINE, "HEADER LINE", CFG_SPECIAL, NULL, NULL, NULL, 0},
    {CFG_K_PLAIN, "BOM AUTO SET FIND NO", CFG_SWITCH2, NULL, &giBomAutoSetFindNo, NULL, 0},
    {CFG_K_DEFAULT_CONFIGURATOR_CONTEXT_ID, "DEFAULT CONFIGURATOR CONTEXT ID", CFG_SPECIAL, NULL, NULL, NULL, 0},
};
// Taken from the table's own size, so a new row is searched without a change here. The cast to int
// matches the loop counter of the search.
const int giNumCfgKeywords = (int)(sizeof(gaCfgKeywords) / sizeof(gaCfgKeywords[0]));

// Replaces a string setting by a heap copy of the value, freeing the earlier copy. The DELIM
// separator starts out pointing at the header's field separator, which is no heap copy.
static void cfg_set_text(char **ppszSetting, const char *value)
{
    // The old text is freed before the new value is copied, so value must not point into the
    // setting that is being replaced. A pointer equal to gszFieldSeparator is just overwritten, as
    // freeing it would hand the heap a pointer it never gave out.
    if (*ppszSetting != NULL && *ppszSetting != gszFieldSeparator) {
        NUV_FREE(*ppszSetting);
    }
    *ppszSetting = NUV_STR_dup(value);
}

// Frees a string array made by NUV_split_string and leaves it empty.
void cfg_free_list(int *piCount, char ***pppszList)
{
    // The count tells how many pieces to free, so it must still belong to this list when the
    // function is called. Callers that store a new list therefore call this first and set the new
    // count afterwards.
    if (*pppszList != NULL) {
        for (int i = 0; i < *piCount; i++) {
            NUV_FREE((*pppszList)[i]);
        }
        NUV_FREE(*pppszList);
    }
    *piCount = 0;
}

// A list setting: the copy of the value and its pieces split at ",".
static void cfg_set_list(char **ppszText, int *piCount, char ***pppszList, const char *value)
{
    // The old pieces are freed with the old count before the split writes a new list and count
    // into the same variables. The split reads the stored copy, not the caller's value, which lies
    // in the option line's buffer. For "a,b" the text stays "a,b" and the list gets two pieces.
    cfg_set_text(ppszText, value);
    cfg_free_list(piCount, pppszList);
    NUV_split_string(*ppszText, ",", piCount, pppszList);
}

// The value is searched for in ON_WORDS, not the other way round. The test for an empty value is
// needed because strstr finds an empty string at the start of any text, which would make an empty
// value count as on. The result is exactly 0 or 1, so callers store it directly as a switch.
static int cfg_is_on(const char *value)
{
    return value != NULL && value[0] != '\0' && strstr(ON_WORDS, value) != NULL;
}

// Counterpart of cfg_is_on for OFF_WORDS, with the same guard for NULL and empty values. A value
// can be neither on nor off, such as "ONLY" or "LATEST REV", so a caller must not take "not on" to
// mean off where the difference matters.
static int cfg_is_off(const char *value)
{
    return value != NULL && value[0] != '\0' && strstr(OFF_WORDS, value) != NULL;
}

// Leaves the setting alone for a value that is neither on nor off, so the default or the result of
// an earlier line stays in force. This is the difference from CFG_SWITCH2, which turns such a
// value into 0. The on test comes first and decides if it matches.
static void cfg_switch3(int *piValue, const char *value)
{
    if (cfg_is_on(value)) {
        *piValue = 1;
    } else if (cfg_is_off(value)) {
        *piValue = 0;
    }
}

// The widest report column that can be used: a column's value is cut to this many characters, so a
// wider one would only pad every row with blanks (and a width near the int's end takes seconds a row).
#define CFG_MAX_COL_WIDTH (NUV_UPL_COL_SIZE - 1)

// A number of a keyword, read as the data's numbers are: the number the value begins with, 0 for a
// value without one (as the keyword always read it). A number outside iMin..iMax (or beyond an int) is
// a configuration error naming the keyword: 1 with the message written and the setting unchanged.
static int cfg_number(const char *tag, const char *keyword, const char *value, int iMin, int iMax, int *piValue)
{
    // The number is read into a local and reaches *piValue after the checks, so a rejected value
    // never disturbs the setting. The local starts at 0.
    int iValue = 0;
    const int iRead = NUV_STR_to_int(value, &iValue);
    // The reader's own out-of-range result is tested as well as the limits, because a number too
    // large for an int cannot be judged by what is left in iValue. With limits 0 to INT_MAX, for
    // example, the limits alone reject negative numbers, and the reader's result catches
    // 99999999999.
    if (iRead == NUV_STR_OUT_OF_RANGE || iValue < iMin || iValue > iMax) {
        // The value is cut to 400 characters in the text, so one very long value does not crowd
        // out the keyword and the allowed range in the message.
        NUV_STR_format(gszMsg,
                       "\n** ERROR: [%s] Value [%.400s] of config option [%s] is out of range: use %d to %d **\n\n",
                       tag, value, keyword, iMin, iMax);
        write_msg();
        return 1;
    }
    // The echo is written after the checks, so the output shows an "=" line just for a number that
    // was accepted. It shows the text as given, not the number that was read from it.
    NUV_UPL_write_cfg_option(tag, keyword, value);
    *piValue = iValue;
    return 0;
}

// Gives the on test to code outside this file. The switch goes to *on, which must not be NULL, and
// the return value points into ON_WORDS at the place of the match, or is NULL when there is none.
// The pointer refers to a constant and must not be freed or written to.
const char *NUV_UPL_is_on_value(const char *value, int *on)
{
    const char *pszFound = NULL;
    if (value != NULL && value[0] != '\0') {
        pszFound = strstr(ON_WORDS, value);
    }
    *on = pszFound != NULL ? 1 : 0;
    return pszFound;
}

// Has two forms, chosen by the tag. With a tag the line goes to the console and the trace, and for
// the tag "CLA" to the log file too; an empty value then gives a trace line and nothing else.
// Without a tag the line goes to the log file and the trace, and an empty value or keyword is
// allowed, which gives headings and continuation lines.
void NUV_UPL_write_cfg_option(const char *tag, const char *keyword, const char *value)
{
    const int iHasTag = tag != NULL && tag[0] != '\0';
    const int iHasValue = value != NULL && value[0] != '\0';

    if (iHasTag) {
        // Returning here also keeps a NULL value away from the %s of the print calls below, which
        // use value without a test of their own.
        if (!iHasValue) {
            NUV_TRACE("NUV_UPL_write_cfg_option: %s is empty.\n", keyword != NULL ? keyword : "NULL");
            return;
        }
        printf("[%s] %-*s  =  [%s]\n", tag, NUV_CFG_ECHO_WIDTH, keyword != NULL ? keyword : "", value);
        // fLogFile is tested because options can be echoed while no log file is open.
        if (strcmp(tag, "CLA") == 0 && fLogFile != NULL) {
            fprintf(fLogFile, "[%s] %-*s  =  [%s]\n", tag, NUV_CFG_ECHO_WIDTH, keyword != NULL ? keyword : "", value);
        }
        NUV_TRACE("[MSG][%s] %-*s  =  [%s]\n", tag, NUV_CFG_ECHO_WIDTH, keyword != NULL ? keyword : "NULL", value);
        return;
    }

    // The settings report form: log only.
    if (fLogFile != NULL) {
        // Three layouts share the same column width: a keyword alone is a heading, a value without
        // a keyword is indented to stand under the values of the line above, and the usual pair is
        // joined by "=".
        if (!iHasValue) {
            fprintf(fLogFile, "     %-*s\n", NUV_CFG_ECHO_WIDTH, keyword != NULL ? keyword : "");
        } else if (keyword == NULL || keyword[0] == '\0') {
            fprintf(fLogFile, "     %-*s     [%s]\n", NUV_CFG_ECHO_WIDTH, "", value);
        } else {
            fprintf(fLogFile, "     %-*s  =  [%s]\n", NUV_CFG_ECHO_WIDTH, keyword, value);
        }
    }
    NUV_TRACE("[MSG]     %-*s  =  [%s]\n", NUV_CFG_ECHO_WIDTH, keyword != NULL ? keyword : "NULL",
              value != NULL ? value : "NULL");
}

// Turns the number into text and uses the same echo, so both kinds of settings line up in the
// output. The buffer of 32 characters is ample: the longest 32-bit int, -2147483648, takes 11
// characters and the terminator.
void NUV_UPL_write_cfg_option_int(const char *tag, const char *keyword, int value)
{
    char szValue[32];
    NUV_STR_format(szValue, "%d", value);
    NUV_UPL_write_cfg_option(tag, keyword, szValue);
}

// The result is 1 for an unknown type and 0 for a known one, so it reads as an error flag. A NULL
// type counts as "nothing to check" and gives 0. The option name controls the message: with NULL
// the test is silent, and the caller has to report the problem itself.
int NUV_UPL_is_not_valid_type(const char *type, const char *class_name, const char *option)
{
    tag_t tType = NULLTAG;
    NUV_TRACE_SCOPE("NUV_UPL_is_not_valid_type");
    if (type == NULL) {
        return 0;
    }
    // The call's return code is not looked at. The outcome is judged by tType, which starts as
    // NULLTAG, so a lookup that leaves it unset is treated as an unknown type.
    NUV_HDK_CALL(QVTYPE_find_type(type, class_name, &tType));
    if (tType != NULLTAG) {
        return 0;
    }
    if (option != NULL) {
        NUV_STR_format(gszMsg, "\n** ERROR: Unknown '%s' type '%s' defined in option '%s'!  **\n\n",
                       class_name != NULL ? class_name : "", type, option);
        write_msg();
    }
    return 1;
}

// Resolves relation names to type tags and replaces the caller's list with the result. *tags must
// be NULL or a heap list owned by the caller, because the old list is freed here. The number of
// tags is not returned; the caller works with its count of names, which is why
// cfg_set_attachment_relations removes repeated names first.
void NUV_UPL_get_relation_types(int count, char **names, const char *option, tag_t **tags)
{
    int iErrors = 0;
    int iTagCount = 0;
    tag_t *ptResult = NULL;

    NUV_TRACE_SCOPE("NUV_UPL_get_relation_types");
    NUV_TRACE("Got [%d] relations to process.\n", count);
    // Just the first name is compared with the words for all or none. In that case the function
    // returns before anything is looked up or freed, so *tags keeps the list it had. The same four
    // words are tested in cfg_is_all_or_none, and the two places must agree.
    if (count > 0 && names != NULL && names[0] != NULL &&
        (strcmp(names[0], "All") == 0 || strcmp(names[0], "ALL") == 0 || strcmp(names[0], "*") == 0 ||
         strcmp(names[0], "NONE") == 0)) {
        return;
    }
    // A bad name is reported and the loop goes on, so one run shows the whole set of wrong names
    // in the option instead of stopping at the first.
    for (int i = 0; i < count; i++) {
        tag_t tRelType = NULLTAG;
        NUV_HDK_CALL(LNK_find_relation_type(names[i], &tRelType));
        if (tRelType == NULLTAG) {
            NUV_STR_format(gszMsg, "\nERROR: Invalid relation type '%s' defined in option '%s'!\n\n", names[i],
                           option != NULL ? option : "");
            write_msg();
            iErrors++;
        } else {
            // A tag that is already in the list is not added a second time, so two equal names
            // would give one tag. The list and its count grow together through the two pointers.
            NUV_LST_add_unique_tag(&tRelType, 1, &ptResult, &iTagCount);
        }
    }
    // One unknown name makes the whole option invalid. The partial list is freed and *tags stays
    // as it was, since the replacement happens below this block.
    if (iErrors > 0) {
        NUV_FREE(ptResult);
        logout_and_exit();
        return;
    }
    // The old list is released after every name has been resolved, so there is no moment at which
    // a failed lookup leaves the caller with a freed list. With a count of 0 the result is NULL,
    // which clears the setting.
    NUV_FREE(*tags);
    *tags = ptResult;
    NUV_TRACE("Added [%d] tags.\n", iTagCount);
}

// The first name of an attachment-relation list stands for every relation or for none.
static int cfg_is_all_or_none(const char *name)
{
    // Must know the same words as NUV_UPL_get_relation_types. If a word were added here alone,
    // that function would free the old type list and build a new one, while
    // cfg_set_attachment_relations would return early and keep the pointer to the freed list.
    return name != NULL && (strcmp(name, "All") == 0 || strcmp(name, "ALL") == 0 || strcmp(name, "*") == 0 ||
                            strcmp(name, "NONE") == 0);
}

// UPDATE ITEM, REV and DSET ATTACHMENT RELATIONS. A name given twice is kept once, so that the
// name list and the type list stay in step (position i of both belongs to the same relation). The
// trace format takes the number of names.
static void cfg_set_attachment_relations(const char *keyword, const char *value, const char *pszCountTrace,
                                         char **ppszCopy, NUV_UPL_attachment_data_t *pAttData)
{
    int iCount = 0;
    char **ppszNames = NULL;
    int iUnique = 0;

    cfg_set_text(ppszCopy, value);
    NUV_split_string(value, ",", &iCount, &ppszNames);
    // Packs the names in place. Kept names move to the front, and a repeated one is freed. For
    // "A,B,A,C" the second A is freed, C moves from position 2 to position 2 of the kept ones, and
    // the count falls from 4 to 3. The order of first appearance is preserved.
    for (int i = 0; i < iCount; i++) {
        int iSeen = 0;
        for (int j = 0; j < iUnique; j++) {
            if (strcmp(ppszNames[j], ppszNames[i]) == 0) {
                iSeen = 1;
                break;
            }
        }
        if (iSeen) {
            NUV_FREE(ppszNames[i]);
        } else {
            ppszNames[iUnique++] = ppszNames[i];
        }
    }
    // The slots behind the new count hold freed or moved pointers. Lowering the count keeps later
    // loops, and cfg_free_list in particular, from touching them.
    iCount = iUnique;

    NUV_TRACE(pszCountTrace, iCount);

    // The local starts with the present list because NUV_UPL_get_relation_types frees what it
    // finds there before storing the new one. After a normal return the old pointer in pAttData is
    // stale until the last line of this function replaces it.
    tag_t *ptTypes = pAttData->ptRelationTypesList;
    NUV_UPL_get_relation_types(iCount, ppszNames, keyword, &ptTypes);

    // The earlier names are freed with their own count before the new count and array are stored.
    // pAttData then owns the names array, so ppszNames is not freed here.
    cfg_free_list(&pAttData->iRelationTypeCount, &pAttData->ppszRelationTypeNames);
    pAttData->iRelationTypeCount = iCount;
    pAttData->ppszRelationTypeNames = ppszNames;
    if (iCount > 0 && cfg_is_all_or_none(ppszNames[0])) {
        return; // the types of an earlier line stay in place
    }
    pAttData->ptRelationTypesList = ptTypes;
}

// Gives the short source mark that appears in brackets in the echo and the messages. A source that
// is neither the configuration file nor the batch source counts as the data file.
static const char *cfg_tag(int source)
{
    if (source == NUV_CFG_SRC_CFG) {
        return "CFG";
    }
    if (source == NUV_CFG_SRC_BATCH) {
        return "BST";
    }
    return "DAT";
}

// Ends the session before the process, in that order, and leaves with exit code 1. It does not
// return, so callers need no recovery code behind it.
void NUV_UPL_logout_on_error(void)
{
    printf("LOGOUT_ON_ERROR: Logging out...");
    HDK_exit_module(true);
    printf(" and Exiting...\n\n");
    exit(1);
}

// CREATE ITEMS and CREATE REVS: the switch for every item creation and the parent and child
// switches of the BOM upload.
static void cfg_set_create_switches(const char *value, int *piAll, int *piParent, int *piChild)
{
    *piParent = 0;
    *piChild = 0;
    // With an on or off word the three switches move together. With any other value *piAll keeps
    // its setting, while the parent and child switches have already been cleared above and are
    // decided by the words below. So "PARENT" gives parent 1 and child 0, and a value holding both
    // words gives 1 and 1.
    if (cfg_is_on(value)) {
        *piAll = *piParent = *piChild = 1;
    } else if (cfg_is_off(value)) {
        *piAll = *piParent = *piChild = 0;
    }
    if (strstr(value, "PARENT") != NULL) {
        *piParent = 1;
    }
    if (strstr(value, "CHILD") != NULL) {
        *piChild = 1;
    }
}

// Stores the whole value but passes just its first character to the search setting. The value must
// not be empty; NUV_UPL_set_cfg_option ensures this by returning early for an empty one. A failing
// call ends the program.
static void cfg_set_wildcard(const char *keyword, const char *value, const char *tag, char **ppszSetting, int iSetting)
{
    cfg_set_text(ppszSetting, value);
    NUV_UPL_write_cfg_option(tag, keyword, value);
    // The cast through unsigned char keeps a character above 127 positive. With a signed char it
    // would reach the call as a negative number.
    if (NUV_HDK_CALL(RUX_set_env_info(iSetting, false, (int)(unsigned char)value[0], 0.0, NULLTAG, NULL)) != 0) {
        NUV_UPL_logout_on_error();
    }
}

// AUTO GENERATE ITEM ID with an on value: the new item ids file is created, emptied and made
// unbuffered; an earlier stream of it is closed first.
static void cfg_open_new_item_ids_file(void)
{
    /* its default name had no room in the data file's folder: refused now that it is needed */
    if (gszNewItemIDsFile[0] == '\0') {
        // The size shown is the buffer's size less one, because one place is taken by the
        // terminating zero.
        printf("\n** ERROR: File name '%s' is longer than %d characters - exiting **\n\n",
               NUV_UPL_uncut_output_name(NUV_UPL_NEW_IDS_SUFFIX), (int)sizeof(gszNewItemIDsFile) - 1);
        exit(1);
    }
    // This matters when the option is switched on more than once, for instance in the main file
    // and again in an include file. Without the close, the first stream would be lost when
    // fNewItemIDsFile is overwritten.
    NUV_UPL_close_output(&fNewItemIDsFile, gszNewItemIDsFile);
    fNewItemIDsFile = NUV_UPL_open_output_file(gszNewItemIDsFile, "new item ids file", "w", 1);
    if (fNewItemIDsFile == NULL) {
        printf("\n** ERROR: Could not open new item IDs file %s for writing - exiting **\n\n", gszNewItemIDsFile);
        exit(1);
    }
}

// The keywords whose handling goes beyond the plain parse of their row. Returns the handler's
// result for the line (0, or an error count for INCLUDE and PROPAGATION PATH).
static int cfg_handle_special(const cfg_keyword_t *pKeyword, const char *value, const char *tag, int source)
{
    const char *keyword = pKeyword->pszKeyword;

    switch (pKeyword->eSpecial) {
    case CFG_K_INCLUDE: {
        NUV_UPL_write_cfg_option(tag, keyword, value);
        // The included file's lines are read into the buffer that holds this value.
        char szName[NUV_CFG_MAX_PATH + 1];
        NUV_STR_copy(szName, value);
        // The limit is tested on value itself, so the full name can be shown in the message. The
        // buffer has one place more than the limit, so a name of exactly NUV_CFG_MAX_PATH
        // characters fits with its terminator.
        if (strlen(value) > NUV_CFG_MAX_PATH) {
            NUV_STR_format(gszMsg, "\n** ERROR: Include config file name is longer than %d characters: %s **\n\n",
                           NUV_CFG_MAX_PATH, value);
            write_msg();
            return 1;
        }
        // The value must not be used after this call, since reading the included lines overwrites
        // its buffer. The INCLUDE row therefore has no default field, which would make
        // NUV_UPL_set_cfg_option read the value again after the handler returns.
        return NUV_UPL_read_include_config_file(szName);
    }
    case CFG_K_UPDATE_LATEST_REV:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszUpdateLatestRev, value);
        // The switch has three results: 1 for an on word, 2 for "ONLY" and 0 for the rest, so a
        // misspelt word turns the option off. The text itself is kept beside the number.
        if (cfg_is_on(value)) {
            giUpdateLatestRev = 1;
        } else if (strcmp(value, "ONLY") == 0) {
            giUpdateLatestRev = 2;
        } else {
            giUpdateLatestRev = 0;
        }
        return 0;
    case CFG_K_DATE_FORMAT:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszDateInFormat, value);
        giDateInFormat = 1;
        return 0;
    case CFG_K_SET_BYPASS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszSetBypass, value);
        // An on word gives 1 and any other value gives 2, so after this line the flag is not 0
        // whichever way the option was set.
        giSetBypassCfgFlag = cfg_is_on(value) ? 1 : 2;
        return 0;
    case CFG_K_AUTO_GENERATE_ITEM_ID:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        if (cfg_is_on(value)) {
            giAutoGenerateItemID = 1;
            cfg_open_new_item_ids_file();
        } else {
            giAutoGenerateItemID = 0;
        }
        return 0;
    case CFG_K_SET_BOMS_PRECISE:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszSetBomsPrecise, value);
        giPreciseBomFlag = cfg_is_on(value);
        return 0;
    case CFG_K_BOM_UPDATE_OPTION:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        // The words are compared exactly and in upper case. A value that matches none of them
        // selects adding occurrences without a message, so this is also the result of a misspelt
        // mode.
        if (strcmp(value, "REPLACE ALL OCCURRENCES") == 0) {
            geBomUpdateMode = NUV_UPL_BOM_REPLACE_ALL_OCCURRENCES;
        } else if (strcmp(value, "UPDATE OCCURRENCES") == 0) {
            geBomUpdateMode = NUV_UPL_BOM_UPDATE_OCCURRENCES;
        } else if (strcmp(value, "UPDATE ALL OCCURRENCES") == 0) {
            geBomUpdateMode = NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES;
        } else {
            geBomUpdateMode = NUV_UPL_BOM_ADD_OCCURRENCES;
        }
        return 0;
    case CFG_K_BOM_UPDATE_ADD_OCCURRENCES:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        // The result is 1 for an on word, 2 for "LATEST REV" and 0 for anything else. Code that
        // merely tests for non-zero treats the first two alike.
        if (cfg_is_on(value)) {
            giBomUpdateAddOccurrences = 1;
        } else if (strcmp(value, "LATEST REV") == 0) {
            giBomUpdateAddOccurrences = 2;
        } else {
            giBomUpdateAddOccurrences = 0;
        }
        return 0;
    case CFG_K_CREATE_ITEMS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_create_switches(value, &giCreateItems, &giCreateParentItems, &giCreateChildItems);
        return 0;
    case CFG_K_CREATE_REVS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_create_switches(value, &giCreateRevs, &giCreateParentRevs, &giCreateChildRevs);
        return 0;
    case CFG_K_SET_OWNER_BY_PARENT:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        if (cfg_is_on(value)) {
            giSetOwnerByParent = 1;
            // giSysAttrConfigCount goes up here and in the cases for USE PARENT STATUS, CREATE
            // CICO and UPDATE CICO when they switch their option on.
            giSysAttrConfigCount++;
        } else if (cfg_is_off(value)) {
            giSetOwnerByParent = 0;
        }
        return 0;
    case CFG_K_USE_PARENT_STATUS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        giUseParentStatus = cfg_is_on(value);
        if (giUseParentStatus) {
            giSysAttrConfigCount++;
        }
        return 0;
    case CFG_K_WILDCARD_CHAR_MULTI:
        cfg_set_wildcard(keyword, value, tag, &gpszWildCardCharMulti, RUX_wildcard_character_any);
        return 0;
    case CFG_K_WILDCARD_CHAR_SINGLE:
        cfg_set_wildcard(keyword, value, tag, &gpszWildCardCharSingle, RUX_wildcard_character_one);
        return 0;
    case CFG_K_CREATE_CICO:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        if (cfg_is_on(value)) {
            giCreateCICO = 1;
            giSysAttrConfigCount++;
        } else if (cfg_is_off(value)) {
            giCreateCICO = 0;
        }
        return 0;
    case CFG_K_UPDATE_CICO:
        cfg_set_text(&gpszUpdateCICO, value);
        // The off words are tested first. After that the value is searched for in the three action
        // texts, so "CHECK OUT" matches its own text as well as "CANCEL CHECK OUT". A value that
        // fits neither group leaves giUpdateCICO as it was, although the stored text has already
        // been replaced.
        if (cfg_is_off(value)) {
            giUpdateCICO = 0;
        } else if (strstr("CHECK IN", value) != NULL || strstr("CHECK OUT", value) != NULL ||
                   strstr("CANCEL CHECK OUT", value) != NULL) {
            giSysAttrConfigCount++;
            giUpdateCICO = 1;
        }
        NUV_UPL_write_cfg_option(tag, keyword, value);
        return 0;
    case CFG_K_UPDATE_ITEM_ATTACHMENT_RELATIONS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_attachment_relations(keyword, value, "There are [%d] item relations defined.\n",
                                     &gpszItemAttachmentRelations, &gattItemAttData);
        return 0;
    case CFG_K_UPDATE_REV_ATTACHMENT_RELATIONS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_attachment_relations(keyword, value, "There are [%d] rev relations defined.\n",
                                     &gpszRevAttachmentRelations, &gattRevAttData);
        return 0;
    case CFG_K_UPDATE_DSET_ATTACHMENT_RELATIONS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_attachment_relations(keyword, value, "There are [%d] dataset relations defined.\n",
                                     &gpszDsetAttachmentRelations, &gattDsetAttData);
        return 0;
    case CFG_K_PUBLISH_LINK_DATA_FLAGS:
        cfg_set_text(&gpszPublishLinkDataFlags, value);
        NUV_STR_to_upper(gpszPublishLinkDataFlags);
        // Echoed after the conversion, so the output shows the upper-case form that is really
        // stored.
        NUV_UPL_write_cfg_option(tag, keyword, gpszPublishLinkDataFlags);
        return 0;
    case CFG_K_DATA_VALIDATION:
        // The value -1 means not yet set, and the first line to set the option wins. The result is
        // 0 or 1, so an off line settles the matter just as an on line does. Later lines leave a
        // trace entry and are not echoed. DATA VALIDATION IMPORT works the same way.
        if (giDataValidation != -1) {
            NUV_TRACE("Validation is already defined as %d\n", giDataValidation);
            return 0;
        }
        NUV_UPL_write_cfg_option(tag, keyword, value);
        giDataValidation = cfg_is_on(value);
        return 0;
    case CFG_K_DATA_VALIDATION_IMPORT:
        if (giDataValidationImport != -1) {
            NUV_TRACE("Validation Import is already defined as %d\n", giDataValidationImport);
            return 0;
        }
        NUV_UPL_write_cfg_option(tag, keyword, value);
        giDataValidationImport = cfg_is_on(value);
        return 0;
    case CFG_K_DATA_VALIDATION_LINE_COUNT:
        // Here 0 is the mark for not set, so a line that gives 0 leaves the option open for a
        // later line, while any other accepted number fixes it.
        if (giDataValidationLineCount != 0) {
            NUV_TRACE("Validation Line Count is already defined as %d\n", giDataValidationLineCount);
            return 0;
        }
        return cfg_number(tag, keyword, value, 0, INT_MAX, &giDataValidationLineCount);
    case CFG_K_EFFECTIVITY_UPDATE_OPTION:
        cfg_set_text(&gpszEffUpdateOption, value);
        NUV_UPL_write_cfg_option(tag, keyword, value);
        if (strcmp(value, "REPLACE") == 0) {
            geuoEffUpdateOption = NUV_EFF_UPDATE_REPLACE;
        } else if (strcmp(value, "ADD") == 0) {
            geuoEffUpdateOption = NUV_EFF_UPDATE_ADD;
        } else if (strcmp(value, "UPDATE LAST") == 0) {
            geuoEffUpdateOption = NUV_EFF_UPDATE_LAST;
        } else if (strcmp(value, "UPDATE END ITEM") == 0) {
            geuoEffUpdateOption = NUV_EFF_UPDATE_END_ITEM;
        } else {
            // An unknown word is fatal here, unlike in BOM UPDATE OPTION, which falls back to a
            // default mode. The message lists the four accepted words.
            NUV_STR_format(gszMsg, "\n** ERROR: Unknown %s option '%s'.  Use %s, %s, %s or %s  **\n",
                           "EFFECTIVITY UPDATE OPTION", value, "REPLACE", "ADD", "UPDATE LAST", "UPDATE END ITEM");
            write_msg();
            logout_and_exit();
            return 0;
        }
        NUV_TRACE("geuoEffUpdateOption = [%d]\n", geuoEffUpdateOption);
        return 0;
    case CFG_K_SET_COLON_PROPS_WITH_RUX:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_list(&gpszColonPropsAttrs, &giColonPropsAttrCount, &gppszColonPropsAttrs, value);
        NUV_TRACE("There are [%d] RUX colon attributes defined.\n", giColonPropsAttrCount);
        return 0;
    case CFG_K_DEFAULT_LANGUAGE_STATUS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszDefaultLanguageStatus, value);
        NUV_STR_to_upper(gpszDefaultLanguageStatus);
        return 0;
    case CFG_K_PROPAGATION_PATH: {
        NUV_UPL_write_cfg_option(tag, keyword, value);
        int iErrors = NUV_UPL_CFG_propagation_process_dot_path(value);
        // The count is traced and handed back as the result of the option line, so
        // NUV_UPL_set_cfg_option reports a wrong path to its caller as errors.
        NUV_TRACE("iErrors = [%d]\n", iErrors);
        return iErrors;
    }
    case CFG_K_PROJECT_LIST_UPDATE_OPTION:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszProjListUpdateOption, value);
        // "APPEND" and "ADD" mean the same. A word that is not listed leaves the configured option
        // unchanged and gives no message.
        if (strcmp(value, "APPEND") == 0 || strcmp(value, "ADD") == 0) {
            geProjListUpdateOptionFromCfg = NUV_UPL_PROJ_LIST_APPEND;
        } else if (strcmp(value, "REMOVE") == 0) {
            geProjListUpdateOptionFromCfg = NUV_UPL_PROJ_LIST_REMOVE;
        } else if (strcmp(value, "REPLACE") == 0) {
            geProjListUpdateOptionFromCfg = NUV_UPL_PROJ_LIST_REPLACE;
        }
        // Two variables are kept: the configured choice and the one in use. The line sets the one
        // in use back to the configured choice, even if the word was not recognized.
        geProjListUpdateOption = geProjListUpdateOptionFromCfg;
        return 0;
    case CFG_K_PROJECT_LIST_POR_CREATION_CLASSES:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_list(&gpszProjListCreatePORClasses, &giProjListCreatePORClassesCount, &gppszProjListCreatePORClasses,
                     value);
        NUV_TRACE("giProjListCreatePORClassesCount = [%d]\n", giProjListCreatePORClassesCount);
        return 0;
    case CFG_K_PROJECT_LIST_POR_CREATION_PROPAGATION_PARENT_CLASSES:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_list(&gpszProjListCreatePORPropagationParentClasses, &giProjListCreatePORPropagationParentClassesCount,
                     &gppszProjListCreatePORPropagationParentClasses, value);
        NUV_TRACE("giProjListCreatePORPropagationParentClassesCount = [%d]\n",
                  giProjListCreatePORPropagationParentClassesCount);
        return 0;
    case CFG_K_BO_CREATE_SAVE_WITH_EXTENSIONS:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        giBOCreateSaveWithExtensions = cfg_is_on(value);
        // The switch is passed on as well, so the object creation helper and the global hold the
        // same state after each such line.
        NUV_QVO_get_set_create_with_extensions(giBOCreateSaveWithExtensions);
        return 0;
    case CFG_K_BATCH_SIZE:
        // A size that is not 0 is kept against later lines, so the first source to give one wins.
        if (giDataLineBatchSize != 0) {
            NUV_TRACE("giDataLineBatchSize already = [%d]\n", giDataLineBatchSize);
            return 0;
        }
        if (cfg_number(tag, keyword, value, 0, INT_MAX, &giDataLineBatchSize) != 0) return 1;
        // The start line falls back to 1 when none is known yet, which makes the order of the two
        // options matter. After "BATCH SIZE = 500" with no start line, giDataLineStart is 1, and a
        // "BATCH START LINE = 1001" that follows in the configuration file is skipped. Placed
        // before the size, the 1001 is kept.
        if (giDataLineStart == 0) {
            giDataLineStart = 1;
            NUV_TRACE("Default giDataLineStart = [%d]\n", giDataLineStart);
        }
        // Called last because the batch size and the start line must both be in place before the
        // range is worked out.
        NUV_UPL_get_batch_start_and_end(1);
        return 0;
    case CFG_K_BATCH_START_LINE:
        // The first start line wins, except that the batch source may always replace it. This lets
        // a continued run move on from a start line that the configuration file or the default of
        // BATCH SIZE has already set.
        if (giDataLineStart != 0 && source != NUV_CFG_SRC_BATCH) {
            NUV_TRACE("giDataLineStart already = [%d]\n", giDataLineStart);
            return 0;
        }
        return cfg_number(tag, keyword, value, 0, INT_MAX, &giDataLineStart);
    case CFG_K_DEFAULT_VALUES_HEADER_LINE: NUV_UPL_FLD_store_defaults_header_line(value, tag); return 0;
    case CFG_K_DEFAULT_VALUES_DATA_LINE: NUV_UPL_FLD_store_defaults_data_line(value, tag); return 0;
    case CFG_K_HEADER_LINE:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(&gpszHeaderLine, value);
        // The flag records that the option was given, separately from the text in gpszHeaderLine.
        giHeaderLineOption = 1;
        return 0;
    case CFG_K_DEFAULT_CONFIGURATOR_CONTEXT_ID:
        cfg_set_text(&pszDefConfiguratorContextID, value);
        NUV_UPL_write_cfg_option(tag, keyword, value);
        // The check takes no argument, so the new ID has to be stored before the call. An ID that
        // is not accepted ends the run.
        if (!NUV_UPL_check_configurator_context_ID()) {
            logout_and_exit();
        }
        return 0;
    default: break;
    }
    return 0;
}

// The line is changed in place: it is cut at the "=", and value and keyword point into it, so it
// must be writable. The order is MODE, then the table, then the modules for unknown keywords. The
// result is 0 when the line was handled or ignored, and non-zero when it counts as an error. An
// unknown keyword or a line without "=" gives a message and still returns 0.
int NUV_UPL_set_cfg_option(char *line, int source)
{
    const char *tag = cfg_tag(source);
    int iResult = 0;

    NUV_TRACE_SCOPE("NUV_UPL_set_cfg_option");
    // The split is made at the first "=", so a value may contain further ones. "DELIM FORMAT SEP =
    // =" gives the value "=".
    char *pszEquals = line != NULL ? strchr(line, '=') : NULL;
    if (pszEquals == NULL) {
        NUV_TRACE("No '=' in option line [%s]\n", line != NULL ? line : "NULL");
        // An empty line is passed over without a message; a line with text but no "=" is reported.
        if (line != NULL && line[0] != '\0') {
            NUV_STR_format(gszMsg, "[%s] Config line without '=' [%.900s]\n", tag, line);
            write_msg();
        }
        return 0;
    }
    *pszEquals = '\0';
    // The terminator just written over the "=" separates the two halves. Moving the keyword to the
    // front of the line afterwards cannot disturb the value, which lies behind that terminator.
    char *value = NUV_STR_trim(pszEquals + 1);
    // The caller's line holds the trimmed, upper-cased keyword afterwards.
    char *keyword = NUV_STR_trim_to_front(line);
    // Just the keyword is converted, so keywords may be written in any case while values keep
    // theirs. "Verbose Output = on" therefore finds its row, but its value is not an on word.
    NUV_STR_to_upper(keyword);
    NUV_TRACE("Keyword = [%s], Value = [%s]\n", keyword, value);

    // An empty value leaves the setting as it is, so an option line cannot clear a setting. The
    // code below relies on this and reads value[0] without another test.
    if (value[0] == '\0') {
        return 0;
    }

    // MODE is not in the table. The first value that is not empty stays, and later MODE lines are
    // dropped without a message. The old pointer is freed first because it may be an empty string
    // on the heap.
    if (strcmp(keyword, "MODE") == 0) {
        if (gpszMode == NULL || gpszMode[0] == '\0') {
            NUV_FREE(gpszMode);
            gpszMode = NUV_STR_dup(value);
            NUV_UPL_write_cfg_option(tag, "MODE", value);
            NUV_UPL_set_mode();
        }
        return 0;
    }

    const cfg_keyword_t *pKeyword = NULL;
    for (int i = 0; i < giNumCfgKeywords; i++) {
        if (strcmp(keyword, gaCfgKeywords[i].pszKeyword) == 0) {
            pKeyword = &gaCfgKeywords[i];
            break;
        }
    }

    if (pKeyword == NULL) {
        int iUsed = 0;
        // Keywords that are not in the table are offered to the modules, which report through
        // iUsed whether one of them took the line. The message follows only if none did, so a
        // module's own options need no row here.
        NUV_UPL_modules_read_cfg(keyword, value, tag, &iUsed);
        if (iUsed == 0) {
            NUV_STR_format(gszMsg, "[%s] Unknown config option [%s]\n", tag, keyword);
            write_msg();
        }
        return 0;
    }

    // The value files' root bounds what a data file may read: the data file cannot set it.
    if (pKeyword->ppszText == &gpszValueFilesRootDir && source == NUV_CFG_SRC_DATA) {
        NUV_STR_format(gszMsg, "\n** ERROR: [%s] The option [%s] is not taken from a data file! **\n\n", tag, keyword);
        write_msg();
        // The refusal is returned as an error and comes before any store or echo, so the setting
        // from the configuration file stays in place.
        return 1;
    }

    // This is a warning and the line is still processed. For "VERBOSE OUTPUT = TRUE" the message
    // is written and the switch becomes 0; a three-state switch with the same value keeps its
    // earlier state.
    if ((pKeyword->eParse == CFG_SWITCH2 || pKeyword->eParse == CFG_SWITCH3) && !cfg_is_on(value) &&
        !cfg_is_off(value)) {
        NUV_STR_format(gszMsg, "[%s] Invalid value [%.400s] for config option [%s]: use ON or OFF\n", tag, value,
                       keyword);
        write_msg();
    }

    // giBomMode is looked at when the line is read, so its value at that moment decides, not the
    // one at the end of the file. An ignored option is neither echoed nor stored, and it leaves a
    // trace entry.
    if (pKeyword->iBomOnly && !giBomMode) {
        NUV_TRACE("BOM option [%s] ignored outside the BOM modes.\n", keyword);
        return 0;
    }

    switch (pKeyword->eParse) {
    case CFG_COPY:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_set_text(pKeyword->ppszText, value);
        break;
    case CFG_SWITCH2:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        *pKeyword->piValue = cfg_is_on(value);
        break;
    case CFG_SWITCH3:
        NUV_UPL_write_cfg_option(tag, keyword, value);
        cfg_switch3(pKeyword->piValue, value);
        break;
    // A width of 0 is accepted, and a larger one than CFG_MAX_COL_WIDTH is refused with an error.
    // The column then keeps its earlier width.
    case CFG_NUMBER: iResult = cfg_number(tag, keyword, value, 0, CFG_MAX_COL_WIDTH, pKeyword->piValue); break;
    // CFG_SPECIAL rows arrive here. Their handlers do their own echo, because some show the value
    // before using it, some after changing it, and some skip the echo when the line is ignored.
    default: iResult = cfg_handle_special(pKeyword, value, tag, source); break;
    }
    // The value also becomes the default for a field of the data lines. "ITEM TYPE = Part" sets
    // gpszItemType and registers "Part" for the field ItemType. Lines that returned earlier, such
    // as an ignored BOM option, do not get this far.
    if (pKeyword->pszDefaultField != NULL) {
        NUV_UPL_FLD_add_extra_defaults_value(pKeyword->pszDefaultField, value);
    }

    // Non-zero comes from a number out of range or from a special handler; copies and switches
    // leave it at 0.
    return iResult;
}
