#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class Tlsf;

// A general heap of large pools, each managed as a two-level segregated-fit
// pool; requests of a quarter pool or more go straight to the system heap as
// direct blocks. Requests whose rounded size is below the split size use the
// small-pool list, the others the large-pool list. A pool is returned to the
// system when its last block is freed. With locking on, every call holds the
// allocator's mutex.
template <class LowLevel> class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override { DeallocateIfOwned(p); }
    bool DeallocateIfOwned(void* p) override;
    bool Owns(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    bool Verify() override;

    int GetPoolCount() const;

private:
    struct Pool
    {
        Pool* previous;
        Pool* next;
        Tlsf* tlsf;
        char* memory;
        uint32_t memorySize;
        uint32_t liveCount;
    };
    struct PoolList
    {
        Pool* head = nullptr; // the current pool
    };
    struct DirectBlock
    {
        DirectBlock* next;
        void* system;
        void* user;
        size_t systemSize;
        size_t size;
    };
    class Lock;

    void* AllocateLocked(size_t size, size_t alignment);
    void* TryPool(Pool* pool, size_t rounded, size_t alignment);
    Pool* CreatePool(PoolList& list, size_t size);
    void* AllocateDirect(size_t size, size_t alignment);
    Pool* FindPool(const void* p, PoolList** list) const;
    DirectBlock* FindDirect(const void* p, DirectBlock*** link) const;
    void Unlink(PoolList& list, Pool* pool);
    void PushFront(PoolList& list, Pool* pool);
    bool LocksOnThisThread() const;

    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    size_t m_SplitSize;
    DirectBlock* m_DirectBlocks = nullptr;
};
