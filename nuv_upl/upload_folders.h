// The folders module: the FOLDERS engine, the add-to-folder service, the FOLDER_CREATE and
// FOLDER_INSERT paths and the folder-contents service.
#ifndef UPLOAD_FOLDERS_H
#define UPLOAD_FOLDERS_H

#include <stddef.h>

#include <string>
#include <vector>

#include <hdk/base.h>

struct NUV_UPL_item_data_s;

// Files the line's new item (and revision) into the line's folders.
int add_to_folder(struct NUV_UPL_item_data_s *pid);

// Sub-modes of the folders module (geFolderMode).
#define NUV_FL_MODE_CREATE    0
#define NUV_FL_MODE_INSERT    1
#define NUV_FL_MODE_FIND_ONLY 2
#define NUV_FL_MODE_FOLDERS   3

// The longest folder path, folder name and description the folder steps accept; a longer value is
// a row error rather than a cut name that would find or make another folder.
#define NUV_FL_MAX_LEVELS 30
#define NUV_FL_NAME_SIZE  129
#define NUV_FL_DESC_SIZE  241

// One folder level of a data line.
typedef struct NUV_UPL_FL_folder_data_s {
    int iFolderCreate;
    int iFolderUpdate;
    char *pszFolderName;
    char *pszFolderDesc;
    char *pszFolderType;
    char *pszFolderPath;
    int iNameField;
    int iOwnerField;
    int iGroupField;
    char *pszOwner;
    char *pszGroup;
    tag_t tOwner;
    tag_t tGroup;
    int iCurrentPathIndex;
    tag_t tTopFolder;
    tag_t tParentFolder;
    tag_t *ptFoundFolders;
    tag_t tCurrentFolder;
    int iFoundFoldersCount;
    int iIsTopFolder;
    char *pszObjTypeCode;
    int emfMultiFolderOption;
    char szCreateOptionName[20];
    char szUpdateOptionName[32];
    int eParentSubFolderOption;
    int iProcessingFolders;
    int iMaxOutputIndent;
    int iCheckFolderType;
} NUV_UPL_FL_folder_data_t;

extern int geFolderMode;

int NUV_UPL_FL_process_folders(int iObjectCount, tag_t *ptObjects);
int NUV_UPL_FL_add_object_to_folder(tag_t tObject);
/* Whether the line's folder values would be refused by the folder step (stored as its error, the
 * status "FOLDER NOT PROCESSED"): asked before the line makes the object to file, so that a
 * refused line makes nothing. */
int NUV_UPL_FL_values_refused(void);
// The top folder's create and update switches: TOP FOLDER CREATE and UPDATE, else FOLDER CREATE and
// UPDATE when they are not set.
int NUV_UPL_FL_top_folder_create(void);
int NUV_UPL_FL_top_folder_update(void);
// The references of the folder named by the line's FolderContents column (a new heap array).
int NUV_UPL_FL_get_folder_contents(int *piCount, tag_t **pptObjects);
int NUV_UPL_FL_attach_objects(int iParentCount, tag_t *ptParentFolders, const char *pszParentNameIn, int iObjectCount,
                              tag_t *ptObjects, int iWriteFlag);
int NUV_UPL_process_folder_path(const char *pszPath, tag_t *ptFolder);
int NUV_UPL_find_folder(const char *pszName, tag_t tParent, tag_t *ptFolder, const char *pszDesc,
                        const char *pszFolderType);
int NUV_UPL_folder_insert_object(tag_t tFolder, tag_t tObject, int iNewstuffFallback);
// Puts one object into the folder named by a folder name or a path (the folder of the previous
// call when the name is the same): 0, or the code of the lookup or the insertion that failed.
int NUV_UPL_folder_insert(const char *pszFolderName, tag_t tObject, const char *pszText);
int create_folders2(void);

// The folders a line names, as things its lines build: the top folder above them (its name and type,
// empty without one), the type of the line's folders and the names of its levels from the first
// one down. The FOLDERS engine's (FOLDERS, FOLDER_INSERT) and the FOLDER_CREATE walk's; each returns
// 0, or -1 when the line names no folder it could make by name (none, one named by its tag, a
// path refused as it stands).
typedef struct NUV_UPL_FL_line_path_s {
    std::string sTopName;
    std::string sTopType;
    std::string sType;
    std::vector<std::string> vNames;
    int iByPath; // the names are a path's (the engine looks its first level up by the top folders' option)
} NUV_UPL_FL_line_path_t;
int NUV_UPL_FL_line_path(NUV_UPL_FL_line_path_t *pPath);
int NUV_UPL_FL_create_line_path(NUV_UPL_FL_line_path_t *pPath);
// 1 when the folder of the path's first iLevels levels is in the site, as the walk finds it before it
// would make one (the engine's, the FOLDER_CREATE walk's), else 0; changes nothing.
int NUV_UPL_FL_path_stands(const NUV_UPL_FL_line_path_t *pPath, size_t iLevels);
int NUV_UPL_FL_create_path_stands(const NUV_UPL_FL_line_path_t *pPath, size_t iLevels);
// The rows of a FOLDER_CREATE line that follows a failed line of its folder, with the error.
void NUV_UPL_FL_create_line_follows(const char *pszError);
// The things of a folders line: the folders of its path, each level (upload_folders_things.cpp).
const struct NUV_UPL_thing_kind_s *NUV_UPL_FOLDERS_thing_kinds(int *piCount);

// Forgets the engine's run state (a new run in the same process).
void NUV_UPL_FL_reset_engine(void);
// Keeps the walk's memory of the line before across a line that is undone.
void NUV_UPL_FL_line_memory(void);

// Options and header fields the FOLDERS engine reads (upload_folders.cpp).
extern char *gpszFolderSep;
extern char *gpszTopFolder;
extern char *gpszTopFolderDesc;
extern char *gpszFolderType;
extern char *gpszTopFolderType;
extern int giTopFolderForLoginUserOnly;
extern char *gpszTopFolderOwner;
extern char *gpszTopFolderGroup;
extern int giFolderPathCheckFolderType;
extern int giMultipleFoldersOption;
extern int giMultipleTopFoldersOption;
extern int giTopFolderSubFolderOption;
/* Values of the sub-folder options (giTopFolderSubFolderOption, giParentSubFolderOption). */
#define FL_SUB_ATTACHED_OR_EXISTING 0
#define FL_SUB_EXISTING             1
#define FL_SUB_ATTACHED_ONLY        2
#define FL_SUB_NEW                  3
extern int giParentSubFolderOption;
extern int giFolderPathUpdateOption;
extern int *gpiTopFolderFields;
extern int giTopFolderFieldsCount;

// A null or empty text (upload_folders.cpp).
int NUV_UPL_FL_is_empty(const char *s);
// The text, or "" for null (upload_folders.cpp).
const char *NUV_UPL_FL_text(const char *s);

// The parent's child folders with this name (and type when given), in the parent's order
// (upload_folders_level.cpp).
int NUV_UPL_search_folder_parent(const char *pszFolderName, tag_t tParentFolder, int *piCount, tag_t **pptFolders,
                                 const char *pszFolderType);
// The pattern of a folder step: writes its own trace lines and returns 0 (upload_folders_engine.cpp).
int NUV_UPL_FL_xxx(void);
// A new folder object of the type, with its mandatory create properties (upload_folders_level.cpp).
int NUV_UPL_FL_create_new_folder_object(const char *pszName, const char *pszDesc, const char *pszType, tag_t *ptFolder);
// One level's folder services, run by the engine level by level (upload_folders_level.cpp): the
// level's folders found below its parent or anywhere (*piReUseCurrentFolders set when the level's
// folders found before serve), a level's folder created, a found folder updated from the level's values.
int NUV_UPL_FL_find_folders(NUV_UPL_FL_folder_data_t *pfd, int *piReUseCurrentFolders);
int NUV_UPL_FL_create_folder(NUV_UPL_FL_folder_data_t *pfd);
int NUV_UPL_FL_update_folder(NUV_UPL_FL_folder_data_t *pfd);
// Splits a folder path into its level names, each without its surrounding blanks when iTrimNames
// is set; 0, or -1 with the reason in pszError (upload_folders_engine.cpp).
int NUV_UPL_FL_split_path(const char *pszPath, int iTrimNames, std::vector<std::string> &vNames, char *pszError,
                          size_t iErrorSize);

#endif
