/* Transfer modes (XCHG_). The embedded platform keeps no transfer modes: a lookup finds none. */
#include <hdk/xchg.h>

#include "qv_internal.h"

int XCHG_find_transfer_mode2(const char *name, const char *, int, tag_t *transfer_mode)
{
    QV_INJECT("XCHG_find_transfer_mode2");
    if (transfer_mode != nullptr) *transfer_mode = NULLTAG;
    return qv_push_error(HDK_no_such_type, "No transfer mode named \"%s\"", name != nullptr ? name : "");
}
