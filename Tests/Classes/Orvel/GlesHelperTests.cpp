/*
 * Builds the OpenGL ES buffers of a display surface on a software GL and checks which objects
 * exist, which are rebuilt, what reaches the screen and how GL errors are logged. The fixture's
 * Start makes the contexts, installs the shell callbacks and starts a real device; Recreate then
 * builds the surface from a parameter set. Most tests walk a table and call TearDown after a case,
 * so the next one begins with a new device. The callbacks reach the running fixture through one
 * static pointer, which must stay set until the device is gone.
 */
#include "Classes/Orvel/GlesHelper.h"

#include "Platform/AppKitLinux/View.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <GLES3/gl3.h>
// ETC1, after the core header.
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The shell around one display: the master context, the main display's
// surface over a layer of the asked pixel size with a context of its own,
// and the OpenGL ES device started on them through the engine's start-up.
// Presenting runs the surface's end of frame; the device's destruction tears
// the surface's buffers down, as the shell does.
class GlesSurface : public testing::Test
{
protected:
    // The shell callbacks capture nothing, so they find the fixture here. Start sets the pointer
    // before it installs them, and TearDown clears it last.
    static GlesSurface*& Current()
    {
        static GlesSurface* s_Current = nullptr;
        return s_Current;
    }

    // Runs once more from gtest after a test that already called it, so it has to work with
    // nothing left to destroy. The device goes first because its destruction calls back into the
    // surface and the contexts. The surface with its shared context follows, then the master.
    // Replacing the callbacks and the command line keeps one case's settings out of the next.
    void TearDown() override
    {
        DestroyGfxDevice();
        surface.reset();
        master.reset();
        appkit::GLESContext::ClearCurrent();
        SetShellCallbacks(ShellCallbacks());
        SetupCommandLine(0, nullptr);
        Current() = nullptr;
    }

    // Returns false after recording a failure, so callers wrap it in ASSERT_TRUE and do not go on
    // without a device. It makes no buffers; that takes a call of Recreate.
    bool Start(int api, float width, float height)
    {
        // Comes before the first context is created, so that the contexts made below use the
        // software GL.
        PinSoftwareGL();
        Current() = this;
        m_API = api;
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        master = appkit::GLESContext::Create(api, nullptr, status);
        if (master == nullptr)
        {
            ADD_FAILURE() << appkit::DescribeGLESStatus(status);
            return false;
        }
        layer.bounds = {width, height};
        surface = std::make_unique<OrvelDisplaySurfaceGLES>();
        surface->layer = &layer;
        // Made from the master context so that both share GL objects such as textures and
        // renderbuffers.
        surface->context = CreateSharedEAGLContext(*master);
        surface->api = api;
        surface->screenshotEnabled = 1;
        ShellCallbacks shell;
        shell.selectedRenderingAPI = [] { return Current()->m_API; };
        shell.masterGLESContext = [] { return Current()->master.get(); };
        shell.mainDisplayGLESContext = [] { return Current()->surface->context.get(); };
        shell.notifyPresent = [](const void*) { Current()->Present(); };
        shell.releaseDisplaySurfaces = [] { DestroySurfaceGLES(*Current()->surface); };
        // Must precede the device's start-up, which learns the API and its contexts from these
        // callbacks.
        SetShellCallbacks(shell);
        ConsoleCapture quiet;
        device = InitializeGfxDevice(0);
        if (device == nullptr)
        {
            ADD_FAILURE() << "no OpenGL ES device";
            return false;
        }
        InitRenderingGLES(api);
        return true;
    }

    // The prepare step resolves or copies the picture into the screen buffer, so it has to run
    // before the layer's storage is presented. The device gets here through notifyPresent; the GL
    // error tests call it directly.
    void Present()
    {
        PreparePresentGLES(*surface, surface->context.get());
        PresentSurfaceGLES(*surface);
    }

    // Resizes the layer first, so that the storage behind it and the size passed on agree. The
    // result tells which groups of buffers were made anew.
    SurfaceRebuild Recreate(const RenderingSurfaceParams& params, float width, float height)
    {
        layer.bounds = {width, height};
        return RecreateSurfaceGLES(*surface, params, width, height);
    }

    // Framebuffer status, with the framebuffer bound as GL sees it.
    static GLenum Status(uint32_t framebuffer)
    {
        // The framebuffer stays bound afterwards. With 0 this asks about the default framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }

    // Reads from the screen framebuffer, not from the one the engine drew into, so it sees the
    // result of the resolve or copy. The bytes are returned as int so that a failure prints
    // numbers instead of characters. The screen framebuffer stays bound.
    std::array<int, 4> ScreenPixel(int32_t x, int32_t y) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, surface->screenFramebuffer);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // The surface keeps this layer's address, so the layer is declared ahead of it and destroyed
    // after it.
    appkit::Layer layer;
    std::unique_ptr<appkit::GLESContext> master;
    std::unique_ptr<OrvelDisplaySurfaceGLES> surface;
    // Not owned: DestroyGfxDevice ends its life, and the next Start stores a new one.
    GfxDevice* device = nullptr;

private:
    int m_API = 0;
};

// One parameter set and what it should produce. The four flags say whether an object exists at
// all: the offscreen target, the multisample framebuffer, the depth buffer and the separate
// resolved surface.
struct BuildCase
{
    const char* what;
    RenderingSurfaceParams params;
    bool target;
    bool multisample;
    bool depth;
    bool resolved;
    uint32_t renderWidth;
    uint32_t renderHeight;
};

// {sampleCount, renderWidth, renderHeight, linearColor, noDepthStencil, useTextureCache} on a 64x32 layer.
const BuildCase kBuildCases[] = {
    {"the render size of the screen", {}, false, false, true, false, 64, 32},
    {"a render size of 0 or less means the screen's", {0, -1, 0, 0, 0, 0}, false, false, true, false, 64, 32},
    {"a smaller render size makes an offscreen target",
     {0, 32, 16, 0, 0, 0},
     true,
     false,
     true,
     false,
     32,
     16},
    {"one sample is no multisampling", {1, 0, 0, 0, 0, 0}, false, false, true, false, 64, 32},
    {"four samples make a multisample framebuffer", {4, 0, 0, 0, 0, 0}, false, true, true, false, 64, 32},
    {"samples and a smaller size resolve into the target",
     {4, 32, 16, 0, 0, 0},
     true,
     true,
     true,
     true,
     32,
     16},
    {"no depth or stencil", {0, 0, 0, 0, 1, 0}, false, false, false, false, 64, 32},
    {"a texture cache asked for gives a plain target", {0, 0, 0, 0, 0, 1}, true, false, true, false, 64, 32},
};

TEST_F(GlesSurface, EachParameterSetBuildsItsBuffers)
{
    for (const BuildCase& c : kBuildCases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start(3, 64.0f, 32.0f));
        const SurfaceRebuild rebuild = Recreate(c.params, 64.0f, 32.0f);
        // The surface is new in each case, so even the default parameters have to report all four
        // groups as rebuilt.
        EXPECT_TRUE(rebuild.screen && rebuild.target && rebuild.depth && rebuild.engineSurfaces);
        const OrvelDisplaySurfaceGLES& s = *surface;
        EXPECT_EQ(s.renderWidth, c.renderWidth);
        EXPECT_EQ(s.renderHeight, c.renderHeight);
        EXPECT_EQ(s.screenWidth, 64u);
        EXPECT_EQ(s.screenHeight, 32u);
        // The screen's colour buffer is the layer's own storage, not a copy of it, so what is
        // drawn there is what the layer presents.
        EXPECT_EQ(s.screenColorRenderbuffer, s.layerStorage.GetRenderbuffer());
        EXPECT_NE(s.screenColorRenderbuffer, 0u);
        EXPECT_EQ(s.targetFramebuffer != 0, c.target);
        EXPECT_EQ(s.targetColorTexture != 0, c.target);
        // Stays null even in the case that asks for a texture cache, which gets an ordinary target
        // texture instead.
        EXPECT_EQ(s.cvTextureCache, nullptr);
        EXPECT_EQ(s.msaaFramebuffer != 0, c.multisample);
        EXPECT_EQ(s.depthRenderbuffer != 0, c.depth);
        // The system buffers stand for the screen when the engine draws into something else. Four
        // samples at full size make no target but do make a multisample buffer, so they are needed
        // there too.
        const bool elsewhere = c.target || c.multisample;
        EXPECT_EQ(s.systemColorBuffer != nullptr, elsewhere) << "only when the engine renders elsewhere";
        EXPECT_EQ(s.systemDepthBuffer != nullptr, elsewhere);
        // Needs both features: with multisampling alone the samples resolve into the screen, and
        // with a target alone there is nothing to resolve.
        EXPECT_EQ(s.resolvedColorBuffer != nullptr, c.resolved);
        ASSERT_NE(s.engineColorBuffer, nullptr);
        ASSERT_NE(s.engineDepthBuffer, nullptr);
        EXPECT_EQ(s.engineColorBuffer->width, int32_t(c.renderWidth));
        EXPECT_EQ(s.engineColorBuffer->height, int32_t(c.renderHeight));
        // The mask isolates one flag, so other flags on the surface do not disturb the comparison.
        // The surface object itself exists with or without depth.
        EXPECT_EQ(s.engineDepthBuffer->flags & kSurfaceNotCreated, c.depth ? 0u : kSurfaceNotCreated)
            << "without depth the engine's depth surface has no GL object";
        if (c.multisample)
        {
            EXPECT_EQ(static_cast<const RenderSurfaceGLES*>(s.engineColorBuffer)->renderbuffer,
                      s.msaaColorRenderbuffer);
            GLint samples = 0;
            glBindRenderbuffer(GL_RENDERBUFFER, s.depthRenderbuffer);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
            // GL may allocate more samples than were asked for, so the test requires more than one
            // and not exactly four.
            EXPECT_GT(samples, 1) << "the depth buffer is multisampled too";
            glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
            GLint attached = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
            // A depth buffer that exists but is not attached would pass the checks above, so the
            // attachment is asked for by name.
            EXPECT_EQ(uint32_t(attached), s.depthRenderbuffer);
        }
        for (uint32_t framebuffer : {s.screenFramebuffer, s.targetFramebuffer, s.msaaFramebuffer})
        {
            // A name of 0 means the framebuffer was not made. Binding 0 selects the default
            // framebuffer, whose status depends on the context, so that case is compared with the
            // same query and only real framebuffers must be complete.
            const GLenum expected = framebuffer != 0 ? GLenum(GL_FRAMEBUFFER_COMPLETE) : Status(0);
            EXPECT_EQ(Status(framebuffer), expected) << framebuffer;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Ends this case's device before the next Start replaces the contexts.
        TearDown();
    }
}

// Two builds in a row on one surface; the expected flags describe the second build only.
struct RebuildCase
{
    const char* what;
    RenderingSurfaceParams first;
    float firstWidth, firstHeight;
    RenderingSurfaceParams second;
    float secondWidth, secondHeight;
    SurfaceRebuild expected;
};

const RebuildCase kRebuildCases[] = {
    {"equal size and parameters rebuild nothing", {}, 64, 32, {}, 64, 32, {false, false, false, false}},
    {"a new layer size rebuilds everything", {}, 64, 32, {}, 48, 48, {true, true, true, true}},
    {"a smaller requested size rebuilds the target, not the screen",
     {},
     64,
     32,
     {0, 32, 16, 0, 0, 0},
     64,
     32,
     {false, true, true, true}},
    {"the same requested size again rebuilds nothing",
     {0, 32, 16, 0, 0, 0},
     64,
     32,
     {0, 32, 16, 0, 0, 0},
     64,
     32,
     {false, false, false, false}},
    {"back to the screen size", {0, 32, 16, 0, 0, 0}, 64, 32, {}, 64, 32, {false, true, true, true}},
    {"a new sample count rebuilds target and depth",
     {},
     64,
     32,
     {4, 0, 0, 0, 0, 0},
     64,
     32,
     {false, true, true, true}},
    {"dropping depth rebuilds it and the engine surfaces over it",
     {},
     64,
     32,
     {0, 0, 0, 0, 1, 0},
     64,
     32,
     {false, false, true, true}},
};

TEST_F(GlesSurface, RecreationRebuildsOnlyWhatChanged)
{
    for (const RebuildCase& c : kRebuildCases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start(3, c.firstWidth, c.firstHeight));
        Recreate(c.first, c.firstWidth, c.firstHeight);
        const OrvelDisplaySurfaceGLES& s = *surface;
        // These are copies because s refers to the live surface and will show the new values after
        // the second build.
        const uint32_t screenFramebuffer = s.screenFramebuffer;
        const uint32_t depth = s.depthRenderbuffer;
        const RenderSurfaceBase* engineColor = s.engineColorBuffer;

        const SurfaceRebuild rebuild = Recreate(c.second, c.secondWidth, c.secondHeight);
        EXPECT_EQ(rebuild.screen, c.expected.screen);
        EXPECT_EQ(rebuild.target, c.expected.target);
        EXPECT_EQ(rebuild.depth, c.expected.depth);
        EXPECT_EQ(rebuild.engineSurfaces, c.expected.engineSurfaces);
        // Checked in one direction only. After a rebuild GL may hand out the same name again, so
        // an equal name would not prove that nothing was rebuilt. The same holds for the depth
        // buffer and for the address of the engine's surface below.
        if (!rebuild.screen)
        {
            EXPECT_EQ(s.screenFramebuffer, screenFramebuffer);
        }
        if (!rebuild.depth)
        {
            EXPECT_EQ(s.depthRenderbuffer, depth);
        }
        if (!rebuild.engineSurfaces)
        {
            EXPECT_EQ(s.engineColorBuffer, engineColor);
        }
        // Holds in all cases: after a depth rebuild the engine's surface must not keep the old
        // name, and when depth is dropped both sides are 0.
        EXPECT_EQ(static_cast<const RenderSurfaceGLES*>(s.engineDepthBuffer)->renderbuffer,
                  s.depthRenderbuffer)
            << "the engine's depth surface wraps the live depth buffer";
        EXPECT_EQ(s.screenWidth, uint32_t(c.secondWidth));
        // A requested width of 32 is used as it is; 0 falls back to the screen, so the case with
        // the 48 x 48 layer expects 48.
        EXPECT_EQ(s.renderWidth, c.second.renderWidth > 0 ? uint32_t(c.second.renderWidth) : s.screenWidth);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        TearDown();
    }
}

TEST_F(GlesSurface, TearingDownReleasesTheEngineSurfacesAndTheTexturesTheyRegistered)
{
    ASSERT_TRUE(Start(3, 64.0f, 32.0f));
    ASSERT_NE(GetTextureIdMap(), nullptr);
    // The count after start-up is the baseline, so textures the device registered for itself do
    // not matter.
    const size_t textures = GetTextureIdMap()->Size();
    // With samples and a target the engine draws into a renderbuffer, so only the resolved surface
    // registers a texture, and the count rises by one.
    Recreate({4, 32, 16, 0, 0, 0}, 64.0f, 32.0f);
    EXPECT_EQ(GetTextureIdMap()->Size(), textures + 1) << "the resolved surface over the target texture";
    Recreate({}, 64.0f, 32.0f);
    EXPECT_EQ(GetTextureIdMap()->Size(), textures) << "no target texture is left registered";
    Recreate({0, 32, 16, 0, 0, 0}, 64.0f, 32.0f);
    EXPECT_EQ(GetTextureIdMap()->Size(), textures + 1) << "the engine surface over the target texture";
    // TearDown releases the surface again through the shell callback, so this call has to leave it
    // in a state that can be released twice.
    DestroySurfaceGLES(*surface);
    EXPECT_EQ(GetTextureIdMap()->Size(), textures);
    EXPECT_EQ(surface->engineColorBuffer, nullptr);
    EXPECT_EQ(surface->systemColorBuffer, nullptr);
    EXPECT_EQ(surface->screenFramebuffer, 0u);
    EXPECT_EQ(surface->targetColorTexture, 0u);
    EXPECT_EQ(surface->layerStorage.GetRenderbuffer(), 0u);
}

// An API, a command line and the flags expected from the two together.
struct ExtensionCase
{
    int api;
    bool noExtensions;
    GLESSurfaceExtensions expected;
};

// On API 2 the flags follow the extension strings: two of three are set here, and none when the
// command line suppresses extensions. On API 3 the features belong to the core, so the same switch
// changes nothing.
TEST_F(GlesSurface, OpenGLES3HasEveryExtensionFlagWhateverTheStringsSay)
{
    // Static, because after a failed assertion the fixture's TearDown runs when this function has
    // already returned, and only then replaces the command line.
    static const char* const kNoExtensions[] = {"orvel_tests", "-no-extensions"};
    const ExtensionCase cases[] = {
        {2, false, {true, false, true}},
        {2, true, {false, false, false}},
        {3, true, {true, true, true}},
    };
    for (const ExtensionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "API " << c.api << (c.noExtensions ? " without extensions" : ""));
        // Has to be set before Start, whose start-up looks at the extensions. TearDown clears it
        // after the case.
        SetupCommandLine(c.noExtensions ? 2 : 0, c.noExtensions ? kNoExtensions : nullptr);
        ASSERT_TRUE(Start(c.api, 8.0f, 8.0f));
        const GLESSurfaceExtensions& flags = GetGLESSurfaceExtensions();
        EXPECT_EQ(flags.hasDiscardExtension, c.expected.hasDiscardExtension);
        EXPECT_EQ(flags.hasMultisampleExtension, c.expected.hasMultisampleExtension);
        EXPECT_EQ(flags.hasPackedDepthStencil, c.expected.hasPackedDepthStencil);
        TearDown();
    }
}

// One way for a frame to travel from the engine's surface to the screen buffer; the expected
// pixels are the same for all.
struct FrameCase
{
    const char* what;
    int api;
    RenderingSurfaceParams params;
};

// A frame through the shell's path: the main display's engine surfaces become
// the back buffer, the device clears and presents, the surface resolves or
// copies to the screen buffer and presents the layer's storage.
TEST_F(GlesSurface, AClearedFrameReachesTheScreenBuffer)
{
    const FrameCase cases[] = {
        {"OpenGL ES 3 straight into the screen buffer", 3, {}},
        {"OpenGL ES 2 straight into the screen buffer", 2, {}},
        {"an offscreen target copied to the screen", 3, {0, 32, 16, 0, 0, 0}},
        {"a multisample buffer resolved into the screen", 3, {4, 0, 0, 0, 0, 0}},
    };
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start(c.api, 64.0f, 32.0f));
        Recreate(c.params, 64.0f, 32.0f);
        // Makes the surface's buffers the current target first; the clear below would otherwise
        // have no tie to this surface.
        IPhoneBeginFrameRendering(surface->engineColorBuffer, surface->engineDepthBuffer);
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        device->EndFrame();
        // Reaches the surface through the notifyPresent callback, which runs Present. The count of
        // one below therefore also shows that the callback fired once.
        device->PresentFrame();
        EXPECT_EQ(surface->layerStorage.GetPresentCount(), 1u);
        // Two opposite corners and the middle of the 64 x 32 screen, so a copy that covers only
        // the 32 x 16 target's area would be noticed.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 31}, std::pair{32, 16}})
        {
            const std::array<int, 4> pixel = ScreenPixel(x, y);
            // The clear colour in bytes: 0.25 * 255 = 63.75 gives 64, 0.5 * 255 = 127.5 gives 127
            // or 128, 0.75 * 255 = 191.25 gives 191. The tolerance of one allows either rounding.
            const int expected[4] = {64, 128, 191, 255};
            for (int i = 0; i < 4; ++i)
                EXPECT_LE(std::abs(pixel[i] - expected[i]), 1) << x << "," << y << " channel " << i;
        }
        TearDown();
    }
}
} // namespace

namespace
{
// The errors logged while it lives; the console stays quiet.
struct LoggedErrors
{
    LogCapture capture;
    LoggedErrors()
    {
        // The static hooks find the capture through this pointer, so it is set before they are
        // installed.
        LogCapture::Current() = &capture;
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    // Undoes the constructor in reverse, so no hook runs without a capture behind it. It resets to
    // null and not to an earlier value, so these objects must not be nested.
    ~LoggedErrors()
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        SetConsolePrintHook(nullptr);
        LogCapture::Current() = nullptr;
    }
    std::vector<std::string> Errors() const { return capture.Messages(kLogTypeError); }
};

// An error raised by a call of the engine on the display's context is found
// by the shell's next check, at the end of the frame; the report is a logged
// error and names the call that raised it, not the check's own step.
TEST_F(GlesSurface, AGLErrorIsLoggedAsAnErrorNamingTheCallThatRaisedIt)
{
    for (int api : {2, 3})
    {
        SCOPED_TRACE(api);
        ASSERT_TRUE(Start(api, 16.0f, 16.0f));
        Recreate({}, 16.0f, 16.0f);
        // Without this extension the end of the frame would not look for errors, and the checks
        // below would fail for a reason unrelated to the report.
        ASSERT_TRUE(GetGLESSurfaceExtensions().hasDiscardExtension) << "the frame's end checks for errors";
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<std::string> errors;
        {
            // A 4 x 4 ETC1 image is one block of 8 bytes, while the call announces 0, so GL
            // records an error and uploads nothing. The capture must be in place before Present
            // finds that error, and the messages are copied out before it ends.
            LoggedErrors logged;
            // A compressed image whose byte count is not the image's.
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, 4, 4, 0, 0, nullptr);
            Present();
            errors = logged.Errors();
        }
        ASSERT_EQ(errors.size(), 1u);
        // Matches only the common start of GL's error codes, such as 0x0500 for an invalid enum
        // and 0x0501 for an invalid value, so the test does not depend on which one the driver
        // picks.
        EXPECT_NE(errors[0].find("OpenGLES error 0x05"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("raised by: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("glCompressedTexImage2D"), std::string::npos) << errors[0];
        {
            LoggedErrors logged;
            // Reading a GL error clears it, so a second frame without a new mistake has nothing to
            // report.
            Present();
            EXPECT_EQ(logged.Errors(), std::vector<std::string>{}) << "each error is reported once";
        }
        glDeleteTextures(1, &texture);
        TearDown();
    }
}

// On OpenGL ES 2 a compressed texture's first level is made by a compressed
// image call; sized right, the frame after the upload reports nothing.
TEST_F(GlesSurface, ACompressedTextureUploadedOnOpenGLES2LeavesNoGLError)
{
    ASSERT_TRUE(Start(2, 16.0f, 16.0f));
    Recreate({}, 16.0f, 16.0f);
    // Without ETC support the upload would not take the compressed path this test is about.
    ASSERT_TRUE(GetGraphicsCaps().supportsTextureFormat[kTexFormatETC_RGB4]);
    CreateTextureIdMap();
    // 8x8 ETC1 with its chain: 4 blocks, then 1 and 1.
    const std::vector<uint8_t> blocks(6 * 8, 0x5A);
    const TextureID id = device->CreateTextureID();
    LoggedErrors logged;
    // The byte count must match the levels exactly: 32 bytes for 8 x 8, 8 for 4 x 4 and again 8
    // for 2 x 2, which still fills a whole block, 48 in all.
    device->UploadTexture2D(id, 2, blocks.data(), int32_t(blocks.size()), 8, 8, kTexFormatETC_RGB4, 3, 0, 0,
                            0);
    // GL errors are looked for at the end of the frame, so without this call a bad upload would go
    // unnoticed.
    Present();
    EXPECT_EQ(logged.Errors(), std::vector<std::string>{});
    device->DeleteTexture(id);
}
} // namespace
