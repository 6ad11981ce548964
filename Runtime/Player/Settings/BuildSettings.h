#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ReadPass.h"
#include "Runtime/Transfer/SortedPairArray.h"

#include <cstdint>

// A Hash128 as stored: sixteen "UInt8" nodes "bytes[0]" to "bytes[15]", never byte-swapped.
struct StoredHash128
{
    Hash128 hash;

    static const char* GetTypeString() { return "Hash128"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Hash keys order by their first eight bytes as a little-endian unsigned
// number, then by the last eight.
struct StoredHash128Less
{
    bool operator()(const StoredHash128& a, const StoredHash128& b) const;
};

// How the build was made (manager slot 10, class 141, stored version 2): the
// scenes in build order with the file name of each, preloaded plug-ins,
// feature flags fixed at build time, the content's engine version, the
// hashes asset bundles are checked against and the preferred graphics
// interfaces. Read-only after loading.
class BuildSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 141;

    BuildSettings(int32_t label, CreationMode mode);
    ~BuildSettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Level file names "level0", "level1", ... and the content version number.
    void AfterLoad(int32_t mode) override;

    // The first scene whose file name or whose path after its first folder, both without extension,
    // equals name ignoring ASCII case; -1 when none does.
    int32_t GetSceneIndex(const char* name) const;
    // The empty string for an index outside the scene list.
    String GetLevelFileName(int32_t index) const;
    // The scene's path as built; empty for an index outside the scene list.
    String GetScenePathAt(int32_t index) const;
    // The zero hash when the key is absent.
    Hash128 GetRuntimeClassHash(int32_t classID) const;
    Hash128 GetScriptHash(const Hash128& key) const;
    uint32_t GetContentVersionNumber() const { return m_ContentVersionNumber; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    dynamic_array<String> scenes{kMemDynamicArray};
    dynamic_array<String> preloadedPlugins{kMemDynamicArray};
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    String m_Version{"1.6.0"};
    String m_AuthToken;
    SortedPairArray<int32_t, StoredHash128> runtimeClassHashes{kMemDynamicArray};
    SortedPairArray<StoredHash128, StoredHash128, StoredHash128Less> scriptHashes{kMemDynamicArray};
    dynamic_array<int32_t> m_GraphicsAPIs = dynamic_array<int32_t>(kMemDynamicArray);

private:
    // The binary searches rely on ascending keys, which stored data need not have.
    void SortMaps();

    dynamic_array<String> m_LevelFileNames{kMemDynamicArray};
    uint32_t m_ContentVersionNumber = 0;
};

// The manager of slot 10; GetBuildSettings relies on it being loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsIfExists();

void RegisterClass_BuildSettings();

template <typename TransferFunction> void StoredHash128::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kByteNames[16] = {
        "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
        "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(hash.bytes[i], kByteNames[i]);
}

template <typename TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    if constexpr (kIsReadPass<TransferFunction>)
        SortMaps();
}
