#pragma once

#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"

namespace mtl
{
class Texture;
}

// What the engine's iOS layer asks of the Metal device for the shell's
// display surfaces. The Metal back end installs it when its device is
// created and removes it with the device; with none installed the Metal
// entry points make nothing. Main thread.
struct DisplaySurfaceCallsMetal
{
    // Fills `surface` (a new one when null) over the shell's texture; the
    // second texture is a colour surface's resolve texture or a depth
    // surface's stencil texture (null for none).
    RenderSurfaceBase* (*createSurface)(RenderSurfaceBase* surface, bool color, mtl::Texture* texture,
                                        mtl::Texture* second, const DisplayBufferDesc& desc);
    // A surface over no texture: a new one when null, else `surface` cleared.
    RenderSurfaceBase* (*resetRenderSurface)(RenderSurfaceBase* surface, bool color,
                                             const DisplayBufferDesc& desc);
    void (*destroyRenderSurface)(RenderSurfaceBase* surface);
    // One colour target and its depth, no mip level or face.
    void (*setRenderTarget)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // The pair becomes the device's back buffer.
    void (*setBackBuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Makes the destination pair the render target and draws `source`'s
    // image over it.
    void (*copyToSurface)(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Commits the frame's command buffer when one is open.
    void (*commitFrame)();
};

void SetDisplaySurfaceCallsMetal(const DisplaySurfaceCallsMetal* calls);
// Null when no Metal device is installed.
const DisplaySurfaceCallsMetal* GetDisplaySurfaceCallsMetal();
