/* RUX_: the persistent-object layer's calls, over the object store. */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <hdk/heap.h>
#include <hdk/rux.h>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

/* ------------------------------------------------------------------ */
/* Helpers                                                            */
/* ------------------------------------------------------------------ */

int ent_before_delete(tag_t obj);

// Stricter than need_open: an open site is not enough, a session must be active as well. Writes,
// loads and deletes start with this guard, while plain reads such as read_one settle for
// need_open.
static int need_session(void)
{
    if (!st_is_open() || !st_session_active()) return qv_push_error(920001, "Not logged in");
    return 0;
}

// Pushes the same code, 920001, as need_session, so a caller can tell the two situations apart
// only by the message text.
static int need_open(void)
{
    if (!st_is_open()) return qv_push_error(920001, "Not logged in: no site is open");
    return 0;
}

/* A site is open and the tag names a live object. */
static int need_valid(tag_t obj)
{
    // The site check comes first, so with no site open the caller gets 920001 and the tag is not
    // looked up at all.
    if (int rc = need_open()) return rc;
    if (!st_tag_valid(obj)) return qv_push_error(920002, "Invalid object tag %u", obj);
    return 0;
}

// Turns a class tag into the store's integer class id. After a successful return the id is
// non-zero, which is why callers use st_class_by_id(cls) without testing the pointer.
static int class_arg(tag_t cls_tag, int *cls)
{
    *cls = st_class_of_tag(cls_tag);
    // Class id 0 means "no class"; the walk up the parents in RUX_superclasses_of_class ends on
    // the same value.
    if (!*cls) return qv_push_error(920003, "No such class (%u)", cls_tag);
    return 0;
}

/* The attribute an instance's class has under this id. */
static int obj_attr(tag_t obj, tag_t attr_tag, const st_attr **out)
{
    *out = nullptr;
    int cls = 0;
    if (st_class_of(obj, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", obj);
    const st_attr *a = st_attr_of_tag(attr_tag);
    // st_is_descendant takes the lower class first and the ancestor second. The class that defines
    // the attribute must therefore lie on the object's own line of classes: an inherited attribute
    // is accepted, one from an unrelated class gets 515156.
    if (!a || !st_is_descendant(cls, a->cls))
        return qv_push_error(515156, "Attribute %u is not an attribute of class %s", attr_tag,
                             st_class_by_id(cls)->name.c_str());
    *out = a;
    return 0;
}

// Callers that deal in tags pass only ST_TREF, and that covers both reference types. All other
// kinds must match exactly; nothing is converted, because the stored numbers mean different things
// per type (a double is kept as its bit pattern, an int as its value).
static bool type_fits(int attr_type, int kind)
{
    if (kind == ST_TREF) return attr_type == ST_TREF || attr_type == ST_UREF;
    return attr_type == kind;
}

// Numeric values of every type share the int64_t vector of st_value, so a double travels as its
// raw bits and comes back exactly through bits_dbl. For example 1.0 becomes 0x3FF0000000000000,
// not the integer 1, and 0.0 and -0.0 give different numbers.
static int64_t dbl_bits(double d)
{
    // Copying the bytes is the defined way to reinterpret them; a cast between pointer types would
    // break the aliasing rules.
    int64_t n;
    memcpy(&n, &d, sizeof n);
    return n;
}

// Inverse of dbl_bits, valid only for numbers made by it: the plain integer 1 would come back as a
// tiny denormal, not as 1.0.
static double bits_dbl(int64_t n)
{
    double d;
    memcpy(&d, &n, sizeof d);
    return d;
}

/* Writes elements [start, start+count) of a list (or a single value at 0).
 * From start 0 the list becomes exactly these values. */
static int write_elems(int n, const tag_t *objs, tag_t attr_tag, int kind, int start, int count,
                       const std::vector<int64_t> *nums, const std::vector<std::string> *strs)
{
    if (int rc = need_session()) return rc;
    if (n < 0 || (n > 0 && !objs) || start < 0 || count < 0) return qv_push_error(920009, "Bad arguments");
    // Objects are handled one after the other and an error ends the loop, so the objects before
    // the failing one have already been set when the call returns an error.
    for (int i = 0; i < n; i++) {
        tag_t obj = objs[i];
        // An object deleted in the meantime is passed over silently, so one dead tag in a list
        // does not fail the write for the others.
        if (st_tag_deleted(obj)) continue;
        const st_attr *a;
        if (int rc = obj_attr(obj, attr_tag, &a)) return rc;
        // This test also protects the layout of st_value: strings live in v.s and everything else
        // in v.n, so a wrong kind would fill the vector that readers of this attribute do not look
        // at.
        if (!type_fits(a->type, kind))
            return qv_push_error(920005, "Attribute '%s' does not take this type of value", a->name.c_str());
        if (int rc = st_check_writable(obj)) return rc == 1 ? 0 : rc;
        st_value v;
        // The present value is fetched because a write from a later start has to keep the elements
        // it does not touch; st_set below takes the whole value, not a range.
        st_get(obj, a->id, v);
        // The old content is thrown away here, so writing one value at 0 over [5, 6, 7] leaves a
        // list of one. A count of 0 from start 0 stores an empty list with null switched off,
        // which set_flags still reports as null.
        if (start == 0) {
            v = st_value();
            if (nums) v.n = *nums;
            if (strs) v.s = *strs;
            v.null = false;
        } else {
            size_t have = kind == ST_STRING ? v.s.size() : v.n.size();
            // A start equal to the present length is allowed and appends; anything larger would
            // leave a gap. With 3 values, start 3 is accepted and start 4 is refused.
            if ((size_t)start > have)
                return qv_push_error(920009, "Start index %d beyond the %zu values of '%s'", start, have,
                                     a->name.c_str());
            if (nums) {
                // The list only ever grows here. Two values written at start 2 turn a list of 3
                // into one of 4, while in a list of 6 they replace elements 2 and 3 and leave 4
                // and 5 as they were.
                if (v.n.size() < (size_t)(start + count)) v.n.resize(start + count);
                for (int k = 0; k < count; k++) v.n[start + k] = (*nums)[k];
            }
            if (strs) {
                // Same growth rule as for the numbers; the string vector is the one that counts
                // for ST_STRING attributes.
                if (v.s.size() < (size_t)(start + count)) v.s.resize(start + count);
                for (int k = 0; k < count; k++) v.s[start + k] = (*strs)[k];
            }
            v.null = false;
        }
        if (int rc = st_set(obj, a->id, v)) return rc;
    }
    return 0;
}

// Wraps a single number as a one-element list written from 0, so on a list attribute it replaces
// the whole list rather than its first element.
static int write_one_num(int n, const tag_t *objs, tag_t attr, int kind, int64_t value)
{
    std::vector<int64_t> nums(1, value);
    return write_elems(n, objs, attr, kind, 0, 1, &nums, nullptr);
}

/* Reads a single value; is_null / is_empty as the toolkit reports them. */
static int read_one(tag_t obj, tag_t attr_tag, int kind, st_value &v, const st_attr **pa)
{
    // Common front of the typed reads: it settles the site, the attribute, the refusal and the
    // type in that order, and fetches the value last. *pa is set only once all of these have
    // passed, so callers may use it only after a zero return.
    if (int rc = need_open()) return rc;
    const st_attr *a;
    // The attribute from st_pid_attr() is accepted on an object of any class, without the class
    // test in obj_attr. The second operand keeps this branch shut when that id is 0, as two empty
    // tags could otherwise compare equal.
    if (attr_tag == st_attr_tag(st_pid_attr()) && st_pid_attr()) {
        if (!st_tag_valid(obj)) return qv_push_error(920002, "Invalid object tag %u", obj);
        a = st_attr_by_id(st_pid_attr());
    } else if (int rc = obj_attr(obj, attr_tag, &a))
        return rc;
    // The refusal comes before st_get, so v is still empty when a refused read returns.
    if (int rc = it_refuse_secret(a)) return rc;
    if (!type_fits(a->type, kind))
        return qv_push_error(920005, "Attribute '%s' holds another type of value", a->name.c_str());
    *pa = a;
    return st_get(obj, a->id, v);
}

// Both flags get the same answer, and a value that is not null but has no elements counts as null
// too. Either pointer may be null when the caller does not want that flag. The difference between
// null and empty exists only for strings and is made in RUX_ask_attr_string.
static void set_flags(const st_value &v, size_t count, logical *is_null, logical *is_empty)
{
    if (is_null) *is_null = (v.null || count == 0) ? true : false;
    if (is_empty) *is_empty = (v.null || count == 0) ? true : false;
}

/* ------------------------------------------------------------------ */
/* Classes and attributes                                             */
/* ------------------------------------------------------------------ */

int RUX_class_id_of_class(const char *name, tag_t *cls)
{
    *cls = NULLTAG;
    // The output is cleared before the first statement that can return, so after a failure the
    // caller holds NULLTAG and not a leftover. The lookups below keep the same order.
    QV_INJECT("RUX_class_id_of_class");
    if (int rc = need_open()) return rc;
    const st_class *c = st_class_by_name(name);
    if (!c) return qv_push_error(920003, "No such class '%s'", name ? name : "(null)");
    *cls = st_class_tag(c->id);
    return 0;
}

// A missing class is an answer here, not an error: the call returns 0 with false and pushes
// nothing, where RUX_class_id_of_class would push 920003.
int RUX_does_class_exist(const char *name, logical *answer)
{
    *answer = false;
    QV_INJECT("RUX_does_class_exist");
    if (int rc = need_open()) return rc;
    *answer = st_class_by_name(name) ? true : false;
    return 0;
}

// The caller receives its own duplicate of the name, not a pointer into the class table.
int RUX_name_of_class(tag_t cls_tag, char **name)
{
    *name = nullptr;
    QV_INJECT("RUX_name_of_class");
    int cls;
    if (int rc = class_arg(cls_tag, &cls)) return rc;
    *name = st_strdup(st_class_by_id(cls)->name.c_str());
    return 0;
}

// Lists the ancestors from the direct parent upwards, without the class itself: for C under B
// under A the result is B, A. A class with no parent gives count 0, a null array and a zero
// return.
int RUX_superclasses_of_class(tag_t cls_tag, int *count, tag_t **classes)
{
    *count = 0;
    *classes = nullptr;
    QV_INJECT("RUX_superclasses_of_class");
    int cls;
    if (int rc = class_arg(cls_tag, &cls)) return rc;
    std::vector<tag_t> out;
    // Parent id 0 ends the chain, so the class at the top adds nothing.
    for (int p = st_class_by_id(cls)->parent; p; p = st_class_by_id(p)->parent) out.push_back(st_class_tag(p));
    if (!out.empty()) {
        *classes = (tag_t *)st_alloc(out.size() * sizeof(tag_t));
        memcpy(*classes, out.data(), out.size() * sizeof(tag_t));
    }
    *count = (int)out.size();
    return 0;
}

// The public order is ancestor first, then class; the call into the store swaps them, which is
// easy to get wrong when editing.
int RUX_is_descendant(tag_t ancestor, tag_t cls_tag, logical *answer)
{
    *answer = false;
    QV_INJECT("RUX_is_descendant");
    int a, c;
    if (int rc = class_arg(ancestor, &a)) return rc;
    if (int rc = class_arg(cls_tag, &c)) return rc;
    *answer = st_is_descendant(c, a) ? true : false;
    return 0;
}

int RUX_describe_class(tag_t cls_tag, int unused_flags, const char *const *unused, char **app_name, int *descriptor,
                       int *attr_count, tag_t **attr_ids)
{
    (void)unused_flags;
    (void)unused;
    // Each output is optional and is cleared only if given; the later steps test the same
    // pointers, so a caller can ask for the attribute count alone without having the list
    // allocated.
    if (app_name) *app_name = nullptr;
    if (descriptor) *descriptor = 0;
    if (attr_count) *attr_count = 0;
    if (attr_ids) *attr_ids = nullptr;
    QV_INJECT("RUX_describe_class");
    int cls;
    if (int rc = class_arg(cls_tag, &cls)) return rc;
    const st_class *c = st_class_by_id(cls);
    if (app_name) *app_name = st_strdup(c->app.c_str());
    std::vector<tag_t> ids;
    // The st_pid_attr() attribute is put in front and then filtered out of the class's own list,
    // so it appears exactly once and always first, whether or not the class lists it. It also
    // means the list is never empty and the allocation never has size zero.
    ids.push_back(st_attr_tag(st_pid_attr()));
    for (int a : c->attrs)
        if ((uint32_t)a != st_pid_attr()) ids.push_back(st_attr_tag((uint32_t)a));
    if (attr_count) *attr_count = (int)ids.size();
    if (attr_ids) {
        *attr_ids = (tag_t *)st_alloc(ids.size() * sizeof(tag_t));
        memcpy(*attr_ids, ids.data(), ids.size() * sizeof(tag_t));
    }
    return 0;
}

// An unknown class and an unknown attribute end in the same error, 515156; the caller cannot tell
// from the code which of the two names was wrong.
int RUX_attr_id_of_attr(const char *attr, const char *cls_name, tag_t *attr_id)
{
    *attr_id = NULLTAG;
    QV_INJECT("RUX_attr_id_of_attr");
    if (int rc = need_open()) return rc;
    const st_class *c = st_class_by_name(cls_name);
    const st_attr *a = c ? st_attr_of_class(c->id, attr) : nullptr;
    if (!a)
        return qv_push_error(515156, "Attribute '%s' is not defined for class '%s'", attr ? attr : "(null)",
                             cls_name ? cls_name : "(null)");
    *attr_id = st_attr_tag(a->id);
    return 0;
}

// The exact stored type is returned, so a caller may see ST_UREF here even though the tag calls
// treat both reference types alike.
int RUX_type_of_att(tag_t cls_tag, tag_t attr_tag, int *type)
{
    *type = 0;
    QV_INJECT("RUX_type_of_att");
    int cls;
    if (int rc = class_arg(cls_tag, &cls)) return rc;
    const st_attr *a = st_attr_of_tag(attr_tag);
    if (!a || !st_is_descendant(cls, a->cls))
        return qv_push_error(515156, "Attribute not defined for class %s", st_class_by_id(cls)->name.c_str());
    *type = a->type;
    return 0;
}

// Works in two passes: the first checks every attribute and measures the names, the second fills
// the arrays. Nothing is allocated until all attributes are accepted, so an error leaves no memory
// behind and all outputs null. Entry i of each array belongs to attrs[i].
int RUX_describe_attrs(tag_t cls_tag, int count, const tag_t *attrs, char ***names, int **types, int **max_lengths,
                       tag_t **ref_classes, int **lengths, int **descriptors, int **failures)
{
    *names = nullptr;
    *types = *max_lengths = *lengths = *descriptors = *failures = nullptr;
    *ref_classes = nullptr;
    QV_INJECT("RUX_describe_attrs");
    int cls;
    if (int rc = class_arg(cls_tag, &cls)) return rc;
    if (count <= 0 || !attrs) return qv_push_error(920009, "Bad arguments");
    std::vector<const st_attr *> list;
    size_t text = 0;
    for (int i = 0; i < count; i++) {
        const st_attr *a = st_attr_of_tag(attrs[i]);
        if (!a || !st_is_descendant(cls, a->cls))
            return qv_push_error(515156, "Attribute not defined for class %s", st_class_by_id(cls)->name.c_str());
        list.push_back(a);
        // Room for the text plus its terminating zero: the names "id" and "name" need 3 + 5 = 8
        // bytes.
        text += a->name.size() + 1;
    }
    /* the names are one block: the pointers, then the texts */
    char **nb = (char **)st_alloc(count * sizeof(char *) + text);
    // The texts start right behind the pointer table, at byte 16 for two names with 8-byte
    // pointers. Since the names share one allocation, they are released together through *names
    // and not one by one.
    char *p = (char *)(nb + count);
    *types = (int *)st_alloc(count * sizeof(int));
    *max_lengths = (int *)st_alloc(count * sizeof(int));
    *ref_classes = (tag_t *)st_alloc(count * sizeof(tag_t));
    *lengths = (int *)st_alloc(count * sizeof(int));
    *descriptors = (int *)st_alloc(count * sizeof(int));
    *failures = (int *)st_alloc(count * sizeof(int));
    // A maximum length is given only for strings and a referenced class only for ST_TREF
    // attributes that name one; other entries get 0 or NULLTAG. The failure entries are all 0,
    // because an unknown attribute has already ended the call in the first pass.
    for (int i = 0; i < count; i++) {
        const st_attr *a = list[i];
        nb[i] = p;
        // Copies size() + 1 bytes so that the terminating zero counted in the first pass goes
        // along, and p then moves by the same amount to the next free byte.
        memcpy(p, a->name.c_str(), a->name.size() + 1);
        p += a->name.size() + 1;
        (*types)[i] = a->type;
        (*max_lengths)[i] = a->type == ST_STRING ? a->max_len : 0;
        (*ref_classes)[i] = a->type == ST_TREF && a->ref_cls ? st_class_tag(a->ref_cls) : NULLTAG;
        (*lengths)[i] = a->length;
        (*descriptors)[i] = (int)a->flags;
        (*failures)[i] = 0;
    }
    *names = nb;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Instances                                                          */
/* ------------------------------------------------------------------ */

int RUX_create_instance(tag_t cls_tag, tag_t *obj)
{
    *obj = NULLTAG;
    QV_INJECT("RUX_create_instance");
    if (int rc = need_session()) return rc;
    int cls;
    if (int rc = class_arg(cls_tag, &cls)) return rc;
    return st_create(cls, obj);
}

int RUX_class_of_instance(tag_t obj, tag_t *cls_tag)
{
    *cls_tag = NULLTAG;
    QV_INJECT("RUX_class_of_instance");
    if (int rc = need_open()) return rc;
    int cls;
    if (st_class_of(obj, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", obj);
    *cls_tag = st_class_tag(cls);
    return 0;
}

// Answers from st_loaded_as, whereas RUX_class_of_instance reports the class the object itself
// belongs to.
int RUX_loaded_class_of_instance(tag_t obj, tag_t *cls_tag)
{
    *cls_tag = NULLTAG;
    QV_INJECT("RUX_loaded_class_of_instance");
    if (int rc = need_valid(obj)) return rc;
    *cls_tag = st_class_tag(st_loaded_as(obj));
    return 0;
}

int RUX_is_loaded(tag_t obj, logical *answer)
{
    *answer = false;
    QV_INJECT("RUX_is_loaded");
    if (int rc = need_valid(obj)) return rc;
    *answer = st_is_loaded(obj) ? true : false;
    return 0;
}

int RUX_ask_instance_state(tag_t obj, int *state)
{
    *state = 0;
    QV_INJECT("RUX_ask_instance_state");
    if (int rc = need_open()) return rc;
    // The state doubles as the validity test: 0 means the store knows no such object. need_valid
    // is not used, so what counts as an answerable tag is decided by st_state alone.
    int s = st_state(obj);
    if (!s) return qv_push_error(920002, "Invalid object tag %u", obj);
    *state = s;
    return 0;
}

// Knows two answers only, modify lock or no lock. A read lock is not reported back, which fits
// load_each, where it is handed to the store as no lock.
int RUX_ask_instance_lock(tag_t obj, int *lock)
{
    *lock = RUX_no_lock;
    QV_INJECT("RUX_ask_instance_lock");
    if (int rc = need_valid(obj)) return rc;
    *lock = st_is_locked(obj) ? RUX_modify_lock : RUX_no_lock;
    return 0;
}

// Shared body of the four load and refresh calls. A NULLTAG class leaves cls at 0, meaning that no
// particular class is asked for. The first failing object ends the loop, and the objects before it
// stay loaded.
static int load_each(int n, const tag_t *objs, tag_t cls_tag, int lock, bool refresh)
{
    if (int rc = need_session()) return rc;
    if (n < 0 || (n > 0 && !objs)) return qv_push_error(920009, "Bad arguments");
    int cls = 0;
    if (cls_tag != NULLTAG)
        if (int rc = class_arg(cls_tag, &cls)) return rc;
    // The lock is checked before any object is touched, so an unknown lock type has no partial
    // effect.
    if (lock != RUX_no_lock && lock != RUX_modify_lock && lock != RUX_read_lock)
        return qv_push_error(920009, "Unknown lock type %d", lock);
    // The store takes just locked or not locked, so RUX_read_lock and RUX_no_lock both become 0.
    int l = lock == RUX_modify_lock ? 1 : 0;
    for (int i = 0; i < n; i++) {
        // A refresh under a read lock is carried out as a plain load. So refresh with
        // RUX_modify_lock calls st_refresh with 1, refresh with RUX_no_lock calls st_refresh with
        // 0, and refresh with RUX_read_lock calls st_load with 0.
        int rc = refresh && lock != RUX_read_lock ? st_refresh(objs[i], cls, l, true) : st_load(objs[i], cls, l, true);
        if (rc) return rc;
    }
    return 0;
}

int RUX_load_instances(int n, const tag_t *objs, tag_t cls, int lock)
{
    QV_INJECT("RUX_load_instances");
    return load_each(n, objs, cls, lock, false);
}

int RUX_load_instances_any_class(int n, const tag_t *objs, int lock)
{
    QV_INJECT("RUX_load_instances_any_class");
    return load_each(n, objs, NULLTAG, lock, false);
}

int RUX_refresh_instances(int n, const tag_t *objs, tag_t cls, int lock)
{
    QV_INJECT("RUX_refresh_instances");
    return load_each(n, objs, cls, lock, true);
}

int RUX_refresh_instances_any_class(int n, const tag_t *objs, int lock)
{
    QV_INJECT("RUX_refresh_instances_any_class");
    return load_each(n, objs, NULLTAG, lock, true);
}

int RUX_save_instances(int n, const tag_t *objs, logical unload)
{
    QV_INJECT("RUX_save_instances");
    if (int rc = need_session()) return rc;
    return st_save(n, objs, unload ? true : false, true);
}

int RUX_save_required(tag_t obj, logical *answer)
{
    *answer = false;
    QV_INJECT("RUX_save_required");
    if (int rc = need_valid(obj)) return rc;
    *answer = st_save_required(obj) ? true : false;
    return 0;
}

// Needs an open site but no active session, unlike loading. It stops at the first object that
// cannot be unloaded; those before it are already out.
int RUX_unload_instances(int n, const tag_t *objs)
{
    QV_INJECT("RUX_unload_instances");
    if (int rc = need_open()) return rc;
    if (n < 0 || (n > 0 && !objs)) return qv_push_error(920009, "Bad arguments");
    for (int i = 0; i < n; i++)
        if (int rc = st_unload(objs[i])) return rc;
    return 0;
}

int RUX_delete_instances(int n, const tag_t *objs)
{
    QV_INJECT("RUX_delete_instances");
    if (int rc = need_session()) return rc;
    // An empty or unusable list goes straight to st_delete, which decides the result for it; the
    // loop below may then rely on a real array.
    if (n <= 0 || objs == nullptr) return st_delete(n, objs, true, ent_before_delete);
    /* a variant option takes its own expressions and revisions with it, or stays (515110) */
    std::vector<tag_t> go;
    // A refusal does not stop the rest. If the list is A, option B, C and B is refused, A and C
    // are still deleted and the call returns B's code; with several refusals the last one is
    // returned.
    int refused = 0;
    for (int i = 0; i < n; ++i) {
        int cls = 0;
        const st_class *opt = st_class_by_name("VariantOption");
        // The class lookup gives null when no class VariantOption is defined, and every object
        // then takes the ordinary path. Options that are deleted already skip the preparation and
        // are left to st_delete like any other tag.
        if (opt != nullptr && st_class_of(objs[i], &cls) == 0 && st_is_descendant(cls, opt->id) &&
            !st_tag_deleted(objs[i])) {
            if (int rc = var_prepare_option_delete(objs[i])) {
                refused = rc;
                continue;
            }
        }
        go.push_back(objs[i]);
    }
    // The accepted objects go to the store in one call, with ent_before_delete handed along for
    // it. The call is left out when every object was refused, since an empty list is not a
    // deletion.
    int rc = go.empty() ? 0 : st_delete((int)go.size(), go.data(), true, ent_before_delete);
    // A failure of the deletion itself outranks an earlier refusal, so a refusal code means that
    // the deletion of the others went through.
    return rc != 0 ? rc : refused;
}

// With no site open the answer is simply false and no error is pushed; the short-circuit also
// keeps st_tag_valid from being asked without a store.
int RUX_is_tag_valid(tag_t obj, logical *answer)
{
    *answer = (st_is_open() && st_tag_valid(obj)) ? true : false;
    QV_INJECT("RUX_is_tag_valid");
    return 0;
}

int RUX_string_to_tag(const char *uid, tag_t *obj)
{
    *obj = NULLTAG;
    QV_INJECT("RUX_string_to_tag");
    if (int rc = need_open()) return rc;
    // Text that cannot be turned into a tag counts as a bad argument, 920009, and not as an
    // invalid object, 920002.
    if (st_tag_of_uid(uid, obj) != 0) return qv_push_error(920009, "'%s' is not a uid", uid ? uid : "(null)");
    return 0;
}

int RUX_tag_to_string(tag_t obj, char **uid)
{
    *uid = nullptr;
    QV_INJECT("RUX_tag_to_string");
    if (int rc = need_valid(obj)) return rc;
    *uid = st_strdup(st_uid_of(obj).c_str());
    return 0;
}

/* ------------------------------------------------------------------ */
/* Attribute writes                                                   */
/* ------------------------------------------------------------------ */

static int set_null(int n, const tag_t *objs, tag_t attr_tag);

// A null pointer clears the attribute, while "" stores one empty string. RUX_ask_attr_string later
// tells them apart: null and empty for the first, not null but empty for the second.
int RUX_set_attr_string(int n, const tag_t *objs, tag_t attr, const char *value)
{
    QV_INJECT("RUX_set_attr_string");
    std::vector<std::string> s;
    if (value) s.push_back(value);
    if (!value) return set_null(n, objs, attr);
    return write_elems(n, objs, attr, ST_STRING, 0, 1, nullptr, &s);
}

int RUX_set_attr_int(int n, const tag_t *objs, tag_t attr, int value)
{
    QV_INJECT("RUX_set_attr_int");
    return write_one_num(n, objs, attr, ST_INT, value);
}

int RUX_set_attr_logical(int n, const tag_t *objs, tag_t attr, logical value)
{
    QV_INJECT("RUX_set_attr_logical");
    // Normalises to 1 or 0, so that searches and comparisons on the stored number need to know
    // only one form of true.
    return write_one_num(n, objs, attr, ST_LOGICAL, value ? 1 : 0);
}

int RUX_set_attr_double(int n, const tag_t *objs, tag_t attr, double value)
{
    QV_INJECT("RUX_set_attr_double");
    return write_one_num(n, objs, attr, ST_DOUBLE, dbl_bits(value));
}

int RUX_set_attr_date(int n, const tag_t *objs, tag_t attr, date_t value)
{
    QV_INJECT("RUX_set_attr_date");
    // A null date is stored as a null attribute, not as a packed number, so reads report it
    // through the flags.
    if (st_date_is_null(value)) return set_null(n, objs, attr);
    return write_one_num(n, objs, attr, ST_DATE, st_date_pack(value));
}

// NULLTAG clears the attribute here. The list form, RUX_set_attr_tags, keeps a NULLTAG as an
// element instead, since dropping it would shift the positions behind it.
int RUX_set_attr_tag(int n, const tag_t *objs, tag_t attr, tag_t value)
{
    QV_INJECT("RUX_set_attr_tag");
    if (value == NULLTAG) return set_null(n, objs, attr);
    return write_one_num(n, objs, attr, ST_TREF, value);
}

// Stores a fresh st_value, which is null and has no elements. Null suits every type, so there is
// no type test and the string, date and tag setters can all share this path. Deleted objects are
// skipped, as in write_elems.
static int set_null(int n, const tag_t *objs, tag_t attr_tag)
{
    if (int rc = need_session()) return rc;
    if (n < 0 || (n > 0 && !objs)) return qv_push_error(920009, "Bad arguments");
    for (int i = 0; i < n; i++) {
        if (st_tag_deleted(objs[i])) continue;
        const st_attr *a;
        if (int rc = obj_attr(objs[i], attr_tag, &a)) return rc;
        if (int rc = st_set(objs[i], a->id, st_value())) return rc;
    }
    return 0;
}

int RUX_set_attr_strings(int n, const tag_t *objs, tag_t attr, int start, int count, const char *const *values)
{
    QV_INJECT("RUX_set_attr_strings");
    // Has to come before the copying loop, which reads values before write_elems checks its own
    // arguments. A negative count passes here, runs the loop zero times and is refused there.
    if (count > 0 && !values) return qv_push_error(920009, "Bad arguments");
    std::vector<std::string> s;
    // A null entry becomes an empty string, so the elements after it keep their positions.
    for (int i = 0; i < count; i++) s.push_back(values[i] ? values[i] : "");
    return write_elems(n, objs, attr, ST_STRING, start, count, nullptr, &s);
}

// Common body of the numeric list setters: conv turns each input into the int64_t form its kind is
// stored in. The conversion happens once, and all n objects then receive the same list.
template <typename T, typename F>
static int set_many(int n, const tag_t *objs, tag_t attr, int kind, int start, int count, const T *values, F conv)
{
    if (count > 0 && !values) return qv_push_error(920009, "Bad arguments");
    std::vector<int64_t> v;
    for (int i = 0; i < count; i++) v.push_back(conv(values[i]));
    return write_elems(n, objs, attr, kind, start, count, &v, nullptr);
}

int RUX_set_attr_ints(int n, const tag_t *objs, tag_t attr, int start, int count, const int *values)
{
    QV_INJECT("RUX_set_attr_ints");
    return set_many(n, objs, attr, ST_INT, start, count, values, [](int x) { return (int64_t)x; });
}

int RUX_set_attr_logicals(int n, const tag_t *objs, tag_t attr, int start, int count, const logical *values)
{
    QV_INJECT("RUX_set_attr_logicals");
    return set_many(n, objs, attr, ST_LOGICAL, start, count, values, [](logical x) { return (int64_t)(x ? 1 : 0); });
}

int RUX_set_attr_doubles(int n, const tag_t *objs, tag_t attr, int start, int count, const double *values)
{
    QV_INJECT("RUX_set_attr_doubles");
    return set_many(n, objs, attr, ST_DOUBLE, start, count, values, [](double x) { return dbl_bits(x); });
}

// A null date inside the list is packed like any other and takes up its position, unlike in
// RUX_set_attr_date, where it clears the attribute.
int RUX_set_attr_dates(int n, const tag_t *objs, tag_t attr, int start, int count, const date_t *values)
{
    QV_INJECT("RUX_set_attr_dates");
    return set_many(n, objs, attr, ST_DATE, start, count, values, [](date_t x) { return st_date_pack(x); });
}

int RUX_set_attr_tags(int n, const tag_t *objs, tag_t attr, int start, int count, const tag_t *values)
{
    QV_INJECT("RUX_set_attr_tags");
    return set_many(n, objs, attr, ST_TREF, start, count, values, [](tag_t x) { return (int64_t)x; });
}

// Does not go through write_elems, because that takes one start for all objects while each list
// here ends elsewhere: for lists of 2 and 5 tags the new ones land at index 2 and index 5. Tags
// already present are added again; there is no check for duplicates.
int RUX_append_attr_tags(int n, const tag_t *objs, tag_t attr_tag, int count, const tag_t *values)
{
    QV_INJECT("RUX_append_attr_tags");
    if (int rc = need_session()) return rc;
    if (n < 0 || (n > 0 && !objs) || count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    for (int i = 0; i < n; i++) {
        if (st_tag_deleted(objs[i])) continue;
        const st_attr *a;
        if (int rc = obj_attr(objs[i], attr_tag, &a)) return rc;
        if (!type_fits(a->type, ST_TREF))
            return qv_push_error(920005, "Attribute '%s' does not hold references", a->name.c_str());
        st_value v;
        st_get(objs[i], a->id, v);
        // The attribute may have been null until now. Without this the appended tags would be
        // stored under a null value, and the reads would report nothing there.
        v.null = false;
        for (int k = 0; k < count; k++) v.n.push_back(values[k]);
        if (int rc = st_set(objs[i], a->id, v)) return rc;
    }
    return 0;
}

int RUX_remove_from_attr(int n, const tag_t *objs, tag_t attr_tag, int start, int count)
{
    QV_INJECT("RUX_remove_from_attr");
    if (int rc = need_session()) return rc;
    if (n < 0 || (n > 0 && !objs) || start < 0 || count < 0) return qv_push_error(920009, "Bad arguments");
    for (int i = 0; i < n; i++) {
        if (st_tag_deleted(objs[i])) continue;
        const st_attr *a;
        if (int rc = obj_attr(objs[i], attr_tag, &a)) return rc;
        st_value v;
        st_get(objs[i], a->id, v);
        size_t have = a->type == ST_STRING ? v.s.size() : v.n.size();
        // The range must lie wholly inside the list; a partial overlap is refused rather than cut
        // short. With 5 values, start 3 and count 2 is fine, while start 3 and count 3 is an error
        // and changes nothing on this object.
        if ((size_t)(start + count) > have)
            return qv_push_error(920009, "Cannot remove %d values from %d: '%s' has %zu", count, start, a->name.c_str(),
                                 have);
        if (a->type == ST_STRING)
            v.s.erase(v.s.begin() + start, v.s.begin() + start + count);
        else
            v.n.erase(v.n.begin() + start, v.n.begin() + start + count);
        // Removing the last element leaves a null attribute, not an empty list, so the result is
        // the same as after set_null.
        if (v.s.empty() && v.n.empty()) v = st_value();
        if (int rc = st_set(objs[i], a->id, v)) return rc;
    }
    return 0;
}

int RUX_set_attr_null(int n, const tag_t *objs, tag_t attr)
{
    QV_INJECT("RUX_set_attr_null");
    return set_null(n, objs, attr);
}

// Has the same effect as RUX_set_attr_null: a list is dropped entirely, not kept as an empty one.
int RUX_clear_attr(int n, const tag_t *objs, tag_t attr)
{
    QV_INJECT("RUX_clear_attr");
    return set_null(n, objs, attr);
}

/* ------------------------------------------------------------------ */
/* Attribute reads                                                    */
/* ------------------------------------------------------------------ */

int RUX_ask_attr_string(tag_t obj, tag_t attr, char **value, logical *is_null, logical *is_empty)
{
    *value = nullptr;
    // Both flags start as true, so an early error return leaves "null and empty" beside the null
    // pointer.
    set_flags(st_value(), 0, is_null, is_empty);
    QV_INJECT("RUX_ask_attr_string");
    st_value v;
    const st_attr *a;
    if (int rc = read_one(obj, attr, ST_STRING, v, &a)) return rc;
    // Returns the first element only, even for a list attribute. A stored "" gives a valid pointer
    // to an empty text with is_null false and is_empty true; with no value the pointer stays null
    // and both flags stay true.
    if (!v.null && !v.s.empty()) {
        *value = st_strdup(v.s[0].c_str());
        if (is_null) *is_null = false;
        if (is_empty) *is_empty = v.s[0].empty() ? true : false;
    }
    return 0;
}

// Common body of the single numeric reads. *value is written only when there is a value, so each
// caller must have put its default there first (0, false, NULLTAG or the zeroed date). For a list
// attribute the first element is returned.
template <typename T, typename F>
static int ask_num(tag_t obj, tag_t attr, int kind, T *value, logical *is_null, logical *is_empty, F conv)
{
    set_flags(st_value(), 0, is_null, is_empty);
    st_value v;
    const st_attr *a;
    if (int rc = read_one(obj, attr, kind, v, &a)) return rc;
    // Replaces the preset "null and empty" once the read has succeeded.
    set_flags(v, v.n.size(), is_null, is_empty);
    if (!v.null && !v.n.empty()) *value = conv(v.n[0]);
    return 0;
}

int RUX_ask_attr_int(tag_t obj, tag_t attr, int *value, logical *is_null, logical *is_empty)
{
    *value = 0;
    QV_INJECT("RUX_ask_attr_int");
    return ask_num(obj, attr, ST_INT, value, is_null, is_empty, [](int64_t n) { return (int)n; });
}

int RUX_ask_attr_logical(tag_t obj, tag_t attr, logical *value, logical *is_null, logical *is_empty)
{
    *value = false;
    QV_INJECT("RUX_ask_attr_logical");
    return ask_num(obj, attr, ST_LOGICAL, value, is_null, is_empty, [](int64_t n) { return (logical)(n ? 1 : 0); });
}

int RUX_ask_attr_double(tag_t obj, tag_t attr, double *value, logical *is_null, logical *is_empty)
{
    *value = 0;
    QV_INJECT("RUX_ask_attr_double");
    return ask_num(obj, attr, ST_DOUBLE, value, is_null, is_empty, [](int64_t n) { return bits_dbl(n); });
}

int RUX_ask_attr_date(tag_t obj, tag_t attr, date_t *value, logical *is_null, logical *is_empty)
{
    // The default is the all-zero date, the same as RUX_null_date returns.
    memset(value, 0, sizeof *value);
    QV_INJECT("RUX_ask_attr_date");
    return ask_num(obj, attr, ST_DATE, value, is_null, is_empty, [](int64_t n) { return st_date_unpack(n); });
}

int RUX_ask_attr_tag(tag_t obj, tag_t attr, tag_t *value, logical *is_null, logical *is_empty)
{
    *value = NULLTAG;
    QV_INJECT("RUX_ask_attr_tag");
    return ask_num(obj, attr, ST_TREF, value, is_null, is_empty, [](int64_t n) { return (tag_t)n; });
}

// Returns a slice of the list, with one flag per element instead of one for the whole value: an
// element is marked null and empty when it is NULLTAG. The arrays that are handed out belong to
// the caller.
int RUX_ask_attr_tags(tag_t obj, tag_t attr, int start, int count, tag_t **values, logical **is_null,
                      logical **is_empty)
{
    *values = nullptr;
    if (is_null) *is_null = nullptr;
    if (is_empty) *is_empty = nullptr;
    QV_INJECT("RUX_ask_attr_tags");
    st_value v;
    const st_attr *a;
    if (int rc = read_one(obj, attr, ST_TREF, v, &a)) return rc;
    // The sum is formed in size_t after both numbers are known not to be negative, so it cannot
    // overflow an int. In a list of 4, start 2 with count 2 passes and with count 3 is refused.
    if (start < 0 || count < 0 || (size_t)start + (size_t)count > v.n.size())
        return qv_push_error(920009, "Asked for %d values from %d of '%s', which has %zu", count, start,
                             a->name.c_str(), v.n.size());
    // Asking for nothing succeeds with all outputs null, and a zero-sized allocation is avoided.
    if (count == 0) return 0;
    *values = (tag_t *)st_alloc(count * sizeof(tag_t));
    // Both flag arrays are always built, so the loop needs no tests; an array the caller did not
    // ask for is freed again below.
    logical *nf = (logical *)st_alloc(count * sizeof(logical));
    logical *ef = (logical *)st_alloc(count * sizeof(logical));
    for (int i = 0; i < count; i++) {
        (*values)[i] = (tag_t)v.n[start + i];
        nf[i] = ef[i] = (*values)[i] == NULLTAG ? true : false;
    }
    if (is_null)
        *is_null = nf;
    else
        HEAP_free(nf);
    if (is_empty)
        *is_empty = ef;
    else
        HEAP_free(ef);
    return 0;
}

// Counts elements, not characters: a string attribute holding "abc" has length 1. A null attribute
// and an empty list both give 0.
int RUX_length_of_attr(tag_t obj, tag_t attr_tag, int *length)
{
    *length = 0;
    QV_INJECT("RUX_length_of_attr");
    if (int rc = need_open()) return rc;
    const st_attr *a;
    if (int rc = obj_attr(obj, attr_tag, &a)) return rc;
    st_value v;
    st_get(obj, a->id, v);
    *length = (int)(a->type == ST_STRING ? v.s.size() : v.n.size());
    return 0;
}

// Not finding the tag is no error: the call returns 0 and the index stays -1. With duplicates the
// first position is given, counted from 0 and so usable as the start for RUX_remove_from_attr.
int RUX_ask_index_of_tag(tag_t obj, tag_t attr, tag_t value, int *index)
{
    *index = -1;
    QV_INJECT("RUX_ask_index_of_tag");
    st_value v;
    const st_attr *a;
    if (int rc = read_one(obj, attr, ST_TREF, v, &a)) return rc;
    for (size_t i = 0; i < v.n.size(); i++)
        if ((tag_t)v.n[i] == value) {
            *index = (int)i;
            break;
        }
    return 0;
}

date_t RUX_null_date(void)
{
    date_t d;
    memset(&d, 0, sizeof d);
    return d;
}

int RUX_compare_dates(date_t a, date_t b, int *order)
{
    QV_INJECT("RUX_compare_dates");
    // Dates are compared through their packed numbers, so the order of the packed form is the
    // order of the result.
    int64_t x = st_date_pack(a), y = st_date_pack(b);
    *order = x < y ? -1 : x > y ? 1 : 0;
    return 0;
}

/* ------------------------------------------------------------------ */
/* System attributes and ownership                                    */
/* ------------------------------------------------------------------ */

static int set_system(tag_t obj, const char *attr, int64_t value, bool date, bool privileged, bool keep_date,
                      bool keep_user)
{
    // Writes one built-in attribute, found by name in the object's class. A deleted object is
    // passed over with a zero return before class or privilege is looked at.
    if (int rc = need_session()) return rc;
    if (st_tag_deleted(obj)) return 0;
    int cls;
    if (st_class_of(obj, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", obj);
    // The date setters and the modifying user ask for this; the owning user and group do not, so
    // for those the decision is left to st_set. Either the bypass or an administrator session is
    // enough.
    if (privileged && !st_bypass() && !st_session_admin())
        return qv_push_error(920012, "Writing '%s' needs system-administration privilege", attr);
    const st_attr *a = st_attr_of_class(cls, attr);
    if (!a) return qv_push_error(515156, "Class %s has no attribute '%s'", st_class_by_id(cls)->name.c_str(), attr);
    st_value v;
    // A packed date of 0 is the null date, so v stays null and the attribute is cleared. For tags
    // no such case arises, because the callers refuse NULLTAG beforehand.
    if (!(date && value == 0)) {
        v.null = false;
        v.n.push_back(value);
    }
    if (int rc = st_set(obj, a->id, v)) return rc;
    // keep_date comes in as true only from RUX_set_modification_date and keep_user only from
    // RUX_set_modification_user: each protects just the stamp that was written by hand.
    st_keep_mod_stamp(obj, keep_date, keep_user);
    return 0;
}

int RUX_set_creation_date(tag_t obj, date_t d)
{
    QV_INJECT("RUX_set_creation_date");
    return set_system(obj, "creation_date", st_date_pack(d), true, true, false, false);
}

int RUX_set_modification_date(tag_t obj, date_t d)
{
    QV_INJECT("RUX_set_modification_date");
    return set_system(obj, "last_mod_date", st_date_pack(d), true, true, true, false);
}

int RUX_set_archive_date(tag_t obj, date_t d)
{
    QV_INJECT("RUX_set_archive_date");
    return set_system(obj, "archive_date", st_date_pack(d), true, true, false, false);
}

int RUX_set_backup_date(tag_t obj, date_t d)
{
    QV_INJECT("RUX_set_backup_date");
    return set_system(obj, "backup_date", st_date_pack(d), true, true, false, false);
}

int RUX_set_owning_user(tag_t obj, tag_t user)
{
    QV_INJECT("RUX_set_owning_user");
    // Checked here because set_system takes the value as a bare number and does not test whether
    // it names an object.
    if (user == NULLTAG || !st_tag_valid(user)) return qv_push_error(920002, "Invalid owning user");
    return set_system(obj, "owning_user", user, false, false, false, false);
}

int RUX_set_owning_group(tag_t obj, tag_t group)
{
    QV_INJECT("RUX_set_owning_group");
    if (group == NULLTAG || !st_tag_valid(group)) return qv_push_error(920002, "Invalid owning group");
    return set_system(obj, "owning_group", group, false, false, false, false);
}

int RUX_set_modification_user(tag_t obj, tag_t user)
{
    QV_INJECT("RUX_set_modification_user");
    if (user == NULLTAG || !st_tag_valid(user)) return qv_push_error(920002, "Invalid modifying user");
    return set_system(obj, "last_mod_user", user, false, true, false, true);
}

// Returns 0 whatever the two lookups return, so NULLTAG in an output means that no owner could be
// read.
int RUX_ask_owner(tag_t obj, tag_t *user, tag_t *group)
{
    *user = *group = NULLTAG;
    QV_INJECT("RUX_ask_owner");
    if (int rc = need_valid(obj)) return rc;
    st_get_tag(obj, "owning_user", user);
    st_get_tag(obj, "owning_group", group);
    return 0;
}

int RUX_set_instance_location(tag_t obj, tag_t site)
{
    QV_INJECT("RUX_set_instance_location");
    if (int rc = need_session()) return rc;
    if (st_tag_deleted(obj)) return 0;
    int cls;
    if (st_class_of(obj, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", obj);
    if (!st_can_write(obj)) return qv_push_error(515001, "No write access to object %s", st_uid_of(obj).c_str());
    st_value v;
    // A null owning_site stands for the local site. Both NULLTAG and a site whose is_local is set
    // therefore leave v null, and only a remote site is stored by its tag.
    if (site != NULLTAG) {
        int64_t local = 0;
        // Reading is_local also serves as the test that the tag names a site at all.
        if (st_get_int(site, "is_local", &local) != 0) return qv_push_error(920002, "Invalid site tag %u", site);
        if (!local) {
            v.null = false;
            v.n.push_back(site);
        }
    }
    const st_attr *a = st_attr_of_class(cls, "owning_site");
    if (!a) return qv_push_error(515156, "Class has no owning site");
    return st_write_through(obj, a->id, v);
}

/* The sites this session set aside, by object: only these come back through the keep. */
static std::unordered_map<tag_t, tag_t> &g_kept_sites = *new std::unordered_map<tag_t, tag_t>;

// Works in two directions. With NULLTAG the current site is remembered and the attribute emptied;
// with a site that was remembered for this object it is written back. An object owned by S thus
// goes S, null, S through two calls.
int RUX_keep_instance_location(tag_t obj, tag_t site)
{
    QV_INJECT("RUX_keep_instance_location");
    if (int rc = need_session()) return rc;
    if (st_tag_deleted(obj)) return 0;
    int cls;
    if (st_class_of(obj, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", obj);
    if (!st_can_write(obj)) return qv_push_error(515001, "No write access to object %s", st_uid_of(obj).c_str());
    const st_attr *a = st_attr_of_class(cls, "owning_site");
    if (!a) return qv_push_error(515156, "Class has no owning site");
    auto kept = g_kept_sites.find(obj);
    if (site != NULLTAG) {
        // A site that this session did not set aside for this object gets no special treatment: it
        // takes the ordinary path, with that call's own checks and its rule for the local site.
        if (kept == g_kept_sites.end() || kept->second != site) return RUX_set_instance_location(obj, site);
        st_value v;
        v.null = false;
        v.n.push_back(site);
        const int rc = st_write_kept_site(obj, a->id, v);
        // The entry is erased only after a successful write, so a failed restore can be tried
        // again. The iterator from the lookup above is still good, as nothing has changed the map
        // in between.
        if (rc == 0) g_kept_sites.erase(kept);
        return rc;
    }
    tag_t now = NULLTAG;
    st_get_tag(obj, "owning_site", &now);
    // There is nothing to set aside, and an entry made earlier is left alone. Calling twice with
    // NULLTAG therefore does not lose the remembered site.
    if (now == NULLTAG) return 0;
    const int rc = st_write_kept_site(obj, a->id, st_value());
    // Recorded only when the attribute has really been emptied, so the map does not claim a site
    // that is still in place.
    if (rc == 0) g_kept_sites[obj] = now;
    return rc;
}

/* ------------------------------------------------------------------ */
/* Clause enquiries                                                   */
/* ------------------------------------------------------------------ */

namespace
{

enum enq_kind { ENQ_STRING, ENQ_TAG, ENQ_IDS, ENQ_AND };

// One record for all kinds; which fields count depends on kind. The value pointers refer to the
// caller's memory and are read on every run, so that memory must outlive the last execution,
// including those of combinations, and changing it between runs changes the search.
struct enquiry {
    // The only field without a default, so every creator has to set it before the record is
    // stored.
    enq_kind kind;
    int cls = 0;
    uint32_t attr = 0;
    int op = 0;
    // Address of the caller's string pointer, not the string: the caller can point it at another
    // text without making a new enquiry.
    const char *const *pp_value = nullptr;
    const tag_t *p_tag = nullptr;
    int count = 0;
    // The caller's array, not a copy; count was fixed when the enquiry was made.
    const tag_t *ids = nullptr;
    tag_t a = 0, b = 0;
    bool deleted = false;
    // Lets drop_if_unused decide when a deleted enquiry can really go.
    int users = 0; /* combinations that read this one */
};

std::unordered_map<tag_t, enquiry> g_enqs;

} // namespace

/* Drops every enquiry of the session (logout). */
void rux_drop_enquiries(void);

// The record is copied into the table under a fresh handle. That copies the addresses in it, not
// the values they point to.
static int new_enquiry(const enquiry &e, tag_t *out)
{
    tag_t h = st_new_handle();
    g_enqs[h] = e;
    *out = h;
    return 0;
}

// Resolves and checks class and attribute for the string and tag enquiries, and fills e.cls and
// e.attr. The st_pid_attr() attribute is accepted for every class.
static int enq_attr(tag_t cls_tag, tag_t attr_tag, enquiry &e)
{
    if (int rc = need_open()) return rc;
    if (int rc = class_arg(cls_tag, &e.cls)) return rc;
    const st_attr *a = st_attr_of_tag(attr_tag);
    if (!a || !(st_is_descendant(e.cls, a->cls) || a->id == st_pid_attr()))
        return qv_push_error(515156, "Attribute not defined for class %s", st_class_by_id(e.cls)->name.c_str());
    // The refusal applies to searches as well as reads, since a match on a value would give that
    // value away.
    if (int rc = it_refuse_secret(a)) return rc;
    e.attr = a->id;
    return 0;
}

int RUX_create_enquiry_on_string(tag_t cls, tag_t attr, int op, const char *const *pp_value, tag_t *enq)
{
    *enq = NULLTAG;
    QV_INJECT("RUX_create_enquiry_on_string");
    enquiry e;
    e.kind = ENQ_STRING;
    if (int rc = enq_attr(cls, attr, e)) return rc;
    // Numbers, logicals and dates are compared with the text read as their type (equality only).
    const int type = st_attr_by_id(e.attr)->type;
    const bool typed = type == ST_INT || type == ST_DOUBLE || type == ST_LOGICAL || type == ST_DATE;
    // The type is judged before the relation, so RUX_is_like on an integer attribute ends here
    // with 920005 and not below with 920009. References are refused as well; they have their own
    // kind of enquiry.
    if (type != ST_STRING && !(typed && op == RUX_is_equal_to))
        return qv_push_error(920005, "Attribute is not a string");
    if (op != RUX_is_equal_to && op != RUX_is_like) return qv_push_error(920009, "Unknown enquiry relation %d", op);
    // Only the address must exist now. The pointer stored there may be null when the enquiry runs
    // and is then read as the empty text.
    if (!pp_value) return qv_push_error(920009, "No value address given");
    e.op = op;
    e.pp_value = pp_value;
    return new_enquiry(e, enq);
}

int RUX_create_enquiry_on_tag(tag_t cls, tag_t attr, int op, const tag_t *p_value, tag_t *enq)
{
    *enq = NULLTAG;
    QV_INJECT("RUX_create_enquiry_on_tag");
    enquiry e;
    e.kind = ENQ_TAG;
    if (int rc = enq_attr(cls, attr, e)) return rc;
    int t = st_attr_by_id(e.attr)->type;
    if (t != ST_TREF && t != ST_UREF) return qv_push_error(920005, "Attribute is not a reference");
    // Both relations lead to the same search: run_enquiry does not look at op for a tag clause.
    if (op != RUX_is_equal_to && op != RUX_list_contains_tag)
        return qv_push_error(920009, "Unknown enquiry relation %d", op);
    if (!p_value) return qv_push_error(920009, "No value address given");
    e.op = op;
    e.p_tag = p_value;
    return new_enquiry(e, enq);
}

// Makes an enquiry from a given set of objects, mainly of use as one side of a combination. The
// tags are not checked here; those that are invalid at the time of a run drop out then.
int RUX_create_enquiry_on_ids(int count, const tag_t *ids, tag_t *enq)
{
    *enq = NULLTAG;
    QV_INJECT("RUX_create_enquiry_on_ids");
    if (int rc = need_open()) return rc;
    if (count < 0 || (count > 0 && !ids)) return qv_push_error(920009, "Bad arguments");
    enquiry e;
    e.kind = ENQ_IDS;
    e.count = count;
    e.ids = ids;
    return new_enquiry(e, enq);
}

int RUX_combine_enquiries(tag_t a, int op, tag_t b, tag_t *enq)
{
    *enq = NULLTAG;
    QV_INJECT("RUX_combine_enquiries");
    /* a deleted enquiry is no part of a new combination, as it may already be gone */
    auto ia = g_enqs.find(a), ib = g_enqs.find(b);
    if (ia == g_enqs.end() || ia->second.deleted || ib == g_enqs.end() || ib->second.deleted)
        return qv_push_error(920015, "No such enquiry");
    if (op != RUX_and) return qv_push_error(920009, "Unknown enquiry combination %d", op);
    enquiry e;
    e.kind = ENQ_AND;
    e.a = a;
    e.b = b;
    // Each side counts one reader. An enquiry combined with itself is counted twice, which
    // balances because drop_if_unused visits both sides and lowers the count twice.
    ia->second.users++;
    ib->second.users++;
    return new_enquiry(e, enq);
}

/* Results are sorted ascending; null pointer means "no restriction". */
/* The stored form of a value text for a number, logical or date attribute: integers and doubles
 * read as a write reads them (the number the text begins with, "7 pcs" is 7), so that a search
 * finds what a write of the same text stored; logicals true for "TRUE" (any case) or "1" and false
 * otherwise, dates in the toolkit's date texts. False when the text is no such value. */
static bool typed_value_of_text(int type, const char *text, int64_t *value)
{
    switch (type) {
    case ST_INT: {
        long long n = 0;
        if (!qv_read_int(text, INT32_MIN, INT32_MAX, &n)) return false;
        *value = n;
        return true;
    }
    case ST_DOUBLE: {
        // The result is turned into bits like any stored double, so the search compares bit
        // patterns and finds only exactly equal numbers.
        double d = 0.0;
        if (!qv_read_double(text, &d)) return false;
        *value = dbl_bits(d);
        return true;
    }
    case ST_LOGICAL: {
        std::string upper(text);
        // The cast matters: toupper is undefined for negative values, which a plain char above 127
        // may have.
        for (char &c : upper) c = (char)std::toupper((unsigned char)c);
        *value = (upper == "TRUE" || upper == "1") ? 1 : 0;
        return true;
    }
    case ST_DATE: {
        static const char *const formats[] = {"%d-%b-%Y", "%Y-%m-%d", "%Y-%m-%d %H:%M:%S"};
        date_t d{};
        // The site's default format is tried first, then the fixed ones in order, and the first
        // that reads the text wins. A text that could be read in two ways is therefore taken in
        // the default format.
        bool parsed = qv_parse_date(text, qv_default_date_format(), &d) == 0;
        for (const char *format : formats)
            if (!parsed) parsed = qv_parse_date(text, format, &d) == 0;
        if (!parsed) return false;
        *value = st_date_pack(d);
        return true;
    }
    default: return false;
    }
}

/* Equality with the empty text: the objects that hold no value in the attribute (never written, or
 * cleared), whatever its type, not those holding a false, a zero or another value; for a string
 * attribute also those holding the empty string. */
static int find_no_value(const enquiry &e, int type, std::vector<tag_t> &out)
{
    if (int rc = st_find_null(e.cls, e.attr, out)) return rc;
    if (type != ST_STRING) return 0;
    std::vector<tag_t> blank, both;
    if (int rc = st_find_string(e.cls, e.attr, "", blank)) return rc;
    // Both inputs must be sorted ascending for this; the union is then sorted too and holds an
    // object found by both searches once. {2, 5} and {3, 5} give {2, 3, 5}.
    std::set_union(out.begin(), out.end(), blank.begin(), blank.end(), std::back_inserter(both));
    out.swap(both);
    return 0;
}

// Evaluates one enquiry and, for a combination, its parts by recursion. The deleted mark is not
// tested here, because a combination may still read parts that were deleted; RUX_execute_enquiry
// tests it for the handle it is given.
static int run_enquiry(tag_t h, std::vector<tag_t> &out, int depth)
{
    out.clear();
    auto it = g_enqs.find(h);
    // The depth limit bounds the recursion for long chains of combinations, and reaching it is
    // reported like an unknown handle.
    if (it == g_enqs.end() || depth > 64) return qv_push_error(920015, "No such enquiry");
    const enquiry &e = it->second;
    switch (e.kind) {
    case ENQ_STRING: {
        const char *v = *e.pp_value ? *e.pp_value : "";
        const int type = st_attr_by_id(e.attr)->type;
        // Equality with an empty or null text means "has no value", so it must be caught before
        // the typed search, where an empty text would be read as a number or a false. The
        // st_pid_attr() attribute is left out and goes on to the string search.
        if (v[0] == '\0' && e.op == RUX_is_equal_to && e.attr != st_pid_attr()) return find_no_value(e, type, out);
        if (type != ST_STRING && e.attr != st_pid_attr()) {
            int64_t n = 0;
            if (!typed_value_of_text(type, v, &n)) return 0; /* a text that is no such value matches nothing */
            return st_find_number(e.cls, e.attr, n, out);
        }
        return e.op == RUX_is_like ? st_find_like(e.cls, e.attr, v, out) : st_find_string(e.cls, e.attr, v, out);
    }
    case ENQ_TAG: return st_find_ref(e.cls, e.attr, *e.p_tag, out);
    case ENQ_IDS:
        // Caller-supplied ids come in any order, so they are filtered, sorted and made unique to
        // meet the order that the intersection relies on: [7, 3, 7, 9] with 9 invalid gives [3,
        // 7].
        for (int i = 0; i < e.count; i++)
            if (st_tag_valid(e.ids[i])) out.push_back(e.ids[i]);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return 0;
    case ENQ_AND: {
        std::vector<tag_t> x, y;
        // The left side always runs first and in full. The short cuts below depend on its size, so
        // a combination runs cheaper with its most selective clause on the left.
        if (int rc = run_enquiry(e.a, x, depth + 1)) return rc;
        /* Few objects left: an exact string clause is tested on those alone instead of finding
         * every object with the value (a revision id such as "A" matches nearly all revisions). */
        auto b = g_enqs.find(e.b);
        // Only an exact, non-empty text on a string attribute qualifies. A pattern, an empty text
        // (meaning "no value") or a typed comparison needs the rules of run_enquiry and takes the
        // general path. The depth test keeps the short cut from answering where the recursive call
        // would be refused.
        if (x.size() <= 64 && depth < 64 && b != g_enqs.end() && b->second.kind == ENQ_STRING &&
            b->second.op != RUX_is_like && *b->second.pp_value != nullptr && (*b->second.pp_value)[0] != '\0' &&
            (st_attr_by_id(b->second.attr)->type == ST_STRING || b->second.attr == st_pid_attr())) {
            const enquiry &s = b->second;
            const char *v = *s.pp_value ? *s.pp_value : "";
            return st_find_string_among(s.cls, s.attr, v, x, out);
        }
        // The same idea for a tag clause: the few objects left are tested for the reference
        // instead of searching all of them.
        if (x.size() <= 64 && depth < 64 && b != g_enqs.end() && b->second.kind == ENQ_TAG)
            return st_find_ref_among(b->second.cls, b->second.attr, *b->second.p_tag, x, out);
        if (int rc = run_enquiry(e.b, y, depth + 1)) return rc;
        // Needs both lists sorted ascending, and keeps them so: {2, 4, 6} and {4, 6, 9} give {4,
        // 6}.
        std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out));
        return 0;
    }
    }
    return 0;
}

int RUX_execute_enquiry(tag_t enq, int *count, tag_t **tags)
{
    *count = 0;
    *tags = nullptr;
    QV_INJECT("RUX_execute_enquiry");
    if (int rc = need_open()) return rc;
    auto it = g_enqs.find(enq);
    // Only the enquiry asked for must not be deleted; its parts may be.
    if (it == g_enqs.end() || it->second.deleted) return qv_push_error(920015, "No such enquiry");
    std::vector<tag_t> out;
    if (int rc = run_enquiry(enq, out, 0)) return rc;
    // No match is a success with count 0 and a null array, so callers should go by the count.
    if (!out.empty()) {
        *tags = (tag_t *)st_alloc(out.size() * sizeof(tag_t));
        memcpy(*tags, out.data(), out.size() * sizeof(tag_t));
    }
    *count = (int)out.size();
    return 0;
}

/* A deleted enquiry goes once no combination reads it any more, and takes with it its own
 * parts that were deleted before and read by nothing else. */
static void drop_if_unused(tag_t h)
{
    auto it = g_enqs.find(h);
    if (it == g_enqs.end() || !it->second.deleted || it->second.users > 0) return;
    // A copy, not a reference: the next line destroys the record, and its two parts are still
    // needed after that.
    const enquiry e = it->second;
    g_enqs.erase(it);
    if (e.kind != ENQ_AND) return;
    for (tag_t part : {e.a, e.b}) {
        auto p = g_enqs.find(part);
        if (p == g_enqs.end()) continue;
        // This combination no longer reads the part. If A was deleted while combination C still
        // used it, deleting C brings A's count from 1 to 0 and the recursive call then removes A;
        // a part that was not deleted stays.
        p->second.users--;
        drop_if_unused(part);
    }
}

/* A deleted enquiry can no longer be executed itself, but combinations built from it keep
 * working: it is kept for them until they are deleted too (so a run that makes and deletes an
 * enquiry a line keeps none of them). */
int RUX_delete_enquiries(int n, const tag_t *enqs)
{
    QV_INJECT("RUX_delete_enquiries");
    if (n < 0 || (n > 0 && !enqs)) return qv_push_error(920009, "Bad arguments");
    for (int i = 0; i < n; i++) {
        auto it = g_enqs.find(enqs[i]);
        // Deleting twice is an error even while a combination still keeps the record. The loop
        // stops there, and the enquiries before it in the list stay deleted.
        if (it == g_enqs.end() || it->second.deleted) return qv_push_error(920015, "No such enquiry");
        it->second.deleted = true;
        drop_if_unused(enqs[i]);
    }
    return 0;
}

/* ------------------------------------------------------------------ */
/* Named enquiries                                                    */
/* ------------------------------------------------------------------ */

namespace
{

// Class, attribute and value are held by name and looked up when the enquiry is executed.
struct named_expr {
    std::string cls, attr, value_id;
    int op = 0;
};

// Built up step by step under a name: create, add the selected attributes, set values and
// expressions, choose the where expression, execute. An expression must exist before it can be
// chosen, but its value list is looked up only on execution and may be set or changed later.
struct named_enquiry {
    std::string select_class;
    std::vector<std::string> selects;
    // The tags are copied in, so unlike with the handle-based enquiries the caller's array need
    // not stay alive.
    std::map<std::string, std::vector<tag_t>> tag_values;
    std::map<std::string, named_expr> exprs;
    std::string where;
};

std::map<std::string, named_enquiry> g_named;
// Points into the caller's memory, which has to stay valid until rux_drop_enquiries has written to
// it or another flag replaces it.
int *g_cache_flag = nullptr;

} // namespace

void rux_drop_enquiries(void)
{
    g_enqs.clear();
    g_named.clear();
    // Setting the flag to 0 tells its owner that the named enquiries are gone and must be created
    // again. The pointer is then forgotten, so a second call does not write through it.
    if (g_cache_flag) *g_cache_flag = 0;
    g_cache_flag = nullptr;
}

// One flag is remembered at a time; a later call replaces the earlier one, and null is allowed.
int RUX_cache_for_session(int *flag)
{
    QV_INJECT("RUX_cache_for_session");
    g_cache_flag = flag;
    return 0;
}

static named_enquiry *named(const char *name)
{
    // A null name is looked up as "", which RUX_enquiry_create refuses as a name, so it finds
    // nothing.
    auto it = g_named.find(name ? name : "");
    return it == g_named.end() ? nullptr : &it->second;
}

int RUX_enquiry_create(const char *name)
{
    QV_INJECT("RUX_enquiry_create");
    if (int rc = need_open()) return rc;
    if (!name || !*name) return qv_push_error(920009, "No enquiry name");
    if (named(name)) return qv_push_error(920008, "Enquiry '%s' exists already", name);
    g_named[name] = named_enquiry();
    return 0;
}

int RUX_enquiry_add_select_attrs(const char *name, const char *cls, int n, const char *const *attrs)
{
    QV_INJECT("RUX_enquiry_add_select_attrs");
    named_enquiry *e = named(name);
    if (!e) return qv_push_error(920015, "No enquiry '%s'", name ? name : "(null)");
    if (!st_class_by_name(cls)) return qv_push_error(920003, "No such class '%s'", cls ? cls : "(null)");
    if (n < 0 || (n > 0 && !attrs)) return qv_push_error(920009, "Bad arguments");
    e->select_class = cls;
    // Attributes are added behind those of earlier calls, and their order becomes the column order
    // of the result.
    for (int i = 0; i < n; i++) e->selects.push_back(attrs[i] ? attrs[i] : "");
    return 0;
}

int RUX_enquiry_set_tag_value(const char *name, const char *value_id, int n, const tag_t *values, int flags)
{
    (void)flags;
    QV_INJECT("RUX_enquiry_set_tag_value");
    named_enquiry *e = named(name);
    if (!e) return qv_push_error(920015, "No enquiry '%s'", name ? name : "(null)");
    if (!value_id || n < 0 || (n > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    // Replaces any values set before under this id. With n 0 the list is empty and the enquiry
    // finds no rows.
    e->tag_values[value_id].assign(values, values + n);
    return 0;
}

int RUX_enquiry_set_attr_expr(const char *name, const char *expr_id, const char *cls, const char *attr, int op,
                              const char *value_id)
{
    QV_INJECT("RUX_enquiry_set_attr_expr");
    named_enquiry *e = named(name);
    if (!e) return qv_push_error(920015, "No enquiry '%s'", name ? name : "(null)");
    const st_class *c = st_class_by_name(cls);
    if (!c) return qv_push_error(920003, "No such class '%s'", cls ? cls : "(null)");
    const st_attr *a = st_attr_of_class(c->id, attr);
    if (!a) return qv_push_error(515156, "Attribute '%s' not defined for class '%s'", attr ? attr : "(null)", cls);
    if (int rc = it_refuse_secret(a)) return rc;
    if (op != RUX_enquiry_equal) return qv_push_error(920009, "Unknown expression operator %d", op);
    if (!expr_id || !value_id) return qv_push_error(920009, "Bad arguments");
    named_expr x;
    x.cls = cls;
    x.attr = attr;
    x.op = op;
    x.value_id = value_id;
    // Setting the same id again overwrites the expression. The where clause refers to it by id, so
    // it follows the new one without being set again.
    e->exprs[expr_id] = x;
    return 0;
}

int RUX_enquiry_set_where_expr(const char *name, const char *expr_id)
{
    QV_INJECT("RUX_enquiry_set_where_expr");
    named_enquiry *e = named(name);
    if (!e) return qv_push_error(920015, "No enquiry '%s'", name ? name : "(null)");
    if (!expr_id || !e->exprs.count(expr_id))
        return qv_push_error(920009, "No expression '%s'", expr_id ? expr_id : "(null)");
    e->where = expr_id;
    return 0;
}

int RUX_enquiry_execute(const char *name, int *rows, int *columns, void ****table)
{
    *rows = *columns = 0;
    *table = nullptr;
    QV_INJECT("RUX_enquiry_execute");
    named_enquiry *e = named(name);
    if (!e) return qv_push_error(920015, "No enquiry '%s'", name ? name : "(null)");
    if (e->where.empty()) return qv_push_error(920009, "Enquiry '%s' has no where clause", name);
    // where is accepted only for an expression that exists, and expressions are not removed one by
    // one, so this finds an entry and does not create one.
    const named_expr &x = e->exprs[e->where];
    const st_class *c = st_class_by_name(x.cls.c_str());
    const st_attr *a = st_attr_of_class(c->id, x.attr.c_str());
    std::vector<tag_t> found;
    // An id for which no values were set yields an empty list here, and thus a result without
    // rows.
    const std::vector<tag_t> &vals = e->tag_values[x.value_id];
    // The values are alternatives: an object that refers to any one of them is found.
    for (tag_t v : vals) {
        std::vector<tag_t> part;
        if (a->type == ST_TREF || a->type == ST_UREF) st_find_ref(c->id, a->id, v, part);
        found.insert(found.end(), part.begin(), part.end());
    }
    // An object matching two of the values was added twice; sorting and removing equal neighbours
    // leaves one row for it, with rows in ascending tag order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    int cols = (int)e->selects.size();
    // Without objects or without selected attributes the call succeeds with 0 rows, 0 columns and
    // a null table.
    if (found.empty() || cols == 0) return 0;
    int nr = (int)found.size();
    /* one block: row pointers, then each row's cell pointers, then the values */
    size_t size = nr * sizeof(void **) + (size_t)nr * cols * sizeof(void *) + (size_t)nr * cols * sizeof(tag_t);
    // Two rows of three columns take 16 + 48 + 24 = 88 bytes with 8-byte pointers and 4-byte tags.
    // The pointers come first and the smaller tags last, so each part is aligned without padding,
    // and releasing the table releases everything.
    char *block = (char *)st_alloc(size);
    void ***rowp = (void ***)block;
    void **cells = (void **)(block + nr * sizeof(void **));
    tag_t *vals_out = (tag_t *)(block + nr * sizeof(void **) + (size_t)nr * cols * sizeof(void *));
    for (int r = 0; r < nr; r++) {
        // Row r owns the cells from r * cols on: with three columns, row 1 uses cells 3 to 5.
        rowp[r] = cells + (size_t)r * cols;
        for (int k = 0; k < cols; k++) {
            tag_t v = NULLTAG;
            // "puid" selects the found object itself and needs no lookup; other columns are read
            // from the object as tags and start out as NULLTAG.
            if (e->selects[k] == "puid")
                v = found[r];
            else
                st_get_tag(found[r], e->selects[k].c_str(), &v);
            vals_out[(size_t)r * cols + k] = v;
            // A cell holds the address of its value inside the same block, so the caller reads a
            // tag through table[r][k] and must not free cells separately.
            rowp[r][k] = &vals_out[(size_t)r * cols + k];
        }
    }
    *rows = nr;
    *columns = cols;
    *table = rowp;
    return 0;
}

/* ------------------------------------------------------------------ */
/* Markpoints                                                         */
/* ------------------------------------------------------------------ */

int RUX_place_markpoint(tag_t *mark)
{
    *mark = NULLTAG;
    QV_INJECT("RUX_place_markpoint");
    if (int rc = need_session()) return rc;
    return st_mark_place(mark);
}

int RUX_roll_to_markpoint(tag_t mark, logical *changed)
{
    *changed = false;
    QV_INJECT("RUX_roll_to_markpoint");
    bool c = false;
    // The outcome is copied to *changed even when the roll returns an error, so it shows whatever
    // the store reported up to then, or false.
    int rc = st_mark_roll(mark, &c);
    *changed = c ? true : false;
    return rc;
}

int RUX_forget_markpoint(tag_t mark)
{
    QV_INJECT("RUX_forget_markpoint");
    return st_mark_forget(mark);
}
