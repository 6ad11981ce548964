#include "Platform/Calvex/BlockPool.h"

#include "Platform/Calvex/Runtime.h"

#include <mutex>
#include <vector>

namespace calvex::BlockPool
{
namespace
{
// Blocks move between a thread's list and the shared one a batch at a time.
constexpr uint32_t kBatchBlocks = 64;
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeBlock
{
    FreeBlock* next;
};

struct Batch
{
    FreeBlock* head;
    uint32_t count;
};

struct SharedClass
{
    std::mutex lock;
    std::vector<Batch> batches;
    size_t blocks = 0;
};

// Made on first use (objects may be made during static initialisation) and
// never destroyed (threads may free blocks while the process exits).
SharedClass& SharedOf(uint32_t sizeClass)
{
    static SharedClass* const s_Shared = new SharedClass[kSizeClassCount];
    return s_Shared[sizeClass - 1];
}

void KeepSlab(void* slab)
{
    static std::mutex& s_Lock = *new std::mutex();
    static std::vector<void*>& s_Slabs = *new std::vector<void*>();
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Slabs.push_back(slab);
}

void PutShared(uint32_t sizeClass, FreeBlock* head, uint32_t count)
{
    SharedClass& shared = SharedOf(sizeClass);
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.batches.push_back(Batch{head, count});
    shared.blocks += count;
}

bool TakeShared(uint32_t sizeClass, Batch& batch)
{
    SharedClass& shared = SharedOf(sizeClass);
    std::lock_guard<std::mutex> guard(shared.lock);
    if (shared.batches.empty())
        return false;
    batch = shared.batches.back();
    shared.batches.pop_back();
    shared.blocks -= batch.count;
    return true;
}

// A new slab cut into blocks of the class, chained; false when memory runs out.
bool CarveSlab(uint32_t sizeClass, Batch& batch)
{
    auto* slab = static_cast<char*>(AllocateMemory(kSlabBytes, 16));
    if (slab == nullptr)
        return false;
    KeepSlab(slab);
    const size_t blockBytes = size_t(sizeClass) * 16;
    const uint32_t count = static_cast<uint32_t>(kSlabBytes / blockBytes);
    FreeBlock* head = nullptr;
    for (uint32_t i = count; i-- > 0;)
    {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
        block->next = head;
        head = block;
    }
    batch = Batch{head, count};
    return true;
}

bool Refill(uint32_t sizeClass, Batch& batch)
{
    return TakeShared(sizeClass, batch) || CarveSlab(sizeClass, batch);
}

// Once a thread's lists are gone (thread exit), its blocks go straight to the shared lists.
thread_local bool t_ListsGone = false;
struct ThreadLists
{
    Batch classes[kSizeClassCount] = {};
    ~ThreadLists()
    {
        t_ListsGone = true;
        for (uint32_t c = 0; c < kSizeClassCount; ++c)
            if (classes[c].count != 0)
                PutShared(c + 1, classes[c].head, classes[c].count);
    }
};
thread_local ThreadLists t_Lists;
} // namespace

uint32_t SizeClassOf(size_t bytes) noexcept
{
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return 0;
#else
    return bytes == 0 || bytes > kLargestPooledBytes ? 0 : static_cast<uint32_t>((bytes + 15) / 16);
#endif
}

void* Allocate(uint32_t sizeClass) noexcept
{
    try
    {
        if (t_ListsGone)
        {
            Batch batch;
            if (!Refill(sizeClass, batch))
                return nullptr;
            FreeBlock* block = batch.head;
            if (batch.count > 1)
                PutShared(sizeClass, block->next, batch.count - 1);
            return block;
        }
        Batch& local = t_Lists.classes[sizeClass - 1];
        if (local.count == 0 && !Refill(sizeClass, local))
            return nullptr;
        FreeBlock* block = local.head;
        local.head = block->next;
        --local.count;
        return block;
    }
    catch (const std::bad_alloc&)
    {
        // The shared lists could not grow.
        return nullptr;
    }
}

void Free(void* block, uint32_t sizeClass) noexcept
{
    auto* freed = static_cast<FreeBlock*>(block);
    try
    {
        if (t_ListsGone)
        {
            freed->next = nullptr;
            PutShared(sizeClass, freed, 1);
            return;
        }
        Batch& local = t_Lists.classes[sizeClass - 1];
        freed->next = local.head;
        local.head = freed;
        if (++local.count < 2 * kBatchBlocks)
            return;
        // The newest blocks stay with the thread; a batch of the older ones is shared.
        FreeBlock* last = local.head;
        for (uint32_t i = 1; i < kBatchBlocks; ++i)
            last = last->next;
        PutShared(sizeClass, last->next, local.count - kBatchBlocks);
        last->next = nullptr;
        local.count = kBatchBlocks;
    }
    catch (const std::bad_alloc&)
    {
        // The shared list could not grow: the thread keeps its blocks.
    }
}

size_t SharedFreeBlocks(uint32_t sizeClass) noexcept
{
    SharedClass& shared = SharedOf(sizeClass);
    std::lock_guard<std::mutex> guard(shared.lock);
    return shared.blocks;
}
} // namespace calvex::BlockPool
