/* QVTYPE_: business-object types and create inputs.
 *
 * A business-object type is the class of the same name (its handle is the class handle); dataset
 * types are DatasetType objects whose instances are all of class Dataset. A create input is a
 * transient handle holding display texts per property; QVTYPE_create_object turns a tree of them
 * (reference properties naming other create inputs) into objects stored in one save. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <hdk/hdk_session.h>
#include <hdk/qvtype.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// Keeps create inputs as texts and turns a tree of them into stored objects. A caller gets a
// handle from QVTYPE_construct_create_input, fills it through QVTYPE_set_create_display_value and
// passes it to QVTYPE_create_object; one input names another by the text of qv_ci_to_string.
// Creation builds sub-objects before their owners, wires the items, then the revisions, and saves
// everything in one call, unloading it all if a step fails. Open inputs live in g_inputs; after a
// success their handles move to g_spent, where the object made from each can still be asked for.
struct create_input_t {
    int cls = 0;
    std::string type_name;
    /* property -> display texts, last write wins */
    std::map<std::string, std::vector<std::string>> props;
};

// build_input holds a reference to an entry while it recurses; a std::map keeps such references
// valid when other entries are added.
std::map<tag_t, create_input_t> g_inputs;

/* Create inputs of earlier creations and the objects they made. Only the most recent ones are
 * kept, oldest forgotten first, so that a long run's memory stays flat. */
const size_t k_spent_kept = 4096;
std::unordered_map<tag_t, tag_t> g_spent;
// Holds the keys of g_spent, oldest first. The two must change together, or the trimming would
// erase the wrong entries.
std::deque<tag_t> g_spent_order;

void remember_spent(tag_t ci, tag_t obj)
{
    // A handle is queued only when it is new to the map. Queued twice, its first removal would
    // erase the entry while a later place in the queue still named it.
    if (g_spent.emplace(ci, obj).second) g_spent_order.push_back(ci);
    // The 4097th entry pushes out the oldest one, whose handle QVTYPE_ask_created_object then no
    // longer knows.
    while (g_spent_order.size() > k_spent_kept) {
        g_spent.erase(g_spent_order.front());
        g_spent_order.pop_front();
    }
}

const char k_no_object[] = "AAAAAAAAAAAAAAAAAAAAAAAAAAA"; /* 27 x "A": a reference to nothing */
const char k_ci_prefix[] = "CI:";

/* Create-input-only reference properties: the sub-objects of an item creation. */
bool is_ci_only_property(int cls, const char *prop)
{
    // The names are special only for these classes; on other classes they are looked up as
    // ordinary attributes.
    if (strcmp(prop, "revision") == 0 || strcmp(prop, "ORDA_master_form") == 0)
        return st_is_descendant(cls, it_cls("Item"));
    if (strcmp(prop, "ORDA_master_form_rev") == 0) return st_is_descendant(cls, it_cls("ItemRevision"));
    return false;
}

/* Create input named by a text of qv_ci_to_string, 0 when the text is not one. */
tag_t ci_of_text(const std::string &text)
{
    if (text.compare(0, strlen(k_ci_prefix), k_ci_prefix) != 0) return NULLTAG;
    char *end = nullptr;
    unsigned long v = strtoul(text.c_str() + strlen(k_ci_prefix), &end, 16);
    // Everything after the prefix must be hexadecimal: "CI:2a" is read as 42, while "CI:2g" stops
    // at the g and is refused.
    if (end == nullptr || *end != '\0') return NULLTAG;
    tag_t h = (tag_t)v;
    // Only open inputs count, so the text of a released input stops being a create-input text.
    return g_inputs.count(h) ? h : NULLTAG;
}

// Letter case is ignored. When the text is no logical, v is left as it was and the caller reports
// the error.
bool parse_logical(const std::string &t, bool *v)
{
    std::string l;
    for (char c : t) l += (char)tolower((unsigned char)c);
    if (l == "true" || l == "yes" || l == "1" || l == "y") {
        *v = true;
        return true;
    }
    if (l == "false" || l == "no" || l == "0" || l == "n") {
        *v = false;
        return true;
    }
    return false;
}

/* Converts display texts into a stored value of attribute a. A create-input text becomes its
 * object from `made` (0 when check_only). Pushes 920005 on a text that does not convert. */
int texts_to_value(const st_attr *a, const std::vector<std::string> &texts, const std::map<tag_t, tag_t> *made,
                   st_value &v)
{
    v = st_value();
    for (const std::string &t : texts) {
        switch (a->type) {
        case ST_STRING: v.s.push_back(t); break;
        case ST_INT: {
            // An empty text adds no element, so a single empty text makes the value null, and
            // {"1", "", "3"} is stored as the two numbers 1 and 3.
            if (t.empty()) continue;
            long long n = 0;
            // The store keeps 64 bits, but integer properties are held to the 32-bit range, which
            // also fits the int that it_get_int returns.
            if (!qv_read_int(t.c_str(), INT32_MIN, INT32_MAX, &n))
                return qv_push_error(HDK_wrong_value_type, "'%s' %s for '%s'", t.c_str(),
                                     qv_number_refusal(t.c_str(), true), a->name.c_str());
            v.n.push_back(n);
            break;
        }
        case ST_DOUBLE: {
            if (t.empty()) continue;
            double d = 0.0;
            if (!qv_read_double(t.c_str(), &d))
                return qv_push_error(HDK_wrong_value_type, "'%s' %s for '%s'", t.c_str(),
                                     qv_number_refusal(t.c_str(), false), a->name.c_str());
            // Doubles share the integer vector with the other types. The bits are copied, not
            // converted: 1.5 keeps its pattern and does not become 1.
            int64_t bits = 0;
            memcpy(&bits, &d, sizeof bits);
            v.n.push_back(bits);
            break;
        }
        case ST_LOGICAL: {
            if (t.empty()) continue;
            bool b = false;
            if (!parse_logical(t, &b))
                return qv_push_error(HDK_wrong_value_type, "'%s' is not a logical for '%s'", t.c_str(),
                                     a->name.c_str());
            v.n.push_back(b ? 1 : 0);
            break;
        }
        case ST_DATE: {
            if (t.empty()) continue;
            date_t d{};
            if (HDK_string_to_date(t.c_str(), &d) != 0)
                return qv_push_error(HDK_wrong_value_type, "'%s' is not a date for '%s'", t.c_str(), a->name.c_str());
            v.n.push_back(st_date_pack(d));
            break;
        }
        case ST_TREF:
        case ST_UREF: {
            // Both ways out add no element, so for a single reference as for a list such a text
            // means no object.
            if (t.empty() || t == k_no_object) {
                if (a->length != 1) continue;
                break;
            }
            tag_t ci = ci_of_text(t);
            if (ci != NULLTAG) {
                tag_t obj = NULLTAG;
                // Without the map this is only a check: the text is accepted and 0 stands in for
                // an object that does not exist yet. Such a value must not be stored.
                if (made != nullptr) {
                    auto it = made->find(ci);
                    obj = it == made->end() ? NULLTAG : it->second;
                }
                v.n.push_back((int64_t)obj);
                break;
            }
            tag_t obj = NULLTAG;
            // A text that names no open create input is taken as the uid of an existing object.
            if (st_tag_of_uid(t.c_str(), &obj) != 0 || obj == NULLTAG)
                return qv_push_error(HDK_wrong_value_type, "'%s' names no object for '%s'", t.c_str(), a->name.c_str());
            v.n.push_back((int64_t)obj);
            break;
        }
        default: return qv_push_error(HDK_wrong_value_type, "Property '%s' cannot be set from text", a->name.c_str());
        }
    }
    // Null means that no text gave an element. An empty string does count as one, so a string
    // property set to "" is not null.
    v.null = v.n.empty() && v.s.empty();
    return 0;
}

} // namespace

int qv_ci_read_text(const st_attr *a, const std::string &text, st_value &v)
{
    // Passes no map of made objects, so a create-input text converts to 0 here.
    return texts_to_value(a, std::vector<std::string>{text}, nullptr, v);
}

namespace
{

/* Objects of one compound creation, in creation order, and the wiring still to do. */
struct build_t {
    std::vector<tag_t> objs;
    std::map<tag_t, tag_t> made; /* create input -> object */
    // These lists drive the wiring. wire_item appends the revisions it makes itself, so that
    // wire_revision handles them as well.
    std::vector<tag_t> items, revisions;
    std::map<tag_t, tag_t> item_rev;      /* item -> its revision from the input */
    std::map<tag_t, tag_t> item_form;     /* item -> item master from the input */
    std::map<tag_t, tag_t> rev_form;      /* revision -> revision master from the input */
    std::map<tag_t, std::string> type_of; /* object -> type name */
};

/* A new instance (the store makes it owned by the session's user and group, typed by its class). */
int make_object(int cls, const std::string &type_name, build_t &b, tag_t *obj)
{
    *obj = NULLTAG;
    int rc = st_create(cls, obj);
    if (rc != 0) return rc;
    // Recorded at once, so that discard also unloads an object whose properties fail later.
    b.objs.push_back(*obj);
    b.type_of[*obj] = type_name;
    return 0;
}

int build_input(tag_t ci, build_t &b, int depth, tag_t *obj);

/* Creates the sub-objects named by the input's create-input texts first. */
int build_children(const create_input_t &in, build_t &b, int depth)
{
    for (const auto &p : in.props)
        for (const std::string &t : p.second) {
            tag_t sub = ci_of_text(t);
            // An input named by several properties is built once, and they all refer to the same
            // object.
            if (sub == NULLTAG || b.made.count(sub)) continue;
            tag_t o = NULLTAG;
            int rc = build_input(sub, b, depth + 1, &o);
            if (rc != 0) return rc;
        }
    return 0;
}

int build_input(tag_t ci, build_t &b, int depth, tag_t *obj)
{
    *obj = NULLTAG;
    // Depths 0 to 16 pass and 17 is refused. An input that names itself, directly or through
    // others, is not yet in made when it comes round again, so it ends here too.
    if (depth > 16) return qv_push_error(HDK_bad_argument, "Create inputs nested too deeply");
    const create_input_t &in = g_inputs[ci];
    int rc = build_children(in, b, depth);
    if (rc != 0) return rc;
    rc = make_object(in.cls, in.type_name, b, obj);
    if (rc != 0) return rc;
    // Comes after the children, so that made holds finished sub-objects when the property texts
    // below are looked up in it.
    b.made[ci] = *obj;
    bool is_item = st_is_descendant(in.cls, it_cls("Item"));
    bool is_rev = st_is_descendant(in.cls, it_cls("ItemRevision"));
    if (is_item) b.items.push_back(*obj);
    if (is_rev) b.revisions.push_back(*obj);
    for (const auto &p : in.props) {
        const char *prop = p.first.c_str();
        if (is_ci_only_property(in.cls, prop)) {
            tag_t sub = p.second.empty() ? NULLTAG : ci_of_text(p.second[0]);
            tag_t sub_obj = sub ? b.made[sub] : NULLTAG;
            // A text that is neither empty nor the reference to nothing must have led to an
            // object. The permitted empty cases record NULLTAG, which the wiring takes as "not
            // given".
            if (sub_obj == NULLTAG && !p.second.empty() && p.second[0] != k_no_object && !p.second[0].empty())
                return qv_push_error(QVTYPE_ci_ref_without_object, "Property '%s' must name a create input", prop);
            if (strcmp(prop, "revision") == 0)
                b.item_rev[*obj] = sub_obj;
            else if (strcmp(prop, "ORDA_master_form") == 0)
                b.item_form[*obj] = sub_obj;
            else
                b.rev_form[*obj] = sub_obj;
            continue;
        }
        const st_attr *a = st_attr_of_class(in.cls, prop);
        if (a == nullptr) return qv_push_error(RUX_no_such_attribute, "No property '%s'", prop);
        st_value v;
        // References to other create inputs resolve to real objects here because build_children
        // has already made them.
        rc = texts_to_value(a, p.second, &b.made, v);
        if (rc == 0) rc = st_set(*obj, a->id, v);
        if (rc != 0) return rc;
    }
    return 0;
}

/* A sub-object made by the toolkit itself (a revision or master form the input did not give). */
int make_default(const std::string &type_name, const char *fallback_class, build_t &b, tag_t *obj)
{
    const st_class *c = st_class_by_name(type_name.c_str());
    // Only a class with exactly this name is accepted; otherwise the fallback class is used.
    if (c == nullptr || c->name != type_name) {
        c = st_class_by_name(fallback_class);
        if (c == nullptr) return qv_push_error(HDK_no_such_type, "No type '%s'", type_name.c_str());
    }
    // Records the name of the class really used, so that type_of stays right after a fallback.
    return make_object(c->id, c->name, b, obj);
}

std::string str_attr(tag_t obj, const char *attr)
{
    std::string s;
    it_get_str(obj, attr, s);
    return s;
}

int wire_master(tag_t owner, tag_t form, const char *rel_type, const char *form_name, build_t &b)
{
    /* A name the create input gave the form stays; a form without one is named after its owner. */
    int rc = str_attr(form, "object_name").empty() ? it_set_str(form, "object_name", form_name) : 0;
    tag_t type = lnk_type_by_name(rel_type);
    if (rc == 0 && type == NULLTAG) return qv_push_error(HDK_no_such_type, "No relation type '%s'", rel_type);
    tag_t rel = NULLTAG;
    if (rc == 0) rc = lnk_make_relation(owner, form, type, NULLTAG, &rel, false);
    // The relation joins the list, so it is saved, or discarded, together with the objects it
    // links.
    if (rc == 0) b.objs.push_back(rel);
    return rc;
}

/* Item creation: id checks, the first revision and the item master. */
int wire_item(tag_t item, build_t &b)
{
    std::string id = str_attr(item, "item_id");
    if (id.empty()) return qv_push_error(HDK_bad_argument, "A new item needs an item id");
    int rc = part_check_new_item_id(id.c_str(), b.type_of[item].c_str(), item);
    if (rc == 0) rc = part_set_item_id_key(item, id.c_str());
    // An unnamed item is named after its id. This must happen before the revisions are wired,
    // since an unnamed revision copies the item's name.
    if (rc == 0 && str_attr(item, "object_name").empty()) rc = it_set_str(item, "object_name", id.c_str());
    if (rc != 0) return rc;
    const std::string type = b.type_of[item];
    tag_t rev = b.item_rev[item];
    if (rev == NULLTAG) {
        // The revision type is the item type with "Revision" added: "Part" looks for
        // "PartRevision" and falls back to ItemRevision.
        rc = make_default(type + "Revision", "ItemRevision", b, &rev);
        // Only a revision made here needs adding; build_input has already listed one that came
        // from the input.
        if (rc == 0) b.revisions.push_back(rev);
    } else if (!it_is(rev, "ItemRevision")) {
        return qv_push_error(PART_invalid_item_type, "Invalid Item Type [%s]!", type.c_str());
    }
    // wire_revision finds the item through this reference, so the item must be wired first.
    if (rc == 0) rc = it_set_tag(rev, "items_tag", item);
    tag_t form = b.item_form[item];
    if (rc == 0 && form == NULLTAG) {
        std::string ft = part_item_master_type(type);
        // An empty type name means that the item gets no master form, which is not an error.
        if (!ft.empty()) rc = make_default(ft, "ItemMaster", b, &form);
    }
    if (rc == 0 && form != NULLTAG) rc = wire_master(item, form, "ORDA_master_form", id.c_str(), b);
    return rc;
}

/* Revision creation: item, id, sequence and the revision master. */
int wire_revision(tag_t rev, build_t &b)
{
    tag_t item = NULLTAG;
    it_get_tag(rev, "items_tag", &item);
    if (item == NULLTAG || !it_is(item, "Item"))
        return qv_push_error(HDK_bad_argument, "A new revision needs its item");
    bool new_item = false;
    // Tells an item of this same creation from an existing one, which decides how the revision id
    // is chosen and whether it is compared with others.
    for (tag_t t : b.items) new_item = new_item || t == item;
    std::string rev_id = str_attr(rev, "item_revision_id");
    int rc = 0;
    if (rev_id.empty()) {
        // A new item starts with the default id, while an existing item gets the next id after
        // those it has.
        rev_id = new_item ? part_default_rev_id() : part_next_rev_id(item, "");
        rc = it_set_str(rev, "item_revision_id", rev_id.c_str());
    } else if (!new_item) {
        std::vector<tag_t> revs;
        it_find_ref("ItemRevision", "items_tag", item, revs);
        for (tag_t r : revs)
            if (str_attr(r, "item_revision_id") == rev_id)
                return qv_push_error(HDK_duplicate, "Revision '%s' exists already", rev_id.c_str());
    }
    if (rc == 0) rc = it_set_int(rev, "sequence_id", 1);
    if (rc == 0) rc = it_set_int(rev, "active_seq", 1);
    // The item's name is already set at this point, by the input or by wire_item for a new item.
    if (rc == 0 && str_attr(rev, "object_name").empty())
        rc = it_set_str(rev, "object_name", str_attr(item, "object_name").c_str());
    if (rc != 0) return rc;
    std::string item_id = str_attr(item, "item_id");
    std::string item_type = str_attr(item, "object_type");
    tag_t form = b.rev_form[rev];
    if (form == NULLTAG) {
        std::string ft = part_rev_master_type(item_type);
        if (!ft.empty()) rc = make_default(ft, "ItemRevisionMaster", b, &form);
    }
    // The form's default name joins both ids: item "1001" with revision "A" gives "1001/A".
    if (rc == 0 && form != NULLTAG)
        rc = wire_master(rev, form, "ORDA_master_form_rev", (item_id + "/" + rev_id).c_str(), b);
    return rc;
}

void discard(const build_t &b)
{
    // Runs backwards, so that later objects such as relations are unloaded before the earlier ones
    // they join.
    for (auto it = b.objs.rbegin(); it != b.objs.rend(); ++it) st_unload(*it);
}

/* Drops a create input and the inputs below it. */
void release_input(tag_t ci, int depth)
{
    auto it = g_inputs.find(ci);
    if (it == g_inputs.end() || depth > 16) return;
    // The handles below are gathered first, because erasing the entry destroys the texts that name
    // them.
    std::vector<tag_t> subs;
    for (const auto &p : it->second.props)
        for (const std::string &t : p.second) {
            tag_t s = ci_of_text(t);
            if (s != NULLTAG && s != ci) subs.push_back(s);
        }
    // Erased before the recursion, so inputs that name each other end it: a handle met again is no
    // longer found.
    g_inputs.erase(it);
    for (tag_t s : subs) release_input(s, depth + 1);
}

} // namespace

// True only while the input is open; after a successful creation its handle is known to g_spent
// alone.
bool qv_ci_is_create_input(tag_t handle)
{
    return g_inputs.count(handle) != 0;
}

bool qv_ci_to_string(tag_t handle, std::string &text)
{
    if (!qv_ci_is_create_input(handle)) return false;
    char buf[32];
    // Writes at least eight hexadecimal digits: handle 42 becomes "CI:0000002a", which ci_of_text
    // turns back into 42.
    snprintf(buf, sizeof buf, "%s%08x", k_ci_prefix, (unsigned)handle);
    text = buf;
    return true;
}

void qv_ci_release_all(void)
{
    g_inputs.clear();
    g_spent.clear();
    g_spent_order.clear();
}

// Looks for a class of that exact name first and for a dataset type second. Finding nothing is
// success with NULLTAG.
int QVTYPE_find_type(const char *type_name, const char *class_name, tag_t *type)
{
    *type = NULLTAG;
    QV_INJECT("QVTYPE_find_type");
    if (type_name == nullptr || *type_name == '\0') return 0;
    int anc = 0;
    if (class_name != nullptr && *class_name != '\0') {
        // "Revision" is accepted as another name for the class ItemRevision.
        anc = strcmp(class_name, "Revision") == 0 ? it_cls("ItemRevision") : it_cls(class_name);
        // An unknown class name matches no type; going on with 0 would drop the filter altogether.
        if (anc == 0) return 0;
    }
    const st_class *c = st_class_by_name(type_name);
    if (c != nullptr && c->name == type_name) {
        // A class of this name settles the search even when the filter rejects it; dataset types
        // are then not tried.
        if (anc == 0 || st_is_descendant(c->id, anc)) *type = st_class_tag(c->id);
        return 0;
    }
    tag_t dt = it_find_one("DatasetType", "name", type_name);
    // Instances of dataset types are all of class Dataset, so the filter is tested against that
    // class and not against DatasetType.
    if (dt != NULLTAG && (anc == 0 || st_is_descendant(it_cls("Dataset"), anc))) *type = dt;
    return 0;
}

int QVTYPE_ask_name2(tag_t type, char **name)
{
    *name = nullptr;
    QV_INJECT("QVTYPE_ask_name2");
    // Class handles carry the class name. Other tags must be BusinessType objects, whose name
    // attribute is read instead.
    int cls = st_class_of_tag(type);
    if (cls != 0) {
        *name = it_heap_str(st_class_by_id(cls)->name);
        return 0;
    }
    if (!it_is(type, "BusinessType"))
        return qv_push_error(HDK_invalid_tag, "QVTYPE_ask_name2: %u is not a type", (unsigned)type);
    std::string s;
    int rc = it_get_str(type, "name", s);
    if (rc == 0) *name = it_heap_str(s);
    return rc;
}

int QVTYPE_construct_create_input(tag_t type, tag_t *create_input)
{
    *create_input = NULLTAG;
    QV_INJECT("QVTYPE_construct_create_input");
    int cls = type == NULLTAG ? 0 : st_class_of_tag(type);
    if (cls == 0)
        return qv_push_error(HDK_no_such_type, "QVTYPE_construct_create_input: no such type %u", (unsigned)type);
    tag_t h = st_new_handle();
    create_input_t &in = g_inputs[h];
    in.cls = cls;
    in.type_name = st_class_by_id(cls)->name;
    *create_input = h;
    return 0;
}

// Checks the texts at once, so that an error shows up here and not at creation. Earlier texts of
// the property are replaced only after all checks pass.
int QVTYPE_set_create_display_value(tag_t create_input, const char *property, int count, const char *const *values)
{
    QV_INJECT("QVTYPE_set_create_display_value");
    auto it = g_inputs.find(create_input);
    if (it == g_inputs.end())
        return qv_push_error(HDK_invalid_tag, "QVTYPE_set_create_display_value: no such create input");
    if (property == nullptr || count < 0 || (count > 0 && values == nullptr))
        return qv_push_error(HDK_bad_argument, "QVTYPE_set_create_display_value: bad argument");
    // No values means no change: earlier texts stay and are not cleared.
    if (count == 0) return 0;
    create_input_t &in = it->second;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(values[i] ? values[i] : "");
    // Tested before the attribute lookup, since these properties are wired by the creation and not
    // set as attributes. Only the first text is kept.
    if (is_ci_only_property(in.cls, property)) {
        const std::string &t = texts[0];
        // The named input must already be open, so sub-inputs have to be constructed before the
        // input that refers to them.
        if (!t.empty() && t != k_no_object && ci_of_text(t) == NULLTAG)
            return qv_push_error(HDK_wrong_value_type, "'%s' names no create input for '%s'", t.c_str(), property);
        in.props[property] = {t};
        return 0;
    }
    const st_attr *a = st_attr_of_class(in.cls, property);
    if (a == nullptr)
        return qv_push_error(RUX_no_such_attribute, "Type '%s' has no property '%s'", in.type_name.c_str(), property);
    if (a->flags & ST_ATTR_PSEUDO) return qv_push_error(HDK_bad_argument, "Property '%s' cannot be written", property);
    if (a->length == 1 && texts.size() > 1)
        return qv_push_error(HDK_bad_argument, "Property '%s' takes one value", property);
    st_value check;
    // The converted value is thrown away and the texts are kept, because objects of other create
    // inputs do not exist yet.
    int rc = texts_to_value(a, texts, nullptr, check);
    if (rc != 0) return rc;
    // The length is counted in bytes, and a max_len of 0 or less sets no limit.
    if (a->type == ST_STRING && a->max_len > 0)
        for (const std::string &t : texts)
            if ((int)t.size() > a->max_len)
                return qv_push_error(HDK_text_too_long, "Value for '%s' longer than %d characters", property,
                                     a->max_len);
    in.props[property] = texts;
    return 0;
}

int QVTYPE_create_object(tag_t create_input, tag_t *object)
{
    *object = NULLTAG;
    QV_INJECT("QVTYPE_create_object");
    if (g_inputs.find(create_input) == g_inputs.end())
        return qv_push_error(HDK_invalid_tag, "QVTYPE_create_object: no such create input");
    if (!st_session_active()) return qv_push_error(HDK_not_logged_in, "Not logged in");
    build_t b;
    tag_t top = NULLTAG;
    int rc = build_input(create_input, b, 0, &top);
    for (size_t i = 0; rc == 0 && i < b.items.size(); ++i) rc = wire_item(b.items[i], b);
    // Must follow the item loop, which sets the item reference of each item's revision and adds
    // the default revisions to this list.
    for (size_t i = 0; rc == 0 && i < b.revisions.size(); ++i) rc = wire_revision(b.revisions[i], b);
    if (rc == 0) rc = it_store_new(b.objs);
    if (rc != 0) {
        // The create input itself stays open after a failure, so the caller can correct it and try
        // again.
        discard(b);
        return rc;
    }
    // Sub-inputs are remembered as well, so the revision or form made from one can be asked for by
    // its own handle.
    for (const auto &m : b.made) remember_spent(m.first, m.second);
    release_input(create_input, 0);
    *object = top;
    return 0;
}

int QVTYPE_ask_created_object(tag_t create_input, tag_t *object)
{
    *object = NULLTAG;
    QV_INJECT("QVTYPE_ask_created_object");
    auto it = g_spent.find(create_input);
    if (it != g_spent.end()) {
        *object = it->second;
        return 0;
    }
    // An open input has no object yet: NULLTAG with return 0. A handle that is neither open nor
    // remembered is an error.
    if (g_inputs.count(create_input) != 0) return 0;
    return qv_push_error(HDK_invalid_tag, "QVTYPE_ask_created_object: no such create input");
}
