/*
 * pending_objsvc.cpp
 *
 * TEMPORARY stand-ins for the services that the object services call but that other parts of
 * the program does not have yet: release status and check-in/check-out, and the identifiers
 * module's options. Every definition is weak, so that the real one replaces it as soon as it is linked.
 * A stand-in never pretends to have done its work: it stores "... is not available in this
 * build" on the current row and fails, unless the line truly gives it nothing to do.
 */
#include <stdio.h>

#include "nuv_upl_set_details.h"

#define PENDING __attribute__((weak))

static int pending_failure(const char *pszName)
{
    NUV_STR_format(gszMsg, "%s is not available in this build", pszName);
    NUV_UPL_store_error(gszMsg);
    return 920016;
}

/* ---- release status and check-in/check-out ---- */
PENDING int set_object_status_by_field(tag_t, int iStatusFld)
{
    /* a line without a status value asks for nothing */
    if (iStatusFld <= 0 || gaszFields[iStatusFld][0] == '\0') return 0;
    return pending_failure("set_object_status_by_field");
}

PENDING int NUV_UPL_CICO_set_attachments(tag_t *)
{
    if (!giCreateCICO && !giUpdateCICO) return 0;
    return pending_failure("NUV_UPL_CICO_set_attachments");
}
