/*
 * upload_relations_paste.cpp
 *
 * Pasting and cutting: one relation (created unless it exists, optionally as an instance of its
 * relation class, with its properties from the line), one folder membership, and the multi-object
 * operations of the relations upload that paste the line's children to every found parent, or cut
 * them and paste them again under a new relation type. In report mode nothing is changed: the
 * primitives only say what they find.
 */
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_lib_relation_functions.h"
#include "nuv_upl_config.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_items.h"
#include "upload_relations.h"
#include "upload_rux_objects.h"

static void paste_status(const char *pszText)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

/* A word of a change the line made: a refused line's row leaves it out. */
static void paste_change(const char *pszText)
{
    NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

static void paste_set_text(char *pszStatus, const char *pszText)
{
    if (pszStatus != NULL) NUV_STR_copy(pszStatus, 26, pszText);
}

/* An object is never related to itself, nor made a member of itself. */
static int paste_same_object(tag_t tParent, tag_t tChild)
{
    if (tParent != tChild) return 0;
    paste_status("SAME OBJECT");
    NUV_UPL_store_error("An object cannot be related to itself!");
    return 1;
}

/* Owning-site handling around a change: under UPDATE REMOTE OBJECTS the owner's site is taken away
 * for the time of the change and given back afterwards. */
static tag_t paste_take_site(tag_t tOwner)
{
    tag_t tSite = NULLTAG;
    if (!giUpdateRemoteObjects) return NULLTAG;
    NUV_UPL_ask_object_site(tOwner, &tSite);
    if (tSite != NULLTAG) set_owning_site_on_object(tOwner, NULLTAG);
    return tSite;
}

static void paste_give_site(tag_t tOwner, tag_t tSite)
{
    if (tSite != NULLTAG) set_owning_site_on_object(tOwner, tSite);
}

/* ------------------------------------------------------------------------------------------------
 * One relation
 * ------------------------------------------------------------------------------------------------ */
/* The relation's attributes from the line's colon fields; with iOwnFields only when one of them is
 * the relation's: a line of none writes nothing on the relation and says nothing of it. */
static int paste_relation_attrs(tag_t tRelation, tag_t tPrimary, tag_t tSecondary, tag_t tRelType,
                                const char *pszRelType, int iOwnFields)
{
    if (gplColonFieldsList.count == 0) return 0;
    tag_t tType = tRelType;
    if (tRelation != NULLTAG) {
        LNK_ask_relation_type(tRelation, &tType);
    } else {
        int iFailed = tPrimary == NULLTAG || tSecondary == NULLTAG;
        if (!iFailed && tType == NULLTAG) {
            NUV_REL_find_relation_type(pszRelType, &tType);
            iFailed = tType == NULLTAG;
        }
        if (!iFailed) {
            LNK_find_relation(tPrimary, tSecondary, tType, &tRelation);
            iFailed = tRelation == NULLTAG;
        }
        if (iFailed) {
            paste_status("RELATION UPDATE FAILED");
            return 1;
        }
    }
    char szTypeName[NUV_UPL_REL_NAME_SIZE] = "";
    if (tType != NULLTAG) QVTYPE_ask_name(tType, szTypeName);
    if (iOwnFields && NUV_UPL_general_properties_count(szTypeName, tRelation, NULLTAG) == 0) return 0;
    const int iResult = NUV_UPL_process_general_properties(szTypeName, tRelation, NULLTAG, 1);
    if (iResult == 0)
        paste_change("RELATION UPDATED");
    else
        paste_status("RELATION UPDATE FAILED");
    return iResult;
}

int NUV_REL_set_relation_attrs(tag_t tRelation, tag_t tPrimary, tag_t tSecondary, tag_t tRelType,
                               const char *pszRelType)
{
    NUV_TRACE_SCOPE("NUV_REL_set_relation_attrs");
    return paste_relation_attrs(tRelation, tPrimary, tSecondary, tRelType, pszRelType, 0);
}

int NUV_REL_update_relation_fields(tag_t tPrimary, tag_t tSecondary, const char *pszRelType)
{
    NUV_TRACE_SCOPE("NUV_REL_update_relation_fields");
    return paste_relation_attrs(NULLTAG, tPrimary, tSecondary, NULLTAG, pszRelType, 1);
}

/* The relation class of a relation type under RELATION KELVARD OVERRIDE: the ON_CLASS class of the
 * NewRelation or RelationName column when one names it (settled on the first call, while the
 * buffer still reads "NOT_SET"), else the class named like the relation type, else the base
 * relation class. Each relation type has its own class. */
static void paste_relation_class(tag_t tRelType, char *pszClass, size_t iSize)
{
    static char s_szOnClass[NUV_UPL_REL_NAME_SIZE] = "NOT_SET";
    if (strcmp(s_szOnClass, "NOT_SET") == 0) {
        s_szOnClass[0] = '\0';
        const int aiColumns[] = {rel_pos.NewRelation, rel_pos.RelationName};
        for (int iCol : aiColumns) {
            if (iCol <= 0 || gfdFieldData[iCol].pfpFieldProps == NULL) continue;
            const NUV_UPL_field_props_t *pfp = gfdFieldData[iCol].pfpFieldProps;
            if (pfp->iOnClassField && pfp->pszOnClassName != NULL && pfp->pszOnClassName[0] != '\0') {
                NUV_STR_copy(s_szOnClass, pfp->pszOnClassName);
                break;
            }
        }
    }
    if (s_szOnClass[0] != '\0') {
        NUV_STR_format(pszClass, iSize, "%s", s_szOnClass);
        return;
    }
    char szTypeName[NUV_UPL_REL_NAME_SIZE] = "";
    QVTYPE_ask_name(tRelType, szTypeName);
    logical lExists = false;
    if (szTypeName[0] == '\0' || RUX_does_class_exist(szTypeName, &lExists) != 0 || !lExists)
        NUV_STR_format(pszClass, iSize, "%s", "OrdaRelation");
    else
        NUV_STR_format(pszClass, iSize, "%s", szTypeName);
}

int NUV_UPL_REL_create_lnk_with_rux(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_create_lnk_with_rux");
    char szClass[NUV_UPL_REL_NAME_SIZE] = "";
    paste_relation_class(tRelType, szClass, sizeof(szClass));
    NUV_RUX_object_data_t odData;
    NUV_RUX_init_object_data(&odData, szClass, NULLTAG);
    NUV_RUX_attr_list_t alDefaults;
    memset(&alDefaults, 0, sizeof(alDefaults));
    NUV_UPL_RUX_get_class_attr_defaults(szClass, &alDefaults);
    alDefaults.pszDateFormat = gpszDateInFormat;
    const int iResult =
        NUV_RUX_create_lnk_relation_with_class(tParent, tChild, szClass, tRelType, &odData, &alDefaults, ptRelation);
    NUV_FREE(odData.pszClassName);
    if (iResult != 0) NUV_UPL_STORE_HDK_ERRORS(iResult, "Error creating relation with RUX");
    return iResult;
}

int NUV_UPL_REL_paste_lnk_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_paste_lnk_object");
    if (paste_same_object(tParent, tChild)) {
        giRelationsPasteFailed++;
        return -1;
    }
    tag_t tRelation = NULLTAG;
    LNK_find_relation(tParent, tChild, tRelType, &tRelation);
    if (tRelation == NULLTAG && giReportFile) {
        paste_status("RELATION NOT FOUND");
        return 0;
    }
    int iResult = 0;
    const int iNew = tRelation == NULLTAG;
    /* A value of the relation refused: a new one fails its attachment, an existing one its update
       (it still counts as existing). */
    NUV_UPL_fail_step_t fs;
    if (iNew) NUV_UPL_ITEMS_step_text(&fs, NULL, NULL, "ATTACH Failed", 1, NULL, &giRelationsPasteFailed);
    if (iNew) {
        const tag_t tSite = paste_take_site(tParent);
        if (giRelKelvardOverride)
            iResult = NUV_UPL_REL_create_lnk_with_rux(tParent, tChild, tRelType, &tRelation);
        else
            iResult = NUV_REL_create_relation(tParent, tChild, tRelType, &tRelation);
        paste_give_site(tParent, tSite);
        if (iResult != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_REL_create_relation Failed!");
            paste_set_text(pszStatus, "RELATION CREATION FAILED!");
            paste_status("ATTACH Failed");
            giRelationsPasteFailed++;
            return -1;
        }
        paste_set_text(pszStatus, "RELATION PASTED");
        paste_change("RELATION PASTED");
        giRelationsPasted++;
    } else {
        giRelationsExisting++;
        paste_status("RELATION EXISTS");
        NUV_UPL_ITEMS_step_text(&fs, NULL, NULL, "RELATION UPDATE FAILED", 1, NULL, &giRelationsExisting);
    }
    if (!giReportFile) {
        const int iStep = NUV_UPL_ITEMS_step_begin(&fs);
        NUV_REL_set_relation_attrs(tRelation, NULLTAG, NULLTAG, NULLTAG, "");
        NUV_UPL_ITEMS_step_end(iStep);
    }
    /* a value refused: the line is undone, with the failure declared above */
    return giLineRefused ? -1 : 0;
}

int NUV_UPL_REL_xxx(void)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_xxx");
    return 0;
}

int NUV_UPL_REL_cut_lnk_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_cut_lnk_object");
    int iResult;
    if (giReportFile) {
        tag_t tRelation = NULLTAG;
        LNK_find_relation(tParent, tChild, tRelType, &tRelation);
        paste_status(tRelation != NULLTAG ? "RELATION FOUND" : "RELATION DOES NOT EXIST");
        return 0;
    }
    const tag_t tSite = paste_take_site(tParent);
    iResult = NUV_REL_delete_relation(tParent, tChild, tRelType);
    paste_give_site(tParent, tSite);
    if (iResult == 0) {
        paste_set_text(pszStatus, "RELATION CUT");
        paste_change("RELATION CUT");
        giRelationsCut++;
        return 0;
    }
    if (iResult == -1) {
        paste_status("RELATION DOES NOT EXIST");
        return 0;
    }
    NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_REL_delete_relation Failed!");
    paste_set_text(pszStatus, "RELATION CUT FAILED!");
    paste_status("RELATION CUT Failed");
    giRelationsCutFailed++;
    return -1;
}

/* Whether an object is in a folder (report mode looks instead of changing). */
static int paste_in_folder(tag_t tFolder, tag_t tObject)
{
    int iCount = 0;
    tag_t *ptContents = NULL;
    DIR_ask_references(tFolder, 0, &iCount, &ptContents);
    int iFound = 0;
    for (int i = 0; i < iCount && !iFound; i++) iFound = ptContents[i] == tObject;
    NUV_FREE(ptContents);
    return iFound;
}

int NUV_UPL_REL_cut_folder_object(tag_t tFolder, tag_t tObject, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_cut_folder_object");
    if (giReportFile) {
        paste_status(paste_in_folder(tFolder, tObject) ? "IN FOLDER" : "NOT IN FOLDER");
        return 0;
    }
    const tag_t tSite = paste_take_site(tFolder);
    int iResult = NUV_HDK_CALL(DIR_remove(tFolder, tObject));
    if (iResult == 0 && NUV_HDK_CALL(ENT_save(tFolder)) != 0) {
        iResult = retcode;
        NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_save after DIR_remove failed!");
    }
    paste_give_site(tFolder, tSite);
    if (iResult == 0) {
        paste_set_text(pszStatus, "CUT FROM FOLDER");
        paste_change("CUT FROM FOLDER");
        giRelationsCut++;
        return 0;
    }
    if (iResult == -1) {
        FAULT_clear_last_error(-1);
        retcode = 0;
        paste_status("NOT IN FOLDER");
        return 0;
    }
    NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_REL_delete_relation Failed!");
    paste_set_text(pszStatus, "CUT FROM FOLDER FAILED!");
    paste_status("CUT FROM FOLDER Failed");
    giRelationsCutFailed++;
    return -1;
}

int NUV_UPL_REL_paste_folder_object(tag_t tFolder, tag_t tObject, char *pszStatus)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_paste_folder_object");
    if (paste_same_object(tFolder, tObject)) {
        giRelationsPasteFailed++;
        return -1;
    }
    if (giReportFile) {
        if (paste_in_folder(tFolder, tObject)) {
            giRelationsExisting++;
            paste_status("ALREADY IN FOLDER");
        } else {
            paste_status("NOT IN FOLDER");
        }
        return 0;
    }
    const tag_t tSite = paste_take_site(tFolder);
    int iResult = NUV_HDK_CALL(DIR_insert(tFolder, tObject, 99999));
    if (iResult == 6007) {
        retcode = 0;
        FAULT_clear_last_error(6007);
        iResult = -1;
    } else if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "DIR_insert failed!");
    } else if (NUV_HDK_CALL(ENT_save(tFolder)) != 0) {
        iResult = retcode;
        NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_save after DIR_insert failed!");
    }
    paste_give_site(tFolder, tSite);
    if (iResult == 0) {
        paste_set_text(pszStatus, "PASTED TO FOLDER");
        paste_change("PASTED TO FOLDER");
        giRelationsPasted++;
        return 0;
    }
    if (iResult == -1) {
        giRelationsExisting++;
        paste_status("ALREADY IN FOLDER");
        return 0;
    }
    NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_REL_create_relation Failed!");
    paste_set_text(pszStatus, "FOLDER PASTE FAILED");
    paste_status("FOLDER PASTE FAILED");
    giRelationsPasteFailed++;
    return -1;
}

/* ------------------------------------------------------------------------------------------------
 * Children of the found parents
 * ------------------------------------------------------------------------------------------------ */
/* The child side's columns, as the key columns of the word CHILD, with the ChildRev column. The
 * record is kept for the run, as the memory pszName (the paste's keeps its relation once set). */
static void paste_setup_child(NUV_UPL_OBJ_gen_obj_data_t *pgenChild, const char *pszName, int iKeepsRelation)
{
    NUV_UPL_OBJ_init_structure(pgenChild);
    NUV_UPL_OBJ_find_gen_obj_fields(pgenChild, "CHILD");
    pgenChild->iRevIDField = fld_pos.ChildRev;
    pgenChild->ifdItemFieldsData.coOptions.iRevField = fld_pos.ChildRev;
    pgenChild->iBuildLine = 1;
    NUV_UPL_OBJ_keep_line_memory(pgenChild, pszName, iKeepsRelation);
}

static void paste_add_note(const char *pszFormat, const char *pszText)
{
    char szNote[NUV_UPL_REL_NAME_SIZE + 32];
    NUV_STR_format(szNote, pszFormat, pszText);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
}

static void paste_count_word(const char *pszFormat, int iFirst, int iSecond)
{
    char szText[96];
    NUV_STR_format(szText, pszFormat, iFirst, iSecond);
    paste_status(szText);
}

/* Finds the child named by the ChildPUID column; -1 (row written) when blank or not found. */
static int paste_child_by_puid(NUV_UPL_OBJ_gen_obj_data_t *pgenChild)
{
    if (gaszFields[rel_pos.ChildPUID][0] == '\0') {
        paste_status("BLANK CHILD PUID");
        NUV_UPL_store_error("BLANK CHILD PUID");
        NUV_UPL_write_line();
        return -1;
    }
    if (NUV_UPL_OBJ_find_secondary_object_by_puid(pgenChild) != 0 || pgenChild->tObject == NULLTAG) {
        paste_status("CHILD NOT FOUND");
        NUV_UPL_store_error("CHILD NOT FOUND");
        NUV_UPL_write_line();
        return -1;
    }
    return 0;
}

static void paste_no_child_fields(int iResult)
{
    if (iResult != -2) return;
    NUV_STR_format(gszMsg, "\n** ERROR: Exiting due to no child search fields defined!\n\n");
    write_msg();
    logout_and_exit();
}

/* Pastes the current child to the current parent: into the folder or under the relation. */
static void paste_one_child(NUV_UPL_OBJ_gen_obj_data_t *pgenParent, NUV_UPL_OBJ_gen_obj_data_t *pgenChild,
                            const char *pszRelName, tag_t tRelType)
{
    if (pgenParent->otObjectType == NUV_UPL_OT_FOLDER) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "FOLDER (PASTE)", NUV_UPL_STORE_APPEND);
        NUV_UPL_REL_paste_folder_object(pgenParent->tObject, pgenChild->tObject, pgenChild->szStatus);
    } else {
        paste_add_note("%s (PASTE)", pszRelName);
        NUV_UPL_REL_paste_lnk_object(pgenParent->tObject, pgenChild->tObject, tRelType, pgenChild->szStatus);
    }
}

/* The child records of the paste and of the cut, each set up on its operation's first call of the run. */
static NUV_UPL_OBJ_gen_obj_data_t s_genPasteChildren;
static int s_iFirstPaste = 1;
static NUV_UPL_OBJ_gen_obj_data_t s_genCutChildren;
static int s_iFirstCut = 1;

void NUV_UPL_REL_reset_children(void)
{
    if (!s_iFirstPaste) NUV_UPL_OBJ_free_objects(&s_genPasteChildren);
    if (!s_iFirstCut) NUV_UPL_OBJ_free_objects(&s_genCutChildren);
    s_iFirstPaste = s_iFirstCut = 1;
}

int NUV_UPL_REL_paste_objects(NUV_UPL_OBJ_gen_obj_data_t *pgenParent)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_paste_objects");
    pgenParent->iBuildLine = 1;
    if (s_iFirstPaste) {
        s_iFirstPaste = 0;
        paste_setup_child(&s_genPasteChildren, "RELATIONS CHILD", 1);
    }
    NUV_UPL_OBJ_gen_obj_data_t *pgenChild = &s_genPasteChildren;
    const int iParents = pgenParent->iObjectCount;
    for (int i = 0; i < iParents; i++) {
        if (i > 0) NUV_UPL_OBJ_get_object_by_index(pgenParent, i);
        if (iParents > 1 && giRelMultiParentOption == NUV_UPL_REL_MULTI_FIRST)
            paste_count_word("STOP ON PARENT 1 of %d", iParents, 0);
        char szRelName[NUV_UPL_REL_NAME_SIZE] = "";
        tag_t tRelType = NULLTAG;
        const int iRel =
            NUV_UPL_REL_get_field_relation(rel_pos.RelationName, gpszRelName, gtRelType, szRelName, &tRelType);
        NUV_UPL_write_line();
        if (iRel != 0) return 0;
        (*gpiOutputIndent)++;
        if (i == 0) {
            if (rel_pos.ChildPUID > 0) {
                if (paste_child_by_puid(pgenChild) != 0) {
                    (*gpiOutputIndent)--;
                    return -1;
                }
            } else {
                NUV_UPL_OBJ_free_objects(pgenChild);
                const int iItemsBefore = giItemsNotFound, iRevsBefore = giRevsNotFound;
                const int iResult = NUV_UPL_OBJ_find_secondary_objects(pgenChild);
                paste_no_child_fields(iResult);
                if (iResult != 0) NUV_UPL_OBJ_free_objects(pgenChild);
                if (pgenChild->iObjectCount < 1) {
                    paste_status("NO SECONDARY OBJECTS FOUND");
                    NUV_UPL_store_error("NO SECONDARY OBJECTS FOUND");
                    /* the line's one failure is its child's: not also the item or revision that names it */
                    giItemsNotFound = iItemsBefore;
                    giRevsNotFound = iRevsBefore;
                    giChildrenNotFound++;
                    NUV_UPL_write_line();
                    (*gpiOutputIndent)--;
                    return 0;
                }
                if (pgenChild->iObjectCount > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_NONE) {
                    paste_count_word("TOO MANY SECONDARY OBJECTS [%d]", pgenChild->iObjectCount, 0);
                    char szText[128];
                    NUV_STR_format(szText, "TOO MANY SECONDARY OBJECTS [%d].  Check option '%s'.",
                                   pgenChild->iObjectCount, "RELATION MULTI CHILD OPTION");
                    NUV_UPL_store_error(szText);
                    NUV_UPL_write_line();
                    (*gpiOutputIndent)--;
                    return 0;
                }
            }
        }
        const int iChildren = pgenChild->iObjectCount;
        for (int j = 0; j < iChildren; j++) {
            if (i > 0 || j > 0) NUV_UPL_OBJ_get_object_by_index(pgenChild, j);
            paste_one_child(pgenParent, pgenChild, szRelName, tRelType);
            if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST) {
                paste_count_word("STOP ON CHILD 1 of %d", iChildren, 0);
                NUV_UPL_write_line();
                break;
            }
            if (iChildren > 1) paste_count_word("REL %d of %d", j + 1, iChildren);
            NUV_UPL_write_line();
        }
        (*gpiOutputIndent)--;
        if (iParents > 1 && giRelMultiParentOption == NUV_UPL_REL_MULTI_FIRST) return 0;
    }
    return 0;
}

int NUV_UPL_REL_paste_children(NUV_UPL_OBJ_gen_obj_data_t *pgenParent, NUV_UPL_OBJ_gen_obj_data_t *pgenChild)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_paste_children");
    char szRelName[NUV_UPL_REL_NAME_SIZE] = "";
    tag_t tRelType = NULLTAG;
    const int iRel = NUV_UPL_REL_get_field_relation(rel_pos.RelationName, gpszRelName, gtRelType, szRelName, &tRelType);
    if (iRel != 0) return iRel;
    const int iChildren = pgenChild->iObjectCount;
    for (int i = 0; i < iChildren; i++) {
        if (i > 0) NUV_UPL_OBJ_get_object_by_index(pgenChild, i);
        paste_one_child(pgenParent, pgenChild, szRelName, tRelType);
        if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST) {
            paste_count_word("STOP ON CHILD 1 of %d", iChildren, 0);
            if (pgenChild->iBuildLine) NUV_UPL_write_line();
            break;
        }
        if (iChildren > 1) paste_count_word("REL %d of %d", i + 1, iChildren);
        if (pgenChild->iBuildLine) NUV_UPL_write_line();
    }
    return 0;
}

/* Ends one parent of the cut with an error row; the children's indent is taken back. */
static void cut_parent_error(const char *pszRelName, const char *pszStatus, const char *pszError)
{
    paste_add_note("%s", pszRelName);
    if (pszStatus != NULL) paste_status(pszStatus);
    NUV_UPL_store_error(pszError);
    NUV_UPL_write_line();
    (*gpiOutputIndent)--;
}

/* Finds the children of the current parent among its related objects; 0 when some were found. */
static int cut_find_children(NUV_UPL_OBJ_gen_obj_data_t *pgenChild, int *piFatal)
{
    *piFatal = 0;
    if (rel_pos.ChildPUID > 0) {
        if (paste_child_by_puid(pgenChild) != 0) {
            *piFatal = 1;
            return -1;
        }
        return 0;
    }
    NUV_UPL_OBJ_free_objects(pgenChild);
    /* The children of a folder are its contents, not the objects it relates to. */
    if (pgenChild->otParentType == NUV_UPL_OT_FOLDER)
        DIR_ask_references(pgenChild->tOwningObject, 0, &pgenChild->iObjectCount, &pgenChild->ptObjects);
    else
        LNK_list_secondary_objects_only(pgenChild->tOwningObject, pgenChild->tOwningRelationType,
                                        &pgenChild->iObjectCount, &pgenChild->ptObjects);
    if (pgenChild->iObjectCount < 1) {
        NUV_UPL_OBJ_free_objects(pgenChild);
        cut_parent_error(pgenChild->szOwningRelationType, "NO RELATIONS FOUND", "NO RELATIONS FOUND");
        giRelTypesNotFound++;
        return -1;
    }
    const int iResult = NUV_UPL_OBJ_find_secondary_objects(pgenChild);
    paste_no_child_fields(iResult);
    if (iResult != 0) {
        NUV_UPL_OBJ_free_objects(pgenChild);
        char szError[NUV_UPL_LINE_MSG_SIZE];
        NUV_STR_format(szError, "Error finding secondary objects: %s", pgenChild->szStatus);
        cut_parent_error(pgenChild->szOwningRelationType, NULL, szError);
        return -1;
    }
    if (pgenChild->iObjectCount < 1) {
        cut_parent_error(pgenChild->szOwningRelationType, "NO RELATIONS FOUND", "NO RELATIONS FOUND");
        giRelTypesNotFound++;
        return -1;
    }
    return 0;
}

/* A move needs a new relation type that differs from the relation the child hangs by (tHangsBy;
 * NULLTAG for a folder's contents, which hang by none): cutting a relation and making it again
 * under its own type would only lose its attributes, and cutting it without making it again would
 * delete what the line names as the relation to have. So a new relation that names the child's own
 * relation leaves the child where it is, with CUT RELATIONS as without it. Without a new relation
 * (none configured, or an empty NewRelation value) the child is cut when CUT RELATIONS asks for
 * it, else left. */
int NUV_UPL_REL_cut_action(tag_t tHangsBy, tag_t tNewType)
{
    if (giNewRelation && tNewType != NULLTAG)
        return tNewType != tHangsBy ? NUV_UPL_REL_CUT_MOVE : NUV_UPL_REL_CUT_KEEP;
    return giCutRelations ? NUV_UPL_REL_CUT_ONLY : NUV_UPL_REL_CUT_KEEP;
}

/* The action on one child the line found under a parent; a new relation that is no type leaves
 * the child in any case, since the line cannot be done. */
static int cut_action(const NUV_UPL_OBJ_gen_obj_data_t *pgenParent, const NUV_UPL_OBJ_gen_obj_data_t *pgenChild,
                      char *pszNewRel, tag_t *ptNewType)
{
    pszNewRel[0] = '\0';
    *ptNewType = NULLTAG;
    if (giNewRelation &&
        (NUV_UPL_REL_get_field_relation(rel_pos.NewRelation, gpszNewRelName, gtNewRelType, pszNewRel, ptNewType) !=
             0 ||
         (pszNewRel[0] != '\0' && *ptNewType == NULLTAG))) {
        char szText[NUV_UPL_REL_NAME_SIZE + 32];
        NUV_STR_format(szText, "INVALID RELATION %s", pszNewRel);
        paste_status(szText);
        return NUV_UPL_REL_CUT_KEEP;
    }
    const tag_t tHangsBy =
        pgenParent->otObjectType == NUV_UPL_OT_FOLDER ? NULLTAG : pgenChild->tOwningRelationType;
    return NUV_UPL_REL_cut_action(tHangsBy, *ptNewType);
}

/* The child's type and name start its row; a child found directly (by id or uid) has no
 * description yet, so they are asked. */
static void cut_child_columns(NUV_UPL_OBJ_gen_obj_data_t *pgenChild)
{
    if (pgenChild->szObjectType[0] == '\0' && pgenChild->szObjectName[0] == '\0') {
        DSK_ask_object_type(pgenChild->tObject, pgenChild->szObjectType);
        DSK_ask_name(pgenChild->tObject, pgenChild->szObjectName);
    }
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pgenChild->szObjectType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pgenChild->szObjectName, NUV_UPL_STORE_NEW);
}

/* A child the line does not move stays where it is: it is pasted where it hangs, which finds it
 * there and leaves it (the row says so and counts it as existing). */
static void cut_keep(NUV_UPL_OBJ_gen_obj_data_t *pgenParent, NUV_UPL_OBJ_gen_obj_data_t *pgenChild)
{
    cut_child_columns(pgenChild);
    if (pgenParent->otObjectType == NUV_UPL_OT_FOLDER) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "FOLDER (PASTE)", NUV_UPL_STORE_APPEND);
        NUV_UPL_REL_paste_folder_object(pgenParent->tObject, pgenChild->tObject, pgenChild->szStatus);
    } else {
        paste_add_note("%s (PASTE)", pgenChild->szOwningRelationType);
        NUV_UPL_REL_paste_lnk_object(pgenParent->tObject, pgenChild->tObject, pgenChild->tOwningRelationType,
                                     pgenChild->szStatus);
    }
}

/* Pastes a cut child again under its new relation. */
static void cut_repaste(NUV_UPL_OBJ_gen_obj_data_t *pgenParent, NUV_UPL_OBJ_gen_obj_data_t *pgenChild,
                        const char *pszNewRel, tag_t tNewType)
{
    cut_child_columns(pgenChild);
    paste_add_note("%s (PASTE)", pszNewRel);
    NUV_UPL_REL_paste_lnk_object(pgenParent->tObject, pgenChild->tObject, tNewType, pgenChild->szStatus);
    NUV_UPL_write_line();
}

int NUV_UPL_REL_cut_objects(NUV_UPL_OBJ_gen_obj_data_t *pgenParent)
{
    NUV_TRACE_SCOPE("NUV_UPL_REL_cut_objects");
    if (s_iFirstCut) {
        s_iFirstCut = 0;
        paste_setup_child(&s_genCutChildren, "RELATIONS CUT CHILD", 0);
    }
    NUV_UPL_OBJ_gen_obj_data_t *pgenChild = &s_genCutChildren;
    const int iParents = pgenParent->iObjectCount;
    for (int i = 0; i < iParents; i++) {
        NUV_UPL_OBJ_get_object_by_index(pgenParent, i);
        if (iParents > 1 && giRelMultiParentOption == NUV_UPL_REL_MULTI_FIRST)
            paste_count_word("STOP ON PARENT 1 of %d", iParents, 0);
        const int iRel =
            NUV_UPL_REL_get_field_relation(rel_pos.RelationName, gpszRelName, gtRelType,
                                           pgenChild->szOwningRelationType, &pgenChild->tOwningRelationType);
        NUV_UPL_write_line();
        if (iRel != 0) return 0;
        (*gpiOutputIndent)++;
        pgenChild->tOwningObject = pgenParent->tObject;
        pgenChild->otParentType = pgenParent->otObjectType;

        int iFatal = 0;
        if (cut_find_children(pgenChild, &iFatal) != 0) {
            if (iFatal) {
                (*gpiOutputIndent)--;
                return -1;
            }
            continue;
        }
        const int iChildren = pgenChild->iObjectCount;
        if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_NONE) {
            char szError[128];
            paste_add_note("%s", pgenChild->szOwningRelationType);
            paste_count_word("TOO MANY RELATIONS [%d]", iChildren, 0);
            NUV_STR_format(szError, "TOO MANY RELATION [%d].  Check option '%s'.", iChildren,
                           "RELATION MULTI CHILD OPTION");
            NUV_UPL_store_error(szError);
            NUV_UPL_write_line();
            (*gpiOutputIndent)--;
            continue;
        }
        for (int j = 0; j < iChildren; j++) {
            if (j > 0) NUV_UPL_OBJ_get_object_by_index(pgenChild, j);
            if (pgenChild->tObject == NULLTAG) {
                NUV_UPL_store_error("Error getting object!");
                continue;
            }
            char szNewRel[NUV_UPL_REL_NAME_SIZE];
            tag_t tNewType = NULLTAG;
            const int iAction = cut_action(pgenParent, pgenChild, szNewRel, &tNewType);
            if (iAction == NUV_UPL_REL_CUT_KEEP) {
                cut_keep(pgenParent, pgenChild);
                if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST)
                    paste_count_word("STOP ON CHILD 1 of %d", iChildren, 0);
                NUV_UPL_write_line();
                if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST) break;
                continue;
            }
            int iCut;
            if (pgenParent->otObjectType == NUV_UPL_OT_FOLDER) {
                NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "FOLDER (CUT)", NUV_UPL_STORE_APPEND);
                iCut = NUV_UPL_REL_cut_folder_object(pgenParent->tObject, pgenChild->tObject, pgenChild->szStatus);
            } else {
                paste_add_note("%s (CUT)", pgenChild->szOwningRelationType);
                iCut = NUV_UPL_REL_cut_lnk_object(pgenParent->tObject, pgenChild->tObject,
                                                  pgenChild->tOwningRelationType, pgenChild->szStatus);
            }
            /* A failed cut ends that child only: it is not pasted again. */
            if (iCut != 0) {
                NUV_UPL_write_line();
                if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST) break;
                continue;
            }
            if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST)
                paste_count_word("STOP ON CHILD 1 of %d", iChildren, 0);
            NUV_UPL_write_line();
            if (iAction == NUV_UPL_REL_CUT_MOVE) cut_repaste(pgenParent, pgenChild, szNewRel, tNewType);
            if (iChildren > 1 && giRelMultiChildOption == NUV_UPL_REL_MULTI_FIRST) break;
        }
        (*gpiOutputIndent)--;
        if (iParents > 1 && giRelMultiParentOption == NUV_UPL_REL_MULTI_FIRST) return 0;
    }
    return 0;
}
