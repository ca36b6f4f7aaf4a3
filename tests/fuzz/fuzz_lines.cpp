/*
 * fuzz_lines.cpp
 *
 * The data file's way in: whole lines read from the bytes (any length, NUL
 * bytes), the first '!' line registered as the header and field model, every
 * later line split into its field values. The upload of a line is a no-op.
 * The field model is built once per run; the harness's reset between inputs
 * frees it, so leak detection reports anything the reading or splitting of
 * lines loses.
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "fuzz_quiet.h"

static void no_upload(void) {}

/* A .ON_CLASS modifier names a class of the site, and an unknown one ends the
   run at the header; with no site behind the harness every name is unknown,
   so the modifier is turned into an unknown one (a counted header error). */
static void drop_on_class(char *pszHeader)
{
    for (char *p = strcasestr(pszHeader, "ON_CLASS"); p != NULL; p = strcasestr(p + 8, "ON_CLASS")) p[2] = '-';
}

static void set_text(char **ppsz, const char *pszValue)
{
    NUV_FREE(*ppsz);
    *ppsz = pszValue != NULL ? NUV_STR_dup(pszValue) : NULL;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet();
    static int iInit = 0;
    if (!iInit) {
        NUV_UPL_cfg_init_options();
        iInit = 1;
    }
    NUV_UPL_FLD_reset_field_model();
    NUV_UPL_set_output_line(0);
    NUV_UPL_clear_line();
    giDataValidation = 0;
    giDataLineBatchFirst = 0;
    giBomMode = 0;
    giRepFile = 0;
    memset(&gCurrentModule, 0, sizeof(gCurrentModule));
    gCurrentModule.create = no_upload;
    set_text(&gpszNewlineTok, "%#10;");
    set_text(&gpszMultiValueSeparator, ",");
    set_text(&gpszFindFieldDataSeparator, ",");
    set_text(&gpszTableAttrValueSep, ",");

    FILE *f = fmemopen((void *)data, size, "r");
    if (f == NULL || size == 0) {
        if (f != NULL) fclose(f);
        return 0;
    }
    int iHeader = 0;
    int iRead;
    giFileLineCount = giDataLineCount = 0;
    while ((iRead = NUV_UPL_read_line(f, gszInputLine, NUV_UPL_INPUT_LINE_SIZE)) != NUV_UPL_LINE_EOF) {
        giFileLineCount++;
        *gpiLineErrorCount = 0;
        *gpiLineWarningCount = 0;
        if (iRead != NUV_UPL_LINE_OK) continue;
        if (!iHeader) {
            if (gszInputLine[0] != '!') continue;
            drop_on_class(gszInputLine);
            process_header();
            iHeader = 1;
            continue;
        }
        giDataLineCount++;
        giLineRefused = 0; /* each line starts unrefused, as in a run's line frame */
        process_line();
    }
    fclose(f);
    NUV_UPL_FLD_reset_field_model();
    return 0;
}
