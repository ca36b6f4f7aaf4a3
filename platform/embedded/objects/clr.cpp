/* CLR_: data-access licences, attached through the object's license_list (stored at once). */
#include <algorithm>
#include <string>
#include <vector>

#include <hdk/clr.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// Adds or removes by one path: present == add means the list already has the wanted state, so
// adding a licence already held, or removing one that is not there, returns 0 without starting a
// link.
int change_licences(tag_t license, tag_t object, bool add, const char *call)
{
    int rc = it_check(license, "License", call);
    if (rc == 0) rc = it_check(object, "WorkspaceObject", call);
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(object, "license_list", v);
    if (rc != 0) return rc;
    bool present = std::find(v.begin(), v.end(), license) != v.end();
    if (present == add) return 0;
    bool took = false;
    rc = it_link_begin(object, &took);
    if (rc != 0) return rc;
    // Read again once the link has begun, so that the write builds on the list as it is then.
    // Erasing before the push_back leaves the licence in the list at most once, at its end.
    it_get_tags(object, "license_list", v);
    v.erase(std::remove(v.begin(), v.end(), license), v.end());
    if (add) v.push_back(license);
    rc = it_set_tags(object, "license_list", v, true);
    return it_link_end(object, took, rc);
}

} // namespace

int CLR_find_license(const char *license_id, tag_t *license)
{
    *license = NULLTAG;
    QV_INJECT("CLR_find_license");
    // A null or empty id is no error: the search is skipped and the caller gets NULLTAG with 0, so
    // test the tag and not the return code.
    if (license_id != nullptr && *license_id != '\0') *license = it_find_one("License", "license_id", license_id);
    return 0;
}

int CLR_ask_license_id2(tag_t license, char **license_id)
{
    *license_id = nullptr;
    QV_INJECT("CLR_ask_license_id2");
    return it_ask_text(license, "License", "license_id", "CLR_ask_license_id2", license_id);
}

int CLR_add_license_object(tag_t license, tag_t object)
{
    QV_INJECT("CLR_add_license_object");
    return change_licences(license, object, true, "CLR_add_license_object");
}

int CLR_remove_license_object(tag_t license, tag_t object)
{
    QV_INJECT("CLR_remove_license_object");
    return change_licences(license, object, false, "CLR_remove_license_object");
}
