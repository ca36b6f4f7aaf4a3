/* ENT_ (application objects and their properties) and FACET_ / FACETDESC_
 * (property handles) over the store's attributes. */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <string>
#include <vector>

#include <hdk/ent.h>
#include <hdk/facet.h>

#include "qv_internal.h"
#include "qv_structure.h"
#include "qv_items.h"
#include "qv_store.h"

namespace
{

/* Derived properties of workspace objects (no attribute behind them). */
enum derived_prop { PROP_NONE, PROP_OBJECT_STRING, PROP_PROJECT_IDS, PROP_PROJECTS_LIST };

// What a property name resolves to. After a successful find_prop exactly one of the two is set:
// attr for a stored attribute, or derived for a computed property. The helpers below test attr
// first and treat null as "derived".
struct prop {
    const st_attr *attr = nullptr;
    derived_prop derived = PROP_NONE;
};

// Entry guard of the public calls, reached directly or through find_prop. It returns 0 or the code
// already pushed on the error stack, so callers pass the result on as it is.
int need_open(void)
{
    if (!st_is_open() || !st_session_active()) return qv_push_error(920001, "Not logged in");
    return 0;
}

// A class name the store does not know gives false, not an error, so callers need not check that
// the schema has the class.
bool is_a(int cls, const char *name)
{
    const st_class *c = st_class_by_name(name);
    return c && st_is_descendant(cls, c->id);
}

/* The property of that name on the object; 38015 when it has none. Secret
 * attributes (password hashes) are no property at all. */
int find_prop(tag_t obj, const char *name, prop &p)
{
    // Clears whatever an earlier lookup left in p, so a failed call cannot hand back a stale
    // attribute.
    p = prop();
    if (int rc = need_open()) return rc;
    int cls = 0;
    // The tag is checked before the name, so a bad tag is reported as 920002 even when the name is
    // null as well.
    if (st_class_of(obj, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", obj);
    if (!name) return qv_push_error(920009, "No property name");
    const st_attr *a = st_attr_of_class(cls, name);
    // A secret attribute falls through to the same 38015 as an unknown name, so the caller cannot
    // tell that it exists.
    if (a && !(a->flags & ST_ATTR_SECRET)) {
        p.attr = a;
        return 0;
    }
    // Derived names are tried only after the attribute lookup, so a readable stored attribute of
    // the same name wins. Objects outside WorkspaceObject have no derived properties.
    if (is_a(cls, "WorkspaceObject")) {
        if (strcmp(name, "object_string") == 0)
            p.derived = PROP_OBJECT_STRING;
        else if (strcmp(name, "project_ids") == 0)
            p.derived = PROP_PROJECT_IDS;
        else if (strcmp(name, "projects_list") == 0)
            p.derived = PROP_PROJECTS_LIST;
        if (p.derived != PROP_NONE) return 0;
    }
    return qv_push_error(38015, "Object of class %s has no property '%s'", st_class_by_id(cls)->name.c_str(), name);
}

// Of the derived properties only the projects list holds references; the display string and the
// project ids are texts.
int prop_type(const prop &p)
{
    if (p.attr) return p.attr->type;
    return p.derived == PROP_PROJECTS_LIST ? ST_TREF : ST_STRING;
}

// An attribute length other than 1 means a list. Among the derived properties the display string
// is the one single value.
bool prop_is_list(const prop &p)
{
    if (p.attr) return p.attr->length != 1;
    return p.derived != PROP_OBJECT_STRING;
}

// The read's own result is not looked at: an object for which no owning site is delivered keeps
// NULLTAG and counts as local.
bool is_remote(tag_t obj)
{
    tag_t site = NULLTAG;
    st_get_tag(obj, "owning_site", &site);
    return site != NULLTAG;
}

// Last resort for the display string of objects outside the workspace classes: the first non-empty
// indexed text in the order of the class's attribute list, or the uid when there is none. An
// invalid tag gives an empty text.
std::string first_name(tag_t t)
{
    int cls = 0;
    if (st_class_of(t, &cls) != 0) return "";
    for (int a : st_class_by_id(cls)->attrs) {
        const st_attr *at = st_attr_by_id((uint32_t)a);
        // The secret flag is tested here too, because this text ends up in display values and
        // would otherwise bypass the filter in find_prop.
        if (at->type == ST_STRING && (at->flags & ST_ATTR_INDEXED) && !(at->flags & ST_ATTR_SECRET)) {
            std::string v;
            st_get_string(t, at->name.c_str(), v);
            if (!v.empty()) return v;
        }
    }
    return st_uid_of(t);
}

} // namespace

/* Deleting a file object also removes its stored file; when that fails the
 * object is kept (14104). */
int ent_before_delete(tag_t obj)
{
    int cls = 0;
    // ENT_delete passes this function to st_delete_clearing as its hook. Objects of other classes,
    // and a store without the file class, return 0 and have nothing removed here.
    const st_class *file = st_class_by_name("OrdaFile");
    if (file && st_class_of(obj, &cls) == 0 && st_is_descendant(cls, file->id)) return qv_file_remove_stored(obj);
    return 0;
}

/* The display string of an object: an item's id, a revision's "<item id>/<rev id>",
 * else its name. */
std::string ent_object_string(tag_t t)
{
    int cls = 0;
    if (st_class_of(t, &cls) != 0) return "";
    std::string v;
    // The two narrower classes are tested before WorkspaceObject; the other way round, any of them
    // that derives from it would show its object_name instead of its ids.
    if (is_a(cls, "Item")) {
        st_get_string(t, "item_id", v);
        return v;
    }
    if (is_a(cls, "ItemRevision")) {
        tag_t item = NULLTAG;
        st_get_tag(t, "items_tag", &item);
        std::string id, rev;
        // A revision without an item keeps an empty id, so revision A shows as "/A", while with
        // item 000123 it shows as "000123/A".
        if (item) st_get_string(item, "item_id", id);
        st_get_string(t, "item_revision_id", rev);
        return id + "/" + rev;
    }
    if (is_a(cls, "WorkspaceObject")) {
        st_get_string(t, "object_name", v);
        return v;
    }
    return first_name(t);
}

namespace
{

/* The property's value as numbers or texts (derived ones computed). */
int prop_value(tag_t obj, const prop &p, st_value &v)
{
    v = st_value();
    // Stored properties come straight from the store, with its null flag and its return code.
    // Everything below computes a derived value and returns 0.
    if (p.attr) return st_get(obj, p.attr->id, v);
    v.null = false;
    if (p.derived == PROP_OBJECT_STRING) {
        v.s.push_back(ent_object_string(obj));
        return 0;
    }
    st_value projects;
    const st_attr *pl = nullptr;
    int cls = 0;
    st_class_of(obj, &cls);
    // The derived projects_list reads the stored attribute project_list; the two names differ by
    // one letter and are not interchangeable.
    pl = st_attr_of_class(cls, "project_list");
    // A class without that attribute leaves projects empty, so both derived lists then come out
    // with no elements but not null.
    if (pl) st_get(obj, pl->id, projects);
    if (p.derived == PROP_PROJECTS_LIST) {
        v.n = projects.n;
        return 0;
    }
    // One text is pushed per project, even an empty one, so entry i of project_ids belongs to
    // entry i of projects_list.
    for (int64_t t : projects.n) {
        std::string id;
        st_get_string((tag_t)t, "project_id", id);
        v.s.push_back(id);
    }
    return 0;
}

// Doubles travel in the store's 64-bit integers as raw bits. A cast would convert the number
// instead: 1.0 is kept as 0x3FF0000000000000, which read as an integer is about 4.6e18. memcpy
// copies the bits without breaking the aliasing rules.
double as_double(int64_t n)
{
    double d;
    memcpy(&d, &n, sizeof d);
    return d;
}

/* A stored number as the type a typed read returns. */
date_t as_date(int64_t n)
{
    return st_date_unpack(n);
}
// Narrows to int without a check. The integer writes here take an int or a text already checked
// against the 32-bit range, so values stored through them survive the trip.
int as_int(int64_t n)
{
    return (int)n;
}
logical as_logical(int64_t n)
{
    return (logical)(n ? 1 : 0);
}
tag_t as_tag(int64_t n)
{
    return (tag_t)n;
}

// Inverse of as_double. Each write of a double must go through it, or the typed reads would
// reinterpret a converted number.
int64_t dbl_bits(double d)
{
    int64_t n;
    memcpy(&n, &d, sizeof n);
    return n;
}

/* Shortest text that reads back as the same double. */
std::string double_text(double d)
{
    char b[64];
    // Tries one significant digit more each time until the text parses back to d. 0.1 stops at the
    // first digit, while 1/3 needs sixteen. Seventeen digits are enough for any finite IEEE
    // double, which is why the loop ends there.
    for (int prec = 1; prec <= 17; prec++) {
        snprintf(b, sizeof b, "%.*g", prec, d);
        if (strtod(b, nullptr) == d) break;
    }
    return b;
}

// Text of one element. The caller keeps i inside v.s for strings and inside v.n for other types,
// as display_value does; there is no bounds check here.
std::string elem_display(int type, const st_value &v, size_t i)
{
    char b[128];
    switch (type) {
    case ST_STRING: return v.s[i];
    case ST_INT: return std::to_string(v.n[i]);
    case ST_LOGICAL: return v.n[i] ? "True" : "False";
    case ST_DOUBLE: return double_text(as_double(v.n[i]));
    case ST_DATE:
        // A date that cannot be formatted shows as an empty text and not as an error, so the rest
        // of a list is still displayed.
        if (qv_format_date(st_date_unpack(v.n[i]), qv_default_date_format(), b, sizeof b) != 0) return "";
        return b;
    // References show the target's display string and a zero reference shows nothing. This does
    // not read back: parse_elem expects a uid for references.
    default: return v.n[i] ? ent_object_string((tag_t)v.n[i]) : "";
    }
}

/* Writes a whole value through the lock rule. */
int write_prop(tag_t obj, const prop &p, const st_value &v)
{
    // Derived properties are computed on each read and have no attribute to write to, so every
    // setter ends in this refusal for them.
    if (!p.attr) return qv_push_error(920009, "Property cannot be written");
    return st_set(obj, p.attr->id, v);
}

int check_type(const prop &p, int kind, const char *name)
{
    int t = prop_type(p);
    // Asking for references accepts typed and untyped ones alike; the other kinds must match
    // exactly, so an integer property cannot be read as a double.
    bool ok = kind == ST_TREF ? (t == ST_TREF || t == ST_UREF) : t == kind;
    if (!ok) return qv_push_error(920005, "Property '%s' does not hold this type of value", name);
    return 0;
}

/* The named property of the object, refused unless it holds values of this kind. */
int find_typed_prop(tag_t obj, const char *name, int kind, prop &p)
{
    if (int rc = find_prop(obj, name, p)) return rc;
    return check_type(p, kind, name);
}

/* The value of the named property, refused unless it holds values of this kind. */
int read_typed_value(tag_t obj, const char *name, int kind, st_value &v)
{
    prop p;
    if (int rc = find_typed_prop(obj, name, kind, p)) return rc;
    return prop_value(obj, p, v);
}

// Shared body of the single-value reads whose values sit in v.n. conv turns the stored 64-bit
// number into T, and a list property yields its first element.
template <typename T, typename F> int ask_single(tag_t obj, const char *name, int kind, T *out, F conv)
{
    st_value v;
    if (int rc = read_typed_value(obj, name, kind, v)) return rc;
    // A null value leaves *out untouched and still returns 0. Callers must therefore preset *out,
    // and their preset is what a null property reads as.
    if (!v.null && !v.n.empty()) *out = conv(v.n[0]);
    return 0;
}

// List counterpart of ask_single. The array comes from st_alloc and is handed over to the caller.
// An empty list allocates nothing, so *out keeps the null pointer that the callers set first.
template <typename T, typename F> int ask_list(tag_t obj, const char *name, int kind, int *count, T **out, F conv)
{
    st_value v;
    if (int rc = read_typed_value(obj, name, kind, v)) return rc;
    if (!v.n.empty()) {
        *out = (T *)st_alloc(v.n.size() * sizeof(T));
        for (size_t i = 0; i < v.n.size(); i++) (*out)[i] = conv(v.n[i]);
    }
    *count = (int)v.n.size();
    return 0;
}

// Shared body of the writes whose values fit in v.n. single tells a one-value setter from a list
// setter, because only the former treats a zero reference or a null date as "clear the property".
int set_nums(tag_t obj, const char *name, int kind, const std::vector<int64_t> &nums, bool single)
{
    prop p;
    if (int rc = find_typed_prop(obj, name, kind, p)) return rc;
    st_value v;
    // An empty list is written as null. A number 0 or a false is an ordinary value and stays
    // non-null.
    v.null = nums.empty();
    v.n = nums;
    // Setting NULLTAG writes a default st_value, the same one ENT_UIF_set_value writes for an
    // empty text. In a list a zero tag is kept as an element.
    if (single && kind == ST_TREF && !nums.empty() && nums[0] == 0) v = st_value();
    if (single && kind == ST_DATE && !nums.empty() && st_date_is_null(st_date_unpack(nums[0]))) v = st_value();
    return write_prop(obj, p, v);
}

} // namespace

/* ------------------------------------------------------------------ */
/* Lock, save, load                                                   */
/* ------------------------------------------------------------------ */

int ENT_refresh(tag_t object, logical lock)
{
    QV_INJECT("ENT_refresh");
    if (int rc = need_open()) return rc;
    // Tested before validity, so refreshing an object that has been deleted counts as done and is
    // not reported as an invalid tag.
    if (st_tag_deleted(object)) return 0;
    if (!st_tag_valid(object)) return qv_push_error(920002, "Invalid object tag %u", object);
    if (lock) {
        // Ownership by another site blocks only taking the lock; a refresh without a lock still
        // goes through for such an object.
        if (is_remote(object))
            return qv_push_error(7027, "Object %s is owned by another site", st_uid_of(object).c_str());
        return st_load(object, 0, 1, true);
    }
    bom_drop(object); /* pending occurrence edits of a view revision go with its lock */
    return st_refresh(object, 0, 0, false);
}

int ENT_lock(tag_t object)
{
    QV_INJECT("ENT_lock");
    if (int rc = need_open()) return rc;
    // Follows the checks of ENT_refresh with lock set: a deleted object succeeds silently, then
    // invalid tags and objects owned by another site are refused before any lock is asked for.
    if (st_tag_deleted(object)) return 0;
    if (!st_tag_valid(object)) return qv_push_error(920002, "Invalid object tag %u", object);
    if (is_remote(object)) return qv_push_error(7027, "Object %s is owned by another site", st_uid_of(object).c_str());
    return st_lock(object, false, true);
}

// Common path of both public saves, which differ only in their QV_INJECT name. It picks the save
// routine by class, and the order of the tests matters.
static int save_object(tag_t object)
{
    if (int rc = need_open()) return rc;
    if (st_tag_deleted(object)) return 0;
    if (!st_tag_valid(object)) return qv_push_error(920002, "Invalid object tag %u", object);
    int cls = 0;
    st_class_of(object, &cls);
    const st_class *dataset = st_class_by_name("Dataset");
    // Compares the exact class, not descendants, and comes before the remote check: a dataset is
    // handed over completely, and nothing below applies to it.
    if (dataset && cls == dataset->id)
        return qv_dataset_save_version(object); /* a locked existing dataset gets a new version */
    if (is_remote(object))
        return qv_push_error(515193, "Object %s is owned by another site and cannot be saved",
                             st_uid_of(object).c_str());
    const st_class *bvr = st_class_by_name("PSBOMViewRevision");
    // Pending edits are flushed only for a view revision that is new or locked. The flush must
    // come before st_save, and if it fails the object is not saved.
    if (bvr && cls == bvr->id && (st_is_new(object) || st_is_locked(object))) {
        /* a view revision's save stores its pending occurrence edits with it */
        if (int rc = bom_flush(object)) return rc;
    }
    return st_save(1, &object, false, true);
}

int ENT_save(tag_t object)
{
    QV_INJECT("ENT_save");
    return save_object(object);
}

int ENT_save_with_extensions(tag_t object)
{
    QV_INJECT("ENT_save_with_extensions");
    return save_object(object);
}

int ENT_load(tag_t object)
{
    QV_INJECT("ENT_load");
    if (int rc = need_open()) return rc;
    // No validity test here: the tag goes to st_load as it is, and its return code is the answer.
    return st_load(object, 0, 0, false);
}

int ENT_unload(tag_t object)
{
    QV_INJECT("ENT_unload");
    if (int rc = need_open()) return rc;
    if (object == NULLTAG) return qv_push_error(920002, "Invalid object tag 0");
    return st_unload(object);
}

int ENT_delete(tag_t object)
{
    QV_INJECT("ENT_delete");
    if (int rc = need_open()) return rc;
    // Write access is checked first, before any class-specific work could change related objects.
    // A tag already deleted skips this and the class handling and goes straight to
    // st_delete_clearing.
    if (!st_tag_deleted(object) && !st_can_write(object))
        return qv_push_error(515001, "No write access to object %s", st_uid_of(object).c_str());
    if (!st_tag_deleted(object)) {
        int cls = 0;
        const st_class *opt = st_class_by_name("VariantOption");
        const st_class *block = st_class_by_name("VariantExpressionBlock");
        const st_class *expr = st_class_by_name("VariantExpression");
        if (st_class_of(object, &cls) == 0) {
            // Expression blocks and expressions are deleted entirely by their own functions, which
            // return here, so the general delete at the end does not run for them.
            if (block != nullptr && st_is_descendant(cls, block->id)) return var_delete_block(object);
            if (expr != nullptr && st_is_descendant(cls, expr->id)) return var_delete_expression(object);
            // An option is only prepared at this point. When that succeeds, control continues to
            // the general delete below; when it fails, the option is kept.
            if (opt != nullptr && st_is_descendant(cls, opt->id))
                if (int rc = var_prepare_option_delete(object)) return rc;
        }
    }
    return st_delete_clearing(object, ent_before_delete);
}

/* ------------------------------------------------------------------ */
/* Names and ownership                                                */
/* ------------------------------------------------------------------ */

int ENT_ask_name(tag_t object, char **name)
{
    *name = nullptr;
    QV_INJECT("ENT_ask_name");
    if (int rc = need_open()) return rc;
    int cls = 0;
    if (st_class_of(object, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", object);
    // object_name is preferred over name. An object of a class with neither gets an allocated
    // empty text and 0, while *name stays null on an error.
    std::string v;
    if (st_attr_of_class(cls, "object_name"))
        st_get_string(object, "object_name", v);
    else if (st_attr_of_class(cls, "name"))
        st_get_string(object, "name", v);
    *name = st_strdup(v.c_str());
    return 0;
}

/* The owner or the group of an object: NULLTAG for an object without one. */
static int ask_ownership(tag_t object, const char *attr, tag_t *value)
{
    if (int rc = need_open()) return rc;
    if (!st_tag_valid(object)) return qv_push_error(920002, "Invalid object tag %u", object);
    // The outcome of the read is not passed on, so a valid object whose class has no such
    // attribute still returns 0. Both callers set *value to NULLTAG beforehand.
    st_get_tag(object, attr, value);
    return 0;
}

int ENT_ask_owner(tag_t object, tag_t *user)
{
    *user = NULLTAG;
    QV_INJECT("ENT_ask_owner");
    return ask_ownership(object, "owning_user", user);
}

int ENT_ask_group(tag_t object, tag_t *group)
{
    *group = NULLTAG;
    QV_INJECT("ENT_ask_group");
    return ask_ownership(object, "owning_group", group);
}

int ENT_set_ownership(tag_t object, tag_t user, tag_t group)
{
    QV_INJECT("ENT_set_ownership");
    if (int rc = need_open()) return rc;
    if (st_tag_deleted(object)) return 0;
    int cls = 0;
    if (st_class_of(object, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", object);
    // Checked up front so that a class without ownership gives a clear 920016 instead of whatever
    // the attribute write would report.
    if (!st_attr_of_class(cls, "owning_user"))
        return qv_push_error(920016, "Objects of class %s have no owner", st_class_by_id(cls)->name.c_str());
    // Owner and group must both be given, and both are checked before the first write, so a bad
    // group leaves the owner as it was.
    if (!user || !group || !st_tag_valid(user) || !st_tag_valid(group))
        return qv_push_error(920002, "Invalid owning user or group");
    if (int rc = st_set_tag_by_name(object, "owning_user", user)) return rc;
    return st_set_tag_by_name(object, "owning_group", group);
}

/* ------------------------------------------------------------------ */
/* Property description                                               */
/* ------------------------------------------------------------------ */

static const char *type_name(int t)
{
    // The default branch serves ST_UREF and also any code not listed above it.
    switch (t) {
    case ST_DATE: return "Date";
    case ST_DOUBLE: return "Double";
    case ST_INT: return "Integer";
    case ST_LOGICAL: return "Logical";
    case ST_STRING: return "String";
    case ST_TREF: return "Typed_Reference";
    default: return "Untyped_Reference";
    }
}

// Type codes leave this interface as the store's ST_ code less 2000, in the same way as in
// FACETDESC_ask_value_type. The name is looked up from the code before that subtraction.
int ENT_ask_value_type(tag_t object, const char *property, int *type, char **tname)
{
    *type = 0;
    *tname = nullptr;
    QV_INJECT("ENT_ask_value_type");
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    *type = prop_type(p) - 2000;
    *tname = st_strdup(type_name(prop_type(p)));
    return 0;
}

int ENT_ask_max_num_elements(tag_t object, const char *property, int *max_elements)
{
    *max_elements = 0;
    QV_INJECT("ENT_ask_max_num_elements");
    prop p;
    // For an attribute its length is reported unchanged. The derived lists report -1 and the
    // display string reports 1.
    if (int rc = find_prop(object, property, p)) return rc;
    *max_elements = p.attr ? p.attr->length : (prop_is_list(p) ? -1 : 1);
    return 0;
}

int ENT_ask_max_string_length(tag_t object, const char *property, int *max_length)
{
    *max_length = 0;
    QV_INJECT("ENT_ask_max_string_length");
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    // Properties that are not texts, and derived texts, which have no attribute to carry a limit,
    // keep the 0 set above and return success.
    if (p.attr && p.attr->type == ST_STRING) *max_length = p.attr->max_len;
    return 0;
}

/* Descriptors: the attribute's handle, or one of three fixed handles for the
 * derived properties. */
static const tag_t DESC_OBJECT_STRING = ST_TRANSIENT_BASE - 3;
// These handles sit just below ST_TRANSIENT_BASE and are recognised by comparing values, so they
// must stay distinct from each other.
static const tag_t DESC_PROJECT_IDS = ST_TRANSIENT_BASE - 2;
static const tag_t DESC_PROJECTS_LIST = ST_TRANSIENT_BASE - 1;

// Serves both ENT_ask_descriptor and FACET_ask_descriptor. The last arm takes any derived kind
// that is not named, so a new derived property needs its own handle here and a matching branch in
// FACETDESC_ask_value_type.
static int descriptor_of(tag_t object, const char *property, tag_t *descriptor)
{
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    if (p.attr)
        *descriptor = st_attr_tag(p.attr->id);
    else
        *descriptor = p.derived == PROP_OBJECT_STRING ? DESC_OBJECT_STRING
                      : p.derived == PROP_PROJECT_IDS ? DESC_PROJECT_IDS
                                                      : DESC_PROJECTS_LIST;
    return 0;
}

int ENT_ask_descriptor(tag_t object, const char *property, tag_t *descriptor)
{
    *descriptor = NULLTAG;
    QV_INJECT("ENT_ask_descriptor");
    return descriptor_of(object, property, descriptor);
}

int FACETDESC_ask_value_type(tag_t descriptor, int *type)
{
    *type = 0;
    QV_INJECT("FACETDESC_ask_value_type");
    // A descriptor carries no object, so find_prop cannot be used: the handle is tried as an
    // attribute first and then against the three fixed ones.
    const st_attr *a = st_attr_of_tag(descriptor);
    if (a)
        *type = a->type - 2000;
    else if (descriptor == DESC_OBJECT_STRING || descriptor == DESC_PROJECT_IDS)
        *type = ST_STRING - 2000;
    else if (descriptor == DESC_PROJECTS_LIST)
        *type = ST_TREF - 2000;
    else
        return qv_push_error(920002, "Not a property descriptor (%u)", descriptor);
    return 0;
}

int ENT_ask_lov(tag_t object, const char *property, tag_t *lov)
{
    *lov = NULLTAG;
    QV_INJECT("ENT_ask_lov");
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    // A property without a list of values is no error: *lov stays NULLTAG with return 0. The
    // attribute keeps only the list's name, so the object is searched for on each call.
    if (p.attr && !p.attr->lov.empty()) *lov = st_find_one("ListOfValues", "name", p.attr->lov.c_str());
    return 0;
}

/* ------------------------------------------------------------------ */
/* Typed reads                                                        */
/* ------------------------------------------------------------------ */

int ENT_ask_value_date(tag_t object, const char *property, date_t *value)
{
    // A null date returns 0 and leaves this zeroed struct, since ask_single writes nothing for
    // null values.
    memset(value, 0, sizeof *value);
    QV_INJECT("ENT_ask_value_date");
    return ask_single(object, property, ST_DATE, value, as_date);
}

int ENT_ask_value_double(tag_t object, const char *property, double *value)
{
    *value = 0;
    QV_INJECT("ENT_ask_value_double");
    return ask_single(object, property, ST_DOUBLE, value, as_double);
}

int ENT_ask_value_int(tag_t object, const char *property, int *value)
{
    *value = 0;
    QV_INJECT("ENT_ask_value_int");
    return ask_single(object, property, ST_INT, value, as_int);
}

int ENT_ask_value_logical(tag_t object, const char *property, logical *value)
{
    *value = false;
    QV_INJECT("ENT_ask_value_logical");
    return ask_single(object, property, ST_LOGICAL, value, as_logical);
}

int ENT_ask_value_tag(tag_t object, const char *property, tag_t *value)
{
    *value = NULLTAG;
    QV_INJECT("ENT_ask_value_tag");
    // Tags of structure windows and lines are answered by the tree code, before find_prop would
    // try to resolve them. Tag writes and logical writes branch in the same way.
    if (tree_is_window(object) || tree_is_line(object)) return tree_ent_ask_tag(object, property, value);
    return ask_single(object, property, ST_TREF, value, as_tag);
}

int ENT_ask_value_string(tag_t object, const char *property, char **value)
{
    *value = nullptr;
    QV_INJECT("ENT_ask_value_string");
    // Texts live in v.s and not in v.n, so ask_single and ask_list do not fit and the string reads
    // repeat their steps.
    st_value v;
    if (int rc = read_typed_value(object, property, ST_STRING, v)) return rc;
    // A null property gives a null pointer, while a stored empty text gives an allocated "", so
    // the caller can tell them apart.
    if (!v.null && !v.s.empty()) *value = st_strdup(v.s[0].c_str());
    return 0;
}

int ENT_ask_value_dates(tag_t object, const char *property, int *count, date_t **values)
{
    *count = 0;
    *values = nullptr;
    QV_INJECT("ENT_ask_value_dates");
    return ask_list(object, property, ST_DATE, count, values, as_date);
}

int ENT_ask_value_doubles(tag_t object, const char *property, int *count, double **values)
{
    *count = 0;
    *values = nullptr;
    QV_INJECT("ENT_ask_value_doubles");
    return ask_list(object, property, ST_DOUBLE, count, values, as_double);
}

int ENT_ask_value_ints(tag_t object, const char *property, int *count, int **values)
{
    *count = 0;
    *values = nullptr;
    QV_INJECT("ENT_ask_value_ints");
    return ask_list(object, property, ST_INT, count, values, as_int);
}

int ENT_ask_value_logicals(tag_t object, const char *property, int *count, logical **values)
{
    *count = 0;
    *values = nullptr;
    QV_INJECT("ENT_ask_value_logicals");
    return ask_list(object, property, ST_LOGICAL, count, values, as_logical);
}

int ENT_ask_value_tags(tag_t object, const char *property, int *count, tag_t **values)
{
    *count = 0;
    *values = nullptr;
    QV_INJECT("ENT_ask_value_tags");
    return ask_list(object, property, ST_TREF, count, values, as_tag);
}

int ENT_ask_value_strings(tag_t object, const char *property, int *count, char ***values)
{
    *count = 0;
    *values = nullptr;
    QV_INJECT("ENT_ask_value_strings");
    st_value v;
    if (int rc = read_typed_value(object, property, ST_STRING, v)) return rc;
    // The pointer array and each text are separate allocations. An empty list leaves *values null
    // with a count of 0.
    if (!v.s.empty()) {
        *values = (char **)st_alloc(v.s.size() * sizeof(char *));
        for (size_t i = 0; i < v.s.size(); i++) (*values)[i] = st_strdup(v.s[i].c_str());
    }
    *count = (int)v.s.size();
    return 0;
}

/* ------------------------------------------------------------------ */
/* Typed writes                                                       */
/* ------------------------------------------------------------------ */

int ENT_set_value_string(tag_t object, const char *property, const char *value)
{
    QV_INJECT("ENT_set_value_string");
    prop p;
    if (int rc = find_typed_prop(object, property, ST_STRING, p)) return rc;
    st_value v;
    // A null pointer is written as an empty text that is not null. This differs from
    // ENT_UIF_set_value, where an empty text writes a default st_value.
    v.null = false;
    v.s.push_back(value ? value : "");
    return write_prop(object, p, v);
}

int ENT_set_value_strings(tag_t object, const char *property, int count, const char *const *values)
{
    QV_INJECT("ENT_set_value_strings");
    // Arguments are checked before the property is looked up. A count of 0 may come with a null
    // array and is a valid way to empty the list.
    if (count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    prop p;
    if (int rc = find_typed_prop(object, property, ST_STRING, p)) return rc;
    st_value v;
    v.null = count == 0;
    // A null entry becomes an empty text, so positions in the list are kept.
    for (int i = 0; i < count; i++) v.s.push_back(values[i] ? values[i] : "");
    return write_prop(object, p, v);
}

int ENT_set_value_tag(tag_t object, const char *property, tag_t value)
{
    QV_INJECT("ENT_set_value_tag");
    if (tree_is_window(object) || tree_is_line(object)) return tree_ent_set_tag(object, property, value);
    // Goes through set_nums as a single value, so passing NULLTAG clears the property.
    return set_nums(object, property, ST_TREF, {(int64_t)value}, true);
}

int ENT_set_value_tags(tag_t object, const char *property, int count, const tag_t *values)
{
    QV_INJECT("ENT_set_value_tags");
    if (count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    // With a count of 0 both ends of the range are equal, so a null array is acceptable and v is
    // simply empty.
    std::vector<int64_t> v(values, values + count);
    return set_nums(object, property, ST_TREF, v, false);
}

int ENT_set_value_logical(tag_t object, const char *property, logical value)
{
    QV_INJECT("ENT_set_value_logical");
    if (tree_is_window(object) || tree_is_line(object)) return tree_ent_set_logical(object, property, value != 0);
    // Any non-zero logical is stored as 1, so the stored form is always 0 or 1.
    return set_nums(object, property, ST_LOGICAL, {value ? 1 : 0}, true);
}

int ENT_set_value_double(tag_t object, const char *property, double value)
{
    QV_INJECT("ENT_set_value_double");
    // The bits are passed on, not the number; 0.0 becomes 0 and is still written as a value,
    // because set_nums clears only references and dates.
    return set_nums(object, property, ST_DOUBLE, {dbl_bits(value)}, true);
}

int ENT_set_value_date(tag_t object, const char *property, date_t value)
{
    QV_INJECT("ENT_set_value_date");
    // A null date is packed like any other; set_nums unpacks it again, recognises it and writes
    // the property as cleared.
    return set_nums(object, property, ST_DATE, {st_date_pack(value)}, true);
}

int ENT_set_value_int(tag_t object, const char *property, int value)
{
    QV_INJECT("ENT_set_value_int");
    return set_nums(object, property, ST_INT, {value}, true);
}

int ENT_set_value_dates(tag_t object, const char *property, int count, const date_t *values)
{
    QV_INJECT("ENT_set_value_dates");
    if (count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    std::vector<int64_t> v;
    // List elements are packed one by one, and unlike in the single setter a null date inside the
    // list is kept as an element.
    for (int i = 0; i < count; i++) v.push_back(st_date_pack(values[i]));
    return set_nums(object, property, ST_DATE, v, false);
}

int ENT_set_value_doubles(tag_t object, const char *property, int count, const double *values)
{
    QV_INJECT("ENT_set_value_doubles");
    if (count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    std::vector<int64_t> v;
    for (int i = 0; i < count; i++) v.push_back(dbl_bits(values[i]));
    return set_nums(object, property, ST_DOUBLE, v, false);
}

int ENT_set_value_ints(tag_t object, const char *property, int count, const int *values)
{
    QV_INJECT("ENT_set_value_ints");
    if (count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    std::vector<int64_t> v(values, values + count);
    return set_nums(object, property, ST_INT, v, false);
}

int ENT_set_value_logicals(tag_t object, const char *property, int count, const logical *values)
{
    QV_INJECT("ENT_set_value_logicals");
    if (count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    std::vector<int64_t> v;
    // Each entry is reduced to 1 or 0, as in the single setter.
    for (int i = 0; i < count; i++) v.push_back(values[i] ? 1 : 0);
    return set_nums(object, property, ST_LOGICAL, v, false);
}

/* ------------------------------------------------------------------ */
/* Display values                                                     */
/* ------------------------------------------------------------------ */

static int display_value(tag_t object, const char *property, char **display)
{
    // Shared by the object-based and the handle-based display calls, and works for derived
    // properties because prop_value computes them. Integers 3 and 5 give "3,5"; a value without
    // elements gives an allocated empty text.
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    st_value v;
    if (int rc = prop_value(object, p, v)) return rc;
    int type = prop_type(p);
    // The element count comes from the container that the type uses: v.s for texts and v.n for
    // everything else.
    size_t n = type == ST_STRING ? v.s.size() : v.n.size();
    std::string text;
    for (size_t i = 0; i < n; i++) {
        if (i) text += ",";
        text += elem_display(type, v, i);
    }
    *display = st_strdup(text.c_str());
    return 0;
}

int ENT_UIF_ask_value(tag_t object, const char *property, char **display)
{
    *display = nullptr;
    QV_INJECT("ENT_UIF_ask_value");
    return display_value(object, property, display);
}

// Parses one element and appends it to v.s or v.n by type, so calling it once per part builds up a
// list. It leaves the null flag to the caller. name is used only in the messages.
static int parse_elem(int type, const std::string &text, st_value &v, const char *name)
{
    const char *s = text.c_str();
    switch (type) {
    case ST_STRING: v.s.push_back(text); return 0;
    case ST_INT: {
        long long n = 0;
        // The limits are those of a 32-bit int, so that as_int can later narrow the stored number
        // without losing anything.
        if (!qv_read_int(s, INT32_MIN, INT32_MAX, &n))
            return qv_push_error(920005, "'%s' %s for '%s'", s, qv_number_refusal(s, true), name);
        v.n.push_back(n);
        return 0;
    }
    case ST_DOUBLE: {
        double d = 0.0;
        if (!qv_read_double(s, &d))
            return qv_push_error(920005, "'%s' %s for '%s'", s, qv_number_refusal(s, false), name);
        v.n.push_back(dbl_bits(d));
        return 0;
    }
    case ST_LOGICAL: {
        std::string l;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        for (char c : text) l.push_back((char)tolower((unsigned char)c));
        if (l == "true" || l == "yes" || l == "1" || l == "y")
            v.n.push_back(1);
        else if (l == "false" || l == "no" || l == "0" || l == "n")
            v.n.push_back(0);
        else
            return qv_push_error(920005, "'%s' is not a logical value for '%s'", s, name);
        return 0;
    }
    case ST_DATE: {
        date_t d;
        if (qv_parse_date_any(s, &d) != 0) return qv_push_error(920005, "'%s' is not a date for '%s'", s, name);
        v.n.push_back(st_date_pack(d));
        return 0;
    }
    default: {
        tag_t t = NULLTAG;
        // References are entered as uids, not as the display strings elem_display shows. A uid
        // that resolves to 0 is refused just like an unknown one.
        if (st_tag_of_uid(s, &t) != 0 || !t) return qv_push_error(920005, "'%s' names no object for '%s'", s, name);
        v.n.push_back(t);
        return 0;
    }
    }
}

int ENT_UIF_set_value(tag_t object, const char *property, const char *display)
{
    QV_INJECT("ENT_UIF_set_value");
    if (object == NULLTAG) return qv_push_error(920002, "No object to set '%s' on", property ? property : "");
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    std::string text = display ? display : "";
    st_value v;
    // An empty or null text skips parsing and leaves v at its default, which clears the property
    // whatever its type, texts included.
    if (!text.empty()) {
        v.null = false;
        std::vector<std::string> parts;
        // Only list properties are split. "1,2" gives "1" and "2", and a trailing comma gives an
        // empty last part. A single-valued property takes the whole text, commas included.
        if (prop_is_list(p)) {
            size_t start = 0;
            for (;;) {
                size_t comma = text.find(',', start);
                parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else
            parts.push_back(text);
        // Parsing stops at the first bad part and returns before write_prop, so a half-valid list
        // changes nothing on the object.
        for (const auto &part : parts)
            if (int rc = parse_elem(prop_type(p), part, v, property)) return rc;
    }
    return write_prop(object, p, v);
}

/* Localised values live beside the master value, one row per object, property and language. */
static int store_localized(tag_t object, const char *property, const char *language, int count,
                           const char *const *values, const char *statuses)
{
    prop p;
    if (int rc = find_prop(object, property, p)) return rc;
    // The derived texts have type ST_STRING too, so the test for an attribute is what refuses
    // them.
    if (prop_type(p) != ST_STRING || !p.attr) return qv_push_error(920005, "Property '%s' is not a text", property);
    if (!language || !*language || count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    // All lengths are checked before anything is stored, so one text that is too long rejects the
    // whole call. strlen counts bytes. A limit of 0 or less means no limit, and null entries are
    // skipped because they are stored as empty.
    for (int i = 0; i < count; i++)
        if (values[i] && p.attr->max_len > 0 && strlen(values[i]) > (size_t)p.attr->max_len)
            return qv_push_error(920006, "Value of '%s' is longer than %d characters", property, p.attr->max_len);
    // The result 1 stands for a deleted object, which is passed over as a success; any other
    // non-zero value is an error code to return.
    int w = st_check_writable(object);
    if (w == 1) return 0;
    if (w) return w;
    std::vector<std::string> v, s;
    for (int i = 0; i < count; i++) {
        v.push_back(values[i] ? values[i] : "");
        // Each value gets one status character, 'A' when no statuses are given or the entry is 0.
        // When statuses is given it must hold at least count readable characters.
        s.push_back(std::string(1, statuses && statuses[i] ? statuses[i] : 'A'));
    }
    return st_set_localized(object, p.attr->id, language, v, s);
}

int ENT_UIF_set_localized_value_string(tag_t object, const char *property, const char *language, const char *value,
                                       char status, logical master)
{
    (void)master;
    QV_INJECT("ENT_UIF_set_localized_value_string");
    // Wraps the single value and its status in one-element arrays so that store_localized serves
    // both calls. A null value becomes an empty text here.
    const char *vals[1] = {value ? value : ""};
    char st[2] = {status ? status : 'A', 0};
    return store_localized(object, property, language, 1, vals, st);
}

int ENT_UIF_set_localized_value_strings(tag_t object, const char *property, const char *language, int count,
                                        const char *const *values, const char *statuses, logical master)
{
    (void)master;
    QV_INJECT("ENT_UIF_set_localized_value_strings");
    return store_localized(object, property, language, count, values, statuses);
}

int ENT_tag_to_string(tag_t object, char **text)
{
    *text = nullptr;
    QV_INJECT("ENT_tag_to_string");
    if (int rc = need_open()) return rc;
    // Create inputs are recognised before the validity check and have their own text form; other
    // objects are written as their uid.
    if (qv_ci_is_create_input(object)) {
        std::string ci;
        if (!qv_ci_to_string(object, ci)) return qv_push_error(920002, "Invalid create input %u", object);
        *text = st_strdup(ci.c_str());
        return 0;
    }
    if (!st_tag_valid(object)) return qv_push_error(920002, "Invalid object tag %u", object);
    *text = st_strdup(st_uid_of(object).c_str());
    return 0;
}

/* ------------------------------------------------------------------ */
/* Table properties: lists of row objects owned by the object          */
/* ------------------------------------------------------------------ */

static int table_prop(tag_t object, const char *property, prop &p)
{
    // Resolves the name like find_prop, then insists on a stored attribute flagged as a table. The
    // row calls depend on that, since they use p.attr without testing it again.
    if (int rc = find_prop(object, property, p)) return rc;
    if (!p.attr || !(p.attr->flags & ST_ATTR_TABLE))
        return qv_push_error(920005, "Property '%s' is not a table", property);
    return 0;
}

int ENT_ask_table_rows(tag_t object, const char *property, int *count, tag_t **rows)
{
    *count = 0;
    *rows = nullptr;
    QV_INJECT("ENT_ask_table_rows");
    prop p;
    if (int rc = table_prop(object, property, p)) return rc;
    st_value v;
    st_get(object, p.attr->id, v);
    if (!v.n.empty()) {
        *rows = (tag_t *)st_alloc(v.n.size() * sizeof(tag_t));
        for (size_t i = 0; i < v.n.size(); i++) (*rows)[i] = (tag_t)v.n[i];
    }
    *count = (int)v.n.size();
    return 0;
}

// Appends count new rows behind the existing ones and returns their tags. With two rows present
// and a count of 3 the list grows to five entries, *last_index is 4, and the new rows are at
// positions 2 to 4.
int ENT_append_table_rows(tag_t object, const char *property, int count, int *last_index, tag_t **new_rows)
{
    *last_index = -1;
    *new_rows = nullptr;
    QV_INJECT("ENT_append_table_rows");
    prop p;
    if (int rc = table_prop(object, property, p)) return rc;
    if (count <= 0) return qv_push_error(920009, "Bad row count %d", count);
    int w = st_check_writable(object);
    // A deleted object is an error here, unlike in ENT_delete_table_rows, because the caller
    // expects row tags that could not be made.
    if (w) return w == 1 ? qv_push_error(920002, "Object was deleted") : w;
    st_value v;
    st_get(object, p.attr->id, v);
    std::vector<tag_t> made;
    // Each row is created in the attribute's row class, linked to its owner and saved before the
    // next one starts. The object's own list is written only after the loop, so a failure inside
    // it leaves the table as it was.
    for (int i = 0; i < count; i++) {
        tag_t row = NULLTAG;
        int rc = st_create(p.attr->ref_cls, &row);
        if (rc == 0) rc = st_set_tag_by_name(row, "table_owner", object);
        if (rc == 0) rc = st_save(1, &row, false, false);
        if (rc) {
            // Undoes the work so far: the unfinished row is unloaded, if it was created at all,
            // and the rows already saved are deleted.
            if (row) st_unload(row);
            st_delete((int)made.size(), made.data(), false);
            return rc;
        }
        made.push_back(row);
        v.n.push_back(row);
    }
    v.null = false;
    // One write stores the old and new rows together, so the list never shows only part of the new
    // rows.
    if (int rc = st_set(object, p.attr->id, v)) return rc;
    *new_rows = (tag_t *)st_alloc(made.size() * sizeof(tag_t));
    memcpy(*new_rows, made.data(), made.size() * sizeof(tag_t));
    *last_index = (int)v.n.size() - 1;
    return 0;
}

int ENT_delete_table_rows(tag_t object, const char *property, int start, int count)
{
    QV_INJECT("ENT_delete_table_rows");
    prop p;
    if (int rc = table_prop(object, property, p)) return rc;
    int w = st_check_writable(object);
    if (w) return w == 1 ? 0 : w;
    st_value v;
    st_get(object, p.attr->id, v);
    // start counts from 0, so start 1 with count 2 takes the second and third rows. A count of 0
    // is accepted with start up to the number of rows and deletes nothing.
    if (start < 0 || count < 0 || (size_t)(start + count) > v.n.size())
        return qv_push_error(920009, "Rows %d..%d do not exist", start, start + count - 1);
    std::vector<tag_t> rows(v.n.begin() + start, v.n.begin() + start + count);
    // This method does not write the table's list itself; it leaves that to st_delete_clearing,
    // and passes no hook as ENT_delete does.
    for (tag_t r : rows)
        if (int rc = st_delete_clearing(r)) return rc;
    return 0;
}

/* ------------------------------------------------------------------ */
/* FACET_: property handles                                           */
/* ------------------------------------------------------------------ */

namespace
{

// Keeps the object and the property name instead of a resolved prop, so each use looks the
// property up again and reports an object that has become invalid. The name is a copy, independent
// of the caller's string.
struct facet {
    tag_t object;
    std::string name;
};

/* Property handles are read right after they are asked for: only the most recent ones are kept,
 * oldest forgotten first, so a long run that asks for one per line keeps its memory flat. */
const size_t k_facets_kept = 4096;
// The map finds the facet of a handle, and the deque below keeps the handles in order of creation.
// Both must hold the same handles, so any change to one needs the matching change to the other.
std::unordered_map<tag_t, facet> g_facets;
std::deque<tag_t> g_facet_order;

} // namespace

// Forgets all property handles; any that a caller still holds is answered with 920002 afterwards.
void ent_drop_facets(void)
{
    g_facets.clear();
    g_facet_order.clear();
}

// Makes a new handle on each call, even for an object and name that already have one, so the same
// property can take up several of the kept places.
static tag_t new_facet(tag_t object, const std::string &name)
{
    tag_t h = st_new_handle();
    g_facets[h] = facet{object, name};
    g_facet_order.push_back(h);
    // With 4096 handles kept, the next one brings the count to 4097 and the oldest is removed from
    // both containers. That handle is unknown from then on.
    while (g_facet_order.size() > k_facets_kept) {
        g_facets.erase(g_facet_order.front());
        g_facet_order.pop_front();
    }
    return h;
}

int FACET_ask_property_by_name(tag_t object, const char *name, tag_t *property)
{
    *property = NULLTAG;
    QV_INJECT("FACET_ask_property_by_name");
    prop p;
    // The lookup is made only to refuse an unknown name now rather than at first use; its result
    // is not kept in the handle.
    if (int rc = find_prop(object, name, p)) return rc;
    *property = new_facet(object, name);
    return 0;
}

// Returns null for a handle that is unknown or already forgotten. The pointer leads into g_facets
// and holds only until that entry is erased, so it must not be kept across new_facet or
// ent_drop_facets.
static const facet *facet_of(tag_t property)
{
    auto it = g_facets.find(property);
    return it == g_facets.end() ? nullptr : &it->second;
}

int FACET_UIF_ask_value(tag_t property, char **display)
{
    *display = nullptr;
    QV_INJECT("FACET_UIF_ask_value");
    const facet *f = facet_of(property);
    if (!f) return qv_push_error(920002, "Not a property handle (%u)", property);
    // The stored name is resolved afresh, so the text shows the value at the time of this call,
    // not at the time the handle was made.
    return display_value(f->object, f->name.c_str(), display);
}

int FACET_ask_descriptor(tag_t property, tag_t *descriptor)
{
    *descriptor = NULLTAG;
    QV_INJECT("FACET_ask_descriptor");
    const facet *f = facet_of(property);
    if (!f) return qv_push_error(920002, "Not a property handle (%u)", property);
    return descriptor_of(f->object, f->name.c_str(), descriptor);
}

int FACET_ask_name(tag_t property, char **name)
{
    *name = nullptr;
    QV_INJECT("FACET_ask_name");
    const facet *f = facet_of(property);
    if (!f) return qv_push_error(920002, "Not a property handle (%u)", property);
    *name = st_strdup(f->name.c_str());
    return 0;
}

int FACET_list_properties(tag_t object, int *count, tag_t **properties)
{
    *count = 0;
    *properties = nullptr;
    QV_INJECT("FACET_list_properties");
    if (int rc = need_open()) return rc;
    int cls = 0;
    if (st_class_of(object, &cls) != 0) return qv_push_error(920002, "Invalid object tag %u", object);
    std::vector<tag_t> out;
    // Each attribute that is not secret gets its own handle. These count towards k_facets_kept, so
    // listing many objects in a row pushes out handles from earlier lists.
    for (int a : st_class_by_id(cls)->attrs) {
        const st_attr *at = st_attr_by_id((uint32_t)a);
        if (!(at->flags & ST_ATTR_SECRET)) out.push_back(new_facet(object, at->name));
    }
    // The derived names have no entry in the attribute list and are added by hand, so a new
    // derived property must be named here as well as in find_prop.
    if (is_a(cls, "WorkspaceObject"))
        for (const char *d : {"object_string", "project_ids", "projects_list"}) out.push_back(new_facet(object, d));
    *properties = (tag_t *)st_alloc(out.size() * sizeof(tag_t));
    memcpy(*properties, out.data(), out.size() * sizeof(tag_t));
    *count = (int)out.size();
    return 0;
}
