/* Privileges. */
#ifndef HDK_PRV_H
#define HDK_PRV_H

#include <hdk/base.h>

/* The answer is in granted, not in the return value. */
int PRV_check_privilege(tag_t object, const char *privilege, logical *granted);

#endif
