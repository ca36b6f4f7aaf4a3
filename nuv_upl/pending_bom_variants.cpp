/*
 * pending_bom_variants.cpp
 *
 * TEMPORARY stand-ins for the BOM variants (variant options, legacy variant rules and variant
 * conditions) until they are built. Weak: the real ones replace them. A line that names one gets a
 * clear row error and goes to the repeat file; nothing pretends to have been set.
 */
#include <stdio.h>

#include "nuv_data_upload.h"
#include "nuv_lib_strings.h"
#include "upload_boms.h"

#define PENDING __attribute__((weak))

static int variants_not_available(const char *pszWhat)
{
    NUV_STR_format(gszMsg, "%s is not available in this build!", pszWhat);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

PENDING int NUV_UPL_bom_set_variant_option(NUV_UPL_item_data_t *pidParent)
{
    (void)pidParent;
    return variants_not_available("Setting variant options");
}

PENDING int NUV_UPL_bom_set_legacy_optrule(NUV_UPL_item_data_t *pidParent, tag_t tBOMWindow)
{
    (void)pidParent;
    (void)tBOMWindow;
    return variants_not_available("Legacy variant rules");
}

PENDING int NUV_UPL_bom_set_variant_condition(NUV_UPL_item_data_t *pidParent, NUV_UPL_item_data_t *pidChild)
{
    (void)pidParent;
    (void)pidChild;
    return variants_not_available("Variant conditions");
}
