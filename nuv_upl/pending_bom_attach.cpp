/*
 * pending_bom_attach.cpp
 *
 * TEMPORARY stand-ins for the object finder and the relation options that attaching objects to BOM
 * lines uses, until the relations upload and its object finder are built. Weak: the real ones
 * replace them. A line that asks for an attachment gets a clear row error and goes to the repeat
 * file; it never pretends the attachment was made.
 */
#include <stdio.h>
#include <string.h>

#include "nuv_data_upload.h"
#include "nuv_upl_field_functions.h"
#include "upload_boms.h"

#define PENDING __attribute__((weak))

PENDING int giRelMultiChildOption = 1;

PENDING int NUV_UPL_REL_get_field_relation(int iFieldNo, const char *pszDefaultName, tag_t tDefaultType, char *pszName,
                                           tag_t *ptRelType)
{
    const char *pszValue = iFieldNo > 0 ? gaszFields[iFieldNo] : "";
    snprintf(pszName, NUV_UPL_ID_SIZE, "%s", pszValue[0] != '\0' ? pszValue : (pszDefaultName ? pszDefaultName : ""));
    *ptRelType = tDefaultType;
    return 0;
}

PENDING int NUV_UPL_bom_find_attach_objects(int iItemIDField, int iRevIDField, int *piCount, tag_t **pptObjects)
{
    (void)iItemIDField;
    (void)iRevIDField;
    *piCount = 0;
    *pptObjects = NULL;
    NUV_UPL_store_error("The object finder for BOM line attachments is not available in this build!");
    return 920016;
}
