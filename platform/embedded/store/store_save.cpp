/* Saves and deletes: new instances, rows and their index entries written, values
 * written through, deletions with their reference checks. */
#include "qv_store.h"

#include <algorithm>
#include <set>

#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Index maintenance                                                  */
/* ------------------------------------------------------------------ */

/* Index entries of one object, sorted and without repeats (sort_entries), so that the entries to
 * add and to remove are found by binary search: a vector grows in a few allocations where a set
 * makes one per entry. */
typedef std::vector<std::pair<uint32_t, std::string>> idx_set;
// Pairs of attribute id and target tag, held to the same sorted form as idx_set.
typedef std::vector<std::pair<uint32_t, tag_t>> ref_set;

// Sorting has to come first, because std::unique drops only equal neighbours.
template <typename V> static void sort_entries(V &v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Valid only after sort_entries has run on v; on an unsorted vector the binary search can miss an
// entry.
template <typename V> static bool has_entry(const V &v, const typename V::value_type &e)
{
    return std::binary_search(v.begin(), v.end(), e);
}

// Derives the index entries that a set of values calls for. Row-kept lists are left out because
// st_rows_write_one maintains their qv_ref entries, and ST_ATTR_REF_SCAN attributes because
// referrers finds those by scanning rows.
static void index_entries(int cls, const std::vector<st_value> &vals, idx_set &idx, ref_set &refs)
{
    const st_class &c = st_g.classes[cls];
    for (size_t i = 0; i < c.attrs.size() && i < vals.size(); i++) {
        const st_attr &a = st_g.attrs[c.attrs[i]];
        const st_value &v = vals[i];
        if (v.null || (a.flags & ST_ATTR_ROWS)) continue;
        if (a.type == ST_STRING && (a.flags & ST_ATTR_INDEXED))
            for (const auto &s : v.s) idx.emplace_back(a.id, s);
        if ((a.type == ST_TREF || a.type == ST_UREF) && !(a.flags & ST_ATTR_REF_SCAN))
            for (int64_t t : v.n)
                if (t) refs.emplace_back(a.id, (tag_t)t);
    }
    sort_entries(idx);
    sort_entries(refs);
}

// Writes only the difference between two entry sets: old {A, B} and new {B, C} delete A, insert C
// and run no statement for B. Empty old sets therefore add everything, as for a new object, and
// empty new sets remove everything, as in delete_row.
static int apply_index(tag_t tag, int cls, const idx_set &old_i, const ref_set &old_r, const idx_set &new_i,
                       const ref_set &new_r)
{
    for (const auto &e : old_i)
        if (!has_entry(new_i, e)) {
            sqlite3_stmt *st = st_stmt("DELETE FROM qv_idx WHERE attr=? AND val=? AND tag=?");
            if (!st) return 920014;
            sqlite3_bind_int(st, 1, (int)e.first);
            // SQLITE_STATIC makes no copy of the text; the entry set owns it and outlives the
            // statement's execution.
            sqlite3_bind_text(st, 2, e.second.data(), (int)e.second.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, tag);
            if (int rc = st_step_done(st)) return rc;
        }
    for (const auto &e : new_i)
        if (!has_entry(old_i, e)) {
            sqlite3_stmt *st = st_stmt("INSERT OR IGNORE INTO qv_idx(attr, val, tag, cls) VALUES(?, ?, ?, ?)");
            if (!st) return 920014;
            sqlite3_bind_int(st, 1, (int)e.first);
            sqlite3_bind_text(st, 2, e.second.data(), (int)e.second.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, tag);
            sqlite3_bind_int(st, 4, cls);
            if (int rc = st_step_done(st)) return rc;
        }
    for (const auto &e : old_r)
        if (!has_entry(new_r, e)) {
            sqlite3_stmt *st = st_stmt("DELETE FROM qv_ref WHERE target=? AND attr=? AND tag=?");
            if (!st) return 920014;
            sqlite3_bind_int64(st, 1, e.second);
            sqlite3_bind_int(st, 2, (int)e.first);
            sqlite3_bind_int64(st, 3, tag);
            if (int rc = st_step_done(st)) return rc;
        }
    for (const auto &e : new_r)
        if (!has_entry(old_r, e)) {
            sqlite3_stmt *st = st_stmt("INSERT OR IGNORE INTO qv_ref(target, attr, tag, cls) VALUES(?, ?, ?, ?)");
            if (!st) return 920014;
            sqlite3_bind_int64(st, 1, e.second);
            sqlite3_bind_int(st, 2, (int)e.first);
            sqlite3_bind_int64(st, 3, tag);
            sqlite3_bind_int(st, 4, cls);
            if (int rc = st_step_done(st)) return rc;
        }
    return 0;
}

/* The object_type text of a stored row, or "" when it has none. */
static std::string stored_type(tag_t tag)
{
    int cls = 0;
    std::string blob;
    int64_t owner = 0;
    if (st_read_row(tag, &cls, blob, &owner) != 0) return "";
    const st_attr *a = st_attr_of_class(cls, "object_type");
    st_value v;
    if (!a || !st_blob_value(blob, a->id, v) || v.null || v.s.empty()) return "";
    return v.s[0];
}

/* The text of a single string value of the object, "" when it has none. */
static std::string single_text(const st_obj *o, const st_attr *a)
{
    if (!a) return "";
    const st_value &v = o->vals[st_attr_pos(o->cls, a->id)];
    return v.null || v.s.empty() ? "" : v.s[0];
}

/* An item id is unique across every session of the site, in any letter case (the folded id is
 * item_id_key). Other processes' items are only seen once committed, so the check made before
 * creation can race: it is made again here, inside the save's transaction, which holds the
 * database's write lock until the commit. Types the site keys by (item_key_types) share an id
 * only with items of their own type. earlier are the new objects of the same save checked
 * before this one: they are not written yet, so they are compared here. */
static int check_new_item_key(const st_obj *o, const std::vector<st_obj *> &earlier)
{
    const st_attr *key = st_attr_of_class(o->cls, "item_id_key");
    if (!key) return 0;
    const std::string k = single_text(o, key);
    if (k.empty()) return 0;
    const std::string type = single_text(o, st_attr_of_class(o->cls, "object_type"));
    // The quotes make the search match a whole name: type Part finds "Part" in the text but not
    // "PartRevision". An object without a type is never keyed, so its id is compared with items of
    // every type.
    bool keyed = !type.empty() && st_meta("site.item_key_types").find("\"" + type + "\"") != std::string::npos;
    bool taken = false;
    for (const st_obj *e : earlier)
        if (single_text(e, st_attr_of_class(e->cls, "item_id_key")) == k &&
            (!keyed || single_text(e, st_attr_of_class(e->cls, "object_type")) == type))
            taken = true;
    sqlite3_stmt *st = st_stmt("SELECT tag FROM qv_idx WHERE attr=? AND val=? AND tag<>?");
    if (!st) return 920014;
    sqlite3_bind_int(st, 1, (int)key->id);
    sqlite3_bind_text(st, 2, k.data(), (int)k.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, o->tag);
    std::vector<tag_t> others;
    while (sqlite3_step(st) == SQLITE_ROW) others.push_back((tag_t)sqlite3_column_int64(st, 0));
    // The tags are collected and the query is reset before the loop below, since stored_type reads
    // further rows through the store.
    sqlite3_reset(st);
    for (tag_t other : others)
        if (!keyed || stored_type(other) == type) taken = true;
    if (!taken) return 0;
    const std::string id = single_text(o, st_attr_of_class(o->cls, "item_id"));
    // The message shows item_id as it was entered and falls back to the folded key when that is
    // empty.
    return qv_push_error(HDK_duplicate, "The item id '%s' exists already", id.empty() ? k.c_str() : id.c_str());
}

/* Writes the object's row and index entries (inside a transaction). */
static int write_row(st_obj *o, const std::string &blob, int64_t owner)
{
    // The old entries are worked out from o->stored, not read from the index tables, so stored
    // must match the row in the database. For a new object oi and orf stay empty and every entry
    // is inserted.
    idx_set oi, ni;
    ref_set orf, nrf;
    if (o->in_db) {
        std::vector<st_value> old;
        st_unpack(o->cls, o->stored, old);
        index_entries(o->cls, old, oi, orf);
    }
    index_entries(o->cls, o->vals, ni, nrf);
    sqlite3_stmt *st;
    // The numbered parameters give both statements the same first three bindings; only the INSERT
    // has a fourth, the class.
    if (o->in_db)
        st = st_stmt("UPDATE qv_obj SET vals=?1, lock_owner=?2 WHERE tag=?3");
    else
        st = st_stmt("INSERT INTO qv_obj(vals, lock_owner, tag, class) VALUES(?1, ?2, ?3, ?4)");
    if (!st) return 920014;
    sqlite3_bind_blob(st, 1, blob.data(), (int)blob.size(), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, owner);
    sqlite3_bind_int64(st, 3, o->tag);
    if (!o->in_db) {
        sqlite3_bind_int(st, 4, o->cls);
        // Moves on when a row is inserted here or deleted in delete_row; updating an existing row
        // leaves it alone.
        st_g.rows_epoch++;
        if (st_g.unit_on && owner == st_g.session) st_g.made_locked.push_back(o->tag);
    }
    if (int rc = st_step_done(st)) return rc;
    // An UPDATE that matches no row still succeeds in SQLite, so the change count is what reveals
    // that the object's row has gone.
    if (o->in_db && sqlite3_changes(st_g.db) == 0)
        return qv_push_error(920002, "Object %s no longer exists", st_uid_of(o->tag).c_str());
    int rc = apply_index(o->tag, o->cls, oi, orf, ni, nrf);
    // Row-kept lists are rewritten only for a new object or when a list itself has pending
    // changes; a change to a packed value alone leaves their rows untouched.
    if (rc == 0 && !st_g.rows_pos[o->cls].empty() && (!o->in_db || o->rows_dirty)) rc = st_rows_write(o, false);
    return rc;
}

/* ------------------------------------------------------------------ */
/* Creation                                                           */
/* ------------------------------------------------------------------ */

static void set_single(st_obj *o, const char *name, int64_t n)
{
    // A class without the attribute is passed over silently, which lets st_create and stamp call
    // this for objects of any class.
    const st_attr *a = st_attr_of_class(o->cls, name);
    if (!a) return;
    st_value &v = o->vals[st_attr_pos(o->cls, a->id)];
    v.null = false;
    v.n.assign(1, n);
    v.s.clear();
}

// Builds the object in the cache only, locked and dirty; its database row is first written by
// st_save. On failure *tag stays NULLTAG.
int st_create(int cls, tag_t *tag)
{
    *tag = NULLTAG;
    st_trim_cache();
    if (!st_class_by_id(cls)) return qv_push_error(920003, "No such class");
    tag_t t;
    int rc = st_alloc_tag(&t);
    if (rc) return rc;
    st_obj *o = new st_obj;
    o->tag = t;
    o->cls = cls;
    o->vals.assign(st_g.classes[cls].attrs.size(), st_value());
    // Defaults go in first, so the owner, dates and object_type set below win over a default for
    // the same attribute.
    for (size_t i = 0; i < o->vals.size(); i++) {
        const st_attr &a = st_g.attrs[st_g.classes[cls].attrs[i]];
        if (a.has_default) o->vals[i] = a.def;
    }
    o->locked = true;
    o->loaded = true;
    o->loaded_as = cls;
    o->dirty = true;
    /* Workspace objects start owned by the session's user and group. */
    if (st_g.user) {
        set_single(o, "owning_user", st_g.user);
        set_single(o, "last_mod_user", st_g.user);
    }
    if (st_g.group) set_single(o, "owning_group", st_g.group);
    int64_t now = st_date_pack(st_now());
    set_single(o, "creation_date", now);
    set_single(o, "last_mod_date", now);
    const st_attr *ot = st_attr_of_class(cls, "object_type");
    if (ot) {
        st_value &v = o->vals[st_attr_pos(cls, ot->id)];
        v.null = false;
        v.s.assign(1, st_g.classes[cls].name);
    }
    st_g.cache[t] = o;
    st_touch(t);
    *tag = t;
    return 0;
}

// Stores one value at once and leaves the object's other pending changes pending. An object
// without a row just keeps the value for its first save, a row-kept list rewrites its own rows,
// and any other value goes through the packed row.
int st_write_through(tag_t tag, uint32_t attr, const st_value &v)
{
    if (st_g.deleted.count(tag)) return 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    int p = st_attr_pos(o->cls, attr);
    if (p < 0) return qv_push_error(515156, "Attribute not defined for class %s", st_g.classes[o->cls].name.c_str());
    // All three checks precede the first change, so a refused value leaves the object as it was.
    if (int rc = st_check_value(st_g.attrs[attr], v)) return rc;
    if (int rc = st_check_part_refs(o, attr, v)) return rc;
    if (int rc = st_check_owner_change(o, attr, v)) return rc;
    st_touch(tag);
    o->vals[p] = v;
    if (!o->in_db) {
        o->dirty = true;
        if (st_g.attrs[attr].flags & ST_ATTR_ROWS) o->rows_dirty = true;
        return 0;
    }
    if (st_g.attrs[attr].flags & ST_ATTR_ROWS) {
        /* a row-kept list: its rows only, the packed row is not involved */
        int rc = st_tx_begin();
        if (rc) return rc;
        int64_t m = -1;
        rc = st_rows_write_one(tag, o->cls, attr, &v, &m);
        int rc2 = st_tx_end(rc == 0);
        if (rc == 0) rc = rc2;
        const std::vector<int> &rp = st_g.rows_pos[o->cls];
        // Recording the new highest seq keeps the cached list valid for the next st_rows_load.
        for (size_t i = 0; i < rp.size() && rc == 0; i++)
            if (rp[i] == p && i < o->rows_max.size()) o->rows_max[i] = m;
        return rc;
    }
    /* Store the stored state with this one value changed; other pending changes stay pending. */
    std::vector<st_value> stored;
    st_unpack(o->cls, o->stored, stored);
    // Suppose the stored name is A, a pending one is B, and this call sets a weight of 5: the row
    // gets name A with weight 5, while B stays in o->vals for a later save.
    stored[p] = v;
    int rc = st_tx_begin();
    if (rc) return rc;
    // write_row takes the new values from vals and the old index entries from stored, so a
    // temporary object lets it write the stored state without exposing o's pending values.
    st_obj tmp;
    tmp.tag = o->tag;
    tmp.cls = o->cls;
    tmp.in_db = true;
    tmp.stored = o->stored;
    tmp.vals = stored;
    std::string blob = st_pack(o->cls, stored);
    // write_row sets lock_owner on every update, so the present owner has to be passed even though
    // the lock is not changing.
    int64_t owner = o->locked ? st_g.session : 0;
    if (!o->locked) {
        /* keep another session's lock as it is */
        sqlite3_stmt *st = st_stmt("SELECT lock_owner FROM qv_obj WHERE tag=?");
        if (st) {
            sqlite3_bind_int64(st, 1, tag);
            if (sqlite3_step(st) == SQLITE_ROW) owner = sqlite3_column_int64(st, 0);
            sqlite3_reset(st);
        }
    }
    rc = write_row(&tmp, blob, owner);
    if (rc) {
        st_tx_end(false);
        return rc;
    }
    rc = st_tx_end(true);
    // stored follows the row only after the commit; the next index comparison starts from it.
    if (rc == 0) o->stored = blob;
    // Other values may still be pending. If none are, st_save finds the packed values equal to
    // stored and clears the flag without writing.
    o->dirty = true;
    return rc;
}

/* ------------------------------------------------------------------ */
/* Saves                                                              */
/* ------------------------------------------------------------------ */

static void stamp(st_obj *o)
{
    // keep_date and keep_user each hold back one stamp for the coming save; st_save clears both
    // once the object is written or found unchanged.
    if (!st_g.stamp) return;
    if (!o->keep_date) set_single(o, "last_mod_date", st_date_pack(st_now()));
    if (!o->keep_user && st_g.user) set_single(o, "last_mod_user", st_g.user);
}

// Saves the given objects in one transaction. Arguments, locks and access are checked first, then
// item keys inside the transaction, then the rows are written; stored, in_db and dirty change only
// after the commit. With unload, the objects also lose their lock and leave the cache.
int st_save(int n, const tag_t *tags, bool unload, bool check_access)
{
    if (n < 0 || (n > 0 && !tags)) return qv_push_error(920009, "Bad arguments to save");
    st_trim_cache();
    std::vector<st_obj *> todo;
    for (int i = 0; i < n; i++) {
        if (st_g.deleted.count(tags[i])) continue;
        st_obj *o = st_fetch(tags[i]);
        if (!o) return qv_push_error(920002, "Invalid object tag %u", tags[i]);
        // A repeated tag must be taken once: in_db is not set until after the commit, so a new
        // object listed twice would be inserted twice.
        if (std::find(todo.begin(), todo.end(), o) != todo.end()) continue;
        // Objects without a row are exempt, having no stored lock yet, and so are clean ones,
        // whose values will not be written.
        if (o->in_db && o->dirty && !o->locked)
            return qv_push_error(51003, "Object %s is not locked by this session", st_uid_of(o->tag).c_str());
        if (check_access && o->dirty && !st_can_write(o->tag))
            return qv_push_error(515001, "No write access to object %s", st_uid_of(o->tag).c_str());
        todo.push_back(o);
    }
    if (todo.empty()) return 0;
    /* Changes that leave every value as stored are no changes: such an object writes nothing
     * and keeps its modification stamp. */
    for (st_obj *o : todo)
        if (o->in_db && o->dirty && !o->rows_dirty && st_pack(o->cls, o->vals) == o->stored) {
            o->dirty = false;
            o->keep_date = o->keep_user = false;
        }
    /* Nothing pending and no lock to drop: the save writes nothing, so it opens no transaction
     * (a program saves the same clean objects many times a line). */
    bool writes = false;
    for (const st_obj *o : todo)
        if (o->dirty || !o->in_db || (unload && o->locked)) writes = true;
    if (!writes) {
        for (const st_obj *o : todo) {
            // The tag is copied out so that nothing reads o after st_forget.
            const tag_t tag = o->tag;
            st_touch(tag);
            if (unload) st_forget(tag);
        }
        return 0;
    }
    int rc = st_tx_begin();
    if (rc) return rc;
    /* Every check that can refuse the save comes before its first write. */
    std::vector<st_obj *> fresh;
    // Each object joins fresh only after its own check, so it is never compared with itself. Of
    // two new items with the same key and type in one save, the second is refused before either is
    // written.
    for (size_t i = 0; i < todo.size() && rc == 0; i++)
        if (!todo[i]->in_db) {
            rc = check_new_item_key(todo[i], fresh);
            fresh.push_back(todo[i]);
        }
    // Kept for the whole save: write_row binds the bytes without copying, and after the commit
    // they become the objects' stored state.
    std::vector<std::string> blobs(todo.size());
    for (size_t i = 0; i < todo.size() && rc == 0; i++) {
        st_obj *o = todo[i];
        // A clean object needs no row written; with unload only its lock is released, in the same
        // transaction.
        if (!o->dirty && o->in_db) {
            if (unload && o->locked) rc = st_drop_lock(o->tag);
            continue;
        }
        // A new object keeps the dates and user it got at creation. Stamping comes before packing,
        // otherwise the new date would be missing from the row.
        if (o->in_db) stamp(o);
        blobs[i] = st_pack(o->cls, o->vals);
        // Owner 0 releases the lock in the same statement that writes the values.
        rc = write_row(o, blobs[i], unload ? 0 : st_g.session);
    }
    // After a rollback in_db and dirty are still as before, so the objects count as unsaved and
    // can be saved again.
    if (rc) {
        st_tx_end(false);
        return rc;
    }
    rc = st_tx_end(true);
    if (rc) return rc;
    for (size_t i = 0; i < todo.size(); i++) {
        st_obj *o = todo[i];
        st_touch(o->tag);
        // Objects skipped above have an empty blob; moving it in would wipe their stored state.
        if (o->dirty || !o->in_db) {
            o->stored = std::move(blobs[i]);
            o->in_db = true;
            o->dirty = false;
            o->rows_dirty = false;
            o->keep_date = o->keep_user = false;
        }
        if (unload) st_forget(o->tag);
    }
    return 0;
}

/* ------------------------------------------------------------------ */
/* Deletion                                                           */
/* ------------------------------------------------------------------ */

/* Every (object, attribute) referring to target: the reference index, then the rows of the
 * classes whose references are not indexed, where they may refer to target's class. */
static int referrers(tag_t target, std::vector<std::pair<tag_t, uint32_t>> &out)
{
    out.clear();
    sqlite3_stmt *st = st_stmt("SELECT tag, attr FROM qv_ref WHERE target=?");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, target);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({(tag_t)sqlite3_column_int64(st, 0), (uint32_t)sqlite3_column_int(st, 1)});
    sqlite3_reset(st);
    int target_cls = 0;
    for (const st_attr &a : st_g.attrs) {
        if (!(a.flags & ST_ATTR_REF_SCAN)) continue;
        // The target's class is looked up once, and only if some attribute needs a scan. When the
        // lookup fails, the entries found through qv_ref are still returned.
        if (target_cls == 0 && st_class_of(target, &target_cls) != 0) return 0;
        // A ref_cls of 0 sets no limit. Otherwise the scan is skipped when the target's class does
        // not descend from ref_cls, as such an attribute would not refer to it.
        if (a.ref_cls != 0 && !st_is_descendant(target_cls, a.ref_cls)) continue;
        std::vector<tag_t> tags;
        if (int rc = st_scan_refs(a.cls, a.id, target, tags)) return rc;
        for (tag_t t : tags) out.push_back({t, a.id});
    }
    return 0;
}

// Must run inside the caller's transaction. The entries to remove come from the stored values, not
// the pending ones, because the index tables reflect what was last written; ni and nrf stay empty,
// so all of them go.
static int delete_row(st_obj *o)
{
    idx_set oi, ni;
    ref_set orf, nrf;
    std::vector<st_value> old;
    st_unpack(o->cls, o->stored, old);
    index_entries(o->cls, old, oi, orf);
    sqlite3_stmt *st = st_stmt("DELETE FROM qv_obj WHERE tag=?");
    if (!st) return 920014;
    st_g.rows_epoch++;
    sqlite3_bind_int64(st, 1, o->tag);
    if (int rc = st_step_done(st)) return rc;
    st = st_stmt("DELETE FROM qv_l10n WHERE tag=?");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, o->tag);
    if (int rc = st_step_done(st)) return rc;
    if (!st_g.rows_pos[o->cls].empty())
        if (int rc = st_rows_write(o, true)) return rc;
    return apply_index(o->tag, o->cls, oi, orf, ni, nrf);
}

// Handles each object separately, in its own transaction. A failure is noted and the loop goes on,
// so the first error can be returned although other objects were deleted.
int st_delete(int n, const tag_t *tags, bool check_access, int (*before_delete)(tag_t))
{
    if (n < 0 || (n > 0 && !tags)) return qv_push_error(920009, "Bad arguments to delete");
    // Objects being deleted together do not block each other: if 10 refers to 11, deleting {10,
    // 11} works in either order.
    std::set<tag_t> set(tags, tags + n);
    int first = 0;
    for (int i = 0; i < n; i++) {
        tag_t t = tags[i];
        if (st_g.deleted.count(t)) continue;
        st_obj *o = st_fetch(t);
        if (!o) {
            if (!first) first = qv_push_error(920002, "Invalid object tag %u", t);
            continue;
        }
        // Without a row there is nothing to remove from the database, so the reference check, the
        // lock and before_delete are all skipped.
        if (!o->in_db) {
            st_forget(t);
            st_g.deleted.insert(t);
            continue;
        }
        if (check_access && !st_can_write(t)) {
            int rc = qv_push_error(515001, "No write access to object %s", st_uid_of(t).c_str());
            if (!first) first = rc;
            continue;
        }
        std::vector<std::pair<tag_t, uint32_t>> refs;
        referrers(t, refs);
        bool used = false;
        for (auto &r : refs)
            if (!set.count(r.first) && !st_g.deleted.count(r.first)) used = true;
        if (used) {
            int rc = qv_push_error(515110, "Object %s is still referenced and was not deleted", st_uid_of(t).c_str());
            if (!first) first = rc;
            continue;
        }
        if (!o->locked) {
            int rc = st_take_lock(t);
            if (rc) {
                if (!first) first = rc;
                continue;
            }
        }
        // Called with the lock held and before this object's transaction begins; a non-zero result
        // keeps the object and counts as its error.
        if (before_delete) {
            int rc = before_delete(t);
            if (rc) {
                if (!first) first = rc;
                continue;
            }
        }
        int rc = st_tx_begin();
        if (rc == 0) rc = delete_row(o);
        if (rc) {
            st_tx_end(false);
            if (!first) first = rc;
            continue;
        }
        rc = st_tx_end(true);
        if (rc) {
            if (!first) first = rc;
            continue;
        }
        // The cached object is dropped only after the commit. Its tag then stays in deleted, which
        // makes later saves, writes and deletes of it return 0 without doing anything.
        st_touch(t);
        st_forget(t);
        st_g.deleted.insert(t);
    }
    return first;
}

// Removes the tag from everything that refers to it, then deletes the object through st_delete. An
// error while clearing returns before the deletion starts.
int st_delete_clearing(tag_t tag, int (*before_delete)(tag_t))
{
    if (st_g.deleted.count(tag)) return 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    std::vector<std::pair<tag_t, uint32_t>> refs;
    referrers(tag, refs);
    for (auto &r : refs) {
        // A reference to itself needs no clearing, since st_delete ignores referrers that are in
        // its own set.
        if (r.first == tag) continue;
        st_obj *ro = st_fetch(r.first);
        if (!ro) continue;
        int p = st_attr_pos(ro->cls, r.second);
        if (p < 0) continue;
        /* clear it in the stored state (write through) and in any pending state */
        std::vector<st_value> stored;
        st_unpack(ro->cls, ro->stored, stored);
        st_value v = stored[p];
        // The packed row does not hold a row-kept list, so its stored entries are read from
        // qv_list.
        if (st_g.attrs[r.second].flags & ST_ATTR_ROWS) st_rows_read(r.first, r.second, v);
        // Every occurrence goes: clearing 7 from {7, 5, 7} leaves {5}. A list left empty is turned
        // into a null value.
        v.n.erase(std::remove(v.n.begin(), v.n.end(), (int64_t)tag), v.n.end());
        if (v.n.empty()) v = st_value();
        // Saved beforehand because st_write_through overwrites both the cached value and the dirty
        // flag. With stored {5, 7} and pending {5, 7, 9}, clearing 7 writes {5} and afterwards
        // puts {5, 9} back as pending.
        st_value pend = ro->vals[p];
        pend.n.erase(std::remove(pend.n.begin(), pend.n.end(), (int64_t)tag), pend.n.end());
        if (pend.n.empty()) pend = st_value();
        bool was_dirty = ro->dirty;
        int rc = st_write_through(r.first, r.second, v);
        if (rc) return rc;
        ro->vals[p] = pend;
        ro->dirty = was_dirty;
    }
    // Access is not checked here, but the remaining steps of st_delete still apply, including its
    // own search for referrers, the lock and before_delete.
    return st_delete(1, &tag, false, before_delete);
}
