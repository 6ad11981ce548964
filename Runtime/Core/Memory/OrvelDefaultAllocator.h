#pragma once

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockTag.h"
#include "Runtime/Core/Memory/HeapPageMap.h"
#include "Runtime/Core/Memory/PerThreadStatistics.h"
#include "Runtime/Core/Memory/ThreadBlockCache.h"

// A general heap over a low-level system heap. Every block carries the
// allocation header with this allocator's tag, cleared when freed; Owns
// reads a tag only in pages where this allocator has placed headers, so it
// answers for pointers of other heaps without touching foreign memory. Safe
// on any thread; no allocation or free takes a lock or shares a written
// cache line with other threads. The statistics are per-thread counters
// summed when read (see PerThreadStatistics for what the peak means); frame
// maintenance samples the peak. Freed blocks of up to 256 bytes are kept by
// the freeing thread for its next requests (ThreadBlockCache): they count as
// freed, and as no longer owned. The memory manager calls the inline
// AllocateBlock, OwnsBlock and ReleaseBlock directly on its common paths.
template <class LowLevel> class OrvelDefaultAllocator final : public BaseAllocator
{
public:
    explicit OrvelDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetPeakUsedBytes() const override;
    uint64_t GetOverheadBytes() const override;
    uint32_t GetAllocationCount() const override;
    void FrameMaintenance(bool cleanup) override;
    // Frame maintenance is the peak sample of these alone: the memory
    // manager samples its heaps' together.
    const PerThreadStatistics& GetStatistics() const { return m_Stats; }

    void* AllocateBlock(size_t size, size_t alignment)
    {
        // Every block gets at least the slack of alignment 16, so that any
        // unpadded block can serve a later request of its size class.
        if (alignment <= 16)
        {
            alignment = 16;
            if (ThreadBlockCache::Keeps(size) && !LowLevel::IsCuttingReservation())
                if (PerThreadStatistics::Share share = m_Stats.TryShare())
                    if (void* system = share.cache->Take(size))
                        return ReuseBlock(share, system, size);
        }
        void* system = LowLevel::Malloc(AllocationHeader::SystemSize(size, alignment));
        if (system == nullptr)
            return nullptr;
        // Everything unusual leaves for one call at the end, so that the
        // common path keeps few values across the system call.
        if (AllocationHeader::Padding(system, alignment) != 0)
            return FinishNewBlock(system, size, alignment);
        void* user = AllocationHeader::WriteUnpadded(system, size, m_Tag);
        if (!m_Pages.Contains(system) || !m_Stats.TryAddBlock(size))
            return FinishNewBlock(system, size, alignment);
        return user;
    }
    bool OwnsBlock(const void* p) const { return IsTaggedBlock(p, m_Pages, m_Tag); }
    // Frees a block this allocator owns; a small unpadded one is kept by the
    // calling thread for its next request of the size.
    void ReleaseBlock(void* p)
    {
        const uint64_t word = AllocationHeader::GetSizeWord(p);
        const size_t size = AllocationHeader::SizeOf(word);
        PerThreadStatistics::Share share = m_Stats.TryShare();
        if (!share || !PerThreadStatistics::TryRemoveBlock(share, size))
            return ReleaseCounted(p);
        AllocationHeader::SetTag(p, 0);
        if (!AllocationHeader::IsPadded(word))
        {
            void* system = static_cast<char*>(p) - AllocationHeader::kHeaderSize;
            if (!ThreadBlockCache::Keeps(size) || LowLevel::MustReturn(system) ||
                !share.cache->Keep(system, size))
                LowLevel::Free(system);
            return;
        }
        LowLevel::Free(AllocationHeader::GetSystemBlock(p));
    }

private:
    // A kept block's pages are marked already: it was made here.
    void* ReuseBlock(PerThreadStatistics::Share share, void* system, size_t size)
    {
        void* user = AllocationHeader::WriteUnpadded(system, size, m_Tag);
        if (!PerThreadStatistics::TryAddBlock(share, size))
            m_Stats.AddBlock(size);
        return user;
    }
    void* FinishNewBlock(void* system, size_t size, size_t alignment);
    void ReleaseCounted(void* p);
    uint64_t m_Tag;
    PerThreadStatistics m_Stats;
    HeapPageMap m_Pages;
};
