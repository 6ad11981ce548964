#pragma once

#include <cstddef>

// The thin layer over the system heap that the heap allocators build on. It is
// the only place outside the allocators' own bookkeeping that calls malloc.
struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* p, size_t size);
    static void Free(void* p);
    // A zeroed block of count * size bytes; null (logged) when that overflows.
    static void* CallocChecked(size_t count, size_t size);
};
