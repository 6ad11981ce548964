/*
 * Writes asset bundles to disk for the tests and loads them back through the file load operation.
 * A bundle is made from two serialized files, one with the bundle object and its assets and one
 * with a script, packed one behind the other into an archive. Loading runs the operation's worker
 * and main thread steps in turn on the calling thread and hands back the bundle with its code and
 * message. Between SetUp and TearDown a log callback gathers warnings into the running fixture,
 * which it reaches through a shared pointer.
 */
#include "Tests/Runtime/AssetBundles/AssetBundleFixture.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace bundletest
{
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(BundleScript)

namespace
{
// The log callback is a plain function without a context argument, so it finds the running fixture
// through this pointer, which is null outside a test.
AssetBundleLoadTest*& Current()
{
    static AssetBundleLoadTest* s_Current = nullptr;
    return s_Current;
}

void RecordWarning(const char* message, const char*, LogType type, bool)
{
    if (Current() != nullptr && type == kLogTypeWarning)
        Current()->m_Warnings.push_back(message);
}

std::vector<uint8_t> Bytes(const SerializedFileWriter& writer)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // A failed write is recorded without stopping, so the caller still gets whatever bytes there
    // are.
    EXPECT_TRUE(writer.Write(bytes));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void RegisterBundleScript()
{
    // The class is registered under the name "MonoScript", not its C++ name.
    Object::RegisterClass(BundleScript::kClassID, NamedObject::kClassID, "MonoScript", sizeof(BundleScript),
                          &ProduceObject<BundleScript>, false);
}
} // namespace

void AssetBundleLoadTest::SetUp()
{
    Object::AddClassRegistration(AssetBundle::kClassID, &RegisterClass_AssetBundle,
                                 &InitializeAssetBundleClass, nullptr, &CleanupAssetBundleClass);
    Object::AddClassRegistration(BundleScript::kClassID, &RegisterBundleScript, nullptr, nullptr, nullptr);
    PersistentManagerTest::SetUp();
    // The pointer is set before the callback is registered, and TearDown undoes the two in
    // reverse, so the callback has a fixture for as long as it is registered.
    Current() = this;
    GetCallbackRegistry().logMessage.Register(&RecordWarning);
}

void AssetBundleLoadTest::TearDown()
{
    GetCallbackRegistry().logMessage.Unregister(&RecordWarning);
    Current() = nullptr;
    PersistentManagerTest::TearDown();
}

std::vector<uint8_t> AssetBundleLoadTest::BuildBundle(const BundleContents& contents)
{
    const std::string scriptsNode =
        contents.scriptsNode.empty() ? contents.name + "-scripts" : contents.scriptsNode;
    SerializedFileWriteSettings settings;
    settings.typeTrees = contents.typeTrees;
    SerializedFileWriter main(settings);
    // As the first external this becomes file index 1, which the script's reference below uses;
    // index 0 is the file itself.
    main.AddExternal(AssetBundleFilePath(AssetBundleMountFolder(contents.name), scriptsNode).c_str());
    if (contents.withBundleObject)
    {
        AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
        bundle.SetName(contents.bundleName.c_str());
        // The table has two entries, the asset at 0 and the script at 1. The default slice {0, 2}
        // covers both, while {1, 2} would end at 3, past the table.
        bundle.m_PreloadTable.push_back(PPtr<Object>(kAssetStandIn));
        bundle.m_PreloadTable.push_back(PPtr<Object>(kScriptStandIn));
        const char* key = contents.sceneBundle ? "assets/scenes/level1.unity" : "assets/prefabs/bonus.prefab";
        bundle.m_Container.emplace(
            String(key),
            AssetInfo{contents.slice.preloadIndex, contents.slice.preloadSize, PPtr<Object>(kAssetStandIn)});
        // This entry has an empty slice, so "Extra" lists nothing to preload.
        bundle.m_Container.emplace(String("assets/prefabs/extra.prefab"),
                                   AssetInfo{0, 0, PPtr<Object>(kExtraStandIn)});
        bundle.m_MainAsset = AssetInfo{0, 1, PPtr<Object>(kAssetStandIn)};
        bundle.m_RuntimeCompatibility = contents.compatibility;
        bundle.m_AssetBundleName = contents.bundleName.c_str();
        bundle.m_IsStreamedSceneAssetBundle = contents.sceneBundle;
        if (!contents.typeTrees)
        {
            TypeTree tree;
            GenerateTypeTree(bundle, "AssetBundle", tree, 0);
            // Only the first word of the hash comes from the contents, so a test can make the
            // stored type differ by setting one number, such as 0x1234.
            const uint32_t hash[4] = {contents.bundleTypeHash, 0, 0, 0};
            main.AddType(AssetBundle::kClassID, &tree, hash);
        }
        AddWithReferences(main, 1, bundle,
                          {{kAssetStandIn, 0, 3}, {kScriptStandIn, 1, 2}, {kExtraStandIn, 0, 4}});
    }
    persisttest::PMAsset asset;
    asset.SetName("Bonus");
    asset.m_Value = 42;
    // Local IDs 3 and 4 here, and 2 for the script, must agree with the triples above.
    main.AddObject(3, asset);
    persisttest::PMAsset extra;
    extra.SetName("Extra");
    main.AddObject(4, extra);
    SerializedFileWriter scripts(settings);
    BundleScript script;
    script.SetName("BonusScript");
    scripts.AddObject(2, script);

    const std::vector<uint8_t> first = Bytes(main);
    const std::vector<uint8_t> second = Bytes(scripts);
    const std::string path = PathOf("bundle.partial-build");
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    EXPECT_TRUE(creator.Create(path.c_str(), true));
    EXPECT_TRUE(creator.BeginBlock(false, contents.compression, 9, 0x20000));
    EXPECT_TRUE(creator.AddData(first.data(), first.size()));
    EXPECT_TRUE(creator.AddData(second.data(), second.size()));
    // Node offsets count into the joined data. With 1000 and 300 bytes the nodes are (0, 1000) and
    // (1000, 300), so they must follow the order of the AddData calls.
    EXPECT_TRUE(creator.AddNode(contents.name.c_str(), contents.serializedFlag, 0, first.size()));
    EXPECT_TRUE(creator.AddNode(scriptsNode.c_str(), contents.serializedFlag, first.size(), second.size()));
    uint32_t crc = 0;
    EXPECT_TRUE(creator.EndBlock());
    EXPECT_TRUE(creator.Finalize(crc));
    // The bytes are read back before the scratch file is removed, so only the returned copy
    // remains.
    std::vector<uint8_t> bytes = ReadFile(path);
    std::remove(path.c_str());
    return bytes;
}

std::string AssetBundleLoadTest::WriteBundle(const BundleContents& contents, const char* fileName)
{
    const std::vector<uint8_t> bytes = BuildBundle(contents);
    const std::string path = PathOf(fileName);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned. An existing file of that name is replaced, which lets loops reuse one
    // name.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

std::vector<uint8_t> AssetBundleLoadTest::ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

AssetBundle* AssetBundleLoadTest::LoadFile(const std::string& path, uint32_t crc, int32_t* outCode,
                                           std::string* outMessage, bool checks)
{
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(path.c_str());
    // Both settings have to be in place before Perform runs.
    operation->SetExpectedCRC(crc);
    if (!checks)
        operation->DisableCompatibilityChecks();
    operation->Perform();
    operation->IntegrateMainThread();
    if (outCode != nullptr)
        *outCode = operation->GetResultCode();
    if (outMessage != nullptr)
        *outMessage = operation->GetErrorMessage();
    // Code, message and result are all taken out before the two releases, after which the
    // operation is not touched again.
    Object* bundle = DereferenceInstanceID(operation->GetResult());
    operation->Release();
    operation->Release();
    return static_cast<AssetBundle*>(bundle);
}

bool AssetBundleLoadTest::Warned(const std::string& text) const
{
    // Matches any part of a warning gathered since the test began.
    for (const std::string& warning : m_Warnings)
        if (warning.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace bundletest
