/* Enquiries: objects by indexed or scanned string value, by pattern, by reference and
 * by class. */
#include "qv_store.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <sqlite3.h>

#include "qv_store_internal.h"

/* ------------------------------------------------------------------ */
/* Finding                                                            */
/* ------------------------------------------------------------------ */

bool st_like(const char *p, const char *t, char any, char one)
{
    /* iterative wildcard match with backtracking on the last "any" */
    const char *star = nullptr, *resume = nullptr;
    // The wildcard test comes before the literal one, so a wildcard character in the pattern acts
    // as a wildcard even when the text holds the same character. Passing 0 for any or one switches
    // that wildcard off. With any as '*', "a*bc" against "abbc" first matches the star to nothing,
    // fails at c against the second b, then restarts with the star covering one b and succeeds.
    while (*t) {
        if (any && *p == any) {
            star = p++;
            resume = t;
        } else if ((one && *p == one) || (*p && *p == *t)) {
            p++;
            t++;
        } else if (star) {
            // Go back to just after the last star and let it swallow one more byte. Earlier stars
            // need no retry, because whatever they could still absorb the latest one can absorb
            // too.
            p = star + 1;
            t = ++resume;
        } else
            return false;
    }
    while (any && *p == any) p++;
    // The text is used up here, so the match holds if nothing but trailing any wildcards was left
    // in the pattern.
    return *p == 0;
}

static bool class_ok(int cls, int obj_cls)
{
    // The arguments swap places: class_ok takes the wanted class first, st_is_descendant takes the
    // object's class first.
    return st_is_descendant(obj_cls, cls);
}

/* Objects of cls (with subclasses), with their stored values, one class at a time. */
template <typename F> static int scan_class(int cls, F f)
{
    const st_class *c = st_class_by_id(cls);
    if (!c) return 920003;
    for (int sub : c->subtree) {
        sqlite3_stmt *st = st_stmt("SELECT tag, vals FROM qv_obj WHERE class=?");
        if (!st) return 920014;
        sqlite3_bind_int(st, 1, sub);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const void *b = sqlite3_column_blob(st, 1);
            // The bytes are copied because SQLite's column pointer dies at the next step or reset.
            // An empty or NULL blob comes back as a null pointer with length 0, which gives an
            // empty string.
            std::string blob(b ? (const char *)b : "", (size_t)sqlite3_column_bytes(st, 1));
            f((tag_t)sqlite3_column_int64(st, 0), blob);
        }
        // Reset ends the read and frees the statement to be bound again for the next subclass.
        sqlite3_reset(st);
    }
    return 0;
}

static void sort_unique(std::vector<tag_t> &v)
{
    // std::unique drops only neighbouring duplicates, so the sort must come first. The last step
    // removes tags listed in st_g.deleted, whose rows a query may still return. Callers also rely
    // on the ascending order that results.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.erase(std::remove_if(v.begin(), v.end(), [](tag_t t) { return st_g.deleted.count(t) != 0; }), v.end());
}

int st_find_string(int cls, uint32_t attr, const char *value, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls)) return 920009;
    std::string val = value ? value : "";
    // The pid attribute is resolved straight from uid to tag, so it gives at most one object. An
    // unknown uid, or an object of another class, is an empty result with return 0, not an error.
    if (attr == st_g.pid_attr) {
        tag_t t = NULLTAG;
        st_tag_of_uid(val.c_str(), &t);
        int oc = 0;
        if (t && st_class_of(t, &oc) == 0 && class_ok(cls, oc)) out.push_back(t);
        return 0;
    }
    if (a->flags & ST_ATTR_INDEXED) {
        sqlite3_stmt *st = st_stmt("SELECT tag, cls FROM qv_idx WHERE attr=? AND val=?");
        if (!st) return 920014;
        sqlite3_bind_int(st, 1, (int)attr);
        // SQLITE_STATIC makes SQLite read val in place, so val must stay alive and unchanged until
        // stepping is done.
        sqlite3_bind_text(st, 2, val.data(), (int)val.size(), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (class_ok(cls, sqlite3_column_int(st, 1))) out.push_back((tag_t)sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    } else {
        // Without an index, each object of the class tree is decoded and compared. An attribute
        // that is not ST_STRING matches nothing here and still returns 0.
        int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
            st_value v;
            st_blob_value(blob, attr, v);
            if (a->type == ST_STRING) {
                for (const auto &s : v.s)
                    if (s == val) {
                        out.push_back(t);
                        // One matching element is enough for an array value, so the tag is added
                        // once.
                        break;
                    }
                if (v.null && val.empty()) return;
            }
        });
        if (rc) return rc;
    }
    sort_unique(out);
    return 0;
}

/* The objects of a class whose value of one attribute meets a test, in tag order. */
template <typename Test> static int find_by_value(int cls, uint32_t attr, std::vector<tag_t> &out, Test test)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls)) return 920009;
    // The test receives the decoded value, null ones included, so each caller must decide for
    // itself what null means.
    int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
        st_value v;
        st_blob_value(blob, attr, v);
        if (test(v)) out.push_back(t);
    });
    if (rc) return rc;
    sort_unique(out);
    return 0;
}

int st_find_number(int cls, uint32_t attr, int64_t value, std::vector<tag_t> &out)
{
    return find_by_value(cls, attr, out, [value](const st_value &v) {
        // A null value is ruled out before its numbers are looked at; otherwise any element equal
        // to value counts as a hit.
        return !v.null && std::find(v.n.begin(), v.n.end(), value) != v.n.end();
    });
}

int st_find_null(int cls, uint32_t attr, std::vector<tag_t> &out)
{
    return find_by_value(cls, attr, out, [](const st_value &v) {
        // all_of is true for an empty list, so a value with no strings counts as blank. Strings
        // {"", ""} with no numbers are therefore found as null, while a stored number 0 is not.
        const bool blank = std::all_of(v.s.begin(), v.s.end(), [](const std::string &s) { return s.empty(); });
        return v.null || (v.n.empty() && blank);
    });
}

int st_find_string_among(int cls, uint32_t attr, const char *value, const std::vector<tag_t> &among,
                         std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls)) return 920009;
    if (attr == st_g.pid_attr) {
        std::vector<tag_t> all;
        if (int rc = st_find_string(cls, attr, value, all)) return rc;
        // set_intersection needs both inputs ascending, so among must arrive sorted when the pid
        // attribute is asked for. The other paths accept any order.
        std::set_intersection(all.begin(), all.end(), among.begin(), among.end(), std::back_inserter(out));
        return 0;
    }
    std::string val = value ? value : "";
    for (tag_t t : among) {
        if (a->flags & ST_ATTR_INDEXED) {
            sqlite3_stmt *st = st_stmt("SELECT cls FROM qv_idx WHERE attr=? AND val=? AND tag=?");
            if (!st) return 920014;
            sqlite3_bind_int(st, 1, (int)attr);
            sqlite3_bind_text(st, 2, val.data(), (int)val.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, t);
            bool hit = false;
            while (sqlite3_step(st) == SQLITE_ROW)
                if (class_ok(cls, sqlite3_column_int(st, 0))) hit = true;
            sqlite3_reset(st);
            if (hit) out.push_back(t);
            continue;
        }
        sqlite3_stmt *st = st_stmt("SELECT class, vals FROM qv_obj WHERE tag=?");
        if (!st) return 920014;
        sqlite3_bind_int64(st, 1, t);
        bool hit = false;
        // The class and type checks come before the blob is decoded, so a tag that is missing, of
        // another class or of a non-string attribute simply gives no hit.
        if (sqlite3_step(st) == SQLITE_ROW && class_ok(cls, sqlite3_column_int(st, 0)) && a->type == ST_STRING) {
            const void *b = sqlite3_column_blob(st, 1);
            std::string blob(b ? (const char *)b : "", (size_t)sqlite3_column_bytes(st, 1));
            st_value v;
            st_blob_value(blob, attr, v);
            for (const auto &s : v.s)
                if (s == val) hit = true;
        }
        sqlite3_reset(st);
        if (hit) out.push_back(t);
    }
    sort_unique(out);
    return 0;
}

int st_find_like(int cls, uint32_t attr, const char *pattern, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls)) return 920009;
    std::string pat = pattern ? pattern : "";
    char any = st_g.wild_any, one = st_g.wild_one;
    // Wildcards are not expanded for the pid attribute; the pattern is looked up as an exact uid.
    if (attr == st_g.pid_attr) return st_find_string(cls, attr, pattern, out);
    if (a->flags & ST_ATTR_INDEXED) {
        /* the literal prefix before the first wildcard bounds the index range */
        size_t cut = pat.size();
        for (size_t i = 0; i < pat.size(); i++)
            if ((any && pat[i] == any) || (one && pat[i] == one)) {
                cut = i;
                break;
            }
        std::string lo = pat.substr(0, cut);
        // For "ab*c" the range runs from "ab" up to "ab" plus four 0xFF bytes. UTF-8 text contains
        // no 0xFF byte, so in byte order the values starting with "ab" fall inside. A leading
        // wildcard leaves lo empty, and the range then spans nearly the whole attribute.
        std::string hi = lo + std::string(4, '\xff');
        sqlite3_stmt *st = st_stmt("SELECT tag, cls, val FROM qv_idx WHERE attr=? AND val>=? AND val<?");
        if (!st) return 920014;
        sqlite3_bind_int(st, 1, (int)attr);
        sqlite3_bind_text(st, 2, lo.data(), (int)lo.size(), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, hi.data(), (int)hi.size(), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char *v = (const char *)sqlite3_column_text(st, 2);
            // The range fixes just the prefix: "abd" lies within it for "ab*c", so the full
            // pattern still has to be tested.
            if (class_ok(cls, sqlite3_column_int(st, 1)) && st_like(pat.c_str(), v ? v : "", any, one))
                out.push_back((tag_t)sqlite3_column_int64(st, 0));
        }
        sqlite3_reset(st);
    } else {
        int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
            st_value v;
            st_blob_value(blob, attr, v);
            // A null value is matched as an empty string, so a pattern of nothing but any
            // wildcards, or an empty one, finds it.
            if (v.null && st_like(pat.c_str(), "", any, one)) out.push_back(t);
            for (const auto &s : v.s)
                if (st_like(pat.c_str(), s.c_str(), any, one)) {
                    out.push_back(t);
                    break;
                }
        });
        if (rc) return rc;
    }
    sort_unique(out);
    return 0;
}

int st_scan_refs(int cls, uint32_t attr, tag_t target, std::vector<tag_t> &out)
{
    out.clear();
    int rc = scan_class(cls, [&](tag_t t, const std::string &blob) {
        st_value v;
        st_blob_value(blob, attr, v);
        // NULLTAG asks for objects with no reference at all; any other target matches if it occurs
        // anywhere in the list.
        if (target == NULLTAG ? (v.null || v.n.empty())
                              : std::find(v.n.begin(), v.n.end(), (int64_t)target) != v.n.end())
            out.push_back(t);
    });
    if (rc) return rc;
    sort_unique(out);
    return 0;
}

int st_find_ref_among(int cls, uint32_t attr, tag_t target, const std::vector<tag_t> &among, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls)) return 920009;
    for (tag_t t : among) {
        int oc = 0;
        std::string blob;
        int64_t owner = 0;
        // A tag whose row cannot be read is skipped, so one bad entry in among does not fail the
        // whole enquiry.
        if (st_read_row(t, &oc, blob, &owner) != 0 || !class_ok(cls, oc)) continue;
        st_value v;
        st_blob_value(blob, attr, v);
        // Attributes flagged ST_ATTR_ROWS pass through st_rows_read as well, which has to happen
        // before v is tested.
        if (a->flags & ST_ATTR_ROWS) st_rows_read(t, attr, v);
        if (target == NULLTAG ? (v.null || v.n.empty())
                              : std::find(v.n.begin(), v.n.end(), (int64_t)target) != v.n.end())
            out.push_back(t);
    }
    sort_unique(out);
    return 0;
}

int st_find_ref(int cls, uint32_t attr, tag_t target, std::vector<tag_t> &out)
{
    out.clear();
    const st_attr *a = st_attr_by_id(attr);
    if (!a || !st_class_by_id(cls)) return 920009;
    /* objects whose reference is empty have no index entry, nor do references left out of it */
    if (target == NULLTAG || (a->flags & ST_ATTR_REF_SCAN)) return st_scan_refs(cls, attr, target, out);
    sqlite3_stmt *st = st_stmt("SELECT tag, cls FROM qv_ref WHERE target=? AND attr=?");
    if (!st) return 920014;
    sqlite3_bind_int64(st, 1, target);
    sqlite3_bind_int(st, 2, (int)attr);
    while (sqlite3_step(st) == SQLITE_ROW)
        if (class_ok(cls, sqlite3_column_int(st, 1))) out.push_back((tag_t)sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    sort_unique(out);
    return 0;
}

int st_find_class(int cls, std::vector<tag_t> &out)
{
    out.clear();
    const st_class *c = st_class_by_id(cls);
    if (!c) return 920003;
    for (int sub : c->subtree) {
        sqlite3_stmt *st = st_stmt("SELECT tag FROM qv_obj WHERE class=?");
        if (!st) return 920014;
        sqlite3_bind_int(st, 1, sub);
        while (sqlite3_step(st) == SQLITE_ROW) out.push_back((tag_t)sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
    // Tags were gathered class by class, so they need sorting to be in order across the whole
    // tree.
    sort_unique(out);
    return 0;
}

tag_t st_find_one(const char *cls, const char *attr, const char *value)
{
    const st_class *c = st_class_by_name(cls);
    if (!c) return NULLTAG;
    const st_attr *a = st_attr_of_class(c->id, attr);
    if (!a) return NULLTAG;
    std::vector<tag_t> out;
    // Results are in ascending order, so among several matches the lowest tag is returned. NULLTAG
    // covers both no match and a failed search, and the caller cannot tell them apart.
    if (st_find_string(c->id, a->id, value, out) != 0 || out.empty()) return NULLTAG;
    return out[0];
}
