/*
 * Serves requests from pools and falls back to separate system blocks. AllocateLocked rounds the
 * size, picks a list by it, and tries the head pool, the other pools, a new pool and last
 * AllocateDirect. A pool that served from further back moves to the front, so the next request of
 * that list tries it first. Frees and queries find the owner by address, through FindPool and
 * FindDirect.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Runtime/Core/Threads/Thread.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr int kDirectProbes = 4;

// The index of the highest set bit. v must not be 0, for which __builtin_clzll is undefined;
// RoundRequest passes only values above 32.
int FindLastSet(size_t v)
{
    return 63 - __builtin_clzll(v);
}

// Rounds up to the alignment, then to the start of the next second-level
// class, so that the pool's good-fit search needs no list walk.
bool RoundRequest(size_t size, size_t alignment, size_t* rounded)
{
    size_t r;
    if (__builtin_add_overflow(size, alignment - 1, &r))
        return false;
    r &= ~(alignment - 1);
    if (r > 32)
    {
        // Each power of two is divided into 32 classes. For size 5000 and alignment 16, r is 5008,
        // its highest bit is 12 and step is 127, so the result is 5120. The result is still a
        // multiple of the alignment.
        size_t step = (size_t(1) << (FindLastSet(r) - 5)) - 1;
        if (__builtin_add_overflow(r, step, &r))
            return false;
        r &= ~step;
    }
    *rounded = r;
    return true;
}

void IgnoreBlock(void*, size_t, bool, void*)
{
}
} // namespace

template <class LowLevel> class DynamicHeapAllocator<LowLevel>::Lock
{
public:
    Lock(const DynamicHeapAllocator& heap, bool take) : m_Mutex(take ? &heap.m_Mutex : nullptr)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    ~Lock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    Mutex* m_Mutex;
};

template <class LowLevel>
DynamicHeapAllocator<LowLevel>::DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking,
                                                     const char* name)
    : BaseAllocator(name), m_UseLocking(useLocking), m_PoolSize(poolSize), m_SplitSize(splitSize)
{
}

template <class LowLevel> DynamicHeapAllocator<LowLevel>::~DynamicHeapAllocator()
{
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        while (Pool* pool = list->head)
        {
            // The head moves on before the pool is freed, since next lies in the pool record. The
            // Tlsf control data lies at the start of the pool memory and goes with it.
            list->head = pool->next;
            LowLevel::Free(pool->memory);
            LowLevel::Free(pool);
        }
    }
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::LocksOnThisThread() const
{
    return m_UseLocking || !Thread::CurrentThreadIsMainThread();
}

template <class LowLevel> void DynamicHeapAllocator<LowLevel>::Unlink(PoolList& list, Pool* pool)
{
    if (pool->previous)
        pool->previous->next = pool->next;
    else
        list.head = pool->next;
    if (pool->next)
        pool->next->previous = pool->previous;
    pool->previous = pool->next = nullptr;
}

template <class LowLevel> void DynamicHeapAllocator<LowLevel>::PushFront(PoolList& list, Pool* pool)
{
    pool->previous = nullptr;
    pool->next = list.head;
    if (list.head)
        list.head->previous = pool;
    list.head = pool;
}

template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::TryPool(Pool* pool, size_t rounded, size_t alignment)
{
    void* p = pool->tlsf->AllocateAligned(alignment, rounded);
    if (p == nullptr)
        return nullptr;
    // Counts the block size the pool reports, not the requested size; freeing subtracts the same
    // measure, so the totals cancel out.
    AddStatsShared(int64_t(Tlsf::BlockSize(p)), 0, 0, 1);
    ++pool->liveCount;
    return p;
}

template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::Pool* DynamicHeapAllocator<LowLevel>::CreatePool(PoolList& list,
                                                                                          size_t size)
{
    size_t request = m_PoolSize;
    void* memory = LowLevel::Malloc(request);
    // Halves the request while the system refuses it, but keeps it above the wanted size: with 16
    // MB pools and a 3 MB block it tries 16, 8 and 4 MB, then stops because 2 * 3 is not below 4.
    while (memory == nullptr && size * 2 < request)
    {
        request /= 2;
        memory = LowLevel::Malloc(request);
    }
    if (memory == nullptr)
        return nullptr;
    // The record is a system block of its own. A failure from here on gives up both blocks and
    // leaves the lists and statistics unchanged.
    Pool* pool =
        request >= Tlsf::kMinimumPoolSize ? static_cast<Pool*>(LowLevel::Malloc(sizeof(Pool))) : nullptr;
    Tlsf* tlsf = pool ? Tlsf::Create(memory, request) : nullptr;
    if (tlsf == nullptr)
    {
        LowLevel::Free(pool);
        LowLevel::Free(memory);
        return nullptr;
    }
    *pool = Pool{nullptr, nullptr, tlsf, static_cast<char*>(memory), uint32_t(request), 0};
    PushFront(list, pool);
    AddStatsShared(0, int64_t(request), 0, 0);
    return pool;
}

template <class LowLevel> void* DynamicHeapAllocator<LowLevel>::AllocateDirect(size_t size, size_t alignment)
{
    size_t systemSize = AllocationHeader::SystemSize(size, alignment);
    void* system = nullptr;
    // Makes up to five attempts: the first four failures wait 50, 100, 150 and 200 ms, during
    // which memory may come free, and the fifth gives up.
    for (int probe = 1; (system = LowLevel::Malloc(systemSize)) == nullptr; ++probe)
    {
        if (probe > kDirectProbes)
        {
            ConsolePrintf(
                "DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                (unsigned long long)size);
            return nullptr;
        }
        ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large "
                      "allocation %llu.\n",
                      probe, (unsigned long long)size);
        usleep(useconds_t(50000 * probe));
    }
    DirectBlock* record = static_cast<DirectBlock*>(LowLevel::Malloc(sizeof(DirectBlock)));
    if (record == nullptr)
    {
        LowLevel::Free(system);
        return nullptr;
    }
    // Tag 0 equals no tag from MakeBlockTag, whose lowest bit is set, so no allocator using such
    // tags takes the block for its own; this heap finds it through the record list.
    void* user = AllocationHeader::Write(system, size, alignment, 0);
    *record = DirectBlock{m_DirectBlocks, system, user, systemSize, size};
    m_DirectBlocks = record;
    // With size 1000 and alignment 64 the system block has 1079 bytes: 1000 count as used and as
    // reserved, 79 as overhead.
    AddStatsShared(int64_t(size), int64_t(size), int64_t(systemSize - size), 1);
    return user;
}

template <class LowLevel> void* DynamicHeapAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    Lock lock(*this, m_UseLocking);
    return AllocateLocked(size, alignment);
}

template <class LowLevel> void* DynamicHeapAllocator<LowLevel>::AllocateLocked(size_t size, size_t alignment)
{
    size_t rounded;
    if (!RoundRequest(size, alignment, &rounded))
    {
        ORVEL_LOG_ERROR("Size overflow in allocator.");
        return nullptr;
    }
    PoolList& list = rounded < m_SplitSize ? m_SmallPools : m_LargePools;
    // The head pool is tried even for sizes above the quarter limit below. With 1 MB pools, a 300
    // KB request can land in the head pool but never starts a new one.
    if (size < m_PoolSize && list.head != nullptr)
        if (void* p = TryPool(list.head, rounded, alignment))
            return p;
    if (size < m_PoolSize / 4)
    {
        // The head has just failed, so the walk starts behind it. It returns right after moving a
        // pool, so the changed links are not followed.
        for (Pool* pool = list.head ? list.head->next : nullptr; pool != nullptr; pool = pool->next)
        {
            if (void* p = TryPool(pool, rounded, alignment))
            {
                Unlink(list, pool);
                PushFront(list, pool);
                return p;
            }
        }
        if (Pool* pool = CreatePool(list, size))
            if (void* p = TryPool(pool, rounded, alignment))
                return p;
    }
    return AllocateDirect(size, alignment);
}

template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::Pool* DynamicHeapAllocator<LowLevel>::FindPool(const void* p,
                                                                                        PoolList** list) const
{
    const char* c = static_cast<const char*>(p);
    for (const PoolList* l : {&m_SmallPools, &m_LargePools})
    {
        for (Pool* pool = l->head; pool != nullptr; pool = pool->next)
        {
            // The control data is left out, since no block begins there. Only the range is tested:
            // a pointer into the middle of a block also finds the pool.
            if (c >= pool->memory + Tlsf::kControlSize && c < pool->memory + pool->memorySize)
            {
                if (list)
                    *list = const_cast<PoolList*>(l);
                return pool;
            }
        }
    }
    return nullptr;
}

// Matches only the exact user pointer. Through link it answers the pointer that leads to the
// record, so that the caller can unlink it without treating the list head apart.
template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::DirectBlock*
DynamicHeapAllocator<LowLevel>::FindDirect(const void* p, DirectBlock*** link) const
{
    DirectBlock** at = const_cast<DirectBlock**>(&m_DirectBlocks);
    for (; *at != nullptr; at = &(*at)->next)
    {
        if ((*at)->user == p)
        {
            if (link)
                *link = at;
            return *at;
        }
    }
    return nullptr;
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::DeallocateIfOwned(void* p)
{
    // Null answers true, although Owns gives false for it: there is nothing to free.
    if (p == nullptr)
        return true;
    Lock lock(*this, m_UseLocking);
    PoolList* list = nullptr;
    if (Pool* pool = FindPool(p, &list))
    {
        // The size has to be read before Free gives the block back to the pool.
        AddStatsShared(-int64_t(Tlsf::BlockSize(p)), 0, 0, -1);
        pool->tlsf->Free(p);
        if (--pool->liveCount == 0)
        {
            Unlink(*list, pool);
            AddStatsShared(0, -int64_t(pool->memorySize), 0, 0);
            LowLevel::Free(pool->memory);
            LowLevel::Free(pool);
        }
        return true;
    }
    DirectBlock** link = nullptr;
    if (DirectBlock* block = FindDirect(p, &link))
    {
        *link = block->next;
        AddStatsShared(-int64_t(block->size), -int64_t(block->size),
                       -int64_t(block->systemSize - block->size), -1);
        LowLevel::Free(block->system);
        LowLevel::Free(block);
        return true;
    }
    return false;
}

template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(p);
        return nullptr;
    }
    Lock lock(*this, m_UseLocking);
    size_t oldSize = 0;
    if (Pool* pool = FindPool(p, nullptr))
    {
        oldSize = Tlsf::BlockSize(p);
        size_t rounded = (size + alignment - 1) & ~(alignment - 1);
        // A sum that wraps gives a rounded value below size; the resize is then skipped and
        // AllocateLocked reports the overflow.
        if (rounded >= size)
        {
            if (void* q = pool->tlsf->Reallocate(p, rounded, alignment))
            {
                AddStatsShared(int64_t(Tlsf::BlockSize(q)) - int64_t(oldSize), 0, 0, 0);
                return q;
            }
        }
    }
    else if (DirectBlock* block = FindDirect(p, nullptr))
    {
        oldSize = block->size;
    }
    else
    {
        return nullptr;
    }
    void* q = AllocateLocked(size, alignment);
    // The old block stays valid and owned when no new one can be had.
    if (q == nullptr)
        return nullptr;
    memcpy(q, p, std::min(oldSize, size));
    DeallocateIfOwned(p);
    return q;
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::Owns(const void* p) const
{
    Lock lock(*this, LocksOnThisThread());
    return FindPool(p, nullptr) != nullptr || FindDirect(p, nullptr) != nullptr;
}

template <class LowLevel> size_t DynamicHeapAllocator<LowLevel>::GetBlockSize(const void* p) const
{
    Lock lock(*this, LocksOnThisThread());
    if (FindPool(p, nullptr) != nullptr)
        return Tlsf::BlockSize(p);
    DirectBlock* block = FindDirect(p, nullptr);
    return block ? block->size : 0;
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::Verify()
{
    Lock lock(*this, true);
    bool intact = true;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (Pool* pool = list->head; pool != nullptr; pool = pool->next)
        {
            // Check stands first so that it runs for every pool, even after one has failed.
            intact = pool->tlsf->Check() && intact;
            pool->tlsf->WalkPool(IgnoreBlock, nullptr);
        }
    }
    return intact;
}

template <class LowLevel> int DynamicHeapAllocator<LowLevel>::GetPoolCount() const
{
    Lock lock(*this, true);
    int count = 0;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (Pool* pool = list->head; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

// The template's methods are defined here, so a heap over another LowLevel type needs its own
// instantiation in this file.
template class DynamicHeapAllocator<LowLevelAllocator>;
