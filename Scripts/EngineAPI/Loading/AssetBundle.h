#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Asset bundles as scripts see them: loaded from a file (a relative path is
// under the data folder) at once or as a request, assets taken by name and
// type, and unloaded with or without the objects loaded from them.
namespace OrvelEngine
{
class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation
{
    CALVEX_CLASS(AssetBundleCreateRequest, AsyncOperation);

public:
    // Null until the bundle is loaded (and for a load that failed).
    calvex::Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};

// A bundle's asset load as a handle: the bundle, the name and the type asked for.
class AssetBundleRequest : public AsyncOperation
{
    CALVEX_CLASS(AssetBundleRequest, AsyncOperation);

public:
    calvex::Ref<AssetBundle> m_AssetBundle;
    calvex::Ref<calvex::String> m_Path;
    calvex::Ref<calvex::MObject> m_Type;

    // The bundle's LoadAsset of the name and type (with its checks); a null
    // bundle raises NullReferenceException.
    calvex::Ref<Object> get_asset();
    // Every asset of the name and type, in container order.
    calvex::Ref<calvex::ArrayBase> get_allAssets();
};

class AssetBundle : public Object
{
    CALVEX_CLASS(AssetBundle, Object);

public:
    // Null (and the reason logged) when the bundle does not load; a CRC of 0 checks nothing.
    static calvex::Ref<AssetBundle> LoadFromFile(calvex::Ref<calvex::String> path);
    static calvex::Ref<AssetBundle> LoadFromFile(calvex::Ref<calvex::String> path, uint32_t crc);
    static calvex::Ref<AssetBundleCreateRequest> LoadFromFileAsync(calvex::Ref<calvex::String> path);
    static calvex::Ref<AssetBundleCreateRequest> LoadFromFileAsync(calvex::Ref<calvex::String> path,
                                                                   uint32_t crc);

    bool Contains(calvex::Ref<calvex::String> name);
    // A null name or type raises NullReferenceException, an empty name ArgumentException.
    calvex::Ref<Object> LoadAsset(calvex::Ref<calvex::String> name);
    calvex::Ref<Object> LoadAsset(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> type);
    // Every asset of the name (an empty name: the whole bundle) of the type, in container order.
    calvex::Ref<calvex::ArrayBase> LoadAssetWithSubAssets_Internal(calvex::Ref<calvex::String> name,
                                                                   calvex::Ref<calvex::MObject> type);
    void Unload(bool unloadAllLoadedObjects);
};
} // namespace OrvelEngine
