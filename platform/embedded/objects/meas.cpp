/* MEAS_: units of measure, found by symbol. */
#include <hdk/meas.h>

#include "qv_internal.h"
#include "qv_items.h"

int MEAS_find_by_symbol(const char *symbol, tag_t *unit)
{
    *unit = NULLTAG;
    QV_INJECT("MEAS_find_by_symbol");
    if (symbol != nullptr && *symbol != '\0') *unit = it_find_one("UnitOfMeasure", "symbol", symbol);
    return 0;
}
