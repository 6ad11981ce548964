/*
 * Moves capsule controllers through a small scene and checks where they stop, which sides they
 * report and which hits reach the callback. The fixture builds the scene and the controller
 * manager, and its helpers add static boxes and capsules that share one hit report. Controllers do
 * not need a simulation step here: a move does its work at once, so the tests read the position
 * and the report straight after it.
 */
#include "Platform/PhysicsKitLinux/Controller.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include "Tests/Platform/PhysicsKitLinux/KitTestCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using namespace pkit;
using namespace pkit::test;

struct SilentErrors : ErrorCallback
{
    void reportError(ErrorCode, const char*, const char*, int) override {}
};

uint32_t SolidShader(uint32_t, FilterData, uint32_t, FilterData, uint32_t& pairFlags)
{
    pairFlags = kPairSolveContact;
    return kFilterDefault;
}

// Stores hits by value in the order they arrive. They pile up from move to move, so a test with
// several rounds has to clear them.
struct RecordingReport : UserControllerHitReport
{
    std::vector<ControllerShapeHit> shapes;
    std::vector<ControllersHit> controllers;
    void onShapeHit(const ControllerShapeHit& hit) override { shapes.push_back(hit); }
    void onControllerHit(const ControllersHit& hit) override { controllers.push_back(hit); }
};

// Collides controllers whose user data (a layer number) share the matrix row's bit.
struct LayerFilter : ControllerFilterCallback
{
    // Zero-filled, so a layer collides with no other until its row gets a bit. Layer numbers must
    // stay below 32, as they serve both as the row index and as the shift.
    uint32_t matrix[32] = {};
    bool filter(const Controller& a, const Controller& b) override
    {
        const auto layer = [](const Controller& c)
        { return uint32_t(reinterpret_cast<uintptr_t>(c.userData)); };
        // Looks at the row of a alone. With matrix[1] = 4, layer 1 against layer 2 gives 4 & 4 and
        // collides, while against layer 3 it gives 4 & 8, which is zero.
        return (matrix[layer(a)] & (1u << layer(b))) != 0;
    }
};

class Controllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = CreateFoundation(kKitVersion, allocator, errors);
        physics = CreatePhysics(kKitVersion, *foundation, TolerancesScale{});
        material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        desc.filterShader = SolidShader;
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
        manager = CreateControllerManager(*scene);
    }
    // The manager goes first, before the scene it was created on. Some tests leave their
    // controllers behind, so releasing the manager has to take them along for the allocation count
    // to reach zero.
    void TearDown() override
    {
        manager->release();
        for (RigidActor* actor : actors)
            actor->release();
        scene->release();
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }
    // Returns the shape, not the actor, so a test can compare it with the one named in a hit; the
    // actor is kept for the teardown.
    Shape* Box(Vec3 centre, Vec3 halfExtents)
    {
        Geometry box;
        box.halfExtents = halfExtents;
        Shape* shape = physics->createShape(box, material, kShapeSimulation | kShapeSceneQuery);
        RigidStatic* actor = physics->createRigidStatic(Transform{centre, {}});
        actor->attachShape(*shape);
        scene->addActor(*actor);
        actors.push_back(actor);
        return shape;
    }
    Controller* Capsule(ExtendedVec3 at, uint32_t layer = 0)
    {
        CapsuleControllerDesc desc;
        desc.position = at;
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.material = material;
        desc.reportCallback = &report;
        // The layer number itself is stored in the pointer's bits, not an address, and LayerFilter
        // casts it back. It must not be dereferenced.
        desc.userData = reinterpret_cast<void*>(uintptr_t(layer));
        return manager->createController(*physics, desc);
    }

    CountingAllocator allocator;
    SilentErrors errors;
    InlineDispatcher dispatcher;
    RecordingReport report;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
    ControllerManager* manager = nullptr;
    std::vector<RigidActor*> actors;
};

TEST_F(Controllers, AMoveIntoABoxStopsShortAndReportsOneHit)
{
    Shape* wall = Box(Vec3{3, 0, 0}, Vec3{0.5f, 2, 2});
    Controller* controller = Capsule(ExtendedVec3{0, 0, 0});
    // Asks for 4 but has room for only 1.99.
    const uint32_t flags = controller->move(Vec3{4, 0, 0}, 0.001f, 0.02f, ControllerFilters{});
    EXPECT_EQ(flags, uint32_t(kCollisionSides));
    // The wall's face is at x = 2.5; the capsule keeps its radius and contact offset away.
    EXPECT_NEAR(controller->getPosition().x, 2.5 - 0.5 - 0.01, 1e-3);
    ASSERT_EQ(report.shapes.size(), 1u);
    const ControllerShapeHit& hit = report.shapes[0];
    EXPECT_EQ(hit.shape, wall);
    EXPECT_EQ(hit.controller, controller);
    // The hit lies on the wall's face and its normal points back at the capsule, while dir and
    // length describe the move that was asked for, not the part that was covered.
    EXPECT_NEAR(hit.worldPos.x, 2.5, 1e-3);
    EXPECT_NEAR(hit.worldNormal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.dir.x, 1.0f, 1e-6f);
    EXPECT_NEAR(hit.length, 4.0f, 1e-6f);
    EXPECT_TRUE(report.controllers.empty());
}

TEST_F(Controllers, MovesSlideAlongWallsAndLandOnTheGround)
{
    Box(Vec3{0, -0.5f, 0}, Vec3{20, 0.5f, 20});
    Box(Vec3{3, 2, 0}, Vec3{0.5f, 2, 20});
    Controller* controller = Capsule(ExtendedVec3{0, 1.5, 0});
    // Down onto the floor: the capsule's bottom (1 below its centre) rests on y = 0.
    EXPECT_EQ(controller->move(Vec3{0, -3, 0}, 0.001f, 0.02f, ControllerFilters{}), uint32_t(kCollisionDown));
    EXPECT_NEAR(controller->getPosition().y, 1.01, 1e-3);
    // Diagonally into the wall: x stops at the wall, z keeps going.
    const uint32_t flags = controller->move(Vec3{4, 0, 4}, 0.001f, 0.02f, ControllerFilters{});
    // Only the side bit is tested, as a move along the floor may report the ground as well.
    EXPECT_NE(flags & kCollisionSides, 0u);
    EXPECT_NEAR(controller->getPosition().x, 1.99, 1e-2);
    EXPECT_GT(controller->getPosition().z, 1.5);
}

// Runs the same move twice, once against a layer that the mover's row contains and once against
// one it does not.
TEST_F(Controllers, TheControllerFilterDecidesWhetherControllersCollide)
{
    LayerFilter layers;
    layers.matrix[1] = 1u << 2;
    struct Case
    {
        uint32_t otherLayer;
        bool collides;
    };
    for (const Case c : {Case{2, true}, Case{3, false}})
    {
        // The fixture's report is shared by both rounds, so the first round's hit would spoil the
        // second's check for none.
        report.controllers.clear();
        Controller* mover = Capsule(ExtendedVec3{0, 0, 0}, 1);
        Controller* other = Capsule(ExtendedVec3{3, 0, 0}, c.otherLayer);
        ControllerFilters filters;
        filters.cctFilterCallback = &layers;
        mover->move(Vec3{5, 0, 0}, 0.001f, 0.02f, filters);
        if (c.collides)
        {
            // Two radii of 0.5 and the contact offset of 0.01 stay between the centres, so the
            // mover stops at 1.99.
            EXPECT_NEAR(mover->getPosition().x, 3 - 1 - 0.01, 1e-3);
            ASSERT_EQ(report.controllers.size(), 1u);
            EXPECT_EQ(report.controllers[0].other, other);
        }
        else
        {
            EXPECT_NEAR(mover->getPosition().x, 5, 1e-5);
            EXPECT_TRUE(report.controllers.empty());
        }
        // Both go before the next round, which places new capsules at the same spots.
        mover->release();
        other->release();
    }
    EXPECT_EQ(manager->getNbControllers(), 0u);
}
} // namespace
