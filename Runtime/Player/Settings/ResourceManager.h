#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ReadPass.h"

#include <cstdint>
#include <map>
#include <utility>

// An asset that needs others loaded first, and those assets in stored order.
struct ResourceManagerDependency
{
    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies{kMemResource};

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// The assets scripts may load by path (manager slot 12, class 147), with
// what each needs loaded first. Paths are stored in lower case with forward
// slashes; entries under one path keep their stored order. Filled once when
// the global settings load, then read-only. Main thread only.
class ResourceManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 147;
    using Container = std::multimap<String, PPtr<Object>, std::less<String>,
                                    LabelledAllocator<std::pair<const String, PPtr<Object>>, kMemResource>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(int32_t label, CreationMode mode);
    ~ResourceManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // The collector does not keep resources alive through this table.
    bool SkipReferenceScan() const override { return true; }

    // The entries stored under path with its ASCII letters lowered.
    Range GetPathRange(const char* path) const;
    // Loads the recorded dependencies of an object: every script asset of the whole tree first, then
    // the rest, depth first in stored order.
    void PreloadDependencies(int32_t instanceID);
    // The first entry under path (backslashes read as slashes) that loads and is of classID or
    // derives from it - or, when it is a game object, its first component of that class; with its
    // dependencies loaded. Null when no entry qualifies. Returns once an installed procedural
    // system has finished generating.
    Object* Load(const char* path, int32_t classID);

    const Container& GetContainer() const { return m_Container; }
    const dynamic_array<ResourceManagerDependency>& GetDependentAssets() const { return m_DependentAssets; }
    void AddResource(const char* path, PPtr<Object> object);
    void AddDependencies(ResourceManagerDependency dependency);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_DependentAssets, "m_DependentAssets");
        if constexpr (kIsReadPass<TransferFunction>)
            SortDependencies();
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void SortDependencies();
    Object* FindLoaded(const char* path, int32_t classID);
    const ResourceManagerDependency* FindDependencies(int32_t instanceID) const;

    Container m_Container;
    dynamic_array<ResourceManagerDependency> m_DependentAssets{kMemResource};
};

ResourceManager& GetResourceManager();
ResourceManager* GetResourceManagerIfExists();

void RegisterClass_ResourceManager();
