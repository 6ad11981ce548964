/*
 * Draws small meshes and procedural geometry through the free drawing functions and looks at what
 * reaches the device. The fixture makes a DrawCapturingDevice the current one, because the
 * functions under test take no device argument. Mesh draws are judged by the list of captured
 * draws, procedural draws by the frame statistics and the captured log messages.
 */
#include "Runtime/Graphics/Device/MeshDrawing.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = x;
    return matrix;
}

// Three sub-meshes told apart by their vertex counts 3, 4 and 5; the second
// is quads with a triangle-list form from index byte 100, 6 indices.
class MeshDrawingTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        vertices = device.CreateVertexBuffer();
        MeshBuffers buffers;
        buffers.streams[0] = {vertices, 12};
        buffers.streamCount = 1;
        // The mask 0x3 has bits 0 and 1 set, so the mesh offers channel 0, which the fixture
        // binds, but neither 3 nor 7, which a later test asks for.
        mesh.SetBuffers(buffers, 0x3);
        SubMeshDrawRange ranges[3];
        for (uint32_t i = 0; i < 3; ++i)
        {
            ranges[i].range.vertexCount = 3 + i;
            ranges[i].range.indexCount = 3 + i;
        }
        ranges[1].range.topology = 2;
        ranges[1].triangleFirstIndexByte = 100;
        ranges[1].triangleIndexCount = 6;
        mesh.SetSubMeshes(ranges, 3);
        channels.Bind(0, 0);
    }
    std::vector<uint32_t> DrawnVertexCounts() const
    {
        std::vector<uint32_t> counts;
        for (const DrawCapturingDevice::Draw& draw : device.draws)
            counts.push_back(draw.range.vertexCount);
        return counts;
    }

    // Member order matters here: the device has to exist before the scoped object that makes it
    // current, and is destroyed after it.
    DrawCapturingDevice device;
    ScopedCurrentDevice current{device};
    GfxBuffer* vertices = nullptr;
    Mesh mesh;
    ChannelAssigns channels;
};

TEST_F(MeshDrawingTest, DrawMeshNowDrawsEverySubMeshAndPutsTheMatricesBack)
{
    // The view is set before the world, because setting a view can take the world matrix back to
    // identity.
    device.SetViewMatrix(Translation(7));
    device.SetWorldMatrix(Translation(8));
    // Sub-mesh -1 stands for the whole mesh: three draws, which must see world translation 3,
    // while the 7 and 8 set above are back afterwards.
    DrawMeshNow(channels, mesh, Translation(3), -1, 1);
    EXPECT_EQ(DrawnVertexCounts(), (std::vector<uint32_t>{3, 4, 5}));
    for (const DrawCapturingDevice::Draw& draw : device.draws)
        EXPECT_EQ(draw.world.Get(0, 3), 3.0f);
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 7.0f);
    EXPECT_EQ(device.GetWorldMatrix().Get(0, 3), 8.0f);

    // The captured draws were not cleared, so the single draw of sub-mesh 2 adds one more 5 to the
    // list.
    DrawMeshNow(channels, mesh, Translation(4), 2, 0);
    EXPECT_EQ(DrawnVertexCounts(), (std::vector<uint32_t>{3, 4, 5, 5}));
    EXPECT_EQ(device.GetWorldMatrix().Get(0, 3), 8.0f);
}

TEST_F(MeshDrawingTest, ASubMeshIsClampedAndQuadsDrawAsTriangles)
{
    struct Case
    {
        int32_t subMesh;
        uint32_t vertices, topology, firstIndexByte, indexCount;
    };
    // The vertex count tells which sub-mesh was drawn. Sub-mesh 1 was set up with topology 2, yet
    // must arrive as topology 0 with its 6 indices from byte 100.
    const Case cases[] = {
        {0, 3, 0, 0, 3},  {1, 4, 0, 100, 6}, // quads: the triangle-list form
        {2, 5, 0, 0, 5},  {3, 5, 0, 0, 5},   // past the end: the last
        {99, 5, 0, 0, 5},
    };
    for (const Case& c : cases)
    {
        device.draws.clear();
        DrawMeshSubMesh(channels, mesh, c.subMesh);
        ASSERT_EQ(device.draws.size(), 1u) << c.subMesh;
        const DrawBuffersRange& range = device.draws[0].range;
        EXPECT_EQ(range.vertexCount, c.vertices) << c.subMesh;
        EXPECT_EQ(range.topology, c.topology) << c.subMesh;
        EXPECT_EQ(range.firstIndexByte, c.firstIndexByte) << c.subMesh;
        EXPECT_EQ(range.indexCount, c.indexCount) << c.subMesh;
        EXPECT_EQ(device.draws[0].stream.buffer, vertices);
    }

    // A channel the mesh lacks, or a mesh without sub-meshes: nothing.
    device.draws.clear();
    ChannelAssigns tangents;
    tangents.Bind(7, 3);
    DrawMesh(tangents, mesh);
    Mesh empty;
    // The mask 0xFF offers channels 0 to 7, so it is the lack of sub-meshes alone that stops this
    // draw.
    empty.SetBuffers(MeshBuffers{nullptr, {{vertices, 12}}, 1, nullptr}, 0xFF);
    DrawMesh(channels, empty);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(MeshDrawingTest, ProceduralDrawsNeedTheirCapabilities)
{
    struct Case
    {
        bool indirect, instancing, compute;
        int32_t instances;
        ComputeBufferID buffer;
        const char* message; // null: drawn
        int32_t counted;
    };
    // The expected count is vertices times instances: 6 x 1 = 6 and 6 x 2 = 12. An indirect draw
    // counts as 1, as its real numbers are in the buffer.
    const Case cases[] = {
        {false, false, false, 1, 0, nullptr, 6},
        {false, false, false, 2, 0, "Can't do instanced Graphics.DrawProcedural", 0},
        {false, true, false, 2, 0, nullptr, 12},
        {false, true, false, 0x10000, 0, nullptr, 0x7FFFFFFF}, // no wrap-around
        {true, true, true, 1, 5, nullptr, 1},
        {true, false, true, 1, 5, "Can't do indirect Graphics.DrawProcedural", 0},
        {true, true, false, 1, 5, "Can't do indirect Graphics.DrawProcedural", 0},
        {true, true, true, 1, 0, "Graphics.DrawProcedural with invalid buffer", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.indirect << c.instancing << c.compute << " " << c.instances);
        ScopedCap<bool> instancing(&GraphicsCaps::hasInstancing, c.instancing);
        ScopedCap<bool> compute(&GraphicsCaps::hasComputeShaders, c.compute);
        m_Capture.entries.clear();
        // The device serves the whole table, so counts from the case before have to go first.
        device.GetFrameStats().ResetFrameStats();
        // 0x10000 vertices times 0x10000 instances is 2 to the power of 32, which would wrap to 0
        // in 32 bits. The statistics must stop at 0x7FFFFFFF instead.
        const int32_t vertices = c.instances == 0x10000 ? 0x10000 : 6;
        if (c.indirect)
            DrawProceduralIndirect(0, c.buffer, 0);
        else
            DrawProcedural(0, vertices, c.instances);
        // A refused draw leaves exactly one message and no counted call; a draw that goes through
        // leaves no message.
        if (c.message != nullptr)
        {
            ASSERT_EQ(m_Capture.entries.size(), 1u);
            EXPECT_EQ(m_Capture.entries[0].message, c.message);
            EXPECT_EQ(device.GetFrameStats().GetGeneralDraws().calls, 0);
            continue;
        }
        EXPECT_TRUE(m_Capture.entries.empty());
        EXPECT_EQ(device.GetFrameStats().GetGeneralDraws().calls, 1);
        EXPECT_EQ(device.GetFrameStats().GetGeneralDraws().vertices, c.counted);
        EXPECT_EQ(device.GetFrameStats().GetGeneralDrawCount(), c.counted);
    }
}
} // namespace
