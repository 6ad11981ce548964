#include "Platform/MetalLinux/Object.h"

#include "Platform/MetalLinux/Validation.h"

#include <array>
#include <mutex>
#include <unordered_set>

namespace mtl
{
namespace
{
// The living objects, spread over shards by address so that the device
// thread and the GPU thread seldom wait for each other's retains.
struct Shard
{
    std::mutex mutex;
    std::unordered_set<const Object*> live;
};
struct Registry
{
    std::array<Shard, 64> shards;
    std::atomic<uint64_t> nextId{1};
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry; // outlives objects destroyed at exit
    return *registry;
}

Shard& ShardOf(const Object* object)
{
    const auto address = reinterpret_cast<uintptr_t>(object);
    return GetRegistry().shards[(address >> 4 ^ address >> 10) % 64];
}

// Whether the object is alive; reports `misuse` when it is not.
bool IsAlive(const Object* object, const char* misuse)
{
    Shard& shard = ShardOf(object);
    std::lock_guard lock(shard.mutex);
    if (shard.live.count(object) != 0)
        return true;
    ReportValidation(misuse);
    return false;
}
} // namespace

Object::Object() : m_Id(GetRegistry().nextId.fetch_add(1, std::memory_order_relaxed))
{
    Shard& shard = ShardOf(this);
    std::lock_guard lock(shard.mutex);
    shard.live.insert(this);
}

Object::~Object()
{
    Shard& shard = ShardOf(this);
    std::lock_guard lock(shard.mutex);
    shard.live.erase(this);
}

void Retain(Object* object)
{
    if (object != nullptr && IsAlive(object, "retain of an object that was already destroyed"))
        object->m_Count.fetch_add(1, std::memory_order_relaxed);
}

void Release(Object* object)
{
    if (object == nullptr || !IsAlive(object, "over-release: the object was already destroyed"))
        return;
    if (object->m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

int64_t LiveObjectCount()
{
    int64_t count = 0;
    for (Shard& shard : GetRegistry().shards)
    {
        std::lock_guard lock(shard.mutex);
        count += static_cast<int64_t>(shard.live.size());
    }
    return count;
}
} // namespace mtl
