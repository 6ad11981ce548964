// The temporary render-texture pool on the recording device: one request
// and release of a 256 x 256 temporary per iteration (reused after the
// first), against a fresh render texture made, created and destroyed per
// request (what a caller without the pool does). Both include the device's
// surface calls; figures are per request.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

namespace
{
struct PoolBenchScene
{
    PoolBenchScene()
    {
        StartEngineClasses();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderTextures = true;
        caps.maxRenderTextureSize = 4096;
        caps.supportsRenderTextureFormat[0] = true;
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
    }
};

PoolBenchScene& Scene()
{
    static PoolBenchScene scene;
    return scene;
}

void PooledRequest(benchmark::State& state)
{
    Scene();
    RenderBufferManager& pool = *GetRenderBufferManager();
    for (auto _ : state)
    {
        RenderTexture* texture = pool.GetTempBuffer(256, 256, 2, 0, 0, 0, 1);
        benchmark::DoNotOptimize(texture);
        pool.ReleaseTempBuffer(texture);
    }
    pool.Cleanup();
}

void FreshTexturePerRequest(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        texture->Reset();
        texture->SetWidth(256);
        texture->SetHeight(256);
        texture->AfterLoad(4);
        benchmark::DoNotOptimize(texture->Create());
        DestroyObjectInstance(texture);
    }
}
} // namespace

BENCHMARK(PooledRequest);
BENCHMARK(FreshTexturePerRequest);
