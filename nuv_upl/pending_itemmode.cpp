/*
 * pending_itemmode.cpp
 *
 * TEMPORARY stand-ins for services that the item upload calls and that other parts of the program
 * build. Every definition here is weak: the real one replaces it as soon as it is linked in, and
 * this file is removed once they all have landed.
 *
 * - BOM views: a line that
 *   needs one of them gets the error "... is not available in this build" on its row and in the
 *   repeat file; a line that does not name them is not touched.
 */
#include <string.h>

#include "nuv_lib.h"
#include "nuv_lib_qvtype_create_objects.h"
#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_field_functions.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_set_details.h"
#include "nuv_upl_summary.h"
#include "upload_objects.h"
#include "pending.h"
#include "nuv_upl_property_values.h"
#include "upload_items.h"

#define PENDING __attribute__((weak))

/* The row error of a service this build does not have; returns a failure code. */
static int pending_not_available(const char *pszWhat)
{
    NUV_STR_format(gszMsg, "%s is not available in this build!", pszWhat);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

/* ---- BOM structure ------------------------------------------------------------------------------- */
PENDING int nuv_upl_bom_find_bvr(NUV_UPL_item_data_t *pid)
{
    (void)pid;
    return pending_not_available("The BOM view revision search");
}

PENDING int NUV_UPL_bom_set_occ_gen_prop(const char *pszPropName, const char *pszValue, tag_t tValue, tag_t tBomLine)
{
    (void)pszPropName;
    (void)pszValue;
    (void)tValue;
    (void)tBomLine;
    return pending_not_available("Setting BOM line properties");
}

