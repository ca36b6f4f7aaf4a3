/* The object store: SQLite database, schema, instance cache, locks, saves,
 * index maintenance, lookups and markpoints. See qv_store.h. */
#include "qv_store.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <signal.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Dates                                                              */
/* ------------------------------------------------------------------ */

int64_t st_date_pack(const date_t &d)
{
    // Each field gets its own bits, with the year highest, so comparing two packed dates as
    // integers compares them in time order. Year 1, month 0, day 2 packs to (1 << 40) | (2 << 24).
    // A date with all fields zero packs to 0.
    return ((int64_t)d.year << 40) | ((int64_t)d.month << 32) | ((int64_t)d.day << 24) |
           ((int64_t)d.hour << 16) | ((int64_t)d.minute << 8) | (int64_t)d.second;
}

// Exact inverse of st_date_pack: the shifts and masks must stay in step with that layout, because
// packed dates are kept in the database as plain numbers.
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

// A null date is one with all six fields zero, which is also the date whose packed form is 0.
// Month 0 on its own does not make a date null, since st_now writes January as 0.
bool st_date_is_null(const date_t &d)
{
    return d.year == 0 && d.month == 0 && d.day == 0 && d.hour == 0 && d.minute == 0 && d.second == 0;
}

// Local time, not UTC. The year is the full one (tm_year counts from 1900), but the month is
// stored as tm_mon gives it, 0 to 11, so 1 March becomes month 2, day 1. Code that prints or
// compares months has to use the same base.
date_t st_now(void)
{
    time_t t = time(NULL);
    struct tm tmv;
    localtime_r(&t, &tmv);
    date_t d;
    d.year = (uint16_t)(tmv.tm_year + 1900);
    d.month = (uint8_t)tmv.tm_mon;
    d.day = (uint8_t)tmv.tm_mday;
    d.hour = (uint8_t)tmv.tm_hour;
    d.minute = (uint8_t)tmv.tm_min;
    d.second = (uint8_t)tmv.tm_sec;
    return d;
}

/* ------------------------------------------------------------------ */
/* State                                                              */
/* ------------------------------------------------------------------ */

namespace {

// One cached instance, held in two forms: vals is the working state that reads and writes use,
// stored is the packed state as last read or committed. The gap between the two is what a save has
// to write, and write_row derives the old index entries from stored. Row-kept lists live in vals
// but not in stored.
struct st_obj
{
    tag_t tag = 0;
    int cls = 0;
    std::vector<st_value> vals; /* by position in the class's attribute list */
    std::string stored;         /* packed values as in the database */
    // False from st_create until the first save commits. While it is false this entry is the sole
    // copy of the object, so trim_cache leaves it alone and an unload discards the object
    // altogether.
    bool in_db = false;
    bool loaded = false;
    // The class the object was loaded as, which is its own class or an ancestor. 0 means not set,
    // and st_loaded_as then answers with the object's own class.
    int loaded_as = 0;
    // This session holds the lock. For an object with a row that means lock_owner in the database
    // equals S.session; for a new object it is a flag in memory with nothing behind it yet.
    bool locked = false;
    bool dirty = false;
    // keep_date and keep_user make the next save leave last_mod_date or last_mod_user as they are.
    // They last for one save: a committed save of changes, a reread or a release of the lock
    // clears them.
    bool keep_date = false;
    bool keep_user = false;
    bool rows_dirty = false;        /* a row-kept list was replaced in memory, not yet stored */
    std::vector<int64_t> rows_max;  /* per row-kept list: its highest row number when last read */
};

/* The session state of an object whose values were dropped from the cache: it stays locked (and
 * loaded) for the session, and its values are read again from the database when next used. */
struct st_parked
{
    // No locked flag is needed here, because being in S.parked already means locked: fetch sets
    // locked when it turns the record back into a cache entry.
    bool loaded = false;
    int loaded_as = 0;
};

// A snapshot taken when a markpoint is placed. The serial names the SQLite savepoint (serial 3 is
// mk3), while handle is what callers hold. The other two fields let st_mark_roll tell whether
// anything happened since and which objects were involved.
struct st_mark
{
    tag_t handle;
    int serial;
    // Length of S.touch_log at the time of the mark. Entries from this index on were touched after
    // it: with log_pos 3 and five entries in the log, a roll looks at entries 3 and 4.
    size_t log_pos;
    long writes;
};

// All state of the store for this process, in the single instance S. No mutex guards it, so
// callers must not enter the store from two threads at once. Schema, statements and connection
// live from st_open to st_close; cache, deleted set and user data live for one session.
struct st_state_t
{
    sqlite3 *db = nullptr;
    std::string dir;
    // Class ids may have gaps. An unused slot has id 0, and st_class_by_id checks for that.
    // Pointers handed out from classes and attrs point into these vectors and become invalid when
    // the schema is loaded again or the store is closed.
    std::vector<st_class> classes;                       /* index = class id */
    // Gives the index into st_obj::vals for an attribute, inherited ones included. The positions
    // follow st_class::attrs, so both must be built together.
    std::vector<std::unordered_map<uint32_t, int>> pos;  /* per class: attr -> position */
    std::vector<std::unordered_map<std::string, int>> attr_by_name; /* per class: name -> attr */
    // Positions in vals, in ascending order. st_obj::rows_max runs parallel to this list, so entry
    // i of one belongs to entry i of the other.
    std::vector<std::vector<int>> rows_pos;              /* per class: positions of row-kept lists */
    bool has_rows = false;
    std::vector<st_attr> attrs;                          /* index = attr id */
    std::unordered_map<std::string, int> class_by_lname;
    // Attribute whose value is worked out from the tag (st_uid_of) instead of being stored. The
    // getters and finders compare against this id before they look into vals or the index.
    uint32_t pid_attr = 0;
    std::string uid_prefix;
    // Prepared statements by SQL text. They belong to this map, so users reset them but must not
    // finalise them; st_close does that.
    std::unordered_map<std::string, sqlite3_stmt *> stmts;

    /* session */
    int64_t session = 0;
    tag_t user = 0, group = 0, member = 0;
    bool admin = false, bypass = false, stamp = true;
    // The characters used by st_find_like. The value 0 switches that wildcard off, which is how
    // wild_one starts.
    char wild_any = '*', wild_one = 0;

    // Owns its st_obj pointers. A tag is in cache or in parked, not in both: trim_cache moves it
    // one way and fetch moves it back.
    std::unordered_map<tag_t, st_obj *> cache;
    std::unordered_map<tag_t, st_parked> parked;
    size_t trim_at = 4096;
    // Tags deleted during this session. Operations such as st_lock, st_set and st_save treat them
    // as a successful no-op, while fetch returns NULL for them. Rolling back a mark takes the
    // touched tags out again.
    std::unordered_set<tag_t> deleted;
    // Half-open range of tags reserved for this process: next_tag is the next one to hand out and
    // tag_limit is the first one that is not ours. Both 0 means that no block is reserved.
    tag_t next_tag = 0, tag_limit = 0;
    tag_t next_handle = ST_TRANSIENT_BASE;

    std::vector<st_mark> marks;
    // Tags touched while a mark is open, in order and with repeats. It stays empty without marks,
    // see touch().
    std::vector<tag_t> touch_log;
    // Counts statements completed through step_done, plus a few that are stepped by hand and add
    // to it themselves. A mark remembers the count, so a difference shows that the database was
    // written in between.
    long writes = 0;
    int mark_serial = 0;
    // Number of nested tx savepoints now open inside the markpoint transaction. It also supplies
    // their names, tx1, tx2 and so on.
    int sp_depth = 0;
};

st_state_t S;

} // namespace

/* ------------------------------------------------------------------ */
/* Errors and the system log                                          */
/* ------------------------------------------------------------------ */

int st_fail(int code, const char *fmt, ...)
{
    // The text is cut at 1023 characters. The code comes back unchanged, so a caller can report
    // and leave in one step with "return st_fail(...)".
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    st_push_error(code, text);
    return code;
}

void st_syslog(const char *fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    st_log_note(text);
}

/* ------------------------------------------------------------------ */
/* SQLite helpers                                                     */
/* ------------------------------------------------------------------ */

sqlite3 *st_db(void) { return S.db; }
const char *st_dir(void) { return S.dir.c_str(); }
bool st_is_open(void) { return S.db != nullptr; }

// Returns the one shared statement for this SQL text, reset and with its bindings cleared, so old
// parameters cannot leak into the next use. Two users of the same text share one cursor: asking
// for it again while its rows are still being read restarts it. On failure the error is already
// reported and the result is NULL.
sqlite3_stmt *st_stmt(const char *sql)
{
    auto it = S.stmts.find(sql);
    if (it != S.stmts.end())
    {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt *st = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept for a long time,
    // which fits a map that holds it until st_close.
    if (sqlite3_prepare_v3(S.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
    {
        st_fail(920014, "Database error: %s", sqlite3_errmsg(S.db));
        return nullptr;
    }
    S.stmts[sql] = st;
    return st;
}

static int exec_sql(const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(S.db, sql, nullptr, nullptr, &msg) != SQLITE_OK)
    {
        int rc = st_fail(920014, "Database error: %s", msg ? msg : "?");
        sqlite3_free(msg);
        return rc;
    }
    return 0;
}

// Runs a statement whose rows are of no interest and resets it at once, so that it holds no lock
// on the database. sqlite3_changes and sqlite3_last_insert_rowid can still be read after it
// returns.
static int step_done(sqlite3_stmt *st)
{
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return st_fail(920014, "Database error: %s", sqlite3_errmsg(S.db));
    S.writes++;
    return 0;
}

/* A save or write-through is one transaction, or a nested savepoint while a
 * markpoint holds the outer transaction open. */
int st_tx_begin(void)
{
    // SQLite has no nested BEGIN, so inside the markpoint transaction the unit of work becomes a
    // savepoint: the first is tx1, one inside it tx2. Without a mark sp_depth stays 0 during the
    // plain transaction, so two st_tx_begin calls must not be nested there.
    if (!S.marks.empty() || S.sp_depth > 0)
    {
        char sql[64];
        snprintf(sql, sizeof sql, "SAVEPOINT tx%d", ++S.sp_depth);
        return exec_sql(sql);
    }
    S.sp_depth = 0;
    // IMMEDIATE takes the write lock at the start. A competing writer is then waited for here,
    // under the busy timeout, and not halfway through when a read would have to be upgraded to a
    // write.
    sqlite3_stmt *st = st_stmt("BEGIN IMMEDIATE");
    return st ? step_done(st) : 920014;
}

// Closes what the latest st_tx_begin opened, so each successful begin needs exactly one end. Under
// a mark a commit only merges the work into the outer transaction; it reaches other processes when
// the last mark is gone.
int st_tx_end(bool commit)
{
    if (S.sp_depth > 0)
    {
        char sql[96];
        // ROLLBACK TO undoes the work but leaves the savepoint on SQLite's stack, so a RELEASE has
        // to follow it to keep that stack in step with sp_depth.
        if (commit)
            snprintf(sql, sizeof sql, "RELEASE tx%d", S.sp_depth);
        else
            snprintf(sql, sizeof sql, "ROLLBACK TO tx%d; RELEASE tx%d", S.sp_depth, S.sp_depth);
        S.sp_depth--;
        return exec_sql(sql);
    }
    // The open transaction belongs to the markpoints here, so it must not be committed or rolled
    // back by a save.
    if (!S.marks.empty())
        return 0;
    sqlite3_stmt *st = st_stmt(commit ? "COMMIT" : "ROLLBACK");
    if (!st)
        return 920014;
    int rc = step_done(st);
    if (rc && commit)
    {
        /* a failed commit leaves the transaction open: end it */
        sqlite3_stmt *rb = st_stmt("ROLLBACK");
        if (rb)
            step_done(rb);
    }
    return rc;
}

// Call this for an object whose cached or stored state changes. Without the entry, st_mark_roll
// would keep the changed copy in the cache after the database has gone back.
static void touch(tag_t tag)
{
    if (!S.marks.empty())
        S.touch_log.push_back(tag);
}

/* ------------------------------------------------------------------ */
/* Packed values                                                      */
/* ------------------------------------------------------------------ */

static void put32(std::string &b, uint32_t v)
{
    // Little-endian on any host, written byte by byte: 0x01020304 becomes 04 03 02 01. The blobs
    // are stored in the database, so this order is part of the file format.
    char c[4] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)((v >> 24) & 0xFF)};
    b.append(c, 4);
}

static void put64(std::string &b, uint64_t v)
{
    put32(b, (uint32_t)(v & 0xFFFFFFFFu));
    put32(b, (uint32_t)(v >> 32));
}

// Reads at p and moves p on, but only when four bytes are left. On false p and v are unchanged,
// and the caller treats the blob as damaged.
static bool get32(const std::string &b, size_t &p, uint32_t &v)
{
    if (p + 4 > b.size())
        return false;
    const unsigned char *c = (const unsigned char *)b.data() + p;
    v = (uint32_t)c[0] | ((uint32_t)c[1] << 8) | ((uint32_t)c[2] << 16) | ((uint32_t)c[3] << 24);
    p += 4;
    return true;
}

static bool get64(const std::string &b, size_t &p, uint64_t &v)
{
    uint32_t lo, hi;
    if (!get32(b, p, lo) || !get32(b, p, hi))
        return false;
    v = (uint64_t)lo | ((uint64_t)hi << 32);
    return true;
}

/* Layout per non-null attribute: attr id, kind (1 numbers, 2 strings), count, elements. */
static void pack_value(std::string &b, uint32_t attr, const st_value &v, int type)
{
    // A null value leaves no entry at all, and unpack starts from null values, so absence and null
    // are the same thing. A value that is empty but not null does get an entry, with count 0, and
    // reads back as not null.
    if (v.null)
        return;
    put32(b, attr);
    if (type == ST_STRING)
    {
        // Kind 2: every string has its own length, so embedded zero bytes survive. Attribute 5
        // with the one string "ab" takes 4 (id) + 1 (kind) + 4 (count) + 4 (length) + 2 = 15
        // bytes.
        b.push_back((char)2);
        put32(b, (uint32_t)v.s.size());
        for (const auto &s : v.s)
        {
            put32(b, (uint32_t)s.size());
            b.append(s);
        }
    }
    else
    {
        // Kind 1: dates, references, integers and the bit patterns of reals all travel as 64-bit
        // numbers. One number takes 4 + 1 + 4 + 8 = 17 bytes.
        b.push_back((char)1);
        put32(b, (uint32_t)v.n.size());
        for (int64_t n : v.n)
            put64(b, (uint64_t)n);
    }
}

/* Walks a packed blob; calls f(attr, value) for each entry. false on a damaged blob. */
template <typename F> static bool walk_blob(const std::string &b, F f)
{
    size_t p = 0;
    while (p < b.size())
    {
        uint32_t attr, count;
        // After the id at least the kind byte must follow, so p at the end of the blob already
        // means a cut-off entry.
        if (!get32(b, p, attr) || p >= b.size())
            return false;
        char kind = b[p++];
        if (!get32(b, p, count))
            return false;
        st_value v;
        v.null = false;
        if (kind == 2)
        {
            for (uint32_t i = 0; i < count; i++)
            {
                uint32_t len;
                if (!get32(b, p, len) || p + len > b.size())
                    return false;
                v.s.emplace_back(b.data() + p, len);
                p += len;
            }
        }
        else if (kind == 1)
        {
            for (uint32_t i = 0; i < count; i++)
            {
                uint64_t n;
                if (!get64(b, p, n))
                    return false;
                v.n.push_back((int64_t)n);
            }
        }
        else
            return false;
        // The callback returns false to stop early. That is a success, unlike the other early
        // exits, which report damage.
        if (!f(attr, v))
            return true;
    }
    return true;
}

// Builds the blob for qv_obj.vals in the class's attribute order. Two kinds of attribute are left
// out: the pseudo one, which is computed from the tag, and row-kept lists, which live in qv_list.
// A caller that writes the blob must see to those lists separately, as write_row does.
std::string st_pack(int cls, const std::vector<st_value> &vals)
{
    std::string b;
    const st_class &c = S.classes[cls];
    for (size_t i = 0; i < c.attrs.size() && i < vals.size(); i++)
    {
        const st_attr &a = S.attrs[c.attrs[i]];
        if (a.flags & (ST_ATTR_PSEUDO | ST_ATTR_ROWS))
            continue;
        pack_value(b, a.id, vals[i], a.type);
    }
    return b;
}

// Sets vals to one entry per attribute of the class, all null, and then fills in what the blob
// holds. Ids that the class does not know are skipped. On a damaged blob the result is false and
// the entries before the damage stay filled in. Row-kept lists come out null and need rows_load.
static bool unpack(int cls, const std::string &b, std::vector<st_value> &vals)
{
    vals.assign(S.classes[cls].attrs.size(), st_value());
    const auto &pm = S.pos[cls];
    return walk_blob(b, [&](uint32_t attr, st_value &v) {
        auto it = pm.find(attr);
        if (it != pm.end())
            vals[it->second] = std::move(v);
        return true;
    });
}

// Picks one attribute out of a blob without unpacking the rest, which the class scans do for each
// row. It stops at the first match; an attribute without an entry gives a null value.
static bool blob_value(const std::string &b, uint32_t attr, st_value &out)
{
    bool found = false;
    walk_blob(b, [&](uint32_t a, st_value &v) {
        if (a != attr)
            return true;
        out = std::move(v);
        found = true;
        return false;
    });
    if (!found)
        out = st_value();
    return true;
}

/* ------------------------------------------------------------------ */
/* Schema                                                             */
/* ------------------------------------------------------------------ */

static std::string lower(const char *s)
{
    // Lower-case form used as the key for class names, which makes their lookup independent of
    // case. A null pointer gives the empty string. The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    std::string r(s ? s : "");
    for (auto &c : r)
        c = (char)tolower((unsigned char)c);
    return r;
}

// Builds the in-memory schema in three passes: classes, then attributes, then the derived lists
// (inherited attributes, positions, subtrees, row-kept positions). The order matters, since an
// attribute row is accepted only when its class id lies within the classes already read.
static int load_schema(void)
{
    S.classes.clear();
    S.attrs.clear();
    S.class_by_lname.clear();
    S.pos.clear();
    sqlite3_stmt *st = st_stmt("SELECT id, name, parent, app FROM qv_class ORDER BY id");
    if (!st)
        return 920014;
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        int id = sqlite3_column_int(st, 0);
        // The vectors are indexed by id, so the upper bound also keeps a stray huge id from
        // growing them without limit.
        if (id <= 0 || id > 1000000)
            continue;
        if ((int)S.classes.size() <= id)
            S.classes.resize(id + 1);
        // Taken after the resize, because growing the vector moves its elements and would leave an
        // earlier reference dangling.
        st_class &c = S.classes[id];
        c.id = id;
        c.name = (const char *)sqlite3_column_text(st, 1);
        c.lname = lower(c.name.c_str());
        c.parent = sqlite3_column_int(st, 2);
        c.app = (const char *)sqlite3_column_text(st, 3);
        S.class_by_lname[c.lname] = id;
    }
    sqlite3_reset(st);
    st = st_stmt("SELECT id, class, name, type, max_len, ref_class, length, flags, def, lov FROM qv_attr ORDER BY id");
    if (!st)
        return 920014;
    // The attributes that a class declares itself, by id. They are collected first because a
    // subclass can be expanded only when the lists of all its ancestors are complete.
    std::vector<std::vector<int>> own(S.classes.size());
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        int id = sqlite3_column_int(st, 0);
        int cls = sqlite3_column_int(st, 1);
        if (id <= 0 || id > 1000000 || cls <= 0 || cls >= (int)S.classes.size())
            continue;
        if ((int)S.attrs.size() <= id)
            S.attrs.resize(id + 1);
        st_attr &a = S.attrs[id];
        a.id = (uint32_t)id;
        a.cls = cls;
        a.name = (const char *)sqlite3_column_text(st, 2);
        a.type = sqlite3_column_int(st, 3);
        a.max_len = sqlite3_column_int(st, 4);
        a.ref_cls = sqlite3_column_int(st, 5);
        a.length = sqlite3_column_int(st, 6);
        a.flags = (unsigned)sqlite3_column_int(st, 7);
        const char *def = (const char *)sqlite3_column_text(st, 8);
        if (def && *def)
        {
            // With the last argument false a bad text gives a discarded value and no exception,
            // and the attribute then simply has no default.
            nlohmann::json j = nlohmann::json::parse(def, nullptr, false);
            if (!j.is_discarded())
            {
                a.has_default = true;
                a.def.null = false;
                if (j.is_string())
                    a.def.s.push_back(j.get<std::string>());
                else if (j.is_boolean())
                    a.def.n.push_back(j.get<bool>() ? 1 : 0);
                else if (j.is_number_integer())
                    a.def.n.push_back(j.get<int64_t>());
                else if (j.is_number())
                {
                    // Numbers share one int64 vector, so a real is kept as its bit pattern. The
                    // memcpy copies the bits without converting the value; a reader has to copy
                    // them back the same way.
                    double d = j.get<double>();
                    int64_t n;
                    memcpy(&n, &d, sizeof n);
                    a.def.n.push_back(n);
                }
                else
                    a.has_default = false;
            }
        }
        const char *lov = (const char *)sqlite3_column_text(st, 9);
        a.lov = lov ? lov : "";
        // If several attributes carry the pseudo flag, the one with the highest id stays, because
        // the rows arrive in id order.
        if (a.flags & ST_ATTR_PSEUDO)
            S.pid_attr = a.id;
        own[cls].push_back(id);
    }
    sqlite3_reset(st);
    /* Attribute lists (inherited first) and subtrees. */
    S.pos.assign(S.classes.size(), {});
    S.attr_by_name.assign(S.classes.size(), {});
    for (size_t i = 1; i < S.classes.size(); i++)
    {
        st_class &c = S.classes[i];
        if (!c.id)
            continue;
        std::vector<int> chain;
        int p = (int)i;
        int guard = 0;
        // Walks from the class up to its root. The guard ends the walk after 256 steps, so a loop
        // in the parent links cannot hang the open.
        while (p > 0 && p < (int)S.classes.size() && guard++ < 256)
        {
            chain.push_back(p);
            p = S.classes[p].parent;
        }
        // The chain runs from the class to the root and is read backwards, so inherited attributes
        // come first. For C below B below A the chain is C, B, A and the list holds A's
        // attributes, then B's, then C's.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (int a : own[*it])
                c.attrs.push_back(a);
        for (size_t k = 0; k < c.attrs.size(); k++)
        {
            S.pos[i][(uint32_t)c.attrs[k]] = (int)k;
            S.attr_by_name[i].emplace(S.attrs[c.attrs[k]].name, c.attrs[k]); /* the first one wins */
        }
        // The chain includes the class itself, so a subtree contains its own class. The finders
        // loop over the subtree and need no extra step for the class they were asked for.
        for (int q : chain)
            S.classes[q].subtree.push_back((int)i);
    }
    for (auto &c : S.classes)
        std::sort(c.subtree.begin(), c.subtree.end());
    S.rows_pos.assign(S.classes.size(), {});
    S.has_rows = false;
    for (size_t i = 1; i < S.classes.size(); i++)
        for (size_t k = 0; k < S.classes[i].attrs.size(); k++)
            if (S.attrs[S.classes[i].attrs[k]].flags & ST_ATTR_ROWS)
            {
                S.rows_pos[i].push_back((int)k);
                S.has_rows = true;
            }
    return 0;
}

// NULL for an id that is out of range and for a gap in the numbering. The pointer stays good until
// the store is closed or the schema is loaded again.
const st_class *st_class_by_id(int cls)
{
    if (cls <= 0 || cls >= (int)S.classes.size() || !S.classes[cls].id)
        return nullptr;
    return &S.classes[cls];
}

const st_class *st_class_by_name(const char *name)
{
    if (!name)
        return nullptr;
    auto it = S.class_by_lname.find(lower(name));
    return it == S.class_by_lname.end() ? nullptr : &S.classes[it->second];
}

const st_attr *st_attr_by_id(uint32_t attr)
{
    if (attr == 0 || attr >= S.attrs.size() || !S.attrs[attr].id)
        return nullptr;
    return &S.attrs[attr];
}

// Finds inherited attributes too. Attribute names must match exactly, unlike class names, which
// st_class_by_name compares without regard to case.
const st_attr *st_attr_of_class(int cls, const char *name)
{
    const st_class *c = st_class_by_id(cls);
    if (!c || !name || cls >= (int)S.attr_by_name.size())
        return nullptr;
    const auto &names = S.attr_by_name[cls];
    auto it = names.find(name);
    return it == names.end() ? nullptr : &S.attrs[it->second];
}

// A class counts as its own descendant, so this answers "is or derives from". The guard limits the
// climb to 256 levels in case the parent links form a loop.
bool st_is_descendant(int cls, int ancestor)
{
    int guard = 0;
    while (cls > 0 && cls < (int)S.classes.size() && guard++ < 256)
    {
        if (cls == ancestor)
            return true;
        cls = S.classes[cls].parent;
    }
    return false;
}

tag_t st_class_tag(int cls) { return cls > 0 ? ST_CLASS_BASE + (tag_t)cls : NULLTAG; }

// Classes, attributes and transient handles have separate tag ranges above one another, so the
// range alone tells what a tag stands for. Returns 0 for a tag outside the class range or for a
// class id that does not exist.
int st_class_of_tag(tag_t t)
{
    if (t <= ST_CLASS_BASE || t >= ST_ATTR_BASE)
        return 0;
    int cls = (int)(t - ST_CLASS_BASE);
    return st_class_by_id(cls) ? cls : 0;
}

tag_t st_attr_tag(uint32_t attr) { return attr ? ST_ATTR_BASE + attr : NULLTAG; }

const st_attr *st_attr_of_tag(tag_t t)
{
    if (t <= ST_ATTR_BASE || t >= ST_TRANSIENT_BASE)
        return nullptr;
    return st_attr_by_id(t - ST_ATTR_BASE);
}

uint32_t st_pid_attr(void) { return S.pid_attr; }

// Index into st_obj::vals, or -1 when the class has no such attribute. Callers that got the
// attribute from st_attr_of_class for the same class use the result unchecked, because it cannot
// be -1 there.
static int attr_pos(int cls, uint32_t attr)
{
    if (cls <= 0 || cls >= (int)S.pos.size())
        return -1;
    auto it = S.pos[cls].find(attr);
    return it == S.pos[cls].end() ? -1 : it->second;
}

/* ------------------------------------------------------------------ */
/* Open / close                                                       */
/* ------------------------------------------------------------------ */

int st_open(const char *dir)
{
    // Opening the folder that is already open does nothing and keeps the session. Another folder
    // closes the current store first, and that ends its session, locks and markpoints.
    if (S.db)
    {
        if (S.dir == (dir ? dir : ""))
            return 0;
        st_close();
    }
    if (!dir || !*dir)
        return st_fail(920014, "No site folder given (set QV_DATA)");
    std::string path = std::string(dir) + "/" + ST_DB_NAME;
    // Checked before SQLite is asked, so a folder without a site gets a message that says so. The
    // database is opened without the CREATE flag and is therefore not made here.
    if (access(path.c_str(), R_OK | W_OK) != 0)
        return st_fail(920014, "No site in folder '%s' (run 'qvsite init' first)", dir);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        int rc = st_fail(920014, "Cannot open site database '%s': %s", path.c_str(), db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        return rc;
    }
    S.db = db;
    S.dir = dir;
    // Wait up to 60 seconds for another process's write lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 60000);
    sqlite3_extended_result_codes(db, 1);
    // With WAL, readers go on while one process writes. A negative cache_size is in KiB, so this
    // is 16 MiB. Fewer than two class slots means that no class was read, since slot 0 is unused,
    // and such a database is refused.
    if (exec_sql("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; PRAGMA wal_autocheckpoint=8192; PRAGMA cache_size=-16384") != 0 ||
        load_schema() != 0 || S.classes.size() < 2)
    {
        st_close();
        return st_fail(920014, "Site database '%s' is damaged or not a site", path.c_str());
    }
    /* row-kept lists: the table is made on first use of a site whose schema has such lists */
    if (S.has_rows &&
        exec_sql("CREATE TABLE IF NOT EXISTS qv_list(seq INTEGER PRIMARY KEY AUTOINCREMENT, tag INTEGER NOT NULL,"
                 " attr INTEGER NOT NULL, val INTEGER NOT NULL);"
                 "CREATE INDEX IF NOT EXISTS qv_list_obj ON qv_list(tag, attr, seq);") != 0)
    {
        st_close();
        return st_fail(920014, "Site database '%s' is damaged (no list table)", path.c_str());
    }
    // st_uid_of puts this in front of six digits and st_tag_of_uid compares exactly eight
    // characters, so any other length would break the 14-character form of a uid.
    S.uid_prefix = st_meta("uid_prefix");
    if (S.uid_prefix.size() != 8)
    {
        st_close();
        return st_fail(920014, "Site database '%s' is damaged (no uid prefix)", path.c_str());
    }
    return 0;
}

// Frees every cached object, so any st_obj pointer still held is dangling afterwards. Unsaved
// changes are lost and locks in the database are not released by this; st_session_end deletes the
// session row for that.
static void clear_cache(void)
{
    for (auto &kv : S.cache)
        delete kv.second;
    S.cache.clear();
    S.parked.clear();
    S.deleted.clear();
}

// The order counts: ending the session still needs the database and its statements, and
// sqlite3_close refuses to close a connection that has unfinalised statements. It also serves to
// clean up after a half-finished st_open.
void st_close(void)
{
    if (S.session)
        st_session_end();
    clear_cache();
    for (auto &kv : S.stmts)
        sqlite3_finalize(kv.second);
    S.stmts.clear();
    if (S.db)
        sqlite3_close(S.db);
    S.db = nullptr;
    S.dir.clear();
    S.classes.clear();
    S.attrs.clear();
    S.pos.clear();
    S.class_by_lname.clear();
    S.next_tag = S.tag_limit = 0;
}

/* ------------------------------------------------------------------ */
/* Meta, preferences, applications                                    */
/* ------------------------------------------------------------------ */

std::string st_meta(const char *key)
{
    // A missing key gives the empty string, the same as a failure, so callers that need the value
    // have to check it, as st_open does for the prefix.
    if (!S.db)
        return "";
    sqlite3_stmt *st = st_stmt("SELECT value FROM qv_meta WHERE key=?");
    if (!st)
        return "";
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    std::string v;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = (const char *)sqlite3_column_text(st, 0);
    sqlite3_reset(st);
    return v;
}

// Returns 1700 when the preference does not exist or cannot be read. An existing one returns 0
// even if its text is not a JSON array, with values left empty; elements that are not strings are
// skipped.
int st_pref(const char *name, std::vector<std::string> &values)
{
    values.clear();
    if (!S.db || !name)
        return 1700;
    sqlite3_stmt *st = st_stmt("SELECT vals FROM qv_pref WHERE name=?");
    if (!st)
        return 1700;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    int rc = 1700;
    if (sqlite3_step(st) == SQLITE_ROW)
    {
        rc = 0;
        nlohmann::json j = nlohmann::json::parse((const char *)sqlite3_column_text(st, 0), nullptr, false);
        if (j.is_array())
            for (auto &e : j)
                if (e.is_string())
                    values.push_back(e.get<std::string>());
    }
    sqlite3_reset(st);
    return rc;
}

int st_app_register(const char *name, int *app_id, int *app_code)
{
    *app_id = 0;
    *app_code = 0;
    // A known name is answered from its row without opening a transaction, so registering again
    // costs one read and gives the same id and code.
    sqlite3_stmt *st = st_stmt("SELECT id, code FROM qv_app WHERE name=?");
    if (!st)
        return 920014;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
    {
        *app_id = sqlite3_column_int(st, 0);
        *app_code = sqlite3_column_int(st, 1);
        sqlite3_reset(st);
        return 0;
    }
    sqlite3_reset(st);
    int rc = st_tx_begin();
    if (rc)
        return rc;
    // The new id is the highest one plus 1, and the code is derived from it as id * 7919 % 100000:
    // id 13 gives 102947 and so code 2947. RETURNING delivers both from the same statement that
    // stored them.
    st = st_stmt("INSERT INTO qv_app(name, id, code) VALUES(?1, (SELECT IFNULL(MAX(id),0)+1 FROM qv_app), "
                 "(SELECT IFNULL(MAX(id),0)+1 FROM qv_app) * 7919 % 100000) RETURNING id, code");
    if (!st)
    {
        st_tx_end(false);
        return 920014;
    }
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
    {
        *app_id = sqlite3_column_int(st, 0);
        *app_code = sqlite3_column_int(st, 1);
    }
    sqlite3_reset(st);
    // This statement was stepped by hand and not through step_done, so the write has to be counted
    // here for open marks to notice it.
    S.writes++;
    return st_tx_end(true);
}

bool st_app_registered(const char *name)
{
    if (!S.db || !name)
        return false;
    sqlite3_stmt *st = st_stmt("SELECT 1 FROM qv_app WHERE name=?");
    if (!st)
        return false;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    bool r = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return r;
}

/* ------------------------------------------------------------------ */
/* Session                                                            */
/* ------------------------------------------------------------------ */

/* Process start time from /proc, so that a reused pid is not taken for the
 * process that held a lock. */
static int64_t proc_start(pid_t pid)
{
    // Returns the start time in the kernel's own unit, which is fine because it is only compared
    // with a value from the same source. -1 means that the process does not exist or its file
    // could not be read.
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    // The command name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the search goes for the last one in the line.
    const char *p = strrchr(buf, ')');
    if (!p)
        return -1;
    /* fields after the command: state is field 3; starttime is field 22 */
    int field = 2;
    // p starts on the parenthesis that ends field 2. Each space begins the next field, so after 20
    // of them field is 22 and p stands on the first digit of the start time.
    for (; *p && field < 22; p++)
        if (*p == ' ')
            field++;
    return strtoll(p, nullptr, 10);
}

// Adds a row that identifies this process by pid and start time; other processes use the pair to
// find out whether a lock holder is still running. All session settings go back to their defaults.
int st_session_begin(tag_t user, tag_t group, tag_t member, bool is_admin)
{
    if (!S.db)
        return st_fail(920001, "Not logged in: no site open");
    sqlite3_stmt *st = st_stmt("INSERT INTO qv_session(pid, start, user) VALUES(?, ?, ?)");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, (int64_t)getpid());
    sqlite3_bind_int64(st, 2, proc_start(getpid()));
    sqlite3_bind_int64(st, 3, (int64_t)user);
    int rc = step_done(st);
    if (rc)
        return rc;
    // The row id is the session id and is what take_lock writes into lock_owner. It must be read
    // before another insert on this connection changes it.
    S.session = sqlite3_last_insert_rowid(S.db);
    S.user = user;
    S.group = group;
    S.member = member;
    S.admin = is_admin;
    S.bypass = false;
    S.stamp = true;
    S.wild_any = '*';
    S.wild_one = 0;
    return 0;
}

/* Ending the session frees all of its locks at once: a lock whose session
 * row is gone belongs to nobody. */
void st_session_end(void)
{
    if (!S.db || !S.session)
        return;
    // Work under a mark that is still open is undone, not committed. The front mark is the
    // outermost, and rolling it back removes the later ones with it. This has to happen before the
    // session row is deleted, or the rollback would bring the row back.
    while (!S.marks.empty())
    {
        bool changed;
        st_mark_roll(S.marks.front().handle, &changed);
    }
    sqlite3_stmt *st = st_stmt("DELETE FROM qv_session WHERE id=?");
    if (st)
    {
        sqlite3_bind_int64(st, 1, S.session);
        step_done(st);
    }
    S.session = 0;
    S.user = S.group = S.member = 0;
    S.admin = S.bypass = false;
    clear_cache();
}

bool st_session_active(void) { return S.session != 0; }
tag_t st_session_user(void) { return S.user; }
tag_t st_session_group(void) { return S.group; }
tag_t st_session_member(void) { return S.member; }
// Decides which group new objects are owned by. Write access does not depend on it: st_can_write
// looks at the user's memberships.
void st_session_set_group(tag_t group, tag_t member)
{
    S.group = group;
    S.member = member;
}
bool st_session_admin(void) { return S.admin; }
bool st_bypass(void) { return S.bypass; }
// While on, st_can_write says yes to everything. It does not replace a lock, which
// st_check_writable and st_save still ask for.
void st_set_bypass(bool on) { S.bypass = on; }
// While off, saves leave last_mod_date and last_mod_user alone for all objects; st_keep_mod_stamp
// does the same for one object and one save.
void st_set_stamp_mod(bool on) { S.stamp = on; }
char st_wild_any(void) { return S.wild_any; }
char st_wild_one(void) { return S.wild_one; }
void st_set_wild(char any, char one)
{
    S.wild_any = any;
    S.wild_one = one;
}

// Handles such as those of markpoints come from the range above the object, class and attribute
// tags, so they cannot be mistaken for one of those. The first is ST_TRANSIENT_BASE + 1, and
// counting goes on across sessions.
tag_t st_new_handle(void)
{
    if (S.next_handle < ST_TRANSIENT_BASE)
        S.next_handle = ST_TRANSIENT_BASE;
    return ++S.next_handle;
}

/* ------------------------------------------------------------------ */
/* Uids: the site's 8-character prefix and the tag in 6 base-62 digits */
/* ------------------------------------------------------------------ */

static const char B62[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The six digits are filled from the right: tag 62 gives 000010 and tag 3843 (61 * 62 + 61) gives
// 0000zz. 62 to the power 6 is above 2 to the power 32, so any 32-bit tag fits.
std::string st_uid_of(tag_t tag)
{
    char d[7];
    uint32_t v = tag;
    for (int i = 5; i >= 0; i--)
    {
        d[i] = B62[v % 62];
        v /= 62;
    }
    d[6] = 0;
    return S.uid_prefix + d;
}

// Two kinds of miss: text that is not 14 letters and digits returns 920009, while a well-formed
// uid of another site or of no live object returns 0 with NULLTAG. Callers must therefore look at
// the tag and not just at the result.
int st_tag_of_uid(const char *uid, tag_t *tag)
{
    *tag = NULLTAG;
    if (!uid || strlen(uid) != 14)
        return 920009;
    for (int i = 0; i < 14; i++)
        if (!isalnum((unsigned char)uid[i]))
            return 920009;
    if (S.uid_prefix.empty() || strncmp(uid, S.uid_prefix.c_str(), 8) != 0)
        return 0;
    uint64_t v = 0;
    // The digits are read from the left, 64 bits wide because six base-62 digits can exceed 32
    // bits. The range check below must come before the cast to tag_t.
    for (int i = 8; i < 14; i++)
        v = v * 62 + (uint64_t)(strchr(B62, uid[i]) - B62);
    if (v == 0 || v > ST_MAX_OBJECT_TAG)
        return 0;
    if (st_tag_valid((tag_t)v))
        *tag = (tag_t)v;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Tags                                                               */
/* ------------------------------------------------------------------ */

static int alloc_tag(tag_t *out)
{
    *out = NULLTAG;
    // Tags are reserved 256 at a time, so most creations do not write to the counter. If the
    // counter stands at 1000 the update returns 1256, and this process hands out 1000 to 1255.
    // Tags of a block that are not used are not given back.
    if (S.next_tag == 0 || S.next_tag >= S.tag_limit)
    {
        const int block = 256;
        int rc = st_tx_begin();
        if (rc)
            return rc;
        sqlite3_stmt *st = st_stmt("UPDATE qv_counter SET value=value+? WHERE name='next_tag' RETURNING value");
        if (!st)
        {
            st_tx_end(false);
            return 920014;
        }
        sqlite3_bind_int(st, 1, block);
        int64_t end = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            end = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        S.writes++;
        // end stays 0 when the counter row was not found, and the transaction is then rolled back.
        rc = st_tx_end(end > 0);
        if (rc || end <= 0 || end > ST_MAX_OBJECT_TAG)
            return rc ? rc : st_fail(920014, "Object tags exhausted");
        S.next_tag = (tag_t)(end - block);
        S.tag_limit = (tag_t)end;
    }
    *out = S.next_tag++;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Row-kept lists                                                     */
/* ------------------------------------------------------------------ */

/* Row numbers come from one AUTOINCREMENT counter and are never reused: any change of a list
 * (an append, or a rewrite, which deletes all its rows) changes its highest row number, so a
 * cached list is still right exactly when that number is unchanged. */
static int64_t rows_max_seq(tag_t tag, uint32_t attr)
{
    // Gives 0 for a list without rows and -1 when the query fails. rows_load refuses to trust
    // cached values on -1.
    sqlite3_stmt *st = st_stmt("SELECT IFNULL(MAX(seq), 0) FROM qv_list WHERE tag=? AND attr=?");
    if (!st)
        return -1;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    int64_t m = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return m;
}

// Ascending row number is the order of insertion and therefore the order of the list. A list
// without rows reads as null, so an empty list and no value are the same.
static void rows_read(tag_t tag, uint32_t attr, st_value &v)
{
    v = st_value();
    sqlite3_stmt *st = st_stmt("SELECT val FROM qv_list WHERE tag=? AND attr=? ORDER BY seq");
    if (!st)
        return;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    while (sqlite3_step(st) == SQLITE_ROW)
        v.n.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    v.null = v.n.empty();
}

/* Brings the object's row-kept lists in line with the database after its packed values were read:
 * a list whose rows did not change keeps its cached values (kept), any other is read again. */
static void rows_load(st_obj *o, std::vector<st_value> *kept)
{
    // kept, when given, has one entry per row-kept list in the order of S.rows_pos, not one per
    // attribute. Entries that can be used are moved out of it.
    const std::vector<int> &rp = S.rows_pos[o->cls];
    o->rows_max.resize(rp.size(), -1);
    for (size_t i = 0; i < rp.size(); i++)
    {
        uint32_t attr = (uint32_t)S.classes[o->cls].attrs[(size_t)rp[i]];
        int64_t m = rows_max_seq(o->tag, attr);
        // Cached values may stay if they were not replaced in memory and the highest row number is
        // still the one noted. If 41 was noted and 41 is found the list is kept; if 44 is found it
        // is read again. This saves reading long lists whenever an object is refreshed.
        if (kept && !o->rows_dirty && m == o->rows_max[i] && m >= 0)
            o->vals[(size_t)rp[i]] = std::move((*kept)[i]);
        else
            rows_read(o->tag, attr, o->vals[(size_t)rp[i]]);
        o->rows_max[i] = m;
    }
    o->rows_dirty = false;
}

// The list may hold the same target several times, but the reference index needs one entry for it.
// Empty slots (0) are not indexed.
static std::set<int64_t> rows_distinct_refs(const std::vector<int64_t> &v)
{
    std::set<int64_t> out;
    for (int64_t t : v)
        if (t)
            out.insert(t);
    return out;
}

// Adds or removes the single index entry for target, attribute and referring object. The class is
// a fourth parameter of the insert alone, hence the separate bind.
static int rows_ref(bool add, int64_t target, uint32_t attr, tag_t tag, int cls)
{
    sqlite3_stmt *st = add ? st_stmt("INSERT OR IGNORE INTO qv_ref(target, attr, tag, cls) VALUES(?, ?, ?, ?)")
                           : st_stmt("DELETE FROM qv_ref WHERE target=? AND attr=? AND tag=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, target);
    sqlite3_bind_int(st, 2, (int)attr);
    sqlite3_bind_int64(st, 3, tag);
    if (add)
        sqlite3_bind_int(st, 4, cls);
    return step_done(st);
}

/* Replaces the stored rows of one list (and its reference index entries) by the given values;
 * with no values the list's rows go. Inside the caller's transaction. */
static int rows_write_one(tag_t tag, int cls, uint32_t attr, const st_value *v, int64_t *max_seq)
{
    // The old values have to be read before the rows go, as they are needed below to work out
    // which index entries change.
    st_value old;
    rows_read(tag, attr, old);
    sqlite3_stmt *st = st_stmt("DELETE FROM qv_list WHERE tag=? AND attr=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    if (int rc = step_done(st))
        return rc;
    std::vector<int64_t> none;
    const std::vector<int64_t> &nv = v && !v->null ? v->n : none;
    // Inserted one by one in list order, because the ascending row numbers are what keeps the
    // order.
    for (int64_t t : nv)
    {
        st = st_stmt("INSERT INTO qv_list(tag, attr, val) VALUES(?, ?, ?)");
        if (!st)
            return 920014;
        sqlite3_bind_int64(st, 1, tag);
        sqlite3_bind_int(st, 2, (int)attr);
        sqlite3_bind_int64(st, 3, t);
        if (int rc = step_done(st))
            return rc;
    }
    // Only the differences reach the index. Going from 5, 7 to 7, 9, 7 rewrites all the rows, but
    // removes the entry for 5, adds one for 9 and leaves 7 alone.
    std::set<int64_t> os = rows_distinct_refs(old.n), ns = rows_distinct_refs(nv);
    for (int64_t t : os)
        if (!ns.count(t))
            if (int rc = rows_ref(false, t, attr, tag, cls))
                return rc;
    for (int64_t t : ns)
        if (!os.count(t))
            if (int rc = rows_ref(true, t, attr, tag, cls))
                return rc;
    if (max_seq)
        *max_seq = rows_max_seq(tag, attr);
    return 0;
}

/* Stores every row-kept list of the object from its values (new objects, replaced lists), or
 * drops them all (values NULL: the object is deleted). */
static int rows_write(st_obj *o, bool drop)
{
    const std::vector<int> &rp = S.rows_pos[o->cls];
    o->rows_max.resize(rp.size(), -1);
    for (size_t i = 0; i < rp.size(); i++)
    {
        uint32_t attr = (uint32_t)S.classes[o->cls].attrs[(size_t)rp[i]];
        if (int rc = rows_write_one(o->tag, o->cls, attr, drop ? nullptr : &o->vals[(size_t)rp[i]], &o->rows_max[i]))
            return rc;
    }
    return 0;
}

/* ------------------------------------------------------------------ */
/* Cache                                                              */
/* ------------------------------------------------------------------ */

/* Reads the stored row into the cache entry (values and lock owner). */
static int read_row(tag_t tag, int *cls, std::string &blob, int64_t *owner)
{
    // Returns 920002 for a tag without a row and for a row whose class is not in the schema, so
    // the rest of the code can rely on a valid class index. owner may be null when the caller does
    // not need it.
    sqlite3_stmt *st = st_stmt("SELECT class, lock_owner, vals FROM qv_obj WHERE tag=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, tag);
    int rc = 920002;
    if (sqlite3_step(st) == SQLITE_ROW)
    {
        *cls = sqlite3_column_int(st, 0);
        if (owner)
            *owner = sqlite3_column_int64(st, 1);
        const void *b = sqlite3_column_blob(st, 2);
        // Copied before the reset below, because SQLite's pointer to the blob is good only until
        // the statement moves on.
        blob.assign(b ? (const char *)b : "", (size_t)sqlite3_column_bytes(st, 2));
        rc = st_class_by_id(*cls) ? 0 : 920002;
    }
    sqlite3_reset(st);
    return rc;
}

/* The cache entry of a live instance, read on demand; NULL for anything else. */
st_obj *fetch(tag_t tag)
{
    // Class, attribute and transient tags lie above ST_MAX_OBJECT_TAG and are turned away without
    // a query. Nearly every operation here starts with this call. The pointer it returns stays
    // valid until the entry is forgotten, trimmed or cleared, so do not keep it across trim_cache.
    if (tag == NULLTAG || tag > ST_MAX_OBJECT_TAG || !S.db)
        return nullptr;
    auto it = S.cache.find(tag);
    if (it != S.cache.end())
        return it->second;
    if (S.deleted.count(tag))
        return nullptr;
    int cls = 0;
    std::string blob;
    if (read_row(tag, &cls, blob, nullptr) != 0)
        return nullptr;
    st_obj *o = new st_obj;
    o->tag = tag;
    o->cls = cls;
    o->in_db = true;
    o->stored = std::move(blob);
    unpack(cls, o->stored, o->vals);
    // The blob holds nothing of the row-kept lists; without this step they would look empty.
    if (!S.rows_pos[cls].empty())
        rows_load(o, nullptr);
    // The object was dropped from the cache while this session still held its lock. Its lock and
    // load state come back here, so callers do not notice that it was away.
    auto p = S.parked.find(tag);
    if (p != S.parked.end())
    {
        o->locked = true;
        o->loaded = p->second.loaded;
        o->loaded_as = p->second.loaded_as;
        S.parked.erase(p);
    }
    S.cache[tag] = o;
    return o;
}

// Puts the working state back to what the database holds, dropping pending changes. Lock and load
// flags stay as they are. If the row cannot be read, the last known packed state is used.
static void reread(st_obj *o)
{
    int cls = 0;
    std::string blob;
    if (read_row(o->tag, &cls, blob, nullptr) == 0)
    {
        o->cls = cls;
        o->stored = std::move(blob);
    }
    // The lists are moved out first because unpack resets all of vals. rows_load puts back those
    // whose rows have not changed.
    std::vector<st_value> kept;
    for (int pos : S.rows_pos[o->cls])
        kept.push_back(std::move(o->vals[(size_t)pos]));
    unpack(o->cls, o->stored, o->vals);
    if (!S.rows_pos[o->cls].empty())
        rows_load(o, &kept);
    o->dirty = false;
    o->keep_date = o->keep_user = false;
}

// Drops the object from memory and nothing more: a lock in the database stays. Callers release it
// themselves beforehand, or have written the row with owner 0 or deleted it. Pointers to the entry
// are dead afterwards.
static void forget(tag_t tag)
{
    S.parked.erase(tag);
    auto it = S.cache.find(tag);
    if (it != S.cache.end())
    {
        delete it->second;
        S.cache.erase(it);
    }
}

/* Objects read on demand stay cached; when the cache grows past its mark the
 * ones that matter to nobody (not locked, loaded, changed or new) go. Called
 * only at the start of top-level operations, never while an entry is in use. */
static void trim_cache(void)
{
    if (S.cache.size() < S.trim_at)
        return;
    for (auto it = S.cache.begin(); it != S.cache.end();)
    {
        st_obj *o = it->second;
        // New or changed objects are not dropped here, since memory holds the only copy of that
        // state.
        if (o->in_db && !o->locked && !o->loaded && !o->dirty)
        {
            delete o;
            it = S.cache.erase(it);
        }
        else if (o->in_db && o->locked && !o->dirty && S.marks.empty())
        {
            /* Locked and saved (the objects a long run creates): only its lock and load state
             * need keeping; the database has its values. */
            st_parked p;
            p.loaded = o->loaded;
            p.loaded_as = o->loaded_as;
            S.parked[o->tag] = p;
            delete o;
            it = S.cache.erase(it);
        }
        else
            ++it;
    }
    // The next sweep waits until the cache has doubled, with a floor of 4096. If 5000 entries
    // survive, the mark is 10000. Otherwise a cache full of entries that must stay would be walked
    // on every call.
    S.trim_at = std::max<size_t>(4096, 2 * S.cache.size());
}

// Not a pure test: a live object that was not cached is read into the cache by this.
bool st_tag_valid(tag_t tag) { return fetch(tag) != nullptr; }
bool st_tag_deleted(tag_t tag) { return S.deleted.count(tag) != 0; }

int st_class_of(tag_t tag, int *cls)
{
    *cls = 0;
    st_obj *o = fetch(tag);
    if (!o)
        return 920002;
    *cls = o->cls;
    return 0;
}

// The first match wins: a new object reports NEW although it is also locked and changed. Changes
// show as PENDING only while the object is locked.
int st_state(tag_t tag)
{
    st_obj *o = fetch(tag);
    if (!o)
        return 0;
    if (!o->in_db)
        return ST_STATE_NEW;
    if (o->locked)
        return o->dirty ? ST_STATE_PENDING : ST_STATE_LOCKED;
    return o->loaded ? ST_STATE_LOADED : ST_STATE_NOT_LOADED;
}

// A new object counts as loaded, since its values exist nowhere but in memory.
bool st_is_loaded(tag_t tag)
{
    st_obj *o = fetch(tag);
    return o && (o->loaded || !o->in_db);
}

int st_loaded_as(tag_t tag)
{
    st_obj *o = fetch(tag);
    if (!o || !(o->loaded || !o->in_db))
        return 0;
    return o->loaded_as ? o->loaded_as : o->cls;
}

bool st_is_locked(tag_t tag)
{
    st_obj *o = fetch(tag);
    return o && o->locked;
}

bool st_is_new(tag_t tag)
{
    st_obj *o = fetch(tag);
    return o && !o->in_db;
}

bool st_is_dirty(tag_t tag)
{
    st_obj *o = fetch(tag);
    return o && o->dirty;
}

/* ------------------------------------------------------------------ */
/* Access                                                             */
/* ------------------------------------------------------------------ */

bool st_is_member(tag_t user, tag_t group)
{
    // Membership is an object of class GroupMember that refers to a user and a group. The
    // reference index finds those that point to the user, then the group of each is compared.
    // Because the index is written by saves, a membership that is not yet saved does not count. A
    // schema without that class or its attributes gives false.
    if (!user || !group)
        return false;
    const st_class *gm = st_class_by_name("GroupMember");
    if (!gm)
        return false;
    const st_attr *au = st_attr_of_class(gm->id, "user");
    const st_attr *ag = st_attr_of_class(gm->id, "group");
    if (!au || !ag)
        return false;
    std::vector<tag_t> members;
    st_find_ref(gm->id, au->id, user, members);
    for (tag_t m : members)
    {
        tag_t g = NULLTAG;
        if (st_get_tag(m, "group", &g) == 0 && g == group)
            return true;
    }
    return false;
}

// Grants in this order: bypass or administrator, a new object, a class without owning_user, an
// object without an owner or owned by the session's user, and last membership in the owning group.
// The costly membership search comes last on purpose of order: it runs only when all else has
// failed.
bool st_can_write(tag_t tag)
{
    if (S.bypass || S.admin)
        return true;
    st_obj *o = fetch(tag);
    if (!o)
        return false;
    if (!o->in_db)
        return true;
    const st_attr *ou = st_attr_of_class(o->cls, "owning_user");
    const st_attr *og = st_attr_of_class(o->cls, "owning_group");
    if (!ou)
        return true;
    int p = attr_pos(o->cls, ou->id);
    tag_t owner = (!o->vals[p].null && !o->vals[p].n.empty()) ? (tag_t)o->vals[p].n[0] : NULLTAG;
    if (owner == NULLTAG || owner == S.user)
        return true;
    if (og)
    {
        int q = attr_pos(o->cls, og->id);
        tag_t grp = (!o->vals[q].null && !o->vals[q].n.empty()) ? (tag_t)o->vals[q].n[0] : NULLTAG;
        if (grp && st_is_member(S.user, grp))
            return true;
    }
    return false;
}

/* ------------------------------------------------------------------ */
/* Locks                                                              */
/* ------------------------------------------------------------------ */

static bool session_alive(int64_t sid)
{
    // Decides whether a lock holder still exists, and removes its session row if not. When the
    // query cannot be prepared the answer is true, so that a doubtful lock is respected and not
    // taken over.
    if (sid == S.session)
        return true;
    sqlite3_stmt *st = st_stmt("SELECT pid, start FROM qv_session WHERE id=?");
    if (!st)
        return true;
    sqlite3_bind_int64(st, 1, sid);
    bool alive = false;
    int64_t pid = 0, start = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
    {
        pid = sqlite3_column_int64(st, 0);
        start = sqlite3_column_int64(st, 1);
        alive = true;
    }
    sqlite3_reset(st);
    if (!alive)
        return false;
    // Signal 0 delivers nothing and merely tests that the pid exists; EPERM means it exists but
    // belongs to another user. The start time must match as well, since the system may have given
    // the pid to a new process.
    if (pid > 0 && (kill((pid_t)pid, 0) == 0 || errno == EPERM) && proc_start((pid_t)pid) == start)
        return true;
    /* The holder died: its session row goes, and with it every lock it held. */
    st = st_stmt("DELETE FROM qv_session WHERE id=?");
    if (st)
    {
        sqlite3_bind_int64(st, 1, sid);
        step_done(st);
    }
    return false;
}

/* Takes the row lock for this session; 7007 when a live session holds it. */
static int take_lock(tag_t tag)
{
    if (!S.session)
        return st_fail(920001, "Not logged in");
    // Another process may take or release the lock between the statements below, so the sequence
    // is tried again, at most three times, before the object is reported as locked.
    for (int attempt = 0; attempt < 3; attempt++)
    {
        // Test and set in one statement, so two processes cannot both succeed. Owner 0 means free;
        // our own id is accepted too, which makes taking a lock twice harmless.
        sqlite3_stmt *st = st_stmt("UPDATE qv_obj SET lock_owner=?1 WHERE tag=?2 AND lock_owner IN (0, ?1)");
        if (!st)
            return 920014;
        sqlite3_bind_int64(st, 1, S.session);
        sqlite3_bind_int64(st, 2, tag);
        int rc = step_done(st);
        if (rc)
            return rc;
        if (sqlite3_changes(S.db) > 0)
            return 0;
        st = st_stmt("SELECT lock_owner FROM qv_obj WHERE tag=?");
        if (!st)
            return 920014;
        sqlite3_bind_int64(st, 1, tag);
        int64_t holder = -1;
        if (sqlite3_step(st) == SQLITE_ROW)
            holder = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        // holder keeps its initial -1 only when the object has no row any more, as lock owners are
        // 0 or a session id.
        if (holder < 0)
            return st_fail(920002, "Object %u no longer exists", tag);
        if (session_alive(holder))
            return st_fail(7007, "Object %s is locked by another process", st_uid_of(tag).c_str());
        // The old holder is named in the condition. If another process has taken over the dead
        // session's lock first, nothing matches here and the loop looks again.
        st = st_stmt("UPDATE qv_obj SET lock_owner=?1 WHERE tag=?2 AND lock_owner=?3");
        if (!st)
            return 920014;
        sqlite3_bind_int64(st, 1, S.session);
        sqlite3_bind_int64(st, 2, tag);
        sqlite3_bind_int64(st, 3, holder);
        rc = step_done(st);
        if (rc)
            return rc;
        if (sqlite3_changes(S.db) > 0)
            return 0;
    }
    return st_fail(7007, "Object %s is locked by another process", st_uid_of(tag).c_str());
}

// Only a lock of this session is released. If the row is locked by someone else or is gone,
// nothing changes and the result is still 0.
static int drop_lock(tag_t tag)
{
    sqlite3_stmt *st = st_stmt("UPDATE qv_obj SET lock_owner=0 WHERE tag=? AND lock_owner=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int64(st, 2, S.session);
    return step_done(st);
}

// Locks an object for changes. With rereading the values are read again once the lock is held,
// since another process may have changed them before; from then on they are stable.
int st_lock(tag_t tag, bool rereading, bool check_access)
{
    if (S.deleted.count(tag))
        return 0;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    // An object already locked is not read again, even when rereading is asked for, so its pending
    // changes survive. A new object has no row to lock, so the flag is enough.
    if (o->locked || !o->in_db)
    {
        o->locked = true;
        return 0;
    }
    if (check_access && !st_can_write(tag))
        return st_fail(515001, "No write access to object %s", st_uid_of(tag).c_str());
    int rc = take_lock(tag);
    if (rc)
        return rc;
    touch(tag);
    o->locked = true;
    if (rereading)
        reread(o);
    return 0;
}

// Releases the lock and drops pending changes. An object that was not locked is simply brought up
// to date with the database. A save must come before this if the changes are to be kept.
int st_unlock(tag_t tag)
{
    if (S.deleted.count(tag))
        return 0;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    if (!o->in_db)
        return 0; /* a new, never-saved instance: nothing to release or re-read */
    touch(tag);
    if (o->locked)
    {
        int rc = drop_lock(tag);
        if (rc)
            return rc;
        o->locked = false;
        if (!o->dirty)
        {
            /* Nobody else could write it while this session held the lock, and nothing is
             * pending: the values in memory are the stored ones, no need to read them again. */
            o->keep_date = o->keep_user = false;
            return 0;
        }
    }
    // The caller gets no error for lost changes, so the system log is the place where the loss can
    // be seen.
    if (o->dirty)
        st_syslog("Changes of object %s dropped: it was released without a save", st_uid_of(tag).c_str());
    reread(o);
    return 0;
}

// Marks the object as loaded as class "as", or as its own class when that is 0; "as" must be its
// class or an ancestor. The lock is taken only for lock == 1. A deleted tag succeeds and does
// nothing.
int st_load(tag_t tag, int as, int lock, bool check_access)
{
    // Must come before fetch: trimming later could free the entry that o points to.
    trim_cache();
    if (S.deleted.count(tag))
        return 0;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    if (as && !st_is_descendant(o->cls, as))
        return st_fail(920002, "Object %s is not of class %s", st_uid_of(tag).c_str(), S.classes[as].name.c_str());
    if (lock == 1)
    {
        int rc = st_lock(tag, true, check_access);
        if (rc)
            return rc;
    }
    o->loaded = true;
    o->loaded_as = as ? as : o->cls;
    return 0;
}

// With lock 1 this is a load with lock. With other values it goes through st_unlock, so it gives
// up a lock that is held, drops unsaved changes and reads the values again where needed.
int st_refresh(tag_t tag, int as, int lock, bool check_access)
{
    if (S.deleted.count(tag))
        return 0;
    if (lock == 1)
        return st_load(tag, as, 1, check_access);
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    if (as && !st_is_descendant(o->cls, as))
        return st_fail(920002, "Object %s is not of class %s", st_uid_of(tag).c_str(), S.classes[as].name.c_str());
    int rc = st_unlock(tag);
    if (rc)
        return rc;
    o->loaded = true;
    o->loaded_as = as ? as : o->cls;
    return 0;
}

int st_unload(tag_t tag)
{
    if (S.deleted.count(tag))
        return 0;
    // Neither cached nor parked means that this session holds nothing of the object, so it is
    // enough to check that the tag exists.
    auto it = S.cache.find(tag);
    if (it == S.cache.end() && !S.parked.count(tag))
        return fetch(tag) ? 0 : st_fail(920002, "Invalid object tag %u", tag);
    // A parked object is fetched first, which restores its locked flag; without that its lock in
    // the database would not be released below.
    st_obj *o = it != S.cache.end() ? it->second : fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    touch(tag);
    if (!o->in_db)
    {
        /* never saved: nothing of it is kept */
        forget(tag);
        return 0;
    }
    if (o->locked)
    {
        int rc = drop_lock(tag);
        if (rc)
            return rc;
    }
    if (o->dirty)
        st_syslog("Changes of object %s dropped: it was unloaded without a save", st_uid_of(tag).c_str());
    forget(tag);
    return 0;
}

/* ------------------------------------------------------------------ */
/* Index maintenance                                                  */
/* ------------------------------------------------------------------ */

typedef std::set<std::pair<uint32_t, std::string>> idx_set;
// Sets of attribute and string, and of attribute and target. Being sets they drop repeated values,
// and two of them can be compared entry by entry to find what a save has to change.
typedef std::set<std::pair<uint32_t, tag_t>> ref_set;

// Works out which index entries a set of values should have: the strings of indexed attributes and
// all references that are not 0. Row-kept lists are left out because rows_write_one looks after
// their references itself.
static void index_entries(int cls, const std::vector<st_value> &vals, idx_set &idx, ref_set &refs)
{
    const st_class &c = S.classes[cls];
    for (size_t i = 0; i < c.attrs.size() && i < vals.size(); i++)
    {
        const st_attr &a = S.attrs[c.attrs[i]];
        const st_value &v = vals[i];
        if (v.null || (a.flags & ST_ATTR_ROWS))
            continue;
        if (a.type == ST_STRING && (a.flags & ST_ATTR_INDEXED))
            for (const auto &s : v.s)
                idx.insert({a.id, s});
        if (a.type == ST_TREF || a.type == ST_UREF)
            for (int64_t t : v.n)
                if (t)
                    refs.insert({a.id, (tag_t)t});
    }
}

static int apply_index(tag_t tag, int cls, const idx_set &old_i, const ref_set &old_r, const idx_set &new_i,
                       const ref_set &new_r)
{
    // Touches only the entries that differ. With old values A, B and new values B, C the entry for
    // A is deleted, C is inserted and B is not written. Passing empty new sets removes everything,
    // which is how delete_row uses it.
    for (const auto &e : old_i)
        if (!new_i.count(e))
        {
            sqlite3_stmt *st = st_stmt("DELETE FROM qv_idx WHERE attr=? AND val=? AND tag=?");
            if (!st)
                return 920014;
            sqlite3_bind_int(st, 1, (int)e.first);
            // SQLITE_STATIC avoids a copy. That is allowed because the string belongs to the set
            // and outlives the step right below.
            sqlite3_bind_text(st, 2, e.second.data(), (int)e.second.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, tag);
            if (int rc = step_done(st))
                return rc;
        }
    for (const auto &e : new_i)
        if (!old_i.count(e))
        {
            sqlite3_stmt *st = st_stmt("INSERT OR IGNORE INTO qv_idx(attr, val, tag, cls) VALUES(?, ?, ?, ?)");
            if (!st)
                return 920014;
            sqlite3_bind_int(st, 1, (int)e.first);
            sqlite3_bind_text(st, 2, e.second.data(), (int)e.second.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, tag);
            sqlite3_bind_int(st, 4, cls);
            if (int rc = step_done(st))
                return rc;
        }
    for (const auto &e : old_r)
        if (!new_r.count(e))
        {
            sqlite3_stmt *st = st_stmt("DELETE FROM qv_ref WHERE target=? AND attr=? AND tag=?");
            if (!st)
                return 920014;
            sqlite3_bind_int64(st, 1, e.second);
            sqlite3_bind_int(st, 2, (int)e.first);
            sqlite3_bind_int64(st, 3, tag);
            if (int rc = step_done(st))
                return rc;
        }
    for (const auto &e : new_r)
        if (!old_r.count(e))
        {
            sqlite3_stmt *st = st_stmt("INSERT OR IGNORE INTO qv_ref(target, attr, tag, cls) VALUES(?, ?, ?, ?)");
            if (!st)
                return 920014;
            sqlite3_bind_int64(st, 1, e.second);
            sqlite3_bind_int(st, 2, (int)e.first);
            sqlite3_bind_int64(st, 3, tag);
            sqlite3_bind_int(st, 4, cls);
            if (int rc = step_done(st))
                return rc;
        }
    return 0;
}

/* Writes the object's row and index entries (inside a transaction). */
static int write_row(st_obj *o, const std::string &blob, int64_t owner)
{
    // The old entries come from the object's stored blob and not from the database, so stored has
    // to match the row. That is why callers update it only after a commit.
    idx_set oi, ni;
    ref_set orf, nrf;
    if (o->in_db)
    {
        std::vector<st_value> old;
        unpack(o->cls, o->stored, old);
        index_entries(o->cls, old, oi, orf);
    }
    index_entries(o->cls, o->vals, ni, nrf);
    sqlite3_stmt *st;
    // Both statements use the same numbers for blob, owner and tag, so the binds below serve
    // either one; the class is needed for the insert alone.
    if (o->in_db)
        st = st_stmt("UPDATE qv_obj SET vals=?1, lock_owner=?2 WHERE tag=?3");
    else
        st = st_stmt("INSERT INTO qv_obj(vals, lock_owner, tag, class) VALUES(?1, ?2, ?3, ?4)");
    if (!st)
        return 920014;
    sqlite3_bind_blob(st, 1, blob.data(), (int)blob.size(), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, owner);
    sqlite3_bind_int64(st, 3, o->tag);
    if (!o->in_db)
        sqlite3_bind_int(st, 4, o->cls);
    if (int rc = step_done(st))
        return rc;
    // An update that hits no row means that the object has been deleted elsewhere. The error makes
    // the caller roll back, so no index entries are left for it.
    if (o->in_db && sqlite3_changes(S.db) == 0)
        return st_fail(920002, "Object %s no longer exists", st_uid_of(o->tag).c_str());
    int rc = apply_index(o->tag, o->cls, oi, orf, ni, nrf);
    // A changed object whose lists were not replaced skips the rewrite of their rows, which
    // matters for long lists.
    if (rc == 0 && !S.rows_pos[o->cls].empty() && (!o->in_db || o->rows_dirty))
        rc = rows_write(o, false);
    return rc;
}

/* ------------------------------------------------------------------ */
/* Creation                                                           */
/* ------------------------------------------------------------------ */

static void set_single(st_obj *o, const char *name, int64_t n)
{
    // A class without the named attribute is passed over in silence. st_create and stamp can
    // therefore set owner and date attributes without knowing whether the class has them.
    const st_attr *a = st_attr_of_class(o->cls, name);
    if (!a)
        return;
    st_value &v = o->vals[attr_pos(o->cls, a->id)];
    v.null = false;
    v.n.assign(1, n);
    v.s.clear();
}

// Makes the object in memory only; its row appears with the first st_save. The tag is already
// final, so other objects can refer to it before then. It starts locked, loaded and changed, with
// defaults, owner, dates and type filled in.
int st_create(int cls, tag_t *tag)
{
    *tag = NULLTAG;
    trim_cache();
    if (!st_class_by_id(cls))
        return st_fail(920003, "No such class");
    tag_t t;
    int rc = alloc_tag(&t);
    if (rc)
        return rc;
    st_obj *o = new st_obj;
    o->tag = t;
    o->cls = cls;
    o->vals.assign(S.classes[cls].attrs.size(), st_value());
    for (size_t i = 0; i < o->vals.size(); i++)
    {
        const st_attr &a = S.attrs[S.classes[cls].attrs[i]];
        if (a.has_default)
            o->vals[i] = a.def;
    }
    o->locked = true;
    o->loaded = true;
    o->loaded_as = cls;
    o->dirty = true;
    /* Workspace objects start owned by the session's user and group. */
    if (S.user)
    {
        set_single(o, "owning_user", S.user);
        set_single(o, "last_mod_user", S.user);
    }
    if (S.group)
        set_single(o, "owning_group", S.group);
    int64_t now = st_date_pack(st_now());
    set_single(o, "creation_date", now);
    set_single(o, "last_mod_date", now);
    const st_attr *ot = st_attr_of_class(cls, "object_type");
    if (ot)
    {
        st_value &v = o->vals[attr_pos(cls, ot->id)];
        v.null = false;
        v.s.assign(1, S.classes[cls].name);
    }
    S.cache[t] = o;
    // Logged so that rolling back a mark forgets the object again.
    touch(t);
    *tag = t;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Values                                                             */
/* ------------------------------------------------------------------ */

int st_check_writable(tag_t tag)
{
    // Three answers: 0 to go ahead, 1 for a deleted object, which st_set turns into a quiet
    // success, and otherwise an error code that has been reported.
    if (S.deleted.count(tag))
        return 1;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    if (!o->in_db || o->locked)
        return 0;
    return st_fail(51003, "Object %s is write-protected: it is neither new nor locked by this session",
                   st_uid_of(tag).c_str());
}

// Checks a value against the attribute's definition before it reaches vals. Null passes for any
// attribute that can be written. It may read the referenced objects into the cache.
static int check_value(const st_attr &a, const st_value &v)
{
    if (a.flags & ST_ATTR_PSEUDO)
        return st_fail(920009, "Attribute '%s' cannot be written", a.name.c_str());
    if (!v.null)
    {
        size_t count = a.type == ST_STRING ? v.s.size() : v.n.size();
        // A value carries strings or numbers, and filling the side that does not fit the
        // attribute's type is refused.
        if (a.type == ST_STRING ? !v.n.empty() : !v.s.empty())
            return st_fail(920005, "Value of the wrong type for attribute '%s'", a.name.c_str());
        // A length of 1 is a single value and a greater one is the highest count allowed; with
        // other lengths, such as -1, the count is not limited.
        if (a.length == 1 && count > 1)
            return st_fail(920009, "Attribute '%s' holds a single value", a.name.c_str());
        if (a.length > 1 && count > (size_t)a.length)
            return st_fail(920009, "Attribute '%s' holds at most %d values", a.name.c_str(), a.length);
        // size() counts bytes, so a character that takes two bytes in UTF-8 uses up two of
        // max_len.
        if (a.type == ST_STRING && a.max_len > 0)
            for (const auto &s : v.s)
                if (s.size() > (size_t)a.max_len)
                    return st_fail(920006, "Value of '%s' is longer than %d characters", a.name.c_str(), a.max_len);
        // A typed reference must point to a live object of the given class or a subclass. 0 is
        // allowed as an empty slot in a list. The untyped kind below accepts any live object.
        if (a.type == ST_TREF && a.ref_cls)
            for (int64_t t : v.n)
            {
                if (!t)
                    continue;
                st_obj *r = fetch((tag_t)t);
                if (!r || !st_is_descendant(r->cls, a.ref_cls))
                    return st_fail(920005, "Attribute '%s' must reference a %s", a.name.c_str(),
                                   S.classes[a.ref_cls].name.c_str());
            }
        if (a.type == ST_UREF)
            for (int64_t t : v.n)
                if (t && !fetch((tag_t)t))
                    return st_fail(920002, "Attribute '%s': invalid reference %u", a.name.c_str(), (tag_t)t);
    }
    return 0;
}

// Checks the value but not the lock; st_set is the way in for callers that need both. The change
// stays in memory until a save, and a failed check leaves the object untouched.
int st_set_raw(tag_t tag, uint32_t attr, const st_value &v)
{
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    int p = attr_pos(o->cls, attr);
    if (p < 0)
        return st_fail(515156, "Attribute not defined for class %s", S.classes[o->cls].name.c_str());
    const st_attr &a = S.attrs[attr];
    if (int rc = check_value(a, v))
        return rc;
    touch(tag);
    o->vals[p] = v;
    if (a.length == -1 && !v.null && v.s.empty() && v.n.empty())
        o->vals[p].null = true; /* an empty list is stored as no value */
    o->dirty = true;
    // Tells the next save to rewrite the list's rows, and rows_load not to trust the cached
    // values.
    if (a.flags & ST_ATTR_ROWS)
        o->rows_dirty = true;
    return 0;
}

int st_set(tag_t tag, uint32_t attr, const st_value &v)
{
    int rc = st_check_writable(tag);
    if (rc == 1)
        return 0;
    if (rc)
        return rc;
    return st_set_raw(tag, attr, v);
}

// Gives the working state, including changes not yet saved. v is null when the call fails. The
// pseudo attribute has no slot in the blob, so its value is made from the tag.
int st_get(tag_t tag, uint32_t attr, st_value &v)
{
    v = st_value();
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    if (attr == S.pid_attr && attr)
    {
        v.null = false;
        v.s.push_back(st_uid_of(tag));
        return 0;
    }
    int p = attr_pos(o->cls, attr);
    if (p < 0)
        return st_fail(515156, "Attribute not defined for class %s", S.classes[o->cls].name.c_str());
    v = o->vals[p];
    return 0;
}

void st_keep_mod_stamp(tag_t tag, bool date, bool user)
{
    st_obj *o = fetch(tag);
    if (!o)
        return;
    if (date)
        o->keep_date = true;
    if (user)
        o->keep_user = true;
}

bool st_save_required(tag_t tag)
{
    st_obj *o = fetch(tag);
    return o && (o->dirty || !o->in_db);
}

// Stores one value at once, without waiting for st_save and without asking for a lock. Other
// pending changes of the object stay in memory and are not written along with it.
int st_write_through(tag_t tag, uint32_t attr, const st_value &v)
{
    if (S.deleted.count(tag))
        return 0;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    int p = attr_pos(o->cls, attr);
    if (p < 0)
        return st_fail(515156, "Attribute not defined for class %s", S.classes[o->cls].name.c_str());
    if (int rc = check_value(S.attrs[attr], v))
        return rc;
    touch(tag);
    o->vals[p] = v;
    // Without a row there is nothing to write to, so the value waits in memory for the first save.
    if (!o->in_db)
    {
        o->dirty = true;
        if (S.attrs[attr].flags & ST_ATTR_ROWS)
            o->rows_dirty = true;
        return 0;
    }
    if (S.attrs[attr].flags & ST_ATTR_ROWS)
    {
        int rc = st_tx_begin();
        if (rc)
            return rc;
        int64_t m = -1;
        rc = rows_write_one(tag, o->cls, attr, &v, &m);
        // The transaction is committed only if the rows were written. If ending it fails, an
        // earlier error keeps its code, and otherwise 920014 is returned.
        rc = st_tx_end(rc == 0) ? (rc ? rc : 920014) : rc;
        const std::vector<int> &rp = S.rows_pos[o->cls];
        // The rewrite gave the list new row numbers. Noting the highest one lets the next
        // rows_load recognise the cached list as current.
        for (size_t i = 0; i < rp.size() && rc == 0; i++)
            if (rp[i] == p && i < o->rows_max.size())
                o->rows_max[i] = m;
        return rc;
    }
    /* Store the stored state with this one value changed; other pending changes stay pending. */
    std::vector<st_value> stored;
    // Starts from the last stored values and not from vals. If both A and B are changed in memory
    // and B is written through, the row gets the old A and the new B.
    unpack(o->cls, o->stored, stored);
    stored[p] = v;
    int rc = st_tx_begin();
    if (rc)
        return rc;
    st_obj tmp;
    tmp.tag = o->tag;
    tmp.cls = o->cls;
    tmp.in_db = true;
    tmp.stored = o->stored;
    tmp.vals = stored;
    std::string blob = st_pack(o->cls, stored);
    int64_t owner = o->locked ? S.session : 0;
    if (!o->locked)
    {
        /* keep another session's lock as it is */
        sqlite3_stmt *st = st_stmt("SELECT lock_owner FROM qv_obj WHERE tag=?");
        if (st)
        {
            sqlite3_bind_int64(st, 1, tag);
            if (sqlite3_step(st) == SQLITE_ROW)
                owner = sqlite3_column_int64(st, 0);
            sqlite3_reset(st);
        }
    }
    rc = write_row(&tmp, blob, owner);
    if (rc)
    {
        st_tx_end(false);
        return rc;
    }
    rc = st_tx_end(true);
    // Updated only after the commit, so that stored keeps matching the row if the commit fails.
    if (rc == 0)
        o->stored = blob;
    // The object counts as changed after this, so st_save_required says yes and a later st_save
    // writes and stamps it. st_delete_clearing puts the earlier flag back itself.
    o->dirty = true;
    return rc;
}

// Adds one reference to the end of a row-kept list with a single insert, however long the list is.
// Returns -1, without an error report, when that is not possible, and the caller then has to take
// another way.
int st_append_through(tag_t tag, uint32_t attr, tag_t value)
{
    if (S.deleted.count(tag))
        return 0;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    int p = attr_pos(o->cls, attr);
    if (p < 0)
        return st_fail(515156, "Attribute not defined for class %s", S.classes[o->cls].name.c_str());
    const st_attr &a = S.attrs[attr];
    // Appending works only on rows that match memory: a new object has no rows yet, and a list
    // replaced in memory will have its rows rewritten by the next save.
    if (!(a.flags & ST_ATTR_ROWS) || !o->in_db || o->rows_dirty)
        return -1;
    st_value one;
    one.null = false;
    one.n.push_back((int64_t)value);
    if (int rc = check_value(a, one))
        return rc;
    int rc = st_tx_begin();
    if (rc)
        return rc;
    sqlite3_stmt *st = st_stmt("INSERT INTO qv_list(tag, attr, val) VALUES(?, ?, ?)");
    if (!st)
        rc = 920014;
    else
    {
        sqlite3_bind_int64(st, 1, tag);
        sqlite3_bind_int(st, 2, (int)attr);
        sqlite3_bind_int64(st, 3, (int64_t)value);
        rc = step_done(st);
    }
    // Read before the index insert below, which can change the connection's last row id.
    int64_t seq = rc == 0 ? sqlite3_last_insert_rowid(S.db) : -1;
    if (rc == 0 && value != NULLTAG)
        rc = rows_ref(true, (int64_t)value, attr, tag, o->cls);
    int rc2 = st_tx_end(rc == 0);
    if (rc)
        return rc;
    if (rc2)
        return rc2;
    // Memory follows only after the commit, so a failure leaves the cached list as it was.
    touch(tag);
    st_value &v = o->vals[(size_t)p];
    v.null = false;
    v.n.push_back((int64_t)value);
    const std::vector<int> &rp = S.rows_pos[o->cls];
    for (size_t i = 0; i < rp.size() && i < o->rows_max.size(); i++)
        if (rp[i] == p)
            o->rows_max[i] = seq;
    return 0;
}

// For a stored row-kept list the reference index answers with one lookup, however long the list
// is. The index knows nothing of pending replacements or of empty slots, so those cases search the
// values in memory.
bool st_list_has(tag_t tag, uint32_t attr, tag_t value)
{
    st_obj *o = fetch(tag);
    if (!o)
        return false;
    int p = attr_pos(o->cls, attr);
    if (p < 0)
        return false;
    if ((S.attrs[attr].flags & ST_ATTR_ROWS) && o->in_db && !o->rows_dirty && value != NULLTAG)
    {
        sqlite3_stmt *st = st_stmt("SELECT 1 FROM qv_ref WHERE target=? AND attr=? AND tag=?");
        if (!st)
            return false;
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

/* ------------------------------------------------------------------ */
/* Saves                                                              */
/* ------------------------------------------------------------------ */

static void stamp(st_obj *o)
{
    // Sets the modification date and user before a save. The S.stamp switch turns it off for all
    // objects, and the keep flags do so for this object alone.
    if (!S.stamp)
        return;
    if (!o->keep_date)
        set_single(o, "last_mod_date", st_date_pack(st_now()));
    if (!o->keep_user && S.user)
        set_single(o, "last_mod_user", S.user);
}

// Saves all the objects in one transaction, or none of them. First all are checked, then the rows
// are written, and only after the commit is the state in memory changed. A failure thus leaves the
// objects changed and locked, ready for another try.
int st_save(int n, const tag_t *tags, bool unload, bool check_access)
{
    if (n < 0 || (n > 0 && !tags))
        return st_fail(920009, "Bad arguments to save");
    trim_cache();
    std::vector<st_obj *> todo;
    for (int i = 0; i < n; i++)
    {
        if (S.deleted.count(tags[i]))
            continue;
        st_obj *o = fetch(tags[i]);
        if (!o)
            return st_fail(920002, "Invalid object tag %u", tags[i]);
        // A tag given twice is saved once; the second round would otherwise work on a state that
        // is already out of date.
        if (std::find(todo.begin(), todo.end(), o) != todo.end())
            continue;
        // Changes to an existing object may be saved only under its lock, or they could overwrite
        // what another session has written.
        if (o->in_db && o->dirty && !o->locked)
            return st_fail(51003, "Object %s is not locked by this session", st_uid_of(o->tag).c_str());
        if (check_access && o->dirty && !st_can_write(o->tag))
            return st_fail(515001, "No write access to object %s", st_uid_of(o->tag).c_str());
        todo.push_back(o);
    }
    if (todo.empty())
        return 0;
    /* Nothing pending and no lock to drop: the save writes nothing, so it opens no transaction
     * (a program saves the same clean objects many times a line). */
    bool writes = false;
    for (const st_obj *o : todo)
        if (o->dirty || !o->in_db || (unload && o->locked))
            writes = true;
    if (!writes)
    {
        for (const st_obj *o : todo)
        {
            const tag_t tag = o->tag;
            touch(tag);
            if (unload)
                forget(tag);
        }
        return 0;
    }
    int rc = st_tx_begin();
    if (rc)
        return rc;
    // The blobs are kept until after the commit, when they become the objects' new stored state.
    std::vector<std::string> blobs(todo.size());
    for (size_t i = 0; i < todo.size() && rc == 0; i++)
    {
        st_obj *o = todo[i];
        // A clean object needs no write of its values; if it is being unloaded, its lock still has
        // to go.
        if (!o->dirty && o->in_db)
        {
            if (unload && o->locked)
                rc = drop_lock(o->tag);
            continue;
        }
        // A new object received its dates and user in st_create, so only existing ones are
        // stamped.
        if (o->in_db)
            stamp(o);
        blobs[i] = st_pack(o->cls, o->vals);
        // Owner 0 gives up the lock in the same write that stores the values. Without unload the
        // session id is written, which also gives a new row its lock.
        rc = write_row(o, blobs[i], unload ? 0 : S.session);
    }
    if (rc)
    {
        st_tx_end(false);
        return rc;
    }
    rc = st_tx_end(true);
    if (rc)
        return rc;
    for (size_t i = 0; i < todo.size(); i++)
    {
        st_obj *o = todo[i];
        touch(o->tag);
        if (o->dirty || !o->in_db)
        {
            o->stored = std::move(blobs[i]);
            o->in_db = true;
            o->dirty = false;
            o->rows_dirty = false;
            o->keep_date = o->keep_user = false;
        }
        if (unload)
            forget(o->tag);
    }
    return 0;
}

/* ------------------------------------------------------------------ */
/* Deletion                                                           */
/* ------------------------------------------------------------------ */

static int referrers(tag_t target, std::vector<std::pair<tag_t, uint32_t>> &out)
{
    // Lists the object and attribute of each stored reference to the target. Row-kept lists are
    // covered too, as they write to the same index. The result is collected completely before use,
    // so callers may change the index while they go through it.
    out.clear();
    sqlite3_stmt *st = st_stmt("SELECT tag, attr FROM qv_ref WHERE target=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, target);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({(tag_t)sqlite3_column_int64(st, 0), (uint32_t)sqlite3_column_int(st, 1)});
    sqlite3_reset(st);
    return 0;
}

// The new sets stay empty, so apply_index removes all entries of the object. The old ones come
// from the stored state, because pending changes were not indexed. Localised values and row-kept
// lists go as well. Runs inside the caller's transaction.
static int delete_row(st_obj *o)
{
    idx_set oi, ni;
    ref_set orf, nrf;
    std::vector<st_value> old;
    unpack(o->cls, o->stored, old);
    index_entries(o->cls, old, oi, orf);
    sqlite3_stmt *st = st_stmt("DELETE FROM qv_obj WHERE tag=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, o->tag);
    if (int rc = step_done(st))
        return rc;
    st = st_stmt("DELETE FROM qv_l10n WHERE tag=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, o->tag);
    if (int rc = step_done(st))
        return rc;
    if (!S.rows_pos[o->cls].empty())
        if (int rc = rows_write(o, true))
            return rc;
    return apply_index(o->tag, o->cls, oi, orf, ni, nrf);
}

// Deletes as many of the objects as it can, each in its own transaction. One that fails is skipped
// and the others go on; the result is the first error, or 0 if there was none.
int st_delete(int n, const tag_t *tags, bool check_access, int (*before_delete)(tag_t))
{
    if (n < 0 || (n > 0 && !tags))
        return st_fail(920009, "Bad arguments to delete");
    // Objects deleted in the same call do not block one another. If A and B refer to each other,
    // deleting A alone is refused, while deleting both succeeds.
    std::set<tag_t> set(tags, tags + n);
    int first = 0;
    for (int i = 0; i < n; i++)
    {
        tag_t t = tags[i];
        if (S.deleted.count(t))
            continue;
        st_obj *o = fetch(t);
        if (!o)
        {
            if (!first)
                first = st_fail(920002, "Invalid object tag %u", t);
            continue;
        }
        // An object without a row needs no transaction and no check for references; it is dropped
        // from memory and its tag is noted as deleted.
        if (!o->in_db)
        {
            forget(t);
            S.deleted.insert(t);
            continue;
        }
        if (check_access && !st_can_write(t))
        {
            int rc = st_fail(515001, "No write access to object %s", st_uid_of(t).c_str());
            if (!first)
                first = rc;
            continue;
        }
        std::vector<std::pair<tag_t, uint32_t>> refs;
        referrers(t, refs);
        bool used = false;
        for (auto &r : refs)
            if (!set.count(r.first) && !S.deleted.count(r.first))
                used = true;
        if (used)
        {
            int rc = st_fail(515110, "Object %s is still referenced and was not deleted", st_uid_of(t).c_str());
            if (!first)
                first = rc;
            continue;
        }
        // The lock keeps other sessions from changing the object while the callback and the delete
        // run.
        if (!o->locked)
        {
            int rc = take_lock(t);
            if (rc)
            {
                if (!first)
                    first = rc;
                continue;
            }
        }
        // The callback can refuse by returning an error code, and the object then stays. It runs
        // before the transaction opens, so it can make changes of its own through the store.
        if (before_delete)
        {
            int rc = before_delete(t);
            if (rc)
            {
                if (!first)
                    first = rc;
                continue;
            }
        }
        int rc = st_tx_begin();
        if (rc == 0)
            rc = delete_row(o);
        if (rc)
        {
            st_tx_end(false);
            if (!first)
                first = rc;
            continue;
        }
        rc = st_tx_end(true);
        if (rc)
        {
            if (!first)
                first = rc;
            continue;
        }
        touch(t);
        forget(t);
        S.deleted.insert(t);
    }
    return first;
}

// Removes the object's tag from every stored reference and then deletes the object, where
// st_delete alone would refuse. Access is not checked. An object that is already deleted gives 0.
int st_delete_clearing(tag_t tag, int (*before_delete)(tag_t))
{
    if (S.deleted.count(tag))
        return 0;
    st_obj *o = fetch(tag);
    if (!o)
        return st_fail(920002, "Invalid object tag %u", tag);
    std::vector<std::pair<tag_t, uint32_t>> refs;
    referrers(tag, refs);
    for (auto &r : refs)
    {
        // A reference to itself goes with the object and does not block st_delete, whose set
        // contains the tag.
        if (r.first == tag)
            continue;
        st_obj *ro = fetch(r.first);
        if (!ro)
            continue;
        int p = attr_pos(ro->cls, r.second);
        if (p < 0)
            continue;
        /* clear it in the stored state (write through) and in any pending state */
        std::vector<st_value> stored;
        unpack(ro->cls, ro->stored, stored);
        st_value v = stored[p];
        // The packed state has no row-kept lists, so their stored values must come from the rows.
        if (S.attrs[r.second].flags & ST_ATTR_ROWS)
            rows_read(r.first, r.second, v);
        // Takes out every occurrence and closes the gaps; 4, 9, 4 without 4 leaves 9. An empty
        // result becomes null, so the attribute then has no value.
        v.n.erase(std::remove(v.n.begin(), v.n.end(), (int64_t)tag), v.n.end());
        if (v.n.empty())
            v = st_value();
        st_value pend = ro->vals[p];
        pend.n.erase(std::remove(pend.n.begin(), pend.n.end(), (int64_t)tag), pend.n.end());
        if (pend.n.empty())
            pend = st_value();
        // st_write_through puts the stored value into vals and sets dirty. Both are put right
        // afterwards, so the referring object keeps its other pending edits of this list and does
        // not look changed if it was not.
        bool was_dirty = ro->dirty;
        int rc = st_write_through(r.first, r.second, v);
        if (rc)
            return rc;
        ro->vals[p] = pend;
        ro->dirty = was_dirty;
    }
    return st_delete(1, &tag, false, before_delete);
}

/* ------------------------------------------------------------------ */
/* Convenience accessors                                              */
/* ------------------------------------------------------------------ */

/* The object and its named attribute for the accessors below: 920002 for a bad tag, 515156 when
 * its class has no such attribute. */
static int named_attr(tag_t tag, const char *attr, st_obj **po, const st_attr **pa)
{
    *po = fetch(tag);
    if (!*po)
        return 920002;
    *pa = st_attr_of_class((*po)->cls, attr);
    // The object pointer is already set at this point, which lets named_attr_to_set name the class
    // in its message. Nothing is reported here, so the getters can be used to ask whether an
    // attribute exists.
    if (!*pa)
        return 515156;
    return 0;
}

/* The same lookup for a write, its failure reported. */
static int named_attr_to_set(tag_t tag, const char *attr, const st_attr **pa)
{
    st_obj *o = nullptr;
    int rc = named_attr(tag, attr, &o, pa);
    if (rc == 920002)
        return st_fail(920002, "Invalid object tag %u", tag);
    if (rc == 515156)
        return st_fail(515156, "Attribute '%s' not defined for class %s", attr, S.classes[o->cls].name.c_str());
    return rc;
}

// Returns the first value of the attribute. No value gives NULLTAG with result 0, so the result
// tells a missing attribute apart from an empty one.
int st_get_tag(tag_t tag, const char *attr, tag_t *v)
{
    *v = NULLTAG;
    st_obj *o = nullptr;
    const st_attr *a = nullptr;
    if (int rc = named_attr(tag, attr, &o, &a))
        return rc;
    const st_value &val = o->vals[attr_pos(o->cls, a->id)];
    if (!val.null && !val.n.empty())
        *v = (tag_t)val.n[0];
    return 0;
}

// The first string, or an empty one when there is no value. The pseudo attribute is answered from
// the tag, as in st_get.
int st_get_string(tag_t tag, const char *attr, std::string &v)
{
    v.clear();
    st_obj *o = nullptr;
    const st_attr *a = nullptr;
    if (int rc = named_attr(tag, attr, &o, &a))
        return rc;
    if (a->id == S.pid_attr)
    {
        v = st_uid_of(tag);
        return 0;
    }
    const st_value &val = o->vals[attr_pos(o->cls, a->id)];
    if (!val.null && !val.s.empty())
        v = val.s[0];
    return 0;
}

int st_get_int(tag_t tag, const char *attr, int64_t *v)
{
    *v = 0;
    st_obj *o = nullptr;
    const st_attr *a = nullptr;
    if (int rc = named_attr(tag, attr, &o, &a))
        return rc;
    const st_value &val = o->vals[attr_pos(o->cls, a->id)];
    if (!val.null && !val.n.empty())
        *v = val.n[0];
    return 0;
}

// NULLTAG clears the attribute: val stays null and no 0 is stored. The write goes through st_set,
// so the object must be new or locked.
int st_set_tag_by_name(tag_t tag, const char *attr, tag_t v)
{
    const st_attr *a = nullptr;
    if (int rc = named_attr_to_set(tag, attr, &a))
        return rc;
    st_value val;
    if (v)
    {
        val.null = false;
        val.n.push_back(v);
    }
    return st_set(tag, a->id, val);
}

// A null pointer clears the attribute, while an empty string is stored as a value.
int st_set_string_by_name(tag_t tag, const char *attr, const char *v)
{
    const st_attr *a = nullptr;
    if (int rc = named_attr_to_set(tag, attr, &a))
        return rc;
    st_value val;
    if (v)
    {
        val.null = false;
        val.s.push_back(v);
    }
    return st_set(tag, a->id, val);
}

/* ------------------------------------------------------------------ */
/* Finding                                                            */
/* ------------------------------------------------------------------ */

bool st_like(const char *p, const char *t, char any, char one)
{
    /* iterative wildcard match with backtracking on the last "any" */
    const char *star = nullptr, *resume = nullptr;
    while (*t)
    {
        // Try "any" with zero characters first, and remember where the pattern and the text stood.
        // A later "any" replaces the earlier one, which is enough because what lies before it has
        // already matched.
        if (any && *p == any)
        {
            star = p++;
            resume = t;
        }
        else if ((one && *p == one) || (*p && *p == *t))
        {
            p++;
            t++;
        }
        else if (star)
        {
            // Mismatch: let the last "any" take one character more and go on behind it. For "a*c"
            // and "abcc" it takes b, then bc, and the final c matches the end of the text.
            p = star + 1;
            t = ++resume;
        }
        else
            return false;
    }
    // The text is used up, so what is left of the pattern may consist only of "any" characters,
    // each standing for nothing.
    while (any && *p == any)
        p++;
    return *p == 0;
}

// Mind the order: the wanted class comes first and the object's class second, the other way round
// from st_is_descendant.
static bool class_ok(int cls, int obj_cls) { return st_is_descendant(obj_cls, cls); }

/* Objects of cls (with subclasses), with their stored values, one class at a time. */
template <typename F> static int scan_class(int cls, F f)
{
    const st_class *c = st_class_by_id(cls);
    if (!c)
        return 920003;
    // f runs while the statement is still being read. It must not run the same SQL through
    // st_stmt, for example by a scan inside a scan, since that would restart this one. The blobs
    // come from the database, so unsaved changes are not seen.
    for (int sub : c->subtree)
    {
        sqlite3_stmt *st = st_stmt("SELECT tag, vals FROM qv_obj WHERE class=?");
        if (!st)
            return 920014;
        sqlite3_bind_int(st, 1, sub);
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            const void *b = sqlite3_column_blob(st, 1);
            std::string blob(b ? (const char *)b : "", (size_t)sqlite3_column_bytes(st, 1));
            f((tag_t)sqlite3_column_int64(st, 0), blob);
        }
        sqlite3_reset(st);
    }
    return 0;
}

// Gives the finders a common form: ascending tags, no repeats, and without objects deleted in this
// session. st_find_string_among needs the order for its intersection, and st_find_one takes the
// first.
static void sort_unique(std::vector<tag_t> &v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.erase(std::remove_if(v.begin(), v.end(), [](tag_t t) { return S.deleted.count(t) != 0; }), v.end());
}

// Exact search for a string value in a class and its subclasses, on the stored state. The uid
// attribute is decoded directly, an indexed attribute uses qv_idx, and any other is found by
// scanning the class. A uid that is malformed or unknown gives an empty result and no error.
int st_find_string(int cls, uint32_t attr, const char *value, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls))
        return 920009;
    std::string val = value ? value : "";
    if (attr == S.pid_attr)
    {
        tag_t t = NULLTAG;
        st_tag_of_uid(val.c_str(), &t);
        int oc = 0;
        if (t && st_class_of(t, &oc) == 0 && class_ok(cls, oc))
            out.push_back(t);
        return 0;
    }
    if (a->flags & ST_ATTR_INDEXED)
    {
        sqlite3_stmt *st = st_stmt("SELECT tag, cls FROM qv_idx WHERE attr=? AND val=?");
        if (!st)
            return 920014;
        sqlite3_bind_int(st, 1, (int)attr);
        sqlite3_bind_text(st, 2, val.data(), (int)val.size(), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (class_ok(cls, sqlite3_column_int(st, 1)))
                out.push_back((tag_t)sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
    else
    {
        int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
            st_value v;
            blob_value(blob, attr, v);
            // An attribute of another type without an index matches nothing here.
            if (a->type == ST_STRING)
            {
                for (const auto &s : v.s)
                    if (s == val)
                    {
                        out.push_back(t);
                        break;
                    }
                if (v.null && val.empty())
                    return;
            }
        });
        if (rc)
            return rc;
    }
    sort_unique(out);
    return 0;
}

// Like st_find_string, but tests only the given candidates, so the cost depends on their number
// and not on how many objects hold the value. among must be in ascending order for a uid search,
// because set_intersection needs both ranges sorted.
int st_find_string_among(int cls, uint32_t attr, const char *value, const std::vector<tag_t> &among,
                         std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls))
        return 920009;
    if (attr == S.pid_attr)
    {
        std::vector<tag_t> all;
        if (int rc = st_find_string(cls, attr, value, all))
            return rc;
        std::set_intersection(all.begin(), all.end(), among.begin(), among.end(), std::back_inserter(out));
        return 0;
    }
    std::string val = value ? value : "";
    for (tag_t t : among)
    {
        if (a->flags & ST_ATTR_INDEXED)
        {
            sqlite3_stmt *st = st_stmt("SELECT cls FROM qv_idx WHERE attr=? AND val=? AND tag=?");
            if (!st)
                return 920014;
            sqlite3_bind_int(st, 1, (int)attr);
            sqlite3_bind_text(st, 2, val.data(), (int)val.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, t);
            bool hit = false;
            while (sqlite3_step(st) == SQLITE_ROW)
                if (class_ok(cls, sqlite3_column_int(st, 0)))
                    hit = true;
            sqlite3_reset(st);
            if (hit)
                out.push_back(t);
            continue;
        }
        sqlite3_stmt *st = st_stmt("SELECT class, vals FROM qv_obj WHERE tag=?");
        if (!st)
            return 920014;
        sqlite3_bind_int64(st, 1, t);
        bool hit = false;
        // The class test comes before the blob is unpacked; a candidate without a row, such as an
        // unsaved object, is no hit.
        if (sqlite3_step(st) == SQLITE_ROW && class_ok(cls, sqlite3_column_int(st, 0)) && a->type == ST_STRING)
        {
            const void *b = sqlite3_column_blob(st, 1);
            std::string blob(b ? (const char *)b : "", (size_t)sqlite3_column_bytes(st, 1));
            st_value v;
            blob_value(blob, attr, v);
            for (const auto &s : v.s)
                if (s == val)
                    hit = true;
        }
        sqlite3_reset(st);
        if (hit)
            out.push_back(t);
    }
    sort_unique(out);
    return 0;
}

// Wildcard search with the session's characters from st_set_wild, on the stored state. The uid
// attribute knows no wildcards and is passed on as an exact search.
int st_find_like(int cls, uint32_t attr, const char *pattern, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls))
        return 920009;
    std::string pat = pattern ? pattern : "";
    char any = S.wild_any, one = S.wild_one;
    if (attr == S.pid_attr)
        return st_find_string(cls, attr, pattern, out);
    if (a->flags & ST_ATTR_INDEXED)
    {
        /* the literal prefix before the first wildcard bounds the index range */
        size_t cut = pat.size();
        for (size_t i = 0; i < pat.size(); i++)
            if ((any && pat[i] == any) || (one && pat[i] == one))
            {
                cut = i;
                break;
            }
        std::string lo = pat.substr(0, cut);
        // Values that begin with lo sort below lo followed by 0xFF bytes, as that byte does not
        // occur in UTF-8. With "*" as wildcard the pattern AB*1 reads the range that starts with
        // AB, and a pattern that begins with the wildcard reads all values of the attribute.
        std::string hi = lo + std::string(4, '\xff');
        sqlite3_stmt *st = st_stmt("SELECT tag, cls, val FROM qv_idx WHERE attr=? AND val>=? AND val<?");
        if (!st)
            return 920014;
        sqlite3_bind_int(st, 1, (int)attr);
        sqlite3_bind_text(st, 2, lo.data(), (int)lo.size(), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, hi.data(), (int)hi.size(), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            const char *v = (const char *)sqlite3_column_text(st, 2);
            // The range only guarantees the prefix, so the whole pattern is still matched against
            // each value.
            if (class_ok(cls, sqlite3_column_int(st, 1)) && st_like(pat.c_str(), v ? v : "", any, one))
                out.push_back((tag_t)sqlite3_column_int64(st, 0));
        }
        sqlite3_reset(st);
    }
    else
    {
        int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
            st_value v;
            blob_value(blob, attr, v);
            // An object without a value is tested as an empty string, so a pattern of just the
            // "any" character finds it.
            if (v.null && st_like(pat.c_str(), "", any, one))
                out.push_back(t);
            for (const auto &s : v.s)
                if (st_like(pat.c_str(), s.c_str(), any, one))
                {
                    out.push_back(t);
                    break;
                }
        });
        if (rc)
            return rc;
    }
    sort_unique(out);
    return 0;
}

// Finds the objects of a class whose attribute points to the target, from the reference index. The
// index is written by saves, so references still pending are not found.
int st_find_ref(int cls, uint32_t attr, tag_t target, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls))
        return 920009;
    if (target == NULLTAG)
    {
        /* objects whose reference is empty: no index entry, so scan */
        int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
            st_value v;
            blob_value(blob, attr, v);
            if (v.null || v.n.empty())
                out.push_back(t);
        });
        if (rc)
            return rc;
        sort_unique(out);
        return 0;
    }
    sqlite3_stmt *st = st_stmt("SELECT tag, cls FROM qv_ref WHERE target=? AND attr=?");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, target);
    sqlite3_bind_int(st, 2, (int)attr);
    while (sqlite3_step(st) == SQLITE_ROW)
        if (class_ok(cls, sqlite3_column_int(st, 1)))
            out.push_back((tag_t)sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    sort_unique(out);
    return 0;
}

int st_find_class(int cls, std::vector<tag_t> &out)
{
    out.clear();
    const st_class *c = st_class_by_id(cls);
    if (!c)
        return 920003;
    for (int sub : c->subtree)
    {
        sqlite3_stmt *st = st_stmt("SELECT tag FROM qv_obj WHERE class=?");
        if (!st)
            return 920014;
        sqlite3_bind_int(st, 1, sub);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back((tag_t)sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
    sort_unique(out);
    return 0;
}

// Looks the class up without regard to case and the attribute exactly. With several matches the
// lowest tag is returned. An unknown name, a failed search and no match all give NULLTAG.
tag_t st_find_one(const char *cls, const char *attr, const char *value)
{
    const st_class *c = st_class_by_name(cls);
    if (!c)
        return NULLTAG;
    const st_attr *a = st_attr_of_class(c->id, attr);
    if (!a)
        return NULLTAG;
    std::vector<tag_t> out;
    if (st_find_string(c->id, a->id, value, out) != 0 || out.empty())
        return NULLTAG;
    return out[0];
}

/* ------------------------------------------------------------------ */
/* Markpoints: SQLite savepoints inside one open transaction          */
/* ------------------------------------------------------------------ */

int st_mark_place(tag_t *mark)
{
    *mark = NULLTAG;
    if (!S.db)
        return st_fail(920001, "Not logged in");
    // The first mark opens the transaction that holds all later work, and it stays open until the
    // last mark is gone. Saves made meanwhile are not visible to other processes, and other
    // writers have to wait.
    if (S.marks.empty())
    {
        if (int rc = exec_sql("BEGIN IMMEDIATE"))
            return rc;
    }
    st_mark m;
    m.handle = st_new_handle();
    // Counts up and is not reset when marks go, so savepoint names are not used again while the
    // process runs.
    m.serial = ++S.mark_serial;
    m.log_pos = S.touch_log.size();
    m.writes = S.writes;
    char sql[64];
    snprintf(sql, sizeof sql, "SAVEPOINT mk%d", m.serial);
    if (int rc = exec_sql(sql))
    {
        // If this call opened the transaction, it must also end it, or later saves would find a
        // transaction open without a mark.
        if (S.marks.empty())
            exec_sql("ROLLBACK");
        return rc;
    }
    S.marks.push_back(m);
    *mark = m.handle;
    return 0;
}

static int find_mark(tag_t mark)
{
    for (size_t i = 0; i < S.marks.size(); i++)
        if (S.marks[i].handle == mark)
            return (int)i;
    return -1;
}

// Takes database and cache back to the mark and removes it together with all marks placed after
// it. changed reports whether anything was written or touched since; it is worked out before the
// log is cut.
int st_mark_roll(tag_t mark, bool *changed)
{
    *changed = false;
    int i = find_mark(mark);
    if (i < 0)
        return st_fail(920015, "No such markpoint");
    st_mark m = S.marks[i];
    *changed = S.writes != m.writes || S.touch_log.size() != m.log_pos;
    char sql[96];
    // ROLLBACK TO undoes all work since the savepoint, including inner ones, but leaves the
    // savepoint itself, so RELEASE takes it away.
    snprintf(sql, sizeof sql, "ROLLBACK TO mk%d; RELEASE mk%d", m.serial, m.serial);
    int rc = exec_sql(sql);
    S.marks.resize(i);
    if (S.marks.empty())
        exec_sql("COMMIT");
    /* Drop the cached state of everything touched since the mark; the
     * database is back as it was, so they re-read on demand. */
    std::set<tag_t> touched(S.touch_log.begin() + (long)m.log_pos, S.touch_log.end());
    S.touch_log.resize(m.log_pos);
    for (tag_t t : touched)
    {
        forget(t);
        // An object deleted since the mark has its row back, so its tag must no longer count as
        // deleted.
        S.deleted.erase(t);
        int cls = 0;
        std::string blob;
        int64_t owner = 0;
        // The rolled-back row tells whether the lock was taken before the mark. If so, the fresh
        // cache entry is marked as locked again; a lock taken since the mark has disappeared with
        // the rollback. An unsaved object has no row and is simply gone.
        if (read_row(t, &cls, blob, &owner) == 0 && owner == S.session && S.session)
        {
            st_obj *o = fetch(t);
            if (o)
                o->locked = true;
        }
    }
    S.next_tag = S.tag_limit = 0; /* a tag block reserved since the mark is gone too */
    if (S.marks.empty())
        S.touch_log.clear();
    return rc;
}

// Removes a mark and keeps its changes: RELEASE merges them into the enclosing mark, or the commit
// below makes them final if it was the last. The touch log is kept while other marks remain, since
// they still need it.
int st_mark_forget(tag_t mark)
{
    int i = find_mark(mark);
    if (i < 0)
        return st_fail(920015, "No such markpoint");
    char sql[64];
    snprintf(sql, sizeof sql, "RELEASE mk%d", S.marks[i].serial);
    int rc = exec_sql(sql);
    S.marks.erase(S.marks.begin() + i);
    if (S.marks.empty())
    {
        int rc2 = exec_sql("COMMIT");
        // Report the first failure; a commit error counts only if the release itself went well.
        if (!rc)
            rc = rc2;
        S.touch_log.clear();
    }
    return rc;
}

/* ------------------------------------------------------------------ */
/* Localised values                                                   */
/* ------------------------------------------------------------------ */

int st_set_localized(tag_t tag, uint32_t attr, const char *lang, const std::vector<std::string> &vals,
                     const std::vector<std::string> &statuses)
{
    // Writes the values of one language at once, in a transaction of its own; no lock and no
    // st_save is involved. Values and statuses are each stored as one JSON array.
    if (!fetch(tag))
        return st_fail(920002, "Invalid object tag %u", tag);
    nlohmann::json jv = vals, js = statuses;
    // Done before the transaction opens, since dump throws for strings that are not valid UTF-8.
    std::string v = jv.dump(), s = js.dump();
    int rc = st_tx_begin();
    if (rc)
        return rc;
    sqlite3_stmt *st = st_stmt("INSERT OR REPLACE INTO qv_l10n(tag, attr, lang, vals, statuses) VALUES(?, ?, ?, ?, ?)");
    if (!st)
    {
        st_tx_end(false);
        return 920014;
    }
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    sqlite3_bind_text(st, 3, lang, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, v.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, s.c_str(), -1, SQLITE_TRANSIENT);
    rc = step_done(st);
    if (rc)
    {
        st_tx_end(false);
        return rc;
    }
    touch(tag);
    return st_tx_end(true);
}

// Gives one entry per language, in order of the language code. Text that is not a JSON array gives
// that language an empty list, and elements that are not strings are skipped. The statuses are not
// returned.
int st_get_localized(tag_t tag, uint32_t attr, std::vector<std::pair<std::string, std::vector<std::string>>> &out)
{
    out.clear();
    sqlite3_stmt *st = st_stmt("SELECT lang, vals FROM qv_l10n WHERE tag=? AND attr=? ORDER BY lang");
    if (!st)
        return 920014;
    sqlite3_bind_int64(st, 1, tag);
    sqlite3_bind_int(st, 2, (int)attr);
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        std::vector<std::string> vals;
        nlohmann::json j = nlohmann::json::parse((const char *)sqlite3_column_text(st, 1), nullptr, false);
        if (j.is_array())
            for (auto &e : j)
                if (e.is_string())
                    vals.push_back(e.get<std::string>());
        out.emplace_back((const char *)sqlite3_column_text(st, 0), vals);
    }
    sqlite3_reset(st);
    return 0;
}
