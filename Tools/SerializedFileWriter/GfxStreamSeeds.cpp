/*
 * Plays one fixed run of device calls into a threaded-device client and takes the bytes left in
 * its ring as a seed. Both makers share DrawCalls: one wraps it in a frame and adds a dynamic
 * vertex chunk, the other records it and has the end command appended by hand. In both, the
 * backend is declared before the client, so it is destroyed after it, and the ring is copied out
 * while the client still exists.
 */
#include "Tools/SerializedFileWriter/GfxStreamSeeds.h"

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommands.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <cstring>

namespace
{
// Sets the last column only; the other entries stay as the matrix's constructor leaves them.
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.Get(0, 3) = x;
    matrix.Get(1, 3) = y;
    matrix.Get(2, 3) = z;
    return matrix;
}

void DrawCalls(GfxDevice& device)
{
    GfxBlendState blending;
    blending.srcBlend = 5;
    blending.dstBlend = 10;
    device.SetBlendState(device.CreateBlendState(blending));
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 3);
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.depth = device.GetBackBufferDepthSurface();
    backBuffer.colorCount = 1;
    device.SetRenderTargets(backBuffer);
    device.SetViewport({0, 0, 64, 32});
    device.SetScissorRect({1, 1, 10, 10});
    device.Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f), 1.0f, 0);
    device.SetWorldMatrix(Translation(1, 2, 3));
    device.SetViewMatrix(Translation(0, 0, -5));
    device.SetProjectionMatrix(Translation(0, 0.5f, 0));
    GfxBuffer* vertices = device.CreateVertexBuffer();
    // Five bytes are given and the other 43 are zero. The 48 bytes make four vertices at the
    // stream's stride of 12.
    const uint8_t bytes[48] = {1, 2, 3, 4, 5};
    device.UpdateBuffer(vertices, 0, 0, sizeof(bytes), bytes, 0);
    device.SetBufferName(vertices, "quad");
    const GfxVertexStream stream{vertices, 12};
    const DrawBuffersRange range{0, 0, 0, 0, 0, 4, 1};
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, nullptr);
    device.DeleteBuffer(vertices);
    ShaderPropertySheet sheet(kMemTempAlloc);
    device.SetShaderProperties(sheet);
    GfxTextureBinding binding;
    binding.texture = TextureID(3);
    device.SetTextures(0, 1, &binding);
    device.SetTextureName(TextureID(3), "abc");
    ChannelAssigns channels;
    channels.Bind(0, 0);
    device.ImmediateBegin(2, &channels);
    // Bit 0 of the corner gives x and bit 1 gives y, so the corners run (0,0), (1,0), (0,1),
    // (1,1). Colour and texture coordinate come before the vertex they belong to.
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        device.ImmediateColor(1, 0.5f, 0, 1);
        device.ImmediateTexCoord(0, float(corner & 1), float(corner >> 1), 0);
        device.ImmediateVertex(float(corner & 1), float(corner >> 1), 0);
    }
    device.ImmediateEnd();
    device.AddDrawCallStats(1, 3, 1);
    device.DisableScissor();
}

// Copies from the buffer's start up to the write position, which takes the stream to begin there
// and not to have wrapped.
std::vector<uint8_t> Seed(uint8_t form, const RingStreamBuffer& ring, bool endList)
{
    const auto* start = static_cast<const uint8_t*>(ring.GetBuffer());
    std::vector<uint8_t> seed{form};
    seed.insert(seed.end(), start, start + ring.GetWritePosition());
    if (endList)
    {
        // The command goes in as a four-byte integer in the machine's byte order.
        const int32_t end = kGfxCmdEndDisplayList;
        const auto* endBytes = reinterpret_cast<const uint8_t*>(&end);
        seed.insert(seed.end(), endBytes, endBytes + 4);
    }
    return seed;
}

RecordingGfxDevice::Options BackendOptions()
{
    RecordingGfxDevice::Options options;
    options.width = 64;
    options.height = 32;
    return options;
}
} // namespace

std::vector<uint8_t> MakeGfxMainStreamSeed()
{
    RecordingGfxDevice backend(BackendOptions());
    // Serializing with nobody reading: nothing is waited for.
    GfxDeviceClient client(true, kGfxCreateThreaded | kGfxCreateDontMakeCurrent);
    client.AttachBackend(&backend);
    client.BeginFrame();
    DrawCalls(client);
    DynamicVBO* vbo = client.GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    // The fill sizes below follow from this request: 4 vertices of 24 bytes are 96, and 6 two-byte
    // indices are 12. Change them together. Without a chunk the seed is still made, only without
    // these commands.
    if (vbo != nullptr && vbo->GetChunk(24, 4, 6, 0, handle))
    {
        std::memset(handle.vbPtr, 1, 96);
        std::memset(handle.ibPtr, 0, 12);
        vbo->ReleaseChunk(handle, 4, 6);
        vbo->DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
    }
    client.EndFrame();
    client.PresentFrame();
    // The ring is read after EndFrame and PresentFrame, so what they write is in the seed too.
    return Seed(0, client.GetMainStream().ring, false);
}

std::vector<uint8_t> MakeGfxDisplayListSeed()
{
    RecordingGfxDevice backend(BackendOptions());
    GfxDeviceClient client(false, 0);
    client.AttachBackend(&backend);
    client.BeginRecording();
    DrawCalls(client);
    // Left open: the bytes are taken as recorded, with the end command added.
    return Seed(1, client.GetRecordingStream().ring, true);
}
