// A 4 MB RGBA32 texture (1024x1024, one level) uploaded through the OpenGL
// ES device's UploadTexture2D on Mesa's software rasteriser, each upload
// ended by glFinish, against memcpy of the same bytes. Both report bytes
// per second.
#include "Benchmarks/Support/BenchmarkShellContext.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Both benchmarks move the same block of kBytes bytes, all 0x5A, so their byte rates compare
// directly. The device case needs a started shell context before it can start a device, and skips
// with an error if either step fails; the memcpy case needs neither.
constexpr int32_t kSide = 1024;
// 1024 * 1024 * 4 = 4,194,304. The first factor is widened so the product is computed in size_t,
// and the result still fits the int32_t size that the upload call takes.
constexpr size_t kBytes = size_t(kSide) * kSide * 4;
constexpr int32_t kFormatRGBA32 = 4;

void BM_DeviceUploadTexture2D(benchmark::State& state)
{
    // Declared before the device, so it is destroyed after it.
    BenchmarkShellContext context;
    if (!context.Start())
    {
        state.SkipWithError("no GL ES context");
        return;
    }
    GraphicsCaps caps;
    const std::unique_ptr<GfxDeviceGLES> device = StartQuietBenchmarkDevice(caps);
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    const std::vector<uint8_t> texels(kBytes, 0x5A);
    const TextureID texture = device->CreateTextureID();
    for (auto _ : state)
    {
        device->UploadTexture2D(texture, 2, texels.data(), int32_t(kBytes), kSide, kSide, kFormatRGBA32, 1, 0,
                                0, 0);
        // GL may queue work and return early; waiting here puts the whole upload inside the timed
        // iteration.
        glFinish();
    }
    device->DeleteTexture(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
// Wall-clock time also counts periods when this thread sleeps in glFinish, which its CPU time
// would miss.
BENCHMARK(BM_DeviceUploadTexture2D)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyTextureBytes(benchmark::State& state)
{
    const std::vector<uint8_t> texels(kBytes, 0x5A);
    std::vector<uint8_t> copy(kBytes);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), texels.data(), kBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_MemcpyTextureBytes)->Unit(benchmark::kMillisecond);
} // namespace
