#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <map>
#include <string>
#include <utility>

class AssetBundle;

// Every loaded bundle by bundle name and by scene name. Registration runs on
// the main thread while the preload thread may collect preload data, so one
// mutex guards the name index and the scene map; the bundles themselves are
// not changed by either side while they are registered.
class AssetBundleManager
{
public:
    AssetBundleManager();

    // The name index takes the bundle's name (a bundle already under it is
    // replaced); each scene it carries joins the scene map unless another
    // bundle has it, which is logged as a warning.
    void RegisterBundle(AssetBundle& bundle);
    void UnregisterBundle(AssetBundle& bundle);
    AssetBundle* FindBundle(const char* name);
    // "archive:/" + the bundle's mount folder joined with "BuildPlayer-" +
    // the scene, or empty when no registered bundle with a ready archive has it.
    std::string GetScenePath(const char* sceneName);
    // Orders the IDs for loading, scripts first, then by file and local ID.
    // With dependency names, the preload slices of the dependencies' entries
    // for each ID are taken in too (each ID once). Any thread.
    void CollectPreloadData(const dynamic_array<String>& dependencies, dynamic_array<int32_t>& instanceIDs,
                            bool scriptsOnly);

private:
    void CollectDependencies(const dynamic_array<String>& dependencies, const dynamic_array<int32_t>& ids,
                             std::map<int32_t, bool>& collected);
    AssetBundle* FindBundleLocked(std::string_view name);

    dynamic_array<std::pair<String, AssetBundle*>> m_Names; // sorted byte-wise by name
    std::map<String, AssetBundle*, std::less<>> m_Scenes;
    Mutex m_Mutex;
};

AssetBundleManager& GetAssetBundleManager();
