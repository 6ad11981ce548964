/*
 * Tests how global managers are loaded in two stages: a preload fills six slots of the manager
 * table, then the full load adds the other managers and the preload data with its assets. The
 * fixture writes small serialized files and the tests hand their paths to the loaders. Results are
 * read from the returned error text, the log, the manager table and the instance IDs that the
 * persistent manager gives for a path and local ID.
 */
#include "../Serialize/PersistentManagerTestSupport.h"

#include "Runtime/BaseClasses/GameManagerLoading.h"

using namespace persisttest;

namespace
{
// PreloadData as an older layout stored it: no "m_Dependencies".
class PreloadDataWithoutDependencies : public NamedObject
{
public:
    PreloadDataWithoutDependencies() : NamedObject(kMemBaseObject, kCreationModeLoadingThread) {}
    // Reports the class ID of PreloadData, so the object is written under that class and read back
    // as a PreloadData, while Transfer below leaves the dependencies field out of the stored
    // layout.
    int32_t GetClassID() const override { return PreloadData::kClassID; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
    dynamic_array<PPtr<Object>> m_Assets;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PreloadDataWithoutDependencies)

class GlobalManagerLoadingThreaded : public PersistentManagerTest
{
protected:
    // "globalgamemanagers" with every test manager at slot + 1; replace puts another class at a slot.
    std::string WriteManagers(int32_t replacedSlot = -1, int32_t replacement = 0)
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        for (const ManagerClass& c : kManagerClasses)
            AddTestManager(writer, c.slot + 1, c.slot == replacedSlot ? replacement : c.classID);
        // A manager where the build has no class for the slot: never loaded.
        AddTestManager(writer, kNavMeshAreasSlot + 1, 78);
        return Write(writer, "globalgamemanagers");
    }

    // "globalgamemanagers.assets": the preload data (local 1) listing assets 2 and 3 and a null
    // pointer, the assets 2 to 4, and dependencies as given.
    std::string WriteAssets(bool withPreloadData = true, std::vector<const char*> dependencies = {})
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        if (withPreloadData)
        {
            PreloadData preload(kMemBaseObject, kCreationModeLoadingThread);
            // 100 and 101 are IDs that exist only while writing. The table passed to
            // AddWithReferences turns them into local IDs 2 and 3 of the same file; 0 has no entry
            // there and reads back as a null pointer.
            for (int32_t id : {100, 101, 0})
                preload.m_Assets.push_back(PPtr<Object>(id));
            for (const char* name : dependencies)
                preload.m_Dependencies.push_back(String(name));
            AddWithReferences(writer, 1, preload, {{100, 0, 2}, {101, 0, 3}});
        }
        // Asset 4 is in the file but not in the preload list, which lets a test tell loading the
        // whole file from loading only the listed assets.
        for (int64_t id : {2, 3, 4})
        {
            PMAsset asset;
            asset.SetName(("Asset" + std::to_string(id)).c_str());
            writer.AddObject(id, asset);
        }
        return Write(writer, "globalgamemanagers.assets");
    }
};

TEST_F(GlobalManagerLoadingThreaded, PreloadFillsTheSixEarlySlots)
{
    const std::string path = WriteManagers();
    EXPECT_STREQ(PreloadGlobalManagers(path.c_str()).c_str(), "");
    ManagerTable& table = GetManagerTable();
    for (int32_t slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                         kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot})
    {
        ASSERT_TRUE(table.HasManager(slot)) << slot;
        EXPECT_EQ(table.GetManager(slot)->GetClassID(), table.GetExpectedClassID(slot));
        // Objects that come from a file get even instance IDs.
        EXPECT_EQ(table.GetManager(slot)->GetInstanceID() % 2, 0);
    }
    // The tag manager is in the file too, so an empty slot here shows that the preload takes only
    // its own set.
    EXPECT_FALSE(table.HasManager(kTagManagerSlot));
    EXPECT_STREQ(table.GetManager(kBuildSettingsSlot)->GetName(), "BuildSettings");
}

TEST_F(GlobalManagerLoadingThreaded, PreloadStopsAtAManagerOfTheWrongClass)
{
    // Puts an object of class 13 where the build settings belong. The two managers ahead of it in
    // the loading order are already in the table and stay there, which fits i=2 in the message;
    // the graphics settings come after it and are not reached.
    const std::string path = WriteManagers(kBuildSettingsSlot, 13);
    EXPECT_STREQ(PreloadGlobalManagers(path.c_str()).c_str(),
                 "Could..... not preload global game manager #10   i=2");
    ManagerTable& table = GetManagerTable();
    EXPECT_TRUE(table.HasManager(kPlayerSettingsSlot));
    EXPECT_TRUE(table.HasManager(kInputManagerSlot));
    EXPECT_FALSE(table.HasManager(kGraphicsSettingsSlot));
}

// With no file the very first manager fails, hence i=0, and the log names the path that was not
// found.
TEST_F(GlobalManagerLoadingThreaded, PreloadOfAMissingFileFails)
{
    EXPECT_STREQ(PreloadGlobalManagers(PathOf("globalgamemanagers").c_str()).c_str(),
                 "Could..... not preload global game manager #0   i=0");
    EXPECT_TRUE(
        Logged("Failed to load '" + PathOf("globalgamemanagers") + "' because the file was not found."));
}

TEST_F(GlobalManagerLoadingThreaded, LoadBringsTheRestAndThePreloadDataThenReservesLowIDs)
{
    const std::string managers = WriteManagers();
    const std::string assets = WriteAssets();
    ASSERT_STREQ(PreloadGlobalManagers(managers.c_str()).c_str(), "");
    // The mask has one bit for each slot, and here only the input manager's bit is clear. The
    // preload has already filled that slot, so it is emptied first; otherwise the later check
    // would see the preloaded manager and say nothing about the mask.
    const uint32_t allButInput = ~(1u << kInputManagerSlot);
    GetManagerTable().SetManager(kInputManagerSlot, nullptr);
    ASSERT_STREQ(LoadGlobalManagers(managers.c_str(), assets.c_str(), allButInput).c_str(), "");

    ManagerTable& table = GetManagerTable();
    ASSERT_TRUE(table.HasManager(kTagManagerSlot));
    EXPECT_FALSE(table.HasManager(kInputManagerSlot)) << "its mask bit is clear";
    EXPECT_FALSE(table.HasManager(kNavMeshAreasSlot)) << "no class of this build for the slot";
    EXPECT_FALSE(table.HasManager(kAudioManagerSlot)) << "absent from the file: left null";
    // The object is in the file with class 78 and its stored class can still be read, so the slot
    // is empty because of the build and not because the file lacks the entry.
    EXPECT_EQ(Manager().GetSerializedClassIDForPath(managers.c_str(), kNavMeshAreasSlot + 1), 78);

    // Local 1 is the preload data and 2 to 4 are the assets. Finding 4, which the preload data
    // does not list, shows that the whole file was loaded. Find only looks up objects already in
    // memory, so it cannot hide a missed load by loading now.
    for (int64_t local : {1, 2, 3, 4})
    {
        const int32_t id = Manager().InstanceIDForPathAndLocalID(assets.c_str(), local);
        EXPECT_LT(id, 10000);
        EXPECT_NE(Find(id), nullptr) << local;
    }
    auto* preload = static_cast<PreloadData*>(Find(Manager().InstanceIDForPathAndLocalID(assets.c_str(), 1)));
    dynamic_array<int32_t> ids(kMemTempAlloc);
    preload->GetAssetInstanceIDs(ids);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], Manager().InstanceIDForPathAndLocalID(assets.c_str(), 2));
    EXPECT_EQ(ids[1], Manager().InstanceIDForPathAndLocalID(assets.c_str(), 3));
    EXPECT_EQ(ids[2], 0);
    EXPECT_TRUE(preload->m_Dependencies.empty());

    // IDs below 10000 stay with the global files: the next file object gets 10002 and the next
    // runtime object -10002. No "level0" is written here, as an ID is given for the path and local
    // ID alone.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("level0", 1), 10002);
    EXPECT_EQ(Object::NextInstanceID(), -10002);
}

// Two different causes give the same error text. First the assets file does not exist, which the
// log also shows; then it exists but holds only the assets. The file must therefore be written
// after the first call.
TEST_F(GlobalManagerLoadingThreaded, MissingPreloadDataOrAssetsFileFails)
{
    const std::string managers = WriteManagers();
    EXPECT_STREQ(
        LoadGlobalManagers(managers.c_str(), PathOf("globalgamemanagers.assets").c_str(), ~0u).c_str(),
        "PreloadData is missing. It should always be there.");
    EXPECT_TRUE(Logged("because the file was not found"));
    const std::string assets = WriteAssets(false);
    EXPECT_STREQ(LoadGlobalManagers(managers.c_str(), assets.c_str(), ~0u).c_str(),
                 "PreloadData is missing. It should always be there.");
}

TEST_F(GlobalManagerLoadingThreaded, PreloadDataKeepsItsDependencies)
{
    const std::string assets = WriteAssets(true, {"characters", "sounds"});
    // Loads the object straight through its instance ID, without LoadGlobalManagers, so this test
    // covers only how PreloadData is stored and read.
    auto* preload = static_cast<PreloadData*>(DereferenceInstanceIDOfClass(
        Manager().InstanceIDForPathAndLocalID(assets.c_str(), 1), PreloadData::kClassID));
    ASSERT_NE(preload, nullptr);
    ASSERT_EQ(preload->m_Dependencies.size(), 2u);
    EXPECT_STREQ(preload->m_Dependencies[1].c_str(), "sounds");
    // The null pointer counts as an entry: 2, 3 and null make three.
    EXPECT_EQ(preload->m_Assets.size(), 3u);
    EXPECT_TRUE(preload->SkipReferenceScan());
}
TEST_F(GlobalManagerLoadingThreaded, PreloadDataOfALayoutWithoutDependenciesStillReadsItsAssets)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    PreloadDataWithoutDependencies old;
    old.m_Assets.push_back(PPtr<Object>(100));
    AddWithReferences(writer, 1, old, {{100, 0, 2}});
    PMAsset asset;
    writer.AddObject(2, asset);
    const std::string path = Write(writer, "old.assets");

    auto* preload = static_cast<PreloadData*>(DereferenceInstanceIDOfClass(
        Manager().InstanceIDForPathAndLocalID(path.c_str(), 1), PreloadData::kClassID));
    ASSERT_NE(preload, nullptr);
    // A field that the stored layout lacks stays empty, and the assets are still read and their
    // pointers still mapped to instance IDs.
    EXPECT_TRUE(preload->m_Dependencies.empty());
    ASSERT_EQ(preload->m_Assets.size(), 1u);
    EXPECT_EQ(preload->m_Assets[0].GetInstanceID(), Manager().InstanceIDForPathAndLocalID(path.c_str(), 2));
}
} // namespace
