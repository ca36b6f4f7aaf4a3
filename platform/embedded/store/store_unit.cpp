/* Transactions and markpoints. */
#include "qv_store.h"

#include <cstdio>
#include <set>

#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Transactions                                                       */
/* ------------------------------------------------------------------ */

/* A save or write-through is one transaction, or a nested savepoint while a
 * markpoint holds the outer transaction open. */
int st_tx_begin(void)
{
    if (!st_g.marks.empty() || st_g.sp_depth > 0)
    {
        char sql[64];
        snprintf(sql, sizeof sql, "SAVEPOINT tx%d", ++st_g.sp_depth);
        return st_exec(sql);
    }
    st_g.sp_depth = 0;
    sqlite3_stmt *st = st_stmt("BEGIN IMMEDIATE");
    return st ? st_step_done(st) : 920014;
}

int st_tx_end(bool commit)
{
    if (st_g.sp_depth > 0)
    {
        char sql[96];
        if (commit)
            snprintf(sql, sizeof sql, "RELEASE tx%d", st_g.sp_depth);
        else
            snprintf(sql, sizeof sql, "ROLLBACK TO tx%d; RELEASE tx%d", st_g.sp_depth, st_g.sp_depth);
        st_g.sp_depth--;
        return st_exec(sql);
    }
    if (!st_g.marks.empty())
        return 0;
    sqlite3_stmt *st = st_stmt(commit ? "COMMIT" : "ROLLBACK");
    if (!st)
        return 920014;
    int rc = st_step_done(st);
    if (rc && commit)
    {
        /* a failed commit leaves the transaction open: end it */
        sqlite3_stmt *rb = st_stmt("ROLLBACK");
        if (rb)
            st_step_done(rb);
    }
    return rc;
}

void st_touch(tag_t tag)
{
    if (!st_g.marks.empty())
        st_g.touch_log.push_back(tag);
}

/* ------------------------------------------------------------------ */
/* Markpoints: SQLite savepoints inside one open transaction          */
/* ------------------------------------------------------------------ */

int st_mark_place(tag_t *mark)
{
    *mark = NULLTAG;
    if (!st_g.db)
        return qv_push_error(920001, "Not logged in");
    if (st_g.marks.empty())
    {
        if (int rc = st_exec("BEGIN IMMEDIATE"))
            return rc;
    }
    st_mark m;
    m.handle = st_new_handle();
    m.serial = ++st_g.mark_serial;
    m.log_pos = st_g.touch_log.size();
    m.writes = st_g.writes;
    char sql[64];
    snprintf(sql, sizeof sql, "SAVEPOINT mk%d", m.serial);
    if (int rc = st_exec(sql))
    {
        if (st_g.marks.empty())
            st_exec("ROLLBACK");
        return rc;
    }
    st_g.marks.push_back(m);
    *mark = m.handle;
    return 0;
}

static int find_mark(tag_t mark)
{
    for (size_t i = 0; i < st_g.marks.size(); i++)
        if (st_g.marks[i].handle == mark)
            return (int)i;
    return -1;
}

int st_mark_roll(tag_t mark, bool *changed)
{
    *changed = false;
    int i = find_mark(mark);
    if (i < 0)
        return qv_push_error(920015, "No such markpoint");
    st_mark m = st_g.marks[i];
    *changed = st_g.writes != m.writes || st_g.touch_log.size() != m.log_pos;
    char sql[96];
    snprintf(sql, sizeof sql, "ROLLBACK TO mk%d; RELEASE mk%d", m.serial, m.serial);
    int rc = st_exec(sql);
    st_g.marks.resize(i);
    if (st_g.marks.empty())
        st_exec("COMMIT");
    /* Drop the cached state of everything touched since the mark; the
     * database is back as it was, so they re-read on demand. */
    std::set<tag_t> touched(st_g.touch_log.begin() + (long)m.log_pos, st_g.touch_log.end());
    st_g.touch_log.resize(m.log_pos);
    for (tag_t t : touched)
    {
        st_forget(t);
        st_g.deleted.erase(t);
        int cls = 0;
        std::string blob;
        int64_t owner = 0;
        if (st_read_row(t, &cls, blob, &owner) == 0 && owner == st_g.session && st_g.session)
        {
            st_obj *o = st_fetch(t);
            if (o)
                o->locked = true;
        }
    }
    st_g.next_tag = st_g.tag_limit = 0; /* a tag block reserved since the mark is gone too */
    if (st_g.marks.empty())
        st_g.touch_log.clear();
    return rc;
}

int st_mark_forget(tag_t mark)
{
    int i = find_mark(mark);
    if (i < 0)
        return qv_push_error(920015, "No such markpoint");
    char sql[64];
    snprintf(sql, sizeof sql, "RELEASE mk%d", st_g.marks[i].serial);
    int rc = st_exec(sql);
    st_g.marks.erase(st_g.marks.begin() + i);
    if (st_g.marks.empty())
    {
        int rc2 = st_exec("COMMIT");
        if (!rc)
            rc = rc2;
        st_g.touch_log.clear();
    }
    return rc;
}
