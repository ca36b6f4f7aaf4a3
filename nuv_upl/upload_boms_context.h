/*
 * upload_boms_context.h
 *
 * Occurrence context: predecessors, publish links, absolute occurrence ids and effectivity.
 */
#ifndef UPLOAD_BOMS_CONTEXT_H
#define UPLOAD_BOMS_CONTEXT_H

#include <hdk/hdk.h>

#include "upload_items.h"

/* Predecessors, publish links, absolute occurrence ids, effectivity */
int nuv_upl_bom_set_predecessor(const char *pszPredecessor, tag_t tSuccessorBOMLineTag);
int nuv_upl_bom_set_occ_predecessor(const char *pszPredecessor, tag_t tParentLine, tag_t tOccurrence);
int NUV_UPL_bom_set_publish_link(tag_t tSourceOccTag);
int nuv_upl_bom_set_absoccid(tag_t tBOMWindowTag, tag_t tContextTopBOMLineTag, const char *pszAbsOccID,
                             tag_t tChildTag);
int nuv_upl_bom_set_incontext_absoccid(tag_t tOccurrence);
int NUV_UPL_bom_find_occ(tag_t tTopBOMLineTag, tag_t tChildOccTag, tag_t *ptFoundLine, logical lTagOnly);
int nuv_upl_bom_set_occ_absoccid(const char *pszAbsOccID, tag_t tParentLine, tag_t tOccurrence);
int NUV_UPL_bom_set_occ_effectivity(tag_t tBvrTag, NUV_UPL_item_data_t *pidChild);

/* Closes the publish-link target window (it lives as long as the run); the reset also clears
 * the attributes looked up once. */
void NUV_UPL_BOMS_pl_close_target(void);
void NUV_UPL_BOMS_context_reset(void);
/* A line was undone: what the occurrence context read of the site during it is read again. */
void NUV_UPL_BOMS_context_line_undone(void);

#endif /* UPLOAD_BOMS_CONTEXT_H */
