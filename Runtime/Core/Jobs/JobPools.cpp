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
// Counts the pools' lives: a thread's own lists from an earlier life hold
// blocks that were freed with it.
std::atomic<uint64_t> g_Generation{0};

// Each thread keeps the records and nodes it freed in lists of its own and
// hands them to the shared stacks a chain at a time (and whenever a worker
// goes to sleep): a thread making jobs and the workers freeing them then meet
// on the shared stacks once per chain rather than once per job.
constexpr uint32_t kFreedChainLength = 32;

struct LocalList
{
    AtomicNode* first = nullptr;
    AtomicNode* last = nullptr;
    uint32_t count = 0;

    AtomicNode* Pop(AtomicStack* shared)
    {
        AtomicNode* node = first;
        if (node == nullptr)
            return shared->Pop();
        first = node->Next();
        if (first == nullptr)
            last = nullptr;
        --count;
        return node;
    }
    void Push(AtomicNode* node, AtomicStack* shared)
    {
        node->SetNext(first);
        if (first == nullptr)
            last = node;
        first = node;
        if (++count >= kFreedChainLength)
            Flush(shared);
    }
    void Flush(AtomicStack* shared)
    {
        if (first != nullptr)
            shared->PushAll(first, last);
        *this = LocalList();
    }
};

struct LocalPools
{
    uint64_t generation = 0;
    LocalList groups;
    LocalList nodes;

    ~LocalPools()
    {
        // A thread that ends gives its lists back while the pools live.
        Mutex::AutoLock lock(PoolsMutex());
        if (Pools().users == 0 || generation != g_Generation.load(std::memory_order_relaxed))
            return;
        groups.Flush(Pools().groups);
        nodes.Flush(Pools().nodes);
    }
};

thread_local LocalPools t_LocalPools;

// The calling thread's lists; the caller's queue keeps the pools alive.
LocalPools& Local()
{
    LocalPools& local = t_LocalPools;
    uint64_t generation = g_Generation.load(std::memory_order_relaxed);
    if (local.generation != generation)
    {
        local.groups = LocalList();
        local.nodes = LocalList();
        local.generation = generation;
    }
    return local;
}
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
        g_Generation.fetch_add(1, std::memory_order_relaxed);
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

void FlushThreadJobPools()
{
    LocalPools& local = Local();
    local.groups.Flush(g_GroupPool.load(std::memory_order_acquire));
    local.nodes.Flush(g_NodePool.load(std::memory_order_acquire));
}

JobGroup* AllocateJobGroup()
{
    if (AtomicNode* record = Local().groups.Pop(g_GroupPool.load(std::memory_order_acquire)))
    {
        JobGroup* group = GroupOfRecord(record);
        group->record = record;
        return group;
    }
    void* groupMemory = ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup));
    // A record of its own line: consecutive groups' records are written by
    // different threads.
    void* recordMemory = ORVEL_MALLOC_ALIGNED(kMemThread, 64, 64);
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
    Local().groups.Push(record, g_GroupPool.load(std::memory_order_acquire));
}

JobNode* AllocateJobNode()
{
    if (AtomicNode* node = Local().nodes.Pop(g_NodePool.load(std::memory_order_acquire)))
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
    Local().nodes.Push(node, g_NodePool.load(std::memory_order_acquire));
}
