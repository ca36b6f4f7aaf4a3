/*
 * pending.h
 *
 * What the stand-ins of pending_*.cpp define: the entries of subsystems this build does not have
 * yet, grouped by the subsystem that will replace them. Every stand-in fails loudly ("... is not
 * available in this build") unless the line gives it nothing to do. When a subsystem lands, its
 * own header declares these entries and they leave this file.
 */
#ifndef NUV_UPL_PENDING_H
#define NUV_UPL_PENDING_H

#include <hdk/hdk.h>

struct NUV_UPL_item_data_s;

/* ---- BOM structure ---------------------------------------------------------------------------- */
extern char *gpszOccEffMode;
int nuv_upl_bom_find_bvr(struct NUV_UPL_item_data_s *pid);
int NUV_UPL_bom_set_occ_gen_prop(const char *pszPropName, const char *pszValue, tag_t tValue,
                                 tag_t tBomLine);

#endif /* NUV_UPL_PENDING_H */
