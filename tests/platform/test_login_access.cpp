/* Login (password, group, automatic), bypass, write access, remote-site refusals
 * and the organisation lookups, against fresh sites made by qvsite. */
#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include <string>

#include "support/site_fixture.h"

namespace
{

// Each test starts on a new site where user1 has a password, and ends with no session and an empty
// error list. The tests switch users by closing one session and opening the next, so tags and
// stored objects carry over within a test but not between tests.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qvtest::make_site().empty());
        ASSERT_EQ(0, qvtest::set_password("user1", "s3cret one"));
        // Errors left by the set-up would otherwise be counted with those of the test.
        FAULT_clear_errors();
    }

    void TearDown() override
    {
        // Many tests have already closed their session here, so closing twice must answer 0 as
        // well.
        EXPECT_EQ(0, HDK_exit_module(true));
        FAULT_clear_errors();
    }

    // Gives the user id of the running session, or an empty string when RUX_get_user fails. The
    // text is copied before it is freed.
    std::string logged_in_user()
    {
        char *id = nullptr;
        tag_t user = NULLTAG;
        if (RUX_get_user(&id, &user) != 0) return "";
        std::string r = id;
        HEAP_free(id);
        return r;
    }

    // Needs a running session, whose user becomes the owner of the item; that is how the access
    // tests choose an owner. The checks are EXPECT, since ASSERT cannot be used in a function that
    // returns a value, so after a failure the caller may get NULLTAG.
    tag_t new_item(const char *id)
    {
        tag_t cls = NULLTAG, obj = NULLTAG, attr = NULLTAG;
        EXPECT_EQ(0, RUX_class_id_of_class("Item", &cls));
        EXPECT_EQ(0, RUX_attr_id_of_attr("item_id", "Item", &attr));
        EXPECT_EQ(0, RUX_create_instance(cls, &obj));
        EXPECT_EQ(0, RUX_set_attr_string(1, &obj, attr, id));
        EXPECT_EQ(0, RUX_save_instances(1, &obj, true));
        return obj;
    }
};

// Each row logs in, checks the session or the error, and logs out again. Wrong password, unknown
// user, unknown group and missing membership share 920013, so the code does not tell which part
// was wrong.
TEST_F(LoginTest, PasswordAndGroupChecks)
{
    struct {
        const char *user, *password, *group;
        int rc;
    } cases[] = {
        {"user1", "s3cret one", "", 0},
        {"user1", "s3cret one", nullptr, 0},
        {"user1", "s3cret one", "Design", 0}, /* a member of the sub-group too */
        {"user1", "s3cret one", "Engineering", 0},
        {"user1", "s3cret", "", 920013}, /* wrong password */
        {"user1", nullptr, "", 920013},
        {"user1", "s3cret one", "dba", 920013}, /* not a member */
        {"user1", "s3cret one", "NoGroup", 920013},
        {"nobody", "x", "", 920013},
        {nullptr, nullptr, "", 920013},
        {"admin", "", "", 920013}, /* no password set: no password login */
    };
    for (auto &c : cases) {
        // Without this, codes[n - 1] could be an error of an earlier row.
        FAULT_clear_errors();
        EXPECT_EQ(c.rc, HDK_init_module(c.user, c.password, c.group))
            << (c.user ? c.user : "(null)") << " / " << (c.group ? c.group : "(null)");
        if (c.rc == 0) {
            EXPECT_EQ("user1", logged_in_user());
            // The group is read through the session's membership and not through the user, because
            // user1 belongs to more than one group.
            tag_t member = NULLTAG, group = NULLTAG;
            ASSERT_EQ(0, RUX_ask_member(&member));
            ASSERT_EQ(0, ORG_ask_groupmember_group(member, &group));
            char *name = nullptr;
            ASSERT_EQ(0, ORG_ask_group_name2(group, &name));
            // A null or empty group means the user's own login group: the row with "" expects
            // Engineering, the row with "Design" expects Design.
            EXPECT_STREQ(c.group && *c.group ? c.group : "Engineering", name);
            HEAP_free(name);
        } else {
            int n = 0;
            const int *sev = nullptr, *codes = nullptr;
            const char **texts = nullptr;
            FAULT_ask_errors(&n, &sev, &codes, &texts);
            ASSERT_GE(n, 1);
            EXPECT_EQ(c.rc, codes[n - 1]);
            /* the password never reaches an error text */
            EXPECT_EQ(std::string::npos, std::string(texts[n - 1]).find("s3cret"));
        }
        // Runs after refused logins too, so a failed login must leave a state that can be closed
        // and logged in from again.
        EXPECT_EQ(0, HDK_exit_module(true));
    }
}

TEST_F(LoginTest, ExitBeforeLoginAndAutomaticLogin)
{
    EXPECT_EQ(0, HDK_exit_module(true));
    // Preset to the opposite of the expected answer, so a call that returned 0 without writing its
    // output would fail the test.
    logical running = true;
    EXPECT_EQ(0, RUX_is_running(&running));
    EXPECT_FALSE(running);
    ASSERT_EQ(0, HDK_initialize_text_services(0));
    ASSERT_EQ(0, HDK_auto_login());
    EXPECT_EQ(0, RUX_is_running(&running));
    EXPECT_TRUE(running);
    logical sa = false;
    EXPECT_EQ(0, RUX_is_user_sa(&sa));
    EXPECT_TRUE(sa); /* the site's creator is its administrator */
    // Accepted here because the session is an administrator's; an ordinary user gets 920012 for
    // the same call.
    EXPECT_EQ(0, HDK_set_bypass(true));
    // This ends the session without HDK_exit_module, which TearDown still calls afterwards and
    // expects to succeed.
    ASSERT_EQ(0, RUX_logout(true));
    EXPECT_EQ(0, RUX_is_running(&running));
    EXPECT_FALSE(running);
}

// A plain TEST, because the fixture would make a site with the default settings. It therefore has
// to close the module itself at the end.
TEST(LoginSiteFile, AutomaticLoginCanBeSwitchedOff)
{
    ASSERT_FALSE(qvtest::make_site(R"({"site": {"auto_login": false}})").empty());
    FAULT_clear_errors();
    EXPECT_EQ(920013, HDK_auto_login());
    HDK_exit_module(true);
}

TEST_F(LoginTest, WriteAccessOwnerGroupAdministratorAndBypass)
{
    ASSERT_EQ(0, qvtest::run("QV_DATA=\"$QV_DATA\" '" + qvtest::qvsite() + "' user add user2 --group Engineering"));
    ASSERT_EQ(0, qvtest::set_password("user2", "two"));
    ASSERT_EQ(0, HDK_auto_login());
    // The two items differ in owner: ADM-1 comes from the administrator's session, ENG-1 from
    // user2's. user1 owns neither, so whatever access he gets below comes from his group or from
    // the rules for others.
    tag_t admins = new_item("ADM-1");
    ASSERT_EQ(0, HDK_exit_module(true));
    ASSERT_EQ(0, HDK_init_module("user2", "two", ""));
    tag_t engineers = new_item("ENG-1");
    ASSERT_EQ(0, HDK_exit_module(true));

    ASSERT_EQ(0, HDK_init_module("user1", "s3cret one", ""));
    // The flag starts true so that the refusal must be written by the call; the READ check then
    // has to turn it back from false to true.
    logical granted = true;
    EXPECT_EQ(0, PRV_check_privilege(admins, "WRITE", &granted));
    EXPECT_FALSE(granted);
    EXPECT_EQ(0, PRV_check_privilege(admins, "READ", &granted));
    EXPECT_TRUE(granted);
    // The refusal must hold at both levels, the ENT call and the RUX call, with the same code.
    EXPECT_EQ(515001, ENT_refresh(admins, true));
    EXPECT_EQ(515001, RUX_refresh_instances_any_class(1, &admins, RUX_modify_lock));
    /* owned by user2 in Engineering: user1 is a member of that group */
    EXPECT_EQ(0, PRV_check_privilege(engineers, "WRITE", &granted));
    EXPECT_TRUE(granted);
    EXPECT_EQ(0, ENT_refresh(engineers, true));
    // Bypass has two entrances, and neither may let an ordinary user switch off the access checks.
    EXPECT_EQ(920012, HDK_set_bypass(true));
    EXPECT_EQ(920012, RUX_set_env_info(RUX_bypass_access_check, true, 0, 0, NULLTAG, nullptr));
    // This name gives an error code, where a privilege that is merely denied gives 0 with granted
    // false.
    EXPECT_EQ(920009, PRV_check_privilege(admins, "DELETE_ALL", &granted));
    // user1 locked ENG-1 above, so his session ends before the administrator locks it.
    ASSERT_EQ(0, HDK_exit_module(true));

    ASSERT_EQ(0, HDK_auto_login());
    EXPECT_EQ(0, ENT_refresh(engineers, true)); /* administrator */
    ASSERT_EQ(0, HDK_exit_module(true));
}

/* Who owns an object, and where, is changed by its owner or an administrator only, whichever call
 * writes the owning user, group or site: a member of the owning group may write the object, but
 * not take it, give it away or move it to another group or site. Writing the owner, group or site
 * it has changes nothing and passes; an object never saved takes any owner; nobody but an
 * administrator leaves it without an owning user. */
TEST_F(LoginTest, OwnershipIsChangedByTheOwnerOrAnAdministratorOnly)
{
    ASSERT_EQ(0, qvtest::add_user("user2", "Engineering", "two"));
    ASSERT_EQ(0, HDK_init_module("user2", "two", ""));
    tag_t item = new_item("OWNED-1");
    ASSERT_EQ(0, HDK_exit_module(true));

    ASSERT_EQ(0, HDK_init_module("user1", "s3cret one", ""));
    tag_t me = NULLTAG, owner = NULLTAG, engineering = NULLTAG, design = NULLTAG, attr = NULLTAG;
    tag_t remote = NULLTAG, site_attr = NULLTAG;
    ASSERT_EQ(0, ORG_find_site2("RemoteSite", &remote));
    ASSERT_EQ(0, RUX_attr_id_of_attr("owning_site", "Item", &site_attr));
    ASSERT_EQ(0, ORG_find_user2("user1", &me));
    ASSERT_EQ(0, ORG_find_user2("user2", &owner));
    ASSERT_EQ(0, ORG_find_group("Engineering", &engineering));
    ASSERT_EQ(0, ORG_find_group("Design", &design));
    ASSERT_EQ(0, RUX_attr_id_of_attr("owning_user", "Item", &attr));
    ASSERT_EQ(0, ENT_refresh(item, true)); /* a member of the owning group may write it */
    struct {
        const char *what;
        int rc;
        int call; /* 0 RUX_set_owning_user, 1 RUX_set_owning_group, 2 RUX_set_attr_tag, 3 ENT_set_ownership,
                     4 RUX_set_instance_location, 5 RUX_set_attr_tag of the owning site */
        tag_t user, group;
    } cases[] = {
        {"take it", 920012, 0, me, NULLTAG},
        {"move it", 920012, 1, NULLTAG, design},
        {"take it as an attribute", 920012, 2, me, NULLTAG},
        {"take it with its group", 920012, 3, me, engineering},
        {"the owner it has", 0, 0, owner, NULLTAG},
        {"the group it has", 0, 1, NULLTAG, engineering},
        {"the owner it has as an attribute", 0, 2, owner, NULLTAG},
        {"the owner and group it has", 0, 3, owner, engineering},
        {"move it to another site", 920012, 4, remote, NULLTAG},
        {"move it to another site as an attribute", 920012, 5, remote, NULLTAG},
        {"the site it has", 0, 4, NULLTAG, NULLTAG},
        {"leave it without owner", 920012, 2, NULLTAG, NULLTAG},
    };
    // All rows work on the same locked item without a save between them, so a refused call must
    // leave nothing behind. "take it with its group" passes a forbidden user with the permitted
    // group: it must fail as a whole, and the owner read back is still user2.
    for (auto &c : cases) {
        FAULT_clear_errors();
        int rc = c.call == 0   ? RUX_set_owning_user(item, c.user)
                 : c.call == 1 ? RUX_set_owning_group(item, c.group)
                 : c.call == 2 ? RUX_set_attr_tag(1, &item, attr, c.user)
                 : c.call == 3 ? ENT_set_ownership(item, c.user, c.group)
                 : c.call == 4 ? RUX_set_instance_location(item, c.user)
                               : RUX_set_attr_tag(1, &item, site_attr, c.user);
        EXPECT_EQ(c.rc, rc) << c.what;
        tag_t user = NULLTAG, group = NULLTAG, site = NULLTAG;
        logical is_null = false, is_empty = false;
        ASSERT_EQ(0, RUX_ask_owner(item, &user, &group));
        ASSERT_EQ(0, RUX_ask_attr_tag(item, site_attr, &site, &is_null, &is_empty));
        EXPECT_EQ(owner, user) << c.what;
        EXPECT_EQ(engineering, group) << c.what;
        EXPECT_EQ(NULLTAG, site) << c.what;
    }
    // The refused calls must not spoil the lock or the object: the member of the group can still
    // save it.
    EXPECT_EQ(0, ENT_save(item));
    tag_t cls = NULLTAG, fresh = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("Item", &cls));
    ASSERT_EQ(0, RUX_create_instance(cls, &fresh));
    EXPECT_EQ(0, RUX_set_owning_user(fresh, owner));
    // Dropped without a save, so the item given to user2 is never stored.
    ASSERT_EQ(0, RUX_unload_instances(1, &fresh));
    ASSERT_EQ(0, HDK_exit_module(true));

    /* the owner may not leave it without owner, but moves it to another site and back and gives it
     * to user1; the administrator gives it back */
    ASSERT_EQ(0, HDK_init_module("user2", "two", ""));
    ASSERT_EQ(0, ENT_refresh(item, true));
    EXPECT_EQ(920012, RUX_set_attr_tag(1, &item, attr, NULLTAG));
    EXPECT_EQ(0, RUX_set_instance_location(item, remote));
    // The site is set back before the save because ENT_save refuses an object owned by another
    // site with 515193.
    EXPECT_EQ(0, RUX_set_instance_location(item, NULLTAG));
    EXPECT_EQ(0, RUX_set_owning_user(item, me));
    // user2 may still save under her lock although the owner set one line above is already user1.
    EXPECT_EQ(0, ENT_save(item));
    ASSERT_EQ(0, HDK_exit_module(true));
    ASSERT_EQ(0, HDK_auto_login());
    ASSERT_EQ(0, ENT_refresh(item, true));
    // Owner and group change in one call, which is open to the administrator although he is not
    // the owner.
    EXPECT_EQ(0, ENT_set_ownership(item, owner, design));
    EXPECT_EQ(0, ENT_save(item));
    tag_t user = NULLTAG, group = NULLTAG;
    ASSERT_EQ(0, RUX_ask_owner(item, &user, &group));
    EXPECT_EQ(owner, user);
    EXPECT_EQ(design, group);
    ASSERT_EQ(0, HDK_exit_module(true));
}

/* Users, groups, roles, memberships and every other class without an owner are the site's own
 * data: an ordinary user can neither make nor change nor delete them on any path, while the
 * objects that belong to another object (a relation) stay hers to make. */
TEST_F(LoginTest, SiteDataIsWrittenByAdministratorsOnly)
{
    ASSERT_EQ(0, HDK_init_module("user1", "s3cret one", ""));
    tag_t user_cls = NULLTAG, sys_admin = NULLTAG, me = NULLTAG, admin = NULLTAG, dba = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("User", &user_cls));
    ASSERT_EQ(0, RUX_attr_id_of_attr("sys_admin", "User", &sys_admin));
    ASSERT_EQ(0, ORG_find_user2("user1", &me));
    ASSERT_EQ(0, ORG_find_user2("admin", &admin));
    ASSERT_EQ(0, ORG_find_group("dba", &dba));

    // Not even a user's own User object is hers to write, so the flag must come back false for me.
    logical granted = true;
    EXPECT_EQ(0, PRV_check_privilege(me, "WRITE", &granted));
    EXPECT_FALSE(granted);
    EXPECT_EQ(515001, RUX_refresh_instances_any_class(1, &me, RUX_modify_lock));
    EXPECT_EQ(515001, ENT_refresh(me, true));
    EXPECT_EQ(515001, RUX_delete_instances(1, &dba));
    EXPECT_EQ(515001, RUX_delete_instances(1, &admin));
    tag_t *members = nullptr;
    int n = 0;
    // The membership is tested as an object of its own, since changing it would be a way into
    // another group.
    ASSERT_EQ(0, ORG_find_groupmember_by_rolename("Engineer", "Design", "user1", &n, &members));
    ASSERT_EQ(1, n);
    EXPECT_EQ(515001, RUX_refresh_instances_any_class(1, members, RUX_modify_lock));
    HEAP_free(members);

    tag_t made = NULLTAG;
    // Creating the object and setting sys_admin both pass in memory; the refusal comes at the
    // save. A check at creation alone would not be what this test relies on.
    ASSERT_EQ(0, RUX_create_instance(user_cls, &made));
    ASSERT_EQ(0, RUX_set_attr_logical(1, &made, sys_admin, true));
    EXPECT_EQ(515001, RUX_save_instances(1, &made, false));
    // The refused object is still loaded and unsaved, so it is dropped before the test goes on.
    ASSERT_EQ(0, RUX_unload_instances(1, &made));
    EXPECT_EQ(920012, HDK_set_bypass(true)); /* still no administrator */

    // The relation has no owner of its own and follows the item it starts from. Both items are
    // made by user1, so making and deleting it are allowed.
    tag_t item = new_item("OWN-1"), other = new_item("OWN-2"), type = NULLTAG, rel = NULLTAG;
    ASSERT_EQ(0, LNK_find_relation_type("ORDA_specification", &type));
    EXPECT_EQ(0, LNK_create_relation(item, other, type, NULLTAG, &rel));
    EXPECT_EQ(0, LNK_delete_relation(rel));
    ASSERT_EQ(0, HDK_exit_module(true));

    ASSERT_EQ(0, HDK_auto_login());
    // The same object refused to user1 above, now locked and released by the administrator.
    EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &me, RUX_modify_lock));
    EXPECT_EQ(0, RUX_refresh_instances_any_class(1, &me, RUX_no_lock));
    ASSERT_EQ(0, HDK_exit_module(true));
}

/* A password hash is never read back nor searched for, by an ordinary user or an administrator:
 * a search with wildcards would give it away piece by piece. */
TEST_F(LoginTest, SecretAttributesAreNeitherReadNorSearched)
{
    ASSERT_EQ(0, HDK_auto_login());
    tag_t user_cls = NULLTAG, hash = NULLTAG, user = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("User", &user_cls));
    ASSERT_EQ(0, RUX_attr_id_of_attr("password_hash", "User", &hash));
    ASSERT_EQ(0, ORG_find_user2("user1", &user));
    // Starts null and must stay null: the refusal may not hand out even part of the text.
    char *text = nullptr;
    logical is_null = false, is_empty = false;
    EXPECT_EQ(920005, RUX_ask_attr_string(user, hash, &text, &is_null, &is_empty));
    EXPECT_EQ(nullptr, text);
    // A pattern with a fixed start and a wildcard. Were it allowed, a longer start could be tried
    // each time until the whole hash was known.
    const char *pattern = "$argon2id*";
    tag_t enq = NULLTAG;
    // Refused while the condition is being built, before any search could run, and no enquiry tag
    // is given out.
    EXPECT_EQ(920005, RUX_create_enquiry_on_string(user_cls, hash, RUX_is_like, &pattern, &enq));
    EXPECT_EQ(NULLTAG, enq);
    // An empty enquiry is allowed; naming the secret attribute in an expression is what fails. The
    // second way of building searches thus needs the same check as the first.
    ASSERT_EQ(0, RUX_enquiry_create("by_hash"));
    EXPECT_EQ(920005, RUX_enquiry_set_attr_expr("by_hash", "e1", "User", "password_hash", RUX_enquiry_equal, "v1"));
    ASSERT_EQ(0, HDK_exit_module(true));
}

TEST_F(LoginTest, RemoteObjectsRefuseApplicationLockAndSave)
{
    ASSERT_EQ(0, HDK_auto_login());
    tag_t obj = new_item("REM-1");
    tag_t remote = NULLTAG, local = NULLTAG;
    ASSERT_EQ(0, ORG_find_site2("RemoteSite", &remote));
    ASSERT_NE(NULLTAG, remote);
    ASSERT_EQ(0, ORG_find_site2("LOCAL", &local));
    ASSERT_NE(NULLTAG, local);
    // No save call follows before the session ends, yet the next session must still find the item
    // remote.
    ASSERT_EQ(0, RUX_set_instance_location(obj, remote));
    logical required = false;
    EXPECT_EQ(0, RUX_save_required(obj, &required));
    EXPECT_TRUE(required);
    ASSERT_EQ(0, HDK_exit_module(true));

    ASSERT_EQ(0, HDK_auto_login());
    // Lock and save are refused separately and with different codes, so a caller that skips the
    // lock is stopped at the save.
    EXPECT_EQ(7027, ENT_refresh(obj, true));
    EXPECT_EQ(515193, ENT_save(obj));
    /* the RUX paths accept it */
    ASSERT_EQ(0, RUX_refresh_instances_any_class(1, &obj, RUX_modify_lock));
    tag_t desc = NULLTAG;
    ASSERT_EQ(0, RUX_attr_id_of_attr("object_desc", "Item", &desc));
    ASSERT_EQ(0, RUX_set_attr_string(1, &obj, desc, "updated remotely"));
    EXPECT_EQ(0, RUX_save_instances(1, &obj, false));
    /* storing the local site means local again */
    ASSERT_EQ(0, RUX_set_instance_location(obj, local));
    // The site starts as 1, a value that is not NULLTAG, so the call has to write the answer. The
    // LOCAL site has a tag of its own, but what is read back is NULLTAG: local ownership has one
    // stored form.
    tag_t site_attr = NULLTAG, site = 1;
    ASSERT_EQ(0, RUX_attr_id_of_attr("owning_site", "RUX_object", &site_attr));
    ASSERT_EQ(0, RUX_ask_attr_tag(obj, site_attr, &site, nullptr, nullptr));
    EXPECT_EQ(NULLTAG, site);
    // The same call gave 515193 while the item was remote.
    EXPECT_EQ(0, ENT_save(obj));
    char *name = nullptr;
    int id = -1;
    // NULLTAG asks about the site itself, which answers with id 0; the remote site is asked by its
    // tag and answers 2002.
    ASSERT_EQ(0, ORG_ask_site_info2(NULLTAG, &name, &id));
    EXPECT_STREQ("QuenvaleSite", name);
    EXPECT_EQ(0, id);
    HEAP_free(name);
    ASSERT_EQ(0, ORG_ask_site_info2(remote, &name, &id));
    EXPECT_STREQ("RemoteSite", name);
    EXPECT_EQ(2002, id);
    HEAP_free(name);
}

TEST_F(LoginTest, OrganisationLookups)
{
    ASSERT_EQ(0, HDK_init_module("user1", "s3cret one", ""));
    // A name that is not found gives return code 0 and NULLTAG, so callers must test the tag. The
    // start value 1 shows that the call really clears it.
    tag_t t = 1;
    EXPECT_EQ(0, ORG_find_user2("nobody", &t));
    EXPECT_EQ(NULLTAG, t);
    EXPECT_EQ(0, ORG_find_user2("User1", &t)); /* names are case-sensitive */
    EXPECT_EQ(NULLTAG, t);
    EXPECT_EQ(0, ORG_find_group("NoGroup", &t));
    EXPECT_EQ(NULLTAG, t);
    tag_t user = NULLTAG, design = NULLTAG, dba = NULLTAG;
    ASSERT_EQ(0, ORG_find_user2("user1", &user));
    ASSERT_EQ(0, ORG_find_group("Design", &design));
    ASSERT_EQ(0, ORG_find_group("dba", &dba));
    tag_t *members = nullptr;
    int n = 0;
    ASSERT_EQ(0, ORG_find_groupmember_by_rolename("Engineer", "Design", "user1", &n, &members));
    ASSERT_EQ(1, n);
    HEAP_free(members);
    // No match is no error either: the code is 0 and the count is 0.
    ASSERT_EQ(0, ORG_find_groupmember_by_rolename("DBA", "", "user1", &n, &members));
    EXPECT_EQ(0, n);
    // Changes the group of the running session without a new login; the membership read next must
    // already be the one in Design.
    ASSERT_EQ(0, ORG_change_group(design, NULLTAG));
    tag_t member = NULLTAG, group = NULLTAG;
    ASSERT_EQ(0, RUX_ask_member(&member));
    ASSERT_EQ(0, ORG_ask_groupmember_group(member, &group));
    EXPECT_EQ(design, group);
    // Changing group is checked like a login: a group user1 does not belong to gives 920013.
    EXPECT_EQ(920013, ORG_change_group(dba, NULLTAG));
    char *text = nullptr;
    ASSERT_EQ(0, ORG_ask_user_default_volume2(user, &text));
    EXPECT_STREQ("volume1", text);
    HEAP_free(text);
    ASSERT_EQ(0, ORG_ask_user_person_name2(user, &text));
    EXPECT_STREQ("User One", text);
    HEAP_free(text);
    // Still Engineering although the session now works in Design: the login group belongs to the
    // user, not to the session.
    ASSERT_EQ(0, ORG_ask_user_login_group(user, &group));
    ASSERT_EQ(0, ORG_ask_group_name2(group, &text));
    EXPECT_STREQ("Engineering", text);
    HEAP_free(text);
    /* password hashes are no property */
    tag_t prop = NULLTAG;
    EXPECT_EQ(38015, FACET_ask_property_by_name(user, "password_hash", &prop));
}

} // namespace
