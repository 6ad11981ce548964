#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBAf.h"

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class ShaderPropertySheet;

// Small helpers around the current render target. Main thread (recording
// into a threaded device's stream where rendering is threaded).

// Clears the bound target (flags: bit 0 colour, bit 1 depth, bit 2
// stencil). A viewport covering the whole target, or a device whose every
// clear is its own, uses the device clear; a part of the target is cleared
// by a full-screen quad of the built-in clear shader, whose pass (flags & 7)
// decides what it writes.
void ClearRenderTarget(int32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                       const ShaderPropertySheet& properties);
// The quad alone: nothing without the clear shader or unless its active
// subshader has exactly 8 passes. Wireframe and the device matrices are
// kept.
void ClearWithQuad(int32_t clearFlags, const ColorRGBAf& color, const ShaderPropertySheet& properties);

// A white quad over an orthographic 0..1 projection the caller has set, at
// depth 0.1, with texture coordinates from (0, 0) to (u, v); flipped: v runs
// from the top.
void DrawFullScreenQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipV, float u, float v);

// Binds the surfaces with the load and store actions pending on them, which
// are consumed (reset to 0).
void SetRenderTargetsWithActions(GfxDevice& device, int32_t colorCount, RenderSurfaceBase* const* colors,
                                 RenderSurfaceBase* depth, int32_t mipLevel, int32_t cubeFace,
                                 uint32_t flags);
