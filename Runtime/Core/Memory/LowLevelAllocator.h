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
    // Whether the calling thread's small requests are being cut in order from
    // a reservation: heaps then leave their own kept blocks aside, so that the
    // bulk stays together.
    static bool IsCuttingReservation() { return t_SystemMemoryReservationInUse != nullptr; }
    // Whether a freed block must go straight back here rather than be kept by
    // a heap: a reservation's region is given back only once all its blocks are.
    static bool MustReturn(const void* p) { return SystemMemoryReservation::Owns(p); }
    // A zeroed block of count * size bytes; null (logged) when that overflows.
    static void* CallocChecked(size_t count, size_t size);
};
