/*
 * Checks the vehicle registry when no vehicle exists, its renewal with a new scene, and the filter
 * that decides what a suspension ray may hit. The registry is reached through one global accessor
 * and owns a batch query in the scene, so the first two tests compare its counts with those of the
 * scene. The filter test needs no step: it packs colliders into filter words with DataOf and calls
 * the filter directly.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/BatchQuery.h"
#include "Platform/PhysicsKitLinux/Vehicle.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsVehicles.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstdint>

namespace
{
class PhysicsVehiclesTest : public PhysicsSceneFixture
{
protected:
    // Splits the collider's address over the second and fourth words, low half first:
    // 0x7F0012345678 gives 0x12345678 and 0x7F00. A null collider leaves both words zero, which
    // stands for a ray without a collider.
    static pkit::FilterData DataOf(const Collider* collider, uint32_t word2)
    {
        const uint64_t address = reinterpret_cast<uintptr_t>(collider);
        return pkit::FilterData{0, uint32_t(address), word2, uint32_t(address >> 32)};
    }
};

TEST_F(PhysicsVehiclesTest, TheRegistryRunsEmptyWithTheScenesRaysAndFrictionTable)
{
    PhysicsVehicles& vehicles = GetPhysicsVehicles();
    EXPECT_EQ(vehicles.GetVehicleCount(), 0u);
    EXPECT_EQ(vehicles.GetRayCapacity(), PhysicsVehicles::kInitialRays);
    ASSERT_NE(vehicles.GetBatchQuery(), nullptr);
    EXPECT_EQ(vehicles.GetBatchQuery()->getDesc().maxRaycastsPerExecute, PhysicsVehicles::kInitialRays);
    EXPECT_EQ(GetPhysicsScene()->getNbBatchQueries(), 1u);
    ASSERT_NE(vehicles.GetFrictionPairs(), nullptr);
    EXPECT_EQ(vehicles.GetFrictionPairs()->getNbTireTypes(), 1u);
    EXPECT_EQ(vehicles.GetFrictionPairs()->getNbSurfaceTypes(), 1u);
    EXPECT_TRUE(pkit::isVehicleSDKInitialised());

    // A body without vehicle marks nothing when its collider attaches; a
    // vehicle index is listed once and the next step takes it off.
    BoxCollider* box = MakeBox("Body", {"Transform", "Rigidbody", "BoxCollider"});
    ASSERT_NE(box->GetRigidbody(), nullptr);
    EXPECT_EQ(box->GetRigidbody()->GetVehicleIndex(), -1);
    EXPECT_EQ(vehicles.GetDirtyCount(), 0u);
    // Index 3 is marked twice but counts once, and 300 adds the second entry, so the count is 2.
    vehicles.MarkDirty(3);
    vehicles.MarkDirty(3);
    vehicles.MarkDirty(300); // past the reserved bits
    EXPECT_EQ(vehicles.GetDirtyCount(), 2u);
    PhysicsManager::Simulate();
    EXPECT_EQ(vehicles.GetDirtyCount(), 0u);
    EXPECT_EQ(vehicles.GetRayCapacity(), PhysicsVehicles::kInitialRays) << "no wheels, no growth";
}

TEST_F(PhysicsVehiclesTest, ANewSceneGetsRaysOfItsOwn)
{
    // The scene is replaced only while it is empty, so actors left behind would make the checks
    // below meaningless.
    if (GetPhysicsScene()->getNbActors(pkit::kActorRigidDynamic | pkit::kActorRigidStatic) != 0)
        GTEST_SKIP() << "an actor left by another test keeps the scene";
    // The old scene's batch is released before the scene, the new scene makes its own.
    PhysicsManager::RecreateSceneIfEmpty();
    ASSERT_NE(GetPhysicsScene(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbBatchQueries(), 1u);
    EXPECT_EQ(GetPhysicsVehicles().GetRayCapacity(), PhysicsVehicles::kInitialRays);
}

TEST_F(PhysicsVehiclesTest, SuspensionRaysSkipTheirVehicleTriggersAndSeparatedPairs)
{
    BoxCollider* wheel = MakeBox("Wheel");
    BoxCollider* ground = MakeBox("Ground");
    BoxCollider* trigger = MakeBox("Trigger");
    trigger->SetIsTrigger(true);
    BoxCollider* ignored = MakeBox("Ignored");
    wheel->AddIgnoredCollider(*ignored);
    // The upper half of word2 holds the vehicle: 1 against 2 blocks, 1 against 1 is the vehicle's
    // own shape, and 0 is a shape of no vehicle. The trigger and the ignored box carry the same
    // word2 as the plain ground, so the filter can tell them apart only through the collider
    // addresses.
    const struct
    {
        const char* name;
        pkit::FilterData ray, shape;
        pkit::QueryHitType expected;
    } cases[] = {
        {"ground", DataOf(wheel, 1u << 16), DataOf(ground, 0), pkit::kQueryHitBlock},
        {"another vehicle", DataOf(wheel, 1u << 16), DataOf(ground, 2u << 16), pkit::kQueryHitBlock},
        {"its own vehicle", DataOf(wheel, 1u << 16), DataOf(ground, 1u << 16), pkit::kQueryHitNone},
        {"no collider on the ray", DataOf(nullptr, 1u << 16), DataOf(ground, 0), pkit::kQueryHitNone},
        {"a trigger", DataOf(wheel, 1u << 16), DataOf(trigger, 0), pkit::kQueryHitNone},
        {"collisions off", DataOf(wheel, 1u << 16), DataOf(ground, kFilterCollisionsDisabled),
         pkit::kQueryHitNone},
        {"an ignored pair", DataOf(wheel, 1u << 16), DataOf(ignored, 0), pkit::kQueryHitNone},
    };
    for (const auto& c : cases)
    {
        uint32_t flags = 0;
        EXPECT_EQ(SuspensionRayPreFilter(c.ray, c.shape, nullptr, 0, flags), c.expected) << c.name;
    }
}
} // namespace
