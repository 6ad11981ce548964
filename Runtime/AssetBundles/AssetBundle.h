#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ReadPass.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class ArchiveStorageReader;

// One asset a bundle offers: its preload slice (first index and count in the
// bundle's preload table) and the asset.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// What a loaded asset bundle offers (class 142, stored version 3, versions 1
// and 2 read tolerantly): assets by lower-case path, the objects each needs
// loaded first, the bundles it depends on, and whether it carries scenes.
// The bundle owns the archive reader its files are read from (one reference)
// and the folder to delete at unload; both are set by the load operation and
// released by Unload. Main thread only.
class AssetBundle : public NamedObject
{
public:
    static constexpr int32_t kClassID = 142;
    using Container = std::multimap<String, AssetInfo, std::less<>,
                                    LabelledAllocator<std::pair<const String, AssetInfo>, kMemSerialization>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    // Whether a resolved asset is of the class a caller asked for.
    using AssetFilter = std::function<bool(Object& asset)>;

    AssetBundle(int32_t label, CreationMode mode);
    ~AssetBundle() override = default;

    int32_t GetClassID() const override { return kClassID; }
    bool SkipReferenceScan() const override { return true; }

    // The entries of a name: lower-cased, "\" as "/"; a name without "/" is
    // first matched against the keys' last components (without extension
    // when the name has none) and the first matching key is used.
    Range GetPathRange(std::string_view name) const;
    bool Contains(std::string_view name) const;
    // For each entry of the range in order: its scripts are preloaded, the
    // asset resolved, and when the filter takes it its whole slice preloaded.
    // An empty name means the whole container.
    Object* LoadFirstAsset(std::string_view name, const AssetFilter& filter);
    void LoadAssets(std::string_view name, const AssetFilter& filter, dynamic_array<Object*>& output);
    // Appends the preload slice of every entry whose asset has the ID; true when one did.
    bool AppendPreloadForAsset(int32_t instanceID, dynamic_array<int32_t>& output) const;
    // Loads the objects of the slice, scripts first (or only), in the manager's preload order.
    void PreloadRange(const AssetInfo& info, bool scriptsOnly);
    // Appends the slice's IDs; false (nothing appended) for a slice outside the table.
    bool GetSlice(const AssetInfo& info, dynamic_array<int32_t>& output) const;
    // True when the main asset's and every entry's slice lie inside the preload table.
    bool HasValidSlices() const;
    // A scene bundle's scene names: every key's last component without extension, in key order.
    void GetSceneNames(dynamic_array<String>& output) const;

    // Unregisters the bundle, destroys its files' loaded objects when asked,
    // forgets them, destroys the bundle object, closes its files, withdraws
    // and releases its archive and deletes its folder. The object is gone
    // afterwards.
    void Unload(bool unloadAllObjects);

    // Taken over by the bundle from the load operation.
    void SetArchive(ArchiveStorageReader* reader, const String& folderToDelete);
    ArchiveStorageReader* GetArchiveReader() const { return m_ArchiveReader; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    uint32_t m_RuntimeCompatibility = 0;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    String m_AssetBundleName;
    dynamic_array<String> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

private:
    template <typename TransferFunction> void TransferVersion1(TransferFunction& transfer);
    void LoadRange(Range range, const AssetFilter& filter, dynamic_array<Object*>* all, Object** first);

    ArchiveStorageReader* m_ArchiveReader = nullptr;
    String m_FolderToDelete;
};

// The mount folder of a bundle whose first archive node has this name: N +
// "/" for names beginning "CustomAssetBundle" or "CAB", the last component
// without extension + "/" for names beginning "BuildPlayer", else empty.
std::string AssetBundleMountFolder(std::string_view firstNodeName);
// "archive:/" + folder joined with the node path by exactly one "/".
std::string AssetBundleFilePath(std::string_view folder, std::string_view nodePath);

// True when compatible; otherwise the message names the bundle.
bool CheckBundleRuntimeCompatibility(const AssetBundle& bundle, const char* bundleName, std::string& message);
bool CheckSerializedFileCompatibility(const char* path, const char* bundleName, std::string& message);

void RegisterClass_AssetBundle();
// Hooks the engine shutdown: before the remaining objects are destroyed,
// each bundle still loaded is unloaded with its objects kept (the shutdown
// destroys them next), so its archive reader and temporary folder go too.
void InitializeAssetBundleClass();
void CleanupAssetBundleClass();

template <typename TransferFunction> void AssetBundle::TransferVersion1(TransferFunction& transfer)
{
    std::multimap<String, PPtr<Object>, std::less<>> container;
    PPtr<Object> mainAsset;
    transfer.Transfer(container, "m_Container");
    transfer.Transfer(mainAsset, "m_MainAsset");
    m_Container.clear();
    for (auto& [path, asset] : container)
        m_Container.emplace(path, AssetInfo{0, 0, asset});
    m_MainAsset = AssetInfo{0, 0, mainAsset};
}

template <typename TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    NamedObject::Transfer(transfer);
    // A stored bundle without the field is not marked compatible.
    if constexpr (kIsReadPass<TransferFunction>)
        m_RuntimeCompatibility = 0;
    constexpr bool kTolerant = std::is_same_v<TransferFunction, TolerantBinaryReader>;
    if constexpr (kTolerant)
        if (transfer.IsStoredVersion(1))
            return TransferVersion1(transfer);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    bool hasCompatibility = true;
    if constexpr (kTolerant)
        hasCompatibility = !transfer.IsStoredVersion(2);
    if (hasCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
}
