#pragma once

#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

// A current headless context of shell API `api` whose screen buffer is a
// layer storage renderbuffer behind a framebuffer. It stands in for the
// shell: its context is the main display's and presenting goes to the
// storage. Show hands the screen buffer to a device as its back buffer.
struct GLTestScreen
{
    std::unique_ptr<appkit::GLESContext> context;
    appkit::GLESLayerStorage storage;
    GLuint framebuffer = 0;
    RenderSurfaceGLES color;
    RenderSurfaceGLES depth;
    ShellCallbacks previous;

    static GLTestScreen*& Current()
    {
        static GLTestScreen* s_Current = nullptr;
        return s_Current;
    }

    bool Start(int api, int32_t width, int32_t height)
    {
        PinSoftwareGL();
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(api, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok ||
            storage.Attach(width, height) != appkit::GLESStatus::Ok)
        {
            ADD_FAILURE() << appkit::DescribeGLESStatus(status);
            return false;
        }
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  storage.GetRenderbuffer());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const DisplayBufferDesc desc{width, height, 1, 1, 1};
        FillSurfaceRecordGLES(color, true, 2, TextureID(), storage.GetRenderbuffer(), 0x8058, 0, desc);
        FillSurfaceRecordGLES(depth, false, 2, TextureID(), 0, 0, kSurfaceNotCreated, desc);
        // A screen started again keeps the callbacks it found the first time,
        // else its destruction would leave its own installed behind it.
        if (Current() != this)
            previous = GetShellCallbacks();
        ShellCallbacks shell = previous;
        shell.mainDisplayGLESContext = [] { return Current()->context.get(); };
        shell.notifyPresent = [](const void*) { Current()->storage.Present(); };
        SetShellCallbacks(shell);
        Current() = this;
        return true;
    }

    // The screen buffer becomes the device's back buffer.
    void Show(GfxDeviceGLES& device)
    {
        device.RegisterDisplayFramebuffer(&color, &depth, framebuffer);
        device.SetDisplayBackBuffer(&color, &depth);
    }

    // The screen buffer's pixel at (x, y) as RGBA8.
    std::array<int, 4> ReadPixel(int32_t x, int32_t y) const
    {
        GLint previousRead = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    ~GLTestScreen()
    {
        if (Current() == this)
        {
            SetShellCallbacks(previous);
            Current() = nullptr;
        }
        if (framebuffer != 0)
        {
            context->MakeCurrent();
            glDeleteFramebuffers(1, &framebuffer);
        }
        appkit::GLESContext::ClearCurrent();
    }
};
