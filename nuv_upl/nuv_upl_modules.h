// The settings of the upload modules that the run's own steps touch: the module initialisation
// of the registry, the header-time defaults, report mode and the settings report. Each module's
// file owns its settings; the issue that builds a module completes them.
#ifndef NUV_UPL_MODULES_H
#define NUV_UPL_MODULES_H

#include <hdk/hdk.h>

// The relations, projects and workflow settings, declared by their modules.
#include "upload_projects.h"
#include "upload_relations.h"
#include "upload_workflow.h"

// One on/off option of a module: its keyword and its switch.
typedef struct NUV_UPL_module_switch_s {
    const char *pszKeyword;
    int *piSwitch;
} NUV_UPL_module_switch_t;

// Takes the option when one of the module's switches has its keyword: echoes it with the source
// tag, then sets the switch by the on-test. Returns 1 when taken, else 0.
int NUV_UPL_module_switch_option(const NUV_UPL_module_switch_t *switches, int count, const char *option,
                                 const char *value, const char *tag);
// Writes one settings row per switch ("ON" or "OFF") to the log.
void NUV_UPL_module_switch_settings(const NUV_UPL_module_switch_t *switches, int count);

// Forms.
extern int giCreateForms;
extern int giUpdateForms;
extern int giDuplicateFormNames;
extern char *gpszFormType;

// Folders. The folder name and its flag are read by the header-time setup as well.
extern char *gpszFolderName;
extern int giFolderName;
extern int giGotFolderConfigOptions;
extern int glGlobalSearch;
extern int giFolderCreate;
extern int giFolderUpdate;
extern int giTopFolderCreate;
extern int giTopFolderUpdate;
extern int glPutInNewstuff;
extern char *gpszMultipleTopFoldersOption;

// The folders module's column positions (0: no such column). FolderPath, FolderDesc and FolderType
// are set by the header's key-field registration, the others by the module.
typedef struct NUV_UPL_folder_positions_s {
    int FolderPath, FolderDesc, FolderType;
    int FolderContents, FolderOwner, FolderGroup, TopFolderOwner, TopFolderGroup, TopFolderName, TopFolderType,
        TopFolderDesc;
} NUV_UPL_folder_positions_t;
extern NUV_UPL_folder_positions_t folder_pos;

// Datasets: the dataset and named-reference action flags; they are a field of the datasets step's
// memory of the lines before (NUV_UPL_FILES_memory_t), put back whole with a line that is undone.
typedef struct NUV_UPL_FILES_actions_s {
    int CreateDataset;
    int UpdateDataset;
    int ReviseDataset;
    int RemoveRef;
    int AddRef;
    int LeaveRef;
    int AttachDataset;
    int NewDataset;
    int NewVersion;
} NUV_UPL_FILES_actions_t;
extern NUV_UPL_FILES_actions_t &gdaDSActions;
extern int giCreateDataset;
extern int giUpdateDataset;
extern int giDsetModByFieldCount;
extern int giDuplicateDatasetNames;

// Classification.
extern int giVexorinCreateTXO;
extern int giVexorinUpdateTXO;

// Identifiers.
extern int giCreateIdentifiers;
extern int giUpdateIdentifiers;
extern int giCreateIdentifierRevs;
extern int giUpdateIdentifierRevs;

// Manufacturing and collaboration contexts.
extern int giCreateProcesses, giUpdateProcesses, giCreateProcessRevs, giUpdateProcessRevs;
extern int giCreateOperations, giUpdateOperations, giCreateOperationRevs, giUpdateOperationRevs;
extern int giCreateActivities, giUpdateActivities;
extern int giCreateActivityForms, giUpdateActivityForms, giCreateActivityDatasets, giUpdateActivityDatasets;
extern int giCreateWorkAreas, giUpdateWorkAreas, giCreateWorkAreaRevs, giUpdateWorkAreaRevs;
extern int giCreateCC, giCreateCCAlways, giUpdateCC, giCreateSC, giUpdateSC;
extern int giCreateCfgContext, giUpdateCfgContext;
extern int giCreateCCStructure, giUpdateCCStructure, giCreateSCStructure, giUpdateSCStructure;

// RUX objects: the class lists of CREATE RUX OBJECTS and UPDATE RUX OBJECTS.
extern char *gpszCreateRuxObjects;
extern char *gpszUpdateRuxObjects;
extern char *gpszUpdateMultiRuxObjsOption;

#endif
