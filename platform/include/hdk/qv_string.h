/* String copy used by the program's fixed-buffer wrappers. */
#ifndef HDK_QV_STRING_H
#define HDK_QV_STRING_H

#include <hdk/base.h>

/* Unbounded copy: callers pass buffers sized for the toolkit's length limits. */
char *qv_strcpy(char *destination, const char *source);

#endif
