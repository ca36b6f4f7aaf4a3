/* HEAP_: the platform heap. Every block handed out is kept in a registry, so that freeing NULL or
 * a pointer the heap did not hand out is a harmless no-op (counted for tests) instead of memory
 * corruption. */
#include <hdk/heap.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qv_internal.h"

namespace
{

/* The registry of live blocks: an open-addressing table of addresses (linear probing, deletion
 * by shifting the following entries back), so that registering a block allocates nothing; a
 * node-based set would double the allocations of every caller. It is never freed: a block may be
 * freed by code that runs after static destructors. */
struct block_set {
    void **slots = nullptr;
    size_t cap = 0; /* a power of two, or 0 before the first block */
    size_t count = 0;
};

block_set g_blocks;
long unknown_frees = 0;

size_t slot_of(const void *block, size_t mask)
{
    uint64_t h = (uint64_t)(uintptr_t)block;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return (size_t)h & mask;
}

bool grow_blocks(void)
{
    const size_t cap = g_blocks.cap ? g_blocks.cap * 2 : 1024;
    void **slots = static_cast<void **>(std::calloc(cap, sizeof(void *)));
    if (slots == nullptr) return false;
    for (size_t i = 0; i < g_blocks.cap; i++) {
        void *block = g_blocks.slots[i];
        if (block == nullptr) continue;
        size_t j = slot_of(block, cap - 1);
        while (slots[j] != nullptr) j = (j + 1) & (cap - 1);
        slots[j] = block;
    }
    std::free(g_blocks.slots);
    g_blocks.slots = slots;
    g_blocks.cap = cap;
    return true;
}

bool register_block(void *block)
{
    if ((g_blocks.count + 1) * 4 > g_blocks.cap * 3 && !grow_blocks()) return false;
    const size_t mask = g_blocks.cap - 1;
    size_t i = slot_of(block, mask);
    while (g_blocks.slots[i] != nullptr) {
        if (g_blocks.slots[i] == block) return true;
        i = (i + 1) & mask;
    }
    g_blocks.slots[i] = block;
    g_blocks.count++;
    return true;
}

/* false when the block is not registered. */
bool unregister_block(void *block)
{
    if (g_blocks.cap == 0) return false;
    const size_t mask = g_blocks.cap - 1;
    size_t i = slot_of(block, mask);
    while (g_blocks.slots[i] != block) {
        if (g_blocks.slots[i] == nullptr) return false;
        i = (i + 1) & mask;
    }
    /* Move back every later entry of the run whose home slot does not lie after the hole. */
    for (size_t j = (i + 1) & mask; g_blocks.slots[j] != nullptr; j = (j + 1) & mask) {
        const size_t home = slot_of(g_blocks.slots[j], mask);
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        g_blocks.slots[i] = g_blocks.slots[j];
        i = j;
    }
    g_blocks.slots[i] = nullptr;
    g_blocks.count--;
    return true;
}

} // namespace

void *HEAP_alloc(size_t size)
{
    /* malloc(0) may answer NULL, which callers would read as exhaustion. */
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        qv_push_error(HDK_bad_argument, "HEAP_alloc: out of memory for %zu bytes", size);
        return nullptr;
    }
    if (!register_block(block)) {
        std::free(block);
        qv_push_error(HDK_bad_argument, "HEAP_alloc: out of memory for %zu bytes", size);
        return nullptr;
    }
    return block;
}

void *HEAP_realloc(void *block, size_t size)
{
    if (block == nullptr) return HEAP_alloc(size);
    if (!unregister_block(block)) {
        /* Growing a block the heap never handed out cannot be done safely. */
        unknown_frees++;
        qv_push_error(HDK_bad_argument, "HEAP_realloc: the block was not allocated by HEAP_alloc");
        return nullptr;
    }
    /* Unregistered first: after a successful realloc the old address must not be touched. */
    void *grown = std::realloc(block, size == 0 ? 1 : size);
    /* Either registration takes the slot just given up, so it never needs to grow the table. */
    if (grown == nullptr) {
        register_block(block); /* the old block stays valid */
        qv_push_error(HDK_bad_argument, "HEAP_realloc: out of memory for %zu bytes", size);
        return nullptr;
    }
    register_block(grown);
    return grown;
}

void HEAP_free(void *block)
{
    if (block == nullptr) return;
    if (!unregister_block(block)) {
        unknown_frees++;
        return;
    }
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
    return g_blocks.count;
}
