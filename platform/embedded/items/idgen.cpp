/* IDGEN_ and HOOK_: generated item ids (naming-rule counters) and stored file names.
 *
 * The naming rule of item ids is a NamingRule object named "item_id": the one whose type_name is
 * the item type, else the site-wide one (empty type_name). Its counter is kept in the database
 * and advanced under the modify lock, so two runs never hand out the same id. */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <hdk/hook.h>
#include <hdk/idgen.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

const size_t k_file_stem_max = 200; /* stored names stay well inside 255 bytes */

tag_t rule_for(const char *item_type)
{
    std::vector<tag_t> rules;
    it_find_str("NamingRule", "name", "item_id", rules);
    tag_t site_wide = NULLTAG;
    for (tag_t r : rules) {
        std::string t;
        it_get_str(r, "type_name", t);
        if (item_type != nullptr && !t.empty() && t == item_type) return r;
        if (t.empty() && site_wide == NULLTAG) site_wide = r;
    }
    return site_wide;
}

bool item_id_in_use(const std::string &id)
{
    std::vector<tag_t> v;
    it_find_str("Item", "item_id", id.c_str(), v);
    if (!v.empty()) return true;
    part_find_folded(id.c_str(), v);
    if (!v.empty()) return true;
    it_find_str("Identifier", "idfr_id", id.c_str(), v);
    return !v.empty();
}

bool file_exists(const std::string &path)
{
    struct stat sb;
    return stat(path.c_str(), &sb) == 0;
}

} // namespace

std::string hook_unique_token(void)
{
    static std::mt19937_64 gen{std::random_device{}() ^ ((uint64_t)getpid() << 32) ^ (uint64_t)time(nullptr)};
    static uint64_t counter = 0;
    char buf[32];
    snprintf(buf, sizeof buf, "%08llx%llx", (unsigned long long)(gen() & 0xffffffffULL), (unsigned long long)++counter);
    return buf;
}

std::string hook_sanitise_file_name(const std::string &name)
{
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        /* no "..", and no leading dot (a hidden file) */
        if (c == '.' && (out.empty() || out.back() == '.')) ok = false;
        out += ok ? c : '_';
    }
    if (out.size() > k_file_stem_max + 40) {
        size_t dot = out.find_last_of('.');
        std::string ext = dot != std::string::npos && out.size() - dot <= 40 ? out.substr(dot) : "";
        out = out.substr(0, k_file_stem_max) + ext;
    }
    if (out.empty() || out == ".") out = "file";
    return out;
}

int idgen_next_item_id(const char *item_type, std::string &id)
{
    id.clear();
    tag_t rule = rule_for(item_type);
    if (rule == NULLTAG)
        return qv_push_error(HDK_no_such_type, "No naming rule for item ids of type '%s'", item_type ? item_type : "");
    bool took = false;
    int rc = it_link_begin(rule, &took);
    if (rc != 0) return rc;
    /* re-read under the lock: another run may have advanced the counter */
    int counter = 0, width = 6;
    std::string prefix;
    it_get_int(rule, "counter", &counter);
    it_get_int(rule, "width", &width);
    it_get_str(rule, "prefix", prefix);
    if (width < 1 || width > 30) width = 6;
    for (int guard = 0; guard < 1000000; ++guard) {
        ++counter;
        char num[64];
        snprintf(num, sizeof num, "%0*d", width, counter);
        std::string candidate = prefix + num;
        if (candidate.size() > 128) {
            rc = qv_push_error(HDK_text_too_long, "The naming rule ran out of ids");
            break;
        }
        if (!item_id_in_use(candidate)) {
            id = candidate;
            break;
        }
    }
    if (rc == 0 && id.empty()) rc = qv_push_error(HDK_duplicate, "The naming rule found no free id");
    if (rc == 0) rc = it_set_int(rule, "counter", counter, true);
    rc = it_link_end(rule, took, rc);
    if (rc != 0) id.clear();
    return rc;
}

int IDGEN_next_value(const char *type_name, const char *property, tag_t object, const char *s1, const char *s2,
                     const char *s3, tag_t context, const char *s4, const char *separator, char **id)
{
    (void)object, (void)s1, (void)s2, (void)s3, (void)context, (void)s4, (void)separator;
    *id = nullptr;
    QV_INJECT("IDGEN_next_value");
    if (property == nullptr || strcmp(property, "item_id") != 0)
        return qv_push_error(HDK_no_such_type, "No naming rule for property '%s'", property ? property : "");
    std::string next;
    int rc = idgen_next_item_id(type_name, next);
    if (rc == 0) *id = it_heap_str(next);
    return rc;
}

int HOOK_new_item_id(tag_t item, tag_t item_type, logical *modifiable, char **id)
{
    (void)item;
    *modifiable = false;
    *id = nullptr;
    QV_INJECT("HOOK_new_item_id");
    std::string type_name;
    int cls = st_class_of_tag(item_type);
    if (cls != 0) type_name = st_class_by_id(cls)->name;
    std::string next;
    int rc = idgen_next_item_id(type_name.c_str(), next);
    if (rc == 0) {
        *id = it_heap_str(next);
        *modifiable = true;
    }
    return rc;
}

char *HOOK_new_file_name(const char *dataset_name, const char *reference_name, const char *extension, int flag)
{
    (void)flag;
    static std::string result;
    std::string stem = hook_sanitise_file_name(dataset_name && *dataset_name ? dataset_name : "file");
    if (reference_name != nullptr && *reference_name != '\0') {
        stem += '_';
        stem += hook_sanitise_file_name(reference_name);
    }
    if (stem.size() > k_file_stem_max) stem.resize(k_file_stem_max);
    std::string ext = extension && *extension ? hook_sanitise_file_name(extension) : "";
    if (ext.size() > 32) ext.resize(32);
    std::string suffix = ext.empty() ? "" : "." + ext;
    tag_t volume = NULLTAG;
    std::string dir;
    if (stg_current_volume(&volume, dir) != 0) dir.clear();
    /* One look at the plain name; when it is taken a token makes it unique, so the cost does not
     * grow with the number of files that share a dataset name. The import still creates the
     * file exclusively. */
    result = stem + suffix;
    if (!dir.empty() && file_exists(dir + "/" + result)) result = stem + "_" + hook_unique_token() + suffix;
    result = hook_sanitise_file_name(result);
    return &result[0];
}
