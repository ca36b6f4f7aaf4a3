// What the dataset step writes onto the dataset it found or made: the dataset id and revision,
// the system details and the update of a found dataset, the owning site, and the named references:
// the line's disk file imported into a volume (with the replace options and the volume and group
// choice) and the form kept as a reference. The step itself is in upload_files.cpp.
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_summary.h"
#include "upload_files.h"
#include "upload_objects.h"
#include "upload_relations.h"

// File import: the login group and the once-only help lines (the last MATCH REF TYPE reference
// name is in the step's memory record, gdmDatasetMemory).
static tag_t tLoginGroup = NULLTAG;
// The login group's name as fl_login_group reads it. fl_choose_volume compares it with the
// dataset's owning group to decide on a switch, and the messages of fl_switch_back print it.
static char szLoginGroup[33] = "";
// Both help flags start at 1 and drop to 0 when their help text is written. Nothing here sets them
// back, so each text appears at most once per run, however many lines meet the same trouble.
static int iGroupHelpDue = 1;
static int iVolumeHelpDue = 1;

// ---- dataset id and revision -------------------------------------------------------------------

int upl_files_set_dataset_id_rev(tag_t tDataset)
{
    // Returns 0 when there is nothing to do or the change is made, and nonzero otherwise. The
    // caller has to save the dataset afterwards; nuv_upl_files_set_sys_details calls this just
    // before its first save.
    NUV_TRACE_SCOPE("upl_files_set_dataset_id_rev");
    // Id and revision are written only as a pair. Without both columns, or with an empty id on the
    // line, nothing happens and a revision standing alone is ignored. An id without a revision is
    // an error, so a dataset does not get half of a new identity.
    if (file_pos.DsetID <= 0 || file_pos.DsetRev <= 0 || nuv_upl_files_value(file_pos.DsetID)[0] == '\0') return 0;
    const char *pszID = nuv_upl_files_value(file_pos.DsetID);
    const char *pszRev = nuv_upl_files_value(file_pos.DsetRev);
    if (pszRev[0] == '\0') {
        NUV_UPL_store_error("No Dataset Revision value specified");
        return -1;
    }
    char *pszOldID = NULL;
    char *pszOldRev = NULL;
    int iAskFailed = 0;
    // The present values are read first so that a dataset that already carries both is left alone.
    // With "D1"/"A" on the dataset and "D1"/"B" on the line only one part matches, so the pair is
    // set. A null value counts as empty in the comparison.
    int iResult = NUV_HDK_CALL(PKG_ask_dataset_id_rev(tDataset, &pszOldID, &pszOldRev));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "PKG_ask_dataset_id_rev failed");
        iAskFailed = 1;
    } else if (strcmp(nuv_upl_files_text(pszOldID), pszID) == 0 && strcmp(nuv_upl_files_text(pszOldRev), pszRev) == 0) {
        NUV_FREE(pszOldID);
        NUV_FREE(pszOldRev);
        return 0;
    }
    NUV_FREE(pszOldID);
    NUV_FREE(pszOldRev);
    // Reached after a failed read as well: the new values are still tried, but iAskFailed makes
    // the result -1 even when the set works, so the caller counts the failure.
    iResult = NUV_HDK_CALL(PKG_set_dataset_id_rev(tDataset, pszID, pszRev));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "PKG_set_dataset_id_rev failed");
        return iResult;
    }
    return iAskFailed ? -1 : 0;
}

// ---- update and system details ----------------------------------------------------------------

static int fl_pos_or(int iOwn, int iGeneral)
{
    // The upload's own dataset column wins over the general one, and 0 means no column. Positions
    // 4 and 7 give 4, 0 and 7 give 7, and 0 and 0 give 0.
    return iOwn > 0 ? iOwn : iGeneral;
}

// Works on the dataset when one is given, otherwise on the form. Returns 0 for success, the call's
// code when the lock cannot be had, and otherwise the number of steps that failed: a refused
// description and a refused name give 2. A failed step does not stop the later ones. Each
// description, name or parent's owner that is written adds one to *piFieldsSet, which the caller
// must have initialised; update_dataset uses it to tell a real update from a line that changed
// nothing.
int nuv_upl_files_set_sys_details(tag_t tParent, tag_t tDataset, tag_t tForm, int *piFieldsSet)
{
    NUV_TRACE_SCOPE("nuv_upl_files_set_sys_details");
    const tag_t tObject = tDataset != NULLTAG ? tDataset : tForm;
    NUV_UPL_sys_data_t sd;
    int iFailed = 0;
    // The record is initialised before single members are filled, so that the members not named
    // below have defined values when set_object_system_data reads them.
    init_object_system_data(&sd);
    sd.OwnerFld = fl_pos_or(file_pos.DsetOwner, gsdSysData.OwnerFld);
    sd.GroupFld = fl_pos_or(file_pos.DsetGroup, gsdSysData.GroupFld);
    sd.CrtDateFld = fl_pos_or(file_pos.DsetCrtDate, gsdSysData.CrtDateFld);
    sd.ModDateFld = fl_pos_or(file_pos.DsetModDate, gsdSysData.ModDateFld);
    sd.ModByFld = fl_pos_or(file_pos.DsetModBy, gsdSysData.ModByFld);
    // The datasets module has no status column of its own, so the general position is used
    // directly.
    sd.StatusFld = gsdSysData.StatusFld;
    const int iDescPos = fl_pos_or(file_pos.DsetDesc, gsdSysData.DescFld);

    // The object is locked for modification before the first write. Without the lock none of the
    // following steps is tried, and the matching refresh without lock at the end is not needed.
    int iResult = NUV_HDK_CALL(ENT_refresh(tObject, true));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_refresh with lock failed");
        return iResult;
    }
    if (nuv_upl_files_value(iDescPos)[0] != '\0') {
        if (NUV_HDK_CALL(DSK_set_description(tObject, nuv_upl_files_value(iDescPos))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "DSK_set_description failed");
            iFailed++;
        } else {
            (*piFieldsSet)++;
        }
    }
    if (nuv_upl_files_value(file_pos.NewDsetName)[0] != '\0') {
        if (NUV_HDK_CALL(DSK_set_name(tObject, nuv_upl_files_value(file_pos.NewDsetName))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "DSK_set_name failed");
            iFailed++;
        } else {
            (*piFieldsSet)++;
            NUV_STR_format(gszMsg, "DS Name -> %s", nuv_upl_files_value(file_pos.NewDsetName));
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
        }
    }
    // Only datasets carry an id and a revision, so forms skip this. It stands before the save so
    // that the new pair is written together with the name and the description.
    if (tDataset != NULLTAG && upl_files_set_dataset_id_rev(tDataset) != 0) iFailed++;
    // A dataset is saved through its own call and a form through the general one. The object is
    // saved here and once more at the end, after the system data and the general properties have
    // been applied.
    if (tDataset != NULLTAG)
        NUV_HDK_CALL(PKG_save_myself(tObject));
    else
        NUV_HDK_CALL(ENT_save(tObject));
    if (set_object_system_data(tObject, &sd, piFieldsSet) != 0) iFailed++;
    // The parent's owner is used only when giOwnerSet is still 0 at this point, so the test has to
    // stay behind set_object_system_data. It also takes the option, a parent and a known parent
    // type; if one is lacking, the owner stays as it is.
    if (giOwnerSet == 0 && giSetOwnerByParent && tParent != NULLTAG && rel_pos.otParentType != 0) {
        if (set_owner_by_object(tParent, tObject) != 0)
            iFailed++;
        else
            (*piFieldsSet)++;
    }
    if (NUV_UPL_process_general_properties(tDataset != NULLTAG ? "DSET" : "FORM", tObject, tParent, 0) != 0) iFailed++;
    iResult = tDataset != NULLTAG ? NUV_HDK_CALL(PKG_save_myself(tObject)) : NUV_HDK_CALL(ENT_save(tObject));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "PKG_save_myself failed");
        iFailed++;
    }
    // Gives up the modify lock taken at the start. Callers that go on writing to the object have
    // to lock it again, as fl_form_step does before it fills the form's fields.
    NUV_HDK_CALL(ENT_refresh(tObject, false));
    FAULT_clear_errors();
    return iFailed;
}

// Reports through two channels: the return value, and giImportFiles, which is set to 0 whenever
// the line's file must not go into this dataset. That covers updating switched off, no write
// access, a refused line and a failed new version. Failed details alone are reported and counted
// but do not stop the new version, and the result can still be 0.
int NUV_UPL_FILES_update_dataset(NUV_DS_dataset_data_t *pds)
{
    NUV_TRACE_SCOPE("NUV_UPL_FILES_update_dataset");
    if (!gdaDSActions.UpdateDataset) {
        giImportFiles = 0;
        return 0;
    }
    NUV_UPL_access_data_t ad;
    // Cleared first, so that a lookup that fills in nothing reads as no write access and the
    // dataset is left unchanged.
    memset(&ad, 0, sizeof(ad));
    NUV_UPL_get_access_data(pds->DSTag, &ad);
    if (!ad.iWriteAccess) {
        giDatasetsUpdateFailed++;
        NUV_UPL_store_error_fmt("ACCESS DENIED on %s '%s'!", pds->DatasetType, pds->DatasetName);
        nuv_upl_files_status("NO WRITE ACCESS");
        if (ad.iSiteID != 0) {
            NUV_UPL_store_error_fmt("OWNING SITE = '%s'", ad.szSiteName);
            // The note takes its text from gszMsg, relying on the error call just before it to
            // have formatted the message there. Nothing that writes gszMsg may come between the
            // two.
            NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
        }
        giImportFiles = 0;
        return -1;
    }
    // Each return below is preceded by a call with NULLTAG and 0 as the counterpart of this one. A
    // new exit from here on needs the same call.
    NUV_UPL_get_or_set_site(pds->DSTag, 1);
    int iFieldsSet = 0;
    // The step spans only the writing of the details. It is closed before the new version is made,
    // because that part writes its own status words and has its own counter.
    nuv_upl_files_step_begin(pds->DatasetType, pds->DatasetName, "UPDATE Failed", &giDatasetsUpdateFailed);
    const int iDetails = nuv_upl_files_set_sys_details(pds->ParentTag, pds->DSTag, NULLTAG, &iFieldsSet);
    NUV_UPL_step_end();
    if (iDetails != 0) {
        NUV_UPL_store_error("Error setting system details");
        nuv_upl_files_status("UPDATE Failed");
        giDatasetsUpdateFailed++;
        if (giLineRefused) {
            /* the line is undone: no new version, no import */
            giImportFiles = 0;
            NUV_UPL_get_or_set_site(NULLTAG, 0);
            return -1;
        }
    } else if (iFieldsSet > 0) {
        nuv_upl_files_change("UPDATED");
        giDatasetsUpdated++;
    }
    if (gdaDSActions.ReviseDataset) {
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ", NEW VER", NUV_UPL_STORE_ADD);
        // The same field is passed as source and as result, so the code after this, and the
        // caller's import, work with the tag that the revision hands back. The row's status is put
        // together in pieces: ", NEW VER" is followed by " Failed", or by the version, as in ",
        // NEW VER(3)".
        int iResult = NUV_DS_revise_dataset(pds->DSTag, &pds->DSTag);
        if (iResult != 0) {
            giDatasetsReviseFailed++;
            giImportFiles = 0;
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, " Failed", NUV_UPL_STORE_ADD);
            NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_save failed!");
            FAULT_clear_errors();
            NUV_UPL_get_or_set_site(NULLTAG, 0);
            return iResult;
        }
        tag_t tAnchor = NULLTAG;
        int iHighest = 0;
        char szVersion[32] = "(?)";
        // The version number only decorates the status. When either query fails the text stays
        // "(?)", the error is cleared, and the new version still counts as made.
        if (NUV_HDK_CALL(PKG_ask_dataset_anchor(pds->DSTag, &tAnchor)) == 0 &&
            NUV_HDK_CALL(PKG_ask_anchor_highest_revision(tAnchor, &iHighest)) == 0)
            NUV_STR_format(szVersion, "(%d)", iHighest);
        FAULT_clear_errors();
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, szVersion, NUV_UPL_STORE_ADD);
        giDatasetsRevised++;
    }
    NUV_UPL_get_or_set_site(NULLTAG, 0);
    return 0;
}

// ---- owning site ---------------------------------------------------------------------------------

/* iKeep: the site is set aside for the time of a change and set back (keep_owning_site_on_object). */
static int fl_set_site(tag_t tObject, tag_t tSite, int iKeep, const char *pszText)
{
    int iResult = iKeep ? NUV_HDK_CALL(RUX_keep_instance_location(tObject, tSite))
                        : NUV_HDK_CALL(RUX_set_instance_location(tObject, tSite));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, pszText);
        FAULT_clear_errors();
    }
    return iResult;
}

// Gives the dataset, its anchor and then each of its versions the same site. With three versions
// that makes five changes. The first failure ends the work and its code is returned; the objects
// already changed keep the new site, so a caller cannot take a failure to mean that nothing
// happened.
int NUV_UPL_FILES_set_dataset_site(tag_t tDataset, tag_t tSite, int iKeep)
{
    NUV_TRACE_SCOPE("NUV_UPL_FILES_set_dataset_site");
    tag_t tAnchor = NULLTAG;
    int iDSRevCount = 0;
    if (fl_set_site(tDataset, tSite, iKeep, "RUX_set_instance_location on dataset failed!") != 0) return retcode;
    NUV_HDK_CALL(PKG_ask_dataset_anchor(tDataset, &tAnchor));
    if (fl_set_site(tAnchor, tSite, iKeep, "RUX_set_instance_location on dataset anchor failed!") != 0) return retcode;
    NUV_HDK_CALL(PKG_ask_dataset_num_revs(tDataset, &iDSRevCount));
    // Versions are numbered from 1, so the loop runs up to and including the count. A count of 0
    // means that only the dataset and the anchor are set.
    for (int i = 1; i <= iDSRevCount; i++) {
        tag_t tVersion = NULLTAG;
        NUV_HDK_CALL(PKG_ask_dataset_at(tDataset, i, &tVersion));
        if (fl_set_site(tVersion, tSite, iKeep, "RUX_set_instance_location on dataset rev failed!") != 0) return retcode;
    }
    // The query calls above also go through NUV_HDK_CALL and their results are not returned, so
    // the shared code is put to 0 for callers that read retcode instead of the return value.
    retcode = 0;
    return 0;
}

// Both ways of getting the instance ask for its class tag, so the class is looked up first. The
// modify lock is still held on return and nothing here gives it up, so that is left to the caller.
int nuv_load_instance(tag_t tInstance)
{
    NUV_TRACE_SCOPE("nuv_load_instance");
    char *pszClass = NULL;
    tag_t tClass = NULLTAG;
    logical lLoaded = false;
    NUV_GET_object_class(tInstance, &pszClass);
    NUV_HDK_CALL(RUX_class_id_of_class(pszClass != NULL ? pszClass : "", &tClass));
    NUV_FREE(pszClass);
    NUV_HDK_CALL(RUX_is_loaded(tInstance, &lLoaded));
    // An instance already in memory is refreshed, which brings it up to date and locks it in one
    // call; one that is not in memory is loaded with the lock.
    if (lLoaded) return NUV_HDK_CALL(RUX_refresh_instances(1, &tInstance, tClass, RUX_modify_lock));
    return NUV_HDK_CALL(RUX_load_instances(1, &tInstance, tClass, RUX_modify_lock));
}

int NUV_UPL_set_checkin_out(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_set_checkin_out");
    char *pszClass = NULL;
    logical lCheckedOut = false;
    NUV_GET_object_class(tObject, &pszClass);
    NUV_TRACE("Class = [%s]\n", pszClass != NULL ? pszClass : "");
    NUV_FREE(pszClass);
    NUV_HDK_CALL(CHK_is_checked_out(tObject, &lCheckedOut));
    if (lCheckedOut) {
        NUV_UPL_CICO_trace_reservation(tObject, "Latest Reservation Details");
    } else {
        NUV_TRACE("Object NOT currently Checked Out\n");
        /* only reported: the check-out itself is the check-in/check-out service's */
        NUV_TRACE(giDatasetCheckOut ? "Checking object out.....\n" : "CHECK-OUT DATASET = OFF\n");
    }
    return 0;
}

// ---- named-reference decisions and file import ----------------------------------------------------

void nuv_upl_files_trace_ref_option(void)
{
    NUV_TRACE_SCOPE("nuv_upl_files_trace_ref_option");
    NUV_TRACE("  CreateDataset = [%d]\n", gdaDSActions.CreateDataset);
    NUV_TRACE("  UpdateDataset = [%d]\n", gdaDSActions.UpdateDataset);
    NUV_TRACE("  ReviseDataset = [%d]\n", gdaDSActions.ReviseDataset);
    NUV_TRACE("  AttachDataset = [%d]\n", gdaDSActions.AttachDataset);
    NUV_TRACE("  NewDataset    = [%d]\n", gdaDSActions.NewDataset);
    NUV_TRACE("  NewVersion    = [%d]\n", gdaDSActions.NewVersion);
    NUV_TRACE("  RemoveRef     = [%d]\n", gdaDSActions.RemoveRef);
    NUV_TRACE("  AddRef        = [%d]\n", gdaDSActions.AddRef);
    NUV_TRACE("  LeaveRef      = [%d]\n", gdaDSActions.LeaveRef);
}

// Turns the option code into the three reference flags and then lets the state of the dataset
// overrule them. A code of 0 matches no case and leaves the flags as the line before set them,
// apart from that overruling. The new-dataset mark must therefore be set before the call.
void nuv_upl_files_check_ref_option(int iRefOption)
{
    if (iRefOption == NUV_UPL_NEW_REF) {
        gdaDSActions.RemoveRef = 0, gdaDSActions.AddRef = 1, gdaDSActions.LeaveRef = 1;
    } else if (iRefOption == NUV_UPL_ADD_REF) {
        gdaDSActions.RemoveRef = 0, gdaDSActions.AddRef = 1, gdaDSActions.LeaveRef = 0;
    } else if (iRefOption == NUV_UPL_REPLACE_REF) {
        gdaDSActions.RemoveRef = 1, gdaDSActions.AddRef = 1, gdaDSActions.LeaveRef = 0;
    }
    // A new dataset has no old references, so REPLACE gives 1, 1, 0 for RemoveRef, AddRef and
    // LeaveRef and this turns it into 0, 1, 0. For a found dataset with updating off, both
    // removing and adding are cancelled whatever the option says. LeaveRef is not touched here.
    if (gdaDSActions.NewDataset) {
        gdaDSActions.RemoveRef = 0, gdaDSActions.AddRef = 1;
    } else if (!giUpdateDataset) {
        gdaDSActions.RemoveRef = 0, gdaDSActions.AddRef = 0;
    }
    nuv_upl_files_trace_ref_option();
}

// Stores a warning and its help lines once, keeping them out of the repeat file; the help lines
// carry the warning's own number.
static void fl_store_help(const char *const *ppszLines, int iCount, int iStepBackFirst)
{
    // The repeat flag is set only for these messages and then put back, so that the line's own
    // state survives. The error counter must end where it began. Taking each stored message as one
    // count, three lines without the step back give +3 and -3, and four lines with it give -1, +4
    // and -3.
    const int iSaved = giLineRepeated;
    giLineRepeated = 1;
    if (iStepBackFirst) giErrorCount--;
    for (int i = 0; i < iCount; i++) {
        NUV_UPL_store_error(ppszLines[i]);
        if (i < iCount - 1 || !iStepBackFirst) giErrorCount--;
    }
    giLineRepeated = iSaved;
}

static void fl_login_group(void)
{
    // The group is looked up once and kept, since later calls end here. It has to be known before
    // any change of group, because fl_switch_back returns to it; looked up after a change it could
    // be the wrong one.
    if (tLoginGroup != NULLTAG) return;
    tag_t tMember = NULLTAG;
    NUV_HDK_CALL(RUX_ask_member(&tMember));
    NUV_HDK_CALL(ORG_ask_groupmember_group(tMember, &tLoginGroup));
    NUV_HDK_CALL(NUV_ORG_ask_group_name(tLoginGroup, szLoginGroup));
}

// The volume of the Volume column: 0 with the name, or 1 when it cannot be used (warned).
static int fl_volume_by_data_file(const char *pszValue, char *pszVol)
{
    tag_t tVolume = NULLTAG;
    // A name that does not fit is not looked up at all: 32 characters pass and 33 do not. Cut
    // short, it could match a different volume. The tag then stays NULLTAG and the name is
    // reported as not existing.
    if (strlen(pszValue) < NUV_UPL_VOLUME_NAME_SIZE) {
        NUV_STR_copy(pszVol, NUV_UPL_VOLUME_NAME_SIZE, pszValue);
        NUV_STG_find(pszVol, &tVolume);
    }
    if (tVolume == NULLTAG) {
        NUV_UPL_store_error_fmt("WARNING: The volume [%.200s] does not exist", pszValue);
        giFilesImportErrors++;
        return 1;
    }
    tag_t tMember = NULLTAG;
    tag_t tUser = NULLTAG;
    int iAccess = 0;
    NUV_HDK_CALL(RUX_ask_member(&tMember));
    NUV_HDK_CALL(ORG_ask_groupmember_group(tMember, &tLoginGroup));
    // Access through either the group or the user is enough. The group is asked first and the user
    // only when the group has none; NULLTAG fills the place of the one not being asked about.
    NUV_HDK_CALL(STG_check_access(tVolume, tLoginGroup, NULLTAG, &iAccess));
    if (!iAccess) {
        NUV_HDK_CALL(ORG_ask_groupmember_user(tMember, &tUser));
        NUV_HDK_CALL(STG_check_access(tVolume, NULLTAG, tUser, &iAccess));
    }
    FAULT_clear_errors();
    // On this path pszVol already holds the name, and it does so too for a short name that was not
    // found. The caller must go by the return value and not by whether the name is empty.
    if (!iAccess) {
        NUV_UPL_store_error_fmt("WARNING: Neither the login user [%s] or group [%s] have access to the volume [%s]!",
                                nuv_upl_files_text(gpszUser), nuv_upl_files_text(gpszGroup), pszVol);
        giFilesImportErrors++;
        return 1;
    }
    return 0;
}

// Switches back to the login group after an import in the owning group. Going on in the wrong group
// would give later objects the wrong owning group, so a failure ends the run.
static void fl_switch_back(void)
{
    int iResult = NUV_HDK_CALL(ORG_change_group(tLoginGroup, NULLTAG));
    if (iResult != 0) {
        NUV_UPL_STORE_HDK_ERRORS_FMT(iResult, "Could not change back to the login group [%s]!", szLoginGroup);
        // The row and its errors are written out before the run ends; otherwise the line that was
        // being worked on would be missing from the output.
        NUV_UPL_write_line();
        NUV_UPL_write_line_errors();
        NUV_STR_format(gszMsg, "\n** ERROR: Could not change back to the login group [%s] - exiting **\n\n",
                       szLoginGroup);
        write_msg();
        logout_and_exit();
    }
    // When the bypass is required it is set again after the change of group, with that change
    // given as the reason.
    if (giBypassRequired) {
        NUV_STR_format(gszBypassReasons, "%s", "Changed back to login group");
        giSetBypassCfgFlag = 3;
        NUV_UPL_set_bypass();
    }
}

// Chooses the volume for the import and, for a group volume, switches to the owning group.
// Returns 1 when the group was switched.
static int fl_choose_volume(NUV_DS_dataset_data_t *pds)
{
    // The volume is sought in three places: the line's Volume column, the default volume of the
    // dataset's owner, then the volume of the dataset's owning group. Only the last can call for a
    // change of group. The result must reach fl_switch_back once the import is over, whether or
    // not the import worked.
    char szVol[NUV_UPL_VOLUME_NAME_SIZE] = "";
    char szGroup[33] = "";
    const char *pszSource = "BY DATA FILE";
    int iSwitched = 0;
    const char *pszValue = nuv_upl_files_value(file_pos.Volume);
    if (file_pos.Volume > 0 && pszValue[0] != '\0' && fl_volume_by_data_file(pszValue, szVol) != 0)
        pszSource = "NO SET";
    // "NO SET" has to be tested as well as the empty name. A volume named on the line that cannot
    // be used must not be silently replaced by the owner's or the group's volume.
    if (szVol[0] == '\0' && strcmp(pszSource, "NO SET") != 0) {
        tag_t tOwner = NULLTAG;
        tag_t tGroup = NULLTAG;
        char szUserID[33] = "";
        NUV_HDK_CALL(ENT_ask_owner(pds->DSTag, &tOwner));
        NUV_HDK_CALL(NUV_ORG_ask_user_default_volume(tOwner, szVol));
        NUV_HDK_CALL(NUV_ORG_ask_user_identifier(tOwner, szUserID));
        NUV_HDK_CALL(ENT_ask_group(pds->DSTag, &tGroup));
        NUV_HDK_CALL(NUV_ORG_ask_group_name(tGroup, szGroup));
        pszSource = "BY USER";
        if (szVol[0] == '\0') {
            NUV_HDK_CALL(NUV_ORG_ask_group_volume_name(tGroup, szVol));
            pszSource = "BY GRP";
        }
        FAULT_clear_errors();
        fl_login_group();
        // A user's volume needs no switch, and neither does the volume of the group already logged
        // in. For a dataset owned by group "design" with the login group "loader", the group is
        // changed to "design".
        if (strcmp(pszSource, "BY GRP") == 0 && strcmp(szGroup, szLoginGroup) != 0) {
            if (NUV_HDK_CALL(ORG_change_group(tGroup, NULLTAG)) == 0) {
                iSwitched = 1;
                NUV_STR_format(gszMsg, "SET GRP = %s", szGroup);
                NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
            } else {
                FAULT_clear_errors();
                /* The import goes on in the login group: the warning keeps the line out of the
                 * repeat file, whose rerun would import the file again. */
                const int iSaved = giLineRepeated;
                giLineRepeated = 1;
                NUV_UPL_store_error_fmt("WARNING: Could not change group to [%s] for the login user [%s]", szGroup,
                                        nuv_upl_files_text(gpszUser));
                giLineRepeated = iSaved;
                if (iGroupHelpDue) {
                    iGroupHelpDue = 0;
                    char szHelp1[NUV_UPL_MSG_SIZE];
                    NUV_STR_format(szHelp1,
                                   "         Add the login user [%s] to this group to use the group's volume directory",
                                   nuv_upl_files_text(gpszUser));
                    const char *apszHelp[] = {szHelp1, "         A repeat line has not been written for this WARNING.",
                                              "         These help messages will only appear once."};
                    fl_store_help(apszHelp, 3, 0);
                }
            }
        }
    }
    // The warning and the count were made in fl_volume_by_data_file. The current volume is left as
    // it is and the import goes ahead.
    if (strcmp(pszSource, "NO SET") == 0) return iSwitched;
    if (szVol[0] == '\0') {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "VOL NOT SET", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_error_fmt("There is no volume set for group [%s].  You must set a volume for this group!",
                                szGroup);
        // The group may have been changed by now although no volume was found, so the flag is
        // returned and not a plain 0; the caller then still switches back.
        return iSwitched;
    }
    if (NUV_HDK_CALL(STG_set_current_volume(NULLTAG, szVol)) == 0) {
        NUV_STR_format(gszMsg, "SET VOL (%s) = %s", pszSource, szVol);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
        return iSwitched;
    }
    FAULT_clear_errors();
    // Counted as an import error, yet the import is still tried in the volume that is current. The
    // flag around the message keeps the line out of the repeat file, since a rerun would import
    // the file a second time.
    giFilesImportErrors++;
    NUV_STR_format(gszMsg, "SET VOL (%s) = %s Failed", pszSource, szVol);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    const int iSaved = giLineRepeated;
    giLineRepeated = 1;
    // szGroup is filled only when the volume came from the owner or the owning group. For a volume
    // named on the line it is empty, and the message leaves the group out.
    if (szGroup[0] != '\0')
        NUV_STR_format(gszMsg, "WARNING: Cannot set volume to [%s] of group [%s] for user/group [%s/%s].", szVol,
                       szGroup, nuv_upl_files_text(gpszUser), nuv_upl_files_text(gpszGroup));
    else
        NUV_STR_format(gszMsg, "WARNING: Cannot set volume to [%s] for user/group [%s/%s].", szVol,
                       nuv_upl_files_text(gpszUser), nuv_upl_files_text(gpszGroup));
    NUV_UPL_store_error(gszMsg);
    giLineRepeated = iSaved;
    if (iVolumeHelpDue) {
        iVolumeHelpDue = 0;
        char szHelp1[NUV_UPL_MSG_SIZE];
        NUV_STR_format(szHelp1, "         Grant access to this volume for user [%s] or add the user to the group [%s]!",
                       nuv_upl_files_text(gpszUser), nuv_upl_files_text(gpszGroup));
        const char *apszHelp[] = {szHelp1,
                                  "         Files will be stored in the default volume for the login user/group.",
                                  "         A repeat line has not been written for this WARNING.",
                                  "         These help messages will only appear once."};
        fl_store_help(apszHelp, 4, 1);
    }
    return iSwitched;
}

// Removes the old file references that the replace option names; counts and reports them.
static void fl_remove_old_refs(NUV_DS_dataset_data_t *pds)
{
    // Runs after the new file is imported and before its reference is added. Any earlier, a failed
    // import would cost the dataset its old file; any later, the new reference could be removed
    // with the old ones.
    int iRefsRemoved = 0;
    int iResult;
    const char *pszOption = nuv_upl_files_text(gpszFileRefReplaceOption);
    // "ALL REFS" clears the dataset only on the first of consecutive lines about it. On the
    // following lines giSameDataset is set and the last branch applies, which removes just the
    // references with this reference name and file name, so the files added by the earlier lines
    // stay.
    if (strcmp(pszOption, "ALL REFS") == 0 && !giSameDataset) {
        iResult = NUV_DS_remove_refs(pds->DSTag, "", "", "", 1, &iRefsRemoved);
    } else if (strcmp(pszOption, "MATCH REF TYPE") == 0) {
        // Each reference name is cleared once per dataset. Lines for one dataset with the names A,
        // A, B remove the old A references, then nothing, then the old B references. Only the last
        // name is remembered, so lines with the same reference name have to stand together. A
        // different dataset starts with an empty memory.
        if (!giSameDataset) gdmDatasetMemory.LastFileRefName[0] = '\0';
        // Stands for "no removal needed" when the name was handled by the line before; the checks
        // below do not treat -1 as a failure.
        iResult = -1;
        if (strcmp(pds->FileRefName, gdmDatasetMemory.LastFileRefName) != 0)
            iResult = NUV_DS_remove_refs(pds->DSTag, pds->FileRefName, "", "", 1, &iRefsRemoved);
        NUV_STR_copy(gdmDatasetMemory.LastFileRefName, sizeof(gdmDatasetMemory.LastFileRefName), pds->FileRefName);
    } else {
        iResult = NUV_DS_remove_refs(pds->DSTag, pds->FileRefName, "FILE", pds->FileName, 1, &iRefsRemoved);
    }
    // The first two codes get a note on the row and are not counted as failed removals. -1 and
    // 515110 pass without a word, and what remains is stored, counted and shown in the status.
    if (iResult == 14104) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Delete old file(s) Failed", NUV_UPL_STORE_APPEND);
    } else if (iResult == 28006) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, "Delete old form(s) Failed", NUV_UPL_STORE_APPEND);
    } else if (iResult != 0 && iResult != -1 && iResult != 515110) {
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_remove_ref failed!");
        giRefsRemoveFailed++;
        NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ",REM REF Failed", NUV_UPL_STORE_ADD);
    }
    FAULT_clear_errors();
    if (iRefsRemoved > 0) {
        giRefsRemoved += iRefsRemoved;
        // The number appears only from two upwards: three removed references give "REM REFS(3)"
        // and one gives "REM REF".
        if (iRefsRemoved > 1) {
            NUV_STR_format(gszMsg, "REM REFS(%d)", iRefsRemoved);
            nuv_upl_files_change(gszMsg);
        } else {
            nuv_upl_files_change("REM REF");
        }
    }
}

// Chooses the volume, imports the file, clears old references if asked and then adds the new one.
// Returns 0 only when the file is both imported and referenced. A failed removal is reported on
// the row but does not change the result.
int nuv_upl_files_import_file(NUV_DS_dataset_data_t *pds)
{
    NUV_TRACE_SCOPE("nuv_upl_files_import_file");
    const int iSwitched = fl_choose_volume(pds);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pds->FileRefName, NUV_UPL_STORE_NEW);
    NUV_STR_copy(pds->FileExt, ".txt");
    NUV_STR_format(gszMsg, "(%s)", pds->FileName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "<Import file>", NUV_UPL_STORE_NEW);
    int iResult = NUV_DS_import_file(pds);
    // Comes straight after the import and before its result is looked at, so that the failure
    // return below also leaves the run in the login group.
    if (iSwitched) fl_switch_back();
    if (iResult != 0) {
        // -1 means that the dataset type has no such reference name, which gets its own message
        // and status so that the user can correct the line.
        if (iResult == -1) {
            NUV_UPL_store_error_fmt("BAD REF: Ref Type [%s] not found for dataset type [%s]", pds->FileRefName,
                                    pds->DatasetType);
            nuv_upl_files_status("IMPORT Failed (BAD REF)");
        } else {
            nuv_upl_files_status("IMPORT Failed");
        }
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_import_file failed!");
        FAULT_clear_errors();
        return iResult;
    }
    nuv_upl_files_change("IMPORTED");
    if (gdaDSActions.RemoveRef) fl_remove_old_refs(pds);
    iResult = NUV_DS_add_ref(pds->DSTag, pds->FileRefName, pds->FileTag);
    /* "ADD REF" tells the reference added; "ADD REF Failed" is a failure and no change */
    if (iResult != 0) {
        giRefsCreateFailed++;
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_add_ref failed!");
        FAULT_clear_errors();
        nuv_upl_files_status("ADD REF Failed");
    } else {
        nuv_upl_files_change("ADD REF");
        giRefsCreated++;
    }
    // The file object is unloaded whether or not the reference was added. pds->FileTag should not
    // be used as a loaded object after this.
    NUV_UPL_unload_object(pds->FileTag);
    return iResult;
}

// A line's file that cannot be imported is refused before any dataset is made, so that the
// corrected repeat line does the whole job: the path must name a readable regular file outside
// the site folder, and the reference name must be one of the dataset type's.
int nuv_upl_files_check_import_source(NUV_DS_dataset_data_t *pds)
{
    // The form type is checked only when the line has both a form reference name and a form type.
    // It comes before the file check because a line may bring a form and no file.
    if (pds->FormRefName[0] != '\0' && pds->FormType[0] != '\0' &&
        NUV_UPL_is_not_valid_type(pds->FormType, "Form", NULL)) {
        NUV_UPL_store_error_fmt("The Form Type [%s] does not exist!", pds->FormType);
        nuv_upl_files_status("FORM CREATE Failed");
        return -1;
    }
    // Without a file name there is nothing to import, so the line passes.
    if (pds->FileName[0] == '\0') return 0;
    int iResult = NUV_HDK_CALL(BLOB_check_import_file(pds->FileName));
    // The reference name is looked up only for a file that passed the first check, so an unusable
    // file is reported before a wrong reference name. The status words are those of
    // nuv_upl_files_import_file, so the row reads the same whichever of the two finds the problem.
    if (iResult == 0) {
        iResult = NUV_DS_get_ref_format(pds);
        if (iResult == -1) {
            NUV_UPL_store_error_fmt("BAD REF: Ref Type [%s] not found for dataset type [%s]", pds->FileRefName,
                                    pds->DatasetType);
            nuv_upl_files_status("IMPORT Failed (BAD REF)");
            return -1;
        }
    }
    if (iResult != 0) {
        nuv_upl_files_status("IMPORT Failed");
        NUV_STR_format(gszMsg, "(%s)", pds->FileName);
        NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
        NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_import_file failed!");
        FAULT_clear_errors();
    }
    return iResult;
}

// ---- form references --------------------------------------------------------------------------------

static int fl_form_step(NUV_DS_dataset_data_t *pds, const char *szObjectName, const char *szObjectDesc);

// Expects pds->FormTag to say what is wanted: NULLTAG for a new form, or the tag of a form to
// update. Reporting and the step's limits are kept here and the work is done in fl_form_step, so
// each of that function's early returns still passes NUV_UPL_step_end.
int nuv_upl_files_create_form(NUV_DS_dataset_data_t *pds)
{
    NUV_TRACE_SCOPE("nuv_upl_files_create_form");
    char szObjectName[129];
    char szObjectDesc[241];
    int iResult;
    // A line without a form name or description uses the dataset's name for it. These fallbacks
    // serve a new form only; an update writes just the values that pds->FormName and pds->FormDesc
    // really hold.
    NUV_STR_copy(szObjectName, pds->FormName[0] != '\0' ? pds->FormName : pds->DatasetName);
    NUV_STR_copy(szObjectDesc, pds->FormDesc[0] != '\0' ? pds->FormDesc : pds->DatasetName);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szObjectName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pds->FormRefName, NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "(%s)", pds->FormType);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, gszMsg, NUV_UPL_STORE_APPEND);
    // the form made or updated in one step: a value refused on the way undoes it with the line
    if (pds->FormTag == NULLTAG)
        nuv_upl_files_step_begin(pds->FormRefName, szObjectName, "FORM CREATE Failed", &giFormsCreateFailed);
    else
        nuv_upl_files_step_begin(pds->FormRefName, szObjectName, "FORM UPDATE Failed", &giFormsUpdateFailed);
    iResult = fl_form_step(pds, szObjectName, szObjectDesc);
    NUV_UPL_step_end();
    return iResult;
}

// The form of the dataset's reference: created, or updated when UPDATE FORMS allows, and filled
// from the line's form columns; the row's status and counts.
static int fl_form_step(NUV_DS_dataset_data_t *pds, const char *szObjectName, const char *szObjectDesc)
{
    // iErrors counts the parts of an update that failed without stopping it, iNewForm decides
    // which status words and counters apply at the end, and iSave tells whether the final save is
    // needed.
    int iErrors = 0;
    int iNewForm = 0;
    int iSave = 0;
    int iResult;
    if (pds->FormTag == NULLTAG) {
        iResult = SHEET_create(szObjectName, szObjectDesc, pds->FormType, &pds->FormTag);
        // The new form is saved at once, because the details step begins by refreshing its object
        // with a lock and so needs one that is stored.
        if (iResult == 0) iResult = NUV_HDK_CALL(ENT_save(pds->FormTag));
        if (iResult != 0) {
            nuv_upl_files_status("FORM CREATE Failed");
            giFormsCreateFailed++;
            NUV_UPL_STORE_HDK_ERRORS(iResult, "Form create failed!");
            FAULT_clear_errors();
            return iResult;
        }
        giFormsCreated++;
        int iFieldsSet = 0;
        // The dataset is passed as the form's parent. Failed details do not take the form back: it
        // counts as created and also under giFormsCreateErrors, and the row says "(+Errors)".
        if (nuv_upl_files_set_sys_details(pds->DSTag, NULLTAG, pds->FormTag, &iFieldsSet) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "Set Form System Details failed!");
            giFormsCreateErrors++;
            nuv_upl_files_change("FORM CREATED (+Errors)");
        } else {
            nuv_upl_files_change("FORM CREATED");
        }
        // The details step ended by giving up the lock, so it is taken again before the attribute
        // columns are filled.
        NUV_HDK_CALL(ENT_refresh(pds->FormTag, true));
        iNewForm = 1;
    } else if (giUpdateForms) {
        if (giUpdateRemoteObjects) set_owning_site_on_object(pds->FormTag, NULLTAG);
        int iFieldsSet = 0;
        if (nuv_upl_files_set_sys_details(pds->DSTag, NULLTAG, pds->FormTag, &iFieldsSet) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "Form System Details Update failed!");
            iErrors++;
        }
        iResult = NUV_HDK_CALL(ENT_refresh(pds->FormTag, true));
        if (iResult != 0) {
            nuv_upl_files_status("FORM UPDATE Failed");
            giFormsUpdateFailed++;
            NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_refresh failed!");
            FAULT_clear_errors();
            return iResult;
        }
        // Comes after the details step, which may have written a name or description from the
        // dataset columns onto this form, so the form's own values have the last word. A failure
        // here is counted and the rest of the update goes on.
        if (pds->FormName[0] != '\0' && NUV_HDK_CALL(DSK_set_name(pds->FormTag, pds->FormName)) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "Set Form Name failed!");
            iErrors++;
        }
        if (pds->FormDesc[0] != '\0' && NUV_HDK_CALL(DSK_set_description(pds->FormTag, pds->FormDesc)) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(retcode, "Set Form Description failed!");
            iErrors++;
        }
        iSave = 1;
    } else {
        // A found form that may not be updated is left as it is, attribute columns or not.
        return 0;
    }
    if (giFormFieldCount > 0) {
        // The result is not used here. A value that must stop the line is seen through
        // giLineRefused, which is tested next and before the save.
        nuv_upload_form_fill_form(pds->FormTag);
        iSave = 1;
    }
    /* a value refused by the form's write undoes the line, the form with it */
    if (giLineRefused) return -1;
    // An update is always saved here. A new form is saved again only when attribute columns were
    // filled, since its other values were saved by the details step.
    if (iSave) {
        iResult = NUV_HDK_CALL(ENT_save(pds->FormTag));
        if (iResult != 0) {
            if (iNewForm) {
                NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ",Errors", NUV_UPL_STORE_ADD);
                giFormsCreateErrors++;
            } else {
                nuv_upl_files_status("FORM UPDATE Failed");
                giFormsUpdateFailed++;
            }
            NUV_UPL_STORE_HDK_ERRORS(iResult, "ENT_save failed!");
            FAULT_clear_errors();
            return iResult;
        }
        NUV_HDK_CALL(ENT_refresh(pds->FormTag, false));
        // A form with failed parts is still saved with those that worked, but it is reported and
        // counted as a failed update. With a refused name and a good description, iErrors is 1,
        // the description is kept and the row says "FORM UPDATE Failed". The result is still 0.
        if (!iNewForm && iErrors == 0) {
            nuv_upl_files_change("FORM UPDATED");
            giFormsUpdated++;
        } else if (!iNewForm) {
            nuv_upl_files_status("FORM UPDATE Failed");
            giFormsUpdateFailed++;
            NUV_UPL_STORE_HDK_ERRORS(retcode, "Form Update failed!");
        }
    }
    FAULT_clear_errors();
    NUV_UPL_get_or_set_site(pds->FormTag, 0);
    return 0;
}

// The number of matching references decides what happens when RemoveRef is set. One match means
// that its form is updated in place and no reference is added; several are removed and a new form
// is made; with none, a new form is made and AddRef stays as it was. Without RemoveRef no search
// is made and a new form is created.
int nuv_upl_files_import_form(NUV_DS_dataset_data_t *pds)
{
    NUV_TRACE_SCOPE("nuv_upl_files_import_form");
    // Cleared so that a tag left from earlier work is not taken for a form to update.
    pds->FormTag = NULLTAG;
    if (gdaDSActions.RemoveRef) {
        int iFound = 0;
        tag_t *ptFound = NULL;
        int iResult = NUV_DS_find_refs(pds->DSTag, pds->FormRefName, "OBJECT", pds->FormType, &iFound, &ptFound);
        // -1 is not treated as an error here. After a real failure the status gets " Failed" and
        // the work goes on with whatever iFound holds.
        if (iResult != 0 && iResult != -1) {
            NUV_UPL_STORE_HDK_ERRORS(iResult, "NUV_DS_find_ref failed!");
            FAULT_clear_errors();
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, " Failed", NUV_UPL_STORE_ADD);
        }
        if (iFound == 1) {
            pds->FormTag = ptFound[0];
            gdaDSActions.AddRef = 0;
            nuv_upl_files_status("REF FOUND");
        } else if (iFound > 1) {
            int iRemoved = 0;
            // "ALL REFS" removes whatever stands under the form's reference name, while any other
            // option removes only the references to forms of this form type.
            if (strcmp(nuv_upl_files_text(gpszFormRefReplaceOption), "ALL REFS") == 0)
                NUV_DS_remove_refs(pds->DSTag, pds->FormRefName, "", "", 1, &iRemoved);
            else
                NUV_DS_remove_refs(pds->DSTag, pds->FormRefName, "OBJECT", pds->FormType, 1, &iRemoved);
            FAULT_clear_errors();
            // AddRef is switched on only when something was really removed; otherwise it keeps the
            // value decided before.
            if (iRemoved > 0) gdaDSActions.AddRef = 1;
            // The comma at the end separates the text from the form's own status words that
            // follow: two removed references give "REM REF(2),".
            NUV_STR_format(gszMsg, "REM REF(%d),", iRemoved);
            NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_ADD);
        }
        if (iFound > 0) NUV_FREE(ptFound);
    }
    // A failure does not always end the work here: if there is a form and the line is not refused,
    // the reference is still added. The form's failure code is then returned at the end, unless
    // adding the reference fails, whose code takes its place.
    int iResult = nuv_upl_files_create_form(pds);
    /* a form whose value was refused is undone with the line: no reference to it */
    if (iResult != 0 && (pds->FormTag == NULLTAG || giLineRefused)) return iResult;
    if (gdaDSActions.AddRef) {
        int iAdd = NUV_DS_add_ref(pds->DSTag, pds->FormRefName, pds->FormTag);
        /* ",ADD REF" tells the reference added; ",ADD REF Failed" is a failure and no change */
        if (iAdd != 0) {
            giRefsCreateFailed++;
            NUV_UPL_STORE_HDK_ERRORS(iAdd, "NUV_DS_add_ref failed!");
            FAULT_clear_errors();
            NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, ",ADD REF Failed", NUV_UPL_STORE_ADD);
            return iAdd;
        }
        NUV_UPL_store_change_value(NUV_UPL_COL_STATUS, ",ADD REF", NUV_UPL_STORE_ADD);
        giRefsCreated++;
    }
    return iResult;
}
