/*
 * upload_items_seq.cpp
 *
 * The item service's revision sequences: the revision of a line that names a sequence id, found
 * among the revision's sequences or reached by checking it out and in again.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "upload_items.h"
#include "nuv_lib.h"
#include "nuv_data_upload.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_boms.h"

/* ------------------------------------------------------------------------------------------------
 * Revision sequences
 * ------------------------------------------------------------------------------------------------ */
static void it_seq_note(const char *pszFormat, int iSeq)
{
    // pszFormat must hold exactly one %d, which iSeq fills; the text is appended, so notes already
    // on the row stay.
    char szNote[96];
    NUV_STR_format(szNote, pszFormat, iSeq);
    NUV_UPL_store_column_value(NUV_UPL_COL_NOTES, szNote, NUV_UPL_STORE_APPEND);
}

int NUV_UPL_ITEM_SEQ_get_current_seq_id(tag_t tRev, int *piSeqID)
{
    return NUV_HDK_CALL(ENT_ask_value_int(tRev, "sequence_id", piSeqID));
}

// The sequences of a revision share its item and revision id, so those two with iSeq name the one
// wanted. ptFound is NULLTAG until the search fills it, and the callers here judge success by that
// tag, keeping the returned code only to pass on.
int NUV_UPL_ITEMS_SEQ_find_rev_seq(tag_t tRev, int iSeq, tag_t *ptFound)
{
    *ptFound = NULLTAG;
    tag_t tItem = NULLTAG;
    char szRevID[NUV_UPL_ID_SIZE] = "";
    NUV_HDK_CALL(PART_ask_item_of_rev(tRev, &tItem));
    PART_ask_rev_id(tRev, szRevID);
    return NUV_RSRCH_find_revision_sequence(tItem, szRevID, iSeq, ptFound);
}

/* Makes the sequence before iSeq immune. A refusal is noted and its errors stored on the row, but the
 * line goes on: the result is the lookup's, never the platform's refusal. */
int NUV_UPL_ITEMS_SEQ_set_prev_seq_immune(tag_t tRev, int iSeq)
{
    const int iPrev = iSeq - 1;
    // Sequence 1 has nothing before it: iSeq 1 gives iPrev 0 and ends here without a note.
    if (iPrev < 1) {
        NUV_TRACE("No previous seq to set to immune!\n");
        return 0;
    }
    tag_t tPrev = NULLTAG;
    const int iFind = NUV_UPL_ITEMS_SEQ_find_rev_seq(tRev, iPrev, &tPrev);
    // With no such sequence there is nothing to protect; the row gets no note and the caller sees
    // only the lookup's code.
    if (tPrev == NULLTAG) return iFind;
    int iResult = NUV_HDK_CALL(PART_rev_sequence_make_immune(tPrev));
    // This one code counts as success: it is cleared from the platform's errors and the row gets
    // the same IMMUNE note as a fresh change.
    if (iResult == 48136) {
        FAULT_clear_last_error(48136);
        iResult = 0;
    }
    if (iResult == 0) {
        it_seq_note("SEQ ID '%d' IMMUNE", iPrev);
    } else {
        it_seq_note("SET PREV SEQ ID '%d' IMMUNE FAILED!", iPrev);
        NUV_STR_format(gszMsg, "Failed to set previous Seq ID '%d' immune!", iPrev);
        NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
    }
    return iFind;
}

// Each round of check-out and check-in is counted as one more sequence. From iCurrent 3 to iWanted
// 5 it runs twice, for 4 and for 5. The first refusal stops the loop, and the rounds already done
// are not taken back here.
int NUV_UPL_ITEMS_SEQ_create_by_check_outs(tag_t tRev, int iCurrent, int iWanted)
{
    int iResult = 0;
    while (iCurrent < iWanted) {
        logical lOut = false;
        NUV_HDK_CALL(CHK_is_checked_out(tRev, &lOut));
        // A revision still checked out is checked in first, because the exclusive check-out below
        // needs it free.
        if (lOut) {
            NUV_TRACE("REV IS ALREADY CHECKED OUT!  Need to check in before checking out to new seq ID\n");
            iResult = NUV_HDK_CALL(CHK_checkin(tRev));
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_SEQ_create_by_check_outs Check-In failed!", __FILE__,
                                         __LINE__);
                break;
            }
        }
        // The count is raised before the check-out so that the reason names the sequence being
        // reached. It is this function's own copy and is not read again from the platform.
        iCurrent++;
        char szReason[241];
        char szChangeID[129];
        memset(szChangeID, 0, sizeof(szChangeID));
        NUV_STR_format(szReason, "Check-out/in to get to sequence id %d", iCurrent);
        iResult = NUV_HDK_CALL(CHK_checkout(tRev, szReason, szChangeID, "", CHK_EXCLUSIVE_RESERVE));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_SEQ_create_by_check_outs Check-Out failed!", __FILE__,
                                     __LINE__);
            break;
        }
        // Checking in at once ends the reservation, so neither the next round nor the rest of the
        // line meets a revision this loop left checked out.
        iResult = NUV_HDK_CALL(CHK_checkin(tRev));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_ITEMS_SEQ_create_by_check_outs Check-In failed!", __FILE__,
                                     __LINE__);
            break;
        }
    }
    // The note names the wanted sequence even when an earlier round failed.
    it_seq_note(iResult == 0 ? "REV SEQ -> %d OK" : "REV SEQ -> %d FAILED", iWanted);
    return iResult;
}

// Compares the wanted sequence with the current one. A higher one is made by check-outs, an equal
// one is the given revision, and a lower one is looked up. With current 3, a wanted 5 is created,
// 3 is used as it stands and 2 is searched for. ptSeqRev starts as tRev and changes only when an
// older sequence is found and may be updated. A return of -1 means the value itself was refused,
// with its error stored.
int NUV_UPL_ITEMS_SEQ_get_rev_seq(tag_t tRev, tag_t *ptSeqRev)
{
    NUV_TRACE_SCOPE("NUV_UPL_ITEMS_SEQ_get_rev_seq");
    *ptSeqRev = tRev;
    // Without the column, or with an empty cell, the line does not ask for a sequence and keeps
    // the given revision.
    if (rev_pos.RevSeqID <= 0 || gaszFields[rev_pos.RevSeqID][0] == '\0') return 0;
    const char *pszWanted = gaszFields[rev_pos.RevSeqID];
    int iWanted = 0;
    /* a value without a number, or one out of range, leaves 0, refused below */
    const int iRead = NUV_STR_to_int(pszWanted, &iWanted);
    int iCurrent = 0;
    int iResult = NUV_UPL_ITEM_SEQ_get_current_seq_id(tRev, &iCurrent);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "Error getting current sequence ID for rev", __FILE__, __LINE__);
        return iResult;
    }
    // The note can only show the number, which is 0 for unreadable text, so the stored message
    // quotes the cell itself, cut to 100 characters.
    if (iWanted < 1) {
        it_seq_note("SEQ ID '%d' INVALID", iWanted);
        if (iRead == NUV_STR_OUT_OF_RANGE)
            NUV_STR_format(gszMsg, "The Sequence ID '%.100s' is out of range!", pszWanted);
        else
            NUV_STR_format(gszMsg, "The Sequence ID '%.100s' is invalid!  It must be 1 or more.", pszWanted);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    if (iWanted > iCurrent) {
        // With creation switched off this is no error: the line goes on with the given revision
        // and the note tells that the sequence was not made.
        if (!giCreateRevSeqs) {
            it_seq_note("SEQ ID '%d' NOT CREATED (Create Seq ID id off)", iWanted);
            return 0;
        }
        iResult = NUV_UPL_ITEMS_SEQ_create_by_check_outs(tRev, iCurrent, iWanted);
        it_seq_note(iResult != 0 ? "SEQ ID '%d' ERROR" : "SEQ ID '%d'", iWanted);
        return iResult;
    }
    if (iWanted < iCurrent) {
        tag_t tOld = NULLTAG;
        const int iFind = NUV_UPL_ITEMS_SEQ_find_rev_seq(tRev, iWanted, &tOld);
        // The tag decides here, so a failed lookup is also reported as too old.
        if (tOld == NULLTAG) {
            it_seq_note("SEQ ID '%d' TOO OLD", iWanted);
            NUV_STR_format(gszMsg, "The old Sequence ID '%d' is too old and does not exist!  Latest ID is '%d'.",
                           iWanted, iCurrent);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
        if (!giUpdateRevSeqs) {
            /* The older sequence may not be updated: the line goes on with the given revision. */
            it_seq_note("SEQ ID '%d' NOT UPDATED (Update Seq ID id off)", iWanted);
            return iFind;
        }
        *ptSeqRev = tOld;
    }
    // Reached for the current sequence or an older one that may be updated; a newly created one
    // has already returned. The previous sequence is counted from the wanted one, so a wanted 3
    // makes 2 immune even when the latest is 5.
    iResult = giSetPrevRevSeqImmune ? NUV_UPL_ITEMS_SEQ_set_prev_seq_immune(*ptSeqRev, iWanted) : 0;
    it_seq_note("SEQ ID '%d'", iWanted);
    return iResult;
}
