/* Store internals shared by the store's own source files (not by other modules).
 *
 * THE OBJECT STORE
 * ================
 *
 * The store keeps every persistent object of a site in one SQLite database, "site.db" in
 * the site folder, run in WAL mode so that readers never wait for a writer and a second
 * process waits (busy timeout) instead of failing. Everything above it (RUX and the business
 * modules) sees objects, tags and values through the st_ calls of qv_store.h; only the
 * store's own files touch SQLite.
 *
 * Tables
 * ------
 *   qv_meta(key, value)           site facts, among them "uid_prefix" (8 characters); written when
 *                                 the site is made, never after, so each is read once per open.
 *   qv_class(id, name, parent, app)
 *   qv_attr(id, class, name, type, max_len, ref_class, length, flags, def, lov)
 *                                 the schema as data: read once at open into st_g.classes and
 *                                 st_g.attrs; a class's attribute list is its ancestors' first,
 *                                 then its own, and a value's position in a row follows it.
 *   qv_obj(tag PK, class, lock_owner, vals)
 *                                 one row per persistent object. The tag is the rowid, so a
 *                                 read by tag is one b-tree probe. lock_owner is the id of the
 *                                 qv_session row holding the modify lock, 0 for none. Index
 *                                 qv_obj_class(class) lets enquiries scan one class alone.
 *   qv_idx(attr, val, tag, cls)   WITHOUT ROWID, key (attr, val, tag): one entry per value of a
 *                                 string attribute flagged ST_ATTR_INDEXED (ids, names, types,
 *                                 what a site declares searched). cls rides along so a lookup
 *                                 filters by class from the index alone.
 *   qv_ref(target, attr, tag, cls) WITHOUT ROWID: one entry per non-null reference, for
 *                                 where-used, reference enquiries and delete checks; except
 *                                 references flagged ST_ATTR_REF_SCAN (owner, group and last
 *                                 modifier of every workspace object, on sites made since):
 *                                 nearly every object has them, while only enquiries by owner
 *                                 and the deletion of a user or group read them, so those
 *                                 read the rows of the classes that have the attribute instead
 *                                 of writing three index rows per object saved.
 *   qv_l10n(tag, attr, lang, vals, statuses)  localised values beside the master value.
 *   qv_list(seq, tag, attr, val)  one row per entry of a reference list flagged ST_ATTR_ROWS
 *                                 (a folder's contents), in seq order, instead of the packed
 *                                 row: appending one entry writes one row, whatever the list's
 *                                 length. seq comes from AUTOINCREMENT and is never reused, so a
 *                                 list's highest seq changes with every change of the list and
 *                                 tells whether a cached copy is still right. Such lists keep
 *                                 their qv_ref entries too (made here, not from the packed row).
 *                                 Made on the first open of a site whose schema has such lists.
 *   qv_session(id, pid, start, user)  one row per logged-in process (see Locks).
 *   qv_pref, qv_app               preferences (JSON lists) and registered applications.
 *   qv_counter('next_tag', value) the next free tag, handed out in blocks of 256. A block of
 *                                 which nothing is in use goes back (st_unload of the one
 *                                 never-saved instance it gave a tag to), and a rollback takes
 *                                 back a block reserved in it; a process never hands out a
 *                                 tag twice all the same (st_g.tag_floor): its modules may
 *                                 still know a tag that went back.
 *
 * Row and value format
 * --------------------
 * qv_obj.vals is a packed blob, one entry per non-null attribute, in attribute order:
 *     u32 attr id | u8 kind (1 numbers, 2 strings) | u32 count | elements
 * numbers are u64 each (ints, logicals, tags, dates packed as a sortable integer, doubles as
 * their bit pattern); strings are u32 length + bytes. All integers are little-endian. A null
 * value has no entry; an empty list is stored as null. The pseudo attribute (the uid) is
 * computed from the tag, never stored. Readers skip entries of attributes they do not know,
 * so adding an attribute to a class needs no rewrite of its rows.
 *
 * The cache
 * ---------
 * st_g.cache holds an st_obj per object touched in this session: its values, the packed
 * blob as stored (to diff index entries and to restore pending changes), and its session
 * state (loaded, locked, dirty, new). Objects are read on demand (st_fetch). When the cache
 * outgrows its mark, clean saved entries are "parked": their values are read again when next
 * used, and with them the lock, which the row's lock_owner records; of the load state only a bit
 * (unlocked, loaded as its own class) or, for the rare other cases, an entry is kept in memory,
 * so the objects a long run creates, locks or refreshes cost next to nothing while parked. What
 * an open markpoint or the line's savepoint has touched stays: rolling that work back reads it
 * anew. Nothing else depends on whether work is open.
 *
 * Sessions and locks
 * ------------------
 * A login inserts a qv_session row (pid and process start time). Taking a modify lock sets
 * qv_obj.lock_owner to that row's id, only where it is 0 or already ours; a row held by
 * another session is refused with 7007 unless that session is dead (its pid gone, or reused
 * by a process with another start time), in which case its row is deleted and the lock taken
 * over. Logout deletes the session row: a lock whose owner row is gone belongs to nobody, so
 * logout frees every lock at once without touching the objects. Inside a unit of work, an object
 * made since the last commit holds its lock only for the lines that made it: each commit of the
 * unit releases it (st_release_made_locks), unless it has changes pending or the session locked
 * it again itself, so that another process may lock and change what this one has committed.
 *
 * Saves, units of work and markpoints
 * -----------------------------------
 * A save writes the rows of the objects with changes (and new ones) and the difference
 * between their old and new index entries; changes that leave every value as stored write
 * nothing. Every write (save, write-through, lock, delete) is all or nothing on its own; the
 * first write opens the transaction with BEGIN IMMEDIATE, which takes SQLite's write lock at
 * once, so two writers never deadlock upgrading a read. Outside a unit of work, and inside one
 * while a markpoint is open, each write is a savepoint "tx" of the transaction, and outside a
 * unit the outermost write commits at once. Inside a unit with no markpoint, a savepoint per
 * write would cost more than the write itself (SQLite copies every page the write touches that
 * the transaction had touched before), so a data line has one savepoint, "ln", opened by its
 * first write and released at its end. A save makes every check that can refuse it (the item
 * id) before it writes anything, so only a database error can stop a write half done; such a
 * write rolls back to "ln" and drops the cached state of everything the line touched: the line
 * loses what it had written, never half a save. Inside one (st_unit_begin, the upload's read
 * loop) the transaction stays open: the
 * program marks each data line's end, and the first line end at least the window (10 ms)
 * after the transaction began commits it, so whole lines are committed together and a kill
 * loses whole lines only. st_unit_commit commits at once (before anything outside the
 * process must see the data); logout, close and exit commit too. Locks taken or released in a
 * unit reach other processes at its commit; until then they wait for the write lock, never
 * wrongly succeed. A markpoint is a savepoint "mkN" of the same transaction: rolling back to
 * it undoes only what followed it and drops the cached state of every object touched since
 * (st_touch), so they read again as they now are; forgetting the last one outside a unit
 * commits. A process waiting for the write lock flags itself in "site.wait" (a lock on the
 * byte at its pid); one that has just committed lets such a waiter in before going on, so
 * concurrent uploads take turns.

 * What a stored site relies on
 * ----------------------------
 * Tags are never reused (the counter only grows; a block lost to a crash is skipped). A
 * uid is the site prefix plus the tag in six base-62 digits, stable for the object's life.
 * Class and attribute ids are never renumbered, so rows written by an older build read the
 * same. Which values are indexed is a flag of the attribute in the site's own qv_attr,
 * written when the site is made and never changed: a site made by an older build keeps
 * indexing (and finding through) what it always did. Every qv_idx and qv_ref entry matches
 * a value in its object's row; a row's
 * lock_owner names a live session or a dead one that the next lock attempt clears.
 */
#ifndef QV_STORE_INTERNAL_H
#define QV_STORE_INTERNAL_H

#include <sys/types.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qv_internal.h"
#include "qv_store.h"

struct sqlite3_stmt;

/* The file in which a process waiting for the write lock flags itself (see the units of work). */
#define ST_WAIT_FILE "site.wait"
/* Inside a unit of work, the saves of the lines done are committed this long after the first. */
#define ST_UNIT_WINDOW_US 10000

struct st_obj {
    tag_t tag = 0;
    int cls = 0;
    std::vector<st_value> vals; /* by position in the class's attribute list */
    std::string stored;         /* packed values as in the database */
    bool in_db = false;
    bool loaded = false;
    int loaded_as = 0;
    bool locked = false;
    bool dirty = false;
    bool keep_date = false;
    bool keep_user = false;
    bool rows_dirty = false;       /* a row-kept list was replaced in memory, not yet stored */
    std::vector<int64_t> rows_max; /* per row-kept list: its highest seq when last read */
};

/* The session state of an object whose values were dropped from the cache: it stays locked (and
 * loaded) for the session, and its values are read again from the database when next used. */
struct st_parked {
    bool loaded = false;
    int loaded_as = 0;
};

struct st_mark {
    tag_t handle;
    int serial;
    size_t log_pos;
    long writes;
};

/* Hashes a name given as std::string or as text alike, so that a lookup by a literal name makes
 * no string first. */
struct st_name_hash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

/* A write in progress: whether it has a savepoint of its own ("tx"), and the database's count of
 * changed rows when it began, which tells whether a failed write left anything behind. */
struct st_write_scope {
    bool savepoint;
    int changes;
};

struct st_state_t {
    sqlite3 *db = nullptr;
    std::string dir;
    std::vector<st_class> classes;                                  /* index = class id */
    std::vector<std::unordered_map<uint32_t, int>> pos;             /* per class: attr -> position */
    std::vector<std::unordered_map<std::string, int, st_name_hash, std::equal_to<>>> attr_by_name; /* per class: name -> attr */
    std::vector<st_attr> attrs;                                     /* index = attr id */
    std::vector<std::vector<int>> rows_pos;                         /* per class: positions of row-kept lists */
    bool has_rows = false;
    std::unordered_map<std::string, int> class_by_lname;
    uint32_t pid_attr = 0;
    std::string uid_prefix;
    std::unordered_map<std::string, std::string> meta; /* site facts read so far */
    std::unordered_map<const char *, sqlite3_stmt *> stmts; /* by the address of their text */

    /* session */
    int64_t session = 0;
    tag_t user = 0, group = 0, member = 0;
    bool admin = false, bypass = false, stamp = true;
    char wild_any = '*', wild_one = 0;

    std::unordered_map<tag_t, st_obj *> cache;
    std::unordered_map<tag_t, st_parked> parked;
    std::vector<bool> parked_loaded; /* by tag: parked unlocked, loaded as its own class */
    /* Inside a unit: objects stored new since its last commit, locked only because this session made
     * them (st_release_made_locks), and those of them the session locked again itself since. */
    std::vector<tag_t> made_locked;
    std::unordered_set<tag_t> made_relocked;
    size_t trim_at = 4096;
    std::unordered_set<tag_t> deleted;
    tag_t next_tag = 0, tag_limit = 0;
    tag_t tag_start = 0; /* the block reserved last is [tag_start, tag_limit) */
    tag_t tag_from = 0;  /* the site's counter before it was reserved */
    tag_t tag_floor = 0; /* every tag this process handed out is below it, whatever went back since */
    tag_t next_handle = ST_TRANSIENT_BASE;

    std::vector<st_mark> marks;
    std::vector<tag_t> touch_log;
    long writes = 0;
    int mark_serial = 0;
    /* grows whenever rows may have come or gone: see st_rows_epoch */
    uint64_t rows_epoch = 0;
    int64_t data_version = -1;
    int64_t cache_version = -1; /* the site's data_version when the cache was last checked (st_drop_others_changes) */

    /* the write transaction and the unit of work */
    bool tx_open = false;    /* BEGIN IMMEDIATE done, not yet committed */
    int sp_depth = 0;        /* writes in progress (nested st_tx_begin) */
    std::vector<st_write_scope> scopes; /* one per write in progress, innermost last */
    bool line_open = false;             /* the line's savepoint "ln" is open */
    uint64_t line_no = 0;               /* line ends marked so far */
    uint64_t line_open_no = 0;          /* the line whose savepoint "ln" is */
    std::vector<tag_t> line_touch;      /* objects touched since it was opened */
    bool group_on = false;              /* lines form a group: committed together or not at all */
    bool group_open = false;            /* the group has written: no commit until it ends */
    int64_t tx_since_us = 0; /* when the open transaction began (monotonic) */
    bool unit_on = false;    /* saves wait for a line end to be committed */
    bool unit_failed = false; /* a line end, commit or group end failed: the lines open are given up */
    int64_t unit_window_us = ST_UNIT_WINDOW_US; /* from the first uncommitted save to its commit */

    /* taking turns with other writers */
    int wait_fd = -1;     /* the site's wait file */
    bool waiting = false; /* our flag in it is up */
    int64_t busy_since_us = 0;
};

/* The store's one state: schema, statements, session and cache. */
extern st_state_t st_g;

/* -------- SQLite helpers (store_schema.cpp) -------- */
/* A cached prepared statement (reset, bindings cleared); NULL with an error pushed. sql must
 * be a string literal: statements are kept by the address of their text, so a call finds its
 * statement without hashing or comparing the text. */
sqlite3_stmt *st_stmt(const char *sql);
int st_exec(const char *sql);
/* Steps a statement to its end and resets it; 920014 pushed on failure. */
int st_step_done(sqlite3_stmt *st);
int st_attr_pos(int cls, uint32_t attr);

/* -------- transactions (store_unit.cpp) -------- */
/* A write's own savepoint: opens the write transaction when none is open; the outermost end
 * commits unless a unit of work or a markpoint holds the transaction. */
int st_tx_begin(void);
int st_tx_end(bool commit);
/* The wait file by which writers take turns, and the busy handler that uses it. */
int st_wait_open(const char *dir);
void st_wait_close(void);
void st_wait_install(sqlite3 *db);
/* Commits an open unit at exit (registered with atexit at open). */
void st_unit_at_exit(void);
/* Records an object touched while a markpoint is open. */
void st_touch(tag_t tag);

/* -------- packed values and the cache (store_values.cpp) -------- */
std::string st_pack(int cls, const std::vector<st_value> &vals);
bool st_unpack(int cls, const std::string &b, std::vector<st_value> &vals);
bool st_blob_value(const std::string &b, uint32_t attr, st_value &out);
int st_read_row(tag_t tag, int *cls, std::string &blob, int64_t *owner);
st_obj *st_fetch(tag_t tag);
void st_reread(st_obj *o);
void st_forget(tag_t tag);
void st_trim_cache(void);
void st_clear_cache(void);
void st_drop_others_changes(void);
/* At a commit of the unit: releases the locks this session holds only because it made the objects
 * since the last commit, but for objects with changes pending (inside the open transaction). */
void st_release_made_locks(void);
/* SQLite's data_version of the site: it moves when another connection commits (-1 when unread). */
int64_t st_site_data_version(void);
/* The value checks of a write: type, length, references (pushes the error). */
int st_check_value(const st_attr &a, const st_value &v);
/* 515001 when the value adds to the object a part (an effectivity, a file object...) that
 * another object holds and the user may not write (store_session.cpp). */
int st_check_part_refs(const st_obj *o, uint32_t attr, const st_value &v);
/* 920012 when the value changes the owning user, group or site of a saved object and the user is
 * neither its owner nor an administrator, or leaves an object without its owning user
 * (store_session.cpp). */
int st_check_owner_change(const st_obj *o, uint32_t attr, const st_value &v);

/* -------- row-kept lists (store_rows.cpp) -------- */
/* Brings the object's row-kept lists in line with the database after its packed values were read;
 * kept (one value per list, in rows_pos order) are the cached lists, reused when unchanged. */
void st_rows_load(st_obj *o, std::vector<st_value> *kept);
void st_rows_read(tag_t tag, uint32_t attr, st_value &v);
/* Stores one list (NULL: drops it) with its reference entries; inside the caller's transaction. */
int st_rows_write_one(tag_t tag, int cls, uint32_t attr, const st_value *v, int64_t *max_seq);
/* Stores every row-kept list of the object from its values, or drops them all. */
int st_rows_write(st_obj *o, bool drop);

/* -------- enquiries (store_find.cpp) -------- */
/* Objects of cls (and subclasses) whose stored reference attr holds target, or is empty for
 * NULLTAG, read from their rows (ascending): for references not kept in qv_ref. */
int st_scan_refs(int cls, uint32_t attr, tag_t target, std::vector<tag_t> &out);

/* -------- sessions, tags and locks (store_session.cpp) -------- */
int64_t st_proc_start(pid_t pid);
int st_alloc_tag(tag_t *out);
int st_take_lock(tag_t tag);
int st_drop_lock(tag_t tag);

/* Routes to the error stack and the system log of the runtime modules. */
void st_log_note(const char *text);

#endif
