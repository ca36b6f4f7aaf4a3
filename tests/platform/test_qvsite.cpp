/* The qvsite command end to end: init with and without a site file, its errors,
 * user management and dumps. */
#include <gtest/gtest.h>

#include <hdk/hdk.h>

#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "qv_store.h"
#include "support/site_fixture.h"

namespace
{

// Runs one qvsite command line in a shell, with QV_DATA set for that command alone, and returns
// its captured output; rc receives the result. dir and input are pasted between single quotes, so
// neither may contain one, while args is left bare so that the shell splits it into words.
std::string qvsite_in(const std::string &dir, const std::string &args, int *rc, const std::string &input = "")
{
    std::string out;
    std::string cmd = "QV_DATA='" + dir + "' '" + qvtest::qvsite() + "' " + args;
    // With no input, stdin is /dev/null, so a command that reads it gets end of file at once
    // instead of waiting on a terminal. With input, printf sends it as one line. The QV_DATA
    // assignment then stands after the pipe, so it still applies to qvsite, and the pipeline's
    // status is that of qvsite, its last command.
    if (input.empty())
        cmd += " </dev/null";
    else
        cmd = "printf '%s\\n' '" + input + "' | " + cmd;
    *rc = qvtest::run(cmd, &out);
    return out;
}

TEST(Qvsite, SiteFileAddsTypesUsersAndPreferences)
{
    // The parts of this file depend on each other: the user's group is one the same file adds, and
    // the new class extends Item and also refers to it through a list.
    const char *site = R"({
      "site": {"name": "Plant7", "id": 77},
      "classes": [
        {"name": "Widget", "parent": "Item", "application": "WidgetApp", "attributes": [
          {"name": "colour", "type": "string", "max": 16, "index": true},
          {"name": "weight", "type": "double"},
          {"name": "parts", "type": "ref", "class": "Item", "list": true}]}
      ],
      "groups": [{"name": "Shop"}],
      "users": [{"id": "worker", "group": "Shop"}],
      "preferences": {"NUV_IMP_Default_Rev": "01"}
    })";
    std::string out;
    std::string dir = qvtest::make_site(site, &out);
    // make_site gives an empty path on failure, and out then holds the text that explains it.
    ASSERT_FALSE(dir.empty()) << out;
    int rc = 0;
    out = qvsite_in(dir, "dump User", &rc);
    EXPECT_EQ(0, rc);
    EXPECT_NE(std::string::npos, out.find("user_id = \"worker\""));
    // A reference is expected as the class name followed by the quoted name of the object it
    // points at.
    EXPECT_NE(std::string::npos, out.find("Group \"Shop\""));
    out = qvsite_in(dir, "dump Site", &rc);
    EXPECT_NE(std::string::npos, out.find("name = \"Plant7\""));
    // The checks move from the command to the toolkit inside this process, which shows that the
    // new class and preference work through the API and not just in dumps.
    ASSERT_EQ(0, HDK_auto_login());
    tag_t cls = NULLTAG;
    // The file declares "Widget" and the lookup asks for "widget", so class names are found here
    // whatever their case.
    ASSERT_EQ(0, RUX_class_id_of_class("widget", &cls));
    char *app = nullptr, *pref = nullptr;
    int n = 0;
    tag_t *attrs = nullptr;
    // A null pointer stands for each result the test does not want. The ones it asks for come back
    // as heap blocks that the caller frees with HEAP_free.
    ASSERT_EQ(0, RUX_describe_class(cls, 0, nullptr, &app, nullptr, &n, &attrs));
    EXPECT_STREQ("WidgetApp", app);
    HEAP_free(app);
    HEAP_free(attrs);
    ASSERT_EQ(0, CONF_ask_char_value("NUV_IMP_Default_Rev", 0, &pref));
    EXPECT_STREQ("01", pref);
    HEAP_free(pref);
    HDK_exit_module(true);
}

TEST(Qvsite, ErrorsNameTheProblem)
{
    std::string tmp = qvtest::temp_dir();
    std::ofstream(tmp + "/broken.json") << "{\n  \"site\": {\n    \"name\": \"x\",\n  }\n}\n";
    std::ofstream(tmp + "/badclass.json") << R"({"classes": [{"name": "Thing", "parent": "NoSuchParent"}]})";
    std::ofstream(tmp + "/badkey.json") << R"({"colours": []})";
    std::ofstream(tmp + "/clear.json") << R"({"users": [{"id": "u", "group": "dba", "password": "pw"}]})";
    struct {
        // Each init row has a site folder of its own, so no row can fail merely because an earlier
        // one left a site behind. The two "nosite" rows name a folder that is never created.
        std::string dir, args, expect;
    } cases[] = {
        {tmp + "/s1", "init --site-file " + tmp + "/broken.json", "broken.json:4"},
        {tmp + "/s2", "init --site-file " + tmp + "/badclass.json", "unknown parent class 'NoSuchParent'"},
        {tmp + "/s3", "init --site-file " + tmp + "/badkey.json", "unknown key 'colours'"},
        {tmp + "/s4", "init --site-file " + tmp + "/clear.json", "clear passwords are not accepted"},
        {tmp + "/s5", "init --site-file " + tmp + "/missing.json", "missing.json"},
        {tmp + "/nosite", "dump Item", "no usable site"},
        {tmp + "/nosite", "user add x", "no usable site"},
    };
    for (auto &c : cases) {
        int rc = 0;
        std::string out = qvsite_in(c.dir, c.args, &rc);
        // Only a nonzero result is asked for, not a certain exit code; the message is what tells
        // the cases apart.
        EXPECT_NE(0, rc) << c.args;
        EXPECT_NE(std::string::npos, out.find(c.expect)) << c.args << "\n" << out;
    }
    /* a damaged database file */
    std::string bad = tmp + "/damaged";
    // The folder must be made first, since the redirection creates the file but not its parent. An
    // SQLite database starts with a fixed header text, which 4096 random bytes will not reproduce
    // in practice.
    ASSERT_EQ(0, qvtest::run("mkdir -p " + bad + " && head -c 4096 /dev/urandom > " + bad + "/site.db"));
    int rc = 0;
    std::string out = qvsite_in(bad, "dump Item", &rc);
    EXPECT_NE(0, rc);
    EXPECT_NE(std::string::npos, out.find("damaged")) << out;
}

TEST(Qvsite, UsersPasswordsAndDumps)
{
    std::string dir = qvtest::make_site();
    ASSERT_FALSE(dir.empty());
    int rc = 0;
    std::string out = qvsite_in(dir, "user add tester --group Engineering", &rc);
    ASSERT_EQ(0, rc) << out;
    // The same name is refused although this call gives no group: the user id alone decides what
    // counts as a duplicate.
    out = qvsite_in(dir, "user add tester", &rc);
    EXPECT_NE(0, rc);
    EXPECT_NE(std::string::npos, out.find("defined twice")) << out;
    out = qvsite_in(dir, "user add other --group NoGroup", &rc);
    EXPECT_NE(0, rc);
    // The new password arrives on stdin, not as an argument. The blank in it checks that the whole
    // line is taken and not just its first word.
    out = qvsite_in(dir, "user passwd tester", &rc, "pa55 word");
    ASSERT_EQ(0, rc) << out;
    out = qvsite_in(dir, "user passwd nobody", &rc, "x");
    EXPECT_NE(0, rc);
    // Logging in with the full text proves that the password was stored as typed. The session ends
    // before the next command opens the site from another process.
    EXPECT_EQ(0, HDK_init_module("tester", "pa55 word", ""));
    HDK_exit_module(true);
    /* neither the password nor its hash is ever shown */
    out = qvsite_in(dir, "dump User", &rc);
    EXPECT_EQ(0, rc);
    // An encoded Argon2 hash starts with its algorithm name, so searching for that name finds a
    // hash of any value.
    EXPECT_EQ(std::string::npos, out.find("argon2"));
    // Even the word itself must be missing, so the dump may not print a line with a hidden value
    // under such an attribute name.
    EXPECT_EQ(std::string::npos, out.find("password"));
    // Searching for the first part only would also catch a password cut off at the blank.
    EXPECT_EQ(std::string::npos, out.find("pa55"));
    out = qvsite_in(dir, "dump NoSuchClass", &rc);
    EXPECT_NE(0, rc);
    EXPECT_NE(std::string::npos, out.find("unknown class 'NoSuchClass'"));
    /* one object by uid, the same text as in the class dump */
    std::string all = qvsite_in(dir, "dump Role", &rc);
    size_t at = all.find("Role ");
    ASSERT_NE(std::string::npos, at);
    // "Role " is 5 characters long and the uid after it has 14. With at = 0 the uid is taken from
    // positions 5 to 18.
    std::string uid = all.substr(at + 5, 14);
    out = qvsite_in(dir, "dump --uid " + uid, &rc);
    EXPECT_EQ(0, rc);
    // The uid came from the first "Role " in the class dump, so its block must open that dump.
    // Finding it at position 0, and not just somewhere, checks this as well as the identical text.
    EXPECT_EQ(0u, all.find(out)) << out;
    /* an object made remote for a fixture, and local again */
    out = qvsite_in(dir, "set-site " + uid + " RemoteSite", &rc);
    EXPECT_EQ(0, rc) << out;
    out = qvsite_in(dir, "dump --uid " + uid, &rc);
    EXPECT_NE(std::string::npos, out.find("owning_site = ")) << out;
    EXPECT_NE(std::string::npos, out.find("Site \"RemoteSite\"")) << out;
    // LOCAL is a keyword here and not the name of a site: the dump afterwards shows a null
    // owning_site and no reference.
    out = qvsite_in(dir, "set-site " + uid + " LOCAL", &rc);
    EXPECT_EQ(0, rc) << out;
    out = qvsite_in(dir, "dump --uid " + uid, &rc);
    EXPECT_NE(std::string::npos, out.find("owning_site = null")) << out;
    // The site must already be known; a name that matches none is refused and not created on the
    // fly.
    out = qvsite_in(dir, "set-site " + uid + " NoSuchSite", &rc);
    EXPECT_NE(0, rc);
    // This uid has the usual 14 characters but belongs to no object, so the command must fail
    // rather than print an empty dump.
    out = qvsite_in(dir, "dump --uid AAAAAAAAAAAAAA", &rc);
    EXPECT_NE(0, rc);
    // Running init again on a folder that holds a site must refuse and not replace it.
    out = qvsite_in(dir, "init", &rc);
    EXPECT_NE(0, rc);
    EXPECT_NE(std::string::npos, out.find("already exists"));
}

/* A site file refused while its classes, preferences or objects are written gives back every byte
 * of the database's memory and leaves no database file: a connection left open by a refusal would
 * hold its page cache for the life of the process. */
TEST(Qvsite, ARefusedSiteFileFreesTheDatabase)
{
    std::string tmp = qvtest::temp_dir();
    // Each text is well-formed JSON, so the refusal comes from what it says and not from the
    // parser: an unknown parent class, an unknown attribute type, numbers where a preference or
    // text is expected, and a group that does not exist.
    const char *files[] = {
        R"({"classes": [{"name": "W", "parent": "I&em"}]})",
        R"({"classes": [{"name": "W", "parent": "Item", "attributes": [{"name": "a", "type": "colour"}]}]})",
        R"({"preferences": {"P": 5}})",
        R"({"texts": {"T": 5}})",
        R"({"users": [{"id": "u", "group": "NoSuchGroup"}]})",
    };
    /* SQLite keeps some memory for the process from its first connection on */
    sqlite3 *db = nullptr;
    // Opening and closing a throwaway connection makes these lasting allocations happen now, so
    // that they are part of the first "before" value and do not look like a leak.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
    sqlite3_close(db);
    int n = 0;
    for (const char *text : files) {
        // A fresh name for each text, s1 to s5, keeps the folders apart, so a database file found
        // below can only come from the current round.
        const std::string name = tmp + "/s" + std::to_string(++n);
        std::ofstream(name + ".json") << text;
        // SQLite counts the bytes it holds for the whole process, so no other connection may be
        // opened or closed between this reading and the second one.
        const sqlite3_int64 before = sqlite3_memory_used();
        std::string err;
        EXPECT_NE(0, st_site_create(name.c_str(), (name + ".json").c_str(), "admin", err)) << text;
        EXPECT_FALSE(err.empty()) << text;
        // The store is closed even though the creation failed, and before memory is measured, so
        // anything the refusal still holds after this is counted.
        st_close();
        EXPECT_EQ(before, sqlite3_memory_used()) << text << "\n" << err;
        // A nonzero result from access means that the path cannot be reached, which is the wanted
        // outcome here.
        EXPECT_NE(0, access((name + "/site.db").c_str(), F_OK)) << text;
    }
}

/* A reference shows the referenced object's first indexed text, but never a secret one: the
 * secret stays out of every block, its own and those that point at it. */
TEST(Qvsite, ReferencesShowNoSecret)
{
    // The secret pin comes before label and is indexed too, so a plain search for the first
    // indexed text would pick it. TokenHolder has both a single reference and a list, to cover
    // both ways of printing one.
    std::string dir = qvtest::make_site(R"({"classes": [
      {"name": "Token", "parent": "RUX_object", "attributes": [
        {"name": "pin", "type": "string", "max": 32, "index": true, "secret": true},
        {"name": "label", "type": "string", "max": 32, "index": true}]},
      {"name": "TokenHolder", "parent": "RUX_object", "attributes": [
        {"name": "token", "type": "ref", "class": "Token"},
        {"name": "tokens", "type": "ref", "class": "Token", "list": true}]}]})");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(0, HDK_auto_login());
    tag_t token_cls = NULLTAG, holder_cls = NULLTAG, pin = NULLTAG, label = NULLTAG, one = NULLTAG, many = NULLTAG;
    ASSERT_EQ(0, RUX_class_id_of_class("Token", &token_cls));
    ASSERT_EQ(0, RUX_class_id_of_class("TokenHolder", &holder_cls));
    ASSERT_EQ(0, RUX_attr_id_of_attr("pin", "Token", &pin));
    ASSERT_EQ(0, RUX_attr_id_of_attr("label", "Token", &label));
    ASSERT_EQ(0, RUX_attr_id_of_attr("token", "TokenHolder", &one));
    ASSERT_EQ(0, RUX_attr_id_of_attr("tokens", "TokenHolder", &many));
    tag_t token = NULLTAG, bare = NULLTAG, holder = NULLTAG;
    // This token has both texts, so a reference to it has something to show once the pin is passed
    // over.
    ASSERT_EQ(0, RUX_create_instance(token_cls, &token));
    ASSERT_EQ(0, RUX_set_attr_string(1, &token, pin, "PIN-4711"));
    ASSERT_EQ(0, RUX_set_attr_string(1, &token, label, "front door"));
    ASSERT_EQ(0, RUX_create_instance(token_cls, &bare)); /* a secret and no other name */
    ASSERT_EQ(0, RUX_set_attr_string(1, &bare, pin, "PIN-0815"));
    ASSERT_EQ(0, RUX_create_instance(holder_cls, &holder));
    // The single reference points at the token that has only a pin. That is the hardest case, as
    // there is no other text to show in its place.
    ASSERT_EQ(0, RUX_set_attr_tag(1, &holder, one, bare));
    const tag_t both[] = {token, bare};
    ASSERT_EQ(0, RUX_set_attr_tags(1, &holder, many, 0, 2, both));
    const tag_t all[] = {token, bare, holder};
    // The holder refers to the two tokens, so all three are saved together, and the session is
    // then closed before the command reads the site from its own process.
    ASSERT_EQ(0, RUX_save_instances(3, all, true));
    ASSERT_EQ(0, HDK_exit_module(true));

    int rc = 0;
    std::string out = qvsite_in(dir, "dump TokenHolder", &rc);
    EXPECT_EQ(0, rc) << out;
    // Both pins start with "PIN-", so one search covers the two tokens in the single reference and
    // in the list.
    EXPECT_EQ(std::string::npos, out.find("PIN-")) << out;
    // The label must still appear: passing over the secret means going on to the next indexed
    // text, not dropping the name altogether.
    EXPECT_NE(std::string::npos, out.find("Token \"front door\"")) << out;
    // The tokens' own blocks are checked separately, since an attribute line and a reference are
    // different places where the pin could show.
    out = qvsite_in(dir, "dump Token", &rc);
    EXPECT_EQ(0, rc) << out;
    EXPECT_EQ(std::string::npos, out.find("PIN-")) << out;
}

} // namespace
