/*
 * nuv_lib_dataset_functions.h
 *
 * Datasets: the dataset type with its tool and output format, dataset creation and new versions,
 * import of a disk file into a new file object, and the dataset's named references (add, find,
 * remove with optional deletion of the referenced objects).
 */
#ifndef NUV_LIB_DATASET_FUNCTIONS_H
#define NUV_LIB_DATASET_FUNCTIONS_H

#include <hdk/hdk.h>

#define NUV_DS_FILE_TYPE_TEXT   4096
#define NUV_DS_FILE_TYPE_BINARY 8192
#define NUV_DS_NO_SUCH_TYPE     9010 /* no dataset type of that name */
#define NUV_DS_REF_NOT_FOUND    9037 /* a reference the toolkit no longer finds */
#define NUV_DS_REF_TYPE_OBJECT  2    /* named reference to a persistent object */
#define NUV_DS_REF_NAME_SIZE    33   /* a reference name read from a dataset */
#define NUV_DS_REF_INFO_SIZE    133  /* an original file name or an object type name */

/* One dataset, with the file and the form that a data line brings for it. */
typedef struct NUV_DS_dataset_data_s {
    char DatasetID[129];
    char DatasetRev[129];
    char DatasetName[129];
    char DatasetType[129];
    char DatasetDesc[241];
    char ToolFormat[33];
    char FileRefName[129];
    char FormRefName[129];
    char FileName[500];
    char FileExt[129];
    char FormType[129];
    char FormName[129];
    char FormDesc[241];
    tag_t FormTag;
    tag_t DSTypeTag;
    tag_t DSToolTag;
    tag_t DSTag;
    tag_t FileTag;
    int FileType;
    tag_t ParentTag;
    int DatasetCreated;
} NUV_DS_dataset_data_t;

int NUV_DS_find_datasettype(NUV_DS_dataset_data_t *piddDSData);
int NUV_DS_create_dataset(NUV_DS_dataset_data_t *piddDSData);
int NUV_DS_revise_dataset(tag_t tDataset, tag_t *ptNewDataset);
int NUV_DS_import_file(NUV_DS_dataset_data_t *piddDSData);
int NUV_DS_get_ref_format(NUV_DS_dataset_data_t *piddDSData);
int NUV_DS_find_dataset(void);

int NUV_DS_add_ref(tag_t tDataset, const char *pszRefName, tag_t tRefObject);
int NUV_DS_find_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                     int *piRefsFound, tag_t **pptRefs);
int NUV_DS_remove_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                       int lDeleteRefObjects, int *piRefsRemoved);

#endif /* NUV_LIB_DATASET_FUNCTIONS_H */
