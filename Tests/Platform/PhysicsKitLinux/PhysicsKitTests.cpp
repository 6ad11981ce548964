#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace pkit;

struct CountingAllocator : AllocatorCallback
{
    int live = 0;
    int total = 0;
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        ++total;
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* pointer) override
    {
        --live;
        std::free(pointer);
    }
};

struct RecordingErrors : ErrorCallback
{
    std::vector<std::string> messages;
    void reportError(ErrorCode, const char* message, const char*, int) override
    {
        messages.push_back(message);
    }
};

// Runs each task at once and records its name.
struct RecordingDispatcher : CpuDispatcher
{
    std::vector<std::string> names;
    void submitTask(BaseTask& task) override
    {
        names.push_back(task.getName());
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
};

struct Completion : LightCpuTask
{
    bool done = false;
    void run() override { done = true; }
    const char* getName() const override { return "completion"; }
};

uint32_t g_SuppressedLayer = 0;

// Suppresses pairs where either shape's word0 names the suppressed layer.
uint32_t LayerShader(uint32_t, FilterData a, uint32_t, FilterData b, uint32_t& pairFlags)
{
    pairFlags = kPairSolveContact;
    return (g_SuppressedLayer != 0 && (a.word0 == g_SuppressedLayer || b.word0 == g_SuppressedLayer))
               ? kFilterSuppress
               : kFilterDefault;
}

class PhysicsKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SuppressedLayer = 0;
        foundation = CreateFoundation(kKitVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreatePhysics(kKitVersion, *foundation, TolerancesScale{});
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        desc.filterShader = LayerShader;
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        for (RigidActor* actor : actors)
            actor->release();
        scene->release();
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }
    template <typename Actor> Actor* Add(Actor* actor, Vec3 halfExtents, uint32_t layer = 1)
    {
        Geometry box;
        box.halfExtents = halfExtents;
        Shape* shape = physics->createShape(box, material, kShapeSimulation | kShapeSceneQuery);
        shape->setSimulationFilterData(FilterData{layer, 0, 0, 0});
        actor->attachShape(*shape);
        scene->addActor(*actor);
        actors.push_back(actor);
        return actor;
    }
    RigidStatic* Ground()
    {
        return Add(physics->createRigidStatic(Transform{{0, -0.5f, 0}, {}}), {10, 0.5f, 10});
    }
    RigidDynamic* Box(float y)
    {
        return Add(physics->createRigidDynamic(Transform{{0, y, 0}, {}}), {0.5f, 0.5f, 0.5f});
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            Completion completion;
            completion.setContinuation(scene->getTaskManager(), nullptr);
            ASSERT_TRUE(scene->simulate(0.02f, &completion));
            completion.removeReference();
            ASSERT_TRUE(completion.done);
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    CountingAllocator allocator;
    RecordingErrors errors;
    RecordingDispatcher dispatcher;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
    std::vector<RigidActor*> actors;
};

TEST_F(PhysicsKit, BulletAllocatesThroughTheFoundationAndFreesEverything)
{
    const int before = allocator.total;
    Ground();
    Box(2);
    Step(5);
    EXPECT_GT(allocator.total, before);
    EXPECT_EQ(CreateFoundation(kKitVersion, allocator, errors), nullptr); // one at a time
}

TEST_F(PhysicsKit, StepRunsOneTaskAndTheCompletionAfterIt)
{
    Box(5);
    Step();
    ASSERT_EQ(dispatcher.names.size(), 2u);
    EXPECT_EQ(dispatcher.names[0], "pkit.step");
    EXPECT_EQ(dispatcher.names[1], "completion");
}

TEST_F(PhysicsKit, FreeFallFollowsTheStepwiseIntegration)
{
    RigidDynamic* box = Box(10);
    for (int n = 1; n <= 30; ++n)
    {
        Step();
        const double expected = 10.0 - 9.81 * 0.0004 * n * (n + 1) / 2.0;
        EXPECT_NEAR(box->getGlobalPose().p.y, expected, 1e-5) << "step " << n;
    }
}

TEST_F(PhysicsKit, ABoxComesToRestOnTheGroundAndSleeps)
{
    Ground();
    RigidDynamic* box = Box(2);
    Step(300);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_TRUE(box->isSleeping());
    box->setGlobalPose(Transform{{0, 3, 0}, {}});
    EXPECT_FALSE(box->isSleeping()); // a teleport wakes the body
}

TEST_F(PhysicsKit, SuppressedPairsPassThroughUntilTheFilterRecordChanges)
{
    Ground();
    g_SuppressedLayer = 7;
    RigidDynamic* box = Add(physics->createRigidDynamic(Transform{{0, 0.6f, 0}, {}}), {0.5f, 0.5f, 0.5f}, 7);
    Step(20);
    EXPECT_LT(box->getGlobalPose().p.y, 0.0f);
    Shape* shape = nullptr;
    box->getShapes(&shape, 1);
    box->setGlobalPose(Transform{{0, 0.6f, 0}, {}});
    box->setLinearVelocity(Vec3{});
    shape->setSimulationFilterData(FilterData{1, 0, 0, 0});
    Step(100);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
}

TEST_F(PhysicsKit, KinematicTargetBecomesTheStepsVelocity)
{
    RigidDynamic* mover = Box(0.5f);
    mover->setRigidBodyFlag(kRigidBodyKinematic, true);
    mover->setKinematicTarget(Transform{{0.1f, 0.5f, 0}, {}});
    Step();
    EXPECT_NEAR(mover->getGlobalPose().p.x, 0.1f, 1e-5);
    EXPECT_NEAR(mover->getLinearVelocity().x, 5.0f, 1e-3);
    Step();
    EXPECT_NEAR(mover->getGlobalPose().p.x, 0.1f, 1e-5); // no new target: it stands
    Transform target;
    EXPECT_FALSE(mover->getKinematicTarget(target));
}

TEST_F(PhysicsKit, AKinematicBodyPushesADynamicOne)
{
    Ground();
    RigidDynamic* pusher = Box(0.5f);
    pusher->setRigidBodyFlag(kRigidBodyKinematic, true);
    RigidDynamic* pushed = Box(0.5f);
    pushed->setGlobalPose(Transform{{1.2f, 0.5f, 0}, {}});
    for (int i = 1; i <= 50; ++i)
    {
        pusher->setKinematicTarget(Transform{{0.02f * i, 0.5f, 0}, {}});
        Step();
    }
    EXPECT_GT(pushed->getGlobalPose().p.x, 1.5f);
}

TEST_F(PhysicsKit, ZeroInertiaComponentsLockRotation)
{
    RigidDynamic* box = Box(5);
    box->setActorFlag(kActorDisableGravity, true);
    box->setMassSpaceInertiaTensor(Vec3{0, 0, 0});
    box->addTorque(Vec3{1, 2, 3}, kImpulse);
    Step(10);
    const Quat q = box->getGlobalPose().q;
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(box->getGlobalPose().p.y, 5.0f); // no gravity either
}

TEST_F(PhysicsKit, MassAndInertiaFollowTheShapes)
{
    RigidDynamic* box = Add(physics->createRigidDynamic(Transform{}), {1, 0.5f, 0.5f});
    Shape* shape = nullptr;
    box->getShapes(&shape, 1);
    shape->setLocalPose(Transform{{2, 0, 0}, {}});
    box->setMassAndUpdateInertia(12);
    EXPECT_FLOAT_EQ(box->getMass(), 12);
    EXPECT_NEAR(box->getCMassLocalPose().p.x, 2, 1e-5);
    const Vec3 inertia = box->getMassSpaceInertiaTensor();
    EXPECT_NEAR(inertia.x, 12.0f / 12 * (1 + 1), 1e-4); // m/12 (b² + c²) with sides 2, 1, 1
    EXPECT_NEAR(inertia.y, 12.0f / 12 * (4 + 1), 1e-4);
    EXPECT_NEAR(box->getGlobalPose().p.x, 0, 1e-6); // the actor stays where it was
    shape->setFlags(kShapeTrigger);
    box->setMassAndUpdateInertia(3);
    EXPECT_FLOAT_EQ(box->getMassSpaceInertiaTensor().x, 1);
    EXPECT_FLOAT_EQ(box->getCMassLocalPose().p.x, 0);
}

TEST_F(PhysicsKit, ActorsCountByTypeAndShapesReportWorldBounds)
{
    Ground();
    Box(3);
    Box(4);
    EXPECT_EQ(scene->getNbActors(kActorRigidStatic), 1u);
    EXPECT_EQ(scene->getNbActors(kActorRigidDynamic), 2u);
    EXPECT_EQ(scene->getNbActors(kActorRigidStatic | kActorRigidDynamic), 3u);
    Shape* shape = nullptr;
    actors[0]->getShapes(&shape, 1);
    const Bounds3 bounds = shape->getWorldBounds();
    EXPECT_NEAR(bounds.maximum.y, 0, 1e-5);
    EXPECT_NEAR(bounds.minimum.x, -10, 1e-5);
    EXPECT_EQ(physics->getNbMaterials(), 1u);
}
} // namespace
