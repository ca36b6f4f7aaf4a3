/* The store's schema and site: opening the database, the class and attribute tables
 * loaded into memory, the SQLite helpers, dates, meta, preferences and applications.
 * The design of the store is described in qv_store_internal.h. */
#include "qv_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "qv_store_internal.h"

// Holds the one store state of the process, shared with the session, lock and tag code. st_open
// puts the connection into it first, because the SQLite helpers work through st_g.db, and then
// load_schema turns the class and attribute rows into vectors indexed by id. From these it derives
// each class's attribute list, whose positions are the indices into an object's values. Lookups by
// id or name read only this memory and find nothing once st_close has emptied it. Queries go
// through st_stmt, which keeps each prepared statement until st_close finalizes it.
st_state_t st_g;

/* ------------------------------------------------------------------ */
/* Dates                                                              */
/* ------------------------------------------------------------------ */

int64_t st_date_pack(const date_t &d)
{
    // Each field below the year has its own byte, with larger units higher up, so packed values of
    // real dates sort in time order. Year 2024, month 2, day 5, 06:07:08 packs to
    // 0x07E80205060708.
    return ((int64_t)d.year << 40) | ((int64_t)d.month << 32) | ((int64_t)d.day << 24) | ((int64_t)d.hour << 16) |
           ((int64_t)d.minute << 8) | (int64_t)d.second;
}

date_t st_date_unpack(int64_t v)
{
    date_t d;
    d.year = (uint16_t)((v >> 40) & 0xFFFF);
    d.month = (uint8_t)((v >> 32) & 0xFF);
    d.day = (uint8_t)((v >> 24) & 0xFF);
    d.hour = (uint8_t)((v >> 16) & 0xFF);
    d.minute = (uint8_t)((v >> 8) & 0xFF);
    d.second = (uint8_t)(v & 0xFF);
    return d;
}

// A date is null when all six fields are zero, which is also the date that packs to 0 and that 0
// unpacks to.
bool st_date_is_null(const date_t &d)
{
    return d.year == 0 && d.month == 0 && d.day == 0 && d.hour == 0 && d.minute == 0 && d.second == 0;
}

date_t st_now(void)
{
    time_t t = time(NULL);
    struct tm tmv;
    localtime_r(&t, &tmv);
    date_t d;
    d.year = (uint16_t)(tmv.tm_year + 1900);
    // tm_mon counts from 0, so January is stored as month 0 while the day counts from 1. Code that
    // shows or parses a month has to allow for this.
    d.month = (uint8_t)tmv.tm_mon;
    d.day = (uint8_t)tmv.tm_mday;
    d.hour = (uint8_t)tmv.tm_hour;
    d.minute = (uint8_t)tmv.tm_min;
    d.second = (uint8_t)tmv.tm_sec;
    return d;
}

/* ------------------------------------------------------------------ */
/* Errors and the system log                                          */
/* ------------------------------------------------------------------ */

void st_syslog(const char *fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts a longer message to 1023 characters and still terminates it.
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    st_log_note(text);
}

/* ------------------------------------------------------------------ */
/* SQLite helpers                                                     */
/* ------------------------------------------------------------------ */

sqlite3 *st_db(void)
{
    return st_g.db;
}
const char *st_dir(void)
{
    return st_g.dir.c_str();
}
bool st_is_open(void)
{
    return st_g.db != nullptr;
}

// Returns the cached statement for this SQL, preparing it on first use. The cache owns it, so
// callers reset it after use but do not finalize it. Asking for the same SQL again yields the same
// statement, which would restart a loop still stepping through it. On failure the error is pushed
// and null returned.
sqlite3_stmt *st_stmt(const char *sql)
{
    auto it = st_g.stmts.find(sql);
    if (it != st_g.stmts.end()) {
        // The previous user may have left the statement on a row, and a reset alone keeps the old
        // bound values, so both are cleared before it is handed out again.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(st_g.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        qv_push_error(920014, "Database error: %s", sqlite3_errmsg(st_g.db));
        return nullptr;
    }
    st_g.stmts[sql] = st;
    return st;
}

// Runs one or several statements separated by semicolons and stops at the first that fails; those
// before it keep their effect unless a transaction surrounds them.
int st_exec(const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(st_g.db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        int rc = qv_push_error(920014, "Database error: %s", msg ? msg : "?");
        // The message was allocated by SQLite, so it is freed here, after the error text has been
        // built from it.
        sqlite3_free(msg);
        return rc;
    }
    return 0;
}

// Runs a bound statement that is wanted for its effect. A returned row counts as success but is
// lost in the reset, so a statement whose row matters must be stepped by the caller. The write
// counter goes up even when no row was changed.
int st_step_done(sqlite3_stmt *st)
{
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return qv_push_error(920014, "Database error: %s", sqlite3_errmsg(st_g.db));
    st_g.writes++;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Schema                                                             */
/* ------------------------------------------------------------------ */

static std::string lower(const char *s)
{
    std::string r(s ? s : "");
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (auto &c : r) c = (char)tolower((unsigned char)c);
    return r;
}

// Rebuilds the schema tables in two passes: first the classes and the attributes each one declares
// itself, then the lists that depend on parents. The second pass needs every class loaded, since a
// parent may have a higher id than its child.
static int load_schema(void)
{
    st_g.classes.clear();
    st_g.attrs.clear();
    st_g.class_by_lname.clear();
    st_g.pos.clear();
    sqlite3_stmt *st = st_stmt("SELECT id, name, parent, app FROM qv_class ORDER BY id");
    if (!st) return 920014;
    while (sqlite3_step(st) == SQLITE_ROW) {
        int id = sqlite3_column_int(st, 0);
        // Ids are used directly as vector indices, so the upper limit bounds the memory one row
        // can claim. Rows outside the range are skipped.
        if (id <= 0 || id > 1000000) continue;
        // Grows the vector to reach the id: id 7 needs 8 entries. Gaps and entry 0 keep id 0,
        // which the lookups take as no such class.
        if ((int)st_g.classes.size() <= id) st_g.classes.resize(id + 1);
        st_class &c = st_g.classes[id];
        c.id = id;
        c.name = (const char *)sqlite3_column_text(st, 1);
        c.lname = lower(c.name.c_str());
        c.parent = sqlite3_column_int(st, 2);
        c.app = (const char *)sqlite3_column_text(st, 3);
        st_g.class_by_lname[c.lname] = id;
    }
    // The statement stays in the cache, so without the reset it could hold its read open on the
    // database.
    sqlite3_reset(st);
    st = st_stmt("SELECT id, class, name, type, max_len, ref_class, length, flags, def, lov FROM qv_attr ORDER BY id");
    if (!st) return 920014;
    // Attribute ids declared by each class itself, in id order; inherited ones are merged in
    // below.
    std::vector<std::vector<int>> own(st_g.classes.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
        int id = sqlite3_column_int(st, 0);
        int cls = sqlite3_column_int(st, 1);
        if (id <= 0 || id > 1000000 || cls <= 0 || cls >= (int)st_g.classes.size()) continue;
        if ((int)st_g.attrs.size() <= id) st_g.attrs.resize(id + 1);
        st_attr &a = st_g.attrs[id];
        a.id = (uint32_t)id;
        a.cls = cls;
        a.name = (const char *)sqlite3_column_text(st, 2);
        a.type = sqlite3_column_int(st, 3);
        a.max_len = sqlite3_column_int(st, 4);
        a.ref_cls = sqlite3_column_int(st, 5);
        a.length = sqlite3_column_int(st, 6);
        a.flags = (unsigned)sqlite3_column_int(st, 7);
        const char *def = (const char *)sqlite3_column_text(st, 8);
        if (def && *def) {
            // The default is stored as JSON. With exceptions turned off, text that does not parse
            // comes back as discarded and the attribute simply has no default; a JSON null, array
            // or object gives none either.
            nlohmann::json j = nlohmann::json::parse(def, nullptr, false);
            if (!j.is_discarded()) {
                a.has_default = true;
                a.def.null = false;
                if (j.is_string())
                    a.def.s.push_back(j.get<std::string>());
                else if (j.is_boolean())
                    a.def.n.push_back(j.get<bool>() ? 1 : 0);
                else if (j.is_number_integer())
                    a.def.n.push_back(j.get<int64_t>());
                else if (j.is_number()) {
                    // Integers were handled above, so this is a fraction. Its bits are copied
                    // unchanged into the 64-bit integer list: 1.5 becomes 0x3FF8000000000000.
                    // Readers must copy the bits back rather than convert the number.
                    double d = j.get<double>();
                    int64_t n;
                    memcpy(&n, &d, sizeof n);
                    a.def.n.push_back(n);
                } else
                    a.has_default = false;
            }
        }
        const char *lov = (const char *)sqlite3_column_text(st, 9);
        a.lov = lov ? lov : "";
        if (a.flags & ST_ATTR_PSEUDO) st_g.pid_attr = a.id;
        own[cls].push_back(id);
    }
    sqlite3_reset(st);
    /* Attribute lists (inherited first) and subtrees. */
    st_g.pos.assign(st_g.classes.size(), {});
    st_g.attr_by_name.assign(st_g.classes.size(), {});
    for (size_t i = 1; i < st_g.classes.size(); i++) {
        st_class &c = st_g.classes[i];
        if (!c.id) continue;
        std::vector<int> chain;
        int p = (int)i;
        // Bounds the climb to 256 classes, so a loop in the parent column cannot hang the open.
        int guard = 0;
        while (p > 0 && p < (int)st_g.classes.size() && guard++ < 256) {
            chain.push_back(p);
            p = st_g.classes[p].parent;
        }
        // The chain runs from the class up to its root, so it is read backwards to put the root's
        // attributes first. An attribute thus has the same position in a class and its subclasses:
        // if a parent declares 1 and 2 and its child 5, the parent's list is 1, 2 and the child's
        // 1, 2, 5.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (int a : own[*it]) c.attrs.push_back(a);
        for (size_t k = 0; k < c.attrs.size(); k++) {
            st_g.pos[i][(uint32_t)c.attrs[k]] = (int)k;
            st_g.attr_by_name[i].emplace(st_g.attrs[c.attrs[k]].name, c.attrs[k]); /* the first one wins */
        }
        // The chain begins with the class itself, so a subtree contains its own class as well as
        // everything below it.
        for (int q : chain) st_g.classes[q].subtree.push_back((int)i);
    }
    for (auto &c : st_g.classes) std::sort(c.subtree.begin(), c.subtree.end());
    st_g.rows_pos.assign(st_g.classes.size(), {});
    st_g.has_rows = false;
    for (size_t i = 1; i < st_g.classes.size(); i++)
        for (size_t k = 0; k < st_g.classes[i].attrs.size(); k++)
            if (st_g.attrs[st_g.classes[i].attrs[k]].flags & ST_ATTR_ROWS) {
                // Records positions within the class's list, not attribute ids. Inherited
                // attributes are in that list too, so a subclass gets its parent's row-kept lists.
                st_g.rows_pos[i].push_back((int)k);
                st_g.has_rows = true;
            }
    return 0;
}

const st_class *st_class_by_id(int cls)
{
    if (cls <= 0 || cls >= (int)st_g.classes.size() || !st_g.classes[cls].id) return nullptr;
    // Points into the schema vector, so the pointer is good only until the site is closed or
    // another is opened.
    return &st_g.classes[cls];
}

const st_class *st_class_by_name(const char *name)
{
    if (!name) return nullptr;
    // The keys were lowercased on loading, so the name is lowercased here to match in any letter
    // case.
    auto it = st_g.class_by_lname.find(lower(name));
    return it == st_g.class_by_lname.end() ? nullptr : &st_g.classes[it->second];
}

const st_attr *st_attr_by_id(uint32_t attr)
{
    if (attr == 0 || attr >= st_g.attrs.size() || !st_g.attrs[attr].id) return nullptr;
    return &st_g.attrs[attr];
}

// Finds inherited attributes as well as own ones. Unlike a class name, the attribute name is
// looked up as given, without lowercasing.
const st_attr *st_attr_of_class(int cls, const char *name)
{
    const st_class *c = st_class_by_id(cls);
    if (!c || !name || cls >= (int)st_g.attr_by_name.size()) return nullptr;
    const auto &names = st_g.attr_by_name[cls];
    auto it = names.find(std::string_view(name));
    return it == names.end() ? nullptr : &st_g.attrs[it->second];
}

// A class counts as its own descendant. The climb has the same 256-step bound as in load_schema,
// and an ancestor of 0 never matches.
bool st_is_descendant(int cls, int ancestor)
{
    int guard = 0;
    while (cls > 0 && cls < (int)st_g.classes.size() && guard++ < 256) {
        if (cls == ancestor) return true;
        cls = st_g.classes[cls].parent;
    }
    return false;
}

tag_t st_class_tag(int cls)
{
    return cls > 0 ? ST_CLASS_BASE + (tag_t)cls : NULLTAG;
}

// Undoes st_class_tag, but also checks that the class exists, giving 0 if not. The base itself is
// excluded because it would stand for class 0.
int st_class_of_tag(tag_t t)
{
    if (t <= ST_CLASS_BASE || t >= ST_ATTR_BASE) return 0;
    int cls = (int)(t - ST_CLASS_BASE);
    return st_class_by_id(cls) ? cls : 0;
}

tag_t st_attr_tag(uint32_t attr)
{
    return attr ? ST_ATTR_BASE + attr : NULLTAG;
}

const st_attr *st_attr_of_tag(tag_t t)
{
    if (t <= ST_ATTR_BASE || t >= ST_TRANSIENT_BASE) return nullptr;
    return st_attr_by_id(t - ST_ATTR_BASE);
}

uint32_t st_pid_attr(void)
{
    return st_g.pid_attr;
}

// Gives the index of the attribute in an object's values, or -1 when the class lacks it. Check for
// -1 before indexing, unless the attribute was just found through the same class.
int st_attr_pos(int cls, uint32_t attr)
{
    if (cls <= 0 || cls >= (int)st_g.pos.size()) return -1;
    auto it = st_g.pos[cls].find(attr);
    return it == st_g.pos[cls].end() ? -1 : it->second;
}

/* ------------------------------------------------------------------ */
/* Open / close                                                       */
/* ------------------------------------------------------------------ */

/* SQLite's page cache, in KB: 16 MiB, or QV_PAGE_CACHE_KB (at least 64) for tests. A small cache
 * is full after a few hundred lines, so that what the program itself keeps as a run goes on shows
 * in a short run, not behind a page cache still filling up. */
static long page_cache_kb(void)
{
    const char *env = getenv("QV_PAGE_CACHE_KB");
    char *end = NULL;
    const long kb = env != NULL ? strtol(env, &end, 10) : 0;
    // The whole text must be a number within 64 to 16384; anything else gives the default and is
    // not clamped. So "64" gives 64, while "64k", "32" and "20000" all give 16384.
    return env != NULL && end != env && *end == '\0' && kb >= 64 && kb <= 16384 ? kb : 16384;
}

// Opens the site in a folder and returns 0, or pushes an error. Failures after the connection is
// stored go through st_close, so no half-open site remains.
int st_open(const char *dir)
{
    if (st_g.db) {
        // Folders are compared as text, so another spelling of the same folder closes the site and
        // opens it again, which also ends the session.
        if (st_g.dir == (dir ? dir : "")) return 0;
        st_close();
    }
    if (!dir || !*dir) return qv_push_error(920014, "No site folder given (set QV_DATA)");
    std::string path = std::string(dir) + "/" + ST_DB_NAME;
    /* SQLite writes its journal files beside the database: the folder must be writable too. */
    std::string denied;
    if (access(path.c_str(), R_OK | W_OK) != 0)
        denied = path;
    else if (access(dir, W_OK | X_OK) != 0)
        denied = dir;
    else
        for (const char *journal : {"-wal", "-shm"})
            if (access((path + journal).c_str(), F_OK) == 0 && access((path + journal).c_str(), R_OK | W_OK) != 0) {
                denied = path + journal;
                break;
            }
    if (!denied.empty()) {
        // errno from the refused access chooses the message; whatever is neither a read-only file
        // system nor a lack of permission, such as a missing file, is reported as no site.
        if (errno == EROFS)
            return qv_push_error(920014, "The site in '%s' is on a read-only file system: it cannot be opened", dir);
        if (errno == EACCES)
            return qv_push_error(920014, "permission denied on '%s': this user may not open the site", denied.c_str());
        return qv_push_error(920014, "No site in folder '%s' (run 'qvsite init' first)", dir);
    }
    sqlite3 *db = nullptr;
    // Without the create flag SQLite fails on a missing file instead of making an empty database.
    // A failed open can still return a handle, which supplies the message and must be closed.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        int rc =
            qv_push_error(920014, "Cannot open site database '%s': %s", path.c_str(), db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        return rc;
    }
    st_g.db = db;
    st_g.dir = dir;
    st_wait_install(db);
    st_wait_open(dir);
    sqlite3_extended_result_codes(db, 1);
    char cache_sql[64];
    // A negative cache_size is a size in KiB; a positive one would count pages.
    snprintf(cache_sql, sizeof cache_sql, "PRAGMA cache_size=-%ld", page_cache_kb());
    // The settings come before the schema is read, and the first failure skips the rest. In WAL
    // mode, synchronous NORMAL may lose the latest commits on a power cut but keeps the database
    // consistent. Fewer than two class entries means no class at all, as entry 0 is unused.
    if (st_exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; PRAGMA "
                "wal_autocheckpoint=32768; PRAGMA temp_store=MEMORY") != 0 ||
        st_exec(cache_sql) != 0 || load_schema() != 0 || st_g.classes.size() < 2) {
        // The message belongs to the connection, so it is copied before st_close ends that
        // connection.
        std::string why = sqlite3_errcode(db) == SQLITE_OK ? "" : std::string(": ") + sqlite3_errmsg(db);
        st_close();
        return qv_push_error(920014, "Site database '%s' is damaged or not a site%s", path.c_str(), why.c_str());
    }
    /* row-kept lists: the table is made on first use of a site whose schema has such lists */
    if (st_g.has_rows &&
        st_exec("CREATE TABLE IF NOT EXISTS qv_list(seq INTEGER PRIMARY KEY AUTOINCREMENT, tag INTEGER NOT NULL,"
                " attr INTEGER NOT NULL, val INTEGER NOT NULL);"
                "CREATE INDEX IF NOT EXISTS qv_list_obj ON qv_list(tag, attr, seq);") != 0) {
        st_close();
        return qv_push_error(920014, "Site database '%s' is damaged (no list table)", path.c_str());
    }
    st_g.uid_prefix = st_meta("uid_prefix");
    // A uid is this prefix followed by 6 digits, and st_tag_of_uid accepts exactly 14 characters,
    // so any other length would make uids that cannot be read back. A missing prefix arrives here
    // as an empty string.
    if (st_g.uid_prefix.size() != 8) {
        st_close();
        return qv_push_error(920014, "Site database '%s' is damaged (no uid prefix)", path.c_str());
    }
    // The flag outlives a close, so opening several sites in turn registers the exit handler once;
    // if atexit fails, the next open tries again.
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = atexit(st_unit_at_exit) == 0;
    return 0;
}

void st_close(void)
{
    // The session ends first because that still needs the connection: it rolls back marks, commits
    // the open unit and deletes the session row, which frees its locks.
    if (st_g.session) st_session_end();
    st_unit_end();
    st_clear_cache();
    // sqlite3_close refuses to close a connection that still has prepared statements, so all are
    // finalized first.
    for (auto &kv : st_g.stmts) sqlite3_finalize(kv.second);
    st_g.stmts.clear();
    if (st_g.db) sqlite3_close(st_g.db);
    st_wait_close();
    st_g.db = nullptr;
    st_g.dir.clear();
    st_g.classes.clear();
    st_g.attrs.clear();
    st_g.pos.clear();
    st_g.class_by_lname.clear();
    st_g.meta.clear();
    // Drops what is left of the reserved tag block, which belongs to this site's counter; the next
    // st_alloc_tag then reserves a new one.
    st_g.next_tag = st_g.tag_limit = 0;
    st_g.cache_version = -1;
}

/* ------------------------------------------------------------------ */
/* Meta, preferences, applications                                    */
/* ------------------------------------------------------------------ */

/* Site facts are written when the site is made and never change after: each is read once per
 * open (a save asks for the item key types every time it stores a new item). */
std::string st_meta(const char *key)
{
    if (!st_g.db) return "";
    auto it = st_g.meta.find(key);
    if (it != st_g.meta.end()) return it->second;
    sqlite3_stmt *st = st_stmt("SELECT value FROM qv_meta WHERE key=?");
    if (!st) return "";
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    std::string v;
    int step = sqlite3_step(st);
    if (step == SQLITE_ROW) v = (const char *)sqlite3_column_text(st, 0);
    sqlite3_reset(st);
    // A key with no row is remembered as empty too, but a failed read is not, so a later call
    // tries again. The caller sees an empty string in both cases.
    if (step == SQLITE_ROW || step == SQLITE_DONE) st_g.meta.emplace(key, v);
    return v;
}

// Returns 1700 with no values when the preference, the name or the site is missing. A preference
// that is found gives 0 even if its value is not a JSON array, and elements that are not strings
// are left out: ["a",3,"b"] yields a and b.
int st_pref(const char *name, std::vector<std::string> &values)
{
    values.clear();
    if (!st_g.db || !name) return 1700;
    sqlite3_stmt *st = st_stmt("SELECT vals FROM qv_pref WHERE name=?");
    if (!st) return 1700;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    int rc = 1700;
    if (sqlite3_step(st) == SQLITE_ROW) {
        rc = 0;
        nlohmann::json j = nlohmann::json::parse((const char *)sqlite3_column_text(st, 0), nullptr, false);
        if (j.is_array())
            for (auto &e : j)
                if (e.is_string()) values.push_back(e.get<std::string>());
    }
    sqlite3_reset(st);
    return rc;
}

// Gives a known application its stored id and code without opening a transaction; only a new name
// leads to a write.
int st_app_register(const char *name, int *app_id, int *app_code)
{
    *app_id = 0;
    *app_code = 0;
    sqlite3_stmt *st = st_stmt("SELECT id, code FROM qv_app WHERE name=?");
    if (!st) return 920014;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
        *app_id = sqlite3_column_int(st, 0);
        *app_code = sqlite3_column_int(st, 1);
        sqlite3_reset(st);
        return 0;
    }
    sqlite3_reset(st);
    int rc = st_tx_begin();
    if (rc) return rc;
    // Both subqueries see the table as it was before the insert, so the code is derived from the
    // new id. With 12 as the highest id, the new one is 13 and its code 13 * 7919 % 100000 = 2947.
    // RETURNING hands both back without a second query.
    st = st_stmt("INSERT INTO qv_app(name, id, code) VALUES(?1, (SELECT IFNULL(MAX(id),0)+1 FROM qv_app), "
                 "(SELECT IFNULL(MAX(id),0)+1 FROM qv_app) * 7919 % 100000) RETURNING id, code");
    if (!st) {
        st_tx_end(false);
        return 920014;
    }
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
        *app_id = sqlite3_column_int(st, 0);
        *app_code = sqlite3_column_int(st, 1);
    }
    // The insert is still active after returning its row, and SQLite will not commit while a write
    // statement is unfinished, so it is reset before st_tx_end.
    sqlite3_reset(st);
    // Counted by hand because st_step_done, which normally does it, would have thrown away the
    // returned row.
    st_g.writes++;
    return st_tx_end(true);
}

bool st_app_registered(const char *name)
{
    if (!st_g.db || !name) return false;
    sqlite3_stmt *st = st_stmt("SELECT 1 FROM qv_app WHERE name=?");
    if (!st) return false;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    bool r = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return r;
}
