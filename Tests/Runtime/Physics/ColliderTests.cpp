#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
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
    EXPECT_EQ(uint64_t(filter.word3) << 32 | filter.word1, reinterpret_cast<uintptr_t>(box));
    EXPECT_EQ(box->GetShape()->getQueryFilterData().word2, 0u);
    Vector3f center, extent;
    box->GetBounds(center, extent);
    EXPECT_NEAR(center.y, 1.5f, 1e-5);
    EXPECT_NEAR(extent.z, 10, 1e-5);
}

TEST_F(ColliderTest, HalfExtentsFromSizeAndScale)
{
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
    for (int i = 0; i < 200; ++i)
        PhysicsManager::Simulate();
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.02f);
    body->release();
}

// A stored box collider of version 1: half extents under their old name.
struct StoredBoxV1
{
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    Vector3f m_Extents{0.5f, 1, 2};
    Vector3f m_Center{0, 0, 0};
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
} // namespace
