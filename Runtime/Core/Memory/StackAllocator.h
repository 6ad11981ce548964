#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockAddressSet.h"

// One thread's temporary memory: a LIFO bump allocator in one system block.
// Requests that do not fit go to the overflow allocator (the job temporaries);
// the block grows at the next maintenance point when nothing is live. It owns
// the blocks of its stack and the overflow blocks it made itself; only those
// count in its overflow total. Used by its own thread only; other threads may
// read its statistics.
class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflow);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override { DeallocateIfOwned(p); }
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    void FrameMaintenance(bool cleanup) override;
    uint64_t GetUsedBytes() const override { return LiveTotals() & kBytesMask; }
    uint32_t GetAllocationCount() const override { return uint32_t(LiveTotals() >> kCountShift); }
    // Each live block costs its 16-byte header.
    uint64_t GetOverheadBytes() const override { return 16 * uint64_t(GetAllocationCount()); }

    // The common cases of Allocate and Deallocate, small enough to inline
    // into callers: a block of alignment 16 (size 1 or more) that fits and
    // raises no peak, and the top block when the block below it is live or
    // there is none. Null or false leaves the request to the full path.
    void* TryAllocate(size_t size)
    {
        uintptr_t rounded = (reinterpret_cast<uintptr_t>(m_Free) + 15) & ~uintptr_t(15);
        const uintptr_t end = rounded + sizeof(Header) + size;
        if (size - 1 >= kMaxBlockRequest - 1 || (end > m_InlineLimit && !FitsWithinPeak(end, size)))
            return nullptr;
        char* user = reinterpret_cast<char*>(rounded) + sizeof(Header);
        Header* header = HeaderOf(user);
        header->previous = m_Top;
        header->sizeAndFreed = uint32_t(size << 1);
        m_Top = user;
        m_Free = user + size;
        AddOwned(m_Made, size + (uint64_t(1) << kCountShift));
        return user;
    }
    bool TryDeallocateTop(void* p)
    {
        if (p != m_Top || p == nullptr)
            return false;
        const Header* header = HeaderOf(p);
        char* below = header->previous;
        if (below != nullptr && IsFreed(below))
            return false;
        CountFreed(header->sizeAndFreed >> 1);
        m_Top = below;
        m_Free = below ? below + SizeOf(below) : m_Block;
        return true;
    }

    // Replaces the block by one of the given size; only while nothing is live.
    bool ResizeBlock(size_t blockSize);
    size_t GetStackBlockSize() const { return m_BlockSize; }
    uint64_t GetOverflowUsedBytes() const { return m_OverflowUsed; }
    uint64_t GetOverflowPeakBytes() const { return m_OverflowPeak; }

private:
    // The 16 bytes before each user pointer.
    struct Header
    {
        char* previous;        // the top block's user pointer before this one
        uint32_t sizeAndFreed; // size << 1 | freed
        uint32_t unused;
    };
    static_assert(sizeof(Header) == 16, "the stack header is 16 bytes");
    static constexpr size_t kMaxBlockRequest = size_t(1) << 31;

    static Header* HeaderOf(const void* user)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(user)) - sizeof(Header));
    }
    static size_t SizeOf(const void* user) { return HeaderOf(user)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* user) { return (HeaderOf(user)->sizeAndFreed & 1) != 0; }
    // The owner thread's statistics: running totals of what was made and
    // what was freed, each a word of bytes plus the block count shifted up,
    // so that an allocation and its free each update one counter and do not
    // wait on each other's update. The difference is the live bytes (below
    // 2^40) and the live count (below 2^24); the totals themselves may wrap.
    static constexpr int kCountShift = 40;
    static constexpr uint64_t kBytesMask = (uint64_t(1) << kCountShift) - 1;
    void CountMade(uint64_t size)
    {
        AddOwned(m_Made, size + (uint64_t(1) << kCountShift));
        RaisePeakToLive();
    }
    void CountFreed(uint64_t size) { AddOwned(m_Freed, size + (uint64_t(1) << kCountShift)); }
    // An update by the owner of a total that other threads only read. On
    // x86-64 it is one add to memory, whose store is a single aligned write,
    // so a reader sees the old or the new total; a separate load and store
    // cost the inlined paths a third of their time.
    static void AddOwned(std::atomic<uint64_t>& total, uint64_t delta)
    {
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
        asm("addq %1, %0" : "+m"(total) : "r"(delta));
#else
        total.store(total.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
#endif
    }
    // Read first what was freed: a read on another thread then never sees
    // more freed than made.
    uint64_t LiveTotals() const
    {
        uint64_t freed = m_Freed.load(std::memory_order_relaxed);
        return m_Made.load(std::memory_order_relaxed) - freed;
    }
    // Past the inline limit: whether a block ending there still fits and leaves the used bytes within the
    // peak (with several blocks live, the headers put the limit short of the peak). Out of line: the inlined
    // path is shorter without it.
    [[gnu::cold]] bool FitsWithinPeak(uintptr_t end, size_t size) const;
    void CountResize(size_t oldSize, size_t size);
    void RaisePeakToLive();
    void UpdateInlineLimit();
    bool InBlock(const void* p) const
    {
        return p >= m_Block && p < m_Block + m_BlockSize;
    }
    size_t FreeBytesBehindTop() const;
    void* AllocateOverflow(size_t size, size_t alignment);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Free; // the end of the top block, or the block start
    char* m_Top = nullptr;
    // TryAllocate takes blocks that end at or below the inline limit without
    // a look at the totals. Below it a block fits with its rounding, and the
    // used bytes cannot pass the peak: the new block's 16-byte header lies
    // below its end too, so they are at most its distance from the block
    // start less 16. Past it, blocks that end at or below the fit limit are
    // checked against the peak, and the full path raises the peak.
    uintptr_t m_InlineLimit = 0;
    uintptr_t m_FitLimit = 0;
    BaseAllocator* m_Overflow;
    BlockAddressSet m_OverflowBlocks;
    uint64_t m_OverflowUsed = 0;
    uint64_t m_OverflowPeak = 0;
    std::atomic<uint64_t> m_Made{0};
    std::atomic<uint64_t> m_Freed{0};
};
