/*
 * Turns mesh and procedural draw requests into calls on the current device. Mesh draws run from
 * DrawMeshNow or DrawMesh through DrawMeshSubMesh, which fetches the buffers, to
 * DrawMeshBuffersSubMesh, which picks the sub-mesh and a topology the device can draw. Procedural
 * draws use no mesh: they check capabilities, draw without vertex buffers and add to the frame
 * statistics themselves.
 */
#include "Runtime/Graphics/Device/MeshDrawing.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t kTopologyTriangles = 0;
constexpr uint32_t kTopologyStrip = 1;
constexpr uint32_t kTopologyQuads = 2;

// With a tessellation stage bound strips cannot be drawn, without one quads
// cannot: those are drawn from the sub-mesh's triangle-list form.
DrawBuffersRange ChooseRange(GfxDevice& device, const SubMeshDrawRange& subMesh)
{
    const bool tessellating = device.IsShaderStageActive(4) || device.IsShaderStageActive(5);
    DrawBuffersRange range = subMesh.range;
    // One topology is swapped at a time: quads pass unchanged while tessellating, strips pass
    // unchanged otherwise.
    const uint32_t unsupported = tessellating ? kTopologyStrip : kTopologyQuads;
    if (range.topology == unsupported)
    {
        // The topology and the index span have to change together; the other fields, such as
        // vertexCount, keep the sub-mesh's values.
        range.topology = kTopologyTriangles;
        range.firstIndexByte = subMesh.triangleFirstIndexByte;
        range.indexCount = subMesh.triangleIndexCount;
    }
    return range;
}
} // namespace

void DrawMeshSubMesh(const ChannelAssigns& channels, const Mesh& mesh, int32_t subMesh)
{
    MeshBuffers buffers;
    if (mesh.GetMeshBuffers(buffers, channels.GetTargetMask()))
        DrawMeshBuffersSubMesh(buffers, mesh, channels, subMesh);
}

void DrawMeshBuffersSubMesh(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels,
                            int32_t subMesh)
{
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // Negative indices also select the last: with 3 sub-meshes, 7 and -1 both give 2. The empty
    // mesh is ruled out first because count - 1 would wrap.
    const size_t index = subMesh < 0 || size_t(subMesh) >= count ? count - 1 : size_t(subMesh);
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range = ChooseRange(device, mesh.GetSubMesh(index));
    if (range.vertexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                       buffers.declaration, &channels);
}

void DrawMesh(const ChannelAssigns& channels, const Mesh& mesh)
{
    DrawMeshSubMesh(channels, mesh, 0);
}

void DrawMeshNow(const ChannelAssigns& channels, const Mesh& mesh, const Matrix4x4f& transform,
                 int32_t subMesh, uint32_t transformFlags)
{
    GfxDevice& device = GetGfxDevice();
    // No render manager keeps a current camera yet, so the view stays the device's.
    DeviceMatricesState saved(device);
    // Has to follow the save above, or the new world matrix would be the one saved.
    SetupObjectMatrix(transform, transformFlags);
    // -1 is caught here because DrawMeshBuffersSubMesh would take it as the last sub-mesh.
    if (subMesh != -1)
    {
        DrawMeshSubMesh(channels, mesh, subMesh);
        return;
    }
    for (size_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        DrawMeshSubMesh(channels, mesh, int32_t(i));
}

void DrawProcedural(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount)
{
    // A single instance passes without the capability.
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ORVEL_LOG_ERROR("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(primitiveType, vertexCount, instanceCount);
    // Counted in 64 bits: two large counts must not wrap into a negative total.
    const int64_t total = int64_t(vertexCount) * instanceCount;
    // 65536 vertices times 65536 instances make 2^32, counted as INT32_MAX; a negative product
    // counts as 0.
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
    // The vertex and instance counts lie in the argument buffer and aren't read here, so the draw
    // is counted as 1.
    device.GetFrameStats().AddGeneralDraw(1);
}
