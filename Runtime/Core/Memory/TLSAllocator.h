#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// The calling thread's temporary allocator and the front it was attached to,
// so that a second front (as made by a test) never serves another's blocks;
// inlined is the allocator again when that front serves the inlined paths.
struct TLSAllocatorThreadSlot
{
    const void* front;
    StackAllocator* allocator;
    StackAllocator* inlined;
};
extern constinit thread_local TLSAllocatorThreadSlot t_TLSAllocatorThread;

// The front of the per-thread temporary allocators: every call is served by
// the calling thread's own allocator, attached at thread start. Threads
// without one get null or false. The statistics sum the attached allocators;
// the peak is the highest of the sums read, of any one thread's own peak and
// of what detached threads held at their peak.
template <class ThreadAllocator> class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxCountedThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    bool IsUsable() const override { return GetThreadAllocator() != nullptr; }
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetOverheadBytes() const override;
    uint64_t GetPeakUsedBytes() const override;
    uint32_t GetAllocationCount() const override;

    // The calling thread's allocator is stored and counted; detaching destroys
    // it and frees it with label Manager.
    void AttachThread(StackAllocator* allocator) override;
    void DetachThread() override;
    void FrameMaintenance(bool cleanup) override;

    // Threads attached from now on may be served by the inlined temporary
    // paths of the memory manager (the process-wide front only).
    void ServeInlinedPaths(bool serve) { m_ServesInlinedPaths = serve; }

    ThreadAllocator* GetThreadAllocator() const
    {
        return t_TLSAllocatorThread.front == this ? t_TLSAllocatorThread.allocator : nullptr;
    }

private:
    template <typename Read> uint64_t Sum(Read read) const;

    void RaisePeak(uint64_t used) const;

    bool m_ServesInlinedPaths = false;
    mutable std::atomic<uint64_t> m_SeenPeak{0};
    mutable Mutex m_SlotMutex;
    ThreadAllocator* m_Slots[kMaxCountedThreads] = {};
};
