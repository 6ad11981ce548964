#pragma once

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/HeapPageMap.h"

#include <cstdint>

// The tag a header allocator writes into its blocks: its own address mixed
// with a constant, so that neither a freed block (tag 0) nor ordinary data
// passes for one of its blocks.
inline uint64_t MakeBlockTag(const void* allocator)
{
    return (reinterpret_cast<uintptr_t>(allocator) ^ 0x9E3779B97F4A7C15ull) | 1;
}

// True for a live block of the allocator with this tag and page map. The
// header is read only in pages where the allocator has placed headers.
inline bool IsTaggedBlock(const void* p, const HeapPageMap& pages, uint64_t tag)
{
    // A pointer below 16 gives a header address that wraps around past every
    // page the map can hold.
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if ((address & 15) != 0)
        return false;
    return pages.Contains(reinterpret_cast<const void*>(address - AllocationHeader::kHeaderSize)) &&
           AllocationHeader::GetTag(p) == tag;
}
