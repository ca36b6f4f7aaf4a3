/* Shared by the benchmark programs: a clock and a fresh site in a temporary folder that the
 * benchmark logs in to (automatic login, as the operating-system user who runs it). */
#ifndef BENCH_BENCH_SITE_H
#define BENCH_BENCH_SITE_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include <hdk/hdk.h>

#include "qv_store.h"

static inline double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

/* Makes a new temporary folder from tmpl (ending in XXXXXX, filled in here), a site in it with
 * the site file given as JSON text (if any), and logs in. Returns 0, or 1 with the cause on
 * standard error. */
static inline int bench_open_site(char *tmpl, const char *site_json)
{
    if (!mkdtemp(tmpl)) return 1;
    std::string dir = std::string(tmpl) + "/site";
    std::string file;
    if (site_json != nullptr) {
        file = std::string(tmpl) + "/bench.json";
        FILE *f = fopen(file.c_str(), "w");
        if (!f) return 1;
        fputs(site_json, f);
        fclose(f);
    }
    struct passwd *pw = getpwuid(geteuid());
    std::string err;
    if (st_site_create(dir.c_str(), file.empty() ? nullptr : file.c_str(), pw ? pw->pw_name : "root", err) != 0) {
        fprintf(stderr, "site: %s\n", err.c_str());
        return 1;
    }
    st_close();
    setenv("QV_DATA", dir.c_str(), 1);
    if (HDK_auto_login() != 0) {
        fprintf(stderr, "login failed\n");
        return 1;
    }
    return 0;
}

/* Removes the temporary folder of bench_open_site. Returns 0 or 1. */
static inline int bench_remove_site(const char *tmpl)
{
    std::string rm = std::string("rm -rf '") + tmpl + "'";
    return system(rm.c_str()) != 0 ? 1 : 0;
}

#endif
