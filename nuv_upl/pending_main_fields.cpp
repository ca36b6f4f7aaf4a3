// Stand-ins for the defaults-header storage of the field model until it is built:
// a defaults line is reported and not used.
#include <stdio.h>

#include "nuv_upl_config.h"

char *gpszDefaultValuesHeaderLine = NULL;
char *gpszDefaultValuesDataLine = NULL;

static void not_available(const char *pszWhat)
{
    fprintf(stderr, "%s is not available in this build\n", pszWhat);
}

void NUV_UPL_FLD_store_defaults_header_line(const char *, const char *) { not_available("The defaults header"); }
void NUV_UPL_FLD_store_defaults_data_line(const char *, const char *) { not_available("The defaults line"); }
void NUV_UPL_FLD_add_extra_defaults_value(const char *, const char *) { not_available("A default value"); }
