/*
 * fuzz_site.cpp
 *
 * The site-definition reader: the bytes are a site file given to the
 * creation of a new site, which must accept it or refuse it with a message,
 * never crash. Each input gets a fresh site folder.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "qv_store.h"
#include "fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet();
    const char *pszTmp = getenv("TMPDIR");
    std::string dir = std::string(pszTmp != NULL && *pszTmp ? pszTmp : "/tmp") + "/nuv_fuzz_site.XXXXXX";
    if (mkdtemp(dir.data()) == NULL) return 0;
    std::string file = dir + ".json";
    FILE *f = fopen(file.c_str(), "wb");
    if (f != NULL) {
        fwrite(data, 1, size, f);
        fclose(f);
        std::string site = dir + "/site";
        std::string err;
        st_site_create(site.c_str(), file.c_str(), "fuzz", err);
        st_close();
    }
    std::string cmd = "rm -rf '" + dir + "' '" + file + "'";
    if (system(cmd.c_str()) != 0) return 0;
    return 0;
}
