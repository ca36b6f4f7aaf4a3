/*
 * upload_boms.h
 *
 * The BOM upload (modes BOM and BOM_ADD) and the BOM services that the item and manufacturing
 * uploads call: parent and child resolution, BOM view revisions, BOM windows, occurrences and
 * their details, matching and update. Each step declares its functions in its own header
 * (upload_boms_lines.h, upload_boms_occ.h, upload_boms_context.h), included here.
 */
#ifndef UPLOAD_BOMS_H
#define UPLOAD_BOMS_H

#include <hdk/hdk.h>

#include "nuv_lib.h"
#include "upload_items.h"
#include "upload_boms_context.h"
#include "upload_boms_occ.h"
#include "upload_boms_lines.h"

extern tag_t gtViewType;

/* Driver, arguments and help */
int create_bom_parent_child(void);
/* The things of a BOM line: its parent and the parent's view. */
const NUV_UPL_thing_kind_t *NUV_UPL_BOMS_thing_kinds(int *piCount);
void check_args_bom(void);
void get_view_type(void);
void usage_bom(void);
void nuv_upl_bom_count_last_parent(void);
/* Lets the parent of the lines so far go (its locks, its loaded objects, its window), as a line
 * of another parent does at its start; the next line opens its parent again. */
void NUV_UPL_BOMS_close_parent(void);

/* Parent and child */
int nuv_upl_bom_get_parent(NUV_UPL_item_data_t *pid, int iKeyCount, int *piKeyFields);
int nuv_upl_bom_get_child(NUV_UPL_item_data_t *pid);

/* Update */
int nuv_upl_bom_update_child(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild);
int nuv_upl_bom_update_occ(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild, tag_t tChildTag);

/* ---- shared by the BOM upload's own files ---------------------------------------------------- */

/* The open BOM window of the current parent, its top line, the occurrence the line made last. */
extern tag_t gtBomsWindow;
extern tag_t &gtBomsParentLine;
extern tag_t &gtBomsOcc;
/* The occurrences of the current child under the parent (a heap array). */
extern tag_t *gptBomsOccurrenceTags;
extern int giBomsOccurrenceCount;
/* Whether this parent's view revision was made by this run, and the per-parent tallies. These, the
 * top line and the occurrence are fields of the BOM steps' memory of the line before, put back whole
 * with a line that is undone. */
extern int &giBomsBvrCreated;
extern int &giBomsParentBvCreatedCount;
extern int &giBomsParentBvrUpdateCount;
extern int &giBomsParentBvrUpdateFailCount;
/* Whether the line opens again the parent that the line before let go, as a further line of it:
 * the view revision then keeps what those lines added (set at each parent line's start). */
extern int giBomsParentReopened;

const char *NUV_UPL_BOMS_value(int iPos);
int NUV_UPL_BOMS_is_set(const char *pszText);
void NUV_UPL_BOMS_status(const char *pszText, int iMode);
void NUV_UPL_BOMS_notes(const char *pszText, int iMode);
/* A text of a change the line made (status or notes): a refused line's row leaves it out. */
void NUV_UPL_BOMS_change(int iColumn, const char *pszText, int iMode);
int NUV_UPL_BOMS_step_check(int iCode, const char *pszFunction, int iLine);
#define BOM_STEP_CHECK(code) NUV_UPL_BOMS_step_check((code), __func__, __LINE__)
[[noreturn]] void NUV_UPL_BOMS_fatal_property(const char *pszFormat, const char *pszName);
int NUV_UPL_BOMS_copy_id(char *pszOut, const char *pszIn);
/* A numeric BOM column read as its value's leading number, never negative: 0 with the number; a
 * value that begins with no number (or a negative one) is left to the numeric check, which stores the
 * row error naming the column (1). */
int NUV_UPL_BOMS_number(int iPos, double *pdValue);
void NUV_UPL_BOMS_unload_child(NUV_UPL_item_data_t *pid, tag_t tOcc);
void NUV_UPL_BOMS_free_children(void);
/* Raised whenever the listed child lines above are freed: a listing is known by it. */
extern int giBomsListingSerial;

/* The listed child lines of the parent being updated, found by the value of a BOM-line attribute
 * (upload_boms_find.cpp): the places in the listing (ascending) of the lines whose value of iAttr
 * is pszValue ("" also for a line whose value cannot be read), as a heap array, and their count;
 * -1 when no index is kept for iAttr (the item id and the find number have one) and the lines must
 * be looked at one by one. */
int NUV_UPL_BOMS_find_lines(int iAttr, tag_t tBvr, const char *pszValue, int **ppiPlaces);
/* The places (ascending) of the listed child lines that can match the data line's occurrence key,
 * as a heap array, and their count, when a key column compares a BOM-line value that is kept
 * indexed (the item id, the find number) and the line gives it a value to equal ("NULL" equals an
 * empty one); -1 when every line must be tested. The lines are those of the last listing. */
int NUV_UPL_BOMS_update_candidates(tag_t tBvr, int **ppiPlaces);
/* Brings the indexes kept for the parent of view revision tBvr in line with the listing of its
 * child lines just made, whatever the data line's key; returns that listing's serial, by which the
 * line then tells what it changed. */
int NUV_UPL_BOMS_find_follow(tag_t tBvr);
/* The update changed the line at place iPlace of listing iListing: it deleted its occurrence, or
 * may have changed its child or find number (tLine: the line, NULLTAG when its window is closed).
 * An index numbered by another listing is dropped. */
void NUV_UPL_BOMS_find_updated(int iListing, int iPlace, tag_t tLine, int iDeleted);
/* The first listed line other than tSkip whose item id is pszItemID (a line whose id cannot be
 * read counts as "NULL"), when the index follows the listing of the parent being updated;
 * *piServed is 0 when the lines must be looked at one by one instead. */
tag_t NUV_UPL_BOMS_find_predecessor(const char *pszItemID, tag_t tSkip, int *piServed);
void NUV_UPL_BOMS_find_reset(void);
/* The line of occurrence tOcc among the child lines of tParentLine (NULLTAG when none). */
tag_t NUV_UPL_BOMS_line_of_occ(tag_t tParentLine, tag_t tOcc);

/* Puts the BOM upload's run-wide state back to its start (tests run several files). */
void NUV_UPL_BOMS_reset(void);
/* Registers the BOM steps' memory of the line before, put back when a line is undone (at the run's
 * start, before its first line). */
void NUV_UPL_BOMS_line_memory(void);
/* ---- the failure rows of the line's steps (upload_boms_steps.cpp) ---------------------------- */
/* The parent's or the child's item lookup: a failed creation of the item named, until its outcome
 * tells which object failed; iBad raises the lookup's bad-parent or bad-child tally. */
void NUV_UPL_BOMS_item_step_begin(const char *pszItemID);
void NUV_UPL_BOMS_item_step_outcome(const NUV_UPL_item_data_t *pid, const char *pszRevColumn, int iBad,
                                    int *piBadTally);
/* The row of a parent or child that the manufacturing line made before its structure step: it tells
 * work the line's undo takes back (NUV_UPL_row_of_made_object). */
void NUV_UPL_BOMS_row_of_made(const NUV_UPL_item_data_t *pid);
/* The innermost step's failure fails the parent's view revision too ("BVRs UPDATED" failure once
 * for the parent); iAsFailure makes it the step's own failure count. */
void NUV_UPL_BOMS_parent_fail_tally(const NUV_UPL_item_data_t *pidParent, int iSameParent, int iAsFailure);
/* At a parent's close: whether a refused line counted its failure already (the mark is spent). */
int NUV_UPL_BOMS_parent_counted(const NUV_UPL_item_data_t *pidParent);
/* A parent was opened: a mark of another parent is dropped. */
void NUV_UPL_BOMS_parent_opened(const NUV_UPL_item_data_t *pidParent);
void NUV_UPL_BOMS_steps_line_memory(void);
void NUV_UPL_BOMS_steps_reset(void);
/* An occurrence added or updated: the row names it as the current row does, with the status and
 * notes of its failure; with a parent, its failure fails the parent's view revision. The steps
 * inside it (effectivity, substitute) write the same row with their own words (NULL keeps the
 * occurrence's) and counter (NULL: the occurrence's). Each begin is ended by NUV_UPL_step_end. */
void NUV_UPL_BOMS_occ_step_begin(const char *pszStatus, const char *pszNotes, int *piFailures,
                                 const NUV_UPL_item_data_t *pidParent, int iSameParent);
void NUV_UPL_BOMS_occ_inner_step_begin(const char *pszStatus, const char *pszNotes, int *piFailures);
/* The occurrence step's status (its inner steps' too) is its failure words after the row's status
 * words as the refusal finds them. */
void NUV_UPL_BOMS_occ_step_row_words(void);
/* The inner step's failure told once known: the occurrence's notes with these, this counter. */
void NUV_UPL_BOMS_occ_inner_step_words(const char *pszNotes, int *piFailures);
const char *NUV_UPL_BOMS_occ_step_status(void);
/* A variant option line of the parent: its failure is the parent's view revision's. */
void NUV_UPL_BOMS_option_step_begin(const NUV_UPL_item_data_t *pidParent, int iSameParent);


/* How occurrence effectivity is written (OCC EFF MODE). */
extern char *gpszOccEffMode;

#endif /* UPLOAD_BOMS_H */
