/*
 * nuv_lib_dataset_functions.cpp
 *
 * Dataset services and named references. The operations write no report rows and store no
 * errors for the row: their callers report from the status returned.
 */
#include "nuv_lib_dataset_functions.h"

#include <string.h>

#include "nuv_lib.h"

// Prepares and creates datasets, imports files for them, and adds, finds and removes their named
// references. The creation steps share one data record: finding the dataset type fills in the
// type, tool and format that creation uses, and the type that the import needs to learn its file
// format. The reference functions work on a dataset tag alone and go through the references by
// position. Most results are toolkit statuses also left in retcode, while -1 reports that nothing
// was found.
static const char *ds_text(const char *psz)
{
    return psz != NULL ? psz : "";
}

/* The part of a path after its last "/" or "\\": paths may come in either form. */
static const char *ds_base_name(const char *pszPath)
{
    // The result points into the given path, so there is nothing to free, and the path must not be
    // NULL. "C:\tmp/a.txt" gives "a.txt"; a path ending in a separator gives an empty string.
    const char *pszBase = pszPath;
    for (const char *p = pszPath; *p != '\0'; p++)
        if (*p == '/' || *p == '\\') pszBase = p + 1;
    return pszBase;
}

/* ---------------------------------------------------------------------------------------------
 * Dataset type, creation, versions, file import
 * ------------------------------------------------------------------------------------------- */

int NUV_DS_find_datasettype(NUV_DS_dataset_data_t *piddDSData)
{
    NUV_TRACE_SCOPE("NUV_DS_find_datasettype");
    int iFormatCount = 0;
    char **ppszFormats = NULL;

    if (NUV_HDK_CALL(PKG_find_datasettype(piddDSData->DatasetType, &piddDSData->DSTypeTag)) != 0) return retcode;
    // The lookup can succeed and still leave no tag. That case gets a status of its own, set in
    // retcode as well as returned, and the type name is stored with the error.
    if (piddDSData->DSTypeTag == NULLTAG) {
        retcode = NUV_DS_NO_SUCH_TYPE;
        FAULT_store_error_s1(3, NUV_DS_NO_SUCH_TYPE, piddDSData->DatasetType);
        return NUV_DS_NO_SUCH_TYPE;
    }
    if (NUV_HDK_CALL(PKG_ask_datasettype_def_tool(piddDSData->DSTypeTag, &piddDSData->DSToolTag)) != 0) return retcode;
    if (NUV_HDK_CALL(PKG_ask_tool_output_formats(piddDSData->DSToolTag, &iFormatCount, &ppszFormats)) == 0) {
        /* A tool without output formats gives an empty format. */
        NUV_STR_copy(piddDSData->ToolFormat, sizeof(piddDSData->ToolFormat),
                     iFormatCount > 0 && ppszFormats != NULL ? ppszFormats[0] : "");
    }
    NUV_FREE(ppszFormats); /* one block: the array and its strings */
    return retcode;
}

int NUV_DS_create_dataset(NUV_DS_dataset_data_t *piddDSData)
{
    NUV_TRACE_SCOPE("NUV_DS_create_dataset");
    if (NUV_HDK_CALL(PKG_create_dataset_with_id(piddDSData->DSTypeTag, piddDSData->DatasetName, piddDSData->DatasetDesc,
                                                piddDSData->DatasetID, piddDSData->DatasetRev, &piddDSData->DSTag)) !=
        0)
        return retcode;
    // Set as soon as the dataset exists, before the tool, format and save steps. If one of those
    // fails, the record still shows that a dataset was created and DSTag still names it.
    piddDSData->DatasetCreated = 1;
    if (NUV_HDK_CALL(PKG_set_dataset_tool(piddDSData->DSTag, piddDSData->DSToolTag)) != 0) return retcode;
    if (NUV_HDK_CALL(PKG_set_dataset_format(piddDSData->DSTag, piddDSData->ToolFormat)) != 0) return retcode;
    return NUV_HDK_CALL(ENT_save(piddDSData->DSTag));
}

int NUV_DS_revise_dataset(tag_t tDataset, tag_t *ptNewDataset)
{
    NUV_TRACE_SCOPE("NUV_DS_revise_dataset");
    if (NUV_HDK_CALL(ENT_refresh(tDataset, true)) != 0) return retcode;
    if (NUV_HDK_CALL(ENT_save(tDataset)) != 0) return retcode;
    NUV_HDK_CALL(ENT_refresh(tDataset, false));
    *ptNewDataset = tDataset;
    // The tag handed back is the one passed in. It is set once the save has succeeded, even if the
    // closing refresh fails; after an earlier failure it is left untouched.
    return retcode;
}

int NUV_DS_get_ref_format(NUV_DS_dataset_data_t *piddDSData)
{
    NUV_TRACE_SCOPE("NUV_DS_get_ref_format");
    int iRefCount = 0;
    char **ppszRefTemplates = NULL;
    char **ppszRefFormats = NULL;

    if (NUV_HDK_CALL(PKG_ask_datasettype_file_refs(piddDSData->DSTypeTag, piddDSData->FileRefName, &iRefCount,
                                                   &ppszRefTemplates, &ppszRefFormats)) != 0) {
        NUV_FREE(ppszRefTemplates);
        NUV_FREE(ppszRefFormats);
        return retcode;
    }
    // The toolkit call succeeded here, so retcode is 0 although the result is -1. Callers have to
    // test the returned value, as NUV_DS_import_file does.
    if (iRefCount == 0 || ppszRefFormats == NULL) {
        NUV_FREE(ppszRefTemplates);
        NUV_FREE(ppszRefFormats);
        NUV_TRACE_LEAVE_AS("NUV_DS_get_ref_format(No such reference!)");
        return -1;
    }
    // Only the first format of the reference counts. Anything other than TEXT or BINARY gives file
    // type 0, not an error.
    if (strcmp(ds_text(ppszRefFormats[0]), "TEXT") == 0)
        piddDSData->FileType = NUV_DS_FILE_TYPE_TEXT;
    else if (strcmp(ds_text(ppszRefFormats[0]), "BINARY") == 0)
        piddDSData->FileType = NUV_DS_FILE_TYPE_BINARY;
    else
        piddDSData->FileType = 0;
    NUV_FREE(ppszRefTemplates);
    NUV_FREE(ppszRefFormats);
    return 0;
}

int NUV_DS_import_file(NUV_DS_dataset_data_t *piddDSData)
{
    NUV_TRACE_SCOPE("NUV_DS_import_file");
    /* The extension is the base name's: a dot in a folder name is no extension. */
    const char *pszExt = strrchr(ds_base_name(piddDSData->FileName), '.');
    int ifFileDescriptor = 0;

    // "report.v2.pdf" gives ".pdf". A name without a dot takes the record's FileExt, or ".txt"
    // when that is empty.
    if (pszExt == NULL) pszExt = piddDSData->FileExt[0] != '\0' ? piddDSData->FileExt : ".txt";
    // One character is dropped whatever it is, so FileExt has to be stored with its dot: "pdf"
    // would become "df".
    pszExt++; /* without its leading dot */

    /* The stored name comes from the toolkit's file-name user exit, which keeps it inside the
     * volume whatever the data line's texts hold. */
    const char *pszGenFile = HOOK_new_file_name(piddDSData->DatasetName, piddDSData->FileRefName, pszExt, 1);
    NUV_TRACE("New file name [%s] for [%s]\n", ds_text(pszGenFile), piddDSData->FileName);

    // Has to come before the import, which passes on the FileType set here. Its own result is
    // tested because a missing reference does not show in retcode.
    int iStatus = NUV_DS_get_ref_format(piddDSData);
    if (iStatus != 0) return iStatus;
    if (NUV_HDK_CALL(BLOB_import_file(piddDSData->FileName, ds_text(pszGenFile), piddDSData->FileType,
                                      &piddDSData->FileTag, &ifFileDescriptor)) != 0)
        return retcode;
    if (NUV_HDK_CALL(ENT_save(piddDSData->FileTag)) != 0) return retcode;
    return NUV_HDK_CALL(ENT_refresh(piddDSData->FileTag, false));
}

int NUV_DS_find_dataset(void)
{
    return retcode;
}

/* ---------------------------------------------------------------------------------------------
 * Named references
 * ------------------------------------------------------------------------------------------- */

int NUV_DS_add_ref(tag_t tDataset, const char *pszRefName, tag_t tRefObject)
{
    NUV_TRACE_SCOPE("NUV_DS_add_ref");
    if (NUV_HDK_CALL(ENT_refresh(tDataset, true)) != 0) return retcode;
    if (NUV_HDK_CALL(PKG_add_dataset_named_ref(tDataset, pszRefName, NUV_DS_REF_TYPE_OBJECT, tRefObject)) != 0)
        return retcode;
    if (NUV_HDK_CALL(PKG_save_myself(tDataset)) != 0) return retcode;
    return NUV_HDK_CALL(ENT_refresh(tDataset, false));
}

/* Reads what a FILE or OBJECT criterion compares: 0 with the text, or the toolkit's code. */
static int ds_read_ref_info(tag_t tRef, const char *pszRefType, char *pszInfo)
{
    // Emptied first, so that a failed read does not leave an old text. Any type but FILE is read
    // as an object type, so callers sort out other types beforehand.
    pszInfo[0] = '\0';
    if (strcmp(pszRefType, "FILE") == 0) return NUV_HDK_CALL(NUV_BLOB_ask_original_file_name(tRef, pszInfo));
    return NUV_HDK_CALL(DSK_ask_object_type(tRef, pszInfo));
}

int NUV_DS_find_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                     int *piRefsFound, tag_t **pptRefs)
{
    // The name must match exactly, and an empty name does not stand for every reference as it does
    // in NUV_DS_remove_refs. Type and info narrow the search only when both are given.
    NUV_TRACE_SCOPE("NUV_DS_find_refs");
    const char *pszName = ds_text(pszRefName), *pszType = ds_text(pszRefType), *pszInfo = ds_text(pszObjectInfo);
    int iRefCount = 0;

    *piRefsFound = 0;
    *pptRefs = NULL;
    if (NUV_HDK_CALL(ENT_refresh(tDataset, false)) == 0) {
        if (NUV_HDK_CALL(PKG_ask_dataset_ref_count(tDataset, &iRefCount)) != 0) return retcode;
    }
    if (iRefCount == 0) return -1;

    for (int i = 0; i < iRefCount; i++) {
        char szInstanceRefName[NUV_DS_REF_NAME_SIZE] = "";
        char szRefInfo[NUV_DS_REF_INFO_SIZE] = "";
        int artRefType = 0;
        tag_t tRef = NULLTAG;

        if (NUV_HDK_CALL(PKG_find_dataset_named_ref(tDataset, i, szInstanceRefName, &artRefType, &tRef)) != 0) continue;
        NUV_TRACE("Ref [%d] [%s]\n", i, szInstanceRefName);
        if (strcmp(szInstanceRefName, pszName) != 0) continue;
        if (pszType[0] != '\0' && pszInfo[0] != '\0') {
            if (strcmp(pszType, "FILE") != 0 && strcmp(pszType, "OBJECT") != 0) continue;
            // Returning here leaves the tags gathered so far in the caller's array, so the caller
            // frees it after a failure too.
            if (ds_read_ref_info(tRef, pszType, szRefInfo) != 0) return retcode;
            NUV_TRACE("  [%s]\n", szRefInfo);
            if (strcmp(szRefInfo, pszInfo) != 0) continue;
        }
        NUV_TRACE("Matched!\n");
        *pptRefs = (tag_t *)NUV_HEAP_realloc(*pptRefs, (size_t)(*piRefsFound + 1) * sizeof(tag_t));
        (*pptRefs)[(*piRefsFound)++] = tRef;
    }
    NUV_TRACE("[%d] refs found.\n", *piRefsFound);
    if (*piRefsFound == 0) {
        retcode = -1;
        return -1;
    }
    return retcode;
}

int NUV_DS_remove_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                       int lDeleteRefObjects, int *piRefsRemoved)
{
    NUV_TRACE_SCOPE("NUV_DS_remove_refs");
    const char *pszName = ds_text(pszRefName), *pszType = ds_text(pszRefType), *pszInfo = ds_text(pszObjectInfo);
    int iRefCount = 0;
    int iDeleteFailure = 0;

    *piRefsRemoved = 0;
    if (NUV_HDK_CALL(ENT_refresh(tDataset, true)) == 0) {
        if (NUV_HDK_CALL(PKG_ask_dataset_ref_count(tDataset, &iRefCount)) != 0) return retcode;
    }
    if (iRefCount == 0) return -1;

    /* A file name given with a path is compared by its last part. A path that ends in the
     * separator names no file at all: it matches nothing, rather than every reference. */
    const char *pszCompared = pszInfo;
    int iNoFileName = 0;
    if (strcmp(pszType, "FILE") == 0) {
        pszCompared = ds_base_name(pszInfo);
        iNoFileName = pszInfo[0] != '\0' && pszCompared[0] == '\0';
    }

    // Runs from the last position down, so that a removal does not move positions still to be
    // visited: after position 2 is removed, 1 and 0 are where they were.
    for (int i = iRefCount - 1; i >= 0; i--) {
        char szInstanceRefName[NUV_DS_REF_NAME_SIZE] = "";
        char szRefInfo[NUV_DS_REF_INFO_SIZE] = "";
        int artRefType = 0;
        tag_t tRef = NULLTAG;

        if (NUV_HDK_CALL(PKG_find_dataset_named_ref(tDataset, i, szInstanceRefName, &artRefType, &tRef)) != 0) continue;
        NUV_TRACE("Ref [%d] [%s]\n", i, szInstanceRefName);
        // An empty reference name selects each reference, and type and info are then not looked
        // at.
        if (pszName[0] != '\0') {
            if (strcmp(szInstanceRefName, pszName) != 0) continue;
            if (iNoFileName) continue;
            if (pszType[0] != '\0' && pszCompared[0] != '\0') {
                if (strcmp(pszType, "FILE") != 0 && strcmp(pszType, "OBJECT") != 0) continue;
                if (ds_read_ref_info(tRef, pszType, szRefInfo) != 0) return retcode;
                NUV_TRACE("  [%s]\n", szRefInfo);
                if (strcmp(szRefInfo, pszCompared) != 0) continue;
            }
        }
        int iStatus = NUV_HDK_CALL(PKG_remove_dataset_named_ref_by_tag(tDataset, szInstanceRefName, tRef));
        // A reference that is already gone is no failure. The stored error is cleared and retcode
        // set back to 0, because the final save takes place only when retcode is 0.
        if (iStatus == NUV_DS_REF_NOT_FOUND) {
            NUV_TRACE("Ref not found!\n");
            FAULT_clear_last_error(NUV_DS_REF_NOT_FOUND);
            retcode = 0;
            continue;
        }
        if (iStatus != 0) return iStatus;
        NUV_TRACE("Ref removed!\n");
        (*piRefsRemoved)++;
        if (lDeleteRefObjects) {
            // The order matters: the dataset is saved without the reference and the object
            // unloaded before the object is deleted. The dataset is then refreshed with true
            // again, as it was before the loop, for the next removal.
            if (NUV_HDK_CALL(PKG_save_myself(tDataset)) != 0) return retcode;
            NUV_HDK_CALL(ENT_refresh(tRef, false));
            NUV_HDK_CALL(ENT_unload(tRef));
            NUV_HDK_CALL(ENT_refresh(tDataset, false));
            /* A deletion that fails is kept for the result: the reference is gone but the object
             * is not, and the caller must hear of it even when later positions succeed. */
            if (NUV_HDK_CALL(RUX_delete_instances(1, &tRef)) != 0 && iDeleteFailure == 0) iDeleteFailure = retcode;
            NUV_HDK_CALL(ENT_refresh(tDataset, true));
        }
    }
    NUV_TRACE("[%d] refs removed.\n", *piRefsRemoved);
    // Saving comes before the closing refresh, and the refresh is left out when the save fails, so
    // that retcode keeps the save's status.
    if (retcode == 0) {
        if (*piRefsRemoved != 0) NUV_HDK_CALL(PKG_save_myself(tDataset));
        if (retcode == 0) NUV_HDK_CALL(ENT_refresh(tDataset, false));
    }
    if (*piRefsRemoved == 0) {
        retcode = -1;
        return -1;
    }
    // A failed save or refresh takes precedence over a failed deletion. The removed count includes
    // references whose object could not be deleted, since it is raised before the deletion is
    // tried.
    if (retcode == 0 && iDeleteFailure != 0) return iDeleteFailure;
    return retcode;
}
