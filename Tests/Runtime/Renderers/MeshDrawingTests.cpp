/*
 * Checks the functions that draw a mesh right away, the procedural draws and the render-node
 * callbacks by looking at what reaches a capturing device. The meshes give their sub-meshes
 * different vertex counts and the matrices different x offsets, so a captured draw shows which
 * sub-mesh, world matrix and view it used. Captured draws pile up until a test clears them, and
 * some expectations count on that. The node test also follows reference counts from the making of
 * a node to the queue's Cleanup, and the camera test needs an object registry for its camera.
 */
#include "Runtime/Renderers/MeshDrawing.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Sets just the x offset, so the one number at (0, 3) tells which matrix a draw used.
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = x;
    return matrix;
}

// Three sub-meshes told apart by their vertex counts 3, 4 and 5; the second
// is quads, whose triangle-list form follows the 13 indices at byte 26.
class MeshDrawingTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        // A device started by another test leaves its default channels in the
        // process-wide capabilities; these draws assume none.
        m_DefaultChannels = GetGraphicsCaps().defaultVertexChannels;
        GetGraphicsCaps().defaultVertexChannels = 0;
        // Indices take two bytes each. The sub-meshes have 3, 4 and 6 of them, so they start at
        // bytes 0, 6 and 14 and end at 26, where the six triangle indices made from the quads
        // begin.
        BuildTestMesh(mesh, 5, true,
                      {{kTopologyTriangles, {0, 1, 2}},
                       {kTopologyQuads, {0, 1, 2, 3}},
                       {kTopologyTriangles, {0, 1, 4, 2, 3, 4}}});
        // Taken after the build, which gives the mesh its buffer; the tests compare captured
        // streams with it.
        vertices = MeshVertexBuffer(mesh);
        channels.Bind(0, 0);
    }
    void TearDown() override
    {
        GetGraphicsCaps().defaultVertexChannels = m_DefaultChannels;
        LogTest::TearDown();
    }
    // Since the counts 3, 4 and 5 differ, the list also names the sub-meshes drawn and their
    // order.
    std::vector<uint32_t> DrawnVertexCounts() const
    {
        std::vector<uint32_t> counts;
        for (const DrawCapturingDevice::Draw& draw : device.draws)
            counts.push_back(draw.range.vertexCount);
        return counts;
    }

    DrawCapturingDevice device;
    ScopedCurrentDevice current{device};
    GfxBuffer* vertices = nullptr;
    // Declared after device and current, so it is destroyed before them, while the device its
    // buffers came from is still there.
    Mesh mesh;
    ChannelAssigns channels;
    uint32_t m_DefaultChannels = 0;
};

// A sub-mesh of -1 draws them all. View 7, world 8 and mesh matrix 3 all differ, so a matrix left
// behind or mixed up shows in the numbers.
TEST_F(MeshDrawingTest, DrawMeshNowDrawsEverySubMeshAndPutsTheMatricesBack)
{
    device.SetViewMatrix(Translation(7));
    device.SetWorldMatrix(Translation(8));
    DrawMeshNow(channels, mesh, Translation(3), -1, 1);
    EXPECT_EQ(DrawnVertexCounts(), (std::vector<uint32_t>{3, 4, 5}));
    for (const DrawCapturingDevice::Draw& draw : device.draws)
        EXPECT_EQ(draw.world.Get(0, 3), 3.0f);
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 7.0f);
    EXPECT_EQ(device.GetWorldMatrix().Get(0, 3), 8.0f);

    DrawMeshNow(channels, mesh, Translation(4), 2, 0);
    // The draws were not cleared, so sub-mesh 2 adds a fourth entry, its count of 5.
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
    // Sub-mesh 1 has its 4 quad indices at byte 6, but the draw takes the 6 triangle indices at
    // byte 26. An index of 3 or 99 comes down to 2, hence byte 14 and 6 indices again.
    const Case cases[] = {
        {0, 3, 0, 0, 3},   {1, 4, 0, 26, 6}, // quads: the triangle-list form
        {2, 5, 0, 14, 6},  {3, 5, 0, 14, 6}, // past the end: the last
        {99, 5, 0, 14, 6},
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

    // A mesh without sub-meshes, or without vertices: nothing.
    device.draws.clear();
    // This mesh has three vertices but no sub-mesh, so there is no last one to clamp to.
    Mesh empty;
    BuildTestMesh(empty, 3, false, {});
    DrawMesh(channels, empty);
    Mesh noVertices;
    DrawMesh(channels, noVertices);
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
    // A direct draw counts vertices times instances, so 6 * 2 is 12. 0x10000 * 0x10000 is 2^32,
    // which would wrap to 0 in 32 bits, so the count stops at 0x7FFFFFFF. A direct draw needs
    // instancing from two instances on. An indirect draw needs both instancing and compute
    // shaders, and a buffer ID other than 0, and is counted as 1.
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
        // Both objects last for one pass of the loop, and the continue below ends them too.
        ScopedCap<bool> instancing(&GraphicsCaps::hasInstancing, c.instancing);
        ScopedCap<bool> compute(&GraphicsCaps::hasComputeShaders, c.compute);
        // The captured log and the statistics add up over the loop, so without these resets a
        // message or draw of one case would be counted in the next.
        m_Capture.entries.clear();
        device.GetFrameStats().ResetFrameStats();
        // The overflow case needs both factors at 0x10000; the other direct draws use 6 vertices.
        const int32_t vertices = c.instances == 0x10000 ? 0x10000 : 6;
        if (c.indirect)
            DrawProceduralIndirect(0, c.buffer, 0);
        else
            DrawProcedural(0, vertices, c.instances);
        // A refused draw logs exactly one message and must not reach the device, so its call count
        // stays 0.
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
// Own streams take the place of the mesh's vertex buffer, while the range still comes from the
// mesh: sub-mesh 0 gives 3 vertices although nothing was written to the other buffer.
TEST_F(MeshDrawingTest, OwnVertexStreamsReplaceTheMeshsAndItsChannelCheck)
{
    GfxBuffer* other = device.CreateVertexBuffer();
    MeshBuffers streams;
    streams.streams[0] = {other, 32};
    streams.streamCount = 1;
    ChannelAssigns tangents;
    tangents.Bind(7, 3); // a channel the mesh lacks
    DrawMeshSubMesh(tangents, mesh, 0, &streams);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].stream.buffer, other);
    EXPECT_EQ(device.draws[0].stream.stride, 32u);
    EXPECT_EQ(device.draws[0].range.vertexCount, 3u);
    // Without own streams the mesh's are drawn; the lacking channel is left out.
    DrawMeshSubMesh(tangents, mesh, 0);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[1].stream.buffer, vertices);

    // The index buffer is still the mesh's: a mesh without buffers draws nothing.
    Mesh bare;
    DrawMeshSubMesh(channels, bare, 0, &streams);
    EXPECT_EQ(device.draws.size(), 2u);
    // The test created this buffer, so the test deletes it.
    device.DeleteBuffer(other);
}

// Counts what the node callbacks hand the device besides draws.
class NodeDrawingDevice : public DrawCapturingDevice
{
public:
    // Keeps the address and not a copy, so the test can tell which sheet was handed over. The base
    // class is not called.
    void SetShaderPropertiesOther(const ShaderPropertySheet& properties) override
    {
        sheets.push_back(&properties);
    }
    std::vector<const ShaderPropertySheet*> sheets;
};

// A shared block as the mesh data is, freed with the vertex-data label.
class SharedBlock : public ThreadSharedObject
{
};

TEST(MeshRenderNodes, TheCallbacksDrawEachNodeAndDropItsReferences)
{
    NodeDrawingDevice device;
    ScopedCurrentDevice current(device);
    Mesh mesh;
    // The quads are drawn from their triangle-list form after the 7 indices.
    BuildTestMesh(mesh, 4, false, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyQuads, {0, 1, 2, 3}}});
    GfxBuffer* vertices = MeshVertexBuffer(mesh);
    ShaderPropertySheet properties(kMemMaterial);
    SharedBlock* shared = OrvelNew<SharedBlock>(kMemVertexData);
    SharedBlock* second = OrvelNew<SharedBlock>(kMemVertexData);

    RenderNodeQueue queue;
    // The node's data is put together on the stack and copied into the queue's storage, so the
    // space must be allocated first and its offset kept in the node. Each block is retained before
    // it is stored, and the node's release callback gives that reference back.
    const auto addNode = [&](float x, const ShaderPropertySheet* sheet, std::vector<ThreadSharedObject*> refs)
    {
        RenderNode node;
        node.worldMatrix = Translation(x);
        node.customProperties = sheet;
        node.draw = &DrawMeshNodeCallback;
        node.release = &ReleaseMeshNodeCallback;
        node.rendererDataOffset = queue.AllocateData(sizeof(MeshRenderNodeData));
        MeshRenderNodeData data;
        data.mesh = &mesh;
        for (size_t i = 0; i < refs.size(); ++i)
        {
            refs[i]->Retain();
            // The first block goes into slot 0 and the second into slot 3. A release that stopped
            // at the first empty slot would miss the second one. A third block would overwrite
            // slot 3.
            data.sharedBuffers[i == 0 ? 0 : 3] = refs[i];
        }
        std::memcpy(queue.GetData(node.rendererDataOffset), &data, sizeof(data));
        return queue.AddRenderNode(node);
    };
    const uint32_t first = addNode(1, nullptr, {shared});
    properties.Retain(); // the node's reference, dropped by Cleanup
    const uint32_t withSheet = addNode(2, &properties, {shared, second});
    // One reference is the test's own and each of the two nodes holds another.
    EXPECT_EQ(shared->GetRefCount(), 3);

    ChannelAssigns channels;
    channels.Bind(0, 0);
    struct Case
    {
        uint32_t node;
        int32_t subMesh;
        float x;
        uint32_t vertices, firstIndexByte, indexCount;
        // A running total, as the device's list is not cleared between cases: the third case hands
        // over no sheet and leaves it at 1.
        size_t sheets;
    };
    const Case cases[] = {
        {first, 0, 1, 3, 0, 3, 0},
        {withSheet, 1, 2, 4, 14, 6, 1},
        {first, 9, 1, 4, 14, 6, 1}, // past the end: the last
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "node " << c.node << " sub-mesh " << c.subMesh);
        device.draws.clear();
        // Goes through the node's own function pointer. The x offset, 1 or 2, then shows whose
        // world matrix was used.
        queue.GetNode(c.node).draw(queue, c.node, channels, c.subMesh);
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].world.Get(0, 3), c.x);
        EXPECT_EQ(device.draws[0].range.vertexCount, c.vertices);
        EXPECT_EQ(device.draws[0].range.topology, 0u);
        EXPECT_EQ(device.draws[0].range.firstIndexByte, c.firstIndexByte);
        EXPECT_EQ(device.draws[0].range.indexCount, c.indexCount);
        EXPECT_EQ(device.draws[0].stream.buffer, vertices);
        EXPECT_EQ(device.sheets.size(), c.sheets);
    }
    EXPECT_EQ(device.sheets.back(), &properties);

    // A node whose mesh has no vertices: nothing drawn.
    device.draws.clear();
    Mesh empty;
    RenderNodeQueue emptyQueue;
    RenderNode emptyNode;
    // The node needs no draw or release pointer, since the callback is called directly below and
    // no block is stored in its data.
    emptyNode.rendererDataOffset = emptyQueue.AllocateData(sizeof(MeshRenderNodeData));
    MeshRenderNodeData emptyData;
    emptyData.mesh = &empty;
    std::memcpy(emptyQueue.GetData(emptyNode.rendererDataOffset), &emptyData, sizeof(emptyData));
    const uint32_t emptyIndex = emptyQueue.AddRenderNode(emptyNode);
    DrawMeshNodeCallback(emptyQueue, emptyIndex, channels, 0);
    EXPECT_TRUE(device.draws.empty());

    // Cleanup runs the nodes' release callbacks. The shared block goes from 3 references to 1, the
    // second block and the sheet from 2 to 1, which leaves the ones the test holds itself.
    queue.Cleanup();
    EXPECT_EQ(queue.GetNodeCount(), 0u);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(properties.GetRefCount(), 1);
    // Gives up the last reference, under the same label the block was allocated with.
    shared->ReleaseWithLabel(kMemVertexData);
    second->ReleaseWithLabel(kMemVertexData);
}

// DrawMeshNow while a camera renders: the draws see that camera's view,
// and the device's own view comes back afterwards.
class MeshDrawingCameraTest : public FreshObjectRegistry
{
protected:
    void TearDown() override
    {
        // The render manager is not part of the fixture, so the current camera is reset before the
        // registry that holds the camera is torn down.
        GetRenderManager()->SetCurrentCamera(nullptr);
        FreshObjectRegistry::TearDown();
    }
};

TEST_F(MeshDrawingCameraTest, DrawMeshNowUsesTheCurrentCamerasView)
{
    DrawCapturingDevice device;
    ScopedCurrentDevice current(device);
    Mesh mesh;
    BuildTestMesh(mesh, 3, false, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyTriangles, {2, 1, 0}}});
    ChannelAssigns channels;
    channels.Bind(0, 0);

    auto* camera = static_cast<Camera*>(ProduceObject<Camera>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(camera);
    camera->SetWorldToCameraMatrix(Translation(5));
    // The camera's view is 5 and the device's is 7, so the offset seen by a draw tells where its
    // view came from.
    device.SetViewMatrix(Translation(7));
    EXPECT_EQ(GetRenderManager()->GetCurrentCamera(), nullptr);
    GetRenderManager()->SetCurrentCamera(camera);
    EXPECT_EQ(GetRenderManager()->GetCurrentCamera(), camera);

    DrawMeshNow(channels, mesh, Translation(3), -1, 1);
    ASSERT_EQ(device.draws.size(), 2u);
    for (const DrawCapturingDevice::Draw& draw : device.draws)
        EXPECT_EQ(draw.view.Get(0, 3), 5.0f);
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 7.0f);

    // A destroyed camera is no current camera: the device's view stays.
    DestroyObjectInstance(camera);
    // Nobody has called SetCurrentCamera again, so the manager has to find out by itself that the
    // camera is gone.
    EXPECT_EQ(GetRenderManager()->GetCurrentCamera(), nullptr);
    device.draws.clear();
    DrawMeshNow(channels, mesh, Translation(3), 0, 1);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].view.Get(0, 3), 7.0f);
}
} // namespace
