// Configuration of a run: the option handler with its keywords and globals, the configuration
// and include files, the configurator context, the bypass, the header-time setup with its
// optional arguments and extra output files, the defaults and preferences and the settings
// report.
#ifndef NUV_UPL_CONFIG_H
#define NUV_UPL_CONFIG_H

#include <stdio.h>
#include <hdk/hdk.h>

#include "nuv_data_upload.h"

#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"

// Source codes of an option line (the tag echoed with it).
#define NUV_CFG_SRC_DATA  0 // "DAT": option lines of the data file
#define NUV_CFG_SRC_CFG   1 // "CFG": configuration file and include files
#define NUV_CFG_SRC_BATCH 2 // "BST": batch stop file

// Width of the keyword field of the settings echo.
#define NUV_CFG_ECHO_WIDTH 34
// Longest full path of an include file (the buffer has room for the terminator as well).
#define NUV_CFG_MAX_PATH 255
// How deep include files may nest before the INCLUDE line is refused.
#define NUV_CFG_MAX_INCLUDE_DEPTH 32

// The relation types whose secondary objects the attachment update walks for one kind of object.
// The names and the types are kept in step: a name given twice is kept once, so that position i of
// the type list always belongs to name i and no reader goes past the end of the type list.
typedef struct NUV_UPL_attachment_data_s {
    int iRelationTypeCount;
    char **ppszRelationTypeNames;
    tag_t *ptRelationTypesList;
    NUV_UPL_obj_prop_info_t opiObjPropInfo;
} NUV_UPL_attachment_data_t;

// --- Option globals: run, input and output ---
extern char *gpszDefaultRev;
extern char *gpszItemType;
extern char *gpszDateInFormat;
extern int giDateInFormat;
extern char *gpszPlatformDateFormat;
extern char *gpszSetBypass;
extern int giSetBypassCfgFlag;
extern char *gpszNewlineTok;
extern char *gpszLogFileFormats;
extern char *gpszReportFileFormat;
extern char *gpszDelimFormatSep;
extern char *gpszWildCardCharMulti;
extern char *gpszWildCardCharSingle;
extern int giUpdateModifyDates;
extern char *gpszMultiValueSeparator;
extern char *gpszValueFilesRootDir;
extern int giSetAttrCallbacks;
extern char *gpszDataValidationImportFolder;
extern char *gpszGroupMemberMainSeparator;
extern char *gpszGroupMemberMultiValueSeparator;
extern char *gpszResourcePoolMainSeparator;
extern char *gpszResourcePoolMultiValueSeparator;
extern char *gpszColonPropsAttrs;
extern int giColonPropsAttrCount;
extern char **gppszColonPropsAttrs;
extern char *gpszFindFieldDataSeparator;
extern char *gpszTableAttrValueSep;
extern char *gpszRegisterApplications;
extern char *gpszHeaderLine;
extern int giHeaderLineOption;

// --- Option globals: items, structures and object details ---
extern char *gpszUpdateLatestRev;
extern int giUpdateLatestRev;
extern char *gpszDefaultOwningSite;
extern int giUpdateRemoteObjects;
extern int giUpdateItemAttachs;
extern int giUpdateRevAttachs;
extern int giTruncateNames;
extern int giAutoGenerateItemID;
extern int giAutoGenerateBasicItemID;
extern char *gpszBomFormat;
extern char *gpszViewType;
extern char *gpszSetBomsPrecise;
extern int giPreciseBomFlag;
extern int giCreateBoms;
extern int giUpdateBoms;
/* BOM UPDATE OPTION: what an update run does with the occurrences of a parent's BOM. */
enum {
    NUV_UPL_BOM_ADD_OCCURRENCES = 0,
    NUV_UPL_BOM_REPLACE_ALL_OCCURRENCES = 1,
    NUV_UPL_BOM_UPDATE_OCCURRENCES = 2,
    NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES = 3
};
extern int geBomUpdateMode;
extern char *gpszAlternatesListSeparator;
extern char *gpszBomUpdateIDFields;
extern int giBomUpdateAddOccurrences;
extern char *gpszBomUpdatePreDeleteAttr;
extern char *gpszBomUpdatePreDeleteValue;
extern char *gpszBomUpdateDeleteField;
extern char *gpszBomUpdateDeleteValue;
extern int giBomSetZeroQtyToAsReq;
extern char *gpszBomSubstChildOption;
extern int giReviseChildUseExisting;
extern int giBomSubstCreateChild;
extern char *gpszRevRule;
extern char *gpszItemRevRule;
extern int giCreateLegacyVariantOption;
extern int giUpdateLegacyVariantOption;
extern int giCreateLegacyVarRule;
extern int giUpdateLegacyVarRule;
extern char *gpszUpdateLegacyVarRuleOption;
extern int giCreateModularVariantOption;
extern int giUpdateModularVariantOption;
extern char *gpszPredUpdateIDFields;
extern int giUsePSCreateOcc;
extern int giCreateItems, giCreateParentItems, giCreateChildItems;
extern int giCreateRevs, giCreateParentRevs, giCreateChildRevs;
extern int giUpdateItems;
extern int giUpdateRevs;
extern char *gpszDefaultOwner;
extern char *gpszDefaultGroup;
extern int giSetOwnerByParent;
extern int giSysAttrConfigCount;
extern char *gpszItemRevIDSeparatorList;
extern char *gpszItemRevIDNewSeparator;
extern char *gpszItemAttachmentRelations;
extern char *gpszRevAttachmentRelations;
extern char *gpszDsetAttachmentRelations;
extern NUV_UPL_attachment_data_t gattItemAttData;
extern NUV_UPL_attachment_data_t gattRevAttData;
extern NUV_UPL_attachment_data_t gattDsetAttData;
extern int giUseItemsWithDiffCase;
extern char *gpszPublishLinkType;
extern char *gpszPublishLinkDataFlags;
extern int giCheckPropLengths;
extern int giResourcePoolAllowSubGroups;
extern int giAllowRepeatedItemAndRevLines;
extern char *gpszSearchForItemsBy;
extern int giMatchItemByNameAndID;
extern int giBomFindOccByNameAsID;
extern int giOccEffCreate;
extern int giOccEffUpdate;
extern int giOccEffAllowMultiples;
extern char *gpszOccEffAttachOption;
extern char *gpszOccEffUpdateDatesOption;
extern char *gpszOccEffEndDateDefault;
extern char *gpszOccEffUpdateUnitsOption;
extern char *gpszOccEffEndUnitDefault;
extern int giOAndVCheckForRule;
extern char *gpszDefaultLanguage;
extern char *gpszDefaultLanguageStatus;
extern int giCreateRevSeqs;
extern int giUpdateRevSeqs;
extern int giSetPrevRevSeqImmune;
extern int giBOCreateSaveWithExtensions;
extern int giAllowItemIDMFKFormat;
extern int giSetEmptyFieldsToNull;
extern int giBomAutoSetFindNo;

// --- Option globals: release, check-in and other areas ---
extern int giCreateECItems;
extern int giUpdateECItems;
extern int giCreateECRevs;
extern int giUpdateECRevs;
extern char *gpszECType;
extern char *gpszAddChildToECFolder;
extern int giSetECInBomICContext;
extern char *gpszECFormsListToAdd;
extern int giECProcessAutoInit;
extern char *gpszECProcessTemplate;
extern char *gpszECProcessDesc;
extern char *gpszDefReleaseStatus;
extern int giReleaseItem;
extern char *gpszBasedOnStatus;
extern int giReleaseBasedOnItem;
extern int giUpdateRevsAttachsStatus;
extern char *gpszReleaseRelations;
extern char *gpszItemReleaseRelations;
extern char *gpszRevReleaseRelations;
extern char *gpszDatasetReleaseRelations;
extern int giCreateStatus;
extern char *gpszUpdateStatus;
extern char *gpszUpdateStatusName;
extern int giUseParentStatus;
extern char *gpszReleaseObjectsFilter;
extern int giReleaseDatasetRelations;
extern int giUnreleaseDatasetRefs;
extern int giPurgeDatasetVersionsOnRelease;
extern int giReleaseNamedRefs;
extern int giUnreleaseItems;
extern int giUnreleaseRevs;
extern int giUnreleaseKeepLast;
extern int giUnReleaseNamedRefs;
extern int giCreateCICO;
extern char *gpszUpdateCICO;
extern int giUpdateCICO;
extern char *gpszCICOObjectsFilter;
extern char *gpszCheckOutReason;
extern char *gpszEffUpdateOption;
/* EFFECTIVITY UPDATE OPTION: what a status's new effectivity does to the one it has. */
#define NUV_EFF_UPDATE_ADD      0
#define NUV_EFF_UPDATE_REPLACE  1
#define NUV_EFF_UPDATE_LAST     2
#define NUV_EFF_UPDATE_END_ITEM 3

extern int geuoEffUpdateOption;
extern int giUpdateVOMPDate;
extern int giAssignInactiveProjects;
extern int giProjectListPORCleanup;
extern char *gpszProjListUpdateOption;
/* The project-list update option in force (enumeration of PROJECT LIST UPDATE OPTION). */
#define NUV_UPL_PROJ_LIST_APPEND  0
#define NUV_UPL_PROJ_LIST_REMOVE  1
#define NUV_UPL_PROJ_LIST_REPLACE 2
#define NUV_UPL_PROJ_LIST_CLEAR   3 /* the value "NULL": every project of the object goes */

extern int geProjListUpdateOptionFromCfg;
extern int geProjListUpdateOption;
extern char *gpszProjListCreatePORClasses;
extern int giProjListCreatePORClassesCount;
extern char **gppszProjListCreatePORClasses;
extern char *gpszProjListCreatePORPropagationParentClasses;
extern int giProjListCreatePORPropagationParentClassesCount;
extern char **gppszProjListCreatePORPropagationParentClasses;
extern char *pszDefConfiguratorContextID;

// --- Header-time state ---
extern int giBypassRequired;
extern char gszBypassReasons[1024];
extern int giBomFormat; /* 0 parent_child, 1 indented, 2 levels */
extern tag_t gtItemRevRule;
extern tag_t gtRevRule;

// --- Option handler ---
// Gives every option global its value before any option is read. nuv_data_upload_init calls it;
// the module registration calls it too when that has not happened yet.
extern int giCfgOptionsInitialised;
// Ends the run after a platform setting was refused: the platform-call check has traced the error.
[[noreturn]] void NUV_UPL_logout_on_error(void);
void NUV_UPL_cfg_init_options(void);
int NUV_UPL_set_cfg_option(char *line, int source);
void NUV_UPL_write_cfg_option(const char *tag, const char *keyword, const char *value);
void NUV_UPL_write_cfg_option_int(const char *tag, const char *keyword, int value);
const char *NUV_UPL_is_on_value(const char *value, int *on);
int NUV_UPL_is_not_valid_type(const char *type, const char *class_name, const char *option);
void NUV_UPL_get_relation_types(int count, char **names, const char *option, tag_t **tags);

// --- Configuration and include files ---
void read_config_file(void);
int NUV_UPL_read_include_config_file(const char *name);

// --- Configurator context ---
bool NUV_UPL_check_configurator_context_ID(void);
void NUV_UPL_release_configurator_context(void);

// --- Bypass ---
int NUV_UPL_set_bypass(void);

// --- Header-time setup ---
void NUV_UPL_setup(void);
void NUV_UPL_check_optional_args(void);
void NUV_UPL_open_extra_output_files(void);
void NUV_UPL_report_mode_setup(void);

// --- Defaults and preferences ---
void read_preferences(void);
void NUV_UPL_set_defaults(void);
void get_pref(const char *name, char **value, int required);

// --- Settings report ---
void NUV_UPL_record_config_options(void);

// --- Services of other subsystems that the configuration calls ---
// RUX objects: registers and identifies each application of a comma list.
void NUV_UPL_RUX_register_applications(const char *list);

#endif
