// The BOM upload modes (BOM, BOM_ADD): one parent/child data line at a time. The parent's BOM view
// revision of the configured view type is found, created or prepared by the update option; the
// child is added as occurrences, or matched against the existing ones and updated, substituted or
// deleted; every occurrence gets the line's details. Also the BOM services of other uploads.
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_register_modules.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_boms_context.h"
#include "upload_boms_occ.h"
#include "upload_bom_variants.h"
#include "upload_mfg.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "upload_relations.h"
#include "nuv_upl_unit.h"

/* The occurrence effectivity mode (preference SCOPEOccEffMode, read when the header has EffID). */
char *gpszOccEffMode = NULL;

tag_t gtViewType = NULLTAG;

/* ---- state shared by the BOM steps -------------------------------------------------------------- */
/* What the BOM steps carry from one line to the next, put back whole with a line that is undone: the
 * parent and child of the line before, the parent's BOM line and the occurrence, the BVR the driver
 * locked for occurrences made on it directly (released when the parent closes), the parent's counts
 * and the driver's same-parent group. gtBomsParentLine, gtBomsOcc and the giBoms counts are its
 * fields. */
typedef struct bom_memory_s {
    NUV_UPL_item_data_t idParent;
    NUV_UPL_item_data_t idChild;
    tag_t gtBomsParentLine;
    tag_t gtBomsOcc;
    tag_t sgtLockedBvr;
    int giBomsBvrCreated;
    int giBomsParentBvCreatedCount;
    int giBomsParentBvrUpdateCount;
    int giBomsParentBvrUpdateFailCount;
    int iSameParentCount;
    int iBadParent;
    int iLastLineHadChild;
    int iFirstParent;
    tag_t tPrevChildItem;
    tag_t tPrevChildRev;
    int iChildLookedUp; /* the line looked its child up (the tags above are its child's) */
} bom_memory_t;
static bom_memory_t gbmBomMemory = {{}, {}, NULLTAG, NULLTAG, NULLTAG, 0, 0, 0, 0, 0, 0, 0, 1, NULLTAG, NULLTAG, 0};

tag_t gtBomsWindow = NULLTAG;
tag_t &gtBomsParentLine = gbmBomMemory.gtBomsParentLine;
tag_t &gtBomsOcc = gbmBomMemory.gtBomsOcc;
tag_t *gptBomsOccurrenceTags = NULL;
int giBomsOccurrenceCount = 0;
int &giBomsBvrCreated = gbmBomMemory.giBomsBvrCreated;
int giBomsParentReopened = 0;
int &giBomsParentBvCreatedCount = gbmBomMemory.giBomsParentBvCreatedCount;
int &giBomsParentBvrUpdateCount = gbmBomMemory.giBomsParentBvrUpdateCount;
int &giBomsParentBvrUpdateFailCount = gbmBomMemory.giBomsParentBvrUpdateFailCount;

/* driver */
static int iParentKeyFieldsCount = -1;
static int *piParentKeyFields = NULL;
/* Whether the line is a further line of the parent of the line before (set at each line's start). */
static int s_iLineSameParent = 0;

/* ---- small helpers ------------------------------------------------------------------------------ */

const char *NUV_UPL_BOMS_value(int iPos)
{
    return iPos > 0 ? gaszFields[iPos] : "";
}

int NUV_UPL_BOMS_is_set(const char *pszText)
{
    return pszText != NULL && pszText[0] != '\0';
}

void NUV_UPL_BOMS_status(const char *pszText, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pszText, iMode);
}

void NUV_UPL_BOMS_change(int iColumn, const char *pszText, int iMode)
{
    NUV_UPL_store_change_value(iColumn, pszText, iMode);
}

void NUV_UPL_BOMS_notes(const char *pszText, int iMode)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, pszText, iMode);
}

/* The step check: the data line goes to the repeat file once; the failing step stored its error. */
int NUV_UPL_BOMS_step_check(int iCode, const char *pszFunction, int iLine)
{
    if (iCode == 0) return 0;
    NUV_TRACE("CHECK: Status = [%d], giRepFile = [%d], giLineRepeated = [%d]\n", iCode, giRepFile, giLineRepeated);
    NUV_UPL_repeat_line("NUV_UPL_BOMS_step_check");
    NUV_STR_format(gszMsg, "[%d] in [%s] line [%d] file [%s]", iCode, pszFunction, iLine, __FILE__);
    NUV_TRACE("\n** HDK_ERROR: [%d, %d] %s **\n\n", giFileLineCount, giRepLineCount, gszMsg);
    return iCode;
}

/* The fatal end of a BOM-line name that the platform does not know: before anything changed. */
[[noreturn]] void NUV_UPL_BOMS_fatal_property(const char *pszFormat, const char *pszName)
{
    NUV_STR_format(gszMsg, pszFormat, pszName);
    write_msg();
    logout();
    printf("and Exiting...\n");
    exit(1);
}

/* A copy bounded to the record's id buffers; refused (non-zero) when the text does not fit. */
int NUV_UPL_BOMS_copy_id(char *pszOut, const char *pszIn)
{
    if (strlen(pszIn) >= NUV_UPL_ID_SIZE) {
        pszOut[0] = '\0';
        return 1;
    }
    snprintf(pszOut, NUV_UPL_ID_SIZE, "%s", pszIn);
    return 0;
}

int NUV_UPL_BOMS_number(int iPos, double *pdValue)
{
    return NUV_UPL_FLD_number_value(iPos, 0.0, pdValue);
}

void NUV_UPL_BOMS_unload_child(NUV_UPL_item_data_t *pid, tag_t tOcc)
{
    NUV_UPL_unload_object(pid->ItemTag);
    NUV_UPL_unload_object(pid->RevTag);
    NUV_UPL_unload_object(pid->BvTag);
    NUV_UPL_unload_object(pid->BvrTag);
    NUV_UPL_unload_object(tOcc);
}

void NUV_UPL_BOMS_free_children(void)
{
    NUV_FREE(gptBomsOccurrenceTags);
    giBomsOccurrenceCount = 0;
    giBomsListingSerial++;
}

/* ================================================================================================
 * Arguments, help, view type
 * ================================================================================================ */

void check_args_bom(void)
{
    NUV_TRACE_SCOPE("check_args_bom");
    NUV_UPL_BOMS_line_memory();
    const char *pszFormat = HDK_ask_cli_argument("-bf=");
    if (pszFormat != NULL) {
        NUV_FREE(gpszBomFormat);
        gpszBomFormat = NUV_STR_dup(pszFormat);
        NUV_UPL_write_cfg_option("CLA", "Bom Format", gpszBomFormat);
    }
    const char *pszViewType = HDK_ask_cli_argument("-vt=");
    if (pszViewType != NULL) {
        NUV_FREE(gpszViewType);
        gpszViewType = NUV_STR_dup(pszViewType);
        NUV_UPL_write_cfg_option("CLA", "VIEW TYPE", gpszViewType);
    }
}

void get_view_type(void)
{
    NUV_TRACE_SCOPE("get_view_type");
    if (gpszViewType != NULL && gpszViewType[0] != '\0') {
        if (NUV_HDK_CALL(ASSY_find_view_type(gpszViewType, &gtViewType)) != 0) {
            NUV_STR_format(gszMsg, "\nERROR: Cannot find View Type [%s]!\n\n", gpszViewType);
            write_msg();
            logout_and_exit();
        }
    } else {
        if (NUV_HDK_CALL(ASSY_ask_default_view_type(&gtViewType)) != 0) {
            NUV_STR_format(gszMsg, "ERROR: Failed to get default view type!\n");
            write_msg();
            logout_and_exit();
        }
        char *pszName = NULL;
        NUV_HDK_CALL(ASSY_ask_view_type_name(gtViewType, &pszName));
        NUV_FREE(gpszViewType);
        gpszViewType = pszName != NULL ? pszName : NUV_STR_dup("");
    }
}

void usage_bom(void)
{
    printf("\n");
    printf("       BOMS\n");
    printf("       ====\n");
    printf("\n");
    printf(" (bom)   -bf=BomFormat      ,  where BomFormat  = parent_child | indented | levels\n");
    printf("                               (NOTE: Only parent_child currently available)\n");
    printf("                               Only required in bom mode\n");
    printf("            ORDA PREF          NUV_IMP_Bom_Format\n");
    printf("            CFG OPTION         %s\n", "BOM FORMAT");
    printf("\n");
    printf(" (bom) [ -vt=ViewType      ],  where ViewType   = BOM View Type for new BOM Views\n");
    printf("                               Only required in bom mode\n");
    printf("            ORDA PREF          NUV_IMP_View_Type\n");
    printf("            CFG OPTION         %s\n", "VIEW TYPE");
    printf("\n");
    printf(" (bom)      CFG OPTION         %s, to upload precise BOMS\n", "SET BOMS PRECISE");
}

/* ================================================================================================
 * Parent and child items
 * ================================================================================================ */

static NUV_UPL_create_options_t coParent;
static NUV_UPL_create_options_t coChild;
static int iParentOptionsSet = 0;
static int iChildOptionsSet = 0;
static int iChildKeyFieldsCount = 0;
static int *piChildKeyFields = NULL;

/* Which object a failed lookup left missing, by the counters the item service raised. */
enum bom_missing_e { BOM_MISSING_NONE, BOM_MISSING_ITEM, BOM_MISSING_REV, BOM_MISSING_OTHER };

/* Finds or makes the line's item and revision by the options; *peMissing tells the caller which
 * error to store when the lookup failed and left a tag null. */
static int bom_look_up_item(NUV_UPL_item_data_t *pid, NUV_UPL_create_options_t *pco, bom_missing_e *peMissing)
{
    const int iItemsBefore = giItemsNotFound, iRevsBefore = giRevsNotFound;
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    const int iResult = nuv_upl_get_item_data(pid, pco, szStatus);
    *peMissing = BOM_MISSING_NONE;
    if (iResult == 0 || (pid->ItemTag != NULLTAG && pid->RevTag != NULLTAG)) return 0;
    if (giItemsNotFound > iItemsBefore)
        *peMissing = BOM_MISSING_ITEM;
    else if (giRevsNotFound > iRevsBefore)
        *peMissing = BOM_MISSING_REV;
    else
        *peMissing = BOM_MISSING_OTHER;
    return iResult;
}

/* The parent's options for the line: found by its key fields, updated only on a line without a child. */
static void bom_parent_options(int iKeyCount, int *piKeyFields)
{
    if (!iParentOptionsSet) {
        memset(&coParent, 0, sizeof(coParent));
        coParent.CreateItem = giCreateParentItems;
        coParent.CreateRev = giCreateParentRevs;
        coParent.UseLatestRev = 1;
        coParent.iItemField = item_pos.ID;
        coParent.iRevField = rev_pos.ID;
        iParentOptionsSet = 1;
    }
    coParent.iKeyFieldsCount = iKeyCount;
    coParent.piKeyFields = piKeyFields;
    const int iNoChild = NUV_UPL_BOMS_value(fld_pos.ChildID)[0] == '\0';
    coParent.UpdateItem = iNoChild && giUpdateItems;
    coParent.UpdateRev = iNoChild && giUpdateRevs;
}

int nuv_upl_bom_get_parent(NUV_UPL_item_data_t *pid, int iKeyCount, int *piKeyFields)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_parent");
    bom_parent_options(iKeyCount, piKeyFields);
    init_item_data(pid);
    bom_missing_e eMissing;
    const int iResult = bom_look_up_item(pid, &coParent, &eMissing);
    if (eMissing == BOM_MISSING_NONE) return iResult;
    if (eMissing == BOM_MISSING_ITEM)
        NUV_STR_format(gszMsg, "PARENT ITEM '%s' does not exist!", pid->ItemID);
    else if (eMissing == BOM_MISSING_REV)
        NUV_STR_format(gszMsg, "PARENT REV  '%s / %s' does not exist!", pid->ItemID, pid->RevID);
    else
        NUV_STR_format(gszMsg, "PARENT ERROR with '%s / %s'!", pid->ItemID, pid->RevID);
    NUV_UPL_store_error(gszMsg);
    return iResult;
}

/* The child's options, and its key fields, set on the first line. */
static void bom_child_options(void)
{
    if (!iChildOptionsSet) {
        memset(&coChild, 0, sizeof(coChild));
        coChild.CreateItem = giCreateChildItems;
        coChild.CreateRev = giCreateChildRevs;
        coChild.UpdateItem = giUpdateItems ? 1 : 0;
        coChild.UpdateRev = giUpdateRevs ? 1 : 0;
        coChild.UseLatestRev = giBomUpdateAddOccurrences == 2 ? 2 : 1;
        coChild.iItemField = fld_pos.ChildID;
        coChild.iRevField = fld_pos.ChildRev;
        iChildKeyFieldsCount = 0;
        NUV_UPL_find_fields(NULL, "ChildID", NULL, &iChildKeyFieldsCount, &piChildKeyFields);
        NUV_UPL_find_fields(NULL, NULL, "KEY,CHILD", &iChildKeyFieldsCount, &piChildKeyFields);
        coChild.iKeyFieldsCount = iChildKeyFieldsCount;
        coChild.piKeyFields = piChildKeyFields;
        iChildOptionsSet = 1;
    }
}

/* Whether the line's child is the one of the line before, which is taken again without a lookup. */
static int bom_same_child(void)
{
    return gbmBomMemory.tPrevChildItem != NULLTAG &&
           NUV_UPL_are_same_field_values(iChildKeyFieldsCount, piChildKeyFields) &&
           NUV_UPL_is_same_field_value(fld_pos.ChildRev);
}

/* The line's own values of a child it did not look up (the child of the line before, or that of
 * the occurrence it found): read and written as the lookup writes a found child's, its words in the
 * row; a value refused refuses the line. Taking the child again saves its lookup, not its values. */
static void bom_write_child_values(NUV_UPL_item_data_t *pid)
{
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    giNewItem = 0;
    giNewRev = 0;
    NUV_UPL_ITEMS_steps_forget();
    if (coChild.UpdateItem && pid->ItemTag != NULLTAG) NUV_UPL_ITEMS_update_item(pid, szStatus);
    if (!giLineRefused && coChild.UpdateRev && pid->RevTag != NULLTAG) NUV_UPL_ITEMS_update_rev(pid, szStatus);
}

int nuv_upl_bom_get_child(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_get_child");
    bom_child_options();
    gbmBomMemory.iChildLookedUp = 1;
    if (bom_same_child()) {
        pid->ItemTag = gbmBomMemory.tPrevChildItem;
        pid->RevTag = gbmBomMemory.tPrevChildRev;
        if (pid->ItemTag != NULLTAG) NUV_HDK_CALL(DSK_ask_object_type(pid->ItemTag, pid->ItemType));
        if (pid->RevTag != NULLTAG) NUV_HDK_CALL(DSK_ask_object_type(pid->RevTag, pid->RevType));
        NUV_UPL_ITEMS_store_values_for_rev(pid);
        NUV_UPL_BOMS_status("SAME CHILD", NUV_UPL_STORE_APPEND);
        bom_write_child_values(pid);
        return 0;
    }
    init_item_data(pid);
    NUV_UPL_store_field_value(fld_pos.ChildID);
    NUV_UPL_store_field_value(fld_pos.ChildRev);
    NUV_UPL_store_field_values(iChildKeyFieldsCount, piChildKeyFields);
    const logical lSaved = glCheckSameItem;
    glCheckSameItem = false;
    bom_missing_e eMissing;
    const int iResult = bom_look_up_item(pid, &coChild, &eMissing);
    glCheckSameItem = lSaved;
    gbmBomMemory.tPrevChildItem = pid->ItemTag;
    gbmBomMemory.tPrevChildRev = pid->RevTag;
    if (eMissing == BOM_MISSING_NONE) return iResult;
    if (eMissing == BOM_MISSING_ITEM)
        NUV_STR_format(gszMsg, "CHILD ITEM '%s' does not exist!", pid->ItemID);
    else if (eMissing == BOM_MISSING_REV)
        NUV_STR_format(gszMsg, "CHILD REV  '%s / %s' does not exist!", pid->ItemID, pid->RevID);
    else
        NUV_STR_format(gszMsg, "CHILD ERROR with '%s / %s'!", pid->ItemID, pid->RevID);
    NUV_UPL_store_error(gszMsg);
    return iResult;
}

/* ================================================================================================
 * Occurrence update
 * ================================================================================================ */

static int iBomLnAttr = 0, iRevTypeAttr = 0, iUpdOccAttr = 0;

/* The line's delete column asks for a delete (an unset value counts as empty). */
static int bom_delete_asked(void)
{
    if (giBomDeleteFieldPos <= 0) return 0;
    return strcmp(gaszFields[giBomDeleteFieldPos], gpszBomUpdateDeleteValue != NULL ? gpszBomUpdateDeleteValue : "") ==
           0;
}

tag_t NUV_UPL_BOMS_line_of_occ(tag_t tParentLine, tag_t tOcc)
{
    int iCount = 0;
    tag_t *ptLines = NULL, tFound = NULLTAG;
    if (iUpdOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iUpdOccAttr));
    NUV_HDK_CALL(TREE_line_ask_child_lines(tParentLine, &iCount, &ptLines));
    /* from the last: an occurrence just made is listed after all the others */
    for (int i = iCount - 1; i >= 0 && tFound == NULLTAG; i--) {
        tag_t t = NULLTAG;
        NUV_HDK_CALL(TREE_line_ask_attribute_tag(ptLines[i], iUpdOccAttr, &t));
        if (t == tOcc) tFound = ptLines[i];
    }
    NUV_FREE(ptLines);
    return tFound;
}

/* Whether the line puts a substitute child in the place of the child it names. */
static int bom_substitutes(void)
{
    return NUV_UPL_BOMS_value(fld_pos.SubstChildID)[0] != '\0' || NUV_UPL_BOMS_value(fld_pos.SubstChildRev)[0] != '\0';
}

int nuv_upl_bom_update_occ(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t tChildTag)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_update_occ");
    const tag_t tBvrTag = pidParent->BvrTag;
    if (iUpdOccAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_occurrence", &iUpdOccAttr));
    NUV_HDK_CALL(TREE_line_ask_attribute_tag(tChildTag, iUpdOccAttr, &pidChild->tOccTag));
    if (NUV_UPL_BOMS_is_set(gpszBomUpdateDeleteField) && NUV_UPL_BOMS_is_set(gpszBomUpdateDeleteValue) &&
        bom_delete_asked()) {
        const char *pszStatus;
        int iLast = NUV_HDK_CALL(ASSY_delete_occurrence(tBvrTag, pidChild->tOccTag));
        if (iLast != 0) {
            NUV_UPL_store_hdk_errors(iLast, "ASSY_delete_occurrence!", __FILE__, __LINE__);
            giOccsDeleteFailed++;
            pszStatus = "OCCURRENCE DELETE Failed";
        } else if ((iLast = NUV_HDK_CALL(ENT_save(tBvrTag))) != 0) {
            NUV_UPL_store_hdk_errors(iLast, "ENT_save on BVR failed!", __FILE__, __LINE__);
            /* the deletion goes with the failed save: the next match's save would store it */
            nuv_upl_bom_drop_unsaved(tBvrTag);
            giBomsParentBvrUpdateFailCount++;
            giOccsDeleteFailed++;
            pszStatus = "OCCURRENCE DELETE Failed";
        } else {
            giBomsParentBvrUpdateCount++;
            giOccsDeleted++;
            pszStatus = "OCCURRENCE DELETED";
        }
        if (iLast == 0)
            NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, pszStatus, NUV_UPL_STORE_NEW);
        else
            NUV_UPL_BOMS_status(pszStatus, NUV_UPL_STORE_NEW);
        retcode = iLast;
        if (iLast == 0) NUV_HDK_CALL(TREE_update_pse(tBvrTag));
        NUV_UPL_write_line();
        return iLast;
    }
    /* the update's failure row: the matched line as the row names it, its failure appended; a
       parent whose view this run made counts no "BVRs UPDATED" */
    NUV_UPL_BOMS_occ_step_begin("OCCURRENCE UPDATE Failed", gpaszOutputValues[NUV_UPL_COL_NOTES], &giOccsUpdateFailed,
                                giBomsBvrCreated ? NULL : pidParent, s_iLineSameParent);
    NUV_UPL_BOMS_occ_step_row_words();
    int f = 0;
    if (fld_pos.SubstChildID > 0 || fld_pos.SubstChildRev > 0) {
        if (nuv_upl_bom_substitute_child(tBvrTag, pidChild) != 0) f = 1;
    }
    /* the occurrence updated is found again by the line's key, but for the child a substitute gives
       it; a substitution that failed fails the line, which is not judged further */
    const int eChange = f != 0 ? NUV_UPL_BOMS_OCC_UNJUDGED
                        : bom_substitutes() ? NUV_UPL_BOMS_OCC_SUBSTITUTED
                                            : NUV_UPL_BOMS_OCC_UPDATED;
    if (NUV_UPL_bom_set_occ_details(pidParent, pidChild, eChange) != 0) f++;
    if (f != 0) {
        giBomsParentBvrUpdateFailCount++;
        giOccsUpdateFailed++;
        NUV_UPL_BOMS_status("OCCURRENCE UPDATE Failed", NUV_UPL_STORE_APPEND);
    } else {
        NUV_HDK_CALL(TREE_update_pse(tBvrTag));
        giBomsParentBvrUpdateCount++;
        giOccsUpdated++;
        NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "OCCURRENCE UPDATED", NUV_UPL_STORE_APPEND);
    }
    NUV_UPL_write_line();
    if (fld_pos.Alternates > 0 && gaszFields[fld_pos.Alternates][0] != '\0') {
        /* in UPDATE OCCURRENCES the details' save reopened the window: find the line again there */
        const tag_t tLine = geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES
                                ? NUV_UPL_BOMS_line_of_occ(gtBomsParentLine, pidChild->tOccTag)
                                : tChildTag;
        if (remove_alternates(tLine) != 0) f++;
        if (strcmp(gaszFields[fld_pos.Alternates], "NULL") != 0 && add_alternates(pidParent, pidChild->tOccTag) != 0)
            f++;
        const int iSave = NUV_HDK_CALL(ENT_save(tBvrTag));
        if (iSave != 0) {
            NUV_UPL_store_hdk_errors(iSave, "ENT_save on BVR failed!", __FILE__, __LINE__);
            nuv_upl_bom_drop_unsaved(tBvrTag);
            giBomsParentBvrUpdateFailCount++;
            f++;
        } else {
            giBomsParentBvrUpdateCount++;
        }
        NUV_HDK_CALL(TREE_update_pse(tBvrTag));
    }
    NUV_UPL_step_end();
    return f;
}

int NUV_UPL_BOMS_update_candidates(tag_t tBvr, int **ppiPlaces)
{
    *ppiPlaces = NULL;
    for (int k = 0; k < giBomsUpdateFieldCount; k++) {
        const int p = gpiBomsUpdateFieldIds[k];
        const NUV_UPL_colon_field_t *pcf = gfdFieldData[p].patColonField;
        const char *pszCode = pcf != NULL ? pcf->obj_type_code : "";
        if (pszCode[0] != '\0' && strcmp(pszCode, "BL") != 0) continue;
        /* the value as the line's write reads it: the line's occurrences hold what it wrote */
        char *pszKey = NUV_UPL_field_value_as_read(p, NULL, NULL);
        const int iPlaces = strcmp(pszKey, "*") == 0
                                ? -1
                                : NUV_UPL_BOMS_find_lines(gfdFieldData[p].iBomAttrID, tBvr,
                                                          strcmp(pszKey, "NULL") == 0 ? "" : pszKey, ppiPlaces);
        NUV_FREE(pszKey);
        if (iPlaces >= 0) return iPlaces;
    }
    return -1;
}

/* The listed lines that may hold the line's substitute in the child's place: those of the
 * substitute's item id (the places, as NUV_UPL_BOMS_find_lines gives them), -1 for all. */
static int bom_substituted_candidates(tag_t tBvr, int **ppiPlaces)
{
    static int iItemIdAttr = 0;
    *ppiPlaces = NULL;
    if (NUV_UPL_BOMS_value(fld_pos.SubstChildID)[0] == '\0') return -1;
    const char *pszSubst = NUV_UPL_BOMS_substitute_item_text();
    if (iItemIdAttr == 0 && NUV_HDK_CALL(TREE_line_look_up_attribute("bl_item_item_id", &iItemIdAttr)) != 0) return -1;
    return NUV_UPL_BOMS_find_lines(iItemIdAttr, tBvr, pszSubst, ppiPlaces);
}

/* Reads the line's key values as their writes read them, before anything is searched or changed:
 * a value the write would refuse (a quantity that is no number) refuses the line, and its failure
 * is the update of the occurrence, named by the child, as the update that met the value reports. */
static int bom_update_key_refused(const NUV_UPL_item_data_t *pidParent, const NUV_UPL_item_data_t *pidChild)
{
    char szName[2 * NUV_UPL_ID_SIZE + 4];
    if (pidChild->RevID[0] != '\0')
        NUV_STR_format(szName, "%s / %s", NUV_UPL_BOMS_value(fld_pos.ChildID), NUV_UPL_BOMS_value(fld_pos.ChildRev));
    else
        NUV_STR_copy(szName, sizeof szName, NUV_UPL_BOMS_value(fld_pos.ChildID));
    /* the child is not looked up yet: the row names it by the line's ids, without a type */
    NUV_UPL_step_begin("", szName, "OCCURRENCE UPDATE Failed", &giOccsUpdateFailed);
    NUV_UPL_BOMS_parent_fail_tally(pidParent, s_iLineSameParent, 0);
    const int iRefused = NUV_UPL_BOMS_read_occurrence_key();
    NUV_UPL_step_end();
    return iRefused;
}

/* Whether the child of the occurrence found (id, its ids read) is the item the line names (and
 * the revision, when the line gives one): a key without ChildID may find an occurrence of another
 * child. Under BOM FIND OCC BY NAME AS ID the line names its child by the name the key matched. */
static int bom_found_child_named(const NUV_UPL_item_data_t *pid)
{
    if (giBomFindOccByNameAsID) return 1;
    if (strcasecmp(pid->ItemID, NUV_UPL_BOMS_value(fld_pos.ChildID)) != 0) return 0;
    const char *pszRev = NUV_UPL_BOMS_value(fld_pos.ChildRev);
    return pszRev[0] == '\0' || giBomUpdateAddOccurrences == 2 || pid->RevTag == NULLTAG ||
           strcasecmp(pid->RevID, pszRev) == 0;
}

/* The child of the occurrence the line found, taken from its BOM line, gets the line's values
 * when it is the child the line names; else the named child is looked up and gets them (its
 * lookup's failure is the row's error). Returns 1 when a value was refused (the line is then
 * undone). */
static int bom_found_child_values(const NUV_UPL_item_data_t *pidChild, tag_t tLine)
{
    bom_child_options();
    if (!coChild.UpdateItem && !coChild.UpdateRev) return 0;
    /* a line that deletes the occurrence writes nothing on its child */
    if (NUV_UPL_BOMS_is_set(gpszBomUpdateDeleteField) && NUV_UPL_BOMS_is_set(gpszBomUpdateDeleteValue) &&
        bom_delete_asked())
        return 0;
    NUV_UPL_item_data_t id = *pidChild;
    id.tBomLineOccTag = tLine;
    if (get_bl_occ_child_data(&id) != 0 || id.ItemTag == NULLTAG) return 0;
    if (PART_ask_id(id.ItemTag, id.ItemID) != 0 || DSK_ask_object_type(id.ItemTag, id.ItemType) != 0) return 0;
    if (id.RevTag != NULLTAG &&
        (PART_ask_rev_id(id.RevTag, id.RevID) != 0 || DSK_ask_object_type(id.RevTag, id.RevType) != 0))
        id.RevTag = NULLTAG;
    if (!bom_found_child_named(&id)) {
        /* the occurrence found keeps its child: the lookup fills a record of its own */
        NUV_UPL_item_data_t idNamed = *pidChild;
        int iResult = 0;
        NUV_UPL_BOMS_child_step(&idNamed, &iResult);
        return giLineRefused;
    }
    giWriteLineDisabled = 1;
    NUV_UPL_BOMS_item_step_begin(id.ItemID);
    bom_write_child_values(&id);
    giWriteLineDisabled = 0;
    NUV_UPL_BOMS_item_step_outcome(&id, NUV_UPL_BOMS_value(fld_pos.ChildRev), 0, NULL);
    NUV_UPL_step_end();
    return giLineRefused;
}

/* The listed line at place i is the n-th the line matched: its names go into the row and it is
 * updated (a line that matched first writes its child values before). Returns 1 when the line
 * was refused: it ends, and the other matches are left as they are. */
static int bom_update_match(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t tLine, int i, int n,
                            int iListing)
{
    char *pszName = NULL, *pszType = NULL;
    NUV_HDK_CALL(TREE_line_ask_attribute_string(tLine, iBomLnAttr, &pszName));
    NUV_HDK_CALL(TREE_line_ask_attribute_string(tLine, iRevTypeAttr, &pszType));
    if (pszType != NULL) NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszType, NUV_UPL_STORE_ADD);
    if (pszName != NULL) NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_ADD);
    NUV_FREE(pszName);
    NUV_FREE(pszType);
    if (n > 1) {
        NUV_STR_format(gszMsg, "(%d)", n);
        NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_NEW);
    }
    /* the line's child values once, before its occurrences change; refused, the line ends */
    if (n == 1 && !giLineRefused && bom_found_child_values(pidChild, tLine)) return 1;
    const int iDeletedBefore = giOccsDeleted;
    nuv_upl_bom_update_occ(pidParent, pidChild, tLine);
    /* in UPDATE OCCURRENCES the details' save closed the window the line was listed in */
    NUV_UPL_BOMS_find_updated(iListing, i, geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES ? NULLTAG : tLine,
                              giOccsDeleted != iDeletedBefore);
    gtBomsOcc = pidChild->tOccTag;
    return giLineRefused;
}

/* The listed lines ptLines (iCount) the line's key finds, in listing order, each matched and updated
 * (the first only in UPDATE OCCURRENCES); iSubstituted asks instead for the lines the line's
 * substitution has made already: its substitute child in the place of the child, every other key
 * column as the key reads it. Returns the number matched. */
static int bom_update_matches(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, const tag_t *ptLines,
                              int iCount, int iListing, int iSubstituted)
{
    /* the lines that can match, in listing order: those of the item the key names, else all */
    int *piPlaces = NULL;
    if (iSubstituted) NUV_UPL_BOMS_read_substitute_values();
    const int iPlaces = iSubstituted ? bom_substituted_candidates(pidParent->BvrTag, &piPlaces)
                                     : NUV_UPL_BOMS_update_candidates(pidParent->BvrTag, &piPlaces);
    int n = 0;
    for (int k = 0; k < (iPlaces >= 0 ? iPlaces : iCount); k++) {
        const int i = iPlaces >= 0 ? piPlaces[k] : k;
        pidChild->tBomLineOccTag = ptLines[i];
        if (iSubstituted ? !NUV_UPL_BOMS_substituted_occ_matches(ptLines[i])
                         : !nuv_upl_bom_check_occ_by_fields(ptLines[i], giBomsUpdateFieldCount, gpiBomsUpdateFieldIds))
            continue;
        n++;
        if (bom_update_match(pidParent, pidChild, ptLines[i], i, n, iListing) ||
            geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES)
            break;
    }
    NUV_FREE(piPlaces);
    return n;
}

int nuv_upl_bom_update_child(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_update_child");
    NUV_UPL_BOMS_build_occurrence_key();
    /* On a view this run made every line adds, as the first run of the file did, unless its key
     * finds what an earlier line of the run added: a key value no write can take finds nothing
     * there, and the add's own write refuses it in the add's words. */
    const int iCreated = giBomsBvrCreated;
    int iKeyRefused = 0;
    if (iCreated)
        iKeyRefused = NUV_UPL_BOMS_read_occurrence_key_quietly();
    else if (bom_update_key_refused(pidParent, pidChild))
        return 0;
    NUV_UPL_BOMS_free_children();
    /* the view revision opened for the update: its lock or its listing (a lock another process
       holds) fails the line, which is undone with the parent's tallies: it counts its one failed
       update of a view revision at once */
    int iResult = 0;
    {
        char szParent[2 * NUV_UPL_ID_SIZE + 4];
        NUV_STR_format(szParent, sizeof szParent, "%s / %s", pidParent->ItemID, pidParent->RevID);
        NUV_UPL_step_scope step("", szParent, "BVR UPDATE Failed", &giBvrsUpdateFailed);
        iResult = NUV_UPL_refresh(pidParent->BvrTag, 1);
        if (iResult != 0) {
            giBomsParentBvrUpdateFailCount++;
            NUV_UPL_BOMS_status("BVR UPDATE Failed", NUV_UPL_STORE_APPEND);
            NUV_UPL_write_line();
            return BOM_STEP_CHECK(iResult);
        }
        iResult = nuv_upl_bom_get_children(pidParent);
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "nuv_upl_bom_get_children failed!", __FILE__, __LINE__);
            /* the lock of this call must not block later lines */
            NUV_HDK_CALL(ENT_refresh(pidParent->BvrTag, false));
            /* a line of the parent before has its row: this one names the parent again */
            NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pidParent->RevType, NUV_UPL_STORE_FROM_NULL);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szParent, NUV_UPL_STORE_FROM_NULL);
            NUV_UPL_BOMS_status("BVR UPDATE Failed", NUV_UPL_STORE_APPEND);
            NUV_UPL_write_line();
            return BOM_STEP_CHECK(iResult);
        }
    }
    const int iListing = NUV_UPL_BOMS_find_follow(pidParent->BvrTag);
    if (iBomLnAttr == 0) {
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_line_name", &iBomLnAttr));
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_rev_object_type", &iRevTypeAttr));
    }
    /* the details may save and reopen the window, or list the lines anew: UPDATE ALL OCCURRENCES,
       which goes on through the listing after an update, works on a copy of it; UPDATE OCCURRENCES
       reads none of it after its one update (a copy would cost a line what all the lines cost) */
    const int iCount = giBomsOccurrenceCount;
    const int iCopy = geBomUpdateMode != NUV_UPL_BOM_UPDATE_OCCURRENCES;
    tag_t *ptLines = gptBomsOccurrenceTags;
    if (iCopy) {
        ptLines = (tag_t *)NUV_HEAP_alloc((size_t)(iCount > 0 ? iCount : 1) * sizeof(tag_t));
        if (iCount > 0) memcpy(ptLines, gptBomsOccurrenceTags, (size_t)iCount * sizeof(tag_t));
    }
    int n = iKeyRefused ? 0 : bom_update_matches(pidParent, pidChild, ptLines, iCount, iListing, 0);
    /* a substitute line whose child its first run replaced finds the substitute in its place: its
       work stands, and the line is the update of that occurrence, never a new add of the child */
    if (n == 0 && !iKeyRefused && bom_substitutes())
        n = bom_update_matches(pidParent, pidChild, ptLines, iCount, iListing, 1);
    if (iCopy) NUV_FREE(ptLines);
    if (n == 0) {
        /* a delete finds nothing to delete; on a view made before, the BOM UPDATE DELETE FIELD
           column left empty while no value is set asks for one too, where the view this run made
           takes the line's add */
        const int iDelete = giBomDeleteFieldPos > 0 && bom_delete_asked() &&
                            (!iCreated || NUV_UPL_BOMS_is_set(gpszBomUpdateDeleteValue));
        if (!iCreated || iDelete) {
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_BOMS_value(fld_pos.ChildID), NUV_UPL_STORE_ADD);
            if (pidChild->RevID[0] != '\0') {
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, " / ", NUV_UPL_STORE_ADD);
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_BOMS_value(fld_pos.ChildRev), NUV_UPL_STORE_ADD);
            }
            NUV_UPL_BOMS_status("OCC NOT FOUND", NUV_UPL_STORE_NEW);
        }
        if (iDelete) {
            NUV_UPL_BOMS_notes("Could not delete", NUV_UPL_STORE_NEW);
            NUV_UPL_write_line();
            giOccsNotFound++;
        } else if (giBomUpdateAddOccurrences || iCreated) {
            pidChild->tBomLineOccTag = NULLTAG;
            nuv_upl_bom_add_child(pidParent, pidChild);
        } else {
            NUV_UPL_BOMS_status("NOT ADDING", NUV_UPL_STORE_APPEND);
            NUV_UPL_BOMS_notes("(Add Occ is OFF)", NUV_UPL_STORE_APPEND);
            NUV_UPL_write_line();
        }
    }
    NUV_HDK_CALL(ENT_refresh(pidParent->BvrTag, false));
    return 0;
}

/* ================================================================================================
 * The BOM line driver
 * ================================================================================================ */

/* The per-parent tallies become one "BVRs" "UPDATED" result. */
static void bom_close_tallies(void)
{
    /* a parent whose failure a refused line counted counts nothing more */
    if (NUV_UPL_BOMS_parent_counted(&gbmBomMemory.idParent)) {
        giBomsParentBvCreatedCount = giBomsParentBvrUpdateCount = giBomsParentBvrUpdateFailCount = 0;
        return;
    }
    if (giBomsParentBvCreatedCount == 0) {
        if (giBomsParentBvrUpdateFailCount != 0)
            giBvrsUpdateFailed++;
        else if (giBomsParentBvrUpdateCount != 0)
            giBvrsUpdated++;
    }
    giBomsParentBvCreatedCount = giBomsParentBvrUpdateCount = giBomsParentBvrUpdateFailCount = 0;
}

/* The lock the driver took for occurrences made on an existing BVR directly. */
static void bom_release_driver_lock(void)
{
    if (gbmBomMemory.sgtLockedBvr == NULLTAG) return;
    NUV_HDK_CALL(ENT_save(gbmBomMemory.sgtLockedBvr));
    NUV_HDK_CALL(ENT_refresh(gbmBomMemory.sgtLockedBvr, false));
    gbmBomMemory.sgtLockedBvr = NULLTAG;
}

void NUV_UPL_BOMS_close_parent(void)
{
    if (gbmBomMemory.iFirstParent) return; /* none open */
    NUV_UPL_get_or_set_site(NULLTAG, 0);
    bom_release_driver_lock();
    NUV_UPL_unload_object(gbmBomMemory.idParent.ItemTag);
    NUV_UPL_unload_object(gbmBomMemory.idParent.RevTag);
    NUV_UPL_unload_object(gbmBomMemory.idParent.BvTag);
    NUV_UPL_unload_object(gbmBomMemory.idParent.BvrTag);
    nuv_upl_bom_close_window();
    NUV_UPL_BOMS_ask_window_close();
    gbmBomMemory.iFirstParent = 1;
}

void nuv_upl_bom_count_last_parent(void)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_count_last_parent");
    bom_close_tallies();
    bom_release_driver_lock();
    NUV_UPL_BOMS_ask_window_close();
    /* the publish-link target window lives only as long as the run */
    NUV_UPL_BOMS_pl_close_target();
}

/* A child id or revision id longer than an id takes is measured before the line opens its parent:
   never cut (a cut id could name another item), and nothing of the line is written. */
static int bom_child_ids_fit(void)
{
    if (strlen(NUV_UPL_BOMS_value(fld_pos.ChildID)) < NUV_UPL_ID_SIZE &&
        (fld_pos.ChildRev <= 0 || strlen(gaszFields[fld_pos.ChildRev]) < NUV_UPL_ID_SIZE))
        return 1;
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "ChildID/ChildRev", NUV_UPL_STORE_ADD);
    NUV_UPL_store_error("ChildID or ChildRev longer than 128 characters!");
    NUV_UPL_BOMS_status("BAD CHILD", NUV_UPL_STORE_APPEND);
    giBadChildren++;
    giOccsCreateFailed++;
    NUV_UPL_write_line();
    return 0;
}

/* The "BAD PARENT" row of a line with a child under a bad parent: its child is a bad parent's
   occurrence, and an occurrence not made. */
static void bom_bad_parent_child_row(void)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_BOMS_value(fld_pos.ChildID), NUV_UPL_STORE_ADD);
    NUV_UPL_BOMS_status("BAD PARENT", NUV_UPL_STORE_APPEND);
    NUV_UPL_store_error("BAD PARENT");
    giBadParentOccs++;
    giOccsCreateFailed++;
    NUV_UPL_write_line();
}

/* A further line of a bad parent: the parent's ids and "SAME BAD PARENT", then its child's row. */
static void bom_same_bad_parent_rows(NUV_UPL_item_data_t *pidParent, int iHasChild)
{
    NUV_UPL_write_line();
    NUV_UPL_ITEMS_store_values_for_rev(pidParent);
    NUV_UPL_BOMS_status("SAME BAD PARENT", NUV_UPL_STORE_APPEND);
    NUV_UPL_store_error("SAME BAD PARENT");
    /* a line without a child counts its failure on its parent, as its first line did */
    if (!iHasChild) giBadParents++;
    NUV_UPL_write_line();
    if (iHasChild) bom_bad_parent_child_row();
}

/* The parent's columns: its id and the .KEY columns of a parent, found once a run. */
static void bom_parent_columns(void)
{
    if (iParentKeyFieldsCount != -1) return;
    iParentKeyFieldsCount = 0;
    NUV_UPL_find_fields(NULL, "ItemID,ParentID", NULL, &iParentKeyFieldsCount, &piParentKeyFields);
    NUV_UPL_find_fields(NULL, NULL, "KEY,PARENT", &iParentKeyFieldsCount, &piParentKeyFields);
    NUV_UPL_BOMS_resolve_names();
}

/* ---- the things of a BOM line: its parent item, and the parent's view that a line with a child,
   an option or a rule builds ---------------------------------------------------------------------- */
static void bom_thing_parent_key(NUV_UPL_thing_key_t *pKey)
{
    bom_parent_columns();
    if (NUV_UPL_BOMS_value(item_pos.ID)[0] == '\0') return;
    for (int i = 0; i < iParentKeyFieldsCount; i++) NUV_UPL_thing_key_column(pKey, piParentKeyFields[i]);
    pKey->iNamed = 1;
}

static int bom_thing_builds_view(void)
{
    return NUV_UPL_BOMS_value(fld_pos.ChildID)[0] != '\0' || NUV_UPL_BOMS_value(fld_pos.MVarOptName)[0] != '\0' ||
           NUV_UPL_BOMS_value(fld_pos.LVarOptName)[0] != '\0' || NUV_UPL_BOMS_value(fld_pos.LVarRuleName)[0] != '\0';
}

static void bom_thing_view_key(NUV_UPL_thing_key_t *pKey)
{
    bom_thing_parent_key(pKey);
    if (!pKey->iNamed || !bom_thing_builds_view()) {
        pKey->iNamed = 0;
        return;
    }
    NUV_UPL_thing_key_column(pKey, rev_pos.ID);
    NUV_UPL_thing_key_add(pKey, gpszViewType);
}

/* The line's parent by the parent's own search, its revision (the latest for none) in pid. */
static void bom_thing_parent(NUV_UPL_item_data_t *pid)
{
    init_item_data(pid);
    if (NUV_UPL_ITEMS_find_item(NUV_UPL_BOMS_value(item_pos.ID), iParentKeyFieldsCount, piParentKeyFields,
                                &pid->ItemTag) != 0)
        pid->ItemTag = NULLTAG;
    if (pid->ItemTag == NULLTAG) return;
    const char *pszRev = rev_pos.ID > 0 ? gaszFields[rev_pos.ID] : "";
    if (pszRev[0] == '\0')
        NUV_HDK_CALL(PART_ask_latest_rev(pid->ItemTag, &pid->RevTag));
    else if (NUV_RSRCH_find_revision(pid->ItemTag, pszRev, &pid->RevTag) != 0)
        pid->RevTag = NULLTAG;
}

static int bom_thing_parent_stands(void)
{
    NUV_UPL_item_data_t idParent;
    bom_thing_parent(&idParent);
    return idParent.ItemTag != NULLTAG;
}

static int bom_thing_view_stands(void)
{
    NUV_UPL_item_data_t idParent;
    bom_thing_parent(&idParent);
    if (idParent.RevTag == NULLTAG || nuv_upl_bom_find_bvr(&idParent) != 0) return 0;
    return idParent.BvrTag != NULLTAG;
}

/* A line of a parent, or of a view, that went with a failed line: a further line of a bad parent. */
static void bom_thing_follows(void)
{
    NUV_UPL_item_data_t idParent;
    init_item_data(&idParent);
    NUV_UPL_BOMS_copy_id(idParent.ItemID, NUV_UPL_BOMS_value(item_pos.ID));
    if (rev_pos.ID > 0) NUV_UPL_BOMS_copy_id(idParent.RevID, gaszFields[rev_pos.ID]);
    NUV_STR_copy(idParent.ItemType, NUV_UPL_ITEMS_line_item_type());
    if (idParent.RevID[0] != '\0') NUV_STR_format(idParent.RevType, "%sRevision", idParent.ItemType);
    giOutputIndentReset = 1;
    bom_same_bad_parent_rows(&idParent, NUV_UPL_BOMS_value(fld_pos.ChildID)[0] != '\0');
}

static const NUV_UPL_thing_kind_t s_aBomKinds[] = {
    {"BOM PARENT", bom_thing_parent_key, bom_thing_parent_stands, bom_thing_follows, &giBadParents, "",
     "SAME BAD PARENT"},
    {"BOM VIEW", bom_thing_view_key, bom_thing_view_stands, bom_thing_follows, &giBadParents, "",
     "SAME BAD PARENT"},
};

const NUV_UPL_thing_kind_t *NUV_UPL_BOMS_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aBomKinds / sizeof s_aBomKinds[0]);
    return s_aBomKinds;
}

int create_bom_parent_child(void)
{
    NUV_TRACE_SCOPE("create_bom_parent_child");
    giBatchCtrlNoAutoStop = 1;
    bom_parent_columns();
    gtBomsOcc = NULLTAG;
    if (!giUpdateBoms) geBomUpdateMode = NUV_UPL_BOM_ADD_OCCURRENCES;
    giOutputIndentReset = 1;
    const int iUpdateMode =
        geBomUpdateMode == NUV_UPL_BOM_UPDATE_OCCURRENCES || geBomUpdateMode == NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES;
    const int iHasChild = NUV_UPL_BOMS_value(fld_pos.ChildID)[0] != '\0';
    /* a parent let go (NUV_UPL_BOMS_close_parent) is opened again by the next line, whatever its keys */
    const int iSameParent = iParentKeyFieldsCount > 0 && !gbmBomMemory.iFirstParent &&
                            NUV_UPL_are_same_field_values(iParentKeyFieldsCount, piParentKeyFields) &&
                            NUV_UPL_is_same_field_value(rev_pos.ID);
    int iResult = 0;
    s_iLineSameParent = iSameParent;
    /* A manufacturing line builds its process structure here after it wrote its process and
     * operation: its group (the process's lines) was begun by the line driver before that. */
    const int iUnderMfg = gpszMode != NULL && strcmp(gpszMode, "MFG") == 0;
    /* The lines of one parent are committed together: a run that ends among them leaves none. */
    if (!iUnderMfg) NUV_UPL_unit_group(iSameParent);
    /* A manufacturing line lets its process go at its end (its locks go with the line), yet the
       lines of one process revision are one parent: its next line (lines that name no process, or
       that were undone, between), opens it again and adds to what the lines before added, which REPLACE ALL and the pre-delete
       of an update do not take away again. */
    giBomsParentReopened = iUnderMfg && gbmBomMemory.iFirstParent && NUV_UPL_mfg_line_reopens_structure();
    if (iSameParent) {
        gbmBomMemory.iSameParentCount++;
    } else {
        gbmBomMemory.iSameParentCount = 0;
        gbmBomMemory.iLastLineHadChild = 0;
        /* a manufacturing line ends its batch at its own start, by its process */
        NUV_UPL_check_pending_batch_stop(iUnderMfg);
        if (giBatchCtrlForceStop) {
            NUV_TRACE_LEAVE_AS("create_bom_parent_child (giBatchCtrlForceStop is set!)");
            return 0;
        }
    }
    if (iHasChild && !bom_child_ids_fit()) return -1;
    if (!iSameParent) {
        bom_close_tallies();
        NUV_UPL_BOMS_close_parent();
        gbmBomMemory.iFirstParent = 0;
        giBomsBvrCreated = 0;
        NUV_UPL_BOMS_find_reset();
        const logical lSaved = glCheckSameItem;
        glCheckSameItem = false;
        giWriteLineDisabled = 1;
        NUV_UPL_BOMS_item_step_begin(NUV_UPL_BOMS_value(item_pos.ID));
        iResult = nuv_upl_bom_get_parent(&gbmBomMemory.idParent, iParentKeyFieldsCount, piParentKeyFields);
        giWriteLineDisabled = 0;
        glCheckSameItem = lSaved;
        if (iResult != 0 || gbmBomMemory.idParent.ItemTag == NULLTAG) {
            gbmBomMemory.iBadParent = 1;
            giBadParents++;
        } else {
            gbmBomMemory.iBadParent = 0;
        }
        NUV_UPL_BOMS_item_step_outcome(&gbmBomMemory.idParent, NUV_UPL_BOMS_value(rev_pos.ID), gbmBomMemory.iBadParent, &giBadParents);
        /* the line's child is then one of a bad parent */
        if (gbmBomMemory.iBadParent && iHasChild) NUV_UPL_step_tally(&giBadParentOccs);
        NUV_UPL_step_end();
        NUV_UPL_BOMS_parent_opened(&gbmBomMemory.idParent);
        /* a process the manufacturing line made: its row goes with the line should it be undone */
        if (iUnderMfg) NUV_UPL_BOMS_row_of_made(&gbmBomMemory.idParent);
    }
    NUV_UPL_store_field_value(item_pos.ID);
    NUV_UPL_store_field_value(rev_pos.ID);
    NUV_UPL_store_field_values(iParentKeyFieldsCount, piParentKeyFields);

    const int iHasOption =
        NUV_UPL_BOMS_value(fld_pos.MVarOptName)[0] != '\0' || NUV_UPL_BOMS_value(fld_pos.LVarOptName)[0] != '\0';
    const int iHasCondition =
        NUV_UPL_BOMS_value(fld_pos.MVarOptCond)[0] != '\0' || NUV_UPL_BOMS_value(fld_pos.LVarOptCondition)[0] != '\0';
    const int iHasRule = NUV_UPL_BOMS_value(fld_pos.LVarRuleName)[0] != '\0';

    if (gbmBomMemory.iBadParent) {
        if (iSameParent) {
            bom_same_bad_parent_rows(&gbmBomMemory.idParent, iHasChild);
        } else {
            NUV_UPL_write_line();
            if (iHasChild) bom_bad_parent_child_row();
        }
        NUV_UPL_unload_object(gbmBomMemory.idParent.BvrTag);
        return -1;
    }

    int iNeedBvr = 0;
    if (!iSameParent)
        iNeedBvr = iHasOption || iHasChild || iHasRule;
    else if (gbmBomMemory.idParent.BvrTag == NULLTAG)
        iNeedBvr = iHasOption || iHasRule || (iHasChild && !gbmBomMemory.iLastLineHadChild);
    else
        NUV_UPL_get_or_set_site(gbmBomMemory.idParent.BvrTag, 1);
    if (iNeedBvr) {
        if (gbmBomMemory.iSameParentCount == 1 && !gbmBomMemory.iLastLineHadChild) {
            NUV_STR_format(gszMsg, "%s / %s", gbmBomMemory.idParent.ItemID, gbmBomMemory.idParent.RevID);
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_NEW);
        }
        iResult = nuv_upl_bom_get_bvr(&gbmBomMemory.idParent);
        if (iResult != 0) gbmBomMemory.iBadParent = 1;
        if (gbmBomMemory.idParent.BvTag != NULLTAG) NUV_UPL_BOMS_notes(gpszViewType, NUV_UPL_STORE_APPEND);
        if (gbmBomMemory.iLastLineHadChild) NUV_UPL_write_line();
    }
    gbmBomMemory.iLastLineHadChild = iHasChild;

    /* a ChildID "*" is the pre-delete's "every child": with both pre-delete options it only
       deletes; without them it names no child (the search would read it as any child, while a
       new view's line would add an item "*"), and the line is refused */
    if (strcmp(NUV_UPL_BOMS_value(fld_pos.ChildID), "*") == 0) {
        if (NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteAttr) && NUV_UPL_BOMS_is_set(gpszBomUpdatePreDeleteValue)) {
            NUV_UPL_write_line();
            return 0;
        }
        /* the line is undone whole: its row and counts are those of its failure */
        NUV_UPL_write_line();
        NUV_UPL_step_begin("", "*", "BAD CHILD", &giBadChildren);
        NUV_UPL_step_tally(&giOccsCreateFailed);
        NUV_UPL_store_refusal("ChildID \"*\" names no child: it stands for every child only with BOM UPDATE PRE "
                              "DELETE ATTR and BOM UPDATE PRE DELETE VALUE!");
        NUV_UPL_step_end();
        return -1;
    }
    if (iUpdateMode && !gbmBomMemory.iBadParent && !giBomsBvrCreated && gbmBomMemory.idParent.BvrTag != NULLTAG) {
        iResult = NUV_UPL_refresh(gbmBomMemory.idParent.BvrTag, 1);
        if (iResult != 0) {
            NUV_UPL_BOMS_status("BVR UPDATE Failed", NUV_UPL_STORE_NEW);
            /* the line fails and is undone with the parent's tallies: its failed update counts now */
            giBvrsUpdateFailed++;
            gbmBomMemory.iBadParent++;
        }
    }
    if (gbmBomMemory.iBadParent) {
        NUV_UPL_write_line();
        if (iHasChild) bom_bad_parent_child_row();
        NUV_UPL_unload_object(gbmBomMemory.idParent.BvrTag);
        return -1;
    }
    if ((gbmBomMemory.iSameParentCount == 0 || gtBomsWindow == NULLTAG) && gbmBomMemory.idParent.BvrTag != NULLTAG &&
        (iUpdateMode || iHasOption || iHasCondition || iHasRule || !giUsePSCreateOcc)) {
        /* the window's own failure is traced by its calls; the line's result stays that of its steps */
        nuv_upl_bom_create_window_main(&gbmBomMemory.idParent);
    }
    if (!iHasChild) {
        if (iHasOption) {
            NUV_UPL_BOMS_option_step_begin(&gbmBomMemory.idParent, iSameParent);
            iResult = NUV_UPL_bom_set_variant_option(&gbmBomMemory.idParent);
            NUV_UPL_step_end();
        }
        if (iHasRule) {
            (*gpiOutputIndent)++;
            iResult = NUV_UPL_bom_set_legacy_optrule(&gbmBomMemory.idParent, gtBomsWindow);
            (*gpiOutputIndent)--;
        }
        NUV_UPL_write_line();
        return iResult;
    }
    NUV_UPL_write_line();
    giOutputIndentReset = 0;
    *gpiOutputIndent = 1;
    /* an update line searches by its key also on a view this run made: a line whose key finds an
       occurrence an earlier line added updates it, so that the run leaves what a rerun leaves */
    if (iUpdateMode) {
        init_item_data(&gbmBomMemory.idChild);
        /* the ids fit: measured at the line's start */
        NUV_UPL_BOMS_copy_id(gbmBomMemory.idChild.ItemID, NUV_UPL_BOMS_value(fld_pos.ChildID));
        if (fld_pos.ChildRev > 0) NUV_UPL_BOMS_copy_id(gbmBomMemory.idChild.RevID, gaszFields[fld_pos.ChildRev]);
    } else {
        /* occurrences made on an existing view revision (directly, or alternates added to a line
           the window has saved) need its lock: taken once, released when the parent closes, and
           taken before the child is looked up, so that a view revision the user may not write
           leaves no new child item behind */
        if (!giBomsBvrCreated && gbmBomMemory.sgtLockedBvr == NULLTAG && gbmBomMemory.idParent.BvrTag != NULLTAG) {
            if (NUV_UPL_refresh(gbmBomMemory.idParent.BvrTag, 1) != 0) {
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, NUV_UPL_BOMS_value(fld_pos.ChildID), NUV_UPL_STORE_ADD);
                NUV_UPL_BOMS_status("BVR UPDATE Failed", NUV_UPL_STORE_APPEND);
                giBomsParentBvrUpdateFailCount++;
                giOccsCreateFailed++;
                NUV_UPL_write_line();
                return -1;
            }
            gbmBomMemory.sgtLockedBvr = gbmBomMemory.idParent.BvrTag;
        }
        if (NUV_UPL_BOMS_child_step(&gbmBomMemory.idChild, &iResult)) {
            NUV_UPL_write_line();
            /* a child not had is a bad child and an occurrence not made */
            giOccsCreateFailed++;
            return iResult;
        }
        if (NUV_UPL_BOMS_is_set(gpszViewType)) {
            nuv_upl_bom_find_bvr(&gbmBomMemory.idChild);
            if (gbmBomMemory.idChild.BvTag != NULLTAG) NUV_UPL_BOMS_notes(gpszViewType, NUV_UPL_STORE_APPEND);
        }
    }
    if (iUpdateMode) {
        /* the rows of a view this run made are those of its adds */
        const int iIndent = !giBomsBvrCreated;
        (*gpiOutputIndent) += iIndent;
        iResult = nuv_upl_bom_update_child(&gbmBomMemory.idParent, &gbmBomMemory.idChild);
        (*gpiOutputIndent) -= iIndent;
    } else {
        iResult = nuv_upl_bom_add_child(&gbmBomMemory.idParent, &gbmBomMemory.idChild);
    }
    if (gtBomsOcc != NULLTAG) {
        iResult = nuv_upl_bom_set_incontext_absoccid(gtBomsOcc);
        if (iResult == 99)
            NUV_UPL_clear_line();
        else
            NUV_UPL_write_line();
    }
    gtBomsOcc = NULLTAG;
    NUV_UPL_clear_line();
    return iResult;
}

/* ================================================================================================
 * Run state
 * ================================================================================================ */

void NUV_UPL_BOMS_reset(void)
{
    nuv_upl_bom_close_window();
    NUV_UPL_BOM_VARIANTS_reset();
    NUV_UPL_BOMS_context_reset();
    NUV_UPL_BOMS_free_children();
    init_item_data(&gbmBomMemory.idParent);
    init_item_data(&gbmBomMemory.idChild);
    gtBomsParentLine = gtBomsOcc = gbmBomMemory.sgtLockedBvr = NULLTAG;
    giBomsBvrCreated = giBomsParentBvCreatedCount = giBomsParentBvrUpdateCount = giBomsParentBvrUpdateFailCount = 0;
    iParentKeyFieldsCount = -1;
    NUV_FREE(piParentKeyFields);
    gbmBomMemory.iSameParentCount = gbmBomMemory.iBadParent = gbmBomMemory.iLastLineHadChild = 0;
    gbmBomMemory.iFirstParent = 1;
    iParentOptionsSet = iChildOptionsSet = 0;
    iChildKeyFieldsCount = 0;
    NUV_FREE(piChildKeyFields);
    gbmBomMemory.tPrevChildItem = gbmBomMemory.tPrevChildRev = NULLTAG;
    gbmBomMemory.iChildLookedUp = 0;
    NUV_UPL_BOMS_lines_reset();
    NUV_UPL_BOMS_occ_reset();
    NUV_UPL_BOMS_find_reset();
    NUV_UPL_BOMS_steps_reset();
}

/* ================================================================================================
 * The memory of the line before
 * ================================================================================================ */

/* The main window open when the line began. */
static tag_t s_tLineWindow = NULLTAG;

static void bom_line_save(void)
{
    s_tLineWindow = gtBomsWindow;
    /* the same child is only the child of the line just before: a line that looked up none (its
       occurrence found, no child, a bad parent, a line the driver never saw) leaves none to take
       again; the line's memory as it began is kept already, so an undone line leaves this test to
       the next line again */
    if (!gbmBomMemory.iChildLookedUp) gbmBomMemory.tPrevChildItem = gbmBomMemory.tPrevChildRev = NULLTAG;
    gbmBomMemory.iChildLookedUp = 0;
}

/* The line was undone: the driver's state is that of the line before (put back as blocks), and
 * what the windows and indexes read of the site during the line is read again. The main window of
 * the line before is read anew; one the line opened is closed (the next line of that parent opens
 * it again). */
static void bom_line_restore(void)
{
    if (gtBomsWindow != NULLTAG && gtBomsWindow == s_tLineWindow) {
        NUV_UPL_BOMS_free_children();
        NUV_HDK_CALL(TREE_refresh_window(gtBomsWindow));
    } else {
        nuv_upl_bom_close_window();
    }
    NUV_UPL_BOMS_find_reset();
    NUV_UPL_BOMS_ask_window_close();
    NUV_UPL_BOMS_context_line_undone();
}

void NUV_UPL_BOMS_line_memory(void)
{
    NUV_UPL_line_memory(&gbmBomMemory, sizeof gbmBomMemory);
    NUV_UPL_line_memory_hooks(bom_line_save, bom_line_restore, NULL);
    NUV_UPL_BOMS_steps_line_memory();
    NUV_UPL_BOM_VARIANTS_cond_line_memory();
}
