#pragma once

#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

// A current OpenGL ES 3 (or, asked for, ES 2) context on Mesa's software
// rasteriser whose main display is a layer storage behind a framebuffer,
// standing in for the shell: presenting goes to the storage. Show hands the
// screen buffer to a device as its back buffer. One at a time.
struct BenchmarkGLScreen
{
    std::unique_ptr<appkit::GLESContext> context;
    appkit::GLESLayerStorage storage;
    GLuint framebuffer = 0;
    RenderSurfaceGLES color;
    RenderSurfaceGLES depth;
    static inline BenchmarkGLScreen* s_Current = nullptr;

    bool Start(int32_t width, int32_t height, int api = 3)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(api, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok ||
            storage.Attach(width, height) != appkit::GLESStatus::Ok)
            return false;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  storage.GetRenderbuffer());
        const DisplayBufferDesc desc{width, height, 1, 1, 1};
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

    ~BenchmarkGLScreen()
    {
        SetShellCallbacks(ShellCallbacks());
        s_Current = nullptr;
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
        appkit::GLESContext::ClearCurrent();
    }
};
