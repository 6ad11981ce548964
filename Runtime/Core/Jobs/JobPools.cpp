#include "Runtime/Core/Jobs/JobPools.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <new>

namespace
{
struct JobPools
{
    AtomicStack* groups = nullptr;
    AtomicStack* nodes = nullptr;
    int32_t users = 0;
    // Every block ever allocated, so the last release frees them whatever
    // state they were left in. Touched only when a pool runs dry.
    dynamic_array<JobGroup*> allGroups{kMemThread};
    dynamic_array<JobNode*> allNodes{kMemThread};
};

Mutex& PoolsMutex()
{
    static Mutex mutex;
    return mutex;
}

JobPools& Pools()
{
    static JobPools pools;
    return pools;
}

std::atomic<AtomicStack*> g_GroupPool{nullptr};
std::atomic<AtomicStack*> g_NodePool{nullptr};
} // namespace

bool AcquireJobPools()
{
    Mutex::AutoLock lock(PoolsMutex());
    JobPools& pools = Pools();
    if (pools.users == 0)
    {
        pools.groups = CreateAtomicStack();
        pools.nodes = CreateAtomicStack();
        if (pools.groups == nullptr || pools.nodes == nullptr)
        {
            DestroyAtomicStack(pools.groups);
            DestroyAtomicStack(pools.nodes);
            pools.groups = pools.nodes = nullptr;
            return false;
        }
        g_GroupPool.store(pools.groups, std::memory_order_release);
        g_NodePool.store(pools.nodes, std::memory_order_release);
    }
    ++pools.users;
    return true;
}

void ReleaseJobPools()
{
    Mutex::AutoLock lock(PoolsMutex());
    JobPools& pools = Pools();
    if (pools.users == 0 || --pools.users != 0)
        return;
    g_GroupPool.store(nullptr, std::memory_order_release);
    g_NodePool.store(nullptr, std::memory_order_release);
    for (JobGroup* group : pools.allGroups)
    {
        ORVEL_FREE(kMemThread, group->record);
        group->~JobGroup();
        ORVEL_FREE(kMemThread, group);
    }
    for (JobNode* node : pools.allNodes)
    {
        node->~JobNode();
        ORVEL_FREE(kMemThread, node);
    }
    pools.allGroups = dynamic_array<JobGroup*>(kMemThread);
    pools.allNodes = dynamic_array<JobNode*>(kMemThread);
    DestroyAtomicStack(pools.groups);
    DestroyAtomicStack(pools.nodes);
    pools.groups = pools.nodes = nullptr;
}

JobGroup* AllocateJobGroup()
{
    if (AtomicNode* record = g_GroupPool.load(std::memory_order_acquire)->Pop())
    {
        JobGroup* group = GroupOfRecord(record);
        group->record = record;
        return group;
    }
    void* groupMemory = ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup));
    void* recordMemory = ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), alignof(AtomicNode));
    if (groupMemory == nullptr || recordMemory == nullptr)
    {
        ORVEL_FREE(kMemThread, groupMemory);
        ORVEL_FREE(kMemThread, recordMemory);
        return nullptr;
    }
    JobGroup* group = new (groupMemory) JobGroup();
    group->head.Clear();
    AttachGroupRecord(group, new (recordMemory) AtomicNode());
    Mutex::AutoLock lock(PoolsMutex());
    Pools().allGroups.push_back(group);
    return group;
}

void FreeJobGroup(JobGroup* group)
{
    AtomicNode* record = group->record;
    record->SetData(0, group);
    g_GroupPool.load(std::memory_order_acquire)->Push(record);
}

JobNode* AllocateJobNode()
{
    if (AtomicNode* node = g_NodePool.load(std::memory_order_acquire)->Pop())
        return static_cast<JobNode*>(node);
    void* memory = ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), alignof(JobNode));
    if (memory == nullptr)
        return nullptr;
    JobNode* node = new (memory) JobNode();
    Mutex::AutoLock lock(PoolsMutex());
    Pools().allNodes.push_back(node);
    return node;
}

void FreeJobNode(JobNode* node)
{
    g_NodePool.load(std::memory_order_acquire)->Push(node);
}
