/*
 * Checks the data a Mesh works out from its geometry: transformed copies, converted vertex
 * formats, bone-index limits, reduced skin influences, blend-shape bounds and raw channel or index
 * pointers. The tests build small meshes with BuildTestMesh, whose vertex i sits at (i, 0, 0),
 * change them through the setters and compare the getters' results with values worked out by hand.
 * The fixture is LogTest under another name, so m_Capture holds the messages of refused calls.
 * Where device buffers matter, a MeshUploadDevice is made current first and its uploaded bytes are
 * compared with the CPU form.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// Builds one vertex's skin entry from two lists that may differ in length. Slots past the end of a
// list keep whatever a default-initialised BoneInfluence holds. The copies do not check lengths,
// so neither list may be longer than its array.
BoneInfluence Influence(std::initializer_list<float> weights, std::initializer_list<int32_t> bones)
{
    BoneInfluence influence;
    std::copy(weights.begin(), weights.end(), influence.weight);
    std::copy(bones.begin(), bones.end(), influence.boneIndex);
    return influence;
}

void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

using MeshDerivedData = LogTest;
} // namespace

// Positions take the whole matrix, normals its inverse transpose and tangents
// its 3x3 part (both normalised, the tangent's sign kept); indices and skin
// come along, the bounds are the source's as they were.
TEST_F(MeshDerivedData, CopyTransformedMovesPositionsNormalsAndTangentsByTheirOwnRules)
{
    Mesh source;
    BuildTestMesh(source, 3, true, {{kTopologyTriangles, {0, 1, 2}}});
    const Vector3f normals[3] = {{0, 0, 1}, {1, 1, 0}, {0, 1, 0}};
    const Vector4f tangents[3] = {{1, 0, 0, -1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    ASSERT_TRUE(source.SetNormals(normals, 3));
    ASSERT_TRUE(source.SetTangents(tangents, 3));
    const BoneInfluence skin[3] = {Influence({1}, {0}), Influence({1}, {1}), Influence({0.5f, 0.5f}, {0, 1})};
    ASSERT_TRUE(source.SetSkin(skin, 3));
    // The copy is expected to repeat this box although its vertices move, so a box of the new
    // positions has to be recomputed.
    const AABB sourceBounds = source.GetBounds();

    // Scale x by 2, y by 1, z by 4, then move by (10, 20, 30).
    Matrix4x4f transform;
    // Get takes row, then column: scale on the diagonal, translation in column 3. The entries not
    // set here rely on the matrix starting as identity.
    transform.Get(0, 0) = 2;
    transform.Get(2, 2) = 4;
    transform.Get(0, 3) = 10;
    transform.Get(1, 3) = 20;
    transform.Get(2, 3) = 30;
    Mesh copy;
    copy.CopyTransformed(source, transform);

    ASSERT_EQ(copy.GetVertexCount(), 3u);
    EXPECT_EQ(copy.GetChannelMask(), source.GetChannelMask());
    Vector3f positions[3], outNormals[3];
    Vector4f outTangents[3];
    ASSERT_TRUE(copy.GetVertices(positions));
    ASSERT_TRUE(copy.GetNormals(outNormals));
    ASSERT_TRUE(copy.GetTangents(outTangents));
    ExpectNear(positions[1], Vector3f{12, 20, 30}); // source vertex 1 is (1, 0, 0)
    // The z scale of 4 turns (0, 0, 1) into (0, 0, 1/4); normalising restores the unit length.
    ExpectNear(outNormals[0], Vector3f{0, 0, 1});
    // The inverse transpose divides by the scale: (1/2, 1, 0) normalised.
    ExpectNear(outNormals[1], Normalize(Vector3f{0.5f, 1, 0}));
    // Tangents follow the scale itself: (2, 1, 0) normalised, w kept.
    ExpectNear(Vector3f{outTangents[2].x, outTangents[2].y, outTangents[2].z}, Normalize(Vector3f{2, 1, 0}));
    // Running w through the matrix, or normalising all four components, would change these signs
    // or sizes.
    EXPECT_EQ(outTangents[0].w, -1);
    EXPECT_EQ(outTangents[1].w, 1);
    EXPECT_EQ(copy.GetIndexBuffer().size(), 6u);
    EXPECT_EQ(copy.GetSubMesh(0).range.indexCount, 3u);
    EXPECT_EQ(copy.GetSkin().size(), 3u);
    EXPECT_EQ(copy.GetBounds().m_Center.x, sourceBounds.m_Center.x);
    EXPECT_EQ(copy.GetBounds().m_Extent.x, sourceBounds.m_Extent.x);
    // The source is untouched.
    Vector3f sourcePositions[3];
    ASSERT_TRUE(source.GetVertices(sourcePositions));
    EXPECT_EQ(sourcePositions[1].x, 1);
}

// A signed-byte normal and a half-precision texture set become Float32 only
// when the device cannot read them; the normal keeps three components.
TEST_F(MeshDerivedData, UnsupportedFormatsBecomeFloat32WithTheirValues)
{
    for (bool supported : {true, false})
    {
        SCOPED_TRACE(supported);
        ScopedCap<bool> bytes(&GraphicsCaps::hasSignedByteVertices, supported);
        ScopedCap<bool> halves(&GraphicsCaps::hasHalfVertices, supported);
        Mesh mesh;
        BuildTestMesh(mesh, 2, false, {});
        {
            // As a loaded mesh may store them.
            SharedMeshData* data = mesh.AcquireSharedMeshData();
            // The current layout is read first and then extended, so the position channel keeps
            // its place while the two new channels join stream 0.
            uint32_t masks[kMaxVertexStreams];
            data->vertexData.GetStreamMasks(masks);
            masks[0] |= (1u << kVertexChannelNormal) | (1u << kVertexChannelTexCoord0);
            ChannelFormatPair formats[kVertexChannelCount];
            data->vertexData.GetChannelFormats(formats);
            formats[kVertexChannelNormal] = MakeChannelFormatPair(kChannelFormatSNorm8, 4);
            formats[kVertexChannelTexCoord0] = MakeChannelFormatPair(kChannelFormatFloat16, 2);
            data->vertexData.Resize(2, (1u << kVertexChannelNormal) | (1u << kVertexChannelTexCoord0), 0,
                                    masks, formats);
            StrideIterator normal = data->vertexData.MakeStrided(kVertexChannelNormal, 1);
            // SNorm8 maps 127 to 1.0, and byte 1 of the four is y, so vertex 1 must read y = 1 in
            // either format.
            normal.pointer[1] = 127;      // y of vertex 1
            const uint16_t half = 0x3C00; // 1.0
            StrideIterator uv = data->vertexData.MakeStrided(kVertexChannelTexCoord0, 0);
            std::memcpy(uv.pointer + 2, &half, 2); // v of vertex 0
            // The reference goes back before converting: while it is held, a write to the mesh
            // goes to a separate copy.
            data->Release();
        }
        mesh.ConvertUnsupportedFormats();
        const VertexData& vertices = mesh.GetVertexData();
        const ChannelInfo& normal = vertices.GetChannel(kVertexChannelNormal);
        const ChannelInfo& uv = vertices.GetChannel(kVertexChannelTexCoord0);
        EXPECT_EQ(normal.format, supported ? kChannelFormatSNorm8 : kChannelFormatFloat32);
        EXPECT_EQ(normal.dimension, supported ? 4 : 3);
        EXPECT_EQ(uv.format, supported ? kChannelFormatFloat16 : kChannelFormatFloat32);
        EXPECT_EQ(uv.dimension, 2);
        Vector3f normals[2];
        float uvs[4];
        ASSERT_TRUE(mesh.GetNormals(normals));
        ASSERT_TRUE(mesh.GetUVs(0, 2, uvs));
        EXPECT_EQ(normals[1].y, 1.0f);
        EXPECT_EQ(uvs[1], 1.0f);
        Vector3f positions[2];
        ASSERT_TRUE(mesh.GetVertices(positions));
        EXPECT_EQ(positions[1].x, 1.0f);
    }
}

// The highest bone index is found once per skin; a negative index fails
// every count, and a new skin is looked at afresh.
TEST_F(MeshDerivedData, BoneIndicesAreCheckedAgainstTheBoneCount)
{
    Mesh mesh;
    BuildTestMesh(mesh, 2, false, {});
    EXPECT_TRUE(mesh.CheckBoneIndices(0)) << "no skin uses no bones";
    const BoneInfluence skin[2] = {Influence({1}, {0, 0, 0, 0}), Influence({0.5f, 0.5f}, {2, 5, 0, 0})};
    ASSERT_TRUE(mesh.SetSkin(skin, 2));
    // The highest index in the skin is 5, so 5 bones (0 to 4) are too few and 6 are enough.
    EXPECT_FALSE(mesh.CheckBoneIndices(5));
    EXPECT_TRUE(mesh.CheckBoneIndices(6));
    // The negative index sits in the fourth slot, for which no weight is given; it still fails the
    // check, so unused slots count too.
    const BoneInfluence negative[2] = {Influence({1}, {0, 0, 0, -1}), Influence({1}, {1, 0, 0, 0})};
    ASSERT_TRUE(mesh.SetSkin(negative, 2));
    EXPECT_FALSE(mesh.CheckBoneIndices(100));
    ASSERT_FALSE(mesh.SetSkin(skin, 1)) << "one influence per vertex";
    // The one entry comes from the refused SetSkin: CheckBoneIndices reports failure through its
    // result alone.
    EXPECT_EQ(m_Capture.entries.size(), 1u);
}

// The 2-bone form scales the first two weights to sum to 1, the 1-bone form
// keeps the first bone; the device buffers hold those bytes, and a change of
// the vertices drops them.
TEST_F(MeshDerivedData, SkinInfluencesAndTheirDeviceBuffersFollowTheSkin)
{
    // The device is declared before the mesh so that it outlives it: locals are destroyed in
    // reverse order, and the mesh may still own device buffers at the end.
    MeshUploadDevice device;
    ScopedCurrentDevice current(device);
    Mesh mesh;
    BuildTestMesh(mesh, 2, false, {{kTopologyTriangles, {0, 1, 1}}});
    EXPECT_EQ(mesh.GetSkinInfluences(4), nullptr);
    EXPECT_EQ(mesh.GetSkinBuffer(4), nullptr);
    // Vertex 0 uses three bones, so the 2-bone form must drop one. Vertex 1 has no weight, the
    // case where scaling by the sum would divide by zero.
    const BoneInfluence skin[2] = {Influence({0.6f, 0.2f, 0.2f}, {3, 1, 2}), Influence({0, 0}, {7, 8})};
    ASSERT_TRUE(mesh.SetSkin(skin, 2));
    EXPECT_EQ(mesh.GetVertexData().GetStream(1).channelMask, 0u) << "no colour or texture channels";

    const auto* four = static_cast<const BoneInfluence*>(mesh.GetSkinInfluences(4));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(std::memcmp(four, skin, sizeof(skin)), 0);
    const auto* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluences(2));
    ASSERT_NE(two, nullptr);
    // 0.6 / (0.6 + 0.2) = 0.75 and 0.2 / 0.8 = 0.25; the third weight is left out of the sum.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    EXPECT_EQ(two[1].weight[0], 0.0f) << "no weight stays no weight";
    const auto* one = static_cast<const int32_t*>(mesh.GetSkinInfluences(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[0], 3);
    EXPECT_EQ(one[1], 7);
    // Three bones have no form of their own: this getter and the buffer getter answer null instead
    // of picking a neighbouring count.
    EXPECT_EQ(mesh.GetSkinInfluences(3), nullptr);

    for (int32_t bones : {4, 2, 1})
    {
        SCOPED_TRACE(bones);
        GfxBuffer* buffer = mesh.GetSkinBuffer(bones);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(mesh.GetSkinBuffer(bones), buffer) << "made once";
        // Looking up a buffer that was never uploaded adds an empty entry, so the size assertion
        // also catches a missing upload.
        const std::vector<uint8_t>& bytes = device.uploads[buffer];
        // Two vertices at 32, 16 and 4 bytes each: four weights with four indices, two with two,
        // or a single index.
        ASSERT_EQ(bytes.size(), size_t(bones == 4 ? 64 : bones == 2 ? 32 : 8));
        EXPECT_EQ(std::memcmp(bytes.data(), mesh.GetSkinInfluences(bones), bytes.size()), 0);
    }
    EXPECT_EQ(mesh.GetSkinBuffer(3), nullptr);
    // The device counts deletions over its whole life, so only the difference from here on tells
    // what the vertex change dropped.
    const int deletedBefore = device.deleted;
    const Vector3f moved[2] = {{5, 0, 0}, {6, 0, 0}};
    ASSERT_TRUE(mesh.SetVertices(moved, 2));
    mesh.CreateMesh();
    EXPECT_EQ(device.deleted - deletedBefore, 3) << "the three skin buffers";
}

// Recomputed bounds take in every blend-shape vertex's displaced position;
// shapes with channels move the vertices to the skinned layout, a shape past
// the vertices is refused, and clearing the mesh drops them.
TEST_F(MeshDerivedData, BlendShapesWidenTheBoundsUntilTheMeshIsCleared)
{
    Mesh mesh;
    BuildTestMesh(mesh, 3, true, {{kTopologyTriangles, {0, 1, 2}}});
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    ASSERT_TRUE(mesh.SetUVs(0, uv, 2, 3));
    BlendShapeData shapes;
    BlendShapeVertex moved;
    // A displacement, not a position: added to vertex 2 it gives (2, 4, -2).
    moved.vertex = Vector3f{0, 4, -2};
    moved.index = 2; // the vertex at (2, 0, 0)
    shapes.vertices.push_back(moved);
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.channels.push_back(MeshBlendShapeChannel{"smile", 1, 0, 1});
    shapes.fullWeights.push_back(100);

    // Index 3 is one past the last of three vertices and the rest is a plain copy, so the index
    // alone causes the refusal, after which nothing may be stored.
    BlendShapeData pastTheEnd = shapes;
    pastTheEnd.vertices[0].index = 3;
    EXPECT_FALSE(mesh.SetBlendShapes(pastTheEnd));
    EXPECT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_TRUE(mesh.GetBlendShapes().vertices.empty());

    EXPECT_EQ(mesh.GetBlendShapeChannelIndex("smile"), -1);
    shapes.channels.push_back(MeshBlendShapeChannel{"frown", 2, 0, 1});
    ASSERT_TRUE(mesh.SetBlendShapes(shapes));
    EXPECT_EQ(mesh.GetBlendShapeChannelIndex("smile"), 0);
    EXPECT_EQ(mesh.GetBlendShapeChannelIndex("frown"), 1);
    EXPECT_EQ(mesh.GetBlendShapeChannelIndex("Smile"), -1) << "names are matched exactly";
    EXPECT_EQ(mesh.GetVertexData().GetStream(1).channelMask, 1u << kVertexChannelTexCoord0);
    mesh.RecalculateBounds();
    // The box joins the undisplaced vertices, x from 0 to 2, with (2, 4, -2): minimum z becomes -2
    // and maximum y becomes 4, while maximum z stays 0.
    EXPECT_EQ(mesh.GetBounds().GetMin(), (Vector3f{0, 0, -2}));
    EXPECT_EQ(mesh.GetBounds().GetMax(), (Vector3f{2, 4, 0}));

    mesh.Clear(true);
    EXPECT_TRUE(mesh.GetBlendShapes().vertices.empty());
    EXPECT_TRUE(mesh.GetBlendShapes().channels.empty());
}

// Channel walks answer only for the format asked and at least its
// dimension; sub-mesh index pointers only inside the index buffer.
TEST_F(MeshDerivedData, ChannelWalksAndSubMeshIndexPointersStayInsideTheData)
{
    Mesh mesh;
    EXPECT_EQ(mesh.GetSubMeshIndices(0), nullptr) << "no indices yet";
    BuildTestMesh(mesh, 5, true, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyLines, {3, 4}}});
    // Positions and normals are three floats each and there is no colour channel. One float of the
    // normal may be read from the wider channel, but four floats of the position or another format
    // may not.
    const struct
    {
        int32_t channel;
        uint8_t format, dimension;
        bool found;
    } cases[] = {
        {kVertexChannelPosition, kChannelFormatFloat32, 3, true},
        {kVertexChannelPosition, kChannelFormatFloat32, 4, false},
        {kVertexChannelNormal, kChannelFormatFloat32, 1, true},
        {kVertexChannelNormal, kChannelFormatUNorm8, 3, false},
        {kVertexChannelColor, kChannelFormatUNorm8, 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channel * 10 + c.dimension);
        const StrideIterator begin = mesh.GetChannelBegin(c.channel, c.format, c.dimension);
        const StrideIterator end = mesh.GetChannelEnd(c.channel, c.format, c.dimension);
        EXPECT_EQ(begin.pointer != nullptr, c.found);
        EXPECT_EQ(end.pointer != nullptr, c.found);
        if (c.found)
        {
            // Position and normal take 12 bytes each in one stream. The end pointer lies one
            // stride past the last vertex, 5 * 24 = 120 bytes on, and marks where a walk stops.
            EXPECT_EQ(begin.stride, 24u);
            EXPECT_EQ(end.pointer - begin.pointer, 5 * 24);
        }
    }
    float x;
    std::memcpy(&x, mesh.GetChannelBegin(kVertexChannelPosition, kChannelFormatFloat32, 3).pointer + 2 * 24,
                4);
    EXPECT_EQ(x, 2.0f);

    ASSERT_NE(mesh.GetSubMeshIndices(1), nullptr);
    // The difference is in indices, not bytes: sub-mesh 1 begins right after the three indices of
    // sub-mesh 0.
    EXPECT_EQ(mesh.GetSubMeshIndices(1) - mesh.GetSubMeshIndices(0), 3);
    EXPECT_EQ(mesh.GetSubMeshIndices(1)[1], 4u);
    EXPECT_EQ(mesh.GetSubMeshIndices(2), nullptr);
    mesh.SetSubMeshCount(3, false);
    EXPECT_EQ(mesh.GetSubMeshIndices(2), nullptr) << "an empty sub-mesh at the end of the buffer";
}
