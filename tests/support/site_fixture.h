/* Fresh embedded sites for tests: each one made by the real `qvsite` command in
 * a new temporary folder, with QV_DATA pointing at it. */
#ifndef TESTS_SUPPORT_SITE_FIXTURE_H
#define TESTS_SUPPORT_SITE_FIXTURE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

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

/* A new empty temporary folder. */
inline std::string temp_dir()
{
    char tmpl[] = "/tmp/qvtest_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "";
}

/* Creates a site with `qvsite init` (plus the site file given as JSON text, if
 * any) in a new temporary folder, sets QV_DATA to it and returns the folder.
 * Returns "" and leaves the command's output in *out when init fails. */
inline std::string make_site(const std::string &site_json = "", std::string *out = nullptr)
{
    std::string dir = temp_dir() + "/site";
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

/* Removes a site made by make_site together with the temporary folder around it. */
inline void remove_site(const std::string &dir)
{
    if (dir.empty()) return;
    std::string cmd = "rm -rf '" + dir.substr(0, dir.find_last_of('/')) + "'";
    (void)!system(cmd.c_str());
}

} // namespace qvtest

#endif
