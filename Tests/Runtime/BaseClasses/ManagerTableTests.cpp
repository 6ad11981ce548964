/*
 * Tests the global table that holds one game manager per slot: which class each slot expects, how
 * destroying a manager empties its slots, and how the manager base classes behave. The fixture
 * builds the class registry before each test and empties the table after it, since the table
 * outlives a single test.
 */
#include "ObjectTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Startup/IncludedClasses.h"

namespace
{
class ManagerTableTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        // Comes last because the expected class IDs depend on the classes registered and set up
        // just above.
        InitializeManagerTableClassIDs();
    }
    void TearDown() override
    {
        // Empties the slots before the registry is torn down, so no manager pointer is carried
        // into the next test.
        for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
            GetManagerTable().SetManager(slot, nullptr);
        FreshObjectRegistry::TearDown();
    }
};

TEST_F(ManagerTableTest, SlotsExpectTheClassesOfThisBuild)
{
    const struct
    {
        int32_t slot;
        int32_t classID;
    } cases[] = {
        {kPlayerSettingsSlot, 129},        {kTagManagerSlot, 78},
        {kBuildSettingsSlot, 141},         {kNetworkManagerSlot, 149},
        {kMasterServerInterfaceSlot, 155}, {kConnectSettingsSlot, 310},
        {kRenderSettingsSlot, 104},        {kLightmapSettingsSlot, 157},
        {kNavMeshAreasSlot, -1},           {kAdsSettingsSlot, -1},
        {kClusterInputManagerSlot, -1},    {kSceneSettingsSlot, -1},
        {kNavMeshSettingsSlot, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetManagerTable().GetExpectedClassID(c.slot), c.classID) << "slot " << c.slot;
}

TEST_F(ManagerTableTest, DestroyedManagerClearsEverySlotThatHoldsIt)
{
    Object* object = Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    ASSERT_NE(object, nullptr);
    auto* manager = static_cast<GameManager*>(object);
    ManagerTable& table = GetManagerTable();
    table.SetManager(kNetworkManagerSlot, manager);
    // The render settings slot expects class 104 but takes this manager of class 149: SetManager
    // does not check the class. That lets one object sit in two slots.
    table.SetManager(kRenderSettingsSlot, manager);
    EXPECT_TRUE(table.HasManager(kRenderSettingsSlot));
    EXPECT_STREQ(manager->GetName(), "NetworkManager");

    // Destroying the object must clear both slots by itself, as no SetManager(slot, nullptr) is
    // called here.
    DestroyObjectInstance(manager);
    EXPECT_FALSE(table.HasManager(kNetworkManagerSlot));
    EXPECT_EQ(table.GetManagerIfExists(kRenderSettingsSlot), nullptr);
}

TEST_F(ManagerTableTest, ManagerBasesAreAbstractAndPlayModeIsActive)
{
    for (int32_t classID : {GameManager::kClassID, GlobalGameManager::kClassID, LevelGameManager::kClassID})
    {
        EXPECT_EQ(Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal), nullptr);
        // GameManager is in the list too, so a class counts as derived from itself.
        EXPECT_TRUE(IsDerivedFromClassID(classID, GameManager::kClassID));
    }
    EXPECT_TRUE(IsDerivedFromClassID(NetworkManager::kClassID, GlobalGameManager::kClassID));
    EXPECT_TRUE(IsPlayModeActive());
}
} // namespace
