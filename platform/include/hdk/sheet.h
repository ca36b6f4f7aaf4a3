/* Forms. */
#ifndef HDK_SHEET_H
#define HDK_SHEET_H

#include <hdk/base.h>

int SHEET_create2(const char *name, const char *description, const char *form_type, tag_t *form);
/* Copies at most limit - 1 characters of the field and the terminator into buffer. */
int SHEET_ask_value(tag_t form, const char *field, int limit, char *buffer, int *count);

#endif
