/* Sessions and locks: the session row that owns locks, uids and tags, the write-access
 * rule, and row locks taken, refused and released. */
#include "qv_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Session                                                            */
/* ------------------------------------------------------------------ */

/* Process start time from /proc, so that a reused pid is not taken for the
 * process that held a lock. */
int64_t st_proc_start(pid_t pid)
{
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char *p = strrchr(buf, ')');
    if (!p) return -1;
    /* fields after the command: state is field 3; starttime is field 22 */
    int field = 2;
    for (; *p && field < 22; p++)
        if (*p == ' ') field++;
    return strtoll(p, nullptr, 10);
}

int st_session_begin(tag_t user, tag_t group, tag_t member, bool is_admin)
{
    if (!st_g.db) return qv_push_error(920001, "Not logged in: no site open");
    sqlite3_stmt *st = st_stmt("INSERT INTO qv_session(pid, start, user) VALUES(?, ?, ?)");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, (int64_t)getpid());
    sqlite3_bind_int64(st, 2, st_proc_start(getpid()));
    sqlite3_bind_int64(st, 3, (int64_t)user);
    int rc = st_step_done(st);
    if (rc) return rc;
    st_g.session = sqlite3_last_insert_rowid(st_g.db);
    st_g.user = user;
    st_g.group = group;
    st_g.member = member;
    st_g.admin = is_admin;
    st_g.bypass = false;
    st_g.stamp = true;
    st_g.wild_any = '*';
    st_g.wild_one = 0;
    return 0;
}

/* Ending the session frees all of its locks at once: a lock whose session
 * row is gone belongs to nobody. */
void st_session_end(void)
{
    if (!st_g.db || !st_g.session) return;
    while (!st_g.marks.empty()) {
        bool changed;
        st_mark_roll(st_g.marks.front().handle, &changed);
    }
    /* the lines of an open unit are kept: logout commits them */
    st_unit_end();
    if (st_tx_begin() == 0) {
        sqlite3_stmt *st = st_stmt("DELETE FROM qv_session WHERE id=?");
        int rc = 920014;
        if (st) {
            sqlite3_bind_int64(st, 1, st_g.session);
            rc = st_step_done(st);
        }
        st_tx_end(rc == 0);
    }
    st_g.session = 0;
    st_g.user = st_g.group = st_g.member = 0;
    st_g.admin = st_g.bypass = false;
    st_clear_cache();
}

bool st_session_active(void)
{
    return st_g.session != 0;
}
tag_t st_session_user(void)
{
    return st_g.user;
}
tag_t st_session_group(void)
{
    return st_g.group;
}
tag_t st_session_member(void)
{
    return st_g.member;
}
void st_session_set_group(tag_t group, tag_t member)
{
    st_g.group = group;
    st_g.member = member;
}
bool st_session_admin(void)
{
    return st_g.admin;
}
bool st_bypass(void)
{
    return st_g.bypass;
}
void st_set_bypass(bool on)
{
    st_g.bypass = on;
}
void st_set_stamp_mod(bool on)
{
    st_g.stamp = on;
}
char st_wild_any(void)
{
    return st_g.wild_any;
}
char st_wild_one(void)
{
    return st_g.wild_one;
}
void st_set_wild(char any, char one)
{
    st_g.wild_any = any;
    st_g.wild_one = one;
}

tag_t st_new_handle(void)
{
    return st_new_handles(1);
}

tag_t st_new_handles(size_t n)
{
    /* Handles count up from the base. A run that used up the range (a parent of some 46 000
     * lines updated line by line lists them all after each line) starts at the base again, never
     * among the objects' tags: the handles made that long ago belong to windows long closed. */
    if (st_g.next_handle < ST_TRANSIENT_BASE || n > (size_t)(0xFFFFFFFFu - st_g.next_handle))
        st_g.next_handle = ST_TRANSIENT_BASE;
    const tag_t first = st_g.next_handle + 1;
    st_g.next_handle += (tag_t)n;
    return first;
}

int64_t st_site_data_version(void)
{
    sqlite3_stmt *st = st_g.db ? st_stmt("PRAGMA data_version") : nullptr;
    int64_t version = -1;
    if (st && sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int64(st, 0);
    if (st) sqlite3_reset(st);
    return version;
}

uint64_t st_rows_epoch(void)
{
    const int64_t version = st_site_data_version();
    if (version < 0 || version != st_g.data_version) {
        st_g.data_version = version;
        st_g.rows_epoch++;
    }
    return st_g.rows_epoch;
}

/* ------------------------------------------------------------------ */
/* Uids: the site's 8-character prefix and the tag in 6 base-62 digits */
/* ------------------------------------------------------------------ */

static const char B62[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string st_uid_of(tag_t tag)
{
    char d[7];
    uint32_t v = tag;
    for (int i = 5; i >= 0; i--) {
        d[i] = B62[v % 62];
        v /= 62;
    }
    d[6] = 0;
    return st_g.uid_prefix + d;
}

int st_tag_of_uid(const char *uid, tag_t *tag)
{
    *tag = NULLTAG;
    if (!uid || strlen(uid) != 14) return 920009;
    for (int i = 0; i < 14; i++)
        if (!isalnum((unsigned char)uid[i])) return 920009;
    if (st_g.uid_prefix.empty() || strncmp(uid, st_g.uid_prefix.c_str(), 8) != 0) return 0;
    uint64_t v = 0;
    for (int i = 8; i < 14; i++) v = v * 62 + (uint64_t)(strchr(B62, uid[i]) - B62);
    if (v == 0 || v > ST_MAX_OBJECT_TAG) return 0;
    if (st_tag_valid((tag_t)v)) *tag = (tag_t)v;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Tags                                                               */
/* ------------------------------------------------------------------ */

/* Tags are reserved from the site's counter in blocks of this many. */
#define ST_TAG_BLOCK 256

/* A block is reserved from where the site's counter stands, but never below a tag this process
 * handed out before: a rollback or a give-back lowers the counter, while what this process made with
 * those tags may still be known by tag (a deleted occurrence, a window line). */
int st_alloc_tag(tag_t *out)
{
    *out = NULLTAG;
    if (st_g.next_tag == 0 || st_g.next_tag >= st_g.tag_limit) {
        const int block = ST_TAG_BLOCK;
        int rc = st_tx_begin();
        if (rc) return rc;
        sqlite3_stmt *rd = st_stmt("SELECT value FROM qv_counter WHERE name='next_tag'");
        sqlite3_stmt *wr = st_stmt("UPDATE qv_counter SET value=? WHERE name='next_tag'");
        if (!rd || !wr) {
            st_tx_end(false);
            return 920014;
        }
        int64_t from = 0;
        if (sqlite3_step(rd) == SQLITE_ROW) from = sqlite3_column_int64(rd, 0);
        sqlite3_reset(rd);
        /* the block ends where it would have without what went back: the tags this process
           handed out before and may not hand out again are skipped, not added to the counter */
        const int64_t start = std::max(from, (int64_t)st_g.tag_floor);
        const int64_t end = from + block > start ? from + block : start + block;
        bool ok = from > 0 && end <= ST_MAX_OBJECT_TAG;
        if (ok) {
            sqlite3_bind_int64(wr, 1, end);
            ok = sqlite3_step(wr) == SQLITE_DONE;
            sqlite3_reset(wr);
            st_g.writes++;
        }
        rc = st_tx_end(ok);
        if (rc || !ok) return rc ? rc : qv_push_error(920014, "Object tags exhausted");
        st_g.tag_from = (tag_t)from;
        st_g.tag_start = st_g.next_tag = (tag_t)start;
        st_g.tag_limit = (tag_t)end;
    }
    *out = st_g.next_tag++;
    st_g.tag_floor = st_g.next_tag;
    return 0;
}

/* The tag of a never-saved instance that is discarded. When it was the only one handed out of its
 * block, the site's counter goes back to where it stood before the block unless another session
 * has reserved since: an instance made only to be looked at (what a new object of its class holds)
 * takes nothing from the site. The tag itself is never handed out again by this process. */
static void st_give_back_tag(tag_t tag)
{
    if (st_g.next_tag == 0 || tag + 1 != st_g.next_tag || tag != st_g.tag_start) return;
    if (st_tx_begin() != 0) return;
    sqlite3_stmt *st = st_stmt("UPDATE qv_counter SET value=? WHERE name='next_tag' AND value=?");
    if (st) {
        sqlite3_bind_int64(st, 1, (int64_t)st_g.tag_from);
        sqlite3_bind_int64(st, 2, (int64_t)st_g.tag_limit);
        sqlite3_step(st);
        sqlite3_reset(st);
        st_g.writes++;
    }
    st_tx_end(true);
    /* given back or not, the next tag comes from a block reserved anew: the block's tags are never
       handed out while the counter may no longer cover them */
    st_g.next_tag = st_g.tag_limit = 0;
}

/* ------------------------------------------------------------------ */
/* Access                                                             */
/* ------------------------------------------------------------------ */

bool st_is_member(tag_t user, tag_t group)
{
    if (!user || !group) return false;
    const st_class *gm = st_class_by_name("GroupMember");
    if (!gm) return false;
    const st_attr *au = st_attr_of_class(gm->id, "user");
    const st_attr *ag = st_attr_of_class(gm->id, "group");
    if (!au || !ag) return false;
    std::vector<tag_t> members;
    st_find_ref(gm->id, au->id, user, members);
    for (tag_t m : members) {
        tag_t g = NULLTAG;
        if (st_get_tag(m, "group", &g) == 0 && g == group) return true;
    }
    return false;
}

/* Classes without an owner whose objects belong to another object (a relation, a status, a
 * file, an occurrence, a row...): who may write that object may create, change and delete them,
 * whatever the path (a RUX write, a module call). A rule without held_by names the owner in the
 * part's own attribute; one with held_by makes the owner every object of that class whose
 * attribute lists the part. A part may follow several rules (an effectivity of a status or of an
 * occurrence) and an owner may itself be a part (an effectivity's status), so the check climbs.
 * Every other class without an owner holds the site's own data (users, groups, roles,
 * memberships, sites, volumes, types, rules, projects) and is written by administrators only. */
struct part_rule {
    const char *cls;
    const char *attr;
    const char *held_by;
};
static const part_rule k_parts[] = {
    {"OrdaRelation", "primary_object", nullptr},
    {"ProjectObjectRelation", "top_level_proj_obj", nullptr},
    {"OrdaReservation", "reserved_object", nullptr},
    {"PSOccurrence", "parent_bvr", nullptr},
    {"TableRow", "table_owner", nullptr},
    {"VariantOption", "owning_item", nullptr},
    {"VariantOptionRev", "revision", nullptr},
    {"ModularOption", "module_item", nullptr},
    {"PublishLink", "source", nullptr},
    {"MEAppearancePathNode", "path", nullptr},
    {"ReleaseStatus", "release_status_list", "WorkspaceObject"},
    {"Effectivity", "effectivities", "ReleaseStatus"},
    {"Effectivity", "effectivities", "PSOccurrence"},
    {"Effectivity", "legacy_effectivity", "PSOccurrence"},
    {"OrdaFile", "ref_objects", "Dataset"},
    {"Task", "root_task", "Job"},
    {"Task", "subtasks", "Task"},
    {"Participant", "participants", "ItemRevision"},
    {"VariantExpressionBlock", "variant_data", "PSOccurrence"},
    {"VariantExpressionBlock", "variant_expression_block", "ItemRevision"},
    {"VariantExpression", "expressions", "VariantExpressionBlock"},
    {"VariantExpression", "declaration", "VariantOption"},
    {"VariantExpression", "condition", "VariantExpression"},
};

/* Collects the objects a part belongs to: its own references as they now are (pending values
 * included, so a new part or a changed owner reference is judged by the owner it would get) and
 * the stored objects that hold it. False when the class is no part class. */
static bool part_owners(const st_obj *o, std::vector<tag_t> &owners)
{
    bool part = false;
    for (const part_rule &r : k_parts) {
        const st_class *c = st_class_by_name(r.cls);
        if (c == nullptr || !st_is_descendant(o->cls, c->id)) continue;
        part = true;
        if (r.held_by == nullptr) {
            const st_attr *a = st_attr_of_class(o->cls, r.attr);
            if (a == nullptr) continue;
            const st_value &v = o->vals[st_attr_pos(o->cls, a->id)];
            if (v.null) continue;
            for (int64_t t : v.n)
                if (t != 0) owners.push_back((tag_t)t);
            continue;
        }
        const st_class *h = st_class_by_name(r.held_by);
        const st_attr *a = h != nullptr ? st_attr_of_class(h->id, r.attr) : nullptr;
        if (a == nullptr || !o->in_db) continue;
        std::vector<tag_t> found;
        st_find_ref(h->id, a->id, o->tag, found);
        owners.insert(owners.end(), found.begin(), found.end());
    }
    return part;
}

/* A chain of parts deeper than this (a task's parent tasks, an expression's conditions) is
 * refused rather than followed: no structure the toolkit makes comes near it. */
static const int k_part_depth = 32;

static bool can_write_at(tag_t tag, int depth)
{
    st_obj *o = st_fetch(tag);
    if (!o) return false;
    const st_attr *ou = st_attr_of_class(o->cls, "owning_user");
    const st_attr *og = st_attr_of_class(o->cls, "owning_group");
    if (!ou) {
        std::vector<tag_t> owners;
        if (!part_owners(o, owners)) return false;
        /* A part nothing holds yet (a status made before it is added to an object) is free:
         * adding it to an object writes that object, which is checked. */
        for (tag_t owner : owners) {
            if (st_g.deleted.count(owner)) continue; /* going with its parts in this session */
            if (owner == tag || depth >= k_part_depth || !can_write_at(owner, depth + 1)) return false;
        }
        return true;
    }
    if (!o->in_db) return true;
    int p = st_attr_pos(o->cls, ou->id);
    tag_t owner = (!o->vals[p].null && !o->vals[p].n.empty()) ? (tag_t)o->vals[p].n[0] : NULLTAG;
    if (owner == NULLTAG || owner == st_g.user) return true;
    if (og) {
        int q = st_attr_pos(o->cls, og->id);
        tag_t grp = (!o->vals[q].null && !o->vals[q].n.empty()) ? (tag_t)o->vals[q].n[0] : NULLTAG;
        if (grp && st_is_member(st_g.user, grp)) return true;
    }
    return false;
}

bool st_can_write(tag_t tag)
{
    if (st_g.bypass || st_g.admin) return true;
    return can_write_at(tag, 0);
}

/* A part that an object already holds is that object's: were another object to take it as well,
 * every later change of the part would need that one's write access too, and its owner would lose
 * the right to change his own part. So whoever adds a reference to a part must be able to write
 * the part as it is held now; a part nothing holds yet is free (adding it writes the holder only).
 * Only references new to the value are judged: a list written back with a part it already holds
 * passes. */
/* Whether objects of a class hold, by the rule, the parts an attribute names. */
static bool held_through(const part_rule &r, int cls, uint32_t attr)
{
    if (r.held_by == nullptr || st_g.attrs[attr].name != r.attr) return false;
    const st_class *h = st_class_by_name(r.held_by);
    if (h == nullptr || !st_is_descendant(cls, h->id)) return false;
    const st_attr *ha = st_attr_of_class(h->id, r.attr);
    return ha != nullptr && ha->id == attr;
}

bool st_holds_parts(int cls, uint32_t attr)
{
    for (const part_rule &r : k_parts)
        if (held_through(r, cls, attr)) return true;
    return false;
}

int st_check_part_refs(const st_obj *o, uint32_t attr, const st_value &v)
{
    if (v.null || v.n.empty() || st_g.bypass || st_g.admin) return 0;
    const st_value &old = o->vals[st_attr_pos(o->cls, attr)];
    for (const part_rule &r : k_parts) {
        const st_class *c = st_class_by_name(r.cls);
        if (c == nullptr || !held_through(r, o->cls, attr)) continue;
        for (int64_t t : v.n) {
            if (t == 0 || (!old.null && std::find(old.n.begin(), old.n.end(), t) != old.n.end())) continue;
            int cls = 0;
            if (st_class_of((tag_t)t, &cls) != 0 || !st_is_descendant(cls, c->id)) continue;
            if (!can_write_at((tag_t)t, 0))
                return qv_push_error(515001, "No write access to %s %s, which another object holds",
                                     st_g.classes[cls].name.c_str(), st_uid_of((tag_t)t).c_str());
        }
    }
    return 0;
}

/* The owner of an object as it was last saved; NULLTAG for an ownerless one. */
static tag_t saved_owner(const st_obj *o)
{
    const st_attr *ou = st_attr_of_class(o->cls, "owning_user");
    if (ou == nullptr) return NULLTAG;
    st_value v;
    st_blob_value(o->stored, ou->id, v);
    return (!v.null && !v.n.empty()) ? (tag_t)v.n[0] : NULLTAG;
}

/* Whether the session's user owns an object: its owning user as last saved, or, for a part (a
 * relation, a status, an occurrence...), every object it belongs to. A part nothing holds yet is
 * free, as for writing it, and so is an object never saved; an object without an owner is nobody's. */
static bool owns_at(const st_obj *o, int depth)
{
    if (!o->in_db) return true;
    if (st_attr_of_class(o->cls, "owning_user") != nullptr) {
        tag_t owner = saved_owner(o);
        return owner != NULLTAG && owner == st_g.user;
    }
    std::vector<tag_t> owners;
    if (!part_owners(o, owners)) return false;
    for (tag_t t : owners) {
        if (st_g.deleted.count(t)) continue;
        const st_obj *h = st_fetch(t);
        if (h == nullptr || t == o->tag || depth >= k_part_depth || !owns_at(h, depth + 1)) return false;
    }
    return true;
}

/* Who owns an object, and where it is owned, is changed only by its owner or an administrator: a
 * member of its group may write the object, but neither take it, give it away, move it to another
 * group nor to another site, whichever call writes the owning user, group or site. The owner is
 * the one saved, so that an owner who has just given his object to another user may still set its
 * group in the same change. An object without an owner, which anybody may write, is given one by
 * an administrator only, and nobody else leaves an object without its owning user: else whoever
 * found it open would take it, and the owner would have opened it to everybody. An object never
 * saved takes any owner; a value equal to the present one changes nothing. */
static bool g_site_kept = false;

int st_write_kept_site(tag_t tag, uint32_t attr, const st_value &v)
{
    g_site_kept = true;
    const int rc = st_write_through(tag, attr, v);
    g_site_kept = false;
    return rc;
}

int st_check_owner_change(const st_obj *o, uint32_t attr, const st_value &v)
{
    if (st_g.bypass || st_g.admin) return 0;
    const std::string &name = st_g.attrs[attr].name;
    if (g_site_kept && name == "owning_site") return 0;
    if (name != "owning_user" && name != "owning_group" && name != "owning_site") return 0;
    const st_value &now = o->vals[st_attr_pos(o->cls, attr)];
    if (now.null == v.null && now.n == v.n) return 0;
    const std::string uid = st_uid_of(o->tag);
    if (name == "owning_user" && (v.null || v.n.empty() || v.n[0] == 0))
        return qv_push_error(920012, "Only an administrator leaves the owning_user of object %s empty", uid.c_str());
    if (owns_at(o, 0)) return 0;
    if (st_attr_of_class(o->cls, "owning_user") != nullptr && saved_owner(o) == NULLTAG)
        return qv_push_error(920012, "Only an administrator sets the %s of object %s, which has no owner",
                             name.c_str(), uid.c_str());
    return qv_push_error(920012, "Only the owner or an administrator changes the %s of object %s", name.c_str(),
                         uid.c_str());
}

/* ------------------------------------------------------------------ */
/* Locks                                                              */
/* ------------------------------------------------------------------ */

static bool session_alive(int64_t sid)
{
    if (sid == st_g.session) return true;
    sqlite3_stmt *st = st_stmt("SELECT pid, start FROM qv_session WHERE id=?");
    if (!st) return true;
    sqlite3_bind_int64(st, 1, sid);
    bool alive = false;
    int64_t pid = 0, start = 0;
    if (sqlite3_step(st) == SQLITE_ROW) {
        pid = sqlite3_column_int64(st, 0);
        start = sqlite3_column_int64(st, 1);
        alive = true;
    }
    sqlite3_reset(st);
    if (!alive) return false;
    if (pid > 0 && (kill((pid_t)pid, 0) == 0 || errno == EPERM) && st_proc_start((pid_t)pid) == start) return true;
    /* The holder died: its session row goes, and with it every lock it held. */
    st = st_stmt("DELETE FROM qv_session WHERE id=?");
    if (st) {
        sqlite3_bind_int64(st, 1, sid);
        st_step_done(st);
    }
    return false;
}

static int take_lock_in_tx(tag_t tag)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        sqlite3_stmt *st = st_stmt("UPDATE qv_obj SET lock_owner=?1 WHERE tag=?2 AND lock_owner IN (0, ?1)");
        if (!st) return 920014;
        sqlite3_bind_int64(st, 1, st_g.session);
        sqlite3_bind_int64(st, 2, tag);
        int rc = st_step_done(st);
        if (rc) return rc;
        if (sqlite3_changes(st_g.db) > 0) return 0;
        st = st_stmt("SELECT lock_owner FROM qv_obj WHERE tag=?");
        if (!st) return 920014;
        sqlite3_bind_int64(st, 1, tag);
        int64_t holder = -1;
        if (sqlite3_step(st) == SQLITE_ROW) holder = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        if (holder < 0) return qv_push_error(920002, "Object %u no longer exists", tag);
        if (session_alive(holder))
            return qv_push_error(7007, "Object %s is locked by another process", st_uid_of(tag).c_str());
        st = st_stmt("UPDATE qv_obj SET lock_owner=?1 WHERE tag=?2 AND lock_owner=?3");
        if (!st) return 920014;
        sqlite3_bind_int64(st, 1, st_g.session);
        sqlite3_bind_int64(st, 2, tag);
        sqlite3_bind_int64(st, 3, holder);
        rc = st_step_done(st);
        if (rc) return rc;
        if (sqlite3_changes(st_g.db) > 0) return 0;
    }
    return qv_push_error(7007, "Object %s is locked by another process", st_uid_of(tag).c_str());
}

/* Takes the row lock for this session; 7007 when a live session holds it. Inside a unit of
 * work the lock joins the unit: other processes see it once the unit commits, and cannot
 * write (nor take it) before, as the unit holds SQLite's write lock. */
int st_take_lock(tag_t tag)
{
    if (!st_g.session) return qv_push_error(920001, "Not logged in");
    if (int rc = st_tx_begin()) return rc;
    int rc = take_lock_in_tx(tag);
    int rc2 = st_tx_end(rc == 0);
    return rc ? rc : rc2;
}

int st_drop_lock(tag_t tag)
{
    if (int rc = st_tx_begin()) return rc;
    sqlite3_stmt *st = st_stmt("UPDATE qv_obj SET lock_owner=0 WHERE tag=? AND lock_owner=?");
    int rc = 920014;
    if (st) {
        sqlite3_bind_int64(st, 1, tag);
        sqlite3_bind_int64(st, 2, st_g.session);
        rc = st_step_done(st);
    }
    int rc2 = st_tx_end(rc == 0);
    return rc ? rc : rc2;
}

/* Constant-initialised, so a module may register its guard from a static initialiser. */
static int (*g_lock_guard)(tag_t tag) = nullptr;

void st_set_lock_guard(int (*guard)(tag_t tag))
{
    g_lock_guard = guard;
}

int st_lock(tag_t tag, bool rereading, bool check_access)
{
    if (st_g.deleted.count(tag)) return 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (o->locked || !o->in_db) {
        if (o->in_db && !st_g.made_locked.empty()) st_g.made_relocked.insert(tag); /* held on purpose */
        o->locked = true;
        return 0;
    }
    if (check_access && !st_can_write(tag))
        return qv_push_error(515001, "No write access to object %s", st_uid_of(tag).c_str());
    if (g_lock_guard != nullptr) {
        int rc = g_lock_guard(tag);
        if (rc) return rc;
    }
    int rc = st_take_lock(tag);
    if (rc) return rc;
    st_touch(tag);
    o->locked = true;
    if (rereading) st_reread(o);
    return 0;
}

int st_unlock(tag_t tag)
{
    if (st_g.deleted.count(tag)) return 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (!o->in_db) return 0; /* a new, never-saved instance: nothing to release or re-read */
    st_touch(tag);
    if (o->locked) {
        int rc = st_drop_lock(tag);
        if (rc) return rc;
        o->locked = false;
        if (!o->dirty) {
            /* Nobody else could write it while this session held the lock, and nothing is
             * pending: the values in memory are the stored ones, no need to read them again. */
            o->keep_date = o->keep_user = false;
            return 0;
        }
    }
    if (o->dirty) st_syslog("Changes of object %s dropped: it was released without a save", st_uid_of(tag).c_str());
    st_reread(o);
    return 0;
}

int st_load(tag_t tag, int as, int lock, bool check_access)
{
    st_trim_cache();
    if (st_g.deleted.count(tag)) return 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (as && !st_is_descendant(o->cls, as))
        return qv_push_error(920002, "Object %s is not of class %s", st_uid_of(tag).c_str(),
                             st_g.classes[as].name.c_str());
    if (lock == 1) {
        int rc = st_lock(tag, true, check_access);
        if (rc) return rc;
    }
    o->loaded = true;
    o->loaded_as = as ? as : o->cls;
    return 0;
}

int st_refresh(tag_t tag, int as, int lock, bool check_access)
{
    if (st_g.deleted.count(tag)) return 0;
    if (lock == 1) return st_load(tag, as, 1, check_access);
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (as && !st_is_descendant(o->cls, as))
        return qv_push_error(920002, "Object %s is not of class %s", st_uid_of(tag).c_str(),
                             st_g.classes[as].name.c_str());
    int rc = st_unlock(tag);
    if (rc) return rc;
    o->loaded = true;
    o->loaded_as = as ? as : o->cls;
    return 0;
}

int st_unload(tag_t tag)
{
    if (st_g.deleted.count(tag)) return 0;
    const bool cached = st_g.cache.count(tag) != 0;
    st_obj *o = st_fetch(tag);
    if (!o) return qv_push_error(920002, "Invalid object tag %u", tag);
    if (!cached && !o->locked) return 0; /* nothing of it was held */
    st_touch(tag);
    if (!o->in_db) {
        /* never saved: nothing of it is kept, its tag neither */
        st_forget(tag);
        st_give_back_tag(tag);
        return 0;
    }
    if (o->locked) {
        int rc = st_drop_lock(tag);
        if (rc) return rc;
    }
    if (o->dirty) st_syslog("Changes of object %s dropped: it was unloaded without a save", st_uid_of(tag).c_str());
    st_forget(tag);
    return 0;
}
