/*
 * Runs the engine's cloth component against the physics kit, from its settings to the vertices it
 * writes back. The fixture builds a 16 x 16 grid mesh, a game object that carries the cloth, and
 * sphere and capsule colliders. A test then sets coefficients and colliders, calls Initialize and
 * looks at the kit cloth. Some tests feed skinned vertices through UpdateClothSkinning by hand,
 * others let the late-frame hook do it. Simulated time comes from a TimeManager that the tests
 * move on themselves.
 */
#include "PhysicsMeshFixture.h"

#include "Platform/PhysicsKitLinux/Cloth.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The cloth component a game would register: the engine's cloth under a class ID of its own.
class TestCloth : public Cloth
{
public:
    // FindComponentOfClass is asked for this number and its result is cast to TestCloth, so the
    // constant, the registration and GetClassID have to agree.
    static constexpr int32_t kClassID = 295;
    TestCloth(int32_t label, CreationMode mode) : Cloth(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    static void Register()
    {
        // The parent is the plain component class, not the engine's cloth. The name is the string
        // that MakeCloth passes to CreateGameObject.
        Object::RegisterClass(kClassID, Orvel::Component::kClassID, "TestCloth", sizeof(TestCloth),
                              &ProduceObject<TestCloth>, false);
    }
};

// The sphere and capsule colliders under class IDs of their own, as a game would register them.
class TestSphereCollider : public SphereCollider
{
public:
    static constexpr int32_t kClassID = 286;
    TestSphereCollider(int32_t label, CreationMode mode) : SphereCollider(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    static void Register()
    {
        // Registered directly below Collider, so SphereCollider is the C++ base but not the
        // registered parent.
        Object::RegisterClass(kClassID, Collider::kClassID, "TestSphereCollider", sizeof(TestSphereCollider),
                              &ProduceObject<TestSphereCollider>, false);
    }
};

class TestCapsuleCollider : public CapsuleCollider
{
public:
    static constexpr int32_t kClassID = 287;
    TestCapsuleCollider(int32_t label, CreationMode mode) : CapsuleCollider(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    static void Register()
    {
        Object::RegisterClass(kClassID, Collider::kClassID, "TestCapsuleCollider",
                              sizeof(TestCapsuleCollider), &ProduceObject<TestCapsuleCollider>, false);
    }
};

// A skinned vertex as the renderer's buffer holds it: position, then normal.
struct SkinnedVertex
{
    // The tests hand over a pointer to the first position, one to the first normal, and the size
    // of this struct as the common stride.
    Vector3f position;
    Vector3f normal;
};

constexpr int kGrid = 16;
constexpr float kSpacing = 0.1f;

class ClothTest : public PhysicsMeshFixture
{
protected:
    void SetUp() override
    {
        // The three classes are announced before the base set-up, and the time manager takes its
        // slot after it.
        Object::AddClassRegistration(TestCloth::kClassID, &TestCloth::Register, nullptr, nullptr, nullptr);
        Object::AddClassRegistration(TestSphereCollider::kClassID, &TestSphereCollider::Register, nullptr,
                                     nullptr, nullptr);
        Object::AddClassRegistration(TestCapsuleCollider::kClassID, &TestCapsuleCollider::Register, nullptr,
                                     nullptr, nullptr);
        PhysicsMeshFixture::SetUp();
        m_Time = Produce<TimeManager>();
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        // The slot is emptied before the base class tears down, so the manager table does not keep
        // a pointer to this test's time manager.
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        PhysicsMeshFixture::TearDown();
        // The scene goes with the first frame that finds no cloth.
        PhysicsManager::UpdateClothScene();
    }
    // A 16 x 16 grid in the xz plane, row z = 0 first.
    Mesh* Grid(std::vector<uint32_t> extraTriangle = {})
    {
        // Vertices go in row by row, so the index is z * 16 + x: vertex 23 is x = 7, z = 1, at
        // (0.7, 0, 0.1). FixTopRow and the rest positions in the tests depend on this order.
        std::vector<Vector3f> vertices;
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x)
                vertices.emplace_back(float(x) * kSpacing, 0.0f, float(z) * kSpacing);
        std::vector<uint32_t> triangles;
        for (int z = 0; z + 1 < kGrid; ++z)
            for (int x = 0; x + 1 < kGrid; ++x)
            {
                // The first cell has a = 0, b = 1, c = 16, d = 17 and gives the triangles 0 16 1
                // and 1 16 17. Taken in this order their edges give normals along +y, like the (0,
                // 1, 0) normals that the tests feed in.
                const uint32_t a = uint32_t(z * kGrid + x), b = a + 1, c = a + kGrid, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        // The extra indices join the same submesh, so a test can slip a degenerate triangle in
        // among the 450 good ones.
        triangles.insert(triangles.end(), extraTriangle.begin(), extraTriangle.end());
        return MakeMesh("Grid", vertices, {triangles}, {kTopologyTriangles});
    }
    TestCloth* MakeCloth(Mesh* mesh, bool withRenderer = true)
    {
        // The cloth is returned uninitialised, which leaves the caller room to set coefficients,
        // colliders and solver frequency before Initialize.
        Orvel::GameObject* gameObject =
            withRenderer ? CreateGameObject("Cloth", {"Transform", "SkinnedMeshRenderer", "TestCloth"})
                         : CreateGameObject("Cloth", {"Transform", "TestCloth"});
        if (withRenderer && mesh != nullptr)
            static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentOfClass(SkinnedMeshRenderer::kClassID))
                ->SetMesh(PPtr<Mesh>(mesh->GetInstanceID()));
        return static_cast<TestCloth*>(gameObject->FindComponentOfClass(TestCloth::kClassID));
    }
    // Fixes the row z = 0 and lets the others move up to radius.
    static void FixTopRow(Cloth& cloth, float radius)
    {
        // One coefficient per vertex, in vertex order. A maxDistance of 0 makes the particle
        // fixed, and v < 16 is the row z = 0. With radius 0 the other rows are fixed as well,
        // which the initialisation test uses.
        std::vector<Cloth::Coefficient> coefficients(kGrid * kGrid);
        for (int v = 0; v < kGrid * kGrid; ++v)
            coefficients[size_t(v)].maxDistance = v < kGrid ? 0.0f : radius;
        cloth.SetCoefficients(coefficients.data(), uint32_t(coefficients.size()));
    }

    static TestSphereCollider* MakeSphere(const Vector3f& position, float radius,
                                          const Vector3f& scale = Vector3f(1, 1, 1))
    {
        // The radius set here is the unscaled one. The collider multiplies it by the largest
        // absolute axis of the scale: 0.5 under (1, 3, 2) becomes 1.5.
        Orvel::GameObject* gameObject = CreateGameObject("Sphere", {"Transform", "TestSphereCollider"});
        gameObject->GetTransform()->SetLocalPosition(position);
        gameObject->GetTransform()->SetLocalScale(scale);
        auto* sphere =
            static_cast<TestSphereCollider*>(gameObject->FindComponentOfClass(TestSphereCollider::kClassID));
        sphere->SetRadius(radius);
        return sphere;
    }
    static TestCapsuleCollider* MakeCapsule(const Vector3f& position,
                                            const Vector3f& scale = Vector3f(1, 1, 1))
    {
        // Height, radius and direction keep their defaults, which the expected values below take
        // as 2, 0.5 and the y axis.
        Orvel::GameObject* gameObject = CreateGameObject("Capsule", {"Transform", "TestCapsuleCollider"});
        gameObject->GetTransform()->SetLocalPosition(position);
        gameObject->GetTransform()->SetLocalScale(scale);
        return static_cast<TestCapsuleCollider*>(
            gameObject->FindComponentOfClass(TestCapsuleCollider::kClassID));
    }
    static SkinnedMeshRenderer& RendererOf(Cloth& cloth)
    {
        return *static_cast<SkinnedMeshRenderer*>(
            cloth.GetGameObject()->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    }

    // Replaced in every SetUp. Tests that simulate call BeginFrame on it with the frame's time in
    // seconds before they run the frame hook.
    TimeManager* m_Time = nullptr;
};

TEST_F(ClothTest, OutOfRangeSettingsAreLoggedAndClamped)
{
    TestCloth* cloth = MakeCloth(nullptr, false);
    // Each row calls one setter with value, then expects stored from the getter and message in the
    // log. A null message means the value is accepted silently.
    const struct
    {
        const char* what;
        void (Cloth::*set)(float);
        float (Cloth::*get)() const;
        float value;
        float stored;
        const char* message;
    } cases[] = {
        {"stretching", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, -0.5f, 0.0f,
         "value must be greater than 0"},
        {"stretching", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 0.0f, 0.0f,
         "value must be greater than 0"},
        {"stretching", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 1.5f, 1.0f,
         "value must be smaller than or equal to 1"},
        {"stretching", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 0.5f, 0.5f, nullptr},
        {"bending", &Cloth::SetBendingStiffness, &Cloth::GetBendingStiffness, -1.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {"bending", &Cloth::SetBendingStiffness, &Cloth::GetBendingStiffness, 0.0f, 0.0f, nullptr},
        {"damping", &Cloth::SetDamping, &Cloth::GetDamping, 2.0f, 1.0f,
         "value must be smaller than or equal to 1"},
        {"friction", &Cloth::SetFriction, &Cloth::GetFriction, -0.1f, 0.0f,
         "value must be greater than or equal to 0"},
        {"collision mass scale", &Cloth::SetCollisionMassScale, &Cloth::GetCollisionMassScale, -1.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {"collision mass scale", &Cloth::SetCollisionMassScale, &Cloth::GetCollisionMassScale, 7.0f, 7.0f,
         nullptr},
        {"sleep threshold", &Cloth::SetSleepThreshold, &Cloth::GetSleepThreshold, -2.0f, 0.0f,
         "value must be greater than or equal to 0"},
    };
    for (const auto& c : cases)
    {
        // Cleared per row, so that a size of 1 counts the message of this one setter call.
        Log().clear();
        (cloth->*c.set)(c.value);
        // Compared exactly, since a clamped value is the limit itself and an accepted one is kept
        // as given. Stretching at 0 shows that the two checks are separate: the message is logged
        // although the stored value is still 0.
        EXPECT_EQ((cloth->*c.get)(), c.stored) << c.what << " " << c.value;
        if (c.message == nullptr)
            EXPECT_TRUE(Log().empty()) << c.what << " " << c.value;
        else
        {
            ASSERT_EQ(Log().size(), 1u) << c.what << " " << c.value;
            EXPECT_EQ(Log()[0], c.message);
        }
    }
    Log().clear();
    // The frequency is an unsigned integer whose lower limit is 1, so even the 0 is raised and
    // logged.
    cloth->SetSolverFrequency(0);
    EXPECT_EQ(cloth->GetSolverFrequency(), 1u);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "value must be greater than or equal to 1");
}

TEST_F(ClothTest, InitialisationNeedsARendererAFreeParticleAndDropsDegenerateTriangles)
{
    TestCloth* alone = MakeCloth(nullptr, false);
    // Without a renderer Initialize logs one message and returns with no kit cloth, leaving the
    // component usable but idle.
    alone->Initialize();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "Cannot initialize Cloth: Missing SkinnedMeshRenderer component");
    EXPECT_EQ(alone->GetKitCloth(), nullptr);

    Log().clear();
    // The triangle 5 5 6 names vertex 5 twice and so has no area.
    Mesh* grid = Grid({5, 5, 6});
    TestCloth* fixed = MakeCloth(grid);
    // Radius 0 turns all 256 particles into fixed ones, which leaves nothing to simulate.
    FixTopRow(*fixed, 0.0f);
    fixed->Initialize();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "All cloth particles are fixed so the Cloth component is not initialized");
    EXPECT_EQ(fixed->GetKitCloth(), nullptr);

    Log().clear();
    // The same component is tried again: a refused Initialize must not stop a later one once the
    // coefficients allow it.
    FixTopRow(*fixed, 1.0f);
    fixed->Initialize();
    EXPECT_TRUE(Log().empty());
    ASSERT_NE(fixed->GetKitCloth(), nullptr);
    // The mesh lists 451 triangles and 2 x 15 x 15 = 450 remain. The particle count stays at one
    // per vertex, as dropping a triangle removes no vertices.
    EXPECT_EQ(fixed->GetTriangleCount(), 2u * 15 * 15) << "the degenerate triangle is gone";
    EXPECT_EQ(fixed->GetKitCloth()->getNbParticles(), uint32_t(kGrid * kGrid));
    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        fixed->GetGameObject()->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    // Initialize enters the cloth in its renderer and Cleanup takes it out again, so the renderer
    // is not left pointing at a cloth that has stopped.
    EXPECT_EQ(renderer->GetCloth(), fixed);
    fixed->Cleanup();
    EXPECT_EQ(renderer->GetCloth(), nullptr);
}

TEST_F(ClothTest, AGridHangsFromItsTopRowAroundASphereAndWritesBackWhatItSimulates)
{
    Mesh* grid = Grid();
    TestCloth* cloth = MakeCloth(grid);
    const float radius = 2.0f;
    FixTopRow(*cloth, radius);
    // Four times the 60 frames per second that the loop below plays.
    cloth->SetSolverFrequency(240);
    cloth->Initialize();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    ASSERT_NE(GetPhysicsClothScene(), nullptr);
    // A sphere under the middle of the grid, in the particles' way as they swing down.
    const pkit::ClothCollisionSphere sphere{{0.75f, -0.6f, 0.5f}, 0.3f};
    // Given straight to the kit, past the collider components. The cloth's object stands at the
    // origin, so the centre reads the same in the cloth's frame and in the world.
    cloth->GetKitCloth()->setCollisionSpheres(&sphere, 1);

    std::vector<SkinnedVertex> skinned(kGrid * kGrid);
    std::vector<Vector3f> rest;
    for (int v = 0; v < kGrid * kGrid; ++v)
    {
        // Rebuilds the grid position from the index, for example v = 23 gives x = 7 x 0.1 and z =
        // 1 x 0.1.
        rest.emplace_back(float(v % kGrid) * kSpacing, 0.0f, float(v / kGrid) * kSpacing);
        skinned[size_t(v)] = SkinnedVertex{rest.back(), Vector3f(0, 1, 0)};
    }
    for (int frame = 1; frame <= 60; ++frame)
    {
        for (int v = 0; v < kGrid * kGrid; ++v)
            skinned[size_t(v)] = SkinnedVertex{rest[size_t(v)], Vector3f(0, 1, 0)};
        // The last argument asks for the simulated vertices to be written into the buffer. It is
        // false up to frame 59, where the buffer serves as input alone.
        m_Module.UpdateClothSkinning(cloth, &skinned[0].position, &skinned[0].normal, nullptr,
                                     int32_t(sizeof(SkinnedVertex)), frame == 60);
        // Frame 60 sets the clock to 1 s. Time has to move before the hook runs, because the hook
        // simulates the frame.
        m_Time->BeginFrame(double(frame) / 60.0);
        CallPlayerLoopHook(kHookPhysicsFrameStep);
    }
    // The call inside the loop comes before its frame's step, so one more is needed after the loop
    // to bring the result of frame 60 into the buffer.
    m_Module.UpdateClothSkinning(cloth, &skinned[0].position, &skinned[0].normal, nullptr,
                                 int32_t(sizeof(SkinnedVertex)), true);
    const pkit::ClothParticle* particles = cloth->GetKitCloth()->getParticles();
    float lowest = 0.0f;
    for (int v = kGrid; v < kGrid * kGrid; ++v)
    {
        const Vector3f p(particles[v].pos.x, particles[v].pos.y, particles[v].pos.z);
        EXPECT_LT(p.y, 0.0f) << "particle " << v << " lies below the top row";
        // maxDistance holds a particle within 2 units of its skinned position; the small margin
        // allows for solver error.
        EXPECT_LE(Magnitude(p - rest[size_t(v)]), radius + 1e-3f) << "particle " << v;
        // The same kind of margin applies to the sphere: a particle may sink at most 0.002 below
        // its surface of radius 0.3.
        EXPECT_GE(Magnitude(p - Vector3f(0.75f, -0.6f, 0.5f)), 0.3f - 2e-3f) << "particle " << v;
        // Starts from 0, the height of the fixed row, so it ends as the depth of the deepest
        // particle.
        lowest = std::min(lowest, p.y);
        // Written back where the particle is, with a unit normal.
        EXPECT_EQ(skinned[size_t(v)].position, p) << "vertex " << v;
        EXPECT_NEAR(Magnitude(skinned[size_t(v)].normal), 1.0f, 1e-4f) << "vertex " << v;
    }
    // Fixed particles follow the skinned vertices, so this row must match the rest positions
    // exactly and needs no margin.
    for (int v = 0; v < kGrid; ++v)
        EXPECT_EQ(skinned[size_t(v)].position, rest[size_t(v)]) << "the fixed row stays";
    EXPECT_LT(lowest, -0.5f) << "the cloth fell";
    EXPECT_LT(cloth->GetBoundsCenter().y, 0.0f);

    // Without cloth the next late frame releases the cloth scene.
    cloth->Cleanup();
    // Cleanup drops the kit cloth but leaves the scene standing; it is the frame hook that notices
    // no cloth is left.
    ASSERT_NE(GetPhysicsClothScene(), nullptr);
    CallPlayerLoopHook(kHookPhysicsFrameStep);
    EXPECT_EQ(GetPhysicsClothScene(), nullptr);
}

TEST_F(ClothTest, SphereAndCapsuleCollidersSizeTheirKitShapesByTheWorldScale)
{
    // The largest absolute scale axis is 3, so 0.5 x 3 = 1.5. The mirrored axis of -2 must count
    // as 2 and not produce a negative size.
    TestSphereCollider* sphere = MakeSphere(Vector3f(0, 5, 0), 0.5f, Vector3f(1, 3, -2));
    ASSERT_NE(sphere->GetShape(), nullptr);
    // The kit shape of a sphere collider is a capsule whose cylinder has no length.
    EXPECT_EQ(sphere->GetShape()->getGeometry().type, pkit::kGeometryCapsule);
    EXPECT_FLOAT_EQ(sphere->GetShape()->getGeometry().radius, 1.5f) << "the largest axis, unsigned";
    EXPECT_EQ(sphere->GetShape()->getGeometry().halfHeight, 0.0f);
    sphere->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(sphere->GetShape()->getGeometry().radius, 0.5f) << "a scale change resizes it";
    // A zero radius is raised to 1e-5, so the shape keeps a positive size.
    sphere->SetRadius(0.0f);
    EXPECT_FLOAT_EQ(sphere->GetScaledRadius(), 1e-5f);

    TestCapsuleCollider* capsule = MakeCapsule(Vector3f(3, 0, 0), Vector3f(2, 1, 3));
    // Direction 0 lays the capsule along x. The x scale then stretches the height, and the larger
    // of the y and z scales sizes the radius.
    capsule->SetDirection(0);
    ASSERT_NE(capsule->GetShape(), nullptr);
    // Length |2 x 2| = 4, radius 0.5 x 3 = 1.5, cylinder 4 - 3 = 1.
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().radius, 1.5f);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().halfHeight, 0.5f);
    // 6 x 2 = 12 in length, less the two caps of 1.5, leaves a cylinder of 9 and so a half height
    // of 4.5.
    capsule->SetHeight(6.0f);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getGeometry().halfHeight, 4.5f);
    // Along z the kit's x-axis capsule is turned onto z.
    capsule->SetDirection(2);
    Vector3f position;
    Quaternionf rotation;
    capsule->GetColliderWorldPose(position, rotation);
    EXPECT_EQ(position, Vector3f(3, 0, 0));
    // Turns the kit's own capsule axis by the pose. Either end may point along +z, as a capsule
    // looks the same both ways, hence the absolute value.
    const Vector3f axis = RotateVectorByQuat(rotation, Vector3f(1, 0, 0));
    EXPECT_NEAR(std::fabs(axis.z), 1.0f, 1e-6f);
}

TEST_F(ClothTest, SphereAndCapsuleCollidersBecomeTheClothsSpheresAndCapsulesAndFollowTheirColliders)
{
    Mesh* grid = Grid();
    TestCloth* cloth = MakeCloth(grid);
    // Moved off the origin so that world positions and positions in the cloth's frame differ, and
    // a missed conversion would show.
    cloth->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(1, 2, 0));
    FixTopRow(*cloth, 1.0f);
    TestSphereCollider* a = MakeSphere(Vector3f(1, 1, 0), 0.5f, Vector3f(1, 3, 2));
    TestSphereCollider* b = MakeSphere(Vector3f(2, 1, 0), 0.25f);
    TestSphereCollider* c = MakeSphere(Vector3f(1, 0, 1), 0.1f);
    BoxCollider* box = MakeBox("Box");
    TestCapsuleCollider* capsule = MakeCapsule(Vector3f(0, 0, 0));
    capsule->SetRadius(0.25f);
    // Pairs name colliders by instance ID, with 0 for no partner. Two different live spheres make
    // a capsule; anything else adds at most single spheres.
    const Cloth::SphereColliderPair pairs[] = {
        {a->GetInstanceID(), b->GetInstanceID()}, // a capsule between a and b
        {a->GetInstanceID(), 0},                  // a again: listed once
        {c->GetInstanceID(), c->GetInstanceID()}, // the same sphere twice: no capsule
        {box->GetInstanceID(), 123456},           // no sphere colliders: skipped
    };
    cloth->SetSphereColliders(pairs, 4);
    // The second entry is a sphere collider. It is no capsule collider and therefore adds nothing
    // to the counts below.
    const int32_t capsules[] = {capsule->GetInstanceID(), a->GetInstanceID()};
    cloth->SetCapsuleColliders(capsules, 2);
    cloth->Initialize();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Five spheres are a, b, c and the two ends of the capsule collider. Two capsules are the one
    // joining a to b and the capsule collider itself.
    EXPECT_EQ(cloth->GetKitCloth()->getNbCollisionSpheres(), 5u);
    EXPECT_EQ(cloth->GetKitCloth()->getNbCollisionCapsules(), 2u);

    // In the frame of the cloth's root at (1, 2, 0): the spheres a, b, c, then the capsule's two ends
    // (height 2, radius 0.25: cylinder 1.5 along y).
    struct
    {
        // Each centre is the world position less (1, 2, 0): b at (2, 1, 0) becomes (1, -1, 0). The
        // capsule's middle becomes (-1, -2, 0) and its ends lie 0.75 below and above it.
        Vector3f center;
        float radius;
    } expected[] = {
        {{0, -1, 0}, 1.5f},       {{1, -1, 0}, 0.25f},      {{0, -2, 1}, 0.1f},
        {{-1, -2.75f, 0}, 0.25f}, {{-1, -1.25f, 0}, 0.25f},
    };
    // Captures by reference, so changes made to expected further down count in the next call. The
    // order of the list matters too, since entries are compared by index.
    const auto check = [&](const char* when)
    {
        ASSERT_EQ(cloth->GetCollisionSpheres().size(), 5u) << when;
        for (size_t i = 0; i < 5; ++i)
        {
            const Cloth::CollisionSphere& sphere = cloth->GetCollisionSpheres()[i];
            EXPECT_NEAR(Magnitude(sphere.center - expected[i].center), 0.0f, 1e-5f)
                << when << " sphere " << i;
            EXPECT_FLOAT_EQ(sphere.radius, expected[i].radius) << when << " sphere " << i;
        }
    };
    check("at initialisation");

    std::vector<SkinnedVertex> skinned(kGrid * kGrid);
    for (int v = 0; v < kGrid * kGrid; ++v)
        skinned[size_t(v)] = SkinnedVertex{
            Vector3f(float(v % kGrid) * kSpacing, 0, float(v / kGrid) * kSpacing), Vector3f(0, 1, 0)};
    // No frame hook runs in this test, so it is the skinning update by itself that reads the
    // colliders' positions again.
    const auto update = [&]
    {
        m_Module.UpdateClothSkinning(cloth, &skinned[0].position, &skinned[0].normal, nullptr,
                                     int32_t(sizeof(SkinnedVertex)), false);
    };
    b->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(1, 0, 3));
    // World (1, 0, 3) less the cloth's (1, 2, 0).
    expected[1].center = Vector3f(0, -2, 3);
    update();
    check("after b moved");

    // A collider gone keeps its place without a radius, so the capsules still join the right spheres.
    DestroyObjectImmediate(a->GetGameObject(), true);
    // Entry 0 belonged to a. It is now expected as a sphere of radius 0 at the origin, while
    // entries 1 to 4 keep their numbers.
    expected[0].radius = 0.0f;
    expected[0].center = Vector3f(0, 0, 0);
    update();
    check("after a went");
    EXPECT_EQ(cloth->GetKitCloth()->getNbCollisionSpheres(), 5u);
    EXPECT_EQ(cloth->GetKitCloth()->getNbCollisionCapsules(), 2u);

    // Set anew, only the live ones are picked.
    cloth->SetSphereColliders(pairs, 4);
    // Left are b, c and the two capsule ends. With a gone, the first pair has a single live sphere
    // and makes no capsule, so the capsule collider's own is the one remaining.
    EXPECT_EQ(cloth->GetKitCloth()->getNbCollisionSpheres(), 4u);
    EXPECT_EQ(cloth->GetKitCloth()->getNbCollisionCapsules(), 1u);
}

TEST_F(ClothTest, ClearTransformMotionPutsTheParticlesOnTheSkinnedVerticesAtTheNextUpdate)
{
    Mesh* grid = Grid();
    TestCloth* cloth = MakeCloth(grid);
    FixTopRow(*cloth, 10.0f);
    cloth->Initialize();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    std::vector<SkinnedVertex> skinned(kGrid * kGrid);
    // The skinned vertices lie 3 units along x from where the particles start, so a teleport is
    // easy to tell from staying put.
    for (int v = 0; v < kGrid * kGrid; ++v)
        skinned[size_t(v)] = SkinnedVertex{
            Vector3f(float(v % kGrid) * kSpacing + 3.0f, 0, float(v / kGrid) * kSpacing), Vector3f(0, 1, 0)};
    const auto update = [&]
    {
        m_Module.UpdateClothSkinning(cloth, &skinned[0].position, &skinned[0].normal, nullptr,
                                     int32_t(sizeof(SkinnedVertex)), false);
    };
    // Index 87, column 7 of row 5: a free particle that starts at x = 0.7.
    const int probe = 5 * kGrid + 7;
    update();
    EXPECT_FLOAT_EQ(cloth->GetKitCloth()->getParticles()[probe].pos.x, 0.7f) << "no teleport unasked";
    // This call just leaves a request; the particles move during the update that follows.
    cloth->ClearTransformMotion();
    update();
    for (int v = 0; v < kGrid * kGrid; ++v)
    {
        const pkit::ClothParticle& current = cloth->GetKitCloth()->getParticles()[v];
        // The previous positions have to move along with the current ones, or the jump of 3 units
        // would count as motion in the next step.
        const pkit::ClothParticle& previous = cloth->GetKitCloth()->getPreviousParticles()[v];
        EXPECT_EQ(Vector3f(current.pos.x, current.pos.y, current.pos.z), skinned[size_t(v)].position) << v;
        EXPECT_EQ(Vector3f(previous.pos.x, previous.pos.y, previous.pos.z), skinned[size_t(v)].position)
            << "no motion carried over, particle " << v;
        // An inverse weight of 0 marks a fixed particle and 1 a free one; the teleport may replace
        // positions but not these.
        EXPECT_EQ(current.invWeight, v < kGrid ? 0.0f : 1.0f) << "weights kept, particle " << v;
    }
    // Asked once, done once.
    skinned[probe].position.x += 1.0f;
    update();
    EXPECT_FLOAT_EQ(cloth->GetKitCloth()->getParticles()[probe].pos.x, 3.7f);
}

// The late-frame hook skins the renderer that carries the cloth, drives the cloth with it and keeps
// the written-back vertices (and their bounds) in the renderer.
TEST_F(ClothTest, TheLateFrameSkinsTheClothsRendererAndKeepsTheSimulatedVertices)
{
    Mesh* grid = Grid();
    TestCloth* cloth = MakeCloth(grid);
    FixTopRow(*cloth, 2.0f);
    // A sphere collider where the grid's middle would be after 1 s of swinging down without it.
    const Vector3f centre(0.72f, -0.8f, -0.61f);
    // The centre lies about 1.0 from the fixed row's line, as 0.8 and 0.61 are the sides of that
    // distance. That is within the grid's length of 1.5, on the side where z is negative, so the
    // cloth meets it after swinging through.
    const Cloth::SphereColliderPair pair{MakeSphere(centre, 0.3f)->GetInstanceID(), 0};
    cloth->SetSphereColliders(&pair, 1);
    cloth->SetSolverFrequency(240);
    cloth->Initialize();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    SkinnedMeshRenderer& renderer = RendererOf(*cloth);
    // The hook has to find the renderer by itself here, as the test makes no skinning call of its
    // own.
    ASSERT_TRUE(renderer.IsInSkinnedList());
    // Messages from the set-up are dropped, so the check at the end speaks for the 60 frames
    // alone.
    Log().clear();
    for (int frame = 1; frame <= 60; ++frame)
    {
        m_Time->BeginFrame(double(frame) / 60.0);
        CallPlayerLoopHook(kHookPhysicsFrameStep);
    }
    const dynamic_array<uint8_t>& bytes = renderer.GetReadbackBytes();
    // The buffer has the mesh's own vertex layout rather than SkinnedVertex, so the step between
    // vertices is taken from the mesh's first stream.
    const uint32_t stride = grid->GetVertexData().GetStream(0).stride;
    ASSERT_EQ(bytes.size(), size_t(stride) * kGrid * kGrid);
    float lowest = 0.0f;
    for (int v = 0; v < kGrid * kGrid; ++v)
    {
        Vector3f p;
        // The position is read from the start of the vertex. Copying the bytes avoids treating a
        // raw byte buffer as an array of vectors.
        std::memcpy(&p, bytes.data() + size_t(stride) * size_t(v), sizeof(p));
        if (v < kGrid)
            EXPECT_EQ(p.y, 0.0f) << "the fixed row stays, vertex " << v;
        else
            EXPECT_LT(p.y, 0.0f) << "vertex " << v << " fell";
        lowest = std::min(lowest, p.y);
    }
    // Called before the bounds are read, so that they are compared in their state after the last
    // frame.
    renderer.UpdateTransformInfo();
    EXPECT_NEAR(renderer.GetLocalBounds().GetMin().y, lowest, 1e-5f) << "the bounds follow the cloth";
    EXPECT_LT(lowest, -0.5f) << "the cloth fell";
    const pkit::ClothParticle* particles = cloth->GetKitCloth()->getParticles();
    // The particles are in the cloth's frame and centre is in the world; the two can be compared
    // directly because the cloth's object was left at the origin.
    for (int v = kGrid; v < kGrid * kGrid; ++v)
        EXPECT_GE(Magnitude(Vector3f(particles[v].pos.x, particles[v].pos.y, particles[v].pos.z) - centre),
                  0.3f - 2e-3f)
            << "particle " << v << " stays outside the sphere collider";
    EXPECT_TRUE(Log().empty());
}
} // namespace
