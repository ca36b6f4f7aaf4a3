// The things that lines build: an item, a dataset, a BOM view, a manufacturing process... Each mode
// names the kinds of thing its lines build and, for each, the thing's key as a line gives it (the
// mode's own columns), its own lookup of it and the words of a line that follows a failed one.
//
// A line whose work failed is undone whole; a thing it was to make is then not in the site (its
// lookup does not find it after the undo). Every later line of that thing follows the failed line
// into the repeat file without doing anything, so that the corrected repeat file, run on the site
// this run leaves, makes the thing with all its lines in their order. All other lines run as in the
// file without the failed line. This is decided here, for every mode, and the things a failed line
// leaves behind are handed to the next batch of a chain.
#ifndef NUV_UPL_THINGS_H
#define NUV_UPL_THINGS_H

#include <stddef.h>

// A line's key of one kind of thing: the values of the mode's columns that name it, folded together.
typedef struct NUV_UPL_thing_key_s {
    unsigned long long iHash;
    int iNamed; // 0: the line names no thing of the kind
} NUV_UPL_thing_key_t;

// Folds one value into a key; a value that is not empty names the thing.
void NUV_UPL_thing_key_add(NUV_UPL_thing_key_t *pKey, const char *pszValue);
// Folds the value of a column (0 or less: no such column, an empty value).
void NUV_UPL_thing_key_column(NUV_UPL_thing_key_t *pKey, int iPos);

typedef struct NUV_UPL_thing_kind_s {
    const char *pszName; // the kind's name: folded into its keys, so that two kinds never meet
    // The line's key, from its field values alone (no lookup): pKey starts empty.
    void (*pfnKey)(NUV_UPL_thing_key_t *pKey);
    // 1 when the thing of the line's key is in the site, by the mode's own lookup, else 0. Runs with
    // the report quiet (NUV_UPL_report_quiet): what it writes or counts is dropped.
    int (*pfnStands)(void);
    // The rows of a line that follows a failed one of its thing: the mode's row of a repetition of a
    // failed line, with its error. NULL: the driver's own row (NUV_UPL_things_follower_row).
    void (*pfnFollows)(void);
    // The counter a follower's failure goes to when its rows counted none.
    int *piFailures;
    // The row of the driver's own follower row: its object type column and its words.
    const char *pszRowType;
    const char *pszWords;
} NUV_UPL_thing_kind_t;

// The kinds of the run's mode, chosen at the first data line (in one place: nuv_upl_things.cpp).
#define NUV_UPL_THING_KINDS_MAX 12

// A data line begins: no keys yet.
void NUV_UPL_things_line_begin(void);
// The line's keys, from its field values: called once it is read, before anything of it is done.
void NUV_UPL_things_line_read(void);
// Whether the line follows a failed line of one of its things: then its rows are written, its error
// stored and its failure counted; it does nothing else. Called before the line's upload.
int NUV_UPL_things_follow(void);
// At the end of a line that was undone: each thing it names that is not in the site goes with it,
// and the thing's later lines follow it.
void NUV_UPL_things_line_undone(void);
// The row the driver writes for a follower whose mode gives none of its own: the kind's type, the
// line's name for the thing (pszName) and its words as status and error.
void NUV_UPL_things_follower_row(const NUV_UPL_thing_kind_t *pKind, const char *pszName);
// The kind whose thing the running line follows (NULL: it follows none).
const NUV_UPL_thing_kind_t *NUV_UPL_things_followed(void);

// The batch stop file: the failed things are handed to the next batch, one HELD line each.
void NUV_UPL_things_hand_on(void (*pfnLine)(const char *pszLine));
// A HELD line of a failed thing: 1 when it is one (taken or told as bad), else 0.
int NUV_UPL_things_handed_in(const char *pszName, const char *pszValue);
// The handed things are not this run's: it starts elsewhere than the stop file's start line.
void NUV_UPL_things_handed_dropped(void);
// A new run: no kinds, nothing failed.
void NUV_UPL_things_reset(void);

#endif
