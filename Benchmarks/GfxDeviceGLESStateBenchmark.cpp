// The OpenGL ES device's state cache and buffer pool on Mesa's software
// rasteriser, each frame ended by glFinish.
//
// State: 1,000 draws a frame of a small indexed mesh, world matrix changing,
// alternating two materials with their own blend and depth state objects
// and one raster and stencil state object between them (all four unlike
// the defaults). "state_calls_per_draw" counts the GL calls the four
// state setters make a draw; "state_calls_skipped_per_draw" is what they
// would make with nothing cached (each set after InvalidateState, which
// forgets the shadow state) less what they make.
//
// Pool: a dynamic vertex buffer rewritten (UpdateBuffer) and drawn every
// frame for 300 frames; "buffer_data_per_frame" counts glBufferData calls
// a frame after 10 frames of warm-up; "pool_buffers_first"/"_last" the GL
// buffers the pool holds (pending, free and the one in use) after frame 10
// and after frame 300.
#include "Benchmarks/Support/BenchmarkGLESDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t kSize = 64;
constexpr int32_t kDraws = 1000;
constexpr int32_t kPoolFrames = 300;
constexpr int32_t kWarmUpFrames = 10;

const char* const kProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.5, 0.25, 0.5); }
#endif
)";

// One material's state objects.
struct Material
{
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceRasterState* raster;
    const DeviceStencilState* stencil;
    int32_t stencilRef;
};

struct Scene : BenchmarkGLESDevice
{
    Material materials[2] = {};

    Scene() : BenchmarkGLESDevice("Bench/State") {}

    bool Start()
    {
        if (!BenchmarkGLESDevice::Start(kSize, kProgram, 1))
            return false;
        MakeMaterials();
        return true;
    }

    void MakeMaterials()
    {
        GfxBlendState additive, alpha;
        additive.srcBlend = additive.dstBlend = 1;
        alpha.srcBlend = 5;  // source alpha
        alpha.dstBlend = 10; // one minus source alpha
        alpha.renderTargetWriteMask = 14;
        GfxDepthState lessEqual{0, 4}, greater{1, 5};
        GfxRasterState front;
        front.cullMode = 1;
        GfxStencilState equal;
        equal.stencilEnable = 1;
        equal.stencilFuncFront = equal.stencilFuncBack = 3;
        const DeviceRasterState* raster = device->CreateRasterState(front);
        const DeviceStencilState* stencil = device->CreateStencilState(equal);
        materials[0] = {device->CreateBlendState(additive), device->CreateDepthState(lessEqual), raster,
                        stencil, 1};
        materials[1] = {device->CreateBlendState(alpha), device->CreateDepthState(greater), raster, stencil,
                        1};
    }

    void Apply(const Material& material)
    {
        device->SetBlendState(material.blend);
        device->SetDepthState(material.depth);
        device->SetRasterState(material.raster);
        device->SetStencilState(material.stencil, material.stencilRef);
    }

    void Draw()
    {
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        const GfxVertexStream stream{vertices, 12};
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        device->DrawBuffers(indices, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            record.GetChannelAssigns());
    }

    // One frame; answers the GL calls its state setters made (when counting).
    int64_t StateFrame(bool uncached)
    {
        device->BeginFrame();
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        BindProgram();
        int64_t stateCalls = 0;
        for (int32_t draw = 0; draw < kDraws; ++draw)
        {
            if (uncached)
                device->InvalidateState();
            const int64_t before = s_BenchmarkGLCalls;
            Apply(materials[draw % 2]);
            stateCalls += s_BenchmarkGLCalls - before;
            if (uncached)
                BindProgram();
            device->SetWorldMatrix(BenchmarkWorldOf(draw));
            Draw();
        }
        device->EndFrame();
        glFinish();
        return stateCalls;
    }
};

void BM_StateCacheAlternatingMaterials(benchmark::State& state)
{
    Scene scene;
    if (!scene.Start())
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    for (auto _ : state)
        scene.StateFrame(false);
    state.counters["time_per_draw"] = benchmark::Counter(
        double(state.iterations()) * kDraws, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const GLEntryPoints original = scene.device->GetWrapper().gl;
    CountBenchmarkGLCalls(scene.device->GetWrapper().gl);
    const int64_t made = scene.StateFrame(false);
    const int64_t uncached = scene.StateFrame(true);
    scene.device->GetWrapper().gl = original;
    state.counters["state_calls_per_draw"] = double(made) / kDraws;
    state.counters["state_calls_skipped_per_draw"] = double(uncached - made) / kDraws;
}
BENCHMARK(BM_StateCacheAlternatingMaterials)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t PoolBuffers(const Scene& scene)
{
    const DataBufferPoolGLES& pool = GetDataBufferPool();
    size_t count = pool.GetPendingCount();
    for (int32_t usage = 0; usage < kDataBufferUsageCount; ++usage)
        count += pool.GetFreeCount(usage);
    return count + (static_cast<DrawBufferGLES*>(scene.vertices)->GetDataBuffer() != nullptr ? 1 : 0);
}

void BM_BufferPoolDynamicVertexBuffer(benchmark::State& state)
{
    Scene scene;
    if (!scene.Start())
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    const GLEntryPoints original = scene.device->GetWrapper().gl;
    CountBenchmarkGLCalls(scene.device->GetWrapper().gl);
    std::vector<float> moved(std::begin(kBenchmarkQuadVertices), std::end(kBenchmarkQuadVertices));
    int64_t bufferData = 0;
    size_t first = 0, last = 0;
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kPoolFrames; ++frame)
        {
            if (frame == kWarmUpFrames)
            {
                bufferData = s_BenchmarkBufferDataCalls;
                first = PoolBuffers(scene);
            }
            moved[0] = float(frame % 10) * 0.01f;
            scene.device->BeginFrame();
            scene.BindProgram();
            scene.device->UpdateBuffer(scene.vertices, 1, 0, uint32_t(moved.size() * 4), moved.data(), 0);
            scene.Draw();
            scene.device->EndFrame();
            glFinish();
        }
        bufferData = s_BenchmarkBufferDataCalls - bufferData;
        last = PoolBuffers(scene);
    }
    scene.device->GetWrapper().gl = original;
    state.counters["buffer_data_per_frame"] = double(bufferData) / (kPoolFrames - kWarmUpFrames);
    state.counters["pool_buffers_first"] = double(first);
    state.counters["pool_buffers_last"] = double(last);
}
BENCHMARK(BM_BufferPoolDynamicVertexBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace
