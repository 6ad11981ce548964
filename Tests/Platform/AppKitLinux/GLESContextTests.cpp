/*
 * Checks OpenGL ES contexts made without a surface, and the renderbuffer that stands for a layer's
 * storage. The tests create contexts through GLESContext, make one current and then ask GL itself
 * what holds, so their GL calls act on whichever context was made current last. Layer storage
 * works on the current context too: it is attached at a size, drawn into through a framebuffer and
 * presented. The fixture sets up software GL before each test and leaves no context current after
 * it.
 */
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

using appkit::GLESContext;
using appkit::GLESLayerStorage;
using appkit::GLESStatus;

namespace
{
class GLESContextTest : public testing::Test
{
protected:
    void SetUp() override { PinSoftwareGL(); }
    // Runs even when an ASSERT has ended the test early, so the next test does not begin with this
    // one's context.
    void TearDown() override { GLESContext::ClearCurrent(); }

    // Checks with EXPECT because ASSERT can't be used in a function that returns a value. The
    // result may therefore be null, and callers assert on it before any GL call.
    static std::unique_ptr<GLESContext> MakeCurrentContext(int api)
    {
        GLESStatus status = GLESStatus::Ok;
        auto context = GLESContext::Create(api, nullptr, status);
        EXPECT_EQ(status, GLESStatus::Ok) << appkit::DescribeGLESStatus(status);
        if (context != nullptr)
        {
            EXPECT_EQ(context->MakeCurrent(), GLESStatus::Ok);
        }
        return context;
    }
};

TEST_F(GLESContextTest, ContextOfEachAPIRunsAtLeastThatOpenGLESVersionWithoutASurface)
{
    for (int api : {2, 3})
    {
        SCOPED_TRACE(api);
        auto context = MakeCurrentContext(api);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(GLESContext::GetCurrent(), context.get());
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Drivers may give a later compatible version (Mesa answers 3.2 to both).
        ASSERT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
        // "OpenGL ES " is ten characters long, so index 10 is the major version: '3' in "OpenGL ES
        // 3.2". The prefix check above has to come first for the index to mean that.
        EXPECT_GE(version[10] - '0', api) << version;
        // No surface: the default framebuffer does not exist.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), 0x8219u); // GL_FRAMEBUFFER_UNDEFINED
        EXPECT_NE(appkit::GetGLESProcAddress("glClear"), nullptr);
    }
}

TEST_F(GLESContextTest, APIsOtherThanTwoAndThreeAreRefusedWithTheirReason)
{
    for (int api : {0, 1, 4, -3})
    {
        GLESStatus status = GLESStatus::Ok;
        EXPECT_EQ(GLESContext::Create(api, nullptr, status), nullptr);
        EXPECT_EQ(status, GLESStatus::UnsupportedAPI);
    }
    // The refusal has a description of its own, not the fallback text.
    EXPECT_STRNE(appkit::DescribeGLESStatus(GLESStatus::UnsupportedAPI), "unknown");
}

TEST_F(GLESContextTest, SharedContextSeesTheTexturesOfTheOther)
{
    auto first = MakeCurrentContext(3);
    ASSERT_NE(first, nullptr);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A name from glGenTextures becomes a texture only when first bound; without this line
    // glIsTexture would be false in the sharing context too.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLESStatus status = GLESStatus::Ok;
    auto shared = GLESContext::Create(3, first.get(), status);
    ASSERT_NE(shared, nullptr);
    // The counter-check: a context created without a partner must not know the name, which shows
    // that the sharing comes from the second argument.
    auto unshared = GLESContext::Create(3, nullptr, status);
    ASSERT_NE(unshared, nullptr);

    ASSERT_EQ(shared->MakeCurrent(), GLESStatus::Ok);
    EXPECT_EQ(GLESContext::GetCurrent(), shared.get());
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_EQ(unshared->MakeCurrent(), GLESStatus::Ok);
    EXPECT_FALSE(glIsTexture(texture));

    GLESContext::ClearCurrent();
    EXPECT_EQ(GLESContext::GetCurrent(), nullptr);
}

TEST_F(GLESContextTest, DestroyingTheCurrentContextLeavesNoneCurrent)
{
    auto context = MakeCurrentContext(2);
    ASSERT_NE(context, nullptr);
    context.reset();
    EXPECT_EQ(GLESContext::GetCurrent(), nullptr);
}

TEST_F(GLESContextTest, LayerStorageIsAnRGBA8RenderbufferOfTheViewSize)
{
    auto context = MakeCurrentContext(3);
    ASSERT_NE(context, nullptr);
    // Declared after the context and so destroyed before it, while that context is still current.
    GLESLayerStorage storage;
    ASSERT_EQ(storage.Attach(1136, 640), GLESStatus::Ok);
    ASSERT_NE(storage.GetRenderbuffer(), 0u);

    GLint width = 0, height = 0, red = 0, alpha = 0;
    // The size and format queries below read the bound renderbuffer, not a named one.
    glBindRenderbuffer(GL_RENDERBUFFER, storage.GetRenderbuffer());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_RED_SIZE, &red);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_ALPHA_SIZE, &alpha);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(alpha, 8);

    // Rendered into through a framebuffer, read back after presenting.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              storage.GetRenderbuffer());
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    storage.Present();
    // Presented twice to show that each call counts and that the drawn pixels are still there to
    // be read afterwards.
    storage.Present();
    EXPECT_EQ(storage.GetPresentCount(), 2u);
    unsigned char pixel[4] = {};
    glReadPixels(7, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25. The tolerance of 1 allows for either
    // way of rounding, above all for 127.5.
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);
    EXPECT_EQ(pixel[3], 255);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(GLESContextTest, LayerStorageRefusesBadSizesAndKeepsWhatItHad)
{
    GLESLayerStorage storage;
    // Has to come before any context is made: the size is good here, so the missing context is the
    // reason for the refusal.
    EXPECT_EQ(storage.Attach(64, 64), GLESStatus::NoCurrentContext);

    auto context = MakeCurrentContext(2);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(storage.Attach(64, 32), GLESStatus::Ok);
    const GLuint kept = storage.GetRenderbuffer();
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    const struct
    {
        // The limit is asked of the driver, so the last two entries are one past it in one
        // direction and as small as possible in the other.
        int32_t width, height;
    } bad[] = {{0, 32}, {64, 0}, {-1, 32}, {limit + 1, 1}, {1, limit + 1}};
    for (const auto& size : bad)
    {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        EXPECT_EQ(storage.Attach(size.width, size.height), GLESStatus::BadSize);
        EXPECT_EQ(storage.GetRenderbuffer(), kept);
        EXPECT_EQ(storage.GetWidth(), 64);
        EXPECT_EQ(storage.GetHeight(), 32);
    }
    // The old renderbuffer must still exist in GL, not just be remembered by the storage.
    EXPECT_TRUE(glIsRenderbuffer(kept));
}
} // namespace
