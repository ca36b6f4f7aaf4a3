/* FLOW__obj_check_type: does an object belong to a list of object types? The list is the user's
 * text, elements separated by ",", blanks around them ignored, "*" standing for any text. An
 * element matches the object's type name, its class name or the name of an ancestor class. */
#include <string>
#include <vector>

#include <hdk/flow.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

std::string trimmed(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

/* Pattern match with "*" for any text (no other special character); greedy with one
 * backtrack point, so any pattern costs at most length(p) x length(s) steps. */
bool glob(const char *p, const char *s)
{
    const char *star = nullptr, *resume = nullptr;
    while (*s != '\0') {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == *s) {
            p++;
            s++;
        } else if (star != nullptr) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') p++;
    return *p == '\0';
}

/* The object's type name and its class names, own class first. */
std::vector<std::string> names_of(tag_t obj)
{
    std::vector<std::string> names;
    int cls = 0;
    if (st_class_of(obj, &cls) != 0) return names;
    if (it_is(obj, "WorkspaceObject")) {
        std::string type;
        it_get_str(obj, "object_type", type);
        if (!type.empty()) names.push_back(type);
    }
    for (const st_class *c = st_class_by_id(cls); c != nullptr; c = st_class_by_id(c->parent)) {
        names.push_back(c->name);
        if (c->parent == 0) break;
    }
    return names;
}

} // namespace

int FLOW__obj_check_type(tag_t object, const char *type_list, int *match)
{
    if (match == nullptr) return qv_push_error(HDK_bad_argument, "FLOW__obj_check_type: no answer given");
    *match = 0;
    QV_INJECT("FLOW__obj_check_type");
    int rc = it_check(object, nullptr, "FLOW__obj_check_type");
    if (rc != 0 || type_list == nullptr) return rc;
    const std::vector<std::string> names = names_of(object);
    std::string list = type_list;
    size_t start = 0;
    while (start <= list.size() && *match == 0) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string element = trimmed(list.substr(start, comma - start));
        for (const std::string &n : names)
            if (!element.empty() && glob(element.c_str(), n.c_str())) *match = 1;
        start = comma + 1;
    }
    return 0;
}
