#pragma once

#include <cstddef>
#include <cstdlib>

// The thin layer over the system heap that the heap allocators build on. It is
// the only place outside the allocators' own bookkeeping that calls malloc.
// The plain calls are inline: they sit on every heap allocator's fast path.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return malloc(size); }
    static void* Realloc(void* p, size_t size) { return realloc(p, size); }
    // Null is ignored.
    static void Free(void* p) { free(p); }
    // A zeroed block of count * size bytes; null (logged) when that overflows.
    static void* CallocChecked(size_t count, size_t size);
};
