/*
 * Drives box colliders, the capsule sizing helpers and the physics manager, then reads the result
 * back from the physics kit. Tests build a box through the fixture, change its component or
 * transform, and look at the kit shape, its actor's pose or its filter words. No sync call stands
 * between a setter and its check, so a collider has to push its state at once; Simulate is needed
 * just for falling bodies and queued warnings. The loading tests instead write an old record and
 * read it back as a BoxCollider.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleGeometry.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"

#include <limits>

namespace
{
class ColliderTest : public PhysicsSceneFixture
{
};

TEST_F(ColliderTest, ABoxGetsAStaticActorAtItsCentre)
{
    BoxCollider* box = MakeBox("Ground");
    TransformOf(*box).SetLocalPosition(Vector3f(1, 2, 3));
    TransformOf(*box).SetLocalScale(Vector3f(20, 1, 20));
    // The centre is scaled before it is added to the position: y is 2 + (-0.5 x 1) = 1.5. The
    // scale of 20 does not move x, because the centre is 0 there.
    box->SetCenter(Vector3f(0, -0.5f, 0));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(Statics(), 1u);
    const pkit::Transform pose = box->GetShape()->getActor()->getGlobalPose();
    EXPECT_FLOAT_EQ(pose.p.y, 1.5f);
    EXPECT_FLOAT_EQ(pose.p.x, 1);
    EXPECT_FLOAT_EQ(HalfExtents(*box).x, 10);
    EXPECT_FLOAT_EQ(HalfExtents(*box).y, 0.5f);
    const pkit::FilterData filter = box->GetShape()->getSimulationFilterData();
    EXPECT_EQ(filter.word2, 1u);
    // The collider's own address is split over two words, the high 32 bits in word3 and the low 32
    // in word1, so a filter record leads back to its collider.
    EXPECT_EQ(uint64_t(filter.word3) << 32 | filter.word1, reinterpret_cast<uintptr_t>(box));
    EXPECT_EQ(box->GetShape()->getQueryFilterData().word2, 0u);
    Vector3f center, extent;
    box->GetBounds(center, extent);
    EXPECT_NEAR(center.y, 1.5f, 1e-5);
    EXPECT_NEAR(extent.z, 10, 1e-5);
}

TEST_F(ColliderTest, HalfExtentsFromSizeAndScale)
{
    // A half extent is the absolute value of size x scale / 2, so signs drop out: size -2 at scale
    // 1 gives 1, and size 1 at scale -1 gives 0.5. A zero size yields a tiny positive extent
    // instead of 0, and EXPECT_FLOAT_EQ is tight enough to tell the two apart.
    const struct
    {
        Vector3f size, scale, half;
    } cases[] = {
        {{0, 1, 1}, {1, 1, 1}, {1.1920929e-7f, 0.5f, 0.5f}},
        {{-2, 1, 1}, {1, -1, 1}, {1, 0.5f, 0.5f}},
        {{1, 1, 1}, {2, 3, 4}, {1, 1.5f, 2}},
    };
    BoxCollider* box = MakeBox("Box");
    for (const auto& c : cases)
    {
        TransformOf(*box).SetLocalScale(c.scale);
        box->SetSize(c.size);
        EXPECT_FLOAT_EQ(HalfExtents(*box).x, c.half.x);
        EXPECT_FLOAT_EQ(HalfExtents(*box).y, c.half.y);
        EXPECT_FLOAT_EQ(HalfExtents(*box).z, c.half.z);
    }
}

TEST_F(ColliderTest, ATriggerIsQueryAndTriggerOnlyUntilSwitchedOff)
{
    BoxCollider* box = MakeBox("Trigger");
    // Masks out other flags, such as visualization, which switching the trigger state must leave
    // alone; that one is checked separately at the end.
    const uint32_t kLow = pkit::kShapeSimulation | pkit::kShapeSceneQuery | pkit::kShapeTrigger;
    EXPECT_EQ(box->GetShape()->getFlags() & kLow, uint32_t(pkit::kShapeSimulation | pkit::kShapeSceneQuery));
    box->SetIsTrigger(true);
    EXPECT_EQ(box->GetShape()->getFlags() & kLow, uint32_t(pkit::kShapeSceneQuery | pkit::kShapeTrigger));
    box->SetIsTrigger(false);
    EXPECT_EQ(box->GetShape()->getFlags() & kLow, uint32_t(pkit::kShapeSimulation | pkit::kShapeSceneQuery));
    EXPECT_NE(box->GetShape()->getFlags() & pkit::kShapeVisualization, 0u);
}

TEST_F(ColliderTest, DisablingReleasesTheStaticActorAndEnablingMakesOne)
{
    BoxCollider* box = MakeBox("Box");
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(Statics(), 0u);
    box->SetEnabled(true);
    EXPECT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(Statics(), 1u);
    // Deactivating the game object must take the actor away too, although the component itself is
    // still enabled.
    box->GetGameObject()->Deactivate(0);
    EXPECT_EQ(Statics(), 0u);
}

TEST_F(ColliderTest, MovingTheTransformMovesTheStaticActor)
{
    BoxCollider* box = MakeBox("Box");
    TransformOf(*box).SetLocalPosition(Vector3f(0, 4, 0));
    EXPECT_FLOAT_EQ(box->GetShape()->getActor()->getGlobalPose().p.y, 4);
    box->SetCenter(Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(box->GetShape()->getActor()->getGlobalPose().p.y, 5);
}

TEST_F(ColliderTest, LayersAndScriptInterestFillWordZero)
{
    // Interest is a set of bits. Value 1 asks for 0x21C00 and 2 for 0x21400, which lacks 0x800;
    // together, as 3, they give the union, 0x21C00 again. Value 4 adds no report flag.
    const struct
    {
        uint32_t interest, reports;
    } cases[] = {{0, 0}, {1, 0x21C00}, {2, 0x21400}, {3, 0x21C00}, {4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Collider::ReportFlags(c.interest), c.reports) << c.interest;
    BoxCollider* box = MakeBox("Box");
    box->GetGameObject()->SetLayer(5);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0 & 0xFF, 5u);
    EXPECT_EQ(box->GetShape()->getQueryFilterData().word0 & 0xFF, 5u);
}

TEST_F(ColliderTest, ADynamicBodyComesToRestOnABoxCollider)
{
    BoxCollider* ground = MakeBox("Ground");
    TransformOf(*ground).SetLocalScale(Vector3f(20, 1, 20));
    TransformOf(*ground).SetLocalPosition(Vector3f(0, -0.5f, 0));
    pkit::RigidDynamic* body = GetPhysicsSDK()->createRigidDynamic(pkit::Transform{{0, 2, 0}, {}});
    body->attachShape(
        *GetPhysicsSDK()->createShape(pkit::Geometry{}, GetDefaultPhysicsMaterial(), pkit::kShapeSimulation));
    GetPhysicsScene()->addActor(*body);
    // The ground's top is at y = 0, its centre of -0.5 plus half its height of 1. The body falls
    // from y = 2 and needs enough steps to settle with its centre 0.5 above that, give or take
    // 0.02.
    for (int i = 0; i < 200; ++i)
        PhysicsManager::Simulate();
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.02f);
    // The test made this body directly through the SDK, so no collider or game object is there to
    // release it.
    body->release();
}

// A stored box collider of version 1: half extents under their old name.
struct StoredBoxV1
{
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    Vector3f m_Extents{0.5f, 1, 2};
    Vector3f m_Center{0, 0, 0};
    // The version and the name m_Extents mark this as the old layout, from which a load takes
    // twice the vector as the size. The two bools fill two bytes, hence the alignment before the
    // vectors.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Extents, "m_Extents");
        transfer.Transfer(m_Center, "m_Center");
    }
};

TEST_F(ColliderTest, VersionOneExtentsLoadAsTwiceTheSize)
{
    StoredBoxV1 stored;
    BoxCollider* box = ReadTolerantly<BoxCollider>(stored, "BoxCollider");
    EXPECT_EQ(box->GetSize(), Vector3f(1, 2, 4));
}

TEST_F(ColliderTest, NonFiniteStoredVectorsTakeTheirDefaults)
{
    StoredBoxV1 stored;
    // One bad component discards the whole vector: y and z of the extents are finite and would
    // double to 2 and 4, yet the size comes out as (1, 1, 1). The two bad vectors account for the
    // two log entries.
    stored.m_Extents.x = std::numeric_limits<float>::infinity();
    stored.m_Center.y = std::numeric_limits<float>::quiet_NaN();
    BoxCollider* box = ReadTolerantly<BoxCollider>(stored, "BoxCollider");
    EXPECT_EQ(box->GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(ColliderTest, ResetFullWithoutARendererGivesTheUnitBox)
{
    BoxCollider* box = MakeBox("Box");
    box->SetSize(Vector3f(3, 3, 3));
    box->ResetFull();
    EXPECT_EQ(box->GetSize(), Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(HalfExtents(*box).x, 0.5f);
}

TEST_F(ColliderTest, IgnoredPairsAreSuppressedUntilEitherColliderGoes)
{
    BoxCollider* a = MakeBox("A");
    BoxCollider* b = MakeBox("B");
    BoxCollider* c = MakeBox("C");
    a->AddIgnoredCollider(*b);
    // Reads the filter words from live shapes, so it fits only while both colliders have one.
    // After the deactivation below, the checks ask IsIgnoring instead.
    const auto ignored = [](BoxCollider* x, BoxCollider* y)
    {
        return PhysicsManager::IsCollisionIgnored(x->GetShape()->getSimulationFilterData(),
                                                  y->GetShape()->getSimulationFilterData());
    };
    EXPECT_TRUE(ignored(a, b));
    EXPECT_TRUE(ignored(b, a)) << "both sides hold the pair";
    EXPECT_FALSE(ignored(a, c));
    EXPECT_FALSE(
        PhysicsManager::IsCollisionIgnored(pkit::FilterData{}, a->GetShape()->getSimulationFilterData()))
        << "a record without a collider";
    // The shader gets nothing but filter words for the two shapes, and must reach the same verdict
    // from them as IsCollisionIgnored.
    uint32_t pairFlags = 0;
    EXPECT_EQ(PhysicsFilterShader(0, a->GetShape()->getSimulationFilterData(), 0,
                                  b->GetShape()->getSimulationFilterData(), pairFlags),
              uint32_t(pkit::kFilterSuppress));

    b->GetGameObject()->Deactivate(0);
    EXPECT_FALSE(a->IsIgnoring(b)) << "a deactivated collider leaves the other's set";
    EXPECT_FALSE(b->IsIgnoring(a));
    a->AddIgnoredCollider(*c);
    DestroyObjectImmediate(c->GetGameObject(), true);
    EXPECT_FALSE(a->IsIgnoring(c)) << "nor does a destroyed one stay behind";
}

TEST_F(ColliderTest, SettingAMaterialKeepsTheReferenceAndTheDefaultKitMaterial)
{
    BoxCollider* box = MakeBox("Box");
    PPtr<PhysicMaterial> material;
    // No material with this ID is made here. The reference is kept as given, while the shape stays
    // on the default material and nothing is logged.
    material.SetInstanceID(12345);
    box->SetMaterial(material);
    EXPECT_EQ(box->GetMaterial().GetInstanceID(), 12345);
    EXPECT_EQ(box->GetShape()->getMaterial(), GetDefaultPhysicsMaterial());
    EXPECT_TRUE(Log().empty());
}

TEST_F(ColliderTest, CapsuleExtentsFollowTheScaleAndClampToTheirMinimum)
{
    BoxCollider* box = MakeBox("Capsule");
    TransformOf(*box).SetLocalScale(Vector3f(2, 3, 0.5f));
    // The cylinder is the height times the scale along the axis, less twice the scaled radius; the
    // radius takes the larger of the other two scales. For y at scale (2, 3, 0.5): 2 x 3 = 6,
    // radius 0.5 x 2 = 1, so 6 - 2 = 4. For z it would be 1 - 3 = -2, which is raised to 1e-5.
    const struct
    {
        CapsuleRecord capsule;
        Vector3f scale;
        float radius, cylinder;
    } cases[] = {
        {{0.5f, 1, 1, {}}, {1, 1, 1}, 0.5f, 1e-5f},    // 1 - 2 x 0.5 is below the minimum
        {{0.5f, 2, 1, {}}, {2, 3, 0.5f}, 1, 4},        // y: 2 x 3 long, radius by the larger of x and z
        {{0.5f, 2, 0, {}}, {2, 3, 0.5f}, 1.5f, 1},     // x: 4 long, radius 0.5 x 3
        {{0.5f, 2, 2, {}}, {2, 3, 0.5f}, 1.5f, 1e-5f}, // z: 1 long, less both caps
        {{0, 0, 1, {}}, {1, 1, 1}, 1e-5f, 1e-5f},
    };
    for (const auto& c : cases)
    {
        TransformOf(*box).SetLocalScale(c.scale);
        const CapsuleExtents extents = ComputeCapsuleRadiusAndHeight(*box, c.capsule, Vector3f(1, 1, 1));
        EXPECT_FLOAT_EQ(extents.radius, c.radius) << c.capsule.direction << " " << c.capsule.height;
        EXPECT_FLOAT_EQ(extents.cylinderLength, c.cylinder) << c.capsule.direction << " " << c.capsule.height;
    }
}

TEST_F(ColliderTest, ACapsuleHeightChangeRewritesTheShapeAndTheFrameTurnsByDirection)
{
    BoxCollider* box = MakeBox("Capsule", {"Transform", "Rigidbody", "BoxCollider"});
    // The record stands for a capsule collider: its shape takes a capsule's geometry.
    pkit::Geometry capsuleGeometry;
    capsuleGeometry.type = pkit::kGeometryCapsule;
    capsuleGeometry.radius = 0.5f;
    capsuleGeometry.halfHeight = 0.5f;
    box->GetShape()->setGeometry(capsuleGeometry);
    CapsuleRecord capsule;
    // The height includes the caps but the kit's half height does not: (5 - 2 x 0.5) / 2 = 2.
    SetCapsuleHeight(*box, capsule, 5);
    EXPECT_EQ(capsule.height, 5);
    EXPECT_FLOAT_EQ(box->GetShape()->getGeometry().halfHeight, 2);
    EXPECT_FLOAT_EQ(box->GetShape()->getGeometry().radius, 0.5f);

    // Quarter turns show as sin 45 degrees = 0.7071: +90 degrees about y for direction z, -90
    // about z for direction y. The latter sends x to -y, hence the -1 in the matrix check at the
    // end. A direction out of range, such as 7, gives no turn.
    const Quaternionf z = CapsuleDirectionRotation(2);
    EXPECT_FLOAT_EQ(z.y, 0.70710677f);
    EXPECT_FLOAT_EQ(CapsuleDirectionRotation(1).z, -0.70710677f);
    EXPECT_EQ(CapsuleDirectionRotation(7).w, 1);
    capsule.center = Vector3f(0, 1, 0);
    TransformOf(*box).SetLocalPosition(Vector3f(3, 0, 0));
    const Matrix4x4f matrix = ComputeCapsuleWorldMatrix(*box, capsule);
    EXPECT_FLOAT_EQ(matrix.GetPosition().x, 3);
    EXPECT_FLOAT_EQ(matrix.GetPosition().y, 1);
    // Direction y: the kit's x axis turned onto y.
    EXPECT_NEAR(matrix.Get(1, 0), -1, 1e-6);
}

TEST_F(ColliderTest, DeferredWarningsAreLoggedWithTheirPathAtTheNextFixedStep)
{
    BoxCollider* kept = MakeBox("Kept");
    BoxCollider* gone = MakeBox("Gone");
    GetPhysicsManager().AddDeferredWarning(*kept, "The first warning.");
    GetPhysicsManager().AddDeferredWarning(*gone, "The lost warning.");
    // Queued after the entry whose collider is destroyed, to show that skipping that one neither
    // stops nor reorders the rest.
    GetPhysicsManager().AddDeferredWarning(*kept, "The second warning.");
    DestroyObjectImmediate(gone->GetGameObject(), true);
    EXPECT_TRUE(Log().empty());
    PhysicsManager::Simulate();
    ASSERT_EQ(Log().size(), 2u) << "in order, the destroyed collider's skipped";
    EXPECT_EQ(Log()[0], "The first warning. " + FormatSceneHierarchyPath(kept));
    EXPECT_EQ(Log()[1], "The second warning. " + FormatSceneHierarchyPath(kept));
    PhysicsManager::Simulate();
    EXPECT_EQ(Log().size(), 2u) << "each is logged once";
}
} // namespace
