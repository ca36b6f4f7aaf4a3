/*
 * fuzz_config.cpp
 *
 * The option handler over every line of a configuration file, with its
 * includes: the bytes are written to a file that may include itself (the
 * include depth and cycle checks must hold). Keywords whose handling ends
 * the run on a bad value or asks a logged-in platform are left out.
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "fuzz_quiet.h"

static const char *const apszSkipped[] = {
    "EFFECTIVITY UPDATE OPTION",
    "UPDATE ITEM ATTACHMENT RELATIONS",
    "UPDATE REV ATTACHMENT RELATIONS",
    "UPDATE DSET ATTACHMENT RELATIONS",
    "DEFAULT CONFIGURATOR CONTEXT ID",
    "WILDCARD CHAR",
    "PROPAGATION PATH",
    "BATCH SIZE",
    "AUTO GENERATE ITEM ID",
    "BO CREATE SAVE WITH EXTENSIONS",
    "MODE",
    /* module keywords checked against the data model or a fixed list of values */
    "FOLDER TYPE",
    "TOP FOLDER TYPE",
    "FOLDER SEPARATOR",
    "FORM TYPE",
    "ALTERNATE ID CONTEXT",
    "IDENTIFIER TYPE",
    "VEXORIN UPDATE TXO OPTION",
    "VEXORIN TXO CLASSIFY OBJECT",
    "PROCESS TYPE",
    "OPERATION TYPE",
    "ACTIVITY TYPE",
    "WORKAREA TYPE",
    "ACTIVITY FORM TYPE",
    "ACTIVITY DATASET TYPE",
};

static int skipped(const char *pszLine)
{
    while (*pszLine == ' ' || *pszLine == '\t') pszLine++;
    for (const char *pszKeyword : apszSkipped)
        if (strncasecmp(pszLine, pszKeyword, strlen(pszKeyword)) == 0) return 1;
    /* per-class default attributes: the class table is full after a few dozen classes */
    if (strcasestr(pszLine, "RUX DEFAULT ATTRS FOR CLASS") != NULL) return 1;
    /* Only the fuzz file itself may be included: any other name ends the run.
       The name is the whole value after the first '=', trimmed as the option
       reader trims it; names are case-sensitive. */
    if (strncasecmp(pszLine, "INCLUDE", 7) == 0) {
        const char *pszEquals = strchr(pszLine, '=');
        if (pszEquals == NULL) return 1;
        std::string value(pszEquals + 1);
        value.erase(value.find_last_not_of(" \t\n") + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        return value != "fuzz_include.cfg";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet();
    static int iInit = 0;
    if (!iInit) {
        NUV_UPL_register_functions();
        iInit = 1;
    }
    /* Every input starts from the built-in options and no field model: what the one before set
       (texts, lists, the include files read, the default values of fields) is freed here, so a
       long run holds one input's options at most. */
    NUV_UPL_FLD_reset_field_model();
    NUV_UPL_cfg_init_options();
    /* The include file holds the input's acceptable lines. */
    FILE *in = fmemopen((void *)data, size, "r");
    FILE *out = fopen("fuzz_include.cfg", "w");
    if (in == NULL || out == NULL || size == 0) {
        if (in != NULL) fclose(in);
        if (out != NULL) fclose(out);
        return 0;
    }
    int iRead;
    while ((iRead = NUV_UPL_read_line(in, gszInputLine, NUV_UPL_INPUT_LINE_SIZE)) != NUV_UPL_LINE_EOF) {
        if (iRead == NUV_UPL_LINE_OK && !skipped(gszInputLine))
            fputs(gszInputLine, out);
        else
            fputs("\n", out);
    }
    fclose(in);
    fclose(out);
    NUV_UPL_read_include_config_file("./fuzz_include.cfg");
    NUV_UPL_release_claims();
    return 0;
}
