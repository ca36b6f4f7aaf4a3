/* DSK_: workspace objects (names, types, descriptions, id strings), the workspace search and the
 * effectivities of release statuses.
 *
 * An effectivity keeps its ranges flat: date_ranges holds start, end pairs (the last end null when
 * open-ended), unit_ranges start, end pairs (end -1 for "UP"), open_end the last range's state. */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <hdk/dsk.h>
#include <hdk/fault.h>
#include <hdk/heap.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// Drops the return code of the read, so a caller that must tell a failed read from an empty text
// has to call it_get_str itself.
std::string str_of(tag_t obj, const char *attr)
{
    std::string s;
    it_get_str(obj, attr, s);
    return s;
}

// A null value is stored as an empty text. The value is set without a link or a save, so storing
// the object is left to the caller.
int set_ws_text(tag_t object, const char *attr, const char *call, const char *value)
{
    int rc = it_check(object, "WorkspaceObject", call);
    if (rc == 0) rc = it_set_str(object, attr, value ? value : "");
    return rc;
}

// An item gives its item_id, a revision gives the item_id of its item, reached through items_tag,
// then "/" and its own id: item 000123 with revision A reads "000123/A". Other objects fall back
// to object_name.
std::string id_string(tag_t object)
{
    if (it_is(object, "Item")) return str_of(object, "item_id");
    if (it_is(object, "ItemRevision")) {
        tag_t item = NULLTAG;
        it_get_tag(object, "items_tag", &item);
        return str_of(item, "item_id") + "/" + str_of(object, "item_revision_id");
    }
    return str_of(object, "object_name");
}

// Decides in DSK_search between a pattern lookup and an exact one. The two wildcard characters
// come from the store, and one that is 0 counts as not set and matches nothing.
bool has_wild(const char *p)
{
    char any = st_wild_any(), one = st_wild_one();
    for (; *p; ++p)
        if ((any && *p == any) || (one && *p == one)) return true;
    return false;
}

/* ---- effectivity ranges ------------------------------------------------------------------ */

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    // A text of nothing but blanks and tabs must leave here, as npos is no usable start for substr
    // below.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Keeps empty parts and gives back at least one element: "5,,7" becomes "5", "", "7", and an empty
// text becomes one empty string. The range parsers count on both: they read the first part without
// a size check, and a stray comma shows up as an empty range, which they refuse.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Takes "UP" in either case, but without blanks around it, so the callers strip those first. The
// casts are needed because toupper is undefined for negative char values.
bool is_up(const std::string &s)
{
    return s.size() == 2 && toupper((unsigned char)s[0]) == 'U' && toupper((unsigned char)s[1]) == 'P';
}

/* "<start> to <end>[, ...]", end "UP" = open-ended (last range only). */
int parse_date_ranges(const char *text, std::vector<int64_t> &dates, int *open_end)
{
    // Both outputs are reset before the first check. After an error the vector may still hold the
    // ranges read so far, so callers must use it on a return of 0 and not otherwise.
    dates.clear();
    *open_end = EFFECTIVITY_closed;
    if (text == nullptr || trim(text).empty()) return qv_push_error(HDK_parse_error, "Empty date range text");
    std::vector<std::string> ranges = split(text, ',');
    for (size_t i = 0; i < ranges.size(); ++i) {
        std::string r = ranges[i];
        // The blanks belong to the separator, so the letters "to" inside a word such as "October"
        // do not split the range. The 4 added below is the length of " to ".
        size_t to = r.find(" to ");
        if (to == std::string::npos) return qv_push_error(HDK_parse_error, "Date range '%s' has no ' to '", r.c_str());
        std::string a = trim(r.substr(0, to)), b = trim(r.substr(to + 4));
        date_t da{}, db{};
        if (qv_parse_date_any(a.c_str(), &da) != 0) return HDK_parse_error;
        dates.push_back(st_date_pack(da));
        if (is_up(b)) {
            // One open_end flag serves the whole list and describes its last range, so an open end
            // further forward could not be recorded.
            if (i + 1 != ranges.size())
                return qv_push_error(HDK_parse_error, "Only the last date range may be open-ended");
            // The zero stands in for the missing end and keeps the list in pairs: "<a> to <b>, <c>
            // to UP" is stored as a, b, c, 0. DSK_eff_ask_date_range turns a null end back into
            // "UP".
            dates.push_back(0);
            *open_end = EFFECTIVITY_open_ended;
        } else {
            if (qv_parse_date_any(b.c_str(), &db) != 0) return HDK_parse_error;
            dates.push_back(st_date_pack(db));
        }
    }
    return 0;
}

// Writes *v on success and leaves it alone otherwise. The digit test refuses signs, so no typed
// number can be mistaken for the -1 that marks an open end.
bool parse_int(const std::string &s, int64_t *v)
{
    // Without this test an empty text would pass the digit loop, which has nothing to refuse in
    // it.
    if (s.empty()) return false;
    for (char c : s)
        if (!isdigit((unsigned char)c)) return false;
    long long n = 0;
    if (!qv_read_int(s.c_str(), 0, INT32_MAX, &n)) return false; /* a unit is an int serial number */
    *v = n;
    return true;
}

/* "n", "n-m", "n-UP", several separated by ","; blanks ignored. */
int parse_unit_ranges(const char *text, std::vector<int64_t> &units, int *open_end)
{
    units.clear();
    *open_end = EFFECTIVITY_closed;
    std::string t;
    // White space is dropped everywhere, even between digits, so "1 0 - 2 0" reads as 10-20. As a
    // worked case, "1-5, 8, 10-UP" gives the units 1, 5, 8, 8, 10, -1 and an open end.
    for (const char *p = text ? text : ""; *p; ++p)
        if (!isspace((unsigned char)*p)) t += *p;
    if (t.empty()) return qv_push_error(HDK_parse_error, "Empty unit range text");
    std::vector<std::string> ranges = split(t, ',');
    for (size_t i = 0; i < ranges.size(); ++i) {
        std::vector<std::string> ends = split(ranges[i], '-');
        int64_t a = 0, b = 0;
        // More than two parts means a second dash, as in "1-5-9". Reading ends[0] needs no size
        // check, because split returns at least one part.
        if (ends.size() > 2 || !parse_int(ends[0], &a))
            return qv_push_error(HDK_parse_error, "Unit range '%s' does not parse", ranges[i].c_str());
        // A single unit becomes a range that starts and ends on it, so the list stays in pairs.
        if (ends.size() == 1)
            b = a;
        else if (is_up(ends[1])) {
            if (i + 1 != ranges.size())
                return qv_push_error(HDK_parse_error, "Only the last unit range may be open-ended");
            b = -1;
            *open_end = EFFECTIVITY_open_ended;
        } else if (!parse_int(ends[1], &b) || b < a)
            return qv_push_error(HDK_parse_error, "Unit range '%s' does not parse", ranges[i].c_str());
        units.push_back(a);
        units.push_back(b);
    }
    return 0;
}

// Checks the class of both tags, the status first, so a wrong status is the error reported when
// both are wrong.
int check_eff(tag_t status, tag_t eff, const char *call)
{
    int rc = it_check(status, "ReleaseStatus", call);
    if (rc == 0) rc = it_check(eff, "Effectivity", call);
    return rc;
}

/* A new stored effectivity appended to the status's list (the status is new or locked). */
int new_effectivity(tag_t status, tag_t end_item, int range_type, const std::vector<int64_t> &vals, int open_end,
                    tag_t *eff)
{
    *eff = NULLTAG;
    // Tested before anything is created, so a status that cannot be written leaves no effectivity
    // behind. A return of 1 is reported as a deleted status, and other codes are passed on as they
    // are.
    int rc = st_check_writable(status);
    if (rc != 0) return rc == 1 ? qv_push_error(HDK_invalid_tag, "The status was deleted") : rc;
    rc = st_create(it_cls("Effectivity"), eff);
    if (rc == 0 && end_item != NULLTAG) rc = it_set_tag(*eff, "end_item", end_item);
    if (rc == 0) rc = it_set_int(*eff, "range_type", range_type);
    if (rc == 0) rc = it_set_ints(*eff, range_type == DSK_eff_range_date ? "date_ranges" : "unit_ranges", vals);
    if (rc == 0) rc = it_set_int(*eff, "open_end", open_end);
    // The effectivity is saved before the status's list refers to it. The status itself is changed
    // but not saved here, so the new link is stored by the caller's save of the status.
    if (rc == 0) rc = st_save(1, eff, false, false);
    std::vector<tag_t> list;
    if (rc == 0) rc = it_get_tags(status, "effectivities", list);
    if (rc == 0) {
        list.push_back(*eff);
        rc = it_set_tags(status, "effectivities", list);
    }
    // Undoes a half-done creation: an effectivity that was never saved is just unloaded, one
    // already saved has to be deleted from the store. Clearing *eff keeps the caller from using a
    // tag whose object is gone.
    if (rc != 0 && *eff != NULLTAG) {
        if (st_is_new(*eff))
            st_unload(*eff);
        else
            st_delete(1, eff, false);
        *eff = NULLTAG;
    }
    return rc;
}

/* Replaces or extends an effectivity's ranges (the effectivity is new or locked). */
int set_ranges(tag_t eff, int range_type, const std::vector<int64_t> &vals, int open_end, bool append)
{
    const char *attr = range_type == DSK_eff_range_date ? "date_ranges" : "unit_ranges";
    std::vector<int64_t> all;
    int rc = 0;
    // Old ranges are carried over when their type matches the new one. Appending units 8, 8 to 1,
    // 5 gives 1, 5, 8, 8, but appending units to a date effectivity starts an empty list and so
    // replaces the dates.
    if (append) {
        int type = 0, old_open = 0;
        it_get_int(eff, "range_type", &type);
        it_get_int(eff, "open_end", &old_open);
        if (type == range_type) rc = it_get_ints(eff, attr, all);
        // A range added after "10-UP" would leave the open end in the middle of the list, where
        // the single open_end flag cannot describe it. After a change of type the list is empty,
        // so an old open end does not block the call.
        if (rc == 0 && old_open == EFFECTIVITY_open_ended && !all.empty())
            return qv_push_error(HDK_parse_error, "Cannot append after an open-ended range");
    }
    all.insert(all.end(), vals.begin(), vals.end());
    rc = it_set_ints(eff, attr, all);
    if (rc == 0) rc = it_set_int(eff, "range_type", range_type);
    if (rc == 0) rc = it_set_int(eff, "open_end", open_end);
    // The list of the other type is emptied, so that the stored ranges agree with range_type and
    // no stale units or dates stay behind.
    if (rc == 0 && range_type == DSK_eff_range_date) rc = it_set_ints(eff, "unit_ranges", {});
    if (rc == 0 && range_type == DSK_eff_range_unit) rc = it_set_ints(eff, "date_ranges", {});
    return rc;
}

/* The object's id string on the heap; who names the caller in its errors. */
int ask_id_text(tag_t object, const char *who, char **text)
{
    // On failure *text is left untouched, which is why the public callers set it to null first.
    int rc = it_check(object, "WorkspaceObject", who);
    if (rc == 0) *text = it_heap_str(id_string(object));
    return rc;
}

/* The ranges of a text, read as dates or as unit numbers by the range type. */
int parse_ranges(int range_type, const char *text, std::vector<int64_t> &vals, int *open_end)
{
    // Every range type other than DSK_eff_range_date is read as units, so a new type would need
    // its own branch here.
    if (range_type == DSK_eff_range_date) return parse_date_ranges(text, vals, open_end);
    return parse_unit_ranges(text, vals, open_end);
}

/* A new effectivity on the status from a range text; who names the caller in its errors. */
int create_with_text(tag_t status, tag_t end_item, int range_type, const char *range_text, const char *who,
                     tag_t *effectivity)
{
    int rc = it_check(status, "ReleaseStatus", who);
    std::vector<int64_t> vals;
    int open_end = 0;
    // The text is parsed in full before new_effectivity runs, so a text that does not parse leaves
    // the status as it was and creates nothing.
    if (rc == 0) rc = parse_ranges(range_type, range_text, vals, &open_end);
    if (rc == 0) rc = new_effectivity(status, end_item, range_type, vals, open_end, effectivity);
    return rc;
}

/* Sets (or appends) the effectivity's ranges from a range text; who names the caller in its errors. */
int set_with_text(tag_t status, tag_t effectivity, int range_type, const char *range_text, logical append,
                  const char *who)
{
    int rc = check_eff(status, effectivity, who);
    std::vector<int64_t> vals;
    int open_end = 0;
    // Parsed into a local list first, so a bad text leaves the effectivity's present ranges
    // unchanged.
    if (rc == 0) rc = parse_ranges(range_type, range_text, vals, &open_end);
    if (rc == 0) rc = set_ranges(effectivity, range_type, vals, open_end, append);
    return rc;
}

/* Dates packed for storage, a lone last start closed by an open end. */
std::vector<int64_t> packed_dates(int count, const date_t *dates)
{
    std::vector<int64_t> d;
    for (int i = 0; i < count; ++i) d.push_back(st_date_pack(dates[i]));
    // An odd count leaves the last start without an end, and the null date completes the pair: one
    // date d becomes d, 0, and three dates become d1, d2, d3, 0. A count of 0 gives an empty list.
    if (d.size() % 2) d.push_back(0);
    return d;
}

} // namespace

int DSK_ask_name2(tag_t object, char **name)
{
    *name = nullptr;
    QV_INJECT("DSK_ask_name2");
    return it_ask_text(object, "WorkspaceObject", "object_name", "DSK_ask_name2", name);
}

int DSK_ask_object_type2(tag_t object, char **type_name)
{
    *type_name = nullptr;
    QV_INJECT("DSK_ask_object_type2");
    return it_ask_text(object, "WorkspaceObject", "object_type", "DSK_ask_object_type2", type_name);
}

int DSK_ask_object_id_string(tag_t object, char **text)
{
    *text = nullptr;
    QV_INJECT("DSK_ask_object_id_string");
    return ask_id_text(object, "DSK_ask_object_id_string", text);
}

// Gives the same text as DSK_ask_object_id_string, since both go through ask_id_text; they differ
// in the call name used for errors and for QV_INJECT.
int DSK_ask_id_string(tag_t object, char **text)
{
    *text = nullptr;
    QV_INJECT("DSK_ask_id_string");
    return ask_id_text(object, "DSK_ask_id_string", text);
}

int DSK_ask_description(tag_t object, char *buffer)
{
    // Tested first, because the next step already writes into the buffer, so that a failing call
    // leaves an empty text.
    if (buffer == nullptr) return qv_push_error(HDK_bad_argument, "DSK_ask_description: no buffer");
    buffer[0] = '\0';
    QV_INJECT("DSK_ask_description");
    int rc = it_check(object, "WorkspaceObject", "DSK_ask_description");
    // The caller must provide at least 241 bytes: 240 for the text and one for the terminator. A
    // longer description is cut to fit.
    if (rc == 0) snprintf(buffer, 241, "%s", str_of(object, "object_desc").c_str());
    return rc;
}

int DSK_set_name(tag_t object, const char *name)
{
    QV_INJECT("DSK_set_name");
    /* dataset names stay one shorter than other names: the program's dataset buffers */
    if (name != nullptr && strlen(name) > 127 && it_is(object, "Dataset"))
        return qv_push_error(HDK_text_too_long, "Dataset name longer than 127 characters");
    return set_ws_text(object, "object_name", "DSK_set_name", name);
}

int DSK_set_description(tag_t object, const char *description)
{
    QV_INJECT("DSK_set_description");
    return set_ws_text(object, "object_desc", "DSK_set_description", description);
}

int DSK_set_gov_classification2(tag_t object, const char *value)
{
    QV_INJECT("DSK_set_gov_classification2");
    return set_ws_text(object, "gov_classification", "DSK_set_gov_classification2", value);
}

int DSK_set_ip_classification2(tag_t object, const char *value)
{
    QV_INJECT("DSK_set_ip_classification2");
    return set_ws_text(object, "ip_classification", "DSK_set_ip_classification2", value);
}

int DSK_ask_licenses(tag_t object, int *count, tag_t **licenses)
{
    *count = 0;
    *licenses = nullptr;
    QV_INJECT("DSK_ask_licenses");
    return it_ask_tags(object, "WorkspaceObject", "license_list", "DSK_ask_licenses", count, licenses);
}

int DSK_clear_search_criteria(DSK_search_criteria_t *criteria)
{
    if (criteria == nullptr) return qv_push_error(HDK_bad_argument, "DSK_clear_search_criteria: no record");
    // The zeroed texts are what DSK_search takes as "no condition", so a caller clears the record
    // and then fills in just the fields it wants to search by.
    memset(criteria, 0, sizeof *criteria);
    return 0;
}

// Picks the candidates with one store lookup, by name if given, else by type, else the whole
// class, and then filters them in memory by type, owner and group. A search with no hits returns 0
// and a count of 0.
int DSK_search(DSK_search_criteria_t criteria, int *count, tag_t **objects)
{
    *count = 0;
    *objects = nullptr;
    QV_INJECT("DSK_search");
    /* fields may come unterminated from a caller: read them bounded */
    std::string name(criteria.name, strnlen(criteria.name, sizeof criteria.name));
    std::string type(criteria.type, strnlen(criteria.type, sizeof criteria.type));
    std::string cls_name(criteria.class_name, strnlen(criteria.class_name, sizeof criteria.class_name));
    // With no class name the search covers WorkspaceObject. The name must be a class known to the
    // store for the lookups below to run.
    int cls = it_cls(cls_name.empty() ? "WorkspaceObject" : cls_name.c_str());
    if (cls == 0) {
        /* a type name given as class: its class */
        return 0;
    }
    std::vector<tag_t> cand;
    int rc = 0;
    // The attribute ids belong to the class being searched. A class without object_name gives 0
    // here and is refused, as the lookup by name would have nothing to search on.
    uint32_t name_attr = it_attr(cls, "object_name"), type_attr = it_attr(cls, "object_type");
    if (name_attr == 0)
        return qv_push_error(HDK_bad_argument, "DSK_search: '%s' is not a workspace class", cls_name.c_str());
    if (!name.empty())
        rc = has_wild(name.c_str()) ? st_find_like(cls, name_attr, name.c_str(), cand)
                                    : st_find_string(cls, name_attr, name.c_str(), cand);
    else if (!type.empty())
        rc = has_wild(type.c_str()) ? st_find_like(cls, type_attr, type.c_str(), cand)
                                    : st_find_string(cls, type_attr, type.c_str(), cand);
    else
        rc = st_find_class(cls, cand);
    if (rc != 0) return qv_push_error(rc, "DSK_search failed");
    std::vector<tag_t> out;
    char any = st_wild_any(), one = st_wild_one();
    for (tag_t t : cand) {
        // Needed when the candidates came from the name: with name "A*" and type "Item", the
        // lookup ignores the type and this line drops the other types.
        if (!type.empty() && !st_like(type.c_str(), str_of(t, "object_type").c_str(), any, one)) continue;
        // Owner and group are read just when one of them is asked for, which spares two reads for
        // each candidate. If both are given, both must match.
        if (criteria.owner != NULLTAG || criteria.group != NULLTAG) {
            tag_t u = NULLTAG, g = NULLTAG;
            it_get_tag(t, "owning_user", &u);
            it_get_tag(t, "owning_group", &g);
            if ((criteria.owner != NULLTAG && u != criteria.owner) ||
                (criteria.group != NULLTAG && g != criteria.group))
                continue;
        }
        out.push_back(t);
    }
    *count = (int)out.size();
    *objects = it_heap_tags(out);
    return 0;
}

int DSK_ask_effectivity_mode(logical *v7_mode)
{
    *v7_mode = false;
    QV_INJECT("DSK_ask_effectivity_mode");
    // The match is exact and case-sensitive: "1" and "true" switch the mode on, and any other
    // value, such as "TRUE" or an empty one, leaves it off.
    std::string v = st_meta("site.effectivity_mode_v7");
    *v7_mode = (v == "1" || v == "true");
    return 0;
}

int DSK_status_ask_effectivities(tag_t status, int *count, tag_t **effectivities)
{
    *count = 0;
    *effectivities = nullptr;
    QV_INJECT("DSK_status_ask_effectivities");
    return it_ask_tags(status, "ReleaseStatus", "effectivities", "DSK_status_ask_effectivities", count,
                       effectivities);
}

int DSK_status_clear_effectivities(tag_t status)
{
    QV_INJECT("DSK_status_clear_effectivities");
    int rc = it_check(status, "ReleaseStatus", "DSK_status_clear_effectivities");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(status, "effectivities", v);
    // An empty list returns before any link is begun, so clearing a status without effectivities
    // changes nothing.
    if (rc != 0 || v.empty()) return rc;
    bool took = false;
    // A new status takes no link begin or end, and its emptied list is set directly. The same test
    // guards both calls, so they must stay paired.
    if (!st_is_new(status)) {
        rc = it_link_begin(status, &took);
        if (rc != 0) return rc;
    }
    // The list has to be emptied before the deletes below, because the status's own references
    // would otherwise count as something still referring to the effectivities.
    rc = it_set_tags(status, "effectivities", {}, true);
    if (!st_is_new(status)) rc = it_link_end(status, took, rc);
    /* the effectivities go unless something else still refers to them */
    for (tag_t e : v) {
        // Deleted one by one, so that an effectivity still in use does not keep the others from
        // being deleted. A failed delete does not change the return code, and its reference error
        // is cleared so that callers do not find it later.
        if (st_delete(1, &e, false) != 0) FAULT_clear_last_error(RUX_inst_referenced);
    }
    return rc;
}

int DSK_eff_ask_end_item(tag_t status, tag_t effectivity, tag_t *end_item)
{
    *end_item = NULLTAG;
    QV_INJECT("DSK_eff_ask_end_item");
    int rc = check_eff(status, effectivity, "DSK_eff_ask_end_item");
    if (rc == 0) rc = it_get_tag(effectivity, "end_item", end_item);
    return rc;
}

int DSK_eff_ask_range_type(tag_t status, tag_t effectivity, int *range_type)
{
    *range_type = DSK_eff_range_undefined;
    QV_INJECT("DSK_eff_ask_range_type");
    int rc = check_eff(status, effectivity, "DSK_eff_ask_range_type");
    if (rc == 0) rc = it_get_int(effectivity, "range_type", range_type);
    return rc;
}

int DSK_eff_ask_date_range(tag_t status, tag_t effectivity, char **range_text)
{
    *range_text = nullptr;
    QV_INJECT("DSK_eff_ask_date_range");
    int rc = check_eff(status, effectivity, "DSK_eff_ask_date_range");
    std::vector<int64_t> d;
    if (rc == 0) rc = it_get_ints(effectivity, "date_ranges", d);
    if (rc != 0) return rc;
    std::string text;
    // Steps through the flat list by pairs; the i + 1 test keeps the read of the end within the
    // list. Two ranges read "<a> to <b>,<c> to UP", the layout that parse_date_ranges splits, and
    // an empty list gives an empty text and not null.
    for (size_t i = 0; i + 1 < d.size(); i += 2) {
        char a[64], b[64];
        qv_format_date(st_date_unpack(d[i]), QV_DEFAULT_DATE_FORMAT, a, sizeof a);
        if (st_date_is_null(st_date_unpack(d[i + 1])))
            snprintf(b, sizeof b, "UP");
        else
            qv_format_date(st_date_unpack(d[i + 1]), QV_DEFAULT_DATE_FORMAT, b, sizeof b);
        if (!text.empty()) text += ",";
        text += std::string(a) + " to " + b;
    }
    *range_text = it_heap_str(text);
    return 0;
}

// Hands out the flat list, so *count is the number of dates and not of ranges: two ranges give 4.
// When the last range is open-ended, its end comes back as a null date.
int DSK_eff_ask_dates(tag_t status, tag_t effectivity, int *count, date_t **dates, int *open_end)
{
    *count = 0;
    *dates = nullptr;
    *open_end = EFFECTIVITY_closed;
    QV_INJECT("DSK_eff_ask_dates");
    int rc = check_eff(status, effectivity, "DSK_eff_ask_dates");
    std::vector<int64_t> d;
    if (rc == 0) rc = it_get_ints(effectivity, "date_ranges", d);
    if (rc == 0) rc = it_get_int(effectivity, "open_end", open_end);
    // With no dates stored, *dates stays null and the count 0, but *open_end has already been
    // filled in.
    if (rc != 0 || d.empty()) return rc;
    *dates = (date_t *)HEAP_alloc(d.size() * sizeof(date_t));
    for (size_t i = 0; i < d.size(); ++i) (*dates)[i] = st_date_unpack(d[i]);
    *count = (int)d.size();
    return 0;
}

int DSK_eff_create_with_date_text(tag_t status, tag_t end_item, const char *range_text, tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("DSK_eff_create_with_date_text");
    return create_with_text(status, end_item, DSK_eff_range_date, range_text, "DSK_eff_create_with_date_text",
                            effectivity);
}

int DSK_eff_create_with_unit_text(tag_t status, tag_t end_item, const char *range_text, tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("DSK_eff_create_with_unit_text");
    return create_with_text(status, end_item, DSK_eff_range_unit, range_text, "DSK_eff_create_with_unit_text",
                            effectivity);
}

int DSK_effectivity_create_with_dates(tag_t status, tag_t end_item, int count, const date_t *dates, int open_end,
                                      tag_t *effectivity)
{
    *effectivity = NULLTAG;
    QV_INJECT("DSK_effectivity_create_with_dates");
    int rc = it_check(status, "ReleaseStatus", "DSK_effectivity_create_with_dates");
    if (rc == 0 && (count < 1 || dates == nullptr))
        rc = qv_push_error(HDK_bad_argument, "DSK_effectivity_create_with_dates: no dates");
    if (rc != 0) return rc;
    std::vector<int64_t> d = packed_dates(count, dates); /* a lone start: open-ended */
    // A single date has no end, so the open_end passed in is overridden: the stored pair is start,
    // 0, and the flag has to agree with it.
    if (count == 1) open_end = EFFECTIVITY_open_ended;
    return new_effectivity(status, end_item, DSK_eff_range_date, d, open_end, effectivity);
}

int DSK_eff_set_end_item(tag_t status, tag_t effectivity, tag_t end_item)
{
    QV_INJECT("DSK_eff_set_end_item");
    int rc = check_eff(status, effectivity, "DSK_eff_set_end_item");
    // Set without a save, like the range setters below, so the caller has to save the effectivity
    // for the change to be stored.
    if (rc == 0) rc = it_set_tag(effectivity, "end_item", end_item);
    return rc;
}

int DSK_eff_set_date_range(tag_t status, tag_t effectivity, const char *range_text, logical append)
{
    QV_INJECT("DSK_eff_set_date_range");
    return set_with_text(status, effectivity, DSK_eff_range_date, range_text, append, "DSK_eff_set_date_range");
}

int DSK_eff_set_unit_range(tag_t status, tag_t effectivity, const char *range_text, logical append)
{
    QV_INJECT("DSK_eff_set_unit_range");
    return set_with_text(status, effectivity, DSK_eff_range_unit, range_text, append, "DSK_eff_set_unit_range");
}

int DSK_eff_set_dates(tag_t status, tag_t effectivity, int count, const date_t *dates, int open_end, logical append)
{
    QV_INJECT("DSK_eff_set_dates");
    int rc = check_eff(status, effectivity, "DSK_eff_set_dates");
    // A count of 0 is allowed here, unlike in DSK_effectivity_create_with_dates. Without append it
    // empties the date list, and set_ranges empties the unit list too.
    if (rc == 0 && (count < 0 || (count > 0 && dates == nullptr)))
        rc = qv_push_error(HDK_bad_argument, "DSK_eff_set_dates: bad arguments");
    if (rc != 0) return rc;
    std::vector<int64_t> d = packed_dates(count, dates);
    return set_ranges(effectivity, DSK_eff_range_date, d, open_end, append);
}

int DSK_eff_set_units(tag_t status, tag_t effectivity, int count, const int *units, int open_end, logical append)
{
    QV_INJECT("DSK_eff_set_units");
    int rc = check_eff(status, effectivity, "DSK_eff_set_units");
    if (rc == 0 && (count < 0 || (count > 0 && units == nullptr)))
        rc = qv_push_error(HDK_bad_argument, "DSK_eff_set_units: bad arguments");
    if (rc != 0) return rc;
    std::vector<int64_t> u(units, units + count);
    // Completes the last pair: 5, 9, 12 becomes 5, 9, 12, -1 when open-ended and 5, 9, 12, 12 when
    // closed, which is the single unit 12. An even count is stored as given.
    if (u.size() % 2) u.push_back(open_end == EFFECTIVITY_open_ended ? -1 : u.back());
    return set_ranges(effectivity, DSK_eff_range_unit, u, open_end, append);
}
