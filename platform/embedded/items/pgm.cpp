/* PGM_: projects as far as objects are assigned to them.
 *
 * An object's projects are its project_list; an object in at least one project has its own
 * ProjectObjectRelation (top_level_proj_obj = the object). Assignment and removal lock the object
 * themselves and are stored at once; team and activation changes stay pending on the locked
 * project until the program saves it. */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <hdk/pgm.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// These limits are compared with strlen, so they count bytes and leave out the terminating zero:
// an id of 64 bytes passes and one of 65 is refused.
const size_t k_id_max = 64, k_name_max = 32, k_desc_max = 240;

// Finds the relation by searching on its reference back to the object, because the object holds no
// tag of it. NULLTAG means the object has no relation yet, which tells PGM_assign_objects to
// create one. If several were found, the first would be used.
tag_t own_por(tag_t object)
{
    std::vector<tag_t> v;
    it_find_ref("ProjectObjectRelation", "top_level_proj_obj", object, v);
    return v.empty() ? NULLTAG : v[0];
}

// Shared by assignment and removal, and run before either changes anything, so a bad tag late in a
// list cannot leave the earlier objects already processed. Both lists need at least one entry. The
// first tag that fails its check decides the returned error.
int check_args(int project_count, const tag_t *projects, int object_count, const tag_t *objects, const char *call)
{
    if (project_count < 1 || projects == nullptr || object_count < 1 || objects == nullptr)
        return qv_push_error(HDK_bad_argument, "%s: bad arguments", call);
    for (int i = 0; i < project_count; ++i)
        if (int rc = it_check(projects[i], "Project", call)) return rc;
    for (int i = 0; i < object_count; ++i)
        if (int rc = it_check(objects[i], "WorkspaceObject", call)) return rc;
    return 0;
}

// Merges tags into a list attribute, keeping the existing order and putting new ones at the end.
// Each tag is looked up in the growing list, so repeats within the input are dropped too: {A, B}
// plus {B, C, C} becomes {A, B, C}. A count of zero is accepted even with a null pointer.
int add_tags(tag_t project, const char *attr, int count, const tag_t *tags, const char *call)
{
    int rc = it_check(project, "Project", call);
    if (rc == 0 && (count < 0 || (count > 0 && tags == nullptr)))
        rc = qv_push_error(HDK_bad_argument, "%s: bad arguments", call);
    std::vector<tag_t> v;
    if (rc == 0) rc = it_get_tags(project, attr, v);
    if (rc != 0) return rc;
    for (int i = 0; i < count; ++i)
        if (std::find(v.begin(), v.end(), tags[i]) == v.end()) v.push_back(tags[i]);
    return it_set_tags(project, attr, v);
}

} // namespace

// An unknown, null or empty id is no error: the call returns 0 and leaves NULLTAG, so callers must
// test the tag as well as the return code.
int PGM_find(const char *project_id, tag_t *project)
{
    *project = NULLTAG;
    QV_INJECT("PGM_find");
    if (project_id != nullptr && *project_id != '\0') *project = it_find_one("Project", "project_id", project_id);
    return 0;
}

// Arguments and uniqueness are checked before anything is created, so a refused call leaves no
// object behind. The new project is saved here, unlike later team and activation changes, and
// starts active so that objects can be assigned to it at once.
int PGM_create_project(const char *project_id, const char *name, const char *description, tag_t *project)
{
    *project = NULLTAG;
    QV_INJECT("PGM_create_project");
    if (project_id == nullptr || *project_id == '\0') return qv_push_error(HDK_bad_argument, "A project needs an id");
    if (strlen(project_id) > k_id_max || (name && strlen(name) > k_name_max) ||
        (description && strlen(description) > k_desc_max))
        return qv_push_error(HDK_text_too_long, "Project id, name or description too long");
    // Later lookups go by id through it_find_one, which yields a single tag, so two projects with
    // one id could not be told apart.
    if (it_find_one("Project", "project_id", project_id) != NULLTAG)
        return qv_push_error(HDK_duplicate, "Project '%s' exists already", project_id);
    tag_t p = NULLTAG;
    int rc = st_create(it_cls("Project"), &p);
    // Every step runs only while rc is still 0, so the first failure skips the rest, including the
    // save, and its code reaches the caller.
    if (rc == 0) rc = it_set_str(p, "project_id", project_id);
    if (rc == 0) rc = it_set_str(p, "project_name", name ? name : "");
    if (rc == 0) rc = it_set_str(p, "project_desc", description ? description : "");
    if (rc == 0) rc = it_set_log(p, "is_active", true);
    if (rc == 0) rc = st_save(1, &p, false, false);
    if (rc != 0) {
        // The half-built project is dropped from the session. The test is needed because st_create
        // itself may have failed, leaving p at NULLTAG.
        if (p != NULLTAG) st_unload(p);
        return rc;
    }
    *project = p;
    return 0;
}

int PGM_ask_id2(tag_t project, char **project_id)
{
    *project_id = nullptr;
    QV_INJECT("PGM_ask_id2");
    return it_ask_text(project, "Project", "project_id", "PGM_ask_id2", project_id);
}

int PGM_ask_name2(tag_t project, char **name)
{
    *name = nullptr;
    QV_INJECT("PGM_ask_name2");
    return it_ask_text(project, "Project", "project_name", "PGM_ask_name2", name);
}

// A failed check reports the project as inactive, so the flag means something only when the return
// code is 0.
int PGM_is_project_active(tag_t project, logical *active)
{
    *active = false;
    QV_INJECT("PGM_is_project_active");
    int rc = it_check(project, "Project", "PGM_is_project_active");
    bool b = false;
    if (rc == 0) rc = it_get_log(project, "is_active", &b);
    *active = b;
    return rc;
}

// Sets the flag without saving. PGM_assign_objects reads it and refuses inactive projects, while
// PGM_remove_objects does not look at it, so objects can still be taken out of an inactive
// project.
int PGM_activate_project(tag_t project, logical active)
{
    QV_INJECT("PGM_activate_project");
    int rc = it_check(project, "Project", "PGM_activate_project");
    if (rc == 0) rc = it_set_log(project, "is_active", active != 0);
    return rc;
}

// Replaces the whole team, in contrast to PGM_add_members and PGM_add_author_members, which merge.
// An empty list therefore clears the members or privileged members, and a NULLTAG admin is passed
// on as it is. The lists are stored as given, with no removal of duplicates.
int PGM_assign_team(tag_t project, int member_count, const tag_t *members, tag_t admin, int privileged_count,
                    const tag_t *privileged)
{
    QV_INJECT("PGM_assign_team");
    int rc = it_check(project, "Project", "PGM_assign_team");
    if (rc == 0 && (member_count < 0 || (member_count > 0 && members == nullptr) || privileged_count < 0 ||
                    (privileged_count > 0 && privileged == nullptr)))
        rc = qv_push_error(HDK_bad_argument, "PGM_assign_team: bad arguments");
    // With a count of zero the pointer may be null; both iterators are then equal and the vector
    // is empty.
    if (rc == 0) rc = it_set_tags(project, "team_members", std::vector<tag_t>(members, members + member_count));
    if (rc == 0) rc = it_set_tag(project, "team_admin", admin);
    if (rc == 0)
        rc = it_set_tags(project, "privileged_members", std::vector<tag_t>(privileged, privileged + privileged_count));
    return rc;
}

int PGM_add_members(tag_t project, int count, const tag_t *members)
{
    QV_INJECT("PGM_add_members");
    return add_tags(project, "team_members", count, members, "PGM_add_members");
}

int PGM_add_author_members(tag_t project, int count, const tag_t *users)
{
    QV_INJECT("PGM_add_author_members");
    return add_tags(project, "privileged_members", count, users, "PGM_add_author_members");
}

// Works object by object, with a save for each. If the third of five objects fails, the first two
// stay assigned and the last two are never touched, so a caller that gets an error must not assume
// that nothing was stored.
int PGM_assign_objects(int project_count, const tag_t *projects, int object_count, const tag_t *objects)
{
    QV_INJECT("PGM_assign_objects");
    int rc = check_args(project_count, projects, object_count, objects, "PGM_assign_objects");
    if (rc != 0) return rc;
    // All projects are tested before the first object is locked, so one inactive project refuses
    // the whole call. The flag starts as false, so a read that leaves it unset also counts as
    // inactive.
    for (int i = 0; i < project_count; ++i) {
        bool active = false;
        it_get_log(projects[i], "is_active", &active);
        if (!active) return qv_push_error(HDK_project_inactive, "The project is not active");
    }
    for (int k = 0; rc == 0 && k < object_count; ++k) {
        tag_t obj = objects[k];
        bool took = false;
        rc = it_link_begin(obj, &took);
        if (rc != 0) break;
        std::vector<tag_t> list;
        it_get_tags(obj, "project_list", list);
        // Projects already in the list are skipped, so repeating an assignment adds no second
        // entry.
        for (int i = 0; i < project_count; ++i)
            if (std::find(list.begin(), list.end(), projects[i]) == list.end()) list.push_back(projects[i]);
        rc = it_set_tags(obj, "project_list", list, true);
        tag_t owning = NULLTAG;
        it_get_tag(obj, "owning_project", &owning);
        // The first project of the call becomes the owner only if the object has none. An object
        // owned by A and now assigned to B and C stays with A; one without an owner goes to B.
        if (rc == 0 && owning == NULLTAG) rc = it_set_tag(obj, "owning_project", projects[0], true);
        tag_t por = own_por(obj);
        bool new_por = por == NULLTAG;
        if (rc == 0 && new_por) {
            rc = st_create(it_cls("ProjectObjectRelation"), &por);
            if (rc == 0) rc = it_set_tag(por, "top_level_proj_obj", obj);
            if (rc == 0) rc = it_set_tag(por, "owning_project", projects[0]);
        } else if (rc == 0) {
            rc = st_lock(por, true, false);
        }
        // The date is renewed even if all the projects were in the list before, since this step
        // does not depend on whether the list grew.
        if (rc == 0) rc = it_set_int(por, "proj_list_mod_date", st_date_pack(st_now()), true);
        if (rc == 0) {
            // The relation and the object go into one save call, so the new list and its date are
            // stored together.
            tag_t both[2] = {por, obj};
            rc = st_save(2, both, false, false);
        }
        // A relation created for an object that then failed is unloaded, and the next line must
        // not unlock it afterwards.
        if (rc != 0 && new_por && por != NULLTAG) st_unload(por);
        if (por != NULLTAG && !(rc != 0 && new_por)) st_unlock(por);
        // The flag comes from it_link_begin. When it is false the object's lock is left alone for
        // whoever holds it.
        if (took) st_unlock(obj);
    }
    return rc;
}

int PGM_remove_objects(int project_count, const tag_t *projects, int object_count, const tag_t *objects)
{
    QV_INJECT("PGM_remove_objects");
    int rc = check_args(project_count, projects, object_count, objects, "PGM_remove_objects");
    if (rc != 0) return rc;
    /* a project the object does not hold itself (only through a parent) cannot be removed */
    for (int k = 0; k < object_count; ++k) {
        // Checks all pairs of object and project first, so a missing assignment on the last object
        // is found before the first one is changed.
        std::vector<tag_t> list;
        it_get_tags(objects[k], "project_list", list);
        for (int i = 0; i < project_count; ++i)
            if (std::find(list.begin(), list.end(), projects[i]) == list.end())
                return qv_push_error(HDK_bad_argument, "The object is not assigned to that project itself");
    }
    for (int k = 0; rc == 0 && k < object_count; ++k) {
        tag_t obj = objects[k];
        bool took = false;
        rc = it_link_begin(obj, &took);
        if (rc != 0) break;
        std::vector<tag_t> list;
        it_get_tags(obj, "project_list", list);
        // Removes all copies of the project from the list, and does nothing if the same project
        // was passed twice and is already gone.
        for (int i = 0; i < project_count; ++i)
            list.erase(std::remove(list.begin(), list.end(), projects[i]), list.end());
        rc = it_set_tags(obj, "project_list", list, true);
        tag_t owning = NULLTAG;
        it_get_tag(obj, "owning_project", &owning);
        // The owner must be one of the object's remaining projects. With list {A, B, C} and owner
        // A, removing A makes B the owner; removing all three sets NULLTAG. An owner that is still
        // listed is kept.
        if (rc == 0 && owning != NULLTAG && std::find(list.begin(), list.end(), owning) == list.end())
            rc = it_set_tag(obj, "owning_project", list.empty() ? NULLTAG : list[0], true);
        rc = it_link_end(obj, took, rc);
        tag_t por = own_por(obj);
        // The relation exists to mark an object that is in at least one project, so it is deleted
        // when the list becomes empty. This comes after it_link_end has succeeded; on a failure
        // the relation stays.
        if (rc == 0 && list.empty() && por != NULLTAG) rc = st_delete(1, &por, false);
    }
    return rc;
}
