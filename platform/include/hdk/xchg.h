/* Transfer modes. */
#ifndef HDK_XCHG_H
#define HDK_XCHG_H

#include <hdk/base.h>

/* Declares one function that passes a tag_t back through its last argument. */
int XCHG_find_transfer_mode2(const char *name, const char *context, int direction, tag_t *transfer_mode);

#endif
