/*
 * Keeps the main display's Metal surface in step with the screen and carries each engine frame
 * onto it. InstallMetalShell builds the static surface record and then hands the engine a table of
 * callbacks that work on it. In a frame, StartFrameRendering rebuilds what a size change made
 * stale and takes a drawable, PreparePresent copies an offscreen image onto it, and
 * PresentDrawable presents it and lets it go. The frame callbacks use the static backend and
 * surface directly, so they may run only between InstallMetalShell and ReleaseMetalShell.
 */
#include "Classes/Orvel/MetalHelper.h"

#include "Classes/OrvelAppController.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include <memory>

namespace
{
// Borrowed from the caller of InstallMetalShell, so the backend has to outlive the installed
// shell.
appkit::Backend* s_Backend = nullptr;
mtl::Ref<mtl::Bundle> s_Bundle;
std::unique_ptr<OrvelDisplaySurfaceMTL> s_Main;

const ShellEngine& Engine()
{
    return GetShellEngine();
}

// The layer, the offscreen target and the multisampled texture all take their format from here.
// Metal resolves only between textures of the same format, so they must not drift apart.
uint32_t LayerPixelFormat(const OrvelDisplaySurfaceMTL& surface)
{
    return surface.linearColor != 0 ? mtl::kPixelFormatBGRA8Unorm_sRGB : mtl::kPixelFormatBGRA8Unorm;
}

mtl::Ref<mtl::Texture> NewTexture(const OrvelDisplaySurfaceMTL& surface,
                                  const mtl::TextureDescriptor& descriptor, const char* label)
{
    // Adopt takes over the reference that a New call hands out. Borrowed pointers, such as the
    // drawable's texture in BeginSurfaceFrameMTL, go through the plain Ref constructor instead.
    auto texture = mtl::Ref<mtl::Texture>::Adopt(surface.device->NewTexture(descriptor));
    if (texture && label != nullptr)
        texture->SetLabel(label);
    return texture;
}

void FillRenderSize(mtl::TextureDescriptor& descriptor, const OrvelDisplaySurfaceMTL& surface,
                    uint32_t pixelFormat, bool multisampled)
{
    descriptor.pixelFormat = pixelFormat;
    descriptor.width = surface.renderWidth;
    descriptor.height = surface.renderHeight;
    descriptor.usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget;
    if (multisampled)
    {
        descriptor.textureType = mtl::kTextureType2DMultisample;
        descriptor.sampleCount = uint32_t(surface.sampleCount);
    }
}

// A sample count of 0 or 1 both mean no multisampling; RenderDesc turns either into 1 for the
// engine.
bool Multisampled(const OrvelDisplaySurfaceBase& surface)
{
    return surface.sampleCount > 1;
}

// A 1280x720 render size with 4 samples gives {1280, 720, 1, 4, 1}. ScreenDesc always says one
// sample, since a drawable's texture is not multisampled.
DisplayBufferDesc RenderDesc(const OrvelDisplaySurfaceBase& surface)
{
    return {int32_t(surface.renderWidth), int32_t(surface.renderHeight), 1,
            Multisampled(surface) ? surface.sampleCount : 1, 1};
}

DisplayBufferDesc ScreenDesc(const OrvelDisplaySurfaceBase& surface)
{
    return {int32_t(surface.screenWidth), int32_t(surface.screenHeight), 1, 1, 1};
}

// Takes the pointer by reference so that the surface's own field ends up null. A second destroy
// then does nothing, and StartFrameRendering can tell that a rebuild is due.
void DestroySurfaceRecord(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        Engine().destroyRenderSurface(surface);
    surface = nullptr;
}

void ScreenPixels(uint32_t& width, uint32_t& height)
{
    const appkit::Size size = s_Backend->GetScreenSize();
    const float scale = s_Backend->GetScreenScale();
    // The cast drops any part of a pixel: a width of 640.5 at scale 1.5 is 960.75 and becomes 960.
    width = static_cast<uint32_t>(size.width * scale);
    height = static_cast<uint32_t>(size.height * scale);
}

void StartFrameRendering(RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    OrvelDisplaySurfaceMTL& surface = *s_Main;
    uint32_t width = 0;
    uint32_t height = 0;
    ScreenPixels(width, height);
    // A screen that reports a zero side keeps the surfaces it has, as no texture can be made at
    // that size. A null colour buffer means the first frame or one after ReleaseSurfaces, and
    // forces a build even at an unchanged size.
    if (width != 0 && height != 0 &&
        (surface.engineColorBuffer == nullptr || surface.screenWidth != width ||
         surface.screenHeight != height))
    {
        RenderingSurfaceParams params;
        // The current sample count and colour space are passed back in, so a resize does not reset
        // them.
        params.sampleCount = surface.sampleCount;
        params.linearColor = surface.linearColor;
        RecreateSurfaceMTL(surface, params, width, height);
    }
    BeginSurfaceFrameMTL(surface);
    // Read only after the frame has begun, because BeginSurfaceFrameMTL may store a new colour
    // surface in the record.
    color = surface.engineColorBuffer;
    depth = surface.engineDepthBuffer;
}

void PreparePresent()
{
    PreparePresentMTL(*s_Main);
}

void PresentDrawable(mtl::CommandBuffer* commands)
{
    // The order matters: ending the frame drops the drawable, and after that there would be
    // nothing to present.
    PresentSurfaceMTL(*s_Main, commands);
    EndSurfaceFrameMTL(*s_Main);
}

// The record itself stays, with its layer, device and queue, so the next StartFrameRendering can
// build the surfaces again.
void ReleaseSurfaces()
{
    if (s_Main != nullptr)
        DestroySurfaceMTL(*s_Main);
}
} // namespace

void InitRenderingMTL()
{
    SetSurfaceMultisampleSupported(true);
}

void CreateScreenBuffersMTL(OrvelDisplaySurfaceMTL& surface)
{
    DestroyScreenBuffersMTL(surface);
    // The layer makes the drawables, so device, format and size have to be set before the next one
    // is taken. The size is in pixels, not points.
    surface.layer->SetDevice(surface.device.Get());
    surface.layer->SetPixelFormat(LayerPixelFormat(surface));
    surface.layer->SetDrawableSize(surface.screenWidth, surface.screenHeight);
    surface.colorFormat = LayerPixelFormat(surface);
}

void DestroyScreenBuffersMTL(OrvelDisplaySurfaceMTL& surface)
{
    surface.screenColorTexture = {};
}

void CreateTargetBuffersMTL(OrvelDisplaySurfaceMTL& surface)
{
    DestroyTargetBuffersMTL(surface);
    // No video texture cache exists here: an offscreen target is always a plain texture.
    if (surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight ||
        surface.useTextureCache != 0)
    {
        // Rendering at 960x540 for a 1920x1080 screen needs this texture. At equal sizes, and with
        // useTextureCache at 0, it stays null and the engine's image goes straight to the
        // drawable.
        mtl::TextureDescriptor descriptor;
        FillRenderSize(descriptor, surface, LayerPixelFormat(surface), false);
        surface.targetColorRT = NewTexture(surface, descriptor, "targetColorRT");
    }
    // Independent of the offscreen target. With both, the samples resolve into targetColorRT; with
    // only this one, they resolve into the frame's drawable.
    if (Multisampled(surface))
    {
        mtl::TextureDescriptor descriptor;
        FillRenderSize(descriptor, surface, LayerPixelFormat(surface), true);
        surface.targetAAColorRT = NewTexture(surface, descriptor, "targetAAColorRT");
    }
}

void DestroyTargetBuffersMTL(OrvelDisplaySurfaceMTL& surface)
{
    surface.targetColorRT = {};
    surface.targetAAColorRT = {};
    surface.cvTextureCacheTexture = nullptr;
    surface.cvPixelBuffer = nullptr;
    surface.cvTextureCache = nullptr;
}

void CreateDepthBufferMTL(OrvelDisplaySurfaceMTL& surface)
{
    DestroyDepthBufferMTL(surface);
    mtl::TextureDescriptor depth;
    mtl::TextureDescriptor stencil;
    // Metal wants the same sample count on all attachments of a pass, so depth and stencil follow
    // the colour texture. Stencil has a texture of its own because Depth32Float holds no stencil
    // bits.
    FillRenderSize(depth, surface, mtl::kPixelFormatDepth32Float, Multisampled(surface));
    FillRenderSize(stencil, surface, mtl::kPixelFormatStencil8, Multisampled(surface));
    surface.depthTexture = NewTexture(surface, depth, nullptr);
    surface.stencilTexture = NewTexture(surface, stencil, nullptr);
}

void DestroyDepthBufferMTL(OrvelDisplaySurfaceMTL& surface)
{
    surface.depthTexture = {};
    surface.stencilTexture = {};
}

// Runs after the target and depth steps, whose textures it wraps. Each call passes in the old
// record and stores the one returned, so the fields must be updated from the result.
void CreateEngineSurfacesMTL(OrvelDisplaySurfaceMTL& surface)
{
    const ShellEngine& engine = Engine();
    const DisplayBufferDesc render = RenderDesc(surface);
    const DisplayBufferDesc screen = ScreenDesc(surface);
    // targetColorRT is the resolve texture here. It is null without an offscreen target, and
    // BeginSurfaceFrameMTL then supplies the drawable's texture in its place.
    if (surface.targetAAColorRT)
        surface.engineColorBuffer = engine.createColorSurfaceMTL(
            surface.engineColorBuffer, surface.targetAAColorRT.Get(), surface.targetColorRT.Get(), render);
    else if (surface.targetColorRT)
        surface.engineColorBuffer = engine.createColorSurfaceMTL(
            surface.engineColorBuffer, surface.targetColorRT.Get(), nullptr, render);
    else
        // Pointed at each frame's drawable as the frame begins.
        surface.engineColorBuffer = engine.resetRenderSurface(surface.engineColorBuffer, true, screen);
    surface.engineDepthBuffer = engine.createDepthSurfaceMTL(
        surface.engineDepthBuffer, surface.depthTexture.Get(), surface.stencilTexture.Get(), render);
    // Separate screen surfaces are needed only as the destination of the copy in
    // PreparePresentMTL. Without an offscreen target the engine's colour surface is the screen's,
    // so leftovers from an earlier setup are destroyed.
    if (surface.targetColorRT)
    {
        surface.systemColorBuffer = engine.resetRenderSurface(surface.systemColorBuffer, true, screen);
        surface.systemDepthBuffer = engine.resetRenderSurface(surface.systemDepthBuffer, false, screen);
    }
    else
    {
        DestroySurfaceRecord(surface.systemColorBuffer);
        DestroySurfaceRecord(surface.systemDepthBuffer);
    }
}

void DestroyEngineSurfacesMTL(OrvelDisplaySurfaceMTL& surface)
{
    DestroySurfaceRecord(surface.engineColorBuffer);
    DestroySurfaceRecord(surface.systemColorBuffer);
    DestroySurfaceRecord(surface.engineDepthBuffer);
    DestroySurfaceRecord(surface.systemDepthBuffer);
}

SurfaceRebuild RecreateSurfaceMTL(OrvelDisplaySurfaceMTL& surface, const RenderingSurfaceParams& params,
                                  double screenWidth, double screenHeight)
{
    // The create steps below read sizes, sample count and colour space from the record, not from
    // params, so the record must hold the new values once this call returns.
    const SurfaceRebuild rebuild = DecideSurfaceRebuild(surface, params, screenWidth, screenHeight,
                                                        surface.screenColorTexture.Get() != nullptr);
    if (rebuild.screen)
        CreateScreenBuffersMTL(surface);
    if (rebuild.target)
        CreateTargetBuffersMTL(surface);
    if (rebuild.depth)
        CreateDepthBufferMTL(surface);
    // Last, because the engine surfaces point at the textures the steps above may just have
    // replaced.
    if (rebuild.engineSurfaces)
        CreateEngineSurfacesMTL(surface);
    return rebuild;
}

void DestroySurfaceMTL(OrvelDisplaySurfaceMTL& surface)
{
    DestroyScreenBuffersMTL(surface);
    DestroyTargetBuffersMTL(surface);
    DestroyDepthBufferMTL(surface);
    DestroyEngineSurfacesMTL(surface);
}

void BeginSurfaceFrameMTL(OrvelDisplaySurfaceMTL& surface)
{
    // Assigning directly would keep the old drawable until the new one arrived. A Metal layer has
    // only a few drawables, so holding one while asking for another can make NextDrawable wait.
    surface.drawable = {};
    surface.drawable = mtl::Ref<mtl::Drawable>::Adopt(surface.layer->NextDrawable());
    if (!surface.drawable)
        return;
    surface.screenColorTexture = mtl::Ref<mtl::Texture>(surface.drawable->GetTexture());
    if (!surface.screenColorTexture)
    {
        Engine().releaseSurfaceCameras(surface.engineColorBuffer, surface.engineDepthBuffer);
        return;
    }
    const ShellEngine& engine = Engine();
    // The drawable's texture goes to the surface that is drawn last: the copy's destination with
    // an offscreen target, the resolve texture with multisampling alone, else the engine's colour
    // surface itself.
    if (surface.targetColorRT)
        surface.systemColorBuffer = engine.createColorSurfaceMTL(
            surface.systemColorBuffer, surface.screenColorTexture.Get(), nullptr, ScreenDesc(surface));
    else if (surface.targetAAColorRT)
        surface.engineColorBuffer =
            engine.createColorSurfaceMTL(surface.engineColorBuffer, surface.targetAAColorRT.Get(),
                                         surface.screenColorTexture.Get(), RenderDesc(surface));
    else
        surface.engineColorBuffer = engine.createColorSurfaceMTL(
            surface.engineColorBuffer, surface.screenColorTexture.Get(), nullptr, RenderDesc(surface));
}

void EndSurfaceFrameMTL(OrvelDisplaySurfaceMTL& surface)
{
    // A null texture also tells the next RecreateSurfaceMTL that no frame is under way.
    surface.screenColorTexture = {};
    surface.drawable = {};
}

void PreparePresentMTL(OrvelDisplaySurfaceMTL& surface)
{
    const ShellEngine& engine = Engine();
    if (surface.screenshotEnabled != 0 && engine.isScreenshotRequested())
    {
        // The engine's own buffers are bound first, so the capture starts from the image at render
        // size, before any copy to the screen.
        engine.setRenderTarget(surface.engineColorBuffer, surface.engineDepthBuffer);
        engine.captureScreenshot();
    }
    // Without an offscreen target the image is already drawn or resolved into the drawable, so
    // there is nothing to copy.
    if (!surface.targetColorRT)
        return;
    // CreateEngineSurfacesMTL makes both whenever targetColorRT exists, so a null here means the
    // target was built without that step. The copy is then skipped.
    if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
    {
        ShellAssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        return;
    }
    engine.preparePresent(surface.engineColorBuffer, surface.systemColorBuffer, surface.systemDepthBuffer);
}

void PresentSurfaceMTL(OrvelDisplaySurfaceMTL& surface, mtl::CommandBuffer* commands)
{
    // The drawable is null when the layer had none to give at the start of the frame; the frame
    // then ends without a present.
    if (surface.drawable && commands != nullptr)
        commands->PresentDrawable(surface.drawable.Get());
}

void InstallMetalShell(appkit::Backend& backend)
{
    mtl::Device* device = backend.GetMetalDevice();
    // Without a Metal device nothing is installed: GetMainDisplaySurfaceMTL keeps returning null
    // and GetMainDisplaySizeMTL false.
    if (device == nullptr)
        return;
    s_Backend = &backend;
    s_Bundle = mtl::Ref<mtl::Bundle>::Adopt(new mtl::Bundle);
    s_Main = std::make_unique<OrvelDisplaySurfaceMTL>();
    s_Main->layer = mtl::Ref<mtl::MetalLayer>::Adopt(new mtl::MetalLayer);
    // On a virtual clock a slow frame misses no refresh, so it waits for its
    // drawable rather than leaving the frame undrawn.
    s_Main->layer->SetAllowsNextDrawableTimeout(backend.RefreshesOnTheWallClock());
    s_Main->device = mtl::Ref<mtl::Device>(device);
    s_Main->commandQueue = mtl::Ref<mtl::CommandQueue>::Adopt(device->NewCommandQueue());
    s_Main->api = 4;
    s_Main->screenshotEnabled = 1;
    InitRenderingMTL();
    MetalShellCalls calls;
    // The lambdas capture nothing and look up the statics when they are called, so they follow
    // whatever the statics hold at that moment.
    calls.metalDevice = [] { return s_Main->device.Get(); };
    calls.metalBundle = [] { return s_Bundle.Get(); };
    calls.mainDisplayCommandQueue = [] { return s_Main->commandQueue.Get(); };
    calls.screenSize = &ScreenPixels;
    calls.startFrameRendering = &StartFrameRendering;
    calls.preparePresent = &PreparePresent;
    calls.presentDrawable = &PresentDrawable;
    calls.releaseSurfaces = &ReleaseSurfaces;
    calls.systemAtLeast8_1 = [] { return appkit::GetSystemVersionFlags().atLeast8_1; };
    // Comes last so that the engine gets the callbacks only once the surface, queue and bundle
    // behind them exist.
    SetMetalShellCalls(calls);
}

void ReleaseMetalShell()
{
    if (s_Main != nullptr)
    {
        // Submitted commands may still use the textures, so the queue has to drain before they are
        // dropped.
        s_Main->commandQueue->WaitUntilIdle();
        // The engine surfaces are gone already when the engine's device went.
        DestroySurfaceMTL(*s_Main);
        // DestroySurfaceMTL leaves the drawable alone, so one still held from an unfinished frame
        // is let go here.
        s_Main->drawable = {};
    }
    // The callbacks go before the statics they dereference; in the other order a call in between
    // would reach a null surface.
    SetMetalShellCalls({});
    s_Main.reset();
    s_Bundle = {};
    s_Backend = nullptr;
}

OrvelDisplaySurfaceMTL* GetMainDisplaySurfaceMTL()
{
    return s_Main.get();
}

bool GetMainDisplaySizeMTL(uint32_t& width, uint32_t& height)
{
    // On false, width and height are left as the caller set them.
    if (s_Main == nullptr)
        return false;
    ScreenPixels(width, height);
    return true;
}
