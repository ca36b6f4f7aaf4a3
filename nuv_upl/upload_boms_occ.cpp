// The BOM upload's occurrence details: the line's quantity, find number and notes on each
// occurrence, BOM-line properties and attached objects (also in context), alternates, and the
// substitution of a child by another item or a revision of it.
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
#include "upload_boms_lines.h"
#include "upload_boms_occ.h"
#include "upload_bom_variants.h"
#include "upload_items.h"
#include "upload_objects.h"
#include "upload_relations.h"

/* ================================================================================================
 * Occurrence details and notes
 * ================================================================================================ */

int find_occurrence_note(const char *pszField, tag_t *ptOccNoteTag)
{
    NUV_TRACE_SCOPE("find_occurrence_note");
    const int iResult = NUV_HDK_CALL(ASSY_find_note_type(pszField, ptOccNoteTag));
    // Code 43004 gets a message naming the note type; other failures go to the stored HDK errors.
    // The result is returned unchanged in both cases, so a caller has to test it before using
    // *ptOccNoteTag.
    if (iResult == 43004) {
        NUV_STR_format(gszMsg, "\n** ERROR: Note type '%s' not found.  Use KELVARD to create it.\n", pszField);
        write_msg();
    } else if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "ASSY_find_note_type failed!", __FILE__, __LINE__);
    }
    return iResult;
}

/* The Qty column's quantity: NULL clears it (-1), anything else is the number the value begins
   with ("2.5 pcs" is 2.5), never negative; a value without one is a row error naming the column (1). */
static int bom_qty_at(int iPos, double *pdQty)
{
    if (strcmp(gaszFields[iPos], "NULL") == 0) {
        *pdQty = -1.0;
        return 0;
    }
    return NUV_UPL_BOMS_number(iPos, pdQty);
}

// Reads the Qty column as a number. The caller has to rule out the "as required" words first,
// because a value such as "A/R" begins with no number and would end as a row error.
static int bom_qty_of(double *pdQty)
{
    return bom_qty_at(fld_pos.Qty, pdQty);
}

/* Whether a Qty value makes the quantity "as required" (a flag of the occurrence) in place of a
 * number: a value beginning "A", or "0" under BOM SET ZERO QTY TO AS REQ. */
static int bom_qty_as_required(const char *v)
{
    // The first letter alone decides for "A", so "AR" and "As req" both count, but a lower-case
    // "a" does not. Zero is compared as the whole text: with the option on, "0" becomes "as
    // required" while "0.0" stays a number. An empty value gives 0.
    return v[0] == 'A' || (strcmp(v, "0") == 0 && giBomSetZeroQtyToAsReq);
}

// Answers for one column of the current line. A column number of 0 or less is turned away before
// gaszFields is read, so a file without a Qty column gets 0.
int NUV_UPL_bom_qty_as_required(int iPos)
{
    /* only the Qty column has the "as required" words; a BL: quantity column is a number */
    return iPos > 0 && iPos == fld_pos.Qty && bom_qty_as_required(gaszFields[iPos]);
}

/* The longest find number an occurrence takes. */
#define NUV_UPL_BOM_SEQ_NO_MAX 32

/* ---- the key of the occurrence and what the line writes ------------------------------------------
 * A key column chooses the occurrences a line works on, and its value is the line's value too: the
 * occurrence found holds it already, the one added gets it, so the same file run again finds what
 * its first run made. Two values of a key are not written: "*", which only chooses (any occurrence
 * that has a value), and a value another column of the line gives for the same property (the
 * keyword column, SeqNo for the find number, or a .BOM_OCC_NEW column). */

static int bom_is_occ_key_flagged(int p)
{
    // The range test guards the index into gfdFieldData; 0 or a negative number means that the
    // file lacks the column, and such a column is no key.
    const NUV_UPL_field_props_t *pfp = p > 0 && p < NUV_UPL_MAX_FIELDS ? gfdFieldData[p].pfpFieldProps : NULL;
    return pfp != NULL && pfp->iBomOccKeyField;
}

/* Whether column p is a key of the occurrence: a .BOM_OCC_KEY column, or one the key of the update
 * modes holds (BOM UPDATE ID FIELDS names it). */
static int bom_is_occ_key(int p)
{
    // A flagged column is a key in every update mode, so it is settled before the mode is looked
    // at. The list of update fields counts in the two occurrence modes alone.
    if (bom_is_occ_key_flagged(p)) return 1;
    if (geBomUpdateMode != NUV_UPL_BOM_UPDATE_OCCURRENCES && geBomUpdateMode != NUV_UPL_BOM_UPDATE_ALL_OCCURRENCES)
        return 0;
    // The list has to be built before giBomsUpdateFieldCount and gpiBomsUpdateFieldIds are read
    // below.
    NUV_UPL_BOMS_build_occurrence_key();
    for (int k = 0; k < giBomsUpdateFieldCount; k++)
        if (gpiBomsUpdateFieldIds[k] == p) return 1;
    return 0;
}

/* The value column p gives the occurrence: "" (nothing to write) for a key's "*". */
static const char *bom_occ_value(int p)
{
    // The text is compared first, so the key question is asked for "*" alone. In a key column "*"
    // comes back as ""; in any other column it is an ordinary value and is written. "NULL" passes
    // through, and the callers turn it into their own way of clearing.
    const char *v = NUV_UPL_BOMS_value(p);
    return strcmp(v, "*") == 0 && bom_is_occ_key(p) ? "" : v;
}

/* The keyword column that sets a BOM-line property, under the line's or the occurrence's name of
 * it (0 when none does); the find number's column is not read while BOM AUTO SET FIND NO is on.
 * The Qty column's "as required" words set the flag "as required". */
static int bom_keyword_column(const char *pszProperty)
{
    if (!strcmp(pszProperty, "bl_quantity") || !strcmp(pszProperty, "qty")) return fld_pos.Qty;
    // Qty counts as the source of this flag only while its value on this line is one of the "as
    // required" words. With "A" in Qty the column is returned; with "2" the answer is 0, and a
    // separate column for the flag keeps its say.
    if (!strcmp(pszProperty, "qty_as_required")) return NUV_UPL_bom_qty_as_required(fld_pos.Qty) ? fld_pos.Qty : 0;
    // With automatic find numbers the SeqNo column is not written, so it must not count as giving
    // the property a value; otherwise a key column for the find number would give way to a column
    // that has no effect.
    if (!strcmp(pszProperty, "bl_sequence_no") || !strcmp(pszProperty, "seq_no"))
        return giBomAutoSetFindNo ? 0 : fld_pos.SeqNo;
    if (!strcmp(pszProperty, "occ_type")) return fld_pos.OccType;
    if (!strcmp(pszProperty, "bl_abs_occ_id")) return fld_pos.AbsOccID;
    return 0;
}

/* One name for a BOM-line property that goes by two. */
static const char *bom_property_name(const char *pszProperty)
{
    // Both names have to be folded into one before two columns are compared; otherwise BL:qty and
    // BL:bl_quantity would look like different properties and both would be written.
    if (!strcmp(pszProperty, "qty")) return "bl_quantity";
    if (!strcmp(pszProperty, "seq_no")) return "bl_sequence_no";
    return pszProperty;
}

/* Whether a column of the line other than the key column pcf gives its BOM-line property a value. */
static int bom_property_given_elsewhere(const NUV_UPL_colon_field_t *pcf)
{
    // The keyword column is asked first. Where no such column sets the property the number is 0,
    // and the test relies on column 0 having an empty value.
    if (bom_occ_value(bom_keyword_column(pcf->name))[0] != '\0') return 1;
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pq = (const NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        // Other flagged key columns are passed over. If two key columns for the same property
        // counted against each other, each would give way to the other and neither value would be
        // written.
        if (pq == pcf || bom_is_occ_key_flagged(pq->iFieldNo) || strcmp(pq->obj_type_code, "BL") != 0 ||
            strcmp(bom_property_name(pq->name), bom_property_name(pcf->name)) != 0)
            continue;
        // A column left empty on this line does not count, so the choice is made line by line: the
        // key's value is held back just on those lines where the other column has something to
        // write.
        if (bom_occ_value(pq->iFieldNo)[0] != '\0') return 1;
    }
    return 0;
}

// The range-checked form of bom_is_occ_key for callers in other modules; a column number outside
// the field table is no key.
int NUV_UPL_bom_is_occ_key(int p)
{
    return p > 0 && p < NUV_UPL_MAX_FIELDS && bom_is_occ_key(p);
}

// Tells whether a .BOM_OCC_NEW column of this line gives a new value to the property that column p
// stands for. With SeqNo "10" as the key and "20" in a new-value column BL:bl_sequence_no, the
// answer for SeqNo is 1: the occurrence is found by 10 and ends up with 20.
int NUV_UPL_bom_occ_key_renewed(int p)
{
    const NUV_UPL_colon_field_t *pcf = p > 0 && p < NUV_UPL_MAX_FIELDS ? gfdFieldData[p].patColonField : NULL;
    for (int i = 0; i < gplColonFieldsList.count; i++) {
        const NUV_UPL_colon_field_t *pq = (const NUV_UPL_colon_field_t *)NUV_LST_ptr_element(&gplColonFieldsList, i);
        const NUV_UPL_field_props_t *pfp = gfdFieldData[pq->iFieldNo].pfpFieldProps;
        // A new-value column that is empty on this line renews nothing, and the column p itself is
        // not compared with itself.
        if (pq == pcf || pfp == NULL || !pfp->iBomOccNewField || strcmp(pq->obj_type_code, "BL") != 0 ||
            NUV_UPL_BOMS_value(pq->iFieldNo)[0] == '\0')
            continue;
        // A keyword column has no colon field, so it is matched through bom_keyword_column. Two
        // colon columns are matched by object type and by the common name of the property, which
        // lets BL:seq_no match BL:bl_sequence_no.
        if (pcf == NULL ? bom_keyword_column(pq->name) == p
                        : strcmp(pcf->obj_type_code, "BL") == 0 &&
                              strcmp(bom_property_name(pq->name), bom_property_name(pcf->name)) == 0)
            return 1;
    }
    return 0;
}

// Tells whether the general property write has to leave this column alone. The tests run from the
// cheap ones on the column's definition and text to the last one, which reads the BOM line. With
// NULLTAG for tBomLine that last test is left out.
int NUV_UPL_bom_occ_column_left(int iFieldNo, tag_t tBomLine)
{
    const NUV_UPL_colon_field_t *pcf =
        iFieldNo > 0 && iFieldNo < NUV_UPL_MAX_FIELDS ? gfdFieldData[iFieldNo].patColonField : NULL;
    // Keyword columns have no colon field and are not written as general properties, so there is
    // nothing to hold back here.
    if (pcf == NULL) return 0;
    /* a key of another object's property (the child item's, its revision's) only compares */
    if (strcmp(pcf->obj_type_code, "BL") != 0) return bom_is_occ_key_flagged(iFieldNo);
    // The field has text but gives nothing to write, as with a key's "*". Without this test the
    // asterisk itself would be written into the property.
    if (bom_occ_value(iFieldNo)[0] == '\0' && gaszFields[iFieldNo][0] != '\0') return 1;
    if (!bom_is_occ_key(iFieldNo)) return 0;
    // A flagged key gives way to another column that sets the same property. With
    // BL:bl_sequence_no as the key holding "10" and SeqNo holding "20", the search goes by 10 and
    // 20 is what gets written.
    if (bom_is_occ_key_flagged(iFieldNo) && bom_property_given_elsewhere(pcf)) return 1;
    /* a key value the line holds already is not written: the occurrence found by it holds it, and
       so may the one added (the child's id through the line, which no write sets) */
    return tBomLine != NULLTAG && NUV_UPL_BOMS_occ_key_holds(tBomLine, iFieldNo);
}

/* A BL:bl_quantity column writes the same quantity of the BOM line as Qty and is read by the same
 * rule: 0 when a value it writes cannot be used (the row error is stored, the line refused). */
static int bom_bl_qty_ok(void)
{
    // Column numbers start at 1, as 0 stands for "no such column". The upper limit is checked
    // against both the file's own column count and the size of the field table.
    for (int p = 1; p <= giMaxFields && p < NUV_UPL_MAX_FIELDS; p++) {
        const NUV_UPL_colon_field_t *pcf = gfdFieldData[p].patColonField;
        if (pcf == NULL || strcmp(pcf->obj_type_code, "BL") != 0 || strcmp(pcf->name, "bl_quantity") != 0) continue;
        // No BOM line is passed, so a key quantity is checked even if the line turns out to hold
        // that value already. An empty field and a key's "*" write nothing and need no check.
        if (gaszFields[p][0] == '\0' || NUV_UPL_bom_occ_column_left(p, NULLTAG)) continue;
        double dQty = 0.0;
        // The number itself is dropped: the call is made for its check and for the row error it
        // stores. The property is written afterwards by NUV_UPL_bom_set_occ_gen_props.
        if (bom_qty_at(p, &dQty) != 0) return 0;
    }
    return 1;
}

// Writes quantity, occurrence type, find number and notes straight to the occurrence in the BOM
// view revision. The four blocks are independent: a failure in one is stored and counted, and the
// next still runs. The result is the number of failed blocks, from 0 to 4.
int nuv_upl_bom_set_occ_data(tag_t tBvrTag, tag_t tOccTag, tag_t tChildTag)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_set_occ_data");
    int iFailed = 0;
    /* quantity */
    if (fld_pos.Qty > 0) {
        const char *v = bom_occ_value(fld_pos.Qty);
        int iResult = 0;
        // The words have to be tested before the number is read, because "A" would fail as a
        // number, and "0" under BOM SET ZERO QTY TO AS REQ would be written as a real zero.
        if (bom_qty_as_required(v)) {
            iResult = NUV_HDK_CALL(ASSY_set_occurrence_flag(tBvrTag, tOccTag, ASSY_qty_as_required));
            if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "ASSY_set_occurrence_flag failed!", __FILE__, __LINE__);
        } else if (v[0] != '\0') {
            double dQty = -1.0;
            // The read has stored its own row error, so the failure is just marked here. Otherwise
            // "2.5 pcs" writes 2.5 and "NULL" writes -1, which clears the quantity.
            if (bom_qty_of(&dQty) != 0) {
                iResult = -1;
            } else {
                iResult = NUV_HDK_CALL(ASSY_set_occurrence_qty(tBvrTag, tOccTag, dQty));
                if (iResult != 0)
                    NUV_UPL_store_hdk_errors(iResult, "ASSY_set_occurrence_qty failed!", __FILE__, __LINE__);
            }
        }
        iFailed += iResult != 0;
    }
    /* occurrence type */
    if (fld_pos.OccType > 0) {
        const char *v = bom_occ_value(fld_pos.OccType);
        int iResult = 0;
        // "NULL" is tested before the type search, since it asks for the type to be cleared with
        // an empty name. An empty column leaves the present type as it is.
        if (strcmp(v, "NULL") == 0) {
            iResult = NUV_HDK_CALL(ASSY_set_occurrence_type(tBvrTag, tOccTag, ""));
        } else if (v[0] != '\0') {
            tag_t tType = NULLTAG;
            char *pszName = NULL;
            // The column's text is used to find the type, and the name written below is the one
            // the type itself reports, not the text of the file.
            iResult = NUV_HDK_CALL(ASSY_find_occurrence_type(v, &tType));
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "ASSY_find_occurrence_type Failed!", __FILE__, __LINE__);
            } else {
                iResult = NUV_HDK_CALL(ASSY_ask_occurrence_type_name(tType, &pszName));
                if (iResult != 0 || pszName == NULL) {
                    // A call that succeeds without delivering a name is given an error code of its
                    // own; with the result left at 0 the block would count as done although no
                    // type was set.
                    if (iResult == 0) iResult = HDK_no_such_type;
                    NUV_UPL_store_hdk_errors(iResult, "ASSY_ask_occurrence_type_name Failed!", __FILE__, __LINE__);
                } else {
                    iResult = NUV_HDK_CALL(ASSY_set_occurrence_type(tBvrTag, tOccTag, pszName));
                    if (iResult != 0)
                        NUV_UPL_store_hdk_errors(iResult, "ASSY_set_occurrence_type failed!", __FILE__, __LINE__);
                }
            }
            // Freed outside the branches so that each way through the search passes it; pszName is
            // still NULL if the type was not found.
            NUV_FREE(pszName);
        }
        iFailed += iResult != 0;
    }
    /* find number */
    if (fld_pos.SeqNo > 0 || giBomAutoSetFindNo) {
        int iResult = 0;
        // Under BOM AUTO SET FIND NO the SeqNo column is ignored. An occurrence that already has a
        // find number keeps it, so running the same file again does not renumber; an empty one
        // gets the next default number.
        if (giBomAutoSetFindNo) {
            char *pszSeq = NULL;
            NUV_HDK_CALL(ASSY_ask_seq_no(tBvrTag, tOccTag, &pszSeq));
            if (pszSeq == NULL || pszSeq[0] == '\0') {
                char *pszNext = NULL;
                iResult = NUV_HDK_CALL(ASSY_bvr_ask_default_next_seq_no(tBvrTag, tChildTag, &pszNext));
                if (iResult != 0) {
                    NUV_UPL_store_error("ASSY_bvr_ask_default_next_seq_no failed!");
                } else if (pszNext != NULL && pszNext[0] != '\0') {
                    iResult = NUV_HDK_CALL(ASSY_set_seq_no(tBvrTag, tOccTag, pszNext));
                    if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "ASSY_set_seq_no failed!", __FILE__, __LINE__);
                }
                NUV_FREE(pszNext);
            }
            NUV_FREE(pszSeq);
        } else {
            const char *v = bom_occ_value(fld_pos.SeqNo);
            // Checked before the call so that an overlong text is not sent at all: 32 characters
            // pass, 33 are refused. The message shows at most the first 40 characters.
            if (strlen(v) > NUV_UPL_BOM_SEQ_NO_MAX) {
                /* a find number longer than an occurrence takes is the line's value refused */
                NUV_STR_format(gszMsg, "SeqNo '%.40s...' is longer than %d characters!", v, NUV_UPL_BOM_SEQ_NO_MAX);
                NUV_UPL_store_refusal(gszMsg);
                iResult = HDK_text_too_long;
            } else if (v[0] != '\0') {
                // "NULL" is turned into an empty find number, which clears it; without this the
                // word itself would become the find number.
                iResult = NUV_HDK_CALL(ASSY_set_seq_no(tBvrTag, tOccTag, strcmp(v, "NULL") == 0 ? "" : v));
                if (iResult != 0) NUV_UPL_store_hdk_errors(iResult, "ASSY_set_seq_no failed!", __FILE__, __LINE__);
            }
        }
        iFailed += iResult != 0;
    }
    /* notes: the block fails when any note failed */
    int iNoteFailed = 0;
    // Each entry pairs a column of the file with the tag of its note type. An empty column leaves
    // the occurrence's note as it is, "NULL" deletes it, and any other text replaces it.
    for (int i = 0; i < giOccNotesAttCount; i++) {
        const char *v = NUV_UPL_BOMS_value(gaOccNotesAtt[i].pos);
        if (v[0] == '\0') continue;
        if (strcmp(v, "NULL") == 0) {
            const int iResult = NUV_HDK_CALL(ASSY_delete_occurrence_note(tBvrTag, tOccTag, gaOccNotesAtt[i].attr_tag));
            // This code is not counted as a failure of the delete. The stored HDK error is
            // cleared, and retcode is set back to 0 because it is shared state that other
            // functions here return or test later.
            if (iResult == 43020) {
                FAULT_clear_last_error(43020);
                retcode = 0;
            } else if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "ASSY_delete_occurrence_note failed!", __FILE__, __LINE__);
                iNoteFailed = 1;
            }
        } else {
            const int iResult =
                NUV_HDK_CALL(ASSY_set_occurrence_note_text(tBvrTag, tOccTag, gaOccNotesAtt[i].attr_tag, v));
            /* a note longer than an occurrence takes is the line's value refused, as a find number is */
            if (iResult == HDK_text_too_long) NUV_UPL_line_refused();
            if (iResult != 0) {
                NUV_UPL_store_hdk_errors(iResult, "ASSY_set_occurrence_note_text failed!", __FILE__, __LINE__);
                iNoteFailed = 1;
            }
        }
    }
    // The notes count as one block however many of them failed: three failed notes add 1, not 3.
    iFailed += iNoteFailed;
    return iFailed;
}

/* Whether the details' change eChange (NUV_UPL_BOMS_OCC_...) is judged by the line's whole key,
 * iFailed of its details having failed: an add whatever its details did (it stays, and its key must
 * find it), an update only when all of it was done; never in a refused line. */
static int bom_details_judged(int eChange, int iFailed)
{
    if (eChange == NUV_UPL_BOMS_OCC_UNJUDGED || giLineRefused) return 0;
    // An added occurrence with two failed details is still judged, while an updated one with a
    // single failed detail is not.
    return eChange == NUV_UPL_BOMS_OCC_ADDED || iFailed == 0;
}

// Applies all the details of one occurrence after it was added or found, then saves the window.
// Steps do not depend on one another's success; each that fails adds to the count returned, and 0
// means that everything including the save worked. The parent needs its BvrTag, and the child its
// occurrence and BOM-line tags, before the call.
int NUV_UPL_bom_set_occ_details(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, int eChange)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_occ_details");
    const tag_t tBvrTag = pidParent->BvrTag, tBomLine = pidChild->tBomLineOccTag, tOccTag = pidChild->tOccTag;
    int iFailed = 0;
    // The comparison with 0 turns each step's result into 0 or 1. Results can be counts, -1 or HDK
    // codes, and adding them raw could cancel out or give a meaningless total.
    iFailed += nuv_upl_bom_set_occ_data(tBvrTag, tOccTag, tBomLine) != 0;
    // An unusable BL:bl_quantity holds back all BL properties of the line, not just the quantity,
    // and counts as one failed step.
    if (!bom_bl_qty_ok())
        iFailed++;
    else
        iFailed += NUV_UPL_bom_set_occ_gen_props(pidChild, "BL", (int)tBvrTag, gtBomsWindow, gtBomsParentLine,
                                                 tBomLine, 0) != 0;
    iFailed += NUV_UPL_bom_set_publish_link(tBomLine) != 0;
    iFailed += nuv_upl_bom_set_predecessor(NUV_UPL_BOMS_value(fld_pos.Predecessor), tBomLine) != 0;
    iFailed +=
        nuv_upl_bom_set_absoccid(gtBomsWindow, gtBomsParentLine, bom_occ_value(fld_pos.AbsOccID), tBomLine) != 0;
    iFailed += NUV_UPL_bom_set_in_context_props(pidChild) != 0;
    // A variant condition may come from either column, and one with text is enough. With both
    // empty the occurrence's present condition is left untouched.
    if (NUV_UPL_BOMS_value(fld_pos.MVarOptCond)[0] != '\0' || NUV_UPL_BOMS_value(fld_pos.LVarOptCondition)[0] != '\0') {
        if (NUV_UPL_bom_set_variant_condition(pidParent, pidChild) != 0) {
            NUV_UPL_store_error("Could not set variant condition!");
            iFailed++;
        }
    }
    iFailed += NUV_UPL_bom_set_occ_effectivity(tBvrTag, pidChild) != 0;
    /* The change is judged on the line that made it while the main window holds it: the save may
     * close that window (UPDATE OCCURRENCES), and a search for the occurrence among the parent's
     * lines afterwards would cost what all of them cost. An occurrence made without the window is
     * judged once it is saved, in a window of its own. */
    const int iInWindow = gtBomsWindow != NULLTAG;
    if (iInWindow && bom_details_judged(eChange, iFailed))
        iFailed += NUV_UPL_BOMS_whole_key_refused(pidParent, tOccTag, tBomLine, eChange);
    // The save runs even if some details failed, so the details that worked are kept.
    nuv_upl_bom_save_window(pidParent);
    // The outcome of the save is read from retcode, so this has to stand directly after it: the
    // key check below may make HDK calls that overwrite the value.
    const int iSaveFailed = retcode != 0;
    // No line is passed here because there is no main window to hold one. A failed save rules the
    // check out, as there would be no saved occurrence to look at.
    if (!iInWindow && !iSaveFailed && bom_details_judged(eChange, iFailed))
        iFailed += NUV_UPL_BOMS_whole_key_refused(pidParent, tOccTag, NULLTAG, eChange);
    return iFailed + iSaveFailed;
}

/* ================================================================================================
 * BOM-line properties and attachments
 * ================================================================================================ */

static NUV_UPL_BOM_occ_attach_data_t oadBLAttachData;
// The column numbers stay valid from line to line, while the window, parent line and occurrence
// are filled in anew for each attachment. BL and BLCTXT have separate sets, as each may name its
// own attach columns.
static NUV_UPL_BOM_occ_attach_data_t oadBLCTXTAttachData;
// -1 means not asked yet, 0 or less after asking means that the file has no such columns.
// NUV_UPL_BOMS_occ_reset brings the -1 back.
static int iGotBLFields = -1;
static int iGotBLCTXTFields = -1;

// Puts -1 in the column numbers, which makes NUV_UPL_bom_set_occ_gen_props look them up on the
// next use. After the lookup a value above 0 is a column that exists.
void NUV_UPL_bom_init_attach_data(NUV_UPL_BOM_occ_attach_data_t *poad)
{
    NUV_TRACE("NUV_UPL_bom_init_attach_data()\n");
    poad->iDskRelationField = -1;
    poad->iDskItemIDField = -1;
    poad->iDskRevIDField = -1;
    poad->tBOMWindow = NULLTAG;
    poad->tParentLine = NULLTAG;
    poad->tParentOcc = NULLTAG;
}

// Writes the general properties of one code, "BL" or "BLCTXT", to a BOM line and then attaches
// objects if the file has a relation column for that code. Any other code is ignored with result
// 0. The item data may be NULL, as it is not read here or in the attachment step.
int NUV_UPL_bom_set_occ_gen_props(NUV_UPL_item_data_t *pid, const char *pszObjTypeCode, int iUnused, tag_t tBOMWindow,
                                  tag_t tParentLine, tag_t tBomLineOcc, int iLockAndSave)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_occ_gen_props");
    (void)pid;
    (void)iUnused;
    // This one flag stands for both codes: the first call of either kind answers both questions
    // and clears both sets of column numbers.
    if (iGotBLFields < 0) {
        iGotBLFields = NUV_UPL_general_prop_code_exists("BL");
        iGotBLCTXTFields = NUV_UPL_general_prop_code_exists("BLCTXT");
        NUV_UPL_bom_init_attach_data(&oadBLAttachData);
        NUV_UPL_bom_init_attach_data(&oadBLCTXTAttachData);
    }
    NUV_UPL_BOM_occ_attach_data_t *poad = NULL;
    if (strcmp(pszObjTypeCode, "BL") == 0) {
        if (iGotBLFields <= 0) {
            NUV_TRACE("No BL fields defined!\n");
            return 0;
        }
        poad = &oadBLAttachData;
    } else if (strcmp(pszObjTypeCode, "BLCTXT") == 0) {
        if (iGotBLCTXTFields <= 0) {
            NUV_TRACE("No BLCTXT fields defined!\n");
            return 0;
        }
        poad = &oadBLCTXTAttachData;
    } else {
        return 0;
    }
    // The relation column's number decides whether the lookup of all three columns is due, so the
    // three are looked up together.
    if (poad->iDskRelationField < 0) {
        poad->iDskRelationField = NUV_UPL_find_general_property_field(pszObjTypeCode, "AttachRelationName");
        poad->iDskItemIDField = NUV_UPL_find_general_property_field(pszObjTypeCode, "AttachItemID");
        poad->iDskRevIDField = NUV_UPL_find_general_property_field(pszObjTypeCode, "AttachRevID");
    }
    int iFailed = 0;
    if (NUV_UPL_process_general_properties(pszObjTypeCode, NULLTAG, tBomLineOcc, iLockAndSave) != 0) iFailed++;
    if (poad->iDskRelationField > 0) {
        poad->tBOMWindow = tBOMWindow;
        poad->tParentLine = tParentLine;
        poad->tParentOcc = tBomLineOcc;
        // The attachment is not part of the count returned: it reports through the row's status,
        // the error text and giRelationsPasteFailed, and its own result is 0 in each case.
        NUV_UPL_bom_occ_attach_object(pid, poad);
    }
    return iFailed;
}

/* The text a BOM-line attribute is written with: a logical one takes the program's logical words
 * (true, yes, y, 1, false, no, n, 0 in any case) as the line's "true" or "false"; any other text
 * goes as it is, for the write to refuse what is no value of the attribute. */
static const char *bom_line_text(int iAttr, const char *pszValue)
{
    const char *v = pszValue != NULL ? pszValue : "";
    int iMode = 0, iValue = 0;
    if (NUV_HDK_CALL(TREE_line_ask_attribute_mode(iAttr, &iMode)) != 0 || iMode != TREE_attr_mode_logical) return v;
    // For a logical attribute "Y" or "1" becomes "true" and "n" or "0" becomes "false"; "maybe" is
    // no logical word and goes on unchanged. If the attribute's mode cannot be read, the text also
    // goes as it is.
    if (NUV_STR_to_logical(v, &iValue) != 0) return v;
    return iValue ? "true" : "false";
}

int NUV_UPL_bom_set_occ_gen_prop(const char *pszProp, const char *pszValue, tag_t tValue, tag_t tBomLineOcc)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_occ_gen_prop");
    // These three names steer the attachment of objects and are read by
    // NUV_UPL_bom_set_occ_gen_props. They are not attributes of a BOM line, so looking them up as
    // such must be avoided.
    if (!strcmp(pszProp, "AttachRelationName") || !strcmp(pszProp, "AttachItemID") || !strcmp(pszProp, "AttachRevID")) {
        NUV_TRACE("Ignore special property [%s]\n", pszProp);
        return retcode;
    }
    int iPropAttr = 0;
    const int iResult = NUV_HDK_CALL(TREE_line_look_up_attribute(pszProp, &iPropAttr));
    if (iResult != 0) return iResult;
    // A tag takes precedence over the text: a property that refers to an object is set by the
    // object found, and pszValue is then not used.
    if (tValue != NULLTAG)
        NUV_HDK_CALL(TREE_line_set_attribute_tag(tBomLineOcc, iPropAttr, tValue));
    else
        NUV_HDK_CALL(TREE_line_set_attribute_string(tBomLineOcc, iPropAttr, bom_line_text(iPropAttr, pszValue)));
    return retcode;
}

/* The relations upload's child search, run on the attach columns with the row left alone; the
 * found objects are handed over to the caller, who frees them. */
int NUV_UPL_bom_find_attach_objects(int iItemIDField, int iRevIDField, int *piCount, tag_t **pptObjects)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_find_attach_objects");
    *piCount = 0;
    *pptObjects = NULL;
    NUV_UPL_OBJ_gen_obj_data_t genChildObjects;
    NUV_UPL_OBJ_init_structure(&genChildObjects);
    genChildObjects.iBuildLine = 0;
    genChildObjects.iItemIDField = iItemIDField;
    genChildObjects.iRevIDField = iRevIDField;
    const int iResult = NUV_UPL_OBJ_find_secondary_objects(&genChildObjects);
    // The array changes owner here. The structure's pointer is set to NULL so that
    // NUV_UPL_OBJ_free_objects below does not free what the caller has just been given.
    if (genChildObjects.iObjectCount > 0 && genChildObjects.ptObjects != NULL) {
        *piCount = genChildObjects.iObjectCount;
        *pptObjects = genChildObjects.ptObjects;
        genChildObjects.ptObjects = NULL;
    }
    NUV_UPL_OBJ_free_objects(&genChildObjects);
    return iResult;
}

// Finds the objects named by the attach columns and pastes them under the given line with the
// relation of the row. Problems are shown in the row and in the counters while the result stays 0,
// so a caller cannot tell from it whether an attachment was made.
int NUV_UPL_bom_occ_attach_object(NUV_UPL_item_data_t *pid, NUV_UPL_BOM_occ_attach_data_t *poad)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_occ_attach_object");
    (void)pid;
    (*gpiOutputIndent)++;
    char szRelTypeName[NUV_UPL_ID_SIZE] = "";
    tag_t tRelType = NULLTAG;
    NUV_UPL_REL_get_field_relation(poad->iDskRelationField, gpszRelName, NULLTAG, szRelTypeName, &tRelType);
    int iCount = 0;
    tag_t *ptObjects = NULL;
    const int iResult =
        NUV_UPL_bom_find_attach_objects(poad->iDskItemIDField, poad->iDskRevIDField, &iCount, &ptObjects);
    // A failed search and an empty one end the same way, with one message. The free covers a
    // search that failed but still handed over an array.
    if (iResult != 0 || iCount == 0) {
        NUV_FREE(ptObjects);
        NUV_UPL_BOMS_status("NO ATTACH OBJECTS FOUND", NUV_UPL_STORE_APPEND);
        NUV_UPL_store_error("NO ATTACH OBJECTS FOUND");
        return 0;
    }
    // Option 0 refuses more than one match before anything is pasted, 1 pastes the first match and
    // stops, and any other value pastes all of them.
    if (iCount > 1 && giRelMultiChildOption == 0) {
        NUV_FREE(ptObjects);
        NUV_STR_format(gszMsg, "TOO MANY ATTACH OBJECTS [%d]", iCount);
        NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "TOO MANY ATTACH OBJECTS [%d].  Check option '%s'.", iCount,
                       "RELATION MULTI CHILD OPTION");
        NUV_UPL_store_error(gszMsg);
        return 0;
    }
    for (int i = 0; i < iCount; i++) {
        NUV_STR_format(gszMsg, "%s (PASTE)", szRelTypeName);
        NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_APPEND);
        tag_t tRevRule = NULLTAG, tAttachWindow = NULLTAG, tRoot = NULLTAG, tRel = NULLTAG;
        // The attachment window takes the revision rule of the BOM window, so both show the
        // structure under the same configuration.
        NUV_HDK_CALL(TREE_ask_window_config_rule(poad->tBOMWindow, &tRevRule));
        NUV_HDK_CALL(PLN_create_attachment_window(tRevRule, poad->tBOMWindow, &tAttachWindow));
        int iStep = NUV_HDK_CALL(PLN_window_create_root_line(tAttachWindow, poad->tParentLine, &tRoot));
        // Success without a tag is treated as a failure too. HDK_invalid_tag then stands in for
        // the missing code, so that the stored error does not carry 0. The paste below follows the
        // same rule.
        if (iStep != 0 || tRoot == NULLTAG) {
            NUV_UPL_store_hdk_errors(iStep != 0 ? iStep : HDK_invalid_tag, "PLN_window_create_root_line Failed!",
                                     __FILE__, __LINE__);
            NUV_UPL_BOMS_status("ATTACH Failed", NUV_UPL_STORE_APPEND);
            giRelationsPasteFailed++;
        } else {
            iStep = NUV_HDK_CALL(PLN_line_add(tRoot, ptObjects[i], szRelTypeName, &tRel));
            if (iStep != 0 || tRel == NULLTAG) {
                NUV_UPL_store_hdk_errors(iStep != 0 ? iStep : HDK_invalid_tag, "PLN_line_add Failed!", __FILE__,
                                         __LINE__);
                NUV_UPL_BOMS_status("ATTACH Failed", NUV_UPL_STORE_APPEND);
                giRelationsPasteFailed++;
            } else {
                NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "RELATION PASTED", NUV_UPL_STORE_APPEND);
            }
        }
        if (iCount > 1) {
            // With three matches and option 1, the first is tried, the row says "STOP ON ATTACH
            // OBJECT 1 of 3" and the loop ends, whether or not that paste worked.
            if (giRelMultiChildOption == 1) {
                NUV_STR_format(gszMsg, "STOP ON ATTACH OBJECT 1 of %d", iCount);
                NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_APPEND);
                break;
            }
            NUV_STR_format(gszMsg, "REL %d of %d", i + 1, iCount);
            NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_APPEND);
        }
    }
    NUV_FREE(ptObjects);
    return 0;
}

/* ================================================================================================
 * In-context BOM-line properties
 * ================================================================================================ */

static int iGotBLCTXTFieldsCtx = -1;

// Writes the BLCTXT properties of the child's occurrence as seen from a higher assembly, the
// context item. It opens a separate window on that item, finds the same occurrence below its top
// line, writes, saves and closes. A line without a context item is a success with nothing done;
// each failure returns -1.
int NUV_UPL_bom_set_in_context_props(NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("NUV_UPL_bom_set_in_context_props");
    // Asked apart from the flag in NUV_UPL_bom_set_occ_gen_props, so that no context item is
    // searched and no window opened when the file has no BLCTXT columns.
    if (iGotBLCTXTFieldsCtx < 0) iGotBLCTXTFieldsCtx = NUV_UPL_general_prop_code_exists("BLCTXT");
    if (NUV_UPL_BOMS_value(fld_pos.ContextItemID)[0] == '\0') {
        NUV_TRACE("No Context ItemID or Context Item ID Empty\n");
        return 0;
    }
    if (iGotBLCTXTFieldsCtx == 0) {
        NUV_TRACE("No BLCTXT fields, so leave as do nothing\n");
        return 0;
    }
    NUV_UPL_item_data_t idContextItem;
    init_item_data(&idContextItem);
    char szStatus[NUV_UPL_STATUS_TEXT_SIZE] = "";
    NUV_UPL_OBJ_find_item_rev(&idContextItem, fld_pos.ContextItemID, fld_pos.ContextItemRevID, szStatus, 0);
    // A structure can be looked for only once the revision is known. If the item or revision was
    // not found, the BOM view tags stay empty and the test below reports both cases with the same
    // words.
    if (idContextItem.RevTag != NULLTAG) nuv_upl_bom_find_bvr(&idContextItem);
    if (idContextItem.BvTag == NULLTAG || idContextItem.BvrTag == NULLTAG) {
        NUV_UPL_BOMS_status("NO INCTXT ITEM BV/BVR", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "No BVR found for In Context Parent '%s / %s'",
                       NUV_UPL_BOMS_value(fld_pos.ContextItemID), NUV_UPL_BOMS_value(fld_pos.ContextItemRevID));
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    // The precise flag is filled in before the item data is handed on to open the window.
    NUV_HDK_CALL(ASSY_ask_is_bvr_precise(idContextItem.BvrTag, &idContextItem.BvrIsPrecise));
    tag_t tBOMWindowTag = NULLTAG;
    if (nuv_upl_bom_create_window(&idContextItem, &tBOMWindowTag) != 0 || tBOMWindowTag == NULLTAG) {
        NUV_UPL_BOMS_status("OPEN INCTXT BOM FAILED", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "Could not open BOM Window for In Context Parent '%s / %s'", idContextItem.ItemID,
                       idContextItem.RevID);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    // Opening the window leaves its top line in the context item's own line tag; that line serves
    // as both the start of the search and the context of the edit.
    const tag_t tContextTop = idContextItem.tBomLineOccTag;
    tag_t tContextLine = NULLTAG;
    // The search goes by the occurrence tag and not by item id, so a child used several times
    // under the context item is still matched to the occurrence this line worked on.
    if (NUV_UPL_bom_find_occ(tContextTop, pidChild->tOccTag, &tContextLine, true) != 0 || tContextLine == NULLTAG) {
        NUV_UPL_BOMS_status("INCTXT OCC NOT FOUND", NUV_UPL_STORE_NEW);
        NUV_STR_format(gszMsg, "Could not find occ for '%s / %s' in Context Parent '%s / %s'", pidChild->ItemID,
                       pidChild->RevID, idContextItem.ItemID, idContextItem.RevID);
        NUV_UPL_store_error(gszMsg);
        // From here on the window is open, so a way out that skips the normal end has to close it
        // itself.
        NUV_HDK_CALL(TREE_close_window(tBOMWindowTag));
        return -1;
    }
    // Both settings have to be in place before a property is written: they make the window take
    // the edits as belonging to the context line instead of to the occurrence in its direct
    // parent.
    NUV_HDK_CALL(ENT_set_value_logical(tBOMWindowTag, "absocc_specific_edit_mode", true));
    NUV_HDK_CALL(ENT_set_value_tag(tBOMWindowTag, "absocc_ctxtline", tContextTop));
    int iFailed = 0;
    const int iProps = NUV_UPL_bom_set_occ_gen_props(NULL, "BLCTXT", 0, tBOMWindowTag, tContextTop, tContextLine, 0);
    if (iProps != 0) {
        NUV_UPL_store_hdk_errors(iProps, "Error setting BLCTXT properties!", __FILE__, __LINE__);
        iFailed = 1;
    }
    // Saved even if a property failed, so those that were set are kept; the result still reports
    // the failure.
    const int iSave = NUV_HDK_CALL(TREE_save_window(tBOMWindowTag));
    if (iSave != 0) {
        NUV_UPL_store_hdk_errors(iSave, "TREE_save_window failed!", __FILE__, __LINE__);
        iFailed = 1;
    }
    /* the words say what happened: a failed property or save is no success */
    NUV_UPL_BOMS_status(iFailed ? "BLCTXT PROPS Failed" : "BLCTXT PROPS SET", NUV_UPL_STORE_NEW);
    NUV_STR_format(gszMsg, "CTXT PARENT [%s/%s]", idContextItem.ItemID, idContextItem.RevID);
    NUV_UPL_BOMS_notes(gszMsg, NUV_UPL_STORE_NEW);
    const int iClose = NUV_HDK_CALL(TREE_close_window(tBOMWindowTag));
    // A failure of the properties or the save outranks the result of closing, which is returned
    // when both went well.
    return iFailed ? -1 : iClose;
}

/* ================================================================================================
 * Alternates
 * ================================================================================================ */

int add_alternates(NUV_UPL_item_data_t *pidParent, tag_t tOcc)
{
    NUV_TRACE_SCOPE("add_alternates");
    // Takes the alternates from one column as a list and adds each as a substitute of the
    // occurrence, with a row of output for each. A failed alternate does not stop the others, and
    // the function returns 0 whatever happened; giAltsAdded and giAltsAddFailed hold the outcome.
    const char *pszSep = NUV_UPL_BOMS_is_set(gpszAlternatesListSeparator) ? gpszAlternatesListSeparator : ",";
    int iAltCount = 0, iRevCount = 0;
    char **ppszAlts = NULL, **ppszRevs = NULL;
    NUV_split_string(NUV_UPL_BOMS_value(fld_pos.Alternates), pszSep, &iAltCount, &ppszAlts);
    // Revisions are paired with items by position. With alternates "P1,P2" and revisions "B", P1
    // is added as revision B, and P2 has no entry and takes its latest revision if the BOM is
    // precise.
    if (fld_pos.AlternateRevIDs > 0 && gaszFields[fld_pos.AlternateRevIDs][0] != '\0')
        NUV_split_string(gaszFields[fld_pos.AlternateRevIDs], pszSep, &iRevCount, &ppszRevs);
    // Either the option or the parent's own structure makes the BOM precise. A precise one gets
    // revisions as substitutes, an imprecise one gets the items, and the revision column is then
    // not used.
    const int iPrecise = giPreciseBomFlag == 1 || pidParent->BvrIsPrecise;
    for (int i = 0; i < iAltCount; i++) {
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "    ", NUV_UPL_STORE_NEW);
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, ppszAlts[i], NUV_UPL_STORE_ADD);
        NUV_UPL_BOMS_status("ADD ALTERNATE", NUV_UPL_STORE_NEW);
        tag_t tItem = NULLTAG;
        // A single alternate is searched through its column, which applies the column's own search
        // settings. An entry of a longer list is just a part of the field, so it is searched by
        // its id.
        if (iAltCount == 1)
            retcode = NUV_UPL_OBJ_find_object_for_field(fld_pos.Alternates, NULL, 1, &tItem);
        else
            retcode = NUV_UPL_ITEMS_find_item(ppszAlts[i], 0, NULL, &tItem);
        if (tItem == NULLTAG) {
            NUV_STR_format(gszMsg, "Could not find alternate item [%s]!", ppszAlts[i]);
            NUV_UPL_store_error(gszMsg);
            NUV_UPL_BOMS_status(" - ITEM NOT FOUND", NUV_UPL_STORE_ADD);
            giAltsAddFailed++;
            NUV_UPL_write_line();
            continue;
        }
        tag_t tSubstitute = tItem;
        if (iPrecise) {
            if (i < iRevCount && ppszRevs[i][0] != '\0') {
                NUV_STR_format(gszMsg, " / %s", ppszRevs[i]);
                NUV_UPL_store_column_value(NUV_UPL_COL_NAME, gszMsg, NUV_UPL_STORE_ADD);
                // The item tag has to be cleared first: if it stayed, a revision that was not
                // found would go unnoticed and the item would be added in its place.
                tSubstitute = NULLTAG;
                NUV_RSRCH_find_revision(tItem, ppszRevs[i], &tSubstitute);
                if (tSubstitute == NULLTAG) {
                    NUV_STR_format(gszMsg, "Could not find alternate item [%s]!", ppszRevs[i]);
                    NUV_UPL_store_error(gszMsg);
                    NUV_UPL_BOMS_status(" - REV NOT FOUND", NUV_UPL_STORE_ADD);
                    giAltsAddFailed++;
                    NUV_UPL_write_line();
                    continue;
                }
            } else {
                NUV_HDK_CALL(PART_ask_latest_rev(tItem, &tSubstitute));
                NUV_UPL_BOMS_notes("LATEST ALT REV", NUV_UPL_STORE_APPEND);
            }
        }
        const int iResult = NUV_HDK_CALL(ASSY_add_substitute(pidParent->BvrTag, tOcc, tSubstitute, NULLTAG));
        if (iResult != 0) {
            NUV_STR_format(gszMsg, "ASSY_add_substitute failed on alternate item [%s]!", ppszAlts[i]);
            NUV_UPL_store_hdk_errors(iResult, gszMsg, __FILE__, __LINE__);
            NUV_UPL_BOMS_status(" Failed", NUV_UPL_STORE_ADD);
            giAltsAddFailed++;
        } else {
            giAltsAdded++;
            NUV_UPL_row_word_changed(NUV_UPL_COL_STATUS, "ADD ALTERNATE");
        }
        NUV_UPL_write_line();
    }
    // The strings of each list are freed before the array that holds them.
    for (int i = 0; i < iAltCount; i++) NUV_FREE(ppszAlts[i]);
    NUV_FREE(ppszAlts);
    for (int i = 0; i < iRevCount; i++) NUV_FREE(ppszRevs[i]);
    NUV_FREE(ppszRevs);
    return 0;
}

// Cuts all substitutes of a BOM line out of the main window, with one output row for each. The
// result is the number that could not be removed; the loop goes on after a failure.
int remove_alternates(tag_t tBOMLine)
{
    NUV_TRACE_SCOPE("remove_alternates");
    int iCount = 0, iFailed = 0;
    tag_t *ptLines = NULL;
    if (NUV_HDK_CALL(TREE_line_list_substitutes(tBOMLine, &iCount, &ptLines)) != 0) iCount = 0;
    for (int i = 0; i < iCount; i++) {
        // The attribute number is looked up once and kept in a shared variable; 0 means not looked
        // up yet. The name has to be read before the cut, since the line is gone afterwards.
        if (giBomsLineNameAttr == 0) NUV_HDK_CALL(TREE_line_look_up_attribute("bl_line_name", &giBomsLineNameAttr));
        char *pszName = NULL;
        NUV_UPL_store_column_value(NUV_UPL_COL_NAME, "    ", NUV_UPL_STORE_NEW);
        if (NUV_HDK_CALL(TREE_line_ask_attribute_string(ptLines[i], giBomsLineNameAttr, &pszName)) == 0)
            NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_ADD);
        NUV_FREE(pszName);
        int iResult = NUV_HDK_CALL(TREE_line_cut(ptLines[i]));
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "TREE_line_cut failed!", __FILE__, __LINE__);
        } else {
            // Saved after each cut, not once at the end, so that each row can state its own
            // outcome. A cut counts as a removal only when its save has worked as well.
            iResult = NUV_HDK_CALL(TREE_save_window(gtBomsWindow));
            if (iResult != 0) {
                giBomsParentBvrUpdateFailCount++;
                NUV_UPL_store_hdk_errors(iResult, "TREE_save_window failed!", __FILE__, __LINE__);
            } else {
                giBomsParentBvrUpdateCount++;
            }
        }
        if (iResult != 0) {
            NUV_UPL_BOMS_status("ALT REMOVE Failed", NUV_UPL_STORE_NEW);
            giAltsRemoveFailed++;
            iFailed++;
        } else {
            NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, "ALT REMOVED", NUV_UPL_STORE_NEW);
            giAltsRemoved++;
        }
        NUV_UPL_write_line();
    }
    NUV_FREE(ptLines);
    return iFailed;
}

/* ================================================================================================
 * Child substitution
 * ================================================================================================ */

static NUV_UPL_create_options_t coRevise;
// Attribute numbers of the line's revision and item, looked up on first use; 0 means not yet
// known.
static int iBlRevAttr = 0, iBlItemAttr = 0;

// Fills in the item and revision that the BOM line shows at present. The tags already in pid are
// overwritten, so a caller that still needs them has to keep a copy.
int get_bl_occ_child_data(NUV_UPL_item_data_t *pid)
{
    NUV_TRACE_SCOPE("get_bl_occ_child_data");
    if (iBlRevAttr == 0) {
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_revision", &iBlRevAttr));
        NUV_HDK_CALL(TREE_line_look_up_attribute("bl_item", &iBlItemAttr));
    }
    NUV_HDK_CALL(TREE_line_ask_attribute_tag(pid->tBomLineOccTag, iBlRevAttr, &pid->RevTag));
    NUV_HDK_CALL(TREE_line_ask_attribute_tag(pid->tBomLineOccTag, iBlItemAttr, &pid->ItemTag));
    return retcode;
}

/* The substitute columns of the line: item column (SubstChildID, else ChildID) and revision column. */
static void subst_columns(int *piItemCol, int *piRevCol)
{
    *piItemCol = NUV_UPL_BOMS_value(fld_pos.SubstChildID)[0] != '\0' ? fld_pos.SubstChildID : fld_pos.ChildID;
    *piRevCol = NUV_UPL_BOMS_value(fld_pos.SubstChildRev)[0] != '\0' ? fld_pos.SubstChildRev : 0;
}

/* The steps both ways share; *piDone is set when there is nothing to substitute. */
static int subst_common(NUV_UPL_item_data_t *pidSubst, int iCheckKey, int iSubstPath, int *piDone, int *piSameItem)
{
    int iItemCol = 0, iRevCol = 0;
    subst_columns(&iItemCol, &iRevCol);
    *piDone = 0;
    // No substitute was named in either column. A revision alone is enough to go on: with ChildID
    // "P1" and SubstChildRev "B" the item is P1 itself, and the line is moved to its revision B.
    if (iItemCol == fld_pos.ChildID && iRevCol == 0) {
        NUV_TRACE("Got no Subst child Item or Rev ID - so nothing to do!\n");
        *piDone = 1;
        return 0;
    }
    if (NUV_UPL_BOMS_copy_id(pidSubst->ItemID, NUV_UPL_BOMS_value(iItemCol)) != 0 ||
        (iRevCol > 0 && NUV_UPL_BOMS_copy_id(pidSubst->RevID, NUV_UPL_BOMS_value(iRevCol)) != 0)) {
        NUV_UPL_store_error("SUBST CHILD id longer than 128 characters!");
        return -1;
    }
    const NUV_UPL_field_props_t *pfp = iItemCol > 0 ? gfdFieldData[iItemCol].pfpFieldProps : NULL;
    // For a .KEY column the comparison by id is dropped, as equal text there does not prove that
    // it is the same item. Only the plain substitution asks for this check; the revise path passes
    // 0.
    const int iIsKey = iCheckKey && pfp != NULL && pfp->iKeyField;
    if (iIsKey)
        NUV_TRACE("Substitute Child field [%d] is a .KEY field so not checking for same item ID as child!\n", iItemCol);
    *piSameItem = !iIsKey && strcmp(pidSubst->ItemID, NUV_UPL_BOMS_value(fld_pos.ChildID)) == 0;
    // Replacing a revision by itself is refused before any search: P1/A as the child with P1/A as
    // the substitute ends here, while P1/B goes on.
    if (*piSameItem && iRevCol > 0 && fld_pos.ChildRev > 0 &&
        strcmp(pidSubst->RevID, gaszFields[fld_pos.ChildRev]) == 0) {
        NUV_UPL_BOMS_status("SUBST REV = CHILD REV!", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "SUBST CHILD REV '%s/%s' already is the child!", pidSubst->ItemID, pidSubst->RevID);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    // Naming the same item without a revision is an error for a plain substitution. The revise
    // path lets it pass, because there it means that a new revision of the child is wanted.
    if (iSubstPath && *piSameItem && iRevCol == 0) {
        NUV_UPL_BOMS_status("SUBST ITEM = CHILD!", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "SUBST CHILD ITEM '%s' already is the child!", pidSubst->ItemID);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    int iResult = NUV_UPL_OBJ_find_object_for_field(iItemCol, NULL, 1, &pidSubst->ItemTag);
    if (iResult != 0) {
        NUV_UPL_store_hdk_errors(iResult, "NUV_UPL_OBJ_find_object_for_field failed!", __FILE__, __LINE__);
        return iResult;
    }
    // An item or revision that does not exist is not reported here. The tags stay NULLTAG, which
    // the plain substitution turns into an error and the revise path takes as a reason to create
    // one.
    if (pidSubst->ItemTag != NULLTAG && iRevCol > 0) {
        iResult = NUV_RSRCH_find_revision(pidSubst->ItemTag, pidSubst->RevID, &pidSubst->RevTag);
        if (iResult != 0) {
            NUV_UPL_store_hdk_errors(iResult, "NUV_RSRCH_find_revision failed!", __FILE__, __LINE__);
            return iResult;
        }
    }
    return 0;
}

// Finds the existing item or revision that is to replace the child and leaves its tags in
// pidSubst; the BOM line itself is not changed here. If there is nothing to substitute, the result
// is 0 with both tags empty, which substitute_child takes as no work.
int nuv_upl_bom_substitute_child_subst(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild, NUV_UPL_item_data_t *pidSubst)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_substitute_child_subst");
    (void)tBvrTag;
    (void)pidChild;
    int iDone = 0, iSame = 0;
    const int iResult = subst_common(pidSubst, 1, 1, &iDone, &iSame);
    if (iResult != 0 || iDone) return iResult;
    int iItemCol = 0, iRevCol = 0;
    subst_columns(&iItemCol, &iRevCol);
    // A revision that was asked for must exist. Without this test the item tag alone would be
    // left, and substitute_child would replace the child by the item instead.
    if (iRevCol > 0 && pidSubst->RevTag == NULLTAG) {
        NUV_UPL_BOMS_status("SUBST REV NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "SUBST CHILD REV '%s/%s' does not exist!", pidSubst->ItemID, pidSubst->RevID);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    if (iRevCol == 0 && pidSubst->ItemTag == NULLTAG) {
        NUV_UPL_BOMS_status("SUBST ITEM NOT FOUND", NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "SUBST CHILD ITEM '%s' does not exist!", pidSubst->ItemID);
        NUV_UPL_store_error(gszMsg);
        return -1;
    }
    return 0;
}

// Reports a refused substitute in the status and the error text and returns -1. The format has to
// take exactly two strings, the item id and then the revision id.
static int subst_refuse(const char *pszStatus, const char *pszFormat, const NUV_UPL_item_data_t *pidSubst)
{
    NUV_UPL_BOMS_status(pszStatus, NUV_UPL_STORE_APPEND);
    NUV_STR_format(gszMsg, pszFormat, pidSubst->ItemID, pidSubst->RevID);
    NUV_UPL_store_error(gszMsg);
    return -1;
}

// Gets the substitute by creating it from the child where needed. An unknown item is made by
// save-as, the same item without a found revision by revising, and an existing item or revision is
// used only under giReviseChildUseExisting. The new object's tags are expected in pidSubst, where
// substitute_child picks them up.
int nuv_upl_bom_substitute_child_revise(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild, NUV_UPL_item_data_t *pidSubst)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_substitute_child_revise");
    (void)tBvrTag;
    int iDone = 0, iSame = 0;
    int iResult = subst_common(pidSubst, 0, 0, &iDone, &iSame);
    if (iResult != 0 || iDone) return iResult;
    int iItemCol = 0, iRevCol = 0;
    subst_columns(&iItemCol, &iRevCol);
    // The options are static and would otherwise carry over settings from the line before.
    memset(&coRevise, 0, sizeof(coRevise));
    coRevise.iItemField = iItemCol;
    coRevise.iRevField = iRevCol;
    coRevise.iItemCreateMode = NUV_UPL_CREATE_MODE_NONE;
    const char *pszHow = NULL;
    // The order of the cases matters. The missing item comes first, as it can have no revision;
    // then comes the child's own item with a revision that is not there yet, such as P1 with a new
    // "C". A missing revision of a different item is refused further down.
    if (pidSubst->ItemTag == NULLTAG) {
        coRevise.iItemCreateMode = NUV_UPL_CREATE_MODE_SAVEAS;
        pszHow = "SAVEAS";
    } else if (iSame && pidSubst->RevTag == NULLTAG) {
        coRevise.iItemCreateMode = NUV_UPL_CREATE_MODE_REVISE;
        pszHow = "REVISE";
    } else if (pidSubst->RevTag != NULLTAG) {
        if (!giReviseChildUseExisting)
            return subst_refuse("SUBST REV EXISTS", "SUBST REV '%s / %s' already exists!", pidSubst);
        NUV_TRACE("Use existing rev.\n");
        return 0;
    } else if (iRevCol > 0) {
        return subst_refuse("SUBST REV NOT FOUND", "SUBST REV '%s / %s' not found!", pidSubst);
    } else {
        if (!giReviseChildUseExisting) {
            NUV_UPL_BOMS_status("SUBST ITEM EXISTS", NUV_UPL_STORE_APPEND);
            NUV_STR_format(gszMsg, "SUBST ITEM '%s' already exists!", pidSubst->ItemID);
            NUV_UPL_store_error(gszMsg);
            return -1;
        }
        return 0;
    }
    /* revise or save-as from the child revision currently in the BOM line */
    pidSubst->tBomLineOccTag = pidChild->tBomLineOccTag;
    // The next call overwrites the item and revision tags with those of the child in the line,
    // which are the source to copy from, so the wanted item is set aside first.
    const tag_t tWantedItem = pidSubst->ItemTag;
    get_bl_occ_child_data(pidSubst);
    /* the new child fails the occurrence's update, in the order the row says so */
    char szStatus[NUV_UPL_STEP_TEXT_SIZE];
    NUV_STR_format(szStatus, "CHILD %s Failed, OCCURRENCE UPDATE Failed", pszHow);
    // The step has to be closed by NUV_UPL_step_end on success and failure alike, so the result is
    // looked at only after that call.
    NUV_UPL_BOMS_occ_inner_step_begin(szStatus, NULL, NULL);
    if (coRevise.iItemCreateMode == NUV_UPL_CREATE_MODE_REVISE) {
        // A revision belongs to the item that was found by the substitute column, so its tag is
        // put back. The save-as branch keeps the child's item, as there was none to find.
        pidSubst->ItemTag = tWantedItem != NULLTAG ? tWantedItem : pidSubst->ItemTag;
        iResult = nuv_upl_revise_item(pidSubst, &coRevise);
    } else {
        iResult = nuv_upl_saveas_item(pidSubst, &coRevise);
    }
    NUV_UPL_step_end();
    if (iResult != 0) {
        NUV_STR_format(gszMsg, "CHILD %s Failed", pszHow);
        NUV_UPL_BOMS_status(gszMsg, NUV_UPL_STORE_APPEND);
        NUV_STR_format(gszMsg, "SUBST ITEM %s to '%s' Failed!", pszHow, pidSubst->ItemID);
        NUV_UPL_store_error(gszMsg);
        return iResult;
    }
    NUV_STR_format(gszMsg, "CHILD %s OK", pszHow);
    NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
    return 0;
}

// Replaces the child in the BOM line with what the search or the revise step left in pidSubst. A
// revision takes precedence over the item. Two empty tags mean that no substitute was named, and
// the line stays as it is.
int substitute_child(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild, NUV_UPL_item_data_t *pidSubst)
{
    NUV_TRACE_SCOPE("substitute_child");
    (void)tBvrTag;
    if (pidSubst->ItemTag == NULLTAG && pidSubst->RevTag == NULLTAG) {
        NUV_TRACE("No item or rev tag supplied, so nothing to do!\n");
        return 0;
    }
    if (pidSubst->RevTag != NULLTAG) {
        // The revision is passed without its item; in the other branch the item is passed without
        // a revision.
        if (NUV_HDK_CALL(TREE_line_replace(pidChild->tBomLineOccTag, NULLTAG, pidSubst->RevTag, NULLTAG)) == 0) {
            NUV_STR_format(gszMsg, "SUBST REV OK (%s/%s)", pidSubst->ItemID, pidSubst->RevID);
            NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
        } else {
            NUV_STR_format(gszMsg, "Failed to substitute child with rev '%s / %s'", pidSubst->ItemID, pidSubst->RevID);
            NUV_UPL_store_hdk_errors(retcode, gszMsg, __FILE__, __LINE__);
            NUV_UPL_BOMS_status("SUBST REV Failed", NUV_UPL_STORE_APPEND);
        }
    } else {
        if (NUV_HDK_CALL(TREE_line_replace(pidChild->tBomLineOccTag, pidSubst->ItemTag, NULLTAG, NULLTAG)) == 0) {
            NUV_STR_format(gszMsg, "SUBST ITEM OK (%s)", pidSubst->ItemID);
            NUV_UPL_BOMS_change(NUV_UPL_COL_STATUS, gszMsg, NUV_UPL_STORE_APPEND);
        } else {
            NUV_STR_format(gszMsg, "Failed to substitute child with item '%s'", pidSubst->ItemID);
            NUV_UPL_store_hdk_errors(retcode, gszMsg, __FILE__, __LINE__);
            NUV_UPL_BOMS_status("SUBST ITEM Failed", NUV_UPL_STORE_APPEND);
        }
    }
    return retcode;
}

// Carries out the whole substitution for a line: the option chooses how the substitute is found or
// made, and after a failure there the BOM line is not touched.
int nuv_upl_bom_substitute_child(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild)
{
    NUV_TRACE_SCOPE("nuv_upl_bom_substitute_child");
    NUV_UPL_item_data_t idSubst;
    init_item_data(&idSubst);
    const char *pszOption = gpszBomSubstChildOption != NULL ? gpszBomSubstChildOption : "SUBST";
    int iResult = 0;
    // Any option text containing "SUBST" takes the plain way, and so does an option that is not
    // set, while "REVISE" has to match exactly. An unknown option is traced, and idSubst stays
    // empty, so that the final call changes nothing.
    if (strstr(pszOption, "SUBST") != NULL)
        iResult = nuv_upl_bom_substitute_child_subst(tBvrTag, pidChild, &idSubst);
    else if (strcmp(pszOption, "REVISE") == 0)
        iResult = nuv_upl_bom_substitute_child_revise(tBvrTag, pidChild, &idSubst);
    else
        NUV_TRACE("UNKNOWN SUBSTITUTE CHILD OPTION [%s]\n", pszOption);
    if (iResult != 0) return iResult;
    return substitute_child(tBvrTag, pidChild, &idSubst);
}

/* Puts the occurrence details' run-wide state back to its start. */
void NUV_UPL_BOMS_occ_reset(void)
{
    // Setting iGotBLFields back to -1 also renews the attach column numbers, since the next
    // property write clears both sets when it finds the flag negative. Without this a later file
    // with other columns would be read by the old positions.
    iGotBLFields = iGotBLCTXTFields = iGotBLCTXTFieldsCtx = -1;
}
