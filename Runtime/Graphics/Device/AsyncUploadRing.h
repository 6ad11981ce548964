#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// The byte ring asynchronous uploads read into: one block (label GfxDevice,
// 16-byte aligned) whose capacity is the smallest power of two at or above
// the size asked for. Allocations are taken at the write position, wrapping
// to the start when the end is too small. Released bytes are reclaimed in
// allocation order only: an allocation released early stays reserved until
// every earlier one is released too, so nothing still waiting in the ring
// is ever handed out again. One thread (the device's) uses a ring.
class AsyncUploadRing
{
public:
    // Null when out of memory.
    static AsyncUploadRing* Create(uint64_t size);
    static void Destroy(AsyncUploadRing* ring);
    // Takes the block (of capacity bytes, from the GfxDevice label) over; Create makes both.
    AsyncUploadRing(uint8_t* bytes, uint64_t capacity);
    ~AsyncUploadRing();
    AsyncUploadRing(const AsyncUploadRing&) = delete;
    AsyncUploadRing& operator=(const AsyncUploadRing&) = delete;

    uint64_t GetCapacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Live.size() == m_Head; }
    // size bytes (size > 0), or null when they fit neither at the end nor before the oldest allocation.
    uint8_t* Allocate(uint64_t size);
    // Gives back an allocation of this ring; any order.
    void Release(const uint8_t* allocation);

private:
    struct Allocation
    {
        uint64_t offset;
        uint64_t size;
        bool released;
    };

    uint8_t* m_Bytes;
    uint64_t m_Capacity;
    // Allocations oldest first; those before m_Head are reclaimed.
    dynamic_array<Allocation> m_Live{kMemGfxDevice};
    size_t m_Head = 0;
};
