#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class StackAllocator;

// The interface of every allocator behind the memory manager. Requests arrive
// with an alignment that is a power of two, at least 16. Statistics may be
// read from any thread at any time; each allocator says how its updates are
// synchronised.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* p, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* p) = 0;
    // Frees the block when this allocator owns it; answers whether it did.
    virtual bool DeallocateIfOwned(void* p);
    virtual bool Owns(const void* p) const = 0;
    // The size recorded for a block this allocator owns.
    virtual size_t GetBlockSize(const void* p) const = 0;
    virtual bool IsUsable() const { return true; }
    virtual bool Verify() { return true; }

    virtual uint64_t GetUsedBytes() const { return m_UsedBytes.load(std::memory_order_relaxed); }
    virtual uint64_t GetReservedBytes() const { return m_ReservedBytes.load(std::memory_order_relaxed); }
    virtual uint64_t GetPeakUsedBytes() const { return m_PeakUsedBytes.load(std::memory_order_relaxed); }
    virtual uint64_t GetOverheadBytes() const { return m_OverheadBytes.load(std::memory_order_relaxed); }
    virtual uint32_t GetAllocationCount() const { return m_AllocationCount.load(std::memory_order_relaxed); }

    virtual void AttachThread(StackAllocator*) {}
    virtual void DetachThread() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    const char* GetName() const { return m_Name; }
    uint32_t GetAllocatorIdentifier() const { return m_Identifier; }

protected:
    // Statistics updates by several threads at once.
    void AddStatsShared(int64_t used, int64_t reserved, int64_t overhead, int32_t count)
    {
        uint64_t now = m_UsedBytes.fetch_add(uint64_t(used), std::memory_order_relaxed) + uint64_t(used);
        if (reserved != 0)
            m_ReservedBytes.fetch_add(uint64_t(reserved), std::memory_order_relaxed);
        if (overhead != 0)
            m_OverheadBytes.fetch_add(uint64_t(overhead), std::memory_order_relaxed);
        if (count != 0)
            m_AllocationCount.fetch_add(uint32_t(count), std::memory_order_relaxed);
        if (used > 0 && now > m_PeakUsedBytes.load(std::memory_order_relaxed))
            RaisePeakShared(now);
    }
    // Statistics updates by the one thread that writes them (readers elsewhere).
    void AddStatsOwner(int64_t used, int64_t reserved, int64_t overhead, int32_t count);
    void RaisePeakShared(uint64_t used);
    std::atomic<uint32_t> m_AllocationCount{0};
    std::atomic<uint64_t> m_UsedBytes{0};
    std::atomic<uint64_t> m_ReservedBytes{0};
    std::atomic<uint64_t> m_PeakUsedBytes{0};
    std::atomic<uint64_t> m_OverheadBytes{0};

private:
    const char* m_Name;
    uint32_t m_Identifier;
};
