/*
 * Exercises the Mesh setters and getters on hand-made geometry: which input is refused and with
 * which message, when bounds are computed, how sub-meshes sit in the index buffer, and what
 * reaches the device. Where messages are compared, the whole captured log is, so an extra message
 * fails the test as a missing one does. Bounds can stay pending after they are asked for, and data
 * handed to a holder is parted from the mesh by its next write, so the order of set, ask and read
 * matters in several tests.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace
{
class MeshTest : public LogTest
{
protected:
    // Returns the texts in logged order, so one comparison checks wording, order and count
    // together.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            texts.push_back(entry.message);
        return texts;
    }
    // Gives vertex i the position (i, i % 7, -i), so the axes have different ranges: 20 vertices
    // span (0, 0, -19) to (19, 6, 0).
    static std::vector<Vector3f> Positions(uint32_t count)
    {
        std::vector<Vector3f> positions(count);
        for (uint32_t i = 0; i < count; ++i)
            positions[i] = Vector3f{float(i), float(i % 7), -float(i)};
        return positions;
    }
};

std::vector<int32_t> ToVector(const dynamic_array<int32_t>& values)
{
    return std::vector<int32_t>(values.begin(), values.end());
}
} // namespace

// 65535 positions are accepted and 65536 refused, and the refused call leaves the mesh without
// vertices. The first accepted set also brings the box up to date: x runs from 0 to 65534, so its
// centre is 32767.
TEST_F(MeshTest, PositionCountsUpToTheLimitAreAcceptedAndBoundsFollow)
{
    Mesh mesh;
    std::vector<Vector3f> many = Positions(65536);
    EXPECT_FALSE(mesh.SetVertices(many.data(), 65536));
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."}));
    EXPECT_TRUE(mesh.SetVertices(many.data(), 65535));
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);
    EXPECT_EQ(mesh.GetBounds().m_Center.x, 65534.0f / 2);

    // The same count again keeps the bounds until asked.
    std::vector<Vector3f> moved(65535, Vector3f{1, 1, 1});
    // With the count unchanged the box still describes the old positions, so a caller that moves
    // vertices has to call RecalculateBounds itself.
    EXPECT_TRUE(mesh.SetVertices(moved.data(), 65535));
    EXPECT_EQ(mesh.GetBounds().m_Center.x, 65534.0f / 2);
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().m_Center.x, 1.0f);
    EXPECT_EQ(mesh.GetBounds().m_Extent.x, 0.0f);
}

// Bounds asked for by a change are those of the positions at that change,
// whenever they are read, and come from the indices: an unreferenced far
// vertex widens the mesh but not the sub-mesh.
TEST_F(MeshTest, AskedForBoundsAreThoseOfTheirMomentAndSharedDataCarriesThem)
{
    Mesh mesh;
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}, {1, 1, -1}};
    ASSERT_TRUE(mesh.SetVertices(positions, 5));
    // Vertex 3 lies inside the index range 0 to 4 but is not referenced. The range therefore
    // counts 5 vertices, while the sub-mesh box takes in only vertices 0, 1, 2 and 4.
    const uint32_t two[6] = {0, 1, 2, 1, 4, 2};
    ASSERT_TRUE(mesh.SetTriangles(two, 6, 0));
    EXPECT_EQ(mesh.GetSubMesh(0).range.vertexCount, 5u);
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB.GetMax(), (Vector3f{1, 1, 0}));
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB.GetMin(), (Vector3f{0, 0, -1}));
    EXPECT_EQ(mesh.GetBounds().GetMax(), (Vector3f{9, 9, 9}));

    // Asked for, then the same positions again and then moved ones before anyone reads: the boxes are
    // those of the positions when they were asked for.
    mesh.RecalculateBounds();
    ASSERT_TRUE(mesh.SetVertices(positions, 5));
    const Vector3f moved[5] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {-9, -9, -9}, {2, 2, 0}};
    // This call does change positions, so the pending boxes must be settled from the old ones
    // before those are overwritten. Settled later, the mesh maximum would be (2, 2, 0) instead of
    // (9, 9, 9).
    ASSERT_TRUE(mesh.SetVertices(moved, 5));
    EXPECT_EQ(mesh.GetBounds().GetMax(), (Vector3f{9, 9, 9}));
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB.GetMax(), (Vector3f{1, 1, 0}));
    Vector3f readBack[5];
    ASSERT_TRUE(mesh.GetVertices(readBack));
    EXPECT_EQ(readBack[3], (Vector3f{-9, -9, -9}));

    // Data handed to another thread carries computed boxes.
    const uint32_t one[3] = {0, 1, 2};
    // The new box comes from the positions stored now: (0, 0, 0), (2, 0, 0) and (0, 2, 0) span (0,
    // 0, 0) to (2, 2, 0).
    ASSERT_TRUE(mesh.SetTriangles(one, 3, 0));
    // Acquiring has to settle a pending box, since the holder reads the fields directly and no
    // getter would do it later.
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    EXPECT_FALSE(held->subMeshes[0].boundsPending);
    EXPECT_EQ(held->subMeshes[0].localAABB.GetMax(), (Vector3f{2, 2, 0}));
    EXPECT_EQ(held->subMeshes[0].localAABB.GetMin(), (Vector3f{0, 0, 0}));
    held->Release();
}

// While bounds are pending, positions set again are compared with the stored
// ones: a change in any one coordinate of any vertex is stored and the boxes
// keep the positions they were asked for.
TEST_F(MeshTest, PositionsSetAgainWhileBoundsArePendingAreComparedInEveryCoordinate)
{
    const std::vector<Vector3f> positions = Positions(20);
    // Takes in the first and last vertex and both sides of 8 and 16, so a comparison that works in
    // blocks and misses an edge or the remainder would fail here.
    for (uint32_t vertex : {0u, 3u, 7u, 8u, 15u, 16u, 17u, 18u, 19u})
        for (int axis = 0; axis < 3; ++axis)
        {
            SCOPED_TRACE(testing::Message() << "vertex " << vertex << ", axis " << axis);
            Mesh mesh;
            ASSERT_TRUE(mesh.SetVertices(positions.data(), 20));
            ASSERT_TRUE(mesh.SetVertices(positions.data(), 20)) << "the same again, bounds pending";
            std::vector<Vector3f> moved = positions;
            float* coordinates = &moved[vertex].x;
            // Adding 100 pushes the vertex past the maximum (19, 6, 0) on any axis, as even z =
            // -19 becomes 81, so a box taken from the moved positions would fail the last check.
            coordinates[axis] += 100.0f;
            ASSERT_TRUE(mesh.SetVertices(moved.data(), 20));
            std::vector<Vector3f> stored(20);
            ASSERT_TRUE(mesh.GetVertices(stored.data()));
            EXPECT_EQ(stored[vertex], moved[vertex]);
            EXPECT_EQ(mesh.GetBounds().GetMax(), (Vector3f{19, 6, 0})) << "the box of the first positions";
        }
}

// Each refusal has one cause: seven indices are no multiple of 3, index 4 needs a fifth vertex, a
// new mesh has only sub-mesh 0, and a null array comes with a count of 3. Sub-mesh 0 must still be
// empty after them.
TEST_F(MeshTest, IndexSettersRefuseBadInputWithTheirMessages)
{
    Mesh mesh;
    std::vector<Vector3f> positions = Positions(4);
    ASSERT_TRUE(mesh.SetVertices(positions.data(), 4));
    const uint32_t seven[7] = {0, 1, 2, 0, 2, 3, 1};
    const uint32_t outside[3] = {0, 1, 4};
    EXPECT_FALSE(mesh.SetTriangles(seven, 7, 0));
    EXPECT_FALSE(mesh.SetTriangles(outside, 3, 0));
    EXPECT_FALSE(mesh.SetTriangles(seven, 3, 1));
    EXPECT_FALSE(mesh.SetTriangles(nullptr, 3, 0));
    EXPECT_EQ(
        Messages(),
        (std::vector<std::string>{
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
            "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
            "VertexCount: 4",
            "Failed setting triangles. Submesh index is out of bounds.",
            "failed setting triangles. triangles is NULL"}));
    EXPECT_EQ(mesh.GetSubMesh(0).range.indexCount, 0u);

    // Fewer positions than the indices need are refused until the triangles go.
    ASSERT_TRUE(mesh.SetTriangles(seven, 6, 0));
    m_Capture.entries.clear();
    EXPECT_FALSE(mesh.SetVertices(positions.data(), 3));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Mesh.vertices is too small. The supplied vertex array has "
                                        "less vertices than are referenced by the triangles array."}));
    // Null is accepted with a count of 0 and empties the sub-mesh; with no index left, three
    // positions are enough.
    ASSERT_TRUE(mesh.SetTriangles(nullptr, 0, 0));
    EXPECT_TRUE(mesh.SetVertices(positions.data(), 3));
}

TEST_F(MeshTest, SubMeshesStayBackToBackAndReadBackByTopology)
{
    Mesh mesh;
    BuildTestMesh(
        mesh, 6, false,
        {{kTopologyQuads, {0, 1, 2, 3}}, {kTopologyTriangleStrip, {0, 1, 2, 3}}, {kTopologyLines, {4, 5}}});
    dynamic_array<int32_t> out(kMemTempAlloc);
    ASSERT_TRUE(mesh.GetTriangles(0, out));
    // A quad a, b, c, d splits into a, b, c and a, c, d. In a strip every second triangle swaps
    // its first two indices to keep the winding, so 1, 2, 3 comes back as 2, 1, 3.
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(mesh.GetTriangles(1, out));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_FALSE(mesh.GetTriangles(2, out));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Failed getting triangles. Submesh topology is lines or points."}));
    // Eight 16-bit indices come before it, hence byte 16; its own indices 4 and 5 give the vertex
    // range.
    EXPECT_EQ(mesh.GetSubMesh(2).range.firstIndexByte, 16u);
    EXPECT_EQ(mesh.GetSubMesh(2).range.firstVertex, 4u);
    EXPECT_EQ(mesh.GetSubMesh(2).range.vertexCount, 2u);
    // The quad counts as two triangles, the strip of four indices as 4 - 2 = 2, and the line as
    // one.
    EXPECT_EQ(mesh.GetPrimitiveCount(), 2u + 2u + 1u);

    // More indices in sub-mesh 0 shift the later ones.
    const uint32_t eight[8] = {0, 1, 2, 3, 2, 3, 4, 5};
    // Sub-mesh 0 grows by four indices, or 8 bytes, so the later starts move from 8 to 16 and from
    // 16 to 24. Their contents must move along, which reading the lines back checks.
    ASSERT_TRUE(mesh.SetTriangles(eight, 8, 0, kTopologyQuads));
    EXPECT_EQ(mesh.GetSubMesh(1).range.firstIndexByte, 16u);
    EXPECT_EQ(mesh.GetSubMesh(2).range.firstIndexByte, 24u);
    ASSERT_TRUE(mesh.GetIndices(2, out));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{4, 5}));

    // Strips and quads are drawn from their triangle-list copies.
    EXPECT_EQ(mesh.GetDrawRange(0, false).topology, uint32_t(kTopologyTriangles));
    // With the second argument true quads stay quads, but the strip is still replaced by its
    // triangle list.
    EXPECT_EQ(mesh.GetDrawRange(0, true).topology, uint32_t(kTopologyQuads));
    EXPECT_EQ(mesh.GetDrawRange(1, true).topology, uint32_t(kTopologyTriangles));

    mesh.SetSubMeshCount(0);
    EXPECT_EQ(mesh.GetSubMeshCount(), 0u);
    mesh.SetSubMeshCount(1);
    const uint32_t triangle[3] = {0, 1, 2};
    EXPECT_TRUE(mesh.SetTriangles(triangle, 3, 0));
    EXPECT_EQ(mesh.GetSubMesh(0).range.firstIndexByte, 0u);
}

TEST_F(MeshTest, ChannelSettersCheckLengthsAndConvertOnTheWayOut)
{
    Mesh mesh;
    std::vector<Vector3f> positions = Positions(3);
    ASSERT_TRUE(mesh.SetVertices(positions.data(), 3));
    const Vector3f normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_FALSE(mesh.SetNormals(normals, 2));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Mesh.normals is out of bounds. The supplied array needs to "
                                        "be the same size as the Mesh.vertices array."}));
    ASSERT_TRUE(mesh.SetNormals(normals, 3));
    const ColorRGBAf colors[3] = {{0.5f, 0, 1, 1}, {1, 1, 1, 0}, {0.25f, 0.75f, 0, 1}};
    ASSERT_TRUE(mesh.SetColors(colors, 3));
    const float uv[6] = {0, 1, 0.5f, 0.5f, 1, 0};
    ASSERT_TRUE(mesh.SetUVs(0, uv, 2, 3));
    // One bit per channel present. Setting the normals to null with a count of 0 at the end
    // removes bit 1 and leaves 0x0D.
    EXPECT_EQ(mesh.GetChannelMask(), 0x0Fu);

    ColorRGBAf readColors[3];
    ColorRGBA32 bytes[3];
    ASSERT_TRUE(mesh.GetColors(readColors));
    ASSERT_TRUE(mesh.GetColors32(bytes));
    // The floats come back bit for bit, while the byte form rounds to nearest: 0.5 * 255 = 127.5
    // gives 128 and 0.75 * 255 = 191.25 gives 191.
    EXPECT_EQ(std::memcmp(readColors, colors, sizeof(colors)), 0);
    EXPECT_EQ(bytes[0].r, 128);
    EXPECT_EQ(bytes[2].g, 191);
    float uv3[9];
    ASSERT_TRUE(mesh.GetUVs(0, 3, uv3));
    // Asked for three components, the getter packs three floats per vertex: uv3[3] is u of vertex
    // 1, and uv3[5] is the component the two-float set lacks, filled with 0.
    EXPECT_EQ(uv3[3], 0.5f);
    EXPECT_EQ(uv3[5], 0.0f);
    EXPECT_FALSE(mesh.GetUVs(1, 2, uv3));

    // Growing keeps old vertices; new ones get white colour bytes and zeros.
    std::vector<Vector3f> more = Positions(5);
    ASSERT_TRUE(mesh.SetVertices(more.data(), 5));
    ColorRGBA32 grown[5];
    ASSERT_TRUE(mesh.GetColors32(grown));
    EXPECT_EQ(grown[0].r, 128);
    Vector3f grownNormals[5];
    ASSERT_TRUE(mesh.GetNormals(grownNormals));
    EXPECT_EQ(grownNormals[1].y, 1.0f);
    EXPECT_EQ(grownNormals[4].z, 0.0f);
    const uint8_t* newColor = mesh.GetVertexData().MakeStrided(kVertexChannelColor, 4).pointer;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(newColor[i], 0xFF);

    ASSERT_TRUE(mesh.SetNormals(nullptr, 0));
    EXPECT_EQ(mesh.GetChannelMask(), 0x0Du);
}

// The reference from Acquire makes the data shared, so the next write gives the mesh data of its
// own: vertex 2 then reads x = 2 in the held data and 9 in the mesh. The holder has to release its
// reference when done.
TEST_F(MeshTest, AWriteWhileAHolderHasTheDataLeavesTheHeldCopyAlone)
{
    Mesh mesh;
    std::vector<Vector3f> positions = Positions(3);
    ASSERT_TRUE(mesh.SetVertices(positions.data(), 3));
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    std::vector<Vector3f> moved(3, Vector3f{9, 9, 9});
    ASSERT_TRUE(mesh.SetVertices(moved.data(), 3));
    float x;
    std::memcpy(&x, held->vertexData.MakeStrided(kVertexChannelPosition, 2).pointer, 4);
    EXPECT_EQ(x, 2.0f);
    Vector3f now[3];
    ASSERT_TRUE(mesh.GetVertices(now));
    EXPECT_EQ(now[2].x, 9.0f);
    held->Release();
}

// The device gets the stored indices, then the triangle-list form of each strip and quad long enough
// for a triangle: without such a sub-mesh, exactly the stored ones.
TEST_F(MeshTest, UploadedIndicesAreTheStoredOnesThenTheTriangleListsOfStripsAndQuads)
{
    struct Case
    {
        std::vector<TestSubMesh> subMeshes;
        std::vector<uint16_t> uploaded;
    };
    // A strip of two and a quad list of three are too short for a triangle, so nothing is
    // appended. The strip of four adds two triangles, six indices after its own four.
    const Case cases[] = {
        {{{kTopologyTriangles, {0, 1, 2}}}, {0, 1, 2}},
        {{{kTopologyTriangles, {0, 1, 2}}, {kTopologyLines, {2, 3}}}, {0, 1, 2, 2, 3}},
        {{{kTopologyTriangleStrip, {0, 1}}, {kTopologyQuads, {0, 1, 2}}}, {0, 1, 0, 1, 2}},
        {{{kTopologyTriangleStrip, {0, 1, 2, 3}}}, {0, 1, 2, 3, 0, 1, 2, 2, 1, 3}},
    };
    for (const Case& c : cases)
    {
        MeshUploadDevice device;
        ScopedCurrentDevice current(device);
        Mesh mesh;
        BuildTestMesh(mesh, 4, true, c.subMeshes);
        MeshBuffers buffers;
        ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 0x03));
        const std::vector<uint8_t>& bytes = device.uploads[buffers.indexBuffer];
        std::vector<uint16_t> indices(bytes.size() / 2);
        std::memcpy(indices.data(), bytes.data(), bytes.size());
        EXPECT_EQ(indices, c.uploaded) << c.uploaded.size() << " indices";
    }
}

TEST_F(MeshTest, UploadsStreamsAndIndicesWithTriangleListCopiesAndDropsCpuDataWhenNotReadable)
{
    MeshUploadDevice device;
    ScopedCurrentDevice current(device);
    Mesh mesh;
    // This alone drops nothing: the CPU copy lasts until AfterLoad, so the upload can be compared
    // with it first.
    mesh.SetReadable(false);
    BuildTestMesh(mesh, 4, true, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyQuads, {0, 1, 2, 3}}});
    MeshBuffers buffers;
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 0x03));
    ASSERT_EQ(buffers.streamCount, 1);
    EXPECT_EQ(buffers.streams[0].stride, 24u);
    const std::vector<uint8_t>& vertices = device.uploads[buffers.streams[0].buffer];
    ASSERT_EQ(vertices.size(), 96u);
    EXPECT_EQ(std::memcmp(vertices.data(), mesh.GetVertexData().GetDataPtr(), 96), 0);
    const std::vector<uint8_t>& indexBytes = device.uploads[buffers.indexBuffer];
    std::vector<uint16_t> indices(indexBytes.size() / 2);
    std::memcpy(indices.data(), indexBytes.data(), indexBytes.size());
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 0, 2, 3}));
    // The 3 + 4 = 7 stored indices take 14 bytes, so the quad's triangle list of six begins at
    // byte 14.
    EXPECT_EQ(mesh.GetSubMesh(1).triangleFirstIndexByte, 14u);
    EXPECT_EQ(mesh.GetSubMesh(1).triangleIndexCount, 6u);

    // After this the vertex count survives and the device buffers can still be fetched, but
    // GetVertices fails because the CPU copy is gone.
    mesh.AfterLoad();
    EXPECT_EQ(mesh.GetVertexData().GetDataPtr(), nullptr);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    Vector3f out[4];
    EXPECT_FALSE(mesh.GetVertices(out));
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 0x03));
    EXPECT_NE(buffers.indexBuffer, nullptr);
}
