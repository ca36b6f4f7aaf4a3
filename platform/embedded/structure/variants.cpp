/* Legacy variants: options with their option revisions and allowed values, variant expressions
 * and expression blocks, clause lists (transient), the variant rule of a window (transient),
 * stored variant rules (OPTRULE_) and the variant data of occurrences.
 *
 * Options, values, expressions and blocks persist at once (write access and owning site of the
 * item or revision they belong to are checked first). An expression knows the options it names
 * ("names"), so deleting an option can take its own expressions with it and refuse while anything
 * else still names it: nothing is left pointing at a deleted option. */
#include <hdk/assy.h>
#include <hdk/heap.h>
#include <hdk/optrule.h>
#include <hdk/tree.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

namespace
{

/* The class number of an object, 0 when invalid. */
int cls_of(tag_t obj)
{
    int cls = 0;
    return st_class_of(obj, &cls) == 0 ? cls : 0;
}

// These numbers are stored in the "kind" attribute of each expression, so renumbering them would
// change the meaning of expressions already saved.
enum { K_DEFAULT = 1, K_SET_IF = 2, K_ERROR_IF = 3, K_LOAD_IF = 4, K_CONDITION = 5, K_OPTION = 6 };

// Limits in bytes, as strlen and std::string::size count them. An input of exactly the limit is
// accepted; one byte more is refused through too_long.
const size_t NAME_MAX_LEN = 128, DESC_MAX_LEN = 240, VALUE_MAX_LEN = 128, TEXT_MAX_LEN = 2000;

/* One element of a clause list: a clause, or the closing bracket of a pair. */
struct clause_t {
    bool close = false;
    int serial = 0;    /* identity of a clause, kept when positions shift */
    int opens_for = 0; /* a closing bracket: the serial of the clause that opens its pair */
    int opens = 0;     /* a clause: number of pairs opening at it */
    // Kept for the first clause too, though element_text prints no join there, so the caller's
    // value for that clause has no effect on the text.
    int join = TREE_clause_join_and;
    int op = TREE_clause_op_equal;
    tag_t option = NULLTAG;
    // Free text, checked for length when appended but not compared with the option's allowed
    // values.
    std::string value;
};

// Clauses and closing brackets share one vector in reading order, so a position counts both.
// Serials start at 1, which keeps the 0 that closing brackets carry from matching a clause.
struct clause_list_t {
    tag_t window = NULLTAG;
    int next_serial = 1;
    std::vector<clause_t> elems;
};

// Holds at most one value index per option; setting an option again replaces its index. An option
// absent from the map is unset in the window.
struct window_rule_t {
    tag_t window = NULLTAG;
    std::map<tag_t, int> values; /* option -> value index */
};

// All three maps live in memory and are keyed by handles or windows. They are emptied by
// var_session_reset, and a closing window takes its own entries out through var_window_closed.
std::unordered_map<tag_t, clause_list_t> g_lists;
// An entry here and its partner in g_rules are created together and erased together.
// TREE_window_unset_option_value relies on that when it indexes g_rules directly.
std::unordered_map<tag_t, tag_t> g_rule_of_window; /* window -> rule handle */
std::unordered_map<tag_t, window_rule_t> g_rules;  /* rule handle -> its values */

int too_long(const char *what, size_t max)
{
    return qv_push_error(HDK_text_too_long, "The %s is longer than %zu characters", what, max);
}

/* Write access and owning site of the object a variant change belongs to. */
int check_writable(tag_t obj)
{
    // Validity comes first because the site and access questions only make sense for an object
    // that still exists. The first failing test decides the error the caller sees.
    if (st_tag_deleted(obj) || !st_tag_valid(obj))
        return qv_push_error(HDK_invalid_tag, "Invalid object tag %u", (unsigned)obj);
    if (it_is_remote(obj)) return qv_push_error(RUX_remote_site_lock, "The object is owned by a remote site");
    if (!st_can_write(obj)) return qv_push_error(PRV_no_write_access, "No write access to the object");
    return 0;
}

/* Writes one attribute and stores it at once: an object the session holds is saved with it, any
   other is locked for the write and given back. */
int put_value(tag_t obj, const char *attr, const st_value &v)
{
    // The attribute is looked up by name on the object's actual class, so a misspelt name or an
    // object of the wrong class ends in error 515156 before anything is locked or written.
    uint32_t a = it_attr(cls_of(obj), attr);
    if (a == 0) return qv_push_error(515156, "The object has no attribute '%s'", attr);
    // The lock state decides who stores the change. Taking and releasing a lock on an object the
    // session already holds would disturb the holder's own lock, so that case is handled apart.
    if (st_is_new(obj) || st_is_locked(obj)) {
        int rc = st_set_raw(obj, a, v);
        // A new object is only filled here. Its creator saves it once, which is why a series of
        // put_ calls inside make ends in a single st_save.
        if (rc == 0 && !st_is_new(obj)) rc = st_save(1, &obj, false, false);
        return rc;
    }
    bool took = false;
    int rc = it_link_begin(obj, &took);
    if (rc == 0) rc = st_set_raw(obj, a, v);
    // Runs on failure as well, since it is the step that gives back the lock recorded in took. The
    // result of the write is passed along so the outcome can depend on it.
    return it_link_end(obj, took, rc);
}

// An empty string is stored as a real, non-null value, unlike an empty list in put_strs or
// put_tags, which becomes null.
int put_str(tag_t obj, const char *attr, const std::string &v)
{
    st_value sv;
    sv.null = false;
    sv.s.push_back(v);
    return put_value(obj, attr, sv);
}

// Passing NULLTAG stores a null value; this is how var_prepare_option_delete detaches an option
// from its declaration.
int put_tag(tag_t obj, const char *attr, tag_t t)
{
    st_value v;
    v.null = t == NULLTAG;
    if (t != NULLTAG) v.n.push_back(t);
    return put_value(obj, attr, v);
}

int put_int(tag_t obj, const char *attr, int64_t n)
{
    st_value v;
    v.null = false;
    v.n.push_back(n);
    return put_value(obj, attr, v);
}

// An empty list is written as null, so removing the last expression of a block leaves the
// attribute unset. Order and duplicates are kept as given.
int put_tags(tag_t obj, const char *attr, const std::vector<tag_t> &tags)
{
    st_value v;
    v.null = tags.empty();
    for (tag_t t : tags) v.n.push_back(t);
    return put_value(obj, attr, v);
}

int put_strs(tag_t obj, const char *attr, const std::vector<std::string> &strs)
{
    st_value v;
    v.null = strs.empty();
    v.s = strs;
    return put_value(obj, attr, v);
}

/* A new stored instance of cls, filled by fill (which writes through), kept locked. */
template <class F> int make(const char *cls, tag_t *out, F fill)
{
    *out = NULLTAG;
    tag_t t = NULLTAG;
    int rc = st_create(it_cls(cls), &t);
    // fill must work on the tag it is handed: *out is still NULLTAG at this point and is set only
    // once the save has succeeded.
    if (rc == 0) rc = fill(t);
    if (rc == 0) rc = st_save(1, &t, false, false);
    if (rc != 0) {
        // Drops the half-filled instance from the session after a failed fill or save. The tag is
        // tested because st_create itself may have been what failed.
        if (t != NULLTAG) st_unload(t);
        return rc;
    }
    *out = t;
    return 0;
}

/* The item that owns an option, and the revision an option revision belongs to. */
tag_t option_item(tag_t option)
{
    tag_t item = NULLTAG;
    it_get_tag(option, "owning_item", &item);
    return item;
}

std::string option_name(tag_t option)
{
    std::string n;
    it_get_str(option, "name", n);
    return n;
}

/* An option revision's values with their indexes. */
void rev_values(tag_t orev, std::vector<std::string> &vals, std::vector<int64_t> &ids)
{
    it_get_strs(orev, "values", vals);
    it_get_ints(orev, "value_ids", ids);
    // Callers walk both lists with one subscript, so the index list is forced to the length of the
    // values. Missing entries become -1, a number that next_index, counting up from 0, does not
    // hand out.
    if (ids.size() != vals.size()) ids.resize(vals.size(), -1);
}

/* The text of value index idx among the option's revisions (the latest first); false if none. */
bool option_value_text(tag_t option, int idx, std::string &text)
{
    std::vector<tag_t> revs;
    it_find_ref("VariantOptionRev", "option", option, revs);
    // The search spans the option's revisions from the last one found to the first, so when two of
    // them hold the same index the later text wins.
    for (auto r = revs.rbegin(); r != revs.rend(); ++r) {
        std::vector<std::string> vals;
        std::vector<int64_t> ids;
        rev_values(*r, vals, ids);
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == idx) {
                text = vals[i];
                return true;
            }
    }
    return false;
}

// Also serves as the validity test for operators: nullptr means unknown.
// TREE_variant_clause_append refuses such an operator, so element_text can use the result as a
// string without testing it.
const char *op_text(int op)
{
    switch (op) {
    case TREE_clause_op_equal: return "=";
    case TREE_clause_op_not_equal: return "!=";
    case TREE_clause_op_greater: return ">";
    case TREE_clause_op_less: return "<";
    case TREE_clause_op_greater_equal: return ">=";
    case TREE_clause_op_less_equal: return "<=";
    default: return nullptr;
    }
}

/* One element as text: "AND colour = red", "(colour = red", ")". */
std::string element_text(const clause_list_t &l, size_t pos)
{
    const clause_t &c = l.elems[pos];
    if (c.close) return ")";
    std::string t;
    bool first = true;
    // The join word is left out when no clause stands before pos. Closing brackets are skipped
    // because they are not clauses and take no join.
    for (size_t i = 0; i < pos; ++i)
        if (!l.elems[i].close) first = false;
    if (!first) t = c.join == TREE_clause_join_or ? "OR " : "AND ";
    t.append((size_t)c.opens, '(');
    t += option_name(c.option) + " " + op_text(c.op) + " " + c.value;
    return t;
}

// Builds the text stored for a condition. A clause "colour = red" with one opening bracket, then
// an OR clause "size = L", a closing bracket and an AND clause "trim = wood" give "(colour = red
// OR size = L) AND trim = wood".
std::string list_text(const clause_list_t &l)
{
    std::string t;
    for (size_t i = 0; i < l.elems.size(); ++i) {
        // Appended without a space, so the bracket sits directly against the value before it.
        if (l.elems[i].close) {
            t += ")";
            continue;
        }
        if (!t.empty()) t += " ";
        t += element_text(l, i);
    }
    return t;
}

/* A new expression of a kind with its text and references. */
int make_expression(int kind, const std::string &text, tag_t option, int value_index, tag_t condition,
                    const std::vector<tag_t> &names, tag_t *expr)
{
    *expr = NULLTAG;
    // The limit applies to the finished text. Since a set-if, error-if or load-if embeds the text
    // of its condition, a condition that fits by itself can still make the longer expression fail
    // here.
    if (text.size() > TEXT_MAX_LEN) return too_long("variant expression text", TEXT_MAX_LEN);
    return make("VariantExpression", expr, [&](tag_t e) {
        int rc = put_int(e, "kind", kind);
        if (rc == 0) rc = put_str(e, "text", text);
        // "option" marks the option an expression belongs to, while "names" lists the options it
        // mentions. var_prepare_option_delete uses the first to find what goes with the option and
        // the second to find what may keep it.
        if (rc == 0 && option != NULLTAG) rc = put_tag(e, "option", option);
        // Written for each kind; -1 stands for an expression that assigns no value, such as a
        // condition, an error-if or a load-if.
        if (rc == 0) rc = put_int(e, "value_index", value_index);
        if (rc == 0 && condition != NULLTAG) rc = put_tag(e, "condition", condition);
        if (rc == 0 && !names.empty()) rc = put_tags(e, "names", names);
        return rc;
    });
}

int expr_kind(tag_t e)
{
    int k = 0;
    it_get_int(e, "kind", &k);
    return k;
}

int check_expression(tag_t e, const char *call)
{
    return it_check(e, "VariantExpression", call);
}

// Callers embed the text and names of the condition in a new expression, so another kind is
// refused here. This also keeps references one level deep: conditions built by
// TREE_variant_join_clause_list have no condition of their own.
int check_condition(tag_t cond, const char *call)
{
    if (int rc = check_expression(cond, call)) return rc;
    if (expr_kind(cond) != K_CONDITION) return qv_push_error(HDK_bad_argument, "%s: not a condition", call);
    return 0;
}

std::string expr_text(tag_t e)
{
    std::string t;
    it_get_str(e, "text", t);
    return t;
}

/* ---- holders and deletion ---- */

/* Whether something outside `going` holds the expression: a block, or an expression that is
   itself held. */
bool expr_held(tag_t e, const std::unordered_set<tag_t> &going, int depth = 0)
{
    // Stops the recursion on very deep or circular references. Answering "held" is the cautious
    // choice, as the expression is then kept and not deleted.
    if (depth > 32) return true;
    std::vector<tag_t> holders;
    it_find_ref("VariantExpressionBlock", "expressions", e, holders);
    for (tag_t b : holders)
        if (!going.count(b)) return true;
    it_find_ref("VariantExpression", "condition", e, holders);
    // An expression that uses e as its condition counts only if something holds it in turn. A
    // set-if that sits in no block therefore does not keep its condition alive.
    for (tag_t h : holders)
        if (!going.count(h) && expr_held(h, going, depth + 1)) return true;
    return false;
}

/* Deletes an expression and then its condition when nothing else holds that. */
int delete_expression(tag_t e)
{
    // Makes a repeated call harmless. The callers' loops can reach an expression that has already
    // gone as the condition of an earlier one.
    if (st_tag_deleted(e) || !st_tag_valid(e)) return 0;
    tag_t cond = NULLTAG;
    // Read before the deletion, because the reference can no longer be asked from e afterwards.
    it_get_tag(e, "condition", &cond);
    std::vector<tag_t> holders;
    it_find_ref("VariantExpressionBlock", "expressions", e, holders);
    for (tag_t b : holders) {
        std::vector<tag_t> exprs;
        it_get_tags(b, "expressions", exprs);
        // Takes out each occurrence, since TREE_variant_e_block_add lets the same expression stand
        // in a block more than once.
        exprs.erase(std::remove(exprs.begin(), exprs.end(), e), exprs.end());
        if (int rc = put_tags(b, "expressions", exprs)) return rc;
    }
    if (int rc = st_delete_clearing(e)) return rc;
    // Asked only after e is gone, so e no longer counts as a holder. If two set-ifs in a block
    // share a condition, deleting the first leaves it in place and deleting the second takes it
    // along.
    if (cond != NULLTAG && st_tag_valid(cond) && !expr_held(cond, {})) return delete_expression(cond);
    return 0;
}

/* The values a window's rule holds, made on first use. */
window_rule_t *rule_of(tag_t handle)
{
    // Lookup only: an unknown handle gives nullptr and nothing is created. The entry itself is
    // made in TREE_window_ask_variant_rule.
    auto it = g_rules.find(handle);
    return it == g_rules.end() ? nullptr : &it->second;
}

int check_window(tag_t window, const char *call)
{
    if (!tree_is_window(window)) return qv_push_error(HDK_no_such_handle, "%s: no such BOM window", call);
    return 0;
}

/* The revision of item that a window configures: its top line's when the item is on top. */
tag_t window_rev_of(tag_t window, tag_t item)
{
    tag_t rule = NULLTAG;
    TREE_ask_window_config_rule(window, &rule);
    return scope_configured(rule, item, nullptr);
}

// Prefers the option revision that belongs to rev. Otherwise it falls back to the last one found,
// so a window configuring a revision without its own option revision still gets values to show.
tag_t option_rev_for(tag_t option, tag_t rev)
{
    // Without a single option revision the result is NULLTAG, and TREE_window_find_option and
    // TREE_window_ask_options pass that on with a success code.
    std::vector<tag_t> revs;
    it_find_ref("VariantOptionRev", "option", option, revs);
    if (revs.empty()) return NULLTAG;
    for (tag_t r : revs) {
        tag_t rr = NULLTAG;
        it_get_tag(r, "revision", &rr);
        if (rr == rev) return r;
    }
    return revs.back();
}

int check_option_rev(tag_t orev, const char *call)
{
    return it_check(orev, "VariantOptionRev", call);
}

tag_t orev_revision(tag_t orev)
{
    tag_t r = NULLTAG;
    it_get_tag(orev, "revision", &r);
    return r;
}

} // namespace

/* ================================================================================================
 * Hooks of the structure layer
 * ================================================================================================ */

void var_window_closed(tag_t window)
{
    // The rule entry has to go first, because its handle is known only through the window entry
    // erased after it.
    auto it = g_rule_of_window.find(window);
    if (it != g_rule_of_window.end()) {
        g_rules.erase(it->second);
        g_rule_of_window.erase(it);
    }
    // erase returns the following iterator, so the loop advances only in the branch that keeps the
    // list. Handles of the erased lists are afterwards answered with HDK_no_such_handle.
    for (auto l = g_lists.begin(); l != g_lists.end();)
        l = l->second.window == window ? g_lists.erase(l) : std::next(l);
}

void var_session_reset(void)
{
    g_lists.clear();
    g_rule_of_window.clear();
    g_rules.clear();
}

// Clears the way for deleting an option but leaves the option itself in place. The access check
// and both reasons for refusal come before the first deletion, so a refusal leaves the stored data
// untouched.
int var_prepare_option_delete(tag_t option)
{
    if (int rc = check_writable(option_item(option))) return rc;
    std::vector<tag_t> rules;
    it_find_ref("VariantRule", "options", option, rules);
    // A stored rule refers to the option by tag, so one such rule is enough to refuse. Only the
    // first rule found is named in the message.
    if (!rules.empty())
        return qv_push_error(515110, "The option '%s' is still named by the variant rule %s",
                             option_name(option).c_str(), st_uid_of(rules[0]).c_str());
    /* its own expressions: its defaults and set-ifs, and their conditions */
    std::unordered_set<tag_t> going;
    std::vector<tag_t> own;
    it_find_ref("VariantExpression", "option", option, own);
    for (tag_t e : own) {
        int k = expr_kind(e);
        // The declaration also refers to the option but is neither a default nor a set-if. It is
        // left for the end, where the reference from the option is cleared first.
        if (k != K_DEFAULT && k != K_SET_IF) continue;
        going.insert(e);
        tag_t cond = NULLTAG;
        it_get_tag(e, "condition", &cond);
        // Marking the condition as going as well keeps it from being reported below as something
        // that still names the option.
        if (cond != NULLTAG) going.insert(cond);
    }
    /* everything else that names it must be held by nothing, else the option stays */
    std::vector<tag_t> naming;
    it_find_ref("VariantExpression", "names", option, naming);
    for (tag_t e : naming) {
        if (going.count(e)) continue;
        // For example, an error-if in a block whose condition tests this option makes the deletion
        // fail, while a condition that was built but never used does not.
        if (expr_held(e, going))
            return qv_push_error(515110, "The option '%s' is still named by the variant expression \"%s\"",
                                 option_name(option).c_str(), expr_text(e).c_str());
    }
    // What is left in naming is held by nothing that stays, so it is deleted too; otherwise it
    // would keep a reference to the vanished option.
    for (tag_t e : naming) going.insert(e);
    // The set has no fixed order, so a condition may already have gone with its expression when
    // its turn comes; delete_expression then returns 0.
    for (tag_t e : going)
        if (int rc = delete_expression(e)) return rc;
    tag_t decl = NULLTAG;
    // Fetched while the option still points at it, since the reference is cleared before the
    // declaration is deleted.
    it_get_tag(option, "declaration", &decl);
    std::vector<tag_t> revs;
    it_find_ref("VariantOptionRev", "option", option, revs);
    for (tag_t r : revs)
        if (int rc = st_delete_clearing(r)) return rc;
    // Window rules are keyed by option tag in memory and are not found by the stored-reference
    // search, so the value is taken out of each of them here.
    for (auto &kv : g_rules) kv.second.values.erase(option);
    if (decl != NULLTAG) {
        // The option still exists, so its reference is emptied before the declaration it points at
        // is deleted.
        if (int rc = put_tag(option, "declaration", NULLTAG)) return rc;
        if (int rc = st_delete_clearing(decl)) return rc;
    }
    return 0;
}

int var_delete_expression(tag_t expression)
{
    return delete_expression(expression);
}

// Deletes the block and those of its expressions that nothing else holds. An expression that also
// stands in another block, or serves as a condition of a held one, survives.
int var_delete_block(tag_t block)
{
    std::vector<tag_t> exprs;
    // The contents must be read now; once the block is deleted there is no list left to follow.
    it_get_tags(block, "expressions", exprs);
    // The block goes before its expressions are tested. While it existed, expr_held would find it
    // as a holder and each expression would be kept.
    if (int rc = st_delete_clearing(block)) return rc;
    for (tag_t e : exprs)
        if (!expr_held(e, {}))
            if (int rc = delete_expression(e)) return rc;
    return 0;
}

/* ================================================================================================
 * Legacy options and values
 * ================================================================================================ */

int TREE_window_find_option(tag_t window, tag_t item, const char *name, tag_t *option, tag_t *option_rev)
{
    *option = NULLTAG;
    *option_rev = NULLTAG;
    QV_INJECT("TREE_window_find_option");
    if (int rc = check_window(window, "TREE_window_find_option")) return rc;
    if (int rc = it_check(item, "Item", "TREE_window_find_option")) return rc;
    std::vector<tag_t> found;
    // Option names are unique only within an item, so the search by name can return options of
    // several items and the owner decides. A null name is searched as an empty one.
    it_find_str("VariantOption", "name", name != nullptr ? name : "", found);
    for (tag_t o : found)
        if (option_item(o) == item) {
            *option = o;
            *option_rev = option_rev_for(o, window_rev_of(window, item));
            return 0;
        }
    std::string id;
    it_get_str(item, "item_id", id);
    return qv_push_error(46037, "The option '%s' of item '%s' was not found", name != nullptr ? name : "", id.c_str());
}

// Creates the option, its first option revision for the given item revision, and a declaration
// expression, and gives the item revision an expression block if it has none. The outputs stay
// NULLTAG unless each step succeeds.
int TREE_new_option(tag_t revision, const char *name, const char *description, int mode, tag_t *option,
                    tag_t *option_rev, tag_t *expression, tag_t *block)
{
    *option = NULLTAG;
    *option_rev = NULLTAG;
    *expression = NULLTAG;
    *block = NULLTAG;
    QV_INJECT("TREE_new_option");
    if (int rc = it_check(revision, "ItemRevision", "TREE_new_option")) return rc;
    if (name == nullptr || *name == '\0') return qv_push_error(HDK_bad_argument, "TREE_new_option: no option name");
    if (mode != TREE_option_enumerated) return qv_push_error(HDK_bad_argument, "TREE_new_option: unknown option mode");
    if (strlen(name) > NAME_MAX_LEN) return too_long("option name", NAME_MAX_LEN);
    const char *desc = description != nullptr ? description : "";
    if (strlen(desc) > DESC_MAX_LEN) return too_long("option description", DESC_MAX_LEN);
    if (int rc = check_writable(revision)) return rc;
    // The option belongs to the item, not to the revision, so the duplicate test covers options
    // first created through another revision of the same item.
    tag_t item = bom_item_of(revision);
    std::vector<tag_t> found;
    it_find_str("VariantOption", "name", name, found);
    for (tag_t o : found)
        if (option_item(o) == item) return qv_push_error(HDK_duplicate, "The item already has an option '%s'", name);
    tag_t eb = NULLTAG;
    it_get_tag(revision, "variant_expression_block", &eb);
    tag_t o = NULLTAG, r = NULLTAG, e = NULLTAG;
    int rc = make("VariantOption", &o, [&](tag_t t) {
        int c = put_str(t, "name", name);
        if (c == 0) c = put_str(t, "description", desc);
        if (c == 0) c = put_tag(t, "owning_item", item);
        return c;
    });
    if (rc == 0)
        rc = make("VariantOptionRev", &r, [&](tag_t t) {
            int c = put_tag(t, "option", o);
            if (c == 0) c = put_tag(t, "revision", revision);
            // The first value added will get index 0, and the counter then grows by one with each
            // added value.
            if (c == 0) c = put_int(t, "next_index", 0);
            return c;
        });
    // The names list is left empty on purpose of the deletion check: if the declaration named its
    // option and stood in a block, var_prepare_option_delete would refuse to let the option go.
    if (rc == 0) rc = make_expression(K_OPTION, std::string("OPTION ") + name, o, -1, NULLTAG, {}, &e);
    if (rc == 0) rc = put_tag(o, "declaration", e);
    // An existing block is reused and returned, so a second option on the same revision shares it.
    // The declaration is not added to the block here; the caller receives both.
    if (rc == 0 && eb == NULLTAG) {
        rc = make("VariantExpressionBlock", &eb, [](tag_t) { return 0; });
        if (rc == 0) rc = put_tag(revision, "variant_expression_block", eb);
    }
    if (rc != 0) return rc;
    *option = o;
    *option_rev = r;
    *expression = e;
    *block = eb;
    return 0;
}

// The two arrays run in parallel: option_revs[i] is the revision chosen for options[i], or NULLTAG
// if that option has none.
int TREE_window_ask_options(tag_t window, int *count, tag_t **options, tag_t **option_revs)
{
    *count = 0;
    *options = nullptr;
    *option_revs = nullptr;
    QV_INJECT("TREE_window_ask_options");
    if (int rc = check_window(window, "TREE_window_ask_options")) return rc;
    std::vector<tag_t> items, opts, revs;
    tree_window_items(window, items);
    for (tag_t item : items) {
        std::vector<tag_t> own;
        it_find_ref("VariantOption", "owning_item", item, own);
        // Asked once per item, since the options of one item share the revision the window
        // configures.
        tag_t rev = window_rev_of(window, item);
        for (tag_t o : own) {
            opts.push_back(o);
            revs.push_back(option_rev_for(o, rev));
        }
    }
    *count = (int)opts.size();
    *options = it_heap_tags(opts);
    *option_revs = it_heap_tags(revs);
    return 0;
}

int TREE_ask_option_data(tag_t option, tag_t *item, char **name, char **description)
{
    *item = NULLTAG;
    *name = nullptr;
    *description = nullptr;
    QV_INJECT("TREE_ask_option_data");
    if (int rc = it_check(option, "VariantOption", "TREE_ask_option_data")) return rc;
    std::string d;
    it_get_str(option, "description", d);
    *item = option_item(option);
    *name = it_heap_str(option_name(option));
    *description = it_heap_str(d);
    return 0;
}

// Succeeds without change when the window has no rule yet or the option was not set. It does not
// create a rule just to remove something from it.
int TREE_window_unset_option_value(tag_t window, tag_t option)
{
    QV_INJECT("TREE_window_unset_option_value");
    if (int rc = check_window(window, "TREE_window_unset_option_value")) return rc;
    auto it = g_rule_of_window.find(window);
    if (it != g_rule_of_window.end()) g_rules[it->second].values.erase(option);
    return 0;
}

int TREE_add_option_rev_value(tag_t option_rev, const char *value, int *index)
{
    *index = -1;
    QV_INJECT("TREE_add_option_rev_value");
    if (int rc = check_option_rev(option_rev, "TREE_add_option_rev_value")) return rc;
    const char *v = value != nullptr ? value : "";
    if (strlen(v) > VALUE_MAX_LEN) return too_long("option value", VALUE_MAX_LEN);
    if (int rc = check_writable(orev_revision(option_rev))) return rc;
    std::vector<std::string> vals;
    std::vector<int64_t> ids;
    rev_values(option_rev, vals, ids);
    // The comparison is exact and case-sensitive, so "Red" and "red" can stand side by side. An
    // empty string is accepted once like another value.
    if (std::find(vals.begin(), vals.end(), v) != vals.end())
        return qv_push_error(46028, "The value '%s' is already an allowed value of the option", v);
    int next = 0;
    // The index comes from a stored counter and not from the list length, so removed indexes are
    // not given out again. With red at 0 and blue at 1, removing red and adding green gives green
    // index 2, and blue keeps 1.
    it_get_int(option_rev, "next_index", &next);
    vals.push_back(v);
    ids.push_back(next);
    st_value iv;
    iv.null = false;
    iv.n = ids;
    int rc = put_strs(option_rev, "values", vals);
    if (rc == 0) rc = put_value(option_rev, "value_ids", iv);
    if (rc == 0) rc = put_int(option_rev, "next_index", next + 1);
    if (rc == 0) *index = next;
    return rc;
}

int TREE_list_option_rev_values(tag_t option_rev, int *count, int **indexes)
{
    *count = 0;
    *indexes = nullptr;
    QV_INJECT("TREE_list_option_rev_values");
    if (int rc = check_option_rev(option_rev, "TREE_list_option_rev_values")) return rc;
    std::vector<std::string> vals;
    std::vector<int64_t> ids;
    rev_values(option_rev, vals, ids);
    // An option revision without values is not an error: the count stays 0 and the array stays
    // null.
    if (ids.empty()) return 0;
    int *p = (int *)HEAP_alloc(ids.size() * sizeof(int));
    if (p == nullptr) return qv_push_error(HDK_bad_argument, "Out of memory");
    for (size_t i = 0; i < ids.size(); ++i) p[i] = (int)ids[i];
    *count = (int)ids.size();
    *indexes = p;
    return 0;
}

int TREE_ask_option_rev_value(tag_t option_rev, int index, char **value)
{
    *value = nullptr;
    QV_INJECT("TREE_ask_option_rev_value");
    if (int rc = check_option_rev(option_rev, "TREE_ask_option_rev_value")) return rc;
    std::vector<std::string> vals;
    std::vector<int64_t> ids;
    rev_values(option_rev, vals, ids);
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == index) {
            *value = it_heap_str(vals[i]);
            return 0;
        }
    return qv_push_error(HDK_bad_argument, "The option has no value at index %d", index);
}

// A value that is not allowed is reported by index -1 with a success code, so callers must test
// the index and not only the return value.
int TREE_ask_index_of_opt_rev_value(tag_t option_rev, const char *value, int *index)
{
    *index = -1;
    QV_INJECT("TREE_ask_index_of_opt_rev_value");
    if (int rc = check_option_rev(option_rev, "TREE_ask_index_of_opt_rev_value")) return rc;
    std::vector<std::string> vals;
    std::vector<int64_t> ids;
    rev_values(option_rev, vals, ids);
    for (size_t i = 0; i < vals.size(); ++i)
        if (vals[i] == (value != nullptr ? value : "")) {
            *index = (int)ids[i];
            break;
        }
    return 0;
}

// Takes the value and its index out at the same position so both lists stay paired. The indexes of
// the other values do not shift, and next_index is left alone.
int TREE_remove_option_rev_value(tag_t option_rev, int index)
{
    QV_INJECT("TREE_remove_option_rev_value");
    if (int rc = check_option_rev(option_rev, "TREE_remove_option_rev_value")) return rc;
    if (int rc = check_writable(orev_revision(option_rev))) return rc;
    std::vector<std::string> vals;
    std::vector<int64_t> ids;
    rev_values(option_rev, vals, ids);
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == index) {
            vals.erase(vals.begin() + (long)i);
            ids.erase(ids.begin() + (long)i);
            st_value iv;
            iv.null = ids.empty();
            iv.n = ids;
            int rc = put_strs(option_rev, "values", vals);
            if (rc == 0) rc = put_value(option_rev, "value_ids", iv);
            return rc;
        }
    return qv_push_error(HDK_bad_argument, "The option has no value at index %d", index);
}

/* ================================================================================================
 * Expressions and blocks
 * ================================================================================================ */

int TREE_new_variant_e_block(tag_t *block)
{
    *block = NULLTAG;
    QV_INJECT("TREE_new_variant_e_block");
    return make("VariantExpressionBlock", block, [](tag_t) { return 0; });
}

int TREE_ask_variant_e_block(tag_t block, int *count, tag_t **expressions)
{
    *count = 0;
    *expressions = nullptr;
    QV_INJECT("TREE_ask_variant_e_block");
    if (int rc = it_check(block, "VariantExpressionBlock", "TREE_ask_variant_e_block")) return rc;
    std::vector<tag_t> exprs;
    it_get_tags(block, "expressions", exprs);
    *count = (int)exprs.size();
    *expressions = it_heap_tags(exprs);
    return 0;
}

// Appends at the end without looking for duplicates, so the order of calls is the order in the
// block.
int TREE_variant_e_block_add(tag_t block, tag_t expression)
{
    QV_INJECT("TREE_variant_e_block_add");
    if (int rc = it_check(block, "VariantExpressionBlock", "TREE_variant_e_block_add")) return rc;
    if (int rc = check_expression(expression, "TREE_variant_e_block_add")) return rc;
    std::vector<tag_t> exprs;
    it_get_tags(block, "expressions", exprs);
    exprs.push_back(expression);
    return put_tags(block, "expressions", exprs);
}

// Takes out the first occurrence only and does not delete the expression, which stays stored and
// can be added to a block again.
int TREE_variant_e_block_remove(tag_t block, tag_t expression)
{
    QV_INJECT("TREE_variant_e_block_remove");
    if (int rc = it_check(block, "VariantExpressionBlock", "TREE_variant_e_block_remove")) return rc;
    std::vector<tag_t> exprs;
    it_get_tags(block, "expressions", exprs);
    auto pos = std::find(exprs.begin(), exprs.end(), expression);
    if (pos == exprs.end()) return qv_push_error(HDK_bad_argument, "The expression is not in the block");
    exprs.erase(pos);
    return put_tags(block, "expressions", exprs);
}

// Replaces the whole content; a count of 0 empties the block. Expressions that drop out are not
// deleted.
int TREE_set_variant_e_block(tag_t block, int count, const tag_t *expressions)
{
    QV_INJECT("TREE_set_variant_e_block");
    if (int rc = it_check(block, "VariantExpressionBlock", "TREE_set_variant_e_block")) return rc;
    if (count < 0 || (count > 0 && expressions == nullptr))
        return qv_push_error(HDK_bad_argument, "TREE_set_variant_e_block: bad count");
    // Collected and checked in full before the write, so one bad tag leaves the block as it was.
    std::vector<tag_t> exprs;
    for (int i = 0; i < count; ++i) {
        if (int rc = check_expression(expressions[i], "TREE_set_variant_e_block")) return rc;
        exprs.push_back(expressions[i]);
    }
    return put_tags(block, "expressions", exprs);
}

int TREE_variant_expr_default(tag_t option, int value_index, tag_t *expression)
{
    *expression = NULLTAG;
    QV_INJECT("TREE_variant_expr_default");
    if (int rc = it_check(option, "VariantOption", "TREE_variant_expr_default")) return rc;
    std::string value;
    if (!option_value_text(option, value_index, value))
        return qv_push_error(HDK_bad_argument, "The option has no value at index %d", value_index);
    // Gives a text such as "DEFAULT colour TO red". The text is fixed at creation, while the index
    // is stored beside it.
    return make_expression(K_DEFAULT, "DEFAULT " + option_name(option) + " TO " + value, option, value_index, NULLTAG,
                           {option}, expression);
}

// Adds the options of a condition to names, skipping those already present. Copying them to the
// outer expression lets the search by "names" find it directly, without going through its
// condition.
static void names_of(tag_t cond, std::vector<tag_t> &names)
{
    std::vector<tag_t> n;
    it_get_tags(cond, "names", n);
    for (tag_t t : n)
        if (std::find(names.begin(), names.end(), t) == names.end()) names.push_back(t);
}

int TREE_variant_expr_set_if(tag_t condition, tag_t option, int value_index, tag_t *expression, tag_t *assignment)
{
    *expression = NULLTAG;
    *assignment = NULLTAG;
    QV_INJECT("TREE_variant_expr_set_if");
    if (int rc = check_condition(condition, "TREE_variant_expr_set_if")) return rc;
    if (int rc = it_check(option, "VariantOption", "TREE_variant_expr_set_if")) return rc;
    std::string value;
    if (!option_value_text(option, value_index, value))
        return qv_push_error(HDK_bad_argument, "The option has no value at index %d", value_index);
    // The assigned option comes first and is not repeated if the condition tests it too. For "SET
    // colour TO red IF size = L" the names are colour and size.
    std::vector<tag_t> names{option};
    names_of(condition, names);
    return make_expression(K_SET_IF, "SET " + option_name(option) + " TO " + value + " IF " + expr_text(condition),
                           option, value_index, condition, names, expression);
}

int TREE_variant_expr_error_if(tag_t condition, const char *message, tag_t *expression)
{
    *expression = NULLTAG;
    QV_INJECT("TREE_variant_expr_error_if");
    if (int rc = check_condition(condition, "TREE_variant_expr_error_if")) return rc;
    std::vector<tag_t> names;
    names_of(condition, names);
    // An error-if belongs to no option, so the option is NULLTAG and the index -1. It is tied to
    // options only through the names taken from its condition.
    return make_expression(K_ERROR_IF,
                           std::string("ERROR ") + (message != nullptr ? message : "") + " IF " + expr_text(condition),
                           NULLTAG, -1, condition, names, expression);
}

int TREE_variant_expr_load_if(tag_t condition, tag_t *expression)
{
    *expression = NULLTAG;
    QV_INJECT("TREE_variant_expr_load_if");
    if (int rc = check_condition(condition, "TREE_variant_expr_load_if")) return rc;
    std::vector<tag_t> names;
    names_of(condition, names);
    return make_expression(K_LOAD_IF, "LOAD IF " + expr_text(condition), NULLTAG, -1, condition, names, expression);
}

int TREE_variant_expression_as_text(tag_t expression, char **text)
{
    *text = nullptr;
    QV_INJECT("TREE_variant_expression_as_text");
    if (int rc = check_expression(expression, "TREE_variant_expression_as_text")) return rc;
    *text = it_heap_str(expr_text(expression));
    return 0;
}

/* ================================================================================================
 * Clause lists
 * ================================================================================================ */

static clause_list_t *list_of(tag_t h)
{
    auto it = g_lists.find(h);
    return it == g_lists.end() ? nullptr : &it->second;
}

static int bad_list(const char *call)
{
    return qv_push_error(HDK_no_such_handle, "%s: no such clause list", call);
}

// The list belongs to the window: closing the window drops it, even if
// TREE_variant_delete_clause_list was not called.
int TREE_variant_new_clause_list(tag_t window, tag_t *list)
{
    *list = NULLTAG;
    QV_INJECT("TREE_variant_new_clause_list");
    if (int rc = check_window(window, "TREE_variant_new_clause_list")) return rc;
    tag_t h = st_new_handle();
    clause_list_t l;
    l.window = window;
    g_lists.emplace(h, std::move(l));
    *list = h;
    return 0;
}

int TREE_variant_clause_append(tag_t list, int join, tag_t option, int op, const char *value)
{
    QV_INJECT("TREE_variant_clause_append");
    clause_list_t *l = list_of(list);
    if (l == nullptr) return bad_list("TREE_variant_clause_append");
    if (op_text(op) == nullptr) return qv_push_error(HDK_bad_argument, "Unknown clause operator %d", op);
    // The join of the first clause is not validated because it is not printed; from the second
    // clause on it must be AND or OR.
    bool first = std::none_of(l->elems.begin(), l->elems.end(), [](const clause_t &c) { return !c.close; });
    if (!first && join != TREE_clause_join_and && join != TREE_clause_join_or)
        return qv_push_error(HDK_bad_argument, "Unknown clause join %d", join);
    if (int rc = it_check(option, "VariantOption", "TREE_variant_clause_append")) return rc;
    const char *v = value != nullptr ? value : "";
    if (strlen(v) > VALUE_MAX_LEN) return too_long("clause value", VALUE_MAX_LEN);
    clause_t c;
    c.serial = l->next_serial++;
    c.join = join;
    c.op = op;
    c.option = option;
    c.value = v;
    l->elems.push_back(std::move(c));
    return 0;
}

// Puts a pair of brackets around a range of elements, or removes the pair if it already closes
// there. Only the first and last ids are read, and they are positions that count closing brackets,
// so positions after the range shift by one with each toggle.
int TREE_variant_clause_toggle_brackets(tag_t list, int count, const int *clause_ids)
{
    QV_INJECT("TREE_variant_clause_toggle_brackets");
    clause_list_t *l = list_of(list);
    if (l == nullptr) return bad_list("TREE_variant_clause_toggle_brackets");
    if (count < 1 || clause_ids == nullptr)
        return qv_push_error(HDK_bad_argument, "TREE_variant_clause_toggle_brackets: no clause ids");
    const int n = (int)l->elems.size(), first = clause_ids[0], last = clause_ids[count - 1];
    // The range must start at a clause, since the opening bracket is counted there. Its end may be
    // a closing bracket, which allows a pair to enclose an existing one.
    if (first < 0 || last < first || last >= n || l->elems[(size_t)first].close)
        return qv_push_error(HDK_bad_argument, "Clause ids %d to %d are not clauses of the list", first, last);
    clause_t &open = l->elems[(size_t)first];
    const size_t after = (size_t)last + 1;
    // Both the position and the serial must match before the pair is removed. For three clauses,
    // ids 0 to 1 insert a bracket at position 2; the same ids again find it there and take it out.
    if (after < l->elems.size() && l->elems[after].close && l->elems[after].opens_for == open.serial &&
        open.opens > 0) {
        open.opens--;
        l->elems.erase(l->elems.begin() + (long)after);
        return 0;
    }
    clause_t close;
    close.close = true;
    close.opens_for = open.serial;
    // Must come before the insert: the vector may reallocate when it grows, and open would then
    // refer to freed memory.
    open.opens++;
    l->elems.insert(l->elems.begin() + (long)after, close);
    return 0;
}

// Turns the list into a stored condition and leaves the list itself as it is, so it can be changed
// and joined again. Later edits do not reach a condition already made.
int TREE_variant_join_clause_list(tag_t list, tag_t *condition)
{
    *condition = NULLTAG;
    QV_INJECT("TREE_variant_join_clause_list");
    // No list, like an empty list below, means no condition: the call succeeds and *condition
    // stays NULLTAG.
    if (list == NULLTAG) return 0;
    clause_list_t *l = list_of(list);
    if (l == nullptr) return bad_list("TREE_variant_join_clause_list");
    if (l->elems.empty()) return 0;
    std::vector<tag_t> names;
    for (const clause_t &c : l->elems) {
        if (c.close) continue;
        // The list holds plain tags in memory, so an option may have been deleted since its clause
        // was appended. Without this test the new condition would name an option that is gone.
        if (!st_tag_valid(c.option))
            return qv_push_error(HDK_invalid_tag, "An option of the clause list no longer exists");
        if (std::find(names.begin(), names.end(), c.option) == names.end()) names.push_back(c.option);
    }
    return make_expression(K_CONDITION, list_text(*l), NULLTAG, -1, NULLTAG, names, condition);
}

int TREE_variant_delete_clause_list(tag_t list)
{
    QV_INJECT("TREE_variant_delete_clause_list");
    if (g_lists.erase(list) == 0) return bad_list("TREE_variant_delete_clause_list");
    return 0;
}

int TREE_variant_clause_list_size(tag_t list, int *size)
{
    *size = 0;
    QV_INJECT("TREE_variant_clause_list_size");
    clause_list_t *l = list_of(list);
    if (l == nullptr) return bad_list("TREE_variant_clause_list_size");
    *size = (int)l->elems.size();
    return 0;
}

int TREE_variant_clause_text(tag_t list, int position, char **text)
{
    *text = nullptr;
    QV_INJECT("TREE_variant_clause_text");
    clause_list_t *l = list_of(list);
    if (l == nullptr) return bad_list("TREE_variant_clause_text");
    if (position < 0 || position >= (int)l->elems.size())
        return qv_push_error(HDK_bad_argument, "No clause at position %d", position);
    *text = it_heap_str(element_text(*l, (size_t)position));
    return 0;
}

/* ================================================================================================
 * Variant rules
 * ================================================================================================ */

int TREE_window_ask_variant_rule(tag_t window, tag_t *rule)
{
    *rule = NULLTAG;
    QV_INJECT("TREE_window_ask_variant_rule");
    if (int rc = check_window(window, "TREE_window_ask_variant_rule")) return rc;
    auto it = g_rule_of_window.find(window);
    // The rule is made on the first request and starts with no values. Later calls return the same
    // handle until the window closes or the session is reset.
    if (it == g_rule_of_window.end()) {
        tag_t h = st_new_handle();
        window_rule_t r;
        r.window = window;
        g_rules.emplace(h, std::move(r));
        it = g_rule_of_window.emplace(window, h).first;
    }
    *rule = it->second;
    return 0;
}

int TREE_variant_rule_set_option_value(tag_t rule, tag_t option, int value_index)
{
    QV_INJECT("TREE_variant_rule_set_option_value");
    window_rule_t *r = rule_of(rule);
    if (r == nullptr) return qv_push_error(HDK_no_such_handle, "No such window variant rule");
    if (int rc = it_check(option, "VariantOption", "TREE_variant_rule_set_option_value")) return rc;
    std::string text;
    // The text is fetched only to prove that some revision of the option has this index; the rule
    // keeps the index, not the text.
    if (!option_value_text(option, value_index, text))
        return qv_push_error(HDK_bad_argument, "The option has no value at index %d", value_index);
    r->values[option] = value_index;
    return 0;
}

int OPTRULE_create(const char *name, const char *description, tag_t *rule)
{
    *rule = NULLTAG;
    QV_INJECT("OPTRULE_create");
    if (name == nullptr || *name == '\0') return qv_push_error(HDK_bad_argument, "OPTRULE_create: no rule name");
    if (strlen(name) > NAME_MAX_LEN) return too_long("variant rule name", NAME_MAX_LEN);
    const char *desc = description != nullptr ? description : "";
    if (strlen(desc) > DESC_MAX_LEN) return too_long("variant rule description", DESC_MAX_LEN);
    tag_t r = NULLTAG;
    int rc = st_create(it_cls("VariantRule"), &r);
    if (rc == 0) rc = it_set_str(r, "object_name", name);
    if (rc == 0) rc = it_set_str(r, "object_desc", desc);
    if (rc == 0) rc = st_save(1, &r, false, false);
    // The tag is still set if filling or saving failed, and the unsaved rule is then unloaded so
    // it does not linger in the session.
    if (rc != 0) {
        if (r != NULLTAG) st_unload(r);
        return rc;
    }
    *rule = r;
    return 0;
}

// Copies the window's values for the given options into a stored rule. The result is built in
// local lists and written after the loop, so an option without a value in the window leaves the
// rule as it was.
int OPTRULE_set_from_bom(tag_t rule, tag_t window, int update_only, int count, const tag_t *options)
{
    QV_INJECT("OPTRULE_set_from_bom");
    if (int rc = it_check(rule, "VariantRule", "OPTRULE_set_from_bom")) return rc;
    if (int rc = check_window(window, "OPTRULE_set_from_bom")) return rc;
    if (count < 0 || (count > 0 && options == nullptr))
        return qv_push_error(HDK_bad_argument, "OPTRULE_set_from_bom: bad count");
    // A result of 1 ends the call with success and without a change; another non-zero result is
    // returned as the error.
    if (int w = st_check_writable(rule)) return w == 1 ? 0 : qv_push_error(w, "The variant rule is not locked");
    std::vector<tag_t> opts;
    std::vector<std::string> vals;
    // With update_only the stored pairs are the starting point: colour = red and size = L, updated
    // with size = M, become red and M. Without it the rule starts empty and would hold only size =
    // M.
    if (update_only) {
        it_get_tags(rule, "options", opts);
        it_get_strs(rule, "values", vals);
        // Keeps one value per option, so the position of an option can be used directly as the
        // position of its value.
        vals.resize(opts.size());
    }
    const window_rule_t *r = nullptr;
    auto it = g_rule_of_window.find(window);
    if (it != g_rule_of_window.end()) r = rule_of(it->second);
    for (int i = 0; i < count; ++i) {
        tag_t o = options[i];
        if (int rc = it_check(o, "VariantOption", "OPTRULE_set_from_bom")) return rc;
        std::string text;
        auto v = r != nullptr ? r->values.find(o) : std::map<tag_t, int>::const_iterator();
        // The null test stands first because v is only a placeholder iterator when the window has
        // no rule, and comparing or reading it would be invalid.
        if (r == nullptr || v == r->values.end() || !option_value_text(o, v->second, text))
            return qv_push_error(HDK_bad_argument, "The window sets no value for the option '%s'",
                                 option_name(o).c_str());
        auto pos = std::find(opts.begin(), opts.end(), o);
        if (pos == opts.end()) {
            opts.push_back(o);
            // The text is stored and not the index, so the rule keeps its value even if that value
            // is later removed from the option.
            vals.push_back(text);
        } else
            vals[(size_t)(pos - opts.begin())] = text;
    }
    int rc = it_set_tags(rule, "options", opts);
    if (rc == 0) rc = it_set_strs(rule, "values", vals);
    return rc;
}

/* ================================================================================================
 * Variant data of occurrences
 * ================================================================================================ */

int ASSY_set_variant_data(tag_t bvr, tag_t occurrence, tag_t block)
{
    QV_INJECT("ASSY_set_variant_data");
    if (int rc = it_check(bvr, "PSBOMViewRevision", "ASSY_set_variant_data")) return rc;
    if (int rc = it_check(occurrence, "PSOccurrence", "ASSY_set_variant_data")) return rc;
    if (int rc = it_check(block, "VariantExpressionBlock", "ASSY_set_variant_data")) return rc;
    tag_t parent = NULLTAG;
    it_get_tag(occurrence, "parent_bvr", &parent);
    if (parent != bvr) return qv_push_error(HDK_bad_argument, "The occurrence is not in this BOM view revision");
    if (int rc = check_writable(bvr)) return rc;
    // Remembered before the write, as it is the only way left to find the block that is being
    // replaced.
    tag_t old = NULLTAG;
    it_get_tag(occurrence, "variant_data", &old);
    /* an occurrence with pending edits keeps them pending (the view revision's save stores them
       together); a stored one is written through at once */
    st_value v;
    v.null = false;
    v.n.push_back(block);
    const uint32_t a = it_attr(cls_of(occurrence), "variant_data");
    int rc = (st_is_new(occurrence) || st_is_locked(occurrence)) ? st_set_raw(occurrence, a, v)
                                                                 : st_write_through(occurrence, a, v);
    if (rc != 0) return rc;
    // Setting the same block again must stop here, or the block just assigned could be deleted as
    // the replaced one.
    if (old == NULLTAG || old == block || !st_tag_valid(old)) return 0;
    /* the replaced block goes when nothing else holds it, with its expressions */
    std::vector<tag_t> holders;
    // Blocks can be shared between occurrences, so another user of the old block keeps it and its
    // expressions alive.
    it_find_ref("PSOccurrence", "variant_data", old, holders);
    /* the occurrence itself may still be listed while its new data is pending */
    holders.erase(std::remove(holders.begin(), holders.end(), occurrence), holders.end());
    if (!holders.empty()) return 0;
    // TREE_new_option hangs a block on an item revision through this attribute, so a block used
    // there must outlast the occurrence that also used it.
    it_find_ref("ItemRevision", "variant_expression_block", old, holders);
    if (!holders.empty()) return 0;
    return var_delete_block(old);
}
