/* Fresh embedded sites for tests: each one made by the real `qvsite` command in
 * a new temporary folder, with QV_DATA pointing at it. Every temporary folder made
 * here belongs to the test that made it and is removed when that test ends, passed
 * or failed (one made in a suite's set-up when the suite ends); NUV_KEEP_TEST_SITES=1
 * keeps them and names them, for a look. */
#ifndef TESTS_SUPPORT_SITE_FIXTURE_H
#define TESTS_SUPPORT_SITE_FIXTURE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

namespace qvtest
{

inline std::string bin_dir()
{
    const char *d = getenv("NUV_BIN_DIR");
    return d && *d ? d : NUV_BIN_DIR;
}

inline std::string qvsite()
{
    return bin_dir() + "/qvsite";
}

/* Runs a shell command; returns its exit status and, when asked, its output
 * (standard output and error together). */
inline int run(const std::string &cmd, std::string *out = nullptr)
{
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/* Every folder temp_dir made, oldest first, and how many there were when each test suite and
 * test now running began: a suite or test that ends removes those made since it began. */
struct TempFolders {
    std::vector<std::string> made;
    std::vector<size_t> begun;
};

inline TempFolders &temp_folders()
{
    static TempFolders folders;
    return folders;
}

/* Whether the developer asked to keep the temporary folders (NUV_KEEP_TEST_SITES, any value but
 * empty or 0). */
inline bool keep_temp()
{
    const char *keep = getenv("NUV_KEEP_TEST_SITES");
    return keep && *keep && strcmp(keep, "0") != 0;
}

/* Removes a temporary folder with everything in it, unless they are to be kept. */
inline void remove_temp(const std::string &dir)
{
    if (dir.empty() || keep_temp()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

/* A suite or test begins: the folders made from now on are its own. */
inline void begin_temp_scope()
{
    temp_folders().begun.push_back(temp_folders().made.size());
}

/* Removes (or names, when kept) the folders made since the suite or test that ends began. */
inline void end_temp_scope()
{
    TempFolders &t = temp_folders();
    size_t first = 0;
    if (!t.begun.empty()) {
        first = t.begun.back();
        t.begun.pop_back();
    }
    for (size_t i = first; i < t.made.size(); i++) {
        if (keep_temp())
            fprintf(stderr, "NUV_KEEP_TEST_SITES: kept %s\n", t.made[i].c_str());
        else
            remove_temp(t.made[i]);
    }
    t.made.resize(first);
}

/* Ends the temporary folders' lives with the test, the suite or the program that made them, after
 * the fixture's own tear-down, whether the test passed or not. Only the test program's own run
 * sends these events: a child process a test forks removes nothing when it exits. */
class TempFolderOwner : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite &) override { begin_temp_scope(); }
    void OnTestStart(const ::testing::TestInfo &) override { begin_temp_scope(); }
    void OnTestEnd(const ::testing::TestInfo &) override { end_temp_scope(); }
    void OnTestSuiteEnd(const ::testing::TestSuite &) override { end_temp_scope(); }
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        temp_folders().begun.clear();
        end_temp_scope();
    }
};

/* Registered once per test program, before its tests run (the listeners own it). */
inline const bool temp_folder_owner_registered =
    (::testing::UnitTest::GetInstance()->listeners().Append(new TempFolderOwner), true);

/* The folder for temporary files: TMPDIR, else /tmp. */
inline std::string temp_root()
{
    const char *d = getenv("TMPDIR");
    return d && *d ? d : "/tmp";
}

/* A new empty temporary folder qvtest_XXXXXX under TMPDIR, owned by the running test (or suite);
 * "" when it cannot be made. */
inline std::string temp_dir()
{
    std::string tmpl = temp_root() + "/qvtest_XXXXXX";
    if (!mkdtemp(tmpl.data())) return "";
    temp_folders().made.push_back(tmpl);
    return tmpl;
}

/* Creates a site with `qvsite init` (plus the site file given as JSON text, if
 * any) in a new temporary folder, sets QV_DATA to it and returns the folder.
 * Returns "" and leaves the command's output in *out when init fails. */
inline std::string make_site(const std::string &site_json = "", std::string *out = nullptr)
{
    std::string tmp = temp_dir();
    if (tmp.empty()) {
        if (out) *out = "cannot make a temporary folder under " + temp_root();
        return "";
    }
    std::string dir = tmp + "/site";
    std::string cmd = "QV_DATA='" + dir + "' '" + qvsite() + "' init";
    if (!site_json.empty()) {
        std::string file = dir + ".json";
        std::ofstream(file) << site_json;
        cmd += " --site-file '" + file + "'";
    }
    if (run(cmd, out) != 0) return "";
    setenv("QV_DATA", dir.c_str(), 1);
    return dir;
}

/* Sets a user's password through `qvsite user passwd` (password on standard input). */
inline int set_password(const std::string &user, const std::string &password)
{
    const char *dir = getenv("QV_DATA");
    std::string cmd = "printf '%s\\n' '" + password + "' | QV_DATA='" + std::string(dir ? dir : "") + "' '" + qvsite() +
                      "' user passwd '" + user + "'";
    return run(cmd);
}

/* Adds a user in a group to the site of QV_DATA and sets the user's password. */
inline int add_user(const std::string &user, const std::string &group, const std::string &password)
{
    const char *dir = getenv("QV_DATA");
    std::string cmd = "QV_DATA='" + std::string(dir ? dir : "") + "' '" + qvsite() + "' user add '" + user +
                      "' --group '" + group + "'";
    if (run(cmd) != 0) return -1;
    return set_password(user, password);
}

/* Removes a site made by make_site together with the temporary folder around it, before its test
 * ends (unless kept). */
inline void remove_site(const std::string &dir)
{
    if (dir.empty()) return;
    remove_temp(dir.substr(0, dir.find_last_of('/')));
}

} // namespace qvtest

#endif
