#pragma once

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockTag.h"
#include "Runtime/Core/Memory/HeapPageMap.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/PerThreadStatistics.h"
#include "Runtime/Core/Memory/ThreadBlockCache.h"

// The plain system heap behind operator new and delete. It keeps no
// statistics. Blocks carry the allocation header with this allocator's tag
// (the system heap can tell neither a block's size nor its owner); Owns reads
// tags only in pages where it placed headers. Freed unpadded blocks of up to
// 256 bytes are kept by the freeing thread for its next requests
// (ThreadBlockCache, as the default heap does): they are freed, and no longer
// owned. Safe on any thread. The global operator new and delete call the
// inline AllocateBlock, OwnsBlock and ReleaseBlock directly.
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

    // Null when the system heap is exhausted.
    void* AllocateBlock(size_t size, size_t alignment)
    {
        if (alignment <= 16 && ThreadBlockCache::Keeps(size) && !LowLevelAllocator::IsCuttingReservation())
            if (PerThreadStatistics::Share share = m_ThreadCaches.TryShare())
                if (void* system = share.cache->Take(size))
                    return AllocationHeader::WriteUnpadded(system, size, m_Tag);
        void* system = LowLevelAllocator::Malloc(AllocationHeader::SystemSize(size, alignment));
        if (system == nullptr)
            return nullptr;
        if (AllocationHeader::Padding(system, alignment) != 0 || !m_Pages.Contains(system))
            return FinishNewBlock(system, size, alignment);
        return AllocationHeader::WriteUnpadded(system, size, m_Tag);
    }
    bool OwnsBlock(const void* p) const { return IsTaggedBlock(p, m_Pages, m_Tag); }
    // Frees a block this allocator owns; a small unpadded one is kept by the
    // calling thread for its next request of the size.
    void ReleaseBlock(void* p)
    {
        const uint64_t word = AllocationHeader::GetSizeWord(p);
        AllocationHeader::SetTag(p, 0);
        if (AllocationHeader::IsPadded(word))
            return LowLevelAllocator::Free(AllocationHeader::GetSystemBlock(p));
        void* system = static_cast<char*>(p) - AllocationHeader::kHeaderSize;
        const size_t size = AllocationHeader::SizeOf(word);
        if (ThreadBlockCache::Keeps(size) && !LowLevelAllocator::MustReturn(system))
            if (PerThreadStatistics::Share share = m_ThreadCaches.TryShare())
                if (share.cache->Keep(system, size))
                    return;
        ReleaseUncached(system, size);
    }

private:
    // A padded block, or the first header in its page.
    void* FinishNewBlock(void* system, size_t size, size_t alignment);
    // Frees an unpadded system block, giving the thread its cache on its first free.
    void ReleaseUncached(void* system, size_t size);

    uint64_t m_Tag;
    HeapPageMap m_Pages;
    // Only each thread's cache of freed blocks is used; the counters stay 0.
    PerThreadStatistics m_ThreadCaches;
};

// The process-wide manager's NewDelete heap while it is active, else null:
// the global operator new and delete make and free its blocks inline.
extern IphoneNewLabelAllocator* g_InlinedNewDeleteHeap;
