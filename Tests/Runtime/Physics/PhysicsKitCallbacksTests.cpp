/*
 * Steps a small kit scene through the engine's job dispatcher and checks that StepPhysicsScene is
 * synchronous. SetUp creates the job queue, then foundation, physics and a scene with one falling
 * box; the test steps it and compares thread and height each time. TearDown releases in reverse
 * and expects no allocation to remain.
 */
#include "Runtime/Physics/PhysicsKitCallbacks.h"

#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Platform/PhysicsKitLinux/KitTestCallbacks.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace pkit;

struct SilentErrors : ErrorCallback
{
    int count = 0;
    // Counts and returns, so a kit error surfaces in the test's final check.
    void reportError(ErrorCode, const char*, const char*, int) override { ++count; }
};

// The completion task that tells on which thread the step finished.
struct ThreadTellingCompletion : PhysicsCompletionTask
{
    std::thread::id ranOn;
    void run() override { ranOn = std::this_thread::get_id(); }
};

// A scene on the engine's job queue, stepped through the engine's dispatcher.
class PhysicsKitCallbacks : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateJobQueue();
        foundation = CreateFoundation(kKitVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreatePhysics(kKitVersion, *foundation, TolerancesScale{});
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        // The scene keeps using the fixture's dispatcher, which therefore has to outlive it.
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
        box = physics->createRigidDynamic(Transform{{0, 5, 0}, {}});
        Geometry geometry;
        geometry.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
        box->attachShape(*physics->createShape(geometry, material, kShapeSimulation));
        scene->addActor(*box);
    }
    void TearDown() override
    {
        box->release();
        scene->release();
        physics->release();
        foundation->release();
        // Material and shape are not released by name, so a zero count shows they went with the
        // releases above.
        EXPECT_EQ(allocator.live, 0);
        DestroyJobQueue();
    }

    test::CountingAllocator allocator;
    SilentErrors errors;
    PhysicsJobDispatcher dispatcher;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
    RigidDynamic* box = nullptr;
};

// The stepping thread waits for the step anyway: it runs it itself, and the
// step's results are there when the call returns, step after step.
TEST_F(PhysicsKitCallbacks, AStepRunsOnTheSteppingThreadWithItsResultsFetched)
{
    // Workers must exist, otherwise running on the calling thread would prove nothing.
    ASSERT_GT(GetJobQueueThreadCount(), 0u);
    ThreadTellingCompletion completion;
    float height = box->getGlobalPose().p.y;
    for (int step = 0; step < 3; ++step)
    {
        StepPhysicsScene(*scene, completion, 0.02f);
        EXPECT_TRUE(completion.IsDone());
        EXPECT_EQ(completion.ranOn, std::this_thread::get_id()) << "step " << step;
        // The pose is read straight after the call; unfetched results would leave the old height.
        EXPECT_LT(box->getGlobalPose().p.y, height) << "step " << step;
        height = box->getGlobalPose().p.y;
    }
    EXPECT_EQ(errors.count, 0);
}

} // namespace
