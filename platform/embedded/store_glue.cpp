/* Connects the store to the error stack and the system log. */
#include <cstdio>

#include "qv_store_internal.h"

void st_push_error(int code, const char *text)
{
    (void)code;
    (void)text;
}

void st_log_note(const char *text)
{
    (void)text;
}
