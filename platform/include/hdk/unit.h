/* Units of work: an extension of the embedded toolkit, not a call of the platform's interface.
 *
 * Between UNIT_begin and UNIT_end, saves (and every call that persists itself) are not committed
 * one by one: each is all or nothing within one open write transaction, and the program commits
 * whole data lines together. It marks the end of each line with UNIT_line_end and commits with
 * UNIT_commit when UNIT_ask_commit_due says a short fixed window has passed since the first
 * uncommitted save. Logout, UNIT_end and every exit through exit() commit too, but for a unit
 * whose UNIT_line_end, UNIT_commit, UNIT_group_end or UNIT_end failed: the program was told that
 * its open lines are not committed, and they are rolled back instead. A process killed in between
 * loses the saves of the lines since the last commit, whole lines only.
 *
 * An object made in a unit stays locked by its maker only until the commit of its lines: that commit
 * releases it, unless it has changes pending or the program locked it again itself, so that another
 * process can lock and update it; a later line that changes it locks it again, as any object found.
 *
 * Lines that belong together (the children of one parent, say) form a group: from UNIT_group_begin
 * to UNIT_group_end (or the next UNIT_group_begin) no commit falls inside them, and a group that
 * has written and is still open when the unit ends (UNIT_end, logout, exit) is rolled back with the
 * lines since the last commit, as a kill would lose them. So a run that ends early, or is killed,
 * loses whole groups only.
 */
#ifndef HDK_UNIT_H
#define HDK_UNIT_H

#include <hdk/base.h>

int UNIT_begin(void);
/* Marks the start of a data line: from here to its end no other process writes to the site, so
 * that an object the line looks up and then makes cannot be made by another run in between (the
 * line holds the write lock that its first save would take). */
int UNIT_line_begin(void);
/* Marks the end of a data line; commits nothing. */
int UNIT_line_end(void);
/* Undoes the current data line whole, as if it had not run: every write since the last line end,
 * with the markpoints placed since, and the files it stored in a volume. Objects it touched read
 * again as the site now holds them. 920015 when the line's writes cannot be undone (a markpoint
 * of an earlier line is still open). Commits never fall inside a line that has written. */
int UNIT_line_rollback(void);
/* Whether the lines done are due to be committed: the window has passed, and no group, markpoint
 * or save in progress holds them. */
int UNIT_ask_commit_due(logical *due);
/* The lines from the current one on form a group (a group still open ends first). */
int UNIT_group_begin(void);
/* The open group is complete: its lines may be committed. */
int UNIT_group_end(void);
/* Commits the lines done now (before something outside the process must see them); nothing while
 * a group, a markpoint or a save in progress holds them. */
int UNIT_commit(void);
/* Commits the lines done and ends the unit: saves are committed one by one again. A group still
 * open that has written is rolled back instead, with the lines since the last commit, and so is a
 * unit whose line end, commit or group end failed: 920015 then, as nothing was committed. */
int UNIT_end(void);
/* Whether saves were done that are not yet committed. */
int UNIT_ask_pending(logical *pending);
/* Drops the lines since the last commit and ends the unit: for a way out on which they must not
 * be kept (their output could not be written). The session's loaded objects are dropped too. */
int UNIT_rollback(void);

#endif
