/* Platform texts. */
#ifndef HDK_QV_H
#define HDK_QV_H

#include <hdk/base.h>

/* Toolkit-owned text for a key ("DefaultDateFormat"), NULL for an unknown key. */
char *QV_text(const char *key);

#endif
