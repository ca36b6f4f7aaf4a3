/* Transactions, units of work and markpoints. */
#include "qv_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Transactions and units of work                                     */
/* ------------------------------------------------------------------ */

static int64_t now_us(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

static int step_stmt(const char *sql)
{
    sqlite3_stmt *st = st_stmt(sql);
    return st ? st_step_done(st) : 920014;
}

/* ------------------------------------------------------------------ */
/* Taking turns with other processes                                  */
/* ------------------------------------------------------------------ */

/* A unit holds SQLite's write lock for its window; a process that commits and at once begins
 * its next unit could keep another writer waiting for ever, as SQLite's busy wait is no queue.
 * So a process waiting for the write lock says so, by a lock on one byte (its pid) of the
 * site's wait file; a process that has just committed lets such a waiter in first before it
 * goes on. Waiting is then bounded by one window plus one line. */
#define ST_BUSY_GIVE_UP_US 60000000
#define ST_YIELD_MAX_US    200000

static int64_t now_us(void);

int st_wait_open(const char *dir)
{
    st_wait_close();
    std::string path = std::string(dir) + "/" + ST_WAIT_FILE;
    st_g.wait_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return st_g.wait_fd >= 0 ? 0 : -1; /* without it, processes still wait, in no order */
}

void st_wait_close(void)
{
    if (st_g.wait_fd >= 0) close(st_g.wait_fd); /* drops our flag too */
    st_g.wait_fd = -1;
    st_g.waiting = false;
}

static void flag_waiting(bool on)
{
    if (st_g.wait_fd < 0 || st_g.waiting == on) return;
    struct flock fl = {};
    fl.l_type = on ? F_WRLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = (off_t)getpid();
    fl.l_len = 1;
    if (fcntl(st_g.wait_fd, F_SETLK, &fl) == 0) st_g.waiting = on;
}

static bool other_waiting(void)
{
    if (st_g.wait_fd < 0) return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; /* every byte; our own locks never conflict with us */
    return fcntl(st_g.wait_fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

/* SQLite's busy handler: retry every millisecond for up to a minute, flagged as waiting. */
static int busy_wait(void *, int count)
{
    if (count == 0) {
        st_g.busy_since_us = now_us();
        flag_waiting(true);
    }
    if (now_us() - st_g.busy_since_us > ST_BUSY_GIVE_UP_US) return 0;
    usleep(1000);
    return 1;
}

void st_wait_install(sqlite3 *db)
{
    sqlite3_busy_handler(db, busy_wait, nullptr);
}

/* After a commit: while another process waits for the write lock, let it take it. */
static void yield_to_waiters(void)
{
    int64_t start = now_us();
    while (other_waiting() && now_us() - start < ST_YIELD_MAX_US) usleep(500);
}

/* Opens the write transaction. IMMEDIATE takes SQLite's write lock at once: a transaction
 * that began by reading and then wants to write could deadlock with another such process,
 * one that holds the write lock from its start cannot. */
static int g_changes_at_open = 0; /* the database's count of changed rows when the transaction began */

static int open_write(void)
{
    if (st_g.tx_open) return 0;
    int rc = step_stmt("BEGIN IMMEDIATE");
    flag_waiting(false);
    if (rc) return rc;
    g_changes_at_open = sqlite3_total_changes(st_g.db);
    st_g.tx_open = true;
    st_g.tx_since_us = now_us();
    return 0;
}

/* Commits the open write transaction; a failed commit is rolled back, so the transaction
 * never stays open behind an error. SQLite may have rolled it back itself (a full disk): then
 * a second rollback would only bury the commit's own error under "no transaction is active". */
static int commit_write(void)
{
    if (!st_g.tx_open) return 0;
    int rc = step_stmt("COMMIT");
    if (rc && !sqlite3_get_autocommit(st_g.db)) {
        step_stmt("ROLLBACK");
        st_g.rows_epoch++;
    }
    st_g.tx_open = false;
    st_g.line_open = st_g.group_open = false; /* ended with the transaction */
    st_g.line_touch.clear();
    yield_to_waiters();
    return rc;
}

/* Nothing but an open unit holds the transaction: commit it now. */
static int commit_if_free(void)
{
    if (!st_g.tx_open || st_g.sp_depth > 0 || !st_g.marks.empty()) return 0;
    if (st_g.unit_on) return 0;
    return commit_write();
}

/* Drops the cached state of the objects touched since a log position: the database is back as it
 * was then, so they are read again as they now are (the locks this session holds stay held). */
static void forget_touched(std::vector<tag_t> &log, size_t from)
{
    std::set<tag_t> touched(log.begin() + (long)from, log.end());
    log.resize(from);
    for (tag_t t : touched) {
        st_forget(t);
        st_g.deleted.erase(t);
        int cls = 0;
        std::string blob;
        int64_t owner = 0;
        if (st_read_row(t, &cls, blob, &owner) == 0 && owner == st_g.session && st_g.session) {
            st_obj *o = st_fetch(t);
            if (o) o->locked = true;
        }
    }
    st_g.next_tag = st_g.tag_limit = 0; /* a tag block reserved since then is gone too */
}

/* A write of a line failed after it had changed rows: the line goes back to its start. */
static int roll_line(void)
{
    int rc = step_stmt("ROLLBACK TO ln");
    st_g.rows_epoch++;
    forget_touched(st_g.line_touch, 0);
    st_syslog("A database write failed part way: the changes of the current line were rolled back");
    return rc;
}

/* The first write of a group holds the transaction open until the group ends. No savepoint marks
 * the group's start: SQLite's cost of a savepoint held open grows with every page written under
 * it, and a group may run to many thousands of lines. As no commit falls inside a group, the
 * transaction holds the group and, before it, whole lines only: a group that cannot complete goes
 * with the transaction. */
static void open_group(void)
{
    if (st_g.unit_on && st_g.group_on) st_g.group_open = true;
}

/* Opens the current line's savepoint "ln"; the transaction is committed if nothing else holds it
 * when that fails. */
static int open_line(void)
{
    if (int rc = step_stmt("SAVEPOINT ln")) {
        commit_if_free();
        return rc;
    }
    st_g.line_open = true;
    st_g.line_open_no = st_g.line_no;
    st_g.line_touch.clear();
    return 0;
}

/* Every write (save, write-through, lock, delete) runs between st_tx_begin and st_tx_end. The
 * outermost one opens the transaction; when it ends and neither a markpoint nor a unit of work
 * holds the transaction, it is committed at once. Inside a unit with no markpoint open the write
 * joins its line's savepoint "ln"; otherwise it is a savepoint "tx" of its own. Those all carry the
 * name "tx": SQLite releases or rolls back the innermost of that name, which is the nesting
 * wanted. */
int st_tx_begin(void)
{
    if (int rc = open_write()) return rc;
    open_group();
    const bool in_line = st_g.unit_on && st_g.marks.empty();
    if (in_line && !st_g.line_open) {
        if (int rc = open_line()) return rc;
    } else if (!in_line) {
        if (int rc = step_stmt("SAVEPOINT tx")) {
            commit_if_free();
            return rc;
        }
    }
    st_g.scopes.push_back({!in_line, sqlite3_total_changes(st_g.db)});
    st_g.sp_depth++;
    return 0;
}

int st_tx_end(bool commit)
{
    if (st_g.sp_depth <= 0) return 0;
    st_g.sp_depth--;
    const st_write_scope scope = st_g.scopes.back();
    st_g.scopes.pop_back();
    int rc = 0;
    if (scope.savepoint) {
        if (!commit) {
            rc = step_stmt("ROLLBACK TO tx");
            st_g.rows_epoch++;
        }
        int rc2 = step_stmt("RELEASE tx");
        if (!rc) rc = rc2;
    } else if (!commit && sqlite3_total_changes(st_g.db) != scope.changes) {
        rc = roll_line();
    }
    if (st_g.sp_depth == 0) {
        int rc3 = commit_if_free();
        if (!rc) rc = rc3;
    }
    return rc;
}

/* A read-only search that reads many rows between two writes: outside a transaction each of its
 * statements would take and drop SQLite's read lock (system calls on the shared-memory file)
 * itself, which costs more than the read. Inside a write transaction there is nothing to do. */
bool st_read_snapshot_begin(void)
{
    if (st_g.tx_open || !sqlite3_get_autocommit(st_g.db)) return false;
    return step_stmt("BEGIN") == 0;
}

void st_read_snapshot_end(bool begun)
{
    if (begun && !st_g.tx_open && !sqlite3_get_autocommit(st_g.db)) step_stmt("COMMIT");
}

/* QV_UNIT_WINDOW_US sets the commit window in microseconds, for tests: 0 commits at every line
 * end, so that what one commit holds (and the output the program holds with it) is a known
 * number of lines rather than whatever the machine did in the window. */
void st_unit_begin(void)
{
    st_g.unit_on = true;
    st_g.unit_failed = false;
    const char *window = getenv("QV_UNIT_WINDOW_US");
    char *end = NULL;
    const long long us = window != NULL ? strtoll(window, &end, 10) : -1;
    st_g.unit_window_us = us >= 0 && end != window && *end == '\0' ? us : ST_UNIT_WINDOW_US;
}

/* The caller was told that the lines open could not be committed and gives them up: a later end
 * of the unit (the caller's own, logout's, exit's) must not commit them behind its back. */
void st_unit_failed(void)
{
    if (st_g.unit_on) st_g.unit_failed = true;
}

bool st_unit_pending(void)
{
    return st_g.tx_open && sqlite3_total_changes(st_g.db) != g_changes_at_open;
}

/* Commits the lines of the open unit. A markpoint, a save still in progress or a group not yet
 * ended keeps the transaction open: the commit then waits for the next line end. */
int st_unit_commit(void)
{
    if (!st_g.tx_open || st_g.sp_depth > 0 || !st_g.marks.empty() || st_g.group_open || st_g.line_open) return 0;
    st_release_made_locks();
    return commit_write();
}

/* A line that looks an object up and makes it when it is missing must not let another process make
 * the same object in between: from its start the line holds SQLite's write lock (the unit's open
 * transaction), and its reads see the database as the other processes left it at their last
 * commit. Outside a unit each write commits at once, and there is nothing to hold. */
int st_unit_line_begin(void)
{
    if (!st_g.unit_on || st_g.tx_open) return 0;
    int rc = open_write();
    if (rc == 0) st_drop_others_changes();
    return rc;
}

/* The line is done: its savepoint goes (unless a markpoint inside it is still open). Nothing is
 * committed here: the caller asks st_unit_commit_due and commits. */
int st_unit_line_end(void)
{
    st_g.line_no++;
    if (!st_g.tx_open || st_g.sp_depth > 0 || !st_g.marks.empty()) return 0;
    if (st_g.line_open) {
        if (int rc = step_stmt("RELEASE ln")) return rc;
        st_g.line_open = false;
        st_g.line_touch.clear();
    }
    /* A line that held the site and wrote nothing, after lines that wrote nothing either, lets it go
     * at once: there is nothing to commit, and its output need not wait for a later line's commit. */
    if (!st_g.group_open && sqlite3_total_changes(st_g.db) == g_changes_at_open) return commit_write();
    return 0;
}

/* The line is not to be kept: everything it wrote goes, the markpoints it placed with it, and the
 * cached state of every object it touched (read again as the database now has it, the locks this
 * session held before the line included). A line that wrote nothing has nothing to undo. A line
 * whose writes do not all stand under its savepoint (a markpoint left open by a line before it)
 * cannot be undone: 920015, and nothing changes. */
int st_unit_line_rollback(void)
{
    if (!st_g.tx_open || !st_g.line_open) {
        return st_g.marks.empty() ? 0 : qv_push_error(920015, "The line's changes do not stand under its savepoint");
    }
    if (st_g.line_open_no != st_g.line_no) /* a markpoint kept an earlier line's savepoint open */
        return qv_push_error(920015, "The line's changes do not stand under its own savepoint");
    while (st_g.sp_depth > 0) st_tx_end(false);
    int rc = step_stmt("ROLLBACK TO ln");
    int rc2 = step_stmt("RELEASE ln");
    st_g.rows_epoch++;
    st_g.line_open = false;
    st_g.marks.clear();
    st_g.touch_log.clear();
    forget_touched(st_g.line_touch, 0);
    return rc ? rc : rc2;
}

/* Whether the lines done are to be committed now: the window has passed since the first
 * uncommitted save, and nothing holds the transaction open. A transaction that wrote nothing (lines
 * that held the site and found all made) is no commit: the line's end lets it go. */
bool st_unit_commit_due(void)
{
    return st_g.tx_open && st_g.sp_depth == 0 && st_g.marks.empty() && !st_g.group_open && !st_g.line_open &&
           now_us() - st_g.tx_since_us >= st_g.unit_window_us && sqlite3_total_changes(st_g.db) != g_changes_at_open;
}

/* The lines before are done and may be committed. A line that has written when it begins or ends
 * a group keeps its savepoint: it may still be rolled back whole, and the lines before it are
 * then committed with it at its end. Not while a save or a markpoint is open: the group then goes
 * on (a larger group is only committed later). */
static int close_group(void)
{
    if (st_g.sp_depth > 0 || !st_g.marks.empty()) return 0;
    st_g.group_open = false;
    return 0;
}

/* A group begins (ending the one before): what the line that begins it has written so far belongs
 * to that line, which is rolled back or kept whole. */
int st_unit_group_begin(void)
{
    int rc = close_group();
    st_g.group_on = st_g.unit_on && rc == 0 && st_g.sp_depth == 0 && st_g.marks.empty();
    return rc;
}

int st_unit_group_end(void)
{
    int rc = close_group();
    if (st_g.sp_depth == 0 && st_g.marks.empty()) st_g.group_on = false;
    return rc;
}

/* A group that has written and is still open is not complete: the transaction goes, with the lines
 * before the group since the last commit, as a kill would take them. So it does after a failed line
 * end, commit or group end, whose lines the caller gave up. Either way the lines were not
 * committed, and the end says so. */
int st_unit_end(void)
{
    st_g.group_on = false;
    if (st_g.group_open || st_g.unit_failed) {
        const char *why =
            st_g.unit_failed ? "A unit of work ended after a failed commit" : "A run ended inside a group of lines";
        st_syslog("%s: the lines since the last commit were rolled back", why);
        st_unit_rollback();
        return qv_push_error(920015, "%s: the lines since the last commit were rolled back", why);
    }
    /* a line cut short keeps what it wrote, as every way out keeps the lines done */
    int rc = st_unit_line_end();
    if (!rc) rc = st_unit_commit();
    st_g.unit_on = false;
    return rc;
}

/* The lines since the last commit are not to be kept: the whole transaction goes, with the
 * savepoints and markpoints inside it, and so does every cached object (some may have been
 * made or changed in it). Tags reserved in it are given up. */
int st_unit_rollback(void)
{
    st_g.unit_on = st_g.group_on = st_g.unit_failed = false;
    if (!st_g.tx_open) return 0;
    int rc = step_stmt("ROLLBACK");
    st_g.rows_epoch++;
    st_g.tx_open = false;
    st_g.line_open = st_g.group_open = false;
    st_g.line_touch.clear();
    st_g.sp_depth = 0;
    st_g.marks.clear();
    st_g.touch_log.clear();
    st_g.next_tag = st_g.tag_limit = 0;
    st_clear_cache();
    return rc;
}

/* Every way out through exit() keeps the lines done: what a markpoint or an unfinished save holds
 * is rolled back, the rest committed; an unfinished group takes the lines since the last commit
 * with it, and so does a unit whose commit failed (its lines were given up). */
void st_unit_at_exit(void)
{
    if (!st_g.db) return;
    if (st_g.tx_open) {
        while (st_g.sp_depth > 0) st_tx_end(false);
        while (!st_g.marks.empty()) {
            bool changed;
            st_mark_roll(st_g.marks.front().handle, &changed);
        }
        st_unit_end();
    }
    /* The cached objects go before the store's own state is destroyed (exit without logout). */
    st_clear_cache();
}

void st_touch(tag_t tag)
{
    if (!st_g.marks.empty()) st_g.touch_log.push_back(tag);
    if (st_g.line_open) st_g.line_touch.push_back(tag);
}

/* ------------------------------------------------------------------ */
/* Markpoints: savepoints of the open write transaction               */
/* ------------------------------------------------------------------ */

int st_mark_place(tag_t *mark)
{
    *mark = NULLTAG;
    if (!st_g.db) return qv_push_error(920001, "Not logged in");
    if (int rc = open_write()) return rc;
    open_group();
    /* the line's savepoint first, so that the line can be undone with its markpoints */
    if (st_g.unit_on && st_g.marks.empty() && !st_g.line_open) {
        if (int rc = open_line()) return rc;
    }
    st_mark m;
    m.handle = st_new_handle();
    m.serial = ++st_g.mark_serial;
    m.log_pos = st_g.touch_log.size();
    m.writes = st_g.writes;
    char sql[64];
    snprintf(sql, sizeof sql, "SAVEPOINT mk%d", m.serial);
    if (int rc = st_exec(sql)) {
        commit_if_free();
        return rc;
    }
    st_g.marks.push_back(m);
    *mark = m.handle;
    return 0;
}

static int find_mark(tag_t mark)
{
    for (size_t i = 0; i < st_g.marks.size(); i++)
        if (st_g.marks[i].handle == mark) return (int)i;
    return -1;
}

int st_mark_roll(tag_t mark, bool *changed)
{
    *changed = false;
    int i = find_mark(mark);
    if (i < 0) return qv_push_error(920015, "No such markpoint");
    st_mark m = st_g.marks[i];
    *changed = st_g.writes != m.writes || st_g.touch_log.size() != m.log_pos;
    char sql[96];
    snprintf(sql, sizeof sql, "ROLLBACK TO mk%d; RELEASE mk%d", m.serial, m.serial);
    int rc = st_exec(sql);
    st_g.rows_epoch++;
    st_g.marks.resize(i);
    commit_if_free();
    /* Drop the cached state of everything touched since the mark. */
    forget_touched(st_g.touch_log, m.log_pos);
    if (st_g.marks.empty()) st_g.touch_log.clear();
    return rc;
}

int st_mark_forget(tag_t mark)
{
    int i = find_mark(mark);
    if (i < 0) return qv_push_error(920015, "No such markpoint");
    char sql[64];
    snprintf(sql, sizeof sql, "RELEASE mk%d", st_g.marks[i].serial);
    int rc = st_exec(sql);
    st_g.marks.erase(st_g.marks.begin() + i);
    if (st_g.marks.empty()) {
        int rc2 = commit_if_free();
        if (!rc) rc = rc2;
        st_g.touch_log.clear();
    }
    return rc;
}
