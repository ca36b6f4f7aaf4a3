/* Modular variants: options defined per module (an item, named by its item id) on the top line of
 * a BOM window, and modular conditions on occurrence lines.
 *
 * An option definition reads
 *     vis 'name' type "description"[ = v1,v2,...][ default v]
 * (see tree.h); it is checked, stored verbatim and given back verbatim. A condition reads
 * clauses "<option> = <value>" or "<option> != <value>" joined by "and" / "or" with parentheses,
 * naming options defined for the module of the line's parent; anything else is refused (920010).
 * An option's handle is its object's tag. */
#include <hdk/heap.h>
#include <hdk/tree.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_store.h"
#include "qv_structure.h"

namespace
{

// Limits in bytes: the name limit applies to the parsed option name, the text limit to a whole
// definition or a whole condition.
const size_t NAME_MAX_LEN = 128, TEXT_MAX_LEN = 2000;

// What a definition's text yields to its callers. Visibility, type, description and default are
// checked while parsing but not kept here, since the stored text stays the source for them.
struct definition_t {
    std::string name;
    // In written order, without surrounding blanks or quotes; empty when the definition lists no
    // values, which leaves the option open to any value.
    std::vector<std::string> values;
};

bool ieq(const std::string &a, const char *b)
{
    if (a.size() != strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    return true;
}

std::string trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && isspace((unsigned char)s[b])) ++b;
    while (e > b && isspace((unsigned char)s[e - 1])) --e;
    return s.substr(b, e - b);
}

/* A value, bare or between double quotes. */
std::string unquote(const std::string &v)
{
    std::string t = trim(v);
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one. Blanks inside the quotes survive, as the trim came before.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

int parse_error(const char *what, const char *text)
{
    return qv_push_error(HDK_parse_error, "Modular option definition does not parse (%s): %s", what, text);
}

/* Parses a definition text; 0 or 920010 (pushed). */
int parse_definition(const char *text, definition_t &def)
{
    // Walks the text once with p as the cursor, each part starting where the last one ended.
    // Values are appended to def, so the caller passes an empty one.
    const std::string t = text;
    size_t p = 0;
    auto skip = [&] {
        while (p < t.size() && isspace((unsigned char)t[p])) ++p;
    };
    // A word ends only at white space, so the type must be separated from the description:
    // string"x" is read as one word and refused as a value type.
    auto word = [&] {
        skip();
        size_t b = p;
        while (p < t.size() && !isspace((unsigned char)t[p])) ++p;
        return t.substr(b, p - b);
    };
    std::string vis = word();
    if (!ieq(vis, "public") && !ieq(vis, "private")) return parse_error("visibility", text);
    skip();
    if (p >= t.size() || t[p] != '\'') return parse_error("name", text);
    size_t e = t.find('\'', p + 1);
    // The second test refuses an empty name, where the closing quote directly follows the opening
    // one.
    if (e == std::string::npos || e == p + 1) return parse_error("name", text);
    def.name = t.substr(p + 1, e - p - 1);
    p = e + 1;
    std::string type = word();
    if (!ieq(type, "string") && !ieq(type, "integer") && !ieq(type, "real") && !ieq(type, "logical"))
        return parse_error("value type", text);
    skip();
    if (p >= t.size() || t[p] != '"') return parse_error("description", text);
    e = t.find('"', p + 1);
    if (e == std::string::npos) return parse_error("description", text);
    p = e + 1;
    // Trimmed so that the tests below see the '=' or the "default " at index 0, and blanks at the
    // end do not count as stray text.
    std::string rest = trim(t.substr(p));
    std::string deflt;
    bool has_default = false;
    if (!rest.empty() && rest[0] == '=') {
        std::string vals = rest.substr(1);
        // The default is split off before the commas are looked at. For = 10,20 default 20 the
        // list part is " 10,20" and the default "20"; 9 is the length of " default " with both its
        // blanks.
        size_t d = vals.find(" default ");
        if (d != std::string::npos) {
            deflt = vals.substr(d + 9);
            has_default = true;
            vals = vals.substr(0, d);
        }
        size_t b = 0;
        while (true) {
            size_t c = vals.find(',', b);
            std::string v = unquote(vals.substr(b, c == std::string::npos ? std::string::npos : c - b));
            // An empty item is refused wherever it stands: "a,,b", a trailing comma, or an '='
            // with nothing behind it.
            if (v.empty()) return parse_error("values", text);
            def.values.push_back(v);
            if (c == std::string::npos) break;
            b = c + 1;
        }
    } else if (rest.compare(0, 8, "default ") == 0) {
        deflt = rest.substr(8);
        has_default = true;
    } else if (!rest.empty())
        return parse_error("text after the description", text);
    if (has_default) {
        std::string v = unquote(deflt);
        if (v.empty()) return parse_error("default", text);
        // Without a value list any non-empty default passes; with one, the default must equal a
        // listed value exactly, case included.
        bool known = def.values.empty();
        for (const std::string &x : def.values) known = known || x == v;
        if (!known) return parse_error("default not among the values", text);
    }
    return 0;
}

tag_t module_item(const char *module_id)
{
    return it_find_one("Item", "item_id", module_id != nullptr ? module_id : "");
}

void options_of(tag_t item, std::vector<tag_t> &opts)
{
    it_find_ref("ModularOption", "module_item", item, opts);
}

// Compares names exactly, case included, unlike the keywords of a definition. Reads the name of
// each option of the item until one matches, and gives NULLTAG when none does.
tag_t option_named(tag_t item, const std::string &name)
{
    std::vector<tag_t> opts;
    options_of(item, opts);
    for (tag_t o : opts) {
        std::string n;
        it_get_str(o, "name", n);
        if (n == name) return o;
    }
    return NULLTAG;
}

// The remote test comes first, so an object owned elsewhere is reported as such and not as a
// missing access right.
int check_writable(tag_t obj)
{
    if (it_is_remote(obj)) return qv_push_error(RUX_remote_site_lock, "The object is owned by a remote site");
    if (!st_can_write(obj)) return qv_push_error(PRV_no_write_access, "No write access to the object");
    return 0;
}

// Writes one string attribute through to the store. The attribute is looked up in the object's own
// class, so the helper is not tied to one class.
int put_str(tag_t obj, const char *attr, const std::string &v)
{
    int cls = 0;
    st_class_of(obj, &cls);
    st_value sv;
    sv.null = false;
    sv.s.push_back(v);
    return st_write_through(obj, it_attr(cls, attr), sv);
}

/* The top line of a window and its item; 920009 for another line. */
int top_line_item(tag_t line, const char *call, tag_t *item)
{
    *item = NULLTAG;
    tree_line_data d;
    if (int rc = tree_line_info(line, &d)) return rc;
    if (d.parent != NULLTAG) return qv_push_error(HDK_bad_argument, "%s: not the top line of its window", call);
    *item = d.item;
    return it_check(d.item, "Item", call);
}

/* ---- conditions ---- */

struct cond_parser {
    // A reference, not a copy: the string must outlive the parser.
    const std::string &t;
    tag_t item;
    size_t p = 0;
    // Parentheses open at the moment; limits how deep clause and expr call each other.
    int depth = 0;

    void skip()
    {
        while (p < t.size() && isspace((unsigned char)t[p])) ++p;
    }
    // Gives the next parenthesis, operator or word and moves p behind it; an empty string means
    // the end of the text. Operators need no blanks around them: size!=10 gives "size", "!=" and
    // "10". A '!' without '=' behind it is an ordinary character of a word.
    std::string token()
    {
        skip();
        size_t b = p;
        if (p < t.size() && (t[p] == '(' || t[p] == ')')) return t.substr(p++, 1);
        if (p + 1 < t.size() && t[p] == '!' && t[p + 1] == '=') {
            p += 2;
            return "!=";
        }
        if (p < t.size() && t[p] == '=') return t.substr(p++, 1);
        while (p < t.size() && !isspace((unsigned char)t[p]) && t[p] != '(' && t[p] != ')' && t[p] != '=' &&
               !(t[p] == '!' && p + 1 < t.size() && t[p + 1] == '='))
            ++p;
        return t.substr(b, p - b);
    }
    bool clause()
    {
        skip();
        if (p < t.size() && t[p] == '(') {
            ++p;
            // The 51st nested parenthesis is refused, which bounds the recursion. A failure leaves
            // depth as it is, because it ends the whole parse.
            if (++depth > 50 || !expr()) return false;
            --depth;
            return token() == ")";
        }
        // The three declarators are evaluated from left to right, so each takes the token after
        // the previous one.
        std::string name = token(), op = token(), value = token();
        if (name.empty() || value.empty() || (op != "=" && op != "!=")) return false;
        if (value == "(" || value == ")" || ieq(value, "and") || ieq(value, "or")) return false;
        tag_t o = option_named(item, name);
        if (o == NULLTAG) return false;
        std::string def;
        // The allowed values are not stored on their own, so they are parsed again from the
        // option's definition text.
        it_get_str(o, "definition", def);
        definition_t d;
        if (parse_definition(def.c_str(), d) != 0) return false;
        // No list means any value is accepted. Otherwise the value must be a listed one, for "!="
        // just as for "=".
        if (d.values.empty()) return true;
        for (const std::string &v : d.values)
            if (v == value) return true;
        return false;
    }
    // Reads clauses joined by "and" or "or" in one flat loop. The condition is only checked here,
    // not evaluated, so the two words need no precedence.
    bool expr()
    {
        if (!clause()) return false;
        while (true) {
            // A token that joins nothing is given back by restoring p: it may be the ")" that the
            // enclosing clause expects, or stray text that the caller detects by p not being at
            // the end.
            size_t save = p;
            std::string j = token();
            if (!ieq(j, "and") && !ieq(j, "or")) {
                p = save;
                return true;
            }
            if (!clause()) return false;
        }
    }
};

} // namespace

int TREE_module_ask_option_handle(tag_t window, const char *module_id, const char *option_name, int *handle)
{
    *handle = 0;
    QV_INJECT("TREE_module_ask_option_handle");
    if (!tree_is_window(window)) return qv_push_error(HDK_no_such_handle, "No such BOM window");
    tag_t item = module_item(module_id);
    tag_t o = item != NULLTAG ? option_named(item, option_name != nullptr ? option_name : "") : NULLTAG;
    // An unknown module and an unknown option end in the same error.
    if (o == NULLTAG)
        return qv_push_error(HDK_no_such_type, "The module '%s' has no option '%s'", module_id ? module_id : "",
                             option_name ? option_name : "");
    *handle = (int)o;
    return 0;
}

int TREE_module_list_options(tag_t window, const char *module_id, int *count, int **handles)
{
    *count = 0;
    *handles = nullptr;
    QV_INJECT("TREE_module_list_options");
    if (!tree_is_window(window)) return qv_push_error(HDK_no_such_handle, "No such BOM window");
    tag_t item = module_item(module_id);
    // An unknown module is no error here, unlike in TREE_module_ask_option_handle: the caller gets
    // a count of 0 and a null list.
    if (item == NULLTAG) return 0;
    std::vector<tag_t> opts;
    options_of(item, opts);
    if (opts.empty()) return 0;
    int *p = (int *)HEAP_alloc(opts.size() * sizeof(int));
    if (p == nullptr) return qv_push_error(HDK_bad_argument, "Out of memory");
    for (size_t i = 0; i < opts.size(); ++i) p[i] = (int)opts[i];
    *count = (int)opts.size();
    *handles = p;
    return 0;
}

int TREE_module_ask_option_text(tag_t window, int handle, char **text)
{
    *text = nullptr;
    QV_INJECT("TREE_module_ask_option_text");
    if (!tree_is_window(window)) return qv_push_error(HDK_no_such_handle, "No such BOM window");
    // The handle comes from the caller as a plain int, so its class is checked before it is read
    // as an option.
    if (int rc = it_check((tag_t)handle, "ModularOption", "TREE_module_ask_option_text")) return rc;
    std::string def;
    it_get_str((tag_t)handle, "definition", def);
    *text = it_heap_str(def);
    return 0;
}

int TREE_line_define_option(tag_t top_line, const char *definition)
{
    QV_INJECT("TREE_line_define_option");
    tag_t item = NULLTAG;
    if (int rc = top_line_item(top_line, "TREE_line_define_option", &item)) return rc;
    const char *text = definition != nullptr ? definition : "";
    if (strlen(text) > TEXT_MAX_LEN)
        return qv_push_error(HDK_text_too_long, "The option definition is longer than %zu characters", TEXT_MAX_LEN);
    definition_t d;
    if (int rc = parse_definition(text, d)) return rc;
    if (d.name.size() > NAME_MAX_LEN)
        return qv_push_error(HDK_text_too_long, "The option name is longer than %zu characters", NAME_MAX_LEN);
    if (int rc = check_writable(item)) return rc;
    // Defining a name the item already has replaces the text of the existing object, so handles
    // given out earlier stay valid. The name needs no write, as it is what matched.
    tag_t o = option_named(item, d.name);
    if (o != NULLTAG) return put_str(o, "definition", text);
    int rc = st_create(it_cls("ModularOption"), &o);
    if (rc == 0) rc = it_set_tag(o, "module_item", item);
    if (rc == 0) rc = it_set_str(o, "name", d.name.c_str());
    if (rc == 0) rc = it_set_str(o, "definition", text);
    if (rc == 0) rc = st_save(1, &o, false, false);
    // A new option that could not be filled or saved is dropped from the session; o is still
    // NULLTAG when the creation itself failed.
    if (rc != 0 && o != NULLTAG) st_unload(o);
    return rc;
}

int TREE_line_delete_option(tag_t top_line, int handle)
{
    QV_INJECT("TREE_line_delete_option");
    tag_t item = NULLTAG;
    if (int rc = top_line_item(top_line, "TREE_line_delete_option", &item)) return rc;
    tag_t o = (tag_t)handle, owner = NULLTAG;
    if (int rc = it_check(o, "ModularOption", "TREE_line_delete_option")) return rc;
    it_get_tag(o, "module_item", &owner);
    // A handle can name an option of another module, and the write check below looks at this item
    // only, so the two must belong together.
    if (owner != item) return qv_push_error(HDK_bad_argument, "The option is not an option of the top line's item");
    if (int rc = check_writable(item)) return rc;
    return st_delete_clearing(o);
}

int TREE_line_set_mvl_condition(tag_t line, const char *condition)
{
    QV_INJECT("TREE_line_set_mvl_condition");
    tree_line_data d;
    if (int rc = tree_line_info(line, &d)) return rc;
    // The condition is stored on the occurrence, which a top line does not have.
    if (d.occ == NULLTAG || d.parent == NULLTAG)
        return qv_push_error(HDK_not_allowed, "TREE_line_set_mvl_condition: the line has no occurrence of its own");
    const std::string text = condition != nullptr ? condition : "";
    if (text.size() > TEXT_MAX_LEN)
        return qv_push_error(HDK_text_too_long, "The condition is longer than %zu characters", TEXT_MAX_LEN);
    // A blank condition names no options, so it skips the parser and is stored as given.
    if (!trim(text).empty()) {
        tree_line_data pd;
        if (int rc = tree_line_info(d.parent, &pd)) return rc;
        cond_parser cp{text, pd.item};
        // The parser may stop before the end: for "size = 10 x" expr succeeds with p behind the
        // 10. Skipping blanks first lets trailing white space pass while the "x" is refused.
        if (!cp.expr() || (cp.skip(), cp.p != text.size()))
            return qv_push_error(HDK_parse_error,
                                 "The modular condition does not parse or names an undefined option: %s", text.c_str());
    }
    return tree_line_set_occ_text(line, "mvl_condition", text.c_str());
}
