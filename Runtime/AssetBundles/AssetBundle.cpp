#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <cstring>

namespace
{
constexpr uint32_t kAssetBundleHideFlags = 0x3D;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view LastComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view WithoutExtension(std::string_view name)
{
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The name as keys are stored: lower-case ASCII, backslashes as "/". Short names stay in the inline
// buffer, so a lookup allocates nothing.
class LookupKey
{
public:
    explicit LookupKey(std::string_view name)
    {
        char* out = name.size() <= sizeof(m_Inline) ? m_Inline : (m_Heap.resize(name.size()), m_Heap.data());
        for (size_t i = 0; i < name.size(); ++i)
        {
            const char c = name[i];
            out[i] = c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
        m_View = std::string_view(out, name.size());
    }
    LookupKey(const LookupKey&) = delete;
    LookupKey& operator=(const LookupKey&) = delete;

    std::string_view View() const { return m_View; }

private:
    char m_Inline[256];
    std::string m_Heap;
    std::string_view m_View;
};

// The bundle's serialized files, as the persistent manager knows them.
dynamic_array<String> BundleFilePaths(const ArchiveStorageReader& reader)
{
    dynamic_array<String> paths(kMemTempAlloc);
    const dynamic_array<ArchiveNode>& nodes = reader.GetDirectory();
    if (nodes.empty())
        return paths;
    const std::string folder = AssetBundleMountFolder(nodes[0].path.view());
    for (const ArchiveNode& node : nodes)
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(String(AssetBundleFilePath(folder, node.path.view())));
    return paths;
}
} // namespace

std::string AssetBundleMountFolder(std::string_view firstNodeName)
{
    if (StartsWith(firstNodeName, "CustomAssetBundle") || StartsWith(firstNodeName, "CAB"))
        return std::string(firstNodeName) + "/";
    if (StartsWith(firstNodeName, "BuildPlayer"))
        return std::string(WithoutExtension(LastComponent(firstNodeName))) + "/";
    return std::string();
}

std::string AssetBundleFilePath(std::string_view folder, std::string_view nodePath)
{
    std::string path("archive:/");
    path += folder;
    while (!path.empty() && path.back() == '/' && path.size() > std::strlen("archive:/"))
        path.pop_back();
    while (!nodePath.empty() && nodePath.front() == '/')
        nodePath.remove_prefix(1);
    if (path.back() != '/')
        path += '/';
    path += nodePath;
    return path;
}

AssetBundle::AssetBundle(int32_t label, CreationMode mode)
    : NamedObject(label, mode), m_PreloadTable(kMemDynamicArray), m_Dependencies(kMemDynamicArray)
{
    SetHideFlags(kAssetBundleHideFlags);
}

void AssetBundle::SetArchive(ArchiveStorageReader* reader, const String& folderToDelete)
{
    m_ArchiveReader = reader;
    m_FolderToDelete = folderToDelete;
}

AssetBundle::Range AssetBundle::GetPathRange(std::string_view name) const
{
    const LookupKey lowered(name);
    std::string_view key = lowered.View();
    if (key.find('/') == std::string_view::npos)
    {
        const bool nameHasExtension = key.find('.') != std::string_view::npos;
        for (const auto& entry : m_Container)
        {
            std::string_view last = LastComponent(entry.first.view());
            if (!nameHasExtension)
                last = WithoutExtension(last);
            if (last == key)
                return m_Container.equal_range(entry.first.view());
        }
    }
    return m_Container.equal_range(key);
}

bool AssetBundle::Contains(std::string_view name) const
{
    Range range = GetPathRange(name);
    return range.first != range.second;
}

bool AssetBundle::GetSlice(const AssetInfo& info, dynamic_array<int32_t>& output) const
{
    // Slices come from the file: checked in 64 bits before the table is indexed.
    const int64_t end = int64_t(info.preloadIndex) + int64_t(info.preloadSize);
    if (info.preloadIndex < 0 || info.preloadSize < 0 || end > int64_t(m_PreloadTable.size()))
        return false;
    for (int64_t i = info.preloadIndex; i < end; ++i)
        output.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
    return true;
}

bool AssetBundle::HasValidSlices() const
{
    dynamic_array<int32_t> ignored(kMemTempAlloc);
    if (!GetSlice(AssetInfo{m_MainAsset.preloadIndex, m_MainAsset.preloadSize, {}}, ignored))
        return false;
    for (const auto& entry : m_Container)
    {
        ignored.clear();
        if (!GetSlice(entry.second, ignored))
            return false;
    }
    return true;
}

void AssetBundle::PreloadRange(const AssetInfo& info, bool scriptsOnly)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    if (!GetSlice(info, ids))
        return;
    GetAssetBundleManager().CollectPreloadData(m_Dependencies, ids, scriptsOnly);
    for (int32_t id : ids)
        DereferenceInstanceID(id);
}

void AssetBundle::LoadRange(Range range, const AssetFilter& filter, dynamic_array<Object*>* all,
                            Object** first)
{
    for (auto it = range.first; it != range.second; ++it)
    {
        // Copied: loading may run script code, which cannot change the container, but the entry is small.
        const AssetInfo info = it->second;
        PreloadRange(info, true);
        Object* asset = info.asset.Dereference();
        if (asset == nullptr || !filter(*asset))
            continue;
        PreloadRange(info, false);
        if (first != nullptr)
        {
            *first = asset;
            return;
        }
        all->push_back(asset);
    }
}

Object* AssetBundle::LoadFirstAsset(std::string_view name, const AssetFilter& filter)
{
    Object* first = nullptr;
    LoadRange(GetPathRange(name), filter, nullptr, &first);
    return first;
}

void AssetBundle::LoadAssets(std::string_view name, const AssetFilter& filter, dynamic_array<Object*>& output)
{
    Range range = name.empty() ? Range(m_Container.begin(), m_Container.end()) : GetPathRange(name);
    LoadRange(range, filter, &output, nullptr);
}

bool AssetBundle::AppendPreloadForAsset(int32_t instanceID, dynamic_array<int32_t>& output) const
{
    bool found = false;
    for (const auto& entry : m_Container)
        if (entry.second.asset.GetInstanceID() == instanceID)
            found = GetSlice(entry.second, output) || found;
    return found;
}

void AssetBundle::GetSceneNames(dynamic_array<String>& output) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        output.push_back(String(WithoutExtension(LastComponent(entry.first.view()))));
}

void AssetBundle::Unload(bool unloadAllObjects)
{
    GetAssetBundleManager().UnregisterBundle(*this);
    if (m_ArchiveReader == nullptr)
    {
        ORVEL_LOG_ERROR("Resource file has already been unloaded.");
        return;
    }
    ArchiveStorageReader* reader = m_ArchiveReader;
    const String folderToDelete = m_FolderToDelete;
    m_ArchiveReader = nullptr;
    const dynamic_array<String> paths = BundleFilePaths(*reader);
    PersistentManager* manager = GetPersistentManager();
    const int32_t self = GetInstanceID();
    for (const String& path : paths)
    {
        if (unloadAllObjects)
        {
            InstanceIDSet loaded;
            manager->GetLoadedInstanceIDsOfFile(path.c_str(), loaded);
            loaded.erase(self);
            dynamic_array<int32_t> ids(kMemTempAlloc);
            for (int32_t id : loaded)
                ids.push_back(id);
            DeleteObjectsByInstanceID(ids.data(), ids.size());
        }
    }
    DestroyObjectInstance(this);
    for (const String& path : paths)
    {
        manager->ForgetInstanceIDsOfFile(path.c_str());
        manager->UnloadStream(path.c_str(), true);
    }
    GetAssetBundleFileSystem().RemoveArchive(reader);
    reader->ReleaseWithLabel(kMemFile);
    if (!folderToDelete.empty())
        DeletePathRecursively(folderToDelete.c_str());
}

bool CheckBundleRuntimeCompatibility(const AssetBundle& bundle, const char* bundleName, std::string& message)
{
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                     "version of the Orvel runtime. Rebuild the AssetBundle to fix this error.",
                     bundleName);
    return false;
}

bool CheckSerializedFileCompatibility(const char* path, const char* bundleName, std::string& message)
{
    PersistentManager* manager = GetPersistentManager();
    manager->Lock();
    SerializedAssetFile* file = manager->GetSerializedFile(path);
    bool compatible = true;
    if (file != nullptr && !file->HasTypeTrees())
    {
        const BuildSettings* settings = GetBuildSettingsIfExists();
        for (const auto& [typeID, type] : file->GetTypes())
        {
            Hash128 stored;
            std::memcpy(stored.bytes, type.typeHash, sizeof(stored.bytes));
            const bool script = (uint32_t(typeID) & 0x80000000u) != 0;
            Hash128 expected;
            if (settings != nullptr && script)
            {
                Hash128 key;
                std::memcpy(key.bytes, type.scriptID, sizeof(key.bytes));
                expected = settings->GetScriptHash(key);
            }
            else if (settings != nullptr)
                expected = settings->GetRuntimeClassHash(typeID);
            if (stored == expected)
                continue;
            message =
                Format(script ? "The AssetBundle '%s' could not be loaded because it references scripts "
                                "that are not compatible with the currently loaded ones. Rebuild the "
                                "AssetBundle to fix this error."
                              : "The AssetBundle '%s' could not be loaded because it contains run-time "
                                "classes of incompatible version. Rebuild the AssetBundle to fix this "
                                "error.",
                       bundleName);
            compatible = false;
            break;
        }
    }
    manager->Unlock();
    return compatible;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

namespace
{
// The destructor leaves the reader to Unload, so a bundle never unloaded is unloaded here.
void UnloadRemainingAssetBundles()
{
    dynamic_array<Object*> bundles(kMemTempAlloc);
    Object::FindObjectsOfType(AssetBundle::kClassID, bundles, false);
    for (Object* object : bundles)
    {
        auto* bundle = static_cast<AssetBundle*>(object);
        if (bundle->GetArchiveReader() != nullptr)
            bundle->Unload(false);
    }
}
} // namespace

void InitializeAssetBundleClass()
{
    GetCallbackRegistry().beforeDestroyRemainingObjects.Register(&UnloadRemainingAssetBundles);
}

void CleanupAssetBundleClass()
{
    GetCallbackRegistry().beforeDestroyRemainingObjects.Unregister(&UnloadRemainingAssetBundles);
}

void RegisterClass_AssetBundle()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(AssetBundle::kClassID, NamedObject::kClassID, "AssetBundle", sizeof(AssetBundle),
                          &ProduceObject<AssetBundle>, false);
}
