/*
 * Forwards each allocation call to the calling thread's own allocator, found through
 * t_TLSAllocatorThread, so that path takes no lock. AttachThread fills that thread-local slot and
 * also enters the allocator in m_Slots, the shared table that the statistics walk under
 * m_SlotMutex. DetachThread undoes both and destroys the allocator, so it has to run on the thread
 * that attached. Peaks gather in m_SeenPeak, which outlives the allocators they came from.
 */
#include "Runtime/Core/Memory/TLSAllocator.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"

#include <algorithm>

namespace
{
std::atomic<int> g_TLSAllocatorInstances{0};
} // namespace

constinit thread_local TLSAllocatorThreadSlot t_TLSAllocatorThread = {nullptr, nullptr, nullptr};

template <class T> TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // A second front is only reported: construction goes on, and GetThreadAllocator tells the
    // fronts apart.
    if (g_TLSAllocatorInstances.fetch_add(1) > 0)
        ORVEL_LOG_ERROR("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class T> TLSAllocator<T>::~TLSAllocator()
{
    g_TLSAllocatorInstances.fetch_sub(1);
}

template <class T> void* TLSAllocator<T>::Allocate(size_t size, size_t alignment)
{
    T* a = GetThreadAllocator();
    return a ? a->Allocate(size, alignment) : nullptr;
}

template <class T> void* TLSAllocator<T>::Reallocate(void* p, size_t size, size_t alignment)
{
    T* a = GetThreadAllocator();
    return a ? a->Reallocate(p, size, alignment) : nullptr;
}

template <class T> void TLSAllocator<T>::Deallocate(void* p)
{
    // A thread without a temporary allocator cannot hold a block of one: the
    // block goes to whichever allocator owns it.
    T* a = GetThreadAllocator();
    // Also reached when the thread has an allocator but p is not its block, such as one made by
    // another thread.
    if (a == nullptr || !a->DeallocateIfOwned(p))
        GetMemoryManager().DeallocateByOwner(p);
}

template <class T> bool TLSAllocator<T>::DeallocateIfOwned(void* p)
{
    T* a = GetThreadAllocator();
    return a ? a->DeallocateIfOwned(p) : false;
}

template <class T> bool TLSAllocator<T>::Owns(const void* p) const
{
    T* a = GetThreadAllocator();
    return a ? a->Owns(p) : false;
}

template <class T> size_t TLSAllocator<T>::GetBlockSize(const void* p) const
{
    T* a = GetThreadAllocator();
    return a ? a->GetBlockSize(p) : 0;
}

template <class T> template <typename Read> uint64_t TLSAllocator<T>::Sum(Read read) const
{
    // Held through the reads: DetachThread clears a slot under this mutex before it destroys the
    // allocator, so none read here can vanish.
    Mutex::AutoLock lock(m_SlotMutex);
    uint64_t total = 0;
    for (T* a : m_Slots)
        if (a != nullptr)
            total += read(*a);
    return total;
}

template <class T> void TLSAllocator<T>::RaisePeak(uint64_t used) const
{
    uint64_t peak = m_SeenPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak: raising 100 to 150 while another thread stores 200 ends the
    // loop with 200 kept.
    while (used > peak && !m_SeenPeak.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}

template <class T> uint64_t TLSAllocator<T>::GetUsedBytes() const
{
    uint64_t used = Sum([](const T& a) { return a.GetUsedBytes(); });
    RaisePeak(used);
    return used;
}

template <class T> uint64_t TLSAllocator<T>::GetPeakUsedBytes() const
{
    uint64_t highestOwn = 0;
    {
        // The scope ends the lock early because GetUsedBytes below takes the same mutex through
        // Sum.
        Mutex::AutoLock lock(m_SlotMutex);
        for (T* a : m_Slots)
            if (a != nullptr)
                highestOwn = std::max(highestOwn, a->GetPeakUsedBytes());
    }
    RaisePeak(std::max(highestOwn, GetUsedBytes()));
    return m_SeenPeak.load(std::memory_order_relaxed);
}

template <class T> uint32_t TLSAllocator<T>::GetAllocationCount() const
{
    return uint32_t(Sum([](const T& a) { return uint64_t(a.GetAllocationCount()); }));
}

template <class T> uint64_t TLSAllocator<T>::GetReservedBytes() const
{
    return Sum([](const T& a) { return a.GetReservedBytes(); });
}

template <class T> uint64_t TLSAllocator<T>::GetOverheadBytes() const
{
    return Sum([](const T& a) { return a.GetOverheadBytes(); });
}

template <class T> void TLSAllocator<T>::AttachThread(StackAllocator* allocator)
{
    t_TLSAllocatorThread =
        TLSAllocatorThreadSlot{this, allocator, m_ServesInlinedPaths ? allocator : nullptr};
    Mutex::AutoLock lock(m_SlotMutex);
    // With all slots taken the thread is still served, but the sums leave its allocator out.
    for (T*& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = allocator;
            return;
        }
    }
}

template <class T> void TLSAllocator<T>::DetachThread()
{
    T* a = GetThreadAllocator();
    if (a == nullptr)
        return;
    t_TLSAllocatorThread = TLSAllocatorThreadSlot{nullptr, nullptr, nullptr};
    // Its peak must be saved while the allocator exists; afterwards only m_SeenPeak remembers it.
    RaisePeak(a->GetPeakUsedBytes());
    {
        Mutex::AutoLock lock(m_SlotMutex);
        for (T*& slot : m_Slots)
            if (slot == a)
                slot = nullptr;
    }
    // Destroyed last, when neither this thread's slot nor m_Slots leads to it.
    OrvelDelete(a, kMemManager);
}

template <class T> void TLSAllocator<T>::FrameMaintenance(bool cleanup)
{
    if (T* a = GetThreadAllocator())
        a->FrameMaintenance(cleanup);
}

// The member definitions are in this source file, so other files link to this instantiation.
template class TLSAllocator<StackAllocator>;
