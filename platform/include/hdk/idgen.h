/* Generated ids. */
#ifndef HDK_IDGEN_H
#define HDK_IDGEN_H

#include <hdk/base.h>

/* Asks for the next generated id for a property of a named type, returned as heap text. */
int IDGEN_next_value(const char *type_name, const char *property, tag_t object, const char *s1, const char *s2,
                     const char *s3, tag_t context, const char *s4, const char *separator, char **id);

#endif
