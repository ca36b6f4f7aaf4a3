/* Units of measure. */
#ifndef HDK_MEAS_H
#define HDK_MEAS_H

#include <hdk/base.h>

int MEAS_find_by_symbol(const char *symbol, tag_t *unit);

#endif
