#pragma once

#include "Classes/Orvel/CVTextureCache.h"
#include "Classes/Orvel/VideoPlayer.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// An OpenGL ES 2 context on Mesa's software rasteriser that new video
// texture caches are made on, a hand-turned main run loop and a clock the
// test moves. Texture contents are read back through a framebuffer.
class VideoTextureTest : public testing::Test
{
protected:
    static inline appkit::GLESContext* s_Context = nullptr;

    void SetUp() override
    {
        PinSoftwareGL();
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        m_Context = appkit::GLESContext::Create(2, nullptr, status);
        ASSERT_NE(m_Context, nullptr) << appkit::DescribeGLESStatus(status);
        s_Context = m_Context.get();
        m_Context->MakeCurrent();
        SetVideoTextureContextSource([] { return s_Context; });
        SetVideoPlayerClock([this] { return clock; });
        appkit::RunLoop::Main().Reset();
    }
    void TearDown() override
    {
        appkit::RunLoop::Main().Reset();
        SetVideoPlayerClock({});
        SetVideoTextureContextSource(nullptr);
        SetVideoTextureExtensionQuery(nullptr);
        SetVideoAssetOpener(nullptr);
        appkit::GLESContext::ClearCurrent();
        m_Context.reset();
        s_Context = nullptr;
    }

    static void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
            appkit::RunLoop::Main().RunPendingWork();
    }

    // The BGRA bytes of pixel (x, y) of a GL texture of the given size.
    static std::vector<uint8_t> ReadTexel(uint32_t texture, int32_t x, int32_t y)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return {rgba[2], rgba[1], rgba[0], rgba[3]};
    }

    double clock = 100.0;
    std::unique_ptr<appkit::GLESContext> m_Context;
};
