/*
 * nuv_upl_status_functions.h
 *
 * Release status and check-in/check-out: the status front end of a data line (release and
 * un-release of items, revisions and any object), the details of one release status read from a
 * line, the run's release state and the check-in/check-out of objects by the CICO options. It
 * includes the headers of the release-status objects and of the release walks, so that one
 * include serves the callers.
 */
#ifndef NUV_UPL_STATUS_FUNCTIONS_H
#define NUV_UPL_STATUS_FUNCTIONS_H

#include <hdk/hdk.h>

#include "nuv_upl_status_types.h"
#include "nuv_upl_status_objects.h"
#include "nuv_upl_status_walks.h"

extern NUV_date_rec_t null_date;
extern char *gpszReleaseStatusMsg;
extern NUV_UPL_cico_options_t gcoCICOOptions;

/* ---- the front end of a data line ---------------------------------------------------------- */
int set_item_status(tag_t tItem, int iBasedOnFlag);
int set_rev_status(tag_t tRev, int iBasedOnFlag);
int set_object_status_by_field(tag_t tObject, int iStatusField);
int set_object_status(tag_t tObject, const char *pszStatus, NUV_date_rec_t dReleaseDate);
void get_status_options(NUV_STATUS_update_data_t *pudData);

/* ---- status details ------------------------------------------------------------------------ */
void NUV_STATUS_init_details(NUV_STATUS_details_t *psDetails);
int get_status_details(tag_t tStatusTag, NUV_STATUS_details_t *psDetails);
/* The line's effectivity dates and units of details whose conversion was left to their write: a
 * value that does not convert has its row error and refuses the line. Returns 1 when a value of
 * the line cannot be used (the status is then left as it is). */
int NUV_STATUS_read_line_values(NUV_STATUS_details_t *psDetails);
void NUV_STATUS_clear_details(NUV_STATUS_details_t *psDetails);

/* ---- check-in and check-out ---------------------------------------------------------------- */
int NUV_UPL_CICO_set_details(tag_t tObject);
void NUV_UPL_CICO_init_options(void);
int NUV_UPL_CICO_ask_object_update_status(tag_t tObject, const char *pszClass);
int NUV_UPL_CICO_get_details(tag_t tObject);
// The object's reservation (user, group, change id, reason, date) under a heading, to the trace
// only; nothing when the object has none.
void NUV_UPL_CICO_trace_reservation(tag_t tObject, const char *pszHeading);
int NUV_UPL_CICO_set_checkin(tag_t tObject);
int NUV_UPL_CICO_set_checkout(tag_t tObject);
int NUV_UPL_CICO_set_cancel_checkout(tag_t tObject);
int NUV_UPL_CICO_set_attachments(tag_t *ptObject);

/* ---- shared by the status files ------------------------------------------------------------ */
/* A text that is set and not empty. */
int status_text_set(const char *psz);
/* Appends n tags to a heap tag array in one step; with no memory nothing is appended. */
void status_append_tags(tag_t **pptList, int *piCount, int n, const tag_t *ptTags);
/* Keeps the first failure of a sequence of steps. */
void status_keep_first(int *piFirst, int iCode);
/* Frees a heap tag array and counts it empty. */
void status_empty_tags(tag_t **pptList, int *piCount);

/* Frees the run's release state (the update record and the stored relation list). */
void NUV_STATUS_free_run_state(void);

/* Writes only the release engine's trace lines and returns 0; no step calls it. */
int NUV_STATUS_xxx(void);

#endif /* NUV_UPL_STATUS_FUNCTIONS_H */
