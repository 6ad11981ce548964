/*
 * Checks that an asset the unused-asset collector has unloaded can be loaded again, while one
 * destroyed explicitly stays gone. The fixture writes two small assets to a real file and installs
 * a resource table in its manager slot, and each test then loads assets, collects, and looks them
 * up again. Lookups go by instance ID, by file path plus local ID, and by resource name, and all
 * of them have to agree on the same object.
 */
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/SceneManager/GarbageCollector.h"

using namespace persisttest;

namespace
{
// Assets read from a real file, with the resource table installed in its manager slot: the collector
// starts from it but never follows its references, so resources nothing else uses are unloaded.
class UnusedAssetReloadThreaded : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        RegisterClass_ResourceManager();
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        // Local ID 1 becomes "A1" with value 10 and local ID 2 becomes "A2" with value 20, so a
        // reloaded object can be matched to its record in the file.
        for (int64_t id : {1, 2})
        {
            PMAsset asset;
            asset.SetName(("A" + std::to_string(id)).c_str());
            asset.m_Value = static_cast<int32_t>(id * 10);
            writer.AddObject(id, asset);
        }
        m_Path = Write(writer, "assets.assets");
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // The table has to be in its slot before a test collects, because the collector starts
        // from it.
        GetManagerTable().SetManager(kResourceManagerSlot, m_Resources);
    }

    // Loaded by the file reference a scene would hold, and listed under its name for Resources.Load.
    int32_t LoadAsset(int64_t localID)
    {
        // The ID is obtained from path and local ID before anything is loaded; dereferencing it is
        // what brings the object into memory.
        const int32_t id = Manager().InstanceIDForPathAndLocalID(m_Path.c_str(), localID);
        EXPECT_NE(DereferenceInstanceID(id), nullptr) << localID;
        m_Resources->AddResource(("forms/a" + std::to_string(localID)).c_str(), PPtr<Object>(id));
        return id;
    }

    // Passes null through and turns an object of another class into null, so a test's null check
    // also covers the type before the static cast is relied on.
    static PMAsset* Loaded(Object* object)
    {
        return object != nullptr && object->IsDerivedFrom(PMAsset::kClassID) ? static_cast<PMAsset*>(object)
                                                                             : nullptr;
    }

    std::string m_Path;
    ResourceManager* m_Resources = nullptr;
};

TEST_F(UnusedAssetReloadThreaded, AnUnloadedAssetLoadsAgainFromItsFileByItsIDItsReferenceAndItsName)
{
    const int32_t id = LoadAsset(1);
    // Changes only the copy in memory. The file still holds 10, so reading 10 later proves a real
    // reload, whereas 77 would mean the old object had survived.
    Loaded(Find(id))->m_Value = 77;
    const GarbageCollectionResult result = CollectUnusedAssets(false);
    // The asset is still listed in the resource table here, so a count of 1 also shows that being
    // listed does not keep it loaded.
    EXPECT_EQ(result.unloadedCount, 1);
    ASSERT_EQ(Find(id), nullptr) << "unloaded as unused";
    // Nothing of the file was destroyed, so it closes with the other unused files and reopens on demand.
    Manager().UnloadUnusedFiles();
    EXPECT_FALSE(Manager().IsFileLoaded(m_Path.c_str()));

    // The path and local ID must map to the same instance ID even after the file was closed, or
    // references already holding that ID would miss the reloaded asset.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID(m_Path.c_str(), 1), id) << "a later scene's reference";
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    PMAsset* again = Loaded(DereferenceInstanceID(id));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_EQ(again->m_Value, 10) << "read from the file, not kept from memory";
    EXPECT_STREQ(again->GetName(), "A1");

    // Unloads the reloaded copy too, so the lookup by name has to read the file itself instead of
    // finding an object already in memory.
    CollectUnusedAssets(false);
    ASSERT_EQ(Find(id), nullptr);
    PMAsset* byName = Loaded(m_Resources->Load("forms/a1", PMAsset::kClassID));
    ASSERT_NE(byName, nullptr) << "Resources.Load after a second unload";
    EXPECT_EQ(byName->GetInstanceID(), id);
    EXPECT_EQ(byName->m_Value, 10);
}

TEST_F(UnusedAssetReloadThreaded, ADestroyedAssetStaysGoneWhileAnUnloadedNeighbourComesBack)
{
    const int32_t unloaded = LoadAsset(1);
    const int32_t destroyed = LoadAsset(2);
    // Destroyed before the collection, so asset 2 goes by explicit destruction and asset 1 by
    // being unused.
    DestroyObjectImmediate(Find(destroyed), false);
    CollectUnusedAssets(false);
    ASSERT_EQ(Find(unloaded), nullptr);

    EXPECT_EQ(DereferenceInstanceID(destroyed), nullptr);
    EXPECT_EQ(m_Resources->Load("forms/a2", PMAsset::kClassID), nullptr);
    // Asks for the ID afresh, as a newly loaded reference would; whatever ID comes back, it must
    // not revive the destroyed asset.
    const int32_t referenced = Manager().InstanceIDForPathAndLocalID(m_Path.c_str(), 2);
    EXPECT_EQ(DereferenceInstanceID(referenced), nullptr) << "a later scene's reference";
    EXPECT_NE(Loaded(DereferenceInstanceID(unloaded)), nullptr);
}
} // namespace
