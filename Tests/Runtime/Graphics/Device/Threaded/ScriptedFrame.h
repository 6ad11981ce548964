#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"

inline Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.Get(0, 3) = x;
    matrix.Get(1, 3) = y;
    matrix.Get(2, 3) = z;
    return matrix;
}

// One frame of state, matrices, targets, clears, buffers, draws and batches,
// made the same way on a back end directly or through a client.
// State objects are made before the log starts: a client answers the common
// ones from its own table, without asking the back end again.
struct FrameStates
{
    explicit FrameStates(GfxDevice& device)
    {
        GfxBlendState blending;
        blending.srcBlend = 5;
        blending.dstBlend = 10;
        blend = device.CreateBlendState(blending);
        opaque = device.CreateBlendState(GfxBlendState());
        GfxRasterState biased;
        biased.depthBias = 2;
        raster = device.CreateRasterState(biased);
        depth = device.CreateDepthState(GfxDepthState());
        stencil = device.CreateStencilState(GfxStencilState());
    }
    DeviceBlendState* blend;
    DeviceBlendState* opaque;
    DeviceRasterState* raster;
    DeviceDepthState* depth;
    DeviceStencilState* stencil;
};

inline void ScriptedFrame(GfxDevice& device, const FrameStates& states)
{
    device.BeginFrame();
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.depth = device.GetBackBufferDepthSurface();
    backBuffer.colorCount = 1;
    device.SetRenderTargets(backBuffer);
    device.SetViewport({0, 0, 64, 32});
    device.SetScissorRect({1, 1, 10, 10});
    device.Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f), 1.0f, 0);
    device.SetBlendState(states.blend);
    device.SetBlendState(states.opaque);
    device.SetRasterState(states.raster);
    device.SetDepthState(states.depth);
    device.SetStencilState(states.stencil, 3);
    device.SetWorldMatrix(Translation(1, 2, 3));
    device.SetViewMatrix(Translation(0, 0, -5));
    device.SetProjectionMatrix(Translation(0, 0.5f, 0));
    GfxBuffer* vertices = device.CreateVertexBuffer();
    const uint8_t bytes[48] = {1, 2, 3, 4, 5};
    device.UpdateBuffer(vertices, 0, 0, sizeof(bytes), bytes, 0);
    const GfxVertexStream stream{vertices, 12};
    const DrawBuffersRange range{0, 0, 0, 0, 0, 4, 1};
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, nullptr);
    device.DeleteBuffer(vertices);

    VertexChannelsLayout layout;
    layout.channels[kVertexChannelPosition] = {0, 0, 0, 3};
    // Batched meshes travel by address: their bytes must outlive the call on a threaded client.
    static const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    MeshVertexData mesh;
    mesh.layout = layout;
    mesh.streams[0] = {0, 12};
    mesh.vertexCount = 3;
    mesh.data = reinterpret_cast<const uint8_t*>(positions);
    static const uint16_t indices[3] = {0, 1, 2};
    device.BeginDynamicBatching(ChannelAssigns(), 1, 12, device.GetVertexDeclaration(layout), 3, 3, 0);
    device.DynamicBatchMesh(Translation(0, 1, 0), mesh, 0, 3, indices, 3, 0);
    device.EndDynamicBatching(0);
    device.AddDrawCallStats(1, 3, 1);
    device.DisableScissor();
    device.EndFrame();
    device.PresentFrame();
}
