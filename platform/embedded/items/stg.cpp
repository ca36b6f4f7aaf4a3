/* STG_: volumes. A volume is a folder inside the site folder (its `path` is relative to it);
 * imports of the session go to the current volume: the one set with STG_set_current_volume, else
 * the user's default volume, else the site's default. */
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <hdk/stg.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

tag_t g_current_volume = NULLTAG;

bool has_access(tag_t volume, tag_t group, tag_t user)
{
    bool open = false;
    it_get_log(volume, "open_to_all", &open);
    if (open) return true;
    bool admin = false;
    if (user != NULLTAG) it_get_log(user, "sys_admin", &admin);
    if (admin) return true;
    std::vector<tag_t> groups, users;
    it_get_tags(volume, "access_groups", groups);
    it_get_tags(volume, "access_users", users);
    for (tag_t g : groups)
        if (g != NULLTAG && g == group) return true;
    for (tag_t u : users)
        if (u != NULLTAG && u == user) return true;
    return false;
}

} // namespace

void stg_session_reset(void)
{
    g_current_volume = NULLTAG;
}

int stg_volume_dir(tag_t volume, std::string &dir)
{
    dir.clear();
    std::string path, name;
    it_get_str(volume, "path", path);
    it_get_str(volume, "name", name);
    if (path.empty()) path = "volumes/" + name;
    /* the path is the site's own; still never leave the site folder */
    if (path.find("..") != std::string::npos || name.empty())
        return qv_push_error(HDK_file_error, "Volume '%s' has no usable folder", name.c_str());
    dir = std::string(st_dir()) + "/" + path;
    std::string parent = dir.substr(0, dir.find_last_of('/'));
    mkdir(parent.c_str(), 0700);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return qv_push_error(HDK_file_error, "Cannot create the folder of volume '%s'", name.c_str());
    return 0;
}

int stg_current_volume(tag_t *volume, std::string &dir)
{
    *volume = g_current_volume;
    if (*volume == NULLTAG || !st_tag_valid(*volume)) {
        tag_t user = st_session_user();
        if (user != NULLTAG) it_get_tag(user, "default_volume", volume);
    }
    if (*volume == NULLTAG) {
        std::string name = st_meta("site.default_volume");
        *volume = it_find_one("Volume", "name", name.empty() ? "volume1" : name.c_str());
    }
    if (*volume == NULLTAG) return qv_push_error(HDK_file_error, "No volume to store files in");
    return stg_volume_dir(*volume, dir);
}

int STG_find2(const char *volume_name, tag_t *volume)
{
    *volume = NULLTAG;
    QV_INJECT("STG_find2");
    if (volume_name != nullptr && *volume_name != '\0') *volume = it_find_one("Volume", "name", volume_name);
    return 0;
}

int STG_ask_name2(tag_t volume, char **name)
{
    *name = nullptr;
    QV_INJECT("STG_ask_name2");
    return it_ask_text(volume, "Volume", "name", "STG_ask_name2", name);
}

int STG_check_access(tag_t volume, tag_t group, tag_t user, int *granted)
{
    *granted = 0;
    QV_INJECT("STG_check_access");
    int rc = it_check(volume, "Volume", "STG_check_access");
    if (rc == 0) *granted = has_access(volume, group, user) ? 1 : 0;
    return rc;
}

int STG_set_current_volume(tag_t volume, const char *volume_name)
{
    QV_INJECT("STG_set_current_volume");
    tag_t v = volume;
    if (v == NULLTAG && volume_name != nullptr && *volume_name != '\0') v = it_find_one("Volume", "name", volume_name);
    if (v == NULLTAG || !it_is(v, "Volume"))
        return qv_push_error(HDK_no_such_type, "No volume '%s'", volume_name ? volume_name : "");
    if (!has_access(v, st_session_group(), st_session_user()))
        return qv_push_error(PRV_no_write_access, "No access to volume '%s'", volume_name ? volume_name : "");
    std::string dir;
    int rc = stg_volume_dir(v, dir);
    if (rc == 0) g_current_volume = v;
    return rc;
}
