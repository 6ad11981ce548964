/*
 * Stands up a Metal device on shell callbacks that the test supplies, so a test can draw a small
 * quad and inspect the passes the queue recorded. A typical test calls MakeMesh, BindPrograms and
 * Draw, then EndFrame to present and wait, then Record. The callbacks share state with the fixture
 * through one static pointer, so only one instance may be live at a time. TearDown takes things
 * apart in dependency order: resources made by the device, the device itself, then the queue,
 * layer and textures under it.
 */
#pragma once

#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/MetalLayer.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Metal/BufferMetal.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A shell with a Metal device, its main display's queue (recording what it
// executes), a 320 x 480 screen whose Metal layer hands out drawables with a
// depth texture, and the Metal device over them. Programs: a vertex stage
// with the per-object MVP at byte 0 and the model-view at 64 of a 128-byte
// block, and a fragment stage with "_Color" at byte 0 of a 16-byte block.
class GfxDeviceMetalFixture : public MetalFixture
{
protected:
    // The layer's drawables, the depth texture, the reported screen size and the surface
    // descriptions all take these two values, which keeps colour and depth the same size.
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kHeight = 480;

    void SetUp() override
    {
        MetalFixture::SetUp();
        // The callbacks below capture nothing and reach the fixture through this pointer, so it
        // has to be set before the device is created and can call them.
        s_Self = this;
        m_Queue = Adopt(m_Device->NewCommandQueue());
        m_Queue->SetRecording(true);
        m_Layer = Adopt(new mtl::MetalLayer);
        m_Layer->SetDevice(m_Device.Get());
        m_Layer->SetDrawableSize(kWidth, kHeight);
        m_DepthTexture = MakeTexture(mtl::kPixelFormatDepth32Float, kWidth, kHeight);
        MetalShellCalls calls;
        calls.metalDevice = [] { return s_Self->m_Device.Get(); };
        calls.mainDisplayCommandQueue = [] { return s_Self->m_Queue.Get(); };
        calls.screenSize = [](uint32_t& width, uint32_t& height)
        {
            width = kWidth;
            height = kHeight;
        };
        // The shell's display surfaces: the colour one re-pointed at each drawable.
        calls.startFrameRendering = [](RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
        {
            // Replaces the drawable of the previous frame. NextDrawable may give null, in which
            // case the colour surface is passed a null texture and presentDrawable later presents
            // nothing.
            s_Self->m_Drawable = Adopt(s_Self->m_Layer->NextDrawable());
            const DisplayBufferDesc desc{int32_t(kWidth), int32_t(kHeight), 1, 1, 1};
            mtl::Texture* texture = s_Self->m_Drawable ? s_Self->m_Drawable->GetTexture() : nullptr;
            // The current surface goes in and the result is stored back: null on the first frame
            // or after releaseSurfaces, otherwise the surface of the frame before.
            s_Self->m_ShellColor = IPhoneCreateColorSurfaceMTL(s_Self->m_ShellColor, texture, nullptr, desc);
            s_Self->m_ShellDepth = IPhoneCreateDepthSurfaceMTL(s_Self->m_ShellDepth,
                                                               s_Self->m_DepthTexture.Get(), nullptr, desc);
            color = s_Self->m_ShellColor;
            depth = s_Self->m_ShellDepth;
        };
        calls.releaseSurfaces = []
        {
            // Iterates over the addresses of the members, not their values, so that each is nulled
            // once destroyed and the next startFrameRendering doesn't pass on a dangling surface.
            for (RenderSurfaceBase** surface : {&s_Self->m_ShellColor, &s_Self->m_ShellDepth})
            {
                IPhoneDestroyRenderSurface(*surface);
                *surface = nullptr;
            }
        };
        calls.preparePresent = []
        {
            // Checked at each present, so a test can set the hook at any time after SetUp; calling
            // an empty std::function would throw.
            if (s_Self->m_OnPreparePresent)
                s_Self->m_OnPreparePresent();
        };
        calls.presentDrawable = [](mtl::CommandBuffer* commands)
        {
            if (s_Self->m_Drawable)
                commands->PresentDrawable(s_Self->m_Drawable.Get());
            // The fixture's reference ends with the present, so a second present without a new
            // startFrameRendering has nothing to show.
            s_Self->m_Drawable = {};
        };
        // The calls must be installed before the device is created, and the device must exist
        // before MakePrograms, which names a program through Gfx().
        SetMetalShellCalls(calls);
        m_Gfx = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        MakePrograms();
    }
    void TearDown() override
    {
        // A test may leave the queue held; it is released before the wait below, which needs the
        // queue to drain.
        m_Queue->SetHeld(false);
        for (GpuProgram* program : {m_VertexProgram, m_FragmentProgram})
            m_Gfx->DestroyGpuProgram(program);
        // Empty when the test never called MakeMesh, so nothing is deleted then.
        for (GfxBuffer* buffer : m_Buffers)
            m_Gfx->DeleteBuffer(buffer);
        // Destroyed while the shell calls and s_Self are still in place, since the callbacks
        // dereference s_Self.
        DestroyGfxDeviceMetal(m_Gfx);
        // Work already committed finishes before the references to the drawable, depth texture and
        // layer are dropped.
        m_Queue->WaitUntilIdle();
        SetMetalShellCalls({});
        m_Drawable = {};
        m_DepthTexture = {};
        m_Layer = {};
        m_Queue = {};
        s_Self = nullptr;
        MetalFixture::TearDown();
    }

    GfxDeviceMetal& Gfx() { return *m_Gfx; }

    void MakePrograms()
    {
        BuildBuiltinParamNameTables(); // per-object matrix names go to their table
        const std::string vertexText = "vertex float4 xlatMtlMain() {}";
        const std::string fragmentText = "fragment half4 xlatMtlMain() {}";
        const GpuProgramSource vertex{vertexText.data(), vertexText.size()};
        const GpuProgramSource fragment{fragmentText.data(), fragmentText.size()};
        m_VertexProgram = CreateGpuProgramMetal(23, &vertex);
        m_FragmentProgram = CreateGpuProgramMetal(24, &fragment);
        Gfx().SetGpuProgramName(m_FragmentProgram, "Test/Flat");
        m_VertexParams.AddConstantBuffer("$Globals", 128);
        // A 4 x 4 float matrix takes 64 bytes, so the two fill the block exactly: bytes 0 to 63
        // and 64 to 127.
        m_VertexParams.AddMatrixParam(0, 0, 4, 4, "glstate_matrix_mvp", 0, nullptr);
        m_VertexParams.AddMatrixParam(64, 0, 4, 4, "glstate_matrix_modelview0", 0, nullptr);
        m_FragmentParams.AddConstantBuffer("$Globals", 16);
        m_FragmentParams.AddVectorParam(0, 0, 4, "_Color", 0, nullptr);
    }

    // The flat values: the fragment's colour and the textures bound on it.
    static std::vector<uint8_t> FragmentValues(const float color[4],
                                               const std::vector<GfxTextureBinding>& textures)
    {
        // Packed without padding, in this order: -1, 0, four colour floats, -1, the texture count,
        // the bindings, -1. With no textures that is 4 + 4 + 16 + 4 + 4 + 4 = 36 bytes; each
        // texture adds sizeof(GfxTextureBinding).
        std::vector<uint8_t> bytes;
        const auto put = [&bytes](const void* data, size_t size)
        {
            const auto* at = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), at, at + size);
        };
        const int32_t end = -1, first = 0, count = int32_t(textures.size());
        put(&end, 4);
        put(&first, 4);
        put(color, 16);
        put(&end, 4);
        put(&count, 4);
        put(textures.data(), textures.size() * sizeof(GfxTextureBinding));
        put(&end, 4);
        return bytes;
    }
    static std::vector<uint8_t> EmptyValues()
    {
        std::vector<uint8_t> bytes(16, 0);
        // The same sequence as FragmentValues without the colour entry and with no textures: -1,
        // -1, a count of 0, -1.
        const int32_t words[4] = {-1, -1, 0, -1};
        std::memcpy(bytes.data(), words, sizeof(words));
        return bytes;
    }

    void BindPrograms(const float color[4], const std::vector<GfxTextureBinding>& textures = {},
                      bool withVertex = true)
    {
        // Kept in members because the device is handed raw pointers into them; the next
        // BindPrograms replaces both buffers, which invalidates the earlier pointers.
        m_VertexValues = EmptyValues();
        m_FragmentValues = FragmentValues(color, textures);
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* params[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        // Slot 1 is the vertex stage and slot 2 the fragment stage. Without a vertex program slot
        // 1 stays null in all three arrays, like the other unused slots.
        if (withVertex)
        {
            programs[1] = m_VertexProgram;
            params[1] = &m_VertexParams;
            values[1] = m_VertexValues.data();
        }
        programs[2] = m_FragmentProgram;
        params[2] = &m_FragmentParams;
        values[2] = m_FragmentValues.data();
        Gfx().SetShadersThreadable(programs, params, values);
    }

    // Four float3 positions in stream 0; input 12 reads the position, input
    // 13 the normal the mesh lacks.
    void MakeMesh()
    {
        const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        // Two triangles sharing the diagonal from vertex 0 to vertex 2 cover the unit square from
        // (0, 0) to (1, 1) at z = 0.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_Vertices = static_cast<BufferMetal*>(Gfx().CreateVertexBuffer());
        m_Indices = static_cast<BufferMetal*>(Gfx().CreateIndexBuffer());
        // This list is what TearDown deletes; m_Vertices and m_Indices only alias its entries.
        m_Buffers = {m_Vertices, m_Indices};
        Gfx().UpdateBuffer(m_Vertices, 0, 0, sizeof(positions), positions, 0);
        Gfx().UpdateBuffer(m_Indices, 0, 0, sizeof(indices), indices, 0);
        VertexChannelsLayout layout{};
        // Only channel 0 is described, with three components; the rest stay zeroed, so channel 1,
        // bound to input 13 below, has no data in the mesh.
        layout.channels[0] = {0, 0, 0, 3};
        m_Declaration = Gfx().GetVertexDeclaration(layout);
        m_Channels = ChannelAssigns();
        m_Channels.Bind(0, 12);
        m_Channels.Bind(1, 13);
    }
    // Needs MakeMesh first. The defaults draw the whole quad once; ranges may be at most 2, the
    // size of the array, and 2 submits the same range twice in one call.
    void Draw(uint32_t topology = 0, uint32_t indexCount = 6, uint32_t baseVertex = 0, int32_t ranges = 1)
    {
        // The stride is 12 bytes, three floats per position.
        const GfxVertexStream stream{m_Vertices, 12};
        DrawBuffersRange range[2];
        for (DrawBuffersRange& r : range)
        {
            r.topology = topology;
            r.indexCount = indexCount;
            r.baseVertex = baseVertex;
            r.vertexCount = 4;
        }
        Gfx().DrawBuffers(m_Indices, &stream, 1, range, ranges, m_Declaration, &m_Channels);
    }
    // Waits for the queue after presenting, so that Record sees the frame's passes already
    // executed.
    void EndFrame()
    {
        Gfx().EndFrame();
        Gfx().PresentFrame();
        m_Queue->WaitUntilIdle();
    }
    std::vector<mtl::PassRecord> Record() { return m_Queue->TakeRecord(); }

    // What the shell does as it prepares a present (a screenshot, say).
    std::function<void()> m_OnPreparePresent;
    mtl::Ref<mtl::CommandQueue> m_Queue;
    mtl::Ref<mtl::MetalLayer> m_Layer;
    // Held from startFrameRendering until presentDrawable.
    mtl::Ref<mtl::Drawable> m_Drawable;
    mtl::Ref<mtl::Texture> m_DepthTexture;
    RenderSurfaceBase* m_ShellColor = nullptr;
    RenderSurfaceBase* m_ShellDepth = nullptr;
    GfxDeviceMetal* m_Gfx = nullptr;
    GpuProgram* m_VertexProgram = nullptr;
    GpuProgram* m_FragmentProgram = nullptr;
    // Members, not locals of MakePrograms, because BindPrograms passes their addresses to the
    // device.
    GpuProgramParameters m_VertexParams;
    GpuProgramParameters m_FragmentParams;
    std::vector<uint8_t> m_VertexValues, m_FragmentValues;
    BufferMetal* m_Vertices = nullptr;
    BufferMetal* m_Indices = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
    VertexDeclaration* m_Declaration = nullptr;
    ChannelAssigns m_Channels;

private:
    static inline GfxDeviceMetalFixture* s_Self = nullptr;
};
