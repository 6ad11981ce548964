/*
 * Checks rigid bodies against numbers worked out by hand for a fixed step of 0.02, whose square
 * appears here as 0.0004. A typical test puts boxes above a wide ground, changes a transform or a
 * body, runs Step, and compares the transform with the body or with the library's actor and shape
 * beneath it. Poses travel both ways: the body takes over a transform that is moved directly, and
 * a step writes the body's pose back to the transform.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scene/AnimatorMoveRecord.h"

#include <cmath>
#include <limits>

namespace
{
class RigidbodyTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        // A unit box scaled to 20 by 1 by 20 and lowered by half its height has its top face at y
        // = 0, so a unit box at rest on it has its centre at 0.5.
        ground = MakeBox("Ground");
        TransformOf(*ground).SetLocalScale(Vector3f(20, 1, 20));
        TransformOf(*ground).SetLocalPosition(Vector3f(0, -0.5f, 0));
    }
    // The height is set once the components exist, so it reaches the body through the transform. A
    // y of 0.5 sets the box down exactly on the ground.
    static Rigidbody* MakeBody(const char* name, float y)
    {
        BoxCollider* box = MakeBox(name, {"Transform", "Rigidbody", "BoxCollider"});
        TransformOf(*box).SetLocalPosition(Vector3f(0, y, 0));
        return BodyOf(*box->GetGameObject());
    }
    static Rigidbody* BodyOf(Orvel::GameObject& gameObject)
    {
        return static_cast<Rigidbody*>(gameObject.FindComponentOfClass(Rigidbody::kClassID));
    }
    // This overload hides the base's function of the same name, so the using-declaration below is
    // needed to keep the BoxCollider version callable.
    static Transform& TransformOf(Rigidbody& body) { return *body.GetGameObject()->GetTransform(); }
    static pkit::Shape* ShapeOf(Rigidbody& body)
    {
        return static_cast<BoxCollider*>(body.GetGameObject()->FindComponentOfClass(BoxCollider::kClassID))
            ->GetShape();
    }
    using PhysicsSceneFixture::TransformOf;
    // One Simulate is one fixed step, so Step(150) covers three seconds.
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            PhysicsManager::Simulate();
    }
    // Half the angle in radians goes into sine and cosine: 30 degrees gives 0.2618, so z is about
    // 0.2588 and w about 0.9659.
    static Quaternionf AboutZ(float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        Quaternionf q;
        q.z = std::sin(half);
        q.w = std::cos(half);
        return q;
    }
    BoxCollider* ground = nullptr;
};

TEST_F(RigidbodyTest, MassIsStoredWithinItsLimits)
{
    Rigidbody* body = MakeBody("Box", 5);
    // Values outside the range are clamped, not refused: 0 and -3 both end at the lower limit and
    // 1e12 at the upper. The component and the library's actor must agree on the result.
    const struct
    {
        float set, stored;
    } cases[] = {{0, 1e-7f}, {-3, 1e-7f}, {4, 4}, {1e12f, 1e9f}};
    for (const auto& c : cases)
    {
        body->SetMass(c.set);
        EXPECT_FLOAT_EQ(body->GetMass(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(body->GetActor()->getMass(), c.stored) << c.set;
    }
}

TEST_F(RigidbodyTest, ABoxFallsFreelyThenRestsAndSleeps)
{
    Rigidbody* body = MakeBody("Box", 4);
    // Velocity is updated before position, so after n steps the fall is 9.81 * 0.0004 * n(n+1)/2.
    // Step 1 gives 3.99608 and step 20 gives 4 - 0.82404 = 3.17596, still well above the ground.
    for (int n = 1; n <= 20; ++n)
    {
        Step();
        EXPECT_NEAR(TransformOf(*body).GetPosition().y, 4.0 - 9.81 * 0.0004 * n * (n + 1) / 2.0, 1e-5) << n;
    }
    // With the 20 steps above this makes 300, or six seconds, enough to land, settle and fall
    // asleep.
    Step(280);
    EXPECT_NEAR(TransformOf(*body).GetPosition().y, 0.5f, 0.02f);
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(RigidbodyTest, OnlyTriggersGiveUnitInertiaAtTheOrigin)
{
    // The trigger's centre is 3 away from the origin. If it counted towards the mass, the centre
    // of mass would move to x = 3; since no solid shape is left to count, the body falls back to
    // inertia 1 on each axis and a centre at the origin.
    BoxCollider* box = MakeBox("Trigger", {"Transform", "Rigidbody", "BoxCollider"});
    box->SetCenter(Vector3f(3, 0, 0));
    box->SetIsTrigger(true);
    Rigidbody* body = BodyOf(*box->GetGameObject());
    body->UpdateMassDistribution();
    const pkit::Vec3 inertia = body->GetActor()->getMassSpaceInertiaTensor();
    EXPECT_EQ(inertia.x, 1);
    EXPECT_EQ(inertia.y, 1);
    EXPECT_EQ(inertia.z, 1);
    EXPECT_EQ(body->GetActor()->getCMassLocalPose().p.x, 0);
}

// A stored body of version 1: the rotation freeze as one switch.
struct StoredBodyV1
{
    float m_Mass = 2;
    bool m_FreezeRotation = true;
    // The version goes out ahead of the fields, which makes the reading Rigidbody treat the data
    // as the old layout and convert the switch into constraint bits.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
    }
};

TEST_F(RigidbodyTest, VersionOneFreezeRotationLoadsAllRotationConstraints)
{
    StoredBodyV1 stored;
    // The single switch becomes three bits, 16 + 32 + 64 = 112.
    EXPECT_EQ(ReadTolerantly<Rigidbody>(stored, "Rigidbody")->GetConstraints(), 112);
    stored.m_FreezeRotation = false;
    // The second read checks two things at once: a switch that is off leaves no bits set, and a
    // NaN mass does not reach the body.
    stored.m_Mass = std::numeric_limits<float>::quiet_NaN();
    Rigidbody* body = ReadTolerantly<Rigidbody>(stored, "Rigidbody");
    EXPECT_EQ(body->GetConstraints(), 0);
    EXPECT_FLOAT_EQ(body->GetMass(), 1) << "a mass that is not finite takes the default";
}

TEST_F(RigidbodyTest, FrozenRotationKeepsATiltedBoxFromTurning)
{
    Rigidbody* body = MakeBody("Box", 2);
    // A box tilted by 30 degrees lands on an edge and would tip over onto a face; with rotation
    // frozen it has to come to rest still tilted.
    TransformOf(*body).SetLocalRotation(AboutZ(30));
    body->SetConstraints(Rigidbody::kFreezeRotation);
    Step(150);
    const Quaternionf q = TransformOf(*body).GetRotation();
    EXPECT_NEAR(q.z, AboutZ(30).z, 1e-4);
    EXPECT_NEAR(q.w, AboutZ(30).w, 1e-4);
    ASSERT_TRUE(body->IsSleeping());
    // X and Y stay frozen, so Z is the one bit cleared. The body now has a way to move again and
    // must not go on sleeping in its tilted pose.
    body->SetConstraints(Rigidbody::kFreezeRotationX | Rigidbody::kFreezeRotationY);
    EXPECT_FALSE(body->IsSleeping()) << "clearing a freeze bit wakes the body";
}

// Each freeze bit alone zeroes its own component and no other: of the velocities a script sets, of the
// angular velocity the body had when a rotation is frozen, and of the linear velocity after a step.
TEST_F(RigidbodyTest, EachFreezeBitZeroesItsOwnComponent)
{
    const struct
    {
        int32_t bit;
        int linear;  // the frozen axis of the linear velocity, -1 for none
        int angular; // and of the angular velocity
    } cases[] = {
        {Rigidbody::kFreezePositionX, 0, -1}, {Rigidbody::kFreezePositionY, 1, -1},
        {Rigidbody::kFreezePositionZ, 2, -1}, {Rigidbody::kFreezeRotationX, -1, 0},
        {Rigidbody::kFreezeRotationY, -1, 1}, {Rigidbody::kFreezeRotationZ, -1, 2},
    };
    // Takes the vector by value, so the caller's copy stays whole. Axis 1 turns (1, 2, 3) into (1,
    // 0, 3), and -1 changes nothing.
    const auto without = [](Vector3f v, int axis)
    {
        if (axis >= 0)
            v[axis] = 0;
        return v;
    };
    const auto expectNear = [](const Vector3f& actual, const Vector3f& expected, const char* what)
    {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << what << " axis " << axis;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bit);
        // Height 50 without gravity keeps the ground out of it, so a changed component can come
        // from the freeze bit alone.
        Rigidbody* body = MakeBody("Free", 50);
        body->SetUseGravity(false);
        const Vector3f spin(1, 2, 3);
        body->SetVelocity(spin);
        body->SetAngularVelocity(spin);
        // The bit is set after the velocities, so the next check covers spin the body already had.
        // With kFreezeRotationY the angular velocity must read (1, 0, 3) at once, before a step.
        body->SetConstraints(c.bit);
        expectNear(body->GetAngularVelocity(), without(spin, c.angular), "held angular velocity");
        Step();
        expectNear(body->GetVelocity(), without(spin, c.linear), "velocity after a step");

        // This time the bit is already in place when the velocities arrive: kFreezePositionX must
        // turn (4, 5, 6) into (0, 5, 6) for the linear velocity and leave the angular one whole.
        const Vector3f set(4, 5, 6);
        body->SetVelocity(set);
        body->SetAngularVelocity(set);
        expectNear(body->GetVelocity(), without(set, c.linear), "set velocity");
        expectNear(body->GetAngularVelocity(), without(set, c.angular), "set angular velocity");
        // The next case makes its body at the same spot, so this one has to go first or the two
        // would overlap.
        DestroyObjectImmediate(body->GetGameObject(), true);
    }
}

TEST_F(RigidbodyTest, MovingASleepingBodysTransformTeleportsIt)
{
    Rigidbody* body = MakeBody("Box", 0.5f);
    Step(150);
    ASSERT_TRUE(body->IsSleeping());
    // No step follows. The body has to take over the new pose and wake as soon as the transform is
    // written.
    TransformOf(*body).SetLocalPosition(Vector3f(3, 5, 0));
    EXPECT_FLOAT_EQ(body->GetPosition().x, 3);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 5);
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(RigidbodyTest, RotationsMustBeUnitLength)
{
    Rigidbody* body = MakeBody("Box", 5);
    const Quaternionf turn = AboutZ(30);
    const auto scaled = [&turn](float length)
    {
        Quaternionf q = turn;
        q.z *= length;
        q.w *= length;
        return q;
    };
    // A length of 1.02 is too far from 1: the message is logged and the body keeps the identity
    // rotation, whose w is 1.
    body->MoveRotation(scaled(1.02f));
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Rotation quaternions must be unit length."), 1);
    EXPECT_FLOAT_EQ(body->GetRotation().w, 1);
    // A length of 1.005 is accepted but brought back to unit length. Unscaled, z would be about
    // 0.2601 instead of 0.2588, which the tolerance of 1e-5 would catch.
    body->MoveRotation(scaled(1.005f));
    EXPECT_NEAR(body->GetRotation().z, turn.z, 1e-5) << "taken, as the unit rotation";
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(RigidbodyTest, VelocityChangeIsIndependentOfMass)
{
    Rigidbody* body = MakeBody("Box", 5);
    body->SetMass(4);
    // The mass of 4 plays no part here, so x becomes 1 directly. The impulse below is divided by
    // the mass: 4 / 4 adds 1 and gives 2. Both act on the velocity without a step.
    body->AddForce(Vector3f(1, 2, 3), Rigidbody::kVelocityChange);
    EXPECT_NEAR(body->GetVelocity().x, 1, 1e-5);
    EXPECT_NEAR(body->GetVelocity().z, 3, 1e-5);
    body->AddForce(Vector3f(4, 0, 0), Rigidbody::kImpulse);
    EXPECT_NEAR(body->GetVelocity().x, 2, 1e-5);
}

TEST_F(RigidbodyTest, ATransformDrivenKinematicBodyPushesADynamicOne)
{
    Rigidbody* pusher = MakeBody("Pusher", 0.5f);
    pusher->SetIsKinematic(true);
    Rigidbody* pushed = MakeBody("Pushed", 0.5f);
    // The centres start 1.2 apart and each box reaches 0.5 from its centre, so a gap of 0.2 is
    // left; at 0.02 a step the faces meet around step 10.
    TransformOf(*pushed).SetLocalPosition(Vector3f(1.2f, 0.5f, 0));
    for (int i = 1; i <= 50; ++i)
    {
        TransformOf(*pusher).SetLocalPosition(Vector3f(0.02f * i, 0.5f, 0));
        Step();
    }
    // After 50 steps the pusher's centre is at 50 * 0.02 = 1.0 and its front face at 1.5, so the
    // pushed box cannot still be near its start at 1.2.
    EXPECT_NEAR(TransformOf(*pusher).GetPosition().x, 1.0f, 1e-5) << "the transform leads, the body follows";
    EXPECT_GT(TransformOf(*pushed).GetPosition().x, 1.5f);
}

TEST_F(RigidbodyTest, AChildColliderLandsOnTheBodyOfItsParent)
{
    Rigidbody* body = MakeBody("Body", 5);
    BoxCollider* child = MakeBox("Child");
    // Parenting moves the child's shape onto the parent's body, and the child's local position
    // then becomes the shape's pose on that body, here x = 2.
    TransformOf(*child).SetParentWithFlags(&TransformOf(*body), 0);
    TransformOf(*child).SetLocalPosition(Vector3f(2, 0, 0));
    ASSERT_NE(child->GetShape(), nullptr);
    EXPECT_EQ(child->GetRigidbody(), body);
    EXPECT_FLOAT_EQ(child->GetShape()->getLocalPose().p.x, 2);
    EXPECT_EQ(child->GetShape()->getSimulationFilterData().word2, 2u);

    BoxCollider* other = MakeBox("Other");
    TransformOf(*other).SetParentWithFlags(&TransformOf(*body), 0);
    // Leaving the parent takes the collider off the body but must not cost it its shape, since a
    // collider without a body still takes part in the scene.
    TransformOf(*other).SetParentWithFlags(nullptr, 0);
    EXPECT_EQ(other->GetRigidbody(), nullptr) << "re-parenting moves the shape off the body";
    EXPECT_NE(other->GetShape(), nullptr);

    // The same move with the body's object deactivated: the child must not keep a pointer to a
    // body it no longer belongs to.
    body->GetGameObject()->Deactivate(0);
    TransformOf(*child).SetParentWithFlags(nullptr, 0);
    EXPECT_EQ(child->GetRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, AColliderFrameThatIsNotFiniteLogsItsPath)
{
    Rigidbody* body = MakeBody("Body", 5);
    BoxCollider* child = MakeBox("Child");
    TransformOf(*child).SetParentWithFlags(&TransformOf(*body), 0);
    // The NaN centre makes the shape's pose on the body impossible to compute, which is reported
    // when the setter runs, without a step.
    child->SetCenter(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    ASSERT_FALSE(Log().empty());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with this text. What follows it has to name the object.
    EXPECT_EQ(Log().back().rfind(
                  "Infinity or NaN floating point numbers appear when calculating the transform matrix "
                  "for a Collider. ",
                  0),
              0u);
    EXPECT_NE(Log().back().find("Child"), std::string::npos);
}

TEST_F(RigidbodyTest, ParentsAreWrittenBeforeChildren)
{
    Rigidbody* parent = MakeBody("Parent", 10);
    Rigidbody* child = MakeBody("Child", 12);
    TransformOf(*child).SetParentWithFlags(&TransformOf(*parent), 0);
    // Switching the child off and on lets it register again now that it has a parent.
    child->GetGameObject()->Deactivate(0);
    child->GetGameObject()->Activate();
    // Writing the parent's pose also drags the child's transform along. The child's own pose
    // therefore has to be written later, or its transform would no longer match its body.
    Step(5);
    EXPECT_FLOAT_EQ(TransformOf(*child).GetPosition().y, child->GetPosition().y);
    EXPECT_FLOAT_EQ(TransformOf(*parent).GetPosition().y, parent->GetPosition().y);
}

// A parent's write-back moves its children's transforms: a kinematic body below it is moved to its new
// pose, while the parent's own body is left as the step put it.
TEST_F(RigidbodyTest, AKinematicChildFollowsTheWriteBackOfItsFallingParent)
{
    Rigidbody* parent = MakeBody("Parent", 10);
    Rigidbody* child = MakeBody("Child", 12);
    child->SetIsKinematic(true);
    TransformOf(*child).SetParentWithFlags(&TransformOf(*parent), 0);
    // Measured after the parenting, so the offset holds however re-parenting treats the pose.
    const float above = TransformOf(*child).GetPosition().y - TransformOf(*parent).GetPosition().y;
    for (int i = 0; i < 10; ++i)
    {
        Step();
        const float fallen = TransformOf(*parent).GetPosition().y;
        EXPECT_FLOAT_EQ(parent->GetPosition().y, fallen);
        EXPECT_NEAR(TransformOf(*child).GetPosition().y, fallen + above, 1e-4);
        EXPECT_NEAR(child->GetPosition().y, fallen + above, 1e-4) << "step " << i;
    }
    // Ten steps fall 0.003924 * 55 = 0.216, to about 9.784. This proves that the parent really
    // moved and the checks in the loop did not compare resting bodies.
    EXPECT_LT(TransformOf(*parent).GetPosition().y, 9.9f);
}

TEST_F(RigidbodyTest, InterpolationBlendsStepsAndShowsATeleportUnblended)
{
    // A frame half a fixed step after the last step.
    TimeManager* time = Produce<TimeManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, time);
    // The last fixed step ends at 0.04 and the frame is at 0.05, so 0.01 is left over, half a step
    // of 0.02, and the blend factor is 0.5.
    time->BeginFrame(0.0);
    time->BeginFixedStep(0.04);
    time->EndFixedSteps();
    time->BeginFrame(0.05);
    const auto interpolate = [] { CallPlayerLoopHook(kHookPhysicsInterpolation); };

    Rigidbody* body = MakeBody("Box", 10);
    body->SetInterpolation(1);
    Step(2);
    // The pose after the first of the two steps is 9.996076 and after the second 9.988228, so
    // halfway between them is 9.992152.
    const float previous = 10.0f - 9.81f * 0.0004f * 1;
    const float current = body->GetPosition().y;
    interpolate();
    EXPECT_NEAR(TransformOf(*body).GetPosition().y, (previous + current) / 2, 1e-5);
    // The blended pose is for display. This hook puts the simulated pose back into the transform,
    // so the blend does not pass for a move made by a script.
    CallPlayerLoopHook(kHookPhysicsSyncTransforms);
    EXPECT_FLOAT_EQ(TransformOf(*body).GetPosition().y, current);

    // Blending here would show the box partway between its old place and 20. A direct move has to
    // drop the older pose until a step has made a new pair.
    TransformOf(*body).SetLocalPosition(Vector3f(0, 20, 0));
    interpolate();
    EXPECT_FLOAT_EQ(TransformOf(*body).GetPosition().y, 20) << "moved directly: not blended";
    Step();
    interpolate();
    EXPECT_LT(TransformOf(*body).GetPosition().y, 20);
    EXPECT_GT(TransformOf(*body).GetPosition().y, body->GetPosition().y) << "blended again after a step";

    // Mode 2 runs ahead of the last step rather than between two: the pose is carried on by the
    // velocity over the 0.01 left in the frame.
    body->SetInterpolation(2);
    const float y = body->GetPosition().y;
    const float velocity = body->GetVelocity().y;
    interpolate();
    EXPECT_NEAR(TransformOf(*body).GetPosition().y, y + velocity * 0.01f, 1e-5) << "extrapolated";
    GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
}

TEST_F(RigidbodyTest, TooDeepHierarchiesLogAndGoToTheLastList)
{
    Rigidbody* body = MakeBody("Body", 5);
    // The depth is handed over directly, which saves building a chain of that many parents. The
    // body is still listed, and the second call shows it can leave that list for a normal one.
    GetPhysicsManager().SetRigidbodyDepth(63, *body);
    EXPECT_EQ(body->m_DepthListDepth, 63);
    EXPECT_EQ(
        std::count(Log().begin(), Log().end(),
                   "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"),
        1);
    GetPhysicsManager().SetRigidbodyDepth(2, *body);
    EXPECT_EQ(body->m_DepthListDepth, 2);
}
} // namespace

TEST_F(RigidbodyTest, ExplicitInertiaAndCentreOfMassOutliveMassChangesAndNewActors)
{
    Rigidbody* body = MakeBody("Box", 5);
    EXPECT_TRUE(body->HasAutomaticInertia());
    body->SetInertiaTensor(Vector3f(0, 1, 1));
    EXPECT_EQ(
        std::count(Log().begin(), Log().end(), "Inertia tensor must be larger then zero in all coordinates."),
        1);
    EXPECT_FALSE(body->HasAutomaticInertia()) << "cleared even when the tensor is refused";
    EXPECT_GT(body->GetActor()->getMassSpaceInertiaTensor().x, 0) << "the refused tensor is not applied";

    // A valid tensor and centre are given before the mass changes. An automatic inertia would be
    // worked out again for mass 7, so finding 2, 3 and 4 unchanged shows the given values win.
    body->SetInertiaTensor(Vector3f(2, 3, 4));
    body->SetCenterOfMass(Vector3f(0, 0.25f, 0));
    body->SetMass(7);
    const auto expectKept = [&](const char* when)
    {
        const pkit::Vec3 inertia = body->GetActor()->getMassSpaceInertiaTensor();
        EXPECT_FLOAT_EQ(inertia.x, 2) << when;
        EXPECT_FLOAT_EQ(inertia.y, 3) << when;
        EXPECT_FLOAT_EQ(inertia.z, 4) << when;
        EXPECT_FLOAT_EQ(body->GetActor()->getCMassLocalPose().p.y, 0.25f) << when;
        EXPECT_FLOAT_EQ(body->GetActor()->getMass(), 7) << when;
    };
    expectKept("after a mass change");
    // Create replaces the library's actor, and a new actor knows nothing of earlier settings. The
    // values survive because the component holds them and applies them again, first outside the
    // scene and then inside it.
    body->Create(false);
    expectKept("on the actor made out of the scene");
    body->Create(true);
    expectKept("back in the scene");
}

TEST_F(RigidbodyTest, AGivenCentreOfMassMovesTheInertiaToIt)
{
    Rigidbody* body = MakeBody("Box", 5);
    // Taken while the centre is still in the middle of the cube, where a cube's inertia is the
    // same about each axis, so x can stand for all three.
    const float about = body->GetActor()->getMassSpaceInertiaTensor().x;
    body->SetCenterOfMass(Vector3f(0, 1, 0));
    EXPECT_TRUE(body->HasAutomaticInertia());
    // Giving a centre leaves the inertia automatic, so it has to be worked out again about the new
    // point. The library may order its principal axes differently from the body's, so the smallest
    // and the largest values are compared and not x, y and z.
    const pkit::Vec3 inertia = body->GetActor()->getMassSpaceInertiaTensor();
    // A unit cube of mass 1 moved by 1 along y: m d^2 more about x and z, the same about y.
    const float sorted[3] = {std::min({inertia.x, inertia.y, inertia.z}), 0,
                             std::max({inertia.x, inertia.y, inertia.z})};
    EXPECT_NEAR(sorted[0], about, 1e-4);
    EXPECT_NEAR(sorted[2], about + 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(body->GetActor()->getCMassLocalPose().p.y, 1);
}

TEST_F(RigidbodyTest, DetectionModeAndDetectCollisionsReachTheShapes)
{
    Rigidbody* body = MakeBody("Box", 2);
    // Fetches the shape anew at each call, so the checks read its current filter word and not one
    // kept from before a change.
    const auto word2 = [&] { return ShapeOf(*body)->getSimulationFilterData().word2; };
    const struct
    {
        int32_t mode;
        uint32_t word2;
        bool ccd;
    } modes[] = {{1, kFilterDynamic | kFilterContinuous, true},
                 {2, kFilterDynamic | kFilterContinuous | kFilterContinuousDynamic, true},
                 {0, kFilterDynamic, false}};
    // Mode 0 comes last on purpose: the bits and the CCD flag set by modes 1 and 2 must be taken
    // away again, not just added.
    for (const auto& m : modes)
    {
        body->SetCollisionDetectionMode(m.mode);
        EXPECT_EQ(body->GetCollisionDetectionMode(), m.mode);
        EXPECT_EQ(word2(), m.word2) << m.mode;
        EXPECT_EQ((body->GetActor()->getRigidBodyFlags() & pkit::kRigidBodyCCD) != 0, m.ccd) << m.mode;
    }
    body->SetDetectCollisions(false);
    EXPECT_EQ(word2(), kFilterDynamic | kFilterCollisionsDisabled);
    // With nothing in the way, 100 steps fall 0.003924 * 5050 = 19.8, from 2 to about -17.8, far
    // below the ground.
    Step(100);
    EXPECT_LT(body->GetPosition().y, -2.0f) << "no contact with the ground";
    body->SetDetectCollisions(true);
    EXPECT_EQ(word2(), kFilterDynamic);
}

TEST_F(RigidbodyTest, AnimatorMovesAreTakenOnce)
{
    Rigidbody* kinematic = MakeBody("Kinematic", 3);
    kinematic->SetIsKinematic(true);
    AnimatorMoveRecord record;
    record.deltaPosition = Vector3f(1, 0, 0);
    record.targetRotation = AboutZ(30);
    // The message carries a pointer to the record, so the handled flag set by the body is visible
    // here, and the second send hands over the same, already used record.
    MessageData data;
    data.SetPointer(&record, kMessageParameterAnimatorMove);
    kinematic->GetGameObject()->SendNativeMessage(kAnimatorMoveBuiltin, data);
    EXPECT_TRUE(record.handled);
    EXPECT_FLOAT_EQ(kinematic->GetPosition().x, 1);
    EXPECT_NEAR(kinematic->GetRotation().z, AboutZ(30).z, 1e-6);
    kinematic->GetGameObject()->SendNativeMessage(kAnimatorMoveBuiltin, data);
    EXPECT_FLOAT_EQ(kinematic->GetPosition().x, 1) << "a handled record moves nothing";

    Rigidbody* dynamic = MakeBody("Dynamic", 3);
    // Moved aside so that it does not overlap the kinematic body, which is at the same height.
    TransformOf(*dynamic).SetLocalPosition(Vector3f(5, 3, 0));
    AnimatorMoveRecord rootMotion;
    rootMotion.deltaPosition = Vector3f(0.5f, 0, 0);
    rootMotion.gravityWeight = 0;
    data.SetPointer(&rootMotion, kMessageParameterAnimatorMove);
    dynamic->GetGameObject()->SendNativeMessage(kAnimatorMoveBuiltin, data);
    EXPECT_TRUE(rootMotion.handled);
    const TimeManager* time = GetTimeManagerPtr();
    // A dynamic body is not moved at once; the shift becomes a velocity, distance times the
    // inverse delta time. With an inverse of 50, 0.5 turns into 25.
    EXPECT_FLOAT_EQ(dynamic->GetVelocity().x, 0.5f * (time != nullptr ? time->GetInvDeltaTime() : 0.0f));
    Step();
    EXPECT_NEAR(dynamic->GetVelocity().y, 0, 1e-5) << "weight 0: the force that cancels gravity";
}
