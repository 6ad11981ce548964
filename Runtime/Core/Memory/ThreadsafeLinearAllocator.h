#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"
#include "Runtime/Core/Threads/Mutex.h"

// Short-lived memory shared by all threads: lock-free bumping in fixed-size
// blocks. A block is reused once all its allocations are freed. Requests that
// fit no block (all busy, or too large) come from the memory manager under
// label TempOverflow. Safe on any thread.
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
    uint32_t GetAllocationCount() const override;

    int32_t GetBlockCount() const { return m_BlockCount.load(); }
    int32_t GetOverflowCount() const { return m_OverflowCount.load(); }

private:
    struct Block
    {
        char* memory;
        std::atomic<uint32_t> offset;
        std::atomic<uint32_t> live;
    };

    bool SelectBlock();
    void* AllocateOverflow(size_t total, size_t size, size_t alignment);

    Block* m_Blocks;
    std::atomic<int32_t> m_Current{-1};
    std::atomic<int32_t> m_BlockCount{0};
    std::atomic<int32_t> m_OverflowCount{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    Mutex m_Mutex;
    LiveBlockMap m_OverflowBlocks;
};
