#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <tuple>

namespace
{
constexpr int32_t kMonoScriptClassID = 115;

RuntimeStatic<AssetBundleManager> s_Manager(kMemManager, 16, "AssetBundle", "AssetBundleManager",
                                            kRuntimeStaticCreateOnDemand);

bool NameLess(const std::pair<String, AssetBundle*>& entry, std::string_view name)
{
    return entry.first.view() < name;
}

bool IsScript(PersistentManager* manager, int32_t instanceID)
{
    return manager != nullptr && manager->GetSerializedClassID(instanceID) == kMonoScriptClassID;
}
} // namespace

AssetBundleManager& GetAssetBundleManager()
{
    return *s_Manager.Get();
}

AssetBundleManager::AssetBundleManager() : m_Names(kMemManager)
{
}

void AssetBundleManager::RegisterBundle(AssetBundle& bundle)
{
    dynamic_array<String> scenes(kMemTempAlloc);
    bundle.GetSceneNames(scenes);
    Mutex::AutoLock lock(m_Mutex);
    if (!bundle.m_AssetBundleName.empty())
    {
        std::string_view name = bundle.m_AssetBundleName.view();
        auto at = std::lower_bound(m_Names.begin(), m_Names.end(), name, NameLess);
        if (at != m_Names.end() && at->first.view() == name)
            at->second = &bundle;
        else
            m_Names.insert(at, std::make_pair(bundle.m_AssetBundleName, &bundle));
    }
    for (const String& scene : scenes)
        if (!m_Scenes.emplace(scene, &bundle).second)
            ORVEL_LOG_WARNING(
                Format("Level '%s' is already registered with another AssetBundle", scene.c_str()).c_str());
}

void AssetBundleManager::UnregisterBundle(AssetBundle& bundle)
{
    dynamic_array<String> scenes(kMemTempAlloc);
    bundle.GetSceneNames(scenes);
    Mutex::AutoLock lock(m_Mutex);
    std::string_view name = bundle.m_AssetBundleName.view();
    auto at = std::lower_bound(m_Names.begin(), m_Names.end(), name, NameLess);
    if (!name.empty() && at != m_Names.end() && at->first.view() == name && at->second == &bundle)
        m_Names.erase(at);
    for (const String& scene : scenes)
    {
        auto found = m_Scenes.find(scene.view());
        if (found != m_Scenes.end() && found->second == &bundle)
            m_Scenes.erase(found);
    }
}

AssetBundle* AssetBundleManager::FindBundleLocked(std::string_view name)
{
    auto at = std::lower_bound(m_Names.begin(), m_Names.end(), name, NameLess);
    return at != m_Names.end() && at->first.view() == name ? at->second : nullptr;
}

AssetBundle* AssetBundleManager::FindBundle(const char* name)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindBundleLocked(name);
}

std::string AssetBundleManager::GetScenePath(const char* sceneName)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Scenes.find(std::string_view(sceneName));
    if (found == m_Scenes.end())
        return std::string();
    const ArchiveStorageReader* reader = found->second->GetArchiveReader();
    if (reader == nullptr || !reader->IsDirectoryReady() || reader->GetDirectory().empty())
        return std::string();
    const std::string folder = AssetBundleMountFolder(reader->GetDirectory()[0].path.view());
    return AssetBundleFilePath(folder, std::string("BuildPlayer-") + sceneName);
}

void AssetBundleManager::CollectDependencies(const dynamic_array<String>& dependencies,
                                             const dynamic_array<int32_t>& ids,
                                             std::map<int32_t, bool>& collected)
{
    for (int32_t id : ids)
    {
        if (!collected.emplace(id, true).second)
            continue;
        for (const String& name : dependencies)
        {
            AssetBundle* dependency = FindBundleLocked(name.view());
            dynamic_array<int32_t> slice(kMemTempAlloc);
            if (dependency == nullptr || !dependency->AppendPreloadForAsset(id, slice))
                continue;
            CollectDependencies(dependency->m_Dependencies, slice, collected);
            break;
        }
    }
}

void AssetBundleManager::CollectPreloadData(const dynamic_array<String>& dependencies,
                                            dynamic_array<int32_t>& instanceIDs, bool scriptsOnly)
{
    PersistentManager* manager = GetPersistentManager();
    dynamic_array<int32_t> result(kMemTempAlloc);
    if (dependencies.empty())
        result = instanceIDs;
    else
    {
        std::map<int32_t, bool> collected;
        {
            Mutex::AutoLock lock(m_Mutex);
            CollectDependencies(dependencies, instanceIDs, collected);
        }
        for (const auto& entry : collected)
            result.push_back(entry.first);
    }
    struct Keyed
    {
        bool notScript;
        int32_t fileIndex;
        int64_t localID;
        int32_t instanceID;
    };
    dynamic_array<Keyed> keyed(kMemTempAlloc);
    for (int32_t id : result)
    {
        const bool script = IsScript(manager, id);
        if (scriptsOnly && !script)
            continue;
        FileObjectKey key;
        if (manager != nullptr)
            manager->InstanceIDToFileObjectKey(id, key);
        keyed.push_back(Keyed{!script, key.serializedFileIndex, key.localObjectID, id});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) {
                         return std::tie(a.notScript, a.fileIndex, a.localID) <
                                std::tie(b.notScript, b.fileIndex, b.localID);
                     });
    instanceIDs.clear();
    for (const Keyed& entry : keyed)
        instanceIDs.push_back(entry.instanceID);
}
