#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/HeapPageMap.h"

// A general heap over a low-level system heap. Every block carries the
// allocation header with this allocator's tag, cleared when freed; Owns
// reads a tag only in pages where this allocator has placed headers, so it
// answers for pointers of other heaps without touching foreign memory. Safe
// on any thread; no path takes a lock.
template <class LowLevel> class OrvelDefaultAllocator : public BaseAllocator
{
public:
    explicit OrvelDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetOverheadBytes() const override;

private:
    void Release(void* p);

    uint64_t m_Tag;
    HeapPageMap m_Pages;
};
