/*
 * Drives the kit's cloth through its public calls: building a fabric from a mesh, creating a cloth
 * on it, adding it to a scene and stepping. The Grid helper supplies meshes whose edges and
 * positions can be worked out by hand, and the ClothKit fixture owns the foundation, physics and
 * scene. Simulated results are read back from the cloth's particles, which are in the cloth's own
 * frame. Tests must release each fabric and cloth they create, because the teardown expects the
 * allocator's live count to be zero.
 */
#include "Platform/PhysicsKitLinux/Cloth.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include "Tests/Platform/PhysicsKitLinux/KitTestCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using namespace pkit;
using namespace pkit::test;

// Counts reports without failing the test, so a test can provoke an error and check that it was
// raised.
struct CountingErrors : ErrorCallback
{
    int count = 0;
    void reportError(ErrorCode, const char*, const char*, int) override { ++count; }
};

// Treats each pair alike, ignoring the filter data: contacts are solved and nothing is filtered
// out.
uint32_t DefaultShader(uint32_t, FilterData, uint32_t, FilterData, uint32_t& pairFlags)
{
    pairFlags = kPairSolveContact;
    return kFilterDefault;
}

// A side × side grid of spacing 0.1 in the x-y plane hanging from its top row (y = 0).
struct Grid
{
    // Particles are stored row by row, so particle i is at row i / side and column i % side. The
    // top row gets inverse weight 0, which fixes it in place; the others get 1. Indices are 16
    // bits wide, so side may be at most 256.
    explicit Grid(uint32_t side)
    {
        for (uint32_t r = 0; r < side; ++r)
            for (uint32_t c = 0; c < side; ++c)
                particles.push_back(
                    ClothParticle{Vec3{0.1f * float(c), -0.1f * float(r), 0}, r == 0 ? 0.0f : 1.0f});
        for (uint32_t r = 0; r + 1 < side; ++r)
            for (uint32_t c = 0; c + 1 < side; ++c)
            {
                // a and b are the upper corners of a cell, d and e the lower ones, and both
                // triangles share the diagonal b-d. For side 2 that gives 0, 2, 1 and 1, 2, 3.
                const uint16_t a = uint16_t(r * side + c), b = uint16_t(a + 1), d = uint16_t(a + side),
                               e = uint16_t(d + 1);
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
    }
    // The descriptor points into this grid's vectors, so the grid must outlive its use. The
    // strides are 16 bytes for a particle, position and weight together, and 6 for three 16-bit
    // indices.
    ClothMeshDesc Desc() const
    {
        ClothMeshDesc desc;
        desc.points = BoundedData{uint32_t(particles.size()), 16, particles.data()};
        desc.triangles = BoundedData{uint32_t(triangles.size() / 3), 6, triangles.data()};
        desc.flags = kMesh16BitIndices;
        return desc;
    }
    std::vector<ClothParticle> particles;
    std::vector<uint16_t> triangles;
};

// The allocator, error callback and dispatcher are members because the kit's objects use them
// until TearDown has released those objects.
class ClothKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = CreateFoundation(kKitVersion, allocator, errors);
        physics = CreatePhysics(kKitVersion, *foundation, TolerancesScale{});
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        desc.filterShader = DefaultShader;
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, since each object was made from the one
        // before it. The allocator is checked last, when nothing should be left.
        scene->release();
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }
    void Step(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            // A new completion for each step, declared inside the loop so that it lives until
            // fetchResults has returned. fetchResults(true) waits, so particles may be read as
            // soon as Step is done.
            Completion completion;
            completion.setContinuation(scene->getTaskManager(), nullptr);
            ASSERT_TRUE(scene->simulate(dt, &completion));
            completion.removeReference();
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    CountingAllocator allocator;
    CountingErrors errors;
    InlineDispatcher dispatcher;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Scene* scene = nullptr;
};

TEST_F(ClothKit, FabricHasStretchBendingAndGeodesicTethers)
{
    // The 4 × 4 grid has 33 edges, 12 of them on the border, which leaves the 21 inner ones that
    // get a bending edge.
    const Grid grid(4);
    ClothFabric* fabric = ClothFabricCreate(grid.Desc(), Vec3{0, -1, 0}, true);
    ASSERT_NE(fabric, nullptr);
    // 4 × 4 grid: 12 vertical, 12 horizontal and 9 diagonal edges; the
    // diagonals are neither vertical nor horizontal by angle, so horizontal.
    EXPECT_EQ(fabric->getNbEdges(kClothPhaseVertical), 12u);
    EXPECT_EQ(fabric->getNbEdges(kClothPhaseHorizontal), 21u);
    // One bending edge across each of the 21 inner edges.
    EXPECT_EQ(fabric->getNbEdges(kClothPhaseBending), 21u);
    // The bottom-left particle's nearest fixed one along the edges is the top-left, 0.3 away.
    EXPECT_EQ(fabric->getTetherAnchors()[12], 0u);
    // Particle 12 is row 3, column 0, so its path to particle 0 is three edges of 0.1.
    EXPECT_NEAR(fabric->getTetherLengths()[12], 0.3f, 1e-5f);
    fabric->release();

    // Index 99 lies beyond the grid's 16 particles. Such a mesh and an empty one are both refused
    // with null, and the teardown shows whether a refusal left memory behind.
    const uint16_t outside[] = {0, 1, 99};
    ClothMeshDesc bad = grid.Desc();
    bad.triangles = BoundedData{1, 6, outside};
    EXPECT_EQ(ClothFabricCreate(bad, Vec3{0, -1, 0}, true), nullptr);
    EXPECT_EQ(ClothFabricCreate(ClothMeshDesc{}, Vec3{0, -1, 0}, true), nullptr);
}

TEST_F(ClothKit, AHangingGridFallsWithinItsConstraintsAndAroundASphere)
{
    const Grid grid(16);
    ClothFabric* fabric = ClothFabricCreate(grid.Desc(), Vec3{0, -1, 0}, true);
    ASSERT_NE(fabric, nullptr);
    Cloth* cloth = physics->createCloth(Transform{}, *fabric, grid.particles.data(), 0);
    // The test gives up its reference straight away; the cloth goes on working with the fabric
    // through its own.
    fabric->release();
    ASSERT_NE(cloth, nullptr);
    cloth->setSolverFrequency(240.0f);
    cloth->setDampingCoefficient(Vec3{0.1f, 0.1f, 0.1f});
    cloth->setFrictionCoefficient(0.5f);
    // Each particle may stray 0.6 from where it started; a sphere sits in front of the middle.
    const float radius = 0.6f;
    std::vector<ClothParticleMotionConstraint> motion;
    for (const ClothParticle& p : grid.particles)
        motion.push_back(ClothParticleMotionConstraint{p.pos, radius});
    // No count is passed, so the array must have one entry per particle, in particle order.
    cloth->setMotionConstraints(motion.data());
    // The grid spans 0 to 1.5 in x and the sphere sits at its middle. Its centre is 0.05 in front
    // of the cloth's plane, so particles near it start inside and their shortest way out is toward
    // -z.
    const ClothCollisionSphere sphere{Vec3{0.75f, -0.9f, 0.05f}, 0.3f};
    cloth->setCollisionSpheres(&sphere, 1);
    scene->addCloth(*cloth);
    EXPECT_EQ(scene->getNbActors(kActorCloth), 1u);
    Step(60);
    for (uint32_t i = 0; i < cloth->getNbParticles(); ++i)
    {
        const ClothParticle& p = cloth->getParticles()[i];
        const Vec3 start = grid.particles[i].pos;
        if (grid.particles[i].invWeight == 0.0f)
        {
            // Compared exactly: a particle with inverse weight 0 must not be moved at all, not
            // even by rounding.
            EXPECT_EQ(p.pos.y, 0.0f) << i;
            continue;
        }
        EXPECT_LT(p.pos.y, 0.0f) << i;
        const float dx = p.pos.x - start.x, dy = p.pos.y - start.y, dz = p.pos.z - start.z;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), radius + 1e-4f) << i;
        const float sx = p.pos.x - sphere.pos.x, sy = p.pos.y - sphere.pos.y, sz = p.pos.z - sphere.pos.z;
        EXPECT_GE(std::sqrt(sx * sx + sy * sy + sz * sz), sphere.radius - 1e-4f) << i;
    }
    // The sphere pushed the middle of the cloth back (toward -z).
    EXPECT_LT(cloth->getParticles()[8 * 16 + 7].pos.z, 0.0f);
    cloth->release();
    // Releasing a cloth also takes it out of its scene.
    EXPECT_EQ(scene->getNbActors(kActorCloth), 0u);
}

// A cloth's particles live in its frame, so moving the frame carries them along. The inertia scale
// is the share of that motion they do not follow: at 0.5, a frame moved by 1 leaves a free
// particle at -0.5 in local x.
TEST_F(ClothKit, TheFrameCarriesTheParticlesExceptForTheInertiaPart)
{
    const Grid grid(2);
    struct Case
    {
        float inertia;
        float expectedLocalX; // of a free particle after the frame moved 1 along x
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, -1.0f}, Case{0.5f, -0.5f}})
    {
        ClothFabric* fabric = ClothFabricCreate(grid.Desc(), Vec3{0, -1, 0}, true);
        Cloth* cloth = physics->createCloth(Transform{}, *fabric, grid.particles.data(), 0);
        fabric->release();
        // Gravity, tethers and stretch are all switched off so that the frame's motion alone moves
        // the free particles. Otherwise the fixed top row would pull on them and blur the expected
        // positions.
        cloth->setActorFlag(kActorDisableGravity, true);
        cloth->setTetherConfig(ClothTetherConfig{0.0f, 1.0f});
        for (ClothPhaseType phase : {kClothPhaseVertical, kClothPhaseHorizontal, kClothPhaseBending})
            cloth->setStretchConfig(phase, ClothStretchConfig{0.0f});
        cloth->setLinearInertiaScale(Vec3{c.inertia, c.inertia, c.inertia});
        scene->addCloth(*cloth);
        // Sets where the frame should be after the next step; the particles take up the motion
        // during Step.
        cloth->setTargetPose(Transform{{1, 0, 0}, {}});
        Step(1);
        EXPECT_NEAR(cloth->getParticles()[2].pos.x, c.expectedLocalX, 1e-4f) << c.inertia;
        EXPECT_EQ(cloth->getGlobalPose().p.x, 1.0f);
        cloth->release();
    }
    // A quarter turn about z: the angular scale keeps the particle's world place, the linear one does not.
    const Quat quarter{0, 0, 0.70710678f, 0.70710678f};
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, -1.0f}})
    {
        ClothFabric* fabric = ClothFabricCreate(grid.Desc(), Vec3{0, -1, 0}, true);
        Cloth* cloth = physics->createCloth(Transform{}, *fabric, grid.particles.data(), 0);
        fabric->release();
        cloth->setActorFlag(kActorDisableGravity, true);
        cloth->setTetherConfig(ClothTetherConfig{0.0f, 1.0f});
        for (ClothPhaseType phase : {kClothPhaseVertical, kClothPhaseHorizontal, kClothPhaseBending})
            cloth->setStretchConfig(phase, ClothStretchConfig{0.0f});
        // Full linear inertia in both cases shows that it has no effect on a pure turn; the
        // angular scale alone decides the result.
        cloth->setLinearInertiaScale(Vec3{1, 1, 1});
        cloth->setAngularInertiaScale(Vec3{c.inertia, c.inertia, c.inertia});
        scene->addCloth(*cloth);
        cloth->setTargetPose(Transform{{}, quarter});
        Step(1);
        // Particle 2 starts at (0, -0.1): kept in the world, it lies at (-0.1, 0) in the turned frame.
        EXPECT_NEAR(cloth->getParticles()[2].pos.x, c.inertia * -0.1f, 1e-4f) << c.inertia;
        // At scale 0 the particle turns with the frame and keeps its local (0, -0.1); at scale 1
        // its local y becomes 0.
        EXPECT_NEAR(cloth->getParticles()[2].pos.y, (1 - c.inertia) * -0.1f, 1e-4f) << c.inertia;
        cloth->release();
    }
}

TEST_F(ClothKit, ASettledClothSleepsUntilWokenAndKeepsItsVirtualParticles)
{
    const Grid grid(3);
    ClothFabric* fabric = ClothFabricCreate(grid.Desc(), Vec3{0, -1, 0}, true);
    Cloth* cloth = physics->createCloth(Transform{}, *fabric, grid.particles.data(), 0);
    fabric->release();
    cloth->setActorFlag(kActorDisableGravity, true);
    cloth->setSleepLinearVelocity(0.01f);
    // Three particle indices, the corners of the first triangle, and then the index of a weight
    // triple. There is one triple, so that index is 0, and equal thirds put the virtual particle
    // at the triangle's centre.
    const uint32_t indices[] = {0, 1, 3, 0};
    const Vec3 third{1.0f / 3, 1.0f / 3, 1.0f / 3};
    cloth->setVirtualParticles(1, indices, 1, &third);
    EXPECT_EQ(cloth->getNbVirtualParticles(), 1u);
    EXPECT_EQ(cloth->getNbVirtualParticleWeights(), 1u);
    scene->addCloth(*cloth);
    // Without gravity nothing moves, so a single step is enough for the cloth to fall asleep.
    Step(1);
    EXPECT_TRUE(cloth->isSleeping());
    cloth->setTargetPose(Transform{{0, 1, 0}, {}});
    // The new target wakes the cloth at once, before another step is run.
    EXPECT_FALSE(cloth->isSleeping());
    // Compared as a difference, so errors reported earlier do not matter. A capsule joins two
    // spheres by index; with none set it is refused with one report and not stored.
    const int before = errors.count;
    cloth->addCollisionCapsule(0, 1); // no spheres yet
    EXPECT_EQ(cloth->getNbCollisionCapsules(), 0u);
    EXPECT_EQ(errors.count, before + 1);
    // The scene's release leaves the cloth to its owner.
    cloth->release();
}
} // namespace
