/* Platform heap: every text and array the toolkit hands out lives here. */
#ifndef HDK_HEAP_H
#define HDK_HEAP_H

#include <hdk/base.h>

void *HEAP_alloc(size_t size);
void *HEAP_realloc(void *block, size_t size);
void HEAP_free(void *block);

#endif
