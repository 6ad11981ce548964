#pragma once

#include "Runtime/Core/Memory/AllocationHeader.h"

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVEL_POISON_BLOCK(p, size) ASAN_POISON_MEMORY_REGION((p), (size))
#define ORVEL_UNPOISON_BLOCK(p, size) ASAN_UNPOISON_MEMORY_REGION((p), (size))
#else
#define ORVEL_POISON_BLOCK(p, size) ((void)(p), (void)(size))
#define ORVEL_UNPOISON_BLOCK(p, size) ((void)(p), (void)(size))
#endif

// One thread's freed small blocks of one header heap, kept for that thread's
// next request of the same 16-byte size class so that the common
// allocate/free pair skips the system heap. Only unpadded system blocks with
// the header's 15 bytes of slack are kept: their user area holds at least the
// class's whole size. A kept block is a freed block: its tag word stays 0 and
// its size word links it to the next kept block of its class; the user area
// is untouched (and poisoned under the address sanitizer). Owned by one thread;
// Flush hands every kept block back to the system heap (LowLevelAllocator).
struct ThreadBlockCache
{
    static constexpr size_t kLargestSize = 256;
    static constexpr size_t kClassCount = kLargestSize / 16;
    static constexpr uint8_t kBlocksPerClass = 16;

    static bool Keeps(size_t size) { return size - 1 < kLargestSize; }
    static size_t ClassOf(size_t size) { return (size - 1) >> 4; }

    // A kept system block whose user area holds size bytes (1 to
    // kLargestSize), or null.
    void* Take(size_t size)
    {
        const size_t c = ClassOf(size);
        void* system = heads[c];
        if (system == nullptr)
            return nullptr;
        heads[c] = NextOf(system);
        --counts[c];
        ORVEL_UNPOISON_BLOCK(static_cast<char*>(system) + AllocationHeader::kHeaderSize, size);
        return system;
    }
    // Keeps an unpadded system block whose header was cleared, of a block of
    // size bytes; false when its class is full.
    bool Keep(void* system, size_t size)
    {
        const size_t c = ClassOf(size);
        if (counts[c] == kBlocksPerClass)
            return false;
        ORVEL_POISON_BLOCK(static_cast<char*>(system) + AllocationHeader::kHeaderSize, (c + 1) * 16);
        NextOf(system) = heads[c];
        heads[c] = system;
        ++counts[c];
        return true;
    }
    void Flush();

    void* heads[kClassCount];
    uint8_t counts[kClassCount];

private:
    static void*& NextOf(void* system) { return static_cast<void**>(system)[1]; }
};
