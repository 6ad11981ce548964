// One frame on the OpenGL ES device (BeginFrame, a clear of a 256x256 screen
// buffer, EndFrame, PresentFrame, then glFinish) against a raw loop of
// glClear and glFinish on the same kind of context and screen buffer, on
// Mesa's software rasteriser. The device's overhead is the difference.
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"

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

// A current context whose main display is a 256x256 layer storage, standing
// in for the shell.
struct Screen
{
    std::unique_ptr<appkit::GLESContext> context;
    appkit::GLESLayerStorage storage;
    GLuint framebuffer = 0;
    RenderSurfaceGLES color;
    RenderSurfaceGLES depth;
    static inline Screen* s_Current = nullptr;

    bool Start()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(3, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok ||
            storage.Attach(kSize, kSize) != appkit::GLESStatus::Ok)
            return false;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  storage.GetRenderbuffer());
        const DisplayBufferDesc desc{kSize, kSize, 1, 1, 1};
        FillSurfaceRecordGLES(color, true, 2, TextureID(), storage.GetRenderbuffer(), 0x8058, 0, desc);
        FillSurfaceRecordGLES(depth, false, 2, TextureID(), 0, 0, kSurfaceNotCreated, desc);
        s_Current = this;
        ShellCallbacks shell;
        shell.mainDisplayGLESContext = [] { return s_Current->context.get(); };
        shell.notifyPresent = [](const void*) { s_Current->storage.Present(); };
        SetShellCallbacks(shell);
        return true;
    }

    void Show(GfxDeviceGLES& device)
    {
        device.RegisterDisplayFramebuffer(&color, &depth, framebuffer);
        device.SetDisplayBackBuffer(&color, &depth);
    }

    ~Screen()
    {
        SetShellCallbacks(ShellCallbacks());
        s_Current = nullptr;
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
        appkit::GLESContext::ClearCurrent();
    }
};

void BM_DeviceFrameClearAndPresent(benchmark::State& state)
{
    Screen screen;
    if (!screen.Start())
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
    Screen screen;
    if (!screen.Start())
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
