/*
 * pending_files.cpp
 *
 * TEMPORARY stand-ins for the relation services and the add-to-folder service that the dataset and
 * form uploads call, until the relations and folders modules land. Every definition is weak: the real one replaces it as soon as it is
 * linked. They do the plain case only: the line's relation type (RelationName column, else the
 * relation option, else ORDA_specification) and one relation between parent and child; relation
 * colon fields are not set. The add-to-folder stand-in does nothing for a line that names no folder
 * and otherwise says on the row that folders are not available.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "upload_files.h"

#define PENDING __attribute__((weak))

PENDING NUV_UPL_REL_positions_t rel_pos;
PENDING char *gpszRelParentType = NULL;

/* The line's relation type name. */
static const char *pending_rel_name(void)
{
    const char *pszValue = NUV_UPL_FLD_return_value_ptr(rel_pos.RelationName);
    if (pszValue != NULL) return pszValue;
    return gpszRelName != NULL && gpszRelName[0] != '\0' ? gpszRelName : "ORDA_specification";
}

PENDING void NUV_UPL_REL_set_attachment_types(void)
{
    if (gpszRelParentType != NULL && gpszRelParentType[0] != '\0') {
        if (strcmp(gpszRelParentType, "ITEM") == 0) rel_pos.otParentType = 1;
        else if (strcmp(gpszRelParentType, "REV") == 0) rel_pos.otParentType = 2;
        else rel_pos.otParentType = 0;
    } else if (item_pos.ID <= 0) {
        rel_pos.otParentType = 6;
    } else {
        rel_pos.otParentType = rev_pos.ID <= 0 ? 1 : 2;
    }
    rel_pos.ChildDatasetName = file_pos.DsetName;
    rel_pos.ChildFormName = form_pos.FormName;
    if (file_pos.DsetName > 0) rel_pos.otChildType = 3;
    else if (form_pos.FormName > 0) rel_pos.otChildType = 4;
}

PENDING int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszStatus)
{
    (void)pszStatus;
    const char *pszRelName = pending_rel_name();
    tag_t tRelType = NULLTAG;
    tag_t tRelation = NULLTAG;
    char szText[NUV_UPL_MSG_SIZE];

    NUV_REL_find_relation_type(pszRelName, &tRelType);
    if (tRelType == NULLTAG) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "RELATION TYPE NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_STR_format(szText, "Relation type [%s] not found!", pszRelName);
        NUV_UPL_store_error(szText);
        return -1;
    }
    NUV_HDK_CALL(LNK_find_relation(tParent, tChild, tRelType, &tRelation));
    if (tRelation == NULLTAG && NUV_REL_create_relation(tParent, tChild, tRelType, &tRelation) != 0) {
        int iResult = retcode;
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "PASTE Failed", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_hdk_errors(iResult, "NUV_REL_create_relation failed!", __FILE__, __LINE__);
        return iResult;
    }
    NUV_STR_format(szText, "%s%s", pszRelName,
                     rel_pos.otParentType == 1 ? " (Item)" : rel_pos.otParentType == 2 ? " (Rev)" : "");
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
    return 0;
}

PENDING int nuv_upl_find_relation(tag_t tObject, const char *pszRelName, tag_t tRelType, const char *pszObjType,
                                  const char *pszObjName, const char *pszItemID, const char *pszRevID, tag_t *ptFound)
{
    int iCount = 0;
    tag_t *ptFound2 = NULL;
    *ptFound = NULLTAG;
    const char *pszType = pszObjType != NULL && strcmp(pszObjType, "*") != 0 ? pszObjType : "";
    const char *pszName = pszObjName != NULL && strcmp(pszObjName, "*") != 0 ? pszObjName : "";
    NUV_REL_find_relations(tObject, pszRelName, tRelType, pszType, pszName, pszItemID, pszRevID, &iCount,
                           &ptFound2);
    if (iCount > 0) *ptFound = ptFound2[0];
    if (iCount > 1) {
        char szText[64];
        NUV_STR_format(szText, "[%d] DUPLICATES FOUND", iCount - 1);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szText, NUV_UPL_STORE_APPEND);
    }
    NUV_FREE(ptFound2);
    return 0;
}

PENDING int NUV_REL_set_relation_attrs(tag_t tRelation, tag_t tPrimary, tag_t tSecondary, tag_t tRelType,
                                       const char *pszRelTypeName)
{
    (void)tRelation;
    (void)tPrimary;
    (void)tSecondary;
    (void)tRelType;
    (void)pszRelTypeName;
    return 0;
}

PENDING int NUV_UPL_FL_add_object_to_folder(tag_t tObject)
{
    (void)tObject;
    if (fld_pos.Folder <= 0 && !giFolderName) return 0;
    NUV_UPL_store_error("Folders is not available in this build!");
    return 920016;
}
