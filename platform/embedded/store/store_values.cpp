/* The instance cache and attribute values: packed rows, objects read on demand,
 * value checks and writes in memory, named accessors and localised values. */
#include "qv_store.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Packed values                                                      */
/* ------------------------------------------------------------------ */

static void put32(std::string &b, uint32_t v)
{
    char c[4] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)((v >> 24) & 0xFF)};
    b.append(c, 4);
}

static void put64(std::string &b, uint64_t v)
{
    put32(b, (uint32_t)(v & 0xFFFFFFFFu));
    put32(b, (uint32_t)(v >> 32));
}

static bool get32(const std::string &b, size_t &p, uint32_t &v)
{
    if (p + 4 > b.size()) return false;
    const unsigned char *c = (const unsigned char *)b.data() + p;
    v = (uint32_t)c[0] | ((uint32_t)c[1] << 8) | ((uint32_t)c[2] << 16) | ((uint32_t)c[3] << 24);
    p += 4;
    return true;
}

static bool get64(const std::string &b, size_t &p, uint64_t &v)
{
    uint32_t lo, hi;
    if (!get32(b, p, lo) || !get32(b, p, hi)) return false;
    v = (uint64_t)lo | ((uint64_t)hi << 32);
    return true;
}

/* Layout per non-null attribute: attr id, kind (1 numbers, 2 strings), count, elements. */
static void pack_value(std::string &b, uint32_t attr, const st_value &v, int type)
{
    if (v.null) return;
    put32(b, attr);
    if (type == ST_STRING) {
        b.push_back((char)2);
        put32(b, (uint32_t)v.s.size());
        for (const auto &s : v.s) {
            put32(b, (uint32_t)s.size());
            b.append(s);
        }
    } else {
        b.push_back((char)1);
        put32(b, (uint32_t)v.n.size());
        for (int64_t n : v.n) put64(b, (uint64_t)n);
    }
}

/* Walks a packed blob; calls f(attr, value) for each entry. false on a damaged blob. */
template <typename F> static bool walk_blob(const std::string &b, F f)
{
    size_t p = 0;
    while (p < b.size()) {
        uint32_t attr, count;
        if (!get32(b, p, attr) || p >= b.size()) return false;
        char kind = b[p++];
        if (!get32(b, p, count)) return false;
        st_value v;
        v.null = false;
        if (kind == 2) {
            for (uint32_t i = 0; i < count; i++) {
                uint32_t len;
                if (!get32(b, p, len) || p + len > b.size()) return false;
                v.s.emplace_back(b.data() + p, len);
                p += len;
            }
        } else if (kind == 1) {
            for (uint32_t i = 0; i < count; i++) {
                uint64_t n;
                if (!get64(b, p, n)) return false;
                v.n.push_back((int64_t)n);
            }
        } else
            return false;
        if (!f(attr, v)) return true;
    }
    return true;
}

std::string st_pack(int cls, const std::vector<st_value> &vals)
{
    std::string b;
    const st_class &c = st_g.classes[cls];
    for (size_t i = 0; i < c.attrs.size() && i < vals.size(); i++) {
        const st_attr &a = st_g.attrs[c.attrs[i]];
        if (a.flags & (ST_ATTR_PSEUDO | ST_ATTR_ROWS)) continue;
        pack_value(b, a.id, vals[i], a.type);
    }
    return b;
}

bool st_unpack(int cls, const std::string &b, std::vector<st_value> &vals)
{
    vals.assign(st_g.classes[cls].attrs.size(), st_value());
    const auto &pm = st_g.pos[cls];
    return walk_blob(b, [&](uint32_t attr, st_value &v) {
        auto it = pm.find(attr);
        if (it != pm.end()) vals[it->second] = std::move(v);
        return true;
    });
}

bool st_blob_value(const std::string &b, uint32_t attr, st_value &out)
{
    bool found = false;
    walk_blob(b, [&](uint32_t a, st_value &v) {
        if (a != attr) return true;
        out = std::move(v);
        found = true;
        return false;
    });
    if (!found) out = st_value();
    return true;
}

/* ------------------------------------------------------------------ */
/* Cache                                                              */
/* ------------------------------------------------------------------ */

/* Reads the stored row into the cache entry (values and lock owner). */
int st_read_row(tag_t tag, int *cls, std::string &blob, int64_t *owner)
{
    sqlite3_stmt *st = st_stmt("SELECT class, lock_owner, vals FROM qv_obj WHERE tag=?");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, tag);
    int rc = 920002;
    if (sqlite3_step(st) == SQLITE_ROW) {
        *cls = sqlite3_column_int(st, 0);
        if (owner) *owner = sqlite3_column_int64(st, 1);
        const void *b = sqlite3_column_blob(st, 2);
        blob.assign(b ? (const char *)b : "", (size_t)sqlite3_column_bytes(st, 2));
        rc = st_class_by_id(*cls) ? 0 : 920002;
    }
    sqlite3_reset(st);
    return rc;
}

static void unpark_loaded(tag_t tag)
{
    if (tag < st_g.parked_loaded.size()) st_g.parked_loaded[tag] = false;
}

/* The cache entry of a live instance, read on demand; NULL for anything else. */
st_obj *st_fetch(tag_t tag)
{
    if (tag == NULLTAG || tag > ST_MAX_OBJECT_TAG || !st_g.db) return nullptr;
    auto it = st_g.cache.find(tag);
    if (it != st_g.cache.end()) return it->second;
    if (st_g.deleted.count(tag)) return nullptr;
    int cls = 0;
    std::string blob;
    int64_t owner = 0;
    if (st_read_row(tag, &cls, blob, &owner) != 0) return nullptr;
    st_obj *o = new st_obj;
    o->tag = tag;
    o->cls = cls;
    o->in_db = true;
    o->stored = std::move(blob);
    st_unpack(cls, o->stored, o->vals);
    if (!st_g.rows_pos[cls].empty()) st_rows_load(o, nullptr);
    /* The row says whether this session holds the lock; a locked object was loaded as its own
     * class, an unlocked one was not loaded, unless its parked state says otherwise. */
    if (st_g.session && owner == st_g.session) {
        o->locked = true;
        o->loaded = true;
        o->loaded_as = cls;
    } else if (tag < st_g.parked_loaded.size() && st_g.parked_loaded[tag]) {
        o->loaded = true;
        o->loaded_as = cls;
    }
    auto p = st_g.parked.find(tag);
    if (p != st_g.parked.end()) {
        o->loaded = p->second.loaded;
        o->loaded_as = p->second.loaded_as;
        st_g.parked.erase(p);
    }
    unpark_loaded(tag);
    st_g.cache[tag] = o;
    return o;
}

void st_reread(st_obj *o)
{
    int cls = 0;
    std::string blob;
    if (st_read_row(o->tag, &cls, blob, nullptr) == 0) {
        o->cls = cls;
        o->stored = std::move(blob);
    }
    std::vector<st_value> kept;
    for (int pos : st_g.rows_pos[o->cls]) kept.push_back(std::move(o->vals[(size_t)pos]));
    st_unpack(o->cls, o->stored, o->vals);
    if (!st_g.rows_pos[o->cls].empty()) st_rows_load(o, &kept);
    o->dirty = false;
    o->keep_date = o->keep_user = false;
}

void st_forget(tag_t tag)
{
    st_g.parked.erase(tag);
    unpark_loaded(tag);
    auto it = st_g.cache.find(tag);
    if (it != st_g.cache.end()) {
        delete it->second;
        st_g.cache.erase(it);
    }
}

/* The objects that open work (a markpoint, the line's savepoint) has touched: rolling that work
 * back reads each of them anew (st_mark_roll, the line's rollback), so they stay whole in the
 * cache until it ends; everything touched before it is done with and may go. */
static std::unordered_set<tag_t> held_by_open_work(void)
{
    std::unordered_set<tag_t> held(st_g.line_touch.begin(), st_g.line_touch.end());
    if (!st_g.marks.empty()) held.insert(st_g.touch_log.begin(), st_g.touch_log.end());
    return held;
}

/* Drops a clean saved object from the cache, keeping only its session state: a lock is in its row;
 * the load state of the usual cases (locked and loaded as its own class, unlocked and not loaded)
 * costs nothing, that of an unlocked object loaded as its own class (one a line refreshed) a bit,
 * and anything else an entry of st_g.parked. st_fetch puts it back when the object is next used. */
static void park(st_obj *o)
{
    const bool own = o->loaded && o->loaded_as == o->cls;
    if (!o->locked && own) {
        if (st_g.parked_loaded.size() <= o->tag) st_g.parked_loaded.resize((size_t)o->tag + 1 + o->tag / 2);
        st_g.parked_loaded[o->tag] = true;
    } else if (o->locked ? !own : o->loaded) {
        st_parked p;
        p.loaded = o->loaded;
        p.loaded_as = o->loaded_as;
        st_g.parked[o->tag] = p;
    }
    delete o;
}

/* Objects read on demand stay cached; when the cache grows past its mark, the clean saved ones go
 * (parked: their values are read again when next used), except what open work has touched. So the
 * objects a long run creates, locks or refreshes cost no memory once they are saved. Called only at
 * the start of top-level operations, never while an entry is in use. */
/* Parks the clean saved objects of the cache that open work has not touched (and, with keep_locked,
 * that this session holds no lock on). */
static void park_clean(bool keep_locked)
{
    const std::unordered_set<tag_t> held = held_by_open_work();
    for (auto it = st_g.cache.begin(); it != st_g.cache.end();) {
        st_obj *o = it->second;
        if (o->in_db && !o->dirty && !(keep_locked && o->locked) && !held.count(o->tag)) {
            park(o);
            it = st_g.cache.erase(it);
        } else
            ++it;
    }
}

void st_trim_cache(void)
{
    if (st_g.cache.size() < st_g.trim_at) return;
    park_clean(false);
    st_g.trim_at = std::max<size_t>(4096, 2 * st_g.cache.size());
}

/* What another process committed since this session last held the site may have changed any object
 * this session read and holds no lock on: such objects are parked, so that a line that now holds
 * the site reads them as they are (an activity another run inserted under a root activity read
 * before), not as they were. Called at the start of a line, when nothing of the cache is in use;
 * while no other process writes the site, the cache stays. */
void st_drop_others_changes(void)
{
    const int64_t version = st_site_data_version();
    if (version >= 0 && version == st_g.cache_version) return;
    st_g.cache_version = version;
    park_clean(true);
}

void st_clear_cache(void)
{
    for (auto &kv : st_g.cache) delete kv.second;
    st_g.cache.clear();
    st_g.parked.clear();
    st_g.parked_loaded.clear();
    st_g.deleted.clear();
    st_g.made_locked.clear();
    st_g.made_relocked.clear();
}

/* An object made in a unit holds its lock only so that the line that made it may go on writing it;
 * once the line is committed, another process must be able to lock it (and a line of this run that
 * changes it again locks it, as it locks any object it finds). So the commit lets go of these locks,
 * but for an object with changes pending, which work still in progress writes, and one the session
 * locked again itself, which it releases when it is done with it. A released object parked while
 * locked keeps its load state (loaded as its own class). */
void st_release_made_locks(void)
{
    std::vector<tag_t> kept;
    for (tag_t t : st_g.made_locked) {
        if (st_g.deleted.count(t) || st_g.made_relocked.count(t)) continue;
        auto it = st_g.cache.find(t);
        st_obj *o = it != st_g.cache.end() ? it->second : nullptr;
        if (o != nullptr && (!o->in_db || !o->locked)) continue;
        if (o != nullptr && o->dirty) {
            kept.push_back(t);
            continue;
        }
        sqlite3_stmt *st = st_stmt("UPDATE qv_obj SET lock_owner=0 WHERE tag=? AND lock_owner=?");
        if (st == nullptr) break;
        sqlite3_bind_int64(st, 1, t);
        sqlite3_bind_int64(st, 2, st_g.session);
        if (st_step_done(st) != 0) break; /* the lock stays: the objects are committed all the same */
        if (o != nullptr) {
            o->locked = false;
            o->keep_date = o->keep_user = false;
        } else if (sqlite3_changes(st_g.db) > 0 && !st_g.parked.count(t)) {
            if (st_g.parked_loaded.size() <= t) st_g.parked_loaded.resize((size_t)t + 1 + t / 2);
            st_g.parked_loaded[t] = true;
        }
    }
    st_g.made_locked.swap(kept);
    st_g.made_relocked.clear();
}

bool st_tag_valid(tag_t tag)
{
    return st_fetch(tag) != nullptr;
}
bool st_tag_deleted(tag_t tag)
{
    return st_g.deleted.count(tag) != 0;
}

/* The class column of an object's row, 0 when there is none: an object's class never changes, so
 * asking for it needs neither its values nor a cache entry. */
static int stored_class(tag_t tag)
{
    sqlite3_stmt *st = st_stmt("SELECT class FROM qv_obj WHERE tag=?");
    if (!st) return 0;
    sqlite3_bind_int64(st, 1, tag);
    int cls = 0;
    if (sqlite3_step(st) == SQLITE_ROW) cls = sqlite3_column_int(st, 0);
    sqlite3_reset(st);
    return st_class_by_id(cls) ? cls : 0;
}

int st_class_of(tag_t tag, int *cls)
{
    *cls = 0;
    if (tag == NULLTAG || tag > ST_MAX_OBJECT_TAG || !st_g.db) return 920002;
    auto it = st_g.cache.find(tag);
    if (it != st_g.cache.end()) {
        *cls = it->second->cls;
        return 0;
    }
    if (st_g.deleted.count(tag)) return 920002;
    *cls = stored_class(tag);
    return *cls ? 0 : 920002;
}

int st_peek_tag(tag_t tag, const char *attr, tag_t *v)
{
    *v = NULLTAG;
    if (tag == NULLTAG || tag > ST_MAX_OBJECT_TAG || !st_g.db || st_g.deleted.count(tag)) return 920002;
    if (st_g.cache.count(tag)) return st_get_tag(tag, attr, v);
    int cls = 0;
    std::string blob;
    if (st_read_row(tag, &cls, blob, nullptr) != 0) return 920002;
    const st_attr *a = st_attr_of_class(cls, attr);
    if (!a) return 515156;
    if (a->flags & ST_ATTR_ROWS) return st_get_tag(tag, attr, v); /* kept in rows of its own */
    st_value val;
    st_blob_value(blob, a->id, val);
    if (!val.null && !val.n.empty()) *v = (tag_t)val.n[0];
    return 0;
}

int st_state(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    if (!o) return 0;
    if (!o->in_db) return ST_STATE_NEW;
    if (o->locked) return o->dirty ? ST_STATE_PENDING : ST_STATE_LOCKED;
    return o->loaded ? ST_STATE_LOADED : ST_STATE_NOT_LOADED;
}

bool st_is_loaded(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    return o && (o->loaded || !o->in_db);
}

int st_loaded_as(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    if (!o || !(o->loaded || !o->in_db)) return 0;
    return o->loaded_as ? o->loaded_as : o->cls;
}

bool st_is_locked(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    return o && o->locked;
}

bool st_is_new(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    return o && !o->in_db;
}

bool st_is_dirty(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    return o && o->dirty;
}

/* ------------------------------------------------------------------ */
/* Values                                                             */
/* ------------------------------------------------------------------ */

int st_check_writable(tag_t tag)
{
    if (st_g.deleted.count(tag)) return 1;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (!o->in_db || o->locked) return 0;
    return qv_push_error(51003, "Object %s is write-protected: it is neither new nor locked by this session",
                         st_uid_of(tag).c_str());
}

int st_check_value(const st_attr &a, const st_value &v)
{
    if (a.flags & ST_ATTR_PSEUDO) return qv_push_error(920009, "Attribute '%s' cannot be written", a.name.c_str());
    if (!v.null) {
        size_t count = a.type == ST_STRING ? v.s.size() : v.n.size();
        if (a.type == ST_STRING ? !v.n.empty() : !v.s.empty())
            return qv_push_error(920005, "Value of the wrong type for attribute '%s'", a.name.c_str());
        if (a.length == 1 && count > 1)
            return qv_push_error(920009, "Attribute '%s' holds a single value", a.name.c_str());
        if (a.length > 1 && count > (size_t)a.length)
            return qv_push_error(920009, "Attribute '%s' holds at most %d values", a.name.c_str(), a.length);
        if (a.type == ST_STRING && a.max_len > 0)
            for (const auto &s : v.s)
                if (s.size() > (size_t)a.max_len)
                    return qv_push_error(920006, "Value of '%s' is longer than %d characters", a.name.c_str(),
                                         a.max_len);
        if (a.type == ST_TREF && a.ref_cls)
            for (int64_t t : v.n) {
                if (!t) continue;
                st_obj *r = st_fetch((tag_t)t);
                if (!r || !st_is_descendant(r->cls, a.ref_cls))
                    return qv_push_error(920005, "Attribute '%s' must reference a %s", a.name.c_str(),
                                         st_g.classes[a.ref_cls].name.c_str());
            }
        if (a.type == ST_UREF)
            for (int64_t t : v.n)
                if (t && !st_fetch((tag_t)t))
                    return qv_push_error(920002, "Attribute '%s': invalid reference %u", a.name.c_str(), (tag_t)t);
    }
    return 0;
}

int st_set_raw(tag_t tag, uint32_t attr, const st_value &v)
{
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    int p = st_attr_pos(o->cls, attr);
    if (p < 0) return qv_push_error(515156, "Attribute not defined for class %s", st_g.classes[o->cls].name.c_str());
    const st_attr &a = st_g.attrs[attr];
    if (int rc = st_check_value(a, v)) return rc;
    if (int rc = st_check_part_refs(o, attr, v)) return rc;
    if (int rc = st_check_owner_change(o, attr, v)) return rc;
    st_touch(tag);
    o->vals[p] = v;
    if (a.length == -1 && !v.null && v.s.empty() && v.n.empty())
        o->vals[p].null = true; /* an empty list is stored as no value */
    o->dirty = true;
    if (a.flags & ST_ATTR_ROWS) o->rows_dirty = true;
    return 0;
}

int st_set(tag_t tag, uint32_t attr, const st_value &v)
{
    int rc = st_check_writable(tag);
    if (rc == 1) return 0;
    if (rc) return rc;
    return st_set_raw(tag, attr, v);
}

int st_get(tag_t tag, uint32_t attr, st_value &v)
{
    v = st_value();
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (attr == st_g.pid_attr && attr) {
        v.null = false;
        v.s.push_back(st_uid_of(tag));
        return 0;
    }
    int p = st_attr_pos(o->cls, attr);
    if (p < 0) return qv_push_error(515156, "Attribute not defined for class %s", st_g.classes[o->cls].name.c_str());
    v = o->vals[p];
    return 0;
}

void st_keep_mod_stamp(tag_t tag, bool date, bool user)
{
    st_obj *o = st_fetch(tag);
    if (!o) return;
    if (date) o->keep_date = true;
    if (user) o->keep_user = true;
}

bool st_save_required(tag_t tag)
{
    st_obj *o = st_fetch(tag);
    return o && (o->dirty || !o->in_db);
}

/* ------------------------------------------------------------------ */
/* Convenience accessors                                              */
/* ------------------------------------------------------------------ */

/* The object and its named attribute for the accessors below: 920002 for a bad tag, 515156 when
 * its class has no such attribute. */
static int named_attr(tag_t tag, const char *attr, st_obj **po, const st_attr **pa)
{
    *po = st_fetch(tag);
    if (!*po) return 920002;
    *pa = st_attr_of_class((*po)->cls, attr);
    if (!*pa) return 515156;
    return 0;
}

/* The same lookup for a write, its failure reported. */
static int named_attr_to_set(tag_t tag, const char *attr, const st_attr **pa)
{
    st_obj *o = nullptr;
    int rc = named_attr(tag, attr, &o, pa);
    if (rc == 920002) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (rc == 515156)
        return qv_push_error(515156, "Attribute '%s' not defined for class %s", attr,
                             st_g.classes[o->cls].name.c_str());
    return rc;
}

int st_get_tag(tag_t tag, const char *attr, tag_t *v)
{
    *v = NULLTAG;
    st_obj *o = nullptr;
    const st_attr *a = nullptr;
    if (int rc = named_attr(tag, attr, &o, &a)) return rc;
    const st_value &val = o->vals[st_attr_pos(o->cls, a->id)];
    if (!val.null && !val.n.empty()) *v = (tag_t)val.n[0];
    return 0;
}

int st_get_string(tag_t tag, const char *attr, std::string &v)
{
    v.clear();
    st_obj *o = nullptr;
    const st_attr *a = nullptr;
    if (int rc = named_attr(tag, attr, &o, &a)) return rc;
    if (a->id == st_g.pid_attr) {
        v = st_uid_of(tag);
        return 0;
    }
    const st_value &val = o->vals[st_attr_pos(o->cls, a->id)];
    if (!val.null && !val.s.empty()) v = val.s[0];
    return 0;
}

int st_get_int(tag_t tag, const char *attr, int64_t *v)
{
    *v = 0;
    st_obj *o = nullptr;
    const st_attr *a = nullptr;
    if (int rc = named_attr(tag, attr, &o, &a)) return rc;
    const st_value &val = o->vals[st_attr_pos(o->cls, a->id)];
    if (!val.null && !val.n.empty()) *v = val.n[0];
    return 0;
}

int st_set_tag_by_name(tag_t tag, const char *attr, tag_t v)
{
    const st_attr *a = nullptr;
    if (int rc = named_attr_to_set(tag, attr, &a)) return rc;
    st_value val;
    if (v) {
        val.null = false;
        val.n.push_back(v);
    }
    return st_set(tag, a->id, val);
}

int st_set_string_by_name(tag_t tag, const char *attr, const char *v)
{
    const st_attr *a = nullptr;
    if (int rc = named_attr_to_set(tag, attr, &a)) return rc;
    st_value val;
    if (v) {
        val.null = false;
        val.s.push_back(v);
    }
    return st_set(tag, a->id, val);
}

/* ------------------------------------------------------------------ */
/* Localised values                                                   */
/* ------------------------------------------------------------------ */

int st_set_localized(tag_t tag, uint32_t attr, const char *lang, const std::vector<std::string> &vals,
                     const std::vector<std::string> &statuses)
{
    if (!st_fetch(tag)) return qv_push_error(920002, "Invalid object tag %u", tag);
    nlohmann::json jv = vals, js = statuses;
    std::string v = jv.dump(), s = js.dump();
    int rc = st_tx_begin();
    if (rc) return rc;
    sqlite3_stmt *st = st_stmt("INSERT OR REPLACE INTO qv_l10n(tag, attr, lang, vals, statuses) VALUES(?, ?, ?, ?, ?)");
    if (!st) {
        st_tx_end(false);
        return 920014;
    }
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    sqlite3_bind_text(st, 3, lang, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, v.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, s.c_str(), -1, SQLITE_TRANSIENT);
    rc = st_step_done(st);
    if (rc) {
        st_tx_end(false);
        return rc;
    }
    st_touch(tag);
    return st_tx_end(true);
}

int st_get_localized(tag_t tag, uint32_t attr, std::vector<std::pair<std::string, std::vector<std::string>>> &out)
{
    out.clear();
    sqlite3_stmt *st = st_stmt("SELECT lang, vals FROM qv_l10n WHERE tag=? AND attr=? ORDER BY lang");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> vals;
        nlohmann::json j = nlohmann::json::parse((const char *)sqlite3_column_text(st, 1), nullptr, false);
        if (j.is_array())
            for (auto &e : j)
                if (e.is_string()) vals.push_back(e.get<std::string>());
        out.emplace_back((const char *)sqlite3_column_text(st, 0), vals);
    }
    sqlite3_reset(st);
    return 0;
}
