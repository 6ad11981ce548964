#pragma once

#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/AssetBundleFileSystem.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bundletest
{
// A script asset under the class ID preloading sorts first.
class BundleScript : public NamedObject
{
public:
    static constexpr int32_t kClassID = 115;
    BundleScript(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeLoadingThread)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

// What a test bundle holds. Its first node "<name>" carries the bundle
// object at local ID 1 (unless left out), the asset "Bonus" at 3 and
// "Extra" at 4; the node "<name>-scripts" after it holds the script at 2.
// The preload slice of "Bonus" lists the asset before the script.
struct BundleContents
{
    std::string name = "CAB-test";
    bool withBundleObject = true;
    uint32_t compatibility = 1;
    bool typeTrees = true;
    uint32_t bundleTypeHash = 0; // stored hash of class 142 when written without type trees
    AssetInfo slice{0, 2, {}};   // the container entry's slice
    bool sceneBundle = false;
    std::string bundleName = "bonus";
    uint32_t serializedFlag = kNodeSerializedFile;
    uint32_t compression = 0; // of the archive's blocks
    std::string scriptsNode;  // empty: name + "-scripts"
};

// Instance IDs the writer's stand-in references use.
constexpr int32_t kAssetStandIn = 900002;
constexpr int32_t kScriptStandIn = 900004;
constexpr int32_t kExtraStandIn = 900006;

class AssetBundleLoadTest : public persisttest::PersistentManagerTest
{
public:
    void SetUp() override;
    void TearDown() override;

    // The archive bytes of a bundle.
    std::vector<uint8_t> BuildBundle(const BundleContents& contents);
    std::string WriteBundle(const BundleContents& contents, const char* fileName);

    // Loads through the file operation; the loaded bundle or null (the code in outCode).
    AssetBundle* LoadFile(const std::string& path, uint32_t crc = 0, int32_t* outCode = nullptr,
                          std::string* outMessage = nullptr, bool checks = true);

    bool Warned(const std::string& text) const;
    static std::vector<uint8_t> ReadFile(const std::string& path);

    std::vector<std::string> m_Warnings;
};
} // namespace bundletest
