/* Login, logout, the session's switches and applications (HDK_ and RUX_ session
 * calls), and preferences (CONF_). */
#include <cstring>
#include <map>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <sodium.h>

#include <hdk/conf.h>
#include <hdk/hdk_session.h>
#include <hdk/rux.h>

#include "qv_internal.h"
#include "qv_store.h"

// Runs the login session on top of the store and keeps two things for its length: preference
// overrides and the identified application. Both ways in, with a password or by the
// operating-system user, meet in login(), which opens the store, finds the user, group and
// membership, and only then begins the store's session. Both ways out meet in end_session(), which
// drops what other modules hold for the session before ending it; the exit calls then close the
// store as well. Every public call carries a QV_INJECT point, so a test can make it fail by name.
void rux_drop_enquiries(void);
void ent_drop_facets(void);
void qv_items_session_reset(void);
void stg_session_begin(void);

namespace
{

// Overrides set by CONF_set_char_values, by preference name. CONF_ask_char_value looks here before
// the site's own values, and end_session empties the map so that the next login does not inherit
// them.
std::map<std::string, std::vector<std::string>> g_session_prefs;
int g_app_id = 0;

// Refusals of a login made here share one code and differ only in the text. A null user is shown
// as "(none)", because a null pointer must not reach %s.
int refuse(const char *why, const char *user)
{
    return qv_push_error(920013, "Login refused for user '%s': %s", user ? user : "(none)", why);
}

// Works backwards from the user: collects the GroupMember objects whose "user" refers to it and
// returns the first whose "group" matches, or NULLTAG when the user does not belong to the group.
tag_t member_of(tag_t user, tag_t group)
{
    const st_class *gm = st_class_by_name("GroupMember");
    if (!gm) return NULLTAG;
    std::vector<tag_t> members;
    st_find_ref(gm->id, st_attr_of_class(gm->id, "user")->id, user, members);
    for (tag_t m : members) {
        // Starts from NULLTAG for each member, so a membership whose group cannot be read does not
        // match on the value of the one before.
        tag_t g = NULLTAG;
        st_get_tag(m, "group", &g);
        if (g == group) return m;
    }
    return NULLTAG;
}

// The store's own session ends last, after the enquiries, facets, item state and preferences that
// belong to it are gone. Callers test st_session_active() first.
void end_session(void)
{
    rux_drop_enquiries();
    ent_drop_facets();
    qv_items_session_reset();
    g_session_prefs.clear();
    g_app_id = 0;
    st_session_end();
}

/* Logs the user in; the password is checked only when check_password is set. */
int login(const char *user_id, const char *password, const char *group_name, bool check_password)
{
    // A second login replaces the first. The old session ends before anything is checked, so a
    // refused login leaves nobody logged in.
    if (st_session_active()) end_session();
    // The user and group lookups below read the store, so it has to be open first; its error code
    // is passed on unchanged.
    if (int rc = st_open(qv_data_dir())) return rc;
    if (!user_id || !*user_id) return refuse("no user given", user_id);
    tag_t user = st_find_one("User", "user_id", user_id);
    if (!user) return refuse("unknown user", user_id);
    if (check_password) {
        std::string hash;
        st_get_string(user, "password_hash", hash);
        if (sodium_init() < 0) return qv_push_error(920014, "Cannot initialise the crypto library");
        // A user without a stored hash cannot log in by password, whatever is given. The hash text
        // carries its own salt and cost settings, so the verification needs only it and the
        // password; 0 means they match.
        if (!password || hash.empty() || crypto_pwhash_str_verify(hash.c_str(), password, strlen(password)) != 0)
            return refuse("wrong password", user_id);
    }
    // No group name, or an empty one, means the user's default group. A user without a default
    // group and a name that is not found both leave NULLTAG and get the same refusal.
    tag_t group = NULLTAG;
    if (!group_name || !*group_name)
        st_get_tag(user, "default_group", &group);
    else
        group = st_find_one("Group", "name", group_name);
    if (!group) return refuse("no such group", user_id);
    // Membership is required for the default group too, and the session is begun with the
    // GroupMember object found here.
    tag_t member = member_of(user, group);
    if (!member) return refuse("not a member of the group", user_id);
    int64_t sa = 0;
    st_get_int(user, "sys_admin", &sa);
    if (int rc = st_session_begin(user, group, member, sa != 0)) return rc;
    stg_session_begin();
    // Site creation stores each entry of the definition's "texts" under "text." plus its key, so
    // this reads the entry "DefaultDateFormat". Without one the current format stays.
    std::string fmt = st_meta("text.DefaultDateFormat");
    if (!fmt.empty()) qv_set_default_date_format(fmt.c_str());
    return 0;
}

} // namespace

/* ------------------------------------------------------------------ */
/* HDK_                                                               */
/* ------------------------------------------------------------------ */

int HDK_initialize_text_services(int flags)
{
    (void)flags;
    QV_INJECT("HDK_initialize_text_services");
    return 0;
}

int HDK_init_module(const char *user_id, const char *password, const char *group)
{
    QV_INJECT("HDK_init_module");
    return login(user_id, password, group, true);
}

// Logs in the operating-system user without a password, if the site allows it. The store is opened
// here, ahead of login(), because the permission itself is a site setting.
int HDK_auto_login(void)
{
    QV_INJECT("HDK_auto_login");
    if (int rc = st_open(qv_data_dir())) return rc;
    // Site creation writes a JSON true as the text "true", so both true and "true" in the site
    // file switch this on; a missing setting keeps it off.
    if (st_meta("site.auto_login") != "true")
        return qv_push_error(920013, "Automatic login is not allowed on this site");
    // Goes by the effective user id of the process, not by an environment variable that the caller
    // could set.
    struct passwd *pw = getpwuid(geteuid());
    if (!pw || !pw->pw_name) return qv_push_error(920013, "Automatic login: cannot tell the operating-system user");
    return login(pw->pw_name, nullptr, "", false);
}

// Ends the session and also closes the store, unlike RUX_logout, which leaves the store open.
// Calling it with nobody logged in is no error.
int HDK_exit_module(logical end_session_flag)
{
    (void)end_session_flag;
    QV_INJECT("HDK_exit_module");
    if (st_session_active()) end_session();
    st_close();
    return 0;
}

// Only switching the bypass on needs the privilege; any logged-in user may switch it off.
int HDK_set_bypass(logical on)
{
    QV_INJECT("HDK_set_bypass");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    if (on && !st_session_admin()) return qv_push_error(920012, "The bypass needs system-administration privilege");
    st_set_bypass(on ? true : false);
    return 0;
}

/* ------------------------------------------------------------------ */
/* RUX_ session calls                                                 */
/* ------------------------------------------------------------------ */

int RUX_is_running(logical *running)
{
    *running = st_session_active() ? true : false;
    QV_INJECT("RUX_is_running");
    return 0;
}

int RUX_logout(logical release_locks)
{
    (void)release_locks;
    QV_INJECT("RUX_logout");
    if (st_session_active()) end_session();
    return 0;
}

int RUX_exit_module(void)
{
    QV_INJECT("RUX_exit_module");
    if (st_session_active()) end_session();
    st_close();
    return 0;
}

int RUX_get_user(char **user_id, tag_t *user)
{
    *user_id = nullptr;
    *user = NULLTAG;
    // The results are cleared above this line, so a caller sees null and NULLTAG after an injected
    // failure as well as after a real one.
    QV_INJECT("RUX_get_user");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    std::string id;
    st_get_string(st_session_user(), "user_id", id);
    *user_id = st_strdup(id.c_str());
    *user = st_session_user();
    return 0;
}

int RUX_ask_member(tag_t *member)
{
    *member = NULLTAG;
    QV_INJECT("RUX_ask_member");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    *member = st_session_member();
    return 0;
}

// Needs an open store but no login. An object of a class derived from User is accepted too, since
// the test is on descent and not on the class itself.
int RUX_ask_user_id(tag_t user, char **user_id)
{
    *user_id = nullptr;
    QV_INJECT("RUX_ask_user_id");
    std::string id;
    int cls = 0;
    const st_class *uc = st_class_by_name("User");
    if (!st_is_open() || st_class_of(user, &cls) != 0 || !uc || !st_is_descendant(cls, uc->id))
        return qv_push_error(920002, "Not a user (%u)", user);
    st_get_string(user, "user_id", id);
    *user_id = st_strdup(id.c_str());
    return 0;
}

int RUX_is_user_sa(logical *is_sa)
{
    *is_sa = false;
    QV_INJECT("RUX_is_user_sa");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    *is_sa = st_session_admin() ? true : false;
    return 0;
}

// One call for several switches: the setting chooses which value argument counts. The double, tag
// and text values are not used by the settings handled here.
int RUX_set_env_info(int setting, logical l_value, int i_value, double d_value, tag_t t_value, const char *s_value)
{
    (void)d_value;
    (void)t_value;
    (void)s_value;
    QV_INJECT("RUX_set_env_info");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    switch (setting) {
    case RUX_wildcard_character_any:
        if (i_value < 0 || i_value > 255) return qv_push_error(920009, "Bad wildcard character %d", i_value);
        // The store takes both wildcard characters together, so the one not being changed is read
        // back and passed again: i_value 42 sets '*' here and keeps the current st_wild_one().
        st_set_wild((char)i_value, st_wild_one());
        return 0;
    case RUX_wildcard_character_one:
        if (i_value < 0 || i_value > 255) return qv_push_error(920009, "Bad wildcard character %d", i_value);
        st_set_wild(st_wild_any(), (char)i_value);
        return 0;
    case RUX_bypass_attr_update:
        /* false: saves stop stamping the modification date and user */
        st_set_stamp_mod(l_value ? true : false);
        return 0;
    case RUX_bypass_access_check:
        if (l_value && !st_session_admin())
            return qv_push_error(920012, "Switching access checks off needs system-administration privilege");
        st_set_bypass(l_value ? true : false);
        return 0;
    // Accepted without effect, so callers that set it do not fail.
    case RUX_enable_set_attr_callbacks: return 0;
    default: return qv_push_error(920009, "Unknown environment setting %d", setting);
    }
}

int RUX_register_application(const char *name, const char *name2, int *app_id, int *app_code)
{
    (void)name2;
    *app_id = *app_code = 0;
    QV_INJECT("RUX_register_application");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    // The limit of 32 counts bytes, as strlen does, so a name with multi-byte UTF-8 characters
    // holds fewer than 32 of them.
    if (!name || !*name || strlen(name) > 32) return qv_push_error(920009, "Bad application name");
    return st_app_register(name, app_id, app_code);
}

int RUX_identify_application(int app_id, int app_code, logical identify)
{
    (void)app_code;
    QV_INJECT("RUX_identify_application");
    // Identifying replaces the application set before; with identify false the id returns to 0,
    // the value it also has after a session ends.
    g_app_id = identify ? app_id : 0;
    return 0;
}

int RUX_is_application_registered(const char *name, const char *name2, logical *registered)
{
    (void)name2;
    *registered = false;
    QV_INJECT("RUX_is_application_registered");
    // The platform's own name counts as registered without asking the store; other names depend on
    // its table.
    if (name && strcmp(name, "Quenvale") == 0)
        *registered = true;
    else
        *registered = st_app_registered(name) ? true : false;
    return 0;
}

/* ------------------------------------------------------------------ */
/* CONF_: preferences of the site; values set in a session stay in it */
/* ------------------------------------------------------------------ */

int CONF_ask_char_value(const char *name, int index, char **value)
{
    *value = nullptr;
    QV_INJECT("CONF_ask_char_value");
    if (!name) return qv_push_error(920009, "No preference name");
    std::vector<std::string> vals;
    // A session override hides the site's values completely, even when it holds fewer of them. The
    // store needs to be open only when there is no override.
    auto it = g_session_prefs.find(name);
    if (it != g_session_prefs.end())
        vals = it->second;
    else if (!st_is_open() || st_pref(name, vals) != 0)
        return qv_push_error(1700, "Preference '%s' does not exist", name);
    // An index outside the list is not an error: with two values, index 2 gives a null value and
    // return code 0. Callers have to test the pointer as well as the code.
    if (index >= 0 && (size_t)index < vals.size()) *value = st_strdup(vals[index].c_str());
    return 0;
}

// Replaces the whole list for this session and leaves the site's stored preference alone. A count
// of 0 is allowed and stores an empty list, after which CONF_ask_char_value succeeds with a null
// value for each index.
int CONF_set_char_values(const char *name, int count, const char *const *values)
{
    QV_INJECT("CONF_set_char_values");
    if (!name || count < 0 || (count > 0 && !values)) return qv_push_error(920009, "Bad arguments");
    if (!st_session_active()) return qv_push_error(920001, "Not logged in");
    std::vector<std::string> v;
    // Null elements become empty texts, because std::string cannot be built from a null pointer.
    for (int i = 0; i < count; i++) v.push_back(values[i] ? values[i] : "");
    g_session_prefs[name] = v;
    return 0;
}
