#include "Runtime/Player/Settings/ResourceManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Loading/SubstanceSystem.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <set>

namespace
{
using VisitedSet = std::set<int32_t>;

// The stored class of an object: from the object when it is loaded, else from its file without loading it.
int32_t ClassIDOfInstance(int32_t instanceID)
{
    if (Object* object = GetInstanceIDMap()->FindObject(instanceID))
        return object->GetClassID();
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
}
} // namespace

ResourceManager::ResourceManager(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode), m_Container(Container::allocator_type())
{
}

ResourceManager::Range ResourceManager::GetPathRange(const char* path) const
{
    String key(path);
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] >= 'A' && key[i] <= 'Z')
            key[i] = char(key[i] - 'A' + 'a');
    return m_Container.equal_range(key);
}

void ResourceManager::SortDependencies()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManagerDependency& a, const ResourceManagerDependency& b)
              { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

const ResourceManagerDependency* ResourceManager::FindDependencies(int32_t instanceID) const
{
    const ResourceManagerDependency* found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                         [](const ResourceManagerDependency& record, int32_t id)
                         { return record.m_Object.GetInstanceID() < id; });
    return found != m_DependentAssets.end() && found->m_Object.GetInstanceID() == instanceID ? found
                                                                                             : nullptr;
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    // Two walks over the graph, each with its own visited set (cycles end there): script assets first,
    // so every other dependency finds its scripts loaded.
    for (const bool everything : {false, true})
    {
        VisitedSet visited;
        // An explicit stack in place of recursion, so deep chains cannot exhaust the thread's stack.
        // A dependency is loaded when it is taken off the stack, then its own dependencies go on in
        // reverse: the loads come depth first in stored order, as a recursive walk makes them.
        dynamic_array<int32_t> pending(kMemTempAlloc);
        pending.push_back(instanceID);
        bool root = true;
        while (!pending.empty())
        {
            const int32_t current = pending.back();
            pending.pop_back();
            if (!root && (everything || ClassIDOfInstance(current) == MonoScript::kClassID))
                DereferenceInstanceID(current);
            root = false;
            const ResourceManagerDependency* record = FindDependencies(current);
            if (record == nullptr || !visited.insert(current).second)
                continue;
            for (size_t i = record->m_Dependencies.size(); i-- > 0;)
                pending.push_back(record->m_Dependencies[i].GetInstanceID());
        }
    }
}

Object* ResourceManager::Load(const char* path, int32_t classID)
{
    Object* found = FindLoaded(path, classID);
    // A loaded procedural material may still be generating its textures.
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->WaitForAllProcessing();
    return found;
}

Object* ResourceManager::FindLoaded(const char* path, int32_t classID)
{
    String slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const Range range = GetPathRange(slashed.c_str());
    for (auto it = range.first; it != range.second; ++it)
    {
        Object* object = it->second.Dereference();
        if (object == nullptr)
            continue;
        PreloadDependencies(it->second.GetInstanceID());
        if (object->IsDerivedFrom(classID))
            return object;
        if (object->IsDerivedFrom(Orvel::GameObject::kClassID))
            if (Object* component = static_cast<Orvel::GameObject*>(object)->FindComponentOfClass(classID))
                return component;
    }
    return nullptr;
}

void ResourceManager::AddResource(const char* path, PPtr<Object> object)
{
    m_Container.emplace(String(path), object);
}

void ResourceManager::AddDependencies(ResourceManagerDependency dependency)
{
    m_DependentAssets.push_back(std::move(dependency));
    SortDependencies();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager* GetResourceManagerIfExists()
{
    return static_cast<ResourceManager*>(GetManagerTable().GetManagerIfExists(kResourceManagerSlot));
}

ResourceManager& GetResourceManager()
{
    return *GetResourceManagerIfExists();
}

void RegisterClass_ResourceManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(ResourceManager::kClassID, GlobalGameManager::kClassID, "ResourceManager",
                          sizeof(ResourceManager), &ProduceObject<ResourceManager>, false);
}
