/*
 * pending_mfg_sos.cpp
 *
 * Stand-in for the variant rule of a configuration context until the legacy variant rules are
 * built: a line that names a variant rule for a CC or SC gets a clear error and goes to the
 * repeat file; a line without one is not affected. The definition is weak: the real one replaces
 * it.
 */
#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_upl_field_functions.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"

__attribute__((weak)) int NUV_UPL_CC_set_cfg_context_sos(tag_t tParent, NUV_UPL_CC_cfg_data_t *pccCfgData)
{
    (void)tParent;
    const int iNamePos = pccCfgData->iOwnerKind == 1 ? mfg_pos.CCSOSName : mfg_pos.SCSOSName;
    if (iNamePos <= 0 || gaszFields[iNamePos][0] == '\0') return 0;
    NUV_UPL_store_error("The variant rule of a configuration context is not available in this build!");
    return 920016;
}
