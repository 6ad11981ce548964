#pragma once

#include <cstdint>

struct RenderSurfaceBase;

// The shape of a buffer the shell hands the engine to wrap.
struct DisplayBufferDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    int32_t backBuffer = 1;
};

// What the engine's iOS layer asks of the OpenGL ES device for the shell's
// display surfaces. The OpenGL ES back end installs it when its device is
// created; with none installed the entry points that need it make nothing
// (null surfaces, false answers). Main thread.
struct DisplaySurfaceCallsGLES
{
    // Whether the running device reports the extension (none with "-no-extensions").
    bool (*hasExtension)(const char* name);
    // Fills `surface` (a new one when null) over the GL texture or renderbuffer.
    RenderSurfaceBase* (*createRenderSurface)(RenderSurfaceBase* surface, bool color, uint32_t texture,
                                              uint32_t renderbuffer, uint32_t format,
                                              const DisplayBufferDesc& desc);
    // A surface with no GL object: a new one when null, else `surface`
    // cleared of its texture.
    RenderSurfaceBase* (*resetRenderSurface)(RenderSurfaceBase* surface, bool color,
                                             const DisplayBufferDesc& desc);
    void (*destroyRenderSurface)(RenderSurfaceBase* surface);
    // The pair is drawn through the shell's existing framebuffer.
    void (*registerFramebuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
    // Slot 0 the draw (and combined) binding, 1 the read binding.
    void (*bindFramebuffer)(int32_t slot, uint32_t framebuffer);
    // The pair becomes the device's back buffer and render target.
    void (*setBackBuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Makes the destination pair the render target and copies `source`'s
    // texture onto it, scaled to fill it.
    void (*copyToSurface)(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Waits until the GPU has finished every command given.
    void (*finish)();
    // 1 when the active colour space is linear (0 gamma, -1 no settings).
    int32_t (*activeColorSpace)();
};

void SetDisplaySurfaceCallsGLES(const DisplaySurfaceCallsGLES* calls);
// Null when no OpenGL ES device code is installed.
const DisplaySurfaceCallsGLES* GetDisplaySurfaceCallsGLES();
