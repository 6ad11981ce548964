#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/HeapPageMap.h"

// The plain system heap behind operator new and delete. It keeps no
// statistics. Blocks carry the allocation header with this allocator's tag
// (the system heap can tell neither a block's size nor its owner); Owns reads
// tags only in pages where it placed headers. Safe on any thread.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;

private:
    void Release(void* p);

    uint64_t m_Tag;
    HeapPageMap m_Pages;
};
