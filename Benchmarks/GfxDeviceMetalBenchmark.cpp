// The Metal device over our Metal layer: DrawBuffers with the pipeline and
// depth-stencil caches hit (1,000 draws a frame alternating two blend
// states) against the same calls on the recording device; the per-draw
// constant upload (six per-object matrices, then the block carried
// forward) against memcpy of the same bytes, with the six matrices' plain
// arithmetic beside them as the floor; a 1024 x 1024 RGBA32
// UploadTexture2D against memcpy of its 4 MB.
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Device.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kDrawsPerFrame = 1000;
const char* const kPerObjectMatrices[] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"};

int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

// The shell's Metal side without a layer: the device and its queue.
struct MetalShell
{
    MetalShell()
    {
        SetConsolePrintHook(&Quiet);
        BuildBuiltinParamNameTables();
        s_Device = mtl::CreateSystemDefaultDevice();
        s_Queue = s_Device->NewCommandQueue();
        MetalShellCalls calls;
        calls.metalDevice = [] { return s_Device; };
        calls.mainDisplayCommandQueue = [] { return s_Queue; };
        SetMetalShellCalls(calls);
        gfx = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        const std::string vertexText = "vertex float4 xlatMtlMain() {}";
        const std::string fragmentText = "fragment half4 xlatMtlMain() {}";
        const GpuProgramSource vertex{vertexText.data(), vertexText.size()};
        const GpuProgramSource fragment{fragmentText.data(), fragmentText.size()};
        programs[1] = CreateGpuProgramMetal(23, &vertex);
        programs[2] = CreateGpuProgramMetal(24, &fragment);
        vertexParams.AddConstantBuffer("$Globals", 384);
        for (int i = 0; i < 6; ++i)
            vertexParams.AddMatrixParam(64 * i, 0, 4, 4, kPerObjectMatrices[i], 0, nullptr);
        fragmentParams.AddConstantBuffer("$Globals", 16);
        fragmentParams.AddVectorParam(0, 0, 4, "_Color", 0, nullptr);
        params[1] = &vertexParams;
        params[2] = &fragmentParams;
        const int32_t empty[4] = {-1, -1, 0, -1};
        std::memcpy(emptyValues, empty, sizeof(empty));
        values[1] = emptyValues;
        values[2] = emptyValues;
    }
    ~MetalShell()
    {
        for (GpuProgram*& program : programs)
            if (program != nullptr)
                gfx->DestroyGpuProgram(program);
        DestroyGfxDeviceMetal(gfx);
        s_Queue->WaitUntilIdle();
        SetMetalShellCalls({});
        mtl::Release(s_Queue);
        mtl::Release(s_Device);
        SetConsolePrintHook(nullptr);
    }
    void BindPrograms() { gfx->SetShadersThreadable(programs, params, values); }

    static inline mtl::Device* s_Device = nullptr;
    static inline mtl::CommandQueue* s_Queue = nullptr;
    GfxDeviceMetal* gfx = nullptr;
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    GpuProgramParameters vertexParams, fragmentParams;
    uint8_t emptyValues[16] = {};
};

// A quad of float3 positions and its indices on a device, drawn by the benchmark.
struct Mesh
{
    explicit Mesh(GfxDevice& device) : device(device)
    {
        const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const uint16_t indexData[6] = {0, 1, 2, 2, 3, 0};
        vertices = device.CreateVertexBuffer();
        indices = device.CreateIndexBuffer();
        device.UpdateBuffer(vertices, 0, 0, sizeof(positions), positions, 0);
        device.UpdateBuffer(indices, 0, 0, sizeof(indexData), indexData, 0);
        VertexChannelsLayout layout{};
        layout.channels[0] = {0, 0, 0, 3};
        declaration = device.GetVertexDeclaration(layout);
        channels.Bind(0, 12);
        range.indexCount = 6;
        range.vertexCount = 4;
        GfxBlendState blend;
        blends[0] = device.CreateBlendState(blend);
        blend.srcBlend = 5;
        blend.dstBlend = 10;
        blends[1] = device.CreateBlendState(blend);
        device.SetDepthState(device.CreateDepthState(GfxDepthState{}));
        device.SetRasterState(device.CreateRasterState(GfxRasterState{}));
    }
    ~Mesh()
    {
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
    }
    void DrawFrame()
    {
        const GfxVertexStream stream{vertices, 12};
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            device.SetBlendState(blends[i & 1]);
            device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, &channels);
        }
    }

    GfxDevice& device;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels;
    DrawBuffersRange range;
    const DeviceBlendState* blends[2] = {};
};

void BM_MetalDrawBuffers(benchmark::State& state)
{
    MetalShell shell;
    Mesh mesh(*shell.gfx);
    for (auto _ : state)
    {
        shell.gfx->BeginFrame();
        shell.BindPrograms();
        mesh.DrawFrame();
        shell.gfx->EndFrame();
        shell.gfx->PresentFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame);
    state.counters["pipelines"] = double(shell.gfx->StateCaches().PipelineCount());
}
BENCHMARK(BM_MetalDrawBuffers)->Unit(benchmark::kMicrosecond);

void BM_RecordingDrawBuffers(benchmark::State& state)
{
    RecordingGfxDevice::Options options;
    options.renderer = kGfxRendererMetal;
    options.width = 320;
    options.height = 480;
    RecordingGfxDevice device(options);
    Mesh mesh(device);
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    for (auto _ : state)
    {
        device.BeginFrame();
        device.SetShadersThreadable(programs, params, values);
        mesh.DrawFrame();
        device.EndFrame();
        device.PresentFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_RecordingDrawBuffers)->Unit(benchmark::kMicrosecond);

// One draw's constants: the six matrices written, bound and carried forward.
void BM_MetalPerDrawConstants(benchmark::State& state)
{
    MetalShell shell;
    GfxDeviceMetal& gfx = *shell.gfx;
    gfx.BeginFrame();
    shell.BindPrograms();
    // A new world matrix every draw, written well before it is set, as a
    // renderer's are: writing one just before the call would time the
    // store-to-load stall of that write rather than the device.
    std::vector<Matrix4x4f> worlds(kDrawsPerFrame);
    for (size_t i = 0; i < worlds.size(); ++i)
        worlds[i].SetTRS(Vector3f(float(i), 0, 0),
                         AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.001f * float(i)), Vector3f(1, 1, 1));
    int draws = 0;
    for (auto _ : state)
    {
        gfx.SetWorldMatrix(worlds[size_t(draws)]);
        gfx.BeforeDrawCall();
        // A new frame before the ring's buffers fill.
        if (++draws == kDrawsPerFrame)
        {
            state.PauseTiming();
            gfx.EndFrame();
            gfx.PresentFrame();
            gfx.BeginFrame();
            shell.BindPrograms();
            draws = 0;
            state.ResumeTiming();
        }
    }
    gfx.EndFrame();
    gfx.PresentFrame();
    state.SetBytesProcessed(int64_t(state.iterations()) * 6 * 64);
}
BENCHMARK(BM_MetalPerDrawConstants);

void BM_MemcpyPerDrawConstants(benchmark::State& state)
{
    std::vector<uint8_t> source(6 * 64, 1), destination(0x80000);
    size_t at = 0;
    for (auto _ : state)
    {
        std::memcpy(destination.data() + at, source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        at = (at + 512) % (destination.size() - 512);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_MemcpyPerDrawConstants);

// The arithmetic the six matrices need, done in a plain loop and stored as
// the memcpy peer stores: what the device's constants cost before any of its
// own work (binding, carrying the block forward). It is no peer for the
// target, only the floor under it.
void BM_PlainPerDrawConstants(benchmark::State& state)
{
    std::vector<Matrix4x4f> worlds(kDrawsPerFrame);
    for (size_t i = 0; i < worlds.size(); ++i)
        worlds[i].SetTRS(Vector3f(float(i), 0, 0),
                         AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.001f * float(i)), Vector3f(1, 1, 1));
    Matrix4x4f view, projection;
    view.SetIdentity();
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // Made in place in a ring as large as a constant buffer, 512 bytes a draw.
    std::vector<Matrix4x4f> destination(0x80000 / sizeof(Matrix4x4f));
    size_t at = 0, draw = 0;
    for (auto _ : state)
    {
        const Matrix4x4f& world = worlds[draw];
        Matrix4x4f* six = destination.data() + at;
        Matrix4x4f inverse;
        MultiplyMatrices4x4(view, world, six[1]);
        MultiplyMatrices4x4(projection, six[1], six[0]);
        CopyMatrix4x4(world, six[2]);
        if (!Matrix4x4f::InvertGeneral3D(world, six[3]))
            InvertMatrix4x4Full(world, six[3]);
        TransposeMatrix4x4(six[1], six[4]);
        if (!Matrix4x4f::InvertGeneral3D(six[1], inverse))
            InvertMatrix4x4Full(six[1], inverse);
        TransposeMatrix4x4(inverse, six[5]);
        benchmark::DoNotOptimize(six);
        at = (at + 8) % (destination.size() - 8);
        draw = draw + 1 == worlds.size() ? 0 : draw + 1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(Matrix4x4f) * 6));
}
BENCHMARK(BM_PlainPerDrawConstants);

constexpr int32_t kSide = 1024;
constexpr size_t kTextureBytes = size_t(kSide) * kSide * 4;

void BM_MetalUploadTexture2D(benchmark::State& state)
{
    MetalShell shell;
    const std::vector<uint8_t> pixels(kTextureBytes, 0x5A);
    for (auto _ : state)
        shell.gfx->UploadTexture2D(TextureID(1), 2, pixels.data(), int32_t(pixels.size()), kSide, kSide, 4, 1,
                                   0, 0, 0);
    shell.gfx->DeleteTexture(TextureID(1));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextureBytes));
}
BENCHMARK(BM_MetalUploadTexture2D)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTexture(benchmark::State& state)
{
    const std::vector<uint8_t> pixels(kTextureBytes, 0x5A);
    std::vector<uint8_t> destination(kTextureBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), pixels.data(), kTextureBytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextureBytes));
}
BENCHMARK(BM_MemcpyTexture)->Unit(benchmark::kMicrosecond);
} // namespace
