/* DIR_: folders and other containers with a `contents` list (activities). Insertions and removals
 * lock the container themselves and are stored at once. */
#include <algorithm>
#include <string>
#include <vector>

#include <hdk/dir.h>

#include "qv_internal.h"
#include "qv_items.h"
#include "qv_structure.h"

namespace
{

int check_container(tag_t container, const char *call)
{
    int rc = it_check(container, nullptr, call);
    if (rc != 0) return rc;
    int cls = 0;
    st_class_of(container, &cls);
    if (it_attr(cls, "contents") == 0) return qv_push_error(HDK_invalid_tag, "%s: the object has no contents", call);
    return 0;
}

/* The user's Newstuff folder, made when missing. */
int newstuff_folder(tag_t user, tag_t *folder)
{
    *folder = NULLTAG;
    it_get_tag(user, "newstuff_folder", folder);
    if (*folder != NULLTAG && st_tag_valid(*folder)) return 0;
    tag_t f = NULLTAG;
    int rc = st_create(it_cls("Folder"), &f);
    if (rc == 0) rc = it_set_str(f, "object_name", "Newstuff");
    if (rc == 0) rc = it_set_tag(f, "owning_user", user);
    if (rc != 0) {
        if (f != NULLTAG) st_unload(f);
        return rc;
    }
    /* the user record is the site's: lock it without the access rule for this one link */
    bool took = !st_is_locked(user);
    rc = took ? st_lock(user, true, false) : 0;
    if (rc == 0) rc = it_set_tag(user, "newstuff_folder", f, true);
    if (rc == 0) {
        tag_t both[2] = {f, user};
        rc = st_save(2, both, false, false);
    }
    if (took) st_unlock(user);
    if (rc != 0) {
        st_unload(f);
        return rc;
    }
    st_unlock(f);
    *folder = f;
    return 0;
}

int refuse_cycle(tag_t container, tag_t object)
{
    std::string outer, inner;
    it_get_str(container, "object_name", outer);
    it_get_str(object, "object_name", inner);
    if (container == object)
        return qv_push_error(QV_STRUCTURE_CYCLE, "Folder '%s' cannot be filed into itself", inner.c_str());
    return qv_push_error(QV_STRUCTURE_CYCLE, "Folder '%s' cannot be filed into '%s', which it contains", inner.c_str(),
                         outer.c_str());
}

} // namespace

int DIR_ask_references(tag_t folder, int order, int *count, tag_t **contents)
{
    (void)order;
    *count = 0;
    *contents = nullptr;
    QV_INJECT("DIR_ask_references");
    int rc = check_container(folder, "DIR_ask_references");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(folder, "contents", v);
    *count = (int)v.size();
    *contents = it_heap_tags(v);
    return rc;
}

int DIR_insert(tag_t folder, tag_t object, int position)
{
    QV_INJECT("DIR_insert");
    int rc = check_container(folder, "DIR_insert");
    if (rc == 0) rc = it_check(object, nullptr, "DIR_insert");
    if (rc != 0) return rc;
    int cls = 0;
    st_class_of(folder, &cls);
    const uint32_t contents = it_attr(cls, "contents");
    if (st_list_has(folder, contents, object)) return qv_push_error(DIR_already_in_folder, "ALREADY IN FOLDER");
    /* filed into itself or below itself, a folder would contain itself: no walk down would end */
    if (it_reaches(object, folder, "contents")) return refuse_cycle(folder, object);
    bool took = false;
    rc = it_link_begin(folder, &took);
    if (rc != 0) return rc;
    if (st_list_has(folder, contents, object)) /* as stored under the lock */
        return it_link_end(folder, took, qv_push_error(DIR_already_in_folder, "ALREADY IN FOLDER"));
    std::vector<tag_t> v;
    it_get_tags(folder, "contents", v);
    if (position < 0 || (size_t)position >= v.size()) {
        /* at the end: a folder keeps its contents one row per entry, so the insertion costs the
         * same in a folder of ten thousand entries as in an empty one */
        rc = st_append_through(folder, contents, object);
        if (rc != -1) {
            if (took) st_unlock(folder);
            return rc;
        }
        v.push_back(object);
    } else {
        v.insert(v.begin() + position, object);
    }
    rc = it_set_tags(folder, "contents", v, true);
    return it_link_end(folder, took, rc);
}

int DIR_remove(tag_t folder, tag_t object)
{
    QV_INJECT("DIR_remove");
    int rc = check_container(folder, "DIR_remove");
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(folder, "contents", v);
    if (rc != 0) return rc;
    if (std::find(v.begin(), v.end(), object) == v.end()) return qv_push_error(DIR_not_in_folder, "NOT IN FOLDER");
    bool took = false;
    rc = it_link_begin(folder, &took);
    if (rc != 0) return rc;
    it_get_tags(folder, "contents", v);
    v.erase(std::remove(v.begin(), v.end(), object), v.end());
    rc = it_set_tags(folder, "contents", v, true);
    return it_link_end(folder, took, rc);
}

int DIR_user_update_newstuff_folder(tag_t object)
{
    QV_INJECT("DIR_user_update_newstuff_folder");
    int rc = it_check(object, nullptr, "DIR_user_update_newstuff_folder");
    tag_t user = st_session_user(), folder = NULLTAG;
    if (rc == 0 && user == NULLTAG) rc = qv_push_error(HDK_not_logged_in, "Not logged in");
    if (rc == 0) rc = newstuff_folder(user, &folder);
    if (rc == 0) rc = DIR_insert(folder, object, 999999);
    return rc;
}
