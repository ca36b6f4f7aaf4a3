/*
 * pending_fields_details.cpp
 *
 * The least of the object services, the property setter, the saves, the BOM note lookup and the
 * state of the propagation that the field model needs, until their own
 * subsystems are built. The property setter here writes plain values through display texts only:
 * a column whose modifiers ask for more is refused with an error on the row, never set wrongly.
 */
#include <string.h>

#include "nuv_upl_fld_internal.h"

/* Weak, so that the real definitions replace these as soon as they are linked. */
#define PENDING __attribute__((weak))

PENDING int giSettingMandatoryAttributes = 0;
PENDING char *gpszOccEffMode = NULL;

PENDING int giPORLevel = 0;
PENDING int giPORBaseLevel = 0;
PENDING int giPORCapacity = 20;
PENDING tag_t *gptPORLevelTags = NULL;
PENDING tag_t *gptPOROwnerTags = NULL;

/* Instance state of an object that is not loaded in the session. */
#define FLD_STATE_NOT_LOADED 7001
/* The save was refused because another site owns the object. */
#define FLD_OWNED_BY_REMOTE_SITE 515193
/* Write privilege refused; remote object while UPDATE REMOTE OBJECTS is off. */
#define FLD_NO_WRITE_ACCESS 515001
#define FLD_REMOTE_ACCESS_DENIED 515177

PENDING int NUV_UPL_OBJ_ensure_object_is_loaded(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_OBJ_ensure_object_is_loaded");
    int iState = 0;
    if (NUV_HDK_CALL(RUX_ask_instance_state(tObject, &iState)) != 0) return retcode;
    if (iState == FLD_STATE_NOT_LOADED && NUV_HDK_CALL(ENT_refresh(tObject, false)) != 0) return retcode;
    return 0;
}

PENDING int NUV_UPL_get_access_data(tag_t tObject, NUV_UPL_access_data_t *pad)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_access_data");
    pad->szSiteName[0] = '\0';
    pad->iWriteAccess = 1;
    pad->iSiteID = 0;

    logical lGranted = false;
    int iResult = NUV_HDK_CALL(PRV_check_privilege(tObject, "WRITE", &lGranted));
    if (iResult == 0 && !lGranted) iResult = FLD_NO_WRITE_ACCESS;
    if (iResult != 0) {
        pad->iWriteAccess = 0;
        return iResult;
    }

    tag_t tAttr = NULLTAG;
    tag_t tSite = NULLTAG;
    logical lNull = false;
    logical lEmpty = false;
    if (NUV_HDK_CALL(RUX_attr_id_of_attr("owning_site", "RUX_object", &tAttr)) == 0) {
        NUV_HDK_CALL(RUX_ask_attr_tag(tObject, tAttr, &tSite, &lNull, &lEmpty));
    }
    if (tSite == NULLTAG) return 0;

    NUV_HDK_CALL(ORG_ask_site_info(tSite, pad->szSiteName, &pad->iSiteID));
    if (!giUpdateRemoteObjects) {
        pad->iWriteAccess = 0;
        NUV_TRACE("ACCESS DENIED: UPDATE REMOTE OBJECTS is OFF, so ACCESS DENIED on remote object!");
        return FLD_REMOTE_ACCESS_DENIED;
    }
    return 0;
}

/* The modifiers that the stand-in setter cannot apply. */
static int fld_needs_full_setter(const NUV_UPL_field_props_t *pfp)
{
    return pfp->iFileField || pfp->iDateField || pfp->iArrayField || pfp->iTagField || pfp->iByValField ||
           pfp->iParentField || pfp->iUserField || pfp->iGroupField || pfp->iGroupMemberField ||
           pfp->iParticipantField || pfp->iClassField || pfp->iBOCIField || pfp->iBOCreateField ||
           pfp->iReplaceField || pfp->iReplaceAllField || pfp->iAppendField || pfp->iRemoveField ||
           pfp->iLangField || pfp->iResourcePoolField || pfp->iRuxField;
}

PENDING int NUV_UPL_set_object_property(tag_t tObject, tag_t tObject2, const char *pszPropName,
                                const char *pszObjTypeCode, int iFieldNo)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_object_property");
    (void)tObject2;
    (void)pszObjTypeCode;
    if (iFieldNo < 0 || iFieldNo >= NUV_UPL_MAX_FIELDS || pszPropName == NULL) return 0;
    const NUV_UPL_colon_field_t *pcf = gfdFieldData[iFieldNo].patColonField;
    if (pcf != NULL && pcf->ignore_as_prop_field) return 0;
    const NUV_UPL_field_props_t *pfp = gapfpFieldProps[iFieldNo];
    if (pfp != NULL && pfp->iIsMandField && !giSettingMandatoryAttributes) return 0;

    if (pfp != NULL && pfp->iTableNameField) {
        static int s_iLastField = -1;
        static int s_iLastLine = -1;
        if (s_iLastField != iFieldNo || s_iLastLine != giFileLineCount) {
            s_iLastField = iFieldNo;
            s_iLastLine = giFileLineCount;
            return NUV_UPL_FLD_process_a_table_col_field(tObject, pszPropName, iFieldNo);
        }
        /* A cell of the column that names the table and is one of its columns too. */
        NUV_TRACE("Same field and line!  Don't re-process TABLE NAME field!");
    }

    const char *pszValue = (pfp != NULL && pfp->pszFieldValue != NULL) ? pfp->pszFieldValue : gaszFields[iFieldNo];
    if (pszValue[0] == '\0' && !giSetEmptyFieldsToNull) return 0;
    if (pfp != NULL && fld_needs_full_setter(pfp)) {
        NUV_UPL_SNPRINTF(gszMsg, "Setting property '%s' from field '%s' with its modifiers is not available in this build!",
                         pszPropName, gfdFieldData[iFieldNo].szFullFieldText);
        NUV_UPL_store_error(gszMsg);
        return 1;
    }

    char *pszCopy = NUV_STR_dup(pszValue);
    if (pfp != NULL && pfp->iUpperField) NUV_STR_to_upper(pszCopy);
    if (pfp != NULL && pfp->iLowerField) NUV_STR_to_lower(pszCopy);
    int iResult = NUV_HDK_CALL(ENT_UIF_set_value(tObject, pszPropName, pszCopy));
    if (iResult != 0) {
        NUV_UPL_SNPRINTF(gszMsg, "Failed to set property '%s' to '%s'!", pszPropName, pszCopy);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    NUV_FREE(pszCopy);
    return iResult != 0 ? 1 : 0;
}

PENDING int NUV_UPL_refresh_this(tag_t tObject, int iLock, tag_t *ptSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_refresh_this");
    if (ptSite != NULL) *ptSite = NULLTAG;
    return NUV_HDK_CALL(ENT_refresh(tObject, iLock ? true : false));
}

/* A refused save: the remote-site case has its own words, and also goes into the status column. */
static void fld_save_failed(int iResult, const char *pszText)
{
    if (iResult == FLD_OWNED_BY_REMOTE_SITE) {
        NUV_UPL_store_error("OWNED BY REMOTE SITE");
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, "OWNED BY REMOTE SITE", NUV_UPL_STORE_APPEND);
    } else {
        NUV_UPL_store_hdk_errors(iResult, pszText, __FILE__, __LINE__);
    }
}

PENDING int NUV_UPL_save(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_save");
    int iResult = NUV_HDK_CALL(ENT_save(tObject));
    if (iResult != 0) fld_save_failed(iResult, "ENT_save failed!");
    return iResult;
}

static void fld_restore_site(tag_t tObject, tag_t tSite)
{
    if (tSite != NULLTAG) NUV_HDK_CALL(RUX_set_instance_location(tObject, tSite));
}

PENDING int NUV_UPL_save_object(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_save_object");
    int iResult = NUV_HDK_CALL(RUX_save_instances(1, &tObject, false));
    if (iResult != 0) fld_save_failed(iResult, "RUX_save_instances failed (Form)!");
    fld_restore_site(tObject, tSite);
    return iResult;
}

PENDING int NUV_UPL_save_dataset(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_save_dataset");
    int iResult = NUV_HDK_CALL(PKG_save_myself(tObject));
    if (iResult != 0) {
        fld_save_failed(iResult, "PKG_save_myself failed!");
        giSetBypassCfgFlag = 3;
        NUV_UPL_set_bypass();
    }
    fld_restore_site(tObject, tSite);
    return iResult;
}

PENDING int NUV_UPL_get_or_set_site(tag_t tObject, int iGet)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_or_set_site");
    if (!giUpdateRemoteObjects) return 0;
    /* Nothing in this build blanks an owning site, so there is never one to put back. */
    if (tObject == NULLTAG && iGet == 0) return 0;
    NUV_UPL_store_error("Blanking the owning site of an object is not available in this build!");
    return -1;
}

PENDING int find_occurrence_note(const char *pszNoteType, tag_t *ptNoteType)
{
    NUV_TRACE_SCOPE("find_occurrence_note");
    *ptNoteType = NULLTAG;
    int iResult = NUV_HDK_CALL(ASSY_find_note_type(pszNoteType, ptNoteType));
    if (iResult == 0 && *ptNoteType != NULLTAG) return 0;
    NUV_UPL_SNPRINTF(gszMsg, "\n** ERROR: Note type '%s' not found.  Use KELVARD to create it.\n", pszNoteType);
    write_msg();
    NUV_UPL_store_hdk_errors(iResult != 0 ? iResult : 43004, "ASSY_find_note_type failed!", __FILE__, __LINE__);
    return iResult != 0 ? iResult : 43004;
}
