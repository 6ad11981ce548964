#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"

// A general heap over a low-level system heap. Every block carries the
// allocation header; the allocator records its live blocks so that Owns is
// exact for any pointer, including pointers of other heaps. Safe on any
// thread; the fast path takes no lock.
template <class LowLevel> class OrvelDefaultAllocator : public BaseAllocator
{
public:
    explicit OrvelDefaultAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool Owns(const void* p) const override { return m_Live.Contains(p); }
    size_t GetBlockSize(const void* p) const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetOverheadBytes() const override;

private:
    LiveBlockMap m_Live;
};
