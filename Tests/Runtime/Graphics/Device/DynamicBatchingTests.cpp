/*
 * Checks dynamic batching, which gathers several small meshes into one vertex and index range and
 * draws them with a single call. Each test opens a batch with Begin, adds meshes with Append and
 * closes it with EndDynamicBatching; a DrawCapturingDevice then supplies the draw, and the
 * recorded buffer bytes are compared with the expected indices and vertices. Other cases cover the
 * frame statistics, batches that never open and meshes that do not fit. The last test covers
 * AppendBatchVertices, a separate writer whose vertex format follows from flags.
 */
#include "Runtime/Graphics/Device/DynamicBatching.h"

#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Input/VirtualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Position, normal and uv: the vertex of the batching cases, 32 bytes.
struct TestVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};
constexpr uint32_t kStride = sizeof(TestVertex);
// One bit per channel index: bits 0, 1 and 3 match the channels 0, 1 and 3 that TestMesh fills in.
constexpr uint32_t kPositionNormalUV = 1u | 2u | 8u;

// Vertex i at (i, 2i, 3i) facing +x, uv (i, -i).
struct TestMesh
{
    explicit TestMesh(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float f = float(i);
            vertices.push_back({{f, 2 * f, 3 * f}, {1, 0, 0}, {f, -f}});
        }
        // Describes the interleaved vertex: offsets 0, 12 and 24 with 3, 3 and 2 floats. The view
        // points into the vector's storage, so it is taken only after the last push_back; a copied
        // TestMesh would still point at the source's vertices.
        MeshVertexData data;
        data.layout.channels[0] = {0, 0, 0, 3};
        data.layout.channels[1] = {0, 12, 0, 3};
        data.layout.channels[3] = {0, 24, 0, 2};
        data.streams[0] = {0, kStride};
        data.vertexCount = count;
        data.data = reinterpret_cast<const uint8_t*>(vertices.data());
        view = data;
    }
    std::vector<TestVertex> vertices;
    MeshVertexData view;
};

struct MeshCall
{
    // The indices count from the start of the mesh, not from firstVertex. In the batch each
    // becomes index - firstVertex + the vertices already appended.
    uint32_t firstVertex;
    uint32_t vertexCount;
    // Only the first indexCount are handed over; what follows must not be read.
    std::vector<uint16_t> indices;
    uint32_t indexCount;
};

class DynamicBatchingTest : public testing::Test
{
protected:
    void Begin(int32_t topology, uint32_t maxVertices = 64, uint32_t maxIndices = 64)
    {
        m_Device.BeginDynamicBatching(m_Channels, kPositionNormalUV, kStride, nullptr, maxVertices,
                                      maxIndices, topology);
    }
    // An empty index list is passed as a null pointer, which the overrun test uses together with a
    // count of 3.
    void Append(const MeshCall& call, const Matrix4x4f& matrix = Matrix4x4f(), uint32_t transformType = 0)
    {
        m_Device.DynamicBatchMesh(matrix, m_Mesh.view, call.firstVertex, call.vertexCount,
                                  call.indices.empty() ? nullptr : call.indices.data(), call.indexCount,
                                  transformType);
    }
    // firstIndexByte is an offset in bytes, while indexCount counts 16-bit indices, hence the
    // factor 2. EXPECT_LE does not stop the function, so the range is tested again before the
    // copy; indices outside the buffer come back as zeros.
    std::vector<uint16_t> DrawnIndices(const DrawCapturingDevice::Draw& draw) const
    {
        const std::vector<uint8_t>& bytes = m_Device.GetBufferBytes(draw.indexBuffer);
        std::vector<uint16_t> indices(draw.range.indexCount);
        EXPECT_LE(draw.range.firstIndexByte + indices.size() * 2, bytes.size());
        if (draw.range.firstIndexByte + indices.size() * 2 <= bytes.size())
            std::memcpy(indices.data(), bytes.data() + draw.range.firstIndexByte, indices.size() * 2);
        return indices;
    }
    TestVertex DrawnVertex(const DrawCapturingDevice::Draw& draw, uint32_t i) const
    {
        const std::vector<uint8_t>& bytes = m_Device.GetBufferBytes(draw.stream.buffer);
        TestVertex vertex{};
        // The batch need not start at the beginning of the buffer, so baseVertex is added before
        // scaling by the stride. It is widened to size_t first so the product cannot wrap at 32
        // bits.
        const size_t at = size_t(draw.range.baseVertex + i) * kStride;
        EXPECT_LE(at + kStride, bytes.size());
        if (at + kStride <= bytes.size())
            std::memcpy(&vertex, bytes.data() + at, kStride);
        return vertex;
    }

    DrawCapturingDevice m_Device;
    ChannelAssigns m_Channels;
    // Sixteen vertices, 0 to 15; a range that reaches index 16 is outside the mesh.
    TestMesh m_Mesh{16};
};

TEST_F(DynamicBatchingTest, IndicesAreRebasedJoinedAndCopiedToTheirCount)
{
    struct Case
    {
        const char* name;
        int32_t topology;
        std::vector<MeshCall> meshes;
        std::vector<uint16_t> expected;
        uint32_t drawnTopology;
    };
    // Strips are joined by repeating the last index and the next strip's first one, which makes
    // triangles without area. After 4 indices, 3 and 4 are added and the second strip starts at
    // position 6. After 5, the last index is added twice, so it starts at 8. An even start keeps
    // the facing of its triangles. Quads a b c d become a b c and a c d, and leftover indices are
    // dropped.
    const Case cases[] = {
        {"two strips of 4 join with the end of the first and the start of the second",
         1,
         {{0, 4, {0, 1, 2, 3, 9, 9}, 4}, {0, 4, {0, 1, 2, 3, 9}, 4}},
         {0, 1, 2, 3, 3, 4, 4, 5, 6, 7},
         1},
        {"a strip of 5 ends with its last index twice",
         1,
         {{0, 5, {0, 1, 2, 3, 4, 9}, 5}, {0, 4, {3, 2, 1, 0}, 4}},
         {0, 1, 2, 3, 4, 4, 4, 8, 8, 7, 6, 5},
         1},
        {"8 quad indices become 12 triangle indices",
         2,
         {{0, 8, {0, 1, 2, 3, 4, 5, 6, 7, 9}, 8}},
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
         0},
        {"a partial quad is no primitive", 2, {{0, 4, {0, 1, 2, 3, 3, 2}, 6}}, {0, 1, 2, 0, 2, 3}, 0},
        {"triangles move to the batch's vertices",
         0,
         {{0, 3, {0, 1, 2}, 3}, {0, 3, {2, 1, 0, 9}, 3}},
         {0, 1, 2, 5, 4, 3},
         0},
        {"a first vertex moves its indices down",
         0,
         {{4, 3, {4, 5, 6}, 3}, {2, 2, {3, 2, 3}, 3}},
         {0, 1, 2, 4, 3, 4},
         0},
        {"lines keep their count", 3, {{0, 2, {0, 1, 9}, 2}, {0, 2, {1, 0}, 2}}, {0, 1, 3, 2}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The device lives through all cases, so the draws of the previous one must go before the
        // count is checked.
        m_Device.draws.clear();
        Begin(c.topology);
        for (const MeshCall& mesh : c.meshes)
            Append(mesh);
        m_Device.EndDynamicBatching(0);
        ASSERT_EQ(m_Device.draws.size(), 1u);
        EXPECT_EQ(m_Device.draws[0].range.topology, c.drawnTopology);
        EXPECT_EQ(DrawnIndices(m_Device.draws[0]), c.expected);
    }
}

TEST_F(DynamicBatchingTest, VerticesGoToWorldSpaceAndDrawUnderTheIdentity)
{
    Matrix4x4f world;
    world.SetTranslate({10, 20, 30});
    world.Scale({2, 2, 2});
    // The device holds the same matrix as the mesh. If the draw did not switch to the identity,
    // vertices already in world space would be moved a second time.
    m_Device.SetWorldMatrix(world);
    Begin(0);
    // World scales by 2 and then translates, so mesh vertex 2 at (2, 4, 6) must arrive at (14, 28,
    // 42). The scaled mesh passes transform type 1; the next one uses the identity and type 0.
    Append({0, 3, {0, 1, 2}, 3}, world, 1);
    Append({5, 3, {5, 6, 7}, 3});
    m_Device.EndDynamicBatching(0);

    ASSERT_EQ(m_Device.draws.size(), 1u);
    const DrawCapturingDevice::Draw& draw = m_Device.draws[0];
    const Matrix4x4f identity;
    EXPECT_EQ(std::memcmp(&draw.world, &identity, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(draw.stream.stride, kStride);
    EXPECT_EQ(draw.range.vertexCount, 6u);
    for (uint32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const TestVertex vertex = DrawnVertex(draw, i);
        // Batch vertices 3 to 5 come from mesh vertices 5 to 7, so the source number is i + 2
        // there.
        const float f = float(i < 3 ? i : i + 2);
        const bool moved = i < 3;
        EXPECT_FLOAT_EQ(vertex.position[0], moved ? 10 + 2 * f : f);
        EXPECT_FLOAT_EQ(vertex.position[1], moved ? 20 + 4 * f : 2 * f);
        EXPECT_FLOAT_EQ(vertex.position[2], moved ? 30 + 6 * f : 3 * f);
        // Scaled normals are made unit length again; translation never moves them.
        EXPECT_FLOAT_EQ(vertex.normal[0], 1.0f);
        EXPECT_FLOAT_EQ(vertex.normal[1], 0.0f);
        EXPECT_FLOAT_EQ(vertex.uv[0], f);
        EXPECT_FLOAT_EQ(vertex.uv[1], -f);
    }
}

// An unscaled mesh goes through the batch transform's kernels: the drawn
// bytes equal theirs exactly, for every remainder of four vertices.
TEST_F(DynamicBatchingTest, UnscaledMeshesAreWrittenByTheBatchTransform)
{
    Matrix4x4f world;
    world.SetTranslate({10, -20, 30});
    Matrix4x4f turn;
    turn.SetIdentity();
    // A rotation about z with cosine 0.6 and sine 0.8. Since 0.36 + 0.64 = 1 it has no scale,
    // which transform type 0 relies on here.
    turn.Get(0, 0) = 0.6f;
    turn.Get(0, 1) = -0.8f;
    turn.Get(1, 0) = 0.8f;
    turn.Get(1, 1) = 0.6f;
    world = world * turn;
    for (uint32_t count = 1; count <= 8; ++count)
    {
        SCOPED_TRACE(count);
        m_Device.draws.clear();
        Begin(0);
        // Starts at mesh vertex 3, so the longest run ends at vertex 10, inside the mesh. One
        // index is enough because only the vertex bytes are compared.
        Append({3, count, {3}, 1}, world, 0);
        m_Device.EndDynamicBatching(0);
        ASSERT_EQ(m_Device.draws.size(), 1u);
        TransformVertexSource view;
        // The expected bytes use the same start vertex and channel mask as the batch; a different
        // start would compare other vertices.
        ASSERT_TRUE(GetTransformVertexSource(m_Mesh.view, 3, kPositionNormalUV, view));
        std::vector<uint8_t> expected(size_t(count) * kStride);
        TransformVertices(expected.data(), world, count, view, 0);
        const DrawCapturingDevice::Draw& draw = m_Device.draws[0];
        const std::vector<uint8_t>& bytes = m_Device.GetBufferBytes(draw.stream.buffer);
        const size_t at = size_t(draw.range.baseVertex) * kStride;
        ASSERT_LE(at + expected.size(), bytes.size());
        EXPECT_EQ(std::memcmp(bytes.data() + at, expected.data(), expected.size()), 0);
    }
}

// Primitives are counted from the indices actually drawn. Two strips of 4 join into 10 indices,
// which make 10 - 2 = 8 primitives including the ones without area; 8 quad indices become 12 and
// give 4 triangles. Objects count the appended meshes and vertices are summed over them.
TEST_F(DynamicBatchingTest, TheBatchCountsAsOneDrawOfAllItsMeshes)
{
    struct Case
    {
        int32_t topology;
        std::vector<MeshCall> meshes;
        int32_t primitives;
        int32_t vertices;
    };
    const Case cases[] = {
        {0, {{0, 3, {0, 1, 2}, 3}, {0, 3, {0, 1, 2}, 3}, {0, 3, {0, 1, 2}, 3}}, 3, 9},
        {1, {{0, 4, {0, 1, 2, 3}, 4}, {0, 4, {0, 1, 2, 3}, 4}}, 8, 8},
        {2, {{0, 8, {0, 1, 2, 3, 4, 5, 6, 7}, 8}}, 4, 8},
    };
    VirtualClock clock(1.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.topology);
        // Statistics add up over a frame, so they are cleared before each case.
        m_Device.ResetFrameStats();
        Begin(c.topology);
        for (const MeshCall& mesh : c.meshes)
            Append(mesh);
        // Time passes only here, between opening and closing the batch. The 0.5 seconds must
        // appear as 500000000 nanoseconds.
        clock.Advance(0.5);
        m_Device.EndDynamicBatching(0);
        const GfxDeviceStats& stats = m_Device.GetFrameStats();
        EXPECT_EQ(stats.GetDrawCalls().calls, 1);
        EXPECT_EQ(stats.GetDrawCalls().objects, int32_t(c.meshes.size()));
        EXPECT_EQ(stats.GetDrawCalls().primitives, c.primitives);
        EXPECT_EQ(stats.GetDrawCalls().vertices, c.vertices);
        EXPECT_EQ(stats.GetDynamicBatchingTime(), 500000000u);
    }
}

TEST_F(DynamicBatchingTest, NothingHappensWithoutASuccessfulBegin)
{
    const auto appendAndEnd = [&]
    {
        Append({0, 3, {0, 1, 2}, 3});
        m_Device.EndDynamicBatching(0);
    };
    // Without any Begin, both the append and the end must do nothing.
    appendAndEnd();
    // Vertex memory past 4 GB cannot be had, so this batch never opens.
    Begin(0, 0x7FFFFFFF, 64);
    appendAndEnd();
    EXPECT_TRUE(m_Device.draws.empty());
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawCalls().calls, 0);
    EXPECT_EQ(m_Device.GetFrameStats().GetDynamicBatchingTime(), 0u);
}

TEST_F(DynamicBatchingTest, AMeshThatWouldOverrunTheChunkIsLeftOut)
{
    struct Case
    {
        const char* name;
        MeshCall mesh;
    };
    // The batch has room for 7 vertices and 6 indices, and the first mesh takes 3 of each. That
    // leaves 4 vertices, too few for 5, and 3 indices, too few for 6. The third case asks for
    // vertices 14 to 16 of a mesh that ends at 15.
    const Case cases[] = {
        {"too many vertices", {0, 5, {0, 1, 2}, 3}},
        {"too many indices", {0, 3, {0, 1, 2, 0, 1, 2}, 6}},
        {"vertices past the mesh", {14, 3, {14, 15, 16}, 3}},
        {"no indices to read", {0, 3, {}, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device.draws.clear();
        m_Device.ResetFrameStats();
        Begin(0, 7, 6);
        Append({0, 3, {0, 1, 2}, 3});
        Append(c.mesh);
        m_Device.EndDynamicBatching(0);
        ASSERT_EQ(m_Device.draws.size(), 1u);
        // The rejected mesh must not spoil the batch: the one accepted before it is still drawn
        // and is the only object counted.
        EXPECT_EQ(DrawnIndices(m_Device.draws[0]), (std::vector<uint16_t>{0, 1, 2}));
        EXPECT_EQ(m_Device.GetFrameStats().GetDrawCalls().objects, 1);
    }
    // A layout of another stride than the batch's would write past each vertex.
    MeshVertexData wide = m_Mesh.view;
    // Four uv floats make the vertex 24 + 16 = 40 bytes, against the batch's 32.
    wide.layout.channels[3] = {0, 24, 0, 4};
    m_Device.draws.clear();
    Begin(0, 7, 6);
    const uint16_t indices[3] = {0, 1, 2};
    m_Device.DynamicBatchMesh(Matrix4x4f(), wide, 0, 3, indices, 3, 0);
    m_Device.EndDynamicBatching(0);
    // With no accepted mesh the end must not issue an empty draw.
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST(BatchVertices, AppendWritesTheFormatOfItsFlagsAndOffsetsIndices)
{
    struct Case
    {
        uint32_t flags;
        uint32_t size;
    };
    // Position, color and uv are present in each format: 12 + 4 + 8 = 24 bytes. Flag 2 adds a
    // normal of 12 bytes, and 0x80 adds a tangent of 16, but only together with flag 2, so 0x80
    // alone stays at 24. Flags 1, 4 and 8 do not change the size.
    const Case cases[] = {{0, 24}, {0x80, 24}, {2, 36}, {2 | 0x80, 52}, {1 | 2 | 4 | 8 | 0x80, 52}};
    const BatchSourceVertex source[2] = {
        {{1, 2, 3}, {4, 5, 6}, 0xAABBCCDD, {7, 8}, {9, 10, 11, 12}},
        {{13, 14, 15}, {16, 17, 18}, 0x11223344, {19, 20}, {21, 22, 23, 24}},
    };
    const uint16_t sourceIndices[4] = {0, 1, 1, 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(BatchVertexSize(c.flags), c.size);
        for (uint16_t offset : {uint16_t(0), uint16_t(7)})
        {
            // Room for two vertices of the largest format plus one guard byte; the fifth index is
            // a guard too. Both keep their fill pattern if nothing is written past the end.
            std::vector<uint8_t> vertices(2 * 52 + 1, 0xEE);
            std::vector<uint16_t> indices(5, 0xEEEE);
            uint8_t* vertexWrite = vertices.data();
            uint16_t* indexWrite = indices.data();
            // Both write pointers are advanced past what was written, so a following append can
            // continue from them. With offset 7 the indices 0, 1, 1, 0 become 7, 8, 8, 7.
            AppendBatchVertices(vertexWrite, indexWrite, c.flags, source, 2, sourceIndices, 4, offset);
            EXPECT_EQ(vertexWrite - vertices.data(), 2 * ptrdiff_t(c.size));
            EXPECT_EQ(indexWrite - indices.data(), 4);
            EXPECT_EQ(indices, (std::vector<uint16_t>{uint16_t(offset), uint16_t(offset + 1),
                                                      uint16_t(offset + 1), uint16_t(offset), 0xEEEE}));
            EXPECT_EQ(vertices[2 * c.size], 0xEE);
            for (uint32_t v = 0; v < 2; ++v)
            {
                const uint8_t* at = vertices.data() + v * c.size;
                float position[3];
                std::memcpy(position, at, sizeof(position));
                EXPECT_EQ(position[0], source[v].position[0]);
                // Color follows the position at 12 when there is no normal, and the normal at 24
                // otherwise; the uv comes 4 bytes after it.
                const uint32_t colorAt = c.size == 24 ? 12 : 24;
                uint32_t color;
                std::memcpy(&color, at + colorAt, sizeof(color));
                EXPECT_EQ(color, source[v].color);
                float uv[2];
                std::memcpy(uv, at + colorAt + 4, sizeof(uv));
                EXPECT_EQ(uv[1], source[v].uv[1]);
                if (c.size == 52)
                {
                    float tangent[4];
                    // The tangent comes last, at 24 + 4 + 8 = 36, and fills the vertex up to 52.
                    std::memcpy(tangent, at + 36, sizeof(tangent));
                    EXPECT_EQ(tangent[3], source[v].tangent[3]);
                }
            }
        }
    }
}
} // namespace
