#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"

// The plain system heap behind operator new and delete. It keeps no
// statistics. Blocks carry the allocation header (the system heap cannot tell
// the size of a block) and are recorded so that Owns never touches memory it
// did not hand out. Safe on any thread.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool Owns(const void* p) const override { return m_Live.Contains(p); }
    size_t GetBlockSize(const void* p) const override;

private:
    LiveBlockMap m_Live;
};
