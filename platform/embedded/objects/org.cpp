/* ORG_ (users, persons, groups, roles, members, sites, volumes) and PRV_ (privileges). */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <hdk/org.h>
#include <hdk/prv.h>

#include "qv_internal.h"
#include "qv_store.h"

namespace
{

// Answers queries on users, groups, roles, memberships, sites and volumes, and switches the
// session's group, all on top of the store. Public calls clear their outputs before anything can
// fail, then mostly hand over to a helper that checks that the store is open and that the tag has
// the right class before it reads. Finders treat a name without a match as success with an empty
// result, while a tag of the wrong class is an error. ORG_change_group and PRV_check_privilege ask
// for an active session instead of just an open store. No state is kept here.
int need_open(void)
{
    if (!st_is_open()) return qv_push_error(920001, "Not logged in");
    return 0;
}

/* The tag when it is an object of class cls (or a subclass). */
bool is_a(tag_t t, const char *cls)
{
    const st_class *c = st_class_by_name(cls);
    int oc = 0;
    return c && st_class_of(t, &oc) == 0 && st_is_descendant(oc, c->id);
}

// Returns the pushed error code, so that callers can write return bad(...) in one step.
int bad(tag_t t, const char *what)
{
    return qv_push_error(920002, "Not a %s (%u)", what, t);
}

/* Heap copy of a string attribute of an object of class cls. */
int ask_text(tag_t t, const char *cls, const char *attr, char **out)
{
    *out = nullptr;
    if (int rc = need_open()) return rc;
    if (!is_a(t, cls)) return bad(t, cls);
    std::string v;
    // v starts empty, so an attribute without a text gives the caller an empty heap string and not
    // a null pointer.
    st_get_string(t, attr, v);
    *out = st_strdup(v.c_str());
    return 0;
}

int ask_ref(tag_t t, const char *cls, const char *attr, tag_t *out)
{
    *out = NULLTAG;
    if (int rc = need_open()) return rc;
    if (!is_a(t, cls)) return bad(t, cls);
    // Unlike ask_text, this passes the store's own return code on to the caller.
    return st_get_tag(t, attr, out);
}

int find_named(const char *cls, const char *attr, const char *value, tag_t *out)
{
    *out = NULLTAG;
    if (int rc = need_open()) return rc;
    // A null name is not an error: it finds nothing. An empty name is not filtered out and goes to
    // the search.
    if (!value) return 0;
    *out = st_find_one(cls, attr, value);
    return 0;
}

} // namespace

int ORG_ask_groupmember_group(tag_t member, tag_t *group)
{
    *group = NULLTAG;
    QV_INJECT("ORG_ask_groupmember_group");
    return ask_ref(member, "GroupMember", "group", group);
}

int ORG_ask_groupmember_user(tag_t member, tag_t *user)
{
    *user = NULLTAG;
    QV_INJECT("ORG_ask_groupmember_user");
    return ask_ref(member, "GroupMember", "user", user);
}

int ORG_ask_group_name2(tag_t group, char **name)
{
    *name = nullptr;
    QV_INJECT("ORG_ask_group_name2");
    return ask_text(group, "Group", "name", name);
}

int ORG_find_group(const char *group_name, tag_t *group)
{
    *group = NULLTAG;
    QV_INJECT("ORG_find_group");
    return find_named("Group", "name", group_name, group);
}

int ORG_find_user2(const char *user_id, tag_t *user)
{
    *user = NULLTAG;
    QV_INJECT("ORG_find_user2");
    return find_named("User", "user_id", user_id, user);
}

int ORG_ask_user_identifier2(tag_t user, char **user_id)
{
    *user_id = nullptr;
    QV_INJECT("ORG_ask_user_identifier2");
    return ask_text(user, "User", "user_id", user_id);
}

int ORG_ask_user_login_group(tag_t user, tag_t *group)
{
    *group = NULLTAG;
    QV_INJECT("ORG_ask_user_login_group");
    // This is the default group stored with the user, not the group the session is working in,
    // which ORG_change_group sets.
    return ask_ref(user, "User", "default_group", group);
}

int ORG_find_role2(const char *role_name, tag_t *role)
{
    *role = NULLTAG;
    QV_INJECT("ORG_find_role2");
    return find_named("Role", "name", role_name, role);
}

// Turns the given names into tags once, then scans all memberships and compares tags. A null or
// empty name sets no condition, so leaving out all three returns every membership.
int ORG_find_groupmember_by_rolename(const char *role_name, const char *group_name, const char *user_id, int *count,
                                     tag_t **members)
{
    *count = 0;
    *members = nullptr;
    QV_INJECT("ORG_find_groupmember_by_rolename");
    if (int rc = need_open()) return rc;
    /* every given criterion must match; a name that names nothing matches nothing */
    tag_t role = NULLTAG, group = NULLTAG, user = NULLTAG;
    // The early return matters: a zero tag means "not given" in the loop below, so going on after
    // a failed search would match every role instead of none.
    if (role_name && *role_name && !(role = st_find_one("Role", "name", role_name))) return 0;
    if (group_name && *group_name && !(group = st_find_one("Group", "name", group_name))) return 0;
    if (user_id && *user_id && !(user = st_find_one("User", "user_id", user_id))) return 0;
    const st_class *gm = st_class_by_name("GroupMember");
    std::vector<tag_t> all;
    st_find_class(gm->id, all);
    std::vector<tag_t> out;
    for (tag_t m : all) {
        tag_t r = NULLTAG, g = NULLTAG, u = NULLTAG;
        st_get_tag(m, "role", &r);
        st_get_tag(m, "group", &g);
        st_get_tag(m, "user", &u);
        // Zero criteria are skipped. With role 5, no group and user 9, a membership (5, 3, 9) is
        // kept and (6, 3, 9) is dropped.
        if ((role && r != role) || (group && g != group) || (user && u != user)) continue;
        out.push_back(m);
    }
    // Without matches the array stays null and the count 0.
    if (!out.empty()) {
        *members = (tag_t *)st_alloc(out.size() * sizeof(tag_t));
        memcpy(*members, out.data(), out.size() * sizeof(tag_t));
    }
    *count = (int)out.size();
    return 0;
}

// Takes the first site whose is_local is not 0, or NULLTAG when there is none.
static tag_t local_site(void)
{
    const st_class *sc = st_class_by_name("Site");
    std::vector<tag_t> sites;
    st_find_class(sc->id, sites);
    for (tag_t s : sites) {
        int64_t local = 0;
        st_get_int(s, "is_local", &local);
        if (local) return s;
    }
    return NULLTAG;
}

int ORG_find_site2(const char *site_name, tag_t *site)
{
    *site = NULLTAG;
    QV_INJECT("ORG_find_site2");
    if (int rc = need_open()) return rc;
    if (!site_name || !*site_name) return 0;
    // LOCAL is a reserved word here: it is tested before the names, so it gives the site flagged
    // as local whatever that site is called.
    if (strcmp(site_name, "LOCAL") == 0) {
        *site = local_site();
        return 0;
    }
    *site = st_find_one("Site", "name", site_name);
    // Names win over ids: a site named "12" is found before the site whose id is 12.
    if (*site) return 0;
    /* a decimal site id */
    char *end = nullptr;
    long id = strtol(site_name, &end, 10);
    // The whole text must be a number: "12" is looked up as an id, while "12a" stops at the a and
    // finds nothing.
    if (end && *end == 0) {
        const st_class *sc = st_class_by_name("Site");
        std::vector<tag_t> sites;
        st_find_class(sc->id, sites);
        for (tag_t s : sites) {
            int64_t sid = 0;
            st_get_int(s, "site_id", &sid);
            if (sid == id) {
                *site = s;
                break;
            }
        }
    }
    return 0;
}

int ORG_ask_site_info2(tag_t site, char **name, int *site_id)
{
    *name = nullptr;
    *site_id = 0;
    QV_INJECT("ORG_ask_site_info2");
    if (int rc = need_open()) return rc;
    if (site == NULLTAG) {
        /* a local object's owning site: the local site's name, id 0 */
        std::string n;
        // The name is read from the local site, but site_id stays 0 as cleared above, not that
        // site's own id.
        st_get_string(local_site(), "name", n);
        *name = st_strdup(n.c_str());
        return 0;
    }
    if (!is_a(site, "Site")) return bad(site, "site");
    std::string n;
    int64_t id = 0;
    st_get_string(site, "name", n);
    st_get_int(site, "site_id", &id);
    *name = st_strdup(n.c_str());
    *site_id = (int)id;
    return 0;
}

// Switches the session to another group of its user. The role is ignored: the first membership
// that joins the user to the group decides.
int ORG_change_group(tag_t group, tag_t role)
{
    (void)role;
    QV_INJECT("ORG_change_group");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    if (!is_a(group, "Group")) return bad(group, "group");
    const st_class *gm = st_class_by_name("GroupMember");
    std::vector<tag_t> members;
    st_find_ref(gm->id, st_attr_of_class(gm->id, "user")->id, st_session_user(), members);
    for (tag_t m : members) {
        tag_t g = NULLTAG;
        st_get_tag(m, "group", &g);
        if (g == group) {
            // Group and membership are set together, so the session's membership belongs to its
            // group.
            st_session_set_group(group, m);
            return 0;
        }
    }
    // Reached without touching the session, so a refused change leaves the current group in place.
    return qv_push_error(920013, "The user is not a member of that group");
}

// Takes two steps, from the holder to its volume and from the volume to its name. A holder without
// a volume gives an empty string and return 0.
static int volume_name(tag_t holder, const char *cls, const char *attr, char **name)
{
    *name = nullptr;
    if (int rc = need_open()) return rc;
    if (!is_a(holder, cls)) return bad(holder, cls);
    tag_t v = NULLTAG;
    st_get_tag(holder, attr, &v);
    std::string n;
    if (v) st_get_string(v, "name", n);
    *name = st_strdup(n.c_str());
    return 0;
}

int ORG_ask_user_default_volume2(tag_t user, char **volume_name_out)
{
    *volume_name_out = nullptr;
    QV_INJECT("ORG_ask_user_default_volume2");
    return volume_name(user, "User", "default_volume", volume_name_out);
}

int ORG_ask_group_volume_name2(tag_t group, char **volume_name_out)
{
    *volume_name_out = nullptr;
    QV_INJECT("ORG_ask_group_volume_name2");
    return volume_name(group, "Group", "volume", volume_name_out);
}

int ORG_ask_os_user_name2(tag_t user, char **name)
{
    *name = nullptr;
    QV_INJECT("ORG_ask_os_user_name2");
    return ask_text(user, "User", "os_user_name", name);
}

int ORG_ask_person_name2(tag_t person, char **name)
{
    *name = nullptr;
    QV_INJECT("ORG_ask_person_name2");
    return ask_text(person, "Person", "person_name", name);
}

int ORG_ask_user_person_name2(tag_t user, char **name)
{
    *name = nullptr;
    QV_INJECT("ORG_ask_user_person_name2");
    tag_t person = NULLTAG;
    if (int rc = ask_ref(user, "User", "person", &person)) return rc;
    std::string n;
    // A user without a person is no error; the name is then an empty string.
    if (person) st_get_string(person, "person_name", n);
    *name = st_strdup(n.c_str());
    return 0;
}

int ORG_ask_role_name2(tag_t role, char **name)
{
    *name = nullptr;
    QV_INJECT("ORG_ask_role_name2");
    return ask_text(role, "Role", "name", name);
}

int ORG_ask_person_attribute2(tag_t person, const char *attribute, char **value)
{
    *value = nullptr;
    QV_INJECT("ORG_ask_person_attribute2");
    if (int rc = need_open()) return rc;
    if (!is_a(person, "Person")) return bad(person, "person");
    if (!attribute) return qv_push_error(920009, "No attribute name");
    const st_class *pc = st_class_by_name("Person");
    // The two lists run in parallel: the value at an index belongs to the name at the same index.
    // With names {"mail", "phone"} and values {"x", "7"}, asking for "phone" gives "7".
    st_value names, vals;
    st_get(person, st_attr_of_class(pc->id, "attribute_names")->id, names);
    st_get(person, st_attr_of_class(pc->id, "attribute_values")->id, vals);
    std::string v;
    // The first matching name that has a value wins. The index test covers a value list shorter
    // than the name list; a name without a value, like an unknown one, gives an empty string.
    for (size_t i = 0; i < names.s.size(); i++)
        if (names.s[i] == attribute && i < vals.s.size()) {
            v = vals.s[i];
            break;
        }
    *value = st_strdup(v.c_str());
    return 0;
}

int PRV_check_privilege(tag_t object, const char *privilege, logical *granted)
{
    *granted = false;
    QV_INJECT("PRV_check_privilege");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    if (!st_tag_valid(object)) return qv_push_error(920002, "Invalid object tag %u", object);
    if (!privilege) return qv_push_error(920009, "No privilege name");
    // Names are compared with case, so "read" is not READ and ends in the error at the bottom.
    if (strcmp(privilege, "READ") == 0) {
        *granted = true;
        return 0;
    }
    if (strcmp(privilege, "WRITE") == 0) {
        /* the owning site is not considered here */
        *granted = st_can_write(object) ? true : false;
        return 0;
    }
    // An unknown privilege is an error and not a refusal, so callers must look at the return code
    // before granted.
    return qv_push_error(920009, "Unknown privilege '%s'", privilege);
}
