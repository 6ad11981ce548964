#include "Platform/MetalLinux/Object.h"

#include "Platform/MetalLinux/Validation.h"

#include <mutex>
#include <unordered_set>

namespace mtl
{
namespace
{
struct Registry
{
    std::mutex mutex;
    std::unordered_set<const Object*> live;
    uint64_t nextId = 1;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry; // outlives objects destroyed at exit
    return *registry;
}
} // namespace

Object::Object()
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    registry.live.insert(this);
    m_Id = registry.nextId++;
}

Object::~Object()
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    registry.live.erase(this);
}

void Retain(Object* object)
{
    if (object == nullptr)
        return;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        if (registry.live.count(object) == 0)
        {
            ReportValidation("retain of an object that was already destroyed");
            return;
        }
    }
    object->m_Count.fetch_add(1, std::memory_order_relaxed);
}

void Release(Object* object)
{
    if (object == nullptr)
        return;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        if (registry.live.count(object) == 0)
        {
            ReportValidation("over-release: the object was already destroyed");
            return;
        }
    }
    if (object->m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

int64_t LiveObjectCount()
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    return static_cast<int64_t>(registry.live.size());
}
} // namespace mtl
