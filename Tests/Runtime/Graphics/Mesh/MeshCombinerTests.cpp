/*
 * Combines small quads with CombineMeshes and checks the joined vertices, indices, sub-meshes and
 * skins, as well as which inputs are skipped or refused. BuildQuad, Scale and Skin make the
 * inputs, and the fixture supplies two quads with different channels plus an output mesh. Many
 * tests combine into an output that already holds something, because a refusal must leave it
 * unchanged and a success must leave no trace of it. Log messages are compared in order, so tests
 * clear the capture between steps.
 */
#include "Runtime/Graphics/Mesh/MeshCombiner.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A unit quad in the xy plane at x offset, two triangles 0 1 2, 0 2 3.
void BuildQuad(Mesh& mesh, const char* name, float offset, bool withNormals, int32_t uvSets)
{
    mesh.SetName(name);
    const std::vector<Vector3f> positions = {
        {offset, 0, 0}, {offset + 1, 0, 0}, {offset + 1, 1, 0}, {offset, 1, 0}};
    ASSERT_TRUE(mesh.SetVertices(positions.data(), 4));
    if (withNormals)
    {
        const std::vector<Vector3f> normals(4, Vector3f(0, 0, -1));
        ASSERT_TRUE(mesh.SetNormals(normals.data(), 4));
    }
    for (int32_t set = 0; set < uvSets; ++set)
    {
        // Each pair tells its set and vertex: vertex 2 of set 1 holds (12, 1). A value copied from
        // the wrong set or vertex is therefore easy to recognise.
        std::vector<float> uv;
        for (int v = 0; v < 4; ++v)
            uv.insert(uv.end(), {float(set * 10 + v), float(set)});
        ASSERT_TRUE(mesh.SetUVs(set, uv.data(), 2, 4));
    }
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh.SetTriangles(indices, 6, 0));
}

std::vector<int32_t> Indices(const Mesh& mesh, uint32_t subMesh)
{
    dynamic_array<int32_t> out(kMemTempAlloc);
    mesh.GetTriangles(subMesh, out);
    return std::vector<int32_t>(out.begin(), out.end());
}

// Puts the factors on the diagonal. An odd number of negative factors makes the matrix a mirror.
Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = x;
    m.Get(1, 1) = y;
    m.Get(2, 2) = z;
    return m;
}

// Holds two quads that differ on purpose in their channels: first has normals and two texture
// coordinate sets, second has no normals and one set. Joining them therefore has to fill in what
// second lacks.
class MeshCombinerTest : public LogTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first so that the log capture is in place before the meshes are
        // built.
        LogTest::SetUp();
        BuildQuad(first, "first", 0, true, 2);
        BuildQuad(second, "second", 5, false, 1);
        output.SetName("output");
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            messages.push_back(entry.message);
        return messages;
    }
    // Returns first and second with sub-mesh 0 of each; the matrix applies to second alone. The
    // instances point at the fixture's meshes, so a change made to those meshes afterwards is seen
    // by the combine.
    std::vector<CombineInstance> Instances(Matrix4x4f secondMatrix = Matrix4x4f())
    {
        std::vector<CombineInstance> instances(2);
        instances[0].mesh = &first;
        instances[1].mesh = &second;
        instances[1].transform = secondMatrix;
        return instances;
    }

    Mesh first, second, output;
};

TEST_F(MeshCombinerTest, TwoQuadsMergeIntoEightVerticesAndTwelveIndices)
{
    const std::vector<CombineInstance> instances = Instances();
    ASSERT_TRUE(CombineMeshes(instances.data(), instances.size(), output, true, true));
    EXPECT_EQ(output.GetVertexCount(), 8u);
    ASSERT_EQ(output.GetSubMeshCount(), 1u);
    // The second quad's indices are raised by the four vertices before it, so 0 1 2 becomes 4 5 6.
    EXPECT_EQ(Indices(output, 0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // Normals: the second quad has none and gets (0, 1, 0).
    std::vector<Vector3f> normals(8);
    ASSERT_TRUE(output.GetNormals(normals.data()));
    EXPECT_EQ(normals[0], Vector3f(0, 0, -1));
    EXPECT_EQ(normals[7], Vector3f(0, 1, 0));
    // Texture coordinate set 1: the second quad repeats its set 0.
    std::vector<float> uv1(16);
    ASSERT_TRUE(output.GetUVs(1, 2, uv1.data()));
    // Set 1 of the first quad starts at 10. The second quad starts at float 8, after four vertices
    // of two floats.
    EXPECT_EQ(uv1[0], 10.0f);
    EXPECT_EQ(uv1[8 + 2], 1.0f); // second quad, vertex 1, from its set 0
    // The second quad spans x from 5 to 6, and the default matrix leaves it there.
    EXPECT_EQ(output.GetBounds().GetMax().x, 6.0f);
    EXPECT_TRUE(Messages().empty());

    // Without merging, one sub-mesh per instance with the raised indices.
    ASSERT_TRUE(CombineMeshes(instances.data(), instances.size(), output, false, true));
    ASSERT_EQ(output.GetSubMeshCount(), 2u);
    // The sub-meshes share one vertex buffer, so the second one's indices still start at 4.
    EXPECT_EQ(Indices(output, 1), (std::vector<int32_t>{4, 5, 6, 4, 6, 7}));
}

TEST_F(MeshCombinerTest, AMirroredInstanceKeepsItsVerticesAndReversesItsIndices)
{
    // A factor of -1 on x mirrors the quad and would turn its triangles to face the other way, so
    // the index order has to be reversed to make up for it.
    const std::vector<CombineInstance> instances = Instances(Scale(-1, 1, 1));
    for (bool useMatrices : {true, false})
    {
        ASSERT_TRUE(CombineMeshes(instances.data(), instances.size(), output, true, useMatrices));
        // The whole index list of the second quad is read backwards, 4 5 6 4 6 7 becoming 7 6 4 6
        // 5 4, which swaps the triangles as well as their winding. The same holds with useMatrices
        // off, where the positions stay unmirrored.
        EXPECT_EQ(Indices(output, 0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 7, 6, 4, 6, 5, 4}))
            << useMatrices;
        std::vector<Vector3f> positions(8);
        ASSERT_TRUE(output.GetVertices(positions.data()));
        // Vertex 5 is vertex 1 of the second quad, at x = 6 before mirroring.
        EXPECT_EQ(positions[5].x, useMatrices ? -6.0f : 6.0f);
    }
    // A uniform scale leaves the normals unit length; a non-uniform one renormalises them.
    std::vector<CombineInstance> scaled = Instances();
    for (const Matrix4x4f& matrix : {Scale(2, 2, 2), Scale(1, 3, 0.5f)})
    {
        // Only the first instance is scaled, as it is the one with normals of its own. Multiplying
        // (0, 0, -1) by the uniform matrix alone would give it length 2, so the length has to be
        // corrected there too.
        scaled[0].transform = matrix;
        ASSERT_TRUE(CombineMeshes(scaled.data(), scaled.size(), output, true, true));
        std::vector<Vector3f> normals(8);
        ASSERT_TRUE(output.GetNormals(normals.data()));
        EXPECT_NEAR(Magnitude(normals[0]), 1.0f, 1e-5f);
        EXPECT_NEAR(normals[0].z, -1.0f, 1e-5f);
    }
}

TEST_F(MeshCombinerTest, BadInstancesAreSkippedAndBadOutputsLeftAsTheyWere)
{
    // The temporary vector lives until the call has returned, so its data pointer stays valid
    // throughout.
    ASSERT_TRUE(CombineMeshes(Instances().data(), 2, output, true, true));
    const std::vector<int32_t> before = Indices(output, 0);

    // The output among the inputs: an error, nothing changed, even after valid instances.
    std::vector<CombineInstance> withOutput = Instances();
    // Placed last, so the instances before it are valid and the output must still be untouched
    // when this one is found.
    withOutput.push_back(CombineInstance{&output, 0, Matrix4x4f()});
    EXPECT_FALSE(CombineMeshes(withOutput.data(), withOutput.size(), output, true, true));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Cannot combine into a mesh that is also in the CombineInstances input: output"}));
    EXPECT_EQ(output.GetVertexCount(), 8u);
    EXPECT_EQ(Indices(output, 0), before);

    // Null, a bad sub-mesh, an unreadable mesh and an empty one are skipped.
    m_Capture.entries.clear();
    Mesh locked, empty;
    BuildQuad(locked, "locked", 0, false, 0);
    locked.SetReadable(false);
    std::vector<CombineInstance> skipped = {{nullptr, 0, Matrix4x4f()},
                                            {&first, 3, Matrix4x4f()},
                                            {&locked, 0, Matrix4x4f()},
                                            {&empty, 0, Matrix4x4f()},
                                            {&second, 0, Matrix4x4f()}};
    // Four of the five instances are skipped, and the call still succeeds with the one that is
    // left.
    ASSERT_TRUE(CombineMeshes(skipped.data(), skipped.size(), output, true, true));
    // The messages follow the order of the instances. The empty mesh is skipped without one.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Combine mesh instance 0 is null.",
                                        "Submesh index 3 is invalid for mesh first.",
                                        "Cannot combine mesh that does not allow access: locked"}));
    EXPECT_EQ(output.GetVertexCount(), 4u);

    // An output that does not allow access.
    m_Capture.entries.clear();
    output.SetReadable(false);
    EXPECT_FALSE(CombineMeshes(Instances().data(), 2, output, true, true));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Cannot combine into mesh that does not allow access: output"}));
    // These are the four vertices of the previous combine, as the refused call may not clear them.
    EXPECT_EQ(output.GetVertexCount(), 4u);
}

// Whether two meshes hold the same vertex layout and bytes, indices, sub-meshes, bounds and skin.
void ExpectSameMesh(const Mesh& actual, const Mesh& expected)
{
    const VertexData& a = actual.GetVertexData();
    const VertexData& e = expected.GetVertexData();
    // The checks on counts are ASSERTs because the code after them reads both meshes up to that
    // count.
    ASSERT_EQ(a.GetVertexCount(), e.GetVertexCount());
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        EXPECT_EQ(a.GetChannel(c), e.GetChannel(c)) << "channel " << c;
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(a.GetStream(s), e.GetStream(s)) << "stream " << s;
    ASSERT_EQ(a.GetDataSize(), e.GetDataSize());
    // Compares the whole buffer, so bytes between or after the channels must match as well.
    EXPECT_EQ(std::vector<uint8_t>(a.GetDataPtr(), a.GetDataPtr() + a.GetDataSize()),
              std::vector<uint8_t>(e.GetDataPtr(), e.GetDataPtr() + e.GetDataSize()));
    EXPECT_EQ(std::vector<uint8_t>(actual.GetIndexBuffer().begin(), actual.GetIndexBuffer().end()),
              std::vector<uint8_t>(expected.GetIndexBuffer().begin(), expected.GetIndexBuffer().end()));
    ASSERT_EQ(actual.GetSubMeshCount(), expected.GetSubMeshCount());
    for (size_t s = 0; s < actual.GetSubMeshCount(); ++s)
    {
        const SubMesh& x = actual.GetSubMesh(s);
        const SubMesh& y = expected.GetSubMesh(s);
        EXPECT_EQ(std::memcmp(&x.range, &y.range, sizeof(x.range)), 0) << "sub-mesh " << s;
        EXPECT_EQ(x.localAABB.m_Center, y.localAABB.m_Center);
        EXPECT_EQ(x.localAABB.m_Extent, y.localAABB.m_Extent);
    }
    EXPECT_EQ(actual.GetBounds().m_Center, expected.GetBounds().m_Center);
    EXPECT_EQ(actual.GetBounds().m_Extent, expected.GetBounds().m_Extent);
    // The instances combined by the caller have no skin, so one left over from an earlier combine
    // shows up as a count other than 0.
    EXPECT_EQ(actual.GetSkin().size(), expected.GetSkin().size());
}

// An output combined into before, of the same shape (its buffer rewritten in place) or another (laid out
// anew), ends as a fresh output does: no byte of what it held shows through.
TEST_F(MeshCombinerTest, AReusedOutputEndsAsAFreshOne)
{
    Mesh tinted, skinned;
    BuildQuad(tinted, "tinted", 2, false, 3);
    // 1.5 and -0.1 lie outside the 0 to 1 that a normalised byte can hold. Both outputs must treat
    // them alike.
    const std::vector<ColorRGBAf> colors(4, ColorRGBAf(0.2f, 0.4f, 1.5f, -0.1f));
    ASSERT_TRUE(tinted.SetColors(colors.data(), 4));
    const std::vector<Vector4f> tangents(4, Vector4f{0, 1, 0, -1});
    ASSERT_TRUE(tinted.SetTangents(tangents.data(), 4));
    BuildQuad(skinned, "skinned", 7, true, 1);
    std::vector<BoneInfluence> influences(4);
    ASSERT_TRUE(skinned.SetSkin(influences.data(), 4));
    // An identity bind pose. Influences without any bind pose would not give the combined mesh a
    // skin, and the case with a skin needs one.
    const Matrix4x4f pose = Scale(1, 1, 1);
    skinned.SetBindPoses(&pose, 1);

    std::vector<CombineInstance> wanted = Instances(Scale(-2, 1, 3));
    wanted.push_back({&tinted, 0, Scale(1, 2, 1)});
    // The same meshes in the same order as wanted but under other matrices: the layout and counts
    // agree while the contents differ.
    std::vector<CombineInstance> sameShape = Instances(Scale(5, 5, 5));
    sameShape.push_back({&tinted, 0, Matrix4x4f()});
    struct Case
    {
        const char* name;
        std::vector<CombineInstance> before;
        bool mergedBefore;
    };
    // The first case leaves the output new. The next two match the wanted shape, and the others
    // differ in channels and vertex count, in having a skin, or in having three sub-meshes where
    // one is wanted.
    const Case cases[] = {
        {"nothing", {}, true},
        {"the same instances", wanted, true},
        {"the same shape elsewhere", sameShape, true},
        {"fewer channels and vertices", {{&second, 0, Matrix4x4f()}}, true},
        {"a skin", {{&skinned, 0, Matrix4x4f()}, {&first, 0, Matrix4x4f()}}, true},
        {"a sub-mesh each", sameShape, false},
    };
    // The reference is combined once into a new mesh, and each reused output is compared with it.
    Mesh fresh;
    ASSERT_TRUE(CombineMeshes(wanted.data(), wanted.size(), fresh, true, true));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh reused;
        const bool combined =
            c.before.empty() || CombineMeshes(c.before.data(), c.before.size(), reused, c.mergedBefore, true);
        ASSERT_TRUE(combined);
        ASSERT_TRUE(CombineMeshes(wanted.data(), wanted.size(), reused, true, true));
        ExpectSameMesh(reused, fresh);
    }
}

// 16-bit indices address 65535 vertices: one more would wrap them.
TEST_F(MeshCombinerTest, MoreVerticesThanSixteenBitIndicesAddressAreRefused)
{
    struct Case
    {
        uint32_t a, b;
        bool accepted;
    };
    // 40000 + 25535 = 65535 vertices are accepted, with 65534 as the highest index. Both refused
    // cases reach 65536: in one both meshes are large, in the other a single vertex tips the sum.
    const Case cases[] = {{40000, 25535, true}, {40000, 25536, false}, {65535, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        Mesh a, b, target;
        target.SetName("big");
        for (auto [mesh, count] : {std::pair{&a, c.a}, std::pair{&b, c.b}})
        {
            std::vector<Vector3f> positions(count);
            ASSERT_TRUE(mesh->SetVertices(positions.data(), count));
            // The triangle names the last vertex of its mesh, so after joining, the final index
            // should be the total minus one. An index that wrapped would show up there.
            const uint32_t last = count - 1, triangle[] = {0, last, last};
            ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0));
        }
        // Gives the target known contents, so that a refusal can be seen to leave its four
        // vertices and six indices alone.
        BuildQuad(target, "big", 0, false, 0);
        m_Capture.entries.clear();
        const CombineInstance instances[] = {{&a, 0, Matrix4x4f()}, {&b, 0, Matrix4x4f()}};
        EXPECT_EQ(CombineMeshes(instances, 2, target, true, false), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(target.GetVertexCount(), c.a + c.b);
            EXPECT_EQ(Indices(target, 0).back(), int32_t(c.a + c.b - 1));
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u);
        // The message has to name the output mesh.
        EXPECT_NE(Messages()[0].find("big"), std::string::npos);
        EXPECT_EQ(target.GetVertexCount(), 4u);
        EXPECT_EQ(Indices(target, 0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    }
}
} // namespace

// Gives a mesh of four vertices influences naming bones 0 and 1 (vertex v weighs 0.25 v on bone 1),
// `poses` bind poses moving by 1, 2, ... along x and `hashes` bone-name hashes 100, 101, ...
void Skin(Mesh& mesh, uint32_t poses, uint32_t hashes, uint32_t root)
{
    std::vector<BoneInfluence> influences(4);
    for (int v = 0; v < 4; ++v)
    {
        // The two weights add up to 1: vertex 0 has 1 and 0, vertex 3 has 0.25 and 0.75. Differing
        // weights show whether influences stay with their vertices.
        influences[v].weight[0] = 1.0f - 0.25f * float(v);
        influences[v].weight[1] = 0.25f * float(v);
        influences[v].boneIndex[1] = 1;
    }
    ASSERT_TRUE(mesh.SetSkin(influences.data(), 4));
    std::vector<Matrix4x4f> bindPoses(poses);
    // The x offset identifies each pose, and it starts again at 1 for each mesh, which the check
    // on the joined poses relies on.
    for (uint32_t i = 0; i < poses; ++i)
        bindPoses[i].SetTranslate(Vector3f(float(i + 1), 0, 0));
    mesh.SetBindPoses(bindPoses.data(), poses);
    std::vector<uint32_t> names(hashes);
    for (uint32_t i = 0; i < hashes; ++i)
        names[i] = 100 + i;
    mesh.SetBoneNameHashes(names.data(), hashes, root);
}

TEST_F(MeshCombinerTest, SkinsJoinWithBoneIndicesRaisedPastTheBindPosesBefore)
{
    // first: 2 poses and their names; second: no skin; third: 3 poses, names that do not match them.
    Mesh third;
    BuildQuad(third, "third", 9, false, 0);
    // Two poses here mean that the third mesh's bones 0 and 1 must become 2 and 3 in the output.
    Skin(first, 2, 2, 77);
    Skin(third, 3, 1, 88);
    std::vector<CombineInstance> instances = Instances();
    instances.push_back({&third, 0, Matrix4x4f()});
    ASSERT_TRUE(CombineMeshes(instances.data(), instances.size(), output, true, true));
    const auto& skin = output.GetSkin();
    ASSERT_EQ(skin.size(), 12u);
    struct Expected
    {
        uint32_t vertex;
        float weight0, weight1;
        int32_t bone0, bone1;
    };
    // Vertices 4 to 7 come from the quad without a skin and get zero weights on bone 0. They still
    // need entries, because the skin holds one influence per vertex.
    const Expected expected[] = {
        {0, 1, 0, 0, 1}, {3, 0.25f, 0.75f, 0, 1}, {4, 0, 0, 0, 0},
        {7, 0, 0, 0, 0}, {8, 1, 0, 2, 3},         {11, 0.25f, 0.75f, 2, 3},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.vertex);
        EXPECT_EQ(skin[e.vertex].weight[0], e.weight0);
        EXPECT_EQ(skin[e.vertex].weight[1], e.weight1);
        EXPECT_EQ(skin[e.vertex].boneIndex[0], e.bone0);
        EXPECT_EQ(skin[e.vertex].boneIndex[1], e.bone1);
    }
    const auto& poses = output.GetBindPoses();
    ASSERT_EQ(poses.size(), 5u);
    // Poses 0 and 1 move by 1 and 2, and poses 2 to 4 by 1, 2 and 3, the third mesh's own values
    // in their order.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(poses[i].Get(0, 3), i < 2 ? float(i + 1) : float(i - 1)) << i;
    const auto& names = output.GetBoneNameHashes();
    // The third mesh has one name for three poses, so its name is dropped and zeros take the three
    // places. This keeps the names in step with the five poses.
    EXPECT_EQ(std::vector<uint32_t>(names.begin(), names.end()), (std::vector<uint32_t>{100, 101, 0, 0, 0}));
    // The root comes from the first mesh with a skin, 77, and not from the third, 88.
    EXPECT_EQ(output.GetRootBoneNameHash(), 77u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MeshCombinerTest, WithoutAMeshHavingInfluencesAndBindPosesTheOutputHasNoSkin)
{
    // Influences without bind poses do not make a skin; neither do bind poses alone.
    Skin(first, 0, 0, 77);
    std::vector<Matrix4x4f> pose(1);
    second.SetBindPoses(pose.data(), 1);
    const std::vector<CombineInstance> instances = Instances();
    ASSERT_TRUE(CombineMeshes(instances.data(), instances.size(), output, true, true));
    // Lacking a skin is no reason to skip a mesh: both quads are still combined.
    EXPECT_EQ(output.GetVertexCount(), 8u);
    EXPECT_TRUE(output.GetSkin().empty());
}
