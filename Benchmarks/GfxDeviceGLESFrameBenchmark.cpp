// One frame on the OpenGL ES device (BeginFrame, a clear of a 256x256 screen
// buffer, EndFrame, PresentFrame, then glFinish) against a raw loop of
// glClear and glFinish on the same kind of context and screen buffer, on
// Mesa's software rasteriser. The device's overhead is the difference.
#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int32_t kSize = 256;

int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

void BM_DeviceFrameClearAndPresent(benchmark::State& state)
{
    BenchmarkGLScreen screen;
    if (!screen.Start(kSize, kSize))
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GraphicsCaps caps;
    SetConsolePrintHook(Quiet);
    GfxDeviceGLES device(caps);
    const bool started = device.Init(2);
    SetConsolePrintHook(nullptr);
    if (!started)
    {
        state.SkipWithError("the device did not start");
        return;
    }
    screen.Show(device);
    device.SetViewport({0, 0, kSize, kSize});
    const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
    for (auto _ : state)
    {
        device.BeginFrame();
        device.Clear(kGfxClearAll, color, 1.0f, 0);
        device.EndFrame();
        device.PresentFrame();
        device.Flush();
    }
}
BENCHMARK(BM_DeviceFrameClearAndPresent);

void BM_RawClearAndFinish(benchmark::State& state)
{
    BenchmarkGLScreen screen;
    if (!screen.Start(kSize, kSize))
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_RawClearAndFinish);
} // namespace
