/* Creating a site: the database, the schema from the built-in definition and
 * the site's own file, and the organisation and type objects they list. */
#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>
#include <unistd.h>
#include <sstream>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include "qv_store.h"
#include "qv_store_internal.h"

using nlohmann::json;

#ifndef QV_SITE_DEFINITION_DIR
// Builds a site from JSON definitions, and later adds users and sets password hashes in one.
// st_site_create merges the built-in files and the site's own file into one builder, writes
// tables, classes and settings in one SQLite transaction, then reopens the database through the
// store and creates the listed objects in a second one. That order is needed because objects are
// made by class name, and the store must find the classes on disk. Inner steps refuse by throwing
// site_err, which the public functions turn into a return code and a message; a creation that
// fails after making the database removes what it made.
#define QV_SITE_DEFINITION_DIR "platform/site"
#endif

// A non-empty environment variable wins over the folder compiled in. The default is a relative
// path, so it depends on the working directory. The pointer belongs to the environment or to a
// literal: do not free it.
const char *st_builtin_dir(void)
{
    const char *env = getenv("QV_SITE_DEFINITION_DIR");
    return env && *env ? env : QV_SITE_DEFINITION_DIR;
}

// The password must not be null. The result is a self-describing text starting with "$argon2id$",
// the form make_user accepts, with the salt and cost settings inside. The hash stays empty when
// the call fails.
int st_hash_password(const char *password, std::string &hash)
{
    hash.clear();
    if (sodium_init() < 0) return 920014;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password, strlen(password), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return 920014;
    // libsodium ends the text with a NUL inside the fixed buffer, so it can be assigned as a C
    // string.
    hash = out;
    return 0;
}

namespace
{

// Must run outside a transaction, since SQLite cannot switch to WAL inside one, and the page size
// has to be set before the first table exists. The last statement starts the tag counter at 1. The
// index and reference tables have no rowid: their primary key is the storage order, so lookups by
// leading columns read neighbouring rows.
const char *SCHEMA_SQL =
    "PRAGMA page_size=4096; PRAGMA journal_mode=WAL;"
    "CREATE TABLE qv_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE qv_class(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, parent INTEGER NOT NULL, app TEXT NOT "
    "NULL);"
    "CREATE TABLE qv_attr(id INTEGER PRIMARY KEY, class INTEGER NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL,"
    " max_len INTEGER NOT NULL, ref_class INTEGER NOT NULL, length INTEGER NOT NULL, flags INTEGER NOT NULL,"
    " def TEXT, lov TEXT, UNIQUE(class, name));"
    "CREATE TABLE qv_obj(tag INTEGER PRIMARY KEY, class INTEGER NOT NULL, lock_owner INTEGER NOT NULL DEFAULT 0,"
    " vals BLOB NOT NULL);"
    "CREATE INDEX qv_obj_class ON qv_obj(class);"
    /* index rows carry the object's class, so a lookup reads the index alone */
    "CREATE TABLE qv_idx(attr INTEGER NOT NULL, val TEXT NOT NULL, tag INTEGER NOT NULL, cls INTEGER NOT NULL,"
    " PRIMARY KEY(attr, val, tag)) WITHOUT ROWID;"
    "CREATE TABLE qv_ref(target INTEGER NOT NULL, attr INTEGER NOT NULL, tag INTEGER NOT NULL, cls INTEGER NOT NULL,"
    " PRIMARY KEY(target, attr, tag)) WITHOUT ROWID;"
    "CREATE TABLE qv_session(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL, start INTEGER NOT NULL,"
    " user INTEGER NOT NULL);"
    "CREATE TABLE qv_pref(name TEXT PRIMARY KEY, vals TEXT NOT NULL);"
    "CREATE TABLE qv_app(name TEXT PRIMARY KEY, id INTEGER NOT NULL, code INTEGER NOT NULL);"
    "CREATE TABLE qv_l10n(tag INTEGER NOT NULL, attr INTEGER NOT NULL, lang TEXT NOT NULL, vals TEXT NOT NULL,"
    " statuses TEXT NOT NULL, PRIMARY KEY(tag, attr, lang)) WITHOUT ROWID;"
    "CREATE TABLE qv_counter(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "INSERT INTO qv_counter VALUES('next_tag', 1);";

// Not derived from std::exception, so a handler for that type does not catch it; it needs a clause
// of its own, as in caught_message.
struct site_err {
    std::string msg;
};

/* The message of the exception being handled: a refusal of our own, or a JSON value of the wrong
 * kind met while the definition is read (a text where a list belongs, a number out of range). */
static std::string caught_message(const char *pszWhere)
{
    // Rethrows the current exception to sort it by type, so this may be called only from inside a
    // catch block; elsewhere a bare throw ends the process. Exceptions of other types pass
    // through.
    try {
        throw;
    } catch (const site_err &e) {
        return e.msg;
    } catch (const std::exception &e) {
        return std::string(pszWhere) + ": not a usable site definition (" + e.what() + ")";
    }
}

/* A site file is a few hundred kilobytes; anything far larger is not one. */
static const off_t SITE_FILE_MAX_BYTES = 64L * 1024 * 1024;
/* Objects and arrays nest a few levels in a site definition. */
static const int SITE_FILE_MAX_DEPTH = 64;

/* Values (objects, arrays and scalars) in one site file. The built-in definitions hold under
 * 2 000 and a site with many objects some tens of thousands; each parsed value costs about a
 * hundred bytes, so the bound keeps a file within the byte limit from taking gigabytes. */
static const size_t SITE_FILE_MAX_VALUES = 500000;

/* How much of a name from a site file a message shows. */
static const size_t SITE_NAME_SHOWN = 64;

/* Reads the whole of a regular file. A FIFO or device is refused before anything is read from it
 * (it is opened without blocking, so a FIFO with no writer cannot hang the creation), and so is a
 * file over the size limit. */
static bool read_site_text(const std::string &path, std::string &text, std::string &err)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = "cannot read site file '" + path + "': " + strerror(errno);
        return false;
    }
    // The check is made on the open descriptor and not on the path, so it holds for the very file
    // that is then read.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = path + ": not a regular file";
        close(fd);
        return false;
    }
    if (st.st_size > SITE_FILE_MAX_BYTES) {
        err = path + ": larger than " + std::to_string((long long)SITE_FILE_MAX_BYTES) + " bytes, not a site file";
        close(fd);
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        // A read interrupted by a signal before it got data is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = "cannot read site file '" + path + "': " + strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, (size_t)n);
        // The size is tested again while reading, because a file can grow after fstat. The text
        // passes the limit by one buffer at most before the loop stops.
        if ((off_t)text.size() > SITE_FILE_MAX_BYTES) {
            err = path + ": larger than " + std::to_string((long long)SITE_FILE_MAX_BYTES) + " bytes, not a site file";
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

/* One pass over a JSON text, strings skipped, before it is parsed: the deepest nesting of objects
 * and arrays, and the number of values (every value but the first of a container follows a comma,
 * so openings plus commas plus one bound it). Stops at the first limit passed, so a hostile file
 * costs one pass and no memory. Returns the byte offset where a limit was passed, or npos;
 * *too_deep tells which. */
static size_t json_too_big(const std::string &text, int depth_limit, size_t value_limit, bool *too_deep)
{
    // Worked example: {"a":[1,2]} starts at 1, the two openings make 3 and the comma makes 4,
    // which is the object, the array and two numbers. An empty array counts as 2, so the figure
    // can be too high but not too low for valid JSON.
    int depth = 0;
    size_t values = 1;
    bool in_string = false;
    *too_deep = false;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside texts are not counted.
            if (c == '\\')
                i++;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 65th container open at once is refused, and the offset
            // returned is that of its bracket.
            if (++depth > depth_limit) {
                *too_deep = true;
                return i;
            }
            if (++values > value_limit) return i;
        } else if (c == ',') {
            if (++values > value_limit) return i;
        } else if (c == ']' || c == '}') {
            // Unbalanced closings can take the depth below zero; such a text passes this scan and
            // is refused by the parser afterwards.
            depth--;
        }
    }
    return std::string::npos;
}

static size_t line_of(const std::string &text, size_t byte)
{
    size_t line = 1;
    for (size_t i = 0; i < byte && i < text.size(); i++)
        if (text[i] == '\n') line++;
    return line;
}

/* A name from a site file as a message shows it: at most SITE_NAME_SHOWN bytes (cut before a
 * UTF-8 continuation byte, "..." added), control characters as \xNN, so an overlong or odd name
 * neither floods the message nor cuts it short. */
std::string shown(const std::string &name)
{
    std::string r;
    for (size_t i = 0; i < name.size(); i++) {
        const unsigned char c = (unsigned char)name[i];
        // The length is that of the output, so an escaped control character counts as four. A name
        // of 70 letters gives 64 letters and "...". Continuation bytes are still added past the
        // limit, so that a character is not cut in half.
        if (r.size() >= SITE_NAME_SHOWN && (c & 0xC0) != 0x80) return r + "...";
        if (c < 0x20 || c == 0x7F) {
            char b[8];
            snprintf(b, sizeof b, "\\x%02x", c);
            r += b;
        } else
            r.push_back((char)c);
    }
    return r;
}

/* Thrown by the parse callback: a duplicate key or a text with a NUL character. */
struct json_refusal {
    // A type of its own, so that read_json can tell these refusals from the parser's exceptions,
    // which carry a byte position or a type error instead.
    std::string what;
};

/* Checks every key and text as the parser meets it: a key twice in one object (the parser would
 * silently keep the last) and a NUL character in a key or a text (every name and value reaches
 * the toolkit's callers as a C string, which would end at the NUL) are refused. */
struct json_checker {
    std::vector<std::set<std::string>> keys; /* the keys of each open object, innermost last */

    static bool has_nul(const std::string &s) { return s.find('\0') != std::string::npos; }

    // Called by the parser as it goes. Returning true keeps the value in the result; a refusal
    // leaves by exception, which stops the parse at once.
    bool operator()(int, json::parse_event_t event, json &parsed)
    {
        switch (event) {
        // One set is pushed for each object opened and popped when it closes, so the same key may
        // appear in an outer object or in a sibling, but not twice at one level.
        case json::parse_event_t::object_start: keys.emplace_back(); break;
        case json::parse_event_t::object_end:
            if (!keys.empty()) keys.pop_back();
            break;
        case json::parse_event_t::key: {
            const std::string &k = parsed.get_ref<const std::string &>();
            if (has_nul(k)) throw json_refusal{"the key '" + shown(k) + "' holds a NUL character"};
            if (!keys.empty() && !keys.back().insert(k).second)
                throw json_refusal{"the key '" + shown(k) + "' appears twice in one object"};
            break;
        }
        case json::parse_event_t::value:
            if (parsed.is_string() && has_nul(parsed.get_ref<const std::string &>()))
                throw json_refusal{"the text '" + shown(parsed.get_ref<const std::string &>()) +
                                   "' holds a NUL character"};
            break;
        default: break;
        }
        return true;
    }
};

/* Reads a JSON file; every refusal (not a regular file, too large, nested too deep or holding too
 * many values, not valid JSON, a number out of range, a key twice in one object, a NUL in a text)
 * is a message that names the file, and the line where it can. */
bool read_json(const std::string &path, json &out, std::string &err)
{
    std::string text;
    // The size is checked first, then nesting and value count, and only then is the text parsed:
    // each step bounds the cost of the next.
    if (!read_site_text(path, text, err)) return false;
    bool too_deep = false;
    const size_t big = json_too_big(text, SITE_FILE_MAX_DEPTH, SITE_FILE_MAX_VALUES, &too_deep);
    if (big != std::string::npos) {
        err = path + ":" + std::to_string(line_of(text, big)) +
              (too_deep ? ": nested deeper than " + std::to_string(SITE_FILE_MAX_DEPTH) + " levels"
                        : ": more than " + std::to_string(SITE_FILE_MAX_VALUES) + " values");
        return false;
    }
    try {
        json_checker check;
        // The reference makes the parser use this very checker, with its stack of open objects,
        // instead of copies of it.
        out = json::parse(text, std::ref(check));
    } catch (const json_refusal &e) {
        err = path + ": " + e.what;
        return false;
    } catch (const json::parse_error &e) {
        // This handler has to stand before the one for json::exception, which is its base class.
        // Only parse errors carry a byte offset, so only they can name a line.
        err = path + ":" + std::to_string(line_of(text, e.byte)) + ": not valid JSON (" + e.what() + ")";
        return false;
    } catch (const json::exception &e) {
        err = path + ": not a usable JSON value (" + e.what() + ")";
        return false;
    }
    if (!out.is_object()) {
        err = path + ": the site definition must be a JSON object";
        return false;
    }
    return true;
}

// Turns a type name of the definition into the store's code. 0 means unknown; a missing "type"
// arrives as an empty text and ends there too. The names are matched in lower case only.
int type_code(const std::string &t)
{
    if (t == "date") return ST_DATE;
    if (t == "double") return ST_DOUBLE;
    if (t == "int") return ST_INT;
    if (t == "logical") return ST_LOGICAL;
    if (t == "string") return ST_STRING;
    if (t == "ref") return ST_TREF;
    if (t == "uref") return ST_UREF;
    return 0;
}

// One class as merged from the files. Its attributes stay raw JSON until write_schema checks them,
// and "where" keeps the file and index of the entry, so that messages can still point to it then.
struct class_def {
    std::string name, parent, app;
    json attrs = json::array();
    std::string where;
};

// Everything the definition files list, gathered before the disk is touched. The position in
// "classes" decides the class id, and "class_index" finds that position by lower-case name, so
// names that differ only in case are one class. The database handle is borrowed: st_site_create
// opens and closes it.
struct builder {
    sqlite3 *db = nullptr;
    std::vector<class_def> classes;
    std::map<std::string, size_t> class_index; /* lower-case name */
    json site = json::object();
    json texts = json::object();
    json prefs = json::object();
    std::vector<std::string> apps;
    json remote_sites = json::array(), volumes = json::array(), groups = json::array(), roles = json::array(),
         users = json::array(), members = json::array(), objects = json::array();
};

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text would
    // be where char is signed.
    for (auto &c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// The texts are built before the call even when the condition holds, so the expressions passed as
// "what" must themselves be valid in both cases.
void need(bool ok, const std::string &where, const std::string &what)
{
    if (!ok) throw site_err{where + ": " + what};
}

// Adds one file to what earlier files gave, so the order of calls counts: settings are overwritten
// by key, while lists grow. A refusal leaves the builder partly filled, and the caller gives up on
// it.
void merge(builder &b, const json &j, const std::string &file)
{
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = it.key();
        const json &v = it.value();
        std::string where = file + ": key '" + shown(key) + "'";
        if (key == "site" || key == "texts" || key == "preferences") {
            need(v.is_object(), where, "must be an object");
            json &dst = key == "site" ? b.site : key == "texts" ? b.texts : b.prefs;
            // Replaces the whole value of a key. A preference given as a list in the site file
            // takes the place of the built-in list and is not joined to it.
            for (auto e = v.begin(); e != v.end(); ++e) dst[e.key()] = e.value();
        } else if (key == "applications") {
            need(v.is_array(), where, "must be an array");
            for (auto &a : v) {
                need(a.is_string(), where, "application names are texts");
                b.apps.push_back(a.get<std::string>());
            }
        } else if (key == "classes") {
            need(v.is_array(), where, "must be an array");
            for (size_t i = 0; i < v.size(); i++) {
                const json &c = v[i];
                std::string w = file + ": classes[" + std::to_string(i) + "]";
                need(c.is_object() && c.contains("name") && c["name"].is_string(), w, "needs a \"name\" text");
                std::string name = c["name"].get<std::string>();
                w += " (" + shown(name) + ")";
                need(!name.empty() && name.size() <= 128, w, "class names have 1 to 128 characters");
                json attrs = c.value("attributes", json::array());
                need(attrs.is_array(), w, "\"attributes\" must be an array");
                // Found means an earlier entry, in this file or another, already defined the
                // class. Only the new attributes are taken then; "parent" and "application" of the
                // repeated entry have no effect.
                auto found = b.class_index.find(lower(name));
                if (found != b.class_index.end()) {
                    /* a known class: the file adds attributes */
                    for (auto &a : attrs) b.classes[found->second].attrs.push_back(a);
                    continue;
                }
                class_def d;
                d.name = name;
                d.parent = c.value("parent", std::string());
                d.app = c.value("application", std::string("Quenvale"));
                d.attrs = attrs;
                d.where = w;
                // Only the first class of all may lack a parent. It becomes the root, with id 1,
                // to which write_schema attaches the "pid" attribute.
                need(!d.parent.empty() || b.classes.empty(), w, "needs a \"parent\" class");
                b.class_index[lower(name)] = b.classes.size();
                b.classes.push_back(d);
            }
        } else if (key == "remote_sites" || key == "volumes" || key == "groups" || key == "roles" || key == "users" ||
                   key == "members" || key == "objects") {
            need(v.is_array(), where, "must be an array");
            json &dst = key == "remote_sites" ? b.remote_sites
                        : key == "volumes"    ? b.volumes
                        : key == "groups"     ? b.groups
                        : key == "roles"      ? b.roles
                        : key == "users"      ? b.users
                        : key == "members"    ? b.members
                                              : b.objects;
            // Entries keep file order, so what a built-in file lists is created before the site's
            // own entries of the same kind, and these can refer to it.
            for (auto &e : v) dst.push_back(e);
        } else
            throw site_err{file + ": unknown key '" + shown(key) + "'"};
    }
}

// Runs SQL that returns no rows. SQLite allocates the message, so it is copied and freed before
// the throw, which would otherwise leak it.
void exec(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string m = msg ? msg : "?";
        sqlite3_free(msg);
        throw site_err{"database error: " + m};
    }
}

// Two passes: first all classes, to fix their ids, then the attributes. A reference may therefore
// name a class defined later, while a parent may not. On a refusal both statements stay prepared,
// and close_refused_db finalizes them.
void write_schema(builder &b)
{
    sqlite3_stmt *ci = nullptr, *ai = nullptr;
    sqlite3_prepare_v2(b.db, "INSERT INTO qv_class(id, name, parent, app) VALUES(?, ?, ?, ?)", -1, &ci, nullptr);
    sqlite3_prepare_v2(b.db,
                       "INSERT INTO qv_attr(id, class, name, type, max_len, ref_class, length, flags, def, lov) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &ai, nullptr);
    /* class ids in definition order; a parent must come first */
    std::map<std::string, int> ids;
    for (size_t i = 0; i < b.classes.size(); i++) {
        const class_def &c = b.classes[i];
        int parent = 0;
        if (!c.parent.empty()) {
            // The parent is looked up before the class itself is entered in the map, so a class
            // cannot be its own parent.
            auto p = ids.find(lower(c.parent));
            need(p != ids.end(), c.where, "unknown parent class '" + shown(c.parent) + "' (parents come first)");
            parent = p->second;
        }
        // Ids start at 1, so 0 is free to mean "no parent" and, further down, "no referenced
        // class".
        ids[lower(c.name)] = (int)i + 1;
        sqlite3_bind_int(ci, 1, (int)i + 1);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on how long
        // the string lives.
        sqlite3_bind_text(ci, 2, c.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ci, 3, parent);
        sqlite3_bind_text(ci, 4, c.app.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(ci) != SQLITE_DONE) throw site_err{c.where + ": " + sqlite3_errmsg(b.db)};
        sqlite3_reset(ci);
    }
    int aid = 0;
    /* the uid pseudo-attribute on the root class */
    {
        // Takes attribute id 1 and belongs to class 1, so the attributes of the definition are
        // numbered from 2 through all classes.
        aid++;
        sqlite3_bind_int(ai, 1, aid);
        sqlite3_bind_int(ai, 2, 1);
        sqlite3_bind_text(ai, 3, "pid", -1, SQLITE_STATIC);
        sqlite3_bind_int(ai, 4, ST_STRING);
        sqlite3_bind_int(ai, 5, 14);
        sqlite3_bind_int(ai, 6, 0);
        sqlite3_bind_int(ai, 7, 1);
        sqlite3_bind_int(ai, 8, ST_ATTR_PSEUDO);
        sqlite3_bind_null(ai, 9);
        sqlite3_bind_null(ai, 10);
        sqlite3_step(ai);
        sqlite3_reset(ai);
    }
    for (size_t i = 0; i < b.classes.size(); i++) {
        const class_def &c = b.classes[i];
        // Collects the names of this class alone. Attributes added by another file are in the same
        // list by now, so a second definition from there is caught as well.
        std::set<std::string> names;
        for (size_t k = 0; k < c.attrs.size(); k++) {
            const json &a = c.attrs[k];
            std::string w = c.where + ".attributes[" + std::to_string(k) + "]";
            need(a.is_object() && a.contains("name") && a["name"].is_string(), w, "needs a \"name\" text");
            std::string name = a["name"].get<std::string>();
            w += " (" + shown(name) + ")";
            need(!name.empty() && name.size() <= 128, w, "attribute names have 1 to 128 characters");
            // "pid" is refused in every class, because the root's own attribute has that name.
            need(names.insert(name).second && name != "pid", w, "attribute defined twice");
            int type = type_code(a.value("type", std::string()));
            need(type != 0, w, "\"type\" must be one of date, double, int, logical, string, ref, uref");
            // The length tells the shape of the value: 1 is a single value, -1 a list of any
            // length, and a larger number an array of that size. Without "list" or "array" an
            // attribute is single.
            int max_len = 0, ref_cls = 0, length = 1;
            unsigned flags = 0;
            if (type == ST_STRING) {
                need(a.contains("max") && a["max"].is_number_integer() && a["max"].get<int>() > 0, w,
                     "string attributes need a positive \"max\" length");
                max_len = a["max"].get<int>();
            }
            // Only typed references name a class. A "uref" keeps 0 here, as do the attributes that
            // are no references.
            if (type == ST_TREF) {
                need(a.contains("class") && a["class"].is_string(), w, "references need a \"class\"");
                auto p = ids.find(lower(a["class"].get<std::string>()));
                need(p != ids.end(), w, "unknown referenced class '" + shown(a["class"].get<std::string>()) + "'");
                ref_cls = p->second;
            }
            if (a.value("list", false)) length = -1;
            // Read after "list", so "array" wins when both are given: {"list": true, "array": 3}
            // has length 3. An array of 1 is refused, since that length already means a single
            // value.
            if (a.contains("array")) {
                need(a["array"].is_number_integer() && a["array"].get<int>() > 1, w, "\"array\" must be > 1");
                length = a["array"].get<int>();
            }
            if (a.value("index", false)) flags |= ST_ATTR_INDEXED;
            if (a.value("secret", false)) flags |= ST_ATTR_SECRET;
            // The reference index is on unless the definition says false, so the flag marks the
            // exception. Other attribute types have no such index to leave.
            if (!a.value("ref_index", true)) {
                need(type == ST_TREF || type == ST_UREF, w, "only references can leave the reference index");
                flags |= ST_ATTR_REF_SCAN;
            }
            if (a.value("rows", false)) {
                need((type == ST_TREF || type == ST_UREF) && length == -1, w, "only reference lists are kept in rows");
                flags |= ST_ATTR_ROWS;
            }
            // Refuses the one pair of options that contradict each other: "rows" together with
            // "ref_index": false.
            need(!((flags & ST_ATTR_ROWS) && (flags & ST_ATTR_REF_SCAN)), w,
                 "a list kept in rows keeps its reference index");
            if (a.value("table", false)) {
                need(type == ST_TREF && length == -1, w, "a table is a list of references to its row class");
                flags |= ST_ATTR_TABLE;
            }
            aid++;
            sqlite3_bind_int(ai, 1, aid);
            sqlite3_bind_int(ai, 2, (int)i + 1);
            sqlite3_bind_text(ai, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ai, 4, type);
            sqlite3_bind_int(ai, 5, max_len);
            sqlite3_bind_int(ai, 6, ref_cls);
            sqlite3_bind_int(ai, 7, length);
            sqlite3_bind_int(ai, 8, (int)flags);
            // The default is stored as JSON text, so its type survives: a text A is kept with its
            // quotes, the number 5 as 5. An attribute without a default gets SQL NULL, which
            // differs from a default of an empty text, stored as two quotes.
            std::string def = a.contains("default") ? a["default"].dump() : "";
            if (def.empty())
                sqlite3_bind_null(ai, 9);
            else
                sqlite3_bind_text(ai, 9, def.c_str(), -1, SQLITE_TRANSIENT);
            std::string lov = a.value("lov", std::string());
            sqlite3_bind_text(ai, 10, lov.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(ai) != SQLITE_DONE) throw site_err{w + ": " + sqlite3_errmsg(b.db)};
            sqlite3_reset(ai);
        }
    }
    sqlite3_finalize(ci);
    sqlite3_finalize(ai);
}

// A key written twice keeps the last value, in line with the way merge treats settings.
void put_meta(sqlite3 *db, const std::string &k, const std::string &v)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO qv_meta(key, value) VALUES(?, ?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, v.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

// Texts lose their JSON quotes here, so the setting "true" and the setting true are stored alike.
// Numbers, lists and objects are kept as JSON.
std::string text_of(const json &v)
{
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

void write_meta(builder &b)
{
    unsigned char rnd[8];
    // Needs libsodium to be initialised, which st_site_create does before this runs. Each of the 8
    // bytes gives one character: byte 200 leaves 14 when divided by 62, which is 'E'.
    randombytes_buf(rnd, sizeof rnd);
    static const char B62[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string prefix;
    for (unsigned char c : rnd) prefix.push_back(B62[c % 62]);
    put_meta(b.db, "uid_prefix", prefix);
    put_meta(b.db, "format", "1");
    // The prefixes keep the groups of keys apart in one table. The entry "auto_login" becomes
    // "site.auto_login", the name HDK_auto_login asks for, and the entries of "texts" get "text."
    // in the same way.
    for (auto it = b.site.begin(); it != b.site.end(); ++it) put_meta(b.db, "site." + it.key(), text_of(it.value()));
    for (auto it = b.texts.begin(); it != b.texts.end(); ++it) {
        need(it.value().is_string(), "texts", "key '" + shown(it.key()) + "' must be a text");
        put_meta(b.db, "text." + it.key(), it.value().get<std::string>());
    }
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(b.db, "INSERT OR REPLACE INTO qv_pref(name, vals) VALUES(?, ?)", -1, &st, nullptr);
    for (auto it = b.prefs.begin(); it != b.prefs.end(); ++it) {
        json vals = it.value();
        // A single text is shorthand for a list of one: "mm" is stored as ["mm"]. Readers of the
        // table therefore find an array in every row written here.
        if (vals.is_string()) vals = json::array({vals});
        need(vals.is_array(), "preferences", "key '" + shown(it.key()) + "' must be a text or an array of texts");
        for (auto &e : vals) need(e.is_string(), "preferences", "key '" + shown(it.key()) + "' must hold texts only");
        std::string s = vals.dump();
        sqlite3_bind_text(st, 1, it.key().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, s.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // A name listed twice keeps its first row. The number still advances for the repeat, so ids
    // can have gaps.
    sqlite3_prepare_v2(b.db, "INSERT OR IGNORE INTO qv_app(name, id, code) VALUES(?, ?, ?)", -1, &st, nullptr);
    int n = 0;
    for (auto &a : b.apps) {
        n++;
        sqlite3_bind_text(st, 1, a.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, n);
        // The code follows from the position alone: the first application gets 7919, and the 13th
        // gets 102947 % 100000 = 2947.
        sqlite3_bind_int(st, 3, n * 7919 % 100000);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

/* ---- objects, through the store ---- */

tag_t must_find(const char *cls, const char *attr, const std::string &value, const std::string &where)
{
    // A lookup that may not fail: the result is never NULLTAG, because a missing object ends the
    // creation with a message that names the class and the value.
    tag_t t = st_find_one(cls, attr, value.c_str());
    need(t != NULLTAG, where, std::string("no ") + cls + " '" + shown(value) + "'");
    return t;
}

// Turns JSON into the store's value form, checking each element against the attribute's type.
// Texts go to the list "s" and all other types to the list "n". Length limits are not tested here;
// st_set decides on those.
st_value json_value(const st_attr &a, const json &v, const std::string &where)
{
    st_value out;
    // A JSON null gives an st_value as constructed, without elements and without its null flag
    // cleared. This holds for lists too; a null inside a list is refused by the type checks below.
    if (v.is_null()) return out;
    json items = v;
    // A single value is wrapped in an array of one, so that the loop below serves both shapes.
    if (a.length != 1)
        need(v.is_array(), where, "'" + a.name + "' is a list: give an array");
    else
        items = json::array({v});
    out.null = false;
    for (auto &e : items) {
        switch (a.type) {
        case ST_STRING:
            need(e.is_string(), where, "'" + a.name + "' takes texts");
            out.s.push_back(e.get<std::string>());
            break;
        case ST_INT:
            need(e.is_number_integer(), where, "'" + a.name + "' takes integers");
            out.n.push_back(e.get<int64_t>());
            break;
        case ST_LOGICAL:
            need(e.is_boolean(), where, "'" + a.name + "' takes true or false");
            out.n.push_back(e.get<bool>() ? 1 : 0);
            break;
        case ST_DOUBLE: {
            need(e.is_number(), where, "'" + a.name + "' takes numbers");
            double d = e.get<double>();
            int64_t n;
            // The bits of the double are copied, not converted, because "n" holds 64-bit integers.
            // A reader has to copy them back in the same way; a cast would give a wrong number.
            memcpy(&n, &d, sizeof n);
            out.n.push_back(n);
            break;
        }
        case ST_DATE: {
            need(e.is_string(), where, "'" + a.name + "' takes dates as \"YYYY-MM-DD\"");
            int y = 0, m = 0, d = 0;
            need(sscanf(e.get<std::string>().c_str(), "%d-%d-%d", &y, &m, &d) == 3, where,
                 "'" + a.name + "' takes dates as \"YYYY-MM-DD\"");
            date_t dt{};
            dt.year = (uint16_t)y;
            // The month is kept from 0, so "2024-03-15" is packed with month 2 and day 15. The
            // year and day go in as written.
            dt.month = (uint8_t)(m - 1);
            dt.day = (uint8_t)d;
            out.n.push_back(st_date_pack(dt));
            break;
        }
        default: {
            // A reference is written as a search, since tags are not known when the file is made.
            // The target must exist already, so an object can refer only to those created before
            // it.
            need(e.is_object() && e.contains("find") && e.contains("attr") && e.contains("value"), where,
                 "'" + a.name + "' takes references as {\"find\": class, \"attr\": name, \"value\": text}");
            out.n.push_back(must_find(e["find"].get<std::string>().c_str(), e["attr"].get<std::string>().c_str(),
                                      e["value"].get<std::string>(), where));
        }
        }
    }
    return out;
}

// Creates one object, sets the attributes given and saves it. The keys must be attribute names of
// the class, its inherited ones included if st_attr_of_class finds them. A refusal throws and
// leaves the undoing to the caller.
tag_t make(const char *cls, const json &values, const std::string &where)
{
    const st_class *c = st_class_by_name(cls);
    need(c != nullptr, where, std::string("unknown class '") + shown(cls) + "'");
    tag_t t = NULLTAG;
    need(st_create(c->id, &t) == 0, where, "cannot create object");
    for (auto it = values.begin(); it != values.end(); ++it) {
        const st_attr *a = st_attr_of_class(c->id, it.key().c_str());
        need(a != nullptr, where, "class " + c->name + " has no attribute '" + shown(it.key()) + "'");
        // st_set has the last word on a value that passed the conversion, for example on a text
        // longer than the attribute's "max".
        need(st_set(t, a->id, json_value(*a, it.value(), where)) == 0, where,
             "value of '" + shown(it.key()) + "' refused (type or length)");
    }
    need(st_save(1, &t, true, false) == 0, where, "cannot store object");
    return t;
}

// Changes one attribute of an object that is already saved, so it takes the lock first, which
// make() does not do for a new object. The steps are chained: after a failed lock nothing is set,
// and after a failed set nothing is saved.
void set_attr(tag_t t, const char *attr, const json &v, const std::string &where)
{
    int cls = 0;
    st_class_of(t, &cls);
    const st_attr *a = st_attr_of_class(cls, attr);
    need(a != nullptr, where, std::string("no attribute ") + attr);
    need(st_lock(t, true, false) == 0 && st_set(t, a->id, json_value(*a, v, where)) == 0 &&
             st_save(1, &t, true, false) == 0,
         where, std::string("cannot write ") + attr);
}

// Puts a user in a group, with a role or, for an empty role name, without one. Group and role are
// looked up before the GroupMember is made, so a wrong name leaves no empty membership behind.
void add_member(tag_t user, const std::string &group, const std::string &role, const std::string &where)
{
    tag_t g = must_find("Group", "name", group, where);
    tag_t r = role.empty() ? NULLTAG : must_find("Role", "name", role, where);
    tag_t m = make("GroupMember", json::object(), where);
    const st_class *gm = st_class_by_name("GroupMember");
    // make() has already saved the empty membership, so it is locked like an existing object
    // before its references are set. They are set by tag here, as the user's tag is at hand and
    // needs no search.
    st_lock(m, true, false);
    st_value gv, rv, uv;
    gv.null = false;
    gv.n.push_back(g);
    uv.null = false;
    uv.n.push_back(user);
    st_set(m, st_attr_of_class(gm->id, "group")->id, gv);
    st_set(m, st_attr_of_class(gm->id, "user")->id, uv);
    if (r) {
        rv.null = false;
        rv.n.push_back(r);
        st_set(m, st_attr_of_class(gm->id, "role")->id, rv);
    }
    need(st_save(1, &m, true, false) == 0, where, "cannot store group member");
}

// Makes the whole set a user needs: a Person, the User, the membership in the default group, and
// two folders. login() refuses a user who is not a member of the chosen group, so the membership
// belongs to the set.
tag_t make_user(const json &u, const std::string &where)
{
    need(u.is_object() && u.contains("id") && u["id"].is_string(), where, "a user needs an \"id\" text");
    std::string id = u["id"].get<std::string>();
    need(!id.empty() && id.size() <= 32, where, "user ids have 1 to 32 characters");
    need(st_find_one("User", "user_id", id.c_str()) == NULLTAG, where, "user '" + shown(id) + "' defined twice");
    std::string group = u.value("group", std::string("Engineering"));
    // Only the refusal matters here: an unknown group is reported before the Person is created.
    // The reference itself is written as a search below.
    tag_t g = must_find("Group", "name", group, where);
    (void)g;
    json vals = {{"user_id", id}, {"os_user_name", id}};
    tag_t person = make("Person", {{"person_name", u.value("person", id)}}, where);
    (void)person;
    vals["person"] = {{"find", "Person"}, {"attr", "person_name"}, {"value", u.value("person", id)}};
    vals["default_group"] = {{"find", "Group"}, {"attr", "name"}, {"value", group}};
    /* an empty "volume" gives a user without a default volume: imports then go by the group's */
    std::string vol = u.value("volume", std::string("volume1"));
    if (!vol.empty()) vals["default_volume"] = {{"find", "Volume"}, {"attr", "name"}, {"value", vol}};
    vals["sys_admin"] = u.value("sys_admin", false);
    if (u.contains("password_hash")) {
        // Besides the type, only the prefix is tested, which is the one st_hash_password produces.
        // A user without a hash is accepted, but cannot log in by password until one is set.
        need(u["password_hash"].is_string() && u["password_hash"].get<std::string>().rfind("$argon2id$", 0) == 0, where,
             "\"password_hash\" must be an argon2id hash (passwords are never given in clear)");
        vals["password_hash"] = u["password_hash"];
    }
    need(!u.contains("password"), where, "clear passwords are not accepted: use 'qvsite user passwd'");
    tag_t user = make("User", vals, where);
    // Without a "role" the membership has none; the session needs only the membership itself.
    add_member(user, group, u.value("role", std::string()), where);
    /* the user's own folders, owned by the user */
    const st_class *fc = st_class_by_name("Folder");
    const st_attr *ou = st_attr_of_class(fc->id, "owning_user");
    const st_attr *og = st_attr_of_class(fc->id, "owning_group");
    tag_t grp = must_find("Group", "name", group, where);
    // The user and the folders refer to each other: a folder needs the user's tag as its owner,
    // and the user holds the folder's tag. So the user is saved first, then the folder, and then
    // the user is changed.
    for (const char *fname : {"Home", "Newstuff"}) {
        tag_t f = NULLTAG;
        need(st_create(fc->id, &f) == 0, where, "cannot create folder");
        st_value nv, uv, gv;
        nv.null = uv.null = gv.null = false;
        nv.s.push_back(fname);
        uv.n.push_back(user);
        gv.n.push_back(grp);
        st_set(f, st_attr_of_class(fc->id, "object_name")->id, nv);
        st_set(f, ou->id, uv);
        st_set(f, og->id, gv);
        need(st_save(1, &f, true, false) == 0, where, "cannot store folder");
        // The user is locked and saved once in each round, so each folder is tied to its owner
        // before the next is made.
        st_lock(user, true, false);
        st_set_tag_by_name(user, strcmp(fname, "Home") == 0 ? "home_folder" : "newstuff_folder", f);
        st_save(1, &user, true, false);
    }
    return user;
}

// The order follows the references: volumes before the groups that use them, groups and roles
// before users, users before extra memberships, and free objects last. Within one list, an entry
// can refer only to earlier ones, so a parent group is listed before its children. The caller has
// opened a session and a transaction.
void populate(builder &b, const std::string &admin_user)
{
    /* sites */
    json local = {{"name", b.site.value("name", std::string("QuenvaleSite"))},
                  {"site_id", b.site.value("id", 1)},
                  {"is_local", true}};
    make("Site", local, "site");
    for (size_t i = 0; i < b.remote_sites.size(); i++) {
        const json &r = b.remote_sites[i];
        std::string w = "remote_sites[" + std::to_string(i) + "]";
        need(r.is_object() && r.contains("name") && r["name"].is_string(), w, "needs a \"name\"");
        make("Site", {{"name", r["name"]}, {"site_id", r.value("id", 0)}, {"is_local", false}}, w);
    }
    for (size_t i = 0; i < b.volumes.size(); i++) {
        const json &v = b.volumes[i];
        std::string w = "volumes[" + std::to_string(i) + "]";
        need(v.is_object() && v.contains("name") && v["name"].is_string(), w, "needs a \"name\"");
        std::string name = v["name"].get<std::string>();
        // The name becomes a folder name, so '/' and '.' are kept out. abandon_new_site goes by
        // the same set of characters when it removes the folders.
        for (char c : name)
            need(isalnum((unsigned char)c) || c == '_' || c == '-', w, "volume names use letters, digits, '_' and '-'");
        std::string path = std::string(st_dir()) + "/volumes/" + name;
        // Its result is not looked at: the common folder exists from the second volume on, and a
        // real failure shows in the next mkdir.
        mkdir((std::string(st_dir()) + "/volumes").c_str(), 0700);
        // A folder that is already there is taken over. The object stores the path relative to the
        // site folder: volume "v1" gets "volumes/v1".
        need(mkdir(path.c_str(), 0700) == 0 || errno == EEXIST, w, "cannot create folder " + path);
        make("Volume", {{"name", name}, {"path", "volumes/" + name}, {"open_to_all", v.value("open_to_all", false)}},
             w);
    }
    for (size_t i = 0; i < b.groups.size(); i++) {
        const json &g = b.groups[i];
        std::string w = "groups[" + std::to_string(i) + "]";
        need(g.is_object() && g.contains("name") && g["name"].is_string(), w, "needs a \"name\"");
        json vals = {{"name", g["name"]}};
        if (g.contains("parent")) vals["parent_group"] = {{"find", "Group"}, {"attr", "name"}, {"value", g["parent"]}};
        if (g.contains("volume")) vals["volume"] = {{"find", "Volume"}, {"attr", "name"}, {"value", g["volume"]}};
        if (g.contains("description")) vals["description"] = g["description"];
        make("Group", vals, w);
    }
    /* volume access lists name groups, so they come after the groups */
    for (size_t i = 0; i < b.volumes.size(); i++) {
        const json &v = b.volumes[i];
        if (!v.contains("access_groups")) continue;
        std::string w = "volumes[" + std::to_string(i) + "].access_groups";
        // Each group name becomes a search reference, and the list is written to the Volume as a
        // whole. A volume without "access_groups" is skipped and keeps the value it was created
        // with.
        json refs = json::array();
        for (auto &g : v["access_groups"]) refs.push_back({{"find", "Group"}, {"attr", "name"}, {"value", g}});
        set_attr(must_find("Volume", "name", v["name"].get<std::string>(), w), "access_groups", refs, w);
    }
    for (size_t i = 0; i < b.roles.size(); i++) {
        std::string w = "roles[" + std::to_string(i) + "]";
        need(b.roles[i].is_string(), w, "role names are texts");
        make("Role", {{"name", b.roles[i]}}, w);
    }
    bool admin_known = false;
    for (size_t i = 0; i < b.users.size(); i++) {
        std::string w = "users[" + std::to_string(i) + "]";
        json u = b.users[i];
        // The named administrator gets the privilege even when the file lists that user without
        // it. The entry is changed in a copy, so the builder stays as read.
        if (u.is_object() && u.value("id", std::string()) == admin_user) {
            u["sys_admin"] = true;
            admin_known = true;
        }
        make_user(u, w);
    }
    // An administrator whom no file lists is created here, and this needs a group "dba" and a role
    // "DBA" in the definition; without them the creation is refused. With an empty name no such
    // user is added.
    if (!admin_known && !admin_user.empty()) {
        tag_t u = make_user(
            {{"id", admin_user}, {"person", admin_user}, {"group", "dba"}, {"role", "DBA"}, {"sys_admin", true}},
            "site creator");
        (void)u;
    }
    for (size_t i = 0; i < b.members.size(); i++) {
        const json &m = b.members[i];
        std::string w = "members[" + std::to_string(i) + "]";
        need(m.is_object() && m.contains("user") && m.contains("group"), w, "needs \"user\" and \"group\"");
        // These come on top of the membership that make_user creates for the default group, and so
        // serve users who belong to several groups.
        add_member(must_find("User", "user_id", m["user"].get<std::string>(), w), m["group"].get<std::string>(),
                   m.value("role", std::string()), w);
    }
    for (size_t i = 0; i < b.objects.size(); i++) {
        const json &o = b.objects[i];
        std::string w = "objects[" + std::to_string(i) + "]";
        need(o.is_object() && o.contains("class") && o["class"].is_string(), w, "needs a \"class\"");
        // The class is free, and so are the values, which may be left out. Since this list comes
        // last, its objects can refer to everything above and to earlier objects of the list.
        make(o["class"].get<std::string>().c_str(), o.value("values", json::object()), w);
    }
}

} // namespace

// Adds a user to the site that is open in the store, through the same make_user as a site file, so
// the same limits and the same two folders apply. No group means "Engineering". An administrator
// gets the role "DBA" within the given group, so that role must exist.
int st_site_add_user(const char *id, const char *group, bool admin, std::string &err)
{
    err.clear();
    try {
        json u = {{"id", id ? id : ""},
                  {"person", id ? id : ""},
                  {"group", group && *group ? group : "Engineering"},
                  {"sys_admin", admin}};
        if (admin) u["role"] = "DBA";
        make_user(u, std::string("user '") + (id ? id : "") + "'");
    } catch (const site_err &e) {
        err = e.msg;
        return 920014;
    }
    return 0;
}

// Expects a finished hash, as st_hash_password makes it, not a password. An unknown user returns
// 920013 and a failed write 920014, so callers can tell the two apart.
int st_site_set_password(const char *id, const char *hash, std::string &err)
{
    err.clear();
    tag_t u = st_find_one("User", "user_id", id);
    if (!u) {
        err = std::string("no user '") + (id ? id : "") + "'";
        return 920013;
    }
    try {
        set_attr(u, "password_hash", json(hash), "user");
    } catch (const site_err &e) {
        err = e.msg;
        return 920014;
    }
    return 0;
}

/* The built-in data model: builtin.json first, then every builtin_*.json of the folder in name
 * order, so that each business area keeps its classes and objects in a file of its own. */
static bool list_builtin_files(std::vector<std::string> &files, std::string &err)
{
    const std::string dir = st_builtin_dir();
    // The main file goes in first without a test that it exists; read_json reports it when it is
    // missing. It has to lead, because the first class merged becomes the root and parents must
    // precede their children.
    files.push_back(dir + "/builtin.json");
    DIR *d = opendir(dir.c_str());
    if (!d) {
        err = "cannot read the site definition folder '" + dir + "'";
        return false;
    }
    std::vector<std::string> more;
    while (struct dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        // 13 is the length of "builtin_" (8) plus ".json" (5), so at least one character must
        // stand between them: "builtin_bom.json" is taken, "builtin_.json" is not.
        if (name.size() > 13 && name.compare(0, 8, "builtin_") == 0 && name.compare(name.size() - 5, 5, ".json") == 0)
            more.push_back(dir + "/" + name);
    }
    closedir(d);
    // readdir gives names in no fixed order. Sorting makes class ids and the order of creation the
    // same on every machine with the same files.
    std::sort(more.begin(), more.end());
    files.insert(files.end(), more.begin(), more.end());
    return true;
}

/* Makes the missing folders above a site folder (not the site folder itself). */
static int make_parent_folders(const char *dir)
{
    std::string path = dir;
    // The search starts at 1 to pass over the leading slash of an absolute path. For "/a/b/site"
    // the loop makes "/a" and "/a/b"; the last part has no slash after it and is left to the
    // caller.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    }
    return 0;
}

/* Takes away what a creation that failed had made, so that no half-made site is left: the database
 * with its journal files, the wait file, the volume folders (only while empty) and the site folder
 * itself when this creation made it. */
static void abandon_new_site(const char *dir, const builder &b, bool made_dir)
{
    const std::string base = dir;
    const std::string db = base + "/" + ST_DB_NAME;
    // Results are not checked, because some of these files are normally absent. The store or
    // connection has to be closed before this runs.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) unlink((db + suffix).c_str());
    unlink((base + "/" + ST_WAIT_FILE).c_str());
    for (const json &v : b.volumes) {
        // The failure may have come before populate looked at the volumes, so their entries can
        // still have any shape and are tested again here.
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) continue;
        const std::string name = v["name"].get<std::string>();
        /* only names the creation could have made a folder for */
        if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
                                std::string::npos)
            continue;
        rmdir((base + "/volumes/" + name).c_str());
    }
    // rmdir takes away empty folders only, so a folder that was there before and holds files
    // stays, and so do the folders above it.
    rmdir((base + "/volumes").c_str());
    if (made_dir) rmdir(dir);
}

/* Closes the new database after a refusal. A refusal thrown while the schema or the site's settings
 * are written leaves the statement in use prepared, and a connection with a prepared statement does
 * not close: it would keep its memory for the life of the process. */
static void close_refused_db(sqlite3 *db)
{
    while (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr)) sqlite3_finalize(st);
    sqlite3_close(db);
}

// Reads and merges all definitions before touching the disk, so a faulty file leaves no trace. On
// success the store stays open on the new site, with the maintenance session active, and the
// caller can go on with the site calls above. On failure the return code is not 0 and err holds
// the reason.
int st_site_create(const char *dir, const char *site_file, const char *admin_user, std::string &err)
{
    err.clear();
    if (!dir || !*dir) {
        err = "no site folder given";
        return 920014;
    }
    /* what a refusal names: the built-in files are ours, so a value of the wrong kind is the site file's */
    const char *where = site_file && *site_file ? site_file : "the built-in site definition";
    builder b;
    std::vector<std::string> builtins;
    if (!list_builtin_files(builtins, err)) return 920014;
    // Two kinds of failure meet here: read_json returns false with err already set, while merge
    // throws and its message is taken in the handler.
    try {
        for (const std::string &builtin : builtins) {
            json j;
            if (!read_json(builtin, j, err)) return 920014;
            merge(b, j, builtin);
        }
        if (site_file && *site_file) {
            json s;
            if (!read_json(site_file, s, err)) return 920014;
            // The site file is merged last, so its settings win over the built-in ones, and its
            // classes can build on built-in classes.
            merge(b, s, site_file);
        }
    } catch (...) {
        err = caught_message(where);
        return 920014;
    }
    /* The site holds every user's password hash and all data: its folder is the owner's alone.
     * Missing parent folders are made as a shell's mkdir -p would. */
    const bool made_dir = access(dir, F_OK) != 0;
    // A folder that exists already is accepted, and chmod then narrows its mode, since mkdir sets
    // a mode only on a folder it makes.
    if (make_parent_folders(dir) != 0 || (mkdir(dir, 0700) != 0 && errno != EEXIST) || chmod(dir, 0700) != 0) {
        err = std::string("cannot create site folder '") + dir + "': " + strerror(errno);
        return 920014;
    }
    std::string path = std::string(dir) + "/" + ST_DB_NAME;
    // This return does not go through abandon_new_site, which would delete the database of the
    // existing site.
    if (access(path.c_str(), F_OK) == 0) {
        err = std::string("a site already exists in '") + dir + "'";
        return 920014;
    }
    if (sodium_init() < 0) {
        err = "cannot initialise the crypto library";
        return 920014;
    }
    /* The database is made 0600 before SQLite opens it; its WAL and SHM files take its mode. */
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        err = "cannot create " + path + ": " + strerror(errno);
        return 920014;
    }
    // The descriptor served only to create the file with its mode; SQLite opens it by path.
    close(fd);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        err = "cannot create " + path;
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing a null handle does nothing.
        sqlite3_close(db);
        unlink(path.c_str());
        return 920014;
    }
    b.db = db;
    try {
        // The tables are made before BEGIN because of the journal mode. A failure between here and
        // COMMIT is not rolled back by hand: closing drops the open transaction, and the whole
        // file is deleted.
        exec(db, SCHEMA_SQL);
        exec(db, "BEGIN");
        write_schema(b);
        write_meta(b);
        exec(db, "COMMIT");
    } catch (...) {
        err = caught_message(where);
        close_refused_db(db);
        abandon_new_site(dir, b, made_dir);
        return 920014;
    }
    // This connection ends here, because the store opens one of its own and loads the classes just
    // committed.
    sqlite3_close(db);
    int rc = st_open(dir);
    if (rc) {
        err = "cannot open the new site database";
        abandon_new_site(dir, b, made_dir);
        return rc;
    }
    /* a maintenance session (no user, every check off) owns the creation's locks */
    st_session_begin(NULLTAG, NULLTAG, NULLTAG, true);
    /* all of the site's objects in one transaction */
    tag_t mark = NULLTAG;
    // The mark opens the transaction around populate, and forgetting it afterwards stores the
    // objects. Its result is checked because the write can still fail at that point.
    st_mark_place(&mark);
    try {
        populate(b, admin_user ? admin_user : "");
        if (st_mark_forget(mark) != 0) throw site_err{"cannot store the site's objects"};
    } catch (...) {
        err = caught_message(where);
        // The message is taken first, while the exception is current. Then the store lets go of
        // the database, and only after that are the files removed.
        st_close();
        abandon_new_site(dir, b, made_dir);
        return 920014;
    }
    return 0;
}
