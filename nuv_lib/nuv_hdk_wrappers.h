/*
 * nuv_hdk_wrappers.h
 *
 * Fixed-buffer forms of the toolkit calls that hand out heap texts: each wrapper copies the text
 * into the caller's buffer and frees it; the pass-through ones forward their arguments. Every pair
 * has the older toolkit name and the same name with the NUV_ prefix; they differ only in the
 * trace label. The copy is bounded by the buffer size of its kind below (the toolkit's own limit
 * for that text plus the terminator): callers give buffers of at least that size.
 */
#ifndef NUV_HDK_WRAPPERS_H
#define NUV_HDK_WRAPPERS_H

#include <hdk/hdk.h>

#define NUV_NAME_BUF_SIZE      129 /* ids, names, type names (128 and the terminator) */
#define NUV_ORG_NAME_BUF_SIZE  33  /* user ids, group, role, site and volume names */
#define NUV_FILE_NAME_BUF_SIZE 133 /* original file names */
#define NUV_PATH_BUF_SIZE      256 /* file path names */
#define NUV_LINE_BUF_SIZE      256 /* a line of a stored text file */
#define NUV_DESC_BUF_SIZE      241 /* descriptions */

int PART_ask_id(tag_t tItem, char *pszId);
int NUV_PART_ask_id(tag_t tItem, char *pszId);

int PART_ask_rev_id(tag_t tRev, char *pszRevId);
int NUV_PART_ask_rev_id(tag_t tRev, char *pszRevId);

int DSK_ask_name(tag_t tObject, char *pszName);
int NUV_DSK_ask_name(tag_t tObject, char *pszName);

int DSK_ask_object_type(tag_t tObject, char *pszType);
int NUV_DSK_ask_object_type(tag_t tObject, char *pszType);

int RLS_ask_release_status_type(tag_t tStatus, char *pszType);
int NUV_RLS_ask_release_status_type(tag_t tStatus, char *pszType);

int BLOB_ask_file_pathname(tag_t tFile, int iMachineType, char *pszPath);
int NUV_BLOB_ask_file_pathname(tag_t tFile, int iMachineType, char *pszPath);

int BLOB_ask_original_file_name(tag_t tFile, char *pszName);
int NUV_BLOB_ask_original_file_name(tag_t tFile, char *pszName);

int BLOB_read_file_line(tag_t tFile, char *pszLine);
int NUV_BLOB_read_file_line(tag_t tFile, char *pszLine);

int ORG_ask_group_name(tag_t tGroup, char *pszName);
int NUV_ORG_ask_group_name(tag_t tGroup, char *pszName);

int ORG_ask_user_identifier(tag_t tUser, char *pszId);
int NUV_ORG_ask_user_identifier(tag_t tUser, char *pszId);

int ORG_ask_user_default_volume(tag_t tUser, char *pszVolume);
int NUV_ORG_ask_user_default_volume(tag_t tUser, char *pszVolume);

int ORG_ask_group_volume_name(tag_t tGroup, char *pszVolume);
int NUV_ORG_ask_group_volume_name(tag_t tGroup, char *pszVolume);

int STG_ask_name(tag_t tVolume, char *pszName);
int NUV_STG_ask_name(tag_t tVolume, char *pszName);

int ORG_ask_os_user_name(tag_t tUser, char *pszName);
int NUV_ORG_ask_os_user_name(tag_t tUser, char *pszName);

int ORG_ask_person_name(tag_t tPerson, char *pszName);
int NUV_ORG_ask_person_name(tag_t tPerson, char *pszName);

int ORG_ask_person_attribute(tag_t tPerson, const char *pszAttribute, char *pszValue);
int NUV_ORG_ask_person_attribute(tag_t tPerson, const char *pszAttribute, char *pszValue);

int ORG_ask_user_person_name(tag_t tUser, char *pszName);
int NUV_ORG_ask_user_person_name(tag_t tUser, char *pszName);

int ORG_ask_role_name(tag_t tRole, char *pszName);
int NUV_ORG_ask_role_name(tag_t tRole, char *pszName);

int FLOW_ask_name(tag_t tObject, char *pszName);
int NUV_FLOW_ask_name(tag_t tObject, char *pszName);

int PGM_ask_name(tag_t tProject, char *pszName);
int NUV_PGM_ask_name(tag_t tProject, char *pszName);

int QVTYPE_ask_name(tag_t tType, char *pszName);
int NUV_QVTYPE_ask_name(tag_t tType, char *pszName);

int PKG_find_datasettype(const char *pszTypeName, tag_t *ptType);
int NUV_PKG_find_datasettype(const char *pszTypeName, tag_t *ptType);

int PKG_find_tool(const char *pszToolName, tag_t *ptTool);
int NUV_PKG_find_tool(const char *pszToolName, tag_t *ptTool);

int PKG_set_dataset_format(tag_t tDataset, const char *pszFormat);
int NUV_PKG_set_dataset_format(tag_t tDataset, const char *pszFormat);

int PKG_add_dataset_named_ref(tag_t tDataset, const char *pszRefName, int iRefType, tag_t tObject);
int NUV_PKG_add_dataset_named_ref(tag_t tDataset, const char *pszRefName, int iRefType, tag_t tObject);

int BLOB_set_original_file_name(tag_t tFile, const char *pszName);
int NUV_BLOB_set_original_file_name(tag_t tFile, const char *pszName);

int ORG_find_user(const char *pszUserId, tag_t *ptUser);
int NUV_ORG_find_user(const char *pszUserId, tag_t *ptUser);

int ORG_find_site(const char *pszSiteName, tag_t *ptSite);
int NUV_ORG_find_site(const char *pszSiteName, tag_t *ptSite);

int ORG_find_role(const char *pszRoleName, tag_t *ptRole);
int NUV_ORG_find_role(const char *pszRoleName, tag_t *ptRole);

int STG_find(const char *pszVolumeName, tag_t *ptVolume);
int NUV_STG_find(const char *pszVolumeName, tag_t *ptVolume);

int SHEET_create(const char *pszName, const char *pszDesc, const char *pszFormType, tag_t *ptForm);
int NUV_SHEET_create(const char *pszName, const char *pszDesc, const char *pszFormType, tag_t *ptForm);

int XCHG_find_transfer_mode(const char *pszName, const char *pszContext, int iDirection, tag_t *ptMode);
int NUV_XCHG_find_transfer_mode(const char *pszName, const char *pszContext, int iDirection, tag_t *ptMode);

/* A group's description: the toolkit has no call for it; refused with 920016 and an error entry. */
int ORG_ask_group_description(tag_t tGroup, char *pszDesc);
int NUV_ORG_ask_group_description(tag_t tGroup, char *pszDesc);

/* The site's name into the caller's buffer (NUV_ORG_NAME_BUF_SIZE) and its id. */
int ORG_ask_site_info(tag_t tSite, char *pszName, int *piSiteId);
int NUV_ORG_ask_site_info(tag_t tSite, char *pszName, int *piSiteId);

#endif /* NUV_HDK_WRAPPERS_H */
