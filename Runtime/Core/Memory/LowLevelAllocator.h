#pragma once

#include "Runtime/Core/Memory/SystemMemoryReservation.h"

#include <cstddef>
#include <cstdlib>

// The thin layer over the system heap that the heap allocators build on. It is
// the only place outside the allocators' own bookkeeping that calls malloc.
// The plain calls are inline: they sit on every heap allocator's fast path.
// A thread may have a reservation in use, which small blocks are cut from first.
struct LowLevelAllocator
{
    static void* Malloc(size_t size)
    {
        void* reserved = SystemMemoryReservation::TryAllocate(size);
        return reserved != nullptr ? reserved : malloc(size);
    }
    static void* Realloc(void* p, size_t size)
    {
        return SystemMemoryReservation::Owns(p) ? SystemMemoryReservation::Reallocate(p, size)
                                                : realloc(p, size);
    }
    // Null is ignored.
    static void Free(void* p)
    {
        if (SystemMemoryReservation::Owns(p))
            return SystemMemoryReservation::Free(p);
        free(p);
    }
    // A zeroed block of count * size bytes; null (logged) when that overflows.
    static void* CallocChecked(size_t count, size_t size);
};
