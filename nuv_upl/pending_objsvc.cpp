/*
 * pending_objsvc.cpp
 *
 * TEMPORARY stand-ins for the services that the object services call but that other parts of
 * the program provide: the value-to-property path, the owner and owning-site setters, dates,
 * the item searches, release status and check-in/check-out, and the identifiers module's
 * options. Every definition is weak, so that the real one replaces it as soon as it is linked.
 * A stand-in never pretends to have done its work: it stores "... is not available in this
 * build" on the current row and fails, unless the line truly gives it nothing to do.
 */
#include <stdio.h>

#include "nuv_upl_set_details.h"

#define PENDING __attribute__((weak))

static int pending_failure(const char *pszName)
{
    snprintf(gszMsg, sizeof(gszMsg), "%s is not available in this build", pszName);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

/* ---- run state and options whose owner is not in this build ---- */
PENDING int giNewItem = 0;
PENDING int giNewRev = 0;
PENDING char *gpszReleaseStatusMsg = NULL;
PENDING int giUpdateIdentifiers = 0;
PENDING int giAltIDOwnerFld = 0;
PENDING int giAltIDGroupFld = 0;

/* ---- value-to-property path ---- */
PENDING int NUV_UPL_set_object_property_inc_create_input(tag_t, tag_t, tag_t, const char *, const char *, int)
{
    return pending_failure("NUV_UPL_set_object_property_inc_create_input");
}

PENDING int NUV_UPL_set_object_property_post_action(tag_t, tag_t, const char *, const char *, int)
{
    return pending_failure("NUV_UPL_set_object_property_post_action");
}

PENDING int NUV_UPL_set_object_property(tag_t, tag_t, const char *, const char *, int)
{
    return pending_failure("NUV_UPL_set_object_property");
}

PENDING int set_owner_on_object(tag_t *, tag_t, tag_t)
{
    return pending_failure("set_owner_on_object");
}

/* The field model's globals, referenced weakly: they may not be linked yet. */
extern NUV_UPL_item_positions_t item_pos __attribute__((weak));
extern char gaszFields[NUV_UPL_MAX_FIELDS][NUV_UPL_FIELD_VALUE_SIZE] __attribute__((weak));

/* Nothing to do (-1) when neither the line nor DEFAULT OWNING SITE names a site. */
PENDING int set_owning_site(tag_t *)
{
    int iSiteFld = &item_pos != NULL ? item_pos.Site : 0;
    if (iSiteFld == 0 || gaszFields[iSiteFld][0] == '\0') {
        if (gpszDefaultOwningSite == NULL || gpszDefaultOwningSite[0] == '\0') return -1;
    }
    return pending_failure("set_owning_site");
}

PENDING int set_owning_site_on_object(tag_t, tag_t)
{
    return pending_failure("set_owning_site_on_object");
}

PENDING int NUV_UPL_reformat_date_string(const char *, char *, NUV_date_rec_t *)
{
    return pending_failure("NUV_UPL_reformat_date_string");
}

/* ---- item searches ---- */
PENDING int NUV_UPL_ITEMS_find_item(const char *, int, int *, tag_t *ptItem)
{
    *ptItem = NULLTAG;
    return pending_failure("NUV_UPL_ITEMS_find_item");
}

PENDING int NUV_UPL_ITEMS_find_items_by_keys(const char *, int, int *, int *piCount, tag_t **pptItems, int *)
{
    *piCount = 0;
    *pptItems = NULL;
    return pending_failure("NUV_UPL_ITEMS_find_items_by_keys");
}

PENDING int NUV_UPL_ITEMS_get_rev(tag_t, const char *, tag_t *ptRev)
{
    *ptRev = NULLTAG;
    pending_failure("NUV_UPL_ITEMS_get_rev");
    return 0;
}

/* ---- release status and check-in/check-out ---- */
PENDING int set_object_status_by_field(tag_t, int)
{
    return pending_failure("set_object_status_by_field");
}

/* Nothing to do (0) while both CICO options are off. */
PENDING int NUV_UPL_CICO_set_details(tag_t)
{
    if (!giCreateCICO && !giUpdateCICO) return 0;
    return pending_failure("NUV_UPL_CICO_set_details");
}

PENDING int NUV_UPL_CICO_set_attachments(tag_t *)
{
    if (!giCreateCICO && !giUpdateCICO) return 0;
    return pending_failure("NUV_UPL_CICO_set_attachments");
}
