/* Helpers shared by the business-object modules: attribute access by name, finding, the
 * lock-and-store pattern of link operations, heap copies. */
#include <cstring>
#include <unordered_set>

#include <hdk/heap.h>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_structure.h"

// Finds classes and attributes by name and wraps the store's typed values, so that business-object
// code can read, write, search and copy data without handling ids. Getters go through it_get_value
// and setters through it_set_value, which look the attribute up in the object's actual class on
// each call. A name lookup that finds nothing gives 0, while the getters and setters push an error
// for it. Link operations put their changes between it_link_begin and it_link_end and hand the
// took flag from one to the other, so a lock held beforehand survives. Results for outside callers
// are copied to heap memory.
int it_cls(const char *name)
{
    if (name == nullptr || *name == '\0') return 0;
    const st_class *c = st_class_by_name(name);
    return c ? c->id : 0;
}

bool it_is(tag_t obj, const char *cls_name)
{
    int cls = 0;
    if (obj == NULLTAG || st_class_of(obj, &cls) != 0) return false;
    int anc = it_cls(cls_name);
    // An unknown class name gives id 0, and the test makes it match nothing.
    return anc != 0 && st_is_descendant(cls, anc);
}

uint32_t it_attr(int cls, const char *name)
{
    const st_attr *a = st_attr_of_class(cls, name);
    return a ? a->id : 0;
}

std::string it_class_name(tag_t obj)
{
    int cls = 0;
    if (st_class_of(obj, &cls) != 0) return "";
    const st_class *c = st_class_by_id(cls);
    return c ? c->name : "";
}

int it_refuse_secret(const st_attr *a)
{
    // A null attribute passes as not secret, so a caller must deal with a missing attribute
    // itself.
    if (a == nullptr || !(a->flags & ST_ATTR_SECRET)) return 0;
    return qv_push_error(HDK_wrong_value_type, "Attribute '%s' is secret: it is neither read nor searched",
                         a->name.c_str());
}

/* Attribute number of obj's class, pushing 920002 / 515156 on failure. */
static int attr_of_obj(tag_t obj, const char *attr, uint32_t *id)
{
    *id = 0;
    int cls = 0;
    if (obj == NULLTAG || st_class_of(obj, &cls) != 0)
        return qv_push_error(HDK_invalid_tag, "Invalid object tag %u", (unsigned)obj);
    *id = it_attr(cls, attr);
    if (*id == 0) return qv_push_error(RUX_no_such_attribute, "The class has no attribute '%s'", attr);
    return 0;
}

int it_get_value(tag_t obj, const char *attr, st_value &v)
{
    // Reset before the lookup, so that a failure does not leave the caller's earlier contents in
    // v.
    v = st_value();
    uint32_t id = 0;
    int rc = attr_of_obj(obj, attr, &id);
    if (rc != 0) return rc;
    return st_get(obj, id, v);
}

int it_get_str(tag_t obj, const char *attr, std::string &v)
{
    v.clear();
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    // An unset attribute leaves v empty with return 0, just like a stored empty text. Of a list
    // only the first element is returned.
    if (rc == 0 && !sv.null && !sv.s.empty()) v = sv.s[0];
    return rc;
}

int it_get_int(tag_t obj, const char *attr, int *v)
{
    *v = 0;
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    // Stored numbers are 64 bits wide and are narrowed to int here; it_get_ints keeps the full
    // width.
    if (rc == 0 && !sv.null && !sv.n.empty()) *v = (int)sv.n[0];
    return rc;
}

int it_get_tag(tag_t obj, const char *attr, tag_t *v)
{
    *v = NULLTAG;
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    if (rc == 0 && !sv.null && !sv.n.empty()) *v = (tag_t)sv.n[0];
    return rc;
}

int it_get_log(tag_t obj, const char *attr, bool *v)
{
    *v = false;
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    if (rc == 0 && !sv.null && !sv.n.empty()) *v = sv.n[0] != 0;
    return rc;
}

int it_get_tags(tag_t obj, const char *attr, std::vector<tag_t> &v)
{
    v.clear();
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    if (rc == 0 && !sv.null)
        for (int64_t n : sv.n) v.push_back((tag_t)n);
    return rc;
}

// Follows the references in attr depth first. An object reaches itself: the target is compared
// before the attribute is looked at.
bool it_reaches(tag_t from, tag_t target, const char *attr)
{
    std::vector<tag_t> todo{from};
    std::unordered_set<tag_t> seen;
    while (!todo.empty()) {
        tag_t t = todo.back();
        todo.pop_back();
        if (t == target) return true;
        int cls = 0;
        // The seen set ends cycles: with A -> B -> A the second A is skipped. Objects whose class
        // lacks the attribute are dead ends, tested here so that it_get_tags pushes no error for
        // them.
        if (!seen.insert(t).second || st_class_of(t, &cls) != 0 || it_attr(cls, attr) == 0) continue;
        std::vector<tag_t> next;
        it_get_tags(t, attr, next);
        todo.insert(todo.end(), next.begin(), next.end());
    }
    return false;
}

int it_get_strs(tag_t obj, const char *attr, std::vector<std::string> &v)
{
    v.clear();
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    if (rc == 0 && !sv.null) v = sv.s;
    return rc;
}

int it_get_ints(tag_t obj, const char *attr, std::vector<int64_t> &v)
{
    v.clear();
    st_value sv;
    int rc = it_get_value(obj, attr, sv);
    if (rc == 0 && !sv.null) v = sv.n;
    return rc;
}

// raw only chooses between st_set_raw and st_set; the object and the attribute are checked the
// same way for both.
int it_set_value(tag_t obj, const char *attr, const st_value &v, bool raw)
{
    uint32_t id = 0;
    int rc = attr_of_obj(obj, attr, &id);
    if (rc != 0) return rc;
    return raw ? st_set_raw(obj, id, v) : st_set(obj, id, v);
}

int it_set_str(tag_t obj, const char *attr, const char *v, bool raw)
{
    st_value sv;
    sv.null = false;
    // A null pointer is stored as an empty text, not as a null value.
    sv.s.push_back(v ? v : "");
    return it_set_value(obj, attr, sv, raw);
}

int it_set_int(tag_t obj, const char *attr, int64_t v, bool raw)
{
    st_value sv;
    sv.null = false;
    sv.n.push_back(v);
    return it_set_value(obj, attr, sv, raw);
}

int it_set_tag(tag_t obj, const char *attr, tag_t v, bool raw)
{
    st_value sv;
    // NULLTAG becomes a null value without elements, which it_get_tag reads back as NULLTAG.
    sv.null = (v == NULLTAG);
    if (v != NULLTAG) sv.n.push_back((int64_t)v);
    return it_set_value(obj, attr, sv, raw);
}

int it_set_log(tag_t obj, const char *attr, bool v, bool raw)
{
    return it_set_int(obj, attr, v ? 1 : 0, raw);
}

int it_set_tags(tag_t obj, const char *attr, const std::vector<tag_t> &v, bool raw)
{
    st_value sv;
    // An empty list is stored as null, and it_get_tags turns that back into an empty list.
    sv.null = v.empty();
    for (tag_t t : v) sv.n.push_back((int64_t)t);
    return it_set_value(obj, attr, sv, raw);
}

int it_set_strs(tag_t obj, const char *attr, const std::vector<std::string> &v, bool raw)
{
    st_value sv;
    sv.null = v.empty();
    sv.s = v;
    return it_set_value(obj, attr, sv, raw);
}

int it_set_ints(tag_t obj, const char *attr, const std::vector<int64_t> &v, bool raw)
{
    st_value sv;
    sv.null = v.empty();
    sv.n = v;
    return it_set_value(obj, attr, sv, raw);
}

int it_find_str(const char *cls, const char *attr, const char *value, std::vector<tag_t> &out)
{
    out.clear();
    int c = it_cls(cls);
    uint32_t a = c ? it_attr(c, attr) : 0;
    // An unknown class or attribute is no error: the caller sees return 0 and an empty list, as
    // for a search without matches.
    if (a == 0) return 0;
    return st_find_string(c, a, value ? value : "", out);
}

int it_find_ref(const char *cls, const char *attr, tag_t target, std::vector<tag_t> &out)
{
    out.clear();
    int c = it_cls(cls);
    uint32_t a = c ? it_attr(c, attr) : 0;
    if (a == 0 || target == NULLTAG) return 0;
    return st_find_ref(c, a, target, out);
}

tag_t it_find_one(const char *cls, const char *attr, const char *value)
{
    std::vector<tag_t> v;
    // A failed search also ends as NULLTAG. With several matches the first one found is taken.
    if (it_find_str(cls, attr, value, v) != 0 || v.empty()) return NULLTAG;
    return v[0];
}

bool it_is_remote(tag_t obj)
{
    tag_t site = NULLTAG;
    int cls = 0;
    if (st_class_of(obj, &cls) != 0) return false;
    uint32_t a = it_attr(cls, "owning_site");
    // Objects whose class has no owning site count as local, and so do those whose site is unset
    // or cannot be read.
    if (a == 0) return false;
    st_value v;
    if (st_get(obj, a, v) != 0 || v.null || v.n.empty()) return false;
    site = (tag_t)v.n[0];
    return site != NULLTAG;
}

int it_check(tag_t obj, const char *cls_name, const char *call)
{
    if (obj == NULLTAG || !st_tag_valid(obj))
        return qv_push_error(HDK_invalid_tag, "%s: invalid object tag %u", call, (unsigned)obj);
    // A null class name skips the class test, leaving only the check that the tag is valid.
    if (cls_name != nullptr && !it_is(obj, cls_name))
        return qv_push_error(HDK_invalid_tag, "%s: the object is not of class %s", call, cls_name);
    return 0;
}

int it_ask_text(tag_t obj, const char *cls_name, const char *attr, const char *call, char **out)
{
    *out = nullptr;
    int rc = it_check(obj, cls_name, call);
    std::string s;
    if (rc == 0) rc = it_get_str(obj, attr, s);
    // On success the caller gets an allocated string even when the attribute is unset; on failure
    // out stays null.
    if (rc == 0) *out = it_heap_str(s);
    return rc;
}

int it_ask_tag(tag_t obj, const char *cls_name, const char *attr, const char *call, tag_t *out)
{
    *out = NULLTAG;
    int rc = it_check(obj, cls_name, call);
    if (rc == 0) rc = it_get_tag(obj, attr, out);
    return rc;
}

int it_ask_tags(tag_t obj, const char *cls_name, const char *attr, const char *call, int *count, tag_t **out)
{
    *count = 0;
    *out = nullptr;
    int rc = it_check(obj, cls_name, call);
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(obj, attr, v);
    // An empty list gives count 0 and a null array with return 0, so callers must go by the count.
    if (rc == 0) {
        *count = (int)v.size();
        *out = it_heap_tags(v);
    }
    return rc;
}

int it_link_begin(tag_t obj, bool *took)
{
    *took = false;
    // Tested before general validity so that a deleted object gets its own message.
    if (st_tag_deleted(obj)) return qv_push_error(HDK_invalid_tag, "The object %u was deleted", (unsigned)obj);
    if (obj == NULLTAG || !st_tag_valid(obj))
        return qv_push_error(HDK_invalid_tag, "Invalid object tag %u", (unsigned)obj);
    if (it_is_remote(obj)) return qv_push_error(RUX_remote_site_lock, "The object is owned by a remote site");
    if (!st_can_write(obj)) return qv_push_error(PRV_no_write_access, "No write access to the object");
    // A new or already locked object needs no lock from here. took stays false, so it_link_end
    // will not release a lock that this operation did not take.
    if (st_is_new(obj) || st_is_locked(obj)) return 0;
    int rc = st_lock(obj, true, true);
    if (rc == 0) *took = true;
    return rc;
}

int it_link_end(tag_t obj, bool took, int rc)
{
    // rc is the result of the work done since it_link_begin. Only a success is saved, and a new
    // object is not saved here.
    if (rc == 0 && !st_is_new(obj)) {
        rc = st_save(1, &obj, false, false);
    }
    // Runs after a failure too, otherwise the lock would outlive the operation. The caller still
    // gets the error of the work or of the save.
    if (took) st_unlock(obj); /* gives the lock back; drops what could not be stored */
    return rc;
}

char *it_heap_str(const std::string &s)
{
    char *p = (char *)HEAP_alloc(s.size() + 1);
    if (p != nullptr) memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

tag_t *it_heap_tags(const std::vector<tag_t> &v)
{
    if (v.empty()) return nullptr;
    tag_t *p = (tag_t *)HEAP_alloc(v.size() * sizeof(tag_t));
    if (p != nullptr) memcpy(p, v.data(), v.size() * sizeof(tag_t));
    return p;
}

char **it_heap_str_block(const std::vector<std::string> &v)
{
    if (v.empty()) return nullptr;
    // One allocation holds the pointer table and then the texts, so one free releases everything.
    // With 8-byte pointers, {"ab", "c"} takes 16 + 3 + 2 = 21 bytes and the texts start at offsets
    // 16 and 19.
    size_t bytes = v.size() * sizeof(char *);
    for (const std::string &s : v) bytes += s.size() + 1;
    char **arr = (char **)HEAP_alloc(bytes);
    if (arr == nullptr) return nullptr;
    char *text = (char *)(arr + v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        memcpy(text, v[i].c_str(), v[i].size() + 1);
        arr[i] = text;
        text += v[i].size() + 1;
    }
    return arr;
}

tag_t it_session_user(void)
{
    return st_session_user();
}

int it_store_new(const std::vector<tag_t> &objs)
{
    if (objs.empty()) return 0;
    // New objects go to the store in a single call, since they may refer to each other.
    return st_save((int)objs.size(), objs.data(), false, false);
}

void qv_items_session_reset(void)
{
    qv_ci_release_all();
    pkg_session_reset();
    stg_session_reset();
    tree_session_reset();
    bom_session_reset();
}
