#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"
#include "Runtime/Core/Threads/Mutex.h"

// Short-lived memory shared by all threads: bumping in fixed-size blocks.
// Each thread that allocates takes a block of its own and bumps in it
// without sharing a written cache line with other threads; a block is reused
// once all its allocations are freed (by its thread at once, by any thread
// once its thread moved on). A thread gives its block back when it detaches
// from the memory manager or ends. Requests that fit no block (none free, or
// too large) come from the memory manager under label TempOverflow. Frees
// may happen on any thread. The peak is sampled: the highest use seen by a
// read of the statistics or when a thread changes blocks. Making one over a
// live one that was never destroyed is refused: the process stops.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    static constexpr uint32_t kLiveMarker = 0xCACEF00D;
    static constexpr uint32_t kFreedMarker = 0xCDCDCDCD;

    ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetPeakUsedBytes() const override;
    uint32_t GetAllocationCount() const override;
    // Gives back the calling thread's block.
    void DetachThread() override;

    int32_t GetBlockCount() const { return m_BlockCount.load(); }
    int32_t GetOverflowCount() const { return m_OverflowCount.load(); }

    // Gives back a thread's block of the allocator with that serial, if it still exists.
    static void ReleaseThreadBlock(uint64_t serial, int32_t block);

private:
    // One cache line per block, so that threads bumping in their own blocks
    // do not share a written line.
    // The owning thread counts what it makes and frees without a locked
    // instruction; other threads count their frees on their own counter. The
    // counters only grow (modulo 2^32); their difference is the live count.
    struct alignas(64) Block
    {
        std::atomic<uint32_t> offset;
        std::atomic<uint32_t> made;
        std::atomic<uint32_t> freedByOwner;
        std::atomic<uint32_t> freedByOthers;
        std::atomic<uint32_t> owned;
        uint32_t Live() const
        {
            uint32_t others = freedByOthers.load(std::memory_order_acquire);
            return made.load(std::memory_order_relaxed) - freedByOwner.load(std::memory_order_relaxed) -
                   others;
        }
    };

    void* AllocateSlow(size_t total, size_t size, size_t alignment);
    void* Place(int32_t index, uint32_t offset, size_t total, size_t size, size_t alignment);
    int32_t SelectBlock();
    void ReleaseBlock(int32_t index);
    void* AllocateOverflow(size_t total, size_t size, size_t alignment);
    char* MemoryOf(int32_t index) const { return m_Memory + size_t(index) * size_t(m_BlockSize); }
    uint64_t SampleUsed() const;

    char* m_Memory;
    void* m_BlockStorage;
    Block* m_Blocks;
    uint64_t m_Serial;
    ThreadsafeLinearAllocator* m_NextInstance = nullptr;
    std::atomic<int32_t> m_BlockCount{0};
    std::atomic<int32_t> m_OverflowCount{0};
    mutable std::atomic<uint64_t> m_Peak{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    Mutex m_Mutex;
    LiveBlockMap m_OverflowBlocks;
};
