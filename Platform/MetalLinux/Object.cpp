#include "Platform/MetalLinux/Object.h"

#include "Platform/MetalLinux/Validation.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mtl
{
namespace
{
// What precedes every object made by new. The header outlives the objects
// made in its block, so a stale pointer still reads a generation of its own.
struct alignas(std::max_align_t) BlockHeader
{
    std::atomic<uint32_t> generation{0}; // odd while an object lives in the block
};
static_assert(sizeof(BlockHeader) % alignof(std::max_align_t) == 0, "objects keep the heap's alignment");

// The living objects that have no block, spread over shards by address.
struct Shard
{
    std::mutex mutex;
    std::unordered_set<const Object*> live;
};

// Spare blocks by object size: blocks are reused, never freed, since a
// pointer to a destroyed object must stay readable for its check.
struct Registry
{
    std::mutex blockMutex;
    std::unordered_map<size_t, std::vector<BlockHeader*>> spareBlocks;
    std::array<Shard, 16> shards;
    std::atomic<uint64_t> nextId{1};
    std::atomic<int64_t> live{0};
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry; // outlives objects destroyed at exit
    return *registry;
}

// The block the thread's last Object::operator new handed out, until the
// object made in it claims it: a new-expression allocates, then constructs.
thread_local void* t_UnclaimedBlock = nullptr;

BlockHeader& HeaderOf(const Object* object)
{
    return *(reinterpret_cast<BlockHeader*>(const_cast<Object*>(object)) - 1);
}

Shard& ShardOf(const Object* object)
{
    const auto address = reinterpret_cast<uintptr_t>(object);
    return GetRegistry().shards[(address >> 4 ^ address >> 10) % 16];
}
} // namespace

bool Object::IsAlive(const Object* object, const char* misuse)
{
    bool alive = false;
    if (object->m_InBlock)
        alive = (HeaderOf(object).generation.load(std::memory_order_acquire) & 1u) != 0;
    else
    {
        Shard& shard = ShardOf(object);
        std::lock_guard lock(shard.mutex);
        alive = shard.live.count(object) != 0;
    }
    if (!alive)
        ReportValidation(misuse);
    return alive;
}

void* Object::operator new(size_t size)
{
    Registry& registry = GetRegistry();
    BlockHeader* header = nullptr;
    {
        std::lock_guard lock(registry.blockMutex);
        auto found = registry.spareBlocks.find(size);
        if (found != registry.spareBlocks.end() && !found->second.empty())
        {
            header = found->second.back();
            found->second.pop_back();
        }
    }
    if (header == nullptr)
    {
        void* block = std::malloc(sizeof(BlockHeader) + size);
        if (block == nullptr)
            throw std::bad_alloc();
        header = new (block) BlockHeader;
    }
    t_UnclaimedBlock = header + 1;
    return header + 1;
}

void Object::operator delete(void* memory, size_t size)
{
    if (memory == nullptr)
        return;
    if (t_UnclaimedBlock == memory) // a constructor threw before claiming it
        t_UnclaimedBlock = nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.blockMutex);
    registry.spareBlocks[size].push_back(static_cast<BlockHeader*>(memory) - 1);
}

Object::Object()
    : m_Id(GetRegistry().nextId.fetch_add(1, std::memory_order_relaxed)), m_InBlock(t_UnclaimedBlock == this)
{
    GetRegistry().live.fetch_add(1, std::memory_order_relaxed);
    if (m_InBlock)
    {
        t_UnclaimedBlock = nullptr;
        HeaderOf(this).generation.fetch_add(1, std::memory_order_release);
        return;
    }
    Shard& shard = ShardOf(this);
    std::lock_guard lock(shard.mutex);
    shard.live.insert(this);
}

Object::~Object()
{
    GetRegistry().live.fetch_sub(1, std::memory_order_relaxed);
    if (m_InBlock)
    {
        HeaderOf(this).generation.fetch_add(1, std::memory_order_release);
        return;
    }
    Shard& shard = ShardOf(this);
    std::lock_guard lock(shard.mutex);
    shard.live.erase(this);
}

bool Retain(Object* object)
{
    if (object == nullptr || !Object::IsAlive(object, "retain of an object that was already destroyed"))
        return false;
    object->m_Count.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void Release(Object* object)
{
    if (object == nullptr || !Object::IsAlive(object, "over-release: the object was already destroyed"))
        return;
    if (object->m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

int64_t LiveObjectCount()
{
    return GetRegistry().live.load(std::memory_order_relaxed);
}
} // namespace mtl
