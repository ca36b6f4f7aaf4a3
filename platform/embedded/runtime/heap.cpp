/* HEAP_: the platform heap. Every block handed out is kept in a registry, so that freeing NULL or
 * a pointer the heap did not hand out is a harmless no-op (counted for tests) instead of memory
 * corruption. */
#include <hdk/heap.h>

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "qv_internal.h"

namespace
{

std::unordered_set<void *> &live_blocks()
{
    static std::unordered_set<void *> blocks;
    return blocks;
}

long unknown_frees = 0;

} // namespace

void *HEAP_alloc(size_t size)
{
    /* malloc(0) may answer NULL, which callers would read as exhaustion. */
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        qv_push_error(HDK_bad_argument, "HEAP_alloc: out of memory for %zu bytes", size);
        return nullptr;
    }
    live_blocks().insert(block);
    return block;
}

void *HEAP_realloc(void *block, size_t size)
{
    if (block == nullptr) return HEAP_alloc(size);
    auto &blocks = live_blocks();
    auto it = blocks.find(block);
    if (it == blocks.end()) {
        /* Growing a block the heap never handed out cannot be done safely. */
        unknown_frees++;
        qv_push_error(HDK_bad_argument, "HEAP_realloc: the block was not allocated by HEAP_alloc");
        return nullptr;
    }
    /* Unregister first: after a successful realloc the old address must not be touched. */
    blocks.erase(it);
    void *grown = std::realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr) {
        blocks.insert(block); /* the old block stays valid */
        qv_push_error(HDK_bad_argument, "HEAP_realloc: out of memory for %zu bytes", size);
        return nullptr;
    }
    blocks.insert(grown);
    return grown;
}

void HEAP_free(void *block)
{
    if (block == nullptr) return;
    auto &blocks = live_blocks();
    auto it = blocks.find(block);
    if (it == blocks.end()) {
        unknown_frees++;
        return;
    }
    blocks.erase(it);
    std::free(block);
}

char *qv_heap_strdup(const char *text)
{
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    char *copy = static_cast<char *>(HEAP_alloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

long qv_heap_unknown_free_count(void)
{
    return unknown_frees;
}

size_t qv_heap_live_count(void)
{
    return live_blocks().size();
}
