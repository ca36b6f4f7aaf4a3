/*
 * nuv_upl_property_values.cpp
 *
 * The property value setter: one column of the current data line written into one property of an
 * existing object, a create input, a BOM line or a persistent attribute, with the column's dot
 * modifiers, the special values "NULL" and "$PARENT", reference resolution and the typed write.
 */
/* Built once the field model, configuration and library it stands on are part of the build. */
#include <string.h>
#include <stdlib.h>

#include "nuv_upl_property_values.h"
#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"

/* Column and data-file line of the setter's previous call (a table column is set once a line). */
static int giSetterLastField = -1;
static int giSetterLastLine = -1;

/* The prepared value of one setter call, handed from the preparation to the write. */
typedef struct pv_state_s {
    char *pszValue; /* heap: the value text                                   */
    int iListCount; /* the value list                                         */
    char **ppszList;
    tag_t tTag;    /* the resolved tag                                       */
    int iTagCount; /* the resolved tag list                                  */
    tag_t *ptTags;
    char *pszTypeName;    /* heap: the property's value type name                   */
    int iSpecialType;     /* 0 none, 1 special route, 2 done                        */
    char *pszSpecialName; /* heap                                                   */
    int iList, iTagRef, iBlank, iParent, iRux, iRuxPrepared, iParticipant, iLang, iDate;
    NUV_RUX_object_data_t rod;
    NUV_RUX_attr_data_t rad;
    int iStepResult;
    int iResolveErrors;
} pv_state_t;

static void pv_free_strings(char ***pppszList, int *piCount)
{
    if (*pppszList != NULL) {
        for (int i = 0; i < *piCount; i++) NUV_FREE((*pppszList)[i]);
        NUV_FREE(*pppszList);
    }
    *piCount = 0;
}

static void pv_free_state(pv_state_t *ps)
{
    NUV_FREE(ps->pszValue);
    pv_free_strings(&ps->ppszList, &ps->iListCount);
    NUV_FREE(ps->ptTags);
    ps->iTagCount = 0;
    NUV_FREE(ps->pszTypeName);
    NUV_FREE(ps->pszSpecialName);
}

/* A prepared value, freed on every way out of the function that holds it. */
struct pv_state_owner_t {
    pv_state_t st;
    pv_state_owner_t() { memset(&st, 0, sizeof(st)); }
    ~pv_state_owner_t() { pv_free_state(&st); }
    pv_state_owner_t(const pv_state_owner_t &) = delete;
    pv_state_owner_t &operator=(const pv_state_owner_t &) = delete;
};

static void pv_set_value(pv_state_t *ps, const char *pszText)
{
    char *pszNew = NUV_STR_dup(pszText);
    NUV_FREE(ps->pszValue);
    ps->pszValue = pszNew;
}

static void pv_add_tag(pv_state_t *ps, tag_t tTag)
{
    tag_t *ptNew = (tag_t *)NUV_HEAP_realloc(ps->ptTags, sizeof(tag_t) * (ps->iTagCount + 1));
    if (ptNew == NULL) return;
    ps->ptTags = ptNew;
    ps->ptTags[ps->iTagCount++] = tTag;
}

static const char *pv_separator(void)
{
    return (gpszMultiValueSeparator != NULL && gpszMultiValueSeparator[0] != '\0') ? gpszMultiValueSeparator : ",";
}

static NUV_UPL_field_props_t *pv_props(int iFieldNo)
{
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return NULL;
    return gfdFieldData[iFieldNo].pfpFieldProps;
}

/* ------------------------------------------------------------------------------------------------
 * Value-file messages, with the directory as the user configured it.
 * ------------------------------------------------------------------------------------------------ */
static void pv_value_file_error(const char *pszFileName, const char *pszPropName)
{
    const char *pszRoot = gpszValueFilesRootDir;
    if (pszRoot == NULL || pszRoot[0] == '\0') {
        NUV_STR_format(gszMsg, "Unable to open value file '%s' for property '%s'!", pszFileName, pszPropName);
    } else if (pszRoot[strlen(pszRoot) - 1] == '\\') {
        NUV_STR_format(gszMsg, "Unable to open value file '%s%s' for property '%s'!", pszRoot, pszFileName,
                       pszPropName);
    } else {
        NUV_STR_format(gszMsg, "Unable to open value file '%s%s%s' for property '%s'!", pszRoot, "\\", pszFileName,
                       pszPropName);
    }
    NUV_UPL_store_error(gszMsg);
}

/* ------------------------------------------------------------------------------------------------
 * References (.TAG, lookups, .BY_VAL, search columns, .FIND).
 * ------------------------------------------------------------------------------------------------ */
static int pv_is_lookup(const NUV_UPL_field_props_t *pfp)
{
    return pfp != NULL && (pfp->iUserField || pfp->iGroupField || pfp->iGroupMemberField || pfp->iResourcePoolField);
}

static void pv_resolve_tag_text(pv_state_t *ps, const char *pszText, const char *pszPropName)
{
    tag_t tTag = NULLTAG;
    if (NUV_HDK_CALL(RUX_string_to_tag(pszText, &tTag)) != 0) {
        FAULT_clear_last_error(retcode);
        NUV_STR_format(gszMsg, "Supplied tag value '%s' for prop '%s' is not a valid tag string!", pszText,
                       pszPropName);
        NUV_UPL_store_error(gszMsg);
        ps->iResolveErrors++;
        return;
    }
    logical lValid = false;
    NUV_HDK_CALL(RUX_is_tag_valid(tTag, &lValid));
    if (!lValid) {
        NUV_STR_format(gszMsg, "Supplied tag value '%s' for prop '%s' is not an existing object!", pszText,
                       pszPropName);
        NUV_UPL_store_error(gszMsg);
        ps->iResolveErrors++;
        return;
    }
    if (ps->iList)
        pv_add_tag(ps, tTag);
    else
        ps->tTag = tTag;
}

static void pv_resolve_lookup(pv_state_t *ps, const NUV_UPL_field_props_t *pfp, const char *pszPropName)
{
    char *apszOne[1] = {ps->pszValue};
    char **ppszValues = ps->iList ? ps->ppszList : apszOne;
    int iCount = ps->iList ? ps->iListCount : 1;
    int iFailures = 0;
    if (pfp->iUserField)
        iFailures = NUV_UPL_GEN_PROP_find_users(pszPropName, ppszValues, iCount, &ps->ptTags, &ps->iTagCount);
    else if (pfp->iGroupField)
        iFailures = NUV_UPL_GEN_PROP_find_groups(pszPropName, ppszValues, iCount, &ps->ptTags, &ps->iTagCount);
    else if (pfp->iGroupMemberField)
        iFailures = NUV_UPL_GEN_PROP_find_group_members(pszPropName, ppszValues, iCount, &ps->ptTags, &ps->iTagCount);
    else
        iFailures = NUV_UPL_GEN_PROP_find_resource_pools(pszPropName, ppszValues, iCount, &ps->ptTags, &ps->iTagCount);
    if (!ps->iList && ps->iTagCount > 0) ps->tTag = ps->ptTags[0];
    if (iFailures != 0) ps->iResolveErrors++;
}

static void pv_resolve_by_val(pv_state_t *ps, tag_t tObject, const char *pszText, const char *pszPropName)
{
    tag_t tRef = NULLTAG;
    int iResult = NUV_UPL_find_refd_object_by_val(tObject, pszPropName, pszText, &tRef);
    if (iResult != 0 || tRef == NULLTAG) {
        NUV_STR_format(gszMsg, "Could not find a ref'd value '%s' for prop '%s'!", pszText, pszPropName);
        NUV_UPL_store_error(gszMsg);
        ps->iResolveErrors++;
        return;
    }
    if (ps->iList)
        pv_add_tag(ps, tRef);
    else
        ps->tTag = tRef;
}

static void pv_no_objects_warning(const char *pszPropName, const char *pszValue)
{
    NUV_STR_format(gszMsg, "No objects found for property '%s' = '%s'.", pszPropName, pszValue);
    NUV_UPL_store_warning(gszMsg);
}

/* Step 13 of the setter: the first kind of reference that applies. */
static void pv_resolve_references(pv_state_t *ps, tag_t tObject, NUV_UPL_field_props_t *pfp, int iFieldNo,
                                  const char *pszPropName, int iByVal, int iFind)
{
    const int iSearch = iFieldNo > 0 && iFieldNo < NUV_UPL_MAX_FIELDS &&
                        gfdFieldData[iFieldNo].pfofdFindObjectsFieldData != NULL &&
                        gfdFieldData[iFieldNo].pfofdFindObjectsFieldData->osmSearchMode > NUV_UPL_OSM_NONE;
    if (ps->iTagRef) {
        if (ps->iList) {
            for (int i = 0; i < ps->iListCount; i++) pv_resolve_tag_text(ps, ps->ppszList[i], pszPropName);
        } else {
            pv_resolve_tag_text(ps, ps->pszValue, pszPropName);
        }
    } else if (pv_is_lookup(pfp)) {
        pv_resolve_lookup(ps, pfp, pszPropName);
    } else if (iByVal) {
        if (ps->iList) {
            for (int i = 0; i < ps->iListCount; i++) pv_resolve_by_val(ps, tObject, ps->ppszList[i], pszPropName);
        } else {
            pv_resolve_by_val(ps, tObject, ps->pszValue, pszPropName);
        }
        ps->iTagRef = 1;
    } else if (iSearch) {
        NUV_UPL_OBJ_find_objects(iFieldNo, NULL, &ps->iTagCount, &ps->ptTags);
        if (!ps->iList && ps->iTagCount > 0) ps->tTag = ps->ptTags[0];
        if (ps->iTagCount == 0) pv_no_objects_warning(pszPropName, ps->pszValue);
        ps->iTagRef = 1;
    } else if (iFind) {
        if (ps->iList) {
            for (int i = 0; i < ps->iListCount; i++) {
                tag_t *ptFound = NULL;
                int iFound = 0;
                NUV_UPL_find_objects_for_find_field(pfp, ps->ppszList[i], &ptFound, &iFound);
                if (iFound == 0)
                    pv_no_objects_warning(pszPropName, ps->ppszList[i]);
                else
                    NUV_LST_add_unique_tag(ptFound, iFound, &ps->ptTags, &ps->iTagCount);
                NUV_FREE(ptFound);
            }
        } else {
            tag_t *ptFound = NULL;
            int iFound = 0;
            NUV_UPL_find_objects_for_find_field(pfp, ps->pszValue, &ptFound, &iFound);
            if (iFound == 0)
                pv_no_objects_warning(pszPropName, ps->pszValue);
            else
                ps->tTag = ptFound[0];
            NUV_FREE(ptFound);
        }
        ps->iTagRef = 1;
    }
}

/* ------------------------------------------------------------------------------------------------
 * The write stage.
 * ------------------------------------------------------------------------------------------------ */

/* The language of a .LANG column; a column without any language ends the run. */
static const char *pv_language(const NUV_UPL_field_props_t *pfp, int iFieldNo)
{
    if (pfp->pszLangID != NULL && pfp->pszLangID[0] != '\0') return pfp->pszLangID;
    if (gpszDefaultLanguage != NULL && gpszDefaultLanguage[0] != '\0') return gpszDefaultLanguage;
    NUV_STR_format(gszMsg, "** ERROR: Field (%d) '%s' is a .LANG field, but no language is defined! **", iFieldNo,
                   pfp->pszFieldText != NULL ? pfp->pszFieldText : "");
    write_msg();
    logout_and_exit();
}

static char pv_language_status(void)
{
    const char *pszStatus = gpszDefaultLanguageStatus != NULL && gpszDefaultLanguageStatus[0] != '\0'
                                ? gpszDefaultLanguageStatus
                                : "APPROVED";
    return pszStatus[0];
}

static int pv_set_create_value(tag_t tCreateInput, const char *pszPropName, const char *pszText)
{
    const char *apszOne[1] = {pszText};
    return NUV_HDK_CALL(QVTYPE_set_create_display_value(tCreateInput, pszPropName, 1, apszOne));
}

static int pv_set_create_tag(tag_t tCreateInput, const char *pszPropName, tag_t tTag)
{
    if (tTag == NULLTAG) return NUV_UPL_CI_REF_WITHOUT_OBJECT;
    char *pszUid = NULL;
    if (NUV_HDK_CALL(ENT_tag_to_string(tTag, &pszUid)) != 0) return retcode;
    const int iResult = pv_set_create_value(tCreateInput, pszPropName, pszUid);
    NUV_FREE(pszUid);
    return iResult;
}

/* Step 8: a value into the create input of a new object, always as display texts. */
static int pv_write_create_input(pv_state_t *ps, tag_t tCreateInput, const char *pszPropName)
{
    if (ps->iList && ps->iTagRef) {
        if (ps->iTagCount == 0) return NUV_UPL_CI_REF_WITHOUT_OBJECT;
        char **ppszUids = NULL;
        int iUids = 0;
        int iResult = 0;
        for (int i = 0; i < ps->iTagCount && iResult == 0; i++) {
            char *pszUid = NULL;
            iResult = NUV_HDK_CALL(ENT_tag_to_string(ps->ptTags[i], &pszUid));
            if (iResult == 0) NUV_STR_HDK_array_add_string(&ppszUids, &iUids, pszUid, NULL);
            NUV_FREE(pszUid);
        }
        if (iResult == 0)
            iResult = NUV_HDK_CALL(
                QVTYPE_set_create_display_value(tCreateInput, pszPropName, iUids, (const char *const *)ppszUids));
        pv_free_strings(&ppszUids, &iUids);
        return iResult;
    }
    if (ps->iList)
        return NUV_HDK_CALL(QVTYPE_set_create_display_value(tCreateInput, pszPropName, ps->iListCount,
                                                            (const char *const *)ps->ppszList));
    if (ps->iTagRef) return pv_set_create_tag(tCreateInput, pszPropName, ps->tTag);
    return pv_set_create_value(tCreateInput, pszPropName, ps->pszValue);
}

/* Step 9.2: a single string on an existing object; *piDone is set when the length check refused it. */
static int pv_write_string(pv_state_t *ps, tag_t tObject, const char *pszPropName, NUV_UPL_field_props_t *pfp,
                           int iFieldNo, int *piDone)
{
    int iMaxLength = 0;
    int *piCached = (iFieldNo > 0 && iFieldNo < NUV_UPL_MAX_FIELDS) ? &gaiFieldPropLength[iFieldNo] : &iMaxLength;
    if (giCheckPropLengths) {
        int iLength = 0;
        if (!NUV_UPL_check_prop_length(tObject, pszPropName, ps->pszValue, piCached, &iLength) && *piCached > 0) {
            /* the line's value, not the object, is at fault: the line is refused and undone whole */
            NUV_STR_format(gszMsg, "The value '%50.50s...' is too long, with %d chars, for property '%s'!",
                           ps->pszValue, iLength, pszPropName);
            NUV_UPL_store_refusal(gszMsg);
            NUV_STR_format(gszMsg, "The maximum allowed length is '%d'!", *piCached);
            NUV_UPL_store_error(gszMsg);
            *piDone = 1;
            return 1;
        }
    }
    if (ps->iRux && ps->iRuxPrepared)
        return NUV_HDK_CALL(RUX_set_attr_string(1, &tObject, ps->rad.tAttrID, ps->pszValue));
    if (ps->iLang && pfp != NULL)
        return NUV_HDK_CALL(ENT_UIF_set_localized_value_string(tObject, pszPropName, pv_language(pfp, iFieldNo),
                                                               ps->pszValue, pv_language_status(), false));
    if (*piCached <= 0) return NUV_HDK_CALL(ENT_UIF_set_value(tObject, pszPropName, ps->pszValue));
    return NUV_HDK_CALL(ENT_set_value_string(tObject, pszPropName, ps->pszValue));
}

static int pv_write_string_list(pv_state_t *ps, tag_t tObject, const char *pszPropName, NUV_UPL_field_props_t *pfp,
                                int iFieldNo)
{
    if (ps->iListCount == 0) {
        NUV_STR_format(gszMsg, "There are no values for property '%s'!", pszPropName);
        NUV_UPL_store_error(gszMsg);
        return 0;
    }
    if (ps->iRux && ps->iRuxPrepared) return NUV_RUX_set_attr_strings(&ps->rod, &ps->rad, ps->iListCount, ps->ppszList);
    if (ps->iLang && pfp != NULL) {
        char *pszStatuses = (char *)NUV_HEAP_alloc((size_t)ps->iListCount + 1);
        if (pszStatuses == NULL) return -1;
        memset(pszStatuses, pv_language_status(), (size_t)ps->iListCount);
        pszStatuses[ps->iListCount] = '\0';
        const int iResult = NUV_HDK_CALL(
            ENT_UIF_set_localized_value_strings(tObject, pszPropName, pv_language(pfp, iFieldNo), ps->iListCount,
                                                (const char *const *)ps->ppszList, pszStatuses, false));
        NUV_FREE(pszStatuses);
        return iResult;
    }
    return NUV_HDK_CALL(ENT_set_value_strings(tObject, pszPropName, ps->iListCount, (const char *const *)ps->ppszList));
}

/* Step 9.3: a list of references. On the persistent-object path a list written without .APPEND
 * replaces the whole attribute: writing the shorter list over the old one would keep the old tail. */
static int pv_write_tag_list(pv_state_t *ps, tag_t tObject, const char *pszPropName, const NUV_UPL_field_props_t *pfp)
{
    if (ps->iTagCount == 0) return 0;
    if (ps->iRux && ps->iRuxPrepared) {
        if (pfp != NULL && pfp->iAppendField)
            return NUV_HDK_CALL(RUX_append_attr_tags(1, &tObject, ps->rad.tAttrID, ps->iTagCount, ps->ptTags));
        if (NUV_HDK_CALL(RUX_clear_attr(1, &tObject, ps->rad.tAttrID)) != 0) return retcode;
        return NUV_HDK_CALL(RUX_set_attr_tags(1, &tObject, ps->rad.tAttrID, 0, ps->iTagCount, ps->ptTags));
    }
    return NUV_HDK_CALL(ENT_set_value_tags(tObject, pszPropName, ps->iTagCount, ps->ptTags));
}

static int pv_is_reference_type(const char *pszTypeName)
{
    return pszTypeName != NULL &&
           (strcmp(pszTypeName, "Typed_Reference") == 0 || strcmp(pszTypeName, "Untyped_Reference") == 0 ||
            strcmp(pszTypeName, "External_Reference") == 0);
}

static int pv_write_existing(pv_state_t *ps, tag_t tObject, const char *pszPropName, NUV_UPL_field_props_t *pfp,
                             int iFieldNo, int *piDone)
{
    const int iString = ps->pszTypeName != NULL && strcmp(ps->pszTypeName, "String") == 0;
    if (iString && ps->iList) return pv_write_string_list(ps, tObject, pszPropName, pfp, iFieldNo);
    if (iString) return pv_write_string(ps, tObject, pszPropName, pfp, iFieldNo, piDone);
    if (pv_is_reference_type(ps->pszTypeName) && ps->iList) return pv_write_tag_list(ps, tObject, pszPropName, pfp);
    if (pv_is_reference_type(ps->pszTypeName)) {
        if (ps->tTag == NULLTAG) return 0;
        if (ps->iRux && ps->iRuxPrepared) return NUV_HDK_CALL(RUX_set_attr_tag(1, &tObject, ps->rad.tAttrID, ps->tTag));
        return NUV_HDK_CALL(ENT_set_value_tag(tObject, pszPropName, ps->tTag));
    }
    if (ps->iRux && ps->iRuxPrepared) return NUV_RUX_set_attr_value(&ps->rod, &ps->rad, ps->pszValue, gpszDateInFormat);
    return NUV_HDK_CALL(ENT_UIF_set_value(tObject, pszPropName, ps->pszValue));
}

static int pv_write_parent_copy(pv_state_t *ps, tag_t tObject, tag_t tCreateInput, tag_t tObject2,
                                const char *pszPropName)
{
    if (tObject2 == NULLTAG) {
        NUV_UPL_store_error("Sorry, not got a parent object!");
        return -1;
    }
    char *pszText = NULL;
    int iResult = NUV_HDK_CALL(ENT_UIF_ask_value(tObject2, pszPropName, &pszText));
    if (iResult != 0) return iResult;
    if (tCreateInput != NULLTAG)
        iResult = pv_set_create_value(tCreateInput, pszPropName, pszText);
    else if (ps->iRux && ps->iRuxPrepared)
        iResult = NUV_RUX_set_attr_value(&ps->rod, &ps->rad, pszText, gpszDateInFormat);
    else
        iResult = NUV_HDK_CALL(ENT_UIF_set_value(tObject, pszPropName, pszText));
    NUV_FREE(pszText);
    return iResult;
}

/* The write of the prepared value: routes it to the setter its kind needs and returns that setter's
 * result. *piReport is cleared for a route that reports its own errors; *piPlain asks for the
 * message without the toolkit's error stack. */
static int pv_write_value(pv_state_t *ps, tag_t tObject, tag_t tCreateInput, tag_t tObject2, const char *pszPropName,
                          const char *pszObjTypeCode, int iFieldNo, NUV_UPL_field_props_t *pfp, int *piReport,
                          int *piPlain)
{
    const int iBomLine =
        pszObjTypeCode != NULL && (strcmp(pszObjTypeCode, "BL") == 0 || strcmp(pszObjTypeCode, "BLCTXT") == 0);

    if (ps->iParent) return pv_write_parent_copy(ps, tObject, tCreateInput, tObject2, pszPropName);
    if (!ps->iBlank && strcmp(ps->pszValue, "NULL") == 0) {
        ps->iBlank = 1;
        pv_set_value(ps, "");
    } else if (ps->iListCount > 0 && strcmp(ps->ppszList[0], "NULL") == 0) {
        for (int i = 1; i < ps->iListCount; i++) NUV_FREE(ps->ppszList[i]);
        ps->ppszList[0][0] = '\0';
        ps->iListCount = 1;
        ps->iBlank = 1;
        pv_set_value(ps, "");
    }
    if (iBomLine) {
        if (tCreateInput == NULLTAG)
            return ps->iTagRef ? NUV_UPL_bom_set_occ_gen_prop(pszPropName, NULL, ps->tTag, tObject2)
                               : NUV_UPL_bom_set_occ_gen_prop(pszPropName, ps->pszValue, NULLTAG, tObject2);
        return ps->iTagRef ? pv_set_create_tag(tCreateInput, pszPropName, ps->tTag)
                           : pv_set_create_value(tCreateInput, pszPropName, ps->pszValue);
    }
    if (ps->iSpecialType == 1 && ps->pszSpecialName != NULL) {
        if (strcmp(ps->pszSpecialName, "PROJECT_LIST") == 0) {
            geProjListUpdateOption = geProjListUpdateOptionFromCfg;
            if (pfp != NULL && pfp->iAppendField)
                geProjListUpdateOption = NUV_UPL_PROJ_LIST_APPEND;
            else if (pfp != NULL && pfp->iReplaceField)
                geProjListUpdateOption = NUV_UPL_PROJ_LIST_REPLACE;
            else if (pfp != NULL && pfp->iRemoveField)
                geProjListUpdateOption = NUV_UPL_PROJ_LIST_REMOVE;
            NUV_UPL_project_assign_obj_by_ids(ps->iBlank ? "NULL" : ps->pszValue, tObject);
            *piReport = 0;
            return 0;
        }
        if (strcmp(ps->pszSpecialName, "OWNER") == 0) return NUV_HDK_CALL(RUX_set_owning_user(tObject, ps->tTag));
        if (strcmp(ps->pszSpecialName, "GROUP") == 0) return NUV_HDK_CALL(RUX_set_owning_group(tObject, ps->tTag));
    }
    if (ps->iParticipant || (ps->pszSpecialName != NULL && strcmp(ps->pszSpecialName, ".PARTICIPANT") == 0)) {
        *piPlain = 1;
        return NUV_UPL_GEN_PROP_create_participants(tObject, pszPropName, ps->ptTags, ps->iTagCount, pfp);
    }
    if ((ps->pszTypeName == NULL || strcmp(ps->pszTypeName, "String") != 0) && ps->iListCount > 0) {
        char *pszJoined = NULL;
        NUV_STR_HDK_join_array(ps->iListCount, ps->ppszList, ",", &pszJoined);
        NUV_FREE(ps->pszValue);
        ps->pszValue = pszJoined != NULL ? pszJoined : NUV_STR_dup("");
    }
    if (ps->iBlank) {
        /* A new object has no object to clear: its create input gets the empty display text. */
        if (tCreateInput != NULLTAG) return pv_set_create_value(tCreateInput, pszPropName, "");
        if (ps->iRux && ps->iRuxPrepared) return NUV_RUX_set_attr_value(&ps->rod, &ps->rad, "", gpszDateInFormat);
        return NUV_HDK_CALL(ENT_UIF_set_value(tObject, pszPropName, ""));
    }
    if (tCreateInput != NULLTAG) return pv_write_create_input(ps, tCreateInput, pszPropName);
    int iDone = 0;
    const int iResult = pv_write_existing(ps, tObject, pszPropName, pfp, iFieldNo, &iDone);
    if (iDone) *piReport = 0;
    return iResult;
}

/* 1 for a value type whose values are read from the text (numbers, logicals, dates). */
static int pv_is_read_type(const char *pszTypeName)
{
    static const char *const apszRead[] = {"Integer", "Double", "Logical", "Date"};
    if (pszTypeName == NULL) return 0;
    for (size_t i = 0; i < sizeof(apszRead) / sizeof(apszRead[0]); i++)
        if (strcmp(pszTypeName, apszRead[i]) == 0) return 1;
    return 0;
}

/* 1 for a BOM line attribute whose values are read from the text: a logical, a whole number or a
 * decimal (a date is written as a text, read by the write, which answers 920010 alone for it). */
static int pv_bom_line_reads(const char *pszPropName)
{
    int iAttr = 0, iMode = 0;
    if (NUV_HDK_CALL(TREE_line_look_up_attribute(pszPropName, &iAttr)) != 0) return 0;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_mode(iAttr, &iMode)) != 0) return 0;
    return iMode == 2 || iMode == 3 || iMode == 5;
}

/* A write that answered that the text is no value of the property refuses the line when the
 * property is one whose values are read from the text: then the answer is about the text itself,
 * the property being there (its type was read). A reference naming no object and a property the
 * object lacks answer with the same code, and only fail the line. A text longer than the property
 * takes (the length check off, or a list's entry) is the line's value refused too. */
static void pv_refuse_unread_value(const pv_state_t *ps, int iResult, const char *pszPropName,
                                   const char *pszObjTypeCode)
{
    if (iResult == HDK_text_too_long) {
        NUV_UPL_line_refused();
        return;
    }
    if (iResult != HDK_wrong_value_type && iResult != HDK_parse_error) return;
    const int iBomLine =
        pszObjTypeCode != NULL && (strcmp(pszObjTypeCode, "BL") == 0 || strcmp(pszObjTypeCode, "BLCTXT") == 0);
    if (iBomLine ? (iResult == HDK_parse_error || pv_bom_line_reads(pszPropName)) : pv_is_read_type(ps->pszTypeName))
        NUV_UPL_line_refused();
}

/* The write of the prepared value and its error message; returns the setter's result. */
static int pv_write(pv_state_t *ps, tag_t tObject, tag_t tCreateInput, tag_t tObject2, const char *pszPropName,
                    const char *pszObjTypeCode, int iFieldNo, NUV_UPL_field_props_t *pfp)
{
    int iReport = 1, iPlain = 0;
    const int iResult = pv_write_value(ps, tObject, tCreateInput, tObject2, pszPropName, pszObjTypeCode, iFieldNo,
                                       pfp, &iReport, &iPlain);
    if (iResult != 0) pv_refuse_unread_value(ps, iResult, pszPropName, pszObjTypeCode);
    if (iResult != 0 && iReport) {
        NUV_STR_format(gszMsg, "Error setting property '%s' = '%s'!", pszPropName, ps->pszValue);
        if (iPlain)
            NUV_UPL_store_error(gszMsg);
        else
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    return iResult;
}

/* ------------------------------------------------------------------------------------------------
 * The setter.
 * ------------------------------------------------------------------------------------------------ */

/* Steps 9: the value type of the property of an existing object. */
static int pv_value_type(pv_state_t *ps, tag_t tObject, const char *pszPropName, int *piStop)
{
    int iType = 0;
    const int iResult = NUV_HDK_CALL(ENT_ask_value_type(tObject, pszPropName, &iType, &ps->pszTypeName));
    if (iResult != 0 || ps->pszTypeName == NULL || ps->pszTypeName[0] == '\0') {
        NUV_STR_format(gszMsg, "Could not get type for property '%s'!", pszPropName);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
        *piStop = 1;
        return iResult;
    }
    if (strcmp(ps->pszTypeName, "String") == 0 || strcmp(ps->pszTypeName, "Date") == 0 ||
        pv_is_reference_type(ps->pszTypeName)) {
        int iMax = 0;
        if (NUV_HDK_CALL(ENT_ask_max_num_elements(tObject, pszPropName, &iMax)) == 0 && iMax < 0) ps->iList = 1;
    }
    return 0;
}

/* The value type name of an attribute's persistent type code. */
static const char *pv_type_name_of(int iRuxType)
{
    switch (iRuxType) {
    case RUX_date_type: return "Date";
    case RUX_double_type: return "Double";
    case RUX_int_type: return "Integer";
    case RUX_logical_type: return "Logical";
    case RUX_string_type: return "String";
    case RUX_typed_reference_type: return "Typed_Reference";
    case RUX_untyped_reference_type: return "Untyped_Reference";
    default: return NULL;
    }
}

/* Step 9 for a BOM line, whose attributes other than its own are its occurrence's: a date one is
 * read from the input date format, as a date property of any object is (the line's write reads only
 * the site's own date text). Asked quietly: an attribute the occurrence lacks is the line's own, and
 * its write says what it takes. */
static void pv_bom_line_type(pv_state_t *ps, const char *pszPropName)
{
    tag_t tClass = NULLTAG, tAttr = NULLTAG;
    int iType = 0;
    int iResult = RUX_class_id_of_class("PSOccurrence", &tClass);
    if (iResult == 0) iResult = RUX_attr_id_of_attr(pszPropName, "PSOccurrence", &tAttr);
    if (iResult == 0 && tAttr != NULLTAG) iResult = RUX_type_of_att(tClass, tAttr, &iType);
    if (iResult != 0) {
        FAULT_clear_last_error(iResult);
        return;
    }
    if (iType == RUX_date_type) ps->pszTypeName = NUV_STR_dup("Date");
}

/* Step 9 for a create input, which has no object to ask: the type of the property on the type
 * that the create input makes, so that its value is read as on an object (dates converted, a value
 * that is none for its type refusing the line). A create input takes a list's values as one text
 * each, so a list of any type is split. A property the type lacks is left without a type: its
 * write says so. */
static void pv_create_input_type(pv_state_t *ps, const char *pszCreateType, const char *pszPropName)
{
    if (pszCreateType == NULL || pszCreateType[0] == '\0') return;
    tag_t tAttr = NULLTAG;
    const int iLookup = RUX_attr_id_of_attr(pszPropName, pszCreateType, &tAttr);
    if (iLookup != 0 || tAttr == NULLTAG) {
        if (iLookup != 0) FAULT_clear_last_error(iLookup);
        return;
    }
    NUV_RUX_object_data_t rod;
    NUV_RUX_attr_data_t rad;
    NUV_RUX_init_object_data(&rod, pszCreateType, NULLTAG);
    NUV_RUX_init_attr_data(&rad);
    rad.tAttrID = tAttr;
    if (NUV_RUX_get_attr_data(&rod, &rad, pszPropName) != 0) return;
    const char *pszTypeName = pv_type_name_of(rad.iType);
    if (pszTypeName != NULL) ps->pszTypeName = NUV_STR_dup(pszTypeName);
    if (rad.iLength < 0) ps->iList = 1;
}

/* Step 11.1: the .FILE modifier; *piStop is set when the file could not be read. */
static int pv_value_file(pv_state_t *ps, NUV_UPL_field_props_t *pfp, int iFieldNo, const char *pszPropName, int *piStop)
{
    char *pszText = NULL;
    int iCount = 0;
    char **ppszLines = NULL;
    const int iResult =
        NUV_UPL_read_value_file(gaszFields[iFieldNo], &iCount, pfp->iArrayField ? &ppszLines : NULL, &pszText);
    if (iResult != 0) {
        pv_value_file_error(gaszFields[iFieldNo], pszPropName);
        NUV_FREE(pszText);
        *piStop = 1;
        return iResult;
    }
    NUV_FREE(ps->pszValue);
    ps->pszValue = pszText;
    if (pfp->iArrayField) {
        pv_free_strings(&ps->ppszList, &ps->iListCount);
        ps->ppszList = ppszLines;
        ps->iListCount = iCount;
    }
    return 0;
}

static void pv_change_case(pv_state_t *ps, int iUpper)
{
    if (ps->iListCount > 0) {
        for (int i = 0; i < ps->iListCount; i++) {
            if (iUpper)
                NUV_STR_to_upper(ps->ppszList[i]);
            else
                NUV_STR_to_lower(ps->ppszList[i]);
        }
    } else if (iUpper) {
        NUV_STR_to_upper(ps->pszValue);
    } else {
        NUV_STR_to_lower(ps->pszValue);
    }
}

/* Step 11.2: the case modifier, .UPPER before .LOWER. */
static void pv_read_case(pv_state_t *ps, const NUV_UPL_field_props_t *pfp)
{
    if (pfp == NULL) return;
    if (pfp->iUpperField)
        pv_change_case(ps, 1);
    else if (pfp->iLowerField)
        pv_change_case(ps, 0);
}

/* Whether the value is a date to read from the input date format: the .DATE modifier or a date
 * property. */
static int pv_reads_date(const pv_state_t *ps)
{
    return ps->iDate || (ps->pszTypeName != NULL && strcmp(ps->pszTypeName, "Date") == 0);
}

/* The text a column gives: its supplied value while one is set, else the line's. */
static const char *pv_column_text(const NUV_UPL_field_props_t *pfp, int iFieldNo)
{
    return (pfp != NULL && pfp->pszFieldValue != NULL) ? pfp->pszFieldValue : gaszFields[iFieldNo];
}

char *NUV_UPL_field_text_as_read(int iFieldNo)
{
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return NUV_STR_dup("");
    pv_state_owner_t owner;
    pv_state_t &st = owner.st;
    NUV_UPL_field_props_t *pfp = pv_props(iFieldNo);
    st.pszValue = NUV_STR_dup(pv_column_text(pfp, iFieldNo));
    if (st.pszValue[0] != '\0' && strcmp(st.pszValue, "NULL") != 0) pv_read_case(&st, pfp);
    return NUV_STR_dup(st.pszValue);
}

char *NUV_UPL_field_value_as_read(int iFieldNo, const char *pszCreateType, const char *pszPropName)
{
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return NUV_STR_dup("");
    pv_state_owner_t owner;
    pv_state_t &st = owner.st;
    NUV_UPL_field_props_t *pfp = pv_props(iFieldNo);
    st.pszValue = NUV_UPL_field_text_as_read(iFieldNo);
    if (st.pszValue[0] == '\0' || strcmp(st.pszValue, "NULL") == 0) return NUV_STR_dup(st.pszValue);
    st.iDate = pfp != NULL && !pfp->iTagField && !pfp->iByValField && pfp->iDateField;
    if (pszPropName != NULL) pv_create_input_type(&st, pszCreateType, pszPropName);
    if (pv_reads_date(&st)) {
        char *pszNew = NULL;
        if (NUV_UPL_read_date_field(st.pszValue, &pszNew) == 0 && pszNew != NULL) pv_set_value(&st, pszNew);
        NUV_FREE(pszNew);
    }
    return NUV_STR_dup(st.pszValue);
}

/* Step 15: dates from the input date format; *piStop is set when one does not convert. */
static int pv_convert_dates(pv_state_t *ps, const char *pszPropName, int *piStop)
{
    if (ps->iRux && ps->iRuxPrepared) return 0;
    if (ps->iList) {
        for (int i = 0; i < ps->iListCount; i++) {
            char *pszNew = NULL;
            const int iResult = NUV_UPL_format_date_field(ps->ppszList[i], &pszNew);
            if (iResult != 0) {
                NUV_STR_format(gszMsg, "Error formatting date for '%s'!", pszPropName);
                NUV_UPL_store_refusal(gszMsg);
                *piStop = 1;
                return iResult;
            }
            if (pszNew != NULL) {
                NUV_FREE(ps->ppszList[i]);
                ps->ppszList[i] = pszNew;
            }
        }
        return 0;
    }
    char *pszNew = NULL;
    const int iResult = NUV_UPL_format_date_field(ps->pszValue, &pszNew);
    if (iResult != 0) {
        NUV_STR_format(gszMsg, "Error formatting date for '%s'!", pszPropName);
        NUV_UPL_store_refusal(gszMsg);
        *piStop = 1;
        return iResult;
    }
    if (pszNew != NULL) {
        NUV_FREE(ps->pszValue);
        ps->pszValue = pszNew;
    }
    return 0;
}

/* Steps 1 to 6: whether the column is set at all. Returns 1 to go on, 0 to skip; *piRepeat is
 * set when the call repeats the column on the same line. */
static int pv_gates(tag_t tObject, tag_t tCreateInput, const char *pszPropName, int iFieldNo,
                    NUV_UPL_field_props_t *pfp, int *piRepeat)
{
    const NUV_UPL_colon_field_t *pcf =
        (iFieldNo > 0 && iFieldNo < NUV_UPL_MAX_FIELDS) ? gfdFieldData[iFieldNo].patColonField : NULL;
    if (pcf != NULL && pcf->ignore_as_prop_field) return 0;
    *piRepeat = (iFieldNo == giSetterLastField && giFileLineCount == giSetterLastLine);
    giSetterLastField = iFieldNo;
    giSetterLastLine = giFileLineCount;
    if (pfp == NULL) return 1;
    if (pfp->iKeyField) {
        if (tCreateInput == NULLTAG) return 0;
        if (strcmp(pszPropName, "object_type") == 0) return 0;
    } else if (pfp->iIsMandField && giSettingMandatoryAttributes == 0) {
        NUV_TRACE("Got a .MAND field, but not setting mandatory attributes!\n");
        return 0;
    }
    /* .ON_CLASS names the class whose attribute the column sets: an object of another class (an item
     * for a revision's column, a master form) has no such attribute, and the column is not its own,
     * as a colon field whose type code does not fit the object. */
    if (tObject != NULLTAG && pfp->iOnClassField && pfp->pszOnClassName != NULL && pfp->pszOnClassName[0] != '\0' &&
        !NUV_UPL_is_descended_from(tObject, pfp->pszOnClassName)) {
        NUV_TRACE("Column [%d] is for class [%s], not this object's\n", iFieldNo, pfp->pszOnClassName);
        return 0;
    }
    return 1;
}

/* A file object's stored name and volume say which file of the volumes is its own: the toolkit sets
 * them when it stores the file. A line that wrote them would point the file object at another file
 * (another user's) and leave its own file named by nothing, so no column writes them, an
 * administrator's neither, whichever route it takes (colon, .PROP, a create input's object). The
 * object, or before it exists its class, tells a file object. */
int NUV_UPL_is_file_location(tag_t tObject, const char *pszClassName, const char *pszAttr)
{
    if (pszAttr == NULL || (strcmp(pszAttr, "stored_name") != 0 && strcmp(pszAttr, "volume") != 0)) return 0;
    return tObject != NULLTAG ? NUV_UPL_is_descended_from(tObject, "OrdaFile")
                              : NUV_UPL_is_descended_from_class(pszClassName, "OrdaFile");
}

void NUV_UPL_store_file_location_refusal(const char *pszAttr)
{
    char szMsg[NUV_UPL_COL_SIZE];
    NUV_STR_format(szMsg, "The '%s' of a file object is set only when its file is stored, never by a data line!",
                   pszAttr);
    NUV_UPL_store_error(szMsg);
}

/* One call of the setter: where the value goes. */
typedef struct pv_call_s {
    tag_t tObject;
    tag_t tCreateInput;
    const char *pszCreateType; /* the type the create input makes; NULL when not known */
    const char *pszPropName;
    const char *pszObjTypeCode;
    int iFieldNo;
} pv_call_t;

/* What the preparation leaves to its caller. */
#define PV_DONE  0 /* the call ends with *piResult                                         */
#define PV_WRITE 1 /* the prepared value is to be written                                 */

/* Steps 1 to 16 of the setter: the gates and the preparation of the value. */
static int pv_prepare(pv_state_t *ps, const pv_call_t *pc, int *piResult)
{
    const char *pszPropName = pc->pszPropName;
    const int iFieldNo = pc->iFieldNo;
    *piResult = 0;
    NUV_UPL_field_props_t *pfp = pv_props(iFieldNo);
    int iRepeat = 0;
    if (!pv_gates(pc->tObject, pc->tCreateInput, pszPropName, iFieldNo, pfp, &iRepeat)) return PV_DONE;

    const char *pszText = pv_column_text(pfp, iFieldNo);
    if (pfp != NULL && pfp->iTableNameField && !iRepeat) {
        *piResult = NUV_UPL_FLD_process_a_table_col_field(pc->tObject, pszPropName, iFieldNo);
        return PV_DONE;
    }

    ps->pszValue = NUV_STR_dup(pszText);
    if (ps->pszValue[0] == '\0') {
        if (!giSetEmptyFieldsToNull) return PV_DONE;
        ps->iBlank = 1;
    }
    if (pc->tObject != NULLTAG && NUV_UPL_is_file_location(pc->tObject, NULL, pszPropName)) {
        NUV_UPL_store_file_location_refusal(pszPropName);
        *piResult = 1;
        return PV_DONE;
    }

    /* Step 7: routes fixed by the column. */
    const char *pszCode = pc->pszObjTypeCode;
    const int iBomLine = pszCode != NULL && (strcmp(pszCode, "BL") == 0 || strcmp(pszCode, "BLCTXT") == 0);
    if (iBomLine) {
        ps->iSpecialType = 1;
        ps->pszSpecialName = NUV_STR_dup("BOMLINE");
    }
    if (strcmp(ps->pszValue, "$PARENT") == 0) {
        ps->iSpecialType = 1;
        NUV_FREE(ps->pszSpecialName);
        ps->pszSpecialName = NUV_STR_dup("$PARENT");
        ps->iParent = 1;
    }
    if (pfp != NULL && pfp->iParticipantField) {
        ps->iSpecialType = 1;
        NUV_FREE(ps->pszSpecialName);
        ps->pszSpecialName = NUV_STR_dup(".PARTICIPANT");
    }
    if (pfp != NULL && pfp->iArrayField) ps->iList = 1;
    const char *pszOnClass =
        (pfp != NULL && pfp->iOnClassField && pfp->pszOnClassName != NULL && pfp->pszOnClassName[0] != '\0')
            ? pfp->pszOnClassName
            : NULL;
    if (pfp != NULL && pfp->iRuxField) {
        if (pc->tCreateInput != NULLTAG) {
            /* the value goes into the create input as any other: the line keeps its work */
            NUV_UPL_store_error_kept("Cannot process a MANDatory field as a RUX field!");
        } else {
            NUV_RUX_init_object_data(&ps->rod, pszOnClass, pc->tObject);
            NUV_RUX_init_attr_data(&ps->rad);
            NUV_RUX_get_attr_data(&ps->rod, &ps->rad, pszPropName);
            ps->iRuxPrepared = 1;
        }
    }

    /* Step 8: special properties. */
    if (ps->iSpecialType == 0) {
        ps->iStepResult = NUV_UPL_GEN_PROP_process_special_property(pc->tObject, pc->tCreateInput, pszPropName,
                                                                    ps->pszValue, iFieldNo, pfp, &ps->iSpecialType,
                                                                    &ps->pszSpecialName);
        if (ps->iSpecialType == 2) {
            if (ps->iStepResult != 0) {
                NUV_STR_format(gszMsg, "Error setting property '%s' = '%s'!", pszPropName, ps->pszValue);
                NUV_UPL_store_hdk_errors(ps->iStepResult, gszMsg, __FILE__, __LINE__);
            }
            *piResult = ps->iStepResult;
            return PV_DONE;
        }
    }

    /* Step 9: the value type of the object. */
    int iStop = 0;
    if (ps->iSpecialType == 0 && pc->tCreateInput == NULLTAG) {
        *piResult = pv_value_type(ps, pc->tObject, pszPropName, &iStop);
        if (iStop) return PV_DONE;
    } else if (ps->iSpecialType == 0) {
        pv_create_input_type(ps, pc->pszCreateType, pszPropName);
    } else if (iBomLine && pc->tCreateInput == NULLTAG) {
        pv_bom_line_type(ps, pszPropName);
    }

    /* Step 10: "NULL" clears without any modifier. */
    if (!ps->iBlank && strcmp(ps->pszValue, "NULL") == 0) {
        ps->iBlank = 1;
        pv_set_value(ps, "");
    }
    if (ps->iBlank) return PV_WRITE;
    int iByVal = 0, iFind = 0;
    if (pfp != NULL) {
        if (pfp->iFileField) {
            *piResult = pv_value_file(ps, pfp, iFieldNo, pszPropName, &iStop);
            if (iStop) return PV_DONE;
        }
        pv_read_case(ps, pfp);
        if (pfp->iTagField)
            ps->iTagRef = 1;
        else if (pfp->iByValField)
            iByVal = 1;
        else if (pfp->iDateField)
            ps->iDate = 1;
        if (pfp->iParentField) ps->iParent = 1;
        if (pfp->iRuxField) ps->iRux = 1;
        if (pfp->iParticipantField) ps->iParticipant = 1;
        if (pfp->iLangField) ps->iLang = 1;
        /* a BOM line has no create input: its mandatory values are written to the line itself */
        if (pfp->iIsMandField && giNewItem == 1 && pc->tCreateInput == NULLTAG && !iBomLine) return PV_DONE;
        if (pfp->iFindField) iFind = 1;
    }
    /* Step 12: a list from the column's value. */
    if (ps->iList && ps->iListCount == 0)
        NUV_split_string(gaszFields[iFieldNo], pv_separator(), &ps->iListCount, &ps->ppszList);
    pv_resolve_references(ps, pc->tObject, pfp, iFieldNo, pszPropName, iByVal, iFind);
    if (ps->iParticipant && !pv_is_lookup(pfp)) {
        NUV_STR_format(
            gszMsg, "The .PARTICIPANT field for prop '%s' must include .USER, .GROUP, .GROUP_MEMBER or .RESOURCE_POOL!",
            pszPropName);
        NUV_UPL_store_error(gszMsg);
        *piResult = ps->iStepResult;
        return PV_DONE;
    }
    if (pv_reads_date(ps)) {
        *piResult = pv_convert_dates(ps, pszPropName, &iStop);
        if (iStop) return PV_DONE;
    }
    /* Step 16: a value that did not resolve is not written. It counts as a failure of the
     * column (its messages are stored), so that a mandatory value that cannot be resolved
     * stops the creation instead of letting the object be made without it. */
    if (ps->iResolveErrors > 0) {
        *piResult = ps->iStepResult != 0 ? ps->iStepResult : 1;
        return PV_DONE;
    }
    return PV_WRITE;
}

static int pv_set(const pv_call_t *pc, tag_t tObject2)
{
    if (pc->iFieldNo < 0 || pc->iFieldNo >= NUV_UPL_MAX_FIELDS || pc->pszPropName == NULL) return 0;
    pv_state_owner_t owner;
    pv_state_t &st = owner.st;
    int iResult = 0;
    if (pv_prepare(&st, pc, &iResult) != PV_WRITE) return iResult;
    return pv_write(&st, pc->tObject, pc->tCreateInput, tObject2, pc->pszPropName, pc->pszObjTypeCode, pc->iFieldNo,
                    pv_props(pc->iFieldNo));
}

int NUV_UPL_set_object_property_inc_create_input(tag_t tObject, tag_t tCreateInput, tag_t tObject2,
                                                 const char *pszPropName, const char *pszObjTypeCode, int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_object_property_inc_create_input");
    const pv_call_t call = {tObject, tCreateInput, NULL, pszPropName, pszObjTypeCode, iFieldNo};
    return pv_set(&call, tObject2);
}

int NUV_UPL_set_mand_property(tag_t tObject, tag_t tCreateInput, tag_t tObject2, const char *pszCreateType,
                              const char *pszPropName, const char *pszObjTypeCode, int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_mand_property");
    const pv_call_t call = {tObject, tCreateInput, pszCreateType, pszPropName, pszObjTypeCode, iFieldNo};
    return pv_set(&call, tObject2);
}

int NUV_UPL_set_object_property(tag_t tObject, tag_t tObject2, const char *pszPropName, const char *pszObjTypeCode,
                                int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_object_property");
    const int iResult =
        NUV_UPL_set_object_property_inc_create_input(tObject, NULLTAG, tObject2, pszPropName, pszObjTypeCode, iFieldNo);
    if (iResult != 0) return iResult;
    return NUV_UPL_set_object_property_post_action(tObject, tObject2, pszPropName, pszObjTypeCode, iFieldNo);
}

int NUV_UPL_set_object_property_post_action(tag_t tObject, tag_t tObject2, const char *pszPropName,
                                            const char *pszObjTypeCode, int iFieldNo)
{
    (void)tObject2;
    (void)pszObjTypeCode;
    (void)iFieldNo;
    if (pszPropName != NULL && strcmp(pszPropName, "owning_project") == 0)
        return NUV_UPL_PROJ_copy_attr_to_por(tObject, NULLTAG, "owning_project");
    return 0;
}

int NUV_UPL_class_text_fits(const char *pszClass, const char *pszAttr, const char *pszValue, const char *pszColumn)
{
    NUV_RUX_object_data_t od;
    NUV_RUX_attr_data_t ad;
    NUV_RUX_init_object_data(&od, pszClass, NULLTAG);
    NUV_RUX_init_attr_data(&ad);
    if (NUV_RUX_get_attr_data(&od, &ad, pszAttr) != 0 || ad.iType != RUX_string_type || ad.iMaxLength <= 0) return 1;
    if ((int)strlen(pszValue) <= ad.iMaxLength) return 1;
    NUV_STR_format(gszMsg, "%s value is longer than %d characters!", pszColumn, ad.iMaxLength);
    NUV_UPL_store_error(gszMsg);
    return 0;
}

int NUV_UPL_check_prop_length(tag_t tObject, const char *pszPropName, const char *pszValue, int *piMaxLength,
                              int *piValueLength)
{
    if (*piMaxLength == 0) NUV_HDK_CALL(ENT_ask_max_string_length(tObject, pszPropName, piMaxLength));
    *piValueLength = (int)strlen(pszValue);
    return (*piMaxLength < *piValueLength) ? 0 : 1;
}
