/*
 * Checks that an IPhysics exists from module creation until module destruction, and that
 * PhysicsModule carries a RigidbodyState to a body and back. The first test runs without a fixture
 * on emptied process-wide callback lists; the second calls a local module directly on the
 * fixture's scene.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
TEST(PhysicsModule, ThereIsNoneBeforeStartUpAndAfterShutdown)
{
    // The process-wide lists as at start-up, given back as they were after the test.
    struct Restore
    {
        // Declared before the copy because members initialise in declaration order: the copy reads
        // through this reference.
        ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
        const ModuleLifecycleCallbacks saved = callbacks;
        ~Restore() { callbacks = saved; }
    } restore;
    restore.callbacks = ModuleLifecycleCallbacks{};
    EXPECT_EQ(GetIPhysics(), nullptr);
    RunModuleCreation();
    ASSERT_NE(GetIPhysics(), nullptr);
    GetIPhysics()->FreeMemory(nullptr);
    RunModuleDestruction();
    EXPECT_EQ(GetIPhysics(), nullptr);
}

class PhysicsModuleTest : public PhysicsSceneFixture
{
};

TEST_F(PhysicsModuleTest, StateOfAKinematicBodySetsItsTargetAndPose)
{
    BoxCollider* box = MakeBox("Body", {"Transform", "Rigidbody", "BoxCollider"});
    auto* body = static_cast<Rigidbody*>(box->GetGameObject()->FindComponentOfClass(Rigidbody::kClassID));
    body->SetIsKinematic(true);
    PhysicsModule module;
    RigidbodyState state;
    state.position = Vector3f(1, 2, 3);
    // For a kinematic body the one call has to do two things: move the pose at once, so
    // GetPosition gives (1, 2, 3) with no step run, and leave the same point as the kit actor's
    // target.
    module.SetRigidbodyState(*body, state);
    EXPECT_EQ(body->GetPosition(), Vector3f(1, 2, 3));
    pkit::Transform target;
    ASSERT_TRUE(body->GetActor()->getKinematicTarget(target));
    EXPECT_FLOAT_EQ(target.p.z, 3);
    RigidbodyState read;
    module.GetRigidbodyState(*body, read);
    EXPECT_EQ(read.position, Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(module.GetGravity().y, -9.81f);
}
} // namespace
