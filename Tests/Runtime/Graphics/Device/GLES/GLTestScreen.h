#pragma once

#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Graphics/Device/GLES/MainDisplayGLES.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

// A current headless context of shell API `api` whose screen buffer is a
// layer storage renderbuffer behind a framebuffer, installed as the main
// display for the OpenGL ES device; presenting goes to the storage.
struct GLTestScreen
{
    std::unique_ptr<appkit::GLESContext> context;
    appkit::GLESLayerStorage storage;
    GLuint framebuffer = 0;
    MainDisplayGLES display;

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
        display.context = context.get();
        display.framebuffer = framebuffer;
        display.present = [](void* user) { static_cast<appkit::GLESLayerStorage*>(user)->Present(); };
        display.user = &storage;
        SetMainDisplayGLES(&display);
        return true;
    }

    // The screen buffer's pixel at (x, y) as RGBA8.
    std::array<int, 4> ReadPixel(int32_t x, int32_t y) const
    {
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    ~GLTestScreen()
    {
        SetMainDisplayGLES(nullptr);
        if (framebuffer != 0)
        {
            context->MakeCurrent();
            glDeleteFramebuffers(1, &framebuffer);
        }
        appkit::GLESContext::ClearCurrent();
    }
};
