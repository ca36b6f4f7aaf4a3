/* Row-kept reference lists (ST_ATTR_ROWS, table qv_list): a list kept one row per entry rather
 * than in the object's packed row, so that appending an entry neither reads nor writes the others.
 * The design of the store is described in qv_store_internal.h. */
#include <algorithm>
#include <set>

#include <sqlite3.h>

#include "qv_store_internal.h"

// Stores each reference list as qv_list rows read back in seq order, and keeps one qv_ref entry
// for each distinct non-null target of a list. An object's rows_max holds the highest seq noted
// for each of its lists, in the order of rows_pos; st_rows_load reads a list again when that mark
// no longer matches the table. A failed query gives -1, an empty list 0. st_append_through opens
// its own transaction, while st_rows_write and st_rows_write_one open none and leave commit or
// rollback to their caller.
static int64_t rows_max_seq(tag_t tag, uint32_t attr)
{
    sqlite3_stmt *st = st_stmt("SELECT IFNULL(MAX(seq), 0) FROM qv_list WHERE tag=? AND attr=?");
    if (!st) return -1;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    int64_t m = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return m;
}

// v is reset first, so a failed prepare leaves it null. A list without rows also comes back as
// null, not as an empty non-null value.
void st_rows_read(tag_t tag, uint32_t attr, st_value &v)
{
    v = st_value();
    sqlite3_stmt *st = st_stmt("SELECT val FROM qv_list WHERE tag=? AND attr=? ORDER BY seq");
    if (!st) return;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    while (sqlite3_step(st) == SQLITE_ROW) v.n.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    v.null = v.n.empty();
}

void st_rows_load(st_obj *o, std::vector<st_value> *kept)
{
    const std::vector<int> &rp = st_g.rows_pos[o->cls];
    // Only newly added slots get -1; marks from an earlier load survive for the comparison below.
    o->rows_max.resize(rp.size(), -1);
    for (size_t i = 0; i < rp.size(); i++) {
        uint32_t attr = (uint32_t)st_g.classes[o->cls].attrs[(size_t)rp[i]];
        int64_t m = rows_max_seq(o->tag, attr);
        // kept is indexed like rows_pos, not like vals, and its entries are moved out. With a mark
        // of 42, a table maximum of 42 takes the kept list back and 43 reads the rows again.
        // Without m >= 0, a failed query would match an unset mark of -1.
        if (kept && i < kept->size() && !o->rows_dirty && m == o->rows_max[i] && m >= 0)
            o->vals[(size_t)rp[i]] = std::move((*kept)[i]);
        else
            st_rows_read(o->tag, attr, o->vals[(size_t)rp[i]]);
        o->rows_max[i] = m;
    }
    o->rows_dirty = false;
}

// A list may name a target twice while qv_ref has one entry for it: {7, 0, 7, 9} gives {7, 9}.
static std::set<int64_t> distinct_refs(const std::vector<int64_t> &v)
{
    std::set<int64_t> out;
    for (int64_t t : v)
        if (t) out.insert(t);
    return out;
}

static int ref_entry(bool add, int64_t target, uint32_t attr, tag_t tag, int cls)
{
    sqlite3_stmt *st = add ? st_stmt("INSERT OR IGNORE INTO qv_ref(target, attr, tag, cls) VALUES(?, ?, ?, ?)")
                           : st_stmt("DELETE FROM qv_ref WHERE target=? AND attr=? AND tag=?");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, target);
    sqlite3_bind_int(st, 2, (int)attr);
    sqlite3_bind_int64(st, 3, tag);
    if (add) sqlite3_bind_int(st, 4, cls);
    return st_step_done(st);
}

// Replaces all rows of the list but only the differing reference entries: old {5, 6} and new {6,
// 7, 7} insert three rows, drop the entry for 5 and add one for 7. A null v empties the list.
int st_rows_write_one(tag_t tag, int cls, uint32_t attr, const st_value *v, int64_t *max_seq)
{
    st_value old;
    // The old targets must be read before the DELETE, which removes the only copy this function
    // can compare with.
    st_rows_read(tag, attr, old);
    sqlite3_stmt *st = st_stmt("DELETE FROM qv_list WHERE tag=? AND attr=?");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    if (int rc = st_step_done(st)) return rc;
    std::vector<int64_t> none;
    const std::vector<int64_t> &nv = v && !v->null ? v->n : none;
    for (int64_t t : nv) {
        st = st_stmt("INSERT INTO qv_list(tag, attr, val) VALUES(?, ?, ?)");
        if (!st) return 920014;
        sqlite3_bind_int64(st, 1, tag);
        sqlite3_bind_int(st, 2, (int)attr);
        sqlite3_bind_int64(st, 3, t);
        if (int rc = st_step_done(st)) return rc;
    }
    std::set<int64_t> os = distinct_refs(old.n), ns = distinct_refs(nv);
    for (int64_t t : os)
        if (!ns.count(t))
            if (int rc = ref_entry(false, t, attr, tag, cls)) return rc;
    for (int64_t t : ns)
        if (!os.count(t))
            if (int rc = ref_entry(true, t, attr, tag, cls)) return rc;
    if (max_seq) *max_seq = rows_max_seq(tag, attr);
    return 0;
}

int st_rows_write(st_obj *o, bool drop)
{
    const std::vector<int> &rp = st_g.rows_pos[o->cls];
    o->rows_max.resize(rp.size(), -1);
    for (size_t i = 0; i < rp.size(); i++) {
        uint32_t attr = (uint32_t)st_g.classes[o->cls].attrs[(size_t)rp[i]];
        if (int rc = st_rows_write_one(o->tag, o->cls, attr, drop ? nullptr : &o->vals[(size_t)rp[i]], &o->rows_max[i]))
            return rc;
    }
    return 0;
}

int st_append_through(tag_t tag, uint32_t attr, tag_t value)
{
    if (st_g.deleted.count(tag)) return 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    int p = st_attr_pos(o->cls, attr);
    if (p < 0) return qv_push_error(515156, "Attribute not defined for class %s", st_g.classes[o->cls].name.c_str());
    const st_attr &a = st_g.attrs[attr];
    // -1 means nothing was written and the append does not apply: the list is not row-kept, the
    // object has no row yet, or whole lists are still pending.
    if (!(a.flags & ST_ATTR_ROWS) || !o->in_db || o->rows_dirty) return -1;
    st_value one;
    one.null = false;
    one.n.push_back((int64_t)value);
    if (int rc = st_check_value(a, one)) return rc;
    if (int rc = st_check_part_refs(o, attr, one)) return rc;
    int rc = st_tx_begin();
    if (rc) return rc;
    sqlite3_stmt *st = st_stmt("INSERT INTO qv_list(tag, attr, val) VALUES(?, ?, ?)");
    if (!st)
        rc = 920014;
    else {
        sqlite3_bind_int64(st, 1, tag);
        sqlite3_bind_int(st, 2, (int)attr);
        sqlite3_bind_int64(st, 3, (int64_t)value);
        rc = st_step_done(st);
    }
    // Taken before ref_entry, whose own INSERT could replace the last rowid of the connection.
    int64_t seq = rc == 0 ? sqlite3_last_insert_rowid(st_g.db) : -1;
    if (rc == 0 && value != NULLTAG) rc = ref_entry(true, (int64_t)value, attr, tag, o->cls);
    int rc2 = st_tx_end(rc == 0);
    if (rc) return rc;
    if (rc2) return rc2;
    st_touch(tag);
    st_value &v = o->vals[(size_t)p];
    v.null = false;
    v.n.push_back((int64_t)value);
    const std::vector<int> &rp = st_g.rows_pos[o->cls];
    // Moving the mark along with the cached list lets a later st_rows_load accept that list
    // without reading it again.
    for (size_t i = 0; i < rp.size() && i < o->rows_max.size(); i++)
        if (rp[i] == p) o->rows_max[i] = seq;
    return 0;
}

bool st_list_has(tag_t tag, uint32_t attr, tag_t value)
{
    st_obj *o = st_fetch(tag);
    if (!o) return false;
    int p = st_attr_pos(o->cls, attr);
    if (p < 0) return false;
    // qv_ref answers only while the stored list is the current one. Null entries have no row
    // there, so a search for NULLTAG scans the values instead.
    if ((st_g.attrs[attr].flags & ST_ATTR_ROWS) && o->in_db && !o->rows_dirty && value != NULLTAG) {
        sqlite3_stmt *st = st_stmt("SELECT 1 FROM qv_ref WHERE target=? AND attr=? AND tag=?");
        if (!st) return false;
        sqlite3_bind_int64(st, 1, value);
        sqlite3_bind_int(st, 2, (int)attr);
        sqlite3_bind_int64(st, 3, tag);
        bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_reset(st);
        return found;
    }
    const std::vector<int64_t> &n = o->vals[(size_t)p].n;
    return std::find(n.begin(), n.end(), (int64_t)value) != n.end();
}
