#include "Tests/Runtime/BaseClasses/FakePersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/AssetBundles/AssetBundle.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class AssetBundleTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterClass_AssetBundle();
    }

    static void Add(AssetBundle& bundle, const char* key, int32_t asset, int32_t index = 0, int32_t size = 0)
    {
        bundle.m_Container.emplace(String(key), AssetInfo{index, size, PPtr<Object>(asset)});
    }

    static std::vector<int32_t> Found(const AssetBundle& bundle, const char* name)
    {
        std::vector<int32_t> assets;
        AssetBundle::Range range = bundle.GetPathRange(name);
        for (auto it = range.first; it != range.second; ++it)
            assets.push_back(it->second.asset.GetInstanceID());
        return assets;
    }
};

// The stored layouts of versions 1 and 2, as older builds wrote them.
struct StoredBundleV1
{
    String m_Name;
    std::multimap<String, PPtr<Object>, std::less<>> m_Container;
    PPtr<Object> m_MainAsset;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
    }
};

struct StoredBundleV2
{
    String m_Name;
    dynamic_array<PPtr<Object>> m_PreloadTable{kMemTempAlloc};
    std::multimap<String, AssetInfo, std::less<>> m_Container;
    AssetInfo m_MainAsset;
    String m_AssetBundleName;
    dynamic_array<String> m_Dependencies{kMemTempAlloc};
    bool m_IsStreamedSceneAssetBundle = false;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
};

// Instance IDs 2, 4, 6 stand for stored objects (0, 10), (0, 20), (0, 30).
void AddStoredObjects(FakePersistentManager& fake)
{
    for (int32_t i = 1; i <= 3; ++i)
        fake.AddStoredObject(2 * i, FileReference{0, 10 * i});
}
} // namespace

TEST_F(AssetBundleTest, NamesAreFoundByPathOrByLastComponent)
{
    AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
    Add(bundle, "assets/models/cube.fbx", 2);
    Add(bundle, "assets/prefabs/cube.prefab", 4);
    Add(bundle, "assets/other/cube.prefab.bytes", 6);
    Add(bundle, "assets/sphere", 8);
    struct Case
    {
        const char* name;
        std::vector<int32_t> assets;
    };
    const Case cases[] = {
        {"Cube", {2}}, // the first key in order whose last component without extension matches
        {"cube.prefab", {4}},
        {"ASSETS\\MODELS\\CUBE.FBX", {2}},
        {"assets/models/cube.fbx", {2}},
        {"assets/models/cube", {}}, // a path is matched whole
        {"cube.fbx", {2}},
        {"Sphere", {8}},
        {"sphere.prefab", {}},
        {"missing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.assets, Found(bundle, c.name)) << c.name;
    EXPECT_TRUE(bundle.Contains("CUBE"));
    EXPECT_FALSE(bundle.Contains("cone"));
}

TEST_F(AssetBundleTest, DuplicateKeysAreAllReturned)
{
    AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
    Add(bundle, "assets/a.prefab", 2);
    Add(bundle, "assets/a.prefab", 4);
    Add(bundle, "assets/b.prefab", 6);
    EXPECT_EQ((std::vector<int32_t>{2, 4}), Found(bundle, "a"));
}

TEST_F(AssetBundleTest, MountFoldersFollowTheFirstNodeName)
{
    struct Case
    {
        const char* node;
        const char* folder;
        const char* path;
    };
    const Case cases[] = {
        {"CAB-1", "CAB-1/", "archive:/CAB-1/CAB-1"},
        {"CustomAssetBundle-9", "CustomAssetBundle-9/", "archive:/CustomAssetBundle-9/CustomAssetBundle-9"},
        {"BuildPlayer-Level1.sharedAssets", "BuildPlayer-Level1/",
         "archive:/BuildPlayer-Level1/BuildPlayer-Level1.sharedAssets"},
        {"other", "", "archive:/other"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.folder, AssetBundleMountFolder(c.node)) << c.node;
        EXPECT_EQ(c.path, AssetBundleFilePath(AssetBundleMountFolder(c.node), c.node)) << c.node;
    }
    EXPECT_EQ("archive:/CAB-1/x", AssetBundleFilePath("CAB-1/", "/x"));
}

TEST_F(AssetBundleTest, SlicesOutsideThePreloadTableAreRefused)
{
    AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
    for (int32_t id : {2, 4, 6})
        bundle.m_PreloadTable.push_back(PPtr<Object>(id));
    struct Case
    {
        int32_t index;
        int32_t size;
        bool valid;
    };
    const Case cases[] = {
        {0, 3, true},           {3, 0, true},
        {1, 2, true},           {-1, 1, false},
        {0, -1, false},         {2, 2, false},
        {4, 0, false},          {0x7FFFFFFF, 0x7FFFFFFF, false}, // the sum overflows 32 bits
        {1, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<int32_t> ids(kMemTempAlloc);
        EXPECT_EQ(c.valid, bundle.GetSlice(AssetInfo{c.index, c.size, {}}, ids)) << c.index << "+" << c.size;
        EXPECT_TRUE(c.valid || ids.empty());
        bundle.m_Container.clear();
        Add(bundle, "a", 2, c.index, c.size);
        EXPECT_EQ(c.valid, bundle.HasValidSlices());
        bundle.m_Container.clear();
        bundle.m_MainAsset = AssetInfo{c.index, c.size, {}};
        EXPECT_EQ(c.valid, bundle.HasValidSlices());
        bundle.m_MainAsset = AssetInfo{};
    }
}

TEST_F(AssetBundleTest, RoundTripsTheCurrentLayout)
{
    FakePersistentManager fake;
    AddStoredObjects(fake);
    AssetBundle stored(kMemBaseObject, kCreationModeNormal);
    stored.SetName("bonus");
    stored.m_PreloadTable.push_back(PPtr<Object>(4));
    stored.m_PreloadTable.push_back(PPtr<Object>(6));
    Add(stored, "assets/b.prefab", 4, 1, 1);
    Add(stored, "assets/a.prefab", 2, 0, 2);
    stored.m_MainAsset = AssetInfo{0, 2, PPtr<Object>(2)};
    stored.m_RuntimeCompatibility = 1;
    stored.m_AssetBundleName = "bonus";
    stored.m_Dependencies.push_back(String("base"));
    stored.m_IsStreamedSceneAssetBundle = true;
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    EXPECT_EQ(0u, bytes.size() % 4);
    TypeTree tree;
    GenerateTypeTree(stored, "AssetBundle", tree, 0);

    for (bool tolerant : {false, true})
    {
        AssetBundle read(kMemBaseObject, kCreationModeNormal);
        Add(read, "stale", 8);
        read.m_RuntimeCompatibility = 7;
        ASSERT_TRUE(tolerant ? ReadTolerantFromBytes(read, "AssetBundle", tree, bytes)
                             : ReadFromBytes<BinaryStreamReader>(read, bytes));
        EXPECT_STREQ("bonus", read.GetName());
        ASSERT_EQ(2u, read.m_Container.size());
        EXPECT_EQ("assets/a.prefab", std::string(read.m_Container.begin()->first.view()));
        EXPECT_EQ(2, read.m_Container.begin()->second.asset.GetInstanceID());
        EXPECT_EQ(2, read.m_Container.begin()->second.preloadSize);
        ASSERT_EQ(2u, read.m_PreloadTable.size());
        EXPECT_EQ(6, read.m_PreloadTable[1].GetInstanceID());
        EXPECT_EQ(2, read.m_MainAsset.asset.GetInstanceID());
        EXPECT_EQ(1u, read.m_RuntimeCompatibility);
        EXPECT_EQ("bonus", std::string(read.m_AssetBundleName.view()));
        ASSERT_EQ(1u, read.m_Dependencies.size());
        EXPECT_TRUE(read.m_IsStreamedSceneAssetBundle);
    }
}

TEST_F(AssetBundleTest, ReadsVersionTwoWithoutCompatibility)
{
    FakePersistentManager fake;
    AddStoredObjects(fake);
    StoredBundleV2 stored;
    stored.m_PreloadTable.push_back(PPtr<Object>(6));
    stored.m_Container.emplace(String("assets/a.prefab"), AssetInfo{0, 1, PPtr<Object>(2)});
    stored.m_MainAsset = AssetInfo{0, 1, PPtr<Object>(2)};
    stored.m_AssetBundleName = "old";
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    GenerateTypeTree(stored, "AssetBundle", tree, 0);

    AssetBundle read(kMemBaseObject, kCreationModeNormal);
    read.m_RuntimeCompatibility = 5;
    ASSERT_TRUE(ReadTolerantFromBytes(read, "AssetBundle", tree, bytes));
    EXPECT_EQ(0u, read.m_RuntimeCompatibility) << "not stored: the bundle is not marked compatible";
    ASSERT_EQ(1u, read.m_PreloadTable.size());
    EXPECT_EQ(6, read.m_PreloadTable[0].GetInstanceID());
    ASSERT_EQ(1u, read.m_Container.size());
    EXPECT_EQ(1, read.m_Container.begin()->second.preloadSize);
    EXPECT_EQ("old", std::string(read.m_AssetBundleName.view()));
}

TEST_F(AssetBundleTest, ReadsVersionOneAsAssetInfosWithEmptySlices)
{
    FakePersistentManager fake;
    AddStoredObjects(fake);
    StoredBundleV1 stored;
    stored.m_Name = "legacy";
    stored.m_Container.emplace(String("assets/a.prefab"), PPtr<Object>(2));
    stored.m_Container.emplace(String("assets/a.prefab"), PPtr<Object>(4));
    stored.m_MainAsset = PPtr<Object>(6);
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    GenerateTypeTree(stored, "AssetBundle", tree, 0);

    AssetBundle read(kMemBaseObject, kCreationModeNormal);
    read.m_RuntimeCompatibility = 5;
    ASSERT_TRUE(ReadTolerantFromBytes(read, "AssetBundle", tree, bytes));
    EXPECT_STREQ("legacy", read.GetName());
    EXPECT_EQ(0u, read.m_RuntimeCompatibility);
    std::vector<int32_t> assets;
    for (const auto& [key, info] : read.m_Container)
    {
        EXPECT_EQ(0, info.preloadIndex);
        EXPECT_EQ(0, info.preloadSize);
        assets.push_back(info.asset.GetInstanceID());
    }
    EXPECT_EQ((std::vector<int32_t>{2, 4}), assets);
    EXPECT_EQ(6, read.m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(0, read.m_MainAsset.preloadSize);
    EXPECT_TRUE(read.m_PreloadTable.empty());
}

TEST_F(AssetBundleTest, SceneNamesComeOnlyFromSceneBundles)
{
    AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
    Add(bundle, "assets/scenes/level1.scene", 0);
    Add(bundle, "assets/scenes/menu.scene", 0);
    dynamic_array<String> names(kMemTempAlloc);
    bundle.GetSceneNames(names);
    EXPECT_TRUE(names.empty());
    bundle.m_IsStreamedSceneAssetBundle = true;
    bundle.GetSceneNames(names);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("level1", std::string(names[0].view()));
    EXPECT_EQ("menu", std::string(names[1].view()));
}
