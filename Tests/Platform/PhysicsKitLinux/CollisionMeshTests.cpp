/*
 * Runs point and triangle data through the whole life of a collision mesh: cooked into bytes,
 * loaded as a mesh, wrapped in a shape, and put on an actor that is simulated or hit by rays. The
 * fixture builds the kit's objects and holds the helpers that cook, step and add actors. A test
 * drops its own mesh reference once shapes hold one, and leaves its actors to the fixture. The
 * teardown then checks that no mesh and no allocation is left, so a leaked reference fails the
 * test that caused it.
 */
#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include "Tests/Platform/PhysicsKitLinux/KitTestCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace pkit;
using namespace pkit::test;

// Keeps a copy of each reported message, so that a test can count the errors a refused call
// raised.
struct RecordingErrors : ErrorCallback
{
    std::vector<std::string> messages;
    void reportError(ErrorCode, const char* message, const char*, int) override
    {
        messages.push_back(message);
    }
};

// Bytes in a growable buffer, read back from the start.
struct ByteStream : OutputStream, InputStream
{
    std::vector<unsigned char> bytes;
    // The read position is separate from the write end, so a stream just cooked reads from its
    // first byte. Nothing rewinds it: a second load from the same stream would start where the
    // first stopped.
    size_t position = 0;
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* p = static_cast<const unsigned char*>(source);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // A read past the end is cut to what is left and returns the smaller count: with 10 bytes
        // held and position 8, asking for 4 gives 2. The loader sees a shortened mesh through this
        // count, not through an error.
        const uint32_t n = uint32_t(std::min<size_t>(count, bytes.size() - position));
        // An empty vector may give a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (n > 0)
            std::memcpy(destination, bytes.data() + position, n);
        position += n;
        return n;
    }
};

// Asks for contacts to be solved for any pair, whatever its filter data, so a body that passes
// through another here was not filtered out.
uint32_t SolidShader(uint32_t, FilterData, uint32_t, FilterData, uint32_t& pairFlags)
{
    pairFlags = kPairSolveContact;
    return kFilterDefault;
}

// A square of two triangles in y = 0 (normal up), with a degenerate triangle
// between them: the kit drops it and the remap keeps the source numbers.
const std::vector<float> kSquarePoints = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
// Triangle 1 is (0, 0, 1), which names vertex 0 twice and so has no area. The two real ones are
// source triangles 0 and 2, so a result that gave kept numbers instead of source numbers would
// show 1 where 2 is due.
const std::vector<uint16_t> kSquareTriangles = {0, 2, 1, 0, 0, 1, 0, 3, 2};

// Owns the kit's objects for one test. The callbacks are members and are handed out by reference
// or address, so they outlive the objects made with them.
class CollisionMeshKit : public ::testing::Test
{
protected:
    // The order follows the dependencies: physics and cooking are built on the foundation, while
    // the material and the scene come from physics.
    void SetUp() override
    {
        foundation = CreateFoundation(kKitVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreatePhysics(kKitVersion, *foundation, TolerancesScale{});
        cooking = CreateCooking(kKitVersion, *foundation, CookingParams{});
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        desc.filterShader = SolidShader;
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
    }
    // Releases in reverse of use. Tests never release a shape they attached, so the zero mesh
    // counts also require that shapes go with their actors and give up their meshes.
    void TearDown() override
    {
        for (RigidActor* actor : actors)
            actor->release();
        scene->release();
        cooking->release();
        // The counts are asked of physics, so they must be read before it is released, yet after
        // the actors have gone.
        EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
        EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);
        physics->release();
        foundation->release();
        // Checked last, since the foundation itself was created with this allocator.
        EXPECT_EQ(allocator.live, 0);
    }
    // Cooks tightly packed data: a point is three floats (12 bytes) and a triangle three 16-bit
    // indices (6 bytes). The square's 12 floats and 9 indices thus become 4 points and 3
    // triangles. A refused cook marks the test as failed but still returns the stream, whatever it
    // holds.
    ByteStream CookTriangles(const std::vector<float>& points, const std::vector<uint16_t>& triangles,
                             uint32_t flags = kMesh16BitIndices)
    {
        TriangleMeshDesc desc;
        desc.points = BoundedData{uint32_t(points.size() / 3), 12, points.data()};
        desc.triangles = BoundedData{uint32_t(triangles.size() / 3), 6, triangles.data()};
        // The caller's flags replace the default instead of adding to it, so they must include
        // kMesh16BitIndices themselves to match the 6-byte stride.
        desc.flags = flags;
        ByteStream stream;
        EXPECT_TRUE(cooking->cookTriangleMesh(desc, stream));
        return stream;
    }
    // Passes points alone; the flag has the cooker work out the hull's faces.
    ByteStream CookHull(const std::vector<float>& points)
    {
        ConvexMeshDesc desc;
        desc.points = BoundedData{uint32_t(points.size() / 3), 12, points.data()};
        desc.flags = kConvexComputeConvex;
        ByteStream stream;
        EXPECT_TRUE(cooking->cookConvexMesh(desc, stream));
        return stream;
    }
    // Advances the scene by count steps of 0.02 s, so 150 steps are 3 s. A failed ASSERT leaves
    // this function but not the test that called it.
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Completion completion;
            // The completion is tied to the scene's task manager before simulate receives it, and
            // the test drops its own reference before it fetches the results. The object lives on
            // the stack for one pass, so the step has to be finished with it by then.
            completion.setContinuation(scene->getTaskManager(), nullptr);
            ASSERT_TRUE(scene->simulate(0.02f, &completion));
            completion.removeReference();
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }
    // Gives the actor one shape that both collides and answers queries, puts it in the scene and
    // lists it for the teardown, so the caller must not release it. Returning the concrete type
    // lets a caller go on to use RigidDynamic's own methods.
    template <typename Actor> Actor* Add(Actor* actor, const Geometry& geometry)
    {
        Shape* shape = physics->createShape(geometry, material, kShapeSimulation | kShapeSceneQuery);
        EXPECT_NE(shape, nullptr);
        actor->attachShape(*shape);
        scene->addActor(*actor);
        actors.push_back(actor);
        return actor;
    }

    CountingAllocator allocator;
    RecordingErrors errors;
    InlineDispatcher dispatcher;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Cooking* cooking = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
    std::vector<RigidActor*> actors;
};

// Cooks the square with and without flipped normals. Flipping swaps the last two indices of a
// triangle, so (0, 2, 1) becomes (0, 1, 2) and (0, 3, 2) becomes (0, 2, 3), while the vertices and
// their order stay the same.
TEST_F(CollisionMeshKit, TriangleCookReadsBackTheSameVerticesAndTheKeptTriangles)
{
    struct Case
    {
        uint32_t flags;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {kMesh16BitIndices, {0, 2, 1, 0, 3, 2}},
        {kMesh16BitIndices | kMeshFlipNormals, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases)
    {
        ByteStream stream = CookTriangles(kSquarePoints, kSquareTriangles, c.flags);
        TriangleMesh* mesh = physics->createTriangleMesh(stream);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getNbVertices(), 4u);
        for (uint32_t i = 0; i < 4; ++i)
        {
            // Compared exactly: cooking a triangle mesh must not round or reorder the points.
            EXPECT_EQ(mesh->getVertex(i).x, kSquarePoints[i * 3]);
            EXPECT_EQ(mesh->getVertex(i).z, kSquarePoints[i * 3 + 2]);
        }
        ASSERT_EQ(mesh->getNbTriangles(), 2u);
        EXPECT_EQ(std::vector<uint16_t>(mesh->getTriangles(), mesh->getTriangles() + 6), c.expected);
        // Kept triangle 0 was source triangle 0, but kept triangle 1 was source triangle 2,
        // because the degenerate one between them is gone.
        EXPECT_EQ(mesh->getTrianglesRemap()[0], 0u);
        EXPECT_EQ(mesh->getTrianglesRemap()[1], 2u);
        mesh->release();
    }
    EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);
}

TEST_F(CollisionMeshKit, TriangleCookRefusesBadDescriptors)
{
    // With 4 points the highest valid index is 3, so 7 must be refused before it is used to look
    // up a point.
    const std::vector<uint16_t> pastThePoints = {0, 1, 7};
    // One degenerate triangle may be dropped, but here nothing would remain, and a mesh without
    // triangles is refused.
    const std::vector<uint16_t> allDegenerate = {0, 0, 1};
    for (const auto* triangles : {&pastThePoints, &allDegenerate})
    {
        TriangleMeshDesc desc;
        desc.points = BoundedData{4, 12, kSquarePoints.data()};
        desc.triangles = BoundedData{1, 6, triangles->data()};
        desc.flags = kMesh16BitIndices;
        ByteStream stream;
        EXPECT_FALSE(cooking->cookTriangleMesh(desc, stream));
    }
    // The NAN is the y of the third point.
    const std::vector<float> notFinite = {0, 0, 0, 1, 0, 0, 0, NAN, 1};
    ConvexMeshDesc hull;
    hull.points = BoundedData{3, 12, notFinite.data()};
    hull.flags = kConvexComputeConvex;
    ByteStream stream;
    EXPECT_FALSE(cooking->cookConvexMesh(hull, stream));
    // Three cooks were refused and each must report at least once; a cook may report more than one
    // message.
    EXPECT_GE(errors.messages.size(), 3u);
}

// Every input point lies on the hull, so the cooker cannot meet the vertex limit just by dropping
// inner points. The lower bound of 200 catches a reduction that throws away far more than it has
// to.
TEST_F(CollisionMeshKit, ConvexCookOfADenseSphereKeepsAtMostTheVertexLimit)
{
    std::vector<float> sphere;
    // The golden angle, about 2.4 radians. Turning by it from point to point spreads them evenly
    // with no rows or clusters.
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < 1000; ++i)
    {
        // The half step keeps the points off the poles: y runs from 0.999 to -0.999 in equal
        // steps, and equal steps of height cut a sphere into bands of equal area.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / 1000.0f;
        const float r = std::sqrt(1.0f - y * y);
        sphere.insert(sphere.end(), {r * std::cos(golden * float(i)), y, r * std::sin(golden * float(i))});
    }
    ByteStream stream = CookHull(sphere);
    ConvexMesh* mesh = physics->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_LE(mesh->getNbVertices(), kConvexVertexLimit);
    EXPECT_GT(mesh->getNbVertices(), 200u);
    for (uint32_t i = 0; i < mesh->getNbVertices(); ++i)
    {
        const Vec3 v = mesh->getVertex(i);
        // Bullet's hull computer rounds through integer coordinates.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f, 1e-3f);
    }
    // The kept hull still spans the sphere: within 3% of its volume, 4/3 π.
    float volume;
    Vec3 inertia, centre;
    mesh->getMassInformation(volume, inertia, centre);
    // A hull with its corners on the sphere lies inside it, so its volume falls below 4.1888; the
    // upper bound only leaves room for rounding.
    EXPECT_GT(volume, 4.06f);
    EXPECT_LT(volume, 4.19f);
    EXPECT_NEAR(centre.y, 0.0f, 0.02f);
    mesh->release();
}

TEST_F(CollisionMeshKit, ConvexMassOfACubeIsItsVolumeAndBoxInertia)
{
    std::vector<float> cube;
    // Bits 0, 1 and 2 of i choose the x, y and z side, so i = 5 gives the corner (2, 0, 2).
    for (int i = 0; i < 8; ++i)
        cube.insert(cube.end(), {i & 1 ? 2.0f : 0.0f, i & 2 ? 2.0f : 0.0f, i & 4 ? 2.0f : 0.0f});
    cube.insert(cube.end(), {1, 1, 1}); // an inner point the hull drops
    ByteStream stream = CookHull(cube);
    ConvexMesh* mesh = physics->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    float volume;
    Vec3 inertia, centre;
    // The inertia is for density 1, so the mass equals the volume, and it is taken about the
    // centre of mass. About the origin it would be 16/3 + 8 (1² + 1²), or about 21.3, instead of
    // 5.33.
    mesh->getMassInformation(volume, inertia, centre);
    EXPECT_NEAR(volume, 8.0f, 1e-4f);
    EXPECT_NEAR(centre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 1.0f, 1e-5f);
    // A solid cube of side 2 and mass 8: 8 (2² + 2²) / 12 about each axis.
    EXPECT_NEAR(inertia.x, 16.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(inertia.y, 16.0f / 3.0f, 1e-3f);
    mesh->release();
}

// Feeds the loader damaged copies of two good streams: first each proper prefix, including the
// empty one, then single fields overwritten in a stream of full length. Each must give null, and
// none may leave a mesh counted.
TEST_F(CollisionMeshKit, BadCookedBytesGiveNoMeshAndNoCrash)
{
    const ByteStream triangles = CookTriangles(kSquarePoints, kSquareTriangles);
    // Four corners make the smallest solid hull, which keeps the loop over prefixes short.
    std::vector<float> tetra = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const ByteStream hull = CookHull(tetra);
    // Every cut short of the whole, for both kinds.
    for (const ByteStream* whole : {&triangles, &hull})
        for (size_t length = 0; length < whole->bytes.size(); ++length)
        {
            ByteStream cut;
            cut.bytes.assign(whole->bytes.begin(), whole->bytes.begin() + std::ptrdiff_t(length));
            // The casts give both branches of the conditional one type, since the two create calls
            // return unrelated pointers.
            EXPECT_EQ(whole == &hull ? static_cast<void*>(physics->createConvexMesh(cut))
                                     : static_cast<void*>(physics->createTriangleMesh(cut)),
                      nullptr)
                << length;
        }
    // One damaged field: value is written over the cooked bytes at offset, in the hull's stream if
    // convex is set and in the triangle mesh's otherwise.
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
        bool convex;
    };
    // The counts past the bytes must be checked against the stream's real length, and at
    // 0xFFFFFFFF a size worked out in 32 bits would wrap around to a smaller one. The index case
    // starts after the header and 4 vertices of 12 bytes, and sets the first two indices to 9.
    const Case cases[] = {
        {"magic", 0, 0x12345678u, false},
        {"kind", 6, kGeometryConvexMesh, false},
        {"vertex count past the bytes", 8, 0x00010000u, false},
        {"triangle count past the bytes", 12, 0x00FFFFFFu, false},
        {"huge triangle count", 12, 0xFFFFFFFFu, false},
        {"index past the vertices", sizeof(CookedMeshHeader) + 4 * 12, 0x00090009u, false},
        {"hull above the vertex limit", 8, 257, true},
        {"hull with triangles", 12, 1, true},
    };
    for (const Case& c : cases)
    {
        ByteStream bad;
        bad.bytes = (c.convex ? hull : triangles).bytes;
        // The kind is written as one byte, so the bytes after it stay valid and cannot be what
        // gets the stream refused. The low byte comes first in memory on a little-endian machine.
        const size_t size = std::strcmp(c.name, "kind") == 0 ? 1 : 4;
        std::memcpy(bad.bytes.data() + c.offset, &c.value, size);
        if (c.convex)
            EXPECT_EQ(physics->createConvexMesh(bad), nullptr) << c.name;
        else
            EXPECT_EQ(physics->createTriangleMesh(bad), nullptr) << c.name;
    }
    EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);
    EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
}

// Follows the mesh count while references go one by one: first the test's own, then the two
// shapes'. The mesh must survive until the second shape is released.
TEST_F(CollisionMeshKit, ShapesShareOneMeshAndHoldItUntilTheLastGoes)
{
    ByteStream stream = CookTriangles(kSquarePoints, kSquareTriangles);
    TriangleMesh* mesh = physics->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    Geometry geometry;
    geometry.type = kGeometryTriangleMesh;
    geometry.triangleMesh = mesh;
    Shape* unit = physics->createShape(geometry, material, kShapeSimulation);
    geometry.meshScale = Vec3{2, 2, 2};
    Shape* twice = physics->createShape(geometry, material, kShapeSimulation);
    // A refused shape must not keep a reference to the mesh, or the last count below would stay at
    // 1.
    geometry.meshScale = Vec3{-1, 1, 1};
    EXPECT_EQ(physics->createShape(geometry, material, kShapeSimulation),
              nullptr); // mirrored: cook it mirrored
    mesh->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 1u);
    // The square reaches x = 5 and the scale of 2 takes it to 10, which shows that the scale
    // belongs to the shape and not to the shared mesh. It is also read after the test gave up its
    // own reference.
    EXPECT_EQ(twice->getWorldBounds().maximum.x, 10.0f);
    unit->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 1u);
    twice->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);
}

// Checks the rule from each side that could break it: attaching the shape, clearing the kinematic
// flag and changing the shape's flags. A refused change leaves the earlier state as it was.
TEST_F(CollisionMeshKit, DynamicActorsTakeTriangleMeshesOnlyWhileKinematic)
{
    ByteStream stream = CookTriangles(kSquarePoints, kSquareTriangles);
    TriangleMesh* mesh = physics->createTriangleMesh(stream);
    Geometry geometry;
    geometry.type = kGeometryTriangleMesh;
    geometry.triangleMesh = mesh;
    Shape* shape = physics->createShape(geometry, material, kShapeSimulation);
    RigidDynamic* body = physics->createRigidDynamic(Transform{});
    actors.push_back(body);
    body->attachShape(*shape);
    // The body is not kinematic yet, so the attach is refused and leaves it without shapes.
    EXPECT_EQ(body->getNbShapes(), 0u);
    body->setRigidBodyFlag(kRigidBodyKinematic, true);
    body->attachShape(*shape);
    EXPECT_EQ(body->getNbShapes(), 1u);
    const size_t before = errors.messages.size();
    // Clearing the flag would leave a moving body with a simulated triangle mesh, so the flag
    // stays set and exactly one error is reported.
    body->setRigidBodyFlag(kRigidBodyKinematic, false);
    EXPECT_NE(body->getRigidBodyFlags() & kRigidBodyKinematic, 0u);
    EXPECT_EQ(errors.messages.size(), before + 1);
    // A query-only triangle mesh is no simulation shape: any dynamic actor takes it.
    Shape* query = physics->createShape(geometry, material, kShapeSceneQuery);
    RigidDynamic* other = physics->createRigidDynamic(Transform{});
    actors.push_back(other);
    other->attachShape(*query);
    EXPECT_EQ(other->getNbShapes(), 1u);
    // Turning the attached query shape into a simulation shape would get round the check made on
    // attaching, so the old flags remain.
    query->setFlags(kShapeSimulation);
    EXPECT_EQ(query->getFlags(), uint32_t(kShapeSceneQuery));
    mesh->release();
}

// Drops a unit cube's hull onto the square at x = z = 1, right over the diagonal that the two
// triangles share, so both of them have to hold it up. The rays then come down well away from the
// cube.
TEST_F(CollisionMeshKit, HullFallsOntoATriangleGroundAndRaysNameSourceTriangles)
{
    ByteStream ground = CookTriangles(kSquarePoints, kSquareTriangles);
    TriangleMesh* mesh = physics->createTriangleMesh(ground);
    Geometry floor;
    floor.type = kGeometryTriangleMesh;
    floor.triangleMesh = mesh;
    Add(physics->createRigidStatic(Transform{}), floor);
    mesh->release();

    std::vector<float> cube;
    for (int i = 0; i < 8; ++i)
        cube.insert(cube.end(), {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    ByteStream stream = CookHull(cube);
    ConvexMesh* hull = physics->createConvexMesh(stream);
    Geometry box;
    box.type = kGeometryConvexMesh;
    box.convexMesh = hull;
    RigidDynamic* body = Add(physics->createRigidDynamic(Transform{{1, 2, 1}, {}}), box);
    hull->release();
    body->setMassAndUpdateInertia(1.0f);
    // The cube's bottom starts at y = 1.5 and needs about 0.55 s to land, which leaves over 2 s of
    // the 3 s for it to settle.
    Step(150);
    // Resting on the square, half its size plus the hull's margin above it.
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.03f);

    struct Ray
    {
        float x, z;
        uint32_t face;
    };
    // Triangle (0, 2, 1) covers x > z; (0, 3, 2) is the third source triangle.
    const Ray rays[] = {{4, -4, 0}, {-4, 4, 2}};
    for (const Ray& r : rays)
    {
        // With no buffer for touches, only the nearest blocking hit is recorded.
        RaycastCallback hits(nullptr, 0);
        ASSERT_TRUE(scene->raycast(Vec3{r.x, 5, r.z}, Vec3{0, -1, 0}, 10, hits));
        ASSERT_TRUE(hits.hasBlock);
        // The second ray hits the second kept triangle but must report 2, its number in the source
        // list.
        EXPECT_EQ(hits.block.faceIndex, r.face);
        EXPECT_NEAR(hits.block.distance, 5.0f, 1e-4f);
        EXPECT_NEAR(hits.block.normal.y, 1.0f, 1e-4f);
    }
}

// An icosphere's 12 points (radius 0.5).
std::vector<float> Icosphere()
{
    // The base points are (±1, ±t, 0) and its rotations, with t the golden ratio, so each has
    // length √(1 + t²), about 1.902. The scale of about 0.263 brings them to 0.5.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f, scale = 0.5f / std::sqrt(1.0f + t * t);
    const float base[12][3] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                               {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<float> points;
    for (const auto& p : base)
        points.insert(points.end(), {p[0] * scale, p[1] * scale, p[2] * scale});
    return points;
}

// Tests that contacts add no energy, above all where the ball crosses edges between triangles.
// Falling by h can give a speed of at most √(2gh), so a drop of 1 allows 4.43, and rolling or
// friction can only lower that.
TEST_F(CollisionMeshKit, AHullRollsDownATriangleRampNoFasterThanItsFall)
{
    // A ramp from (0, 3) down to (6, 0) along x, 4 wide, then flat floor to x = 20.
    const std::vector<float> ramp = {0, 3, -2, 0, 3, 2, 6, 0, -2, 6, 0, 2, 20, 0, -2, 20, 0, 2};
    // Wound so that the normals of the ramp and of the floor point up, towards the ball.
    const std::vector<uint16_t> faces = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    ByteStream cookedRamp = CookTriangles(ramp, faces);
    TriangleMesh* mesh = physics->createTriangleMesh(cookedRamp);
    Geometry geometry;
    geometry.type = kGeometryTriangleMesh;
    geometry.triangleMesh = mesh;
    Add(physics->createRigidStatic(Transform{}), geometry);
    mesh->release();

    ByteStream cookedBall = CookHull(Icosphere());
    ConvexMesh* hull = physics->createConvexMesh(cookedBall);
    ASSERT_EQ(hull->getNbVertices(), 12u);
    Geometry ball;
    ball.type = kGeometryConvexMesh;
    ball.convexMesh = hull;
    // The ramp is 2.75 high at x = 0.5, so the ball, of radius 0.5, starts clear of it and first
    // falls a short way.
    const float startY = 3.6f;
    RigidDynamic* body = Add(physics->createRigidDynamic(Transform{{0.5f, startY, 0}, {}}), ball);
    hull->release();
    body->setMassAndUpdateInertia(1.0f);
    // Steps one at a time, since a brief jump in speed at an edge could be gone by the end of a
    // longer run.
    for (int i = 0; i < 300; ++i)
    {
        Step(1);
        const Vec3 v = body->getLinearVelocity();
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const float lost = startY - body->getGlobalPose().p.y;
        // The clamp keeps a tiny rise above the start from putting a negative number under the
        // root, which would give NaN and fail the comparison.
        ASSERT_LE(speed, std::sqrt(2.0f * 9.81f * std::max(lost, 0.0f)) + 1e-3f) << "step " << i;
    }
    EXPECT_GT(body->getGlobalPose().p.x, 6.0f) << "past the ramp's foot";
    EXPECT_GT(body->getGlobalPose().p.y, 0.3f) << "on the floor, not through it";
}
// The inertia tensor an actor's centre-of-mass pose and mass-space moments
// stand for, in the actor's frame: R diag(moments) R^T.
void ActorTensor(const RigidDynamic& body, double tensor[3][3])
{
    // Assumes a unit quaternion. The columns of r are then the principal axes as seen in the
    // actor's frame.
    const Quat q = body.getCMassLocalPose().q;
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    const Vec3 m = body.getMassSpaceInertiaTensor();
    const double moments[3] = {m.x, m.y, m.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            tensor[i][j] = 0;
            // Rebuilding the whole tensor makes the comparison independent of how the body orders
            // its axes: moments (a, b, b) turned 90° about z and moments (b, a, b) not turned give
            // the same matrix.
            for (int k = 0; k < 3; ++k)
                tensor[i][j] += r[i][k] * moments[k] * r[j][k];
        }
}

// A box's corners, centred on centre.
std::vector<float> BoxPoints(const Vec3& half, const Vec3& centre)
{
    std::vector<float> points;
    for (int i = 0; i < 8; ++i)
        points.insert(points.end(),
                      {centre.x + (i & 1 ? half.x : -half.x), centre.y + (i & 2 ? half.y : -half.y),
                       centre.z + (i & 4 ? half.z : -half.z)});
    return points;
}

// Compares the centre of mass and the inertia an actor works out from its shapes with values
// worked out by hand. The cases cover an offset and a scaled hull, a turned shape, several shapes
// on one body, and a centre given by the caller.
TEST_F(CollisionMeshKit, MassAndInertiaComeFromTheShapesGeometry)
{
    struct Part
    {
        Geometry geometry;
        Transform pose;
    };
    struct Case
    {
        const char* name;
        std::vector<Part> parts;
        float mass;
        const Vec3* given; // the centre of mass the caller gives, or none
        Vec3 centre;
        double tensor[3][3]; // about the centre, in the actor's frame
    };
    // A hull of a 2 x 1 x 0.5 box around (1, 2, 3), and a unit cube's hull stretched to that size.
    ByteStream offsetBox = CookHull(BoxPoints(Vec3{1, 0.5f, 0.25f}, Vec3{1, 2, 3}));
    ByteStream cube = CookHull(BoxPoints(Vec3{0.5f, 0.5f, 0.5f}, Vec3{}));
    ConvexMesh* offsetHull = physics->createConvexMesh(offsetBox);
    ConvexMesh* cubeHull = physics->createConvexMesh(cube);
    // unitBox keeps a Geometry's defaults, which the cases below take as a box of side 1. longBox
    // changes the half extents alone, to a box of 2 x 1 x 1.
    Geometry boxHull, stretchedHull, unitBox, longBox, capsule;
    boxHull.type = stretchedHull.type = kGeometryConvexMesh;
    boxHull.convexMesh = offsetHull;
    stretchedHull.convexMesh = cubeHull;
    stretchedHull.meshScale = Vec3{2, 1, 0.5f};
    longBox.halfExtents = Vec3{1, 0.5f, 0.5f};
    capsule.type = kGeometryCapsule; // along x; 2 long end to end
    capsule.radius = 0.5f;
    // Half the cylinder's length without the caps: 1 for the cylinder and 0.5 for each cap make 2.
    // The cylinder's volume is 0.785 and the two caps' 0.524, which gives the shares of 0.6 and
    // 0.4 used below.
    capsule.halfHeight = 0.5f;
    // m/12 (b² + c²) for sides 2, 1 and 0.5 and a mass of 12.
    const double boxX = 1.25, boxY = 4.25, boxZ = 5;
    // A cylinder of length 1 and two hemispheres, radius 0.5: per unit mass
    // (0.6 (1/12 + 1/16) + 0.4 (1/10 + 1/4 + 3/16)) across, (0.6/8 + 0.4/10) along.
    const double across = 2 * 0.3025, along = 2 * 0.115;
    // A quarter turn about z, with sin 45° and cos 45° in the last two places. It takes the
    // capsule's x axis to y.
    const Transform rotatedUp{Vec3{}, Quat{0, 0, 0.70710678f, 0.70710678f}};
    const Vec3 above{0, 1, 0};
    // The total mass is shared out by volume, so a mass of 3 over volumes 1 and 2 gives the parts
    // 1 and 2. The centre given by the caller lies 1 above the box, which adds 1 about x and z but
    // nothing about y.
    const Case cases[] = {
        {"box hull", {{boxHull, {}}}, 12, nullptr, {1, 2, 3}, {{boxX, 0, 0}, {0, boxY, 0}, {0, 0, boxZ}}},
        {"scaled cube hull",
         {{stretchedHull, {}}},
         12,
         nullptr,
         {},
         {{boxX, 0, 0}, {0, boxY, 0}, {0, 0, boxZ}}},
        {"capsule", {{capsule, {}}}, 2, nullptr, {}, {{along, 0, 0}, {0, across, 0}, {0, 0, across}}},
        {"capsule turned to stand along y",
         {{capsule, rotatedUp}},
         2,
         nullptr,
         {},
         {{across, 0, 0}, {0, along, 0}, {0, 0, across}}},
        // Volumes 1 and 2 at x 0 and 3: the centre at x 2, each box's own
        // moments plus its mass times its squared distance off the axis.
        {"offset boxes",
         {{unitBox, {}}, {longBox, {Vec3{3, 0, 0}, {}}}},
         3,
         nullptr,
         {2, 0, 0},
         {{1.0 / 6 + 2.0 / 6, 0, 0},
          {0, 1.0 / 6 + 4 + 10.0 / 12 + 2, 0},
          {0, 0, 1.0 / 6 + 4 + 10.0 / 12 + 2}}},
        // Unit cubes at (1, 1) and (-1, -1): products of inertia, so the
        // principal axes turn 45° about z.
        {"diagonal boxes",
         {{unitBox, {Vec3{1, 1, 0}, {}}}, {unitBox, {Vec3{-1, -1, 0}, {}}}},
         2,
         nullptr,
         {},
         {{1.0 / 3 + 2, -2, 0}, {-2, 1.0 / 3 + 2, 0}, {0, 0, 1.0 / 3 + 4}}},
        {"unit box about a given centre",
         {{unitBox, {}}},
         1,
         &above,
         {0, 1, 0},
         {{1.0 / 6 + 1, 0, 0}, {0, 1.0 / 6, 0}, {0, 0, 1.0 / 6 + 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RigidDynamic* body = physics->createRigidDynamic(Transform{});
        actors.push_back(body);
        for (const Part& part : c.parts)
        {
            Shape* shape = physics->createShape(part.geometry, material, kShapeSimulation);
            shape->setLocalPose(part.pose);
            body->attachShape(*shape);
        }
        // Called once the shapes are attached and posed, since it reads them. A null centre asks
        // the body to work out its own.
        body->setMassAndUpdateInertia(c.mass, c.given);
        EXPECT_FLOAT_EQ(body->getMass(), c.mass);
        const Vec3 centre = body->getCMassLocalPose().p;
        EXPECT_NEAR(centre.x, c.centre.x, 1e-5);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-5);
        EXPECT_NEAR(centre.z, c.centre.z, 1e-5);
        double tensor[3][3];
        ActorTensor(*body, tensor);
        // The tolerance is scaled by the row's diagonal entry, since one scaled by the entry
        // itself would be zero where a product of inertia should vanish.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(tensor[i][j], c.tensor[i][j], 1e-4 * c.tensor[i][i]) << i << ", " << j;
    }
    // The shapes on the actors still hold both hulls, which go in the teardown.
    offsetHull->release();
    cubeHull->release();
}

// Measures hulls of round point sets against a solid sphere of the same volume. For the icosahedra
// it also checks that moments equal but for rounding do not turn the body's mass frame.
TEST_F(CollisionMeshKit, ASphereHullHasASolidSpheresInertiaAndKeepsItsFrame)
{
    std::vector<float> dense;
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < 400; ++i)
    {
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / 400.0f;
        const float r = std::sqrt(1.0f - y * y);
        dense.insert(dense.end(), {r * std::cos(golden * float(i)), y, r * std::sin(golden * float(i))});
    }
    // The icosahedron turned off the axes: the hull's snapped points leave
    // products of inertia of about 1e-5 of its trace.
    std::vector<float> turned = Icosphere();
    for (size_t i = 0; i < turned.size(); i += 3)
    {
        // The old coordinates are copied first because the lines below overwrite them. The three
        // rows of factors are perpendicular and of unit length, so this is a pure rotation that
        // keeps the radius at 0.5.
        const float x = turned[i], y = turned[i + 1], z = turned[i + 2];
        turned[i] = 0.8f * x - 0.6f * y;
        turned[i + 1] = 0.48f * x + 0.64f * y - 0.6f * z;
        turned[i + 2] = 0.36f * x + 0.48f * y + 0.8f * z;
    }
    struct Case
    {
        const char* name;
        std::vector<float> points;
        double tolerance; // of 2/5 m r² for the sphere of the hull's volume
        bool isotropic;   // the icosahedron's symmetry leaves no preferred axis
    };
    const Case cases[] = {{"icosahedron", Icosphere(), 0.015, true},
                          {"turned icosahedron", turned, 0.015, true},
                          {"dense sphere", dense, 0.002, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteStream stream = CookHull(c.points);
        ConvexMesh* mesh = physics->createConvexMesh(stream);
        ASSERT_NE(mesh, nullptr);
        float volume;
        Vec3 diagonal, centre;
        mesh->getMassInformation(volume, diagonal, centre);
        Geometry geometry;
        geometry.type = kGeometryConvexMesh;
        geometry.convexMesh = mesh;
        RigidDynamic* body = Add(physics->createRigidDynamic(Transform{}), geometry);
        mesh->release();
        body->setMassAndUpdateInertia(3);
        // The radius comes from the hull's own volume, V = 4/3 π r³, because a hull inside the
        // sphere is smaller than the sphere its points lie on.
        const double radius = std::cbrt(3.0 * volume / (4.0 * 3.14159265358979));
        const double solid = 0.4 * 3 * radius * radius;
        const Vec3 moments = body->getMassSpaceInertiaTensor();
        for (float moment : {moments.x, moments.y, moments.z})
            EXPECT_NEAR(moment, solid, c.tolerance * solid);
        // The mesh gives its inertia for density 1, where the mass equals the volume; times 3 /
        // volume it becomes that of the body's mass of 3.
        EXPECT_NEAR(diagonal.x * 3 / volume, moments.x, 1e-2 * solid);
        if (c.isotropic)
        {
            const Quat q = body->getCMassLocalPose().q;
            // Exactly 1 means no rotation at all. Diagonalising nearly equal moments could return
            // any axes, so tiny products of inertia have to be taken as zero.
            EXPECT_EQ(q.w, 1.0f) << "no frame picked from rounding";
            EXPECT_NEAR(moments.x, moments.z, 2e-4 * solid);
        }
    }
}

} // namespace
