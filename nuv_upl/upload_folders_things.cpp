// The things the lines of the folders modes build: the folders of a line's path. A line names the
// folder of each level of its path (its first seven levels and its deepest one): it makes each of
// them that is not in the site. After a failed line is undone, the folders it was to make are not
// in the site, and a later line whose path runs through one of them follows it into the repeat file:
// the corrected repeat file then makes each folder with the values of the line that made it first
// (its description, its FL: values), not with those of a later line.
#include <string>
#include <vector>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_things.h"
#include "upload_folders.h"

// The kinds of the upper levels (the first of them the first level); the last kind is a deeper
// path's deepest level.
#define FL_THING_LEVELS (NUV_UPL_THING_KINDS_MAX - 1)

// The line's path as the mode's walk reads it: 0, or -1 when it names no folder.
static int fl_thing_path(NUV_UPL_FL_line_path_t *pPath)
{
    return geFolderMode == NUV_FL_MODE_CREATE ? NUV_UPL_FL_create_line_path(pPath) : NUV_UPL_FL_line_path(pPath);
}

// The levels of the folder that the kind iKind names on a line of this path (0: none).
static size_t fl_thing_levels(const NUV_UPL_FL_line_path_t *pPath, int iKind)
{
    const size_t iNames = pPath->vNames.size();
    if (iKind < FL_THING_LEVELS) return iNames > (size_t)iKind ? (size_t)iKind + 1 : 0;
    return iNames > FL_THING_LEVELS ? iNames : 0;
}

// The key of the folder at a level: the top folder, the folders' type and the names down to it, the
// same for each kind (all kinds are named alike), so that the folder a line names at its deepest level
// is the one a longer path names on its way.
template <int K> static void fl_thing_key(NUV_UPL_thing_key_t *pKey)
{
    NUV_UPL_FL_line_path_t path;
    if (fl_thing_path(&path) != 0) return;
    const size_t iLevels = fl_thing_levels(&path, K);
    if (iLevels == 0) return;
    NUV_UPL_thing_key_add(pKey, path.sTopName.c_str());
    NUV_UPL_thing_key_add(pKey, path.sTopType.c_str());
    NUV_UPL_thing_key_add(pKey, path.sType.c_str());
    for (size_t i = 0; i < iLevels; i++) NUV_UPL_thing_key_add(pKey, path.vNames[i].c_str());
    pKey->iNamed = 1;
}

template <int K> static int fl_thing_stands(void)
{
    NUV_UPL_FL_line_path_t path;
    if (fl_thing_path(&path) != 0) return 0;
    const size_t iLevels = fl_thing_levels(&path, K);
    return geFolderMode == NUV_FL_MODE_CREATE ? NUV_UPL_FL_create_path_stands(&path, iLevels)
                                              : NUV_UPL_FL_path_stands(&path, iLevels);
}

static void fl_thing_follows(void);

#define FL_THING_KIND(K)                                                                                               \
    {                                                                                                                  \
        "FOLDER", fl_thing_key<K>, fl_thing_stands<K>, fl_thing_follows, &giFoldersCreateFailed, "Folder",             \
            "FOLDER CREATE FAILED"                                                                                     \
    }
static const NUV_UPL_thing_kind_t s_aFolderKinds[] = {FL_THING_KIND(0), FL_THING_KIND(1), FL_THING_KIND(2),
                                                      FL_THING_KIND(3), FL_THING_KIND(4), FL_THING_KIND(5),
                                                      FL_THING_KIND(6), FL_THING_KIND(7)};

// A line of a folder that went with a failed line: the mode's row of a folder that could not be made,
// its error naming that folder (its path from the first level).
static void fl_thing_follows(void)
{
    NUV_UPL_FL_line_path_t path;
    std::string sFolder, sLine;
    const NUV_UPL_thing_kind_t *pKind = NUV_UPL_things_followed();
    const int iKind = pKind != NULL ? (int)(pKind - s_aFolderKinds) : FL_THING_LEVELS;
    if (fl_thing_path(&path) == 0) {
        const size_t iLevels = fl_thing_levels(&path, iKind);
        for (size_t i = 0; i < path.vNames.size(); i++) {
            const std::string sLevel = (i > 0 ? std::string(NUV_UPL_FL_text(gpszFolderSep)) : "") + path.vNames[i];
            if (i < iLevels) sFolder += sLevel;
            sLine += sLevel;
        }
    }
    char szError[NUV_UPL_MSG_SIZE];
    NUV_STR_format(szError, "Folder '%.200s' failed on an earlier line!", sFolder.c_str());
    if (geFolderMode == NUV_FL_MODE_CREATE) {
        NUV_UPL_FL_create_line_follows(szError);
        return;
    }
    NUV_UPL_store_error(szError);
    if (geFolderMode == NUV_FL_MODE_FOLDERS) {
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, path.sType.c_str(), NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, sLine.c_str(), NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "FOLDER CREATE FAILED", NUV_UPL_STORE_NEW);
    } else {
        /* FOLDER_INSERT: the row of its item, not filed */
        NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, "----", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, item_pos.ID > 0 ? gaszFields[item_pos.ID] : "", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "INSERT Failed", NUV_UPL_STORE_NEW);
    }
    NUV_UPL_write_line();
    giOutputIndentReset = 1;
}

const NUV_UPL_thing_kind_t *NUV_UPL_FOLDERS_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aFolderKinds / sizeof s_aFolderKinds[0]);
    return s_aFolderKinds;
}
