/* The embedded toolkit's object store: the RUX layer over SQLite.
 * Its design (tables, row format, locks, sessions, markpoints) is described at the head
 * of qv_store_internal.h.
 *
 * One row per persistent object (values packed in the row), narrow index tables
 * for searched string attributes (qv_idx) and for every reference (qv_ref, used
 * for where-used and tag enquiries). The schema (classes, attributes) is data
 * held in the database and loaded at open. Every other toolkit module sits on
 * the st_ calls below; none of them touches SQLite itself.
 */
#ifndef QV_STORE_H
#define QV_STORE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <hdk/base.h>

struct sqlite3;

/* Handle ranges: persistent object tags stay below ST_CLASS_BASE, class and
 * attribute handles and every transient handle (enquiries, markpoints,
 * property handles, windows, ...) above, so they never collide. */
#define ST_MAX_OBJECT_TAG 0x3FFFFFFFu
#define ST_CLASS_BASE     0x40000000u
#define ST_ATTR_BASE      0x48000000u
#define ST_TRANSIENT_BASE 0x80000000u

/* Attribute types (the RUX type codes). */
#define ST_DATE    2002
#define ST_DOUBLE  2003
#define ST_INT     2005
#define ST_LOGICAL 2006
#define ST_STRING  2008
#define ST_TREF    2009
#define ST_UREF    2010

/* Attribute flags. */
#define ST_ATTR_INDEXED 0x1 /* string values kept in qv_idx */
#define ST_ATTR_SECRET  0x2 /* never dumped or displayed (password hashes) */
#define ST_ATTR_PSEUDO  0x4 /* pid: the uid, computed, never stored */
#define ST_ATTR_TABLE   0x8 /* list of row objects owned by the object */
#define ST_ATTR_ROWS                                                                                                   \
    0x10 /* reference list kept one row per entry (qv_list), not in the object's
                             * packed values: appending costs the same whatever the list's length */
#define ST_ATTR_REF_SCAN                                                                                               \
    0x20 /* reference kept in the object's row only, not in qv_ref: enquiries on it and the delete
          * check of what it refers to read the rows of the classes that have it */

/* Instance states. */
#define ST_STATE_NOT_LOADED 7001
#define ST_STATE_LOADED     7002
#define ST_STATE_LOCKED     7003
#define ST_STATE_PENDING    7004
#define ST_STATE_NEW        7005

struct st_value {
    bool null = true;
    std::vector<int64_t> n;     /* int, logical, tag, date (packed), double (bit copy) */
    std::vector<std::string> s; /* string */
};

struct st_attr {
    uint32_t id = 0; /* attribute number; handle = ST_ATTR_BASE + id */
    std::string name;
    int cls = 0;     /* defining class */
    int type = 0;    /* ST_DATE ... ST_UREF */
    int max_len = 0; /* strings: maximum bytes */
    int ref_cls = 0; /* typed references: referenced class (0 none) */
    int length = 1;  /* 1 single, -1 list, n > 1 fixed array */
    unsigned flags = 0;
    bool has_default = false;
    st_value def;
    std::string lov; /* name of the list of values attached, "" none */
};

struct st_class {
    int id = 0;
    std::string name;
    std::string lname; /* lower case, for lookup */
    std::string app;
    int parent = 0;
    std::vector<int> attrs;   /* attribute numbers, inherited first */
    std::vector<int> subtree; /* itself and every descendant */
};

/* -------- dates packed as a sortable integer -------- */
int64_t st_date_pack(const date_t &d);
date_t st_date_unpack(int64_t v);
bool st_date_is_null(const date_t &d);
date_t st_now(void);

/* -------- opening, schema -------- */
/* The site database's file name inside the site folder. */
#define ST_DB_NAME "site.db"
int st_open(const char *dir); /* 0 or 920014 (pushes the error) */
void st_close(void);
bool st_is_open(void);
sqlite3 *st_db(void);
const char *st_dir(void);

const st_class *st_class_by_id(int cls);
const st_class *st_class_by_name(const char *name); /* case-insensitive */
const st_attr *st_attr_by_id(uint32_t attr);
const st_attr *st_attr_of_class(int cls, const char *name); /* own or inherited */
bool st_is_descendant(int cls, int ancestor);
tag_t st_class_tag(int cls);
int st_class_of_tag(tag_t cls_tag); /* 0 when not a class handle */
tag_t st_attr_tag(uint32_t attr);
const st_attr *st_attr_of_tag(tag_t attr_tag); /* NULL when not an attribute handle */
uint32_t st_pid_attr(void);

/* -------- site meta, preferences, applications -------- */
std::string st_meta(const char *key);
/* 0 found (values), 1700 none */
int st_pref(const char *name, std::vector<std::string> &values);
int st_app_register(const char *name, int *app_id, int *app_code);
bool st_app_registered(const char *name);

/* -------- session -------- */
/* Starts the session record (for lock ownership). */
int st_session_begin(tag_t user, tag_t group, tag_t member, bool is_admin);
void st_session_end(void);
bool st_session_active(void);
tag_t st_session_user(void);
tag_t st_session_group(void);
tag_t st_session_member(void);
void st_session_set_group(tag_t group, tag_t member);
bool st_session_admin(void);
bool st_bypass(void);
void st_set_bypass(bool on);
void st_set_stamp_mod(bool on);
char st_wild_any(void);
char st_wild_one(void);
void st_set_wild(char any, char one);

/* Transient handles shared by all modules. */
tag_t st_new_handle(void);
/* n transient handles in a row; the first is returned. */
tag_t st_new_handles(size_t n);
/* A number that changes whenever an object row may have been added or removed since it was last
 * asked: this session stored a new object, deleted one or rolled back, or another connection
 * committed. What is read from rows of such a set stays right while it does not change. */
uint64_t st_rows_epoch(void);

/* -------- uids -------- */
std::string st_uid_of(tag_t tag);
/* 0 + tag (NULLTAG when well formed but naming nothing), 920009 when malformed */
int st_tag_of_uid(const char *uid, tag_t *tag);

/* -------- instances -------- */
bool st_tag_valid(tag_t tag);         /* a live persistent instance (saved or new) */
bool st_tag_deleted(tag_t tag);       /* deleted in this session */
int st_class_of(tag_t tag, int *cls); /* 920002 */
int st_state(tag_t tag);              /* 7001 .. 7005, 0 invalid */
bool st_is_loaded(tag_t tag);
int st_loaded_as(tag_t tag);
bool st_is_locked(tag_t tag);
bool st_is_new(tag_t tag);
bool st_is_dirty(tag_t tag);

/* New instance of cls, only in the session, writable; stored by st_save. */
int st_create(int cls, tag_t *tag);
/* Load (as class `as`, 0 = actual) and optionally lock. lock: 0 none, 1 modify.
 * check_access: apply the write-access rule to the lock. */
int st_load(tag_t tag, int as, int lock, bool check_access);
/* Refresh: with lock as st_load(lock 1); without: release the lock, drop pending changes. */
int st_refresh(tag_t tag, int as, int lock, bool check_access);
int st_lock(tag_t tag, bool reread, bool check_access);
/* A check of a higher layer run before this session takes a modify lock it does not hold yet
 * (check-out: an object another user has checked out refuses the lock); 0 lets the lock go on. */
void st_set_lock_guard(int (*guard)(tag_t tag));
int st_unlock(tag_t tag); /* release lock, drop pending, re-read */
int st_unload(tag_t tag);
int st_save(int n, const tag_t *tags, bool unload, bool check_access);
/* Deletes; refuses instances referenced from outside the set with 515110 (per
 * instance, the others go). before_delete, when given, runs for each instance
 * that may go, just before its row is deleted; a non-zero result keeps it. */
int st_delete(int n, const tag_t *tags, bool check_access, int (*before_delete)(tag_t) = nullptr);
/* Deletes and clears every reference to the object. */
int st_delete_clearing(tag_t tag, int (*before_delete)(tag_t) = nullptr);
bool st_save_required(tag_t tag);

/* -------- access -------- */
bool st_can_write(tag_t tag); /* owner, group member, admin or bypass */
bool st_is_member(tag_t user, tag_t group);
/* Whether objects of the class hold the parts that the attribute names (an occurrence its
 * effectivities and variant data, a variant block its expressions...): parts that belong to them. */
bool st_holds_parts(int cls, uint32_t attr);

/* -------- attribute values -------- */
/* Writes the whole value (checks: attr of class 515156, writable 51003, type
 * 920005, length 920006). A deleted tag: 0, nothing done. */
int st_set(tag_t tag, uint32_t attr, const st_value &v);
/* Writes without the lock rule (internal callers that lock themselves). */
int st_set_raw(tag_t tag, uint32_t attr, const st_value &v);
int st_get(tag_t tag, uint32_t attr, st_value &v); /* 920002 / 515156 */
/* Stores an attribute of an object at once (no lock rule; for write-through links). */
int st_write_through(tag_t tag, uint32_t attr, const st_value &v);
/* The same for an owning site set aside and set back by a writer of the object: no move of it, so
 * not under the rule that only its owner moves it. */
int st_write_kept_site(tag_t tag, uint32_t attr, const st_value &v);
int st_check_writable(tag_t tag); /* 0, 51003, or 1 for a deleted tag (do nothing) */
/* Appends one reference to a row-kept list (ST_ATTR_ROWS) of a stored object and stores it at
 * once, without reading or writing the rest of the list. -1 (nothing pushed) when the attribute is
 * not row-kept or the object is new or has a pending change of its lists: write the whole list. */
int st_append_through(tag_t tag, uint32_t attr, tag_t value);
/* Whether a reference list holds the value: an index lookup for a stored row-kept list, a scan of
 * the list in memory otherwise. */
bool st_list_has(tag_t tag, uint32_t attr, tag_t value);
/* Keeps a written system date / modifier on the next save. */
void st_keep_mod_stamp(tag_t tag, bool date, bool user);

/* Stores a localised value list (one status character per value) beside the master value. */
int st_set_localized(tag_t tag, uint32_t attr, const char *lang, const std::vector<std::string> &vals,
                     const std::vector<std::string> &statuses);
/* Every language's localised values of an attribute, by language. */
int st_get_localized(tag_t tag, uint32_t attr, std::vector<std::pair<std::string, std::vector<std::string>>> &out);

/* Convenience */
int st_get_tag(tag_t tag, const char *attr, tag_t *v);
/* The same value, read from the object's row alone when it is not in the cache (and not put
 * there): for searches that pass over many objects once, such as a structure's cycle check. */
int st_peek_tag(tag_t tag, const char *attr, tag_t *v);
/* Such a search reads on one snapshot, taken once: begin answers whether it opened one (no write
 * may happen before the matching end). */
bool st_read_snapshot_begin(void);
void st_read_snapshot_end(bool begun);
int st_get_string(tag_t tag, const char *attr, std::string &v);
int st_get_int(tag_t tag, const char *attr, int64_t *v);
int st_set_tag_by_name(tag_t tag, const char *attr, tag_t v);
int st_set_string_by_name(tag_t tag, const char *attr, const char *v);

/* -------- finding -------- */
/* Tags of objects of cls (and subclasses) whose attribute equals value (ascending). */
int st_find_string(int cls, uint32_t attr, const char *value, std::vector<tag_t> &out);
/* The same test as st_find_string, run only on the given objects (ascending, no duplicates):
 * much cheaper than a search when a value is common and the candidates are few. */
int st_find_string_among(int cls, uint32_t attr, const char *value, const std::vector<tag_t> &among,
                         std::vector<tag_t> &out);
int st_find_like(int cls, uint32_t attr, const char *pattern, std::vector<tag_t> &out);
/* Objects of cls (with subclasses) holding the value in a number, logical or date attribute
 * (the stored form: integers, 0/1, packed dates, double bits). */
int st_find_number(int cls, uint32_t attr, int64_t value, std::vector<tag_t> &out);
/* Objects of cls (with subclasses) whose attribute holds no value: null, an empty list, or only
 * empty strings. */
int st_find_null(int cls, uint32_t attr, std::vector<tag_t> &out);
int st_find_ref(int cls, uint32_t attr, tag_t target, std::vector<tag_t> &out);
/* The same test as st_find_ref, run only on the given objects: for a reference clause after a
 * narrow one, and for references not kept in the where-used index. */
int st_find_ref_among(int cls, uint32_t attr, tag_t target, const std::vector<tag_t> &among, std::vector<tag_t> &out);
int st_find_class(int cls, std::vector<tag_t> &out);
/* First object of cls with attr == value, NULLTAG when none. */
tag_t st_find_one(const char *cls, const char *attr, const char *value);
/* Pattern match with the session's wildcard characters. */
bool st_like(const char *pattern, const char *text, char any, char one);

/* -------- units of work -------- */
/* From st_unit_begin on, saves are not committed one by one: they join one open write
 * transaction, committed by st_unit_commit (whole lines only; once st_unit_commit_due says the
 * window has passed since it began), and by st_unit_end, logout, close and exit. Lines between
 * st_unit_group_begin and st_unit_group_end form a group: no commit falls inside it, and
 * st_unit_end (so logout, close and exit) rolls back the transaction of a group still open, and
 * so it does after st_unit_failed. */
void st_unit_begin(void);
/* A line end, commit or group end of the unit failed: the caller gives up the lines open, which
 * from then on are rolled back, never committed, by st_unit_end, logout, close and exit. */
void st_unit_failed(void);
/* A data line begins: the unit's write transaction is opened now, so that what the line looks up
 * stays as it found it until the line's end (another process cannot write meanwhile). */
int st_unit_line_begin(void);
int st_unit_line_end(void);
/* Rolls the current line back to its start, with the markpoints placed in it. */
int st_unit_line_rollback(void);
bool st_unit_commit_due(void);
int st_unit_group_begin(void);
int st_unit_group_end(void);
int st_unit_commit(void);
int st_unit_end(void);
/* Saves done and not yet committed. */
bool st_unit_pending(void);
/* Rolls back what the unit holds uncommitted and ends it; drops the cached objects. */
int st_unit_rollback(void);

/* -------- markpoints -------- */
int st_mark_place(tag_t *mark);
int st_mark_roll(tag_t mark, bool *changed);
int st_mark_forget(tag_t mark);

/* -------- heap results handed to callers -------- */
void *st_alloc(size_t size);
char *st_strdup(const char *s);

/* -------- errors -------- */
void st_syslog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

/* -------- site creation (qvsite, tests) -------- */
/* Creates a site in dir from the built-in model and an optional site file.
 * admin_user: the operating-system user who becomes administrator.
 * On failure returns non-zero with a message in err. */
int st_site_create(const char *dir, const char *site_file, const char *admin_user, std::string &err);
/* Adds a user (with its person, membership, Home and Newstuff folders). */
int st_site_add_user(const char *id, const char *group, bool admin, std::string &err);
/* Stores an argon2id hash as the user's password. */
int st_site_set_password(const char *id, const char *hash, std::string &err);
/* Directory of the built-in site definition. */
const char *st_builtin_dir(void);
/* Password hash (argon2id) for the site's users. */
int st_hash_password(const char *password, std::string &hash);

#endif
