/*
 * nuv_upl_set_details.cpp
 *
 * Object details: lock, refresh and save; owning site keep and restore; the detail sequence and
 * the system data of an object; owner and group; dates and last-modifying user; alternate ids;
 * item property strings; item and revision attributes; master forms; BOM views and attachments.
 */
#include "nuv_upl_set_details.h"

#include <stdio.h>
#include <string.h>

#include "upload_objects.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_identifiers.h"
#include "upload_workflow.h"
#include "nuv_upl_object_propagation.h"
#include "upload_folders.h"
#include "upload_projects.h"
#include "nuv_upl_status_functions.h"
#include "nuv_upl_unit.h"

// Positions of the report columns handed to the column store calls below. The outcome of a step
// goes to COL_STATUS, its explanation to COL_NOTES, and both are mostly appended to so that
// several steps can add to one row.
#define COL_TYPE   0
#define COL_NAME   1
#define COL_STATUS 2
#define COL_NOTES  3

// 1 after set_owner has passed an owner and group to set_owner_on_object with success. set_owner
// clears it once the line's values and the defaults have been taken; set_owner_by_object does not
// touch it.
int giOwnerSet = 0;

static int text_set(const char *psz)
{
    return psz != NULL && psz[0] != '\0';
}

/* The line's value at a column position; position 0 (no column) reads as empty. */
static const char *field_value(int iFieldNo)
{
    // Negative and too large positions read as empty as well, so callers can pass a configured
    // position without testing it first. The result points into gaszFields and is no copy, which
    // is why the caches further down copy the text they keep.
    if (iFieldNo <= 0 || iFieldNo >= NUV_UPL_MAX_FIELDS) return "";
    return gaszFields[iFieldNo];
}

/* The return-on-failure check: names the failed step in the shared message and the trace. */
static int return_on_failure(int iCode, const char *pszFunction, int iLine)
{
    // Hands the code back unchanged, so that a caller can report and leave in one return
    // statement. It stores no error of its own: callers that want one in the report store it
    // beforehand.
    NUV_STR_format(gszMsg, "[%d] in [%s] line [%d] file [%s]", iCode, pszFunction, iLine, __FILE__);
    NUV_TRACE("\n** HDK_ERROR: [%d, %d] %s **\n\n", giFileLineCount, giRepLineCount, gszMsg);
    return iCode;
}

/* A toolkit failure that is only traced: its entry leaves the error stack, so that it is not
 * reported later with an unrelated failure. */
static void forget_failure(int iCode)
{
    // With a code of 0 the stack is left as it is, so entries of an earlier failure survive a
    // successful call.
    if (iCode != 0) FAULT_clear_errors();
}

/* ---------------------------------------------------------------------------------------------
 * Lock, refresh and save
 * ------------------------------------------------------------------------------------------- */

/* Lock through the persistent-object layer when remote objects are updated or the bypass is on. */
static int use_rux_path(void)
{
    // The bypass counts here when its flag is exactly 1, while the date and last-modifying-user
    // setters refuse their work when it is exactly 0.
    return giUpdateRemoteObjects || giBypassRequired == 1;
}

/* Set while a related object of the line's object is updated (an attachment, Part of the update of
 * its parent): another site's ownership of it, or the user's lack of write access, is reported and
 * the object left alone while the line goes on; no change to the line can bring it about, so the
 * line keeps its work. */
static int s_iRelatedObject = 0;

/* The code of the save of set_object_system_data's last call (0: none failed): the only failure of
 * it that no setter has told. */
static int s_iSystemSaveFailed = 0;

/* An error about another site's or user's hold on the object at hand: one the line keeps its work
 * with when the object is a related one (s_iRelatedObject). */
static void store_hold_error(const char *pszText)
{
    // The variable is a depth and not a plain flag: NUV_UPL_update_attachment_object raises it
    // before its access check and lowers it after the update, so the test is for above 0.
    if (s_iRelatedObject > 0)
        NUV_UPL_store_error_kept(pszText);
    else
        NUV_UPL_store_error(pszText);
}

// The toolkit's own entry is dropped first because the refusal is told here in the upload's words.
// Callers still return the refusal code, so an object held by another site counts as not locked or
// not saved.
static void report_remote(const char *pszText)
{
    FAULT_clear_errors();
    store_hold_error(pszText);
    NUV_UPL_store_column_value(COL_STATUS, pszText, NUV_UPL_STORE_APPEND);
}

/* ---------------------------------------------------------------------------------------------
 * Markpoints
 * ------------------------------------------------------------------------------------------- */

int NUV_UPL_place_mark(tag_t *ptMark)
{
    // A mark placed here has to be ended with NUV_UPL_end_mark, either kept or rolled back. When
    // the call fails there is no mark to end.
    const int iResult = NUV_HDK_CALL(RUX_place_markpoint(ptMark));
    if (iResult != 0) NUV_UPL_STORE_HDK_ERRORS(iResult, "RUX_place_markpoint failed!");
    return iResult;
}

/* A markpoint still open holds the transaction: nothing after it could be committed, and the run's
 * end would roll back every line since while the log reports them done. The run cannot go on. */
static void mark_roll_back(tag_t tMark)
{
    logical lChanged = false;
    const int iCode = retcode; /* the failure that asked for the roll back */
    const int iRoll = NUV_HDK_CALL(RUX_roll_to_markpoint(tMark, &lChanged));
    NUV_TRACE("Rolled back to the markpoint, changed = %d\n", (int)lChanged);
    if (iRoll != 0) NUV_UPL_unit_abandon(iRoll, "A markpoint could not be rolled back");
    // The roll back call has overwritten retcode. Putting the old value back lets the caller still
    // see the failure that led here.
    retcode = iCode;
}

// Ends a markpoint: iKeep non-zero keeps the work done since, 0 undoes it. A non-zero result is
// the code of a failed release, and by then the work has been rolled back too, so the caller must
// treat the step as not done.
int NUV_UPL_end_mark(tag_t tMark, int iKeep)
{
    // A roll back that was asked for returns 0. Its own failure does not show in the result but
    // goes to NUV_UPL_unit_abandon inside mark_roll_back.
    if (!iKeep) {
        mark_roll_back(tMark);
        return 0;
    }
    const int iForget = NUV_HDK_CALL(RUX_forget_markpoint(tMark));
    if (iForget == 0) return 0;
    /* not released, what followed it would go at the run's end: it goes now, with the step */
    NUV_UPL_STORE_HDK_ERRORS(iForget, "RUX_forget_markpoint failed!");
    mark_roll_back(tMark);
    return iForget;
}

/* The lock of NUV_UPL_refresh and NUV_UPL_refresh_object; unlocking never stores an error. */
static int refresh_lock_or_unlock(tag_t tObject, int lLock)
{
    int iStatus;
    // The result is handed back without a message, so a caller that cares about a failed unlock
    // must test it and report it itself, as set_master_attributes does.
    if (!lLock) return NUV_HDK_CALL(ENT_refresh(tObject, false));
    // On this path a refusal by a remote site is not told apart: every failure is stored as a
    // toolkit error. The friendlier remote-site report belongs to the plain lock below.
    if (use_rux_path()) {
        iStatus = NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_modify_lock));
        if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_refresh_instances_any_class failed!");
        return iStatus;
    }
    iStatus = NUV_HDK_CALL(ENT_refresh(tObject, true));
    if (iStatus == NUV_UPL_OWNED_BY_REMOTE_LOCK)
        report_remote("OWNED BY REMOTE SITE");
    else if (iStatus != 0)
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_refresh failed!");
    return iStatus;
}

// Locks or unlocks any object without remembering its owning site. A NULLTAG gives -1, a toolkit
// failure gives its code, so test the result for non-zero and not for above 0.
int NUV_UPL_refresh(tag_t tObject, int lLock)
{
    NUV_TRACE_SCOPE("NUV_UPL_refresh");
    if (tObject == NULLTAG) {
        NUV_UPL_store_error("NUV_UPL_refresh received a NULLTAG!");
        return -1;
    }
    return refresh_lock_or_unlock(tObject, lLock);
}

/* Forms and datasets: under UPDATE REMOTE OBJECTS the owning site is remembered and blanked once
 * the object is locked. A refused lock is returned as it is, and the site is then left alone:
 * nothing may change an object that is not locked. */
int NUV_UPL_refresh_object(tag_t tObject, int lLock, tag_t *ptSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_refresh_object");
    int iStatus = refresh_lock_or_unlock(tObject, lLock);
    // ptSite is written only past this point, that is with a granted lock under UPDATE REMOTE
    // OBJECTS. Callers must therefore start it at NULLTAG, which the save functions read as no
    // site to restore.
    if (!lLock || !giUpdateRemoteObjects || iStatus != 0) return iStatus;

    tag_t tSite = NULLTAG;
    NUV_UPL_ask_object_site(tObject, &tSite);
    *ptSite = tSite;
    // A NULLTAG site blanks the owner. The old site is already in ptSite at this point, so it is
    // known to the caller even if the blanking fails and the result is non-zero.
    if (tSite != NULLTAG) return keep_owning_site_on_object(tObject, NULLTAG);
    return 0;
}

// Saves an object for which no site was remembered; there is no restore step here. It chooses its
// path by the same test as the lock, so an object is saved through the layer it was locked with.
int NUV_UPL_save(tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_UPL_save");
    int iStatus;
    if (use_rux_path()) {
        iStatus = NUV_HDK_CALL(RUX_save_instances(1, &tObject, false));
        if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_save_instances failed!");
        return iStatus;
    }
    iStatus = NUV_HDK_CALL(ENT_save(tObject));
    if (iStatus == NUV_UPL_OWNED_BY_REMOTE_SAVE)
        report_remote("OWNED BY REMOTE SITE");
    else if (iStatus != 0)
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save failed!");
    return iStatus;
}

/* Restores a remembered site after a save; gives the result of the last call made. */
static int restore_site(tag_t tObject, tag_t tSite, int iSaveStatus)
{
    // Without a remembered site the save's own status comes back as the last status. save_result
    // relies on this, and it is why one failed save can count twice there.
    if (tSite == NULLTAG) return iSaveStatus;
    return keep_owning_site_on_object(tObject, tSite);
}

/* The non-zero result of a failed form or object save: one for a failed save other than the
 * remote-site refusal, one when the last call made (the restore, else the save) failed. */
static int save_result(int iSaveStatus, int iLastStatus)
{
    // The result is a count and not an error code. An ordinary failed save with no site to restore
    // gives 2, since both statuses are the same failure; if a site was restored with success it
    // gives 1. A remote-site refusal with no site to restore gives 1.
    int iResult = 0;
    if (iSaveStatus != 0 && iSaveStatus != NUV_UPL_OWNED_BY_REMOTE_SAVE) iResult++;
    if (iLastStatus != 0) iResult++;
    return iResult;
}

// Saves an object locked by NUV_UPL_refresh_object and puts its site back. The path depends on the
// bypass alone, unlike NUV_UPL_save, so under UPDATE REMOTE OBJECTS without the bypass it uses
// ENT_save. The result is the count made by save_result.
int NUV_UPL_save_object(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_save_object");
    int iStatus;
    if (giBypassRequired == 1) {
        iStatus = NUV_HDK_CALL(RUX_save_instances(1, &tObject, false));
        if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_save_instances failed (Form)!");
    } else {
        iStatus = NUV_HDK_CALL(ENT_save(tObject));
        if (iStatus == NUV_UPL_OWNED_BY_REMOTE_SAVE)
            report_remote("OWNED BY REMOTE SITE");
        else if (iStatus != 0)
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save failed!");
    }
    // The restore runs after a failed save as well, because the lock step has already blanked the
    // site.
    return save_result(iStatus, restore_site(tObject, tSite, iStatus));
}

/* A failed dataset save is returned as a failure, whatever the bypass re-application and the
 * site restore after it give. */
int NUV_UPL_save_dataset(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_save_dataset");
    int iStatus = NUV_HDK_CALL(PKG_save_myself(tObject));
    if (iStatus != 0) {
        if (iStatus == NUV_UPL_OWNED_BY_REMOTE_SAVE)
            report_remote("OWNED BY REMOTE SITE");
        else
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "PKG_save_myself failed!");
        // The bypass is applied again before the site restore below, which runs even though the
        // save has failed.
        giSetBypassCfgFlag = 3;
        NUV_UPL_set_bypass();
    }
    // The save status is passed as 0 here, so that iRestore tells of the restore alone. The save's
    // code is returned first when there is one, and this result otherwise.
    int iRestore = restore_site(tObject, tSite, 0);
    if (iStatus != 0) return iStatus;
    return iRestore;
}

// Like NUV_UPL_save_object but without a bypass path. The result is again a count from
// save_result, so compare it with 0 and do not look it up as a toolkit code.
int NUV_UPL_save_form(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_save_form");
    int iStatus = NUV_HDK_CALL(ENT_save_with_extensions(tObject));
    if (iStatus == NUV_UPL_OWNED_BY_REMOTE_SAVE)
        report_remote("FORM OWNED BY REMOTE SITE");
    else if (iStatus != 0)
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save failed!");
    return save_result(iStatus, restore_site(tObject, tSite, iStatus));
}

// Chooses the lock by class. Only forms and datasets get their owning site remembered; for other
// classes ptSite is not written, which fits NUV_UPL_save_this, where those classes are saved
// without using the site.
int NUV_UPL_refresh_this(tag_t tObject, int lLock, tag_t *ptSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_refresh_this");
    if (NUV_UPL_is_descended_from(tObject, "Form") || NUV_UPL_is_descended_from(tObject, "Dataset"))
        return NUV_UPL_refresh_object(tObject, lLock, ptSite);
    return NUV_UPL_refresh(tObject, lLock);
}

/* Instance state, 0 when it cannot be asked (the failure is not reported). */
static int instance_state(tag_t tObject)
{
    int iState = 0;
    int iStatus = RUX_ask_instance_state(tObject, &iState);
    forget_failure(iStatus);
    return iStatus == 0 ? iState : 0;
}

// A state of 0, which instance_state gives when it cannot ask, matches none of the three values.
// Such an object counts as not locked, and the caller then tries to lock it itself.
static int state_is_locked_or_new(int iState)
{
    return iState == 7003 || iState == 7004 || iState == 7005;
}

// For callers that may reach an object already being worked on. When the refresh is skipped,
// ptSite is not written and no owning site is blanked, so the caller must have set it to NULLTAG.
int NUV_UPL_refresh_this_if_not_locked(tag_t tObject, int lLock, tag_t *ptSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_refresh_this_if_not_locked");
    logical lSaveRequired = false;
    int iStatus = NUV_HDK_CALL(RUX_save_required(tObject, &lSaveRequired));
    // An object with unsaved changes is left alone in the same way as a locked or new one. If the
    // question fails, lSaveRequired keeps its starting value of false and the instance state
    // decides.
    if (lSaveRequired || state_is_locked_or_new(instance_state(tObject))) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_refresh_this_if_not_locked(Locked or new)");
        return iStatus;
    }
    return NUV_UPL_refresh_this(tObject, lLock, ptSite);
}

// Saves by class: datasets give a toolkit code, forms a count, other classes a toolkit code or
// -1-free status from NUV_UPL_save. Callers should therefore test for non-zero only.
int NUV_UPL_save_this(tag_t tObject, tag_t tSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_save_this");
    // Starts as true so that a form, for which the question is not asked, goes on to its save.
    // Other classes are saved only when the toolkit says that there is something to save.
    logical lSaveRequired = true;
    int iStatus = 0;
    int iIsForm = NUV_UPL_is_descended_from(tObject, "Form");

    if (!iIsForm) iStatus = NUV_HDK_CALL(RUX_save_required(tObject, &lSaveRequired));
    if (!lSaveRequired) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_save_this(No save required)");
        return iStatus;
    }
    if (NUV_UPL_is_descended_from(tObject, "Dataset")) return NUV_UPL_save_dataset(tObject, tSite);
    if (iIsForm) return NUV_UPL_save_form(tObject, tSite);
    return NUV_UPL_save(tObject);
}

/* ---------------------------------------------------------------------------------------------
 * Owning site keep and restore
 * ------------------------------------------------------------------------------------------- */

static tag_t tSiteAttr = NULLTAG;
// A memory for one object, filled by NUV_UPL_get_or_set_site with lGet and read by its later call
// without it. A second get before the restore overwrites the first, so the two calls cannot be
// nested.
static tag_t tStoredObject = NULLTAG;
static tag_t tStoredSite = NULLTAG;

// Reads the owning site of an object that may not be loaded, and leaves it loaded or not as it was
// found. For a NULLTAG object it returns 0 without writing ptSite, so callers must set ptSite to
// NULLTAG beforehand.
int NUV_UPL_ask_object_site(tag_t tObject, tag_t *ptSite)
{
    NUV_TRACE_SCOPE("NUV_UPL_ask_object_site");
    logical lLoaded = false, lNull = false, lEmpty = false;

    if (tObject == NULLTAG) return 0;
    // The attribute's id is looked up once and kept for later calls, until
    // NUV_UPL_DETAILS_reset_caches forgets it.
    if (tSiteAttr == NULLTAG) NUV_HDK_CALL(RUX_attr_id_of_attr("owning_site", "RUX_object", &tSiteAttr));
    if (NUV_HDK_CALL(RUX_is_loaded(tObject, &lLoaded)) != 0) lLoaded = false;
    if (!lLoaded) NUV_HDK_CALL(RUX_load_instances_any_class(1, &tObject, RUX_read_lock));
    NUV_HDK_CALL(RUX_ask_attr_tag(tObject, tSiteAttr, ptSite, &lNull, &lEmpty));
    // The unload below overwrites retcode, so the result of the attribute read is taken now. The
    // return gives a later failure first and falls back to this one.
    int iStatus = retcode;
    if (!lLoaded) NUV_HDK_CALL(RUX_unload_instances(1, &tObject));
    if (debug_trace_on && *ptSite != NULLTAG) {
        char szSite[NUV_ORG_NAME_BUF_SIZE] = "";
        int iSiteID = 0;
        NUV_ORG_ask_site_info(*ptSite, szSite, &iSiteID);
        NUV_TRACE("Owning site = [%s] [%d]\n", szSite, iSiteID);
    }
    return retcode != 0 ? retcode : iStatus;
}

// Used in pairs around a change: with lGet it remembers the object's site and blanks it, without
// lGet it puts the site back. It does nothing unless remote objects are updated, and it returns 0
// in every case, so failures of the site calls do not reach the caller.
int NUV_UPL_get_or_set_site(tag_t tObject, int lGet)
{
    NUV_TRACE_SCOPE("NUV_UPL_get_or_set_site");
    if (!giUpdateRemoteObjects) return 0;
    if (lGet) {
        if (tObject == NULLTAG) return 0;
        tStoredObject = tObject;
        // Cleared before the read, so that a read that fails cannot leave the previous object's
        // site to be put on this one.
        tStoredSite = NULLTAG;
        NUV_UPL_ask_object_site(tObject, &tStoredSite);
        if (tStoredSite != NULLTAG) keep_owning_site_on_object(tObject, NULLTAG);
        return 0;
    }
    if (tStoredSite == NULLTAG) return 0;
    // A given object takes the remembered site even if it is not the one the site was read from;
    // NULLTAG means the object of the last get.
    if (tObject != NULLTAG)
        keep_owning_site_on_object(tObject, tStoredSite);
    else if (tStoredObject != NULLTAG)
        keep_owning_site_on_object(tStoredObject, tStoredSite);
    return 0;
}

// Gives the target the owning site of the source. A source without one leaves the target as it is,
// and the result is 0 whatever the site calls give.
int set_site_by_object(tag_t tSource, tag_t tTarget)
{
    NUV_TRACE_SCOPE("set_site_by_object");
    tag_t tSite = NULLTAG;
    NUV_UPL_ask_object_site(tSource, &tSite);
    if (tSite != NULLTAG) set_owning_site_on_object(tTarget, tSite);
    return 0;
}

/* ---------------------------------------------------------------------------------------------
 * Object detail sequence and system data
 * ------------------------------------------------------------------------------------------- */

int nuv_upl_check_access(tag_t tObject)
{
    // The result is 0 only when the question was answered and the answer was yes. A refusal gives
    // NUV_UPL_ACCESS_DENIED, a question that failed gives its own code.
    NUV_TRACE_SCOPE("nuv_upl_check_access");
    logical lModifiable = false;
    int iStatus = NUV_HDK_CALL(PRV_check_privilege(tObject, "WRITE", &lModifiable));
    if (iStatus != 0) return iStatus;
    return lModifiable ? 0 : NUV_UPL_ACCESS_DENIED;
}

// A NULL value is written as an empty string, so it empties the property and does not skip it. The
// function neither locks nor saves, and it stores no error; those are left to the caller.
int set_object_property(tag_t tObject, const char *pszProp, const char *pszValue)
{
    NUV_TRACE_SCOPE("set_object_property");
    return NUV_HDK_CALL(ENT_set_value_string(tObject, pszProp, pszValue != NULL ? pszValue : ""));
}

/* The unlock at the end of a change made under the detail sequence's own lock. */
static void unlock_and_unload(tag_t tObject, const char *pszClass)
{
    // Forms are unlocked the plain way even when remote objects are updated. Other classes then
    // take the persistent-object calls and are unloaded there as well; both ways end in
    // NUV_UPL_unload_object.
    if (strcmp(pszClass, "Form") == 0 || !giUpdateRemoteObjects) {
        NUV_HDK_CALL(ENT_refresh(tObject, false));
    } else {
        NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_no_lock));
        NUV_HDK_CALL(RUX_unload_instances(1, &tObject));
    }
    NUV_UPL_unload_object(tObject);
}

// Runs the whole detail sequence on one object: general properties, system data, owner from the
// parent, check-out details, owning site. A failed step is counted and the next one still runs.
// The result is that count, 1 when there is no object record, or the code of a refused lock, in
// which case nothing was changed.
int NUV_UPL_update_object_data(NUV_UPL_obj_prop_info_t *popiObjPropInfo)
{
    NUV_TRACE_SCOPE("NUV_UPL_update_object_data");
    NUV_UPL_obj_prop_info_t *popi = popiObjPropInfo;
    if (popi->podObjectData == NULL) return 1;

    tag_t tObject = popi->podObjectData->tTag;
    // A record set from outside through psysDetails wins over the one embedded in the property
    // record.
    NUV_UPL_sys_data_t *psdSysData = popi->psysDetails != NULL ? popi->psysDetails : &popi->sysDetails;
    tag_t tSite = NULLTAG;
    int iFailed = 0;

    // With iLockAndSave off, the sequence neither locks nor unlocks and makes none of its own
    // saves: the caller must hold the lock and save. A refused lock ends the sequence before any
    // change.
    if (popi->iLockAndSave) {
        int iStatus = NUV_UPL_refresh_this(tObject, true, &tSite);
        if (iStatus != 0) return iStatus;
    }

    /* General properties: the colon fields of the type code, chosen by class when none is given. */
    const char *pszTypeCode = popi->szObjTypeCode;
    // The type code IGNORE leaves out the general properties alone; the system data and the later
    // steps still run.
    int iSkip = strcmp(pszTypeCode, "IGNORE") == 0;
    if (!iSkip && pszTypeCode[0] == '\0') {
        if (NUV_UPL_is_descended_from(tObject, "Dataset"))
            pszTypeCode = "DSET";
        else if (NUV_UPL_is_descended_from(tObject, "Form"))
            pszTypeCode = "FORM";
        else if (NUV_UPL_is_descended_from(tObject, "Item")) {
            // An item made by this line is skipped. That holds only for a code chosen here by
            // class: if the record itself carries I, giNewItem is not looked at and the fields are
            // processed.
            pszTypeCode = "I";
            iSkip = giNewItem;
        } else if (NUV_UPL_is_descended_from(tObject, "ItemRevision")) {
            pszTypeCode = "R";
            // A revision is skipped when either it or its item is new, since a new item sets
            // giNewItem and may leave giNewRev unset.
            iSkip = giNewItem || giNewRev;
        }
    }
    if (!iSkip && NUV_UPL_process_general_properties_with_obj_data(popi->podObjectData, pszTypeCode, tObject,
                                                                   popi->tParent, 0) > 0)
        iFailed++;
    // Saved even if some property failed, so the properties that were set are kept, and before
    // set_object_system_data, which does its own saving on the same object.
    if (popi->iLockAndSave && NUV_UPL_save_this(tObject, tSite) != 0) iFailed++;

    /* Each later step that succeeded is saved when the sequence holds the lock. */
    const int iErrorsBefore = giErrorCount;
    // The fields-set counter lives in the system data record and is added to, not reset, by the
    // call. A result above 0 means failure; 0 leads to another save when this sequence holds the
    // lock.
    int iStatus = set_object_system_data(tObject, psdSysData, &psdSysData->iFieldsSet);
    /* its save tells nothing of a failure: the line fails with the toolkit's words */
    if (iStatus > 0 && s_iSystemSaveFailed != 0 && giErrorCount == iErrorsBefore)
        NUV_UPL_STORE_HDK_ERRORS(s_iSystemSaveFailed, "Failed to save the object's system details!");
    if (iStatus > 0)
        iFailed++;
    else if (iStatus == 0 && popi->iLockAndSave && NUV_UPL_save_this(tObject, tSite) != 0)
        iFailed++;

    // The test is on column positions and not on values: a configured owner or group column keeps
    // the parent's owner from being used even on a line where its cell is blank.
    if (psdSysData->OwnerFld == 0 && psdSysData->GroupFld == 0 && giSetOwnerByParent && popi->tParent != NULLTAG) {
        iStatus = set_owner_by_object(popi->tParent, tObject);
        if (iStatus > 0)
            iFailed++;
        else if (iStatus == 0 && popi->iLockAndSave && NUV_UPL_save_this(tObject, tSite) != 0)
            iFailed++;
    }

    // Follows the same convention as the setters: above 0 is a failure, 0 means something was set
    // and needs a save, below 0 means nothing to do and no save.
    iStatus = NUV_UPL_CICO_set_details(tObject);
    if (iStatus > 0)
        iFailed++;
    else if (iStatus == 0 && popi->iLockAndSave && NUV_UPL_save_this(tObject, tSite) != 0)
        iFailed++;

    // Comes after all the saves and before the unlock. Like the other steps, only a result above 0
    // counts as a failure.
    retcode = set_owning_site(&tObject);
    if (retcode > 0) iFailed++;

    // Done only for a lock taken by this call; a caller's own lock stays in place.
    if (popi->iLockAndSave) unlock_and_unload(tObject, popi->podObjectData->szClass);
    return iFailed;
}

/* Whether the record or the options give any system detail to set. */
static int sys_data_has_work(const NUV_UPL_sys_data_t *psd)
{
    // The override positions count as work whether or not the name and description are ignored;
    // the plain name and description positions count only when they are not ignored.
    if (psd->OwnerFld || psd->GroupFld || psd->CrtDateFld || psd->ModDateFld || psd->ModByFld || psd->OverrideNameFld ||
        psd->OverrideDescFld || psd->OverrideOwnerFld || psd->OverrideGroupFld)
        return 1;
    if ((psd->NameFld || psd->DescFld) && !psd->iIgnoreNameAndDesc) return 1;
    // Only -1 switches the status off. With a position of 0 there is no column, yet the record has
    // work, and set_object_system_data goes on to call set_object_status_by_field with 0.
    if (psd->StatusFld != -1 && !psd->iIgnoreStatus) return 1;
    if (text_set(gpszDefaultOwningSite) || text_set(gpszDefaultOwner) || text_set(gpszDefaultGroup) ||
        text_set(gpszDefReleaseStatus))
        return 1;
    return giUseParentStatus || giSetOwnerByParent;
}

/* Counts one setter's result: above 0 a failure, 0 a field set, below 0 nothing to set. */
static void count_result(int iResult, int *piErrors, int *piFieldsSet)
{
    // For example, results of 0, -1 and 5 from three setters give one field set and one error; the
    // -1 leaves both counts alone.
    if (iResult > 0)
        (*piErrors)++;
    else if (iResult == 0)
        (*piFieldsSet)++;
}

// Sets name, description, dates, last-modifying user and owner under one lock, saves them
// together, then sets the release status as a separate step after the unlock. It returns the
// number of failed setters, or the toolkit code still held in retcode after the save and unlock.
int set_object_system_data(tag_t tObject, NUV_UPL_sys_data_t *psdSysData, int *piFieldsSet)
{
    NUV_TRACE_SCOPE("set_object_system_data");
    NUV_UPL_sys_data_t *psd = psdSysData;
    int iErrors = 0;
    s_iSystemSaveFailed = 0;

    // Leaves before any lock is taken, so an object with nothing to set is not touched at all.
    if (!sys_data_has_work(psd)) {
        NUV_TRACE_LEAVE_AS("set_object_system_data(Nothing to set)");
        return 0;
    }
    int iFirstState = instance_state(tObject);
    // The state is asked before locking. An object that came in locked or new belongs to the
    // caller's sequence, and this function must not unlock it; one locked here is also unlocked
    // here. A refused lock is only traced and the setters are still tried.
    int iLockedHere = !state_is_locked_or_new(iFirstState);
    if (iLockedHere) {
        int iStatus = NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_modify_lock));
        forget_failure(iStatus);
    }

    if (!psd->iIgnoreNameAndDesc) {
        // An override position wins over the plain one. With NameFld 3 and OverrideNameFld 7,
        // object_name is taken from column 7; with the override at 0, from column 3. A position of
        // 0 or below leaves the property alone, so the loop skips it.
        static const char *const apszProps[2] = {"object_name", "object_desc"};
        const int aiFields[2] = {psd->OverrideNameFld ? psd->OverrideNameFld : psd->NameFld,
                                 psd->OverrideDescFld ? psd->OverrideDescFld : psd->DescFld};
        for (int i = 0; i < 2; i++) {
            if (aiFields[i] <= 0) continue;
            int iResult =
                NUV_UPL_set_object_property_inc_create_input(tObject, NULLTAG, NULLTAG, apszProps[i], "", aiFields[i]);
            // The follow-up step runs only for a property that was set. Its result replaces the
            // first one, so a failure in either counts once.
            if (iResult == 0)
                iResult = NUV_UPL_set_object_property_post_action(tObject, NULLTAG, apszProps[i], "", aiFields[i]);
            count_result(iResult, &iErrors, piFieldsSet);
        }
    }
    // Each position is tested before the call, so a missing column is neither an error nor a field
    // set. These setters change the object in memory; the save further down is what writes them.
    if (psd->CrtDateFld) count_result(set_create_date(&tObject, psd->CrtDateFld), &iErrors, piFieldsSet);
    if (psd->ModDateFld) count_result(set_mod_date(&tObject, psd->ModDateFld), &iErrors, piFieldsSet);
    if (psd->ModByFld) count_result(set_last_mod_user(&tObject, psd->ModByFld), &iErrors, piFieldsSet);

    int iOwnerFld = psd->OverrideOwnerFld ? psd->OverrideOwnerFld : psd->OwnerFld;
    int iGroupFld = psd->OverrideGroupFld ? psd->OverrideGroupFld : psd->GroupFld;
    // Either column is enough. set_owner fills in the other half: a group alone keeps the current
    // owner, an owner alone gets that user's login group.
    if (iOwnerFld + iGroupFld > 0) count_result(set_owner(&tObject, iOwnerFld, iGroupFld), &iErrors, piFieldsSet);

    // One save covers all fields set above. The counter belongs to the caller and is not reset
    // here, so a count it brought along from an earlier call leads to a save too.
    if (*piFieldsSet > 0) s_iSystemSaveFailed = NUV_HDK_CALL(RUX_save_instances(1, &tObject, false));
    if (iLockedHere) {
        int iStatus = NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_no_lock));
        forget_failure(iStatus);
        // A failed unlock is no failure of this step. retcode is zeroed so that the check below
        // does not return the unlock's code as the result.
        if (iStatus != 0) retcode = 0;
    }
    if (retcode != 0) return retcode;

    // A position of 0 passes the test as well, unlike in the other columns, and -1 does not. The
    // status comes after the unlock because the fields above have to be saved by then.
    if (psd->StatusFld >= 0 && !psd->iIgnoreStatus) {
        int iResult = set_object_status_by_field(tObject, psd->StatusFld);
        if (iResult > 0) {
            iErrors++;
        } else if (iResult == 0) {
            (*piFieldsSet)++;
            if (text_set(gpszReleaseStatusMsg))
                NUV_UPL_store_change_value(COL_NOTES, gpszReleaseStatusMsg, NUV_UPL_STORE_APPEND);
        }
        // Setting the status may leave the object in another lock state, so it is brought back to
        // the one it had on entry: a modify lock if the caller held it or the object was new,
        // otherwise none.
        NUV_HDK_CALL(RUX_refresh_instances_any_class(
            1, &tObject, state_is_locked_or_new(iFirstState) ? RUX_modify_lock : RUX_no_lock));
    }
    return iErrors;
}

/* ---------------------------------------------------------------------------------------------
 * Owner and group
 * ------------------------------------------------------------------------------------------- */

static char szLastOwner[NUV_UPL_OWNER_SIZE] = "";
// NULLTAG is a valid cached answer meaning that the user was looked up and does not exist. The
// separate set flag tells this from an empty cache, so an unknown owner repeated over many lines
// is looked up once. The group cache works in the same way.
static tag_t tCachedOwner = NULLTAG;
static int iOwnerCacheSet = 0;
static char szLastGroup[NUV_UPL_GROUP_SIZE] = "";
static tag_t tCachedGroup = NULLTAG;
static int iGroupCacheSet = 0;
/* What the owner step carries from one line to the next, put back whole with a line that is undone:
 * the report row that told of an unknown user or group last (the row numbers of an undone line are
 * given again, so the next line's row must not pass for the one already told). */
typedef struct owner_memory_s {
    int iOwnerReportRow;
} owner_memory_t;
static owner_memory_t gomOwnerMemory = {0};

static void report_unknown(const char *pszError, const char *pszNote, const char *pszValue)
{
    // One report per output row. If row 12 names an unknown user and its attachments are given the
    // same owner, the later calls find 12 here and fail without repeating the message.
    if (gomOwnerMemory.iOwnerReportRow != giOutputRowCount) {
        NUV_UPL_store_error_fmt(pszError, pszValue);
        if (giVerbose) NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, pszNote, pszValue);
    }
    gomOwnerMemory.iOwnerReportRow = giOutputRowCount;
}

/* Copies a line or option value into a working text; a value too long for it is refused. */
static int take_value(char *pszBuffer, size_t iSize, const char *pszValue, const char *pszWhat)
{
    // The size includes the closing zero, so the longest value allowed is one character less, as
    // the message says. A refused value is emptied rather than left cut short, since a shortened
    // name could match another user or group.
    if (NUV_STR_copy(pszBuffer, iSize, pszValue)) {
        NUV_UPL_store_error_fmt("%s value is longer than %d characters!", pszWhat, (int)iSize - 1);
        pszBuffer[0] = '\0';
        return NUV_UPL_TEXT_TOO_LONG;
    }
    return 0;
}

// Gets names from the line, then the defaults, then the object itself, turns them into tags
// through the two caches, and sets owner and group together. An unknown user or group returns its
// own code and leaves the object's ownership unchanged.
int set_owner(tag_t *ptObject, int iOwnerFld, int iGroupFld)
{
    NUV_TRACE_SCOPE("set_owner");
    // Has to come before the first change to the memory, so that an undone line gets back the row
    // number it started with.
    NUV_UPL_line_memory(&gomOwnerMemory, sizeof gomOwnerMemory);
    char szOwner[NUV_UPL_OWNER_SIZE] = "";
    char szGroup[NUV_UPL_GROUP_SIZE] = "";
    tag_t tOwner = NULLTAG, tGroup = NULLTAG;
    int iStatus;

    if ((iStatus = take_value(szOwner, sizeof(szOwner), field_value(iOwnerFld), "Owner")) != 0) return iStatus;
    if ((iStatus = take_value(szGroup, sizeof(szGroup), field_value(iGroupFld), "Group")) != 0) return iStatus;
    // The defaults fill in blank values only, each on its own: a line with an owner and no group
    // keeps its owner and takes the DEFAULT GROUP if there is one.
    if (szOwner[0] == '\0' && gpszDefaultOwner != NULL &&
        (iStatus = take_value(szOwner, sizeof(szOwner), gpszDefaultOwner, "DEFAULT OWNER")) != 0)
        return iStatus;
    if (szGroup[0] == '\0' && gpszDefaultGroup != NULL &&
        (iStatus = take_value(szGroup, sizeof(szGroup), gpszDefaultGroup, "DEFAULT GROUP")) != 0)
        return iStatus;
    giOwnerSet = 0;
    if (szOwner[0] == '\0' && szGroup[0] == '\0') return 0;

    if (szOwner[0] == '\0') {
        /* A group alone: the object keeps its current owner. */
        tag_t tCurrent = NULLTAG;
        // The current owner is turned back into a user identifier so that it can go through the
        // same lookup and cache as a name read from the line.
        if ((iStatus = NUV_HDK_CALL(ENT_ask_owner(*ptObject, &tCurrent))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_ask_owner failed!");
            return iStatus;
        }
        if ((iStatus = NUV_HDK_CALL(NUV_ORG_ask_user_identifier(tCurrent, szOwner))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ORG_ask_user_identifier failed!");
            return iStatus;
        }
    }

    // A cached NULLTAG is answered without asking the toolkit again, but it still fails the step
    // and is reported once for each new row.
    if (iOwnerCacheSet && strcmp(szOwner, szLastOwner) == 0) {
        tOwner = tCachedOwner;
        if (tOwner == NULLTAG) {
            report_unknown("Cannot find user [%s]", "UNKNOWN USER '%s'", szOwner);
            return NUV_UPL_USER_NOT_FOUND;
        }
    } else {
        if ((iStatus = NUV_HDK_CALL(NUV_ORG_find_user(szOwner, &tOwner))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ORG_find_user failed!");
            return iStatus;
        }
        // Stored after a lookup that worked, including one that found nobody. A lookup that failed
        // has returned above and is not remembered, so the next line asks again.
        NUV_STR_copy(szLastOwner, sizeof(szLastOwner), szOwner);
        tCachedOwner = tOwner;
        iOwnerCacheSet = 1;
        if (tOwner == NULLTAG) {
            // Forgetting the last row makes the first report of a newly unknown name go out, even
            // if this row has already told of another one. The group branch below does the same.
            gomOwnerMemory.iOwnerReportRow = 0;
            report_unknown("Cannot find user [%s]", "UNKNOWN USER '%s'", szOwner);
            return NUV_UPL_USER_NOT_FOUND;
        }
    }

    if (szGroup[0] == '\0') {
        // No group on the line and no default: the owner's login group is used, because owner and
        // group are set in one call.
        if ((iStatus = NUV_HDK_CALL(ORG_ask_user_login_group(tOwner, &tGroup))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ORG_ask_user_login_group failed!");
            return iStatus;
        }
    } else if (iGroupCacheSet && strcmp(szGroup, szLastGroup) == 0) {
        tGroup = tCachedGroup;
        if (tGroup == NULLTAG) {
            report_unknown("Cannot find group [%s]", "UNKNOWN GROUP '%s'", szGroup);
            return NUV_UPL_GROUP_NOT_FOUND;
        }
    } else {
        if ((iStatus = NUV_HDK_CALL(ORG_find_group(szGroup, &tGroup))) != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ORG_find_group failed!");
            return iStatus;
        }
        NUV_STR_copy(szLastGroup, sizeof(szLastGroup), szGroup);
        tCachedGroup = tGroup;
        iGroupCacheSet = 1;
        if (tGroup == NULLTAG) {
            gomOwnerMemory.iOwnerReportRow = 0;
            report_unknown("Cannot find group [%s]", "UNKNOWN GROUP '%s'", szGroup);
            return NUV_UPL_GROUP_NOT_FOUND;
        }
    }

    iStatus = set_owner_on_object(ptObject, tOwner, tGroup);
    if (iStatus == 0) giOwnerSet = 1;
    return iStatus;
}

// Copies owner and group from one object to another. It bypasses the name caches, since the tags
// are read directly, and neither locks nor saves the target, which is left to the caller.
int set_owner_by_object(tag_t tSourceObject, tag_t tTargetObject)
{
    NUV_TRACE_SCOPE("set_owner_by_object");
    logical lWasLoaded = false;
    tag_t tOwner = NULLTAG, tGroup = NULLTAG;

    // If the question fails, the source is treated as not loaded, and is then loaded and unloaded
    // here. A source that was loaded already stays so, as other code may be using it.
    if (NUV_HDK_CALL(RUX_is_loaded(tSourceObject, &lWasLoaded)) != 0) lWasLoaded = false;
    if (!lWasLoaded) NUV_HDK_CALL(ENT_load(tSourceObject));
    int iStatus = NUV_HDK_CALL(RUX_ask_owner(tSourceObject, &tOwner, &tGroup));
    if (!lWasLoaded) NUV_HDK_CALL(ENT_unload(tSourceObject));
    if (iStatus != 0) {
        /* Nothing to hand on: the target keeps its owner. */
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_ask_owner failed!");
        return iStatus;
    }
    return set_owner_on_object(&tTargetObject, tOwner, tGroup);
}

/* ---------------------------------------------------------------------------------------------
 * Dates and last-modifying user
 * ------------------------------------------------------------------------------------------- */

static date_t dCrtDate;
// The data line for which the cached date was read; -1 means none. The cache is keyed by line
// number alone, so the callers within one line must ask for the same date column. The modification
// date has its own pair.
static int iCrtDateLine = -1;
static date_t dModDate;
static int iModDateLine = -1;
static char szLastModByText[NUV_UPL_OWNER_SIZE] = "";
static int iLastModByCacheSet = 0;
static tag_t tLastModBy = NULLTAG;
// The data line on which an unknown last-modifying user was last reported, 0 for none. It keeps
// the message to one per line when several objects of the line are given that user.
static int iLastModByMarker = 0;

// Turns a column's text into a date. The result for an empty column is 0, so success does not mean
// that a date was given: look at pdDate->day.
int read_date_field(int iFieldPos, date_t *pdDate)
{
    NUV_TRACE_SCOPE("read_date_field");
    char szBuffer[32] = "";
    // A day of 0 marks a missing date. It is set before parsing so that an empty column cannot
    // leave the date of an earlier line in the caller's variable; the date setters return -1 when
    // they see it.
    pdDate->day = 0;
    const char *pszValue = field_value(iFieldPos);
    if (pszValue[0] == '\0') return 0;
    return NUV_UPL_reformat_date_string(pszValue, szBuffer, pdDate);
}

/* The date of a date column for the current line, read once per data line; -1 when the line
 * gives no value. */
static int line_date(int iFieldNo, date_t *pdDate, int *piLine)
{
    // A blank cell returns before the cache is looked at or changed, so it cannot pick up a date
    // cached earlier.
    if (iFieldNo == 0 || field_value(iFieldNo)[0] == '\0') return -1;
    if (*piLine != giFileLineCount) {
        read_date_field(iFieldNo, pdDate);
        *piLine = giFileLineCount;
    }
    return 0;
}

// Returns -1 when the line gives no usable date, 0 when it was set, otherwise the toolkit's code.
// A day still 0 after reading counts as no date here and not as a failure of this step.
int set_create_date(tag_t *ptObject, int iCrtDateFld)
{
    NUV_TRACE_SCOPE("set_create_date");
    if (line_date(iCrtDateFld, &dCrtDate, &iCrtDateLine) != 0 || dCrtDate.day == 0) return -1;
    int iStatus = NUV_HDK_CALL(RUX_set_creation_date(*ptObject, dCrtDate));
    if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_set_creation_date failed!");
    return iStatus;
}

int set_mod_date(tag_t *ptObject, int iModDateFld)
{
    NUV_TRACE_SCOPE("set_mod_date");
    // Tested before the privilege. A line with no modification date must not fail for lack of the
    // bypass; only a line that really asks for one does.
    if (iModDateFld == 0 || field_value(iModDateFld)[0] == '\0') return -1;
    if (giBypassRequired == 0) {
        NUV_UPL_store_error("Cannot set Mod Date without bypass privilege");
        return NUV_UPL_ACCESS_DENIED;
    }
    if (line_date(iModDateFld, &dModDate, &iModDateLine) != 0 || dModDate.day == 0) return -1;
    int iStatus = NUV_HDK_CALL(RUX_set_modification_date(*ptObject, dModDate));
    if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_set_modification_date failed!");
    return iStatus;
}

// Follows the pattern of set_owner with a cache for one user. It returns -1 when there is nothing
// to set, and like the modification date it needs the bypass, which is checked only once a value
// is present.
int set_last_mod_user(tag_t *ptObject, int iLastModByFld)
{
    NUV_TRACE_SCOPE("set_last_mod_user");
    const char *pszLastModBy = field_value(iLastModByFld);

    if (iLastModByFld == 0 || pszLastModBy[0] == '\0') return -1;
    if (giBypassRequired == 0) {
        NUV_UPL_store_error("Cannot set Last Mod User without bypass privilege");
        return NUV_UPL_ACCESS_DENIED;
    }
    // The text has to fit the cache together with its closing zero. A shortened copy would not
    // compare equal to the line's value later, so longer values are refused before any lookup.
    if (strlen(pszLastModBy) >= sizeof(szLastModByText)) {
        NUV_UPL_store_error_fmt("LastModBy value is longer than %d characters!", (int)sizeof(szLastModByText) - 1);
        return NUV_UPL_TEXT_TOO_LONG;
    }
    // A known name skips the lookup. A name known to be missing is reported once per data line,
    // but returns its failure for each object.
    if (iLastModByCacheSet && strcmp(pszLastModBy, szLastModByText) == 0) {
        if (tLastModBy == NULLTAG) {
            if (iLastModByMarker != giFileLineCount)
                NUV_UPL_store_error_fmt("Cannot find ORDA user [%s]", pszLastModBy);
            iLastModByMarker = giFileLineCount;
            return NUV_UPL_USER_NOT_FOUND;
        }
    } else {
        tag_t tUser = NULLTAG;
        // Marked before the lookup: when the user turns out not to exist, the message is given
        // below, and the next object of this same line then finds the cached NULLTAG and stays
        // quiet.
        iLastModByMarker = giFileLineCount;
        int iStatus = NUV_HDK_CALL(NUV_ORG_find_user(pszLastModBy, &tUser));
        if (iStatus != 0) {
            NUV_UPL_STORE_HDK_ERRORS(iStatus, "ORG_find_user failed!");
            return iStatus;
        }
        NUV_STR_copy(szLastModByText, sizeof(szLastModByText), pszLastModBy);
        tLastModBy = tUser;
        iLastModByCacheSet = 1;
        if (tUser == NULLTAG) {
            NUV_UPL_store_error_fmt("Cannot find ORDA user [%s]", pszLastModBy);
            return NUV_UPL_USER_NOT_FOUND;
        }
    }
    int iStatus = NUV_HDK_CALL(RUX_set_modification_user(*ptObject, tLastModBy));
    if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "RUX_set_modification_user failed!");
    return iStatus;
}

/* ---------------------------------------------------------------------------------------------
 * Alternate-identifier details
 * ------------------------------------------------------------------------------------------- */

int set_altid_data(tag_t *ptObject)
{
    // Applies the line's dates, last-modifying user and owner to the alternate or supplemental ids
    // of one object. It returns 0 or -1 and nothing above 0, so callers must test for non-zero, as
    // set_attachment_data does.
    NUV_TRACE_SCOPE("set_altid_data");
    tag_t tClass = NULLTAG;
    char *pszClass = NULL;
    int iCount = 0;
    tag_t *ptIds = NULL;
    int iErrors = 0;

    if (!giUpdateIdentifiers) return 0;
    NUV_HDK_CALL(ENT_load(*ptObject));
    NUV_HDK_CALL(RUX_class_of_instance(*ptObject, &tClass));
    NUV_HDK_CALL(RUX_name_of_class(tClass, &pszClass));
    NUV_TRACE("Class [%s]\n", pszClass != NULL ? pszClass : "");

    /* Alternate ids of an item, supplemental ids of a revision; nothing for other classes. */
    if (NUV_UPL_is_descended_from(*ptObject, "Item") || NUV_UPL_is_descended_from(*ptObject, "ItemRevision")) {
        if (NUV_HDK_CALL(AKAX_idfbl_list_altids(*ptObject, &iCount, &ptIds)) != 0) iCount = 0;
    }
    for (int i = 0; i < iCount; i++) {
        tag_t tId = ptIds[i];
        // An id that cannot be locked is passed over without being counted. NUV_UPL_refresh has
        // already stored the reason, and no setter may run on an object that is not locked.
        if (NUV_UPL_refresh(tId, true) != 0) continue;
        // A result below 0 means that the line gives no such value and is no error. The owner and
        // group come from columns of their own for alternate ids, while the dates and user are the
        // item's.
        if (set_create_date(&tId, item_pos.CrtDate) > 0) iErrors++;
        if (set_mod_date(&tId, item_pos.ModDate) > 0) iErrors++;
        if (set_last_mod_user(&tId, item_pos.LastModBy) > 0) iErrors++;
        if (set_owner(&tId, giAltIDOwnerFld, giAltIDGroupFld) > 0) iErrors++;
        if (NUV_UPL_save(tId) != 0) iErrors++;
        // Set after the save and before the unlock, in the same order as in the detail sequence.
        if (set_owning_site(&tId) > 0) iErrors++;
        NUV_HDK_CALL(ENT_refresh(tId, false));
    }
    NUV_FREE(ptIds);
    NUV_FREE(pszClass);
    return iErrors > 0 ? -1 : 0;
}

/* ---------------------------------------------------------------------------------------------
 * Item property-string expansion
 * ------------------------------------------------------------------------------------------- */

int NUV_UPL_expand_prop_string(NUV_UPL_item_data_t *pidItemData, const char *pszInString, char **ppszOutString)
{
    NUV_TRACE_SCOPE("NUV_UPL_expand_prop_string");
    // Builds a temporary object record from the item data, because the expansion routine works on
    // that type. Only the four tags and three texts are filled in; the rest keeps what the
    // initialisation gave it.
    NUV_GET_object_data_t godData;
    NUV_GET_initialise_object_data(&godData);
    godData.tItemTag = pidItemData->ItemTag;
    godData.tRevTag = pidItemData->RevTag;
    godData.tItemMasterTag = pidItemData->ItemMasterTag;
    godData.tRevMasterTag = pidItemData->RevMasterTag;
    NUV_STR_copy(godData.szItemID, sizeof(godData.szItemID), pidItemData->ItemID);
    NUV_STR_copy(godData.szRevID, sizeof(godData.szRevID), pidItemData->RevID);
    NUV_STR_copy(godData.szItemType, sizeof(godData.szItemType), pidItemData->ItemType);
    return NUV_GET_expand_prop_string(&godData, pszInString, ppszOutString);
}

/* ---------------------------------------------------------------------------------------------
 * Item and revision attributes and unit of measure
 * ------------------------------------------------------------------------------------------- */

/* The detail sequence of an item or revision with the item line's system columns. */
static int set_item_or_rev_attributes(tag_t tObject, int iNameFld, int iDescFld)
{
    // Builds both records on the stack and runs NUV_UPL_update_object_data on them. They are used
    // only within this call, so nothing may keep a pointer to them afterwards.
    NUV_UPL_object_data_t odData;
    NUV_UPL_obj_prop_info_t opiInfo;

    NUV_UPL_init_object_data(&odData);
    odData.tTag = tObject;
    NUV_UPL_get_object_data(&odData, 0);
    NUV_UPL_OBJ_init_object_prop_data(&opiInfo);
    opiInfo.podObjectData = &odData;
    init_object_system_data(&opiInfo.sysDetails);
    opiInfo.sysDetails.OwnerFld = item_pos.Owner;
    opiInfo.sysDetails.GroupFld = item_pos.Group;
    opiInfo.sysDetails.CrtDateFld = item_pos.CrtDate;
    opiInfo.sysDetails.ModDateFld = item_pos.ModDate;
    opiInfo.sysDetails.ModByFld = item_pos.LastModBy;
    // Switches the release status off for this path: with -1 neither the work check nor the status
    // step of set_object_system_data takes it up. A 0 would still call the status setter.
    opiInfo.sysDetails.StatusFld = -1;
    opiInfo.sysDetails.NameFld = iNameFld;
    opiInfo.sysDetails.DescFld = iDescFld;
    // Points to the record embedded in the same structure, so the values just filled in are used.
    opiInfo.psysDetails = &opiInfo.sysDetails;
    return NUV_UPL_update_object_data(&opiInfo);
}

int set_item_attributes(tag_t tItem)
{
    NUV_TRACE_SCOPE("set_item_attributes");
    return set_item_or_rev_attributes(tItem, item_pos.Name, item_pos.Desc);
}

int set_rev_attributes(tag_t tRev)
{
    NUV_TRACE_SCOPE("set_rev_attributes");
    // The overrides are placed in the shared system data record for the length of this call,
    // because a revision may have name and description columns other than the item's.
    if (rev_pos.Name != 0) gsdSysData.OverrideNameFld = rev_pos.Name;
    if (rev_pos.Desc != 0) gsdSysData.OverrideDescFld = rev_pos.Desc;
    /* The revision's own colon field wins for the revision, as I:object_desc does for the item:
     * the Desc column would otherwise overwrite it after the colon fields were set. */
    int iDescFld = rev_pos.Desc != 0 ? rev_pos.Desc : item_pos.Desc;
    // The order is the revision's colon field, then its own column, then the item's. With item
    // Desc in column 4, revision Desc in 5 and R:object_desc in 9, column 9 is used; without the
    // colon field 5, and without both 4.
    const int iRevDescColon = NUV_UPL_find_general_property_field("R", "object_desc");
    if (iRevDescColon > 0) iDescFld = iRevDescColon;
    int iResult = set_item_or_rev_attributes(tRev, rev_pos.Name != 0 ? rev_pos.Name : item_pos.Name, iDescFld);
    // Cleared again before returning, or the next object that uses the shared record would take
    // its name and description from the revision's columns.
    gsdSysData.OverrideNameFld = 0;
    gsdSysData.OverrideDescFld = 0;
    return iResult;
}

// The attribute's id and the last unit found, each kept to save a lookup. A NULL symbol means that
// no unit has been remembered yet.
static tag_t stUomAttrID = NULLTAG;
static char *pszLastUomSymbol = NULL; /* heap: room for a whole field value */
static tag_t tLastUom = NULLTAG;

/* An empty Uom value clears the item's unit: the column is the item's unit, and a blank cell in
 * it says that the item has none. */
int set_uom(tag_t tItem)
{
    NUV_TRACE_SCOPE("set_uom");
    tag_t tUom = NULLTAG;

    // A missing column and a blank cell differ: without the column the unit stays as it is, with a
    // blank cell the code goes on with a NULLTAG unit and clears it.
    if (item_pos.Uom == 0) return 0;
    const char *pszValue = field_value(item_pos.Uom);
    if (pszValue[0] != '\0') {
        if (pszLastUomSymbol != NULL && strcmp(pszValue, pszLastUomSymbol) == 0) {
            tUom = tLastUom;
        } else {
            // Judged by the tag and not by the call's result, so a failed search and an empty one
            // are told in the same way. The toolkit's entries are cleared because the message
            // below replaces them. A symbol not found is not remembered and will be searched
            // again.
            NUV_HDK_CALL(MEAS_find_by_symbol(pszValue, &tUom));
            if (tUom == NULLTAG) {
                FAULT_clear_errors();
                NUV_UPL_store_error_fmt("UOM '%.200s' not found.  Use KELVARD to create it.", pszValue);
                return NUV_UPL_UOM_NOT_FOUND;
            }
        }
    }
    if (stUomAttrID == NULLTAG) NUV_HDK_CALL(RUX_attr_id_of_attr("uom_tag", "Item", &stUomAttrID));
    int iStatus = NUV_HDK_CALL(RUX_set_attr_tag(1, &tItem, stUomAttrID, tUom));
    if (iStatus != 0) NUV_UPL_STORE_HDK_ERRORS(iStatus, "Set UOM failed!");
    iStatus = NUV_HDK_CALL(ENT_save(tItem));
    if (iStatus != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_save failed!");
        return return_on_failure(iStatus, "set_uom", __LINE__);
    }
    // Remembered only after a successful save. The text is copied because pszValue points into the
    // current line's fields, which the next line replaces.
    NUV_FREE(pszLastUomSymbol);
    pszLastUomSymbol = NUV_STR_dup(pszValue);
    tLastUom = tUom;
    return 0;
}

// Sets description and name through the part calls, for the item, the revision or both; a NULLTAG
// skips that half. The first failure ends the function, and the steps before it are not taken back
// here.
int set_name_desc(tag_t *ptItem, tag_t *ptRev)
{
    NUV_TRACE_SCOPE("set_name_desc");
    int iStatus;
// Leaves the enclosing function on failure, so no step after a failed one runs. Being a macro, it
// records the line where it is used in the trace message.
#define NAME_DESC_STEP(call, text)                                                                                     \
    if ((iStatus = NUV_HDK_CALL(call)) != 0) {                                                                         \
        NUV_UPL_STORE_HDK_ERRORS(iStatus, text);                                                                       \
        return return_on_failure(iStatus, "set_name_desc", __LINE__);                                                  \
    }
    // A blank description is written and empties the old one, whereas a blank name further down is
    // skipped, so a name cannot be emptied by a blank cell.
    if (*ptItem != NULLTAG && item_pos.Desc != 0) {
        NAME_DESC_STEP(PART_set_description(*ptItem, field_value(item_pos.Desc)), "PART_set_description failed!");
    }
    if (*ptRev != NULLTAG) {
        // The revision's own column wins when it is configured, even if its cell is blank on this
        // line; the item's column is used only when there is no revision column.
        int iDesc = rev_pos.Desc != 0 ? rev_pos.Desc : item_pos.Desc;
        if (iDesc != 0) {
            NAME_DESC_STEP(PART_set_rev_description(*ptRev, field_value(iDesc)), "PART_set_rev_description failed!");
        }
    }
    if (*ptItem != NULLTAG && item_pos.Name != 0 && field_value(item_pos.Name)[0] != '\0') {
        NAME_DESC_STEP(PART_set_name(*ptItem, field_value(item_pos.Name)), "PART_set_name failed!");
    }
    if (*ptRev != NULLTAG) {
        int iName = rev_pos.Name != 0 ? rev_pos.Name : item_pos.Name;
        if (iName != 0 && field_value(iName)[0] != '\0') {
            NAME_DESC_STEP(PART_set_rev_name(*ptRev, field_value(iName)), "PART_set_rev_name failed!");
        }
    }
#undef NAME_DESC_STEP
    return 0;
}

/* ---------------------------------------------------------------------------------------------
 * Master-form attributes
 * ------------------------------------------------------------------------------------------- */

int set_item_master_attributes(tag_t *ptItem)
{
    NUV_TRACE_SCOPE("set_item_master_attributes");
    // With no configured attributes the result is -1, the same value set_master_attributes gives
    // when the master form is missing. Only the latter stores an error.
    if (giItemMasterAttCount == 0) return -1;
    return set_master_attributes(ptItem, gaItemMasterAtt, giItemMasterAttCount);
}

int set_rev_master_attributes(tag_t *ptRev)
{
    NUV_TRACE_SCOPE("set_rev_master_attributes");
    if (giRevMasterAttCount == 0) return -1;
    return set_master_attributes(ptRev, gaRevMasterAtt, giRevMasterAttCount);
}

/* Reports an object the user may not change (verbose output only). The report decides nothing: the
 * step goes on, and what it then fails to do fails the line. */
static void report_no_write_access(const NUV_UPL_object_data_t *pod)
{
    NUV_UPL_store_column_value(COL_STATUS, "NO WRITE ACCESS", NUV_UPL_STORE_APPEND);
    if (pod->adAccessData.iSiteID != 0) {
        NUV_UPL_store_error_kept_fmt("OWNING SITE = '%s'", pod->adAccessData.szSiteName);
        NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, "OWNING SITE = '%s'", pod->adAccessData.szSiteName);
    }
}

// Writes the configured columns to the first master form of an item or revision. The result is 0
// when all were written, the number of attributes that failed, -1 when there is no form, or the
// code of a failed lock, save, unlock or unload.
int set_master_attributes(tag_t *ptObject, NUV_UPL_attr_field_t *paMasterAttrs, int iCount)
{
    NUV_TRACE_SCOPE("set_master_attributes");
    int iMasterCount = 0;
    PART_attachment_t *ptMasterTagList = NULL;
    NUV_UPL_object_data_t odForm;
    tag_t tSite = NULLTAG;
    int iBadAttrs = 0;

    // A failed listing leaves the count at 0 and is then treated below as a missing form, so its
    // toolkit entry is dropped in favour of that message.
    if (NUV_HDK_CALL(PART_list_attachs_of_type(*ptObject, PART_item_master_atth, &iMasterCount, &ptMasterTagList)) != 0)
        forget_failure(retcode);
    if (iMasterCount == 0 || ptMasterTagList == NULL) {
        NUV_FREE(ptMasterTagList);
        NUV_UPL_store_error("Master Form NOT found!\n");
        return -1;
    }
    // The tag is copied out first because the list is freed on the next line.
    tag_t tForm = ptMasterTagList[0].object;
    NUV_FREE(ptMasterTagList);

    NUV_UPL_init_object_data(&odForm);
    odForm.tTag = tForm;
    NUV_UPL_get_object_data(&odForm, giVerbose);
    if (!odForm.adAccessData.iWriteAccess && giVerbose) {
        report_no_write_access(&odForm);
        NUV_UPL_write_line();
    }

    // tSite receives the site that was blanked, and NUV_UPL_save_form puts it back. A refused lock
    // ends the function before any attribute is written.
    int iStatus = NUV_UPL_refresh_object(tForm, true, &tSite);
    if (iStatus != 0) return return_on_failure(iStatus, "set_master_attributes", __LINE__);

    for (int i = 0; i < iCount; i++) {
        NUV_UPL_attr_field_t *pma = &paMasterAttrs[i];
        if (pma->iIsDate) {
            NUV_UPL_field_props_t *pfp = pma->pos > 0 ? gfdFieldData[pma->pos].pfpFieldProps : NULL;
            // The date mark has to be on the column's record before NUV_UPL_set_object_property is
            // called for it below.
            if (pfp != NULL) {
                pfp->iDateField = 1;
            } else {
                date_t dDate;
                read_date_field(pma->pos, &dDate);
            }
        }
        // A failed attribute is counted and the loop goes on, so one bad value does not keep the
        // others from being written and saved.
        if (NUV_UPL_set_object_property(tForm, NULLTAG, pma->name, "", pma->pos) != 0) {
            /* The value can be as long as a field: the message shows its start. */
            NUV_UPL_store_error_fmt("Failed to write [%.400s] to master field [%s]", field_value(pma->pos), pma->name);
            iBadAttrs++;
        }
    }
    if (giVerbose && iBadAttrs > 0)
        NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND,
                                 iBadAttrs == 1 ? "%d BAD MASTER ATTR" : "%d BAD MASTER ATTRS", iBadAttrs);

    if (iCount > 0 && (iStatus = NUV_UPL_save_form(tForm, tSite)) != 0)
        return return_on_failure(iStatus, "set_master_attributes", __LINE__);
    // Unlock before unload, both after the save. Each failure here ends the function with the
    // toolkit's code in place of the count of bad attributes.
    if ((iStatus = NUV_HDK_CALL(ENT_refresh(tForm, false))) != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_refresh failed!");
        return return_on_failure(iStatus, "set_master_attributes", __LINE__);
    }
    if ((iStatus = NUV_HDK_CALL(ENT_unload(tForm))) != 0) {
        NUV_UPL_STORE_HDK_ERRORS(iStatus, "ENT_unload failed!");
        return return_on_failure(iStatus, "set_master_attributes", __LINE__);
    }
    NUV_UPL_unload_object(tForm);
    return iBadAttrs;
}

/* ---------------------------------------------------------------------------------------------
 * Attachment and BOM-view details
 * ------------------------------------------------------------------------------------------- */

static int system_details_wanted(int iWithCICO)
{
    // Check-out settings count only when the caller asks for them: set_bom_data does, while
    // set_attachment_data leaves them out and handles them on a branch of its own.
    if (iWithCICO && (giCreateCICO || giUpdateCICO)) return 1;
    if (item_pos.Site || item_pos.Group || item_pos.Owner || item_pos.ModDate || item_pos.CrtDate || item_pos.LastModBy)
        return 1;
    return text_set(gpszDefaultOwner) || text_set(gpszDefaultGroup);
}

static int has_colon_fields(void)
{
    return gplColonFieldsList.count > 0;
}

// Applies the line's details to the BOM views of an item, or to the BOM view revisions of a
// revision. A failed view does not stop the others; the result is -1 if one of them failed and 0
// otherwise.
int set_bom_data(tag_t *ptObject)
{
    NUV_TRACE_SCOPE("set_bom_data");
    int iWanted = system_details_wanted(1);
    int iBomCount = 0;
    tag_t *tBomTags = NULL;
    int iAnyFailed = 0;

    if (!iWanted && !has_colon_fields()) return 0;
    NUV_HDK_CALL(ENT_load(*ptObject));
    // The class decides both the listing and the type code of the colon fields: BV for an item,
    // BVR for anything else. The two must stay in step.
    const int iIsItem = NUV_UPL_is_descended_from(*ptObject, "Item");
    if (iIsItem)
        NUV_HDK_CALL(PART_list_bom_views(*ptObject, &iBomCount, &tBomTags));
    else
        NUV_HDK_CALL(PART_rev_list_bom_view_revs(*ptObject, &iBomCount, &tBomTags));
    const char *pszTypeCode = iIsItem ? "BV" : "BVR";

    for (int i = 0; i < iBomCount && tBomTags != NULL; i++) {
        tag_t tView = tBomTags[i];
        int iFailed = 0;
        NUV_UPL_object_data_t odView;
        NUV_UPL_init_object_data(&odView);
        odView.tTag = tView;
        NUV_UPL_get_object_data(&odView, giVerbose);
        // A view without write access is skipped and does not make the result -1; it is reported
        // in verbose output only. set_attachment_data differs, as it stores an error there in
        // either case.
        if (!odView.adAccessData.iWriteAccess) {
            if (giVerbose) {
                report_no_write_access(&odView);
                NUV_UPL_write_line();
            }
            continue;
        }
        if (NUV_UPL_refresh(tView, true) != 0) continue;
        // The setters are called without testing the columns, because a position of 0 makes the
        // date and user setters return -1. The owner step then falls back to DEFAULT OWNER and
        // DEFAULT GROUP, so it can have work with no column at all.
        if (iWanted) {
            if (set_last_mod_user(&tView, item_pos.LastModBy) > 0) iFailed++;
            if (set_create_date(&tView, item_pos.CrtDate) > 0) iFailed++;
            if (set_mod_date(&tView, item_pos.ModDate) > 0) iFailed++;
            if (NUV_UPL_CICO_set_details(tView) > 0) iFailed++;
            if (set_owner(&tView, item_pos.Owner, item_pos.Group) > 0) iFailed++;
        }
        if (NUV_UPL_process_general_properties(pszTypeCode, tView, *ptObject, 0) > 0) iFailed++;
        // Saved whatever the steps before gave, so the values that did get set are kept. The
        // owning site is set after the save and before the unlock.
        if (NUV_UPL_save(tView) != 0) iFailed++;
        if (set_owning_site(&tView) > 0) iFailed++;
        NUV_HDK_CALL(ENT_refresh(tView, false));
        if (giVerbose) {
            if (iFailed) {
                NUV_UPL_store_error("Error setting Item BV data!");
                NUV_UPL_store_column_value(COL_STATUS, "UPDATE FAILED", NUV_UPL_STORE_APPEND);
            } else {
                NUV_UPL_store_change_value(COL_STATUS, "UPDATED", NUV_UPL_STORE_APPEND);
            }
            NUV_UPL_write_line();
        }
        if (iFailed) iAnyFailed = 1;
    }
    NUV_FREE(tBomTags);
    return iAnyFailed ? -1 : 0;
}

/* Unlocks an attachment the way the detail sequence does. */
static void unlock_attachment(tag_t tObject, const char *pszClass)
{
    // The same two ways as unlock_and_unload, but without the closing NUV_UPL_unload_object.
    if (strcmp(pszClass, "Form") == 0 || !giUpdateRemoteObjects) {
        NUV_HDK_CALL(ENT_refresh(tObject, false));
    } else {
        NUV_HDK_CALL(RUX_refresh_instances_any_class(1, &tObject, RUX_no_lock));
        NUV_HDK_CALL(RUX_unload_instances(1, &tObject));
    }
}

/* Every attachment's failure is counted in the result, not only the last one's. */
int set_attachment_data(tag_t *ptObject)
{
    // Updates the object itself first and then its attached objects. The work is done when there
    // are system columns, default owners or colon fields; the result is -1 if a counted step
    // failed, otherwise 0.
    NUV_TRACE_SCOPE("set_attachment_data");
    int iWanted = system_details_wanted(0);
    int iAnyFailed = 0;

    if (!iWanted) {
        // Without system details the check-out data is set for the attachments in one call. The
        // loop further down is then needed for colon fields only, so without those the function
        // ends here.
        if (giCreateCICO + giUpdateCICO >= 1 && NUV_UPL_CICO_set_attachments(ptObject) > 0) iAnyFailed = 1;
        if (!has_colon_fields()) return iAnyFailed ? -1 : 0;
    }
    int iStatus = NUV_UPL_refresh(*ptObject, true);
    if (iStatus != 0) return return_on_failure(iStatus, "set_attachment_data", __LINE__);

    if (iWanted) {
        int iFailed = 0, iChanged = 0, iResult;
        // All four setters run, even after one has failed, in the order written. Each result is
        // then read twice: above 0 as a failure, exactly 0 as a change that needs the save.
        const int aiResults[4] = {set_last_mod_user(ptObject, item_pos.LastModBy),
                                  set_create_date(ptObject, item_pos.CrtDate), set_mod_date(ptObject, item_pos.ModDate),
                                  set_owner(ptObject, item_pos.Owner, item_pos.Group)};
        for (int i = 0; i < 4; i++) {
            if (aiResults[i] > 0) iFailed++;
            if (aiResults[i] == 0) iChanged++;
        }
        if (iChanged > 0 && NUV_UPL_save(*ptObject) != 0) iFailed++;
        if (set_owning_site(ptObject) > 0) iFailed++;
        // Tested for non-zero and not for above 0, since set_altid_data reports failure as -1.
        if ((iResult = set_altid_data(ptObject)) != 0) {
            NUV_UPL_store_column_value(COL_NOTES, "Error setting attached AltID data!", NUV_UPL_STORE_APPEND);
            iFailed++;
        }
        if (giVerbose) NUV_UPL_write_line();
        if (iFailed) iAnyFailed = 1;
    }
    if (giVerbose && gpiOutputIndent != NULL) (*gpiOutputIndent)++;

    int iAttachedObjsCount = 0;
    PART_attachment_t *tlAttachedObjsTagList = NULL;
    NUV_HDK_CALL(PART_list_all_attachments(*ptObject, &iAttachedObjsCount, &tlAttachedObjsTagList));
    for (int i = 0; i < iAttachedObjsCount && tlAttachedObjsTagList != NULL; i++) {
        tag_t tAttach = tlAttachedObjsTagList[i].object;
        tag_t tSite = NULLTAG;
        int iFailed = 0, iChanged = 0;
        NUV_UPL_object_data_t odAttach;
        NUV_UPL_init_object_data(&odAttach);
        odAttach.tTag = tAttach;
        NUV_UPL_get_object_data(&odAttach, giVerbose);

        // Attached items and revisions are passed over so that the parent's columns do not
        // overwrite their data. The nested choice gives the note in order: not DSK, then revision,
        // then item.
        if (!odAttach.iIsDSK || odAttach.iIsItem || odAttach.iIsRev) {
            if (giVerbose) {
                NUV_UPL_store_column_value(COL_NOTES,
                                           !odAttach.iIsDSK  ? "Ignore non DSK"
                                           : odAttach.iIsRev ? "Ignore Rev"
                                                             : "Ignore Item",
                                           NUV_UPL_STORE_NEW);
                NUV_UPL_write_line();
            }
            continue;
        }
        // Stored as errors even without verbose output, but this object is not counted into the
        // result; the loop goes on with the next attachment.
        if (!odAttach.adAccessData.iWriteAccess) {
            NUV_UPL_store_error_fmt("ACCESS DENIED on %s '%s'!", odAttach.szType, odAttach.szName);
            if (giVerbose) NUV_UPL_store_column_value(COL_STATUS, "NO WRITE ACCESS", NUV_UPL_STORE_APPEND);
            if (odAttach.adAccessData.iSiteID != 0) {
                NUV_UPL_store_error_fmt("OWNING SITE = '%s'", odAttach.adAccessData.szSiteName);
                if (giVerbose)
                    NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, "OWNING SITE = '%s'",
                                             odAttach.adAccessData.szSiteName);
            }
            if (giVerbose) NUV_UPL_write_line();
            continue;
        }
        if (NUV_UPL_refresh_this(tAttach, true, &tSite) != 0) {
            NUV_UPL_write_line();
            continue;
        }
        if (iWanted) {
            // The check-out details are set per attachment here, as the fifth step, because the
            // single call at the top of the function is made only when no system details are
            // wanted.
            const int aiResults[5] = {set_last_mod_user(&tAttach, item_pos.LastModBy),
                                      set_create_date(&tAttach, item_pos.CrtDate),
                                      set_mod_date(&tAttach, item_pos.ModDate), NUV_UPL_CICO_set_details(tAttach),
                                      set_owner(&tAttach, item_pos.Owner, item_pos.Group)};
            for (int k = 0; k < 5; k++) {
                if (aiResults[k] > 0) iFailed++;
                if (aiResults[k] == 0) iChanged++;
            }
        }
        const char *pszTypeCode = NUV_UPL_is_descended_from(tAttach, "Dataset") ? "DSET"
                                  : NUV_UPL_is_descended_from(tAttach, "Form")  ? "FORM"
                                                                                : "";
        // Adds to the same two counts: above 0 a failure, 0 a change. An attachment that is
        // neither a dataset nor a form is handed over with an empty type code.
        int iResult = NUV_UPL_process_general_properties(pszTypeCode, tAttach, *ptObject, 0);
        if (iResult > 0) iFailed++;
        if (iResult == 0) iChanged++;
        if (iChanged > 0 && NUV_UPL_save_this(tAttach, tSite) != 0) iFailed++;
        if (set_owning_site(&tAttach) > 0) iFailed++;
        // For example, two changes and no failure give UPDATED, no change and no failure give
        // FOUND, and one failure gives UPDATE FAILED however many changes went through.
        if (iFailed == 0 && iChanged > 0)
            NUV_UPL_store_change_value(COL_STATUS, "UPDATED", NUV_UPL_STORE_APPEND);
        else
            NUV_UPL_store_column_value(COL_STATUS, iFailed ? "UPDATE FAILED" : "FOUND", NUV_UPL_STORE_APPEND);
        unlock_attachment(tAttach, odAttach.szClass);
        if (giVerbose) NUV_UPL_write_line();
        if (iFailed) iAnyFailed = 1;
    }
    NUV_FREE(tlAttachedObjsTagList);
    return iAnyFailed ? -1 : 0;
}

/* ---------------------------------------------------------------------------------------------
 * Attachment updates
 * ------------------------------------------------------------------------------------------- */

int NUV_UPL_check_object(NUV_UPL_object_data_t *podObjectData, int iIgnoreItemsAndRevs)
{
    // Decides whether an attachment may be updated: 0 yes, 1 not DSK, 2 an item or revision that
    // is to be ignored, 3 no write access. Only 3 stores an error, and only 3 is counted as a
    // failed attachment by NUV_UPL_update_attachment_object.
    NUV_TRACE_SCOPE("NUV_UPL_check_object");
    NUV_UPL_object_data_t *pod = podObjectData;
    if (!pod->iIsDSK) {
        if (giVerbose) NUV_UPL_store_column_value(COL_NOTES, "Ignore non DSK", NUV_UPL_STORE_NEW);
        return 1;
    }
    if (iIgnoreItemsAndRevs && (pod->iIsItem || pod->iIsRev)) {
        if (giVerbose) {
            NUV_UPL_store_column_value(COL_NOTES, pod->iIsRev ? "Ignore Rev" : "Ignore Item", NUV_UPL_STORE_APPEND);
            NUV_UPL_write_line();
        }
        return 2;
    }
    if (!pod->adAccessData.iWriteAccess) {
        char szText[NUV_UPL_LINE_MSG_SIZE];
        NUV_STR_format(szText, "ACCESS DENIED on %s '%s'!", pod->szType, pod->szName);
        // Goes through store_hold_error, so for a related object the line keeps its work, while
        // the same refusal on the line's own object is an ordinary error.
        store_hold_error(szText);
        if (giVerbose) NUV_UPL_store_column_value(COL_STATUS, "NO WRITE ACCESS", NUV_UPL_STORE_APPEND);
        if (pod->adAccessData.iSiteID != 0) {
            NUV_STR_format(szText, "OWNING SITE = '%s'", pod->adAccessData.szSiteName);
            store_hold_error(szText);
            if (giVerbose)
                NUV_UPL_store_column_fmt(COL_NOTES, NUV_UPL_STORE_APPEND, "OWNING SITE = '%s'",
                                         pod->adAccessData.szSiteName);
        }
        return 3;
    }
    return 0;
}

/* A failed update of an attachment of a line that has failed already (the parent's own update, say)
 * is not the line's failure: the line counts one, the first. */
static void count_attachment(const char *pszParentKind, int iUpdated, int iLineFailedBefore)
{
    // A successful update is counted even on a failed line. A parent kind other than ITEM or REV
    // is counted nowhere.
    if (!iUpdated && iLineFailedBefore) return;
    if (strcmp(pszParentKind, "ITEM") == 0)
        (iUpdated ? giItemAttachsUpdated : giItemAttachsUpdateFailed)++;
    else if (strcmp(pszParentKind, "REV") == 0)
        (iUpdated ? giRevAttachsUpdated : giRevAttachsUpdateFailed)++;
}

// Updates one attachment through the detail sequence and reports it on its own row. The result is
// that of the update, or 0 when the check turned the object away, so 0 alone does not prove that
// it was changed.
int NUV_UPL_update_attachment_object(NUV_UPL_obj_prop_info_t *popiObjPropInfo, tag_t tObject, const char *pszRelation,
                                     tag_t tRelType, const char *pszParentKind)
{
    NUV_TRACE_SCOPE("NUV_UPL_update_attachment_object");
    NUV_UPL_object_data_t odData;
    int iStatus = 0;

    if (giVerbose) {
        char szRelationType[NUV_NAME_BUF_SIZE] = "";
        // The relation is given either by name or by type. The type's name is looked up only when
        // there is no name, and only for the verbose note.
        if (pszRelation == NULL && NUV_HDK_CALL(QVTYPE_ask_name(tRelType, szRelationType)) != 0)
            NUV_STR_copy(szRelationType, sizeof(szRelationType), "(unknown relation)");
        NUV_UPL_store_column_value(COL_NOTES, pszRelation != NULL ? pszRelation : szRelationType, NUV_UPL_STORE_APPEND);
    }
    NUV_UPL_init_object_data(&odData);
    odData.tTag = tObject;
    // Points the caller's shared record at a local one, so it must be set back to NULL before this
    // function returns, as is done at its end.
    popiObjPropInfo->podObjectData = &odData;
    NUV_UPL_get_object_data(&odData, giVerbose);

    // Taken before the check and the update, so that a failure of this attachment itself is not
    // mistaken for one the line already had.
    const int iLineFailedBefore = giLineRepeated;
    // Must be lowered again on every way out. There is no return between here and the decrement;
    // one added there would leave later errors of the line's own object stored as kept ones.
    s_iRelatedObject++;
    int iCheck = NUV_UPL_check_object(&odData, 1);
    if (iCheck == 3) count_attachment(pszParentKind, 0, iLineFailedBefore);
    if (iCheck == 0) {
        // Makes the detail sequence lock, save and unlock the attachment by itself. The flag is
        // not set back, so it stays on in the caller's record.
        popiObjPropInfo->iLockAndSave = 1;
        iStatus = NUV_UPL_update_object_data(popiObjPropInfo);
        if (giVerbose && iStatus == 0)
            NUV_UPL_store_change_value(COL_STATUS, "ATTACHMENT UPDATED", NUV_UPL_STORE_APPEND);
        else if (giVerbose)
            NUV_UPL_store_column_value(COL_STATUS, "ATTACHMENT UPDATE FAILED", NUV_UPL_STORE_APPEND);
        count_attachment(pszParentKind, iStatus == 0, iLineFailedBefore);
    }
    s_iRelatedObject--;
    if (giVerbose) NUV_UPL_write_line();
    popiObjPropInfo->podObjectData = NULL;
    return iStatus;
}

int NUV_UPL_update_attachments_of(int iRelationTypeCount, char **ppszRelationTypeNames, tag_t *ptRelationTypesList,
                                  NUV_UPL_obj_prop_info_t *popi)
{
    NUV_TRACE_SCOPE("NUV_UPL_update_attachments");
    const NUV_UPL_sys_data_t *psd = popi->psysDetails != NULL ? popi->psysDetails : &popi->sysDetails;

    // Ends early when neither columns, defaults, options nor colon fields could change an
    // attachment, which saves listing the relations. StatusFld is compared with -1, since 0 still
    // means that a status may be set.
    if (!psd->OwnerFld && !psd->GroupFld && !psd->CrtDateFld && !psd->ModDateFld && !psd->ModByFld && !psd->NameFld &&
        !psd->DescFld && !psd->OwningSiteFld && !psd->OverrideNameFld && !psd->OverrideDescFld &&
        !psd->OverrideOwnerFld && !psd->OverrideGroupFld && psd->StatusFld == -1 && !text_set(gpszDefaultOwningSite) &&
        !text_set(gpszDefaultOwner) && !text_set(gpszDefaultGroup) && !text_set(gpszDefReleaseStatus) &&
        !giUseParentStatus && !giSetOwnerByParent && !giUpdateCICO && !giCreateCICO && !has_colon_fields()) {
        NUV_TRACE_LEAVE_AS("NUV_UPL_update_attachments(absolutely nothing to do)");
        return 0;
    }

    // Only the first name is tested for the special words. NONE stops here; All, ALL, * or an
    // empty list mean every relation. The comparison is case sensitive, so a lower-case all is
    // taken as the name of a relation type.
    const char *pszFirst = iRelationTypeCount > 0 ? ppszRelationTypeNames[0] : NULL;
    if (pszFirst != NULL && strcmp(pszFirst, "NONE") == 0) {
        NUV_TRACE("Found relation type of NONE.  So not processing any attachments.\n");
        return 0;
    }
    int iAll =
        pszFirst == NULL || strcmp(pszFirst, "All") == 0 || strcmp(pszFirst, "ALL") == 0 || strcmp(pszFirst, "*") == 0;
    if (!iAll) {
        for (int iTypeIndex = 0; iTypeIndex < iRelationTypeCount; iTypeIndex++) {
            int iRelationCount = 0;
            tag_t *ptRelations = NULL;
            if (ptRelationTypesList == NULL) break;
            // The names and the type tags are parallel arrays, so one index serves both. A listing
            // that fails counts as empty, and the next type is still tried.
            if (NUV_HDK_CALL(LNK_list_secondary_objects_only(popi->tParent, ptRelationTypesList[iTypeIndex],
                                                             &iRelationCount, &ptRelations)) != 0)
                iRelationCount = 0;
            for (int i = 0; i < iRelationCount; i++)
                NUV_UPL_update_attachment_object(popi, ptRelations[i], ppszRelationTypeNames[iTypeIndex], NULLTAG,
                                                 popi->szParentKind);
            NUV_FREE(ptRelations);
        }
        return 0;
    }
    int iRelationCount = 0;
    LNK_relation_t *pgrRelationList = NULL;
    // A NULLTAG type lists the relations of all types. The name is not known then, so each
    // relation's type is passed on for the note. The results of the single updates are not
    // collected; failures show in the stored errors and the counters.
    if (NUV_HDK_CALL(LNK_list_secondary_objects(popi->tParent, NULLTAG, &iRelationCount, &pgrRelationList)) != 0)
        iRelationCount = 0;
    for (int i = 0; i < iRelationCount; i++)
        NUV_UPL_update_attachment_object(popi, pgrRelationList[i].secondary, NULL, pgrRelationList[i].relation_type,
                                         popi->szParentKind);
    NUV_FREE(pgrRelationList);
    return 0;
}
/* The attachment record of the configuration: its relation types and the object-property record
 * of the kind of object whose attachments they are. */
int NUV_UPL_update_attachments(struct NUV_UPL_attachment_data_s *pattData)
{
    return NUV_UPL_update_attachments_of(pattData->iRelationTypeCount, pattData->ppszRelationTypeNames,
                                         pattData->ptRelationTypesList, &pattData->opiObjPropInfo);
}

// Puts the remembered lookups back to their starting values, so that no tag or line number from
// before is taken for a current one. A new static cache in this code needs its reset here. The
// date lines go to -1 and the report markers to 0, the values that mean none.
void NUV_UPL_DETAILS_reset_caches(void)
{
    iOwnerCacheSet = iGroupCacheSet = iLastModByCacheSet = 0;
    szLastOwner[0] = szLastGroup[0] = szLastModByText[0] = '\0';
    tCachedOwner = tCachedGroup = tLastModBy = NULLTAG;
    gomOwnerMemory.iOwnerReportRow = iLastModByMarker = 0;
    iCrtDateLine = iModDateLine = -1;
    NUV_FREE(pszLastUomSymbol);
    tLastUom = NULLTAG;
    stUomAttrID = NULLTAG;
    tSiteAttr = NULLTAG;
    tStoredObject = tStoredSite = NULLTAG;
    giOwnerSet = 0;
}
