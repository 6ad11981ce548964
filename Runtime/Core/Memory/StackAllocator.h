#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"

// One thread's temporary memory: a LIFO bump allocator in one system block.
// Requests that do not fit go to the overflow allocator (the job temporaries);
// the block grows at the next maintenance point when nothing is live. Used by
// its own thread only; other threads may read its statistics.
class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflow);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override { DeallocateIfOwned(p); }
    // Always true: blocks outside the stack block go back to the overflow.
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    void FrameMaintenance(bool cleanup) override;
    // Each live block costs its 16-byte header.
    uint64_t GetOverheadBytes() const override { return 16 * uint64_t(GetAllocationCount()); }

    // Replaces the block by one of the given size; only while nothing is live.
    bool ResizeBlock(size_t blockSize);
    size_t GetStackBlockSize() const { return m_BlockSize; }
    uint64_t GetOverflowUsedBytes() const { return m_OverflowUsed; }
    uint64_t GetOverflowPeakBytes() const { return m_OverflowPeak; }

private:
    bool InBlock(const void* p) const { return p >= m_Block && p < m_Block + m_BlockSize; }
    size_t FreeBytesBehindTop() const;
    void* AllocateOverflow(size_t size, size_t alignment);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Free; // the end of the top block, or the block start
    char* m_Top = nullptr;
    BaseAllocator* m_Overflow;
    uint64_t m_OverflowUsed = 0;
    uint64_t m_OverflowPeak = 0;
};
