#pragma once

#include "Classes/Orvel/GlesHelper.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/MetalLayer.h"
#include "Platform/MetalLinux/Texture.h"

#include <cstdint>

namespace appkit
{
class Backend;
}
namespace mtl
{
class CommandBuffer;
}

// The Metal side of a display's drawing surface: the view's Metal layer,
// whose drawable is taken once a frame, an optional offscreen target, an
// optional multisampled colour texture, depth and stencil textures, and the
// engine render surfaces over them. The drawable's texture changes every
// frame, so the engine's colour surface over it is re-pointed as each frame
// begins; a multisampled surface resolves in the engine's pass. Main thread
// (the begin-frame step also on the device's render thread).
struct OrvelDisplaySurfaceMTL : OrvelDisplaySurfaceBase
{
    // Set when the record is made.
    mtl::Ref<mtl::MetalLayer> layer;
    mtl::Ref<mtl::Device> device;
    mtl::Ref<mtl::CommandQueue> commandQueue;
    // The frame's drawable and its texture; null between frames.
    mtl::Ref<mtl::Drawable> drawable;
    mtl::Ref<mtl::Texture> screenColorTexture;
    // Null when the engine renders straight into the drawable.
    mtl::Ref<mtl::Texture> targetColorRT;
    // Null without multisampling.
    mtl::Ref<mtl::Texture> targetAAColorRT;
    mtl::Ref<mtl::Texture> depthTexture;
    mtl::Ref<mtl::Texture> stencilTexture;
    // The layer's pixel format: sRGB BGRA with linear colour, else BGRA.
    uint32_t colorFormat = 0;
};

// Instead of InitRenderingGLES when the API is Metal: surfaces keep the
// sample count they are asked for.
void InitRenderingMTL();

// The surface steps; each create step first runs its destroy step. The
// engine surfaces need the engine's Metal device.
void CreateScreenBuffersMTL(OrvelDisplaySurfaceMTL& surface);
void DestroyScreenBuffersMTL(OrvelDisplaySurfaceMTL& surface);
void CreateTargetBuffersMTL(OrvelDisplaySurfaceMTL& surface);
void DestroyTargetBuffersMTL(OrvelDisplaySurfaceMTL& surface);
// Depth and stencil are made whatever noDepthStencil says.
void CreateDepthBufferMTL(OrvelDisplaySurfaceMTL& surface);
void DestroyDepthBufferMTL(OrvelDisplaySurfaceMTL& surface);
void CreateEngineSurfacesMTL(OrvelDisplaySurfaceMTL& surface);
void DestroyEngineSurfacesMTL(OrvelDisplaySurfaceMTL& surface);
// The recreation rule with the Metal steps; outside a frame the screen
// buffers (and so the engine surfaces) are always rebuilt.
SurfaceRebuild RecreateSurfaceMTL(OrvelDisplaySurfaceMTL& surface, const RenderingSurfaceParams& params,
                                  double screenWidth, double screenHeight);
// Screen, target, depth, then the engine surfaces.
void DestroySurfaceMTL(OrvelDisplaySurfaceMTL& surface);

// Takes the layer's next drawable and points the colour surface drawn to
// the screen at its texture. No drawable: nothing is drawn to this display
// this frame; a drawable without texture detaches the surface's cameras.
void BeginSurfaceFrameMTL(OrvelDisplaySurfaceMTL& surface);
// Lets go of the drawable and its texture.
void EndSurfaceFrameMTL(OrvelDisplaySurfaceMTL& surface);
// The screenshot hook (when enabled), then with an offscreen target the
// copy of the engine's image onto the drawable.
void PreparePresentMTL(OrvelDisplaySurfaceMTL& surface);
// Presents the drawable on the frame's command buffer, which the engine commits.
void PresentSurfaceMTL(OrvelDisplaySurfaceMTL& surface, mtl::CommandBuffer* commands);

// The shell's Metal side once the back end made a Metal device: the engine
// asks it for the device, the framework bundle, the main display's command
// queue (made once from the device), the screen size and the 8.1 flag. The
// main display's surface is built over the view's Metal layer at the first
// frame and rebuilt when the screen's size changes; the Metal device's end
// destroys its engine surfaces. ReleaseMetalShell drops the surface, the
// queue and the calls.
void InstallMetalShell(appkit::Backend& backend);
void ReleaseMetalShell();
// Null before InstallMetalShell.
OrvelDisplaySurfaceMTL* GetMainDisplaySurfaceMTL();
// The main screen's size in pixels, which the main display's surface is
// (re)built at, both its sizes, as each frame starts; false without the
// Metal shell.
bool GetMainDisplaySizeMTL(uint32_t& width, uint32_t& height);
