#pragma once

#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"

#include <cstdint>

class GfxDeviceGLES;

// The records of the shell's display surfaces on the OpenGL ES device. They
// wrap GL objects the shell made and keeps: destroying a record never
// deletes them. Main thread.

// A record without storage: zeroed, 1 sample, dimension 2, flag 0x40, the
// size and back-buffer flag of `desc`.
RenderSurfaceGLES* AllocPlaceholderSurfaceGLES(GfxDeviceGLES& device, bool color,
                                               const DisplayBufferDesc& desc);
// Registers the GL texture under the surface's texture ID (a new ID when it
// has none) and answers the ID.
TextureID RegisterExternalTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, uint32_t texture);
// Drops the surface's texture ID from the texture ID map, if registered.
void UnregisterExternalTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface);
// Fills the record for an existing texture (ID) or renderbuffer in GL
// internal format `glFormat`; with flag 0x40 as a placeholder. Sample
// counts are clamped to 1..4.
void FillSurfaceRecordGLES(RenderSurfaceGLES& surface, bool color, int32_t dimension, TextureID texture,
                           uint32_t renderbuffer, uint32_t glFormat, uint32_t flags,
                           const DisplayBufferDesc& desc);

// Makes the engine's display-surface entry points reach `device`; the
// device's destruction removes them again.
void InstallDisplaySurfaceCallsGLES(GfxDeviceGLES* device);
void UninstallDisplaySurfaceCallsGLES(const GfxDeviceGLES* device);
