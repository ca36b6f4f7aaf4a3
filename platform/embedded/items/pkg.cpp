/* PKG_: datasets, dataset types, tools and named references.
 *
 * Every version of a dataset is a Dataset object of its own. The latest version is the tag the
 * program holds for the whole life of the dataset; its `anchor` points to itself and every older
 * version's `anchor` points to it, so the anchor of any version is the latest one. `version`
 * numbers the versions from 1 (oldest). Named references are three parallel lists
 * (ref_names, ref_types, ref_objects) in insertion order. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <hdk/fault.h>
#include <hdk/heap.h>
#include <hdk/pkg.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

/* Datasets created in this session whose first save is still to come (that save stores
 * version 1 in place). */
std::set<tag_t> g_fresh;

// Both limits count bytes without the terminating zero. The reference name limit also fixes the
// buffer size that PKG_find_dataset_named_ref expects from its caller.
const int k_dataset_name_max = 127;
const int k_ref_name_max = 32;

int check_ds(tag_t ds, const char *call)
{
    return it_check(ds, "Dataset", call);
}

// Entry i is spread over names[i], types[i] and objects[i], so any code that adds or erases an
// entry must do it in all three lists at the same position.
struct refs_t {
    std::vector<std::string> names;
    std::vector<int64_t> types;
    std::vector<tag_t> objects;
};

// Expects an empty refs_t. Cutting the lists to the shortest length lets callers index all three
// with one number: lengths 3, 3 and 2 give two entries. If a read fails, the lists after it are
// still empty, so the result has no entries besides the error code.
int read_refs(tag_t ds, refs_t &r)
{
    int rc = it_get_strs(ds, "ref_names", r.names);
    if (rc == 0) rc = it_get_ints(ds, "ref_types", r.types);
    if (rc == 0) rc = it_get_tags(ds, "ref_objects", r.objects);
    /* the lists are written together; a short one reads as missing entries */
    size_t n = std::min(r.names.size(), std::min(r.types.size(), r.objects.size()));
    r.names.resize(n);
    r.types.resize(n);
    r.objects.resize(n);
    return rc;
}

// Puts the three lists on the dataset without saving it, so a changed reference waits for the
// dataset's next save.
int write_refs(tag_t ds, const refs_t &r)
{
    int rc = it_set_strs(ds, "ref_names", r.names);
    if (rc == 0) rc = it_set_ints(ds, "ref_types", r.types);
    if (rc == 0) rc = it_set_tags(ds, "ref_objects", r.objects);
    return rc;
}

// A dataset with no stored anchor counts as its own latest version, so callers always get a usable
// tag for a valid dataset.
tag_t anchor_of(tag_t ds)
{
    tag_t a = NULLTAG;
    it_get_tag(ds, "anchor", &a);
    return a != NULLTAG ? a : ds;
}

/* Every version of the dataset whose anchor is `anchor`, oldest first. */
void versions_of(tag_t anchor, std::vector<tag_t> &out)
{
    std::vector<tag_t> v;
    it_find_ref("Dataset", "anchor", anchor, v);
    // The search misses the latest version if its own anchor is not set, so it is added by hand.
    // The result therefore holds at least one tag.
    if (std::find(v.begin(), v.end(), anchor) == v.end()) v.push_back(anchor);
    // Order comes from the version number, not from tag values. A version whose number cannot be
    // read sorts as 0, ahead of the numbered ones.
    std::sort(v.begin(), v.end(), [](tag_t a, tag_t b) {
        int va = 0, vb = 0;
        it_get_int(a, "version", &va);
        it_get_int(b, "version", &vb);
        return va < vb;
    });
    out = v;
}

/* Values of every stored attribute of obj. */
int snapshot(tag_t obj, std::vector<std::pair<uint32_t, st_value>> &vals)
{
    vals.clear();
    int cls = 0;
    int rc = st_class_of(obj, &cls);
    if (rc != 0) return rc;
    for (int a : st_class_by_id(cls)->attrs) {
        const st_attr *at = st_attr_by_id((uint32_t)a);
        // Pseudo attributes have no stored value to copy.
        if (at == nullptr || (at->flags & ST_ATTR_PSEUDO)) continue;
        st_value v;
        rc = st_get(obj, at->id, v);
        if (rc != 0) return rc;
        vals.push_back({at->id, v});
    }
    return 0;
}

} // namespace

void pkg_session_reset(void)
{
    // A tag left over from an earlier session would make the next save of that dataset overwrite
    // it in place instead of keeping an older version.
    g_fresh.clear();
}

// Saves a dataset so that its previous stored state survives as a version of its own. The caller's
// tag stays the latest version, and the old state moves to a newly created object. Suppose version
// 3 is stored with name A and the session has changed the name to B: afterwards the new object
// holds A as version 3, and ds holds B as version 4. PKG_save_myself is the way to save without
// adding a version.
int qv_dataset_save_version(tag_t ds)
{
    // Saving a deleted dataset counts as done. The test has to come before check_ds, which works
    // on a live object.
    if (st_tag_deleted(ds)) return 0;
    int rc = check_ds(ds, "ENT_save");
    if (rc != 0) return rc;
    if (it_is_remote(ds)) return qv_push_error(ENT_save_remote_site, "OWNED BY REMOTE SITE");
    // Three cases are stored in place: the first save after creation, an object not yet stored,
    // and a dataset the session has not locked. The erase stands first so that the fresh mark is
    // used up by this save; the following save of a locked dataset then makes version 2.
    if (g_fresh.erase(ds) != 0 || st_is_new(ds) || !st_is_locked(ds)) return st_save(1, &ds, false, true);
    if (!st_can_write(ds)) return qv_push_error(PRV_no_write_access, "No write access to the dataset");

    /* The state as stored becomes the older version; the held tag takes the new one. */
    std::vector<std::pair<uint32_t, st_value>> now, before;
    // The pending values must be captured before the unlock below, which throws them away.
    rc = snapshot(ds, now);
    if (rc == 0 && st_is_dirty(ds)) {
        rc = st_unlock(ds); /* re-reads the stored state */
        if (rc == 0) rc = snapshot(ds, before);
        // Takes the lock again and puts the pending values back. This runs even if reading the
        // stored state failed, so the caller's changes are not lost for that reason. The earlier
        // error still wins over one from this step.
        int lrc = st_lock(ds, false, true);
        for (size_t i = 0; lrc == 0 && i < now.size(); ++i) lrc = st_set(ds, now[i].first, now[i].second);
        if (rc == 0) rc = lrc;
    } else {
        // With no pending changes the current values are the stored ones, so no unlock is needed.
        // A new version is still made, with the same content.
        before = now;
    }
    if (rc != 0) return rc;
    int version = 0;
    it_get_int(ds, "version", &version);
    // A missing or zero number is treated as 1, so the older version becomes 1 and the latest 2.
    if (version < 1) version = 1;
    tag_t old = NULLTAG;
    rc = st_create(it_cls("Dataset"), &old);
    for (size_t i = 0; rc == 0 && i < before.size(); ++i) rc = st_set(old, before[i].first, before[i].second);
    // These two must follow the copy loop, which also copied anchor and version from the stored
    // state. The anchor is set anew so that the older version points to the held tag even if none
    // was stored.
    if (rc == 0) rc = it_set_tag(old, "anchor", ds);
    if (rc == 0) rc = it_set_int(old, "version", version);
    if (rc == 0) rc = it_set_tag(ds, "anchor", ds);
    if (rc == 0) rc = it_set_int(ds, "version", version + 1);
    if (rc == 0) {
        // Both objects go into one save call, since the older version and the raised number on the
        // latest one belong together.
        tag_t both[2] = {old, ds};
        rc = st_save(2, both, false, true);
    }
    if (rc != 0 && old != NULLTAG) st_unload(old);
    if (rc == 0) st_unlock(old); /* the older version is not the session's to hold */
    return rc;
}

// An unknown name gives NULLTAG and return code 0, so the caller has to test the tag.
// PKG_find_tool2 behaves the same way.
int PKG_find_datasettype2(const char *type_name, tag_t *dataset_type)
{
    *dataset_type = NULLTAG;
    QV_INJECT("PKG_find_datasettype2");
    if (type_name != nullptr && *type_name != '\0') *dataset_type = it_find_one("DatasetType", "name", type_name);
    return 0;
}

int PKG_find_tool2(const char *tool_name, tag_t *tool)
{
    *tool = NULLTAG;
    QV_INJECT("PKG_find_tool2");
    if (tool_name != nullptr && *tool_name != '\0') *tool = it_find_one("Tool", "name", tool_name);
    return 0;
}

int PKG_ask_datasettype_def_tool(tag_t dataset_type, tag_t *tool)
{
    *tool = NULLTAG;
    QV_INJECT("PKG_ask_datasettype_def_tool");
    return it_ask_tag(dataset_type, "DatasetType", "default_tool", "PKG_ask_datasettype_def_tool", tool);
}

// The outputs are filled only after the read has succeeded; on an error they stay at zero and
// null.
int PKG_ask_tool_output_formats(tag_t tool, int *count, char ***formats)
{
    *count = 0;
    *formats = nullptr;
    QV_INJECT("PKG_ask_tool_output_formats");
    int rc = it_check(tool, "Tool", "PKG_ask_tool_output_formats");
    std::vector<std::string> v;
    if (rc == 0) rc = it_get_strs(tool, "output_formats", v);
    if (rc != 0) return rc;
    *formats = it_heap_str_block(v);
    *count = (int)v.size();
    return 0;
}

// Collects an entry for each place where the type lists the name, with "*" as template. The format
// comes from the same position in ref_formats, or is BINARY if that list is shorter. With names
// {X, Y, X} and formats {TEXT}, asking for X gives TEXT and BINARY. An unknown or null name gives
// a count of 0 and no error.
int PKG_ask_datasettype_file_refs(tag_t dataset_type, const char *reference_name, int *count, char ***templates,
                                  char ***formats)
{
    *count = 0;
    *templates = nullptr;
    *formats = nullptr;
    QV_INJECT("PKG_ask_datasettype_file_refs");
    int rc = it_check(dataset_type, "DatasetType", "PKG_ask_datasettype_file_refs");
    std::vector<std::string> names, fmts;
    if (rc == 0) rc = it_get_strs(dataset_type, "ref_names", names);
    if (rc == 0) rc = it_get_strs(dataset_type, "ref_formats", fmts);
    if (rc != 0) return rc;
    std::vector<std::string> tpl, fmt;
    for (size_t i = 0; i < names.size(); ++i)
        if (reference_name != nullptr && names[i] == reference_name) {
            tpl.push_back("*");
            fmt.push_back(i < fmts.size() ? fmts[i] : "BINARY");
        }
    *templates = it_heap_str_block(tpl);
    *formats = it_heap_str_block(fmt);
    *count = (int)tpl.size();
    return 0;
}

// Creates and stores version 1 with the dataset as its own anchor. Null texts are stored as empty
// ones, while a name over the limit is refused rather than cut. The id and revision are not
// checked for duplicates.
int PKG_create_dataset_with_id(tag_t dataset_type, const char *name, const char *description, const char *dataset_id,
                               const char *dataset_rev, tag_t *dataset)
{
    *dataset = NULLTAG;
    QV_INJECT("PKG_create_dataset_with_id");
    int rc = it_check(dataset_type, "DatasetType", "PKG_create_dataset_with_id");
    if (rc != 0) return rc;
    if (name != nullptr && strlen(name) > (size_t)k_dataset_name_max)
        return qv_push_error(HDK_text_too_long, "Dataset name longer than %d characters", k_dataset_name_max);
    std::string type_name;
    it_get_str(dataset_type, "name", type_name);
    tag_t ds = NULLTAG;
    rc = st_create(it_cls("Dataset"), &ds);
    if (rc == 0) rc = it_set_str(ds, "object_type", type_name.c_str());
    if (rc == 0) rc = it_set_str(ds, "object_name", name ? name : "");
    if (rc == 0) rc = it_set_str(ds, "object_desc", description ? description : "");
    if (rc == 0) rc = it_set_str(ds, "dataset_id", dataset_id ? dataset_id : "");
    if (rc == 0) rc = it_set_str(ds, "dataset_rev", dataset_rev ? dataset_rev : "");
    if (rc == 0) rc = it_set_int(ds, "version", 1);
    // The tag exists as soon as st_create has succeeded, so the dataset can refer to itself before
    // its first save.
    if (rc == 0) rc = it_set_tag(ds, "anchor", ds);
    if (rc == 0) rc = st_save(1, &ds, false, false);
    if (rc != 0) {
        if (ds != NULLTAG) st_unload(ds);
        return rc;
    }
    // The object is already stored, so st_is_new may no longer tell that the caller has yet to
    // save it. This mark makes that first save go in place as version 1 instead of producing
    // version 2.
    g_fresh.insert(ds);
    *dataset = ds;
    return 0;
}

// NULLTAG is allowed and clears the tool; any other tag must be a Tool.
int PKG_set_dataset_tool(tag_t dataset, tag_t tool)
{
    QV_INJECT("PKG_set_dataset_tool");
    int rc = check_ds(dataset, "PKG_set_dataset_tool");
    if (rc == 0 && tool != NULLTAG) rc = it_check(tool, "Tool", "PKG_set_dataset_tool");
    if (rc == 0) rc = it_set_tag(dataset, "tool", tool);
    return rc;
}

// Null is stored as an empty text. The format is not compared with the output formats of the
// dataset's tool.
int PKG_set_dataset_format2(tag_t dataset, const char *format)
{
    QV_INJECT("PKG_set_dataset_format2");
    int rc = check_ds(dataset, "PKG_set_dataset_format2");
    if (rc == 0) rc = it_set_str(dataset, "format", format ? format : "");
    return rc;
}

// Both texts are read before either output is set, so the caller gets both or neither.
int PKG_ask_dataset_id_rev(tag_t dataset, char **dataset_id, char **dataset_rev)
{
    *dataset_id = nullptr;
    *dataset_rev = nullptr;
    QV_INJECT("PKG_ask_dataset_id_rev");
    int rc = check_ds(dataset, "PKG_ask_dataset_id_rev");
    std::string id, rev;
    if (rc == 0) rc = it_get_str(dataset, "dataset_id", id);
    if (rc == 0) rc = it_get_str(dataset, "dataset_rev", rev);
    if (rc == 0) {
        *dataset_id = it_heap_str(id);
        *dataset_rev = it_heap_str(rev);
    }
    return rc;
}

// Both values are replaced. Passing null for one of them empties it and does not keep the old
// value.
int PKG_set_dataset_id_rev(tag_t dataset, const char *dataset_id, const char *dataset_rev)
{
    QV_INJECT("PKG_set_dataset_id_rev");
    int rc = check_ds(dataset, "PKG_set_dataset_id_rev");
    if (rc == 0) rc = it_set_str(dataset, "dataset_id", dataset_id ? dataset_id : "");
    if (rc == 0) rc = it_set_str(dataset, "dataset_rev", dataset_rev ? dataset_rev : "");
    return rc;
}

// Appends to the end, so the indexes of existing references do not move. The same name and object
// may be added more than once, because no search is made first. PKG_persistent_ref is the only
// reference type accepted.
int PKG_add_dataset_named_ref2(tag_t dataset, const char *reference_name, int reference_type, tag_t object)
{
    QV_INJECT("PKG_add_dataset_named_ref2");
    int rc = check_ds(dataset, "PKG_add_dataset_named_ref2");
    if (rc == 0) rc = it_check(object, nullptr, "PKG_add_dataset_named_ref2");
    if (rc != 0) return rc;
    if (reference_name == nullptr || *reference_name == '\0' || reference_type != PKG_persistent_ref)
        return qv_push_error(HDK_bad_argument, "PKG_add_dataset_named_ref2: bad reference name or type");
    if (strlen(reference_name) > (size_t)k_ref_name_max)
        return qv_push_error(HDK_text_too_long, "Reference name longer than %d characters", k_ref_name_max);
    // A result of 1 ends the call as a success with nothing added; other nonzero results are
    // returned as errors. Removal treats the result the same way.
    if ((rc = st_check_writable(dataset)) != 0) return rc == 1 ? 0 : rc;
    refs_t r;
    rc = read_refs(dataset, r);
    if (rc != 0) return rc;
    r.names.push_back(reference_name);
    r.types.push_back(reference_type);
    r.objects.push_back(object);
    return write_refs(dataset, r);
}

// The count gives the range for PKG_find_dataset_named_ref: with a count of 3 the valid indexes
// are 0 to 2.
int PKG_ask_dataset_ref_count(tag_t dataset, int *count)
{
    *count = 0;
    QV_INJECT("PKG_ask_dataset_ref_count");
    int rc = check_ds(dataset, "PKG_ask_dataset_ref_count");
    refs_t r;
    if (rc == 0) rc = read_refs(dataset, r);
    *count = (int)r.names.size();
    return rc;
}

// Reads a reference by its position, counted from 0 in insertion order. The name may be skipped by
// passing null; otherwise the buffer must hold at least 33 bytes, as no size is passed in.
int PKG_find_dataset_named_ref(tag_t dataset, int index, char *reference_name, int *reference_type, tag_t *object)
{
    if (reference_name != nullptr) reference_name[0] = '\0';
    *reference_type = 0;
    *object = NULLTAG;
    QV_INJECT("PKG_find_dataset_named_ref");
    int rc = check_ds(dataset, "PKG_find_dataset_named_ref");
    refs_t r;
    if (rc == 0) rc = read_refs(dataset, r);
    if (rc != 0) return rc;
    if (index < 0 || (size_t)index >= r.names.size())
        return qv_push_error(HDK_bad_argument, "Named reference index %d out of range", index);
    if (reference_name != nullptr) snprintf(reference_name, k_ref_name_max + 1, "%s", r.names[index].c_str());
    *reference_type = (int)r.types[index];
    *object = r.objects[index];
    return 0;
}

// Returns the first reference with that name, so later ones of the same name can be reached only
// by index. No match is not an error: the object stays NULLTAG.
int PKG_ask_dataset_named_ref(tag_t dataset, const char *reference_name, int *reference_type, tag_t *object)
{
    *reference_type = 0;
    *object = NULLTAG;
    QV_INJECT("PKG_ask_dataset_named_ref");
    int rc = check_ds(dataset, "PKG_ask_dataset_named_ref");
    refs_t r;
    if (rc == 0) rc = read_refs(dataset, r);
    for (size_t i = 0; rc == 0 && i < r.names.size(); ++i)
        if (reference_name != nullptr && r.names[i] == reference_name) {
            *reference_type = (int)r.types[i];
            *object = r.objects[i];
            break;
        }
    return rc;
}

// Name and object must both match, and just the first such entry is removed. References after it
// move down by one, so indexes a caller kept are out of date. Unlike the lookup above, no match is
// an error.
int PKG_remove_dataset_named_ref_by_tag(tag_t dataset, const char *reference_name, tag_t object)
{
    QV_INJECT("PKG_remove_dataset_named_ref_by_tag");
    int rc = check_ds(dataset, "PKG_remove_dataset_named_ref_by_tag");
    refs_t r;
    if (rc == 0) rc = read_refs(dataset, r);
    if (rc != 0) return rc;
    for (size_t i = 0; i < r.names.size(); ++i)
        if (r.objects[i] == object && reference_name != nullptr && r.names[i] == reference_name) {
            // The write check comes after the search, so a missing reference is reported as not
            // found even on a dataset that cannot be written.
            if ((rc = st_check_writable(dataset)) != 0) return rc == 1 ? 0 : rc;
            r.names.erase(r.names.begin() + (long)i);
            r.types.erase(r.types.begin() + (long)i);
            r.objects.erase(r.objects.begin() + (long)i);
            return write_refs(dataset, r);
        }
    return qv_push_error(PKG_named_ref_not_found, "Named reference '%s' not found",
                         reference_name ? reference_name : "");
}

// Stores the current state in place and adds no version, so the state stored before is
// overwritten.
int PKG_save_myself(tag_t dataset)
{
    QV_INJECT("PKG_save_myself");
    if (st_tag_deleted(dataset)) return 0;
    int rc = check_ds(dataset, "PKG_save_myself");
    if (rc != 0) return rc;
    if (it_is_remote(dataset)) return qv_push_error(ENT_save_remote_site, "OWNED BY REMOTE SITE");
    // This counts as the first save. If the mark stayed, the next versioned save would also go in
    // place and no older version would be kept.
    g_fresh.erase(dataset);
    return st_save(1, &dataset, false, true);
}

int PKG_ask_dataset_anchor(tag_t dataset, tag_t *anchor)
{
    *anchor = NULLTAG;
    QV_INJECT("PKG_ask_dataset_anchor");
    int rc = check_ds(dataset, "PKG_ask_dataset_anchor");
    if (rc == 0) *anchor = anchor_of(dataset);
    return rc;
}

// Gives the index that PKG_ask_dataset_at understands: 0 for the latest version and the version
// number for an older one. With versions 1 to 3, the oldest gives 1 and the latest gives 0, not 3.
int PKG_ask_anchor_rev_index(tag_t anchor, tag_t dataset, int *index)
{
    *index = 0;
    QV_INJECT("PKG_ask_anchor_rev_index");
    int rc = check_ds(anchor, "PKG_ask_anchor_rev_index");
    if (rc == 0) rc = check_ds(dataset, "PKG_ask_anchor_rev_index");
    if (rc != 0) return rc;
    if (anchor_of(dataset) != anchor)
        return qv_push_error(HDK_bad_argument, "The dataset is not a version under that anchor");
    if (dataset != anchor) it_get_int(dataset, "version", index);
    return 0;
}

// Accepts any version, since anchor_of leads to the latest, which carries the highest number. That
// number is no count: after a purge of versions 1 to 3 it is still 4, while
// PKG_ask_dataset_num_revs gives 1.
int PKG_ask_anchor_highest_revision(tag_t anchor, int *highest)
{
    *highest = 0;
    QV_INJECT("PKG_ask_anchor_highest_revision");
    int rc = check_ds(anchor, "PKG_ask_anchor_highest_revision");
    if (rc == 0) rc = it_get_int(anchor_of(anchor), "version", highest);
    return rc;
}

int PKG_ask_dataset_num_revs(tag_t dataset, int *count)
{
    *count = 0;
    QV_INJECT("PKG_ask_dataset_num_revs");
    int rc = check_ds(dataset, "PKG_ask_dataset_num_revs");
    if (rc != 0) return rc;
    std::vector<tag_t> v;
    versions_of(anchor_of(dataset), v);
    *count = (int)v.size();
    return 0;
}

int PKG_ask_dataset_at(tag_t dataset, int index, tag_t *version)
{
    *version = NULLTAG;
    QV_INJECT("PKG_ask_dataset_at");
    int rc = check_ds(dataset, "PKG_ask_dataset_at");
    if (rc != 0) return rc;
    tag_t anchor = anchor_of(dataset);
    // Index 0 stands for the latest version, which can also be reached by its own number. The
    // numbers may have gaps, so the search below compares version numbers and not list positions.
    if (index == 0) {
        *version = anchor;
        return 0;
    }
    std::vector<tag_t> v;
    versions_of(anchor, v);
    for (tag_t t : v) {
        int n = 0;
        it_get_int(t, "version", &n);
        if (n == index) {
            *version = t;
            return 0;
        }
    }
    return qv_push_error(HDK_bad_argument, "The dataset has no version %d", index);
}

// Deletes the older versions and keeps the latest with its tag and number, so numbering goes on
// from there. It may be called with any version, but if that is an older one, the caller's own tag
// is among those deleted. With no older versions it succeeds without doing anything.
int PKG_purge_dataset_revs(tag_t dataset)
{
    QV_INJECT("PKG_purge_dataset_revs");
    int rc = check_ds(dataset, "PKG_purge_dataset_revs");
    if (rc != 0) return rc;
    tag_t anchor = anchor_of(dataset);
    if (it_is_remote(anchor)) return qv_push_error(RUX_remote_site_lock, "The dataset is owned by a remote site");
    std::vector<tag_t> v, older;
    versions_of(anchor, v);
    for (tag_t t : v)
        if (t != anchor) older.push_back(t);
    if (older.empty()) return 0;
    return st_delete((int)older.size(), older.data(), true);
}
