/*
 * Recycles port blocks through one free stack per size class, held in a pool made on first use. A
 * request pops a block or, when its stack is empty, allocates one and raises the refill flag;
 * RefillPlayableConnectionsPool then tops up the stacks that are empty at that moment. Blocks
 * carry the generation of their pool, so one that outlives its pool is freed and not mixed into
 * the next.
 */
#include "Runtime/Animation/Director/PlayableConnections.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <atomic>
#include <mutex>
#include <new>

namespace
{
struct PortPool
{
    uint32_t generation = 0;
    float refillFactor = 1.0f;
    std::atomic<int32_t> refill{0};
    std::atomic<int32_t> created[kPlayablePortClassCount] = {};
    std::atomic<int32_t> inUse[kPlayablePortClassCount] = {};
    AtomicStack* free[kPlayablePortClassCount] = {};
};

std::atomic<PortPool*> s_Pool{nullptr};
uint32_t s_PoolGenerations = 0; // under s_PoolLock
std::mutex s_PoolLock;

PortPool& Pool()
{
    if (PortPool* pool = s_Pool.load(std::memory_order_acquire))
        return *pool;
    std::lock_guard<std::mutex> lock(s_PoolLock);
    // Another thread may have made the pool between the first check and the lock.
    if (PortPool* pool = s_Pool.load(std::memory_order_acquire))
        return *pool;
    auto* pool = new (ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(PortPool), alignof(PortPool))) PortPool();
    // The first pool gets 1, so a block's default of 0 matches no pool.
    pool->generation = ++s_PoolGenerations;
    for (AtomicStack*& stack : pool->free)
        stack = CreateAtomicStack();
    // Published only once its stacks exist: the release pairs with the acquire loads above, so a
    // thread that sees the pointer sees a complete pool.
    s_Pool.store(pool, std::memory_order_release);
    return *pool;
}

PlayableConnections* NewBlock(const PortPool& pool, int32_t sizeClass)
{
    void* memory = ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableConnections), 16);
    auto* block = new (memory) PlayableConnections();
    block->sizeClass = sizeClass;
    block->poolGeneration = pool.generation;
    const size_t capacity = size_t(4) << sizeClass;
    block->inputs.reserve(capacity);
    block->outputs.reserve(capacity);
    return block;
}

void DeleteBlock(PlayableConnections* block)
{
    block->~PlayableConnections();
    ORVEL_FREE(kMemDirector, block);
}
} // namespace

PlayableConnections* GetPlayableConnections(int32_t sizeClass)
{
    PortPool& pool = Pool();
    PlayableConnections* block = static_cast<PlayableConnections*>(pool.free[sizeClass]->Pop());
    if (block == nullptr)
    {
        block = NewBlock(pool, sizeClass);
        pool.created[sizeClass].fetch_add(1);
        pool.refill.store(1);
    }
    pool.inUse[sizeClass].fetch_add(1);
    // Released blocks are pushed with their old ports still in them, so they are emptied here.
    block->inputs.clear();
    block->outputs.clear();
    return block;
}

void ReleasePlayableConnections(PlayableConnections* block)
{
    if (block == nullptr)
        return;
    PortPool& pool = Pool();
    // This pool never counted such a block, so inUse is left alone.
    if (block->poolGeneration != pool.generation)
    {
        DeleteBlock(block);
        return;
    }
    pool.inUse[block->sizeClass].fetch_sub(1);
    pool.free[block->sizeClass]->Push(block);
}

void RefillPlayableConnectionsPool()
{
    PortPool& pool = Pool();
    // The flag is cleared before the scan, so a miss during the refill is kept for the next call.
    if (pool.refill.exchange(0) == 0)
        return;
    for (int32_t c = 0; c < kPlayablePortClassCount; ++c)
    {
        const int32_t created = pool.created[c].load();
        if (created <= 0 || !pool.free[c]->IsEmpty())
            continue;
        // With 3 blocks created and a factor of 1, 3 more are pushed and created becomes 6.
        const auto count = static_cast<int32_t>(float(created) * pool.refillFactor);
        for (int32_t i = 0; i < count; ++i)
            pool.free[c]->Push(NewBlock(pool, c));
        pool.created[c].fetch_add(count);
    }
}

void DestroyPlayableConnectionsPool()
{
    std::lock_guard<std::mutex> lock(s_PoolLock);
    PortPool* pool = s_Pool.exchange(nullptr);
    if (pool == nullptr)
        return;
    for (AtomicStack* stack : pool->free)
    {
        while (AtomicNode* node = stack->Pop())
            DeleteBlock(static_cast<PlayableConnections*>(node));
        DestroyAtomicStack(stack);
    }
    pool->~PortPool();
    ORVEL_FREE(kMemDirector, pool);
}

PlayableConnectionsPoolCounts GetPlayableConnectionsPoolCounts()
{
    PortPool& pool = Pool();
    PlayableConnectionsPoolCounts counts{};
    for (int32_t c = 0; c < kPlayablePortClassCount; ++c)
    {
        // The counters are read one by one while other threads may change them, so they need not
        // describe one moment.
        counts.created[c] = pool.created[c].load();
        counts.inUse[c] = pool.inUse[c].load();
    }
    return counts;
}
