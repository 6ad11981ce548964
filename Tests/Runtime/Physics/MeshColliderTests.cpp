/*
 * Checks how a MeshCollider turns its mesh, convex flag, scale and Rigidbody into a kit shape, and
 * when that shape is kept, rewritten, dropped or made again. MakeCollider builds the object and
 * assigns the mesh last; a test then changes one input and looks at the shape's geometry, at
 * KitMeshes() for the kit meshes still alive, and at Log() for refusals. Counts are compared
 * exactly, so a leaked copy and a needless one both fail. The refusal of a concave mesh on a
 * dynamic body is logged by a later fixed step, so Simulate has to run before that log is read.
 */
#include "PhysicsMeshFixture.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/HierarchyPaths.h"

#include <cmath>
#include <limits>

namespace
{
// A tetrahedron around the origin with outward-wound faces.
const std::vector<Vector3f> kTetra = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
// Order matters within each triple. For face 0, 1, 2 the edge cross product is (4, 4, -4) and the
// corner sum is (1, 1, -1), giving a dot product of 12; swapping two indices would make it
// negative and WoundOutward would fail.
const std::vector<uint32_t> kTetraFaces = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};

// Compared character for character, line break included, with the hierarchy path and mesh name
// appended after a space.
constexpr const char* kDynamicRefusal =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Orvel 5.\nIf you want to "
    "use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";

// A cooker that never makes a kit mesh.
class FailingCookerModule : public PhysicsModule
{
public:
    // Null is how cooking failure reaches the collider. The scale test installs this module for a
    // single scale change.
    void* CreateCollisionMesh(Mesh&, bool, const void*, int32_t) override { return nullptr; }
};

class MeshColliderTest : public PhysicsMeshFixture
{
protected:
    // The flag is passed on to MakeMesh; the test that destroys the mesh itself sets it to true.
    Mesh* Tetra(bool destroyedByTheTest = false)
    {
        return MakeMesh("Tetra", kTetra, {kTetraFaces}, {kTopologyTriangles}, destroyedByTheTest);
    }
    // Scale and convex flag are set while the collider has no mesh yet, so the first shape is
    // already made from their final values. Setting the mesh first would cook once for the
    // defaults and again for each change, and would disturb the log and mesh counts.
    static MeshCollider*
    MakeCollider(const char* name, Mesh* mesh, const Vector3f& scale = Vector3f(1, 1, 1), bool convex = false,
                 std::initializer_list<const char*> classes = {"Transform", "MeshCollider"})
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, classes);
        gameObject->GetTransform()->SetLocalScale(scale);
        auto* collider = static_cast<MeshCollider*>(gameObject->FindComponentOfClass(MeshCollider::kClassID));
        collider->SetConvex(convex);
        // A null mesh is passed on as instance ID 0.
        collider->SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0));
        return collider;
    }
    static Rigidbody* BodyOf(const MeshCollider& collider)
    {
        return static_cast<Rigidbody*>(collider.GetGameObject()->FindComponentOfClass(Rigidbody::kClassID));
    }
    // Gives null for a collider without a shape. Comparing the pointers of two colliders tells
    // whether they share one kit mesh.
    static pkit::TriangleMesh* TrianglesOf(const MeshCollider& collider)
    {
        return collider.GetShape() != nullptr ? collider.GetShape()->getGeometry().triangleMesh : nullptr;
    }
    // Reads through the shape without a check, so the collider must have one.
    static Vector3f MeshScaleOf(const MeshCollider& collider)
    {
        const pkit::Vec3 s = collider.GetShape()->getGeometry().meshScale;
        return Vector3f(s.x, s.y, s.z);
    }
    // Whether every triangle of the kit mesh faces away from the origin.
    static bool WoundOutward(const pkit::TriangleMesh& mesh)
    {
        for (uint32_t t = 0; t < mesh.getNbTriangles(); ++t)
        {
            // Indices lie in threes, so triangle 2 starts at index 6.
            const uint16_t* tri = mesh.getTriangles() + 3 * t;
            const pkit::Vec3 a = mesh.getVertex(tri[0]), b = mesh.getVertex(tri[1]),
                             c = mesh.getVertex(tri[2]);
            const Vector3f ab(b.x - a.x, b.y - a.y, b.z - a.z), ac(c.x - a.x, c.y - a.y, c.z - a.z);
            // The cross product is the face normal and the corner sum points from the origin to
            // the face, so a positive dot product means the face looks outward. This holds for a
            // solid around the origin, as the tetrahedron is. Zero also fails, which catches a
            // triangle collapsed to a line.
            if (Dot(Cross(ab, ac), Vector3f(a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z)) <= 0)
                return false;
        }
        return true;
    }
};

TEST_F(MeshColliderTest, ConvexAndConcaveCollidersGetTheirKitGeometry)
{
    Mesh* mesh = Tetra();
    MeshCollider* concave = MakeCollider("Concave", mesh);
    MeshCollider* convex = MakeCollider("Convex", mesh, Vector3f(1, 1, 1), true);
    ASSERT_NE(concave->GetShape(), nullptr);
    ASSERT_NE(convex->GetShape(), nullptr);
    EXPECT_EQ(concave->GetShape()->getGeometry().type, pkit::kGeometryTriangleMesh);
    EXPECT_EQ(convex->GetShape()->getGeometry().type, pkit::kGeometryConvexMesh);
    // All four corners of a tetrahedron lie on its hull, so none may be dropped.
    EXPECT_EQ(convex->GetShape()->getGeometry().convexMesh->getNbVertices(), 4u);
    // With no Rigidbody on the object, the shape hangs on a static actor.
    EXPECT_EQ(concave->GetShape()->getActor()->getType(), pkit::kActorRigidStatic);
    // Switching kinds makes the other one.
    concave->SetConvex(true);
    // The same collider now carries a hull, without its mesh being assigned again.
    EXPECT_EQ(concave->GetShape()->getGeometry().type, pkit::kGeometryConvexMesh);
    EXPECT_TRUE(Log().empty());
}

TEST_F(MeshColliderTest, RaysOntoATriangleMeshNameTheSourceTriangle)
{
    // Two triangles, both facing up.
    const std::vector<Vector3f> floor = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Index order 0, 2, 1 gives a normal along +y, as does 0, 3, 2. The shared edge is the
    // diagonal x = z.
    Mesh* mesh = MakeMesh("Floor", floor, {{0, 2, 1, 0, 3, 2}}, {kTopologyTriangles});
    MeshCollider* collider = MakeCollider("Floor", mesh);
    const struct
    {
        float x, z;
        // Position of the triangle in the source index list. The point (5, -5) lies on the side of
        // corner 1, so it belongs to triangle 0, and (-5, 5) lies on the side of corner 3,
        // triangle 1. Both are well off the diagonal, so the answer is never a tie.
        uint32_t face;
    } cases[] = {{5, -5, 0}, {-5, 5, 1}};
    for (const auto& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(GetIRaycast()->Raycast(Ray{Vector3f(c.x, 10, c.z), Vector3f(0, -1, 0)}, ~0u, 0, &hit,
                                           std::numeric_limits<float>::infinity()));
        EXPECT_EQ(hit.collider, collider);
        // Compared with the source order, so a cooker that reorders triangles has to map them
        // back.
        EXPECT_EQ(hit.faceIndex, c.face);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

TEST_F(MeshColliderTest, ConcaveUnderANonKinematicBodyWaitsForTheBodyToBecomeKinematic)
{
    Mesh* mesh = Tetra();
    MeshCollider* collider =
        MakeCollider("Level", mesh, Vector3f(1, 1, 1), false, {"Transform", "Rigidbody", "MeshCollider"});
    Rigidbody* body = BodyOf(*collider);
    // The collider exists without a shape: the body is not kinematic and the mesh is concave.
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(Log().empty()) << "the refusal is logged at the next fixed step";
    // Two steps, so that a refusal repeated on every step would show up as a second entry.
    PhysicsManager::Simulate();
    PhysicsManager::Simulate();
    ASSERT_EQ(Log().size(), 1u) << "once";
    EXPECT_EQ(Log()[0], std::string(kDynamicRefusal) + " " + FormatSceneHierarchyPath(collider) +
                            ", Mesh asset path \"\" Mesh name \"Tetra\"");

    // No step runs between this and the check below, so the shape has to be made inside the
    // setter.
    body->SetIsKinematic(true);
    ASSERT_NE(collider->GetShape(), nullptr) << "made again through \"ForceRecreateCollider\"";
    EXPECT_EQ(collider->GetShape()->getGeometry().type, pkit::kGeometryTriangleMesh);
    EXPECT_EQ(collider->GetRigidbody(), body);
    // Now the other order: the shape is already attached, so the flag change is turned down
    // instead of the shape being removed.
    body->SetIsKinematic(false);
    EXPECT_TRUE(body->GetIsKinematic()) << "the kit keeps a body with a triangle mesh kinematic";
    EXPECT_NE(collider->GetShape(), nullptr);
    ASSERT_EQ(Log().size(), 2u) << "the kit says why";
    EXPECT_EQ(Log()[1],
              "RigidDynamic::setRigidBodyFlag: an actor with a triangle-mesh simulation shape stays "
              "kinematic");
    // The collider still has its shape, so a further step has no refusal to report.
    PhysicsManager::Simulate();
    EXPECT_EQ(Log().size(), 2u);

    // A refusal cleaned up before the step is never logged.
    MeshCollider* second =
        MakeCollider("Second", mesh, Vector3f(1, 1, 1), false, {"Transform", "Rigidbody", "MeshCollider"});
    // Disabling comes before the step, so the pending refusal has to be withdrawn here.
    second->SetEnabled(false);
    PhysicsManager::Simulate();
    EXPECT_EQ(Log().size(), 2u);
}

// A kit mesh can be shared as long as the scale fits into the geometry's mesh scale. Otherwise the
// collider cooks a copy with the scale worked into the vertices and owns it.
TEST_F(MeshColliderTest, UniformAndAxisScalesShareTheMeshsKitMeshMirroredAndSkewedOnesCookTheirOwn)
{
    Mesh* mesh = Tetra();
    MeshCollider* unit = MakeCollider("Unit", mesh);
    ASSERT_NE(unit->GetShape(), nullptr);
    // The baseline for the counts below: the one mesh that unit uses and that other colliders may
    // share.
    EXPECT_EQ(KitMeshes(), 1u);
    const struct
    {
        const char* what;
        Vector3f scale;
        bool shared;
        // Scale left on the geometry. It equals the transform's scale for a shared mesh and is (1,
        // 1, 1) for an own copy, whose vertices already contain it; applying both would scale
        // twice.
        Vector3f meshScale;
    } cases[] = {
        {"uniform", {2, 2, 2}, true, {2, 2, 2}},
        {"along the axes", {1, 2, 3}, true, {1, 2, 3}},
        {"mirrored", {-1, 1, 1}, false, {1, 1, 1}},
        {"mirrored twice", {-1, -1, 1}, false, {1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        MeshCollider* collider = MakeCollider(c.what, mesh, c.scale);
        ASSERT_NE(collider->GetShape(), nullptr) << c.what;
        EXPECT_EQ(collider->UsesSharedKitMesh(), c.shared) << c.what;
        EXPECT_EQ(TrianglesOf(*collider) == TrianglesOf(*unit), c.shared) << c.what;
        EXPECT_EQ(MeshScaleOf(*collider), c.meshScale) << c.what;
        // One mirrored axis turns a solid inside out, so the cooked copy needs its winding
        // reversed. With (-1, 1, 1) the unreversed first face would give -12. Two mirrored axes
        // cancel out, so (-1, -1, 1) is cooked separately but must keep its winding.
        EXPECT_TRUE(WoundOutward(*TrianglesOf(*collider))) << c.what;
        // A shared case adds nothing to unit's mesh; an own copy makes two.
        EXPECT_EQ(KitMeshes(), c.shared ? 1u : 2u) << c.what;
        DestroyObjectImmediate(collider->GetGameObject(), true);
        EXPECT_EQ(KitMeshes(), 1u) << c.what << ": an own copy goes with its collider";
    }
    // A skew from a rotated child of a stretched parent.
    Orvel::GameObject* parent = CreateGameObject("Stretched", {"Transform"});
    parent->GetTransform()->SetLocalScale(Vector3f(1, 2, 1));
    Orvel::GameObject* child = CreateGameObject("Turned", {"Transform", "MeshCollider"});
    child->GetTransform()->SetParentWithFlags(parent->GetTransform(), kKeepLocalValues);
    Quaternionf turn;
    // A quaternion holds half the angle, so 0.3927 turns the child by about 45 degrees around z.
    // Seen along the child's axes the parent's stretch of 1 and 2 becomes 1.5 on the diagonal and
    // 0.5 beside it, which no per-axis scale can express.
    turn.z = std::sin(0.3927f);
    turn.w = std::cos(0.3927f);
    child->GetTransform()->SetLocalRotation(turn);
    auto* skewed = static_cast<MeshCollider*>(child->FindComponentOfClass(MeshCollider::kClassID));
    skewed->SetSharedMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    ASSERT_NE(skewed->GetShape(), nullptr);
    EXPECT_FALSE(skewed->UsesSharedKitMesh());
    // The shared mesh of unit and the skewed copy.
    EXPECT_EQ(KitMeshes(), 2u);
    // The mesh may ask every collider for its own copy.
    mesh->SetCookPerCollider(true);
    MeshCollider* own = MakeCollider("Own", mesh);
    EXPECT_FALSE(own->UsesSharedKitMesh());
    // Unit and the skewed collider keep what they had, and the new collider adds a third even
    // though its scale is plain.
    EXPECT_EQ(KitMeshes(), 3u);
}

TEST_F(MeshColliderTest, SkewWithinTheToleranceIsAMeshScale)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(1, 2, 3));
    EXPECT_FALSE(MeshCollider::NeedsBakedScale(scale, kNonUniformScaleTransform));
    // An entry off the diagonal is skew. Exactly 0.01 still counts as none, while 0.011 below is
    // too much.
    scale.Get(0, 1) = 0.01f;
    EXPECT_FALSE(MeshCollider::NeedsBakedScale(scale, kNonUniformScaleTransform));
    scale.Get(0, 1) = 0.011f;
    EXPECT_TRUE(MeshCollider::NeedsBakedScale(scale, kNonUniformScaleTransform));
    // The same matrix with the skew still in it: the transform type decides before the entries are
    // looked at.
    EXPECT_FALSE(MeshCollider::NeedsBakedScale(scale, kUniformScaleTransform)) << "only a non-uniform type";
    // NaN fails every ordered comparison, so the check has to ask whether the skew is within the
    // tolerance, not whether it is above it. Otherwise NaN would pass as a plain scale.
    scale.Get(0, 1) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(MeshCollider::NeedsBakedScale(scale, kNonUniformScaleTransform));
}

TEST_F(MeshColliderTest, ScaleChangesSwapTheKitMeshAndReleaseTheReplacedCopy)
{
    Mesh* mesh = Tetra();
    MeshCollider* collider = MakeCollider("Scaled", mesh, Vector3f(-1, 1, 1));
    ASSERT_FALSE(collider->UsesSharedKitMesh());
    pkit::Shape* shape = collider->GetShape();
    Transform& transform = *collider->GetGameObject()->GetTransform();
    // Still mirrored, so a new copy has to be cooked to replace the first.
    transform.SetLocalScale(Vector3f(-2, 1, 1));
    EXPECT_EQ(collider->GetShape(), shape) << "the geometry is rewritten in place";
    // The count of one also shows that the mesh has no shared kit mesh yet, since no collider has
    // needed it.
    EXPECT_EQ(KitMeshes(), 1u) << "the replaced copy is released";
    // Vertex 0 starts at x = 1, and the scale is in the vertices, hence -2.
    EXPECT_FLOAT_EQ(TrianglesOf(*collider)->getVertex(0).x, -2.0f);
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_TRUE(collider->UsesSharedKitMesh());
    EXPECT_EQ(MeshScaleOf(*collider), Vector3f(3, 3, 3));
    EXPECT_EQ(KitMeshes(), 1u) << "only the mesh's own";

    // No kit mesh for the new scale: the shape stays as it was.
    FailingCookerModule failing;
    // Going back to a mirrored scale needs a fresh copy, which sends the request to this module.
    SetIPhysics(&failing);
    transform.SetLocalScale(Vector3f(-1, 1, 1));
    // Put back before the assertions, because a failed ASSERT leaves the function and the global
    // would then point to a destroyed local.
    SetIPhysics(&m_Module);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0],
              "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.");
    EXPECT_EQ(collider->GetShape(), shape);
    // Neither the geometry nor its scale may be half changed: the scale of the last success is
    // still there.
    EXPECT_EQ(MeshScaleOf(*collider), Vector3f(3, 3, 3));
}

TEST_F(MeshColliderTest, AnOwnCopyIsReleasedWhenRefusedAndWhenItsBodyTakesTheShape)
{
    Mesh* mesh = Tetra();
    MeshCollider* collider =
        MakeCollider("Mirrored", mesh, Vector3f(-1, 1, 1), false, {"Transform", "Rigidbody", "MeshCollider"});
    EXPECT_EQ(collider->GetShape(), nullptr);
    // The copy cooked for the mirrored scale must not outlive the refusal, as no shape holds it.
    EXPECT_EQ(KitMeshes(), 0u);
    BodyOf(*collider)->SetIsKinematic(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(KitMeshes(), 1u);
    // The body goes and takes the shape with its actor: the collider stands alone with a new copy.
    DestroyObjectImmediate(BodyOf(*collider), true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getActor()->getType(), pkit::kActorRigidStatic);
    // One and not two: the copy used by the body's shape is gone and only the replacement lives.
    EXPECT_EQ(KitMeshes(), 1u);
    DestroyObjectImmediate(collider->GetGameObject(), true);
    EXPECT_EQ(KitMeshes(), 0u);
}

TEST_F(MeshColliderTest, ConcaveCollidersStaySolid)
{
    MeshCollider* collider = MakeCollider("Solid", Tetra());
    collider->SetIsTrigger(true);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "Triggers on concave MeshColliders are not supported");
    EXPECT_FALSE(collider->GetIsTrigger());
    // The refused request must also leave the kit shape's flags alone.
    EXPECT_NE(collider->GetShape()->getFlags() & pkit::kShapeSimulation, 0u);
    // A convex trigger may not turn concave.
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    EXPECT_TRUE(collider->GetIsTrigger());
    // Both settings are legal alone but not together, so whichever comes second is refused and
    // logged, and the earlier one stands.
    collider->SetConvex(false);
    EXPECT_EQ(Log().size(), 2u);
    EXPECT_TRUE(collider->GetConvex());
}

TEST_F(MeshColliderTest, DeletingTheMeshDropsTheShapeAndAColliderWithoutShapeRetriesOnMoves)
{
    Mesh* mesh = Tetra(true);
    MeshCollider* collider = MakeCollider("User", mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    // The collider still refers to the mesh, so it has to be told and let go of the shape at once.
    DestroyObjectInstance(mesh);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(KitMeshes(), 0u);

    // An empty mesh gives no shape, quietly; once it has triangles a move makes one.
    Mesh* empty = Produce<Mesh>();
    empty->SetName("Later");
    collider->SetSharedMesh(PPtr<Mesh>(empty->GetInstanceID()));
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(Log().empty());
    ASSERT_TRUE(empty->SetVertices(kTetra.data(), 4));
    empty->SetSubMeshCount(1);
    ASSERT_TRUE(empty->SetIndices(kTetraFaces.data(), 12, 0, kTopologyTriangles, 0));
    // Filling a mesh does not notify the colliders that use it.
    EXPECT_EQ(collider->GetShape(), nullptr);
    // The position has no bearing on the mesh; the move is merely the occasion for another try.
    collider->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_NE(collider->GetShape(), nullptr);
}

TEST_F(MeshColliderTest, AChangedMeshIsMadeAgainBySettingItOnceMore)
{
    Mesh* mesh = Tetra();
    MeshCollider* collider = MakeCollider("Follower", mesh);
    const pkit::TriangleMesh* before = TrianglesOf(*collider);
    collider->SetSharedMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    EXPECT_EQ(TrianglesOf(*collider), before) << "the same unchanged mesh: nothing to do";
    // The tetrahedron shifted by (1, 1, 1), so vertex 0 goes from x = 1 to x = 2 and tells old
    // from new.
    const std::vector<Vector3f> moved = {{2, 2, 2}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    ASSERT_TRUE(mesh->SetVertices(moved.data(), 4));
    EXPECT_FLOAT_EQ(TrianglesOf(*collider)->getVertex(0).x, 1.0f) << "the shape keeps the old kit mesh";
    collider->SetSharedMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    EXPECT_FLOAT_EQ(TrianglesOf(*collider)->getVertex(0).x, 2.0f);
    EXPECT_EQ(KitMeshes(), 1u) << "the old kit mesh went with the old shape";
}

TEST_F(MeshColliderTest, AConvexBodyFallsOntoAConcaveFloor)
{
    const std::vector<Vector3f> floor = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    Mesh* ground = MakeMesh("Floor", floor, {{0, 2, 1, 0, 3, 2}}, {kTopologyTriangles});
    MakeCollider("Floor", ground);
    // Convex, since a concave mesh would get no shape under this non-kinematic body.
    MeshCollider* rock = MakeCollider("Rock", Tetra(), Vector3f(0.5f, 0.5f, 0.5f), true,
                                      {"Transform", "Rigidbody", "MeshCollider"});
    rock->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(0, 3, 0));
    ASSERT_NE(rock->GetShape(), nullptr);
    for (int i = 0; i < 150; ++i)
        PhysicsManager::Simulate();
    const float y = rock->GetGameObject()->GetTransform()->GetPosition().y;
    // The half-size tetrahedron has its centre about 0.29 above the floor when lying on a face and
    // 0.5 when balanced on an edge, as it starts out. The bounds take in both and exclude falling
    // through or hanging in the air.
    EXPECT_GT(y, 0.2f);
    EXPECT_LT(y, 0.8f);
    EXPECT_TRUE(Log().empty());
}

TEST_F(MeshColliderTest, TheConvexFlagAndMeshRoundTrip)
{
    Mesh* mesh = Tetra();
    MeshCollider* collider = MakeCollider("Stored", mesh, Vector3f(1, 1, 1), true);
    MeshCollider* copy = RoundTrip(*collider);
    EXPECT_TRUE(copy->GetConvex());
    // The reference is compared by instance ID: the copy points to the same mesh, not to a
    // duplicate.
    EXPECT_EQ(copy->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
}
} // namespace
