/*
 * Turns meshes into DrawBuffers calls: fetch the mesh's buffers for the pass's channels, clamp the
 * sub-mesh, choose the range that suits the bound shader stages, and draw. The sub-mesh functions
 * draw with whatever world matrix is set, while DrawMeshNow and the node callback set it
 * themselves. The node callbacks work from a record kept in the render queue. Procedural draws use
 * no mesh and enter their own counts in the frame statistics.
 */
#include "Runtime/Renderers/MeshDrawing.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// With a tessellation stage bound strips cannot be drawn, without one quads
// cannot: those are drawn from the sub-mesh's triangle-list form.
DrawBuffersRange ChooseRange(GfxDevice& device, const Mesh& mesh, size_t subMesh)
{
    const bool tessellating = device.IsShaderStageActive(4) || device.IsShaderStageActive(5);
    return mesh.GetDrawRange(subMesh, tessellating);
}

// The index of the sub-mesh drawn for a request: past the last, the last.
size_t ClampSubMesh(const Mesh& mesh, int32_t subMesh)
{
    // With no sub-meshes count - 1 would wrap around, so callers must rule out an empty mesh
    // first.
    const size_t count = mesh.GetSubMeshCount();
    return subMesh < 0 || size_t(subMesh) >= count ? count - 1 : size_t(subMesh);
}

} // namespace

// Returns a copy of the node's record; a negative offset means the node has none and gives a
// default-constructed one. The copy takes no references to what its pointers name.
MeshRenderNodeData GetMeshRenderNodeData(const RenderNodeQueue& queue, uint32_t nodeIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    MeshRenderNodeData data;
    if (node.rendererDataOffset >= 0)
        std::memcpy(&data, queue.GetData(node.rendererDataOffset), sizeof(data));
    return data;
}

bool BuildMeshBuffers(const MeshRenderNodeData& data, uint32_t requestedChannels, MeshBuffers& out)
{
    // Reset first, so that a record without a mesh leaves empty buffers and not those of an
    // earlier call.
    out = MeshBuffers();
    return data.mesh != nullptr && data.mesh->GetMeshBuffers(out, requestedChannels, data.additionalMesh);
}

void DrawMeshSubMesh(const ChannelAssigns& channels, const Mesh& mesh, int32_t subMesh,
                     const MeshBuffers* vertexStreams)
{
    MeshBuffers buffers;
    // With streams of its own the caller vouches for the channels.
    if (!mesh.GetMeshBuffers(buffers, vertexStreams ? 0 : channels.GetTargetMask()))
        return;
    if (vertexStreams)
    {
        // Only the vertex side is replaced: the index buffer stays the mesh's own, so the caller's
        // streams must keep the mesh's vertex order. The whole array is copied, and streamCount
        // tells how many entries count.
        std::copy(vertexStreams->streams, vertexStreams->streams + MeshBuffers::kMaxStreams, buffers.streams);
        buffers.streamCount = vertexStreams->streamCount;
        buffers.declaration = vertexStreams->declaration;
    }
    DrawMeshBuffersSubMesh(buffers, mesh, channels, subMesh);
}

void DrawMeshBuffersSubMesh(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels,
                            int32_t subMesh)
{
    // Must come before ClampSubMesh, which cannot handle an empty mesh.
    if (mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range = ChooseRange(device, mesh, ClampSubMesh(mesh, subMesh));
    if (range.vertexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                       buffers.declaration, &channels);
}

void DrawMesh(const ChannelAssigns& channels, const Mesh& mesh)
{
    DrawMeshSubMesh(channels, mesh, 0);
}

void DrawMeshWithChannels(const ChannelAssigns& channels, const Mesh& mesh, uint32_t channelMask)
{
    if (channelMask == 0)
        return;
    for (int32_t subMesh = 0; subMesh < int32_t(mesh.GetSubMeshCount()); ++subMesh)
        DrawMeshSubMesh(channels, mesh, subMesh);
}

void DrawMeshNow(const ChannelAssigns& channels, const Mesh& mesh, const Matrix4x4f& transform,
                 int32_t subMesh, uint32_t transformFlags)
{
    GfxDevice& device = GetGfxDevice();
    // Constructed before the view and world matrices change below, and alive until the function
    // returns, by the early return too.
    DeviceMatricesState saved(device);
    // Without a render manager or a current camera the device's present view matrix stays in use.
    if (const RenderManager* manager = GetRenderManager())
        if (const Camera* camera = manager->GetCurrentCamera())
            device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetupObjectMatrix(transform, transformFlags);
    // Only -1 means the whole mesh. Other values are clamped later: on a mesh of 3 sub-meshes, 7
    // and -2 both draw the last.
    if (subMesh != -1)
    {
        DrawMeshSubMesh(channels, mesh, subMesh);
        return;
    }
    for (size_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        DrawMeshSubMesh(channels, mesh, int32_t(i));
}

void DrawMeshNodeCallback(const RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels,
                          int32_t subMesh)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const MeshRenderNodeData data = GetMeshRenderNodeData(queue, nodeIndex);
    MeshBuffers buffers;
    // These checks come before any device state is changed, so a skipped node leaves matrix and
    // properties alone. The sub-mesh count is tested here because the clamp below needs at least
    // one.
    if (!data.mesh || data.mesh->GetSubMeshCount() == 0 ||
        !BuildMeshBuffers(data, channels.GetTargetMask(), buffers))
        return;
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range = ChooseRange(device, *data.mesh, ClampSubMesh(*data.mesh, subMesh));
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    if (node.customProperties)
        device.SetShaderPropertiesOther(*node.customProperties);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                       buffers.declaration, &channels);
}

// Gives back one reference for each shared buffer in the node's record. The record is read as a
// copy and its pointers in the queue are not cleared, so this must run once per node, after its
// last draw.
void ReleaseMeshNodeCallback(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    const MeshRenderNodeData data = GetMeshRenderNodeData(queue, nodeIndex);
    for (ThreadSharedObject* shared : data.sharedBuffers)
        if (shared)
            shared->ReleaseWithLabel(kMemVertexData);
}

void DrawProcedural(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount)
{
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ORVEL_LOG_ERROR("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(primitiveType, vertexCount, instanceCount);
    // Counted in 64 bits: two large counts must not wrap into a negative total.
    const int64_t total = int64_t(vertexCount) * instanceCount;
    // 100000 vertices in 50000 instances make 5000000000, recorded as INT32_MAX; a negative
    // product is recorded as 0.
    device.GetFrameStats().AddGeneralDraw(int32_t(std::clamp<int64_t>(total, 0, INT32_MAX)));
}

void DrawProceduralIndirect(int32_t primitiveType, ComputeBufferID buffer, uint32_t argumentOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ORVEL_LOG_ERROR("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (buffer == 0)
    {
        ORVEL_LOG_ERROR("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(primitiveType, buffer, argumentOffset);
    // The real counts lie in the argument buffer and are not read here, so the draw is recorded as
    // 1.
    device.GetFrameStats().AddGeneralDraw(1);
}
