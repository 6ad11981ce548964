/*
 * Checks how meshes become kit collision meshes: which submesh topologies are accepted, what
 * welding and mirroring do to vertices and winding, how far a convex hull is reduced, and how
 * cooked bytes pass through the physics module and a memory stream. A kit mesh created directly
 * belongs to the test, which has to release it, while the shared ones belong to the Mesh that
 * caches them. Several tests end by checking that the kit counts no meshes left.
 */
#include "PhysicsMeshFixture.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsModule.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A tetrahedron around the origin with outward-wound faces.
const std::vector<Vector3f> kTetra = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
const std::vector<uint32_t> kTetraFaces = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};

class CollisionMeshCookingTest : public PhysicsMeshFixture
{
};

TEST_F(CollisionMeshCookingTest, SubMeshTopologiesAndTheirMessages)
{
    const std::string usage = "Please use either \"TriangleStrip\" or \"Triangles\".";
    struct Case
    {
        int32_t topology;
        std::vector<uint32_t> indices;
        uint32_t triangles; // 0: extraction fails with message
        std::string message;
    };
    const Case cases[] = {
        {kTopologyTriangles, {0, 1, 2, 0, 3, 1}, 2, ""},
        // Positions 1, 2 and 4 of the strip repeat an index; 0, 3 and 5 remain.
        {kTopologyTriangleStrip, {0, 1, 2, 2, 3, 1, 3, 0}, 3, ""},
        {kTopologyQuads,
         {0, 1, 2, 3},
         0,
         "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". " + usage +
             " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings."},
        {kTopologyLines,
         {0, 1, 2, 3},
         0,
         "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Lines\". " + usage},
        {kTopologyPoints,
         {0, 1, 2},
         0,
         "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Points\". " + usage},
    };
    for (const Case& c : cases)
    {
        // The checks below count messages, so those of the previous case have to go first.
        Log().clear();
        Mesh* mesh = MakeMesh("Shape", kTetra, {c.indices}, {c.topology});
        dynamic_array<Vector3f> vertices(kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
        const bool extracted = ExtractCollisionMeshData(*mesh, vertices, indices, remap);
        if (c.message.empty())
        {
            ASSERT_TRUE(extracted) << c.topology;
            EXPECT_TRUE(Log().empty());
            // A strip comes out as separate triangles: its eight indices leave three usable
            // triangles, so nine indices.
            ASSERT_EQ(indices.size(), 3 * c.triangles);
            for (size_t t = 0; t < indices.size(); t += 3)
                EXPECT_TRUE(indices[t] != indices[t + 1] && indices[t + 1] != indices[t + 2] &&
                            indices[t] != indices[t + 2]);
            // The caller owns the result. A missed release would show in the mesh count at the end
            // of the test.
            auto* kit = static_cast<pkit::TriangleMesh*>(CreateCollisionMesh(*mesh, false, nullptr, 0));
            ASSERT_NE(kit, nullptr);
            EXPECT_EQ(kit->getNbTriangles(), c.triangles);
            kit->release();
        }
        else
        {
            EXPECT_FALSE(extracted) << c.topology;
            ASSERT_EQ(Log().size(), 1u) << c.topology;
            EXPECT_EQ(Log()[0], c.message + Description("Shape"));
            EXPECT_EQ(CreateCollisionMesh(*mesh, false, nullptr, 0), nullptr);
        }
    }
    EXPECT_EQ(Kit().getNbTriangleMeshes(), 0u);
}

TEST_F(CollisionMeshCookingTest, ANonReadableMeshOrOneWithoutVerticesMakesNoCollisionMesh)
{
    Mesh* hidden = MakeMesh("Hidden", kTetra, {kTetraFaces}, {kTopologyTriangles});
    hidden->SetReadable(false);
    EXPECT_EQ(CreateCollisionMesh(*hidden, true, nullptr, 0), nullptr);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "CollisionMeshData couldn't be created because the mesh has been marked as "
                        "non-accessible." +
                            Description("Hidden"));
    // Having no vertices is treated as an ordinary case and not as an error, so the log still
    // holds just the entry from the hidden mesh.
    Mesh* empty = Produce<Mesh>();
    EXPECT_EQ(CreateCollisionMesh(*empty, false, nullptr, 0), nullptr);
    EXPECT_EQ(Log().size(), 1u) << "no vertices is no collision mesh, silently";
}

TEST_F(CollisionMeshCookingTest, CookedTrianglesReadBackWeldedAndMirroredOnesFlipped)
{
    // The tetrahedron with its first vertex doubled: welding merges them.
    std::vector<Vector3f> doubled = kTetra;
    // The copy gets index 4 and the first face uses it in place of 0, so a cook without welding
    // would show five vertices instead of four.
    doubled.push_back(kTetra[0]);
    const std::vector<uint32_t> faces = {4, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    Mesh* mesh = MakeMesh("Tetra", doubled, {faces}, {kTopologyTriangles});
    struct Case
    {
        int32_t transformType;
        // The x scale. The case with transform type 0 passes 0 here, which would flatten the mesh
        // if it were applied; vertex 0 is still expected at x = 1, so that type has to ignore the
        // matrix.
        float mirror;
        bool outward;
    };
    // A mirrored scale with the negative-scale bit flips the winding back outward.
    for (const Case c : {Case{0, 1, true}, Case{6, -1, true}, Case{2, -1, false}})
    {
        Matrix4x4f scale;
        scale.SetScale(Vector3f(c.mirror, 1, 1));
        auto* kit =
            static_cast<pkit::TriangleMesh*>(CreateCollisionMesh(*mesh, false, &scale, c.transformType));
        ASSERT_NE(kit, nullptr);
        ASSERT_EQ(kit->getNbVertices(), 4u);
        ASSERT_EQ(kit->getNbTriangles(), 4u);
        for (uint32_t t = 0; t < 4; ++t)
        {
            const uint16_t* tri = kit->getTriangles() + 3 * t;
            const pkit::Vec3 a = kit->getVertex(tri[0]), b = kit->getVertex(tri[1]),
                             d = kit->getVertex(tri[2]);
            const Vector3f ab(b.x - a.x, b.y - a.y, b.z - a.z), ad(d.x - a.x, d.y - a.y, d.z - a.z);
            // Around the origin, an outward normal points the same way as the face's centre. The
            // first face has normal (4, 4, -4) and centre (1/3, 1/3, -1/3), dot product 4. With x
            // negated and the winding left alone they become (4, -4, 4) and (-1/3, 1/3, -1/3), dot
            // product -4, which is the inward case.
            const Vector3f normal = Cross(ab, ad);
            const Vector3f centre((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3, (a.z + b.z + d.z) / 3);
            EXPECT_EQ(Dot(normal, centre) > 0, c.outward) << c.transformType << " " << t;
            // The remap leads from a cooked triangle to its source triangle. None is dropped here,
            // so it stays the identity.
            EXPECT_EQ(kit->getTrianglesRemap()[t], t);
        }
        if (c.transformType == 0)
        {
            EXPECT_EQ(kit->getVertex(0).x, 1.0f) << "welded in first-seen order";
        }
        kit->release();
    }
    EXPECT_EQ(Kit().getNbTriangleMeshes(), 0u);
}

TEST_F(CollisionMeshCookingTest, AConvexCookOfADenseSphereKeepsAtMost256Vertices)
{
    std::vector<Vector3f> sphere;
    for (int i = 0; i < 1000; ++i)
    {
        // Lays the points along a spiral, each turned about 137.5 degrees from the last. The half
        // step keeps y between 0.999 and -0.999, off the poles, so r stays above zero.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / 1000.0f, r = std::sqrt(1.0f - y * y);
        sphere.emplace_back(r * std::cos(2.39996f * float(i)), y, r * std::sin(2.39996f * float(i)));
    }
    std::vector<uint32_t> triangles;
    // These triangles just group neighbours in the list and form no closed surface; the test is
    // about the hull of the points. The last i is 996, giving 333 triangles over points 0 to 998.
    for (uint32_t i = 0; i + 2 < 1000; i += 3)
        triangles.insert(triangles.end(), {i, i + 1, i + 2});
    Mesh* mesh = MakeMesh("Sphere", sphere, {triangles}, {kTopologyTriangles});
    auto* hull = static_cast<pkit::ConvexMesh*>(CreateCollisionMesh(*mesh, true, nullptr, 0));
    ASSERT_NE(hull, nullptr);
    EXPECT_LE(hull->getNbVertices(), 256u);
    // The lower bound catches a hull that meets the limit by throwing away far more points than it
    // must.
    EXPECT_GT(hull->getNbVertices(), 128u);
    hull->release();
}

TEST_F(CollisionMeshCookingTest, StoredBytesCarryThePlatformAndReadBack)
{
    Mesh* mesh = MakeMesh("Tetra", kTetra, {kTetraFaces}, {kTopologyTriangles});
    pkit::Cooking& cooking = *GetPhysicsCooking();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (bool convex : {false, true})
    {
        // The target platform is one of the cooker's shared parameters. Cooking for ARM must
        // therefore mark the header and still leave the cooker set to PC for whoever cooks next.
        ASSERT_TRUE(m_Module.CookCollisionMeshData(*mesh, convex, pkit::kPlatformARM, bytes));
        ASSERT_GE(bytes.size(), sizeof(pkit::CookedMeshHeader));
        pkit::CookedMeshHeader header;
        std::memcpy(&header, bytes.data(), sizeof(header));
        EXPECT_EQ(header.platform, pkit::kPlatformARM);
        EXPECT_EQ(header.vertexCount, 4u);
        EXPECT_EQ(cooking.getParams().targetPlatform, uint32_t(pkit::kPlatformPC)) << "parameters restored";
        void* kit =
            m_Module.CreateCollisionMeshFromData(convex ? 1 : 0, bytes.data(), uint32_t(bytes.size()));
        ASSERT_NE(kit, nullptr);
        // Data that is even one byte short has to be refused with null.
        EXPECT_EQ(
            m_Module.CreateCollisionMeshFromData(convex ? 1 : 0, bytes.data(), uint32_t(bytes.size()) - 1),
            nullptr)
            << "a cut stream";
        convex ? m_Module.ReleaseConvexMesh(kit) : m_Module.ReleaseTriangleMesh(kit);
    }
    Mesh* quads = MakeMesh("Quads", kTetra, {{0, 1, 2, 3}}, {kTopologyQuads});
    EXPECT_FALSE(m_Module.CookCollisionMeshData(*quads, false, pkit::kPlatformPC, bytes));
    // The buffer still held the convex cook from the loop, so a failed cook has to empty it and
    // not leave stale bytes behind.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Kit().getNbTriangleMeshes() + Kit().getNbConvexMeshes(), 0u);
}

TEST_F(CollisionMeshCookingTest, MemoryStreamsGrowAtCapacityAndReadOnlyWhatWasWritten)
{
    MemoryStream stream(nullptr, 8);
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(stream.write(eight, 8), 8u);
    EXPECT_EQ(stream.GetCapacity(), 8u + 4096u) << "a write that fills the block exactly still grows it";
    std::vector<uint8_t> big(5000, 9);
    // The first write left a capacity of 8 + 4096 = 4104. This one brings the contents to 5008
    // bytes, which does not fit, and the block grows by twice the write's length: 4104 + 10000 =
    // 14104.
    stream.write(big.data(), uint32_t(big.size()));
    EXPECT_EQ(stream.GetCapacity(), 8u + 4096u + 10000u);
    std::vector<uint8_t> out(20000, 0);
    EXPECT_EQ(stream.read(out.data(), uint32_t(out.size())), 5008u) << "never past the written bytes";
    EXPECT_EQ(out[7], 8);
    EXPECT_EQ(stream.read(out.data(), 1), 0u);

    MemoryStream over(eight, 5);
    EXPECT_EQ(over.read(out.data(), 100), 5u);
    EXPECT_EQ(over.write(eight, 1), 0u) << "the caller's bytes are not written";
}

TEST_F(CollisionMeshCookingTest, TheMeshCachesItsSharedKitMeshesAndReleasesThem)
{
    // The tetrahedron shifted by 1 on each axis, so the faces still fit. Vertex 0 moves from x = 1
    // to x = 2, which tells a fresh cook from a cached one.
    const std::vector<Vector3f> moved = {{2, 2, 2}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    Mesh* mesh = MakeMesh("Tetra", kTetra, {kTetraFaces}, {kTopologyTriangles}, true);
    void* triangles = mesh->GetSharedKitTriangleMesh();
    ASSERT_NE(triangles, nullptr);
    // The same pointer means that the second request cooked nothing new. The mesh keeps ownership,
    // so the test must not release it.
    EXPECT_EQ(mesh->GetSharedKitTriangleMesh(), triangles);
    ASSERT_NE(mesh->GetSharedKitConvexMesh(), nullptr);
    EXPECT_EQ(Kit().getNbTriangleMeshes(), 1u);
    EXPECT_EQ(Kit().getNbConvexMeshes(), 1u);
    // New vertices: the cooked copies of the old ones go.
    ASSERT_TRUE(mesh->SetVertices(moved.data(), 4));
    EXPECT_EQ(Kit().getNbTriangleMeshes(), 0u);
    ASSERT_NE(mesh->GetSharedKitTriangleMesh(), nullptr);
    EXPECT_EQ(static_cast<pkit::TriangleMesh*>(mesh->GetSharedKitTriangleMesh())->getVertex(0).x, 2.0f);
    EXPECT_FALSE(mesh->GetCookPerCollider());
    mesh->SetCookPerCollider(true);
    EXPECT_TRUE(mesh->GetCookPerCollider());
    DestroyObjectInstance(mesh);
    EXPECT_EQ(Kit().getNbTriangleMeshes() + Kit().getNbConvexMeshes(), 0u);
}
} // namespace
