#pragma once

#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

#include <cstdarg>
#include <cstdlib>
#include <memory>

// A current GL ES 3 context on Mesa's software rasteriser that the shell
// hands the device as its main display, for the device upload benchmarks.
// One at a time; the shell callbacks are cleared when it goes.
struct BenchmarkShellContext
{
    std::unique_ptr<appkit::GLESContext> context;
    appkit::GLESLayerStorage storage;
    static inline BenchmarkShellContext* s_Current = nullptr;

    bool Start()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(3, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok ||
            storage.Attach(8, 8) != appkit::GLESStatus::Ok)
            return false;
        s_Current = this;
        ShellCallbacks shell;
        shell.mainDisplayGLESContext = [] { return s_Current->context.get(); };
        SetShellCallbacks(shell);
        return true;
    }

    ~BenchmarkShellContext()
    {
        if (s_Current != this)
            return;
        SetShellCallbacks(ShellCallbacks());
        s_Current = nullptr;
        appkit::GLESContext::ClearCurrent();
    }
};

// A console hook that drops the device's start-up lines.
inline int QuietBenchmarkConsole(int32_t, const char*, va_list)
{
    return 0;
}

// The engine's start-up steps and a level-2 OpenGL ES device on the current
// context, its start-up lines dropped; null when the device does not start.
inline std::unique_ptr<GfxDeviceGLES> StartQuietBenchmarkDevice(GraphicsCaps& caps)
{
    ExecuteInitializations();
    CreateTextureIdMap();
    SetConsolePrintHook(QuietBenchmarkConsole);
    auto device = std::make_unique<GfxDeviceGLES>(caps);
    const bool started = device->Init(2);
    SetConsolePrintHook(nullptr);
    return started ? std::move(device) : nullptr;
}
