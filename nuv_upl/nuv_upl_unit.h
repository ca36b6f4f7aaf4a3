/* Output follows commits: the read loop's units of work and the output held for them. */
#ifndef NUV_UPL_UNIT_H
#define NUV_UPL_UNIT_H

#include <cstdio>

/* Before the first data line: saves join units of work, line output is held. */
void NUV_UPL_unit_start(void);
/* A data line begins: it holds the site to itself until its end (see UNIT_line_begin). */
void NUV_UPL_unit_line_begin(void);
/* After each line: commits when the window has passed, releases the output of committed lines. */
void NUV_UPL_unit_line_end(void);
/* Commits the lines done now and releases their output (before other processes must see them). */
void NUV_UPL_unit_commit(void);
/* At the start of a line of a mode whose lines form groups (the children of one parent, ...):
 * whether the line continues the group of the line before. A line that does not begins a new
 * group; the lines before it are complete and may be committed. No commit falls inside a group,
 * and a run that ends inside one rolls it back, with the lines since the last commit and their
 * output, as a kill would. */
void NUV_UPL_unit_group(int iContinues);
/* After the read loop: ends the last group, commits, releases everything and writes straight out
 * again. */
void NUV_UPL_unit_stop(void);
/* On: the lines from the current one on are not done yet (a later line finishes them), so their
 * output stays held, committed or not, and a run that ends without turning the hold off never
 * reports them. Off: they are done, and their output follows the commits again. */
void NUV_UPL_unit_hold(int iHold);

/* The site cannot keep what the run does from here (a markpoint that could not be rolled back
 * holds the transaction): the lines since the last commit are rolled back with their output and
 * written to the repeat file, and the run ends with the reason and the site's error on the screen
 * and in the log. A commit the site refuses, or the end of a group, ends the run the same way. */
[[noreturn]] void NUV_UPL_unit_abandon(int iRc, const char *pszWhy);
/* A data line begins: its text (as the repeat file takes it) is kept until its output is released,
 * for the repeat file if the run gives the line up. */
void NUV_UPL_unit_note_line(const char *pszLine, size_t iLen);

/* Where the line's output stands now in each held stream, to be dropped from there by
 * NUV_UPL_unit_drop_output. */
#define NUV_UPL_HELD_STREAMS 7
typedef struct NUV_UPL_out_pos_s {
    FILE *apHeld[NUV_UPL_HELD_STREAMS];
    size_t aiAt[NUV_UPL_HELD_STREAMS];
} NUV_UPL_out_pos_t;
void NUV_UPL_unit_output_pos(NUV_UPL_out_pos_t *pPos);
/* Drops what the screen, the log, the report copies (CSV, DELIM, the validation report) and the new
 * item ids log took since pPos (the
 * output of a line that is undone); the repeat file keeps its lines. */
void NUV_UPL_unit_drop_output(const NUV_UPL_out_pos_t *pPos);
/* Rewrites a message that the output held and not yet released carries: in each stream but the
 * repeat file, the first pszOld that follows the first pszAnchor on its output line becomes pszNew.
 * For a number a later line settles (the repeat-file line of a line kept back from that file);
 * text already written out is left as it stands. */
void NUV_UPL_unit_rewrite_held(const char *pszAnchor, const char *pszOld, const char *pszNew);
/* Undoes the current line in the site (see UNIT_line_rollback); 0 or the toolkit's code. */
int NUV_UPL_unit_line_rollback(void);

/* Flushes an output file; a write that failed ends the run, naming the file and the reason. */
void NUV_UPL_check_output(FILE *f, const char *pszFile);
/* Writes a text to an output file, ending the run the same way when it cannot be written. */
void NUV_UPL_put_output(FILE *f, const char *pszFile, const char *pszText);
/* Flushes and closes an output file (*ppFile becomes none), ending the run the same way. */
void NUV_UPL_close_output(FILE **ppFile, const char *pszFile);

#endif
