/* Units of work: an extension of the embedded toolkit, not a call of the platform's interface.
 *
 * Between UNIT_begin and UNIT_end, saves (and every call that persists itself) are not committed
 * one by one: each is all or nothing within one open write transaction, and the toolkit commits
 * whole data lines together. The program marks the end of each line with UNIT_line_end; the
 * first line end after a short fixed window since the first uncommitted save commits. Logout,
 * UNIT_commit, UNIT_end and every exit through exit() commit too. A process killed in between
 * loses the saves of the lines since the last commit, whole lines only.
 */
#ifndef HDK_UNIT_H
#define HDK_UNIT_H

#include <hdk/base.h>

int UNIT_begin(void);
/* Marks the end of a data line; commits the lines done when the window has passed. */
int UNIT_line_end(void);
/* Commits the lines done now (before something outside the process must see them). */
int UNIT_commit(void);
/* Commits and ends the unit: saves are committed one by one again. */
int UNIT_end(void);
/* Whether saves were done that are not yet committed. */
int UNIT_ask_pending(logical *pending);
/* Drops the lines since the last commit and ends the unit: for a way out on which they must not
 * be kept (their output could not be written). The session's loaded objects are dropped too. */
int UNIT_rollback(void);

#endif
