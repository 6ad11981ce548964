/*
 * Runs the Metal display surface against a recording Metal implementation and checks the textures
 * it makes, the passes a frame produces and the entry points that wrap textures for the engine.
 * The first fixture installs shell calls that lead the device's frame to its own surface: begin,
 * draw, prepare, present, end. Its queue records the passes, and ClearedFrame returns them for one
 * frame. The later tests install the real shell over a headless back end instead and check its
 * device, queue and screen size. Shell calls and system version flags are global, so the tests put
 * them back.
 */
#include "Classes/Orvel/MetalHelper.h"

#include "Classes/Orvel/DisplayManager.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <string>
#include <vector>

namespace
{
constexpr uint32_t kScreenWidth = 320;
constexpr uint32_t kScreenHeight = 480;

// The cast is unchecked, so it may only be given surfaces made for Metal.
RenderSurfaceMetal* Metal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// Gives 0 for no texture, the same value a recorded pass holds where nothing is attached.
uint64_t IdOf(const mtl::Texture* texture)
{
    return texture != nullptr ? texture->Id() : 0;
}

// The main display's Metal surface over a 320 x 480 layer, built with the
// parameters of each case, with the Metal device drawing through it as the
// shell's frame calls do.
class MetalSurfaceTest : public MetalFixture
{
protected:
    void SetUp() override
    {
        MetalFixture::SetUp();
        // Set before the shell calls are installed, since they capture nothing and reach the
        // fixture only through it.
        s_Self = this;
        m_Queue = Adopt(m_Device->NewCommandQueue());
        // Has to be on before the first commands, or the frames would leave no pass records to
        // take.
        m_Queue->SetRecording(true);
        m_Surface.layer = Adopt(new mtl::MetalLayer);
        m_Surface.device = m_Device;
        m_Surface.commandQueue = m_Queue;
        // The same value the installed shell gives its main surface, as the shell test further
        // down checks.
        m_Surface.api = 4;
        MetalShellCalls calls;
        calls.metalDevice = [] { return s_Self->m_Device.Get(); };
        calls.mainDisplayCommandQueue = [] { return s_Self->m_Queue.Get(); };
        calls.screenSize = [](uint32_t& width, uint32_t& height)
        {
            width = kScreenWidth;
            height = kScreenHeight;
        };
        calls.startFrameRendering = [](RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
        {
            // Begins the surface's frame before the buffers are read, so that the engine receives
            // the ones that belong to this frame's drawable.
            BeginSurfaceFrameMTL(s_Self->m_Surface);
            color = s_Self->m_Surface.engineColorBuffer;
            depth = s_Self->m_Surface.engineDepthBuffer;
        };
        calls.preparePresent = [] { PreparePresentMTL(s_Self->m_Surface); };
        calls.presentDrawable = [](mtl::CommandBuffer* commands)
        {
            // The drawable is handed to the command buffer first; ending the frame then drops the
            // surface's hold on it, so the reverse order would leave nothing to present.
            PresentSurfaceMTL(s_Self->m_Surface, commands);
            EndSurfaceFrameMTL(s_Self->m_Surface);
        };
        calls.releaseSurfaces = [] { DestroySurfaceMTL(s_Self->m_Surface); };
        // Installed before the device is created, so that the device can ask for its Metal device,
        // queue and screen size.
        SetMetalShellCalls(calls);
        m_Gfx = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        InitRenderingMTL();
    }
    // The device is destroyed while the shell calls still work, and the queue then finishes its
    // commands before the textures they may use are dropped. The static pointer is cleared only
    // after the calls that read it have been removed.
    void TearDown() override
    {
        DestroyGfxDeviceMetal(m_Gfx);
        m_Queue->WaitUntilIdle();
        SetMetalShellCalls({});
        m_Surface = OrvelDisplaySurfaceMTL{};
        m_Queue = {};
        s_Self = nullptr;
        MetalFixture::TearDown();
    }

    // The layer size is the same for each case, so only the parameters decide what is built.
    void Build(const RenderingSurfaceParams& params)
    {
        RecreateSurfaceMTL(m_Surface, params, kScreenWidth, kScreenHeight);
    }

    // One frame that clears the engine's target, presented and committed.
    std::vector<mtl::PassRecord> ClearedFrame()
    {
        m_Gfx->BeginFrame();
        m_Gfx->Clear(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        m_Gfx->EndFrame();
        m_Gfx->PresentFrame();
        // The frame's commands are committed here; presenting alone would leave the queue with
        // nothing to finish.
        IPhoneEndFrameRendering();
        // The record is complete only when the commands have run. Taking it also empties it, so
        // the next frame's list starts afresh.
        m_Queue->WaitUntilIdle();
        return m_Queue->TakeRecord();
    }

    static inline MetalSurfaceTest* s_Self = nullptr;
    mtl::Ref<mtl::CommandQueue> m_Queue;
    OrvelDisplaySurfaceMTL m_Surface;
    GfxDeviceMetal* m_Gfx = nullptr;
};

TEST_F(MetalSurfaceTest, TheTargetsMadeFollowTheRenderSizeAndSampleCount)
{
    // The parameters of one build, then whether a target and a multisample texture are expected,
    // and the colour format.
    struct Case
    {
        const char* name;
        int32_t samples, renderWidth, renderHeight, linearColor, noDepthStencil;
        bool target, multisampled;
        uint32_t format;
    };
    // One sample does not count as multisampling, and linear colour switches both the layer and
    // the textures to the sRGB format. Asking for no depth and stencil changes nothing on Metal,
    // so that row expects what the first one does.
    const Case cases[] = {
        {"render size = screen size", 0, 0, 0, 0, 0, false, false, mtl::kPixelFormatBGRA8Unorm},
        {"multisampling only", 4, 0, 0, 0, 0, false, true, mtl::kPixelFormatBGRA8Unorm},
        {"smaller render size", 1, 160, 240, 0, 0, true, false, mtl::kPixelFormatBGRA8Unorm},
        {"both", 2, 160, 240, 0, 0, true, true, mtl::kPixelFormatBGRA8Unorm},
        {"linear colour", 4, 160, 240, 1, 0, true, true, mtl::kPixelFormatBGRA8Unorm_sRGB},
        {"no depth and stencil asked", 0, 0, 0, 0, 1, false, false, mtl::kPixelFormatBGRA8Unorm},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build({c.samples, c.renderWidth, c.renderHeight, c.linearColor, c.noDepthStencil, 0});
        // A size of 0 means the screen's: the row with 160 expects 160, the first row 320.
        const uint32_t width = c.renderWidth > 0 ? uint32_t(c.renderWidth) : kScreenWidth;
        EXPECT_EQ(m_Surface.colorFormat, c.format);
        EXPECT_EQ(m_Surface.layer->PixelFormat(), c.format);
        ASSERT_EQ(bool(m_Surface.targetColorRT), c.target);
        if (c.target)
        {
            EXPECT_EQ(m_Surface.targetColorRT->Label(), "targetColorRT");
            EXPECT_EQ(m_Surface.targetColorRT->PixelFormat(), c.format);
            EXPECT_EQ(m_Surface.targetColorRT->Width(), width);
        }
        ASSERT_EQ(bool(m_Surface.targetAAColorRT), c.multisampled);
        if (c.multisampled)
        {
            EXPECT_EQ(m_Surface.targetAAColorRT->Label(), "targetAAColorRT");
            // The multisample texture has the asked sample count exactly, so the depth texture can
            // be checked against the same number below.
            EXPECT_EQ(m_Surface.targetAAColorRT->SampleCount(), uint32_t(c.samples));
            EXPECT_EQ(m_Surface.targetAAColorRT->TextureType(), uint32_t(mtl::kTextureType2DMultisample));
        }
        // Metal surfaces always have depth and stencil, multisampled like the colour.
        ASSERT_TRUE(m_Surface.depthTexture && m_Surface.stencilTexture);
        EXPECT_EQ(m_Surface.depthTexture->PixelFormat(), uint32_t(mtl::kPixelFormatDepth32Float));
        EXPECT_EQ(m_Surface.stencilTexture->PixelFormat(), uint32_t(mtl::kPixelFormatStencil8));
        EXPECT_EQ(m_Surface.depthTexture->SampleCount(), c.multisampled ? uint32_t(c.samples) : 1u);
        EXPECT_EQ(m_Surface.depthTexture->Width(), width);
        // Only an offscreen target brings system buffers. Multisampling alone does not, unlike on
        // OpenGL ES, because the drawable is then the resolve texture of the engine's own pass.
        EXPECT_EQ(c.target, m_Surface.systemColorBuffer != nullptr && m_Surface.systemDepthBuffer != nullptr);
        ASSERT_NE(m_Surface.engineDepthBuffer, nullptr);
        EXPECT_EQ(Metal(m_Surface.engineDepthBuffer)->texture, m_Surface.depthTexture.Get());
        // In a depth surface the second texture is the stencil; in a colour surface it is the
        // resolve texture.
        EXPECT_EQ(Metal(m_Surface.engineDepthBuffer)->second, m_Surface.stencilTexture.Get());
        // Outside a frame every recreation rebuilds the screen buffers.
        EXPECT_TRUE(
            RecreateSurfaceMTL(m_Surface,
                               {c.samples, c.renderWidth, c.renderHeight, c.linearColor, c.noDepthStencil, 0},
                               kScreenWidth, kScreenHeight)
                .screen);
        // Lets the next case start from an empty surface, so no texture of this one can satisfy
        // its checks.
        DestroySurfaceMTL(m_Surface);
    }
}

TEST_F(MetalSurfaceTest, WithoutTargetTheEngineDrawsIntoEachFramesDrawable)
{
    Build({});
    std::vector<uint64_t> drawables;
    for (int frame = 0; frame < 3; ++frame)
    {
        const std::vector<mtl::PassRecord> passes = ClearedFrame();
        // One pass means that the engine draws straight into the drawable and that no copy
        // follows. It also shows that the previous frame's record was taken away.
        ASSERT_EQ(passes.size(), 1u);
        ASSERT_EQ(passes[0].colors.size(), 1u);
        drawables.push_back(passes[0].colors[0].texture);
        EXPECT_EQ(passes[0].colors[0].resolveTexture, 0u);
        EXPECT_EQ(passes[0].depth.texture, IdOf(m_Surface.depthTexture.Get()));
        EXPECT_EQ(passes[0].stencil.texture, IdOf(m_Surface.stencilTexture.Get()));
    }
    // Each frame's texture is a drawable the layer handed out, presented once.
    EXPECT_EQ(m_Surface.layer->PresentedCount(), 3u);
    // The three identifiers are not compared with each other, as a layer may hand out the same
    // texture again.
    EXPECT_NE(drawables[0], 0u);
    EXPECT_EQ(m_Surface.systemColorBuffer, nullptr);
    // Between frames the record holds no drawable.
    EXPECT_FALSE(m_Surface.drawable);
    // The end of the frame lets go of both, so that the layer can reuse the drawable and the next
    // frame has to fetch its own.
    EXPECT_FALSE(m_Surface.screenColorTexture);
}

TEST_F(MetalSurfaceTest, MultisamplingWithoutTargetResolvesIntoTheDrawable)
{
    Build({4, 0, 0, 0, 0, 0});
    const std::vector<mtl::PassRecord> passes = ClearedFrame();
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_EQ(passes[0].colors.size(), 1u);
    EXPECT_EQ(passes[0].colors[0].texture, IdOf(m_Surface.targetAAColorRT.Get()));
    // The drawable is already released when the frame returns, so its identifier cannot be looked
    // up; the test can only require that some texture was resolved into.
    EXPECT_NE(passes[0].colors[0].resolveTexture, 0u);
    // The resolve happens as the pass ends, which is why a single pass is enough here.
    EXPECT_EQ(passes[0].colors[0].storeAction, uint32_t(mtl::kStoreActionMultisampleResolve));
    EXPECT_EQ(m_Surface.layer->PresentedCount(), 1u);
}

TEST_F(MetalSurfaceTest, AnOffscreenTargetIsCopiedOntoTheDrawableAtPresent)
{
    for (const int32_t samples : {1, 2})
    {
        SCOPED_TRACE(samples);
        Build({samples, 160, 240, 0, 0, 0});
        const std::vector<mtl::PassRecord> passes = ClearedFrame();
        // The engine's pass into the target, then the copy onto the drawable.
        ASSERT_EQ(passes.size(), 2u);
        // The engine draws into the multisample texture when there is one, otherwise straight into
        // the target.
        const uint64_t rendered =
            IdOf(samples > 1 ? m_Surface.targetAAColorRT.Get() : m_Surface.targetColorRT.Get());
        EXPECT_EQ(passes[0].colors[0].texture, rendered);
        EXPECT_EQ(passes[0].colors[0].resolveTexture, samples > 1 ? IdOf(m_Surface.targetColorRT.Get()) : 0u);
        ASSERT_EQ(passes[1].draws.size(), 1u);
        EXPECT_EQ(passes[1].draws[0].pipelineLabel, "Final Blit");
        ASSERT_EQ(passes[1].draws[0].fragmentTextures.size(), 1u);
        // In both cases the copy reads the target, never the multisample texture: with two samples
        // the first pass has already resolved into it.
        EXPECT_EQ(passes[1].draws[0].fragmentTextures[0].object, IdOf(m_Surface.targetColorRT.Get()));
        // The copy must write to another texture than the one the engine drew into, namely the
        // drawable.
        EXPECT_NE(passes[1].colors[0].texture, rendered);
        DestroySurfaceMTL(m_Surface);
    }
}

TEST_F(MetalSurfaceTest, EntryPointsWrapAndResetTheShellsTextures)
{
    const DisplayBufferDesc desc{64, 32, 1, 1, 1};
    mtl::Ref<mtl::Texture> color = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 64, 32);
    mtl::Ref<mtl::Texture> resolve = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 64, 32);
    // A null first argument asks for a new surface; the call further down passes the existing one
    // and gets it back.
    RenderSurfaceBase* surface = IPhoneCreateColorSurfaceMTL(nullptr, color.Get(), resolve.Get(), desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Metal(surface)->texture, color.Get());
    EXPECT_EQ(Metal(surface)->second, resolve.Get());
    EXPECT_EQ(surface->width, 64);
    EXPECT_EQ(surface->colorSurface, 1);
    // Its texture ID samples the resolved image.
    EXPECT_EQ(m_Gfx->FindTexture(surface->textureID), resolve.Get());
    const TextureID id = surface->textureID;
    // The texture ID survives the change, so users of the ID need not be told. With no resolve
    // texture it now samples the colour texture itself.
    EXPECT_EQ(IPhoneCreateColorSurfaceMTL(surface, color.Get(), nullptr, desc), surface);
    EXPECT_EQ(surface->textureID, id);
    EXPECT_EQ(m_Gfx->FindTexture(id), color.Get());
    // A reset surface keeps no texture, and its old ID samples nothing.
    EXPECT_EQ(IPhoneResetRenderSurface(surface, true, desc), surface);
    EXPECT_EQ(Metal(surface)->texture, nullptr);
    EXPECT_EQ(m_Gfx->FindTexture(id), nullptr);
    // A surface without textures can still be set as the target; the device keeps the surface, not
    // its texture.
    IPhoneSetRenderTarget(surface, nullptr);
    EXPECT_EQ(m_Gfx->GetActiveRenderColorSurface(0), surface);
    IPhoneDestroyRenderSurface(surface);
    // Destroying the active surface also takes it out of the device, which would otherwise hold a
    // pointer to freed memory.
    EXPECT_EQ(m_Gfx->GetActiveRenderColorSurface(0), nullptr);
}

// Uses no fixture, so no Metal device exists. The creating calls answer null, and the last two
// return no value, so the test is simply that they come back.
TEST(MetalSurfaceEntryPointsTest, WithoutAMetalDeviceTheyMakeNothing)
{
    const DisplayBufferDesc desc{64, 32, 1, 1, 1};
    EXPECT_EQ(IPhoneCreateColorSurfaceMTL(nullptr, nullptr, nullptr, desc), nullptr);
    EXPECT_EQ(IPhoneCreateDepthSurfaceMTL(nullptr, nullptr, nullptr, desc), nullptr);
    IPhoneSetRenderTarget(nullptr, nullptr);
    IPhoneEndFrameRendering();
}
} // namespace

namespace
{
using MetalShellInstallTest = MetalFixture;

TEST_F(MetalShellInstallTest, TheShellAnswersItsDeviceQueueScreenAndSystemFlag)
{
    appkit::HeadlessBackend::Config config;
    config.screenSize = {320.0f, 240.0f};
    config.screenScale = 2.0f;
    config.metal = true;
    {
        appkit::HeadlessBackend backend(config);
        // The shell takes the device from the back end, so it is created before the shell is
        // installed.
        ASSERT_TRUE(backend.CreateMetalDevice());
        InstallMetalShell(backend);
        EXPECT_EQ(ShellMetalDevice(), backend.GetMetalDevice());
        EXPECT_NE(ShellMetalBundle(), nullptr);
        // One queue, made once.
        mtl::CommandQueue* queue = ShellMainDisplayCommandQueue();
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(ShellMainDisplayCommandQueue(), queue);
        uint32_t width = 0;
        uint32_t height = 0;
        ShellScreenSize(width, height);
        // Pixels, not points: 320 x 240 at a scale of 2 gives 640 x 480.
        EXPECT_EQ(width, 640u);
        EXPECT_EQ(height, 480u);
        ASSERT_NE(GetMainDisplaySurfaceMTL(), nullptr);
        EXPECT_EQ(GetMainDisplaySurfaceMTL()->api, 4);
        EXPECT_EQ(GetMainDisplaySurfaceMTL()->screenshotEnabled, 1);
        // Stencil faces follow the system's flag as the shell computed it at start-up.
        for (const char* version : {"8.0", "8.1", "9.1"})
        {
            SCOPED_TRACE(version);
            // Replaces the global flags as if the system had this version: 8.0 must answer no, 8.1
            // itself and 9.1 yes.
            appkit::ComputeSystemVersionFlags(version);
            EXPECT_EQ(ShellSystemAtLeast8_1(), std::string(version) != "8.0");
        }
        // Computes the flags again without a given version, so the last one tried does not leak
        // into other tests.
        appkit::ComputeSystemVersionFlags();
        // Runs while the back end still exists; the inner scope ends the back end only afterwards.
        // All three accessors must then answer null.
        ReleaseMetalShell();
        EXPECT_EQ(ShellMetalDevice(), nullptr);
        EXPECT_EQ(ShellMainDisplayCommandQueue(), nullptr);
        EXPECT_EQ(GetMainDisplaySurfaceMTL(), nullptr);
    }
}

// A headless back end whose screen a test resizes, as a window's resize does.
class ResizableBackend : public appkit::HeadlessBackend
{
public:
    using HeadlessBackend::HeadlessBackend;
    // Reads the member on each call, so assigning a new size is all a test does to resize the
    // screen.
    appkit::Size GetScreenSize() const override { return size; }
    appkit::Size size;
};

// The display connections hold no Metal surface: the main display answers the
// size the shell builds its main surface at, the screen's, through resizes.
TEST_F(MetalShellInstallTest, TheMainDisplayHasTheScreensPixelSizeThroughItsResizes)
{
    appkit::HeadlessBackend::Config config;
    config.screenScale = 2.0f;
    config.metal = true;
    ResizableBackend backend(config);
    ASSERT_TRUE(backend.CreateMetalDevice());
    // Drops display connections left by earlier tests, so the ones asked below are made with this
    // back end. The call at the end does the same for the tests that follow.
    DisplayManager::Shutdown();
    InstallMetalShell(backend);
    const appkit::Screen& screen = appkit::Screen::Main();
    int32_t width = 0;
    int32_t height = 0;
    for (const appkit::Size size : {appkit::Size{320.0f, 240.0f}, appkit::Size{500.0f, 300.0f}})
    {
        // Nothing is told of the change, so the queries below must ask the screen again: 320 x 240
        // becomes 640 x 480, then 500 x 300 becomes 1000 x 600.
        backend.size = size;
        GetDisplaySystemResolution(screen, &width, &height);
        EXPECT_EQ(width, int32_t(size.width * 2.0f));
        EXPECT_EQ(height, int32_t(size.height * 2.0f));
        GetDisplayRenderingResolution(screen, &width, &height);
        EXPECT_EQ(width, int32_t(size.width * 2.0f));
        EXPECT_EQ(height, int32_t(size.height * 2.0f));
    }
    ReleaseMetalShell();
    // The variables still hold 1000 and 600 from the loop, so the zeros show that the call writes
    // its answer even without a surface.
    GetDisplayRenderingResolution(screen, &width, &height);
    EXPECT_EQ(width, 0) << "no surface without the shell";
    DisplayManager::Shutdown();
}
} // namespace
