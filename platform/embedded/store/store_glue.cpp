/* Connects the store to the runtime modules: error stack, system log, heap. */
#include <cstring>

#include <hdk/heap.h>

#include "qv_internal.h"
#include "qv_store_internal.h"

void st_log_note(const char *text)
{
    qv_syslog("%s", text);
}

void *st_alloc(size_t size)
{
    return HEAP_alloc(size ? size : 1);
}

char *st_strdup(const char *s)
{
    return qv_heap_strdup(s ? s : "");
}
