// A frame of 2,000 indexed draws with a blend-state change and a new world
// matrix before each, and 200 property blocks, on the OpenGL ES device
// (Mesa's software rasteriser): called directly, and through the threaded
// client with the render worker replaying it on its own thread, in the same
// run. Every frame ends in a flush that waits until the device has done it.
//
// BM_GLESFrame/direct: the whole frame on the main thread.
// BM_GLESFrame/threaded: real time is the frame with the worker's replay
// (the flush waits for it); CPU time is the main thread's own.
// BM_GLESFrame/pipelined: no flush per frame, the worker replays a frame
// while the main thread writes the next (BeginFrame waits for the previous
// present): CPU time is the main thread's cost per frame.
#include "Benchmarks/Support/BenchmarkGLESDevice.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int32_t kSize = 64;
constexpr int32_t kDraws = 2000;
constexpr int32_t kPropertyBlocks = 200;

enum Mode
{
    kDirect,
    kThreaded,
    kPipelined,
};

// The device on a stand-in screen with one program, made on the main
// thread; the factory hands it to the worker, which destroys it.
struct Scene
{
    BenchmarkGLScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    GpuProgramCreationRecord record{"Bench/ThreadedFrame"};
    std::unique_ptr<GlslGpuProgramGLES> program;

    bool Start()
    {
        if (!screen.Start(kSize, kSize))
            return false;
        ExecuteInitializations();
        SetConsolePrintHook(Quiet);
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        const bool started = device->Init(2);
        SetConsolePrintHook(nullptr);
        if (!started)
            return false;
        screen.Show(*device);
        const GpuProgramSource source{kBenchmarkFlatProgram, std::strlen(kBenchmarkFlatProgram)};
        program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
        return program->IsSupported();
    }
    // Only for a device still owned here.
    void Destroy()
    {
        program.reset();
        OrvelDelete(device, kMemGfxDevice);
        device = nullptr;
    }
    static int Quiet(int32_t, const char*, va_list) { return 0; }
};

Scene* s_Scene = nullptr;

GfxDevice* TakeSceneDevice(int32_t, int32_t, void*)
{
    return s_Scene->device;
}

struct Frame
{
    GfxDevice& device;
    GpuProgram* program;
    GpuProgramParameters* params;
    const ChannelAssigns* channels;
    GfxBuffer* vertices;
    GfxBuffer* indices;
    const DeviceBlendState* blends[2];
    ShaderPropertySheet sheet{kMemTempAlloc};
    std::vector<uint8_t> values;

    Frame(GfxDevice& target, Scene& scene)
        : device(target), program(scene.program.get()), params(scene.record.GetParams()),
          channels(scene.record.GetChannelAssigns())
    {
        vertices = device.CreateVertexBuffer();
        indices = device.CreateIndexBuffer();
        device.UpdateBuffer(vertices, 0, 0, sizeof(kBenchmarkQuadVertices), kBenchmarkQuadVertices, 0);
        device.UpdateBuffer(indices, 0, 0, sizeof(kBenchmarkQuadIndices), kBenchmarkQuadIndices, 0);
        GfxBlendState additive;
        additive.srcBlend = 1;
        additive.dstBlend = 1;
        blends[0] = device.CreateBlendState(GfxBlendState());
        blends[1] = device.CreateBlendState(additive);
        FastPropertyName tint;
        tint.Init("_Tint");
        sheet.SetFloat(tint, 0.5f, false);
        device.SetViewport({0, 0, kSize, kSize});
        device.SetViewMatrix(Matrix4x4f().SetIdentity());
    }
    ~Frame()
    {
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
        device.Flush();
    }

    void Bind()
    {
        values.clear();
        params->PrepareValues(nullptr, nullptr, device.GetBuiltinParamValues(), values, 0, nullptr, nullptr);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* stageParams[kShaderStageCount] = {nullptr, params};
        const uint8_t* buffers[kShaderStageCount] = {nullptr, values.data()};
        const uint32_t sizes[kShaderStageCount] = {0, uint32_t(values.size())};
        if (device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, stageParams, buffers);
        else
            device.SetShadersPrepared(programs, stageParams, buffers, sizes, nullptr);
    }

    void Run()
    {
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
        const GfxVertexStream stream{vertices, 12};
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        device.BeginFrame();
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        Bind();
        for (int32_t draw = 0; draw < kDraws; ++draw)
        {
            if (draw % (kDraws / kPropertyBlocks) == 0)
                device.SetShaderProperties(sheet);
            device.SetBlendState(blends[draw & 1]);
            device.SetWorldMatrix(BenchmarkWorldOf(draw));
            device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, channels);
        }
        device.EndFrame();
        device.PresentFrame();
    }
};

void BM_GLESFrame(benchmark::State& state)
{
    const Mode mode = Mode(state.range(0));
    Scene scene;
    if (!scene.Start())
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    std::unique_ptr<GfxDeviceClient> client;
    GfxDevice* device = scene.device;
    if (mode != kDirect)
    {
        s_Scene = &scene;
        SetGfxDeviceFactory(&TakeSceneDevice, nullptr);
        client = std::make_unique<GfxDeviceClient>(true, kGfxCreateThreaded);
        const bool started = client->CreateWorker(kGfxRendererOpenGLES3x, true, 0);
        SetGfxDeviceFactory(nullptr, nullptr);
        s_Scene = nullptr;
        if (!started)
        {
            state.SkipWithError("no render worker");
            return;
        }
        device = client.get();
    }
    {
        Frame frame(*device, scene);
        for (auto _ : state)
        {
            frame.Run();
            if (mode != kPipelined)
                device->Flush();
        }
        state.counters["time_per_draw"] = benchmark::Counter(
            double(state.iterations()) * kDraws, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    state.SetLabel(mode == kDirect     ? "direct"
                   : mode == kThreaded ? "threaded, flushed"
                                       : "threaded, pipelined");
    if (client == nullptr)
        return scene.Destroy();
    // The program goes while its context is here; the worker then destroys the device.
    client->AcquireThreadOwnership();
    scene.program.reset();
    client->ReleaseThreadOwnership();
    client.reset();
}
BENCHMARK(BM_GLESFrame)
    ->Arg(kDirect)
    ->Arg(kThreaded)
    ->Arg(kPipelined)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
