// The option globals with their defaults, freed and set again at each start of the options, and
// the reader of the configuration file and its include files, whose lines pass to the option
// handler (nuv_upl_config_keywords.cpp).
#include "nuv_upl_config.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_upl_object_propagation.h"
#include "nuv_upl_config_keywords.h"

// --- Option globals: run, input and output ---
char *gpszDefaultRev = NULL;
// The number settings start here with the values that NUV_UPL_cfg_init_options assigns again, so a
// changed default has to be changed in both places, or the first use and later starts would
// differ.
char *gpszItemType = NULL;
char *gpszDateInFormat = NULL;
int giDateInFormat = 0;
char *gpszPlatformDateFormat = NULL;
char *gpszSetBypass = NULL;
int giSetBypassCfgFlag = 0;
char *gpszNewlineTok = NULL;
char *gpszLogFileFormats = NULL;
char *gpszReportFileFormat = NULL;
char *gpszDelimFormatSep = NULL;
char *gpszWildCardCharMulti = NULL;
char *gpszWildCardCharSingle = NULL;
int giUpdateModifyDates = 0;
// Stays NULL until NUV_UPL_cfg_init_options puts a heap copy of "," here. The same holds for the
// other texts that have a built-in default: before that call a reader finds NULL, not the default.
char *gpszMultiValueSeparator = NULL;
char *gpszValueFilesRootDir = NULL;
int giSetAttrCallbacks = -1;
char *gpszDataValidationImportFolder = NULL;
char *gpszGroupMemberMainSeparator = NULL;
char *gpszGroupMemberMultiValueSeparator = NULL;
char *gpszResourcePoolMainSeparator = NULL;
char *gpszResourcePoolMultiValueSeparator = NULL;
char *gpszColonPropsAttrs = NULL;
int giColonPropsAttrCount = 0;
// Belongs with giColonPropsAttrCount. Count and list are handed to cfg_free_list as a pair, so
// they must change together. The two POR class lists further down work the same way.
char **gppszColonPropsAttrs = NULL;
char *gpszFindFieldDataSeparator = NULL;
char *gpszTableAttrValueSep = NULL;
char *gpszRegisterApplications = NULL;
char *gpszHeaderLine = NULL;
int giHeaderLineOption = 0;

// --- Option globals: items, structures and object details ---
char *gpszUpdateLatestRev = NULL;
int giUpdateLatestRev = 1;
char *gpszDefaultOwningSite = NULL;
int giUpdateRemoteObjects = 0;
int giUpdateItemAttachs = 1;
int giUpdateRevAttachs = 1;
int giTruncateNames = 0;
int giAutoGenerateItemID = 0;
int giAutoGenerateBasicItemID = 0;
char *gpszBomFormat = NULL;
char *gpszViewType = NULL;
char *gpszSetBomsPrecise = NULL;
// Starts at -1, which differs from both 0 and 1, so an untouched flag can be told from one that
// was set to either.
int giPreciseBomFlag = -1;
int giCreateBoms = 1;
int giUpdateBoms = 0;
// Takes one of the four NUV_UPL_BOM_ values of the header. The default only adds occurrences.
int geBomUpdateMode = NUV_UPL_BOM_ADD_OCCURRENCES;
char *gpszAlternatesListSeparator = NULL;
char *gpszBomUpdateIDFields = NULL;
int giBomUpdateAddOccurrences = 1;
char *gpszBomUpdatePreDeleteAttr = NULL;
char *gpszBomUpdatePreDeleteValue = NULL;
char *gpszBomUpdateDeleteField = NULL;
char *gpszBomUpdateDeleteValue = NULL;
int giBomSetZeroQtyToAsReq = 0;
char *gpszBomSubstChildOption = NULL;
int giReviseChildUseExisting = 0;
int giBomSubstCreateChild = 0;
char *gpszRevRule = NULL;
char *gpszItemRevRule = NULL;
int giCreateLegacyVariantOption = 1;
int giUpdateLegacyVariantOption = 0;
int giCreateLegacyVarRule = 1;
int giUpdateLegacyVarRule = 0;
char *gpszUpdateLegacyVarRuleOption = NULL;
int giCreateModularVariantOption = 1;
int giUpdateModularVariantOption = 0;
char *gpszPredUpdateIDFields = NULL;
int giUsePSCreateOcc = 0;
int giCreateItems = 0, giCreateParentItems = 0, giCreateChildItems = 0;
int giCreateRevs = 0, giCreateParentRevs = 0, giCreateChildRevs = 0;
int giUpdateItems = 0;
int giUpdateRevs = 0;
char *gpszDefaultOwner = NULL;
char *gpszDefaultGroup = NULL;
int giSetOwnerByParent = 0;
int giSysAttrConfigCount = 0;
char *gpszItemRevIDSeparatorList = NULL;
char *gpszItemRevIDNewSeparator = NULL;
char *gpszItemAttachmentRelations = NULL;
char *gpszRevAttachmentRelations = NULL;
char *gpszDsetAttachmentRelations = NULL;
// Static storage starts all three records with zero counts and NULL lists. Their parent kinds are
// filled in by NUV_UPL_cfg_init_options, so they are empty strings until it has run.
NUV_UPL_attachment_data_t gattItemAttData;
NUV_UPL_attachment_data_t gattRevAttData;
NUV_UPL_attachment_data_t gattDsetAttData;
int giUseItemsWithDiffCase = 1;
char *gpszPublishLinkType = NULL;
char *gpszPublishLinkDataFlags = NULL;
int giCheckPropLengths = 1;
int giResourcePoolAllowSubGroups = 1;
int giAllowRepeatedItemAndRevLines = 0;
char *gpszSearchForItemsBy = NULL;
int giMatchItemByNameAndID = 0;
int giBomFindOccByNameAsID = 0;
int giOccEffCreate = 1;
int giOccEffUpdate = 0;
int giOccEffAllowMultiples = 0;
char *gpszOccEffAttachOption = NULL;
char *gpszOccEffUpdateDatesOption = NULL;
char *gpszOccEffEndDateDefault = NULL;
char *gpszOccEffUpdateUnitsOption = NULL;
char *gpszOccEffEndUnitDefault = NULL;
int giOAndVCheckForRule = 1;
char *gpszDefaultLanguage = NULL;
char *gpszDefaultLanguageStatus = NULL;
int giCreateRevSeqs = 0;
int giUpdateRevSeqs = 0;
int giSetPrevRevSeqImmune = 0;
int giBOCreateSaveWithExtensions = 1;
int giAllowItemIDMFKFormat = 1;
int giSetEmptyFieldsToNull = 0;
int giBomAutoSetFindNo = 0;

// --- Option globals: release, check-in and other areas ---
int giCreateECItems = 0;
int giUpdateECItems = 0;
int giCreateECRevs = 0;
int giUpdateECRevs = 0;
char *gpszECType = NULL;
char *gpszAddChildToECFolder = NULL;
int giSetECInBomICContext = 0;
char *gpszECFormsListToAdd = NULL;
int giECProcessAutoInit = 0;
char *gpszECProcessTemplate = NULL;
char *gpszECProcessDesc = NULL;
char *gpszDefReleaseStatus = NULL;
int giReleaseItem = 0;
char *gpszBasedOnStatus = NULL;
int giReleaseBasedOnItem = 0;
int giUpdateRevsAttachsStatus = 1;
char *gpszReleaseRelations = NULL;
char *gpszItemReleaseRelations = NULL;
char *gpszRevReleaseRelations = NULL;
char *gpszDatasetReleaseRelations = NULL;
int giCreateStatus = 1;
char *gpszUpdateStatus = NULL;
char *gpszUpdateStatusName = NULL;
int giUseParentStatus = 0;
char *gpszReleaseObjectsFilter = NULL;
int giReleaseDatasetRelations = 1;
int giUnreleaseDatasetRefs = 1;
int giPurgeDatasetVersionsOnRelease = 0;
int giReleaseNamedRefs = 1;
int giUnreleaseItems = 0;
int giUnreleaseRevs = 1;
int giUnreleaseKeepLast = 0;
int giUnReleaseNamedRefs = 1;
int giCreateCICO = 0;
char *gpszUpdateCICO = NULL;
int giUpdateCICO = 0;
char *gpszCICOObjectsFilter = NULL;
char *gpszCheckOutReason = NULL;
char *gpszEffUpdateOption = NULL;
// Number form of gpszEffUpdateOption. The defaults of the two must name the same choice, here
// "REPLACE" and NUV_EFF_UPDATE_REPLACE.
int geuoEffUpdateOption = NUV_EFF_UPDATE_REPLACE;
int giUpdateVOMPDate = 1;
int giAssignInactiveProjects = 0;
int giProjectListPORCleanup = 1;
char *gpszProjListUpdateOption = NULL;
int geProjListUpdateOptionFromCfg = NUV_UPL_PROJ_LIST_APPEND;
// The value in force is kept apart from the configured one above, so it can change without losing
// what the configuration asked for. Both start as NUV_UPL_PROJ_LIST_APPEND.
int geProjListUpdateOption = NUV_UPL_PROJ_LIST_APPEND;
char *gpszProjListCreatePORClasses = NULL;
int giProjListCreatePORClassesCount = 0;
char **gppszProjListCreatePORClasses = NULL;
char *gpszProjListCreatePORPropagationParentClasses = NULL;
int giProjListCreatePORPropagationParentClassesCount = 0;
char **gppszProjListCreatePORPropagationParentClasses = NULL;
char *pszDefConfiguratorContextID = NULL;

// While this is 0 the globals hold just their static initial values and there is nothing to free.
// The first NUV_UPL_cfg_init_options sets it to 1 and nothing here sets it back, so each later
// call frees before it assigns.
int giCfgOptionsInitialised = 0;

// Declared ahead because the option start calls it, while its definition has to follow the static
// include-file data it resets.
static void cfg_reset_file_state(void);

// Frees the texts and lists that the options hold, before the options start again from their
// defaults. A run initialises them once; a process that reads several configurations in turn
// (tests, fuzzing) starts each from here. A text two settings share is freed once.
static void cfg_free_options(void)
{
    // Holds the addresses of the globals, not their texts, so that each global can be set to NULL
    // as its text goes. A new option that owns a heap text must appear here or in gaCfgKeywords,
    // otherwise the next start overwrites the pointer and loses the memory.
    char **appszTexts[] = {&gpszMode,
                           &gpszDefaultRev,
                           &gpszItemType,
                           &gpszDateInFormat,
                           &gpszPlatformDateFormat,
                           &gpszSetBypass,
                           &gpszNewlineTok,
                           &gpszLogFileFormats,
                           &gpszReportFileFormat,
                           &gpszWildCardCharMulti,
                           &gpszWildCardCharSingle,
                           &gpszMultiValueSeparator,
                           &gpszValueFilesRootDir,
                           &gpszDataValidationImportFolder,
                           &gpszGroupMemberMainSeparator,
                           &gpszGroupMemberMultiValueSeparator,
                           &gpszResourcePoolMainSeparator,
                           &gpszResourcePoolMultiValueSeparator,
                           &gpszColonPropsAttrs,
                           &gpszFindFieldDataSeparator,
                           &gpszTableAttrValueSep,
                           &gpszRegisterApplications,
                           &gpszHeaderLine,
                           &gpszUpdateLatestRev,
                           &gpszDefaultOwningSite,
                           &gpszBomFormat,
                           &gpszViewType,
                           &gpszSetBomsPrecise,
                           &gpszAlternatesListSeparator,
                           &gpszBomUpdateIDFields,
                           &gpszBomUpdatePreDeleteAttr,
                           &gpszBomUpdatePreDeleteValue,
                           &gpszBomUpdateDeleteField,
                           &gpszBomUpdateDeleteValue,
                           &gpszBomSubstChildOption,
                           &gpszRevRule,
                           &gpszItemRevRule,
                           &gpszUpdateLegacyVarRuleOption,
                           &gpszPredUpdateIDFields,
                           &gpszDefaultOwner,
                           &gpszDefaultGroup,
                           &gpszItemRevIDSeparatorList,
                           &gpszItemRevIDNewSeparator,
                           &gpszItemAttachmentRelations,
                           &gpszRevAttachmentRelations,
                           &gpszDsetAttachmentRelations,
                           &gpszPublishLinkType,
                           &gpszPublishLinkDataFlags,
                           &gpszSearchForItemsBy,
                           &gpszOccEffAttachOption,
                           &gpszOccEffUpdateDatesOption,
                           &gpszOccEffEndDateDefault,
                           &gpszOccEffUpdateUnitsOption,
                           &gpszOccEffEndUnitDefault,
                           &gpszDefaultLanguage,
                           &gpszDefaultLanguageStatus,
                           &gpszECType,
                           &gpszAddChildToECFolder,
                           &gpszECFormsListToAdd,
                           &gpszECProcessTemplate,
                           &gpszECProcessDesc,
                           &gpszDefReleaseStatus,
                           &gpszBasedOnStatus,
                           &gpszReleaseRelations,
                           &gpszItemReleaseRelations,
                           &gpszRevReleaseRelations,
                           &gpszDatasetReleaseRelations,
                           &gpszUpdateStatus,
                           &gpszUpdateStatusName,
                           &gpszReleaseObjectsFilter,
                           &gpszUpdateCICO,
                           &gpszCICOObjectsFilter,
                           &gpszCheckOutReason,
                           &gpszEffUpdateOption,
                           &gpszProjListUpdateOption,
                           &gpszProjListCreatePORClasses,
                           &gpszProjListCreatePORPropagationParentClasses,
                           &pszDefConfiguratorContextID};
    // Kept local to one pass on purpose: the allocator may hand the same addresses out again for
    // the new defaults, and a list that lived longer would then wrongly take those for freed.
    std::vector<char *> vFreed;
    // Frees the text unless it is NULL, is the shared field separator or was freed earlier in this
    // pass, and sets the global to NULL in each case. If two options hold the same pointer, the
    // first frees it and the second is merely cleared.
    auto free_once = [&vFreed](char **ppsz) {
        if (*ppsz != NULL && *ppsz != gszFieldSeparator &&
            std::find(vFreed.begin(), vFreed.end(), *ppsz) == vFreed.end()) {
            // The address is noted before the free, while the global still holds it for certain.
            vFreed.push_back(*ppsz);
            NUV_FREE(*ppsz);
        }
        *ppsz = NULL;
    };
    for (char **ppsz : appszTexts) free_once(ppsz);
    // Covers the texts that are reached just through the keyword table. An option that is in the
    // list above as well is already NULL by now and falls through harmlessly. Entries without a
    // text variable have a NULL ppszText and are passed over.
    for (int i = 0; i < giNumCfgKeywords; i++)
        if (gaCfgKeywords[i].ppszText != NULL) free_once(gaCfgKeywords[i].ppszText);
    // Handled apart from the list because its default is the gszFieldSeparator buffer itself,
    // which must not go to NUV_FREE. The test in free_once lets a configured heap text be freed
    // and the default just be cleared.
    free_once(&gpszDelimFormatSep);
    cfg_free_list(&giColonPropsAttrCount, &gppszColonPropsAttrs);
    cfg_free_list(&giProjListCreatePORClassesCount, &gppszProjListCreatePORClasses);
    cfg_free_list(&giProjListCreatePORPropagationParentClassesCount, &gppszProjListCreatePORPropagationParentClasses);
    // The names and the type list of each record are released together, since position i of one
    // belongs to position i of the other.
    NUV_UPL_attachment_data_t *apAttData[] = {&gattItemAttData, &gattRevAttData, &gattDsetAttData};
    for (NUV_UPL_attachment_data_t *pAttData : apAttData) {
        cfg_free_list(&pAttData->iRelationTypeCount, &pAttData->ppszRelationTypeNames);
        NUV_FREE(pAttData->ptRelationTypesList);
    }
    NUV_UPL_CFG_propagation_free_paths();
}

// Drops whatever was configured before, so it has to run ahead of any option line. It leaves
// gpszConfigFile and fConfigFile unassigned, which read_config_file needs afterwards.
void NUV_UPL_cfg_init_options(void)
{
    // Must come before the assignments below: they overwrite the pointers without looking at them,
    // and the old texts could no longer be reached.
    if (giCfgOptionsInitialised) cfg_free_options();
    giCfgOptionsInitialised = 1;
    // Also forgets the remembered include directory, so the next include without a directory is
    // looked up beside the configuration file of the new run.
    cfg_reset_file_state();
    gpszMode = NULL;
    giBypassLogout = 0;
    giBypassRequired = 0;
    gszBypassReasons[0] = '\0';
    giBomFormat = 0;
    gtItemRevRule = NULLTAG;
    gtRevRule = NULLTAG;
    // Texts with built-in defaults are heap copies, so that a later option can free them.
    gpszDefaultRev = NULL;
    gpszItemType = NULL;
    gpszDateInFormat = NULL;
    giDateInFormat = 0;
    gpszPlatformDateFormat = NULL;
    gpszSetBypass = NULL;
    giSetBypassCfgFlag = 0;
    gpszNewlineTok = NULL;
    gpszLogFileFormats = NULL;
    gpszReportFileFormat = NULL;
    // The one text default that is no heap copy: the option shares the separator buffer, so a
    // change of the buffer's content shows through it. The free routine recognises this pointer
    // and leaves the buffer alone.
    gpszDelimFormatSep = gszFieldSeparator;
    gpszWildCardCharMulti = NULL;
    gpszWildCardCharSingle = NULL;
    giUpdateModifyDates = 0;
    gpszMultiValueSeparator = NUV_STR_dup(",");
    gpszValueFilesRootDir = NULL;
    giSetAttrCallbacks = -1;
    gpszDataValidationImportFolder = NULL;
    gpszGroupMemberMainSeparator = NUV_STR_dup("/");
    gpszGroupMemberMultiValueSeparator = NUV_STR_dup(",");
    gpszResourcePoolMainSeparator = NUV_STR_dup("/");
    gpszResourcePoolMultiValueSeparator = NUV_STR_dup(",");
    // An empty text rather than NULL, still on the heap like the other defaults, with no entries
    // in the list that goes with it.
    gpszColonPropsAttrs = NUV_STR_dup("");
    giColonPropsAttrCount = 0;
    gppszColonPropsAttrs = NULL;
    gpszFindFieldDataSeparator = NUV_STR_dup(",");
    gpszTableAttrValueSep = NUV_STR_dup(",");
    gpszRegisterApplications = NULL;
    gpszHeaderLine = NULL;
    giHeaderLineOption = 0;

    gpszUpdateLatestRev = NULL;
    giUpdateLatestRev = 1;
    gpszDefaultOwningSite = NULL;
    giUpdateRemoteObjects = 0;
    giUpdateItemAttachs = 1;
    giUpdateRevAttachs = 1;
    giTruncateNames = 0;
    giAutoGenerateItemID = 0;
    giAutoGenerateBasicItemID = 0;
    gpszBomFormat = NULL;
    gpszViewType = NULL;
    gpszSetBomsPrecise = NULL;
    giPreciseBomFlag = -1;
    giCreateBoms = 1;
    giUpdateBoms = 0;
    // Matches the static initial value. With giBomUpdateAddOccurrences at 1 and giUpdateBoms at 0,
    // a run without BOM options starts with creating enabled and updating disabled.
    geBomUpdateMode = NUV_UPL_BOM_ADD_OCCURRENCES;
    gpszAlternatesListSeparator = NUV_STR_dup(",");
    gpszBomUpdateIDFields = NULL;
    giBomUpdateAddOccurrences = 1;
    gpszBomUpdatePreDeleteAttr = NULL;
    gpszBomUpdatePreDeleteValue = NULL;
    gpszBomUpdateDeleteField = NULL;
    gpszBomUpdateDeleteValue = NULL;
    giBomSetZeroQtyToAsReq = 0;
    gpszBomSubstChildOption = NUV_STR_dup("SUBST");
    giReviseChildUseExisting = 0;
    giBomSubstCreateChild = 0;
    gpszRevRule = NULL;
    gpszItemRevRule = NULL;
    giCreateLegacyVariantOption = 1;
    giUpdateLegacyVariantOption = 0;
    giCreateLegacyVarRule = 1;
    giUpdateLegacyVarRule = 0;
    gpszUpdateLegacyVarRuleOption = NUV_STR_dup("REPLACE");
    giCreateModularVariantOption = 1;
    giUpdateModularVariantOption = 0;
    gpszPredUpdateIDFields = NULL;
    giUsePSCreateOcc = 0;
    giCreateItems = giCreateParentItems = giCreateChildItems = 0;
    giCreateRevs = giCreateParentRevs = giCreateChildRevs = 0;
    giUpdateItems = 0;
    giUpdateRevs = 0;
    gpszDefaultOwner = NULL;
    gpszDefaultGroup = NULL;
    giSetOwnerByParent = 0;
    giSysAttrConfigCount = 0;
    gpszItemRevIDSeparatorList = NULL;
    gpszItemRevIDNewSeparator = NULL;
    gpszItemAttachmentRelations = NULL;
    gpszRevAttachmentRelations = NULL;
    gpszDsetAttachmentRelations = NULL;
    // Clearing the records loses their list pointers, so it relies on cfg_free_options having
    // released them. It must also stay ahead of the parent kinds written below, which it would
    // wipe out.
    memset(&gattItemAttData, 0, sizeof(gattItemAttData));
    memset(&gattRevAttData, 0, sizeof(gattRevAttData));
    memset(&gattDsetAttData, 0, sizeof(gattDsetAttData));
    /* the kind of parent selects the summary row an attachment's update counts in */
    NUV_STR_copy(gattItemAttData.opiObjPropInfo.szParentKind, "ITEM");
    NUV_STR_copy(gattRevAttData.opiObjPropInfo.szParentKind, "REV");
    NUV_STR_copy(gattDsetAttData.opiObjPropInfo.szParentKind, "DATASET");
    giUseItemsWithDiffCase = 1;
    gpszPublishLinkType = NUV_STR_dup("PublishLink");
    gpszPublishLinkDataFlags = NULL;
    giCheckPropLengths = 1;
    giResourcePoolAllowSubGroups = 1;
    giAllowRepeatedItemAndRevLines = 0;
    gpszSearchForItemsBy = NULL;
    giMatchItemByNameAndID = 0;
    giBomFindOccByNameAsID = 0;
    giOccEffCreate = 1;
    giOccEffUpdate = 0;
    giOccEffAllowMultiples = 0;
    gpszOccEffAttachOption = NUV_STR_dup("LEAVE");
    gpszOccEffUpdateDatesOption = NUV_STR_dup("REPLACE");
    gpszOccEffEndDateDefault = NUV_STR_dup("OPEN");
    gpszOccEffUpdateUnitsOption = NUV_STR_dup("REPLACE");
    gpszOccEffEndUnitDefault = NUV_STR_dup("OPEN");
    giOAndVCheckForRule = 1;
    gpszDefaultLanguage = NULL;
    gpszDefaultLanguageStatus = NUV_STR_dup("APPROVED");
    giCreateRevSeqs = 0;
    giUpdateRevSeqs = 0;
    giSetPrevRevSeqImmune = 0;
    giBOCreateSaveWithExtensions = 1;
    giAllowItemIDMFKFormat = 1;
    giSetEmptyFieldsToNull = 0;
    giBomAutoSetFindNo = 0;

    giCreateECItems = giUpdateECItems = giCreateECRevs = giUpdateECRevs = 0;
    gpszECType = NULL;
    gpszAddChildToECFolder = NULL;
    giSetECInBomICContext = 0;
    gpszECFormsListToAdd = NULL;
    giECProcessAutoInit = 0;
    gpszECProcessTemplate = NULL;
    gpszECProcessDesc = NULL;
    gpszDefReleaseStatus = NULL;
    giReleaseItem = 0;
    gpszBasedOnStatus = NULL;
    giReleaseBasedOnItem = 0;
    giUpdateRevsAttachsStatus = 1;
    gpszReleaseRelations = NUV_STR_dup("ORDA_specification");
    gpszItemReleaseRelations = NULL;
    gpszRevReleaseRelations = NULL;
    gpszDatasetReleaseRelations = NULL;
    giCreateStatus = 1;
    gpszUpdateStatus = NUV_STR_dup("LAST");
    gpszUpdateStatusName = NULL;
    giUseParentStatus = 0;
    gpszReleaseObjectsFilter = NULL;
    giReleaseDatasetRelations = 1;
    giUnreleaseDatasetRefs = 1;
    giPurgeDatasetVersionsOnRelease = 0;
    giReleaseNamedRefs = 1;
    giUnreleaseItems = 0;
    giUnreleaseRevs = 1;
    giUnreleaseKeepLast = 0;
    giUnReleaseNamedRefs = 1;
    giCreateCICO = 0;
    gpszUpdateCICO = NULL;
    giUpdateCICO = 0;
    gpszCICOObjectsFilter = NULL;
    gpszCheckOutReason = NUV_STR_dup("Checked-Out by NUV_DATA_UPLOAD");
    gpszEffUpdateOption = NUV_STR_dup("REPLACE");
    // Has to agree with the text on the line before, since the text default does not pass through
    // the option handler that would derive the number.
    geuoEffUpdateOption = NUV_EFF_UPDATE_REPLACE;
    giUpdateVOMPDate = 1;
    giAssignInactiveProjects = 0;
    giProjectListPORCleanup = 1;
    gpszProjListUpdateOption = NUV_STR_dup("APPEND");
    // The text "APPEND", the configured value and the value in force are set together so that all
    // three start out naming the same choice.
    geProjListUpdateOptionFromCfg = NUV_UPL_PROJ_LIST_APPEND;
    geProjListUpdateOption = NUV_UPL_PROJ_LIST_APPEND;
    gpszProjListCreatePORClasses = NULL;
    giProjListCreatePORClassesCount = 0;
    gppszProjListCreatePORClasses = NULL;
    gpszProjListCreatePORPropagationParentClasses = NULL;
    giProjListCreatePORPropagationParentClassesCount = 0;
    gppszProjListCreatePORPropagationParentClasses = NULL;
    pszDefConfiguratorContextID = NULL;
}

// --- Configuration and include files ---

// The directory of the -cfg= file, in front of include names that carry no directory.
static char gszGlobalConfigPath[NUV_CFG_MAX_PATH + 1] = "";
// 1 until the directory has been worked out. That happens at the first include name without a
// directory and is then reused, so gpszConfigFile needs to be set by that time.
static int giGlobalConfigPathPending = 1;

// The files being read, outermost first, by their resolved names: an INCLUDE of one of them would
// read it again without end.
static char gaszOpenCfgFiles[NUV_CFG_MAX_INCLUDE_DEPTH + 1][PATH_MAX];
// Number of entries in use in gaszOpenCfgFiles, and the index of the next free one. The innermost
// file is at giOpenCfgFiles - 1.
static int giOpenCfgFiles = 0;

// Clearing the count is enough to empty the stack, as entries at or above it are not looked at.
// Without it, files left over from a read that stopped midway would look like include cycles in
// the next run.
static void cfg_reset_file_state(void)
{
    gszGlobalConfigPath[0] = '\0';
    giGlobalConfigPathPending = 1;
    giOpenCfgFiles = 0;
}

// Both characters count on every platform, so a name written as sub\bom.cfg is taken to carry a
// directory too.
static int cfg_is_dir_separator(char c)
{
    return c == '/' || c == '\\';
}

static int cfg_has_dir_separator(const char *name)
{
    return strchr(name, '/') != NULL || strchr(name, '\\') != NULL;
}

// The directory part of the configuration file's name, with its final separator.
static void cfg_work_out_global_config_path(void)
{
    // The path starts empty and stays so when there is no configuration file name, when the name
    // has no directory, or when the directory part is over NUV_CFG_MAX_PATH characters. An include
    // name is then used without a prefix.
    gszGlobalConfigPath[0] = '\0';
    if (gpszConfigFile != NULL) {
        size_t iLen = strlen(gpszConfigFile);
        // Walks back from the end to just behind the last separator. For /data/run/main.cfg, 18
        // characters long, it stops at 10 and leaves "/data/run/"; for plain main.cfg it reaches
        // 0.
        while (iLen > 0 && !cfg_is_dir_separator(gpszConfigFile[iLen - 1])) {
            iLen--;
        }
        if (iLen > 0 && iLen <= NUV_CFG_MAX_PATH) {
            NUV_STR_format(gszGlobalConfigPath, "%.*s", (int)iLen, gpszConfigFile);
        }
    }
    // Cleared even when the path came out empty, because that is a valid result and need not be
    // worked out again.
    giGlobalConfigPathPending = 0;
    NUV_TRACE("Global Config Path = '%s'\n", gszGlobalConfigPath);
}

// Remembers a file as open; returns 1 when it is open already (an include cycle).
static int cfg_push_open_file(const char *path)
{
    char szResolved[PATH_MAX];
    // Resolving links and relative parts lets two spellings of one file, such as bom.cfg and
    // ./bom.cfg, compare equal. If the name cannot be resolved, the buffer content is not defined,
    // so the name as given is used instead.
    if (realpath(path, szResolved) == NULL) {
        NUV_STR_copy(szResolved, path);
    }
    // Compares just with files still being read. One that was finished has been popped, so this
    // check does not object to including it a second time one after the other.
    for (int i = 0; i < giOpenCfgFiles; i++) {
        if (strcmp(gaszOpenCfgFiles[i], szResolved) == 0) {
            return 1;
        }
    }
    // There is no bounds test here: the include reader checks the depth before it calls. When 1
    // was returned above, nothing has been added, and the caller must not pop.
    NUV_STR_copy(gaszOpenCfgFiles[giOpenCfgFiles], PATH_MAX, szResolved);
    giOpenCfgFiles++;
    return 0;
}

// Removes the innermost entry without checking its name, so pushes and pops have to nest exactly.
// Each successful push is paired with one pop after the file has been read.
static void cfg_pop_open_file(void)
{
    if (giOpenCfgFiles > 0) {
        giOpenCfgFiles--;
    }
}

// Reads the option lines of one file into the handler; returns the total of its results. A line
// too long for the buffer or holding a NUL byte is an error of its own, never cut into options.
static int cfg_read_option_lines(FILE *fp, const char *name)
{
    int iTotal = 0;
    int iLine = 0;
    int iRead;
    // Each line goes into the shared buffer gszInputLine. An include read from within the option
    // handler fills the same buffer, so the text of the INCLUDE line is gone when the handler
    // returns; the loop does not use it again before the next read.
    while ((iRead = NUV_UPL_read_line(fp, gszInputLine, NUV_UPL_INPUT_LINE_SIZE)) != NUV_UPL_LINE_EOF) {
        iLine++;
        // A faulty line adds one error and reading goes on, so a single run reports the problems
        // of the whole file. The line number was raised beforehand and therefore counts skipped,
        // empty and faulty lines alike.
        if (iRead != NUV_UPL_LINE_OK) {
            NUV_STR_format(gszMsg, "\n** ERROR: Line %d of config file %s %s (%d characters) **\n\n", iLine, name,
                           NUV_UPL_line_fault_text(iRead), NUV_UPL_INPUT_LINE_SIZE - 1);
            write_msg();
            iTotal++;
            continue;
        }
        // This looks at the line before it is trimmed, so '#' marks a comment just in the first
        // column.
        if (gszInputLine[0] == '\0' || gszInputLine[0] == '\n' || gszInputLine[0] == '#') {
            continue;
        }
        NUV_STR_trim_to_front(gszInputLine);
        const size_t iLen = strlen(gszInputLine);
        // Files with CR LF line ends can leave the '\r' at the end of the text, where it would
        // become part of the option's value.
        if (iLen > 0 && gszInputLine[iLen - 1] == '\r') {
            gszInputLine[iLen - 1] = '\0';
        }
        NUV_TRACE("Cfg Line = [%s]\n", gszInputLine);
        // The result is added as a number of errors, and read_config_file reports the sum. The
        // source code marks the line as configuration input, also when it comes from an include
        // file.
        iTotal += NUV_UPL_set_cfg_option(gszInputLine, NUV_CFG_SRC_CFG);
    }
    return iTotal;
}

// Returns the number of errors found: 0 without a name, 1 when the file is refused for its path
// length, its depth or a cycle, otherwise the total of its lines. Option lines can lead back here
// for nested includes, so path and file handle are local to each level.
int NUV_UPL_read_include_config_file(const char *name)
{
    char szPath[NUV_CFG_MAX_PATH + 1];

    NUV_TRACE_SCOPE("NUV_UPL_read_include_config_file");
    NUV_TRACE("Read cfg include file '%s'...\n", name != NULL ? name : "");
    if (name == NULL) {
        NUV_TRACE("No include config file specified.\n");
        return 0;
    }

    int iCut = 0;
    // A name with a directory is used as it stands, even a relative one. With /data/run/main.cfg
    // as configuration file, bom.cfg becomes /data/run/bom.cfg, while sub/bom.cfg stays unchanged
    // and is resolved from the working directory.
    if (cfg_has_dir_separator(name)) {
        iCut = NUV_STR_copy(szPath, name);
    } else {
        if (giGlobalConfigPathPending) {
            cfg_work_out_global_config_path();
        }
        iCut = NUV_STR_format(szPath, "%s%s", gszGlobalConfigPath, name);
    }
    // A shortened path could name a different existing file, so it is refused instead of opened.
    if (iCut) {
        NUV_STR_format(gszMsg, "\n** ERROR: Include config file path for '%s' is longer than %d characters **\n\n",
                       name, NUV_CFG_MAX_PATH);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_read_include_config_file (Path too long)");
        return 1;
    }
    NUV_TRACE("Include Config Full Path = '%s'\n", szPath);

    // Tested before the file is opened, and it also keeps the push inside gaszOpenCfgFiles. The
    // main configuration file takes one entry while it is read, so with a limit of 32 there can be
    // 31 includes nested below it.
    if (giOpenCfgFiles >= NUV_CFG_MAX_INCLUDE_DEPTH) {
        NUV_STR_format(gszMsg,
                       "\n** ERROR: Include config file %s is nested more than %d levels deep - not read **\n\n",
                       szPath, NUV_CFG_MAX_INCLUDE_DEPTH);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_read_include_config_file (Too deep)");
        return 1;
    }

    char szError[256];
    FILE *fp = NUV_UPL_open_input_file(szPath, szError, sizeof(szError));
    // A file that cannot be opened ends the run, unlike the refusals above, which are counted as
    // one error and let the remaining lines be read.
    if (fp == NULL) {
        NUV_STR_format(gszMsg, "\n** ERROR: Cannot open include config file %s for reading - exiting **\n(%s)\n\n",
                       szPath, szError);
        write_msg();
        logout_and_exit();
        return 1;
    }
    if (NUV_UPL_claim_file(szPath, "include file", 0) != 0) {
        fclose(fp);
        logout_and_exit();
    }
    // The handle belongs to this call and has to be closed on this way out as well. There is no
    // pop, since a refused file was not added to the stack.
    if (cfg_push_open_file(szPath)) {
        fclose(fp);
        NUV_STR_format(
            gszMsg, "\n** ERROR: Include config file %s is already being read (include cycle) - not read again **\n\n",
            szPath);
        write_msg();
        NUV_TRACE_LEAVE_AS("NUV_UPL_read_include_config_file (Include cycle)");
        return 1;
    }
    // Lines of this file are applied at the point of the INCLUDE line, before the including file
    // continues from its own position.
    const int iTotal = cfg_read_option_lines(fp, szPath);
    fclose(fp);
    cfg_pop_open_file();
    return iTotal;
}

// Expects fConfigFile to be open already and takes it over: the file is read to its end, closed
// and the pointer cleared, so a second call returns at once. Without a configuration file the
// defaults stay in force.
void read_config_file(void)
{
    NUV_TRACE_SCOPE("read_config_file");
    if (gpszConfigFile == NULL || fConfigFile == NULL) {
        NUV_TRACE("No config file specified.\n");
        return;
    }
    // The main file goes on the stack too, so an include file that includes it again is recognised
    // as a cycle.
    cfg_push_open_file(gpszConfigFile);
    const int iTotal = cfg_read_option_lines(fConfigFile, gpszConfigFile);
    cfg_pop_open_file();
    fclose(fConfigFile);
    fConfigFile = NULL;

    // Comes before the error check, so it also happens for a configuration that is about to end
    // the run.
    if (giTopPropagationTypeDataListCount > 0) {
        NUV_UPL_CFG_propagation_debug_path();
    }
    // Errors are acted on just once, after the whole file and its includes have been read. Three
    // faulty lines of one error each give a total of 3 and one closing message, and the run ends
    // here.
    if (iTotal != 0) {
        NUV_STR_format(gszMsg,
                       "\n** CONFIG FILE ERRORs: There were %d error(s) processing the configuration file! **\n\n",
                       iTotal);
        write_msg();
        logout_and_exit();
    }
}
